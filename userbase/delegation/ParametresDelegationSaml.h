// Delegation of the login to a SAML 2.0 identity provider: the address of
// its metadata and the settings of the direct login, and what the metadata
// teaches each time its local copy changes (the login address, the signing
// certificates, the attributes offered), with the state of that reading and
// of the metadata's own signature. `AlimenterMetadata` writes the product's
// service-provider role into a metadata document that the caller builds.
#pragma once

#include <memory>
#include <vector>

#include "communication/security/Certificat.h"
#include "userbase/delegation/AbonneNotificationsMiseAJour.h"
#include "userbase/delegation/InterpreteurMetadataSaml.h"
#include "userbase/delegation/ParametresDelegationAuthentification.h"

// Writes the product's own role into a metadata element the caller created.
struct IAlimentationMetadata : IInterface {
  NV_IID("{95790E88-8988-4D33-9A19-89BA1295CBE9}", IInterface);
  virtual void AlimenterMetadata(TDomNoeud ANoeudPere, const RefPtr<ICertificat>& ACertificat) = 0;
};

// The state of the signature of the last metadata read.
struct IEtatSignatureMetadata : IInterface {
  NV_IID("{C5E2A9D4-7B13-4F80-9A6E-1D3F8B2C7E50}", IInterface);
  virtual TypeEtatSignatureXml GetEtatSignatureMetadata() = 0;
  virtual String GetMessageSignatureMetadata() = 0;
};

// The SAML side of a parameter set, answered beside IParametresDelegationAuthentification.
struct IParametresDelegationAuthentificationSaml : IInterface {
  NV_IID("{E41191BE-AC9F-4FDC-92BB-326E464729C6}", IInterface);
  virtual std::vector<RefPtr<ICertificat>> GetCertificatsSignature() = 0;
  virtual TypeStatutContactServeur GetServeurWsFedContacte() = 0;
  virtual String GetUrlLogin() = 0;
  virtual String GetTexteComplementaire() = 0;
  virtual TypeClaims GetClaims() = 0;
  virtual bool GetLoginDirect() = 0;
  virtual void SetLoginDirect(bool AValeur) = 0;
  virtual bool GetLoginDirectToutLeTemps() = 0;
  virtual void SetLoginDirectToutLeTemps(bool AValeur) = 0;
  virtual bool GetLoginDirectPasDeReponse() = 0;
  virtual void SetLoginDirectPasDeReponse(bool AValeur) = 0;
  virtual String GetIdentifiantUnique() = 0;
  virtual void SetIdentifiantUnique(StringView AValeur) = 0;
  virtual String GetURLMetadataServeur() = 0;
  virtual void SetURLMetadataServeur(StringView AUrl) = 0;
};

// The KeyDescriptor "encryption" of the product's certificate, under ANoeud.
void AjouterDescripteurCleChiffrement(TDomNoeud ANoeud, const RefPtr<ICertificat>& ACertificat);
// The service's addresses: the one its host attached (IFournisseurUrlService),
// then the secondary ones.
std::vector<String> AdressesService(IInterface* AParametres, const RefPtr<IFournisseurUrlSecondaires>& ASecondaires);

