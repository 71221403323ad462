/*
 * Carries the byte stream of a TCP endpoint: the base class holds what endpoints share, the client
 * class adds one socket with its receive buffer and its send queue. Incoming bytes go from the
 * socket event to LireSocket, which fills the buffer, decodes orders one by one and hands them to
 * ExecuterOrdre, whose results reach the owner through callbacks. Outgoing orders are encoded,
 * pass through EnvoyerDonneesBrutes and end in EcrireTrame, where whatever the socket does not
 * take waits in a TTamponEmissionTcp until the next write event. Owner callbacks may close the
 * endpoint or destroy it, so several methods keep a copy of the FVivant flag and look at it before
 * going on. Addresses and ports must be set before Activer.
 */
#include "application/tcp/CommunicationTcp.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "application/information/I_DossierSpecial.h"
#include "communication/network/ParametresReseau.h"
#include "communication/network/VCLBufferDynamique.h"
#include "platform/core/Format.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/Ticks.h"

namespace {

// The most one send call is given: the system takes what it can. A whole
// frame at once: each call that ends early lets the peer, woken by what it
// carried, take the processor, read that part and sleep again (a 1 MiB frame
// in 256 KiB calls cost the two sides about four more context switches).
constexpr size_t kMorceauEnvoiTcp = 64 * 1024 * 1024;
// From this size on, a routed frame's last piece is sent without being
// copied into the frame first (below it, the copy costs less than a second
// buffer handed to the system).
constexpr size_t kSuiteEnvoyeeSurPlace = 16 * 1024;
// The read alert: the last read plus this many milliseconds.
constexpr int64_t kDelaiAlerteLectureMs = 300000;

// The receive buffer reads the socket component as a non-blocking socket.
class TSocketComposant : public TSocketNonBloquant {
 public:
  explicit TSocketComposant(TCustomWinSocket& ASocket) : FSocket(ASocket) {}
  int32_t LongueurReception() override { return FSocket.ReceiveLength(); }
  int32_t Recevoir(void* ATampon, int32_t ANombre) override { return FSocket.ReceiveBuf(ATampon, ANombre); }
  int32_t Envoyer(const void* ATampon, int32_t ANombre) override { return FSocket.SendBuf(ATampon, ANombre); }

 private:
  TCustomWinSocket& FSocket;
};

std::string SansBlancs(const std::string& ATexte) {
  std::string r;
  for (char c : ATexte)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') r += c;
  return r;
}

// Section and key names compare without regard to ASCII case; other bytes
// (UTF-8 included) stay as they are.
std::string MinusculesConfigReseau(std::string ATexte) {
  for (char& c : ATexte)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ATexte;
}

// A dotted IPv4 address whose groups may have leading zeros; false otherwise.
bool AdresseNumeriqueIPv4(const std::string& ATexte, std::string& ANormale) {
  int groupes = 0;
  size_t i = 0;
  ANormale.clear();
  // The bound includes the end of the text so that a trailing dot is caught: for "1.2.3." the last
  // turn starts at the end, finds no digit and answers false.
  while (i <= ATexte.size()) {
    size_t j = i;
    unsigned valeur = 0;
    while (j < ATexte.size() && ATexte[j] >= '0' && ATexte[j] <= '9') {
      valeur = valeur * 10 + static_cast<unsigned>(ATexte[j] - '0');
      // Checking at each digit keeps the value small, so it cannot overflow (at most 255 * 10 + 9
      // before the test). Leading zeros pass as long as the group has no more than six digits:
      // "000010" gives 10, a seventh digit is refused.
      if (valeur > 255 || j - i > 2 + 3) return false;
      ++j;
    }
    if (j == i) return false;
    ANormale += std::to_string(valeur);
    ++groupes;
    if (j == ATexte.size()) break;
    if (ATexte[j] != '.' || groupes == 4) return false;
    ANormale += '.';
    i = j + 1;
  }
  return groupes == 4;
}

bool AdresseLocaleMachine(const in_addr& AAdresse) {
  if ((ntohl(AAdresse.s_addr) >> 24) == 127) return true;
  ifaddrs* liste = nullptr;
  if (::getifaddrs(&liste) != 0) return false;
  bool trouvee = false;
  for (ifaddrs* a = liste; a && !trouvee; a = a->ifa_next)
    if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET)
      trouvee = reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr == AAdresse.s_addr;
  ::freeifaddrs(liste);
  return trouvee;
}

bool AdressePrivee(uint32_t AAdresse) {
  const uint32_t a = AAdresse;
  return (a >> 24) == 10 || (a >> 20) == (172u << 4 | 1) || (a >> 16) == (192u << 8 | 168) || (a >> 24) == 127;
}

