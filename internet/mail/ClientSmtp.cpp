/*
 * Runs an SMTP client session as a queue of tasks driven by the events of a communication
 * sequencer. The constructor queues the tasks in protocol order and EnvoyerTout runs the loop.
 * Received bytes are decrypted if TLS is active, cut into lines and given to the first unfinished
 * task; Pomper then asks the queue for the next text, encrypts it if needed and sends it. The
 * tasks share the client's state: server capabilities, TLS context and configuration. Errors and
 * mail results go to the callback, and cancelling the queue is how a failure, an interruption or a
 * closed channel ends the work.
 */
#include "internet/mail/ClientSmtp.h"

#include <netdb.h>
#include <sys/socket.h>

#include <vector>

#include "communication/channels/PointDAttacheSockets.h"
#include "communication/channels/SequenceurCommunication.h"
#include "communication/network/ParametresReseau.h"
#include "communication/network/UtilitairesWinsock.h"
#include "communication/security/ContexteSecuriteTLS.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Horloges.h"
#include "internet/mail/Punycode.h"
#include "platform/core/Exception.h"
#include "platform/locale/Locale.h"
#include "serialisation/documents/CodageBase64.h"

NV_RESOURCESTRING(SInfoMessageRecuTachesTerminees, u"[Info] Message reçu alors que les tâches sont terminées");
NV_RESOURCESTRING(SInfoMessageIgnoreTacheAnnulee, u"[Info] Message ignoré car la tâche est annulée");
NV_RESOURCESTRING(SOctetsEmis, u"-> %d octets émis");
NV_RESOURCESTRING(SOctetsRecus, u"<- %d octets reçus");
NV_RESOURCESTRING(SExceptionIgnoree, u"Exception ignorée : ");
NV_RESOURCESTRING(SNegociationTLS, u"(Négociation TLS)");
NV_RESOURCESTRING(SFinTLS, u"(Fin TLS)");
NV_RESOURCESTRING(SInfoTLS, u"Info TLS : ");
NV_RESOURCESTRING(SReponseServeurSmtpTropLongue, u"La réponse du serveur SMTP dépasse la taille permise.");

namespace {

// The flags add up as 4 + 8 + 16 + 32768.
constexpr uint32_t kExigencesTLSClientSmtp =
    ISC_REQ_REPLAY_DETECT | ISC_REQ_SEQUENCE_DETECT | ISC_REQ_CONFIDENTIALITY | ISC_REQ_STREAM;  // 32796
// Upper bound in milliseconds of one wait of the sequencer, and so the rhythm at which
// VerifierDelaiAttente gets to run on a silent connection.
constexpr int64_t kAttenteMaxSequenceurSmtp = 1000;
constexpr int64_t kDelaiApresQuit = 1000;
constexpr uint32_t kIdEchangeSmtp = 1;
constexpr size_t kTailleMaxLigneReponse = 1024 * 1024;
constexpr char16_t kMasqueSecret[] = u"****";
constexpr char16_t kCRLF[] = u"\r\n";

// substr shortens the range when the text is shorter than the prefix, so a short reply compares
// unequal instead of reading past its end.
bool CommenceParTexteSmtp(StringView ATexte, StringView ADebut) { return ATexte.substr(0, ADebut.size()) == ADebut; }

// A reply code followed by a hyphen: the first "-" of the line comes after
// digits only.
bool EstLigneContinuation(StringView ALigne) {
  // "250-SIZE" has its hyphen at index 3 after digits only and is a continuation. In "250 OK-1"
  // the space and letters before the hyphen make it a final line.
  const size_t tiret = ALigne.find(u'-');
  if (tiret == StringView::npos || tiret == 0) return false;
  for (size_t i = 0; i < tiret; ++i)
    if (ALigne[i] < u'0' || ALigne[i] > u'9') return false;
  return true;
}

// CR as "<cr>", LF as "<lf>" and a line break; no final line break.
String FormeVisible(StringView ATexte) {
  String r;
  for (char16_t c : ATexte) {
    if (c == u'\r')
      r += u"<cr>";
    else if (c == u'\n')
      r += u"<lf>\r\n";
    else
      r += c;
  }
  // The break added after a final LF is removed, as the trace is already one entry: "QUIT" with
  // its CR LF shows as "QUIT<cr><lf>".
  if (r.size() >= 2 && r.compare(r.size() - 2, 2, kCRLF) == 0) r.resize(r.size() - 2);
  return r;
}

// A line break left inside the encoded text would end the SMTP command early and make the server
// read the rest as another command.
String Base64SansSautDeLigne(const TBytes& AOctets) {
  String r = EncoderBase64(AOctets);
  String sortie;
  sortie.reserve(r.size());
  for (char16_t c : r)
    if (c != u'\r' && c != u'\n') sortie += c;
  return sortie;
}

TBytes OctetsUtf8Smtp(StringView ATexte) {
  const std::string s = ToUtf8(ATexte);
  return TBytes(s.begin(), s.end());
}

// Puts the continuation lines collected so far before the final line, so that the error shows the
// server's whole multi-line reply.
String MessageEchec(const String& ADebutMessage, const String& ADerniereLigne) {
  return LoadResString(SEchecEchangeServeurMessagerie) + kCRLF + ADebutMessage + ADerniereLigne;
}

}  // namespace

// The two kinds have no method in common, so a session configured for one kind cannot fall back to
// the credentials of the other.
TypeMethodesAuthSmtp MethodesAuthDeGenre(TypeGenreAuthentificationSmtp AGenre) {
  return AGenre == gasOAuth ? TypeMethodesAuthSmtp{masOauthBearer, masXOAuth2} : TypeMethodesAuthSmtp{masPlain, masLogin};
}

// ---------------------------------------------------------------------------
// Tasks

class TTacheClientSmtp {
 public:
  explicit TTacheClientSmtp(TClientSmtp* AClientSmtp) : FClientSmtp(AClientSmtp) {}
  TTacheClientSmtp(const TTacheClientSmtp&) = delete;
  TTacheClientSmtp& operator=(const TTacheClientSmtp&) = delete;
  virtual ~TTacheClientSmtp() = default;

  // Finished; composite tasks build their sub-tasks here.
  virtual bool GetTerminee() = 0;
  // One reply line, CR LF included.
  virtual void TraiterMessage(const String& AMessage) = 0;
  // The text to send now (empty when nothing); `ATrace` its traced form, with
  // credentials masked.
  virtual String GetMessageAEnvoyer(String& ATrace) = 0;
  // True means that the channel is closed or being stopped, so no reply is to be expected. False
  // leaves the session able to collect pending replies and say QUIT.
  virtual void Annuler(bool ADeconnexion) = 0;

 protected:
  // Borrowed pointer: the client holds the subscriber, which owns the task list.
  TClientSmtp* FClientSmtp;
};

