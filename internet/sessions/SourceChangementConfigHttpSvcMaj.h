// The application's HTTP sessions as the update client hears them: a change
// of their configuration reaches the update client's subscriber.
#pragma once

#include <vector>

#include "application/update/ClientBasNiveauSvcMaj.h"
#include "internet/sessions/SessionsClientsHttp.h"

class TSourceChangementConfigHttpSvcMaj
    : public TAvecInterfaces<TObjetInterfacable, ISourceChangementConfigHttpSvcMaj> {
  NV_CLASSE(TSourceChangementConfigHttpSvcMaj, TObjetInterfacable);

 public:
  explicit TSourceChangementConfigHttpSvcMaj(RefPtr<ISessionsClientsHttp> ASessions);
  ~TSourceChangementConfigHttpSvcMaj() override;
  void AjouterAbonne(IAbonneChangementConfigHttpSvcMaj* AAbonne) override;
  void EnleverAbonne(IAbonneChangementConfigHttpSvcMaj* AAbonne) override;

 private:
  class TRelais;
  RefPtr<ISessionsClientsHttp> FSessions;
  std::vector<RefPtr<IAbonneChangementConfigClientsHttp>> FRelais;
};
