/*
 * Manages one web publication service in the console: its tabs, its actions, its options and its
 * displayed state. GetEtatPublication merges what the connection and publication objects last
 * reported into one value, from which the remote state, the diode, the captions and the enabled
 * buttons are derived. Reading that value can also raise the entity's change notification.
 * ApresConstruction has to create the helper objects first, since without them the state reads as
 * not connected. Deletion is posted as a deferred task that checks the entity is still listed
 * before acting.
 */
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <algorithm>

#include "administration/entities/GestionASCacheParametresSecurite.h"
#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/entities/GestionASInfoServeur.h"
#include "administration/publication/GestionASAdministrationADistance.h"
#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/publication/ParametresServiceNTServiceWeb.h"
#include "application/settings/OptionsCommunProduits.h"
#include "application/settings/OptionsCommunProduitsFichiersInternet.h"
#include "application/settings/OptionsDebug.h"
#include "application/settings/OptionsLibrairies.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Format.h"

namespace {
// Null until a factory is registered. ApresConstruction consults it once, so an entity built
// before the registration gets no user base loader from it.
TFabriqueChargeurBaseUTIServiceWeb GFabriqueChargeurBaseUTI = nullptr;
NV_JONCTION_PROCESSUS(GFabriqueChargeurBaseUTI, GFabriqueChargeurBaseUTI);
}  // namespace

void EnregistrerFabriqueChargeurBaseUTIServiceWeb(TFabriqueChargeurBaseUTIServiceWeb AFabrique) {
  GFabriqueChargeurBaseUTI = AFabrique;
}

TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS(
    RefPtr<IInstanciateurPointDAttache> AInstanciateur, String AIdentifiant,
    RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, RefPtr<IInformationApplication> AInformationConsole,
    RefPtr<IGestionMiseAJourConsole> AGestionMiseAJour, RefPtr<IAttente> AAttente, RefPtr<IInterface> ASourceJournal)
    : TGestionServeurAdministreSignaleTS(std::move(AInstanciateur), std::move(AIdentifiant), std::move(AVerrouillage),
                                         std::move(AGestionTraitementDiffere), std::move(AInformationConsole),
                                         std::move(AGestionMiseAJour), false, u"IconeServiceWeb",
                                         u"IconeServiceWeb64", GANV_ServiceWeb, std::move(AAttente)),
      FSourceJournal(std::move(ASourceJournal)) {}

TGestionServeurAdministreServiceWebTS::~TGestionServeurAdministreServiceWebTS() {
  // Both actions hold callbacks into this object, so they are destroyed before the other members
  // and the base class.
  FActionPublication.reset();
  FActionSuppression.reset();
}

void TGestionServeurAdministreServiceWebTS::ApresConstruction() {
  TGestionServeurAdministreSignaleTS::ApresConstruction();
  // The results are dropped because the helpers are found again by type through GetObjet; the
  // publication and remote-administration ones register themselves on the entity in their
  // constructors.
  NewObject<TGestionASCacheParametresSecurite>(this, kMasqueFonctionsSecuriteServiceWeb);
  NewObject<TGestionASInformationsConnexionServeurSecondaireTS>(this);
  NewObject<TGestionASPublicationServiceWeb>(this);
  NewObject<TGestionASAdministrationADistance>(this);
  if (!EstLocal()) NewObject<TGestionASInfoServeur>(this);
  if (GFabriqueChargeurBaseUTI) GFabriqueChargeurBaseUTI(this);
  FActionPublication = std::make_unique<TAction>(nullptr);
  FActionPublication->SetCaption(LoadResString(SPublierLaBase));
  FActionPublication->OnUpdate = TNotifyEvent(this, &TGestionServeurAdministreServiceWebTS::ActualiserActionPublication);
  FActionPublication->OnExecute = TNotifyEvent(this, &TGestionServeurAdministreServiceWebTS::ExecuterActionPublication);
  // No OnUpdate is set, so the caption given here stays and the action does not follow the
  // publication state.
  FActionSuppression = std::make_unique<TAction>(nullptr);
  FActionSuppression->SetCaption(LoadResString(SSupprimerServiceWeb));
  FActionSuppression->OnExecute = TNotifyEvent(this, &TGestionServeurAdministreServiceWebTS::SupprimerServiceWeb);
}