// An ordered queue of owned tasks, used for the whole session and again inside composite tasks.
// Replies go to the front task, which works because an SMTP server answers commands in the order
// it received them.
class TListeTachesClientSmtp {
 public:
  TListeTachesClientSmtp(TClientSmtp* AClientSmtp, bool APipeLining)
      : FClientSmtp(AClientSmtp), FPipeLining(APipeLining) {}

  void Ajouter(std::unique_ptr<TTacheClientSmtp> ATache) { FTaches.push_back(std::move(ATache)); }

  // More than a query: GetTerminee of a composite task may build sub-tasks, fetch the next mail,
  // report a success or raise an exception. The loop stops at the first unfinished task, so a
  // later one is not started early.
  void Purger() {
    while (!FTaches.empty() && FTaches.front()->GetTerminee()) FTaches.erase(FTaches.begin());
  }
  bool GetTerminees() {
    Purger();
    return FTaches.empty();
  }
  // The front must be a task still waiting for a reply; DecouperLignes ensures this by calling
  // GetTerminees, which purges, before each line.
  void TraiterMessage(const String& AMessage) {
    if (!FTaches.empty()) FTaches.front()->TraiterMessage(AMessage);
  }
  // Can be called at each pump, since a task that has sent its command returns an empty text until
  // it is finished and purged.
  String GetMessageAEnvoyer(String& ATrace) {
    Purger();
    ATrace.clear();
    if (FTaches.empty()) return {};
    String texte = FTaches.front()->GetMessageAEnvoyer(ATrace);
    // With pipelining the later tasks speak too. MAIL FROM and two RCPT TO leave as one text of
    // three commands, and their three replies are then taken one by one by the front task.
    if (FPipeLining && FClientSmtp->FSupportePipeLining)
      for (size_t i = 1; i < FTaches.size(); ++i) {
        // A fresh string for each task, because a task with nothing to send leaves its trace
        // argument untouched and an old trace would be added twice.
        String trace;
        texte += FTaches[i]->GetMessageAEnvoyer(trace);
        ATrace += trace;
      }
    return texte;
  }
  // A task that cannot be prepared is cancelled with the others.
  void Annuler(bool ADeconnexion) {
    try {
      Purger();
    } catch (const Exception&) {
    }
    for (auto& tache : FTaches) tache->Annuler(ADeconnexion);
  }

 private:
  TClientSmtp* FClientSmtp;
  bool FPipeLining;
  std::vector<std::unique_ptr<TTacheClientSmtp>> FTaches;
};

// One command and its reply. The task moves from unsent to sent to finished, and the final reply
// line ends it whether it is the expected code or a refusal.
class TTacheSimpleClientSmtp : public TTacheClientSmtp {
 public:
  // Without a separate traced form the command itself goes to the trace, so a caller sending
  // credentials must pass a masked one.
  TTacheSimpleClientSmtp(TClientSmtp* AClientSmtp, StringView ACommande, StringView ACodeAttendu,
                         StringView ACommandeTracee = {})
      : TTacheClientSmtp(AClientSmtp),
        FCommande(ACommande),
        FCommandeTracee(ACommandeTracee.empty() ? ACommande : ACommandeTracee),
        FCodeAttendu(ACodeAttendu) {}

  bool GetTerminee() override { return FTerminee; }
  String GetMessageAEnvoyer(String& ATrace) override {
    if (FEnvoyee || FTerminee) return {};
    FEnvoyee = true;
    ATrace = FCommandeTracee;
    return FCommande;
  }
  void TraiterMessage(const String& AMessage) override {
    if (FAnnulee) FClientSmtp->Tracer(LoadResString(SInfoMessageIgnoreTacheAnnulee));
    // The expected code includes its trailing space: "250 OK" ends the task, while "250-..." does
    // not match and is handled as a continuation.
    if (CommenceParTexteSmtp(AMessage, FCodeAttendu)) {
      FTerminee = true;
    } else if (!EstLigneContinuation(AMessage)) {
      // Marked finished before the exception leaves, so the refused command is purged and does not
      // wait for a second reply.
      FTerminee = true;
      if (!FAnnulee) throw Exception(MessageEchec(FDebutMessage, AMessage));
    } else if (!FAnnulee) {
      // Kept so that a refusal arriving on a later line can be reported with the lines before it.
      FDebutMessage += AMessage;
    }
  }
  void Annuler(bool) override {
    FAnnulee = true;
    // A command already sent waits for its reply, consumed without effect.
    if (!FEnvoyee) FTerminee = true;
  }

 protected:
  String FCommande;
  String FCommandeTracee;
  String FCodeAttendu;
  String FDebutMessage;
  bool FAnnulee = false;
  bool FTerminee = false;
  bool FEnvoyee = false;
};

// Its place in the queue matters: the TLS task that follows gets its turn only once the 220 reply
// has been consumed, so no handshake byte leaves before the server agrees.
class TTacheStartTls : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheStartTls(TClientSmtp* AClientSmtp) : TTacheSimpleClientSmtp(AClientSmtp, u"STARTTLS\r\n", u"220 ") {}
  // The session goes on without encryption when the server does not offer it.
  bool GetTerminee() override { return FTerminee || !FClientSmtp->FSupporteStartTLS; }
};

class TTacheQuit : public TTacheSimpleClientSmtp {
 public:
  explicit TTacheQuit(TClientSmtp* AClientSmtp) : TTacheSimpleClientSmtp(AClientSmtp, u"QUIT\r\n", u"221 ") {}
  String GetMessageAEnvoyer(String& ATrace) override {
    String texte = TTacheSimpleClientSmtp::GetMessageAEnvoyer(ATrace);
    // Set only when QUIT is really handed out. From then on a closure by the server is normal,
    // errors are traced rather than reported, and the wait is limited to kDelaiApresQuit.
    if (!texte.empty()) FClientSmtp->FApresQuit = true;
    return texte;
  }
  // An interrupted or failed session still says QUIT.
  void Annuler(bool ADeconnexion) override {
    if (ADeconnexion) TTacheSimpleClientSmtp::Annuler(ADeconnexion);
  }
};

// Holds the queue during the TLS handshake. It sends no text itself: it creates the context, and
// the context's own bytes are carried by Pomper and TraiterReceptionDonnees until the connection
// is established.
class TTacheDebutTLS : public TTacheClientSmtp {
 public:
  TTacheDebutTLS(TClientSmtp* AClientSmtp, bool AApresStartTls)
      : TTacheClientSmtp(AClientSmtp), FApresStartTls(AApresStartTls) {}

