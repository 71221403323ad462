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

constexpr std::array<TypeMentionLegale, kNbMentionsLegales> kMentions{{
    {u"NV Chromium Embedded (enveloppe Norvane du Chromium Embedded Framework)",
     u"https://www.norvane.fr/opensource/nvchromium", u"(Mozilla Public Licence 1.1)",
     u"https://www.mozilla.org/en-US/MPL/1.1/"},
    {u"Chromium Embedded Framework", u"https://bitbucket.org/chromiumembedded/cef", u"(New BSD License)",
     u"https://opensource.org/licenses/BSD-3-Clause"},
    {u"TinyMCE", u"https://www.tiny.cloud", u"(GNU Lesser General Public License, version 2.1)",
     u"https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"},
    {u"ICU", u"https://icu.unicode.org", u"(Unicode license)", u"https://www.unicode.org/license.txt"},
    {u"jQuery", u"https://jquery.com", u"(MIT license)", u"https://jquery.org/license/"},
    {u"jQuery QR Code", u"https://github.com/jeromeetienne/jquery-qrcode", u"(MIT license)",
     u"https://opensource.org/licenses/MIT"},
    {u"Forge-JS", u"https://github.com/digitalbazaar/forge", u"(New BSD License)",
     u"https://opensource.org/licenses/BSD-3-Clause"},
    {u"Pako", u"https://github.com/nodeca/pako", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"Materialize CSS", u"https://materializecss.com", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"Montserrat Font Project", u"https://github.com/JulietaUla/Montserrat", u"(SIL Openfontlicense1.1)",
     u"https://openfontlicense.org"},
    {u"Es6-promise", u"https://github.com/stefanpenner/es6-promise", u"(MIT license)",
     u"https://opensource.org/licenses/MIT"},
    {u"Katex", u"https://katex.org", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"MathQuill", u"http://mathquill.com", u"(Mozilla Public License v 2.0)", u"https://www.mozilla.org/en-US/MPL/2.0/"},
    {u"Html2canvas", u"https://html2canvas.hertzen.com", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"UPNG", u"https://github.com/photopea/UPNG.js", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"UZIP", u"https://github.com/photopea/UZIP.js", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"jsPDF", u"https://github.com/parallax/jsPDF", u"(MIT license)", u"https://opensource.org/licenses/MIT"},
    {u"videojs", u"https://videojs.com", u"(Apache License, Version 2.0)",
     u"https://www.apache.org/licenses/LICENSE-2.0"},
    {u"videojs-record", u"https://github.com/collab-project/videojs-record", u"(MIT Licence)",
     u"https://opensource.org/licenses/MIT"},
    {u"sheetjs", u"https://sheetjs.com", u"(Apache License, Version 2.0)",
     u"https://www.apache.org/licenses/LICENSE-2.0"},
    {u"Lottie-player", u"https://github.com/LottieFiles/lottie-player", u"(MIT Licence)",
     u"https://opensource.org/licenses/MIT"},
    {u"qr-scanner", u"https://github.com/nimiq/qr-scanner", u"(MIT Licence)", u"https://opensource.org/licenses/MIT"},
    {u"signature-pad", u"https://github.com/szimek/signature_pad", u"(MIT Licence)",
     u"https://opensource.org/licenses/MIT"},
    {u"DOMPurify", u"https://github.com/cure53/DOMPurify", u"(Mozilla Public License, v. 2.0)",
     u"https://www.mozilla.org/en-US/MPL/2.0/"},
    {u"vmsg", u"https://github.com/Kagami/vmsg", u"(CCO)", u"https://creativecommons.org/publicdomain/zero/1.0/"},
    {u"NV QR Code (portage Norvane de l'encodeur ZXing)", u"https://www.norvane.fr/opensource/nvqrcode",
     u"(Apache License, Version 2.0)", u"https://www.apache.org/licenses/LICENSE-2.0"},
    {u"PEP", u"https://github.com/jquery/PEP", u"(JQUERY licence)", u"https://jquery.org/license/"},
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
  TCanvas& c = ALabel->Canvas();
  c.Font() = ALabel->Font();
  ALabel->SetWidth(c.TextWidth(ATexte));
  ALabel->SetCaption(ATexte);
  AEtendue.Largeur = std::max(AEtendue.Largeur, X + ALabel->Width() + 4);
  AEtendue.Hauteur = std::max(AEtendue.Hauteur, Y + ALabel->Height() + 4);
}

}  // namespace

