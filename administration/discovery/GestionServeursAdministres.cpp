/*
 * Keeps the console's set of server entities in step with its source, which is a command line
 * address, the remote list or the file of local servers. Remote list changes arrive through a
 * subscriber object, which queues additions and applies changes and removals at once; local
 * changes arrive through Recharger, which compares the file with the set. FServeurs is the shared
 * state: an entity enters it before its addition is announced, and its removal is announced before
 * it leaves and is freed. The subscriber and the lock's source hold plain pointers to the set, so
 * the destructor detaches them before freeing anything.
 */
#include "administration/discovery/GestionServeursAdministres.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "administration/discovery/GestionSignalementServeursAdministrables.h"
#include "administration/entities/I_EcransAdministration.h"
#include "administration/entities/InstanciateurPointDAttache.h"
#include "communication/network/UtilitairesWinsock.h"
#include "foundation/objects/MetaInfo.h"
#include "foundation/system/Attente.h"
#include "foundation/texts/Horloges.h"

namespace {

// The folders of a path up to its last separator.
std::vector<String> DossiersServeursAdministres(const String& AChemin) {
  std::vector<String> dossiers;
  // The file name is dropped and a leading separator yields an empty first folder:
  // "/opt/nv/console" gives "", "opt", "nv". A path without a separator gives an empty list.
  const size_t fin = AChemin.find_last_of(u"/\\");
  if (fin == String::npos) return dossiers;
  String courant;
  for (size_t i = 0; i < fin; ++i) {
    const char16_t c = AChemin[i];
    if (c == u'/' || c == u'\\') {
      dossiers.push_back(courant);
      courant.clear();
    } else {
      courant += c;
    }
  }
  dossiers.push_back(courant);
  return dossiers;
}

// Counts the equal folders from the start and stops at the first difference, so "", "opt", "nv"
// against "", "opt", "x" gives 2. The comparison is exact, including case.
size_t DossiersCommunsServeursAdministres(const std::vector<String>& A, const std::vector<String>& B) {
  size_t n = 0;
  while (n < A.size() && n < B.size() && A[n] == B[n]) ++n;
  return n;
}

bool FichierExisteServeursAdministres(const String& AChemin) {
  // With an error code the test returns false for a missing or unreachable path instead of
  // throwing, so one bad entry does not stop the search for an executable.
  std::error_code erreur;
  return !AChemin.empty() && std::filesystem::is_regular_file(std::filesystem::path(ToUtf8(AChemin)), erreur);
}

}  // namespace

// ---------------------------------------------------------------------------

void TAbonneListeServeursAdministresADistance::SurAjoutServeurAdministreADistance(const String& AIdentifiant) {
  if (!FServeurs) return;
  // The queued task holds a counted reference to this subscriber, not to the set. The set can
  // therefore be destroyed while the task waits, and the task then finds a null pointer.
  FServeurs->GestionTraitementDiffere()->Ajouter(
      New<TTraitementDiffereAjoutServeurADistance>(RefPtr<TAbonneListeServeursAdministresADistance>(this),
                                                    AIdentifiant),
      true);
}

void TAbonneListeServeursAdministresADistance::SurModificationServeurAdministreADistance(const String& AIdentifiant) {
  // Applied at once, unlike an addition. If the entity is still waiting in the queue nothing is
  // found and nothing is lost, because the queued task reads the entry's current values when it
  // runs.
  if (FServeurs) FServeurs->ModifierServeurADistance(AIdentifiant);
}

void TAbonneListeServeursAdministresADistance::SurSuppressionServeurAdministreADistance(const String& AIdentifiant) {
  if (FServeurs) FServeurs->RetirerServeurADistance(AIdentifiant);
}

