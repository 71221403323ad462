// The table blocks of base files: the block's bytes (header, markers, stored
// records, enciphered records), reading a block back with its errors, the
// table's persistence and its journal, and the replayed commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "application/settings/OptionsLibrairies.h"
#include "database/InitialisationDatabase.h"
#include "database/indexes/IndexComparaison.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetXiEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// Gives the bytes of the block even when some records failed: the stream lives outside the try, so
// what was written before the exception is kept. With erreurs the gathered errors go into that
// text; without it the exception goes on to the caller, and a test that expects no error fails.
TBytes EcrireBloc(TNetXi* bloc, String* erreurs = nullptr) {
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  try {
    bloc->Serialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
  } catch (const EExceptionSerializationNetDonnee& e) {
    if (!erreurs) throw;
    *erreurs = TexteResultatComplet(e.Resultat().get(), false, u" | ");
  }
  return flux.Octets();
}

// The gathered errors of the reading, "" when it went without any.
String LireBloc(TNetXi* bloc, const TBytes& octets) {
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // Only the gathered errors become text. An EExceptionLectureFichier, which stops the reading at
  // once, passes through, and the tests of such stops rely on this.
  try {
    bloc->Deserialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
  } catch (const EExceptionDeserializationNetDonnee& e) {
    return TexteResultatComplet(e.Resultat().get(), false, u" | ");
  }
  return {};
}

// Copies four bytes rather than casting the pointer, since the position may be unaligned. The
// caller must make sure that position + 4 does not pass the end of the bytes.
uint32_t LireCardinal(const TBytes& octets, size_t position) {
  uint32_t v;
  std::memcpy(&v, octets.data() + position, 4);
  return v;
}

bool Contient(const String& texte, StringView morceau) { return texte.find(morceau) != String::npos; }

class NetXiTest : public ::testing::Test {
 protected:
  // Googletest calls this after the members below are built and before the test body, so the
  // registrations are done before a test serialises anything.
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
  }
  // These options are global to the program. They are put back here, even after a failed
  // assertion, so that a test which turns one on does not change the next test.
  void TearDown() override {
    OptionsLibrairies.debug = false;
    OptionsLibrairies.xi.verifindexes = false;
  }

  // The order of these members matters: the block is built from the two others, so it comes last
  // and is destroyed first.
  RefPtr<TNetBaseEssai> netBase = New<TNetBaseEssai>();
  TBaseTenue<> base;
  TBlocTenu<> bloc{netBase.get(), base.Base, base->Fiches};
};

}  // namespace

TEST_F(NetXiTest, UnBlocEcritSesArticlesParIdentEtSeRelitDansUneTableVide) {
  // CreerFiche answers the number of the card, which is its place in the table. The ident is
  // another value, the one the block stores; here Aline, Bruno and Chloé get idents 1, 2 and 3.
  const uint32_t a = CreerFiche(base->Fiches, u"Aline", 1);
  const uint32_t b = CreerFiche(base->Fiches, u"Bruno", 2);
  CreerFiche(base->Fiches, u"Chloé", 3);
  base->Fiches->SupprimerArticles(std::span<const uint32_t>(&b, 1));
  // The freed number goes to a new article, whose ident is the highest.
  CreerFiche(base->Fiches, u"Denis", 4);
  const TBytes octets = EcrireBloc(bloc.Bloc);
  ASSERT_GE(octets.size(), 12u);
  // The header is two cardinals, the last ident and then the number of records. They differ here
  // because Bruno was deleted: four idents were given and three cards remain.
  EXPECT_EQ(LireCardinal(octets, 0), 4u);  // last ident
  EXPECT_EQ(LireCardinal(octets, 4), 3u);  // records
  EXPECT_EQ((TBytes(octets.begin() + 8, octets.begin() + 12)), (TBytes{0x41, 0x72, 0x54, 0x69}));  // "ArTi"
  // The first record begins at byte 8 with its marker, so its ident stands at byte 12.
  EXPECT_EQ(LireCardinal(octets, 12), base->Fiches->IdentDeNumero(a));

  TBaseTenue<> autre;
  TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
  EXPECT_EQ(LireBloc(lecteur.Bloc, octets), u"");
  EXPECT_EQ(autre->Fiches->GetNombre(), 3);
  EXPECT_EQ(autre->Fiches->DernierIdent(), 4u);
  // Read in ident order: 1, 3, 4.
  const std::vector<std::pair<uint32_t, String>> attendus = {{1, u"Aline"}, {3, u"Chloé"}, {4, u"Denis"}};
  for (const auto& [ident, nom] : attendus) {
    // The cards are looked up by ident because numbers belong to one table and may differ after a
    // reading. The number 0 means that no card was found, so the assertion must stop the test
    // before GetArticle is called.
    const uint32_t n = autre->Fiches->NumeroDIdent(ident);
    ASSERT_NE(n, 0u) << ident;
    EXPECT_EQ(autre->Fiches->GetArticle(n).Nom, nom);
  }
  EXPECT_EQ(lecteur->NombreArticlesBloc(), 3u);
}

// A block of cards as a file could hold it: the idents given, in their
// order; card i is named "r<i>" and has the value i.
TBytes BlocDeFiches(const std::vector<uint32_t>& idents) {
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // The highest ident goes into the header, which need not be the last one: {2, 3, 1} gives 3. An
  // empty list is handled apart because max_element would then answer end(), which must not be
  // dereferenced.
  f.EcrireCardinal(idents.empty() ? 0 : *std::max_element(idents.begin(), idents.end()));
  // Repeats count as records: {4, 4, 5} announces 3, although only two cards can come out of it.
  f.EcrireCardinal(static_cast<uint32_t>(idents.size()));
  for (size_t i = 0; i < idents.size(); ++i) {
    f.EcrireCardinal(kMarqueurArticleEcrit);
    // Ident, name and value follow the order in which the block reads a stored card; another order
    // would put the reading out of step.
    f.EcrireCardinal(idents[i]);
    f.EcrireString(u"r" + IntToStr(static_cast<int32_t>(i)));
    f.EcrireInteger(static_cast<int32_t>(i));
  }
  return flux.Octets();
}

