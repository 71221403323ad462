/*
 * Carries addressed messages over a TCP communication object and turns that object's callbacks
 * into events broadcast on FEvenements. An outgoing message gets a fixed header; an incoming one
 * is checked against the length in that header, then broadcast until a listener claims it. The
 * client also judges the server's version before it accepts the connection. When a gateway server
 * is attached to it, it passes orders and host records meant for other connections to that
 * server's clients. The client and server constructors call Brancher before the setters, which
 * write straight into the communication object.
 */
#include "application/tcp/ClientServeurTcp.h"

#include <cstring>

#include "application/information/LigneDeCommande.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/system/InfosSysteme.h"

// Lays the fields out at fixed offsets: source 0, target 16, exchange 32, authorisations 36, data
// length 40, so they end at byte 44. The integers are copied in the machine's own byte order,
// which both ends must share. LireMessageReseau reads the same offsets, so the two functions have
// to change together.
std::array<uint8_t, TailleEnteteMessageReseau> EnteteMessageReseau(const GUID& AIdSource, const GUID& AIdCible,
                                                                   int32_t AIdEchange, int32_t AAutorisations,
                                                                   size_t ALongueur) {
  std::array<uint8_t, TailleEnteteMessageReseau> entete;
  // The length travels as a signed 32-bit number, so the data must not exceed 2147483647 bytes for
  // the field to hold its true size.
  const auto longueur = static_cast<int32_t>(ALongueur);
  std::memcpy(entete.data(), &AIdSource, 16);
  std::memcpy(entete.data() + 16, &AIdCible, 16);
  std::memcpy(entete.data() + 32, &AIdEchange, 4);
  std::memcpy(entete.data() + 36, &AAutorisations, 4);
  std::memcpy(entete.data() + 40, &longueur, 4);
  return entete;
}

TBytes ComposerMessageReseau(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                             const TBytes& ADonnees) {
  const auto entete = EnteteMessageReseau(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees.size());
  TBytes message;
  message.reserve(TailleEnteteMessageReseau + ADonnees.size());
  message.insert(message.end(), entete.begin(), entete.end());
  message.insert(message.end(), ADonnees.begin(), ADonnees.end());
  return message;
}

// Checks the whole frame before it writes any output, so a rejected message leaves the caller's
// variables as they were. The returned span points into AMessage and is valid only as long as
// those bytes are.
std::span<const uint8_t> LireMessageReseau(std::span<const uint8_t> AMessage, GUID& AIdSource, GUID& AIdCible,
                                           int32_t& AIdEchange, int32_t& AAutorisations) {
  // Must come first: the length is read at offset 40, which a shorter buffer may not have.
  if (AMessage.size() < static_cast<size_t>(TailleEnteteMessageReseau)) throw Exception(SFormatFluxIncorrect);
  int32_t longueur;
  std::memcpy(&longueur, AMessage.data() + 40, 4);
  // A negative length is refused before the cast would turn it into a huge one. The match must
  // then be exact: with a 44-byte header, a 54-byte message has to announce 10, so both a cut
  // message and trailing bytes are refused.
  if (longueur < 0 || static_cast<size_t>(longueur) != AMessage.size() - TailleEnteteMessageReseau)
    throw Exception(SFormatFluxIncorrect);
  std::memcpy(&AIdSource, AMessage.data(), 16);
  std::memcpy(&AIdCible, AMessage.data() + 16, 16);
  std::memcpy(&AIdEchange, AMessage.data() + 32, 4);
  std::memcpy(&AAutorisations, AMessage.data() + 36, 4);
  return AMessage.subspan(TailleEnteteMessageReseau);
}

void LireMessageReseau(TBytes&& AMessage, GUID& AIdSource, GUID& AIdCible, int32_t& AIdEchange,
                       int32_t& AAutorisations, TBytes& ADonnees) {
  // The returned span is ignored; this call checks the frame and fills the header fields. A format
  // error leaves here, before AMessage is altered.
  LireMessageReseau(std::span<const uint8_t>(AMessage), AIdSource, AIdCible, AIdEchange, AAutorisations);
  // The data is shifted down over the header and the same buffer is handed over, which avoids a
  // second allocation.
  AMessage.erase(AMessage.begin(), AMessage.begin() + TailleEnteteMessageReseau);
  ADonnees = std::move(AMessage);
}

