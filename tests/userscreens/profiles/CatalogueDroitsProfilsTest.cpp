// The rights catalogue of the usage profiles: the display kinds, the
// categories' orders and column titles, the row kinds their names give, the
// captions and flags of chosen values, the flags every row writes (each flag
// but 122 and 123 shown by some row), the Administrateur and Modifiant
// enumerations that match value for value, and the row offered only in
// France.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "userscreens/profiles/CatalogueDroitsProfils.h"

namespace {

// Checks the catalogue that turns a display kind, a category position and a row ordinal into a
// caption, a row kind and a flag number. The first tests go from the outer index inwards: kinds,
// order of categories, titles and row counts, then chosen rows. The later ones walk whole
// enumerations or compare them with each other, so that rows shared by several kinds stay in step.
// A position only has meaning with its kind: "Communication" is at 14 for TUC_Admin and TUC_Modif,
// but at 9 for TUC_Consult.
const TypeUtilisateurCategorie kGenres[] = {TUC_Admin, TUC_Modif, TUC_Consult};

}  // namespace

// Four authorisation kinds fall into three display kinds: GA_ModifRestreinte shares the
// Consultant's rows with GA_Consult, not those of GA_Modif.
TEST(CatalogueDroitsProfils, ChaqueGenreDAutorisationAUnGenreDAffichage) {
  const std::pair<TypeGenreAutorisation, TypeUtilisateurCategorie> cas[] = {
      {GA_Admin, TUC_Admin}, {GA_Modif, TUC_Modif}, {GA_ModifRestreinte, TUC_Consult}, {GA_Consult, TUC_Consult}};
  for (const auto& [genre, attendu] : cas) EXPECT_EQ(UtilisateurCategorieDeGenre(genre), attendu) << genre;
}

TEST(CatalogueDroitsProfils, LesCategoriesDeChaqueGenreDansLeurOrdre) {
  EXPECT_EQ(NbCategories(TUC_Admin), 15);
  EXPECT_EQ(NbCategories(TUC_Modif), 15);
  EXPECT_EQ(NbCategories(TUC_Consult), 10);
  // The same relative order as the longer list below, less Admin, Matieres, Promotions,
  // AutresDonnees and Absence: 15 - 5 = 10. The positions therefore shift, Enseignants being at 2
  // here and at 4 there.
  const std::vector<TypeCategorie> consultant = {GroupeTravail, Import, Enseignants, Etudiants, Salles,
                                                 Cours,         Horaire, Notation,   Competence, Communication};
  const std::span<const TypeCategorie> lu = OrdreCategories(TUC_Consult);
  EXPECT_EQ(std::vector<TypeCategorie>(lu.begin(), lu.end()), consultant);
  const std::vector<TypeCategorie> autres = {GroupeTravail, Admin,         Import,  Matieres, Enseignants,
                                             Promotions,    Etudiants,     Salles,  Cours,    AutresDonnees,
                                             Horaire,       Notation,      Competence, Absence, Communication};
  for (TypeUtilisateurCategorie g : {TUC_Admin, TUC_Modif}) {
    const std::span<const TypeCategorie> o = OrdreCategories(g);
    EXPECT_EQ(std::vector<TypeCategorie>(o.begin(), o.end()), autres) << g;
    // Ties the two lookups together: the enumeration found at a position must belong to the
    // category that the order gives for that position. An order changed without its enumerations
    // fails here.
    for (int32_t p = 0; p < 15; ++p) EXPECT_EQ(EnumerationDroits(g, p)->Categorie, autres[p]) << g << " " << p;
  }
  for (int32_t p = 0; p < 10; ++p) EXPECT_EQ(EnumerationDroits(TUC_Consult, p)->Categorie, consultant[p]) << p;
}

