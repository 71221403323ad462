// The skeleton of a base file: its elements, their kinds and sizes, a file
// written whole or in part from it, the pieces of a raw-data splitter; and
// the end-of-read verification report with its list of article numbers.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/InitialisationDatabase.h"
#include "database/basefiles/ContexteSerialisationNetBase.h"
#include "database/basefiles/RapportVerificationFinLecture.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

class SqueletteNetFichierTest : public ::testing::Test {
 protected:
  // Each test gets an emptied folder and a single path in it; Fichier creates its file there anew
  // at each call.
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    chemin = FreshFolder("squelette") / "base.base";
  }

  // A file of two cards, a link and, when asked, two commands.
  std::vector<uint8_t> Fichier(bool AAvecCommandes) {
    TBaseFichierEssai b(InstanciateurEssai());
    EXPECT_TRUE(b->SetNomBase(chemin.u16string(), false));
    b.Fichier()->Creer(2);
    const uint32_t alpha = CreerFiche(b.Base->Fiches, u"Alpha", 1);
    CreerFiche(b.Base->Fiches, u"Bêta", 2);
    TypeLienEssai lien;
    // The link refers to its card by article number, the value CreerFiche returned for "Alpha".
    lien.Fiche = alpha;
    b.Base->Liens->CreerArticle(lien);
    EXPECT_EQ(b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true), nullptr);
    // The commands are added after the whole write, through the file's own method, and so end up
    // behind the blocks. The base serialises them itself, against its journal block.
    if (AAvecCommandes) {
      std::vector<TypeCommandeSerialisee> commandes;
      for (int32_t i : {1, 2})
        commandes.push_back(b->LectureEcritureCommandes()->SerialiserCommande(CommandeMP(b->BlocJournal(), i, i).get()));
      b.Fichier()->EcrireCommandes(commandes);
    }
    return OctetsFichier(chemin);
  }

  fs::path chemin;
};

// A formatter of the article base file over bytes, with the source of the test exchange.
struct TLecteurSquelette {
  // The members are built in the order of their declaration, which matters: Binaire takes the
  // address of Flux, and the formatter is created on Binaire once both exist.
  explicit TLecteurSquelette(const std::vector<uint8_t>& octets)
      : Flux(octets), Binaire(TEncoding::UTF8(), &Flux, false) {
    Formateur = ClasseNetFormatter<TNetDatabaseFormatter>()->CreerSurFormateur(
        Binaire.CommeIFormatter(), nullptr,
        RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(New<TEchangeSecretDeTest>()));
  }
  // The formatter is freed here, before the members it relies on are destroyed.
  ~TLecteurSquelette() { Formateur->Free(); }
  // Gives null if the class found for the base format did not create a TNetDatabaseFormatter; the
  // tests use the result without checking it.
  INetFormatterMonoFichier* MonoFichier() { return dynamic_cast<TNetDatabaseFormatter*>(Formateur); }

  TFluxMemoire Flux;
  TBinaryFormatter Binaire;
  TNetFormatter* Formateur;
};

// A splitter with predictable answers. Its mode depends on the kind, so that a test can see which
// elements are passed on to Completer: the blocks, and not the parameters.
class TDecoupeurEssai : public TAvecInterfaces<TObjetInterfacable, IDecoupeurDonneesBrutes> {
 public:
  TDecoupeurEssai() : TAvecInterfaces(true) {}
  TypeModeDecoupage ModeDecoupage(TypeGenreElementSquelette AGenre, const String&) override {
    return AGenre == GES_NetDonnee ? MD_FonctionInfosClient : MD_Statique;
  }
  int32_t TailleEmpreinte() override { return 4; }
  std::vector<TypeInfosDonneesBrute> Decouper(TypeGenreElementSquelette, const String&, int64_t ADebut,
                                              const std::vector<uint8_t>& AOctets) override {
    // The whole element makes one piece, and its print is the sum of its bytes modulo 256: bytes
    // 200 and 100 give 300, hence 44.
    TypeInfosDonneesBrute piece;
    piece.Debut = ADebut;
    piece.Taille = static_cast<int64_t>(AOctets.size());
    uint8_t somme = 0;
    for (uint8_t o : AOctets) somme = static_cast<uint8_t>(somme + o);
    piece.Empreinte = {somme};
    return {piece};
  }
  void Completer(TypeGenreElementSquelette, const String&, std::vector<TypeInfosDonneesBrute>& AInfos) override {
    // The value 99 marks the pieces that came through here; the others keep 0.
    for (TypeInfosDonneesBrute& p : AInfos) p.IdentFin = 99;
  }
};

}  // namespace