  bool GetTerminee() override {
    if (FTerminee) return true;
    // The server did not offer STARTTLS, so there is no handshake to wait for and no context is
    // created.
    if (FApresStartTls && !FClientSmtp->FSupporteStartTLS) return FTerminee = true;
    // The context refuses to encipher before its handshake is over: the
    // exchange's completion counts only once the context is established.
    if (FClientSmtp->FDernierEchangeTLSComplet && FClientSmtp->TLSEtabli()) {
      FTerminee = true;
      bool obsolete = false;
      const String description = FClientSmtp->FContexteSecurite->DescriptionConnexion(obsolete);
      FClientSmtp->Tracer(LoadResString(SInfoTLS) + description);
      // Discovery accepts old protocol versions during the handshake, then records here whether
      // the negotiated connection actually was an obsolete one.
      if (FClientSmtp->FModeDecouverte) FClientSmtp->FConfigSmtp.AccepterAnciennesVersionsTLS = obsolete;
    }
    return FTerminee;
  }
  String GetMessageAEnvoyer(String&) override {
    // The existing context is the sign that the handshake has begun; without this test each pump
    // would start a new one.
    if (!FTerminee && !FClientSmtp->FContexteSecurite) {
      FClientSmtp->Tracer(LoadResString(SNegociationTLS));
      const bool anciennesVersions = FClientSmtp->FModeDecouverte || FClientSmtp->FConfigSmtp.AccepterAnciennesVersionsTLS;
      RefPtr<IInfoIdentificationTLS> identification = CreerIdentificationTLSClient(
          FClientSmtp->FConfigSmtp.NomServeur, anciennesVersions, nullptr, kExigencesTLSClientSmtp);
      FClientSmtp->FContexteSecurite = CreerContexteSecuriteTLS(identification.get());
      // Cleared before the start so that GetTerminee waits for an exchange of this context.
      FClientSmtp->FDernierEchangeTLSComplet = false;
      // The first handshake bytes are not returned here. Pomper extracts them from the context
      // right after this call, even though the text is empty.
      FClientSmtp->FContexteSecurite->Demarrer();
    }
    return {};
  }
  void TraiterMessage(const String&) override {}
  void Annuler(bool) override { FTerminee = true; }

 private:
  bool FApresStartTls;
  bool FTerminee = false;
};

// Waits for the server's greeting without sending anything. Its main result is FESmtp, which makes
// the next task choose EHLO over HELO.
class TTacheAnnonceServeur : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;

  bool GetTerminee() override { return FTerminee; }
  String GetMessageAEnvoyer(String&) override { return {}; }
  void TraiterMessage(const String& AMessage) override {
    if (CommenceParTexteSmtp(AMessage, u"220 ")) {
      // A relay that announces itself before the real server.
      if (LowerCaseInvariant(AMessage).find(u"proxy") != String::npos) return;
      FTerminee = true;
      if (AMessage.find(u"ESMTP") != String::npos) FClientSmtp->FESmtp = true;
    } else if (EstLigneContinuation(AMessage)) {
      // A greeting in several lines is taken as a sign of ESMTP, even if its text does not say so.
      FClientSmtp->FESmtp = true;
      FDebutMessage += AMessage;
    } else {
      FTerminee = true;
      if (!FAnnulee) throw Exception(MessageEchec(FDebutMessage, AMessage));
    }
  }
  // Without disconnection the greeting still comes: it is consumed.
  void Annuler(bool ADeconnexion) override {
    FAnnulee = true;
    if (ADeconnexion) FTerminee = true;
  }

 private:
  String FDebutMessage;
  bool FTerminee = false;
  bool FAnnulee = false;
};

// Introduces the client and collects the server's capabilities, which decide what later tasks do:
// whether STARTTLS runs, which authentication is chosen, whether commands are grouped and how text
// is encoded.
class TTacheEhlo : public TTacheClientSmtp {
 public:
  TTacheEhlo(TClientSmtp* AClientSmtp, StringView ANomMachine, bool AApresStartTls)
      : TTacheClientSmtp(AClientSmtp), FNomMachine(ANomMachine), FApresStartTls(AApresStartTls) {}

  bool GetTerminee() override {
    // The second greeting has a purpose only after a TLS upgrade; without STARTTLS it finishes
    // unsent.
    if (FApresStartTls && !FClientSmtp->FSupporteStartTLS) FTerminee = true;
    return FTerminee;
  }
  String GetMessageAEnvoyer(String& ATrace) override {
    if (FMessageEnvoye || FTerminee) return {};
    FMessageEnvoye = true;
    // The command holds no secret, so its traced form and the text sent are the same.
    ATrace = (FClientSmtp->FESmtp ? u"EHLO " : u"HELO ") + FNomMachine + kCRLF;
    return ATrace;
  }
  void TraiterMessage(const String& AMessage) override {
    if (CommenceParTexteSmtp(AMessage, u"250 ")) {
      FTerminee = true;
      // The last line can carry a capability as well, so it is analysed after its four-character
      // "250 " is dropped.
      Analyser(AMessage.substr(4));
    } else if (EstLigneContinuation(AMessage)) {
      // "250-PIPELINING" is cut after its hyphen and gives "PIPELINING" with CR LF, the form
      // Analyser compares. The server's name on the first line matches no capability and is
      // ignored.
      Analyser(AMessage.substr(AMessage.find(u'-') + 1));
      FDebutMessage += AMessage;
    } else {
      FTerminee = true;
      if (!FAnnulee) throw Exception(MessageEchec(FDebutMessage, AMessage));
    }
  }
  // A command already sent waits for its reply, consumed without effect.
  void Annuler(bool) override {
    if (!FMessageEnvoye) FTerminee = true;
    FAnnulee = true;
  }

 private:
  // One capability, CR LF included; capabilities are only ever added.
  void Analyser(const String& ATexte) {
    TClientSmtp& c = *FClientSmtp;
    if (FAnnulee) return;
    if (ATexte == u"PIPELINING\r\n") {
      c.FSupportePipeLining = true;
    } else if (ATexte == u"STARTTLS\r\n") {
      c.FSupporteStartTLS = true;
    } else if (ATexte == u"SMTPUTF8\r\n") {
      c.FSupporteSmtpUtf8 = true;
      // Changes Encoder and Decoder for the rest of the session, including the lines of this same
      // reply not yet decoded.
      c.FEncodageUtf8 = true;
    } else if (!c.FMethodesAuthAcceptees.Empty() && CommenceParTexteSmtp(ATexte, u"AUTH")) {
      String methodes = ATexte.substr(4);
      // The line end and a leading "=" become spaces so that each method name is enclosed by two.
      // "AUTH=LOGIN PLAIN" leaves " LOGIN PLAIN ", in which both " LOGIN " and " PLAIN " are found
      // as whole words.
      if (const size_t crlf = methodes.find(kCRLF); crlf != String::npos) methodes.replace(crlf, 2, u" ");
      if (!methodes.empty() && methodes[0] == u'=') methodes[0] = u' ';
      static const std::pair<const char16_t*, TypeMethodeAuthSmtp> noms[] = {
          {u" PLAIN ", masPlain}, {u" LOGIN ", masLogin}, {u" OAUTHBEARER ", masOauthBearer}, {u" XOAUTH2 ", masXOAuth2}};
      for (const auto& [nom, methode] : noms)
        if (methodes.find(nom) != String::npos) c.FMethodesAuthSupportees.Include(methode);
    }
  }

