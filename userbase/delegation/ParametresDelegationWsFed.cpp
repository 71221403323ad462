/*
 * Keeps the WS-Federation login settings in step with the provider's federation metadata and
 * publishes the matching relying-party role. Settings travel as XML, directly or as one string
 * inside the binary stream, while the login address, claims and signing certificates come from a
 * local metadata file tracked by FSuivi. A new metadata address goes to the file manager, whose
 * answer arrives in SurReponseMetadata, and InterpreterMetadata then copies the parsed result into
 * the set. Parsing reports failures through a status and a message instead of letting its
 * Exception escape. The class-level manager and provider have to be set before the instantiator
 * creates a set, because Creer takes their values at that moment.
 */
#include "userbase/delegation/ParametresDelegationWsFed.h"

#include <filesystem>

#include "serialisation/documents/CodageBase64.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// Passed at both registrations, in the constructor and in Assigner; the two must agree for a set
// to keep following the same file.
constexpr const char16_t* kFormatNomFichierWsFed = u"federationmetadata_%s.xml";
// Number of names in TypeAttributUtilisateurWsFed. It bounds the loops that write, compare and
// publish the mappings, and the check on the "Type" read from XML; a new name needs this count and
// the "0 à 5" of the error text changed together.
constexpr int kNombreAttributsWsFed = 6;
// Bounds the loops over TypeProfilUtilisateurCas. A profile numbered 8 or more would be neither
// written, read nor compared.
constexpr int kNombreProfilsWsFed = 8;

// Holds the class-level collaborators that Creer hands to new sets. They are released by the
// finalisation mechanism, which calls Finaliser, so the references do not last until static
// destruction.
struct TCollaborateursWsFed : TClasseFinalisable {
  static inline RefPtr<IGestionnaireMiseAjourFichiers> Gestionnaire;
  static inline RefPtr<IFournisseurInscriptionMetadata> Fournisseur;
  static inline bool Recense = false;
  // Registers for finalisation once, however many times the two setters run. The flag is raised
  // before the registration call.
  static void Recenser() {
    if (Recense) return;
    Recense = true;
    // The base must be named explicitly, because this struct's own Recenser hides the base
    // template.
    TClasseFinalisable::Recenser<TCollaborateursWsFed>(cfFinalisationTardive);
  }
  static void Finaliser() {
    Gestionnaire = nullptr;
    Fournisseur = nullptr;
    // Lowering the flag lets a setter called after finalisation register again, so that the new
    // references are released too.
    Recense = false;
  }
};

