// The duration, time-of-day and TCP-port in-place editors, on the frame of
// the text and integer editors: a duration typed as hours and minutes
// ("8h30", "8:30", "830"), decimal hours or a number of sequences, checked
// against its bounds while the edit runs; a time of day within one day; a
// port typed as a number or a service name, checked against the reserved
// ports and the ports already used. Durations are days (a minute is 1/1440).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/texts/SaisieHoraire.h"
#include "listparts/editors/Saisies.h"

// The undefined duration: the quiet NaN $FFF8000000000000, recognised bit for bit.
double DureeIndefinie();
bool EstDureeIndefinie(double ADuree);

class TChampsSaisieDuree : public TEditeurTexteEnPlace<TNVEdit> {
  NV_OBJET(TChampsSaisieDuree, TNVEdit);

 public:
  TChampsSaisieDuree(forms::TWinControl* AParent, const forms::TRect& ARect, double ADureeMin, double ADureeMax,
                     double ADureeSequence, TypeOptionsSaisieDuree AOptions);

  bool EstHeure = false;
  bool ValeurVideAutorisee = false;
  double DureeMax = 0;
  double DureeMin = 0;
  double DureeSequence = 0;
  TypeToucheDeValidation ToucheValidation = tvAucune;
  TypeOptionsSaisieDuree Options;

  // Reads the text into ADuree (an allowed empty text leaves it alone).
  TSaisieHoraire::TypeErreurSaisieHoraire VerifierSaisie(double& ADuree);
  void AfficherErreurSaisie(TSaisieHoraire::TypeErreurSaisieHoraire AErreur);
  // The bounds as the range message writes them.
  String TexteBorne(double ABorne) const;

  // Any loss of the keyboard focus, also to another window, validates.
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void KeyPress(char16_t& AKey) override;
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;
  void DoExit() override;
};

// A false result leaves ADuree as it was.
bool SaisirDureeSurRect(forms::TWinControl* AParent, const forms::TRect& ARect, double ADureeMin, double ADureeMax,
                        double ADureeSequence, TypeToucheDeValidation& AToucheFinale, double& ADuree,
                        TypeOptionsSaisieDuree AOptions);
// ATexte: the time written as the lists show it ("08h30").
bool SaisirHeureSurRect(forms::TWinControl* AParent, const forms::TRect& ARect, TypeToucheDeValidation& AToucheFinale,
                        double& AHeure, String& ATexte);
bool SaisirHeureSurControle(forms::TWinControl* AControle, TypeToucheDeValidation& AToucheFinale, double& AHeure,
                            String& ATexte);

// Checks a port and shows the verdict's message, if any; a reserved port is
// valid after its warning, a port of APortsUtilises is refused.
bool VerifierPortTCP(uint16_t APort, bool ASansAvertissementReserve, bool AMessageModal,
                     const std::vector<uint16_t>& APortsUtilises);
bool SaisirPortTCPSurRect(uint16_t& APort, forms::TWinControl* AParent, const forms::TRect& ARect,
                          TypeToucheDeValidation& AToucheFinale, bool AAvecNomService, bool ASansAvertissementReserve,
                          bool AMessageModal, TFonctionValidationSaisie AValidation, bool ANonVide,
                          const std::vector<uint16_t>& APortsUtilises);
bool SaisirPortTCPSurCellule(uint16_t& APort, TNorvaneListe* AListe, int32_t ACol, int32_t ARow,
                             TypeToucheDeValidation& AToucheFinale, bool AAvecNomService,
                             bool ASansAvertissementReserve, bool AMessageModal, bool ANonVide,
                             const std::vector<uint16_t>& APortsUtilises);
bool SaisirPortTCP(uint16_t& APort, forms::TWinControl* AParent, const forms::TRect& ARect,
                   TypeToucheDeValidation& AToucheFinale, bool AAvecNomService, bool ASansAvertissementReserve,
                   bool AMessageModal, bool ANonVide, const std::vector<uint16_t>& APortsUtilises);