// ---------------------------------------------------------------------------
// TNvClientServeur

TNvClientServeur::TNvClientServeur() : TAvecInterfaces(false) {}

TNvClientServeur::~TNvClientServeur() {
  if (FCommunication) {
    try {
      // The handlers capture this object, so the communication is stopped while its members still
      // exist. Exceptions are swallowed because one that left a destructor would end the program.
      FCommunication->Desactiver(MDA_Aucun);
    } catch (...) {
    }
    FCommunication.reset();
  }
}

// Called from the bodies of the derived constructors, when their own BrancherEvenements and
// Reinitialiser are already in effect. Called from this class's constructor, it would reach only
// the versions here.
void TNvClientServeur::Brancher(std::unique_ptr<TCommunicationTcp> ACommunication) {
  FCommunication = std::move(ACommunication);
  BrancherEvenements();
  Reinitialiser();
}

void TNvClientServeur::BrancherEvenements() {
  TCommunicationTcp* c = FCommunication.get();
  // The handlers hold an uncounted pointer to this object. That works because the communication
  // object is owned here and is released in the destructor.
  c->FSurActivation = [this](TCommunicationTcp* s) { SurActivationTcp(s); };
  c->FSurDesactivation = [this](TCommunicationTcp* s) { SurDesactivationTcp(s); };
  c->FSurConnexion = [this](TCommunicationTcp* s, int32_t i, int32_t j) { SurConnexionTcp(s, i, j); };
  c->FSurDeconnexion = [this](TCommunicationTcp* s, int32_t i, int32_t j, const String& n) {
    SurDeconnexionTcp(s, i, j, n);
  };
  c->FSurCommunicationPrete = [this](int32_t a, int32_t b, int32_t d, int32_t r) {
    TraiterCommunicationPrete(a, b, d, r);
  };
  c->FSurErreurSocket = [this](TCustomWinSocket& s, TErrorEvent e, int& code) { SurErreurSocketTcp(s, e, code); };
  c->FExecuterOrdreReseau = [this](TCommunicationTcp* s, const sockaddr_in& a, int32_t i, int32_t f,
                                   std::span<const uint8_t> p) {
    ExecuterOrdreReseau(s, a, i, f, p);
  };
}

// The value is kept twice: the communication object has its own copy, while the one here feeds the
// host record and the compatibility check of TNvClient.
void TNvClientServeur::SetGenreApplication(TypeGenreApplicationNorvane AGenre) {
  FGenreApplication = AGenre;
  FCommunication->FGenreApplication = AGenre;
}
void TNvClientServeur::SetGenreProduit(TypeProduitNorvane AProduit) {
  FGenreProduit = AProduit;
  FCommunication->FGenreProduit = AProduit;
}
void TNvClientServeur::SetNomApplication(const String& ANom) {
  FNomApplication = ANom;
  FCommunication->FNomApplication = ANom;
}
void TNvClientServeur::SetPortLocal(uint16_t APort) { FCommunication->SetPortLocal(APort); }
void TNvClientServeur::SetKeepAlive(bool AKeepAlive) { FCommunication->SetKeepAlive(AKeepAlive); }

bool TNvClientServeur::EstActif() { return FCommunication && FCommunication->Actif(); }

void TNvClientServeur::SetActif(bool AActif) {
  // Setting the present state again does nothing, so no event goes out. A real change is unforced,
  // which lets the query listeners oppose it.
  if (AActif == EstActif()) return;
  if (AActif)
    Activer(TypeContexteActivation{}, false);
  else
    Desactiver(TypeContexteDesactivation::Create(MDA_Aucun, false), false);
}

