// The mode that closes the other running instances of the program file (the
// command "FERMETUREAPPSOEURS"), for instance before its files are replaced.
// Exit codes: 2 when only searching ("RechercherUniquement") and a sibling
// runs, 1 in every other case; -500, -501, -502 for a failure of the
// initialise, run or finalise phase; nothing is shown.
#pragma once

#include <cstdint>

#include "application/objects/ApplicationNorvane.h"

class TApplicationFermetureApplicationSoeurs : public TApplicationNorvane {
 public:
  // `ADelaiArretMs`: how long each sibling is given to stop once asked.
  explicit TApplicationFermetureApplicationSoeurs(uint32_t ADelaiArretMs = 10000);

  // The exit code the process ends with.
  int32_t CodeSortie() const { return FCodeSortie; }
  const String& CheminCompletApplication() const { return FCheminCompletApplication; }
  bool ChercherSeulement() const { return FChercherSeulement; }

 protected:
  void Initialiser() override;
  void BouclePrincipale() override;
  void ErreurInitialisation(StringView, StringView) override { FCodeSortie = -500; }
  void ErreurExecution(StringView, StringView) override { FCodeSortie = -501; }
  void ErreurFinalisation(StringView, StringView) override { FCodeSortie = -502; }

 private:
  String FCheminCompletApplication;
  bool FChercherSeulement = false;
  uint32_t FDelaiArretMs;
  int32_t FCodeSortie = 0;
};
