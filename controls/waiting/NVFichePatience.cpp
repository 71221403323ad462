/*
 * Keeps wait forms by identifier in two maps, one for created forms and one for creations still
 * pending. Instancier either builds the form at once or, in deferred mode, stores an entry and
 * disables the windows; Afficher turns that entry into a form, replays the values stored meanwhile
 * and shows it. The setters look for a form first, then for a pending entry, and do nothing when
 * neither exists. Each created form holds a reference to the factory while the map holds only a
 * plain pointer to the form, so an entry must leave the map when its form goes.
 */
#include "controls/waiting/NVFichePatience.h"

#include "drawing/forms/UtilitairesFiches.h"
#include "foundation/system/FabriqueProgression.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

using namespace forms;

// The mode matters only in Instancier: the other methods go by which of the two maps holds the
// identifier.
TFabriqueMerePatience::TFabriqueMerePatience(bool ACreationDifferee)
    : TAvecInterfaces(true), FCreationDifferee(ACreationDifferee) {}

// Every created form holds the factory: none is left here.
TFabriqueMerePatience::~TFabriqueMerePatience() = default;

// The null returned for an absent form is what sends the setters and Afficher on to the pending
// entries.
TNVMerePatience* TFabriqueMerePatience::Fiche(const GUID& AIdentifiant) const {
  auto it = FFiches.find(AIdentifiant);
  return it == FFiches.end() ? nullptr : it->second;
}

TNVMerePatience* TFabriqueMerePatience::CreerFiche(TCustomForm* AProprietaire,
                                                   RefPtr<IDesactivateurFenetres> ADesactivateur,
                                                   const GUID& AIdentifiant, const String& ACaption,
                                                   TNVPatienceOptions AOptions) {
  auto* fiche = new TNVMerePatience(AProprietaire, std::move(ADesactivateur),
                                    RefPtr<IFabriqueMerePatience>(static_cast<IFabriqueMerePatience*>(this)),
                                    AIdentifiant, ACaption, AOptions);
  // Registered here for both modes, so that later calls by identifier reach the form.
  FFiches[AIdentifiant] = fiche;
  return fiche;
}

void TFabriqueMerePatience::Instancier(const GUID& AIdentifiant, TNVPatienceOptions AOptions, const String& ACaption) {
  TCustomForm* dessus = FicheActiveAuPremierPlan(nullptr);
  if (FCreationDifferee) {
    TypeInfoCreationDiffereeMerePatience info;
    info.ProprietaireInit = dessus;
    // The handle is kept beside the pointer because the owner may be destroyed before Afficher,
    // and a pointer alone could not tell. It stays 0 when there is no owner or its window is not
    // made yet.
    info.HandleProprietaireInit = dessus && dessus->HandleAllocated() ? dessus->Handle() : 0;
    info.Options = AOptions;
    info.Caption = ACaption;
    // The windows are disabled from now on, although no form shows. The entry's reference keeps
    // the disabler alive until Afficher hands it to the form or Liberer drops it.
    info.DesactivateurFenetres = CreerDesactivateurFenetres();
    info.DesactivateurFenetres->Desactiver();
    FEnAttente[AIdentifiant] = std::move(info);
    return;
  }
  CreerFiche(dessus, nullptr, AIdentifiant, ACaption, AOptions);
}

void TFabriqueMerePatience::Afficher(const GUID& AIdentifiant) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) {
    fiche->Afficher();
    return;
  }
  auto it = FEnAttente.find(AIdentifiant);
  if (it == FEnAttente.end()) return;
  // Moved out before the entry is erased, as erasing destroys it. The identifier is then no longer
  // pending when its form is created.
  TypeInfoCreationDiffereeMerePatience info = std::move(it->second);
  FEnAttente.erase(it);
  // The recorded owner is used only if its window still exists and is visible; otherwise the form
  // active at this moment takes its place. The handle is tested first, so a stale pointer is not
  // followed here.
  TCustomForm* proprietaire = info.HandleProprietaireInit && IsWindow(info.HandleProprietaireInit) &&
                                      IsWindowVisible(info.HandleProprietaireInit)
                                  ? info.ProprietaireInit
                                  : FicheActiveAuPremierPlan(nullptr);
  TNVMerePatience* fiche =
      CreerFiche(proprietaire, info.DesactivateurFenetres, AIdentifiant, info.Caption, info.Options);
  // Only values set while pending are replayed, so the others keep what the form gives them. The
  // bounds go in before the value, and all of it before the form shows.
  if (info.ChangeTitreModifie) fiche->SetTitre(info.ChangeTitre);
  if (info.TexteInfoModifie) fiche->SetTexteInfo(info.TexteInfo);
  if (info.ValeurMinModifiee) fiche->SetValeurMin(info.ValeurMin);
  if (info.ValeurMaxModifiee) fiche->SetValeurMax(info.ValeurMax);
  if (info.ValeurModifiee) fiche->SetValeur(info.Valeur);
  fiche->Afficher();
}