// Pre goes out in every case; the query goes out only for an unforced start from the inactive
// state. A query listener prevents the start by raising, since that broadcast lets exceptions
// through. When the communication was already active, Post is still sent, with the former state
// given as active.
void TNvClientServeur::Activer(const TypeContexteActivation& AContexte, bool AForcer) {
  const bool avant = EstActif();
  TEvenementChangementActivation pre{ECA_Pre, avant, true};
  DiffuserEvenementSansException(FEvenements, pre);
  try {
    if (!avant) {
      if (!AForcer) {
        TEvenementQueryActivation q{AContexte};
        DiffuserEvenement(FEvenements, q);
      }
      FCommunication->Activer();
    }
    if (EstActif()) {
      TEvenementChangementActivation post{ECA_Post, avant, true};
      DiffuserEvenementSansException(FEvenements, post);
    }
  } catch (...) {
    try {
      // Forced, so that no query listener can hold up the clean-up. A second failure is swallowed,
      // so the caller receives the one that stopped the activation.
      Desactiver(TypeContexteDesactivation::Create(MDA_Aucun, false), true);
    } catch (...) {
    }
    throw;
  }
}

void TNvClientServeur::Desactiver(const TypeContexteDesactivation& AContexte, bool AForcer) {
  const bool avant = EstActif();
  TEvenementChangementActivation pre{ECA_Pre, avant, false};
  DiffuserEvenementSansException(FEvenements, pre);
  // When nothing was active, Pre has gone out but neither the query nor Post follows.
  if (!avant) return;
  if (!AForcer) {
    TEvenementQueryDesactivation q{AContexte};
    DiffuserEvenement(FEvenements, q);
  }
  FCommunication->Desactiver(AContexte.Motif);
  // Post is sent only once the communication really reports itself inactive, so listeners are not
  // told of a stop that did not take place.
  if (!EstActif()) {
    TEvenementChangementActivation post{ECA_Post, avant, false};
    DiffuserEvenementSansException(FEvenements, post);
  }
}

void TNvClientServeur::Reinitialiser() {
  // An active communication keeps its ports; they return to 0 only while it is stopped.
  if (FCommunication->Actif()) return;
  FCommunication->SetPortLocal(0);
  FCommunication->SetPortDistant(0);
}

void TNvClientServeur::SignalerIdentAttribue(int32_t AIdent) {
  TEvenementIdentConnexionAttribueEtPropage e{AIdent, FCommunication->GetInfoConnexionDepuisIdent(AIdent)};
  DiffuserEvenement(FEvenements, e);
}

void TNvClientServeur::SurActivationTcp(TCommunicationTcp*) {
  if (OnActivation) OnActivation(this);
  TEvenementChangementActivationTcp e{true};
  DiffuserEvenement(FEvenements, e);
}

void TNvClientServeur::SurDesactivationTcp(TCommunicationTcp*) {
  if (OnDesactivation) OnDesactivation(this);
  TEvenementChangementActivationTcp e{false};
  DiffuserEvenement(FEvenements, e);
}

void TNvClientServeur::SurConnexionTcp(TCommunicationTcp*, int32_t AIdentConnexion, int32_t AIdentConnexionServeur) {
  if (OnConnexion) OnConnexion(this, AIdentConnexion, AIdentConnexionServeur);
  TEvenementConnexionServeur e;
  DiffuserEvenement(FEvenements, e);
}

void TNvClientServeur::SurDeconnexionTcp(TCommunicationTcp*, int32_t AIdentConnexion, int32_t,
                                         const String& ANomCanal) {
  if (OnDeconnexion) OnDeconnexion(AIdentConnexion);
  TEvenementDeconnexionServeur e{ANomCanal};
  DiffuserEvenement(FEvenements, e);
}

// Chooses which side announces the ident. With an active gateway, a non-zero local ident belongs
// to one of its clients: local 7 makes the gateway announce 7. With local 0, this object announces
// its direct ident only if FPropagerIdentDirect is set and the data server's ident is 0. Without
// an active gateway, local 0 is enough to announce the direct ident, and a non-zero local ident is
// announced by nobody.
void TNvClientServeur::TraiterCommunicationPrete(int32_t AIdentLocal, int32_t AIdentDirect,
                                                 int32_t AIdentServeurDonnees, int32_t) {
  if (OnCommunicationPrete) OnCommunicationPrete(AIdentDirect);
  if (FServeurPasserelle && FServeurPasserelle->EstActif()) {
    if (AIdentLocal != 0)
      FServeurPasserelle->SignalerIdentAttribue(AIdentLocal);
    else if (FPropagerIdentDirect && AIdentServeurDonnees == 0)
      SignalerIdentAttribue(AIdentDirect);
  } else if (AIdentLocal == 0) {
    SignalerIdentAttribue(AIdentDirect);
  }
}

