// Feeds arbitrary bytes to the console's readers of a managed server's login
// answers: the check of an authentication answer with the console's verifier
// key (the bytes as the server sent them, or, "sealed", enciphered first with
// that key so that the record behind the cipher is reached) and the alea the
// server gives in hexadecimal. The first byte chooses the reader. Every input
// must end in a record or in one of the system's own errors (an `Exception`);
// a record read from sealed bytes, written again, gives the bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "administration/entities/CleVerificationServeur.h"
#include "communication/InitialisationCommunication.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/login/ReponsesDefiLogin.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool initialise = [] {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
    return true;
  }();
  (void)initialise;
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0];
  const TBytes octets(donnees + 1, donnees + taille);
  static RefPtr<IChiffreur> verificateur = CreerVerificateurCleConsole();
  try {
    switch (choix % 3) {
      case 0:
        VerifierReponseServeur(verificateur.get(), octets);
        break;
      case 1: {
        const TypeReponseAuthentificationASUtilisateur reponse =
            VerifierReponseServeur(verificateur.get(), verificateur->Chiffrer(octets));
        Verifier(octets.size() >= 5);
        const TBytes reecrit = EncoderReponseAuthentificationAS(reponse);
        Verifier(reecrit.size() == octets.size());
        if (octets[4] <= 1) Verifier(reecrit == octets);
        break;
      }
      default: {
        String texte;
        for (uint8_t o : octets) texte += static_cast<char16_t>(o);
        const TypeMotDePasseChiffre alea = AleaDepuisHexa(texte);
        Verifier(texte.size() % 2 == 0);
        (void)alea;
        break;
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
