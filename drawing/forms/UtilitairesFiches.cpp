/*
 * Finds the form a new window should stand in front of, moves focus and scrolling to a control,
 * and measures or re-stacks a container's aligned children. The form lookup climbs the window
 * stack from the main form and maps each window back to a form through the screen's list. The two
 * size functions call each other: the content measure asks the child measure for nested
 * containers, which adds margins and padding around another content measure. Measuring and
 * stacking both count an aligned child's margins only when it aligns with them.
 */
#include "drawing/forms/UtilitairesFiches.h"

#include <algorithm>
#include <vector>

#include "drawing/forms/I_ClientRectAtypique.h"
#include "drawing/forms/I_NVForm.h"
#include "platform/forms/WinApi.h"

using namespace forms;

bool TrySetFocus(TWinControl* AControl) {
  if (!AControl) return false;
  // A control that already has the focus skips all this and answers true. HandleAllocated comes
  // before Handle(), so the window tests only look at a window that exists.
  if (!AControl->Focused() && AControl->HandleAllocated() && !(AControl->ComponentState() & csDestroying) &&
      !(AControl->ComponentState() & csDesigning) && IsWindowVisible(AControl->Handle()) &&
      IsWindowEnabled(AControl->Handle()) && AControl->CanFocus()) {
    try {
      AControl->SetFocus();
    } catch (const EInvalidOperation&) {
      // The form library refused: the control simply does not get the focus.
    }
  }
  // Read back rather than assumed, because SetFocus may have been refused or skipped.
  return AControl->Focused();
}

bool ControleEtParentsActifs(const TControl* AControl) {
  for (const TControl* c = AControl; c; c = c->Parent())
    if (!c->Enabled()) return false;
  // A null control never enters the loop and must not pass for an active one.
  return AControl != nullptr;
}

namespace {
// When the form implements INVForm its answer is final, even if it contradicts the fsModal state.
bool EstModale(TCustomForm* AFiche) {
  RefPtr<INVForm> fiche;
  if (Supports(static_cast<TComponent*>(AFiche), fiche)) return fiche->EstModale();
  return AFiche->FormState().Contains(fsModal);
}
}  // namespace

TCustomForm* FicheModaleDeFenetre(TCustomForm* AExclue, HWND AHandle) {
  for (int i = 0; i < Screen()->FormCount(); ++i) {
    TCustomForm* fiche = Screen()->Forms(i);
    if (!fiche->HandleAllocated() || fiche->Handle() != AHandle) continue;
    // The window has been matched, so the search stops here: an excluded or hidden form gives null
    // instead of trying the remaining forms.
    if (fiche == AExclue || !fiche->Visible()) return nullptr;
    return EstModale(fiche) ? fiche : nullptr;
  }
  return nullptr;
}

TCustomForm* FicheActiveAuPremierPlan(TCustomForm* AExclue) {
  forms::TApplication* application = forms::Application();
  TCustomForm* principale = application ? application->MainForm() : nullptr;
  if (principale && principale->HandleAllocated()) {
    std::vector<TCustomForm*> liste{principale};
    // GW_HWNDPREV steps to the window just above, so the list grows from bottom to top. With the
    // main form, then modal A, then modal B above it, the list is {main, A, B} and B is returned.
    // Windows that are not a visible modal form give null and are passed over.
    for (HWND h = GetWindow(principale->Handle(), GW_HWNDPREV); h != 0; h = GetWindow(h, GW_HWNDPREV))
      if (TCustomForm* fiche = FicheModaleDeFenetre(AExclue, h)) liste.push_back(fiche);
    return liste.back();
  }
  TCustomForm* active = Screen()->ActiveForm();
  if (active && active != AExclue && active->Visible() && EstModale(active)) return active;
  if (principale && principale->Visible()) return principale;
  return nullptr;
}

TComponent* FicheAuPremierPlanOuApplication() {
  if (TCustomForm* fiche = FicheActiveAuPremierPlan(nullptr)) return fiche;
  // Reached only when there is no main form window, no active modal form that qualifies and no
  // visible main form.
  return forms::Application();
}