void TNvClientServeur::SurErreurSocketTcp(TCustomWinSocket& ASocket, TErrorEvent AErrorEvent, int& AErrorCode) {
  // Copied first, because AErrorCode is set to 0 below while both events still need the original
  // code.
  const int code = AErrorCode;
  String adresse = FCommunication->AdresseDistant();
  {
    std::string normale = ToUtf8(adresse);
    // Text made only of digits, dots and spaces counts as a numeric address and is replaced by the
    // socket's remote host. A single other character is enough to keep the text as a name, and an
    // empty text stays empty.
    bool numerique = !normale.empty();
    for (char c : normale)
      if (!(c == '.' || (c >= '0' && c <= '9') || c == ' ')) numerique = false;
    if (numerique) adresse = ASocket.RemoteHost();
  }
  String nomCanal;
  GetNomCanalSocket(nomCanal);
  // A send error leaves the socket open; the other kinds close it if its handle is still valid.
  if (AErrorEvent != eeSend && ASocket.Handle() >= 0) ASocket.Close();
  // Zero tells the socket layer that the error has been dealt with, so that it does not raise its
  // own exception.
  AErrorCode = 0;
  TEvenementErreurSocketTCPBasNiveau bas{AErrorEvent, code, nomCanal, adresse};
  DiffuserEvenement(FEvenements, bas);
  TEvenementErreurSocketTCP haut{AErrorEvent, code};
  DiffuserEvenement(FEvenements, haut);
}

void TNvClientServeur::EnvoyerMessageReseau(int32_t AIdentConnexion, const GUID& AIdSource, const GUID& AIdCible,
                                            int32_t AIdEchange, int32_t AAutorisations,
                                            std::span<const uint8_t> ADonnees) {
  // Header and data as two pieces: copied once, into the frame.
  const auto entete = EnteteMessageReseau(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees.size());
  const std::span<const uint8_t> morceaux[2] = {entete, ADonnees};
  // The extra flag goes only into the transport's authorisations; the header already built carries
  // AAutorisations unchanged.
  FCommunication->EnvoyerOrdreReseau(AIdentConnexion, AAutorisations | AutorisationSpecialeOrdreReseau, morceaux);
}

// Only announces the forced closure. The derived versions call this first and close afterwards, so
// listeners hear of it before the connection goes.
void TNvClientServeur::FermerConnexion(int32_t, const TypeInformationsFermetureCanal& AInformationsFermeture,
                                       const String& AMessage) {
  TEvenementDeconnexionDeForce e{AInformationsFermeture, AMessage};
  DiffuserEvenement(FEvenements, e);
}

void TNvClientServeur::TraiterOrdreReseauLocal(int32_t AIdentConnexion, int32_t,
                                               std::span<const uint8_t> AParametre) {
  TOrdreReseauPourIntermediaires ordre;
  ordre.IdentConnexion = AIdentConnexion;
  // The data is a view into AParametre, not a copy: a listener that needs it after the broadcast
  // has to copy it.
  ordre.Donnees =
      LireMessageReseau(AParametre, ordre.IdSource, ordre.IdCible, ordre.IdEchange, ordre.Autorisations);
  DiffuserEvenement(FEvenements, ordre);
  // An order that no listener marked as handled is an error for the sender's side to see, except
  // one carrying FLAG_RETRAIT_ROUTES, which may go unclaimed.
  if (!ordre.Traite && !(ordre.Autorisations & FLAG_RETRAIT_ROUTES)) throw Exception(SIntermediaireNonTrouve);
}

// ---------------------------------------------------------------------------
// TNvClient

