/*
 * Finds servers by sending one UDP request to a multicast group or a broadcast address and
 * collecting the answers. Ouvrir must come before Envoyer and RecevoirUn; each received datagram
 * goes through TraiterDatagramme into FTable, which holds the rows and their expiry. FLignes is a
 * copy of that table in display order, remade by Recopier after changes. CibleSuivante proposes
 * the next target from the last one used and from whether the group has answered.
 */
#include "dialogs/servers/RechercheServeursUDP.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "application/tcp/EnvoiHost.h"
#include "communication/network/ParametresReseau.h"
#include "platform/core/Format.h"
#include "platform/core/WinError.h"
#include "platform/loop/MessageQueue.h"

namespace {

// Guards the adjustment below, which is shared by all searches of the process. As function-local
// statics, both are built on first use, whatever the order of static initialisation.
std::mutex& VerrouAjustementCiblesUDP() {
  static std::mutex verrou;
  return verrou;
}

// Call it with the lock above held, and keep the lock while the returned reference is in use.
TRechercheServeursUDP::TAjustementCibles& AjustementCiblesUDP() {
  static TRechercheServeursUDP::TAjustementCibles ajustement;
  return ajustement;
}

}  // namespace

// Works as a list of accepted verdicts: a value added to the enumeration later is refused until it
// is named here.
bool ServeurUDPChoisissable(const TypeAffichageServeurUDP& AServeur) {
  switch (AServeur.VersionCompatible) {
    case CA_MiseAJourInutile:
    case CA_MiseAJourPossible:
    case CA_MiseAJourObligatoire:
    case CA_VersionsCompatibles:
      return true;
    default:
      return false;
  }
}

TRechercheServeursUDP::TRechercheServeursUDP(const TypeParametresRechercheUDP& AParametres,
                                             TOctetsRechercheUDP ARequete,
                                             const TypeCompatibiliteRechercheUDP& ACompatibilite, THorloge AHorloge)
    : FParametres(AParametres),
      FRequete(std::move(ARequete)),
      FCompatibilite(ACompatibilite),
      FHorloge(std::move(AHorloge)) {
  // Must be settled before FTable is created, since the table receives this clock.
  if (!FHorloge) FHorloge = [] { return static_cast<int64_t>(MainThreadMessageQueue().Now()); };
  FTable = NewObject<TXiServeurSignaleUDP>(FHorloge);
  CalculerCibles();
}

TRechercheServeursUDP::~TRechercheServeursUDP() {
  Fermer();
  FTable->Free();
}

// Rows are copied, so pointers into FTable are not kept. Each call may shift the positions
// returned by IndexDe.
void TRechercheServeursUDP::Recopier() {
  FLignes.clear();
  for (uint32_t n : FTable->NumerosAffichage())
    if (const TypeAffichageServeurUDP* l = FTable->ArticleSiExiste(n)) FLignes.push_back(*l);
}

void TRechercheServeursUDP::Vider() {
  FTable->Vider();
  FLignes.clear();
}

// Targets already computed do not change; a search picks up the new adjustment at its next
// CalculerCibles, run by the constructor and SetParametres.
void TRechercheServeursUDP::DefinirAjustementCibles(TAjustementCibles AAjustement) {
  std::lock_guard<std::mutex> verrou(VerrouAjustementCiblesUDP());
  AjustementCiblesUDP() = std::move(AAjustement);
}

void TRechercheServeursUDP::SetParametres(const TypeParametresRechercheUDP& AParametres) {
  FParametres = AParametres;
  CalculerCibles();
}

void TRechercheServeursUDP::CalculerCibles() {
  FGroupe = FParametres.AdresseGroupeMulticast;
  // Set after the copy, which would otherwise overwrite it.
  FGroupe.ss_family = AF_INET;
  SetPortAdresseSocketIpv4(FGroupe, FParametres.PortUDP);
  FDiffusion = AdresseSocketDepuisTexte(
      AF_INET, Format(u"%s:%d", {LoadResString(SAdresseDiffusionRechercheUDP), static_cast<int32_t>(FParametres.PortUDP)}));
  std::lock_guard<std::mutex> verrou(VerrouAjustementCiblesUDP());
  // Runs last, once both addresses are complete. The lock is held during the call, so the
  // adjustment must not call DefinirAjustementCibles: the mutex is not recursive.
  if (AjustementCiblesUDP()) AjustementCiblesUDP()(FGroupe, FDiffusion);
}

// Never returns normally. The error number arrives by value, so the close done by Fermer cannot
// alter it before it is reported.
void TRechercheServeursUDP::LeverInitialisation(const char16_t* AAppel, int AErrno) {
  Fermer();
  const DWORD code = ErrnoToWinError(AErrno, true);
  throw ERechercheUDP(Format(LoadResString(SEchecInitialisationRechercheUDP),
                             {static_cast<int32_t>(code), SysErrorMessage(code), String(AAppel)}));
}

