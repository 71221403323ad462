// The compatibility of a server's host description with the console: one
// table of cases, each a console, a server, the tolerances and what comes out.
#include <gtest/gtest.h>

#include "administration/controller/CompatibiliteHote.h"
#include "application/information/ImplInformationApplication.h"
#include "application/settings/OptionsCommunProduits.h"
#include "foundation/objects/DictionnaireExtensions.h"

namespace {

// One row is one complete call: TEST_P turns its fields into the arguments of
// EvaluerCompatibiliteHote, then compares the returned result and the cause with the last two.
// Rows are filled by position, so a field added or moved here means changing the whole table. The
// console's own country is not a field, because the test fixes it to FRANCE.
struct CasCompatibilite {
  const char* nom;
  TypeVersion console;
  TypeVersion serveur;
  // How many leading version numbers are compared. With 3, 2024.0.5.1 against 2024.0.5.0 leaves
  // the last number out, so the server is not held to be too far ahead.
  int32_t nombreNumeros;
  // Largest accepted gap when the server is ahead of the console; the bound is inclusive, as a gap
  // of 3 passes with 3 and fails with 2.
  int32_t toleranceSuperieure;
  // The same bound for a server behind the console. The two are independent: console 2024.0.5.4
  // and server 2024.0.5.1 are 3 apart and fail with 2 here, even though the upper tolerance is 5.
  int32_t toleranceInferieure;
  TypeGenreApplicationNorvane genre;
  TypePaysDistribution pays;
  bool controlerPays;
  TypeCompatibiliteApplications attendu;
  TypeCauseIncompatibiliteApplication causeAttendue;  // CIA_AucuneIncompatibilite: left as it was
};

// The case's description names it in the test output (not its raw bytes).
void PrintTo(const CasCompatibilite& c, std::ostream* os) { *os << c.nom; }

TypeVersion V(std::initializer_list<uint32_t> n) { return TypeVersion::Create(n); }

// Must stay above kCas, whose rows copy it: these objects are initialised in the order they are
// written.
const TypeVersion kConsole = V({2024, 0, 5, 0});

// Neighbouring rows often differ in a single input, so that a failure points at one rule. Server
// 2024.0.4.9 is compatible when 2 numbers are compared (2024.0 on both sides) and incompatible
// when 3 are (4 against 5). A different first number overrides even tolerances of 100.
const CasCompatibilite kCas[] = {
    {"serveur plus récent d'un quatrième numéro", kConsole, V({2024, 0, 5, 1}), 3, 0, 0, GANV_Controleur, FRANCE,
     true, CA_MiseAJourPossible, CIA_AucuneIncompatibilite},
    {"serveur plus récent d'un troisième numéro", kConsole, V({2024, 0, 6, 0}), 3, 0, 0, GANV_Controleur, FRANCE,
     true, CA_MiseAJourObligatoire, CIA_VersionsIncompatibles},
    {"écart de 3 pour une tolérance de 2", kConsole, V({2024, 0, 5, 3}), 4, 2, 0, GANV_Controleur, FRANCE, true,
     CA_MiseAJourObligatoire, CIA_VersionsIncompatibles},
    {"écart de 3 pour une tolérance de 3", kConsole, V({2024, 0, 5, 3}), 4, 3, 0, GANV_Controleur, FRANCE, true,
     CA_MiseAJourPossible, CIA_AucuneIncompatibilite},
    {"autre millésime", kConsole, V({2023, 1, 0, 0}), 3, 0, 0, GANV_Controleur, FRANCE, true,
     CA_InstallationMillesimeObligatoire, CIA_VersionsIncompatibles},
    {"autre millésime malgré les tolérances", kConsole, V({2023, 1, 0, 0}), 4, 100, 100, GANV_ServeurDonnees, FRANCE,
     true, CA_InstallationMillesimeObligatoire, CIA_VersionsIncompatibles},
    {"mêmes versions", kConsole, V({2024, 0, 5, 0}), 4, 0, 0, GANV_Relais, FRANCE, true, CA_MiseAJourInutile,
     CIA_AucuneIncompatibilite},
    {"mêmes versions, la plus courte complétée de zéros", kConsole, V({2024, 0, 5}), 4, 0, 0, GANV_Relais, FRANCE,
     true, CA_MiseAJourInutile, CIA_AucuneIncompatibilite},
    {"serveur plus ancien, proche", kConsole, V({2024, 0, 4, 9}), 2, 0, 0, GANV_Controleur, FRANCE, true,
     CA_VersionsCompatibles, CIA_AucuneIncompatibilite},
    {"serveur plus ancien, trop loin", kConsole, V({2024, 0, 4, 9}), 3, 0, 0, GANV_Controleur, FRANCE, true,
     CA_VersionsIncompatibles, CIA_VersionsIncompatibles},
    {"serveur plus ancien dans la tolérance inférieure", V({2024, 0, 5, 4}), V({2024, 0, 5, 2}), 4, 0, 2,
     GANV_Controleur, FRANCE, true, CA_VersionsCompatibles, CIA_AucuneIncompatibilite},
    {"serveur plus ancien hors de la tolérance inférieure", V({2024, 0, 5, 4}), V({2024, 0, 5, 1}), 4, 5, 2,
     GANV_Controleur, FRANCE, true, CA_VersionsIncompatibles, CIA_VersionsIncompatibles},
    {"service web, même accepté", kConsole, kConsole, 4, 0, 0, GANV_ServiceWeb, FRANCE, true,
     CA_ApplicationsIncompatibles, CIA_ApplicationsIncompatibles},
    {"autre pays contrôlé", kConsole, kConsole, 4, 0, 0, GANV_Controleur, ITALIE, true, CA_ApplicationsIncompatibles,
     CIA_DistributionsIncompatibles},
    {"autre pays non contrôlé", kConsole, kConsole, 4, 0, 0, GANV_Controleur, ITALIE, false, CA_MiseAJourInutile,
     CIA_AucuneIncompatibilite},
};

class CompatibiliteHote : public ::testing::TestWithParam<CasCompatibilite> {};

TEST_P(CompatibiliteHote, SelonLesVersionsLeGenreEtLePays) {
  const CasCompatibilite& c = GetParam();
  TypeIdentiteConsoleCompatibilite console{c.console, FRANCE, c.controlerPays};
  TEnvoiHost hote;
  hote.FGenreProduit = PNV_TS;
  hote.FGenreApplication = c.genre;
  hote.FVersion = c.serveur;
  hote.FPaysDeDistribution = c.pays;
  // A value the function must leave alone unless it has a cause to give.
  TypeCauseIncompatibiliteApplication cause = CIA_AucuneIncompatibilite;
  // GANV_ServiceWeb is accepted on purpose: its row must be refused for the genre itself, not for
  // being absent from this set.
  const TypeGenresApplicationNorvane genres{GANV_ServeurDonnees, GANV_Relais, GANV_Controleur, GANV_ServiceWeb};
  EXPECT_EQ(EvaluerCompatibiliteHote(console, hote, c.nombreNumeros, c.toleranceSuperieure, c.toleranceInferieure,
                                     TypeProduitsNorvane{PNV_TS}, genres, cause),
            c.attendu);
  EXPECT_EQ(cause, c.causeAttendue);
}

INSTANTIATE_TEST_SUITE_P(Cas, CompatibiliteHote, ::testing::ValuesIn(kCas));

// The 2023 server would by itself give CA_InstallationMillesimeObligatoire, so getting
// CA_ApplicationsIncompatibles shows that product and genre are decided first. The host's country
// is not set, so the last call, made with the country check on, relies on the initial value of
// that field not counting as a mismatch.
TEST(CompatibiliteHoteRefus, ProduitOuGenreNonAcceptesPassentAvantLesVersions) {
  TypeIdentiteConsoleCompatibilite console{kConsole, FRANCE, true};
  TEnvoiHost hote;
  hote.FGenreProduit = PNV_PELION;
  hote.FGenreApplication = GANV_Controleur;
  hote.FVersion = V({2023, 1, 0, 0});
  TypeCauseIncompatibiliteApplication cause = CIA_AucuneIncompatibilite;
  EXPECT_EQ(EvaluerCompatibiliteHote(console, hote, 3, 0, 0, TypeProduitsNorvane{PNV_TS},
                                     TypeGenresApplicationNorvane{GANV_Controleur}, cause),
            CA_ApplicationsIncompatibles);
  EXPECT_EQ(cause, CIA_ProduitsIncompatibles);
  // The product is now accepted and only the genre is refused. The cause is reset so that the
  // previous answer cannot be mistaken for a new one.
  hote.FGenreProduit = PNV_TS;
  cause = CIA_AucuneIncompatibilite;
  EXPECT_EQ(EvaluerCompatibiliteHote(console, hote, 3, 0, 0, TypeProduitsNorvane{PNV_TS},
                                     TypeGenresApplicationNorvane{GANV_Relais}, cause),
            CA_ApplicationsIncompatibles);
  EXPECT_EQ(cause, CIA_ApplicationsIncompatibles);
  // A cause the caller set survives a result that gives none.
  hote.FVersion = kConsole;
  // Starts from a value other than CIA_AucuneIncompatibilite, which tells a cause left untouched
  // from one overwritten with "none"; the table, always starting from "none", cannot show that
  // difference.
  cause = CIA_DistributionsIncompatibles;
  EXPECT_EQ(EvaluerCompatibiliteHote(console, hote, 3, 0, 0, TypeProduitsNorvane{PNV_TS},
                                     TypeGenresApplicationNorvane{GANV_Controleur}, cause),
            CA_MiseAJourInutile);
  EXPECT_EQ(cause, CIA_DistributionsIncompatibles);
}

// The console's identity from the extension dictionary, the country checked
// through the common-product option.
TEST(CompatibiliteHoteRefus, IdentiteDeLaConsolePublieeEtOptionControlerPays) {
  // Held until the end of the test because the dictionary is given a bare pointer to it; the
  // extension is removed before this variable goes out of scope.
  auto information =
      New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, kConsole, win64, FRANCE, sedAucune);
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->AjouterExtension(
      IInformationApplication::IID, static_cast<IInformationApplication*>(information.get()));
  // The option is global, so its value is saved and put back for the tests that follow. EXPECT_EQ
  // carries on after a failure and the restoring lines are still reached, whereas an ASSERT would
  // return before them.
  const bool avant = OptionsCommunProduits.ControlerPays;
  TEnvoiHost hote;
  hote.FGenreProduit = PNV_TS;
  hote.FGenreApplication = GANV_Controleur;
  hote.FVersion = V({2024, 0, 6, 0});
  hote.FPaysDeDistribution = BELGIQUE;
  TypeCauseIncompatibiliteApplication cause = CIA_AucuneIncompatibilite;
  OptionsCommunProduits.ControlerPays = true;
  // This overload takes no console. The server is both from another country and one third number
  // ahead (6 against 5), and the country refusal wins over the update.
  EXPECT_EQ(EvaluerCompatibiliteHote(hote, 3, 0, 0, TypeProduitsNorvane{PNV_TS},
                                     TypeGenresApplicationNorvane{GANV_Controleur}, cause),
            CA_ApplicationsIncompatibles);
  EXPECT_EQ(cause, CIA_DistributionsIncompatibles);
  // Only the option changes, so the version gap hidden by the country now decides the result.
  OptionsCommunProduits.ControlerPays = false;
  EXPECT_EQ(EvaluerCompatibiliteHote(hote, 3, 0, 0, TypeProduitsNorvane{PNV_TS},
                                     TypeGenresApplicationNorvane{GANV_Controleur}, cause),
            CA_MiseAJourObligatoire);
  OptionsCommunProduits.ControlerPays = avant;
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->SupprimerExtension(IInformationApplication::IID);
}

}  // namespace
