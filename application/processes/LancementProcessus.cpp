/*
 * Chooses for each file between the desktop's opener and a direct process start, and can then wait
 * for the end of what was started. The text and list forms all come down to
 * LancerProcessusArguments; the waiting forms reach it through LancerEtAttendre, which disables
 * the windows, starts, waits and enables them again. A handle still at INVALID_HANDLE_VALUE after
 * a successful start tells it that there is no process to watch. Waits through an IAttente poll
 * TConditionAttenteFinProcessus, whose packed result Attendre decodes.
 */
#include "application/processes/LancementProcessus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <string>

#include "application/information/LancementADistance.h"
#include "foundation/objects/ObjHandle.h"
#include "foundation/system/Attente.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/OuvertureShell.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "platform/system/Processes.h"

namespace {

constexpr uint32_t kCodeDelaiDepasse = ERROR_TIMEOUT;  // 1460

// Whether the file and the verb are the desktop's affair rather than a
// program to start: an existing document or folder, or a link (a text with a
// scheme that names no file here).
bool PourLeBureau(StringView AFichier, StringView AVerbe) {
  std::string natif;
  // A path that cannot be converted is left to ProgrammePour, which converts it again and reports
  // the code.
  if (!EssayerCheminNatif(AFichier, natif) || natif.empty()) return false;
  struct stat st {};
  if (::stat(natif.c_str(), &st) != 0) {
    // Nothing exists under that name. "mailto:x" has its colon at 6 and goes to the desktop unless
    // APropreLecteur claims it; a name with no colon, or with its first one at 0, is treated as a
    // program.
    const size_t deuxPoints = AFichier.find(u':');
    return deuxPoints != StringView::npos && deuxPoints > 0 && !APropreLecteur(AFichier);
  }
  // Folders commonly carry the execute permission too, so the regular-file test is what keeps them
  // from being started as programs.
  const bool executable = S_ISREG(st.st_mode) && ::access(natif.c_str(), X_OK) == 0;
  const bool verbeLancer = AVerbe.empty() || SameText(AVerbe, u"open") || SameText(AVerbe, u"runas");
  // Both conditions are needed: an executable script with the verb "edit" goes to the desktop, and
  // so does a non-executable text with "open".
  return !(verbeLancer && executable);
}

// The program to start for a file: itself, or a bare name found on the PATH;
// false with the code when it is neither.
bool ProgrammePour(StringView AFichier, const std::vector<String>& AArguments, ProcessStart& ADepart,
                   DWORD& ACode) {
  std::string natif;
  if (!EssayerCheminNatif(AFichier, natif, &ACode) || natif.empty()) {
    if (natif.empty()) ACode = ERROR_FILE_NOT_FOUND;
    return false;
  }
  struct stat st {};
  // A bare name is not checked here, so a missing one shows up only when CreateProcess fails.
  if (natif.find('/') != std::string::npos && ::stat(natif.c_str(), &st) != 0) {
    ACode = ERROR_FILE_NOT_FOUND;
    return false;
  }
  ADepart.program = FromUtf8(natif);
  ADepart.arguments = AArguments;
  return true;
}

// When it returns at all it returns false, so callers can end with `return Echec(...)` in both
// modes. The last error is set only when nothing is raised.
bool Echec(StringView AFichier, DWORD ACode, bool ALeverException) {
  if (ALeverException)
    throw Exception(Format(SImpossibleDeLancer, AFichier, static_cast<int32_t>(ACode), SysErrorMessage(ACode)));
  SetLastError(ACode);
  return false;
}

// A document, a folder or a link, through the program's one opener (which
// says in words a handler that fails later). Its refusals and a desktop with
// no handler are said in words too, never by a code.
bool OuvrirParLeBureau(StringView AFichier, StringView AVerbe, bool ALeverException) {
  String message;
  DWORD code = ERROR_SUCCESS;
  // "runas" opens a document as "open" does: this desktop asks no elevation for it.
  if (OuvrirDocument(AFichier, SameText(AVerbe, u"runas") ? StringView(u"open") : AVerbe, &message, &code))
    return true;
  if (!ALeverException) {
    // The opener may refuse without giving a code; ERROR_NO_ASSOCIATION then takes its place, so
    // that a false answer does not come with a last error of success.
    SetLastError(code == ERROR_SUCCESS ? ERROR_NO_ASSOCIATION : code);
    return false;
  }
  // No handler on this desktop: what to install.
  if (code == ERROR_NO_ASSOCIATION && !OuvreurDuBureauPresent())
    throw Exception(Format(SImpossibleDOuvrir, AFichier, LoadResString(SOuvreurBureauAbsent)));
  throw Exception(message);
}

bool Attendre(const RefPtr<IHandle>& AProcessus, uint32_t& ACodeSortie, IAttente* AAttente, uint32_t ADelaiMax) {
  if (AAttente) {
    auto condition = New<TConditionAttenteFinProcessus>(AProcessus.get(), ADelaiMax);
    // With this 1000 ms interval, the end of the process or its deadline may be noticed about a
    // second late.
    AAttente->Attendre(condition.get(), 1000);
    const uint64_t resultat = condition->GetResultat();
    // The abort is tested first and leaves ACodeSortie as it was. A timeout arrives as
    // 0x1000005B4: the low 32 bits give 0x5B4, that is 1460, and bits 32-39 give 1, so the answer
    // is false.
    if ((resultat >> 40) & 0xFF) throw CreerExceptionArretApplication();
    ACodeSortie = static_cast<uint32_t>(resultat);
    return ((resultat >> 32) & 0xFF) == 0;
  }
  const HANDLE h = AProcessus->GetHandle();
  // Zero means no limit to the callers but an immediate return to WaitForSingleObject, hence the
  // change to INFINITE.
  if (WaitForSingleObject(h, ADelaiMax == 0 ? INFINITE : ADelaiMax) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    ACodeSortie = code;
    return true;
  }
  ACodeSortie = kCodeDelaiDepasse;
  TerminateProcess(h, kCodeDelaiDepasse);
  return false;
}

bool LancerEtAttendre(StringView AFichier, const std::vector<String>& AArguments, StringView ARepertoire,
                      StringView AVerbe, uint32_t AAffichage, bool ALeverException, TComponent* AParent,
                      uint32_t& ACodeSortie, IAttente* AAttente, uint32_t ADelaiMax) {
  ACodeSortie = 0;
  // Taken before the start: from here on, both the normal path and the catch must hand the token
  // back, or the windows would stay disabled after a failure or an abort.
  TypeJetonFenetres fenetres = AAttente ? AAttente->DesactiverFenetres() : nullptr;
  try {
    RefPtr<IHandle> processus = New<TObjHandle>(INVALID_HANDLE_VALUE);
    bool resultat = false;
    if (LancerProcessusArguments(AFichier, AArguments, ARepertoire, AVerbe, AAffichage, ALeverException, AParent,
                                 processus.get())) {
      if (processus->GetHandle() == INVALID_HANDLE_VALUE) {
        resultat = true;  // a document's handler: nothing to wait for
      } else {
        resultat = Attendre(processus, ACodeSortie, AAttente, ADelaiMax);
      }
    }
    if (AAttente) AAttente->ReactiverFenetres(fenetres);
    return resultat;
  } catch (...) {
    if (AAttente) AAttente->ReactiverFenetres(fenetres);
    throw;
  }
}

}  // namespace

