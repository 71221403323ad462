/*
 * Turns a certificate into the French texts shown in the certificate windows. ChampsCertificat
 * gathers the full list of fields by calling the helpers for names, dates, usages and thumbprint,
 * while LigneChoixCertificat builds a one-line summary from the same name and date helpers. Names
 * go through a small parser of X.500 text that picks out one attribute. Nothing is kept between
 * calls: each function reads what it needs from the ICertificat passed in.
 */
#include "dialogs/certificates/ChampsCertificat.h"

#include <chrono>
#include <cstdio>

namespace {

void AjouterALaListeCert(String& liste, StringView texte) {
  if (!liste.empty()) liste += u", ";
  liste += texte;
}

// The value of the attribute `cle` ("CN") of an X.500 name text
// ("C=FR, O=Norvane, CN=x"), quotes removed; empty when absent.
String AttributNomX500(StringView nom, StringView cle) {
  size_t i = 0;
  // Each turn consumes one attribute=value pair and leaves i after it, so the scan moves forward
  // at least past one equals sign and ends.
  while (i < nom.size()) {
    while (i < nom.size() && (nom[i] == u' ' || nom[i] == u',' || nom[i] == u';' || nom[i] == u'+')) ++i;
    const size_t egal = nom.find(u'=', i);
    if (egal == StringView::npos) break;
    const StringView attribut = nom.substr(i, egal - i);
    String valeur;
    size_t j = egal + 1;
    // A quoted value may contain separators, and a doubled quote stands for one quote: O="A ""B"",
    // C" gives A "B", C.
    if (j < nom.size() && nom[j] == u'"') {
      for (++j; j < nom.size(); ++j) {
        if (nom[j] == u'"' && j + 1 < nom.size() && nom[j + 1] == u'"') {
          valeur += u'"';
          ++j;
        } else if (nom[j] == u'"') {
          ++j;
          break;
        } else {
          valeur += nom[j];
        }
      }
    } else {
      for (; j < nom.size() && nom[j] != u',' && nom[j] != u';' && nom[j] != u'+'; ++j) valeur += nom[j];
    }
    // The first match wins, even when its value is empty; the caller then treats the attribute as
    // absent.
    if (attribut == cle) return Trim(valeur);
    i = j;
  }
  return {};
}

// The name a person reads: the common name, else the organisation, else the whole name.
String NomAfficheCertificat(StringView x500, StringView simple) {
  // The organisational unit is also tried, after O, before falling back to the simple form.
  for (StringView cle : {StringView(u"CN"), StringView(u"O"), StringView(u"OU")}) {
    String valeur = AttributNomX500(x500, cle);
    if (!valeur.empty()) return valeur;
  }
  return String(simple);
}

}  // namespace

String NomSujetAffiche(ICertificat& certificat) {
  // The X.500 form carries the attribute keys that the parser looks for; the simple form serves
  // only as the fallback.
  return NomAfficheCertificat(certificat.GetNomSujet(CERT_X500_NAME_STR), certificat.GetNomSujet(CERT_SIMPLE_NAME_STR));
}

String NomEmetteurAffiche(ICertificat& certificat) {
  return NomAfficheCertificat(certificat.GetNomEmetteur(CERT_X500_NAME_STR),
                              certificat.GetNomEmetteur(CERT_SIMPLE_NAME_STR));
}

String DateCertificat(int64_t ms) {
  using namespace std::chrono;
  constexpr int64_t kMsParJour = 86400000;
  int64_t jours = ms / kMsParJour;
  // Division truncates towards zero, so a negative time within a day must be moved down one. With
  // ms = -1 the quotient is 0 and the remainder -1, jours becomes -1 and the date is 31/12/1600.
  if (ms < 0 && ms % kMsParJour != 0) --jours;
  // Day 0 is 01/01/1601, so 86400000 ms gives 02/01/1601. No time zone is applied.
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
    // High half first: the byte 0xA7 becomes "A7". Twenty bytes give 59 characters with the
    // blanks.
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
  // The order of this table sets the order of the words in the text.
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
  // No usage found means the key is not restricted, so a text says so instead of leaving the field
  // blank.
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
  // The order here is the order of the rows on screen and the index used by
  // TFicheCertificat::Valeur and Nom.
  return {
      {LoadResString(SCertDelivreA), NomSujetAffiche(certificat)},
      {LoadResString(SCertDelivrePar), NomEmetteurAffiche(certificat)},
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
  // Both ends count as valid: a certificate is still valid at the exact millisecond of its end
  // date.
  return certificat.GetDebutValidite() <= maintenantMs && maintenantMs <= certificat.GetFinValidite();
}

String LigneChoixCertificat(ICertificat& certificat) {
  String ligne = NomSujetAffiche(certificat) + u"  —  " + NomEmetteurAffiche(certificat) + u"  —  " +
                 DateCertificat(certificat.GetFinValidite());
  const String convivial = certificat.GetNomConvivial();
  // The friendly name is optional, so its separator is added only along with it.
  if (!convivial.empty()) ligne += u"  —  " + convivial;
  return ligne;
}
