// The rights of the servers' screens: who administers which data server
// (a super-administrator every one, another user those he is assigned to as
// an administrator), and which groups he may hand out there: any group but
// an administration one, and an administration group only when he is a
// super-administrator or belongs to that very group on that server.
#pragma once

#include <cstdint>

#include "userbase/sessions/Droit.h"

class TQuiUTI;
struct IGestionBaseUtilisateurs;

struct IDroitGestionServeur : IInterface {
  NV_IID("{7875E26D-651B-46EC-BB0A-A9E02B6DE63D}", IInterface);
  virtual bool EstAdminBasePotentiel() = 0;
  virtual bool EstAdministrateurServeur(uint32_t ANumeroServeurDonnees) = 0;
  // Raises the groups table's error when the group does not exist.
  virtual bool PeutAffecterGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe) = 0;
  virtual bool EstAdministrateurServeur2(uint32_t ANumeroServeurDonnees) = 0;
  virtual bool EstAdministrateurServeurSecondaire(uint32_t ANumeroServeurSecondaire) = 0;
};

class TDroitGestionServeurAdministratifTS : public TAvecInterfaces<TDroit, IDroitGestionServeur> {
  NV_CLASSE(TDroitGestionServeurAdministratifTS, TDroit);

 public:
  TDroitGestionServeurAdministratifTS(RefPtr<IGestionBaseUtilisateurs> AGestionBase, TQuiUTI* AQui)
      : FGestionBase(std::move(AGestionBase)), FQui(AQui) {}
  bool EstAdminBasePotentiel() override;
  bool EstAdministrateurServeur(uint32_t ANumeroServeurDonnees) override;
  bool PeutAffecterGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe) override;
  bool EstAdministrateurServeur2(uint32_t ANumeroServeurDonnees) override {
    return EstAdministrateurServeur(ANumeroServeurDonnees);
  }
  bool EstAdministrateurServeurSecondaire(uint32_t ANumeroServeurSecondaire) override;

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  TQuiUTI* FQui;
};
