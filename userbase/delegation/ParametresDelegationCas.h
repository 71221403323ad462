// Delegation of the login to a CAS server: the settings record with its
// defaults and its XML form, and the parameter set that carries it.
//
// The record names the server's addresses (one base address in the standard
// configuration, else a login and a validation address), how a first login
// is matched to a user, which attributes of the CAS answer carry which datum,
// which category values select which user profile, and which login errors go
// out by e-mail. It travels as XML only: inside the binary form of the
// parameter set (root "Cas") and in the servers' descriptions.
#pragma once

#include <vector>

#include "platform/core/ResString.h"
#include "serialisation/documents/DomXml.h"
#include "userbase/delegation/ParametresDelegationAuthentification.h"

NV_RESOURCESTRING(SNomAttributCasLogin, u"login");
NV_RESOURCESTRING(SNomAttributCasCategories, u"categories");
NV_RESOURCESTRING(SNomAttributCasNom, u"nom");
NV_RESOURCESTRING(SNomAttributCasPrenom, u"prenom");
NV_RESOURCESTRING(SNomAttributCasDateNaissance, u"dateNaissance");
NV_RESOURCESTRING(SNomAttributCasCodePostal, u"codePostal");
NV_RESOURCESTRING(SNomAttributCasIdProduit, u"idPelion");

NV_ENUM(TypeModePremiereConnexionCas, mpcChercherParIdentite, mpcChercherParIdProduit, mpcDoubleAuth,
        mpcRefuserAcces);
NV_ENUM(TypeAttributUtilisateurCas, aucLogin, aucCategories, aucNom, aucPrenom, aucDateNaissance, aucCodePostal,
        aucIdProduit);
NV_ENUM(TypeDestExportCasIdProduit, DEIP_Aucun, DEIP_Kosmos);

// The values of an attribute that select one user profile.
struct TypeFiltreValeursAttributCas {
  std::vector<String> Valeurs;
};
using TypeFiltresCategoriesCas = TEnumArray<TypeProfilUtilisateurCas, TypeFiltreValeursAttributCas>;

// The element names of the eight filter lists, in the order of the profiles
// ("FiltresPersonnelsTechinques" is spelled so in stored files).
String NomElementFiltresProfil(TypeProfilUtilisateurCas AProfil);
// Both lists have the same length and every value of `AUne` is in `AAutre`.
bool MemesValeursFiltre(const std::vector<String>& AUne, const std::vector<String>& AAutre);
// The texts of the "Valeur" children of the element `ANomElement` under ANoeud.
std::vector<String> LireValeursFiltre(TDomNoeud ANoeud, StringView ANomElement);

struct TypeParamAuthCas {
  uint32_t IDModeleConfig = 0;
  bool ModelePersonnalisee = false;
  bool LoginDirect = false;
  bool AccesInviteSansCAS = false;
  bool DirectToutLeTemps = true;
  bool DirectPasDeReponse = false;
  bool ConfigStandard = true;
  String UrlServeurCas;
  String UrlLoginCas;
  String UrlValidationCas;
  TypeModePremiereConnexionCas ModePremiereConnexion = mpcChercherParIdentite;
  bool UtiliserAttributLogin = false;
  TEnumArray<TypeAttributUtilisateurCas, String> NomsAttributs;
  TypeDestExportCasIdProduit IdentifiantIntegrateur = DEIP_Aucun;
  TypeFiltresCategoriesCas FiltresCategories;
  bool ActiverEMail = false;
  String AdresseEMail;
  TypeListeErreursCAS ErreursAEnvoyer;

  // A record with its defaults (Initialiser).
  TypeParamAuthCas() { Initialiser(); }

  void Initialiser();
  void SerialiserDansXml(TDomNoeud ANoeud) const;
  // Unknown error identifiers go to the journal when one is given.
  void DeserialiserDepuisXml(TDomNoeud ANoeud, ICustomJournal* AJournal);

  // The default attribute name of a datum, in the current language.
  static String NomAttributParDefaut(TypeAttributUtilisateurCas AAttribut);
  // The 13 errors sent by default.
  static TypeListeErreursCAS ErreursParDefaut();
  // The default category values of a profile, sorted, without duplicates.
  static std::vector<String> FiltreParDefaut(TypeProfilUtilisateurCas AProfil);
  // The texts of the modes of first connection ("ChercherParIdentite"...).
  static String TexteModePremiereConnexion(TypeModePremiereConnexionCas AMode);
};

// The CAS side of a parameter set, answered beside IParametresDelegationAuthentification.
struct IParametresDelegationAuthentificationCAS : IInterface {
  NV_IID("{4A32DC48-2D4B-4CAC-8C3D-81F7FF60BBDD}", IInterface);
  virtual TypeParamAuthCas GetParamAuthCas() = 0;
  virtual void SetParamAuthCas(const TypeParamAuthCas& AParam) = 0;
};

class TParametresDelegationCas
    : public TAvecInterfaces<TParametresDelegationAuthentification, IParametresDelegationAuthentificationCAS> {
  NV_PARAMETRES_DELEGATION(TParametresDelegationCas, TParametresDelegationAuthentification)

  TParametresDelegationCas(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                           RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur);

  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& AMeta);

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TypeParamAuthCas GetParamAuthCas() override { return FParamAuthCas; }
  void SetParamAuthCas(const TypeParamAuthCas& AParam) override { FParamAuthCas = AParam; }

  bool GetAccesInvite() override { return FParamAuthCas.AccesInviteSansCAS; }
  void SetAccesInvite(bool AValeur) override { FParamAuthCas.AccesInviteSansCAS = AValeur; }
  bool EstLoginDirect() override { return FParamAuthCas.LoginDirect; }
  void SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) override;
  bool DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) override;
  bool EstIdentique(const RefPtr<IParametresDelegationAuthentification>& AAutre) override;
  bool DesigneMemeFournisseur(const RefPtr<IParametresDelegationAuthentification>& AAutre) override;
  void Assigner(const RefPtr<IParametresDelegationAuthentification>& ASource) override;

 private:
  TypeParamAuthCas FParamAuthCas;
};

// Creates CAS sets; an empty name becomes "CAS".
class TInstanciateurParametresDelegationCas : public TCustomInstanciateurParametresDelegation {
  NV_CLASSE(TInstanciateurParametresDelegationCas, TCustomInstanciateurParametresDelegation);

 public:
  explicit TInstanciateurParametresDelegationCas(RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur = nullptr)
      : TCustomInstanciateurParametresDelegation(ClasseDe<TParametresDelegationCas>(), std::move(AAccesseur)) {}

 protected:
  String NomParDefaut() const override { return u"CAS"; }
  TParametresDelegationAuthentification* Creer(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                                               RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) override;
};

// The record written into a new document of root `ARacine`, as text without
// indentation; and read back from such a text (EDomXml when it does not parse).
String ParamAuthCasEnTexteXml(const TypeParamAuthCas& AParam, StringView ARacine);
void ParamAuthCasDepuisTexteXml(TypeParamAuthCas& AParam, StringView ATexte);