// Fills AResultat step by step and throws on an unreadable document or an invalid signature.
// Because the result is passed by reference, whatever was stored before the throw is still there
// when InterpreterOctets catches it.
void LireMetadataWsFed(const void* AOctets, size_t ANombre,
                       TInterpreteurMetadataWsFed::TResultatInterpretation& AResultat) {
  TDomDocument document;
  // Binds the prefixes used by the XPath expressions below. Element names are matched by
  // namespace, so the provider's document may use other prefixes for them.
  TExtensionsMsxml::SetSelectionNamespaces(
      document,
      DeclarationsEspacesSelection({{kPrefixeMetadata, kEspaceMetadataSaml}, {kPrefixeXsi, kEspaceXsi},
                                    {kPrefixeFederation, kEspaceFederation}, {kPrefixeSignature, kEspaceSignatureXml},
                                    {kPrefixeAdressage, kEspaceAdressage}, {kPrefixeAutorisation, kEspaceAutorisation}}));
  if (!document.ChargerOctets(AOctets, ANombre)) throw Exception(SErreurLectureMetadonneesDelegation);

  // The check works on the raw bytes, not on the loaded document, since a signature depends on the
  // exact content received.
  const TypeVerificationSignatureXml signature = VerifierSignatureRacineXml(AOctets, ANombre);
  // State and message are stored before the throw below, so a caller still learns that the
  // signature was the cause. Only esxInvalide stops the reading; with another state the reading
  // goes on and the state is reported.
  AResultat.EtatSignature = signature.Etat;
  AResultat.MessageSignature = signature.Message;
  if (signature.Etat == esxInvalide) throw Exception(signature.Message);

  // Selects the role in which the provider describes its token service. Without it the login
  // address, certificates and claims stay empty, yet the status still ends as scs_Contacte because
  // the document itself was readable.
  TDomNoeud role =
      SelectionnerNoeud(document, u"m:EntityDescriptor/m:RoleDescriptor[@xsi:type=\"fed:SecurityTokenServiceType\"]");
  if (role) {
    AResultat.ParamAuthWsFed.UrlLogin =
        TXMLUtils::ValeurTexte(role, u"fed:PassiveRequestorEndpoint/a:EndpointReference/a:Address/text()", u"");
    // A provider may publish several signing keys, for instance the current one and its successor
    // during a rollover, so each certificate found is kept in document order.
    for (TDomNoeud texte : SelectionnerNoeuds(
             role, u"m:KeyDescriptor[@use=\"signing\"]/dsig:KeyInfo/dsig:X509Data/dsig:X509Certificate/text()"))
      AResultat.CertificatsSignature.push_back(CertificatDepuisOctets(DecoderBase64(texte.Valeur())));
    TDomNoeud offerts = SelectionnerNoeud(role, u"fed:ClaimTypesOffered");
    for (TDomNoeud claim : SelectionnerNoeuds(offerts, u"auth:ClaimType")) {
      // A claim type without its URI designates nothing.
      if (!claim.AAttribut(u"Uri")) continue;
      AResultat.ParamAuthWsFed.Claims.push_back(
          {claim.Attribut(u"Uri"), TXMLUtils::ValeurTexte(claim, u"auth:Description/text()", u"")});
    }
    TrierClaimsParDescription(AResultat.ParamAuthWsFed.Claims);
  }
  // Reached only when nothing threw; on an exception InterpreterOctets sets scs_Erreur instead.
  AResultat.ServeurWsFedContacte = scs_Contacte;
}

}  // namespace

// ---------------------------------------------------------------------------

void TypeParamAuthWsFed::SerialiserDansXml(TDomNoeud ANoeud, bool AAvecDonneesMetaDataServeur) const {
  // Appends the settings under ANoeud. The old fingerprint and the entity id are not written, so
  // they disappear from the XML once a set is saved again.
  TXMLUtils::AjouterNoeudInt(ANoeud, u"Version", 1);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"URLMetadataServeur", URLMetadataServeur);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"RechercheParIdentite", RechercheParIdentite);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirect", LoginDirect);
  // The element name is shorter than the field name; DeserialiserDepuisXml reads the same
  // "AccesInvite", and stored XML depends on it.
  TXMLUtils::AjouterNoeudBool(ANoeud, u"AccesInvite", AccesInviteSansWsFed);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectToutLeTemps", DirectToutLeTemps);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectPasDeReponse", DirectPasDeReponse);
  TDomNoeud correspondances = TXMLUtils::AjouterNoeudFils(ANoeud, u"Correspondances");
  // Only mapped attributes are written, each with its enum number as "Type". With just auwfNom and
  // auwfGroupe filled, two "Attribut" elements appear, of types 1 and 5. Reordering the enum would
  // therefore change the meaning of stored XML.
  for (int a = 0; a < kNombreAttributsWsFed; ++a) {
    const String& claim = NamespacesAttributs[static_cast<TypeAttributUtilisateurWsFed>(a)];
    if (claim.empty()) continue;
    TDomNoeud attribut = TXMLUtils::AjouterNoeudTexte(correspondances, u"Attribut", claim);
    TXMLUtils::AffecterAttribut(attribut, u"Type", IntToStr(a));
  }
  for (int p = 0; p < kNombreProfilsWsFed; ++p) {
    const auto profil = static_cast<TypeProfilUtilisateurCas>(p);
    // A profile without values gets no element; reading then relies on LireValeursFiltre for the
    // absent element.
    if (FiltresGroupes[profil].Valeurs.empty()) continue;
    TDomNoeud filtre = TXMLUtils::AjouterNoeudFils(ANoeud, NomElementFiltresProfil(profil));
    for (const String& valeur : FiltresGroupes[profil].Valeurs) TXMLUtils::AjouterNoeudTexte(filtre, u"Valeur", valeur);
  }
  // What follows can be read again from the metadata file, so the set's own serialisations pass
  // false and leave it out.
  if (!AAvecDonneesMetaDataServeur) return;
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlLogin", UrlLogin);
  for (const TypeClaim& claim : Claims) {
    TDomNoeud noeud = TXMLUtils::AjouterNoeudFils(ANoeud, u"Claim");
    TXMLUtils::AjouterNoeudTexte(noeud, u"Uri", claim.Uri);
    TXMLUtils::AjouterNoeudTexte(noeud, u"Description", claim.Description);
  }
}

