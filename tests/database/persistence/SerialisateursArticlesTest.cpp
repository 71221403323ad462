// The parameter serialisers of articles and article numbers: values that
// travel as stored articles and idents, descriptions that name their tables,
// and the refusals of numbers, idents and genres without article or table.
#include <gtest/gtest.h>

#include <memory>

#include "database/InitialisationDatabase.h"
#include "database/persistence/SerialisateursArticles.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/formatters/FormateurTexte.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// A container of a serialiser, which it holds; freed with it.
struct TConteneurTenu {
  // The parameter is moved into the field first, so the container must be created from the field,
  // not from the emptied parameter. This relies on Serialisateur being declared before Conteneur,
  // as fields are initialised in the order of their declaration.
  TConteneurTenu(RefPtr<ISerialisateurParametre> ASerialisateur, const String& ANom)
      : Serialisateur(std::move(ASerialisateur)), Conteneur(Serialisateur->CreerConteneur(ANom)) {}
  // A copy would hold the same container and free it a second time.
  TConteneurTenu(const TConteneurTenu&) = delete;
  TConteneurTenu& operator=(const TConteneurTenu&) = delete;
  ~TConteneurTenu() {
    // A null serialiser means that the container was already freed by hand, as the first test
    // does.
    if (Serialisateur) Serialisateur->LibererConteneur(Conteneur, true);
  }
  // Valid only for the serialisers whose value is a 32-bit article number, and only while the
  // container lives. The article serialiser's value is a whole record, which its test reaches with
  // its own cast.
  uint32_t& Numero() { return *static_cast<uint32_t*>(Conteneur->AdresseValeur); }
  RefPtr<ISerialisateurParametre> Serialisateur;
  TConteneurParametre* Conteneur;
};

// Goes through the base interface so that one helper serves the different serialiser classes,
// while the caller keeps its typed reference for Table, Tables or Create's other results.
template <class T>
RefPtr<ISerialisateurParametre> CommeSerialisateur(const RefPtr<T>& ASerialisateur) {
  return QueryRef<ISerialisateurParametre>(ASerialisateur->InterfaceDeBase());
}

// The two bases are members, so they are built before SetUp runs. SetUp then gives both the card
// Ada under one shared ident but under different numbers, which lets a test see whether a number
// was translated.
class SerialisateursArticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    // The server and the client hold the same articles under other numbers.
    a = CreerFiche(serveur.Base->Fiches, u"Ada", 36);
    // The filler card takes the client's first place, so Ada gets another number there than on the
    // server, and the raised counter keeps its ident apart from Ada's.
    client.Base->Fiches->SetDernierIdent(500);
    CreerFiche(client.Base->Fiches, u"Occupe");
    TypeFicheEssai f = Fiche(u"Ada", 36);
    f.Ident = serveur.Base->Fiches->IdentDeNumero(a);
    aClient = client.Base->Fiches->Ajouter(&f);
  }
  // Without bytes the formatter serves to write; with the bytes of an earlier one it reads them
  // from the start. The context comes from the base given, so the same bytes resolve to the
  // server's or the client's tables according to the side passed.
  std::unique_ptr<TBinaryFormatter> Formateur(TBaseTransEssai& ABase, const TBytes& AOctets = {}) {
    auto f = std::make_unique<TBinaryFormatter>(TEncoding::UTF8(), new TFluxMemoire(AOctets), true);
    f->SetContexteSerialisation(ABase->GetContexteSerialisation().get());
    return f;
  }
  // The cast holds because the formatters given to it are all built on a TFluxMemoire.
  static TBytes Octets(TBinaryFormatter& f) { return static_cast<TFluxMemoire*>(f.GetFlux())->Octets(); }

  TBaseTransEssai serveur{InstanciateurTransEssai()};
  TBaseTransEssai client{InstanciateurTransEssai(), 1};
  uint32_t a = 0;
  uint32_t aClient = 0;
};

}  // namespace

