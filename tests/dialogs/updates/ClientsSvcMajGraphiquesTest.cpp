// The graphical update client against the fake update service: what it asks,
// what it says, what it has the service do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "application/update/ErreursSvcMaj.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/edits/I_Saisies.h"
#include "controls/input/FrameAfficHtml.h"
#include "controls/labels/NVLabel.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "dialogs/updates/ClientsSvcMajGraphiques.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/loop/MessageQueue.h"
#include "tests/dialogs/updates/MajEssai.h"

using essai_maj::ParamMaj;
using essai_maj::TClientGraphiqueEssai;
using nvtest::TServiceMajEssai;

namespace {

// Runs the graphical update client against a fake service started with chosen arguments, such as
// the latest version it announces. Each scenario sets the user's answers if it needs particular
// ones, calls the client, then compares two traces: the messages shown, and the calls the service
// logged as "APPEL" lines. Where a service is used, it must be ready before the client is built,
// and the message recorder is in place before the client can speak. The last tests need no
// service: they check which programs may be launched, how one is launched, and how an error is
// shown.
const String kDejaDerniere = u"Vous disposez déjà de la dernière version.";
const String kTelecharger = u"Voulez-vous télécharger et installer une version plus récente ?";
const String kInstaller = u"Une version plus récente est disponible. Voulez-vous l'installer ?";

// The application's name is read from the client under test, so this text can be built only once
// that client exists.
String PlusieursFoisMaj(TClientGraphiqueEssai& f) {
  return Format(u"%s est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus pour mise à jour ?",
                {f.Base.Information->GetNomApplication()});
}

}  // namespace

TEST(ClientSvcMajGraphique, AJourUneVerificationExpliciteLeDitUneAutomatiqueSeTait) {
  struct Cas {
    bool Automatique;
    std::vector<String> Attendus;
  };
  const Cas cas[] = {{false, {kDejaDerniere}}, {true, {}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Automatique);
    TServiceMajEssai service({"--derniere", "2.1.0.2"});
    ASSERT_TRUE(service.Pret());
    essai_maj::MessagesMaj messages;
    TClientGraphiqueEssai f;
    ASSERT_TRUE(f.Client->GetPret());
    // The result does not tell whether an update was found or installed: it is false here, after a
    // refusal and after an accepted installation. It is true further down, once a stop for an
    // update is under way.
    EXPECT_FALSE(f.Client->MettreAJourDerniereVersion(c.Automatique));
    EXPECT_EQ(messages.Textes(), c.Attendus);
    // The logged flag is the opposite of Automatique: an explicit check sends 1, an automatic one
    // sends 0.
    EXPECT_EQ(service.Trouver("APPEL ChercherDerniereVersionEx"),
              c.Automatique ? "APPEL ChercherDerniereVersionEx 0" : "APPEL ChercherDerniereVersionEx 1");
    // The version is left out of the searched text, so an installation of any version would be
    // counted.
    EXPECT_EQ(service.Compter("APPEL InstallerVersion "), 0);
    // Being up to date is not a refusal: the scheduled notices stay on, unlike after
    // ProposerVersion is given an older version.
    EXPECT_TRUE(f.BasNiveau->GetNotificationMajProgrammee());
  }
}