// Reads the settings back, with an empty string or false for an absent simple element. An
// incorrect mapping type throws midway, after the fields above it have already been replaced.
void TypeParamAuthWsFed::DeserialiserDepuisXml(TDomNoeud ANoeud, ICustomJournal*) {
  URLMetadataServeur = TXMLUtils::ValeurTexte(ANoeud, u"URLMetadataServeur", u"");
  FEmpreinteSHA1Chiffrement = TXMLUtils::ValeurTexte(ANoeud, u"EmpreinteSHA1", u"");
  RechercheParIdentite = TXMLUtils::ValeurBool(ANoeud, u"RechercheParIdentite", false);
  LoginDirect = TXMLUtils::ValeurBool(ANoeud, u"LoginDirect", false);
  AccesInviteSansWsFed = TXMLUtils::ValeurBool(ANoeud, u"AccesInvite", false);
  DirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectToutLeTemps", false);
  DirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectPasDeReponse", false);
  FEntityId = TXMLUtils::ValeurTexte(ANoeud, u"EntityId", u"");
  for (TDomNoeud attribut : SelectionnerNoeuds(ANoeud, u"Correspondances/Attribut")) {
    // The record has six entries: another number would land outside it.
    const int32_t type = TexteEnInt32(TXMLUtils::ValeurAttribut(attribut, u"Type"));
    if (type < 0 || type >= kNombreAttributsWsFed) throw EConvertError(Format(STypeCorrespondanceHorsLimites, type));
    NamespacesAttributs[static_cast<TypeAttributUtilisateurWsFed>(type)] = TXMLUtils::ValeurTexte(attribut, u"", u"");
  }
  for (int p = 0; p < kNombreProfilsWsFed; ++p) {
    const auto profil = static_cast<TypeProfilUtilisateurCas>(p);
    FiltresGroupes[profil].Valeurs = LireValeursFiltre(ANoeud, NomElementFiltresProfil(profil));
  }
  // The login address and the claims are replaced only if the XML carries them. Settings saved
  // without metadata data thus leave intact the values already learnt from the metadata.
  if (NoeudExiste(ANoeud, u"UrlLogin")) UrlLogin = TXMLUtils::ValeurTexte(ANoeud, u"UrlLogin", u"");
  const std::vector<TDomNoeud> claims = SelectionnerNoeuds(ANoeud, u"Claim");
  if (!claims.empty()) {
    Claims.clear();
    for (TDomNoeud claim : claims)
      Claims.push_back({TXMLUtils::ValeurTexte(claim, u"Uri", u""), TXMLUtils::ValeurTexte(claim, u"Description", u"")});
  }
}

String ParamAuthWsFedEnTexteXml(const TypeParamAuthWsFed& AParam, bool AAvecDonneesMetaDataServeur) {
  TDomDocument document = TXMLUtils::NouveauDocumentAvecRacine(u"WsFed");
  AParam.SerialiserDansXml(document.Racine(), AAvecDonneesMetaDataServeur);
  return TXMLUtils::DocumentEnChaine(document, false);
}

void ParamAuthWsFedDepuisTexteXml(TypeParamAuthWsFed& AParam, StringView ATexte) {
  TDomDocument document = TDomDocument::DepuisXml(ATexte);
  AParam.DeserialiserDepuisXml(document.Racine(), nullptr);
}

// ---------------------------------------------------------------------------

TInterpreteurMetadataWsFed::TResultatInterpretation TInterpreteurMetadataWsFed::InterpreterOctets(const void* AOctets,
                                                                                                  size_t ANombre) {
  // The result lives outside the try block so that the signature state and any values read before
  // a failure are returned along with the error.
  TResultatInterpretation resultat;
  try {
    LireMetadataWsFed(AOctets, ANombre, resultat);
  } catch (const Exception& e) {
    resultat.ServeurWsFedContacte = scs_Erreur;
    resultat.MessageErreur = e.Message();
  }
  return resultat;
}