TEST_F(SqueletteNetFichierTest, LeSqueletteListeLesElementsDuFichier) {
  const std::vector<uint8_t> octets = Fichier(true);
  TLecteurSquelette lecteur(octets);
  // Building the skeleton must neither depend on the position of the stream nor change it, so the
  // test starts from a place that is not the beginning.
  lecteur.Flux.SetPosition(11);
  std::unique_ptr<TSqueletteNetFichier> squelette = lecteur.MonoFichier()->ConstruireSquelette(nullptr);
  EXPECT_EQ(lecteur.Flux.Position(), 11);
  // An empty set of kinds means no filter: one element of parameters, three blocks and one of
  // commands make 5.
  ASSERT_EQ(squelette->GetNombreElements({}), 5);
  EXPECT_EQ(squelette->GetNombreElements({GES_NetDonnee}), 3);
  EXPECT_EQ(squelette->GetNombreElements({GES_Commandes}), 1);
  EXPECT_EQ(squelette->GetNombreElements({GES_ParametresBase, GES_Commandes}), 2);
  EXPECT_EQ(squelette->FTailleEmpreinte, 0);
  EXPECT_EQ(squelette->FVersionBase, VersionLogicielEssai());
  EXPECT_EQ(squelette->FProduitEcrivain, PNV_TS);
  EXPECT_EQ(squelette->FEnteteNetBase.NombreNetDonnees, 3);
  EXPECT_TRUE(squelette->FGestionEnteteNetBase);
  const std::vector<String> noms = {u"PARAMETRES", u"FICHES", u"LIENS", u"JOURNAL", u"COMMANDES"};
  // The elements must follow one another without gap or overlap. The check starts where the first
  // one starts, whatever comes before it, and each end has to be the next start, up to the last
  // byte of the file.
  int64_t fin = squelette->GetElement(0)->Debut();
  for (int32_t i = 0; i < 5; ++i) {
    const TElementSquelette* e = squelette->GetElement(i);
    EXPECT_EQ(e->Nom(), noms[static_cast<size_t>(i)]);
    EXPECT_EQ(e->Debut(), fin) << i;
    EXPECT_TRUE(e->InfosDonneesBrute().empty());
    fin = e->Debut() + e->Taille();
  }
  EXPECT_EQ(fin, static_cast<int64_t>(octets.size()));

  // Without commands, no element for them.
  TLecteurSquelette sans(Fichier(false));
  EXPECT_EQ(sans.MonoFichier()->ConstruireSquelette(nullptr)->GetNombreElements({GES_Commandes}), 0);
}

