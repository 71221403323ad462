/*
 * Builds the print options panel in code and keeps its sections stacked: data choice, output,
 * tabs, buttons. The constructor creates the controls without captions; the first SetParent with a
 * real parent attaches the tabs and runs Loaded, which fills the lists and sets the texts. Setters
 * that change what is shown mostly end in Disposer, which refits and re-stacks the sections.
 * HauteurIdeale then adds up what is visible, so it is to be asked after Disposer. The Transfert
 * methods pass the column zone's questions to an event handler or, failing that, to Client.
 */
#include "printing/design/NVSkinImprimanteListeDesign.h"

#include <algorithm>

#include "controls/buttons/NVStdCtrls.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"
#include "printing/design/NVSkinListeParametrable.h"
#include "printing/engine/UtilitaireGestionImprimante.h"

using namespace forms;

namespace {

// Controls made inside a group box go below its caption.
constexpr int kSousLegendeGroupe = 17;

// Positions are given as if a group box had no caption: the shift of 17 is added here, so Y = 22
// in a group box lands at 39, while the same Y in a plain panel stays 22. The test is on the
// direct parent only; controls in a panel inside a group are not shifted again.
template <class T>
T* CreerDans(TComponent* AOwner, TWinControl* AParent, int X, int Y, int W, int H) {
  auto* c = new T(AOwner);
  c->SetParent(AParent);
  if (dynamic_cast<TCustomGroupBox*>(AParent) != nullptr) Y += kSousLegendeGroupe;
  c->SetBounds(X, Y, W, H);
  return c;
}

// The width starts as the parent's, at least 1 even when the parent has no client width yet. A
// panel aligned to the left or right therefore needs its own width set afterwards.
TNVSkinPanel* CreerPanneau(TComponent* AOwner, TWinControl* AParent, TAlign AAlign, int H) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  p->SetBounds(0, 0, std::max(1, AParent->ClientWidth()), H);
  p->SetAlign(AAlign);
  return p;
}

// Unlike CreerDans, no caption shift is applied: the group is placed by its alignment, and the
// bounds mainly give its size.
TGroupBox* CreerGroupe(TComponent* AOwner, TWinControl* AParent, TAlign AAlign, int W, int H) {
  auto* g = new TGroupBox(AOwner);
  g->SetParent(AParent);
  g->SetBounds(0, 0, W, H);
  g->SetAlign(AAlign);
  return g;
}

// The drop-down list style allows no free text, so ItemIndex fully describes the choice.
TComboBox* CreerListe(TComponent* AOwner, TWinControl* AParent, int X, int Y, int W) {
  auto* c = CreerDans<TComboBox>(AOwner, AParent, X, Y, W, 21);
  c->SetStyle(csDropDownList);
  return c;
}

// The height with margins of a control.
int HauteurAvecMarges(TControl* AControle) {
  // Margins count only when AlignWithMargins is on: a group 45 high with a bottom margin of 8
  // takes 53, and 45 without the flag.
  return AControle->Height() +
         (AControle->AlignWithMargins() ? AControle->Margins().Top() + AControle->Margins().Bottom() : 0);
}

// The extent of a container's aligned visible children.
int HauteurContenu(TWinControl* AConteneur) {
  // Stays 0 when no child is visible, which Disposer uses to hide an empty spacer.
  int bas = 0;
  for (int i = 0; i < AConteneur->ControlCount(); ++i) {
    TControl* c = AConteneur->Controls(i);
    // The lowest bottom edge is kept, not a sum: three lines of 23 at Tops 17, 40 and 63 give 86.
    if (c->Visible()) bas = std::max(bas, c->Top() + HauteurAvecMarges(c));
  }
  return bas;
}

// Re-stacks controls of one parent and one alignment in the given order from
// the parent's edge (the parent's alignment held until all are placed).
void OrdonnerControles(std::initializer_list<TControl*> AControles, TAlign AAlign) {
  TWinControl* parent = nullptr;
  for (TControl* c : AControles)
    if (c != nullptr && c->Parent() != nullptr) parent = c->Parent();
  // With no parent there is nothing to align; leaving here also keeps DisableAlign and EnableAlign
  // paired.
  if (parent == nullptr) return;
  parent->DisableAlign();
  // From the edge: top-aligned ones downwards, bottom-aligned ones upwards,
  // right-aligned ones leftwards.
  // Steps wider than any control, so that edges sort as the positions do.
  constexpr int kPas = 10000;
  // The positions serve only as sort keys for the alignment. Top-aligned controls get -1000000,
  // -990000, -980000 and so on, so the first listed ends up highest. For the bottom and the right
  // the keys fall from 1000000, so the first listed sits nearest that edge.
  int position = AAlign == alTop ? -100 * kPas : 100 * kPas;
  for (TControl* c : AControles) {
    // Null entries and controls with another alignment are passed over without using up a step, so
    // a caller may list an optional section that is not set.
    if (c == nullptr || c->Align() != AAlign) continue;
    if (AAlign == alRight)
      c->SetLeft(position);
    else
      c->SetTop(position);
    position += AAlign == alTop ? kPas : -kPas;
  }
  parent->EnableAlign();
}

String Legende(const ResString& ATexte) { return u" " + LoadResString(ATexte) + u" "; }
String AvecDeuxPoints(const ResString& ATexte) { return LoadResString(ATexte) + u" :"; }

}  // namespace

