// The article base file: a full write and its bytes, commands appended and
// replayed, the reader's refusals, older headers, torn tails, and the file's
// own operations (names, opening, copies, export, archive, observer).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "communication/channels/FichierReseau.h"
#include "database/InitialisationDatabase.h"
#include "database/basefiles/FournisseursFluxLecture.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// An empty `morceau` is found in any text, so a check made through this helper tells something
// only when the expected message is not empty.
bool ContientTexte(const String& texte, StringView morceau) { return texte.find(morceau) != String::npos; }

// A null result gives an empty string, so a call that reports nothing and one that returns no
// result compare alike. Otherwise the nested messages are joined with " | " on one line, which
// lets a test look for an inner message inside the whole text.
String TexteDe(const RefPtr<IResultat>& r) { return r ? TexteResultatComplet(r.get(), false, u" | ") : String(); }

// What a reading raises, as the whole text of its result ("" when it reads).
String ErreurLecture(TBaseFichierEssai& b, RefPtr<IResultat>* resultat = nullptr) {
  // Two channels are kept apart here: what is thrown comes back as the returned text, while a
  // result that Lire returns without throwing goes to `resultat`. A reading that went through with
  // something to report therefore returns "" and leaves its report in `*resultat`.
  try {
    RefPtr<IResultat> r = b.Fichier()->Lire(0, nullptr, nullptr);
    // Reached only when Lire did not throw; after an exception the caller's pointer keeps its
    // earlier value, which is why a test that reuses its variable resets it first.
    if (resultat) *resultat = r;
    return {};
  } catch (const EResultat& e) {
    // An EResultat may carry a whole tree of results; its plain message is used only when there is
    // none.
    return e.Resultat() ? TexteDe(e.Resultat()) : e.Message();
  } catch (const Exception& e) {
    return e.Message();
  }
}

// The bytes the block writes of itself, as its "DATA" section holds them.
std::vector<uint8_t> ContenuBloc(TCustomNetDonnee* bloc) {
  // The block is serialised alone into memory, with the same kind of formatter and the same
  // encoding as the tests use to read the file. The bytes match those on disk only as long as the
  // block has not changed since the full write.
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  bloc->Serialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
  return flux.Octets();
}

// Takes a bare pointer: the callers pass `CommandeMP(...).get()`, whose temporary reference lives
// until the end of the full expression, long enough for the serialisation. The result holds its
// own bytes in `Flux`, so it outlives the command.
TypeCommandeSerialisee Serialiser(TBaseFichierEssai& b, TCommandeModification* commande,
                                  TypeActionsCommandeSerialisee actions = {ACS_EcritureDansFichier,
                                                                           ACS_DiffusionClient}) {
  TypeCommandeSerialisee c = b->LectureEcritureCommandes()->SerialiserCommande(commande);
  // The actions decide what EcrireCommandes does with the command. The default includes the
  // writing to the file; a test that passes ACS_DiffusionClient alone gets a command which the
  // file must not receive.
  c.Actions = actions;
  return c;
}

// Each test gets its own fixture, hence its own call of SetUp and its own `dossier`. The tests
// then play writer and reader with separate TBaseFichierEssai objects on the same path, so that
// what is checked went through the file and not through shared memory.
class FichierNetBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both registrations come before a test builds its first base, since bases and their blocks
    // are read back through registered classes.
    RecenserSerialisation();
    RecenserDatabase();
    dossier = FreshFolder("basefiles");
  }

  fs::path Chemin(const std::string& nom = "essai.base") const { return dossier / nom; }

  // Opens the base of that file, whose content the test then reads.
  static void Ouvrir(TBaseFichierEssai& b, const fs::path& chemin, int32_t genreAcces = 1) {
    // A fatal assertion leaves only the function it stands in: on failure this helper returns, the
    // failure is recorded, and the calling test carries on with a base that is not open.
    ASSERT_TRUE(b->SetNomBase(chemin.u16string(), false));
    RefPtr<IResultat> r = b.Fichier()->Ouvrir(genreAcces, false);
    ASSERT_EQ(r, nullptr) << ToUtf8(TexteDe(r));
  }

  // A base with three cards and two links, written in full.
  void EcrireBase(TBaseFichierEssai& b, const fs::path& chemin) {
    ASSERT_TRUE(b->SetNomBase(chemin.u16string(), false));
    // Creer leaves the file open for writing, so the tests can call EcrireCommandes right after
    // EcrireBase without Ouvrir. The name has to be set first, as it says where the file is
    // created.
    b.Fichier()->Creer(2);
    b->SetIdentifiantBase(u"{7D5C0B47-5D52-4F3A-9A7E-2E3B9E1D6C10}");
    // Only indicator 1 is set, indicator 0 staying false: the header's flags are then 2, which
    // tells the two bits apart when the bytes are checked.
    b->SetIndicateurEntete1(true);
    // The numbers of Alpha and Gamma are kept because the links designate cards by number. Bêta
    // has no link and brings a non-ASCII letter through the writing and reading.
    const uint32_t alpha = CreerFiche(b.Base->Fiches, u"Alpha", 1);
    CreerFiche(b.Base->Fiches, u"Bêta", 2);
    const uint32_t gamma = CreerFiche(b.Base->Fiches, u"Gamma", 3);
    TypeLienEssai lien;
    // The link to the last card is created before the link to the first, so links and cards do not
    // come in the same order.
    lien.Fiche = gamma;
    lien.Texte = u"vers gamma";
    b.Base->Liens->CreerArticle(lien);
    lien.Fiche = alpha;
    lien.Texte = u"vers alpha";
    b.Base->Liens->CreerArticle(lien);
    // The null first argument makes the base write to its own file; a test further down passes a
    // formatter there to write into a stream instead.
    RefPtr<IResultat> r = b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true);
    ASSERT_EQ(r, nullptr) << ToUtf8(TexteDe(r));
  }

  fs::path dossier;
};

}  // namespace

