/*
 * Builds, writes, reads and applies the commands that create, modify or delete articles of a table
 * block. A command made in memory takes its content from the table; one read back first gets its
 * target from the base class, then its own payload. A modification keeps the bytes it read until
 * something asks for the article, while a deletion turns idents into local numbers as it reads.
 * Applying compares the given table with the command's target, then leaves the change itself to
 * the table.
 */
#include "database/commands/CommandesArticles.h"

#include "database/clientserver/XiClientServeur.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/formatters/FormatsSerialisation.h"

namespace {

// The bytes of an embedded stream: a binary formatter's own form, else a byte array (the same bytes).
void EcrireFluxImbrique(IFormatter* AFormateur, TFluxMemoire& AFlux) {
  if (RefPtr<IBinaryFormatter> binaire = QueryRef<IBinaryFormatter>(AFormateur)) {
    binaire->EcrireFlux(AFlux);
    return;
  }
  const TBytes octets = AFlux.Octets();
  AFormateur->EcrireBytes(octets);
}

// Mirror of EcrireFluxImbrique: both must test for the same interface, or bytes written in one
// form would be read in the other. The caller rewinds the stream before decoding.
void LireFluxImbrique(IFormatter* AFormateur, TFluxMemoire& AFlux) {
  if (RefPtr<IBinaryFormatter> binaire = QueryRef<IBinaryFormatter>(AFormateur)) {
    binaire->LireFlux(AFlux);
    return;
  }
  TBytes octets;
  AFormateur->LireBytes(octets);
  AFlux.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
}

}  // namespace

// ---------------------------------------------------------------------------
// The article

TArticleNetXiSerialise::TArticleNetXiSerialise(TNetXi* ATable, uint32_t ANumero)
    : TAvecInterfaces(true), FTable(ATable) {
  if (!FTable) throw EInvalidCast(SCommandeSansTable);
  FTampon = FTable->GestionDefinitions()->ObtenirDefinition(FTable->NomDeLaClasse());
  // Number 0 leaves the ident at 0 and the buffer as obtained, ready for LireContenu to fill.
  if (ANumero != 0) {
    try {
      FTable->PreparerArticleSerialise(ANumero, FIdent, FTampon);
    } catch (...) {
      // The destructor does not run for a constructor that throws, so the buffer has to go back to
      // the table here.
      FTable->GestionDefinitions()->LibererDefinition(FTampon);
      throw;
    }
  }
}

// The buffer returns through FTable, so the table must outlive every article made on it.
TArticleNetXiSerialise::~TArticleNetXiSerialise() {
  if (FTampon) FTable->GestionDefinitions()->LibererDefinition(FTampon);
}

// The ident comes first, and LireContenu must keep the same order.
void TArticleNetXiSerialise::EcrireContenu(IFormatter* AFormateur) {
  AFormateur->EcrireCardinal(FIdent);
  FTable->EcrireEnregistrement(AFormateur, FTampon);
}

void TArticleNetXiSerialise::LireContenu(IFormatter* AFormateur) {
  FIdent = AFormateur->LireCardinal();
  FTable->LireEnregistrement(AFormateur, FTampon);
}

// ---------------------------------------------------------------------------

void TCommandeModificationArticle::LireCommande(IFormatter* AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  // Table() is null for an absent target as well as for a block of another kind. Past this check,
  // derived readers may use Table() without testing it.
  if (!Table()) throw EInvalidCast(STranstypageBlocIncorrect);
}

RefPtr<IResultat> TCommandeModificationArticle::RefusAutreTable(TNetXi* ATable) const {
  TNetXi* propre = Table();
  // Blocks are compared by address, not by name; a null result means the table is accepted. A
  // command without a table block refuses too, with an empty name in the message.
  if (ATable == propre) return nullptr;
  return ErreurDeMessage(Format(SCommandeAutreTable, propre ? propre->NomDonnee() : String(), ATable->NomDonnee()));
}

// ---------------------------------------------------------------------------
// "MA"

