/*
 * Builds the rows of the users list and says how they are shown. TTableAffUtilisateur fills the
 * display table from the loaded base, either flat or with one section per sub-family of a chosen
 * family, where a user has a row in each of their sections. MAJUtilisateur copies the stored
 * record into a row, and Completer adds the costlier texts later, for the columns shown or sorted.
 * Configurer settles the families first, then reconciles the rows with the base.
 * TContenuAffUtilisateur works on that table for titles, cells, hints, rights, menus and searches,
 * and calls its refresh hook after a change of family.
 */
#include "userscreens/users/TableAffTS_Utilisateurs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "application/information/I_InformationApplication.h"
#include "controls/menus/NVPopupMenu.h"
#include "dialogs/mail/UtilitaireAdresseEmail.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/containers/Comparaisons.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/queries/RequetesVisu_FamilleBU.h"
#include "userbase/queries/RequetesVisu_Utilisateur.h"
#include "userbase/rights/DroitGestionSecuriteUTI.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"

namespace {

// The display name's format: civility, name, preferred first name.
constexpr TypeFormatIdentite cFormatNomPrenom = 5;

// ComparerChaines gives its order through an argument; as a returned value it fits the column
// switch of ComparerArticles.
int32_t Comparer(StringView a, StringView b) {
  int32_t ordre = 0;
  ComparerChaines(a, b, ordre);
  return ordre;
}

// Compares instead of subtracting, which would overflow for operands far apart, such as INT32_MIN
// and 1.
int32_t ComparerEntiers32(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// As Comparer on the logins, through their keys when both rows have one.
int32_t ComparerLogins(const TypeAffUtilisateur& a, const TypeAffUtilisateur& b) {
  // The last argument is the same case flag as in PreparerCleLogin; keys made with another flag
  // would order the logins differently from their texts.
  return CompareStringLocaleCles(a.LoginUtilisateur, a.CleLogin, b.LoginUtilisateur, b.CleLogin, true);
}

// The row's login key made when it has none for the current locale.
void PreparerCleLogin(TypeAffUtilisateur& ALigne) {
  // A current key is kept, so refreshing a user whose login has not changed makes no new key.
  // MAJUtilisateur empties the key when the login changes, which brings the row through here.
  if (!CleCollationAJour(ALigne.CleLogin)) ALigne.CleLogin = CleCollationLocale(ALigne.LoginUtilisateur, true);
}

// Gives an empty text when there is no identifiers table, when the user has no identifier from
// that source (the search answers 0) or when the article cannot be read.
String IdentifiantClair(TXiIdSourceIdentifiant* AIdentifiants, uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASource) {
  if (!AIdentifiants) return {};
  const uint32_t n = AIdentifiants->ChercherParUtilisateur(ANumeroUtilisateur, ASource);
  TypeIdSourceIdentifiant id;
  if (n == 0 || !AIdentifiants->TryGetArticle(n, id)) return {};
  return id.Identifiant.GetValeur();
}

// The user's record as a row of the list keeps it: every field but the
// secrets no cell shows (the enciphered login, shown in clear from the row's
// own text; the password's fingerprint and alea, the PIN code's, the
// certificate's download password), left empty. They are not copied for each
// of thousands of rows, nor kept in memory with them; an edit reads them from
// the base (RestaurerSecretsUtilisateur).
void CopierUtilisateurPourListe(const TypeUtilisateur& s, TypeUtilisateur& d) {
  d.Ident = s.Ident;
  d.FonctionsUtilisateur = s.FonctionsUtilisateur;
  d.CaracteristiquesUtilisateur = s.CaracteristiquesUtilisateur;
  d.Civilite = s.Civilite;
  d.Nom = s.Nom;
  d.Prenom = s.Prenom;
  const TypeSecretAuthentification& secret = s.SecretAuthentification;
  TypeSecretAuthentification& copie = d.SecretAuthentification;
  copie.StatutMDP_ = secret.StatutMDP_;
  // Emptied explicitly, because d may be a row already in use: a secret left by an earlier edit
  // would pass for a newer one in RestaurerSecretsUtilisateur.
  copie.EmpreinteNumerique_ = TypeMotDePasseChiffre{};
  copie.Alea_ = TypeMotDePasseChiffre{};
  copie.DateModif_ = secret.DateModif_;
  // Whether there is a password at all depends on it (EstUnMotDePasseNonVide).
  copie.MotDePasseInitial_ = secret.MotDePasseInitial_;
  copie.Login = TypeLoginChiffre{};
  const TypeGestionDoubleAuthentification& double_ = s.GestionDoubleAuthentification;
  TypeGestionDoubleAuthentification& copieDouble = d.GestionDoubleAuthentification;
  copieDouble.Alea_ = TypeChaineChiffreeSensible{};
  copieDouble.DateModif_ = double_.DateModif_;
  copieDouble.Temporaire_ = double_.Temporaire_;
  // The mode is no secret and has to stay: the password cell's glyph and its hint are chosen from
  // it.
  copieDouble.Mode = double_.Mode;
  copieDouble.EmpreinteCodePIN = TypeChaineChiffreeSensible{};
  d.Adresse1 = s.Adresse1;
  d.Adresse2 = s.Adresse2;
  d.Adresse3 = s.Adresse3;
  d.Adresse4 = s.Adresse4;
  d.CodePostal = s.CodePostal;
  d.NumeroVille = s.NumeroVille;
  d.NumeroRegion = s.NumeroRegion;
  d.NumeroPays = s.NumeroPays;
  d.Email = s.Email;
  d.TelephoneFixe = s.TelephoneFixe;
  d.TelephonePortable = s.TelephonePortable;
  d.AutorisationAccesConsoleHebergement = s.AutorisationAccesConsoleHebergement;
  d.MotDePasseTelechargementCertificat = TypeMotDePasseChiffre{};
  d.DateGenerationMotDePasseTelechargementCertificat = s.DateGenerationMotDePasseTelechargementCertificat;
  d.Synchronise = s.Synchronise;
}

}  // namespace

// AContenu must already carry its user number. When the table or the user is missing the row is
// left as it was, so a caller that needs to know checks the user first, as RafraichirLigne does.
void MAJUtilisateur(TypeAffUtilisateur& AContenu, TXiUtilisateur* AUtilisateurs, TXiIdSourceIdentifiant* AIdentifiants) {
  // Read straight into the row, without the secrets no cell shows.
  const TypeUtilisateur* article = nullptr;
  if (!AUtilisateurs || !AUtilisateurs->TryGetArticlePtr(AContenu.NumeroUtilisateur, article)) return;
  CopierUtilisateurPourListe(*article, AContenu.Utilisateur);
  const TypeUtilisateur& u = AContenu.Utilisateur;
  AContenu.EstDesactive = TXiUtilisateur::EstConnexionInterdite(u);
  // Taken from the base's article and not from u: the copy just made has its login emptied.
  String login = article->SecretAuthentification.Login.GetValeur();
  // The key goes only with a login that really differs; otherwise it stays valid and
  // PreparerCleLogin has nothing to do.
  if (login != AContenu.LoginUtilisateur) {
    AContenu.LoginUtilisateur = std::move(login);
    AContenu.CleLogin = {};
  }
  AContenu.EstSuperviseur = AUtilisateurs->EstUtilisateurSPR(AContenu.NumeroUtilisateur);
  // What the record changed may change these: computed again when shown.
  AContenu.OrdreFctUtilisateur = 0;
  // Empty is the mark of a text not yet computed, as 0 is for the order above; Completer and
  // EstComplet test for it. The places and the rubriques need no reset here, since Completer reads
  // them again and compares at each call.
  AContenu.StrMotDePasseVisu.clear();
  AContenu.StrNomPrenom.clear();
  // The four identifiers come from a table of their own, not from the user's record; without that
  // table they are emptied.
  AContenu.IdentifiantCas = IdentifiantClair(AIdentifiants, AContenu.NumeroUtilisateur, SI_Cas);
  AContenu.IdentifiantLdap = IdentifiantClair(AIdentifiants, AContenu.NumeroUtilisateur, SI_LDap);
  AContenu.IdentifiantWsFed = IdentifiantClair(AIdentifiants, AContenu.NumeroUtilisateur, SI_WsFed);
  AContenu.IdentifiantSaml = IdentifiantClair(AIdentifiants, AContenu.NumeroUtilisateur, SI_Saml);
}

// Puts back the six secrets that CopierUtilisateurPourListe leaves empty. The two functions go
// together: a secret emptied there and not restored here would be missing from the edited record.
void RestaurerSecretsUtilisateur(TypeAffUtilisateur& AContenu, TXiUtilisateur* AUtilisateurs) {
  const TypeUtilisateur* article = nullptr;
  if (AContenu.NumeroUtilisateur == 0 || !AUtilisateurs ||
      !AUtilisateurs->TryGetArticlePtr(AContenu.NumeroUtilisateur, article))
    return;
  const TypeSecretAuthentification& secret = article->SecretAuthentification;
  TypeSecretAuthentification& ligne = AContenu.Utilisateur.SecretAuthentification;
  // A secret the row holds (changed by an edit) is the newer.
  const auto restaurer = [](auto& ADestination, const auto& ASource) {
    if (ADestination.FValeurChiffree.empty()) ADestination = ASource;
  };
  restaurer(ligne.Login, secret.Login);
  restaurer(ligne.EmpreinteNumerique_, secret.EmpreinteNumerique_);
  restaurer(ligne.Alea_, secret.Alea_);
  TypeGestionDoubleAuthentification& double_ = AContenu.Utilisateur.GestionDoubleAuthentification;
  restaurer(double_.Alea_, article->GestionDoubleAuthentification.Alea_);
  restaurer(double_.EmpreinteCodePIN, article->GestionDoubleAuthentification.EmpreinteCodePIN);
  restaurer(AContenu.Utilisateur.MotDePasseTelechargementCertificat, article->MotDePasseTelechargementCertificat);
}

// Prepares a section row with its bare name; Completer adds the number of rows later. The expanded
// state comes from the remembered set, so a section removed and made again opens as it was left.
void InitLigneCumul(TypeAffUtilisateur& AContenu, TRequetesVisuFamilleBU* ARequetes,
                    const TypeEnsemble<uint32_t>& ARubriquesDeployees, uint32_t ANumeroRubrique) {
  AContenu.FNiveauAff = NA_Rubrique;
  AContenu.NumeroRubrique = ANumeroRubrique;
  AContenu.FDeployee = ARubriquesDeployees.Contains(ANumeroRubrique);
  // Section 0 gathers the users without a sub-family in the grouping family.
  AContenu.StrCumul = ANumeroRubrique == 0 || !ARequetes ? LoadResString(TableAffTS_Utilisateurs_RS_Sans_rubrique)
                                                         : ARequetes->GetNomSousFamille(ANumeroRubrique);
}

// ============================================================================
// TTableAffUtilisateur

TTableAffUtilisateur::TTableAffUtilisateur(RefPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs,
                                           RefPtr<IGestionParamsAffListeUtilisateurs> AGestionParametresAffichage,
                                           int32_t ATrierPar)
    : TTableAff<TypeAffUtilisateur>(u"FValeurTri", u"FVisible", u"FChampParente", String(), u"FDeployee",
                                    {u"NumeroUtilisateur", u"NumeroRubrique"}, nullptr),
      FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)),
      FGestionParametresAffichage(std::move(AGestionParametresAffichage)) {
  FNumeroFamilleColonne.Clear();
  FRubriquesDeployees.Clear();
  SetColonnesTri({ATrierPar}, true);
  // Serves the search of a section's row by its rubrique number; the users' rows are found through
  // FIndexRef instead.
  FIndexParRubrique = FXiAff->CreerIndex(false, {u"FNiveauAff", u"NumeroRubrique"});
}

