// The console's settings under random kills, one case per setting its screens
// change: a child process opens the settings as the console does and makes
// change after change through the calls the screen makes on confirmation,
// telling each confirmed one; it is killed (SIGKILL) at a random moment, fifty
// times. Each new run reads back the last confirmed change (or the one in
// flight), and the settings file always reads whole: never set aside as
// damaged, never torn.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "internet/mailstorage/StockageParametresInternet.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "serialisation/documents/DomXml.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The number `ATexte` carries after `APrefixe` ("serveur-12.lycee.fr": 12), -1 when none.
long NumeroApres(StringView ATexte, StringView APrefixe) {
  if (ATexte.substr(0, APrefixe.size()) != APrefixe) return -1;
  long n = -1;
  for (size_t i = APrefixe.size(); i < ATexte.size() && ATexte[i] >= u'0' && ATexte[i] <= u'9'; ++i)
    n = (n < 0 ? 0 : n * 10) + (ATexte[i] - u'0');
  return n;
}

void Dire(const char* AMot, long AValeur) {
  std::printf("%s %ld\n", AMot, AValeur);
  std::fflush(stdout);
}

// A second value that does not go with the first (a change half kept).
void DireEcart(const std::string& ATexte) {
  std::printf("ECART %s\n", ATexte.c_str());
  std::fflush(stdout);
}

// The console's identity and special folders, published as it starts with
// them, while the object lives.
struct TypeApplicationConsole {
  TypeApplicationConsole() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, Information.get());
    TSingletonDictionnaireExtensions::AjouterExtensions({IDossierSpecial::IID}, Dossiers.get());
  }
  ~TypeApplicationConsole() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
  }
  RefPtr<IInformationApplication> Information{New<TInformationApplication>(
      u"TESSARO", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune)};
  RefPtr<IDossierSpecial> Dossiers{New<TDossierSpecial>(Information.get())};
};

// ---- The cases: in the child, `Executer` reads the settings as a new start
// of the console does, says "LU n" (the number of the last change they hold),
// then makes changes n+1, n+2... for ever, saying "CONFIRME n" once the call
// of change n has returned; with "lecture" it stops after reading. A change
// made of two writes says "AUSSI m" too: the number its second part holds,
// which is never below the last confirmed change.

// The list of remote servers: a server added in its creation row.
void ExecuterListeServeurs(const fs::path& ADossier, bool ALecture) {
  RefPtr<TPersistanceParametresApplicatif> persistance =
      New<TPersistanceParametresApplicatif>(FromUtf8((ADossier / "console.xcfg").string()), u"1");
  RefPtr<TListeServeursAdministresADistance> liste = New<TListeServeursAdministresADistance>(
      RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
      nullptr, std::vector<uint16_t>{});
  long n = static_cast<long>(liste->GetServeurs().size());
  Dire("LU", n);
  while (!ALecture) {
    TypeServeurAdministreADistance serveur;
    serveur.AdresseServeur = u"serveur-" + IntToStr(static_cast<int>(n)) + u".lycee.fr";
    serveur.PortServeur = 8294;
    serveur.Nom = u"Serveur " + IntToStr(static_cast<int>(n));
    liste->AjouterServeur(serveur);
    Dire("CONFIRME", ++n);
  }
}

// The workstation's mail settings, as "Valider" of their form keeps them: the
// sender, then the SMTP server with its account.
void ExecuterMessagerie(const fs::path&, bool ALecture) {
  TypeApplicationConsole application;
  RefPtr<TStockageParametresInternet> stockage = New<TStockageParametresInternet>(
      kGenreStockageFichierParametres, 0, application.Dossiers.get(), nullptr, nullptr, nullptr);
  TypeParametresSmtp parametres = stockage->GetParametresSmtp();
  long n = std::max(0L, NumeroApres(parametres.ConfigSmtp.NomServeur, u"smtp-"));
  Dire("LU", n);
  // The sender goes first: it is the change in flight, or this one.
  const long expediteur = NumeroApres(parametres.GetInfoExpediteur().NomEtAdresse.Adresse, u"expediteur-");
  if (n > 0 && expediteur != n && expediteur != n + 1)
    DireEcart("expéditeur " + std::to_string(expediteur) + " pour le serveur " + std::to_string(n));
  while (!ALecture) {
    ++n;
    const String numero = IntToStr(static_cast<int>(n));
    TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
    p.ComptesExpediteur.EnvoyerSurLeServeur = false;
    TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
    identite.NomEtAdresse =
        TypeNomEtAdresseEMail::Create(u"Secrétariat " + numero, u"expediteur-" + numero + u"@lycee.fr");
    identite.Confirmes = true;
    p.ComptesExpediteur.AjouterInfoExpediteur(identite);
    p.ConfigSmtp.NomServeur = u"smtp-" + numero + u".lycee.fr";
    p.ConfigSmtp.PortTcpServeur = 587;
    p.ConfigSmtp.AvecAuthentification = true;
    p.ConfigSmtp.GenreAuthentification = gasIdentifiantMotDePasse;
    p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"secretariat");
    p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"Passe-" + numero);
    p.ConfigSmtp.Confirmes = true;
    stockage->SetParametresSmtp(p);
    Dire("CONFIRME", n);
  }
}

