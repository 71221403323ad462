// The publication parameters frame on a real offscreen window over a real
// user-base table: the controller's service of the test writes into the
// table the frame reads again after each change; clicks are synthetic.
#include <gtest/gtest.h>

#include <memory>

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
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "serialisation/Serialisation.h"
#include "tests/console/ConsoleEssai.h"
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

// The controller as the frame sees it: the user base's secondary servers and
// the service that changes them, every call noted; a call named in `Refuse`
// fails as the controller's refusal would.
class TControleurPublicationEssai
    : public TAvecInterfaces<TObjetInterfacable, IServiceServeurSecondaire, IAccesParametresPublication> {
 public:
  explicit TControleurPublicationEssai(nvtest::TBaseUTIEssai* ABase) : TAvecInterfaces(true), FBase(ABase) {}

  bool Connecte() override { return EstConnecte; }
  bool LireServeurSecondaire(uint32_t ANumero, TypeServeurSecondaire& AServeur) override {
    if (!FBase->Secondaires->Existe(ANumero)) return false;
    AServeur = FBase->Secondaires->GetArticle(ANumero);
    return true;
  }
  bool PeutModifier(uint32_t) override { return Administrateur; }
  RefPtr<IServiceServeurSecondaire> GetServiceServeurSecondaire() override {
    return RefPtr<IServiceServeurSecondaire>(static_cast<IServiceServeurSecondaire*>(this));
  }

  void ModifierAdresseIpEcouteDonnees(uint32_t N, const String& A) override {
    Changer(N, u"AdresseIpEcoute", [&](TypeParametresPublication& p) { p.AdresseIPEcoute = A; });
  }
  void ModifierPortTcpEcouteDonnees(uint32_t N, uint16_t A) override {
    Changer(N, u"PortTcpEcoute", [&](TypeParametresPublication& p) { p.PortTcpEcoute = A; });
  }
  void ModifierChiffre(uint32_t N, bool A) override {
    Changer(N, u"Chiffre", [&](TypeParametresPublication& p) { p.Chiffre = A; });
  }
  void ModifierRacine(uint32_t N, const String& A) override {
    Changer(N, u"Racine", [&](TypeParametresPublication& p) { p.Racine = A; });
  }
  void ModifierAdressesIpLocalesDonnees(uint32_t N, const std::vector<String>& A) override {
    Changer(N, u"AdressesIpLocales", [&](TypeParametresPublication& p) { p.AdressesIPLocale = A; });
  }
  void ModifierNomMachineLocaleDonnees(uint32_t N, const String& A) override {
    Changer(N, u"NomMachineLocale", [&](TypeParametresPublication& p) { p.NomMachineLocal = A; });
  }
  void ModifierUrlPubliqueDonnees(uint32_t N, const String& A) override {
    Changer(N, u"UrlPublique", [&](TypeParametresPublication& p) { p.AdressePublique = A; });
  }
  // Not what the frame calls.
  void Creer(uint32_t, TypeGenreServeurSecondaire, const String&, const String&, uint32_t&) override { NonServi(); }
  void CreerAvecGUID(uint32_t, const String&, TypeGenreServeurSecondaire, const String&, const String&,
                     uint32_t&) override { NonServi(); }
  void ModifierNomPublie(uint32_t, const String&) override { NonServi(); }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t, uint16_t) override { NonServi(); }
  void ModifierPortTcpPublicDonnees(uint32_t, uint16_t) override { NonServi(); }
  void SupprimerAssociationPosteHote(uint32_t) override { NonServi(); }
  void Supprimer(uint32_t) override { NonServi(); }
  void SupprimerTableau(const std::vector<uint32_t>&) override { NonServi(); }

  bool EstConnecte = true;
  bool Administrateur = true;
  String Refuse;
  std::vector<String> Appels;

 private:
  template <typename F>
  void Changer(uint32_t N, const String& AAppel, F&& AChangement) {
    Appels.push_back(AAppel);
    if (AAppel == Refuse) throw Exception(u"refusé par le contrôleur");
    TypeServeurSecondaire s = FBase->Secondaires->GetArticle(N);
    AChangement(s.ParametresPublication);
    if (!FBase->Secondaires->ModifierArticle(N, s)) throw Exception(u"article non modifié");
  }
  [[noreturn]] static void NonServi() { throw Exception(u"appel non servi par ce contrôleur d'essai"); }
  nvtest::TBaseUTIEssai* FBase;
};

