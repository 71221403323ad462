// The list of remote servers in a real settings file: reading (entries that
// do not read are dropped and the file rewritten), changes and their
// notifications, replacements through deferred treatments, and the
// installation mode that switches the list on.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "administration/discovery/ApplicationInstallationAdminADistance.h"
#include "administration/discovery/I_AbonneListeServeursAdministresADistance.h"
#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/system/ServicesApplication.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/application/BoucleEssai.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the remote list against XML composed by hand and then read back from disk.
// EcrireFichierListe writes the file, which must happen before Ouvrir since the list reads it when
// it is built; EntreesSurDisque parses the file separately, so memory and disk can be compared.
// The subscriber below records notifications as pairs of kind and identifier, in the order
// received. Only the test of replacements gives Ouvrir a treatment manager and waits on the main
// loop; the last one runs the installation application and looks at the settings it leaves.
class TAbonneListeEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneListeServeursAdministresADistance> {
 public:
  TAbonneListeEssai() : TAvecInterfaces(true) {}
  std::vector<std::pair<std::string, String>> journal;
  void SurAjoutServeurAdministreADistance(const String& AIdentifiant) override {
    journal.emplace_back("ajout", AIdentifiant);
  }
  void SurModificationServeurAdministreADistance(const String& AIdentifiant) override {
    journal.emplace_back("modification", AIdentifiant);
  }
  void SurSuppressionServeurAdministreADistance(const String& AIdentifiant) override {
    journal.emplace_back("suppression", AIdentifiant);
  }
};

// Leaves ROOT open; EcrireFichierListe adds the section and closes it. The version "1" is the one
// Ouvrir gives to the persistence.
const char* const kEnteteListe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT VERSION=\"1\">";

// The port and family are taken as text so that a test can write values that do not read, such as
// "abc" or "70000". Nothing is escaped, so the arguments must be valid XML text. The defaults,
// family 0 and an empty address, stand for an entry with no retained address.
std::string EntreeListe(const std::string& adresse, const std::string& port, const std::string& nom,
                        const std::string& famille = "0", const std::string& retenue = "") {
  return "<SERVEUR><NOMDOMAINE>" + adresse + "</NOMDOMAINE><PORTTCP>" + port + "</PORTTCP><NOM>" + nom +
         "</NOM><DESCRIPTION>Description de " + nom + "</DESCRIPTION><FAMILLEADRESSERETENUE>" + famille +
         "</FAMILLEADRESSERETENUE><ADRESSERETENUE>" + retenue + "</ADRESSERETENUE></SERVEUR>";
}

class ListeServeursADistance : public ::testing::Test {
 protected:
  void SetUp() override { fichier = nvtest::FreshFolder("liste-distance") / "console.xcfg"; }

  // The text of ACTIVE is written as given, which lets a test check how strictly it is read. Any
  // previous file is overwritten, and the stream is closed before the function returns.
  void EcrireFichierListe(const std::string& actif, const std::vector<std::string>& entrees) {
    std::string texte = std::string(kEnteteListe) + "<LISTESERVEURSADMINADISTANCE VERSION=\"1\"><ACTIVE>" + actif +
                        "</ACTIVE><SERVEURS>";
    for (const std::string& e : entrees) texte += e;
    texte += "</SERVEURS></LISTESERVEURSADMINADISTANCE></ROOT>\n";
    std::ofstream(fichier) << texte;
  }
  // Each call reads the disk through a new persistence object, so a second call shows what the
  // next start of the console would find. Without a treatment manager, a test should keep to
  // changes that need no replacement.
  RefPtr<TListeServeursAdministresADistance> Ouvrir(RefPtr<IGestionTraitementDiffere> gestion = nullptr) {
    persistance = New<TPersistanceParametresApplicatif>(FromUtf8(fichier.string()), u"1");
    return New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
        gestion, std::vector<uint16_t>{21200, 21201});
  }
  // The "SERVEUR" elements of the file on disk, as "address:port name".
  std::vector<std::string> EntreesSurDisque() const {
    // Parses the file again without going through the list. A missing element reads as empty text,
    // so an entry without an address would show as ":80 Beta" and fail the comparison.
    TDomDocument document = TDomDocument::DepuisFichier(FromUtf8(fichier.string()));
    std::vector<std::string> entrees;
    for (TDomNoeud n : SelectionnerNoeuds(document.Racine(), u"LISTESERVEURSADMINADISTANCE/SERVEURS/SERVEUR"))
      entrees.push_back(ToUtf8(TXMLUtils::ValeurTexte(n, u"NOMDOMAINE", u"") + u":" +
                               TXMLUtils::ValeurTexte(n, u"PORTTCP", u"") + u" " +
                               TXMLUtils::ValeurTexte(n, u"NOM", u"")));
    return entrees;
  }
  std::filesystem::path fichier;
  RefPtr<TPersistanceParametresApplicatif> persistance;
};