// The HTTP configuration, as its dialog changes it: the console's own
// settings, a proxy chosen, then the credentials typed when the proxy asks.
String ProxyEssai(long ANumero) { return u"proxy-" + IntToStr(static_cast<int>(ANumero)) + u".lycee.fr:3128"; }

void ExecuterClientsHttp(const fs::path& ADossier, bool ALecture) {
  RefPtr<TSessionsClientsHttp> sessions = New<TSessionsClientsHttp>(FromUtf8(ADossier.string()), u"Norvane-essai");
  long n = std::max(0L, NumeroApres(sessions->GetProxyHttpNorvane(), u"proxy-"));
  Dire("LU", n);
  // The credentials go last: those of the last confirmed change at least
  // (the test knows which), of the proxy read at most.
  long identifiants = 0;
  for (const String& proxy : sessions->GetTabProxiesAvecInfoAuth())
    identifiants = std::max(identifiants, NumeroApres(proxy, u"proxy-"));
  Dire("AUSSI", identifiants);
  if (identifiants > n)
    DireEcart("identifiants " + std::to_string(identifiants) + " pour le proxy " + std::to_string(n));
  if (ALecture) return;
  sessions->SetGenreConfigProxy(gcpConfigNorvane);
  for (;;) {
    ++n;
    sessions->SetProxyHttpNorvane(ProxyEssai(n));
    TypeInfoAuthHttp info;
    info.Schema = 1;  // Basic
    info.Identifiant = TypeLoginChiffre::Create(u"essai-proxy");
    info.MotDePasse = TypeMotDePasseChiffre::Create(u"Passe-" + IntToStr(static_cast<int>(n)));
    sessions->ThreadConfig()->SetInfoAuthProxy(ProxyEssai(n), info);
    Dire("CONFIRME", n);
  }
}

struct TypeReglageConsole {
  const char* Nom;
  void (*Executer)(const fs::path& ADossier, bool ALecture);
  // The settings file, from the case's folder (the mail settings live in the
  // console's common folder).
  fs::path (*Fichier)(const fs::path& ADossier);
};

const TypeReglageConsole kReglages[] = {
    {"ListeServeursADistance", ExecuterListeServeurs, [](const fs::path& d) { return d / "console.xcfg"; }},
    {"Messagerie", ExecuterMessagerie,
     [](const fs::path&) {
       TypeApplicationConsole application;
       return fs::path(ToUtf8(application.Dossiers->Dossier(rdsDonneesCommunes, NDS_Societe, {}, u"Commun"))) /
              "Config.xcfg";
     }},
    {"ClientsHttp", ExecuterClientsHttp, [](const fs::path& d) { return d / "ConfigClientsHttp.xcfg"; }},
};

// The case's name in the test's messages.
void PrintTo(const TypeReglageConsole& AReglage, std::ostream* AFlux) { *AFlux << AReglage.Nom; }

const TypeReglageConsole& Reglage(const std::string& ANom) {
  for (const TypeReglageConsole& r : kReglages)
    if (ANom == r.Nom) return r;
  throw std::runtime_error("réglage inconnu : " + ANom);
}

}  // namespace

// arguments: the case, its folder, and "lecture" to stop after reading.
NV_MODE_ENFANT(ReglageConsoleSansFin) {
  Reglage(arguments.at(0)).Executer(arguments.at(1), arguments.size() > 2 && arguments[2] == "lecture");
  return 0;
}