TNvClient::TNvClient(RefPtr<IInformationApplication> AInformationApplication,
                     std::function<String()> AFournisseurIdPoste)
    : FInformationApplication(std::move(AInformationApplication)), FFournisseurIdPoste(std::move(AFournisseurIdPoste)) {
  Brancher(std::make_unique<TCommunicationTcpClient>(&FEvenements));
  if (FInformationApplication) {
    SetNomApplication(FInformationApplication->GetCodeProduit());
    SetGenreProduit(FInformationApplication->GetProduit());
    SetGenreApplication(FInformationApplication->GetGenreApplication());
  } else {
    // Without application information only the kind is set here, and CalculerCompatibilite later
    // compares the server with a default version.
    SetGenreApplication(GANV_Client);
  }
}

void TNvClient::BrancherEvenements() {
  TNvClientServeur::BrancherEvenements();
  TCommunicationTcpClient* c = Client();
  c->FSurAffectationIdentConnexion = [this](int32_t l, int32_t i) { TraiterAffectationIdentConnexion(l, i); };
  c->FOnRemplirInfosHostClient = [this](TCommunicationTcp* s, int32_t i, TEnvoiHostClient& h) {
    RemplirHostClient(s, i, h);
  };
  c->FOnReceptionHostServeur = [this](int32_t i, const sockaddr_in& a, TEnvoiHostServeur& h) {
    return TraiterReceptionHostServeur(i, a, h);
  };
}

// The first port given is also remembered as the initial one; later calls change only the current
// port. After 4000 and then 5000, Reinitialiser on an inactive client goes back to 4000.
void TNvClient::SetPort(uint16_t APort) {
  Client()->SetPortDistant(APort);
  if (!FPortInitialFixe) {
    FPortInitial = APort;
    FPortInitialFixe = true;
  }
}

void TNvClient::Reinitialiser() {
  TNvClientServeur::Reinitialiser();
  // Must follow the base version, which has just set the distant port to 0.
  if (!FCommunication->Actif()) FCommunication->SetPortDistant(FPortInitial);
}

bool TNvClient::GetNomCanalSocket(String& ANom) {
  ANom = Client()->NomCanal();
  return !ANom.empty();
}

void TNvClient::FermerConnexion(int32_t AIdentConnexion, const TypeInformationsFermetureCanal& AInformationsFermeture,
                                const String& AMessage) {
  TNvClientServeur::FermerConnexion(AIdentConnexion, AInformationsFermeture, AMessage);
  // Whatever ident was given, the whole client is deactivated, as it has one connection of its
  // own. The stop is unforced, so the query listeners are still asked.
  SetActif(false);
}

// The tests run from the strongest to the weakest: another product is incompatible, an equal
// version needs nothing, a difference within the first three parts makes the update mandatory, and
// one in the fourth part alone makes it merely possible. A handler in OnCalculerCompatibilite
// replaces all of these tests.
TypeCompatibiliteApplications TNvClient::CalculerCompatibilite(TEnvoiHostServeur& AHostServeur,
                                                               TypeCauseIncompatibiliteApplication& ACause) {
  ACause = CIA_AucuneIncompatibilite;
  if (OnCalculerCompatibilite) return OnCalculerCompatibilite(AHostServeur, ACause);
  if (AHostServeur.FGenreProduit != FGenreProduit) {
    ACause = CIA_ProduitsIncompatibles;
    return CA_ApplicationsIncompatibles;
  }
  const TypeVersion propre = FInformationApplication ? FInformationApplication->GetVersion() : TypeVersion();
  if (AHostServeur.FVersion == propre) return CA_MiseAJourInutile;
  if (TypeVersion::Create(AHostServeur.FVersion, 3) != TypeVersion::Create(propre, 3)) {
    // The versions themselves are what differs.
    ACause = CIA_VersionsIncompatibles;
    return CA_MiseAJourObligatoire;
  }
  return CA_MiseAJourPossible;
}

