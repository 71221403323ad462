#include "controls/edits/I_Saisies.h"

#include "foundation/objects/JonctionsProcessus.h"

#include "platform/forms/core/Form.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/TypeAhead.h"

using namespace forms;

namespace {

TEtatSaisie g_etatSaisie = esInit;
RefPtr<IControleDynamiqueSaisie> g_controleSaisie;
// The control being edited now, not a join.
NV_PAS_UNE_JONCTION(g_controleSaisie);
TypeGestionSaisieEnCours g_gestionSaisie;
TypeFonctionTestEnSaisie g_testEnSaisie;
// The clicks the editor registered now handed on: a click kept comes back
// through this hook while that editor stays (or before it shows): bounded.
int g_clicsRendus = 0;

bool TestEnSaisieParDefaut() { return g_controleSaisie && g_controleSaisie->EstVisible(); }

bool MessageSourisSurveille(WPARAM AMessage) {
  switch (AMessage) {
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
  }
}

// The window a click goes to: a disabled control's click is its first
// enabled parent's within its form (as the window system hands it), so that
// a click on a greyed field beside the editor ends the edit too, rather than
// being lost while the edit stays open. A disabled form stays itself.
HWND FenetreDuClic(HWND AFenetre) {
  TWinControl* c = FindControl(AFenetre);
  while (c && c->Parent() && c->HandleAllocated() && !IsWindowEnabled(c->Handle())) c = c->Parent();
  return c && c->HandleAllocated() ? c->Handle() : AFenetre;
}

LRESULT CrochetSourisSaisie(int ACode, WPARAM AMessage, LPARAM AInfo) {
  const HHOOK crochet = g_gestionSaisie.Hook;
  if (ACode != HC_ACTION || !MessageSourisSurveille(AMessage) || !AInfo)
    return CallNextHookEx(crochet, ACode, AMessage, AInfo);
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(AInfo);
  const HWND cliquee = IsWindowVisible(info->hwnd) ? FenetreDuClic(info->hwnd) : info->hwnd;
  if (!IsWindowVisible(cliquee) || !IsWindowEnabled(cliquee)) return CallNextHookEx(crochet, ACode, AMessage, AInfo);
  const HWND editeur = g_controleSaisie ? g_controleSaisie->GetHandle() : 0;
  if (!TSingletonGestionSaisies::FenetreAppartientAuControle(cliquee, editeur)) {
    // A click outside the open editor only ends the edit.
    if (TSingletonGestionSaisies::EstEnSaisie()) g_etatSaisie = esValidationParClickAilleurs;
    // The click is not lost: it reaches what was clicked once the edit's
    // loop has returned (also when a key ended the edit just before it, or
    // the next editor, opened at once, does not show yet).
    if (g_clicsRendus < 2) {
      ++g_clicsRendus;
      HoldClickForNextLoopPass();
    }
    return 1;
  }
  return CallNextHookEx(crochet, ACode, AMessage, AInfo);
}

}  // namespace

void TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(IControleDynamiqueSaisie* AControle) {
  if (AControle) {
    g_controleSaisie = RefPtr<IControleDynamiqueSaisie>(AControle);
    g_etatSaisie = esInit;
    g_clicsRendus = 0;
    if (g_gestionSaisie.Hook) UnhookWindowsHookEx(g_gestionSaisie.Hook);
    g_gestionSaisie.Hook = SetWindowsHookEx(WH_MOUSE, &CrochetSourisSaisie);
    g_gestionSaisie.ControleDynamiqueSaisie = g_controleSaisie;
  } else {
    if (g_gestionSaisie.Hook) UnhookWindowsHookEx(g_gestionSaisie.Hook);
    g_gestionSaisie = TypeGestionSaisieEnCours{};
    g_controleSaisie = nullptr;
  }
}

void TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie AEtat) {
  // The key that ends the edit ends the editor's loop: the keys typed after
  // it are for what comes next (the next cell), once that loop has returned.
  if (g_etatSaisie == esInit && AEtat != esInit) HoldKeysForNextLoopPass();
  g_etatSaisie = AEtat;
}

TEtatSaisie TSingletonGestionSaisies::EtatSaisie() { return g_etatSaisie; }

bool TSingletonGestionSaisies::EstEnSaisie() { return g_testEnSaisie ? g_testEnSaisie() : TestEnSaisieParDefaut(); }

bool TSingletonGestionSaisies::SortirSiEnSaisie(bool AAbandonner) {
  if (!EstEnSaisie()) return false;
  g_etatSaisie = AAbandonner ? esAnnulation : esValidationParSortirSiEnSaisie;
  return true;
}

IControleDynamiqueSaisie* TSingletonGestionSaisies::ControleDynamiqueSaisie() { return g_controleSaisie.get(); }

const TypeGestionSaisieEnCours& TSingletonGestionSaisies::GestionSaisieEnCours() { return g_gestionSaisie; }

void TSingletonGestionSaisies::SetFonctionTestEnSaisie(TypeFonctionTestEnSaisie AFonction) {
  g_testEnSaisie = std::move(AFonction);
}

bool TSingletonGestionSaisies::FenetreAppartientAuControle(HWND AFenetreCliquee, HWND AFenetreControle) {
  if (AFenetreCliquee == AFenetreControle) return true;
  if (TWinControl* editeur = FindControl(AFenetreControle)) {
    // A modal window above the editor's form: the click is the modal window's.
    TCustomForm* fiche = editeur->GetParentForm();
    if (fiche && fiche->HandleAllocated() && !IsWindowEnabled(fiche->Handle())) return true;
  }
  TWinControl* clique = FindControl(AFenetreCliquee);
  // Windows of the form library only reach the hook; any other (a drop-down
  // list the window system makes) is never handed to it.
  if (!clique) return false;
  for (TWinControl* c = clique; c; c = c->Parent())
    if (c->HandleAllocated() && c->Handle() == AFenetreControle) return true;
  return false;
}

void TSingletonGestionSaisies::Finaliser() {
  AffecterControleDynamiqueSaisie(nullptr);
  g_testEnSaisie = nullptr;
}

void TSingletonGestionSaisies::Initialiser() {
  TClasseFinalisable::Recenser<TSingletonGestionSaisies>(cfFinalisationPrecoce);
}
