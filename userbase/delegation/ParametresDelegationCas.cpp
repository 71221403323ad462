/*
 * Keeps the settings of a CAS login delegation and moves them between three forms: the
 * TypeParamAuthCas held in memory, XML children of a supplied element, and an XML text sent as one
 * string in the binary form. TParametresDelegationCas adds these settings to the common base; its
 * overrides that read, write or compare call the base first, then handle FParamAuthCas. Both the
 * stored and the binary form go through the same XML reader and writer, so a new setting belongs
 * in that pair, in Initialiser and in EstIdentique. The tables at the top are indexed by
 * enumeration ordinals and must keep the order of their enumerations.
 */
#include "userbase/delegation/ParametresDelegationCas.h"

#include <algorithm>

#include "serialisation/documents/XMLUtils.h"

// The text that could not be read is appended directly, hence the trailing space.
NV_RESOURCESTRING(SErreurDeserialisationErreurCAS, u"TypeParamAuthCas : Erreur déserialisation valeur TypeErreurCAS : ");

namespace {

// Indexed by TypeProfilUtilisateurCas. These are the element names of the stored form, to be kept
// letter for letter: values already saved under a name that changes here would be read back as an
// empty list.
constexpr const char16_t* kNomsElementsFiltres[] = {
    u"FiltresInconnu",     u"FiltresProfesseurs", u"FiltresEleves",
    u"FiltresParents",     u"FiltresMaitresDeStage", u"FiltresInspecteurs",
    u"FiltresPersonnelsAdministratifs", u"FiltresPersonnelsTechinques"};

// Indexed by TypeAttributUtilisateurCas. Renaming an entry makes settings already saved look as if
// they lacked the attribute, and the default name would replace the saved one.
constexpr const char16_t* kNomsElementsAttributs[] = {
    u"NomAttributLogin",         u"NomAttributCategories",  u"NomAttributNom",       u"NomAttributPrenom",
    u"NomAttributDateNaissance", u"NomAttributCodePostal", u"NomAttributIdProduit"};

// Indexed by TypeModePremiereConnexionCas; the reader searches these same texts to find the
// ordinal again.
constexpr const char16_t* kTextesModesPremiereConnexion[] = {u"ChercherParIdentite", u"ChercherParIdProduit",
                                                             u"DoubleAuth", u"RefuserAcces"};

// The default category values of each profile, as ";"-separated texts.
constexpr const char16_t* kFiltresParDefaut[] = {u"",           u"National_3", u"National_1",
                                                 u"National_2", u"",           u"National_7",
                                                 u"National_4;National_5;National_6", u""};

// The two counts bound the loops over the tables above and the casts to the enumerations, so they
// change together with both.
constexpr int kNombreProfils = 8;
constexpr int kNombreAttributs = 7;

// Cuts a ";"-separated text into trimmed, non-empty values, sorted and without repeats. "B; A;;B"
// gives "A" and "B"; an empty text gives no value.
std::vector<String> ValeursDeTexte(StringView ATexte) {
  std::vector<String> valeurs;
  size_t debut = 0;
  // The bound includes the size so that a start just past a final ";" is still valid: it yields an
  // empty piece, which is dropped. With no ";" left, fin is the size, debut becomes size + 1 and
  // the loop ends.
  while (debut <= ATexte.size()) {
    size_t fin = ATexte.find(u';', debut);
    if (fin == StringView::npos) fin = ATexte.size();
    String morceau = Trim(ATexte.substr(debut, fin - debut));
    if (!morceau.empty()) valeurs.push_back(std::move(morceau));
    debut = fin + 1;
  }
  // The sort must come first, because std::unique only removes neighbouring repeats.
  std::sort(valeurs.begin(), valeurs.end());
  valeurs.erase(std::unique(valeurs.begin(), valeurs.end()), valeurs.end());
  return valeurs;
}

}  // namespace

