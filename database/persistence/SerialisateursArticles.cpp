/*
 * Converts article data between its in-memory form and a form that means the same in another
 * process. Each serialiser has two paths: a description, which carries block names after the base
 * class's own part, and values, which are converted through the tables those names gave. On the
 * reading side NetTableDuContexte turns a name back into a local block and table, so a serialiser
 * made by reading needs its description read before its first value; one made by Create has its
 * tables already. Tables and blocks are held as plain pointers and must outlive the serialiser.
 */
#include "database/persistence/SerialisateursArticles.h"

#include "database/clientserver/XiClientServeur.h"
#include "platform/core/Format.h"
#include "serialisation/formatters/ContexteSerialisation.h"

namespace {

// The name of a table: that of its table block.
String NomTableArticles(TXiClientServeur_* ATable) {
  // A null table, or one without persistence, gives an empty name rather than an error, so the
  // name can also be used while building an exception message.
  RefPtr<IPersistanceXi> persistance = ATable ? ATable->GetPersistance() : nullptr;
  return persistance ? persistance->Nom() : String();
}

// The table block of that name in the formatter's context.
TNetXi* NetTableDuContexte(IFormatter* AFormateur, const String& ANom) {
  // Four failures end in the same EInvalidCast: no context, an unknown name, an object that is not
  // a TNetXi, and a block without table. Callers therefore use the result and its Table() without
  // a null test.
  RefPtr<IContexteSerialisation> contexte = AFormateur ? AFormateur->GetContexteSerialisation() : nullptr;
  TObjetInterfacable* objet = nullptr;
  auto* bloc = contexte && contexte->TryGetObjet(ANom, objet) ? dynamic_cast<TNetXi*>(objet) : nullptr;
  if (!bloc || !bloc->Table()) throw EInvalidCast(Format(STableSerialisateurInconnue, ANom));
  return bloc;
}

// Zero is tested before the table, so "no article" passes even when there is no table; any other
// number then needs one.
uint32_t IdentDeNumeroArticle(TXiClientServeur_* ATable, uint32_t ANumero) {
  if (ANumero == 0) return 0;
  if (!ATable) throw EExceptionArticleInexistant(nullptr, ANumero);
  return ATable->IdentDeNumeroObligatoire(ANumero);
}

// The inverse of IdentDeNumeroArticle, with the same order of tests, so 0 comes back as 0 on both
// sides.
uint32_t NumeroDIdentArticle(TXiClientServeur_* ATable, uint32_t AIdent) {
  if (AIdent == 0) return 0;
  if (!ATable) throw EExceptionArticleInexistant(nullptr, AIdent);
  return ATable->NumeroDIdentObligatoire(AIdent);
}

void EcrireSectionTrace(IFormatter* AFormateur, StringView ANom, const String& ATexte) {
  AFormateur->EcrireDebutStructure(ANom);
  AFormateur->EcrireString(ATexte);
  AFormateur->EcrireFinStructure();
}

}  // namespace

// ---------------------------------------------------------------------------
// Article

RefPtr<TSerialisateurArticle> TSerialisateurArticle::Create(TXiClientServeur_* ATable) {
  // The table is only noted here: the block and the inner serialiser are looked up on first use,
  // so Create needs no formatter.
  RefPtr<TSerialisateurArticle> s = New<TSerialisateurArticle>(true);
  s->FTable = ATable;
  return s;
}

// Fetches the content serialiser of the table once and keeps it. It throws when there is no table
// or when the table gives none, so the forwarding methods of the class never work on null.
// FInterne keeps ownership of the pointer returned.
ISerialisateurParametre* TSerialisateurArticle::Interne() {
  if (!FInterne && FTable) FInterne = FTable->SerialiseurContenu();
  if (!FInterne) throw EInvalidCast(Format(STableSerialisateurInconnue, NomTableArticles(FTable)));
  return FInterne.get();
}

// The first block found is kept, so the contexts of later formatters are not consulted until
// Deserialiser replaces it.
TNetXi* TSerialisateurArticle::TrouverNetTable(IFormatter* AFormateur) {
  if (!FNetTable) FNetTable = NetTableDuContexte(AFormateur, NomTableArticles(FTable));
  return FNetTable;
}

void TSerialisateurArticle::EcrireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur,
                                         TypeClasseFormatSerialisation, bool) {
  // The block writes the article by its own definition; the inner serialiser, which handles the
  // value in memory, takes no part in the stored form.
  TNetXi* bloc = TrouverNetTable(AFormateur);
  bloc->EcrireArticleSerialise(AFormateur, bloc->Definition(), AConteneur->AdresseValeur);
}

