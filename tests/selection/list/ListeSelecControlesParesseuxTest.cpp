// The selection list's lazy cell controls on a real offscreen list driven by
// synthetic input: a control registered for a cell shows over it, hides while
// the grid scrolls and comes back over its cell when the user lets go of the
// scroll bar (or when the end-of-scroll timer fires), leaves the list's keeping
// when its row scrolls out; row heights and sizes place the controls again.
// Also the group-by combo that the buttons' refresh keeps within the list.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "grid/core/ControleParesseux.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "controls/lists/NVComCtrls.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Pomper;

namespace {

// Forty rows "L<row> C<col>"; counts the content's after-scroll calls.
class TContenuParesseuxEssai : public TContenuSelec {
 public:
  TContenuParesseuxEssai() : TContenuSelec(false) {}
  int apresDefilement = 0;
  int32_t nombre = 40;

  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = nombre;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    return u"L" + IntToStr(ALigne) + u" C" + IntToStr(AColonne);
  }
  void ApresDefilement(TListeSelec*) override { ++apresDefilement; }
};

// A control painted in plain red, which records what the list tells it.
class TControleCelluleEssai : public TControleParesseuxBase {
 public:
  using TControleParesseuxBase::TControleParesseuxBase;
  std::vector<bool> defilements;
  int detachements = 0;

  void ChangerDefilement(bool ADefilement) override {
    defilements.push_back(ADefilement);
    TControleParesseuxBase::ChangerDefilement(ADefilement);
  }
  void Detacher() override {
    ++detachements;
    TControleParesseuxBase::Detacher();
  }

 protected:
  void Paint() override {
    Canvas().Brush().Color = forms::clRed;
    Canvas().FillRect(ClientRect());
  }
};

// Counts the panel's end-of-scroll events, then lets the list have them.
struct CompteurFinsDefilement {
  TNotifyListeEvent suivant;
  int fins = 0;
  void Sur(TObject* ASender) {
    ++fins;
    if (suivant) suivant(ASender);
  }
};

struct ListeParesseuseEssai : essai_selection::FicheListeSelecEssai {
  TContenuParesseuxEssai contenu;
  CompteurFinsDefilement compteur;
  ListeParesseuseEssai() : FicheListeSelecEssai(nullptr, 460, 380) {
    essai_police::ChargerPoliceArdelFontEssai();
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0, 1, 2}, {-100, -100, -100});
  }
  ~ListeParesseuseEssai() { Detruire(); }
  void Lier() {
    // Eight rows show: the list stays inside its form, whose window the clicks go to.
    liste->SetNbLignesVisiblesMax(8);
    ASSERT_TRUE(liste->Initialiser(&contenu, TypeOptionsListeSelec{}));
    compteur.suivant = liste->ListeChoix()->OnScrollBarMouseUp;
    liste->ListeChoix()->OnScrollBarMouseUp = TNotifyListeEvent(&compteur, &CompteurFinsDefilement::Sur);
    Montrer();
  }
  // The grid rectangle of a content cell as it shows now.
  forms::TRect RectCellule(int32_t AColonne, int32_t ALigne) {
    return Grille().CellRect(liste->ColonneContenuVersColonneListe(AColonne), liste->LigneContenuVersLigneListe(ALigne),
                             true);
  }
  QScrollBar* BarreQt() {
    TNVScrollBar* sb = liste->ListeChoix()->AscenseurV()->ScrollBar();
    QWidget* w = forms::qt::WidgetOf(sb);
    return w ? w->findChild<QScrollBar*>() : nullptr;
  }
  // A click on the scroll bar's own widget (its lower arrow by default).
  void CliquerBarre(bool AFlecheBas = true) {
    QScrollBar* q = BarreQt();
    ASSERT_NE(q, nullptr);
    const QPoint p = AFlecheBas ? QPoint(q->width() / 2, q->height() - 4) : QPoint(q->width() / 2, 4);
    QTest::mouseClick(q->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, q->mapTo(q->window(), p));
    Pomper();
  }
  // The colour of a point of the grid's client area, on the list's picture as it shows.
  QRgb Pixel(forms::TPoint AGrille) {
    const QImage image = forms::qt::Capture(liste);
    const forms::TPoint ecran = Grille().ClientToScreen(AGrille);
    const forms::TPoint origine = liste->ClientToScreen(forms::TPoint{0, 0});
    return image.pixel(ecran.X - origine.X, ecran.Y - origine.Y);
  }
  static forms::TPoint Milieu(const forms::TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
};

