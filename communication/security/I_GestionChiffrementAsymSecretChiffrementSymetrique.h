// The exchange through which the versioned secret of a database obtains and
// protects its ciphers. The secret is generated, enciphered for a certificate
// (the client block) and for the maker's support (the support block), and
// deciphered by a service of the server; the console only stores and passes
// the blocks, which are opaque to it. The console's implementation forwards to
// the server's remote service; its failures pass through unchanged.
#pragma once

#include <cstdint>

#include "communication/security/Hachage.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "communication/security/Type_StrategieCertificatChiffrement.h"
#include "platform/core/DateTime.h"
#include "platform/core/Interface.h"

struct IGestionChiffrementAsymSecretChiffrementSymetrique : IInterface {
  NV_IID("{E398A99B-5B04-460A-BC01-EF5518B2FBC3}", IInterface);
  // Whether secrets are renewed, and their maximum age in seconds.
  virtual void GetParametresRenouvellement(bool& renouvellementActif, int32_t& ageMaximal) = 0;
  virtual void GenererSecret(const TypeTableauTailleCles& taillesCles, int32_t tailleVecteur,
                             TypeStrategieCertificatChiffrement strategie, TypeEmpreinteSha1& empreinteCertificat,
                             TypeTableauChiffreurs& chiffreurs, TBytes& blocClient, TBytes& blocSupport) = 0;
  virtual void DechiffrerBlocClient(int32_t version, const TypeEmpreinteSha256& empreinteSecret,
                                    const TBytes& blocClient, const TypeTableauTailleCles& taillesCles,
                                    int32_t tailleVecteur, TypeEmpreinteSha1& empreinteCertificat,
                                    TDateTime& dateGeneration, TypeTableauChiffreurs& chiffreurs) = 0;
  virtual void DechiffrerBlocZIR(int32_t version, const TBytes& blocSupport, const TypeTableauTailleCles& taillesCles,
                                 int32_t tailleVecteur, TypeTableauChiffreurs& chiffreurs) = 0;
  virtual TBytes ChiffrerBlocZIRDureeLimitee(const TBytes& blocClient, const TypeTableauTailleCles& taillesCles,
                                             int32_t tailleVecteur, TDateTime finValidite) = 0;
  virtual TBytes ChiffrerBlocClient(TypeStrategieCertificatChiffrement strategie, const TBytes& blocClient,
                                    const TBytes& blocSupport, const TypeTableauTailleCles& taillesCles,
                                    int32_t tailleVecteur, TypeEmpreinteSha1& empreinteCertificat) = 0;
  virtual bool StrategieNecessiteRechiffrement(const TypeEmpreinteSha1& empreinteCertificat,
                                               TypeStrategieCertificatChiffrement strategie) = 0;
  virtual bool EstDansUnContexteEmploye() = 0;
};
