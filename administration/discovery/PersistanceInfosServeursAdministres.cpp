/*
 * Reads the shared XML file that lists the local servers and executables, and removes entries from
 * it. Both public operations take the named lock, check who could have written the file, load it
 * afresh and save only when an entry was removed. The lock covers the whole sequence, since an
 * entry written by another lock holder between the load and the save would otherwise be lost.
 * Parsing is kept apart from file access: LireInfosServeursAdministres works on a document and
 * asks a function whether an executable exists. After a successful save the rights on the file are
 * set again.
 */
#include "administration/discovery/PersistanceInfosServeursAdministres.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "application/information/ProduitsNorvane.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/system/DroitsUtilisateurs.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/Synchro.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

constexpr const char16_t* kServeurs = u"SERVEURS";
constexpr const char16_t* kServeur = u"SERVEUR";
constexpr const char16_t* kExecutables = u"EXECUTABLES";
constexpr const char16_t* kExecutable = u"EXECUTABLE";
constexpr const char16_t* kCheminCompletExe = u"CHEMINCOMPLETEXE";
constexpr const char16_t* kIdentifiantServiceWindows = u"IDENTIFIANTSERVICEWINDOWS";

// The text of a child element; empty when it is missing.
String TexteFils(TDomNoeud ANoeud, StringView ANom) {
  TDomNoeud fils = ANoeud.SelectionnerNoeud(String(ANom));
  return fils ? fils.Texte() : String();
}

// The first child "TypeVersion": one "Numero" per number, in order; none is
// the empty version. False when a number is not one.
bool LireVersion(TDomNoeud ANoeud, TypeVersion& AVersion) {
  AVersion = TypeVersion();
  TDomNoeud element = ANoeud.SelectionnerNoeud(u"TypeVersion");
  if (!element) return true;
  std::vector<uint32_t> numeros;
  for (TDomNoeud numero : SelectionnerNoeuds(element, u"Numero")) {
    uint64_t valeur = 0;
    // Each number must fit in 32 bits: 4294967296 makes the whole version unreadable instead of
    // wrapping to 0. AVersion is then still the empty version, as it is filled only after the
    // loop.
    if (!EssayerTexteEnUInt64(numero.Texte(), valeur) || valeur > 0xFFFFFFFFu) return false;
    numeros.push_back(static_cast<uint32_t>(valeur));
  }
  AVersion = TypeVersion::Create(std::move(numeros));
  return true;
}

// Looks the name up in the run-time description of E, so stored entries depend on the names of the
// values, not on their order. AValeur is left untouched when the name is unknown.
template <class E>
bool EnumDepuisNom(const String& ANom, E& AValeur) {
  int32_t ordinal = 0;
  if (!TypeInfo<E>()->ValeurDeNom(ANom, ordinal)) return false;
  AValeur = static_cast<E>(ordinal);
  return true;
}

// The fields an executable and a server share; false for an unknown platform
// or country name.
bool LireCommun(TDomNoeud ANoeud, String& AChemin, TypeVersion& AVersion, TypePlateforme& APlateforme,
                TypePaysDistribution& APays) {
  AChemin = TexteFils(ANoeud, kCheminCompletExe);
  if (!LireVersion(ANoeud, AVersion)) return false;  // a number that is not one: the entry is left out
  return EnumDepuisNom(TexteFils(ANoeud, u"PLATEFORME"), APlateforme) &&
         EnumDepuisNom(TexteFils(ANoeud, u"PAYSDISTRIBUTION"), APays);
}

// Callers must test AExiste before using the result: 0, the starting value, is also the number of
// root's group.
gid_t GidGroupeProduit(bool& AExiste) {
  uint32_t groupe = 0;
  AExiste = IdGroupeProduit(groupe);
  return groupe;
}

// A user of the product's group (by its primary group or as a member).
bool UtilisateurDuProduit(uid_t AUid) {
  bool groupeExiste = false;
  const gid_t groupe = GidGroupeProduit(groupeExiste);
  if (!groupeExiste) return false;
  // This buffer and the one for the group hold the strings that `p` and `g` point to, so both must
  // live until the names have been compared. An account or group that is missing, or too large for
  // 16384 bytes, counts as not belonging to the product.
  std::vector<char> tampon(16384);
  passwd p{};
  passwd* utilisateur = nullptr;
  if (getpwuid_r(AUid, &p, tampon.data(), tampon.size(), &utilisateur) != 0 || !utilisateur) return false;
  // Tested apart because the member list of a group usually leaves out the users who have it as
  // their primary group.
  if (utilisateur->pw_gid == groupe) return true;
  std::vector<char> tamponGroupe(16384);
  group g{};
  group* trouve = nullptr;
  if (getgrgid_r(groupe, &g, tamponGroupe.data(), tamponGroupe.size(), &trouve) != 0 || !trouve) return false;
  for (char** membre = trouve->gr_mem; membre && *membre; ++membre)
    if (std::strcmp(*membre, utilisateur->pw_name) == 0) return true;
  return false;
}

