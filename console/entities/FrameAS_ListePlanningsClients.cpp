/*
 * Lists a user's plannings with their publications and runs the commands on them, including the
 * installation, start, stop and removal of the Windows service behind a publication. The frame
 * builds the list and its content once, then Actualiser rebinds the content to the user base's
 * current tables and user. A snapshot of the selection decides the state of both the button and
 * the context menu. Menu entries carry a command that Commander sends to the content or to the
 * service methods. Installation is not done on the spot: it is queued on the entity as a deferred
 * task, which reads the publication again when it runs.
 */
#include "console/entities/FrameAS_ListePlanningsClients.h"

#include "administration/controller/GestionServeurAdministreClientControleur.h"
#include "administration/controller/StockageParametresConnexionControleurOuServeur.h"
#include "administration/discovery/GestionServeursAdministres.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "administration/publication/I_SuppressionServeursAdministres.h"
#include "application/menus/MenuNorvane.h"
#include "application/winservices/ServiceControlManager.h"
#include "communication/network/ParametresReseau.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/entities/ContenuListePlanningsClients.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/input/EcrTexteSansEdition.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Format.h"
#include "platform/forms/Menus.h"
#include "selection/list/ConteneurListeSelecRelais.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/sessions/I_SessionUtilisateur.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"

using namespace forms;

namespace {

// The name form of the acting user in the title.
constexpr uint8_t kFormeNomTitre = 5;
// The program's double-click cursor (its cursor table's number 1).
constexpr TCursor kCurseurCelluleCliquable = 1;

// Null when there is no user base manager; callers have to test the result.
TBaseXiUTI* BaseDe(const TypeDependancesListePlannings& ADependances) {
  return ADependances.GestionBase ? ADependances.GestionBase->GetBase() : nullptr;
}

// The publication and its Windows service, when both are there.
bool LireService(const TypeDependancesListePlannings& ADependances, uint32_t APublication,
                 TypeServeurSecondaire& APublicationLue, RefPtr<IParametresServicesNT>& AService) {
  // False covers two cases: no such publication, or a publication for which no service description
  // could be made. In the second the record has already been filled in, so callers must go by the
  // result and not by the record.
  TBaseXiUTI* base = BaseDe(ADependances);
  if (!base || !base->ServeursSecondaires() || !base->ServeursSecondaires()->TryGetArticle(APublication, APublicationLue))
    return false;
  if (ADependances.Fabrique) AService = ADependances.Fabrique(APublicationLue.GUID);
  return AService != nullptr;
}

// The local server the registry knows under a service's name. Service names
// compare as the service manager compares them, without regard to case, as
// the main window finds the server it switches to.
TGestionServeurAdministreSignale* ServeurLocalDuService(StringView ANom) {
  RefPtr<IGestionServeursAdministres> serveurs;
  // An empty name or an absent registry gives null, which callers read as no local server.
  if (ANom.empty() || !TSingletonDictionnaireExtensions::TryGet(serveurs) || !serveurs) return nullptr;
  // The direct lookup by name comes first; the scan of the servers follows if it fails, so that
  // "Planning1" also finds a server registered as "PLANNING1".
  if (TGestionServeurAdministreSignale* serveur = serveurs->GetServeur(ANom)) return serveur;
  for (TGestionServeurAdministreSignale* serveur : serveurs->GetServeurs())
    if (serveur && SameText(serveur->IdentifiantUnique(), ANom)) return serveur;
  return nullptr;
}

}  // namespace

