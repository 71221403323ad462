// The list of remote servers that the console may administer instead of the
// servers of its own machine (remote administration), and whether it is
// active; an application extension.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/network/UtilitairesWinsock.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

class TObjInvocateurMultipleInterface;

// One remote server.
struct TypeServeurAdministreADistance {
  // A GUID text given when the entry is added or read: not stored, it changes
  // from one run to the next.
  String Identifiant;
  // Host name or address text.
  String AdresseServeur;
  uint16_t PortServeur = 0;
  String Nom;
  String Description;
  // An address remembered for the server; all zero when none.
  TypeAdresseWinsock AdresseIPRetenue{};
};

struct IListeServeursAdministresADistance : IInterface {
  NV_IID("{375DB9FC-994A-450B-ABFD-84B831EA04AC}", IInterface);
  virtual std::vector<TypeServeurAdministreADistance> GetServeurs() = 0;
  // Raises "Serveur administre à distance introuvable" for an unknown identifier.
  virtual TypeServeurAdministreADistance GetServeur(StringView AIdentifiant) = 0;
  // Appends a copy with a new identifier, which it answers.
  virtual String AjouterServeur(const TypeServeurAdministreADistance& AServeur) = 0;
  // A new name or description is applied at once; a new address or port
  // replaces the entry (a deletion, then an addition with a new identifier).
  virtual void ModifierServeur(StringView AIdentifiant, const TypeServeurAdministreADistance& AServeur) = 0;
  virtual void SupprimerServeur(StringView AIdentifiant) = 0;
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual std::vector<uint16_t> GetPortsInterdits() = 0;
  // The fan-out of IAbonneListeServeursAdministresADistance.
  virtual RefPtr<TObjInvocateurMultipleInterface> GetAbonnes() = 0;
};
