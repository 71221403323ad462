/*
 * Completes the pair built by the inherited instantiator with this product's settings, and keeps a
 * published peer's context across the closing of its base.
 */
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"

#include "communication/interlocutors/I_Interlocuteur.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/GestionnaireArticlesInitiauxUTITS.h"
#include "userbase/persistence/NetBaseUTI.h"

void TInstanciateurBaseUTITSClient::Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) {
  // The inherited call comes first: the managers below are made on the base it returns.
  TInstanciateurBaseUTIClient::Instancier(AGenre, ABase, ANetBase);
  auto* netBase = static_cast<TNetBaseUTI*>(ANetBase);
  netBase->DefinirProduit(PNV_TS, 0, 0);
  netBase->SetGestionnaireServeursDonnees(New<TGestionnaireServeursDonneesInitiauxMonoServeur>(ABase));
  netBase->SetGestionnaireUtilisateurs(New<TGestionnaireUtilisateursInitiaux>(ABase, true));
  netBase->SetGestionnaireGroupes(New<TGestionnaireGroupesUtilisateursInitiauxTS>(ABase));
}

void TInstanciateurBaseUTITSClientPublie::SurFermetureBase(TNetBase* ANetBase, bool AFlag) {
  // The context is held by reference before the inherited closing, which may drop it from the
  // peer, and put back afterwards. Without a peer or a context nothing is restored.
  const RefPtr<IInterlocuteur> publication = ANetBase ? ANetBase->GetInterlocuteurPublication() : nullptr;
  const RefPtr<IContexteSerialisation> contexte = publication ? publication->GetContexteSerialisation() : nullptr;
  TInstanciateurBaseUTITSClient::SurFermetureBase(ANetBase, AFlag);
  if (publication && contexte) publication->SetContexteSerialisation(contexte.get());
}
