// The application's HTTP sessions: the user agent, the sessions handed out
// and their reconfiguration, requests through a real proxy with credentials
// asked of the user, subscribers, and a request run in a secondary thread.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "application/information/ImplInformationApplication.h"
#include "foundation/system/InfosSysteme.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "internet/sessions/ServiceNorvaneRequeteHttpThreadSecondaire.h"
#include "tests/internet/ConfigEssai.h"
#include "tests/internet/ServeursEssai.h"

namespace {

String UrlSessions(StringView hote, int port, StringView chemin) {
  return u"http://" + String(hote) + u":" + IntToStr(port) + String(chemin);
}

// Sessions whose user gives the proxy's credentials (or refuses) when asked.
class TSessionsAvecUtilisateur : public TSessionsClientsHttp {
 public:
  TSessionsAvecUtilisateur(StringView dossier, bool donne, bool basicEnClair = false)
      : TSessionsClientsHttp(dossier, u"Essai/1.0"), FDonne(donne), FBasicEnClair(basicEnClair) {}
  bool DemanderInfoAuthProxy(StringView, TypeInfoAuthHttp& info) override {
    ++Demandes;
    if (!FDonne) return false;
    info.Identifiant = TypeLoginChiffre::Create(u"jean");
    info.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
    return true;
  }
  bool DemanderAutorisationBasicEnClair(StringView) override {
    ++DemandesBasic;
    return FBasicEnClair;
  }
  int Demandes = 0;
  int DemandesBasic = 0;

 private:
  bool FDonne, FBasicEnClair;
};

class TAbonneEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneChangementConfigClientsHttp> {
 public:
  TAbonneEssai() : TAvecInterfaces(true) {}
  void SurChangementConfig() override { ++Changements; }
  int Changements = 0;
};

String Statut(ISessionsClientsHttp* sessions, const String& url) {
  const TypeUrlDecomposee u = TypeUrlDecomposee::Create(url);
  TClientHttp client(sessions->GetSessionClientsHttp(), u.NomServeur, u.PortTcp);
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TRequeteHttp requete(&client, attente.get(), u"GET", u.ParamUrl, false, false, u"HTTP/1.1");
  requete.Executer({}, u"");
  return requete.StatutReponse();
}

// Collects what a request on a secondary thread hands to the main thread.
class TServiceRequeteEssai : public TServiceRequeteHttpThreadSecondaire {
 public:
  TServiceRequeteEssai() : TServiceRequeteHttpThreadSecondaire(false) {}
  void SurResultatRequete(const TBytes& reponse, const String& typeMime, std::unique_ptr<Exception> e) override {
    Fini = true;
    Corps.assign(reponse.begin(), reponse.end());
    TypeMime = typeMime;
    Message = e ? e->Message() : u"(aucune)";
  }
  bool Fini = false;
  std::string Corps;
  String TypeMime, Message;
};

}  // namespace

TEST(SessionsClientsHttp, UserAgent) {
  RefPtr<TInformationApplication> info = New<TInformationApplication>(
      u"Pelion", PNV_PELION, GANV_Client, TypeVersion::Create({2025, 1, 3, 7}), win64, BELGIQUE, sedAucune);
  const TypeInfoOS& os = InfoOS();
  // The product type and the architecture readable, the latter from this machine.
  utsname machine{};
  ASSERT_EQ(uname(&machine), 0);
  const std::string m = machine.machine;
  const String architecture = m == "x86_64" ? u"x64" : m == "aarch64" ? u"arm64" : FromUtf8(m);
  const String attendu = u"Pelion_" + info->GetCodeGenreApplication() + u"/2025.1.3.7 (64bit; BE; Windows " +
                         os.Version + (os.ServicePack.empty() ? u"" : u" " + os.ServicePack) + u"; Workstation; " +
                         architecture +
                         (os.InformationsComplementaires.empty() ? u"" : u"; " + os.InformationsComplementaires);
  EXPECT_EQ(ConstruireUserAgent(info.get(), false), attendu + u")");
  EXPECT_EQ(ConstruireUserAgent(info.get(), false).find(u"VER_NT_"), String::npos);
  EXPECT_EQ(ConstruireUserAgent(info.get(), false).find(u"PROCESSOR_ARCHITECTURE_"), String::npos);
  EXPECT_FALSE(os.Version.empty());
  const String avecHote = ConstruireUserAgent(info.get(), true);
  EXPECT_EQ(avecHote.substr(0, attendu.size() + 2), attendu + u"; ");
  EXPECT_GT(avecHote.size(), attendu.size() + 3);
  RefPtr<TInformationApplication> sansGenre =
      New<TInformationApplication>(u"Pelion", PNV_PELION, GANV_Indefini, TypeVersion::Create({1, 2}), win32, FRANCE, sedAucune);
  if (sansGenre->GetCodeGenreApplication().empty()) {
    EXPECT_EQ(ConstruireUserAgent(sansGenre.get(), false).substr(0, 19), u"Pelion/1.2 (32bit; ");
  }
}

