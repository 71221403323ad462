/*
 * Holds the settings of a SAML identity provider and derives the login address, claims, signing
 * certificates and signature state from a local copy of its metadata. A new address goes to the
 * update manager; SurReponseMetadata receives the answer and has InterpreterMetadata read the copy
 * when needed. Loading from XML and Assigner read a copy already at hand without waiting for that
 * answer. In the other direction, AlimenterMetadata describes the product as a service provider.
 * The class-level manager and provider must be set before the instantiator creates a set, because
 * each set receives them at construction.
 */
#include "userbase/delegation/ParametresDelegationSaml.h"

#include "serialisation/documents/CodageBase64.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// The class-level collaborators, released at shut-down.
struct TCollaborateursSaml : TClasseFinalisable {
  static inline RefPtr<IGestionnaireMiseAjourFichiers> Gestionnaire;
  static inline RefPtr<IFournisseurInscriptionMetadata> Fournisseur;
  static inline bool Recense = false;
  static void Recenser() {
    // Both class-level setters come through here, so the flag keeps the finaliser from being
    // registered twice.
    if (Recense) return;
    Recense = true;
    TClasseFinalisable::Recenser<TCollaborateursSaml>(cfFinalisationTardive);
  }
  static void Finaliser() {
    Gestionnaire = nullptr;
    Fournisseur = nullptr;
    // Cleared so that a setter called after finalisation registers the class again.
    Recense = false;
  }
};

constexpr const char16_t* kFormatNomFichierSaml = u"saml_%s.xml";

// Base64 on one line: metadata carry certificates without line breaks.
String Base64SurUneLigne(const TBytes& AOctets) {
  String texte = EncoderBase64(AOctets);
  // Removes the line breaks wherever the encoder put them: "MIIB", CR, LF, "AgEA" becomes
  // "MIIBAgEA".
  std::erase_if(texte, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  return texte;
}

}  // namespace

// Nests KeyDescriptor, KeyInfo, X509Data and X509Certificate, each created under the one before.
// The certificate is used without a test, so the caller must pass one; AlimenterMetadata checks
// before calling.
void AjouterDescripteurCleChiffrement(TDomNoeud ANoeud, const RefPtr<ICertificat>& ACertificat) {
  TDomNoeud descripteur = TXMLUtils::AjouterNoeudFilsNS(ANoeud, kEspaceMetadataSaml, u"KeyDescriptor");
  TXMLUtils::AffecterAttributNS(descripteur, kEspaceMetadataSaml, u"use", u"encryption");
  TDomNoeud infoCle = TXMLUtils::AjouterNoeudFilsNS(descripteur, kEspaceSignatureXml, u"KeyInfo");
  // Declares the signature namespace as the default one from KeyInfo downwards, while
  // KeyDescriptor itself belongs to the metadata namespace.
  TXMLUtils::AffecterAttribut(infoCle, u"xmlns", kEspaceSignatureXml);
  TDomNoeud donnees = TXMLUtils::AjouterNoeudFilsNS(infoCle, kEspaceSignatureXml, u"X509Data");
  TDomNoeud certificat = TXMLUtils::AjouterNoeudFilsNS(donnees, kEspaceSignatureXml, u"X509Certificate");
  PContexteCertificat contexte = ACertificat->GetContexteCertificat(false);
  TXMLUtils::AffecterTexte(certificat, Base64SurUneLigne(OctetsEncodesContexte(contexte)));
}

// The order matters: AlimenterMetadata marks the first address as the default. Without an attached
// service the first secondary address takes that place, and with neither the list is empty.
std::vector<String> AdressesService(IInterface* AParametres, const RefPtr<IFournisseurUrlSecondaires>& ASecondaires) {
  std::vector<String> adresses;
  if (auto service = QueryRef<IFournisseurUrlService>(AParametres)) adresses.push_back(service->GetUrlService());
  if (ASecondaires)
    for (String& url : ASecondaires->GetUrlsSecondaires()) adresses.push_back(std::move(url));
  return adresses;
}