// Owned by root, this user or a user of the product (the servers' accounts),
// and writable by nobody but its owner and the product's group.
bool ProtegeContreEcriture(const struct stat& AEtat) {
  // The owner comes first because an owner can change the mode at will, whatever the bits say now.
  if (AEtat.st_uid != 0 && AEtat.st_uid != ::geteuid() && !UtilisateurDuProduit(AEtat.st_uid)) return false;
  if (AEtat.st_mode & S_IWOTH) return false;
  // With an accepted owner, mode 0664 passes for the product's group and fails for another one,
  // 0644 passes for either, and 0666 has already failed on the test above.
  if (AEtat.st_mode & S_IWGRP) {
    bool groupeExiste = false;
    const gid_t groupe = GidGroupeProduit(groupeExiste);
    if (!groupeExiste || AEtat.st_gid != groupe) return false;
  }
  return true;
}

// Takes a named lock for one operation; released whatever happens.
class TVerrouServeursAdministrables {
 public:
  // The wait has no limit, so work done under the lock should stay short. The handle is borrowed:
  // the destructor gives the lock back but does not close it.
  explicit TVerrouServeursAdministrables(HANDLE AMutex) : FMutex(AMutex) { WaitForSingleObject(FMutex, INFINITE); }
  ~TVerrouServeursAdministrables() { ReleaseMutex(FMutex); }
  // A copy would release the lock a second time.
  TVerrouServeursAdministrables(const TVerrouServeursAdministrables&) = delete;
  TVerrouServeursAdministrables& operator=(const TVerrouServeursAdministrables&) = delete;

 private:
  HANDLE FMutex;
};

}  // namespace

// ARetire is set to true but not reset here, so the caller starts it at false; true means that
// ARacine was changed and needs saving. Servers and executables are read in two independent passes
// under the same rules.
TypeInfosServeurs LireInfosServeursAdministres(TDomNoeud ARacine,
                                               const std::function<bool(const String&)>& AExecutableExiste,
                                               bool& ARetire) {
  TypeInfosServeurs infos;
  for (TDomNoeud noeud : SelectionnerNoeuds(ARacine, Format(u"%s/%s", {String(kServeurs), String(kServeur)}))) {
    // Tested before the other fields, so an entry whose executable is gone is removed even when
    // the rest of it cannot be read.
    if (!AExecutableExiste(TexteFils(noeud, kCheminCompletExe))) {
      noeud.Parent().RetirerEnfant(noeud);
      ARetire = true;
      continue;
    }
    TypeInfosServeurAdministre serveur;
    // An entry that does not read, for example one with an unknown platform name, is left out of
    // the answer but stays in the document and does not set ARetire.
    if (!LireCommun(noeud, serveur.CheminCompletExe, serveur.Version, serveur.Plateforme, serveur.PaysDistribution))
      continue;
    serveur.NomTubeNomme = TexteFils(noeud, u"NOMTUBENOMME");
    serveur.Nom = TexteFils(noeud, u"NOM");
    serveur.Descriptif = TexteFils(noeud, u"DESCRIPTIF");
    serveur.IdentifiantServiceWindows = TexteFils(noeud, kIdentifiantServiceWindows);
    serveur.GUID = TexteFils(noeud, u"GUID");
    infos.InfosServeursSignales.push_back(std::move(serveur));
  }
  for (TDomNoeud noeud :
       SelectionnerNoeuds(ARacine, Format(u"%s/%s", {String(kExecutables), String(kExecutable)}))) {
    if (!AExecutableExiste(TexteFils(noeud, kCheminCompletExe))) {
      noeud.Parent().RetirerEnfant(noeud);
      ARetire = true;
      continue;
    }
    TypeInfosExecutable executable;
    if (LireCommun(noeud, executable.CheminCompletExe, executable.Version, executable.Plateforme,
                   executable.PaysDistribution))
      infos.InfosExecutables.push_back(std::move(executable));
  }
  return infos;
}

String NomMutexServeursAdministrables(IInformationApplication* AInformationApplication, StringView AIDComposant) {
  const TypeVersion version = TypeVersion::Create(AInformationApplication->GetVersion(), 2);
  return Format(u"Global\\%s%s%d%d%s",
                {AInformationApplication->GetCodeProduit(), String(AIDComposant),
                 static_cast<int64_t>(version.Numeros[0]), static_cast<int64_t>(version.Numeros[1]),
                 CodePaysDistribution(AInformationApplication->GetPaysDistribution())});
}

