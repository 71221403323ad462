// The server bar on a real offscreen form over a real set of administered
// servers: order by name, the first tile's place without a root tile, the
// scroll arrows, selection by click and by the set (the chosen tile in place
// when the set tells it, a resize while it does), hovering, and the tile's
// pop-up actions (renaming hidden on request, a local server removed only
// while it does not answer, the shield of a removal that needs rights).
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "console/elevation/AdministrationWindows.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/labels/NVLabel.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/graphics/DrawText.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/console/main/BarreServeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace essai_barre {

namespace {

// The elevation as the test says, for its time.
struct ElevationBarre {
  explicit ElevationBarre(bool AAdministrateur) {
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = AAdministrateur ? +[] { return true; } : +[] { return false; };
    DefinirElevationAdministrationWindows(e);
  }
  ~ElevationBarre() { DefinirElevationAdministrationWindows({}); }
};

std::vector<ServeurBarre> ServeursNumerotes(int ANombre) {
  std::vector<ServeurBarre> s;
  for (int i = 0; i < ANombre; ++i) s.push_back({u"SW" + IntToStr(i), u"Serveur " + IntToStr(i)});
  return s;
}

}  // namespace

TEST_F(BarreServeursEssai, TuilesTrieesParNomLaPremiereAuCinquiemeDeLaHauteur) {
  CreerServeurs({{u"SWB", u"b"}, {u"SWA", u"A"}, {u"SWC", u"c"}});
  MontrerBarre(120, 600);
  EXPECT_EQ(NomsAffiches(), (std::vector<String>{u"A", u"b", u"c"}));
  const auto tuiles = Barre->TuilesTriees();
  ASSERT_EQ(tuiles.size(), 3u);
  EXPECT_EQ(tuiles[0]->Top(), Barre->Height() / 5) << "sans tuile racine";
  for (size_t i = 1; i < tuiles.size(); ++i)
    EXPECT_EQ(tuiles[i]->Top(), tuiles[i - 1]->Top() + tuiles[i - 1]->Height() + 5);
  EXPECT_FALSE(Barre->FlecheHaut()->Visible());
  EXPECT_FALSE(Barre->FlecheBas()->Visible());
  // Nothing was selected: the first by name is, and the set told it.
  EXPECT_TRUE(tuiles[0]->Selectionne());
  EXPECT_FALSE(tuiles[1]->Selectionne() || tuiles[2]->Selectionne());
  EXPECT_EQ(Abonne->Changements, (std::vector<String>{u"->A"}));
  EXPECT_TRUE(Abonne->Deverrouiller);

  // A tile's parts: the name and the state, the tile as wide as the bar.
  TControleServeurAdministrable* a = tuiles[0];
  EXPECT_EQ(a->Width(), Barre->ClientWidth());
  EXPECT_EQ(a->LabelEtat()->Caption(), u"Eteint");
  EXPECT_FALSE(a->ImageEtat()->Visible()) << "pas de diode à l'arrêt";
  EXPECT_EQ(a->Hint(), u"A\r\n\r\nDescriptif de A\r\nService Windows associé : SWA");
  EXPECT_EQ(a->ImageIcone()->Width(), 48) << "sans image, une place de 48 x 48";
  EXPECT_EQ(a->ImageIcone()->Top(), 10);
  EXPECT_EQ(a->LabelNom()->Top(), 10 + 48 + 3);
  EXPECT_TRUE(a->LabelNom()->Font().Style().Contains(fsBold)) << "sélectionnée : en gras";
  EXPECT_EQ(a->LabelNom()->Font().Color(), clBlack);
  EXPECT_EQ(a->Color(), kCouleurFond);
  EXPECT_EQ(tuiles[1]->LabelNom()->Font().Color(), clWhite);

  // A state change shows the diode and the text, centred together.
  Entite(u"SWB")->ChangerEtat(kEtatEnService);
  TControleServeurAdministrable* b = tuiles[1];
  EXPECT_EQ(b->LabelEtat()->Caption(), u"En service");
  EXPECT_TRUE(b->ImageEtat()->Visible());
  EXPECT_EQ(b->LabelEtat()->Left(), b->ImageEtat()->Left() + b->ImageEtat()->Width() + 3);
  const int ligne = b->ImageEtat()->Width() + 3 + b->LabelEtat()->Width();
  EXPECT_LE(std::abs(b->ImageEtat()->Left() - (b->Width() - ligne) / 2), 1);
}

