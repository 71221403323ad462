/*
 * Builds an HTML mail as a tree of MIME sections, writes its header lines and turns typed address
 * text into recipient lists. The constructor lays out the tree once; the HTML text then goes into
 * the innermost section, while attachments are added beside the body at the top level. Recipients,
 * extra headers and the date gather in fields that EntetesEtContenu reads, so all of them, and
 * Finaliser for the date, have to come before it. The static helpers for dates, media types and
 * address parsing use no mail object.
 */
#include "internet/mail/CourrierHtml.h"

#include <unordered_map>

#include "foundation/texts/Encodages.h"
#include "foundation/texts/EntitesSgml.h"
#include "internet/mail/EncodageEnteteMime.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace {

// A header value on one line: CR and LF become blanks.
String SurUneLigne(StringView ATexte) {
  String r(ATexte);
  // A line break left in a value would end the header line and make the rest read as another
  // header. Each character is replaced on its own, so the length stays the same and a CR LF pair
  // becomes two blanks.
  for (char16_t& c : r)
    if (c == u'\r' || c == u'\n') c = u' ';
  return r;
}

// Line breaks are replaced before the encoding, so the encoder never receives them.
String TexteAdresse(const TypeNomEtAdresseEMail& ANomEtAdresse) {
  return TEncodageEnteteMime::EncoderEntete(SurUneLigne(ANomEtAdresse.EnTexte()), true);
}

// Writes one recipient per line: the first carries the field name, the others start with a tab,
// which marks them as continuations of the same header. Three recipients a, b, c under TO give
// "TO: a,", then tab "b,", then tab "c". An empty list adds no line, so the field is absent rather
// than blank.
void AjouterLignesDestinataires(std::vector<String>& ALignes, StringView AChamp,
                                const TypeNomsEtAdressesEMail& ADestinataires) {
  const size_t n = ADestinataires.size();
  for (size_t i = 0; i < n; ++i) {
    String ligne = i == 0 ? String(AChamp) + u": " : String(u"\t");
    ligne += TexteAdresse(ADestinataires[i]);
    if (i + 1 < n) ligne += u",";
    ALignes.push_back(std::move(ligne));
  }
}

}  // namespace

// Nests three levels: multipart/mixed holds multipart/related, which holds the text/html section.
// Each multipart level needs its own boundary, so "abc" outside gives "abc_Corps" inside. The
// boundary written in a content type must stay equal to the one passed to SetSeparateur.
TCourrierHtml::TCourrierHtml(StringView ASeparateur)
    : TObjetMime(Format(u"multipart/mixed; boundary=\"%s\"", {ASeparateur}), u"") {
  SetSeparateur(ASeparateur);
  SetReduireSiUneSeuleSection(true);
  const String separateurCorps = String(ASeparateur) + u"_Corps";
  TObjetMime* corps =
      AjouterSection(Format(u"multipart/related; type=\"%0:s\"; boundary=\"%1:s\"", {u"text/html", separateurCorps}),
                     u"");
  corps->SetSeparateur(separateurCorps);
  corps->SetReduireSiUneSeuleSection(true);
  // The us-ascii and 7bit labels hold because SetContenuHtml turns characters outside ASCII into
  // entities; text put into this section by another route must respect the same limit.
  corps->AjouterSection(u"text/html; charset=\"us-ascii\"", u"7bit");
}

TCourrierHtml::~TCourrierHtml() = default;

// No separate copy of the original text is kept here: the entities stored in the section are
// decoded at each call.
String TCourrierHtml::ContenuHtml() const { return DecoderEntites(SectionHtml()->Contenu(), EntitesHtmlParDefaut()); }

void TCourrierHtml::SetContenuHtml(StringView AContenu) {
  SectionHtml()->SetContenu(EncoderEntitesNonRepresentables(AContenu, TEncoding::ASCII(), EntitesHtmlParDefaut()));
}

// The kind's numeric value is the index into FDestinataires, so the enumeration and the array must
// change together. Duplicates are kept.
void TCourrierHtml::AjouterDestinataireDeGenre(const TypeNomEtAdresseEMail& ANomEtAdresse,
                                               TypeGenreDestinataireEMail AGenre) {
  FDestinataires[static_cast<size_t>(AGenre)].push_back(ANomEtAdresse);
}

void TCourrierHtml::AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail& ANomsEtAdresses,
                                                TypeGenreDestinataireEMail AGenre) {
  auto& liste = FDestinataires[static_cast<size_t>(AGenre)];
  liste.insert(liste.end(), ANomsEtAdresses.begin(), ANomsEtAdresses.end());
}

void TCourrierHtml::AjouterEntetePersonnalise(StringView AEntete) { FEntetesSup.push_back(SurUneLigne(AEntete)); }