// Reads the least significant byte first whatever the machine's byte order, and needs no
// alignment. The caller must have checked that four bytes are there.
int32_t LireInt32Brut(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

String NomMachineAvecDomaine() {
  try {
    return GetNomHoteComplet();
  } catch (const Exception&) {
    // Without the network parameters, the bare name still tells the machine.
    return ComputerName();
  }
}

// Answers sizes in bytes, where 0 means that nothing usable was set. The file is read again at
// each client activation, so a change counts from the next one.
void LireConfigReseau(int& AReception, int& AEmission) {
  AReception = AEmission = 0;
  try {
    String dossier = GetServiceDossierSpecial()->GetDossierDonnees();
    if (!dossier.empty() && dossier.back() != u'/' && dossier.back() != u'\\') dossier += u'/';
    std::ifstream fichier(ToUtf8(dossier + kNomFichierConfigReseau));
    if (!fichier) return;
    std::string ligne, section;
    while (std::getline(fichier, ligne)) {
      // Must come before the tests below, which look at the first and last characters and compare
      // the key exactly.
      ligne = SansBlancs(ligne);
      if (ligne.empty() || ligne[0] == ';') continue;
      if (ligne.front() == '[' && ligne.back() == ']') {
        section = MinusculesConfigReseau(ligne.substr(1, ligne.size() - 2));
        continue;
      }
      if (section != "sockets") continue;
      const size_t egal = ligne.find('=');
      if (egal == std::string::npos) continue;
      const std::string cle = MinusculesConfigReseau(ligne.substr(0, egal));
      long valeur = 0;
      try {
        // stol stops at the first character that is not part of the number, so "256KB" gives 256.
        // Text without a leading number throws, and just this line is skipped.
        valeur = std::stol(ligne.substr(egal + 1));
      } catch (...) {
        continue;
      }
      // Values in KiB; beyond 2 GiB the system would refuse them anyway.
      if (valeur <= 0 || valeur > 2 * 1024 * 1024 - 1) continue;
      // The bound above keeps the product within an int: 2097151 * 1024 = 2147482624. "RcvBuf =
      // 256" gives 262144 bytes; when a key is repeated, the last usable value wins.
      if (cle == "rcvbuf") AReception = static_cast<int>(valeur * 1024);
      if (cle == "sndbuf") AEmission = static_cast<int>(valeur * 1024);
    }
  } catch (...) {
    AReception = AEmission = 0;  // no usable settings: the system's sizes
  }
}

// ---------------------------------------------------------------------------
// TTamponEmissionTcp

void TTamponEmissionTcp::Ajouter(std::span<const uint8_t> AOctets) {
  // Empty pieces are not queued, so whatever stands in the queue still has bytes to send.
  if (AOctets.empty()) return;
  // The bytes are copied because the span belongs to the caller and may be gone before the socket
  // can take them.
  FMorceaux.emplace_back(AOctets.begin(), AOctets.end());
  FTaille += AOctets.size();
}

void TTamponEmissionTcp::Ajouter(TBytes&& ATrame, size_t ADebut) {
  if (ADebut >= ATrame.size()) return;
  // Only the first piece starts within itself: a frame that does not come
  // first goes whole, its head copied away.
  if (!FMorceaux.empty() && ADebut > 0) {
    Ajouter(std::span<const uint8_t>(ATrame).subspan(ADebut));
    return;
  }
  // FDebut is the progress within the front piece. Setting it while other pieces wait would skip
  // or repeat bytes of the one being sent.
  if (FMorceaux.empty()) FDebut = ADebut;
  // The size is counted before the move, which leaves the frame's size unusable.
  FTaille += ATrame.size() - ADebut;
  FMorceaux.push_back(std::move(ATrame));
}

void TTamponEmissionTcp::Vider() {
  FMorceaux.clear();
  FDebut = 0;
  FTaille = 0;
}

// Sends from the front until the queue is empty or the socket takes less than it was offered.
// False means a socket error; a partial send is a success that leaves the rest queued, which the
// caller sees from EstVide.
bool TTamponEmissionTcp::Ecrire(TCustomWinSocket& ASocket) {
  while (!FMorceaux.empty()) {
    const TBytes& m = FMorceaux.front();
    const size_t reste = m.size() - FDebut;
    const int n = ASocket.SendBuf(m.data() + FDebut, static_cast<int>(std::min(reste, kMorceauEnvoiTcp)));
    if (n < 0) return false;
    FDebut += static_cast<size_t>(n);
    FTaille -= static_cast<uint64_t>(n);
    if (FDebut == m.size()) {
      FMorceaux.pop_front();
      FDebut = 0;
    }
    // `reste` is the count from before the send; `m` must not be read here, since its piece may
    // just have been removed. With 300 bytes offered and 100 taken, the loop stops and the other
    // 200 wait for a write event. A count of 0 stops it too.
    if (static_cast<size_t>(n) < std::min(reste, kMorceauEnvoiTcp)) break;  // the system is full
  }
  return true;
}

// Sends a frame made of a head and a borrowed tail without breaking the order of the stream: what
// was queued earlier goes first, and if any of it remains the new frame is queued whole behind it.
// On false the frame is neither fully sent nor queued, so the connection cannot be continued;
// EcrireTrame closes it.
bool TTamponEmissionTcp::Envoyer(TCustomWinSocket& ASocket, TBytes&& ATete, std::span<const uint8_t> ASuite) {
  if (!EstVide() && !Ecrire(ASocket)) return false;
  size_t tete = 0, suite = 0;  // bytes of each the socket took
  // Behind nothing: straight to the socket, both parts in one call while
  // the head lasts, at most a piece at a time.
  while (EstVide() && (tete < ATete.size() || suite < ASuite.size())) {
    const size_t t = std::min(ATete.size() - tete, kMorceauEnvoiTcp);
    // The tail gets a share only when the rest of the head fits in this call, so no tail byte can
    // overtake a head byte. Together the two stay within kMorceauEnvoiTcp, which fits an int.
    const size_t s = std::min(ASuite.size() - suite, kMorceauEnvoiTcp - t);
    const int n = t > 0 && s > 0 ? ASocket.SendBuf(ATete.data() + tete, static_cast<int>(t), ASuite.data() + suite,
                                                   static_cast<int>(s))
                  : t > 0        ? ASocket.SendBuf(ATete.data() + tete, static_cast<int>(t))
                                 : ASocket.SendBuf(ASuite.data() + suite, static_cast<int>(s));
    if (n < 0) return false;
    // The count covers both parts, head first. With a head of 40 bytes and 50000 taken, 40 are the
    // head's and 49960 the tail's.
    const size_t pris = static_cast<size_t>(n), deTete = std::min(pris, t);
    tete += deTete;
    suite += pris - deTete;
    if (pris < t + s) break;  // the system is full
  }
  // If the loop never ran, `tete` is 0 and the head is moved in whole; if the head was fully sent,
  // nothing is added. The tail's unsent part is copied next, so the caller's buffer is free once
  // this returns.
  Ajouter(std::move(ATete), tete);
  Ajouter(ASuite.subspan(suite));
  return true;
}

// ---------------------------------------------------------------------------
// TCommunicationTcp

TCommunicationTcp::TCommunicationTcp(TGestionnaireInvocateursMultiples* AGestionnaireEvenements)
    : FGestionnaireEvenements(AGestionnaireEvenements), FVivant(std::make_shared<bool>(true)) {
  FTimerKeepAlive = std::make_unique<TTimer>(nullptr);
  FTimerKeepAlive->SetEnabled(false);
  FTimerKeepAlive->SetInterval(IntervalleKeepAliveTcp);
  FTimerKeepAlive->SetOnTimer(TNotifyEvent(this, &TCommunicationTcp::SurTimerKeepAlive));
}

TCommunicationTcp::~TCommunicationTcp() { *FVivant = false; }

// Calling it on an active endpoint changes nothing. FActif is tested again after the callback
// because the owner may deactivate from within it, and ApresActivation comes last so that a
// failure kept back during the opening is told after the activation.
bool TCommunicationTcp::Activer() {
  if (FActif) return true;
  FActif = ActiverCommunication();
  if (FActif && FSurActivation) FSurActivation(this);
  if (FActif) ApresActivation();
  return FActif;
}

// The callback runs after FActif is cleared, so an owner that calls Desactiver again from it gets
// true at once. For a client closed on this side, FSurDeconnexion has already been called by then,
// from DesactiverCommunication.
bool TCommunicationTcp::Desactiver(TypeModeDeconnexionApplicatif AMode) {
  if (!FActif) return true;
  const bool fait = DesactiverCommunication(AMode);
  if (fait) {
    FActif = false;
    if (FSurDesactivation) FSurDesactivation(this);
  }
  return fait;
}

void TCommunicationTcp::SetAdresseLocal(const String& AAdresse) {
  // The address and port setters refuse changes while active because the values are used again
  // during the connection: ConnexionSocket compares the remote port, and RemplirInfosHostClient
  // reports the remote address.
  if (FActif) throw Exception(SModificationAdresseApresActivation);
  FAdresseLocal = AAdresse;
}
void TCommunicationTcp::SetAdresseDistant(const String& AAdresse) {
  if (FActif) throw Exception(SModificationAdresseApresActivation);
  FAdresseDistant = AAdresse;
}
void TCommunicationTcp::SetPortLocal(uint16_t APort) {
  if (FActif) throw Exception(SModificationAdresseApresActivation);
  FPortLocal = APort;
}
void TCommunicationTcp::SetPortDistant(uint16_t APort) {
  if (FActif) throw Exception(SModificationAdresseApresActivation);
  FPortDistant = APort;
}

// Turning it on does not start the timer; that happens at the next connection or written frame,
// through ActiverKeepAlive. Turning it off stops the timer at once.
void TCommunicationTcp::SetKeepAlive(bool AKeepAlive) {
  FKeepAlive = AKeepAlive;
  if (!AKeepAlive) DesactiverKeepAlive();
}

void TCommunicationTcp::ActiverKeepAlive() {
  if (FKeepAlive) FTimerKeepAlive->SetEnabled(true);
}
void TCommunicationTcp::DesactiverKeepAlive() { FTimerKeepAlive->SetEnabled(false); }
void TCommunicationTcp::SurTimerKeepAlive(TObject*) { SendHeartBeat(); }

bool TCommunicationTcp::DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) {
  // The warning goes out while the endpoint is still active, before anything is closed. MDA_Aucun
  // skips it; the client uses that mode for lost connections, errors and destruction.
  if (AMode != MDA_Aucun && FGestionnaireEvenements) {
    TEvenementDesactivationImminente e{AMode};
    DiffuserEvenement(*FGestionnaireEvenements, e);
  }
  FActif = false;
  DesactiverKeepAlive();
  return true;
}