void TTraitementDiffereAjoutServeurADistance::Executer() {
  TGestionServeursAdministres* serveurs = FAbonne->Serveurs();
  // Gone, or added meanwhile by the first reading of the list: one entity per entry.
  if (!serveurs || serveurs->ContientServeur(FIdentifiant)) return;
  // The entry may have gone meanwhile: nothing to add then.
  TypeServeurAdministreADistance entree;
  // GetServeur reports an unknown entry by an exception, which is taken here as a normal outcome
  // and not passed on to the main loop.
  try {
    entree = serveurs->ListeADistance()->GetServeur(FIdentifiant);
  } catch (const Exception&) {
    return;
  }
  serveurs->AjouterServeurADistance(entree.AdresseServeur, entree.PortServeur, entree.Identifiant, entree.Nom,
                                    entree.Description, false);
}

// ---------------------------------------------------------------------------

std::vector<RefPtr<IEntiteVerrouillable>> TSourceEntitesVerrouillageServeurs::GetServeursSignales() {
  std::vector<RefPtr<IEntiteVerrouillable>> entites;
  // After Detacher the lock may still hold this source, so it answers with an empty list instead
  // of reaching a destroyed set.
  if (!FServeurs) return entites;
  for (TGestionServeurAdministreSignale* entite : FServeurs->GetServeurs())
    entites.push_back(RefPtr<IEntiteVerrouillable>(static_cast<IEntiteVerrouillable*>(entite)));
  return entites;
}

RefPtr<IEntiteVerrouillable> TSourceEntitesVerrouillageServeurs::GetEntiteRacine() {
  // There is no root either before Initialiser or after Vider, so callers must accept a null
  // result.
  if (!FServeurs || !FServeurs->GetEntiteRacine()) return nullptr;
  return RefPtr<IEntiteVerrouillable>(static_cast<IEntiteVerrouillable*>(FServeurs->GetEntiteRacine()));
}

// ---------------------------------------------------------------------------

TGestionServeursAdministres::TGestionServeursAdministres(
    RefPtr<IInstanciateurGestionServeurAdministre> AInstanciateur, StringView APrefixeTubes,
    int32_t ANombreMaximumServeurs, TypeTextesAjoutServeur ATextes, TypeInfosAdministrationADistance AInfosADistance,
    RefPtr<IListeServeursAdministresADistance> AListeADistance,
    RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<IAttente> AAttente,
    RefPtr<IDossierSpecial> ADossierSpecial, StringView AIDComposant, std::shared_ptr<TDomDocument> AIntermediaire)
    : TAvecInterfaces(true),
      FInstanciateur(std::move(AInstanciateur)),
      FNombreMaximumServeurs(ANombreMaximumServeurs),
      FTextes(std::move(ATextes)),
      FInfosADistance(std::move(AInfosADistance)),
      FListeADistance(std::move(AListeADistance)),
      FGestionTraitementDiffere(std::move(AGestionTraitementDiffere)),
      FInformationApplication(std::move(AInformationApplication)),
      FAttente(std::move(AAttente)),
      FDossierSpecial(std::move(ADossierSpecial)) {
  std::error_code erreur;
  // If the link cannot be read the path stays empty. GetCheminExecutableServeur then finds no
  // common folder for any candidate and keeps the first compatible one.
  FCheminExecutableConsole = FromUtf8(std::filesystem::read_symlink("/proc/self/exe", erreur).string());
  // Only the local mode creates these two objects. Other methods use a null FPersistance as the
  // sign that the set is not local, so it must not be created in the remote modes.
  if (!FInfosADistance.Active_MonoServeur && !FListeADistance->GetActif()) {
    FPersistance = std::make_unique<TPersistanceInfosServeursAdministres>(FInformationApplication,
                                                                         FDossierSpecial.get(), AIDComposant);
    FGestionSignalement = New<TGestionSignalementServeursAdministrables>(
        static_cast<IRechargementServeursAdministres*>(this), FGestionTraitementDiffere, APrefixeTubes, FAttente,
        std::move(AIntermediaire));
  }
  FAbonneListe = New<TAbonneListeServeursAdministresADistance>(this);
  FListeADistance->GetAbonnes()->Abonner(
      RefPtr<IInterface>(static_cast<IAbonneListeServeursAdministresADistance*>(FAbonneListe.get())), false);
  FSourceVerrouillage = New<TSourceEntitesVerrouillageServeurs>(this);
}