TTableAffUtilisateur::~TTableAffUtilisateur() = default;

// Asked again at each use instead of being kept, since the base may be unloaded during the table's
// life; callers test for nil.
TBaseXiUTI* TTableAffUtilisateur::Base() const {
  return FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
}

// Answers 0 for a column that shows no family. One column follows the current family, whichever it
// is; those from cPremiereColonneFamilleUtilisateurs on have a family of their own in the map. The
// range test comes before the conversion to unsigned, so a negative column such as -1 gives 0.
uint32_t TTableAffUtilisateur::FamilleDeColonne(int32_t ACol) const {
  if (ACol == ColUtilisateurFamille) return FNumFamilleCourante;
  if (ACol < cPremiereColonneFamilleUtilisateurs) return 0;
  return FNumeroFamilleColonne.GetItem(static_cast<uint32_t>(ACol));
}

// Brings the rows in line with the base without starting over: the families are settled, rows of
// departed users go, then each user's sections are compared with the rows already there. A row
// that stays is refreshed in place and keeps its number.
void TTableAffUtilisateur::Configurer(bool AAffichageParCumul, uint32_t ANumeroFamilleCumul,
                                      uint32_t ANumeroFamilleCourante) {
  // The rows are emptied when the display they were built for changes; the
  // settings (read by InitialiserFamilles) have the last word on it, so the
  // comparison is made with the display settled, not with the arguments.
  const bool avantParCumul = FAffichageParCumul;
  const uint32_t avantFamilleCumul = FNumFamilleCumul;
  FAffichageParCumul = AAffichageParCumul;
  FNumFamilleCumul = ANumeroFamilleCumul;
  FNumFamilleCourante = ANumeroFamilleCourante;
  InitialiserFamilles();
  // In the flat display a change of grouping family alters no row, so it does not empty the table.
  if (FAffichageParCumul != avantParCumul || (FAffichageParCumul && FNumFamilleCumul != avantFamilleCumul))
    FXiAff->Vider();
  TBaseXiUTI* base = Base();
  // Rows of users that left the base (all of them once no base is loaded).
  for (uint32_t n : FXiAff->GetNumeros()) {
    // Looked up on each turn, as a number listed at the start may be gone by now: removing a
    // section's last user removes the section too.
    const TypeAffUtilisateur* ligne = nullptr;
    if (!FXiAff->TryGetArticle(n, ligne) || ligne->FNiveauAff != NA_Utilisateur) continue;
    if (!base || !base->Utilisateurs()->Existe(ligne->NumeroUtilisateur)) SupprimerArticleUtilisateur(n);
  }
  if (!base) return;
  TXiRelationFamilleBU* relations = base->RelationsFamilles();
  // Tells whether sub-families are read at all; if not, the users get rubrique 0.
  const bool parCumul = FAffichageParCumul && FNumFamilleCumul != 0;
  // Filled from empty (the first fill, or after the emptying above): no user
  // has a row yet, none is looked for.
  const bool depuisVide = FXiAff->GetNombre() == 0;
  // One list for every user: the flat display (one section, 0) allocates
  // nothing per user.
  std::vector<uint32_t> rubriques;
  for (uint32_t u : base->Utilisateurs()->GetNumeros()) {
    if (parCumul) rubriques = relations->ListerSousFamillesElement(GFBU_Utilisateur, u, FNumFamilleCumul);
    else rubriques.clear();
    // A user with no sub-family still gets a row, in section 0.
    if (rubriques.empty()) rubriques.push_back(0);
    // Sorted for the binary search below, and without duplicates so that a user has one row per
    // section: 7, 3, 7 becomes 3, 7.
    if (rubriques.size() > 1) {
      std::sort(rubriques.begin(), rubriques.end());
      rubriques.erase(std::unique(rubriques.begin(), rubriques.end()), rubriques.end());
    }
    if (depuisVide) {
      for (uint32_t r : rubriques) AjouterArticle(u, r, false);
      continue;
    }
    // Rows in sections the user has left go first. With rows in sections 3 and 5 and the
    // sub-families now 5 and 7, the row in 3 is removed, the one in 5 refreshed and one in 7
    // added.
    for (uint32_t n : NumerosArticlesDUtilisateurNumero(u)) {
      const TypeAffUtilisateur* ligne = nullptr;
      if (FXiAff->TryGetArticle(n, ligne) &&
          !std::binary_search(rubriques.begin(), rubriques.end(), ligne->NumeroRubrique))
        SupprimerArticleUtilisateur(n);
    }
    for (uint32_t r : rubriques) AjouterArticleUtilisateurNumero(u, r);
  }
}

// Picks by the family's own order of sub-families, not by the order of the user's relations: with
// relations 7 and 3 and the family listed as 3, 9, 7, the answer is 3. It is 0 without a base, a
// user or a relation.
uint32_t TTableAffUtilisateur::PremiereRubriqueDUtilisateur(uint32_t ANumeroUtilisateur) const {
  TBaseXiUTI* base = Base();
  if (!base || ANumeroUtilisateur == 0) return 0;
  const std::vector<uint32_t> rubriques =
      base->RelationsFamilles()->ListerSousFamillesElement(GFBU_Utilisateur, ANumeroUtilisateur, FNumFamilleCumul);
  if (rubriques.empty()) return 0;
  for (uint32_t r : base->SousFamilles()->ListerSousFamilles(FNumFamilleCumul))
    if (std::find(rubriques.begin(), rubriques.end(), r) != rubriques.end()) return r;
  // A relation to a sub-family of another family (nothing forbids it): its own.
  return rubriques.front();
}

// The search key is an empty row with just the two indexed fields set. AjouterArticle takes the
// answer 0 as a section still to be made.
uint32_t TTableAffUtilisateur::NumeroArticleDeRubriqueNumero(uint32_t ANumeroRubrique) const {
  TypeAffUtilisateur cle;
  cle.FNiveauAff = NA_Rubrique;
  cle.NumeroRubrique = ANumeroRubrique;
  return FIndexParRubrique->Chercher(&cle, 0);
}

// Returns the user's rows whatever their section, since the key gives the user number alone. User
// 0 stands for nobody and yields nothing.
std::vector<uint32_t> TTableAffUtilisateur::NumerosArticlesDUtilisateurNumero(uint32_t ANumeroUtilisateur) const {
  if (!FIndexRef || ANumeroUtilisateur == 0) return {};
  TypeAffUtilisateur cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  return FIndexRef->GetNumeros(&cle, 1);
}

