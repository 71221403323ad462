/*
 * Runs the background loop behind the HTTP client settings, around one live record, FConfig,
 * guarded by FSectionCritique. Callers change the record themselves under that lock through
 * Modifier, then signal FEvenement; the thread wakes in Execute, and Passe steps the queued
 * treatments, copies the record to the XML tree and writes the file. The record's revision links
 * these steps: compared with a caller's copy it detects a stale edit, compared with
 * FRevisionDerniereEcriture it tells whether to write. Pass numbers published under FMutexEcriture
 * tell AttendreEcriture when a change has been through its write.
 */
#include "internet/configuration/ThreadConfigClientsHttp.h"

#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/diagnostics/JournalEvenements.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "platform/loop/ChangeNotification.h"
#include "platform/system/Synchro.h"
#include "platform/system/Threads.h"
#include "platform/system/Ticks.h"

namespace {

Exception ErreurAppelConfigClientsHttp(const char16_t* AAppel) {
  return CreerExceptionDerniereErreurWindows(SErreurInterneAppelSysteme, AAppel);
}

void VerifierNomServeur(StringView ANom) {
  if (ANom.find(u'/') != StringView::npos) throw Exception(LoadResString(SNomServeurAvecBarreOblique));
}

// Forwards the persistence's external-change callback to the thread's reload.
class TTraitementModifExterneConfigClientsHttp
    : public TAvecInterfaces<TObjetInterfacable, ITraitementModifExternePersistanceApplicatif> {
 public:
  explicit TTraitementModifExterneConfigClientsHttp(TThreadConfigClientsHttp* AThread)
      : TAvecInterfaces(true), FThread(AThread) {}
  void SurModificationExterne(IPersistanceParametresApplicatifPartages*, bool) override {
    FThread->RechargerApresModifExterne();
  }

 private:
  TThreadConfigClientsHttp* FThread;  // not counted: the thread outlives its persistence
};

}  // namespace

TThreadConfigClientsHttp::TThreadConfigClientsHttp(StringView ANomDossierFichierConfig, StringView AUserAgent)
    : TNVThread(nullptr, true) {
  // Auto-reset and initially unsignalled: several signals sent before a wake merge into one pass,
  // which is enough because a pass handles the whole queue and the latest configuration.
  FEvenement = CreateEvent(false, false);
  if (!FEvenement) throw ErreurAppelConfigClientsHttp(u"CreateEvent");
  const TypeRestrictionsApiWindows& restrictions = RestrictionsApiWindows();
  FConfig.SetUserAgent(AUserAgent);
  FConfig.SetUtiliserVersionsTLSDuSysteme(restrictions.UtiliserVersionsTLSDuSysteme);
  FConfig.SetSansSupportTls1_3(restrictions.WinhttpSansSupportTls1_3);
  // Starting values: loading a file that has a Version1 element replaces both lists with those of
  // the file.
  for (const char16_t* e : {u"127.0.0.1", u"localhost", u"<local>"}) FConfig.AjouterExceptionProxiesConnue(e);
  FConfig.AjouterUrlTest(u"https://www.google.com/");
  FConfig.AjouterUrlTest(u"https://www.microsoft.com/");
  FNomDossierASurveiller = String(ANomDossierFichierConfig);
  // The folder is later joined directly to the file name, hence the final slash: "conf" becomes
  // "conf/". An empty folder stays empty instead of becoming the root "/".
  if (!FNomDossierASurveiller.empty() && FNomDossierASurveiller.back() != u'/') FNomDossierASurveiller += u'/';
}

TThreadConfigClientsHttp::~TThreadConfigClientsHttp() {
  // The thread waits on FEvenement and uses this class's members, so it must have ended before the
  // handle is closed; the base destructor would be too late.
  StopAndWait();
  if (FEvenement) CloseHandle(FEvenement);
}

void TThreadConfigClientsHttp::SignalerEvenement() {
  if (!SetEvent(FEvenement)) throw ErreurAppelConfigClientsHttp(u"SetEvent");
}

// A treatment advances by one step in a pass, and a pass needs a signal: an unfinished one moves
// on only after another SignalerEvenement.
void TThreadConfigClientsHttp::AjouterTraitement(ITraitementConfigClientsHttp* ATraitement) {
  {
    std::lock_guard verrou(FSectionCritique);
    FTraitementsEnCours.emplace_back(ATraitement);
  }
  SignalerEvenement();
}

void TThreadConfigClientsHttp::DemanderArret() {
  {
    std::lock_guard verrou(FSectionCritique);
    FArretDemande = true;
  }
  SignalerEvenement();
}