// Six entries go in and two come out. Beta's port is not a number, Delta's 70000 exceeds 65535,
// Eps has a family but no valid address, and Zeta has a family the list does not accept. Gamma,
// placed between bad entries, shows that one failure does not stop the reading.
TEST_F(ListeServeursADistance, UneEntreeIlliseeEstEcarteeEtLeFichierReecrit) {
  EcrireFichierListe("true", {EntreeListe("alpha.example", "21200", "Alpha"), EntreeListe("beta.example", "abc", "Beta"),
                              EntreeListe("gamma.example", "8080", "Gamma"),
                              EntreeListe("delta.example", "70000", "Delta"),
                              EntreeListe("eps.example", "1", "Eps", "2", "pas une adresse"),
                              EntreeListe("zeta.example", "2", "Zeta", "17", "")});
  auto liste = Ouvrir();
  EXPECT_TRUE(liste->GetActif());
  const auto serveurs = liste->GetServeurs();
  ASSERT_EQ(serveurs.size(), 2u);
  EXPECT_EQ(serveurs[0].AdresseServeur, u"alpha.example");
  EXPECT_EQ(serveurs[0].PortServeur, 21200);
  EXPECT_EQ(serveurs[0].Nom, u"Alpha");
  EXPECT_EQ(serveurs[0].Description, u"Description de Alpha");
  EXPECT_EQ(serveurs[1].AdresseServeur, u"gamma.example");
  // No change was made through the list, so opening it was enough to rewrite the file without the
  // dropped entries.
  EXPECT_EQ(EntreesSurDisque(), (std::vector<std::string>{"alpha.example:21200 Alpha", "gamma.example:8080 Gamma"}));
  EXPECT_EQ(liste->GetPortsInterdits(), (std::vector<uint16_t>{21200, 21201}));
}

TEST_F(ListeServeursADistance, ActifSeulementPourTrueExactEtIdentifiantsNouveauxAChaqueLecture) {
  // The capital letter is the point: only the exact text "true" switches the list on.
  EcrireFichierListe("True", {EntreeListe("alpha.example", "21200", "Alpha")});
  auto premiere = Ouvrir();
  EXPECT_FALSE(premiere->GetActif());
  auto seconde = Ouvrir();
  ASSERT_EQ(premiere->GetServeurs().size(), 1u);
  ASSERT_EQ(seconde->GetServeurs().size(), 1u);
  // The file holds no identifier. Each reading makes new ones, so an identifier must not be kept
  // from one list object to another.
  EXPECT_NE(premiere->GetServeurs()[0].Identifiant, seconde->GetServeurs()[0].Identifiant);
  // Asking for an unknown identifier throws, whereas ModifierServeur and SupprimerServeur ignore
  // one silently.
  EXPECT_EQ(nvtest::MessageLeve([&] { premiere->GetServeur(u"inconnu"); }),
            u"Serveur administre à distance introuvable");
  // Nothing was left out: the file keeps its own text.
  EXPECT_EQ(TDomDocument::DepuisFichier(FromUtf8(fichier.string()))
                .Racine()
                .SelectionnerNoeud(u"LISTESERVEURSADMINADISTANCE/ACTIVE")
                .Texte(),
            u"True");
}