  String FNomMachine;
  bool FApresStartTls;
  bool FMessageEnvoye = false;
  bool FTerminee = false;
  bool FAnnulee = false;
  String FDebutMessage;
};

// In a normal session, chooses a method from what the server announced and runs it as a sub-list
// of commands. In discovery it sends nothing and only writes its findings to the configuration.
class TTacheAuth : public TTacheClientSmtp {
 public:
  explicit TTacheAuth(TClientSmtp* AClientSmtp) : TTacheClientSmtp(AClientSmtp) {}

  bool GetTerminee() override {
    if (FAnnulee) return true;
    TClientSmtp& c = *FClientSmtp;
    if (c.FModeDecouverte) {
      TypeConfigSmtp& config = c.FConfigSmtp;
      config.AvecAuthentification = !c.FMethodesAuthSupportees.Empty();
      // The product of two sets is their intersection. The configured kind is kept if the server
      // supports one of its methods; otherwise the first matching kind is taken, password before
      // OAuth.
      if (config.AvecAuthentification &&
          (MethodesAuthDeGenre(config.GenreAuthentification) * c.FMethodesAuthSupportees).Empty())
        for (TypeGenreAuthentificationSmtp genre : {gasIdentifiantMotDePasse, gasOAuth})
          if (!(MethodesAuthDeGenre(genre) * c.FMethodesAuthSupportees).Empty()) {
            config.GenreAuthentification = genre;
            break;
          }
      return true;
    }
    if (FSousTaches) return FSousTaches->GetTerminees();
    // Building waits until the task reaches the front, when the EHLO replies are known. Returning
    // false stops the purge there, and the list then asks this task for its first command.
    Construire();
    return false;
  }
  String GetMessageAEnvoyer(String& ATrace) override {
    return FSousTaches ? FSousTaches->GetMessageAEnvoyer(ATrace) : String();
  }
  void TraiterMessage(const String& AMessage) override {
    if (FSousTaches) FSousTaches->TraiterMessage(AMessage);
  }
  void Annuler(bool ADeconnexion) override {
    FAnnulee = true;
    if (FSousTaches) FSousTaches->Annuler(ADeconnexion);
  }

 private:
  void Construire() {
    TClientSmtp& c = *FClientSmtp;
    const TypeMethodesAuthSmtp communes = c.FMethodesAuthAcceptees * c.FMethodesAuthSupportees;
    TypeMethodeAuthSmtp methode = masPlain;
    bool trouvee = false;
    // The order is the preference: with a password, PLAIN is taken before LOGIN when the server
    // offers both.
    for (TypeMethodeAuthSmtp m : {masPlain, masLogin, masOauthBearer, masXOAuth2})
      if (communes.Contains(m)) {
        methode = m;
        trouvee = true;
        break;
      }
    if (!trouvee) {
      // A server that announced methods but none in common is refused. One that announced nothing
      // is still tried with PLAIN, provided that PLAIN is among the accepted methods; OAuth has no
      // such attempt.
      if (!c.FMethodesAuthSupportees.Empty() || !c.FMethodesAuthAcceptees.Contains(masPlain))
        throw Exception(SMethodeAuthSmtpNonSupportee);
      methode = masPlain;
    }
    // Checked before any credential is read or encoded: without established TLS the session fails
    // unless the configuration sets IgnorerStartTls.
    if (!c.TLSEtabli() && !c.FConfigSmtp.IgnorerStartTls) throw Exception(SAuthentificationSmtpSansChiffrement);

    const String login = c.FConfigSmtp.Identifiant.GetValeur();
    auto sousTaches = std::make_unique<TListeTachesClientSmtp>(FClientSmtp, true);
    auto ajouter = [&](const String& ACommande, StringView ACode, const String& ATrace) {
      sousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(FClientSmtp, ACommande, ACode, ATrace));
    };
    const String masque = String(kMasqueSecret) + kCRLF;
    switch (methode) {
      case masPlain: {
        // The data is a zero byte, the login, a zero byte and the password, the first field
        // (authorization identity) being empty. Login "ab" and password "cd" give 00 61 62 00 63
        // 64.
        TBytes donnees{0};
        const TBytes l = OctetsUtf8Smtp(login), m = OctetsUtf8Smtp(c.FConfigSmtp.MotDePasse.GetValeur());
        donnees.insert(donnees.end(), l.begin(), l.end());
        donnees.push_back(0);
        donnees.insert(donnees.end(), m.begin(), m.end());
        ajouter(u"AUTH PLAIN " + Base64SansSautDeLigne(donnees) + kCRLF, u"235 ", u"AUTH PLAIN " + masque);
        break;
      }
      case masLogin:
        // LOGIN is a dialogue of three steps: each 334 asks for the next value, and 235 confirms
        // the last. The two values are encoded by TEncoding::ANSI, whereas PLAIN uses UTF-8.
        ajouter(u"AUTH LOGIN\r\n", u"334 ", u"AUTH LOGIN\r\n");
        ajouter(Base64SansSautDeLigne(TEncoding::ANSI()->GetBytes(login)) + kCRLF, u"334 ", masque);
        ajouter(Base64SansSautDeLigne(TEncoding::ANSI()->GetBytes(c.FConfigSmtp.MotDePasse.GetValeur())) + kCRLF,
                u"235 ", masque);
        break;
      case masOauthBearer: {
        // Fields are separated by the byte 0x01. The literal before "auth" is kept apart because a
        // hexadecimal escape takes every hex digit after it: joined together, the "a" would be
        // read as part of the escape.
        const String texte = u"n,a=" + login + u",\x01host=" + c.FConfigSmtp.NomServeur + u"\x01port=" +
                             IntToStr(c.FConfigSmtp.PortTcpServeur) + u"\x01" + u"auth=Bearer " +
                             c.FConfigSmtp.ConfigOAuth.JetonAcces.GetValeur() + u"\x01\x01";
        ajouter(u"AUTH OAUTHBEARER " + Base64SansSautDeLigne(OctetsUtf8Smtp(texte)) + kCRLF, u"235 ",
                u"AUTH OAUTHBEARER " + masque);
        break;
      }
      case masXOAuth2: {
        // The escape and "auth" are separate literals here too, so that the "a" is not absorbed
        // into the hexadecimal value.
        const String texte = u"user=" + login + u"\x01" + u"auth=Bearer " +
                             c.FConfigSmtp.ConfigOAuth.JetonAcces.GetValeur() + u"\x01\x01";
        ajouter(u"AUTH XOAUTH2 " + Base64SansSautDeLigne(OctetsUtf8Smtp(texte)) + kCRLF, u"235 ",
                u"AUTH XOAUTH2 " + masque);
        break;
      }
    }
    // Stored last, so an exception raised during construction leaves the task without a partial
    // list.
    FSousTaches = std::move(sousTaches);
  }

  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
  bool FAnnulee = false;
};

