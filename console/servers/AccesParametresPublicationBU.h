// The publication parameters as the console reads them in the controller's
// user base (the copy the entity holds, none while it is not connected) and
// changes them through the base's secondary-server service.
//
// Who may change a publication: the acting user of the base's session, when
// it is a user of that base, and either a super-administrator or an
// administrator of the publication's data server. No session, or another
// kind of acting user: nobody.
#pragma once

#include "console/servers/FrameParametresPublicationServeurSecondaire.h"
#include "foundation/objects/ObjetInterfacable.h"

class TBaseXiUTI;
struct IGestionBaseUtilisateurs;

class TAccesParametresPublicationBU : public TAvecInterfaces<TObjetInterfacable, IAccesParametresPublication> {
  NV_CLASSE(TAccesParametresPublicationBU, TObjetInterfacable);

 public:
  explicit TAccesParametresPublicationBU(RefPtr<IGestionBaseUtilisateurs> AGestion);

  bool Connecte() override;
  bool LireServeurSecondaire(uint32_t ANumero, TypeServeurSecondaire& AServeur) override;
  bool PeutModifier(uint32_t ANumeroServeurDonnees) override;
  // Raises "Vous devez être connecté au contrôleur ..." without a base.
  RefPtr<IServiceServeurSecondaire> GetServiceServeurSecondaire() override;
  std::vector<uint16_t> PortsUtilises(uint32_t ANumero) override;

 private:
  TBaseXiUTI* Base();
  RefPtr<IGestionBaseUtilisateurs> FGestion;
};
