// The drag object of rows dragged out of a list: what the drag is meant to do
// (its default action, and the action the target chose), whether the target
// accepts it, the overlay the grid draws over the drop place and the title the
// drag shows. The grid makes one when a drag of rows starts; the panel's
// owner may give its own.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/core/DragDrop.h"

NV_ENUM(TDragAction, dlaSuppression, dlaChangerPosition, dlaDeplacement, dlaInsererDedans, dlaExtraire, dlaAucun);
NV_ENUM(TDropLinePosition, dlpNone, dlpBottom, dlpTop, dlpInside);

class TDragControlNorvane : public forms::TDragControlObject {
 public:
  TDragControlNorvane(forms::TControl* control, TDragAction actionParDefaut)
      : forms::TDragControlObject(control), FDefaultAction(actionParDefaut), FDragAction(actionParDefaut) {}

  // The drag is over the control it started from.
  bool OnOrigin() const { return DragTarget() != nullptr && DragTarget() == Control(); }
  TDragAction DefaultAction() const { return FDefaultAction; }
  TDragAction DragAction() const { return FDragAction; }
  void SetDragAction(TDragAction a) { FDragAction = a; }
  // The action shown while looking for a target (the default one, none over the source).
  void SetLookDragAction(TDragAction a) { FDragAction = a; }
  bool AcceptDrag() const { return FAcceptDrag; }
  void SetAcceptDrag(bool v) { FAcceptDrag = v; }
  forms::TRect OverlayRect;
  TDropLinePosition OverlayLine = dlpNone;
  String Titre;
  // The drag image follows the state (no image of its own here: the form library's cursor shows).
  void RecreateImgDrag(forms::TControl* /*controle*/, forms::TDragState /*etat*/) {}

 private:
  TDragAction FDefaultAction;
  TDragAction FDragAction;
  bool FAcceptDrag = false;
};