TCommandeModificationArticleElementaire::TCommandeModificationArticleElementaire(bool AAvecLiberation)
    : TCommandeModificationArticle(AAvecLiberation), FClasseFormat(ClasseFormat<TFSFichierCommandes>()) {}

TCommandeModificationArticleElementaire::TCommandeModificationArticleElementaire(TNetXi* ATable, uint8_t AGenre,
                                                                                 uint32_t ANumero)
    : TCommandeModificationArticle(true, ATable),
      FGenreModification(AGenre),
      FClasseFormat(ClasseFormat<TFSFichierCommandes>()),
      FArticle(New<TArticleNetXiSerialise>(ATable, ANumero)) {}

TCommandeModificationArticleElementaire::~TCommandeModificationArticleElementaire() {
  if (FArticleBrut) FArticleBrut->Free();
}

RefPtr<IMetaInfo> TCommandeModificationArticleElementaire::MetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo("{51FE3DCF-49BA-482C-843B-55AB0950D83A}"_guid, u"MA");
}

void TCommandeModificationArticleElementaire::SerialiserFichierCommandes(IFormatter* AFormateur,
                                                                         TypeClasseFormatSerialisation AFormat) {
  // A null format keeps the current class, initially that of TFSFichierCommandes. It is set before
  // the command is written because EcrireCommande encodes the article with it.
  if (AFormat) FClasseFormat = AFormat;
  EcrireCommande(AFormateur);
}

void TCommandeModificationArticleElementaire::DeserialiserFichierCommandes(IFormatter* AFormateur,
                                                                           TypeClasseFormatSerialisation AFormat) {
  if (AFormat) FClasseFormat = AFormat;
  LireCommande(AFormateur);
}

void TCommandeModificationArticleElementaire::EcrireCommande(IFormatter* AFormateur) {
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur->EcrireInteger(FGenreModification);
  if (!FArticle && FArticleBrut) {
    // Never decoded: its bytes go on as they came.
    EcrireFluxImbrique(AFormateur, *static_cast<TFluxMemoire*>(FArticleBrut->GetFlux()));
    return;
  }
  // The article is encoded apart, in a memory stream with the outer encoding and context, so that
  // it can be embedded as one block.
  TBinaryFormatter formateur(AFormateur->GetEncodage(), new TFluxMemoire(), true);
  formateur.SetContexteSerialisation(AFormateur->GetContexteSerialisation().get());
  FClasseFormat->SerialiserObjet(GetArticleSerialise(), formateur.CommeIFormatter());
  EcrireFluxImbrique(AFormateur, *static_cast<TFluxMemoire*>(formateur.GetFlux()));
}

void TCommandeModificationArticleElementaire::LireCommande(IFormatter* AFormateur) {
  TCommandeModificationArticle::LireCommande(AFormateur);
  FGenreModification = AFormateur->LireInteger();
  auto* flux = new TFluxMemoire();
  TBinaryFormatter* brut = NewObject<TBinaryFormatter>(AFormateur->GetEncodage(), flux, true);
  try {
    // Until FArticleBrut takes it, the new formatter has no other owner, hence the Free on
    // failure. The previous article is dropped only once this read has succeeded.
    LireFluxImbrique(AFormateur, *flux);
  } catch (...) {
    brut->Free();
    throw;
  }
  flux->SetPosition(0);
  brut->SetContexteSerialisation(AFormateur->GetContexteSerialisation().get());
  if (FArticleBrut) FArticleBrut->Free();
  FArticleBrut = brut;
  // Without this reset, GetArticleSerialise would go on returning the article of an earlier read.
  FArticle = nullptr;
}

// FArticle is set only after decoding succeeds. If decoding throws, the raw bytes stay, and the
// next call rewinds them and starts again with a fresh article.
TArticleNetXiSerialise* TCommandeModificationArticleElementaire::GetArticleSerialise() {
  if (FArticle) return FArticle.get();
  RefPtr<TArticleNetXiSerialise> article = New<TArticleNetXiSerialise>(Table(), 0);
  if (FArticleBrut) {
    FArticleBrut->GetFlux()->SetPosition(0);
    FClasseFormat->DeserialiserObjet(article.get(), FArticleBrut->CommeIFormatter());
    FArticleBrut->Free();
    FArticleBrut = nullptr;
  }
  FArticle = article;
  return FArticle.get();
}