void TCommunicationTcp::RemplirInfosHostClient(int32_t AIdentConnexion, TEnvoiHostClient& AHostClient) {
  // The owner's callback runs first, so the host name, address and port set below replace whatever
  // it put there.
  if (FOnRemplirInfosHostClient) FOnRemplirInfosHostClient(this, AIdentConnexion, AHostClient);
  AHostClient.FHost = NomMachineAvecDomaine();
  AHostClient.FAdresseServeurDistant = FAdresseDistant;
  AHostClient.FPortServeurDistant = FPortDistant;
}

void TCommunicationTcp::EnvoyerOrdre(int32_t AIdentConnexion, uint32_t AOrdreId) {
  EnvoyerDonneesBrutes(AIdentConnexion, EncoderOrdreTcp(AIdentConnexion, AOrdreId));
}

void TCommunicationTcp::EnvoyerOrdre(int32_t AIdentConnexion, uint32_t AOrdreId,
                                     std::span<const std::span<const uint8_t>> ABuffer) {
  EnvoyerDonneesBrutes(AIdentConnexion, EncoderOrdreTcp(AIdentConnexion, AOrdreId, ABuffer));
}

void TCommunicationTcp::EnvoyerOrdreReseauMorceaux(int32_t AIdentConnexion, int32_t AAutorisations,
                                                   std::span<const std::span<const uint8_t>> AMorceaux) {
  size_t taille = 0;
  for (const auto& m : AMorceaux) taille += m.size();
  // Past the frame's maximum, EncoderOrdreTcp refuses the whole.
  const TBytes entete = EnteteOrdreReseau(AIdentConnexion, AAutorisations, static_cast<int32_t>(taille));
  // The frame's pieces go from the last to the first: the header last.
  std::vector<std::span<const uint8_t>> morceaux(AMorceaux.rbegin(), AMorceaux.rend());
  // Pieces A, B, C become C, B, A, header. The spans only borrow `entete` and the caller's
  // buffers, which must therefore live until the send call has returned.
  morceaux.push_back(entete);
  // A large last piece (a message's data) is sent from where it lies, behind
  // the frame's head, instead of being copied into the frame.
  if (!morceaux.empty() && morceaux.front().size() >= kSuiteEnvoyeeSurPlace) {
    EnvoyerDonneesBrutes(AIdentConnexion, EncoderTeteOrdreReseauTcp(AIdentConnexion, morceaux), morceaux.front());
    return;
  }
  EnvoyerOrdre(AIdentConnexion, CM_ENVOYER_OrdreReseau, morceaux);
}