const std::array<TypeMentionLegale, kNbMentionsLegales>& MentionsLegales() { return kMentions; }

uint32_t MasqueMentionsLegales(int32_t AMode) {
  // Bit r + 1 for row r.
  constexpr uint32_t kTout = ((1u << kNbMentionsLegales) - 1) << 1;
  switch (AMode) {
    case 0:
    case 2:
    case 3: return kTout;
    case 1: return ((1u << 7) - 1) << 1;
    default: return 0;
  }
}

std::vector<int> LignesMentionsLegales(uint32_t AMasque) {
  std::vector<int> lignes;
  for (int r = 0; r < kNbMentionsLegales; ++r)
    if (AMasque & (1u << (r + 1))) lignes.push_back(r);
  return lignes;
}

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
  LabelModele->SetAutoSize(true);
  LabelModele->SetCaption(u"Composant");
  LabelModele->SetAutoSize(false);
  LabelModele->SetLeft(kMentionsGaucheModele);
  LabelModele->SetTop(kMentionsHautModele);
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
  LabelModele->Font().SetColor(CouleurLienLabel());
  LabelModele->Font().SetStyle(TFontStyles{fsBold, fsUnderline});
  LabelInfoModele->Font().SetColor(CouleurLienLabel());
}

TFicheMentionsLegales::~TFicheMentionsLegales() = default;

void TFicheMentionsLegales::AfficherMentionsLegales(int32_t AMode, StringView ANomProduit) {
  auto fiche = std::make_unique<TFicheMentionsLegales>(nullptr);
  fiche->Preparer(AMode, ANomProduit);
  fiche->ShowModal();
}

void TFicheMentionsLegales::Preparer(int32_t AMode, StringView ANomProduit) {
  FPrepare = true;
  FNomProduit = String(ANomProduit);
  LabelModele->SetVisible(false);
  LabelInfoModele->SetVisible(false);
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
  l->SetTag(ALigne);
  if (!AUrl.empty()) {
    l->OnClick = AModele->OnClick;
    l->SetCursor(crHandPoint);
  } else {
    // No address: plain text, not a link.
    l->Font().SetColor(CouleurTexte(true));
    TFontStyles style = l->Font().Style();
    style.Exclude(fsUnderline);
    l->Font().SetStyle(style);
  }
  return l;
}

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
  FTailleContenu.cx = std::max(phrase.Largeur, LabelModele->Left() + lignes.Largeur);
  FTailleContenu.cy = std::max(phrase.Hauteur, lignes.Hauteur + PanelFermer->Height() + 16);
}

void TFicheMentionsLegales::AvantAffichage() {
  TNVSkinForm::AvantAffichage();
  if (!FPrepare) Preparer(0, u"");
  AjusterTaille();
}

void TFicheMentionsLegales::AjusterTaille() {
  Disposer();
  SetClientWidth(FTailleContenu.cx + 20);
  SetClientHeight(FTailleContenu.cy + 5);
  BtnFermer->SetLeft(PanelFermer->Width() - BtnFermer->Width() - 10);
  SetResizeable(false);
}

void TFicheMentionsLegales::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinForm::ChangeScale(M, D, AIsDpiChange);
  if (AIsDpiChange && FPrepare && Visible()) AjusterTaille();
}

void TFicheMentionsLegales::DoShow() {
  TNVSkinForm::DoShow();
  if (BtnFermer->CanFocus()) BtnFermer->SetFocus();
}

void TFicheMentionsLegales::LabelModeleClick(TObject* ASender) {
  auto* l = dynamic_cast<TNVLabel*>(ASender);
  if (!l || l->Tag() < 0 || l->Tag() >= kNbMentionsLegales) return;
  const String url = kMentions[l->Tag()].UrlNom;
  if (!url.empty()) OuvrirAdresseAssistance(url);
}

void TFicheMentionsLegales::LabelInfoModeleClick(TObject* ASender) {
  auto* l = dynamic_cast<TNVLabel*>(ASender);
  if (!l || l->Tag() < 0 || l->Tag() >= kNbMentionsLegales) return;
  const String url = kMentions[l->Tag()].UrlLicence;
  if (!url.empty()) OuvrirAdresseAssistance(url);
}