TInterpreteurMetadataWsFed::TResultatInterpretation TInterpreteurMetadataWsFed::Interpreter(StringView ANomFichier,
                                                                                            StringView AUrlMetadata) {
  TResultatInterpretation resultat;
  // No file and no address means that nothing is configured: the default result is returned, with
  // status scs_Inconnu and not an error.
  if (ANomFichier.empty() && AUrlMetadata.empty()) return resultat;
  std::error_code erreur;
  // An address without a usable local file gives scs_Erreur with no message, which is also the
  // case before the first download has finished. The error_code overload turns a file system
  // failure into "not a regular file" instead of an exception.
  if (ANomFichier.empty() || !std::filesystem::is_regular_file(std::filesystem::path(ToUtf8(ANomFichier)), erreur)) {
    resultat.ServeurWsFedContacte = scs_Erreur;
    return resultat;
  }
  try {
    const std::vector<uint8_t> octets = LireOctetsFichierMetadata(ANomFichier);
    return InterpreterOctets(octets.data(), octets.size());
  } catch (const Exception& e) {
    resultat.ServeurWsFedContacte = scs_Erreur;
    resultat.MessageErreur = e.Message();
  }
  return resultat;
}

// ---------------------------------------------------------------------------

TParametresDelegationWsFed::TParametresDelegationWsFed(const GUID& AId, StringView ANom,
                                                       const GUID& AIdSourceIdentifiant,
                                                       RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur,
                                                       RefPtr<IFournisseurInscriptionMetadata> AFournisseur,
                                                       RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                                                       RefPtr<IFournisseurUrlSecondaires> AFournisseurUrlSecondaires)
    : TAvecInterfaces(std::move(AAccesseur)), FFournisseurUrlSecondaires(std::move(AFournisseurUrlSecondaires)) {
  SetProtocole(daWsFed);
  // The identity is set before the registration below, and the qualified call names the base
  // implementation directly.
  TParametresDelegationAuthentification::SetIdentite(AId, ANom, AIdSourceIdentifiant);
  // The tracker takes the manager first and the provider second, the reverse of this constructor's
  // parameters. It receives this object through the privately inherited receiver interface, by
  // which SurReponseMetadata is reached.
  FSuivi = std::make_unique<TSuiviFichierMetadata>(std::move(AGestionnaire), std::move(AFournisseur),
                                                   static_cast<IReceveurMiseAJourMetadata*>(this));
  FSuivi->Inscrire(AId, kFormatNomFichierWsFed);
}

TParametresDelegationWsFed::~TParametresDelegationWsFed() = default;

void TParametresDelegationWsFed::DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& AMeta) {
  AttacherInstanciateurs<TInstanciateurParametresDelegationWsFed>(AMeta);
}

void TParametresDelegationWsFed::SetGestionnaireClasse(RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire) {
  TCollaborateursWsFed::Recenser();
  TCollaborateursWsFed::Gestionnaire = std::move(AGestionnaire);
}
void TParametresDelegationWsFed::SetFournisseurClasse(RefPtr<IFournisseurInscriptionMetadata> AFournisseur) {
  TCollaborateursWsFed::Recenser();
  TCollaborateursWsFed::Fournisseur = std::move(AFournisseur);
}
RefPtr<IGestionnaireMiseAjourFichiers> TParametresDelegationWsFed::GestionnaireClasse() {
  return TCollaborateursWsFed::Gestionnaire;
}
RefPtr<IFournisseurInscriptionMetadata> TParametresDelegationWsFed::FournisseurClasse() {
  return TCollaborateursWsFed::Fournisseur;
}

void TParametresDelegationWsFed::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Serialiser(AFormateur, AFormat);
  // The whole record goes out as a single string after the base's data. Deserialiser must read in
  // the same order, and new settings can be added to the XML without changing the stream layout.
  AFormateur->EcrireString(ParamAuthWsFedEnTexteXml(FParamAuthWsFed, false));
}

