// The console's assistance actions and the providers of the tiles' banners:
// the remote-server list offers five answers and two services; a managed
// server six answers (the forum first, with its option on and while
// connected) and three services; the call-back for a known customer in
// France, Italy or Switzerland only; the site pages' addresses; the mail and
// the call-back after a login only, the call-back posted for real.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "administration/entities/CollectionAffichage.h"
#include "administration/entities/EntiteAdministrable.h"
#include "application/settings/OptionsCommunProduits.h"
#include "assistance/InitialisationAssistance.h"
#include "assistance/requests/ActionsAssistanceConsole.h"
#include "assistance/requests/I_FicheCourrierAssistance.h"
#include "console/band/EcransAssistance.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/assistance/requests/CourrierAssistanceEssai.h"
#include "tests/internet/ConfigEssai.h"
#include "tests/internet/ServeursEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// A managed entity whose connection and login answer as told.
class EntiteEssai : public TEntiteAdministrable {
 public:
  // The country reaches the entity only through its application information, which is an inherited
  // field and so is set in the body, not in the initialiser list.
  EntiteEssai(TypePaysDistribution APays, bool AConnecte)
      : TEntiteAdministrable(nullptr, nullptr, u"Icone", u"Icone64"), Connecte(AConnecte) {
    FInformationApplication = essai_assistance::Application(APays);
  }
  std::unique_ptr<TCollectionAffichage> ConstruireAffichages() override {
    return std::make_unique<TCollectionAffichage>();
  }
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  bool EstConnecte() override { return Connecte; }
  uint8_t GetGenreEntite() override { return kGenreEntiteTcp; }
  bool EstAccessible() override { return true; }
  String GetMessageInaccessibilite() override { return {}; }
  // Counts every request, refused ones included, so a test can tell "the login was asked" from
  // "the login was accepted". It leaves Connecte alone: the two answers are set independently.
  bool Deverrouiller() override {
    ++Connexions;
    return AccepterConnexion;
  }
  // Read by EstConnecte at each call, so it stands for the connection state only; accepting or
  // refusing a login is AccepterConnexion's part.
  bool Connecte;
  bool AccepterConnexion = true;
  int Connexions = 0;
};

// An entity does not free itself at its last release: its owner frees it,
// once the actions and providers that hold it are gone.
struct TLibererEntite {
  void operator()(EntiteEssai* AEntite) const { AEntite->Free(); }
};
using TEntiteEssaiPossedee = std::unique_ptr<EntiteEssai, TLibererEntite>;
// The caller must declare the result before the actions and providers built on its raw pointer:
// locals are destroyed in reverse order, so the entity then goes last.
TEntiteEssaiPossedee Entite(TypePaysDistribution APays, bool AConnecte) {
  return TEntiteEssaiPossedee(NewObject<EntiteEssai>(APays, AConnecte));
}

// Keeps the order of the list and drops the actions that are not visible. The tests therefore
// check two things apart: the size of the list, hidden actions included, and the captions a person
// would see.
template <class T>
std::vector<String> Visibles(const TActionsAssistance<T>& AActions) {
  std::vector<String> r;
  for (const auto& a : AActions)
    if (a->Visibilite() == GVAA_Visible) r.push_back(a->Caption());
  return r;
}

class ActionsAssistanceConsole : public ::testing::Test {
 protected:
  // The options are global to the process and several tests change them, so a copy is taken before
  // each test and put back after it.
  void SetUp() override { options_ = OptionsCommunProduits; }
  // Runs once the test's own locals are gone. The mail form registered by a test captures such a
  // local by reference, so it must be replaced by an empty one here, before anything could call it
  // again.
  void TearDown() override {
    OptionsCommunProduits = options_;
    EnregistrerFicheCourrierAssistance({});
    TServicesApplication::Arreter();
  }

 private:
  TypeOptionsCommunProduits options_;
  // The pictures of the actions come from the program's image cache.
  essai_assistance::ImagesProgrammeEssai images_;
};