// Returns a function that maps a publication's GUID to its service. Two names are tried in turn:
// the one the instantiator derives, then the GUID itself. The instantiator and the executable path
// are moved into the function, which can therefore be called long after this one has returned.
TFabriqueServicePublication FabriqueServicePublication(RefPtr<IInstanciateurParametresServiceNT> AInstanciateur,
                                                       String AExecutable) {
  return [instanciateur = std::move(AInstanciateur), executable = std::move(AExecutable)](const String& AGUID) {
    RefPtr<IParametresServicesNT> service;
    // A GUID received from the controller that cannot name a service (a
    // control character) gives no service rather than an error in the list.
    try {
      if (instanciateur) service = instanciateur->CreerParametres(AGUID);
    } catch (const Exception&) {
      service = nullptr;
    }
    // An installed service under the derived name wins, so the GUID is not even looked up in that
    // case.
    if (service && TServiceControlManager::ServiceNTEstInstalle(service->GetIdentifiant())) return service;
    // Reached when the derived name is not installed, or when there is no derived service at all.
    // If a service is installed under the bare GUID, the description is built for that one, so
    // that later commands act on the service that exists.
    if (!AGUID.empty() && TServiceControlManager::ServiceNTEstInstalle(AGUID))
      return ParametresServicePublicationNommeParGUID(AGUID, executable);
    // Neither name is installed: the derived description is returned so that a new service can be
    // created from it. It is null if there was no instantiator or if it threw.
    return service;
  };
}

RefPtr<IParametresServicesNT> ParametresServicePublicationNommeParGUID(const String& AGUID, const String& AExecutable) {
  // The GUID fills both name arguments, and both logon values stay at their defaults. The outer
  // RefPtr takes its reference while the temporary returned by New still holds the object, so the
  // object survives the end of the expression.
  return RefPtr<IParametresServicesNT>(New<TParametresServiceNTStd>(nullptr, AGUID, AGUID, String(), AExecutable,
                                                                    String(), std::vector<String>{}, TypeLoginChiffre{},
                                                                    TypeMotDePasseChiffre{})
                                           .get());
}

// Without application information the name part of the title is empty; the published name is still
// there.
String TitreServicePublication(IInformationApplication* AInformation, StringView ANomPublie) {
  return Format(LoadResString(STitreServiceWindowsPublication),
                {AInformation ? AInformation->GetNomApplication() : String(), String(ANomPublie)});
}

// ---------------------------------------------------------------------------
// The deferred installation

TTraitementDiffereInstallerServiceServeurSecondaire::TTraitementDiffereInstallerServiceServeurSecondaire(
    const TypeDependancesListePlannings& ADependances, RefPtr<IInformationApplication> AInformation,
    TEntiteAdministrable* AEntite, uint32_t APublication)
    : FDependances(ADependances), FInformation(std::move(AInformation)), FEntite(AEntite), FPublication(APublication) {
  // Only the publication's number is kept, not its record; Executer looks the record up when the
  // task runs.
  FIdentifiant = u"InstallerServiceServeurSecondaire";
}

// Brings the service to a running state and then switches to it, doing just the steps still
// needed. A missing service is created, then started if it is stopped; a stopped one is started; a
// running one goes straight to the switch. That is why several menu entries can share this task.
void TTraitementDiffereInstallerServiceServeurSecondaire::Executer() {
  TypeServeurSecondaire publication;
  RefPtr<IParametresServicesNT> service;
  // The publication may have been deleted between the posting and the execution; the task then
  // ends without effect.
  if (!LireService(FDependances, FPublication, publication, service)) return;
  const String nomService = service->GetIdentifiant();
  const String titre = TitreServicePublication(FInformation.get(), publication.NomPublie);
  if (!TServiceControlManager::ServiceNTEstInstalle(nomService)) {
    String adresse;
    // Empty address and port 0 are what the context receives when the data server cannot be found.
    uint16_t port = 0;
    TBaseXiUTI* base = BaseDe(FDependances);
    TypeServeurDonnees donnees;
    if (base && base->ServeursDonnees() &&
        base->ServeursDonnees()->TryGetArticle(publication.NumeroServeurDonnees, donnees)) {
      const TypeParametresPublication& p = donnees.ParametresPublication;
      // Address and port come as a pair from the same side. In public mode both are the public
      // ones; otherwise they are the first local IP address and the listening port. With no local
      // address the address stays empty while the port is still filled in.
      if (FDependances.AdressePublique) {
        adresse = p.AdressePublique;
        port = p.PortTcpPublic;
      } else {
        if (!p.AdressesIPLocale.empty()) adresse = p.AdressesIPLocale.front();
        port = p.PortTcpEcoute;
      }
    }
    // The context is prepared before the service is created, so that it is in place before the
    // start further down.
    if (FDependances.Initialisateur)
      FDependances.Initialisateur->InitialiserContexte(publication.GUID, true, publication.NomPublie, {}, adresse, port);
    CreerServiceWindows(service.get(), titre, false, true, true);
  }
  // The state is queried here and not earlier, so that a service created just above is seen too.
  // Any state other than stopped skips the start.
  if (TServiceControlManager::EtatDuServiceNT(nomService) == kServiceArrete)
    DemarrerServiceWindows(service.get(), titre, false, true);
  // The subscribers are asked to switch by service name, even when nothing had to be created or
  // started.
  if (FEntite)
    FEntite->AbonnesDemandeAction().Diffuser(
        [&](IAbonneDemandeActionSurEntiteAdministrable* abonne) { abonne->BasculerVers(nomService); });
}

