// The search for the product's servers on the local network, without its
// window: the UDP socket, the two targets (the multicast group and the IPv4
// broadcast address, on the search's port), the choice of target at each
// period, the reading of the answers and the table of the servers that
// answered, in display order.
//
// Requests go to the group, and at each period alternately to the broadcast
// address and the group while no answer to a group request has come; once
// one has, every request goes to the group. A row lives 7000 ms after its
// sender's last answer; rows are removed by `Purger`, which the window runs
// at each period and after each answer.
//
// Answers are unauthenticated: a row is what a host of the network claims.
// Choosing one only gives an address to connect to. The login that follows
// checks the server before trusting it, and no password ever leaves: the
// server must answer the login's challenge enciphered with the user's
// password fingerprint, which an impostor does not hold
// (userbase/login/ReponsesDefiLogin.h).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "administration/controller/CompatibiliteHote.h"
#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
#include "application/tcp/EvenementsClientServeur.h"
#include "communication/network/ImplParametresRechercheUDP.h"
#include "dialogs/servers/DatagrammeRechercheUDP.h"
#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "selection/contents/InstancesTablesTypees.h"

NV_RESOURCESTRING(SEchecInitialisationRechercheUDP, u"L'initialisation de la recherche UDP a échoué (%2:s, %0:d) : %1:s");
NV_RESOURCESTRING(SEchecRechercheUDP, u"La recherche UDP a échoué (%2:s, %0:d) : %1:s");
NV_RESOURCESTRING(SEchecRecvFromRechercheUDP, u"Échec de la fonction recvfrom [%0:d] : %1:s");
NV_RESOURCESTRING(SConnexionFermeeRechercheUDP, u"Connexion fermée");
NV_RESOURCESTRING(SAdresseDiffusionRechercheUDP, u"255.255.255.255");

inline constexpr int32_t kCibleGroupeUDP = 0;
inline constexpr int32_t kCibleDiffusionUDP = 1;
inline constexpr uint32_t kPeriodeRechercheUDP = 5000;
inline constexpr size_t kTailleTamponRechercheUDP = 100000;

// Whether the server may be chosen: a version that can work with this program.
bool ServeurUDPChoisissable(const TypeAffichageServeurUDP& AServeur);

class ERechercheUDP : public Exception {
 public:
  using Exception::Exception;
};

// The compatibility arguments of a search.
struct TypeCompatibiliteRechercheUDP {
  TypeIdentiteConsoleCompatibilite Console;
  int32_t NbNumerosVersion = 3;
  TypeProduitsNorvane ProduitsAcceptes;
  TypeGenresApplicationNorvane GenresAcceptes;
  // Only the servers that may be chosen are listed (the controller's search:
  // a data server of the same machine answers it too, and is no controller).
  bool SeulementChoisissables = false;
};

class TRechercheServeursUDP {
 public:
  // Milliseconds of a monotonic clock (the main loop's by default).
  using THorloge = std::function<int64_t()>;
  // Changes the two targets a search computed (tests aim them at the loopback).
  using TAjustementCibles = std::function<void(TypeAdresseWinsock& AGroupe, TypeAdresseWinsock& ADiffusion)>;

  TRechercheServeursUDP(const TypeParametresRechercheUDP& AParametres, TOctetsRechercheUDP ARequete,
                        const TypeCompatibiliteRechercheUDP& ACompatibilite, THorloge AHorloge = nullptr);
  ~TRechercheServeursUDP();
  TRechercheServeursUDP(const TRechercheServeursUDP&) = delete;
  TRechercheServeursUDP& operator=(const TRechercheServeursUDP&) = delete;

  // The process-wide adjustment of the targets (none: the group and the broadcast address).
  static void DefinirAjustementCibles(TAjustementCibles AAjustement);

  const TypeParametresRechercheUDP& Parametres() const { return FParametres; }
  // New settings: the targets are computed again (the search is not restarted).
  void SetParametres(const TypeParametresRechercheUDP& AParametres);
  const TypeAdresseWinsock& Cible(int32_t ACible) const { return ACible == kCibleGroupeUDP ? FGroupe : FDiffusion; }
  const TOctetsRechercheUDP& Requete() const { return FRequete; }

  // IPv4 socket bound to any address and port, broadcast allowed, not
  // blocking; raises ERechercheUDP with the failing call.
  void Ouvrir();
  void Fermer();
  int Socket() const { return FSocket; }
  // Sends the request to the target and remembers it; raises ERechercheUDP.
  void Envoyer(int32_t ACible);
  // The target of the next period.
  int32_t CibleSuivante() const;
  int32_t DerniereCible() const { return FDerniereCible; }
  bool AucuneReponseAuGroupe() const { return FAucuneReponseAuGroupe; }
  void SetAucuneReponseAuGroupe(bool AValeur) { FAucuneReponseAuGroupe = AValeur; }

  // Reads one datagram (none waiting: false). A datagram too big for the
  // buffer is dropped; other errors raise ERechercheUDP.
  bool RecevoirUn();
  // An answer from a sender: checked, read and put in the table; false when dropped.
  bool TraiterDatagramme(std::span<const uint8_t> ADatagramme, const TypeAdresseWinsock& AEmetteur);
  // Removes the rows whose time is over; true when one went.
  bool Purger();
  void Vider();
  int64_t Maintenant() const { return FHorloge(); }

  // The rows in display order: local addresses first, then by address, then by base name.
  const std::vector<TypeAffichageServeurUDP>& Lignes() const { return FLignes; }
  // The row of a sender, -1 when none.
  int32_t IndexDe(const TypeAdresseWinsock& AAdresse) const;

 private:
  void CalculerCibles();
  [[noreturn]] void LeverInitialisation(const char16_t* AAppel, int AErrno);
  void Recopier();

  TypeParametresRechercheUDP FParametres;
  TOctetsRechercheUDP FRequete;
  TypeCompatibiliteRechercheUDP FCompatibilite;
  THorloge FHorloge;
  TypeAdresseWinsock FGroupe{};
  TypeAdresseWinsock FDiffusion{};
  int FSocket = -1;
  int32_t FDerniereCible = kCibleGroupeUDP;
  bool FAucuneReponseAuGroupe = true;
  TXiServeurSignaleUDP* FTable = nullptr;
  std::vector<TypeAffichageServeurUDP> FLignes;  // the table's rows in display order
  std::vector<uint8_t> FTampon;
};