// Pins the title and the number of rows by position. The counts are also the upper bounds of the
// ordinals, so adding or removing a row in one of these categories means changing its count here.
TEST(CatalogueDroitsProfils, TitresDeColonneEtPositionsHorsDeLaListe) {
  struct Cas {
    TypeUtilisateurCategorie genre;
    int32_t position;
    std::u16string titre;
    int32_t valeurs;
  };
  const Cas cas[] = {
      {TUC_Admin, 0, u"Accès aux groupes de travail", 8},
      {TUC_Admin, 1, u"Administration", 7},
      {TUC_Modif, 1, u"Administration", 6},
      {TUC_Modif, 4, u"Enseignants / Personnels", 8},
      {TUC_Admin, 4, u"Enseignants / Personnels", 7},
      {TUC_Modif, 8, u"Cours et gestion des salles", 14},
      {TUC_Modif, 13, u"Assiduité", 4},
      {TUC_Admin, 14, u"Communication", 20},
      {TUC_Consult, 0, u"Accès aux groupes de travail", 8},
      {TUC_Consult, 2, u"Enseignants", 2},
      {TUC_Consult, 3, u"Etudiants / Parents", 1},
      {TUC_Consult, 6, u"Décomptes et coûts horaires", 16},
      {TUC_Consult, 9, u"Communication", 6},
      // Out of every list: no rows and an empty title.
      {TUC_Consult, 10, u"", 0},
      {TUC_Consult, 14, u"", 0},
      {TUC_Admin, 15, u"", 0},
      {TUC_Modif, -1, u"", 0},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(std::u16string(TitreColonneCategorie(c.genre, c.position)), c.titre) << c.genre << " " << c.position;
    EXPECT_EQ(NbValeursDroits(c.genre, c.position), c.valeurs) << c.genre << " " << c.position;
  }
  // Positions 10 to 14 exist for the two other kinds, which have 15 categories, but not for the
  // Consultant with 10. Each lookup has its own answer for "nothing there": a null pointer,
  // kSansDrapeauDroit or an empty caption.
  for (int32_t p = 10; p <= 14; ++p) {
    EXPECT_EQ(EnumerationDroits(TUC_Consult, p), nullptr);
    EXPECT_EQ(ValeurDroit(TUC_Consult, p, 0), nullptr);
    EXPECT_EQ(DrapeauDroit(TUC_Consult, p, 0), kSansDrapeauDroit);
    EXPECT_TRUE(LibelleDroit(TUC_Consult, p, 0).empty());
  }
  // Out of a category: nothing.
  EXPECT_EQ(ValeurDroit(TUC_Admin, 0, 8), nullptr);
  // Both ends are tried: ordinal 8 just above is the first one past the 8 rows of this category,
  // and -1 is the one before its start.
  EXPECT_EQ(DrapeauDroit(TUC_Admin, 0, -1), kSansDrapeauDroit);
  // One enumeration for the workgroups of every kind; one per kind for "Administration".
  EXPECT_EQ(EnumerationDroits(TUC_Consult, 0), EnumerationDroits(TUC_Admin, 0));
  // The titles of these two are the same, "Administration", so only the enumeration's name tells
  // them apart.
  EXPECT_EQ(std::u16string(EnumerationDroits(TUC_Admin, 1)->Nom), u"TypeUA_Admin_Adm");
  EXPECT_EQ(std::u16string(EnumerationDroits(TUC_Modif, 1)->Nom), u"TypeUA_Modif_Adm");
  EXPECT_EQ(std::u16string(EnumerationDroits(TUC_Modif, 8)->Nom), u"TypeUA_Modif_Crs");
}

// The kind of a row comes from separators in its name: "__" makes a title, "_§_" a sub-right, and
// a name with neither is a plain right. The separator needs both underscores, so "TUAX_Y_§Z" stays
// a right, as does an empty name.
TEST(CatalogueDroitsProfils, LeNomDUneValeurDonneLeGenreDeSaLigne) {
  const std::pair<std::u16string, TypeGenreLigneDroit> cas[] = {
      {u"TUAMPrm__Prm", TypeGenreLigneDroit::Titre},
      {u"TUAMPrm_Prm_Modif", TypeGenreLigneDroit::Droit},
      {u"TUAMPrm_Prm_Modif_§_Affect", TypeGenreLigneDroit::SousDroit},
      // "__" is looked for first.
      {u"TUAX__Y_§_Z", TypeGenreLigneDroit::Titre},
      {u"TUAX_Y_§Z", TypeGenreLigneDroit::Droit},
      {u"", TypeGenreLigneDroit::Droit},
  };
  for (const auto& [nom, genre] : cas) EXPECT_EQ(GenreLigneDeNom(nom), genre) << ToUtf8(nom);
}