TEST_F(BarreServeursEssai, FlechesDeDefilement) {
  CreerServeurs(ServeursNumerotes(6));
  MontrerBarre(120, 420);
  TNVFlatBoutonImage* haut = Barre->FlecheHaut();
  TNVFlatBoutonImage* bas = Barre->FlecheBas();
  ASSERT_TRUE(haut->Visible());
  ASSERT_TRUE(bas->Visible());
  EXPECT_EQ(haut->Top(), Barre->Height() / 5);
  EXPECT_FALSE(haut->Enabled()) << "au décalage 0";
  EXPECT_TRUE(bas->Enabled());
  const std::vector<String> premiers = NomsAffiches();
  ASSERT_FALSE(premiers.empty());
  ASSERT_LT(premiers.size(), 6u);
  EXPECT_EQ(premiers.front(), u"Serveur 0");
  // The down arrow sits below the last tile shown, inside the bar.
  const auto tuiles = Barre->TuilesTriees();
  const TControleServeurAdministrable* derniere = tuiles[premiers.size() - 1];
  EXPECT_EQ(bas->Top(), derniere->Top() + derniere->Height() + 5);
  EXPECT_LE(bas->Top() + bas->Height(), Barre->Height());

  // Down until the last tile shows.
  int clics = 0;
  while (bas->Enabled() && clics < 10) {
    essai_forms::Cliquer(bas, bas->Width() / 2, bas->Height() / 2);
    ++clics;
    EXPECT_TRUE(haut->Enabled());
    EXPECT_FALSE(tuiles[0]->Visible()) << "la première tuile est passée au-dessus";
  }
  EXPECT_EQ(Barre->DecalageDefilement(), clics);
  EXPECT_EQ(clics, static_cast<int>(6 - premiers.size()));
  EXPECT_TRUE(tuiles[5]->Visible());
  EXPECT_EQ(NomsAffiches().back(), u"Serveur 5");
  EXPECT_FALSE(bas->Enabled()) << "la dernière tuile est affichée";

  essai_forms::Cliquer(haut, haut->Width() / 2, haut->Height() / 2);
  EXPECT_EQ(Barre->DecalageDefilement(), clics - 1);

  // Servers removed until the others fit: the offset goes back to 0 and the arrows go.
  for (const char16_t* id : {u"SW5", u"SW4", u"SW3"}) Serveurs->SupprimerServeur(Entite(id), false);
  essai_forms::Pomper();
  EXPECT_EQ(Barre->DecalageDefilement(), 0);
  EXPECT_FALSE(haut->Visible());
  EXPECT_FALSE(bas->Visible());
  EXPECT_EQ(NomsAffiches(), (std::vector<String>{u"Serveur 0", u"Serveur 1", u"Serveur 2"}));
  EXPECT_EQ(Barre->TuilesTriees()[0]->Top(), Barre->Height() / 5);

  // A taller bar: the same.
  EcrireFichierLocal(ServeursNumerotes(6));
  Serveurs->Recharger(false);
  essai_forms::Pomper();
  ASSERT_TRUE(bas->Visible());
  Fiche->SetClientHeight(1000);
  essai_forms::Pomper();
  EXPECT_FALSE(bas->Visible());
  EXPECT_EQ(NomsAffiches().size(), 6u);
}

TEST_F(BarreServeursEssai, TuileRacineEnHautPuisLesServeurs) {
  CreerServeurs({{u"SW1", u"Un"}}, u"Liste des serveurs administrés à distance");
  MontrerBarre(120, 600, false, 30);
  TControleInstanciateurServeur* racine = Barre->TuileRacine();
  ASSERT_NE(racine, nullptr);
  EXPECT_EQ(racine->Top(), 30);
  EXPECT_TRUE(racine->Visible());
  EXPECT_FALSE(racine->LabelEtat()->Visible()) << "pas de ligne d'état";
  EXPECT_TRUE(racine->LabelNom()->WordWrap());
  EXPECT_GT(racine->LabelNom()->Height(), racine->LabelNom()->Canvas().TextHeight(u"A")) << "le nom passe à la ligne";
  EXPECT_EQ(racine->Height(), 10 + 48 + 3 + racine->LabelNom()->Height() + 3);
  const auto tuiles = Barre->TuilesTriees();
  ASSERT_EQ(tuiles.size(), 1u);
  EXPECT_EQ(tuiles[0]->Top(), racine->Top() + racine->Height() + 5);
  EXPECT_TRUE(tuiles[0]->Selectionne());
  EXPECT_FALSE(racine->Selectionne());

  // A click on the root tile's name selects it, and the set tells it.
  Abonne->Changements.clear();
  essai_forms::Cliquer(racine->LabelNom(), 3, 3);
  EXPECT_TRUE(racine->Selectionne());
  EXPECT_FALSE(tuiles[0]->Selectionne());
  EXPECT_EQ(Abonne->Changements, (std::vector<String>{u"Un>Liste des serveurs administrés à distance"}));
  // A click on the selected tile tells nothing.
  essai_forms::Cliquer(racine, 3, 3);
  EXPECT_EQ(Abonne->Changements.size(), 1u);
}

