// The site-access requests for real: the body posted from a secondary thread
// to a loopback HTTP server, with its content type; the answer handled at an
// idle pass of the main loop (an address to open, the error texts by code,
// the unavailable service); the service released once handled; the forum
// host by country.
#include <gtest/gtest.h>

#include <fstream>

#include "application/settings/OptionsCommunProduits.h"
#include "assistance/requests/ServiceAccesSiteClient.h"
#include "foundation/system/ServicesApplication.h"
#include "tests/internet/ConfigEssai.h"
#include "tests/internet/ServeursEssai.h"

namespace {

// Records what the service asks to be done with the answer.
class ExploitantEssai : public TAvecInterfaces<TObjetInterfacable, IExploitantReponseAccesSiteClient> {
 public:
  ExploitantEssai() : TAvecInterfaces(true) {}
  // Both kinds of action go to one list, told apart by their form: "url:" and the address, or the
  // title and the message with a bar between them. A test can thus check that one happened and the
  // other did not.
  void OuvrirUrl(const String& AUrl) override { Journal.push_back(u"url:" + AUrl); }
  void AfficherErreur(const String& ATitre, const String& AMessage) override {
    Journal.push_back(ATitre + u"|" + AMessage);
  }
  std::vector<String> Journal;
};

// The tests redirect the services by changing the global options, so the fixture copies them
// before each test and puts them back afterwards. Without that, a later test would post to the
// port of a server that is gone.
class ServiceAccesSiteClient : public ::testing::Test {
 protected:
  void SetUp() override {
    options_ = OptionsCommunProduits;
    sessions_ = New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("acces-site").string()), u"Essai/1.0");
  }
  void TearDown() override {
    OptionsCommunProduits = options_;
    TServicesApplication::Arreter();
  }
  String Url(StringView chemin) const { return u"http://127.0.0.1:" + IntToStr(serveur_.Port()) + String(chemin); }
  // A file written here is served under /fichiers/ with the same name. The stream closes at the
  // end of the statement, so the content is complete before a request asks for it.
  void Reponse(const std::string& nom, const std::string& contenu) const {
    std::ofstream(serveur_.DossierFichiers() / nom, std::ios::binary) << contenu;
  }
  // Runs the main loop's idle passes until the service, of which only the
  // test and the registry hold a reference, has been handled and released.
  static void Traiter(TServiceAccesSiteClient_Base& service) {
    // The idle passes are run inside the wait itself: the answer arrives on another thread but is
    // only handled by such a pass, so waiting without them would never end the activity. A timeout
    // leaves this function only, and the calling test goes on.
    ASSERT_TRUE(nvtest::AttendreQue([&] {
      TServicesApplication::Invoquer(dsiIdle);
      return !service.GetActif();
    }));
    // Enlever gives false when it finds nothing to remove, which shows that the service had
    // already left the registry by itself.
    EXPECT_FALSE(TServicesApplication::Enlever(&service)) << "no longer registered";
  }

  nvtest::ServeurHttpEssai serveur_;
  RefPtr<TSessionsClientsHttp> sessions_;

 private:
  TypeOptionsCommunProduits options_;
};

}  // namespace

TEST_F(ServiceAccesSiteClient, TheCallBackRequestIsPostedAndItsAnswersHandled) {
  Reponse("login.xml", "<login><url>https://rappel.exemple/f?t=1</url></login>");
  Reponse("e150.xml", "<erreur><code>150</code><message>Client inconnu</message></erreur>");
  Reponse("e50.xml", "<erreur><code>50</code><message>ignoré</message></erreur>");
  Reponse("e200.xml", "<erreur><code>200</code><message>ignoré</message></erreur>");
  Reponse("e404.xml", "<erreur><code>404</code><message>Page absente</message></erreur>");
  Reponse("autre.xml", "<bonjour/>");
  const String titre = u"Demande de rappel téléphonique impossible";
  const String indisponible = u"Ce service est momentanément indisponible, veuillez réessayer ultérieurement.";
  struct Cas {
    String chemin;
    // An empty list means that the answer is handled without opening or showing anything.
    std::vector<String> attendu;
  };
  // The code decides what is shown. 150 gives the server's message as it stands; 50 and 200 drop
  // it for a general text with the code; 404 gives the general text, the server's message and the
  // code. XML with an unexpected root does nothing. A 204, which has no body, is reported as
  // unavailable, and a 500 adds its HTTP reason to that text.
  const Cas cas[] = {
      {u"/fichiers/login.xml", {u"url:https://rappel.exemple/f?t=1"}},
      {u"/fichiers/e150.xml", {titre + u"|Client inconnu"}},
      {u"/fichiers/e50.xml", {titre + u"|Une erreur inattendue s'est produite sur le serveur (code = 50)."}},
      {u"/fichiers/e200.xml", {titre + u"|Une erreur inattendue s'est produite sur le serveur (code = 200)."}},
      {u"/fichiers/e404.xml",
       {titre + u"|Une erreur inattendue s'est produite sur le serveur.\r\n\r\nMessage renvoyé par le serveur : "
                u"Page absente (code = 404)."}},
      {u"/fichiers/autre.xml", {}},
      // A success without a body is not an answer the site gives.
      {u"/statut/204", {titre + u"|" + indisponible}},
      {u"/statut/500", {titre + u"|" + indisponible + u"\r\n\r\nInternal Server Error"}},
  };
  for (const Cas& c : cas) {
    // With this switch on, the request goes to the local server and not to the public address.
    OptionsCommunProduits.DemandeRappelTelephoniqueTest.urlactive = true;
    OptionsCommunProduits.DemandeRappelTelephoniqueTest.url = Url(c.chemin);
    RefPtr<ExploitantEssai> exploitant = New<ExploitantEssai>();
    RefPtr<TServiceDemandeRappelTelephonique> service = New<TServiceDemandeRappelTelephonique>(sessions_, exploitant);
    service->DemanderRappel(u"12345", u"FR", u"TESSARO", TypeVersion::Create({2024, 0, 5, 0}));
    // Not a race, even if the local server has already replied: the service stays active until an
    // idle pass handles the answer, and none has run yet.
    EXPECT_TRUE(service->GetActif()) << "returns before the answer";
    Traiter(*service);
    EXPECT_EQ(exploitant->Journal, c.attendu) << ToUtf8(c.chemin);
    // The only reference left is the test's own, so in real use the service would be destroyed
    // here.
    EXPECT_EQ(service->CompteReferences(), 1);
  }
  const std::vector<std::string> requetes = serveur_.Requetes();
  // One request per case: neither the errors nor the 500 makes the service try again.
  ASSERT_EQ(requetes.size(), std::size(cas));
  for (const std::string& r : requetes) {
    EXPECT_NE(r.find("\"methode\": \"POST\""), std::string::npos) << r;
    // The journal is JSON, so the quotes around utf-8, which are part of the header's value,
    // appear escaped in it.
    EXPECT_NE(r.find("\"Content-Type\": \"application/xml; charset=\\\"utf-8\\\"\""), std::string::npos) << r;
  }
  // The body, in hex in the journal: the customer, without the administrator flag.
  const TBytes corps = TServiceAccesSiteClient_Base::GenererRequete(u"12345", u"FR", u"TESSARO",
                                                                    TypeVersion::Create({2024, 0, 5, 0}), false, false, u"");
  std::string hex;
  for (uint8_t o : corps) {
    static const char chiffres[] = "0123456789abcdef";
    // The high half of the byte comes first: "<" is 0x3c, so 0x3c >> 4 gives "3" and 0x3c & 15
    // gives "c".
    hex += chiffres[o >> 4];
    hex += chiffres[o & 15];
  }
  // The first request is enough, since each case posts the same customer, country, product and
  // version.
  EXPECT_NE(requetes.front().find("\"corps\": \"" + hex + "\""), std::string::npos) << requetes.front();
  // For someone who is not an administrator the element is left out altogether, not written as
  // false.
  EXPECT_EQ(std::string(corps.begin(), corps.end()).find("estadmin"), std::string::npos);
}

