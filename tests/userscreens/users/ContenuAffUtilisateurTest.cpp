// The users list's content on a real selection list in an offscreen window,
// over a real user base whose current session carries the rights the
// console's administrative filler gives: titles, short titles and hints of
// the columns, the glyphs of the status, connection and two-factor cells,
// the password image, what may be edited by whom, the hints, the type-ahead
// probe, the default dialling code, the families menu, what the list copies
// and exports (never a password in clear), and its look at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "controls/menus/NVPopupMenu.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/userscreens/users/UtilisateursEssai.h"
#include "userbase/secrets/Type_SecurisationCompte.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using essai_utilisateurs::BaseUtilisateursEssai;
using essai_utilisateurs::TParametresEssai;

namespace {

// Initial password of simple. The tests search hints, search text and CSV lines for this exact
// string, so it must not also occur in a name, login or address of the fixture.
constexpr const char16_t* kSecret = u"Clair-7391";

// SetUp writes the users, but the list is built only when a test calls Montrer, so that a test can
// first add families, file users in sections or change the session. Without that call, contenu and
// fiche stay null.
class ContenuAffUtilisateurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    super = b.Utilisateur(u"super", u"Sorel", u"Sam", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    admin = b.Utilisateur(u"admin", u"Arnaud", u"Alix", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    simple = b.Utilisateur(u"simple", u"Simon", u"Sid");
    b.Base()->Utilisateurs()->SetNumeroUtilisateurSPR(super);
    // Simple is the row with a forbidden connection, an initial password and a PIN code; admin has
    // a personalised password and two-factor authentication turned off. Super gets no mode, and
    // the glyph test expects an empty cell for him.
    b.Modifier(simple, [](TypeUtilisateur& u) {
      TXiUtilisateur::SetConnexionInterdite(u, true);
      u.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseChiffre::Create(kSecret));
      u.GestionDoubleAuthentification.Mode = MGDA_SaisieCodePIN;
    });
    b.Modifier(admin, [&](TypeUtilisateur& u) {
      u.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseChiffre::Create(u"Perso-55"));
      u.GestionDoubleAuthentification.Mode = MGDA_Inactive;
      u.Email = b.Base()->ChiffrerChaineSensible(u"alix.arnaud@exemple.fr");
    });
  }
  // AFamille is both the family to group by and the current one; 0 stands for none. Montrer
  // returns void because ASSERT_TRUE requires it, and a failure there ends Montrer, not the
  // calling test.
  void Montrer(bool AParCumul = false, uint32_t AFamille = 0, int ALargeur = 760) {
    // Configurer receives the same values again further down, so a test that changes one side has
    // to change the other too.
    parametres->AvecCumul = AParCumul;
    parametres->Cumul = AFamille;
    parametres->Courante = AFamille;
    // This raw pointer needs no delete: the content takes the table over, and the tests reach it
    // through contenu->Table().
    auto* table = new TTableAffUtilisateur(b.Acces(), RefPtr<IGestionParamsAffListeUtilisateurs>(parametres.get()),
                                           ColUtilisateurIdentifiantConnexion);
    table->Configurer(AParCumul, AFamille, AFamille);
    contenu = std::make_unique<TContenuAffUtilisateur>(table, b.Acces(), nvtest::InformationApplicationUTI(), 0,
                                                       [this] { ++rafraichissements; });
    fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, ALargeur + 16, ALargeur);
    fiche->liste->DefinirLignesTitre({0});
    // Columns and widths are matched by position, so both lists must keep the same length and
    // order: 25 belongs to ColUtilisateurDesactive, 140 to ColUtilisateurFamille. The widths add
    // up to 727, within the default 760.
    fiche->liste->DefinirColonnes({ColUtilisateurDesactive, ColUtilisateurIdentifiantConnexion, ColUtilisateurNom,
                                   ColUtilisateurPrenom, ColUtilisateurStatut, ColUtilisateurMotDePasse,
                                   ColUtilisateurEmail, ColUtilisateurFamille},
                                  {25, 102, 100, 80, 35, 85, 160, 140});
    ASSERT_TRUE(fiche->liste->Initialiser(contenu.get(), TypeOptionsListeSelec{}));
    fiche->Montrer();
  }
  // The form and its list go before the content, because the list was given a plain pointer to it.
  // Tests that never call Montrer, such as the one on dialling codes, have no form to destroy.
  void TearDown() override {
    if (fiche) fiche->Detruire();
    fiche.reset();
    contenu.reset();
  }
  TListeSelec* Liste() { return fiche->liste; }
  // The list row of the user's first row.
  int32_t Rang(uint32_t AUtilisateur) {
    // A user filed in several sections has several articles in the table; front() picks the first
    // and NumeroEnLigne turns it into a row. There must be at least one, as front() on an empty
    // vector is undefined.
    return contenu->Table()->NumeroEnLigne(contenu->Table()->NumerosArticlesDUtilisateurNumero(AUtilisateur).front());
  }
  String Hint(int32_t AColonne, int32_t ARang) {
    bool forcer = false;
    return contenu->ForcerHint(Liste(), AColonne, ARang, forcer);
  }

  // Declared first, so destroyed last: the table and the content are given the access that comes
  // from b.
  BaseUtilisateursEssai b;
  RefPtr<TParametresEssai> parametres = New<TParametresEssai>();
  uint32_t super = 0, admin = 0, simple = 0;
  int rafraichissements = 0;
  std::unique_ptr<TContenuAffUtilisateur> contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> fiche;
};

}  // namespace