void TParametresDelegationWsFed::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  String texte;
  AFormateur->LireString(texte);
  ParamAuthWsFedDepuisTexteXml(FParamAuthWsFed, texte);
}

void TParametresDelegationWsFed::SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) {
  TParametresDelegationAuthentification::SerialiserDansXml(ANoeud, AComplet);
  if (AComplet) FParamAuthWsFed.SerialiserDansXml(ANoeud, false);
}

bool TParametresDelegationWsFed::DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) {
  const bool resultat = TParametresDelegationAuthentification::DeserialiserDepuisXml(ANoeud, AVersion);
  // Runs whatever the base returned; that value is only handed back at the end.
  FParamAuthWsFed.DeserialiserDepuisXml(ANoeud, nullptr);
  // "Actif" is taken from this node for version 2 only, where a missing element means inactive.
  if (AVersion == 2) SetActif(TXMLUtils::ValeurBool(ANoeud, u"Actif", false));
  // An entity id found in older XML is kept as a decoration on the set, since SerialiserDansXml no
  // longer writes it.
  if (!FParamAuthWsFed.FEntityId.empty())
    AjouterDecoration(IDecorationParametresAvecEntityId::IID,
                      New<TDecorationParametresAvecEntityId>(FParamAuthWsFed.FEntityId)->InterfaceDeBase());
  const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire();
  if (!FParamAuthWsFed.URLMetadataServeur.empty() && gestionnaire) {
    // The address is declared without requesting an update. A file already present locally is read
    // at once, so the login address and claims are available without waiting for the network.
    gestionnaire->AffecterUrl(GetId(), FParamAuthWsFed.URLMetadataServeur);
    FNomFichierMetadata = gestionnaire->NomFichierLocal(GetId());
    if (!FNomFichierMetadata.empty()) InterpreterMetadata();
  }
  return resultat;
}

// Replaces what the metadata teaches and leaves the administrator's settings alone. The previous
// login address, claims and certificates are overwritten even on failure, so data from an earlier
// file does not survive an error.
void TParametresDelegationWsFed::InterpreterMetadata() {
  TInterpreteurMetadataWsFed::TResultatInterpretation resultat =
      TInterpreteurMetadataWsFed::Interpreter(FNomFichierMetadata, FParamAuthWsFed.URLMetadataServeur);
  FParamAuthWsFed.UrlLogin = std::move(resultat.ParamAuthWsFed.UrlLogin);
  FParamAuthWsFed.Claims = std::move(resultat.ParamAuthWsFed.Claims);
  FServeurWsFedContacte = resultat.ServeurWsFedContacte;
  FCertificatsSignature = std::move(resultat.CertificatsSignature);
  FEtatSignature = resultat.EtatSignature;
  FMessageSignature = std::move(resultat.MessageSignature);
}

void TParametresDelegationWsFed::SetParamAuthWsFed(const TypeParamAuthWsFed& AParam) {
  const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire();
  // The comparison needs the old address, so it has to come before the assignment of
  // FParamAuthWsFed below. Changing only a filter or a flag triggers no download.
  if (AParam.URLMetadataServeur != FParamAuthWsFed.URLMetadataServeur && gestionnaire) {
    if (!AParam.URLMetadataServeur.empty()) {
      // The status stays "in progress" until SurReponseMetadata or another interpretation replaces
      // it. The address must be given to the manager before the update is requested.
      FServeurWsFedContacte = scs_EnCours;
      gestionnaire->AffecterUrls(GetId(), {AParam.URLMetadataServeur});
      gestionnaire->DemanderMiseAJour(GetId());
    } else {
      gestionnaire->AffecterUrls(GetId(), {});
    }
  }
  FParamAuthWsFed = AParam;
  // With an address, reading waits for the manager's answer. With neither address nor local file,
  // this call resets the login address, claims, certificates and status to their defaults.
  if (FParamAuthWsFed.URLMetadataServeur.empty()) InterpreterMetadata();
}