std::unique_ptr<TCollectionAffichage> TGestionServeurAdministreServiceWebTS::ConstruireAffichages() {
  auto onglets = std::make_unique<TCollectionAffichage>();
  // Identifiers and captions cross over: the PARAMETRESPUBLICATION tab bears the connection
  // caption, and the kOngletParametresConnexion tab below bears the publication one. Code that
  // selects a tab, as Publier does, must go by the identifier.
  onglets->Ajouter(u"PARAMETRESPUBLICATION", LoadResString(SOngletParametresConnexion), u"ConsoleParametresConnexion",
                   New<TConsultationEtatPublicationClientASServiceWebTS>(this)->InterfaceDeBase());
  TOngletAS* publication = onglets->Ajouter(
      kOngletParametresConnexion, LoadResString(SOngletParametresPublication), u"ConsoleParametreConnexion", nullptr,
      [this](bool& AVisible, bool& AActif) {
        // The tab stays visible in every state and is active only when the base is ready or
        // published; otherwise the inactive reason set below explains why.
        AVisible = true;
        const uint8_t etat = GetEtatPublication();
        AActif = etat == kPublicationPrete || etat == kPublicationPubliee;
      });
  publication->SetRaisonInactif(LoadResString(SOngletParametresPublicationInactif));
  onglets->Ajouter(u"MISEAJOUR", LoadResString(SOngletMiseAJour), u"ConsoleMiseAJour");
  onglets->Ajouter(u"JOURNALADMIN", LoadResString(SOngletJournal), u"ConsoleJournal", FSourceJournal);
  if (EstLocal())
    onglets->Ajouter(u"ADMINISTRATIONDISTANCE", LoadResString(SOngletAdministrationDistance), u"ConsoleServeurDistant");
  onglets->SetCourant(publication);
  return onglets;
}

std::unique_ptr<TGestionOptionsDynamiques> TGestionServeurAdministreServiceWebTS::CreerGestionOptionsDynamiques() {
  std::vector<std::unique_ptr<TOptionsWrapper>> wrappers;
  // Added one by one because an initializer list could not give up ownership of its unique_ptr
  // elements.
  wrappers.push_back(std::make_unique<TOptionsWrapperCommunProduitsAS>());
  wrappers.push_back(std::make_unique<TOptionsWrapperCommunProduitsFichiersInternetAS>());
  wrappers.push_back(std::make_unique<TOptionsWrapperLibrairiesAS>());
  wrappers.push_back(std::make_unique<TOptionsWrapperDebugAS>());
  return std::make_unique<TGestionOptionsDynamiques>(this, std::move(wrappers));
}

// The order of the tests sets the priority. Publie comes before the connection tests, so a service
// that publishes without being connected still reads as published. Connected with a loaded base
// gives ready, and connected without one gives kPublicationSansBase. The search and invalid GUID
// cases are reached only when not connected.
uint8_t TGestionServeurAdministreServiceWebTS::GetEtatPublication() {
  auto* connexion = GetObjet<TGestionASInformationsConnexionServeurSecondaireTS>();
  auto* publication = GetObjet<TGestionASPublicationServiceWeb>();
  uint8_t etat;
  if (!InterlocuteurServeur() || !connexion || !publication)
    etat = kPublicationNonConnecte;
  else if (publication->InfosEtat().Publie)
    etat = kPublicationPubliee;
  else if (connexion->InfosEtat().Connecte && publication->InfosEtat().BaseChargee)
    etat = kPublicationPrete;
  else if (connexion->InfosEtat().Connecte)
    etat = kPublicationSansBase;
  else if (connexion->InfosEtat().EnRecherche)
    etat = kPublicationEnRecherche;
  else if (connexion->InfosEtat().GUIDNonValide)
    etat = kPublicationDisparue;
  else
    etat = kPublicationSansControleur;
  if (etat != FEtatPublication) {
    // Stored before the notification, so that a listener asking for the state again finds it
    // unchanged and does not set off a second notification.
    FEtatPublication = etat;
    NotifierChangementEtat();
  }
  return etat;
}

