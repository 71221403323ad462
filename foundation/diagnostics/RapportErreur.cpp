#include "foundation/diagnostics/RapportErreur.h"

#include <cmath>
#include <mutex>

#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"

namespace {

// A minimal XML writer: elements, attributes and text, escaped.
class TEcrivainXml {
 public:
  TEcrivainXml() { FTexte = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; }
  void Ouvrir(const char* nom, std::initializer_list<std::pair<const char*, String>> attributs = {}) {
    FermerBalise();
    FTexte += '<';
    FTexte += nom;
    for (const auto& [cle, valeur] : attributs) Attribut(cle, valeur);
    FPile.push_back(nom);
    FBaliseOuverte = true;
  }
  void Attribut(const char* nom, StringView valeur) {
    FTexte += ' ';
    FTexte += nom;
    FTexte += "=\"";
    Echapper(valeur, true);
    FTexte += '"';
  }
  void Texte(StringView texte) {
    FermerBalise();
    Echapper(texte, false);
  }
  void Fermer() {
    if (FBaliseOuverte) {
      FTexte += "/>";
      FBaliseOuverte = false;
    } else {
      FTexte += "</";
      FTexte += FPile.back();
      FTexte += '>';
    }
    FPile.pop_back();
  }
  void Element(const char* nom, StringView texte) {
    Ouvrir(nom);
    if (!texte.empty()) Texte(texte);
    Fermer();
  }
  const std::string& Resultat() const { return FTexte; }

 private:
  void FermerBalise() {
    if (FBaliseOuverte) FTexte += '>';
    FBaliseOuverte = false;
  }
  void Echapper(StringView texte, bool attribut) {
    String propre;
    for (char16_t c : texte) {
      if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;  // not allowed in XML 1.0
      if (c == 0xFFFE || c == 0xFFFF) continue;
      propre += c;
    }
    std::string octets = ToUtf8(propre);
    for (char c : octets) {
      switch (c) {
        case '<': FTexte += "&lt;"; break;
        case '>': FTexte += "&gt;"; break;
        case '&': FTexte += "&amp;"; break;
        case '"': FTexte += attribut ? "&quot;" : "\""; break;
        case '\t': case '\n': case '\r':
          if (attribut)
            FTexte += ToUtf8(Format(u"&#%d;", static_cast<int32_t>(c)));
          else
            FTexte += c;
          break;
        default:
          FTexte += c;
      }
    }
  }

  std::string FTexte;
  std::vector<const char*> FPile;
  bool FBaliseOuverte = false;
};

String Booleen(bool b) { return b ? u"True" : u"False"; }

std::mutex gVerrou;
IEnvoiRapportErreur* gEnvoi = nullptr;
bool gAdresseTestActive = false;
String gAdresseTest;

}  // namespace

String CodePaysRapportErreur(uint8_t APays) {
  static const char16_t* const codes[] = {u"FR", u"IT", u"BE", u"CH", u"NL", u"DE", u"GB", u"MA", u"CA", u"US"};
  return APays < 10 ? String(codes[APays]) : String();
}

String TextePlateformeRapportErreur(uint8_t APlateforme) { return APlateforme == 0 ? u"32bit" : u"64bit"; }

String CommentaireRapportErreur(int32_t ANbOccurrences, TDateTime APremiereOccurrence, StringView ACommentaire) {
  if (ANbOccurrences < 2) return String(ACommentaire);
  static const TParametresDate parametres;
  String date = FormaterDateHeure(u"dd/mm/yyyy \"à\" hh:nn:ss", APremiereOccurrence, parametres);
  String phrase = Format(SErreurApparueNFois, ANbOccurrences, date);
  if (ACommentaire.empty()) return phrase;
  return Format(u"%s (%s)", ACommentaire, phrase);
}

