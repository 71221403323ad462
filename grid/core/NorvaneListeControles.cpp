// The grid's in-cell controls: the factory, the removals and lookups, the
// exclusive radio groups and the drop-down list its combo boxes share.
#include <algorithm>

#include "controls/lists/NVListBox.h"
#include "drawing/painting/NVDpiScaling.h"
#include "grid/core/ControlesCellules.h"
#include "grid/core/NorvaneListe.h"

using namespace forms;

RefPtr<IDrawControlManager> TNorvaneListe::DrawControlManager() {
  // Made through NewObject: only a constructed object frees itself at its last release.
  return RefPtr<IDrawControlManager>(NewObject<TGestionnaireDrawControlsListe>(FJetonDrawControls));
}

bool TNorvaneListe::ResoudreGenreDrawControl(TypeDrawCtrlKind genre, TCanvas*& canvas, TCanvas*& canvasEcran,
                                             TWinControl*& proprietaire, bool& surcouche) {
  surcouche = false;
  switch (genre) {
    case dckInnerCells:
    case dckInnerCellsOverlay:
      return CanevasDrawControl(genre, canvas, canvasEcran, proprietaire, surcouche);
    case dckFixedBottomCells:
    case dckFixedRightCells:
      return OnSurfacesDrawControl && OnSurfacesDrawControl(genre, canvas, canvasEcran, proprietaire) && proprietaire;
    default:
      return false;
  }
}

void TNorvaneListe::ViderDrawControls() {
  std::vector<TDrawControl*> controles;
  controles.swap(FDrawControls);
  FDrawControlsSurcouches.clear();
  for (TDrawControl* controle : controles) controle->Free();
  Invalidate();
}

void TNorvaneListe::SupprimerDrawControl(TDrawControl* controle) {
  auto it = std::find(FDrawControls.begin(), FDrawControls.end(), controle);
  if (it == FDrawControls.end()) return;
  FDrawControls.erase(it);
  std::erase(FDrawControlsSurcouches, controle);
  controle->Free();
  Invalidate();
}

void TNorvaneListe::SupprimerDrawControlsDeClasse(const TClasse* classe) {
  if (!classe) return;
  for (size_t i = FDrawControls.size(); i-- > 0;) {
    TDrawControl* controle = FDrawControls[i];
    if (!controle->ClassType()->HeriteDe(classe)) continue;
    FDrawControls.erase(FDrawControls.begin() + static_cast<std::ptrdiff_t>(i));
    std::erase(FDrawControlsSurcouches, controle);
    controle->Free();
  }
  Invalidate();
}

TDrawControl* TNorvaneListe::ChercherDrawControl(StringView nom, const TClasse* classe) const {
  for (TDrawControl* controle : FDrawControls)
    if ((!classe || controle->ClassType()->HeriteDe(classe)) && controle->GetName() == nom) return controle;
  return nullptr;
}

TDrawButton* TNorvaneListe::ChercherBouton(StringView nom) const {
  return static_cast<TDrawButton*>(ChercherDrawControl(nom, ClasseDe<TDrawButton>()));
}

TAbstractAutoCloseListBox* TNorvaneListe::ListeDeroulanteCombos() {
  if (!FListeDeroulanteCombos) {
    auto liste = std::make_shared<TAutoCloseListBoxAbstractLinker>();
    liste->CreateControl(this);
    FListeDeroulanteCombos = liste;
  }
  return FListeDeroulanteCombos.get();
}

void TNorvaneListe::RadioDrawControlChange(TObject* sender) {
  auto* radio = dynamic_cast<TDrawRadioButton*>(sender);
  if (radio && radio->GetChecked()) {
    for (TDrawControl* controle : FDrawControls) {
      auto* autre = dynamic_cast<TDrawRadioButton*>(controle);
      if (!autre || autre == radio || autre->GetGroupIndex() != radio->GetGroupIndex() || !autre->GetChecked())
        continue;
      // Unchecked without its notification: an unchecked button changes no other.
      autre->SetOnCheck(TNotifyEvent());
      autre->SetChecked(false);
      autre->SetOnCheck(TNotifyEvent(this, &TNorvaneListe::RadioDrawControlChange));
    }
  }
  Invalidate();
}

double TNorvaneListe::EchelleDrawControl(TObject* /*sender*/) {
  // The controls scale their design sizes by the main form's font (ScaleByFontHeight): the grid
  // replaces that factor by its own density, so that they keep to its cells, then applies its zoom.
  constexpr int kReference = 14000;
  const double police = static_cast<double>(ScaleByFontHeight(kReference)) / kReference;
  const double densite = static_cast<double>(CurrentPPI()) / 96.0;
  return police > 0 ? FRatioHauteur * densite / police : FRatioHauteur;
}

void TNorvaneListe::MettreAEchelleDrawControls(int m, int d) {
  if (m == d || d == 0) return;
  auto echelle = [&](int v) { return static_cast<int>((static_cast<int64_t>(v) * m + d / 2) / d); };
  for (TDrawControl* controle : FDrawControls) {
    // Only sizes given in pixels: the others are measured again at each use.
    if (const int l = controle->ExplicitWidth(); l != 0) controle->SetWidth(echelle(l));
    if (const int h = controle->GetActualHeight(); h != 0) controle->SetHeight(echelle(h));
  }
}

void TNorvaneListe::RectListeDeroulante(TObject* ACombo, TPoint& APosition) {
  const auto* combo = dynamic_cast<const TCellComboBox*>(ACombo);
  if (!combo || !OnOrigineSurfaceDrawControl) return;
  const TypeDrawCtrlKind genre = combo->GenreHote();
  if (genre != dckFixedBottomCells && genre != dckFixedRightCells) return;
  const TPoint origine = OnOrigineSurfaceDrawControl(genre);
  APosition.X += origine.X;
  APosition.Y += origine.Y;
}