namespace {

// The lines of the child until it ends: its first "LU n" and "AUSSI m", its
// last "CONFIRME n" and every "ECART ...".
struct TypeSortieEnfant {
  long Lu = -1;
  long Aussi = -1;
  long Confirme = -1;
  std::vector<std::string> Ecarts;
};

TypeSortieEnfant Suivre(int ASortie, std::atomic<bool>& ALu) {
  TypeSortieEnfant r;
  std::string ligne;
  char tampon[4096];
  for (;;) {
    pollfd p{ASortie, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) break;
    const ssize_t lus = ::read(ASortie, tampon, sizeof tampon);
    if (lus <= 0) break;
    for (ssize_t i = 0; i < lus; ++i) {
      if (tampon[i] != '\n') {
        ligne += tampon[i];
        continue;
      }
      if (ligne.rfind("LU ", 0) == 0 && r.Lu < 0) {
        r.Lu = std::stol(ligne.substr(3));
        ALu = true;
      }
      if (ligne.rfind("AUSSI ", 0) == 0 && r.Aussi < 0) r.Aussi = std::stol(ligne.substr(6));
      if (ligne.rfind("CONFIRME ", 0) == 0) r.Confirme = std::stol(ligne.substr(9));
      if (ligne.rfind("ECART ", 0) == 0) r.Ecarts.push_back(ligne.substr(6));
      ligne.clear();
    }
  }
  return r;
}

// Runs the child on the case; kills it `ADelaiMs` after its start, or after
// its reading when `ADepuisLaLecture`; none when `ADelaiMs` is negative (a
// reading child ends by itself).
TypeSortieEnfant Lancer(const std::vector<std::string>& AArguments, bool ADepuisLaLecture, int ADelaiMs) {
  int sortie = -1, entree = -1;
  const pid_t pid =
      nvtest::LancerAvecTubes(nvtest::ArgumentsEnfant("ReglageConsoleSansFin", AArguments), sortie, entree);
  if (pid <= 0) throw std::runtime_error("lancement impossible");
  std::atomic<bool> lu{false};
  std::jthread tueur;
  if (ADelaiMs >= 0)
    tueur = std::jthread([&] {
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (ADepuisLaLecture && !lu && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(ADelaiMs));
      ::kill(pid, SIGKILL);
    });
  TypeSortieEnfant s = Suivre(sortie, lu);
  if (tueur.joinable()) tueur.join();
  ::waitpid(pid, nullptr, 0);
  ::close(sortie);
  ::close(entree);
  return s;
}

class ArretBrutalConsole : public ::testing::TestWithParam<TypeReglageConsole> {};

TEST_P(ArretBrutalConsole, UnChangementConfirmeSurvitACinquanteArretsBrutaux) {
  const TypeReglageConsole& cas = GetParam();
  const fs::path dossier = nvtest::FreshFolder("arret-brutal");
  const fs::path fichier = cas.Fichier(dossier);
  std::mt19937 alea(std::random_device{}());
  long confirme = 0;  // what the file holds at least: the last confirmed change, or a later one it kept
  long dernierConfirme = 0;
  int arretsPendantLesChangements = 0;
  for (int essai = 0; essai < 50; ++essai) {
    // A few kills counted from the start (while the file is read), the others
    // from the first read (while changes are made): a busy machine slows the
    // start, not the changes.
    const bool depuisLeDebut = essai % 5 == 0;
    const int delai = std::uniform_int_distribution<int>(0, depuisLeDebut ? 100 : 300)(alea);
    const TypeSortieEnfant s = Lancer({cas.Nom, dossier.string()}, !depuisLeDebut, delai);
    for (const std::string& e : s.Ecarts) ADD_FAILURE() << "essai " << essai << " : " << e;
    if (s.Lu < 0) continue;  // killed before it had read the file
    EXPECT_TRUE(s.Lu == confirme || s.Lu == confirme + 1)
        << "essai " << essai << " : relu " << s.Lu << ", confirmé " << confirme;
    if (s.Aussi >= 0) EXPECT_GE(s.Aussi, dernierConfirme) << "essai " << essai << " : seconde partie perdue";
    confirme = s.Lu;
    if (s.Confirme > 0) {
      confirme = dernierConfirme = s.Confirme;
      ++arretsPendantLesChangements;
    }
  }
  // The random moments did fall while changes were being made.
  EXPECT_GT(arretsPendantLesChangements, 10);

  // The file reads whole, never set aside as damaged, and a last start reads
  // the last confirmed change in it.
  EXPECT_NO_THROW(TDomDocument::DepuisFichier(FromUtf8(fichier.string()))) << fichier;
  for (const auto& f : fs::directory_iterator(fichier.parent_path()))
    EXPECT_EQ(f.path().filename().string().find(".corrompu"), std::string::npos) << f.path();
  const TypeSortieEnfant s = Lancer({cas.Nom, dossier.string(), "lecture"}, false, -1);
  for (const std::string& e : s.Ecarts) ADD_FAILURE() << e;
  EXPECT_TRUE(s.Lu == confirme || s.Lu == confirme + 1) << s.Lu << " / " << confirme;
  if (s.Aussi >= 0) EXPECT_GE(s.Aussi, dernierConfirme) << "seconde partie perdue";
}

INSTANTIATE_TEST_SUITE_P(Reglages, ArretBrutalConsole, ::testing::ValuesIn(kReglages),
                         [](const ::testing::TestParamInfo<TypeReglageConsole>& AInfo) { return AInfo.param.Nom; });

}  // namespace
