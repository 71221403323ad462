// Feeds arbitrary bytes to the readers of outside bytes of the sessions and
// login areas: the two deciphered authentication answers (administration
// side and controller), the annex data of a call concerning a base as the
// serving side reads them, and the annex-data manager of bases read back as
// a serialised object. The first byte chooses the reader (and the call's
// options). Every input must end in values or in one of the system's own
// errors (an `Exception`); anything else is a finding. A decoded answer
// written again gives the input back; the annex data read nothing more than
// their Boolean.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "communication/InitialisationCommunication.h"
#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/annexdata/GestionDonneesAnnexesNetBase.h"
#include "userbase/login/ServiceASAuthentification.h"
#include "userbase/login/ServiceApp_LoginNorvane.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

void AjouterCardinal(std::vector<uint8_t>& octets, uint32_t valeur) {
  for (int i = 0; i < 4; ++i) octets.push_back(static_cast<uint8_t>(valeur >> (8 * i)));
}

void DecoderReponses(const uint8_t* donnees, size_t taille) {
  const std::span<const uint8_t> octets(donnees, taille);
  TypeReponseAuthentificationASUtilisateur as;
  const bool asLu = DecoderReponseAuthentificationAS(octets, as);
  Verifier(asLu == (taille >= 5));
  if (asLu) {
    std::vector<uint8_t> reecrit;
    AjouterCardinal(reecrit, as.IdentUtilisateur);
    reecrit.push_back(as.NecessiteCreationSuperAdministrateur ? 1 : 0);
    reecrit.insert(reecrit.end(), as.SecretChiffrement.begin(), as.SecretChiffrement.end());
    Verifier(reecrit.size() == taille);
    if (donnees[4] <= 1) Verifier(std::equal(reecrit.begin(), reecrit.end(), donnees));
  } else {
    Verifier(as.IdentUtilisateur == 0 && !as.NecessiteCreationSuperAdministrateur && as.SecretChiffrement.empty());
  }
  TypeReponseAuthentificationUtilisateur controleur;
  const bool controleurLu = DecoderReponseAuthentificationUtilisateur(octets, controleur);
  Verifier(controleurLu == (taille >= 5));
  if (controleurLu) {
    std::vector<uint8_t> reecrit{controleur.GenreUtilisateur};
    AjouterCardinal(reecrit, controleur.IdentUtilisateur);
    reecrit.insert(reecrit.end(), controleur.SecretChiffrement.begin(), controleur.SecretChiffrement.end());
    Verifier(reecrit == std::vector<uint8_t>(donnees, donnees + taille));
    // Only a known kind of user with a secret as long as a channel key is taken.
    Verifier(ReponseAuthentificationUtilisateurValide(controleur) ==
             (donnees[0] <= 1 && taille >= 5 + kTailleMinimaleSecretCanal));
  }
}

void LireAnnexes(uint8_t choix, const uint8_t* donnees, size_t taille) {
  // Options among those the annex data look at.
  static constexpr int32_t kOptions[] = {0, 1 << 4, 1 << 7, 1 << 8, 1 << 9, 1 << 16, 1 << 20, (1 << 16) | (1 << 20)};
  const int32_t options = kOptions[(choix >> 2) % 8];
  RefPtr<TGestionDonneesAnnexesNetBase> annexes = New<TGestionDonneesAnnexesNetBase>();
  TFluxMemoire flux(donnees, taille);
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  formateur.SetContexteSerialisation(New<TContexteSerialisation>().get());
  try {
    // No base in the context: no transaction, whatever the bytes.
    Verifier(!annexes->LireDonneesAnnexes(&formateur, options));
    Verifier(flux.Position() == ((options & (1 << 4)) ? 0 : 1));
  } catch (const Exception&) {
    Verifier(taille == 0 && !(options & (1 << 4)));
  }
}

void LireGestionnaire(const uint8_t* donnees, size_t taille) {
  TFluxMemoire flux(donnees, taille);
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  try {
    RefPtr<IInterface> lu = formateur.LireObjetInterface(nullptr);
    (void)lu;
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = [] {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
    return true;
  }();
  (void)recense;
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0];
  switch (choix % 3) {
    case 0: DecoderReponses(donnees + 1, taille - 1); break;
    case 1: LireAnnexes(choix, donnees + 1, taille - 1); break;
    default: LireGestionnaire(donnees + 1, taille - 1); break;
  }
  return 0;
}
