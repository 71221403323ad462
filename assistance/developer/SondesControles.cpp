/*
 * Compares a control's flags and geometry with the window behind it, working only with windows
 * that already exist. The window tests get their handle from HandleExistant, so a control whose
 * window has not been made yet answers false instead of having one created. EstMasqueParParent
 * builds on ZoneVisible, which asks EstConteneurDefilant whether scroll ranges count. The
 * remaining tests look at class or alignment and need no window.
 */
#include "assistance/developer/SondesControles.h"

#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

// The handle of a window already made, never making one.
HWND HandleExistant(const TWinControl* AControle) {
  // HandleAllocated is asked first because Handle() may make the window on demand. The 0 covers
  // both a null control and one without a window.
  if (!AControle || !AControle->HandleAllocated()) return 0;
  return const_cast<TWinControl*>(AControle)->Handle();
}

}  // namespace

String HierarchieClasses(const TObject* AObjet, StringView AArret) {
  if (!AObjet) return {};
  const TClasse* classe = AObjet->ClassType();
  String texte = classe->Nom();
  if (texte == AArret) return texte;
  // If AArret names no ancestor, the walk goes on to the root class. With A derived from B and B
  // from C, stopping at C gives "A > B".
  for (const TClasse* c = classe->Parent(); c && c->Nom() != AArret; c = c->Parent()) texte += u" > " + c->Nom();
  return texte;
}

bool EstVisibleAEcran(const TControl* AControle) {
  if (!AControle) return false;
  const TWinControl* fenetre = AControle->IsWindowed() ? static_cast<const TWinControl*>(AControle) : AControle->Parent();
  const HWND h = HandleExistant(fenetre);
  return h != 0 && IsWindowVisible(h);
}

bool EtatFenetreDesynchronise(TWinControl* AControle) {
  const HWND h = HandleExistant(AControle);
  if (!h) return false;
  const bool fiche = dynamic_cast<TCustomForm*>(AControle) != nullptr;
  return (!fiche && IsWindowEnabled(h) != AControle->Enabled()) || IsWindowVisible(h) != AControle->Visible();
}

bool ZoneVisible(TWinControl* AControle, TRect& AZone) {
  AZone = TRect{};
  const HWND h = HandleExistant(AControle);
  if (!h || !IsWindowVisible(h)) return false;
  const TRect client = AControle->ClientRect();
  const TPoint origine = AControle->ClientToScreen(TPoint{client.Left, client.Top});
  int largeur = client.Width(), hauteur = client.Height();
  if (auto* defilant = dynamic_cast<TScrollingWinControl*>(AControle); defilant && EstConteneurDefilant(AControle)) {
    // Each range replaces its dimension only while its own bar shows: a 300 x 200 client area with
    // a vertical range of 900 and no horizontal bar gives 300 x 900.
    if (defilant->VertScrollBar().IsScrollBarVisible()) hauteur = defilant->VertScrollBar().Range();
    if (defilant->HorzScrollBar().IsScrollBarVisible()) largeur = defilant->HorzScrollBar().Range();
  }
  AZone = TRect::Bounds(origine.X, origine.Y, largeur, hauteur);
  return true;
}

bool EstMasqueParParent(const TControl* AControle) {
  if (!AControle || !AControle->Visible() || !AControle->Parent()) return false;
  TRect zone;
  if (!ZoneVisible(AControle->Parent(), zone)) return false;
  const TRect client = AControle->ClientRect();
  const TPoint origine = AControle->ClientToScreen(TPoint{client.Left, client.Top});
  const TRect r = TRect::Bounds(origine.X, origine.Y, client.Width(), client.Height());
  // Both rectangles are in screen pixels, and touching edges count as inside: if the parent's zone
  // ends at 300, a control ending at 300 passes and one ending at 301 is reported.
  return r.Left < zone.Left || r.Top < zone.Top || r.Right > zone.Right || r.Bottom > zone.Bottom;
}

bool ControleSeulAlClient(const TControl* AControle) {
  if (!AControle || !AControle->IsWindowed()) return false;
  const auto* conteneur = static_cast<const TWinControl*>(AControle);
  return conteneur->ControlCount() == 1 && conteneur->Controls(0)->Align() == alClient;
}

bool EstConteneurDefilant(const TControl* AControle) {
  return dynamic_cast<const TCustomForm*>(AControle) || dynamic_cast<const TCustomFrame*>(AControle) ||
         dynamic_cast<const TScrollBox*>(AControle);
}

bool EstFicheOuCadre(const TControl* AControle) {
  return dynamic_cast<const TCustomForm*>(AControle) || dynamic_cast<const TCustomFrame*>(AControle);
}