// A pending creation is left as it is: a later Afficher still makes and shows its form.
void TFabriqueMerePatience::Masquer(const GUID& AIdentifiant) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) fiche->Masquer();
}

void TFabriqueMerePatience::Liberer(const GUID& AIdentifiant) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) {
    // The entry goes before the form is deleted, so no lookup made during the destruction finds
    // it. The deleted form gives up its reference to the factory, which may be the last one: touch
    // no member after the delete.
    FFiches.erase(AIdentifiant);
    delete fiche;
    return;
  }
  // The pending creation's disabler, released, enables the windows again.
  FEnAttente.erase(AIdentifiant);
}

void TFabriqueMerePatience::SetChangeTitre(const GUID& AIdentifiant, const String& ATexte) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) {
    fiche->SetTitre(ATexte);
  } else if (auto it = FEnAttente.find(AIdentifiant); it != FEnAttente.end()) {
    it->second.ChangeTitre = ATexte;
    it->second.ChangeTitreModifie = true;
  }
}

void TFabriqueMerePatience::SetTexteInfo(const GUID& AIdentifiant, const String& ATexte) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) {
    fiche->SetTexteInfo(ATexte);
  } else if (auto it = FEnAttente.find(AIdentifiant); it != FEnAttente.end()) {
    it->second.TexteInfo = ATexte;
    it->second.TexteInfoModifie = true;
  }
}

void TFabriqueMerePatience::SetValeur(const GUID& AIdentifiant, int32_t AValeur) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) {
    fiche->SetValeur(AValeur);
  } else if (auto it = FEnAttente.find(AIdentifiant); it != FEnAttente.end()) {
    // The flag is needed because 0 is a valid value: SetValeur(0) while pending must still reach
    // the form. Repeated calls overwrite each other, so the last one wins.
    it->second.Valeur = AValeur;
    it->second.ValeurModifiee = true;
  }
}

void TFabriqueMerePatience::SetValeurMin(const GUID& AIdentifiant, int32_t AValeurMin) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) {
    fiche->SetValeurMin(AValeurMin);
  } else if (auto it = FEnAttente.find(AIdentifiant); it != FEnAttente.end()) {
    it->second.ValeurMin = AValeurMin;
    it->second.ValeurMinModifiee = true;
  }
}

void TFabriqueMerePatience::SetValeurMax(const GUID& AIdentifiant, int32_t AValeurMax) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) {
    fiche->SetValeurMax(AValeurMax);
  } else if (auto it = FEnAttente.find(AIdentifiant); it != FEnAttente.end()) {
    it->second.ValeurMax = AValeurMax;
    it->second.ValeurMaxModifiee = true;
  }
}

void TFabriqueMerePatience::SetOptions(const GUID& AIdentifiant, TNVPatienceOptions AOptions) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant))
    fiche->SetOptions(AOptions);
  else if (auto it = FEnAttente.find(AIdentifiant); it != FEnAttente.end())
    it->second.Options = AOptions;
}

// Only created forms are asked, so a creation still pending answers true just as an unknown
// identifier does.
bool TFabriqueMerePatience::Interruption(const GUID& AIdentifiant) {
  TNVMerePatience* fiche = Fiche(AIdentifiant);
  return fiche ? fiche->Interruption() : true;
}

void TFabriqueMerePatience::NettoyerInterruption(const GUID& AIdentifiant) {
  if (TNVMerePatience* fiche = Fiche(AIdentifiant)) fiche->NettoyerInterruption();
}

TRectEcran TFabriqueMerePatience::GetScreenRect(const GUID& AIdentifiant) {
  TNVMerePatience* fiche = Fiche(AIdentifiant);
  if (!fiche) return TRectEcran{};
  const TRect r = fiche->BoundsRect();
  return TRectEcran{r.Left, r.Top, r.Right, r.Bottom};
}

// Removes the pointer only and deletes nothing, since the form is already being destroyed. After
// Liberer the entry is gone and this erase has no effect.
void TFabriqueMerePatience::SurDestructionMerePatience(const GUID& AIdentifiant) { FFiches.erase(AIdentifiant); }

RefPtr<IFabriqueProgression> CreerFabriqueProgressionPatience() {
  RefPtr<TFabriqueMerePatience> fabrique = New<TFabriqueMerePatience>(false);
  return CreerFabriqueProgression(
      RefPtr<IFabriqueProgressionAsync>(static_cast<IFabriqueProgressionAsyncLocale*>(fabrique.get())));
}

RefPtr<IProgression> CreerProgressionPatience(TNVPatienceOptions AOptions, const String& ACaption) {
  RefPtr<TFabriqueMerePatience> fabrique = New<TFabriqueMerePatience>(false);
  RefPtr<IFabriqueProgression> progressions = CreerFabriqueProgression(
      RefPtr<IFabriqueProgressionAsync>(static_cast<IFabriqueProgressionAsyncLocale*>(fabrique.get())));
  return progressions->CreerProgression(AOptions, ACaption);
}
