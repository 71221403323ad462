// Feeds arbitrary bytes to the reading of the commands on articles ("MA",
// "SB") and to the player of command streams of a transactional base's copy,
// as a client receives them from its server. The first byte sets the scene:
// bit 0 plays the bytes as one command stream (else as the body of one "MA",
// then of one "SB"), bit 1 opens a transaction first (the commands wait for
// its end), bit 2 makes it a simulation.
//
// Every input must end with the commands played, kept, or refused by the
// reader's own exceptions (EExceptionArretClientNecessaire for a stream, the
// family of Exception for a body): no other exception, crash, sanitizer
// report or leak. An "MA" body accepted and never decoded is written back
// byte for byte; decoded, it writes back what decodes the same. An "SB" body
// accepted gives back, written and read again, the same numbers. A body read
// alone is applied as the player applies it, through the table it names; the
// other table refuses it with an error and changes nothing. Once the
// transaction is over, nothing waits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "database/InitialisationDatabase.h"
#include "database/commands/CommandesArticles.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "fuzz/RacineFuzz.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"

using namespace nvtest;

namespace {

TBytes OctetsDe(TBinaryFormatter& f) { return static_cast<TFluxMemoire*>(f.GetFlux())->Octets(); }

// As the player of command streams does: through the table the command
// names. Any other table refuses it with an error, changing nothing.
void Appliquer(TBaseTransEssai& ABase, TCommandeModificationArticle* ACommande) {
  TNetXi* propre = ACommande->Table();
  TNetXi* autre = propre == ABase->BlocFiches() ? static_cast<TNetXi*>(ABase->BlocLiens()) : ABase->BlocFiches();
  const int32_t fiches = ABase.Base->Fiches->GetNombre();
  const int32_t liens = ABase.Base->Liens->GetNombre();
  RefPtr<IResultat> refus = ACommande->Appliquer(autre);
  if (!refus || !refus->EstErreur() || ABase.Base->Fiches->GetNombre() != fiches ||
      ABase.Base->Liens->GetNombre() != liens)
    std::abort();
  try {
    propre->TraiterCommande(ACommande);
  } catch (const Exception&) {
    // The table's own refusals (a transaction open, an article it cannot take).
  }
}

void CorpsMA(TBaseTransEssai& ABase, const uint8_t* ADonnees, size_t ATaille) {
  const TBytes corps(ADonnees, ADonnees + ATaille);
  RefPtr<TCommandeModificationArticleElementaire> ma = New<TCommandeModificationArticleElementaire>();
  TBinaryFormatter lecteur(TEncoding::UTF8(), new TFluxMemoire(corps), true);
  lecteur.SetContexteSerialisation(ABase->GetContexteSerialisation().get());
  try {
    ma->LireCommande(lecteur.CommeIFormatter());
  } catch (const Exception&) {
    return;
  }
  const int64_t lus = lecteur.GetFlux()->Position();
  TBinaryFormatter copie(TEncoding::UTF8(), new TFluxMemoire(), true);
  copie.SetContexteSerialisation(ABase->GetContexteSerialisation().get());
  ma->EcrireCommande(copie.CommeIFormatter());
  const TBytes ecrit = OctetsDe(copie);
  if (ecrit.size() != static_cast<size_t>(lus) || !std::equal(ecrit.begin(), ecrit.end(), corps.begin())) std::abort();
  try {
    ma->GetIdent();
  } catch (const Exception&) {
    return;
  }
  // Decoded: written again, it reads back as the same article.
  TBinaryFormatter decode(TEncoding::UTF8(), new TFluxMemoire(), true);
  decode.SetContexteSerialisation(ABase->GetContexteSerialisation().get());
  try {
    ma->EcrireCommande(decode.CommeIFormatter());
  } catch (const Exception&) {
    return;
  }
  decode.GetFlux()->SetPosition(0);
  RefPtr<TCommandeModificationArticleElementaire> relu = New<TCommandeModificationArticleElementaire>();
  relu->LireCommande(decode.CommeIFormatter());
  if (relu->GetIdent() != ma->GetIdent() || relu->GetGenreModification() != ma->GetGenreModification()) std::abort();
  Appliquer(ABase, ma.get());
}

void CorpsSB(TBaseTransEssai& ABase, const uint8_t* ADonnees, size_t ATaille) {
  RefPtr<TCommandeSuppressionArticles> sb = New<TCommandeSuppressionArticles>();
  TBinaryFormatter lecteur(TEncoding::UTF8(), new TFluxMemoire(ADonnees, ATaille), true);
  lecteur.SetContexteSerialisation(ABase->GetContexteSerialisation().get());
  try {
    sb->LireCommande(lecteur.CommeIFormatter());
  } catch (const Exception&) {
    return;
  }
  TBinaryFormatter copie(TEncoding::UTF8(), new TFluxMemoire(), true);
  copie.SetContexteSerialisation(ABase->GetContexteSerialisation().get());
  sb->EcrireCommande(copie.CommeIFormatter());
  copie.GetFlux()->SetPosition(0);
  RefPtr<TCommandeSuppressionArticles> relu = New<TCommandeSuppressionArticles>();
  relu->LireCommande(copie.CommeIFormatter());
  if (relu->Numeros != sb->Numeros) std::abort();
  Appliquer(ABase, sb.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = [] {
    RacineFuzz();
    RecenserSerialisation();
    RecenserDatabase();
    return true;
  }();
  (void)recense;
  if (taille == 0) return 0;
  const uint8_t scene = donnees[0];
  // One base for every input (its secret is costly to make), emptied first:
  // a few articles whose idents the input may name (1, 2, 3).
  static TBaseTransEssai base{InstanciateurTransEssai(), 1};
  base.Base->ViderTables();
  base.Base->Fiches->SetDernierIdent(0);
  base.Base->Liens->SetDernierIdent(0);
  for (const char16_t* nom : {u"Ada", u"Bob", u"Cyd"}) CreerFiche(base.Base->Fiches, nom);
  base->InclureEtat(kEtatNetBaseChargee);
  RefPtr<ITransactionBase> transaction;
  if (scene & 2) transaction = base->DemarrerTransaction(scene & 4);
  if (scene & 1) {
    const TBytes flux(donnees + 1, donnees + taille);
    try {
      base->LectureEcritureCommandes()->LireCommandes(flux, base.Base->Invocateurs(), false);
    } catch (const EExceptionArretClientNecessaire&) {
    }
    if (base->LectureEcritureCommandes()->EnLecture()) std::abort();
  } else {
    CorpsMA(base, donnees + 1, taille - 1);
    CorpsSB(base, donnees + 1, taille - 1);
  }
  if (transaction) {
    try {
      transaction->Rollback();
    } catch (const EExceptionArretClientNecessaire&) {
    }
    if (base->GetTransactionCourante() || base->LectureEcritureCommandes()->NombreFluxNonJouesCarTransaction() != 0)
      std::abort();
  }
  return 0;
}