// The envelope of one mail as a single task. Its sub-list may be pipelined while the list around
// it is not, so DATA waits until the sender and the recipients have been answered.
class TTacheMailFromRcptTo : public TTacheClientSmtp {
 public:
  TTacheMailFromRcptTo(TClientSmtp* AClientSmtp, const TypeCourrierSmtp& ACourrier)
      : TTacheClientSmtp(AClientSmtp), FSousTaches(AClientSmtp, true) {
    // Commands are composed in the constructor, so an address refused by FormeAdresse raises its
    // exception before anything of this mail is sent.
    FSousTaches.Ajouter(std::make_unique<TTacheSimpleClientSmtp>(
        AClientSmtp, u"MAIL FROM: " + AClientSmtp->FormeAdresse(ACourrier.Expediteur.Adresse) + kCRLF, u"250 "));
    // Each recipient must be accepted: one refusal raises an exception, which TTacheEnvoiCourriers
    // turns into the failure of the whole mail.
    for (const String& adresse : ACourrier.AdressesDestinataires())
      FSousTaches.Ajouter(std::make_unique<TTacheSimpleClientSmtp>(
          AClientSmtp, u"RCPT TO: " + AClientSmtp->FormeAdresse(adresse) + kCRLF, u"250 "));
  }

  bool GetTerminee() override { return FSousTaches.GetTerminees(); }
  String GetMessageAEnvoyer(String& ATrace) override { return FSousTaches.GetMessageAEnvoyer(ATrace); }
  void TraiterMessage(const String& AMessage) override { FSousTaches.TraiterMessage(AMessage); }
  void Annuler(bool ADeconnexion) override { FSousTaches.Annuler(ADeconnexion); }

 private:
  TListeTachesClientSmtp FSousTaches;
};

// Sends mails one after another over the same connection, drawing them from CourrierSuivant until
// it has none. Each mail ends with exactly one report to the callback, success or failure, and
// FCourrierEnCours guards against a second one.
class TTacheEnvoiCourriers : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;

  bool GetTerminee() override {
    // A mail that could not be prepared waits for the cancellation that
    // follows its fatal error: it is reported failed then, and no other mail
    // is taken before.
    if (FPreparationEchouee && !FAnnulee) return false;
    bool terminee;
    if (!FSousTaches) {
      // On the first call the new list is empty, which counts as finished, so the code below goes
      // straight on to fetch the first mail.
      if (!FAnnulee) FSousTaches = std::make_unique<TListeTachesClientSmtp>(FClientSmtp, false);
      terminee = true;
    } else {
      terminee = FSousTaches->GetTerminees();
      // An empty sub-list proves success only without failure or cancellation, since cancelled
      // sub-tasks also finish and empty the list.
      if (terminee && FCourrierEnCours && !FAnnulee && !FEchec) {
        FCourrierEnCours = false;
        FClientSmtp->FCallBack->TraiterSuccesCourrierEnvoye(FCourrier);
      }
    }
    if (terminee && !FAnnulee && FSousTaches) {
      TypeCourrierSmtp courrier;
      // With no mail left the task stays finished and is purged, which lets QUIT follow.
      if (FClientSmtp->CourrierSuivant(courrier)) {
        terminee = false;
        FCourrier = std::move(courrier);
        FCourrierEnCours = true;
        // The server may still hold the sender or recipients of the failed mail, so RSET comes
        // before the next MAIL FROM. When no mail follows, it is not sent.
        if (FEchec) {
          FSousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(FClientSmtp, u"RSET\r\n", u"250 "));
          FEchec = false;
        }
        try {
          FSousTaches->Ajouter(std::make_unique<TTacheMailFromRcptTo>(FClientSmtp, FCourrier));
        } catch (...) {
          FPreparationEchouee = true;
          throw;
        }
        // A separate step in a list without pipelining: the mail's content leaves only after the
        // server has answered 354.
        FSousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(FClientSmtp, u"DATA\r\n", u"354 "));
        FSousTaches->Ajouter(std::make_unique<TTacheSimpleClientSmtp>(FClientSmtp, BlocDonnees(FCourrier.Donnees),
                                                                      u"250 "));
      }
    }
    return terminee;
  }
  String GetMessageAEnvoyer(String& ATrace) override {
    return FSousTaches ? FSousTaches->GetMessageAEnvoyer(ATrace) : String();
  }
  void TraiterMessage(const String& AMessage) override {
    if (!FSousTaches) return;
    try {
      FSousTaches->TraiterMessage(AMessage);
    } catch (const Exception& e) {
      // The mail fails; the batch goes on with the next one, after RSET.
      FEchec = true;
      if (FCourrierEnCours) {
        FCourrierEnCours = false;
        FClientSmtp->FCallBack->TraiterEchecCourrierEnvoye(e.Message(), FCourrier);
      }
      // Commands not yet sent are dropped, and those already sent still consume their replies. If
      // the first of three pipelined recipients is refused, the two other replies are absorbed
      // before the next mail begins.
      FSousTaches->Annuler(false);
    }
  }
  void Annuler(bool ADeconnexion) override {
    // A second cancellation, for example when the channel closes after an interruption, must not
    // report the mails again.
    if (FAnnulee) return;
    FAnnulee = true;
    if (FSousTaches) {
      FSousTaches->Annuler(ADeconnexion);
      // The mail in progress was taken from the batch and would not be found by the loop below, so
      // it is reported here, with an empty message.
      if (FCourrierEnCours) {
        FCourrierEnCours = false;
        FClientSmtp->FCallBack->TraiterEchecCourrierEnvoye({}, FCourrier);
      }
    }
    // Drains the source so that mails which were not started also get their failure report.
    TypeCourrierSmtp courrier;
    while (FClientSmtp->CourrierSuivant(courrier)) FClientSmtp->FCallBack->TraiterEchecCourrierEnvoye({}, courrier);
  }

 private:
  // The data with every line starting with "." given a second one, then the
  // end of data.
  static String BlocDonnees(const String& ADonnees) {
    String r;
    r.reserve(ADonnees.size() + 8);
    // A line that is a lone "." ends the mail, hence the doubling. The first line has no CR LF
    // before it and is tested apart; "a", CR LF, ".b" becomes "a", CR LF, "..b".
    if (!ADonnees.empty() && ADonnees[0] == u'.') r += u'.';
    for (size_t i = 0; i < ADonnees.size(); ++i) {
      r += ADonnees[i];
      if (ADonnees[i] == u'\n' && i > 0 && ADonnees[i - 1] == u'\r' && i + 1 < ADonnees.size() &&
          ADonnees[i + 1] == u'.')
        r += u'.';
    }
    // A text without its final line end would glue the end of data to its last line.
    if (r.size() < 2 || r.compare(r.size() - 2, 2, kCRLF) != 0) r += kCRLF;
    r += u".\r\n";
    return r;
  }

  std::unique_ptr<TListeTachesClientSmtp> FSousTaches;
  TypeCourrierSmtp FCourrier;
  bool FCourrierEnCours = false;
  bool FAnnulee = false;
  bool FEchec = false;
  bool FPreparationEchouee = false;
};

