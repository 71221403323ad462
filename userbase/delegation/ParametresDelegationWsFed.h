// Delegation of the login to a WS-Federation identity provider: the settings
// record with its XML form, the reader of the provider's federation metadata,
// the parameter set (which follows its metadata file as the SAML one does),
// and the writer of the product's relying-party role.
#pragma once

#include <memory>
#include <vector>

#include "userbase/delegation/ParametresDelegationCas.h"
#include "userbase/delegation/ParametresDelegationSaml.h"

// The bounds are written into the text, so they must follow kNombreAttributsWsFed.
NV_RESOURCESTRING(STypeCorrespondanceHorsLimites,
                  u"Type de correspondance d'attribut incorrect : %d (de 0 à 5 attendu)");

// The XPath expressions in the reader spell these prefixes out, as in "fed:ClaimTypesOffered".
// Changing a constant alone would leave those expressions with an unbound prefix.
inline constexpr const char16_t* kPrefixeXsi = u"xsi";
inline constexpr const char16_t* kPrefixeFederation = u"fed";
inline constexpr const char16_t* kPrefixeAdressage = u"a";
inline constexpr const char16_t* kPrefixeAutorisation = u"auth";
inline constexpr const char16_t* kEspaceXsi = u"http://www.w3.org/2001/XMLSchema-instance";
// Serves both as the namespace of the federation elements and as the protocolSupportEnumeration
// value of the published role.
inline constexpr const char16_t* kEspaceFederation = u"http://docs.oasis-open.org/wsfed/federation/200706";
inline constexpr const char16_t* kEspaceAdressage = u"http://www.w3.org/2005/08/addressing";
inline constexpr const char16_t* kEspaceAutorisation = u"http://docs.oasis-open.org/wsfed/authorization/200706";

// The position of each name is stored as "Type" in the settings XML: 0 for auwfIdentifiantUnique,
// 5 for auwfGroupe. New names belong at the end, together with a higher kNombreAttributsWsFed.
NV_ENUM(TypeAttributUtilisateurWsFed, auwfIdentifiantUnique, auwfNom, auwfPrenom, auwfDateNaissance,
        auwfCodePostal, auwfGroupe);
using TypeNamespacesAttributs = TEnumArray<TypeAttributUtilisateurWsFed, String>;

struct TypeFiltreValeursAttributWsFed {
  std::vector<String> Valeurs;
};
using TypeFiltresGroupes = TEnumArray<TypeProfilUtilisateurCas, TypeFiltreValeursAttributWsFed>;

// Mixes two kinds of data: settings chosen by an administrator, and Claims and UrlLogin, which
// InterpreterMetadata overwrites at each reading. Only the first kind is compared by EstIdentique.
struct TypeParamAuthWsFed {
  String FEmpreinteSHA1Chiffrement;  // read from older XML only
  String FEntityId;                  // read from older XML only
  bool RechercheParIdentite = false;
  // Has effect in EstLoginDirect only together with DirectToutLeTemps.
  bool LoginDirect = false;
  bool DirectToutLeTemps = false;
  bool DirectPasDeReponse = false;
  bool AccesInviteSansWsFed = false;
  // Claim URI for each user attribute; an empty string means unmapped, and such an entry is
  // neither saved nor requested from the provider.
  TypeNamespacesAttributs NamespacesAttributs;
  TypeClaims Claims;
  TypeFiltresGroupes FiltresGroupes;
  String URLMetadataServeur;
  String UrlLogin;

  // With AAvecDonneesMetaDataServeur, also the login address and the claims
  // that the metadata taught.
  void SerialiserDansXml(TDomNoeud ANoeud, bool AAvecDonneesMetaDataServeur) const;
  // Raises the conversion error for a "Type" of "Correspondances" that is not
  // a number, and refuses one outside 0 to 5. The journal is not used.
  void DeserialiserDepuisXml(TDomNoeud ANoeud, ICustomJournal* AJournal);
};

// The record in a new document of root "WsFed", as text without indentation,
// and back (EDomXml when the text does not parse).
String ParamAuthWsFedEnTexteXml(const TypeParamAuthWsFed& AParam, bool AAvecDonneesMetaDataServeur);
// Updates the given record rather than building a new one, so a login address or claims absent
// from the text keep their current values.
void ParamAuthWsFedDepuisTexteXml(TypeParamAuthWsFed& AParam, StringView ATexte);

// Stateless reader of federation metadata. Both entry points return a result in which failure
// shows as scs_Erreur.
class TInterpreteurMetadataWsFed : public TClasseNonInstanciable {
 public:
  // Can be partly filled on failure: for an invalid signature, EtatSignature and MessageSignature
  // are set although the login address and claims are empty.
  struct TResultatInterpretation {
    TypeParamAuthWsFed ParamAuthWsFed;  // only UrlLogin and Claims are filled
    TypeStatutContactServeur ServeurWsFedContacte = scs_Inconnu;
    std::vector<RefPtr<ICertificat>> CertificatsSignature;
    TypeEtatSignatureXml EtatSignature = esxNonSignee;
    String MessageSignature;
    // Stays empty when the local file is missing; only a caught exception fills it.
    String MessageErreur;
  };

  // Reads the local file only. The address is not contacted; it just distinguishes "nothing
  // configured" from "configured but no file".
  static TResultatInterpretation Interpreter(StringView ANomFichier, StringView AUrlMetadata);
  static TResultatInterpretation InterpreterOctets(const void* AOctets, size_t ANombre);
};