void RendreVisibleDansParents(TControl* AControl) {
  TControl* atteint = AControl;
  for (TWinControl* parent = AControl ? AControl->Parent() : nullptr; parent && parent->Visible();
       parent = parent->Parent()) {
    if (auto* defilant = dynamic_cast<TScrollingWinControl*>(parent)) {
      defilant->ScrollInView(atteint);
      // From here on the outer scrolling parents must show this box, which now has the control in
      // view, and no longer the control itself.
      atteint = defilant;
    }
  }
}

namespace {
struct Marges {
  int l = 0, t = 0, r = 0, b = 0;
};
Marges MargesDe(TControl* c) {
  // Zero margins let the callers add the four values without testing the flag themselves.
  if (!c->AlignWithMargins()) return {};
  return {c->Margins().Left(), c->Margins().Top(), c->Margins().Right(), c->Margins().Bottom()};
}
}  // namespace

TSize CalculerTailleContenu(TWinControl* AControl, bool ARecursif) {
  AControl->HandleNeeded();
  int haut = 0, bas = 0, gauche = 0, droite = 0;
  int largeurMin = 0, hauteurMin = 0, largeurClient = 0, hauteurClient = 0;
  // 1. The bands.
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    TControl* c = AControl->Controls(i);
    if (!c->Visible()) continue;
    const Marges m = MargesDe(c);
    const int w = c->Width() + m.l + m.r, h = c->Height() + m.t + m.b;
    switch (c->Align()) {
      case alTop: haut += h; break;
      case alBottom: bas += h; break;
      case alLeft: gauche += w; break;
      case alRight: droite += w; break;
      default: break;
    }
  }
  // 2. The minimums: the last child of each kind wins.
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    TControl* c = AControl->Controls(i);
    if (!c->Visible()) continue;
    const Marges m = MargesDe(c);
    const int w = c->Width() + m.l + m.r, h = c->Height() + m.t + m.b;
    switch (c->Align()) {
      case alTop:
      // Top and bottom bands share one minimum, as left and right do, so a later bottom band
      // replaces the width left by an earlier top band.
      case alBottom: largeurMin = w; break;
      case alLeft:
      case alRight: hauteurMin = h; break;
      case alClient:
        largeurClient = w;
        hauteurClient = h;
        break;
      default: break;
    }
  }
  // 3. Windowed children with children of their own.
  if (ARecursif) {
    for (int i = 0; i < AControl->ControlCount(); ++i) {
      auto* enfant = dynamic_cast<TWinControl*>(AControl->Controls(i));
      // A windowed child without children keeps the size read in step 2, as measuring its content
      // would find nothing.
      if (!enfant || !enfant->Visible() || enfant->ControlCount() == 0) continue;
      const TSize s = CalculerTailleEnfant(enfant, true);
      switch (enfant->Align()) {
        case alTop:
        // Taking the larger value means a nested container can raise the need found in step 2 but
        // not lower it.
        case alBottom: largeurMin = std::max(largeurMin, s.cx); break;
        case alLeft:
        case alRight: hauteurMin = std::max(hauteurMin, s.cy); break;
        case alClient:
          largeurClient = std::max(largeurClient, s.cx);
          hauteurClient = std::max(hauteurClient, s.cy);
          break;
        default: break;
      }
    }
  }
  // 4. Free children.
  bool libres = false;
  int bordDroit = 0, bordBas = 0;
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    TControl* c = AControl->Controls(i);
    if (!c->Visible() || c->Align() != alNone) continue;
    libres = true;
    // Free children may overlap, so the furthest edge counts and not the sum of their sizes.
    bordDroit = std::max(bordDroit, c->Left() + c->Width());
    bordBas = std::max(bordBas, c->Top() + c->Height());
  }
  // 5. The size.
  TSize taille;
  taille.cx = std::max(largeurMin, gauche + largeurClient + droite);
  // With bands on both axes, the side bands stand between the top and bottom ones: top 20, bottom
  // 10, a left child 100 high and a client child 60 high give 20 + 100 + 10 = 130. With bands on
  // one axis only, the side minimum is compared with the whole height instead.
  if (gauche + droite == 0 || haut + bas == 0)
    taille.cy = std::max(hauteurMin, haut + hauteurClient + bas);
  else
    taille.cy = haut + std::max(hauteurMin, hauteurClient) + bas;
  // 6. Free children count from the usable rectangle's corner.
  if (libres) {
    RefPtr<IClientRectAtypique> atypique;
    if (Supports(static_cast<TComponent*>(AControl), atypique)) {
      const TRect r = atypique->ClientRectAtypique();
      // A child whose right edge is at 120 in a usable rectangle starting at 15 needs 105.
      bordDroit -= r.Left;
      bordBas -= r.Top;
    }
    taille.cx = std::max({taille.cx, largeurMin, bordDroit});
    taille.cy = std::max({taille.cy, hauteurMin, bordBas});
  }
  return taille;
}

