/*
 * Reads user groups from each layout their table has had, and writes them in the current one.
 * Instancier picks the block class from the version of the data, and that class converts each
 * article, deducing from the group's name or the writing product what its layout does not hold.
 * Some older data also gets work after the read: an action that corrects the origin of
 * administration groups, and a converter that looks for groups to rename and accounts to create.
 * That converter changes nothing itself; it queues steps in TMigrationBaseUTI, to run when
 * Appliquer is called.
 */
#include "userbase/persistence/NetGroupeUtilisateurs.h"

// Must come before the include: pcre2.h uses it to map the generic names to the 8-bit functions,
// which fit the UTF-8 text passed below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

#include "application/information/Type_PaysDistribution.h"
#include "application/information/Type_ProduitNorvane.h"
#include "communication/security/Type_LoginChiffre.h"
#include "userbase/base/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/persistence/MigrationBaseUTI.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace {

// Only A to Z are folded. "médecins" equals "Médecins", but "MÉDECINS" does not, since É and é are
// compared as they are.
bool EgalSansCasseAscii(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// The French and Italian names that stand for one origin.
struct TypeNomOrigineGroupe {
  const char16_t* France;
  const char16_t* Italie;
  TypeOrigineCreationGroupeUtilisateur Origine;
};

// In the order of comparison.
constexpr TypeNomOrigineGroupe kNomsOriginesGroupes[] = {
    {u"CPE", u"Segreteria", OCGU_CPE},
    {u"Surveillants", u"Personale ATA", OCGU_Surveillant},
    {u"Conseillers d'orientation", u"Orientatori", OCGU_Conseiller},
    {u"Encadrement social", u"Sostegno", OCGU_Encadrement},
    {u"Infirmier(e)", u"Infermiere", OCGU_Infirmerie},
    {u"Conseil de classe", u"Consiglio di classe", OCGU_ConseildeClasse},
    {u"Médecins", u"Medici", OCGU_Medecin},
};

// A pattern matched anywhere in a name, without regard to case, in UTF mode.
class TMotifNomGroupe {
 public:
  // A pattern that fails to compile leaves FCode null without an error, and Correspond then
  // answers false for every text.
  explicit TMotifNomGroupe(const char* AMotif) {
    int erreur = 0;
    PCRE2_SIZE position = 0;
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(AMotif), PCRE2_ZERO_TERMINATED,
                          PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL, &erreur, &position, nullptr);
  }
  ~TMotifNomGroupe() { pcre2_code_free(FCode); }
  // The object owns the compiled pattern, so a copy would free it twice.
  TMotifNomGroupe(const TMotifNomGroupe&) = delete;
  TMotifNomGroupe& operator=(const TMotifNomGroupe&) = delete;

  bool Correspond(StringView ATexte) const {
    if (!FCode) return false;
    const std::string utf8 = ToUtf8(ATexte);
    pcre2_match_data* donnees = pcre2_match_data_create_from_pattern(FCode, nullptr);
    if (!donnees) return false;
    // The search starts at offset 0 and is not anchored, so the pattern may match in the middle of
    // a name.
    const int r = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), 0, 0, donnees, nullptr);
    pcre2_match_data_free(donnees);
    // PCRE2 answers a negative number both for no match and for an error such as invalid UTF-8;
    // both count as not matching.
    return r >= 0;
  }

 private:
  pcre2_code* FCode = nullptr;
};

// Accepts "Assistant éducation", "Assistants d'éducation" or "Assistant(e) d'éducation". At least
// one space must follow the first word, and "d'" is optional. The pattern is compiled once, on the
// first call.
const TMotifNomGroupe& MotifAssistantsEducation() {
  static const TMotifNomGroupe motif(
      reinterpret_cast<const char*>(u8R"([Aa]ssistant([es]|es|\(([es]|es)\))?( )+(d')?[Eée]ducation)"));
  return motif;
}

