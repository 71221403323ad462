// TNVGaugeInfinie: the endless gauge of the wait forms, a frame in which a
// row of NbImage squares (or of copies of a picture) slides from left to
// right, over and over, while a long operation runs.
//
// Nothing paints outside the main thread here: the row moves on a 10 ms
// timer of the main loop, one frame per tick, margin div 2 pixels per frame
// (1 pixel at 96 PPI), drawn at once on the window's surface. It keeps moving
// while the main thread turns in a nested loop (the wait of a remote call, a
// modal box), whose timers tick; while the main thread is blocked outside a
// loop (a long treatment that handles no message), the row stands still where
// it was and moves on from there once the loop runs again.
//
// StartAuto: the animation follows whether the control shows; it starts when
// it comes to show (shown itself, parented to a shown control, its form
// shown) and stops when it shows no more.
//
// Stopped (the timer off, nothing drawn but the frame) and running; Demarrer
// and Arreter are counted as the system counts them, so they alternate.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Bitmap.h"

#include "platform/loop/Timer.h"

class TNVGaugeInfinie : public forms::TCustomControl {
  NV_OBJET(TNVGaugeInfinie, forms::TCustomControl);

 public:
  static constexpr forms::TColor kCouleurTransparente = 0xFF00FF;
  static constexpr UINT kIntervalleImage = 10;

  explicit TNVGaugeInfinie(TComponent* AOwner);
  ~TNVGaugeInfinie() override;

  // Starts the row moving (nothing without a window).
  void Demarrer();
  // Stops it; the row goes back to the margin and the control repaints.
  void Arreter();
  bool EnMarche() const { return FCompteArret == 0; }

  bool StartAuto() const { return FStartAuto; }
  void SetStartAuto(bool AValeur) { FStartAuto = AValeur; }
  forms::TColor Couleur() const { return FCouleur; }
  void SetCouleur(forms::TColor AValeur);
  forms::TColor CouleurFond() const { return FCouleurFond; }
  void SetCouleurFond(forms::TColor AValeur) { FCouleurFond = AValeur; }
  int NbImage() const { return FNbImage; }
  void SetNbImage(int ACount);
  bool ChangeCouleurPicture() const { return FChangeCouleurPicture; }
  void SetChangeCouleurPicture(bool AValeur);
  // One square of the animation; empty: plain squares of Couleur. Call
  // ChangementImage after changing it.
  forms::TBitmap& Picture() { return *FPicture; }
  void ChangementImage();
  // NbImage copies of the picture side by side, or none.
  forms::TBitmap* Bande() { return FBande.get(); }

  // ---- The frame's geometry
  // 2 pixels at the screen's density.
  int Marge() const;
  // Side of a square: the height less twice the margin.
  int CoteCarre() const;
  // Left edge of the first square, relative to the drawing area (client
  // (margin, margin), the width less twice the margin wide).
  int Position() const { return FPosition; }
  // Where the row enters again from the left.
  int PositionInitiale() const;
  // The squares of the current frame, in client coordinates, unclipped.
  std::vector<forms::TRect> Carres() const;
  // One frame: the row moves and is drawn (the timer's tick).
  void ImageSuivante();

 protected:
  void Paint() override;
  void WndProc(forms::TMessage& AMessage) override;
  void DestroyWnd() override;

 private:
  void SurTimer(forms::TObject* ASender);
  void DessinerImage(forms::TCanvas& ACanvas);
  void Recolorer();
  void ComposerBande();

  TTimer* FTimer = nullptr;
  bool FStartAuto = false;
  forms::TColor FCouleur = 0x0000FF;
  forms::TColor FCouleurFond = 0xFFFFFF;
  std::unique_ptr<forms::TBitmap> FPicture;
  std::unique_ptr<forms::TBitmap> FBande;
  int FNbImage = 3;
  bool FChangeCouleurPicture = false;
  int FCompteArret = 1;  // stopped at construction
  int FPosition = 0;
  bool FDejaDemarree = false;
};
