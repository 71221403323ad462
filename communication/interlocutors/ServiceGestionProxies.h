// The built-in service through which a peer learns, when it connects, the
// proxies an interlocutor offers to its kind of client: its service proxies,
// its annex-data manager and its notification proxies.
//
// Its own proxy travels as a set-up message (service flags $8100: restricted
// access, annex data not read) and is offered to the set-up client kind
// ($80000000) only, synchronously.
#pragma once

#include <cstdint>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/remote/I_ServiceGestionProxies.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "communication/remote/ProxyServiceInvocable.h"

// Registers the remote interface (idempotent).
void RecenserServiceGestionProxies();

class TServiceGestionProxies : public TAvecInterfaces<TServiceInvocable, IServiceGestionProxies> {
  NV_CLASSE(TServiceGestionProxies, TServiceInvocable);

 public:
  // `gestInvocateursCS` and `detenteur` may be null; `classeFormat` null: TFSTout.
  TServiceGestionProxies(TListeProxiesServicesInvocables* liste, TGestionnaireInvocateursMultiplesCS* gestInvocateursCS,
                         RefPtr<IAvecGestionDonneesAnnexes> detenteur,
                         TypeClasseFormatSerialisation classeFormat = nullptr);

  void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                        RefPtr<IGestionDonneesAnnexes>& AGestion, TypeTableauProxies& ATableauProxiesNotif) override;

  static constexpr int32_t kAutorisationsService = 0x8100;
  static constexpr int32_t kTypesClients = static_cast<int32_t>(0x80000000u);

 protected:
  void DefinirProxies() override;

 private:
  TGestionnaireInvocateursMultiplesCS* FGestInvocateursCS;  // not owned, may be null
  RefPtr<IAvecGestionDonneesAnnexes> FDetenteur;
  TypeClasseFormatSerialisation FClasseFormat;
};