// Two holders on one owner thread, the second made by the first and edited
// from its own thread. When both change one setting, the one whose copy is
// out of date is refused: it would overwrite, unseen, what the other just
// set. It answers true (its copy changed), both then read the first change,
// and its sessions and subscribers follow it. Each setting, in both orders.
TEST(SessionsClientsHttp, UnDetenteurEnRetardNEcrasePasLeReglageDeLAutre) {
  struct Reglage {
    const char* nom;
    std::function<bool(ISessionsClientsHttp*, bool)> modifier;  // false: the first value, true: the second
    std::function<String(ISessionsClientsHttp*)> lire;
  };
  const auto texte = [](TypeGenreConfigProxyClientsHttp g) { return IntToStr(static_cast<int>(g)); };
  const Reglage reglages[] = {
      {"ProxyHttpNorvane", [](ISessionsClientsHttp* s, bool b) { return s->SetProxyHttpNorvane(b ? u"q:2" : u"p:1"); },
       [](ISessionsClientsHttp* s) { return s->GetProxyHttpNorvane(); }},
      {"ProxyHttpsNorvane", [](ISessionsClientsHttp* s, bool b) { return s->SetProxyHttpsNorvane(b ? u"q:2" : u"p:1"); },
       [](ISessionsClientsHttp* s) { return s->GetProxyHttpsNorvane(); }},
      {"UrlConfigProxies",
       [](ISessionsClientsHttp* s, bool b) {
         return s->SetUrlConfigProxies(b ? u"http://b.test/proxy.pac" : u"http://a.test/proxy.pac");
       },
       [](ISessionsClientsHttp* s) { return s->GetUrlConfigProxies(); }},
      {"TabExceptionsProxiesNorvane",
       [](ISessionsClientsHttp* s, bool b) {
         return s->SetTabExceptionsProxiesNorvane(b ? TypeTabChaines{u"b.test"} : TypeTabChaines{u"a.test"});
       },
       [](ISessionsClientsHttp* s) {
         String t;
         for (const String& e : s->GetTabExceptionsProxiesNorvane()) t += e + u";";
         return t;
       }},
      {"GenreConfigProxy",
       [](ISessionsClientsHttp* s, bool b) { return s->SetGenreConfigProxy(b ? gcpUrlConfig : gcpConfigNorvane); },
       [&](ISessionsClientsHttp* s) { return texte(s->GetGenreConfigProxy()); }},
  };
  int numero = 0;
  for (const Reglage& r : reglages)
    for (const bool secondDAbord : {false, true}) {
      SCOPED_TRACE(std::string(r.nom) + (secondDAbord ? ", le second d'abord" : ", le premier d'abord"));
      RefPtr<TSessionsClientsHttp> a = New<TSessionsClientsHttp>(
          FromUtf8(nvtest::FreshFolder("deux-detenteurs-" + std::to_string(++numero)).string()), u"Essai/1.0");
      RefPtr<ISessionsClientsHttp> b = a->CreerSessionsClientsHttp();
      ISessionsClientsHttp* premier = secondDAbord ? static_cast<ISessionsClientsHttp*>(b.get()) : a.get();
      ISessionsClientsHttp* enRetard = secondDAbord ? static_cast<ISessionsClientsHttp*>(a.get()) : b.get();
      RefPtr<TAbonneEssai> abonne = New<TAbonneEssai>();
      EXPECT_TRUE(enRetard->AjouterAbonne(abonne.get()));
      const String avant = r.lire(enRetard);
      std::thread([&] { EXPECT_TRUE(r.modifier(premier, false)); }).join();
      const String voulu = r.lire(premier);
      ASSERT_NE(voulu, avant);
      bool reponse = false;
      std::thread([&] { reponse = r.modifier(enRetard, true); }).join();
      EXPECT_TRUE(reponse);
      EXPECT_EQ(r.lire(enRetard), voulu);
      EXPECT_EQ(abonne->Changements, 1);
      premier->VerifierChangementConfig(false);
      EXPECT_EQ(r.lire(premier), voulu);
      // Now up to date, the same edit is made.
      std::thread([&] { EXPECT_TRUE(r.modifier(enRetard, true)); }).join();
      EXPECT_NE(r.lire(enRetard), voulu);
      premier->VerifierChangementConfig(false);
      EXPECT_EQ(r.lire(premier), r.lire(enRetard));
      EXPECT_TRUE(enRetard->SupprimerAbonne(abonne.get()));
    }
}