// ---------------------------------------------------------------------------

TParametresDelegationSaml::TParametresDelegationSaml(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                                                     RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur,
                                                     RefPtr<IFournisseurInscriptionMetadata> AFournisseur,
                                                     RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                                                     RefPtr<IFournisseurUrlSecondaires> AFournisseurUrlSecondaires)
    : TAvecInterfaces(std::move(AAccesseur)), FFournisseurUrlSecondaires(std::move(AFournisseurUrlSecondaires)) {
  SetProtocole(daSAML);
  TParametresDelegationAuthentification::SetIdentite(AId, ANom, AIdSourceIdentifiant);
  // The follower gets this set as a plain pointer to its receiver, and the set owns the follower.
  FSuivi = std::make_unique<TSuiviFichierMetadata>(std::move(AGestionnaire), std::move(AFournisseur),
                                                   static_cast<IReceveurMiseAJourMetadata*>(this));
  // Registration comes after FSuivi is assigned, because SurReponseMetadata goes through FSuivi to
  // find the manager.
  FSuivi->Inscrire(AId, kFormatNomFichierSaml);
}

// Members are destroyed in reverse order of declaration, so FSuivi, declared last, goes first,
// while the fields that its notifications update still exist.
TParametresDelegationSaml::~TParametresDelegationSaml() = default;

void TParametresDelegationSaml::DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& AMeta) {
  AttacherInstanciateurs<TInstanciateurParametresDelegationSaml>(AMeta);
}

// A new manager reaches only the sets created afterwards; existing ones keep the one given to
// their follower.
void TParametresDelegationSaml::SetGestionnaireClasse(RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire) {
  TCollaborateursSaml::Recenser();
  TCollaborateursSaml::Gestionnaire = std::move(AGestionnaire);
}
void TParametresDelegationSaml::SetFournisseurClasse(RefPtr<IFournisseurInscriptionMetadata> AFournisseur) {
  TCollaborateursSaml::Recenser();
  TCollaborateursSaml::Fournisseur = std::move(AFournisseur);
}
RefPtr<IGestionnaireMiseAjourFichiers> TParametresDelegationSaml::GestionnaireClasse() {
  return TCollaborateursSaml::Gestionnaire;
}
RefPtr<IFournisseurInscriptionMetadata> TParametresDelegationSaml::FournisseurClasse() {
  return TCollaborateursSaml::Fournisseur;
}

// The order of these seven values is the format, and Deserialiser must read them in the same
// order. The login address is included although it comes from the metadata; the claims,
// certificates and signature state are not.
void TParametresDelegationSaml::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FURLMetadataServeur);
  AFormateur->EcrireString(FUrlLogin);
  AFormateur->EcrireString(FIdentifiantUnique);
  AFormateur->EcrireBoolean(FLoginDirect);
  AFormateur->EcrireBoolean(FLoginDirectToutLeTemps);
  AFormateur->EcrireBoolean(FLoginDirectPasDeReponse);
  AFormateur->EcrireBoolean(FAccesInvite);
}

// Restores the stored values without reading the metadata, so the claims, certificates and
// signature state are left as they were.
void TParametresDelegationSaml::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FURLMetadataServeur);
  AFormateur->LireString(FUrlLogin);
  AFormateur->LireString(FIdentifiantUnique);
  FLoginDirect = AFormateur->LireBoolean();
  FLoginDirectToutLeTemps = AFormateur->LireBoolean();
  FLoginDirectPasDeReponse = AFormateur->LireBoolean();
  FAccesInvite = AFormateur->LireBoolean();
}

void TParametresDelegationSaml::SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) {
  TParametresDelegationAuthentification::SerialiserDansXml(ANoeud, AComplet);
  // A partial form carries only the inherited part; reading it back gives empty texts and false
  // for the fields below. The login address is left out even of the complete form, as the metadata
  // supplies it.
  if (!AComplet) return;
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"URLMetadataServeur", FURLMetadataServeur);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirect", FLoginDirect);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectToutLeTemps", FLoginDirectToutLeTemps);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectPasDeReponse", FLoginDirectPasDeReponse);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdentifiantUnique", FIdentifiantUnique);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"AccesInvite", FAccesInvite);
}