// Reads the file back field by field, with no help from the base's own reader, so a change of
// layout shows here even if writer and reader changed together. The reads must follow the order of
// the bytes: each one starts where the previous one stopped.
TEST_F(FichierNetBaseTest, UneEcritureCompleteDonneEnteteParametresEtUnBlocParDonnee) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  const std::vector<uint8_t> octets = OctetsFichier(Chemin());
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // The first four bytes are a word 0, then the file version 1 and the sub-version 6.
  // LesRefusDuLecteur alters the last two, at offsets 2 and 3.
  EXPECT_EQ(f.LireWord(), 0);
  EXPECT_EQ(f.LireByte(), 1);
  EXPECT_EQ(f.LireByte(), 6);
  // Three ordinals of four bytes follow, at offsets 4, 8 and 12: product, kind of access and
  // country.
  EXPECT_EQ(f.LireInteger(), PNV_TS);
  EXPECT_EQ(f.LireInteger(), GANV_AdminServiceWeb);
  EXPECT_EQ(f.LireInteger(), ITALIE);
  TypeVersion version;
  version.Deserialiser(f.CommeIFormatter());
  EXPECT_EQ(version, VersionLogicielEssai());
  TypeEnteteNetBase entete;
  // Read as raw memory, so the layout of TypeEnteteNetBase is the file format itself: reordering
  // or resizing a field changes the files.
  f.LireOctets(&entete, sizeof entete);
  EXPECT_EQ(entete.NombreNetDonnees, 3);
  EXPECT_EQ(entete.Flags, 2u);
  // Bit 1 alone, from SetIndicateurEntete1(true) in EcrireBase.
  EXPECT_EQ(entete.IdentifiantBase[0], 38);
  // The identifier is a short string: its length in byte 0, then its characters. Here 36
  // characters and two braces make 38.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entete.IdentifiantBase + 1), 38),
            "{7D5C0B47-5D52-4F3A-9A7E-2E3B9E1D6C10}");
  EXPECT_EQ(entete.Remplissage, 0);
  uint8_t canary[16];
  f.LireOctets(canary, 16);
  // The sixteen bytes after the header are compared with the constant as it stands.
  EXPECT_EQ(std::memcmp(canary, kCanaryChiffrement.ToBytes().data(), 16), 0);
  TBytes bloc;
  f.LireBytes(bloc);
  EXPECT_EQ(bloc.size(), 1024u);
  String texte;
  f.LireString(texte);
  EXPECT_EQ(texte, u"PARAM");
  // The "PARAM" section has a zero length, so the first "DATA" tag comes directly after this
  // integer.
  EXPECT_EQ(f.LireInteger(), 0);
  // Blocks are expected in the order of the NetDonnees list, each as a tag, the name of the data,
  // the name of its class, a size and the content. The size is what lets a reader step over a
  // block it does not load.
  for (TCustomNetDonnee* donnee : b.FichierNet()->NetDonnees()) {
    f.LireString(texte);
    EXPECT_EQ(texte, u"DATA");
    f.LireString(texte);
    EXPECT_EQ(texte, donnee->NomDonnee());
    f.LireString(texte);
    EXPECT_EQ(texte, donnee->NomDeLaClasse());
    const std::vector<uint8_t> attendu = ContenuBloc(donnee);
    // Fatal on purpose: with a wrong size, the read below would start the next block at the wrong
    // offset and every later check would fail for no reason of its own.
    ASSERT_EQ(f.LireInteger(), static_cast<int32_t>(attendu.size()));
    std::vector<uint8_t> contenu(attendu.size());
    f.LireOctets(contenu.data(), static_cast<int32_t>(contenu.size()));
    EXPECT_EQ(contenu, attendu) << ToUtf8(donnee->NomDonnee());
  }
  EXPECT_EQ(b.FichierNet()->NetDonnees().size(), 3u);
  // The stream is used up exactly, so nothing follows the last block.
  EXPECT_EQ(flux.Position(), flux.Size());
  // A full write alone does not count as appended commands.
  EXPECT_FALSE(b.Fichier()->CommandesEcrites());
}

TEST_F(FichierNetBaseTest, UneBaseRelueRetrouveArticlesLiensEnteteEtSecret) {
  {
    // The writer lives in its own scope, so its file is closed before the reader opens it.
    TBaseFichierEssai b(InstanciateurEssai());
    EcrireBase(b, Chemin());
  }
  TBaseFichierEssai l(InstanciateurEssai());
  Ouvrir(l, Chemin());
  std::vector<String> noms;
  RefPtr<IResultat> r = l.Fichier()->Lire(0, &noms, nullptr);
  EXPECT_EQ(r, nullptr) << ToUtf8(TexteDe(r));
  // The list receives the class names of the articles read, for cards and links; the journal block
  // adds none.
  EXPECT_EQ(noms, (std::vector<String>{l.Base->Fiches->NomClasse(), l.Base->Liens->NomClasse()}));
  ASSERT_EQ(l.Base->Fiches->GetNombre(), 3);
  ASSERT_EQ(l.Base->Liens->GetNombre(), 2);
  std::vector<String> lus;
  for (uint32_t n : l.Base->Liens->GetNumeros()) {
    const TypeLienEssai& lien = l.Base->Liens->GetArticle(n);
    // The card is looked up through the number held by the link, so the check bears on the
    // reference itself. It holds even if the cards were numbered anew on reading, provided the
    // links followed.
    lus.push_back(lien.Texte + u"→" + l.Base->Fiches->GetArticle(lien.Fiche).Nom);
  }
  // Sorted because the order in which GetNumeros gives the links is not what is tested.
  std::sort(lus.begin(), lus.end());
  EXPECT_EQ(lus, (std::vector<String>{u"vers alpha→Alpha", u"vers gamma→Gamma"}));
  EXPECT_EQ(l->GetIdentifiantBase(), u"{7D5C0B47-5D52-4F3A-9A7E-2E3B9E1D6C10}");
  EXPECT_TRUE(l->GetIndicateurEntete1());
  EXPECT_FALSE(l->GetIndicateurEntete0());
  EXPECT_EQ(l->GetProduitEcrivain(), PNV_TS);
  EXPECT_EQ(l->GetPaysDistributionEcrivain(), ITALIE);
  EXPECT_EQ(l->GetVersionLue(), VersionLogicielEssai());
  ASSERT_TRUE(l->GetGestionSecret());
  EXPECT_TRUE(l->GetGestionSecret()->GetChiffreurStocke(0));
  // The file holds no command, so the state is absent; after a replay it is present, as the next
  // test but one checks.
  EXPECT_FALSE(l->EtatInclus(kEtatNetBaseCommandesNonEcrites));
}

// Each article is read over the one before it, in one record buffer: an
// empty name or a zero after a long name and a value keeps nothing of them.
TEST_F(FichierNetBaseTest, UnArticleLuNeGardeRienDeCeluiLuAvantLui) {
  // The values are ordered to expose leftovers: a long name with 7, then an empty name with 0,
  // which would come back as the long name or as 7 if the buffer kept them. The case returns with
  // "x" and -1 after an empty one, and with "é" and 0 after 123456.
  const std::vector<std::pair<String, int32_t>> fiches = {
      {u"un nom de carte bien plus long que ceux qui le suivent", 7}, {u"", 0}, {u"x", -1}, {u"", 123456}, {u"é", 0}};
  {
    TBaseFichierEssai b(InstanciateurEssai());
    ASSERT_TRUE(b->SetNomBase(Chemin().u16string(), false));
    b.Fichier()->Creer(2);
    for (const auto& [nom, valeur] : fiches) CreerFiche(b.Base->Fiches, nom, valeur);
    RefPtr<IResultat> r = b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true);
    ASSERT_EQ(r, nullptr) << ToUtf8(TexteDe(r));
  }
  TBaseFichierEssai l(InstanciateurEssai());
  Ouvrir(l, Chemin());
  RefPtr<IResultat> r = l.Fichier()->Lire(0, nullptr, nullptr);
  ASSERT_EQ(r, nullptr) << ToUtf8(TexteDe(r));
  std::vector<std::pair<uint32_t, std::pair<String, int32_t>>> lues;
  for (uint32_t n : l.Base->Fiches->GetNumeros()) {
    const TypeFicheEssai& f = l.Base->Fiches->GetArticle(n);
    lues.push_back({f.Ident, {f.Nom, f.Valeur}});
  }
  // Sorting the pairs compares Ident first, which puts the cards back in the order of their
  // creation whatever order GetNumeros gives.
  std::sort(lues.begin(), lues.end());
  std::vector<std::pair<String, int32_t>> relues;
  for (const auto& e : lues) relues.push_back(e.second);
  EXPECT_EQ(relues, fiches);
}

