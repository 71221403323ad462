/*
 * Runs posted treatments one at a time, from an idle service and a main-loop service that each
 * have their own queue. Poster queues a treatment and starts the timer; ExecuterProchain drops the
 * obsolete ones, runs the first that is ready and leaves the others waiting. Both services share
 * the manager's reentrancy counter. Menu items are found by the name they had when registered, and
 * watcher components clear the pointers to items that are destroyed.
 */
#include "application/services/TraitementDiffere.h"

#include <algorithm>

#include "foundation/system/ServicesApplication.h"
#include "platform/loop/Application.h"
#include "platform/loop/Timer.h"

namespace {

constexpr UINT kPeriodeReveil = 500;

// Without an application object the answer is false, and treatments are asked their state as in
// normal running.
bool ApplicationEnArret() {
  TApplication* application = Application();
  return application && application->Terminated();
}

// Runs `AProcedure`; an Exception is swallowed (the ready-made treatments
// promise it).
template <class F>
void SansException(F&& AProcedure) {
  // Only Exception and its descendants are caught; any other C++ exception passes through.
  try {
    AProcedure();
  } catch (const Exception&) {
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Ready-made treatments

// Forgets the menu item (and the sender when it is the item) once destroyed.
class TTraitementDiffereMenu::TVeille : public TComponent {
 public:
  explicit TVeille(TTraitementDiffereMenu& ATraitement) : TComponent(nullptr), FTraitement(ATraitement) {}

 protected:
  void Notification(TComponent* AComposant, TOperation AOperation) override {
    if (AOperation != TOperation::opRemove) return;
    // With no item left, Etat answers etdObsolete and the queue drops the treatment without
    // running it.
    if (AComposant == FTraitement.FElement) FTraitement.FElement = nullptr;
    // Tested apart from the item, since one object may be both: ExecuterMenu passes the item as
    // sender when it is given none.
    if (static_cast<TObject*>(AComposant) == FTraitement.FEmetteur) FTraitement.FEmetteur = nullptr;
  }

 private:
  TTraitementDiffereMenu& FTraitement;
};

TTraitementDiffereMenu::TTraitementDiffereMenu(TMenuItem* AElement, TObject* AEmetteur)
    : TAvecInterfaces(true), FElement(AElement), FEmetteur(AEmetteur), FVeille(new TVeille(*this)) {
  if (FElement) FVeille->FreeNotification(FElement);
  // A sender that is not a component cannot be watched, so it must stay alive until the treatment
  // has run.
  if (auto* composant = dynamic_cast<TComponent*>(FEmetteur)) FVeille->FreeNotification(composant);
}

TTraitementDiffereMenu::~TTraitementDiffereMenu() { delete FVeille; }

TypeEtatTraitementDiffere TTraitementDiffereMenu::Etat(bool AArret) {
  // Never left waiting: the treatment is either ready, or obsolete because the application is
  // stopping or the item is gone.
  return AArret || !FElement ? etdObsolete : etdPret;
}

void TTraitementDiffereMenu::Executer() {
  if (FElement && FElement->OnClick) SansException([&] { FElement->OnClick(FEmetteur); });
}

TTraitementDiffereNotifyEvent::TTraitementDiffereNotifyEvent(TNotifyEvent AEvenement, TObject* AEmetteur,
                                                             bool ALibererEmetteur)
    : TAvecInterfaces(true), FEvenement(AEvenement), FEmetteur(AEmetteur), FLibererEmetteur(ALibererEmetteur) {}

TTraitementDiffereNotifyEvent::~TTraitementDiffereNotifyEvent() {
  // A sender handed over is freed even when the treatment never ran.
  if (FLibererEmetteur) delete FEmetteur;
}

void TTraitementDiffereNotifyEvent::Executer() {
  if (FEvenement) SansException([&] { FEvenement(FEmetteur); });
  if (FLibererEmetteur) {
    TObject* emetteur = FEmetteur;
    // Cleared before the delete, so that the destructor, which also deletes the sender, finds
    // null.
    FEmetteur = nullptr;
    delete emetteur;
  }
}

void TTraitementDiffereCallback::Executer() {
  if (FMethode) SansException(FMethode);
}

// ---------------------------------------------------------------------------
// Services of the manager

bool TServiceTraitementDiffere::Executer() { return FGestion ? FGestion->ExecuterProchain(FBouclePrincipale) : true; }

bool TServiceTraitementDiffere::Entrer() {
  // The counter belongs to the manager, not to the service: while one service runs a treatment the
  // other is refused as well, so a nested loop cannot start a second treatment.
  if (!FGestion || FGestion->FCompteurReentrance != 0) return false;
  FGestion->FCompteurReentrance = 1;
  return true;
}

void TServiceTraitementDiffere::Sortir() {
  // The manager may have been destroyed during the pass, in which case its destructor has set this
  // pointer to null.
  if (FGestion) --FGestion->FCompteurReentrance;
}

// ---------------------------------------------------------------------------
// The manager

// Takes destroyed menu items out of the dictionary.
class TGestionTraitementDiffere::TVeilleMenus : public TComponent {
 public:
  explicit TVeilleMenus(TGestionTraitementDiffere& AGestion) : TComponent(nullptr), FGestion(AGestion) {}

 protected:
  void Notification(TComponent* AComposant, TOperation AOperation) override {
    if (AOperation == TOperation::opRemove) FGestion.OublierElement(AComposant);
  }

 private:
  TGestionTraitementDiffere& FGestion;
};

TGestionTraitementDiffere::TGestionTraitementDiffere() : TAvecInterfaces(true) {
  FVeille = new TVeilleMenus(*this);
  FTimer = new TTimer(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kPeriodeReveil);
  FTimer->SetOnTimer(TNotifyEvent(this, &TGestionTraitementDiffere::SurTimer));
  FServiceIdle = New<TServiceTraitementDiffere>(this, false);
  FServiceBouclePrincipale = New<TServiceTraitementDiffere>(this, true);
  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FServiceIdle), dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FServiceBouclePrincipale), dsiBouclePrincApp, psiEnPremier,
                                true);
}

