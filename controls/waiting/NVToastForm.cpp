/*
 * Shows a one-line coloured message over an anchor control and hides it on a click. Afficher takes
 * glyph and background from the kind table, widens the window for the text, shows it and then
 * places it against the anchor. Paint draws the text itself, with the same PreparerPolice font
 * that AjusterLargeur measured with, so the two must stay in step. The anchor is not owned, and
 * Notification clears it when it is freed.
 */
#include "controls/waiting/NVToastForm.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <algorithm>

#include "controls/zones/NVDrawingZone.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/graphics/Canvas.h"

using namespace forms;

RefPtr<IInstanciateurToast> InstanciateurToast;
NV_JONCTION_PROCESSUS(InstanciateurToast, InstanciateurToast);

namespace {

// The result may be nil, when there is no application or main form, or when the control sits on no
// form.
TComponent* ProprietaireToast(TControl* AControl) {
  if (!AControl) return forms::Application() ? forms::Application()->MainForm() : nullptr;
  if (auto* fiche = dynamic_cast<TCustomForm*>(AControl)) return fiche;
  return GetParentForm(AControl);
}

}  // namespace

TNVToastForm::TNVToastForm(TControl* AControl)
    : TComposantAvecInterfaces(ProprietaireToast(AControl)),
      FAncre(AControl ? AControl : static_cast<TControl*>(dynamic_cast<TCustomForm*>(Owner()))) {
  // The anchor can be freed before the form that owns the toast, so it is asked to announce its
  // end; Notification then clears FAncre.
  if (FAncre) FAncre->FreeNotification(this);
  // The designed height is kept.
  Constraints().SetMinHeight(0);
  Constraints().SetMinWidth(0);
  SetSansBordure(true);
  SetBorderWidth(0);
  SetClientWidth(kLargeurDessinee);
  SetClientHeight(50);
  Padding().SetBounds(8, 5, 8, 5);
  ArdelFontImage = new TNVArdelFontImage(this);
  ArdelFontImage->SetParent(this);
  ArdelFontImage->SetBounds(8, 5, 20, 24);
  ArdelFontImage->SetAlign(alLeft);
  ArdelFontImage->SetAlignWithMargins(true);
  ArdelFontImage->Margins().SetBounds(0, 8, 5, 8);
  // The frame is the form's own; the styles engine draws none of it.
  SetEncadree(true);
  SetStyleElements(TStyleElements{});
}