void TParametresDelegationWsFed::Assigner(const RefPtr<IParametresDelegationAuthentification>& ASource) {
  // Registers under the current identifier, which may have changed since the constructor ran. This
  // happens even when the source turns out to be of another protocol.
  FSuivi->Inscrire(GetId(), kFormatNomFichierWsFed);
  RefPtr<IParametresDelegationAuthentificationWsFed> source =
      QueryRef<IParametresDelegationAuthentificationWsFed>(ASource);
  // A source that does not offer the WS-Federation interface has no settings to copy.
  if (!source) return;
  FParamAuthWsFed = source->GetParamAuthWsFed();
  const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire();
  if (!FParamAuthWsFed.URLMetadataServeur.empty() && gestionnaire) {
    gestionnaire->AffecterUrls(GetId(), {FParamAuthWsFed.URLMetadataServeur});
    gestionnaire->DemanderMiseAJour(GetId());
    FNomFichierMetadata = gestionnaire->NomFichierLocal(GetId());
  }
  // Reads the file of this set, not the source's, so the login address and claims just copied are
  // replaced. If that file is not there yet, the status is scs_Erreur until the manager answers.
  InterpreterMetadata();
}

// Compares what an administrator sets: flags, address, mappings and filters. The login address,
// claims, certificates and contact status are left out, so two sets with the same settings stay
// identical when only one has read its metadata.
bool TParametresDelegationWsFed::EstIdentique(const RefPtr<IParametresDelegationAuthentification>& AAutre) {
  if (!TParametresDelegationAuthentification::EstIdentique(AAutre)) return false;
  RefPtr<IParametresDelegationAuthentificationWsFed> wsfed = QueryRef<IParametresDelegationAuthentificationWsFed>(AAutre);
  if (!wsfed) return false;
  const TypeParamAuthWsFed autre = wsfed->GetParamAuthWsFed();
  const TypeParamAuthWsFed& moi = FParamAuthWsFed;
  if (moi.RechercheParIdentite != autre.RechercheParIdentite || moi.LoginDirect != autre.LoginDirect ||
      moi.DirectToutLeTemps != autre.DirectToutLeTemps || moi.DirectPasDeReponse != autre.DirectPasDeReponse ||
      moi.AccesInviteSansWsFed != autre.AccesInviteSansWsFed || moi.URLMetadataServeur != autre.URLMetadataServeur)
    return false;
  for (int a = 0; a < kNombreAttributsWsFed; ++a) {
    const auto attribut = static_cast<TypeAttributUtilisateurWsFed>(a);
    if (moi.NamespacesAttributs[attribut] != autre.NamespacesAttributs[attribut]) return false;
  }
  for (int p = 0; p < kNombreProfilsWsFed; ++p) {
    const auto profil = static_cast<TypeProfilUtilisateurCas>(p);
    if (!MemesValeursFiltre(moi.FiltresGroupes[profil].Valeurs, autre.FiltresGroupes[profil].Valeurs)) return false;
  }
  return true;
}

// Looser than EstIdentique: beyond the base's own test only the metadata address counts, so
// differing flags, mappings or filters do not matter.
bool TParametresDelegationWsFed::DesigneMemeFournisseur(const RefPtr<IParametresDelegationAuthentification>& AAutre) {
  if (!TParametresDelegationAuthentification::DesigneMemeFournisseur(AAutre)) return false;
  RefPtr<IParametresDelegationAuthentificationWsFed> wsfed = QueryRef<IParametresDelegationAuthentificationWsFed>(AAutre);
  return wsfed && wsfed->GetParamAuthWsFed().URLMetadataServeur == FParamAuthWsFed.URLMetadataServeur;
}

void TParametresDelegationWsFed::Supprimer() {
  if (const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire())
    gestionnaire->Desinscrire(GetId());
  if (!FNomFichierMetadata.empty()) {
    std::error_code erreur;  // a file that cannot be deleted stays
    std::filesystem::remove(std::filesystem::path(ToUtf8(FNomFichierMetadata)), erreur);
  }
}

void TParametresDelegationWsFed::SurReponseMetadata(const GUID& AIdentifiant, bool AAMettreAJour) {
  // An answer about another set's identifier is ignored.
  if (!(AIdentifiant == GetId())) return;
  // The old name is copied before being replaced, because it tells below whether this set already
  // had a file.
  const String precedent = FNomFichierMetadata;
  if (const RefPtr<IGestionnaireMiseAjourFichiers>& gestionnaire = FSuivi->Gestionnaire())
    FNomFichierMetadata = gestionnaire->NomFichierLocal(GetId());
  // The first answer is always interpreted. Later, with a file name already known and
  // AAMettreAJour false, the values in memory are kept and only the status moves to scs_Contacte.
  if (precedent.empty() || AAMettreAJour)
    InterpreterMetadata();
  else
    FServeurWsFedContacte = scs_Contacte;
}

