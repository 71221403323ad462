/*
 * Checks that option records can be shown, edited, read from XML, saved and exchanged through
 * wrappers that present each field as a value under a dotted path. Initialiser loads the wrapper's
 * values from its record, edits touch those values alone, and Valider writes them back; FromFile
 * and LireFluxOptions reach the record without a separate Valider. The plain library and common
 * wrappers work on two global records, whereas the AS ones hold a record of their own. The fixture
 * therefore resets the globals and the file folder before each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "application/information/LigneDeCommande.h"
#include "application/settings/OptionsCommunProduits.h"
#include "application/settings/OptionsLibrairies.h"
#include "application/settings/OptionsTest.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"
#include "serialisation/documents/Proprietes.h"
#include "serialisation/documents/SauvegardeurXML.h"
#include "foundation/diagnostics/Debogage.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class OptionsDynamiquesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameter on the command line: files are read without a question.
    DefinirParametresProcessus(std::vector<String>{u"console", u"-traces"});
    // Both records are global and a successful FromFile changes them, so without this reset a
    // value read by one test would become the starting point of the next.
    OptionsLibrairies = OptionsLibrairiesParDefaut();
    OptionsCommunProduits = OptionsCommunProduitsParDefaut();
    dossier = nvtest::FreshFolder("options");
  }

  // Writes the bytes as given and returns the path. The stream is a temporary, closed at the end
  // of its statement, so the content is on disk before the mode is set. The mode is set by chmod
  // because the umask would reduce it at creation: with a umask of 022, 0666 would end up as 0644
  // and the permission cases would test something else.
  String Ecrire(const std::string& nom, const std::string& contenu, mode_t mode = 0644) {
    fs::path p = dossier / nom;
    std::ofstream(p, std::ios::binary) << contenu;
    ::chmod(p.c_str(), mode);
    return FromUtf8(p.string());
  }

  static std::string Options(const std::string& corps) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Options>" + corps + "</Options>";
  }

  // Finds an option's number from its full dotted path, or -1 when there is none. Numbers are mere
  // positions in the wrapper's current list, so look them up again after a call that rebuilds it,
  // such as Initialiser.
  int32_t Numero(const TOptionsWrapper& w, StringView chemin) {
    for (int32_t i = 0; i < w.NbOptions(); ++i)
      if (w.StrIdentifiant(i) == chemin) return i;
    return -1;
  }

  fs::path dossier;
};

TEST_F(OptionsDynamiquesTest, SansFichierLesDefautsCompilesRestent) {
  TOptionsWrapperLibrairies w;
  EXPECT_EQ(w.NomOptions(), u"Options Librairies");
  // A missing file is reported by false, not by an exception, and the global record keeps its
  // compiled values.
  EXPECT_FALSE(w.FromFile(FromUtf8((dossier / "absent.xml").string())));
  EXPECT_EQ(OptionsLibrairies.Interlocuteur.DelaiAttenteMax, 30000);
  EXPECT_EQ(OptionsLibrairies.xi.SeuilSuppressionMultiple, 20);
  EXPECT_TRUE(OptionsLibrairies.xi.IgnoreCheckCurrent);
  EXPECT_EQ(OptionsCommunProduits.AideContextuelleDyn.ProduitsActifs,
            (TypeProduitsNorvane{PNV_OSTRA, PNV_PELION, PNV_TS, PNV_PELIONPRIM}));
}

// The structure inspector (F11) and the assertion modes are read by the lowest
// layer from its own copy: a library options file and an edit reach it; an
// administered server's copy never does.
TEST_F(OptionsDynamiquesTest, LeDebogageSuitLesOptionsLibrairiesValidees) {
  // The debug options are a separate copy that the fixture does not reset, so this test clears it
  // at both ends.
  DefinirOptionsDebogage(TOptionsDebogage{});
  // In these files a true Boolean is written as -1.
  String f = Ecrire("espion.xml", Options("<Boolean nom=\"EspionStructureNorvane\" val=\"-1\"/>"));
  TOptionsWrapperLibrairies w;
  ASSERT_TRUE(w.FromFile(f));
  EXPECT_TRUE(OptionsDebogage().EspionStructureNorvane);

  // Reloads the values from the record, where the file has just set this option to true; the
  // toggle below therefore turns it off.
  w.Initialiser();
  int32_t n = Numero(w, u"EspionStructureNorvane");
  ASSERT_GE(n, 0);
  EXPECT_TRUE(w.EditerOptionNumero(n, nullptr));  // a Boolean toggles at once
  w.ValeurOptions().Affecter(u"assertions.OptionAssertAutreThread",
                             TProprietes::TypeValeurProp(int32_t{cAssertDialogue}));
  // Neither the toggle nor the new assertion mode has left the wrapper yet; Valider passes both
  // on, and the mode that was not touched keeps its standard value.
  w.Valider();
  EXPECT_FALSE(OptionsDebogage().EspionStructureNorvane);
  EXPECT_EQ(OptionsDebogage().OptionAssertAutreThread, ModeAssertDialogue);
  EXPECT_EQ(OptionsDebogage().OptionAssertThreadPrincipal, ModeAssertStd);

  TOptionsWrapperLibrairiesAS serveur;
  serveur.Initialiser();
  serveur.ValeurOptions().Affecter(u"EspionStructureNorvane", TProprietes::TypeValeurProp(true));
  serveur.Valider();
  EXPECT_TRUE(serveur.Options().EspionStructureNorvane);
  EXPECT_FALSE(OptionsDebogage().EspionStructureNorvane);
  DefinirOptionsDebogage(TOptionsDebogage{});
}

TEST_F(OptionsDynamiquesTest, LesChampsImbriquesDonnentDesCheminsPointes) {
  TOptionsWrapperLibrairies w;
  w.Initialiser();
  int32_t n = Numero(w, u"xi.SeuilSuppressionMultiple");
  ASSERT_GE(n, 0);
  EXPECT_EQ(w.StrValeur(n), u"20");
  EXPECT_EQ(w.StrType(n), u"Integer");
  EXPECT_EQ(w.StrDescription(n), u"seuil pour TListe_Transactionnelle.RemoveEnsemble pour suppression 1 à 1 ou en lots");
  EXPECT_TRUE(w.EstValeurParDefaut(n));
  EXPECT_EQ(Numero(w, u"xi"), -1);  // the group is no option itself
  // An enumerated option shows the name of its type and the name of its value, not its ordinal.
  int32_t e = Numero(w, u"xi.decalagenumeros");
  ASSERT_GE(e, 0);
  EXPECT_EQ(w.StrType(e), u"TypeOptionDecalage");
  EXPECT_EQ(w.StrValeur(e), u"cDecalageAucun");
  // The 58 top-level fields of the common set are all walked.
  TOptionsWrapperCommunProduits cp;
  cp.Initialiser();
  EXPECT_GE(Numero(cp, u"ApiCPRO.urlApiCPRO"), 0);
  EXPECT_GE(Numero(cp, u"AideContextuelleDyn.PaysDistributionActifs"), 0);
}

TEST_F(OptionsDynamiquesTest, UnFichierNeChangeQueCeQuIlDonne) {
  // Zero is a good probe: it differs from the default of 30000 and would be lost if a zero were
  // taken for an absent value. The unknown option is passed over and the file still counts as
  // read.
  String f = Ecrire("un.xml", Options("<Proprietes nom=\"Interlocuteur\"><Integer nom=\"DelaiAttenteMax\" val=\"0\"/>"
                                      "</Proprietes><Boolean nom=\"Inconnue\" val=\"-1\"/>"));
  TOptionsWrapperLibrairies w;
  EXPECT_TRUE(w.FromFile(f));
  EXPECT_EQ(OptionsLibrairies.Interlocuteur.DelaiAttenteMax, 0);
  TypeOptionsLibrairies attendu = OptionsLibrairiesParDefaut();
  attendu.Interlocuteur.DelaiAttenteMax = 0;
  TOptionsWrapperLibrairies comparaison;
  comparaison.Initialiser();
  TOptionsWrapperLibrairiesAS reference;
  // The expected record goes in before Initialiser, which takes the values from it; in the other
  // order the comparison would run on the old content. The global record is then compared with it
  // option by option, as text.
  reference.Options() = attendu;
  reference.Initialiser();
  // The loop uses one index for both wrappers, so a difference in number has to stop the test
  // here.
  ASSERT_EQ(comparaison.NbOptions(), reference.NbOptions());
  for (int32_t i = 0; i < comparaison.NbOptions(); ++i)
    EXPECT_EQ(comparaison.StrValeur(i), reference.StrValeur(i)) << ToUtf8(comparaison.StrIdentifiant(i));
}

TEST_F(OptionsDynamiquesTest, ValeursDuJeuDeDemonstration) {
  TypeTestOptionsParametrables r = OptionsTestParDefaut();
  // This wrapper works on the record passed to it, so Valider below writes into the local r and
  // not into a global.
  TOptionsWrapperTest w(&r);
  w.SetNomOptions(u"Test");
  w.Initialiser();
  EXPECT_EQ(w.NbOptions(), 11);
  EXPECT_EQ(w.StrValeur(Numero(w, u"MesOptions.MonEnum")), u"Deux");
  EXPECT_EQ(w.StrType(Numero(w, u"MesOptions.MonEnum")), u"TypeEnumPourTest");
  EXPECT_EQ(w.StrValeur(Numero(w, u"TesOptions.TonSetOfType")), u"[Un, Quatre]");
  // Neighbouring members of an untyped set are joined into ranges: 1, 2, 3, 8 and 9 give
  // [1..3,8..9]. A typed set lists the names of its members instead.
  EXPECT_EQ(w.StrValeur(Numero(w, u"TesOptions.TonSetOfNonType")), u"[1..3,8..9]");
  EXPECT_EQ(w.StrValeur(Numero(w, u"MesOptions.MesSemaines")), u"[1..52]");
  EXPECT_EQ(w.StrValeur(Numero(w, u"MesOptions.UnInt64")), u"99999999999");
  EXPECT_EQ(w.StrValeur(Numero(w, u"NotreBool")), u"FALSE");
  EXPECT_EQ(w.StrType(Numero(w, u"MesOptions.MaChaine")), u"STRING");

  // A Boolean toggles at once; the record takes it on Valider.
  int32_t b = Numero(w, u"NotreBool");
  EXPECT_TRUE(w.EditerOptionNumero(b, nullptr));
  EXPECT_EQ(w.StrValeur(b), u"TRUE");
  EXPECT_FALSE(w.EstValeurParDefaut(b));
  w.Valider();
  EXPECT_TRUE(r.NotreBool);
  EXPECT_TRUE(w.AffecterValeurParDefautAOptionNumero(b));
  EXPECT_TRUE(w.EstValeurParDefaut(b));

  // An ordinal beyond the names shows the number.
  w.ValeurOptions().Affecter(u"MesOptions.MonEnum", TProprietes::TypeValeurProp(int32_t{12}));
  EXPECT_EQ(w.StrValeur(Numero(w, u"MesOptions.MonEnum")), u"12");

  // A value no option declares has no default.
  w.ValeurOptions().Ajouter(u"Etrangere", TProprietes::TypeValeurProp(int32_t{1}));
  EXPECT_THROW(w.AffecterValeurParDefautAOptionNumero(Numero(w, u"Etrangere")), EExceptionProprieteInexistante);
  // Initialiser rebuilds the list from the fields of the record, which drops the value added by
  // hand.
  w.Initialiser();
  EXPECT_EQ(Numero(w, u"Etrangere"), -1);
}

// The editor that records what it was asked, and confirms without changing the value.
class TSaisieNotee : public TAvecInterfaces<TObjetInterfacable, IOptionSaisiesDiverses> {
 public:
  TSaisieNotee() : TAvecInterfaces(true) {}
  bool SaisirValeur(TProprietes::TypeValeurProp&, StringView ACaption, TComponent*, const std::vector<String>& AListeEnum,
                    int32_t) override {
    // The caption arrives as a view, so a String is made from it: the test reads it after the
    // call, when the viewed text may be gone.
    Captions.emplace_back(ACaption);
    Noms = AListeEnum;
    return true;
  }
  std::vector<String> Captions;
  std::vector<String> Noms;
};

// A typed set shows its set type's own name, in the type column and in the
// caption of its edit.
TEST_F(OptionsDynamiquesTest, UnEnsembleTypeMontreLeNomDeSonType) {
  TypeTestOptionsParametrables r = OptionsTestParDefaut();
  TOptionsWrapperTest w(&r);
  w.SetNomOptions(u"TesOptions");
  w.Initialiser();
  RefPtr<TSaisieNotee> saisie = New<TSaisieNotee>();
  // The wrapper calls this editor when the set is edited below; the test keeps its own reference
  // in order to read what was recorded.
  w.SetOptionSaisiesDiverses(saisie.get());
  const int32_t n = Numero(w, u"TesOptions.TonSetOfType");
  ASSERT_GE(n, 0);
  EXPECT_EQ(w.StrType(n), u"TypeSetOfPourTest");
  // True reports that the edit was confirmed, even though the editor left the value alone; the
  // last check on this option shows it unchanged.
  EXPECT_TRUE(w.EditerOptionNumero(n, nullptr));
  ASSERT_EQ(saisie->Captions.size(), 1u);
  EXPECT_EQ(saisie->Captions[0], u"Modification de TesOptions.TonSetOfType (TypeSetOfPourTest)");
  EXPECT_EQ(saisie->Noms.size(), 7u);  // the members' names are offered
  EXPECT_EQ(w.StrValeur(n), u"[Un, Quatre]");
  // An untyped set has no type of its own.
  EXPECT_EQ(w.StrType(Numero(w, u"TesOptions.TonSetOfNonType")), u"Set");

  // The same for the sets of the records walked by their description.
  TOptionsWrapperCommunProduits cp;
  cp.Initialiser();
  EXPECT_EQ(cp.StrType(Numero(cp, u"AideContextuelleDyn.ProduitsActifs")), u"TypeProduitsNorvane");
  EXPECT_EQ(cp.StrType(Numero(cp, u"AideContextuelleDyn.PaysDistributionActifs")), u"TypePaysDistributions");
}

// A file that cannot be used is reported by false and deleted, and the record keeps its default of
// 20. That holds for broken XML, for an empty file and for well-formed XML that gives a string to
// an Integer option.
TEST_F(OptionsDynamiquesTest, FichiersAbimes) {
  struct Cas {
    const char* nom;
    std::string contenu;
    bool supprime;
  } cas[] = {
      {"tronque.xml", "<?xml version=\"1.0\"?><Options><Integer nom=", true},
      {"vide.xml", "", true},
      {"mauvais-type.xml", Options("<Proprietes nom=\"xi\"><String nom=\"SeuilSuppressionMultiple\">x</String>"
                                   "</Proprietes>"),
       true},
  };
  for (const Cas& c : cas) {
    String f = Ecrire(c.nom, c.contenu);
    TOptionsWrapperLibrairies w;
    EXPECT_FALSE(w.FromFile(f)) << c.nom;
    EXPECT_EQ(fs::exists(dossier / c.nom), !c.supprime) << c.nom;
    EXPECT_EQ(OptionsLibrairies.xi.SeuilSuppressionMultiple, 20) << c.nom;
  }
  // An unknown tag is an error of the value tree: it reaches the caller, never a crash.
  String f = Ecrire("tag.xml", Options("<Octet nom=\"debug\" val=\"1\"/>"));
  TOptionsWrapperLibrairies w;
  // Unlike the damaged files above, this one makes FromFile raise, so a caller has to be ready for
  // both outcomes.
  EXPECT_THROW(w.FromFile(f), EExceptionSauvegardeurXML);
  EXPECT_FALSE(OptionsLibrairies.debug);
}

// A file refused for one value changes no field, not even those it gave
// soundly before that value; an enumerated value that is none of the type's
// is refused, never cut down to a stray ordinal.
TEST_F(OptionsDynamiquesTest, UnFichierRefuseNeChangeAucunChamp) {
  // One flag, lu, serves two checks: the result of FromFile and whether the file is still there
  // afterwards, since a refused file is deleted. Several cases give NotreInt the value 5 before
  // the faulty one, so a record filled as the file is read would show 5 instead of 3. The ordinals
  // surround the limit: 6 is Sept, the last value, and 7 is refused. For 300, keeping only the low
  // byte would give 44.
  struct Cas {
    const char* nom;
    std::string corps;
    bool lu;
    int32_t notreInt;
    TypeEnumPourTest monEnum;
  } cas[] = {
      {"type-apres.xml",
       "<Integer nom=\"NotreInt\" val=\"5\"/><Proprietes nom=\"MesOptions\"><Integer nom=\"MaChaine\" val=\"1\"/>"
       "</Proprietes>",
       false, 3, Deux},
      {"enum-trop-grand.xml",
       "<Integer nom=\"NotreInt\" val=\"5\"/><Proprietes nom=\"MesOptions\"><Integer nom=\"MonEnum\" val=\"300\"/>"
       "</Proprietes>",
       false, 3, Deux},
      {"enum-apres-le-dernier.xml", "<Proprietes nom=\"MesOptions\"><Integer nom=\"MonEnum\" val=\"7\"/></Proprietes>",
       false, 3, Deux},
      {"enum-negatif.xml", "<Proprietes nom=\"MesOptions\"><Integer nom=\"MonEnum\" val=\"-1\"/></Proprietes>", false,
       3, Deux},
      {"ensemble-apres.xml",
       "<Integer nom=\"NotreInt\" val=\"5\"/><Proprietes nom=\"TesOptions\"><Integer nom=\"TonSetOfType\" val=\"1\"/>"
       "</Proprietes>",
       false, 3, Deux},
      {"sain.xml",
       "<Integer nom=\"NotreInt\" val=\"5\"/><Proprietes nom=\"MesOptions\"><Integer nom=\"MonEnum\" val=\"6\"/>"
       "</Proprietes>",
       true, 5, Sept},
  };
  for (const Cas& c : cas) {
    TypeTestOptionsParametrables r = OptionsTestParDefaut();
    // The table writes the defaults out as 3 and Deux; should they change, the test stops here
    // instead of reporting misleading failures.
    ASSERT_EQ(r.NotreInt, 3);
    ASSERT_EQ(r.MonEnum, Deux);
    TOptionsWrapperTest w(&r);
    EXPECT_EQ(w.FromFile(Ecrire(c.nom, Options(c.corps))), c.lu) << c.nom;
    EXPECT_EQ(fs::exists(dossier / c.nom), c.lu) << c.nom;
    EXPECT_EQ(r.NotreInt, c.notreInt) << c.nom;
    EXPECT_EQ(r.MonEnum, c.monEnum) << c.nom;
  }

  // The same for a set walked from its record's description.
  String f = Ecrire("librairies.xml", Options("<Proprietes nom=\"Interlocuteur\"><Integer nom=\"DelaiAttenteMax\" "
                                              "val=\"0\"/></Proprietes><Proprietes nom=\"xi\"><Integer "
                                              "nom=\"decalagenumeros\" val=\"258\"/><Integer "
                                              "nom=\"SeuilSuppressionMultiple\" val=\"5\"/></Proprietes>"));
  TOptionsWrapperLibrairies w;
  // The faulty value stands between two sound ones, and neither the one before nor the one after
  // is taken. Cut to its low byte, 258 would become 2 and could pass for a real ordinal.
  EXPECT_FALSE(w.FromFile(f));
  EXPECT_EQ(OptionsLibrairies.Interlocuteur.DelaiAttenteMax, 30000);
  EXPECT_EQ(OptionsLibrairies.xi.decalagenumeros, OptionsLibrairiesParDefaut().xi.decalagenumeros);
  EXPECT_EQ(OptionsLibrairies.xi.SeuilSuppressionMultiple, 20);
  try {
    TOptionsWrapperTest t;
    t.Initialiser();
    t.ValeurOptions().Affecter(u"MesOptions.MonEnum", TProprietes::TypeValeurProp(int32_t{9}));
    // Affecter accepts the 9 without complaint; the range is checked on Valider, which must raise.
    // If it does not, the next line records the failure.
    t.Valider();
    ADD_FAILURE() << "une valeur hors de l'énumération a été acceptée";
  } catch (const EExceptionPropriete& e) {
    // The message gives the value, the full path and the type, which is what a user needs to find
    // the entry.
    EXPECT_EQ(e.Message(), u"Valeur 9 hors limites pour l'option \"MesOptions.MonEnum\" (TypeEnumPourTest)");
  }
}

TEST_F(OptionsDynamiquesTest, OptionsQuiAffaiblissentLaSecuriteSeulementDepuisUnFichierAdministrateur) {
  // Giving a file to another owner needs root, and the files expected to be honoured must belong
  // to root, as those written by this process then do.
  ASSERT_EQ(::geteuid(), 0u) << "the ownership cases need root";
  const std::string contenu =
      Options("<Boolean nom=\"TolererInenxistenceJetonLogin\" val=\"-1\"/><Proprietes nom=\"Interlocuteur\">"
              "<Integer nom=\"DelaiAttenteMax\" val=\"5\"/></Proprietes>");
  // The sensitive option is honoured when the file belongs to root and neither group nor others
  // may write to it. The first case meets both conditions, the next two fail on the mode, and the
  // last fails on the owner although its mode is the strictest.
  struct Cas {
    const char* nom;
    mode_t mode;
    uid_t proprietaire;
    bool honore;
  } cas[] = {
      {"root-644.xml", 0644, 0, true},
      {"root-664.xml", 0664, 0, false},
      {"root-666.xml", 0666, 0, false},
      {"autre-600.xml", 0600, 65534, false},
  };
  for (const Cas& c : cas) {
    // Without this reset, the true value honoured in the first case would still be there in the
    // later ones, and the refusals could not be seen.
    OptionsLibrairies = OptionsLibrairiesParDefaut();
    String f = Ecrire(c.nom, contenu, c.mode);
    ASSERT_EQ(::chown(ToUtf8(f).c_str(), c.proprietaire, 0), 0);
    TOptionsWrapperLibrairies w;
    // Holding back the sensitive option does not make the reading fail: the result is still true
    // and the file's other option applies.
    EXPECT_TRUE(w.FromFile(f)) << c.nom;
    EXPECT_EQ(OptionsLibrairies.TolererInenxistenceJetonLogin, c.honore) << c.nom;
    EXPECT_EQ(OptionsLibrairies.Interlocuteur.DelaiAttenteMax, 5) << c.nom;  // harmless options always apply
  }
  // Redirected service addresses of the common set follow the same rule.
  OptionsCommunProduits = OptionsCommunProduitsParDefaut();
  String f = Ecrire("cp.xml",
                    Options("<Proprietes nom=\"ApiNotifMail\"><Boolean nom=\"urltestactive\" val=\"-1\"/>"
                            "<String nom=\"urltest\">http://ailleurs.example/</String></Proprietes>"
                            "<Integer nom=\"TemporisationCourrierSmtpARetenter\" val=\"7\"/>"),
                    0666);
  TOptionsWrapperCommunProduits cp;
  EXPECT_TRUE(cp.FromFile(f));
  // The file belongs to root here, so its 0666 mode alone is what holds back the address and its
  // switch; the delay from the same file is applied.
  EXPECT_FALSE(OptionsCommunProduits.ApiNotifMail.urltestactive);
  EXPECT_EQ(OptionsCommunProduits.ApiNotifMail.urltest, OptionsCommunProduitsParDefaut().ApiNotifMail.urltest);
  EXPECT_EQ(OptionsCommunProduits.TemporisationCourrierSmtpARetenter, 7);
}

TEST_F(OptionsDynamiquesTest, SansParametreNiConfirmationLeFichierNestPasLu) {
  // Replaces the fixture's command line with the program name alone, so that nothing waives the
  // question any more.
  DefinirParametresProcessus(std::vector<String>{u"console"});
  String f = Ecrire("q.xml", Options("<Boolean nom=\"debug\" val=\"-1\"/>"));
  TOptionsWrapperLibrairies w;
  EXPECT_FALSE(w.FromFile(f));
  EXPECT_FALSE(OptionsLibrairies.debug);
  // A file left unread for want of an answer is kept, unlike a damaged one, so it can still be
  // read later.
  EXPECT_TRUE(fs::exists(dossier / "q.xml"));
}

TEST_F(OptionsDynamiquesTest, EnregistrementPuisRelecture) {
  TOptionsWrapperLibrairies w;
  w.Initialiser();
  w.ValeurOptions().Affecter(u"xi.SeuilSuppressionMultiple", TProprietes::TypeValeurProp(int32_t{7}));
  w.ToFile();
  String fichier = w.FichierSauvegarde();
  ASSERT_TRUE(fs::exists(fs::path(ToUtf8(fichier))));
  EXPECT_EQ(OptionsLibrairies.xi.SeuilSuppressionMultiple, 20);  // saving does not validate
  // A second wrapper does the reading, so the 7 can only have come through the file. FromFile
  // without an argument reads the place where ToFile saved.
  TOptionsWrapperLibrairies relu;
  EXPECT_TRUE(relu.FromFile());
  EXPECT_EQ(OptionsLibrairies.xi.SeuilSuppressionMultiple, 7);
  // Removes the saved file, so that a later reading without a path does not pick up this value.
  relu.DeleteFile();
  EXPECT_FALSE(fs::exists(fs::path(ToUtf8(fichier))));
}

TEST_F(OptionsDynamiquesTest, FluxDOptionsEntreConsoleEtServeur) {
  // The server's side, on its own copies.
  TOptionsWrapperLibrairiesAS serveurLib;
  serveurLib.Options() = OptionsLibrairiesParDefaut();
  // 42 differs both from the compiled default, 20, and from the zero of a new private copy, so
  // each check below tells where its value came from.
  serveurLib.Options().xi.SeuilSuppressionMultiple = 42;
  TOptionsWrapperCommunProduitsAS serveurCp;
  serveurCp.Options() = OptionsCommunProduitsParDefaut();
  // The service is given plain pointers to the wrappers, which are declared before it and so
  // outlive it.
  auto service = New<TServiceASOptionsDynamiquesServeur>(
      nullptr, std::vector<TOptionsWrapper*>{&serveurLib, &serveurCp});
  String flux = service->GetFluxXML();
  EXPECT_NE(flux.find(u"<optionsdyn nom=\"Options Librairies\">"), String::npos);

  // The console's private copies start at zero and take the flux.
  TOptionsWrapperLibrairiesAS consoleLib;
  EXPECT_EQ(consoleLib.Options().xi.SeuilSuppressionMultiple, 0);
  LireFluxOptions(flux, {&consoleLib});  // the unknown set "Options CommunProduits" is skipped
  // The value is already in the record: reading a flux needs no call to Valider.
  EXPECT_EQ(consoleLib.Options().xi.SeuilSuppressionMultiple, 42);
  EXPECT_EQ(OptionsLibrairies.xi.SeuilSuppressionMultiple, 20);  // never the global record

  // The user changes a value; the server takes it back.
  consoleLib.ValeurOptions().Affecter(u"Interlocuteur.DelaiAttenteMax", TProprietes::TypeValeurProp(int32_t{9}));
  // Only the library set is sent back. The 42 that came from the server makes the round trip along
  // with the edited delay, so the server's other value is not lost.
  service->SetFluxXML(ConstruireFluxOptions({&consoleLib}, false), {}, {});
  EXPECT_EQ(serveurLib.Options().Interlocuteur.DelaiAttenteMax, 9);
  EXPECT_EQ(serveurLib.Options().xi.SeuilSuppressionMultiple, 42);

  // A flux without sets leaves the copies as they are; a wrongly typed value is a property error.
  TOptionsWrapperLibrairiesAS vide;
  LireFluxOptions(u"<root/>", {&vide});
  EXPECT_EQ(vide.Options().Interlocuteur.DelaiAttenteMax, 0);
  EXPECT_THROW(LireFluxOptions(u"<root><optionsdyn nom=\"Options Librairies\"><String nom=\"debug\">x</String>"
                               u"</optionsdyn></root>",
                               {&vide}),
               EExceptionPropriete);
  // Malformed XML raises the parser's own error, distinct from the property error above, so a
  // caller can tell a broken flux from a bad value.
  EXPECT_THROW(LireFluxOptions(u"<root><pas fermé", {&vide}), EDomXml);
}

}  // namespace
