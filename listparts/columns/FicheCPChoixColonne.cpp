/*
 * Lets the user choose which columns of a list are shown, in what order, and how many serve as
 * grouping levels. Initialiser fills FDescriptifs (the columns by name) and FOrdreAffichage (the
 * names in order), then numbers the names through FNomsTries, because the transfer control handles
 * only numbers. The control's events update the Visible flags and the order, and RecalculerCumuls
 * derives the grouping columns from them. The results are read back by crossing that order with
 * the control's two sides. Super-columns must be set before Initialiser, which merges sub-columns
 * into them.
 */
#include "listparts/columns/FicheCPChoixColonne.h"

#include <algorithm>
#include <memory>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/panels/NVGridPanel.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/glyphs/NVArdelFontImages.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDpiScaling.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "listparts/columns/InfoColChoixColonne.h"
#include "grid/panel/NVSkinListe.h"
#include "listparts/transfer/NVSkinTransfert.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/locale/Locale.h"
#include "serialisation/documents/CodageBase64.h"

using namespace forms;

namespace {

// The most grouping levels a list offers.
constexpr int32_t kNombreCumulsMaxiChoix = 8;
// The glyph of the help button (a question mark in a circle).
constexpr TypeCodeChar kGlypheAideChoixColonne = 0xF059;

// The sum sign at the chooser's own density: the picture is resampled from its resource for this
// density and given its size in the document's pixels, which the viewer scales to its density.
String HtmlSigmaChoix(int APpi) {
  // The picture keeps its apparent size while gaining pixels: one resampled to 24 pixels at a
  // density of 144 is declared as 24*96/144 = 16px. The divisor is at least 1, so a density of 0
  // does not divide by zero.
  try {
    TNVPngImage image;
    image.LoadFromResourceNameNoDPI(u"Sigma");
    const int w = ScaleByPPI(image.Width(), APpi), h = ScaleByPPI(image.Height(), APpi);
    ResampleBicubic(image, w, h);
    const int ppi = std::max(1, APpi);
    return Format(u"<img style=\"width:%dpx;height:%dpx;\" src=\"data:image/png;base64,%s\"/>",
                  {MulDiv(w, 96, ppi), MulDiv(h, 96, ppi), EncoderBase64(image.SaveToBytes())});
  } catch (const Exception&) {
    // Without the picture among the resources, the text alone.
    return String();
  }
}

// The cumul explanation: the sum sign, then the text saying what it marks.
String HtmlExplicationCumulsChoix(int APpi) {
  // Only the text is encoded, since the sum sign is already markup. Without the picture the sign
  // is empty and the sentence stands alone.
  const String sigma = HtmlSigmaChoix(APpi);
  return u"<div style=\"text-overflow:clip;\"> " + sigma + u" " + HtmlEncode(LoadResString(SExplicationCumuls)) +
         u" </div>";
}

// The element order of the names in display order, for the destination's sort.
class TComparateurOrdreAffichage : public IComparer<uint32_t> {
 public:
  // Keeps references to the form and to its order, not copies, so the comparer must not be used
  // after either is gone.
  explicit TComparateurOrdreAffichage(const TFicheCPChoixColonne& AFiche, const std::vector<String>& AOrdre)
      : FFiche(AFiche), FOrdre(AOrdre) {}
  int32_t Compare(const uint32_t& a, const uint32_t& b) const override {
    const int32_t pa = Position(a), pb = Position(b);
    return pa < pb ? -1 : pa > pb ? 1 : 0;
  }

 private:
  // A name absent from the order gets the position after the last one, so such elements sort to
  // the end and compare as equal.
  int32_t Position(uint32_t e) const {
    const auto it = std::find(FOrdre.begin(), FOrdre.end(), FFiche.NomDe(e));
    return static_cast<int32_t>(it - FOrdre.begin());
  }
  const TFicheCPChoixColonne& FFiche;
  const std::vector<String>& FOrdre;
};

// What the factory hands out: the form's one counted reference. The form goes with the last
// reference, unless its owner freed it before (the reference then answers as an empty form).
class TReferenceFicheCPChoixColonne : public TAvecInterfaces<TObjetInterfacable, IFicheCPChoixColonne> {
  NV_CLASSE(TReferenceFicheCPChoixColonne, TObjetInterfacable);

 public:
  explicit TReferenceFicheCPChoixColonne(TFicheCPChoixColonne* AFiche) : TAvecInterfaces(true), FFiche(AFiche) {}
  ~TReferenceFicheCPChoixColonne() override {
    // The link is emptied before the delete, so nothing that runs while the form is being
    // destroyed can reach it through this reference. When the owner freed the form earlier, the
    // pointer is null and the delete does nothing.
    TFicheCPChoixColonne* fiche = FFiche.Get();
    FFiche = nullptr;
    delete fiche;
  }

  void Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANbCumulables,
                   const String& ATitre, bool AAvecZeroCumul, int32_t ANombreCumuls, int32_t ANombreCumulsMax,
                   bool AAvecLibelleCourt) override {
    if (FFiche)
      FFiche->Initialiser(ADescriptifs, ANbCumulables, ATitre, AAvecZeroCumul, ANombreCumuls, ANombreCumulsMax,
                          AAvecLibelleCourt);
  }
  void SetActionLargeursParDefaut(TDelegate<void()> AAction) override {
    if (FFiche) FFiche->SetActionLargeursParDefaut(AAction);
  }
  void SetDecorateur(IDecorateurChoixColonne* ADecorateur) override {
    if (FFiche) FFiche->SetDecorateur(ADecorateur);
  }
  void RetirerDecorateur() override {
    if (FFiche) FFiche->RetirerDecorateur();
  }
  void Vider() override {
    if (FFiche) FFiche->Vider();
  }
  void SetModeCumulees(bool AValeur) override {
    if (FFiche) FFiche->SetModeCumulees(AValeur);
  }
  void SetAvecSurcolonnes(bool AValeur) override {
    if (FFiche) FFiche->SetAvecSurcolonnes(AValeur);
  }
  void SetSurcolonnes(const TSurcolonnes& ASurcolonnes, bool AAvecSurcolonnes) override {
    if (FFiche) FFiche->SetSurcolonnes(ASurcolonnes, AAvecSurcolonnes);
  }
  TListeColonnesChoisies GetColonnes() override { return FFiche ? FFiche->GetColonnes() : TListeColonnesChoisies{}; }
  std::vector<String> GetColonnesAffichees() override {
    return FFiche ? FFiche->GetColonnesAffichees() : std::vector<String>{};
  }
  std::vector<TypeDescriptifColonne> GetDescriptifs() override {
    return FFiche ? FFiche->GetDescriptifs() : std::vector<TypeDescriptifColonne>{};
  }
  int32_t GetNombreCumuls() override { return FFiche ? FFiche->GetNombreCumuls() : 0; }
  int32_t GetNombreCumulsMax() override { return FFiche ? FFiche->GetNombreCumulsMax() : 0; }
  bool GetToutesFixes() override { return FFiche && FFiche->GetToutesFixes(); }
  String GetNomColonne(TypeListeSelection AZone, int32_t ARow) override {
    return FFiche ? FFiche->GetNomColonne(AZone, ARow) : String();
  }
  const std::vector<String>& GetColonnesCumulees() override {
    return FFiche ? FFiche->GetColonnesCumulees() : FAucuneColonne;
  }
  const TDescriptifsParNom& GetDescriptifsParNom() override {
    return FFiche ? FFiche->GetDescriptifsParNom() : FAucunDescriptif;
  }
  // A form already freed answers as if the user had cancelled, so a caller that applies the choice
  // only on mrOk applies nothing.
  int32_t ShowModal() override { return FFiche ? FFiche->ShowModal() : mrCancel; }
  bool GetModeCumulees() override { return FFiche && FFiche->GetModeCumulees(); }

 private:
  TComponentRef<TFicheCPChoixColonne> FFiche;
  // Returned by reference when the form is gone, hence members that live as long as this object
  // and not temporaries.
  const std::vector<String> FAucuneColonne;
  const TDescriptifsParNom FAucunDescriptif;
};

}  // namespace