std::vector<TypeParamConfigAdminWindows> gRequetesPublication;
void NoterRequetePublication(TComponent*, const TypeParamConfigAdminWindows& ARequete, ISessionsClientsHttp*,
                             IAttente*) {
  gRequetesPublication.push_back(ARequete);
}
bool AdministrateurPublication() { return true; }

class FrameParametresPublication : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
    Base = std::make_unique<nvtest::TBaseUTITenue>();
    Controleur = New<TControleurPublicationEssai>(Base->Base);
    Hote = std::make_unique<TForm>(nullptr);
    Hote->SetBounds(0, 0, 600, 760);
    Frame = new TFrameParametresPublicationServeurSecondaire(Hote.get(), Controleur.get());
    Frame->SetParent(Hote.get());
    Hote->Show();
    Pomper();
    gRequetesPublication.clear();
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = &AdministrateurPublication;
    DefinirElevationAdministrationWindows(e);
    EnregistrerExecuteurAdministrationWindows(&NoterRequetePublication);
  }
  void TearDown() override {
    EnregistrerExecuteurAdministrationWindows(nullptr);
    DefinirElevationAdministrationWindows({});
    Hote.reset();
    Controleur = nullptr;
    Base.reset();
  }

  uint32_t Creer(const std::vector<String>& AAdresses, uint16_t APort, bool AChiffre, StringView AEcoute = u"") {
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
    s.ParametresPublication.Racine = u"pub";
    s.ParametresPublication.NomMachineLocal = u"poste-cdi";
    return (*Base)->Secondaires->CreerArticle(s);
  }
  TypeParametresPublication Stockes(uint32_t N) { return (*Base)->Secondaires->GetArticle(N).ParametresPublication; }
  static void Clic(TControl* AControle) {
    Cliquer(AControle, 6, AControle->Height() / 2);
    Pomper();
  }

  essai_console::MessagesConsole Messages;
  uint32_t Donnees = 0;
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
  const Cas cas[] = {
      {80, false, 443, u" Réserver le préfixe d'URL https://+:443/pub/"},
      {8080, false, 8080, u" Réserver le préfixe d'URL https://+:8080/pub/"},
      {443, true, 80, u" Réserver le préfixe d'URL http://+:80/pub/"},
      {8443, true, 8443, u" Réserver le préfixe d'URL http://+:8443/pub/"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.port);
    const uint32_t n = Creer({u"192.168.1.10"}, c.port, c.chiffre);
    Frame->Afficher(n, ES_Arrete, true);
    Pomper();
    ASSERT_TRUE(Frame->RBUneCarteReseau->Checked()) << "une seule adresse : une seule carte";
    EXPECT_EQ(Frame->RB1CRHTTPS->Checked(), c.chiffre);
    EXPECT_EQ(Frame->Edit1CRPort->Caption(), PortEnTexte(c.port));
    Clic(c.chiffre ? static_cast<TControl*>(Frame->RB1CRHTTP) : Frame->RB1CRHTTPS);
    const TypeParametresPublication p = Stockes(n);
    EXPECT_EQ(p.Chiffre, !c.chiffre);
    EXPECT_EQ(p.PortTcpEcoute, c.attendu);
    EXPECT_EQ(Frame->Edit1CRPort->Caption(), PortEnTexte(c.attendu));
    EXPECT_EQ(Frame->BtnReserverUrl->Caption(), c.prefixe);
  }
}

TEST_F(FrameParametresPublication, UneSeuleCarteGardeLaPremiereAdresseApresConfirmation) {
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
  EXPECT_EQ(Frame->EditPCRPortEcoute->Caption(), u"");
  EXPECT_FALSE(Frame->RBPCRHTTPS->Enabled());
  EXPECT_TRUE(Frame->RB1CRHTTPS->Enabled());
}