// ---------------------------------------------------------------------------
// Copies and edits

bool TThreadConfigClientsHttp::Rafraichir(TypeConfigClientsHttp& AConfig) {
  if (AConfig.Revision() == FConfig.Revision()) return false;
  AConfig = FConfig.Dupliquer();
  return true;
}

// Common path of the edits. Example: with the live record and the copy at revision 12, adding a
// new name takes the record to 13, the second Rafraichir brings the copy to 13 and the answer is
// true. Adding a name already present leaves 12 and answers false. A copy at 11 is refreshed and
// the edit is not run.
template <class F>
bool TThreadConfigClientsHttp::Modifier(TypeConfigClientsHttp& AConfig, F&& AEdition) {
  bool change = false;
  {
    std::lock_guard verrou(FSectionCritique);
    // An edit made from an out-of-date copy is not applied: it would undo what
    // the holder has not seen. It answers false, and the holder's copy becomes
    // the current configuration.
    if (Rafraichir(AConfig)) return false;
    AEdition();
    change = Rafraichir(AConfig);
    SignalerEvenement();
  }
  // Waits with the lock released: Passe needs FSectionCritique to take the configuration, so
  // holding it here would block the awaited pass until the time-out.
  if (change) AttendreEcriture();
  return change;
}

void TThreadConfigClientsHttp::AttendreEcriture() {
  // A treatment stepped by Passe may get here on the thread itself, which would then wait for a
  // pass that only it can run.
  if (GetCurrentThreadId() == ThreadID()) return;
  uint64_t attendue = 0;
  {
    // The next pass to take the configuration takes it with every change
    // made so far (a pass writing now may hold an older one).
    std::lock_guard verrou(FSectionCritique);
    // With 7 passes taken, pass 8 is awaited: the end of pass 7 brings FPassesEcrites to 7 and
    // does not release the waiter.
    attendue = FPassesPrises + 1;
  }
  // Signals again because the edit's own signal may already have been consumed by a pass taken
  // before attendue was read; the wait could then last until the time-out.
  SignalerEvenement();
  std::unique_lock verrou(FMutexEcriture);
  FFinEcriture.wait_for(verrou, std::chrono::milliseconds(kAttenteMaxMs),
                        [&] { return !FEnMarche || FPassesEcrites >= attendue; });
}

bool TThreadConfigClientsHttp::VerifierChangementConfig(TypeConfigClientsHttp& AConfig, bool AVerifierConfigSysteme) {
  std::lock_guard verrou(FSectionCritique);
  if (AVerifierConfigSysteme) VerifierConfigSysteme();
  return Rafraichir(AConfig);
}