// Creation order matters, since a parent must exist before its children. Sizes are starting
// values: aligned controls are placed again by the alignment, and Disposer settles the final order
// of the sections.
TNVSkinImprimanteListeDesign::TNVSkinImprimanteListeDesign(TComponent* AOwner) : TNVCustomSkinPanel(AOwner) {
  SetBounds(0, 0, 640, 560);
  Padding().SetBounds(3, 3, 3, 3);
  // Matches the buttons' starting visibility below, where BoutonFormatImpression is hidden and so
  // left out of the set.
  FBoutonsVisible = TypeBoutons{BoutonFermer, BoutonApercu, BoutonImprimer};

  // 1-3: the data to print between its spacers.
  PanelSurChoixDonnees = CreerPanneau(this, this, alTop, 0);
  // Takes effect only once AppliquerEspaceur turns AlignWithMargins on, which it does for a height
  // above 0.
  PanelSurChoixDonnees->Margins().SetBounds(0, 0, 0, 3);
  GBRessAImprimer = CreerGroupe(this, this, alTop, 634, 45);
  GBRessAImprimer->Margins().SetBounds(0, 0, 0, 8);
  GBRessAImprimer->SetAlignWithMargins(true);
  // The choice line and the detail line are separate panels, so that SetB_DetailRessources can
  // show or hide the second without touching the radio buttons.
  PanelRessAImprimer = CreerDans<TNVSkinPanel>(this, GBRessAImprimer, 2, 0, 600, 20);
  RBSelection = CreerDans<TRadioButton>(this, PanelRessAImprimer, 8, 2, 90, 17);
  RBExtraction = CreerDans<TRadioButton>(this, PanelRessAImprimer, 108, 2, 90, 17);
  RBTout = CreerDans<TRadioButton>(this, PanelRessAImprimer, 208, 2, 90, 17);
  RBTout->SetChecked(true);
  PanelDetailRessAImprimer = CreerDans<TNVSkinPanel>(this, GBRessAImprimer, 2, 24, 600, 16);
  PanelDetailRessAImprimer->SetVisible(false);
  LabelTitreDetailRessources = CreerDans<TLabel>(this, PanelDetailRessAImprimer, 5, 1, 50, 14);
  LabelDetailRessources = CreerDans<TLabel>(this, PanelDetailRessAImprimer, 60, 1, 400, 14);
  PanelSousChoixDonnees = CreerPanneau(this, this, alTop, 0);

  // 4: the output.
  GBSortieImpression = CreerGroupe(this, this, alTop, 634, 120);
  GBSortieImpression->Margins().SetBounds(0, 0, 0, 8);
  GBSortieImpression->SetAlignWithMargins(true);
  PanelTypeSortie = CreerPanneau(this, GBSortieImpression, alTop, 24);
  RBSortieImprimante = CreerDans<TRadioButton>(this, PanelTypeSortie, 100, 4, 90, 17);
  RBSortieEmail = CreerDans<TRadioButton>(this, PanelTypeSortie, 195, 4, 70, 17);
  RBSortiePDF = CreerDans<TRadioButton>(this, PanelTypeSortie, 270, 4, 60, 17);
  RBSortieIcal = CreerDans<TRadioButton>(this, PanelTypeSortie, 335, 4, 60, 17);
  RBSortieMaileva = CreerDans<TRadioButton>(this, PanelTypeSortie, 400, 4, 80, 17);
  // These two outputs start hidden; the printer is the one checked, in step with the only output
  // panel left visible below.
  RBSortieIcal->SetVisible(false);
  RBSortieMaileva->SetVisible(false);
  RBSortieImprimante->SetChecked(true);
  auto* legendeSortie = CreerDans<TLabel>(this, PanelTypeSortie, 8, 5, 90, 14);
  // The label has no field of its own: Traduire finds it again by this name, so both must change
  // together.
  legendeSortie->SetName(u"LabelTypeSortie");

  // The five output panels share the same client area of the group. PanelImprimante starts visible
  // and the other four are hidden as they are built, so that they do not compete for the space.
  PanelImprimante = CreerPanneau(this, GBSortieImpression, alClient, 70);
  LabelImp1 = CreerDans<TLabel>(this, PanelImprimante, 8, 5, 40, 14);
  LabelImp2 = CreerDans<TLabel>(this, PanelImprimante, 60, 5, 400, 14);
  LabelFormat = CreerDans<TLabel>(this, PanelImprimante, 8, 27, 50, 14);
  ELabelFormat = CreerListe(this, PanelImprimante, 60, 23, 185);
  LabelCopies = CreerDans<TLabel>(this, PanelImprimante, 260, 27, 85, 14);
  ELabelCopies = CreerListe(this, PanelImprimante, 350, 23, 50);
  CopiesTriees = CreerDans<TCheckBox>(this, PanelImprimante, 410, 25, 110, 17);
  ImpressionNoirEtBlanc = CreerDans<TCheckBox>(this, PanelImprimante, 8, 50, 190, 17);
  AdapterLisibiliteNoirEtBlanc = CreerDans<TCheckBox>(this, PanelImprimante, 200, 50, 160, 17);
  CBUnDocumentParRessource = CreerDans<TCheckBox>(this, PanelImprimante, 370, 50, 180, 17);
  BoutonImprimante = CreerDans<TNVButton>(this, PanelImprimante, 560, 2, 69, 22);
  BoutonImprimante->SetShowHint(true);
  // Both handlers lead to MettreAJourCasesDependantes, which enables the box that depends on each
  // choice.
  ELabelCopies->OnChange = TNotifyEvent(this, &TNVSkinImprimanteListeDesign::ClicCopies);
  ImpressionNoirEtBlanc->OnClick = TNotifyEvent(this, &TNVSkinImprimanteListeDesign::ClicNoirEtBlanc);

  PanelEmail = CreerPanneau(this, GBSortieImpression, alClient, 70);
  EmailLabelJoindre = CreerDans<TLabel>(this, PanelEmail, 8, 4, 50, 14);
  EmailCBAvecPDF = CreerDans<TCheckBox>(this, PanelEmail, 60, 2, 50, 17);
  EmailCBProtegerPDF = CreerDans<TCheckBox>(this, PanelEmail, 115, 2, 70, 17);
  EmailCBPDFImprimable = CreerDans<TCheckBox>(this, PanelEmail, 190, 2, 85, 17);
  EmailCBAvecMhtml = CreerDans<TCheckBox>(this, PanelEmail, 280, 2, 65, 17);
  EmailCBApercu = CreerDans<TCheckBox>(this, PanelEmail, 8, 24, 330, 17);
  EmailCBAjusterDansEditeur = CreerDans<TCheckBox>(this, PanelEmail, 8, 46, 330, 17);
  EmailCBAvecIcal = CreerDans<TCheckBox>(this, PanelEmail, 8, 68, 100, 17);
  EmailCBAvecIcal->SetVisible(false);
  EmailLabelFormat = CreerDans<TLabel>(this, PanelEmail, 350, 4, 50, 14);
  EmailPanelTailleFormat = CreerDans<TNVSkinPanel>(this, PanelEmail, 350, 20, 185, 80);
  EmailRBA5 = CreerDans<TRadioButton>(this, EmailPanelTailleFormat, 0, 0, 45, 17);
  EmailRBA4 = CreerDans<TRadioButton>(this, EmailPanelTailleFormat, 45, 0, 45, 17);
  EmailRBA3 = CreerDans<TRadioButton>(this, EmailPanelTailleFormat, 90, 0, 45, 17);
  EmailRBPersonnalise = CreerDans<TRadioButton>(this, EmailPanelTailleFormat, 0, 20, 100, 17);
  EmailLabelL = CreerDans<TLabel>(this, EmailPanelTailleFormat, 0, 42, 20, 14);
  EmailEditL = CreerDans<TEdit>(this, EmailPanelTailleFormat, 22, 40, 40, 21);
  EmailComboL = CreerListe(this, EmailPanelTailleFormat, 65, 40, 50);
  EmailLabelH = CreerDans<TLabel>(this, EmailPanelTailleFormat, 0, 64, 20, 14);
  EmailEditH = CreerDans<TEdit>(this, EmailPanelTailleFormat, 22, 62, 40, 21);
  EmailComboH = CreerListe(this, EmailPanelTailleFormat, 65, 62, 50);
  EmailPanelIcal = CreerDans<TNVSkinPanel>(this, PanelEmail, 8, 68, 330, 40);
  EmailPanelIcal->SetVisible(false);
  EmailRBIcalAvecFuseauHoraire = CreerDans<TRadioButton>(this, EmailPanelIcal, 0, 0, 330, 17);
  EmailRBIcalSansFuseauHoraire = CreerDans<TRadioButton>(this, EmailPanelIcal, 0, 20, 330, 17);
  PanelEmail->SetVisible(false);

  PanelPDF = CreerPanneau(this, GBSortieImpression, alClient, 70);
  PDFPanelFormat = CreerPanneau(this, PanelPDF, alRight, 70);
  // CreerPanneau gave it the parent's full width; a right-aligned panel needs its own, or nothing
  // would be left for the options beside it.
  PDFPanelFormat->SetWidth(200);
  PDFLabelFormat = CreerDans<TLabel>(this, PDFPanelFormat, 0, 4, 50, 14);
  PDFRBA5 = CreerDans<TRadioButton>(this, PDFPanelFormat, 0, 20, 45, 17);
  PDFRBA4 = CreerDans<TRadioButton>(this, PDFPanelFormat, 45, 20, 45, 17);
  PDFRBA3 = CreerDans<TRadioButton>(this, PDFPanelFormat, 90, 20, 45, 17);
  PDFRBPersonnalise = CreerDans<TRadioButton>(this, PDFPanelFormat, 0, 40, 100, 17);
  PDFLabelL = CreerDans<TLabel>(this, PDFPanelFormat, 0, 62, 20, 14);
  PDFEditL = CreerDans<TEdit>(this, PDFPanelFormat, 22, 60, 40, 21);
  PDFComboL = CreerListe(this, PDFPanelFormat, 65, 60, 50);
  PDFLabelH = CreerDans<TLabel>(this, PDFPanelFormat, 0, 84, 20, 14);
  PDFEditH = CreerDans<TEdit>(this, PDFPanelFormat, 22, 82, 40, 21);
  PDFComboH = CreerListe(this, PDFPanelFormat, 65, 82, 50);
  PDFPanelOptions = CreerPanneau(this, PanelPDF, alClient, 70);
  // Each option line sits in its own top-aligned strip, so hiding one lets the strips below it
  // move up.
  PDFPanelDocParRess = CreerPanneau(this, PDFPanelOptions, alTop, 18);
  PDFCBUnDocumentParRessource = CreerDans<TCheckBox>(this, PDFPanelDocParRess, 8, 0, 250, 17);
  PDFPanelProtectionsPDF = CreerPanneau(this, PDFPanelOptions, alTop, 19);
  PDFCBProtegerPDF = CreerDans<TCheckBox>(this, PDFPanelProtectionsPDF, 8, 0, 80, 17);
  PDFCBPDFImprimable = CreerDans<TCheckBox>(this, PDFPanelProtectionsPDF, 100, 0, 90, 17);
  PDFPanelDossier = CreerPanneau(this, PDFPanelOptions, alTop, 18);
  PDFCBOuvertureDossier = CreerDans<TCheckBox>(this, PDFPanelDossier, 8, 0, 300, 17);
  PanelPDF->SetVisible(false);

  PanelIcal = CreerPanneau(this, GBSortieImpression, alClient, 70);
  IcalCBAvecDateDansNomFichier = CreerDans<TCheckBox>(this, PanelIcal, 8, 2, 300, 17);
  IcalCBOuvertureDossier = CreerDans<TCheckBox>(this, PanelIcal, 8, 22, 300, 17);
  PanelIcal->SetVisible(false);
  PanelMaileva = CreerPanneau(this, GBSortieImpression, alClient, 70);
  PanelMaileva->SetVisible(false);
  PanelSousChoixCible = CreerPanneau(this, this, alTop, 0);

  // 7: the bottom, from the bottom up.
  PanelBoutons = CreerPanneau(this, this, alBottom, 30);
  BoutonPrint = CreerDans<TNVButton>(this, PanelBoutons, 560, 3, 69, 22);
  BoutonPreview = CreerDans<TNVButton>(this, PanelBoutons, 488, 3, 69, 22);
  BoutonQuitter = CreerDans<TNVButton>(this, PanelBoutons, 416, 3, 69, 22);
  // In a modal form, a click on this button ends the dialog with mrCancel, without a click
  // handler.
  BoutonQuitter->SetModalResult(mrCancel);
  for (TNVButton* b : {BoutonPrint, BoutonPreview, BoutonQuitter}) {
    // The X positions given above do not last: once right-aligned, the buttons are ordered by
    // Disposer, with BoutonPrint at the far right.
    b->SetAlign(alRight);
    b->Margins().SetBounds(2, 3, 0, 5);
    b->SetAlignWithMargins(true);
  }
  BoutonFormatImpression = CreerDans<TNVButton>(this, PanelBoutons, 2, 3, 220, 22);
  BoutonFormatImpression->SetAlign(alLeft);
  BoutonFormatImpression->Margins().SetBounds(2, 3, 0, 5);
  BoutonFormatImpression->SetAlignWithMargins(true);
  BoutonFormatImpression->SetVisible(false);
  PanelSousListe = CreerPanneau(this, this, alBottom, 0);
  PanelSousOnglet = CreerPanneau(this, this, alBottom, 0);
  for (TNVSkinPanel* p : {PanelSousListe, PanelSousOnglet}) p->Margins().SetBounds(0, 5, 0, 0);

  // 6: the tabs.
  PageControle = new TPageControl(this);
  // The sheets are attached to PageControle at once, though it gets its own parent only in
  // SetParent. The order of the calls below is the order of the tabs.
  auto creerOnglet = [this]() {
    auto* t = new TTabSheet(this);
    t->SetPageControl(PageControle);
    return t;
  };
  TabMiseEnPage = creerOnglet();
  TabContenu = creerOnglet();
  TabOptions = creerOnglet();
  TabAutresOptions = creerOnglet();
  TabParametreEmail = creerOnglet();

  // One frame holds three groups: font at the left, margins at the right, orientation in what
  // remains. Because the orientation group is client-aligned, it takes over the room of a
  // neighbour that AppliquerCadreMiseEnPage hides.
  CadreMMP = new TNVSkinPanel(this);
  CadreMMP->SetParent(TabMiseEnPage);
  CadreMMP->SetBounds(0, 0, 620, 65);
  CadreMMP->SetAlign(alTop);
  GBPolice = CreerGroupe(this, CadreMMP, alLeft, 185, 65);
  GBPolice->Margins().SetBounds(0, 0, 5, 0);
  GBPolice->SetAlignWithMargins(true);
  EFont = CreerListe(this, GBPolice, 8, 0, 160);
  TailleFont = CreerDans<TLabel>(this, GBPolice, 8, 26, 90, 14);
  ETailleFont = CreerListe(this, GBPolice, 115, 22, 45);
  GBMarges = CreerGroupe(this, CadreMMP, alRight, 200, 65);
  GBMarges->Margins().SetBounds(5, 0, 0, 0);
  GBMarges->SetAlignWithMargins(true);
  Haut = CreerDans<TLabel>(this, GBMarges, 8, 3, 50, 14);
  EHaut = CreerDans<TEdit>(this, GBMarges, 58, 0, 33, 21);
  Bas = CreerDans<TLabel>(this, GBMarges, 8, 26, 50, 14);
  EBas = CreerDans<TEdit>(this, GBMarges, 58, 23, 33, 21);
  Gauche = CreerDans<TLabel>(this, GBMarges, 100, 3, 55, 14);
  EGauche = CreerDans<TEdit>(this, GBMarges, 158, 0, 33, 21);
  Droite = CreerDans<TLabel>(this, GBMarges, 100, 26, 55, 14);
  EDroite = CreerDans<TEdit>(this, GBMarges, 158, 23, 33, 21);
  // No margins of its own: beside the font group the gap is the font group's
  // right margin, and with the font group hidden it starts at the frame's edge.
  GBOrientation = CreerGroupe(this, CadreMMP, alClient, 200, 65);
  Portrait = CreerDans<TRadioButton>(this, GBOrientation, 8, 2, 85, 17);
  Paysage = CreerDans<TRadioButton>(this, GBOrientation, 8, 24, 85, 17);
  ImagePortrait = CreerDans<TImage>(this, GBOrientation, 100, 0, 20, 20);
  ImagePaysage = CreerDans<TImage>(this, GBOrientation, 100, 22, 20, 20);
  Portrait->SetChecked(true);
  // The orientation pictures come from the program's image cache, when it is there.
  RefPtr<IGestionCacheImages> cache;
  // The variable cache only tells whether the cache is there; the pictures are fetched by
  // GetCachedImage, and one it does not find leaves its image as it was.
  if (TSingletonDictionnaireExtensions::TryGet(cache))
    for (auto [image, nom] : {std::pair{ImagePortrait, u"ImpPortrait"}, std::pair{ImagePaysage, u"ImpPaysage"}})
      if (TGraphic* g = GetCachedImage(nom)) image->Picture().SetGraphic(g);

  GBTitrePage = CreerGroupe(this, TabMiseEnPage, alTop, 620, 104);
  GBTitrePage->SetTop(70);
  // Header, title and footer each have a top-aligned line of their own, so a hidden line leaves no
  // gap and Disposer can shrink the group to the lines that remain.
  PanelEntete = CreerDans<TNVSkinPanel>(this, GBTitrePage, 2, 0, 610, 23);
  PanelEntete->SetAlign(alTop);
  ImpressionEntete = CreerDans<TLabel>(this, PanelEntete, 8, 4, 90, 14);
  ImpressionDateEtHeure = CreerDans<TCheckBox>(this, PanelEntete, 100, 3, 110, 17);
  ImpressionNumeroPage = CreerDans<TCheckBox>(this, PanelEntete, 215, 3, 120, 17);
  AvecNomBase = CreerDans<TCheckBox>(this, PanelEntete, 340, 3, 100, 17);
  ImpressionNomEtablissement = CreerDans<TCheckBox>(this, PanelEntete, 445, 3, 160, 17);
  PanelTitrePage = CreerDans<TNVSkinPanel>(this, GBTitrePage, 2, 23, 610, 23);
  PanelTitrePage->SetAlign(alTop);
  ImpressionTitreDePage = CreerDans<TLabel>(this, PanelTitrePage, 8, 4, 90, 14);
  ChkTitre = CreerDans<TCheckBox>(this, PanelTitrePage, 100, 3, 17, 17);
  ETitre = CreerDans<TEdit>(this, PanelTitrePage, 120, 1, 280, 21);
  ETitre->SetMaxLength(250);
  FLblChoixEnteteEtab = CreerDans<TLabel>(this, PanelTitrePage, 408, 4, 108, 14);
  ChoixEnteteEtablissement = CreerListe(this, PanelTitrePage, 518, 1, 90);
  PanelPiedDePage = CreerDans<TNVSkinPanel>(this, GBTitrePage, 2, 46, 610, 23);
  PanelPiedDePage->SetAlign(alTop);
  ImpressionPiedDePage = CreerDans<TLabel>(this, PanelPiedDePage, 8, 4, 90, 14);
  ChkPied = CreerDans<TCheckBox>(this, PanelPiedDePage, 100, 3, 17, 17);
  EPied = CreerDans<TEdit>(this, PanelPiedDePage, 120, 1, 280, 21);
  EPied->SetMaxLength(250);
  FLblChoixPied = CreerDans<TLabel>(this, PanelPiedDePage, 408, 4, 108, 14);
  ChoixPiedDePagePersonnalise = CreerListe(this, PanelPiedDePage, 518, 1, 90);

  // Puts the layout frame above the header and footer group, whatever the Tops they were created
  // with.
  OrdonnerControles({CadreMMP, GBTitrePage}, alTop);

  GBContenu = CreerGroupe(this, TabContenu, alTop, 620, 190);
  PanelSelection = CreerDans<TNVSkinPanel>(this, GBContenu, 2, 0, 610, 168);
  PanelSelection->SetAlign(alClient);
  // Created directly rather than through CreerDans, because it fills its panel and needs no
  // position.
  EdtSelection = new TZoneTransfertColonnes(this);
  EdtSelection->SetParent(PanelSelection);
  EdtSelection->SetAlign(alClient);
}

