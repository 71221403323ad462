// The places of an application's instances: named objects "Global\..." (the
// whole machine) or "Local\..." (the login session), place 1 under the name
// itself, place i under the name followed by i. A place is free when nobody
// holds its object; another user's object counts as taken. The signal to
// the running instances is the registered message of the name, broadcast to
// the user's applications with the sender's session identifier.
#pragma once

#include "application/information/I_InformationApplication.h"
#include "application/instances/I_GestionInstancesApplication.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/system/KernelObject.h"

NV_RESOURCESTRING(SInstanceUnique, u"Cette application ne peut être lancée qu'une seule fois sur ce poste.");
NV_RESOURCESTRING(SInstancesMultiples, u"Cette application ne peut être lancée que %d fois sur ce poste.");

class TGestionInstancesApplication : public TAvecInterfaces<TObjetInterfacable, IGestionInstancesApplication> {
  NV_CLASSE(TGestionInstancesApplication, TObjetInterfacable);

 public:
  // The name: "Global" or "Local", "\", the application's title, its version
  // cut or padded to ANbNumerosVersion numbers joined by ".", the two-letter
  // code of its distribution country, then ASuffixe.
  TGestionInstancesApplication(IInformationApplication* AInformationApplication, bool AGlobal,
                               int32_t ANbNumerosVersion, StringView ASuffixe);
  ~TGestionInstancesApplication() override;

  String GetNomInstance() override { return FNom; }
  uint32_t GetMessageInstance() override { return FMessage; }
  bool ReserverInstance(int32_t ANbMax) override;
  bool VerifierInstances(int32_t ANbMax, String& AMessage, bool ASignaler) override;
  bool InstanceEnCours(int32_t ANbMax) override;

  // The name of place `AIndice` (from 1).
  String NomPlace(int32_t AIndice) const;

 private:
  // Takes place `AIndice`: true when it was free; with AFermer the object is
  // let go at once (a probe), else kept.
  bool CreerObjetInstance(int32_t AIndice, bool AFermer);

  String FNom;
  uint32_t FMessage = 0;
  HANDLE FHandle = 0;
};