TEST(CatalogueDroitsProfils, LibellesEtDrapeauxDeValeursChoisies) {
  struct Cas {
    TypeUtilisateurCategorie genre;
    int32_t position, ordinal;
    std::u16string nom, libelle;
    TypeGenreLigneDroit ligne;
    int32_t drapeau;
  };
  // The enumerators are written with _S_ where the catalogue's names have _§_: TUAMAdm_UE_S_PA
  // must give "TUAMAdm_UE_§_PA", a sub-right with flag 36. Titles are expected without a flag.
  // Some TUC_Admin rows use TUAM enumerators because that category is shared with TUC_Modif.
  const Cas cas[] = {
      {TUC_Admin, 0, TUAGT_Acces_Planning, u"TUAGT_Acces_Planning", u"Accéder aux plannings", TypeGenreLigneDroit::Droit, 55},
      {TUC_Admin, 1, TUAAAdm_Mdp, u"TUAAAdm_Mdp", u"Modifier les mots de passe des utilisateurs", TypeGenreLigneDroit::Droit, 111},
      {TUC_Modif, 1, TUAMAdm_UE_S_PA, u"TUAMAdm_UE_§_PA", u"Lancer le placement automatique", TypeGenreLigneDroit::SousDroit, 36},
      {TUC_Modif, 5, TUAMPrm__Prm, u"TUAMPrm__Prm", u"Promotions", TypeGenreLigneDroit::Titre, kSansDrapeauDroit},
      {TUC_Modif, 5, TUAMPrm_Prm_Modif_S_Affect, u"TUAMPrm_Prm_Modif_§_Affect", u"Modifier les affectations", TypeGenreLigneDroit::SousDroit, 106},
      {TUC_Admin, 6, TUAAEtu_Fin_Editer, u"TUAAEtu_Fin_Editer", u"Saisir les organismes et financements", TypeGenreLigneDroit::Droit, 104},
      {TUC_Modif, 8, TUAMCou_Cours_Creer, u"TUAMCou_Cours_Creer", u"Créer des cours", TypeGenreLigneDroit::Droit, 33},
      {TUC_Admin, 8, TUAMCou__Salle, u"TUAMCou__Salle", u"Gérer les salles dans les cours", TypeGenreLigneDroit::Titre, kSansDrapeauDroit},
      {TUC_Modif, 10, TUAMHor_CH_Ens, u"TUAMHor_CH_Ens", u"Consulter et affecter les coûts horaires des enseignants", TypeGenreLigneDroit::Droit, 66},
      {TUC_Modif, 12, TUAMCpt_RemplirRelCompetences_S_YComprisMaitresTuteurs, u"TUAMCpt_RemplirRelCompetences_§_YComprisMaitresTuteurs", u"y compris pour les maitres/tuteurs", TypeGenreLigneDroit::SousDroit, 129},
      {TUC_Modif, 14, TUAMCom_EnvoiMaileva, u"TUAMCom_EnvoiMaileva", u"Envoyer via Maileva", TypeGenreLigneDroit::Droit, 98},
      {TUC_Consult, 2, TUACRes_Ens_Consult, u"TUACRes_Ens_Consult", u"Consulter les enseignants (liste, emplois du temps...)", TypeGenreLigneDroit::Droit, 4},
      {TUC_Consult, 2, TUACRes_Ens_Consult_S_Occup, u"TUACRes_Ens_Consult_§_Occup", u"Accéder à leur occupation", TypeGenreLigneDroit::SousDroit, 5},
      {TUC_Consult, 6, TUACHor_CH_Ens, u"TUACHor_CH_Ens", u"Consulter les coûts horaires des enseignants", TypeGenreLigneDroit::Droit, 65},
      {TUC_Consult, 9, TUACCom_SWConsult, u"TUACCom_SWConsult", u"Utiliser le Service web en consultation seulement", TypeGenreLigneDroit::Droit, 115},
  };
  for (const Cas& c : cas) {
    const std::string ou = ToUtf8(c.nom);
    // Fatal on purpose, since the next line dereferences the same pointer.
    ASSERT_NE(ValeurDroit(c.genre, c.position, c.ordinal), nullptr) << ou;
    EXPECT_EQ(std::u16string(ValeurDroit(c.genre, c.position, c.ordinal)->Nom), c.nom) << ou;
    EXPECT_EQ(std::u16string(LibelleDroit(c.genre, c.position, c.ordinal)), c.libelle) << ou;
    EXPECT_EQ(GenreLigneDroit(c.genre, c.position, c.ordinal), c.ligne) << ou;
    EXPECT_EQ(DrapeauDroit(c.genre, c.position, c.ordinal), c.drapeau) << ou;
  }
}

