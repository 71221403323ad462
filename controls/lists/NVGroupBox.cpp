/*
 * Paints a group box in its own colour under the frame and computes its client rectangle in
 * AdjustClientRect, on which ClientRectAtypique and the fitting of the height rest. While
 * GestionActivation is on, a change of the enabled state is passed down to the descendants.
 */
#include "controls/lists/NVGroupBox.h"

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDpiScaling.h"

using namespace forms;

TNVCustomGroupBox::TNVCustomGroupBox(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  PrepareStyledControl(this, kClientEtBordure);
  // The box paints its own client in its colour; the theme only its frame.
  SetStyleElements(kBordureSeule);
  InitDefaultFont(&Font());
  FTransmetteur = std::make_unique<TNVTransmetteurActivation>(this);
  GestionActivation = true;
  SetParentFont(false);
  SetParentColor(true);
  SetBorderWidth(0);
  Padding().SetBounds(5, 5, 5, 5);
}

TNVCustomGroupBox::~TNVCustomGroupBox() = default;

void TNVCustomGroupBox::AjusterHauteur(int AHauteurContenu) {
  if (Align() == alLeft || Align() == alRight || Align() == alClient) return;
  const TRect r = ClientRectAtypique();
  // Adds only the difference: a box 120 high with a client of 90, asked for 150, becomes 180.
  SetBounds(Left(), Top(), Width(), Height() + AHauteurContenu - r.Height());
}

void TNVCustomGroupBox::AjusterHauteurAuContenu() { AjusterHauteur(CalculerTailleContenu(this, false).cy); }

TRect TNVCustomGroupBox::ClientRectAtypique() {
  TRect r{0, 0, Width(), Height()};
  AdjustClientRect(r);
  return r;
}

void TNVCustomGroupBox::SetEnabled(bool AValeur) {
  TCustomGroupBox::SetEnabled(AValeur);
  if (GestionActivation) FTransmetteur->MAJActivationDesDescandants(AValeur);
}

void TNVCustomGroupBox::AdjustClientRect(TRect& ARect) {
  TCustomGroupBox::AdjustClientRect(ARect);
  if (Caption().empty()) {
    TCanvas& c = Canvas();
    c.Font() = Font();
    // Without a caption the top moves up by one text line, which the content gains.
    ARect.Top -= c.TextHeight(u"0");
  }
}

void TNVCustomGroupBox::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = Color();
  // Filled before the base paints, as the fill would otherwise cover the frame.
  c.FillRect(ClientRect());
  TCustomGroupBox::Paint();
}
