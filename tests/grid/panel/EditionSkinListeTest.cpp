// Editing in a list panel's grid, in a shown window driven by synthetic mouse
// and key events: a click opens the cell's in-place editor as the column's
// editing action and the options say (button, single or double click, keys
// held, editing by click, the owner's request); Enter validates the typed
// value and moves on as the owner or the grid's own rule says, Escape
// cancels; the edit frame lives from the start of an edit to its end, in the
// applied colour set's accent; the creation row walks the creation columns and
// asks the owner for a new pass, its "+" circle in the theme's grey.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "drawing/colours/TypeJeuCouleur.h"
#include "grid/columns/InfoColonne.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/grid/ThemeSombreEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// The in-place editor keeps Tab for itself, as editors in cells do.
class TEditeurCelluleEssai : public forms::TEdit {
 public:
  using TEdit::TEdit;

 protected:
  void WndProc(forms::TMessage& message) override {
    if (message.Msg == forms::WM_GETDLGCODE) {
      forms::TEdit::WndProc(message);
      message.Result |= forms::DLGC_WANTTAB;
      return;
    }
    forms::TEdit::WndProc(message);
  }
};

// A column whose in-place editor is a real edit over the cell, opened by the grid's editing loop; the
// value validated by Enter or Tab reaches the owner's values (by grid row); Escape cancels. The steps
// the test plays while the editor is open run one after the other.
class TColonneEditeurEssai : public TInfoColonne {
 public:
  TColonneEditeurEssai(StringView nom, TypeActionEdition action, std::map<int32_t, String>* valeurs)
      : FAction(action), FValeurs(valeurs) {
    TAbstractInfoColonneBase::CreateTitreLargeur(nom, nom, u"", 90, u"", false, nullptr);
    SetEditable(true);
  }
  TypeActionEdition GetActionEdition(uint32_t, int32_t) override { return FAction; }
  void AppliquerProcedureEdition(int32_t col, int32_t row, TypeToucheDeValidation& touche,
                                 bool& continuer) override {
    TNorvaneListe* g = OstraStringList;
    ouvertures.push_back(TListCoord{col, row});
    cadres.push_back(g->EditionEnCours() && g->CelluleEditee() == (TListCoord{col, row}) ? g->RectEdition()
                                                                                           : forms::TRect{});
    auto* editeur = new TEditeurCelluleEssai(g);
    editeur->SetParent(g);
    const forms::TRect r = g->RectEdition();
    editeur->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    editeur->SetText((*FValeurs)[row]);
    editeur->OnKeyDown = forms::TKeyEvent(this, &TColonneEditeurEssai::ToucheEditeur);
    editeur->SetFocus();
    FFini = false;
    FValide = false;
    FTouche = tvAucune;
    // The editor's own loop: the test's steps, else the messages waiting (bounded).
    for (int garde = 0; !FFini && garde < 200; ++garde) {
      if (!etapes.empty()) {
        auto etape = std::move(etapes.front());
        etapes.pop_front();
        etape(editeur);
      } else {
        Pomper();
      }
    }
    if (FValide) (*FValeurs)[row] = editeur->Text();
    touche = FTouche;
    continuer = FValide;
    delete editeur;
  }
  std::deque<std::function<void(forms::TEdit*)>> etapes;
  std::vector<TListCoord> ouvertures;
  std::vector<forms::TRect> cadres;

 private:
  void ToucheEditeur(TObject*, uint16_t& key, forms::TShiftState) {
    if (key == forms::VK_RETURN || key == forms::VK_TAB) {
      FTouche = key == forms::VK_RETURN ? tvRetour : tvTabulationAvant;
      FValide = true;
      FFini = true;
      key = 0;
    } else if (key == forms::VK_ESCAPE) {
      FFini = true;
      key = 0;
    }
  }
  TypeActionEdition FAction;
  std::map<int32_t, String>* FValeurs;
  bool FFini = false;
  bool FValide = false;
  TypeToucheDeValidation FTouche = tvAucune;
};

// Types a text over the editor's and validates it with a key.
std::function<void(forms::TEdit*)> SaisirEtValider(std::u16string texte, int touche = Qt::Key_Return) {
  return [texte, touche](forms::TEdit* e) {
    e->SelectAll();
    essai_forms::Taper(texte);
    essai_forms::Touche(touche);
  };
}

