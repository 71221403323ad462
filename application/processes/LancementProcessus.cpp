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

// What to start for a file and a verb: the program itself, or the desktop's
// handler for a document; false with the code when nothing fits.
// `ASansOuvreur`: nothing fits because the desktop has no handler at all.
bool ProgrammePour(StringView AFichier, StringView AVerbe, const std::vector<String>& AArguments,
                   ProcessStart& ADepart, DWORD& ACode, bool& ASansOuvreur) {
  ASansOuvreur = false;
  std::string natif;
  if (!EssayerCheminNatif(AFichier, natif, &ACode) || natif.empty()) {
    if (natif.empty()) ACode = ERROR_FILE_NOT_FOUND;
    return false;
  }
  const bool nomNu = natif.find('/') == std::string::npos;
  struct stat st {};
  const bool existe = ::stat(natif.c_str(), &st) == 0;
  const bool executable = existe && S_ISREG(st.st_mode) && ::access(natif.c_str(), X_OK) == 0;
  const bool verbeLancer = AVerbe.empty() || SameText(AVerbe, u"open") || SameText(AVerbe, u"runas");
  if (verbeLancer && (executable || (nomNu && !existe))) {
    ADepart.program = FromUtf8(natif);
    ADepart.arguments = AArguments;
    return true;
  }
  if (!existe) {
    ACode = ERROR_FILE_NOT_FOUND;
    return false;
  }
  // A name starting with "-" would read as an option: make it a path.
  if (natif[0] == '-') natif = "./" + natif;
  if (verbeLancer || SameText(AVerbe, u"edit") || SameText(AVerbe, u"explore")) {
    if (!OuvreurDuBureauPresent()) {
      ACode = ERROR_NO_ASSOCIATION;
      ASansOuvreur = true;
      return false;
    }
    ADepart.program = u"xdg-open";
    ADepart.arguments = {FromUtf8(natif)};
    return true;
  }
  if (SameText(AVerbe, u"print") && S_ISREG(st.st_mode)) {
    ADepart.program = u"lp";
    ADepart.arguments = {u"--", FromUtf8(natif)};
    return true;
  }
  ACode = ERROR_NO_ASSOCIATION;
  return false;
}

bool Echec(StringView AFichier, DWORD ACode, bool ALeverException, bool ASansOuvreur = false) {
  // No handler on this desktop: what to install, rather than a code.
  if (ALeverException && ASansOuvreur)
    throw Exception(Format(SImpossibleDOuvrir, AFichier, LoadResString(SOuvreurBureauAbsent)));
  if (ALeverException)
    throw Exception(Format(SImpossibleDeLancer, AFichier, static_cast<int32_t>(ACode), SysErrorMessage(ACode)));
  SetLastError(ACode);
  return false;
}

bool Attendre(const RefPtr<IHandle>& AProcessus, uint32_t& ACodeSortie, IAttente* AAttente, uint32_t ADelaiMax) {
  if (AAttente) {
    auto condition = New<TConditionAttenteFinProcessus>(AProcessus.get(), ADelaiMax);
    AAttente->Attendre(condition.get(), 1000);
    const uint64_t resultat = condition->GetResultat();
    if ((resultat >> 40) & 0xFF) throw CreerExceptionArretApplication();
    ACodeSortie = static_cast<uint32_t>(resultat);
    return ((resultat >> 32) & 0xFF) == 0;
  }
  const HANDLE h = AProcessus->GetHandle();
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

TConditionAttenteFinProcessus::TConditionAttenteFinProcessus(IHandle* AProcessus, uint32_t ADelaiMax)
    : TAvecInterfaces(true),
      FProcessus(AProcessus),
      FEcheance(ADelaiMax == 0 ? std::numeric_limits<int64_t>::max() : TickCountMs() + ADelaiMax) {}

bool TConditionAttenteFinProcessus::EstRemplie(bool AArret, bool) {
  if (FTermine) return true;
  const HANDLE h = FProcessus ? FProcessus->GetHandle() : INVALID_HANDLE_VALUE;
  DWORD code = STILL_ACTIVE;
  if (!GetExitCodeProcess(h, &code)) code = 0;  // no process to watch: over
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

uint64_t TConditionAttenteFinProcessus::GetResultat() {
  return static_cast<uint64_t>(FCodeSortie) | (static_cast<uint64_t>(FDelaiDepasse ? 1 : 0) << 32) |
         (static_cast<uint64_t>(FAbandonne ? 1 : 0) << 40);
}

bool LancerProcessusArguments(StringView AFichier, const std::vector<String>& AArguments, StringView ARepertoire,
                              StringView AVerbe, uint32_t, bool ALeverException, TComponent*, IHandle* AProcessus) {
  ProcessStart depart;
  DWORD code = ERROR_SUCCESS;
  bool sansOuvreur = false;
  if (!ProgrammePour(AFichier, AVerbe, AArguments, depart, code, sansOuvreur))
    return Echec(AFichier, code, ALeverException, sansOuvreur);
  if (!ARepertoire.empty()) {
    std::string dossier;
    if (!EssayerCheminNatif(ARepertoire, dossier, &code)) return Echec(AFichier, code, ALeverException);
    depart.directory = FromUtf8(dossier);
  }
  const HANDLE h = CreateProcess(depart);
  if (!h) return Echec(AFichier, GetLastError(), ALeverException);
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
  LancerProcessusArguments(TSingletonLancementADistance::ExeOriginalDistant(),
                           TSingletonLancementADistance::ParametresOriginaux(), u"", u"open", SW_SHOWNORMAL, true,
                           nullptr, nullptr);
}

void AfficherDansExplorateur(StringView AChemin) {
  if (!ExtraireNomFichier(AChemin).empty()) {
    // The file manager opens the file's folder (this desktop's managers take
    // no "select" request).
    const String dossier = ExtraireDossier(AChemin);
    LancerProcessus(dossier.empty() ? String(u".") : dossier, u"", u"", u"explore", false, SW_SHOWNORMAL, true,
                    nullptr, nullptr);
  } else {
    LancerProcessus(AChemin, u"", u"", u"explore", false, SW_SHOW, true, nullptr, nullptr);
  }
}
