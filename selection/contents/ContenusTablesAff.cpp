/*
 * Feeds selection lists with families, rubriques, remote servers and users, giving column titles
 * and refilling the display table behind each list. For families and rubriques it also stores what
 * the user enters: the user base record is written first, then the display row, which carries the
 * number of that record. A later edit finds the record again through this number. Users can be
 * regrouped by a family, and their checks are then carried over from the old rows to the new ones.
 */
#include "selection/contents/ContenusTablesAff.h"

#include "selection/contents/ServicesListeSelec.h"

// ---------------------------------------------------------------------------
// Families

TContenuFamillesBU::TContenuFamillesBU(TXiFamilleBU* AFamilles)
    : TContenuSelecAff<TypeAffFamilleBU>(new TTableAffFamillesBU(AFamilles)), FFamilles(AFamilles) {}

String TContenuFamillesBU::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  switch (AColonne) {
    case cColonneFamilleNom: return LoadResString(STitreColonneFamille);
    case cColonneFamilleGenres: return LoadResString(STitreColonneGenresFamille);
    default: return String();
  }
}

void TContenuFamillesBU::RemplirTable(TListeSelec*, bool) { Table()->Configurer(); }

// Two numberings meet here: CreerArticle numbers the family in the user base, while ANumero
// returns the number of the row in the display table. It stays 0 when the family could not be
// created, and no row is added then.
void TContenuFamillesBU::AjouterContenu(const TypeAffFamilleBU& AContenu, uint32_t& ANumero) {
  ANumero = 0;
  TypeFamilleBU famille;
  famille.GUID = NewGUID();
  famille.Nom = AContenu.Nom;
  famille.GenresFamilles = AContenu.GenresFamilles;
  const uint32_t numeroFamille = FFamilles->CreerArticle(famille);
  if (numeroFamille == 0) return;
  TypeAffFamilleBU ligne = AContenu;
  // Ties the row to its stored family; EnregistrerEditionCellule reads this number to know which
  // family to rename.
  ligne.NumeroFamille = numeroFamille;
  ANumero = GetTableXi()->AjouterLigne(ligne);
}

void TContenuFamillesBU::EnregistrerEditionCellule(uint32_t ANumero, const TypeAffFamilleBU& AContenu,
                                                   int32_t AColonne) {
  if (AColonne == cColonneFamilleNom) {
    // The stored record is read back and only its name replaced, so its GUID and other fields are
    // written back as they were.
    TypeFamilleBU famille = FFamilles->GetArticle(AContenu.NumeroFamille);
    famille.Nom = AContenu.Nom;
    FFamilles->ModifierArticle(AContenu.NumeroFamille, famille);
  }
  // ANumero is the display row, not the family: renaming family 12 shown by row 3 modifies article
  // 12 above and row 3 here.
  GetTableXi()->ModifierLigne(ANumero, AContenu);
}

// ---------------------------------------------------------------------------
// Rubriques

TContenuSousFamillesBU::TContenuSousFamillesBU(TXiSousFamilleBU* ASousFamilles)
    : TContenuSelecAff<TypeAffSousFamilleBU>(new TTableAffSousFamillesBU(ASousFamilles)),
      FSousFamilles(ASousFamilles) {}

String TContenuSousFamillesBU::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  return AColonne == cColonneFamilleNom ? LoadResString(STitreColonneRubrique) : String();
}

// The family chosen by SetFamille reaches the table only here, whereas AjouterContenu uses it at
// once. Refill the list after changing the family and before adding a rubrique, or the new row
// joins those of the former family.
void TContenuSousFamillesBU::RemplirTable(TListeSelec*, bool) { Table()->Configurer(FNumeroFamille); }

void TContenuSousFamillesBU::AjouterContenu(const TypeAffSousFamilleBU& AContenu, uint32_t& ANumero) {
  ANumero = 0;
  if (FNumeroFamille == 0) return;
  TypeSousFamilleBU sousFamille;
  sousFamille.GUID = NewGUID();
  sousFamille.Nom = AContenu.Nom;
  sousFamille.NumeroFamille = FNumeroFamille;
  const uint32_t numero = FSousFamilles->CreerArticle(sousFamille);
  if (numero == 0) return;
  TypeAffSousFamilleBU ligne = AContenu;
  ligne.NumeroSousFamille = numero;
  ANumero = GetTableXi()->AjouterLigne(ligne);
}

void TContenuSousFamillesBU::EnregistrerEditionCellule(uint32_t ANumero, const TypeAffSousFamilleBU& AContenu,
                                                       int32_t AColonne) {
  if (AColonne == cColonneFamilleNom) {
    // The record is found by the row's own number, not by FNumeroFamille, so a rename does not
    // depend on the family currently chosen.
    TypeSousFamilleBU sousFamille = FSousFamilles->GetArticle(AContenu.NumeroSousFamille);
    sousFamille.Nom = AContenu.Nom;
    FSousFamilles->ModifierArticle(AContenu.NumeroSousFamille, sousFamille);
  }
  GetTableXi()->ModifierLigne(ANumero, AContenu);
}