bool TNvClient::TraiterReceptionHostServeur(int32_t AIdentConnexion, const sockaddr_in&,
                                            TEnvoiHostServeur& AHostServeur) {
  // A record for another connection concerns a client of the gateway: it is passed on when that
  // client is found. The answer is true in either case, because this client's own compatibility is
  // not at stake.
  if (AIdentConnexion != IdentConnexionDirecte()) {
    if (FServeurPasserelle && EstActif()) {
      const int32_t local = TrouverIdentClientAuRelais(AIdentConnexion);
      if (local != 0) {
        auto* serveur = static_cast<TNvServeur*>(FServeurPasserelle);
        serveur->Communication()->EnvoyerHostServeur(local, AHostServeur, AHostServeur.FVersionDeserialisation);
      }
    }
    return true;
  }
  TEvenementReceptionHostServeur reception{&AHostServeur};
  DiffuserEvenementSansException(FEvenements, reception);
  TypeCauseIncompatibiliteApplication cause = CIA_AucuneIncompatibilite;
  const TypeCompatibiliteApplications compatibilite = CalculerCompatibilite(AHostServeur, cause);
  // The update is offered before any refusal, even when it is only possible. If a listener carries
  // it out, the method stops with false, and neither the server's version nor the acceptance is
  // handled.
  if (compatibilite != CA_ApplicationsIncompatibles && DoitVerifierCompatibilite(cause)) {
    TEvenementMettreAJour maj{&AHostServeur, compatibilite, false};
    try {
      DiffuserEvenement(FEvenements, maj);
    } catch (...) {
      // A listener may have reported success before it raised; clearing the result lets the
      // incompatibility test below still run.
      maj.MiseAJourReussie = false;
    }
    if (maj.MiseAJourReussie) return false;
  }
  // An equal version or a merely possible update passes this test, so the connection goes on
  // between versions that differ in their last part.
  if ((compatibilite == CA_MiseAJourObligatoire || compatibilite == CA_InstallationMillesimeObligatoire ||
       compatibilite == CA_VersionsIncompatibles || compatibilite == CA_ApplicationsIncompatibles) &&
      DoitVerifierCompatibilite(cause)) {
    TEvenementVersionServeurIncompatible incompatible{&AHostServeur, cause};
    DiffuserEvenement(FEvenements, incompatible);
    // Forced, so that no query listener can keep the client connected to a server just declared
    // incompatible. Listeners have been told the cause before the stop.
    Desactiver(TypeContexteDesactivation::Create(MDA_Aucun, false), true);
    return false;
  }
  FVersionServeur = TypeVersion::Create(AHostServeur.FVersion, 4);
  bool accepte = true;
  if (OnAccepterHostServeur) {
    try {
      accepte = OnAccepterHostServeur(AHostServeur);
    } catch (...) {
      // A handler that raises counts as an acceptance; only a returned false refuses the server.
      accepte = true;
    }
  }
  if (accepte) {
    TEvenementReceptionHostServeurVerifie verifie{
        FInformationApplication ? FInformationApplication->GetVersion() : TypeVersion(), &AHostServeur};
    DiffuserEvenementSansException(FEvenements, verifie);
  }
  return accepte;
}

// Completes a gateway client with the ident that the remote server gave it, after which
// TrouverIdentClientAuRelais can translate that ident back. Nothing happens for local ident 0,
// without a gateway, or when the client is no longer listed.
void TNvClient::TraiterAffectationIdentConnexion(int32_t AIdentLocal, int32_t AIdentConnexion) {
  if (AIdentLocal == 0 || !FServeurPasserelle) return;
  auto* serveur = static_cast<TNvServeur*>(FServeurPasserelle)->Serveur();
  int32_t numero = 0;
  TypeClientIP client;
  if (!serveur->TrouverClientConnecteDIdent(AIdentLocal, numero, client)) return;
  client.IdentConnexionServeur = AIdentConnexion;
  // The record is a local copy, so it has to be written back. When the socket has gone meanwhile,
  // the server's ident is still stored first, so that it is known when the departure is processed.
  if (client.SocketClient) {
    client.ConnexionPrete = true;
    serveur->ModifierClientConnecte(numero, client);
  } else {
    serveur->ModifierClientConnecte(numero, client);
    serveur->ClientNumeroDeconnecte(numero);
  }
}

// Translates an ident of the remote server into the gateway's own ident for the same client. It
// gives 0 without a gateway or a match, so callers test for 0 before they send.
int32_t TNvClient::TrouverIdentClientAuRelais(int32_t AIdentServeur) {
  if (!FServeurPasserelle) return 0;
  int32_t numero = 0;
  TypeClientIP client;
  if (!static_cast<TNvServeur*>(FServeurPasserelle)->Serveur()->TrouverClientConnecteAuRelais(AIdentServeur, numero,
                                                                                               client))
    return 0;
  return client.IdentConnexion;
}