// Reduces seven publication states to four. Without a peer, the answer depends on whether the
// Windows service is installed; published means in service; the five remaining states, ready
// included, all read as stopped.
uint8_t TGestionServeurAdministreServiceWebTS::GetEtatDistant() {
  const uint8_t etat = GetEtatPublication();
  if (etat == kPublicationNonConnecte) return EstServiceWindowsInstalle() ? kEtatInaccessible : kEtatEteint;
  return etat == kPublicationPubliee ? kEtatEnService : kEtatArrete;
}

void TGestionServeurAdministreServiceWebTS::GetDiodeEtLibelleEtat(String& ADiode, String& ALibelle) {
  const uint8_t etat = GetEtatDistant();
  ALibelle = LoadResString(etat == kEtatEnService ? SEtatPublie : SEtatIndisponible);
  switch (etat) {
    case kEtatInaccessible:
      // The server cannot be reached in either case: red when its Windows service is started, grey
      // when it is merely installed.
      ADiode = EstServiceWindowsDemarre() ? kDiodeRouge : kDiodeGris;
      break;
    case kEtatArrete:
      ADiode = kDiodeRouge;
      break;
    case kEtatEnService:
      ADiode = kDiodeVerte;
      break;
    default:
      // An uninstalled service (kEtatEteint) shows no diode, and the caller's string is cleared so
      // that no earlier value remains.
      ADiode.clear();
  }
}

// Both flags are ignored. The caller has to accept a null result.
RefPtr<IParametresServicesNT> TGestionServeurAdministreServiceWebTS::GetParametresServiceNT(bool, bool) {
  // No user base here: the instance name is the server's own name. Without
  // the application's identity there is no version to name the service.
  if (!InformationApplication()) return nullptr;
  return ParametresServiceNTServiceWeb(InformationApplication().get(), nullptr, nullptr, IdentifiantServeur(),
                                       CheminExecutable(), TypeLoginChiffre(), TypeMotDePasseChiffre(), Nom());
}

String TGestionServeurAdministreServiceWebTS::GetLibelleActionServiceWindows(uint8_t AGenre) {
  // 0 is install, 1 is start, and any other value gives the stop caption.
  switch (AGenre) {
    case 0:
      return LoadResString(SInstallerServiceWindowsServiceWeb);
    case 1:
      return LoadResString(SDemarrerServiceWindowsServiceWeb);
    default:
      return LoadResString(SArreterServiceWindowsServiceWeb);
  }
}

String TGestionServeurAdministreServiceWebTS::GetMessageInaccessibilite() {
  // A remote server gets its own message before any state is read. For a local one, a vanished
  // publication is reported ahead of the general case of a stopped Windows service.
  if (!EstLocal()) return MessageInaccessibiliteDistant(FIdentifiantUnique);
  if (GetEtatPublication() == kPublicationDisparue) return Format(SPublicationNExistePlus, FNom);
  return LoadResString(SServiceWindowsPublicationArrete);
}

void TGestionServeurAdministreServiceWebTS::ActualiserActionConnexion(TObject*) {
  const uint8_t etat = GetEtatPublication();
  // Relies on the numeric order of the state constants: those up to kPublicationSansControleur
  // offer to connect. Renumbering them would change the caption.
  if (etat <= kPublicationSansControleur)
    ActionConnexion()->SetCaption(LoadResString(SSeConnecter));
  else if (etat == kPublicationEnRecherche)
    ActionConnexion()->SetCaption(LoadResString(SInterrompre));
  else
    ActionConnexion()->SetCaption(LoadResString(SSeDeconnecter));
  // Disabled while the service is published, so publication has to be stopped before this button
  // can disconnect it.
  ActionConnexion()->SetEnabled(GetEtatDistant() != kEtatEnService);
}

void TGestionServeurAdministreServiceWebTS::ExecuterActionConnexion(TObject*) {
  auto* connexion = GetObjet<TGestionASInformationsConnexionServeurSecondaireTS>();
  if (!connexion) return;
  // The direction comes from the connection object itself, not from the publication state that
  // chose the caption.
  if (connexion->EstActif())
    connexion->SeDeconnecter();
  else
    connexion->SeConnecter(TypeConfirmationSurConnexion{});
}