// The root tile's name fits on one line in the regular font and needs two in
// bold: chosen again once a server's tile shows under it, it must neither
// grow under that tile nor cut its name.
TEST_F(BarreServeursEssai, TuileRacineEnGrasSansPasserSousLaSuivante) {
  const String nom = u"Gestion des serveurs distants";
  CreerServeurs({{u"SW1", u"Un"}}, nom);
  // The bar as wide as the name in the regular font, plus a little.
  MontrerBarre(120, 600, false, 30);
  TControleInstanciateurServeur* racine = Barre->TuileRacine();
  ASSERT_NE(racine, nullptr);
  TCanvas& c = racine->LabelNom()->Canvas();
  TFont regulier(racine->LabelNom()->Font());
  regulier.SetStyle(TFontStyles{});
  c.Font() = regulier;
  const int largeur = c.TextWidth(nom) + 2 + 6;
  TFont gras(regulier);
  gras.SetStyle(TFontStyles{fsBold});
  c.Font() = gras;
  ASSERT_GT(c.TextWidth(nom), largeur - 2) << "en gras, le nom ne tient plus sur une ligne";
  TRect lignesGras(0, 0, largeur - 2, 0);
  c.DrawText(nom, lignesGras, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  Liberer();
  CreerServeurs({{u"SW1", u"Un"}}, nom);
  MontrerBarre(largeur, 600, false, 30);
  racine = Barre->TuileRacine();
  TControleServeurAdministrable* un = Barre->Tuile(u"SW1");
  ASSERT_TRUE(un->Selectionne());
  const int hauteur = racine->Height();
  auto verifier = [&](const char* AQuand) {
    EXPECT_EQ(racine->Height(), hauteur) << AQuand;
    EXPECT_GE(racine->LabelNom()->Height(), lignesGras.Height()) << AQuand;
    EXPECT_LE(racine->LabelNom()->Top() + racine->LabelNom()->Height(), racine->Height()) << AQuand;
    EXPECT_GE(un->Top(), racine->Top() + racine->Height()) << AQuand;
  };
  verifier("non choisie");
  essai_forms::Cliquer(racine, 3, 3);
  ASSERT_TRUE(racine->Selectionne());
  ASSERT_TRUE(racine->LabelNom()->Font().Style().Contains(fsBold));
  essai_forms::Pomper();
  verifier("choisie");
  essai_forms::Cliquer(un, 3, 3);
  essai_forms::Pomper();
  verifier("rendue");
}

TEST_F(BarreServeursEssai, SelectionParLeJeuEtParAjout) {
  CreerServeurs({{u"SW1", u"Un"}, {u"SW2", u"Deux"}});
  MontrerBarre(120, 600);
  TControleServeurAdministrable* un = Barre->Tuile(u"SW1");
  TControleServeurAdministrable* deux = Barre->Tuile(u"SW2");
  ASSERT_TRUE(un && deux);
  EXPECT_TRUE(deux->Selectionne()) << "Deux vient avant Un";
  Abonne->Changements.clear();

  // The active entity changed elsewhere: the tile follows, silently.
  Serveurs->NotifierChangementServeurActif(Entite(u"SW2"), Entite(u"SW1"), false);
  EXPECT_TRUE(un->Selectionne());
  EXPECT_FALSE(deux->Selectionne());
  EXPECT_EQ(Abonne->Changements, (std::vector<String>{u"Deux>Un"})) << "seule la notification du test";
  Serveurs->NotifierChangementServeurActif(Entite(u"SW1"), nullptr, false);
  EXPECT_TRUE(un->Selectionne()) << "sans nouvelle entité, rien ne change";

  // A new server gets its tile, selected, and becomes the active entity.
  Abonne->Changements.clear();
  EcrireFichierLocal({{u"SW1", u"Un"}, {u"SW2", u"Deux"}, {u"SW3", u"Aaa"}});
  Serveurs->Recharger(false);
  essai_forms::Pomper();
  TControleServeurAdministrable* trois = Barre->Tuile(u"SW3");
  ASSERT_NE(trois, nullptr);
  EXPECT_TRUE(trois->Selectionne());
  EXPECT_FALSE(un->Selectionne());
  EXPECT_TRUE(trois->Visible());
  EXPECT_EQ(NomsAffiches(), (std::vector<String>{u"Aaa", u"Deux", u"Un"}));
  EXPECT_EQ(Abonne->Changements, (std::vector<String>{u"Un>Aaa"}));

  // A server renamed moves to its new place.
  EcrireFichierLocal({{u"SW1", u"Un"}, {u"SW2", u"Deux"}, {u"SW3", u"Zzz"}});
  Serveurs->Recharger(false);
  essai_forms::Pomper();
  EXPECT_EQ(NomsAffiches(), (std::vector<String>{u"Deux", u"Un", u"Zzz"}));
  EXPECT_EQ(trois->Top(), Barre->Tuile(u"SW1")->Top() + Barre->Tuile(u"SW1")->Height() + 5);

  // Its removal frees the tile; the first one by name is then selected.
  Abonne->Changements.clear();
  Serveurs->SupprimerServeur(Entite(u"SW3"), false);
  essai_forms::Pomper();
  EXPECT_EQ(Barre->Tuile(u"SW3"), nullptr);
  EXPECT_EQ(NomsAffiches(), (std::vector<String>{u"Deux", u"Un"}));
  EXPECT_TRUE(Barre->Tuile(u"SW2")->Selectionne());
  EXPECT_EQ(Abonne->Changements, (std::vector<String>{u"->Deux"}));
  EXPECT_EQ(Ecrans->Messages.size(), 0u) << "sans confirmation";
}

// The change of active server the bar tells may open a modal box over the
// window (the chosen server's login): the bar is laid out before, and shows
// the chosen tile at its place, selected, as it stays once the change is
// over: the root tile chosen at the start, a server added (alone, then before
// the others by name).
TEST_F(BarreServeursEssai, LaTuileChoisieEstEnPlaceQuandLeChangementEstAnnonce) {
  struct Vu {
    TCustomControleServeurAdministrable* tuile;
    bool visible;
    bool choisie;
    TRect place;
    QRgb couleur;
  };
  std::vector<Vu> vus;
  auto tuileDe = [this](TEntiteAdministrable* AEntite) -> TCustomControleServeurAdministrable* {
    if (Barre->TuileRacine() && Barre->TuileRacine()->Entite() == AEntite) return Barre->TuileRacine();
    return Barre->Tuile(AEntite->IdentifiantUnique());
  };
  // What the bar shows of a tile: a point of its background, away from its texts.
  auto fond = [](const QImage& AImage, TControl* ATuile) {
    return AImage.pixel(ATuile->Left() + 2, ATuile->Top() + 2);
  };
  Abonne->Pendant = [&](TEntiteAdministrable* ANouvelle) {
    TCustomControleServeurAdministrable* t = ANouvelle ? tuileDe(ANouvelle) : nullptr;
    ASSERT_NE(t, nullptr);
    vus.push_back({t, t->Visible(), t->Selectionne(), t->BoundsRect(), fond(qt::Capture(Barre), t)});
  };
  auto verifier = [&](const char* AEtape) {
    SCOPED_TRACE(AEtape);
    essai_forms::Pomper();
    ASSERT_EQ(vus.size(), 1u);
    const Vu& vu = vus.front();
    EXPECT_TRUE(vu.visible) << "la tuile choisie n'est pas affichée pendant l'annonce";
    EXPECT_TRUE(vu.choisie);
    EXPECT_TRUE(vu.tuile->Visible() && vu.tuile->Selectionne());
    EXPECT_EQ(vu.place, vu.tuile->BoundsRect()) << "la tuile n'est pas encore à sa place pendant l'annonce";
    EXPECT_EQ(vu.couleur, fond(qt::Capture(Barre), vu.tuile)) << "la barre n'est pas dessinée comme après";
    EXPECT_EQ(QColor(vu.couleur), qt::MapColor(kCouleurFond)) << "pas le fond d'une tuile choisie";
    vus.clear();
  };

  CreerServeurs({}, u"Liste des serveurs");
  MontrerBarre(120, 600, false, 30);
  verifier("la racine au départ");

  EcrireFichierLocal({{u"SW1", u"Un"}});
  Serveurs->Recharger(false);
  verifier("un serveur ajouté");

  EcrireFichierLocal({{u"SW1", u"Un"}, {u"SW0", u"Aaa"}});
  Serveurs->Recharger(false);
  verifier("un serveur ajouté avant l'autre");
  EXPECT_EQ(NomsAffiches(), (std::vector<String>{u"Aaa", u"Un"}));
}

// The bar chooses a tile itself once its chosen one goes; a resize while
// that change is told (under the login box it may open) lays the bar out
// for its new size.
TEST_F(BarreServeursEssai, UnRedimensionnementPendantLeChangementDisposeLaBarre) {
  CreerServeurs(ServeursNumerotes(6));
  MontrerBarre(120, 1000);
  ASSERT_FALSE(Barre->FlecheBas()->Visible());
  ASSERT_TRUE(Barre->Tuile(u"SW0")->Selectionne());
  bool redimensionne = false;
  Abonne->Pendant = [&](TEntiteAdministrable*) {
    if (redimensionne) return;
    redimensionne = true;
    Fiche->SetClientHeight(420);
  };
  Serveurs->SupprimerServeur(Entite(u"SW0"), false);
  essai_forms::Pomper();
  ASSERT_TRUE(redimensionne);
  EXPECT_TRUE(Barre->Tuile(u"SW1")->Selectionne());
  EXPECT_EQ(Barre->Height(), 420);
  EXPECT_TRUE(Barre->FlecheBas()->Visible()) << "la barre n'est pas disposée pour sa nouvelle hauteur";
  for (TControleServeurAdministrable* t : Barre->TuilesTriees())
    if (t->Visible()) EXPECT_LE(t->Top() + t->Height(), Barre->Height()) << ToUtf8(t->LabelNom()->Caption());
}

TEST_F(BarreServeursEssai, SurvolEnGrasJusquALaSortie) {
  CreerServeurs({{u"SW1", u"Un"}, {u"SW2", u"Deux"}});
  MontrerBarre(120, 600);
  TControleServeurAdministrable* un = Barre->Tuile(u"SW1");
  ASSERT_FALSE(un->Selectionne());
  QWindow* fenetre = forms::qt::WindowOf(Fiche.get());
  auto bouger = [&](TControl* c, int x, int y) {
    const TPoint e = c->ClientToScreen({x, y});
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(e.X, e.Y)));
    essai_forms::Pomper();
  };
  bouger(un, 2, 2);
  EXPECT_TRUE(un->Survole());
  EXPECT_EQ(un->LabelNom()->Font().Color(), clBlack);
  EXPECT_TRUE(un->LabelNom()->Font().Style().Contains(fsBold));
  // Onto the name, still in the tile.
  bouger(un->LabelNom(), 3, 3);
  EXPECT_TRUE(un->Survole());
  // Out of the bar.
  bouger(Barre, 2, 2);
  EXPECT_FALSE(un->Survole());
  EXPECT_EQ(un->LabelNom()->Font().Color(), clWhite);
  EXPECT_FALSE(un->LabelNom()->Font().Style().Contains(fsBold));
}

