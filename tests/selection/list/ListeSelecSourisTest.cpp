// The selection list's key button, the bin and the pencil following the
// checks, the owner's hover and leave filters and its context menu, on real
// lists on an offscreen window driven by synthetic input.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid/columns/DrapeauxColonnes.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Pomper;

namespace {

// Six rows "R<row> C<col>"; with verrouillerCochees, a checked row has no editable cell.
class TContenuSourisEssai : public TContenuSelec {
 public:
  TContenuSourisEssai() : TContenuSelec(false) {}

  // Off unless a test sets it: EstCelluleVerrouillee then answers false for every cell, whatever
  // is checked.
  bool verrouillerCochees = false;

  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  // Returning false tells the list that the fill succeeded. The row count goes out through
  // ANombre, and the two sets of checks are left as received.
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = 6;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    return u"R" + IntToStr(ALigne) + u" C" + IntToStr(AColonne);
  }
  // The answer is worked out from the list's current check state at each call, so checking a row
  // changes it without a refill.
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t, int32_t ARang) override {
    return verrouillerCochees && AListe->EstLigneCochee(ARang);
  }
};

// The content lives in the fixture beside the form. Lier must run before any cell is clicked or
// hovered, since it binds the content and shows the form.
struct ListeSourisEssai : essai_selection::FicheListeSelecEssai {
  TContenuSourisEssai contenu;
  // Negative widths are fixed pixel widths, so the three columns stay 60 wide and no spreading
  // moves the cells that the tests aim at. The single title row gives row -1 something to point
  // at.
  ListeSourisEssai() : FicheListeSelecEssai(nullptr, 460, 380) {
    essai_police::ChargerPoliceArdelFontEssai();
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0, 1, 2}, {-60, -60, -60});
  }
  // The application is made to drop the form as its main form before the form goes. Detruire runs
  // here, in the body, because contenu is a member of this struct and is already gone when the
  // base destructor starts.
  ~ListeSourisEssai() {
    forms::Application()->SetMainForm(nullptr);
    Detruire();
  }
  // A failed ASSERT returns from this helper only: the form is then not shown, and the calling
  // test goes on with its next line.
  void Lier(TypeOptionsListeSelec AOptions, const std::vector<int32_t>& AEditables = {}) {
    liste->DefinirColonnesEditables(AEditables, {});
    ASSERT_TRUE(liste->Initialiser(&contenu, AOptions));
    liste->DefinirColonnesEditables(AEditables, {});
    forms::Application()->SetMainForm(fiche);
    Montrer();
  }
  // The middle of a content cell (column -1: the check column; row -1: the title row), grid coordinates.
  forms::TPoint MilieuSouris(int32_t AColonne, int32_t ALigne) {
    // Content numbers are turned into grid numbers first. With the check column and one title row,
    // content cell (1, 3) is grid cell (2, 4); without the check column it is (1, 4).
    const forms::TRect r = Grille().CellRect(liste->ColonneContenuVersColonneListe(AColonne),
                                             liste->LigneContenuVersLigneListe(ALigne), true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void CliquerCellule(int32_t AColonne, int32_t ALigne, Qt::MouseButton ABouton = Qt::LeftButton) {
    const forms::TPoint p = MilieuSouris(AColonne, ALigne);
    essai_forms::Cliquer(&Grille(), p.X, p.Y, ABouton);
    Pomper();
  }
  // Moves the pointer to a point of the grid's client area (it may lie outside the grid).
  void BougerSouris(forms::TPoint AClient) {
    QWindow* w = forms::qt::WindowOf(&Grille());
    ASSERT_NE(w, nullptr);
    // The point goes from grid client to screen to window coordinates, because QTest expects a
    // position local to the window it is given, whose origin need not be the grid's.
    const forms::TPoint ecran = Grille().ClientToScreen(AClient);
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  }
  TNVSkinListeBoutonImage* Bouton(TypeBoutonInterne AGenre) { return liste->ListeChoix()->GetBoutonInterne(AGenre); }
};

}  // namespace

// ---- The key button