// The record goes out exactly as it lies in memory, byte order included, so the caller must pass a
// plain block of ATaille bytes.
void TCommunicationTcp::EnvoyerOrdreRecord(int32_t AIdentConnexion, uint32_t AOrdreId, const void* ABuffer,
                                           size_t ATaille) {
  EnvoyerDonneesBrutes(AIdentConnexion,
                       EncoderOrdreTcp(AIdentConnexion, AOrdreId,
                                       std::span<const uint8_t>(static_cast<const uint8_t*>(ABuffer), ATaille)));
}

void TCommunicationTcp::EnvoyerHostClient(int32_t AIdentConnexion, TypeVersionHostClient AVersionFormatHost) {
  TEnvoiHostClient host;
  RemplirInfosHostClient(AIdentConnexion, host);
  EnvoyerHostClient(AIdentConnexion, host, AVersionFormatHost);
}

void TCommunicationTcp::EnvoyerHostClient(int32_t AIdentConnexion, TEnvoiHostClient& AHostClient,
                                          TypeVersionHostClient AVersionFormatHost) {
  TBytes octets;
  AHostClient.Serialiser(AVersionFormatHost, octets);
  EnvoyerDonneesBrutes(AIdentConnexion, EncoderOrdreTcp(AIdentConnexion, CM_ENVOYER_HOST, octets));
}

// The counterpart of EnvoyerHostClient under the same order id; the receiving side's role tells
// which description it is reading. The name, product and kind set here override those of the
// callback.
void TCommunicationTcp::EnvoyerHostServeur(int32_t AIdentConnexion, TypeVersionHostServeur AVersionFormatHost) {
  TEnvoiHostServeur host;
  if (FOnRemplirInfosHostServeur) FOnRemplirInfosHostServeur(this, AIdentConnexion, host);
  host.FHost = NomMachineAvecDomaine();
  host.FGenreProduit = FGenreProduit;
  host.FGenreApplication = FGenreApplication;
  EnvoyerHostServeur(AIdentConnexion, host, AVersionFormatHost);
}

void TCommunicationTcp::EnvoyerHostServeur(int32_t AIdentConnexion, TEnvoiHostServeur& AHostServeur,
                                           TypeVersionHostServeur AVersionFormatHost) {
  TBytes octets;
  AHostServeur.Serialiser(AVersionFormatHost, octets);
  EnvoyerDonneesBrutes(AIdentConnexion, EncoderOrdreTcp(AIdentConnexion, CM_ENVOYER_HOST, octets));
}

bool TCommunicationTcp::ExecuterOrdre(const sockaddr_in& AAdresse, TypeOrdreTcp& AOrdre) {
  int32_t autorisations = 0;
  size_t debut = 0, longueur = 0;
  // The connection's description is made only for an error.
  const auto nomCanal = [&] { return GetInfoConnexionDepuisIdent(AOrdre.IdentConnexion); };
  // When no routed message is extracted, the order is passed over and true lets the reading go on.
  if (!ExtraireOrdreReseau(AOrdre, TNomCanalDiffere(std::cref(nomCanal)), autorisations, debut, longueur))
    return true;
  // The network message, seen in place inside the parameters.
  const std::span<const uint8_t> message = AOrdre.Octets().subspan(debut, longueur);
  // The view points into the order's own bytes, so a handler that needs the message after it
  // returns must copy it.
  if (FExecuterOrdreReseau) FExecuterOrdreReseau(this, AAdresse, AOrdre.IdentConnexion, autorisations, message);
  return true;
}

void TCommunicationTcp::TraiterExceptionLecture(TCustomWinSocket& ASocket, const std::exception& AException) {
  // A format error carries the channel name and text to TraiterErreurFormat so that it can be
  // reported; any other exception just closes the socket.
  if (const auto* format = dynamic_cast<const EMauvaisFormatEchangeDonneesException*>(&AException))
    TraiterErreurFormat(&ASocket, format->NomCanal, format->Message());
  else
    FermerSocket(&ASocket);
}

