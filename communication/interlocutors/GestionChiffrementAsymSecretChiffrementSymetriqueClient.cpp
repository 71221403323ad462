/*
 * Forwards the operations on symmetric secrets to a remote service and keeps no result between
 * calls. Each forwarding method goes through Service(), which goes from the provider to an
 * interlocutor, then to its proxies and to the typed service. Output parameters are handed on by
 * reference, so the service call fills the caller's own variables. The registration function at
 * the end declares the same remote interface that Service() asks for.
 */
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"

#include "communication/interlocutors/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "communication/remote/ProxyServiceInvocable.h"

TGestionChiffrementAsymSecretChiffrementSymetriqueClient::TGestionChiffrementAsymSecretChiffrementSymetriqueClient(
    RefPtr<IFournisseurInterlocuteur> AFournisseur, int32_t AFonctions)
    : TAvecInterfaces(true), FFournisseur(std::move(AFournisseur)), FFonctions(AFonctions) {}

RefPtr<IServiceChiffrementAsymSecretChiffrementSymetrique> TGestionChiffrementAsymSecretChiffrementSymetriqueClient::Service() {
  // The cast changes the type and not the bits of the mask: 8 stays 8.
  RefPtr<IInterlocuteur> interlocuteur = FFournisseur->GetInterlocuteur(static_cast<uint32_t>(FFonctions));
  // A plain pointer obtained from the interlocutor; the local reference above holds that
  // interlocutor while the pointer is in use.
  TListeProxiesServicesInvocables* proxies = interlocuteur->GetListeProxies();
  // An interlocutor without proxies offers no service at all.
  if (!proxies)
    throw TListeProxiesServicesInvocables::CreerExceptionServiceNonRecense(
        IServiceChiffrementAsymSecretChiffrementSymetrique::IID);
  return proxies->GetService<IServiceChiffrementAsymSecretChiffrementSymetrique>();
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueClient::GetParametresRenouvellement(bool& renouvellementActif,
                                                                                          int32_t& ageMaximal) {
  // Both outputs are always written, so whatever the caller had left in them does not survive.
  renouvellementActif = false;
  ageMaximal = 0;
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueClient::GenererSecret(
    const TypeTableauTailleCles& taillesCles, int32_t tailleVecteur, TypeStrategieCertificatChiffrement strategie,
    TypeEmpreinteSha1& empreinteCertificat, TypeTableauChiffreurs& chiffreurs, TBytes& blocClient,
    TBytes& blocSupport) {
  // The service's own result has no use on this side.
  Service()->GenererSecretChiffrementSymetrique(taillesCles, tailleVecteur, strategie, empreinteCertificat,
                                                chiffreurs, blocClient, blocSupport);
}

// The version, the secret's fingerprint and the block go in; the certificate's fingerprint, the
// generation date and the ciphers come back through the references.
void TGestionChiffrementAsymSecretChiffrementSymetriqueClient::DechiffrerBlocClient(
    int32_t version, const TypeEmpreinteSha256& empreinteSecret, const TBytes& blocClient,
    const TypeTableauTailleCles& taillesCles, int32_t tailleVecteur, TypeEmpreinteSha1& empreinteCertificat,
    TDateTime& dateGeneration, TypeTableauChiffreurs& chiffreurs) {
  Service()->DechiffrerBlocClient(version, empreinteSecret, blocClient, taillesCles, tailleVecteur,
                                  empreinteCertificat, dateGeneration, chiffreurs);
}

// Unlike DechiffrerBlocClient, this returns the ciphers alone, without a certificate fingerprint
// or a generation date.
void TGestionChiffrementAsymSecretChiffrementSymetriqueClient::DechiffrerBlocZIR(
    int32_t version, const TBytes& blocSupport, const TypeTableauTailleCles& taillesCles, int32_t tailleVecteur,
    TypeTableauChiffreurs& chiffreurs) {
  Service()->DechiffrerBlocZIR(version, blocSupport, taillesCles, tailleVecteur, chiffreurs);
}

TBytes TGestionChiffrementAsymSecretChiffrementSymetriqueClient::ChiffrerBlocZIRDureeLimitee(
    const TBytes& blocClient, const TypeTableauTailleCles& taillesCles, int32_t tailleVecteur, TDateTime finValidite) {
  // `finValidite` goes on as given; no comparison with the current time is made here.
  return Service()->ChiffrerBlocZIRDureeLimitee(blocClient, taillesCles, tailleVecteur, finValidite);
}

TBytes TGestionChiffrementAsymSecretChiffrementSymetriqueClient::ChiffrerBlocClient(
    TypeStrategieCertificatChiffrement strategie, const TBytes& blocClient, const TBytes&,
    const TypeTableauTailleCles& taillesCles, int32_t tailleVecteur, TypeEmpreinteSha1& empreinteCertificat) {
  // Two results come back: the new block as the return value and the certificate's fingerprint
  // through the reference, to be kept together by a caller that later asks
  // StrategieNecessiteRechiffrement.
  return Service()->ChiffrerBlocClient(strategie, blocClient, taillesCles, tailleVecteur, empreinteCertificat);
}

bool TGestionChiffrementAsymSecretChiffrementSymetriqueClient::StrategieNecessiteRechiffrement(
    const TypeEmpreinteSha1& empreinteCertificat, TypeStrategieCertificatChiffrement strategie) {
  // Each question is a lookup and a call to the service, and can raise like the other operations.
  return Service()->StrategieNecessiteRechiffrement(empreinteCertificat, strategie);
}

bool TGestionChiffrementAsymSecretChiffrementSymetriqueClient::EstDansUnContexteEmploye() { return false; }

void RecenserServiceChiffrementAsymSecretChiffrementSymetrique() {
  RecenserInterfaceDistante<IServiceChiffrementAsymSecretChiffrementSymetrique>();
}
