/*
 * Turns keyboard and mouse input into restarts of a countdown, and calls SurInactivite when the
 * countdown runs out. A Qt event passes through TFiltre to CompterSaisie, which decides whether it
 * counts and then calls RedemarrerDecompte; the timer's end arrives in SurTimer. The filter finds
 * its watcher through GControleurActivite, not through a pointer of its own. Input has no effect
 * until Activer has started the timer with a delay above 0.
 */
#include "dialogs/application/ControleurActiviteUtilisateur.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>

#include "foundation/texts/Horloges.h"
#include "platform/loop/Timer.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

constexpr char16_t kNoeudControleurActivite[] = u"ControleurActiviteUtilisateur";
constexpr char16_t kElementDelai[] = u"Delai";
constexpr int32_t kVersionNoeudControleurActivite = 1;

// The one watcher the event filter reaches (set by the constructor, cleared
// by the destructor).
TControleurActiviteUtilisateur* GControleurActivite = nullptr;

TDateTime MaintenantLocal() { return UtcMsEnDateTime(MaintenantUtcMs(), false); }

}  // namespace

// Sees every event of the main thread's objects before they do and never
// stops one.
class TControleurActiviteUtilisateur::TFiltre : public QObject {
 public:
  // The application object must exist here; both places that build the filter test for it first.
  TFiltre() { QCoreApplication::instance()->installEventFilter(this); }
  ~TFiltre() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    // Input goes to the watcher constructed last, which need not be the one that owns this filter.
    TControleurActiviteUtilisateur* controleur = GControleurActivite;
    if (!controleur) return QObject::eventFilter(AObjet, AEvenement);
    switch (AEvenement->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        controleur->CompterSaisie(TypeSaisieUtilisateur::Clavier, 0, 0, true);
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick:
      case QEvent::Wheel:
        controleur->CompterSaisie(TypeSaisieUtilisateur::BoutonSouris, 0, 0, true);
        break;
      case QEvent::MouseMove:
      case QEvent::NonClientAreaMouseMove: {
        // Both cases deliver a QMouseEvent, so the cast holds. Rounding to whole pixels gives
        // CompterSaisie integers it can compare exactly.
        const QPoint p = static_cast<QMouseEvent*>(AEvenement)->globalPosition().toPoint();
        controleur->CompterSaisie(TypeSaisieUtilisateur::DeplacementSouris, p.x(), p.y(),
                                  QGuiApplication::applicationState() == Qt::ApplicationActive);
        break;
      }
      default:
        break;
    }
    return QObject::eventFilter(AObjet, AEvenement);
  }
};

TControleurActiviteUtilisateur::TControleurActiviteUtilisateur(IPersistanceParametresApplicatif* APersistance,
                                                               int32_t ADelaiInitial)
    : TAvecInterfaces(true), FPersistance(APersistance), FEcheance(MaintenantLocal()) {
  // Not the virtual: a subclass's override is not there yet.
  if (ADelaiInitial != 0)
    FDelai = ADelaiInitial;
  else
    FDelai = 180;
  // Runs after the initial value is set, so a missing or unreadable setting leaves that value in
  // place.
  LireDelai();
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(TNotifyEvent(this, &TControleurActiviteUtilisateur::SurTimer));
  GControleurActivite = this;
  if (QCoreApplication::instance()) FFiltre = std::make_unique<TFiltre>();
}

TControleurActiviteUtilisateur::~TControleurActiviteUtilisateur() {
  // The filter goes first, so no event is watched while the rest is taken down.
  FFiltre.reset();
  // Destroying an older watcher must not cut off a newer one that has taken its place.
  if (GControleurActivite == this) GControleurActivite = nullptr;
  FTimer.reset();
}

TControleurActiviteUtilisateur* TControleurActiviteUtilisateur::Instance() { return GControleurActivite; }

