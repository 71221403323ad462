// Error reports: the XML document "RapportErreur" that describes the product,
// the error, the machine and what the user was doing, and the request that
// carries it to the maker.
//
// The document is built here with a small writer of our own (texts and
// attribute values are escaped, so any message or comment gives well-formed
// XML). The HTTP client lives higher up: it registers an `IEnvoiRapportErreur`
// that posts the bytes from a secondary thread; without one a report is
// dropped silently, as every failure of reporting is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SErreurApparueNFois, u"Cette erreur est apparue %d fois depuis le %s");

// The single header of the report's request.
inline constexpr const char16_t* EnteteRapportErreur = u"Content-Type: application/xml; charset=\"utf-8\"";

// Adds key/value pairs to a report ("AffichageCourant": the current display).
struct IFournisseurInformationsRapportErreur : IInterface {
  NV_IID("{D7CD4D6D-E507-472E-A3E6-D7ACBDB91C2F}", IInterface);
  virtual void AjouterInformations(std::vector<std::pair<String, String>>& AInformations) = 0;
};

// Everything a report carries.
struct TypeDonneesRapportErreur {
  String NomProduit;
  String NomComposant;
  String PaysDistrib;                 // two-letter code, see CodePaysRapportErreur
  std::vector<uint32_t> Version;      // the product version's numbers
  uint8_t Plateforme = 1;             // 0 win32, 1 win64, 2 osx64
  String AdresseErreur;
  String IdClient;
  String IdMachine;
  String Os;
  String ClassName;
  String CauseTechnique;
  String Commentaire;
  char16_t FormatDecimal = u',';
  TDateTime DateMachine;              // local time of the error
  String AffichageCourant;
  bool Debug = false;
  bool DisqueDistant = false;
  bool Admin = false;
};

// The two-letter code of a distribution country by its ordinal (FRANCE 0 ...
// USA 9); empty for another value.
String CodePaysRapportErreur(uint8_t APays);
// "32bit" for win32, "64bit" for win64 and osx64.
String TextePlateformeRapportErreur(uint8_t APlateforme);
// The comment sent: as given below 2 occurrences; otherwise the occurrence
// sentence, after the given comment between parentheses when there is one.
String CommentaireRapportErreur(int32_t ANbOccurrences, TDateTime APremiereOccurrence, StringView ACommentaire);
// "yyyy-mm-ddThh:nn:ss.zzz" and the local offset from UTC ("+02:00", "Z").
String DateXmlRapportErreur(TDateTime ADateLocale);
// The text with the values of passwords, tokens and keys replaced by "****":
// "mot de passe : x", password=x, "token": "x", Bearer x, an Authorization
// header, the password of an address (scheme://user:x@host). A report leaves
// the machine: the free texts it carries go through this first.
String MasquerSecretsRapportErreur(StringView ATexte);
// The document, UTF-8 with its XML declaration; the message, the comment and
// the current display are masked (MasquerSecretsRapportErreur).
std::string XmlRapportErreur(const TypeDonneesRapportErreur& ADonnees);

// The request of a report, as the HTTP client runs it.
struct TypeRequeteRapportErreur {
  String Adresse;
  String Methode = u"POST";
  String Entete = EnteteRapportErreur;
  std::string Corps;
  uint32_t DelaiResolution = 0;       // system default
  uint32_t DelaiConnexion = 60000;
  uint32_t DelaiEnvoi = 30000;
  uint32_t DelaiReception = 30000;
};

// Runs the request in a secondary thread; the answer is not read and a failure
// is discarded.
struct IEnvoiRapportErreur {
  virtual ~IEnvoiRapportErreur() = default;
  virtual void Envoyer(const TypeRequeteRapportErreur& ARequete) = 0;
};
// Registers the sender (not owned; null removes it); answers the previous one.
IEnvoiRapportErreur* DefinirEnvoiRapportErreur(IEnvoiRapportErreur* AEnvoi);

// The endpoint: the test address of the common product options when active
// (the application copies it here), else the maker's.
inline constexpr const char16_t* AdresseRapportErreurParDefaut = u"https://www.norvane.fr/rapporterreur/";
void DefinirAdresseRapportErreurTest(bool AActive, StringView AAdresse);
String AdresseRapportErreur();

// Builds the request for these data and hands it to the registered sender;
// false when there is none or anything failed (never raises).
bool EnvoyerRapportErreur(const TypeDonneesRapportErreur& ADonnees);