bool TParametresDelegationSaml::DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) {
  const bool resultat = TParametresDelegationAuthentification::DeserialiserDepuisXml(ANoeud, AVersion);
  // A missing element resets its field to the default instead of leaving the former value.
  FURLMetadataServeur = TXMLUtils::ValeurTexte(ANoeud, u"URLMetadataServeur", u"");
  FLoginDirect = TXMLUtils::ValeurBool(ANoeud, u"LoginDirect", false);
  FLoginDirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectToutLeTemps", false);
  FLoginDirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectPasDeReponse", false);
  FIdentifiantUnique = TXMLUtils::ValeurTexte(ANoeud, u"IdentifiantUnique", u"");
  FAccesInvite = TXMLUtils::ValeurBool(ANoeud, u"AccesInvite", false);
  const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire();
  // Without an address or a manager there is nothing to look up, and the derived fields stay as
  // they are.
  if (!FURLMetadataServeur.empty() && gestionnaire) {
    gestionnaire->AffecterUrl(GetId(), FURLMetadataServeur);
    FNomFichierMetadata = gestionnaire->NomFichierLocal(GetId());
    // An empty name means no local copy yet; the reading then waits for SurReponseMetadata.
    if (!FNomFichierMetadata.empty()) InterpreterMetadata();
  }
  return resultat;
}

void TParametresDelegationSaml::Assigner(const RefPtr<IParametresDelegationAuthentification>& ASource) {
  // Done before the source is examined, so the set is registered under its current id even when
  // the source is not a SAML set.
  FSuivi->Inscrire(GetId(), kFormatNomFichierSaml);
  RefPtr<IParametresDelegationAuthentificationSaml> source = QueryRef<IParametresDelegationAuthentificationSaml>(ASource);
  if (!source) return;
  FURLMetadataServeur = source->GetURLMetadataServeur();
  FIdentifiantUnique = source->GetIdentifiantUnique();
  FLoginDirect = source->GetLoginDirect();
  FLoginDirectToutLeTemps = source->GetLoginDirectToutLeTemps();
  FLoginDirectPasDeReponse = source->GetLoginDirectPasDeReponse();
  // Guest access belongs to the general interface, hence ASource rather than the SAML view of it.
  FAccesInvite = ASource->GetAccesInvite();
  // The source's file path is not taken over: the manager is asked below for the copy kept under
  // this set's own id.
  FNomFichierMetadata.clear();
  const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire();
  if (!FURLMetadataServeur.empty() && gestionnaire) {
    gestionnaire->AffecterUrls(GetId(), {FURLMetadataServeur});
    gestionnaire->DemanderMiseAJour(GetId());
    // This may name a copy that already exists; the outcome of the update just requested comes
    // through SurReponseMetadata.
    FNomFichierMetadata = gestionnaire->NomFichierLocal(GetId());
  }
  // Runs even with an empty path, so that the values derived from the former provider are replaced
  // in every case.
  InterpreterMetadata();
}

void TParametresDelegationSaml::SetURLMetadataServeur(StringView AUrl) {
  // Setting the same address again triggers no new download request.
  if (AUrl == FURLMetadataServeur) return;
  const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire();
  if (gestionnaire) {
    if (!AUrl.empty()) {
      // Set before the request, so that an answer arriving during the call is not overwritten by
      // the "in progress" state.
      FServeurWsFedContacte = scs_EnCours;
      gestionnaire->AffecterUrls(GetId(), {String(AUrl)});
      gestionnaire->DemanderMiseAJour(GetId());
    } else {
      gestionnaire->AffecterUrls(GetId(), {});
    }
  }
  // Stored even without a manager, so the setting is kept where no download can take place.
  FURLMetadataServeur = String(AUrl);
  // No answer is awaited for an empty address, so the derived values are renewed here. With a new
  // non-empty address the old ones remain until the metadata are next read.
  if (FURLMetadataServeur.empty()) {
    FNomFichierMetadata.clear();
    InterpreterMetadata();
  }
}