TNVSkinImprimanteListeDesign::~TNVSkinImprimanteListeDesign() = default;

// Runs at each change of parent, not only the first: the unit lists, the tabs and the stacking are
// set again each time, while Loaded is called from here only until FCharge is set.
void TNVSkinImprimanteListeDesign::SetParent(TWinControl* AParent) {
  TNVCustomSkinPanel::SetParent(AParent);
  // Leaving a parent or being destroyed must not rebuild anything: the children may already be on
  // their way out.
  if (AParent == nullptr || (ComponentState() & csDestroying)) return;
  for (TComboBox* c : {EmailComboL, EmailComboH, PDFComboL, PDFComboH}) {
    // Emptied first, or a second parent would leave mm and px twice in each list.
    c->Items().Clear();
    c->Items().Add(u"mm");
    c->Items().Add(u"px");
  }
  PageControle->SetParent(this);
  PageControle->SetAlign(alClient);
  TabMiseEnPage->SetTabVisible(true);
  // The setters may have run before the page control had a parent, so the kept flags are applied
  // again here.
  TabContenu->SetTabVisible(FContenuAffichage);
  TabOptions->SetTabVisible(FOptionsAffichage);
  TabAutresOptions->SetTabVisible(FOptions2Affichage);
  TabParametreEmail->SetTabVisible(false);
  // A new parent therefore also brings the user back to the first tab.
  PageControle->SetActivePageIndex(0);
  // Built in code, the panel is loaded when it first gets a parent.
  if (!FCharge) Loaded();
  // Last, so that the stacking counts the page control just attached and the lists and captions
  // filled by Loaded.
  Disposer();
}