TEST_F(FrameParametresPublication, UneSeuleCarteMontreLesEchecsDuControleur) {
  struct Cas {
    const char16_t* refuse;
    std::vector<String> appels;
    const char16_t* message;
    size_t adressesGardees;
  };
  const Cas cas[] = {
      {u"AdresseIpEcoute", {u"AdresseIpEcoute"}, u"Impossible de modifier l'adresse d'écoute de la publication.", 3},
      {u"AdressesIpLocales",
       {u"AdresseIpEcoute", u"AdressesIpLocales"},
       u"Impossible de modifier l'adresse IP locale de la publication.",
       3},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(&c - cas);
    Messages.notes->Notes.clear();
    Controleur->Appels.clear();
    Controleur->Refuse = c.refuse;
    const uint32_t n = Creer({u"10.0.0.1", u"10.0.0.2", u"10.0.0.3"}, 8080, false, u"10.0.0.3");
    Frame->Afficher(n, ES_Arrete, true);
    Pomper();
    Clic(Frame->RBUneCarteReseau);
    EXPECT_EQ(Controleur->Appels, c.appels);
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
    ASSERT_EQ(gRequetesPublication.size(), 1u);
    const TypeParamConfigAdminWindows& r = gRequetesPublication[0];
    EXPECT_EQ(r.Titre, u"Configuration du serveur HTTP");
    EXPECT_EQ(r.UrlAReserver, c.prefixe);
    EXPECT_EQ(r.FiltreReservations, u"/pub/");
    EXPECT_EQ(r.HotePourLiaisonSni, u"poste-cdi");
    EXPECT_EQ(r.Affichages.Contains(cawServeurHttp), c.fenetre);
    EXPECT_FALSE(r.Affichages.Contains(cawServices));
  }
}

TEST_F(FrameParametresPublication, LUrlDuControleurNOuvreQueDesLiensWeb) {
  const uint32_t n = Creer({u"192.168.1.10"}, 80, false);
  Controleur->ModifierUrlPubliqueDonnees(n, u"file:///etc/passwd");
  Frame->Afficher(n, ES_EnService, true);
  Pomper();
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"file:///etc/passwd");
  ASSERT_TRUE(Frame->btnNavigateur->Enabled()) << "en service : le navigateur est proposé";
  Clic(Frame->btnNavigateur);
  ASSERT_EQ(Messages.notes->Notes.size(), 1u);
  EXPECT_EQ(Messages.notes->Notes[0].Texte,
            u"Le lien \"file:///etc/passwd\" n'a pas été ouvert : seuls les liens web (http, https) et les adresses "
            u"de messagerie (mailto) peuvent être ouverts.");
}