TGestionServeursAdministres::~TGestionServeursAdministres() {
  // Unsubscribing stops new notifications, but a queued addition may still own the subscriber.
  // Detacher covers that case by clearing the pointer the task will read.
  FListeADistance->GetAbonnes()->Desabonner(
      RefPtr<IInterface>(static_cast<IAbonneListeServeursAdministresADistance*>(FAbonneListe.get())));
  FAbonneListe->Detacher();
  FSourceVerrouillage->Detacher();
  // The pipes stop before the entities go: no reload reaches a set being freed.
  FGestionSignalement = nullptr;
  Vider();
  FPersistance.reset();
}

// Returns a copy of the pointers, so the set may change while a caller walks the result. The
// pointers stay owned by the set and become invalid once their entity is removed.
std::vector<TGestionServeurAdministreSignale*> TGestionServeursAdministres::GetServeurs() {
  std::vector<TGestionServeurAdministreSignale*> entites;
  entites.reserve(FServeurs.size());
  for (const auto& [identifiant, entite] : FServeurs) entites.push_back(entite);
  return entites;
}

// A linear search that returns the first match, or -1 when there is none; callers must test the
// sign before converting it to an index.
int32_t TGestionServeursAdministres::Indice(StringView AIdentifiant) const {
  for (size_t i = 0; i < FServeurs.size(); ++i)
    if (FServeurs[i].first == AIdentifiant) return static_cast<int32_t>(i);
  return -1;
}

TGestionServeurAdministreSignale* TGestionServeursAdministres::GetServeur(StringView AIdentifiant) {
  const int32_t i = Indice(AIdentifiant);
  return i < 0 ? nullptr : FServeurs[static_cast<size_t>(i)].second;
}

uint8_t TGestionServeursAdministres::GetEtatServeur(StringView AIdentifiant) {
  TGestionServeurAdministreSignale* entite = GetServeur(AIdentifiant);
  return entite ? entite->GetEtat() : kEtatEteint;
}

// The entity must already be in FServeurs, so that a subscriber looking it up by identifier finds
// it. The set's own subscribers are told before the lock's.
void TGestionServeursAdministres::NotifierAjout(TGestionServeurAdministreSignale* AEntite) {
  FAbonnes.Diffuser([&](IAbonneGestionServeursAdministres* AAbonne) { AAbonne->SurAjoutServeur(AEntite); });
  FSourceVerrouillage->Abonnes().Diffuser([&](IAbonneEntitesVerrouillage* AAbonne) { AAbonne->SurAjoutServeur(AEntite); });
}

// Must be called before Retirer: subscribers receive a pointer that is still valid and can still
// find the entity in the set.
void TGestionServeursAdministres::NotifierSuppression(TGestionServeurAdministreSignale* AEntite) {
  FAbonnes.Diffuser([&](IAbonneGestionServeursAdministres* AAbonne) { AAbonne->SurSuppressionServeur(AEntite); });
  FSourceVerrouillage->Abonnes().Diffuser(
      [&](IAbonneEntitesVerrouillage* AAbonne) { AAbonne->SurSuppressionServeur(AEntite); });
}

void TGestionServeursAdministres::NotifierChangementServeurActif(TEntiteAdministrable* AAncienne,
                                                                 TEntiteAdministrable* ANouvelle,
                                                                 bool ADeverrouiller) {
  // The console lock learns the new entity first: the window asks that
  // entity's login as it is told, and the lock must then answer for it (lock
  // it after refused logins, show its padlock), not for the previous one.
  FSourceVerrouillage->Abonnes().Diffuser([&](IAbonneEntitesVerrouillage* AAbonne) {
    AAbonne->SurChangementServeurActif(AAncienne, ANouvelle, ADeverrouiller);
  });
  FAbonnes.Diffuser([&](IAbonneGestionServeursAdministres* AAbonne) {
    AAbonne->SurChangementServeurActif(AAncienne, ANouvelle, ADeverrouiller);
  });
}