// The lists are filled before the dependent boxes are updated, because that update reads the
// number of copies chosen by RemplirCopies.
void TNVSkinImprimanteListeDesign::Loaded() {
  TNVCustomSkinPanel::Loaded();
  // From here on SetParent no longer calls Loaded, and the font size setters refill their list at
  // once.
  FCharge = true;
  RemplirPolices();
  RemplirTaillesPolice();
  RemplirCopies();
  // The handler must be set before the panel first gets a parent, otherwise this call finds none
  // and the column zone is not filled here.
  if (OnDefinirContenuListe) OnDefinirContenuListe(this, EdtSelection);
  Traduire();
  MettreAJourCasesDependantes();
}

// Selects Arial when the list has it, else the first font. Without a printer no font is listed and
// the index stays -1, so readers of EFont must accept an empty choice.
void TNVSkinImprimanteListeDesign::RemplirPolices() {
  EFont->Items().BeginUpdate();
  EFont->Items().Clear();
  if (TUtilitaireGestionImprimante::ImprimanteDisponible())
    for (const String& nom : Screen()->Fonts()) EFont->Items().Add(nom);
  EFont->Items().EndUpdate();
  int choix = -1;
  for (int i = 0; i < EFont->Items().Count(); ++i)
    if (EFont->Items().Strings(i) == u"Arial") {
      choix = i;
      break;
    }
  if (choix < 0 && EFont->Items().Count() > 0) choix = 0;
  EFont->SetItemIndex(choix);
}