// Idents in any order, repeated or not: the first record of an ident is
// created, the numbers following one another, and each repeat refused by the
// ident index with its error, as when the records are added one at a time
// (the table takes the block in as a load, its ident index built at the
// end). Afterwards the table is a table as any other: its index in order, a
// new card the next ident, a deletion gone from the index.
TEST_F(NetXiTest, DesIdentsDansLeDesordreOuRepetesSeLisentCommeUnParUn) {
  OptionsLibrairies.xi.verifindexes = true;
  // The cases cover idents in order, a repeat at the very start, plain disorder, repeats next to
  // each other and far apart, and one ident alone three times.
  const std::vector<std::vector<uint32_t>> cas = {{1, 2, 3, 4},          {4, 4, 5}, {2, 3, 1}, {5, 3, 4, 3, 6},
                                                  {1, 2, 3, 2, 4, 4, 5}, {7, 7, 7}, {10, 20, 30, 20, 40, 10, 50}};
  for (const std::vector<uint32_t>& idents : cas) {
    SCOPED_TRACE(testing::Message() << "idents " << ::testing::PrintToString(idents));
    TBaseTenue<> autre;
    TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
    const String lecture = LireBloc(lecteur.Bloc, BlocDeFiches(idents));
    TTableFichesCS* fiches = autre->Fiches;
    // A map is sorted by ident, and the checks below use this: walking it gives the order expected
    // of the ident index, and its last entry holds the highest ident.
    std::map<uint32_t, size_t> premiers;  // ident -> its first record
    std::vector<size_t> crees;
    size_t repetes = 0;
    // emplace leaves an existing ident as it is and answers false, so the first record wins. For
    // {5, 3, 4, 3, 6}, premiers becomes 3→1, 4→2, 5→0, 6→4, crees becomes {0, 1, 2, 4} and repetes
    // is 1.
    for (size_t i = 0; i < idents.size(); ++i)
      if (premiers.emplace(idents[i], i).second) crees.push_back(i);
      else ++repetes;
    // Each refusal: its context, then its message, the same text.
    String attendue =
        repetes ? u"Erreur de désérialisation NetDonnee FICHES | LireDonnee FICHES : Erreur chargement" : u"";
    const String refus = u"LireArticle FICHES : Erreur de création - " + fiches->IndexIdent()->ToString();
    // The refusal text appears twice for each repeated record, so {7, 7, 7} gives the two headings
    // followed by four times the same text.
    for (size_t k = 0; k < repetes; ++k) attendue += u" | " + refus + u" | " + refus;
    EXPECT_EQ(lecture, attendue);
    // The loading state of the index must be over even when records were refused.
    EXPECT_FALSE(fiches->IndexIdent()->EnChargement());
    // Created in the block's order, numbers following one another.
    const std::vector<uint32_t> numeros = fiches->GetNumeros();
    ASSERT_EQ(numeros.size(), crees.size());
    for (size_t k = 0; k < crees.size(); ++k) {
      // The numbers are checked from the first one found, without assuming where a table starts. A
      // refused record must leave no hole: the card after it takes the next number.
      EXPECT_EQ(numeros[k], numeros[0] + k);
      EXPECT_EQ(fiches->GetArticle(numeros[k]).Nom, u"r" + IntToStr(static_cast<int32_t>(crees[k])));
    }
    std::vector<uint32_t> parIdent;
    for (const auto& [ident, i] : premiers) {
      const uint32_t n = fiches->NumeroDIdent(ident);
      ASSERT_NE(n, 0u) << ident;
      EXPECT_EQ(fiches->GetArticle(n).Valeur, static_cast<int32_t>(i));
      parIdent.push_back(n);
    }
    // For {2, 3, 1} with first number n, ident 1 has number n + 2, ident 2 has n and ident 3 has n
    // + 1, so the index must list n + 2, n, n + 1.
    EXPECT_EQ(fiches->IndexIdent()->GetNumeros(), parIdent);
    const uint32_t dernier = premiers.rbegin()->first;
    EXPECT_EQ(fiches->DernierIdent(), dernier);
    // The next ident follows the highest one read, not the last one: after {2, 3, 1} the new card
    // gets 4.
    const uint32_t nouveau = CreerFiche(fiches, u"nouvelle");
    EXPECT_EQ(fiches->IdentDeNumero(nouveau), dernier + 1);
    EXPECT_EQ(fiches->NumeroDIdent(dernier + 1), nouveau);
    fiches->SupprimerArticles(std::span<const uint32_t>(&parIdent.front(), 1));
    EXPECT_EQ(fiches->NumeroDIdent(premiers.begin()->first), 0u);
    // One card was added and the one with the lowest ident removed, so the count is again that of
    // the cards created by the reading.
    EXPECT_EQ(fiches->IndexIdent()->GetNombre(), static_cast<int32_t>(crees.size()));
  }
}

TEST_F(NetXiTest, UneTableVideEcritSonEnteteSeulement) {
  // The counter is moved without creating a card. The block must then hold the last ident 17 and a
  // count of 0, eight bytes with no marker, and the reader must take over the counter.
  base->Fiches->SetDernierIdent(17);
  const TBytes octets = EcrireBloc(bloc.Bloc);
  EXPECT_EQ(octets, (TBytes{17, 0, 0, 0, 0, 0, 0, 0}));
  TBaseTenue<> autre;
  TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
  EXPECT_EQ(LireBloc(lecteur.Bloc, octets), u"");
  EXPECT_EQ(autre->Fiches->GetNombre(), 0);
  EXPECT_EQ(autre->Fiches->DernierIdent(), 17u);
}

TEST_F(NetXiTest, UneTableQuiTientDesArticlesNeRelitPasUnBloc) {
  CreerFiche(base->Fiches, u"Aline");
  const TBytes octets = EcrireBloc(bloc.Bloc);
  // The block comes from this very table, which still holds Aline. The refusal is a file error,
  // not one of the gathered ones, so it crosses LireBloc.
  nvtest::AttendreErreur<EExceptionLectureFichier>([&] { LireBloc(bloc.Bloc, octets); },
                                                   u"Lecture table contenant des articles");
  // An empty block still reads into it, and never lowers its counter.
  TBaseTenue<> vide;
  // The block to be read carries the counter 2 while the table that reads it stands at 9; the
  // greater value has to stay, or idents already given would be given again.
  vide->Fiches->SetDernierIdent(2);
  TBlocTenu<> ecrivain(netBase.get(), vide.Base, vide->Fiches);
  base->Fiches->SetDernierIdent(9);
  EXPECT_EQ(LireBloc(bloc.Bloc, EcrireBloc(ecrivain.Bloc)), u"");
  EXPECT_EQ(base->Fiches->DernierIdent(), 9u);
}