void TCommunicationTcp::LireSocket(TCustomWinSocket& ASocket) {
  std::shared_ptr<bool> vivant = FVivant;
  // Each read pushes the silence alert five minutes ahead and arms it again for
  // SurveillerDerniereLectureSocket.
  FTickCountAlerteAbsenceLectureSocket = static_cast<int64_t>(GetTickCount64()) + kDelaiAlerteLectureMs;
  FAlerteAbsenceLecturePremierPassage = true;
  int32_t ident = 0;
  TBufferDynamique* buffer = GetBufferSocket(ASocket, ident);
  if (!buffer || !LectureAutorisee(ident)) return;
  // An order may lead the owner to destroy the endpoint, which gives up its own reference to the
  // buffer. This one keeps the buffer valid until the method ends.
  buffer->AddRef();
  struct Liberation {
    TBufferDynamique* b;
    ~Liberation() { b->ReleaseRef(); }
  } liberation{buffer};
  try {
    TSocketComposant lecteur(ASocket);
    // After each receive, a large frame that has begun is given a chunk of
    // its own for the rest (it is then lent whole, not copied out).
    while (buffer->LireSocket(lecteur)) PreparerReceptionTrameTcp(*buffer);
    // Taken once before any order runs, since an order may close the socket.
    const sockaddr_in adresse = ASocket.RemoteSockAddr();
    // Made only when a frame is refused (a reference: no allocation).
    const auto nom = [&] { return GetInfoConnexion(&ASocket, ident); };
    const TNomCanalDiffere nomCanal = std::cref(nom);
    // Decoding stops when more bytes are needed, after a routed order that
    // came compressed, or when an order says so.
    while (FActif && *vivant) {
      // A new order for each turn: the views handed to the handlers are valid for that turn only.
      TypeOrdreTcp ordre;
      bool continuer = true;
      if (!DecoderOrdreTcp(*buffer, nomCanal, ordre, continuer)) break;
      if (!ExecuterOrdre(adresse, ordre) || !continuer) break;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory goes up to the caller instead of being treated as a fault of this
    // connection.
    throw;
  } catch (const std::exception& e) {
    if (*vivant) TraiterExceptionLecture(ASocket, e);
  }
}

void TCommunicationTcp::EcrireTrame(TCustomWinSocket* ASocket, TTamponEmissionTcp& ATampon, TBytes&& ADonnees,
                                    std::span<const uint8_t> ASuite) {
  // Stopping the timer here and starting it again at the end makes the interval count from the
  // last frame written, so heartbeats go out on an idle connection. When the socket has to be
  // closed, it stays stopped.
  DesactiverKeepAlive();
  bool fermer = false;
  if (ASocket && ASocket->Connected()) {
    // The queue's size is read after the send, when it holds just what the socket refused. The
    // limit ends a connection whose peer does not read, which would otherwise make the queue grow
    // without bound.
    fermer = !ATampon.Envoyer(*ASocket, std::move(ADonnees), ASuite) || ATampon.Taille() > TailleMaxEnvoiEnAttenteTcp;
    if (!fermer) ASocket->SetWantWrite(!ATampon.EstVide());
  }
  if (fermer && ASocket) {
    FermerSocket(ASocket);
    return;
  }
  ActiverKeepAlive();
}

void TCommunicationTcp::EcrireTamponEmission(TCustomWinSocket& ASocket, TTamponEmissionTcp& ATampon) {
  DesactiverKeepAlive();
  if (!ATampon.Ecrire(ASocket)) {
    FermerSocket(&ASocket);
    return;
  }
  // Once the queue is empty, write events are no longer asked for: an idle socket is nearly always
  // writable and would keep signalling.
  ASocket.SetWantWrite(!ATampon.EstVide());
  ActiverKeepAlive();
}

String TCommunicationTcp::DescriptionConnexion(StringView ARole, TCustomWinSocket* ASocket, int32_t AIdentConnexion) {
  if (!ASocket || ASocket->Handle() < 0) return Format(SInfoConnexionTcpSansSocket, String(ARole), AIdentConnexion);
  // The text is a function of the model, the role, the ident and the two
  // addresses alone (those of a connected socket are asked of the system once).
  String modele = LoadResString(SInfoConnexionTcp);
  const sockaddr_in locale = ASocket->LocalSockAddr(), distante = ASocket->RemoteSockAddr();
  const auto memeAdresse = [](const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
  };
  // An empty text marks a slot not filled yet. The model is part of the key, so a change of the
  // resource text makes a new description.
  for (const TDescriptionConnexion& d : FDescriptions)
    if (!d.Texte.empty() && d.Ident == AIdentConnexion && memeAdresse(d.Locale, locale) &&
        memeAdresse(d.Distante, distante) && d.Role == ARole && d.Modele == modele)
      return d.Texte;
  // Slots are reused in turn, so the one replaced is the one filled longest ago.
  TDescriptionConnexion& d = FDescriptions[FProchaineDescription];
  FProchaineDescription = (FProchaineDescription + 1) % FDescriptions.size();
  d.Texte = Format(modele, String(ARole), ASocket->LocalAddress(), ASocket->LocalPort(), ASocket->RemoteAddress(),
                   ASocket->RemotePort(), AIdentConnexion);
  // Moved only after Format has used it.
  d.Modele = std::move(modele);
  d.Role = String(ARole);
  d.Ident = AIdentConnexion;
  d.Locale = locale;
  d.Distante = distante;
  return d.Texte;
}

// Without a valid socket the error is dropped: a code of 0 follows the VCL convention for an error
// already dealt with. Otherwise the code and kind are kept and the owner may change AErrorCode
// through its reference.
void TCommunicationTcp::TraiterErreurSocket(TCustomWinSocket& ASocket, TErrorEvent AErrorEvent, int& AErrorCode) {
  if (!FSocketValide) {
    AErrorCode = 0;
    return;
  }
  FCodeErreur = AErrorCode;
  FErreurEvenement = AErrorEvent;
  if (FSurErreurSocket) FSurErreurSocket(ASocket, AErrorEvent, AErrorCode);
}

// ---------------------------------------------------------------------------
// TCommunicationTcpClient

TCommunicationTcpClient::TCommunicationTcpClient(TGestionnaireInvocateursMultiples* AGestionnaireEvenements)
    : TCommunicationTcp(AGestionnaireEvenements), FBufferReception(new TBufferDynamique(512)) {
  FAlerteAbsenceLecturePremierPassage = true;
}

TCommunicationTcpClient::~TCommunicationTcpClient() {
  // Set before the deactivation so that DesactiverCommunication does not call FSurDeconnexion on
  // an owner that is letting go of this object. Calling it directly, and not Desactiver, also
  // leaves out FSurDesactivation.
  FEnDestruction = true;
  if (FActif) {
    try {
      DesactiverCommunication(MDA_Aucun);
    } catch (...) {
    }
  }
  LibererSocket();
  // Gives up the endpoint's own reference; a LireSocket still running holds another.
  FBufferReception->ReleaseRef();
}

void TCommunicationTcpClient::CreerSocket() {
  LibererSocket();
  FSocket = std::make_unique<TClientSocket>();
  // The handlers hold the flag weakly and test it before touching `this`. The lock fails when the
  // endpoint and any copies are gone; a false value means that it was destroyed while a running
  // method still holds a copy.
  std::weak_ptr<bool> vivant = FVivant;
  FSocket->OnConnect = [this, vivant](TCustomWinSocket& s) {
    if (auto v = vivant.lock(); v && *v) ConnexionSocket(s);
  };
  FSocket->OnDisconnect = [this, vivant](TCustomWinSocket& s) {
    if (auto v = vivant.lock(); v && *v) DeconnexionSocket(s);
  };
  FSocket->OnRead = [this, vivant](TCustomWinSocket& s) {
    if (auto v = vivant.lock(); v && *v) LireSocket(s);
  };
  FSocket->OnWrite = [this, vivant](TCustomWinSocket& s) {
    if (auto v = vivant.lock(); v && *v) EcrireTamponEmission(s, FTamponEmission);
  };
  FSocket->OnError = [this, vivant](TCustomWinSocket& s, TErrorEvent e, int& code) {
    if (auto v = vivant.lock(); v && *v) {
      TraiterErreurSocket(s, e, code);
      // A connection that could not be made ends as a closed one does: the
      // client is deactivated and its disconnection told, so that its owner
      // may try again.
      if (*v && e == eeConnect && !FConnecte && FActif && s.Handle() < 0) DeconnexionSocket(s);
      // During the opening itself: once the activation is over.
      if (e == eeLookup) FEchecResolution = true;
    }
  };
  // Until this is set, TraiterErreurSocket discards socket errors.
  FSocketValide = true;
  FConnecte = false;
}

void TCommunicationTcpClient::LibererSocket() {
  if (FSocket) {
    // Freed after the event that may be running on it.
    TClientSocket* socket = FSocket.release();
    // The handlers are removed before the delete, so nothing it sets off can call back into this
    // object.
    socket->OnConnect = socket->OnDisconnect = socket->OnRead = socket->OnWrite = nullptr;
    socket->OnError = nullptr;
    delete socket;
  }
  FSocketValide = false;
  FConnecte = false;
}

// Tells a failed name lookup that OnError noted during Open. Doing it there would deactivate the
// client in the middle of Activer; here the owner has already heard of the activation, and
// DeconnexionSocket can end it in the usual way.
void TCommunicationTcpClient::ApresActivation() {
  if (!FEchecResolution) return;
  FEchecResolution = false;
  if (FSocket && !FConnecte && FSocket->Handle() < 0) DeconnexionSocket(*FSocket);
}

bool TCommunicationTcpClient::ActiverCommunication() {
  try {
    FEchecResolution = false;
    CreerSocket();
    // The idents stay 0 until the server's CM_ENVOYER_IDENT_CONNEXION arrives, so nothing of an
    // earlier connection is mistaken for the new one.
    FIdentConnexionDirecte = FIdentConnexionServeurDonnees = FIdentReserve = 0;
    FNomCanal.clear();
    FSocket->Port = 0;
    FSocket->Port = FPortDistant;
    FSocket->Address.clear();
    FSocket->Host.clear();
    const std::string sansBlancs = SansBlancs(ToUtf8(FAdresseDistant));
    std::string normale;
    // A numeric address goes to Address in its normal form, anything else to Host for a name
    // lookup. Both were cleared above, so just one of them is set.
    if (AdresseNumeriqueIPv4(sansBlancs, normale))
      FSocket->Address = FromUtf8(normale);
    else
      FSocket->Host = FAdresseDistant;
    int reception = 0, emission = 0;
    LireConfigReseau(reception, emission);
    // The sizes must be known before Open, because TCP settles its window scale while connecting.
    // A 0 leaves the system's size.
    FSocket->ReceiveBufferRequest = reception;
    FSocket->SendBufferRequest = emission;
    // Bytes left from an earlier connection would be read as the start of a new frame, or sent in
    // the middle of the stream.
    FBufferReception->Clear();
    FTamponEmission.Vider();
    // Set before Open because its events may come during the call, and the error handler and
    // LireSocket both test it.
    FActif = true;
    FSocket->Open();
    // An event during Open may have released the socket, for instance on a connection to itself;
    // the activation then counts as failed.
    return FSocket != nullptr;
  } catch (...) {
    FActif = false;
    return false;
  }
}

bool TCommunicationTcpClient::DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) {
  // The base part comes first so that its warning goes out while the socket still exists.
  TCommunicationTcp::DesactiverCommunication(AMode);
  FBufferReception->Clear();
  FTamponEmission.Vider();
  // Read before LibererSocket clears it. When the peer closed, DeconnexionSocket has already set
  // FConnecte to false, so the disconnection is told there and not a second time here.
  const bool etaitConnecte = FSocket && FConnecte;
  if (FSocket) {
    FConnecte = false;
    // Its disconnection is told below, once the socket is released.
    FSocket->OnDisconnect = nullptr;
    LibererSocket();
  }
  FSocketValide = false;
  // Closing an established connection on this side ends it as surely as the
  // server's closing does: its hops and the routes through them must go.
  if (etaitConnecte && !FEnDestruction && FSurDeconnexion)
    FSurDeconnexion(this, FIdentConnexionDirecte, 0, FNomCanal);
  return true;
}

