/*
 * Keeps two sets of tabs in step: the entity's own model and the display collection the main
 * window works with. The companion is built once per entity and records which display tab stands
 * for which model tab; both sides have a type named TOngletAS, and that list is the bridge between
 * them. Afterwards the display pulls visibility and activity from the model through the update
 * callback, and pushes the chosen tab back through the activation callback. The strip controller
 * finds the companion again through the entity at each call, and does nothing while the strip
 * shows another collection.
 */
#include "console/main/AffichagesEntiteAS.h"

#include "administration/entities/CollectionAffichage.h"
#include "administration/entities/EntiteAdministrable.h"
#include "platform/core/Exception.h"

// ---- TAffichagesEntiteAS

TAffichagesEntiteAS* TAffichagesEntiteAS::De(TEntiteAdministrable* AEntite) {
  if (!AEntite) return nullptr;
  if (auto* existant = AEntite->GetObjet<TAffichagesEntiteAS>()) return existant;
  auto* affichages = NewObject<TAffichagesEntiteAS>(AEntite);
  // Registered only once the constructor has returned: a call to De for the same entity from
  // inside it would find nothing and build a second companion.
  AEntite->EnregistrerObjet<TAffichagesEntiteAS>(affichages, false, false, true);
  return affichages;
}

affichage::TCollectionAffichage* TAffichagesEntiteAS::CollectionDe(TEntiteAdministrable* AEntite) {
  TAffichagesEntiteAS* affichages = De(AEntite);
  return affichages ? affichages->Collection() : nullptr;
}

// Construire uses the entity at once, so it must not be null; De turns a null entity away before
// coming here.
TAffichagesEntiteAS::TAffichagesEntiteAS(TEntiteAdministrable* AEntite) : TObjetInterfacable(false), FEntite(AEntite) {
  Construire();
}

TAffichagesEntiteAS::~TAffichagesEntiteAS() = default;

void TAffichagesEntiteAS::Construire() {
  ::TCollectionAffichage* modele = FEntite->Affichages();
  // FCollection then stays null, which CollectionDe passes on and the other methods test for.
  if (!modele) return;
  FCollection = std::make_unique<affichage::TCollectionAffichage>(nullptr);
  for (int32_t i = 0; i < modele->Nombre(); ++i) {
    const ::TOngletAS* m = modele->GetItemFromIndex(i);
    affichage::TOngletAS* onglet = affichage::TOngletAS::Creer(FCollection.get(), m->Identifiant(), FEntite);
    if (!onglet) continue;  // an identifier twice: the first one stands
    onglet->Libelle = m->Caption();
    // Shown only over the disabled tab (the strip's hint).
    onglet->Hint = m->RaisonInactif();
    try {
      onglet->ChargerImagesEtats(m->NomIcone());
    } catch (const Exception&) {
      // A picture missing from the resources costs the tab its picture, not the tab.
    }
    RefPtr<IInstanciateurFrameAS> instanciateur = QueryRef<IInstanciateurFrameAS>(m->InstanciateurFrame().get());
    if (!instanciateur) instanciateur = InstanciateurFrameASPour(FEntite, m->Identifiant());
    onglet->InstanciateurFrame = std::move(instanciateur);
    // The callbacks are bound to this companion, which owns the collection and so lives at least
    // as long as it.
    onglet->OnUpdate = affichage::TNotifyUpdateObjetAffichage(this, &TAffichagesEntiteAS::SurUpdate);
    onglet->OnActivate = affichage::TNotifyActivateObjetAffichage(this, &TAffichagesEntiteAS::SurActivation);
    // The model's state is copied now because SuivreCourant, called below, tests it before the
    // display has run a first update.
    affichage::TSetupObjetAffichage::SetVisible(onglet, m->Visible());
    affichage::TSetupObjetAffichage::SetActif(onglet, m->Actif());
    FCorrespondances.push_back({m, onglet});
  }
  // Comes after the loop, since it searches the pairs recorded there.
  SuivreCourant();
}

// Null for a tab without a pair, such as one skipped in Construire because its identifier was
// already taken.
affichage::TOngletAS* TAffichagesEntiteAS::OngletDe(const ::TOngletAS* AModele) const {
  for (const TypeCorrespondance& c : FCorrespondances)
    if (c.Modele == AModele) return c.Onglet;
  return nullptr;
}