// ---- Creation

TFicheCPChoixColonne::TFicheCPChoixColonne(TComponent* AOwner) : TComposantAvecInterfaces(AOwner, 1) {
  Loaded();
  SetCaption(LoadResString(STitreFichePersoListes));
  SetBorderStyle(bsSizeable);
  SetPosition(poMainFormCenter);
  SetResizeable(true);
  SetKeyPreview(true);
  SetClientWidth(467);
  SetClientHeight(424);
  CreerControles();
  OnClose = TCloseEvent(this, &TFicheCPChoixColonne::NVSkinFormClose);
  // Connected after CreerControles, because the handler lays out the footer and the group box and
  // needs them to exist.
  OnPostResize = TNotifyEvent(this, &TFicheCPChoixColonne::NVSkinFormPostResize);
  FPageAide = kAidePersonnaliserLaListe;
}

TFicheCPChoixColonne::~TFicheCPChoixColonne() {
  // No chooser column may paint for a form that is going.
  if (FControleTransfert) FControleTransfert->SupprimerColonnes();
  // The counted references are released here, before the base class destructors run; the transfer
  // control was created with this form as its owner.
  FTransfert = nullptr;
  FPanneau = nullptr;
}

void TFicheCPChoixColonne::CreerControles() {
  GB_DefinitionCumul = new TNVGroupBox(this);
  GB_DefinitionCumul->SetParent(this);
  GB_DefinitionCumul->SetAlign(alTop);
  GB_DefinitionCumul->SetAlignWithMargins(true);
  GB_DefinitionCumul->Margins().SetBounds(8, 4, 8, 0);
  GB_DefinitionCumul->SetCaption(LoadResString(SDefinitionDesCumuls));
  GB_DefinitionCumul->SetHeight(80);

  PanelDefinitionCumuls = new TNVGridPanel(this);
  PanelDefinitionCumuls->SetParent(GB_DefinitionCumul);
  PanelDefinitionCumuls->SetAlign(alTop);
  PanelDefinitionCumuls->SetBevelOuter(bvNone);
  // These column and row sizes are provisional: Disposer replaces them with measured ones.
  PanelDefinitionCumuls->ColumnCollection() = {{ssPercent, 50}, {ssPercent, 50}};
  PanelDefinitionCumuls->RowCollection() = {{ssAuto, 0}, {ssAuto, 0}};

  HTMLViewerDefinitionCumuls = new TNVHTMLViewer(this);
  HTMLViewerDefinitionCumuls->SetParent(PanelDefinitionCumuls);
  HTMLViewerDefinitionCumuls->SetRemoveScroll(true);
  HTMLViewerDefinitionCumuls->SetEditable(false);
  HTMLViewerDefinitionCumuls->SelectText = false;
  HTMLViewerDefinitionCumuls->SetAlign(alClient);
  HTMLViewerDefinitionCumuls->SetHeight(20);
  PanelDefinitionCumuls->SetControlCell(HTMLViewerDefinitionCumuls, 0, 0, 2, 1);
  HTMLViewerDefinitionCumuls->SetHTML(HtmlExplicationCumulsChoix(CurrentPPI()));
  // Remembers the density for which the explanation was built, so that Disposer rebuilds it only
  // after a change.
  FPpiExplication = CurrentPPI();

  LabelNombreCumuls = new TNVLabel(this);
  LabelNombreCumuls->SetParent(PanelDefinitionCumuls);
  LabelNombreCumuls->SetAutoSize(true);
  LabelNombreCumuls->SetLayout(tlCenter);
  LabelNombreCumuls->SetCaption(LoadResString(SNombreDeRubriquesACumuler));
  LabelNombreCumuls->SetAnchors({akLeft});
  PanelDefinitionCumuls->SetControlCell(LabelNombreCumuls, 0, 1);

  CBNombresCumuls = new TNVComboBox(this);
  CBNombresCumuls->SetParent(PanelDefinitionCumuls);
  CBNombresCumuls->SetStyle(csDropDownList);
  CBNombresCumuls->SetWidth(60);
  CBNombresCumuls->SetAnchors({akLeft});
  CBNombresCumuls->OnChange = TNotifyEvent(this, &TFicheCPChoixColonne::CBNombresCumulsChange);
  PanelDefinitionCumuls->SetControlCell(CBNombresCumuls, 1, 1);

  PanelPiedDePage = new TNVSkinPanel(this);
  PanelPiedDePage->SetParent(this);
  PanelPiedDePage->SetAlign(alBottom);
  PanelPiedDePage->SetAlignWithMargins(true);
  PanelPiedDePage->Margins().SetBounds(8, 4, 8, 8);
  PanelPiedDePage->SetHeight(25);

  // From the right edge: Valider, Annuler, the default widths, the help.
  auto bouton = [this](const String& ALibelle, int AGauche) {
    auto* b = new TNVButton(this);
    b->SetParent(PanelPiedDePage);
    b->SetCaption(ALibelle);
    static_cast<void>(AGauche);
    // The width follows the caption, with a floor of 80: a caption measuring 50 gives 80, one
    // measuring 90 gives 114. The left edge is not set here, as Disposer places the buttons.
    b->SetWidth(std::max(80, Canvas().TextWidth(ALibelle) + 24));
    return b;
  };
  BtnFermer = bouton(LoadResString(SChoixColonneValider), 400);
  BtnFermer->SetModalResult(mrOk);
  BtnFermer->SetDefault(true);
  BtnAnnuler = bouton(LoadResString(SChoixColonneAnnuler), 300);
  BtnAnnuler->SetModalResult(mrCancel);
  BtnAnnuler->SetCancel(true);
  BtnLargeursParDefaut = bouton(LoadResString(SLargeurParDefautDesColonnes), 200);
  BtnLargeursParDefaut->OnClick = TNotifyEvent(this, &TFicheCPChoixColonne::LargeursParDefautClick);
  // Hidden until SetActionLargeursParDefaut supplies something to run. Disposer gives no room to a
  // hidden button.
  BtnLargeursParDefaut->SetVisible(false);
  BtnFicheAide = new TNVFlatBoutonImage(this);
  BtnFicheAide->SetParent(PanelPiedDePage);
  BtnFicheAide->SetWidth(25);
  BtnFicheAide->SetArdelFontCode(kGlypheAideChoixColonne, 0x00198FF3);
}

// ---- Filling

void TFicheCPChoixColonne::Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs,
                                       int32_t ANbCumulables, const String& ATitre, bool AAvecZeroCumul,
                                       int32_t ANombreCumuls, int32_t ANombreCumulsMax, bool AAvecLibelleCourt) {
  FAvecZeroCumul = AAvecZeroCumul;
  FNombreCumuls = ANombreCumuls;
  FNombreCumulsMax = ANombreCumulsMax;
  // A maximum of 0 turns grouping off and forces the count to 0. Otherwise the count is at least 1
  // unless zero levels are allowed, so that the combo has a matching item.
  if (FNombreCumulsMax != 0) {
    if (FNombreCumuls == 0 && !FAvecZeroCumul) FNombreCumuls = 1;
    GB_DefinitionCumul->SetVisible(true);
    RemplirComboCumuls(ANbCumulables);
  } else {
    GB_DefinitionCumul->SetVisible(false);
    FNombreCumuls = 0;
  }
  ChargerDescriptifs(ADescriptifs);
  FAvecTitresCourts = AAvecLibelleCourt;
  // An element's number is its place in this list plus one. The sort by long label must therefore
  // be finished before ConstruireTransfert hands the numbers to the control, and the list must not
  // be sorted again while the control holds them. Equal labels keep the dictionary's order.
  FNomsTries.clear();
  for (const auto& [nom, d] : FDescriptifs) FNomsTries.push_back(nom);
  std::stable_sort(FNomsTries.begin(), FNomsTries.end(), [this](const String& a, const String& b) {
    return CompareStringLocale(FDescriptifs.at(a).LibelleLong, FDescriptifs.at(b).LibelleLong, true) < 0;
  });
  ConstruireTransfert();
  Changement();
  // The answer is ignored on purpose of the flow: a refusal changes nothing, and the levels worked
  // out in ConstruireTransfert stay.
  AppliquerNombreCumuls(FNombreCumuls);
  SetCaption(ATitre);
  FPageAide = FToutesFixes ? kAidePersoListeSaufOrdre : kAidePersonnaliserLaListe;
  Disposer();
}