void TNvClient::ExecuterOrdreReseau(TCommunicationTcp*, const sockaddr_in&, int32_t AIdentConnexion,
                                    int32_t AAutorisationsSpeciales, std::span<const uint8_t> AParametre) {
  const int32_t direct = IdentConnexionDirecte();
  // While the direct ident is 0, none has been assigned yet and every order is handled here. With
  // direct ident 5, an order for 5 is handled here and one for 9 goes to the gateway client behind
  // 9, or is dropped if there is none.
  if (AIdentConnexion != direct && direct != 0) {
    if (FServeurPasserelle && FServeurPasserelle->EstActif()) {
      const int32_t local = TrouverIdentClientAuRelais(AIdentConnexion);
      if (local != 0)
        static_cast<TNvServeur*>(FServeurPasserelle)
            ->Communication()
            ->EnvoyerOrdreReseau(local, AAutorisationsSpeciales, std::span<const std::span<const uint8_t>>(&AParametre, 1));
    }
    return;
  }
  try {
    TraiterOrdreReseauLocal(AIdentConnexion, AAutorisationsSpeciales, AParametre);
  } catch (const Exception& e) {
    // An exception that also carries this interface asks for the communication to end: the client
    // stops by force and the exception goes no further. The others continue with their original
    // type.
    if (dynamic_cast<const IArretCommunicationNecessaire*>(&e)) {
      Desactiver(TypeContexteDesactivation::Create(MDA_Aucun, false), true);
      return;
    }
    throw;
  }
}

void TNvClient::RemplirHostClient(TCommunicationTcp*, int32_t AIdentConnexion, TEnvoiHostClient& AHostClient) {
  // The handler runs first and its result replaces the options. The fields filled below overwrite
  // what it may have put in them, and the last option is added at the end so that this assignment
  // cannot remove it.
  if (OnOptionsLancement) AHostClient.FOptions = OnOptionsLancement(this, AIdentConnexion, AHostClient);
  AHostClient.FGenreProduit = FGenreProduit;
  AHostClient.FGenreApplication = FGenreApplication;
  AHostClient.FNomApplication = FNomApplication;
  AHostClient.FHost = NomMachineAvecDomaine();
  if (FInformationApplication) {
    AHostClient.FVersion = FInformationApplication->GetVersion();
    TypeOptionsLibelleApplication options;
    options.Include(olaAvecGenre);
    AHostClient.FStrVersion = FInformationApplication->LibelleApplication(4, options);
    AHostClient.FPaysDeDistribution = FInformationApplication->GetPaysDistribution();
  }
  AHostClient.FVersionWindows = InfoOSEnChaine();
  AHostClient.FIdSession = NomUtilisateurCourant(NameSamCompatible);
  AHostClient.FIdPoste = FFournisseurIdPoste ? FFournisseurIdPoste() : String(u"{}");
  if (TLigneDeCommande::ParametrePresent(u"ZIR")) AHostClient.FOptions.Include(OL_AccesParTokenZIR);
}

TNvClientLicences::TNvClientLicences(RefPtr<IInformationApplication> AInformationApplication,
                                     std::function<String()> AFournisseurIdPoste)
    : TNvClient(std::move(AInformationApplication), std::move(AFournisseurIdPoste)) {
  // As the first port set on this object, this one also becomes the port that Reinitialiser
  // restores.
  SetPort(PortControleurTcp);
  SetKeepAlive(true);
  // Lets this client announce its direct ident even behind an active gateway, where
  // TraiterCommunicationPrete would otherwise stay silent for local ident 0.
  FPropagerIdentDirect = true;
}

// ---------------------------------------------------------------------------
// TNvServeur

