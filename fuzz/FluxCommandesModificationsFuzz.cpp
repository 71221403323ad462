// Feeds arbitrary bytes to the player of modification-command streams, as a
// client receives them from its server. The first byte sets the scene: bit 0
// makes the block refuse the commands of code 2 as under a transaction, bit 1
// holds updates back first. Every input must end with the streams played, or
// kept for later, or with `EExceptionArretClientNecessaire` (the client must
// stop): no other exception, crash, sanitizer report or leak. Once the
// transaction is over and updates are released, nothing may be left waiting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "database/InitialisationDatabase.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "serialisation/Serialisation.h"
#include "tests/database/FormateurEssai.h"

using namespace nvtest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = [] {
    RecenserSerialisation();
    RecenserDatabase();
    return true;
  }();
  (void)recense;
  if (taille == 0) return 0;
  const uint8_t scene = donnees[0];
  TBaseTenue<> base;
  RefPtr<TListeFormateursEssai> liste = New<TListeFormateursEssai>();
  RefPtr<TContexteSerialisation> contexte = New<TContexteSerialisation>();
  TBlocCommandesEssai* parametres = NewObject<TBlocCommandesEssai>(u"PARAMBASE", base.Base);
  TBlocCommandesEssai* notifications = NewObject<TBlocCommandesEssai>(u"NOTIFICATIONS");
  contexte->SetObjet(u"PARAMBASE", parametres);
  contexte->SetObjet(u"NOTIFICATIONS", notifications);
  bool transaction = scene & 1;
  parametres->AvantExecution = [&](TCommandeModification* c) {
    auto* mp = dynamic_cast<TCommandeModificationParametreBase*>(c);
    if (transaction && mp && mp->Indice == 2) throw EExceptionTraitementCommandeSousTransaction();
  };
  {
    TLectureEcritureCommandesModifications lecteur(RefPtr<IListeNetFormatterClass>(liste.get()),
                                                   RefPtr<IContexteSerialisation>(contexte.get()));
    if (scene & 2) lecteur.VerrouillerMAJ();
    const TBytes flux(donnees + 1, donnees + taille);
    bool arret = false;
    try {
      lecteur.LireCommandes(flux, nullptr, false);
      lecteur.LireCommandes(flux, nullptr, true);
    } catch (const EExceptionArretClientNecessaire&) {
      arret = true;
    }
    if (lecteur.EnLecture()) std::abort();
    if (!arret) {
      transaction = false;
      try {
        lecteur.DeverrouillerMAJ(nullptr);
        lecteur.ExecuterCommandesNonTraiteesCarTransaction(nullptr);
      } catch (const EExceptionArretClientNecessaire&) {
        arret = true;
      }
      if (!arret && (lecteur.NombreFluxEnAttente() != 0 || lecteur.NombreFluxNonJouesCarTransaction() != 0))
        std::abort();
    }
  }
  parametres->Free();
  notifications->Free();
  return 0;
}