// Walks every row of every kind, collecting the flags shown and checking that sub-rights hang
// under the right they extend. It relies on the order of rows within a category, so moving a row
// can break it even when its name and flag are unchanged.
TEST(CatalogueDroitsProfils, ChaqueDrapeauSaufDeuxEstMontreEtUnSousDroitSuitSonDroit) {
  std::set<int32_t> drapeaux;
  for (TypeUtilisateurCategorie g : kGenres) {
    for (int32_t p = 0; p < NbCategories(g); ++p) {
      // Name of the last plain right met. It starts empty in each category and is cleared by a
      // title, so a sub-right can't attach to a right from another category or from above a title.
      std::u16string droit;
      for (int32_t o = 0; o < NbValeursDroits(g, p); ++o) {
        const std::u16string nom = ValeurDroit(g, p, o)->Nom;
        const int32_t d = DrapeauDroit(g, p, o);
        switch (GenreLigneDroit(g, p, o)) {
          case TypeGenreLigneDroit::Titre:
            EXPECT_EQ(ValeurDroit(g, p, o)->Drapeau, kSansDrapeauDroit) << ToUtf8(nom);
            droit.clear();
            break;
          case TypeGenreLigneDroit::Droit:
            droit = nom;
            break;
          case TypeGenreLigneDroit::SousDroit:
            // It extends the name of the nearest right above it, in the same run of rows.
            ASSERT_FALSE(droit.empty()) << ToUtf8(nom);
            // rfind with position 0 is a prefix test: "TUAMPrm_Prm_Modif_§_Affect" must begin with
            // "TUAMPrm_Prm_Modif" followed by "_§_". The variable droit is left as it is, so
            // several sub-rights may follow the same right.
            EXPECT_EQ(nom.rfind(droit + u"_§_", 0), 0u) << ToUtf8(nom);
            break;
        }
        // The break in the switch leaves only the switch, so titles, which have no flag, need
        // their own exit before the range checks.
        if (GenreLigneDroit(g, p, o) == TypeGenreLigneDroit::Titre) continue;
        EXPECT_GE(d, 0) << ToUtf8(nom);
        EXPECT_LT(d, 132) << ToUtf8(nom);
        EXPECT_FALSE(LibelleDroit(g, p, o).empty()) << ToUtf8(nom);
        // A set, because the same flag comes up several times: the categories common to TUC_Admin
        // and TUC_Modif are walked once for each kind.
        drapeaux.insert(d);
      }
    }
  }
  std::set<int32_t> attendus;
  // Flags run from 0 to 131, and two are left out, which gives 130 expected values. The sets must
  // be equal, so a flag that no row shows any more fails as surely as an unexpected one. A new
  // flag means raising this bound and the one in the loop above together.
  for (int32_t d = 0; d < 132; ++d)
    if (d != 122 && d != 123) attendus.insert(d);
  // Flag 65 (the Consultant's) and 83 are written besides 66 and 84 by two rows of the other kinds.
  EXPECT_EQ(drapeaux, attendus);
}

// Only positions 1, 4 and 6 have separate enumerations for the two kinds. Their common rows are
// paired by hand, because a row present on one side only shifts the ordinals after it.
TEST(CatalogueDroitsProfils, AdministrateurEtModifiantSeCorrespondentValeurParValeur) {
  // (position, Administrateur ordinal, Modifiant ordinal).
  std::vector<std::tuple<int32_t, int32_t, int32_t>> paires;
  for (int32_t o = 0; o <= 4; ++o) paires.emplace_back(1, o, o);
  // Administrateur ordinal 5 has no partner, so its row 6 answers to the Modifiant's row 5.
  paires.emplace_back(1, 6, 5);
  // Indexed by the Administrateur ordinal. The Modifiant's row 4 is skipped: Administrateur 4
  // pairs with 5, and 6 with 7.
  const int32_t enseignants[] = {0, 1, 2, 3, 5, 6, 7};
  for (int32_t o = 0; o <= 6; ++o) paires.emplace_back(4, o, enseignants[o]);
  for (int32_t o = 0; o <= 3; ++o) paires.emplace_back(6, o, o);
  // The Modifiant's row 4 has no partner here either, so from there on the pairs are one apart: 4
  // with 5, up to 10 with 11.
  for (int32_t o = 4; o <= 10; ++o) paires.emplace_back(6, o, o + 1);
  for (const auto& [p, a, m] : paires) {
    EXPECT_EQ(LibelleDroit(TUC_Admin, p, a), LibelleDroit(TUC_Modif, p, m)) << p << " " << a;
    EXPECT_EQ(DrapeauDroit(TUC_Admin, p, a), DrapeauDroit(TUC_Modif, p, m)) << p << " " << a;
    EXPECT_EQ(GenreLigneDroit(TUC_Admin, p, a), GenreLigneDroit(TUC_Modif, p, m)) << p << " " << a;
  }
  // What only one of them has: the password rights.
  EXPECT_EQ(DrapeauDroit(TUC_Admin, 1, TUAAAdm_Mdp), 111);
  EXPECT_EQ(DrapeauDroit(TUC_Modif, 4, TUAMEns_Ens_Raz_mdp), 17);
  EXPECT_EQ(DrapeauDroit(TUC_Modif, 6, TUAMEtu_Etu_Raz_mdp), 29);
  EXPECT_EQ(DrapeauDroit(TUC_Modif, 6, TUAMEtu_Par_Raz_mdp), 64);
  // The other categories are the same enumerations.
  for (int32_t p : {0, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14})
    EXPECT_EQ(EnumerationDroits(TUC_Admin, p), EnumerationDroits(TUC_Modif, p)) << p;
}