TEST(ClientSvcMajGraphique, VersionPlusRecenteSelonLesReponses) {
  struct Cas {
    const char* Nom;
    bool Disponible;
    std::deque<int32_t> Reponses;
    int Questions;
    bool Telecharge;
    bool Installe;
  };
  // The first question covers the download, or the installation if the version is already there;
  // the second covers stopping the other processes. Yes then no therefore downloads without
  // installing, while a first no ends the exchange after one question. The last row starts with
  // the version already downloaded, so two yeses install it with no download.
  const Cas cas[] = {
      {"telecharge puis installe", false, {kReponseOui, kReponseOui}, 2, true, true},
      {"l'autre instance ne doit pas s'arreter", false, {kReponseOui, kReponseNon}, 2, true, false},
      {"refus", false, {kReponseNon}, 1, false, false},
      {"deja telechargee", true, {kReponseOui, kReponseOui}, 2, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    std::vector<std::string> args = {"--derniere", "2.1.0.7"};
    if (c.Disponible) args.push_back("--disponible");
    TServiceMajEssai service(args);
    ASSERT_TRUE(service.Pret());
    essai_maj::MessagesMaj messages;
    // One answer per expected question, in the order asked, set before the client can ask
    // anything.
    messages.notes->Reponses = c.Reponses;
    TClientGraphiqueEssai f;
    ASSERT_TRUE(f.Client->GetPret());
    EXPECT_FALSE(f.Client->MettreAJourDerniereVersion(false));
    const std::vector<String> textes = messages.Textes();
    // An ASSERT because the texts are indexed just below: with fewer messages than expected, those
    // reads would go past the end.
    ASSERT_EQ(static_cast<int>(textes.size()), c.Questions);
    EXPECT_EQ(textes[0], c.Disponible ? kInstaller : kTelecharger);
    if (c.Questions > 1) EXPECT_EQ(textes[1], PlusieursFoisMaj(f));
    for (const auto& n : messages.notes->Notes) EXPECT_EQ(n.Genre, kGenreConfirmation);
    EXPECT_EQ(service.Compter("APPEL TelechargerVersion 2.1.0.7"), c.Telecharge ? 1 : 0);
    EXPECT_EQ(service.Compter("APPEL InstallerVersion 2.1.0.7"), c.Installe ? 1 : 0);
    // The version found is remembered in every row, including the one where the user refuses it.
    EXPECT_EQ(f.Client->GetMeilleureVersion(), TypeVersion::Create({2, 1, 0, 7}));
  }
}

TEST(ClientSvcMajGraphique, LErreurDInstallationDuServiceSeMontreEtRienNeSuit) {
  // With "--disponible" the version is already downloaded, so the client goes straight to the
  // installation, which the service then fails, naming edt.exe.
  TServiceMajEssai service({"--derniere", "2.1.0.7", "--disponible", "--erreur-installation", "edt.exe"});
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  TClientGraphiqueEssai f;
  ASSERT_TRUE(f.Client->GetPret());
  // No answers are set here, yet the exchange goes past both questions to the installation: an
  // unscripted question does not block it.
  EXPECT_FALSE(f.Client->MettreAJourDerniereVersion(false));
  EXPECT_EQ(messages.Textes(),
            (std::vector<String>{kInstaller, PlusieursFoisMaj(f),
                                 u"Au moins un processus en exécution empêche le lancement de l'installation. "
                                 u"edt.exe"}));
  // The two questions are confirmations; the service's error comes last, as plain information that
  // expects no decision.
  EXPECT_EQ(messages.notes->Notes.back().Genre, kGenreInformation);
  // Exactly one call: the client does not try again after the service's error.
  EXPECT_EQ(service.Compter("APPEL InstallerVersion 2.1.0.7"), 1);
  EXPECT_EQ(service.Compter("APPEL TelechargerVersion"), 0);
}

TEST(ClientSvcMajGraphique, VerificationAutomatiqueSansMajAuDemarrageNiNeTelechargeNiNeDemande) {
  TServiceMajEssai service({"--derniere", "2.1.0.7"});
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  TClientGraphiqueEssai f(ParamMaj({osmMajAutomatique}, false));
  ASSERT_TRUE(f.Client->GetPret());
  EXPECT_FALSE(f.Client->MettreAJourDerniereVersion(true));
  EXPECT_TRUE(messages.Textes().empty());
  // The client does not even ask the service whether the version is downloaded: it gives up before
  // that step.
  EXPECT_EQ(service.Compter("APPEL VersionDisponible"), 0);
  EXPECT_EQ(service.Compter("APPEL TelechargerVersion"), 0);
  EXPECT_EQ(service.Compter("APPEL InstallerVersion "), 0);
  // Still remembered as the best version.
  EXPECT_EQ(f.Client->GetMeilleureVersion(), TypeVersion::Create({2, 1, 0, 7}));
}

TEST(ClientSvcMajGraphique, PropositionDUneVersion) {
  struct Cas {
    const char* Nom;
    TypeVersion Version;
    bool ConnexionPossible;
    bool Automatique;
    // An empty text stands for the question about the other processes. It names the application,
    // which is known only once the client is built, so the loop fills it in.
    std::vector<String> Attendus;
    bool Installe;
  };
  // The same download question, preceded by the reason that makes it pressing.
  const String impossible = u"Cette version ne vous permet pas de vous connecter.\r\n" + kTelecharger;
  const Cas cas[] = {
      // Automatic, not downloaded yet: waits for the download.
      {"automatique non telechargee", TypeVersion::Create({2, 1, 0, 9}), true, true, {}, false},
      {"manuelle", TypeVersion::Create({2, 1, 0, 9}), true, false, {kTelecharger, u""}, true},
      {"connexion impossible", TypeVersion::Create({2, 1, 0, 9}), false, true, {impossible, u""}, true},
      // Another major number never goes through here.
      {"autre majeure manuelle", TypeVersion::Create({3, 0, 0, 1}), true, false, {kDejaDerniere}, false},
      {"autre majeure automatique", TypeVersion::Create({3, 0, 0, 1}), false, true, {}, false},
      {"plus ancienne", TypeVersion::Create({2, 1, 0, 1}), true, false, {kDejaDerniere}, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TServiceMajEssai service;
    ASSERT_TRUE(service.Pret());
    essai_maj::MessagesMaj messages;
    TClientGraphiqueEssai f;
    ASSERT_TRUE(f.Client->GetPret());
    EXPECT_FALSE(f.Client->ProposerVersion(c.Version, c.ConnexionPossible, c.Automatique));
    // Works on a copy, because the rows of the table are const.
    std::vector<String> attendus = c.Attendus;
    for (String& a : attendus)
      if (a.empty()) a = PlusieursFoisMaj(f);
    EXPECT_EQ(messages.Textes(), attendus);
    EXPECT_EQ(service.Compter("APPEL InstallerVersion "), c.Installe ? 1 : 0);
    EXPECT_EQ(f.Client->GetMeilleureVersion(), c.Version);
    // A version refused here stops the scheduled notices.
    const bool refusee = c.Version.VersionMajeure() != 2 || !(c.Version > TypeVersion::Create({2, 1, 0, 2}));
    EXPECT_EQ(f.BasNiveau->GetNotificationMajProgrammee(), !refusee);
  }
}

TEST(ClientSvcMajGraphique, UneSaisieOuverteRefuseLArretEtRienNEstInstalle) {
  TServiceMajEssai service({"--derniere", "2.1.0.7"});
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  TClientGraphiqueEssai f;
  ASSERT_TRUE(f.Client->GetPret());
  // Makes the application believe an entry is open, without a real editor. This hook belongs to a
  // singleton, so it applies to the whole process until it is reset.
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([] { return true; });
  String raison;
  // The low-level client is asked directly first, to show that the reason comes from it; the
  // graphical client then shows that same text.
  EXPECT_FALSE(f.BasNiveau->ArretPossiblePourDemandeMaj(raison));
  EXPECT_EQ(raison, u"Une saisie est en cours.");
  EXPECT_FALSE(f.Client->MettreAJourDerniereVersion(false));
  // Reset before the remaining checks. The checks made while the hook is set are EXPECTs, so a
  // failure cannot leave the function early and keep the hook for later tests.
  TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
  // The refusal is the message; no question came first.
  EXPECT_EQ(messages.Textes(), std::vector<String>{u"Une saisie est en cours."});
  EXPECT_EQ(messages.notes->Notes[0].Genre, kGenreInformation);
  // The refusal comes before the download, not just before the installation.
  EXPECT_EQ(service.Compter("APPEL TelechargerVersion"), 0);
  EXPECT_EQ(service.Compter("APPEL InstallerVersion "), 0);
}

TEST(ClientSvcMajGraphique, LaDemandeDArretDuServiceSeConfirmeAvecDecompte) {
  struct Cas {
    int32_t Reponse;
    const char* Ligne;
  };
  // Cancel must reach the service as "ARRET 0" and yes as "ARRET 1".
  const Cas cas[] = {{2 /* Annuler */, "ARRET 0"}, {kReponseOui, "ARRET 1"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Ligne);
    TServiceMajEssai service({"--derniere", "2.1.0.2"});
    ASSERT_TRUE(service.Pret());
    essai_maj::MessagesMaj messages;
    // Set before the command is sent, because the question is raised by the service's request and
    // not by a call made here.
    messages.notes->Reponses = {c.Reponse};
    TClientGraphiqueEssai f;
    ASSERT_TRUE(f.Client->GetPret());
    service.Commande("arret");
    const std::string ligne = service.Attendre(f.Base.Attente.get(), "ARRET ");
    // rfind limited to position 0 tests that the line starts with the expected text, so anything
    // after it is ignored.
    EXPECT_EQ(ligne.rfind(c.Ligne, 0), 0u) << ligne;
    ASSERT_EQ(messages.notes->Notes.size(), 1u);
    EXPECT_EQ(messages.notes->Notes[0].Texte,
              u"Le service de mise à jour demande l'arrêt de l'application pour installer une version plus récente. "
              u"Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation.");
    // The delay comes with the message: it is the countdown after which the question no longer
    // waits for the user.
    EXPECT_EQ(messages.notes->Notes[0].Delai, 20000);
    if (c.Reponse == kReponseOui) {
      // Stopping: the explicit check says nothing more and answers the stop.
      ASSERT_TRUE(nvtest::AttendreServices(f.Base.Attente.get(),
                                           [&] { return f.BasNiveau->GetArretPourMajDemande(); }));
      // The one case here that returns true: a stop is under way, so the client neither searches
      // nor shows a second message.
      EXPECT_TRUE(f.Client->MettreAJourDerniereVersion(false));
      EXPECT_EQ(messages.notes->Notes.size(), 1u);
      // The application was asked to end: the request taken back here, or the
      // loop of a later test in the process would end the application.
      TMsg fin;
      EXPECT_TRUE(MainThreadMessageQueue().PeekMessage(fin, true, TMessageQueue::pkQuit));
    }
  }
}

TEST(ClientSvcMajGraphique, VersionCompatibleHorsDuDossierDInstallationNEstPasLancee) {
  TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  // The installation root is an empty folder made for this test, so the program the service names
  // cannot be under it.
  TClientGraphiqueEssai f(nvtest::TClientSvcMajEssai::ParamDefaut(),
                          FromUtf8(nvtest::FreshFolder("installation").string()));
  ASSERT_TRUE(f.Client->GetPret());
  // The service names "installee", a path that lies nowhere under the root.
  try {
    f.Client->ProposerVersionCompatible(TypeVersion::Create({3, 0, 0, 1}));
    // Reached only if no exception was thrown, which would mean the launch was accepted.
    ADD_FAILURE() << "lancée";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"n'a pas été lancé"), String::npos) << ToUtf8(e.Message());
  }
  // The application must not end itself for a program that was not launched.
  EXPECT_EQ(f.Client->Terminaisons, 0);
  // The announcement is shown before the program is checked, so it appears even though the launch
  // is then refused.
  EXPECT_EQ(messages.Textes(),
            std::vector<String>{u"Cette version ne vous permet pas de vous connecter.\r\nLa version compatible étant "
                                u"déjà installée, elle va être lancée."});
}

