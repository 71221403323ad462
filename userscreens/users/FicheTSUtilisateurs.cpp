/*
 * Builds a page control whose pages come from makers registered under a page bit, and keeps the
 * active page refreshed. Construction creates four hidden sheets, fills and shows those whose bit
 * is set, then either puts a message in place of the pages or selects the first shown sheet and
 * refreshes it. Later refreshes go through Actualiser to the active page's IActualisable. The
 * derived frame reads the display settings before the base constructor runs, since the pages take
 * their columns from them. Makers have to be registered before a frame is built, as they are
 * looked up only during its construction.
 */
#include "userscreens/users/FicheTSUtilisateurs.h"

#include <map>

#include "administration/entities/EntiteAdministrable.h"
#include "administration/entities/GestionASMessages.h"
#include "application/information/I_InformationApplication.h"
#include "application/information/ImplInformationApplication.h"
#include "controls/edits/I_Saisies.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "grid/columns/PersistanceColonnes.h"
#include "platform/core/Format.h"
#include "platform/forms/ComCtrls.h"
#include "selection/list/ListeSelec.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userscreens/users/GestionASParametresAffichage.h"
#include "userscreens/users/I_GestionParamsAffListeUtilisateurs.h"

using namespace forms;

namespace {

// The map is local to the function so that it exists at the first call, even when a registration
// runs during another unit's static initialisation.
std::map<uint8_t, TFabriquePageUtilisateurs>& FabriquesPages() {
  static std::map<uint8_t, TFabriquePageUtilisateurs> fabriques;
  return fabriques;
}

// APage is matched as an exact key, not as a mask: 3 would not find the makers registered under 1
// and 2. An empty std::function counts as no maker, because calling it would throw.
TControl* CreerPage(uint8_t APage, TComponent* AOwner, const TypeContextePageUtilisateurs& AContexte) {
  auto it = FabriquesPages().find(APage);
  if (it == FabriquesPages().end() || !it->second) return nullptr;
  return it->second(AOwner, AContexte);
}

// The entity's display settings, read once per run, and their column store of the users list. A
// settings file that cannot be read is said among the entity's messages; the list then shows with
// what was read, and the file is left as it is (the settings, not read, are not saved).
IPersistanceColonnes* ColonnesDe(TEntiteAdministrable* AEntite, TGestionASParametresAffichage* AParametres) {
  if (!AParametres) return nullptr;
  // Taken before the read, so that a failed Charger still leaves a store to return.
  IPersistanceColonnes* colonnes = AParametres->ColonnesUtilisateurs();
  try {
    AParametres->Charger();
  } catch (const Exception& e) {
    if (TGestionASMessages* messages = AEntite ? AEntite->GetObjet<TGestionASMessages>() : nullptr)
      messages->SurAjoutMessage(Format(LoadResString(SParametresAffichageIllisibles), {e.Message()}), String(),
                                false);
  }
  return colonnes;
}

// The call to the base constructor evaluates this and ColonnesDe in no fixed order, so nothing
// here may depend on Charger having run.
RefPtr<IGestionParamsAffListeUtilisateurs> ParametresListeDe(TGestionASParametresAffichage* AParametres) {
  if (!AParametres || !AParametres->ParametresListe()) return {};
  return RefPtr<IGestionParamsAffListeUtilisateurs>(AParametres->ParametresListe());
}

}  // namespace

// A second registration under the same bit replaces the first. Frames already built keep the pages
// they have.
void EnregistrerFabriquePageUtilisateurs(uint8_t APage, TFabriquePageUtilisateurs AFabrique) {
  FabriquesPages()[APage] = std::move(AFabrique);
}

void RetirerFabriquePageUtilisateurs(uint8_t APage) { FabriquesPages().erase(APage); }

// ---- TFicheTSUtilisateurs

TFicheTSUtilisateurs::TFicheTSUtilisateurs(TComponent* AOwner, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                           RefPtr<IGestionDroitsFonctionnelsAdmin> ADroitsFonctionnels,
                                           RefPtr<IGestionParamsAffListeUtilisateurs> AParametresAffichage,
                                           uint8_t APages, uint32_t ANumeroServeurDonnees,
                                           IGestionImportUtilisateurs* AImport, IPersistanceColonnes* AColonnes,
                                           void* AValeur)
    : TComposantAvecInterfaces(AOwner),
      FGestionBase(std::move(AGestionBase)),
      FDroitsFonctionnels(std::move(ADroitsFonctionnels)),
      FParametresAffichage(std::move(AParametresAffichage)),
      FValeur(AValeur),
      FColonnes(AColonnes),
      FNumeroServeurDonnees(ANumeroServeurDonnees),
      FPages(APages) {
  // Has to come before Construire, which copies this pointer into each page's context. It may stay
  // empty, and the makers then receive null.
  TryGetInformationApplication(FInformationApplication);
  Construire(AImport);
}

