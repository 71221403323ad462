/*
 * Shows the open-source components and their licences as rows of clickable labels in a modal
 * window that fits its content. A mode gives a bit mask, the mask gives row numbers in kMentions,
 * and Preparer clones two hidden model labels for each of those rows. The row number stored in a
 * label's Tag is the link between the window and the table: Disposer uses it to find the texts and
 * the click handlers to find the address. Preparer must come before the layout; AvantAffichage
 * calls it with mode 0 if nobody has, then measures and sizes the window.
 */
#include "assistance/about/FicheMentionsLegales.h"

#include <algorithm>
#include <memory>

#include "assistance/actions/ActionsAssistance.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/skin/NVSkinData.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// Design positions of the window's resource (96 PPI).
constexpr int kMentionsGaucheExplication = 10;
constexpr int kMentionsHautExplication = 10;
constexpr int kMentionsGaucheModele = 18;
constexpr int kMentionsHautModele = 34;
constexpr int kMentionsHauteurPanelFermer = 36;

// The open-source components this program carries or links (the Debian
// package's programs and what they load), in the order of their weight in it.
constexpr std::array<TypeMentionLegale, kNbMentionsLegales> kMentions{{
    {u"Qt 6", u"https://www.qt.io", u"(GNU Lesser General Public License, version 3)",
     u"https://www.gnu.org/licenses/lgpl-3.0.html"},
    {u"OpenSSL", u"https://www.openssl.org", u"(Apache License, Version 2.0)",
     u"https://www.apache.org/licenses/LICENSE-2.0"},
    {u"curl (libcurl)", u"https://curl.se", u"(curl license)", u"https://curl.se/docs/copyright.html"},
    {u"libxml2", u"https://gitlab.gnome.org/GNOME/libxml2", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"XML Security Library (xmlsec1)", u"https://www.aleksey.com/xmlsec/", u"(MIT license)",
     u"https://opensource.org/licenses/MIT"},
    {u"ICU", u"https://icu.unicode.org", u"(Unicode license)", u"https://www.unicode.org/license.txt"},
    {u"Hunspell", u"https://hunspell.github.io", u"(GNU Lesser General Public License, version 2.1)",
     u"https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"},
    {u"PCRE2", u"https://www.pcre.org", u"(BSD License)", u"https://www.pcre.org/licence.txt"},
    {u"libqrencode", u"https://fukuchi.org/works/qrencode/", u"(GNU Lesser General Public License, version 2.1)",
     u"https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"},
    {u"libjpeg-turbo", u"https://libjpeg-turbo.org", u"(IJG License, BSD License)",
     u"https://github.com/libjpeg-turbo/libjpeg-turbo/blob/main/LICENSE.md"},
    {u"zlib", u"https://zlib.net", u"(zlib License)", u"https://zlib.net/zlib_license.html"},
    {u"QPDF", u"https://qpdf.sourceforge.io", u"(Apache License, Version 2.0)",
     u"https://www.apache.org/licenses/LICENSE-2.0"},
    {u"Duktape", u"https://duktape.org", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"JSON for Modern C++", u"https://github.com/nlohmann/json", u"(MIT license)",
     u"https://opensource.org/licenses/MIT"},
    {u"Font Awesome 4", u"https://fontawesome.com/v4/", u"(SIL Open Font License 1.1)", u"https://openfontlicense.org"},
    {u"DejaVu Fonts", u"https://dejavu-fonts.github.io", u"(DejaVu Fonts License)",
     u"https://dejavu-fonts.github.io/License.html"},
}};

// Extent of the labels placed so far; it only grows.
struct Etendue {
  int Largeur = 0;
  int Hauteur = 0;
};

