/*
 * Builds the rows of the users list, flat or under foldable sections, and answers the generic
 * table's questions about their order, texts and folding. Configurer sets the grouping family
 * first, because the row-adding code reads it to decide whether a row needs a section. Two indexes
 * then find rows again: one by user and rubrique, one by level and rubrique. Rubrique names per
 * family are computed apart from the other fields, by Completer, and both display and sorting read
 * them from the row. The set of folded rubriques outlives each refill.
 */
#include "selection/contents/TablesAffUtilisateurs.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "foundation/containers/Comparaisons.h"

// Describes the row by hand, field by field, with the name, type and offset of each. The names
// given as texts to the table's constructor, such as FVisible or FChampParente, are in this list,
// so renaming a field means changing the member, its entry here and that text together.
const TTypeInfo* NvTypeInfo(TypeAffUtilisateur*) {
  using T = TypeAffUtilisateur;
  // The offsets below rest on offsetof, which is only guaranteed for standard-layout types. A
  // virtual method or a private data member added to the row would stop the build here.
  static_assert(std::is_standard_layout_v<T>);
  // Made at the first call and kept for the whole run, so each caller gets the same pointer.
  static const TTypeInfo* info = nv_typeinfo::MakeRecord(
      "TypeAffUtilisateur", sizeof(T),
      {
       TRecordField{u"FValeurTri", &TypeInfoRef<int32_t>,
                    static_cast<int32_t>(offsetof(T, FValeurTri))},
       TRecordField{u"FNiveauAff", &TypeInfoRef<TypeNiveauAffUtilisateur>,
                    static_cast<int32_t>(offsetof(T, FNiveauAff))},
       TRecordField{u"FDeployee", &TypeInfoRef<bool>,
                    static_cast<int32_t>(offsetof(T, FDeployee))},
       TRecordField{u"FVisible", &TypeInfoRef<bool>,
                    static_cast<int32_t>(offsetof(T, FVisible))},
       TRecordField{u"FChampParente", &TypeInfoRef<uint32_t>,
                    static_cast<int32_t>(offsetof(T, FChampParente))},
       TRecordField{u"NumeroUtilisateur", &TypeInfoRef<uint32_t>,
                    static_cast<int32_t>(offsetof(T, NumeroUtilisateur))},
       TRecordField{u"NumeroRubrique", &TypeInfoRef<uint32_t>,
                    static_cast<int32_t>(offsetof(T, NumeroRubrique))},
       TRecordField{u"Utilisateur", &TypeInfoRef<TypeUtilisateur>,
                    static_cast<int32_t>(offsetof(T, Utilisateur))},
       TRecordField{u"EstDesactive", &TypeInfoRef<bool>,
                    static_cast<int32_t>(offsetof(T, EstDesactive))},
       TRecordField{u"OrdreFctUtilisateur", &TypeInfoRef<int32_t>,
                    static_cast<int32_t>(offsetof(T, OrdreFctUtilisateur))},
       TRecordField{u"LoginUtilisateur", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, LoginUtilisateur))},
       TRecordField{u"StrMotDePasseVisu", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, StrMotDePasseVisu))},
       TRecordField{u"MotDePasseSaisi", &TypeInfoRef<TypeMotDePasseChiffre>,
                    static_cast<int32_t>(offsetof(T, MotDePasseSaisi))},
       TRecordField{u"StrNomPrenom", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, StrNomPrenom))},
       TRecordField{u"EstSuperviseur", &TypeInfoRef<bool>,
                    static_cast<int32_t>(offsetof(T, EstSuperviseur))},
       TRecordField{u"IdentifiantCas", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, IdentifiantCas))},
       TRecordField{u"IdentifiantLdap", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, IdentifiantLdap))},
       TRecordField{u"IdentifiantWsFed", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, IdentifiantWsFed))},
       TRecordField{u"IdentifiantSaml", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, IdentifiantSaml))},
       TRecordField{u"StrVille", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, StrVille))},
       TRecordField{u"StrRegion", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, StrRegion))},
       TRecordField{u"StrPays", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, StrPays))},
       TRecordField{u"StrCumul", &TypeInfoRef<String>,
                    static_cast<int32_t>(offsetof(T, StrCumul))}},
      {});
  return info;
}

