/*
 * Drives a program mode through start-up, run and shut-down, with a process-wide extension
 * dictionary as the shared state through which services are published and found. The base class
 * publishes the services common to the modes and guarantees the finalise step; the second class
 * adds the form library's message loop, its hooks and the display settings. Control enters by
 * Execute, which calls the virtual phases in order. Each finalise step undoes its own class's work
 * before its parent's, so a service added to an initialise step needs its withdrawal at the
 * mirrored place.
 */
#include "application/objects/ApplicationNorvane.h"

#include <pthread.h>

#include <exception>

#include "application/information/GestionIcu.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplSurchargeRepertoiresWindows.h"
#include "application/information/InfosVersionExecutable.h"
#include "application/objects/MessageSimple.h"
#include "application/services/AttenteApplicationVcl.h"
#include "application/settings/ImplListePersistanceParametresApplicatif.h"
#include "application/settings/OptionsLibrairies.h"
#include "communication/remote/InvocateurMultiple.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "foundation/system/ServicesApplication.h"
#include "foundation/texts/DateFormat.h"
#include "platform/loop/Application.h"

namespace {

// Cuts at the last dot only, and never at a leading one: "a.b.exe" gives "a.b", while ".profil"
// stays whole.
String NomSansExtension(StringView AChemin) {
  String nom = ExtraireNomFichier(AChemin);
  const size_t point = nom.rfind(u'.');
  if (point != String::npos && point > 0) nom.erase(point);
  return nom;
}

// Names the calling thread for debuggers (the system keeps 15 bytes).
void NommerThreadCourant(StringView ANom) {
  // A longer name would make the system call fail and leave the thread unnamed. The cut counts
  // UTF-8 bytes, not characters: the 16-byte "Thread principal" becomes "Thread principa".
  std::string nom = ToUtf8(ANom);
  if (nom.size() > 15) nom.resize(15);
  pthread_setname_np(pthread_self(), nom.c_str());
}

}  // namespace

// The application-events component: the idle and message handlers that the
// object installs on the form library's application object.
class TEvenementsApplicationNorvane {
 public:
  // Both pointers are borrowed: the owner and the application object must outlive this one, whose
  // destructor still uses the application.
  TEvenementsApplicationNorvane(TApplicationNorvaneVcl* AProprietaire, TApplication* AApplication)
      : FProprietaire(AProprietaire), FApplication(AApplication) {
    FApplication->AddIdleHandler(TApplication::TIdleEvent(this, &TEvenementsApplicationNorvane::SurIdle));
    FApplication->OnMessage = TApplication::TMessageEvent(this, &TEvenementsApplicationNorvane::SurMessage);
  }
  ~TEvenementsApplicationNorvane() {
    // The handler is rebuilt from the same object and method as the one added, so that it can be
    // matched. Once this object is gone, neither event may still point to it.
    FApplication->RemoveIdleHandler(TApplication::TIdleEvent(this, &TEvenementsApplicationNorvane::SurIdle));
    FApplication->OnMessage = TApplication::TMessageEvent();
  }
  TEvenementsApplicationNorvane(const TEvenementsApplicationNorvane&) = delete;
  TEvenementsApplicationNorvane& operator=(const TEvenementsApplicationNorvane&) = delete;

  // The idle services are called before ADone is tested, so they run even when an earlier handler
  // already cleared it. ADone stays true only if both agree: true from the services with false on
  // entry gives false.
  void SurIdle(TObject*, bool& ADone) { ADone = TServicesApplication::Invoquer(dsiIdle) && ADone; }
  void SurMessage(TMsg& AMessage, bool& ATraite) { FProprietaire->TraiterMessage(AMessage, ATraite); }
  void SurQuitter() { FProprietaire->SurQuitter(); }

 private:
  TApplicationNorvaneVcl* FProprietaire;
  TApplication* FApplication;
};

// The libraries' start-up checks (foundation/translation/Traduction.h, whose
// texts share their names with this library's own).
void ExecuterProcInitialisationApplication();

// ---------------------------------------------------------------------------

TApplicationNorvane::TApplicationNorvane(IInformationApplication* AInformationApplication,
                                         IContexteExecution* AContexteExecution, bool AOrdreStrictSuppressions) {
  // Virtual calls made in this constructor reach this class's own AjouterExtension, since a
  // derived override is not in effect yet. The destructor's calls to SupprimerExtension behave the
  // same way.
  DeterminerRestrictionsApiWindows();
  FNom = NomSansExtension(NomFichierExecutable());
  FDictionnaireExtensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions(AOrdreStrictSuppressions);
  if (AInformationApplication) {
    AjouterExtension(IInformationApplication::IID, AInformationApplication);
    if (AContexteExecution) AjouterExtension(IContexteExecution::IID, AContexteExecution);
  }
  RefPtr<ISurchargeRepertoiresWindows> surcharges = New<TSurchargeRepertoireWindows>();
  AjouterExtension(ISurchargeRepertoiresWindows::IID, surcharges.get());
}