void TControleurActiviteUtilisateur::LireDelai() {
  if (!FPersistance) return;
  TDomNoeud noeud;
  bool modele = false;
  int32_t version = 0;
  if (!FPersistance->AtteindreNoeud(kNoeudControleurActivite, noeud, modele, version) || !noeud) return;
  TDomNoeud texte = noeud.SelectionnerNoeud(u"Delai/text ()");
  int32_t valeur = 0;
  // The number is parsed into a local, so text that is no integer leaves FDelai unchanged.
  if (texte && EssayerTexteEnInt32(texte.Valeur(), valeur)) FDelai = valeur;
}

// FEcheance keeps its last value; EstActif tells whether a countdown is still running towards it.
void TControleurActiviteUtilisateur::Desactiver() {
  if (FTimer->Enabled()) FTimer->SetEnabled(false);
  FInterfaceGardee.Reset();
}

void TControleurActiviteUtilisateur::Activer(IInterface* AInterface) {
  // A watch made before the application (the console's lock, at start-up)
  // hears the input from its first activation on.
  if (!FFiltre && QCoreApplication::instance()) FFiltre = std::make_unique<TFiltre>();
  // Goes through the virtual DoGetDelai, so a subclass can impose its own delay.
  const int32_t delai = GetDelai();
  if (delai > 0) {
    // Seconds become milliseconds: 180 gives 180000.
    FTimer->SetInterval(static_cast<UINT>(delai) * 1000u);
    if (!FTimer->Enabled()) RedemarrerDecompte();
  } else {
    FTimer->SetEnabled(false);
  }
  // Kept even when the delay is 0 and no countdown runs; a later call replaces it.
  FInterfaceGardee = AInterface;
}

void TControleurActiviteUtilisateur::SetDelai(int32_t ASecondes) {
  // The new value holds in memory even without a settings file. The timer takes it as its interval
  // at the next Activer.
  FDelai = ASecondes;
  if (!FPersistance) return;
  TDomNoeud noeud = FPersistance->AjouterNoeud(kNoeudControleurActivite, kVersionNoeudControleurActivite, true);
  // Builds a Delai element around a text node, the shape LireDelai looks for.
  TDomNoeud delai = noeud.CreerElement(kElementDelai);
  delai.AjouterEnfant(noeud.CreerTexte(IntToStr(ASecondes)));
  noeud.AjouterEnfant(delai);
  FPersistance->EcrireFichier();
}

bool TControleurActiviteUtilisateur::EstActif() { return FTimer->Enabled(); }

void TControleurActiviteUtilisateur::RedemarrerDecompte() {
  // Switching off and on makes the timer begin a whole interval again.
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
  // A TDateTime counts days, so 180 s adds 180 / 86400, about 0.00208.
  FEcheance = MaintenantLocal() + static_cast<double>(GetDelai()) / 86400.0;
}

void TControleurActiviteUtilisateur::CompterSaisie(TypeSaisieUtilisateur ASaisie, int AXEcran, int AYEcran,
                                                   bool AApplicationActive) {
  // Input never starts a stopped countdown, so after SurTimer the user's return does not start it
  // again.
  if (!FTimer->Enabled()) return;
  if (ASaisie == TypeSaisieUtilisateur::DeplacementSouris) {
    if (!AApplicationActive) return;
    // After a counted move to (300, 200), another at (300, 200) is dropped and one at (301, 200)
    // counts. FPositionConnue lets the first move count even at (0, 0).
    if (FPositionConnue && AXEcran == FXSouris && AYEcran == FYSouris) return;
    FPositionConnue = true;
    FXSouris = AXEcran;
    FYSouris = AYEcran;
  }
  RedemarrerDecompte();
}

void TControleurActiviteUtilisateur::SurTimer(TObject* /*ASender*/) {
  // The watch stays off until someone starts it again, whatever the handler does.
  FTimer->SetEnabled(false);
  // As the timer is already off, a handler that calls Activer with a positive delay gets a new
  // countdown.
  SurInactivite();
}