// Accepts "Psychologue EN", "Psychologue E.N." or "Psychologues de l'éducation nationale": both
// words may be cut to their initial, with one optional character after it. Compiled once, like the
// pattern above.
const TMotifNomGroupe& MotifPsychologuesEN() {
  static const TMotifNomGroupe motif(reinterpret_cast<const char*>(
      u8R"([Pp]sychologue([s]|s|\(([s]|s)\))?( )+(de( )* l( )*(')*( )*)?(([Eée]ducation|([Eée](.)?))( )*([Nn]ationale|[Nn](.)?)))"));
  return motif;
}

}  // namespace

// Names count only for groups of PNV_PELION with GA_Modif, in France or Italy; otherwise the
// authorisation alone decides. The whole name must match in the language of the country:
// "surveillants" gives OCGU_Surveillant in France, while in Italy only "Personale ATA" does, and
// an unlisted name gives OCGU_Utilisateur.
TypeOrigineCreationGroupeUtilisateur OrigineCreationSelonNom(const TypeGroupeUtilisateurs& AGroupe,
                                                             TypeProduitNorvane AProduit, TypePaysDistribution APays) {
  const TypeOrigineCreationGroupeUtilisateur defaut = AGroupe.Autorisations == GA_Admin ? OCGU_Admin : OCGU_Utilisateur;
  if (AProduit != PNV_PELION || AGroupe.Autorisations != GA_Modif) return defaut;
  if (APays != FRANCE && APays != ITALIE) return defaut;
  for (const TypeNomOrigineGroupe& n : kNomsOriginesGroupes)
    if (EgalSansCasseAscii(AGroupe.Nom, APays == FRANCE ? n.France : n.Italie)) return n.Origine;
  return defaut;
}

// ---------------------------------------------------------------------------

void TNetGroupeUtilisateursCommun::TerminerLecture(TypeGroupeUtilisateurs& AArticle) {
  AArticle.Synchronise = true;
  if (const RefPtr<IConvertisseurDroitsUTI>& hook = ConvertisseurDroits()) {
    IInfosNetBase* infos = NetBase();
    // Administration groups go through the converter whatever the version read, the others only
    // when the data is older than the software's format.
    if (AArticle.Autorisations == GA_Admin)
      hook->ConvertirDroitsGroupeAdministration(&AArticle, infos);
    else if (infos->GetVersionLue() < infos->GetVersionLogiciel())
      hook->ConvertirDroitsGroupe(&AArticle, infos);
  }
  // The action exists only when Instancier added it for this block, hence the test.
  if (auto* action = GetActionPostLecture<TActionModificationOrigineCreationGroupeAdministration>()) action->Activer();
}

TypeGenreAutorisation TNetGroupeUtilisateursCommun::Autorisations(uint32_t AValeur, RefPtr<IResultat>& AResultat) {
  // Only the low byte is used: 0x101 is read as 1. A byte above GA_Consult is reported with the
  // full stored value and replaced by GA_Consult, so the cast below stays within the known values.
  const uint32_t octet = AValeur & 0xFFu;
  if (octet > GA_Consult) {
    AjouterErreurConversionLecture(AResultat, Format(SAutorisationsInconnues, AValeur));
    return GA_Consult;
  }
  return static_cast<TypeGenreAutorisation>(octet);
}

TypeOrigineCreationGroupeUtilisateur TNetGroupeUtilisateursCommun::Origine(uint8_t AValeur,
                                                                           RefPtr<IResultat>& AResultat) {
  // An origin beyond the last known one is reported, and the group is read as an ordinary
  // OCGU_Utilisateur group instead of being lost.
  if (AValeur > OCGU_Mairie) {
    AjouterErreurConversionLecture(AResultat, Format(SOrigineCreationInconnue, static_cast<uint32_t>(AValeur)));
    return OCGU_Utilisateur;
  }
  return static_cast<TypeOrigineCreationGroupeUtilisateur>(AValeur);
}

