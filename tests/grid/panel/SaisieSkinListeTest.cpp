// The list panel's own input: the copy keys read back from the clipboard,
// the zoom keys, the wheel over the panel, Escape handed to the in-list
// search, and files dragged from the system: real file URLs offered by
// synthetic drag events through the top-level window, the drop target they
// get over title, creation and data rows, and the files the panel receives.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <fstream>

#include "platform/core/Format.h"
#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/qt/QtAccess.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
// After the panel, which includes the glyph types the toast needs.
#include "controls/waiting/NVToastForm.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

// A flat list of two columns: "Nom i" and "Valeur i".
struct ListeSaisieEssai : ListeGroupeeEssai {
  explicit ListeSaisieEssai(int n, int lignesFixes = 1) {
    niveauMax = 1;
    auto* nom = Colonne(u"Nom", u"Nom", 110);
    auto* valeur = Colonne(u"Valeur", u"Valeur", 90);
    for (int i = 1; i <= n; ++i) {
      const uint32_t a = Noeud(0, Format(u"Nom %d", {i}));
      nom->textes[a] = Format(u"Nom %d", {i});
      valeur->textes[a] = Format(u"Valeur %d", {i});
    }
    liste->SetFixedRows(lignesFixes);
    Lier();
  }
  TNorvaneListe* g() const { return liste->Liste(); }
  // A point in the middle of a grid cell, in the grid's client coordinates.
  forms::TPoint Milieu(int32_t col, int32_t row) const {
    const forms::TRect r = g()->CellRect(col, row, false);
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  }
};

// The drag of other programs, as the window system delivers it to the top-level window.
struct GlisserFichiers {
  QWindow* fenetre = nullptr;
  QMimeData donnees;
  QPoint Point(forms::TControl* controle, forms::TPoint p) const {
    const forms::TPoint ecran = controle->ClientToScreen(p);
    return fenetre->mapFromGlobal(QPoint(ecran.X, ecran.Y));
  }
  bool Entrer(QPoint p) {
    QDragEnterEvent e(p, Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre, &e);
    essai_forms::Pomper();
    return e.isAccepted();
  }
  bool Survoler(QPoint p) {
    QDragMoveEvent e(p, Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre, &e);
    essai_forms::Pomper();
    return e.isAccepted();
  }
  bool Deposer(QPoint p) {
    QDropEvent e(p, Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre, &e);
    essai_forms::Pomper();
    return e.isAccepted();
  }
  void Quitter() {
    QDragLeaveEvent e;
    QCoreApplication::sendEvent(fenetre, &e);
    essai_forms::Pomper();
  }
};

// The toast hidden, the keyboard back to the grid.
void RendreClavierGrille(ListeSaisieEssai& e) {
  e.liste->MasquerToast();
  essai_forms::Pomper();
  e.fiche->SetFocus();
  e.g()->SetFocus();
  essai_forms::Pomper();
}

// Two real files in the test's own settings root.
std::vector<std::filesystem::path> FichiersReels() {
  const char* racine = std::getenv("NORVANE_ROOT");
  const std::filesystem::path dossier = std::filesystem::path(racine ? racine : "/tmp") / "depot fichiers";
  std::filesystem::create_directories(dossier);
  std::vector<std::filesystem::path> r{dossier / "relevé.csv", dossier / "notes.txt"};
  for (const auto& p : r) std::ofstream(p) << "contenu\n";
  return r;
}

// What the panel's file-drag events saw.
struct TemoinDepotListe {
  TNVCustomSkinListe* liste = nullptr;
  std::vector<std::string> journal;
  std::vector<forms::TPoint> points;
  std::vector<String> recus;
  forms::TPoint pointDepot{};
  bool refuserEntree = false;
  bool remplacerCible = false;
  bool Entree(TObject* s, const forms::TShiftState&, const forms::TPoint&, TDragCursor& curseur) {
    journal.push_back("entree");
    EXPECT_EQ(s, liste);
    EXPECT_EQ(curseur, dcCopy);
    return !refuserEntree;
  }
  bool Survol(TObject*, const forms::TShiftState&, const forms::TPoint& p, TDragCursor&) {
    points.push_back(p);
    return true;
  }
  bool Depot(TObject*, const forms::TShiftState&, const forms::TPoint& p, TDragCursor&) {
    journal.push_back("depot");
    recus = liste->FichiersGlisses();
    pointDepot = p;
    return true;
  }
  void Cible(TObject*, const forms::TPoint&, forms::TRect& rect) {
    if (remplacerCible) rect = forms::TRect{1, 2, 3, 4};
  }
};

}  // namespace