// ---------------------------------------------------------------------------
// The frame

TFrameAS_ListePlanningsClients::TFrameAS_ListePlanningsClients(TComponent* AOwner,
                                                               TGestionServeurAdministreClientControleur* AEntite,
                                                               TypeDependancesListePlannings ADependances)
    : TComposantAvecInterfaces(AOwner), FEntite(AEntite), FDependances(std::move(ADependances)) {
  SetBounds(0, 0, 700, 400);
  SetAlign(alClient);
  // Read once and kept, since Selection copies it into its snapshot at each change of selection.
  FNomHote = GetNomHoteComplet();

  PanelPrincipal = new TNVSkinPanel(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetAlign(alClient);

  PanelBouton = new TNVSkinPanel(this);
  PanelBouton->SetParent(PanelPrincipal);
  PanelBouton->SetHeight(38);
  PanelBouton->SetAlign(alBottom);
  BtnInstaller = new TNVButton(this);
  BtnInstaller->SetParent(PanelBouton);
  BtnInstaller->SetWidth(200);
  BtnInstaller->SetAlignWithMargins(true);
  BtnInstaller->Margins().SetBounds(4, 8, 6, 8);
  BtnInstaller->SetAlign(alRight);
  BtnInstaller->SetCaption(LoadResString(SBoutonInstaller));
  BtnInstaller->OnClick = TNotifyEvent(this, &TFrameAS_ListePlanningsClients::BtnInstallerClick);

  PanelTitreListe = new TNVPanelTitre(this);
  PanelTitreListe->SetParent(PanelPrincipal);
  PanelTitreListe->SetHeight(28);
  PanelTitreListe->SetTop(0);
  PanelTitreListe->SetAlign(alTop);
  PanelTitreListe->SetCaption(LoadResString(STitreListePlanningsConcus));

  PanelListe = new TNVSkinPanel(this);
  PanelListe->SetParent(PanelPrincipal);
  PanelListe->SetAlign(alClient);

  // The title stays empty and the button hidden until Actualiser, at the end of this constructor,
  // supplies the user's name and the selection state.
  PanelTitreListe->SetCaption(String());
  BtnInstaller->SetVisible(false);

  // Of what the list tells, only the selection matters here.
  FConteneur = New<TConteneurListeSelecRelais>();
  // Can fire while the list is still being set up; SurChangementSelection returns early as long as
  // there is no content.
  FConteneur->SurSelection = [this] { SurChangementSelection(); };
  FListe = TListeSelec::CreateEcran(this, FConteneur.get());
  FListe->SetParent(PanelListe);
  const std::vector<int32_t> colonnes{kColonneNomPlanning, kColonneLocalisationPlanning, kColonneAdministrateursPlanning};
  FListe->DefinirColonnes(colonnes, {200, 150, 150});
  FListe->SetBounds(0, 0, PanelListe->ClientWidth(), PanelListe->ClientHeight());
  FListe->SetAlign(alClient);
  FListe->DefinirLignesTitre({1.0});
  FListe->DefinirColonnesEditables(colonnes, {});
  FListe->SetProcMenuContextuel([this](TPopupMenu* AMenu, TListeSelec*, const std::vector<int32_t>& ALignes) {
    RemplirMenuContextuel(AMenu, ALignes);
  });
  // The pointer tells which cells open on a click: the double-click cursor
  // there, the ordinary one elsewhere (a stopped publication's name is
  // renamed in place by a double click).
  FListe->FiltreSurvolCellule = [this](TListeSelec*, int32_t ALigne, int32_t AColonne, bool AHorsCellule,
                                       TCursor& ACurseur) {
    // The filter is installed before FContenu is created, hence the null test. Pointing outside a
    // cell restores the ordinary cursor, as a cell that is not clickable does.
    ACurseur = !AHorsCellule && FContenu && FContenu->EstCliquable(ALigne, AColonne) ? kCurseurCelluleCliquable
                                                                                       : crDefault;
  };
  FListe->SetAvecBoutonExportCSV(false);

  // The content gets its access to services, local servers and the task queue through these
  // functions, and so needs no knowledge of the frame. Three of them hold a bare pointer to the
  // frame, whose destructor deletes the content.
  TypeEnvironnementListePlannings environnement;
  environnement.NomServiceWindows = [this](const String& AGUID) {
    RefPtr<IParametresServicesNT> service = FDependances.Fabrique ? FDependances.Fabrique(AGUID) : nullptr;
    // An empty name tells the content that the publication has no service.
    return service ? service->GetIdentifiant() : String();
  };
  environnement.EtatServeurLocal = [](StringView ANom, uint8_t& AEtat) {
    TGestionServeurAdministreSignale* local = ServeurLocalDuService(ANom);
    // On false AEtat is left untouched, so the caller must not read it.
    if (!local) return false;
    AEtat = local->GetEtat();
    return true;
  };
  environnement.SupprimerServeurLocal = [this](StringView ANom) {
    RefPtr<IGestionServeursAdministres> serveurs;
    if (!TSingletonDictionnaireExtensions::TryGet(serveurs) || !serveurs) return;
    TGestionServeurAdministreSignale* local = ServeurLocalDuService(ANom);
    // The registry offers deletion through a separate interface that it may not implement; the
    // cast is then null and nothing is queued.
    auto* suppression = dynamic_cast<ISuppressionServeursAdministres*>(serveurs.get());
    if (!local || !suppression || !FEntite || !FEntite->GestionTraitementDiffere()) return;
    // Queued rather than done here, so that the server is not removed in the middle of the
    // content's own call. The test above has made sure there is a queue to receive it.
    FEntite->GestionTraitementDiffere()->Ajouter(
        RefPtr<ITraitementDiffere>(New<TTraitementDiffereSupprimerServeur>(
                                       RefPtr<ISuppressionServeursAdministres>(suppression), local, false)
                                       .get()),
        true);
  };
  environnement.PosterInstallation = [this](uint32_t ANumero) { PosterInstallation(ANumero); };
  // Starts with no tables and no service interface. Actualiser supplies the real ones through
  // Rebrancher, both on the first fill and whenever the base has to be read again.
  FContenu = new TContenuListePlanningsClients(TypeTablesListePlannings{}, nullptr, FDependances.GenreConsole,
                                               std::move(environnement));
  FListe->Initialiser(FContenu, TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecSupprAvecInfoFantome});
  // Repeated because Initialiser sets the grid up again and with it the editable columns declared
  // before.
  FListe->DefinirColonnesEditables(colonnes, {});
  // Subscribed once list and content both exist, because Actualiser uses them without testing for
  // null.
  if (FEntite) FEntite->AbonnerActualisable(RefPtr<IActualisable>(static_cast<IActualisable*>(this)), false);
  Actualiser();
}

