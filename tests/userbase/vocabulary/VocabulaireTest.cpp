// The columns of the users list, the identity texts, and the items of the
// administrative-rights trees.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "userbase/vocabulary/TUAadminModifEnseignants.h"
#include "userbase/vocabulary/TUAadminModifEtudiants.h"
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"
#include "userbase/vocabulary/Type_FormatIdentite.h"

namespace {
// Lets the tests pass numbers that belong to no column, such as 25 or 200, as well as the real
// ones from 0 to 24.
TypeColonneUtilisateurs Col(int n) { return EntierVersColonneUtilisateurs(n); }
}  // namespace

TEST(ColonnesUtilisateurs, KeysWidthsAndTitles) {
  struct Cas {
    TypeColonneUtilisateurs colonne;
    const char16_t* cle;
    int32_t largeur;
    const char16_t *court, *titre, *hint;
  };
  // The town is the case to watch: its key is ColUtilisateurVilleAdresse, not the name of its
  // enumerator. The last two rows are numbers without a column, which give empty texts and a width
  // of 50.
  const Cas cas[] = {
      {ColUtilisateurDesactive, u"ColUtilisateurDesactive", 25, u"", u"",
       u"Permet de désactiver un utilisateur et ainsi lui interdire de se connecter"},
      {ColUtilisateurIdentifiantConnexion, u"ColUtilisateurIdentifiantConnexion", 102, u"Id. connexion",
       u"Identifiant de connexion", u"Identifiant de connexion"},
      {ColUtilisateurStatut, u"ColUtilisateurStatut", 35, u"Statut", u"Statut de l'utilisateur",
       u"Indique si l'utilisateur peut être superadministrateur ou Administrateur de base"},
      {ColUtilisateurFamille, u"ColUtilisateurFamille", 175, u"", u"Familles", u""},
      {ColUtilisateurCodePostal, u"ColUtilisateurCodePostal", 40, u"CP", u"Code postal", u""},
      {ColUtilisateurVille, u"ColUtilisateurVilleAdresse", 175, u"Ville", u"Ville", u""},
      {ColUtilisateurRegion, u"ColUtilisateurRegion", 175, u"Prov.", u"Etat/Province/Région", u""},
      {ColUtilisateurPays, u"ColUtilisateurPays", 175, u"Pays", u"Pays", u""},
      {Col(25), u"", 50, u"", u"", u""},
      {Col(200), u"", 50, u"", u"", u""},
  };
  for (const Cas& c : cas) {
    // Adds the column's number to any failure below, since the expectations alone would not tell
    // which row was being checked.
    SCOPED_TRACE(ColonneUtilisateursVersEntier(c.colonne));
    EXPECT_EQ(ColonneUtilisateursVersCle(c.colonne), c.cle);
    EXPECT_EQ(LargeurParDefautColonneUtilisateurs(c.colonne), c.largeur);
    EXPECT_EQ(TitreCourtColonneUtilisateurs(c.colonne), c.court);
    EXPECT_EQ(TitreColonneUtilisateurs(c.colonne), c.titre);
    EXPECT_EQ(HintColonneUtilisateurs(c.colonne), c.hint);
  }
  // Every column's key reads back as that column.
  for (int n = 0; n <= 24; ++n) {
    // Both outputs start at values that would show up if the call left them alone: famille at -1,
    // where a key without a family number must give 0.
    TypeColonneUtilisateurs colonne = ColUtilisateurNom;
    int32_t famille = -1;
    CleVersColonneUtilisateurs(ColonneUtilisateursVersCle(Col(n)), colonne, famille);
    EXPECT_EQ(colonne, Col(n));
    EXPECT_EQ(famille, 0);
  }
  // The optional ones: telephones and addresses.
  std::vector<int> optionnelles;
  // Runs past 24, the last column, to show that numbers without a column are not optional either.
  for (int n = 0; n < 30; ++n)
    if (ColonneUtilisateursOptionnelle(Col(n))) optionnelles.push_back(n);
  EXPECT_EQ(optionnelles, (std::vector<int>{8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23, 24}));
  // The conversion keeps the low byte: 259 becomes 3, the first-name column.
  EXPECT_EQ(EntierVersColonneUtilisateurs(256 + 3), ColUtilisateurPrenom);
}