TSize CalculerTailleEnfant(TWinControl* AControl, bool ARecursif) {
  TSize taille = CalculerTailleContenu(AControl, ARecursif);
  // The margins are included so that the result compares with the sizes of step 2, which include
  // them too.
  if (AControl->AlignWithMargins()) {
    taille.cx += AControl->Margins().Left() + AControl->Margins().Right();
    taille.cy += AControl->Margins().Top() + AControl->Margins().Bottom();
  }
  taille.cx += AControl->Padding().Left() + AControl->Padding().Right();
  taille.cy += AControl->Padding().Top() + AControl->Padding().Bottom();
  return taille;
}

int OrdonnerControlesAlignes(std::span<TControl* const> AControls) {
  std::vector<TControl*> controles;
  for (TControl* c : AControls)
    if (c && c->Parent()) controles.push_back(c);
  if (controles.empty()) return 0;
  TWinControl* parent = controles.front()->Parent();
  const TAlign alignement = controles.front()->Align();
  if (alignement != alTop && alignement != alBottom && alignement != alLeft && alignement != alRight) return 0;
  // These checks come before the first move, so a refused list keeps its positions and tab orders.
  for (TControl* c : controles)
    if (c->Parent() != parent || c->Align() != alignement) return 0;
  parent->HandleNeeded();
  // 2. The start position.
  int position = 0;
  RefPtr<IClientRectAtypique> atypique;
  if (Supports(static_cast<TComponent*>(parent), atypique)) {
    const TRect r = atypique->ClientRectAtypique();
    // Bottom and right start at the far edge, and the stacking then works inwards. This rectangle
    // is used as it is, without the padding.
    position = alignement == alTop ? r.Top : alignement == alBottom ? r.Bottom : alignement == alLeft ? r.Left : r.Right;
  } else {
    switch (alignement) {
      case alTop: position = parent->Padding().Top(); break;
      case alBottom: position = parent->ClientHeight() - parent->Padding().Bottom(); break;
      case alLeft: position = parent->Padding().Left(); break;
      default: position = parent->ClientWidth() - parent->Padding().Right(); break;
    }
  }
  // 3. Consecutive tab orders from the smallest one.
  std::vector<TWinControl*> fenetres;
  for (TControl* c : controles)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible()) fenetres.push_back(w);
  if (!fenetres.empty()) {
    int premier = fenetres.front()->TabOrder();
    // Controls with tab orders 7, 4 and 9, in the requested order, end up with 4, 5 and 6.
    for (TWinControl* w : fenetres) premier = std::min(premier, w->TabOrder());
    for (size_t i = 0; i < fenetres.size(); ++i) fenetres[i]->SetTabOrder(premier + static_cast<int>(i));
  }
  // 4. The positions.
  for (TControl* c : controles) {
    // A hidden control keeps its place and takes no room in the stack.
    if (!c->Visible()) continue;
    const Marges m = MargesDe(c);
    switch (alignement) {
      case alTop:
        c->SetTop(position + m.t);
        // Read back from the control, so the next one follows where this one really is. From 0,
        // with margins of 2 and heights 20 and 30, the tops are 2 and 26 and the final position is
        // 58.
        position = c->Top() + c->Height() + m.b;
        break;
      case alBottom:
        // The first control in the list lies nearest the bottom edge: from 100, with height 20 and
        // margins of 2, its top is 78 and the next position is 76.
        c->SetTop(position - c->Height() - m.b);
        position = c->Top() - m.t;
        break;
      case alLeft:
        c->SetLeft(position + m.l);
        position = c->Left() + c->Width() + m.r;
        break;
      default:
        c->SetLeft(position - c->Width() - m.r);
        position = c->Left() - m.l;
        break;
    }
  }
  return position;
}