class TParametresDelegationSaml
    : public TAvecInterfaces<TParametresDelegationAuthentification, IAlimentationMetadata,
                             IParametresDelegationAuthentificationSaml, IEtatSignatureMetadata>,
      private IReceveurMiseAJourMetadata {
  NV_PARAMETRES_DELEGATION(TParametresDelegationSaml, TParametresDelegationAuthentification)

  TParametresDelegationSaml(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                            RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur,
                            RefPtr<IFournisseurInscriptionMetadata> AFournisseur,
                            RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                            RefPtr<IFournisseurUrlSecondaires> AFournisseurUrlSecondaires);
  ~TParametresDelegationSaml() override;

  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& AMeta);

  // The manager and the registration provider given to every set the
  // instantiator creates (none in the console).
  static void SetGestionnaireClasse(RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire);
  static void SetFournisseurClasse(RefPtr<IFournisseurInscriptionMetadata> AFournisseur);
  static RefPtr<IGestionnaireMiseAjourFichiers> GestionnaireClasse();
  static RefPtr<IFournisseurInscriptionMetadata> FournisseurClasse();

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // ---- IAlimentationMetadata
  void AlimenterMetadata(TDomNoeud ANoeudPere, const RefPtr<ICertificat>& ACertificat) override;

  // ---- IEtatSignatureMetadata
  TypeEtatSignatureXml GetEtatSignatureMetadata() override { return FEtatSignature; }
  String GetMessageSignatureMetadata() override { return FMessageSignature; }

  // ---- IParametresDelegationAuthentificationSaml
  std::vector<RefPtr<ICertificat>> GetCertificatsSignature() override { return FCertificatsSignature; }
  TypeStatutContactServeur GetServeurWsFedContacte() override { return FServeurWsFedContacte; }
  String GetUrlLogin() override { return FUrlLogin; }
  String GetTexteComplementaire() override { return FTexteComplementaire; }
  TypeClaims GetClaims() override { return FClaims; }
  bool GetLoginDirect() override { return FLoginDirect; }
  void SetLoginDirect(bool AValeur) override { FLoginDirect = AValeur; }
  bool GetLoginDirectToutLeTemps() override { return FLoginDirectToutLeTemps; }
  void SetLoginDirectToutLeTemps(bool AValeur) override { FLoginDirectToutLeTemps = AValeur; }
  bool GetLoginDirectPasDeReponse() override { return FLoginDirectPasDeReponse; }
  void SetLoginDirectPasDeReponse(bool AValeur) override { FLoginDirectPasDeReponse = AValeur; }
  String GetIdentifiantUnique() override { return FIdentifiantUnique; }
  void SetIdentifiantUnique(StringView AValeur) override { FIdentifiantUnique = String(AValeur); }
  String GetURLMetadataServeur() override { return FURLMetadataServeur; }
  void SetURLMetadataServeur(StringView AUrl) override;

  // ---- Inherited operations
  bool GetAccesInvite() override { return FAccesInvite; }
  void SetAccesInvite(bool AValeur) override { FAccesInvite = AValeur; }
  void SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) override;
  bool DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) override;
  void Assigner(const RefPtr<IParametresDelegationAuthentification>& ASource) override;

  // The path of the local copy of the metadata, empty when there is none.
  String GetNomFichierMetadata() const { return FNomFichierMetadata; }

 private:
  void SurReponseMetadata(const GUID& AIdentifiant, bool AAMettreAJour) override;
  // Reads the local copy again and keeps what it teaches.
  void InterpreterMetadata();

  String FUrlLogin;
  String FTexteComplementaire;  // nothing sets it
  String FNomFichierMetadata;
  String FIdentifiantUnique;
  String FURLMetadataServeur;
  TypeStatutContactServeur FServeurWsFedContacte = scs_Inconnu;
  TypeClaims FClaims;
  std::vector<RefPtr<ICertificat>> FCertificatsSignature;
  bool FLoginDirect = false;
  bool FLoginDirectToutLeTemps = false;
  bool FLoginDirectPasDeReponse = false;
  bool FAccesInvite = false;
  TypeEtatSignatureXml FEtatSignature = esxNonSignee;
  String FMessageSignature;
  RefPtr<IFournisseurUrlSecondaires> FFournisseurUrlSecondaires;
  std::unique_ptr<TSuiviFichierMetadata> FSuivi;
};

// Creates SAML sets with the class-level manager and provider; the name is
// kept as given.
class TInstanciateurParametresDelegationSaml : public TCustomInstanciateurParametresDelegation {
  NV_CLASSE(TInstanciateurParametresDelegationSaml, TCustomInstanciateurParametresDelegation);

 public:
  explicit TInstanciateurParametresDelegationSaml(RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur = nullptr)
      : TCustomInstanciateurParametresDelegation(ClasseDe<TParametresDelegationSaml>(), std::move(AAccesseur)) {}

 protected:
  // The secondary addresses given to new sets: none here.
  virtual RefPtr<IFournisseurUrlSecondaires> FournisseurUrlSecondaires() { return nullptr; }
  TParametresDelegationAuthentification* Creer(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                                               RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) override;
};