uint32_t TTableAffUtilisateur::AjouterArticleUtilisateurNumero(uint32_t ANumeroUtilisateur, uint32_t ANumeroRubrique) {
  return AjouterArticle(ANumeroUtilisateur, ANumeroRubrique, true);
}

// Refreshes the user's row in that section or creates it, and returns its number. With
// AChercherExistant false no search is made, so the caller must know that the user has no such
// row, or there would be two; Configurer does so when it fills an empty table.
uint32_t TTableAffUtilisateur::AjouterArticle(uint32_t ANumeroUtilisateur, uint32_t ANumeroRubrique,
                                             bool AChercherExistant) {
  TBaseXiUTI* base = Base();
  TXiUtilisateur* utilisateurs = base ? base->Utilisateurs() : nullptr;
  TXiIdSourceIdentifiant* identifiants = base ? base->IdSourcesIdentifiants() : nullptr;
  // The user's row in that section, looked for only when it may exist.
  const auto chercherExistant = [&]() -> uint32_t {
    if (!AChercherExistant || !FIndexRef) return 0;
    TypeAffUtilisateur cle;
    cle.NumeroUtilisateur = ANumeroUtilisateur;
    cle.NumeroRubrique = ANumeroRubrique;
    return FIndexRef->Chercher(&cle, 0);
  };
  if (const uint32_t existant = chercherExistant()) {
    TypeAffUtilisateur ligne;
    // The row is changed as a copy and written back once, after the login key and the sort columns
    // are ready.
    FXiAff->LireLigneOuErreur(existant, ligne);
    MAJUtilisateur(ligne, utilisateurs, identifiants);
    PreparerCleLogin(ligne);
    // The comparisons read the row's texts as they stand, so the sort columns must be completed
    // before the row is stored: a status order still at 0 would put the row in the wrong place.
    for (int32_t c : GetColonnesTri()) Completer(ligne, c);
    FXiAff->ModifierLigne(existant, ligne);
    return existant;
  }
  // A parent of 0 puts the row at the top level, as in the flat display.
  uint32_t parent = 0;
  if (FAffichageParCumul) {
    parent = NumeroArticleDeRubriqueNumero(ANumeroRubrique);
    // A section comes into being with its first user, and before that user's row, which needs the
    // section's number as its parent.
    if (parent == 0) {
      TypeAffUtilisateur section;
      InitLigneCumul(section, base ? base->VisuFamilles() : nullptr, FRubriquesDeployees, ANumeroRubrique);
      parent = FXiAff->AjouterLigne(section);
    }
  }
  // Built in the table's own article, from an empty row (no rubrique names
  // yet): neither moved nor copied.
  return FXiAff->AjouterLigneEnPlace([&](TypeAffUtilisateur& ligne) {
    ligne.FValeurTri = 0;
    ligne.FNiveauAff = NA_Utilisateur;
    ligne.FChampParente = parent;
    // A row without a section is visible (CalculerVisibilite): set now, the
    // visibility update does not write it again.
    ligne.FVisible = parent == 0;
    ligne.NumeroUtilisateur = ANumeroUtilisateur;
    ligne.NumeroRubrique = ANumeroRubrique;
    MAJUtilisateur(ligne, utilisateurs, identifiants);
    PreparerCleLogin(ligne);
    for (int32_t c : GetColonnesTri()) Completer(ligne, c);
  });
}

// Removes the row, then its section when that was the last row in it, so that no empty section
// remains. It works on one display row: the user's rows in other sections are untouched.
void TTableAffUtilisateur::SupprimerArticleUtilisateur(uint32_t ANumeroArticle) {
  const TypeAffUtilisateur* ligne = nullptr;
  if (!FXiAff->TryGetArticle(ANumeroArticle, ligne)) return;
  // Read before the removal, because ligne points at the table's own article and must not be used
  // afterwards.
  const uint32_t parent = ligne->FChampParente;
  FXiAff->Supprimer(ANumeroArticle);
  const TypeAffUtilisateur* section = nullptr;
  // The children are counted after the removal, so the row just deleted is no longer among them.
  if (parent != 0 && FXiAff->TryGetArticle(parent, section) && section->FNiveauAff == NA_Rubrique &&
      GetListeFils(parent, true).empty())
    FXiAff->Supprimer(parent);
}

// Settles the current family, the grouping family and the grouping itself: the saved settings are
// applied first, then the result is checked against the base's families of kind users, then
// defaults fill the gaps. It can also write to the settings, so calling it is more than a reading.
void TTableAffUtilisateur::InitialiserFamilles() {
  TBaseXiUTI* base = Base();
  TXiFamilleBU* familles = base ? base->Familles() : nullptr;
  if (FGestionParametresAffichage) {
    const uint32_t courante = FGestionParametresAffichage->GetFamilleCourante();
    // A saved family that no longer exists is ignored and the one already held stays; its kind is
    // checked further down, against the list.
    if (familles && courante != 0 && familles->Existe(courante)) FNumFamilleCourante = courante;
    const uint32_t cumul = FGestionParametresAffichage->GetFamilleCumul();
    if (familles && cumul != 0 && familles->Existe(cumul)) FNumFamilleCumul = cumul;
    FAffichageParCumul = FGestionParametresAffichage->GetAvecCumul();
  }
  // Listed in the families' name order, the order of their index.
  const std::vector<uint32_t> liste = familles ? familles->ListerFamillesDuGenre(GFBU_Utilisateur) : std::vector<uint32_t>{};
  const auto existe = [&](uint32_t n) { return std::find(liste.begin(), liste.end(), n) != liste.end(); };
  // The first family by name becomes the current one and is saved. With families 4 and 9 listed
  // and 12 held, 4 is taken.
  if ((FNumFamilleCourante == 0 || !existe(FNumFamilleCourante)) && !liste.empty()) {
    FNumFamilleCourante = liste.front();
    if (FGestionParametresAffichage) FGestionParametresAffichage->SetFamilleCourante(FNumFamilleCourante);
  }
  // A family that is gone, or no longer of kind users, is none.
  if (FNumFamilleCourante != 0 && !existe(FNumFamilleCourante)) FNumFamilleCourante = 0;
  if (FNumFamilleCumul != 0 && !existe(FNumFamilleCumul)) FNumFamilleCumul = 0;
  // The same default for the grouping family, but this one is not written to the settings.
  if (FNumFamilleCumul == 0 && !liste.empty()) FNumFamilleCumul = liste.front();
  // Without a family there is nothing to group by. The settings are reset while FAffichageParCumul
  // still tells that grouping was on, hence the flag is cleared after them.
  if (liste.empty()) {
    if (FAffichageParCumul && FGestionParametresAffichage) FGestionParametresAffichage->SetAvecCumul(false);
    if (FAffichageParCumul && FGestionParametresAffichage) FGestionParametresAffichage->SetFamilleCumul(0);
    FAffichageParCumul = false;
    FNumFamilleCumul = 0;
  }
}

// A row shows when each of its ancestors is expanded: the function climbs from parent to parent
// until it reaches a row without one. A parent that cannot be found hides the row.
bool TTableAffUtilisateur::CalculerVisibilite(uint32_t ANumero) {
  const TypeAffUtilisateur* ligne = nullptr;
  if (!FXiAff->TryGetArticle(ANumero, ligne)) return false;
  if (ligne->FChampParente == 0) return true;
  const TypeAffUtilisateur* parent = nullptr;
  if (!FXiAff->TryGetArticle(ligne->FChampParente, parent)) return false;
  return parent->FDeployee && CalculerVisibilite(ligne->FChampParente);
}

// Completes a user number into the key of a single row when the user may have several. With a
// hidden row of rank 1 in section 3 and a visible one of rank 5 in section 7, section 7 is chosen,
// in whichever order they come. In the flat display, or without a row, the rubrique stays 0.
void TTableAffUtilisateur::RemplirContenuRef(TypeAffUtilisateur& AContenu, uint32_t ANumeroVrai) {
  AContenu.NumeroUtilisateur = ANumeroVrai;
  AContenu.NumeroRubrique = 0;
  if (!FAffichageParCumul) return;
  uint32_t meilleur = 0;
  int32_t rangMeilleur = INT32_MAX;
  bool meilleurVisible = false;
  for (uint32_t n : NumerosArticlesDUtilisateurNumero(ANumeroVrai)) {
    const TypeAffUtilisateur* ligne = nullptr;
    if (!FXiAff->TryGetArticle(n, ligne)) continue;
    const int32_t rang = FXiAff->RangTri(n);
    // A visible row wins over any hidden one; then the first in sort order.
    if (meilleur == 0 || (ligne->FVisible && !meilleurVisible) ||
        (ligne->FVisible == meilleurVisible && rang < rangMeilleur)) {
      meilleur = n;
      rangMeilleur = rang;
      meilleurVisible = ligne->FVisible;
      AContenu.NumeroRubrique = ligne->NumeroRubrique;
    }
  }
}

// The reference is the user number alone, so the rows of one user in several sections share it;
// RemplirContenuRef makes the choice on the way back.
uint32_t TTableAffUtilisateur::GetNumeroArticleRef(const TypeAffUtilisateur& AContenu) {
  return AContenu.NumeroUtilisateur;
}

