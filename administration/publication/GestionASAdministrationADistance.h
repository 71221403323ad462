// The console's copy of a managed server's remote-administration settings
// (allowed or not, listening address and port, the address ranges allowed to
// use it, and the server's message about them), read from the server at each
// refresh of its entity for the remote-administration frame. A refresh while
// the server cannot be asked keeps what was read before; a call that fails
// raises out of `Actualiser` and keeps it too.
#pragma once

#include "administration/entities/GestionServeurAdministre.h"
#include "administration/remote/Type_ParametresAdministrationDistance.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "communication/network/AdresseIp.h"

class TGestionASAdministrationADistance : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
  NV_CLASSE(TGestionASAdministrationADistance, TObjetInterfacable);

 public:
  // Registers itself on the entity, which owns it.
  explicit TGestionASAdministrationADistance(TGestionServeurAdministre* AEntite);

  // ---- IActualisable
  void Actualiser() override;

  const TypeParametresAdministrationDistance& Parametres() const { return FParametres; }
  const TypePlagesIp& PlagesIp() const { return FPlagesIp; }
  const String& Message() const { return FMessage; }

 private:
  TGestionServeurAdministre* FEntite;  // not counted: the entity owns this object
  TypeParametresAdministrationDistance FParametres;
  TypePlagesIp FPlagesIp;
  String FMessage;
};
