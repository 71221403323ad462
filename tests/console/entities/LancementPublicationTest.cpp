// The checks of the controller client's list of publications before it
// creates or launches one, over a real user base: the names proposed to a
// new publication, a publication in use refused with a message that closes
// by itself after 10 s, the questions of a launch from another workstation
// or on an address this machine does not have, and the resets sent to the
// controller once the user agreed.
#include <gtest/gtest.h>

#include <vector>

#include "application/objects/MessageSimple.h"
#include "console/entities/LancementPublication.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/console/servers/ControleurPublicationEssai.h"
#include "userbase/InitialisationUserbase.h"

namespace {

// Runs the launch checks in-process, with a user base as the source of records and two recording
// doubles as witnesses. The fixture registers a message handler in the extension dictionary and
// builds a controller over the same base. Each launch test then creates a publication, edits its
// stored parameters and calls the check. Outcomes are read in three places: the returned Boolean,
// the messages noted and the controller calls noted. Both lists accumulate within a test, so a
// test clears them before it counts again.
struct MessageLancement {
  String Texte;
  int32_t Delai = 0;
  uint8_t Genre = 0;
};

// The messages, noted, answered as the test says (Yes by default).
class TMessagesLancementEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
 public:
  TMessagesLancementEssai() : TAvecInterfaces(true) {}
  // Noted with a delay of 0, so a test that expects 10000 also proves that the question came
  // through the timed variant.
  int32_t MessageSimple(bool, const String& m, const String&, uint8_t genre, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Messages.push_back({m, 0, genre});
    return Reponse;
  }
  int32_t MessageAvecDelai(const String& m, const String&, int32_t delai, uint8_t genre, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Messages.push_back({m, delai, genre});
    return Reponse;
  }
  int32_t GetNumero() override { return 76; }
  std::vector<MessageLancement> Messages;
  // One answer serves every message until a test changes it; a check that asks twice gets the same
  // reply twice.
  int32_t Reponse = kReponseOui;
};

// The controller: the resets of the launch checks, noted; refused when asked.
class TControleurLancementEssai : public essai_publication::TControleurPublicationEssai {
 public:
  using TControleurPublicationEssai::TControleurPublicationEssai;
  // The call is noted before the refusal is thrown, so a refused reset still appears in Appels.
  // The override only notes: the stored record keeps its old association.
  void SupprimerAssociationPosteHote(uint32_t ANumero) override {
    Appels.push_back(u"SupprimerAssociationPosteHote " + IntToStr(static_cast<int32_t>(ANumero)));
    if (RefuserReinitialisations) throw Exception(u"refusé par le contrôleur");
  }
  // The address is written between brackets so that an empty one stays visible: publication 5 with
  // no address gives "ModifierAdresseIpEcouteDonnees 5 []".
  void ModifierAdresseIpEcouteDonnees(uint32_t ANumero, const String& AAdresse) override {
    Appels.push_back(u"ModifierAdresseIpEcouteDonnees " + IntToStr(static_cast<int32_t>(ANumero)) + u" [" + AAdresse + u"]");
    if (RefuserReinitialisations) throw Exception(u"refusé par le contrôleur");
  }
  bool RefuserReinitialisations = false;
};

