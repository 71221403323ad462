// The rights tree of the usage profiles in a real selection list on an
// offscreen form, driven by clicks on its check boxes: the rows of a
// category, the rows of France only, the mixed state of two profiles and
// what a click writes to both through the controller's group service, the
// workgroup access that always stays, a right's sub-rights cleared with it
// and a sub-right granting its right, the rows that write two flags, the
// Consultant's teacher rows, the locks of Administration profiles, of
// profiles with assignments and of the single-workstation kind, a refusal of
// the controller, the icons and the hints.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/forms/Controls.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/SurvolEssai.h"
#include "tests/userscreens/profiles/ProfilsEssai.h"

using essai_profils::DroitsDe;
using essai_profils::TArbreDroitsEssai;
using essai_profils::TBaseProfilsEssai;

namespace {

// Positions count from 0 in the category order of the Modifiant kind. The Consultant kind has its
// own, shorter order, so these two are used here with GA_Modif profiles.
constexpr int32_t kPositionPromotions = 5;
constexpr int32_t kPositionSalles = 7;

// Tells a locked row, whose box is shown but ignores clicks. This is not the same as
// cNonSelectionnable, which the single-workstation test expects on a row that has no box at all.
bool Verrouille(const TypeContenuLigne& ALigne) { return ALigne.Cliquabilite.Contains(cSelectionImposee); }

}  // namespace

TEST(ContenuAutorisationUtilisateur, LesLignesDUneCategorieSuiventSonEnumeration) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  // Flag 20 is the creation of promotions and flag 22 their modification, so the creation row must
  // show checked further down and the deletion row unchecked.
  a.Montrer({b.Profil(u"Modifiant", GA_Modif, DroitsDe({20, 22}))}, kPositionPromotions);
  // The label "Modifier les affectations" stands under two different rights. Rows are therefore
  // looked up by ordinal in these tests, since a label alone does not identify one.
  EXPECT_EQ(a.Libelles(), (std::vector<std::u16string>{
                              u"Promotions", u"Créer des promotions", u"Modifier des promotions",
                              u"Modifier les affectations", u"Supprimer des promotions", u"TD / options",
                              u"Créer des TD et options", u"Modifier des TD et options", u"Modifier les affectations",
                              u"Supprimer des TD et options", u"Regroupements", u"Créer des regroupements",
                              u"Modifier des regroupements", u"Supprimer des regroupements"}));
  EXPECT_EQ(std::u16string(a.Contenu->GetTitreColonne(a.Liste, 0, 0)), u"Promotions / TD / Options");
  // Kind, depth and parent of each kind of row.
  struct Cas {
    uint32_t ordinal;
    bool titre;
    TypeGenreLigne genre;
    TypeIndentation indentation;
    // For a sub-right, the ordinal of the right it depends on; 0 for titles and plain rights.
    uint32_t complement;
  };
  const Cas cas[] = {{TUAMPrm__Prm, true, 1, 0, 0},
                     {TUAMPrm_Prm_Modif, false, 2, 1, 0},
                     {TUAMPrm_Prm_Modif_S_Affect, false, 3, 2, TUAMPrm_Prm_Modif},
                     {TUAMPrm_TDs_Modif_S_Affect, false, 3, 2, TUAMPrm_TDs_Modif}};
  for (const Cas& c : cas) {
    // The title flag goes along with the ordinal in each lookup, to say whether a title row or a
    // right's row is meant.
    const TypeContenuLigne l = a.ContenuLigne(c.ordinal, c.titre);
    EXPECT_EQ(l.GenreLigne, c.genre) << c.ordinal;
    EXPECT_EQ(l.Indentation, c.indentation) << c.ordinal;
    EXPECT_EQ(l.ComplementRef, c.complement) << c.ordinal;
  }
  EXPECT_EQ(a.Etat(TUAMPrm_Prm_Creer), cEtatCoche);
  EXPECT_EQ(a.Etat(TUAMPrm_Prm_Suppr), cEtatDecoche);
  // A sub-right hangs under its right, a right under its title.
  TTableAffBalaise* table = a.Contenu->GetTableAffBalaise();
  // Parents are compared by their numbers in the display table, not by list rows, so each row is
  // first turned into its number through the output parameter.
  uint32_t sousDroit = 0, droit = 0, titre = 0;
  a.Contenu->LigneEnNumero(a.Ligne(TUAMPrm_Prm_Modif_S_Affect), sousDroit);
  a.Contenu->LigneEnNumero(a.Ligne(TUAMPrm_Prm_Modif), droit);
  a.Contenu->LigneEnNumero(a.Ligne(TUAMPrm__Prm, true), titre);
  EXPECT_EQ(table->GetNumeroParent(sousDroit), droit);
  EXPECT_EQ(table->GetNumeroParent(droit), titre);
}