TEST_F(ContenuAffUtilisateurTest, TitresTitresCourtsEtBullesDesColonnes) {
  // Montrer is called without a family, yet column 16 is expected to bear the name of this one,
  // the only family the test creates.
  const uint32_t sports = b.Famille(u"Sports");
  Montrer();
  // Ties the additional column 25 to a family. Column 26 gets none, and the last case expects
  // three empty texts for it.
  contenu->Table()->NumeroFamilleColonne().Add(25, sports);
  struct Cas {
    int32_t Colonne;
    std::u16string Titre, Court, Bulle;
  };
  const Cas cas[] = {
      {0, u"", u"", u"Permet de désactiver un utilisateur et ainsi lui interdire de se connecter"},
      {1, u"Identifiant de connexion", u"Id. connexion", u"Identifiant de connexion"},
      {2, u"Nom", u"Nom", u""},
      {3, u"Prénom", u"Prénom", u""},
      {4, u"Civilité", u"Civ.", u"Civilité"},
      {5, u"Statut de l'utilisateur", u"Statut",
       u"Indique si l'utilisateur peut être superadministrateur ou Administrateur de base"},
      {6, u"Mot de passe", u"MdP", u"Mot de passe"},
      {7, u"Email", u"Email", u""},
      {8, u"Indicatif de téléphone fixe", u"I. Fixe", u"Indicatif de téléphone fixe"},
      {9, u"Téléphone fixe", u"Tél. Fixe", u"Téléphone fixe"},
      {10, u"Indicatif de téléphone portable", u"I. Port", u"Indicatif de téléphone portable"},
      {11, u"Téléphone portable", u"Tél. port.", u"Téléphone portable"},
      {12, u"Identifiant LDAP", u"Ident. LDAP", u"Identifiant LDAP"},
      {13, u"Identifiant CAS", u"Ident. CAS", u"Identifiant CAS"},
      {14, u"Identifiant Ws-Federation", u"Ident. WsFed", u"Identifiant Ws-Federation"},
      {15, u"Identifiant Saml", u"Ident. SAML", u"Identifiant Saml"},
      {16, u"Sports", u"Sports", u""},
      {17, u"Adresse1", u"Adr.1", u""},
      {20, u"Adresse4", u"Adr.4", u""},
      {21, u"Code postal", u"CP", u""},
      {22, u"Ville", u"Ville", u""},
      {23, u"Etat/Province/Région", u"Prov.", u""},
      {24, u"Pays", u"Pays", u""},
      {25, u"Sports (Familles)", u"Sports", u""},
      {26, u"", u"", u""},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(contenu->GetTitreColonne(Liste(), c.Colonne, TypeLigneTitre{}), c.Titre) << c.Colonne;
    EXPECT_EQ(contenu->GetLibelleCourtColonne(Liste(), c.Colonne, TypeLigneTitre{}), c.Court) << c.Colonne;
    EXPECT_EQ(contenu->GetHintTitre(Liste(), c.Colonne, TypeLigneTitre{}), c.Bulle) << c.Colonne;
  }
  // Without a current family, the families column says so.
  contenu->Table()->SetNumeroFamilleCourante(0);
  EXPECT_EQ(contenu->GetTitreColonne(Liste(), 16, TypeLigneTitre{}), u"Familles");
  // The title of column 0 is its glyph, in green.
  const TypeInfoChar titre = contenu->GetCaractereTitre(Liste(), 0, TypeLigneTitre{});
  EXPECT_EQ(titre.FCodeChar, 59870);
  EXPECT_EQ(titre.FontColor, CouleurVerte(false));
  EXPECT_FALSE(contenu->GetCaractereTitre(Liste(), 1, TypeLigneTitre{}).Initialized());
}