TNvServeur::TNvServeur(RefPtr<IInformationApplication> AInformationApplication,
                       TCommunicationTcpServeur::TJournalClientsMorts AJournal)
    : FInformationApplication(std::move(AInformationApplication)) {
  Brancher(std::make_unique<TCommunicationTcpServeur>(&FEvenements, std::move(AJournal)));
  if (FInformationApplication) {
    SetNomApplication(FInformationApplication->GetCodeProduit());
    SetGenreProduit(FInformationApplication->GetProduit());
    SetGenreApplication(FInformationApplication->GetGenreApplication());
  }
}

void TNvServeur::BrancherEvenements() {
  TNvClientServeur::BrancherEvenements();
  // The handler is looked up at each reception, so it may be set or changed after construction.
  Serveur()->FOnReceptionHostClient = [this](int32_t i, TEnvoiHostClient& h, bool) {
    if (OnReceptionHostClient) OnReceptionHostClient(i, h);
  };
  Serveur()->FOnRemplirInfosHostServeur = [this](TCommunicationTcp*, int32_t, TEnvoiHostServeur& h) {
    if (FInformationApplication) {
      h.FVersion = FInformationApplication->GetVersion();
      h.FPaysDeDistribution = FInformationApplication->GetPaysDistribution();
    }
    // Asked for each time a record is filled, so the client is told the port in use at that
    // moment.
    h.FPortTCP = Serveur()->PortEcoute();
    h.FVersionWindows = InfoOSEnChaine();
  };
}

// Does not call the base version: the ident announced here is the direct one, whatever AIdentLocal
// holds, and no gateway is consulted. The other idents only travel to the client in the message.
void TNvServeur::TraiterCommunicationPrete(int32_t AIdentLocal, int32_t AIdentDirect, int32_t AIdentServeurDonnees,
                                           int32_t AIdentReserve) {
  if (OnCommunicationPrete) OnCommunicationPrete(AIdentDirect);
  // The client learns its ident, then its hop on this side appears.
  Serveur()->EnvoyerIdentConnexion(AIdentDirect, AIdentLocal, AIdentDirect, AIdentServeurDonnees, AIdentReserve);
  // A peer already gone is closed by that send, its departure told: a hop
  // made for it now would wait for that departure forever (and hold the
  // server's interlocutor with it).
  int32_t numero = 0;
  TypeClientIP client;
  if (!Serveur()->TrouverClientConnecteDIdent(AIdentDirect, numero, client)) return;
  SignalerIdentAttribue(AIdentDirect);
}

void TNvServeur::SurDeconnexionTcp(TCommunicationTcp* ASender, int32_t AIdentConnexion,
                                   int32_t AIdentConnexionServeur, const String& ANomCanal) {
  TNvClientServeur::SurDeconnexionTcp(ASender, AIdentConnexion, AIdentConnexionServeur, ANomCanal);
}

void TNvServeur::FermerConnexion(int32_t AIdentConnexion, const TypeInformationsFermetureCanal& AInformationsFermeture,
                                 const String& AMessage) {
  TNvClientServeur::FermerConnexion(AIdentConnexion, AInformationsFermeture, AMessage);
  int32_t numero = 0;
  TypeClientIP client;
  // Closes one client's connection and leaves the server active, unlike the client's version. A
  // client that is no longer found leaves nothing to close.
  if (Serveur()->TrouverParentClientConnecte(AIdentConnexion, numero, client)) Serveur()->FermerConnexionClient(client);
}

void TNvServeur::ExecuterOrdreReseau(TCommunicationTcp*, const sockaddr_in&, int32_t AIdentConnexion,
                                     int32_t AAutorisationsSpeciales, std::span<const uint8_t> AParametre) {
  // Every order is handled here, without the relay step of the client. Exceptions, the one for an
  // unclaimed order included, go up to the communication object.
  TraiterOrdreReseauLocal(AIdentConnexion, AAutorisationsSpeciales, AParametre);
}

// Searches the server's own client table, where the client's method goes through its gateway. The
// result follows the same convention: 0 when no client matches.
int32_t TNvServeur::TrouverIdentClientAuRelais(int32_t AIdentServeur) {
  int32_t numero = 0;
  TypeClientIP client;
  return Serveur()->TrouverClientConnecteAuRelais(AIdentServeur, numero, client) ? client.IdentConnexion : 0;
}