// Commands are appended after the blocks already on disk, without rewriting them. The test
// compares the whole file with a expected image built by hand, then replays it in another base,
// then shows that a full write absorbs the commands.
TEST_F(FichierNetBaseTest, DeuxAppelsDEcrireCommandesAjoutentLeursBlocsDansLOrdre) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  const std::vector<uint8_t> avant = OctetsFichier(Chemin());
  TBlocCommandesEssai* journal = b->BlocJournal();
  const TypeCommandeSerialisee c1 = Serialiser(b, CommandeMP(journal, 1, 10).get());
  const TypeCommandeSerialisee c2 = Serialiser(b, CommandeMP(journal, 2, 1).get());
  // Meant for the clients only, and placed between two written commands: neither its bytes nor its
  // replay may appear below.
  const TypeCommandeSerialisee diffusee = Serialiser(b, CommandeMP(journal, 7, 70).get(), {ACS_DiffusionClient});
  const TypeCommandeSerialisee c3 = Serialiser(b, CommandeNO(journal, 33).get());
  b.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{c1});
  EXPECT_TRUE(b.Fichier()->CommandesEcrites());
  b.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{c2, diffusee, c3});
  std::vector<uint8_t> attendu = avant;
  // The expected file is the old one, untouched, followed by the bytes of c1, c2 and c3 just as
  // SerialiserCommande gave them: appending adds no wrapping of its own.
  for (const auto* c : {&c1, &c2, &c3}) attendu.insert(attendu.end(), c->Flux.begin(), c->Flux.end());
  EXPECT_EQ(OctetsFichier(Chemin()), attendu);
  EXPECT_TRUE(b.Fichier()->CommandesEcrites());
  b.Fichier()->Flush();
  // The flag stays up over several appends and falls with Flush.
  EXPECT_FALSE(b.Fichier()->CommandesEcrites());

  TBaseFichierEssai l(InstanciateurEssai());
  Ouvrir(l, Chemin());
  RefPtr<IResultat> r;
  EXPECT_EQ(ErreurLecture(l, &r), u"");
  EXPECT_EQ(r, nullptr) << ToUtf8(TexteDe(r));
  // The replay follows the order of the file, across the two calls and across the kinds of
  // command. Command 7 is missing, as it was never written.
  EXPECT_EQ(l->BlocJournal()->Executees, (std::vector<std::string>{"TParametresEssai:1", "TParametresEssai:2", "NO:33"}));
  // The replayed commands are in memory and in the tail of the file, but not yet in its blocks.
  EXPECT_TRUE(l->EtatInclus(kEtatNetBaseCommandesNonEcrites));
  // The end of the valid data is the whole size here, no tail being torn.
  EXPECT_EQ(l.FichierNet()->FinDonneesValides(), static_cast<int64_t>(attendu.size()));

  // A full write leaves no command.
  b.Fichier()->Fermer();
  // Ouvrir does nothing on a file already open, so `l` must be closed before it can pass from
  // access 1 to access 2 for the full write.
  l.Fichier()->Fermer();
  ASSERT_EQ(l.Fichier()->Ouvrir(2, false), nullptr);
  // `l` writes the state it has after the replay, so the commands' effects go into the blocks and
  // the tail is no longer needed.
  ASSERT_EQ(l.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true), nullptr);
  TBaseFichierEssai m(InstanciateurEssai());
  Ouvrir(m, Chemin());
  EXPECT_EQ(ErreurLecture(m), u"");
  EXPECT_TRUE(m->BlocJournal()->Executees.empty());
}

// An error from a command does not stop the replay and is not thrown: the reading ends normally
// and the errors come back gathered in the result that Lire returns.
TEST_F(FichierNetBaseTest, UneCommandeRejoueeEnErreurEstSignaleeEtLesAutresJouees) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  TBlocCommandesEssai* journal = b->BlocJournal();
  b.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{
      // The command that fails, 99, stands between two others, so the list of executed commands
      // shows that the replay went on after it.
      Serialiser(b, CommandeMP(journal, 1, 10).get()), Serialiser(b, CommandeMP(journal, 99, 0).get()),
      Serialiser(b, CommandeMP(journal, 2, 1).get())});

  TBaseFichierEssai l(InstanciateurEssai());
  Ouvrir(l, Chemin());
  // Set after Ouvrir and before Lire, since it is Lire that replays the commands. A null result
  // means the command succeeded.
  l->BlocJournal()->Resultat = [](TCommandeModification* c) -> RefPtr<IResultat> {
    auto* mp = dynamic_cast<TCommandeModificationParametreBase*>(c);
    return mp && mp->Indice == 99 ? ErreurDeMessage(u"commande refusée par le bloc") : nullptr;
  };
  RefPtr<IResultat> r;
  EXPECT_EQ(ErreurLecture(l, &r), u"");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->EstErreur());
  const String texte = TexteDe(r);
  // The outer message names the file and the inner one comes from the block; both must be found in
  // the joined text.
  EXPECT_TRUE(ContientTexte(texte, Format(SErreurLectureCommandes, Chemin().u16string()))) << ToUtf8(texte);
  EXPECT_TRUE(ContientTexte(texte, u"commande refusée par le bloc")) << ToUtf8(texte);
  EXPECT_EQ(l->BlocJournal()->Executees,
            (std::vector<std::string>{"TParametresEssai:1", "TParametresEssai:99", "TParametresEssai:2"}));
}

// Each case changes one byte of a file that reads well, so the refusal can come only from that
// byte. The altered files still open: the refusal comes from Lire.
TEST_F(FichierNetBaseTest, LesRefusDuLecteur) {
  {
    TBaseFichierEssai b(InstanciateurEssai());
    EcrireBase(b, Chemin());
  }
  const std::vector<uint8_t> sain = OctetsFichier(Chemin());
  // The offsets of the header, as written.
  const size_t debutEntete = 4 + 12 + 4 + 16;  // file header, three ordinals, the version of four numbers
  // The offsets add up to 36 for the header and 36 + 48 = 84 for the canary, so the canary case
  // flips one bit of byte 93.
  const size_t debutCanary = debutEntete + 48;
  struct Cas {
    const char* Nom;
    std::function<void(std::vector<uint8_t>&)> Alterer;
    String Attendu;
  };
  // The header's first byte is the low byte of the number of blocks, 3 in this file. Announcing 4
  // or 2 is refused with the same message: the count must match exactly, a surplus block being no
  // more accepted than a missing one.
  const Cas cas[] = {
      {"version de fichier", [](std::vector<uint8_t>& o) { o[2] = 2; }, LoadResString(SEnteteSignatureInconnue)},
      {"sous-version", [](std::vector<uint8_t>& o) { o[3] = 7; }, LoadResString(SEnteteSignatureInconnue)},
      {"canary", [&](std::vector<uint8_t>& o) { o[debutCanary + 9] ^= 0x01; },
       LoadResString(SCanaryBlocChiffrementNonVerifie)},
      {"tables annoncées en plus",
       [&](std::vector<uint8_t>& o) { o[debutEntete] = 4; }, LoadResString(SNombreTablesLuesInferieur)},
      {"tables annoncées en moins",
       [&](std::vector<uint8_t>& o) { o[debutEntete] = 2; }, LoadResString(SNombreTablesLuesInferieur)},
  };
  for (const Cas& c : cas) {
    // Starts again from the intact bytes each time, so the alterations do not add up.
    std::vector<uint8_t> octets = sain;
    c.Alterer(octets);
    EcrireOctetsFichier(Chemin(), octets);
    TBaseFichierEssai l(InstanciateurEssai());
    Ouvrir(l, Chemin());
    const String erreur = ErreurLecture(l);
    EXPECT_TRUE(ContientTexte(erreur, c.Attendu)) << c.Nom << ": " << ToUtf8(erreur);
  }
}

