/*
 * Keeps the lock state of the administration screens in step with an inactivity watch, the lock
 * buttons and the subscribers. When the watch times out, it queues a deferred treatment that locks
 * everything once the screens are free. A change asked for by a screen goes through the subclass's
 * AppliquerEtat, then starts or stops the watch and notifies the subscribers. Changes made
 * directly in the administration's lock come back through a relay object. The watch and the relay
 * point back to the lock without counting a reference, so the destructors cut those links.
 */
#include "dialogs/application/VerrouillageAdmin.h"

#include <array>
#include <utility>

#include "application/services/TraitementDiffere.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/menus/NVPopupMenu.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/I_Attente.h"
#include "platform/forms/Forms.h"

namespace {

// The delays offered by the button's menu, in this order.
constexpr std::array<std::pair<int32_t, const char16_t*>, 6> kDelaisVerrouillage{{
    {180, u"3 min"},
    {300, u"5 min"},
    {600, u"10 min"},
    {1200, u"20 min"},
    {1800, u"30 min"},
    {3600, u"60 min"},
}};

// The icon font's padlock, closed and open.
constexpr TypeCodeChar kGlypheCadenasFerme = 0xF023;
constexpr TypeCodeChar kGlypheCadenasOuvert = 0xF09C;
constexpr forms::TColor kSansCouleurImposee = static_cast<forms::TColor>(0x1FFFFFFF);

}  // namespace

// ---------------------------------------------------------------------------

void TControleurActiviteUtilisateurVerrouillageIU::SurInactivite() {
  // Nothing is locked at this point: the treatment waits in the queue until its Etat answers that
  // it is ready. Without a registered queue the time-out has no effect.
  if (!FVerrouillage) return;
  RefPtr<IGestionTraitementDiffere> gestion;
  if (!TSingletonDictionnaireExtensions::TryGet(gestion)) return;
  TComponent* fiche = forms::Application() ? forms::Application()->MainForm() : nullptr;
  gestion->Ajouter(New<TTraitementVerrouillageDiffere>(FVerrouillage, fiche), true);
}

TTraitementVerrouillageDiffere::TTraitementVerrouillageDiffere(IVerrouillageAdministrationAuthentificationIU* AVerrouillage,
                                                               TComponent* AFiche)
    : TTraitementDiffereApresSortieSaisieEtFermetureFiches(AFiche), FVerrouillage(AVerrouillage) {}

// The inherited conditions come first, and only when they are met can a blocking wait still hold
// the lock back. If no wait service is registered, the inherited answer stands.
TypeEtatTraitementDiffere TTraitementVerrouillageDiffere::Etat(bool AArret) {
  const TypeEtatTraitementDiffere etat = TTraitementDiffereApresSortieSaisieEtFermetureFiches::Etat(AArret);
  if (etat != etdPret) return etat;
  RefPtr<IAttente> attente;
  if (TSingletonDictionnaireExtensions::TryGet(attente) && attente->AttenteEnCours()) return etdEnAttente;
  return etdPret;
}

void TTraitementVerrouillageDiffere::Executer() {
  if (FVerrouillage) FVerrouillage->VerrouillerTout();
}

// ---------------------------------------------------------------------------

TCustomVerrouillageAdmin::TCustomVerrouillageAdmin(IPersistanceParametresApplicatif* APersistance,
                                                   IControleurActiviteUtilisateur* AControleur)
    : TAvecInterfaces(true),
      FPersistance(APersistance),
      FNotification(New<TObjInvocateurMultiplePtrMethode<void(bool)>>(geiPoursuivre)) {
  // The subclass unlocks its objects once it is built (a virtual call here
  // would not reach it).
  if (AControleur)
    FControleur = AControleur;
  else
    FControleur = New<TControleurActiviteUtilisateurVerrouillageIU>(this, APersistance, 0);
}

