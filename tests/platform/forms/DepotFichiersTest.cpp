// Files dragged from other programs: synthetic drag events given to the
// top-level window as the window system gives them reach the registered
// control under the pointer (or the registered parent of the control there),
// in its client coordinates, with the URLs and the local paths; a window
// made after the registration accepts drops too; revoking ends them.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

struct JournalDepot {
  std::vector<TDepotFichiers> recus;
  bool accepte = true;
  bool Recevoir(const TDepotFichiers& d) {
    recus.push_back(d);
    return accepte;
  }
};

QPoint PointFenetre(QWindow* fenetre, TControl* controle, TPoint p) {
  const TPoint ecran = controle->ClientToScreen(p);
  return fenetre->mapFromGlobal(QPoint(ecran.X, ecran.Y));
}

}  // namespace

TEST(DepotFichiers, LaCibleRecoitEntreeSurvolDepotEtSortie) {
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(50, 50, 300, 200);
  auto* panneau = new TPanel(fiche);
  panneau->SetParent(fiche);
  panneau->SetBounds(10, 10, 200, 150);
  // A child without registration: the drag goes to the registered panel around it.
  auto* enfant = new TPanel(fiche);
  enfant->SetParent(panneau);
  enfant->SetBounds(20, 20, 100, 80);
  JournalDepot j;
  // Registered before its window exists.
  EnregistrerCibleDepotFichiers(panneau, [&j](const TDepotFichiers& d) { return j.Recevoir(d); });
  EXPECT_TRUE(EstCibleDepotFichiers(panneau));
  EXPECT_FALSE(EstCibleDepotFichiers(enfant));
  fiche->Show();
  essai_forms::Pomper();

  QWindow* w = qt::WindowOf(fiche);
  ASSERT_NE(w, nullptr);
  QMimeData donnees;
  donnees.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/un fichier.txt")),
                   QUrl(QStringLiteral("https://exemple.invalid/page"))});
  const QPoint p = PointFenetre(w, enfant, {30, 40});
  QDragEnterEvent entree(p, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(w, &entree);
  EXPECT_TRUE(entree.isAccepted());
  EXPECT_EQ(entree.dropAction(), Qt::CopyAction);
  QDragMoveEvent survol(p, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &survol);
  EXPECT_TRUE(survol.isAccepted());
  QDropEvent depot(p, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &depot);
  EXPECT_TRUE(depot.isAccepted());
  essai_forms::Pomper();

  ASSERT_EQ(j.recus.size(), 3u);
  EXPECT_EQ(j.recus[0].Phase, TPhaseDepotFichiers::Entree);
  EXPECT_EQ(j.recus[1].Phase, TPhaseDepotFichiers::Survol);
  EXPECT_EQ(j.recus[2].Phase, TPhaseDepotFichiers::Depot);
  EXPECT_TRUE(j.recus[0].Shift.Contains(ssShift));
  EXPECT_TRUE(j.recus[0].Shift.Contains(ssLeft));
  // In the panel's client coordinates: the child's point moved by the child's place (give or
  // take the top-level window's frame, which both sides map the same way).
  const TPoint attendu = panneau->ScreenToClient(enfant->ClientToScreen({30, 40}));
  EXPECT_NEAR(j.recus[2].Pos.X, attendu.X, 2);
  EXPECT_NEAR(j.recus[2].Pos.Y, attendu.Y, 2);
  EXPECT_EQ(j.recus[2].Urls,
            (std::vector<String>{u"file:///tmp/un%20fichier.txt", u"https://exemple.invalid/page"}));
  EXPECT_EQ(j.recus[2].Fichiers, (std::vector<String>{u"/tmp/un fichier.txt"}));

  // A refusal is not accepted.
  j.accepte = false;
  QDragEnterEvent refus(p, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &refus);
  EXPECT_FALSE(refus.isAccepted());

  // Revoked: nothing reaches the panel.
  j.accepte = true;
  j.recus.clear();
  EnregistrerCibleDepotFichiers(panneau, nullptr);
  EXPECT_FALSE(EstCibleDepotFichiers(panneau));
  QDragEnterEvent apres(p, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &apres);
  EXPECT_FALSE(apres.isAccepted());
  EXPECT_TRUE(j.recus.empty());
  delete fiche;
}

TEST(DepotFichiers, UnControleDetruitNestPlusUneCible) {
  auto* fiche = new TForm(nullptr);
  auto* panneau = new TPanel(fiche);
  panneau->SetParent(fiche);
  EnregistrerCibleDepotFichiers(panneau, [](const TDepotFichiers&) { return true; });
  EXPECT_TRUE(EstCibleDepotFichiers(panneau));
  const TWinControl* ancien = panneau;
  delete panneau;
  EXPECT_FALSE(EstCibleDepotFichiers(ancien));
  delete fiche;
}
