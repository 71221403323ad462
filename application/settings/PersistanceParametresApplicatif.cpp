/*
 * Keeps the application's settings as an XML document in memory, backed by one file that several
 * processes may share. Construction settles the file name, derives a named mutex from it and reads
 * the file; reads and writes of the settings both take that mutex. The state last read or written
 * (inode, time, size) is remembered, and a difference from the disk reveals another process's
 * change. Damaged files are moved aside, whereas an unreachable one stays in place and blocks
 * writing until a reset. Section methods touch only the document: nothing reaches the disk before
 * EcrireFichier.
 */
#include "application/settings/PersistanceParametresApplicatif.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/InfosVersionExecutable.h"
#include "application/information/LigneDeCommande.h"
#include "communication/security/Hachage.h"
#include "communication/security/Md5Interne.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/system/DroitsUtilisateurs.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/texts/Horloges.h"
#include "foundation/system/NVDirectory.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/SettingsRoot.h"
#include "platform/system/Synchro.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"


namespace fs = std::filesystem;

// The holes are numbered because the caller's text, argument 2, is printed before the error code
// (0) and its wording (1).
NV_RESOURCESTRING(SCreationVerrouParametres, u"Impossible de créer le verrou du fichier de paramètres %2:s (0x%0:.8x) : %1:s");

namespace {

constexpr const char16_t* kRacine = u"ROOT";
constexpr const char16_t* kAttributVersion = u"VERSION";
constexpr uint32_t kFiltreDerniereEcriture = 16;  // FILE_NOTIFY_CHANGE_LAST_WRITE

// The parts of a file name: folder (with its separator), name without
// extension, extension with its dot.
struct TypePartiesNom {
  String Dossier, Base, Extension;
};

// Only the last dot of the name counts: "/srv/app/config.old.xcfg" gives "/srv/app/", "config.old"
// and ".xcfg". Without a dot the extension stays empty. The folder is taken off first, so a dot in
// a folder name is not mistaken for an extension.
TypePartiesNom Decouper(StringView fichier) {
  TypePartiesNom p;
  p.Dossier = ExtraireDossier(fichier);
  String nom = ExtraireNomFichier(fichier);
  const size_t point = nom.rfind(u'.');
  if (point != String::npos) {
    p.Extension = nom.substr(point);
    nom.resize(point);
  }
  p.Base = std::move(nom);
  return p;
}

String ChangerExtension(StringView fichier, StringView extension) {
  TypePartiesNom p = Decouper(fichier);
  return p.Dossier + p.Base + String(extension);
}

// lstat looks at the name itself, so a symbolic link whose target is gone still counts as
// existing. Any failure of the call counts as absent.
bool Existe(const String& fichier) {
  std::string natif = CheminNatif(fichier);
  struct stat st {};
  return !natif.empty() && ::lstat(natif.c_str(), &st) == 0;
}

void Supprimer(const String& fichier) {
  std::string natif = CheminNatif(fichier);
  if (!natif.empty()) ::unlink(natif.c_str());
}

// The lock files of a named mutex, as the platform lays them out.
std::vector<fs::path> FichiersVerrou(StringView nomMutex) {
  String nom(nomMutex);
  const String prefixe = u"Global\\";
  if (nom.starts_with(prefixe)) nom.erase(0, prefixe.size());
  fs::path base = SettingsAreaFolder(SettingsArea::Locks) / "mutex" / "Global" / ToUtf8(nom);
  return {fs::path(base.string() + ".lock"), fs::path(base.string() + ".presence")};
}

// Holds a mutex for a scope, waiting without limit (an abandoned mutex is
// taken all the same: the file is whole, since writes are atomic).
class TVerrouMutex {
 public:
  // Throwing here means the object never exists, so the destructor cannot release a mutex that was
  // not taken.
  explicit TVerrouMutex(HANDLE mutex) : FMutex(mutex) {
    const DWORD r = WaitForSingleObject(FMutex, INFINITE);
    FPris = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0;
    if (!FPris) throw CreerExceptionDerniereErreurWindows(SCreationVerrouParametres, u"WaitForSingleObject");
  }
  ~TVerrouMutex() {
    if (FPris) ReleaseMutex(FMutex);
  }
  TVerrouMutex(const TVerrouMutex&) = delete;
  TVerrouMutex& operator=(const TVerrouMutex&) = delete;

