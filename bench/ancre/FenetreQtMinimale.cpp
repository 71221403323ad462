// The anchor of the console's start-up: the least a Qt Widgets program does
// to show one window of the console's size with some text in it (a label:
// the console's first window shows text, and the first text drawn costs the
// font configuration and a font engine, which a window without text never
// pays). It says "premier-affichage" on
// its standard output once its first frame is painted, as the console does
// under NV_SIGNAL_PREMIER_AFFICHAGE, then runs idle until it is stopped.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Fenetre : public QWidget {
 protected:
  void paintEvent(QPaintEvent* e) override {
    QWidget::paintEvent(e);
    if (signale_) return;
    signale_ = true;
    // After the frame: the posted call runs once the paint is done.
    QTimer::singleShot(0, [] {
      std::fputs("premier-affichage\n", stdout);
      std::fflush(stdout);
    });
  }

 private:
  bool signale_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Fenetre fenetre;
  fenetre.setWindowTitle(QStringLiteral("Ancre"));
  fenetre.resize(1000, 680);
  QLabel texte(QStringLiteral("Ancre du démarrage de la console"), &fenetre);
  texte.move(20, 20);
  fenetre.show();
  return application.exec();
}