// Uses the group's name and authorisation, so the converters call it after LireChampsCommuns.
TypeOrigineCreationGroupeUtilisateur TNetGroupeUtilisateursCommun::OrigineSelonNom(
    const TypeGroupeUtilisateurs& AGroupe) {
  return OrigineCreationSelonNom(AGroupe, NetBase()->GetProduit(), NetBase()->GetPaysDistribution());
}

// Depends on the product that wrote the file, not on the one reading it, because the older layouts
// do not say which kind of client their rights are for.
TypeGenreClientMetier TNetGroupeUtilisateursCommun::GenreSelonEcrivain() {
  const TypeProduitNorvane ecrivain = NetBase()->GetProduitEcrivain();
  return ecrivain == PNV_OSTRA || ecrivain == PNV_TS ? GCM_Ostra : GCM_VODURIZOZEV;
}

// An administration group may connect from both kinds of client, another group only from the
// writer's kind. The remaining entries are left untouched.
void TNetGroupeUtilisateursCommun::AutoriserConnexionSelonProduit(TypeGroupeUtilisateurs& AGroupe) {
  if (AGroupe.Autorisations == GA_Admin) {
    AGroupe.ConnexionAutorisee[GCM_Ostra] = true;
    AGroupe.ConnexionAutorisee[GCM_VODURIZOZEV] = true;
    return;
  }
  AGroupe.ConnexionAutorisee[GenreSelonEcrivain()] = true;
}

void TNetGroupeUtilisateursCommun::RepartirDroitsSelonProduit(TypeGroupeUtilisateurs& AGroupe, const TBytes& ADroits) {
  AutoriserConnexionSelonProduit(AGroupe);
  // The stored rights of an administration group are dropped; only its connection flags are set.
  if (AGroupe.Autorisations != GA_Admin) AGroupe.Droits[GenreSelonEcrivain()] = ADroits;
}

// ---------------------------------------------------------------------------

void TNetGroupeUtilisateurs::ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetGroupeUtilisateurs& ANet,
                                                TypeGroupeUtilisateurs& AArticle) {
  LireChampsCommuns(AResultat, ANet, AArticle);
  AArticle.ConnexionAutorisee = ANet.ConnexionAutorisee;
  AArticle.Droits = ANet.Droits;
  // The origin is stored as a raw byte, so it goes through the range check before becoming an
  // enumeration value.
  AArticle.OrigineCreation = Origine(ANet.OrigineCreation, AResultat);
}

void TNetGroupeUtilisateurs::ConvertirVersNet(RefPtr<IResultat>&, const TypeGroupeUtilisateurs& AArticle,
                                              TypeNetGroupeUtilisateurs& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.Nom = AArticle.Nom;
  // Written on 32 bits, although Autorisations looks only at the low byte when reading it back.
  ANet.Autorisations = static_cast<uint32_t>(AArticle.Autorisations);
  ANet.ConnexionAutorisee = AArticle.ConnexionAutorisee;
  ANet.Droits = AArticle.Droits;
  ANet.DeconnexionAuto = AArticle.DeconnexionAuto;
  ANet.DelaiDeconnexion = AArticle.DelaiDeconnexion;
  ANet.OrigineCreation = static_cast<uint8_t>(AArticle.OrigineCreation);
}

void TNetGroupeUtilisateursAvant_8_0_4::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                           const TypeNetGroupeUtilisateursAvant_8_0_4& ANet,
                                                           TypeGroupeUtilisateurs& AArticle) {
  LireChampsCommuns(AResultat, ANet, AArticle);
  AArticle.ConnexionAutorisee = ANet.ConnexionAutorisee;
  AArticle.Droits = ANet.Droits;
  AArticle.OrigineCreation = Origine(ANet.OrigineCreation, AResultat);
}

