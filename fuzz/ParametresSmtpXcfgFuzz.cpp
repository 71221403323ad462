// Feeds arbitrary bytes as the content of "Config.xcfg" to the readers of the
// mail settings, as the settings-file strategies read it. A document that
// parses never makes them raise; every secret they give deciphers; a
// confirmed SMTP account written back reads again to the same settings, and
// the identity to the same names and addresses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "internet/mailsettings/StrategiesParametresSMTPXCFG.h"

namespace {

void VerifierSecrets(const TypeConfigSmtp& c) {
  c.Identifiant.GetValeur();
  c.MotDePasse.GetValeur();
  c.ConfigOAuth.IdClient.GetValeur();
  c.ConfigOAuth.SecretClient.GetValeur();
  c.ConfigOAuth.JetonAcces.GetValeur();
  c.ConfigOAuth.JetonActualisation.GetValeur();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDomDocument document;
  if (!document.ChargerOctets(data, size) || !document.Racine()) return 0;
  TypeConfigSmtp config;
  TypeComptesExpediteur comptes;
  String anomalie;
  try {
    config = LireConfigSmtpDepuisRacine(document.Racine(), &anomalie);
    comptes = LireComptesExpediteurDepuisRacine(document.Racine(), &anomalie);
    VerifierSecrets(config);
  } catch (...) {
    std::abort();
  }
  if (comptes.InfoExpediteurs.size() != 1 || comptes.CompteUtilise != comptes.InfoExpediteurs[0].NomEtAdresse.Adresse)
    std::abort();

  TDomDocument ecrit = TDomDocument::DepuisXml(u"<ROOT/>");
  EcrireConfigSmtpXml(ecrit.Racine().AjouterEnfant(ecrit.CreerElement(kElementConfigSmtp)), config);
  EcrireInfoExpediteurXml(ecrit.Racine().AjouterEnfant(ecrit.CreerElement(kElementInfoExpediteur)),
                          comptes.InfoExpediteurs[0]);
  TDomDocument relu;
  const std::string texte = ToUtf8(ecrit.Xml());
  if (!relu.ChargerOctets(texte.data(), texte.size())) std::abort();
  String anomalieRelue;
  const TypeConfigSmtp config2 = LireConfigSmtpDepuisRacine(relu.Racine(), &anomalieRelue);
  const TypeComptesExpediteur comptes2 = LireComptesExpediteurDepuisRacine(relu.Racine(), &anomalieRelue);
  if (!anomalieRelue.empty() || !config2.Confirmes) std::abort();
  if (config.Confirmes && !config2.Equals(config)) std::abort();
  if (!(comptes2.InfoExpediteurs[0].NomEtAdresse == comptes.InfoExpediteurs[0].NomEtAdresse) ||
      comptes2.InfoExpediteurs[0].AdresseReponse != comptes.InfoExpediteurs[0].AdresseReponse)
    std::abort();
  return 0;
}