TEST_F(ContenuAffUtilisateurTest, GlyphesDuStatutDeLaConnexionEtDeLaDoubleAuthentification) {
  Montrer();
  const TypeOptionsAffichageCellule options{};
  const auto glyphe = [&](int32_t c, uint32_t u) { return contenu->GetCaractereCellule(Liste(), c, Rang(u), options); };
  // A super-administrator who is also a base administrator shows the super-administrator's glyph.
  EXPECT_EQ(glyphe(5, super).FCodeChar, 59754);
  EXPECT_EQ(glyphe(5, admin).FCodeChar, 59755);
  EXPECT_EQ(glyphe(5, simple).FCodeChar, 62144);
  EXPECT_EQ(glyphe(0, simple).FCodeChar, 59870);
  // Colour tells the connection's state: simple, whose connection SetUp forbade, gets a text
  // colour, and admin the green also used in the title.
  EXPECT_EQ(glyphe(0, simple).FontColor, CouleurTexte(true));
  EXPECT_EQ(glyphe(0, admin).FontColor, CouleurVerte(false));
  EXPECT_EQ(glyphe(6, simple).FCodeChar, 59799);
  EXPECT_EQ(glyphe(6, simple).HintCommentaire, u"L'utilisateur a choisi de sécuriser son compte via la saisie d'un code PIN.");
  EXPECT_EQ(glyphe(6, admin).FCodeChar, 59786);
  EXPECT_EQ(glyphe(6, admin).HintCommentaire, u"L'utilisateur a choisi de n'appliquer aucune sécurité supplémentaire.");
  EXPECT_FALSE(glyphe(6, super).Initialized());  // not chosen yet
  // The status hints.
  EXPECT_EQ(Hint(5, Rang(admin)),
            u"Utilisateur qui a des droits d'administration sur les bases de données pour lesquelles il appartient "
            u"au groupe « Administration »");
  EXPECT_EQ(Hint(5, Rang(simple)),
            u"Utilisateur qui a des droits en consultation et/ou en modification en fonction des droits de son groupe");
}

