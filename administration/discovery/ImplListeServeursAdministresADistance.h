// The list of remote servers (IListeServeursAdministresADistance) kept in the
// console's own settings file as the element "LISTESERVEURSADMINADISTANCE"
// (version 1): "ACTIVE" ("true" or "false"), then "SERVEURS" with one
// "SERVEUR" per entry: "NOMDOMAINE", "PORTTCP", "NOM", "DESCRIPTION",
// "FAMILLEADRESSERETENUE" (2 for IPv4, 23 for IPv6, 0 when none) and
// "ADRESSERETENUE". Identifiers are not stored.
//
// Guarantees:
// - reading never fails as a whole: an entry that does not read (a port that
//   is not a number from 0 to 65535, a family that is not one of the three,
//   an address that does not convert) is left out, the others kept in order,
//   and the file is written back at once without it;
// - every change is written to the file at once and told to the subscribers;
// - a change of address or port is a replacement, posted as a deletion then
//   an addition (done at once when there is no deferred-treatment manager).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "administration/discovery/I_ListeServeursAdministresADistance.h"
#include "application/services/TraitementDiffere.h"
#include "communication/network/I_PersistanceParametresApplicatif.h"
#include "communication/remote/InvocateurMultiple.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "serialisation/documents/DomXml.h"

NV_RESOURCESTRING(SServeurAdministreADistanceIntrouvable, u"Serveur administre à distance introuvable");
NV_RESOURCESTRING(SListeServeursADistanceNonEnregistree,
                  u"La liste des serveurs administrés à distance n'a pas pu être enregistrée.");

inline constexpr const char16_t* kNoeudListeServeursAdminADistance = u"LISTESERVEURSADMINADISTANCE";

// The entries under the element, in document order, each with a new
// identifier; `AActif` from "ACTIVE"; `AEcartes` counts the entries left out.
std::vector<TypeServeurAdministreADistance> LireListeServeursADistance(TDomNoeud AElement, bool& AActif,
                                                                       int32_t& AEcartes);
// Fills the (empty) element with "ACTIVE" and "SERVEURS".
void EcrireListeServeursADistance(TDomNoeud AElement, bool AActif,
                                  const std::vector<TypeServeurAdministreADistance>& AServeurs);

class TListeServeursAdministresADistance
    : public TAvecInterfaces<TObjetInterfacable, IListeServeursAdministresADistance> {
  NV_CLASSE(TListeServeursAdministresADistance, TObjetInterfacable);

 public:
  // Reads the stored list. `AGestionTraitementDiffere` may be none.
  TListeServeursAdministresADistance(RefPtr<IPersistanceParametresApplicatif> APersistance,
                                     RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                     std::vector<uint16_t> APortsInterdits);

  std::vector<TypeServeurAdministreADistance> GetServeurs() override { return FServeurs; }
  TypeServeurAdministreADistance GetServeur(StringView AIdentifiant) override;
  String AjouterServeur(const TypeServeurAdministreADistance& AServeur) override;
  void ModifierServeur(StringView AIdentifiant, const TypeServeurAdministreADistance& AServeur) override;
  void SupprimerServeur(StringView AIdentifiant) override;
  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override;
  std::vector<uint16_t> GetPortsInterdits() override { return FPortsInterdits; }
  RefPtr<TObjInvocateurMultipleInterface> GetAbonnes() override { return FAbonnes; }

 private:
  void LireListe();
  // Writes the list; false when the settings file could not be written.
  bool EcrireListe();
  // Writes the list after a change; when the file cannot be written the list
  // goes back to `AAvant` (what the file still holds) and the change fails.
  void EnregistrerOuAnnuler(std::vector<TypeServeurAdministreADistance> AAvant, bool AActifAvant);
  // The index of the entry, -1 when none.
  int32_t Indice(StringView AIdentifiant) const;

  RefPtr<IPersistanceParametresApplicatif> FPersistance;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
  std::vector<TypeServeurAdministreADistance> FServeurs;
  bool FActif = false;
  std::vector<uint16_t> FPortsInterdits;
  RefPtr<TObjInvocateurMultipleInterface> FAbonnes;
};

// The replacement of an entry, in two treatments.
class TTraitementDiffereSuppressionServeur : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereSuppressionServeur, TTraitementDiffere);

 public:
  TTraitementDiffereSuppressionServeur(RefPtr<IListeServeursAdministresADistance> AListe, String AIdentifiant)
      : FListe(std::move(AListe)), FIdentifiant(std::move(AIdentifiant)) {}
  void Executer() override { FListe->SupprimerServeur(FIdentifiant); }

 private:
  RefPtr<IListeServeursAdministresADistance> FListe;
  String FIdentifiant;
};

class TTraitementDiffereAjoutServeur : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereAjoutServeur, TTraitementDiffere);

 public:
  TTraitementDiffereAjoutServeur(RefPtr<IListeServeursAdministresADistance> AListe,
                                 TypeServeurAdministreADistance AServeur)
      : FListe(std::move(AListe)), FServeur(std::move(AServeur)) {}
  void Executer() override { FListe->AjouterServeur(FServeur); }

 private:
  RefPtr<IListeServeursAdministresADistance> FListe;
  TypeServeurAdministreADistance FServeur;
};