TEST_F(SqueletteNetFichierTest, UnFichierSEcritEntierOuEnPartieDepuisSonSquelette) {
  const std::vector<uint8_t> octets = Fichier(true);
  TLecteurSquelette lecteur(octets);
  std::unique_ptr<TSqueletteNetFichier> squelette = lecteur.MonoFichier()->ConstruireSquelette(nullptr);
  // Whole: the same bytes (the same secret block written again).
  TFluxMemoire entier;
  TBinaryFormatter cible(TEncoding::UTF8(), &entier, false);
  // The two sets are the names to leave out and the kinds to keep; both empty, everything is
  // written. The bytes are drawn from the reader that built the skeleton, which must still be
  // alive.
  lecteur.MonoFichier()->EcrireDepuisSquelette(squelette.get(), cible.CommeIFormatter(), {}, {});
  EXPECT_EQ(entier.Octets(), octets);
  // The blocks only, one of them left out: no header.
  TFluxMemoire partie;
  TBinaryFormatter cible2(TEncoding::UTF8(), &partie, false);
  lecteur.MonoFichier()->EcrireDepuisSquelette(squelette.get(), cible2.CommeIFormatter(), {u"LIENS"}, {GES_NetDonnee});
  std::vector<uint8_t> attendu;
  // Elements 1 and 3 are FICHES and JOURNAL; 2 is LIENS, left out by name. The blocks are copied
  // byte for byte, so the expected content is simply their two ranges end to end.
  for (int32_t i : {1, 3}) {
    const TElementSquelette* e = squelette->GetElement(i);
    attendu.insert(attendu.end(), octets.begin() + e->Debut(), octets.begin() + e->Debut() + e->Taille());
  }
  EXPECT_EQ(partie.Octets(), attendu);
  // The whole file but a block: its header counts one block less and it reads.
  TFluxMemoire moins;
  TBinaryFormatter cible3(TEncoding::UTF8(), &moins, false);
  lecteur.MonoFichier()->EcrireDepuisSquelette(squelette.get(), cible3.CommeIFormatter(), {u"JOURNAL"}, {});
  TLecteurSquelette relu(moins.Octets());
  std::unique_ptr<TSqueletteNetFichier> s2 = relu.MonoFichier()->ConstruireSquelette(nullptr);
  // The header is adjusted, not copied: 3 blocks less JOURNAL make 2, the number of blocks then
  // found. A header still announcing 3 would disagree with the content.
  EXPECT_EQ(s2->FEnteteNetBase.NombreNetDonnees, 2);
  EXPECT_EQ(s2->GetNombreElements({GES_NetDonnee}), 2);
}

TEST_F(SqueletteNetFichierTest, UnDecoupeurCoupeLesElementsEnMorceaux) {
  const std::vector<uint8_t> octets = Fichier(true);
  TLecteurSquelette lecteur(octets);
  RefPtr<TDecoupeurEssai> decoupeur = New<TDecoupeurEssai>();
  std::unique_ptr<TSqueletteNetFichier> squelette = lecteur.MonoFichier()->ConstruireSquelette(decoupeur.get());
  EXPECT_EQ(squelette->FTailleEmpreinte, 4);
  for (int32_t i = 0; i < squelette->GetNombreElements({}); ++i) {
    const TElementSquelette* e = squelette->GetElement(i);
    // The commands are not cut, even with a splitter: their element has no piece.
    if (e->Genre() == GES_Commandes) {
      EXPECT_TRUE(e->InfosDonneesBrute().empty());
      continue;
    }
    ASSERT_EQ(e->InfosDonneesBrute().size(), 1u) << ToUtf8(e->Nom());
    const TypeInfosDonneesBrute& piece = e->InfosDonneesBrute()[0];
    EXPECT_EQ(piece.Debut, e->Debut());
    EXPECT_EQ(piece.Taille, e->Taille());
    uint8_t somme = 0;
    // The sum is made again over the element's range in the file, which proves that the splitter
    // received exactly those bytes.
    for (int64_t k = e->Debut(); k < e->Debut() + e->Taille(); ++k) somme = static_cast<uint8_t>(somme + octets[static_cast<size_t>(k)]);
    EXPECT_EQ(piece.Empreinte, std::vector<uint8_t>{somme});
    // Only the blocks were completed. PARAMETRES has the static mode, so its piece keeps 0.
    EXPECT_EQ(piece.IdentFin, e->Genre() == GES_NetDonnee ? 99u : 0u);
  }
}

