// The mode of the elevated copy: the request it reads (or the whole window
// when it got none), the checks it makes again, and its end.
#include <gtest/gtest.h>

#include "application/InitialisationApplication.h"
#include "application/information/ImplInformationApplication.h"
#include "application/update/ClientSvcMaj.h"
#include "communication/InitialisationCommunication.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/skin/I_GestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "serialisation/Serialisation.h"
#include "dialogs/application/ApplicationConfigAdminWindows.h"
#include "dialogs/application/ValidationRequeteAdminWindows.h"
#include "tests/application/BoucleEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives the elevated configuration application end to end, with a recording function registered
// in place of the real window. Each test builds a request as text, or none, gives it to the
// application and calls Execute, then looks at what reached the recorder and which messages were
// shown. The recorder keeps its notes in static members, which the fixture empties before each
// test and the loops over cases empty again. A refused request must leave exactly one message and
// never reach the recorder.
RefPtr<TInformationApplication> InformationConfigAdmin() {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServeurDonnees, TypeVersion::Create({2024, 0, 5, 0}), win64,
                                      FRANCE, sedAucune);
}

// Both the lookup's result and the pointer must be set, so an entry holding null counts as not
// published.
template <class T>
bool Publie() {
  RefPtr<T> extension;
  return TSingletonDictionnaireExtensions::TryGet(extension) && extension;
}

// What the window would find published, and the sessions it is given.
struct ServicesVus {
  // All false by default, so `ServicesVus{}` means that nothing is published. The order of the
  // fields matters: the values are given by position below.
  bool Skin = false, Images = false, Sessions = false, SessionsDonnees = false, ClientMaj = false;
  friend bool operator==(const ServicesVus&, const ServicesVus&) = default;
  friend void PrintTo(const ServicesVus& s, std::ostream* os) {
    *os << "skin " << s.Skin << ", images " << s.Images << ", sessions " << s.Sessions << ", sessions données "
        << s.SessionsDonnees << ", client de mise à jour " << s.ClientMaj;
  }
};

// The fourth value is true only when the sessions received are the very object published. With a
// null argument it is false, whatever is published.
ServicesVus ServicesPublies(ISessionsClientsHttp* ASessionsDonnees) {
  RefPtr<ISessionsClientsHttp> sessions;
  TSingletonDictionnaireExtensions::TryGet(sessions);
  return {Publie<IGestionSkin>(), Publie<IGestionCacheImages>(), sessions != nullptr,
          ASessionsDonnees && ASessionsDonnees == sessions.get(), Publie<IClientSvcMaj>()};
}

// The members are static because the displayer is registered as a plain function pointer and has
// no object to carry state.
struct AfficheurNote {
  static inline std::vector<TypeParamConfigAdminWindows> Requetes;
  static inline std::vector<ServicesVus> Services;
  static inline bool Fenetre = false;
  // The services are noted during the call, since they are withdrawn by the time Execute returns.
  // The result tells the application whether a window was opened: on false, it must end without
  // anyone calling Terminate here.
  static bool Afficher(const TypeParamConfigAdminWindows& r, ISessionsClientsHttp* s, IAttente*) {
    Requetes.push_back(r);
    Services.push_back(ServicesPublies(s));
    // The window "closed" at once: the loop ends.
    if (Fenetre)
      if (TApplication* a = Application()) a->Terminate();
    return Fenetre;
  }
};

class ModeConfigAdminWindows : public ::testing::Test {
 protected:
  // `Fenetre` is not reset here, so a test that expects the displayer to be called sets it first.
  void SetUp() override {
    AfficheurNote::Requetes.clear();
    AfficheurNote::Services.clear();
    EnregistrerAfficheurConfigAdminWindows(&AfficheurNote::Afficher);
  }
  void TearDown() override { EnregistrerAfficheurConfigAdminWindows(nullptr); }
};

}  // namespace

TEST_F(ModeConfigAdminWindows, SansRequeteToutesLesPagesAuNomDuProgramme) {
  essai::Boucle boucle;
  essai_console::MessagesConsole messages;
  AfficheurNote::Fenetre = true;
  // Declared before the application, which receives its raw pointer, so it is released after it.
  auto information = InformationConfigAdmin();
  TApplicationConfigAdminWindows application(information.get(), u"");
  application.Execute();
  ASSERT_EQ(AfficheurNote::Requetes.size(), 1u);
  const TypeParamConfigAdminWindows& r = AfficheurNote::Requetes[0];
  EXPECT_TRUE(r.Affichages.Contains(cawServeurHttp));
  EXPECT_TRUE(r.Affichages.Contains(cawServices));
  EXPECT_EQ(r.Titre, nvtest::ProgramName());
  EXPECT_EQ(r.ServiceWindows.Action, GASW_Aucune);
  EXPECT_TRUE(messages.Textes().empty());
}