TEST(ListeSelecSouris, LeBoutonCleMontreSaLegendeEtLanceLActionDonnee) {
  ListeSourisEssai e;
  std::vector<TListeSelec*> appels;
  // The caption given here is the text expected back as the button's hint.
  e.liste->SetBoutonCle([&](TListeSelec* AListe) { appels.push_back(AListe); }, u"Colonnes de la liste", true);
  e.Lier(TypeOptionsListeSelec{cSelecAvecColonnesManuelles});
  TNVSkinListeBoutonImage* cle = e.Bouton(bCle);
  ASSERT_NE(cle, nullptr);
  EXPECT_TRUE(cle->Visible());
  EXPECT_EQ(cle->Hint(), u"Colonnes de la liste");
  EXPECT_TRUE(e.liste->DrapeauBoutonCle());
  // Shown, the key button lets the user move columns and the settings keep ranks and visibility.
  EXPECT_TRUE(e.Grille().Options().Contains(goColMoving));
  EXPECT_EQ(e.liste->GetFlagsPersistance(), 5 + 2);
  essai_forms::Cliquer(cle, cle->Width() / 2, cle->Height() / 2);
  Pomper();
  // Comparing the whole vector checks two things at once: a single call, and this list as its
  // argument.
  EXPECT_EQ(appels, std::vector<TListeSelec*>{e.liste}) << "the owner's action, not the chooser";
}

TEST(ListeSelecSouris, LesReglagesAvecBoutonCleLeMontrentSansAction) {
  ListeSourisEssai e;
  // An action is planted first, so that finding the slot empty afterwards shows that
  // SetPersistanceColonnes cleared it.
  e.liste->ActionBoutonCle = [](TListeSelec*) {};
  e.liste->SetPersistanceColonnes(nullptr, true, u"Personnaliser", true);
  EXPECT_FALSE(static_cast<bool>(e.liste->ActionBoutonCle)) << "the column chooser stays the key's action";
  EXPECT_EQ(e.liste->CaptionBoutonCle(), u"Personnaliser");
  EXPECT_TRUE(e.liste->DrapeauBoutonCle());
  // No option asks for manual columns here, so the visible button comes from the settings call
  // alone.
  e.Lier(TypeOptionsListeSelec{});
  TNVSkinListeBoutonImage* cle = e.Bouton(bCle);
  ASSERT_NE(cle, nullptr);
  EXPECT_TRUE(cle->Visible());
  EXPECT_EQ(cle->Hint(), u"Personnaliser");
}

// ---- The bin and the pencil

TEST(ListeSelecSouris, LaPoubelleEtLeCrayonSuiventAussiLesCoches) {
  // Four stages follow one another on row 2: nothing selected, both buttons off; selected, both
  // on; selected and checked, only the bin on; unchecked, the pencil back on.
  ListeSourisEssai e;
  e.contenu.verrouillerCochees = true;
  e.Lier(TypeOptionsListeSelec{cSelecAvecCheck, cSelecSupprPoubelle, cSelecEditableCrayon}, {1});
  TNVSkinListeBoutonImage* poubelle = e.Bouton(bPoubelle);
  TNVSkinListeBoutonImage* crayon = e.Bouton(bCrayon);
  ASSERT_NE(poubelle, nullptr);
  ASSERT_NE(crayon, nullptr);
  EXPECT_FALSE(poubelle->Enabled()) << "set up without a selection";
  EXPECT_FALSE(crayon->Enabled()) << "set up without a selection";
  // Column 0 is not in the editable set {1}. The pencil still lights up, because it is enough that
  // the selected row has an editable cell in column 1.
  e.CliquerCellule(0, 2);
  ASSERT_EQ(e.liste->GetLignesSelectionnees(), std::vector<int32_t>{2});
  EXPECT_TRUE(poubelle->Enabled());
  EXPECT_TRUE(crayon->Enabled());
  // Checking the selected row locks its cells: the pencil has nothing left to edit.
  e.CliquerCellule(-1, 2);
  ASSERT_TRUE(e.liste->EstLigneCochee(2));
  // The selection is asserted unchanged, so the pencil going off can only be put down to the
  // check.
  ASSERT_EQ(e.liste->GetLignesSelectionnees(), std::vector<int32_t>{2});
  EXPECT_TRUE(poubelle->Enabled());
  EXPECT_FALSE(crayon->Enabled()) << "a check alone changed the row's cells";
  e.CliquerCellule(-1, 2);
  ASSERT_FALSE(e.liste->EstLigneCochee(2));
  EXPECT_TRUE(crayon->Enabled());
}

