// What the mail suites share: an SMTP client callback that records every
// report in order, the settings of a session against a loopback server, and
// ready-made mails.
#pragma once

#include <string>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "internet/mail/ClientSmtp.h"
#include "internet/mail/CourrierHtml.h"
#include "internet/mail/ParametresInternet.h"
#include "platform/core/Strings.h"

namespace nvtest {

class CallbackSmtpEssai : public TAvecInterfaces<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  CallbackSmtpEssai() : TAvecInterfaces(true) {}

  void RecupererCourriers(TypeCourriersSmtp& ACourriers) override {
    ACourriers.clear();
    if (Remis) return;
    Remis = true;
    ACourriers = AEnvoyer;
  }
  void TraiterTrace(const String& ATrace) override {
    Traces.push_back(ATrace);
    Evenements.push_back(u"trace:" + ATrace);
  }
  void TraiterErreur(const String& AErreur) override {
    Erreurs.push_back(AErreur);
    Evenements.push_back(u"erreur:" + AErreur);
  }
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override {
    Echecs.push_back({ACourrier.Identifiant, AErreur});
    Evenements.push_back(u"echec:" + ACourrier.Identifiant);
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    Succes.push_back(ACourrier.Identifiant);
    Evenements.push_back(u"succes:" + ACourrier.Identifiant);
  }

  // The whole trace as one UTF-8 text, one report a line.
  std::string TraceComplete() const {
    std::string r;
    for (const auto& t : Traces) r += ToUtf8(t) + "\n";
    return r;
  }
  bool TraceContient(const std::string& texte) const { return TraceComplete().find(texte) != std::string::npos; }

  TypeCourriersSmtp AEnvoyer;
  bool Remis = false;
  std::vector<String> Traces, Erreurs, Succes, Evenements;
  std::vector<std::pair<String, String>> Echecs;  // (mail, error text)
};

// A confirmed account on 127.0.0.1, reply time-out `timeOut`.
inline TypeConfigSmtp ConfigSmtpEssai(int port, bool sansChiffrement, bool tlsImplicite, int64_t timeOut = 10000) {
  TypeConfigSmtp c = TypeParametresSmtp::ParDefaut().ConfigSmtp;
  c.NomServeur = u"127.0.0.1";
  c.PortTcpServeur = static_cast<uint16_t>(port);
  c.SansChiffrement = sansChiffrement;
  c.TLSImplicite = tlsImplicite;
  c.TimeOut = timeOut;
  c.Confirmes = true;
  return c;
}

inline void AvecMotDePasse(TypeConfigSmtp& c, StringView login, StringView motDePasse) {
  c.AvecAuthentification = true;
  c.GenreAuthentification = gasIdentifiantMotDePasse;
  c.Identifiant = TypeLoginChiffre::Create(login);
  c.MotDePasse = TypeMotDePasseChiffre::Create(motDePasse);
}

// A plain mail: a few headers and a body, CR LF line ends.
inline TypeCourrierSmtp CourrierEssai(StringView identifiant, StringView de, std::vector<String> a,
                                      StringView corps = u"Bonjour.\r\n") {
  TypeDestinatairesEMail destinataires;
  for (const auto& adresse : a) destinataires[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", adresse));
  const String donnees = u"From: <" + String(de) + u">\r\nSubject: Essai " + String(identifiant) + u"\r\n\r\n" +
                         String(corps);
  return TypeCourrierSmtp::Create(identifiant, TypeNomEtAdresseEMail::Create(u"", de), destinataires,
                                  u"Essai", false, donnees, u"");
}

}  // namespace nvtest