int32_t TTableAffUtilisateur::ComparerPourTri(const TypeAffUtilisateur& AContenu1,
                                              const TypeAffUtilisateur& AContenu2) {
  // What the column's comparison and the ties' (column -1) come to for two
  // users' rows sorted on the login or the password mask: the logins, in the
  // column's direction. Without the per-column switch and the base's ciphers
  // looked up at each of the sort's comparisons.
  const std::vector<int32_t>& colonnes = GetColonnesTri();
  // A sort on several columns, or a pair with a section row, is left to the inherited comparison.
  // The two columns named here are those TrierNumeros accepts, and both paths have to give the
  // same order of logins.
  if (colonnes.size() == 1 &&
      (colonnes[0] == ColUtilisateurIdentifiantConnexion || colonnes[0] == ColUtilisateurMotDePasse) &&
      AContenu1.FNiveauAff != NA_Rubrique && AContenu2.FNiveauAff != NA_Rubrique)
    return FXiAff->GetSensTri(1) * ComparerLogins(AContenu1, AContenu2);
  return TTableAff<TypeAffUtilisateur>::ComparerPourTri(AContenu1, AContenu2);
}

// Sorts the numbers in place when the sole sort column is the login or the password mask. ANumeros
// is written at the very end, so an answer of false leaves it untouched and the ordinary sort can
// still be used.
bool TTableAffUtilisateur::TrierNumeros(std::span<uint32_t> ANumeros) {
  const std::vector<int32_t>& colonnes = GetColonnesTri();
  if (colonnes.size() != 1 ||
      (colonnes[0] != ColUtilisateurIdentifiantConnexion && colonnes[0] != ColUtilisateurMotDePasse))
    return false;
  // A key and its first 8 bytes (big-endian, zeros after its end): most
  // comparisons end on those, without reading the key.
  struct TEntree {
    uint64_t Tete;
    // Debut is an offset and not a pointer, because the buffer holding the keys may move while it
    // grows.
    uint32_t Debut, Taille, Numero;
  };
  std::vector<TEntree> entrees;
  entrees.reserve(ANumeros.size());
  std::string octets;
  // A first estimate of 16 bytes a key; longer keys simply make the buffer grow.
  octets.reserve(ANumeros.size() * 16);
  for (uint32_t n : ANumeros) {
    const TypeAffUtilisateur* ligne = nullptr;
    // Section rows and rows without a key of the current locale (case
    // ignored, as PreparerCleLogin makes them) compare otherwise.
    if (!FXiAff->TryGetArticle(n, ligne) || ligne->FNiveauAff == NA_Rubrique || !CleCollationAJour(ligne->CleLogin) ||
        (ligne->CleLogin.Generation & 1) == 0)
      return false;
    const std::string& cle = ligne->CleLogin.Octets;
    uint64_t tete = 0;
    // Two bytes 61 62 (hexadecimal) give 6162000000000000. The conversion to unsigned char keeps
    // bytes above 7F from being extended with their sign, which would spoil the order.
    for (size_t i = 0; i < 8; ++i) tete = (tete << 8) | (i < cle.size() ? static_cast<unsigned char>(cle[i]) : 0u);
    entrees.push_back({tete, static_cast<uint32_t>(octets.size()), static_cast<uint32_t>(cle.size()), n});
    octets += cle;
  }
  const int32_t sens = FXiAff->GetSensTri(1);
  // Taken once the loop is over: a pointer taken earlier would dangle after the buffer had moved.
  const char* base = octets.data();
  // As ComparerLogins through the keys (std::string::compare), in the
  // column's direction, then by number.
  std::sort(entrees.begin(), entrees.end(), [sens, base](const TEntree& a, const TEntree& b) {
    int32_t c = 0;
    // With the first byte in the highest place, comparing the two numbers is comparing the bytes
    // in order. Equal heads prove nothing yet: the keys may differ after 8 bytes, or one may end
    // where the other has a zero byte.
    if (a.Tete != b.Tete) {
      c = a.Tete < b.Tete ? -1 : 1;
    } else {
      // Compares the common length as unsigned bytes; if that is equal the shorter key comes
      // first, so a two-byte key precedes the same two bytes followed by a zero.
      const int r = std::memcmp(base + a.Debut, base + b.Debut, std::min(a.Taille, b.Taille));
      c = r != 0 ? (r < 0 ? -1 : 1) : (a.Taille < b.Taille ? -1 : (a.Taille > b.Taille ? 1 : 0));
    }
    // The direction turns the order of the keys and not the tie on the number, which stays
    // ascending both ways and keeps equal logins in a definite order.
    c *= sens;
    return c < 0 || (c == 0 && a.Numero < b.Numero);
  });
  for (size_t i = 0; i < entrees.size(); ++i) ANumeros[i] = entrees[i].Numero;
  return true;
}

// Compares two rows on one column in ascending order; the sort direction is not applied here. It
// reads what Completer has put in the rows and computes nothing itself. Two users equal on the
// column are separated by their logins.
int32_t TTableAffUtilisateur::ComparerArticles(const TypeAffUtilisateur& AContenu1,
                                               const TypeAffUtilisateur& AContenu2, int32_t ACol) {
  if (AContenu1.FNiveauAff == NA_Rubrique || AContenu2.FNiveauAff == NA_Rubrique) {
    // Sections are ordered among themselves only (the sort of the order of sections).
    if (ACol != -1 || AContenu1.FNiveauAff != AContenu2.FNiveauAff) return 0;
    if (AContenu1.NumeroRubrique == AContenu2.NumeroRubrique) return 0;
    // Section 0, the users without a rubrique, goes after the named sections whatever its caption.
    if (AContenu1.NumeroRubrique == 0) return 1;
    if (AContenu2.NumeroRubrique == 0) return -1;
    return Comparer(AContenu1.StrCumul, AContenu2.StrCumul);
  }
  const TypeUtilisateur& u1 = AContenu1.Utilisateur;
  const TypeUtilisateur& u2 = AContenu2.Utilisateur;
  TBaseXiUTI* base = Base();
  IFournisseurChiffreurs* chiffreurs = base ? base->GetFournisseurChiffreurs().get() : nullptr;
  // Enciphered values need the base's ciphers to be compared. Without them the two count as equal
  // and the login decides.
  const auto sensibles = [&](const TypeChaineChiffreeSensible& a, const TypeChaineChiffreeSensible& b) {
    int32_t ordre = 0;
    if (chiffreurs) ChainesSensiblesDifferentes(a, b, chiffreurs, ordre);
    return ordre;
  };
  const auto chiffrees = [&](const TypeChaineChiffree& a, const TypeChaineChiffree& b) {
    int32_t ordre = 0;
    if (chiffreurs) ChainesDifferentes(a, b, chiffreurs, ordre);
    return ordre;
  };
  // A text that is absent and one that is empty are the same here: both come before a filled one,
  // and two of them are equal.
  const auto familles = [&](uint32_t AFamille) {
    String t1, t2;
    const bool a1 = AContenu1.Rubriques.TryGetValue(AFamille, t1) && !t1.empty();
    const bool a2 = AContenu2.Rubriques.TryGetValue(AFamille, t2) && !t2.empty();
    if (a1 && a2) return Comparer(t1, t2);
    if (a1 == a2) return 0;
    return a1 ? 1 : -1;
  };
  int32_t r = 0;
  switch (ACol) {
    case ColUtilisateurDesactive:
      r = ComparerEntiers32(AContenu1.EstDesactive ? 1 : 0, AContenu2.EstDesactive ? 1 : 0);
      break;
    case ColUtilisateurIdentifiantConnexion:
    case ColUtilisateurMotDePasse: break;  // the login decides below
    case ColUtilisateurNom: r = Comparer(u1.Nom, u2.Nom); break;
    case ColUtilisateurPrenom: r = Comparer(u1.Prenom, u2.Prenom); break;
    case ColUtilisateurCivilite: r = Comparer(u1.Civilite, u2.Civilite); break;
    // Compares the order number set by Completer, not the functions themselves, so the sort
    // follows the three cOrdre constants.
    case ColUtilisateurStatut: r = ComparerEntiers32(AContenu1.OrdreFctUtilisateur, AContenu2.OrdreFctUtilisateur); break;
    case ColUtilisateurEmail: r = sensibles(u1.Email, u2.Email); break;
    case ColUtilisateurIndicatifTelFixe:
      r = sensibles(u1.TelephoneFixe.FIndicatif, u2.TelephoneFixe.FIndicatif);
      break;
    case ColUtilisateurTelFixe: r = sensibles(u1.TelephoneFixe.FNumero, u2.TelephoneFixe.FNumero); break;
    case ColUtilisateurIndicatifTelPortable:
      r = sensibles(u1.TelephonePortable.FIndicatif, u2.TelephonePortable.FIndicatif);
      break;
    case ColUtilisateurTelPortable: r = sensibles(u1.TelephonePortable.FNumero, u2.TelephonePortable.FNumero); break;
    case ColUtilisateurIdentLDAP: r = Comparer(AContenu1.IdentifiantLdap, AContenu2.IdentifiantLdap); break;
    case ColUtilisateurIdentCAS: r = Comparer(AContenu1.IdentifiantCas, AContenu2.IdentifiantCas); break;
    case ColUtilisateurIdentWsFed: r = Comparer(AContenu1.IdentifiantWsFed, AContenu2.IdentifiantWsFed); break;
    case ColUtilisateurIdentSaml: r = Comparer(AContenu1.IdentifiantSaml, AContenu2.IdentifiantSaml); break;
    case ColUtilisateurAdresse1: r = chiffrees(u1.Adresse1, u2.Adresse1); break;
    case ColUtilisateurAdresse2: r = chiffrees(u1.Adresse2, u2.Adresse2); break;
    case ColUtilisateurAdresse3: r = chiffrees(u1.Adresse3, u2.Adresse3); break;
    case ColUtilisateurAdresse4: r = chiffrees(u1.Adresse4, u2.Adresse4); break;
    case ColUtilisateurCodePostal: r = chiffrees(u1.CodePostal, u2.CodePostal); break;
    case ColUtilisateurVille: r = Comparer(AContenu1.StrVille, AContenu2.StrVille); break;
    case ColUtilisateurRegion: r = Comparer(AContenu1.StrRegion, AContenu2.StrRegion); break;
    case ColUtilisateurPays: r = Comparer(AContenu1.StrPays, AContenu2.StrPays); break;
    default:
      // A column without a family leaves r at 0. Column -1, used for ties, takes this way too when
      // both rows are users.
      if (const uint32_t famille = FamilleDeColonne(ACol)) r = familles(famille);
      break;
  }
  return r != 0 ? r : ComparerLogins(AContenu1, AContenu2);
}

