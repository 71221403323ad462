// The formatter of base files and command streams, and the registry that
// chooses a formatter class for a file and reads a file's version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "communication/channels/FichierReseau.h"
#include "database/InitialisationDatabase.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/FormateurEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// A kind that accepts any signature, and one that accepts the test kind's.
class TFormateurToutEssai : public TFormateurEssai {
  NV_CLASSE(TFormateurToutEssai, TFormateurEssai);

 public:
  using TFormateurEssai::TFormateurEssai;
  // Static, hence shared by all tests of the program: it must be cleared before a test checks its
  // content.
  static inline std::vector<uint16_t> SignaturesVues;
  static bool ReconnaitSignature(uint16_t ASignature, StringView, IFormatter*) {
    // Recorded before accepting, so a test sees which signatures got as far as this class.
    SignaturesVues.push_back(ASignature);
    return true;
  }
};

class TListeDeuxFormateurs : public TListeNetFormatterClass {
  NV_CLASSE(TListeDeuxFormateurs, TListeNetFormatterClass);

 public:
  TListeDeuxFormateurs() : TListeNetFormatterClass(nullptr) {}
  void Initialiser() override {
    FClasseCourante = ClasseNetFormatter<TFormateurEssai>();
    // The order decides the choice: the class that accepts any signature has to stay last, or it
    // would be picked for the test kind's files too.
    FClassesConnues = {ClasseNetFormatter<TFormateurEssai>(), ClasseNetFormatter<TFormateurToutEssai>()};
  }
};

// A file of the test kind with this version.
TBytes FichierEssai(std::initializer_list<uint32_t> version, uint16_t signature = TFormateurEssai::kSignature) {
  // The layout is a 2-byte signature, then the version, then a string. The string stands for the
  // rest of a file, so reading a version has to stop before the end of the bytes.
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.EcrireWord(signature);
  TypeVersion::Create(version).Serialiser(f.CommeIFormatter());
  f.EcrireString(u"suite");
  return flux.Octets();
}

void Ecrire(const fs::path& chemin, const TBytes& octets) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // tests reopen the file. Opening it this way also empties an existing file.
  std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(octets.data()),
                                                static_cast<std::streamsize>(octets.size()));
}

class NetFormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
  }
  int32_t Version(const fs::path& chemin) {
    // Both outputs are reset before each call, so a result left by an earlier file cannot satisfy
    // a later check.
    classe = nullptr;
    version = {};
    return liste->LireVersionFichier(0, chemin.u16string(), classe, version, genre, infos);
  }
  RefPtr<TListeDeuxFormateurs> liste = New<TListeDeuxFormateurs>();
  TNetFormatterClass classe = nullptr;
  TypeVersion version;
  TypeProduitNorvane genre = PNV_NONASSIGNE;
  RefPtr<IGestionSecretChiffrementSymetrique> infos;
};

}  // namespace

TEST(ExtensionNomFichier, LePointApresLeDernierSeparateur) {
  // Only the last dot counts, and only if it follows the last '/', '\\' or ':'. In
  // "/bases.v2/utilisateurs" the dot belongs to a folder, so the extension is empty; "D:.net"
  // gives ".net" because the colon separates too; "fin." keeps its lone dot.
  const std::pair<const char16_t*, const char16_t*> cas[] = {
      {u"/bases/utilisateurs.profils", u".profils"}, {u"/bases.v2/utilisateurs", u""},
      {u"C:\\bases.v2\\base", u""},                 {u"C:base.net", u".net"},
      {u"archive.tar.gz", u".gz"},                  {u"fin.", u"."},
      {u"", u""},                                   {u"D:.net", u".net"}};
  for (const auto& [nom, extension] : cas) EXPECT_EQ(ExtensionNomFichier(nom), String(extension)) << ToUtf8(nom);
}

TEST_F(NetFormatterTest, LaClasseDUnFluxSeChoisitParSaSignature) {
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // Shorter than 2 bytes: signature 0, offered to each known class in order.
  f.EcrireByte(0x56);
  flux.SetPosition(1);
  TFormateurToutEssai::SignaturesVues.clear();
  EXPECT_EQ(liste->FormatterClassPour(f.CommeIFormatter(), u""), ClasseNetFormatter<TFormateurToutEssai>());
  // One entry only: the test kind refused signature 0, then the catch-all class was asked once.
  EXPECT_EQ(TFormateurToutEssai::SignaturesVues, std::vector<uint16_t>{0});
  EXPECT_EQ(flux.Position(), 1);
  // Two classes accept it: the first declared is chosen; the position stays.
  flux.SetPosition(0);
  f.EcrireWord(TFormateurEssai::kSignature);
  f.EcrireInteger(5);
  // The cursor is at the end here, after 2 + 4 = 6 bytes, so the signature has to be read from the
  // start of the stream and the cursor put back afterwards.
  EXPECT_EQ(liste->FormatterClassPour(f.CommeIFormatter(), u".profils"), ClasseNetFormatter<TFormateurEssai>());
  EXPECT_EQ(flux.Position(), 6);
  EXPECT_EQ(liste->FormatterClassCourante(), ClasseNetFormatter<TFormateurEssai>());
  EXPECT_EQ(ClasseNetFormatter<TFormateurEssai>()->Nom(), u"TFormateurEssai");
  EXPECT_EQ(ClasseNetFormatter<TFormateurEssai>()->ProduitFichier(), PNV_BASEUTILISATEUR);
  EXPECT_EQ(ClasseNetFormatter<TFormateurEssai>()->GenreEcriture(), 0);
  EXPECT_EQ(ClasseNetFormatter<TFormateurEssai>()->EncodageParDefaut(), TEncoding::UTF8());
}