class LancementPublication : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserUserbase();
    Pile = New<TPileGestionMessageSimple>(Messages.get());
    // The code under test receives no message handler as an argument, so the stack over Messages
    // has to be registered before a check runs.
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(Pile.get()));
    Controleur = New<TControleurLancementEssai>(Base.Base);
    ServeurDonnees = nvtest::CreerServeurDonnees(Base->Serveurs, u"SRV1");
    Poste.NomHote = u"poste-cdi.lycee";
    Poste.Adresses = {u"192.168.1.10", u"10.0.0.5"};
    // The predicate carries its own two literals and does not read Poste.Adresses. A test that
    // shortens the address list therefore leaves unchanged what counts as local.
    Poste.EstAdresseLocale = [](StringView A) { return A == u"192.168.1.10" || A == u"10.0.0.5"; };
  }
  // The dictionary is a singleton that outlives the fixture; without this removal the next test
  // would find this test's entry.
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }

  // Returns the number the table gave the new record. The default state is stopped, which lets a
  // check get past the in-use refusal and reach the later questions.
  uint32_t Publication(const String& ANom, TypeGenreServeurSecondaire AGenre = GSS_ServeurServiceWeb,
                       TypeEtatServeur AEtat = ES_Arrete) {
    TypeServeurSecondaire s = Base->Secondaires->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = ServeurDonnees;
    s.Genre = AGenre;
    s.NomPublie = ANom;
    s.Etat = AEtat;
    return Base->Secondaires->CreerArticle(s);
  }
  // Reads the record again on each call, so changes made through Modifier count. An unknown number
  // is passed on as a null record, and the check has to answer for it.
  bool Controler(uint32_t ANumero) {
    TypeServeurSecondaire s;
    const bool existe = Base->Secondaires->Existe(ANumero);
    if (existe) s = Base->Secondaires->GetArticle(ANumero);
    return ControlerLancementPublication(ANumero, existe ? &s : nullptr,
                                         static_cast<IServiceServeurSecondaire*>(Controleur.get()), Poste);
  }
  // Read, change, write back: the callback sees only a copy of the record. The ASSERT leaves this
  // helper alone, not the calling test, which goes on with the record unmodified if the write
  // fails.
  void Modifier(uint32_t ANumero, const std::function<void(TypeParametresPublication&)>& AChangement) {
    TypeServeurSecondaire s = Base->Secondaires->GetArticle(ANumero);
    AChangement(s.ParametresPublication);
    ASSERT_TRUE(Base->Secondaires->ModifierArticle(ANumero, s));
  }

  nvtest::TBaseUTITenue Base;
  // Declared before Pile, which is built on it; members are destroyed in reverse order, so the
  // fixture's reference outlasts the stack's.
  RefPtr<TMessagesLancementEssai> Messages = New<TMessagesLancementEssai>();
  RefPtr<TPileGestionMessageSimple> Pile;
  RefPtr<TControleurLancementEssai> Controleur;
  uint32_t ServeurDonnees = 0;
  TypePosteLancement Poste;
};

TEST_F(LancementPublication, GenreEtSuffixeSelonLaConsole) {
  struct Cas {
    TypeGenreApplicationNorvane console;
    bool connu;
    TypeGenreServeurSecondaire genre;
    const char16_t* suffixe;
  };
  for (const Cas& c : {Cas{GANV_AdminServeurHttp, true, GSS_ServeurHttp, u"NET"},
                       Cas{GANV_AdminServiceWeb, true, GSS_ServeurServiceWeb, u"SW"},
                       Cas{GANV_AdminClientEchangeData, true, GSS_ClientEchangeData, u"DATA"},
                       Cas{GANV_AdminControleur, false, GSS_ServeurHttp, u""}}) {
    // Starts from a kind that no row expects, so a function returning true without setting the
    // kind would fail.
    TypeGenreServeurSecondaire genre = GSS_Relais;
    String suffixe;
    EXPECT_EQ(GenrePublicationDeConsole(c.console, genre, suffixe), c.connu) << static_cast<int>(c.console);
    // For an unknown console only the false result is checked; the kind and suffix in that row are
    // fillers.
    if (!c.connu) continue;
    EXPECT_EQ(genre, c.genre);
    EXPECT_EQ(suffixe, c.suffixe);
  }
}