// Gives the text a cell holds at this moment, without completing anything: the mask, the places
// and the rubriques are as Completer left them. A section row answers its caption for whichever
// column is asked.
String TTableAffUtilisateur::GetTexteChampStd(uint32_t, const TypeAffUtilisateur& AContenu, int32_t ACol) {
  if (AContenu.FNiveauAff == NA_Rubrique) return AContenu.StrCumul;
  const TypeUtilisateur& u = AContenu.Utilisateur;
  TBaseXiUTI* base = Base();
  // Deciphered at each request and not stored in the row; without a base the text is empty.
  const auto sensible = [&](const TypeChaineChiffreeSensible& v) {
    return base ? base->DechiffrerChaineSensible(v) : String();
  };
  const auto chiffree = [&](const TypeChaineChiffree& v) { return base ? base->DechiffrerChaine(v) : String(); };
  switch (ACol) {
    case ColUtilisateurIdentifiantConnexion: return AContenu.LoginUtilisateur;
    case ColUtilisateurNom: return u.Nom;
    case ColUtilisateurPrenom: return u.Prenom;
    case ColUtilisateurCivilite: return u.Civilite;
    // Only ever the mask of the secret: the text is exported and copied too.
    case ColUtilisateurMotDePasse: return AContenu.StrMotDePasseVisu;
    case ColUtilisateurEmail: return sensible(u.Email);
    case ColUtilisateurIndicatifTelFixe: return sensible(u.TelephoneFixe.FIndicatif);
    case ColUtilisateurTelFixe: return sensible(u.TelephoneFixe.FNumero);
    case ColUtilisateurIndicatifTelPortable: return sensible(u.TelephonePortable.FIndicatif);
    case ColUtilisateurTelPortable: return sensible(u.TelephonePortable.FNumero);
    case ColUtilisateurIdentLDAP: return AContenu.IdentifiantLdap;
    case ColUtilisateurIdentCAS: return AContenu.IdentifiantCas;
    case ColUtilisateurIdentWsFed: return AContenu.IdentifiantWsFed;
    case ColUtilisateurIdentSaml: return AContenu.IdentifiantSaml;
    case ColUtilisateurAdresse1: return chiffree(u.Adresse1);
    case ColUtilisateurAdresse2: return chiffree(u.Adresse2);
    case ColUtilisateurAdresse3: return chiffree(u.Adresse3);
    case ColUtilisateurAdresse4: return chiffree(u.Adresse4);
    case ColUtilisateurCodePostal: return chiffree(u.CodePostal);
    case ColUtilisateurVille: return AContenu.StrVille;
    case ColUtilisateurRegion: return AContenu.StrRegion;
    case ColUtilisateurPays: return AContenu.StrPays;
    // These two columns have no text: GetCaractereCelluleContenu draws them as glyphs.
    case ColUtilisateurDesactive:
    case ColUtilisateurStatut: return {};
    default: {
      const uint32_t famille = FamilleDeColonne(ACol);
      return famille != 0 ? AContenu.Rubriques.GetItem(famille) : String();
    }
  }
}

// ABase must not be nil: Completer, which calls this, has already returned in that case.
String TTableAffUtilisateur::TexteRubriques(TBaseXiUTI* ABase, uint32_t ANumeroUtilisateur,
                                            uint32_t ANumeroFamille) const {
  const std::vector<uint32_t> rubriques =
      ABase->RelationsFamilles()->ListerSousFamillesElement(GFBU_Utilisateur, ANumeroUtilisateur, ANumeroFamille);
  return ABase->VisuFamilles()->GetNomsSousFamilles(rubriques);
}

// Fills in what the column needs and tells whether the row was changed. Columns that share a value
// share its computation. EstComplet answers the matching question without computing, so a column
// added to one needs its counterpart in the other.
bool TTableAffUtilisateur::Completer(TypeAffUtilisateur& AContenu, int32_t ACol) {
  TBaseXiUTI* base = Base();
  if (!base) return false;
  if (AContenu.FNiveauAff == NA_Rubrique) {
    const uint32_t n = NumeroArticleDeRubriqueNumero(AContenu.NumeroRubrique);
    const String nom = AContenu.NumeroRubrique == 0 ? LoadResString(TableAffTS_Utilisateurs_RS_Sans_rubrique)
                                                    : base->VisuFamilles()->GetNomSousFamille(AContenu.NumeroRubrique);
    // The count is that of the section's child rows: a section named Nord with three of them reads
    // "Nord (3)". It is made again on each call and compared with the old caption, because rows
    // come and go without the section being told.
    const String texte =
        nom + u" (" + IntToStr(n != 0 ? static_cast<int32_t>(GetListeFils(n, true).size()) : 0) + u")";
    if (texte == AContenu.StrCumul) return false;
    AContenu.StrCumul = texte;
    return true;
  }
  const uint32_t u = AContenu.NumeroUtilisateur;
  switch (ACol) {
    case ColUtilisateurNom:
    case ColUtilisateurPrenom:
    case ColUtilisateurCivilite:
      // One composed name serves the three columns; it is kept until MAJUtilisateur clears it.
      if (!AContenu.StrNomPrenom.empty()) return false;
      AContenu.StrNomPrenom = base->Utilisateurs()->GetLibelleUtilisateur(u, cFormatNomPrenom);
      return !AContenu.StrNomPrenom.empty();
    case ColUtilisateurStatut: {
      // 0 means not yet computed, so the three order constants have to differ from it.
      if (AContenu.OrdreFctUtilisateur != 0) return false;
      const TypeFonctionsUtilisateur& f = AContenu.Utilisateur.FonctionsUtilisateur;
      // The highest function is tested first: a user who is both super-administrator and potential
      // base administrator counts as super-administrator.
      AContenu.OrdreFctUtilisateur = f.Contains(FU_SuperAdministrateur)  ? cOrdreSuperAdministrateur
                                     : f.Contains(FU_AdminBasePotentiel) ? cOrdreAdministrateurBase
                                                                         : cOrdreUtilisateur;
      return true;
    }
    case ColUtilisateurMotDePasse:
      if (!AContenu.StrMotDePasseVisu.empty()) return false;
      AContenu.StrMotDePasseVisu = AContenu.Utilisateur.SecretAuthentification.StrMotDePasseVisu(false);
      // An empty mask looks the same as one not computed, so it is asked for again next time;
      // answering false avoids reporting a change that did not take place.
      return !AContenu.StrMotDePasseVisu.empty();
    case ColUtilisateurVille:
    case ColUtilisateurRegion:
    case ColUtilisateurPays: {
      TRequetesVisuUtilisateur* visu = base->VisuUtilisateurs();
      // The three places are read together whichever was asked for, so one call brings the three
      // columns up to date.
      const String ville = visu->GetNomVille(u), region = visu->GetNomRegion(u), pays = visu->GetNomPays(u);
      if (ville == AContenu.StrVille && region == AContenu.StrRegion && pays == AContenu.StrPays) return false;
      AContenu.StrVille = ville;
      AContenu.StrRegion = region;
      AContenu.StrPays = pays;
      return true;
    }
    default: {
      const uint32_t famille = FamilleDeColonne(ACol);
      if (famille == 0) return false;
      const String texte = TexteRubriques(base, u, famille);
      String avant;
      // An empty text is recorded as well: on the first call the family has no entry yet, so the
      // row counts as changed even when the user has no rubrique there.
      if (AContenu.Rubriques.TryGetValue(famille, avant) && avant == texte) return false;
      AContenu.Rubriques.AddOrSetValue(famille, texte);
      return true;
    }
  }
}