void TFicheCPChoixColonne::RemplirComboCumuls(int32_t ALimite) {
  // A limit of zero or less, or above 8, counts as 8; FNombreCumulsMax then cuts further. With a
  // limit of 5, a maximum of 3 and zero allowed, the combo offers 0, 1, 2 and 3.
  if (ALimite <= 0 || ALimite > kNombreCumulsMaxiChoix) ALimite = kNombreCumulsMaxiChoix;
  CBNombresCumuls->Items().Clear();
  for (int32_t v = FAvecZeroCumul ? 0 : 1; v <= ALimite; ++v)
    if (v <= kNombreCumulsMaxiChoix && v <= FNombreCumulsMax) CBNombresCumuls->Items().Add(Format(u"%d", {v}));
  CBNombresCumuls->SetItemIndex(PositionCombo());
}

int32_t TFicheCPChoixColonne::PositionCombo() const {
  // Without a "0" item the first entry means 1, so a count of 3 sits at index 2; with it, at index
  // 3. CBNombresCumulsChange does the reverse conversion, and the two must change together.
  return FNombreCumuls > 0 && !FAvecZeroCumul ? FNombreCumuls - 1 : FNombreCumuls;
}

// Adds to the dictionary and the order without emptying them, so loading a second set of columns
// needs Vider first: a plain column whose name is already there raises an exception.
void TFicheCPChoixColonne::ChargerDescriptifs(const std::vector<TypeDescriptifColonne>& AColonnes) {
  std::vector<int32_t> surcolonnes;
  int32_t fixes = 0;
  for (const TypeDescriptifColonne& D : AColonnes) {
    // An empty name is what NomDe answers for an unknown element, so it cannot serve as a column's
    // name.
    if (D.Nom.empty()) continue;
    // A sub-column does not enter the dictionary itself; its super-column stands for it. The first
    // sub-column met fixes the super-column's place in the order. A super-column given by the
    // caller is used as it is, whereas one created here also collects each later sub-column.
    if (FAvecSurcolonnes && D.IndexSurcolonne > 0) {
      auto it = FSurcolonnes.find(D.IndexSurcolonne);
      if (it == FSurcolonnes.end()) {
        TypeDescriptifColonne S = TypeDescriptifColonne::CreateSurcol(D.LibelleCourt, D);
        S.EstAutogen = true;
        // The super-column keeps its first name in the order and the dictionary alike.
        FOrdreAffichage.push_back(S.Nom);
        FSurcolonnes[D.IndexSurcolonne] = std::move(S);
      } else {
        TypeDescriptifColonne& S = it->second;
        if (S.EstAutogen) {
          const String nom = S.Nom;
          S.AjouterSouscolonne(D);
          S.Nom = nom;
        } else if (std::find(FOrdreAffichage.begin(), FOrdreAffichage.end(), S.Nom) == FOrdreAffichage.end()) {
          FOrdreAffichage.push_back(S.Nom);
        }
      }
      if (std::find(surcolonnes.begin(), surcolonnes.end(), D.IndexSurcolonne) == surcolonnes.end())
        surcolonnes.push_back(D.IndexSurcolonne);
      continue;
    }
    FOrdreAffichage.push_back(D.Nom);
    if (!FDescriptifs.emplace(D.Nom, D).second)
      throw Exception(Format(u"Une colonne de nom « %s » est déjà présente", {D.Nom}));
    if (D.Fixe) ++fixes;
  }
  // The super-columns enter the dictionary only now, because the dictionary takes a copy: made
  // earlier, it would lack the sub-columns added later.
  std::sort(surcolonnes.begin(), surcolonnes.end());
  for (int32_t n : surcolonnes) {
    const auto it = FSurcolonnes.find(n);
    if (it == FSurcolonnes.end()) continue;
    if (FDescriptifs.emplace(it->second.Nom, it->second).second && it->second.Fixe) ++fixes;
  }
  // With no column at all both counts are 0, and the set counts as entirely fixed.
  FToutesFixes = fixes == static_cast<int32_t>(FDescriptifs.size());
}

void TFicheCPChoixColonne::ConstruireTransfert() {
  // The control is created once and reused by later calls, which only empty it and rebuild its
  // columns. FControleTransfert and FTransfert name the same object, the first as the control, the
  // second as a counted reference to its interface.
  if (!FControleTransfert) {
    FControleTransfert = new TNVSkinTransfert(this);
    FTransfert = RefPtr<ITransfertOrigineDestination>(FControleTransfert);
    FControleTransfert->ToutSelectionnerSurToutTransferer = true;
    FControleTransfert->SurAccederAuPremierOrigine = TRequeteEvent(this, &TFicheCPChoixColonne::PremierOrigine);
    FControleTransfert->SurAvancerOrigine = TRequeteEvent(this, &TFicheCPChoixColonne::AvancerOrigine);
    FControleTransfert->SurAccederAuPremierDestination =
        TRequeteEvent(this, &TFicheCPChoixColonne::PremierDestination);
    FControleTransfert->SurAvancerDestination = TRequeteEvent(this, &TFicheCPChoixColonne::AvancerDestination);
  }
  FTransfert->Vider();
  FTransfert->SupprimerColonnes();
  for (TypeListeSelection cote : {Destination, Origine}) {
    const String titre = LoadResString(cote == Destination ? SColonnesAffichees : SColonnesCachees);
    if (FAvecTitresCourts) {
      // The side's title stands over the long titles: a title group over both columns would leave
      // the title row to a group that no grid draws.
      FTransfert->AjouterColonne(cote, TInfoColonneChoixColonne::CreateChxCol(this, cote, u"1", u"", 50));
      FTransfert->AjouterColonne(cote, TInfoColonneChoixColonne::CreateChxCol(this, cote, u"2", titre, 130));
    } else {
      FTransfert->AjouterColonne(cote, TInfoColonneChoixColonne::CreateChxCol(this, cote, u"2", titre, 180));
    }
  }
  FControleTransfert->SetAlign(alClient);
  FControleTransfert->SetAlignWithMargins(true);
  FControleTransfert->Margins().SetBounds(8, 4, 8, 4);
  FControleTransfert->SetParent(this);
  FControleTransfert->SetTabOrder(1);
  FTransfert->SetLibellesBoutonsTous(LoadResString(SToutesLesColonnes), LoadResString(SAucuneColonne));
  FTransfert->SetOnListeChange(TNotifyEvent(this, &TFicheCPChoixColonne::EdtSelectionColonnesOnListeChange));
  FTransfert->SetSurRequetePassage(
      TRequetePassage(this, &TFicheCPChoixColonne::EdtSelectionColonnesSurRequetePassage));
  FTransfert->SetSurRequeteTransfert(
      TRequeteTransfert(this, &TFicheCPChoixColonne::EdtSelectionColonnesSurRequeteTransfert));
  FTransfert->SetOnAcceptMove(TTriAcceptEvent(this, &TFicheCPChoixColonne::EdtSelectionColonnesOnAcceptMove));
  FTransfert->SetSurInfoDragDestination(
      TChaineEvent(this, &TFicheCPChoixColonne::EdtSelectionColonnesSurInfoDragDestination));
  FTransfert->SetSurInfoDragOrigine(TChaineEvent(this, &TFicheCPChoixColonne::EdtSelectionColonnesSurInfoDragOrigine));
  FTransfert->SetSurPassageVersOrigine(
      TPassageEvent(this, &TFicheCPChoixColonne::EdtSelectionColonnesSurPassageVersOrigine));
  FTransfert->SetSurPassageVersDestination(
      TPassageEvent(this, &TFicheCPChoixColonne::EdtSelectionColonnesSurPassageVersDestination));
  FTransfert->SetSurAutoriserBoutonHaut(
      TRequeteAutoriser(this, &TFicheCPChoixColonne::EdtSelectionColonnesSurAutoriserBoutonHaut));
  FTransfert->SetSurAutoriserBoutonBas(
      TRequeteAutoriser(this, &TFicheCPChoixColonne::EdtSelectionColonnesSurAutoriserBoutonBas));
  FTransfert->SetOnMoveItem(TTriEvent(this, &TFicheCPChoixColonne::EdtSelectionColonnesOnMoveItem));
  FControleTransfert->ViderHints();
  for (const String& nom : FOrdreAffichage) {
    // Elements enter in display order, which gives the shown side its initial order. A column
    // fixed on the right goes there even when its Visible flag is false. Names without a
    // descriptor or a number, such as sub-columns known only through their super-column, are
    // passed over.
    const TypeDescriptifColonne* d = Descriptif(nom);
    const uint32_t e = ElementDe(nom);
    if (!d || e == 0) continue;
    FTransfert->Ajouter(e, d->Visible || d->FixedRight ? Destination : Origine, false);
    FControleTransfert->DefinirHint(e, d->Hint.empty() ? d->LibelleLong : d->Hint);
  }
  // The grouping columns are derived before the refresh, so the lists are redrawn with the current
  // levels.
  RecalculerCumuls();
  FTransfert->Actualiser();
}