// AProfil indexes the table unchecked, so it must lie between 0 and 7.
String NomElementFiltresProfil(TypeProfilUtilisateurCas AProfil) { return kNomsElementsFiltres[AProfil]; }

// Compares without regard to order, since default values are sorted while values read from XML
// keep the order of the document: "A", "B" matches "B", "A". Values themselves are compared
// exactly.
bool MemesValeursFiltre(const std::vector<String>& AUne, const std::vector<String>& AAutre) {
  if (AUne.size() != AAutre.size()) return false;
  for (const String& valeur : AUne)
    if (std::find(AAutre.begin(), AAutre.end(), valeur) == AAutre.end()) return false;
  return true;
}

// Collects the text of each "Valeur" child of the named element, in document order and, unlike
// ValeursDeTexte, without trimming or sorting. If the element is missing or holds no text, the
// list is empty.
std::vector<String> LireValeursFiltre(TDomNoeud ANoeud, StringView ANomElement) {
  std::vector<String> valeurs;
  for (TDomNoeud texte : SelectionnerNoeuds(ANoeud, String(ANomElement) + u"/Valeur/text()"))
    valeurs.push_back(texte.Valeur());
  return valeurs;
}

// ---------------------------------------------------------------------------

String TypeParamAuthCas::NomAttributParDefaut(TypeAttributUtilisateurCas AAttribut) {
  // There is no default branch; a value outside the listed attributes falls through to the empty
  // text below.
  switch (AAttribut) {
    case aucLogin: return LoadResString(SNomAttributCasLogin);
    case aucCategories: return LoadResString(SNomAttributCasCategories);
    case aucNom: return LoadResString(SNomAttributCasNom);
    case aucPrenom: return LoadResString(SNomAttributCasPrenom);
    case aucDateNaissance: return LoadResString(SNomAttributCasDateNaissance);
    case aucCodePostal: return LoadResString(SNomAttributCasCodePostal);
    case aucIdProduit: return LoadResString(SNomAttributCasIdProduit);
  }
  return {};
}

// Both ranges include their ends and rely on the declaration order of TypeErreurCAS: an enumerator
// inserted inside one of them becomes a default error too.
TypeListeErreursCAS TypeParamAuthCas::ErreursParDefaut() {
  TypeListeErreursCAS erreurs;
  for (int e = eCAS_AucunTrouve_IdCAS_sansSAML; e <= eCAS_AucunTrouve_AccesRefuse; ++e)
    erreurs.Include(static_cast<TypeErreurCAS>(e));
  for (int e = eCAS_Plusieurs_IdCAS; e <= eCAS_Plusieurs_IdPelion; ++e) erreurs.Include(static_cast<TypeErreurCAS>(e));
  return erreurs;
}

// Builds the values from the profile's entry in the table. Index 6, stored as
// "FiltresPersonnelsAdministratifs", gives three values, National_4 to National_6; index 0 has an
// empty text and so gives an empty list.
std::vector<String> TypeParamAuthCas::FiltreParDefaut(TypeProfilUtilisateurCas AProfil) {
  return ValeursDeTexte(kFiltresParDefaut[AProfil]);
}

String TypeParamAuthCas::TexteModePremiereConnexion(TypeModePremiereConnexionCas AMode) {
  return kTextesModesPremiereConnexion[AMode];
}