// Places a label at (X, Y) with its text, as wide as the text on its canvas.
void PlacerLabel(TNVLabel* ALabel, int X, int Y, const String& ATexte, Etendue& AEtendue) {
  ALabel->SetTop(Y);
  ALabel->SetLeft(X);
  // Measured with the label's own font, as the canvas may hold another one.
  TCanvas& c = ALabel->Canvas();
  c.Font() = ALabel->Font();
  ALabel->SetWidth(c.TextWidth(ATexte));
  ALabel->SetCaption(ATexte);
  // Keeps 4 pixels free beyond the label: one at 18 that is 100 wide brings the extent to 122.
  AEtendue.Largeur = std::max(AEtendue.Largeur, X + ALabel->Width() + 4);
  AEtendue.Hauteur = std::max(AEtendue.Hauteur, Y + ALabel->Height() + 4);
}

}  // namespace

const std::array<TypeMentionLegale, kNbMentionsLegales>& MentionsLegales() { return kMentions; }

// Bit 0 stays unused. With 16 rows, (1 << 16) - 1 is 0xFFFF, and the shift makes it 0x1FFFE, bits
// 1 to 16. A 32-bit mask built this way holds at most 31 rows.
uint32_t MasqueMentionsLegales(int32_t AMode) {
  // Bit r + 1 for row r.
  constexpr uint32_t kTout = ((1u << kNbMentionsLegales) - 1) << 1;
  switch (AMode) {
    // Every product of the program carries the same components.
    case 0:
    case 1:
    case 2:
    case 3: return kTout;
    // An unknown mode selects no row, so the list is empty.
    default: return 0;
  }
}

// Reads the mask back with the same offset of one: a mask of 6 (bits 1 and 2) gives rows 0 and 1.
// Rows come out in table order, and bit 0 is ignored.
std::vector<int> LignesMentionsLegales(uint32_t AMasque) {
  std::vector<int> lignes;
  for (int r = 0; r < kNbMentionsLegales; ++r)
    if (AMasque & (1u << (r + 1))) lignes.push_back(r);
  return lignes;
}

// Only a single component has a separate text for a missing product name. Any other count, zero
// included, takes the plural text with the name inserted.
String TexteExplicationMentionsLegales(size_t ANbLignes, StringView ANomProduit) {
  if (ANbLignes == 1) {
    if (ANomProduit.empty()) return LoadResString(Fiche_MentionsLegales_RS_ExplicationGenerale1Composant);
    return Format(LoadResString(Fiche_MentionsLegales_RS_ExplicationProduit1Composant), {String(ANomProduit)});
  }
  return Format(LoadResString(Fiche_MentionsLegales_RS_ExplicationProduitMultiComposants), {String(ANomProduit)});
}

TFicheMentionsLegales::TFicheMentionsLegales(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(400);
  SetClientHeight(120);
  PanelFermer = new TNVSkinPanel(this);
  PanelFermer->SetParent(this);
  PanelFermer->SetAlign(alBottom);
  PanelFermer->SetHeight(kMentionsHauteurPanelFermer);
  BtnFermer = new TNVButton(this);
  BtnFermer->SetParent(PanelFermer);
  BtnFermer->SetBounds(315, 7, 75, 22);
  BtnFermer->SetCancel(true);
  BtnFermer->SetDefault(true);
  BtnFermer->SetModalResult(mrOk);
  LabelExplication = new TNVLabel(this);
  LabelExplication->SetParent(this);
  LabelExplication->SetAutoSize(true);
  LabelExplication->SetLeft(kMentionsGaucheExplication);
  LabelExplication->SetTop(kMentionsHautExplication);
  LabelModele = new TNVLabel(this);
  LabelModele->SetParent(this);
  // Auto-size with a sample caption gives the model the height of a line of text; turning it off
  // then keeps that height, which CloneLabel copies to the rows. The licence model below is set up
  // in the same way.
  LabelModele->SetAutoSize(true);
  LabelModele->SetCaption(u"Composant");
  LabelModele->SetAutoSize(false);
  LabelModele->SetLeft(kMentionsGaucheModele);
  LabelModele->SetTop(kMentionsHautModele);
  // The models are never shown once Preparer has run, but CloneLabel hands their click handlers on
  // to the rows.
  LabelModele->OnClick = TNotifyEvent(this, &TFicheMentionsLegales::LabelModeleClick);
  LabelInfoModele = new TNVLabel(this);
  LabelInfoModele->SetParent(this);
  LabelInfoModele->SetAutoSize(true);
  LabelInfoModele->SetCaption(u"(Licence)");
  LabelInfoModele->SetAutoSize(false);
  LabelInfoModele->SetLeft(kMentionsGaucheModele + 120);
  LabelInfoModele->SetTop(kMentionsHautModele);
  LabelInfoModele->OnClick = TNotifyEvent(this, &TFicheMentionsLegales::LabelInfoModeleClick);

  SetCaption(LoadResString(Fiche_MentionsLegales_RS_Caption));
  BtnFermer->SetCaption(LoadResString(ChainesStd_RS_Fermer));
  // Colour and style are set on the models before any row exists, because a clone copies the font
  // as it is at that moment.
  LabelModele->Font().SetColor(CouleurLienLabel());
  LabelModele->Font().SetStyle(TFontStyles{fsBold, fsUnderline});
  LabelInfoModele->Font().SetColor(CouleurLienLabel());
}

