/*
 * Surrounds a period of pending remote calls with a delayed wait form. ActiverService sets the
 * deadline and asks for the progression, VerifierEchanges then looks for an interruption or a
 * passed deadline, and DesactiverService drops the progression. FProgression being set is what
 * marks the busy period.
 */
#include "controls/waiting/PatienceInterlocuteur.h"

#include "controls/waiting/NVFichePatience.h"
#include "foundation/system/FabriqueProgression.h"
#include "foundation/texts/Horloges.h"
#include "platform/forms/Forms.h"

using namespace forms;

TPatienceInterlocuteur::TPatienceInterlocuteur(bool AAvecInterruption) : FAvecInterruption(AAvecInterruption) {
  FFabriqueMere = New<TFabriqueMerePatience>(true);
  FFabrique = CreerFabriqueProgression(
      RefPtr<IFabriqueProgressionAsync>(static_cast<IFabriqueProgressionAsyncLocale*>(FFabriqueMere.get())));
}

TPatienceInterlocuteur::~TPatienceInterlocuteur() { FProgression = nullptr; }

int64_t TPatienceInterlocuteur::Maintenant() { return TickCountMs(); }

void TPatienceInterlocuteur::ActiverService() {
  TGestionAttenteMaxInterlocuteur::ActiverService();
  // The deadline is set once per activation, not per call: activated at 10000, the form may show
  // from 13001, as the comparison is strict.
  FEcheance = Maintenant() + kDelaiAffichageMs;
  TNVPatienceOptions options = FAvecInterruption ? TNVPatienceOptions{NVPOAvecInterruption, NVPOInfinie}
                                                 : TNVPatienceOptions{NVPOInfinie};
  // The deferred factory records the creation and disables the windows now.
  FProgression = FFabrique->CreerProgression(options, u"");
  Screen()->SetCursor(crHourGlass);
}

void TPatienceInterlocuteur::DesactiverService() {
  TGestionAttenteMaxInterlocuteur::DesactiverService();
  Screen()->SetCursor(crDefault);
  // Its form freed, or its pending creation dropped: the windows come back.
  FProgression = nullptr;
}

void TPatienceInterlocuteur::VerifierEchanges() {
  if (!FProgression || NombreEchanges() == 0) return;
  // The local reference keeps the progression alive to the end of this check, even if FProgression
  // is cleared during one of the calls below.
  RefPtr<IProgression> progression = FProgression;
  if (progression->EstInterrompue()) {
    // The person stops waiting: the calls below this one end too.
    InterrompreAttentesDuThread(LoadResString(SAppelInterrompuParUtilisateur));
    return;
  }
  if (!progression->EstAffichee() && Maintenant() > FEcheance && PeutAfficher()) progression->Afficher();
}