// The deadline runs from construction, so the condition is made once the process has started. The
// largest int64_t stands for no deadline.
TConditionAttenteFinProcessus::TConditionAttenteFinProcessus(IHandle* AProcessus, uint32_t ADelaiMax)
    : TAvecInterfaces(true),
      FProcessus(AProcessus),
      FEcheance(ADelaiMax == 0 ? std::numeric_limits<int64_t>::max() : TickCountMs() + ADelaiMax) {}

bool TConditionAttenteFinProcessus::EstRemplie(bool AArret, bool) {
  // Once met, the condition stays met: a later call neither terminates the process again nor
  // changes the result.
  if (FTermine) return true;
  const HANDLE h = FProcessus ? FProcessus->GetHandle() : INVALID_HANDLE_VALUE;
  DWORD code = STILL_ACTIVE;
  if (!GetExitCodeProcess(h, &code)) code = 0;  // no process to watch: over
  // The exit is looked at before the stop and the deadline, so a process that has already ended
  // keeps its own code even when this is noticed late.
  if (code != STILL_ACTIVE) {
    FCodeSortie = code;
    FTermine = true;
  } else if (AArret) {
    FAbandonne = true;
    FTermine = true;
    TerminateProcess(h, 0);
  } else if (FEcheance != std::numeric_limits<int64_t>::max() && TickCountMs() > FEcheance) {
    FDelaiDepasse = true;
    FTermine = true;
    FCodeSortie = kCodeDelaiDepasse;
    TerminateProcess(h, kCodeDelaiDepasse);
  }
  return FTermine;
}