void TRechercheServeursUDP::Ouvrir() {
  Fermer();
  // Non-blocking, so that RecevoirUn returns at once when nothing is waiting.
  FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
  if (FSocket < 0) {
    const int e = errno;
    FSocket = -1;
    LeverInitialisation(u"socket", e);
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  // Port 0 lets the system pick a free one; servers answer to the sender's address.
  local.sin_port = 0;
  if (::bind(FSocket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) LeverInitialisation(u"bind", errno);
  const int oui = 1;
  // Without this option the system refuses a send to a broadcast address.
  if (::setsockopt(FSocket, SOL_SOCKET, SO_BROADCAST, &oui, sizeof(oui)) != 0) LeverInitialisation(u"setsockopt", errno);
}

// Resetting to -1 makes repeated calls harmless and marks the search as closed for Envoyer and
// RecevoirUn.
void TRechercheServeursUDP::Fermer() {
  if (FSocket >= 0) ::close(FSocket);
  FSocket = -1;
}

void TRechercheServeursUDP::Envoyer(int32_t ACible) {
  // Recorded before the send, so CibleSuivante moves on even when the send throws.
  FDerniereCible = ACible;
  const TypeAdresseWinsock& cible = Cible(ACible);
  const ssize_t n = FSocket < 0 ? -1
                                : ::sendto(FSocket, FRequete.data(), FRequete.size(), MSG_NOSIGNAL,
                                           reinterpret_cast<const sockaddr*>(&cible), sizeof(sockaddr_in));
  if (n < 0) {
    // With no socket, sendto was not called and errno means nothing, hence EBADF.
    const DWORD code = ErrnoToWinError(FSocket < 0 ? EBADF : errno, true);
    throw ERechercheUDP(
        Format(LoadResString(SEchecRechercheUDP), {static_cast<int32_t>(code), SysErrorMessage(code), String(u"sendto")}));
  }
}

// While the group is silent the targets alternate: group, broadcast, group. Once it has answered,
// the group is used each time.
int32_t TRechercheServeursUDP::CibleSuivante() const {
  if (FDerniereCible == kCibleDiffusionUDP) return kCibleGroupeUDP;
  return FAucuneReponseAuGroupe ? kCibleDiffusionUDP : kCibleGroupeUDP;
}

// True means a datagram was taken from the queue, even if it was then rejected, so a caller can
// repeat until false.
bool TRechercheServeursUDP::RecevoirUn() {
  if (FSocket < 0) return false;
  FTampon.resize(kTailleTamponRechercheUDP);
  TypeAdresseWinsock emetteur{};
  socklen_t longueur = sizeof(emetteur);
  // MSG_TRUNC makes recvfrom return the datagram's real length, which is how the test below
  // detects one that did not fit.
  const ssize_t n = ::recvfrom(FSocket, FTampon.data(), FTampon.size(), MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&emetteur), &longueur);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
    const DWORD code = ErrnoToWinError(errno, true);
    throw ERechercheUDP(Format(LoadResString(SEchecRecvFromRechercheUDP), {static_cast<int32_t>(code), SysErrorMessage(code)}));
  }
  // Larger than the buffer: dropped whole.
  if (static_cast<size_t>(n) > FTampon.size()) return true;
  if (n == 0) throw ERechercheUDP(LoadResString(SConnexionFermeeRechercheUDP));
  TraiterDatagramme(std::span<const uint8_t>(FTampon.data(), static_cast<size_t>(n)), emetteur);
  return true;
}

bool TRechercheServeursUDP::TraiterDatagramme(std::span<const uint8_t> ADatagramme,
                                              const TypeAdresseWinsock& AEmetteur) {
  const TOctetsRechercheUDP charge = ExtraireReponseRechercheUDP(ADatagramme);
  if (charge.empty()) return false;
  // Any recognised payload counts as an answer from the group, even if its content is refused
  // further down.
  if (FDerniereCible == kCibleGroupeUDP) FAucuneReponseAuGroupe = false;
  TEnvoiHostServeur hote;
  bool lu = false;
  try {
    lu = hote.Deserialiser(charge);
  } catch (const Exception&) {
    // Undecodable content is treated like a refused one, so a bad answer does not end the search.
    lu = false;
  }
  if (!lu) return false;
  TypeAffichageServeurUDP ligne;
  ligne.Adresse = AEmetteur;
  if (AEmetteur.ss_family == AF_INET) {
    TypeAdresseWinsock sansPort = AEmetteur;
    // The port is cleared on a copy for the local address test; the row keeps the full address.
    SetPortAdresseSocketIpv4(sansPort, 0);
    ligne.AdresseLocale = EstAdresseIpv4Locale(AdresseSocketEnTexte(sansPort), false);
  }
  ligne.PortTCP = hote.FPortTCP;
  ligne.Hote = hote.FHost;
  ligne.GenreProduit = hote.FGenreProduit;
  ligne.NomBase = hote.FNomFichier;
  ligne.Version = hote.FVersion;
  ligne.StrVersion = hote.FStrVersion;
  TypeCauseIncompatibiliteApplication cause{};
  ligne.VersionCompatible =
      EvaluerCompatibiliteHote(FCompatibilite.Console, hote, FCompatibilite.NbNumerosVersion, 0, 0,
                               FCompatibilite.ProduitsAcceptes, FCompatibilite.GenresAcceptes, cause);
  if (FCompatibilite.SeulementChoisissables && !ServeurUDPChoisissable(ligne)) {
    // Not listed; a row it had before goes (its server changed).
    if (const uint32_t numero = FTable->NumeroDAdresse(AEmetteur)) {
      const uint32_t numeros[] = {numero};
      FTable->SupprimerNumeros(numeros);
      Recopier();
    }
    return false;
  }
  // The row is moved into the table and must not be read afterwards.
  FTable->SignalerReponse(std::move(ligne));
  Recopier();
  return true;
}

bool TRechercheServeursUDP::Purger() {
  const bool supprimes = FTable->SupprimerExpires() > 0;
  // Done even when nothing expired; the result tells whether rows were removed.
  Recopier();
  return supprimes;
}

// Gives a position in FLignes, or -1 if absent; ask again after each Recopier.
int32_t TRechercheServeursUDP::IndexDe(const TypeAdresseWinsock& AAdresse) const {
  for (size_t i = 0; i < FLignes.size(); ++i)
    if (ComparerAdressesServeurUDP(FLignes[i].Adresse, AAdresse) == 0) return static_cast<int32_t>(i);
  return -1;
}