TEST_F(BarreServeursEssai, MenuDeLaTuile) {
  struct Cas {
    bool occulter;
    std::vector<std::u16string> textes;
  };
  for (const Cas& c : {Cas{false, {u"Modifier les libellés ...", u"Supprimer"}}, Cas{true, {u"Supprimer"}}}) {
    SCOPED_TRACE(c.occulter);
    CreerServeurs({{u"SW1", u"Un"}});
    MontrerBarre(120, 600, c.occulter);
    TControleServeurAdministrable* un = Barre->Tuile(u"SW1");
    std::vector<essai_forms::ElementMenuOuvert> menu;
    essai_forms::PendantLeProchainMenu([&] {
      menu = essai_forms::MenuOuvert();
      EndMenu();
    });
    essai_forms::Cliquer(un->LabelNom(), 4, 4, Qt::RightButton);
    std::vector<std::u16string> textes;
    for (const auto& e : menu) textes.push_back(e.texte);
    EXPECT_EQ(textes, c.textes);
    if (!c.occulter) {
      ASSERT_EQ(menu.size(), 2u);
      EXPECT_FALSE(menu[0].actif) << "le serveur ne répond pas : pas de libellés à modifier";
      EXPECT_TRUE(menu[1].actif) << "un serveur local éteint peut être supprimé";
    } else {
      // Chosen in the menu, the removal waits in the main loop's queue.
      essai_forms::PendantLeProchainMenu([] { essai_forms::ChoisirDansLeMenuOuvert(u"Supprimer"); });
      essai_forms::Cliquer(un, 4, 4, Qt::RightButton);
      EXPECT_TRUE(Traitements->Contient(u"SupprimerServeur"));
      EXPECT_TRUE(Serveurs->ContientServeur(u"SW1"));
    }
    Liberer();
  }
}