bool MemesBornes(const forms::TRect& a, const forms::TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

TEST(ListeSelecControlesParesseux, UnControleInscritSeMontreSurSaCellule) {
  ListeParesseuseEssai e;
  e.Lier();
  auto* controle = new TControleCelluleEssai(e.fiche, TListCoord{-1, -1});
  EXPECT_FALSE(controle->Visible()) << "hidden until a list places it";
  ASSERT_TRUE(e.liste->PlacerControleCellule(controle, 1, 2));
  Pomper();
  EXPECT_EQ(controle->Parent(), &e.Grille());
  EXPECT_EQ(controle->Grille(), &e.Grille());
  EXPECT_TRUE(controle->Visible());
  const forms::TRect cellule = e.RectCellule(1, 2);
  EXPECT_TRUE(MemesBornes(controle->BoundsRect(), cellule));
  EXPECT_EQ(e.liste->ControlesParesseux(), std::vector<TControleParesseuxBase*>{controle});
  // On screen: the cell is red, its neighbours are not.
  EXPECT_EQ(QColor(e.Pixel(ListeParesseuseEssai::Milieu(cellule))), QColor(Qt::red));
  EXPECT_NE(QColor(e.Pixel(ListeParesseuseEssai::Milieu(e.RectCellule(1, 3)))), QColor(Qt::red));
  EXPECT_NE(QColor(e.Pixel(ListeParesseuseEssai::Milieu(e.RectCellule(0, 2)))), QColor(Qt::red));

  // A control registering itself with the message: kept once, whatever the number of registrations.
  auto* autre = new TControleCelluleEssai(e.fiche, TListCoord{e.liste->ColonneContenuVersColonneListe(2),
                                                              e.liste->LigneContenuVersLigneListe(0)});
  EXPECT_TRUE(autre->Inscrire(e.liste));
  EXPECT_TRUE(autre->Inscrire(e.liste));
  EXPECT_TRUE(MemesBornes(autre->BoundsRect(), e.RectCellule(2, 0)));
  EXPECT_EQ(e.liste->ControlesParesseux(), (std::vector<TControleParesseuxBase*>{controle, autre}));
  // A cell the list does not show is refused; a control freed by its owner leaves the keeping.
  auto* refuse = new TControleCelluleEssai(e.fiche, TListCoord{-1, -1});
  EXPECT_FALSE(e.liste->PlacerControleCellule(refuse, 7, 2)) << "no such column";
  EXPECT_FALSE(refuse->Visible());
  delete autre;
  EXPECT_EQ(e.liste->ControlesParesseux(), std::vector<TControleParesseuxBase*>{controle});
}

TEST(ListeSelecControlesParesseux, LeControleSuitLeDefilementDeLaBarreEtPartAvecSaLigne) {
  ListeParesseuseEssai e;
  e.Lier();
  auto* controle = new TControleCelluleEssai(e.fiche, TListCoord{-1, -1});
  ASSERT_TRUE(e.liste->PlacerControleCellule(controle, 1, 2));
  Pomper();
  const int32_t hautAvant = controle->Top();
  const int32_t premiere = e.Grille().TopRow();
  const int apres = e.contenu.apresDefilement;

  // One click on the lower arrow: the grid moves one row, the control goes up by that row.
  e.CliquerBarre();
  EXPECT_EQ(e.Grille().TopRow(), premiere + 1);
  EXPECT_EQ(e.compteur.fins, 1) << "one release, one end of scroll";
  EXPECT_FALSE(e.liste->DefilementEnCours());
  EXPECT_EQ(e.liste->PeriodeFinDefilement(), 0u) << "the release stopped the timer";
  EXPECT_EQ(controle->defilements, (std::vector<bool>{true, false})) << "hidden during the scroll, then back";
  EXPECT_TRUE(controle->Visible());
  EXPECT_LT(controle->Top(), hautAvant);
  EXPECT_TRUE(MemesBornes(controle->BoundsRect(), e.RectCellule(1, 2)));
  EXPECT_EQ(QColor(e.Pixel(ListeParesseuseEssai::Milieu(e.RectCellule(1, 2)))), QColor(Qt::red));
  EXPECT_NE(QColor(e.Pixel(ListeParesseuseEssai::Milieu(e.RectCellule(1, 3)))), QColor(Qt::red));
  EXPECT_GT(e.contenu.apresDefilement, apres) << "the content hears the end of the scroll";
  EXPECT_EQ(controle->detachements, 0);

  // Two more clicks: row 2 leaves the view, the control is detached and no longer kept.
  e.CliquerBarre();
  e.CliquerBarre();
  EXPECT_EQ(e.compteur.fins, 3);
  EXPECT_GT(e.Grille().TopRow(), e.liste->LigneContenuVersLigneListe(2));
  EXPECT_EQ(controle->detachements, 1);
  EXPECT_FALSE(controle->Visible());
  EXPECT_EQ(controle->Parent(), nullptr);
  EXPECT_TRUE(e.liste->ControlesParesseux().empty());
  EXPECT_NE(QColor(e.Pixel(ListeParesseuseEssai::Milieu(e.RectCellule(1, 4)))), QColor(Qt::red));
  // Back up: a control no longer kept is not brought back by the list (its owner registers it again).
  e.CliquerBarre(false);
  e.CliquerBarre(false);
  EXPECT_FALSE(controle->Visible());
  ASSERT_TRUE(e.liste->PlacerControleCellule(controle, 1, 2));
  EXPECT_TRUE(controle->Visible());
  EXPECT_TRUE(MemesBornes(controle->BoundsRect(), e.RectCellule(1, 2)));
}

TEST(ListeSelecControlesParesseux, LaMoletteEtLeClavierFinissentParLeTimer) {
  ListeParesseuseEssai e;
  e.Lier();
  auto* controle = new TControleCelluleEssai(e.fiche, TListCoord{-1, -1});
  ASSERT_TRUE(e.liste->PlacerControleCellule(controle, 0, 8));
  Pomper();
  const int32_t premiere = e.Grille().TopRow();
  // The wheel moves the top-left cell without a gesture of the bars: the scroll starts, the timer waits 50 ms.
  essai_forms::Molette(&e.Grille(), 20, 40, -120);
  ASSERT_GT(e.Grille().TopRow(), premiere);
  EXPECT_TRUE(e.liste->DefilementEnCours());
  EXPECT_EQ(e.liste->PeriodeFinDefilement(), 50u);
  EXPECT_FALSE(controle->Visible()) << "hidden while the grid moves";
  EXPECT_EQ(e.compteur.fins, 0);
  essai_forms::Avancer(60);
  EXPECT_FALSE(e.liste->DefilementEnCours());
  EXPECT_EQ(e.liste->PeriodeFinDefilement(), 0u);
  EXPECT_EQ(e.compteur.fins, 0) << "no scroll bar was released";
  // Row 8 still shows, a few rows higher: the control is back over it.
  EXPECT_TRUE(controle->Visible());
  EXPECT_TRUE(MemesBornes(controle->BoundsRect(), e.RectCellule(0, 8)));
  EXPECT_EQ(e.liste->ControlesParesseux(), std::vector<TControleParesseuxBase*>{controle});
}

TEST(ListeSelecControlesParesseux, LeGesteDeLaBarreAttendCinqCentsMillisecondes) {
  ListeParesseuseEssai e;
  e.Lier();
  // The bar's gesture before the grid moves: 500 ms; the top-left change that follows it: 50 ms.
  e.liste->ListeChoixOnBeforeScroll(e.liste->ListeChoix());
  EXPECT_TRUE(e.liste->DefilementEnCours());
  EXPECT_EQ(e.liste->PeriodeFinDefilement(), 500u);
  e.Grille().SetTopRow(e.Grille().TopRow() + 2);
  EXPECT_EQ(e.liste->PeriodeFinDefilement(), 50u);
  e.liste->ListeChoixScrollBarMouseUp(e.liste->ListeChoix());
  EXPECT_FALSE(e.liste->DefilementEnCours());
  EXPECT_EQ(e.liste->PeriodeFinDefilement(), 0u);
}

TEST(ListeSelecControlesParesseux, HauteursEtTaillesReplacentLesControles) {
  ListeParesseuseEssai e;
  e.Lier();
  auto* controle = new TControleCelluleEssai(e.fiche, TListCoord{-1, -1});
  ASSERT_TRUE(e.liste->PlacerControleCellule(controle, 2, 4));
  Pomper();
  // A taller row above: the control goes down with its cell.
  const int32_t haut = controle->Top();
  int apres = e.contenu.apresDefilement;
  e.liste->ListeChoix()->SetRowHeights(e.liste->LigneContenuVersLigneListe(1), 40);
  Pomper();
  EXPECT_GT(controle->Top(), haut);
  EXPECT_TRUE(MemesBornes(controle->BoundsRect(), e.RectCellule(2, 4)));
  EXPECT_GT(e.contenu.apresDefilement, apres);
  // A narrower list: the last column narrows, the control with it.
  apres = e.contenu.apresDefilement;
  e.liste->SetWidth(e.liste->Width() - 60);
  Pomper();
  EXPECT_TRUE(MemesBornes(controle->BoundsRect(), e.RectCellule(2, 4)));
  EXPECT_GT(e.contenu.apresDefilement, apres);
  // A lower list that no longer shows row 4 (the title and about three rows): the control leaves.
  e.liste->SetHeight(e.Grille().CellRect(0, e.liste->LigneContenuVersLigneListe(2), true).Top + 10);
  Pomper();
  EXPECT_FALSE(controle->Visible());
  EXPECT_TRUE(e.liste->ControlesParesseux().empty());
  EXPECT_EQ(controle->detachements, 1);
}

// ---- The group-by combo, sized again with the buttons

TEST(ListeSelecControlesParesseux, LaMiseAJourDesBoutonsDimensionneLeComboDeRegroupement) {
  ListeParesseuseEssai e;
  e.contenu.nombre = 5;
  e.Lier();
  e.liste->SetRegroupements({u"Aucun", u"Famille et rubrique de la famille, puis serveur", u"Serveur"}, 2, 0,
                            [](TListeSelec*, int32_t) {});
  e.liste->Rafraichir();
  Pomper();
  TNVComboBox* combo = e.liste->ComboBoxTri();
  struct Cas {
    int32_t largeurListe;
  };
  for (const Cas& cas : {Cas{380}, Cas{150}}) {
    e.liste->SetWidth(cas.largeurListe);
    Pomper();
    combo->SetWidth(7);
    e.liste->MajBoutons();
    const int32_t place = e.liste->ListeChoix()->Width() - combo->Left();
    EXPECT_EQ(combo->Width(), std::min(combo->GetMaxItemWidth(), place)) << cas.largeurListe;
  }
  EXPECT_LT(combo->Width(), combo->GetMaxItemWidth()) << "the narrow list cut the combo";
}