void TFicheCPChoixColonne::Vider() {
  // The numbers in FNomsTries stay until the next Initialiser rebuilds them. Until then they lead
  // to names that Descriptif no longer finds, which the methods here treat as unknown columns.
  FDescriptifs.clear();
  FOrdreAffichage.clear();
  if (FTransfert) FTransfert->SetOnMoveItem(TTriEvent(this, &TFicheCPChoixColonne::EdtSelectionColonnesOnMoveItem));
  FToutesFixes = false;
}

// To be called before Initialiser: ChargerDescriptifs reads both values while it loads the
// columns, so a later call would not regroup them.
void TFicheCPChoixColonne::SetSurcolonnes(const TSurcolonnes& ASurcolonnes, bool AAvecSurcolonnes) {
  FSurcolonnes = ASurcolonnes;
  FAvecSurcolonnes = AAvecSurcolonnes;
}

void TFicheCPChoixColonne::SetActionLargeursParDefaut(TDelegate<void()> AAction) {
  FActionLargeursParDefaut = AAction;
  // Replaces the first handler, which only noted the request in FLargeursParDefautDemandees, by
  // one that runs the action at once. The button then becomes visible, and the footer has to be
  // laid out again to make room for it.
  BtnLargeursParDefaut->OnClick = TNotifyEvent(this, &TFicheCPChoixColonne::LargeursParDefautAction);
  BtnLargeursParDefaut->SetVisible(true);
  Disposer();
}

void TFicheCPChoixColonne::SetDecorateur(IDecorateurChoixColonne* ADecorateur) {
  // A null panel is ignored; removing one goes through RetirerDecorateur.
  if (!ADecorateur) return;
  FPanneau = RefPtr<IDecorateurChoixColonne>(ADecorateur);
  if (TControl* c = FPanneau->GetControle()) {
    c->SetParent(this);
    // Stacked right above the footer, or right below the cumul definition.
    if (c->Align() == alBottom)
      c->SetTop(PanelPiedDePage->Top() - c->Height());
    else if (c->Align() == alTop)
      c->SetTop(GB_DefinitionCumul->Top() + GB_DefinitionCumul->Height());
  }
  // The change callback is connected only for a panel that asks for notifications, so for others
  // Changement does nothing.
  if (FPanneau->AvecNotification()) FOnChangement = TDelegate<void()>(this, &TFicheCPChoixColonne::NotifierPanneau);
}

void TFicheCPChoixColonne::RetirerDecorateur() {
  if (FPanneau) {
    // The control is detached only while it still belongs to this form, so one that was moved
    // elsewhere is left there. This comes before the reference is dropped, since the control is
    // reached through it.
    if (TControl* c = FPanneau->GetControle(); c && c->Parent() == this) c->SetParent(nullptr);
  }
  FPanneau = nullptr;
  FOnChangement = {};
}

void TFicheCPChoixColonne::NotifierPanneau() {
  if (FPanneau && FPanneau->AvecNotification()) FPanneau->NotifierChoix(GetColonnesAffichees(), FNombreCumuls);
}

void TFicheCPChoixColonne::Changement() {
  if (FOnChangement) FOnChangement();
}

// ---- Names and elements

uint32_t TFicheCPChoixColonne::ElementDe(const String& ANom) const {
  // Numbers start at 1, which leaves 0 to mean "no such column". NomDe is the reverse: in a list
  // A, B, C, the name B gives 2 and 2 gives B.
  const auto it = std::find(FNomsTries.begin(), FNomsTries.end(), ANom);
  return it == FNomsTries.end() ? 0 : static_cast<uint32_t>(it - FNomsTries.begin()) + 1;
}

const String& TFicheCPChoixColonne::NomDe(uint32_t AElement) const {
  // A static empty text, because the method returns a reference, which must stay valid after the
  // call.
  static const String kAucun;
  return AElement >= 1 && AElement <= FNomsTries.size() ? FNomsTries[AElement - 1] : kAucun;
}

const TypeDescriptifColonne* TFicheCPChoixColonne::Descriptif(const String& ANom) const {
  const auto it = FDescriptifs.find(ANom);
  return it == FDescriptifs.end() ? nullptr : &it->second;
}

const TypeDescriptifColonne* TFicheCPChoixColonne::DescriptifElement(uint32_t AElement) const {
  return Descriptif(NomDe(AElement));
}

bool TFicheCPChoixColonne::EstCumulee(const String& ANom) const {
  return std::find(FColonnesCumulees.begin(), FColonnesCumulees.end(), ANom) != FColonnesCumulees.end();
}

String TFicheCPChoixColonne::GetNomColonne(TypeListeSelection AZone, int32_t ARow) {
  // Rows count from 1 here: row 1 is item 0 of the side asked for. A row below 1 or past the end
  // gives an empty name.
  if (!FTransfert || ARow < 1) return {};
  if (AZone == Destination) {
    const TypeListe<uint32_t> d = FTransfert->GetDestination();
    return ARow <= d.Count() ? NomDe(d[ARow - 1]) : String();
  }
  const TypeEnsemble<uint32_t> o = FTransfert->GetOrigine();
  return ARow <= o.Count() ? NomDe(o[ARow - 1]) : String();
}

// ---- Results

int32_t TFicheCPChoixColonne::GetColonnes(TListeColonnesChoisies& AColonnes) {
  AColonnes.clear();
  if (!FTransfert) return 0;
  const TypeListe<uint32_t> destination = FTransfert->GetDestination();
  const TypeEnsemble<uint32_t> origine = FTransfert->GetOrigine();
  int32_t affichees = 0;
  // The walk follows FOrdreAffichage and not the two sides, so shown and hidden columns come out
  // mixed in their common order. A name on neither side, such as a dynamic column that was
  // withdrawn, is left out. The answer counts only the shown ones.
  for (const String& nom : FOrdreAffichage) {
    const uint32_t e = ElementDe(nom);
    if (destination.Contains(e)) {
      AColonnes.emplace_back(nom, true);
      ++affichees;
    } else if (origine.Contains(e)) {
      AColonnes.emplace_back(nom, false);
    }
  }
  return affichees;
}

TListeColonnesChoisies TFicheCPChoixColonne::GetColonnes() {
  TListeColonnesChoisies colonnes;
  GetColonnes(colonnes);
  return colonnes;
}

std::vector<String> TFicheCPChoixColonne::GetColonnesAffichees() {
  std::vector<String> noms;
  if (!FTransfert) return noms;
  const TypeListe<uint32_t> destination = FTransfert->GetDestination();
  // The order is that of the shown side itself, and hidden columns do not appear.
  for (int32_t i = 0; i < destination.Count(); ++i) noms.push_back(NomDe(destination[i]));
  return noms;
}