RefPtr<ISourceEntitesVerrouillage> TGestionServeursAdministres::SourceVerrouillage() const {
  return RefPtr<ISourceEntitesVerrouillage>(static_cast<ISourceEntitesVerrouillage*>(FSourceVerrouillage.get()));
}

void TGestionServeursAdministres::Retirer(TGestionServeurAdministreSignale* AEntite) {
  // The search is by pointer, not by identifier, and an entity outside the set is left untouched.
  // Erasing comes before Free so that a lookup made during the freeing cannot return a dying
  // entity.
  auto it = std::find_if(FServeurs.begin(), FServeurs.end(), [&](const auto& p) { return p.second == AEntite; });
  if (it == FServeurs.end()) return;
  FServeurs.erase(it);
  AEntite->Free();
}

void TGestionServeursAdministres::Vider() {
  if (FEntiteRacine) {
    // The member is cleared before the root is freed, so GetEntiteRacine gives null rather than a
    // half-destroyed object to code that runs meanwhile.
    TEntiteAdministrable* racine = FEntiteRacine;
    FEntiteRacine = nullptr;
    racine->Free();
  }
  std::vector<std::pair<String, TGestionServeurAdministreSignale*>> serveurs;
  // Swapping empties the set first: code triggered by the freeing sees no servers and cannot
  // disturb this loop. A second call to Vider finds nothing left to free.
  serveurs.swap(FServeurs);
  for (auto& [identifiant, entite] : serveurs) entite->Free();
}

bool TGestionServeursAdministres::VersionDeLaConsole(const TypeVersion& AVersion) {
  return AVersion == FInformationApplication->GetVersion();
}

// ---------------------------------------------------------------------------

void TGestionServeursAdministres::Initialiser(TEntiteAdministrable* AEntiteRacine) {
  // Stored before the set is filled, so subscribers told of the remote additions below can already
  // read the root.
  FEntiteRacine = AEntiteRacine;
  // The single server is the program's whole purpose in this mode, so a failed resolution ends the
  // application. The same failure for an entry of the list is tolerated.
  if (FInfosADistance.Active_MonoServeur) {
    if (!AjouterServeurADistance(FInfosADistance.AdresseServeur, FInfosADistance.PortServeur,
                                 kIdentifiantServeurUniqueTcp, {}, {}, true))
      EcransAdministration()->TerminerApplication();
  } else if (FListeADistance->GetActif()) {
    for (const TypeServeurAdministreADistance& entree : FListeADistance->GetServeurs())
      AjouterServeurADistance(entree.AdresseServeur, entree.PortServeur, entree.Identifiant, entree.Nom,
                              entree.Description, false);
  } else {
    // The first local reading is silent: no addition is announced, so users of the set must read
    // GetServeurs afterwards. The two remote modes do announce their additions.
    Recharger(true);
  }
}