// The serialiser's description and the values travel separately: the client first rebuilds the
// serialiser, which finds its own table, then uses it to read the values into its own numbers.
TEST_F(SerialisateursArticlesTest, UnNumeroVoyageCommeLIdentDeSonArticle) {
  RefPtr<TSerialisateurNumeroArticle> envoi = TSerialisateurNumeroArticle::Create(serveur.Base->Fiches);
  EXPECT_EQ(envoi->GetTaille(), 4);
  TConteneurTenu valeur(CommeSerialisateur(envoi), u"ANumero");
  valeur.Numero() = a;
  auto f = Formateur(serveur);
  envoi->EcrireValeur(valeur.Conteneur, f->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  // Zero means no article and is written as ident 0, where an unknown number such as 77 is
  // refused.
  valeur.Numero() = 0;
  envoi->EcrireValeur(valeur.Conteneur, f->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  const uint32_t ident = serveur.Base->Fiches->IdentDeNumero(a);
  // Each value takes four bytes, lowest first. An ident of 5 would give 5, 0, 0, 0 and then four
  // zeros for the missing article; the one-byte cast suffices because the ident is small.
  EXPECT_EQ(Octets(*f), (TBytes{static_cast<uint8_t>(ident), 0, 0, 0, 0, 0, 0, 0}));

  // The description names the table; the client finds its own by that name.
  auto description = Formateur(serveur);
  description->EcrireObjet(envoi.get(), ClasseFormat<TFSTout>());
  auto descriptionLue = Formateur(client, Octets(*description));
  // The object comes back as a bare pointer that the test must release itself, which it does on
  // its last line.
  TObjetInterfacable* objet = descriptionLue->LireObjet(ClasseFormat<TFSTout>());
  auto* reception = dynamic_cast<TSerialisateurNumeroArticle*>(objet);
  ASSERT_NE(reception, nullptr);
  EXPECT_EQ(reception->Table(), client.Base->Fiches);
  auto lu = Formateur(client, Octets(*f));
  TConteneurTenu recu(CommeSerialisateur(RefPtr<TSerialisateurNumeroArticle>(reception)), u"ANumero");
  // The values are read in the order they were written: Ada's ident, which becomes the client's
  // number, then zero.
  reception->LireValeur(recu.Conteneur, lu->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  EXPECT_EQ(recu.Numero(), aClient);
  reception->LireValeur(recu.Conteneur, lu->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  EXPECT_EQ(recu.Numero(), 0u);

  // A number or an ident without article: refused both ways.
  valeur.Numero() = 77;
  // The server's table has no card numbered 77, so there is no ident to write.
  EXPECT_THROW(envoi->EcrireValeur(valeur.Conteneur, f->CommeIFormatter(), ClasseFormat<TFSTout>(), false),
               EExceptionArticleInexistant);
  RefPtr<TSerialisateurNumeroArticle> ici = TSerialisateurNumeroArticle::Create(client.Base->Fiches);
  // The bytes 0x39, 0x30, 0, 0 are 0x3039, that is ident 12345, which no card of the client bears.
  auto inconnu = Formateur(client, TBytes{0x39, 0x30, 0, 0});
  EXPECT_THROW(ici->LireValeur(recu.Conteneur, inconnu->CommeIFormatter(), ClasseFormat<TFSTout>(), false),
               EExceptionArticleInexistant);
  // A name that designates no table block.
  auto faux = Formateur(client);
  // A description written by hand: the two integers of the raw part, then the table's name. The
  // stream is put back to its start because the same formatter reads it.
  faux->EcrireInteger(4);
  faux->EcrireInteger(4);
  faux->EcrireString(u"NOTIFICATIONS");
  faux->GetFlux()->SetPosition(0);
  RefPtr<TSerialisateurNumeroArticle> mal = New<TSerialisateurNumeroArticle>();
  EXPECT_THROW(mal->Deserialiser(faux->CommeIFormatter(), ClasseFormat<TFSTout>()), EInvalidCast);
  // The serialiser read is the reader's to free, once its container is gone.
  recu.Serialisateur->LibererConteneur(recu.Conteneur, true);
  // Emptying the reference keeps the destructor of recu from freeing the container again, and
  // drops it before the object itself is freed.
  recu.Serialisateur = nullptr;
  LibererObjetLu(objet);
}

// Each value is written as one byte of genre followed by four bytes, an ident when the genre has a
// table and the raw number when it has none.
TEST_F(SerialisateursArticlesTest, UnNumeroDontLaTableDependDuGenre) {
  // Genre 0: the cards; genre 1: none; genre 2: the links.
  RefPtr<TSerialisateurNumeroEtGenreArticle> envoi =
      TSerialisateurNumeroEtGenreArticle::Create({serveur.Base->Fiches, nullptr, serveur.Base->Liens});
  auto description = Formateur(serveur);
  // Serialiser writes the description alone, without the class, so the reading side must create
  // the object itself before calling Deserialiser.
  envoi->Serialiser(description->CommeIFormatter(), ClasseFormat<TFSTout>());
  // The description: the raw part, the count, the names (empty for none).
  TBinaryFormatter attendu(TEncoding::UTF8(), new TFluxMemoire(), true);
  attendu.EcrireInteger(4);
  attendu.EcrireInteger(4);
  // The genre without table keeps its place among the three names; otherwise LIENS would slide
  // from genre 2 to genre 1.
  attendu.EcrireInteger(3);
  attendu.EcrireString(u"FICHES");
  attendu.EcrireString(u"");
  attendu.EcrireString(u"LIENS");
  EXPECT_EQ(Octets(*description), Octets(attendu));
  // Readable: "NIL" for the missing table.
  TFluxMemoire texte;
  {
    // The inner block ends the formatter's life before the text is read, while the stream declared
    // outside it remains.
    TFormateurTexte trace(TEncoding::UTF8(), &texte, false, u"", u"  ");
    envoi->Decrire(trace.CommeIFormatter(), ClasseFormat<TFSPourTrace>());
  }
  // The length is passed explicitly, so the text does not depend on a terminating zero in the
  // stream.
  const std::string lisible(reinterpret_cast<const char*>(texte.Memory()), static_cast<size_t>(texte.GetSize()));
  EXPECT_NE(lisible.find("NIL"), std::string::npos) << lisible;
  EXPECT_NE(lisible.find("FICHES"), std::string::npos) << lisible;
  EXPECT_NE(lisible.find("Tables"), std::string::npos) << lisible;

  RefPtr<TSerialisateurNumeroEtGenreArticle> reception = New<TSerialisateurNumeroEtGenreArticle>();
  auto descriptionLue = Formateur(client, Octets(*description));
  reception->Deserialiser(descriptionLue->CommeIFormatter(), ClasseFormat<TFSTout>());
  // The size is asserted, not just expected, because the next lines index into the list.
  ASSERT_EQ(reception->Tables().size(), 3u);
  EXPECT_EQ(reception->Tables()[0], client.Base->Fiches);
  EXPECT_EQ(reception->Tables()[1], nullptr);

  // The genre comes from the coupled container.
  TConteneurTenu genre(CommeSerialisateur(TSerialisateurParametreRaw::Create(1)), u"AGenre");
  TConteneurTenu valeur(CommeSerialisateur(envoi), u"ANumero");
  // The coupling lets the number's container find the genre at the time of writing, so the genre
  // must be set before each EcrireValeur. Being declared first, genre is destroyed after valeur,
  // which refers to it.
  valeur.Conteneur->CouplerAvec(genre.Conteneur);
  auto f = Formateur(serveur);
  *static_cast<uint8_t*>(genre.Conteneur->AdresseValeur) = 0;
  valeur.Numero() = a;
  envoi->EcrireValeur(valeur.Conteneur, f->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  // A genre without table: the number itself, unchanged both ways.
  *static_cast<uint8_t*>(genre.Conteneur->AdresseValeur) = 1;
  valeur.Numero() = 123456;
  envoi->EcrireValeur(valeur.Conteneur, f->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  const uint32_t ident = serveur.Base->Fiches->IdentDeNumero(a);
  // Ten bytes: genre 0 and Ada's ident, then genre 1 and 123456, which is 0x0001E240 written
  // lowest byte first as 0x40, 0xE2, 0x01, 0.
  EXPECT_EQ(Octets(*f), (TBytes{0, static_cast<uint8_t>(ident), 0, 0, 0, 1, 0x40, 0xE2, 0x01, 0}));
  auto lu = Formateur(client, Octets(*f));
  // This container is not coupled: on reading, the genre comes from the stream.
  TConteneurTenu recu(CommeSerialisateur(reception), u"ANumero");
  reception->LireValeur(recu.Conteneur, lu->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  EXPECT_EQ(recu.Numero(), aClient);
  reception->LireValeur(recu.Conteneur, lu->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  EXPECT_EQ(recu.Numero(), 123456u);
  // A genre beyond the tables, from the wire or from the caller: refused.
  auto hors = Formateur(client, TBytes{3, 1, 0, 0, 0});
  EXPECT_EQ(MessageLeve([&] {
              reception->LireValeur(recu.Conteneur, hors->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
            }),
            u"Genre d'article hors des tables : 3");
  *static_cast<uint8_t*>(genre.Conteneur->AdresseValeur) = 200;
  // The same limit holds on writing, and the exception is EReadError there too.
  EXPECT_THROW(envoi->EcrireValeur(valeur.Conteneur, f->CommeIFormatter(), ClasseFormat<TFSTout>(), false), EReadError);
}

TEST_F(SerialisateursArticlesTest, UnArticleVoyageSousSaFormeStockee) {
  RefPtr<TSerialisateurArticle> envoi = TSerialisateurArticle::Create(serveur.Base->Fiches);
  TConteneurTenu valeur(CommeSerialisateur(envoi), u"AArticle");
  // The pointer designates the record inside the container, so assigning through it sets the value
  // to be written. It is valid as long as valeur lives.
  auto* article = static_cast<TypeFicheEssai*>(valeur.Conteneur->AdresseValeur);
  *article = serveur.Base->Fiches->GetArticle(a);
  auto f = Formateur(serveur);
  envoi->EcrireValeur(valeur.Conteneur, f->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  // The stored record: ident, name, value.
  TBinaryFormatter attendu(TEncoding::UTF8(), new TFluxMemoire(), true);
  attendu.EcrireCardinal(article->Ident);
  attendu.EcrireString(u"Ada");
  attendu.EcrireInteger(36);
  EXPECT_EQ(Octets(*f), Octets(attendu));

  auto description = Formateur(serveur);
  envoi->Serialiser(description->CommeIFormatter(), ClasseFormat<TFSTout>());
  RefPtr<TSerialisateurArticle> reception = New<TSerialisateurArticle>();
  auto descriptionLue = Formateur(client, Octets(*description));
  reception->Deserialiser(descriptionLue->CommeIFormatter(), ClasseFormat<TFSTout>());
  EXPECT_EQ(reception->Table(), client.Base->Fiches);
  TConteneurTenu recu(CommeSerialisateur(reception), u"AArticle");
  auto lu = Formateur(client, Octets(*f));
  reception->LireValeur(recu.Conteneur, lu->CommeIFormatter(), ClasseFormat<TFSTout>(), false);
  const auto* reconstitue = static_cast<const TypeFicheEssai*>(recu.Conteneur->AdresseValeur);
  EXPECT_EQ(reconstitue->Nom, u"Ada");
  EXPECT_EQ(reconstitue->Valeur, 36);
  // The ident is common to both sides and arrives unchanged, unlike an article number, which is
  // local to each table.
  EXPECT_EQ(reconstitue->Ident, article->Ident);
  // An article its table cannot store: the conversion's exception.
  article->Nom = u"<refus>";
  // The name was changed only in the container's record, through the pointer, so it is the write
  // that meets the refusal.
  EXPECT_THROW(envoi->EcrireValeur(valeur.Conteneur, f->CommeIFormatter(), ClasseFormat<TFSTout>(), false),
               EExceptionSerialisationArticle);
}
