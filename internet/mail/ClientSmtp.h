// The SMTP client: one session with one server over one TCP connection, with
// implicit TLS or STARTTLS, authentication by PLAIN, LOGIN, OAUTHBEARER or
// XOAUTH2, and a batch of prepared mails.
//
// The dialogue is a chain of tasks, each knowing the command it sends and the
// reply it expects; the envelope of a mail and the LOGIN exchange leave in one
// write when the server announces PIPELINING. All input and output goes
// through the channel sequencer, whose loop runs in the thread that calls
// `EnvoyerTout`; every report and every request for mails goes to the owner
// through ICallBackClientSmtp, in that thread. In discovery mode no mail is
// sent: the working settings (`ConfigSmtp`) then tell what the server offers.
//
// Safe forms kept by the client:
// - credentials (password, login, OAuth token) are traced masked;
// - credentials never travel over a channel that TLS does not protect, unless
//   the settings say so (`IgnorerStartTls`): a server that does not offer
//   STARTTLS, or settings without encryption, get the session refused;
// - an address holding a control character or an angle bracket is refused
//   rather than written into a command;
// - the reply time-out counts from the last thing received, so a server that
//   stops in the middle of a reply cannot hold the session forever;
// - an interruption is acted on at once, not at the server's next reply;
// - a server that closes the connection before QUIT (before its greeting,
//   during STARTTLS, in the middle of the batch) is an error, not a silent
//   end: a session that never opened must not pass for a good one.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "internet/mail/ParametresInternet.h"
#include "internet/mail/Type_CourrierSmtp.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SEchecEchangeServeurMessagerie,
                  u"Echec de l'échange avec le serveur de messagerie. Message du serveur :");
NV_RESOURCESTRING(SAdresseEMailIncorrecte, u"Adresse e-mail incorrecte \"%s\"");
NV_RESOURCESTRING(SDelaiAttenteServeurSmtpDepasse, u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu.");
NV_RESOURCESTRING(SConnexionFermeeParServeurSmtp,
                  u"Le serveur SMTP a fermé la connexion avant la fin de l'échange.");
NV_RESOURCESTRING(SMethodeAuthSmtpNonSupportee,
                  u"Le serveur SMTP ne supporte pas la méthode d'authentification choisie.");
NV_RESOURCESTRING(SEnvoiCourriersInterrompu, u"L'envoi de courriers électroniques a été interrompu (%s)");
NV_RESOURCESTRING(SAuthentificationSmtpSansChiffrement,
                  u"La connexion au serveur SMTP n'est pas chiffrée : les informations d'authentification ne lui "
                  u"sont pas envoyées.");

NV_ENUM(TypeMethodeAuthSmtp, masPlain, masLogin, masOauthBearer, masXOAuth2);
using TypeMethodesAuthSmtp = TSet<TypeMethodeAuthSmtp>;

// The methods of a kind of authentication: {PLAIN, LOGIN} or {OAUTHBEARER, XOAUTH2}.
TypeMethodesAuthSmtp MethodesAuthDeGenre(TypeGenreAuthentificationSmtp AGenre);

struct ICallBackClientSmtp : IInterface {
  NV_IID("{44D1ECA4-0F04-4800-ABA2-EBD750ABFF80}", IInterface);
  // The next mails to send; none ends the batch.
  virtual void RecupererCourriers(TypeCourriersSmtp& ACourriers) = 0;
  virtual void TraiterTrace(const String& ATrace) = 0;
  virtual void TraiterErreur(const String& AErreur) = 0;
  // One mail failed; the text is empty when it was cancelled.
  virtual void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) = 0;
  virtual void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) = 0;
};