// The order matters: it is compared as a whole with the visible answers, in the order the provider
// gives them.
const std::vector<String> kPages = {u"Base de connaissances", u"FAQ", u"Tutoriels vidéos", u"Documentation", u"RGPD"};

}  // namespace

TEST_F(ActionsAssistanceConsole, TheRemoteListOffersFiveAnswersAndTwoServices) {
  const auto liste = Entite(FRANCE, true);
  // As the banner asks it, once the assistance screens are registered.
  InitialiserAssistance();
  // The factory answers only between the two calls around it. The provider it made stays usable
  // after FinaliserAssistance, since brut still holds it, while a new request two lines down gives
  // null.
  RefPtr<IInterface> brut = CreerFournisseurAssistance(liste.get(), u"LogoAssistance", tbaListeServeursADistance);
  FinaliserAssistance();
  EXPECT_EQ(CreerFournisseurAssistance(liste.get(), u"LogoAssistance", tbaListeServeursADistance), nullptr);
  RefPtr<IFournisseurActionsAssistance> fournisseur;
  // brut is tested first so that a null provider fails the assertion instead of being queried for
  // the interface.
  ASSERT_TRUE(brut && Supports(brut.get(), fournisseur));
  EXPECT_EQ(fournisseur->GetNomLogo(), u"LogoAssistance");
  EXPECT_TRUE(fournisseur->GetQuestions().empty());
  EXPECT_TRUE(fournisseur->GetFooters().empty());
  const auto reponses = fournisseur->GetReponses();
  // The size counts hidden answers too. Five here and five visible captions below together show
  // that the remote list hides none, and has no forum entry at all.
  ASSERT_EQ(reponses.size(), 5u);
  EXPECT_EQ(Visibles(reponses), kPages);
  const auto services = fournisseur->GetServices();
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(Visibles(services), (std::vector<String>{u"Contacter l'assistance par Email", u"Télécharger la mise à jour"}));
  EXPECT_EQ(services[0]->CaptionClr(), static_cast<forms::TColor>(0x1A70C6));
  EXPECT_EQ(services[1]->CaptionClr(), static_cast<forms::TColor>(0x158CBC));
}

TEST_F(ActionsAssistanceConsole, AManagedServerOffersTheForumWithItsOptionWhileConnected) {
  struct Cas {
    bool forum, connecte;
    size_t visibles;
    const char16_t* premiere;
  };
  // The forum needs both conditions. Option on and connected gives 6 visible answers, forum first;
  // taking away either one gives 5, and the knowledge base moves up to first place.
  for (const Cas& c : {Cas{true, true, 6, u"Forum de discussion"}, Cas{false, true, 5, u"Base de connaissances"},
                       Cas{true, false, 5, u"Base de connaissances"}}) {
    // Set before the provider is built, so the result does not depend on when the option is read.
    // The fixture restores it after the test.
    OptionsCommunProduits.DemandeAccesForum.actif = c.forum;
    const auto serveur = Entite(FRANCE, c.connecte);
    RefPtr<TFournisseurActionsAssistanceAdminServeurTS> fournisseur =
        New<TFournisseurActionsAssistanceAdminServeurTS>(serveur.get(), u"Logo");
    const auto reponses = fournisseur->GetReponses();
    // The list keeps its six answers in every case: the forum is hidden, not removed, so code that
    // indexes this list must look at the visibility as well.
    ASSERT_EQ(reponses.size(), 6u);
    const std::vector<String> visibles = Visibles(reponses);
    // An assertion that stops the test, as the next line reads the first element.
    ASSERT_EQ(visibles.size(), c.visibles);
    EXPECT_EQ(visibles[0], c.premiere);
    const auto services = fournisseur->GetServices();
    ASSERT_EQ(services.size(), 3u);
    EXPECT_EQ(services[0]->Caption(), u"Contacter l'assistance par Email");
    // The mail follows the connection: the unconnected case hides it although it stays at index 0.
    // The update download, at index 2, is visible in all three cases.
    EXPECT_EQ(services[0]->Visibilite(), c.connecte ? GVAA_Visible : GVAA_Invisible);
    EXPECT_EQ(services[1]->Caption(), u"Etre contacté par téléphone");
    EXPECT_EQ(services[1]->CaptionClr(), static_cast<forms::TColor>(0x2D7C6D));
    EXPECT_EQ(services[2]->Visibilite(), GVAA_Visible);
  }
}