// Sets the state of a configuration nobody has edited yet. These values are not all the ones
// DeserialiserDepuisXml uses for a missing element, so the two must be looked at separately when a
// default changes.
void TypeParamAuthCas::Initialiser() {
  IDModeleConfig = 0;
  ModelePersonnalisee = false;
  LoginDirect = false;
  AccesInviteSansCAS = false;
  // True here, whereas a missing "LoginDirectToutLeTemps" element is read as false.
  DirectToutLeTemps = true;
  DirectPasDeReponse = false;
  ConfigStandard = true;
  UrlServeurCas.clear();
  UrlLoginCas.clear();
  UrlValidationCas.clear();
  ModePremiereConnexion = mpcChercherParIdentite;
  UtiliserAttributLogin = false;
  for (int a = 0; a < kNombreAttributs; ++a)
    NomsAttributs[static_cast<TypeAttributUtilisateurCas>(a)] =
        NomAttributParDefaut(static_cast<TypeAttributUtilisateurCas>(a));
  IdentifiantIntegrateur = DEIP_Aucun;
  // Each profile's list is replaced as a whole, so values added earlier do not survive a reset.
  for (int p = 0; p < kNombreProfils; ++p)
    FiltresCategories[static_cast<TypeProfilUtilisateurCas>(p)].Valeurs =
        FiltreParDefaut(static_cast<TypeProfilUtilisateurCas>(p));
  ActiverEMail = false;
  AdresseEMail.clear();
  ErreursAEnvoyer = ErreursParDefaut();
}

// Adds the settings directly under ANoeud, with no element of their own around them. In the stored
// form they sit beside the children written by the base, so a new name must not clash with one of
// those.
void TypeParamAuthCas::SerialiserDansXml(TDomNoeud ANoeud) const {
  // DeserialiserDepuisXml does not read this number; it handles older content by testing which
  // elements are present.
  TXMLUtils::AjouterNoeudInt(ANoeud, u"Version", 1);
  TXMLUtils::AjouterNoeudCard(ANoeud, u"IDModeleConfig", IDModeleConfig);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"ModelePersonnalisee", ModelePersonnalisee);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirect", LoginDirect);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"AccesInviteSansCAS", AccesInviteSansCAS);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectToutLeTemps", DirectToutLeTemps);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectPasDeReponse", DirectPasDeReponse);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"ConfigStandard", ConfigStandard);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlServeurCas", UrlServeurCas);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlLoginCas", UrlLoginCas);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlValidationCas", UrlValidationCas);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"ModePremiereConnexion", TexteModePremiereConnexion(ModePremiereConnexion));
  TXMLUtils::AjouterNoeudBool(ANoeud, u"UtiliserAttributLogin", UtiliserAttributLogin);
  for (int a = 0; a < kNombreAttributs; ++a)
    TXMLUtils::AjouterNoeudTexte(ANoeud, kNomsElementsAttributs[a],
                                 NomsAttributs[static_cast<TypeAttributUtilisateurCas>(a)]);
  // Any integrator other than DEIP_Kosmos is written as "Aucun", and the reader turns any text
  // other than "Kosmos" into DEIP_Aucun. A new integrator has to be added on both sides.
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdentifiantIntegrateur",
                               IdentifiantIntegrateur == DEIP_Kosmos ? u"Kosmos" : u"Aucun");
  for (int p = 0; p < kNombreProfils; ++p) {
    // The profile's element is added even when it has no value to hold.
    TDomNoeud filtre = TXMLUtils::AjouterNoeudFils(ANoeud, kNomsElementsFiltres[p]);
    for (const String& valeur : FiltresCategories[static_cast<TypeProfilUtilisateurCas>(p)].Valeurs)
      TXMLUtils::AjouterNoeudTexte(filtre, u"Valeur", valeur);
  }
  TXMLUtils::AjouterNoeudBool(ANoeud, u"ActiverEMail", ActiverEMail);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"AdresseEMail", AdresseEMail);
  TDomNoeud erreurs = TXMLUtils::AjouterNoeudFils(ANoeud, u"ErreursAEnvoyer");
  // Errors are stored by enumerator name, found through the type information, so reordering
  // TypeErreurCAS leaves saved settings readable but renaming an enumerator does not.
  const TTypeInfo* typeErreurs = TypeInfo<TypeErreurCAS>();
  for (int e = typeErreurs->MinValue; e <= typeErreurs->MaxValue; ++e)
    if (ErreursAEnvoyer.Contains(static_cast<TypeErreurCAS>(e)))
      TXMLUtils::AjouterNoeudTexte(erreurs, u"TypeErreurCAS", typeErreurs->NomValeur(e));
}

