// A stand-in for the server's secret service, in the process: it generates
// real AES ciphers and keeps each secret in an opaque block enciphered with
// a key of its own, as the server does with its certificate. It counts its
// calls so that tests can see when the server is asked.
#pragma once

#include <cstring>

#include "communication/security/Chiffreur.h"
#include "communication/security/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "foundation/texts/Horloges.h"
#include "foundation/objects/ObjetInterfacable.h"

namespace nvtest {

// Plays the server's side of the secret exchange without a server. A secret is one run of bytes,
// first key, second key, then vector, from which two AES ciphers are built. GenererSecret draws it
// and returns it in two enciphered blocks, client and support, each under its own key; the reading
// methods decipher a block and rebuild the same ciphers. No secret is kept in the object, so the
// blocks must be handed back with the same lengths. Public fields set the answers and count the
// calls.
class TEchangeSecretDeTest
    : public TAvecInterfaces<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
 public:
  TEchangeSecretDeTest() : TAvecInterfaces(true) {}

  // Settings of the "server".
  bool Renouvellement = false;
  // Handed over as it stands by GetParametresRenouvellement; nothing here compares it with the
  // secret's date.
  int32_t AgeMaximal = 0;
  bool ContexteEmploye = false;
  bool NecessiteRechiffrement = false;
  // Set when the object is created and not changed by GenererSecret. A test can move it back to
  // make the client's secret look old.
  TDateTime DateGeneration = UtcMsEnDateTime(MaintenantUtcMs(), false);
  size_t OctetsEnPlus = 0;  // makes the client blocks that much longer

  // Calls received.
  int Generations = 0, LecturesClient = 0, LecturesSupport = 0, RechiffrementsClient = 0, BlocsSupport = 0;
  // The support block last passed to ChiffrerBlocClient, kept only so that a test can check what
  // was sent.
  TBytes DernierSupportTransmis;

  void GetParametresRenouvellement(bool& actif, int32_t& age) override {
    actif = Renouvellement;
    age = AgeMaximal;
  }

  void GenererSecret(const TypeTableauTailleCles& tailles, int32_t tailleVecteur, TypeStrategieCertificatChiffrement,
                     TypeEmpreinteSha1& empreinte, TypeTableauChiffreurs& chiffreurs, TBytes& client,
                     TBytes& support) override {
    ++Generations;
    // One draw covers all three parts: keys of 32 and 32 bytes with a vector of 16 make a secret
    // of 80 bytes.
    TBytes secret = OctetsAleatoires(tailles[0] + tailles[1] + tailleVecteur);
    chiffreurs = Chiffreurs(secret, tailles, tailleVecteur);
    // Enciphered before the secret is lengthened, so the extra bytes are in the client block only.
    support = Support()->Chiffrer(secret);
    // The added bytes are zeros at the end. Reading a block uses only the leading bytes, so the
    // ciphers come out the same.
    secret.resize(secret.size() + OctetsEnPlus);
    client = Client()->Chiffrer(secret);
    // A fixed mark rather than a real digest: 0xC1 for a block as generated, 0xC2 once it has been
    // enciphered again, so a test can tell which one it holds.
    empreinte.Valeur.fill(0xC1);
  }

  void DechiffrerBlocClient(int32_t, const TypeEmpreinteSha256&, const TBytes& client,
                            const TypeTableauTailleCles& tailles, int32_t tailleVecteur, TypeEmpreinteSha1& empreinte,
                            TDateTime& date, TypeTableauChiffreurs& chiffreurs) override {
    ++LecturesClient;
    // The lengths are not stored in the block. Other lengths than those used to generate it would
    // cut the secret in the wrong places and give different ciphers.
    chiffreurs = Chiffreurs(Client()->Dechiffrer(client), tailles, tailleVecteur);
    empreinte.Valeur.fill(0xC1);
    date = DateGeneration;
  }

  void DechiffrerBlocZIR(int32_t, const TBytes& support, const TypeTableauTailleCles& tailles, int32_t tailleVecteur,
                         TypeTableauChiffreurs& chiffreurs) override {
    // Counted apart from the client readings, so a test can tell which of the two blocks was used.
    ++LecturesSupport;
    chiffreurs = Chiffreurs(Support()->Dechiffrer(support), tailles, tailleVecteur);
  }

  TBytes ChiffrerBlocZIRDureeLimitee(const TBytes& client, const TypeTableauTailleCles&, int32_t,
                                     TDateTime fin) override {
    ++BlocsSupport;
    TBytes secret = Client()->Dechiffrer(client);
    double d = fin;
    // The end date is appended as the 8 bytes of a double. Coming after the keys and vector, it
    // does not shift them when the block is read back.
    secret.insert(secret.end(), reinterpret_cast<uint8_t*>(&d), reinterpret_cast<uint8_t*>(&d) + 8);
    return Support()->Chiffrer(secret);
  }

  TBytes ChiffrerBlocClient(TypeStrategieCertificatChiffrement, const TBytes& client, const TBytes& support,
                            const TypeTableauTailleCles&, int32_t, TypeEmpreinteSha1& empreinte) override {
    ++RechiffrementsClient;
    DernierSupportTransmis = support;
    empreinte.Valeur.fill(0xC2);
    // The secret itself is unchanged, so the ciphers already in use stay valid; only the block and
    // its mark are new.
    return Client()->Chiffrer(Client()->Dechiffrer(client));
  }

  bool StrategieNecessiteRechiffrement(const TypeEmpreinteSha1&, TypeStrategieCertificatChiffrement) override {
    return NecessiteRechiffrement;
  }

  bool EstDansUnContexteEmploye() override { return ContexteEmploye; }

 private:
  // Cuts the secret by the given lengths: with 32, 32 and 16, bytes 0 to 31 are the first key, 32
  // to 63 the second and 64 to 79 the vector, which both ciphers share. The secret must be at
  // least that long; anything beyond is ignored.
  static TypeTableauChiffreurs Chiffreurs(const TBytes& secret, const TypeTableauTailleCles& tailles,
                                          int32_t tailleVecteur) {
    auto debut = secret.begin();
    TBytes cle0(debut, debut + tailles[0]);
    TBytes cle1(debut + tailles[0], debut + tailles[0] + tailles[1]);
    TBytes vecteur(debut + tailles[0] + tailles[1], debut + tailles[0] + tailles[1] + tailleVecteur);
    return {CreerChiffreurAES(cle0, vecteur), CreerChiffreurAES(cle1, vecteur)};
  }
  // Built again from the same text at each call, so a block enciphered by one method can be
  // deciphered by another. The two texts differ, so a client block cannot be read as a support
  // block.
  static RefPtr<IChiffreur> Client() { return CreerChiffreurAESDepuisTexte(u"certificat du serveur"); }
  static RefPtr<IChiffreur> Support() { return CreerChiffreurAESDepuisTexte(u"support de l'éditeur"); }
};

}  // namespace nvtest
