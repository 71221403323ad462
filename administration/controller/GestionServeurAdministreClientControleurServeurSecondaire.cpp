/*
 * Lets the console choose between one data server reached directly and the controller, and drives
 * the connection accordingly. The entity creates a parameter store, then a connection manager that
 * reads it through a raw pointer, so the store must outlive the manager. Each parameter setter
 * writes to the store and then calls Appliquer, which copies the chosen address, port and kind of
 * peer to the client and its module. The connect/disconnect action goes from the entity to the
 * manager, which moves the state machine. Tab rules and the status text are computed from the
 * connection state when asked.
 */
#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"

#include "administration/entities/I_EcransAdministration.h"
#include "application/information/ImplInformationApplication.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/sessions/I_SessionUtilisateur.h"

// ---------------------------------------------------------------------------
// TGestionConnexionControleurOuServeurServeurSecondaire

TGestionConnexionControleurOuServeurServeurSecondaire::TGestionConnexionControleurOuServeurServeurSecondaire(
    TStockageParametresConnexionControleurOuServeur* AStockage, RefPtr<IGestionClientLicences> AModule,
    RefPtr<IMachineAEtatsClientControleurTS> AMachine, RefPtr<IInformationsMachineAEtats> AInformationsMachine,
    std::function<int64_t()> AHorloge)
    : TAvecInterfaces(true),
      FStockage(AStockage),
      FModule(std::move(AModule)),
      FMachine(std::move(AMachine)),
      FInformationsMachine(std::move(AInformationsMachine)),
      FHorloge(std::move(AHorloge)) {
  // Must follow the initialisers above: it uses the store, the module and the machine.
  Appliquer();
}

// Rereads everything from the store, so a caller only has to change the store first. A change to
// the pair not in use, such as the controller's port in direct mode, leaves the client's address
// and port as they were.
void TGestionConnexionControleurOuServeurServeurSecondaire::Appliquer() {
  TNvClientLicences* client = FModule->GetClient();
  const bool directe = FStockage->ConnexionDirecteAuServeur();
  const String adresse = directe ? FStockage->AdresseIPServeur() : FStockage->AdresseIPControleur();
  const uint16_t port = directe ? FStockage->PortTCPServeur() : FStockage->PortTCPControleur();
  // Another peer to reach: what blocked the search concerned the former one.
  if (adresse != client->AdresseDistant() || port != client->GetPort()) FMachine->SetRechercheBloquee(false);
  // Written only after the comparison above, which needs the client's former address and port; in
  // the other order no change would be detected.
  client->SetAdresseDistant(adresse);
  client->SetPort(port);
  FModule->SetGenreServeurAttendu(directe ? GANV_ServeurDonnees : GANV_Controleur);
}

// Reduces the machine's states to three codes: 0 suspended, 1 searching or connecting, 2
// connected. The range test relies on the declaration order of the enumeration:
// ECC_ConnecteAuControleur (6) still gives 1, while ECC_ConnexionPrete (7) to ECC_EnEdition (13)
// give 2.
uint8_t TGestionConnexionControleurOuServeurServeurSecondaire::GetEtatRecherche() {
  const TypeEtatClientControleurTS etat = FMachine->GetEtat();
  if (etat == ECC_SuspendreRecherche || etat == ECC_RechercheSuspendue) return 0;
  if (etat >= ECC_ConnexionPrete && etat <= ECC_EnEdition) return 2;
  return 1;
}

// The client receives what the store returns afterwards, not APort itself, and only in direct
// mode.
void TGestionConnexionControleurOuServeurServeurSecondaire::SetPortTCP(uint16_t APort) {
  FStockage->SetPortTCPServeur(APort);
  Appliquer();
}

void TGestionConnexionControleurOuServeurServeurSecondaire::SetAdresseIP(const String& AAdresse) {
  FStockage->SetAdresseIPServeur(AAdresse);
  Appliquer();
}

// Reapplied because the reset happens inside the store, which does not itself update the client or
// the module.
void TGestionConnexionControleurOuServeurServeurSecondaire::ReinitialiserParametres() {
  FStockage->Initialiser();
  Appliquer();
}

void TGestionConnexionControleurOuServeurServeurSecondaire::SetAdresseIPControleur(const String& AAdresse) {
  FStockage->SetAdresseIPControleur(AAdresse);
  Appliquer();
}

void TGestionConnexionControleurOuServeurServeurSecondaire::SetPortTCPControleur(uint16_t APort) {
  FStockage->SetPortTCPControleur(APort);
  Appliquer();
}

void TGestionConnexionControleurOuServeurServeurSecondaire::SetConnexionDirecteAuServeur(bool ADirecte) {
  FStockage->SetConnexionDirecteAuServeur(ADirecte);
  Appliquer();
}

