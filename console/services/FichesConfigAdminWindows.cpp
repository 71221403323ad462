/*
 * Puts the same administration frame inside two kinds of window, a skinned form and a plain form
 * whose closing ends the program. Both constructors only create and place the frame; Initialiser
 * must follow, and passes the request, the sessions and the wait object on to it. From then on the
 * windows forward key presses and close queries to the frame, which may refuse the closing. The
 * plain form also polls a stop listener from a timer and terminates the application when a request
 * is admitted.
 */
#include "console/services/FichesConfigAdminWindows.h"

#include "application/information/InfosVersionExecutable.h"
#include "console/elevation/EcouteurArretAdminWindows.h"
#include "foundation/system/InfosSysteme.h"
#include "console/services/FrameConfigAdminWindows.h"
#include "drawing/skin/I_GestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Exception.h"
#include "platform/loop/Timer.h"

using namespace forms;

namespace {

// Without a main form, or when AFiche is the main form itself, there is nothing to centre on, so
// the screen is used instead.
void CentrerSurFichePrincipale(TCustomForm* AFiche) {
  TCustomForm* principale = forms::Application()->MainForm();
  AFiche->SetPosition(principale && principale != AFiche ? poMainFormCenter : poScreenCenter);
}

// The plain window's smallest size, 900 x 400, is that of the whole window
// with a sizeable frame of 8 px on each side under a 31 px title bar: a client
// area of at least 884 x 361, whatever frame this platform puts around it.
constexpr int kLargeurMinClientAdminWindows = 900 - 2 * 8;
constexpr int kHauteurMinClientAdminWindows = 400 - 31 - 8;

}  // namespace

TFicheConfigAdminWindowsSkinnee::TFicheConfigAdminWindowsSkinnee(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsSizeable);
  SetClientWidth(kLargeurFicheAdminWindowsSkinnee);
  SetClientHeight(kHauteurFicheAdminWindowsSkinnee);
  // These limits apply to the outer size directly, whereas the plain window derives its own from
  // the client area.
  Constraints().SetMinWidth(900);
  Constraints().SetMinHeight(400);
  CentrerSurFichePrincipale(this);
  // The form sees keys before the focused control does, so F5 reaches the frame wherever the focus
  // is.
  SetKeyPreview(true);
  SetAutoScroll(false);
  FFrame = TNVSkinFrame::Creer<TFrameConfigAdminWindows>(this);
  FFrame->SetParent(this);
  FFrame->SetAlign(alClient);
  OnKeyDown = TKeyEvent(this, &TFicheConfigAdminWindowsSkinnee::SurToucheEnfoncee);
  OnCloseQuery = TCloseQueryEvent(this, &TFicheConfigAdminWindowsSkinnee::SurDemandeFermeture);
}

bool TFicheConfigAdminWindowsSkinnee::Initialiser(const TypeParamConfigAdminWindows& ARequete,
                                                  ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  SetCaption(ARequete.Titre);
  return FFrame->Initialiser(ARequete, ASessions, AAttente);
}

void TFicheConfigAdminWindowsSkinnee::SurToucheEnfoncee(TObject*, uint16_t& AKey, TShiftState) {
  // AKey is passed by reference: the frame sets it to 0 once it has handled the key.
  FFrame->ToucheHote(AKey);
}

void TFicheConfigAdminWindowsSkinnee::SurDemandeFermeture(TObject*, bool& APeutFermer) {
  FFrame->VerifierFermeture(APeutFermer);
}

TFicheConfigAdminWindows::TFicheConfigAdminWindows(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsSizeable);
  SetClientWidth(kLargeurFicheAdminWindows);
  SetClientHeight(kHauteurFicheAdminWindows);
  ContraindreTailleMinimale();
  CentrerSurFichePrincipale(this);
  SetKeyPreview(true);
  SetAutoScroll(false);
  // Losing the listener is not fatal. With FEcouteur null, LireDemandesArret returns false and the
  // rest of the window is built as usual. The timer can exist before the frame because its handler
  // touches only the listener.
  try {
    // Elevated through pkexec, the window listens among the asking user's listeners.
    FEcouteur = std::make_unique<TEcouteurArretAdminWindows>(NomFichierExecutable(), UtilisateurDemandeurAdminWindows(),
                                                             SessionIdProcessusCourant());
    FMessageArret = FEcouteur->Message();
    FMinuterie = new TTimer(this);
    FMinuterie->SetInterval(200);
    FMinuterie->SetOnTimer(TNotifyEvent(this, &TFicheConfigAdminWindows::SurMinuterie));
  } catch (const Exception&) {
    // Without a listener the window only closes by itself.
    FEcouteur.reset();
  }
  FFrame = TNVSkinFrame::Creer<TFrameConfigAdminWindows>(this);
  FFrame->SetParent(this);
  FFrame->SetAlign(alClient);
  // The skin service's colours, as a skinned window would have them.
  RefPtr<IGestionSkin> gestion;
  // When no skin service is registered, the frame simply keeps its own colours.
  if (TSingletonDictionnaireExtensions::TryGet(gestion)) FFrame->SetNVSkinData(gestion->GetSkinData(1));
  OnKeyDown = TKeyEvent(this, &TFicheConfigAdminWindows::SurToucheEnfoncee);
  OnCloseQuery = TCloseQueryEvent(this, &TFicheConfigAdminWindows::SurDemandeFermeture);
  OnClose = TCloseEvent(this, &TFicheConfigAdminWindows::SurFermeture);
}

// Defined here because the header only forward declares the listener's class, and unique_ptr needs
// the complete type to delete it.
TFicheConfigAdminWindows::~TFicheConfigAdminWindows() = default;

// Again when shown: the window system's frame may differ from the one assumed
// before the window was mapped.
void TFicheConfigAdminWindows::DoShow() {
  ContraindreTailleMinimale();
  TForm::DoShow();
}

void TFicheConfigAdminWindows::ContraindreTailleMinimale() {
  // The difference between outer and client size is the real frame. With 8 px on each side, 884 +
  // 16 gives 900; with a thinner frame the outer minimum shrinks and the client minimum stays the
  // same.
  Constraints().SetMinWidth(kLargeurMinClientAdminWindows + Width() - ClientWidth());
  Constraints().SetMinHeight(kHauteurMinClientAdminWindows + Height() - ClientHeight());
}

bool TFicheConfigAdminWindows::Initialiser(const TypeParamConfigAdminWindows& ARequete,
                                           ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  SetCaption(ARequete.Titre);
  return FFrame->Initialiser(ARequete, ASessions, AAttente);
}

bool TFicheConfigAdminWindows::LireDemandesArret() {
  if (!FEcouteur) return false;
  const bool arret = FEcouteur->LireArretDemande();
  if (arret) forms::Application()->Terminate();
  return arret;
}

void TFicheConfigAdminWindows::SurMinuterie(TObject*) { LireDemandesArret(); }

void TFicheConfigAdminWindows::SurToucheEnfoncee(TObject*, uint16_t& AKey, TShiftState) { FFrame->ToucheHote(AKey); }

void TFicheConfigAdminWindows::SurDemandeFermeture(TObject*, bool& APeutFermer) {
  FFrame->VerifierFermeture(APeutFermer);
}

void TFicheConfigAdminWindows::SurFermeture(TObject*, TCloseAction&) { forms::Application()->Terminate(); }