bool TTableAffUtilisateur::EstComplet(const TypeAffUtilisateur& AContenu, int32_t ACol) {
  // As Completer decides, without computing: the section rows' counts, the
  // places and the rubriques are computed again at every question.
  if (!Base()) return true;
  if (AContenu.FNiveauAff == NA_Rubrique) return false;
  switch (ACol) {
    case ColUtilisateurNom:
    case ColUtilisateurPrenom:
    case ColUtilisateurCivilite: return !AContenu.StrNomPrenom.empty();
    case ColUtilisateurStatut: return AContenu.OrdreFctUtilisateur != 0;
    case ColUtilisateurMotDePasse: return !AContenu.StrMotDePasseVisu.empty();
    case ColUtilisateurVille:
    case ColUtilisateurRegion:
    case ColUtilisateurPays: return false;
    // A column without a family has nothing to compute and is complete as it stands.
    default: return FamilleDeColonne(ACol) == 0;
  }
}

bool TTableAffUtilisateur::EstDeployable(uint32_t, const TypeAffUtilisateur& AContenu) {
  return AContenu.FNiveauAff == NA_Rubrique;
}

// The set holds rubrique numbers and not row numbers, since section rows are deleted and made
// again under the table's hand. InitLigneCumul reads it when it builds a section.
void TTableAffUtilisateur::SurDeploiementArticle(uint32_t, const TypeAffUtilisateur& AContenu, bool ADeployer) {
  if (AContenu.FNiveauAff != NA_Rubrique) return;
  if (ADeployer)
    FRubriquesDeployees.Add(AContenu.NumeroRubrique);
  else
    FRubriquesDeployees.Remove(AContenu.NumeroRubrique);
}

// ============================================================================
// TContenuAffUtilisateur

TContenuAffUtilisateur::TContenuAffUtilisateur(TTableAffUtilisateur* ATable,
                                               RefPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs,
                                               RefPtr<IInformationApplication> AInformationApplication,
                                               uint32_t ANumeroServeurDonneesModificateur,
                                               TRafraichissement ARafraichir)
    : TContenuSelecAff<TypeAffUtilisateur>(ATable),
      FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)),
      FInformationApplication(std::move(AInformationApplication)),
      FNumeroServeurDonneesModificateur(ANumeroServeurDonneesModificateur),
      FRafraichir(std::move(ARafraichir)) {
  // Without the image cache (a program without pictures), no image.
  try {
    FIconeMdpPersonnalise = GetCachedImage(u"IconeMdpPersonnalise");
  } catch (const Exception&) {
    // A nil icon needs no further test: GetImageCelluleContenu then returns nil, which it also
    // does for a cell without a picture.
    FIconeMdpPersonnalise = nullptr;
  }
  // Made without an owner, so the destructor has to delete it.
  FMenuFamilles = new TNVPopupMenu(nullptr);
  // Done at once so that the columns' titles can name their family before the first Configurer.
  Table()->InitialiserFamilles();
}

// FMenuBoutonFamilles is made on the first request for the family column's title; it may still be
// nil here, and deleting nil does nothing.
TContenuAffUtilisateur::~TContenuAffUtilisateur() {
  delete FMenuFamilles;
  delete FMenuBoutonFamilles;
}

// The right is asked for this particular user and this data server, from the session's security
// extension. No base or no extension means no.
bool TContenuAffUtilisateur::PeutGererMotDePasse(const TypeAffUtilisateur& AContenu) {
  TBaseXiUTI* base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  if (!base) return false;
  RefPtr<IDroitGestionSecuriteUTI> droit = ExtensionSession<IDroitGestionSecuriteUTI>(base->GetSession().get());
  return droit && droit->PeutModifierMotDePasse1(AContenu.NumeroUtilisateur, FNumeroServeurDonneesModificateur);
}

// Speaks of the session's user, not of a row. A session without the security extension counts as
// an ordinary one.
bool TContenuAffUtilisateur::EstSuperAdministrateurCourant() {
  TBaseXiUTI* base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  if (!base) return false;
  RefPtr<IDroitGestionSecuriteUTI> droit = ExtensionSession<IDroitGestionSecuriteUTI>(base->GetSession().get());
  return droit && droit->EstSuperAdministrateur();
}

// Dialling codes without a plus sign. France's 33 also serves without application information and
// for a country not listed here.
String TContenuAffUtilisateur::IndicatifParDefaut() {
  switch (FInformationApplication ? FInformationApplication->GetPaysDistribution() : FRANCE) {
    case ITALIE: return u"39";
    case ANGLETERRE: return u"44";
    default: return u"33";
  }
}

// Expands the section of the first selected row, in sort order, whose section can be read, and
// stops there: with rows selected in three sections, one is opened. Nothing is done in the flat
// display or when the list has check boxes.
void TContenuAffUtilisateur::DeployerSelection(TListeSelec* AListe) {
  if (!AListe || AvecCheck(AListe) || !Table()->AffichageParCumul()) return;
  bool avecParent = false;
  for (uint32_t n : OrdonnerParTri(FNumerosCoches)) {
    TypeAffUtilisateur ligne;
    if (!Lire(n, ligne) || ligne.FChampParente == 0) continue;
    avecParent = true;
    TypeAffUtilisateur section;
    if (!Lire(ligne.FChampParente, section)) continue;
    // Expanded at once, not only remembered: the refresh that follows keeps the row.
    section.FDeployee = true;
    GetTableXi()->ModifierLigne(ligne.FChampParente, section);
    // Recorded too, so that the section opens again if its row is removed and rebuilt.
    Table()->RubriquesDeployees().Add(section.NumeroRubrique);
    break;
  }
  if (avecParent) AListe->Actualiser(true);
}

// Filled again at each opening, so the menu follows the base's families. The tag carries the
// family's number; 0, which is no family, marks the entry for a new one. Without a base that entry
// stands alone.
void TContenuAffUtilisateur::RemplirMenuFamilles() {
  FMenuFamilles->Items()->Clear();
  auto* nouveau = new TMenuItem(FMenuFamilles);
  nouveau->SetCaption(LoadResString(TableAffTS_Utilisateurs_RS_Nouveau));
  nouveau->SetTag(0);
  nouveau->OnClick = TNotifyEvent(this, &TContenuAffUtilisateur::MenuFamilleClick);
  FMenuFamilles->Items()->Add(nouveau);
  TBaseXiUTI* base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  if (!base) return;
  for (uint32_t f : base->Familles()->ListerFamillesDuGenre(GFBU_Utilisateur)) {
    auto* item = new TMenuItem(FMenuFamilles);
    item->SetCaption(base->VisuFamilles()->GetNomFamille(f));
    item->SetTag(static_cast<intptr_t>(f));
    item->OnClick = TNotifyEvent(this, &TContenuAffUtilisateur::MenuFamilleClick);
    FMenuFamilles->Items()->Add(item);
  }
}

void TContenuAffUtilisateur::OuvrirPuisRafraichir(const std::function<void()>& AOuvrir) {
  // The dialog runs the console's events: the list, and this content with
  // it, may go while it is open (the server lost); the hook is copied, and
  // nothing of the content is reached after it once the content is gone.
  const std::function<void()> ouvrir = AOuvrir;
  const std::weak_ptr<char> vie = FVie;
  if (ouvrir) ouvrir();
  // The weak pointer is a local and can be asked even when the content is gone; it must be tested
  // before FRafraichir, which is a member and would then no longer exist.
  if (!vie.expired() && FRafraichir) FRafraichir();
}

void TContenuAffUtilisateur::MenuFamilleClick(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  if (!item) return;
  if (item->Tag() != 0) {
    // ChoisirFamille refreshes by itself, so the way through the dialog is not taken as well.
    ChoisirFamille(static_cast<uint32_t>(item->Tag()));
    return;
  }
  // Tag 0, the entry for a new family, opens the same editor as the title's settings button.
  OuvrirPuisRafraichir(ProcEditerFamilles);
}

void TContenuAffUtilisateur::BoutonFamillesClick(TObject* ASender) {
  RemplirMenuFamilles();
  // Under the button that opened it. The title's button is drawn by the
  // grid, not a control: its place is in the grid's client area.
  forms::TPoint p{0, 0};
  if (auto* controle = dynamic_cast<forms::TControl*>(ASender))
    p = controle->ClientToScreen(forms::TPoint{-1, controle->Height() + 1});
  else if (auto* dessine = dynamic_cast<TDrawControl*>(ASender); dessine && dessine->Owner()) {
    const forms::TPoint bas = dessine->GetDropDownPoint();
    p = dessine->Owner()->ClientToScreen(forms::TPoint{bas.X - 1, bas.Y + 1});
  } else {
    // A sender that is neither a control nor a drawn button with an owner gives no place, so the
    // menu opens at the mouse.
    p = forms::GetCursorPos();
  }
  FMenuFamilles->Popup(p.X, p.Y);
}

void TContenuAffUtilisateur::BoutonEditerFamillesClick(TObject*) { OuvrirPuisRafraichir(ProcEditerFamilles); }