void TNetGroupeUtilisateursAvant_4_0_2::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                           const TypeNetGroupeUtilisateursAvant_4_0_2& ANet,
                                                           TypeGroupeUtilisateurs& AArticle) {
  LireChampsCommuns(AResultat, ANet, AArticle);
  AArticle.ConnexionAutorisee = ANet.ConnexionAutorisee;
  AArticle.Droits = ANet.Droits;
  // This layout stores no origin, so it is deduced from the name and authorisation that
  // LireChampsCommuns has just filled in.
  AArticle.OrigineCreation = OrigineSelonNom(AArticle);
}

void TNetGroupeUtilisateursAvant_4_0_0::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                           const TypeNetGroupeUtilisateursAvant_4_0_0& ANet,
                                                           TypeGroupeUtilisateurs& AArticle) {
  LireChampsCommuns(AResultat, ANet, AArticle);
  // Data written by PNV_TS has its rights in the main block, and DroitsOstra is ignored. For other
  // writers the main block belongs to GCM_VODURIZOZEV and DroitsOstra to GCM_Ostra.
  if (NetBase()->GetProduitEcrivain() == PNV_TS) {
    AArticle.Droits[GCM_Ostra] = ANet.Droits;
  } else {
    AArticle.Droits[GCM_VODURIZOZEV] = ANet.Droits;
    AArticle.Droits[GCM_Ostra] = ANet.DroitsOstra;
  }
  // The connection flags are not taken from this layout; they follow from the writer and from the
  // authorisation, which must already be set.
  AutoriserConnexionSelonProduit(AArticle);
  AArticle.OrigineCreation = OrigineSelonNom(AArticle);
}

void TNetGroupeUtilisateursAvant_3_0_2::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                           const TypeNetGroupeUtilisateursAvant_3_0_2& ANet,
                                                           TypeGroupeUtilisateurs& AArticle) {
  LireChampsCommuns(AResultat, ANet, AArticle);
  AArticle.OrigineCreation = OrigineSelonNom(AArticle);
  // There is a single rights block here, given to the writer's kind of client only.
  RepartirDroitsSelonProduit(AArticle, ANet.Droits);
}

void TNetGroupeUtilisateursAvant_3_0_1::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                           const TypeNetGroupeUtilisateursAvant_3_0_1& ANet,
                                                           TypeGroupeUtilisateurs& AArticle) {
  LireChampsCommuns(AResultat, ANet, AArticle);
  AArticle.OrigineCreation = OrigineSelonNom(AArticle);
  RepartirDroitsSelonProduit(AArticle, ANet.Droits);
}

// ---------------------------------------------------------------------------

RefPtr<IResultat> TActionModificationOrigineCreationGroupeAdministration::Executer(uint32_t ANumero) {
  auto* groupes = static_cast<TBaseXiUTI*>(BaseXi())->Groupes();
  TypeGroupeUtilisateurs groupe;
  // The article is fetched again by number, since it may no longer be there, and it is modified
  // only when its origin is OCGU_Admin, so other groups are not touched.
  if (groupes->TryGetArticle(ANumero, groupe) && groupe.OrigineCreation == OCGU_Admin) {
    groupe.OrigineCreation = OCGU_Utilisateur;
    groupes->ModifierArticle(ANumero, groupe);
  }
  return nullptr;
}