bool TThreadConfigClientsHttp::SetAnciennesVersionsTLS(bool AAnciennesVersionsTLS, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] { FConfig.SetAnciennesVersionsTLS(AAnciennesVersionsTLS); });
}
bool TThreadConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre,
                                                   TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] { FConfig.SetGenreConfigProxy(AGenre); });
}
bool TThreadConfigClientsHttp::SetProxyHttpNorvane(StringView AProxy, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] { FConfig.SetProxyHttpNorvane(AProxy); });
}
bool TThreadConfigClientsHttp::SetProxyHttpsNorvane(StringView AProxy, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] { FConfig.SetProxyHttpsNorvane(AProxy); });
}
bool TThreadConfigClientsHttp::SetTabExceptionsProxiesNorvane(const TypeTabChaines& ATabExceptions,
                                                              TypeConfigClientsHttp& AConfig) {
  const TypeTabChaines copie = ATabExceptions;
  return Modifier(AConfig, [&] { FConfig.SetTabExceptionsProxiesNorvane(copie); });
}
bool TThreadConfigClientsHttp::SetUrlConfigProxies(StringView AUrl, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] { FConfig.SetUrlConfigProxies(AUrl); });
}
bool TThreadConfigClientsHttp::AjouterProxyConnu(StringView AProxy, TypeConfigClientsHttp& AConfig) {
  VerifierNomServeur(AProxy);
  return Modifier(AConfig, [&] { FConfig.AjouterProxyConnu(AProxy); });
}
// Removal and addition form one edit, so no holder sees the state between them. The removal also
// clears the Norvane proxy fields that name AAvant and drops its credentials, which are not
// carried over to AApres. A proxy used by the system configuration is not removed; AApres is then
// added beside it.
bool TThreadConfigClientsHttp::RenommerProxyConnu(StringView AAvant, StringView AApres,
                                                  TypeConfigClientsHttp& AConfig) {
  VerifierNomServeur(AApres);
  return Modifier(AConfig, [&] {
    FConfig.SupprimerProxyConnu(AAvant);
    FConfig.AjouterProxyConnu(AApres);
  });
}
bool TThreadConfigClientsHttp::SupprimerTabProxiesConnus(const TypeTabChaines& ATabProxies,
                                                         TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] {
    for (const String& p : ATabProxies) FConfig.SupprimerProxyConnu(p);
  });
}
bool TThreadConfigClientsHttp::AjouterExceptionProxiesConnue(StringView AException, TypeConfigClientsHttp& AConfig) {
  VerifierNomServeur(AException);
  return Modifier(AConfig, [&] { FConfig.AjouterExceptionProxiesConnue(AException); });
}
bool TThreadConfigClientsHttp::RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres,
                                                              TypeConfigClientsHttp& AConfig) {
  VerifierNomServeur(AApres);
  return Modifier(AConfig, [&] {
    FConfig.SupprimerExceptionProxiesConnue(AAvant);
    FConfig.AjouterExceptionProxiesConnue(AApres);
  });
}
bool TThreadConfigClientsHttp::SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& ATabExceptions,
                                                                    TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] {
    for (const String& e : ATabExceptions) FConfig.SupprimerExceptionProxiesConnue(e);
  });
}
bool TThreadConfigClientsHttp::AjouterUrlConfigProxiesConnue(StringView AUrl, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] { FConfig.AjouterUrlConfigProxiesConnue(AUrl); });
}
bool TThreadConfigClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres,
                                                              TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] {
    FConfig.SupprimerUrlConfigProxiesConnue(AAvant);
    FConfig.AjouterUrlConfigProxiesConnue(AApres);
  });
}
bool TThreadConfigClientsHttp::SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& ATabUrl,
                                                                   TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] {
    for (const String& u : ATabUrl) FConfig.SupprimerUrlConfigProxiesConnue(u);
  });
}
bool TThreadConfigClientsHttp::AjouterUrlTest(StringView AUrl, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] { FConfig.AjouterUrlTest(AUrl); });
}
bool TThreadConfigClientsHttp::RenommerUrlTest(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] {
    FConfig.SupprimerUrlTest(AAvant);
    FConfig.AjouterUrlTest(AApres);
  });
}
bool TThreadConfigClientsHttp::SupprimerTabUrlTest(const TypeTabChaines& ATabUrl, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] {
    for (const String& u : ATabUrl) FConfig.SupprimerUrlTest(u);
  });
}
// The order matters: the Norvane settings become the machine's default, VerifierConfigSysteme
// reads that default back into the system fields, and only then does the mode switch to them. If
// the first step throws, the mode keeps its value.
bool TThreadConfigClientsHttp::CopierConfigNorvaneVersConfigSysteme(TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] {
    FConfig.ConstruireInfoProxyDeGenre(gcpConfigNorvane).SetConfigProxyParDefaut();
    VerifierConfigSysteme();
    FConfig.SetGenreConfigProxy(gcpConfigSysteme);
  });
}
bool TThreadConfigClientsHttp::AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition,
                                                               TypeConfigClientsHttp& AConfig) {
  const TypePropositionModifConfigClientsHttp copie = AProposition;
  return Modifier(AConfig, [&] { FConfig.AppliquerPropositionModif(copie); });
}
bool TThreadConfigClientsHttp::NotifierChangementConfigSystemeWin32(TypeConfigClientsHttp& AConfig) {
  std::lock_guard verrou(FSectionCritique);
  // Moves the revision although no field changes, so that the other holders' copies count as out
  // of date and the next pass writes the file. There is no refusal test here, hence the constant
  // answer.
  FConfig.IncRevision();
  AConfig = FConfig.Dupliquer();
  SignalerEvenement();
  return true;
}
bool TThreadConfigClientsHttp::AutoriserBasicEnClair(StringView AProxy, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&] { FConfig.AutoriserBasicEnClair(AProxy); });
}

// ---------------------------------------------------------------------------
// Credentials

bool TThreadConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                                                   uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth) {
  std::lock_guard verrou(FSectionCritique);
  // The lookup may record a new scheme for the stored credentials, which moves the revision; the
  // signal gets it written, without waiting for the write.
  const int32_t avant = FConfig.Revision();
  const bool r = FConfig.TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, ASchemaRetenu, AInfoAuth);
  if (FConfig.Revision() != avant) SignalerEvenement();
  return r;
}

void TThreadConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  {
    std::lock_guard verrou(FSectionCritique);
    // Moves the revision even though copies carry no credentials, so the next edit made from an
    // earlier copy is refused once and that copy refreshed.
    FConfig.SetInfoAuthProxy(AProxy, AInfoAuth);
    SignalerEvenement();
  }
  AttendreEcriture();
}

TypeTabChaines TThreadConfigClientsHttp::GetTabProxiesAvecInfoAuth() {
  std::lock_guard verrou(FSectionCritique);
  return FConfig.GetTabProxiesAvecInfoAuth();
}

void TThreadConfigClientsHttp::SupprimerInfoAuthDeProxies(const TypeTabChaines& ATabProxies) {
  {
    std::lock_guard verrou(FSectionCritique);
    const int32_t avant = FConfig.Revision();
    for (const String& p : ATabProxies) FConfig.SupprimerInfoAuthDeProxy(p);
    if (FConfig.Revision() == avant) return;
    SignalerEvenement();
  }
  AttendreEcriture();
}

TypeTabChaines TThreadConfigClientsHttp::GetAnomaliesLecture() {
  std::lock_guard verrou(FSectionCritique);
  return FAnomaliesLecture;
}

// ---------------------------------------------------------------------------
// The thread

void TThreadConfigClientsHttp::VerifierConfigSysteme() {
  // Called with FSectionCritique held. The comparison with the last configuration seen matters:
  // assigning the exceptions moves the revision even for equal lists, so without it each check
  // would cause a write of the file.
  TypeInfoProxyHttp systeme;
  try {
    systeme = TypeInfoProxyHttp::GetConfigProxyParDefaut();
  } catch (const Exception&) {
    return;  // unreadable now: the next check tries again
  }
  if (systeme == FInfoProxyParDefautSysteme) return;
  FInfoProxyParDefautSysteme = systeme;
  FConfig.AffecterInfoProxySysteme(systeme);
  SignalerEvenement();
}

void TThreadConfigClientsHttp::PurgerNomsInvalides() {
  const int32_t avant = FConfig.Revision();
  // Walks copies of the lists because the removals erase from the originals. Entries that the
  // system configuration uses are refused by the removal methods and stay, even with a slash.
  for (const String& p : TypeTabChaines(FConfig.TabProxiesConnus()))
    if (p.find(u'/') != String::npos) FConfig.SupprimerProxyConnu(p);
  for (const String& e : TypeTabChaines(FConfig.TabExceptionsProxiesConnues()))
    if (e.find(u'/') != String::npos) FConfig.SupprimerExceptionProxiesConnue(e);
  if (FConfig.Revision() != avant) SignalerEvenement();
}

void TThreadConfigClientsHttp::ChargerDepuisPersistance() {
  TypeTabChaines anomalies;
  FConfig.LireXml(FPersistance->GetNodeRoot(), &anomalies);
  VerifierConfigSysteme();
  // Recorded before the purge: what was just read needs no write, but a purge does. If loading
  // ends at revision 40 and one known exception is purged, the record is at 41 and the next pass
  // writes it.
  FRevisionDerniereEcriture = FConfig.Revision();
  PurgerNomsInvalides();
  FAnomaliesLecture = anomalies;
  if (!anomalies.empty()) {
    // A refused value is reported where administrators look, and the
    // configuration goes on with its default.
    TEventLogger journal(u"Norvane", u"ConfigClientsHttp");
    for (const String& a : anomalies) journal.EcrireMessageAvertissement(a, 0, 0);
  }
}

void TThreadConfigClientsHttp::RechargerApresModifExterne() {
  FPersistance->LireFichier();
  {
    std::lock_guard verrou(FSectionCritique);
    ChargerDepuisPersistance();
  }
  WakeMainThread();
}

void TThreadConfigClientsHttp::Passe(bool& AArretDu) {
  bool ecrire = false;
  uint64_t passe = 0;
  {
    std::lock_guard verrou(FSectionCritique);
    passe = ++FPassesPrises;
    // Works on a counted snapshot: a treatment may queue another one through AjouterTraitement,
    // which the recursive lock allows, and that could invalidate the iteration. The newcomer is
    // stepped in the next pass, already signalled.
    const std::vector<RefPtr<ITraitementConfigClientsHttp>> instantane = FTraitementsEnCours;
    for (const RefPtr<ITraitementConfigClientsHttp>& t : instantane) {
      t->Traiter(FConfig);
      if (t->EstAcheve()) {
        for (auto it = FTraitementsEnCours.begin(); it != FTraitementsEnCours.end(); ++it)
          if (it->get() == t.get()) {
            FTraitementsEnCours.erase(it);
            break;
          }
      }
    }
    if (FRevisionDerniereEcriture != FConfig.Revision()) {
      // Only the XML tree is filled under the lock; the file is written after its release, so
      // callers do not wait for the disk. EcrireXml does not move the revision, so the one
      // recorded next matches the tree.
      FConfig.EcrireXml(FPersistance->GetNodeRoot());
      FRevisionDerniereEcriture = FConfig.Revision();
      ecrire = true;
    }
    // Decided under the lock but tested by Execute after the write below, so a last change reaches
    // the file before the thread stops.
    AArretDu = FArretDemande && FTraitementsEnCours.empty();
  }
  if (ecrire) FPersistance->EcrireFichier();
  {
    std::lock_guard verrou(FMutexEcriture);
    // Published even when there was nothing to write, since waiters count passes. If EcrireFichier
    // throws, this is skipped and the cleanup in Execute releases them.
    FPassesEcrites = passe;
  }
  FFinEcriture.notify_all();
  if (ecrire) WakeMainThread();
}