// Resolves the address to IPv4, builds a socket attachment for it and adds the resulting entity to
// the set. AAfficherErreurs decides what a failed resolution does: true shows the message and
// returns false with nothing added, while false adds the entity anyway.
bool TGestionServeursAdministres::AjouterServeurADistance(const String& AAdresse, uint16_t APort,
                                                          const String& AIdentifiant, const String& ANom,
                                                          const String& ADescription, bool AAfficherErreurs) {
  String erreurResolution;
  sockaddr_storage adresse;
  // Zeroed because a failed resolution leaves it unfilled and it is still passed to the attachment
  // below.
  std::memset(&adresse, 0, sizeof(adresse));
  try {
    TypeTableauAdressesWinsock adresses =
        ResoudreAdresses(AAdresse, IntToStr(APort), 0, AF_INET, SOCK_STREAM, 0);
    // Thrown inside the try on purpose: an empty result joins the resolver's own failures in the
    // catch, and both end up as a text in erreurResolution.
    if (adresses.empty()) throw Exception(SEchecResolutionDns, AAdresse);
    adresse = PremiereAdresseIpv4(adresses);
  } catch (const Exception& e) {
    erreurResolution = e.Message();
  }
  RefPtr<IInstanciateurPointDAttache> instanciateur = New<TInstanciateurPointDAttacheSocket>(adresse);
  if (AAfficherErreurs && !erreurResolution.empty()) {
    EcransAdministration()->AfficherInformation(erreurResolution, {});
    return false;
  }
  TGestionServeurAdministreSignale* entite = FInstanciateur->Creer(instanciateur, {});
  // The identifier is the key used later by ModifierServeurADistance and RetirerServeurADistance,
  // so it must be the one the list uses in its notifications.
  FServeurs.emplace_back(AIdentifiant, entite);
  entite->SetAdresseServeur(AAdresse);
  entite->SetIdentifiantUnique(AIdentifiant);
  entite->MettreAJourLibelles(ANom, ADescription);
  NotifierAjout(entite);
  return true;
}

void TGestionServeursAdministres::ModifierServeurADistance(const String& AIdentifiant) {
  TGestionServeurAdministreSignale* entite = GetServeur(AIdentifiant);
  if (!entite) return;
  const TypeServeurAdministreADistance entree = FListeADistance->GetServeur(AIdentifiant);
  // Only the labels are refreshed; the entity keeps the attachment built from the address resolved
  // when it was added.
  entite->MettreAJourLibelles(entree.Nom, entree.Description);
}

void TGestionServeursAdministres::RetirerServeurADistance(const String& AIdentifiant) {
  TGestionServeurAdministreSignale* entite = GetServeur(AIdentifiant);
  if (!entite) return;
  NotifierSuppression(entite);
  Retirer(entite);
}

// Handles each entry of the file in one of three ways. A known server at the console's version is
// refreshed and reconnected, a known one at another version is removed, and an unknown one at the
// console's version is created. An unknown server at another version is ignored. Entities whose
// server is absent from the file are not touched. ASilencieux suppresses the notifications only.
void TGestionServeursAdministres::Recharger(bool ASilencieux) {
  if (!FPersistance) return;
  const TypeInfosServeurs infos = FPersistance->GetInfosServeursAdministres();
  for (const TypeInfosServeurAdministre& serveur : infos.InfosServeursSignales) {
    // The service identifier is the key of local entities, the same value passed to emplace_back
    // below; changing one without the other would create duplicates at the next reload.
    TGestionServeurAdministreSignale* entite = GetServeur(serveur.IdentifiantServiceWindows);
    const bool memeVersion = VersionDeLaConsole(serveur.Version);
    if (entite && memeVersion) {
      entite->MettreAJourLibelles(serveur.Nom, serveur.Descriptif);
      entite->SetCheminExecutable(serveur.CheminCompletExe);
      entite->AffecterVersionServeur(serveur.Version, serveur.Plateforme, serveur.PaysDistribution);
      if (!ASilencieux)
        entite->Abonnes().Diffuser([&](IAbonneGestionServeurAdministre* AAbonne) { AAbonne->SurSignalement(entite); });
      // Attempted even in silent mode, since a reload follows a server's announcement that it has
      // started.
      entite->TenterReconnexion();
    } else if (entite) {
      if (!ASilencieux) NotifierSuppression(entite);
      Retirer(entite);
    } else if (memeVersion) {
      RefPtr<IInstanciateurPointDAttache> instanciateur =
          New<TInstanciateurPointDAttacheTubeNomme>(serveur.NomTubeNomme);
      entite = FInstanciateur->Creer(instanciateur, serveur.GUID);
      entite->SetIdentifiantUnique(serveur.IdentifiantServiceWindows);
      entite->SetIdentifiantServiceWindows(serveur.IdentifiantServiceWindows);
      entite->MettreAJourLibelles(serveur.Nom, serveur.Descriptif);
      entite->SetCheminExecutable(serveur.CheminCompletExe);
      entite->AffecterVersionServeur(serveur.Version, serveur.Plateforme, serveur.PaysDistribution);
      // Added once its identifiers, labels, path and version are set, so subscribers see a
      // complete entity.
      FServeurs.emplace_back(serveur.IdentifiantServiceWindows, entite);
      if (!ASilencieux) NotifierAjout(entite);
    }
  }
}