TEST_F(NetFormatterTest, LaVersionDUnFormateurLaissePositionEtRefuseLaVersionZero) {
  // The result is 1 when a version is read and -1 when its first number is zero or absent: {0, 9}
  // is refused in spite of its 9. The class is found in all three cases, since the signature is
  // good.
  for (const auto& [contenu, attendu] : std::vector<std::pair<TBytes, int32_t>>{
           {FichierEssai({2024, 0, 1, 0}), 1}, {FichierEssai({0, 9}), -1}, {FichierEssai({}), -1}}) {
    TFluxMemoire flux(contenu);
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    // A position in the middle of the data: the call must neither start reading from there nor
    // leave the cursor elsewhere.
    flux.SetPosition(3);
    EXPECT_EQ(liste->LireVersionFormateur(0, f.CommeIFormatter(), u"", classe, version, genre, infos), attendu);
    EXPECT_EQ(flux.Position(), 3);
    EXPECT_EQ(classe, ClasseNetFormatter<TFormateurEssai>());
  }
  // A signature no class knows: -1, without class.
  RefPtr<TListeFormateursEssai> seule = New<TListeFormateursEssai>();
  TFluxMemoire flux(FichierEssai({2024}, 0x1234));
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  EXPECT_EQ(seule->LireVersionFormateur(0, f.CommeIFormatter(), u"", classe, version, genre, infos), -1);
  // The loop above left a class in this variable, so null here shows that the call clears it when
  // it finds none.
  EXPECT_EQ(classe, nullptr);
}

TEST_F(NetFormatterTest, LaVersionDUnFichier) {
  const fs::path dossier = FreshFolder("versions");
  const fs::path absent = dossier / "absent.profils";
  // The codes met below: 1 for a version read, -1 for a zero version, -2 for a file that exists
  // but cannot be read, -3 for a missing file or a folder.
  EXPECT_EQ(Version(absent), -3);
  // Asking for the version must not create the file.
  EXPECT_FALSE(fs::exists(absent));
  EXPECT_EQ(Version(dossier), -3);

  const fs::path bon = dossier / "bon.profils";
  Ecrire(bon, FichierEssai({2024, 0, 1, 0}));
  EXPECT_EQ(Version(bon), 1);
  EXPECT_EQ(version, TypeVersion::Create({2024, 0, 1, 0}));
  EXPECT_EQ(genre, PNV_BASEUTILISATEUR);
  EXPECT_EQ(classe, ClasseNetFormatter<TFormateurEssai>());

  const fs::path zero = dossier / "zero.profils";
  Ecrire(zero, FichierEssai({0, 5}));
  EXPECT_EQ(Version(zero), -1);

  // Held open for writing by another opener: still read.
  {
    TFichierReseau* ecrivain = NewObject<TFichierReseau>(bon.u16string(), 2, false, false, false);
    EXPECT_EQ(Version(bon), 1);
    // Released before the next block, which opens the same file in the mode that keeps others out.
    ecrivain->Free();
  }
  // Held by an opener that lets nobody else in: unreadable.
  {
    TFichierReseau* exclusif = NewObject<TFichierReseau>(bon.u16string(), 3, false, false, false);
    EXPECT_EQ(Version(bon), -2);
    exclusif->Free();
  }
  // A header cut short: unreadable too.
  const fs::path coupe = dossier / "coupe.profils";
  TBytes octets = FichierEssai({2024, 0, 1, 0});
  // The signature still fits in the 8 bytes, but the version breaks off. The answer is -2,
  // different from the -1 of a complete header whose version is zero.
  octets.resize(8);
  Ecrire(coupe, octets);
  EXPECT_EQ(Version(coupe), -2);
}

TEST_F(NetFormatterTest, LesCommandesSEcriventSousLeurAliasEtSeRelisentSousLeurClasse) {
  TFluxMemoire flux;
  TBinaryFormatter binaire(TEncoding::UTF8(), &flux, false);
  // f writes through binaire into the same flux, so the two share one cursor. The test relies on
  // this: it writes with f, rewinds flux, then reads the raw strings with binaire.
  TNetFormatter* f = ClasseNetFormatter<TFormateurEssai>()->CreerSurFormateur(binaire.CommeIFormatter(), nullptr, nullptr);
  RefPtr<IMetaInfoClasse> mp = DeclarerClasseSerialisable<TCommandeModificationParametreBase>();
  f->EcrireMetaInfo(mp.get());
  RefPtr<IMetaInfoClasse> erreur = DeclarerClasseSerialisable<TErreur>();
  f->EcrireMetaInfo(erreur.get());
  flux.SetPosition(0);
  String nom;
  binaire.LireString(nom);
  // The command's class is stored under its short alias, while TErreur, which has none here, is
  // stored under its class name in capitals.
  EXPECT_EQ(nom, u"MP");
  binaire.LireString(nom);
  EXPECT_EQ(nom, u"TERREUR");
  flux.SetPosition(0);
  // After a second rewind the same bytes are read through f, which turns both stored names back
  // into the classes they came from.
  EXPECT_EQ(f->LireMetaInfo()->GetNom(), mp->GetNom());
  EXPECT_EQ(f->LireMetaInfo()->GetNom(), erreur->GetNom());
  // The sections of a file are the concrete formatter's: none here.
  TCustomNetDonnee* donnee = reinterpret_cast<TCustomNetDonnee*>(1);
  EXPECT_FALSE(f->ProchaineEstDonnee());
  EXPECT_EQ(f->LireDonnee(donnee), nullptr);
  EXPECT_EQ(donnee, nullptr);
  EXPECT_EQ(f->TraduireNomNetDonnee(u"PARAMBASE"), u"PARAMBASE");
  f->Free();
}