// The cases mark out the accepted versions: exactly four numbers, the first up to 2099, the second
// up to 9 and the third up to 39. Thus 2099.9.39.7 passes, while 2100, a second number of 10, a
// third of 40, or a list of three or five numbers is refused.
TEST_F(FichierNetBaseTest, UneVersionDeBaseNonRaisonnableEstRefusee) {
  const std::pair<TypeVersion, bool> cas[] = {
      {TypeVersion::Create({2099, 9, 39, 7}), true},  {TypeVersion::Create({2100, 0, 0, 0}), false},
      {TypeVersion::Create({2024, 10, 0, 0}), false}, {TypeVersion::Create({2024, 0, 40, 0}), false},
      {TypeVersion::Create({2024, 0, 5, 0, 1}), false}, {TypeVersion::Create({2024, 0, 5}), false},
  };
  for (const auto& [version, accepte] : cas) {
    RefPtr<TInstanciateurBaseEssai> instanciateur = InstanciateurEssai();
    // Writer and reader share the instantiator, so both bases have the version under test and the
    // refusal bears on the version itself, not on a difference between the two. Writing such a
    // version is not refused; only reading it is.
    instanciateur->Version = version;
    {
      TBaseFichierEssai b(instanciateur);
      EcrireBase(b, Chemin());
    }
    TBaseFichierEssai l(instanciateur);
    Ouvrir(l, Chemin());
    const String erreur = ErreurLecture(l);
    EXPECT_EQ(ContientTexte(erreur, LoadResString(SEnteteVersionNonRaisonnable)), !accepte)
        << ToUtf8(version.EnChaine()) << ": " << ToUtf8(erreur);
    // The absence of the message is not enough for an accepted version: the cards must also have
    // been read.
    if (accepte) {
      EXPECT_EQ(l.Base->Fiches->GetNombre(), 3);
    }
  }
}

// A block that cannot be placed is stepped over by means of its size, and the reading goes on. It
// is reported in the returned result, not thrown.
TEST_F(FichierNetBaseTest, UnBlocQueLaBaseNaPlusEstSauteEtSignale) {
  {
    TBaseFichierEssai b(InstanciateurEssai());
    EcrireBase(b, Chemin());
  }
  // The reading base is built without its journal block, while the file holds one.
  RefPtr<TInstanciateurBaseEssai> sansJournal = InstanciateurEssai();
  sansJournal->AvecJournal = false;
  TBaseFichierEssai l(sansJournal);
  Ouvrir(l, Chemin());
  RefPtr<IResultat> r;
  EXPECT_EQ(ErreurLecture(l, &r), u"");
  const String texte = TexteDe(r);
  EXPECT_TRUE(ContientTexte(texte, Format(SNetDonneePlusConnue, u"JOURNAL"))) << ToUtf8(texte);
  EXPECT_TRUE(ContientTexte(texte, LoadResString(SErreurLectureDonnees))) << ToUtf8(texte);
  EXPECT_EQ(l.Base->Fiches->GetNombre(), 3);
  EXPECT_EQ(l.Base->Liens->GetNombre(), 2);

  // A block flagged not to be read is skipped the same way.
  TBaseFichierEssai m(InstanciateurEssai());
  Ouvrir(m, Chemin());
  // FICHES is the first block of the file, so skipping it also shows that the reader finds its
  // place again for the blocks that follow.
  m->GetNetDonnee(u"FICHES")->SetNePasLire(true);
  r = nullptr;
  EXPECT_EQ(ErreurLecture(m, &r), u"");
  EXPECT_TRUE(ContientTexte(TexteDe(r), Format(SNetDonneePlusConnue, u"FICHES")));
  // The links are read without the cards they refer to, and the reading still does not throw.
  EXPECT_EQ(m.Base->Fiches->GetNombre(), 0);
}

namespace {

// A file of an older header: the product header (the product's name in a
// short string of 256 bytes, the four numbers of the version), then what
// the sub-version holds, an empty "PARAM", and the blocks given.
std::vector<uint8_t> FichierAncien(uint8_t sousVersion, const std::string& produit, const std::string& identifiant,
                                   int32_t nombre, const std::vector<uint8_t>& blocs) {
  // `produit` must fit in 255 bytes and `identifiant` in 39, as they are copied without a check
  // into fixed arrays. These older forms have neither canary nor byte block between the header and
  // "PARAM".
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.EcrireWord(0);
  f.EcrireByte(1);
  f.EcrireByte(sousVersion);
  uint8_t nom[256] = {};
  nom[0] = static_cast<uint8_t>(produit.size());
  std::memcpy(nom + 1, produit.data(), produit.size());
  f.EcrireOctets(nom, sizeof nom);
  // The four numbers are written without the count that precedes them in the current form.
  for (uint32_t n : VersionLogicielEssai().Numeros) f.EcrireCardinal(n);
  if (sousVersion == 0) {
    // Sub-version 0 has only the number of blocks, hence no identifier.
    f.EcrireInteger(nombre);
  } else if (sousVersion == 1) {
    // Sub-version 1 has 44 bytes: the count in 4, the length of the identifier in 1, and room for
    // 39 characters. There are no flags between them, so the identifier starts at offset 5 instead
    // of 9.
    uint8_t brut[44] = {};
    std::memcpy(brut, &nombre, 4);
    brut[4] = static_cast<uint8_t>(identifiant.size());
    std::memcpy(brut + 5, identifiant.data(), identifiant.size());
    f.EcrireOctets(brut, sizeof brut);
  } else {
    TypeEnteteNetBase entete;
    // The other sub-versions use the present structure; the fields not set here keep their default
    // values.
    entete.NombreNetDonnees = nombre;
    entete.IdentifiantBase[0] = static_cast<uint8_t>(identifiant.size());
    std::memcpy(entete.IdentifiantBase + 1, identifiant.data(), identifiant.size());
    f.EcrireOctets(&entete, sizeof entete);
  }
  f.EcrireString(u"PARAM");
  f.EcrireInteger(0);
  f.EcrireOctets(blocs.data(), static_cast<int32_t>(blocs.size()));
  return flux.Octets();
}

// The "DATA" blocks of a file written in full.
std::vector<uint8_t> BlocsDe(const std::vector<uint8_t>& fichier) {
  // Walks over everything that precedes the first "DATA" tag and returns the rest. It knows the
  // current layout only, so it takes files from a full write, not those of FichierAncien.
  TFluxMemoire flux(fichier);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.LireOctets(nullptr, 0);
  // Jumps over the four bytes of file header and the three ordinals; the version is then
  // deserialised instead of skipped, its length depending on how many numbers it has.
  flux.SetPosition(4 + 12);
  TypeVersion v;
  v.Deserialiser(f.CommeIFormatter());
  // The header of 48 bytes and the canary of 16 have fixed sizes, unlike the byte block that
  // follows and is read with its own length.
  flux.Seek(48 + 16, soCurrent);
  TBytes bloc;
  f.LireBytes(bloc);
  String texte;
  f.LireString(texte);
  // The length of "PARAM" is zero in these files, so there is no content to step over after it.
  f.LireInteger();
  return std::vector<uint8_t>(fichier.begin() + flux.Position(), fichier.end());
}

}  // namespace

