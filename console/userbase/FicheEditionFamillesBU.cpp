/*
 * Shows a modal window with families in one list and, in a second list, the rubriques of the
 * single family selected. AfficherEditionFamilles creates the form, hands it the access, then
 * shows it; the first showing builds both lists over their contents. A selection change in the
 * families list retargets the rubriques content and refreshes its list, or hides that list. A
 * created family queues a deferred treatment that opens the creation cell of the rubriques list,
 * and that treatment watches the list so as not to outlive it blindly.
 */
#include "console/userbase/FicheEditionFamillesBU.h"

#include "console/userbase/ContenusFamillesBU.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/panels/NVSplitter.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"

using namespace forms;

namespace {

const TypeOptionsListeSelec kOptionsListeFamilles{cSelecAvecMultiSelection, cSelecAvecLigneNouveau,
                                                  cSelecEditableDoubleClic, cSelecSupprAvecInfoFantome};

// Works on a copy of the families' options, so the added option applies to the rubriques list
// alone.
TypeOptionsListeSelec OptionsListeSousFamilles() {
  TypeOptionsListeSelec options = kOptionsListeFamilles;
  options.Include(cSelecItererCreation);
  return options;
}

}  // namespace

// Builds the frame only: the lists need the access, which SetAcces supplies after construction, so
// they wait for DoShow.
TFicheEditionFamillesBU::TFicheEditionFamillesBU(TComponent* AOwner) : TComposantAvecInterfaces(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsSizeable);
  SetPosition(poMainFormCenter);
  SetClientWidth(640);
  SetClientHeight(380);
  Constraints().SetMinWidth(100);
  Constraints().SetMinHeight(100);

  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetAlign(alBottom);
  PanelBoutons->SetHeight(40);
  BtnFermer = new TNVButton(this);
  BtnFermer->SetParent(PanelBoutons);
  // The button is 80 wide and starts 92 before the right edge, which leaves a margin of 12: on a
  // panel 640 wide it spans 548 to 628. The anchors below keep that margin when the form is
  // resized.
  BtnFermer->SetBounds(PanelBoutons->ClientWidth() - 92, 8, 80, 24);
  BtnFermer->SetAnchors({akTop, akRight});
  BtnFermer->SetCancel(true);
  BtnFermer->OnClick = TNotifyEvent(this, &TFicheEditionFamillesBU::BtnFermerClick);

  PanelListeSousFamilles = new TNVSkinPanel(this);
  PanelListeSousFamilles->SetParent(this);
  PanelListeSousFamilles->SetAlign(alRight);
  PanelListeSousFamilles->SetWidth(220);
  Splitter1 = new TNVSplitter(this);
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alRight);
  PanelListeFamilles = new TNVSkinPanel(this);
  PanelListeFamilles->SetParent(this);
  PanelListeFamilles->SetAlign(alClient);

  SetCaption(LoadResString(SFamillesTitre));
  BtnFermer->SetCaption(LoadResString(SFamillesFermer));
}

TFicheEditionFamillesBU::~TFicheEditionFamillesBU() {
  // The lists go with the form's components; their contents after them.
  delete FListeFamilles;
  delete FListeSousFamilles;
  FListeFamilles = nullptr;
  FListeSousFamilles = nullptr;
  // Both lists were given these contents as raw pointers, so the contents may only go once the
  // lists are deleted.
  FContenuFamilles.reset();
  FContenuSousFamilles.reset();
}

// Builds the lists at the first showing; later showings find FListeFamilles set and keep them.
// Without an access the form still opens, but with no lists.
void TFicheEditionFamillesBU::DoShow() {
  if (!FListeFamilles && FAcces) ConstruireListes();
  TComposantAvecInterfaces::DoShow();
}