// The section is added to the mail itself, next to the related body and not inside it. The media
// type comes from the name as given, the displayed names from its form without spaces. An empty
// attachment still gets its section and headers, only without content.
TObjetMime* TCourrierHtml::AjouterPieceJointe(const std::vector<uint8_t>& APieceJointe, StringView ANomPieceJointe) {
  const String typeMedia = TypeMediaDeExtension(ExtraireExtension(ANomPieceJointe));
  const String nom = NomFichierSansEspaces(ANomPieceJointe);
  TObjetMime* section = AjouterSection(typeMedia + u"; " + Format(u"name=\"%s\"", {nom}), u"base64");
  section->AjouterEntete(Format(u"Content-Description: %s", {nom}));
  section->AjouterEntete(Format(u"Content-Disposition: attachment; filename=\"%s\"", {nom}));
  if (!APieceJointe.empty()) section->SetContenu(EncoderEnBase64(APieceJointe));
  FAvecAttachement = true;
  return section;
}

void TCourrierHtml::Finaliser(StringView ADateRfc822) { FDateRfc822 = String(ADateRfc822); }

// The sender is passed in and the mail is left unchanged, so the same mail can be written for
// different senders. Only the gdeDirect and gdeEnCopie lists are written: a recipient of another
// kind does not appear in these headers.
String TCourrierHtml::EntetesEtContenu(const TypeInfoExpediteurSmtp& AInfoExpediteur) const {
  std::vector<String> lignes;
  lignes.push_back(u"From: " + TexteAdresse(AInfoExpediteur.NomEtAdresse));
  if (!AInfoExpediteur.AdresseReponse.empty())
    lignes.push_back(u"Reply-To: " + SurUneLigne(AInfoExpediteur.AdresseReponse));
  if (!FDeLaPartDe.empty()) lignes.push_back(u"Sender: " + SurUneLigne(FDeLaPartDe));
  AjouterLignesDestinataires(lignes, u"TO", FDestinataires[gdeDirect]);
  AjouterLignesDestinataires(lignes, u"CC", FDestinataires[gdeEnCopie]);
  lignes.push_back(u"Subject: " + SurUneLigne(FObjet));
  lignes.push_back(u"Date: " + SurUneLigne(FDateRfc822));
  lignes.push_back(u"X-Mailer: " + SurUneLigne(FNomMailer));
  lignes.push_back(u"Message-ID: <" + SurUneLigne(FIdentifiant) + u">");
  // These lines are inserted as they are, since AjouterEntetePersonnalise already put each on one
  // line.
  lignes.insert(lignes.end(), FEntetesSup.begin(), FEntetesSup.end());
  return EnChaine(lignes, true);
}

String TCourrierHtml::FinHTML() { return u"  </body>\r\n</html>"; }

String TCourrierHtml::GetDateRfc822() { return DateRfc822(std::time(nullptr)); }

