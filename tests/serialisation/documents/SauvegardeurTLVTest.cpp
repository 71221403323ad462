// The tagged binary property file: exact bytes, tolerant reading, corrupt
// input and the file that is replaced in one step.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "foundation/texts/Flux.h"
#include "serialisation/documents/SauvegardeurTLV.h"
#include "tests/support/TestSupport.h"

namespace {

using TP = TProprietes;

// Writes into an empty memory stream, so the result is exactly one block, starting with its
// signature.
TBytes Bloc(TProprietes& p) {
  TBytesStream flux;
  TSauvegardeurTLV::EcrireTLV(&p, &flux);
  return flux.Bytes();
}

// Little-endian pieces to build blocks by hand.
struct TOctets {
  // Each helper appends here and returns the builder, so a chain of calls reads in the same order
  // as the bytes of the block.
  TBytes b;
  TOctets& Sig() { return Txt("TLVtlv"); }
  // Writes the low byte first. The value goes through an unsigned type so that negative ones shift
  // as plain bits: -2 gives FE FF FF FF.
  TOctets& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  TOctets& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  TOctets& Txt(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // A name is its length in bytes followed by those bytes, with no terminator; a bare I32(0) in
  // its place is thus an empty name.
  TOctets& Nom(const std::string& s) { return I32(static_cast<int32_t>(s.size())).Txt(s); }
  TOctets& Zeros(int n) {
    b.insert(b.end(), static_cast<size_t>(n), 0);
    return *this;
  }
};

// Returns the number of properties skipped because their tag is unknown; corrupt or truncated
// input raises instead.
int32_t Lire(const TBytes& octets, TProprietes& p) {
  TBytesStream flux(octets);
  return TSauvegardeurTLV::LireTLV(&p, &flux);
}

// Only the class E is caught. An exception of another class leaves the helper and fails the test
// through the framework, so the class is checked as well as the message.
template <class E>
String MessageLecture(const TBytes& octets) {
  TProprietes p;
  try {
    Lire(octets, p);
  } catch (const E& e) {
    return e.Message();
  }
  ADD_FAILURE() << "no exception of the expected class";
  return {};
}

TEST(SauvegardeurTLV, ExactBytes) {
  TProprietes p;
  EXPECT_EQ(Bloc(p), TOctets().Sig().I32(0).b);

  p.Ajouter(u"A", 1);
  // 6 bytes of signature, 4 of count, 5 for the name, 1 of tag, 4 of size and 4 of value make the
  // 24 bytes.
  TBytes attendu = TOctets().Sig().I32(1).Nom("A").U8(0).I32(4).I32(1).b;
  EXPECT_EQ(attendu.size(), 24u);
  EXPECT_EQ(Bloc(p), attendu);

  TProprietes q;
  q.Ajouter(u"N.x", true);
  // A nested tree has no size after its tag 6: a complete block with its own signature and count
  // follows directly.
  EXPECT_EQ(Bloc(q), TOctets().Sig().I32(1).Nom("N").U8(6).Sig().I32(1).Nom("x").U8(5).I32(1).U8(1).b);
}

TEST(SauvegardeurTLV, EveryKindRoundTrips) {
  TProprietes p;
  p.Ajouter(u"i", -7);
  p.Ajouter(u"c", 4000000000u);
  p.Ajouter(u"l", int64_t(-1) << 50);
  p.Ajouter(u"d", 3.25);
  p.Ajouter(u"t", TDateTime(45123.5));
  p.Ajouter(u"s", u"Zoé");
  p.Ajouter(u"vide", u"");
  p.Ajouter(u"b", false);
  uint8_t set[32] = {};
  // Bits are set in the first and the last byte, so a set shortened on the way would not compare
  // equal.
  set[0] = 0x81;
  set[31] = 0x80;
  p.AjouterSet(u"set", set, 32);
  p.SetValeur(u"blob", TP::TValeurProp::CreateBlob("\x00\x01\x02", 3), false);
  p.SetValeur(u"blob0", TP::TValeurProp::CreateBlobVide(), false);
  p.Ajouter(u"n.m.o", 1);
  p.Ajouter(u"e", TP::TypeValeurProp(new TProprietes()));

  TBytes octets = Bloc(p);
  TProprietes r;
  r.Ajouter(u"ancien", 1);  // emptied first
  EXPECT_EQ(Lire(octets, r), 0);
  EXPECT_FALSE(r.ProprieteExiste(u"ancien"));
  // Writing the tree read back must give the same bytes, which checks the kinds, the order and the
  // nesting in one comparison.
  EXPECT_EQ(Bloc(r), octets);
  for (const char16_t* chemin : {u"i", u"c", u"l", u"d", u"t", u"s", u"vide", u"b", u"set", u"blob", u"blob0", u"n.m.o"})
    EXPECT_TRUE(r.GetAvecException(chemin) == p.GetAvecException(chemin)) << ToUtf8(chemin);
  // The empty tree "e" is checked by its count because two separate trees are never equal: trees
  // compare by identity.
  EXPECT_EQ(r.GetAvecException(u"e").VProprietes->NbProprietes(), 0);
}

TEST(SauvegardeurTLV, ToleratesWrongSizesAndUnknownTags) {
  // An Integer declaring 8 bytes is dropped silently; tag 12 is skipped and counted.
  TBytes octets = TOctets()
                      .Sig().I32(4)
                      .Nom("a").U8(0).I32(8).Zeros(8)
                      .Nom("b").U8(12).I32(3).Txt("xyz")
                      .Nom("c").U8(6).Sig().I32(1).Nom("d").U8(200).I32(0)
                      .Nom("e").U8(1).I32(4).I32(9)
                      .b;
  TProprietes p;
  // The two counted are "b" with tag 12 and "d" with tag 200 inside "c", so the count includes
  // nested trees. "a" has a known tag with a wrong size and is not counted. Reading "e" correctly
  // afterwards proves that the bytes of the dropped values were stepped over.
  EXPECT_EQ(Lire(octets, p), 2);
  EXPECT_FALSE(p.ProprieteExiste(u"a"));
  EXPECT_FALSE(p.ProprieteExiste(u"b"));
  // Losing its only property does not remove the nested tree itself.
  EXPECT_EQ(p.GetAvecException(u"c").VProprietes->NbProprietes(), 0);
  EXPECT_EQ(p.GetAvecException(u"e").AsCardinal(), 9u);
}

TEST(SauvegardeurTLV, CorruptInputIsRefusedInTheSystemsWords) {
  // The message shows the six bytes found in hexadecimal; the last is 78 ("x") where 76 ("v") is
  // expected.
  EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(TOctets().Txt("TLVtlx").I32(0).b),
            u"Header \"TLVtlv\" non respecté, trouvé $544C56746C78");
  EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(TOctets().Sig().I32(-1).b),
            u"Corruption : header indique -1 propriétés");
  EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(TOctets().Sig().I32(1).I32(0).b),
            u"Corruption : nom de propriété vide");
  EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(TOctets().Sig().I32(1).Nom("a").U8(4).I32(-2).b),
            u"Corruption : taille de propriété vide");
  // The stream ends inside a block, or a size runs past its end: the read error,
  // without allocating what the size claims.
  EXPECT_EQ(MessageLecture<EReadError>(TOctets().Sig().I32(2).Nom("a").U8(0).I32(4).I32(1).b),
            u"Erreur de lecture du flux");
  EXPECT_EQ(MessageLecture<EReadError>(TOctets().Sig().I32(1).I32(0x7FFFFFFF).b), u"Erreur de lecture du flux");
  EXPECT_EQ(MessageLecture<EReadError>(TOctets().Sig().I32(1).Nom("a").U8(8).I32(0x7FFFFFF0).b),
            u"Erreur de lecture du flux");
  // The stream ends after three bytes of the signature, so this is a read error and not a wrong
  // header.
  EXPECT_EQ(MessageLecture<EReadError>(TOctets().Txt("TLV").b), u"Erreur de lecture du flux");
  // Twice the same name (case ignored): the tree's duplicate error.
  EXPECT_THROW(Lire(TOctets().Sig().I32(2).Nom("a").U8(5).I32(1).U8(1).Nom("A").U8(5).I32(1).U8(0).b,
                    *std::make_unique<TProprietes>()),
               EListError);

  // Nesting deeper than any settings tree: refused before the stack runs out.
  TOctets profond;
  // Each level adds 16 bytes, about 1.6 MB in all. The empty block after the loop ends the nesting
  // properly, so depth is the only reason left to refuse it.
  for (int i = 0; i < 100000; ++i) profond.Sig().I32(1).Nom("n").U8(6);
  profond.Sig().I32(0);
  EXPECT_EQ(MessageLecture<EExceptionSauvegardeurTLV>(profond.b),
            u"Corruption : propriétés imbriquées sur plus de 256 niveaux");
}