RefPtr<IResultat> TCommandeModificationArticleElementaire::Appliquer(TNetXi* ATable) {
  if (!ATable) return nullptr;
  if (RefPtr<IResultat> refus = RefusAutreTable(ATable)) return refus;
  // Tested on the full Int32, before the cast to uint8_t: 256 would otherwise become 0 and pass
  // for a creation.
  if (FGenreModification != 0 && FGenreModification != 1)
    return ErreurDeMessage(Format(SGenreModificationInconnu, FGenreModification));
  return ATable->AppliquerCreationModification(GetArticle(), static_cast<uint8_t>(FGenreModification), GetIdent());
}

// ---------------------------------------------------------------------------
// "SB"

TCommandeSuppressionArticles::TCommandeSuppressionArticles(TNetXi* ATable, std::span<const uint32_t> ANumeros)
    : TCommandeModificationArticle(true, ATable), Numeros(ANumeros.begin(), ANumeros.end()) {}

TCommandeSuppressionArticles::TCommandeSuppressionArticles(TNetXi* ATable, std::span<const uint32_t> ANumeros,
                                                           std::span<const uint32_t> AIdents)
    : TCommandeModificationArticle(true, ATable),
      Numeros(ANumeros.begin(), ANumeros.end()),
      Idents(AIdents.begin(), AIdents.end()) {
  // EcrireCommande writes the count from Numeros but the values from Idents, so unequal sizes
  // would put the reader out of step.
  if (Idents.size() != Numeros.size()) throw EArgumentException(SRangeError);
}

RefPtr<IMetaInfo> TCommandeSuppressionArticles::MetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo("{69DECF60-36C0-41A3-B2EF-A677B394C15C}"_guid, u"SB");
}

void TCommandeSuppressionArticles::EcrireCommande(IFormatter* AFormateur) {
  TCommandeModification::EcrireCommande(AFormateur);
  TNetXi* table = Table();
  TXiClientServeur_* xi = table ? table->Table() : nullptr;
  AFormateur->EcrireInteger(static_cast<int32_t>(Numeros.size()));
  if (!Idents.empty()) {
    for (uint32_t ident : Idents) AFormateur->EcrireCardinal(ident);
    return;
  }
  // Idents are looked up at writing time, so these articles must still be live. A number 0 travels
  // as ident 0, which the reader drops.
  for (uint32_t numero : Numeros) {
    if (numero != 0 && !xi) throw EExceptionArticleInexistant(nullptr, numero);
    AFormateur->EcrireCardinal(numero == 0 ? 0 : xi->IdentDeNumeroObligatoire(numero));
  }
}

void TCommandeSuppressionArticles::LireCommande(IFormatter* AFormateur) {
  TCommandeModificationArticle::LireCommande(AFormateur);
  TXiClientServeur_* xi = Table()->Table();
  const int32_t nombre = AFormateur->LireInteger();
  if (nombre < 0) throw EReadError(SReadError);
  // Grown as the idents arrive: the count comes from outside.
  std::vector<uint32_t> numeros;
  for (int32_t i = 0; i < nombre; ++i) {
    const uint32_t ident = AFormateur->LireCardinal();
    // With idents 12, 0 and 40 read and no article bearing 40, only the number of 12 is kept.
    const uint32_t numero = xi && ident != 0 ? xi->NumeroDIdent(ident) : 0;
    if (numero != 0) numeros.push_back(numero);
  }
  Numeros = std::move(numeros);
  // Idents left from before would no longer match the new numbers, and EcrireCommande would prefer
  // them.
  Idents.clear();
}

RefPtr<IResultat> TCommandeSuppressionArticles::Appliquer(TNetXi* ATable) {
  if (!ATable) return nullptr;
  // Its numbers were found by idents in its own table.
  if (RefPtr<IResultat> refus = RefusAutreTable(ATable)) return refus;
  return ATable->AppliquerSuppression(Numeros);
}