TEST(ContenuAutorisationUtilisateur, UnePositionHorsDeLaListeNeDonneNiLigneNiTitre) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  // The Consultant's last position is 9, so 12 falls outside and must give an empty list rather
  // than the rows of some other category.
  a.Montrer({b.Profil(u"Consultant", GA_Consult, DroitsDe({55}))}, 12);
  EXPECT_EQ(a.Liste->NbLignes(), 0);
  EXPECT_TRUE(a.Contenu->GetTitreColonne(a.Liste, 0, 0).empty());
  // The Consultant's categories are ten.
  a.Montrer(a.Contenu->Profils(), 9);
  EXPECT_EQ(std::u16string(a.Contenu->GetTitreColonne(a.Liste, 0, 0)), u"Communication");
  EXPECT_EQ(a.Liste->NbLignes(), 6);
}

TEST(ContenuAutorisationUtilisateur, EnvoyerViaMailevaNApparaitQuEnFrance) {
  // Base and tree are made again for each country, because the click at the end of the loop
  // changes the profile.
  for (TypePaysDistribution pays : {FRANCE, ITALIE, CANADA}) {
    TBaseProfilsEssai b;
    TArbreDroitsEssai a(b, pays);
    const uint32_t p = b.Profil(u"Modifiant", GA_Modif, DroitsDe({98, 49}));
    a.Montrer({p}, kPositionCategorieCommunication);
    // Ligne gives a negative number for a row that is not shown.
    EXPECT_EQ(a.Ligne(TUAMCom_EnvoiMaileva) >= 0, pays == FRANCE) << pays;
    EXPECT_EQ(a.Liste->NbLignes(), pays == FRANCE ? 20 : 19) << pays;
    // The rows after it keep their flags: "Générer des pages HTML" shows flag 49 and writes it.
    EXPECT_EQ(std::u16string(a.Contenu->GetTexteCellule(a.Liste, 0, a.Ligne(TUAMCom_GenerHTML))),
              u"Générer des pages HTML");
    EXPECT_EQ(a.Etat(TUAMCom_GenerHTML), cEtatCoche) << pays;
    // The hidden row sits before this one. If flags were found by counting visible rows, the click
    // would hit the wrong flag outside France; it must clear 49 and leave 98, even where the row
    // of 98 is not shown.
    a.Cocher(TUAMCom_GenerHTML);
    EXPECT_FALSE(b.A(p, 49)) << pays;
    EXPECT_TRUE(b.A(p, 98)) << pays;
  }
}

TEST(ContenuAutorisationUtilisateur, DeuxProfilsDontUnCreeDesCoursMixteCocherAccordeAuxDeux) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  const uint32_t avec = b.Profil(u"Avec", GA_Modif, DroitsDe({33, 55}));
  const uint32_t sans = b.Profil(u"Sans", GA_Modif, DroitsDe({55}));
  // The profiles are handed over with the later one first; the content must return them in
  // ascending order whatever the order given.
  a.Montrer({sans, avec}, kPositionCategorieCours);
  EXPECT_EQ(a.Contenu->Profils(), (std::vector<uint32_t>{std::min(avec, sans), std::max(avec, sans)}));
  EXPECT_EQ(a.Etat(TUAMCou_Cours_Creer), cEtatMixte);
  // A click on a mixed box grants the right to both profiles, and the next click, now on a checked
  // box, takes it from both. The cycle is mixed, checked, unchecked.
  a.Cocher(TUAMCou_Cours_Creer);
  EXPECT_TRUE(b.A(avec, 33));
  EXPECT_TRUE(b.A(sans, 33));
  EXPECT_EQ(a.Etat(TUAMCou_Cours_Creer), cEtatCoche);
  // Each profile's other rights stay.
  EXPECT_TRUE(b.A(sans, 55));
  EXPECT_FALSE(b.A(sans, 35));
  a.Cocher(TUAMCou_Cours_Creer);
  EXPECT_FALSE(b.A(avec, 33));
  EXPECT_FALSE(b.A(sans, 33));
  EXPECT_EQ(a.Etat(TUAMCou_Cours_Creer), cEtatDecoche);
  EXPECT_EQ(a.Liste->NbLignes(), 14);
}