// The blocks of a current file are put behind each older header, which works because only the
// header differs between these forms. What the older forms lack must be made up by the reader.
TEST_F(FichierNetBaseTest, LesEntetesAnciensSeLisentEtLeNomDuProduitSansEgardALaCasse) {
  std::vector<uint8_t> blocs;
  {
    TBaseFichierEssai b(InstanciateurEssai());
    EcrireBase(b, Chemin());
    blocs = BlocsDe(OctetsFichier(Chemin()));
  }
  // Thirty-nine characters, to fill the field of sub-version 1 completely. The closing brace is
  // the 38th, and the X after it must be dropped.
  const std::string identifiant39 = "{0123456789ABCDEF0123456789ABCDEF0123}X";
  struct Cas {
    uint8_t SousVersion;
    std::string Produit;
    std::string Identifiant;
    TypeProduitNorvane ProduitAttendu;
    String IdentifiantAttendu;
  };
  // The case of the names varies on purpose, for the old header identifies the product by its
  // text. An unknown name does not prevent the reading: it gives PNV_NONASSIGNE.
  const Cas cas[] = {
      {0, "ostra", "", PNV_OSTRA, u""},
      {1, "Pelion", identifiant39, PNV_PELION, FromUtf8(identifiant39.substr(0, 38))},
      {2, "tessaro", "{base}", PNV_TS, u"{base}"},
      {2, "viridevevozeveduz", "", PNV_CSTEST, u""},
      {2, "ZEDADEREDEREZIVIZ", "", PNV_CSTEST, u""},
      {0, "Inconnu", "", PNV_NONASSIGNE, u""},
  };
  for (const Cas& c : cas) {
    EcrireOctetsFichier(Chemin(), FichierAncien(c.SousVersion, c.Produit, c.Identifiant, 3, blocs));
    TBaseFichierEssai l(InstanciateurEssai());
    Ouvrir(l, Chemin());
    RefPtr<IResultat> r;
    EXPECT_EQ(ErreurLecture(l, &r), u"") << c.Produit;
    EXPECT_EQ(l->GetProduitEcrivain(), c.ProduitAttendu) << c.Produit;
    EXPECT_EQ(l->GetIdentifiantBase(), c.IdentifiantAttendu) << c.Produit;
    EXPECT_EQ(l.Base->Fiches->GetNombre(), 3) << c.Produit;
    // The secret management exists after the reading although these headers hold nothing for it.
    EXPECT_TRUE(l->GetGestionSecret()) << c.Produit;
  }
  EXPECT_EQ(ProduitDeNomAncien(u"tEsSaRo"), PNV_TS);
}

// An append cut short leaves a tail that is not a whole block. Reading treats it as the end of the
// file, without an error, and remembers where the valid data stops so that the next append starts
// from there.
TEST_F(FichierNetBaseTest, UnFichierFiniAuMilieuDUneEtiquetteOuDUnBlocSeLitCommeSiRienNeSuivait) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  TBlocCommandesEssai* journal = b->BlocJournal();
  const TypeCommandeSerialisee c1 = Serialiser(b, CommandeMP(journal, 1, 10).get());
  const TypeCommandeSerialisee c2 = Serialiser(b, CommandeMP(journal, 2, 1).get());
  b.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{c1, c2});
  const std::vector<uint8_t> complet = OctetsFichier(Chemin());
  // c2 is the last thing in the file, so its start is the total size less its own bytes. It is
  // also where the valid data must end in every cut below.
  const size_t debutC2 = complet.size() - c2.Flux.size();
  // Cut within c2's tag, within its size, within its content: c1 alone is replayed.
  for (size_t coupe : {debutC2 + 2, debutC2 + 5, debutC2 + 9, complet.size() - 1}) {
    EcrireOctetsFichier(Chemin("coupe.base"), std::vector<uint8_t>(complet.begin(), complet.begin() + coupe));
    TBaseFichierEssai l(InstanciateurEssai());
    Ouvrir(l, Chemin("coupe.base"));
    RefPtr<IResultat> r;
    EXPECT_EQ(ErreurLecture(l, &r), u"") << coupe;
    // Not even a warning is reported for the torn tail.
    EXPECT_EQ(r, nullptr) << ToUtf8(TexteDe(r));
    EXPECT_EQ(l->BlocJournal()->Executees, std::vector<std::string>{"TParametresEssai:1"}) << coupe;
    EXPECT_EQ(l.FichierNet()->FinDonneesValides(), static_cast<int64_t>(debutC2));
    // The next append, by a writer that read the file, cuts the torn tail
    // off: what follows stays readable.
    l.Fichier()->Fermer();
    // The writer opens with access 2 and must read before it appends: it is the reading that finds
    // the end of the valid data.
    TBaseFichierEssai w(InstanciateurEssai());
    Ouvrir(w, Chemin("coupe.base"), 2);
    EXPECT_EQ(ErreurLecture(w), u"");
    const TypeCommandeSerialisee c3 = Serialiser(w, CommandeMP(w->BlocJournal(), 3, 30).get());
    w.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{c3});
    // c3 starts at `debutC2`, in the place of the torn bytes. Had it been put after them, the file
    // would be longer and c3 could not be reached by a reader.
    EXPECT_EQ(fs::file_size(Chemin("coupe.base")), debutC2 + c3.Flux.size());
    TBaseFichierEssai m(InstanciateurEssai());
    Ouvrir(m, Chemin("coupe.base"));
    EXPECT_EQ(ErreurLecture(m), u"");
    // Command 2 is lost, its block never having been whole, and 3 follows 1.
    EXPECT_EQ(m->BlocJournal()->Executees, (std::vector<std::string>{"TParametresEssai:1", "TParametresEssai:3"}));
  }
  // A block whose first tag length was not yet written (an append stopped
  // before its last step) is not read either.
  std::vector<uint8_t> inacheve = complet;
  // All the bytes of c2 are there except its first four, set to zero: the file has its full size,
  // so only the null length tells that the block is unfinished.
  std::memset(inacheve.data() + debutC2, 0, 4);
  EcrireOctetsFichier(Chemin("inacheve.base"), inacheve);
  TBaseFichierEssai l(InstanciateurEssai());
  Ouvrir(l, Chemin("inacheve.base"));
  EXPECT_EQ(ErreurLecture(l), u"");
  EXPECT_EQ(l->BlocJournal()->Executees, std::vector<std::string>{"TParametresEssai:1"});
}

// The new content goes into another file which takes the name of the old one. Whoever has the old
// file open keeps it, and the path leads to one whole state or the other.
TEST_F(FichierNetBaseTest, UneEcritureCompleteRemplaceLeFichierSansJamaisLeTronquer) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  const std::vector<uint8_t> premier = OctetsFichier(Chemin());
  struct stat avant {};
  ASSERT_EQ(::stat(Chemin().c_str(), &avant), 0);
  // A reader of the old file keeps reading it whole while the base is written again.
  RefPtr<TFichierReseau> lecteur = New<TFichierReseau>(Chemin().u16string(), 1, false, false, false);
  CreerFiche(b.Base->Fiches, u"Delta", 4);
  ASSERT_EQ(b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true), nullptr);
  struct stat apres {};
  ASSERT_EQ(::stat(Chemin().c_str(), &apres), 0);
  // The inode numbers can be compared because `lecteur` still holds the old file open: its number
  // cannot be given to the new one in the meantime.
  EXPECT_NE(apres.st_ino, avant.st_ino);
  // Size and content are taken through the handle opened before the write, so a truncation or a
  // write in place would show in one or the other.
  TStream* ancien = lecteur->Flux();
  std::vector<uint8_t> lu(static_cast<size_t>(ancien->Size()));
  ancien->SetPosition(0);
  ancien->ReadBuffer(lu.data(), static_cast<int64_t>(lu.size()));
  EXPECT_EQ(lu, premier);
  // The base holds the new file: its commands go there.
  EXPECT_TRUE(b.Fichier()->EstOuvert());
  // The command is looked for at the end of the file found by its path. If the base had kept its
  // handle on the replaced file, the append would succeed and be lost to every later reader.
  const TypeCommandeSerialisee c = Serialiser(b, CommandeMP(b->BlocJournal(), 1, 10).get());
  b.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{c});
  const std::vector<uint8_t> nouveau = OctetsFichier(Chemin());
  EXPECT_TRUE(std::equal(c.Flux.begin(), c.Flux.end(), nouveau.end() - static_cast<ptrdiff_t>(c.Flux.size())));
  // Nothing is left beside it.
  size_t fichiers = 0;
  for (const auto& e : fs::directory_iterator(dossier)) {
    (void)e;
    ++fichiers;
  }
  EXPECT_EQ(fichiers, 1u);
  TBaseFichierEssai l(InstanciateurEssai());
  Ouvrir(l, Chemin());
  EXPECT_EQ(ErreurLecture(l), u"");
  // The three cards of EcrireBase and Delta.
  EXPECT_EQ(l.Base->Fiches->GetNombre(), 4);
}