TGestionTraitementDiffere::~TGestionTraitementDiffere() {
  // The timer goes first, so that no tick reaches a manager already partly taken down.
  delete FTimer;
  for (RefPtr<TServiceTraitementDiffere>* service : {&FServiceIdle, &FServiceBouclePrincipale}) {
    TServicesApplication::Enlever(service->get());
    (*service)->FGestion = nullptr;  // a pass still holding it finds no manager
    service->Reset();
  }
  // Queued treatments are released outside the manager's lists.
  TypeFile idle, bouclePrincipale;
  idle.swap(FFileIdle);
  bouclePrincipale.swap(FFileBouclePrincipale);
  delete FVeille;
}

void TGestionTraitementDiffere::OublierElement(TComponent* AElement) {
  // Searched by pointer because the key is the name at registration, which the item may have
  // changed since.
  std::erase_if(FElementsMenu, [AElement](const auto& entree) { return entree.second == AElement; });
}

void TGestionTraitementDiffere::RecenserElementMenu(TMenuItem* AElement) {
  if (!AElement) return;
  // On a duplicate the first item keeps the name and the new one is not watched. The exception
  // reaches a direct caller, while RecenserNiveau catches it.
  if (!FElementsMenu.emplace(AElement->Name(), AElement).second) throw EListError(SGenericDuplicateItem);
  FVeille->FreeNotification(AElement);
}

void TGestionTraitementDiffere::RecenserNiveau(TMenuItem* AParent) {
  // Each level has its own try, so a duplicate inside a submenu ends that submenu and the parent
  // level goes on. With items named A, B, A, C, the second A and C are left out, along with their
  // children.
  try {
    for (int i = 0; i < AParent->Count(); ++i) {
      TMenuItem* element = AParent->Items(i);
      // An unnamed item cannot be run by name.
      if (!element->Name().empty()) RecenserElementMenu(element);
      // Done for unnamed items too, whose children may have names.
      RecenserNiveau(element);
    }
  } catch (const EListError&) {
    // A duplicate name ends this level only.
  }
}

void TGestionTraitementDiffere::RecenserMenu(TMenu* AMenu) {
  if (AMenu) RecenserNiveau(AMenu->Items());
}

void TGestionTraitementDiffere::Poster(RefPtr<ITraitementDiffere> ATraitement, bool ABouclePrincipale) {
  // Queued in posting order, but a treatment that is not ready can be overtaken by a later one
  // that is.
  File(ABouclePrincipale).push_back(std::move(ATraitement));
  FTimer->SetEnabled(true);
}

bool TGestionTraitementDiffere::AjouterNotifyEvent(TNotifyEvent AEvenement, TObject* AEmetteur,
                                                   bool ALibererEmetteur, bool ABouclePrincipale) {
  Poster(RefPtr<ITraitementDiffere>(New<TTraitementDiffereNotifyEvent>(AEvenement, AEmetteur, ALibererEmetteur)),
         ABouclePrincipale);
  return true;
}