TApplicationNorvane::~TApplicationNorvane() {
  // The dictionary is obtained again before the withdrawals below, which all go through this
  // member.
  FDictionnaireExtensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions(false);
  SupprimerExtension(ISurchargeRepertoiresWindows::IID);
  SupprimerExtension(IContexteExecution::IID);
  SupprimerExtension(IInformationApplication::IID);
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

void TApplicationNorvane::AjouterExtension(const GUID& AGuid, IInterface* AExtension) {
  FDictionnaireExtensions->AjouterExtension(AGuid, AExtension);
}

void TApplicationNorvane::AjouterExtensions(std::initializer_list<GUID> AGuids, IInterface* AExtension) {
  FDictionnaireExtensions->AjouterExtensions(AGuids, AExtension);
}

void TApplicationNorvane::SupprimerExtension(const GUID& AGuid) { FDictionnaireExtensions->SupprimerExtension(AGuid); }

void TApplicationNorvane::Execute() {
  // The finalise step runs once, whatever the earlier phases raised.
  struct FinaliserToujours {
    TApplicationNorvane* application;
    bool fait = false;
    void Executer() {
      if (fait) return;
      // Set before the call, not after: if Finaliser raises something that is not an Exception,
      // the destructor then sees the step as done and does not run it a second time.
      fait = true;
      try {
        application->Finaliser();
      } catch (const Exception& e) {
        application->ErreurFinalisation(e.ClassName(), e.Message());
      }
    }
    ~FinaliserToujours() {
      if (fait) return;
      // Leaving by an object that is not an Exception: finalise, let it go on.
      try {
        // This may run while another exception is unwinding the stack, where a second one escaping
        // the destructor would end the process; hence the catch-all around it.
        Executer();
      } catch (...) {
      }
    }
  } finalisation{this};

  // Becomes true only when the whole initialise chain has returned. A start-up that failed halfway
  // skips the run but is still finalised, so Finaliser must cope with services that were never
  // published.
  bool initialise = false;
  try {
    Initialiser();
    initialise = true;
  } catch (const Exception& e) {
    ErreurInitialisation(e.ClassName(), e.Message());
  }
  if (initialise) {
    try {
      BouclePrincipale();
    } catch (const Exception& e) {
      ErreurExecution(e.ClassName(), e.Message());
    }
  }
  // The normal path finalises here and not through the destructor, so that an object other than an
  // Exception raised by Finaliser reaches the caller instead of being swallowed.
  finalisation.Executer();
}

void TApplicationNorvane::Initialiser() {
  NommerThreadCourant(u"Thread principal");
  // The start-up checks the libraries chained (a language module that could
  // not be loaded stops the program here, with its message).
  ExecuterProcInitialisationApplication();
  RefPtr<IInformationApplication> information;
  // Without a published information object, no special-folder service is created here. The context
  // and the overrides are optional: a lookup that misses passes a null pointer on.
  if (TryGetExtension(information)) {
    RefPtr<IContexteExecution> contexte;
    TryGetExtension(contexte);
    RefPtr<ISurchargeRepertoiresWindows> surcharges;
    TryGetExtension(surcharges);
    // A folder service published earlier, for instance by a derived class before it calls this
    // step, is kept.
    if (!DictionnaireExtensions()->Connait(IDossierSpecial::IID)) {
      RefPtr<IDossierSpecial> dossier = New<TDossierSpecial>(information.get(), contexte.get(), surcharges.get());
      AjouterExtension(IDossierSpecial::IID, dossier.get());
    }
  }
  RefPtr<IGestionIcu> icu = New<TGestionIcu>(OptionsLibrairies.ComparaisonsParIcu);
  AjouterExtension(IGestionIcu::IID, icu.get());
  RefPtr<IGestionGlobaleEvenements> evenements = New<TGestionGlobaleEvenements>();
  AjouterExtension(IGestionGlobaleEvenements::IID, evenements.get());
  RefPtr<IListePersistanceParametresApplicatif> persistances = New<TListePersistanceParametresApplicatif>();
  AjouterExtension(IListePersistanceParametresApplicatif::IID, persistances.get());
}

void TApplicationNorvane::Finaliser() {
  SupprimerExtension(IListePersistanceParametresApplicatif::IID);
  RefPtr<IGestionGlobaleEvenements> evenements;
  // The closing event has to be announced while the event service is still published, so that
  // subscribers can reach it. The lookup fails quietly when start-up stopped before publishing it.
  // The local reference keeps the service alive until this method returns.
  if (TryGetExtension(evenements)) {
    auto invocateur = evenements->GetGestionnaireInvocateurs()->GetInvocateur<TNotifFermetureApplication>();
    invocateur->GetDiffuseur()();
  }
  SupprimerExtension(IGestionGlobaleEvenements::IID);
  SupprimerExtension(IGestionIcu::IID);
  SupprimerExtension(IDossierSpecial::IID);
}

// ---------------------------------------------------------------------------

TApplicationNorvaneVcl::~TApplicationNorvaneVcl() { delete FApplicationEvents; }

void TApplicationNorvaneVcl::Initialiser() {
  TApplicationNorvane::Initialiser();
  // The assertions of the run follow the library options (standard, debugger or dialog).
  InstallerGestionnaireAssertion();
  LireParametresAffichage();
  if (TApplication* application = Application()) {
    // The old hooks go before the new ones are built: their destructor clears OnMessage on the
    // shared application object, and in the other order it would erase the handler just installed.
    delete FApplicationEvents;
    FApplicationEvents = new TEvenementsApplicationNorvane(this, application);
    application->SetQuitHook(TApplication::TQuitHook(FApplicationEvents, &TEvenementsApplicationNorvane::SurQuitter));
  }
  RefPtr<IAttente> attente(new TAttenteApplicationVcl());
  AjouterExtension(IAttente::IID, attente.get());
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
}

// Runs the preparation step, then the loop. An exception from the loop is passed on to Execute
// only after ApresBouclePrincipale, so ErreurExecution shows its message once the services have
// been stopped.
void TApplicationNorvaneVcl::BouclePrincipale() {
  TApplication* application = Application();
  try {
    bool continuer = true;
    try {
      // A derived class refuses the run by raising here. EAbort cancels silently and another
      // Exception shows its text first; both end in Terminate without entering the loop, and
      // Execute does not see them as a failure.
      AvantBouclePrincipale();
    } catch (const EAbort&) {
      continuer = false;
    } catch (const Exception& e) {
      if (!e.Message().empty()) AfficherMessage(e.Message());
      continuer = false;
    }
    if (!continuer) {
      if (application) application->Terminate();
    } else if (application) {
      // Run receives a bare pointer; this reference keeps the condition alive during the loop and
      // for the last call on it afterwards.
      RefPtr<IConditionFinDAttente> condition = CreerConditionAttenteBouclePrincipale();
      // The lookups that miss are noted while the program runs (what its
      // start-up must publish is checked by the start-up test; its shut-down
      // withdraws its services in order, and asks them again knowingly).
      TSingletonDictionnaireExtensions::NoterExtensionsManquantes(true);
      try {
        application->Run(condition.get());
      } catch (...) {
        // The flag is process-wide, so it is also reset when the loop raises; otherwise the
        // lookups of the shut-down would be noted too.
        TSingletonDictionnaireExtensions::NoterExtensionsManquantes(false);
        throw;
      }
      TSingletonDictionnaireExtensions::NoterExtensionsManquantes(false);
      condition->EstRemplie(true, true);
    }
  } catch (...) {
    ApresBouclePrincipale();
    throw;
  }
  ApresBouclePrincipale();
}

void TApplicationNorvaneVcl::ApresBouclePrincipale() { TServicesApplication::Arreter(); }

void TApplicationNorvaneVcl::Finaliser() {
  SupprimerExtension(IAttente::IID);
  if (TApplication* application = Application()) {
    // The quit hook points into the events object, so it is cleared before that object is deleted.
    // The pointer is then set to null because the destructor deletes it again.
    if (FApplicationEvents) application->SetQuitHook(TApplication::TQuitHook());
    delete FApplicationEvents;
    FApplicationEvents = nullptr;
    // The components the application object owns (forms...) go now, last first.
    while (application->ComponentCount() > 0) delete application->Components(application->ComponentCount() - 1);
  }
  DesinstallerGestionnaireAssertion();
  TApplicationNorvane::Finaliser();
}

void TApplicationNorvaneVcl::ErreurInitialisation(StringView, StringView AMessage) {
  // Goes through the simple-message handlers, so nothing appears if start-up failed before one was
  // registered.
  if (!AMessage.empty()) AfficherInformation(AMessage);
}

void TApplicationNorvaneVcl::ErreurExecution(StringView, StringView AMessage) {
  if (!AMessage.empty()) AfficherInformation(AMessage);
}

void TApplicationNorvaneVcl::TraiterMessage(TMsg& AMessage, bool& ATraite) {
  if (AMessage.message == WM_ENDSESSION) {
    ATraite = true;
  } else if (AMessage.message == WM_SETTINGCHANGE) {
    LireParametresAffichage();
  }
}

// Runs at start-up and again at each WM_SETTINGCHANGE. Every reload of the date settings is
// followed by the replacement of the short format, which would otherwise fall back to the
// system's. The two masks are outputs the call requires and are not kept.
void TApplicationNorvaneVcl::LireParametresAffichage() {
  ChargerParametresDate();
  String format, masque, masqueVide;
  DeterminerFormatsDate(format, masque, masqueVide);
  ParametresDate().ShortDateFormat = format;
}