TEST_F(ActionsAssistanceConsole, TheCallBackIsOfferedToAKnownCustomerInFranceItalyOrSwitzerland) {
  struct Cas {
    TypePaysDistribution pays;
    const char16_t* numero;
    bool connecte;
    TypeGenreVisibiliteActionAssistance attendu;
  };
  // Three conditions are varied: the country, the customer number and the connection. The last two
  // rows each start from an allowed country and remove one of the others. The country made from
  // 200 checks that a value outside the three accepted ones hides the action.
  for (const Cas& c : {Cas{FRANCE, u"C-1", true, GVAA_Visible}, Cas{ITALIE, u"C-1", true, GVAA_Visible},
                       Cas{SUISSE, u"C-1", true, GVAA_Visible}, Cas{BELGIQUE, u"C-1", true, GVAA_Invisible},
                       Cas{PAYSBAS, u"C-1", true, GVAA_Invisible}, Cas{static_cast<TypePaysDistribution>(200), u"C-1",
                                                                       true, GVAA_Invisible},
                       Cas{FRANCE, u"", true, GVAA_Invisible}, Cas{SUISSE, u"C-1", false, GVAA_Invisible}}) {
    // The entity is French in every row, while the country under test goes into the action's data.
    // Belgium being hidden thus shows that the data decides, not the entity.
    const auto serveur = Entite(FRANCE, c.connecte);
    TypeDonneesActionAssistanceCP donnees;
    donnees.InformationApplication = essai_assistance::Application(c.pays);
    donnees.NumeroClient = c.numero;
    TAAS_ContacterParTelephoneAdminServeur action(donnees, {serveur.get()});
    EXPECT_EQ(action.Visibilite(), c.attendu) << int(c.pays) << " " << ToUtf8(c.numero) << " " << c.connecte;
  }
  // The tile's provider has no customer number from a managed server yet.
  const auto suisse = Entite(SUISSE, true);
  // The entity is connected and Swiss, so the empty number is the one condition that fails for
  // this provider's call-back. The provider is a temporary that lives until the comparison ends.
  EXPECT_EQ(New<TFournisseurActionsAssistanceAdminServeurTS>(suisse.get(), u"Logo")->DonneesCP().NumeroClient, u"");
}