TEST(CatalogueDroitsProfils, LesDroitsPartagesMontrentLeMemeDrapeau) {
  // The rooms' rights of "Salles" and "Cours et gestion des salles".
  const std::pair<int32_t, int32_t> salles[] = {{TUAMSal_Sal_Gerer, TUAMCou_Salle_Gerer},
                                                {TUAMSal_Sal_Reche, TUAMCou_Salle_Reche},
                                                {TUAMSal_Sal_Reser, TUAMCou_Salle_Reser},
                                                {TUAMSal_Sal_Deman, TUAMCou_Salle_Deman},
                                                {TUAMSal_Sal_Deman_S_Occup, TUAMCou_Salle_Deman_S_Occup}};
  for (const auto& [s, c] : salles) EXPECT_EQ(DrapeauDroit(TUC_Modif, 7, s), DrapeauDroit(TUC_Modif, 8, c)) << s;
  // Gives the comparisons above a fixed point for one right: two rows that both lacked a flag
  // would also compare equal.
  EXPECT_EQ(DrapeauDroit(TUC_Modif, 7, TUAMSal_Sal_Gerer), 3);
  EXPECT_EQ(DrapeauDroit(TUC_Modif, 11, TUAMNot_CalendNot_Gerer), DrapeauDroit(TUC_Modif, 12, TUAMCpt_GereCalendPerioEval));
  // The Consultant's rights reuse the others' flags.
  EXPECT_EQ(DrapeauDroit(TUC_Consult, 9, TUACCom_EnvoiMDP), DrapeauDroit(TUC_Modif, 14, TUAMCom_EnvoiMDP));
  // The same category under two positions: Horaire is at 6 in the Consultant's list and at 10 in
  // the Modifiant's.
  EXPECT_EQ(DrapeauDroit(TUC_Consult, 6, TUACHor_RC_Ens), DrapeauDroit(TUC_Modif, 10, TUAMHor_RC_Ens));
}

// Visibility depends on the country, while captions and flags are looked up without it. A hidden
// row keeps its place in the enumeration, so code that lists rows must skip it and not renumber
// those that follow.
TEST(CatalogueDroitsProfils, EnvoyerViaMailevaSeulementEnFranceEtLesLignesSuivantesGardentLeurDrapeau) {
  struct Cas {
    TypeUtilisateurCategorie genre;
    int32_t position, ordinal;
    TypePaysDistribution pays;
    bool visible;
  };
  // The last case uses ordinal 20 in a category of 20 rows, numbered 0 to 19: a row that doesn't
  // exist is not visible, even in France. The case {TUC_Modif, 13, 3} is the opposite edge, the
  // last of 4 rows.
  const Cas cas[] = {
      {TUC_Admin, 14, TUAMCom_EnvoiMaileva, FRANCE, true},   {TUC_Modif, 14, TUAMCom_EnvoiMaileva, FRANCE, true},
      {TUC_Admin, 14, TUAMCom_EnvoiMaileva, BELGIQUE, false}, {TUC_Modif, 14, TUAMCom_EnvoiMaileva, ITALIE, false},
      {TUC_Modif, 14, TUAMCom_EnvoiEMail, ITALIE, true},      {TUC_Modif, 14, TUAMCom__ImpressionPDF, SUISSE, true},
      // The same ordinal of the Consultant's "Communication" is another right.
      {TUC_Consult, 9, TUACCom_InfosSondages, ITALIE, true},  {TUC_Modif, 13, 3, ITALIE, true},
      {TUC_Modif, 14, 20, FRANCE, false},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(EstDroitVisible(c.genre, c.position, c.ordinal, c.pays), c.visible)
        << c.genre << " " << c.position << " " << c.ordinal << " " << c.pays;
  // The rows after it keep their ordinals and flags wherever they are shown.
  const std::pair<int32_t, int32_t> suivants[] = {
      {TUAMCom_GenerHTML, 49}, {TUAMCom_Impression, 44}, {TUAMCom_GenerPDF, 45}, {TUAMCom_CasierNumerique_Diffusion, 131}};
  for (const auto& [o, d] : suivants) EXPECT_EQ(DrapeauDroit(TUC_Admin, 14, o), d) << o;
}