TEST_F(ServiceAccesSiteClient, TheForumRequestCarriesTheAdministratorFlagAndItsOwnTitle) {
  Reponse("jeton.xml", "<login><url>https://forum.exemple/?jeton=abc</url></login>");
  OptionsCommunProduits.DemandeAccesForum.urlactive = true;
  OptionsCommunProduits.DemandeAccesForum.url = Url(u"/fichiers/jeton.xml");
  RefPtr<ExploitantEssai> exploitant = New<ExploitantEssai>();
  RefPtr<TServiceDemandeAccesForum> service = New<TServiceDemandeAccesForum>(sessions_, exploitant);
  // The last argument is the administrator flag, the one that adds estadmin to the body.
  service->DemanderAcces(u"12345", u"IT", u"TESSARO", TypeVersion::Create({2024, 1}), true);
  Traiter(*service);
  EXPECT_EQ(exploitant->Journal, (std::vector<String>{u"url:https://forum.exemple/?jeton=abc"}));
  const std::vector<std::string> requetes = serveur_.Requetes();
  ASSERT_EQ(requetes.size(), 1u);
  // "</release><estadmin>true</estadmin></connection>" in hex.
  EXPECT_NE(requetes[0].find("3c2f72656c656173653e3c65737461646d696e3e747275653c2f65737461646d696e3e3c2f636f6e6e656374696f6e3e"), std::string::npos)
      << requetes[0];
  EXPECT_EQ(service->GetTitreEchec(), u"Accéder au forum de discussion");

  // An unreachable site: the failure's text under the forum's title.
  OptionsCommunProduits.DemandeAccesForum.url = u"http://127.0.0.1:" + IntToStr(nvtest::PortLibre()) + u"/token/";
  // The same recorder serves both requests, so its second entry belongs to this one.
  RefPtr<TServiceDemandeAccesForum> injoignable = New<TServiceDemandeAccesForum>(sessions_, exploitant);
  injoignable->DemanderAcces(u"12345", u"FR", u"TESSARO", TypeVersion::Create({2024, 1}), false);
  Traiter(*injoignable);
  ASSERT_EQ(exploitant->Journal.size(), 2u);
  // rfind from position 0 can only match at the start, so a result of 0 means "begins with". The
  // rest of the message is the network error, whose words depend on the system.
  EXPECT_EQ(exploitant->Journal[1].rfind(u"Accéder au forum de discussion|Ce service est momentanément indisponible, "
                                         u"veuillez réessayer ultérieurement.\r\n\r\n",
                                         0),
            0u)
      << ToUtf8(exploitant->Journal[1]);
}

TEST(AdressesAccesSiteClient, TheItalianDistributionGoesToTheItalianForum) {
  EXPECT_EQ(AdresseDemandeAccesForum(u"IT"), u"https://forum.norvane.it/token/");
  // Any country other than Italy in this list, the empty one included, falls back to the French
  // forum.
  for (const char16_t* pays : {u"FR", u"BE", u"CH", u""}) {
    EXPECT_EQ(AdresseDemandeAccesForum(pays), u"https://forum.norvane.fr/token/") << ToUtf8(pays);
  }
  EXPECT_EQ(AdresseDemandeRappelTelephonique(), u"https://www.norvane.fr/demanderappeltelephonique-connect.php");
}