TFrameAS_ListePlanningsClients::~TFrameAS_ListePlanningsClients() {
  // Unsubscribing comes first: a refresh arriving later in this destructor would reach a list or
  // content already deleted.
  if (FEntite) FEntite->DesabonnerActualisable(static_cast<IActualisable*>(this), false);
  if (FConteneur) FConteneur->Oublier();
  if (FListe) {
    // The list has to let go of the content before either is deleted; the content goes last
    // because the list was reading from it.
    FListe->DetacherContenu();
    FListe->SetParent(nullptr);
    delete FListe;
    FListe = nullptr;
  }
  delete FContenu;
  FContenu = nullptr;
}

// Rebinds everything to the base as it stands now. Without a base, or without a session, the user
// number stays 0 and the name empty, and the later steps still run with those values.
void TFrameAS_ListePlanningsClients::Actualiser() {
  TBaseXiUTI* base = BaseDe(FDependances);
  uint32_t utilisateur = 0;
  String nom;
  if (base) {
    RefPtr<ISessionUtilisateur> session = base->GetSession();
    // A session whose identity is not a TQuiUTI counts as no user.
    if (auto* qui = session ? dynamic_cast<TQuiUTI*>(session->GetQui()) : nullptr) {
      utilisateur = qui->GetNumeroUtilisateur();
      nom = qui->GetLibelle(kFormeNomTitre);
    }
  }
  PanelTitreListe->SetCaption(LoadResString(STitreListePlanningsDe) + u" " + nom);
  RefPtr<IInterface> service;
  // If the service is not offered, the pointer stays null and the content receives a null
  // interface.
  if (base) base->TryGetService(IServiceServeurSecondaire::IID, service);
  // The tables are replaced before the user is set, so that the rows worked out for that user come
  // from the new tables.
  FContenu->Rebrancher(TypeTablesListePlannings::De(base),
                       RefPtr<IServiceServeurSecondaire>(static_cast<IServiceServeurSecondaire*>(service.get())));
  FListe->SetVisible(true);
  // The number of the data server the entity is connected to, passed on as a filter; 0 when there
  // is no entity.
  const uint32_t filtre = FEntite ? FEntite->GetNumeroServeurDonneesConnecte() : 0;
  FContenu->DefinirUtilisateur(FListe, utilisateur, filtre);
  SurChangementSelection();
}

