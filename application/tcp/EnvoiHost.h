// The host descriptions that client and server exchange in CM_ENVOYER_HOST
// right after the client has its connection ident: who the sender is
// (product, application kind, version, machine, socket settings, launch
// options; for a server the file and base it serves, its port, its spaces),
// as a small XML document: declaration, root "Root", one element per field.
// The same server description is what a search for servers by UDP reads.
//
// Reading never fails: missing optional elements take their defaults, and a
// missing mandatory element or a version number that is not decimal only
// makes `Deserialiser` answer false. Bytes that do not begin with "<?" (a
// byte-order mark among them) are not taken as XML.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "application/information/Type_PaysDistribution.h"
#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Classe.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

class TDomNoeud;

NV_ENUM(TypeGenreProcess, GP_Inconnu, GP_Controleur, GP_Serveur, GP_Client, GP_ServeurHttp, GP_Relais, GP_ServiceWeb,
        GP_AdminClientControleur, GP_ClientEchangeData);
NV_ENUM(TypeVersionHostServeur, VHS_HostServeurOldPL1, VHS_HostServeur1, VHS_HostServeurOldPL, VHS_HostServeur2,
        VHS_HostServeur3, VHS_HostServeur);
NV_ENUM(TypeVersionHostClient, VHC_HostClientOldPL, VHC_HostClientAvant2012, VHC_HostClientAvant2013, VHC_HostClient);
NV_ENUM(TypeOptionLancement, OL_MiseAJour, OL_AccesParTokenZIR, OL_RetablissementConnexion);
NV_SET(TypeOptionsLancement, TypeOptionLancement);

// The process kind written for an application kind, and back.
TypeGenreProcess GenreProcessDepuisGenreApplication(TypeGenreApplicationNorvane AGenre);
TypeGenreApplicationNorvane GenreApplicationDepuisGenreProcess(TypeGenreProcess AGenre);
// ";" then "NAME;" for each option in ordinal order.
String OptionsLancementEnTexte(const TypeOptionsLancement& AOptions);
TypeOptionsLancement OptionsLancementDepuisTexte(StringView ATexte);

// What both descriptions share.
class TEnvoiHost {
  NV_CLASSE(TEnvoiHost, void);

 public:
  TEnvoiHost() = default;
  virtual ~TEnvoiHost() = default;

  TypeProduitNorvane FGenreProduit = PNV_NONASSIGNE;
  String FNomApplication;  // not written
  TypeGenreApplicationNorvane FGenreApplication = GANV_Monoposte;
  TypeVersion FVersion;
  String FStrVersion;
  TypePaysDistribution FPaysDeDistribution = FRANCE;
  uint8_t FVersionFormatPaquet = 5;
  String FVersionWindows;

  // The fields as child elements of the node.
  virtual void EcrireXml(TDomNoeud& ANoeudPere);
  // Reads them; false when a mandatory one is missing.
  virtual bool LireXml(const TDomNoeud& ANoeud);

 protected:
  // A new document "Root" filled by EcrireXml, as UTF-8 bytes with its declaration.
  TBytes SerialiserDocument();
  // Loads the bytes and reads the root; false for what is not XML.
  bool DeserialiserDocument(const TBytes& ABuffer);
};

class TEnvoiHostServeur : public TEnvoiHost {
  NV_CLASSE(TEnvoiHostServeur, TEnvoiHost);

 public:
  TypeVersionHostServeur FVersionDeserialisation = VHS_HostServeur;
  String FNomFichier;
  String FHost;
  uint16_t FPortTCP = 0;
  uint32_t FIdentServeurDonnees = 0;
  String FNomPlanning;
  String FIdentifiantBase;
  bool FEstUneBaseClient = false;
  std::vector<String> FUrlsEspaces;

  void EcrireXml(TDomNoeud& ANoeudPere) override;
  bool LireXml(const TDomNoeud& ANoeud) override;
  // Only VHS_HostServeur is written; any other version gives no bytes.
  void Serialiser(TypeVersionHostServeur AVersion, TBytes& ABuffer);
  bool Deserialiser(const TBytes& ABuffer);
  static TypeVersionHostServeur GetVersionDepuisClient(TypeVersionHostClient AVersionClient);
};

class TEnvoiHostClient : public TEnvoiHost {
  NV_CLASSE(TEnvoiHostClient, TEnvoiHost);

 public:
  TypeVersionHostClient FVersionDeserialisation = VHC_HostClient;
  String FIdSession;
  int32_t FTailleBufferReception = 65536;
  int32_t FTailleBufferEmission = 65536;
  String FHost;
  String FIdPoste;
  TypeOptionsLancement FOptions;
  String FAdresseServeurDistant;
  uint16_t FPortServeurDistant = 0;
  bool FViaRelais = false;  // set by the receiving server, not written
  bool FConnexionInterne = true;
  uint32_t FProcessId = 0;

  void EcrireXml(TDomNoeud& ANoeudPere) override;
  bool LireXml(const TDomNoeud& ANoeud) override;
  // Only VHC_HostClient is written; any other version gives no bytes.
  void Serialiser(TypeVersionHostClient AVersion, TBytes& ABuffer);
  bool Deserialiser(const TBytes& ABuffer);
};