// Fills the settings from the children of ANoeud, giving a fixed value to most of those that are
// missing. AJournal may be null; unknown error names are then skipped silently.
void TypeParamAuthCas::DeserialiserDepuisXml(TDomNoeud ANoeud, ICustomJournal* AJournal) {
  IDModeleConfig = TXMLUtils::ValeurCardinal(ANoeud, u"IDModeleConfig", 0);
  ModelePersonnalisee = TXMLUtils::ValeurBool(ANoeud, u"ModelePersonnalisee", false);
  LoginDirect = TXMLUtils::ValeurBool(ANoeud, u"LoginDirect", false);
  AccesInviteSansCAS = TXMLUtils::ValeurBool(ANoeud, u"AccesInviteSansCAS", false);
  DirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectToutLeTemps", false);
  DirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectPasDeReponse", false);
  ConfigStandard = TXMLUtils::ValeurBool(ANoeud, u"ConfigStandard", true);
  UrlServeurCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlServeurCas", u"");
  UrlLoginCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlLoginCas", u"");
  UrlValidationCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlValidationCas", u"");

  // An absent or unknown text leaves the mode at mpcChercherParIdentite, set before the search.
  // The bound 4 is the length of kTextesModesPremiereConnexion and must follow it.
  const String mode = TXMLUtils::ValeurTexte(ANoeud, u"ModePremiereConnexion", u"");
  ModePremiereConnexion = mpcChercherParIdentite;
  for (int m = 0; m < 4; ++m)
    if (mode == kTextesModesPremiereConnexion[m]) {
      ModePremiereConnexion = static_cast<TypeModePremiereConnexionCas>(m);
      break;
    }
  UtiliserAttributLogin = TXMLUtils::ValeurBool(ANoeud, u"UtiliserAttributLogin", false);
  for (int a = 0; a < kNombreAttributs; ++a) {
    const auto attribut = static_cast<TypeAttributUtilisateurCas>(a);
    // Presence is tested separately so that an attribute name saved empty stays empty; only a
    // missing element brings back the default name.
    NomsAttributs[attribut] =
        NoeudExiste(ANoeud, kNomsElementsAttributs[a])
            ? TXMLUtils::ValeurTexte(ANoeud, kNomsElementsAttributs[a], u"")
            : NomAttributParDefaut(attribut);
  }
  IdentifiantIntegrateur =
      TXMLUtils::ValeurTexte(ANoeud, u"IdentifiantIntegrateur", u"") == u"Kosmos" ? DEIP_Kosmos : DEIP_Aucun;
  // A missing element empties the profile's list; the defaults of Initialiser are not applied
  // again here.
  for (int p = 0; p < kNombreProfils; ++p)
    FiltresCategories[static_cast<TypeProfilUtilisateurCas>(p)].Valeurs =
        LireValeursFiltre(ANoeud, kNomsElementsFiltres[p]);
  // Older files kept the administrative staff's values under another name.
  if (FiltresCategories[pucPersonnelsAdministratifs].Valeurs.empty())
    FiltresCategories[pucPersonnelsAdministratifs].Valeurs = LireValeursFiltre(ANoeud, u"FiltresPersonnels");
  ActiverEMail = TXMLUtils::ValeurBool(ANoeud, u"ActiverEMail", false);
  AdresseEMail = TXMLUtils::ValeurTexte(ANoeud, u"AdresseEMail", u"");

  // Without the element the default errors apply, and the early return skips the parsing below.
  if (!NoeudExiste(ANoeud, u"ErreursAEnvoyer")) {
    ErreursAEnvoyer = ErreursParDefaut();
    return;
  }
  const std::vector<TDomNoeud> textes = SelectionnerNoeuds(ANoeud, u"ErreursAEnvoyer/TypeErreurCAS/text()");
  // An element without any error keeps the set as it was.
  if (textes.empty()) return;
  // The set is cleared only once there is at least one text to read, so the result holds just the
  // names recognised below. An unknown name is logged and skipped without stopping the others.
  ErreursAEnvoyer = TypeListeErreursCAS();
  const TTypeInfo* typeErreurs = TypeInfo<TypeErreurCAS>();
  for (TDomNoeud texte : textes) {
    const String valeur = texte.Valeur();
    int32_t ordinal = 0;
    if (typeErreurs->ValeurDeNom(valeur, ordinal))
      ErreursAEnvoyer.Include(static_cast<TypeErreurCAS>(ordinal));
    else if (AJournal)
      AJournal->Ecrire(LoadResString(SErreurDeserialisationErreurCAS) + valeur);
  }
}

