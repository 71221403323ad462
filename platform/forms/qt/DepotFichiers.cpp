/*
 * Passes what other programs drag over a window to the callback registered for that window's
 * control. Registrations live in one map keyed by control address, and lookups drop an entry whose
 * control is gone. A Qt drag event becomes a phase, a client position, the keys and buttons held
 * and the lists of what is dragged. The callback's answer then decides whether Qt sees the drag
 * accepted.
 */
#include "platform/forms/core/DepotFichiers.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <map>

#include "platform/forms/core/WinControl.h"
#include "platform/forms/qt/DepotFichiersQt.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/WindowWidget.h"

namespace forms {

namespace {

struct EntreeDepot {
  TComponentRef<TWinControl> controle;
  TCibleDepotFichiers cible;
};

std::map<const TWinControl*, EntreeDepot>& Cibles() {
  static std::map<const TWinControl*, EntreeDepot> cibles;
  return cibles;
}

// The live registration of a control (a stale one, of a control gone, is dropped).
EntreeDepot* EntreeDe(const TWinControl* control) {
  auto& cibles = Cibles();
  const auto it = cibles.find(control);
  if (it == cibles.end()) return nullptr;
  // The key is only an address, which a later control may reuse, so the reference must still yield
  // this very control.
  if (it->second.controle.Get() != control) {
    cibles.erase(it);
    return nullptr;
  }
  return &it->second;
}

TShiftState ShiftDeDrag(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s;
  if (m & Qt::ShiftModifier) s.Include(ssShift);
  if (m & Qt::ControlModifier) s.Include(ssCtrl);
  if (m & Qt::AltModifier) s.Include(ssAlt);
  if (b & Qt::LeftButton) s.Include(ssLeft);
  if (b & Qt::RightButton) s.Include(ssRight);
  if (b & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

}  // namespace

void EnregistrerCibleDepotFichiers(TWinControl* control, TCibleDepotFichiers cible) {
  if (!control) return;
  // An empty target ends the registration; registering again replaces the earlier target.
  if (!cible) {
    Cibles().erase(control);
  } else {
    EntreeDepot& e = Cibles()[control];
    e.controle = control;
    e.cible = std::move(cible);
  }
  if (control->HandleAllocated())
    if (QWidget* w = qt::WidgetOf(control)) w->setAcceptDrops(static_cast<bool>(EntreeDe(control)));
}

bool EstCibleDepotFichiers(const TWinControl* control) { return EntreeDe(control) != nullptr; }

namespace qt {

bool AccepteDepotFichiers(const TWinControl* control) { return EntreeDe(control) != nullptr; }

bool HandleDepotFichiers(QObject* watched, QEvent* event) {
  auto* w = dynamic_cast<WindowWidget*>(watched);
  if (!w || !w->Control()) return false;
  EntreeDepot* e = EntreeDe(w->Control());
  if (!e) return false;
  // The target may end the registration: it runs on a copy.
  const TCibleDepotFichiers cible = e->cible;
  TDepotFichiers d;
  // Qt's leave event is no QDropEvent, so it is handled before the cast below; the target's answer
  // is not used.
  if (event->type() == QEvent::DragLeave) {
    d.Phase = TPhaseDepotFichiers::Sortie;
    cible(d);
    event->accept();
    return true;
  }
  auto* drop = static_cast<QDropEvent*>(event);
  switch (event->type()) {
    case QEvent::DragEnter: d.Phase = TPhaseDepotFichiers::Entree; break;
    case QEvent::DragMove: d.Phase = TPhaseDepotFichiers::Survol; break;
    default: d.Phase = TPhaseDepotFichiers::Depot; break;
  }
  // From widget to client coordinates: (30, 40) with a client area starting at (4, 24) gives (26,
  // 16).
  const QPoint p = drop->position().toPoint() - w->ClientArea().topLeft();
  d.Pos = TPoint{p.x(), p.y()};
  d.Shift = ShiftDeDrag(drop->modifiers(), drop->buttons());
  if (const QMimeData* m = drop->mimeData(); m && m->hasUrls()) {
    for (const QUrl& u : m->urls()) {
      d.Urls.push_back(u.toString(QUrl::FullyEncoded).toStdU16String());
      // Links that are not local files stay in Urls alone, so the two lists may differ in length.
      if (u.isLocalFile()) d.Fichiers.push_back(u.toLocalFile().toStdU16String());
    }
  }
  const bool accepte = cible(d);
  // Only copying is accepted: a source that offers just a move is refused whatever the target
  // answered.
  if (accepte && (drop->possibleActions() & Qt::CopyAction)) {
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
  } else {
    drop->ignore();
  }
  return true;
}

}  // namespace qt
}  // namespace forms