TEST_F(ActionsAssistanceConsole, TheSitePagesGoThroughTheRedirectionPage) {
  TypeDonneesActionAssistanceCP donnees;
  donnees.InformationApplication = essai_assistance::Application(BELGIQUE);
  struct Cas {
    std::unique_ptr<TAAS_AccederSiteNorvaneCP> action;
    const char16_t* page;
  };
  // The actions are kept in an array because they serve twice: first for their addresses, then to
  // be executed. The page beside each is the value expected in its address.
  Cas cas[] = {{std::make_unique<TAAS_AccederAideEnLigne>(donnees), u"AssistanceAideEnLigne"},
               {std::make_unique<TAAS_AccederFaq>(donnees), u"AssistanceFaq"},
               {std::make_unique<TAAS_AccederTutoriels>(donnees), u"AssistanceTutoriels"},
               {std::make_unique<TAAS_AccederDocumentation>(donnees), u"AssistanceDocumentation"},
               {std::make_unique<TAAS_AccederRGPD>(donnees), u"AssistanceRGPD"}};
  // A multiset ignores the order but keeps duplicates, so a page opened twice, or one opened in
  // place of another, would make the final comparison fail.
  std::multiset<std::string> adresses;
  for (const Cas& c : cas) {
    const String url = c.action->Url();
    EXPECT_NE(url.find(u"redirect.php?"), String::npos) << ToUtf8(url);
    // The ampersands on both sides make the name a whole parameter: a longer page name that merely
    // begins the same way would not match.
    EXPECT_NE(url.find(String(u"&page=") + c.page + u"&"), String::npos) << ToUtf8(url);
    // The parameter name distrib is required right after the version, but its value is left
    // unchecked.
    EXPECT_NE(url.find(u"&version=2026.0.5.0&distrib="), String::npos) << ToUtf8(url);
    EXPECT_NE(url.find(u"&lg=fr&flag=ServiceAssistance"), String::npos) << ToUtf8(url);
    adresses.insert(ToUtf8(url));
  }
  TAAS_AccesTelechargementMiseAJour telechargement(donnees);
  EXPECT_NE(telechargement.Url().find(u"page=TelechMAJ"), String::npos) << ToUtf8(telechargement.Url());
  EXPECT_NE(telechargement.Url().find(u"flag=ServiceAssistance"), String::npos);
  adresses.insert(ToUtf8(telechargement.Url()));

  // Executed, each page is handed to the desktop's handler of links (the
  // shell's "open" of an address), not looked for as a file.
  essai_assistance::OuvreurLiensEssai ouvreur;
  // The expected addresses were collected beforehand from Url(), and the opener has to exist
  // before the first action runs, or nothing would record the links.
  for (const Cas& c : cas) EXPECT_EQ(nvtest::MessageLeve([&] { c.action->Execute(); }), u"(rien)");
  EXPECT_EQ(nvtest::MessageLeve([&] { telechargement.Execute(); }), u"(rien)");
  // Six addresses are expected: the five pages and the download. The comparison covers the whole
  // set, so Execute must open the very address that Url() returns.
  EXPECT_EQ(ouvreur.Ouverts(adresses.size()), adresses);
}

TEST_F(ActionsAssistanceConsole, TheMailOfAManagedServerAsksForTheLoginFirst) {
  essai_requetes::ServeurAssistanceEssai service;
  essai_requetes::ApplicationCourrierEssai application(service.Url());
  forms::TBitmap image(4, 4);
  // The form below expects this picture back as the single attachment, CaptureEcran.png, available
  // but not marked to be joined.
  forms::Clipboard()->Assign(image);
  int formulaires = 0;
  // Stands in for the mail form. Its checks run at each opening, so they cover both the managed
  // server's mail and the remote list's.
  EnregistrerFicheCourrierAssistance(
      [&](TCourrierAssistanceUtile& c, TypeOptionBaseJointe option, IGestionnaireListeTokenZIR* jetons, int32_t&) {
        ++formulaires;
        EXPECT_EQ(option, objSansBaseJointe);
        EXPECT_EQ(jetons, nullptr);
        EXPECT_EQ(c.PiecesJointes().size(), 1u);
        // The size is checked again because a failed EXPECT does not stop the function, and an
        // ASSERT, which returns void, cannot be used in a lambda that returns a bool.
        if (!c.PiecesJointes().empty()) {
          EXPECT_EQ(c.PiecesJointes()[0]->GetNomFichier(), u"CaptureEcran.png");
          EXPECT_TRUE(c.PiecesJointes()[0]->EstDisponible());
          EXPECT_FALSE(c.PiecesJointes()[0]->GetAJoindre());
        }
        // False means the form was cancelled; that is why the service must have received no
        // request at the end.
        return false;
      });
  const auto serveur = Entite(FRANCE, true);
  TypeDonneesActionAssistanceCP donnees;
  donnees.InformationApplication = application.Information;
  donnees.SessionsHttp = application.SessionsHttp();
  donnees.Attente = application.Attente;
  TAAS_ContacterParMailAdminServeurTS mail(donnees, {serveur.get()});
  // The entity reports itself connected, yet the login is still asked: the count goes to 1 while
  // the form stays closed.
  serveur->AccepterConnexion = false;
  mail.Execute();
  EXPECT_EQ(serveur->Connexions, 1);
  EXPECT_EQ(formulaires, 0) << "the login given up: nothing";
  serveur->AccepterConnexion = true;
  // The login is asked again at every execution, with nothing remembered from the refused one. The
  // form opens only after it is accepted.
  mail.Execute();
  EXPECT_EQ(formulaires, 1);
  EXPECT_TRUE(service.Requetes().empty()) << "the form was cancelled";
  // The remote list's mail asks for no login.
  TAAS_ContacterParMailAdminServeur sansConnexion(donnees, {serveur.get()});
  // The login count was already 2 after the two executions above, so finding 2 again, with a
  // second form opened, shows that this action went straight to the form.
  sansConnexion.Execute();
  EXPECT_EQ(serveur->Connexions, 2);
  EXPECT_EQ(formulaires, 2);
}