void TSerialisateurArticle::LireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur,
                                       TypeClasseFormatSerialisation, bool) {
  // Decoding follows the definition of the local block, and the article is filled in place at the
  // container's address.
  TNetXi* bloc = TrouverNetTable(AFormateur);
  bloc->LireArticleSerialise(AFormateur, bloc->Definition(), AConteneur->AdresseValeur);
}

void TSerialisateurArticle::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The base part goes first and the name after it; Deserialiser has to read them in this same
  // order.
  TSerialisateurParametre::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(NomTableArticles(FTable));
}

void TSerialisateurArticle::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Deserialiser(AFormateur, AFormat);
  String nom;
  AFormateur->LireString(nom);
  // The three fields are replaced together, because a block, table or inner serialiser kept from
  // earlier could belong to another table. An unknown name throws before any of them changes.
  FNetTable = NetTableDuContexte(AFormateur, nom);
  FTable = FNetTable->Table();
  FInterne = FTable->SerialiseurContenu();
}

void TSerialisateurArticle::Decrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::Decrire(AFormateur, AFormat);
  EcrireSectionTrace(AFormateur, u"NomNetTable", NomTableArticles(FTable));
}

// ---------------------------------------------------------------------------
// Number

TSerialisateurNumeroArticle::TSerialisateurNumeroArticle(bool AAvecLiberation)
    : TSerialisateurParametreRaw(AAvecLiberation) {
  // The value methods access the number as a uint32_t, so the raw size must be four bytes.
  Definir(4, 4);
}

RefPtr<TSerialisateurNumeroArticle> TSerialisateurNumeroArticle::Create(TXiClientServeur_* ATable) {
  RefPtr<TSerialisateurNumeroArticle> s = New<TSerialisateurNumeroArticle>(true);
  s->FTable = ATable;
  return s;
}

void TSerialisateurNumeroArticle::EcrireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur,
                                               TypeClasseFormatSerialisation, bool) {
  // Numbers are local to each copy of the base while idents are shared. If number 7 has ident 1052
  // here, 1052 is sent, and a receiver holding that article as number 3 stores 3.
  AFormateur->EcrireCardinal(IdentDeNumeroArticle(FTable, *static_cast<const uint32_t*>(AConteneur->AdresseValeur)));
}

void TSerialisateurNumeroArticle::LireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur,
                                             TypeClasseFormatSerialisation, bool) {
  // The ident is consumed before the lookup, and the destination is written only if the lookup
  // succeeds.
  const uint32_t ident = AFormateur->LireCardinal();
  *static_cast<uint32_t*>(AConteneur->AdresseValeur) = NumeroDIdentArticle(FTable, ident);
}

void TSerialisateurNumeroArticle::EcrireNom(IFormatter* AFormateur) { AFormateur->EcrireString(NomTableArticles(FTable)); }

// Must run after the base class has read its part, since that reading may have set another size.
void TSerialisateurNumeroArticle::LireNom(IFormatter* AFormateur) {
  // A number takes four bytes, whatever a description says.
  Definir(4, 4);
  String nom;
  AFormateur->LireString(nom);
  FTable = NetTableDuContexte(AFormateur, nom)->Table();
}

void TSerialisateurNumeroArticle::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Serialiser(AFormateur, AFormat);
  EcrireNom(AFormateur);
}

void TSerialisateurNumeroArticle::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Deserialiser(AFormateur, AFormat);
  LireNom(AFormateur);
}

// Only the base part differs from Serialiser; the name that follows is written the same way, so
// LireNom serves both forms.
void TSerialisateurNumeroArticle::SerialiserGeneriqueV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserGeneriqueV1(AFormateur, AFormat);
  EcrireNom(AFormateur);
}

void TSerialisateurNumeroArticle::DeserialiserGeneriqueV1(IFormatter* AFormateur,
                                                          TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::DeserialiserGeneriqueV1(AFormateur, AFormat);
  LireNom(AFormateur);
}

void TSerialisateurNumeroArticle::Decrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Decrire(AFormateur, AFormat);
  EcrireSectionTrace(AFormateur, u"NomTable", NomTableArticles(FTable));
}

// ---------------------------------------------------------------------------
// Number and genre

TSerialisateurNumeroEtGenreArticle::TSerialisateurNumeroEtGenreArticle(bool AAvecLiberation)
    : TSerialisateurParametreRaw(AAvecLiberation) {
  Definir(4, 4);
}

RefPtr<TSerialisateurNumeroEtGenreArticle> TSerialisateurNumeroEtGenreArticle::Create(
    std::vector<TXiClientServeur_*> ATables) {
  RefPtr<TSerialisateurNumeroEtGenreArticle> s = New<TSerialisateurNumeroEtGenreArticle>(true);
  s->FTables = std::move(ATables);
  return s;
}