TFicheMentionsLegales::~TFicheMentionsLegales() = default;

void TFicheMentionsLegales::AfficherMentionsLegales(int32_t AMode, StringView ANomProduit) {
  auto fiche = std::make_unique<TFicheMentionsLegales>(nullptr);
  // Called before ShowModal, or AvantAffichage would fall back to mode 0 and an empty product
  // name.
  fiche->Preparer(AMode, ANomProduit);
  fiche->ShowModal();
}

// Creates the rows without text or position, which Disposer supplies later. It may be called
// again: the rows of the previous call are removed first.
void TFicheMentionsLegales::Preparer(int32_t AMode, StringView ANomProduit) {
  FPrepare = true;
  FNomProduit = String(ANomProduit);
  LabelModele->SetVisible(false);
  LabelInfoModele->SetVisible(false);
  // The clones have the window as owner and parent, so emptying the list alone would leave the old
  // labels on it. They are deleted before the list that points to them is cleared.
  for (TypeLigneAffichee& l : FLignes) {
    delete l.Nom;
    delete l.Licence;
  }
  FLignes.clear();
  FMasque = MasqueMentionsLegales(AMode);
  for (int r : LignesMentionsLegales(FMasque)) {
    const TypeMentionLegale& m = kMentions[r];
    TypeLigneAffichee l;
    l.UrlNom = m.UrlNom;
    l.UrlLicence = m.UrlLicence;
    l.Nom = CloneLabel(LabelModele, r, l.UrlNom);
    l.Licence = CloneLabel(LabelInfoModele, r, l.UrlLicence);
    FLignes.push_back(l);
  }
}

// Copies the look of a model into a new label with the same owner and parent. Width, position and
// caption are left to PlacerLabel, and the address only decides whether the label acts as a link.
TNVLabel* TFicheMentionsLegales::CloneLabel(TNVLabel* AModele, int ALigne, const String& AUrl) {
  auto* l = new TNVLabel(AModele->Owner());
  l->SetParent(AModele->Parent());
  l->Font() = AModele->Font();
  l->SetAlignment(AModele->Alignment());
  l->SetAlign(alNone);
  l->SetAutoSize(false);
  l->SetHeight(AModele->Height());
  l->SetAnchors(TAnchors{akLeft, akTop});
  l->Margins().SetLeft(0);
  l->Margins().SetRight(0);
  l->SetParentFont(false);
  // The row's index in kMentions, not its place on screen; the two differ as soon as a mask skips
  // a row.
  l->SetTag(ALigne);
  if (!AUrl.empty()) {
    l->OnClick = AModele->OnClick;
    l->SetCursor(crHandPoint);
  } else {
    // No address: plain text, not a link.
    l->Font().SetColor(CouleurTexte(true));
    // Only the underline is taken away, so a name without a link stays bold.
    TFontStyles style = l->Font().Style();
    style.Exclude(fsUnderline);
    l->Font().SetStyle(style);
  }
  return l;
}