TEST(ContenuAutorisationUtilisateur, UnProfilGardeToujoursUnAccesAuxGroupesDeTravail) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  const uint32_t p = b.Profil(u"Un accès", GA_Modif, DroitsDe({55}));
  a.Montrer({p}, kPositionCategorieGroupeTravail);
  // Flag 55 is the profile's one workgroup access, so this click must change nothing and the box
  // must still show checked.
  a.Cocher(TUAGT_Acces_Planning);
  EXPECT_TRUE(b.A(p, 55));
  EXPECT_EQ(a.Etat(TUAGT_Acces_Planning), cEtatCoche);
  // With a second access, the first one goes.
  a.Cocher(TUAGT_Acces_Notation);
  EXPECT_TRUE(b.A(p, 67));
  a.Cocher(TUAGT_Acces_Planning);
  EXPECT_FALSE(b.A(p, 55));
  EXPECT_EQ(a.Etat(TUAGT_Acces_Planning), cEtatDecoche);
  // Another access held by one of two profiles only is no access of both.
  const uint32_t q = b.Profil(u"Autre", GA_Modif, DroitsDe({67, 56}));
  a.Montrer({p, q}, kPositionCategorieGroupeTravail);
  EXPECT_EQ(a.Etat(TUAGT_Acces_EtatsRecap), cEtatMixte);
  // Both hold 67, so the click asks to remove it from both. Flag 56 would still leave q an access
  // but not p, and the rule looks for another access common to the whole selection, so 67 stays on
  // both.
  a.Cocher(TUAGT_Acces_Notation);
  EXPECT_TRUE(b.A(p, 67));
  EXPECT_TRUE(b.A(q, 67));
}

TEST(ContenuAutorisationUtilisateur, UnDroitEmporteSesSousDroitsEtUnSousDroitSonDroit) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  // Flag 22 is the right to modify promotions and 106 its sub-right on assignments. Both profiles
  // have the right, one of them has the sub-right.
  const uint32_t avecAffectations = b.Profil(u"A", GA_Modif, DroitsDe({22, 106, 55}));
  const uint32_t sansAffectations = b.Profil(u"B", GA_Modif, DroitsDe({22, 55}));
  a.Montrer({avecAffectations, sansAffectations}, kPositionPromotions);
  EXPECT_EQ(a.Etat(TUAMPrm_Prm_Modif_S_Affect), cEtatMixte);
  // The right is checked for both, so the click clears it. Flag 106 must go with it, or the first
  // profile would keep a sub-right without its right.
  a.Cocher(TUAMPrm_Prm_Modif);
  for (uint32_t p : {avecAffectations, sansAffectations}) {
    EXPECT_FALSE(b.A(p, 22)) << p;
    EXPECT_FALSE(b.A(p, 106)) << p;
  }
  // Unchecked everywhere: the sub-right brings its right to both.
  a.Cocher(TUAMPrm_Prm_Modif_S_Affect);
  for (uint32_t p : {avecAffectations, sansAffectations}) {
    EXPECT_TRUE(b.A(p, 22)) << p;
    EXPECT_TRUE(b.A(p, 106)) << p;
  }
  // The right mixed: only the sub-right is granted.
  const uint32_t c = b.Profil(u"C", GA_Modif, DroitsDe({25, 55}));
  const uint32_t d = b.Profil(u"D", GA_Modif, DroitsDe({55}));
  a.Montrer({c, d}, kPositionPromotions);
  EXPECT_EQ(a.Etat(TUAMPrm_TDs_Modif), cEtatMixte);
  // The sub-right brings its right along only when the right is unchecked for the whole selection.
  // Here it is mixed, so 107 goes to both while 25 is left as it was, and d ends up with 107 but
  // not 25.
  a.Cocher(TUAMPrm_TDs_Modif_S_Affect);
  EXPECT_TRUE(b.A(c, 107));
  EXPECT_TRUE(b.A(d, 107));
  EXPECT_TRUE(b.A(c, 25));
  EXPECT_FALSE(b.A(d, 25));
}

