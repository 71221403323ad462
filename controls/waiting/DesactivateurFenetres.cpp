/*
 * Disables the application's open forms and enables them again, working from one list of window
 * handles and the index of the active form in it. Desactiver fills both; Reactiver uses them, then
 * empties them.
 */
#include "controls/waiting/DesactivateurFenetres.h"

#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

using namespace forms;

TDesactivateurFenetres::~TDesactivateurFenetres() { Reactiver(); }

void TDesactivateurFenetres::Desactiver() {
  TScreen* ecran = Screen();
  std::vector<HWND> trouvees;
  for (int i = 0; i < ecran->FormCount(); ++i) {
    TCustomForm* fiche = ecran->Forms(i);
    if (!fiche->Visible() || !fiche->HandleAllocated()) continue;
    const HWND h = fiche->Handle();
    // A form that is already disabled is not listed, so Reactiver leaves it disabled and a
    // repeated call does not list the same window twice.
    if (!IsWindowEnabled(h)) continue;
    RefPtr<IRequeteFenetreDesactivable> requete;
    if (Supports(static_cast<TComponent*>(fiche), requete) && requete->DoitResterActive()) continue;
    // The index the handle will have once appended: with 2 handles held and 1 found so far, it is
    // 3.
    if (fiche == ecran->ActiveForm()) FIndexActive = static_cast<int>(FFenetres.size() + trouvees.size());
    trouvees.push_back(h);
  }
  for (HWND h : trouvees) {
    EnableWindow(h, false);
    FFenetres.push_back(h);
  }
}

void TDesactivateurFenetres::Reactiver() {
  for (auto it = FFenetres.rbegin(); it != FFenetres.rend(); ++it)
    if (IsWindow(*it)) EnableWindow(*it, true);
  if (FIndexActive >= 0 && FIndexActive < static_cast<int>(FFenetres.size())) {
    const HWND active = FFenetres[static_cast<size_t>(FIndexActive)];
    if (IsWindow(active))
      if (auto* fiche = dynamic_cast<TCustomForm*>(FindControl(active)); fiche && fiche->Visible())
        fiche->BringToFrontAndActivate();
  }
  FFenetres.clear();
  FIndexActive = -1;
}

RefPtr<IDesactivateurFenetres> CreerDesactivateurFenetres() {
  return RefPtr<IDesactivateurFenetres>(New<TDesactivateurFenetres>().get());
}
