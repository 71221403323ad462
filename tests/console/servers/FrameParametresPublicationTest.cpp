// The publication parameters frame on a real offscreen window over a real
// user-base table: the controller's service of the test writes into the
// table the frame reads again after each change; clicks are synthetic.
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "communication/InitialisationCommunication.h"
#include "communication/network/UtilitairesPorts.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/servers/ContenuAffAdresseIP.h"
#include "console/servers/FrameParametresPublicationServeurSecondaire.h"
#include "grid/core/NorvaneListe.h"
#include "selection/list/ListeSelec.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/edits/I_Saisies.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/waiting/NVToastForm.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "serialisation/Serialisation.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/console/servers/ControleurPublicationEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"

using namespace forms;
using essai_forms::Cliquer;
using essai_forms::Pomper;
using essai_editeurs::ActeurEditeur;
using essai_editeurs::EditeurOuvert;

namespace {

using essai_publication::TControleurPublicationEssai;

// The executor is registered as a plain function, which cannot carry the fixture with it, so the
// requests are noted in a variable of the whole file. Tests that count them start from an empty
// list.
std::vector<TypeParamConfigAdminWindows> gRequetesPublication;
// Stands in for the executor that would carry out the request: a click on the reserve button
// leaves a copy of its parameters here and opens no window.
void NoterRequetePublication(TComponent*, const TypeParamConfigAdminWindows& ARequete, ISessionsClientsHttp*,
                             IAttente*) {
  gRequetesPublication.push_back(ARequete);
}
bool AdministrateurPublication() { return true; }

// The usual path of a test: Creer writes a publication into the table, Afficher shows it in the
// frame, Clic or an editor changes it through the controller, and Stockes reads the table again.
// What is shown and what is stored can thus be checked separately.
class FrameParametresPublication : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
    Base = std::make_unique<nvtest::TBaseUTITenue>();
    // The controller works on the same base as the fixture, so what the frame sends through it can
    // be read back by Stockes.
    Controleur = New<TControleurPublicationEssai>(Base->Base);
    // The console run by an administrator: no shield (the frame reads it at creation).
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = &AdministrateurPublication;
    // Set before the frame is built, since the frame reads the rights once, at creation. A test
    // that needs other rights has to build another frame.
    DefinirElevationAdministrationWindows(e);
    EnregistrerExecuteurAdministrationWindows(&NoterRequetePublication);
    Hote = std::make_unique<TForm>(nullptr);
    Hote->SetBounds(0, 0, 600, 760);
    // A raw pointer, since the host form owns the frame and destroys it. A test that replaces the
    // frame deletes it first and stores the new one here.
    Frame = new TFrameParametresPublicationServeurSecondaire(Hote.get(), Controleur.get());
    Frame->SetParent(Hote.get());
    Hote->Show();
    Pomper();
    // Emptied last, so that a test counts just the requests that follow the set-up.
    gRequetesPublication.clear();
  }
  // The process-wide hooks are put back first. Then the form goes, and the frame with it, before
  // the controller the frame uses, and the base last, because the controller works on it.
  void TearDown() override {
    EnregistrerExecuteurAdministrationWindows(nullptr);
    DefinirElevationAdministrationWindows({});
    Hote.reset();
    Controleur = nullptr;
    Base.reset();
  }

  // Adds one HTTP publication and returns its number in the table. An empty AEcoute means
  // listening on every address; a single local address makes the frame show its one-card panel,
  // two or more the other.
  uint32_t Creer(const std::vector<String>& AAdresses, uint16_t APort, bool AChiffre, StringView AEcoute = u"") {
    // The data server is created at the first call and shared by the publications that follow; 0
    // means that it does not exist yet.
    if (Donnees == 0) Donnees = nvtest::CreerServeurDonnees((*Base)->Serveurs, u"SRV1");
    TypeServeurSecondaire s = (*Base)->Secondaires->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = Donnees;
    s.Genre = GSS_ServeurHttp;
    // One name per publication of the data server.
    s.NomPublie = Publications++ == 0 ? String(u"SRV1 - NET") : Format(u"SRV1 - NET (%d)", {Publications});
    s.ParametresPublication.AdressesIPLocale = AAdresses;
    s.ParametresPublication.PortTcpEcoute = APort;
    s.ParametresPublication.Chiffre = AChiffre;
    s.ParametresPublication.AdresseIPEcoute = String(AEcoute);
    // With this root the prefixes end in /pub/, the part that the expected URLs of the tests have
    // in common.
    s.ParametresPublication.Racine = u"pub";
    s.ParametresPublication.NomMachineLocal = u"poste-cdi";
    return (*Base)->Secondaires->CreerArticle(s);
  }
  // Reads the row again at each call, so a test sees what the controller has written and not what
  // the frame displays.
  TypeParametresPublication Stockes(uint32_t N) { return (*Base)->Secondaires->GetArticle(N).ParametresPublication; }
  static void Clic(TControl* AControle) {
    // Near the left edge, at mid-height: the click falls on the mark of a radio button or a check
    // box as well as inside a field, whatever the width of the control.
    Cliquer(AControle, 6, AControle->Height() / 2);
    Pomper();
  }

  essai_console::MessagesConsole Messages;
  uint32_t Donnees = 0;
  // Counts the publications made by Creer, which gives each its own name.
  int32_t Publications = 0;
  std::unique_ptr<nvtest::TBaseUTITenue> Base;
  RefPtr<TControleurPublicationEssai> Controleur;
  std::unique_ptr<TForm> Hote;
  TFrameParametresPublicationServeurSecondaire* Frame = nullptr;
};

TEST_F(FrameParametresPublication, LeProtocoleDeplaceLesPortsParDefautEtGardeLesAutres) {
  struct Cas {
    uint16_t port;
    bool chiffre;      // before the click
    uint16_t attendu;  // after a click on the other protocol
    const char16_t* prefixe;
  };
  // 80 and 443 are the usual ports of the two protocols, so each is exchanged for the other. 8080
  // and 8443 were chosen by someone and stay, even though the protocol changes.
  const Cas cas[] = {
      {80, false, 443, u" Réserver le préfixe d'URL https://+:443/pub/"},
      {8080, false, 8080, u" Réserver le préfixe d'URL https://+:8080/pub/"},
      {443, true, 80, u" Réserver le préfixe d'URL http://+:80/pub/"},
      {8443, true, 8443, u" Réserver le préfixe d'URL http://+:8443/pub/"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.port);
    // A new publication for each case, so that no port or protocol is left over from the case
    // before.
    const uint32_t n = Creer({u"192.168.1.10"}, c.port, c.chiffre);
    Frame->Afficher(n, ES_Arrete, true);
    Pomper();
    ASSERT_TRUE(Frame->RBUneCarteReseau->Checked()) << "une seule adresse : une seule carte";
    EXPECT_EQ(Frame->RB1CRHTTPS->Checked(), c.chiffre);
    EXPECT_EQ(Frame->Edit1CRPort->Caption(), PortEnTexte(c.port));
    Clic(c.chiffre ? static_cast<TControl*>(Frame->RB1CRHTTP) : Frame->RB1CRHTTPS);
    // One click changes two stored values, the protocol and the port; the field and the caption of
    // the reserve button must then follow the table.
    const TypeParametresPublication p = Stockes(n);
    EXPECT_EQ(p.Chiffre, !c.chiffre);
    EXPECT_EQ(p.PortTcpEcoute, c.attendu);
    EXPECT_EQ(Frame->Edit1CRPort->Caption(), PortEnTexte(c.attendu));
    EXPECT_EQ(Frame->BtnReserverUrl->Caption(), c.prefixe);
  }
}

