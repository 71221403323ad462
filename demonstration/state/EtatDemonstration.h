// What the demonstration server keeps between two runs: its labels, its
// users (login, alea and fingerprint of the password, never the password),
// the settings a console changes through the interfaces it serves, and the
// operations journal. One XML file under the settings root, in the
// server's own sub-folder "demonstration".
//
// Guarantees:
// - the file is written whole or not at all: a temporary file beside it,
//   flushed, then renamed over it;
// - a file that cannot be read (not XML, wrong root, a value out of its
//   range) is never used in part: the reader raises a message naming the
//   file and the fault, the server starts from its defaults and the damaged
//   file is kept aside under another name, never written over;
// - the journal keeps its last kMaxEntreesJournalDemonstration entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "administration/remote/Type_ParametresAdministrationDistance.h"
#include "administration/remote/Types_ConnexionServeurSecondaire.h"
#include "administration/remote/Types_PublicationServiceWeb.h"
#include "application/information/Version.h"
#include "application/update/Type_ParamClientSvcMaj.h"
#include "communication/network/AdresseIp.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "internet/httpserver/Type_ParametresPublication.h"
#include "platform/core/ResString.h"
#include "communication/security/Type_LoginChiffre.h"

NV_RESOURCESTRING(SEtatDemonstrationIllisible,
                  u"Le fichier d'état du serveur de démonstration \"%s\" est endommagé (%s). Il est mis de côté "
                  u"sous le nom \"%s\" et le serveur repart de son état initial.");
NV_RESOURCESTRING(SEtatDemonstrationNonEnregistre,
                  u"L'état du serveur de démonstration n'a pas pu être enregistré dans \"%s\" : %s");

inline constexpr const char16_t* kNomFichierEtatDemonstration = u"etat-demonstration.xml";
inline constexpr size_t kMaxEntreesJournalDemonstration = 500;

// A user of the server's own login.
struct TypeUtilisateurDemonstration {
  TypeLoginChiffre Login;
  TypeMotDePasseChiffre Alea;
  TypeMotDePasseChiffre Empreinte;
  uint32_t Ident = 0;
};

// A user whose password is given in clear (the fingerprint is computed with a new alea).
TypeUtilisateurDemonstration UtilisateurDemonstration(StringView ALogin, StringView AMotDePasse, uint32_t AIdent);
// Whether that password is the user's.
bool MotDePasseDe(const TypeUtilisateurDemonstration& AUtilisateur, const TypeMotDePasseChiffre& AMotDePasse);

// One operation of the journal: when (UTC, "AAAA-MM-JJTHH:MM:SSZ"), what,
// and the interface languages the console's call carried ("fr-FR", several
// joined by ", "; empty when the operation was no console's call).
struct TypeEntreeJournalDemonstration {
  String Date;
  String Texte;
  String Langues;
};

struct TypeEtatPersistantDemonstration {
  // The server's identifier: the same from one run to the next.
  String Guid;
  String Nom;
  String Descriptif;
  std::vector<TypeUtilisateurDemonstration> Utilisateurs;
  bool PremierSuperAdministrateur = false;
  TypeParametresServiceWeb ParametresServiceWeb{};
  TypeParametresPublication ParametresPublication{};
  bool Publie = false;
  // Connected to its controller (its base loaded).
  bool Connecte = false;
  TypeParametresConnexion ParametresConnexion{};
  TypeParametresAdministrationDistance AdministrationDistance{};
  TypePlagesIp PlagesIp;
  // Whether its error reports are sent ("Journal des événements").
  bool EnvoiRapportsErreurs = true;
  std::vector<TypeEntreeJournalDemonstration> Journal;
  // Its update client: the settings a console gives it, the best version a
  // console told it, the version it downloaded.
  TypeParamClientSvcMaj ParamMaj{{osmMajAutomatique, osmMajHeureFixe}, 180, false};
  TypeVersion MeilleureVersionMaj;
  TypeVersion VersionTelechargeeMaj;
};

// A version written "2026.0.0.1"; false for anything else.
bool VersionDepuisTexteDemonstration(StringView ATexte, TypeVersion& AVersion);

// The state as the file holds it (the XML text).
String EcrireEtatDemonstration(const TypeEtatPersistantDemonstration& AEtat);
// Reads the file's text; raises Exception with the fault when it is not a
// state of this server. What the file does not hold keeps `ADefaut`'s value.
TypeEtatPersistantDemonstration LireEtatDemonstration(StringView AXml, const TypeEtatPersistantDemonstration& ADefaut);

// The current moment as the journal writes it.
String DateJournalDemonstration();

// What the kept files (the state, the user base) share: read whole up to a
// size, set aside when damaged, written whole.
// The file's text; raises with the fault when it is too big or does not read.
String LireFichierDemonstration(const std::filesystem::path& AFichier, std::uintmax_t ATailleMax);
// Sets the damaged file aside under a name of its own (the next write does
// not replace what somebody may want to look at); the warning is AMessage
// formatted with the file, the fault and the new name.
String MettreDeCoteFichierDemonstration(const std::filesystem::path& AFichier, StringView AMessage,
                                        const String& AFaute);
// Writes the text whole, readable by the server's account only (the users'
// fingerprints are in it); raises AMessageEchec formatted with the file and
// the cause.
void EnregistrerFichierDemonstration(const std::filesystem::path& ADossier, const std::filesystem::path& AFichier,
                                     const std::string& ATexte, StringView AMessageEchec);

class TStockageEtatDemonstration {
 public:
  // `ADossier`: the server's folder (created with mode 0700 when missing).
  explicit TStockageEtatDemonstration(std::filesystem::path ADossier);

  // The state of the file; `ADefaut` when there is none. A damaged file is
  // renamed aside, `AAvertissement` tells it, and `ADefaut` is answered.
  TypeEtatPersistantDemonstration Charger(const TypeEtatPersistantDemonstration& ADefaut, String& AAvertissement);
  // Writes the whole state (temporary file, then rename); raises the
  // message above on failure, the previous file left as it was.
  void Enregistrer(const TypeEtatPersistantDemonstration& AEtat);

  const std::filesystem::path& Fichier() const { return FFichier; }

 private:
  std::filesystem::path FDossier;
  std::filesystem::path FFichier;
};

// The server's folder under the settings root.
std::filesystem::path DossierEtatDemonstration();