TCustomVerrouillageAdmin::~TCustomVerrouillageAdmin() {
  // The menu goes first because its items call back into this object. The watch may be shared with
  // whoever supplied it and so live longer, hence the explicit stop.
  FMenuDelais.reset();
  if (FControleur) FControleur->Desactiver();
}

void TCustomVerrouillageAdmin::Notifier(bool AVerrou) { FNotification->Diffuser(AVerrou); }

void TCustomVerrouillageAdmin::SetVerrouille(bool AVerrouille) {
  // Besides sparing the work, this keeps subscribers from being told of a change that did not
  // happen.
  if (EstVerrouille() == AVerrouille) return;
  AppliquerVerrouillage(AVerrouille);
}

void TCustomVerrouillageAdmin::VerrouillerTout() {
  // The second argument extends the lock to every object, where AppliquerVerrouillage passes false
  // to reach the current one only. The watch can therefore stop without asking TousVerrouilles.
  AppliquerEtat(true, true);
  FControleur->Desactiver();
  Notifier(true);
}

void TCustomVerrouillageAdmin::AppliquerVerrouillage(bool AVerrouille) {
  try {
    AppliquerEtat(AVerrouille, false);
    // Locking one object is not enough to stop the watch: with two entities and one still
    // unlocked, inactivity must still be able to lock the other.
    if (TousVerrouilles())
      FControleur->Desactiver();
    else
      FControleur->Activer(nullptr);
  } catch (...) {
    Notifier(AVerrouille);
    throw;
  }
  Notifier(AVerrouille);
}

void TCustomVerrouillageAdmin::SetDelaiVerrouillage(int32_t ASecondes) {
  FControleur->SetDelai(ASecondes);
  FControleur->Activer(nullptr);
}

void TCustomVerrouillageAdmin::SetSurveillanceActivite(bool AActive) {
  if (AActive)
    FControleur->Activer(nullptr);
  else
    FControleur->Desactiver();
}

void TCustomVerrouillageAdmin::InitialiserBouton(TNVFlatBoutonImage* ABouton) {
  if (!ABouton) return;
  ABouton->OnMouseDown = forms::TMouseEvent(this, &TCustomVerrouillageAdmin::SurMouseDownBouton);
  ABouton->SetShowHint(true);
  ABouton->SetVisible(true);
  ABouton->SetArdelFontCodes(kGlypheCadenasFerme, kGlypheCadenasOuvert, kSansCouleurImposee, kSansCouleurImposee);
  // Each hint names what a click would do from that state: the button is down while unlocked, so
  // its down hint offers to lock.
  ABouton->HintDown = LoadResString(SVerrouillerAcces) + u"\r\n" + LoadResString(SParametrerDelaiVerrouillage);
  ABouton->HintUp = LoadResString(SDeverrouillerAcces) + u"\r\n" + LoadResString(SParametrerDelaiVerrouillage);
  // A non-zero group makes the button stay down once pressed, and AllowAllUp lets it come up again
  // although it has no partner in the group.
  ABouton->SetGroupIndex(1);
  ABouton->SetAllowAllUp(true);
  ABouton->SetDrawButtonFace(false);
  ABouton->SetTabStop(false);
  ActualiserBouton(ABouton);
}

void TCustomVerrouillageAdmin::ActualiserBouton(TNVFlatBoutonImage* ABouton) {
  if (ABouton) ABouton->SetDown(!EstVerrouille());
}

