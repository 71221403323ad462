/*
 * Answers questions about secondary servers and the rights over them from the user base that the
 * management object currently gives. The base is asked for again at each call and never kept, so a
 * connection gained or lost shows at the next call. Without a base the methods answer false or an
 * empty list, except the request for the service, which throws.
 */
#include "console/servers/AccesParametresPublicationBU.h"

#include "platform/core/Exception.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/sessions/I_SessionUtilisateur.h"

TAccesParametresPublicationBU::TAccesParametresPublicationBU(RefPtr<IGestionBaseUtilisateurs> AGestion)
    : TAvecInterfaces(true), FGestion(std::move(AGestion)) {}

TBaseXiUTI* TAccesParametresPublicationBU::Base() { return FGestion ? FGestion->GetBase() : nullptr; }

bool TAccesParametresPublicationBU::Connecte() { return Base() != nullptr; }

bool TAccesParametresPublicationBU::LireServeurSecondaire(uint32_t ANumero, TypeServeurSecondaire& AServeur) {
  TBaseXiUTI* base = Base();
  // Existence is checked before the article is read; on failure AServeur is left untouched.
  if (!base || !base->ServeursSecondaires() || !base->ServeursSecondaires()->Existe(ANumero)) return false;
  AServeur = base->ServeursSecondaires()->GetArticle(ANumero);
  return true;
}

bool TAccesParametresPublicationBU::PeutModifier(uint32_t ANumeroServeurDonnees) {
  TBaseXiUTI* base = Base();
  if (!base) return false;
  RefPtr<ISessionUtilisateur> session = base->GetSession();
  if (!session) return false;
  auto* qui = dynamic_cast<TQuiUTI*>(session->GetQui());
  if (!qui) return false;
  // A super administrator passes for any number, another user only for the data server he
  // administers.
  return qui->EstSuperAdministrateur() || qui->EstAdministrateurServeurDonnees(ANumeroServeurDonnees);
}

RefPtr<IServiceServeurSecondaire> TAccesParametresPublicationBU::GetServiceServeurSecondaire() {
  TBaseXiUTI* base = Base();
  if (!base) throw Exception(LoadResString(SConnexionControleurRequise));
  return ServiceServeurSecondaire(base);
}

std::vector<uint16_t> TAccesParametresPublicationBU::PortsUtilises(uint32_t ANumero) {
  TBaseXiUTI* base = Base();
  // An empty list can also mean that there is no base.
  return base ? PortsUtilisesSurLePoste(base->ServeursSecondaires(), ANumero) : std::vector<uint16_t>{};
}
