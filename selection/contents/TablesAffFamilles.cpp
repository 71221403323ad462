/*
 * Fills the two lists of the families editor from the user base and gives them their order and
 * their texts. Each Configurer empties the rows, copies one row per article, then has the base
 * class refresh visibility and order. Cell texts are read from the row alone; Completer fills an
 * empty one afterwards and answers whether the row changed. Both tables keep a bare pointer to
 * their source and share one comparison.
 */
#include "selection/contents/TablesAffFamilles.h"

#include "foundation/containers/Comparaisons.h"

namespace {

// By name without regard to case, then by number: two families of one name stay apart.
int32_t ComparerNomPuisNumero(const String& ANom1, uint32_t ANumero1, const String& ANom2, uint32_t ANumero2) {
  int32_t ordre = 0;
  if (ComparerChaines(ANom1, ANom2, ordre)) return ordre;
  // Compared, not subtracted, because the numbers are unsigned: 1 - 3000000001 wraps to
  // 1294967296, which is positive and would put 1 last.
  return ANumero1 < ANumero2 ? -1 : (ANumero1 > ANumero2 ? 1 : 0);
}

}  // namespace

TTableAffFamillesBU::TTableAffFamillesBU(TXiFamilleBU* AFamilles)
    : TTableAff<TypeAffFamilleBU>(u"FValeurTri", String(), String(), String(), String(), {u"NumeroFamille"}, nullptr),
      FFamilles(AFamilles) {}

void TTableAffFamillesBU::Configurer() {
  FXiAff->Vider();
  for (uint32_t n : FFamilles->GetNumeros()) {
    const TypeFamilleBU& famille = FFamilles->GetArticle(n);
    TypeAffFamilleBU ligne;
    // The blank row comes first: StrGenres is not set below and must be empty for Completer to
    // build it.
    FXiAff->LigneVierge(ligne);
    ligne.NumeroFamille = n;
    ligne.Nom = famille.Nom;
    ligne.GenresFamilles = famille.GenresFamilles;
    FXiAff->AjouterLigne(ligne);
  }
  MajVisibilitesEtTri();
}

int32_t TTableAffFamillesBU::ComparerPourTri(const TypeAffFamilleBU& AContenu1, const TypeAffFamilleBU& AContenu2) {
  return ComparerNomPuisNumero(AContenu1.Nom, AContenu1.NumeroFamille, AContenu2.Nom, AContenu2.NumeroFamille);
}

String TTableAffFamillesBU::GetTexteChampStd(uint32_t, const TypeAffFamilleBU& AContenu, int32_t ACol) {
  switch (ACol) {
    case cColonneFamilleNom: return AContenu.Nom;
    case cColonneFamilleGenres: return AContenu.StrGenres;
    default: return String();
  }
}

// Only an empty cell is worked on, so a second call on a filled row answers False. The name is
// looked up with TryGetArticle because the family may no longer be in the user base; the row then
// stays as it was.
bool TTableAffFamillesBU::Completer(TypeAffFamilleBU& AContenu, int32_t ACol) {
  if (ACol == cColonneFamilleNom && AContenu.Nom.empty()) {
    TypeFamilleBU famille;
    if (!FFamilles->TryGetArticle(AContenu.NumeroFamille, famille) || famille.Nom.empty()) return false;
    AContenu.Nom = famille.Nom;
    return true;
  }
  if (ACol == cColonneFamilleGenres && AContenu.StrGenres.empty()) {
    AContenu.StrGenres = LibelleGenresFamilles(AContenu.GenresFamilles);
    return !AContenu.StrGenres.empty();
  }
  return false;
}

TTableAffSousFamillesBU::TTableAffSousFamillesBU(TXiSousFamilleBU* ASousFamilles)
    : TTableAff<TypeAffSousFamilleBU>(u"FValeurTri", String(), String(), String(), String(), {u"NumeroSousFamille"},
                                      nullptr),
      FSousFamilles(ASousFamilles) {}

void TTableAffSousFamillesBU::Configurer(uint32_t ANumeroFamille) {
  FNumeroFamille = ANumeroFamille;
  FXiAff->Vider();
  // Family 0 means that none is chosen: the old rows are gone and the list is ordered empty.
  if (ANumeroFamille != 0)
    for (uint32_t n : FSousFamilles->ListerSousFamilles(ANumeroFamille)) {
      TypeAffSousFamilleBU ligne;
      FXiAff->LigneVierge(ligne);
      ligne.NumeroSousFamille = n;
      ligne.Nom = FSousFamilles->GetArticle(n).Nom;
      FXiAff->AjouterLigne(ligne);
    }
  MajVisibilitesEtTri();
}

int32_t TTableAffSousFamillesBU::ComparerPourTri(const TypeAffSousFamilleBU& AContenu1,
                                                 const TypeAffSousFamilleBU& AContenu2) {
  return ComparerNomPuisNumero(AContenu1.Nom, AContenu1.NumeroSousFamille, AContenu2.Nom,
                               AContenu2.NumeroSousFamille);
}

String TTableAffSousFamillesBU::GetTexteChampStd(uint32_t, const TypeAffSousFamilleBU& AContenu, int32_t ACol) {
  return ACol == cColonneFamilleNom ? AContenu.Nom : String();
}

bool TTableAffSousFamillesBU::Completer(TypeAffSousFamilleBU& AContenu, int32_t ACol) {
  // The name is the only column to complete here; a rubrique whose stored name is empty too is
  // looked up again at each call.
  if (ACol != cColonneFamilleNom || !AContenu.Nom.empty()) return false;
  TypeSousFamilleBU sousFamille;
  if (!FSousFamilles->TryGetArticle(AContenu.NumeroSousFamille, sousFamille) || sousFamille.Nom.empty()) return false;
  AContenu.Nom = sousFamille.Nom;
  return true;
}