// Closes the TLS layer after the QUIT exchange. Without a context it counts as finished at once.
class TTacheFinTLS : public TTacheClientSmtp {
 public:
  using TTacheClientSmtp::TTacheClientSmtp;

  bool GetTerminee() override { return FTerminee || !FClientSmtp->FContexteSecurite; }
  String GetMessageAEnvoyer(String&) override {
    if (FTerminee) return {};
    // Set before closing, since no reply is awaited; the closing bytes are taken from the context
    // by Pomper right after.
    FTerminee = true;
    if (FClientSmtp->FContexteSecurite) {
      FClientSmtp->Tracer(LoadResString(SFinTLS));
      FClientSmtp->FContexteSecurite->Fermer();
    }
    return {};
  }
  void TraiterMessage(const String&) override {}
  void Annuler(bool ADeconnexion) override {
    if (ADeconnexion) FTerminee = true;
  }

 private:
  bool FTerminee = false;
};

// ---------------------------------------------------------------------------
// The sequencer's subscriber and command parameter

class TAbonneSequenceurCommunicationClientSmtp
    : public TAvecInterfaces<TObjetInterfacable, IAbonneSequenceurCommunication> {
 public:
  TAbonneSequenceurCommunicationClientSmtp(TClientSmtp* AClientSmtp, std::unique_ptr<TListeTachesClientSmtp> AListe)
      : TAvecInterfaces(true), FClientSmtp(AClientSmtp), FListeTaches(std::move(AListe)) {}

  // The wait starts before the channel opens, so a server that does not accept the connection also
  // meets the time-out.
  void TraiterFinInitialisation() override { FClientSmtp->FDebutAttenteReponse = TickCountMs(); }
  void TraiterOuvertureCanal(HANDLE ACanal, const String&) override {
    FClientSmtp->FCanal = ACanal;
    // With implicit TLS this first pump starts the handshake. Otherwise the greeting task is at
    // the front and nothing is sent.
    Pomper();
  }
  void TraiterFermetureCanal(HANDLE) override {
    TClientSmtp& c = *FClientSmtp;
    c.FCanal = INVALID_HANDLE_VALUE;
    // Zero switches the time-out off: there is no reply left to wait for.
    c.FDebutAttenteReponse = 0;
    // Closed by the server, neither after QUIT nor on a stop of ours.
    if (!c.FApresQuit && !c.FFermetureCanalDemandee)
      c.SignalerErreur(LoadResString(SConnexionFermeeParServeurSmtp), false);
    // Comes after the error report, so the cause reaches the callback before the failures of the
    // remaining mails.
    FListeTaches->Annuler(true);
  }
  void TraiterReceptionDonnees(HANDLE, TBytes& ADonnees) override {
    TClientSmtp& c = *FClientSmtp;
    // The wait restarts with every reception: a server that stops in the
    // middle of a reply still meets the time-out.
    if (!c.FApresQuit) c.FDebutAttenteReponse = TickCountMs();
    c.Tracer(Format(LoadResString(SOctetsRecus), {static_cast<int32_t>(ADonnees.size())}));
    try {
      if (c.FContexteSecurite) {
        // Handshake bytes also pass here. They may yield no clear text, yet they update the flag
        // on which TTacheDebutTLS relies.
        c.FDernierEchangeTLSComplet = c.FContexteSecurite->DonneesRecues(ADonnees);
        const TBytes clair = c.FContexteSecurite->ExtraireDonneesDechiffrees();
        c.FDonneesRecues.insert(c.FDonneesRecues.end(), clair.begin(), clair.end());
      } else {
        c.FDonneesRecues.insert(c.FDonneesRecues.end(), ADonnees.begin(), ADonnees.end());
      }
      ADonnees.clear();
    } catch (const Exception& e) {
      ADonnees.clear();
      c.SignalerErreur(e.Message(), true);
      FListeTaches->Annuler(true);
      return;
    }
    // Lines are treated before pumping, because a reply that finishes a task is what lets the next
    // one hand out its command.
    DecouperLignes();
    Pomper();
  }
  // Also restarts the wait after QUIT, so the short final delay counts from the last sending.
  void TraiterEnvoiDonnees(HANDLE, uint32_t) override { FClientSmtp->FDebutAttenteReponse = TickCountMs(); }
  void TraiterDiffusionParametre(HANDLE, RefPtr<IInterface>) override {}
  void TraiterTrace(const String& ATrace) override { FClientSmtp->Tracer(ATrace); }
  void TraiterErreur(HANDLE, const String& AErreur) override {
    FClientSmtp->SignalerErreur(AErreur, true);
    FListeTaches->Annuler(true);
  }

  // After the channel opens, after each reception, and when an interruption
  // is asked for.
  void Pomper() {
    TClientSmtp& c = *FClientSmtp;
    try {
      if (c.FInterruptionDemandee.load(std::memory_order_acquire) && !FInterrompu) {
        // The flag makes the interruption act once, although the request itself stays set.
        FInterrompu = true;
        String message;
        {
          std::lock_guard verrou(c.FVerrouInterruption);
          message = c.FMessageInterruption;
        }
        c.SignalerErreur(message, false);
        // Cancels without disconnection, so the same pass can go on to send QUIT when no earlier
        // command is awaiting its reply.
        FListeTaches->Annuler(false);
      }
      String trace;
      const String texte = FListeTaches->GetMessageAEnvoyer(trace);
      if (!texte.empty()) {
        // Only the masked form is traced; the real text goes to the encoder alone.
        c.Tracer(u">> " + FormeVisible(trace));
        const TBytes octets = c.Encoder(texte);
        if (c.FContexteSecurite)
          c.FContexteSecurite->Chiffrer(octets);
        else
          c.FDonneesAEnvoyer.insert(c.FDonneesAEnvoyer.end(), octets.begin(), octets.end());
      }
      // Tested outside the text branch because the handshake and the TLS closure produce bytes
      // without any text. The context may also have been created by the call just above.
      if (c.FContexteSecurite) {
        const TBytes chiffrees = c.FContexteSecurite->ExtraireDonneesAEnvoyer();
        c.FDonneesAEnvoyer.insert(c.FDonneesAEnvoyer.end(), chiffrees.begin(), chiffrees.end());
      }
      if (!c.FDonneesAEnvoyer.empty()) {
        c.Tracer(Format(LoadResString(SOctetsEmis), {static_cast<int32_t>(c.FDonneesAEnvoyer.size())}));
        TBytes octets;
        // The swap empties the client's buffer before the hand-over, so a later pump cannot send
        // the same bytes again.
        octets.swap(c.FDonneesAEnvoyer);
        c.FSequenceur->DemanderEnvoiDonnees(c.FCanal, std::move(octets), kIdEchangeSmtp);
      }
    } catch (const Exception& e) {
      c.SignalerErreur(e.Message(), true);
      FListeTaches->Annuler(true);
    }
  }

  bool InterruptionTraitee() const { return FInterrompu; }

 private:
  void DecouperLignes() {
    TClientSmtp& c = *FClientSmtp;
    for (;;) {
      size_t fin = String::npos;
      // A line may arrive in pieces, and one reception may hold several lines. The loop takes
      // complete lines and leaves the rest in the buffer.
      for (size_t i = FPositionRecherche; i + 1 < c.FDonneesRecues.size(); ++i)
        if (c.FDonneesRecues[i] == '\r' && c.FDonneesRecues[i + 1] == '\n') {
          fin = i + 2;
          break;
        }
      if (fin == String::npos) {
        // Resumes on the last byte, which may be a CR whose LF has not arrived. With the 7 bytes
        // of "250 OK" and CR the search restarts at 6, and the LF then received at 7 completes the
        // line.
        FPositionRecherche = c.FDonneesRecues.empty() ? 0 : c.FDonneesRecues.size() - 1;
        // No reply line is that long: a server that never ends its line is
        // not allowed to fill the memory.
        if (c.FDonneesRecues.size() > kTailleMaxLigneReponse) {
          c.FDonneesRecues.clear();
          FPositionRecherche = 0;
          c.SignalerErreur(LoadResString(SReponseServeurSmtpTropLongue), true);
          FListeTaches->Annuler(true);
        }
        return;
      }
      FPositionRecherche = 0;
      // Decoded line by line because a capability read in one line can change the encoding of the
      // next.
      const String ligne = c.Decoder(c.FDonneesRecues.data(), fin);
      c.FDonneesRecues.erase(c.FDonneesRecues.begin(), c.FDonneesRecues.begin() + static_cast<ptrdiff_t>(fin));
      c.Tracer(u"<< " + FormeVisible(ligne));
      bool terminees;
      try {
        // Purges finished tasks and lets composite ones prepare themselves, so that the front is
        // the task this line answers.
        terminees = FListeTaches->GetTerminees();
      } catch (const Exception& e) {
        // A task that cannot be prepared ends the session.
        c.SignalerErreur(e.Message(), true);
        FListeTaches->Annuler(true);
        return;
      }
      if (terminees) {
        c.Tracer(LoadResString(SInfoMessageRecuTachesTerminees));
        continue;
      }
      try {
        FListeTaches->TraiterMessage(ligne);
      } catch (const Exception& e) {
        // A refusal by the server is not fatal to the channel: the remaining work is cancelled but
        // QUIT can still be sent.
        c.SignalerErreur(e.Message(), false);
        FListeTaches->Annuler(false);
        return;
      }
    }
  }

  TClientSmtp* FClientSmtp;
  std::unique_ptr<TListeTachesClientSmtp> FListeTaches;
  bool FInterrompu = false;
  size_t FPositionRecherche = 0;  // where the search for the next line end resumes
};