// The family numbers in the file are the Windows ones, where 23 means IPv6. In memory the entry
// carries the platform's own AF_INET6, so the list converts in both directions.
TEST_F(ListeServeursADistance, AdressesRetenuesIpv4EtIpv6ReluesCommeEcrites) {
  EcrireFichierListe("false", {EntreeListe("a.example", "1", "A", "2", "192.168.4.7"),
                               EntreeListe("b.example", "2", "B", "23", "fe80::1:2"), EntreeListe("c.example", "3", "C")});
  auto liste = Ouvrir();
  auto serveurs = liste->GetServeurs();
  ASSERT_EQ(serveurs.size(), 3u);
  EXPECT_EQ(AdresseSocketEnTexte(serveurs[0].AdresseIPRetenue), u"192.168.4.7");
  EXPECT_EQ(serveurs[1].AdresseIPRetenue.ss_family, AF_INET6);
  EXPECT_EQ(serveurs[2].AdresseIPRetenue.ss_family, 0);
  // Written again (an addition) and read back: the same addresses.
  TypeServeurAdministreADistance nouveau;
  nouveau.AdresseServeur = u"d.example";
  nouveau.PortServeur = 4;
  // Adding any entry makes the list write the whole file again, including the retained addresses
  // that had only been read. Three entries plus this one give the four read back.
  liste->AjouterServeur(nouveau);
  auto relue = Ouvrir();
  auto relus = relue->GetServeurs();
  ASSERT_EQ(relus.size(), 4u);
  EXPECT_EQ(AdresseSocketEnTexte(relus[0].AdresseIPRetenue), u"192.168.4.7");
  EXPECT_EQ(AdresseSocketEnTexte(relus[1].AdresseIPRetenue), AdresseSocketEnTexte(serveurs[1].AdresseIPRetenue));
  EXPECT_EQ(relus[2].AdresseIPRetenue.ss_family, 0);
  EXPECT_EQ(relus[3].AdresseServeur, u"d.example");
}

TEST_F(ListeServeursADistance, ChangementsNotifiesEtRemplacementDiffere) {
  EcrireFichierListe("false", {EntreeListe("alpha.example", "21200", "Alpha"), EntreeListe("beta.example", "80", "Beta")});
  // The trigger of the main loop is opened before the treatment manager and the list exist,
  // because this test needs treatments that really run.
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  auto gestion = New<TGestionTraitementDiffere>();
  auto liste = Ouvrir(RefPtr<IGestionTraitementDiffere>(static_cast<IGestionTraitementDiffere*>(gestion.get())));
  auto abonne = New<TAbonneListeEssai>();
  liste->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneListeServeursAdministresADistance*>(abonne.get())),
                               false);
  // Identifiers are made at reading time, so they can only be taken from the open list.
  const String alpha = liste->GetServeurs()[0].Identifiant;
  const String beta = liste->GetServeurs()[1].Identifiant;

  // A new name keeps the identifier.
  TypeServeurAdministreADistance modifie = liste->GetServeur(alpha);
  modifie.Nom = u"Alpha renommé";
  modifie.Description = u"Nouvelle description";
  // Address and port are unchanged, so the entry is modified in place: the notification and the
  // write to disk are both done when the call returns.
  liste->ModifierServeur(alpha, modifie);
  EXPECT_EQ(liste->GetServeur(alpha).Nom, u"Alpha renommé");
  ASSERT_EQ(abonne->journal.size(), 1u);
  EXPECT_EQ(abonne->journal[0], std::make_pair(std::string("modification"), alpha));
  EXPECT_EQ(EntreesSurDisque()[0], "alpha.example:21200 Alpha renommé");

  // A new port: a deletion then an addition with a new identifier, once the treatments ran.
  modifie = liste->GetServeur(beta);
  modifie.PortServeur = 8080;
  liste->ModifierServeur(beta, modifie);
  // Nothing has been told yet, because replacing the entry is deferred. The wait below ends at
  // three events: the earlier modification, the deletion, then the addition.
  EXPECT_EQ(abonne->journal.size(), 1u);
  RefPtr<nvtest::TAttenteServicesEssai> attente(new nvtest::TAttenteServicesEssai);
  ASSERT_TRUE(nvtest::AttendreServices(attente.get(), [&] { return abonne->journal.size() == 3; }));
  EXPECT_EQ(abonne->journal[1], std::make_pair(std::string("suppression"), beta));
  EXPECT_EQ(abonne->journal[2].first, "ajout");
  // A subscriber that kept the old identifier would no longer find the server; the new one comes
  // with the addition.
  EXPECT_NE(abonne->journal[2].second, beta);
  EXPECT_EQ(liste->GetServeur(abonne->journal[2].second).PortServeur, 8080);
  EXPECT_EQ(EntreesSurDisque(),
            (std::vector<std::string>{"alpha.example:21200 Alpha renommé", "beta.example:8080 Beta"}));

  // Unknown identifiers change nothing and tell nobody.
  liste->ModifierServeur(u"inconnu", modifie);
  liste->SupprimerServeur(u"inconnu");
  EXPECT_EQ(abonne->journal.size(), 3u);
  liste->SupprimerServeur(alpha);
  EXPECT_EQ(abonne->journal.back(), std::make_pair(std::string("suppression"), alpha));
  EXPECT_EQ(EntreesSurDisque(), (std::vector<std::string>{"beta.example:8080 Beta"}));
  liste->SetActif(true);
  // Opened again from disk, so the switch was saved by SetActif itself.
  EXPECT_TRUE(Ouvrir()->GetActif());
}