std::vector<TypeDescriptifColonne> TFicheCPChoixColonne::GetDescriptifs() {
  std::vector<TypeDescriptifColonne> resultat;
  auto contient = [&resultat](const TypeDescriptifColonne& d) {
    return std::any_of(resultat.begin(), resultat.end(),
                       [&d](const TypeDescriptifColonne& r) { return r.Nom == d.Nom && r.Rang == d.Rang; });
  };
  // Without a transfer control this list is empty and every descriptor comes out hidden.
  const TypeListe<uint32_t> destination = FTransfert ? FTransfert->GetDestination() : TypeListe<uint32_t>();
  int32_t extra = 0;
  for (size_t i = 0; i < FOrdreAffichage.size(); ++i) {
    const TypeDescriptifColonne* D = Descriptif(FOrdreAffichage[i]);
    if (!D) continue;
    const bool affichee = destination.Contains(ElementDe(D->Nom));
    const int32_t position = static_cast<int32_t>(i);
    // A super-column is replaced by its sub-columns, which push later ranks up through extra. For
    // the order A, S with sub-columns x, y, z, then B: A gets 1, the three get 2, 3 and 4, extra
    // becomes 2, and B at position 2 gets 2+2+1 = 5.
    if (FAvecSurcolonnes && D->IndexSurcolonne > 0 && !D->Souscolonnes.empty()) {
      const bool cumulee = EstCumulee(D->Nom);
      bool premiere = true;
      int32_t n = 0;
      for (const TypeDescriptifColonne& s : D->Souscolonnes) {
        TypeDescriptifColonne copie = s;
        copie.Rang = position + extra + n + 1;
        copie.Visible = affichee;
        // When the super-column is a grouping column, only its first sub-column that can group
        // carries the flag, so that one level does not become several.
        copie.Cumulee = cumulee && s.Cumulable && premiere;
        if (s.Cumulable) premiere = false;
        // A copy with the same name and rank as an earlier one is dropped without advancing n, so
        // the next sub-column takes that rank and no gap appears.
        if (contient(copie)) continue;
        resultat.push_back(std::move(copie));
        ++n;
      }
      if (n > 1) extra += n - 1;
    } else {
      TypeDescriptifColonne copie = *D;
      copie.Rang = position + extra + 1;
      copie.Visible = affichee;
      copie.Cumulee = EstCumulee(D->Nom);
      resultat.push_back(std::move(copie));
    }
  }
  return resultat;
}

// ---- Grouping levels

void TFicheCPChoixColonne::RecalculerCumuls() {
  // Rebuilds the grouping columns from the Visible flags, so those flags must be up to date first.
  // In the plain mode they are the leading shown columns, hidden ones being passed over. With
  // FModeCumulees they can stand anywhere in the order.
  FColonnesCumulees.clear();
  for (const String& nom : FOrdreAffichage) {
    if (static_cast<int32_t>(FColonnesCumulees.size()) >= FNombreCumuls) break;
    const TypeDescriptifColonne* d = Descriptif(nom);
    if (!d || !d->Visible) continue;
    if (FModeCumulees) {
      if (d->Cumulee) FColonnesCumulees.push_back(nom);
    } else {
      // The first shown column that cannot group ends the run and lowers the count. With 3 levels
      // asked and A, B groupable but C not, the list is A, B, the count becomes 2 and the combo
      // follows. The combo is left alone when it has no items.
      if (!d->Cumulable) {
        FNombreCumuls = static_cast<int32_t>(FColonnesCumulees.size());
        if (CBNombresCumuls->Items().Count() > 0) CBNombresCumuls->SetItemIndex(PositionCombo());
        break;
      }
      FColonnesCumulees.push_back(nom);
    }
  }
  // Second pass: the columns flagged as grouping were taken first, and the levels still free are
  // now filled with other shown columns that can group, in display order. EstCumulee prevents
  // taking one twice.
  if (FModeCumulees) {
    for (const String& nom : FOrdreAffichage) {
      if (static_cast<int32_t>(FColonnesCumulees.size()) >= FNombreCumuls) break;
      const TypeDescriptifColonne* d = Descriptif(nom);
      if (d && d->Visible && d->Cumulable && !EstCumulee(nom)) FColonnesCumulees.push_back(nom);
    }
  }
}

bool TFicheCPChoixColonne::PeutCumuler(int32_t N) {
  if (!FTransfert) return false;
  const TypeListe<uint32_t> destination = FTransfert->GetDestination();
  // This test also keeps the indexes below within the list, since the plain mode reads its first N
  // items.
  if (destination.Count() < N) return false;
  if (FModeCumulees) {
    if (destination.Count() == 0) return false;
    int32_t cumulables = 0;
    // In this mode any N shown columns that can group are enough, wherever they stand, and the
    // count stops as soon as N is reached.
    for (int32_t i = 0; i < destination.Count() && cumulables < N; ++i) {
      const TypeDescriptifColonne* d = DescriptifElement(destination[i]);
      if (d && d->Cumulable) ++cumulables;
    }
    return cumulables >= N;
  }
  // In the plain mode the first N shown columns must all be able to group. For N = 0 the loop does
  // not run and the answer is true.
  for (int32_t i = 0; i < N; ++i) {
    const TypeDescriptifColonne* d = DescriptifElement(destination[i]);
    if (!d || !d->Cumulable) return false;
  }
  return true;
}

bool TFicheCPChoixColonne::AppliquerNombreCumuls(int32_t N) {
  // Nothing changes on a refusal, which lets the caller put the combo back. PeutCumuler also
  // answers false without a transfer control, so FTransfert can be used below.
  if (!PeutCumuler(N)) return false;
  FNombreCumuls = N;
  RecalculerCumuls();
  FTransfert->Actualiser();
  return true;
}

void TFicheCPChoixColonne::CBNombresCumulsChange(TObject*) {
  const int32_t N = CBNombresCumuls->ItemIndex() + (FAvecZeroCumul ? 0 : 1);
  if (!AppliquerNombreCumuls(N)) {
    // The count was not changed, so PositionCombo returns the combo to its previous choice before
    // the message is shown.
    CBNombresCumuls->SetItemIndex(PositionCombo());
    AfficherInformation(LoadResString(SSeulesColonnesSigmaCumulables), LoadResString(SModificationImpossible));
  }
}

// ---- The transfer control's events

void TFicheCPChoixColonne::EdtSelectionColonnesOnListeChange(TObject*) {
  // The levels are recalculated before the notification, because the panel is given FNombreCumuls,
  // which the recalculation may lower.
  RecalculerCumuls();
  Changement();
}