TEST(ClientSvcMajGraphique, SeulUnProgrammeSousLaRacineDInstallationPasse) {
  namespace fs = std::filesystem;
  const fs::path base = nvtest::FreshFolder("racines");
  const fs::path racine = base / "norvane";
  fs::create_directories(racine / "2024" / "bin");
  // The name starts with the root's own name: comparing the paths as plain text, without a
  // separator, would take this folder for a part of the root.
  fs::create_directories(base / "norvane2");
  fs::create_directories(base / "ailleurs");
  // The files get no execute permission, and the first row is still accepted: the check concerns
  // where the program is, not whether it can run.
  const auto fichier = [](const fs::path& p) { std::ofstream(p) << "#!/bin/sh\n"; };
  fichier(racine / "2024" / "bin" / "console");
  fichier(base / "norvane2" / "console");
  fichier(base / "ailleurs" / "console");
  // Both links lie under the root but lead outside it, one straight to a file and one through a
  // folder. They are refused because the place that counts is the one the path resolves to.
  fs::create_symlink(base / "ailleurs" / "console", racine / "lien");
  fs::create_directory_symlink(base / "ailleurs", racine / "dossier-lien");
  const String r = FromUtf8(racine.string());
  const auto chemin = [](const fs::path& p) { return FromUtf8(p.string()); };
  struct Cas {
    String Chemin;
    bool Accepte;
  };
  // A ".." is not refused as such: the second row stays within the root once resolved, the third
  // leaves it. The last rows cover a missing file, a folder instead of a file, a relative path and
  // an empty one.
  const Cas cas[] = {
      {chemin(racine / "2024" / "bin" / "console"), true},
      {chemin(racine / "2024" / "bin" / ".." / "bin" / "console"), true},
      {chemin(racine / ".." / "ailleurs" / "console"), false},
      {chemin(base / "norvane2" / "console"), false},
      {chemin(racine / "lien"), false},
      {chemin(racine / "dossier-lien" / "console"), false},
      {chemin(racine / "2024" / "bin" / "absent"), false},
      {chemin(racine / "2024"), false},
      {u"2024/bin/console", false},
      {u"", false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.Chemin));
    if (c.Accepte) {
      // What comes back is the resolved path: "bin/../bin/console" gives "bin/console". The
      // canonical path is computed for accepted rows only, since it throws on a missing file.
      EXPECT_EQ(VerifierProgrammeSousRacine(c.Chemin, r), chemin(fs::canonical(ToUtf8(c.Chemin))));
    } else {
      EXPECT_THROW(VerifierProgrammeSousRacine(c.Chemin, r), Exception);
    }
  }
  // The root named with a trailing separator is the same root.
  EXPECT_NO_THROW(VerifierProgrammeSousRacine(chemin(racine / "2024" / "bin" / "console"), r + u"/"));
}