// Replaces the six derived fields together, so that the login address, certificates and signature
// state come from the same reading.
void TParametresDelegationSaml::InterpreterMetadata() {
  TInterpreteurMetadataSaml::TResultatInterpretation resultat =
      TInterpreteurMetadataSaml::Interpreter(FNomFichierMetadata, FURLMetadataServeur);
  FUrlLogin = std::move(resultat.UrlLogin);
  FClaims = std::move(resultat.Claims);
  FServeurWsFedContacte = resultat.ServeurWsFedContacte;
  FCertificatsSignature = std::move(resultat.CertificatsSignature);
  FEtatSignature = resultat.EtatSignature;
  FMessageSignature = std::move(resultat.MessageSignature);
}

void TParametresDelegationSaml::SurReponseMetadata(const GUID& AIdentifiant, bool AAMettreAJour) {
  // Answers about other sets' files are ignored.
  if (!(AIdentifiant == GetId())) return;
  // The former path is kept before the manager's answer replaces it, as it tells whether a copy
  // was already known.
  const String precedent = FNomFichierMetadata;
  if (const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire())
    FNomFichierMetadata = gestionnaire->NomFichierLocal(GetId());
  // A first copy is read even when not flagged as changed. With a path already known and
  // AAMettreAJour false, the earlier values stand and only the contact state moves to "contacted".
  if (precedent.empty() || AAMettreAJour)
    InterpreterMetadata();
  else
    FServeurWsFedContacte = scs_Contacte;
}

void TParametresDelegationSaml::AlimenterMetadata(TDomNoeud ANoeudPere, const RefPtr<ICertificat>& ACertificat) {
  TDomNoeud descripteur = TXMLUtils::AjouterNoeudFilsNS(ANoeudPere, kEspaceMetadataSaml, u"SPSSODescriptor");
  TXMLUtils::AffecterAttribut(descripteur, u"protocolSupportEnumeration", kProtocoleSaml2);
  TXMLUtils::AffecterAttribut(descripteur, u"WantAssertionsSigned", u"true");
  // The index runs on across addresses, so each endpoint has its own number. Two addresses give 0
  // (redirect) and 1 (POST) for the first, then 2 and 3 for the second; only 0 is the default.
  int32_t indice = 0;
  for (const String& adresse : AdressesService(InterfaceDeBase(), FFournisseurUrlSecondaires)) {
    for (const char16_t* liaison : {kLiaisonHttpRedirect, kLiaisonHttpPost}) {
      TDomNoeud service = TXMLUtils::AjouterNoeudFilsNS(descripteur, kEspaceMetadataSaml, u"AssertionConsumerService");
      TXMLUtils::AffecterAttribut(service, u"Binding", liaison);
      TXMLUtils::AffecterAttribut(service, u"Location", adresse);
      TXMLUtils::AffecterAttribut(service, u"index", IntToStr(indice));
      TXMLUtils::AffecterAttribut(service, u"isDefault", indice == 0 ? u"true" : u"false");
      ++indice;
    }
  }
  // Without a certificate the role is written with no encryption key.
  if (ACertificat) AjouterDescripteurCleChiffrement(descripteur, ACertificat);
}

// Reads the class-level provider and manager at each creation, so either may be null if not set.
// The secondary addresses come from a virtual method, which lets a derived instantiator supply
// some.
TParametresDelegationAuthentification* TInstanciateurParametresDelegationSaml::Creer(
    const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
    RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) {
  return NewObject<TParametresDelegationSaml>(AId, ANom, AIdSourceIdentifiant, std::move(AAccesseur),
                                              TParametresDelegationSaml::FournisseurClasse(),
                                              TParametresDelegationSaml::GestionnaireClasse(),
                                              FournisseurUrlSecondaires());
}