TEST(ContenuAutorisationUtilisateur, LesLignesQuiEcriventDeuxDrapeaux) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  const uint32_t p = b.Profil(u"Modifiant", GA_Modif, DroitsDe({55}));
  a.Montrer({p}, kPositionCategorieHoraire);
  // One row stands for flags 65 and 66, and one click must write the two together. The next row
  // does the same with 83 and 84.
  a.Cocher(TUAMHor_CH_Ens);
  EXPECT_TRUE(b.A(p, 65));
  EXPECT_TRUE(b.A(p, 66));
  EXPECT_EQ(a.Etat(TUAMHor_CH_Ens), cEtatCoche);
  a.Cocher(TUAMHor_CH_Sal);
  EXPECT_TRUE(b.A(p, 83));
  EXPECT_TRUE(b.A(p, 84));
  // Clearing the first pair must not touch the second one.
  a.Cocher(TUAMHor_CH_Ens);
  EXPECT_FALSE(b.A(p, 65));
  EXPECT_FALSE(b.A(p, 66));
  EXPECT_TRUE(b.A(p, 84));
  // Entering the organisms and financings brings their consultation; leaving it keeps it.
  a.Montrer({p}, kPositionCategorieEtudiants);
  // The link between these two flags works one way: checking the entry row sets 104 and also 103,
  // the consultation, while unchecking it clears 104 alone.
  a.Cocher(TUAMEtu_Fin_Editer);
  EXPECT_TRUE(b.A(p, 103));
  EXPECT_TRUE(b.A(p, 104));
  EXPECT_EQ(a.Etat(TUAMEtu_Fin_Consulter), cEtatCoche);
  a.Cocher(TUAMEtu_Fin_Editer);
  EXPECT_FALSE(b.A(p, 104));
  EXPECT_TRUE(b.A(p, 103));
}

TEST(ContenuAutorisationUtilisateur, LesDroitsHorairesDesEnseignantsDuConsultantSuiventLaConsultationDesEnseignants) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  // Flag 4 is the consultation of teachers, and 8, 65 and 93 belong to the three teacher rows that
  // depend on it. Flag 7 is outside that group and serves to show that other rights survive.
  const uint32_t p = b.Profil(u"Consultant", GA_Consult, DroitsDe({55, 4, 8, 65, 93, 7}));
  a.Montrer({p}, kPositionCategorieHoraireConsultant);
  for (uint32_t o : {TUACHor_DH_Ens, TUACHor_CH_Ens, TUACHor_RC_Ens}) {
    EXPECT_FALSE(Verrouille(a.ContenuLigne(o))) << o;
    EXPECT_EQ(a.Etat(o), cEtatCoche) << o;
  }
  // Clearing the teachers' consultation clears the three teacher rows.
  a.Montrer({p}, kPositionCategorieEnseignantsConsultant);
  // The dependent rows belong to another category than this one, so the clearing has to reach
  // flags that the tree is not displaying.
  a.Cocher(TUACRes_Ens_Consult);
  for (int32_t f : {4, 8, 65, 93}) EXPECT_FALSE(b.A(p, f)) << f;
  EXPECT_TRUE(b.A(p, 7));
  // Without it, the three rows are locked and tell why.
  a.Montrer({p}, kPositionCategorieHoraireConsultant);
  for (uint32_t o : {TUACHor_DH_Ens, TUACHor_CH_Ens, TUACHor_RC_Ens}) {
    EXPECT_TRUE(Verrouille(a.ContenuLigne(o))) << o;
    bool forcer = false;
    EXPECT_EQ(std::u16string(a.Contenu->ForcerHint(a.Liste, 0, a.Ligne(o), forcer)),
              u"Vous ne pouvez autoriser ce droit sans autoriser la consultation des enseignants dans la catégorie "
              u"Enseignants")
        << o;
    EXPECT_TRUE(forcer);
  }
  // A click on a locked row is ignored, so 65 stays off. The check after it makes sure that the
  // lock covers the teacher rows and not the whole category.
  a.Cocher(TUACHor_CH_Ens);
  EXPECT_FALSE(b.A(p, 65));
  EXPECT_FALSE(Verrouille(a.ContenuLigne(TUACHor_DH_Mat)));
  // The sub-right of the consultation writes flag 5 and brings its right back.
  a.Montrer({p}, kPositionCategorieEnseignantsConsultant);
  // Flag 4 was cleared above and is unchecked for the whole selection, so granting the sub-right
  // sets it again.
  a.Cocher(TUACRes_Ens_Consult_S_Occup);
  EXPECT_TRUE(b.A(p, 5));
  EXPECT_TRUE(b.A(p, 4));
}