// ---------------------------------------------------------------------------
// Remote servers

TContenuServeursADistance::TContenuServeursADistance(TSourceServeurs ASource)
    : TContenuSelecAff<TypeAffServeurADistance>(new TTableAffServeurADistance()), FSource(std::move(ASource)) {}

String TContenuServeursADistance::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  switch (AColonne) {
    case cColonneServeurNom: return LoadResString(STitreColonneServeur);
    case cColonneServeurNomDomaine: return LoadResString(STitreColonneNomDomaine);
    case cColonneServeurPort: return LoadResString(STitreColonnePort);
    case cColonneServeurDescription: return LoadResString(STitreColonneDescription);
    default: return String();
  }
}

void TContenuServeursADistance::RemplirTable(TListeSelec*, bool) {
  // Calling an empty std::function would throw; without a source the table is left as it is.
  if (FSource) FSource(*Table());
}

// ---------------------------------------------------------------------------
// Users

TContenuAffUtilisateurSelec::TContenuAffUtilisateurSelec(TXiUtilisateur* AUtilisateurs, TXiFamilleBU* AFamilles,
                                               TXiSousFamilleBU* ASousFamilles, TXiRelationFamilleBU* ARelations,
                                               int32_t AColonneTri)
    : TContenuSelecAff<TypeAffUtilisateur>(
          new TTableAffUtilisateurSelec(AUtilisateurs, AFamilles, ASousFamilles, ARelations, AColonneTri)),
      FFamilles(AFamilles) {}

String TContenuAffUtilisateurSelec::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  if (AColonne >= 0 && AColonne < cPremiereColonneFamilleUtilisateurs)
    return TitreColonneUtilisateurs(static_cast<TypeColonneUtilisateurs>(AColonne));
  // A per-family column is named after its family.
  const uint32_t famille = Table()->FamilleDeColonne(AColonne);
  TypeFamilleBU lue;
  // The conditional applies to the whole && test, so the name is used only when the column belongs
  // to a family and that family could be read; otherwise the title is empty.
  return famille != 0 && FFamilles->TryGetArticle(famille, lue) ? lue.Nom : String();
}

void TContenuAffUtilisateurSelec::RemplirTable(TListeSelec*, bool) { Table()->Configurer(FFamilleGroupement); }

void TContenuAffUtilisateurSelec::Rafraichir(TListeSelec* AListe) {
  // Users must be collected before the refill, because the checks are held on display rows and
  // regrouping rebuilds those rows. User 7, checked on one flat row and then listed under two
  // rubriques, gives two row numbers in the loop below, and both are checked.
  const std::vector<uint32_t> utilisateurs = GetNumerosRefSelectionnes();
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(true);  // configures the table
  std::vector<uint32_t> articles;
  for (uint32_t u : utilisateurs)
    for (uint32_t n : Table()->NumerosArticlesDUtilisateurNumero(u)) articles.push_back(n);
  SetNumerosCoches(AListe, articles);
}

TypeAffUtilisateur TContenuAffUtilisateurSelec::GetContenuRecherche(TListeSelec*, const String& ATexte, int32_t AColonne) {
  TypeAffUtilisateur sonde;
  sonde.FNiveauAff = NA_Utilisateur;
  switch (AColonne) {
    case ColUtilisateurIdentifiantConnexion: sonde.LoginUtilisateur = ATexte; break;
    case ColUtilisateurNom: sonde.Utilisateur.Nom = ATexte; break;
    case ColUtilisateurPrenom: sonde.Utilisateur.Prenom = ATexte; break;
    case ColUtilisateurCivilite: sonde.Utilisateur.Civilite = ATexte; break;
    case ColUtilisateurIdentLDAP: sonde.IdentifiantLdap = ATexte; break;
    case ColUtilisateurIdentCAS: sonde.IdentifiantCas = ATexte; break;
    case ColUtilisateurIdentWsFed: sonde.IdentifiantWsFed = ATexte; break;
    case ColUtilisateurIdentSaml: sonde.IdentifiantSaml = ATexte; break;
    case ColUtilisateurVille: sonde.StrVille = ATexte; break;
    case ColUtilisateurRegion: sonde.StrRegion = ATexte; break;
    case ColUtilisateurPays: sonde.StrPays = ATexte; break;
    default:
      // Columns not listed above are either family columns, where the text becomes the probe's
      // single rubrique under that family's number, or others, which search the combined name.
      if (const uint32_t famille = Table()->FamilleDeColonne(AColonne); famille != 0) {
        sonde.Rubriques.Clear();
        sonde.Rubriques.Add(famille, ATexte);
      } else {
        sonde.StrNomPrenom = ATexte;
      }
      break;
  }
  return sonde;
}