TEST_F(BarreServeursEssai, UnServeurLocalQuiRepondNePeutEtreSupprime) {
  struct Cas {
    bool administrateur;
    int etat;
    uint32_t etatService;
    bool actif;
    bool bouclier;
  };
  const Cas cas[] = {
      {false, kEtatEnService, 4, false, true}, {false, kEtatArrete, 4, false, true},
      {false, kEtatInaccessible, 4, true, true}, {false, kEtatEteint, 0, true, false},
      {true, kEtatEteint, 4, true, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "administrateur " << c.administrateur << " état " << c.etat);
    ElevationBarre elevation(c.administrateur);
    CreerServeurs({{u"SW1", u"Un"}});
    MontrerBarre(120, 600);
    TEntiteBarreEssai* entite = Entite(u"SW1");
    entite->EtatService = c.etatService;
    entite->ChangerEtat(c.etat);
    TControleServeurAdministrable* tuile = Barre->Tuile(u"SW1");
    EXPECT_EQ(Barre->IndexImageBouclier() >= 0, !c.administrateur);
    tuile->ActionSupprimer()->Update();
    EXPECT_EQ(tuile->ActionSupprimer()->Enabled(), c.actif);
    EXPECT_EQ(tuile->ActionSupprimer()->ImageIndex() >= 0, c.bouclier);
    EXPECT_EQ(tuile->Actions()->Images(), Barre->ImagesBouclier());
    if (c.actif) {
      // The removal waits in the main loop's queue: the pop-up closes first.
      tuile->ActionSupprimer()->Execute();
      EXPECT_TRUE(Traitements->Contient(u"SupprimerServeur"));
      EXPECT_TRUE(Serveurs->ContientServeur(u"SW1"));
      Traitements->Vider();
    }
    Liberer();
  }
}