// A holder whose copy is out of date because another changed other settings
// loses nothing by making its edit again: it is applied on top of the other's
// change. Over the other's change to the same setting it is refused. The
// sessions follow the configuration the copy became; an edit that changes
// nothing on a current copy answers false.
TEST(SessionsClientsHttp, UnDetenteurEnRetardModifieUnAutreReglageSurLaConfigurationAJour) {
  RefPtr<TSessionsClientsHttp> s = New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("detenteur-autre-reglage").string()), u"Essai/1.0");
  RefPtr<ISessionsClientsHttp> autre = s->CreerSessionsClientsHttp();
  RefPtr<TAbonneEssai> abonne = New<TAbonneEssai>();
  EXPECT_TRUE(s->AjouterAbonne(abonne.get()));
  TSessionClientsHttp* session = s->GetSessionClientsHttp();
  std::thread([&] { EXPECT_TRUE(autre->SetProxyHttpNorvane(u"autre.test:3128")); }).join();
  EXPECT_TRUE(s->SetGenreConfigProxy(gcpConfigNorvane));
  EXPECT_EQ(s->GetGenreConfigProxy(), gcpConfigNorvane);
  EXPECT_EQ(s->GetProxyHttpNorvane(), u"autre.test:3128");
  EXPECT_EQ(session->InfoCreation().InfoProxy.ServeurProxy, u"http=autre.test:3128");
  EXPECT_EQ(abonne->Changements, 1);
  autre->VerifierChangementConfig(false);
  EXPECT_EQ(autre->GetGenreConfigProxy(), gcpConfigNorvane);
  // The other changes the proxy again: the same setting, refused.
  std::thread([&] { EXPECT_TRUE(autre->SetProxyHttpNorvane(u"autre2.test:3128")); }).join();
  EXPECT_TRUE(s->SetProxyHttpNorvane(u"moi.test:3128"));
  EXPECT_EQ(s->GetProxyHttpNorvane(), u"autre2.test:3128");
  EXPECT_EQ(session->InfoCreation().InfoProxy.ServeurProxy, u"http=autre2.test:3128");
  EXPECT_FALSE(s->SetGenreConfigProxy(gcpConfigNorvane));
  EXPECT_TRUE(s->SupprimerAbonne(abonne.get()));
}

TEST(SessionsClientsHttp, SessionsCreeesUneFoisEtReconfigurees) {
  RefPtr<TSessionsClientsHttp> s = New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("sessions").string()), u"Essai/1.0");
  RefPtr<TAbonneEssai> abonne = New<TAbonneEssai>();
  EXPECT_TRUE(s->AjouterAbonne(abonne.get()));
  EXPECT_FALSE(s->AjouterAbonne(abonne.get()));
  TSessionClientsHttp* configuree = s->GetSessionClientsHttp();
  EXPECT_EQ(s->GetSessionClientsHttp(), configuree);
  TSessionClientsHttp* sans = s->GetSessionClientsHttpSansAnciennesVersionsTLS();
  TSessionClientsHttp* avec = s->GetSessionClientsHttpAvecAnciennesVersionsTLS();
  EXPECT_FALSE(configuree->InfoCreation().AnciennesVersionsTLS);
  EXPECT_TRUE(s->SetAnciennesVersionsTLS(true));
  EXPECT_EQ(s->GetSessionClientsHttp(), configuree);
  EXPECT_TRUE(configuree->InfoCreation().AnciennesVersionsTLS);
  EXPECT_FALSE(sans->InfoCreation().AnciennesVersionsTLS);
  EXPECT_TRUE(avec->InfoCreation().AnciennesVersionsTLS);
  EXPECT_EQ(abonne->Changements, 1);
  // The own proxy reaches every session already made.
  EXPECT_TRUE(s->SetProxyHttpNorvane(u"p.test:3128"));
  EXPECT_TRUE(s->SetGenreConfigProxy(gcpConfigNorvane));
  EXPECT_EQ(configuree->InfoCreation().InfoProxy.GenreConfig, WINHTTP_ACCESS_TYPE_NAMED_PROXY);
  EXPECT_EQ(sans->InfoCreation().InfoProxy.ServeurProxy, u"http=p.test:3128");
  EXPECT_EQ(abonne->Changements, 3);
  // Renaming to the same text changes nothing; with another case it removes and adds.
  EXPECT_FALSE(s->RenommerProxyConnu(u"p.test:3128", u"p.test:3128"));
  EXPECT_TRUE(s->RenommerProxyConnu(u"p.test:3128", u"P.test:3128"));
  EXPECT_EQ(s->GetProxyHttpNorvane(), u"");
  EXPECT_EQ(s->GetTabProxiesConnus(), (TypeTabChaines{u"P.test:3128"}));
  EXPECT_EQ(nvtest::MessageLeve([&] { s->AjouterExceptionProxiesConnue(u"a/b"); }),
            u"Un nom de serveur ne doit pas contenir le caractère \"/\"");
  // Another holder on the same owner thread sees the change at its next check.
  RefPtr<ISessionsClientsHttp> autre = s->CreerSessionsClientsHttp();
  EXPECT_EQ(autre->GetTabProxiesConnus(), (TypeTabChaines{u"P.test:3128"}));
  EXPECT_TRUE(s->AjouterProxyConnu(u"q.test:1"));
  EXPECT_EQ(autre->GetTabProxiesConnus().size(), 1u);
  autre->VerifierChangementConfig(false);
  EXPECT_EQ(autre->GetTabProxiesConnus().size(), 2u);
  EXPECT_EQ(autre->GetTabUrlTest().front(), kUrlTestIntegree);
  // The other holder's sessions go at its last release, and their share of the owner thread with them.
  const long partages = s->ThreadConfigPartage().use_count();
  autre = nullptr;
  EXPECT_EQ(s->ThreadConfigPartage().use_count(), partages - 1);
  EXPECT_TRUE(s->SupprimerAbonne(abonne.get()));
  EXPECT_FALSE(s->SupprimerAbonne(abonne.get()));
}