void TParametresDelegationWsFed::AlimenterMetadata(TDomNoeud ANoeudPere, const RefPtr<ICertificat>& ACertificat) {
  TDomNoeud role = TXMLUtils::AjouterNoeudFilsNS(ANoeudPere, kEspaceMetadataSaml, u"RoleDescriptor");
  TXMLUtils::AffecterAttributNS(role, kEspaceXsi, u"xsi:type", u"fed:ApplicationServiceType");
  // The prefix is declared explicitly because it also occurs inside the value of xsi:type, where
  // an XML writer does not see it as a prefix in use.
  TXMLUtils::AffecterAttribut(role, Format(u"xmlns:%0:s", kPrefixeFederation), kEspaceFederation);
  TXMLUtils::AffecterAttribut(role, u"protocolSupportEnumeration", kEspaceFederation);
  TXMLUtils::AffecterAttribut(role, Format(u"xmlns:%0:s", kPrefixeXsi), kEspaceXsi);
  // Each service address gets its own endpoint, so a product reachable under three addresses
  // publishes three.
  for (const String& adresse : AdressesService(InterfaceDeBase(), FFournisseurUrlSecondaires)) {
    TDomNoeud point = TXMLUtils::AjouterNoeudFilsNS(role, kEspaceFederation, u"fed:PassiveRequestorEndpoint");
    TDomNoeud reference =
        TXMLUtils::AjouterNoeudFilsNS(point, kEspaceAdressage, Format(u"%0:s:EndpointReference", kPrefixeAdressage));
    TXMLUtils::AffecterAttribut(reference, Format(u"xmlns:%0:s", kPrefixeAdressage), kEspaceAdressage);
    TDomNoeud adresseNoeud =
        TXMLUtils::AjouterNoeudFilsNS(reference, kEspaceAdressage, Format(u"%0:s:Address", kPrefixeAdressage));
    TXMLUtils::AffecterTexte(adresseNoeud, adresse);
  }
  // Without a certificate the role is published with no encryption key.
  if (ACertificat) AjouterDescripteurCleChiffrement(role, ACertificat);
  TDomNoeud demandes =
      TXMLUtils::AjouterNoeudFilsNS(role, kEspaceFederation, Format(u"%0:s:ClaimTypesRequested", kPrefixeFederation));
  // Requests the claims that are mapped to a user attribute and skips empty mappings. They are
  // marked optional, so the provider may issue a token without them.
  for (int a = 0; a < kNombreAttributsWsFed; ++a) {
    const String& claim = FParamAuthWsFed.NamespacesAttributs[static_cast<TypeAttributUtilisateurWsFed>(a)];
    if (claim.empty()) continue;
    TDomNoeud type = TXMLUtils::AjouterNoeudFilsNS(demandes, kEspaceAutorisation,
                                                   Format(u"%0:s:ClaimType", kPrefixeAutorisation));
    TXMLUtils::AffecterAttribut(type, u"Uri", claim);
    TXMLUtils::AffecterAttribut(type, u"Optional", u"true");
    TXMLUtils::AffecterAttributNS(type, kEspaceAutorisation, Format(u"xmlns:%0:s", kPrefixeAutorisation),
                                  kEspaceAutorisation);
  }
}

TParametresDelegationAuthentification* TInstanciateurParametresDelegationWsFed::Creer(
    const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
    RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) {
  // The provider comes before the manager here, as the constructor expects. Both are read at
  // creation time, so a later SetGestionnaireClasse or SetFournisseurClasse does not affect
  // existing sets.
  return NewObject<TParametresDelegationWsFed>(AId, ANom, AIdSourceIdentifiant, std::move(AAccesseur),
                                               TParametresDelegationWsFed::FournisseurClasse(),
                                               TParametresDelegationWsFed::GestionnaireClasse(),
                                               FournisseurUrlSecondaires());
}
