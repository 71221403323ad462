// The grid's in-cell controls: the factory, the removals and lookups, the
// exclusive radio groups and the drop-down list its combo boxes share.
#include <algorithm>

#include "controls/lists/NVListBox.h"
#include "grid/core/ControlesCellules.h"
#include "grid/core/NorvaneListe.h"

using namespace forms;

RefPtr<IDrawControlManager> TNorvaneListe::DrawControlManager() {
  return RefPtr<IDrawControlManager>(new TGestionnaireDrawControlsListe(FJetonDrawControls));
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