TEST_F(ContenuAffUtilisateurTest, SansDroitLeMotDePasseEstEnLectureSeuleEtSansBulle) {
  b.Connecter(simple);
  Montrer();
  EXPECT_FALSE(contenu->PeutGererMotDePasse(contenu->Table()->GetContenuDeLigne(Rang(admin), {})));
  EXPECT_TRUE(contenu->EstCelluleVerrouillee(Liste(), 6, Rang(admin)));
  // The name in the same row stays open, so the lock comes from the column and not from the row.
  EXPECT_FALSE(contenu->EstCelluleVerrouillee(Liste(), 2, Rang(admin)));
  EXPECT_EQ(Hint(6, Rang(admin)).find(u"personnalisé"), String::npos);
  // Neither the supervisor's identity nor anyone's status may be changed by a non-super-administrator.
  for (int32_t c = 1; c <= 5; ++c) {
    // EstEditable is set to true beforehand, so a false afterwards can only come from
    // GetOptionsAffichageCellule. Columns 1 to 5 are the login, name, first name, title and
    // status.
    TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(Liste()->Grille(), Rang(super), false);
    o.EstEditable = true;
    contenu->GetOptionsAffichageCellule(Liste(), c, Rang(super), o);
    EXPECT_FALSE(o.EstEditable) << c;
  }
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(Liste()->Grille(), Rang(admin), false);
  o.EstEditable = true;
  contenu->GetOptionsAffichageCellule(Liste(), 5, Rang(admin), o);
  EXPECT_FALSE(o.EstEditable);
}

TEST_F(ContenuAffUtilisateurTest, UnSuperAdministrateurGereLesMotsDePasseSansJamaisLesVoirEnClair) {
  b.Connecter(super);
  Montrer();
  EXPECT_TRUE(contenu->PeutGererMotDePasse(contenu->Table()->GetContenuDeLigne(Rang(simple), {})));
  EXPECT_FALSE(contenu->EstCelluleVerrouillee(Liste(), 6, Rang(simple)));
  // The personalised password's hint; the initial one's is never the password.
  EXPECT_NE(Hint(6, Rang(admin)), u"");
  EXPECT_EQ(Hint(6, Rang(simple)).find(kSecret), String::npos);
  for (int32_t c = 1; c <= 5; ++c) {
    TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(Liste()->Grille(), Rang(super), false);
    // Same starting value as in the test above, but here it must survive the call, since the
    // supervisor's own session is asking.
    o.EstEditable = true;
    contenu->GetOptionsAffichageCellule(Liste(), c, Rang(super), o);
    EXPECT_TRUE(o.EstEditable) << c;
  }
  TypeOptionsAffichageCellule ldap = TypeOptionsAffichageCellule::Create(Liste()->Grille(), Rang(admin), false);
  ldap.EstEditable = true;
  contenu->GetOptionsAffichageCellule(Liste(), 12, Rang(admin), ldap);
  EXPECT_FALSE(ldap.EstEditable);
  // Copied or exported, the list holds masks only.
  for (const String& ligne : Liste()->Grille()->LignesCSVPressePapiers(u';'))
    EXPECT_EQ(ligne.find(kSecret), String::npos) << ToUtf8(ligne);
  for (const String& ligne : Liste()->Grille()->ExporterCSV(u';', 0, false, false))
    EXPECT_EQ(ligne.find(kSecret), String::npos) << ToUtf8(ligne);
  // The mask tells the kind of password, one sign for an initial one and another for a
  // personalised one, but not its length: both show five signs, for secrets of 10 and 8
  // characters.
  EXPECT_EQ(contenu->GetTexteCellule(Liste(), 6, Rang(simple)), u"●●●●●");
  EXPECT_EQ(contenu->GetTexteCellule(Liste(), 6, Rang(admin)), u"◌◌◌◌◌");
  EXPECT_EQ(contenu->GetTexteRecherche(Liste(), 6, Rang(simple)).find(kSecret), String::npos);
}

