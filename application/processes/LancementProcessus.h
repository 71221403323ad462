// Starting other programs: documents and links through the desktop's
// handlers, programs whose end is waited for (without freezing the screens
// when a wait service is given), the file manager on a file.
//
// Programs start without a shell (posix_spawn): the arguments of the
// argument-list forms reach the program each as one argument, whatever its
// blanks; the text forms split their parameters as the Windows C run-time
// splits a command line (double quotes group). A program is started directly
// when the file is an executable file or a bare program name; an existing
// document or folder, and a link (http, https, mailto), go to the program's
// one opener (foundation/system/OuvertureShell.h: "xdg-open"; "lp" for the
// verb "print"), which refuses other links and says in words a handler that
// fails once started. The show command is the program's affair on this desktop:
// it is accepted and not applied. The owner window matters only to the
// shell's own dialogs, which this desktop does not show.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/I_Handle.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/I_Attente.h"
#include "platform/core/ResString.h"

class TComponent;

NV_RESOURCESTRING(SImpossibleDeLancer, u"Impossible de lancer %0:s (%1:d - %2:s).");
NV_RESOURCESTRING(SImpossibleDOuvrir, u"Impossible d'ouvrir %0:s : %1:s");

// Show commands.
inline constexpr uint32_t SW_HIDE = 0;
inline constexpr uint32_t SW_SHOWNORMAL = 1;
inline constexpr uint32_t SW_SHOW = 5;

// The result of a finished wait on a process: bits 0-31 the exit code, bits
// 32-39 the timed-out flag, bits 40-47 the aborted flag.
struct IResultatAttenteFinProcessus : IInterface {
  NV_IID("{8C0E4D1A-5B7F-4E2C-9A3D-6F1B2C4E7A90}", IInterface);
  virtual uint64_t GetResultat() = 0;
};

// Watches a process for a wait: over when it has ended, when the deadline has
// passed (the process is then terminated with 1460) or when the application
// is terminating (terminated with 0, the wait aborted).
class TConditionAttenteFinProcessus
    : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente, IResultatAttenteFinProcessus> {
  NV_CLASSE(TConditionAttenteFinProcessus, TObjetInterfacable);

 public:
  // `ADelaiMax` in milliseconds; 0 for none.
  TConditionAttenteFinProcessus(IHandle* AProcessus, uint32_t ADelaiMax);

  bool EstRemplie(bool AArret, bool ADepuisIdle) override;
  uint64_t GetResultat() override;

 private:
  RefPtr<IHandle> FProcessus;
  int64_t FEcheance;
  bool FTermine = false;
  uint32_t FCodeSortie = 0;
  bool FDelaiDepasse = false;
  bool FAbandonne = false;
};

// Starts `AFichier` with the verb `AVerbe` ("", "open", "runas": run it or
// open it; "edit", "explore"; "print"), the parameters `AParametres` when
// `AAvecParametres`, in the folder `ARepertoire` (empty: the current one).
// With `AProcessus`, the started process's handle goes there (none when a
// document's handler was started). On failure: raises "Impossible de lancer
// %0:s (%1:d - %2:s)." with the system's code and text for a program when
// `ALeverException` (for a document or a link, the opener's words: "Impossible
// d'ouvrir %0:s : " and what to install when the desktop has no handler, the
// reason of a refused link), else answers false (the code as the last error).
bool LancerProcessus(StringView AFichier, StringView AParametres, StringView ARepertoire, StringView AVerbe,
                     bool AAvecParametres, uint32_t AAffichage, bool ALeverException, TComponent* AParent,
                     IHandle* AProcessus);
// The same with the parameters given one by one.
bool LancerProcessusArguments(StringView AFichier, const std::vector<String>& AArguments, StringView ARepertoire,
                              StringView AVerbe, uint32_t AAffichage, bool ALeverException, TComponent* AParent,
                              IHandle* AProcessus);

// Starts the program and waits for its end: through `AAttente` (a nested
// message loop in the main thread; the other windows disabled meanwhile),
// else blocking. With `ADelaiMax` (ms, 0: none) passed, the program is
// terminated with 1460, `ACodeSortie` is 1460 and the answer false. When the
// application terminates during a wait through `AAttente`, the program is
// terminated with 0 and the application-stopping abort is raised. False when
// the program could not be started (and `ALeverException` is false).
bool LancerProcessusEtAttendre(StringView AFichier, StringView AParametres, StringView ARepertoire,
                               StringView AVerbe, bool AAvecParametres, uint32_t AAffichage, bool ALeverException,
                               TComponent* AParent, uint32_t& ACodeSortie, IAttente* AAttente = nullptr,
                               uint32_t ADelaiMax = 0);
bool LancerProcessusArgumentsEtAttendre(StringView AFichier, const std::vector<String>& AArguments,
                                        StringView ARepertoire, StringView AVerbe, uint32_t AAffichage,
                                        bool ALeverException, TComponent* AParent, uint32_t& ACodeSortie,
                                        IAttente* AAttente = nullptr, uint32_t ADelaiMax = 0);

// Starts again the program that this local copy was made from, with the
// process's parameters (without the switches of the copy), each one given
// whole; raises "Impossible de lancer..." on failure.
void RelancerProgrammeOriginal();

// Shows a file in the desktop's file manager (its folder opened), or opens a
// folder given without a file name (ending with a path delimiter). Raises on
// failure.
void AfficherDansExplorateur(StringView AChemin);
