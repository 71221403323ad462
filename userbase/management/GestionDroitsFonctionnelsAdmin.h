// The rights manager through which the user screens read and change the
// functional rights of groups and users, in the form of 132 entries
// (DroitsFonctionnels.h), over the current base of a user-base manager.
//
// A group's stored set is read through the mask of its authorisation. A
// user with no group on the data server, and a base without groups, have no
// rights: only the supervisor holds every right of an administration group
// without belonging to one.
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/management/DroitsFonctionnels.h"

struct IGestionBaseUtilisateurs;

struct IGestionDroitsFonctionnelsAdmin : IInterface {
  NV_IID("{7D995598-CA98-44B6-AC81-AF226736D7A3}", IInterface);
  // Raises the table's error when the group does not exist.
  virtual void GetDroitsGroupe(TypeDroitsFonctionnels& ADroits, uint32_t ANumeroGroupe) = 0;
  // Asks the controller; false when the call failed. The local copy changes
  // when the controller's modification command comes back.
  virtual bool AffecterDroitsGroupe(uint32_t ANumeroGroupe, const TypeDroitsFonctionnels& ADroits) = 0;
  virtual void GetDroitsUtilisateur(TypeDroitsFonctionnels& ADroits, uint32_t ANumeroUtilisateur,
                                    uint32_t ANumeroServeurDonnees) = 0;
  virtual bool Capacite1() = 0;
  virtual bool Capacite2() = 0;
  virtual bool Capacite3() = 0;
  virtual bool Capacite4() = 0;
  // Why the last AffecterDroitsGroupe answered False (the failed call's
  // message, empty when it had none); empty after a success.
  virtual String RaisonDernierEchec() = 0;
};

class TGestionDroitsFonctionnelsAdmin : public TAvecInterfaces<TObjetInterfacable, IGestionDroitsFonctionnelsAdmin> {
  NV_CLASSE(TGestionDroitsFonctionnelsAdmin, TObjetInterfacable);

 public:
  explicit TGestionDroitsFonctionnelsAdmin(RefPtr<IGestionBaseUtilisateurs> AGestionBase);

  void GetDroitsGroupe(TypeDroitsFonctionnels& ADroits, uint32_t ANumeroGroupe) override;
  bool AffecterDroitsGroupe(uint32_t ANumeroGroupe, const TypeDroitsFonctionnels& ADroits) override;
  void GetDroitsUtilisateur(TypeDroitsFonctionnels& ADroits, uint32_t ANumeroUtilisateur,
                            uint32_t ANumeroServeurDonnees) override;
  bool Capacite1() override { return true; }
  bool Capacite2() override { return true; }
  bool Capacite3() override { return true; }
  bool Capacite4() override { return true; }
  String RaisonDernierEchec() override { return FRaisonDernierEchec; }

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  String FRaisonDernierEchec;
};