TEST_F(NetXiTest, UnMarqueurInconnuArreteLaLectureDuBloc) {
  CreerFiche(base->Fiches, u"Aline");
  CreerFiche(base->Fiches, u"Bruno");
  TBytes octets = EcrireBloc(bloc.Bloc);
  // The second record's marker is shifted by one byte.
  const size_t premier = 8 + 4 + 4 + 4 + 5 + 4;  // marker, ident, length, "Aline", value
  // The offset computed above is 29. The assertion confirms that the second marker really begins
  // there, so that the next line damages the marker and not a field.
  ASSERT_EQ(LireCardinal(octets, premier), kMarqueurArticleEcrit);
  octets[premier] = 0x42;
  TBaseTenue<> autre;
  TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
  // A wrong marker means that the position in the stream can no longer be relied on, so the
  // reading stops instead of noting an error and going on to the next record.
  nvtest::AttendreErreur<EExceptionLectureFichier>([&] { LireBloc(lecteur.Bloc, octets); },
                                                   u"FICHES - Canary article non vérifié (décalage ?)");
  // What was read before the stop is not undone: Aline stays in the table.
  EXPECT_EQ(autre->Fiches->GetNombre(), 1);
  // The table read so far is whole: its ident index finds the card, and takes the next one.
  EXPECT_NE(autre->Fiches->NumeroDIdent(1), 0u);
  const uint32_t nouvelle = CreerFiche(autre->Fiches, u"Chloé");
  EXPECT_EQ(autre->Fiches->NumeroDIdent(autre->Fiches->IdentDeNumero(nouvelle)), nouvelle);
  EXPECT_EQ(autre->Fiches->IndexIdent()->GetNombre(), 2);
}

TEST_F(NetXiTest, UnArticleLocalLaisseUnEnregistrementNonEcritEtLesSuivantsSeLisent) {
  CreerFiche(base->Fiches, u"Aline");
  TypeFicheEssai local = Fiche(u"local");
  // An ident above kDernierIdentPersistant marks a card as local, and the block refuses to write
  // such a card.
  local.Ident = kDernierIdentPersistant + 1;
  // The qualified name calls the version of TCustomXi itself, so the card enters with the ident
  // chosen here. The counter is not moved by it: Chloé, created next, gets ident 2.
  ASSERT_NE(base->Fiches->TCustomXi::Ajouter(&local), 0u);
  CreerFiche(base->Fiches, u"Chloé");
  String erreurs;
  const TBytes octets = EcrireBloc(bloc.Bloc, &erreurs);
  EXPECT_TRUE(Contient(erreurs, u"Erreur écriture données de la table FICHES")) << ToUtf8(erreurs);
  EXPECT_TRUE(Contient(erreurs, u"Article local pour TTableFichesCS")) << ToUtf8(erreurs);
  // The count still includes the local card, because a marker for an unwritten record takes its
  // place in the block. The reader meets three records, reports one as unwritten and creates two
  // cards.
  EXPECT_EQ(LireCardinal(octets, 4), 3u);

  TBaseTenue<> autre;
  TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
  const String lecture = LireBloc(lecteur.Bloc, octets);
  EXPECT_TRUE(Contient(lecture, u"FICHES - Article non écrit")) << ToUtf8(lecture);
  EXPECT_EQ(autre->Fiches->GetNombre(), 2);
  EXPECT_NE(autre->Fiches->NumeroDIdent(2), 0u);
  // The base file is marked: a record was missing.
  EXPECT_TRUE(netBase->Etats & (1 << kEtatNetBaseArticleNonEcrit));
}

TEST_F(NetXiTest, LesErreursDeConversionEtLAbandonDUnArticle) {
  CreerFiche(base->Fiches, u"<abandon>");
  CreerFiche(base->Fiches, u"<erreur>");
  CreerFiche(base->Fiches, u"<refus>");
  CreerFiche(base->Fiches, u"normal");
  String erreurs;
  // Only "<refus>" fails while writing. The two other special names are written normally and take
  // effect when the block is read.
  const TBytes octets = EcrireBloc(bloc.Bloc, &erreurs);
  EXPECT_TRUE(Contient(erreurs, u"conversion refusée")) << ToUtf8(erreurs);

  TBaseTenue<> autre;
  TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
  const String lecture = LireBloc(lecteur.Bloc, octets);
  // "<abandon>" is dropped without a word; "<erreur>" is kept with its error;
  // "<refus>" was not written.
  EXPECT_TRUE(Contient(lecture, u"LireArticle FICHES : Erreur de convertion")) << ToUtf8(lecture);
  EXPECT_TRUE(Contient(lecture, u"Erreur conversion désérialisation FICHES (TNetXiEssai)")) << ToUtf8(lecture);
  EXPECT_TRUE(Contient(lecture, u"nom réservé")) << ToUtf8(lecture);
  EXPECT_TRUE(Contient(lecture, u"FICHES - Article non écrit")) << ToUtf8(lecture);
  EXPECT_FALSE(Contient(lecture, u"abandon")) << ToUtf8(lecture);
  // Of the four cards, "<refus>" is absent from the block and "<abandon>" is dropped on reading,
  // which leaves "<erreur>" and "normal".
  EXPECT_EQ(autre->Fiches->GetNombre(), 2);
}