namespace {

// A step that renames a group on the controller.
void NoterRenommageGroupe(TMigrationBaseUTI* AMigration, uint32_t ANumero, const String& AAncien,
                          const String& ANouveau) {
  // The number and the new name are captured by value because the step runs long after the read.
  // The old name serves only in the description. The empty text means success; a failure of the
  // service reaches Appliquer as an exception.
  AMigration->Ajouter(Format(SMigrationRenommerGroupe, ANumero, AAncien, ANouveau),
                      [ANumero, ANouveau](TBaseXiUTI* ABase) {
                        ServiceGroupeUtilisateurs(ABase)->ModifierNom(ANumero, ANouveau);
                        return String();
                      });
}

// A step that creates a built-in account on the controller, unable to log in
// until it has a password, and assigns it to the group on the single data server.
void NoterCreationCompte(TMigrationBaseUTI* AMigration, TBaseXiUTI* ABase, const String& ALogin, const String& ANom,
                         uint32_t AGroupe) {
  TXiUtilisateur* utilisateurs = ABase->Utilisateurs();
  // A search answering 0 found nobody. An account with this login or this name already in the base
  // means that no step is noted. The test is made when noting, not again when the step runs.
  if (utilisateurs->ChercherParLoginTexte(ALogin) != 0 || utilisateurs->ChercherParNomPrenom(ANom, String()) != 0)
    return;
  // The inner ABase is the base given to Appliquer, not the one searched above.
  AMigration->Ajouter(Format(SMigrationCreerCompte, ALogin, ANom, AGroupe), [ALogin, ANom, AGroupe](TBaseXiUTI* ABase) {
    RefPtr<IServiceUtilisateur> service = ServiceUtilisateur(ABase);
    uint32_t numero = 0;
    // An exception here leaves the lambda at once, so nothing is blocked or assigned for an
    // account that was not created.
    service->Creer(String(), ANom, String(), TypeLoginChiffre::Create(ALogin),
                   TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_AdminBasePotentiel}, numero);
    String echec = BloquerCompteSansMotDePasse(service.get(), numero);
    uint32_t affectation = 0;
    // The account exists by now, so a failed assignment is caught and joined to a failed blocking,
    // as in "first ; second", instead of hiding it.
    try {
      ServiceAffectationUtilisateur(ABase)->AffecterUtilisateurAuGroupe(
          ABase->ServeursDonnees()->NumeroServeurMonoServeur(), numero, AGroupe, affectation);
    } catch (const std::exception& e) {
      echec += (echec.empty() ? u"" : u" ; ") + TexteExceptionUTI(e);
    }
    return echec;
  });
}

}  // namespace

// Notes in order the renaming of look-alike groups, the renaming of the two built-in groups, then
// the two accounts. Appliquer keeps this order, so a user's group bearing one of the standard
// names is asked to give it up before the built-in group takes it.
RefPtr<IResultat> TConvertisseurGroupeUtilisateurAvant6_0_0_0::Executer() {
  TXiGroupeUtilisateurs* groupes = FBase->Groupes();
  TMigrationBaseUTI* migration = TMigrationBaseUTI::De(FBase);
  const String assistants = LoadResString(SNomAssistantsEducation);
  const String psychologues = LoadResString(SNomPsychologuesEN);
  int32_t compteurAssistants = 0;
  int32_t compteurPsychologues = 0;
  for (uint32_t numero : groupes->Numeros()) {
    TypeGroupeUtilisateurs g;
    // Only groups of ordinary origin are candidates; the built-in ones are found by their origin
    // below.
    if (!groupes->TryGetArticle(numero, g) || g.OrigineCreation != OCGU_Utilisateur) continue;
    // Each kind has its own counter starting at 0, so two groups of assistants get the suffixes _0
    // and _1 and the first group of psychologists gets _0 too. A name matching both patterns
    // counts as assistants.
    if (MotifAssistantsEducation().Correspond(g.Nom))
      NoterRenommageGroupe(migration, numero, g.Nom, Format(u"%s_%d", assistants, compteurAssistants++));
    else if (MotifPsychologuesEN().Correspond(g.Nom))
      NoterRenommageGroupe(migration, numero, g.Nom, Format(u"%s_%d", psychologues, compteurPsychologues++));
  }
  // The search answers 0 when no group has this origin, and no renaming is then noted.
  const uint32_t surveillants = groupes->ChercherParOrigineCreation(OCGU_Surveillant);
  TypeGroupeUtilisateurs g;
  if (surveillants != 0 && groupes->TryGetArticle(surveillants, g))
    NoterRenommageGroupe(migration, surveillants, g.Nom, assistants);
  const uint32_t conseillers = groupes->ChercherParOrigineCreation(OCGU_Conseiller);
  if (conseillers != 0 && groupes->TryGetArticle(conseillers, g))
    NoterRenommageGroupe(migration, conseillers, g.Nom, psychologues);
  NoterCreationCompte(migration, FBase, u"AE", LoadResString(SNomAssistantEducation), surveillants);
  NoterCreationCompte(migration, FBase, u"PE", LoadResString(SNomPsychologueEN), conseillers);
  return nullptr;
}