::TOngletAS* TAffichagesEntiteAS::ModeleDe(const affichage::TObjetAffichage* AObjet) const {
  // The pair holds the model tab as const; the cast gives it back as modifiable because the
  // callbacks update it and make it current.
  for (const TypeCorrespondance& c : FCorrespondances)
    if (c.Onglet == AObjet) return const_cast<::TOngletAS*>(c.Modele);
  return nullptr;
}

void TAffichagesEntiteAS::SuivreCourant() {
  ::TCollectionAffichage* modele = FEntite->Affichages();
  if (!FCollection || !modele) return;
  // With a current model tab that is hidden or inactive, a usable display tab stays chosen; if
  // that one is unusable too, the first usable pair in model order is taken. When no tab
  // qualifies, the display is left as it is.
  affichage::TOngletAS* onglet = modele->Courant() ? OngletDe(modele->Courant()) : nullptr;
  if (onglet && onglet->Visible() && onglet->Actif()) {
    FCollection->SetObjetAffichageCourant(onglet);
    return;
  }
  // Without a usable current tab the first one that can be chosen stands,
  // rather than whichever tab the strip would come to first.
  affichage::TObjetAffichage* courant = FCollection->ObjetAffichageCourant();
  if (courant && courant->Visible() && courant->Actif()) return;
  for (const TypeCorrespondance& c : FCorrespondances)
    if (c.Onglet->Visible() && c.Onglet->Actif()) {
      FCollection->SetObjetAffichageCourant(c.Onglet);
      return;
    }
}

void TAffichagesEntiteAS::SurUpdate(TObject*, affichage::TObjetAffichage* AObjet,
                                    affichage::TypeEtatUpdateObjetAffichage* AEtat) {
  ::TOngletAS* modele = ModeleDe(AObjet);
  // An object without a model tab keeps the state the display passed in.
  if (!modele) return;
  // The rule runs first, so that the two values read below are its fresh results.
  modele->MettreAJour();
  AEtat->Visible = modele->Visible();
  AEtat->Actif = modele->Actif();
}

void TAffichagesEntiteAS::SurActivation(affichage::TObjetAffichage* AObjet, bool, bool) {
  ::TCollectionAffichage* modele = FEntite->Affichages();
  if (::TOngletAS* m = ModeleDe(AObjet); m && modele) modele->SetCourant(m);
}

// ---- TControleAffichageEntiteAS

TControleAffichageEntiteAS::TControleAffichageEntiteAS(affichage::TNVControleCollectionAffichageAS* AControle,
                                                       TEntiteAdministrable* AEntite)
    : TAvecInterfaces(true), FControle(AControle), FEntite(AEntite) {}

affichage::TNVControleCollectionAffichageAS* TControleAffichageEntiteAS::ControleDeLEntite() const {
  affichage::TNVControleCollectionAffichageAS* controle = FControle.Get();
  if (!controle || !FEntite) return nullptr;
  // GetObjet rather than De: asking for the strip must not build a companion for an entity whose
  // tabs were not shown yet.
  TAffichagesEntiteAS* affichages = FEntite->GetObjet<TAffichagesEntiteAS>();
  if (!affichages || !affichages->Collection() || controle->Collection() != affichages->Collection()) return nullptr;
  return controle;
}

void TControleAffichageEntiteAS::AfficherOnglet(const String& AIdentifiant, bool AForcer) {
  if (auto* controle = ControleDeLEntite()) controle->ActiverParAdresse(AIdentifiant, AForcer);
}

void TControleAffichageEntiteAS::Activer(bool AActif) {
  if (auto* controle = ControleDeLEntite()) controle->SetEnabled(AActif);
}

void TControleAffichageEntiteAS::ReconstruireOnglets(TCollectionAffichage*) {
  auto* controle = ControleDeLEntite();
  if (!controle) return;
  // Not null here: ControleDeLEntite has just checked the companion and its collection.
  TAffichagesEntiteAS* affichages = FEntite->GetObjet<TAffichagesEntiteAS>();
  affichage::TypeChangementsUpdateCollectionAffichage changements;
  // The order matters: the update refreshes which tabs are visible and active, SuivreCourant
  // chooses among them, and the strip is redrawn last from the result.
  affichages->Collection()->Update(nullptr, changements);
  affichages->SuivreCourant();
  controle->Rafraichir(false);
}