TEST(SaisieSkinListe, CtrlCCopieLaSelectionEtCtrlMajCToutLaListe) {
  ListeSaisieEssai e(4);
  e.liste->SetAvecBouton(bExport, true);
  e.fiche->Show();
  essai_forms::Pomper();
  const forms::TPoint p2 = e.Milieu(1, e.g()->FixedRows() + 1);
  const forms::TPoint p4 = e.Milieu(1, e.g()->FixedRows() + 3);
  essai_forms::Cliquer(e.g(), p2.X, p2.Y);
  QTest::mouseClick(forms::qt::WindowOf(e.fiche), Qt::LeftButton, Qt::ControlModifier,
                    forms::qt::WindowOf(e.fiche)->mapFromGlobal([&] {
                      const forms::TPoint s = e.g()->ClientToScreen(p4);
                      return QPoint(s.X, s.Y);
                    }()));
  essai_forms::Pomper();
  ASSERT_EQ(e.g()->NombreLignesSelectionnees(), 2);
  forms::Clipboard()->SetAsText(u"avant");
  essai_forms::Touche(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(forms::Clipboard()->AsText(), u"Nom\tValeur\r\n\"Nom 2\"\t\"Valeur 2\"\r\n\"Nom 4\"\t\"Valeur 4\"\r\n");
  // The copy's toast took the keyboard: the grid gets it back.
  RendreClavierGrille(e);
  forms::Clipboard()->SetAsText(u"avant");
  essai_forms::Touche(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(forms::Clipboard()->AsText(),
            u"Nom\tValeur\r\n\"Nom 1\"\t\"Valeur 1\"\r\n\"Nom 2\"\t\"Valeur 2\"\r\n\"Nom 3\"\t\"Valeur 3\"\r\n"
            u"\"Nom 4\"\t\"Valeur 4\"\r\n");
  // C alone copies nothing.
  RendreClavierGrille(e);
  forms::Clipboard()->SetAsText(u"avant");
  essai_forms::Touche(Qt::Key_C);
  EXPECT_EQ(forms::Clipboard()->AsText(), u"avant");
}

TEST(SaisieSkinListe, CtrlCDansLeModeTableurCopieLesCellulesSelectionnees) {
  ListeSaisieEssai e(4);
  e.liste->SetAvecBouton(bExport, true);
  e.fiche->Show();
  essai_forms::Pomper();
  e.liste->ActiverModeTableur();
  essai_forms::Pomper();
  const int32_t f = e.g()->FixedRows();
  // The two columns of rows 2 and 3.
  e.g()->SelectionnerPlageCellules(TListCoord{0, f + 1}, TListCoord{1, f + 2});
  e.g()->SetFocus();
  forms::Clipboard()->SetAsText(u"avant");
  essai_forms::Touche(Qt::Key_C, Qt::ControlModifier);
  const String copie = forms::Clipboard()->AsText();
  EXPECT_NE(copie.find(u"\"Nom 2\"\t\"Valeur 2\""), String::npos) << ToUtf8(copie);
  EXPECT_NE(copie.find(u"\"Nom 3\"\t\"Valeur 3\""), String::npos) << ToUtf8(copie);
  EXPECT_EQ(copie.find(u"Nom 1"), String::npos) << ToUtf8(copie);
  EXPECT_EQ(copie.find(u"Nom 4"), String::npos) << ToUtf8(copie);
  // The toast shows at the panel's bottom right, the headers around the grid changing nothing.
  auto* toast = dynamic_cast<TNVToastForm*>(e.liste->ToastListe());
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->Visible());
  const forms::TPoint basDroite = e.liste->ClientToScreen({e.liste->Width(), e.liste->Height()});
  const forms::TPoint hautGauche = e.liste->ClientToScreen({0, 0});
  const forms::TRect r = toast->BoundsRect();
  EXPECT_LE(r.Right, basDroite.X);
  EXPECT_LE(r.Bottom, basDroite.Y);
  EXPECT_GT(r.Left, hautGauche.X + e.liste->Width() / 2 - r.Width());
  EXPECT_GT(r.Top, hautGauche.Y + e.liste->Height() / 2 - r.Height());
  // Leaving the mode lays the panel out again: the toast goes.
  e.liste->DesactiverModeTableur();
  essai_forms::Pomper();
  EXPECT_FALSE(toast->Visible());
}

namespace {

// A panel whose in-list search is played by the test: it says whether the search shows and
// records how it is asked to close.
class TSkinListeRechercheJouee : public TNVSkinListe {
 public:
  using TNVSkinListe::TNVSkinListe;
  bool visible = false;
  std::vector<std::pair<bool, bool>> fermetures;
  int ouvertures = 0;
  bool RechercheVisible() const override { return visible; }
  // The grid also tells a hidden search that the rows changed: only the calls while it shows count.
  void RelancerOuFermerRecherche(bool relancer, bool garder) override {
    if (!visible) return;
    fermetures.emplace_back(relancer, garder);
    visible = relancer;
  }
  void Ouvrir(TObject*) {
    ++ouvertures;
    visible = true;
  }
};

}  // namespace

TEST(SaisieSkinListe, EchapEtCtrlFPassentParLaRecherche) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 460, 300);
  auto* liste = new TSkinListeRechercheJouee(fiche);
  liste->SetParent(fiche);
  liste->SetBounds(8, 8, 420, 240);
  liste->SetColCount(2);
  liste->SetRowCount(6);
  liste->SetAvecBouton(bRecherche, true);
  liste->GetBoutonInterne(bRecherche)->OnClick = TNotifyEvent(liste, &TSkinListeRechercheJouee::Ouvrir);
  fiche->Show();
  essai_forms::Pomper();
  liste->Liste()->SetFocus();
  essai_forms::Pomper();
  // Escape without the search: nothing to close.
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_TRUE(liste->fermetures.empty());
  // F alone opens nothing; Ctrl+F opens through the button, once.
  essai_forms::Touche(Qt::Key_F);
  EXPECT_EQ(liste->ouvertures, 0);
  liste->GetBoutonInterne(bRecherche)->SetEnabled(true);
  essai_forms::Touche(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(liste->ouvertures, 1);
  essai_forms::Touche(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(liste->ouvertures, 1);
  // Escape while the search shows closes it without running it again, selecting again the rows of its opening.
  liste->Liste()->SetFocus();
  essai_forms::Pomper();
  essai_forms::Touche(Qt::Key_Escape);
  ASSERT_EQ(liste->fermetures.size(), 1u);
  EXPECT_EQ(liste->fermetures[0], (std::pair<bool, bool>{false, true}));
  // A hidden or disabled button opens nothing.
  liste->GetBoutonInterne(bRecherche)->SetEnabled(false);
  essai_forms::Touche(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(liste->ouvertures, 1);
  delete fiche;
}

TEST(SaisieSkinListe, TouchesDeZoomEtRefusDuZoom) {
  ListeSaisieEssai e(3);
  e.fiche->Show();
  essai_forms::Pomper();
  e.g()->SetFocus();
  essai_forms::Pomper();
  essai_forms::Touche(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  essai_forms::Touche(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(e.g()->NiveauZoom(), 3);
  essai_forms::Touche(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(e.g()->NiveauZoom(), 2);
  essai_forms::Touche(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(e.g()->NiveauZoom(), 1);
  e.g()->ChangerTaillePolice(1);
  e.g()->ChangerTaillePolice(1);
  ASSERT_EQ(e.g()->NiveauZoom(), 3);
  essai_forms::Touche(Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(e.g()->NiveauZoom(), 1);
  // A list that refuses zooming keeps its level.
  e.liste->SetZoomAutorise(false);
  essai_forms::Touche(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(e.g()->NiveauZoom(), 1);
}

TEST(SaisieSkinListe, LaMoletteSurLePanneauFaitDefilerLaGrille) {
  ListeSaisieEssai e(60);
  e.fiche->Show();
  essai_forms::Pomper();
  ASSERT_EQ(e.g()->TopRow(), e.g()->FixedRows());
  // Over the panel's own surface (its frame line), not over the grid.
  essai_forms::Molette(e.liste, 0, 0, -120);
  EXPECT_GT(e.g()->TopRow(), e.g()->FixedRows());
  const int32_t bas = e.g()->TopRow();
  essai_forms::Molette(e.liste, 0, 0, 120);
  EXPECT_LT(e.g()->TopRow(), bas);
}

TEST(SaisieSkinListe, FichiersGlissesCibleSelonLaLigne) {
  // Two title rows above the creation row.
  ListeSaisieEssai e(5, 3);
  e.liste->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation});
  ASSERT_EQ(e.g()->FixedRows(), 3);
  TemoinDepotListe t;
  t.liste = e.liste;
  e.liste->OnFileDragOver = TFileDragOver(&t, &TemoinDepotListe::Survol);
  e.liste->OnFileCustomDrag = TFileCustomDrag(&t, &TemoinDepotListe::Cible);
  e.liste->SetAccepterFichiers(true);
  e.fiche->Show();
  essai_forms::Pomper();
  ASSERT_TRUE(e.liste->AccepterFichiers());
  const auto fichiers = FichiersReels();
  GlisserFichiers d;
  d.fenetre = forms::qt::WindowOf(e.fiche);
  d.donnees.setUrls({QUrl::fromLocalFile(QString::fromStdString(fichiers[0].string())),
                     QUrl::fromLocalFile(QString::fromStdString(fichiers[1].string()))});
  auto dansGrille = [&](int32_t col, int32_t row) { return d.Point(e.g(), e.Milieu(col, row)); };

  ASSERT_TRUE(d.Entrer(dansGrille(1, 0)));
  // Over the two title rows: no target.
  for (int32_t row : {0, 1}) {
    EXPECT_TRUE(d.Survoler(dansGrille(1, row)));
    EXPECT_TRUE(e.liste->RectCibleFichiers().IsEmpty()) << row;
  }
  // The creation row: the whole row from the grid's left.
  EXPECT_TRUE(d.Survoler(dansGrille(1, 2)));
  forms::TRect r = e.liste->RectCibleFichiers();
  const forms::TRect creation = e.g()->CellRect(1, 2, false);
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Top, creation.Top);
  EXPECT_EQ(r.Bottom, creation.Bottom);
  EXPECT_GE(r.Right, e.g()->CellRect(e.g()->ColCount() - 1, 2, false).Right);
  // A data row: its cell.
  EXPECT_TRUE(d.Survoler(dansGrille(1, 4)));
  EXPECT_EQ(e.liste->RectCibleFichiers(), e.g()->CellRect(1, 4, false));
  // The panel saw the points in its own coordinates.
  ASSERT_FALSE(t.points.empty());
  const forms::TPoint recu = e.g()->ScreenToClient(e.liste->ClientToScreen(t.points.back()));
  EXPECT_EQ(e.g()->MouseCoord(recu.X, recu.Y), (TListCoord{1, 4}));
  // The owner may change the target.
  t.remplacerCible = true;
  EXPECT_TRUE(d.Survoler(dansGrille(0, 3)));
  EXPECT_EQ(e.liste->RectCibleFichiers(), (forms::TRect{1, 2, 3, 4}));
  d.Quitter();
  EXPECT_TRUE(e.liste->RectCibleFichiers().IsEmpty());
}

TEST(SaisieSkinListe, FichiersDeposesDepuisUnAutreProgramme) {
  ListeSaisieEssai e(3);
  TemoinDepotListe t;
  t.liste = e.liste;
  e.liste->OnFileDragEnter = TFileDragAction(&t, &TemoinDepotListe::Entree);
  e.liste->OnFileDrop = TFileDragAction(&t, &TemoinDepotListe::Depot);
  e.fiche->Show();
  essai_forms::Pomper();
  const auto fichiers = FichiersReels();
  GlisserFichiers d;
  d.fenetre = forms::qt::WindowOf(e.fiche);
  d.donnees.setUrls({QUrl::fromLocalFile(QString::fromStdString(fichiers[0].string())),
                     QUrl::fromLocalFile(QString::fromStdString(fichiers[1].string()))});
  const QPoint p = d.Point(e.g(), e.Milieu(1, 2));
  // Not a target until it asks.
  EXPECT_FALSE(d.Entrer(p));
  EXPECT_TRUE(t.journal.empty());

  e.liste->SetAccepterFichiers(true);
  EXPECT_TRUE(d.Entrer(p));
  EXPECT_TRUE(d.Survoler(p));
  EXPECT_TRUE(d.Deposer(p));
  EXPECT_EQ(t.journal, (std::vector<std::string>{"entree", "depot"}));
  ASSERT_EQ(t.recus.size(), 2u);
  EXPECT_EQ(std::filesystem::path(ToUtf8(t.recus[0])), fichiers[0]);
  EXPECT_EQ(std::filesystem::path(ToUtf8(t.recus[1])), fichiers[1]);
  ASSERT_EQ(e.liste->UrlsGlissees().size(), 2u);
  EXPECT_EQ(e.liste->UrlsGlissees()[0].rfind(u"file:///", 0), 0u);
  // The URL is encoded: the accented name and the space do not appear as such.
  EXPECT_NE(e.liste->UrlsGlissees()[0].find(u"depot%20fichiers"), String::npos);
  const forms::TPoint recu = e.g()->ScreenToClient(e.liste->ClientToScreen(t.pointDepot));
  EXPECT_EQ(e.g()->MouseCoord(recu.X, recu.Y), (TListCoord{1, 2}));

  // A drag the owner refuses is not accepted; revoking ends the drops.
  t.refuserEntree = true;
  EXPECT_FALSE(d.Entrer(p));
  t.refuserEntree = false;
  e.liste->SetAccepterFichiers(false);
  EXPECT_FALSE(e.liste->AccepterFichiers());
  t.journal.clear();
  EXPECT_FALSE(d.Entrer(p));
  EXPECT_TRUE(t.journal.empty());
}
