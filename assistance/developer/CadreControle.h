// The control inspector's overlay: a borderless, half-transparent top-level
// window laid over the inspected control on the screen. It draws the
// control's outline and, by drawing type, its direct children with their tab
// order, its margins and padding, its client area, or every control of the
// same class in the enclosing container.
#pragma once

#include <memory>

#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"

class TNVTreeviewListe;

NV_RESOURCESTRING(SCadreDtControls, u"Ctrl + (Fils directs avec leur TabOrder)");
NV_RESOURCESTRING(SCadreDtMargins, u"Ctrl + Margins/Padding");
NV_RESOURCESTRING(SCadreDtControl, u"Zone cliente et non cliente du Ctrl");
NV_RESOURCESTRING(SCadreDtFindFormControls, u"Voir tous les ctrl identiques de la fiche/frame/scrollbox");
NV_RESOURCESTRING(SCadreDtFindTVControls, u"Voir tous les ctrl identiques de la treeview");
NV_RESOURCESTRING(SCadreDtNone, u"Sans surimpression");
NV_RESOURCESTRING(SCadreTrouves, u"%d %s trouvé(s)");

// The orange of a control that is not really shown ($008CFF, BGR).
inline constexpr forms::TColor kCouleurCadreInvisible = 0x008CFF;

class TWCtrlFrameRect : public forms::TForm {
  NV_OBJET(TWCtrlFrameRect, forms::TForm);

 public:
  enum TDrawingType : uint8_t { dtControls, dtMargins, dtControl, dtFindFormControls, dtFindTVControls, dtNone };
  static constexpr int kNombreTypes = 6;
  // The inspector's captions of the drawing types, in their order.
  static String Libelle(TDrawingType AType);

  explicit TWCtrlFrameRect(TComponent* AOwner = nullptr);
  ~TWCtrlFrameRect() override;

  // Places, sizes, draws and repaints the overlay for one control.
  void DessinerControle(forms::TControl* AControle, TDrawingType AType);

  forms::TBitmap* Bitmap() const { return FBitmap.get(); }
  TNVTreeviewListe* FArbre = nullptr;

 protected:
  void Paint() override;
  // A window the window layer never activates: the inspector keeps the
  // activation and the keyboard (Escape closes it) while the overlay shows.
  void CreateParams(forms::TCreateParams& AParams) override;

 private:
  std::unique_ptr<forms::TBitmap> FBitmap;
};
