/*
 * Links two subscription interfaces. Each subscriber given to AjouterAbonne gets its own relay,
 * which is registered with the sessions and forwards their change call to it. FRelais is the only
 * way back from a subscriber to its relay, so removal searches it, and the destructor unregisters
 * the relays still listed.
 */
#include "internet/sessions/SourceChangementConfigHttpSvcMaj.h"

// One subscriber of the sessions per subscriber of the update client.
class TSourceChangementConfigHttpSvcMaj::TRelais
    : public TAvecInterfaces<TObjetInterfacable, IAbonneChangementConfigClientsHttp> {
 public:
  explicit TRelais(RefPtr<IAbonneChangementConfigHttpSvcMaj> AAbonne)
      : TAvecInterfaces(true), Abonne(std::move(AAbonne)) {}
  void SurChangementConfig() override { Abonne->SurChangementConfig(); }
  RefPtr<IAbonneChangementConfigHttpSvcMaj> Abonne;
};

TSourceChangementConfigHttpSvcMaj::TSourceChangementConfigHttpSvcMaj(RefPtr<ISessionsClientsHttp> ASessions)
    : TAvecInterfaces(true), FSessions(std::move(ASessions)) {}

TSourceChangementConfigHttpSvcMaj::~TSourceChangementConfigHttpSvcMaj() {
  for (const auto& relais : FRelais) FSessions->SupprimerAbonne(relais.get());
}

void TSourceChangementConfigHttpSvcMaj::AjouterAbonne(IAbonneChangementConfigHttpSvcMaj* AAbonne) {
  RefPtr<TRelais> relais = New<TRelais>(RefPtr<IAbonneChangementConfigHttpSvcMaj>(AAbonne));
  FRelais.emplace_back(relais.get());
  FSessions->AjouterAbonne(relais.get());
}

void TSourceChangementConfigHttpSvcMaj::EnleverAbonne(IAbonneChangementConfigHttpSvcMaj* AAbonne) {
  // Matched by address and stopped at the first hit: a subscriber added twice has two relays and
  // needs two removals, and an unknown one changes nothing.
  for (auto it = FRelais.begin(); it != FRelais.end(); ++it) {
    if (static_cast<TRelais*>(it->get())->Abonne.get() != AAbonne) continue;
    FSessions->SupprimerAbonne(it->get());
    FRelais.erase(it);
    return;
  }
}