void TGestionServeurAdministreServiceWebTS::ActualiserActionPublication(TObject*) {
  const uint8_t etat = GetEtatPublication();
  FActionPublication->SetCaption(LoadResString(etat == kPublicationPubliee ? SArreterLaPublication : SPublierLaBase));
  // The same two states are the ones ExecuterActionPublication acts on, so the two methods must
  // change together.
  FActionPublication->SetEnabled(etat == kPublicationPrete || etat == kPublicationPubliee);
}

void TGestionServeurAdministreServiceWebTS::ExecuterActionPublication(TObject*) {
  // Unlocking comes first, and a refusal ends the action before anything is sent to the server.
  if (!Deverrouiller()) return;
  auto* publication = GetObjet<TGestionASPublicationServiceWeb>();
  if (!publication) return;
  // Read after the unlock, so the choice rests on the state at that moment and not on the caption
  // the user clicked. In states other than ready and published nothing happens.
  const uint8_t etat = GetEtatPublication();
  if (etat == kPublicationPrete)
    publication->Publier();
  else if (etat == kPublicationPubliee)
    publication->ArreterPublication();
}

void TGestionServeurAdministreServiceWebTS::SupprimerServiceWeb(TObject* ASender) {
  // The service action is run only while the service is started, since the aim is to stop it
  // before the removal.
  if (EstServiceWindowsDemarre()) ExecuterActionServiceWindows(ASender);
  // Still running: the user could not stop it (no unlock, no right).
  if (EstServiceWindowsDemarre()) return;
  RefPtr<ISuppressionServeursAdministres> serveurs = TSingletonDictionnaireExtensions::Get<ISuppressionServeursAdministres>();
  // Posted instead of done at once: removing the server can free this entity, and with it the
  // action whose handler is still running.
  GestionTraitementDiffere()->Ajouter(
      RefPtr<ITraitementDiffere>(New<TTraitementDiffereSupprimerServeur>(std::move(serveurs), this, true)), false);
}

void TTraitementDiffereSupprimerServeur::Executer() {
  // The set may have let the entity go since the posting (a removal from
  // the list of remote servers, a reload): it is then not touched.
  const std::vector<TGestionServeurAdministreSignale*> serveurs = FServeurs->GetServeurs();
  // Only the pointer's value is compared with the current list; the entity is not dereferenced, as
  // it may already have been freed.
  if (std::find(serveurs.begin(), serveurs.end(), FEntite) == serveurs.end()) return;
  FServeurs->SupprimerServeur(FEntite, FConfirmer);
}

bool TConsultationEtatPublicationClientASServiceWebTS::EstPublie() {
  auto* publication = FEntite->GetObjet<TGestionASPublicationServiceWeb>();
  // False without a publication object, and also before the first successful read, since the
  // information starts zeroed.
  return publication && publication->InfosEtat().Publie;
}

TInstanciateurGestionServeurAdministreServiceWebTS::TInstanciateurGestionServeurAdministreServiceWebTS(
    RefPtr<IInterface> ASourceJournal, RefPtr<IAttente> AAttente,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, RefPtr<IInformationApplication> AInformationConsole,
    RefPtr<IGestionMiseAJourConsole> AGestionMiseAJour)
    : TAvecInterfaces(true),
      FSourceJournal(std::move(ASourceJournal)),
      FAttente(std::move(AAttente)),
      FGestionTraitementDiffere(std::move(AGestionTraitementDiffere)),
      FInformationConsole(std::move(AInformationConsole)),
      FGestionMiseAJour(std::move(AGestionMiseAJour)) {}

// The lock is looked up in the extension dictionary at each creation. The other collaborators are
// copied from the factory's members and not moved, because the same factory may create several
// entities that share them.
TGestionServeurAdministreSignale* TInstanciateurGestionServeurAdministreServiceWebTS::Creer(
    const RefPtr<IInstanciateurPointDAttache>& AInstanciateur, const String& AIdentifiant) {
  return NewObject<TGestionServeurAdministreServiceWebTS>(
      AInstanciateur, AIdentifiant, TSingletonDictionnaireExtensions::Get<IVerrouillageAdministrationAuthentification>(),
      FGestionTraitementDiffere, FInformationConsole, FGestionMiseAJour, FAttente, FSourceJournal);
}