TEST(SauvegardeurTLV, FailedReadKeepsWhatWasRead) {
  TProprietes p;
  // "a" is complete, the size of "b" is -1, and the third property announced is never reached.
  TBytes octets = TOctets().Sig().I32(3).Nom("a").U8(5).I32(1).U8(1).Nom("b").U8(4).I32(-1).b;
  EXPECT_THROW(Lire(octets, p), EExceptionSauvegardeurTLV);
  EXPECT_TRUE(p.ProprieteExiste(u"a"));
  EXPECT_FALSE(p.ProprieteExiste(u"b"));
}

// The tree accepts an empty name, but the reader treats one as corruption, so the writer has to
// refuse it.
TEST(SauvegardeurTLV, EmptyNameIsNotWritten) {
  TProprietes p;
  p.Ajouter(u"", 1);
  TBytesStream flux;
  try {
    TSauvegardeurTLV::EcrireTLV(&p, &flux);
    FAIL();
  } catch (const EExceptionSauvegardeurTLV& e) {
    EXPECT_EQ(e.Message(), u"EcrireTLV : écriture d'une propriété de nom vide");
  }
}

TEST(SauvegardeurTLV, SaverWorksFromTheStreamPosition) {
  TProprietes p;
  p.Ajouter(u"x", 1);
  TBytesStream flux;
  TSauvegardeurTLV s(&flux);
  s.Ecrire(&p);
  s.Ecrire(&p);
  s.Ecrire(nullptr);  // nothing
  EXPECT_EQ(flux.Size(), 2 * 24);
  // The two blocks lie one after the other. The first read must stop at 24, exactly where the
  // second begins, for the next read to find its signature.
  s.Rewind();
  TProprietes r;
  EXPECT_EQ(s.Lire(&r), 0);
  EXPECT_EQ(flux.Position(), 24);
  // The same tree is filled again without a duplicate error on "x", because each read empties it
  // first.
  EXPECT_EQ(s.Lire(&r), 0);
  EXPECT_EQ(r.Get(u"x", 0), 1);
}