TEST_F(LancementPublication, LesNomsProposesSontNumerotesDansLeurGenre) {
  // Evaluated anew at each call, so every proposal reflects the publications created just before
  // it.
  auto proposer = [&] { return ProposerNomPublication(Base->Secondaires, ServeurDonnees, GSS_ServeurServiceWeb, u"SRV1", u"SW"); };
  EXPECT_EQ(proposer(), u"SRV1 - SW");
  Publication(u"SRV1 - SW");
  EXPECT_EQ(proposer(), u"SRV1 - SW (1)");
  Publication(u"SRV1 - SW (1)");
  EXPECT_EQ(proposer(), u"SRV1 - SW (2)");
  // Another kind, or another data server, does not count.
  Publication(u"SRV1 - SW (2)", GSS_ServeurHttp);
  EXPECT_EQ(proposer(), u"SRV1 - SW (2)");
  const uint32_t autre = nvtest::CreerServeurDonnees(Base->Serveurs, u"SRV2");
  // The base name is still SRV1, and "SRV1 - SW" exists under the first data server, yet no number
  // is added: names are compared within one data server.
  EXPECT_EQ(ProposerNomPublication(Base->Secondaires, autre, GSS_ServeurServiceWeb, u"SRV1", u"SW"), u"SRV1 - SW");
}

TEST_F(LancementPublication, UnePublicationOuverteNEstPasLancee) {
  for (TypeEtatServeur etat : {ES_Lance, ES_EnService}) {
    Messages->Messages.clear();
    const uint32_t n = Publication(u"SRV1 - SW " + IntToStr(static_cast<int32_t>(etat)), GSS_ServeurServiceWeb, etat);
    // A foreign workstation name is set as well, so the single message proves that the in-use
    // refusal comes before the workstation question. The default Yes does not lift it.
    Modifier(n, [](TypeParametresPublication& p) { p.NomMachineLocal = u"autre-poste"; });
    EXPECT_FALSE(Controler(n));
    ASSERT_EQ(Messages->Messages.size(), 1u);
    EXPECT_EQ(Messages->Messages[0].Texte, u"Cette publication est en cours d'utilisation.");
    EXPECT_EQ(Messages->Messages[0].Delai, 10000);
    EXPECT_TRUE(Controleur->Appels.empty());
  }
  EXPECT_FALSE(Controler(999)) << "a publication that does not exist";
  // The one message is left from the loop's last turn: an unknown publication is refused silently.
  EXPECT_EQ(Messages->Messages.size(), 1u);
}

TEST_F(LancementPublication, ChangementDePosteDemandeAvecLesValeursCitees) {
  const String entete = u"Lors de son dernier lancement ce planning était associé à un autre poste.\n";
  const String fin = u"\nConfirmez-vous le lancement ?";
  struct Cas {
    String nom;
    std::vector<String> adresses;
    String detail;
  };
  const std::vector<Cas> cas = {
      {u"ancien-poste", {},
       u"Le lancement depuis ce poste aura pour effet de réinitialiser le nom du poste associé (ancien nom = "
       u"\"ancien-poste\", nouveau nom = \"poste-cdi.lycee\")."},
      {u"poste-cdi.lycee", {u"192.168.1.10", u"172.16.0.9"},
       u"Le lancement depuis ce poste aura pour effet de réinitialiser l'adresse IP du poste associé (ancienne valeur = "
       u"\"192.168.1.10, 172.16.0.9\", nouvelle valeur = \"192.168.1.10, 10.0.0.5\")."},
      {u"ancien-poste", {u"172.16.0.9"},
       u"Le lancement depuis ce poste aura pour effet de réinitialiser le nom et l'adresse IP du poste associé (ancien "
       u"nom = \"ancien-poste\", nouveau nom = \"poste-cdi.lycee\" et ancienne IP = \"172.16.0.9\", nouvelle IP = "
       u"\"192.168.1.10, 10.0.0.5\")."}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.detail));
    // The address count keeps the names apart, since two rows share "ancien-poste": they end in 0
    // and 1.
    const uint32_t n = Publication(u"SRV1 - SW " + c.nom + IntToStr(static_cast<int32_t>(c.adresses.size())));
    Modifier(n, [&](TypeParametresPublication& p) {
      p.NomMachineLocal = c.nom;
      p.AdressesIPLocale = c.adresses;
    });
    // No: nothing is launched, nothing sent.
    Messages->Messages.clear();
    Controleur->Appels.clear();
    Messages->Reponse = kReponseNon;
    EXPECT_FALSE(Controler(n));
    ASSERT_EQ(Messages->Messages.size(), 1u);
    EXPECT_EQ(Messages->Messages[0].Texte, entete + c.detail + fin);
    EXPECT_EQ(Messages->Messages[0].Delai, 10000);
    EXPECT_TRUE(Controleur->Appels.empty());
    // Yes: the old association is reset, then the launch goes on.
    Messages->Reponse = kReponseOui;
    // Asks again on the same record, which the No left untouched. Appels was emptied before the
    // No, so the comparison below demands exactly one reset.
    EXPECT_TRUE(Controler(n));
    EXPECT_EQ(Controleur->Appels, std::vector<String>{u"SupprimerAssociationPosteHote " + IntToStr(static_cast<int32_t>(n))});
  }
}