TEST_F(FrameParametresPublication, UneSeuleCarteGardeLaPremiereAdresseApresConfirmation) {
  // It listens on the second of the three addresses, so the box of the several-cards panel must
  // open at index 1.
  const uint32_t n = Creer({u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"}, 8080, false, u"10.0.0.2");
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  ASSERT_TRUE(Frame->RBPlusieursCartesReseau->Checked());
  EXPECT_TRUE(Frame->RBPCRUniquementAdresse->Checked());
  EXPECT_EQ(Frame->CBPCRUniquementAdresse->Items().Count(), 3);
  EXPECT_EQ(Frame->CBPCRUniquementAdresse->ItemIndex(), 1);
  EXPECT_EQ(Frame->EditPCRPortEcoute->Caption(), u"8080");
  // Declined: nothing is sent, the several-cards mode stays.
  Messages.notes->Reponse = kReponseNon;
  // The frame has to undo the click by itself: the radio button pressed does not stay checked when
  // the answer is no.
  Clic(Frame->RBUneCarteReseau);
  ASSERT_EQ(Messages.notes->Notes.size(), 1u);
  EXPECT_EQ(Messages.notes->Notes[0].Texte,
            u"La publication n'écoutera plus que sur toutes les adresses et ne gardera que l'adresse IP locale "
            u"10.0.0.1. Voulez-vous continuer ?");
  EXPECT_TRUE(Controleur->Appels.empty());
  EXPECT_TRUE(Frame->RBPlusieursCartesReseau->Checked());
  EXPECT_FALSE(Frame->RBUneCarteReseau->Checked());
  EXPECT_EQ(Stockes(n).AdressesIPLocale.size(), 3u);
  // Confirmed: listens on every address, keeps the first one.
  Messages.notes->Reponse = kReponseOui;
  Clic(Frame->RBUneCarteReseau);
  EXPECT_EQ(Controleur->Appels, (std::vector<String>{u"AdresseIpEcoute", u"AdressesIpLocales"}));
  const TypeParametresPublication p = Stockes(n);
  EXPECT_EQ(p.AdresseIPEcoute, u"");
  EXPECT_EQ(p.AdressesIPLocale, (std::vector<String>{u"10.0.0.1"}));
  EXPECT_TRUE(Frame->RBUneCarteReseau->Checked());
  EXPECT_FALSE(Frame->RBPlusieursCartesReseau->Checked());
  EXPECT_EQ(Frame->Edit1CRAdresseIP->Caption(), u"10.0.0.1");
  EXPECT_EQ(Frame->Edit1CRPort->Caption(), u"8080");
  // The panel that no longer applies is emptied and disabled, so that the port appears in one
  // place.
  EXPECT_EQ(Frame->EditPCRPortEcoute->Caption(), u"");
  EXPECT_FALSE(Frame->RBPCRHTTPS->Enabled());
  EXPECT_TRUE(Frame->RB1CRHTTPS->Enabled());
}

TEST_F(FrameParametresPublication, UneSeuleCarteMontreLesEchecsDuControleur) {
  struct Cas {
    // The call the test controller refuses, by the name under which it notes its calls.
    const char16_t* refuse;
    std::vector<String> appels;
    const char16_t* message;
    size_t adressesGardees;
  };
  // A refusal of the first call stops the sequence, so the second is not sent. A refusal of the
  // second is seen after both were noted, with its own message. The three addresses stay in both
  // cases.
  const Cas cas[] = {
      {u"AdresseIpEcoute", {u"AdresseIpEcoute"}, u"Impossible de modifier l'adresse d'écoute de la publication.", 3},
      {u"AdressesIpLocales",
       {u"AdresseIpEcoute", u"AdressesIpLocales"},
       u"Impossible de modifier l'adresse IP locale de la publication.",
       3},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(&c - cas);
    // The recorder and the list of calls live as long as the fixture, so they are emptied for each
    // case; the indexes below count from here.
    Messages.notes->Notes.clear();
    Controleur->Appels.clear();
    Controleur->Refuse = c.refuse;
    const uint32_t n = Creer({u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"}, 8080, false, u"10.0.0.3");
    Frame->Afficher(n, ES_Arrete, true);
    Pomper();
    Clic(Frame->RBUneCarteReseau);
    EXPECT_EQ(Controleur->Appels, c.appels);
    // Two messages are required before the second is read: index 0 is the confirmation, index 1
    // the refusal.
    ASSERT_EQ(Messages.notes->Notes.size(), 2u) << "la question, puis l'échec";
    EXPECT_EQ(Messages.notes->Notes[1].Texte, c.message);
    EXPECT_EQ(Stockes(n).AdressesIPLocale.size(), c.adressesGardees);
    // The field shows what the controller kept.
    EXPECT_EQ(Frame->Edit1CRAdresseIP->Caption(), u"10.0.0.1");
  }
}

TEST_F(FrameParametresPublication, LeBoutonReserverDemandeLaFenetreSeulementEnHttps) {
  struct Cas {
    bool chiffre;
    uint16_t port;
    const char16_t* prefixe;
    bool fenetre;
  };
  // Both protocols reserve a prefix; HTTPS alone also needs the HTTP server display, the last
  // column.
  const Cas cas[] = {{false, 8080, u"http://+:8080/pub/", false}, {true, 8443, u"https://+:8443/pub/", true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.port);
    gRequetesPublication.clear();
    const uint32_t n = Creer({u"192.168.1.10"}, c.port, c.chiffre);
    Frame->Afficher(n, ES_Arrete, true);
    Pomper();
    ASSERT_TRUE(Frame->BtnReserverUrl->Visible());
    ASSERT_TRUE(Frame->BtnReserverUrl->Enabled());
    Clic(Frame->BtnReserverUrl);
    // One click makes one request for either protocol. What changes between them is the set of
    // displays that it asks for.
    ASSERT_EQ(gRequetesPublication.size(), 1u);
    const TypeParamConfigAdminWindows& r = gRequetesPublication[0];
    EXPECT_EQ(r.Titre, u"Configuration du serveur HTTP");
    EXPECT_EQ(r.UrlAReserver, c.prefixe);
    // The filter is the path without protocol or port, so it is the same for http on 8080 and
    // https on 8443.
    EXPECT_EQ(r.FiltreReservations, u"/pub/");
    EXPECT_EQ(r.HotePourLiaisonSni, u"poste-cdi");
    EXPECT_EQ(r.Affichages.Contains(cawServeurHttp), c.fenetre);
    EXPECT_FALSE(r.Affichages.Contains(cawServices));
  }
}

TEST_F(FrameParametresPublication, LUrlDuControleurNOuvreQueDesLiensWeb) {
  const uint32_t n = Creer({u"192.168.1.10"}, 80, false);
  // The address is given by the controller and not typed, so the syntax check of the field has no
  // part here: the refusal has to come when the link is opened.
  Controleur->ModifierUrlPubliqueDonnees(n, u"file:///etc/passwd");
  Frame->Afficher(n, ES_EnService, true);
  Pomper();
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"file:///etc/passwd");
  ASSERT_TRUE(Frame->btnNavigateur->Enabled()) << "en service : le navigateur est proposé";
  Clic(Frame->btnNavigateur);
  // The click must end in a message that names the link. file: is neither a web link nor a mail
  // address, the two kinds the message allows.
  ASSERT_EQ(Messages.notes->Notes.size(), 1u);
  EXPECT_EQ(Messages.notes->Notes[0].Texte,
            u"Le lien \"file:///etc/passwd\" n'a pas été ouvert : seuls les liens web (http, https) et les adresses "
            u"de messagerie (mailto) peuvent être ouverts.");
}

// Neither a public address nor a machine name to build one from: "Ouvrir
// dans un navigateur" says what is missing instead of opening nothing, and
// how to give it: the button works only while the base is published, when
// the address cannot be typed (its box opens no editor), so the publication
// is stopped first.
TEST_F(FrameParametresPublication, SansAdressePubliqueNiNomDeMachineLeManqueEstDit) {
  const uint32_t n = Creer({u"192.168.1.10"}, 80, false);
  TypeServeurSecondaire s = (*Base)->Secondaires->GetArticle(n);
  // Creer gives a machine name, from which the frame builds an address when no public one is
  // stored. It is removed from a copy of the row, which is then written back.
  s.ParametresPublication.NomMachineLocal.clear();
  (*Base)->Secondaires->ModifierArticle(n, s);
  Frame->Afficher(n, ES_EnService, true);
  Pomper();
  // Nothing is left to build an address from, so the field is empty rather than showing a URL
  // without a host.
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"");
  ASSERT_TRUE(Frame->btnNavigateur->Enabled());
  Clic(Frame->btnNavigateur);
  ASSERT_EQ(Messages.notes->Notes.size(), 1u);
  EXPECT_EQ(Messages.notes->Notes[0].Texte,
            u"Aucune adresse à ouvrir : la publication n'a ni adresse publique ni nom de machine. Arrêtez la "
            u"publication (« Arrêter la publication »), saisissez son « Adresse publique » (elle commence par "
            u"«http://» ou «https://»), publiez la base (« Publier la base »), puis recommencez.");
  Clic(Frame->EditURLServeurExterne);
  EXPECT_EQ(EditeurOuvert(), nullptr) << "en service, l'adresse publique ne se saisit pas";
}

TEST_F(FrameParametresPublication, EtatsEtConnexion) {
  // One publication goes through the states in turn. The frame does not follow the state by
  // itself: each change is made visible by a new call to Afficher.
  const uint32_t n = Creer({u"192.168.1.10"}, 80, false);
  // Used, one address: the single-card panel alone, labels instead of radios.
  Frame->Afficher(n, ES_Lance, false);
  Pomper();
  EXPECT_TRUE(Frame->PanelUneCarteReseau->Visible());
  EXPECT_FALSE(Frame->PanelPlusieursCartesReseau->Visible());
  // The choice between one card and several is not offered here, so a label that names the
  // publication takes the place of the radio button.
  EXPECT_FALSE(Frame->RBUneCarteReseau->Visible());
  EXPECT_TRUE(Frame->LabelUneCarteReseau->Visible());
  EXPECT_EQ(Frame->LabelUneCarteReseau->Caption(), u"Une seule carte réseau sur le poste abritant \"SRV1 - NET\"");
  EXPECT_EQ(Frame->LabelURLPublique->Caption(), u"URL publique de \"SRV1 - NET\"");
  EXPECT_TRUE(Frame->ImageExplication->Visible());
  EXPECT_EQ(Frame->ImageExplication->Hint(),
            u"Cette publication est utilisée, l'adresse IP et le nom ne sont plus modifiables.");
  // Hidden here, where Afficher was given ES_Lance and false. The tests of the reserve button pass
  // ES_Arrete and true and find the button shown.
  EXPECT_FALSE(Frame->PanelPrefixeURL->Visible());
  EXPECT_EQ(Frame->LabelTitreConfiguration->Caption(), u"Configuration du serveur HTTP");
  // In service: nothing can be changed.
  Frame->Afficher(n, ES_EnService, false);
  // In service the protocol and the reservation are locked as well, and the hint changes from a
  // partial lock to a complete one.
  EXPECT_FALSE(Frame->RB1CRHTTPS->Enabled());
  EXPECT_FALSE(Frame->BtnReserverUrl->Enabled());
  EXPECT_TRUE(Frame->ImageExplication->Visible());
  EXPECT_EQ(Frame->ImageExplication->Hint(), u"Cette publication est en service, elle n'est plus modifiable.");
  // A user without the rights changes nothing.
  Controleur->Administrateur = false;
  // Shown again with a stopped publication, a state that locks nothing: what is disabled below
  // comes from the missing rights.
  Frame->Afficher(n, ES_Arrete, true);
  // The icon explains a lock due to the state of the publication. Missing rights disable the
  // fields without it.
  EXPECT_FALSE(Frame->ImageExplication->Visible()) << "rien n'est verrouillé par l'état";
  EXPECT_FALSE(Frame->Modifiable());
  EXPECT_FALSE(Frame->RB1CRHTTPS->Enabled());
  EXPECT_FALSE(Frame->RBUneCarteReseau->Enabled());
  EXPECT_FALSE(Frame->EditURLServeurExterne->Enabled());
  // Not connected: the error panel alone.
  Controleur->EstConnecte = false;
  // The connection is tested before the rest: the frame shows its message even though the
  // publication exists in the table.
  Frame->Afficher(n, ES_Arrete, true);
  EXPECT_TRUE(Frame->PanelErreur->Visible());
  EXPECT_FALSE(Frame->PanelReseauInterne->Visible());
  EXPECT_FALSE(Frame->PanelAccesExterieur->Visible());
  EXPECT_EQ(Frame->LabelErreur->Caption(), u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
  // The number falls back to 0, so the frame no longer refers to the publication it showed before.
  EXPECT_EQ(Frame->NumeroServeurSecondaire(), 0u);
  // The hidden panels take no room, so the frame shrinks to the error panel.
  EXPECT_EQ(Frame->Height(), Frame->PanelErreur->Height());
}

TEST_F(FrameParametresPublication, LesChampsEnvoientCeQuiEstSaisiEtMontrentCeQuiEstStocke) {
  const uint32_t n = Creer({u"192.168.1.10"}, 8080, false);
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  // The root takes only the characters of a URL path.
  {
    // Set up before the click, since Clic comes back only when the edit it opened has ended.
    ActeurEditeur acteur;
    acteur.Puis([&] {
      // End puts the caret after "pub", so the text typed is added to the root instead of
      // replacing it.
      essai_forms::Touche(Qt::Key_End);
      // The blank, é and ! are dropped and the rest is kept: "pub" followed by "/v2 é!_x" gives
      // "pub/v2_x".
      essai_forms::Taper(u"/v2 é!_x");
      essai_forms::Touche(Qt::Key_Return);
    });
    Clic(Frame->Edit1CRPrefixe);
    EXPECT_TRUE(acteur.Fini());
  }
  EXPECT_EQ(Stockes(n).Racine, u"pub/v2_x");
  EXPECT_EQ(Frame->Edit1CRPrefixe->Caption(), u"pub/v2_x");
  EXPECT_EQ(Frame->BtnReserverUrl->Caption(), u" Réserver le préfixe d'URL http://+:8080/pub/v2_x/");
  // The single local address: inner blanks removed; a wrong one refused with nothing sent.
  struct Cas {
    const char16_t* tape;
    const char16_t* stockee;
    const char16_t* message;
  };
  const Cas cas[] = {{u"10. 1.2 .3", u"10.1.2.3", nullptr},
                     {u"10.1.2.300", u"10.1.2.3", u"Cette adresse IP n'est pas valide !"},
                     {u"fe80::1", u"fe80::1", nullptr}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(&c - cas);
    Messages.notes->Notes.clear();
    ActeurEditeur acteur;
    acteur.Puis([&] {
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(c.tape);
      essai_forms::Touche(Qt::Key_Return);
    });
    Clic(Frame->Edit1CRAdresseIP);
    EXPECT_TRUE(acteur.Fini());
    // The field edits the single address of the list: a new one replaces it and is not added to
    // it.
    EXPECT_EQ(Stockes(n).AdressesIPLocale, (std::vector<String>{c.stockee}));
    EXPECT_EQ(Frame->Edit1CRAdresseIP->Caption(), c.stockee);
    if (c.message) {
      ASSERT_EQ(Messages.notes->Notes.size(), 1u);
      EXPECT_EQ(Messages.notes->Notes[0].Texte, c.message);
    } else {
      EXPECT_TRUE(Messages.notes->Notes.empty());
    }
  }
  // A public URL the controller refuses: its text, and the field shows what is stored.
  Controleur->Refuse = u"UrlPublique";
  {
    ActeurEditeur acteur;
    acteur.Puis([&] {
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(u"ftp://exemple.fr");
      essai_forms::Touche(Qt::Key_Return);
    });
    // Emptied just before the click, so that the single message counted below is the answer to
    // this entry.
    Messages.notes->Notes.clear();
    Clic(Frame->EditURLServeurExterne);
    EXPECT_TRUE(acteur.Fini());
  }
  ASSERT_EQ(Messages.notes->Notes.size(), 1u);
  EXPECT_EQ(Messages.notes->Notes[0].Texte,
            u"L'adresse saisie ne respecte pas la syntaxe d'une URL publique : elle doit impérativement commencer "
            u"par «http://» ou «https://».");
  // The refused text is not kept in the field. No public address is stored, so the field shows the
  // one built from the protocol, the machine name, the port 8080 and the root changed above.
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"http://poste-cdi:8080/pub/v2_x/");
}

namespace {
// The warning toasts over the host form that show now: their texts.
std::vector<String> ToastsVisibles(TForm* AHote) {
  // The toasts are components of the host form, so they are found in its list. Those that exist
  // but are hidden are left out, since a toast may outlast its display.
  std::vector<String> textes;
  for (int i = 0; i < AHote->ComponentCount(); ++i)
    if (auto* toast = dynamic_cast<TNVToastForm*>(AHote->Components(i)); toast && toast->Visible())
      textes.push_back(toast->ShowCaption());
  return textes;
}
}  // namespace

TEST_F(FrameParametresPublication, UnCaractereRefuseParLaRacineEstDitPendantLaSaisie) {
  const uint32_t n = Creer({u"192.168.1.10"}, 8080, false);
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  // Typed one at a time, as a person does: a refused character is said at
  // once, over the page, the edit going on; the characters taken say nothing.
  struct Cas {
    const char16_t* tape;
    // Null when no warning must show. Otherwise the character named by the toast, which may have
    // been refused in an earlier step.
    const char16_t* refuse;  // the last refused one, said; none
  };
  // In the third step "_x" is accepted, yet the toast about é is still expected: a character taken
  // neither opens a warning nor removes one. The blank and the ! then each replace its text.
  const Cas cas[] = {{u"v2", nullptr}, {u"é", u"é"}, {u"_x", u"é"}, {u" ", u" "}, {u"!", u"!"}};
  // The toasts seen after each step, noted during the edit and compared once it is over.
  std::vector<std::vector<String>> vus;
  {
    ActeurEditeur acteur;
    acteur.Puis([] { essai_forms::Touche(Qt::Key_End); });
    // One step per case. The steps run later, inside the editor's loop, but each keeps its own
    // case, because c refers to an element of cas, which outlives the actor.
    for (const Cas& c : cas)
      acteur.Puis([&] {
        essai_forms::Taper(c.tape);
        // Runs the pending events so that a toast has appeared, or changed its text, before the
        // list is read.
        Pomper();
        vus.push_back(ToastsVisibles(Hote.get()));
      });
    acteur.Puis([&] { essai_forms::Touche(Qt::Key_Return); });
    // This click opens the editor and returns after the last step, whose Return ends the edit.
    Clic(Frame->Edit1CRPrefixe);
    EXPECT_TRUE(acteur.Fini());
  }
  // Stops the test if a step is missing, since the loop below uses the same index in both tables.
  ASSERT_EQ(vus.size(), std::size(cas));
  for (size_t i = 0; i < vus.size(); ++i) {
    SCOPED_TRACE(i);
    if (!cas[i].refuse) {
      EXPECT_TRUE(vus[i].empty());
      continue;
    }
    EXPECT_EQ(vus[i], std::vector<String>{u"« " + String(cas[i].refuse) +
                                          u" » refusé : une racine ne contient que des lettres sans accent, des "
                                          u"chiffres et _ - . /"});
  }
  // The root keeps what was taken; the warning goes with the edit.
  EXPECT_EQ(Stockes(n).Racine, u"pubv2_x");
  // The edit is over, so even the last warning, the one for "!", must be gone.
  EXPECT_TRUE(ToastsVisibles(Hote.get()).empty());
  // Its text is read whole: the toast is as wide as its sentence.
  for (int i = 0; i < Hote->ComponentCount(); ++i)
    if (auto* toast = dynamic_cast<TNVToastForm*>(Hote->Components(i))) {
      // The canvas is given the font with which the sentence is measured: Arial, bold, 10 points.
      // A negative height is the size of the characters: at 96 PPI, 10 x 96 / 72 rounds to 13
      // pixels.
      toast->Canvas().Font().SetName(u"Arial");
      toast->Canvas().Font().SetHeight(-MulDiv(10, toast->CurrentPPI(), 72));
      toast->Canvas().Font().SetStyle(TFontStyles{fsBold});
      // The inner width must exceed that of the text, or the sentence would be cut. The toast is
      // measured although it is now hidden.
      EXPECT_GT(toast->ClientWidth(), toast->Canvas().TextWidth(toast->ShowCaption()));
    }
}

TEST_F(FrameParametresPublication, UnePublicationUtiliseeRefuseLAdresseEtLeNom) {
  const uint32_t n = Creer({u"192.168.1.10"}, 8080, false);
  Frame->Afficher(n, ES_Lance, false);
  Pomper();
  // The field stays enabled, so the click does reach it: that no editor opens is a choice of the
  // frame for this state, not the effect of a disabled control.
  ASSERT_TRUE(Frame->Edit1CRNom->Enabled());
  Clic(Frame->Edit1CRNom);
  Clic(Frame->Edit1CRAdresseIP);
  EXPECT_EQ(EditeurOuvert(), nullptr) << "aucun éditeur ouvert";
  // The refusal happens in the frame, before anything is sent to the controller.
  EXPECT_TRUE(Controleur->Appels.empty());
  EXPECT_EQ(Frame->Edit1CRNom->Caption(), u"poste-cdi");
}

TEST_F(FrameParametresPublication, LaListeDesAdressesRefuseLesDoublonsEtEnvoieLaListeTriee) {
  // Two addresses put the publication in several-cards mode, the one in which the list is enabled.
  const uint32_t n = Creer({u"10.0.0.1", u"10.0.0.5"}, 8080, false);
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  ASSERT_NE(Frame->ListeAdresses, nullptr);
  ASSERT_TRUE(Frame->ListeAdresses->Enabled());
  TContenuAffAdresseIP* c = Frame->ContenuAdresses;
  EXPECT_EQ(c->Adresses(), (std::vector<String>{u"10.0.0.1", u"10.0.0.5"}));
  EXPECT_EQ(c->GetTitreColonne(Frame->ListeAdresses, 0, {}), u"Adresse IP");
  // A duplicate typed with blanks inside is still a duplicate.
  struct Cas {
    const char16_t* tape;
    bool accepte;
    const char16_t* message;
    std::vector<String> stockees;
  };
  const Cas cas[] = {
      {u"10. 0.0 .5", false, u"L'adresse IP est déjà dans la liste", {u"10.0.0.1", u"10.0.0.5"}},
      {u"10.0.0.999", false, u"Cette adresse IP n'est pas valide !", {u"10.0.0.1", u"10.0.0.5"}},
      {u" 10.0.0.3", true, nullptr, {u"10.0.0.1", u"10.0.0.3", u"10.0.0.5"}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(&k - cas);
    Messages.notes->Notes.clear();
    EXPECT_EQ(c->AjouterAdresse(k.tape), k.accepte);
    // The table and the content of the list are checked separately: a refused address must appear
    // in neither, an accepted one in both and in the same order.
    EXPECT_EQ(Stockes(n).AdressesIPLocale, k.stockees);
    EXPECT_EQ(c->Adresses(), k.stockees);
    if (k.message) {
      ASSERT_EQ(Messages.notes->Notes.size(), 1u);
      EXPECT_EQ(Messages.notes->Notes[0].Texte, k.message);
    }
  }
  // Editing a row by a double click: the row replaced, the list sorted again,
  // the listening choices re-filled.
  Frame->ListeAdresses->Actualiser(true);
  // The grid has to show its three rows before the place of a cell is asked for.
  Pomper();
  ActeurEditeur acteur;
  acteur.Puis([] {
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"10.0.0.9");
    essai_forms::Touche(Qt::Key_Return);
  });
  // The content and the grid do not number rows and columns alike, so content row 0 and column 0
  // are converted before the cell is located.
  TNorvaneListe* grille = Frame->ListeAdresses->Grille();
  const forms::TRect r = grille->CellRect(Frame->ListeAdresses->ColonneContenuVersColonneListe(0),
                                          Frame->ListeAdresses->LigneContenuVersLigneListe(0), false);
  essai_forms::DoubleCliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pomper();
  EXPECT_TRUE(acteur.Fini());
  // The row edited was first and its new address is the highest, so it goes from row 0 to row 2:
  // the address replaces the old one and the list is sorted again.
  EXPECT_EQ(Stockes(n).AdressesIPLocale, (std::vector<String>{u"10.0.0.3", u"10.0.0.5", u"10.0.0.9"}));
  EXPECT_EQ(Frame->CBPCRUniquementAdresse->Items().Count(), 3);
  // The box of listening addresses follows the new order too, without a new call to Afficher.
  EXPECT_EQ(Frame->CBPCRUniquementAdresse->Items()[2], u"10.0.0.9");
  // Deleting asks first, naming the addresses.
  Messages.notes->Notes.clear();
  Messages.notes->Reponse = kReponseNon;
  EXPECT_FALSE(c->Supprimer(Frame->ListeAdresses, {0, 2}));
  EXPECT_EQ(Stockes(n).AdressesIPLocale.size(), 3u);
  ASSERT_EQ(Messages.notes->Notes.size(), 1u);
  EXPECT_EQ(Messages.notes->Notes[0].Texte, u"Voulez-vous supprimer 10.0.0.3, 10.0.0.9 ?");
  Messages.notes->Reponse = kReponseOui;
  Controleur->Refuse = u"AdressesIpLocales";
  // The answer is yes but the controller refuses. Nothing is removed, so the same row numbers
  // still hold for the next attempt.
  EXPECT_FALSE(c->Supprimer(Frame->ListeAdresses, {0, 2}));
  // The last message is read because the question comes before it.
  EXPECT_EQ(Messages.notes->Notes.back().Texte, u"Impossible de supprimer cette adresse IP");
  Controleur->Refuse.clear();
  EXPECT_TRUE(c->Supprimer(Frame->ListeAdresses, {0, 2}));
  EXPECT_EQ(Stockes(n).AdressesIPLocale, (std::vector<String>{u"10.0.0.5"}));
  // A used publication's list is read-only.
  Frame->Afficher(n, ES_Lance, false);
  EXPECT_TRUE(Frame->ListeAdresses->Options().Contains(cSelecLectureSeule));
}

// A person adds an address as they see it done: a double click on
// "Nouveau" opens the editor over that row (the second click lands on it),
// the address is typed and the first Return adds it; Escape leaves the list
// as it was. (The list takes addresses once the publication is on several
// network cards: two addresses or more.)
TEST_F(FrameParametresPublication, UnDoubleClicSurNouveauSaisitLAdresseQueRetourAjoute) {
  struct Cas {
    std::vector<String> avant;
    // The key that ends the edit: Return adds the address, Escape gives it up.
    int toucheFin;
    std::vector<String> apres;
  };
  const Cas cas[] = {
      {{u"10.0.0.1", u"10.0.0.5"}, Qt::Key_Return, {u"10.0.0.1", u"10.0.0.5", u"10.0.0.7"}},
      {{u"10.0.0.1", u"10.0.0.2", u"10.0.0.9"}, Qt::Key_Return, {u"10.0.0.1", u"10.0.0.2", u"10.0.0.7", u"10.0.0.9"}},
      {{u"10.0.0.1", u"10.0.0.5"}, Qt::Key_Escape, {u"10.0.0.1", u"10.0.0.5"}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(&k - cas);
    const uint32_t n = Creer(k.avant, 8080, false);
    Frame->Afficher(n, ES_Arrete, true);
    Pomper();
    TListeSelec* liste = Frame->ListeAdresses;
    ASSERT_NE(liste, nullptr);
    ASSERT_TRUE(liste->Enabled());
    TNorvaneListe* grille = liste->Grille();
    // Content row -1 is the "Nouveau" row, which holds no address; the conversion gives its place
    // in the grid.
    const forms::TRect nouveau = grille->CellRect(liste->ColonneContenuVersColonneListe(0),
                                                  liste->LigneContenuVersLigneListe(-1), true);
    // An empty rectangle would mean that the row is not displayed, and the clicks would then fall
    // on something else.
    ASSERT_FALSE(nouveau.IsEmpty());
    const int x = (nouveau.Left + nouveau.Right) / 2, y = (nouveau.Top + nouveau.Bottom) / 2;
    Messages.notes->Notes.clear();
    bool editeurSurNouveau = false, editionOuverteApres = false;
    std::vector<String> stockeesApres;
    // Played inside the editor's loop, which the first click opens.
    forms::Application()->Queue([&, grille] {
      for (int i = 0; i < grille->ControlCount(); ++i) {
        TControl* c = grille->Controls(i);
        const forms::TRect r = c->BoundsRect();
        // Looks for a visible edit control whose rectangle holds the point clicked. The right and
        // bottom edges are excluded, as they belong to the neighbouring cell.
        if (dynamic_cast<TCustomEdit*>(c) && c->Visible() && x >= r.Left && x < r.Right && y >= r.Top &&
            y < r.Bottom)
          editeurSurNouveau = true;
      }
      // Sent at the same point while the editor is open: it must neither close the editor nor open
      // another, or the address typed next would be lost.
      essai_forms::DoubleCliquer(grille, x, y);
      essai_forms::Taper(u"10.0.0.7");
      essai_forms::Touche(k.toucheFin);
      // Queued a second time, so that the last key has been handled before its effect is read. The
      // result is noted before an edit left open is cancelled, which could change it.
      forms::Application()->Queue([&, grille] {
        stockeesApres = Stockes(n).AdressesIPLocale;
        editionOuverteApres = grille->EditionEnCours();
        // Never left hanging: an edit still open is cancelled.
        if (TSingletonGestionSaisies::EstEnSaisie()) TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
      });
    });
    // Opens the editor and comes back when the edit is over. The pump that follows runs what may
    // still be queued, while the variables used by reference are still alive.
    Cliquer(grille, x, y);
    Pomper();
    EXPECT_TRUE(editeurSurNouveau) << "the editor shows over \"Nouveau\"";
    EXPECT_EQ(stockeesApres, k.apres) << "what the first Return (or Escape) left";
    EXPECT_FALSE(editionOuverteApres) << "the first key ends the edit";
    EXPECT_EQ(Messages.Textes(), std::vector<String>{});
    // The list itself is compared as well as the table, since it is what the person sees.
    EXPECT_EQ(Frame->ContenuAdresses->Adresses(), k.apres);
  }
}

// The same as a person does it at a real X server (xdotool on Xvfb: the
// CTest entry liste-adresses-ip-sous-x runs it; the offscreen platform has
// no X input): the double click on "Nouveau" arrives as the server queues
// it, its second click while the editor is already open.
TEST_F(FrameParametresPublication, SousXUnDoubleClicSurNouveauPuisRetourAjouteLAdresse) {
  if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs an X display";
  const uint32_t n = Creer({u"10.0.0.1", u"10.0.0.5"}, 8080, false);
  // The person looks for the window by this exact title, so the two texts must stay the same.
  Hote->SetCaption(u"Adresses de la publication");
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  TListeSelec* liste = Frame->ListeAdresses;
  ASSERT_TRUE(liste && liste->Enabled());
  TNorvaneListe* grille = liste->Grille();
  const forms::TRect r = grille->CellRect(0, liste->LigneContenuVersLigneListe(-1), true);
  // In screen coordinates, as xdotool moves the pointer of the whole display and knows nothing of
  // the form.
  const forms::TPoint nouveau = grille->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  const auto xdotool = essai_forms::Xdotool;
  // Runs the form library's loop in steps of 10 ms until the condition holds or the time is spent,
  // so a gesture that has no effect makes the test fail instead of blocking it.
  auto pomper = [](int ms, const std::function<bool()>& fini) {
    for (int i = 0; i < ms / 10 && !fini(); ++i) {
      Pomper();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  struct Cas {
    const char* adresse;
    const char* touche;
    std::vector<String> apres;
  };
  const Cas cas[] = {
      {"10.0.0.7", "Return", {u"10.0.0.1", u"10.0.0.5", u"10.0.0.7"}},
      {"10.0.0.8", "Escape", {u"10.0.0.1", u"10.0.0.5", u"10.0.0.7"}},
  };
  // Never left hanging: an edit still open once the person is done is cancelled.
  bool secours = false;
  // A message posted to this window is handled by the thread that runs the forms. The person's
  // thread asks for the edit to be cancelled in this way and does not touch the editing state
  // itself.
  HWND fenetreSecours = forms::AllocateHWnd([&](forms::TMessage& m) {
    if (m.Msg != WM_USER + 1 || !TSingletonGestionSaisies::EstEnSaisie()) return;
    secours = true;
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
  });
  bool premier = true;
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.touche);
    // gestesFaits tells the form's thread that the keys were sent; constate tells the person that
    // their effect has been read. Both are atomic because two threads use them.
    std::atomic<bool> gestesFaits{false}, constate{false};
    // The person, on a thread of their own while the form library's loop runs.
    std::thread personne([&, premier] {
      // Waits for the window to be visible, which is needed once: it stays open for the second
      // case.
      if (premier) xdotool("search --sync --onlyvisible --name '^Adresses de la publication$' >/dev/null");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // Two clicks 80 ms apart, close enough to count as a double click. The first opens the
      // editor, so the second arrives on it.
      xdotool("mousemove " + std::to_string(nouveau.X) + " " + std::to_string(nouveau.Y) +
              " click --repeat 2 --delay 80 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      xdotool(std::string("type --delay 20 ") + k.adresse);
      xdotool(std::string("key ") + k.touche);
      gestesFaits = true;
      // Waits 300 steps of 10 ms, about 3 seconds, for the result to be read, then asks for the
      // edit to be cancelled. The check below waits up to 5 seconds, so the request arrives while
      // it is still waiting.
      for (int i = 0; i < 300 && !constate; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!constate) forms::PostMessage(fenetreSecours, WM_USER + 1, 0, 0);
    });
    premier = false;
    pomper(20000, [&] { return gestesFaits.load(); });
    // What the last key did, once the loop had it.
    secours = false;
    // Ends on the expected state or on the rescue. With Escape the expected list is already the
    // stored one, so the end of the edit is what decides.
    pomper(5000, [&] { return secours || (!TSingletonGestionSaisies::EstEnSaisie() && Stockes(n).AdressesIPLocale == k.apres); });
    // Noted before the cancellation on the next line, which would hide an edit left open. An edit
    // closed by the rescue counts as left open.
    const bool ouverte = secours || TSingletonGestionSaisies::EstEnSaisie();
    if (TSingletonGestionSaisies::EstEnSaisie()) TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    // Set before the join: otherwise the thread would use up its whole wait and then post a
    // request nobody needs.
    constate = true;
    // The thread refers to variables of this pass of the loop, so it must end before the pass
    // does.
    personne.join();
    Pomper();
    EXPECT_FALSE(ouverte) << "the key ends the edit";
    EXPECT_EQ(Stockes(n).AdressesIPLocale, k.apres);
  }
  forms::DeallocateHWnd(fenetreSecours);
  EXPECT_EQ(Messages.Textes(), std::vector<String>{});
}

// The web-service frame's hooks, noted.
class TFramePublicationServiceWebEssai : public TFrameParametresPublicationServeurSecondaire {
 public:
  using TFrameParametresPublicationServeurSecondaire::TFrameParametresPublicationServeurSecondaire;
  // Plays the part of the options' store: fixed size, check box as Appliquer says, and the field
  // open only when the limit applies. The note shows whether the frame asked for the options, and
  // how often.
  void ChargerOptionsTraitement() override {
    Notes.push_back(u"Charger");
    EditTailleLimite->SetCaption(u"1024");
    // Checked silently, so that loading does not run the click hook, which would add an
    // "Appliquer" note that no click has caused.
    cbAppliquerTailleLimite->SetCheckedSilently(Appliquer);
    EditTailleLimite->SetEnabled(Appliquer);
  }
  // Reads the caption inside the hook, so the note proves that the field had taken the new text
  // before the hook ran.
  void SurModificationTailleLimite() override { Notes.push_back(u"Taille " + EditTailleLimite->Caption()); }
  void SurClicAppliquerTailleLimite() override {
    Notes.push_back(cbAppliquerTailleLimite->Checked() ? u"Appliquer oui" : u"Appliquer non");
  }
  void SurClicDiffererErreur401() override {
    Notes.push_back(cbDiffererErreur401->Checked() ? u"Differer oui" : u"Differer non");
  }
  std::vector<String> Notes;
  // The state in which the check box is loaded. A change takes effect at the next call to
  // Afficher, through ChargerOptionsTraitement.
  bool Appliquer = true;
};

TEST(LibelleTailleLimite, SeCoupeAuMarqueur) {
  struct Cas {
    const char16_t* texte;
    const char16_t* avant;
    const char16_t* apres;
  };
  // The text is cut around $1, where the size field stands, and the blanks next to the marker are
  // dropped. Without a marker the whole text goes before the field and nothing after it.
  const Cas cas[] = {{u"Rejeter les messages de plus de $1 Ko", u"Rejeter les messages de plus de", u"Ko"},
                     {u"$1 Ko", u"", u"Ko"},
                     {u"Limite $1", u"Limite", u""},
                     {u"Sans marqueur", u"Sans marqueur", u""}};
  for (const Cas& c : cas) {
    String avant, apres;
    DecouperLibelleTailleLimite(c.texte, avant, apres);
    EXPECT_EQ(avant, c.avant) << ToUtf8(c.texte);
    EXPECT_EQ(apres, c.apres) << ToUtf8(c.texte);
  }
}

TEST_F(FrameParametresPublication, LesOptionsDeTraitementSeulementPourUnServiceWebLocal) {
  // The frame made by SetUp is removed from the host before the derived one takes its place, so
  // that a single frame fills the form.
  delete Frame;
  auto* frame = new TFramePublicationServiceWebEssai(Hote.get(), Controleur.get());
  Frame = frame;
  frame->SetParent(Hote.get());
  Pomper();
  // These texts are set when the frame is built: no publication has been shown yet.
  EXPECT_EQ(frame->LabelOptionsTraitements->Caption(), u"Options de traitement");
  EXPECT_EQ(frame->cbDiffererErreur401->Caption(),
            u"Attendre la fin d'un message avant de répondre que l'authentification est incorrecte");
  EXPECT_EQ(frame->cbAppliquerTailleLimite->Caption(), u"Rejeter les messages de plus de");
  EXPECT_EQ(frame->LabelTailleLimite->Caption(), u"Ko");
  struct Cas {
    TypeGenreServeurSecondaire genre;
    bool locales;
    bool options;
    const char16_t* titre;
  };
  // The panel needs both conditions: the kind alone is not enough, as the second case shows, and
  // neither is a local publication of another kind, as the first does.
  const Cas cas[] = {{GSS_ServeurHttp, true, false, u"Configuration du serveur HTTP"},
                     {GSS_ServeurServiceWeb, false, false, u"Configuration du Service Web"},
                     {GSS_ServeurServiceWeb, true, true, u"Configuration du Service Web"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(&c - cas);
    frame->Notes.clear();
    const uint32_t n = Creer({u"192.168.1.10"}, 8080, false);
    TypeServeurSecondaire s = (*Base)->Secondaires->GetArticle(n);
    // Creer makes HTTP publications, so the kind is changed in the table before the frame reads
    // the row.
    s.Genre = c.genre;
    ASSERT_TRUE((*Base)->Secondaires->ModifierArticle(n, s));
    frame->Afficher(n, ES_Arrete, c.locales);
    Pomper();
    EXPECT_EQ(frame->LabelTitreConfiguration->Caption(), c.titre);
    EXPECT_EQ(frame->PanelOptionsTraitementsSvcW->Visible(), c.options);
    // The options are loaded once, and not at all when their panel is hidden.
    EXPECT_EQ(frame->Notes, c.options ? std::vector<String>{u"Charger"} : std::vector<String>{});
    // The frame's height takes the options panel only when it shows.
    int h = 0;
    for (TControl* p : {static_cast<TControl*>(frame->PanelReseauInterne), static_cast<TControl*>(frame->PanelAccesExterieur),
                        static_cast<TControl*>(frame->PanelOptionsTraitementsSvcW)})
      if (p->Visible()) h += p->Height();
    // Adds up the visible panels, so a hidden options panel must leave no gap at the bottom of the
    // frame.
    EXPECT_EQ(frame->Height(), h);
  }
  // The size field stands 3 pixels after its check box, the unit after it.
  EXPECT_EQ(frame->EditTailleLimite->Left(),
            frame->cbAppliquerTailleLimite->Left() + frame->cbAppliquerTailleLimite->Width() + 3);
  EXPECT_GT(frame->LabelTailleLimite->Left(), frame->EditTailleLimite->Left() + frame->EditTailleLimite->Width());
  // The values come from the last case, the one that loaded the options; the checks that follow
  // depend on it being last.
  EXPECT_EQ(frame->EditTailleLimite->Caption(), u"1024");
  ASSERT_TRUE(frame->EditTailleLimite->Enabled());

  // The check boxes go to their hooks.
  frame->Notes.clear();
  Clic(frame->cbDiffererErreur401);
  Clic(frame->cbAppliquerTailleLimite);
  // The first box starts unchecked, so a click gives "oui". The second was loaded checked, so a
  // click gives "non".
  EXPECT_EQ(frame->Notes, (std::vector<String>{u"Differer oui", u"Appliquer non"}));

  // A new size: the field takes the text, then the hook runs; an empty text cancels.
  struct Saisie {
    const char16_t* tape;
    const char16_t* affiche;
    std::vector<String> notes;
  };
  // The second entry starts from the 2048 of the first. An empty text is taken as giving up: the
  // field shows 2048 again and the hook does not run.
  const Saisie saisies[] = {{u"2048", u"2048", {u"Taille 2048"}}, {u"", u"2048", {}}};
  for (const Saisie& k : saisies) {
    SCOPED_TRACE(ToUtf8(k.tape));
    frame->Notes.clear();
    ActeurEditeur acteur;
    acteur.Puis([&] {
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      // Delete after the selection really empties the editor: in the second case nothing is typed
      // afterwards, and Return must meet an empty text.
      essai_forms::Touche(Qt::Key_Delete);
      if (*k.tape) essai_forms::Taper(k.tape);
      essai_forms::Touche(Qt::Key_Return);
    });
    Clic(frame->EditTailleLimite);
    EXPECT_TRUE(acteur.Fini());
    EXPECT_EQ(frame->EditTailleLimite->Caption(), k.affiche);
    EXPECT_EQ(frame->Notes, k.notes);
  }
  EXPECT_TRUE(Controleur->Appels.empty()) << "les options ne passent pas par le contrôleur des publications";

  // In service nothing changes; without rights the field stays shut whatever the options say.
  const uint32_t n = frame->NumeroServeurSecondaire();
  frame->Afficher(n, ES_EnService, true);
  Pomper();
  EXPECT_FALSE(frame->cbDiffererErreur401->Enabled());
  EXPECT_FALSE(frame->cbAppliquerTailleLimite->Enabled());
  frame->Notes.clear();
  // The click is made on the locked field: it must open no editor and leave no note.
  Clic(frame->EditTailleLimite);
  EXPECT_EQ(EditeurOuvert(), nullptr);
  EXPECT_TRUE(frame->Notes.empty());
  Controleur->Administrateur = false;
  frame->Afficher(n, ES_Arrete, true);
  // Appliquer is still true, so the loading hook would open the field by itself; the missing
  // rights must prevail over it.
  EXPECT_FALSE(frame->EditTailleLimite->Enabled());
  EXPECT_FALSE(frame->cbAppliquerTailleLimite->Enabled());
  // An unapplied limit leaves the field shut for an administrator too.
  Controleur->Administrateur = true;
  frame->Appliquer = false;
  frame->Afficher(n, ES_Arrete, true);
  // The box stays open, otherwise an administrator could not apply the limit again; the field
  // waits for it to be checked.
  EXPECT_TRUE(frame->cbAppliquerTailleLimite->Enabled());
  EXPECT_FALSE(frame->EditTailleLimite->Enabled());
}

TEST_F(FrameParametresPublication, LePortRefuseLesPortsDAdministrationDuPoste) {
  // The three publications share the listening port 8080. The first two will be on the same host,
  // the third on another.
  const uint32_t n = Creer({u"192.168.1.10"}, 8080, false);
  const uint32_t voisine = Creer({u"192.168.1.11"}, 8080, false);
  const uint32_t ailleurs = Creer({u"10.0.0.1"}, 8080, false);
  // Completes a publication with the administration port and the host name, which Creer does not
  // let a test choose.
  auto admin = [&](uint32_t N, uint16_t APort, StringView APoste) {
    TypeServeurSecondaire s = (*Base)->Secondaires->GetArticle(N);
    s.ParametresPublication.PortTcpAdmin = APort;
    s.ParametresPublication.NomMachineLocal = String(APoste);
    ASSERT_TRUE((*Base)->Secondaires->ModifierArticle(N, s));
  };
  admin(n, 8091, u"poste-cdi");
  admin(voisine, 8090, u"POSTE-CDI");  // the same host, written otherwise
  admin(ailleurs, 8092, u"autre-poste");
  // The result holds the administration ports of the host, in ascending order: that of the
  // publication itself, 8091, and that of its neighbour, 8090. The host names are compared without
  // regard to case. The listening port 8080 is not among them.
  EXPECT_EQ(PortsUtilisesSurLePoste(Base->Base->Secondaires, n), (std::vector<uint16_t>{8090, 8091}));
  EXPECT_EQ(PortsUtilisesSurLePoste(Base->Base->Secondaires, ailleurs), (std::vector<uint16_t>{8092}));
  // An unknown number has no host to look for, so the result is empty rather than an error.
  EXPECT_TRUE(PortsUtilisesSurLePoste(Base->Base->Secondaires, 9999).empty());
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  struct Cas {
    const char16_t* tape;
    uint16_t stocke;
    const char16_t* message;
  };
  // Another publication's listening port is shared through its prefix: allowed.
  const Cas cas[] = {{u"8090", 8080, u"Le port 8090 n'est pas autorisé dans ce contexte"},
                     {u"8091", 8080, u"Le port 8091 n'est pas autorisé dans ce contexte"},
                     {u"8092", 8092, nullptr}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    Messages.notes->Notes.clear();
    Controleur->Appels.clear();
    ActeurEditeur acteur;
    acteur.Puis([&] {
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(c.tape);
      essai_forms::Touche(Qt::Key_Return);
    });
    Clic(Frame->Edit1CRPort);
    EXPECT_TRUE(acteur.Fini());
    EXPECT_EQ(Stockes(n).PortTcpEcoute, c.stocke);
    if (c.message) {
      ASSERT_FALSE(Messages.notes->Notes.empty());
      EXPECT_EQ(Messages.notes->Notes[0].Texte, c.message);
      // The port is refused before anything is sent, so the controller has noted no call.
      EXPECT_TRUE(Controleur->Appels.empty());
    } else {
      EXPECT_TRUE(Messages.notes->Notes.empty());
      EXPECT_EQ(Frame->Edit1CRPort->Caption(), u"8092");
    }
  }
}

TEST_F(FrameParametresPublication, LaDispositionSuitLesTextesLaLargeurEtLaDensite) {
  // Two addresses, so that the several-cards panel is in use; its fields are measured together
  // with those of the other panel.
  const uint32_t n = Creer({u"10.0.0.1", u"10.0.0.2"}, 8080, false);
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  // Checks the whole layout for a given gap, so the same rules can be applied again after each
  // change of width, text or density.
  auto verifier = [&](int AEcart) {
    // Every field 5 pixels (at the density) after the widest label of the network panels.
    int droite = 0;
    // The column is shared by both network panels: the widest label of either one sets the place
    // of the fields in both, including the panel that is not in use.
    for (TNVLabel* l : {Frame->Label1CRAdresseIP, Frame->Label1CRPort, Frame->Label1CRNom, Frame->Label1CRPrefixe,
                        Frame->Label1CRChoixProtocole, Frame->LabelPCREcouterSur, Frame->LabelPCRNom,
                        Frame->LabelPCRPortEcoute, Frame->LabelPCRPrefixe, Frame->LabelPCRChoixProtocole})
      droite = std::max(droite, l->Left() + l->Width());
    // A sample of each kind of control that stands in the column: fields, radio buttons and the
    // panel that holds the list.
    for (TControl* c : {static_cast<TControl*>(Frame->Edit1CRAdresseIP), static_cast<TControl*>(Frame->Edit1CRPort),
                        static_cast<TControl*>(Frame->EditPCRNom), static_cast<TControl*>(Frame->EditPCRPrefixe),
                        static_cast<TControl*>(Frame->RBPCRToutesLesAdresses), static_cast<TControl*>(Frame->RB1CRHTTP),
                        static_cast<TControl*>(Frame->PanelPCRListe)})
      EXPECT_EQ(c->Left(), droite + AEcart) << ToUtf8(c->ClassName());
    // The panels follow one another; the frame ends with the last one shown.
    EXPECT_EQ(Frame->PanelAccesExterieur->Top(), Frame->PanelReseauInterne->Top() + Frame->PanelReseauInterne->Height());
    // The frame has no fixed height; it ends where its last visible panel ends.
    EXPECT_EQ(Frame->Height(), Frame->PanelAccesExterieur->Top() + Frame->PanelAccesExterieur->Height());
    // The browser button must stay inside the frame, even when the frame gets narrower.
    EXPECT_LE(Frame->btnNavigateur->Left() + Frame->btnNavigateur->Width(), Frame->ClientWidth());
  };
  verifier(5);
  // Taken at 96 PPI with the original texts, to be compared with the longer label and then with
  // the higher density.
  const int colonne96 = Frame->Edit1CRPort->Left();
  const int hauteur96 = Frame->Height();
  // A narrower frame: the public URL's field gives way to its button.
  const int url = Frame->EditURLServeurExterne->Width();
  // 100 pixels fewer: the loss is taken by the field of the public URL, and the column of the
  // fields does not move.
  Frame->SetWidth(Frame->Width() - 100);
  Pomper();
  EXPECT_LT(Frame->EditURLServeurExterne->Width(), url);
  verifier(5);
  // A longer label pushes the column.
  Frame->LabelPCRChoixProtocole->SetCaption(u"Choix du protocole de publication :");
  // Disposer places the controls again from the present width of the labels; it is called after
  // each change of caption, here and when the text is put back.
  Frame->Disposer();
  EXPECT_GT(Frame->Edit1CRPort->Left(), colonne96);
  verifier(5);
  // The first text is put back, so that the comparison at 144 PPI shows the effect of the density
  // alone.
  Frame->LabelPCRChoixProtocole->SetCaption(u"Choix du protocole :");
  Frame->Disposer();
  // At 144 PPI everything is laid out again at that density.
  Hote->ScaleForPPI(144);
  Pomper();
  // The gap grows with the density: 5 x 144 / 96 is 7.5, which MulDiv rounds to 8 pixels.
  verifier(MulDiv(5, 144, 96));
  EXPECT_GT(Frame->Edit1CRPort->Left(), colonne96);
  EXPECT_GT(Frame->Height(), hauteur96);
}

// The reserve button carries the shield when the console is not run by an administrator.
bool NonAdministrateurPublication() { return false; }

TEST_F(FrameParametresPublication, LeBouclierSurLeBoutonReserverSansDroitsAdministrateur) {
  const uint32_t n = Creer({u"192.168.1.10"}, 8080, false);
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  EXPECT_FALSE(Frame->AvecBouclier());
  // The width of the same button with the same text, so any difference later comes from the
  // shield.
  const int sansBouclier = Frame->BtnReserverUrl->Width();
  TypeElevationAdministrationWindows e;
  e.EstAdministrateur = &NonAdministrateurPublication;
  DefinirElevationAdministrationWindows(e);
  // The rights are read when the frame is created, so the one on display would keep its button
  // without a shield: it is replaced, after the new rights are set.
  delete Frame;
  Frame = new TFrameParametresPublicationServeurSecondaire(Hote.get(), Controleur.get());
  Frame->SetParent(Hote.get());
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  EXPECT_TRUE(Frame->AvecBouclier());
  // The button makes room for the shield next to its text instead of covering part of it.
  EXPECT_GT(Frame->BtnReserverUrl->Width(), sansBouclier);
  // The click still goes to the reservation.
  Clic(Frame->BtnReserverUrl);
  // SetUp emptied the list and the first frame was not clicked, so this one request comes from the
  // new button.
  EXPECT_EQ(gRequetesPublication.size(), 1u);
}

}  // namespace

// The in-place editors open inside the field they edit, as it shows its
// text: the field's frame around them, its font and its alignment (the
// listening port's editor covered the frame with a right-aligned number).
TEST_F(FrameParametresPublication, LesEditeursEnPlaceOntLAspectDuChamp) {
  // Two publications, because the number of addresses decides which panel is shown: the port is
  // edited in one field with one card, and in another with several.
  const uint32_t une = Creer({u"192.168.1.10"}, 8080, false);
  const uint32_t plusieurs = Creer({u"10.0.0.1", u"10.0.0.2"}, 8443, true);
  using F = TFrameParametresPublicationServeurSecondaire;
  struct Cas {
    uint32_t publication;
    // A pointer to a member and not to the control, so that the table names the field and the
    // frame in use provides it.
    TNVPanelEdit* F::*champ;
  };
  const Cas cas[] = {{une, &F::Edit1CRPort}, {plusieurs, &F::EditPCRPortEcoute}, {une, &F::Edit1CRNom}};
  for (const Cas& c : cas) {
    Frame->Afficher(c.publication, ES_Arrete, true);
    Pomper();
    TNVPanelEdit* champ = Frame->*c.champ;
    SCOPED_TRACE(ToUtf8(champ->Caption()));
    ASSERT_TRUE(champ->Visible());
    // An ASSERT inside the step leaves only the step, not the test. This flag shows that the step
    // went past it and that an editor was found.
    bool vu = false;
    ActeurEditeur acteur;
    acteur.Puis([&] {
      TCustomEdit* editeur = EditeurOuvert();
      ASSERT_NE(editeur, nullptr);
      vu = true;
      // Runs inside the editor's loop, the one moment when the editor and the field it covers can
      // be compared.
      essai_editeurs::EditeurDansLeChamp(champ);
      EXPECT_EQ(editeur->Text(), champ->Caption());
      // Escape ends the edit without a change, so the caption stays as it was and, as the end of
      // the test checks, nothing goes to the controller.
      essai_forms::Touche(Qt::Key_Escape);
    });
    Clic(champ);
    EXPECT_TRUE(acteur.Fini());
    EXPECT_TRUE(vu);
    // An edit left open would disturb the next case, which shows another publication in the same
    // frame.
    EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  }
  EXPECT_TRUE(Controleur->Appels.empty());
}
