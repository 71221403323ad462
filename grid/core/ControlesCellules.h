// The windowless controls a list puts in its cells and titles: the cell
// button (its popup menu shown below it), the debug button of HTML cells, the
// combo box that keeps its own look in titles, the click zone and the grouped
// buttons; and the factory object through which screens create them for a
// grid (IDrawControlManager, handed to the grid's methods).
#pragma once

#include <memory>

#include "drawing/drawncontrols/NVDrawButtons.h"
#include "drawing/drawncontrols/NVDrawZones.h"
#include "grid/core/InterfaceurListe.h"

class TNorvaneListe;

// Marker: a control that keeps its own look when hosted in a title.
struct IRejetterLookTitre : IInterface {
  NV_IID("{5D0C8E61-2B7A-4F3E-9C41-7A8E2D6B13F4}", IInterface);
};

class TCellButton : public TDrawButton {
  NV_OBJET(TCellButton, TDrawButton);

 public:
  using TDrawButton::TDrawButton;
  // The popup object, when it is a skinned popup menu, pops up at the point given.
  void PopupAt(int x, int y) override;
};

class THtmlDebugButton : public TCellButton {
  NV_OBJET(THtmlDebugButton, TCellButton);

 public:
  using TCellButton::TCellButton;
};

class TCellComboBox : public TAvecInterfaces<TDrawCombobox, IRejetterLookTitre> {
  NV_OBJET(TCellComboBox, TDrawCombobox);

 public:
  using TAvecInterfaces<TDrawCombobox, IRejetterLookTitre>::TAvecInterfaces;
  // A change of choice notifies the sender only.
  void SetOnChangeCellule(TNotifyEvent AEvent);
  // Where the combo is hosted (the panel's kinds open their list moved by their surface's origin).
  TypeDrawCtrlKind GenreHote() const { return FGenreHote; }
  void SetGenreHote(TypeDrawCtrlKind AGenre) { FGenreHote = AGenre; }

 private:
  void ChoixChange(TObject* ASender, int AIndex);
  TNotifyEvent FOnChangeCellule;
  TypeDrawCtrlKind FGenreHote = dckInnerCells;
};

class TCellZoneClick : public TTransparentZoneClick {
  NV_OBJET(TCellZoneClick, TTransparentZoneClick);

 public:
  using TTransparentZoneClick::TTransparentZoneClick;
};

class TCellGroupedButton : public TDrawGroupButtons {
  NV_OBJET(TCellGroupedButton, TDrawGroupButtons);

 public:
  using TDrawGroupButtons::TDrawGroupButtons;
};

// The grid's factory as an interface: every call goes to the grid; once the
// grid is gone, creations answer nil and removals do nothing.
class TGestionnaireDrawControlsListe : public TAvecInterfaces<TObjetInterfacable, IDrawControlManager> {
 public:
  explicit TGestionnaireDrawControlsListe(std::weak_ptr<TNorvaneListe*> AGrille)
      : TAvecInterfaces<TObjetInterfacable, IDrawControlManager>(true), FGrille(std::move(AGrille)) {}

  TDrawControl* CreerBoutonImage(const String& AName, const String& ANomImage, const String& AHint,
                                 TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerBoutonsGroupes(const String& AName, TNotifyDrawControl AOnClick,
                                    TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerZonesRects(TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerComboBox(const String& AName, const String& AHint, TNotifyDrawControl AOnChange,
                              TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerBoutonTroisPoints(const String& AName, const String& AHint, TNotifyDrawControl AOnClick,
                                       int32_t AInutilise, TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerBoutonGlyphe(const String& AName, TypeCodeChar ACodeChar, const String& AHint,
                                  TNotifyDrawControl AOnClick, int32_t AHauteur, int32_t ALargeur,
                                  TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerBoutonDeuxGlyphes(const String& AName, TypeCodeChar ACodeChar, TypeCodeChar ACodeCharActif,
                                       const String& AHint, TNotifyDrawControl AOnClick, int32_t AHauteur,
                                       int32_t ALargeur, TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerBoutonInfosChar(const String& AName, const TypeInfoChar& AInfoChar,
                                     const TypeInfoChar& AInfoCharActif, const String& AHint,
                                     TNotifyDrawControl AOnClick, int32_t AHauteur, int32_t ALargeur,
                                     TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerBoutonInfoChar(const String& AName, const TypeInfoChar& AInfoChar, const String& AHint,
                                    TNotifyDrawControl AOnClick, int32_t AHauteur, int32_t ALargeur,
                                    TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerCheckBox(const String& AName, const String& ACaption, const String& AHint,
                              TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerRadioButton(const String& AName, const String& ACaption, const String& AHint,
                                 int32_t AGroupIndex, TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerToggleSwitch(const String& AName, const String& ACaptionActif, const String& ACaptionInactif,
                                  const String& AHint, TNotifyDrawControl AOnClick, TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerImage(const String& AName, const String& ANomImage, const String& AHint,
                           TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerImageGlyphe(const String& AName, const TypeInfoChar& AInfoChar, const String& AHint,
                                 int32_t AHauteur, TypeDrawCtrlKind AKind) override;
  TDrawControl* CreerZoneClic(const String& AName, const String& AHint, TNotifyDrawControl AOnClick,
                              TypeDrawCtrlKind AKind) override;
  void ViderDrawControls() override;
  void SupprimerDrawControl(TDrawControl* AControl) override;
  void SupprimerDrawControlsDeClasse(const TClasse* AClass) override;

 private:
  TNorvaneListe* Grille() const;
  // Makes a control of class T on the surfaces of the kind, with the click cursor, names it and registers it
  // in the grid; nil for an unknown kind or without a grid.
  template <class T>
  T* Creer(TypeDrawCtrlKind AKind, const String& AName, const String& AHint);
  TCellButton* CreerBoutonGlyphes(const String& AName, const TypeInfoChar& AInfoChar, const TypeInfoChar* AActif,
                                  const String& AHint, TNotifyDrawControl AOnClick, int32_t AHauteur,
                                  int32_t ALargeur, TypeDrawCtrlKind AKind);

  std::weak_ptr<TNorvaneListe*> FGrille;
};