TEST(ContenuAutorisationUtilisateur, UnProfilAdministrationEstVerrouilleSaufLesMotsDePassePourUnSuperAdministrateur) {
  TBaseProfilsEssai b;
  const uint32_t admin = b.Profil(u"Administration", GA_Admin, DroitsDe({0, 38, 55, 111}));
  {
    TArbreDroitsEssai a(b);
    a.Montrer({admin}, kPositionCategorieAdministration, false);
    for (int32_t i = 0; i < a.Liste->NbLignes(); ++i)
      EXPECT_TRUE(Verrouille(a.Contenu->GetContenuDeLigne(i))) << i;
    // One of these clicks would remove a right the profile has and the other add one it lacks.
    // Both are ignored, and the count of zero shows that nothing was even sent to the controller.
    a.Cocher(TUAAAdm_Mdp);
    a.Cocher(TUAAAdm_Cloture);
    EXPECT_TRUE(b.A(admin, 111));
    EXPECT_FALSE(b.A(admin, 97));
    EXPECT_EQ(b.Controleur.NbEcritures(), 0u);
  }
  {
    // Built as a super-administrator over the same base, where the profile still has the flags it
    // started with.
    TArbreDroitsEssai a(b, FRANCE, GANV_AdminServiceWeb, true);
    a.Montrer({admin}, kPositionCategorieAdministration, true);
    for (int32_t i = 0; i < a.Liste->NbLignes(); ++i) {
      const TypeContenuLigne l = a.Contenu->GetContenuDeLigne(i);
      // The password row alone is free. Each row is compared with that rule, so one unlocked by
      // mistake fails as much as this one being locked.
      EXPECT_EQ(Verrouille(l), l.NumeroRef != TUAAAdm_Mdp) << i;
    }
    a.Cocher(TUAAAdm_Mdp);
    EXPECT_FALSE(b.A(admin, 111));
    a.Cocher(TUAAAdm_Cloture);
    EXPECT_FALSE(b.A(admin, 97));
    // Every other category stays locked for the super-administrator too.
    a.Montrer({admin}, kPositionCategorieGroupeTravail, true);
    for (int32_t i = 0; i < a.Liste->NbLignes(); ++i)
      EXPECT_TRUE(Verrouille(a.Contenu->GetContenuDeLigne(i))) << i;
  }
}