TEST(ColonnesUtilisateurs, KeysOfTownsAndFamilyColumns) {
  struct Cas {
    const char16_t* cle;
    TypeColonneUtilisateurs colonne;
    int32_t famille;
  };
  // Reading accepts more than writing produces: two spellings for the town, and a family number
  // with or without the slash. A suffix that is not a number, as in /douze, still gives the family
  // column, with number 0.
  const Cas cas[] = {
      {u"ColUtilisateurVilleAdresse", ColUtilisateurVille, 0},
      {u"ColUtilisateurVille", ColUtilisateurVille, 0},
      {u"ColUtilisateurFamille/12", ColUtilisateurFamille, 12},
      {u"ColUtilisateurFamille12", ColUtilisateurFamille, 12},
      {u"ColUtilisateurFamille", ColUtilisateurFamille, 0},
      {u"ColUtilisateurFamille/douze", ColUtilisateurFamille, 0},
      {u"colutilisateurnom", ColUtilisateurEmail, 0},  // exact case: nothing matches
      {u"Inconnue", ColUtilisateurEmail, 0},
  };
  for (const Cas& c : cas) {
    // An unmatched key ends on ColUtilisateurEmail, the value set here, while famille still goes
    // from 99 to 0.
    TypeColonneUtilisateurs colonne = ColUtilisateurEmail;
    int32_t famille = 99;
    CleVersColonneUtilisateurs(c.cle, colonne, famille);
    EXPECT_EQ(colonne, c.colonne) << ToUtf8(c.cle);
    EXPECT_EQ(famille, c.famille) << ToUtf8(c.cle);
  }
}

TEST(FormatIdentite, TheTwentySevenFormats) {
  // The third first name is empty on purpose: format 22 gives it back as an empty text, while
  // formats 24 to 26 skip it without doubling the space. The lower-case jean shows that full names
  // keep their case and initials are capitalised.
  const std::vector<String> prenoms{u"jean", u"Paul", u"", u"Marie"};
  // Formats run from 0 to 26; 27 and 255 lie outside and give an empty text. As jean and Jeannot
  // share an initial, pairs such as 6 and 7 read the same here, so this table cannot tell them
  // apart.
  const struct {
    int format;
    const char16_t* texte;
  } cas[] = {
      {0, u"Dupont"},
      {1, u"M. Dupont"},
      {2, u"Dupont jean"},
      {3, u"Dupont Jeannot"},
      {4, u"M. Dupont jean"},
      {5, u"M. Dupont Jeannot"},
      {6, u"Dupont J."},
      {7, u"Dupont J."},
      {8, u"M. Dupont J."},
      {9, u"M. Dupont J."},
      {10, u"J."},
      {11, u"J."},
      {12, u"J. Dupont"},
      {13, u"J. Dupont"},
      {14, u"M. J. Dupont"},
      {15, u"M. J. Dupont"},
      {16, u"jean Dupont"},
      {17, u"Jeannot Dupont"},
      {18, u"M. jean Dupont"},
      {19, u"M. Jeannot Dupont"},
      {20, u"jean"},
      {21, u"Paul"},
      {22, u""},
      {23, u"Jeannot"},
      {24, u"jean Paul Marie"},
      {25, u"Dupont jean Paul Marie"},
      {26, u"M. Dupont jean Paul Marie"},
      {27, u""},
      {255, u""},
  };
  for (const auto& c : cas)
    EXPECT_EQ(ComposerIdentite(u"Dupont", prenoms, u"Jeannot", u"M.", static_cast<TypeFormatIdentite>(c.format)),
              c.texte)
        << c.format;
  // Format 4 without civility is format 2; a missing first name leaves the name alone.
  EXPECT_EQ(ComposerIdentite(u"Dupont", {u"Ana"}, u"", u"", 4), ComposerIdentite(u"Dupont", {u"Ana"}, u"", u"", 2));
  // Format 21 is the second first name, and only one is given.
  EXPECT_EQ(ComposerIdentite(u"Dupont", {u"Ana"}, u"", u"", 21), u"");
  // With no first name, the civility and the name remain, with no trailing space.
  EXPECT_EQ(ComposerIdentite(u"Dupont", {}, u"", u"M.", 4), u"M. Dupont");
  // No first name gives an empty text, not a lone full stop.
  EXPECT_EQ(ComposerIdentite(u"Dupont", {}, u"", u"", 10), u"");
  // Capitalising must also work beyond ASCII: é becomes É. The usual first name is empty here, so
  // the initial comes from the list.
  EXPECT_EQ(ComposerIdentite(u"Dupont", {u"élise"}, u"", u"", 11), u"É.");
  EXPECT_EQ(ComposerIdentite(u"  Dupont\t", {}, u"", u"", 0), u"Dupont");
  EXPECT_EQ(ComposerIdentite(u"", {u"Ana"}, u"", u"", 0), u"");
}