TEST_F(FichierNetBaseTest, SansClasseDEcritureLeFichierResteIntact) {
  // A list of formatter classes that registers none, so that the full write finds no class to
  // write with and must give up before it touches the file.
  struct TListeVide : TListeNetFormatterClass {
    TListeVide() : TListeNetFormatterClass(nullptr) {}
    void Initialiser() override {}
  };
  struct TInstanciateurSansEcriture : TInstanciateurBaseEssai {
    using TInstanciateurBaseEssai::TInstanciateurBaseEssai;
    RefPtr<IListeNetFormatterClass> CreerListeFormatterClass() override { return New<TListeVide>(); }
  };
  // The usual instantiator with its one override; the secret exchange is passed by hand as
  // InstanciateurEssai builds the ordinary type.
  TBaseFichierEssai b(New<TInstanciateurSansEcriture>(
      RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(New<TEchangeSecretDeTest>())));
  ASSERT_TRUE(b->SetNomBase(Chemin().u16string(), false));
  b.Fichier()->Creer(2);
  // An empty list adds no byte, as the size of 0 below confirms, but still raises the flag. It
  // gives the refused write something to clear.
  b.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{});
  EXPECT_TRUE(b.Fichier()->CommandesEcrites());
  RefPtr<IResultat> r = b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true);
  // The refusal is returned, not thrown, and its text is exactly this message.
  EXPECT_EQ(TexteDe(r), LoadResString(SEcritureAucuneClasse));
  EXPECT_EQ(fs::file_size(Chemin()), 0u);
  EXPECT_FALSE(b.Fichier()->CommandesEcrites());
}

TEST_F(FichierNetBaseTest, OuvrirUnFichierAbsentOuOccupe) {
  TBaseFichierEssai b(InstanciateurEssai());
  ASSERT_TRUE(b->SetNomBase(Chemin("absent.base").u16string(), false));
  // A missing file is an error and is not created by Ouvrir; Creer is the call that makes one.
  EXPECT_EQ(TexteDe(b.Fichier()->Ouvrir(2, true)), Format(SFichierInexistant, Chemin("absent.base").u16string()));
  EXPECT_FALSE(b.Fichier()->EstOuvert());

  EcrireBase(b, Chemin());
  // Opening a file already open does nothing.
  TFichierReseau* ouvert = b.Fichier()->GetFichierReseau();
  // Access 3 is asked for but the same TFichierReseau stays, with the access it had. To change
  // access, the file must be closed first.
  EXPECT_EQ(b.Fichier()->Ouvrir(3, false), nullptr);
  EXPECT_EQ(b.Fichier()->GetFichierReseau(), ouvert);

  // Held exclusively elsewhere: tried again a bounded number of times, then reported in use.
  RefPtr<TFichierReseau> exclusif;
  // Closed first for two reasons: the exclusive opening below needs the file free, and Ouvrir
  // would return at once on a file still open.
  b.Fichier()->Fermer();
  exclusif = New<TFichierReseau>(Chemin().u16string(), 3, false, false, false);
  // Small numbers keep the repeated attempts short in the test.
  b.FichierNet()->SetEssaisOuverture(3, 1);
  const String enUtilisation = Format(SFichierEnCoursDUtilisation, Chemin().u16string());
  RefPtr<IResultat> r = b.Fichier()->Ouvrir(2, true);
  // The returned result holds both the general message, that the base could not be opened, and its
  // cause, that the file is in use.
  EXPECT_TRUE(ContientTexte(TexteDe(r), Format(SOuvertureFichierNetBaseImpossible, Chemin().u16string()))) << ToUtf8(TexteDe(r));
  EXPECT_TRUE(ContientTexte(TexteDe(r), enUtilisation)) << ToUtf8(TexteDe(r));
  EXPECT_FALSE(b.Fichier()->EstOuvert());
  // Dropping the only reference closes the exclusive handle; the same call then succeeds, so the
  // failure left nothing behind in the base.
  exclusif = nullptr;
  EXPECT_EQ(b.Fichier()->Ouvrir(2, true), nullptr);
  EXPECT_TRUE(b.Fichier()->EstOuvert());
}

// The second argument says whether the extension of the given name is adopted. The calls form a
// chain: each expected name depends on the extension left by the previous ones.
TEST_F(FichierNetBaseTest, LeNomPrendOuNonLExtension) {
  TBaseFichierEssai b(InstanciateurEssai());
  IFichierNetBase* f = b.Fichier();
  EXPECT_EQ(f->GetExtension(), u".base");
  f->SetNomFichier(u"/d/une.autre", true);
  EXPECT_EQ(f->GetNomFichier(), u"/d/une.autre");
  EXPECT_EQ(f->GetExtension(), u".autre");
  // With false, ".net" is replaced by the current extension, ".autre".
  f->SetNomFichier(u"/d/deux.net", false);
  EXPECT_EQ(f->GetNomFichier(), u"/d/deux.autre");
  // With true but no extension in the name, the current one is added.
  f->SetNomFichier(u"/d/trois", true);
  EXPECT_EQ(f->GetNomFichier(), u"/d/trois.autre");
  // An empty name changes nothing.
  f->SetNomFichier(u"", true);
  EXPECT_EQ(f->GetNomFichier(), u"/d/trois.autre");
  f->SetExtension(u".base");
  EXPECT_EQ(f->GetNomFichier(), u"/d/trois.base");
  // A path without a file name is refused with an error, and the former name is kept.
  EXPECT_TRUE(f->SetNomFichier(u"/d/dossier/", false)->EstErreur());
  EXPECT_EQ(f->GetNomFichier(), u"/d/trois.base");
}

TEST_F(FichierNetBaseTest, LaListeDesDonneesSuitAjoutsPermutationsEtLiberations) {
  TBaseFichierEssai b(InstanciateurEssai());
  TFichierNetBase* f = b.FichierNet();
  // Reads the list again at each call, so each check sees its present order and not a copy.
  const auto noms = [&] {
    std::vector<String> n;
    for (TCustomNetDonnee* d : f->NetDonnees()) n.push_back(d->NomDonnee());
    return n;
  };
  EXPECT_EQ(noms(), (std::vector<String>{u"FICHES", u"LIENS", u"JOURNAL"}));
  // Adding a block already in the list does not duplicate it.
  f->AjouterNetDonnee(b->GetNetDonnee(u"LIENS"));
  EXPECT_EQ(noms().size(), 3u);
  f->PermuterNetDonnees(u"FICHES", u"JOURNAL");
  EXPECT_EQ(noms(), (std::vector<String>{u"JOURNAL", u"LIENS", u"FICHES"}));
  // An unknown name throws, even though the other one exists.
  EXPECT_THROW(f->PermuterNetDonnees(u"FICHES", u"AUCUNE"), EListError);
  // A block that goes leaves the list (a new version re-creates them all).
  b->SetVersion(TypeVersion::Create({2024, 0, 6, 0}), false);
  // The new blocks come in the order of their creation; the swap made above is gone with the old
  // ones.
  EXPECT_EQ(noms(), (std::vector<String>{u"FICHES", u"LIENS", u"JOURNAL"}));
  EXPECT_EQ(b->GetNombreNetDonnees(), 3);
}