void TCommunicationTcpClient::ConnexionSocket(TCustomWinSocket& ASocket) {
  FCodeErreur = 0;
  const sockaddr_in distante = ASocket.RemoteSockAddr();
  if (ASocket.LocalPort() == FPortDistant && AdresseLocaleMachine(distante.sin_addr)) {
    // Connected to itself: not a server.
    if (FSocket) FSocket->OnDisconnect = nullptr;
    LibererSocket();
    return;
  }
  FConnecte = true;
  // The ident passed is still 0 here unless the server's ident order has been read already.
  if (FSurConnexion) FSurConnexion(this, FIdentConnexionDirecte, 0);
  // The callback may have closed the connection, in which case the timer must stay stopped.
  if (FConnecte) ActiverKeepAlive();
}

void TCommunicationTcpClient::DeconnexionSocket(TCustomWinSocket&) {
  std::shared_ptr<bool> vivant = FVivant;
  FConnecte = false;
  // Copied first because the owner may activate again from within Desactiver, which clears
  // FNomCanal.
  const String nomCanal = FNomCanal;
  if (FActif) Desactiver(MDA_Aucun);
  if (*vivant && FSurDeconnexion) FSurDeconnexion(this, FIdentConnexionDirecte, 0, nomCanal);
}

void TCommunicationTcpClient::FermerSocket(TCustomWinSocket* ASocket) {
  // A socket other than the current one is ignored, so a late call cannot close the connection
  // that replaced it.
  if (ASocket && ASocket == FSocket.get()) Desactiver(MDA_Aucun);
}