TEST_F(ContenuAffUtilisateurTest, LaSondeDuStatutReconnaitLesDebutsDeMotsSansEgardALaCasse) {
  Montrer();
  struct Cas {
    const char16_t* Texte;
    int32_t Ordre;
  };
  // The typed text has to be the beginning of a status name, not the reverse. "ADMINISTRATEUR DE
  // B" runs across spaces and still gives 2, while "Superadministrateurs", one letter longer than
  // the word, falls back to 3 like "x".
  for (const Cas& c : {Cas{u"adm", 2}, Cas{u"ADMINISTRATEUR DE B", 2}, Cas{u"super", 1}, Cas{u"S", 1},
                       Cas{u"Superadministrateurs", 3}, Cas{u"x", 3}}) {
    const TypeAffUtilisateur sonde = contenu->GetContenuRecherche(Liste(), c.Texte, ColUtilisateurStatut);
    EXPECT_EQ(sonde.OrdreFctUtilisateur, c.Ordre) << ToUtf8(c.Texte);
    EXPECT_EQ(sonde.FNiveauAff, NA_Utilisateur);
  }
  // Sorted by status, the probe for "adm" stands just before the first base administrator.
  contenu->Table()->SetColonnesTri({ColUtilisateurStatut}, true);
  contenu->Table()->MajVisibilitesEtTri();
  const TypeAffUtilisateur sonde = contenu->GetContenuRecherche(Liste(), u"adm", ColUtilisateurStatut);
  // Strict on the left, loose on the right: with orders 1 for super, 2 for the probe and 2 for
  // admin, super must come before the probe while admin may equal it. A search for the first row
  // not below the probe then passes over super.
  EXPECT_LT(contenu->Table()->ComparerPourTri(contenu->Table()->GetContenuDeLigne(Rang(super), {}), sonde), 0);
  EXPECT_LE(contenu->Table()->ComparerPourTri(sonde, contenu->Table()->GetContenuDeLigne(Rang(admin), {})), 0);
  // On the password column the typed text goes into the login, so the search there is not made on
  // passwords.
  const TypeAffUtilisateur login = contenu->GetContenuRecherche(Liste(), u"sim", ColUtilisateurMotDePasse);
  EXPECT_EQ(login.LoginUtilisateur, u"sim");
}

TEST_F(ContenuAffUtilisateurTest, IndicatifParDefautSelonLePaysDeDistribution) {
  struct Cas {
    TypePaysDistribution Pays;
    const char16_t* Indicatif;
  };
  // 33 is the fallback: it is expected for France and equally for Belgium and Canada, which have
  // no case of their own.
  for (const Cas& c : {Cas{ITALIE, u"39"}, Cas{ANGLETERRE, u"44"}, Cas{FRANCE, u"33"}, Cas{BELGIQUE, u"33"},
                       Cas{CANADA, u"33"}}) {
    // The content owns its table.
    TContenuAffUtilisateur un(new TTableAffUtilisateur(b.Acces(), nullptr, ColUtilisateurIdentifiantConnexion),
                              b.Acces(), nvtest::InformationApplicationUTI(PNV_TS, c.Pays), 0, nullptr);
    // The country comes in through the application information given to the constructor, hence a
    // new content for each case. No list is shown, so null parameters and a null refresh callback
    // are enough.
    EXPECT_EQ(un.IndicatifParDefaut(), c.Indicatif);
  }
}

