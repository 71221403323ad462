// The client end of a named pipe that checks its peer before anything is sent
// on the channel: the kernel's credentials of the process that serves the
// pipe (SO_PEERCRED) must satisfy a policy, and, when the server announced its
// executable, the process must run that executable. A refused peer's channel
// is closed at once; the refusal's text is kept.
//
// The default policy trusts the system (root), this user and the group of the
// product's server accounts ($NORVANE_GROUP, "norvane" by default).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SPairTubeNonVerifiable, u"Le serveur du canal %s ne peut pas être identifié.");
NV_RESOURCESTRING(SPairTubeNonAutorise,
                  u"Le serveur du canal %s (processus %d, utilisateur %d) n'est pas un serveur autorisé : la "
                  u"connexion est refusée.");
NV_RESOURCESTRING(SPairTubeExecutableInattendu,
                  u"Le serveur du canal %s (processus %d) n'exécute pas le programme annoncé (%s) : la connexion est "
                  u"refusée.");

// The credentials of the peer of a pipe channel.
struct TypeIdentitePairTube {
  uint32_t Processus = 0;
  uint32_t Utilisateur = 0;
  uint32_t Groupe = 0;
};

// Whether a peer may be trusted; the default policy is the one above.
using TypePolitiquePairTube = std::function<bool(const TypeIdentitePairTube& APair)>;
bool PairTubeAutoriseParDefaut(const TypeIdentitePairTube& APair);
// The executable a process runs, empty when unknown.
String ExecutableDuProcessus(uint32_t AProcessus);

// The client end of a pipe that checks its peer (thread-safe: the
// communication thread opens the channel, the main thread reads the result).
class TPointDAttacheClientTubeNommeVerifie
    : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
  NV_CLASSE(TPointDAttacheClientTubeNommeVerifie, TObjetInterfacable);

 public:
  // `AMode`: the read mode of the pipe (PIPE_READMODE_MESSAGE for message mode).
  TPointDAttacheClientTubeNommeVerifie(String ANomTube, TypePolitiquePairTube APolitique, DWORD AMode = 0);

  bool GetVerrouille() override { return FTube->GetVerrouille(); }
  void SetVerrouille(bool AValeur) override { FTube->SetVerrouille(AValeur); }
  DWORD Initialiser(HANDLE APort) override;
  DWORD Finaliser() override { return FTube->Finaliser(); }
  DWORD OuvrirCanal(HANDLE APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon, HANDLE& ACanal) override;
  bool ValiderOuvertureCanal(HANDLE ACanal, String& ANom) override;
  DWORD FermerCanal(HANDLE ACanal) override;
  bool GetModeMessage() override { return FTube->GetModeMessage(); }

  // The executable the server announced (empty: not checked).
  void SetExecutableAnnonce(String AChemin);
  // The peer of the open channel, when it was accepted.
  bool PairVerifie(TypeIdentitePairTube& APair) const;
  // Why the last peer was refused (empty when none was).
  String DerniereErreur() const;

 private:
  RefPtr<IPointDAttacheCanauxCommunication> FTube;
  String FNomTube;
  TypePolitiquePairTube FPolitique;
  mutable std::mutex FVerrou;
  String FExecutableAnnonce;
  bool FPairVerifie = false;
  TypeIdentitePairTube FPair;
  String FDerniereErreur;
};