class TSequenceurCommunication;
struct IContexteSecuriteTLS;
class TAbonneSequenceurCommunicationClientSmtp;
class TTacheSimpleClientSmtp;
class TTacheStartTls;
class TTacheDebutTLS;
class TTacheAnnonceServeur;
class TTacheEhlo;
class TTacheAuth;
class TTacheMailFromRcptTo;
class TTacheEnvoiCourriers;
class TTacheQuit;
class TTacheFinTLS;
class TListeTachesClientSmtp;
class TParamCommandeClientSmtp;

class TClientSmtp {
 public:
  // Builds the chain and the connection; connects nothing. Raises when the
  // settings are incomplete (outside discovery mode) or the server's name
  // does not resolve.
  TClientSmtp(const TypeConfigSmtp& AConfigSmtp, ICallBackClientSmtp* ACallBack, bool AModeDecouverte);
  TClientSmtp(const TClientSmtp&) = delete;
  TClientSmtp& operator=(const TClientSmtp&) = delete;
  ~TClientSmtp();

  // Runs the whole session; outcomes come through the callback. Only the
  // sequencer's own failures raise.
  void EnvoyerTout();
  // From any thread: the session stops with "L'envoi de courriers
  // électroniques a été interrompu (reason)", still saying QUIT.
  void DemanderInterruption(const String& ARaison);
  const TypeConfigSmtp& ConfigSmtp() const { return FConfigSmtp; }

 private:
  friend class TAbonneSequenceurCommunicationClientSmtp;
  friend class TTacheSimpleClientSmtp;
  friend class TTacheStartTls;
  friend class TTacheDebutTLS;
  friend class TTacheAnnonceServeur;
  friend class TTacheEhlo;
  friend class TTacheAuth;
  friend class TTacheMailFromRcptTo;
  friend class TTacheEnvoiCourriers;
  friend class TTacheQuit;
  friend class TTacheFinTLS;
  friend class TListeTachesClientSmtp;
  friend class TParamCommandeClientSmtp;

  void Tracer(const String& ATrace);
  // The error report: traced only after QUIT or once the session was
  // stopped on an earlier error (what follows is that stop's consequence);
  // fatal stops the sequencer.
  void SignalerErreur(const String& AMessage, bool AFatal);
  void VerifierDelaiAttente();
  bool TLSEtabli() const;
  TBytes Encoder(const String& ATexte) const;
  String Decoder(const uint8_t* AOctets, size_t ATaille) const;
  // "<" address ">" (with " SMTPUTF8", or in IDNA form, outside ASCII).
  String FormeAdresse(const String& AAdresse) const;
  // The next mail of the batch, asking the owner for more at the end.
  bool CourrierSuivant(TypeCourrierSmtp& ACourrier);

  TypeConfigSmtp FConfigSmtp;
  RefPtr<ICallBackClientSmtp> FCallBack;
  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  RefPtr<IContexteSecuriteTLS> FContexteSecurite;
  TypeCourriersSmtp FCourriers;
  int32_t FIndiceProchainCourrier = 0;
  int64_t FDebutAttenteReponse = 0;
  bool FDernierEchangeTLSComplet = false;
  bool FESmtp = false;
  bool FSupportePipeLining = false;
  bool FSupporteStartTLS = false;
  bool FSupporteSmtpUtf8 = false;
  bool FApresQuit = false;
  bool FFermetureCanalDemandee = false;
  bool FModeDecouverte;
  TypeMethodesAuthSmtp FMethodesAuthAcceptees;
  TypeMethodesAuthSmtp FMethodesAuthSupportees;
  bool FEncodageUtf8 = false;  // ASCII ("?" outside it) until the server announces SMTPUTF8
  std::atomic<int32_t> FInterruptionDemandee{0};
  std::mutex FVerrouInterruption;
  String FMessageInterruption;
  TBytes FDonneesRecues;
  TBytes FDonneesAEnvoyer;

  String FNomMachine;
  uintptr_t FCanal;  // the open channel's HANDLE, INVALID_HANDLE_VALUE when none
  RefPtr<TAbonneSequenceurCommunicationClientSmtp> FAbonne;
};
