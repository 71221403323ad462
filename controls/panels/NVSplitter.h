// The skinned splitter (8 pixels thick whatever size is asked, a groove
// drawn darker while the mouse is over it) and the line separator (a bevel
// line always 2 pixels thick, horizontal or vertical).
#pragma once

#include "platform/forms/ExtCtrls.h"

class TNVSplitter : public forms::TSplitter {
  NV_OBJET(TNVSplitter, forms::TSplitter);

 public:
  static constexpr int kEpaisseur = 8;
  // Resizes while dragging (rsUpdate).
  explicit TNVSplitter(TComponent* AOwner);
  // The alignment, then the cursor and the thickness that go with it.
  void SetAlign(forms::TAlign AAlign);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool Survole() const { return FSurvole; }
  // Scaled like the rest, then 8 pixels again.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void Paint() override;

 private:
  bool Horizontal() const;
  bool FSurvole = false;
};

class TNVLineSep : public forms::TBevel {
  NV_OBJET(TNVLineSep, forms::TBevel);

 public:
  static constexpr int kEpaisseur = 2;
  explicit TNVLineSep(TComponent* AOwner);
  bool Vertical() const { return FVertical; }
  // A left line 2 pixels wide, or a top line 2 pixels high.
  void SetVertical(bool AValeur);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 protected:
  void Resize() override;

 private:
  bool FVertical = false;
};