// The state of the base is passed to the file, then to the blocks, only when it changes. The
// partial set of a block serves as a witness, since it would be emptied if the block were told
// again.
TEST_F(FichierNetBaseTest, LEnvoiPartielNAtteintLesBlocsQuAuChangement) {
  TBaseFichierEssai b(InstanciateurEssai());
  RefPtr<INetEnvoiPartiel> envoi = QueryRef<INetEnvoiPartiel>(b.Fichier());
  ASSERT_TRUE(envoi);
  TNetXiEssai* fiches = b->BlocFiches();
  const uint32_t n = CreerFiche(b.Base->Fiches, u"Alpha");
  b->InclureEtat(kEtatNetBaseEnvoiPartiel);
  EXPECT_TRUE(envoi->GetEnvoiPartiel());
  EXPECT_TRUE(fiches->GetEnvoiPartiel());
  // Any entry would do: it is there to see whether the set survives the next call.
  fiches->IdentsEnvoiPartiel().Add(b.Base->Fiches->IdentDeNumero(n));
  // The same mode again: the blocks are not told (their partial set stays).
  envoi->SetEnvoiPartiel(true);
  EXPECT_EQ(fiches->IdentsEnvoiPartiel().Count(), 1);
  b->ExclureEtat(kEtatNetBaseEnvoiPartiel);
  EXPECT_FALSE(fiches->GetEnvoiPartiel());
  // Leaving the mode does reach the blocks, and empties the set.
  EXPECT_EQ(fiches->IdentsEnvoiPartiel().Count(), 0);
}

namespace {
// Keeps copies of what it is shown, because the streams belong to the caller and are read during
// the call only.
class TObservateurEcritureEssai : public TAvecInterfaces<TObjetInterfacable, IObservateurEcritureFichierNetBase> {
 public:
  TObservateurEcritureEssai() : TAvecInterfaces(true) {}
  void ContenuFichier(TStream* AContenu) override { Contenus.push_back(Tout(AContenu)); }
  void OctetsAjoutes(TStream* AOctets, TStream* AFichier) override {
    Ajouts.push_back(Tout(AOctets));
    // The size is noted at the time of the call, which lets the test tell whether the file already
    // holds the added bytes.
    TaillesFichier.push_back(AFichier->Size());
  }
  static std::vector<uint8_t> Tout(TStream* flux) {
    std::vector<uint8_t> o(static_cast<size_t>(flux->Size()));
    // Goes back to the start, whatever position the caller left, and ends with the stream at its
    // end.
    flux->SetPosition(0);
    flux->ReadBuffer(o.data(), static_cast<int64_t>(o.size()));
    return o;
  }
  std::vector<std::vector<uint8_t>> Contenus, Ajouts;
  std::vector<int64_t> TaillesFichier;
};

class TArchiveEssai : public TAvecInterfaces<TObjetInterfacable, IEcrivainArchive> {
 public:
  TArchiveEssai() : TAvecInterfaces(true) {}
  // Like the observer, it copies the content at once through Tout, and keeps name and information
  // at the same index as the content.
  void AjouterFlux(TStream* AFlux, const String& ANom, const TypeInformationsArchiveStream& AInfos) override {
    Noms.push_back(ANom);
    Contenus.push_back(TObservateurEcritureEssai::Tout(AFlux));
    Infos.push_back(AInfos);
  }
  std::vector<String> Noms;
  std::vector<std::vector<uint8_t>> Contenus;
  std::vector<TypeInformationsArchiveStream> Infos;
};

class TTransformateurEssai : public TAvecInterfaces<TObjetInterfacable, ITransformateurArchive> {
 public:
  TTransformateurEssai() : TAvecInterfaces(true) {}
  // Mode 5 alone asks for a transformation; with another mode, the archive must receive the file
  // as it is.
  bool TransformationDemandee(uint8_t AMode) override { return AMode == 5; }
  void Transformer(TStream*, TStream* ADestination, uint8_t AMode, TDateTime) override {
    // Ignores its source and writes a mark with the mode, so the transformed content cannot be
    // taken for that of the base.
    const uint8_t marque[2] = {0xEE, AMode};
    ADestination->WriteBuffer(marque, 2);
  }
};
}  // namespace

TEST_F(FichierNetBaseTest, LObservateurVoitLeContenuAvantApresEtLesAjouts) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  const std::vector<uint8_t> premier = OctetsFichier(Chemin());
  RefPtr<TObservateurEcritureEssai> observateur = New<TObservateurEcritureEssai>();
  // Set after EcrireBase, so the first full write is not recorded.
  b.Fichier()->SetObservateurEcriture(observateur.get());
  CreerFiche(b.Base->Fiches, u"Delta", 4);
  // The fifth and sixth arguments, false in the other full writes of these tests, are true here,
  // and the observer gets two contents: the file before the write, then after it.
  ASSERT_EQ(b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, true, true, nullptr, true), nullptr);
  ASSERT_EQ(observateur->Contenus.size(), 2u);
  EXPECT_EQ(observateur->Contenus[0], premier);
  EXPECT_EQ(observateur->Contenus[1], OctetsFichier(Chemin()));
  const TypeCommandeSerialisee c = Serialiser(b, CommandeMP(b->BlocJournal(), 1, 10).get());
  b.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{c});
  ASSERT_EQ(observateur->Ajouts.size(), 1u);
  EXPECT_EQ(observateur->Ajouts[0], c.Flux);
  // The observer is called once the bytes are in the file, as the size it noted is already the
  // final one.
  EXPECT_EQ(observateur->TaillesFichier[0], static_cast<int64_t>(fs::file_size(Chemin())));
}