// Refilling drops the size chosen before and goes back to 8 when the range contains it.
void TNVSkinImprimanteListeDesign::RemplirTaillesPolice() {
  ETailleFont->Items().BeginUpdate();
  ETailleFont->Items().Clear();
  for (int t = FTailleFontMin; t <= FTailleFontMax; ++t) ETailleFont->Items().Add(IntToStr(t));
  ETailleFont->Items().EndUpdate();
  // Items start at FTailleFontMin, so size 8 has index 8 - min: with 6 to 12 that is index 2. With
  // 10 to 14 the first item, 10, is taken instead; a reversed range gives an empty list and index
  // -1.
  if (FTailleFontMax < FTailleFontMin)
    ETailleFont->SetItemIndex(-1);
  else if (8 < FTailleFontMin || 8 > FTailleFontMax)
    ETailleFont->SetItemIndex(0);
  else
    ETailleFont->SetItemIndex(8 - FTailleFontMin);
}

void TNVSkinImprimanteListeDesign::RemplirCopies() {
  ELabelCopies->Items().BeginUpdate();
  ELabelCopies->Items().Clear();
  for (int n = 1; n <= 50; ++n) ELabelCopies->Items().Add(IntToStr(n));
  ELabelCopies->Items().EndUpdate();
  // Index 0 stands for one copy, so the number of copies is ItemIndex + 1.
  ELabelCopies->SetItemIndex(0);
}

