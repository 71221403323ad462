// Toasts: a small coloured borderless window that a form shows over itself
// to confirm or signal something without stopping the user: an icon-font
// glyph at the left and one line of white bold text. No timer: it stays
// until it is clicked or hidden; its owning form frees it with itself. It
// shows without activation and never takes the focus.
//
// The console installs the toast factory (`InstanciateurToast`) at start;
// skinned forms obtain their toasts from it.
#pragma once

#include <cstdint>

#include "controls/forms/NVSkinForm.h"
#include "drawing/glyphs/NVArdelFontCodes.h"
#include "foundation/objects/ObjetInterfacable.h"

class TNVArdelFontImage;

struct IToast : IInterface {
  NV_IID("{48474FE7-0E85-4003-8F28-5EBBF1D7C980}", IInterface);
  // Kinds 0 to 3 (others are ignored).
  virtual void Afficher(uint8_t AGenre, const String& ATexte, bool ABasDroite) = 0;
  virtual void Masquer() = 0;
  virtual bool EstVisible() = 0;
};

struct IInstanciateurToast : IInterface {
  NV_IID("{8B4B3C52-4EA9-4C27-8B73-18A72FA3AE57}", IInterface);
  virtual RefPtr<IToast> CreerToast(forms::TControl* AControl) = 0;
};

// The application's toast factory (nil until the console sets it).
extern RefPtr<IInstanciateurToast> InstanciateurToast;

class TNVToastForm : public forms::TComposantAvecInterfaces<TNVSkinForm, IToast> {
  NV_OBJET(TNVToastForm, TNVSkinForm);

 public:
  // Glyph and background (blue-green-red) of the four kinds.
  struct TypeGenreToast {
    TypeCodeChar Glyphe;
    forms::TColor Fond;
  };
  static constexpr TypeGenreToast kGenres[4] = {
      {0xF00C, 0x00345700}, {0xE931, 0x00A85900}, {0xF12A, 0x00B40091}, {0xF071, 0x000000B5}};

  // Anchored on AControl: nil, the main form; a form, owned by it; another
  // control, owned by its parent form.
  explicit TNVToastForm(forms::TControl* AControl);

  void Afficher(uint8_t AGenre, const String& ATexte, bool ABasDroite) override;
  void Masquer() override { Hide(); }
  bool EstVisible() override { return Visible(); }

  forms::TControl* Ancre() const { return FAncre; }
  TNVArdelFontImage* ArdelFontImage;

 protected:
  // A tool window shown without activation: the keys stay with the control
  // that has the focus.
  void CreateParams(forms::TCreateParams& AParams) override;
  void Paint() override;
  void Click() override;
  void Notification(forms::TComponent* AComponent, forms::TOperation AOperation) override;

 private:
  static constexpr int kLargeurDessinee = 240;  // client width at 96 PPI
  void PreparerPolice(forms::TCanvas& ACanvas);
  void AjusterLargeur(const String& ATexte);

  forms::TControl* FAncre;
};

class TInstanciateurToast : public TAvecInterfaces<TObjetInterfacable, IInstanciateurToast> {
  NV_CLASSE(TInstanciateurToast, TObjetInterfacable);

 public:
  TInstanciateurToast() : TAvecInterfaces(true) {}
  // Nil for a nil control.
  RefPtr<IToast> CreerToast(forms::TControl* AControl) override;
};