void TCommunicationTcpClient::TraiterErreurFormat(TCustomWinSocket*, const String& ANomCanal, const String& AMessage) {
  // The connection is ended before the event is broadcast, so subscribers hear of the error when
  // the client is already inactive.
  Desactiver(MDA_Aucun);
  if (FGestionnaireEvenements) {
    TEvenementMauvaisFormatEchangeDonnees e{ANomCanal, AMessage};
    DiffuserEvenement(*FGestionnaireEvenements, e);
  }
}

TBufferDynamique* TCommunicationTcpClient::GetBufferSocket(TCustomWinSocket& ASocket, int32_t& AIdentConnexion) {
  // The ident is left at 0; GetInfoConnexion then uses the direct ident in its place. A socket
  // that is not the current one gets no buffer, and LireSocket stops there.
  AIdentConnexion = 0;
  return &ASocket == FSocket.get() ? FBufferReception : nullptr;
}

void TCommunicationTcpClient::EnvoyerDonneesBrutes(int32_t, TBytes&& ADonnees, std::span<const uint8_t> ASuite) {
  if (!FSocket || !FConnecte) return;  // dropped silently
  // One socket serves whatever ident is given: the ident is already written in the frame.
  EcrireTrame(FSocket.get(), FTamponEmission, std::move(ADonnees), ASuite);
}

bool TCommunicationTcpClient::ExecuterOrdre(const sockaddr_in& AAdresse, TypeOrdreTcp& AOrdre) {
  const auto taille = static_cast<int32_t>(AOrdre.Parametres.size());
  switch (AOrdre.Ordre) {
    case CM_ENVOYER_HOST: {
      // The size is checked before decoding; a refusal is thrown and ends in TraiterErreurFormat,
      // which deactivates the client.
      if (taille < 10 || taille > 102400)
        throw EMauvaisFormatEchangeDonneesException(GetInfoConnexionDepuisIdent(AOrdre.IdentConnexion),
                                                    Format(STailleOrdreEnvoyerHost, taille));
      TEnvoiHostServeur host;
      host.Deserialiser(AOrdre.Parametres);
      if (!FOnReceptionHostServeur) return true;
      // The handler's answer decides whether LireSocket goes on to the next order of this pass.
      return FOnReceptionHostServeur(AOrdre.IdentConnexion, AAdresse, host);
    }
    case CM_ENVOYER_IDENT_CONNEXION:
      // Four Int32 make 16 bytes; TraiterEnvoiIdentConnexion reads them without checking again.
      if (taille != 16)
        throw EMauvaisFormatEchangeDonneesException(GetInfoConnexionDepuisIdent(AOrdre.IdentConnexion),
                                                    Format(STailleOrdreEnvoyerIdent, taille));
      TraiterEnvoiIdentConnexion(AOrdre);
      return true;
    default:
      return TCommunicationTcp::ExecuterOrdre(AAdresse, AOrdre);
  }
}

void TCommunicationTcpClient::TraiterEnvoiIdentConnexion(const TypeOrdreTcp& AOrdre) {
  const uint8_t* p = AOrdre.Parametres.data();
  const int32_t identLocal = LireInt32Brut(p), identFinal = LireInt32Brut(p + 4),
                identSrvDonnees = LireInt32Brut(p + 8), reserve = LireInt32Brut(p + 12);
  // A local ident of 0 means this connection itself. Any other value is one given to
  // DemanderIdentConnexion, and it goes to the callbacks without touching the client's own idents.
  if (identLocal == 0) {
    FIdentConnexionServeurDonnees = identSrvDonnees;
    FIdentReserve = reserve;
    FIdentConnexionDirecte = AOrdre.IdentConnexion;
    // The text is made now, while the socket is there to give its addresses, and kept for the
    // disconnection, which is told after the socket is released.
    FNomCanal = GetInfoConnexionDepuisIdent(FIdentConnexionDirecte);
  }
  std::shared_ptr<bool> vivant = FVivant;
  if (FSurAffectationIdentConnexion) FSurAffectationIdentConnexion(identLocal, identFinal);
  if (*vivant && FSurCommunicationPrete) FSurCommunicationPrete(identLocal, identFinal, identSrvDonnees, reserve);
  // The client describes itself once its ident is known and the owner has been told. Both
  // callbacks may have closed the connection or destroyed the object, hence the tests, with the
  // flag first.
  if (*vivant && identLocal == 0 && FConnecte) EnvoyerHostClient(DuClient(0), VHC_HostClient);
}