// ---- The mouse over the list

TEST(ListeSelecSouris, LeSurvolDonneLaCelluleDuContenuEtLeCurseurDuProprietaire) {
  ListeSourisEssai e;
  e.Lier(TypeOptionsListeSelec{cSelecAvecCheck});
  // hors is true when the pointer is over the list but not on a content cell, as on the check
  // column or a title.
  struct Survol {
    int32_t ligne, colonne;
    bool hors;
  };
  std::vector<Survol> vus;
  e.liste->FiltreSurvolCellule = [&](TListeSelec* AListe, int32_t ALigne, int32_t AColonne, bool AHors,
                                     forms::TCursor& ACurseur) {
    EXPECT_EQ(AListe, e.liste);
    vus.push_back({ALigne, AColonne, AHors});
    // The test on AHors matters for the title of column 1, which is reported as (-1, 1, true):
    // with the column test alone it would get the hand too.
    ACurseur = !AHors && AColonne == 1 ? forms::crHandPoint : forms::crDefault;
  };
  std::vector<std::pair<TListeSelec*, TObject*>> sorties;
  e.liste->FiltreQuitteListe = [&](TListeSelec* AListe, TObject* ASender) { sorties.emplace_back(AListe, ASender); };
  struct Cas {
    const char* nom;
    int32_t colonne, ligne;
    Survol attendu;
    forms::TCursor curseur;
  };
  // The order counts: column 2 comes right after column 1, so its default cursor shows that the
  // hand does not linger.
  const std::vector<Cas> cas{
      {"une cellule de la colonne 1", 1, 3, {3, 1, false}, forms::crHandPoint},
      {"une cellule de la colonne 2", 2, 4, {4, 2, false}, forms::crDefault},
      {"la colonne des coches", -1, 4, {4, -1, true}, forms::crDefault},
      {"le titre", 1, -1, {-1, 1, true}, forms::crDefault},
  };
  for (const Cas& c : cas) {
    // Emptied before each move, so that the last entry belongs to this case. The filter may run
    // several times for one move; just its last call is compared.
    vus.clear();
    e.BougerSouris(e.MilieuSouris(c.colonne, c.ligne));
    ASSERT_FALSE(vus.empty()) << c.nom;
    EXPECT_EQ(vus.back().ligne, c.attendu.ligne) << c.nom;
    EXPECT_EQ(vus.back().colonne, c.attendu.colonne) << c.nom;
    EXPECT_EQ(vus.back().hors, c.attendu.hors) << c.nom;
    EXPECT_EQ(e.Grille().Cursor(), c.curseur) << c.nom;
  }
  // Going between cells, check column and title is not leaving the list.
  EXPECT_TRUE(sorties.empty());
  // Off the list, onto the form beside it.
  e.BougerSouris({e.Grille().Width() + 30, e.Grille().Height() + 30});
  ASSERT_EQ(sorties.size(), 1u);
  EXPECT_EQ(sorties[0].first, e.liste);
  EXPECT_EQ(sorties[0].second, static_cast<TObject*>(e.liste));
}

// ---- The context menu