TEST_F(NetXiTest, AuPlusMilleErreursParBloc) {
  for (int i = 0; i < 1200; ++i) CreerFiche(base->Fiches, u"<erreur>");
  // No text is passed for errors, so this line also checks that "<erreur>" cards are written
  // without any: their conversion fails only on reading.
  const TBytes octets = EcrireBloc(bloc.Bloc);
  TBaseTenue<> autre;
  TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
  // The reading is done by hand instead of through LireBloc, because the test needs the tree of
  // results and not its text.
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  try {
    lecteur->Deserialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
    FAIL() << "no error";
  } catch (const EExceptionDeserializationNetDonnee& e) {
    EXPECT_EQ(e.Message(), u"Erreur de désérialisation NetDonnee FICHES");
    // The exception has a single child, the error of the data step. The errors of the cards hang
    // below that child, and it is there that the limit of 1000 applies.
    ASSERT_EQ(e.Resultat()->NombreResultats(), 1);
    RefPtr<IResultat> donnees = e.Resultat()->GetResultats()[0];
    EXPECT_EQ(donnees->GetMessage(), u"LireDonnee FICHES : Erreur chargement");
    EXPECT_EQ(donnees->NombreResultats(), 1000);
  }
  // The reading went on to the end.
  EXPECT_EQ(autre->Fiches->GetNombre(), 1200);
}

namespace {
// Refuses a second card of the same name; can rename the newcomer.
class THookNomsUniques : public THookXi {
 public:
  explicit THookNomsUniques(TCustomXi* table) : THookXi(table) {}
  bool Renommer = true;
  // The content arrives untyped; the cast holds because this hook is attached only to tables of
  // TypeFicheEssai. The newcomer's name is compared with that of each card already in the table.
  bool AccepteAjout(uint32_t, const void* contenu) override {
    const String& nom = static_cast<const TypeFicheEssai*>(contenu)->Nom;
    for (uint32_t n : Table()->GetNumeros())
      if (static_cast<const TypeFicheEssai*>(Table()->ContenuNumero(n))->Nom == nom) return false;
    return true;
  }
  // Called after a refusal, to give the record a chance. True says that the content was changed in
  // place and may be tried again; false leaves the refusal as it is.
  bool RendreCleUnique(void* contenu) override {
    if (!Renommer) return false;
    static_cast<TypeFicheEssai*>(contenu)->Nom += u" (bis)";
    return true;
  }
  String ToString() const override { return u"noms uniques"; }
  // The hook keeps nothing that depends on the articles, so a transaction has nothing to save,
  // restore or confirm.
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override { return nullptr; }
  void Rollback(TSauvegardeHookXi*) override {}
  void Commit(TSauvegardeHookXi*) override {}
};
}  // namespace

TEST_F(NetXiTest, UneCreationRefuseeALaLectureEstReessayeeUneFoisAvecUneCleUnique) {
  CreerFiche(base->Fiches, u"x");
  CreerFiche(base->Fiches, u"x");
  const TBytes octets = EcrireBloc(bloc.Bloc);
  // Both cards of the block are named "x", so the hook refuses the second. With renaming it
  // becomes "x (bis)" and the second try succeeds; without it the refusal ends up in the errors.
  for (bool renommer : {true, false}) {
    TBaseTenue<> autre;
    auto* hook = NewObject<THookNomsUniques>(autre->Fiches);
    hook->Renommer = renommer;
    // The hook is attached before the reading and after the cards of the other table were made, so
    // it judges only what the block brings in.
    autre->Fiches->AjouterHook(hook);
    TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
    const String lecture = LireBloc(lecteur.Bloc, octets);
    if (renommer) {
      EXPECT_EQ(lecture, u"");
      ASSERT_EQ(autre->Fiches->GetNombre(), 2);
      // The renamed card keeps the ident it had in the block, 2.
      EXPECT_EQ(autre->Fiches->GetArticle(autre->Fiches->NumeroDIdent(2)).Nom, u"x (bis)");
    } else {
      // The text after the dash is what ToString() of the refusing hook answers.
      EXPECT_TRUE(Contient(lecture, u"LireArticle FICHES : Erreur de création - noms uniques")) << ToUtf8(lecture);
      EXPECT_EQ(autre->Fiches->GetNombre(), 1);
    }
  }
}

TEST_F(NetXiTest, LesEnregistrementsChiffresSontDesTableauxDOctets) {
  RefPtr<TChiffreurBaseEssai> chiffreur = New<TChiffreurBaseEssai>();
  TBaseTenue<> source;
  // The writer and both readers below share one cipher object, so the bytes written by one block
  // can be deciphered by another.
  TBlocTenu<> chiffre(netBase.get(), source.Base, source->Fiches, true, RefPtr<IChiffreurBase>(chiffreur.get()));
  CreerFiche(source->Fiches, u"secret", 5);
  const TBytes octets = EcrireBloc(chiffre.Bloc);
  // Header, marker, then a byte array: Int32 length and the sensitive cipher's block.
  const uint32_t longueur = LireCardinal(octets, 12);
  // The block holds one record: 8 bytes of header, 4 of marker and 4 of length make 16, and the
  // enciphered bytes fill the rest.
  EXPECT_EQ(octets.size(), 16u + longueur);
  EXPECT_EQ(octets[16], 0xC1);
  // The name would appear byte for byte in a plain block, so searching the whole output for it
  // shows whether the record was enciphered.
  const std::string clair(octets.begin(), octets.end());
  EXPECT_EQ(clair.find("secret"), std::string::npos);

  TBaseTenue<> autre;
  TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches, true, RefPtr<IChiffreurBase>(chiffreur.get()));
  EXPECT_EQ(LireBloc(lecteur.Bloc, octets), u"");
  ASSERT_EQ(autre->Fiches->GetNombre(), 1);
  EXPECT_EQ(autre->Fiches->GetArticle(autre->Fiches->NumeroDIdent(1)).Nom, u"secret");
  EXPECT_EQ(autre->Fiches->GetArticle(autre->Fiches->NumeroDIdent(1)).Valeur, 5);
  // An enciphered record the cipher refuses stops the reading with a file error.
  TBytes abime = octets;
  // Changing the first byte of the enciphered data is enough for the cipher to refuse the record.
  abime[16] = 0xC0;
  // A fresh table is needed: the previous one now holds a card, and the reading would stop on that
  // instead of on the cipher.
  TBaseTenue<> troisieme;
  TBlocTenu<> lecteur3(netBase.get(), troisieme.Base, troisieme->Fiches, true, RefPtr<IChiffreurBase>(chiffreur.get()));
  nvtest::AttendreErreur<EExceptionLectureFichier>([&] { LireBloc(lecteur3.Bloc, abime); }, u"Bloc chiffré non valide");
}