bool TFicheCPChoixColonne::EdtSelectionColonnesSurRequetePassage(TObject*, uint32_t AElement,
                                                                 TypeRequete ATypeRequete) {
  const String& nom = NomDe(AElement);
  const TypeDescriptifColonne* d = Descriptif(nom);
  if (!d) return false;
  // Columns that must stay shown are refused outright. Past the next test, only a current grouping
  // column needs the longer check, as any other can leave without touching the levels.
  if (d->ToujoursVisible || d->FixedRight) return false;
  if (FNombreCumuls <= 0 || !EstCumulee(nom)) return true;
  // A grouping column leaves only when the columns after it can refill the levels.
  std::vector<String> selection;
  const TypeListe<uint32_t> destination = FTransfert->GetDestination();
  // The selection holds rows counted from 1, hence the shift to the list's indexes; rows outside
  // the list are dropped.
  for (uint32_t ligne : FTransfert->GetSelectionDestination())
    if (ligne >= 1 && static_cast<int32_t>(ligne) <= destination.Count())
      selection.push_back(NomDe(destination[static_cast<int32_t>(ligne) - 1]));
  auto selectionnee = [&selection](const String& n) {
    return std::find(selection.begin(), selection.end(), n) != selection.end();
  };
  const auto debut = std::find(FOrdreAffichage.begin(), FOrdreAffichage.end(), nom);
  if (debut == FOrdreAffichage.end()) return true;
  // k counts the levels concerned, starting with this column and adding each grouping column after
  // it; j counts the shown groupable columns after it that stay. With A, B grouping, A selected
  // and C groupable next: B gives k = 2, j = 1, then C gives j = 2, so C can take the free level
  // and the walk stops.
  int32_t k = 1, j = 0;
  const TypeDescriptifColonne* dernier = nullptr;
  String nomDernier;
  size_t positionDernier = 0;
  for (auto it = debut + 1; it != FOrdreAffichage.end(); ++it) {
    const TypeDescriptifColonne* c = Descriptif(*it);
    if (!c) continue;
    dernier = c;
    nomDernier = *it;
    positionDernier = static_cast<size_t>(it - FOrdreAffichage.begin());
    if (!c->Visible) continue;
    // The levels must be consecutive here, so a shown column that cannot group stops the search,
    // and the test after the loop turns that into a refusal.
    if (!c->Cumulable) break;
    const bool cumulee = EstCumulee(*it);
    if (cumulee) ++k;
    if (!selectionnee(*it)) ++j;
    if (!cumulee && !selectionnee(*it) && j >= k) break;
  }
  if (!dernier || !dernier->Cumulable) return false;
  // Stopping on a groupable column before the end of the order means that a replacement was found.
  // At the very end the walk may have simply run out, so the tests below check that the last
  // column really can take a level.
  if (positionDernier + 1 < FOrdreAffichage.size()) return true;
  // The last column serves as a replacement only if enough columns stay, it is shown, and it does
  // not already hold a level.
  if (j < k || !dernier->Visible || EstCumulee(nomDernier)) return false;
  if (EstRequeteSelection(ATypeRequete) && selectionnee(nomDernier)) return false;
  return true;
}

bool TFicheCPChoixColonne::EdtSelectionColonnesSurRequeteTransfert(TObject*, uint32_t, uint32_t) { return true; }

bool TFicheCPChoixColonne::AccepterDeplacement(int32_t AOldPos, int32_t ANewPos) {
  // With FModeCumulees the grouping columns need not lead the list, so a move cannot break the
  // levels and is accepted without further checks.
  if (FModeCumulees) return true;
  if (!FTransfert) return false;
  // The whole selection moves by the same offset, and each selected row is checked with it; one
  // refusal rejects the move.
  const int32_t d = ANewPos - AOldPos;
  const TypeListe<uint32_t> destination = FTransfert->GetDestination();
  const int32_t nombre = destination.Count();
  std::vector<uint32_t> lignes;
  for (uint32_t r : FTransfert->GetSelectionDestination()) lignes.push_back(r);
  std::sort(lignes.begin(), lignes.end());
  for (uint32_t ligne : lignes) {
    const int32_t r = static_cast<int32_t>(ligne);
    if (r < 1 || r > nombre) return false;
    const String& nomC = NomDe(destination[r - 1]);
    const TypeDescriptifColonne* c = Descriptif(nomC);
    if (!c || c->Fixe || c->FixedRight) return false;
    // r counts from 1 and t from 0: moving row 2 down by one gives t = 2+1-1 = 2, the third item.
    // A target outside the list is refused.
    const int32_t t = r + d - 1;
    if (t < 0 || t > nombre - 1) return false;
    // Without any displacement only the moved columns themselves are checked, since no other
    // column gives up its place.
    if (ANewPos == AOldPos) continue;
    const String& nomCible = NomDe(destination[t]);
    const TypeDescriptifColonne* cible = Descriptif(nomCible);
    if (!cible || cible->Fixe || cible->FixedRight) return false;
    // When at least one level is required, a column that cannot group may not take the place of
    // one that does.
    if (!FAvecZeroCumul && !c->Cumulable && EstCumulee(nomCible)) return false;
    // A grouping column leaving the levels lets the first column after them move in. With 2 levels
    // that is item 2, counted from 0, and it must exist and be able to group.
    if (FNombreCumuls > 0 && ANewPos > FNombreCumuls && EstCumulee(nomC)) {
      const TypeDescriptifColonne* apres =
          FNombreCumuls < nombre ? DescriptifElement(destination[FNombreCumuls]) : nullptr;
      if (!apres || !apres->Cumulable) return false;
    }
  }
  return true;
}

bool TFicheCPChoixColonne::EdtSelectionColonnesOnAcceptMove(TObject*, int32_t AOldPos, int32_t ANewPos) {
  return AccepterDeplacement(AOldPos, ANewPos);
}

String TFicheCPChoixColonne::TitreGlisser(const TypeDescriptifColonne* D) const {
  if (!D) return {};
  // The first text that is not empty serves: long label, short label, then hint.
  const String libelle = !D->LibelleLong.empty() ? D->LibelleLong : !D->LibelleCourt.empty() ? D->LibelleCourt : D->Hint;
  // The label is data: encoded before it joins the markup.
  if (D->InfoArdelFont.Initialized())
    return AjouterMarqueurHtml(ArdelGlyphToHtmlImg(16, D->InfoArdelFont, kCouleurTitreNormal) + u" " +
                                   HtmlEncode(libelle),
                               0);
  if (D->Image && D->Image->Graphic())
    return AjouterMarqueurHtml(GraphicToHtmlImg(D->Image->Graphic(), TRect{0, 0, 0, 0}, u"", u"") + u" " +
                                   HtmlEncode(libelle),
                               0);
  // Without a picture the label goes out as plain text, with no markup marker and therefore no
  // encoding.
  return libelle;
}

String TFicheCPChoixColonne::EdtSelectionColonnesSurInfoDragDestination(TObject*, int32_t, int32_t ARow) {
  const TypeListe<uint32_t> destination = FTransfert->GetDestination();
  // Rows count from 0 here, unlike in GetNomColonne, so ARow indexes the list directly.
  if (ARow < 0 || ARow >= destination.Count()) return {};
  return TitreGlisser(DescriptifElement(destination[ARow]));
}

String TFicheCPChoixColonne::EdtSelectionColonnesSurInfoDragOrigine(TObject*, int32_t, int32_t ARow) {
  const TypeEnsemble<uint32_t> origine = FTransfert->GetOrigine();
  if (ARow < 0 || ARow >= origine.Count()) return {};
  return TitreGlisser(DescriptifElement(origine[ARow]));
}

void TFicheCPChoixColonne::SynchroniserVisibles(std::span<const uint32_t> AElements) {
  const TypeListe<uint32_t> destination = FTransfert->GetDestination();
  // The flag is read from the control's shown side and not deduced from the direction of the move,
  // so one method serves both directions. RecalculerCumuls depends on these flags.
  for (uint32_t e : AElements) {
    const auto it = FDescriptifs.find(NomDe(e));
    if (it != FDescriptifs.end()) it->second.Visible = destination.Contains(e);
  }
}

void TFicheCPChoixColonne::EdtSelectionColonnesSurPassageVersOrigine(TObject*, std::span<const uint32_t> AElements) {
  SynchroniserVisibles(AElements);
}

void TFicheCPChoixColonne::EdtSelectionColonnesSurPassageVersDestination(TObject*,
                                                                         std::span<const uint32_t> AElements) {
  SynchroniserVisibles(AElements);
  // Columns coming back take their place in the display order.
  FTransfert->TrierDestination(std::make_shared<TComparateurOrdreAffichage>(*this, FOrdreAffichage));
}

bool TFicheCPChoixColonne::EdtSelectionColonnesSurAutoriserBoutonHaut(TObject*) {
  const TypeEnsemble<uint32_t> selection = FTransfert->GetSelectionDestination();
  if (selection.Count() == 0) return false;
  const int32_t premiere = static_cast<int32_t>(selection[0]);
  // Only the first selected row gives the positions, as AccepterDeplacement applies the offset to
  // the whole selection. Outside FModeCumulees, row 1 gives the target 1-1-1 = -1, so the button
  // is refused at the top.
  return AccepterDeplacement(premiere, premiere - 1);
}