// Gathers what the button and the menu need to decide their state, so that both judge from the
// same facts. The publication is held as a pointer into the table, not as a copy: the snapshot is
// meant to be used at once and not kept across a change of the table.
TypeSelectionListePlannings TFrameAS_ListePlanningsClients::Selection() {
  TypeSelectionListePlannings selection;
  selection.NomHote = FNomHote;
  const std::vector<int32_t> lignes = FListe->GetLignesSelectionnees();
  selection.NombreLignes = static_cast<int32_t>(lignes.size());
  for (int32_t rang : lignes) {
    TypeContenuLigne ligne;
    // One data server row among the selected ones is enough to set the flag. Rows whose content
    // cannot be read are skipped but still count in NombreLignes.
    if (FContenu->TryGetContenuDeLigne(rang, ligne) && ligne.GenreLigne == kGenreLigneServeurDonneesPlanning)
      selection.LigneServeurDonnees = true;
  }
  selection.ServeurDonneesExiste = FContenu->ServeurDonneesExiste(FContenu->GetServeurDonneesSelectionne(FListe));
  const uint32_t publication = FContenu->GetPublicationSelectionnee(FListe);
  const TypeServeurSecondaire* p = nullptr;
  // When the number is not in the table, the publication and service fields keep their initial
  // values.
  if (FContenu->Tables().Secondaires && FContenu->Tables().Secondaires->TryGetArticlePtr(publication, p)) {
    selection.Publication = p;
    selection.EtatService = FContenu->EtatService(publication);
    // State 0 stands for a service that is not installed; any other value means that one exists.
    selection.ServiceInstalle = selection.EtatService != 0;
  }
  return selection;
}