namespace {
// Notes the numbers it is run for in a list owned by the test, which must outlive the action, and
// can be told to fail.
class TActionEssai : public TActionPostLectureArticle {
 public:
  TActionEssai(TBaseXi* base, std::vector<uint32_t>* executees) : TActionPostLectureArticle(base), FExecutees(executees) {}
  bool Echouer = false;
  // An action does nothing until it is activated. Doing it here lets the action handed to the
  // block run without the test having to activate it.
  void Init() override {
    TActionPostLectureArticle::Init();
    Activer();
  }
  RefPtr<IResultat> Executer(uint32_t ANumero) override {
    FExecutees->push_back(ANumero);
    // The message begins with " : " because DoExecuter puts its own prefix directly before it; the
    // test checks the joined text.
    if (Echouer) throw Exception(u" : action en échec");
    return nullptr;
  }

 private:
  std::vector<uint32_t>* FExecutees;
};
}  // namespace

TEST_F(NetXiTest, LesActionsApresLectureTournentApresChaqueArticleCree) {
  std::vector<uint32_t> executees;
  // Init() is not called on this one, so it is still inactive: DoExecuter answers null and
  // Executer is not reached.
  TActionEssai inactive(base.Base, &executees);
  EXPECT_EQ(inactive.DoExecuter(1), nullptr);
  EXPECT_TRUE(executees.empty());
  inactive.Activer();
  inactive.Echouer = true;
  RefPtr<IResultat> r = inactive.DoExecuter(1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessage(), u"Exception TActionPostLectureArticle.DoExecuter : action en échec");

  CreerFiche(base->Fiches, u"a");
  CreerFiche(base->Fiches, u"b");
  const TBytes octets = EcrireBloc(bloc.Bloc);
  TBaseTenue<> autre;
  TBlocTenu<> lecteur(netBase.get(), autre.Base, autre->Fiches);
  // The failing run above noted the number 1 before it threw; the list has to be empty for the
  // comparison after the reading.
  executees.clear();
  lecteur->AjouterActionPostLecture(std::make_unique<TActionEssai>(autre.Base, &executees));
  EXPECT_EQ(LireBloc(lecteur.Bloc, octets), u"");
  // One run for each card, in the order of the table's numbers.
  EXPECT_EQ(executees, autre->Fiches->GetNumeros());
}

// ---------------------------------------------------------------------------
// The table's persistence

TEST_F(NetXiTest, LaCreationPasseParLeBlocEtSeJournalise) {
  // Building the block attached it to the table as its persistence, which is why changes made
  // through the table reach the block's journal.
  EXPECT_EQ(base->Fiches->GetPersistance().get(), static_cast<IPersistanceXi*>(bloc.Bloc));
  EXPECT_EQ(bloc->Nom(), u"FICHES");
  base->Fiches->SetDernierIdent(40);
  TypeFicheEssai f = Fiche(u"nouvelle", 3);
  const uint32_t n = base->Fiches->CreerArticle(f);
  EXPECT_EQ(f.Ident, 41u);  // the stored article is copied back
  EXPECT_EQ(base->Fiches->DernierIdent(), 41u);
  EXPECT_EQ(bloc->Journal, (std::vector<std::string>{"C:" + std::to_string(n)}));
  // The hook before the creation receives the ident, already set to 41, and the one after it
  // receives the number of the new card.
  EXPECT_EQ(bloc->Crochets, (std::vector<std::string>{"avantC:41", "apresC:" + std::to_string(n)}));
  // One signal for the creation; the modification below adds exactly one more.
  EXPECT_EQ(netBase->Signaux, 1);

  f.Valeur = 9;
  base->Fiches->ModifierArticle(n, f);
  EXPECT_EQ(bloc->Journal.back(), "M:" + std::to_string(n));
  EXPECT_EQ(base->Fiches->GetArticle(n).Valeur, 9);
  EXPECT_EQ(netBase->Signaux, 2);
}

TEST_F(NetXiTest, UneCreationRefuseeParUnIndexUniqueNeJournaliseRien) {
  base->Fiches->CreerIndex([](const TypeFicheEssai& a, const TypeFicheEssai& b) { return a.Nom.compare(b.Nom); }, true);
  CreerFiche(base->Fiches, u"double");
  // The first "double" was accepted and journalled; clearing the journal makes any later entry the
  // work of the refused creation.
  bloc->Journal.clear();
  TypeFicheEssai f = Fiche(u"double");
  try {
    base->Fiches->CreerArticle(f);
    FAIL() << "no refusal";
  } catch (const EResultatAnnulation& e) {
    EXPECT_EQ(e.Message(), u"Cet article existe déjà");
    // The result must be of the precise type that carries the index and the block. The cast
    // answers null for another type, so the assertion comes before its use.
    auto* refus = dynamic_cast<TResultatBaseCreationImpossible*>(e.Resultat().get());
    ASSERT_TRUE(refus);
    EXPECT_FALSE(refus->InfosIndex().empty());
    EXPECT_EQ(refus->Table(), bloc.Bloc);
  }
  EXPECT_TRUE(bloc->Journal.empty());
  // The refused creation used up no ident: the counter still stands at the first card.
  EXPECT_EQ(base->Fiches->DernierIdent(), 1u);
  // With the option "debug", the index and the block are named.
  OptionsLibrairies.debug = true;
  // The middle of the message comes from the index, so only the fixed beginning and the block's
  // name at the end are compared.
  const String message = MessageLeve([&] { base->Fiches->CreerArticle(f); });
  EXPECT_TRUE(message.starts_with(u"Cet article existe déjà: ")) << ToUtf8(message);
  EXPECT_TRUE(message.ends_with(u" (FICHES)")) << ToUtf8(message);
}