// ---------------------------------------------------------------------------

void TGestionServeursAdministres::SupprimerServeur(TGestionServeurAdministreSignale* AEntite, bool AConfirmer) {
  // Rejects a null entity and one whose identifier is not in the set. In the single remote server
  // mode the call goes on to SupprimerServeurLocal, which returns at once for lack of a file.
  if (!AEntite || Indice(AEntite->IdentifiantUnique()) < 0) return;
  if (FListeADistance->GetActif())
    SupprimerServeurADistance(AEntite, AConfirmer);
  else
    SupprimerServeurLocal(AEntite, AConfirmer);
}

void TGestionServeursAdministres::SupprimerServeurLocal(TGestionServeurAdministreSignale* AEntite, bool AConfirmer) {
  // Only a server of the file of local servers can be deleted here.
  if (!FPersistance) return;
  RefPtr<IEcransAdministration> ecrans = EcransAdministration();
  // Read once, so that the question shown and the action taken agree even if the service's state
  // changes while the user answers.
  const bool serviceInstalle = AEntite->EstServiceWindowsInstalle();
  if (AConfirmer) {
    const String& question = serviceInstalle ? FTextes.MessageConfirmationSuppressionServeurAvecSWin
                                             : FTextes.MessageConfirmationSuppressionServeurSansSWin;
    if (ecrans->AfficherMessageSimpleAvecDelai(question, {}, 0, 1, 3, 1, 0, false) != kReponseOui) return;
  }
  // The service goes first: if its removal throws, the file entry and the entity both remain and
  // the deletion can be tried again.
  if (serviceInstalle) ecrans->SupprimerServiceWindows(AEntite->IdentifiantServiceWindows());
  FPersistance->SupprimerServeur(AEntite->IdentifiantServiceWindows());
  NotifierSuppression(AEntite);
  // Frees the entity, so AEntite must not be used after this line, here or by the caller.
  Retirer(AEntite);
}

void TGestionServeursAdministres::SupprimerServeurADistance(TGestionServeurAdministreSignale* AEntite,
                                                            bool AConfirmer) {
  // Any answer other than yes leaves the list untouched. Once the list has deleted the entry, its
  // notification may already have freed AEntite, so nothing here may use it afterwards.
  if (AConfirmer && EcransAdministration()->AfficherMessageSimpleAvecDelai(
                        LoadResString(SConfirmationSuppressionServeurADistance), {}, 0, 1, 3, 1, 0, false) !=
                        kReponseOui)
    return;
  // The list's notification removes the entity.
  FListeADistance->SupprimerServeur(AEntite->IdentifiantUnique());
}

bool TGestionServeursAdministres::AjoutServeurPossible() {
  if (FInfosADistance.Active_MonoServeur || FListeADistance->GetActif() || FNombreMaximumServeurs <= 0) return false;
  // The limit is exclusive: with a maximum of 5, four servers allow one more and five do not. The
  // size is converted to a signed type to match the limit's.
  return static_cast<int64_t>(FServeurs.size()) < FNombreMaximumServeurs;
}