TEST(ClientSvcMajGraphique, LeProgrammeSousLaRacineEstLanceDansSonDossier) {
  namespace fs = std::filesystem;
  const fs::path racine = nvtest::FreshFolder("lancement");
  fs::create_directories(racine / "3.0" / "bin");
  const fs::path programme = racine / "3.0" / "bin" / "console";
  {
    // The block closes the script before it is launched: its text must be on disk, and Linux
    // refuses to execute a file still open for writing.
    std::ofstream s(programme);
    // The script writes its working folder to a file placed next to itself. The trace is thus
    // found wherever the program was started from, and its content tells from where.
    s << "#!/bin/sh\npwd > \"$(dirname \"$0\")/lance.txt\"\n";
  }
  ::chmod(programme.c_str(), 0755);
  // No service is started: launching a program does not need the connection.
  TClientGraphiqueEssai f(nvtest::TClientSvcMajEssai::ParamDefaut(), FromUtf8(racine.string()));
  f.Client->LancerProgramme(FromUtf8(programme.string()));
  const fs::path trace = racine / "3.0" / "bin" / "lance.txt";
  // The program runs in a process of its own, so its trace is awaited, for 200 x 25 ms at most,
  // about five seconds.
  for (int i = 0; i < 200 && !fs::exists(trace); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // The shell creates the file before pwd writes to it, so existence alone does not mean the line
  // is there yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream lu(trace);
  std::string dossier;
  std::getline(lu, dossier);
  // Compared with the canonical folder, because the test's folder may itself be reached through a
  // link.
  EXPECT_EQ(fs::path(dossier), fs::canonical(racine / "3.0" / "bin"));
}

TEST(ClientSvcMajGraphique, UnProxyALaPlaceDuFichierSeMontreDansLaBoiteHtml) {
  essai_maj::MessagesMaj messages;
  TClientGraphiqueEssai f;
  essai_dialogues::ActeurModalImbrique acteur;
  bool vu = false;
  // The box is modal, so AfficherErreurMaj does not return until it closes. The checks therefore
  // run from this action, while the box is open.
  acteur.Pendant([&](forms::TCustomForm* fiche) {
    vu = true;
    EXPECT_EQ(fiche->Caption(), u"Mise à jour impossible");
    auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(fiche);
    ASSERT_NE(boite, nullptr);
    auto* frame = dynamic_cast<TFrameAfficHtml*>(boite->Controle());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Explication()->Caption(),
              u"Un proxy empêche la mise à jour automatique d'Norvane de fonctionner correctement.");
    EXPECT_NE(frame->Message()->Caption().find(u"Le Type Mime n'est pas valide : text/html"), String::npos)
        << ToUtf8(frame->Message()->Caption());
    // Closes the box, which lets the AfficherErreurMaj call below return.
    fiche->SetModalResult(forms::mrCancel);
  });
  // The error as the remote call raises it: a result carried by the exception.
  RefPtr<TSvcMajErreurTypeMimeNonValide> mime =
      New<TSvcMajErreurTypeMimeNonValide>(u"text/html", u"<p>Accès refusé par le proxy</p>");
  RefPtr<IResultat> erreur(static_cast<IResultat*>(static_cast<IErreur*>(mime.get())));
  f.Client->AfficherErreurMaj(std::make_exception_ptr(EResultat(erreur)));
  // Without this, a box that never opened would go unnoticed, since the checks in the action would
  // not have run.
  EXPECT_TRUE(vu);
  // The proxy's page goes to the HTML box instead of a message, not in addition to one.
  EXPECT_TRUE(messages.Textes().empty());
  // Any other error is an information message.
  f.Client->AfficherErreurMaj(std::make_exception_ptr(Exception(u"Le serveur de téléchargement ne répond pas.")));
  EXPECT_EQ(messages.Textes(), std::vector<String>{u"Le serveur de téléchargement ne répond pas."});
}