// The root tile of the remote servers' list in the console's bar (150 px at 96 PPI), under the
// tool bar, at 96 then 144 PPI, not chosen then chosen: its name whole (all its lines, in bold,
// within the tile) and above the next tile, the tile under the tool bar at each density.
TEST_F(BarreServeursEssai, TuileRacineEntiereAuxDeuxDensites) {
  const String nom = u"Gestion des serveurs distants";
  CreerServeurs({{u"SW1", u"Lycée distant"}}, nom);
  MontrerBarre(150, 500, false, 24);
  TControleInstanciateurServeur* racine = Barre->TuileRacine();
  TControleServeurAdministrable* un = Barre->Tuile(u"SW1");
  ASSERT_TRUE(racine && un);
  auto verifier = [&](int APpi, const char* AQuand) {
    SCOPED_TRACE(testing::Message() << APpi << " " << AQuand);
    EXPECT_EQ(racine->Top(), MulDiv(24, APpi, 96)) << "sous la barre d'outils";
    TNVLabel* label = racine->LabelNom();
    TCanvas& c = label->Canvas();
    c.Font() = label->Font();
    TRect lignes(0, 0, label->Width(), 0);
    c.DrawText(nom, lignes, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    EXPECT_LE(lignes.Width(), label->Width());
    EXPECT_GE(label->Height(), lignes.Height());
    EXPECT_LE(label->Top() + label->Height(), racine->Height());
    EXPECT_GE(un->Top(), racine->Top() + racine->Height());
  };
  verifier(96, "non choisie");
  essai_forms::Cliquer(racine, 3, 3);
  essai_forms::Pomper();
  verifier(96, "choisie");
  Fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  verifier(144, "choisie");
  essai_forms::Cliquer(un, 3, 3);
  essai_forms::Pomper();
  verifier(144, "non choisie");
}

}  // namespace essai_barre