TEST_F(LancementPublication, MemePosteOuEchangeDeDonneesSansQuestion) {
  const uint32_t meme = Publication(u"SRV1 - SW");
  Modifier(meme, [](TypeParametresPublication& p) {
    p.NomMachineLocal = u"poste-cdi.lycee";
    // Only one of the machine's two addresses is stored: a subset raises no question as long as
    // each stored address is local.
    p.AdressesIPLocale = {u"10.0.0.5"};
    // The wildcard address passes although EstAdresseLocale returns false for it.
    p.AdresseIPEcoute = u"0.0.0.0";
  });
  EXPECT_TRUE(Controler(meme));
  // The data-exchange kind skips both checks: its workstation name and its listening address are
  // foreign, and neither leads to a question.
  const uint32_t donnees = Publication(u"SRV1 - DATA", GSS_ClientEchangeData);
  Modifier(donnees, [](TypeParametresPublication& p) {
    p.NomMachineLocal = u"autre-poste";
    p.AdresseIPEcoute = u"172.16.0.9";
  });
  EXPECT_TRUE(Controler(donnees));
  EXPECT_TRUE(Messages->Messages.empty());
  EXPECT_TRUE(Controleur->Appels.empty());
}

TEST_F(LancementPublication, AdresseDEcouteAbsenteDeCePoste) {
  const uint32_t n = Publication(u"SRV1 - SW");
  // No workstation name or addresses are stored, so the association question stays silent and the
  // listening address alone is tested.
  Modifier(n, [](TypeParametresPublication& p) { p.AdresseIPEcoute = u"172.16.0.9"; });
  const String question =
      u"Lors de son dernier lancement ce planning était associé à un autre poste.\nImpossible d'écouter sur l'adresse "
      u"IP 172.16.0.9 (elle ne correspond pas à ce poste).\nConfirmez-vous le lancement en réinitialisant cette adresse ?";
  const String plusieurs =
      u" Vous pourrez ensuite configurer votre adresse d'écoute parmi celles disponibles dans les paramètres de "
      u"publication.";
  Messages->Reponse = kReponseNon;
  EXPECT_FALSE(Controler(n));
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, question + plusieurs + u"\nConfirmez-vous le lancement ?");
  EXPECT_TRUE(Controleur->Appels.empty());

  // One address here: no word of choosing among them. A refused reset does
  // not stop the launch.
  Poste.Adresses = {u"192.168.1.10"};
  Messages->Messages.clear();
  Messages->Reponse = kReponseOui;
  // The controller will throw on the reset, and the check must catch it and still return true.
  Controleur->RefuserReinitialisations = true;
  EXPECT_TRUE(Controler(n));
  ASSERT_EQ(Messages->Messages.size(), 1u);
  EXPECT_EQ(Messages->Messages[0].Texte, question + u"\nConfirmez-vous le lancement ?");
  // The empty brackets show that the reset sends an empty address, not one of this machine's.
  EXPECT_EQ(Controleur->Appels,
            std::vector<String>{u"ModifierAdresseIpEcouteDonnees " + IntToStr(static_cast<int32_t>(n)) + u" []"});
}

}  // namespace