// Expects FAcces to be set and must run once per form: a second run would replace the contents
// while the existing lists still point to them.
void TFicheEditionFamillesBU::ConstruireListes() {
  FContenuFamilles = std::make_unique<TContenuEditionFamillesBU>(FAcces);
  FContenuSousFamilles = std::make_unique<TContenuEditionSousFamillesBU>(FAcces);

  // The form is passed as this list's container, so its selection changes and modifications reach
  // SurChangementSelection and SurModificationListe. The rubriques list gets a null container, so
  // its own changes never come back through those two methods.
  FListeFamilles = new TListeSelec(this, this);
  FListeFamilles->SetParent(PanelListeFamilles);
  FListeFamilles->SetAlign(alClient);
  FListeFamilles->DefinirLignesTitre({0});
  FListeFamilles->DefinirColonnes({cColonneFamilleNom, cColonneFamilleGenres}, {-150, -200});
  FListeFamilles->Initialiser(FContenuFamilles.get(), kOptionsListeFamilles);
  FListeFamilles->DefinirColonnesEditables({cColonneFamilleNom}, {cColonneFamilleNom});
  FListeFamilles->SetProcMenuContextuel(
      [this](TPopupMenu* AMenu, TListeSelec* AListe, const std::vector<int32_t>&) { MenuContextuel(AMenu, AListe); });

  FListeSousFamilles = new TListeSelec(this, nullptr);
  FListeSousFamilles->SetParent(PanelListeSousFamilles);
  FListeSousFamilles->SetAlign(alClient);
  FListeSousFamilles->DefinirLignesTitre({0});
  FListeSousFamilles->DefinirColonnes({cColonneFamilleNom}, {-180});
  FListeSousFamilles->Initialiser(FContenuSousFamilles.get(), OptionsListeSousFamilles());
  FListeSousFamilles->DefinirColonnesEditables({cColonneFamilleNom}, {cColonneFamilleNom});
  FListeSousFamilles->SetProcMenuContextuel(
      [this](TPopupMenu* AMenu, TListeSelec* AListe, const std::vector<int32_t>&) { MenuContextuel(AMenu, AListe); });
  // Stays hidden until exactly one family is selected; meanwhile the panel's caption tells the
  // user what to do.
  FListeSousFamilles->SetVisible(false);
  PanelListeSousFamilles->SetCaption(LoadResString(SFamillesUneSeule));
}

void TFicheEditionFamillesBU::MenuContextuel(TPopupMenu* AMenu, TListeSelec* AListe) {
  TMenuItem* racine = AMenu->Items();
  // The menu is refilled at each call, so earlier entries must go first or they would pile up.
  racine->Clear();
  // The tag tells which list the entry acts on.
  const int32_t tag = AListe == FListeSousFamilles ? 1 : 0;
  auto* tout = new TMenuItem(AMenu);
  tout->SetCaption(LoadResString(SFamillesToutSelectionner));
  tout->SetTag(tag);
  tout->OnClick = TNotifyEvent(this, &TFicheEditionFamillesBU::ToutSelectionnerClick);
  racine->Add(tout);
  auto* supprimer = new TMenuItem(AMenu);
  supprimer->SetCaption(LoadResString(SFamillesSupprimerSelection));
  supprimer->SetTag(tag);
  supprimer->OnClick = TNotifyEvent(this, &TFicheEditionFamillesBU::SupprimerSelectionClick);
  racine->Add(supprimer);
}

// Reads back the tag set by MenuContextuel: 1 gives the rubriques list, any other value the
// families list. A sender that is not a menu item gives null, which both callers check.
TListeSelec* TFicheEditionFamillesBU::ListeDuMenu(TObject* ASender) const {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  if (!item) return nullptr;
  return item->Tag() == 1 ? FListeSousFamilles : FListeFamilles;
}

void TFicheEditionFamillesBU::ToutSelectionnerClick(TObject* ASender) {
  TListeSelec* liste = ListeDuMenu(ASender);
  if (!liste) return;
  std::vector<int32_t> lignes;
  // Row indexes run from 0 to NbLignes() - 1: three rows give 0, 1, 2, and an empty list passes an
  // empty vector.
  for (int32_t i = 0; i < liste->NbLignes(); ++i) lignes.push_back(i);
  liste->SelectionnerPlage(lignes);
}

void TFicheEditionFamillesBU::SupprimerSelectionClick(TObject* ASender) {
  if (TListeSelec* liste = ListeDuMenu(ASender)) liste->SupprimerSelection();
}

