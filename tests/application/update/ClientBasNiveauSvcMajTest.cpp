/*
 * Drives the low-level client of the update service against a fake service process, or against
 * none, and checks both ends of the exchange. The arguments given to TServiceMajEssai set how the
 * service answers, Commande makes it act on its own, and Trouver, Compter and Attendre read back
 * the lines it logged. TClientSvcMajEssai owns the client with its settings file, its HTTP
 * configuration and the wait object that lets announcements arrive. Where a service is used, it is
 * started before the client, and GetPret must hold before an operation can succeed. Timing,
 * refusal of a peer, stored settings and version announcements are checked the same way, from the
 * client's state and from the log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/core/Exception.h"
#include "platform/system/SettingsRoot.h"
#include "tests/application/ClientSvcMajEssai.h"

using nvtest::TClientSvcMajEssai;
using nvtest::TServiceMajEssai;

namespace {

// Answers the whole file as bytes. A file that can't be opened gives an empty string, so a search
// in the result fails the expectation instead of throwing.
std::string LireFichierSvcMaj(const std::filesystem::path& AChemin) {
  std::ifstream f(AChemin);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Turns the outcome of a call into one string, so that a single comparison checks both the
// exception type and its text. Only EAbort gives its bare message: another exception gets a prefix
// and no exception gives a fixed sentence, and neither can equal the expected message.
template <class F>
String MessageAbandonSvcMaj(F&& AAction) {
  try {
    AAction();
  } catch (const EAbort& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return u"autre exception : " + FromUtf8(e.what());
  }
  return u"aucune exception";
}

}  // namespace

// The whole road against a fake update service: connection, the service's
// questions, the operations, its announcements and its stop for an update.
TEST(ClientBasNiveauSvcMaj, DeLaConnexionALArretPourMiseAJour) {
  // The switches are in place before the client is created. With -maj GetModeMaj holds, and that
  // also decides the answer to the stop at the end of this test.
  nvtest::TParametresProcessusEssaiMaj parametres({u"/opt/norvane/console", u"-maj"});
  TServiceMajEssai service({"--derniere", "2.1.0.9", "--journal", "<Journal><E metainfo=\"TEvenementPertInter\"/></Journal>"});
  ASSERT_TRUE(service.Pret());
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  EXPECT_TRUE(client->GetModeMaj());
  // Waits by itself until the service has said it is ready, which is why GetPret can be asserted
  // right after it without another wait.
  client->Demarrer();
  ASSERT_TRUE(client->GetPret()) << ToUtf8(client->DerniereErreurPair());
  // What the service read of this program: product and platform, kind,
  // country, version, the options of automatic update and its hour.
  EXPECT_EQ(service.Trouver("INFO "), "INFO EDT_win64 adminserviceweb FR 2.1.0.2 1 0");
  EXPECT_EQ(client->InfoMaj().NomCommercial, essai.Information->LibelleApplication(4, TypeOptionsLibelleApplication{olaAvecGenre}));

  // The flag reaches the service as a number: true is logged as 1 on the next line.
  EXPECT_EQ(client->ChercherDerniereVersionEx(true), TypeVersion::Create({2, 1, 0, 9}));
  EXPECT_EQ(service.Trouver("APPEL ChercherDerniereVersionEx"), "APPEL ChercherDerniereVersionEx 1");
  // The space after the name matters: without it the count would also take the
  // ChercherDerniereVersionEx line logged just above.
  EXPECT_EQ(service.Compter("APPEL ChercherDerniereVersion "), 0);  // the old question is never asked
  client->SetMeilleureVersion(TypeVersion::Create({2, 1, 0, 9}));
  EXPECT_FALSE(client->VersionDisponible(TypeVersion::Create({2, 1, 0, 9})));
  EXPECT_FALSE(client->MeilleureVersionDisponible());
  client->TelechargerVersion(TypeVersion::Create({2, 1, 0, 9}));
  EXPECT_EQ(client->NombreAutresClientsDeMemeExecutable(), 2);
  EXPECT_TRUE(client->ServiceTelechargementAccessible());
  EXPECT_TRUE(client->DroitDEcrireDans(u"\\\\poste\\edt"));
  EXPECT_EQ(client->GetJournal({u"MAJ", u"ERREUR"}, 3), u"<Journal><E metainfo=\"TEvenementPertInter\"/></Journal>");
  EXPECT_FALSE(client->InstallerVersionAEchoue(TypeVersion::Create({2, 1, 0, 9}), 5));
  client->InstallerVersion(TypeVersion::Create({2, 1, 0, 9}));
  EXPECT_EQ(client->LaVersionEstInstallee(TypeVersion::Create({2027, 0, 0, 1})), u"installee");
  EXPECT_EQ(client->InstallerVersionMajeure(TypeVersion::Create({2027, 0, 0, 1})), u"demandee");
  // Lines the service must have logged for the calls above. The second DroitDEcrireDans has no
  // call of its own in this test: InstallerVersion asks it first, for the folder of the
  // executable. Adding 1 to the position of the last slash keeps that slash, so /a/b/edt would
  // give /a/b/.
  const std::vector<std::string> attendus = {
      "APPEL VersionDisponible 2.1.0.9",
      "APPEL TelechargerVersion 2.1.0.9",
      "APPEL NombreAutresClientsDeMemeExecutable",
      "APPEL ServiceTelechargementAccessible",
      "APPEL DroitDEcrireDans \\\\poste\\edt",
      "APPEL GetJournal MAJ,ERREUR 3",
      "APPEL InstallerVersionAEchoue 2.1.0.9 5",
      "APPEL DroitDEcrireDans " + ToUtf8(essai.Client->InfoMaj().NomExecutable.substr(
                                      0, essai.Client->InfoMaj().NomExecutable.find_last_of(u'/') + 1)),
      "APPEL InstallerVersion 2.1.0.9",
      "APPEL LaVersionEstInstallee EDT,EDT_win64,EDT_osx64 EDT_win64 adminserviceweb FR 2027.0.0.1",
  };
  // The whole line has to match, arguments included, but the order in which the calls came is not
  // checked.
  for (const std::string& a : attendus) EXPECT_EQ(service.Trouver(a), a);
  // More text follows the bar on this line, so only its start is looked for, and an empty answer
  // means that no such line was logged.
  EXPECT_NE(service.Trouver("APPEL InstallerVersionMajeure EDT_win64 2027.0.0.1|"), "");

  // The HTTP configuration changed: the service validates its settings.
  essai.ConfigHttp->Changer();
  // The call is a consequence of the change and not of a request made here, so the test has to
  // wait for it to reach the log.
  EXPECT_NE(service.Attendre(essai.Attente.get(), "APPEL ValiderParametresWinhttp"), "");

  // Announcements: the best version becomes available.
  service.Commande("version 2.1.0.9");
  // ANNONCE only proves that the service sent the news. The client handles it later, hence the
  // second wait, on the client's own flag.
  ASSERT_NE(service.Attendre(essai.Attente.get(), "ANNONCE"), "");
  EXPECT_TRUE(nvtest::AttendreServices(essai.Attente.get(), [&] { return client->MeilleureVersionDisponible(); }));

  // The stop for an update: no relaunch in an update run.
  service.Commande("arret");
  // The last number is the request for a relaunch: 0 here because of -maj, 1 in the next test,
  // which runs without it.
  EXPECT_EQ(service.Attendre(essai.Attente.get(), "ARRET"), "ARRET 1 0");
  EXPECT_TRUE(client->GetArretPourMajDemande());
  EXPECT_FALSE(client->GetPret());
  // The subscriber was told of the stop once, and nothing else was noted before it.
  EXPECT_EQ(essai.Abonne->Notes, (std::vector<std::string>{"arret"}));
  // After the stop the client is no longer ready, so an operation that worked above now aborts
  // with the message of a missing connection.
  EXPECT_EQ(MessageAbandonSvcMaj([&] { client->TelechargerVersion(TypeVersion::Create({2, 1, 0, 9})); }),
            u"La connexion avec le service de mise à jour n'est pas établie.");
}

// Same stop as in the test above but without -maj, so the second number of the answer becomes 1.
TEST(ClientBasNiveauSvcMaj, HorsMiseAJourLArretDemandeUneRelance) {
  TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  EXPECT_FALSE(client->GetModeMaj());
  client->Demarrer();
  ASSERT_TRUE(client->GetPret()) << ToUtf8(client->DerniereErreurPair());
  service.Commande("arret");
  EXPECT_EQ(service.Attendre(essai.Attente.get(), "ARRET"), "ARRET 1 1");
}

// The service accepts the connection but never says it is ready, so Demarrer gives up after about
// three seconds and returns without throwing. The lower bound of 2900 ms leaves a little room for
// the precision of timers, and the upper one of 6000 ms leaves room for a slow machine.
TEST(ClientBasNiveauSvcMaj, UnServiceQuiNeDitJamaisPretLaisseAttendreTroisSecondes) {
  TServiceMajEssai service({"--sans-pret"});
  ASSERT_TRUE(service.Pret());
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  const auto debut = std::chrono::steady_clock::now();
  client->Demarrer();
  const auto duree =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
  EXPECT_GE(duree, 2900);
  EXPECT_LT(duree, 6000);
  EXPECT_FALSE(client->GetPret());
  // The proxies are held although the client is not ready: being connected and being ready are two
  // separate states.
  EXPECT_TRUE(client->ProxiesPris());
  // Holding the proxies is not enough. Until the service has said it is ready, these operations
  // abort as if there were no connection.
  for (auto operation : std::vector<std::function<void()>>{
           [&] { client->ChercherDerniereVersionEx(false); },
           [&] { client->InstallerVersion(TypeVersion::Create({2, 1, 0, 9})); },
           [&] { client->GetJournal({}, 0); },
           [&] { client->LaVersionEstInstallee(TypeVersion::Create({2027})); }})
    EXPECT_EQ(MessageAbandonSvcMaj(operation), u"La connexion avec le service de mise à jour n'est pas établie.");
  // Once it says it, the client is ready.
  service.Commande("pret");
  // The same client becomes ready when the word comes late, with no second call to Demarrer.
  ASSERT_TRUE(essai.AttendrePret());
  EXPECT_EQ(client->ChercherDerniereVersionEx(false), TypeVersion::Create({0, 0, 0, 0}));
}

// With nobody to connect to, the wait must not last the three seconds granted to a connected
// service that stays silent. The limit of 2000 ms tells the two cases apart.
TEST(ClientBasNiveauSvcMaj, SansServiceLAttenteFinitAussitot) {
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  const auto debut = std::chrono::steady_clock::now();
  client->AttendreConnexionServiceMaj();
  const auto duree =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
  EXPECT_LT(duree, 2000);
  EXPECT_FALSE(client->GetPret());
}

// A service without major updates still connects and becomes ready. Only the two major operations
// abort, with a message that differs from the one of a missing connection.
TEST(ClientBasNiveauSvcMaj, UnServiceSansMisesAJourMajeures) {
  TServiceMajEssai service({"--sans-majeur"});
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  client->Demarrer();
  ASSERT_TRUE(client->GetPret());
  EXPECT_FALSE(client->ServiceMajeurOffert());
  const String obsolete = u"Le service de mise à jour est obsolète et ne permet pas des mises à jour majeures.";
  EXPECT_EQ(MessageAbandonSvcMaj([&] { client->LaVersionEstInstallee(TypeVersion::Create({2027})); }), obsolete);
  EXPECT_EQ(MessageAbandonSvcMaj([&] { client->InstallerVersionMajeure(TypeVersion::Create({2027})); }), obsolete);
}

TEST(ClientBasNiveauSvcMaj, LeServiceNePeutPasEcrireDansLeDossier) {
  TServiceMajEssai service({"--refus-ecriture"});
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  client->Demarrer();
  ASSERT_TRUE(client->GetPret());
  const String& exe = client->InfoMaj().NomExecutable;
  // The final slash is kept, as the message quotes the folder in that form.
  const String dossier = exe.substr(0, exe.find_last_of(u'/') + 1);
  EXPECT_EQ(nvtest::MessageLeve([&] { client->InstallerVersion(TypeVersion::Create({2, 1, 0, 9})); }),
            u"Le service de mise à jour ne parvient pas à écrire dans le dossier " + dossier + u".");
  // The refusal comes before the installation is requested. This prefix also covers
  // InstallerVersionAEchoue and InstallerVersionMajeure, so none of the three was called.
  EXPECT_EQ(service.Compter("APPEL InstallerVersion"), 0);
}

TEST(ClientBasNiveauSvcMaj, ParametresInchangesEcritsSansAppelerLeService) {
  TServiceMajEssai service;
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  client->Demarrer();
  ASSERT_TRUE(client->GetPret());
  // Same options and hour, another start-up flag: written, not sent.
  TypeParamClientSvcMaj param = client->GetParam();
  param.MajDemarrage = false;
  // With the file removed first, finding the attribute afterwards proves that SetParam wrote the
  // file again.
  std::filesystem::remove(essai.Fichier);
  client->SetParam(param);
  EXPECT_NE(LireFichierSvcMaj(essai.Fichier).find("MajDemarrage=\"0\""), std::string::npos);
  // Options changed while automatic update is off: what the service sees does not change.
  param.OptionsMaj = {};
  client->SetParam(param);
  // Automatic update is now off, so the fixed hour and the 545 stay on this side: the service
  // would hear 0 0 both before and after, and no second call goes out.
  param.OptionsMaj.Include(osmMajHeureFixe);
  param.HeureMaj = 545;
  client->SetParam(param);
  service.Commande("info");
  // The line logged at connection, with 1 0, is still there and matches first. The next wait
  // therefore spells out the whole line ending in 0 0, to reach the answer to the info command.
  EXPECT_EQ(service.Attendre(essai.Attente.get(), "INFO", 10000), "INFO EDT_win64 adminserviceweb FR 2.1.0.2 1 0");
  EXPECT_NE(service.Attendre(essai.Attente.get(), "INFO EDT_win64 adminserviceweb FR 2.1.0.2 0 0"), "");
  EXPECT_EQ(service.Compter("APPEL ChangerOptionsMaj"), 1);  // the switch-off only
  // Automatic at a fixed hour: sent.
  param.OptionsMaj.Include(osmMajAutomatique);
  client->SetParam(param);
  // The set holds exactly the two options, automatic and fixed hour, and is sent as 3 together
  // with the hour.
  EXPECT_EQ(service.Compter("APPEL ChangerOptionsMaj 3 545"), 1);
  EXPECT_EQ(service.Compter("APPEL ChangerOptionsMaj"), 2);
}

// The process serving the pipe runs as neither root nor the update service's
// account: its channel is closed before any of its requests is served.
TEST(ClientBasNiveauSvcMaj, UnServiceDUnAutreUtilisateurEstRefuse) {
  // The folder of the pipes is handed over before the service starts, because the service runs
  // under that other user and has to work there.
  const std::filesystem::path tubes = PipesFolder();
  std::filesystem::create_directories(tubes);
  nvtest::DonnerAUtilisateurSansPrivileges(tubes);
  TServiceMajEssai service({"--utilisateur", std::to_string(nvtest::UidSansPrivileges()) + ":" +
                                                 std::to_string(nvtest::GidSansPrivileges())});
  ASSERT_TRUE(service.Pret());
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  client->AttendreConnexionServiceMaj();
  EXPECT_FALSE(client->GetPret());
  EXPECT_FALSE(client->ProxiesPris());
  // The reason of the refusal is kept in DerniereErreurPair, since the wait itself only ends
  // without a ready client.
  EXPECT_NE(client->DerniereErreurPair().find(u"n'est pas un serveur autorisé"), String::npos)
      << ToUtf8(client->DerniereErreurPair());
  // The service never got to ask this program anything.
  nvtest::AttendreServices(essai.Attente.get(), [] { return false; }, 300);
  EXPECT_EQ(service.Compter("INFO"), 0);
  EXPECT_EQ(service.Compter("CONNECTE"), 0);
  // The same service is trusted when this user is the update service's account.
  TypeOptionsClientSvcMaj options;
  // The policy decides from the identity of the process at the other end of the pipe, here by its
  // user number alone.
  options.PolitiquePair = [](const TypeIdentitePairTube& APair) {
    return APair.Utilisateur == nvtest::UidSansPrivileges();
  };
  // A second client under its own name connects to the service that is still running. Only the
  // policy differs, so the refusal above came from the user and not from the service.
  TClientSvcMajEssai autre(TypeVersion::Create({2, 1, 0, 2}), "maj2");
  TClientBasNiveauSvcMaj* accepte = autre.Creer(TClientSvcMajEssai::ParamDefaut(), TypeVersion(), options);
  accepte->Demarrer();
  EXPECT_TRUE(accepte->GetPret()) << ToUtf8(accepte->DerniereErreurPair());
}

// The four cases use distinct names, so that the settings file of one is not read by the next.
TEST(ClientBasNiveauSvcMaj, ParametresACreation) {
  // No element: the defaults are written back.
  {
    TClientSvcMajEssai essai(TypeVersion::Create({2, 1, 0, 2}), "creation1");
    TypeParamClientSvcMaj defaut = TClientSvcMajEssai::ParamDefaut();
    // 600 differs from the hour of ParamDefaut, so finding it in the file shows that the defaults
    // passed to Creer were the ones written.
    defaut.HeureMaj = 600;
    essai.Creer(defaut);
    EXPECT_EQ(essai.Client->GetParam(), defaut);
    EXPECT_NE(LireFichierSvcMaj(essai.Fichier).find("HeureMaj=\"600\""), std::string::npos);
  }
  // A stored element wins over the defaults...
  {
    TClientSvcMajEssai essai(TypeVersion::Create({2, 1, 0, 2}), "creation2");
    TypeParamClientSvcMaj stocke;
    stocke.HeureMaj = 545;
    // The element is put in the file before Creer, because the client reads its settings when it
    // is created.
    stocke.SerialiserDansXml(essai.Persistance->GetNodeRoot());
    ASSERT_TRUE(essai.Persistance->EcrireFichier());
    essai.Creer(TClientSvcMajEssai::ParamDefaut());
    EXPECT_EQ(essai.Client->GetParam(), stocke);
    // ...and the service hears no options nor hour with automatic update off.
    EXPECT_EQ(essai.Client->TraiterGetInfoMaj().HeureMaj, 0);
    EXPECT_TRUE(essai.Client->TraiterGetInfoMaj().OptionsMaj.Empty());
  }
  // ...unless the file was stamped by a version older than the reset version.
  {
    TClientSvcMajEssai essai(TypeVersion::Create({2, 1, 0, 2}), "creation3");
    TypeParamClientSvcMaj stocke;
    stocke.HeureMaj = 545;
    stocke.SerialiserDansXml(essai.Persistance->GetNodeRoot());
    ASSERT_TRUE(essai.Persistance->EcrireFichier());
    essai.Creer(TClientSvcMajEssai::ParamDefaut(), TypeVersion::Create({2, 2}));
    EXPECT_EQ(essai.Client->GetParam(), TClientSvcMajEssai::ParamDefaut());
    EXPECT_NE(LireFichierSvcMaj(essai.Fichier).find("HeureMaj=\"0\""), std::string::npos);
  }
  // An unreadable stored value fails the creation.
  {
    TClientSvcMajEssai essai(TypeVersion::Create({2, 1, 0, 2}), "creation4");
    TDomNoeud racine = essai.Persistance->GetNodeRoot();
    TDomNoeud e = racine.AjouterEnfant(racine.CreerElement(u"TypeParamClientSvcMajV1"));
    // A text where a number is expected: the error comes out of Creer instead of being replaced by
    // a default.
    e.SetAttribut(u"HeureMaj", u"neuf heures");
    EXPECT_THROW(essai.Creer(), EConvertError);
  }
}

// No service runs here. The announcements are made by calling SurNouvelleVersionDisponible
// directly, so each effect can be read at once.
TEST(ClientBasNiveauSvcMaj, AnnoncesDeVersions) {
  TClientSvcMajEssai essai;
  TClientBasNiveauSvcMaj* client = essai.Creer();
  const TypeVersion v9 = TypeVersion::Create({2, 1, 0, 9});
  const TypeVersion v10 = TypeVersion::Create({2, 1, 0, 10});
  client->SetMeilleureVersion(v9);
  // A greater one is taken only with osmDerniereVersion; an equal one makes the best available.
  client->SurNouvelleVersionDisponible(v10);
  EXPECT_EQ(client->GetMeilleureVersion(), v9);
  EXPECT_FALSE(client->MeilleureVersionDisponible());
  client->SurNouvelleVersionDisponible(v9);
  EXPECT_TRUE(client->MeilleureVersionDisponible());
  TypeParamClientSvcMaj param = client->GetParam();
  param.OptionsMaj.Include(osmDerniereVersion);
  client->SetParam(param);
  client->SetMeilleureVersion(v9);  // the same: stays available
  EXPECT_TRUE(client->MeilleureVersionDisponible());
  client->SurNouvelleVersionDisponible(v10);
  EXPECT_EQ(client->GetMeilleureVersion(), v10);
  EXPECT_TRUE(client->MeilleureVersionDisponible());
  client->SurNouvelleVersionDisponible(v9);  // lower: nothing
  EXPECT_EQ(client->GetMeilleureVersion(), v10);
  // Scheduling follows: notices on, automatic at a fixed hour, a version available.
  param.OptionsMaj.Include(osmMajHeureFixe);
  param.HeureMaj = 545;
  client->SetParam(param);
  // -1 means that nothing is scheduled. The options and the available version are already right,
  // and only the notices are missing.
  EXPECT_EQ(client->Notificateur()->HeureMaj(), -1);
  client->SetNotificationMajProgrammee(true);
  EXPECT_EQ(client->Notificateur()->HeureMaj(), 545);
  client->SetMeilleureVersion(TypeVersion::Create({2, 1, 0, 11}));
  client->SetNotificationMajProgrammee(true);
  EXPECT_EQ(client->Notificateur()->HeureMaj(), -1);
}