void TFrameAS_ListePlanningsClients::SurChangementSelection() {
  if (!FListe || !FContenu || !BtnInstaller) return;
  const TypeEtatBoutonInstaller etat = EtatBoutonInstaller(Selection());
  BtnInstaller->SetVisible(etat.Visible);
  // An empty caption means no change, so the button keeps its previous text.
  if (!etat.Caption.empty()) BtnInstaller->SetCaption(etat.Caption);
  // True when the button is visible, its action needs elevation and the console does not have it.
  // If the console is already elevated, the flag is false whatever the selection.
  FBouclier = etat.Visible && etat.Elevation && !FDependances.Eleve;
}

void TFrameAS_ListePlanningsClients::BtnInstallerClick(TObject*) {
  const std::vector<int32_t> lignes = FListe->GetLignesSelectionnees();
  // With several rows selected the click launches nothing; it merely brings the button up to date.
  if (lignes.size() == 1) FContenu->LancerOuCreer(FListe, lignes.front());
  SurChangementSelection();
}

void TFrameAS_ListePlanningsClients::PosterInstallation(uint32_t APublication) {
  // Without an entity or its task queue the request is dropped silently.
  if (!FEntite || !FEntite->GestionTraitementDiffere()) return;
  RefPtr<IInformationApplication> information = Information();
  FEntite->GestionTraitementDiffere()->Ajouter(
      RefPtr<ITraitementDiffere>(
          New<TTraitementDiffereInstallerServiceServeurSecondaire>(FDependances, information, FEntite, APublication)
              .get()),
      true);
}

// The menu's way to the deferred task. Number 0 means that no publication is selected, and
// ControlerLancement can refuse before anything is queued. The content's own PosterInstallation
// callback goes straight to the queue without this check.
void TFrameAS_ListePlanningsClients::InstallerSelection() {
  const uint32_t publication = FContenu->GetPublicationSelectionnee(FListe);
  if (publication != 0 && FContenu->ControlerLancement(publication)) PosterInstallation(publication);
}

RefPtr<IInformationApplication> TFrameAS_ListePlanningsClients::Information() const {
  // The console's own, which names the services' titles; the user base's when there is no entity.
  if (FEntite && FEntite->InformationConsole()) return FEntite->InformationConsole();
  return FDependances.GestionBase ? FDependances.GestionBase->GetInformationApplication() : nullptr;
}

// The result of LireService can be ignored here, because the service stays null whenever it fails.
RefPtr<IParametresServicesNT> TFrameAS_ListePlanningsClients::ServiceDe(uint32_t APublication) {
  TypeServeurSecondaire publication;
  RefPtr<IParametresServicesNT> service;
  LireService(FDependances, APublication, publication, service);
  return service;
}

// Stops the selected publication's service when AArreter is true, removes it otherwise. The two
// share the lookup and the title but differ in what they refresh afterwards: a stop asks the
// entity for a deferred refresh, a removal redraws the list and notifies the subscribers.
void TFrameAS_ListePlanningsClients::ActionService(bool AArreter) {
  const uint32_t numero = FContenu->GetPublicationSelectionnee(FListe);
  TypeServeurSecondaire publication;
  RefPtr<IParametresServicesNT> service;
  if (!LireService(FDependances, numero, publication, service)) return;
  RefPtr<IInformationApplication> information = Information();
  const String titre = TitreServicePublication(information.get(), publication.NomPublie);
  if (AArreter) {
    ArreterServiceWindows(service.get(), titre, false, true);
    if (FEntite) FEntite->ForcerActualisationDifferee(false, 0, 0);
    // Leaves here so that a stop does not run on into the removal below.
    return;
  }
  SupprimerServiceWindows(service.get(), titre, false, true);
  FListe->Actualiser(true);
  const String nom = service->GetIdentifiant();
  // The subscribers are given the name of the removed service, so that they can refresh what they
  // show for it.
  if (FEntite)
    FEntite->AbonnesDemandeAction().Diffuser(
        [&](IAbonneDemandeActionSurEntiteAdministrable* abonne) { abonne->Actualiser(nom); });
}