TEST(ListeSelecSouris, LeMenuContextuelEstRempliParLeProprietaireAChaqueOuverture) {
  ListeSourisEssai e;
  e.Lier(TypeOptionsListeSelec{});
  std::vector<std::vector<int32_t>> lignesVues;
  // The captions end with the first row received, or -1 when there is none, so the menu's text
  // tells which rows this opening was filled for: "Supprimer 3" for row 3.
  e.liste->SetProcMenuContextuel([&](forms::TPopupMenu* AMenu, TListeSelec* AListe, const std::vector<int32_t>& ALignes) {
    EXPECT_EQ(AListe, e.liste);
    lignesVues.push_back(ALignes);
    for (const char16_t* texte : {u"Ouvrir la fiche", u"Supprimer"}) {
      auto* item = new forms::TMenuItem(AMenu);
      item->SetCaption(String(texte) + u" " + IntToStr(ALignes.empty() ? -1 : ALignes.front()));
      AMenu->Items()->Add(item);
    }
  });
  for (int32_t ligne : {3, 1}) {
    e.CliquerCellule(0, ligne);
    std::vector<essai_forms::ElementMenuOuvert> vus;
    // Set before the right click, because the menu opens in the course of that click. The callback
    // copies the entries, then ends the menu.
    essai_forms::PendantLeProchainMenu([&] {
      vus = essai_forms::MenuOuvert();
      forms::EndMenu();
    });
    e.CliquerCellule(1, ligne, Qt::RightButton);
    // Entries kept from the first opening would make four here on the second turn.
    ASSERT_EQ(vus.size(), 2u) << ligne << ": filled again, nothing kept from an earlier opening";
    EXPECT_EQ(vus[0].texte, u"Ouvrir la fiche " + std::u16string(IntToStr(ligne)));
    EXPECT_EQ(vus[1].texte, u"Supprimer " + std::u16string(IntToStr(ligne)));
  }
  EXPECT_EQ(lignesVues, (std::vector<std::vector<int32_t>>{{3}, {1}}));
  // Without a filler the menu is no longer filled.
  e.liste->SetProcMenuContextuel(TPopupMenuProc());
  // If a menu still opens, this ends it. The check below counts only the filler's calls, so it
  // holds either way.
  essai_forms::PendantLeProchainMenu([&] { forms::EndMenu(); });
  e.CliquerCellule(1, 1, Qt::RightButton);
  EXPECT_EQ(lignesVues.size(), 2u);
}

// ---- The object kept for one press

namespace {
// The count lives outside the object, which adds one to it on destruction; the pointed-to int must
// therefore outlive the object.
struct ObjetPressionEssai : TObject {
  explicit ObjetPressionEssai(int* ALiberations) : liberations(ALiberations) {}
  ~ObjetPressionEssai() override { ++*liberations; }
  int* liberations;
};
}  // namespace

TEST(ListeSelecSouris, LObjetDUnePressionEstLibereQuandLeBoutonRemonte) {
  for (bool html : {false, true}) {
    SCOPED_TRACE(html ? "with HTML cells" : "plain cells");
    // Declared outside the inner block so that it can still be read once the list has been
    // destroyed.
    int liberations = 0;
    {
      ListeSourisEssai e;
      e.Lier(html ? TypeOptionsListeSelec{cSelecAvecDocumentHtml} : TypeOptionsListeSelec{});
      e.liste->ObjetSourisTransitoire = std::make_unique<ObjetPressionEssai>(&liberations);
      const forms::TPoint p = e.MilieuSouris(1, 2);
      QWindow* w = forms::qt::WindowOf(&e.Grille());
      ASSERT_NE(w, nullptr);
      const forms::TPoint ecran = e.Grille().ClientToScreen(p);
      const QPoint local = w->mapFromGlobal(QPoint(ecran.X, ecran.Y));
      // Press and release are sent separately, as the object's survival has to be checked between
      // the two.
      QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, local);
      Pomper();
      EXPECT_EQ(liberations, 0) << "kept while the button is down";
      QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, local);
      Pomper();
      EXPECT_EQ(liberations, 1);
      EXPECT_EQ(e.liste->ObjetSourisTransitoire, nullptr);
      // One left in the slot goes with the list.
      e.liste->ObjetSourisTransitoire = std::make_unique<ObjetPressionEssai>(&liberations);
    }
    // One release came with the button going up, the second with the list's destruction at the end
    // of the block.
    EXPECT_EQ(liberations, 2);
  }
}
