#include "communication/channels/FichierReseau.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/texts/Flux.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Guid.h"
#include "platform/core/WinError.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/documents/EcritureFichierSure.h"

namespace fs = std::filesystem;

namespace {

// Share modes across processes, as open-file-description locks on bytes far
// beyond any data: one byte per access held and one per access denied. An
// opening takes shared locks on the bytes of what it holds and denies, after
// checking, under an flock guard, that nobody denies what it wants or holds
// what it denies. The locks go with the descriptor.
constexpr off_t kBaseVerrous = 0x4E56000000000000LL;
constexpr off_t kTientLecture = kBaseVerrous + 0;
constexpr off_t kTientEcriture = kBaseVerrous + 1;
constexpr off_t kRefuseLecture = kBaseVerrous + 2;
constexpr off_t kRefuseEcriture = kBaseVerrous + 3;

bool OctetVerrouilleAilleurs(int fd, off_t octet, off_t longueur = 1) {
  struct flock verrou {};
  verrou.l_type = F_WRLCK;
  verrou.l_whence = SEEK_SET;
  verrou.l_start = octet;
  verrou.l_len = longueur;
  if (fcntl(fd, F_OFD_GETLK, &verrou) != 0) return false;
  return verrou.l_type != F_UNLCK;
}

bool VerrouillerOctet(int fd, off_t octet) {
  struct flock verrou {};
  verrou.l_type = F_RDLCK;
  verrou.l_whence = SEEK_SET;
  verrou.l_start = octet;
  verrou.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &verrou) == 0;
}

// A file stream that applies its share mode.
class TFluxFichierPartage : public TFileStream {
 public:
  TFluxFichierPartage(StringView nomFichier, uint16_t mode) : TFileStream(nomFichier, mode) {
    const bool ecriture = (mode & 3) != fmOpenRead;
    const uint16_t partage = mode & 0xF0;
    const bool refuseLecture = partage == fmShareExclusive || partage == fmShareDenyRead;
    const bool refuseEcriture = partage == fmShareExclusive || partage == fmShareDenyWrite;
    const int fd = Handle();
    flock(fd, LOCK_EX);
    bool conflit = OctetVerrouilleAilleurs(fd, kRefuseLecture) ||
                   (ecriture && OctetVerrouilleAilleurs(fd, kRefuseEcriture)) ||
                   (refuseLecture && OctetVerrouilleAilleurs(fd, kTientLecture)) ||
                   (refuseEcriture && OctetVerrouilleAilleurs(fd, kTientEcriture));
    if (!conflit) {
      conflit = !VerrouillerOctet(fd, kTientLecture) || (ecriture && !VerrouillerOctet(fd, kTientEcriture)) ||
                (refuseLecture && !VerrouillerOctet(fd, kRefuseLecture)) ||
                (refuseEcriture && !VerrouillerOctet(fd, kRefuseEcriture));
    }
    flock(fd, LOCK_UN);
    if (conflit) {
      SetLastError(ERROR_SHARING_VIOLATION);
      throw EFOpenError(SFOpenErrorEx, nomFichier, SysErrorMessage(ERROR_SHARING_VIOLATION));
    }
  }
};

// Whether some descriptor, in any process, holds the file open through a
// share-mode stream.
bool FichierOuvertAilleurs(const fs::path& fichier) {
  const int fd = ::open(fichier.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ouvert = OctetVerrouilleAilleurs(fd, kBaseVerrous, 4);
  ::close(fd);
  return ouvert;
}

uint16_t ModeOuverture(int32_t typeOuverture) {
  switch (typeOuverture) {
    case 1: return fmOpenRead | fmShareDenyNone;
    case 2: return fmOpenReadWrite | fmShareDenyWrite;
    case 3: return fmOpenReadWrite | fmShareExclusive;
    default: return fmOpenRead | fmShareDenyWrite;
  }
}

[[noreturn]] void LeverCreation(const fs::path& fichier) {
  throw EFCreateError(SFCreateErrorFichierReseau, fichier.u16string());
}

}  // namespace

TFichierReseau::TFichierReseau(TStream* flux, bool possedeFlux) : TObjetInterfacable(true) {
  CreerFormateur(flux, possedeFlux);
}

TFichierReseau::TFichierReseau(StringView nomFichier, int32_t typeOuverture, bool creerSiAbsent, bool remplacer,
                               bool reessayer)
    : TObjetInterfacable(true) {
  Ouvrir(nomFichier, typeOuverture, creerSiAbsent, remplacer, reessayer);
}