TEST(DroitsAdministratifs, LabelsAndFlagsOfTheStaffTree) {
  // One block, zeroed at the start, serves all the cases. The rights written in the loop add up in
  // it and are counted afterwards.
  TypeBlocDroitsAdministratifs bloc{};
  struct Cas {
    TypeUA_Modif_Ens item;
    const char16_t* libelle;
    int32_t octet;
  };
  // octet is the right's position in the block. Headings have none and carry kSansOctetDroit
  // instead.
  const Cas cas[] = {
      {TUAMEns__Ens_Enseignant, u"Enseignants", kSansOctetDroit},
      {TUAMEns_Ens_Creer, u"Créer des enseignants", 14},
      {TUAMEns_Ens_Modif, u"Modifier des enseignants", 16},
      {TUAMEns_Ens_Suppr, u"Supprimer des enseignants", 15},
      {TUAMEns_Ens_Raz_mdp, u"Réinitialiser les mots de passe des enseignants", 17},
      {TUAMEns_Ens_ApportDepassable, u"Autoriser le dépassement de l'apport d'un professeur", 18},
      {TUAMEns__Ens_Personnel, u"Personnels", kSansOctetDroit},
      {TUAMEns_Ens_VoirGererPersonnel, u"Afficher l'onglet Personnels", 19},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(LibelleUAModifEns(c.item), c.libelle);
    EXPECT_EQ(OctetUAModifEns(c.item), c.octet);
    // The read must come before the write: the byte is still 0, so a right turns valeur to false,
    // while a heading leaves it true.
    bool valeur = true;
    LireUAModifEns(c.item, bloc, valeur);
    EXPECT_EQ(valeur, c.octet == kSansOctetDroit);  // a heading leaves the value
    EcrireUAModifEns(c.item, bloc, true);
    // kSansOctetDroit marks the lack of a position, so it must not be used as an index into the
    // block.
    if (c.octet != kSansOctetDroit) {
      EXPECT_EQ(bloc[c.octet], 1);
    }
  }
  int nonNuls = 0;
  for (uint8_t b : bloc) nonNuls += b != 0;
  // Eight items less two headings make six bytes set.
  EXPECT_EQ(nonNuls, 6);  // the headings wrote nothing
  // The administration tree has no password reset and goes through the same items.
  EXPECT_EQ(LibelleUAAdminEns(TUAAEns_Ens_ApportDepassable), u"Autoriser le dépassement de l'apport d'un professeur");
  EXPECT_EQ(UAAdminVersModifEns(TUAAEns_Ens_VoirGererPersonnel), TUAMEns_Ens_VoirGererPersonnel);
  // The loop set byte 15 to 1 through the other tree; clearing it from this one shows that both
  // trees work on the same bytes.
  EcrireUAAdminEns(TUAAEns_Ens_Suppr, bloc, false);
  EXPECT_EQ(bloc[15], 0);
  bool valeur = true;
  LireUAAdminEns(TUAAEns_Ens_Suppr, bloc, valeur);
  EXPECT_FALSE(valeur);
}