TPersistanceInfosServeursAdministres::TPersistanceInfosServeursAdministres(
    RefPtr<IInformationApplication> AInformationApplication, IDossierSpecial* ADossierSpecial, StringView AIDComposant)
    : FInformationApplication(std::move(AInformationApplication)) {
  const String dossier = ADossierSpecial->DossierGenre(AIDComposant, rdsDonneesCommunes, NDS_AppliVersionnee,
                                                       {odsCreer, odsAvecPays}, u"");
  FNomFichier = TPath::Make(dossier, kNomFichierServeursAdministrables, true);
  FNomMutex = NomMutexServeursAdministrables(FInformationApplication.get(), AIDComposant);
  // The lock files of the named lock are the product's, like those of the
  // settings files: no "everyone" rights.
  FMutex = CreateMutex(false, FNomMutex);
  // No operation can run without the lock, so construction fails. The destructor does not run in
  // that case, and there is no handle to close.
  if (!FMutex) throw Exception(Format(SVerrouServeursLocauxImpossible, FNomFichier));
}

TPersistanceInfosServeursAdministres::~TPersistanceInfosServeursAdministres() {
  if (FMutex) CloseHandle(FMutex);
}

// Both callers run this with the lock held and before loading, so the content of a refused file is
// not parsed.
void TPersistanceInfosServeursAdministres::VerifierProtection() const {
  const std::string natif = CheminNatif(FNomFichier);
  struct stat etat {};
  bool protege = true;
  // A file that does not exist yet passes this step, and the folder is judged next.
  if (::stat(natif.c_str(), &etat) == 0) protege = ProtegeContreEcriture(etat);
  // "/a/b/c.xml" gives "/a/b/". A bare name has no slash, so npos + 1 wraps to 0, the text is
  // empty and the folder is not checked.
  const std::string dossier = natif.substr(0, natif.find_last_of('/') + 1);
  // A folder writable by everyone is still accepted with the sticky bit, as on /tmp (mode 1777):
  // there only root and the owner of the file or of the folder may rename or delete the file.
  struct stat etatDossier {};
  // A folder open to everyone lets anyone put another file in its place.
  if (protege && !dossier.empty() && ::stat(dossier.c_str(), &etatDossier) == 0)
    protege = !(etatDossier.st_mode & S_IWOTH) || (etatDossier.st_mode & S_ISVTX && ProtegeContreEcriture(etat));
  if (!protege) throw Exception(Format(SFichierServeursLocauxNonProtege, FNomFichier));
}

TypeInfosServeurs TPersistanceInfosServeursAdministres::GetInfosServeursAdministres() {
  // Declared first so that it is destroyed last, after `fichier` has been let go.
  TVerrouServeursAdministrables verrou(FMutex);
  VerifierProtection();
  auto fichier =
      New<TPersistanceParametresApplicatif>(FNomFichier, FInformationApplication->GetVersion().EnChaine(u"."));
  bool retire = false;
  // An empty path counts as a missing executable, so an entry without CHEMINCOMPLETEXE is removed
  // too.
  TypeInfosServeurs infos = LireInfosServeursAdministres(
      fichier->GetNodeRoot(), [](const String& AChemin) { return !AChemin.empty() && TPath::Exists(AChemin); },
      retire);
  // A plain read writes nothing. If the save fails, no error is raised and the answer still leaves
  // the removed entries out.
  if (retire && fichier->EcrireFichier()) RestreindreAuxUtilisateursProduit(CheminNatif(FNomFichier));
  return infos;
}

// False covers three cases alike: no SERVEURS element, no server with this identifier, and a
// failed save. The EXECUTABLES part is not touched.
bool TPersistanceInfosServeursAdministres::SupprimerServeur(StringView AIdentifiantServiceWindows) {
  TVerrouServeursAdministrables verrou(FMutex);
  VerifierProtection();
  auto fichier =
      New<TPersistanceParametresApplicatif>(FNomFichier, FInformationApplication->GetVersion().EnChaine(u"."));
  TDomNoeud serveurs = fichier->GetNodeRoot().SelectionnerNoeud(kServeurs);
  if (!serveurs) return false;
  // Compared as text, not through an XPath literal: an identifier holding a
  // quote cannot change the selection.
  for (TDomNoeud serveur : SelectionnerNoeuds(serveurs, kServeur)) {
    if (TexteFils(serveur, kIdentifiantServiceWindows) != AIdentifiantServiceWindows) continue;
    // Each path below returns, so the loop does not go on over children it has just changed, and
    // one call removes at most one server.
    serveurs.RetirerEnfant(serveur);
    if (!fichier->EcrireFichier()) return false;
    // A file this console wrote again stays the product's administrators'.
    RestreindreAuxUtilisateursProduit(CheminNatif(FNomFichier));
    return true;
  }
  return false;
}
