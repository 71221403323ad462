/*
 * Keeps a stream's bytes in a block of its own, in borrowed memory or in a caller's vector, and
 * moves between these as it grows. Growth of every kind goes through Agrandir, which looks at
 * FEmprunte and FCible to choose between copying borrowed bytes, resizing the vector and
 * reallocating. Growing changes the capacity only; the callers then set the size and the position.
 */
#include "serialisation/formatters/FluxMemoire.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

NV_RESOURCESTRING(SMemoireInsuffisante, u"Mémoire insuffisante");

TFluxMemoire::TFluxMemoire(const TBytes& octets) : TFluxMemoire(octets.data(), octets.size()) {}

TFluxMemoire::TFluxMemoire(const void* octets, size_t nombre) {
  if (nombre == 0) return;
  Agrandir(static_cast<int64_t>(nombre));
  std::memcpy(FMemoire, octets, nombre);
  FTaille = static_cast<int64_t>(nombre);
}

TFluxMemoire::~TFluxMemoire() {
  if (FCible) {
    FCible->resize(static_cast<size_t>(FTaille));
    return;
  }
  if (!FEmprunte) std::free(FMemoire);
}

int64_t TFluxMemoire::Read(void* tampon, int64_t nombre) {
  if (nombre <= 0) return 0;
  int64_t n = std::min(nombre, Restant());
  if (n > 0) {
    std::memcpy(tampon, FMemoire + FPosition, static_cast<size_t>(n));
    FPosition += n;
  }
  return n;
}

int64_t TFluxMemoire::Write(const void* tampon, int64_t nombre) {
  if (nombre <= 0) return 0;
  EcrireDirect(tampon, static_cast<size_t>(nombre));
  return nombre;
}

int64_t TFluxMemoire::Seek(int64_t decalage, TSeekOrigin origine) {
  int64_t base = origine == soBeginning ? 0 : origine == soCurrent ? FPosition : FTaille;
  // A target before the start becomes 0, but one past the end is kept: 5 from the end of 10 bytes
  // gives position 15, with the size still 10.
  FPosition = std::max<int64_t>(0, base + decalage);
  return FPosition;
}

void TFluxMemoire::SetSize(int64_t taille) {
  taille = std::max<int64_t>(0, taille);
  if (taille > FCapacite) Agrandir(taille);
  if (taille > FTaille) std::memset(FMemoire + FTaille, 0, static_cast<size_t>(taille - FTaille));
  FTaille = taille;
  FPosition = std::min(FPosition, FTaille);
}

uint8_t* TFluxMemoire::EspaceEcritureAgrandie(int64_t fin) {
  if (fin > FCapacite) Agrandir(fin);
  // Done after growing, since the gap lies in the new room: with size 10 and position 15, bytes 10
  // to 14 are zeroed.
  if (FPosition > FTaille) std::memset(FMemoire + FTaille, 0, static_cast<size_t>(FPosition - FTaille));
  uint8_t* p = FMemoire + FPosition;
  FTaille = fin > FTaille ? fin : FTaille;
  FPosition = fin;
  return p;
}

void TFluxMemoire::AjusterCapacite(int64_t minimum) {
  if (minimum > FCapacite) Agrandir(minimum);
}

void TFluxMemoire::Clear() {
  if (FCible) {
    // The vector keeps its bytes and the capacity stands, so later writes reuse that room.
    FTaille = FPosition = 0;
    return;
  }
  if (!FEmprunte) std::free(FMemoire);
  FEmprunte = false;
  FMemoire = nullptr;
  FTaille = FCapacite = FPosition = 0;
}

void TFluxMemoire::Posseder(int64_t capacite) {
  const uint8_t* emprunt = FMemoire;
  FMemoire = nullptr;
  FCapacite = 0;
  // Cleared before Agrandir, which would otherwise call back here; with FMemoire null, its realloc
  // allocates afresh and leaves the borrowed bytes alone.
  FEmprunte = false;
  if (capacite <= 0) return;
  Agrandir(capacite);
  if (FTaille > 0) std::memcpy(FMemoire, emprunt, static_cast<size_t>(FTaille));
}

void TFluxMemoire::Agrandir(int64_t minimum) {
  if (FEmprunte) {
    Posseder(std::max(minimum, FTaille));
    return;
  }
  // Half again as much each time: a run of small writes copies each byte a
  // bounded number of times.
  int64_t capacite = std::max<int64_t>(minimum, FCapacite + FCapacite / 2);
  // With a capacity of 256, a need for 257 bytes gives 384; a first small write gets 256.
  capacite = std::max<int64_t>(capacite, 256);
  if (capacite > std::numeric_limits<int64_t>::max() / 2 ||
      static_cast<uint64_t>(capacite) > std::numeric_limits<size_t>::max())
    throw EOutOfMemory(SMemoireInsuffisante);
  if (FCible) {
    FCible->resize(static_cast<size_t>(capacite));
    // Resizing may move the vector's storage, so the pointer is taken again.
    FMemoire = FCible->data();
    FCapacite = capacite;
    return;
  }
  void* nouvelle = std::realloc(FMemoire, static_cast<size_t>(capacite));
  // A failed realloc leaves the old block valid, and FMemoire still points to it.
  if (!nouvelle) throw EOutOfMemory(SMemoireInsuffisante);
  FMemoire = static_cast<uint8_t*>(nouvelle);
  FCapacite = capacite;
}

void AjusterCapacite(TStream& flux, int64_t minimum) {
  if (auto* memoire = dynamic_cast<TFluxMemoire*>(&flux)) memoire->AjusterCapacite(minimum);
}