// Puts the settings under a root named ARacine. The reading function takes whatever root it finds,
// so the name is not checked on return.
String ParamAuthCasEnTexteXml(const TypeParamAuthCas& AParam, StringView ARacine) {
  TDomDocument document = TXMLUtils::NouveauDocumentAvecRacine(ARacine);
  AParam.SerialiserDansXml(document.Racine());
  return TXMLUtils::DocumentEnChaine(document, false);
}

// Passes no journal, so error names that are not recognised are dropped without a trace.
void ParamAuthCasDepuisTexteXml(TypeParamAuthCas& AParam, StringView ATexte) {
  TDomDocument document = TDomDocument::DepuisXml(ATexte);
  AParam.DeserialiserDepuisXml(document.Racine(), nullptr);
}

// ---------------------------------------------------------------------------

TParametresDelegationCas::TParametresDelegationCas(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                                                   RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur)
    : TAvecInterfaces(std::move(AAccesseur)) {
  // The base starts at daAucune; the protocol has to be set here for its protocol comparisons to
  // treat this set as CAS.
  SetProtocole(daCAS);
  TParametresDelegationAuthentification::SetIdentite(AId, ANom, AIdSourceIdentifiant);
}

// Called by GetMetaInfo, inside its section, as long as the class meta-information does not yet
// answer for IInstanciateur. This is what lets a CAS set be created by name from remote data.
void TParametresDelegationCas::DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& AMeta) {
  AttacherInstanciateurs<TInstanciateurParametresDelegationCas>(AMeta);
}

// The base fields come first, then all CAS settings as a single string. Deserialiser reads in the
// same order, and any change to one must be mirrored in the other.
void TParametresDelegationCas::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(ParamAuthCasEnTexteXml(FParamAuthCas, u"Cas"));
}

void TParametresDelegationCas::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  String texte;
  AFormateur->LireString(texte);
  ParamAuthCasDepuisTexteXml(FParamAuthCas, texte);
}

// When AComplet is false, the CAS settings are left out and only the base's part is written.
void TParametresDelegationCas::SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) {
  TParametresDelegationAuthentification::SerialiserDansXml(ANoeud, AComplet);
  if (AComplet) FParamAuthCas.SerialiserDansXml(ANoeud);
}

// The CAS settings are read even if the base returns false, and the result reported is the base's
// alone.
bool TParametresDelegationCas::DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) {
  const bool resultat = TParametresDelegationAuthentification::DeserialiserDepuisXml(ANoeud, AVersion);
  FParamAuthCas.DeserialiserDepuisXml(ANoeud, nullptr);
  // In version 2 the active flag is stored as "ActiverAuth", while the base reads "Actif" only in
  // later versions. This must stay after the base call so that its value is the one kept.
  if (AVersion == 2) SetActif(TXMLUtils::ValeurBool(ANoeud, u"ActiverAuth", false));
  return resultat;
}

