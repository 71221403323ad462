/*
 * Checks reading and writing whole texts through memory streams, files and module resources. A
 * byte order mark at the start decides the encoding, and the encoding passed by the caller serves
 * when there is none. The counts returned are in bytes and include the mark. Small helpers write
 * and read raw bytes without the classes under test, so that a fault in reading cannot hide one in
 * writing. The last test covers who owns an encoding object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/texts/FluxTexte.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes exactly as given, with no line break translation, and an existing
// file is replaced.
void EcrireFichierFlux(const fs::path& p, const TBytes& octets) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
}

TBytes LireFichierFlux(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  // The empty braces make a default iterator, which marks the end of the stream.
  return TBytes(std::istreambuf_iterator<char>(f), {});
}

String CheminFlux(const fs::path& p) { return FromUtf8(p.string()); }
}  // namespace

TEST(FluxTexte, DetectsTheByteOrderMark) {
  struct Case { TBytes octets; TEncoding* defaut; const char16_t* texte; TEncoding* attendu; };
  const Case cases[] = {
      {{0xEF, 0xBB, 0xBF}, TEncoding::ANSI(), u"", TEncoding::UTF8()},
      {{0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, TEncoding::ANSI(), u"é", TEncoding::UTF8()},
      {{0xFF, 0xFE, 0xE9, 0x00}, TEncoding::UTF8(), u"é", TEncoding::Unicode()},
      {{0xFE, 0xFF, 0x00, 0xE9}, TEncoding::UTF8(), u"é", TEncoding::BigEndianUnicode()},
      {{0xE9, 0x80}, TEncoding::ANSI(), u"é€", TEncoding::ANSI()},
      {{0xC3, 0xA9}, TEncoding::UTF8(), u"é", TEncoding::UTF8()},
      {{0xEF, 0xBB}, TEncoding::ANSI(), u"ï»", TEncoding::ANSI()},  // a cut mark is no mark
  };
  for (const Case& c : cases) {
    TFluxMemoireTexte flux(c.octets);
    TEncoding* detecte = nullptr;
    // Starts with old content to show that it is replaced, even when the stream holds nothing but
    // a mark.
    String texte = u"ancien";
    // The count covers the mark as well: three bytes are reported for the first row, though the
    // text is empty.
    EXPECT_EQ(LireTexteFluxEncodage(flux, texte, c.defaut, detecte), static_cast<int64_t>(c.octets.size()));
    EXPECT_EQ(texte, c.texte);
    EXPECT_EQ(detecte, c.attendu);
  }
}

TEST(FluxTexte, ReadsFilesWithOrWithoutMark) {
  fs::path dossier = nvtest::FreshFolder("fluxtexte");
  EcrireFichierFlux(dossier / "bom.txt", {0xEF, 0xBB, 0xBF});
  EcrireFichierFlux(dossier / "vide.txt", {});
  EcrireFichierFlux(dossier / "ansi.txt", {'c', 'a', 'f', 0xE9});
  EcrireFichierFlux(dossier / "utf16.txt", {0xFF, 0xFE, 'o', 0, 'k', 0});

  String texte = u"x";
  TFichierTexte bom(CheminFlux(dossier / "bom.txt"), fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(bom.LireContenu(texte, TEncoding::ANSI()), 3);
  EXPECT_EQ(texte, u"");
  TEncoding* detecte = nullptr;
  // The same open file was read to its end just above, and three bytes again shows that each
  // reading starts from the beginning.
  EXPECT_EQ(LireTexteFluxEncodage(bom, texte, TEncoding::ANSI(), detecte), 3);
  EXPECT_EQ(detecte, TEncoding::UTF8());

  TFichierTexte vide(CheminFlux(dossier / "vide.txt"), fmOpenRead);
  // The previous reading left the text empty, so it is filled again; otherwise an untouched
  // variable would pass the check below.
  texte.assign(1, u'x');
  EXPECT_EQ(vide.LireContenu(texte, TEncoding::UTF8()), 0);
  EXPECT_EQ(texte, u"");

  TFichierTexte ansi(CheminFlux(dossier / "ansi.txt"), fmOpenRead);
  EXPECT_EQ(ansi.LireContenu(texte, TEncoding::ANSI()), 4);
  EXPECT_EQ(texte, u"café");
  // The same bytes under another default: 0xE9 announces two more bytes in UTF-8, none come, and a
  // replacement character is given.
  EXPECT_EQ(ansi.LireContenu(texte, TEncoding::UTF8()), 4);  // read again from the start
  EXPECT_EQ(texte, u"caf\uFFFD");

  TFichierTexte utf16(CheminFlux(dossier / "utf16.txt"), fmOpenRead);
  // Two bytes of mark and four of text make 6. The mark overrides the UTF-8 default.
  EXPECT_EQ(utf16.LireContenu(texte, TEncoding::UTF8()), 6);
  EXPECT_EQ(texte, u"ok");
}

TEST(FluxTexte, WritesTheWholeFile) {
  fs::path dossier = nvtest::FreshFolder("ecriture");
  String chemin = CheminFlux(dossier / "sortie.txt");
  {
    TFichierTexte f(chemin, fmCreate);
    // Three bytes of mark, two for each é and one for t: 3 + 5 = 8.
    EXPECT_EQ(f.EcrireContenu(u"été", TEncoding::UTF8()), 8);
  }
  EXPECT_EQ(LireFichierFlux(dossier / "sortie.txt"), (TBytes{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 't', 0xC3, 0xA9}));
  {
    TFichierTexte f(chemin, fmOpenReadWrite);
    // ANSI has no mark, so a single byte is written, and the file must shrink from 8 bytes to 1.
    EXPECT_EQ(f.EcrireContenu(u"é", TEncoding::ANSI()), 1);  // shorter: the old tail goes
  }
  EXPECT_EQ(LireFichierFlux(dossier / "sortie.txt"), TBytes{0xE9});
  {
    TFichierTexte f(chemin, fmOpenReadWrite);
    EXPECT_EQ(f.EcrireContenu(u"", TEncoding::UTF8()), 0);
  }
  EXPECT_EQ(fs::file_size(dossier / "sortie.txt"), 0u);  // no mark alone
  {
    TFichierTexte f(chemin, fmOpenReadWrite);
    EXPECT_EQ(f.EcrireContenu(u"aé", TEncoding::BigEndianUnicode()), 6);
    String relu;
    // Reads back through the object that has just written, so the position left at the end must
    // not matter. The mark wins over the ANSI default.
    EXPECT_EQ(f.LireContenu(relu, TEncoding::ANSI()), 6);
    EXPECT_EQ(relu, u"aé");
  }
}

TEST(FluxTexte, StreamErrorsReachTheCaller) {
  fs::path dossier = nvtest::FreshFolder("erreurs");
  String absent = CheminFlux(dossier / "absent.txt");
  try {
    TFichierTexte f(absent, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    // Compares just the start of the message, because what follows the path is not fixed here.
    EXPECT_EQ(e.Message().rfind(u"Impossible d'ouvrir le fichier \"" + absent + u"\". ", 0), 0u);
  }
  // The parent folder does not exist, and creating a file does not create it.
  EXPECT_THROW(TFichierTexte(CheminFlux(dossier / "nulle/part.txt"), fmCreate), EFCreateError);
  EXPECT_THROW(TFichierTexte(CheminFlux(dossier), fmOpenRead), EFOpenError);  // a folder is no text file
  {
    EcrireFichierFlux(dossier / "lecture.txt", {'a'});
    TFichierTexte f(CheminFlux(dossier / "lecture.txt"), fmOpenRead);
    // The file was opened for reading only, so the failure comes from the write and not from the
    // constructor.
    EXPECT_THROW(f.EcrireContenu(u"b", TEncoding::UTF8()), EStreamError);
  }
}

namespace {
// Stands in for the platform's resource lookup: it knows a single resource, "FR" in little-endian
// UTF-16 with its mark, and answers false for the others.
bool ChargeurDeTest(uintptr_t module, StringView nom, StringView type, TBytes& contenu) {
  if (module != 0 || nom != u"DICO" || type != u"DRC") return false;
  contenu = {0xFF, 0xFE, 'F', 0, 'R', 0};
  return true;
}
}  // namespace

TEST(FluxTexte, ReadsModuleResources) {
  // The loader is shared by the process, so the previous one is kept and put back at the end of
  // the test.
  TChargeurRessources avant = DefinirChargeurRessources(&ChargeurDeTest);
  String texte;
  TRessourceTexte r(0, u"DICO", u"DRC");
  EXPECT_EQ(r.LireContenu(texte, TEncoding::ANSI()), 6);
  EXPECT_EQ(texte, u"FR");
  // A resource can be read but not written.
  EXPECT_THROW(r.Write("x", 1), EStreamError);
  try {
    // A missing resource is reported by the constructor, before any reading.
    TRessourceTexte absente(0, u"AUTRE", u"DRC");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), u"Ressource AUTRE non trouvée");
  }
  DefinirChargeurRessources(avant);
}

TEST(FluxTexte, OwnedEncodingsAreReleasedStandardOnesKept) {
  TEncoding* propre = TEncoding::GetEncoding(1252);
  // Both variables point to the same object, so freeing the old value of detecte would also
  // destroy the default still in use.
  TEncoding* detecte = propre;
  TFluxMemoireTexte flux(TBytes{0xEF, 0xBB, 0xBF, 'a'});
  String texte;
  // The caller's own default handed in as the variable too is not freed.
  EXPECT_EQ(LireTexteFluxEncodage(flux, texte, propre, detecte), 4);
  EXPECT_EQ(detecte, TEncoding::UTF8());
  // Uses the encoding after the call, when detecte has already moved on to UTF-8, to show that it
  // is still alive.
  EXPECT_EQ(propre->GetBytes(u"€"), TBytes{0x80});
  TFluxMemoireTexte sansMarque(TBytes{0x80});
  // With no mark the caller's encoding does the decoding, and it remains the caller's to release.
  EXPECT_EQ(sansMarque.LireContenu(texte, propre), 1);
  EXPECT_EQ(texte, u"€");
  TEncoding* standard = TEncoding::UTF8();
  // The variable is set to null in both cases, but a standard encoding is shared and survives, as
  // the next call to UTF8() shows.
  LibererEncodage(standard);
  EXPECT_EQ(standard, nullptr);
  EXPECT_EQ(TEncoding::UTF8()->CodePage(), 65001u);
  // Comes last because the readings above still needed this object. After it, the null variable
  // can no longer lead to the freed encoding.
  LibererEncodage(propre);
  EXPECT_EQ(propre, nullptr);
}