namespace {

// Compares instead of subtracting, since an unsigned difference wraps and can come out with the
// wrong sign.
int32_t ComparerNumerosUtilisateurs(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

TTableAffUtilisateurSelec::TTableAffUtilisateurSelec(TXiUtilisateur* AUtilisateurs, TXiFamilleBU* AFamilles,
                                           TXiSousFamilleBU* ASousFamilles, TXiRelationFamilleBU* ARelations,
                                           int32_t AColonneTri)
    : TTableAff<TypeAffUtilisateur>(u"FValeurTri", u"FVisible", u"FChampParente", String(), u"FDeployee",
                                    {u"NumeroUtilisateur", u"NumeroRubrique"}, nullptr),
      FUtilisateurs(AUtilisateurs),
      FFamilles(AFamilles),
      FSousFamilles(ASousFamilles),
      FRelations(ARelations) {
  FNumeroFamilleColonne.Clear();
  FRubriquesRepliees.Clear();
  SetColonnesTri({AColonneTri}, true);
  // Section and user rows can carry the same rubrique number, so the level leads the key. The
  // index is made here, before any row is added, and NumeroArticleDeRubriqueNumero uses it without
  // a null check.
  FIndexParRubrique = FXiAff->CreerIndex(false, {u"FNiveauAff", u"NumeroRubrique"});
}

// Replaces the whole mapping. For families {7, 12}, column 25 gives 7 and column 26 gives 12; rows
// already filled are not touched, as their texts are kept by family number and not by column.
void TTableAffUtilisateurSelec::DefinirColonnesFamilles(const std::vector<uint32_t>& AFamilles) {
  FNumeroFamilleColonne.Clear();
  for (size_t k = 0; k < AFamilles.size(); ++k)
    FNumeroFamilleColonne.Add(static_cast<uint32_t>(cPremiereColonneFamilleUtilisateurs) + static_cast<uint32_t>(k),
                              AFamilles[k]);
}

uint32_t TTableAffUtilisateurSelec::FamilleDeColonne(int32_t ACol) const {
  if (ACol == ColUtilisateurFamille) return FFamilleGroupement;
  // Tested before the cast below: a negative column such as -1 would otherwise turn into a huge
  // unsigned key.
  if (ACol < cPremiereColonneFamilleUtilisateurs) return 0;
  return FNumeroFamilleColonne.GetItem(static_cast<uint32_t>(ACol));
}

// Builds a user row that belongs to no section yet; the caller sets the rubrique and the parent.
// The user record is copied into the row, so later changes in the user base need a new row.
TypeAffUtilisateur TTableAffUtilisateurSelec::LigneDepuisBase(uint32_t ANumeroUtilisateur) {
  TypeAffUtilisateur ligne;
  FXiAff->LigneVierge(ligne);
  const TypeUtilisateur& u = FUtilisateurs->GetArticle(ANumeroUtilisateur);
  ligne.FNiveauAff = NA_Utilisateur;
  ligne.FVisible = true;
  ligne.NumeroUtilisateur = ANumeroUtilisateur;
  ligne.Utilisateur = u;
  ligne.EstDesactive = TXiUtilisateur::EstConnexionInterdite(u);
  ligne.LoginUtilisateur = u.SecretAuthentification.Login.GetValeur();
  // Without a first name the last name stands alone, which avoids a trailing space.
  ligne.StrNomPrenom = u.Prenom.empty() ? u.Nom : u.Nom + u" " + u.Prenom;
  // The test against 0 keeps a user number of 0 from matching when the user base names no
  // supervisor.
  ligne.EstSuperviseur = ANumeroUtilisateur == FUtilisateurs->NumeroUtilisateurSPR() && ANumeroUtilisateur != 0;
  return ligne;
}

// In a grouping, user 5 with rubriques 3 and 8 gives rows (5, 3) and (5, 8), and user 6 with none
// gives (6, 0). Sections are created on the way, by the first user who needs them, so a rubrique
// without users has none.
void TTableAffUtilisateurSelec::Configurer(uint32_t AFamilleGroupement) {
  FFamilleGroupement = AFamilleGroupement;
  FXiAff->Vider();
  for (uint32_t u : FUtilisateurs->GetNumeros()) {
    if (AFamilleGroupement == 0) {
      FXiAff->AjouterLigne(LigneDepuisBase(u));
      continue;
    }
    std::vector<uint32_t> rubriques = FRelations->ListerSousFamillesElement(GFBU_Utilisateur, u, AFamilleGroupement);
    if (rubriques.empty()) rubriques.push_back(0);
    for (uint32_t r : rubriques) AjouterArticleUtilisateurNumero(u, r);
  }
  // Ordering waits until all the rows are in, since users and sections are added in whatever order
  // the user base lists them.
  MajVisibilitesEtTri();
}

// The section is found or created before the user row, because the row must hold its article
// number as parent. In a flat list the parent stays 0.
uint32_t TTableAffUtilisateurSelec::AjouterArticleUtilisateurNumero(uint32_t ANumeroUtilisateur, uint32_t ANumeroRubrique) {
  uint32_t parent = 0;
  if (FFamilleGroupement != 0) {
    parent = NumeroArticleDeRubriqueNumero(ANumeroRubrique);
    if (parent == 0) {
      TypeAffUtilisateur section;
      FXiAff->LigneVierge(section);
      section.FNiveauAff = NA_Rubrique;
      section.NumeroRubrique = ANumeroRubrique;
      section.FVisible = true;
      // A section folded earlier comes back folded, although its row is new.
      section.FDeployee = !FRubriquesRepliees.Contains(ANumeroRubrique);
      TypeSousFamilleBU sousFamille;
      // The section's title goes into StrCumul, the text that sections are sorted by. Rubrique 0,
      // and a rubrique not found in its table, both take the label for users without rubrique.
      section.StrCumul = ANumeroRubrique != 0 && FSousFamilles->TryGetArticle(ANumeroRubrique, sousFamille)
                             ? sousFamille.Nom
                             : LoadResString(SRubriqueUtilisateursSansRubrique);
      parent = FXiAff->AjouterLigne(section);
    }
  }
  TypeAffUtilisateur ligne = LigneDepuisBase(ANumeroUtilisateur);
  ligne.NumeroRubrique = ANumeroRubrique;
  ligne.FChampParente = parent;
  // Sorting on a family column compares the texts in Rubriques, and a new row has none. They are
  // computed before the row goes in, so that it can be placed correctly; Completer does nothing
  // for the other columns.
  for (int32_t c : GetColonnesTri()) Completer(ligne, c);
  // The key is the pair of user and rubrique. Adding user 5 to rubrique 3 twice updates one row,
  // while rubrique 8 gets a row of its own.
  const uint32_t existant = FIndexRef ? FIndexRef->Chercher(&ligne, 0) : 0;
  if (existant != 0) {
    FXiAff->ModifierLigne(existant, ligne);
    return existant;
  }
  return FXiAff->AjouterLigne(ligne);
}

std::vector<uint32_t> TTableAffUtilisateurSelec::NumerosArticlesDUtilisateurNumero(uint32_t ANumeroUtilisateur) const {
  // 0 is refused because it is the reference number of section rows, not a user.
  if (!FIndexRef || ANumeroUtilisateur == 0) return {};
  TypeAffUtilisateur cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  // Only the user number is set in the key: it is the first field of the index, and the rubrique
  // differs from one row of the user to the next.
  return FIndexRef->GetNumeros(&cle, 1);
}

uint32_t TTableAffUtilisateurSelec::NumeroArticleDeRubriqueNumero(uint32_t ANumeroRubrique) const {
  TypeAffUtilisateur cle;
  cle.FNiveauAff = NA_Rubrique;
  cle.NumeroRubrique = ANumeroRubrique;
  return FIndexParRubrique->Chercher(&cle, 0);
}

uint32_t TTableAffUtilisateurSelec::GetNumeroArticleRef(const TypeAffUtilisateur& AContenu) {
  return AContenu.FNiveauAff == NA_Utilisateur ? AContenu.NumeroUtilisateur : 0;
}

void TTableAffUtilisateurSelec::RemplirContenuRef(TypeAffUtilisateur& AContenu, uint32_t ANumeroArticleRef) {
  AContenu.NumeroUtilisateur = ANumeroArticleRef;
}

// Joins the names in alphabetical order, so the text does not depend on the order of the
// relations: "Nord" and "Est" give "Est, Nord". A relation to a rubrique missing from the table is
// left out.
String TTableAffUtilisateurSelec::NomsRubriques(uint32_t ANumeroUtilisateur, uint32_t ANumeroFamille) {
  std::vector<String> noms;
  for (uint32_t r : FRelations->ListerSousFamillesElement(GFBU_Utilisateur, ANumeroUtilisateur, ANumeroFamille)) {
    TypeSousFamilleBU sousFamille;
    if (FSousFamilles->TryGetArticle(r, sousFamille)) noms.push_back(sousFamille.Nom);
  }
  std::sort(noms.begin(), noms.end(), [](const String& a, const String& b) {
    int32_t ordre = 0;
    // Equal names must answer False both ways, as std::sort requires a strict order.
    return ComparerChaines(a, b, ordre) && ordre < 0;
  });
  String texte;
  for (const String& nom : noms) texte += texte.empty() ? nom : u", " + nom;
  return texte;
}

// Recomputes the text at each call, unlike a fill of empty cells, so that a changed relation is
// noticed. The answer is True only when the stored text differs.
bool TTableAffUtilisateurSelec::Completer(TypeAffUtilisateur& AContenu, int32_t ACol) {
  if (AContenu.FNiveauAff != NA_Utilisateur) return false;
  const uint32_t famille = FamilleDeColonne(ACol);
  if (famille == 0) return false;
  const String texte = NomsRubriques(AContenu.NumeroUtilisateur, famille);
  // The key is tested apart from the text, because a user without rubriques has an empty text: the
  // first call stores it and answers True, the next one answers False.
  if (AContenu.Rubriques.ContainsKey(famille) && AContenu.Rubriques.GetItem(famille) == texte) return false;
  AContenu.Rubriques.AddOrSetValue(famille, texte);
  return true;
}

String TTableAffUtilisateurSelec::GetTexteChampStd(uint32_t, const TypeAffUtilisateur& AContenu, int32_t ACol) {
  // A section row has a single text, its title, placed in the login column.
  if (AContenu.FNiveauAff != NA_Utilisateur)
    return ACol == ColUtilisateurIdentifiantConnexion ? AContenu.StrCumul : String();
  const TypeUtilisateur& u = AContenu.Utilisateur;
  switch (ACol) {
    case ColUtilisateurDesactive: return AContenu.EstDesactive ? LoadResString(SUtilisateurDesactive) : String();
    case ColUtilisateurIdentifiantConnexion: return AContenu.LoginUtilisateur;
    case ColUtilisateurNom: return u.Nom;
    case ColUtilisateurPrenom: return u.Prenom;
    case ColUtilisateurCivilite: return u.Civilite;
    case ColUtilisateurStatut: return AContenu.EstSuperviseur ? LoadResString(SUtilisateurSuperviseur) : String();
    case ColUtilisateurMotDePasse:
      return AContenu.StrMotDePasseVisu.empty() ? String() : LoadResString(SMotDePasseMasque);
    case ColUtilisateurIdentLDAP: return AContenu.IdentifiantLdap;
    case ColUtilisateurIdentCAS: return AContenu.IdentifiantCas;
    case ColUtilisateurIdentWsFed: return AContenu.IdentifiantWsFed;
    case ColUtilisateurIdentSaml: return AContenu.IdentifiantSaml;
    case ColUtilisateurVille: return AContenu.StrVille;
    case ColUtilisateurRegion: return AContenu.StrRegion;
    case ColUtilisateurPays: return AContenu.StrPays;
    default: {
      const uint32_t famille = FamilleDeColonne(ACol);
      // Reads what Completer stored and computes nothing, so the cell is blank until that has run
      // for this family.
      return famille != 0 ? AContenu.Rubriques.GetItem(famille) : String();
    }
  }
}

// Gives a negative, zero or positive order. Sections are ranked the same way whatever the column;
// ACol matters only between two user rows.
int32_t TTableAffUtilisateurSelec::ComparerArticles(const TypeAffUtilisateur& AContenu1,
                                               const TypeAffUtilisateur& AContenu2, int32_t ACol) {
  int32_t ordre = 0;
  if (AContenu1.FNiveauAff != AContenu2.FNiveauAff) return AContenu1.FNiveauAff == NA_Rubrique ? -1 : 1;
  if (AContenu1.FNiveauAff == NA_Rubrique) {
    // The section without rubrique comes last.
    if ((AContenu1.NumeroRubrique == 0) != (AContenu2.NumeroRubrique == 0))
      return AContenu1.NumeroRubrique == 0 ? 1 : -1;
    if (ComparerChaines(AContenu1.StrCumul, AContenu2.StrCumul, ordre)) return ordre;
    return ComparerNumerosUtilisateurs(AContenu1.NumeroRubrique, AContenu2.NumeroRubrique);
  }
  // With a column given, users are compared by the text displayed there and by nothing else. Name
  // and number decide only when ACol is -1.
  if (ACol != -1) {
    ComparerChaines(GetTexteChampStd(0, AContenu1, ACol), GetTexteChampStd(0, AContenu2, ACol), ordre);
    return ordre;
  }
  if (ComparerChaines(AContenu1.StrNomPrenom, AContenu2.StrNomPrenom, ordre)) return ordre;
  return ComparerNumerosUtilisateurs(AContenu1.NumeroUtilisateur, AContenu2.NumeroUtilisateur);
}

bool TTableAffUtilisateurSelec::EstDeployable(uint32_t, const TypeAffUtilisateur& AContenu) {
  return AContenu.FNiveauAff == NA_Rubrique;
}

// The set holds the folded sections, not the open ones, so a rubrique met for the first time
// starts open. It is keyed by rubrique number because article numbers do not survive a refill.
void TTableAffUtilisateurSelec::SurDeploiementArticle(uint32_t, const TypeAffUtilisateur& AContenu, bool ADeployer) {
  if (AContenu.FNiveauAff != NA_Rubrique) return;
  if (ADeployer)
    FRubriquesRepliees.Remove(AContenu.NumeroRubrique);
  else
    FRubriquesRepliees.Add(AContenu.NumeroRubrique);
}