void TContenuAffUtilisateur::BoutonParametresMotDePasseClick(TObject*) {
  OuvrirPuisRafraichir(ProcParametresSecuriteMotDePasse);
}

// The order matters. InitialiserFamilles lets the saved settings win over the table's family, so
// the choice has to be stored there before the refresh, or the next Configurer would bring the
// previous family back.
void TContenuAffUtilisateur::ChoisirFamille(uint32_t ANumeroFamille) {
  Table()->SetNumeroFamilleCourante(ANumeroFamille);
  if (const RefPtr<IGestionParamsAffListeUtilisateurs>& parametres = Table()->GestionParametresAffichage())
    parametres->SetFamilleCourante(ANumeroFamille);
  if (FRafraichir) FRafraichir();
}

String TContenuAffUtilisateur::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  TBaseXiUTI* base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  if (AColonne == ColUtilisateurDesactive) return {};
  // This column's title is the name of the family it shows at the time, or a general word when
  // there is no current family or no base.
  if (AColonne == ColUtilisateurFamille) {
    const uint32_t f = Table()->NumeroFamilleCourante();
    return f != 0 && base ? base->VisuFamilles()->GetNomFamille(f) : LoadResString(TableAffTS_Utilisateurs_RS_Familles);
  }
  // The range is tested before the conversion, as the family columns beyond it have no value in
  // the enumeration.
  if (AColonne >= 0 && AColonne < cPremiereColonneFamilleUtilisateurs)
    return TitreColonneUtilisateurs(static_cast<TypeColonneUtilisateurs>(AColonne));
  const uint32_t f = Table()->FamilleDeColonne(AColonne);
  if (f == 0 || !base) return {};
  // The word in parentheses tells a family's own column from the one that follows the current
  // family, which could bear the same name.
  return base->VisuFamilles()->GetNomFamille(f) + u" (" + LoadResString(TableAffTS_Utilisateurs_RS_Familles) + u")";
}

// Differs from the full title on the family columns: the name stands alone, without the word in
// parentheses.
String TContenuAffUtilisateur::GetLibelleCourtColonne(TListeSelec* AListe, int32_t AColonne,
                                                      TypeLigneTitre ALigneTitre) {
  if (AColonne == ColUtilisateurDesactive) return {};
  if (AColonne == ColUtilisateurFamille) return GetTitreColonne(AListe, AColonne, ALigneTitre);
  if (AColonne >= 0 && AColonne < cPremiereColonneFamilleUtilisateurs)
    return TitreCourtColonneUtilisateurs(static_cast<TypeColonneUtilisateurs>(AColonne));
  TBaseXiUTI* base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  const uint32_t f = Table()->FamilleDeColonne(AColonne);
  return f != 0 && base ? base->VisuFamilles()->GetNomFamille(f) : String();
}

// The hints exist for the fixed columns; a family column has none.
String TContenuAffUtilisateur::GetHintTitre(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  if (AColonne < 0 || AColonne >= cPremiereColonneFamilleUtilisateurs) return {};
  return HintColonneUtilisateurs(static_cast<TypeColonneUtilisateurs>(AColonne));
}

// The title of the deactivation column is this glyph; its two text titles are empty.
TypeInfoChar TContenuAffUtilisateur::GetCaractereTitre(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  if (AColonne != ColUtilisateurDesactive) return TypeInfoChar{};
  return TypeInfoChar::CreateBasic(static_cast<TypeCodeChar>(cGlypheUtilisateurDesactive), CouleurVerte(false),
                                   efsNormal, rNormal);
}

bool TContenuAffUtilisateur::GetOptionsAffichageTitre(TListeSelec* AListe, TypeLigneTitre ALigneTitre,
                                                      int32_t AColonne, TypeOptionsAffichageTitre& AOptions) {
  TContenuSelecAff<TypeAffUtilisateur>::GetOptionsAffichageTitre(AListe, ALigneTitre, AColonne, AOptions);
  // The button is offered when the host has set the hook, since there would be nothing to open
  // otherwise.
  if (AColonne == ColUtilisateurMotDePasse && ProcParametresSecuriteMotDePasse)
    AOptions.AjouterBoutonParametres(String(),
                                     TNotifyEvent(this, &TContenuAffUtilisateur::BoutonParametresMotDePasseClick));
  if (AColonne == ColUtilisateurFamille) {
    // Made once and reused each time the options are asked for. The menu with the families is
    // another one, FMenuFamilles, which BoutonFamillesClick fills and opens at the click.
    if (!FMenuBoutonFamilles) FMenuBoutonFamilles = new forms::TPopupMenu(nullptr);
    AOptions.FTitreColBtnCle = LoadResString(TableAffTS_Utilisateurs_RS_Toutes_les_familles);
    AOptions.AjouterBoutonPopup(FMenuBoutonFamilles, String(),
                                TNotifyEvent(this, &TContenuAffUtilisateur::BoutonFamillesClick));
  }
  // The families' editor can be reached from the current family's column and from the additional
  // ones, provided the table has a family for that column.
  if (ProcEditerFamilles && (AColonne == ColUtilisateurFamille ||
                             (AColonne >= cPremiereColonneFamilleUtilisateurs &&
                              Table()->NumeroFamilleColonne().ContainsKey(static_cast<uint32_t>(AColonne)))))
    AOptions.AjouterBoutonParametres(String(),
                                     TNotifyEvent(this, &TContenuAffUtilisateur::BoutonEditerFamillesClick));
  return true;
}

// Adds to the inherited locks: a section row is locked in each column, and a user's password cell
// is locked when the session may not manage that user's password. A negative rank is no row and
// gets no lock from here.
bool TContenuAffUtilisateur::EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) {
  if (TContenuSelecAff<TypeAffUtilisateur>::EstCelluleVerrouillee(AListe, AColonne, ARang)) return true;
  if (ARang < 0) return false;
  // Nothing completed or written back: the level and the user number decide.
  const TypeAffUtilisateur ligne = Table()->GetContenuDeLigne(ARang, {});
  if (ligne.FNiveauAff != NA_Utilisateur) return true;
  return AColonne == ColUtilisateurMotDePasse && !PeutGererMotDePasse(ligne);
}

// The status cell shows a glyph, so its hint puts the status into words. The password's hint is
// reserved to those who may manage it, and AForcer is set only when there is such a text;
// otherwise it keeps the value the caller gave.
String TContenuAffUtilisateur::ForcerHintContenu(TListeSelec*, uint32_t, const TypeAffUtilisateur& AContenu,
                                                 int32_t AColonne, int32_t, bool& AForcer) {
  if (AContenu.FNiveauAff != NA_Utilisateur) return {};
  if (AColonne == ColUtilisateurStatut) {
    const TypeFonctionsUtilisateur& f = AContenu.Utilisateur.FonctionsUtilisateur;
    return LoadResString(f.Contains(FU_SuperAdministrateur)  ? TableAffTS_Utilisateurs_RS_Statut_SuperAdmin
                         : f.Contains(FU_AdminBasePotentiel) ? TableAffTS_Utilisateurs_RS_Statut_AdminBase
                                                             : TableAffTS_Utilisateurs_RS_Statut_Utilisateur);
  }
  if (AColonne == ColUtilisateurMotDePasse && PeutGererMotDePasse(AContenu)) {
    // Never as the author of the password: the hint never holds it in clear.
    const String hint = AContenu.Utilisateur.SecretAuthentification.StrHintMotDePasse(false, false);
    if (!hint.empty()) AForcer = true;
    return hint;
  }
  return {};
}

// The picture marks a password that is personalised, temporary and not empty, the three together;
// nil means no picture.
forms::TGraphic* TContenuAffUtilisateur::GetImageCelluleContenu(TListeSelec*, uint32_t,
                                                                const TypeAffUtilisateur& AContenu, int32_t AColonne,
                                                                int32_t, TypeOptionsAffichageImageCellule&) {
  if (AContenu.FNiveauAff != NA_Utilisateur || AColonne != ColUtilisateurMotDePasse) return nullptr;
  const TypeSecretAuthentification& s = AContenu.Utilisateur.SecretAuthentification;
  if (s.EstUnMotDePassePersonnalise() && s.EstUnMotDePasseTemporaire() && s.EstUnMotDePasseNonVide())
    return FIconeMdpPersonnalise;
  return nullptr;
}