TEST_F(NetXiTest, UneSuppressionNeSeJournaliseQueFaite) {
  const uint32_t a = CreerFiche(base->Fiches, u"a");
  const uint32_t b = CreerFiche(base->Fiches, u"b");
  bloc->Journal.clear();
  bloc->Crochets.clear();
  // The two creations have already signalled, so later checks compare with this value and not with
  // 0.
  const int32_t signaux = netBase->Signaux;

  // Stopped by the hook: nothing deleted, nothing journalled.
  bloc->RefuserSuppression = true;
  const uint32_t lot[] = {a, b};
  // The block's own hook raises this error before the table is touched, hence a message other than
  // the table's "Suppression impossible".
  EXPECT_EQ(MessageLeve([&] { base->Fiches->SupprimerArticles(lot); }), u"suppression refusée par le crochet");
  EXPECT_EQ(base->Fiches->GetNombre(), 2);
  EXPECT_TRUE(bloc->Journal.empty());
  bloc->RefuserSuppression = false;

  // Refused by the table (a number without article): nothing journalled.
  const uint32_t inexistant[] = {a, 99};
  nvtest::AttendreErreur<EResultat>([&] { bloc->Supprimer(inexistant); }, u"Suppression impossible");
  // The batch is all or nothing: card a exists, but the number 99 beside it keeps both from being
  // deleted.
  EXPECT_EQ(base->Fiches->GetNombre(), 2);
  EXPECT_TRUE(bloc->Journal.empty());
  EXPECT_EQ(netBase->Signaux, signaux);

  // Done: journalled after, with the idents the articles bore.
  base->Fiches->SupprimerArticles(lot);
  EXPECT_EQ(base->Fiches->GetNombre(), 0);
  // One entry covers the whole batch, each card as number/ident. The idents have to be taken
  // before the deletion, for the table can no longer give them afterwards, while the entry is made
  // only once the deletion has succeeded.
  EXPECT_EQ(bloc->Journal, (std::vector<std::string>{"S:" + std::to_string(a) + "/1," + std::to_string(b) + "/2"}));
  EXPECT_EQ(bloc->Crochets.back(), "apresS:2");
  // The batch of two gives a single signal.
  EXPECT_EQ(netBase->Signaux, signaux + 1);
}

namespace {
class THookSansModification : public THookNomsUniques {
 public:
  using THookNomsUniques::THookNomsUniques;
  // Additions are still judged by the inherited rule on names; only modifications are refused
  // outright.
  bool AccepteModification(uint32_t, const void*, const void*) override { return false; }
};
}  // namespace

namespace {
// Refuses every deletion batch, as an index guarding its articles would.
class THookSansSuppression : public THookNomsUniques {
 public:
  using THookNomsUniques::THookNomsUniques;
  bool AccepteSuppression(std::span<const uint32_t>) override { return false; }
  String ToString() const override { return u"sans suppression"; }
};
}  // namespace

TEST_F(NetXiTest, UneSuppressionRefuseeParUnCrochetDeLaTableNeJournaliseNiNeSignaleRien) {
  const uint32_t a = CreerFiche(base->Fiches, u"a");
  const uint32_t b = CreerFiche(base->Fiches, u"b");
  auto* crochet = NewObject<THookSansSuppression>(base->Fiches);
  // Attached after the two creations, so the cards are in place when the deletions are tried.
  base->Fiches->AjouterHook(crochet);
  bloc->Journal.clear();
  bloc->Crochets.clear();
  const int32_t signaux = netBase->Signaux;
  // One card, both, and both in reverse order: neither the size nor the order of the batch may
  // change the refusal.
  const std::vector<uint32_t> lots[] = {{a}, {a, b}, {b, a}};
  for (const std::vector<uint32_t>& lot : lots) {
    // Through the guarded deletion and through the persistence itself.
    nvtest::AttendreErreur<EResultat>([&] { base->Fiches->SupprimerArticles(lot); }, u"Suppression impossible");
    nvtest::AttendreErreur<EResultat>([&] { bloc->Supprimer(lot); }, u"Suppression impossible");
    EXPECT_EQ(base->Fiches->GetNombre(), 2);
    // Status -6 stands for a refusal by a hook, and the table remembers which hook it was. The
    // replayed deletion below shows the same status as "Erreur = 6".
    EXPECT_EQ(base->Fiches->DernierStatut(), -6);
    EXPECT_EQ(base->Fiches->HookRefusant(), crochet);
  }
  EXPECT_TRUE(bloc->Journal.empty());
  EXPECT_EQ(netBase->Signaux, signaux);
  // Only the hooks before the deletion ran: never the one after it.
  for (const std::string& c : bloc->Crochets) EXPECT_EQ(c.rfind("avantS:", 0), 0u) << c;
  // A replayed deletion is refused as well, with the status of the refusal.
  RefPtr<IResultat> r = bloc->AppliquerSuppression(std::vector<uint32_t>{a});
  ASSERT_TRUE(r && r->EstErreur());
  // The message is worded for one article or for several according to the size of the batch; this
  // batch has one.
  EXPECT_EQ(r->GetMessage(), u"Impossible de supprimer un article (FICHES) - Erreur = 6");
  EXPECT_EQ(base->Fiches->GetNombre(), 2);
}

TEST_F(NetXiTest, UneModificationRefuseeNeJournaliseRien) {
  const uint32_t a = CreerFiche(base->Fiches, u"a");
  base->Fiches->AjouterHook(NewObject<THookSansModification>(base->Fiches));
  bloc->Journal.clear();
  // This is a copy, so changing its value leaves the table alone until ModifierArticle accepts it.
  // The last check finds the value 0 still there.
  TypeFicheEssai f = base->Fiches->GetArticle(a);
  f.Valeur = 5;
  // The refusing hook is named: a cancellation.
  nvtest::AttendreErreur<EResultatAnnulation>([&] { base->Fiches->ModifierArticle(a, f); },
                                              u"Modification impossible");
  EXPECT_TRUE(bloc->Journal.empty());
  EXPECT_EQ(base->Fiches->GetArticle(a).Valeur, 0);
}

