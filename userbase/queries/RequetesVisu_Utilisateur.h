// The display queries of users: the texts the screens show for numbers
// stored in a user (places, deciphered address lines, the display name),
// also the postal recipient of a user for printed and mailed documents.
// Every answer is empty for a number that is not a user, and reads the
// stored article without copying it.
#pragma once

#include <cstdint>

#include "database/bases/BaseXi.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/TableUTI_VilleBU.h"
#include "userbase/vocabulary/Type_FormatIdentite.h"

// The postal recipient of a document.
struct IRequetesVisuDestinataire : IInterface {
  NV_IID("{614F5A15-4A17-4711-B894-5D03648AACA4}", IInterface);
  virtual String GetAdresse1(uint32_t ANumero) = 0;
  virtual String GetAdresse2(uint32_t ANumero) = 0;
  virtual String GetAdresse3(uint32_t ANumero) = 0;
  virtual String GetAdresse4(uint32_t ANumero) = 0;
  virtual String GetCodePostal(uint32_t ANumero) = 0;
  virtual String GetNomVille(uint32_t ANumero) = 0;
  // Two places of the recipient that users do not have: always empty.
  virtual String GetTexteReserveDestinataire1(uint32_t ANumero) = 0;
  virtual String GetTexteReserveDestinataire2(uint32_t ANumero) = 0;
  virtual String GetRegion(uint32_t ANumero) = 0;
  virtual String GetNomPays(uint32_t ANumero) = 0;
};

// A person as a recipient.
struct IRequetesVisuIndividu : IRequetesVisuDestinataire {
  NV_IID("{9DEDFAE7-75A6-41E8-8CAD-9B07F67580FF}", IRequetesVisuDestinataire);
  virtual String GetCivilite(uint32_t ANumero) = 0;
  // The identity in the format, with no fallback to the login.
  virtual String GetNomComplet(uint32_t ANumero, TypeFormatIdentite AFormat) = 0;
};

class TRequetesVisuUtilisateur : public TAvecInterfaces<TRequetesXi, IRequetesVisuIndividu> {
  NV_CLASSE(TRequetesVisuUtilisateur, TRequetesXi);

 public:
  TRequetesVisuUtilisateur(TXiUtilisateur* AUtilisateurs, TXiVilleBU* AVilles, TXiRegionBU* ARegions,
                           TXiPaysBU* APays, TXiIdSourceIdentifiant* AIdentifiants)
      : FUtilisateurs(AUtilisateurs), FVilles(AVilles), FRegions(ARegions), FPays(APays), FIdentifiants(AIdentifiants) {}

  String GetAdresse1(uint32_t ANumero) override;
  String GetAdresse2(uint32_t ANumero) override;
  String GetAdresse3(uint32_t ANumero) override;
  String GetAdresse4(uint32_t ANumero) override;
  String GetCodePostal(uint32_t ANumero) override;
  // The town's name; empty when the user has none.
  String GetNomVille(uint32_t ANumero) override;
  String GetTexteReserveDestinataire1(uint32_t) override { return {}; }
  String GetTexteReserveDestinataire2(uint32_t) override { return {}; }
  String GetRegion(uint32_t ANumero) override { return GetNomRegion(ANumero); }
  String GetNomPays(uint32_t ANumero) override;
  String GetCivilite(uint32_t ANumero) override;
  String GetNomComplet(uint32_t ANumero, TypeFormatIdentite AFormat) override;

  String GetNomRegion(uint32_t ANumero);
  TXiIdSourceIdentifiant* Identifiants() const { return FIdentifiants; }

 private:
  const TypeUtilisateur* Utilisateur(uint32_t ANumero) const;
  String Dechiffrer(uint32_t ANumero, TypeChaineChiffree TypeUtilisateur::*AChamp);

  TXiUtilisateur* FUtilisateurs;
  TXiVilleBU* FVilles;
  TXiRegionBU* FRegions;
  TXiPaysBU* FPays;
  TXiIdSourceIdentifiant* FIdentifiants;
};