// Places the sentence, then the rows one under the other, each licence 4 pixels after its name.
// From the model at (18, 34), a name 60 wide and 15 high puts its licence at 18 + 60 + 4 = 82 and
// the next row at 34 + 15 + 4 = 53. The result is left in FTailleContenu for AjusterTaille.
void TFicheMentionsLegales::Disposer() {
  Etendue phrase;
  PlacerLabel(LabelExplication, LabelExplication->Left(), LabelExplication->Top(),
              TexteExplicationMentionsLegales(FLignes.size(), FNomProduit), phrase);
  Etendue lignes;
  const int x0 = LabelModele->Left();
  int y = LabelModele->Top();
  for (TypeLigneAffichee& l : FLignes) {
    const TypeMentionLegale& m = kMentions[l.Nom->Tag()];
    PlacerLabel(l.Nom, x0, y, m.Nom, lignes);
    PlacerLabel(l.Licence, l.Nom->Left() + l.Nom->Width() + 4, y, m.Licence, lignes);
    y = l.Nom->Top() + l.Nom->Height() + 4;
  }
  // The rows' extent already counts from the window's left edge, so the added Left() is room on
  // the right: rows reaching 304 with the model at 18 ask for 322. The longer of sentence and rows
  // decides.
  FTailleContenu.cx = std::max(phrase.Largeur, LabelModele->Left() + lignes.Largeur);
  // The rows need space for the button panel below them: at design size, 36 + 16 = 52 more than
  // their own extent.
  FTailleContenu.cy = std::max(phrase.Hauteur, lignes.Hauteur + PanelFermer->Height() + 16);
}

void TFicheMentionsLegales::AvantAffichage() {
  TNVSkinForm::AvantAffichage();
  // Covers a window shown without Preparer, which would otherwise have no rows.
  if (!FPrepare) Preparer(0, u"");
  AjusterTaille();
}

// Disposer goes first because it computes the size used here. The button comes after the width,
// since its panel is aligned to the bottom and follows it: a panel 400 wide puts a 75-pixel button
// at 315.
void TFicheMentionsLegales::AjusterTaille() {
  Disposer();
  SetClientWidth(FTailleContenu.cx + 20);
  SetClientHeight(FTailleContenu.cy + 5);
  BtnFermer->SetLeft(PanelFermer->Width() - BtnFermer->Width() - 10);
  SetResizeable(false);
}

void TFicheMentionsLegales::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinForm::ChangeScale(M, D, AIsDpiChange);
  // Texts are measured again at the new density instead of scaling the old size. Before the window
  // is visible there is no need, as AvantAffichage does the same work when it shows.
  if (AIsDpiChange && FPrepare && Visible()) AjusterTaille();
}

void TFicheMentionsLegales::DoShow() {
  TNVSkinForm::DoShow();
  if (BtnFermer->CanFocus()) BtnFermer->SetFocus();
}

// One handler serves all the names and finds its row through the sender's Tag. A sender that isn't
// a label, or a Tag outside the table, is ignored before the table is read, and an empty address
// opens nothing.
void TFicheMentionsLegales::LabelModeleClick(TObject* ASender) {
  auto* l = dynamic_cast<TNVLabel*>(ASender);
  if (!l || l->Tag() < 0 || l->Tag() >= kNbMentionsLegales) return;
  const String url = kMentions[l->Tag()].UrlNom;
  if (!url.empty()) OuvrirAdresseAssistance(url);
}

// Same path as LabelModeleClick, but it opens the address of the licence.
void TFicheMentionsLegales::LabelInfoModeleClick(TObject* ASender) {
  auto* l = dynamic_cast<TNVLabel*>(ASender);
  if (!l || l->Tag() < 0 || l->Tag() >= kNbMentionsLegales) return;
  const String url = kMentions[l->Tag()].UrlLicence;
  if (!url.empty()) OuvrirAdresseAssistance(url);
}
