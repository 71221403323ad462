/*
 * Moves bytes between callers and files, memory or module resources behind one stream interface.
 * The base class builds size, exact transfers and copying on the virtual Read, Write and Seek, so
 * a new kind of stream mainly supplies those. File streams keep their position in the descriptor,
 * while memory streams keep it beside their byte vector. Resource streams are filled once at
 * construction by the installed loader, which must therefore be set before the first of them is
 * built.
 */
#include "foundation/texts/Flux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/core/WinError.h"

namespace {
// Null until a loader is installed; atomic because one thread may install it while another opens a
// resource.
std::atomic<TChargeurRessources> gChargeurRessources{nullptr};

String RaisonSysteme(int err) { return SysErrorMessage(ErrnoToWinError(err)); }
}  // namespace

// ---- TStream ---------------------------------------------------------------------------

int64_t TStream::GetSize() {
  // Measures by seeking to the end and back, so the position is moved for a moment and the stream
  // must be seekable. TCustomMemoryStream overrides this with the size of its vector.
  int64_t position = Seek(0, soCurrent);
  int64_t taille = Seek(0, soEnd);
  Seek(position, soBeginning);
  return taille;
}

void TStream::ReadBuffer(void* tampon, int64_t nombre) {
  // A count of zero or less does nothing. After a short transfer the position has already moved
  // past the bytes that were read.
  if (nombre > 0 && Read(tampon, nombre) != nombre) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* tampon, int64_t nombre) {
  if (nombre > 0 && Write(tampon, nombre) != nombre) throw EWriteError(SWriteError);
}

int64_t TStream::CopyFrom(TStream& source, int64_t nombre) {
  // Zero means the whole source, not nothing: a caller with a computed count must treat zero
  // itself before calling.
  if (nombre == 0) {
    source.SetPosition(0);
    nombre = source.Size();
  }
  constexpr int64_t kBloc = 1 << 20;
  // The buffer never exceeds 1 MiB. Copying 2.5 MiB takes blocks of 1, 1 and 0.5 MiB.
  TBytes bloc(static_cast<size_t>(std::min(nombre, kBloc)));
  int64_t reste = nombre;
  while (reste > 0) {
    int64_t n = std::min(reste, kBloc);
    // If the source ends early this raises, and the blocks written before stay in the destination.
    source.ReadBuffer(bloc.data(), n);
    WriteBuffer(bloc.data(), n);
    reste -= n;
  }
  return nombre;
}

// ---- TFileStream -----------------------------------------------------------------------

