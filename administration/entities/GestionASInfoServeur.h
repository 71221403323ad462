// The server-information client of a remote entity: it learns the server's
// GUID from the server itself when the server becomes reachable (a remote
// entity is created from an address, without its GUID). A server that offers
// no information service, or answers no GUID, leaves a GUID already known as
// it is: the entity keeps identifying the same publication.
#pragma once

#include "administration/entities/GestionServeurAdministreSignale.h"
#include "administration/remote/Type_InfosServeur.h"

class TGestionASInfoServeur : public TAvecInterfaces<TObjetInterfacable, IAbonneGestionServeurAdministre> {
  NV_CLASSE(TGestionASInfoServeur, TObjetInterfacable);

 public:
  explicit TGestionASInfoServeur(TGestionServeurAdministreSignale* AEntite);
  ~TGestionASInfoServeur() override;

  // Empty when the server offers no information service.
  TypeInfosServeur LireInfos();
  void SurSignalement(TGestionServeurAdministre* AEntite) override;
  void SurChangementEtat(TGestionServeurAdministre* AEntite) override;
  void SurModificationLibelles(TGestionServeurAdministre*) override {}

 private:
  TGestionServeurAdministreSignale* FEntite;
};