// Ignored until both lists exist, since the first one is created and set up before the second. The
// selected rows are turned into family numbers, and only a result of exactly one shows the
// rubriques; none or several hide them.
void TFicheEditionFamillesBU::SurChangementSelection(IListeSelec*) {
  if (!FListeFamilles || !FListeSousFamilles) return;
  const std::vector<uint32_t> familles = FContenuFamilles->FamillesDeLignes(FListeFamilles->GetLignesSelectionnees());
  if (familles.size() == 1) {
    // The content and its table must both be on the new family before Actualiser, or the refresh
    // would run against the previous one.
    FContenuSousFamilles->SetFamille(familles.front());
    FContenuSousFamilles->Table()->Configurer(familles.front());
    PanelListeSousFamilles->SetCaption(String());
    FListeSousFamilles->SetVisible(true);
    FListeSousFamilles->Actualiser(true);
  } else {
    FListeSousFamilles->SetVisible(false);
    PanelListeSousFamilles->SetCaption(LoadResString(SFamillesUneSeule));
  }
}

// Reacts to kind 0 only, the creation of a family. The edit is handed to the deferred-treatment
// service; if that service is not registered, the family is still created but no edit opens.
void TFicheEditionFamillesBU::SurModificationListe(IListeSelec*, int32_t AGenre, int32_t) {
  if (AGenre != 0 || !FListeSousFamilles) return;
  RefPtr<IGestionTraitementDiffere> gestion;
  if (!TSingletonDictionnaireExtensions::TryGet(gestion)) return;
  gestion->Ajouter(New<TTraitementDiffereEntrerEnEditionSousFamilles>(FListeSousFamilles), true);
}

void TFicheEditionFamillesBU::BtnFermerClick(TObject*) { Close(); }

// ---------------------------------------------------------------------------

// Forgets the list once it is destroyed: the treatment is then obsolete.
class TTraitementDiffereEntrerEnEditionSousFamilles::TVeille : public TComponent {
 public:
  explicit TVeille(TTraitementDiffereEntrerEnEditionSousFamilles& ATraitement)
      : TComponent(nullptr), FTraitement(ATraitement) {}

 protected:
  // Clearing FListe here makes Etat answer obsolete and keeps Executer and the destructor away
  // from a deleted list.
  void Notification(TComponent* AComposant, TOperation AOperation) override {
    if (AOperation == TOperation::opRemove && AComposant == FTraitement.FListe) FTraitement.FListe = nullptr;
  }

 private:
  TTraitementDiffereEntrerEnEditionSousFamilles& FTraitement;
};

TTraitementDiffereEntrerEnEditionSousFamilles::TTraitementDiffereEntrerEnEditionSousFamilles(TListeSelec* AListe)
    : FListe(AListe), FVeille(std::make_unique<TVeille>(*this)) {
  FIdentifiant = u"EntrerEnEditionSousFamilles";
  if (FListe) FVeille->FreeNotification(FListe);
}

TTraitementDiffereEntrerEnEditionSousFamilles::~TTraitementDiffereEntrerEnEditionSousFamilles() {
  // FListe is null if the list went first, so there is nothing left to unsubscribe from. FVeille
  // is still alive here, as members are destroyed after this body.
  if (FListe) FVeille->RemoveFreeNotification(FListe);
}

// The treatment is never in a waiting state: it is ready as long as its list exists and no stop is
// requested.
TypeEtatTraitementDiffere TTraitementDiffereEntrerEnEditionSousFamilles::Etat(bool AArret) {
  return AArret || !FListe ? etdObsolete : etdPret;
}

void TTraitementDiffereEntrerEnEditionSousFamilles::Executer() {
  // The selection may have changed since the treatment was queued, hiding the list; the edit is
  // then dropped.
  if (FListe && FListe->Visible()) FListe->EditerCelluleCreation(cColonneFamilleNom);
}

// The form has no owner: the unique_ptr destroys it once ShowModal returns. The access must be set
// before ShowModal, because DoShow builds the lists from it.
void AfficherEditionFamilles(RefPtr<IAccesBaseUtilisateurs> AAcces) {
  std::unique_ptr<TFicheEditionFamillesBU> fiche = std::make_unique<TFicheEditionFamillesBU>(nullptr);
  fiche->SetAcces(std::move(AAcces));
  fiche->ShowModal();
}