String DateXmlRapportErreur(TDateTime ADateLocale) {
  static const TParametresDate parametres;
  String texte = FormaterDateHeure(u"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz", ADateLocale, parametres);
  // The offset in force at that local time: the same wall-clock read as UTC
  // minus the real instant.
  int64_t decalageMs = DateTimeEnUtcMs(ADateLocale, true) - DateTimeEnUtcMs(ADateLocale, false);
  int64_t minutes = (decalageMs >= 0 ? decalageMs + 30000 : decalageMs - 30000) / 60000;
  if (minutes == 0) return texte + u"Z";
  char16_t signe = minutes < 0 ? u'-' : u'+';
  minutes = std::llabs(minutes);
  return texte + String(1, signe) + Format(u"%.2d:%.2d", static_cast<int32_t>(minutes / 60),
                                           static_cast<int32_t>(minutes % 60));
}

std::string XmlRapportErreur(const TypeDonneesRapportErreur& d) {
  TEcrivainXml x;
  x.Ouvrir("RapportErreur", {{"version", u"1.0"}});
  x.Ouvrir("IdentificationErreur");
  x.Ouvrir("Produit", {{"NomProduit", d.NomProduit}, {"NomComposant", d.NomComposant}, {"PaysDistrib", d.PaysDistrib}});
  x.Attribut("Plateforme", TextePlateformeRapportErreur(d.Plateforme));
  // The version as the version type writes itself into a node.
  x.Ouvrir("TypeVersion");
  for (uint32_t n : d.Version) x.Element("Numero", UIntToStr(n));
  x.Fermer();
  x.Element("AdresseErreur", d.AdresseErreur);
  x.Fermer();  // Produit
  x.Fermer();  // IdentificationErreur
  x.Ouvrir("IdentificationClient");
  x.Element("IdClient", d.IdClient);
  x.Element("IdMachine", d.IdMachine);
  x.Element("Os", d.Os);
  x.Fermer();
  x.Element("ClassName", d.ClassName);
  x.Element("CauseTechnique", d.CauseTechnique);
  String commentaire = d.Commentaire;
  for (char16_t& c : commentaire)
    if (c == u'<' || c == u'>' || c == u'\'') c = u' ';
  x.Element("Commentaire", commentaire);
  x.Element("FormatDecimal", String(1, d.FormatDecimal));
  x.Element("DateMachine", DateXmlRapportErreur(d.DateMachine));
  x.Element("AffichageCourant", d.AffichageCourant);
  x.Element("Debug", Booleen(d.Debug));
  x.Element("DisqueDistant", Booleen(d.DisqueDistant));
  x.Element("Admin", Booleen(d.Admin));
  x.Fermer();
  return x.Resultat();
}

IEnvoiRapportErreur* DefinirEnvoiRapportErreur(IEnvoiRapportErreur* AEnvoi) {
  std::lock_guard<std::mutex> verrou(gVerrou);
  IEnvoiRapportErreur* precedent = gEnvoi;
  gEnvoi = AEnvoi;
  return precedent;
}

void DefinirAdresseRapportErreurTest(bool AActive, StringView AAdresse) {
  std::lock_guard<std::mutex> verrou(gVerrou);
  gAdresseTestActive = AActive;
  gAdresseTest = String(AAdresse);
}

String AdresseRapportErreur() {
  std::lock_guard<std::mutex> verrou(gVerrou);
  return gAdresseTestActive ? gAdresseTest : String(AdresseRapportErreurParDefaut);
}

bool EnvoyerRapportErreur(const TypeDonneesRapportErreur& ADonnees) {
  try {
    TypeRequeteRapportErreur requete;
    requete.Adresse = AdresseRapportErreur();
    requete.Corps = XmlRapportErreur(ADonnees);
    IEnvoiRapportErreur* envoi;
    {
      std::lock_guard<std::mutex> verrou(gVerrou);
      envoi = gEnvoi;
    }
    if (!envoi) return false;
    envoi->Envoyer(requete);
    return true;
  } catch (...) {
    return false;  // reporting never fails visibly
  }
}