bool TFicheCPChoixColonne::EdtSelectionColonnesSurAutoriserBoutonBas(TObject*) {
  const TypeEnsemble<uint32_t> selection = FTransfert->GetSelectionDestination();
  if (selection.Count() == 0) return false;
  const int32_t premiere = static_cast<int32_t>(selection[0]);
  // The same check with an offset of +1: outside FModeCumulees a selection that includes the last
  // row has a target past the end and is refused.
  return AccepterDeplacement(premiere, premiere + 1);
}

void TFicheCPChoixColonne::EdtSelectionColonnesOnMoveItem(TObject*, uint32_t ANouvelElementInf,
                                                          uint32_t ANouvelElementSup) {
  if (FToutesFixes) return;
  const TypeListe<uint32_t> destination = FTransfert->GetDestination();
  const int32_t a = destination.IndexOf(ANouvelElementInf);
  const int32_t b = destination.IndexOf(ANouvelElementSup);
  // Both elements must be on the shown side, since a move concerns only the order of shown
  // columns.
  if (a < 0 || b < 0) return;
  if (AccepterDeplacement(a, b)) {
    FTransfert->DeplacerDestination(a, b);
    const String inf = NomDe(ANouvelElementInf);
    const auto de = std::find(FOrdreAffichage.begin(), FOrdreAffichage.end(), inf);
    const auto vers = std::find(FOrdreAffichage.begin(), FOrdreAffichage.end(), NomDe(ANouvelElementSup));
    if (de != FOrdreAffichage.end() && vers != FOrdreAffichage.end()) {
      // The index is taken before the erase, which invalidates the iterators. Moving A onto C in
      // A, B, C, D: the index is 2, the erase leaves B, C, D, and the insertion at 2 gives B, C,
      // A, D, so A takes the place C had.
      const auto cible = vers - FOrdreAffichage.begin();
      FOrdreAffichage.erase(de);
      FOrdreAffichage.insert(FOrdreAffichage.begin() + cible, inf);
    }
    Changement();
  }
  const TypeDescriptifColonne* sup = DescriptifElement(ANouvelElementSup);
  if (sup && sup->Cumulable) RecalculerCumuls();
}

// ---- Row cursors

bool TFicheCPChoixColonne::PremierOrigine(TObject*, const TListCoord& ACellule) {
  // Turns a grid row into a column row counted from 1 by removing the title rows: with one fixed
  // row, Y = 1 gives 1. The cursor is set even when the answer is false, and AvancerOrigine then
  // moves on from it, so this call must come first.
  FCurseurOrigine = ACellule.Y - FControleTransfert->ListeOrigine()->FixedRows() + 1;
  return FCurseurOrigine >= 1 && FCurseurOrigine <= FTransfert->GetOrigine().Count();
}

bool TFicheCPChoixColonne::AvancerOrigine(TObject*, const TListCoord&) {
  // The cursor moves before the test, and false means that it has passed the last element.
  return ++FCurseurOrigine <= FTransfert->GetOrigine().Count();
}

bool TFicheCPChoixColonne::PremierDestination(TObject*, const TListCoord& ACellule) {
  // The shown side has its own cursor, so the two lists can be read independently.
  FCurseurDestination = ACellule.Y - FControleTransfert->ListeDestination()->FixedRows() + 1;
  return FCurseurDestination >= 1 && FCurseurDestination <= FTransfert->GetDestination().Count();
}

bool TFicheCPChoixColonne::AvancerDestination(TObject*, const TListCoord&) {
  return ++FCurseurDestination <= FTransfert->GetDestination().Count();
}

// ---- Form events

void TFicheCPChoixColonne::LargeursParDefautClick(TObject*) { FLargeursParDefautDemandees = true; }

void TFicheCPChoixColonne::LargeursParDefautAction(TObject*) {
  // The action may be an empty delegate, in which case the click does nothing.
  if (FActionLargeursParDefaut) FActionLargeursParDefaut();
}

// ConstruireTransfert is what puts the columns back, so showing the form again after a close needs
// another Initialiser.
void TFicheCPChoixColonne::NVSkinFormClose(TObject*, TCloseAction&) {
  // The chooser's columns go with the closing: none keeps the form alive.
  if (FTransfert) FTransfert->SupprimerColonnes();
}

void TFicheCPChoixColonne::NVSkinFormPostResize(TObject*) { Disposer(); }

void TFicheCPChoixColonne::Disposer() {
  // The footer from the right edge: Valider, Annuler, the default widths, the help.
  int droite = PanelPiedDePage->ClientWidth();
  // The order of this list is the order from right to left. A hidden button is skipped and leaves
  // no gap.
  for (TControl* c : std::initializer_list<TControl*>{BtnFermer, BtnAnnuler, BtnLargeursParDefaut, BtnFicheAide}) {
    if (!c->Visible()) continue;
    c->SetBounds(droite - c->Width(), 0, c->Width(), PanelPiedDePage->ClientHeight());
    // The gap of 4 follows the density: 4 pixels at 96, 6 at 144. In a footer 450 wide at 96, a
    // button of 80 starts at 370 and the next one ends at 366.
    droite -= c->Width() + 4 * CurrentPPI() / 96;
  }
  if (GB_DefinitionCumul->Visible()) {
    // The explanation as high as its text at the panel's width, then the row of the combo.
    const int largeur = std::max(1, GB_DefinitionCumul->ClientWidth() - 8);
    // The document lays the viewer's points out at the viewer's density: the font, scaled with
    // this form, is read at that density so that the explanation keeps the font's height in
    // pixels (loading the text again takes the font).
    TFont& police = HTMLViewerDefinitionCumuls->Font();
    police.SetPixelsPerInch(CurrentPPI());
    // The text is loaded again only when the font size or the density has changed, since this
    // method runs at each resize and the loading rebuilds the picture too.
    if (HTMLViewerDefinitionCumuls->Document().FDefaultFontSize != police.Size() || FPpiExplication != CurrentPPI()) {
      HTMLViewerDefinitionCumuls->SetHTML(HtmlExplicationCumulsChoix(CurrentPPI()));
      FPpiExplication = CurrentPPI();
    }
    // The width is fixed first because the text's height depends on where its lines break. That
    // height gives the rows, the rows give the panel, and the panel gives the group box, so these
    // steps cannot be swapped.
    PanelDefinitionCumuls->SetWidth(largeur);
    TRect document{};
    HTMLViewerDefinitionCumuls->CalculerTailleDocument(document, largeur);
    const int hauteurTexte = std::max(1, document.Height());
    const int hauteurCombo = std::max(CBNombresCumuls->Height(), LabelNombreCumuls->Height()) + 4;
    // The combo's column starts right after the label and its margin.
    const int colonneLibelle = LabelNombreCumuls->Width() + 2 * LabelNombreCumuls->Margins().Left();
    PanelDefinitionCumuls->ColumnCollection() = {{ssAbsolute, static_cast<double>(colonneLibelle)},
                                                 {ssPercent, 100}};
    PanelDefinitionCumuls->RowCollection() = {{ssAbsolute, static_cast<double>(hauteurTexte)},
                                              {ssAbsolute, static_cast<double>(hauteurCombo)}};
    PanelDefinitionCumuls->SetHeight(hauteurTexte + hauteurCombo);
    PanelDefinitionCumuls->UpdateGrid();
    // The viewer is laid out again after UpdateGrid, once its cell has its final size.
    HTMLViewerDefinitionCumuls->Relayout(0);
    // Below the caption band the group box's client area starts.
    GB_DefinitionCumul->SetHeight(PanelDefinitionCumuls->Top() + PanelDefinitionCumuls->Height() + 6);
  }
  if (FControleTransfert) FControleTransfert->Disposer();
}

void TFicheCPChoixColonne::DoShow() {
  TComposantAvecInterfaces::DoShow();
  // The layout is computed again at display time, after the base class has done its part, so that
  // it uses the sizes the form is shown with.
  Disposer();
}

int TFicheCPChoixColonne::ShowModal() { return TNVSkinForm::ShowModal(); }