void TCustomVerrouillageAdmin::SurMouseDownBouton(TObject* ASender, forms::TMouseButton AButton,
                                                  forms::TShiftState /*AShift*/, int /*X*/, int /*Y*/) {
  // Other mouse buttons are ignored here, and the delay cannot be changed from the button while
  // access is locked.
  if (AButton != forms::mbRight || EstVerrouille()) return;
  auto* bouton = dynamic_cast<forms::TControl*>(ASender);
  if (!bouton) return;
  // The menu is created on the first right click and kept; SurChoixDelai renews its items after a
  // new choice.
  if (!FMenuDelais) {
    FMenuDelais = std::make_unique<TNVPopupMenu>(nullptr);
    ConstruireMenuDelais();
  }
  // Left and Top are relative to the parent, so the parent does the conversion to screen
  // coordinates. A button at 10, 5 with a height of 20 opens the menu at 10, 25 in its parent,
  // just under its lower left corner.
  forms::TPoint p{bouton->Left(), bouton->Top() + bouton->Height()};
  if (bouton->Parent()) p = bouton->Parent()->ClientToScreen(p);
  FMenuDelais->Popup(p.X, p.Y);
}

void TCustomVerrouillageAdmin::ConstruireMenuDelais() {
  if (!FMenuDelais) FMenuDelais = std::make_unique<TNVPopupMenu>(nullptr);
  TMenuItem* racine = FMenuDelais->Items();
  // Emptied first, so that building again does not double the entries.
  racine->Clear();
  const int32_t courant = GetDelaiVerrouillage();
  for (const auto& [secondes, libelle] : kDelaisVerrouillage) {
    auto* item = new TMenuItem(FMenuDelais.get());
    item->SetCaption(libelle);
    // The tag carries the delay in seconds to SurChoixDelai, which never reads the caption.
    item->SetTag(secondes);
    // A current delay of 600 ticks "10 min"; one that is not in the table, such as 450, ticks
    // nothing.
    item->SetChecked(secondes == courant);
    item->OnClick = TNotifyEvent(this, &TCustomVerrouillageAdmin::SurChoixDelai);
    racine->Add(item);
  }
}

void TCustomVerrouillageAdmin::SurChoixDelai(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  if (!item) return;
  const auto secondes = static_cast<int32_t>(item->Tag());
  // Choosing the delay already in force neither stores it again nor restarts the watch.
  if (secondes == GetDelaiVerrouillage()) return;
  SetDelaiVerrouillage(secondes);
  ConstruireMenuDelais();
}

// ---------------------------------------------------------------------------

// Relays the changes the administration's lock makes by itself (an entity
// locked alone) to the screens' subscribers.
class TVerrouillageAdminIU::TRelais : public TAvecInterfaces<TObjetInterfacable, IAbonneChangementVerrouillage> {
 public:
  explicit TRelais(TVerrouillageAdminIU* AVerrouillage) : TAvecInterfaces(true), FVerrouillage(AVerrouillage) {}
  void SurChangementVerrouillage(bool AVerrouille) override {
    if (FVerrouillage) FVerrouillage->Notifier(AVerrouille);
  }
  // The administration's lock may still hold a reference to the relay after the screens' lock is
  // gone; with the pointer cleared, a late notice does nothing.
  void Detacher() { FVerrouillage = nullptr; }

 private:
  TVerrouillageAdminIU* FVerrouillage;  // not counted: the lock owns the relay
};

TVerrouillageAdminIU::TVerrouillageAdminIU(IOperationsVerrouillageAdmin* AOperations,
                                           IPersistanceParametresApplicatif* APersistance,
                                           IControleurActiviteUtilisateur* AControleur)
    : TCustomVerrouillageAdmin(APersistance, AControleur), FOperations(AOperations), FRelais(New<TRelais>(this)) {
  // Starts with everything unlocked. The virtual call reaches this class's own override because
  // the base is already built. It comes before the subscription, so this first change is not
  // relayed, and it does not start the watch.
  AppliquerEtat(false, true);
  if (FOperations) FOperations->AjouterAbonneChangement(FRelais.get());
}

TVerrouillageAdminIU::~TVerrouillageAdminIU() {
  // Unsubscribing comes before detaching, and both happen while this object is still whole; the
  // base destructor then stops the watch.
  if (FOperations) FOperations->RetirerAbonneChangement(FRelais.get());
  FRelais->Detacher();
}