// Compares the base part, then every CAS setting. The answer can depend on which side asks,
// because of the last test: if this set sends error X and the other sends X and Y, the result is
// true, but asked the other way round it is false.
bool TParametresDelegationCas::EstIdentique(const RefPtr<IParametresDelegationAuthentification>& AAutre) {
  if (!TParametresDelegationAuthentification::EstIdentique(AAutre)) return false;
  RefPtr<IParametresDelegationAuthentificationCAS> cas = QueryRef<IParametresDelegationAuthentificationCAS>(AAutre);
  if (!cas) return false;
  const TypeParamAuthCas autre = cas->GetParamAuthCas();
  const TypeParamAuthCas& moi = FParamAuthCas;
  if (moi.IDModeleConfig != autre.IDModeleConfig || moi.ModelePersonnalisee != autre.ModelePersonnalisee ||
      moi.LoginDirect != autre.LoginDirect || moi.AccesInviteSansCAS != autre.AccesInviteSansCAS ||
      moi.DirectToutLeTemps != autre.DirectToutLeTemps || moi.DirectPasDeReponse != autre.DirectPasDeReponse ||
      moi.ConfigStandard != autre.ConfigStandard || moi.UrlServeurCas != autre.UrlServeurCas ||
      moi.UrlLoginCas != autre.UrlLoginCas || moi.UrlValidationCas != autre.UrlValidationCas ||
      moi.ModePremiereConnexion != autre.ModePremiereConnexion ||
      moi.UtiliserAttributLogin != autre.UtiliserAttributLogin ||
      moi.IdentifiantIntegrateur != autre.IdentifiantIntegrateur || moi.ActiverEMail != autre.ActiverEMail ||
      moi.AdresseEMail != autre.AdresseEMail)
    return false;
  for (int a = 0; a < kNombreAttributs; ++a)
    if (moi.NomsAttributs[static_cast<TypeAttributUtilisateurCas>(a)] !=
        autre.NomsAttributs[static_cast<TypeAttributUtilisateurCas>(a)])
      return false;
  for (int p = 0; p < kNombreProfils; ++p) {
    const auto profil = static_cast<TypeProfilUtilisateurCas>(p);
    if (!MemesValeursFiltre(moi.FiltresCategories[profil].Valeurs, autre.FiltresCategories[profil].Valeurs))
      return false;
  }
  // Errors that only the other set sends do not matter.
  return (moi.ErreursAEnvoyer - autre.ErreursAEnvoyer).Empty();
}

// Looks only at what locates the server. In standard mode that is UrlServeurCas; otherwise it is
// both the login and the validation address. Two sets in different modes never match, even if
// their addresses agree, and addresses are compared as exact text.
bool TParametresDelegationCas::DesigneMemeFournisseur(const RefPtr<IParametresDelegationAuthentification>& AAutre) {
  if (!TParametresDelegationAuthentification::DesigneMemeFournisseur(AAutre)) return false;
  RefPtr<IParametresDelegationAuthentificationCAS> cas = QueryRef<IParametresDelegationAuthentificationCAS>(AAutre);
  if (!cas) return false;
  const TypeParamAuthCas autre = cas->GetParamAuthCas();
  if (FParamAuthCas.ConfigStandard)
    return autre.ConfigStandard && autre.UrlServeurCas == FParamAuthCas.UrlServeurCas;
  return !autre.ConfigStandard && autre.UrlLoginCas == FParamAuthCas.UrlLoginCas &&
         autre.UrlValidationCas == FParamAuthCas.UrlValidationCas;
}

// Copies the CAS settings only: Id, name, active flag, spaces and modes stay as they are. A source
// that does not offer the CAS interface changes nothing.
void TParametresDelegationCas::Assigner(const RefPtr<IParametresDelegationAuthentification>& ASource) {
  if (auto cas = QueryRef<IParametresDelegationAuthentificationCAS>(ASource)) FParamAuthCas = cas->GetParamAuthCas();
}

// The new set is returned with no reference counted yet, so the caller has to take the first one.
TParametresDelegationAuthentification* TInstanciateurParametresDelegationCas::Creer(
    const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
    RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) {
  return NewObject<TParametresDelegationCas>(AId, ANom, AIdSourceIdentifiant, std::move(AAccesseur));
}