TEST_F(SqueletteNetFichierTest, UnSqueletteRefuseUnBlocQuiDepasseLeFichier) {
  std::vector<uint8_t> octets = Fichier(false);
  TLecteurSquelette sain(octets);
  std::unique_ptr<TSqueletteNetFichier> squelette = sain.MonoFichier()->ConstruireSquelette(nullptr);
  // The size field of the block "LIENS" claims more than the file holds.
  const TElementSquelette* liens = squelette->GetElement(2);
  ASSERT_EQ(liens->Nom(), u"LIENS");
  // The cut falls 3 bytes before the end of LIENS, whose size field is left as it was and so
  // claims 3 bytes too many. JOURNAL, which came after it, disappears as well.
  octets.resize(static_cast<size_t>(liens->Debut() + liens->Taille() - 3));
  TLecteurSquelette tronque(octets);
  EXPECT_THROW(tronque.MonoFichier()->ConstruireSquelette(nullptr), EExceptionLectureStream);
  // The position is put back even when the construction fails.
  EXPECT_EQ(tronque.Flux.Position(), 0);
}

// ---------------------------------------------------------------------------
// The end-of-read report

namespace {

// Its answer about anomalies is set by the test. It notes the options of each request for a
// report, so an empty list shows that no report was requested.
class TVerificationEssai : public TAvecInterfaces<TObjetInterfacable, IVerificationFinLecture> {
 public:
  TVerificationEssai() : TAvecInterfaces(true) {}
  bool AvecAnomalies() override { return Anomalies; }
  RefPtr<IResultat> Rapport(IOptionsVerification* AOptions) override {
    OptionsRecues.push_back(AOptions->GetOptions());
    return ErreurDeMessage(u"trois fiches sans nom");
  }
  bool Anomalies = false;
  std::vector<uint8_t> OptionsRecues;
};

class TTouchesEssai : public TAvecInterfaces<TObjetInterfacable, IEtatTouchesModificatrices> {
 public:
  TTouchesEssai() : TAvecInterfaces(true) {}
  bool ToucheControleEnfoncee() override { return Controle; }
  bool ToucheMajusculeEnfoncee() override { return false; }
  bool Controle = false;
};

}  // namespace

TEST_F(SqueletteNetFichierTest, LeRapportDeFinDeLectureNApparaitQuAvecDesAnomalies) {
  RefPtr<TVerificationEssai> verification = New<TVerificationEssai>();
  RefPtr<IResultat> resultat;
  // Without anomalies the report is not even requested, and the result passed in stays null.
  ConstruireRapportVerificationFinLecture(verification.get(), resultat);
  EXPECT_EQ(resultat, nullptr);
  EXPECT_TRUE(verification->OptionsRecues.empty());
  verification->Anomalies = true;
  ConstruireRapportVerificationFinLecture(verification.get(), resultat);
  ASSERT_TRUE(resultat);
  EXPECT_TRUE(resultat->EstErreur());
  // The top message is only a heading; what the verification found is the single result nested
  // under it.
  EXPECT_EQ(resultat->GetMessage(), u"---------------------------------------\r\nERREURS VERIFICATIONS FIN LECTURE");
  ASSERT_EQ(resultat->NombreResultats(), 1);
  EXPECT_EQ(resultat->GetResultats()[0]->GetMessage(), u"trois fiches sans nom");
  // Holding Ctrl asks for more.
  RefPtr<TTouchesEssai> touches = New<TTouchesEssai>();
  // The key state is found through a dictionary shared by the whole process. It is removed right
  // after the call, before the check, so that a failure cannot leave it to the tests that follow.
  TSingletonDictionnaireExtensions::AjouterExtensions({IEtatTouchesModificatrices::IID}, touches->InterfaceDeBase());
  touches->Controle = true;
  RefPtr<IResultat> second;
  ConstruireRapportVerificationFinLecture(verification.get(), second);
  TSingletonDictionnaireExtensions::SupprimerExtension(IEtatTouchesModificatrices::IID);
  // The first value dates from the call made before any key state was registered. Holding Ctrl
  // adds the lowest bit: 0x24 | 0x01 = 0x25.
  EXPECT_EQ(verification->OptionsRecues, (std::vector<uint8_t>{0x24, 0x25}));
}