// The mode "INSTALLATION_ADMINADISTANCE" leaves the list switched on in the
// console's settings file and ends.
// A settings file that cannot be written (here its name taken by a folder,
// which stops root too) refuses the change, which the list undoes: nothing
// is shown done that the next start would not find, nor written later
// along with another change.
TEST_F(ListeServeursADistance, UnFichierNonEnregistreAnnuleLeChangement) {
  EcrireFichierListe("false", {EntreeListe("alpha.example", "8294", "Alpha")});
  auto liste = Ouvrir();
  auto abonne = New<TAbonneListeEssai>();
  liste->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneListeServeursAdministresADistance*>(abonne.get())),
                               false);
  const String alpha = liste->GetServeurs()[0].Identifiant;
  // The list was read while the file was valid; only later writes must fail. The folder put in its
  // place is not empty, so a plain removal could not free the name either.
  std::filesystem::remove(fichier);
  std::filesystem::create_directories(fichier / "occupe");

  // Runs one change, expects the exception, then checks that the list is as it was at the start.
  // An accepted change is reported without stopping, so the state is still compared. The assertion
  // on the size leaves only this lambda, not the test.
  const auto refuse = [&](const std::function<void()>& changement) {
    try {
      changement();
      ADD_FAILURE() << "the change was accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"La liste des serveurs administrés à distance n'a pas pu être enregistrée.");
    }
    const auto serveurs = liste->GetServeurs();
    ASSERT_EQ(serveurs.size(), 1u);
    EXPECT_EQ(serveurs[0].Identifiant, alpha);
    EXPECT_EQ(serveurs[0].Nom, u"Alpha");
    EXPECT_FALSE(liste->GetActif());
  };
  TypeServeurAdministreADistance beta;
  beta.AdresseServeur = u"beta.example";
  beta.PortServeur = 8294;
  beta.Nom = u"Beta";
  // The four changes follow one another on the same list, so one that was not undone would also
  // upset the checks of the next.
  refuse([&] { liste->AjouterServeur(beta); });
  refuse([&] { liste->SupprimerServeur(alpha); });
  TypeServeurAdministreADistance renomme = liste->GetServeur(alpha);
  renomme.Nom = u"Alpha renomme";
  refuse([&] { liste->ModifierServeur(alpha, renomme); });
  refuse([&] { liste->SetActif(true); });
  // A refused change must not reach the subscribers either, or they would show a state that the
  // file does not have.
  EXPECT_TRUE(abonne->journal.empty());

  // Writable again: the next change writes only what the list holds.
  std::filesystem::remove_all(fichier);
  liste->AjouterServeur(beta);
  // Beta appears once and Alpha has its first name. Had a refused change stayed in memory, this
  // write would have brought out a second Beta or the new name.
  EXPECT_EQ(EntreesSurDisque(), (std::vector<std::string>{"alpha.example:8294 Alpha", "beta.example:8294 Beta"}));
}

TEST_F(ListeServeursADistance, ModeInstallationActiveLaListeEtSeTermine) {
  // Created before the application, so that its end can be seen as Terminated once Execute has
  // returned.
  essai::Boucle boucle;
  auto information = New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                                  TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune);
  TApplicationInstallationAdminADistance application(information.get(), nullptr);
  application.Execute();
  EXPECT_TRUE(boucle.app.Terminated());
  // Read again from disk, as the console will.
  auto dossiers = New<TDossierSpecial>(information.get());
  // The file is found through folders built from the same information as the application, so the
  // test opens the settings that Execute wrote.
  auto persistance = TPersistanceParametresApplicatif::CreateApplication(dossiers.get());
  // The text must be exactly "true", since another spelling would be read as inactive.
  EXPECT_EQ(persistance->GetNodeRoot().SelectionnerNoeud(u"LISTESERVEURSADMINADISTANCE/ACTIVE").Texte(), u"true");
}

}  // namespace
