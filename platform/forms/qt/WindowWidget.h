// One QWidget per window of a windowed control. It keeps a back pointer to
// its control; painting and input go to the layer (paintEvent here, input
// through the Dispatcher's event filter). A control that goes away detaches
// its widget, which is deleted once no Qt event is being delivered.
#pragma once

#include <QWidget>

namespace forms {
class TWinControl;
}

namespace forms::qt {

class WindowWidget : public QWidget {
 public:
  WindowWidget(TWinControl* control, QWidget* parent, Qt::WindowFlags flags);
  ~WindowWidget() override;

  TWinControl* Control() const { return control_; }
  void Detach() { control_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TWinControl* control_;
};

// The window widget that holds `object` (itself or one of its ancestors), or none.
WindowWidget* OwningWindowWidget(QObject* object);
// Deletes the detached widgets, when no Qt event is being delivered.
void CollectDetachedWidgets();

}  // namespace forms::qt