TEST_F(SqueletteNetFichierTest, UnRapportDeNumerosVoyageParIdents) {
  TBaseFichierEssai a(InstanciateurEssai());
  const uint32_t n1 = CreerFiche(a.Base->Fiches, u"un");
  const uint32_t n2 = CreerFiche(a.Base->Fiches, u"deux");
  const uint32_t n3 = CreerFiche(a.Base->Fiches, u"trois");
  a.Base->Fiches->SupprimerArticles(std::vector<uint32_t>{n2});
  RefPtr<TRapportVerificationListeNumeros> rapport =
      New<TRapportVerificationListeNumeros>(true, u"Fiches", a.Base->Fiches);
  rapport->Numeros = {n3, n1, n3, n2};
  // Puts the list in order, removes the duplicate n3 and drops n2, whose article was deleted
  // above: four numbers become two.
  rapport->Preparer();
  EXPECT_EQ(rapport->Numeros, (std::vector<uint32_t>{n1, n3}));

  // Another base holds the same articles under other numbers.
  TBaseFichierEssai b(InstanciateurEssai());
  TypeFicheEssai zero = Fiche(u"zéro");
  zero.Ident = 500;
  // The qualified call goes straight to TCustomXi's own version, whatever a derived class
  // overrides. This extra article takes the first place and shifts the numbers of those that
  // follow.
  b.Base->Fiches->TCustomXi::Ajouter(&zero);
  std::vector<uint32_t> numeros = a.Base->Fiches->GetNumeros();
  // Added in reverse order, "trois" before "un", so that the numbers in b differ from those in a
  // while the identifiers stay the same.
  for (auto it = numeros.rbegin(); it != numeros.rend(); ++it) {
    TypeFicheEssai f = a.Base->Fiches->GetArticle(*it);
    b.Base->Fiches->TCustomXi::Ajouter(&f);
  }
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.SetContexteSerialisation(a->GetContexteSerialisation().get());
  f.EcrireObjet(rapport.get(), ClasseFormat<TFSTout>());
  flux.SetPosition(0);
  // The context is changed between writing and reading: a's turns numbers into identifiers, b's
  // turns these back into the numbers of its own table.
  f.SetContexteSerialisation(b->GetContexteSerialisation().get());
  TObjetInterfacable* lu = f.LireObjet(ClasseFormat<TFSTout>());
  auto* relu = dynamic_cast<TRapportVerificationListeNumeros*>(lu);
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->Nom(), u"Fiches");
  EXPECT_EQ(relu->Table(), b.Base->Fiches);
  ASSERT_EQ(relu->Numeros.size(), 2u);
  // The articles are compared by name, as their numbers have no meaning outside their base. The
  // list keeps the order in which it was written.
  EXPECT_EQ(b.Base->Fiches->GetArticle(relu->Numeros[0]).Nom, u"un");
  EXPECT_EQ(b.Base->Fiches->GetArticle(relu->Numeros[1]).Nom, u"trois");
  EXPECT_NE(relu->Numeros[0], n1);
  // The object read belongs to the reader's caller and is released here; relu points to the same
  // object and is not to be used afterwards.
  LibererObjetLu(lu);

  // A number without article cannot be written; a table the context does not know cannot be read.
  rapport->Numeros = {n2};
  flux.Clear();
  EXPECT_THROW(f.EcrireObjet(rapport.get(), ClasseFormat<TFSTout>()), EExceptionArticleInexistant);
  rapport->Numeros = {n1};
  // The refused write may have left bytes behind, so the stream is emptied before it is used
  // again.
  flux.Clear();
  f.EcrireObjet(rapport.get(), ClasseFormat<TFSTout>());
  flux.SetPosition(0);
  f.SetContexteSerialisation(New<TContexteSerialisation>().get());
  // The bare context knows no table of the base. The read sits inside LibererObjetLu so that an
  // object returned against expectation would still be released.
  EXPECT_THROW(LibererObjetLu(f.LireObjet(ClasseFormat<TFSTout>())), EExceptionLectureFichier);
}