// An abort gives 1 << 40 with an exit code of 0, so the low 32 bits alone cannot tell it from a
// normal end; the flags must be read too.
uint64_t TConditionAttenteFinProcessus::GetResultat() {
  return static_cast<uint64_t>(FCodeSortie) | (static_cast<uint64_t>(FDelaiDepasse ? 1 : 0) << 32) |
         (static_cast<uint64_t>(FAbandonne ? 1 : 0) << 40);
}

bool LancerProcessusArguments(StringView AFichier, const std::vector<String>& AArguments, StringView ARepertoire,
                              StringView AVerbe, uint32_t, bool ALeverException, TComponent*, IHandle* AProcessus) {
  // The desktop branch uses neither the arguments nor the folder and leaves AProcessus untouched,
  // which LancerEtAttendre relies on to skip the wait.
  if (PourLeBureau(AFichier, AVerbe)) return OuvrirParLeBureau(AFichier, AVerbe, ALeverException);
  ProcessStart depart;
  DWORD code = ERROR_SUCCESS;
  if (!ProgrammePour(AFichier, AArguments, depart, code)) return Echec(AFichier, code, ALeverException);
  if (!ARepertoire.empty()) {
    std::string dossier;
    // A folder that cannot be converted fails the call before any process exists; the error names
    // the file, not the folder.
    if (!EssayerCheminNatif(ARepertoire, dossier, &code)) return Echec(AFichier, code, ALeverException);
    depart.directory = FromUtf8(dossier);
  }
  // The verb takes no part in the start itself: "runas" starts a program just as "open" does.
  const HANDLE h = CreateProcess(depart);
  if (!h) return Echec(AFichier, GetLastError(), ALeverException);
  // The handle passes to AProcessus; without one it is closed here, since the caller never sees it
  // and could not do so.
  if (AProcessus) {
    AProcessus->SetHandle(h);
  } else {
    CloseHandle(h);
  }
  return true;
}

bool LancerProcessus(StringView AFichier, StringView AParametres, StringView ARepertoire, StringView AVerbe,
                     bool AAvecParametres, uint32_t AAffichage, bool ALeverException, TComponent* AParent,
                     IHandle* AProcessus) {
  // Without AAvecParametres the parameter text is ignored, even when it is not empty.
  return LancerProcessusArguments(AFichier, AAvecParametres ? CommandLineToArgv(AParametres) : std::vector<String>(),
                                  ARepertoire, AVerbe, AAffichage, ALeverException, AParent, AProcessus);
}

bool LancerProcessusEtAttendre(StringView AFichier, StringView AParametres, StringView ARepertoire,
                               StringView AVerbe, bool AAvecParametres, uint32_t AAffichage, bool ALeverException,
                               TComponent* AParent, uint32_t& ACodeSortie, IAttente* AAttente, uint32_t ADelaiMax) {
  return LancerEtAttendre(AFichier, AAvecParametres ? CommandLineToArgv(AParametres) : std::vector<String>(),
                          ARepertoire, AVerbe, AAffichage, ALeverException, AParent, ACodeSortie, AAttente, ADelaiMax);
}

bool LancerProcessusArgumentsEtAttendre(StringView AFichier, const std::vector<String>& AArguments,
                                        StringView ARepertoire, StringView AVerbe, uint32_t AAffichage,
                                        bool ALeverException, TComponent* AParent, uint32_t& ACodeSortie,
                                        IAttente* AAttente, uint32_t ADelaiMax) {
  return LancerEtAttendre(AFichier, AArguments, ARepertoire, AVerbe, AAffichage, ALeverException, AParent,
                          ACodeSortie, AAttente, ADelaiMax);
}

void RelancerProgrammeOriginal() {
  // Raises on failure and keeps no handle, so the restarted program is not waited for.
  LancerProcessusArguments(TSingletonLancementADistance::ExeOriginalDistant(),
                           TSingletonLancementADistance::ParametresOriginaux(), u"", u"open", SW_SHOWNORMAL, true,
                           nullptr, nullptr);
}

void AfficherDansExplorateur(StringView AChemin) {
  if (!ExtraireNomFichier(AChemin).empty()) {
    // The file manager opens the file's folder (this desktop's managers take
    // no "select" request).
    const String dossier = ExtraireDossier(AChemin);
    // "explore" is not a launching verb, so an existing folder goes to the desktop. An empty
    // folder part stands for the current folder, hence ".".
    LancerProcessus(dossier.empty() ? String(u".") : dossier, u"", u"", u"explore", false, SW_SHOWNORMAL, true,
                    nullptr, nullptr);
  } else {
    LancerProcessus(AChemin, u"", u"", u"explore", false, SW_SHOW, true, nullptr, nullptr);
  }
}