TEST_F(NetXiTest, UnBlocDUneBaseSansPersistanceDesTablesNeSAttachePas) {
  RefPtr<TNetBaseEssai> sansPersistance = New<TNetBaseEssai>();
  // The option must be set before the block is built, because it is then that a block attaches
  // itself to its table.
  sansPersistance->Options = kOptionNetBaseSansPersistanceTables;
  TBaseTenue<> autre;
  TBlocTenu<> b(sansPersistance.get(), autre.Base, autre->Fiches);
  EXPECT_FALSE(autre->Fiches->GetPersistance());
  // Without a table the block names none and counts none.
  TBlocTenu<> sansTable(netBase.get(), autre.Base, nullptr);
  EXPECT_EQ(sansTable->NomClasseTable(), u"");
  EXPECT_EQ(sansTable->NombreArticles(), 0u);
  // With no table the block is still written, as a header with both cardinals at 0.
  EXPECT_EQ(EcrireBloc(sansTable.Bloc), (TBytes{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sansTable->TexteArticleInexistant(), u"Article inexistant FICHES ()");
}

// ---------------------------------------------------------------------------
// Replayed commands

namespace {
// Takes the definition that belongs to the block's class and gives it back at the end of the
// scope. Copying is ruled out because two holders would give the same definition back twice. The
// block must outlive the holder.
struct TDefinitionTenue {
  explicit TDefinitionTenue(TNetXi* bloc)
      : Bloc(bloc), Definition(bloc->GestionDefinitions()->ObtenirDefinition(bloc->NomDeLaClasse())) {}
  TDefinitionTenue(const TDefinitionTenue&) = delete;
  TDefinitionTenue& operator=(const TDefinitionTenue&) = delete;
  ~TDefinitionTenue() { Bloc->GestionDefinitions()->LibererDefinition(Definition); }
  // Refers to the record inside the definition, the very one that the commands and the conversions
  // read and fill.
  TypeFicheStockee& Fiche() const { return Definition->Enregistrement<TypeFicheStockee>(); }
  TNetXi* Bloc;
  TDefinitionBlocNetXi* Definition;
};
}  // namespace

TEST_F(NetXiTest, LesCommandesRejoueesCreentModifientEtSupprimentSansJournal) {
  TDefinitionTenue def(bloc.Bloc);
  def.Fiche() = TypeFicheStockee{};
  def.Fiche().Ident = 12;
  def.Fiche().Nom = u"rejouée";
  def.Fiche().Valeur = 4;
  // The second argument is the kind of change, 0 for a creation and 1 for a modification; the
  // third is the ident. Null means that the command was applied or had nothing to do.
  EXPECT_EQ(bloc->AppliquerCreationModification(def.Definition, 0, 12), nullptr);
  const uint32_t n = base->Fiches->NumeroDIdent(12);
  ASSERT_NE(n, 0u);
  // The counter follows the ident brought by the command, from 0 to 12, so that a card created
  // later does not receive an ident already in use.
  EXPECT_EQ(base->Fiches->DernierIdent(), 12u);
  // In a replayed creation the hook before it sees 0, where an ordinary creation shows the new
  // ident.
  EXPECT_EQ(bloc->Crochets, (std::vector<std::string>{"avantC:0", "apresC:" + std::to_string(n)}));

  def.Fiche().Valeur = 6;
  EXPECT_EQ(bloc->AppliquerCreationModification(def.Definition, 1, 12), nullptr);
  EXPECT_EQ(base->Fiches->GetArticle(n).Valeur, 6);
  // An ident the table does not hold: nothing.
  EXPECT_EQ(bloc->AppliquerCreationModification(def.Definition, 1, 77), nullptr);
  EXPECT_EQ(base->Fiches->GetNombre(), 1);
  // A kind of change that does not exist, read from a command, is refused: nothing changes.
  for (uint8_t genre : {uint8_t{2}, uint8_t{255}}) {
    // The record is given a value the card does not have, so a change wrongly applied would show:
    // the card must still hold 6 after both kinds are refused.
    def.Fiche().Valeur = 9;
    RefPtr<IResultat> refus = bloc->AppliquerCreationModification(def.Definition, genre, 12);
    ASSERT_TRUE(refus);
    EXPECT_TRUE(refus->EstErreur());
    EXPECT_EQ(refus->GetMessage(), u"Genre de modification d'article inconnu : " + IntToStr(genre));
  }
  EXPECT_EQ(base->Fiches->GetArticle(n).Valeur, 6);
  EXPECT_EQ(base->Fiches->GetNombre(), 1);

  const uint32_t un[] = {n};
  // The number 999 has no card, so the whole batch is refused. That n survived is shown by the
  // next deletion, which succeeds.
  const uint32_t deux[] = {n, 999};
  RefPtr<IResultat> r = bloc->AppliquerSuppression(deux);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessage(), u"Impossible de supprimer des articles (FICHES) - Erreur = 3");
  EXPECT_EQ(bloc->AppliquerSuppression(un), nullptr);
  // The same command a second time finds no card left and gets the status for a missing article.
  r = bloc->AppliquerSuppression(un);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessage(), u"Impossible de supprimer un article (FICHES) - Erreur = 3");
  // Replayed commands change the table without a journal entry or a signal, unlike the same
  // changes made through the table.
  EXPECT_TRUE(bloc->Journal.empty());
  EXPECT_EQ(netBase->Signaux, 0);
}

TEST_F(NetXiTest, UneCreationRejoueeQuiHeurteUnArticleInitialALaLecture) {
  TDefinitionTenue def(bloc.Bloc);
  def.Fiche().Ident = 3;
  def.Fiche().Nom = u"commande";
  netBase->SetLecture(true);
  base->EnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(new TGestionArticlesInitiauxEtCommandes(base.Base), true);
  // No initial article for the class: the creation is applied, without hooks.
  EXPECT_EQ(bloc->AppliquerCreationModification(def.Definition, 0, 3), nullptr);
  // While the base is being read, a replayed creation calls neither of the block's hooks; outside
  // a reading it calls both.
  EXPECT_TRUE(bloc->Crochets.empty());
  base->Objet<TGestionArticlesInitiauxEtCommandes>()->AjouterClasse(&typeid(TTableFichesCS));
  // Ident 4 is free, so the exception can only come from the table's class having been declared as
  // one with initial articles.
  def.Fiche().Ident = 4;
  EXPECT_THROW(bloc->AppliquerCreationModification(def.Definition, 0, 4),
               EExceptionLectureConflitCommandeCreationArticleInitial);
  EXPECT_EQ(base->Fiches->GetNombre(), 1);
  // Outside a reading, a creation whose conversion fails stops the client.
  netBase->SetLecture(false);
  def.Fiche().Nom = u"<erreur>";
  EXPECT_THROW(bloc->AppliquerCreationModification(def.Definition, 0, 5), EExceptionArretClientNecessaire);
}

