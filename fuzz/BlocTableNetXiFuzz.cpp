// Feeds arbitrary bytes to the reader of a table block of a base file (the
// first byte chooses plain or enciphered stored records). Every input must
// end in a table or in one of the system's own errors (an `Exception`):
// anything else that escapes (a crash, std::bad_alloc, a sanitizer report, a
// leak) is a finding. Whatever was read must be a sound table (idents set,
// outside the local range, unique, under the table's counter) that survives
// the way back: written and read into an empty table, it gives the same cards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "database/InitialisationDatabase.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetXiEssai.h"

using namespace nvtest;

namespace {

// The cards of a table by ident.
std::map<uint32_t, std::pair<String, int32_t>> Fiches(TTableFichesCS* table) {
  std::map<uint32_t, std::pair<String, int32_t>> fiches;
  for (uint32_t n : table->GetNumeros()) {
    const TypeFicheEssai& f = table->GetArticle(n);
    if (f.Ident == 0 || f.Ident > kDernierIdentPersistant || f.Ident > table->DernierIdent()) std::abort();
    if (!fiches.emplace(f.Ident, std::make_pair(f.Nom, f.Valeur)).second) std::abort();
    if (table->NumeroDIdent(f.Ident) != n) std::abort();
  }
  return fiches;
}

void Lire(TNetXi* bloc, const uint8_t* donnees, size_t taille) {
  TFluxMemoire flux(donnees, taille);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  bloc->Deserialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = [] {
    RecenserSerialisation();
    RecenserDatabase();
    return true;
  }();
  (void)recense;
  if (taille == 0) return 0;
  const bool chiffre = donnees[0] & 1;
  RefPtr<TNetBaseEssai> netBase = New<TNetBaseEssai>();
  RefPtr<TChiffreurBaseEssai> chiffreur = New<TChiffreurBaseEssai>();
  TBaseTenue<> base;
  {
    TBlocTenu<> bloc(netBase.get(), base.Base, base->Fiches, chiffre, RefPtr<IChiffreurBase>(chiffreur.get()));
    try {
      Lire(bloc.Bloc, donnees + 1, taille - 1);
    } catch (const Exception&) {
      // The reader's own errors are the expected end of bad input; what was
      // read before them must still be sound.
    }
  }
  const auto lues = Fiches(base->Fiches);

  // The way back.
  TFluxMemoire ecrit;
  {
    TBlocTenu<> ecrivain(netBase.get(), base.Base, base->Fiches, chiffre, RefPtr<IChiffreurBase>(chiffreur.get()));
    TBinaryFormatter f(TEncoding::UTF8(), &ecrit, false);
    try {
      ecrivain->Serialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
    } catch (const EExceptionSerializationNetDonnee&) {
      // Cards the test block refuses to store are left out, the others written.
    }
  }
  TBaseTenue<> relue;
  {
    TBlocTenu<> lecteur(netBase.get(), relue.Base, relue->Fiches, chiffre, RefPtr<IChiffreurBase>(chiffreur.get()));
    try {
      Lire(lecteur.Bloc, ecrit.Memory(), static_cast<size_t>(ecrit.TailleDirecte()));
    } catch (const EExceptionDeserializationNetDonnee&) {
      // The errors of the cards the block reports (not written, conversions).
    }
  }
  auto attendues = lues;
  std::erase_if(attendues, [](const auto& e) { return e.second.first == u"<refus>" || e.second.first == u"<abandon>"; });
  if (Fiches(relue->Fiches) != attendues) std::abort();
  if (relue->Fiches->DernierIdent() != base->Fiches->DernierIdent()) std::abort();
  return 0;
}