TEST_F(FrameParametresPublication, EtatsEtConnexion) {
  const uint32_t n = Creer({u"192.168.1.10"}, 80, false);
  // Used, one address: the single-card panel alone, labels instead of radios.
  Frame->Afficher(n, ES_Lance, false);
  Pomper();
  EXPECT_TRUE(Frame->PanelUneCarteReseau->Visible());
  EXPECT_FALSE(Frame->PanelPlusieursCartesReseau->Visible());
  EXPECT_FALSE(Frame->RBUneCarteReseau->Visible());
  EXPECT_TRUE(Frame->LabelUneCarteReseau->Visible());
  EXPECT_EQ(Frame->LabelUneCarteReseau->Caption(), u"Une seule carte réseau sur le poste abritant \"SRV1 - NET\"");
  EXPECT_EQ(Frame->LabelURLPublique->Caption(), u"URL publique de \"SRV1 - NET\"");
  EXPECT_EQ(Frame->HintExplication,
            u"Cette publication est utilisée, l'adresse IP et le nom ne sont plus modifiables.");
  EXPECT_FALSE(Frame->PanelPrefixeURL->Visible());
  EXPECT_EQ(Frame->LabelTitreConfiguration->Caption(), u"Configuration du serveur HTTP");
  // In service: nothing can be changed.
  Frame->Afficher(n, ES_EnService, false);
  EXPECT_FALSE(Frame->RB1CRHTTPS->Enabled());
  EXPECT_FALSE(Frame->BtnReserverUrl->Enabled());
  EXPECT_EQ(Frame->HintExplication, u"Cette publication est en service, elle n'est plus modifiable.");
  // A user without the rights changes nothing.
  Controleur->Administrateur = false;
  Frame->Afficher(n, ES_Arrete, true);
  EXPECT_FALSE(Frame->Modifiable());
  EXPECT_FALSE(Frame->RB1CRHTTPS->Enabled());
  EXPECT_FALSE(Frame->RBUneCarteReseau->Enabled());
  EXPECT_FALSE(Frame->EditURLServeurExterne->Enabled());
  // Not connected: the error panel alone.
  Controleur->EstConnecte = false;
  Frame->Afficher(n, ES_Arrete, true);
  EXPECT_TRUE(Frame->PanelErreur->Visible());
  EXPECT_FALSE(Frame->PanelReseauInterne->Visible());
  EXPECT_FALSE(Frame->PanelAccesExterieur->Visible());
  EXPECT_EQ(Frame->LabelErreur->Caption(), u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
  EXPECT_EQ(Frame->NumeroServeurSecondaire(), 0u);
  EXPECT_EQ(Frame->Height(), Frame->PanelErreur->Height());
}

TEST_F(FrameParametresPublication, LesChampsEnvoientCeQuiEstSaisiEtMontrentCeQuiEstStocke) {
  const uint32_t n = Creer({u"192.168.1.10"}, 8080, false);
  Frame->Afficher(n, ES_Arrete, true);
  Pomper();
  // The root takes only the characters of a URL path.
  {
    ActeurEditeur acteur;
    acteur.Puis([&] {
      essai_forms::Touche(Qt::Key_End);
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
    Messages.notes->Notes.clear();
    Clic(Frame->EditURLServeurExterne);
    EXPECT_TRUE(acteur.Fini());
  }
  ASSERT_EQ(Messages.notes->Notes.size(), 1u);
  EXPECT_EQ(Messages.notes->Notes[0].Texte,
            u"L'adresse saisie ne respecte pas la syntaxe d'une URL publique : elle doit impérativement commencer "
            u"par «http://» ou «https://».");
  EXPECT_EQ(Frame->EditURLServeurExterne->Caption(), u"http://poste-cdi:8080/pub/v2_x/");
}

TEST_F(FrameParametresPublication, UnePublicationUtiliseeRefuseLAdresseEtLeNom) {
  const uint32_t n = Creer({u"192.168.1.10"}, 8080, false);
  Frame->Afficher(n, ES_Lance, false);
  Pomper();
  ASSERT_TRUE(Frame->Edit1CRNom->Enabled());
  Clic(Frame->Edit1CRNom);
  Clic(Frame->Edit1CRAdresseIP);
  EXPECT_EQ(EditeurOuvert(), nullptr) << "aucun éditeur ouvert";
  EXPECT_TRUE(Controleur->Appels.empty());
  EXPECT_EQ(Frame->Edit1CRNom->Caption(), u"poste-cdi");
}

TEST_F(FrameParametresPublication, LaListeDesAdressesRefuseLesDoublonsEtEnvoieLaListeTriee) {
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
  Pomper();
  ActeurEditeur acteur;
  acteur.Puis([] {
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"10.0.0.9");
    essai_forms::Touche(Qt::Key_Return);
  });
  TNorvaneListe* grille = Frame->ListeAdresses->Grille();
  const forms::TRect r = grille->CellRect(Frame->ListeAdresses->ColonneContenuVersColonneListe(0),
                                          Frame->ListeAdresses->LigneContenuVersLigneListe(0), false);
  essai_forms::DoubleCliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pomper();
  EXPECT_TRUE(acteur.Fini());
  EXPECT_EQ(Stockes(n).AdressesIPLocale, (std::vector<String>{u"10.0.0.3", u"10.0.0.5", u"10.0.0.9"}));
  EXPECT_EQ(Frame->CBPCRUniquementAdresse->Items().Count(), 3);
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
  EXPECT_FALSE(c->Supprimer(Frame->ListeAdresses, {0, 2}));
  EXPECT_EQ(Messages.notes->Notes.back().Texte, u"Impossible de supprimer cette adresse IP");
  Controleur->Refuse.clear();
  EXPECT_TRUE(c->Supprimer(Frame->ListeAdresses, {0, 2}));
  EXPECT_EQ(Stockes(n).AdressesIPLocale, (std::vector<String>{u"10.0.0.5"}));
  // A used publication's list is read-only.
  Frame->Afficher(n, ES_Lance, false);
  EXPECT_TRUE(Frame->ListeAdresses->Options().Contains(cSelecLectureSeule));
}

}  // namespace