// Gives the client a regular turn in the sequencer's loop, needed when the server is silent and no
// reception would trigger a check.
class TParamCommandeClientSmtp : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeClientSmtp(TClientSmtp* AClientSmtp) : FClientSmtp(AClientSmtp) {}
  // Each time the sequencer's wait elapses, and when an interruption is posted.
  void Terminer(DWORD, DWORD) override {
    FClientSmtp->VerifierDelaiAttente();
    // Before the channel is open the request is left pending; the pump made at opening will see
    // it.
    if (FClientSmtp->FInterruptionDemandee.load(std::memory_order_acquire) &&
        !FClientSmtp->FAbonne->InterruptionTraitee() && FClientSmtp->FCanal != INVALID_HANDLE_VALUE)
      FClientSmtp->FAbonne->Pomper();
  }

 private:
  TClientSmtp* FClientSmtp;
};

// ---------------------------------------------------------------------------
// Client

TClientSmtp::TClientSmtp(const TypeConfigSmtp& AConfigSmtp, ICallBackClientSmtp* ACallBack, bool AModeDecouverte)
    : FConfigSmtp(AConfigSmtp.Dupliquer()),
      FCallBack(ACallBack),
      FModeDecouverte(AModeDecouverte),
      FCanal(INVALID_HANDLE_VALUE) {
  FNomMachine = LowerCaseInvariant(GetNomHoteComplet());
  if (FModeDecouverte) {
    // In discovery the two usual ports decide the encryption: 465 starts in TLS, 587 upgrades with
    // STARTTLS. Another port keeps the given settings.
    if (FConfigSmtp.PortTcpServeur == 465) {
      FConfigSmtp.TLSImplicite = true;
      FConfigSmtp.SansChiffrement = false;
    } else if (FConfigSmtp.PortTcpServeur == 587) {
      FConfigSmtp.TLSImplicite = false;
      FConfigSmtp.SansChiffrement = false;
    }
    // All four methods are accepted so that the server's whole AUTH line is recorded, whatever
    // kind was configured.
    FMethodesAuthAcceptees = {masPlain, masLogin, masOauthBearer, masXOAuth2};
  } else {
    FConfigSmtp.Verifier();
    if (FConfigSmtp.AvecAuthentification) FMethodesAuthAcceptees = MethodesAuthDeGenre(FConfigSmtp.GenreAuthentification);
  }

  // The order below is the protocol's order. The list is not pipelined, so a task speaks only when
  // those before it are finished; STARTTLS and the handshake depend on this.
  auto liste = std::make_unique<TListeTachesClientSmtp>(this, false);
  // With implicit TLS the server's greeting itself is encrypted, so the handshake precedes the
  // greeting task.
  if (!FConfigSmtp.SansChiffrement && FConfigSmtp.TLSImplicite)
    liste->Ajouter(std::make_unique<TTacheDebutTLS>(this, false));
  liste->Ajouter(std::make_unique<TTacheAnnonceServeur>(this));
  liste->Ajouter(std::make_unique<TTacheEhlo>(this, FNomMachine, false));
  if (!FConfigSmtp.SansChiffrement && !FConfigSmtp.TLSImplicite) {
    liste->Ajouter(std::make_unique<TTacheStartTls>(this));
    liste->Ajouter(std::make_unique<TTacheDebutTLS>(this, true));
    // Capabilities are asked for again inside the encrypted channel, where a server may announce
    // others, such as its authentication methods.
    liste->Ajouter(std::make_unique<TTacheEhlo>(this, FNomMachine, true));
  }
  if (!FMethodesAuthAcceptees.Empty()) {
    liste->Ajouter(std::make_unique<TTacheAuth>(this));
    // Forces EHLO even if the greeting does not mention ESMTP, since HELO would not bring the list
    // of authentication methods.
    FESmtp = true;
  }
  if (!FModeDecouverte) liste->Ajouter(std::make_unique<TTacheEnvoiCourriers>(this));
  liste->Ajouter(std::make_unique<TTacheQuit>(this));
  // Placed after QUIT, so that QUIT and its reply still travel inside the encrypted channel.
  liste->Ajouter(std::make_unique<TTacheFinTLS>(this));
  FAbonne = New<TAbonneSequenceurCommunicationClientSmtp>(this, std::move(liste));

  const TypeTableauAdressesWinsock adresses =
      ResoudreAdresses(FConfigSmtp.NomServeur, IntToStr(FConfigSmtp.PortTcpServeur), 0, AF_UNSPEC, SOCK_STREAM, 0);
  RefPtr<IPointDAttacheCanauxCommunication> point(
      NewObject<TPointDAttacheClientSocket>(PremiereAdresseIpv4(adresses)));
  FSequenceur = std::make_unique<TSequenceurCommunication>(point, RefPtr<IAbonneSequenceurCommunication>(FAbonne.get()),
                                                           false);
  FSequenceur->SetParamCommandes(new TParamCommandeClientSmtp(this));
  FSequenceur->SetAttenteMax(kAttenteMaxSequenceurSmtp);
}