// Genres index the tables from 0: with three tables, 0 to 2 are accepted and 3 raises. The result
// may be null for an accepted genre, which tells the callers to pass the number unconverted.
TXiClientServeur_* TSerialisateurNumeroEtGenreArticle::TableDuGenre(uint8_t AGenre) const {
  if (AGenre >= FTables.size()) throw EReadError(Format(SGenreArticleHorsTables, static_cast<int32_t>(AGenre)));
  return FTables[AGenre];
}

void TSerialisateurNumeroEtGenreArticle::EcrireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur,
                                                      TypeClasseFormatSerialisation, bool) {
  // The genre is not part of the value itself, so without a first coupled container no table can
  // be chosen.
  if (AConteneur->NombreConteneursCouples() < 1 || !AConteneur->GetConteneursCouples(0))
    throw EArgumentException(SGenreArticleSansCouple);
  const uint8_t genre = *static_cast<const uint8_t*>(AConteneur->GetConteneursCouples(0)->AdresseValeur);
  // Looked up before the first write, so a refused genre puts nothing in the stream.
  TXiClientServeur_* table = TableDuGenre(genre);
  const uint32_t numero = *static_cast<const uint32_t*>(AConteneur->AdresseValeur);
  // The genre precedes the number because the reader needs it to know how to interpret what
  // follows.
  AFormateur->EcrireByte(genre);
  AFormateur->EcrireCardinal(table ? IdentDeNumeroArticle(table, numero) : numero);
}

void TSerialisateurNumeroEtGenreArticle::LireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur,
                                                    TypeClasseFormatSerialisation, bool) {
  const uint8_t genre = AFormateur->LireByte();
  const uint32_t valeur = AFormateur->LireCardinal();
  // The genre read from the stream picks the table; it is not stored in the coupled container
  // here, only the number is written.
  TXiClientServeur_* table = TableDuGenre(genre);
  *static_cast<uint32_t*>(AConteneur->AdresseValeur) = table ? NumeroDIdentArticle(table, valeur) : valeur;
}

void TSerialisateurNumeroEtGenreArticle::EcrireNoms(IFormatter* AFormateur) {
  // The count and one name per entry, null entries included: skipping one would shift the genres
  // after it to the wrong tables.
  AFormateur->EcrireInteger(static_cast<int32_t>(FTables.size()));
  for (TXiClientServeur_* table : FTables) AFormateur->EcrireString(table ? NomTableArticles(table) : String());
}

void TSerialisateurNumeroEtGenreArticle::LireNoms(IFormatter* AFormateur) {
  Definir(4, 4);
  const int32_t nombre = AFormateur->LireInteger();
  // One entry per genre value, a byte: more cannot be addressed.
  if (nombre < 0 || nombre > 256) throw EReadError(SReadError);
  // Filled apart and moved in at the end, so a name that cannot be resolved leaves FTables as it
  // was.
  std::vector<TXiClientServeur_*> tables;
  for (int32_t i = 0; i < nombre; ++i) {
    String nom;
    AFormateur->LireString(nom);
    tables.push_back(nom.empty() ? nullptr : NetTableDuContexte(AFormateur, nom)->Table());
  }
  FTables = std::move(tables);
}

void TSerialisateurNumeroEtGenreArticle::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Serialiser(AFormateur, AFormat);
  EcrireNoms(AFormateur);
}

void TSerialisateurNumeroEtGenreArticle::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Deserialiser(AFormateur, AFormat);
  LireNoms(AFormateur);
}

void TSerialisateurNumeroEtGenreArticle::SerialiserGeneriqueV1(IFormatter* AFormateur,
                                                               TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserGeneriqueV1(AFormateur, AFormat);
  EcrireNoms(AFormateur);
}

void TSerialisateurNumeroEtGenreArticle::DeserialiserGeneriqueV1(IFormatter* AFormateur,
                                                                 TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::DeserialiserGeneriqueV1(AFormateur, AFormat);
  LireNoms(AFormateur);
}

void TSerialisateurNumeroEtGenreArticle::Decrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Decrire(AFormateur, AFormat);
  // Null entries are shown as NIL, so the position of each section within Tables still gives its
  // genre.
  AFormateur->EcrireDebutStructure(u"Tables");
  for (TXiClientServeur_* table : FTables) EcrireSectionTrace(AFormateur, u"Table", table ? NomTableArticles(table) : u"NIL");
  AFormateur->EcrireFinStructure();
}

void RecenserSerialisateursArticles() {
  DeclarerClasseSerialisable<TSerialisateurArticle>();
  DeclarerClasseSerialisable<TSerialisateurNumeroArticle>();
  DeclarerClasseSerialisable<TSerialisateurNumeroEtGenreArticle>();
}