TEST(DroitsAdministratifs, TheStudentTreeAndEnteringFinancingGrantsItsConsultation) {
  const struct {
    TypeUA_Admin_Etu admin;
    TypeUA_Modif_Etu modif;
    int32_t octet;
  } cas[] = {
      {TUAAEtu__Etu, TUAMEtu__Etu, kSansOctetDroit},   {TUAAEtu_Etu_Creer, TUAMEtu_Etu_Creer, 26},
      {TUAAEtu_Etu_Modif, TUAMEtu_Etu_Modif, 28},      {TUAAEtu_Etu_Suppr, TUAMEtu_Etu_Suppr, 27},
      {TUAAEtu__Org, TUAMEtu__Org, kSansOctetDroit},   {TUAAEtu_Fin_Consulter, TUAMEtu_Fin_Consulter, 103},
      {TUAAEtu_Fin_Editer, TUAMEtu_Fin_Editer, 104},   {TUAAEtu__Par, TUAMEtu__Par, kSansOctetDroit},
      {TUAAEtu_Par_Creer, TUAMEtu_Par_Creer, 61},      {TUAAEtu_Par_Modif, TUAMEtu_Par_Modif, 63},
      {TUAAEtu_Par_Suppr, TUAMEtu_Par_Suppr, 62},
  };
  // Each administration item must map to its counterpart and share its label, so the bytes need
  // checking on one side only.
  for (const auto& c : cas) {
    EXPECT_EQ(UAAdminVersModifEtu(c.admin), c.modif);
    EXPECT_EQ(OctetUAModifEtu(c.modif), c.octet);
    EXPECT_EQ(LibelleUAAdminEtu(c.admin), LibelleUAModifEtu(c.modif));
  }
  // The password resets do not appear among the pairs above, so their bytes are checked on their
  // own.
  EXPECT_EQ(OctetUAModifEtu(TUAMEtu_Etu_Raz_mdp), 29);
  EXPECT_EQ(OctetUAModifEtu(TUAMEtu_Par_Raz_mdp), 64);
  EXPECT_EQ(LibelleUAModifEtu(TUAMEtu__Etu), u"Étudiants");
  EXPECT_EQ(LibelleUAModifEtu(TUAMEtu_Fin_Editer), u"Saisir les organismes et financements");

  TypeBlocDroitsAdministratifs bloc{};
  // Granting entry sets two bytes, 104 for itself and 103 for consultation. The link works only
  // when granting: withdrawing entry clears 104 alone.
  EcrireUAAdminEtu(TUAAEtu_Fin_Editer, bloc, true);
  EXPECT_EQ(bloc[104], 1);
  EXPECT_EQ(bloc[103], 1);
  EcrireUAModifEtu(TUAMEtu_Fin_Editer, bloc, false);
  EXPECT_EQ(bloc[104], 0);
  EXPECT_EQ(bloc[103], 1);  // consultation stays
  EcrireUAModifEtu(TUAMEtu_Fin_Consulter, bloc, false);
  EXPECT_EQ(bloc[103], 0);
  EcrireUAModifEtu(TUAMEtu_Par_Creer, bloc, true);
  // Starts at the opposite of the expected answer, so true can only come from the block.
  bool valeur = false;
  LireUAModifEtu(TUAMEtu_Par_Creer, bloc, valeur);
  EXPECT_TRUE(valeur);
  valeur = false;
  LireUAModifEtu(TUAMEtu__Par, bloc, valeur);
  EXPECT_FALSE(valeur);
}
