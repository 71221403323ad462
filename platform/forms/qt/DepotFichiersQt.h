// The Qt side of the files dragged from other programs (core/DepotFichiers.h):
// the dispatcher hands the drag events of a window to its control's target.
#pragma once

class QEvent;
class QObject;

namespace forms {
class TWinControl;
}

namespace forms::qt {

// Whether the event was a drag over a registered control's window (then taken).
bool HandleDepotFichiers(QObject* watched, QEvent* event);
// A window is made: it accepts drops when its control is a registered target.
bool AccepteDepotFichiers(const TWinControl* control);

}  // namespace forms::qt