TEST(SauvegardeurTLV, FileIsReplacedWholeOrNotAtAll) {
  std::filesystem::path dossier = nvtest::FreshFolder("tlv");
  String nom = FromUtf8((dossier / "colonnes.bin").string());
  TProprietes p;
  p.Ajouter(u"largeur", 120);
  TSauvegardeurTLV::EcrireFichierTLV(&p, nom);
  ::chmod((dossier / "colonnes.bin").c_str(), 0640);

  // A tree that cannot be written leaves the old file as it was, and no temporary file.
  TProprietes mauvais;
  mauvais.Ajouter(u"", 1);
  EXPECT_THROW(TSauvegardeurTLV::EcrireFichierTLV(&mauvais, nom), EExceptionSauvegardeurTLV);
  TProprietes r;
  EXPECT_EQ(TSauvegardeurTLV::LireFichierTLV(&r, nom), 0);
  EXPECT_EQ(r.Get(u"largeur", 0), 120);

  // A writer killed in the middle of writing leaves the old file whole.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child must not fall back into the test framework: it catches everything, then leaves
  // through _exit, which runs no exit handlers and does not flush buffers copied from the parent.
  if (pid == 0) {
    TProprietes gros;
    for (int i = 0; i < 2000; ++i) gros.Ajouter(u"v" + IntToStr(i), i);
    try {
      TSauvegardeurTLV::EcrireFichierTLV(&gros, nom);
    } catch (...) {
    }
    _exit(0);
  }
  int statut = 0;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &statut, 0);
  TProprietes apres;
  TSauvegardeurTLV::LireFichierTLV(&apres, nom);
  // The kill may land before, during or after the replacement, so both the old and the new content
  // are right. A half-written file would satisfy neither value or would already have raised in the
  // read above.
  EXPECT_TRUE(apres.Get(u"largeur", 0) == 120 || apres.Get(u"v1999", -1) == 1999);

  p.Affecter(u"largeur", 80);
  TSauvegardeurTLV::EcrireFichierTLV(&p, nom);
  TSauvegardeurTLV::LireFichierTLV(&r, nom);
  EXPECT_EQ(r.Get(u"largeur", 0), 80);
  struct stat st;
  ASSERT_EQ(::stat((dossier / "colonnes.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // permissions of the replaced file kept

  int fichiers = 0;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    (void)e;
    ++fichiers;
  }
  // The killed writer may have left its temporary file behind, never a broken target.
  EXPECT_LE(fichiers, 2);
}

}  // namespace
