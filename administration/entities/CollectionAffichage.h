// The tabs of a managed entity as the screens show them: each tab has an
// identifier (a key other code uses), a caption, an icon name, the
// instantiator of its frame (given by the screens; empty in the model) and an
// update callback that says whether it is visible and enabled. The collection
// keeps a current tab and re-evaluates its tabs on demand.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

class TCollectionAffichage;

class TOngletAS {
 public:
  using TypeMiseAJour = std::function<void(bool& AVisible, bool& AActif)>;

  TOngletAS(TCollectionAffichage* ACollection, String AIdentifiant, String ACaption, String ANomIcone,
            RefPtr<IInterface> AInstanciateurFrame = nullptr, TypeMiseAJour AMiseAJour = nullptr);

  const String& Identifiant() const { return FIdentifiant; }
  const String& Caption() const { return FCaption; }
  const String& NomIcone() const { return FNomIcone; }
  const RefPtr<IInterface>& InstanciateurFrame() const { return FInstanciateurFrame; }
  bool Visible() const { return FVisible; }
  bool Actif() const { return FActif; }
  // Selectable: visible and enabled.
  bool Selectionnable() const { return FVisible && FActif; }
  // Asks the callback again; true when visibility or enabling changed.
  bool MettreAJour();
  // Why the tab can be disabled, said to the user over the disabled tab;
  // empty when the entity gives no reason.
  const String& RaisonInactif() const { return FRaisonInactif; }
  void SetRaisonInactif(String ARaison) { FRaisonInactif = std::move(ARaison); }

 private:
  String FIdentifiant, FCaption, FNomIcone, FRaisonInactif;
  RefPtr<IInterface> FInstanciateurFrame;
  TypeMiseAJour FMiseAJour;
  bool FVisible = true;
  bool FActif = true;
};

class TCollectionAffichage {
 public:
  TCollectionAffichage() = default;
  TCollectionAffichage(const TCollectionAffichage&) = delete;
  TCollectionAffichage& operator=(const TCollectionAffichage&) = delete;

  // Appends a tab the collection owns.
  TOngletAS* Ajouter(String AIdentifiant, String ACaption, String ANomIcone,
                     RefPtr<IInterface> AInstanciateurFrame = nullptr, TOngletAS::TypeMiseAJour AMiseAJour = nullptr);
  int32_t Nombre() const { return static_cast<int32_t>(FOnglets.size()); }
  TOngletAS* GetItemFromIndex(int32_t AIndex) const;
  // Nil when no tab has that identifier.
  TOngletAS* GetItemFromID(StringView AIdentifiant) const;
  TOngletAS* Courant() const { return FCourant; }
  // Nil clears it.
  void SetCourant(TOngletAS* AOnglet) { FCourant = AOnglet; }
  // Re-evaluates every tab; true when anything changed. A current tab that
  // is no longer selectable stops being current.
  bool Update();

 private:
  std::vector<std::unique_ptr<TOngletAS>> FOnglets;
  TOngletAS* FCourant = nullptr;
};