TEST_F(FichierNetBaseTest, CopiesExportEtArchive) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  const std::vector<uint8_t> contenu = OctetsFichier(Chemin());
  EXPECT_EQ(b.Fichier()->GetTaille(), static_cast<int64_t>(contenu.size()));
  // Copies by path and from the open file.
  EXPECT_EQ(b.Fichier()->CopierVers(Chemin("copie1.base").u16string(), true), nullptr);
  EXPECT_EQ(OctetsFichier(Chemin("copie1.base")), contenu);
  // Ten bytes of other content, so that a copy which failed to replace them would not compare
  // equal.
  EcrireOctetsFichier(Chemin("copie2.base"), std::vector<uint8_t>(10, 0x55));
  EXPECT_EQ(b.Fichier()->CopierVers(Chemin("copie2.base").u16string(), false), nullptr);
  EXPECT_EQ(OctetsFichier(Chemin("copie2.base")), contenu);
  EXPECT_EQ(b.Fichier()->PreparerCopieVers(Chemin("copie2.base").u16string()), nullptr);
  // Preparing a copy leaves the destination empty, though it held a whole copy just before.
  EXPECT_EQ(fs::file_size(Chemin("copie2.base")), 0u);
  EXPECT_TRUE(ContientTexte(TexteDe(b.Fichier()->CopierVers((dossier / "absent" / "x.base").u16string(), false)),
                            u"Impossible de copier le fichier"));
  // Export into a stream and into a binary formatter's stream value.
  TFluxMemoire cible;
  TBinaryFormatter f(TEncoding::UTF8(), &cible, false);
  EXPECT_EQ(b.Fichier()->ExporterVers(f.CommeIFormatter(), false), nullptr);
  EXPECT_EQ(cible.Octets(), contenu);
  cible.Clear();
  EXPECT_EQ(b.Fichier()->ExporterVers(f.CommeIFormatter(), true), nullptr);
  // With true, the content is written as a value preceded by its length on four bytes; with false,
  // the bytes are written alone.
  EXPECT_EQ(cible.Size(), static_cast<int64_t>(contenu.size()) + 4);
  // A closed file is opened for the export and closed again.
  b.Fichier()->Fermer();
  cible.Clear();
  EXPECT_EQ(b.Fichier()->ExporterVers(f.CommeIFormatter(), false), nullptr);
  EXPECT_EQ(cible.Octets(), contenu);
  // The null pointer shows that the export left the file closed, as it had found it.
  EXPECT_FALSE(b.Fichier()->GetFichierReseau());
  // Archive: nothing while closed; then the file, or its transformation.
  RefPtr<TArchiveEssai> archive = New<TArchiveEssai>();
  RefPtr<TTransformateurEssai> transformateur = New<TTransformateurEssai>();
  EXPECT_FALSE(b.Fichier()->AjouterAArchive(archive.get(), nullptr, 0, 0.0, u"bases"));
  ASSERT_EQ(b.Fichier()->Ouvrir(2, false), nullptr);
  // The transformer is present in both calls; the mode, 0 then 5, decides whether it is used.
  EXPECT_TRUE(b.Fichier()->AjouterAArchive(archive.get(), transformateur.get(), 0, 0.0, u"bases"));
  EXPECT_TRUE(b.Fichier()->AjouterAArchive(archive.get(), transformateur.get(), 5, 0.0, u"bases"));
  ASSERT_EQ(archive->Contenus.size(), 2u);
  EXPECT_EQ(archive->Contenus[0], contenu);
  EXPECT_TRUE(archive->Infos[0].AvecDerniereModification);
  EXPECT_EQ(archive->Contenus[1], (std::vector<uint8_t>{0xEE, 5}));
  EXPECT_EQ(archive->Infos[1].BaseDirectory, u"bases");
  // The name given to the archive is the full path; the base directory goes separately, in the
  // information.
  EXPECT_EQ(archive->Noms[0], Chemin().u16string());
}

TEST_F(FichierNetBaseTest, LEnteteSeulEtLaVersionDUnFichier) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  RefPtr<IListeNetFormatterClass> liste = b->GetListeFormatterClass();
  TNetFormatterClass classe = nullptr;
  TypeVersion version;
  // Given a value that is not expected back, so the check below shows that the call did set it.
  TypeProduitNorvane produit = PNV_MARVO;
  RefPtr<IGestionSecretChiffrementSymetrique> secret;
  // Only the header is needed: 1 means a formatter class recognised the file, and -1 that none
  // did.
  EXPECT_EQ(liste->LireVersionFichier(0, Chemin().u16string(), classe, version, produit, secret), 1);
  EXPECT_EQ(classe, ClasseNetFormatter<TNetDatabaseFormatter>());
  EXPECT_EQ(version, VersionLogicielEssai());
  // The product is left unassigned by this call, although the file carries PNV_TS.
  EXPECT_EQ(produit, PNV_NONASSIGNE);
  EXPECT_TRUE(secret);
  std::vector<uint8_t> altere = OctetsFichier(Chemin());
  // Offset 3 is the sub-version; 9 is unknown to the reader.
  altere[3] = 9;
  EcrireOctetsFichier(Chemin("altere.base"), altere);
  EXPECT_EQ(liste->LireVersionFichier(0, Chemin("altere.base").u16string(), classe, version, produit, secret), -1);
}

// The end of valid data found while reading must belong to the file, not to whichever stream was
// read. Otherwise the next append would cut the file at the length of the other stream and lose
// c1.
TEST_F(FichierNetBaseTest, UneLectureDepuisUnAutreFluxNeFaitRienCouperDuFichier) {
  TBaseFichierEssai b(InstanciateurEssai());
  EcrireBase(b, Chemin());
  const std::vector<uint8_t> sansCommandes = OctetsFichier(Chemin());
  const TypeCommandeSerialisee c1 = Serialiser(b, CommandeMP(b->BlocJournal(), 1, 10).get());
  b.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{c1});
  b.Fichier()->Fermer();

  // A base open on its file reads another stream (shorter: without the command).
  TBaseFichierEssai l(InstanciateurEssai());
  Ouvrir(l, Chemin(), 2);
  TFluxMemoire autre(sansCommandes);
  TBinaryFormatter source(TEncoding::UTF8(), &autre, false);
  RefPtr<TFournisseurFluxLectureFluxMemoireBrut> fournisseur =
      New<TFournisseurFluxLectureFluxMemoireBrut>(RefPtr<IFormatter>(source.CommeIFormatter()));
  // Between this call and RestaurerFichier, Lire takes its bytes from the memory stream although
  // the base is open on its own file.
  fournisseur->PreparerFichier(l.Fichier());
  EXPECT_EQ(ErreurLecture(l), u"");
  fournisseur->RestaurerFichier(l.Fichier());
  // Its next append goes after everything the file holds.
  const TypeCommandeSerialisee c2 = Serialiser(l, CommandeMP(l->BlocJournal(), 2, 1).get());
  l.Fichier()->EcrireCommandes(std::vector<TypeCommandeSerialisee>{c2});
  // c1 is in the file but was never seen by `l`, and it must still be there in front of c2.
  std::vector<uint8_t> attendu = sansCommandes;
  attendu.insert(attendu.end(), c1.Flux.begin(), c1.Flux.end());
  attendu.insert(attendu.end(), c2.Flux.begin(), c2.Flux.end());
  EXPECT_EQ(OctetsFichier(Chemin()), attendu);
}

TEST_F(FichierNetBaseTest, UnIdentifiantTropLongOuHorsDuJeuDeCaracteresEstEcritCommeLEnteteLePeut) {
  {
    TBaseFichierEssai b(InstanciateurEssai());
    EcrireBase(b, Chemin());
    // One character outside the header's character set at the front, and more characters than the
    // field can hold at the end.
    b->SetIdentifiantBase(u"Ω{7D5C0B47-5D52-4F3A-9A7E-2E3B9E1D6C10}-suite");
    ASSERT_EQ(b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true), nullptr);
  }
  TBaseFichierEssai l(InstanciateurEssai());
  Ouvrir(l, Chemin());
  EXPECT_EQ(ErreurLecture(l), u"");
  // Ω becomes "?", and the text is cut at 38 characters: the question mark, the opening brace and
  // 36 others, so the closing brace is lost.
  EXPECT_EQ(l->GetIdentifiantBase(), u"?{7D5C0B47-5D52-4F3A-9A7E-2E3B9E1D6C10");
  // While the base is written into a stream, its identifier is not written.
  TFluxMemoire flux;
  TBinaryFormatter cible(TEncoding::UTF8(), &flux, false);
  // The state must be included before the write, which consults it when it fills the header.
  l->InclureEtat(kEtatNetBaseEcritureFlux);
  ASSERT_EQ(l.Fichier()->Ecrire(cible.CommeIFormatter(), SCC_CertificatActuel, 0.0, false, false, false, nullptr, false),
            nullptr);
  const std::vector<uint8_t> octets = flux.Octets();
  // Offset 8 is the second ordinal, after the file header and the product: GANV_Client, where a
  // write to the base's own file gave GANV_AdminServiceWeb.
  EXPECT_EQ(octets[4 + 4], GANV_Client);
  // The header starts at 4 + 12 + 20 = 36, and the length of the identifier comes 8 bytes further,
  // after the count and the flags. Zero means an empty identifier.
  EXPECT_EQ(octets[4 + 12 + 20 + 8], 0);
}