void TThreadConfigClientsHttp::Execute() {
  RefPtr<TPersistanceParametresApplicatif> persistance;
  HANDLE notification = INVALID_HANDLE_VALUE;
  // Cleanup for each way out, exceptions included. Clearing FEnMarche releases callers blocked in
  // AttendreEcriture; FPersistance, a plain pointer, is cleared before the reference behind it is
  // dropped. It is declared after the variables it refers to, so it is destroyed before them.
  struct Fin {
    TThreadConfigClientsHttp* t;
    HANDLE& n;
    RefPtr<TPersistanceParametresApplicatif>& p;
    ~Fin() {
      {
        std::lock_guard verrou(t->FMutexEcriture);
        t->FEnMarche = false;
      }
      t->FFinEcriture.notify_all();
      if (n != INVALID_HANDLE_VALUE) FindCloseChangeNotification(n);
      if (p) p->SetTraitementModifExterne(nullptr);
      t->FPersistance = nullptr;
      p = nullptr;
    }
  } fin{this, notification, persistance};

  {
    std::lock_guard verrou(FMutexEcriture);
    FEnMarche = true;
  }
  persistance = New<TPersistanceParametresApplicatif>(FNomDossierASurveiller + kNomFichier, u"1");
  persistance->SetTraitementModifExterne(New<TTraitementModifExterneConfigClientsHttp>(this).get());
  FPersistance = persistance.get();
  {
    std::lock_guard verrou(FSectionCritique);
    ChargerDepuisPersistance();
    FProchaineVerifSysteme = GetTickCount64() + kIntervalleVerifSystemeMs;
  }
  SignalerFinInitialisation();

  std::string dossier;
  DWORD erreur = 0;
  if (!EssayerCheminNatif(FNomDossierASurveiller, dossier, &erreur)) {
    // Put back as the last error because the exception is built from it.
    SetLastError(erreur);
    throw ErreurAppelConfigClientsHttp(u"FindFirstChangeNotification");
  }
  notification = FindFirstChangeNotification(dossier, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (notification == INVALID_HANDLE_VALUE) throw ErreurAppelConfigClientsHttp(u"FindFirstChangeNotification");
  // Catches a change made between the first load and the start of the watch, which gives no
  // notification.
  persistance->VerifierModifExterne();

  // The wait reports the lowest signalled index, so pending edits are handled before a change of
  // the file.
  const HANDLE objets[2] = {FEvenement, notification};
  for (;;) {
    const DWORD r = WaitForMultipleObjects(2, objets, false, kAttenteMaxMs);
    if (r == WAIT_OBJECT_0) {
      bool arret = false;
      Passe(arret);
      if (arret) break;
    } else if (r == WAIT_OBJECT_0 + 1) {
      // Re-armed before the check, so a change arriving during the check signals again. The watch
      // covers the folder, so this thread's own writes set it off too.
      if (!FindNextChangeNotification(notification))
        throw ErreurAppelConfigClientsHttp(u"FindNextChangeNotification");
      persistance->VerifierModifExterne();
    } else if (r == WAIT_TIMEOUT) {
      std::lock_guard verrou(FSectionCritique);
      const uint64_t maintenant = GetTickCount64();
      // Reached only after 10000 ms without a signal: with an interval of 50000 ms, an idle thread
      // checks at about the fifth time-out, a busy one later.
      if (maintenant >= FProchaineVerifSysteme) {
        FProchaineVerifSysteme = maintenant + kIntervalleVerifSystemeMs;
        VerifierConfigSysteme();
      }
    } else {
      throw ErreurAppelConfigClientsHttp(u"WaitForMultipleObjects");
    }
  }
}