TEST_F(ContenuAffUtilisateurTest, LeMenuDesFamillesOffreNouveauPuisLesFamillesDUtilisateurs) {
  Montrer();
  contenu->RemplirMenuFamilles();
  ASSERT_EQ(contenu->MenuFamilles()->Items()->Count(), 1);
  EXPECT_EQ(contenu->MenuFamilles()->Items()->Items(0)->Caption(), u"Nouveau");
  // Sports is created before Arts but expected after it, so the menu follows the names and not the
  // order of creation.
  const uint32_t sports = b.Famille(u"Sports");
  const uint32_t arts = b.Famille(u"Arts");
  // A family for groups only must not show up: the count below is 3, for Nouveau, Arts and Sports.
  // It also shows that a second filling replaces the items instead of adding to them.
  b.Famille(u"Groupes", {GFBU_GroupeUtilisateurs});
  contenu->RemplirMenuFamilles();
  TMenuItem* menu = contenu->MenuFamilles()->Items();
  ASSERT_EQ(menu->Count(), 3);
  EXPECT_EQ(menu->Items(1)->Caption(), u"Arts");
  EXPECT_EQ(menu->Items(2)->Caption(), u"Sports");
  EXPECT_EQ(menu->Items(2)->Tag(), static_cast<intptr_t>(sports));
  // One click has three effects, checked in turn: the table's current family, the stored parameter
  // and a refresh. The count of 1 also shows that neither Montrer nor filling the menu asks for a
  // refresh.
  menu->Items(2)->Click();
  EXPECT_EQ(contenu->Table()->NumeroFamilleCourante(), sports);
  EXPECT_EQ(parametres->Courante, sports);
  EXPECT_EQ(rafraichissements, 1);
  EXPECT_EQ(menu->Items(1)->Tag(), static_cast<intptr_t>(arts));
}

TEST_F(ContenuAffUtilisateurTest, LesSectionsSontDesLignesDeCumulEnLectureSeule) {
  const uint32_t matieres = b.Famille(u"Matières");
  // Only admin gets a section. Super and simple stay without one, hence the 2 in the title
  // expected at the end.
  b.Ranger(admin, matieres, b.Rubrique(matieres, u"Musique"));
  Montrer(true, matieres);
  // Section number 0 stands for the users without a section. The two ASSERTs stop the test when
  // that article or its row is absent, as the later calls need a real row.
  const uint32_t section = contenu->Table()->NumeroArticleDeRubriqueNumero(0);
  ASSERT_NE(section, 0u);
  const int32_t rang = contenu->Table()->NumeroEnLigne(section);
  ASSERT_GE(rang, 0);
  EXPECT_TRUE(contenu->EstCelluleVerrouillee(Liste(), 2, rang));
  EXPECT_TRUE(contenu->EstLigneCumul(Liste(), rang));
  EXPECT_EQ(contenu->GetTexteCellule(Liste(), 1, rang), u"Sans rubrique (2)");
}

namespace {

// Compares the list with two references named after ANom, for instance
// liste-utilisateurs-sections-96 and then the same name with -144. EXPECT lets the second capture
// run even when the first differs.
void Capturer(TListeSelec* AListe, forms::TForm* AFiche, const std::string& ANom) {
  // Pending events are processed before each capture, or the list might not be laid out and
  // painted yet.
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AListe), ANom + "-96"));
  forms::Application()->SetMainForm(AFiche);
  AFiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AListe), ANom + "-144"));
}

}  // namespace

TEST_F(ContenuAffUtilisateurTest, CapturesDeLaListeParRubriquesA96Et144) {
  essai_police::ChargerPoliceArdelFontEssai();
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t musique = b.Rubrique(matieres, u"Musique");
  const uint32_t peinture = b.Rubrique(matieres, u"Peinture");
  b.Ranger(admin, matieres, musique);
  b.Ranger(admin, matieres, peinture);
  b.Ranger(super, matieres, musique);
  b.Connecter(super);
  Montrer(true, matieres);
  // Unfolds the group without a section (0) and both sections, so that the rows of the users are
  // in the picture too.
  contenu->Table()->RubriquesDeployees().Add({0u, musique, peinture});
  // Grouping is switched off and on again after the unfolded sections changed, so that each
  // Configurer call brings a new value; parametres is updated ahead of each call.
  parametres->AvecCumul = false;
  contenu->Table()->Configurer(false, matieres, matieres);
  parametres->AvecCumul = true;
  contenu->Table()->Configurer(true, matieres, matieres);
  // The table was changed directly, not through the list, so the list has to be refreshed before
  // the capture.
  Liste()->Actualiser(true);
  Capturer(Liste(), fiche->fiche, "liste-utilisateurs-sections");
}