// ---------------------------------------------------------------------------

TNetXi* TInstanciateurGroupeUtilisateurs::Instancier(TNetBase* ANetBase, int32_t, bool) {
  const TypeVersion version = ANetBase->GetVersion();
  // The encryption flag is passed for data of version 8.0.10 and later.
  const bool chiffree = !VersionAvant(version, {8, 0, 10});
  const String nom = kNomTableGroupeUtilisateurs;
  const TypeVersion minimum;
  // Holds the arguments common to all the layouts, so that each branch below names only its block
  // class.
  const auto creer = [&]<class C>() {
    return CreerNetXiUTI<C, TXiGroupeUtilisateurs>(ANetBase, nom, minimum, chiffree, SD_Sensible);
  };
  TNetXiBaseUtilisateurs* bloc = nullptr;
  // The limits go up and the first match wins, so they must stay in this order: version 3.0.5
  // passes the first two tests and takes the layout before 4.0.0, and version 8.0.4 takes the
  // current one.
  if (VersionAvant(version, {3, 0, 1}))
    bloc = creer.operator()<TNetGroupeUtilisateursAvant_3_0_1>();
  else if (VersionAvant(version, {3, 0, 2}))
    bloc = creer.operator()<TNetGroupeUtilisateursAvant_3_0_2>();
  else if (VersionAvant(version, {4, 0, 0}))
    bloc = creer.operator()<TNetGroupeUtilisateursAvant_4_0_0>();
  else if (VersionAvant(version, {4, 0, 2}))
    bloc = creer.operator()<TNetGroupeUtilisateursAvant_4_0_2>();
  else if (VersionAvant(version, {8, 0, 4}))
    bloc = creer.operator()<TNetGroupeUtilisateursAvant_8_0_4>();
  else
    bloc = creer.operator()<TNetGroupeUtilisateurs>();
  TDictionnaireConvertisseurs* convertisseurs = ANetBase->GetConvertisseurs();
  // Without a dictionary of converters, neither the action nor the converter is added, and the
  // articles are read as they stand.
  if (bloc && convertisseurs) {
    // TerminerLecture activates this action, which turns OCGU_Admin into OCGU_Utilisateur. It
    // concerns data before 5.0.1, unless the base has the option of a designated administration
    // group.
    if (!(bloc->BaseUTI()->Options() & kOptionGroupeAdministrationDesigne) && VersionAvant(version, {5, 0, 1}))
      bloc->AjouterActionPostLectureUTI(
          std::make_unique<TActionModificationOrigineCreationGroupeAdministration>(bloc->BaseUTI()));
    // The renamings concern France and PNV_PELION only. The temporary reference made by New lives
    // until the end of the whole call, so the converter is still alive when the RefPtr to its
    // interface is built from the raw pointer.
    if (ANetBase->GetPaysDistribution() == FRANCE && ANetBase->GetProduit() == PNV_PELION &&
        VersionAvant(version, {6, 0, 0, 0}))
      convertisseurs->AjouterConvertisseur(
          kConvertisseurGroupeUtilisateurAvant6_0_0_0,
          RefPtr<IInterface>(static_cast<IConvertisseurPostLecture*>(
              New<TConvertisseurGroupeUtilisateurAvant6_0_0_0>(bloc->BaseUTI()).get())));
  }
  return bloc;
}
