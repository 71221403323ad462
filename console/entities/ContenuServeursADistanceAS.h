// The list of remotely administered servers as the root tile's tab edits it:
// the display table mirrors the persistent list (IListeServeursAdministresADistance),
// every accepted edit goes to the list first, then to its row. Names and
// addresses are trimmed and never empty; a port is never 0 nor one of the
// list's forbidden ports. Opening a server asks the subscribers of the root
// entity's demand actions to switch to it.
#pragma once

#include <cstdint>
#include <vector>

#include "administration/discovery/I_ListeServeursAdministresADistance.h"
#include "platform/core/ResString.h"
#include "selection/contents/ContenusTablesAff.h"

class TEntiteAdministrable;

NV_RESOURCESTRING(STitreColonneNomServeurADistance, u"Nom");
NV_RESOURCESTRING(STitreColonneNomDomaineServeurADistance, u"Nom domaine");
NV_RESOURCESTRING(STitreColonnePortServeurADistance, u"Port");
NV_RESOURCESTRING(STitreColonneDescriptionServeurADistance, u"Description");
NV_RESOURCESTRING(SConfirmerSuppressionServeurADistance,
                  u"Confirmez-vous la suppression de l'administration à distance de ce serveur ?");
NV_RESOURCESTRING(SNomServeurADistanceDejaUtilise, u"Ce nom est déjà utilisé dans la liste !");
NV_RESOURCESTRING(SCreationServeurADistanceImpossible, u"Création impossible !");

// The longest texts typed in a cell.
inline constexpr int32_t kLongueurNomServeurADistance = 100;
inline constexpr int32_t kLongueurAdresseServeurADistance = 255;
inline constexpr int32_t kLongueurDescriptionServeurADistance = 255;

// The display row of one entry (correspondence of the fields).
TypeAffServeurADistance LigneServeurADistance(const TypeServeurAdministreADistance& AServeur);

class TContenuServeursADistanceAS : public TContenuServeursADistance {
  NV_CLASSE(TContenuServeursADistanceAS, TContenuServeursADistance);

 public:
  // `AEntite`: the root entity whose subscribers are asked to switch; not owned.
  TContenuServeursADistanceAS(TEntiteAdministrable* AEntite, RefPtr<IListeServeursAdministresADistance> AListe,
                              uint16_t APortParDefaut);

  // The table again from the list.
  void Configurer();
  uint16_t PortParDefaut() const { return FPortParDefaut; }
  IListeServeursAdministresADistance* Liste() const { return FListe.get(); }
  // The entry of a list row; false when the row shows none.
  bool LireLigne(int32_t ARang, TypeAffServeurADistance& ALigne);

  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  void InitialiserNouveauContenu(TypeAffServeurADistance& AContenu) override;
  bool EditerContenu(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang,
                     TypeAffServeurADistance& AContenu) override;
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeAffServeurADistance& AContenu, int32_t AColonne) override;
  void AjouterContenu(const TypeAffServeurADistance& AContenu, uint32_t& ANumero) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  // Asks first; the list is refilled here, so the answer is always false.
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;
  bool TraiterException(int32_t AGenreAction, const Exception& AException) override;
  // Switches the console to the first selected server; nothing without one.
  void Administrer(TListeSelec* AListe);

  // What a typed value becomes: false when it is refused (the row unchanged).
  static bool ValeurTexteAcceptee(int32_t AColonne, StringView ATexte, String& AValeur);
  bool PortAccepte(uint16_t APort) const;

 private:
  TEntiteAdministrable* FEntite;
  RefPtr<IListeServeursAdministresADistance> FListe;
  uint16_t FPortParDefaut;
};
