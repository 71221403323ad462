// TDragControlNorvane: the drag object of the console's lists. Beside the
// cursor it shows a picture made of a title box (what is dragged) and an
// action box (what a drop here would do, or why it is refused) with an
// icon-font glyph. The list under the cursor fills in the action, whether it
// accepts and where the drop line goes; the picture is built again whenever
// the target control changes or the list asks for it.
#pragma once

#include <memory>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/ResString.h"
#include "platform/forms/core/DragDrop.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/DragImageList.h"

NV_RESOURCESTRING(SDragSupprimerSelection, u"Supprimer la sélection");
NV_RESOURCESTRING(SDragDeplacement, u"Déplacement");
NV_RESOURCESTRING(SDragDeplacementImpossible, u"Ce déplacement ne peut pas être effectué");
NV_RESOURCESTRING(SDragInsererAuRang, u"Insérer au rang");
NV_RESOURCESTRING(SDragInsertionImpossible, u"L'insertion à ce rang n'est pas possible");
NV_RESOURCESTRING(SDragChangerDeRang, u"Changer de rang");
NV_RESOURCESTRING(SDragDeplacerEnDessous, u"Déplacer en-dessous");
NV_RESOURCESTRING(SDragDeplacerAuDessus, u"Déplacer au-dessus");
NV_RESOURCESTRING(SDragRangReserve, u"Ce rang est réservé");
NV_RESOURCESTRING(SDragDeposerDedans, u"Déposer dedans");
NV_RESOURCESTRING(SDragAjoutImpossible, u"Impossible d'ajouter ici");
NV_RESOURCESTRING(SDragRetirer, u"Retirer");
NV_RESOURCESTRING(SDragRetraitImpossible, u"Impossible de retirer");

class THtmlDocument;

enum TDragAction { dlaSuppression, dlaChangerPosition, dlaDeplacement, dlaInsererDedans, dlaExtraire, dlaAucun };
enum TDropLinePosition { dlpNone, dlpBottom, dlpTop, dlpInside };

// The glyphs of the action box.
inline constexpr TypeCodeChar C_icon_remove = 0xF00D;
inline constexpr TypeCodeChar C_icon_exchange = 0xF0EC;
inline constexpr TypeCodeChar C_icon_sens_interdit = 0xE945;
inline constexpr TypeCodeChar C_icon_fleche_droite = 0xE9EA;
inline constexpr TypeCodeChar C_icon_random = 0xF074;
inline constexpr TypeCodeChar C_icon_signin = 0xF090;
inline constexpr TypeCodeChar C_icon_signout = 0xF08B;

class TDragControlNorvane : public forms::TDragControlObjectEx {
 public:
  TDragControlNorvane(forms::TControl* AControl, TDragAction ADefaultAction);
  ~TDragControlNorvane() override;

  // The drag state 0 to 11 from the action, the place and the acceptance.
  int EtatDrag() const;
  // The standard text of a state (empty for 0 and 9 of dlpInside...).
  String TexteStandard(int AEtat) const;
  // The state's glyph (code 0: none) and its colour.
  static TypeInfoChar GlypheEtat(int AEtat);
  // The numbered cursor of a state under Wine (crDrag for 0).
  static forms::TCursor CurseurEtat(int AEtat);

  void Reset();
  void Backup();
  void Restore();
  bool OnOrigin() const;
  bool NoWhere() const;
  bool SomeWhereElse() const { return !OnOrigin() && !NoWhere(); }
  void HintParDefaut() { Hint = u""; }
  void RecreateImgDrag(forms::TControl* ASender, forms::TDragState AState);
  // An image list holding one invisible picture.
  static forms::TDragImageList* CreateEmptyDragImageList(forms::TComponent* AOwner);

  forms::TDragImageList* GetDragImages() override { return FOpaqueDragImgList.Get(); }
  forms::TCursor GetDragCursor(bool AAccepted, int X, int Y) override;

  bool AcceptDrag() const { return FAcceptDrag; }
  void SetAcceptDrag(bool AValeur) { FAcceptDrag = AValeur; }
  TDragAction LookDragAction() const { return FDragAction; }
  void SetLookDragAction(TDragAction AValeur) { FDragAction = AValeur; }
  TDragAction DefaultAction() const { return FDefaultAction; }
  TDictionnaireExtensions* DicoExtensions() const { return FDicoExtensions.get(); }
  TNotifyEvent OnNotifyTargetChange;

  // The picture last built (empty before), and the action text it shows.
  const forms::TBitmap& Image() const { return FImage; }
  const String& TexteAction() const { return FTexteAction; }

  TypeInfoChar FIcone;
  bool FCustomImg = false;
  forms::TControl* FTarget = nullptr;
  String Hint;
  String Title;
  forms::TRect OverlayRect;
  TDropLinePosition OverlayLine = dlpNone;
  int DefaultWidth = 240;
  int FontSize = 8;

 private:
  forms::TSize MesurerBoite(forms::TCanvas& ACanvas, const String& ATexte, bool AGras, int ALargeur, int AHauteurTexte,
                            bool AGlyphe);
  void DessinerBoite(forms::TCanvas& ACanvas, const forms::TRect& ARect, const String& ATexte, bool AGras,
                     int AHauteurTexte, const TypeInfoChar* AGlyphe);

  std::unique_ptr<THtmlDocument> FHtmlDoc;
  // Owned by the dragged control, which may go first.
  forms::TComponentRef<forms::TDragImageList> FOpaqueDragImgList;
  TDragAction FDefaultAction;
  TDragAction FDragAction = dlaAucun;
  bool FAcceptDrag = false;
  bool FBkp = false;
  int FBkpDefaultWidth = 0;
  String FBkpTitle;
  std::unique_ptr<TDictionnaireExtensions> FDicoExtensions;
  forms::TBitmap FImage;
  String FTexteAction;
};