TEST_F(NetXiTest, UnArticleSerialiseSeulAvecSaConversion) {
  const uint32_t n = CreerFiche(base->Fiches, u"seul", 8);
  TDefinitionTenue def(bloc.Bloc);
  uint32_t ident = 0;
  bloc->PreparerArticleSerialise(n, ident, def.Definition);
  EXPECT_EQ(ident, 1u);
  EXPECT_EQ(def.Fiche().Nom, u"seul");
  // For a number without a card the ident comes back as 0, which tells the caller that there is
  // nothing to send.
  bloc->PreparerArticleSerialise(99, ident, def.Definition);
  EXPECT_EQ(ident, 0u);

  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  bloc->EcrireArticleSerialise(f.CommeIFormatter(), def.Definition, base->Fiches->ContenuNumero(n));
  EXPECT_EQ(bloc->NumeroConverti, n);
  // A copy held outside the table (a command's record) is written too: it
  // stands for the live article of its ident, or for none.
  TypeFicheEssai copie = base->Fiches->GetArticle(n);
  // A value that fits no card is put in first, so the check after the writing proves that it was
  // set again.
  bloc->NumeroConverti = 99;
  bloc->EcrireArticleSerialise(f.CommeIFormatter(), def.Definition, &copie);
  EXPECT_EQ(bloc->NumeroConverti, n);
  // No card has ident 77, so the copy stands for none and the number must come back as 0.
  copie.Ident = 77;
  bloc->EcrireArticleSerialise(f.CommeIFormatter(), def.Definition, &copie);
  EXPECT_EQ(bloc->NumeroConverti, 0u);
  // Three articles were written one after the other; only the first, taken from the table itself,
  // is read back.
  flux.SetPosition(0);
  TypeFicheEssai lu;
  bloc->LireArticleSerialise(f.CommeIFormatter(), def.Definition, &lu);
  EXPECT_EQ(lu.Nom, u"seul");
  EXPECT_EQ(lu.Valeur, 8);
  // A conversion that fails raises its result's exception.
  TypeFicheEssai refus = Fiche(u"<refus>");
  EXPECT_THROW(bloc->EcrireArticleSerialise(f.CommeIFormatter(), def.Definition, &refus), EExceptionSerialisationArticle);
}

namespace {
// Notes the number and then throws, to check that a failing tracer changes neither the result of
// the writing nor the bytes written.
class TTraceurEssai : public TAvecInterfaces<TObjetInterfacable, ITraceurArticleNonEcrit> {
 public:
  TTraceurEssai() : TAvecInterfaces(true) {}
  std::vector<uint32_t> Numeros;
  void ArticleNonEcrit(TXiClientServeur_*, uint32_t ANumero) override {
    Numeros.push_back(ANumero);
    throw Exception(u"le traceur échoue");
  }
};

class TConvertisseurPostTableEssai : public TAvecInterfaces<TObjetInterfacable, IConvertisseurPostTable> {
 public:
  TConvertisseurPostTableEssai() : TAvecInterfaces(true) {}
  // Answers an error every time, so that the text of the reading shows whether the converter was
  // run.
  RefPtr<IResultat> Executer(TClassXiCS) override { return ErreurDeMessage(u"conversion de la table"); }
};

class TGestionnaireModeEssai : public TGestionnaireArticlesInitiaux {
 public:
  explicit TGestionnaireModeEssai(std::vector<bool>* modes) : FModes(modes) {}
  // Notes the option of each call, which gives both the number of calls and the value passed.
  void Creer(bool AOption) override { FModes->push_back(AOption); }

 private:
  std::vector<bool>* FModes;
};
}  // namespace

TEST_F(NetXiTest, UnNumeroSansArticleEstSignaleAuTraceur) {
  RefPtr<TTraceurEssai> traceur = New<TTraceurEssai>();
  // The extension is registered under the identifier of its interface, and the cast makes sure
  // that the pointer given is the one of that interface.
  base->Extensions()->AjouterExtension(ITraceurArticleNonEcrit::IID, static_cast<ITraceurArticleNonEcrit*>(traceur.get()));
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // The table is empty, so number 5 has no card. The block answers an error and still writes the
  // marker of an unwritten record, which keeps a later reader in step with the announced count.
  RefPtr<IResultat> r = bloc->EcrireArticle(f.CommeIFormatter(), 5, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetMessage(), u"Demande écriture article inexistant");
  EXPECT_EQ(flux.Octets(), (TBytes{0x41, 0x6E, 0x45, 0x63}));  // "AnEc"
  EXPECT_EQ(traceur->Numeros, std::vector<uint32_t>{5});
}

TEST_F(NetXiTest, ApresLaLectureLesArticlesInitiauxEtLesConvertisseurs) {
  std::vector<bool> modes;
  // The manager is registered for the class of the table, the same key the converter is given
  // below.
  base->EnregistrerGestionnaireArticlesInitiaux(&typeid(TTableFichesCS), New<TGestionnaireModeEssai>(&modes));
  TDictionnaireConvertisseurs convertisseurs;
  const TClassXiCS classes[] = {&typeid(TTableFichesCS)};
  convertisseurs.AjouterConvertisseurPostTable(u"c", New<TConvertisseurPostTableEssai>()->InterfaceDeBase(), classes);
  bloc->SetConvertisseurs(&convertisseurs);
  netBase->ArticlesInitiauxTablesAbsentes = true;
  // An empty block is enough: the initial articles and the converters come after the records,
  // whether or not there were any.
  const TBytes vide = {0, 0, 0, 0, 0, 0, 0, 0};
  const String lecture = LireBloc(bloc.Bloc, vide);
  EXPECT_EQ(modes, std::vector<bool>{true});
  EXPECT_TRUE(Contient(lecture, u"Erreur convertisseurs PostTable FICHES")) << ToUtf8(lecture);
  EXPECT_TRUE(Contient(lecture, u"conversion de la table")) << ToUtf8(lecture);
  // The dictionary lives in this function while the block belongs to the fixture and outlives it;
  // the block must let go of the pointer before the dictionary is destroyed.
  bloc->SetConvertisseurs(nullptr);
}