// The owner's events, journalled.
struct EvenementsEditionEssai {
  std::vector<std::string> journal;
  bool refuser = false;
  bool nouvellePasse = false;
  TListCoord delta{-99, -99};
  bool Requete(TObject*, const TListCoord& c) {
    journal.push_back("requete " + std::to_string(c.X) + "," + std::to_string(c.Y));
    return !refuser;
  }
  void Terminer(TObject*) { journal.push_back("terminer"); }
  bool TerminerCreation(TObject*) {
    journal.push_back("creation");
    const bool r = nouvellePasse;
    nouvellePasse = false;
    return r;
  }
  void Continuer(TObject*, const TListCoord&, TypeToucheDeValidation, TListCoord& d) {
    if (delta.X != -99) d = delta;
  }
};

// A shown panel with two editable columns A (edited by a click) and B (by a double click), 6 data rows.
struct FicheEdition : essai_skin_liste::FicheSkinListe {
  std::map<int32_t, String> valeursA, valeursB;
  TColonneEditeurEssai* a = nullptr;
  TColonneEditeurEssai* b = nullptr;
  EvenementsEditionEssai evenements;
  essai_grille::GrilleInitialisee grilleInitialisee;
  explicit FicheEdition(bool creation = false) {
    liste->SetFixedCols(0);
    a = new TColonneEditeurEssai(u"A", aeClick, &valeursA);
    b = new TColonneEditeurEssai(u"B", aeDblClick, &valeursB);
    liste->AjouterColonne(a);
    liste->AjouterColonne(b);
    TOstraOptions options{AvecMultiSelec, AvecModification};
    if (creation) options.Include(AvecCreation);
    liste->SetOstraOptions(options);
    // The creation row under the title row.
    if (creation) Grille()->SetFixedRows(2);
    liste->SetRowCount(Grille()->FixedRows() + 6);
    for (int r = Grille()->FixedRows(); r < Grille()->RowCount(); ++r) {
      valeursA[r] = Format(u"a%d", r);
      valeursB[r] = Format(u"b%d", r);
    }
    liste->SurRequeteModification = TRequeteEvent(&evenements, &EvenementsEditionEssai::Requete);
    liste->SurRequeteCreation = TRequeteEvent(&evenements, &EvenementsEditionEssai::Requete);
    liste->SurTerminerEdition = TOstraTerminerEditionProc(&evenements, &EvenementsEditionEssai::Terminer);
    liste->SurTerminerCreation = TOstraTerminerCreationProc(&evenements, &EvenementsEditionEssai::TerminerCreation);
    fiche->Show();
    Pomper();
    Grille()->SetFocus();
    Pomper();
  }
  TNorvaneListe* Grille() const { return liste->Liste(); }
  forms::TPoint Milieu(int col, int row) const {
    const forms::TRect r = Grille()->CellRect(col, row, true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void Clic(int col, int row, Qt::MouseButton bouton = Qt::LeftButton,
            Qt::KeyboardModifiers touches = Qt::NoModifier) {
    QWindow* w = forms::qt::WindowOf(Grille());
    ASSERT_NE(w, nullptr);
    const forms::TPoint ecran = Grille()->ClientToScreen(Milieu(col, row));
    QTest::mouseClick(w, bouton, touches, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  }
  void DoubleClic(int col, int row) {
    const forms::TPoint p = Milieu(col, row);
    essai_forms::DoubleCliquer(Grille(), p.X, p.Y);
    Pomper();
  }
};

// The accent of the grid's marks in each theme, with the list's own grey set or the blue set `ABleu`
// applied last: the set's dark colour in the light theme, its light one in the dark.
struct CasAccent {
  const char* nom;
  bool sombre;
  bool jeuBleu;
  forms::TColor attendu;
};
std::vector<CasAccent> CasDAccent(const TJeuxCouleurs& ABleu) {
  return {
      {"clair, jeu gris de la liste", false, false, 0x776E6B},
      {"sombre, jeu gris de la liste", true, false, 0xE2E2E2},
      {"clair, jeu bleu", false, true, static_cast<forms::TColor>(ABleu.CouleurFoncee)},
      {"sombre, jeu bleu", true, true, static_cast<forms::TColor>(ABleu.CouleurClaire)},
  };
}

}  // namespace

TEST(EditionSkinListe, UnClicOuvreLEditeurSelonLaColonneEtLesOptions) {
  struct Cas {
    const char* nom;
    int col;
    bool doubleClic;
    Qt::MouseButton bouton;
    Qt::KeyboardModifiers touches;
    bool avecModification, editionAuClic, refuser;
    bool edite;
  };
  const Cas cas[] = {
      {"clic simple, colonne au clic", 0, false, Qt::LeftButton, Qt::NoModifier, true, true, false, true},
      {"clic simple, colonne au double clic", 1, false, Qt::LeftButton, Qt::NoModifier, true, true, false, false},
      {"double clic, colonne au double clic", 1, true, Qt::LeftButton, Qt::NoModifier, true, true, false, true},
      {"bouton droit", 0, false, Qt::RightButton, Qt::NoModifier, true, true, false, false},
      {"Ctrl tenu", 0, false, Qt::LeftButton, Qt::ControlModifier, true, true, false, false},
      {"Maj tenue", 0, false, Qt::LeftButton, Qt::ShiftModifier, true, true, false, false},
      {"sans modification", 0, false, Qt::LeftButton, Qt::NoModifier, false, true, false, false},
      {"sans edition au clic", 0, false, Qt::LeftButton, Qt::NoModifier, true, false, false, false},
      {"refusee par le proprietaire", 0, false, Qt::LeftButton, Qt::NoModifier, true, true, true, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FicheEdition f;
    TOstraOptions options{AvecMultiSelec};
    if (c.avecModification) options.Include(AvecModification);
    f.liste->SetOstraOptions(options);
    f.Grille()->SetEditionAuClic(c.editionAuClic);
    f.evenements.refuser = c.refuser;
    TColonneEditeurEssai* colonne = c.col == 0 ? f.a : f.b;
    // Whatever opens is closed at once.
    for (int i = 0; i < 2; ++i) colonne->etapes.push_back([](forms::TEdit*) { essai_forms::Touche(Qt::Key_Escape); });
    if (c.doubleClic)
      f.DoubleClic(c.col, 3);
    else
      f.Clic(c.col, 3, c.bouton, c.touches);
    EXPECT_EQ(colonne->ouvertures.size(), c.edite ? 1u : 0u);
    if (c.edite) {
      EXPECT_EQ(colonne->ouvertures[0], (TListCoord{c.col, 3}));
      // The row edited is the selected one.
      EXPECT_TRUE(f.Grille()->EnsembleSelection().Contains(3 - f.Grille()->FixedRows() + 1));
    }
    EXPECT_FALSE(f.Grille()->EditionEnCours());
  }
}

TEST(EditionSkinListe, EntreeValideLaValeurEtEchapAnnule) {
  FicheEdition f;
  // While the editor is open, the painting frames its cell above and below in one colour.
  forms::TColor dessus = 0, dessous = 0;
  auto pixelsCadre = [&](forms::TColor& haut, forms::TColor& bas) {
    TNorvaneListe* g = f.Grille();
    const forms::TRect r = g->CellRect(0, 3, true);
    g->Repaint();
    Pomper();
    haut = g->BitmapHorsEcran().Canvas().Pixel((r.Left + r.Right) / 2, r.Top - 1);
    bas = g->BitmapHorsEcran().Canvas().Pixel((r.Left + r.Right) / 2, r.Bottom);
  };
  f.a->etapes.push_back([&](forms::TEdit*) { pixelsCadre(dessus, dessous); });
  f.a->etapes.push_back(SaisirEtValider(u"Durand"));
  // Enter moves down one row (the grid's own rule): that edit is cancelled.
  f.a->etapes.push_back([](forms::TEdit* e) {
    essai_forms::Taper(u"perdu");
    EXPECT_NE(e->Text().find(u"perdu"), String::npos);
    essai_forms::Touche(Qt::Key_Escape);
  });
  f.Clic(0, 3);
  EXPECT_EQ(f.valeursA[3], u"Durand");
  EXPECT_EQ(f.valeursA[4], u"a4");
  ASSERT_EQ(f.a->ouvertures.size(), 2u);
  EXPECT_EQ(f.a->ouvertures[1], (TListCoord{0, 4}));
  // The frame was open on each cell edited, at the cell's rectangle, and is closed now.
  EXPECT_EQ(f.a->cadres[0], f.Grille()->CellRect(0, 3, true));
  EXPECT_EQ(f.a->cadres[1], f.Grille()->CellRect(0, 4, true));
  EXPECT_FALSE(f.Grille()->EditionEnCours());
  EXPECT_TRUE(f.Grille()->RectEdition().IsEmpty());
  EXPECT_EQ(f.Grille()->ActionsEnCours(), 0);
  EXPECT_EQ(dessus, dessous);
  forms::TColor apresDessus = 0, apresDessous = 0;
  pixelsCadre(apresDessus, apresDessous);
  EXPECT_NE(dessus, apresDessus);
  // The owner was asked once and told once of the end.
  EXPECT_EQ(f.evenements.journal, (std::vector<std::string>{"requete 0,3", "terminer"}));

  // Escape at once: nothing changes.
  f.a->etapes.push_back([](forms::TEdit*) {
    essai_forms::Taper(u"X");
    essai_forms::Touche(Qt::Key_Escape);
  });
  f.Clic(0, 5);
  EXPECT_EQ(f.valeursA[5], u"a5");
  EXPECT_EQ(f.a->ouvertures.size(), 3u);
}

TEST(EditionSkinListe, LeCadreDEditionPrendLAccentDuJeuDeCouleursApplique) {
  // The frame around the open editor is drawn in the accent of the colour set applied last, in the
  // theme of its application: the set's dark colour in the light theme, its light one in the dark.
  const TJeuxCouleurs bleu = JeuCouleursSupplementaire(jsBleu);
  for (const CasAccent& c : CasDAccent(bleu)) {
    SCOPED_TRACE(c.nom);
    const essai_grille::ThemeSombre theme(c.sombre);
    FicheEdition f;
    if (c.jeuBleu) f.liste->AppliquerJeuCouleurs(bleu);
    TPeintreCellules* peintre = PeintreCellulesDe(*f.Grille());
    ASSERT_NE(peintre, nullptr);
    ASSERT_EQ(peintre->GetCouleurAccent(), c.attendu);
    std::vector<forms::TColor> cadre;
    f.a->etapes.push_back([&](forms::TEdit*) {
      TNorvaneListe* g = f.Grille();
      const forms::TRect r = g->CellRect(0, 3, true);
      g->Repaint();
      Pomper();
      const int x = (r.Left + r.Right) / 2;
      for (int y : {r.Top - 2, r.Top - 1, r.Bottom, r.Bottom + 1}) cadre.push_back(g->BitmapHorsEcran().Canvas().Pixel(x, y));
    });
    f.a->etapes.push_back([](forms::TEdit*) { essai_forms::Touche(Qt::Key_Escape); });
    f.Clic(0, 3);
    EXPECT_EQ(cadre, std::vector<forms::TColor>(4, c.attendu));
  }
}

TEST(EditionSkinListe, LaLigneSousLesTitresPrendLAccentDuJeuDeCouleursApplique) {
  // The line under the titles (and the other marks drawn in the grid's frame colour: a column being
  // moved or resized, a drop target) takes the accent of the colour set applied last, in the theme of
  // its application, as the edit frame does; never the built-in set's colour taken at creation.
  const TJeuxCouleurs bleu = JeuCouleursSupplementaire(jsBleu);
  const TJeuxCouleurs integre = JeuCouleursStandard(jcOstra);
  for (const CasAccent& c : CasDAccent(bleu)) {
    SCOPED_TRACE(c.nom);
    const essai_grille::ThemeSombre theme(c.sombre);
    FicheEdition f(true);
    if (c.jeuBleu) f.liste->AppliquerJeuCouleurs(bleu);
    TNorvaneListe* g = f.Grille();
    EXPECT_EQ(g->CouleurCadre(), c.attendu);
    g->Repaint();
    Pomper();
    // Down the middle of the first title, from the top to under the creation row.
    const forms::TRect titre = g->CellRect(0, 0, true);
    const int x = (titre.Left + titre.Right) / 2;
    int accent = 0, integree = 0;
    for (int y = 0; y < g->CellRect(0, g->FixedRows() - 1, true).Bottom + 2; ++y) {
      const forms::TColor p = g->BitmapHorsEcran().Canvas().Pixel(x, y);
      if (p == c.attendu) ++accent;
      if (p == forms::TColor(c.sombre ? integre.CouleurClaire : integre.CouleurFoncee)) ++integree;
    }
    EXPECT_GT(accent, 0) << "no line in the set's accent under the titles";
    EXPECT_EQ(integree, 0) << "a line in the built-in set's colour";
  }
}

TEST(EditionSkinListe, LeCercleDeLaLigneDeCreationSuitLeTheme) {
  // The "+" circle of the creation row's caption: the grid's grey G7 in the light theme, G1 in the dark,
  // whatever colour set the panel applied; never the built-in set's colour taken at creation.
  struct Cas {
    const char* nom;
    bool sombre;
    forms::TColor attendu;
  };
  const Cas cas[] = {{"clair", false, 0x776E6B}, {"sombre", true, 0xF6F6F6}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const essai_grille::ThemeSombre theme(c.sombre);
    FicheEdition f(true);
    f.liste->AppliquerJeuCouleurs(JeuCouleursSupplementaire(jsBleu));
    TNorvaneListe* g = f.Grille();
    g->SetLibellesCreation(u"Nouveau", u"");
    g->Repaint();
    Pomper();
    // The circle's square at the creation row's left, one gap in.
    const forms::TRect r = g->CellRect(0, g->FixedRows() - 1, true);
    int trait = 0, autre = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Left + r.Height(); ++x) {
        const forms::TColor p = g->BitmapHorsEcran().Canvas().Pixel(x, y);
        if (p == c.attendu) ++trait;
        if (p == forms::TColor(0x0D5C7A)) ++autre;
      }
    EXPECT_GT(trait, 4);
    EXPECT_EQ(autre, 0);
  }
}

TEST(EditionSkinListe, LaSuiteDeLEditionSuitLaToucheEtLeProprietaire) {
  struct Cas {
    const char* nom;
    int touche;
    TListCoord delta;  // the owner's answer; (-99, -99) no handler
    TListCoord suivante;
  };
  const Cas cas[] = {
      {"Tab: colonne suivante", Qt::Key_Tab, {-99, -99}, {1, 3}},
      {"Entree: ligne suivante", Qt::Key_Return, {-99, -99}, {0, 4}},
      {"le proprietaire: deux lignes plus bas", Qt::Key_Return, {0, 2}, {0, 5}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    FicheEdition f;
    if (c.delta.X != -99) {
      f.evenements.delta = c.delta;
      f.liste->SurContinuerEdition = TOstraContinuerEditionProc(&f.evenements, &EvenementsEditionEssai::Continuer);
    }
    f.a->etapes.push_back(SaisirEtValider(u"premier", c.touche));
    TColonneEditeurEssai* suivante = c.suivante.X == 0 ? f.a : f.b;
    suivante->etapes.push_back(SaisirEtValider(u"second", Qt::Key_Return));
    // The third edit (down from the second) is cancelled.
    suivante->etapes.push_back([](forms::TEdit*) { essai_forms::Touche(Qt::Key_Escape); });
    f.Clic(0, 3);
    EXPECT_EQ(f.valeursA[3], u"premier");
    std::map<int32_t, String>& valeurs = c.suivante.X == 0 ? f.valeursA : f.valeursB;
    EXPECT_EQ(valeurs[c.suivante.Y], u"second");
    const size_t n = suivante->ouvertures.size();
    ASSERT_GE(n, 1u);
    EXPECT_EQ(suivante->ouvertures[c.suivante.X == 0 ? 1 : 0], c.suivante);
    EXPECT_FALSE(f.Grille()->EditionEnCours());
  }
}

TEST(EditionSkinListe, LaLigneDeCreationParcourtLesColonnesDeCreation) {
  FicheEdition f(true);
  TNorvaneListe* g = f.Grille();
  const int creation = g->FixedRows() - 1;
  ASSERT_GE(creation, 1);
  // First pass: A then B (Enter steps to the next creation column), and the owner asks for a new
  // record; second pass: A cancelled.
  f.a->etapes.push_back(SaisirEtValider(u"Martin"));
  f.b->etapes.push_back(SaisirEtValider(u"Paris"));
  f.evenements.nouvellePasse = true;
  f.a->etapes.push_back([](forms::TEdit*) { essai_forms::Touche(Qt::Key_Escape); });
  f.Clic(0, creation);
  ASSERT_EQ(f.a->ouvertures.size(), 2u);
  ASSERT_EQ(f.b->ouvertures.size(), 1u);
  EXPECT_EQ(f.a->ouvertures[0], (TListCoord{0, creation}));
  EXPECT_EQ(f.b->ouvertures[0], (TListCoord{1, creation}));
  EXPECT_EQ(f.valeursA[creation], u"Martin");
  EXPECT_EQ(f.valeursB[creation], u"Paris");
  EXPECT_EQ(f.evenements.journal,
            (std::vector<std::string>{"requete 0," + std::to_string(creation), "creation", "terminer"}));
  EXPECT_FALSE(g->EditionEnCours());
  EXPECT_FALSE(g->EditionCreationEnCours());
  EXPECT_EQ(g->ActionsEnCours(), 0);

  // The owner refusing the creation: no editor.
  f.evenements.refuser = true;
  f.Clic(0, creation);
  EXPECT_EQ(f.a->ouvertures.size(), 2u);
}

TEST(EditionSkinListe, LesLignesDeGroupementGardentLeursClics) {
  essai_groupes::ListeGroupeeEssai g;
  auto* nom = g.Colonne(u"Nom", u"Nom", 150);
  std::map<int32_t, String> valeurs;
  auto* editee = new TColonneEditeurEssai(u"E", aeClick, &valeurs);
  g.liste->AjouterColonne(editee);
  g.liste->SetFixedCols(0);
  const uint32_t a = g.Noeud(0, u"A");
  const uint32_t b = g.Noeud(0, u"B");
  for (const char16_t* fils : {u"A1", u"A2"}) nom->textes[g.Noeud(a, fils)] = fils;
  nom->textes[g.Noeud(b, u"B1")] = u"B1";
  nom->textes[a] = u"A";
  nom->textes[b] = u"B";
  TypeOptionsCumul options{ocDeployable};
  g.cumul = [&](uint32_t, const TypeTreeNode& n) {
    TypeInfoCumul c = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, 2, dcLigne);
    c.Texte = n.Caption;
    c.OptionsCumul = options;
    return c;
  };
  g.Lier();
  g.liste->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecModification});
  g.fiche->Show();
  Pomper();
  TNorvaneListe* grille = g.liste->Liste();
  ASSERT_EQ(grille->RowCount() - grille->FixedRows(), 2);
  auto milieu = [&](int col, int row) {
    const forms::TRect r = grille->CellRect(col, row, true);
    return forms::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  auto clic = [&](int col, int row) {
    const forms::TPoint p = milieu(col, row);
    essai_forms::Cliquer(grille, p.X, p.Y);
    Pomper();
  };
  const int ligneA = grille->FixedRows(), ligneB = grille->FixedRows() + 1;
  editee->etapes.push_back([](forms::TEdit*) { essai_forms::Touche(Qt::Key_Escape); });

  // A grouping row that takes no selection and is not editable: the click that edits does nothing.
  clic(1, ligneA);
  EXPECT_TRUE(editee->ouvertures.empty());
  EXPECT_EQ(grille->NombreLignesSelectionnees(), 0);
  // A plain click beside its expand button selects nothing either.
  clic(0, ligneB);
  EXPECT_EQ(grille->NombreLignesSelectionnees(), 0);
  // A double click beside the expand button expands the row, a second collapses it.
  const forms::TPoint surA = milieu(0, ligneA);
  essai_forms::DoubleCliquer(grille, surA.X, surA.Y);
  Pomper();
  EXPECT_EQ(grille->RowCount() - grille->FixedRows(), 4);
  essai_forms::DoubleCliquer(grille, surA.X, surA.Y);
  Pomper();
  EXPECT_EQ(grille->RowCount() - grille->FixedRows(), 2);

  // Editable grouping rows are edited by the click that edits.
  options = TypeOptionsCumul{ocDeployable, ocEditable};
  clic(1, ligneA);
  ASSERT_EQ(editee->ouvertures.size(), 1u);
  EXPECT_EQ(editee->ouvertures[0], (TListCoord{1, ligneA}));
  // Selectable ones take the selection's click.
  options = TypeOptionsCumul{ocDeployable, ocSelectionnable};
  clic(0, ligneB);
  EXPECT_EQ(grille->NombreLignesSelectionnees(), 1);
  EXPECT_EQ(grille->LigneSelectionnee(1), 2u);
}

TEST(EditionSkinListe, LaLigneDeCreationSurvoleeSEclaire) {
  FicheEdition f(true);
  TNorvaneListe* g = f.Grille();
  const int creation = g->FixedRows() - 1;
  QWindow* w = forms::qt::WindowOf(g);
  ASSERT_NE(w, nullptr);
  auto bouger = [&](forms::TPoint client) {
    const forms::TPoint ecran = g->ClientToScreen(client);
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  };
  // Whether the window shows, at a cell's middle, something else than the last painting.
  auto recouverte = [&](int col, int row) {
    const forms::TPoint m = f.Milieu(col, row);
    const QImage fenetre = forms::qt::Capture(g).convertToFormat(QImage::Format_RGB32);
    const auto v = static_cast<uint32_t>(forms::ColorToRGB(g->BitmapHorsEcran().Canvas().Pixel(m.X, m.Y)));
    const uint32_t attendu = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    return (fenetre.pixel(m.X, m.Y) & 0xFFFFFF) != attendu;
  };
  bouger({2, 2});
  bouger(f.Milieu(1, creation));
  EXPECT_TRUE(g->EtatSurvol() & TNorvaneListe::kSurvolSelection);
  EXPECT_TRUE(recouverte(1, creation));
  // The title row above it shows nothing.
  bouger(f.Milieu(1, 0));
  EXPECT_FALSE(recouverte(1, creation));
}

namespace {
struct AutorisationTriEssai {
  bool accepter = true;
  std::vector<std::u16string> noms;
  void Autoriser(TObject*, int, int, const String& nom, bool& accepte) {
    noms.push_back(std::u16string(nom));
    accepte = accepter;
  }
};
}  // namespace

TEST(EditionSkinListe, LeTitreSurvoleMontreLeTriQuUnClicFerait) {
  FicheEdition f;
  TNorvaneListe* g = f.Grille();
  f.liste->SetNombreTris(1);
  f.liste->SetNomColonneTri(1, u"A");
  AutorisationTriEssai autorisation;
  f.liste->SurAutoriserTri = TTriAutoriseEvent(&autorisation, &AutorisationTriEssai::Autoriser);
  QWindow* w = forms::qt::WindowOf(g);
  ASSERT_NE(w, nullptr);
  auto survoler = [&](int col) {
    for (const forms::TPoint client : {f.Milieu(col, 3), f.Milieu(col, 0)}) {
      const forms::TPoint ecran = g->ClientToScreen(client);
      QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
      Pomper();
    }
  };
  auto recouverte = [&](int col) {
    const forms::TPoint m = f.Milieu(col, 0);
    const QImage fenetre = forms::qt::Capture(g).convertToFormat(QImage::Format_RGB32);
    const auto v = static_cast<uint32_t>(forms::ColorToRGB(g->BitmapHorsEcran().Canvas().Pixel(m.X, m.Y - 3)));
    const uint32_t attendu = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    return (fenetre.pixel(m.X, m.Y - 3) & 0xFFFFFF) != attendu;
  };
  // B's title would sort: highlighted, the owner asked with the column's name.
  survoler(1);
  EXPECT_TRUE(g->EtatSurvol() & TNorvaneListe::kSurvolTitre);
  EXPECT_TRUE(recouverte(1));
  ASSERT_FALSE(autorisation.noms.empty());
  EXPECT_EQ(autorisation.noms.back(), u"B");
  // A's title is already the only key, without data side: a click would change nothing.
  survoler(0);
  EXPECT_FALSE(recouverte(0));
  // The owner refusing: nothing shows.
  autorisation.accepter = false;
  survoler(1);
  EXPECT_FALSE(recouverte(1));
  // Without sort keys the titles show nothing.
  autorisation.accepter = true;
  f.liste->SetNombreTris(0);
  survoler(1);
  EXPECT_FALSE(g->EtatSurvol() & TNorvaneListe::kSurvolTitre);
  EXPECT_FALSE(recouverte(1));
}