TEST(SessionsClientsHttp, IdentifiantsDuProxyDemandesALUtilisateur) {
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy("jean", "s3cret");
  ASSERT_GT(proxy.Port(), 0);
  const String adresseProxy = u"127.0.0.1:" + IntToStr(proxy.Port());
  const String dossier = FromUtf8(nvtest::FreshFolder("sessions-auth").string());
  {
    RefPtr<TSessionsAvecUtilisateur> refus = New<TSessionsAvecUtilisateur>(dossier, false);
    refus->SetProxyHttpNorvane(adresseProxy);
    refus->SetGenreConfigProxy(gcpConfigNorvane);
    EXPECT_EQ(Statut(refus.get(), UrlSessions(u"127.0.0.1", serveur.Port(), u"/texte")), u"407");
    EXPECT_EQ(refus->Demandes, 1);
  }
  RefPtr<TSessionsAvecUtilisateur> s = New<TSessionsAvecUtilisateur>(dossier, true);
  EXPECT_EQ(s->GetGenreConfigProxy(), gcpConfigNorvane);  // read back from the file
  EXPECT_EQ(Statut(s.get(), UrlSessions(u"127.0.0.1", serveur.Port(), u"/texte")), u"200");
  EXPECT_EQ(s->Demandes, 1);
  EXPECT_EQ(s->GetTabProxiesAvecInfoAuth(), (TypeTabChaines{adresseProxy}));
  // Stored now: the next request does not ask.
  EXPECT_EQ(Statut(s.get(), UrlSessions(u"127.0.0.1", serveur.Port(), u"/texte")), u"200");
  EXPECT_EQ(s->Demandes, 1);
  EXPECT_EQ(s->RequetesEnCours(), 0);
}

