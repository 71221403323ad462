// The language change: once per process, before any translated text is needed,
// choose the language resource module (the ".lng" configuration beside the
// executable), the user's language (command line, registry, configuration) and
// the offered languages; refresh the module from an update web folder when its
// MD5 digest differs; load it as a data file and attach it to every module of
// the process as their resource module.
//
// - A chosen language takes effect at the next start: nothing reloads the texts
//   of a running process.
// - The refresh never stops the start, and never leaves a damaged module: the new
//   file is downloaded beside the old one, checked against the published digest,
//   then renamed into place.
// - Credentials carried by the update URL never reach the traces.
// - HTTP is reached through `IClientHttpModulesRessources`, which the internet
//   layer registers at start-up; without one, no refresh happens.
#pragma once

#include <functional>
#include <vector>

#include "foundation/translation/IdentifiantsLangues.h"
#include "foundation/translation/ModulesRessources.h"
#include "foundation/objects/ObjetInterfacable.h"

NV_RESOURCESTRING(SModuleRessourceIntrouvable, u"Module de ressource introuvable");

inline constexpr char16_t kCleLocalesRegistre[] = u"Software\\Norvane\\Locales";
inline constexpr char16_t kAgentMiseAJourModule[] = u"MiseAJourModuleDeRessources";

struct TypeDefinitionLangue {
  LANGID IdLangue = 0;
  LANGID IdLangueNeutre = 0;
  bool SeuleLangueDeCetteLangueNeutre = false;
  String Description;
  bool Actif = false;
  static TypeDefinitionLangue Create(LANGID id, LANGID choisie) {
    return {id, LangueNeutre(id), false, String(), id == choisie};
  }
};
using TypeDefinitionsLangues = std::vector<TypeDefinitionLangue>;

// A URL split into its parts, for the update requests.
struct TypeUrlModuleRessources {
  bool Https = false;
  String Serveur;
  uint16_t Port = 80;
  String Utilisateur;
  String MotDePasse;
  String Chemin;  // from the first "/" after the server, "/" when none
  static TypeUrlModuleRessources Create(StringView url);
  // "Authorization: Basic <base64 of user:password>", empty without a user.
  String AuthentificationBasique() const;
  // The URL as traces may show it: no user, no password.
  String TexteSansIdentifiants() const;
};

// The HTTP requests of the refresh. Errors of the HTTP layer are raised.
struct IClientHttpModulesRessources : IInterface {
  NV_IID("{5C0B7E62-3A0D-4B8E-9F41-7D2E8A6C1B95}", IInterface);
  // GET `chemin` on the URL's server; `enteteSupplementaire` is one header line or empty.
  virtual void Get(const TypeUrlModuleRessources& url, StringView agent, StringView chemin, StringView enteteSupplementaire,
                   String& codeStatut, TOctets& corps) = 0;
};
void DefinirClientHttpModulesRessources(IClientHttpModulesRessources* client);
RefPtr<IClientHttpModulesRessources> ClientHttpModulesRessources();

using TCibleTraceModule = std::function<void(StringView)>;

// The MD5 digest of bytes as 32 upper-case hexadecimal digits.
String EmpreinteMD5Texte(const TOctets& octets);

class TModuleDeRessources {
 public:
  explicit TModuleDeRessources(StringView nomFichier, TCibleTraceModule trace = nullptr);
  ~TModuleDeRessources();
  TModuleDeRessources(const TModuleDeRessources&) = delete;
  TModuleDeRessources& operator=(const TModuleDeRessources&) = delete;

  HMODULE Handle(bool proprietaire);
  void AttacherATousLesModules();
  // True when the local file is up to date afterwards. HTTP errors propagate.
  bool MettreAJour(StringView cheminMiseAJour);

 private:
  void Tracer(StringView texte) const;
  String FNomFichier;
  TCibleTraceModule FTrace;
  HMODULE FDernierHandle = 0;
};

class TChangementDeLangue {
 public:
  // Reads the configuration and chooses the language; raises
  // "Module de ressource introuvable" when no module section fits.
  TChangementDeLangue();
  bool ChargerModuleDeRessources(TCibleTraceModule trace = nullptr);

  const String& NomFichierDll() const { return FNomFichierDll; }
  const String& CheminMiseAJour() const { return FCheminMiseAJour; }
  const TypeDefinitionsLangues& DefinitionsLangues() const { return FDefinitionsLangues; }

 private:
  String FNomFichierDll;
  String FCheminMiseAJour;
  TypeDefinitionsLangues FDefinitionsLangues;
};

TChangementDeLangue& ChangementDeLangueCourant();
bool ChargerModuleDeRessourcesLangue();
TypeDefinitionsLangues DefinitionsLangues();
void LibererChangementDeLangue();

void EcrireLocaleRegistre(bool machine, StringView nomValeur, LANGID langue);
bool LireLocaleRegistre(bool machine, StringView nomValeur, LANGID& langue);

enum TypeNomLocale : uint8_t { nlLangueNative, nlNomAfficheNatif };
// The locale name of that kind, first letter in capitals.
String NomLangue(LANGID langue, TypeNomLocale genre);