// A toggle: it starts the search when nothing is connected or under way, and otherwise stops it.
void TGestionConnexionControleurOuServeurServeurSecondaire::BasculerConnexion() {
  TNvClientLicences* client = FModule->GetClient();
  // In direct mode a start puts the machine in this state, possibly before the client is active;
  // testing it makes a second press stop the attempt instead of starting it again.
  if (!client->EstActif() && FMachine->GetEtat() != ECC_ControleurTrouveOuDeconnecteDuServeur) {
    // The end of the suspension is exclusive: with an end at 1000, a clock at 999 is refused and
    // one at 1000 goes on.
    if (FHorloge() < FModule->GetFinSuspension()) {
      FMachine->ChangerEtat(ECC_SuspendreRecherche);
      RefPtr<IEcransAdministration> ecrans;
      // Without screens the refusal still suspends the search, only without a message.
      if (TSingletonDictionnaireExtensions::TryGet(ecrans) && ecrans)
        ecrans->AfficherInformation(LoadResString(SAdresseIpBlacklistee), String());
      return;
    }
    // The user asks again: a former incompatible peer no longer blocks.
    FMachine->SetRechercheBloquee(false);
    // Restarts the clock of the attempts, so the first one is due at once instead of after the
    // usual wait.
    FInformationsMachine->SetRechercheActive(true);
    // Direct mode has no controller to look for, so it enters the sequence further on, at state 4
    // instead of 2.
    FMachine->ChangerEtat(FStockage->ConnexionDirecteAuServeur() ? ECC_ControleurTrouveOuDeconnecteDuServeur
                                                                 : ECC_DeconnecteDuControleur);
    return;
  }
  // Turned off as well as suspended, so that the search is no longer recorded as wanted.
  FInformationsMachine->SetRechercheActive(false);
  FMachine->ChangerEtat(ECC_SuspendreRecherche);
}

// ---------------------------------------------------------------------------
// TGestionServeurAdministreClientControleurServeurSecondaire

namespace {

// Values handed to the store as its defaults: direct connection and the two standard ports. The
// addresses keep whatever the structure initialises them to.
TypeParametresConnexionControleurOuServeur ParametresConnexionParDefaut() {
  TypeParametresConnexionControleurOuServeur defaut;
  defaut.ConnexionDirecteAuServeur = true;
  defaut.PortTCPControleur = PortControleurTcp;
  defaut.PortTCPServeur = PortServeurAdministreTcp;
  return defaut;
}

}  // namespace

TGestionServeurAdministreClientControleurServeurSecondaire::TGestionServeurAdministreClientControleurServeurSecondaire(
    RefPtr<IPersistanceParametresApplicatif> APersistance,
    RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, RefPtr<IInformationApplication> AInformationConsole,
    RefPtr<IDossierSpecial> ADossierSpecial, String ACheminExecutableServeurs, RefPtr<IAttente> AAttente,
    TypeGenreApplicationNorvane AGenreConsole, TypeGenreApplicationNorvane AGenreServeursSecondaires,
    std::shared_ptr<TDomDocument> AInfoProtection, THorloge AHorloge, TFabriqueManagerLogin AFabriqueLogin,
    RefPtr<IGestionInstanciateurParametresServiceNT> AGestionInstanciateur)
    : TGestionServeurAdministreClientControleur(std::move(AVerrouillage), std::move(AGestionTraitementDiffere),
                                                AInformationConsole, std::move(ADossierSpecial),
                                                std::move(ACheminExecutableServeurs), std::move(AAttente),
                                                std::move(AInfoProtection), AHorloge, std::move(AFabriqueLogin)),
      FGenreConsole(AGenreConsole),
      FGenreServeursSecondaires(AGenreServeursSecondaires) {
  // Created first because the connection manager and the context initialiser below both receive
  // its raw pointer.
  FStockageParametres =
      std::make_unique<TStockageParametresConnexionControleurOuServeur>(APersistance.get(), ParametresConnexionParDefaut());
  TModuleClientControleurTS* module = Module();
  // The clock is the module's own, so BasculerConnexion compares the end of suspension with the
  // same time source. The lambda holds a bare pointer to the module and does not keep it alive.
  FGestionConnexion = New<TGestionConnexionControleurOuServeurServeurSecondaire>(
      FStockageParametres.get(), RefPtr<IGestionClientLicences>(static_cast<IGestionClientLicences*>(module)),
      RefPtr<IMachineAEtatsClientControleurTS>(Machine()),
      RefPtr<IInformationsMachineAEtats>(InformationsMachine().get()), [module] { return module->Maintenant(); });
  // Describes the servers to be created: the console's product, version, platform and country, but
  // the servers' own kind. Stays null when the console gave no information.
  RefPtr<IInformationApplication> serveurs;
  if (AInformationConsole)
    serveurs = New<TInformationApplication>(AInformationConsole->GetCodeProduit(), AInformationConsole->GetProduit(),
                                            FGenreServeursSecondaires, AInformationConsole->GetVersion(),
                                            AInformationConsole->GetPlateforme(),
                                            AInformationConsole->GetPaysDistribution(), sedAucune);
  FInitialisateurContexte = New<TInitialisateurContexteClientsServeurSecondaire>(
      FGenreServeursSecondaires, FStockageParametres.get(), serveurs,
      RefPtr<IAccesseurLectureSessionCourante>(SessionsUtilisateurs()->GetGestionSessionCourante().get()),
      CheminExecutableServeurs());
  if (!AGestionInstanciateur) AGestionInstanciateur = New<TGestionInstanciateurParametresServiceNTServiceWebTS>();
  FInstanciateurParametresServiceNT = AGestionInstanciateur->CreerInstanciateur(
      InformationApplication(), nullptr,
      RefPtr<IGestionBaseUtilisateurs>(static_cast<IGestionBaseUtilisateurs*>(GestionBaseUtilisateurs().get())),
      CheminExecutableServeurs());
}

