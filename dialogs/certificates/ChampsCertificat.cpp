#include "dialogs/certificates/ChampsCertificat.h"

#include <chrono>
#include <cstdio>

namespace {

void AjouterALaListeCert(String& liste, StringView texte) {
  if (!liste.empty()) liste += u", ";
  liste += texte;
}

}  // namespace

String DateCertificat(int64_t ms) {
  using namespace std::chrono;
  constexpr int64_t kMsParJour = 86400000;
  int64_t jours = ms / kMsParJour;
  if (ms < 0 && ms % kMsParJour != 0) --jours;
  const year_month_day d{sys_days{year{1601} / January / 1} + days{jours}};
  char texte[32];
  std::snprintf(texte, sizeof texte, "%02u/%02u/%04d", static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
                static_cast<int>(d.year()));
  return FromUtf8(texte);
}

String EmpreinteEnTexte(ICertificat& certificat) {
  uint8_t empreinte[20];
  certificat.GetEmpreinteSha1(empreinte, sizeof empreinte);
  static const char16_t kHexa[] = u"0123456789ABCDEF";
  String t;
  for (size_t i = 0; i < sizeof empreinte; ++i) {
    if (i) t += u' ';
    t += kHexa[empreinte[i] >> 4];
    t += kHexa[empreinte[i] & 15];
  }
  return t;
}

String UsagesCleEnTexte(const TypeUsagesCle& usages) {
  struct Nom {
    TypeUsageCle Usage;
    const char16_t* Texte;
  };
  static const Nom kNoms[] = {{ucSignatureNumerique, u"Signature numérique"},
                              {ucNonRepudiation, u"Non-répudiation"},
                              {ucChiffrementCle, u"Chiffrement de clé"},
                              {ucChiffrementDonnees, u"Chiffrement des données"},
                              {ucAccordCle, u"Accord de clé"},
                              {ucSignatureCertificat, u"Signature de certificat"},
                              {ucSignatureCrl, u"Signature de liste de révocation"},
                              {ucChiffrementSeul, u"Chiffrement uniquement"}};
  String t;
  for (const Nom& n : kNoms)
    if (usages.Contains(n.Usage)) AjouterALaListeCert(t, n.Texte);
  return t.empty() ? LoadResString(SCertSansRestriction) : t;
}

String UsagesEtendusEnTexte(const TypeUsagesEtendus& usages) {
  String t;
  if (usages.Contains(ueAuthentificationServeur)) AjouterALaListeCert(t, u"Authentification du serveur");
  if (usages.Contains(ueAuthentificationClient)) AjouterALaListeCert(t, u"Authentification du client");
  if (usages.Contains(ueConnexionCarteAPuce)) AjouterALaListeCert(t, u"Ouverture de session par carte à puce");
  return t.empty() ? LoadResString(SCertTousRoles) : t;
}

std::vector<TypeChampCertificat> ChampsCertificat(ICertificat& certificat) {
  const String convivial = certificat.GetNomConvivial();
  return {
      {LoadResString(SCertDelivreA), certificat.GetNomSujet(CERT_SIMPLE_NAME_STR)},
      {LoadResString(SCertDelivrePar), certificat.GetNomEmetteur(CERT_SIMPLE_NAME_STR)},
      {LoadResString(SCertSujet), certificat.GetNomSujet(CERT_X500_NAME_STR)},
      {LoadResString(SCertNomConvivial), convivial.empty() ? LoadResString(SCertAucun) : convivial},
      {LoadResString(SCertValidite), Format(SCertValiditeTexte, DateCertificat(certificat.GetDebutValidite()),
                                            DateCertificat(certificat.GetFinValidite()))},
      {LoadResString(SCertUsagesCle), UsagesCleEnTexte(certificat.GetUsagesCle())},
      {LoadResString(SCertUsagesEtendus), UsagesEtendusEnTexte(certificat.GetUsagesEtendus())},
      {LoadResString(SCertEmpreinte), EmpreinteEnTexte(certificat)},
  };
}

bool CertificatEnCoursDeValidite(ICertificat& certificat, int64_t maintenantMs) {
  return certificat.GetDebutValidite() <= maintenantMs && maintenantMs <= certificat.GetFinValidite();
}

String LigneChoixCertificat(ICertificat& certificat) {
  String ligne = certificat.GetNomSujet(CERT_SIMPLE_NAME_STR) + u"  —  " +
                 certificat.GetNomEmetteur(CERT_SIMPLE_NAME_STR) + u"  —  " +
                 DateCertificat(certificat.GetFinValidite());
  const String convivial = certificat.GetNomConvivial();
  if (!convivial.empty()) ligne += u"  —  " + convivial;
  return ligne;
}
