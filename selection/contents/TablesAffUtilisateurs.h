// The display table of the users list: the users of the user base, flat or
// grouped under section rows, one section per rubrique (sub-family) of the
// grouping family; a user in several rubriques of that family stands in
// each of their sections, a user in none in the section of rubrique 0.
//
// A row's reference number is its user number (0 for a section row). Rows
// of one user are found through the reference index (user, rubrique); the
// section row of a rubrique through the section index (level, rubrique).
//
// Per-family columns follow the 25 fixed columns: column 25 + k shows the
// k-th family, as `FNumeroFamilleColonne` says. Their texts, the user's
// rubrique names in that family, are computed into the row's `Rubriques`
// map when the list first shows such a column.
//
// The password shown to an administrator (`StrMotDePasseVisu`) never
// appears in a column text: the password column shows a fixed mask.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/containers/GenericsHashMap.h"
#include "grid/tables/TableAff.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/locale/CleCollation.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"

NV_RESOURCESTRING(SRubriqueUtilisateursSansRubrique, u"(Sans rubrique)");
NV_RESOURCESTRING(SUtilisateurDesactive, u"Désactivé");
NV_RESOURCESTRING(SUtilisateurSuperviseur, u"Superviseur");
// What the password column shows for any password: its length is not told.
NV_RESOURCESTRING(SMotDePasseMasque, u"••••••••");

NV_ENUM(TypeNiveauAffUtilisateur, NA_Rubrique, NA_Utilisateur);

// One row of the users list: a section row or a user row. A copy shares the
// map's items until one of the two is written (the map copies them first).
struct TypeAffUtilisateur {
  int32_t FValeurTri{};
  TypeNiveauAffUtilisateur FNiveauAff{};
  bool FDeployee{};
  bool FVisible{};
  uint32_t FChampParente{};
  uint32_t NumeroUtilisateur{};
  uint32_t NumeroRubrique{};
  // The login and its key lie next to the row's level, ahead of the user
  // record: a sort on the login reads one stretch of each row, not three.
  String LoginUtilisateur{};
  // The login's collation key (case ignored), made once per login for the
  // sorts that compare logins; empty: compared as texts. Whoever changes the
  // login empties it.
  TypeCleCollation CleLogin{};
  TypeUtilisateur Utilisateur{};
  bool EstDesactive{};
  int32_t OrdreFctUtilisateur{};
  String StrMotDePasseVisu{};
  TypeMotDePasseChiffre MotDePasseSaisi{};
  String StrNomPrenom{};
  bool EstSuperviseur{};
  String IdentifiantCas{};
  String IdentifiantLdap{};
  String IdentifiantWsFed{};
  String IdentifiantSaml{};
  String StrVille{};
  String StrRegion{};
  String StrPays{};
  String StrCumul{};
  // Per family number, the user's rubrique names in that family.
  THashMap<uint32_t, String> Rubriques;
};
// Every field but the map and the login's key, which no generic code reads by name.
const TTypeInfo* NvTypeInfo(TypeAffUtilisateur*);

// The first per-family column.
inline constexpr int32_t cPremiereColonneFamilleUtilisateurs = 25;

class TTableAffUtilisateurSelec : public TTableAff<TypeAffUtilisateur> {
 public:
  // The base's tables are read, never written, and must outlive this table.
  TTableAffUtilisateurSelec(TXiUtilisateur* AUtilisateurs, TXiFamilleBU* AFamilles, TXiSousFamilleBU* ASousFamilles,
                       TXiRelationFamilleBU* ARelations, int32_t AColonneTri);

  // Empties the rows and adds one user row per user and section, with one
  // section row per rubrique that has users; flat for family 0.
  void Configurer(uint32_t AFamilleGroupement);
  uint32_t FamilleGroupement() const { return FFamilleGroupement; }
  // The per-family columns: column 25 + k for the k-th family given.
  void DefinirColonnesFamilles(const std::vector<uint32_t>& AFamilles);
  // The family of a per-family column (or of the families column: the
  // grouping family); 0 for another column.
  uint32_t FamilleDeColonne(int32_t ACol) const;

  // The user's row in that section, updated when it exists, added otherwise
  // (with the section row when missing); its article number.
  uint32_t AjouterArticleUtilisateurNumero(uint32_t ANumeroUtilisateur, uint32_t ANumeroRubrique);
  // Every row of the user, one per section, in index order.
  std::vector<uint32_t> NumerosArticlesDUtilisateurNumero(uint32_t ANumeroUtilisateur) const;
  // The section row of the rubrique; 0 when it has none.
  uint32_t NumeroArticleDeRubriqueNumero(uint32_t ANumeroRubrique) const;

  TIndexComparaison_* IndexRef() const { return FIndexRef; }
  TIndexComparaison_* IndexParRubrique() const { return FIndexParRubrique; }

  // A section row: 0; a user row: its user number.
  uint32_t GetNumeroArticleRef(const TypeAffUtilisateur& AContenu) override;
  void RemplirContenuRef(TypeAffUtilisateur& AContenu, uint32_t ANumeroArticleRef) override;
  // Sections by rubrique name, users by the column's text, then by name and number.
  int32_t ComparerArticles(const TypeAffUtilisateur& AContenu1, const TypeAffUtilisateur& AContenu2,
                           int32_t ACol) override;
  String GetTexteChampStd(uint32_t ANumero, const TypeAffUtilisateur& AContenu, int32_t ACol) override;
  // The rubrique names of a family column; True when they changed.
  bool Completer(TypeAffUtilisateur& AContenu, int32_t ACol) override;
  bool EstDeployable(uint32_t ANumero, const TypeAffUtilisateur& AContenu) override;
  // Remembered per rubrique, so that a section folded by the user stays so.
  void SurDeploiementArticle(uint32_t ANumero, const TypeAffUtilisateur& AContenu, bool ADeployer) override;

  // Per list column, its family number (the frame rebuilds it with its columns).
  THashMap<uint32_t, uint32_t> FNumeroFamilleColonne;

 private:
  TypeAffUtilisateur LigneDepuisBase(uint32_t ANumeroUtilisateur);
  String NomsRubriques(uint32_t ANumeroUtilisateur, uint32_t ANumeroFamille);

  TXiUtilisateur* FUtilisateurs;
  TXiFamilleBU* FFamilles;
  TXiSousFamilleBU* FSousFamilles;
  TXiRelationFamilleBU* FRelations;
  TIndexComparaison_* FIndexParRubrique = nullptr;
  uint32_t FFamilleGroupement = 0;
  TypeEnsemble<uint32_t> FRubriquesRepliees;
};