TEST_F(ActionsAssistanceConsole, TheCallBackIsPostedAfterTheLogin) {
  nvtest::ServeurHttpEssai serveurHttp;
  // The stream is a temporary, closed at the end of the statement, so the answer is completely
  // written before the server is asked for it.
  std::ofstream(serveurHttp.DossierFichiers() / "rappel.xml") << "<accepte/>";
  // Sends the call-back to the local test server in place of the usual address. The port is read
  // from the running server, so that server must be built first.
  OptionsCommunProduits.DemandeRappelTelephoniqueTest.urlactive = true;
  OptionsCommunProduits.DemandeRappelTelephoniqueTest.url =
      u"http://127.0.0.1:" + IntToStr(serveurHttp.Port()) + u"/fichiers/rappel.xml";
  RefPtr<TSessionsClientsHttp> sessions =
      New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("rappel").string()), u"Essai/1.0");
  const auto serveur = Entite(SUISSE, true);
  TypeDonneesActionAssistanceCP donnees;
  donnees.InformationApplication = essai_assistance::Application(SUISSE);
  donnees.NumeroClient = u"C-77";
  donnees.SessionsHttp = sessions;
  TAAS_ContacterParTelephoneAdminServeur rappel(donnees, {serveur.get()});
  // The refused execution comes first: a request wrongly posted by it would add to the one
  // expected below.
  serveur->AccepterConnexion = false;
  rappel.Execute();
  serveur->AccepterConnexion = true;
  rappel.Execute();
  EXPECT_EQ(serveur->Connexions, 2);
  // The request does not have to be there when Execute returns, so the test waits for it. Two
  // executions and two logins must lead to one request, the accepted one.
  ASSERT_TRUE(nvtest::AttendreQue([&] { return serveurHttp.Requetes().size() == 1; }));
  // The answer (one the actions ignore) handled at the idle passes.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < fin) TServicesApplication::Invoquer(dsiIdle);
  const std::string requete = serveurHttp.Requetes()[0];
  // "<idclient>C-77</idclient><distribution>CH</distribution>" in hex.
  std::string hex;
  // Each byte gives two digits, the high half first: "<" is 0x3C, so 3 gives "3" and 12 gives "c".
  // The unsigned type keeps the shift from producing a negative index for a byte above 0x7F.
  for (unsigned char o : std::string("<idclient>C-77</idclient><distribution>CH</distribution>")) {
    static const char chiffres[] = "0123456789abcdef";
    hex += chiffres[o >> 4];
    hex += chiffres[o & 15];
  }
  // The recorded request carries its body in hex, hence the search for the encoded text. Finding
  // it proves that the customer number and the country, CH for SUISSE, come from the action's
  // data.
  EXPECT_NE(requete.find(hex), std::string::npos) << requete;
}