// ---- The dynamic variant

TFicheCPChoixColonneDynamique::TFicheCPChoixColonneDynamique(
    TComponent* AOwner, std::vector<RefPtr<IUtilitaireAffichageColonneDynamique>> AUtilitaires)
    : TFicheCPChoixColonne(AOwner), FUtilitaires(std::move(AUtilitaires)) {
  // Each source is initialised before ConstruireLignesDynamiques asks for its value, label and
  // maximum. Null sources are allowed and keep their place.
  for (const auto& u : FUtilitaires)
    if (u) u->Initialiser();
  FValeursInitiales.clear();
  FPanneauDynamique = new TNVSkinPanel(this);
  FPanneauDynamique->SetParent(this);
  FPanneauDynamique->SetAlign(alTop);
  FPanneauDynamique->SetAlignWithMargins(true);
  FPanneauDynamique->Margins().SetBounds(8, 4, 8, 0);
  FPanneauDynamique->SetTop(GB_DefinitionCumul->Top() + GB_DefinitionCumul->Height());
  FPanneauDynamique->SetHeight(ConstruireLignesDynamiques());
  // Cancelling gives every source its value back; the button's modal result still closes the form.
  BtnAnnuler->OnClick = TNotifyEvent(this, &TFicheCPChoixColonneDynamique::BtnAnnulerClick);
}

TFicheCPChoixColonneDynamique::~TFicheCPChoixColonneDynamique() = default;

int TFicheCPChoixColonneDynamique::ConstruireLignesDynamiques() {
  int hauteur = 0;
  // FCombos, FValeursInitiales and FUtilitaires share the same index, so a source that gets no
  // line still has an entry in each, a null combo in this case.
  FCombos.assign(FUtilitaires.size(), nullptr);
  for (size_t i = 0; i < FUtilitaires.size(); ++i) {
    IUtilitaireAffichageColonneDynamique* u = FUtilitaires[i].get();
    FValeursInitiales.push_back(u ? u->GetValeur() : 0);
    const String libelle = u ? u->GetLibelle() : String();
    // A source without a label, or a null one, gets no line and adds no height; past this test u
    // is not null.
    if (libelle.empty()) continue;
    auto* ligne = new TNVSkinPanel(this);
    ligne->SetAlign(alTop);
    ligne->SetAlignWithMargins(true);
    ligne->Margins().SetBounds(0, 5, 0, 0);
    auto* label = new TNVLabel(this);
    label->SetParent(ligne);
    label->SetCaption(libelle);
    label->SetLayout(tlCenter);
    label->SetAlign(alLeft);
    label->SetAlignWithMargins(true);
    label->Margins().SetBounds(0, 0, 5, 0);
    auto* combo = new TNVComboBox(this);
    combo->SetParent(ligne);
    combo->SetStyle(csDropDownList);
    combo->SetAlign(alLeft);
    combo->SetLeft(label->Left() + label->Width() + 10);
    // The tag holds the source's index, which is how SurChangementDynamique finds the source from
    // the combo.
    combo->SetTag(static_cast<intptr_t>(i));
    // A negative maximum counts as 0, so the list offers at least "0". Items run from 0 without a
    // gap, which makes an item's index equal to its value.
    const int32_t maxi = std::max<int32_t>(0, u->GetValeurMax());
    for (int32_t v = 0; v <= maxi; ++v) combo->Items().Add(Format(u"%d", {v}));
    combo->SelectItemByText(Format(u"%d", {u->GetValeur()}));
    // Connected after the initial selection, so that filling the combo does not pass through the
    // handler.
    combo->OnChange = TNotifyEvent(this, &TFicheCPChoixColonneDynamique::SurChangementDynamique);
    ligne->SetHeight(combo->Height());
    // The line is placed below the preceding ones before it gets its parent, so that top alignment
    // stacks the lines in the order of the sources.
    ligne->SetTop(hauteur + 1);
    ligne->SetParent(FPanneauDynamique);
    FCombos[i] = combo;
    // The sum becomes the height of the panel: a combo of 21 with the top margin of 5 adds 26.
    hauteur += ligne->Height() + ligne->Margins().Top() + ligne->Margins().Bottom();
  }
  return hauteur;
}

void TFicheCPChoixColonneDynamique::SurChangementDynamique(TObject* ASender) {
  auto* combo = dynamic_cast<TNVComboBox*>(ASender);
  // The tag is checked against the number of sources before it serves as an index.
  if (!combo || combo->Tag() < 0 || static_cast<size_t>(combo->Tag()) >= FUtilitaires.size()) return;
  IUtilitaireAffichageColonneDynamique* source = FUtilitaires[static_cast<size_t>(combo->Tag())].get();
  if (!source) return;
  // A drop-down list: the selected item is the text's place among the items.
  const int32_t v = combo->ItemIndex();
  if (v < 0) return;
  // Read before the columns are requested, so the comparison below uses the value that preceded
  // the change.
  const int32_t ancienne = source->GetValeur();
  std::vector<String> noms;
  source->GetColonnesPourValeur(noms, v);
  if (!FTransfert) return;
  if (v > ancienne) {
    for (const String& nom : noms) {
      if (nom.empty()) continue;
      // A new name goes to the end of FNomsTries without a new sort: inserting it by label would
      // shift the numbers the transfer control already holds. It must be there before ElementDe is
      // called, which would otherwise answer 0.
      if (!FDescriptifs.contains(nom)) {
        FNomsTries.push_back(nom);
        FOrdreAffichage.push_back(nom);
      }
      const uint32_t e = ElementDe(nom);
      const bool visible = source->VisibleParDefaut(nom);
      TypeDescriptifColonne d = TypeDescriptifColonne::Create(nom, source->TitreCourt(nom), source->TitreLong(nom),
                                                              source->HintTitre(nom), visible, false, false,
                                                              static_cast<int32_t>(e), 0);
      FControleTransfert->DefinirHint(e, d.Hint.empty() ? d.LibelleLong : d.Hint);
      // A column already known is replaced by a fresh descriptor but keeps its number and its
      // place in the order.
      FDescriptifs.insert_or_assign(nom, std::move(d));
      if (visible)
        FTransfert->AjouterDestination(e);
      else
        FTransfert->AjouterOrigine(e);
    }
  } else if (v < ancienne) {
    // Only the control forgets the column. Its name, number and descriptor stay, so raising the
    // value again reuses them and the column returns to its former place in the order.
    for (const String& nom : noms)
      if (const uint32_t e = ElementDe(nom); e != 0) FTransfert->Retirer(e);
  }
  FTransfert->Actualiser();
}

void TFicheCPChoixColonneDynamique::BtnAnnulerClick(TObject*) {
  // Each source undoes its own change; the columns in this form are not restored, as the form is
  // closing.
  for (const auto& u : FUtilitaires)
    if (u) u->Annuler();
}

// ---- The factory

RefPtr<IFicheCPChoixColonne> TInstanciateurFicheCPColonne::Instancier(forms::TCustomForm* AOwner) {
  auto* fiche = new TFicheCPChoixColonne(AOwner);
  // The form also has an owner, so it may be freed from either side. The reference object follows
  // it and goes on answering, as an empty form, if the owner goes first.
  RefPtr<TReferenceFicheCPChoixColonne> reference = New<TReferenceFicheCPChoixColonne>(fiche);
  return RefPtr<IFicheCPChoixColonne>(reference.get());
}

RefPtr<IFicheCPChoixColonne> TInstanciateurFicheCPColonne::CreerDynamique(
    forms::TCustomForm* AOwner, const std::vector<RefPtr<IUtilitaireAffichageColonneDynamique>>& AUtilitaires) {
  // The sources are passed as counted references held by the form, so they live at least as long
  // as it does.
  auto* fiche = new TFicheCPChoixColonneDynamique(AOwner, AUtilitaires);
  RefPtr<TReferenceFicheCPChoixColonne> reference = New<TReferenceFicheCPChoixColonne>(fiche);
  return RefPtr<IFicheCPChoixColonne>(reference.get());
}