TypeInfoChar TContenuAffUtilisateur::GetCaractereCelluleContenu(TListeSelec*, uint32_t,
                                                                const TypeAffUtilisateur& AContenu, int32_t AColonne,
                                                                int32_t, const TypeOptionsAffichageCellule&) {
  if (AContenu.FNiveauAff != NA_Utilisateur) return TypeInfoChar{};
  const TypeFonctionsUtilisateur& f = AContenu.Utilisateur.FonctionsUtilisateur;
  switch (AColonne) {
    case ColUtilisateurDesactive:
      // The glyph is the same in both states and the colour makes the difference: the text colour
      // when connection is forbidden, green when it is allowed.
      return TypeInfoChar::CreateBasic(static_cast<TypeCodeChar>(cGlypheUtilisateurDesactive),
                                       TXiUtilisateur::EstConnexionInterdite(AContenu.Utilisateur)
                                           ? CouleurTexte(true)
                                           : CouleurVerte(false),
                                       efsNormal, rNormal);
    case ColUtilisateurStatut: {
      // The same precedence as in Completer and in the hint, so the glyph, the sort order and the
      // words agree for a user who has both functions.
      const uint32_t glyphe = f.Contains(FU_SuperAdministrateur)  ? cGlypheStatutSuperAdministrateur
                              : f.Contains(FU_AdminBasePotentiel) ? cGlypheStatutAdministrateurBase
                                                                  : cGlypheStatutUtilisateur;
      return TypeInfoChar::CreateBasic(static_cast<TypeCodeChar>(glyphe), CouleurTexte(true), efsNormal, rNormal);
    }
    case ColUtilisateurMotDePasse: {
      uint32_t glyphe = 0;
      const ResString* texte = nullptr;
      // The password cell also shows the double authentication: each mode has its glyph and a hint
      // text.
      switch (AContenu.Utilisateur.GestionDoubleAuthentification.Mode) {
        case MGDA_Inactive:
          glyphe = cGlypheDoubleAuthInactive;
          texte = &TableAffTS_Utilisateurs_RS_DA_Inactive;
          break;
        case MGDA_NotificationSeulement:
          glyphe = cGlypheDoubleAuthNotification;
          texte = &TableAffTS_Utilisateurs_RS_DA_Notification;
          break;
        case MGDA_SaisieCodePIN:
          glyphe = cGlypheDoubleAuthCodePIN;
          texte = &TableAffTS_Utilisateurs_RS_DA_CodePIN;
          break;
        // A mode not listed draws nothing, and leaves before texte, still nil, would be read.
        default: return TypeInfoChar{};
      }
      TypeInfoChar c =
          TypeInfoChar::CreateBasic(static_cast<TypeCodeChar>(glyphe), CouleurTexte(true), efsNormal, rNormal);
      c.HintCommentaire = LoadResString(*texte);
      return c;
    }
    default: return TypeInfoChar{};
  }
}

// Puts the glyph on the right of the password cell, beside the mask. The hint is the one attached
// to the cell's character, so the two cannot tell different things.
void TContenuAffUtilisateur::GetOptionsGlypheCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                                     TypeOptionsAffichageImageCellule& AOptions) {
  if (AColonne != ColUtilisateurMotDePasse) return;
  AOptions.HAlign = forms::taRightJustify;
  AOptions.Hint = GetCaractereCellule(AListe, AColonne, ARang, TypeOptionsAffichageCellule{}).HintCommentaire;
}

bool TContenuAffUtilisateur::GetOptionsAffichageCelluleContenu(TListeSelec* AListe, uint32_t ANumero,
                                                               const TypeAffUtilisateur& AContenu, int32_t AColonne,
                                                               int32_t ARang, TypeOptionsAffichageCellule& AOptions) {
  TContenuSelecAff<TypeAffUtilisateur>::GetOptionsAffichageCelluleContenu(AListe, ANumero, AContenu, AColonne, ARang,
                                                                          AOptions);
  // Number 0 is no row: the inherited options are enough.
  if (ANumero == 0) return true;
  if (AContenu.FNiveauAff == NA_Rubrique) {
    AOptions.InitCumul(1, false);
    return true;
  }
  const bool super = EstSuperAdministrateurCourant();
  // A super-administrator's row is closed to others from the login to the status. The test is a
  // range, so it depends on the order of the column numbers: a column inserted between the two
  // falls under the rule.
  if (AContenu.EstSuperviseur && AColonne >= ColUtilisateurIdentifiantConnexion && AColonne <= ColUtilisateurStatut &&
      !super)
    AOptions.EstEditable = false;
  // On another user's row the status alone is closed, so that granting a status stays with
  // super-administrators.
  if (!AContenu.EstSuperviseur && AColonne == ColUtilisateurStatut && !super) AOptions.EstEditable = false;
  // Holds for super-administrators too: this identifier is shown in the list but not typed there.
  if (AColonne == ColUtilisateurIdentLDAP) AOptions.EstEditable = false;
  if (AColonne == ColUtilisateurEmail) {
    TBaseXiUTI* base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
    // The colour depends on the addresses found in the text, hence the deciphering.
    if (base) TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(base->DechiffrerChaineSensible(AContenu.Utilisateur.Email), AOptions.FontColor);
  }
  return true;
}

// Builds a probe row with the typed text in the field that ComparerArticles reads for that column,
// so the search can compare it with the real rows; the two switches have to stay in step. Outside
// the login columns the probe's login is empty, so on an equal text it sorts before rows that have
// one.
TypeAffUtilisateur TContenuAffUtilisateur::GetContenuRecherche(TListeSelec*, const String& ATexte, int32_t AColonne) {
  TypeAffUtilisateur sonde;
  sonde.FNiveauAff = NA_Utilisateur;
  sonde.Rubriques.Clear();
  TBaseXiUTI* base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  IFournisseurChiffreurs* chiffreurs = base ? base->GetFournisseurChiffreurs().get() : nullptr;
  TypeUtilisateur& u = sonde.Utilisateur;
  // Compares the start of the word with the typed text, accents ignored: three letters typed are
  // set against the word's first three. A text longer than the word cannot match, and an empty one
  // matches.
  const auto commencePar = [&](const ResString& AMot) {
    const String mot = LoadResString(AMot);
    if (ATexte.size() > mot.size()) return false;
    return ComparerChainesSansAccents(mot.substr(0, ATexte.size()), ATexte) == 0;
  };
  switch (AColonne) {
    case ColUtilisateurIdentifiantConnexion:
    // The password column is sorted on the login, so it is searched on the login too.
    case ColUtilisateurMotDePasse: sonde.LoginUtilisateur = ATexte; break;
    case ColUtilisateurNom: u.Nom = ATexte; break;
    case ColUtilisateurPrenom: u.Prenom = ATexte; break;
    case ColUtilisateurCivilite: u.Civilite = ATexte; break;
    case ColUtilisateurStatut:
      // What matches neither word is taken as an ordinary user; an empty text stops at the first
      // test and gives super-administrator.
      sonde.OrdreFctUtilisateur = commencePar(TableAffTS_Utilisateurs_RS_Superadministrateur)      ? cOrdreSuperAdministrateur
                                  : commencePar(TableAffTS_Utilisateurs_RS_Administrateur_de_base) ? cOrdreAdministrateurBase
                                                                                                    : cOrdreUtilisateur;
      break;
    case ColUtilisateurEmail:
      // The field and its comparison work on enciphered values, so the typed text is enciphered
      // first. Without ciphers it stays empty, and ComparerArticles then takes the column as
      // equal.
      if (chiffreurs) u.Email = ChiffrerChaineSensible(ATexte, chiffreurs);
      break;
    case ColUtilisateurIndicatifTelFixe:
      if (chiffreurs) u.TelephoneFixe.SetIndicatif(ATexte, chiffreurs);
      break;
    case ColUtilisateurTelFixe:
      if (chiffreurs) u.TelephoneFixe.SetNumero(ATexte, chiffreurs);
      break;
    case ColUtilisateurIndicatifTelPortable:
      if (chiffreurs) u.TelephonePortable.SetIndicatif(ATexte, chiffreurs);
      break;
    case ColUtilisateurTelPortable:
      if (chiffreurs) u.TelephonePortable.SetNumero(ATexte, chiffreurs);
      break;
    case ColUtilisateurIdentLDAP: sonde.IdentifiantLdap = ATexte; break;
    case ColUtilisateurIdentCAS: sonde.IdentifiantCas = ATexte; break;
    case ColUtilisateurIdentWsFed: sonde.IdentifiantWsFed = ATexte; break;
    case ColUtilisateurIdentSaml: sonde.IdentifiantSaml = ATexte; break;
    case ColUtilisateurAdresse1:
      if (chiffreurs) u.Adresse1 = ChiffrerChaine(ATexte, chiffreurs);
      break;
    case ColUtilisateurAdresse2:
      if (chiffreurs) u.Adresse2 = ChiffrerChaine(ATexte, chiffreurs);
      break;
    case ColUtilisateurAdresse3:
      if (chiffreurs) u.Adresse3 = ChiffrerChaine(ATexte, chiffreurs);
      break;
    case ColUtilisateurAdresse4:
      if (chiffreurs) u.Adresse4 = ChiffrerChaine(ATexte, chiffreurs);
      break;
    case ColUtilisateurCodePostal:
      if (chiffreurs) u.CodePostal = ChiffrerChaine(ATexte, chiffreurs);
      break;
    case ColUtilisateurVille: sonde.StrVille = ATexte; break;
    case ColUtilisateurRegion: sonde.StrRegion = ATexte; break;
    case ColUtilisateurPays: sonde.StrPays = ATexte; break;
    default:
      // For a family column the text goes under the family's number, where ComparerArticles looks
      // for it; a column without a family leaves the probe empty.
      if (const uint32_t f = Table()->FamilleDeColonne(AColonne)) sonde.Rubriques.Add(f, ATexte);
      break;
  }
  return sonde;
}