TClientSmtp::~TClientSmtp() {
  // The command parameter and the sequencer go before the subscriber, because both refer to it.
  if (FSequenceur) FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
  FAbonne = nullptr;
}

void TClientSmtp::EnvoyerTout() {
  try {
    FSequenceur->Initialiser();
    FSequenceur->Boucler();
  } catch (...) {
    // Finaliser runs on the failure path as well as the normal one, and the exception then
    // continues to the caller.
    FSequenceur->Finaliser();
    throw;
  }
  FSequenceur->Finaliser();
}

void TClientSmtp::DemanderInterruption(const String& ARaison) {
  {
    std::lock_guard verrou(FVerrouInterruption);
    // The text is written before the flag is raised; the release store and Pomper's acquire load
    // ensure that a loop seeing the flag also finds the message.
    FMessageInterruption = Format(LoadResString(SEnvoiCourriersInterrompu), {ARaison});
  }
  FInterruptionDemandee.store(1, std::memory_order_release);
  // Acted on at once by the sequencer's loop, not at the server's next reply.
  if (FSequenceur) FSequenceur->SignalerCommandes();
}

void TClientSmtp::Tracer(const String& ATrace) { FCallBack->TraiterTrace(ATrace); }

void TClientSmtp::SignalerErreur(const String& AMessage, bool AFatal) {
  // After QUIT or once a stop has been asked for, an error no longer affects the result and is
  // only traced.
  if (FApresQuit || FFermetureCanalDemandee)
    Tracer(LoadResString(SExceptionIgnoree) + AMessage);
  else
    FCallBack->TraiterErreur(AMessage);
  if (AFatal && !FFermetureCanalDemandee) {
    // Set before the stop is requested, so the closure it causes is not reported as one by the
    // server, and a second fatal error does not ask again.
    FFermetureCanalDemandee = true;
    FSequenceur->DemanderArret(true);
  }
}

void TClientSmtp::VerifierDelaiAttente() {
  // Zero means that no wait is running: the channel is not started yet or already closed.
  if (FFermetureCanalDemandee || FDebutAttenteReponse == 0) return;
  const int64_t limite = FApresQuit ? kDelaiApresQuit : FConfigSmtp.TimeOut;
  // The limit itself is still allowed: after QUIT, a wait begun at 5000 goes on at 6000 and ends
  // at 6001.
  if (TickCountMs() <= FDebutAttenteReponse + limite) return;
  FFermetureCanalDemandee = true;
  const String message = LoadResString(SDelaiAttenteServeurSmtpDepasse);
  if (FApresQuit)
    Tracer(message);
  else
    FCallBack->TraiterErreur(message);
  FSequenceur->DemanderArret(true);
}

// An existing context is not enough, since it is created before the handshake; its state must be
// established.
bool TClientSmtp::TLSEtabli() const { return FContexteSecurite && FContexteSecurite->GetEtat() == kEtatTLSEtabli; }

TBytes TClientSmtp::Encoder(const String& ATexte) const {
  // Before the server announces SMTPUTF8 only ASCII is sent, and another character becomes "?".
  if (FEncodageUtf8) return OctetsUtf8Smtp(ATexte);
  TBytes r;
  r.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c < 0x80) {
      r.push_back(static_cast<uint8_t>(c));
    } else {
      r.push_back('?');
      // Skips the second half of a surrogate pair, so a character stored in two units gives one
      // "?" instead of two.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] < 0xE000) ++i;
    }
  }
  return r;
}

String TClientSmtp::Decoder(const uint8_t* AOctets, size_t ATaille) const {
  if (FEncodageUtf8) return FromUtf8(std::string_view(reinterpret_cast<const char*>(AOctets), ATaille));
  String r;
  r.reserve(ATaille);
  for (size_t i = 0; i < ATaille; ++i) r += AOctets[i] < 0x80 ? static_cast<char16_t>(AOctets[i]) : u'?';
  return r;
}

String TClientSmtp::FormeAdresse(const String& AAdresse) const {
  bool ascii = true;
  for (char16_t c : AAdresse) {
    // Nothing in an address may end the command line or its brackets.
    if (c < 0x20 || c == 0x7F || c == u'<' || c == u'>') throw Exception(SAdresseEMailIncorrecte, AAdresse);
    if (c >= 0x80) ascii = false;
  }
  if (ascii) return u"<" + AAdresse + u">";
  if (FSupporteSmtpUtf8) return u"<" + AAdresse + u"> SMTPUTF8";
  // The last "@" separates the domain: "x@y@z" splits into "x@y" and "z". Without one there is no
  // domain to convert and the address is refused.
  const size_t arobase = AAdresse.rfind(u'@');
  if (arobase == String::npos) throw Exception(SAdresseEMailIncorrecte, AAdresse);
  return u"<" + EnAsciiIdna(StringView(AAdresse).substr(0, arobase)) + u"@" +
         EnAsciiIdna(StringView(AAdresse).substr(arobase + 1)) + u">";
}

bool TClientSmtp::CourrierSuivant(TypeCourrierSmtp& ACourrier) {
  // The batch is used up or not yet loaded, so the callback is asked for another. After a batch of
  // two mails, the third call asks again, and an empty answer ends the sending.
  if (FIndiceProchainCourrier >= static_cast<int32_t>(FCourriers.size())) {
    FCourriers.clear();
    FCallBack->RecupererCourriers(FCourriers);
    // Reset together with the new batch, as the index counts within the current one only.
    FIndiceProchainCourrier = 0;
  }
  if (FCourriers.empty()) return false;
  ACourrier = FCourriers[static_cast<size_t>(FIndiceProchainCourrier++)];
  return true;
}
