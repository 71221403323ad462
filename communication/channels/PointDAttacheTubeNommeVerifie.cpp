/*
 * Wraps a plain pipe client and adds a check of the process at the other end. Opening and closing
 * are forwarded to FTube; the check takes place in ValiderOuvertureCanal, and a false result makes
 * the sequencer close the channel. FVerrou guards the announced executable and the outcome of the
 * check, which other threads set or read.
 */
#include "communication/channels/PointDAttacheTubeNommeVerifie.h"

#include <unistd.h>

#include "communication/channels/PointDAttacheTubesNommes.h"
#include "foundation/system/DroitsUtilisateurs.h"
#include "platform/core/Format.h"
#include "platform/io/NamedPipes.h"
#include "platform/system/Processes.h"

// The group is looked up only for a user who is neither root nor this one; when IdGroupeProduit
// finds none, the peer is refused.
bool PairTubeAutoriseParDefaut(const TypeIdentitePairTube& APair) {
  if (APair.Utilisateur == 0 || APair.Utilisateur == ::geteuid()) return true;
  uint32_t groupe = 0;
  return IdGroupeProduit(groupe) && APair.Groupe == groupe;
}

String ExecutableDuProcessus(uint32_t AProcessus) {
  String chemin;
  return QueryFullProcessImageName(AProcessus, chemin) ? chemin : String();
}

// FTube is declared before FNomTube, so it reads ANomTube before the move empties it. An empty
// policy is replaced by the default one, so FPolitique can always be called.
TPointDAttacheClientTubeNommeVerifie::TPointDAttacheClientTubeNommeVerifie(String ANomTube,
                                                                           TypePolitiquePairTube APolitique,
                                                                           DWORD AMode)
    : TAvecInterfaces(true),
      FTube(NewObject<TPointDAttacheClientTubeNomme>(ANomTube, AccesClientTubes, AMode)),
      FNomTube(std::move(ANomTube)),
      FPolitique(APolitique ? std::move(APolitique) : TypePolitiquePairTube(PairTubeAutoriseParDefaut)) {}

DWORD TPointDAttacheClientTubeNommeVerifie::Initialiser(HANDLE APort) { return FTube->Initialiser(APort); }

DWORD TPointDAttacheClientTubeNommeVerifie::OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped,
                                                        uint8_t* ATampon, HANDLE& ACanal) {
  return FTube->OuvrirCanal(APortTerminaison, APtrOverlapped, ATampon, ACanal);
}

bool TPointDAttacheClientTubeNommeVerifie::ValiderOuvertureCanal(HANDLE ACanal, String& ANom) {
  if (!FTube->ValiderOuvertureCanal(ACanal, ANom)) return false;
  TypeIdentitePairTube pair;
  String erreur;
  // Credentials that cannot be read count as a refusal.
  if (!GetNamedPipePeerCredentials(ACanal, pair.Processus, pair.Utilisateur, pair.Groupe)) {
    erreur = Format(SPairTubeNonVerifiable, FNomTube);
  } else if (!FPolitique(pair)) {
    erreur = Format(SPairTubeNonAutorise, FNomTube, static_cast<int64_t>(pair.Processus),
                    static_cast<int64_t>(pair.Utilisateur));
  } else {
    // This lock ends with the block, before the next one is taken: std::mutex is not recursive.
    // The policy above runs without it.
    std::lock_guard<std::mutex> verrou(FVerrou);
    // Read through the channel itself: the process that connected, not
    // whichever holds its id by the time of the read.
    String executable;
    if (!FExecutableAnnonce.empty() &&
        (!GetNamedPipePeerImageName(ACanal, executable) || executable != FExecutableAnnonce))
      erreur = Format(SPairTubeExecutableInattendu, FNomTube, static_cast<int64_t>(pair.Processus),
                      FExecutableAnnonce);
  }
  std::lock_guard<std::mutex> verrou(FVerrou);
  FPairVerifie = erreur.empty();
  // A refused peer is replaced by an empty identity, so PairVerifie never gives out its numbers.
  FPair = FPairVerifie ? pair : TypeIdentitePairTube{};
  FDerniereErreur = erreur;
  return FPairVerifie;
}

DWORD TPointDAttacheClientTubeNommeVerifie::FermerCanal(HANDLE ACanal) {
  {
    // FDerniereErreur is kept, since a refusal is followed by this very closing and its text must
    // outlive it. The lock is released before FTube is called.
    std::lock_guard<std::mutex> verrou(FVerrou);
    FPairVerifie = false;
  }
  return FTube->FermerCanal(ACanal);
}

void TPointDAttacheClientTubeNommeVerifie::SetExecutableAnnonce(String AChemin) {
  std::lock_guard<std::mutex> verrou(FVerrou);
  FExecutableAnnonce = std::move(AChemin);
}

// Both values are copied under one lock and so belong to the same check; APair is written even
// when the result is false.
bool TPointDAttacheClientTubeNommeVerifie::PairVerifie(TypeIdentitePairTube& APair) const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  APair = FPair;
  return FPairVerifie;
}

String TPointDAttacheClientTubeNommeVerifie::DerniereErreur() const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  return FDerniereErreur;
}