TFichierReseau::TFichierReseau(TFichierReseau& source, StringView nomFichier, int32_t typeOuverture,
                               bool creerSiAbsent, bool remplacer, bool reessayer)
    : TObjetInterfacable(true) {
  Ouvrir(nomFichier, typeOuverture, creerSiAbsent, remplacer, reessayer);
  try {
    TStream* depuis = source.Flux();
    if (depuis && depuis->Size() > 0) {
      TStream& vers = *Flux();
      std::vector<uint8_t> tampon(kTailleTamponCopie);
      depuis->SetPosition(0);
      for (;;) {
        const int64_t lus = depuis->Read(tampon.data(), kTailleTamponCopie);
        if (lus <= 0) break;
        vers.WriteBuffer(tampon.data(), lus);
      }
    }
  } catch (...) {
    LibererFormateur();
    throw;
  }
}

TFichierReseau::~TFichierReseau() { LibererFormateur(); }

void TFichierReseau::CreerFormateur(TStream* flux, bool possedeFlux) {
  FFormateur = NewObject<TBinaryFormatter>(nullptr, flux, possedeFlux);
  FFormateur->AffecterConteneur(InterfaceDeBase(), true);
}

void TFichierReseau::LibererFormateur() {
  if (!FFormateur) return;
  TBinaryFormatter* formateur = FFormateur;
  FFormateur = nullptr;
  formateur->Free();
}

void TFichierReseau::Ouvrir(StringView nomFichier, int32_t typeOuverture, bool creerSiAbsent, bool remplacer,
                            bool reessayer) {
  std::error_code erreur;
  const fs::path fichier = fs::absolute(fs::path(nomFichier), erreur);
  if (erreur || fichier.filename().empty()) LeverCreation(fs::path(nomFichier));

  fs::path copieSecurite;
  if (!fs::exists(fichier, erreur)) {
    if (!creerSiAbsent) LeverCreation(fichier);
    fs::create_directories(fichier.parent_path(), erreur);
    const int fd = ::open(fichier.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) LeverCreation(fichier);
    ::close(fd);
  } else if (remplacer) {
    // A file held open elsewhere cannot be moved aside.
    if (FichierOuvertAilleurs(fichier)) LeverCreation(fichier);
    // Nor is a file this process may not write: moving it aside and putting
    // a new one in its place needs only the folder's rights.
    if (::faccessat(AT_FDCWD, fichier.c_str(), W_OK, AT_EACCESS) != 0) LeverCreation(fichier);
    copieSecurite = fichier.parent_path() / (GUIDToString(NewGUID()) + fichier.extension().u16string());
    // The old content takes a second name, then an empty file replaces the
    // first in one step: the file's name is never missing.
    const bool lie = ::link(fichier.c_str(), copieSecurite.c_str()) == 0;
    if (!lie && ::rename(fichier.c_str(), copieSecurite.c_str()) != 0) LeverCreation(fichier);
    try {
      EcrireFichierRemplacement(fichier.u16string(), [](TStream&) {});
    } catch (const Exception&) {
      // A refused replacement left the file in place: its second name goes
      // (renaming a name onto another of the same file does nothing).
      if (lie)
        ::unlink(copieSecurite.c_str());
      else
        ::rename(copieSecurite.c_str(), fichier.c_str());
      LeverCreation(fichier);
    }
  }

  for (int32_t essai = 1;; ++essai) {
    try {
      CreerFormateur(new TFluxFichierPartage(fichier.u16string(), ModeOuverture(typeOuverture)), true);
      if (!copieSecurite.empty() && ::unlink(copieSecurite.c_str()) != 0 && errno != ENOENT) {
        LibererFormateur();
        ::unlink(fichier.c_str());
        LeverCreation(fichier);
      }
      return;
    } catch (const Exception&) {
      LibererFormateur();
      const bool abandon = !reessayer || essai >= kNombreMaxEssais;
      if (abandon) {
        if (!copieSecurite.empty()) ::rename(copieSecurite.c_str(), fichier.c_str());
        if (reessayer) LeverCreation(fichier);
        throw;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseReessaiMs));
  }
}

RefPtr<IFormatter> TFichierReseau::Formateur() { return QueryRef<IFormatter>(InterfaceDeBase()); }

TStream* TFichierReseau::Flux() const { return FFormateur ? FFormateur->GetFlux() : nullptr; }

bool TFichierReseau::FichierAccessible() const {
  auto* flux = dynamic_cast<TFileStream*>(Flux());
  if (!flux) return false;
  struct stat etat {};
  // A file deleted behind the stream is no longer reachable by its name.
  return ::fstat(flux->Handle(), &etat) == 0 && etat.st_nlink > 0;
}

bool TFichierReseau::TrouverInterface(const GUID& iid, void** out) {
  *out = nullptr;
  if (FFormateur && (iid == IFormatter::IID || iid == IBinaryFormatter::IID))
    return FFormateur->TrouverInterface(iid, out);
  return TObjetInterfacable::TrouverInterface(iid, out);
}
