// The console's side of the symmetric-secret exchange: the secret of a
// database is generated, enciphered under the server's certificate and
// deciphered by the server's service IServiceChiffrementAsymSecretChiffrementSymetrique;
// this client forwards each operation of the local interface to that service
// of the interlocutor that offers the given server functions, and answers
// with what the server answers (ready cipher objects and opaque blocks).
//
// It holds no key. Nothing is caught: a missing interlocutor ("Interlocuteur
// non trouvé."), a missing service ("Service non recensé %s"), a time-out or
// an exception raised by the server reaches the caller as it is. The
// interlocutor and its service are looked up again at every operation, so a
// reconnection is followed. Two operations never call the server: the
// renewal settings (no renewal, age 0) and the maker's support context (the
// console never runs in it). Main thread only, as the remote calls.
#pragma once

#include <cstdint>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/security/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "foundation/objects/ObjetInterfacable.h"

struct IServiceChiffrementAsymSecretChiffrementSymetrique;

class TGestionChiffrementAsymSecretChiffrementSymetriqueClient
    : public TAvecInterfaces<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
  NV_CLASSE(TGestionChiffrementAsymSecretChiffrementSymetriqueClient, TObjetInterfacable);

 public:
  // `AFonctions`: the functions mask of the wanted interlocutor (8 for the user base).
  TGestionChiffrementAsymSecretChiffrementSymetriqueClient(RefPtr<IFournisseurInterlocuteur> AFournisseur,
                                                           int32_t AFonctions);

  void GetParametresRenouvellement(bool& renouvellementActif, int32_t& ageMaximal) override;
  void GenererSecret(const TypeTableauTailleCles& taillesCles, int32_t tailleVecteur,
                     TypeStrategieCertificatChiffrement strategie, TypeEmpreinteSha1& empreinteCertificat,
                     TypeTableauChiffreurs& chiffreurs, TBytes& blocClient, TBytes& blocSupport) override;
  void DechiffrerBlocClient(int32_t version, const TypeEmpreinteSha256& empreinteSecret, const TBytes& blocClient,
                            const TypeTableauTailleCles& taillesCles, int32_t tailleVecteur,
                            TypeEmpreinteSha1& empreinteCertificat, TDateTime& dateGeneration,
                            TypeTableauChiffreurs& chiffreurs) override;
  void DechiffrerBlocZIR(int32_t version, const TBytes& blocSupport, const TypeTableauTailleCles& taillesCles,
                         int32_t tailleVecteur, TypeTableauChiffreurs& chiffreurs) override;
  TBytes ChiffrerBlocZIRDureeLimitee(const TBytes& blocClient, const TypeTableauTailleCles& taillesCles,
                                     int32_t tailleVecteur, TDateTime finValidite) override;
  // The support block is not sent: the server enciphers the client block again by itself.
  TBytes ChiffrerBlocClient(TypeStrategieCertificatChiffrement strategie, const TBytes& blocClient,
                            const TBytes& blocSupport, const TypeTableauTailleCles& taillesCles,
                            int32_t tailleVecteur, TypeEmpreinteSha1& empreinteCertificat) override;
  bool StrategieNecessiteRechiffrement(const TypeEmpreinteSha1& empreinteCertificat,
                                       TypeStrategieCertificatChiffrement strategie) override;
  bool EstDansUnContexteEmploye() override;

 private:
  // The server's service, through the interlocutor the provider gives now.
  RefPtr<IServiceChiffrementAsymSecretChiffrementSymetrique> Service();

  RefPtr<IFournisseurInterlocuteur> FFournisseur;
  int32_t FFonctions;
};

// Registers the remote interface of the server's service (start-up).
void RecenserServiceChiffrementAsymSecretChiffrementSymetrique();