// Gives access to the WS-Federation settings of a set known only by its general interface.
// Assigner, EstIdentique and DesigneMemeFournisseur query it to find out whether the other set
// uses this protocol.
struct IParametresDelegationAuthentificationWsFed : IInterface {
  NV_IID("{67A64576-E12E-4A8C-80A4-8CEE5082A9E3}", IInterface);
  virtual TypeParamAuthWsFed GetParamAuthWsFed() = 0;
  virtual void SetParamAuthWsFed(const TypeParamAuthWsFed& AParam) = 0;
  virtual std::vector<RefPtr<ICertificat>> GetCertificatsSignature() = 0;
  virtual TypeStatutContactServeur GetServeurWsFedContacte() = 0;
  virtual void Rafraichir() = 0;
};

// The receiver interface is inherited privately, so outside code cannot convert a set to it; the
// constructor passes that pointer to the tracker itself.
class TParametresDelegationWsFed
    : public TAvecInterfaces<TParametresDelegationAuthentification, IAlimentationMetadata,
                             IParametresDelegationAuthentificationWsFed, IEtatSignatureMetadata>,
      private IReceveurMiseAJourMetadata {
  NV_PARAMETRES_DELEGATION(TParametresDelegationWsFed, TParametresDelegationAuthentification)

  TParametresDelegationWsFed(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                             RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur,
                             RefPtr<IFournisseurInscriptionMetadata> AFournisseur,
                             RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                             RefPtr<IFournisseurUrlSecondaires> AFournisseurUrlSecondaires);
  ~TParametresDelegationWsFed() override;

  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& AMeta);
  // Affects sets created afterwards by the instantiator; existing ones keep the manager they were
  // given.
  static void SetGestionnaireClasse(RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire);
  static void SetFournisseurClasse(RefPtr<IFournisseurInscriptionMetadata> AFournisseur);
  static RefPtr<IGestionnaireMiseAjourFichiers> GestionnaireClasse();
  static RefPtr<IFournisseurInscriptionMetadata> FournisseurClasse();

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  void AlimenterMetadata(TDomNoeud ANoeudPere, const RefPtr<ICertificat>& ACertificat) override;

  TypeEtatSignatureXml GetEtatSignatureMetadata() override { return FEtatSignature; }
  String GetMessageSignatureMetadata() override { return FMessageSignature; }

  // Returns a copy, so changes must come back through SetParamAuthWsFed, which also notices a new
  // metadata address.
  TypeParamAuthWsFed GetParamAuthWsFed() override { return FParamAuthWsFed; }
  void SetParamAuthWsFed(const TypeParamAuthWsFed& AParam) override;
  std::vector<RefPtr<ICertificat>> GetCertificatsSignature() override { return FCertificatsSignature; }
  TypeStatutContactServeur GetServeurWsFedContacte() override { return FServeurWsFedContacte; }
  // Does nothing here: updates come from the manager through SurReponseMetadata.
  void Rafraichir() override {}

  bool GetAccesInvite() override { return FParamAuthWsFed.AccesInviteSansWsFed; }
  // Changes the flag directly, without the address comparison or download request of
  // SetParamAuthWsFed.
  void SetAccesInvite(bool AValeur) override { FParamAuthWsFed.AccesInviteSansWsFed = AValeur; }
  // Both flags are required: LoginDirect true with DirectToutLeTemps false gives false.
  bool EstLoginDirect() override { return FParamAuthWsFed.LoginDirect && FParamAuthWsFed.DirectToutLeTemps; }
  void SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) override;
  bool DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) override;
  bool EstIdentique(const RefPtr<IParametresDelegationAuthentification>& AAutre) override;
  bool DesigneMemeFournisseur(const RefPtr<IParametresDelegationAuthentification>& AAutre) override;
  void Assigner(const RefPtr<IParametresDelegationAuthentification>& ASource) override;
  void Supprimer() override;

  String GetNomFichierMetadata() const { return FNomFichierMetadata; }

 private:
  // AAMettreAJour tells whether the file must be read again; it is disregarded while no file name
  // was known.
  void SurReponseMetadata(const GUID& AIdentifiant, bool AAMettreAJour) override;
  void InterpreterMetadata();

  TypeParamAuthWsFed FParamAuthWsFed;
  std::vector<RefPtr<ICertificat>> FCertificatsSignature;
  // Local metadata file as named by the manager. Empty until a name has been obtained, which makes
  // the next answer trigger a reading.
  String FNomFichierMetadata;
  std::unique_ptr<TSuiviFichierMetadata> FSuivi;
  // Starts as scs_Inconnu, becomes scs_EnCours when a new address is set, then scs_Contacte or
  // scs_Erreur.
  TypeStatutContactServeur FServeurWsFedContacte = scs_Inconnu;
  // May be null, as with the default instantiator; it is passed on to AdressesService when the
  // role is published.
  RefPtr<IFournisseurUrlSecondaires> FFournisseurUrlSecondaires;
  TypeEtatSignatureXml FEtatSignature = esxNonSignee;
  String FMessageSignature;
};

// Creates WS-Federation sets with the class-level manager and provider; an
// empty name becomes "ADFS".
class TInstanciateurParametresDelegationWsFed : public TCustomInstanciateurParametresDelegation {
  NV_CLASSE(TInstanciateurParametresDelegationWsFed, TCustomInstanciateurParametresDelegation);

 public:
  explicit TInstanciateurParametresDelegationWsFed(RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur = nullptr)
      : TCustomInstanciateurParametresDelegation(ClasseDe<TParametresDelegationWsFed>(), std::move(AAccesseur)) {}

 protected:
  String NomParDefaut() const override { return u"ADFS"; }
  // Extension point: a derived instantiator can supply secondary addresses, which Creer gives to
  // each new set.
  virtual RefPtr<IFournisseurUrlSecondaires> FournisseurUrlSecondaires() { return nullptr; }
  TParametresDelegationAuthentification* Creer(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                                               RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) override;
};