void TFrameAS_ListePlanningsClients::ArreterServiceSelection() { ActionService(true); }
void TFrameAS_ListePlanningsClients::SupprimerServiceSelection() { ActionService(false); }

void TFrameAS_ListePlanningsClients::VoirGUID(uint32_t AServeurDonnees, uint32_t APublication) {
  // Number 0 means none; with neither number there is nothing to show.
  if (AServeurDonnees == 0 && APublication == 0) return;
  TBaseXiUTI* base = BaseDe(FDependances);
  if (!base) return;
  // Adapts the base to the interface the display function reads from. It lives on the stack and
  // holds a plain pointer to the base, so it must not be kept beyond this call. A missing table or
  // an unknown number gives an empty string.
  struct TSource : ISourceBaseAdministration {
    TBaseXiUTI* Base;
    explicit TSource(TBaseXiUTI* ABase) : Base(ABase) {}
    String GUIDServeurDonnees(uint32_t N) override {
      TypeServeurDonnees d;
      return Base->ServeursDonnees() && Base->ServeursDonnees()->TryGetArticle(N, d) ? d.GUID : String();
    }
    String GUIDServeurSecondaire(uint32_t N) override {
      TypeServeurSecondaire s;
      return Base->ServeursSecondaires() && Base->ServeursSecondaires()->TryGetArticle(N, s) ? s.GUID : String();
    }
  } source(base);
  // The data server's, when its number is given.
  if (AServeurDonnees != 0) AfficherIdentifiantServeur(&source, AServeurDonnees, 0, {});
  else AfficherIdentifiantServeur(&source, 0, APublication, {});
}

void TFrameAS_ListePlanningsClients::RemplirMenuContextuel(TPopupMenu* AMenu, const std::vector<int32_t>& ALignes) {
  if (!AMenu) return;
  AMenu->Items()->Clear();
  if (ALignes.empty() || !FContenu) return;
  // The states come from the list's current selection, while ALignes serves just to tell that
  // there is one.
  const TypeEtatsMenuListePlannings etats = EtatsMenuListePlannings(Selection(), TMenuNorvane::EstVisible());
  // Entries that do not apply are still added, but hidden or greyed according to their state.
  // Visibility and enabling are separate: an entry can be shown and yet refuse the click.
  auto ajouter = [&](const TypeEtatCommande& AEtat, const String& ACaption, TypeCommandeListePlannings ACommande) {
    auto* item = new TMenuItem(AMenu);
    item->SetCaption(ACaption);
    item->SetVisible(AEtat.Visible);
    item->SetEnabled(AEtat.Enabled);
    // The command travels in the tag as a number and MenuClick casts it back, which lets a single
    // handler serve the whole menu.
    item->SetTag(static_cast<intptr_t>(ACommande));
    item->OnClick = TNotifyEvent(this, &TFrameAS_ListePlanningsClients::MenuClick);
    AMenu->Items()->Add(item);
  };
  auto separateur = [&] {
    auto* item = new TMenuItem(AMenu);
    // A caption of a single dash makes the item a separator line.
    item->SetCaption(u"-");
    AMenu->Items()->Add(item);
  };
  ajouter(etats.CreerPublication, LoadResString(SCreerNouvellePublication), TypeCommandeListePlannings::Creer);
  ajouter(etats.Renommer, LoadResString(SMenuRenommer), TypeCommandeListePlannings::Renommer);
  // Administering, starting and installing share one command, since the deferred task finds out
  // for itself what is left to do. For a stopped service it skips the creation, starts it and
  // switches; for a running one it just switches.
  ajouter(etats.AdministrerPublication, LoadResString(SMenuAdministrerPublication), TypeCommandeListePlannings::Installer);
  ajouter(etats.SupprimerPublication, LoadResString(SMenuSupprimerPublication), TypeCommandeListePlannings::Supprimer);
  separateur();
  ajouter(etats.DemarrerService, LoadResString(SMenuDemarrerService), TypeCommandeListePlannings::Installer);
  ajouter(etats.InstallerService, LoadResString(SMenuInstallerService), TypeCommandeListePlannings::Installer);
  ajouter(etats.ArreterService, LoadResString(SMenuArreterService), TypeCommandeListePlannings::Arreter);
  ajouter(etats.SupprimerService, LoadResString(SMenuSupprimerService), TypeCommandeListePlannings::SupprimerService);
  // The separator depends on the entry it introduces, so that the menu does not end in a lone line
  // when the GUID is not offered.
  if (etats.VoirGUID.Visible) {
    separateur();
    ajouter(etats.VoirGUID, LoadResString(SMenuVoirGUID), TypeCommandeListePlannings::VoirGUID);
  }
}