TEST(SessionsClientsHttp, UnProxyQuiNOffreQueNtlmNeRecoitJamaisLesIdentifiantsBasic) {
  // The Python server as a proxy that asks for NTLM only.
  nvtest::ServeurHttpEssai proxyNtlm;
  ASSERT_GT(proxyNtlm.Port(), 0);
  const String adresseProxy = u"127.0.0.1:" + IntToStr(proxyNtlm.Port());
  RefPtr<TSessionsAvecUtilisateur> s =
      New<TSessionsAvecUtilisateur>(FromUtf8(nvtest::FreshFolder("sessions-ntlm").string()), true);
  s->SetProxyHttpNorvane(adresseProxy);
  s->SetGenreConfigProxy(gcpConfigNorvane);
  TypeInfoAuthHttp info;
  info.Schema = WINHTTP_AUTH_SCHEME_BASIC;
  info.Identifiant = TypeLoginChiffre::Create(u"jean");
  info.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
  s->ThreadConfigPartage()->SetInfoAuthProxy(adresseProxy, info);
  // Ends at the first refusal with the reason, without asking the user.
  EXPECT_EQ(nvtest::MessageLeve([&] { Statut(s.get(), UrlSessions(u"127.0.0.1", nvtest::PortLibre(), u"/texte")); }),
            u"Le proxy " + adresseProxy +
                u" exige une authentification NTLM, que ce programme ne sait pas fournir : seules les "
                u"authentifications Basic et Digest sont gérées.");
  EXPECT_EQ(s->Demandes, 0);
  EXPECT_EQ(s->RequetesEnCours(), 0);
  const std::vector<std::string> requetes = proxyNtlm.Requetes();
  ASSERT_EQ(requetes.size(), 1u);
  std::string requete = requetes.front();
  std::transform(requete.begin(), requete.end(), requete.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(requete.find("proxy-authorization"), std::string::npos) << requete;
  // The credentials are kept for when the proxy offers a scheme we speak.
  EXPECT_EQ(s->GetTabProxiesAvecInfoAuth(), (TypeTabChaines{adresseProxy}));
}

TEST(SessionsClientsHttp, BasicEnClairVersUnProxyDUnScriptSurAccordDeLUtilisateur) {
  nvtest::ServeurHttpEssai serveur;
  nvtest::ProxyEssai proxy("jean", "s3cret");
  ASSERT_GT(proxy.Port(), 0);
  const String adresseProxy = u"127.0.0.1:" + IntToStr(proxy.Port());
  std::ofstream(serveur.DossierFichiers() / "p.pac") << "function FindProxyForURL(u, h) { return 'PROXY "
                                                     << ToUtf8(adresseProxy) << "'; }";
  const String urlPac = UrlSessions(u"127.0.0.1", serveur.Port(), u"/fichiers/p.pac");
  const String dossier = FromUtf8(nvtest::FreshFolder("sessions-pac").string());
  {
    RefPtr<TSessionsAvecUtilisateur> s = New<TSessionsAvecUtilisateur>(dossier, true, false);
    s->SetUrlConfigProxies(urlPac);
    s->SetGenreConfigProxy(gcpUrlConfig);
    EXPECT_EQ(Statut(s.get(), UrlSessions(u"localhost", serveur.Port(), u"/texte")), u"407");
    EXPECT_GE(s->DemandesBasic, 1);
    EXPECT_TRUE(s->GetTabProxiesAvecInfoAuth().empty());
  }
  RefPtr<TSessionsAvecUtilisateur> s = New<TSessionsAvecUtilisateur>(dossier, true, true);
  EXPECT_EQ(Statut(s.get(), UrlSessions(u"localhost", serveur.Port(), u"/texte")), u"200");
  EXPECT_EQ(s->DemandesBasic, 1);
  // The leave is kept: later requests send the stored credentials without asking.
  EXPECT_EQ(Statut(s.get(), UrlSessions(u"localhost", serveur.Port(), u"/texte")), u"200");
  EXPECT_EQ(s->DemandesBasic, 1);
  EXPECT_EQ(s->Demandes, 1);
}

TEST(SessionsClientsHttp, RequeteSurThreadSecondaire) {
  nvtest::ServeurHttpEssai serveur;
  RefPtr<TSessionsClientsHttp> s = New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("sessions-thread").string()), u"Essai/1.0");
  struct Cas {
    String Url;
    const char* Corps;
    const char16_t* Message;
  };
  for (const Cas& cas : {Cas{UrlSessions(u"127.0.0.1", serveur.Port(), u"/texte"), "bonjour", u"(aucune)"},
                         Cas{UrlSessions(u"127.0.0.1", serveur.Port(), u"/statut/204"), "", u"(aucune)"},
                         Cas{UrlSessions(u"127.0.0.1", serveur.Port(), u"/statut/404"), "corps 404", u"Not Found"},
                         Cas{UrlSessions(u"127.0.0.1", nvtest::PortLibre(), u"/texte"), "",
                             u"Échec de la requête http"}}) {
    TServiceRequeteEssai service;
    service.LancerThread(std::make_unique<TThreadRequeteHttp>(s.get(), cas.Url, u"GET", u"", TBytes{}, 0, 60000,
                                                               30000, 30000));
    ASSERT_TRUE(nvtest::AttendreQue([&] {
      service.Executer();
      return service.Fini;
    }));
    EXPECT_EQ(service.Corps, cas.Corps) << ToUtf8(cas.Url);
    EXPECT_EQ(service.Message.substr(0, std::char_traits<char16_t>::length(cas.Message)), cas.Message);
  }
}