 private:
  HANDLE FMutex;
  bool FPris = false;
};

// The file could not be opened: this is no damage of its content.
NV_EXCEPTION_CLASS(EFichierInaccessible, Exception);

// Nanoseconds are cut down to milliseconds and an absent file gives 0. The date is therefore
// coarser than the state, and changes are detected on the state.
TDateTime DateDepuisEtat(const TypeEtatFichierParametres& etat) {
  if (!etat.Existe) return 0;
  return UtcMsEnDateTime(etat.ModificationNs / 1000000, false);
}

TypeEtatFichierParametres EtatDepuisStat(const struct stat& st) {
  TypeEtatFichierParametres e;
  e.Existe = true;
  e.Inode = st.st_ino;
  // Seconds are widened before the multiplication: 1700000000 s becomes 1.7e18 ns, far beyond 32
  // bits but below the 64-bit limit of about 9.2e18.
  e.ModificationNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  e.Taille = st.st_size;
  return e;
}

}  // namespace

void RestreindreAuxUtilisateursProduit(const fs::path& fichier) {
  RestreindreAuxUtilisateursProduit(std::vector<fs::path>{fichier});
}

void RestreindreAuxUtilisateursProduit(const std::vector<fs::path>& fichiers) {
  // The group is looked up once for all the files: each look-up of an absent
  // group goes through every source of the account database.
  uint32_t gid = 0;
  bool groupeCherche = false, groupeTrouve = false;
  for (const fs::path& fichier : fichiers) {
    struct stat st {};
    // Files that are absent or belong to another user are passed over: an ordinary process may not
    // change the mode of a file it does not own.
    if (::stat(fichier.c_str(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    if (!groupeCherche) {
      groupeTrouve = IdGroupeProduit(gid);
      groupeCherche = true;
    }
    bool avecGroupe = groupeTrouve;
    // An owner of -1 leaves the owner unchanged. If the product group is unknown or cannot be
    // assigned, the mode falls back to 0600; 0660 would open the file to whatever group it already
    // has.
    if (avecGroupe && st.st_gid != gid && ::chown(fichier.c_str(), static_cast<uid_t>(-1), gid) != 0) avecGroupe = false;
    ::chmod(fichier.c_str(), avecGroupe ? 0660 : 0600);
  }
}

// ---------------------------------------------------------------------------
// Names

String NomFichierCorrompu(StringView AFichier) {
  // "config.xcfg" becomes "config.corrompu.xcfg", and its note "config.corrompu.xcfg.txt".
  // Existence of the first is what LireFichier tests to set FCorrompu.
  TypePartiesNom p = Decouper(AFichier);
  return p.Dossier + p.Base + u".corrompu" + p.Extension;
}

String NomNoteCorruption(StringView AFichier) { return NomFichierCorrompu(AFichier) + u".txt"; }

// The name stops at the minute (`nn`), so two copies within the same minute share one name;
// ReInitialiserDocument then keeps the first.
String NomFichierCopieDatee(StringView AFichier, TDateTime ADate) {
  TypePartiesNom p = Decouper(AFichier);
  return Format(u"%s%s_%s%s", p.Dossier, p.Base, FormaterDateHeure(u"yyyy_mm_dd_hh_nn", ADate, ParametresDate()),
                p.Extension);
}

// Lower-casing makes spellings that differ only in case share one mutex. The path is otherwise
// hashed as given, so processes meet on the same mutex only if they name the file by the same
// path.
String NomMutexParametresApplicatif(StringView AFichier) {
  // Our own MD5 of the UTF-8 bytes, the same digest as HacherMD5's: the
  // crypto library is not brought up (configuration read, providers loaded)
  // on the way to the first window for the sake of a name.
  const std::string octets = ToUtf8(LowerCaseLocale(AFichier));
  return u"Global\\" + EmpreinteMD5EnTexte(Md5Interne(octets.data(), octets.size()));
}

// ---------------------------------------------------------------------------
// Construction

TPersistanceParametresApplicatif::TPersistanceParametresApplicatif(StringView APath, StringView AVersionApplication)
    : TAvecInterfaces(true), FVersionApplication(AVersionApplication) {
  // An empty path puts the file beside the executable; a path ending in a separator, such as
  // "/srv/app/", receives the executable's name with .xcfg; anything else is the complete file
  // name.
  if (APath.empty()) {
    FFichier = ChangerExtension(NomFichierExecutable(), u".xcfg");
  } else if (ExtraireNomFichier(APath).empty()) {
    FFichier = TPath::Make(APath, ChangerExtension(ExtraireNomFichier(NomFichierExecutable()), u".xcfg"), true);
  } else {
    FFichier = String(APath);
  }
  // The name must be settled first, since the mutex derives from it, and LireFichier needs the
  // mutex.
  CreerMutex();
  LireFichier();
}

TPersistanceParametresApplicatif::~TPersistanceParametresApplicatif() {
  // Nothing may escape a destructor. The watcher goes first because its handler was given a
  // pointer to this object.
  try {
    SetAvecServiceNorvaneSurveillance(false);
  } catch (...) {
  }
  if (FMutex) CloseHandle(FMutex);
}

RefPtr<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateVersionApplication(StringView APath) {
  return New<TPersistanceParametresApplicatif>(APath, GetInformationApplication()->GetVersion().EnChaine(u"."));
}

RefPtr<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateNiveau(
    IDossierSpecial* ADossierSpecial, TypeNiveauDossierSpecial ANiveau, StringView AComplement) {
  const String dossier = ADossierSpecial->Dossier(rdsDonneesCommunes, ANiveau, {odsCreer, odsAvecPays}, AComplement);
  auto persistance = CreateVersionApplication(TPath::Make(dossier, u"config.xcfg", true));
  // Set after construction, so the file has already been read by then; reading cannot depend on
  // the level.
  persistance->FNiveauDossierSpecial = ANiveau;
  return persistance;
}

RefPtr<TPersistanceParametresApplicatif> TPersistanceParametresApplicatif::CreateApplication(
    IDossierSpecial* ADossierSpecial) {
  String nom = Decouper(NomFichierExecutable()).Base;
  String suffixe;
  // With a suffix of "test", an executable named "app" uses "app_test.xcfg" instead of "app.xcfg",
  // and so a separate mutex too.
  if (TLigneDeCommande::ValeurParam(u"ForcerSuffixeXFCGApp", suffixe)) nom = Format(u"%s_%s", nom, suffixe);
  auto persistance =
      CreateVersionApplication(TPath::Make(ADossierSpecial->GetDossierDonnees(), nom + u".xcfg", true));
  persistance->FNiveauDossierSpecial = NDS_Application;
  return persistance;
}

void TPersistanceParametresApplicatif::CreerMutex() {
  FNomMutex = NomMutexParametresApplicatif(FFichier);
  FMutex = CreateMutex(false, FNomMutex);
  if (!FMutex) throw CreerExceptionDerniereErreurWindows(SCreationVerrouParametres, FFichier);
  // Done after CreateMutex, because files that do not exist yet are skipped.
  RestreindreAuxUtilisateursProduit(FichiersVerrou(FNomMutex));
}

// ---------------------------------------------------------------------------
// The file's state

TypeEtatFichierParametres TPersistanceParametresApplicatif::EtatFichier() const {
  // A path that cannot be converted and a failed stat both return the empty state, the same one
  // LireFichier records for a missing file.
  std::string natif = CheminNatif(FFichier);
  struct stat st {};
  if (natif.empty() || ::stat(natif.c_str(), &st) != 0) return {};
  return EtatDepuisStat(st);
}

void TPersistanceParametresApplicatif::MemoriserEtat(const TypeEtatFichierParametres& AEtat) {
  FEtatFichier = AEtat;
  FDateFichier = DateDepuisEtat(AEtat);
}

// ---------------------------------------------------------------------------
// Reading

void TPersistanceParametresApplicatif::InitialiserDocument() {
  // The new root has no VERSION yet: GetVersion returns an empty list of numbers until
  // EcrireFichier stamps it.
  FDocument.AjouterEnfant(FDocument.CreerInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  FDocument.AjouterEnfant(FDocument.CreerElement(kRacine));
}

// The caller holds the mutex. The exception type carries the verdict: EFichierInaccessible leaves
// the file alone, while any other Exception makes LireFichier move it aside as damaged.
void TPersistanceParametresApplicatif::ChargerSousVerrou() {
  std::string natif = CheminNatif(FFichier);
  if (natif.empty()) throw EFichierInaccessible(Format(SFichierParametresInaccessible, FFichier));
  // Another process may hold the file (an editor writing it in place, a backup):
  // wait for it, within a bound, rather than take it for damaged.
  const auto echeance = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDelaiMaxOuvertureMs);
  int fd = -1;
  for (;;) {
    fd = ::open(natif.c_str(), O_RDONLY | O_CLOEXEC);
    int erreur = fd < 0 ? errno : 0;
    if (fd >= 0) {
      // LOCK_NB keeps the wait in this loop, where the deadline applies. The lock is advisory: it
      // only notices programs that use flock too. Closing the descriptor releases it.
      if (::flock(fd, LOCK_SH | LOCK_NB) == 0) break;
      // Kept before close, which may overwrite errno.
      erreur = errno;
      ::close(fd);
      fd = -1;
    }
    // Only these errors are worth a retry; a missing file or a refused access, for instance, fails
    // at once.
    const bool passager = erreur == EWOULDBLOCK || erreur == EINTR || erreur == EBUSY || erreur == ETXTBSY;
    if (!passager || std::chrono::steady_clock::now() >= echeance)
      throw EFichierInaccessible(Format(SFichierParametresInaccessible, FFichier) + u" : " +
                                 TexteErreurWindows(ErrnoToWinError(erreur)));
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseOuvertureMs));
  }
  std::string contenu;
  struct stat st {};
  // The state is taken from the open descriptor before reading, so it belongs to the very file
  // being read. If the name is replaced meanwhile, the next comparison sees the difference.
  bool lu = ::fstat(fd, &st) == 0;
  if (lu) {
    char tampon[65536];
    for (;;) {
      ssize_t n = ::read(fd, tampon, sizeof tampon);
      // An interrupted read is simply repeated; 0 marks the end of the file, and any other error
      // rejects the partial content.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) lu = false;
      if (n <= 0) break;
      contenu.append(tampon, static_cast<size_t>(n));
    }
  }
  const int erreurLecture = errno;
  ::close(fd);
  if (!lu)
    throw EFichierInaccessible(Format(SFichierParametresInaccessible, FFichier) + u" : " +
                               TexteErreurWindows(ErrnoToWinError(erreurLecture)));
  MemoriserEtat(EtatDepuisStat(st));
  if (!FDocument.ChargerOctets(contenu.data(), contenu.size())) throw Exception(SErreurLectureFichierXml);
  const TDomNoeud racine = FDocument.Racine();
  // The root's name is compared in upper case, so "root" is accepted as well as "ROOT".
  if (!racine || UpperCase(racine.Nom()) != kRacine) throw Exception(SRootInvalide);
}

// Only the latest damaged file is kept, since the previous one is removed. The rename frees the
// name, so the next write creates a new file.
void TPersistanceParametresApplicatif::MettreDeCote(const String& AMessage) {
  const String corrompu = NomFichierCorrompu(FFichier);
  const std::string natifCorrompu = CheminNatif(corrompu), natif = CheminNatif(FFichier);
  ::unlink(natifCorrompu.c_str());
  ::rename(natif.c_str(), natifCorrompu.c_str());
  try {
    // The three leading bytes are the UTF-8 byte order mark, which tells text editors the
    // encoding.
    std::string note = "\xEF\xBB\xBF" + ToUtf8(AMessage);
    EcrireFichierAtomique(NomNoteCorruption(FFichier), note.data(), note.size());
  } catch (...) {
    // The note is a courtesy: its failure changes nothing.
  }
}

void TPersistanceParametresApplicatif::LireFichier() {
  FDocument = TDomDocument();
  TVerrouMutex verrou(FMutex);
  // The flag comes from the disk, so a corruption found in an earlier run is still reported until
  // EffacerCorruption is called.
  FCorrompu = Existe(NomFichierCorrompu(FFichier));
  FLectureImpossible = false;
  // A missing file is a normal start, not an error: an empty document is prepared in memory and
  // nothing is written yet.
  if (!Existe(FFichier)) {
    MemoriserEtat({});
    InitialiserDocument();
    return;
  }
  // EFichierInaccessible derives from Exception, so its handler has to come first; otherwise a
  // merely locked file would be moved aside.
  try {
    ChargerSousVerrou();
  } catch (const EFichierInaccessible&) {
    // Not damaged, only out of reach: left where it is, and kept from being
    // overwritten by settings that were never read.
    FLectureImpossible = true;
    FDocument = TDomDocument();
    InitialiserDocument();
  } catch (const Exception& e) {
    MettreDeCote(e.Message());
    FDocument = TDomDocument();
    InitialiserDocument();
    // The state is taken again after the rename, or our own move would later look like a change by
    // another process.
    MemoriserEtat(EtatFichier());
    FCorrompu = true;
  }
}

// ---------------------------------------------------------------------------
// Writing

bool TPersistanceParametresApplicatif::EcrireFichier() {
  // Every failure ends as false, exceptions included, so callers must test the result to know
  // whether the settings were saved.
  try {
    if (FLectureImpossible) return false;
    TDomNoeud racine = FDocument.Racine();
    if (racine) TXMLUtils::AffecterAttribut(racine, kAttributVersion, FVersionApplication);
    bool modifie = false;
    {
      TVerrouMutex verrou(FMutex);
      // The check needs a handler; without one, the last writer wins. It runs under the mutex, so
      // no process using the same mutex can write between the comparison and the save.
      if (FTraitementModifExterne) {
        const TypeEtatFichierParametres etat = EtatFichier();
        if (!(etat == FEtatFichier)) {
          // The new state is remembered even though the write is refused, so a second call goes
          // through and replaces the other version unless the file has changed again.
          MemoriserEtat(etat);
          modifie = true;
        }
      }
      if (!modifie) {
        TDirectory::CreateDirectory(ExtraireDossier(FFichier));
        // The state of the file this write made, not of whatever the name
        // shows afterwards: another process may replace it at once, and that
        // change must still be seen.
        struct stat ecrit {};
        TXMLUtils::SauverDocument(FDocument, FFichier, &ecrit);
        MemoriserEtat(EtatDepuisStat(ecrit));
      }
    }
    if (modifie) {
      // The handler decides (re-read, merge, tell the user); this write is not done.
      RefPtr<ITraitementModifExternePersistanceApplicatif> traitement = FTraitementModifExterne;
      // Called once the mutex is released, so other processes do not wait on the handler. True
      // tells it that a write was refused; VerifierModifExterne passes false.
      traitement->SurModificationExterne(this, true);
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TPersistanceParametresApplicatif::ReInitialiserDocument(bool AConserverAncienFichier) {
  if (AConserverAncienFichier) {
    try {
      const String copie = NomFichierCopieDatee(FFichier, UtcMsEnDateTime(MaintenantUtcMs(), false));
      std::string natifCopie = CheminNatif(copie);
      // An existing copy is never replaced, and without a current file there is nothing to keep.
      // Whatever happens to the copy, the reset goes on.
      if (!natifCopie.empty() && !Existe(copie) && Existe(FFichier)) {
        // Through a new file renamed into place, as every settings file.
        std::ifstream source(CheminNatif(FFichier), std::ios::binary);
        std::string contenu((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
        if (source.good() || source.eof()) EcrireFichierAtomique(copie, contenu.data(), contenu.size());
      }
    } catch (...) {
      // A copy of the same minute already kept the older settings.
    }
  }
  FDocument = TDomDocument();
  InitialiserDocument();
  // A deliberate reset may replace a file that could not be read.
  FLectureImpossible = false;
  EcrireFichier();
}

void TPersistanceParametresApplicatif::EffacerCorruption() {
  const String corrompu = NomFichierCorrompu(FFichier);
  // Only the damaged file is deleted; the note beside it stays.
  if (Existe(corrompu)) Supprimer(corrompu);
  FCorrompu = false;
}

// ---------------------------------------------------------------------------
// Sections

TypeVersion TPersistanceParametresApplicatif::GetVersion() {
  const String texte = TXMLUtils::ValeurAttribut(FDocument.Racine(), kAttributVersion);
  std::vector<uint32_t> numeros;
  if (texte.empty()) return TypeVersion::Create(std::move(numeros));
  size_t debut = 0;
  for (;;) {
    const size_t fin = texte.find(u'.', debut);
    // "3.12.4" gives 3, 12 and 4. For the last piece `fin` is npos, and the resulting oversized
    // length is cut by substr at the end of the text.
    numeros.push_back(static_cast<uint32_t>(TexteEnInt32(StringView(texte).substr(debut, fin - debut))));
    if (fin == String::npos) break;
    debut = fin + 1;
  }
  return TypeVersion::Create(std::move(numeros));
}

bool TPersistanceParametresApplicatif::AtteindreNoeud(StringView nom, TDomNoeud& noeud, bool& modele,
                                                      int32_t& version) {
  modele = false;
  version = 1;
  noeud = SelectionnerNoeud(FDocument.Racine(), nom);
  if (!noeud) return false;
  int32_t v = 1;
  // A section whose version is absent or not a number counts as version 1. `modele` is false in
  // every case, and the return value alone says whether the section exists.
  version = EssayerTexteEnInt32(TXMLUtils::ValeurAttribut(noeud, kAttributVersion), v) ? v : 1;
  return true;
}

TDomNoeud TPersistanceParametresApplicatif::AjouterNoeud(StringView nom, int32_t version, bool recreer) {
  TDomNoeud racine = FDocument.Racine();
  TDomNoeud noeud = SelectionnerNoeud(racine, nom);
  // Recreating drops the old section with all its content before an empty one is added; otherwise
  // an existing section is returned as it is.
  if (recreer && noeud) {
    noeud.Parent().RetirerEnfant(noeud);
    noeud = TDomNoeud();
  }
  if (!noeud) noeud = racine.AjouterEnfant(racine.CreerElement(nom));
  // Zero means "leave the version alone", so an existing attribute survives.
  if (version != 0) noeud.SetAttribut(kAttributVersion, IntToStr(version));
  return noeud;
}

// ---------------------------------------------------------------------------
// Changes made by other processes

void TPersistanceParametresApplicatif::VerifierModifExterne() {
  if (!FTraitementModifExterne) return;
  const TypeEtatFichierParametres etat = EtatFichier();
  if (etat == FEtatFichier) return;
  // Remembered before the handler runs, so each change is reported once, even if the handler calls
  // back into this method.
  MemoriserEtat(etat);
  // The local reference keeps the handler alive should it be replaced during its own call.
  RefPtr<ITraitementModifExternePersistanceApplicatif> traitement = FTraitementModifExterne;
  traitement->SurModificationExterne(this, false);
}

void TPersistanceParametresApplicatif::SetAvecServiceNorvaneSurveillance(bool AAvecServiceNorvane) {
  // The presence of FSurveillant is the on/off state, so asking for the current state does nothing
  // and the service is not registered twice.
  if (AAvecServiceNorvane == (FSurveillant != nullptr)) return;
  if (AAvecServiceNorvane) {
    auto traitement = New<TTraitementModifExternePersistanceApplicatif>(this);
    auto surveillant =
        New<TSurveillantModificationFichier>(FFichier, RefPtr<ITraitementSurModificationFichier>(traitement.get()),
                                             kFiltreDerniereEcriture);
    FSurveillant = RefPtr<IServiceNorvaneSurveillantModificationFichier>(surveillant.get());
    TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FSurveillant.get()), dsiIdle, psiIndifferent, true);
  } else {
    // The field is emptied before the shutdown steps, so the object already counts as unwatched
    // while they run; the local reference keeps the watcher alive until the end.
    RefPtr<IServiceNorvaneSurveillantModificationFichier> surveillant = std::move(FSurveillant);
    FSurveillant = nullptr;
    // Stopped first, then taken off the service list, and last parted from its handler, which was
    // built with a pointer to this object.
    surveillant->SetActif(false);
    TServicesApplication::Enlever(surveillant.get());
    surveillant->LibererTraitement();
  }
}
