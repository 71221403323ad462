// Translation hooks: the entry points through which the program loads resource
// strings, strings by identifier, resource modules and form resources. This
// build calls its own functions directly instead of patching the platform's
// routines: `InitialiserHooksTraduction` installs them as the resource-string
// loader and the resource-module loader, so that any resource string used
// anywhere comes out of the translation dictionary.
//
// - A resource string is identified by its name: the executable's DRC table gives
//   it its identifier; a string the table does not name keeps its French text.
// - Without a dictionary (other thread first, failed creation), texts are French.
// - Forms are always read from the module that holds their class.
#pragma once

#include <cstdint>

#include "foundation/translation/ModulesRessources.h"
#include "platform/core/Format.h"
#include "platform/core/ResString.h"

// How the running file was built and what start-up did with it.
inline constexpr uint8_t kNatureDeveloppement = 0;
inline constexpr uint8_t kNatureLivree = 1;
inline constexpr uint8_t kNatureDeveloppementRedirigee = 2;
inline constexpr uint8_t kNaturePackage = 3;
inline constexpr uint8_t kNaturePackageDrcTrouve = 4;
inline constexpr uint8_t kNatureDeveloppementSansModuleLangue = 5;
extern uint8_t UNatureExecutable;

HMODULE LoadResourceModuleModifiee(StringView nomFichierModule);
String LoadResStringModifiee(const ResString& chaine);
String LoadStrModifiee(uint32_t identifiant);
template <class... A>
String FmtLoadStrModifiee(uint32_t identifiant, const A&... arguments) {
  return Format(LoadStrModifiee(identifiant), arguments...);
}
// The bytes of the form resource `nomRessource` from the module of the
// component's class; the resource module given is ignored. False when absent.
bool InternalReadComponentResModifiee(StringView nomRessource, HMODULE moduleRessourcesIgnore, HMODULE moduleClasse,
                                      TOctets& contenu);

// The DRC file of a development executable: "<name>.drc" beside it, else in its
// parent folder; empty when none.
String TrouverFichierDrc(StringView cheminExecutable);

// The start-up of the hooks (once, in the main thread, before any other thread).
void InitialiserHooksTraduction();

// The program's start-up of translation: the hooks above (the language module
// attached, resource strings through the dictionary) and the start-up check
// that stops the program, at the application's initialisation, when the
// language module could not be loaded. A start-up again in this process
// (after a shut-down released the dictionary) makes the dictionary anew.
void DemarrerTraductionProgramme();