// Holds the texts of the controls built by the constructor, the literal ones included, so a
// control added there needs its caption here. The email and PDF pages have twin controls, set in
// pairs to keep their wording the same.
void TNVSkinImprimanteListeDesign::Traduire() {
  GBRessAImprimer->SetCaption(Legende(SDonneesAImprimer));
  RBSelection->SetCaption(LoadResString(SSelection));
  RBExtraction->SetCaption(LoadResString(SExtraction));
  RBTout->SetCaption(LoadResString(STout));
  LabelTitreDetailRessources->SetCaption(LoadResString(SDetail));
  // Tolerates a missing label: a failed search or another type gives null, and the caption is
  // skipped.
  if (auto* l = dynamic_cast<TLabel*>(FindComponent(u"LabelTypeSortie"))) l->SetCaption(AvecDeuxPoints(STypeDeSortie));
  RBSortieImprimante->SetCaption(LoadResString(SSortieImprimante));
  RBSortieEmail->SetCaption(LoadResString(SSortieEmail));
  RBSortiePDF->SetCaption(LoadResString(SSortiePDF));
  RBSortieIcal->SetCaption(LoadResString(SSortieIcal));
  RBSortieMaileva->SetCaption(LoadResString(SSortieMaileva));
  LabelImp1->SetCaption(AvecDeuxPoints(SNom));
  const std::vector<String>& imprimantes = Printer()->Printers();
  const int index = Printer()->PrinterIndex();
  // The index is checked at both ends before use, so -1 or a stale index shows the text for no
  // printer instead of reading outside the list.
  LabelImp2->SetCaption(index >= 0 && index < static_cast<int>(imprimantes.size())
                            ? imprimantes[static_cast<size_t>(index)]
                            : LoadResString(SAucune));
  LabelFormat->SetCaption(AvecDeuxPoints(SFormat));
  LabelCopies->SetCaption(LoadResString(SNbCopies));
  CopiesTriees->SetCaption(LoadResString(SCopiesTriees));
  ImpressionNoirEtBlanc->SetCaption(LoadResString(SImpressionNoirEtBlanc));
  AdapterLisibiliteNoirEtBlanc->SetCaption(LoadResString(SAmeliorerLisibilite));
  CBUnDocumentParRessource->SetCaption(LoadResString(SUnDocumentParRessource));
  BoutonImprimante->SetCaption(LoadResString(SConfiguration));
  BoutonImprimante->SetHint(LoadResString(SConfiguration));
  EmailLabelJoindre->SetCaption(LoadResString(SJoindre));
  EmailCBAvecPDF->SetCaption(u"*.pdf");
  EmailCBAvecMhtml->SetCaption(u"*.mhtml");
  EmailCBAvecIcal->SetCaption(u"*.ics (iCal)");
  for (TCheckBox* c : {EmailCBProtegerPDF, PDFCBProtegerPDF}) {
    c->SetCaption(LoadResString(SProtege));
    c->SetHint(LoadResString(SEmpecheModifications));
  }
  for (TCheckBox* c : {EmailCBPDFImprimable, PDFCBPDFImprimable}) {
    c->SetCaption(LoadResString(SImprimable));
    c->SetHint(LoadResString(SEmpecheImpression));
  }
  EmailCBApercu->SetCaption(LoadResString(SApercuDansCorps));
  EmailCBAjusterDansEditeur->SetCaption(LoadResString(SAjusterDansEditeur));
  for (TLabel* l : {EmailLabelFormat, PDFLabelFormat}) l->SetCaption(AvecDeuxPoints(SFormat));
  for (auto* r : {EmailRBA5, PDFRBA5}) r->SetCaption(u"A5");
  for (auto* r : {EmailRBA4, PDFRBA4}) r->SetCaption(u"A4");
  for (auto* r : {EmailRBA3, PDFRBA3}) r->SetCaption(u"A3");
  for (auto* r : {EmailRBPersonnalise, PDFRBPersonnalise}) r->SetCaption(LoadResString(SPersonnalise));
  for (TLabel* l : {EmailLabelL, PDFLabelL}) l->SetCaption(u"L :");
  for (TLabel* l : {EmailLabelH, PDFLabelH}) l->SetCaption(u"H :");
  PDFCBUnDocumentParRessource->SetCaption(LoadResString(SUnPDFParRessource));
  PDFCBOuvertureDossier->SetCaption(LoadResString(SOuvrirDossier));
  IcalCBOuvertureDossier->SetCaption(LoadResString(SOuvrirDossier));
  IcalCBAvecDateDansNomFichier->SetCaption(LoadResString(SDateDansNomFichier));
  TabMiseEnPage->SetCaption(LoadResString(SMiseEnPage));
  TabContenu->SetCaption(LoadResString(SContenu));
  TabOptions->SetCaption(LoadResString(SOptions));
  TabAutresOptions->SetCaption(LoadResString(SAutresOptions));
  TabParametreEmail->SetCaption(LoadResString(SParametresEmail));
  GBPolice->SetCaption(Legende(SPolice));
  TailleFont->SetCaption(LoadResString(STailleStandard));
  GBOrientation->SetCaption(Legende(SOrientation));
  Portrait->SetCaption(LoadResString(SPortrait));
  Paysage->SetCaption(LoadResString(SPaysage));
  GBMarges->SetCaption(Legende(SMargesCm));
  Haut->SetCaption(LoadResString(SHaut));
  Bas->SetCaption(LoadResString(SBas));
  Gauche->SetCaption(LoadResString(SGauche));
  Droite->SetCaption(LoadResString(SDroite));
  GBTitrePage->SetCaption(Legende(SEnteteEtPied));
  ImpressionEntete->SetCaption(AvecDeuxPoints(SEntete));
  ImpressionDateEtHeure->SetCaption(LoadResString(SDateEtHeure));
  ImpressionNumeroPage->SetCaption(LoadResString(SNumeroPage));
  AvecNomBase->SetCaption(LoadResString(SNomDeBase));
  ImpressionNomEtablissement->SetCaption(LoadResString(SNomEtablissement));
  ImpressionTitreDePage->SetCaption(AvecDeuxPoints(STitreDePage));
  FLblChoixEnteteEtab->SetCaption(LoadResString(SChoixEntete));
  ImpressionPiedDePage->SetCaption(AvecDeuxPoints(SPiedDePage));
  FLblChoixPied->SetCaption(LoadResString(SChoixPied));
  GBContenu->SetCaption(Legende(SPersonnalisationColonnes));
  BoutonPrint->SetCaption(LoadResString(SBoutonImprimer));
  BoutonPreview->SetCaption(LoadResString(SBoutonApercu));
  BoutonQuitter->SetCaption(LoadResString(SBoutonFermer));
  BoutonFormatImpression->SetCaption(LoadResString(SGestionParametres));
}

// Only the enabled state changes; a box that was checked stays checked while greyed, so code
// reading it should look at the choice it depends on too.
void TNVSkinImprimanteListeDesign::MettreAJourCasesDependantes() {
  // Index 0 is a single copy, where collating has no meaning; index 1, two copies, enables the
  // box.
  CopiesTriees->SetEnabled(ELabelCopies->ItemIndex() > 0);
  AdapterLisibiliteNoirEtBlanc->SetEnabled(ImpressionNoirEtBlanc->Checked());
}

void TNVSkinImprimanteListeDesign::ClicCopies(TObject*) { MettreAJourCasesDependantes(); }

void TNVSkinImprimanteListeDesign::ClicNoirEtBlanc(TObject*) { MettreAJourCasesDependantes(); }

// Null is accepted: the stacking and HauteurIdeale both skip a missing list. A real list becomes a
// bottom-aligned child, placed by Disposer just above PanelSousListe.
void TNVSkinImprimanteListeDesign::SetListeParametrable(TNVSkinListeParametrable* AListe) {
  FListeParametrable = AListe;
  if (AListe != nullptr) {
    AListe->SetParent(this);
    AListe->SetAlign(alBottom);
    AListe->AppliquerLargeurs();
  }
  Disposer();
}

void TNVSkinImprimanteListeDesign::AppliquerCadreMiseEnPage() {
  GBOrientation->SetVisible(FAvecChoixOrientation);
  GBMarges->SetVisible(FAvecChoixMarges);
  GBPolice->SetVisible(FAvecChoixPolice);
  // The frame goes with its last group; otherwise its height would still count in HauteurIdeale
  // and leave an empty band above the header group.
  CadreMMP->SetVisible(FAvecChoixOrientation || FAvecChoixMarges || FAvecChoixPolice);
}

void TNVSkinImprimanteListeDesign::SetAvecChoixOrientation(bool AValeur) {
  FAvecChoixOrientation = AValeur;
  AppliquerCadreMiseEnPage();
}

void TNVSkinImprimanteListeDesign::SetAvecChoixMarges(bool AValeur) {
  FAvecChoixMarges = AValeur;
  AppliquerCadreMiseEnPage();
}

void TNVSkinImprimanteListeDesign::SetAvecChoixPolice(bool AValeur) {
  FAvecChoixPolice = AValeur;
  AppliquerCadreMiseEnPage();
}

void TNVSkinImprimanteListeDesign::SetAvecChoixDonnees(bool AValeur) {
  // An unchanged value ends here and spares a full new layout.
  if (GBRessAImprimer->Visible() == AValeur) return;
  GBRessAImprimer->SetVisible(AValeur);
  Disposer();
}