// Gives local time with its offset from UTC, using fixed English names because the mail date
// format requires them whatever the locale. An instant that cannot be converted gives an empty
// text.
String TCourrierHtml::DateRfc822(std::time_t AInstant) {
  static const char16_t* const jours[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  static const char16_t* const mois[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  std::tm local{};
  if (!localtime_r(&AInstant, &local)) return {};
  String texte = Format(u"%0:s, %1:.2d %2:s %3:.4d %4:.2d:%5:.2d:%6:.2d",
                        {jours[local.tm_wday], local.tm_mday, mois[local.tm_mon], local.tm_year + 1900, local.tm_hour,
                         local.tm_min, local.tm_sec});
  // The system's bias: minutes to add to the local time to get UTC.
  const long biais = -local.tm_gmtoff / 60;
  // The sign is reversed on output, as the bias is what must be added to reach UTC. An offset of
  // 19800 seconds gives a bias of -330, hence "+0530"; -18000 gives 300, hence "-0500".
  const long ecart = biais <= 0 ? -biais : biais;
  texte += biais <= 0 ? u" +" : u" -";
  texte += Format(u"%0:.2d%1:.2d", {static_cast<int32_t>(ecart / 60), static_cast<int32_t>(ecart % 60)});
  return texte;
}

String TCourrierHtml::ExtraireExtension(StringView ANomCompletFichier) {
  const size_t point = ANomCompletFichier.find(u'.');
  if (point == StringView::npos) return {};
  return String(ANomCompletFichier.substr(point + 1));
}

// Keys carry no leading dot, matching what ExtraireExtension returns. An empty or unlisted
// extension falls back to application/octet-stream.
String TCourrierHtml::TypeMediaDeExtension(StringView AExtension) {
  static const std::unordered_map<String, const char16_t*> types = {
      {u"txt", u"text/plain"},
      {u"htm", u"text/html"},
      {u"html", u"text/html"},
      {u"css", u"text/css"},
      {u"png", u"image/png"},
      {u"gif", u"image/gif"},
      {u"jpg", u"image/jpeg"},
      {u"jpeg", u"image/jpeg"},
      {u"bmp", u"image/bmp"},
      {u"tif", u"image/tiff"},
      {u"bz2", u"application/x-bzip"},
      {u"gz", u"application/x-gzip"},
      {u"tar", u"application/x-tar"},
      {u"zip", u"application/zip"},
      {u"aif", u"audio/aiff"},
      {u"aiff", u"audio/aiff"},
      {u"mid", u"audio/mid"},
      {u"midi", u"audio/mid"},
      {u"mp3", u"audio/mpeg"},
      {u"ogg", u"audio/ogg"},
      {u"wav", u"audio/wav"},
      {u"wma", u"audio/x-ms-wma"},
      {u"asf", u"video/x-ms-asf"},
      {u"asx", u"video/x-ms-asf"},
      {u"avi", u"video/avi"},
      {u"mpg", u"video/mpeg"},
      {u"mpeg", u"video/mpeg"},
      {u"wmv", u"video/x-ms-wmv"},
      {u"wmx", u"video/x-ms-wmx"},
      {u"xml", u"application/xml"},
      {u"xsl", u"application/xslt+xml"},
      {u"doc", u"application/msword"},
      {u"rtf", u"application/msword"},
      {u"xls", u"application/excel"},
      {u"pps", u"application/vnd.ms-powerpoint"},
      {u"ppt", u"application/vnd.ms-powerpoint"},
      {u"pdf", u"application/pdf"},
      {u"ai", u"application/postscript"},
      {u"eps", u"application/postscript"},
      {u"psd", u"image/psd"},
      {u"swf", u"application/x-shockwave-flash"},
      {u"ra", u"audio/vnd.rn-realaudio"},
      {u"ram", u"audio/x-pn-realaudio"},
      {u"rm", u"application/vnd.rn-realmedia"},
      {u"rv", u"video/vnd.rn-realvideo"},
      {u"exe", u"application/x-msdownload"},
  };
  const auto it = types.find(String(AExtension));
  return it == types.end() ? String(u"application/octet-stream") : String(it->second);
}

// Raises with the whole text received when any part of it is refused. Blank text is not an error:
// it gives an empty list.
TypeNomsEtAdressesEMail TCourrierHtml::ConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom,
                                                                     StringView AEmail) {
  TypeNomsEtAdressesEMail r;
  if (!TryConstruireNomsEtAdressesEMail(APrenom, ANom, AEmail, r)) throw Exception(SAdresseEMailMalFormee, AEmail);
  return r;
}

bool TCourrierHtml::TryConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom, StringView AEmail,
                                                     TypeNomsEtAdressesEMail& ANomsEtAdresses) {
  const String prenom = Trim(APrenom), nom = Trim(ANom);
  const String nomAffiche = !prenom.empty() && !nom.empty() ? prenom + u" " + nom : !prenom.empty() ? prenom : nom;

  std::vector<String> adresses;
  bool entreGuillemets = false, entreChevrons = false;
  String tampon, adresseChevrons;
  // Closes the current bare address. A blank buffer is accepted, which allows doubled or trailing
  // separators and the separator that follows a closing bracket.
  auto prendreTampon = [&]() {
    const String adresse = Trim(tampon);
    tampon.clear();
    if (adresse.empty()) return true;
    if (!TOutilsAdresseMail::EstCorrectementFormee(adresse)) return false;
    adresses.push_back(adresse);
    return true;
  };
  for (char16_t c : AEmail) {
    if (entreGuillemets) {
      if (c == u'"') entreGuillemets = false;
      continue;
    }
    switch (c) {
      case u'"':
        if (entreChevrons) return false;
        entreGuillemets = true;
        break;
      case u',':
      case u'/':
      case u';':
        if (entreChevrons || !prendreTampon()) return false;
        break;
      case u'<':
        // What stands before the bracket is a display name: dropped, unless
        // it holds an address of its own.
        if (entreChevrons || tampon.find(u'@') != String::npos) return false;
        tampon.clear();
        adresseChevrons.clear();
        entreChevrons = true;
        break;
      case u'>':
        if (!entreChevrons || !TOutilsAdresseMail::EstCorrectementFormee(adresseChevrons)) return false;
        adresses.push_back(adresseChevrons);
        entreChevrons = false;
        break;
      default:
        (entreChevrons ? adresseChevrons : tampon) += c;
    }
  }
  // The last bare address has no separator after it, so it is taken here; a quote or bracket still
  // open refuses the whole text.
  if (entreGuillemets || entreChevrons || !prendreTampon()) return false;
  // The caller's list is replaced only once everything has been accepted, so a refusal leaves it
  // untouched.
  ANomsEtAdresses.clear();
  for (const String& adresse : adresses) ANomsEtAdresses.push_back(TypeNomEtAdresseEMail::Create(nomAffiche, adresse));
  return true;
}