TFicheTSUtilisateurs::~TFicheTSUtilisateurs() = default;

// The sheet starts hidden and only Placer shows it, so a page whose bit is not set never gets a
// tab.
TTabSheet* TFicheTSUtilisateurs::CreerFeuille() {
  auto* feuille = new TTabSheet(this);
  feuille->SetPageControl(PageControlUtilisateurs);
  feuille->SetTabVisible(false);
  return feuille;
}

void TFicheTSUtilisateurs::Placer(TControl* AFiche, TTabSheet* AFeuille) {
  if (AFiche) {
    AFiche->SetParent(AFeuille);
    AFiche->SetAlign(alClient);
  }
  AFeuille->SetTabVisible(true);
}

// The context lends raw pointers while the frame holds the references. AImport is not kept in any
// member: a page that needs it has to take it when it is made.
TypeContextePageUtilisateurs TFicheTSUtilisateurs::Contexte(IGestionImportUtilisateurs* AImport) const {
  TypeContextePageUtilisateurs c;
  c.GestionBase = FGestionBase.get();
  c.DroitsFonctionnels = FDroitsFonctionnels.get();
  c.InformationApplication = FInformationApplication.get();
  c.ParametresAffichage = FParametresAffichage.get();
  c.Colonnes = FColonnes;
  c.Import = AImport;
  c.NumeroServeurDonnees = FNumeroServeurDonnees;
  return c;
}

TControl* TFicheTSUtilisateurs::CreerFicheListe(IGestionImportUtilisateurs* AImport) {
  return CreerPage(kPageListeUtilisateurs, this, Contexte(AImport));
}

void TFicheTSUtilisateurs::Construire(IGestionImportUtilisateurs* AImport) {
  SetAlign(alClient);
  LblMessage = new TNVLabel(this);
  LblMessage->SetParent(this);
  LblMessage->SetAlign(alTop);
  LblMessage->SetWordWrap(true);
  PageControlUtilisateurs = new TNVPageControl(this);
  PageControlUtilisateurs->SetParent(this);
  PageControlUtilisateurs->SetAlign(alClient);
  // All four sheets are made whatever FPages holds, so the captions and loops below need no null
  // test.
  TabSheetListe = CreerFeuille();
  TabSheetProfils = CreerFeuille();
  TabSheetAffectations = CreerFeuille();
  TabSheetUtilisateursBase = CreerFeuille();

  // With kPagesOngletUtilisateurs, 1 + 2 + 4 = 7, the first three tests pass and 7 & 8 gives 0,
  // which leaves the last sheet hidden.
  if (FPages & kPageListeUtilisateurs) {
    FFicheListe = CreerFicheListe(AImport);
    Placer(FFicheListe, TabSheetListe);
  }
  if (FPages & kPageProfils) {
    FFicheProfils = CreerPage(kPageProfils, this, Contexte(AImport));
    Placer(FFicheProfils, TabSheetProfils);
  }
  if (FPages & kPageAffectations) {
    FFicheAffectations = CreerPage(kPageAffectations, this, Contexte(AImport));
    Placer(FFicheAffectations, TabSheetAffectations);
  }
  if (FPages & kPageUtilisateursBase) {
    FFicheUtilisateursBase = CreerFicheUtilisateursBase();
    Placer(FFicheUtilisateursBase, TabSheetUtilisateursBase);
  }

  // The makers have already run at this point, so they must accept a context without a loaded
  // base. Returning here leaves OnChange unset and the page control hidden, which also makes
  // Actualiser do nothing.
  if (!FGestionBase || !FGestionBase->GetBase()) {
    PageControlUtilisateurs->SetVisible(false);
    LblMessage->SetVisible(true);
    LblMessage->SetCaption(LoadResString(Chaines_TS_RS_VousDevezEtreConnecteAuControleur));
    return;
  }
  PageControlUtilisateurs->SetVisible(true);
  LblMessage->SetCaption(String());
  LblMessage->SetVisible(false);
  TabSheetListe->SetCaption(LoadResString(SPageListeDesUtilisateurs));
  TabSheetProfils->SetCaption(LoadResString(SPageProfilsDUtilisation));
  TabSheetAffectations->SetCaption(LoadResString(SPageAffectationDansLesProfils));
  TabSheetUtilisateursBase->SetCaption(LoadResString(SPageUtilisateursUtilisesDansLaBase));
  // The first shown sheet becomes active: with FPages = 6 that is the profiles sheet.
  for (TTabSheet* feuille : {TabSheetListe, TabSheetProfils, TabSheetAffectations, TabSheetUtilisateursBase})
    if (feuille->TabVisible()) {
      PageControlUtilisateurs->SetActivePage(feuille);
      break;
    }
  // Attached after the active page is chosen, so that this choice cannot reach the handler.
  PageControlUtilisateurs->OnChange = TNotifyEvent(this, &TFicheTSUtilisateurs::PageControlUtilisateursChange);
  // This direct call does not go through the input test of Actualiser, so the list gets its first
  // refresh even while an input is under way.
  if (PageControlUtilisateurs->ActivePage() == TabSheetListe) ActualiserPage(FFicheListe);
  Actualiser();
}