void TNVSkinImprimanteListeDesign::SetAvecChoixCible(bool AValeur) {
  if (GBSortieImpression->Visible() == AValeur) return;
  GBSortieImpression->SetVisible(AValeur);
  Disposer();
}

// This setter and the two after it act on a single line; Disposer then shrinks the group, or hides
// it when none of the three lines is left.
void TNVSkinImprimanteListeDesign::SetAvecChoixInfosPageEntete(bool AValeur) {
  PanelEntete->SetVisible(AValeur);
  Disposer();
}

void TNVSkinImprimanteListeDesign::SetAvecChoixInfosPageTitreDePage(bool AValeur) {
  PanelTitrePage->SetVisible(AValeur);
  Disposer();
}

void TNVSkinImprimanteListeDesign::SetAvecChoixInfosPagePiedDePage(bool AValeur) {
  PanelPiedDePage->SetVisible(AValeur);
  Disposer();
}

// Hides the tabs as a whole. HauteurIdeale then skips the page control and answers from the fixed
// sections alone.
void TNVSkinImprimanteListeDesign::SetAvecOnglets(bool AValeur) {
  PageControle->SetVisible(AValeur);
  Disposer();
}

void TNVSkinImprimanteListeDesign::SetBoutonsVisible(TypeBoutons AValeur) {
  FBoutonsVisible = AValeur;
  BoutonQuitter->SetVisible(AValeur.Contains(BoutonFermer));
  BoutonPreview->SetVisible(AValeur.Contains(BoutonApercu));
  BoutonPrint->SetVisible(AValeur.Contains(BoutonImprimer));
  // The global qualifier is needed: inside the class, the plain name means the button member,
  // which hides the value of the same name.
  BoutonFormatImpression->SetVisible(AValeur.Contains(::BoutonFormatImpression));
  // An empty set hides the whole strip, not just its buttons, so that its height leaves the ideal
  // height too.
  PanelBoutons->SetVisible(!AValeur.Empty());
  Disposer();
}

// No new layout is needed: the box has a fixed place in the printer panel, and nothing moves when
// it goes.
void TNVSkinImprimanteListeDesign::SetAffichageUnDocumentParRessource(bool AValeur) {
  CBUnDocumentParRessource->SetVisible(AValeur);
}

void TNVSkinImprimanteListeDesign::SetAffichagePDFUnDocumentParRessource(bool AValeur) {
  PDFCBUnDocumentParRessource->SetVisible(AValeur);
  // The strip is hidden along with its box, so that the protection and folder lines close up under
  // it.
  PDFPanelDocParRess->SetVisible(AValeur);
}

void TNVSkinImprimanteListeDesign::SetAffichageEmailApercuDansLeCorpsDuMail(bool AValeur) {
  EmailCBApercu->SetVisible(AValeur);
  EmailCBAjusterDansEditeur->SetVisible(AValeur);
}

void TNVSkinImprimanteListeDesign::SetAffichageAdapterLisibiliteNoirEtBlanc(bool AValeur) {
  FAffichageAdapterLisibilite = AValeur;
  AdapterLisibiliteNoirEtBlanc->SetVisible(AValeur);
  // Showing the box again does not make it usable: that still depends on the black and white
  // choice.
  MettreAJourCasesDependantes();
}

void TNVSkinImprimanteListeDesign::SetContenu_Affichage(bool AValeur) {
  // Kept besides the tab's own state, because SetParent sets the tab from this flag. The two
  // setters below work in the same way.
  FContenuAffichage = AValeur;
  GBContenu->SetVisible(AValeur);
  TabContenu->SetTabVisible(AValeur);
  Disposer();
}

void TNVSkinImprimanteListeDesign::SetOptions_Affichage(bool AValeur) {
  FOptionsAffichage = AValeur;
  TabOptions->SetTabVisible(AValeur);
  Disposer();
}

void TNVSkinImprimanteListeDesign::SetOptions2_Affichage(bool AValeur) {
  FOptions2Affichage = AValeur;
  TabAutresOptions->SetTabVisible(AValeur);
  Disposer();
}

void TNVSkinImprimanteListeDesign::SetB_DetailRessources(bool AValeur) {
  PanelDetailRessAImprimer->SetVisible(AValeur);
  Disposer();
}

// Shared by the three spacer heights. A negative height counts as 0. For PanelSurChoixDonnees,
// with its bottom margin of 3, a height of 40 takes 43 in all, and a height of 0 takes nothing.
void TNVSkinImprimanteListeDesign::AppliquerEspaceur(TNVSkinPanel* AEspaceur, int AHauteur) {
  AEspaceur->SetHeight(std::max(0, AHauteur));
  // A spacer of height 0 has no margins.
  AEspaceur->SetAlignWithMargins(AHauteur > 0);
  Disposer();
}

void TNVSkinImprimanteListeDesign::SetHauteurPanelSurChoixDonnees(int AValeur) {
  AppliquerEspaceur(PanelSurChoixDonnees, AValeur);
}

void TNVSkinImprimanteListeDesign::SetHauteurPanelSousChoixDonnees(int AValeur) {
  AppliquerEspaceur(PanelSousChoixDonnees, AValeur);
}

void TNVSkinImprimanteListeDesign::SetHauteurPanelSousChoixCible(int AValeur) {
  AppliquerEspaceur(PanelSousChoixCible, AValeur);
}

// Values outside 1 to 39 are ignored. The minimum cannot pass the current maximum, so to move the
// range up, set the maximum first: from 6 to 12, asking for minimum 20 and then maximum 30 gives
// 12 to 30, whereas the other order gives 20 to 30.
void TNVSkinImprimanteListeDesign::SetTailleFontMin(int AValeur) {
  if (AValeur < 1 || AValeur > 39) return;
  FTailleFontMin = std::min(AValeur, FTailleFontMax);
  // Before loading there is no list to refresh; Loaded will fill it from the final bounds.
  if (FCharge) RemplirTaillesPolice();
}

// The mirror case: a maximum under the current minimum is raised to it, so to move the range down,
// set the minimum first. With 8 to 20, asking for 5 leaves only size 8.
void TNVSkinImprimanteListeDesign::SetTailleFontMax(int AValeur) {
  if (AValeur < 1 || AValeur > 39) return;
  FTailleFontMax = std::max(AValeur, FTailleFontMin);
  if (FCharge) RemplirTaillesPolice();
}

// The handler replaces Client rather than adding to it: once an event is set, Client no longer
// hears of the change. With neither, nothing happens.
void TNVSkinImprimanteListeDesign::TransfertListeChange() {
  if (OnEdtSelectionListeChange)
    OnEdtSelectionListeChange(this, EdtSelection);
  else if (Client)
    Client->ListeChange(this, EdtSelection);
}

