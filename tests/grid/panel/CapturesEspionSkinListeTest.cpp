// Screenshots at 96 and 144 PPI of the paint spy's counts over a list (one
// painter on green, four on red) and of the hint of a cell with the painters'
// list and the cell inspector, in the console's hint window.
#include <gtest/gtest.h>

#include "controls/hints/NVHint.h"
#include "tests/grid/panel/EspionSkinListeEssai.h"

using essai_espion::ListeEspion;

namespace {

// The hint of the middle of a cell as the grid gives it, shown in the console's hint window.
QImage CaptureHintEspion(ListeEspion& l, int col, int row) {
  TNorvaneListe& g = l.Grille();
  const forms::TRect r = g.CellRect(col, row, true);
  forms::THintInfo info;
  info.HintControl = &g;
  info.CursorPos = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  g.Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  TNVHintCommun bulle(nullptr);
  const forms::TRect taille = bulle.CalcHintRect(1000, info.HintStr, nullptr);
  TNVHintData donnees(l.fiche->ClientToScreen(forms::TPoint{20, 20}));
  bulle.ActivateHintData(taille, info.HintStr, &donnees);
  essai_forms::Pomper();
  QImage image = forms::qt::Capture(&bulle);
  bulle.ReleaseHandle();
  return image;
}

}  // namespace

TEST(CapturesEspionSkinListe, ComptesDesPeintresAuxDeuxDensites) {
  ListeEspion l;
  TNorvaneListe::SetEspionPeintures(true);
  l.Grille().Repaint();
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(l.liste), "liste-espion-96"));
  forms::Application()->SetMainForm(l.fiche);
  l.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  l.Grille().Repaint();
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(l.liste), "liste-espion-144"));
}

TEST(CapturesEspionSkinListe, InspecteurDeCelluleAuxDeuxDensites) {
  ListeEspion l;
  TNorvaneListe::SetEspionPeintures(true);
  forms::Application()->SetMainForm(l.fiche);
  EXPECT_TRUE(essai_forms::ConformeALaReference(CaptureHintEspion(l, 1, 2), "liste-inspecteur-96"));
  l.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(CaptureHintEspion(l, 1, 2), "liste-inspecteur-144"));
}
