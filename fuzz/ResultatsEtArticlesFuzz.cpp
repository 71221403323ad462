// Feeds arbitrary bytes, as a server's reply would bring them, to the readers
// of the results of base operations and of the parameter serialisers of
// articles, under the serialisation context of a base holding a few articles.
// The first byte chooses the reader: 0 an object with its class name (a
// result, an exception, a serialiser's description), 1 a number, 2 a number
// and its genre (a description of three tables, then values), 3 a whole
// article. The readers' own exceptions end bad input; anything else (a crash,
// another exception, a sanitizer report, a leak) is a finding. A result read
// is written again and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "database/InitialisationDatabase.h"
#include "database/persistence/ResultatsOperationsBase.h"
#include "database/persistence/SerialisateursArticles.h"
#include "foundation/texts/Encodages.h"
#include "fuzz/RacineFuzz.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"

using namespace nvtest;

namespace {

void LireObjet(TBaseTransEssai& ABase, TBinaryFormatter& AFormateur) {
  RefPtr<IInterface> objet;
  try {
    objet = AFormateur.LireObjetInterface(ClasseFormat<TFSTout>());
  } catch (const Exception&) {
    return;
  }
  RefPtr<IResultatOperationTableau> resultat = QueryRef<IResultatOperationTableau>(objet);
  if (!resultat) return;
  // Written again (the numbers read all designate articles) and read back the same.
  TBinaryFormatter copie(TEncoding::UTF8(), new TFluxMemoire(), true);
  copie.SetContexteSerialisation(ABase->GetContexteSerialisation().get());
  copie.EcrireObjetInterface(resultat.get(), ClasseFormat<TFSTout>());
  copie.GetFlux()->SetPosition(0);
  RefPtr<IResultatOperationTableau> relu = QueryRef<IResultatOperationTableau>(copie.LireObjetInterface(ClasseFormat<TFSTout>()));
  if (!relu || relu->NbSucces() != resultat->NbSucces() || relu->NbErreurs() != resultat->NbErreurs() ||
      relu->GetAnnulations().Count() != resultat->GetAnnulations().Count() ||
      relu->EstErreur() != resultat->EstErreur() || relu->EstAnnulation() != resultat->EstAnnulation())
    std::abort();
}

void LireValeurs(ISerialisateurParametre* ASerialisateur, TBinaryFormatter& AFormateur, int32_t ACouples) {
  TConteneurParametre* conteneur = ASerialisateur->CreerConteneur(u"AValeur");
  RefPtr<TSerialisateurParametreRaw> genre = TSerialisateurParametreRaw::Create(1);
  TConteneurParametre* couple = genre->CreerConteneur(u"AGenre");
  for (int32_t i = 0; i < ACouples; ++i) conteneur->CouplerAvec(couple);
  try {
    for (int32_t i = 0; i < 4; ++i) ASerialisateur->LireValeur(conteneur, AFormateur.CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  } catch (const Exception&) {
  }
  genre->LibererConteneur(couple, true);
  ASerialisateur->LibererConteneur(conteneur, true);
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
  // One base for every input, whose articles the readers only read.
  static TBaseTransEssai base{InstanciateurTransEssai(), 1};
  static const bool fiches = [] {
    for (const char16_t* nom : {u"Ada", u"Bob", u"Cyd"}) CreerFiche(base.Base->Fiches, nom);
    return true;
  }();
  (void)fiches;
  TBinaryFormatter formateur(TEncoding::UTF8(), new TFluxMemoire(donnees + 1, taille - 1), true);
  formateur.SetContexteSerialisation(base->GetContexteSerialisation().get());
  switch (donnees[0] % 4) {
    case 0:
      LireObjet(base, formateur);
      break;
    case 1: {
      RefPtr<TSerialisateurNumeroArticle> s = TSerialisateurNumeroArticle::Create(base.Base->Fiches);
      LireValeurs(QueryRef<ISerialisateurParametre>(s->InterfaceDeBase()).get(), formateur, 0);
      break;
    }
    case 2: {
      RefPtr<TSerialisateurNumeroEtGenreArticle> s = New<TSerialisateurNumeroEtGenreArticle>();
      try {
        s->Deserialiser(formateur.CommeIFormatter(), ClasseFormat<TFSTout>());
      } catch (const Exception&) {
        s = TSerialisateurNumeroEtGenreArticle::Create({base.Base->Fiches, nullptr, base.Base->Liens});
      }
      LireValeurs(QueryRef<ISerialisateurParametre>(s->InterfaceDeBase()).get(), formateur, 1);
      break;
    }
    default: {
      RefPtr<TSerialisateurArticle> s = TSerialisateurArticle::Create(base.Base->Fiches);
      LireValeurs(QueryRef<ISerialisateurParametre>(s->InterfaceDeBase()).get(), formateur, 0);
      break;
    }
  }
  return 0;
}