// Same priority as above, but with an answer to give: the first of handler and Client that exists
// decides alone, and with neither the element may pass.
bool TNVSkinImprimanteListeDesign::TransfertRequetePassage(uint32_t AElement) {
  if (OnEdtSelectionSurRequetePassage) return OnEdtSelectionSurRequetePassage(this, EdtSelection, AElement);
  if (Client) return Client->RequetePassage(this, EdtSelection, AElement);
  return true;
}

// With neither handler nor Client the button is allowed, as it is for the one below.
bool TNVSkinImprimanteListeDesign::TransfertAutoriserBoutonBas() {
  if (OnEdtSelectionSurAutoriserBoutonBas) return OnEdtSelectionSurAutoriserBoutonBas(this, EdtSelection);
  if (Client) return Client->AutoriserBoutonBas(this, EdtSelection);
  return true;
}

bool TNVSkinImprimanteListeDesign::TransfertAutoriserBoutonHaut() {
  if (OnEdtSelectionSurAutoriserBoutonHaut) return OnEdtSelectionSurAutoriserBoutonHaut(this, EdtSelection);
  if (Client) return Client->AutoriserBoutonHaut(this, EdtSelection);
  return true;
}

// Can be called as often as needed, since it works from the current visibility and sizes.
// Visibility is settled first, then heights, then the order, because the alignment at the end uses
// all of them.
void TNVSkinImprimanteListeDesign::Disposer() {
  if (ComponentState() & csDestroying) return;
  // 1: the printer's name up to the printer button, at the panel's right edge.
  BoutonImprimante->SetLeft(PanelImprimante->ClientWidth() - BoutonImprimante->Width() - 3);
  // With a client width of 634 and a button of 69, the button starts at 562 and a label at 60 gets
  // 562 - 60 - 4 = 498. A narrow panel gives 0, not a negative width.
  LabelImp2->SetWidth(std::max(0, BoutonImprimante->Left() - LabelImp2->Left() - 4));
  // 2: the header group shows while one of its lines does.
  GBTitrePage->SetVisible(PanelEntete->Visible() || PanelTitrePage->Visible() || PanelPiedDePage->Visible());
  // 3: the groups fit their content; the spacers below the tabs too.
  if (Showing()) {
    // Heights are measured only while the panel shows. A call made earlier still orders the
    // sections, but a later one is needed to fit them.
    if (GBTitrePage->Visible()) {
      TRect r = GBTitrePage->ClientRect();
      GBTitrePage->AdjustClientRect(r);
      // The frame's share, Height - r.Height(), is kept and the content's height below r.Top is
      // added. Height 104, an inner area from 17 to 102 and content down to 86 give 104 - 85 + 86
      // - 17 = 88, that is 19 of frame and three lines of 23.
      GBTitrePage->SetHeight(GBTitrePage->Height() - r.Height() + HauteurContenu(GBTitrePage) - r.Top);
    }
    for (TNVSkinPanel* p : {PanelSousListe, PanelSousOnglet}) {
      const int h = HauteurContenu(p);
      p->SetHeight(h);
      // A panel hidden as empty comes back by itself: the measure looks at its children's
      // visibility, not at its own.
      p->SetVisible(h > 0);
    }
  }
  // 4: the sections re-stacked in their order.
  OrdonnerControles({PanelSurChoixDonnees, GBRessAImprimer, PanelSousChoixDonnees, GBSortieImpression,
                     PanelSousChoixCible},
                    alTop);
  // Listed from the bottom edge upwards: the buttons lowest, then PanelSousListe, the optional
  // list and PanelSousOnglet. A null list is skipped.
  OrdonnerControles({PanelBoutons, PanelSousListe, FListeParametrable, PanelSousOnglet}, alBottom);
  OrdonnerControles({BoutonPrint, BoutonPreview, BoutonQuitter}, alRight);
  // This panel comes first, since it decides the width of PanelBoutons, in which the buttons are
  // then placed.
  Realign();
  PanelBoutons->Realign();
}

// Adds the sections that are there whatever the tab, then the needs of the most demanding tab,
// then the optional list. It changes no control, so the heights must already have been fitted.
int TNVSkinImprimanteListeDesign::HauteurIdeale() {
  int fixe = 0;
  // These sections stack, so their heights add up: groups of 45 + 8 and 120 + 8 and a button strip
  // of 30 make 211 when the spacers are at 0.
  for (TControl* c : std::initializer_list<TControl*>{PanelSurChoixDonnees, PanelSousChoixDonnees,
                                                      PanelSousChoixCible, PanelBoutons})
    if (c->Visible()) fixe += HauteurAvecMarges(c);
  for (TControl* c : std::initializer_list<TControl*>{GBRessAImprimer, GBSortieImpression})
    if (c->Visible()) fixe += HauteurAvecMarges(c);
  fixe += Padding().Top() + Padding().Bottom();
  if (AlignWithMargins()) fixe += Margins().Top() + Margins().Bottom();
  int ideale = 0;
  if (PageControle->Visible()) {
    TRect affichage = PageControle->ClientRect();
    PageControle->AdjustClientRect(affichage);
    // What the page control uses for its tab strip and borders: its height less that of the area
    // left for a page.
    const int nonClient = PageControle->Height() - affichage.Height();
    for (int i = 0; i < PageControle->PageCount(); ++i) {
      TTabSheet* onglet = PageControle->Pages(i);
      // A hidden tab cannot be opened, so its content must not enlarge the form.
      if (!onglet->TabVisible()) continue;
      // A page's children are taken as stacked, so their heights are summed; children placed side
      // by side directly on a tab would be counted twice.
      int contenu = 0;
      for (int k = 0; k < onglet->ControlCount(); ++k)
        if (onglet->Controls(k)->Visible()) contenu += HauteurAvecMarges(onglet->Controls(k));
      // An empty page asks for no room, not even for the tab strip.
      if (contenu == 0) continue;
      int h = fixe + contenu + onglet->Padding().Top() + onglet->Padding().Bottom() + nonClient;
      if (PageControle->AlignWithMargins()) h += PageControle->Margins().Top() + PageControle->Margins().Bottom();
      // The largest need is kept, not the sum: pages needing 400 and 520 give 520, and changing
      // tabs then needs no new size.
      ideale = std::max(ideale, h);
    }
  }
  // With the tabs hidden or all of them empty, the fixed sections alone give the height.
  if (ideale == 0) ideale = fixe;
  if (ideale > 0) ideale -= Padding().Top() + Padding().Bottom();
  // Added after the maximum because the list lies outside the tabs and is needed whichever page is
  // open.
  if (FListeParametrable != nullptr && FListeParametrable->Visible()) ideale += HauteurAvecMarges(FListeParametrable);
  return ideale;
}