// Sheets keep their own visible flag when the page control is hidden, hence the separate test that
// gives 0 in the message state.
int TFicheTSUtilisateurs::NombreFeuillesVisibles() const {
  if (!PageControlUtilisateurs->Visible()) return 0;
  int n = 0;
  for (TTabSheet* feuille : {TabSheetListe, TabSheetProfils, TabSheetAffectations, TabSheetUtilisateursBase})
    if (feuille->TabVisible()) ++n;
  return n;
}

// A page does not have to implement IActualisable; one that does not is simply left as it is.
void TFicheTSUtilisateurs::ActualiserPage(TControl* AFiche) {
  if (!AFiche) return;
  if (RefPtr<IActualisable> actualisable = QueryRef<IActualisable>(AFiche)) actualisable->Actualiser();
}

void TFicheTSUtilisateurs::Actualiser() {
  // A refresh skipped here is not queued: the page waits for the next call.
  if (TSingletonGestionSaisies::EstEnSaisie()) return;
  if (!PageControlUtilisateurs->Visible()) return;
  TTabSheet* active = PageControlUtilisateurs->ActivePage();
  if (active == TabSheetListe)
    ActualiserPage(FFicheListe);
  else if (active == TabSheetProfils)
    ActualiserPage(FFicheProfils);
  else if (active == TabSheetAffectations)
    ActualiserPage(FFicheAffectations);
  else if (active == TabSheetUtilisateursBase)
    ActualiserUtilisateursBase();
}

// Inactive pages are not refreshed, so a page catches up here when it is brought to the front.
void TFicheTSUtilisateurs::PageControlUtilisateursChange(TObject*) { Actualiser(); }

// ---- TFrameASUtilisateursPlanning

TFrameASUtilisateursPlanning::TFrameASUtilisateursPlanning(TComponent* AOwner, TEntiteAdministrable* AEntite,
                                                           RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                           RefPtr<IGestionDroitsFonctionnelsAdmin> ADroitsFonctionnels,
                                                           TGestionASParametresAffichage* AParametres, uint8_t APages,
                                                           void* AValeur)
    : TFicheTSUtilisateurs(AOwner, std::move(AGestionBase), std::move(ADroitsFonctionnels),
                           ParametresListeDe(AParametres), APages, 0, nullptr, ColonnesDe(AEntite, AParametres), AValeur),
      FEntite(AEntite),
      FParametres(AParametres) {
  // Without an entity there is no departure notice: AParametres must then outlive the frame, whose
  // destructor still saves through it.
  if (!FEntite) return;
  // The settings are the entity's: saved at its notice, while they still
  // exist, and never reached after it (the tab may outlive the entity).
  FEntite.SetSurDepart([this] {
    // Saving comes before the pointer is cleared, since Sauver returns at once on null. The
    // cleared pointer then keeps the destructor from saving again.
    Sauver();
    FParametres = nullptr;
  });
  // Subscribed once the base has built the pages, so a notice finds a complete frame. The
  // destructor unsubscribes with the same interface pointer.
  FEntite->AbonnerActualisable(RefPtr<IActualisable>(static_cast<IActualisable*>(this)), false);
}

TFrameASUtilisateursPlanning::~TFrameASUtilisateursPlanning() {
  if (FEntite) FEntite->DesabonnerActualisable(static_cast<IActualisable*>(this), false);
  // Done in this body because the child controls still exist; the base destructors that follow
  // take them down.
  Sauver();
}

void TFrameASUtilisateursPlanning::Sauver() {
  // Settings that could not be read would overwrite what the file holds.
  if (!FParametres || !FParametres->Charge()) return;
  // The lists put their layout in their column store only when the person
  // changes it: a run that only looked wrote columns without place,
  // visibility or width, which the next run read as all shown. Each list
  // gives its layout as it is now, then the file is written.
  SauverColonnesDesListes(this);
  FParametres->Sauver();
}

// Walks down the parent links, so lists on inactive sheets are reached too. The descent stops at a
// TListeSelec, whose own children are not searched.
void TFrameASUtilisateursPlanning::SauverColonnesDesListes(TWinControl* AControle) {
  for (int i = 0; i < AControle->ControlCount(); ++i) {
    auto* enfant = dynamic_cast<TWinControl*>(AControle->Controls(i));
    if (!enfant) continue;
    if (auto* liste = dynamic_cast<TListeSelec*>(enfant))
      liste->SauverColonnes();
    else
      SauverColonnesDesListes(enfant);
  }
}