TEST(ContenuAutorisationUtilisateur, UnProfilAvecAffectationsEstVerrouillePourUnAdministrateurOrdinaire) {
  TBaseProfilsEssai b;
  const uint32_t p = b.Profil(u"Affecté", GA_Modif, DroitsDe({55, 30}));
  // The assignment is what locks this profile; the second one has none and stays free for both
  // kinds of administrator.
  b.Affecter(p);
  const uint32_t libre = b.Profil(u"Libre", GA_Modif, DroitsDe({55}));
  // The ordinary administrator has to come first. His click must leave flag 30 in place, and the
  // super-administrator's then clears it in the same base; the other way round, 30 would already
  // be gone when the lock is tested.
  for (bool super : {false, true}) {
    TArbreDroitsEssai a(b, FRANCE, GANV_AdminServiceWeb, super);
    a.Montrer({p}, kPositionSalles, super);
    EXPECT_EQ(Verrouille(a.ContenuLigne(TUAMSal_Sal_Creer)), !super) << super;
    a.Cocher(TUAMSal_Sal_Creer);
    EXPECT_EQ(b.A(p, 30), !super) << super;
    // The first selected profile decides for all.
    a.Montrer({p, libre}, kPositionSalles, super);
    EXPECT_EQ(Verrouille(a.ContenuLigne(TUAMSal_Sal_Modif)), !super) << super;
    // With no assigned profile in the selection the rows are free again, so the lock came from the
    // profile and not from the category.
    a.Montrer({libre}, kPositionSalles, super);
    EXPECT_FALSE(Verrouille(a.ContenuLigne(TUAMSal_Sal_Modif))) << super;
  }
}

TEST(ContenuAutorisationUtilisateur, EnMonoposteLaConsultationDUneAutreBaseNAPasDeCoche) {
  TBaseProfilsEssai b;
  const uint32_t p = b.Profil(u"Modifiant", GA_Modif, DroitsDe({55, 118}));
  // Each check below compares a result with monoposte, so the same lines prove that the special
  // treatment applies to one application kind and is absent from the other.
  for (TypeGenreApplicationNorvane genre : {GANV_Monoposte, GANV_AdminServiceWeb}) {
    TArbreDroitsEssai a(b, FRANCE, genre);
    a.Montrer({p}, kPositionCategorieAdministration);
    const bool monoposte = genre == GANV_Monoposte;
    const int32_t ligne = a.Ligne(TUAMAdm_ConsultAutreBase);
    // The row stays in the list in both cases; it loses its box, not its place. The calls below
    // need a valid row number, hence the assertion.
    ASSERT_GE(ligne, 0);
    EXPECT_EQ(a.ContenuLigne(TUAMAdm_ConsultAutreBase).Cliquabilite.Contains(cNonSelectionnable), monoposte);
    EXPECT_EQ(a.Contenu->AvecCoche(ligne), !monoposte);
    // The options start from the grid's own defaults for the row, then the content changes what it
    // needs, as when the cell is drawn.
    TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(&a.Grille(), ligne, false);
    a.Contenu->GetOptionsAffichageCellule(a.Liste, 0, ligne, options);
    EXPECT_EQ(options.FontColor == 0x808080, monoposte);
    bool forcer = false;
    const std::u16string hint = a.Contenu->ForcerHint(a.Liste, 0, ligne, forcer);
    EXPECT_EQ(hint == u"Ce droit ne s'applique pas sur Tessaro Monoposte", monoposte) << ToUtf8(hint);
    EXPECT_EQ(forcer, monoposte);
    // The other rows keep their boxes.
    EXPECT_TRUE(a.Contenu->AvecCoche(a.Ligne(TUAMAdm_SW)));
  }
}