TFileStream::TFileStream(StringView nomFichier, uint16_t mode) : FNomFichier(nomFichier) {
  std::string chemin = ToUtf8(nomFichier);
  // The whole high byte must be set for a creation, so the access and share bits alone never
  // trigger one.
  bool creation = (mode & fmCreate) == fmCreate;
  int drapeaux = O_CLOEXEC;
  if (creation) {
    drapeaux |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // Only the two low bits choose the access; share bits start at 0x0010 and are dropped here.
    // The value 3 falls back to reading only.
    switch (mode & 3) {
      case fmOpenWrite: drapeaux |= O_WRONLY; break;
      case fmOpenReadWrite: drapeaux |= O_RDWR; break;
      default: drapeaux |= O_RDONLY; break;
    }
  }
  FDescripteur = chemin.empty() ? -1 : ::open(chemin.c_str(), drapeaux, 0666);
  // Saved at once, because later system calls may overwrite errno. It is meaningful only when the
  // descriptor is negative; an empty name reports "no such file" without calling open.
  int err = chemin.empty() ? ENOENT : errno;
  if (FDescripteur >= 0) {
    struct stat st;
    // POSIX lets a directory be opened for reading, so it is detected here and turned into an open
    // failure. The descriptor is closed by hand because the destructor does not run when a
    // constructor throws.
    if (::fstat(FDescripteur, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(FDescripteur);
      FDescripteur = -1;
      err = EISDIR;
    }
  }
  if (FDescripteur < 0) {
    SetLastError(ErrnoToWinError(err));
    if (creation) throw EFCreateError(SFCreateErrorEx, FNomFichier, RaisonSysteme(err));
    throw EFOpenError(SFOpenErrorEx, FNomFichier, RaisonSysteme(err));
  }
}

TFileStream::~TFileStream() {
  if (FDescripteur >= 0) ::close(FDescripteur);
}

int64_t TFileStream::Read(void* tampon, int64_t nombre) {
  int64_t total = 0;
  auto* p = static_cast<uint8_t*>(tampon);
  // The system may deliver fewer bytes than asked, so reading goes on until the count is reached.
  // A signal interruption is retried; end of file or an error ends the loop with the partial
  // total.
  while (total < nombre) {
    ssize_t n = ::read(FDescripteur, p + total, static_cast<size_t>(nombre - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += n;
  }
  return total;
}

int64_t TFileStream::Write(const void* tampon, int64_t nombre) {
  int64_t total = 0;
  auto* p = static_cast<const uint8_t*>(tampon);
  while (total < nombre) {
    ssize_t n = ::write(FDescripteur, p + total, static_cast<size_t>(nombre - total));
    if (n < 0 && errno == EINTR) continue;
    // Zero progress stops the loop too, otherwise it could spin forever. The caller sees the
    // failure as a short count.
    if (n <= 0) {
      SetLastError(ErrnoToWinError(errno));
      break;
    }
    total += n;
  }
  return total;
}

int64_t TFileStream::Seek(int64_t decalage, TSeekOrigin origine) {
  int whence = origine == soBeginning ? SEEK_SET : origine == soCurrent ? SEEK_CUR : SEEK_END;
  // A failed seek answers -1 and leaves the file position where it was.
  off_t r = ::lseek(FDescripteur, static_cast<off_t>(decalage), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

void TFileStream::SetSize(int64_t taille) {
  int64_t position = Position();
  if (::ftruncate(FDescripteur, static_cast<off_t>(taille)) != 0) {
    SetLastError(ErrnoToWinError(errno));
    throw EStreamError(SWriteError);
  }
  // Truncating does not move the descriptor's position. From position 100, a cut to 40 bytes
  // brings it back to 40; growing the file leaves it at 100.
  Seek(std::min(position, taille), soBeginning);
}

// ---- Memory streams ----------------------------------------------------------------------

int64_t TCustomMemoryStream::Read(void* tampon, int64_t nombre) {
  int64_t taille = static_cast<int64_t>(FDonnees.size());
  // The position may lie beyond the end after a Seek; this test keeps the subtraction below
  // positive.
  if (nombre <= 0 || FPosition >= taille) return 0;
  int64_t n = std::min(nombre, taille - FPosition);
  std::memcpy(tampon, FDonnees.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TCustomMemoryStream::Seek(int64_t decalage, TSeekOrigin origine) {
  int64_t base = origine == soBeginning ? 0 : origine == soCurrent ? FPosition : static_cast<int64_t>(FDonnees.size());
  // Clamped at zero but not at the end, so a later write can extend the data.
  FPosition = std::max<int64_t>(0, base + decalage);
  return FPosition;
}

int64_t TMemoryStream::Write(const void* tampon, int64_t nombre) {
  if (nombre <= 0) return 0;
  size_t fin = static_cast<size_t>(FPosition + nombre);
  // Growing fills any gap with zeros: writing 2 bytes at position 10 of a 4-byte stream gives 12
  // bytes, with bytes 4 to 9 zero.
  if (fin > FDonnees.size()) FDonnees.resize(fin);
  std::memcpy(FDonnees.data() + FPosition, tampon, static_cast<size_t>(nombre));
  FPosition += nombre;
  return nombre;
}

void TMemoryStream::SetSize(int64_t taille) {
  FDonnees.resize(static_cast<size_t>(std::max<int64_t>(0, taille)));
  // Keeps the position inside the shortened data; a negative size counts as zero.
  FPosition = std::min(FPosition, static_cast<int64_t>(FDonnees.size()));
}

// ---- Resources ---------------------------------------------------------------------------

TChargeurRessources DefinirChargeurRessources(TChargeurRessources chargeur) {
  // Answering the previous loader lets a caller put it back later. The release half of the
  // exchange pairs with the acquire load in TResourceStream.
  return gChargeurRessources.exchange(chargeur, std::memory_order_acq_rel);
}

TResourceStream::TResourceStream(uintptr_t module, StringView nom, StringView type) {
  TChargeurRessources chargeur = gChargeurRessources.load(std::memory_order_acquire);
  // The loader writes straight into this stream's bytes. Having no loader is reported exactly like
  // a missing resource.
  if (chargeur == nullptr || !chargeur(module, nom, type, FDonnees)) throw EResNotFound(SResNotFound, nom);
}

int64_t TResourceStream::Write(const void*, int64_t) { throw EStreamError(SCantWriteResourceStreamError); }

void TResourceStream::SetSize(int64_t) { throw EStreamError(SCantWriteResourceStreamError); }
