// The program's command line.
//
// The process parameters are the real argc/argv handed to `DefinirParametresProcessus`
// by the entry point (before that call, the process's own command line, read
// from the system). `TLigneDeCommande` is the one reader of switches, with
// three rules every caller relies on:
// - only the parameters before the first "--" count (index 0, the program,
//   is not counted);
// - a switch is written "-" or "/" followed by its name, compared whole and
//   with exact case ("-Maj" is not "maj", "--maj" matches nothing);
// - the value of a switch is the parameter that follows it, taken as it stands,
//   and empty when the switch is the last counted parameter.
// The positional commands that choose the application mode read the raw
// process parameters (`ParametreProcessus`) instead.
//
// Parameters are set once at start-up, before other threads run; reading is
// then safe from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

// Stores the process parameters (argv[0] is the program) and resets the cached
// count, as the unit's initialisation does. Arguments are UTF-8.
void DefinirParametresProcessus(int argc, const char* const* argv);
// The same from texts already decoded (the program first).
void DefinirParametresProcessus(std::vector<String> parametres);

// The raw process parameters, "--" and what follows included.
int32_t NombreParametresProcessus();
// Parameter `index` (0: the program); empty outside 0..NombreParametresProcessus()-1.
String ParametreProcessus(int32_t index);

class TLigneDeCommande : public TClasseNonInstanciable {
 public:
  // Number of parameters before the first "--", the program not counted.
  static int32_t ParamCount();
  // Process parameter `index` when it is at most ParamCount, else empty.
  static String ParamStr(int32_t index);
  // True when ParamStr(index) is "-" or "/" followed by the switch.
  static bool IemeParametreEst(int32_t index, StringView commutateur);
  // True when some index from 0 to ParamCount holds the switch.
  static bool ParametrePresent(StringView commutateur);
  // At the first index holding the switch: `valeur` := the parameter after it
  // (empty past the counted ones) and true. False, `valeur` unchanged, when absent.
  static bool ValeurParam(StringView commutateur, String& valeur);
};
