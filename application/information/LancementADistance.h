// How the process was launched: from a network drive or not, as a local copy
// of a program started from a network drive, which program was copied, and the
// command line to give back to that program.
//
// The facts are computed once, from the command line and the program's folder,
// when the process-wide instance is first used; that instance is released by
// the early finalisation at the end of the application.
#pragma once

#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

class TLancementADistance {
 public:
  // Reads the facts from the current command line and the program's folder:
  // remote when the switch "DebugSimulerDistant" is present or the program's
  // folder is not on a fixed local disk; a local copy when "CopieLocale" is
  // present; the copied program from the value of "ExeOriginal".
  TLancementADistance();

  bool EstLanceSurDisqueDistant() const { return FEstLanceSurDisqueDistant; }
  bool EstInitialementLanceSurDisqueDistant() const { return FEstInitialementLanceSurDisqueDistant; }
  const String& ExeOriginalDistant() const { return FExeOriginalDistant; }

  // The copied program's path and a space, then every process parameter from 1
  // on followed by a space, except the switches "CopieLocale", "ExeOriginal"
  // and "Contexte" and the values of the last two (the switches are recognised
  // only before "--"; everything after it is kept as it stands). Parameters are
  // not quoted. A value-taking switch that is the last one before "--" takes no
  // value: the "--" stays.
  String LigneDeCommandeOriginale() const;
  // The same parameters, each one whole: what a relaunch gives the program
  // (a parameter with blanks stays one).
  std::vector<String> ParametresOriginaux() const;

 private:
  bool FEstLanceSurDisqueDistant;
  bool FEstInitialementLanceSurDisqueDistant;
  String FExeOriginalDistant;
};

class TSingletonLancementADistance : public TClasseFinalisable {
 public:
  // The process's instance, created on first use.
  static TLancementADistance* GetLancementADistance();
  static bool EstLanceSurDisqueDistant() { return GetLancementADistance()->EstLanceSurDisqueDistant(); }
  static bool EstInitialementLanceSurDisqueDistant() {
    return GetLancementADistance()->EstInitialementLanceSurDisqueDistant();
  }
  static String ExeOriginalDistant() { return GetLancementADistance()->ExeOriginalDistant(); }
  static String LigneDeCommandeOriginale() { return GetLancementADistance()->LigneDeCommandeOriginale(); }
  static std::vector<String> ParametresOriginaux() { return GetLancementADistance()->ParametresOriginaux(); }

  // Frees the instance (early finalisation); a later use creates it again.
  static void Finaliser();
};