// A write the controller refuses: the tree shows what the base holds, the
// person is told why under "Modification impossible !", and the other
// selected profile is not written (a controller gone would make each write
// wait for nothing).
TEST(ContenuAutorisationUtilisateur, UnRefusDuControleurLaisseLArbreSurCeQueLaBaseTient) {
  // Collects the messages published during the test, so it has to exist before the refused click.
  nvtest::TMessagesUTIPublies messages;
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  const uint32_t p = b.Profil(u"Modifiant", GA_Modif, DroitsDe({55}));
  const uint32_t q = b.Profil(u"Surveillant", GA_Modif, DroitsDe({55}));
  a.Montrer({p, q}, kPositionCategorieCours);
  // Set once the tree is displayed, so that the refusal meets the write and not the display.
  b.Controleur.Etat.Refuser = true;
  a.Cocher(TUAMCou_Cours_Creer);
  // Two profiles are selected but a single write was attempted: the first refusal stops the rest.
  EXPECT_EQ(b.Controleur.NbEcritures(), 1u);
  EXPECT_FALSE(b.A(p, 33));
  EXPECT_FALSE(b.A(q, 33));
  EXPECT_EQ(a.Etat(TUAMCou_Cours_Creer), cEtatDecoche);
  // Text and title are joined by a bar, and the single entry proves that the person is told once,
  // not once per profile.
  EXPECT_EQ(messages.Textes(), std::vector<std::string>{"refus du contrôleur|Modification impossible !"});
  b.Controleur.Etat.Refuser = false;
  // The same click works as soon as the controller accepts again, so the refusal has left nothing
  // blocked in the tree. The message count stays at 1.
  a.Cocher(TUAMCou_Cours_Creer);
  EXPECT_TRUE(b.A(p, 33));
  EXPECT_TRUE(b.A(q, 33));
  EXPECT_EQ(messages.Textes().size(), 1u);
}

TEST(ContenuAutorisationUtilisateur, UnDroitPartageParDeuxCategoriesSeVoitDansLesDeux) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  const uint32_t p = b.Profil(u"Modifiant", GA_Modif, DroitsDe({55}));
  a.Montrer({p}, kPositionSalles);
  // This row and the one checked below have different ordinals in different categories but share
  // flag 3, so a right granted in one must show in the other.
  a.Cocher(TUAMSal_Sal_Gerer);
  a.Montrer({p}, kPositionCategorieCours);
  EXPECT_EQ(a.Etat(TUAMCou_Salle_Gerer), cEtatCoche);
  EXPECT_TRUE(b.A(p, 3));
}

TEST(ContenuAutorisationUtilisateur, IconesEtBullesDesLignesDeCours) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  const uint32_t p = b.Profil(u"Modifiant", GA_Modif, DroitsDe({55, 33}));
  a.Montrer({p}, kPositionCategorieCours);
  // GetImageCellule also writes into the options, here the alignment. They are made afresh before
  // the next icon so that nothing carries over from this one.
  TypeOptionsAffichageImageCellule options;
  EXPECT_EQ(a.Contenu->GetImageCellule(a.Liste, 0, a.Ligne(TUAMCou_Cours_Modif), options), a.AccesWeb.get());
  EXPECT_EQ(options.HAlign, forms::taRightJustify);
  options = TypeOptionsAffichageImageCellule{};
  EXPECT_EQ(a.Contenu->GetImageCellule(a.Liste, 0, a.Ligne(TUAMCou__Salle, true), options), a.Infos.get());
  EXPECT_EQ(a.Contenu->GetImageCellule(a.Liste, 0, a.Ligne(TUAMCou_Salle_Reche), options), nullptr);
  EXPECT_EQ(a.Contenu->GetImageCellule(a.Liste, 0, a.Ligne(TUAMCou__Cours, true), options), nullptr);

  // The hints follow the mouse over the icons.
  const auto bulle = [&](int32_t ALigne, int x) {
    const forms::TRect r = a.Cellule(ALigne, 0);
    const int y = (r.Top + r.Bottom) / 2;
    essai_survol::Survoler(&a.Grille(), x, y);
    bool forcer = false;
    return std::u16string(a.Contenu->ForcerHint(a.Liste, 0, ALigne, forcer));
  };
  const int32_t modifier = a.Ligne(TUAMCou_Cours_Modif);
  const forms::TRect cellule = a.Cellule(modifier, 0);
  // The icon is aligned to the right, so 4 pixels from the right edge is over it, while 30 pixels
  // from the left is over the text and gives the row's ordinary hint.
  EXPECT_EQ(bulle(modifier, cellule.Right - 4),
            u"Cette autorisation est aussi valable pour une connexion à l'Espace Secrétariat");
  EXPECT_EQ(bulle(modifier, cellule.Left + 30), u"Modifier des cours (sauf les salles)");
  const int32_t salles = a.Ligne(TUAMCou__Salle, true);
  EXPECT_EQ(bulle(salles, a.Cellule(salles, 0).Right - 20),
            u"Un utilisateur ayant accès à une salle pourra toujours l'affecter à un cours dont l'accès n'est pas "
            u"limité");
  // The warning icon follows the text of "Créer des cours".
  const int32_t creer = a.Ligne(TUAMCou_Cours_Creer);
  const forms::TRect rc = a.Cellule(creer, 0);
  forms::TCanvas* canvas = a.Grille().GetCanvasCourant();
  // The underscore adds the width of one character to the label, which leaves the gap between the
  // text and the icon. The position is measured with the grid's current font, so a fixed number of
  // pixels would not follow a font change.
  const int gauche = rc.Left + canvas->TextWidth(u"Créer des cours_");
  // The icon is drawn there, and its hint is found there.
  const QImage grille = forms::qt::Capture(&a.Grille());
  // A point 8 pixels into the icon, at mid-height of the row, must have the icon's colour.
  // Together with the hint checks, this proves that the drawn place and the sensitive place agree.
  EXPECT_EQ(grille.pixelColor(gauche + 8, (rc.Top + rc.Bottom) / 2), QColor(255, 192, 0));
  EXPECT_EQ(bulle(creer, gauche + 4),
            u"Pour créer les cours placés à partir de la grille, il faut les droits de créer et de modifier les "
            u"cours");
  // 30 pixels before the icon the mouse is back over the label.
  EXPECT_EQ(bulle(creer, gauche - 30), u"Créer des cours");
}