String TGestionServeursAdministres::GetCheminExecutableServeur() {
  if (!FPersistance) return {};
  const TypeInfosServeurs infos = FPersistance->GetInfosServeursAdministres();
  // Candidates are ranked by how many leading folders they share with the console. For a console
  // in /opt/nv/bin, /opt/nv/srv/x scores 3 and /usr/nv/x scores 1, so the first is chosen.
  const std::vector<String> dossiersConsole = DossiersServeursAdministres(FCheminExecutableConsole);
  String choisi;
  size_t meilleur = 0;
  bool trouve = false;
  for (const TypeInfosExecutable& exe : infos.InfosExecutables) {
    // A candidate must exist on disk and match both the console's version and its platform;
    // closeness of folders counts only among those that pass.
    if (!FichierExisteServeursAdministres(exe.CheminCompletExe) || !VersionDeLaConsole(exe.Version) ||
        exe.Plateforme != FInformationApplication->GetPlateforme())
      continue;
    const size_t communs =
        DossiersCommunsServeursAdministres(DossiersServeursAdministres(exe.CheminCompletExe), dossiersConsole);
    // The flag lets a first candidate with no common folder be accepted, since 0 is not greater
    // than the initial 0. The strict comparison keeps the earlier entry on a tie.
    if (!trouve || communs > meilleur) {
      trouve = true;
      meilleur = communs;
      choisi = exe.CheminCompletExe;
    }
  }
  return choisi;
}

void TGestionServeursAdministres::AjouterServeur(const String& AIdentifiant) {
  RefPtr<IEcransAdministration> ecrans = EcransAdministration();
  // An empty confirmation text means that no question is asked and the installation goes ahead.
  if (!FTextes.MessageConfirmationAjoutServeur.empty() &&
      ecrans->AfficherMessageSimpleAvecDelai(FTextes.MessageConfirmationAjoutServeur, {}, 0, 1, 3, 1, 0, false) !=
          kReponseOui)
    return;
  const String executable = GetCheminExecutableServeur();
  if (executable.empty()) {
    ecrans->AfficherMessage(LoadResString(SExecutableCompatibleIntrouvable));
    return;
  }
  const TNVPatienceOptions options{NVPOInfinie};
  RefPtr<IProgression> patience = ecrans->CreerProgression(options, LoadResString(SPatienterDemarrageApplication));
  patience->Afficher();
  // This identifier is given to the installed service and is then the only means of recognising
  // the new server among the entities during the wait.
  const String identifiant = AIdentifiant.empty() ? TNVFactoryGUID::CreateGUID() : AIdentifiant;
  try {
    // The new server writes itself into the file and announces its start:
    // it joins the set through the reload that follows.
    if (ecrans->InstallerServiceWindows(identifiant, executable)) {
      const int64_t debut = TickCountMs();
      // Waits in steps of 200 ms for at most about 15 s, so around 75 passes. Leaving by timeout
      // is not an error: the server can still join through a later reload, but ModifierLibelles is
      // not called for it.
      while (TickCountMs() - debut < kDelaiDemarrageNouveauServeurMs) {
        RefPtr<TConditionAttenteDelai> pas = New<TConditionAttenteDelai>(kPasAttenteNouveauServeurMs);
        FAttente->Attendre(pas.get(), kPasAttenteNouveauServeurMs);
        TGestionServeurAdministreSignale* arrive = nullptr;
        // The set can change during the wait, so it is searched afresh on each pass and no entity
        // is kept from one to the next. An entity that is present but still inaccessible does not
        // count as arrived.
        for (const auto& [cle, entite] : FServeurs)
          if (entite->IdentifiantServeur() == identifiant && !entite->EstInaccessible()) arrive = entite;
        if (arrive) {
          // Hidden before ModifierLibelles so that the waiting display does not stay up during
          // that call.
          patience->Masquer();
          arrive->ModifierLibelles();
          break;
        }
      }
    }
  } catch (...) {
    // Without this the waiting display would remain after a failed installation; the exception
    // still reaches the caller.
    patience->Masquer();
    throw;
  }
  // Also reached after a refused installation or a timeout, where nothing has hidden the display
  // yet. After a successful arrival this is a second call.
  patience->Masquer();
}