void TFrameAS_ListePlanningsClients::MenuClick(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  // Ignores a sender that is not a menu item, whose tag could not be trusted to be a command.
  if (!item || !FContenu || !FListe) return;
  Commander(static_cast<TypeCommandeListePlannings>(item->Tag()));
}

void TFrameAS_ListePlanningsClients::Commander(TypeCommandeListePlannings ACommande) {
  switch (ACommande) {
    case TypeCommandeListePlannings::Creer: {
      const std::vector<int32_t> lignes = FListe->GetLignesSelectionnees();
      // Takes the first selected row, whereas the button insists on exactly one.
      if (!lignes.empty()) FContenu->LancerOuCreer(FListe, lignes.front());
      break;
    }
    case TypeCommandeListePlannings::Renommer:
      FContenu->RenommerSelection(FListe);
      // Renaming and deleting change what the rows show, so the list is redrawn before the
      // selection is judged again.
      FListe->Actualiser(true);
      break;
    case TypeCommandeListePlannings::Supprimer:
      FContenu->Supprimer(FListe, FListe->GetLignesSelectionnees());
      FListe->Actualiser(true);
      break;
    case TypeCommandeListePlannings::Installer: InstallerSelection(); break;
    case TypeCommandeListePlannings::Arreter: ArreterServiceSelection(); break;
    case TypeCommandeListePlannings::SupprimerService: SupprimerServiceSelection(); break;
    case TypeCommandeListePlannings::VoirGUID:
      // Both numbers are passed; if a data server is selected, VoirGUID shows its identifier
      // rather than the publication's.
      VoirGUID(FContenu->GetServeurDonneesSelectionne(FListe), FContenu->GetPublicationSelectionnee(FListe));
      break;
  }
  // Runs after every command, since each can change the selection or the service state that the
  // button depends on. An installation has merely been queued at this point, so its effect is not
  // yet visible here.
  SurChangementSelection();
}

// ---------------------------------------------------------------------------

TInstanciateurFrameListePlanningsClients::TInstanciateurFrameListePlanningsClients(
    TGestionServeurAdministreClientControleur* AEntite, TypeDependancesListePlannings ADependances)
    : TInstanciateurFrameAS(AEntite), FEntiteClient(AEntite), FDependances(std::move(ADependances)) {}

// Builds a new frame at each call and hands it the entity and dependencies kept since
// construction. FEntiteClient holds the entity under its precise type, which the frame's
// constructor requires.
TNVSkinFrame* TInstanciateurFrameListePlanningsClients::CreerFrame(TComponent* AOwner) {
  return TNVSkinFrame::Creer<TFrameAS_ListePlanningsClients>(AOwner, FEntiteClient, FDependances);
}