TEST_F(ModeConfigAdminWindows, UneRequeteSansPageSExecuteEtLeProgrammeSeTermine) {
  essai::Boucle boucle;
  essai_console::MessagesConsole messages;
  AfficheurNote::Fenetre = false;
  TypeParamConfigAdminWindows demande;
  // Under the settings root, because a folder outside it is refused before the displayer is
  // called.
  demande.DossierConfig = FromUtf8((nvtest::SettingsRoot() / "Config").string());
  // Holds the separator of the request's text, a backslash, quotes and a space: unless they are
  // escaped, the items would be split in the wrong place.
  demande.UrlAReserver = u"http://+:80/a;b\\c \"d\"/";
  auto information = InformationConfigAdmin();
  TApplicationConfigAdminWindows application(information.get(), static_cast<String>(demande));
  application.Execute();
  EXPECT_TRUE(boucle.app.Terminated());
  ASSERT_EQ(AfficheurNote::Requetes.size(), 1u);
  // Comparing the text forms covers every item the request writes, after one full trip through
  // text and back.
  EXPECT_EQ(static_cast<String>(AfficheurNote::Requetes[0]), static_cast<String>(demande));
}

TEST_F(ModeConfigAdminWindows, UneRequeteMalFormeeOuHorsDesDossiersEstRefusee) {
  TypeParamConfigAdminWindows dehors;
  dehors.DossierConfig = u"/etc/norvane-essai";
  TypeParamConfigAdminWindows programme;
  programme.ServiceWindows.Action = GASW_CreationDemarrage;
  programme.ServiceWindows.Executable = u"/bin/sh";
  // Each item ends with a semicolon: eleven come before GASW_Aucune and eight from it on, so 19,
  // where a whole request has 20.
  const String dixNeufItems = u"CAW3;0;0;03;;0;;0;;;;GASW_Aucune;;;;;;;;";
  struct Cas {
    String Texte;
    String Message;
  } cas[] = {
      {dixNeufItems, u"Paramètre incorrect"},
      {u"CAW3;0;0;04;;0;;0;;;;GASW_Aucune;;;;;;;;;", u"Paramètre incorrect"},
      {u"CAW3;0;0;03;;0;;0;;;;GASW_Aucune;;;;;;;;;x", u"Chaîne de caractères tronquée"},
      {static_cast<String>(dehors),
       u"Le dossier \"/etc/norvane-essai\" doit se trouver dans le dossier des données \"" +
           FromUtf8(nvtest::SettingsRoot().string()) + u"\"."},
  };
  // The cases are, in order, an item missing, a fourth item of 04 instead of 03, text left after
  // the twentieth item, and a well-formed request whose folder is out of bounds.
  for (const Cas& c : cas) {
    essai::Boucle boucle;
    essai_console::MessagesConsole messages;
    // The fixture empties the notes once per test, not once per case.
    AfficheurNote::Requetes.clear();
    auto information = InformationConfigAdmin();
    TApplicationConfigAdminWindows application(information.get(), c.Texte);
    application.Execute();
    EXPECT_TRUE(AfficheurNote::Requetes.empty()) << ToUtf8(c.Texte);
    ASSERT_EQ(messages.Textes().size(), 1u) << ToUtf8(c.Texte);
    EXPECT_EQ(messages.Textes()[0], c.Message);
  }
  {
    essai::Boucle boucle;
    essai_console::MessagesConsole messages;
    AfficheurNote::Requetes.clear();
    auto information = InformationConfigAdmin();
    TApplicationConfigAdminWindows application(information.get(), static_cast<String>(programme));
    application.Execute();
    EXPECT_TRUE(AfficheurNote::Requetes.empty());
    ASSERT_EQ(messages.Textes().size(), 1u);
    // `rfind` from position 0 can match only at the start, so this checks the message's beginning
    // and leaves the rest free.
    EXPECT_EQ(messages.Textes()[0].rfind(u"L'exécutable du service Windows \"/bin/sh\" doit se trouver", 0), 0u);
  }
  // The refusal must come before the folder is created.
  EXPECT_FALSE(std::filesystem::exists("/etc/norvane-essai"));
}

TEST_F(ModeConfigAdminWindows, LaFenetreTrouveLesServicesDeLaConsoleEtUnClientDeMiseAJourSiDemande) {
  struct Cas {
    const char* Nom;
    bool Signalement;
  } cas[] = {{"console sans client de mise à jour", false}, {"console avec client de mise à jour", true}};
  // The update client's remote interfaces, as the program's start-up declares them.
  RecenserSerialisation();
  RecenserCommunication();
  RecenserApplication();
  for (const Cas& c : cas) {
    essai::Boucle boucle;
    essai_console::MessagesConsole messages;
    AfficheurNote::Services.clear();
    AfficheurNote::Fenetre = false;
    TypeParamConfigAdminWindows demande;
    demande.SignalementSvcMiseAJour = c.Signalement;
    const String texte = static_cast<String>(demande);
    // The flag is written as -1 when true and 0 when false.
    ASSERT_NE(texte.find(c.Signalement ? u";-1;" : u";0;"), String::npos);
    auto information = InformationConfigAdmin();
    TApplicationConfigAdminWindows application(information.get(), texte);
    // The application is still in scope at the last check below, so Execute itself must withdraw
    // the services, not the destructor.
    application.Execute();
    EXPECT_EQ(messages.Textes(), std::vector<String>{}) << c.Nom;
    ASSERT_EQ(AfficheurNote::Services.size(), 1u) << c.Nom;
    // Only the update client follows the request; the other services are there in both cases. The
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(AfficheurNote::Services[0], (ServicesVus{true, true, true, true, c.Signalement})) << c.Nom;
    // All withdrawn at the end.
    EXPECT_EQ(ServicesPublies(nullptr), ServicesVus{}) << c.Nom;
  }
}
