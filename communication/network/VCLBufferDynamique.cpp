#include "communication/network/VCLBufferDynamique.h"

#include <cerrno>

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

int32_t TSocketNonBloquantPosix::LongueurReception() {
  int attente = 0;
  return ioctl(FDescripteur, FIONREAD, &attente) == 0 ? attente : -1;
}

int32_t TSocketNonBloquantPosix::Recevoir(void* tampon, int32_t nombre) {
  const ssize_t lus = recv(FDescripteur, tampon, static_cast<size_t>(nombre), MSG_DONTWAIT);
  if (lus < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
  return static_cast<int32_t>(lus);
}

int32_t TSocketNonBloquantPosix::Envoyer(const void* tampon, int32_t nombre) {
  const ssize_t ecrits = send(FDescripteur, tampon, static_cast<size_t>(nombre), MSG_DONTWAIT | MSG_NOSIGNAL);
  return ecrits < 0 ? -1 : static_cast<int32_t>(ecrits);
}

// ---------------------------------------------------------------------------

TBufferDynamique::TBufferDynamique(int32_t /*tailleIndicative*/) {}

TBufferDynamique::~TBufferDynamique() {
  FPremier = nullptr;
  LibererLus();
}

bool TBufferDynamique::ReleaseRef() {
  if (FRefCount < 1) return false;
  if (--FRefCount > 0) return false;
  delete this;
  return true;
}

TypeBufferAvecEntete* TBufferDynamique::NouveauMorceau(uint32_t taille) {
  // Not zero-filled: every chunk is filled at once, by a copy or a receive
  // (and cut to what the receive gave).
  void* bloc = std::malloc(sizeof(TypeBufferAvecEntete) + taille);
  if (!bloc) throw std::bad_alloc();
  auto* morceau = static_cast<TypeBufferAvecEntete*>(bloc);
  morceau->Suivant = nullptr;
  morceau->TailleDonnees = taille;
  morceau->Capacite = taille;
  return morceau;
}

void TBufferDynamique::Chainer(TypeBufferAvecEntete* morceau) {
  if (FDernier) FDernier->Suivant = morceau;
  FDernier = morceau;
  if (!FSauvePremier) FSauvePremier = morceau;
  if (!FPremier) {
    FPremier = morceau;
    FSrc = 0;
  }
}

bool TBufferDynamique::Put(const void* donnees, uint32_t nombre) {
  if (nombre == 0) return true;
  TypeBufferAvecEntete* morceau = NouveauMorceau(nombre);
  std::memcpy(morceau->Donnees(), donnees, nombre);
  Chainer(morceau);
  return true;
}

bool TBufferDynamique::LireSocket(TSocketNonBloquant& socket) {
  // The last receive emptied the socket (or failed): nothing more now, and
  // no call to the system to learn it. The socket's next readiness brings
  // the next call.
  if (FSocketVide) {
    FSocketVide = false;
    return false;
  }
  // A chunk made for a frame takes what comes until it is full.
  if (FDernier && FDernier->Capacite > FDernier->TailleDonnees) {
    const uint32_t place = FDernier->Capacite - FDernier->TailleDonnees;
    const int32_t demande = static_cast<int32_t>(std::min<uint32_t>(place, INT32_MAX));
    const int32_t recus = socket.Recevoir(FDernier->Donnees() + FDernier->TailleDonnees, demande);
    if (recus <= 0) {
      FDernierePleine = false;
      if (recus == 0) return false;
      FSocketVide = true;
      return true;
    }
    FDernier->TailleDonnees += static_cast<uint32_t>(recus);
    FDernierePleine = recus == demande;
    FSocketVide = !FDernierePleine;
    return true;
  }
  // A chunk of the usual size is received at once; after a chunk filled
  // whole, the socket says how much waits (a long message arriving), so
  // that one receive takes it all.
  int32_t attente = kMorceauLecture;
  if (FDernierePleine) {
    attente = socket.LongueurReception();
    if (attente <= 0) {
      FDernierePleine = false;
      return false;
    }
  }
  TypeBufferAvecEntete* morceau = NouveauMorceau(static_cast<uint32_t>(attente));
  const int32_t recus = socket.Recevoir(morceau->Donnees(), attente);
  if (recus <= 0) {
    std::free(morceau);
    FDernierePleine = false;
    if (recus == 0) return false;  // nothing pending
    FSocketVide = true;            // an error: none this time, and false at the next call
    return true;
  }
  FDernierePleine = recus == attente;
  FSocketVide = !FDernierePleine;
  if (recus < attente) {
    auto* reduit = static_cast<TypeBufferAvecEntete*>(std::realloc(morceau, sizeof(TypeBufferAvecEntete) + recus));
    if (reduit) morceau = reduit;
    morceau->TailleDonnees = morceau->Capacite = static_cast<uint32_t>(recus);
  }
  Chainer(morceau);
  return true;
}

uint32_t TBufferDynamique::GetSize() const {
  uint64_t total = 0;
  for (const TypeBufferAvecEntete* m = FPremier; m; m = m->Suivant) total += m->TailleDonnees;
  return static_cast<uint32_t>(total - (FPremier ? FSrc : 0));
}

template <class Recevoir>
void TBufferDynamique::Lire(uint32_t nombre, Recevoir&& recevoir) {
  while (nombre > 0) {
    const uint32_t part = std::min(nombre, FPremier->TailleDonnees - FSrc);
    recevoir(FPremier->Donnees() + FSrc, part);
    nombre -= part;
    FSrc += part;
    if (FSrc == FPremier->TailleDonnees) {  // chunk used up: it stays allocated
      FPremier = FPremier->Suivant;
      FSrc = 0;
    }
  }
}

bool TBufferDynamique::Get(void* destination, uint32_t nombre) {
  if (GetSize() < nombre) return false;
  auto* cible = static_cast<uint8_t*>(destination);
  Lire(nombre, [&](const uint8_t* debut, uint32_t taille) {
    std::memcpy(cible, debut, taille);
    cible += taille;
  });
  return true;
}

bool TBufferDynamique::GetAjout(std::vector<uint8_t>& destination, uint32_t nombre) {
  if (GetSize() < nombre) return false;
  destination.reserve(destination.size() + nombre);
  Lire(nombre, [&](const uint8_t* debut, uint32_t taille) {
    destination.insert(destination.end(), debut, debut + taille);
  });
  return true;
}

void TBufferDynamique::PreparerTrame(uint32_t nombre) {
  if (nombre < kTrameEnUnMorceau || nombre > kTrameEnUnMorceauMax || FSauveSrc >= 0) return;
  const uint32_t presents = GetSize();
  if (presents >= nombre) return;
  if (FPremier && FPremier == FDernier && FPremier->Capacite - FSrc >= nombre) return;
  TypeBufferAvecEntete* morceau = NouveauMorceau(nombre);
  Get(morceau->Donnees(), presents);
  morceau->TailleDonnees = presents;
  // Every chunk is read now: all are freed, the new one alone in the chain.
  LibererLus();
  Chainer(morceau);
}

std::span<const uint8_t> TBufferDynamique::Preter(uint32_t nombre, std::shared_ptr<void>& garde) {
  TypeBufferAvecEntete* morceau = FPremier;
  if (nombre == 0 || !morceau || morceau != FSauvePremier || morceau->TailleDonnees - FSrc != nombre) return {};
  const std::span<const uint8_t> octets(morceau->Donnees() + FSrc, nombre);
  garde = std::shared_ptr<void>(morceau, [](void* p) { std::free(p); });
  FPremier = FSauvePremier = morceau->Suivant;
  if (FDernier == morceau) FDernier = nullptr;
  morceau->Suivant = nullptr;
  FSrc = 0;
  FSauveSrc = -1;
  return octets;
}

void TBufferDynamique::LibererLus() {
  while (FSauvePremier && FSauvePremier != FPremier) {
    TypeBufferAvecEntete* suivant = FSauvePremier->Suivant;
    std::free(FSauvePremier);
    FSauvePremier = suivant;
  }
  if (!FPremier) {
    FSauvePremier = nullptr;
    FDernier = nullptr;
  }
}

void TBufferDynamique::Sauver() {
  // Chunks already read are released first: saving the position forgets the
  // oldest chunk held, which would otherwise be lost to the chain.
  LibererLus();
  FSauvePremier = FPremier;
  FSauveSrc = static_cast<int32_t>(FSrc);
}

void TBufferDynamique::Restaurer() {
  if (FSauveSrc < 0) return;
  FPremier = FSauvePremier;
  FSrc = static_cast<uint32_t>(FSauveSrc);
  FSauveSrc = -1;
}

void TBufferDynamique::ReInitSauvegarde() {
  LibererLus();
  FSauveSrc = -1;
}

void TBufferDynamique::Clear() {
  FPremier = nullptr;
  LibererLus();
  FSrc = 0;
  FSauveSrc = -1;
}

bool TBufferDynamique::EcrireSocket(TSocketNonBloquant& socket) {
  uint8_t tampon[1024];
  for (;;) {
    const uint32_t nombre = std::min<uint32_t>(sizeof tampon, GetSize());
    if (nombre == 0) break;
    Sauver();
    Get(tampon, nombre);
    const int32_t acceptes = socket.Envoyer(tampon, static_cast<int32_t>(nombre));
    if (acceptes == static_cast<int32_t>(nombre)) {
      ReInitSauvegarde();
      continue;
    }
    Restaurer();
    if (acceptes > 0) {
      Get(tampon, static_cast<uint32_t>(acceptes));
      ReInitSauvegarde();
    }
    break;
  }
  return true;
}