void TNVToastForm::CreateParams(TCreateParams& AParams) {
  TComposantAvecInterfaces::CreateParams(AParams);
  AParams.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void TNVToastForm::Notification(TComponent* AComponent, TOperation AOperation) {
  TComposantAvecInterfaces::Notification(AComponent, AOperation);
  if (AOperation == TOperation::opRemove && AComponent == FAncre) FAncre = nullptr;
}

void TNVToastForm::Afficher(uint8_t AGenre, const String& ATexte, bool ABasDroite) {
  // The kind indexes a table of four entries, so larger values must stop here, before anything
  // changes.
  if (AGenre > 3) return;
  const TypeGenreToast& genre = kGenres[AGenre];
  SetShowCaption(ATexte);
  ArdelFontImage->SetCodeChar(genre.Glyphe, clWhite);
  ArdelFontImage->SetColor(genre.Fond);
  SetColor(genre.Fond);
  // The width is settled before the position, which is computed from Width and Height.
  AjusterLargeur(ATexte);
  Show();
  // Without an anchor the toast still shows, but is not moved.
  if (!FAncre) {
    Invalidate();
    return;
  }
  const TRect client = FAncre->ClientRect();
  const TPoint hautGauche = FAncre->ClientToScreen(TPoint(client.Left, client.Top));
  const TRect r = TRect::Bounds(hautGauche.X, hautGauche.Y, client.Width(), client.Height());
  const int ppi = CurrentPPI();
  TPoint p;
  if (ABasDroite) {
    // Keeps two scroll bar thicknesses free at the right, and below in the same way. With the
    // anchor's right edge at 1000, a width of 240 and bars of 17, X is 1000 - 240 - 34 = 726.
    p.X = r.Right - Width() - 2 * GetSystemMetrics(SM_CXVSCROLL, ppi);
    p.Y = r.Bottom - Height() - 2 * GetSystemMetrics(SM_CYHSCROLL, ppi);
  } else {
    p.X = (r.Left + r.Right) / 2 - Width() / 2;
    p.Y = (r.Top + r.Bottom) / 2 - Height() / 2;
  }
  PlacerAuPoint(p);
  Invalidate();
}

void TNVToastForm::PreparerPolice(TCanvas& ACanvas) {
  ACanvas.Font().SetName(u"Arial");
  // A negative height gives the character size: 10 points make 13 pixels at 96 PPI and 20 at 144.
  ACanvas.Font().SetHeight(-MulDiv(10, CurrentPPI(), 72));
  ACanvas.Font().SetStyle(TFontStyles{fsBold});
  ACanvas.Font().SetColor(clWhite);
}

void TNVToastForm::AjusterLargeur(const String& ATexte) {
  // The designed width, or wider for a text that would not fit in it (a
  // sentence fitted down into 240 pixels becomes unreadable), within the
  // screen's work area.
  const int ppi = CurrentPPI();
  TCanvas& c = Canvas();
  PreparerPolice(c);
  const int texte = c.TextWidth(ATexte);
  const int glyphe = ArdelFontImage->Visible() ? ArdelFontImage->Width() + ArdelFontImage->Margins().Right() : 0;
  // At 96 PPI, a glyph of 20 with its margin of 5, paddings of 24 and 8 and the extra 8 add 65 to
  // the text, so texts up to 175 pixels keep the designed 240.
  const int besoin = texte + glyphe + 3 * Padding().Left() + Padding().Right() + MulDiv(8, ppi, 96);
  int largeur = std::max(MulDiv(kLargeurDessinee, ppi, 96), besoin);
  if (forms::TScreen* ecran = forms::Screen()) {
    const TRect zone = ecran->WorkAreaRect();
    if (!zone.IsEmpty()) largeur = std::min(largeur, zone.Width());
  }
  if (largeur != ClientWidth()) SetClientWidth(largeur);
}

void TNVToastForm::Click() {
  TComposantAvecInterfaces::Click();
  // Hiding does not free the toast, so Afficher can show it again.
  Hide();
}

void TNVToastForm::Paint() {
  TComposantAvecInterfaces::Paint();
  TCanvas& c = Canvas();
  const TRect client = ClientRect();
  c.Brush().Color = Color();
  c.Brush().Style = bsSolid;
  c.FillRect(client);
  TRect zone(client.Left + Padding().Left(), client.Top + Padding().Top(), client.Right - Padding().Right(),
             client.Bottom - Padding().Bottom());
  // The text starts after the glyph: at 96 PPI, with the glyph at 8 and 20 wide, the zone begins
  // at 8 + 20 + 8 = 36.
  if (ArdelFontImage->Visible()) zone.Left = ArdelFontImage->Left() + ArdelFontImage->Width() + Padding().Left();
  PreparerPolice(c);
  // A clear brush keeps the text from painting a background of its own.
  c.Brush().Style = bsClear;
  DrawTextFitted(c, zone, ShowCaption(), static_cast<int>(taCenter), TTextDrawOptions{tdoSingleLine}, clNone);
}

RefPtr<IToast> TInstanciateurToast::CreerToast(TControl* AControl) {
  // The constructor would fall back to the main form for nil; the factory refuses instead.
  if (!AControl) return nullptr;
  auto* toast = new TNVToastForm(AControl);
  return RefPtr<IToast>(static_cast<IToast*>(toast));
}
