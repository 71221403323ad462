// What joins an entity's own model of its tabs (identifier, caption, icon,
// update rule, current tab: administration/entities/CollectionAffichage.h)
// to the display engine of the main window. TAffichagesEntiteAS, a companion
// the entity owns, makes one TOngletAS per tab of the model, in its order,
// the first time the screens ask for it: the caption, the state images of
// the icon and the frame's factory (the model's own when it is one, else the
// one registered for that tab and entity); each update asks the model's rule
// and choosing a tab makes it the model's current tab too.
//
// TControleAffichageEntiteAS is the tab strip as the entity sees it while it
// is the active one (IControleAffichageEntite): the entity selects a tab,
// enables or disables the strip and has it rebuilt through it. Main thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "administration/entities/I_EcransAdministration.h"
#include "console/main/MoteurAffichageAS.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/loop/Component.h"

class TEntiteAdministrable;
class TOngletAS;

class TAffichagesEntiteAS : public TObjetInterfacable {
  NV_CLASSE(TAffichagesEntiteAS, TObjetInterfacable);

 public:
  // The entity's display collection: made from its tabs at the first call
  // and kept by the entity from then on. None for an entity without tabs.
  static affichage::TCollectionAffichage* CollectionDe(TEntiteAdministrable* AEntite);
  // The companion, made at the first call.
  static TAffichagesEntiteAS* De(TEntiteAdministrable* AEntite);

  explicit TAffichagesEntiteAS(TEntiteAdministrable* AEntite);
  ~TAffichagesEntiteAS() override;

  affichage::TCollectionAffichage* Collection() const { return FCollection.get(); }
  // The model's current tab becomes the display's current object when it is
  // visible and active; otherwise the display keeps a current object that
  // can be chosen, or takes the first one that can.
  void SuivreCourant();
  affichage::TOngletAS* OngletDe(const ::TOngletAS* AModele) const;
  ::TOngletAS* ModeleDe(const affichage::TObjetAffichage* AObjet) const;

 private:
  void Construire();
  void SurUpdate(TObject* AContexte, affichage::TObjetAffichage* AObjet, affichage::TypeEtatUpdateObjetAffichage* AEtat);
  void SurActivation(affichage::TObjetAffichage* AObjet, bool AParUtilisateur, bool AEstCible);

  struct TypeCorrespondance {
    const ::TOngletAS* Modele;
    affichage::TOngletAS* Onglet;
  };
  TEntiteAdministrable* FEntite;
  std::unique_ptr<affichage::TCollectionAffichage> FCollection;
  std::vector<TypeCorrespondance> FCorrespondances;
};

class TControleAffichageEntiteAS : public TAvecInterfaces<TObjetInterfacable, IControleAffichageEntite> {
  NV_CLASSE(TControleAffichageEntiteAS, TObjetInterfacable);

 public:
  TControleAffichageEntiteAS(affichage::TNVControleCollectionAffichageAS* AControle, TEntiteAdministrable* AEntite);

  // Activates the tab of that identifier (again when AForcer, even if current).
  void AfficherOnglet(const String& AIdentifiant, bool AForcer) override;
  void Activer(bool AActif) override;
  // Updates the display collection from the model and rebuilds the strip.
  void ReconstruireOnglets(TCollectionAffichage* ACollection) override;

 private:
  // The strip while it shows this entity's tabs, else none.
  affichage::TNVControleCollectionAffichageAS* ControleDeLEntite() const;

  forms::TComponentRef<affichage::TNVControleCollectionAffichageAS> FControle;
  TEntiteAdministrable* FEntite;
};