void TCommunicationTcpClient::RemplirInfosHostClient(int32_t AIdentConnexion, TEnvoiHostClient& AHostClient) {
  // The base part runs the owner's callback first, so the sizes, the internal flag and the process
  // id set below take precedence.
  TCommunicationTcp::RemplirInfosHostClient(AIdentConnexion, AHostClient);
  int32_t reception = 0, emission = 0;
  GetTailleBuffersSocket(reception, emission);
  AHostClient.FTailleBufferReception = reception;
  AHostClient.FTailleBufferEmission = emission;
  AHostClient.FConnexionInterne = EstEnConnexionInterne();
  AHostClient.FProcessId = static_cast<uint32_t>(::getpid());
}

void TCommunicationTcpClient::GetTailleBuffersSocket(int32_t& AReception, int32_t& AEnvoi) {
  AReception = FSocket ? FSocket->ReceiveBufferSize() : 0;
  AEnvoi = FSocket ? FSocket->SendBufferSize() : 0;
}

bool TCommunicationTcpClient::EstEnConnexionInterne() {
  uint32_t adresse = 0;
  if (FSocket && FConnecte) {
    adresse = ntohl(FSocket->RemoteSockAddr().sin_addr.s_addr);
  } else {
    std::string normale;
    in_addr a{};
    if (!AdresseNumeriqueIPv4(SansBlancs(ToUtf8(FAdresseDistant)), normale) ||
        ::inet_pton(AF_INET, normale.c_str(), &a) != 1)
      return false;
    adresse = ntohl(a.s_addr);
  }
  return AdressePrivee(adresse);
}

String TCommunicationTcpClient::GetAdresseIPSocketServeur() {
  return FSocket && FConnecte ? FSocket->RemoteAddress() : String();
}

// An order without data. It takes the same path as other frames, so EcrireTrame starts the timer
// again for the next one; when not connected it is dropped.
void TCommunicationTcpClient::SendHeartBeat() { EnvoyerOrdre(DuClient(0), CM_HEARTBEAT); }

String TCommunicationTcpClient::GetInfoConnexion(TCustomWinSocket* ASocket, int32_t AIdentConnexion) {
  return DescriptionConnexion(u"client", ASocket, AIdentConnexion != 0 ? AIdentConnexion : FIdentConnexionDirecte);
}

String TCommunicationTcpClient::GetInfoConnexionDepuisIdent(int32_t AIdentConnexion) {
  return DescriptionConnexion(u"client", FSocket.get(), AIdentConnexion);
}

void TCommunicationTcpClient::EnvoyerOrdreReseau(int32_t AIdentConnexion, int32_t AAutorisations,
                                                 std::span<const std::span<const uint8_t>> AMorceaux) {
  EnvoyerOrdreReseauMorceaux(AIdentConnexion, AAutorisations, AMorceaux);
}

// Builds the local ident (4 bytes), the address in the 16-byte form of a sockaddr_in, the name's
// length (4 bytes) and the name. The answer comes back through TraiterEnvoiIdentConnexion with the
// same local ident.
void TCommunicationTcpClient::DemanderIdentConnexion(int32_t AIdentLocal, const String& ANomCanal,
                                                     const sockaddr_in& AAdresseLocale) {
  TBytes parametres(4 + 16);
  std::memcpy(parametres.data(), &AIdentLocal, 4);
  // Zeroed so that the last 8 bytes, which nothing below fills, go out as zeros. Port and address
  // are copied as they stand in the structure, already in network order.
  uint8_t adresse[16] = {};
  const uint16_t famille = AF_INET;
  std::memcpy(adresse, &famille, 2);
  std::memcpy(adresse + 2, &AAdresseLocale.sin_port, 2);
  std::memcpy(adresse + 4, &AAdresseLocale.sin_addr, 4);
  std::memcpy(parametres.data() + 4, adresse, 16);
  const std::string nom = ToUtf8(ANomCanal);
  // The length counts UTF-8 bytes, not characters: "été" counts 5, for a total of 20 + 4 + 5 = 29
  // bytes.
  const auto longueur = static_cast<int32_t>(nom.size());
  parametres.insert(parametres.end(), reinterpret_cast<const uint8_t*>(&longueur),
                    reinterpret_cast<const uint8_t*>(&longueur) + 4);
  parametres.insert(parametres.end(), nom.begin(), nom.end());
  EnvoyerOrdreRecord(DuClient(0), CM_DEMANDER_IDENT_CONNEXION, parametres.data(), parametres.size());
}

void TCommunicationTcpClient::NotifierDeconnexionClientPasserelle(int32_t AIdentConnexionServeur) {
  EnvoyerOrdreRecord(DuClient(0), CM_NOTIFDECONNEXIONCLIENTPASSERELLE, &AIdentConnexionServeur, 4);
}

// Answers false once for each silence, then true until LireSocket arms the alert again. After a
// read at tick 1000000, the first call from 1300000 on gives false. A stored value of 0 means that
// nothing was ever read, and gives no alert.
bool TCommunicationTcpClient::SurveillerDerniereLectureSocket() {
  if (!FConnecte || !FAlerteAbsenceLecturePremierPassage || FTickCountAlerteAbsenceLectureSocket == 0) return true;
  if (static_cast<int64_t>(GetTickCount64()) < FTickCountAlerteAbsenceLectureSocket) return true;
  FAlerteAbsenceLecturePremierPassage = false;
  return false;
}