// False for an unknown name, an item without a handler or a disabled item. When immediate, true
// means the handler ended without an Exception; otherwise it only means the click was queued.
bool TGestionTraitementDiffere::ExecuterMenu(StringView ANom, TObject* AEmetteur, bool AImmediat,
                                             bool ABouclePrincipale) {
  auto it = FElementsMenu.find(String(ANom));
  if (it == FElementsMenu.end() || !it->second->OnClick) return false;
  TMenuItem* element = it->second;
  if (!element->Enabled()) return false;
  TObject* emetteur = AEmetteur ? AEmetteur : element;
  if (AImmediat) {
    try {
      element->OnClick(emetteur);
      return true;
    } catch (const Exception&) {
      return false;
    }
  }
  Poster(RefPtr<ITraitementDiffere>(New<TTraitementDiffereMenu>(element, emetteur)), ABouclePrincipale);
  return true;
}

bool TGestionTraitementDiffere::Ajouter(const RefPtr<ITraitementDiffere>& ATraitement, bool ABouclePrincipale) {
  // A null treatment is not queued, though the answer is still true.
  if (ATraitement) Poster(ATraitement, ABouclePrincipale);
  return true;
}

bool TGestionTraitementDiffere::AjouterCallback(std::function<void()> AMethode, bool ABouclePrincipale) {
  Poster(RefPtr<ITraitementDiffere>(New<TTraitementDiffereCallback>(std::move(AMethode))), ABouclePrincipale);
  return true;
}

bool TGestionTraitementDiffere::EnAttente() { return !FFileIdle.empty() || !FFileBouclePrincipale.empty(); }

bool TGestionTraitementDiffere::Contient(StringView AIdentifiant) {
  // A treatment being run has already left its queue, so it is not found here unless it was posted
  // again.
  for (const TypeFile* file : {&FFileBouclePrincipale, &FFileIdle})
    for (const RefPtr<ITraitementDiffere>& traitement : *file)
      if (traitement->GetIdentifiant() == AIdentifiant) return true;
  return false;
}

void TGestionTraitementDiffere::Vider() {
  TypeFile idle, bouclePrincipale;
  // The treatments are released on return, after the timer update. One posted by a destructor then
  // lands in the emptied queue and switches the timer on again.
  idle.swap(FFileIdle);
  bouclePrincipale.swap(FFileBouclePrincipale);
  MettreAJourTimer();
}

void TGestionTraitementDiffere::MettreAJourTimer() { FTimer->SetEnabled(EnAttente()); }

bool TGestionTraitementDiffere::TimerActif() const { return FTimer->Enabled(); }

bool TGestionTraitementDiffere::ExecuterProchain(bool ABouclePrincipale) {
  // The timer follows the queues however this call ends.
  struct Timer {
    TGestionTraitementDiffere& g;
    ~Timer() { g.MettreAJourTimer(); }
  } timer{*this};

  TypeFile& file = File(ABouclePrincipale);
  // True means there is nothing more to do for now.
  if (file.empty()) return true;
  const bool arret = ApplicationEnArret();
  RefPtr<ITraitementDiffere> elu;
  // Etat may change the queue while it is walked. The copy also keeps a treatment alive after its
  // removal, for the GererException call below.
  const TypeFile copie = file;
  for (const RefPtr<ITraitementDiffere>& traitement : copie) {
    TypeEtatTraitementDiffere etat;
    try {
      etat = traitement->Etat(arret);
    } catch (const Exception& e) {
      std::erase(file, traitement);
      // The first argument tells a failure of Etat (false) from one of Executer (true). When the
      // treatment declines the exception it is raised again, but having left the queue it cannot
      // fail the same way at the next pass.
      if (!traitement->GererException(false, e)) throw;
      continue;
    }
    if (etat == etdPret) {
      elu = traitement;
      break;
    }
    // In any other state the treatment stays queued and is asked again at a later pass.
    if (etat == etdObsolete) std::erase(file, traitement);
  }
  // What remains is waiting, so the answer is done rather than an immediate new pass; the timer
  // stays on while a queue is not empty.
  if (!elu) return true;

  // Out of the queue before it runs: it runs once and may post itself again.
  auto it = std::find(file.begin(), file.end(), elu);
  // Only the first entry goes, so a treatment posted twice runs twice. The queue may also have
  // been emptied by an Etat call; the treatment chosen then still runs, held by the local
  // reference.
  if (it != file.end()) file.erase(it);
  try {
    elu->Executer();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // The answer is not used here: unlike a failure of Etat, a failed run is not raised again.
    elu->GererException(true, e);
  }
  // Read again because the run may have posted or removed treatments. With A ready and B waiting,
  // the pass that runs A answers false, and the next one finds B not ready and answers true.
  return File(ABouclePrincipale).empty();
}