// What was given the store's raw pointer is released before the store itself, which goes last.
// Assigning null drops only this entity's reference.
TGestionServeurAdministreClientControleurServeurSecondaire::~TGestionServeurAdministreClientControleurServeurSecondaire() {
  FInitialisateurContexte = nullptr;
  FInstanciateurParametresServiceNT = nullptr;
  FGestionConnexion = nullptr;
  // The tabs' rules read the stored parameters: the tabs go first.
  LibererObjets();
  FStockageParametres.reset();
}

void TGestionServeurAdministreClientControleurServeurSecondaire::ApresConstruction() {
  TGestionServeurAdministreClientControleur::ApresConstruction();
  // The store exists since the constructor, but its refusals are reported only once the base class
  // has finished its own step.
  for (const String& refus : FStockageParametres->Refus()) AjouterMessageServeur(refus, String());
}

// The rules capture this entity by bare pointer, so the tabs must not be used after it is gone.
// The parameters tab has no rule, since it is needed before any connection exists.
std::unique_ptr<TCollectionAffichage> TGestionServeurAdministreClientControleurServeurSecondaire::ConstruireAffichages() {
  auto onglets = std::make_unique<TCollectionAffichage>();
  onglets->Ajouter(kOngletParametresPublication, LoadResString(SOngletControleurParametresConnexion),
                   u"ConsoleParametresConnexion");
  onglets->Ajouter(kOngletListePlannings, LoadResString(SOngletControleurListePlannings), u"ConsolePlanningReseau", nullptr,
                   [this](bool& AVisible, bool& AActif) {
                     // Kept visible but disabled outside editing, so the tab does not come and go
                     // with the connection.
                     AVisible = true;
                     AActif = GetEtatConnexion() == kEtatConnexionEnEdition;
                   });
  onglets->Ajouter(kOngletUtilisateurs, LoadResString(SOngletControleurUtilisateursReseau), u"ConsoleUtilisateursReseau", nullptr,
                   [this](bool& AVisible, bool& AActif) {
                     AVisible = true;
                     AActif = OngletUtilisateursActif();
                   });
  return onglets;
}

bool TGestionServeurAdministreClientControleurServeurSecondaire::OngletUtilisateursActif() {
  if (GetEtatConnexion() != kEtatConnexionEnEdition) return false;
  // The rights are those of a session's acting user: without a session there
  // is no one to test yet, and the controller checks each change anyway.
  RefPtr<ISessionUtilisateur> session = SessionsUtilisateurs()->GetGestionSessionCourante()->GetSessionCourante();
  if (!session) return true;
  // A null or differently typed user makes the cast yield null, and the tab is then disabled.
  auto* qui = dynamic_cast<TQuiUTI*>(session->GetQui());
  return qui && (qui->EstAdminBasePotentiel() || qui->EstSuperAdministrateur());
}

void TGestionServeurAdministreClientControleurServeurSecondaire::BasculerConnexion() {
  FGestionConnexion->BasculerConnexion();
}

// Only the connected and editing states read as connected; any other value gives the disconnected
// text. The stored mode picks the peer named: editing in direct mode gives "Connecté au serveur".
String TGestionServeurAdministreClientControleurServeurSecondaire::GetTexteEtat() {
  const uint8_t etat = GetEtatConnexion();
  const bool directe = FStockageParametres->ConnexionDirecteAuServeur();
  if (etat == kEtatConnexionConnecte || etat == kEtatConnexionEnEdition)
    return LoadResString(directe ? SConnecteAuServeur : SConnecteAuControleur);
  return LoadResString(directe ? SDeconnecteDuServeur : SDeconnecteDuControleur);
}
