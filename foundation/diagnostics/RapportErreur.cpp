#include "foundation/diagnostics/RapportErreur.h"

#include "foundation/objects/JonctionsProcessus.h"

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
NV_JONCTION_PROCESSUS(gEnvoi, gEnvoi);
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

namespace {

// Written by hand rather than with regular expressions: a message may be long
// and come from anywhere, and the scan stays linear whatever it holds.
bool EstBlanc(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool EstMot(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}
char16_t Minuscule(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The length of the key word that starts at i (0 when none), compared
// without letter case.
size_t LongueurMot(const String& t, size_t i, std::u16string_view mot) {
  if (t.size() - i < mot.size()) return 0;
  for (size_t k = 0; k < mot.size(); ++k)
    if (Minuscule(t[i + k]) != mot[k]) return 0;
  return mot.size();
}

enum class TypeCle { Valeur, Entete, Porteur };
struct TypeCleSecrete {
  std::u16string_view Mot;
  TypeCle Type;
};
// Longest first where one begins another.
constexpr TypeCleSecrete kClesSecretes[] = {
    {u"mots de passe", TypeCle::Valeur}, {u"mot de passe", TypeCle::Valeur}, {u"mot_de_passe", TypeCle::Valeur},
    {u"mot-de-passe", TypeCle::Valeur},  {u"motdepasse", TypeCle::Valeur},   {u"passwords", TypeCle::Valeur},
    {u"password", TypeCle::Valeur},      {u"passwd", TypeCle::Valeur},       {u"pwd", TypeCle::Valeur},
    {u"mdp", TypeCle::Valeur},           {u"pass", TypeCle::Valeur},         {u"client_secret", TypeCle::Valeur},
    {u"secret", TypeCle::Valeur},        {u"access_token", TypeCle::Valeur}, {u"refresh_token", TypeCle::Valeur},
    {u"id_token", TypeCle::Valeur},      {u"token", TypeCle::Valeur},        {u"jetons", TypeCle::Valeur},
    {u"jeton", TypeCle::Valeur},         {u"api_key", TypeCle::Valeur},      {u"api-key", TypeCle::Valeur},
    {u"apikey", TypeCle::Valeur},        {u"code_verifier", TypeCle::Valeur},
    {u"proxy-authorization", TypeCle::Entete}, {u"authorization", TypeCle::Entete},
    {u"bearer", TypeCle::Porteur},
};

constexpr std::u16string_view kMasque = u"****";

// Where an address's user part ends: characters an address cannot hold
// unencoded (blanks, controls, quotes, angle brackets) or its path, query
// and fragment. Without the controls and quotes, the search for the last "@"
// ran on into the text that follows, past what the other rules mask.
bool FinPartieUtilisateur(char16_t c) {
  return EstBlanc(c) || c < 0x20 || c == 0x7F || c == u'/' || c == u'?' || c == u'#' || c == u'"' || c == u'<' ||
         c == u'>';
}

// The password of an address: scheme://user:password@host.
String MasquerAdresses(const String& t) {
  String r;
  size_t i = 0;
  for (size_t p = t.find(u"://"); p != String::npos; p = t.find(u"://", p + 3)) {
    size_t u = p + 3;
    while (u < t.size() && !FinPartieUtilisateur(t[u]) && t[u] != u':' && t[u] != u'@') ++u;
    if (u == p + 3 || u >= t.size() || t[u] != u':') continue;
    // The password may hold "@": the host follows the last one.
    size_t m = u + 1, arobase = String::npos;
    for (; m < t.size() && !FinPartieUtilisateur(t[m]); ++m)
      if (t[m] == u'@') arobase = m;
    if (arobase == String::npos || arobase == u + 1) continue;
    r.append(t, i, u + 1 - i);
    r += kMasque;
    i = arobase;
    p = arobase;
  }
  r.append(t, i, String::npos);
  return r;
}

}  // namespace

namespace {

String MasquerUneFois(StringView ATexte) {
  const String t = MasquerAdresses(String(ATexte));
  String r;
  r.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    size_t fin = 0, debutValeur = 0;
    if (i == 0 || !EstMot(t[i - 1])) {
      for (const TypeCleSecrete& cle : kClesSecretes) {
        const size_t l = LongueurMot(t, i, cle.Mot);
        if (l == 0) continue;
        size_t j = i + l;
        if (cle.Type == TypeCle::Porteur) {
          // "Bearer", blanks, the token.
          if (j >= t.size() || !EstBlanc(t[j])) break;
          while (j < t.size() && EstBlanc(t[j])) ++j;
          debutValeur = j;
          while (j < t.size() && (EstMot(t[j]) || std::u16string_view(u".~+/=-").find(t[j]) != String::npos)) ++j;
          fin = j;
          break;
        }
        // The key may be quoted (JSON), then ":" or "=" between blanks.
        if (j < t.size() && (t[j] == u'"' || t[j] == u'\'')) ++j;
        while (j < t.size() && (t[j] == u' ' || t[j] == u'\t')) ++j;
        if (j >= t.size() || (t[j] != u':' && t[j] != u'=')) break;
        ++j;
        while (j < t.size() && (t[j] == u' ' || t[j] == u'\t')) ++j;
        if (cle.Type == TypeCle::Entete) {
          // The scheme and the credentials, to the end of the line.
          debutValeur = j;
          while (j < t.size() && t[j] != u'\r' && t[j] != u'\n' && t[j] != u'"' && t[j] != u'<' && t[j] != u'>') ++j;
          fin = j;
        } else if (j < t.size() && (t[j] == u'"' || t[j] == u'\'')) {
          const char16_t guillemet = t[j];
          debutValeur = j + 1;
          const size_t ferme = t.find(guillemet, debutValeur);
          fin = ferme == String::npos ? t.size() : ferme;
        } else {
          debutValeur = j;
          while (j < t.size() && !EstBlanc(t[j]) && std::u16string_view(u"\"'&;,<>").find(t[j]) == String::npos) ++j;
          fin = j;
        }
        break;
      }
    }
    if (fin > debutValeur) {
      r.append(t, i, debutValeur - i);
      r += kMasque;
      i = fin;
    } else {
      r += t[i];
      ++i;
    }
  }
  return r;
}

}  // namespace

// A mask can end what looked like a secret's value before the text that
// follows, which the next pass then reads as another secret: the passes go
// on until the text no longer changes (a few at most), so that what leaves
// holds nothing a further masking would still hide.
String MasquerSecretsRapportErreur(StringView ATexte) {
  String r = MasquerUneFois(ATexte);
  for (int passe = 0; passe < 8; ++passe) {
    String suivant = MasquerUneFois(r);
    if (suivant == r) break;
    r = std::move(suivant);
  }
  return r;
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
  x.Element("CauseTechnique", MasquerSecretsRapportErreur(d.CauseTechnique));
  String commentaire = MasquerSecretsRapportErreur(d.Commentaire);
  for (char16_t& c : commentaire)
    if (c == u'<' || c == u'>' || c == u'\'') c = u' ';
  x.Element("Commentaire", commentaire);
  x.Element("FormatDecimal", String(1, d.FormatDecimal));
  x.Element("DateMachine", DateXmlRapportErreur(d.DateMachine));
  x.Element("AffichageCourant", MasquerSecretsRapportErreur(d.AffichageCourant));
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