TEST(ContenuAutorisationUtilisateur, UnProfilQueLaBaseNaPlusEstIgnore) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  const uint32_t p = b.Profil(u"Modifiant", GA_Modif, DroitsDe({55, 30}));
  // No profile has the number 9999. If it counted as a profile without rights, the box would show
  // mixed; it must show checked, from p alone.
  a.Montrer({p, 9999}, kPositionSalles);
  EXPECT_EQ(a.Etat(TUAMSal_Sal_Creer), cEtatCoche);
  a.Cocher(TUAMSal_Sal_Creer);
  EXPECT_FALSE(b.A(p, 30));
  EXPECT_EQ(b.Controleur.NbEcritures(), 1u);
  // Alone, it leaves every row free and unchecked, and nothing is written.
  a.Montrer({9999}, kPositionSalles);
  EXPECT_EQ(a.Etat(TUAMSal_Sal_Modif), cEtatDecoche);
  EXPECT_FALSE(Verrouille(a.ContenuLigne(TUAMSal_Sal_Modif)));
  a.Cocher(TUAMSal_Sal_Modif);
  // Still the single write from the first half: the click on the missing profile sent nothing.
  EXPECT_EQ(b.Controleur.NbEcritures(), 1u);
}

TEST(ContenuAutorisationUtilisateur, LaCaseDUnTitreDonneOuRetireSesDroits) {
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  // Flag 20 is one of the four rights under the first title, enough to make the title's box mixed.
  const uint32_t p = b.Profil(u"Modifiant", GA_Modif, DroitsDe({55, 20}));
  a.Montrer({p}, kPositionPromotions);
  EXPECT_EQ(a.Etat(TUAMPrm__Prm, true), cEtatMixte);
  // A title behaves like a right with a mixed box: the first click grants all that is under it,
  // sub-right 106 included, and the next one removes it all.
  a.Cocher(TUAMPrm__Prm, true);
  for (int32_t f : {20, 22, 106, 21}) EXPECT_TRUE(b.A(p, f)) << f;
  // The other titles' rights are left alone.
  EXPECT_FALSE(b.A(p, 23));
  EXPECT_EQ(a.Etat(TUAMPrm__Prm, true), cEtatCoche);
  a.Cocher(TUAMPrm__Prm, true);
  for (int32_t f : {20, 22, 106, 21}) EXPECT_FALSE(b.A(p, f)) << f;
  EXPECT_EQ(a.Etat(TUAMPrm__Prm, true), cEtatDecoche);
}
