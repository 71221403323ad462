/*
 * Checks what the update facade decides on top of the low-level client: to download, to install,
 * or only to record the best version. The facade answers false in the update calls here even when
 * it does install, so the proof lies in the lines logged by the fake service. The service is
 * started first, then TFacadeSvcMajEssai creates the client, wraps it and connects it. The
 * decision depends on whether the call is manual or automatic, on the settings, on the -maj switch
 * and on what the service answers. The last test covers the service's errors, written to a binary
 * stream and read back.
 */
#include <gtest/gtest.h>

#include "application/update/ClientSvcMaj.h"
#include "application/update/ErreursSvcMaj.h"
#include "platform/core/Exception.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/application/ClientSvcMajEssai.h"

using nvtest::TClientSvcMajEssai;
using nvtest::TServiceMajEssai;

namespace {

// A facade without user interface over a client connected to `AService`.
struct TFacadeSvcMajEssai {
  // Declared before the facade, hence destroyed after it: the facade lets go of the client while
  // its owner still exists.
  TClientSvcMajEssai Essai;
  RefPtr<TClientSvcMajNonGraphiqueSecondaire> Facade;

  // A service meant to answer must already be running, since the connection is made here. Without
  // one the facade is built all the same but is not ready.
  explicit TFacadeSvcMajEssai(const TypeParamClientSvcMaj& AParam = TClientSvcMajEssai::ParamDefaut()) {
    Essai.Creer(AParam);
    Facade = New<TClientSvcMajNonGraphiqueSecondaire>(
        RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(Essai.Client.get())));
    Facade->Demarrer();
  }
  TClientBasNiveauSvcMaj* Client() { return Essai.Client.get(); }
};

// Differs from the defaults by MajDemarrage alone, so a difference in behaviour can only come from
// that flag.
TypeParamClientSvcMaj ParamSansDemarrage() {
  TypeParamClientSvcMaj p = TClientSvcMajEssai::ParamDefaut();
  p.MajDemarrage = false;
  return p;
}

}  // namespace

TEST(ClientSvcMaj, DerniereVersionEgaleALaVersionActuelle) {
  TServiceMajEssai service({"--derniere", "2.1.0.2"});
  TFacadeSvcMajEssai f;
  ASSERT_TRUE(f.Facade->GetPret());
  EXPECT_FALSE(f.Facade->MettreAJourDerniereVersion(false));
  // The argument is the reverse of the automatic flag: a manual call, false, is logged as 1, and
  // an automatic one as 0.
  EXPECT_EQ(service.Trouver("APPEL ChercherDerniereVersionEx"), "APPEL ChercherDerniereVersionEx 1");
  EXPECT_EQ(service.Compter("APPEL InstallerVersion "), 0);
  EXPECT_EQ(service.Compter("APPEL TelechargerVersion"), 0);
  EXPECT_EQ(f.Facade->GetMeilleureVersion(), TypeVersion::Create({2, 1, 0, 2}));
  EXPECT_TRUE(f.Client()->GetNotificationMajProgrammee());
}

// One row for each combination of mode, settings and service answers. The expected result is
// whether the service was asked to download and to install 2.1.0.9.
TEST(ClientSvcMaj, DecisionsSelonLeModeEtLesParametres) {
  struct Cas {
    const char* Nom;
    // Arguments of the fake service: --disponible makes the version already downloaded,
    // --echec-installation makes it report a recent failed installation.
    std::vector<std::string> Service;
    TypeParamClientSvcMaj Param;
    bool ModeMaj;
    bool Automatique;
    bool Installe;
    bool Telecharge;
  };
  const Cas cas[] = {
      // Manual: installs, downloading first when needed.
      {"manuelle", {"--derniere", "2.1.0.9"}, ParamSansDemarrage(), false, false, true, true},
      {"manuelle, déjà téléchargée", {"--derniere", "2.1.0.9", "--disponible"}, ParamSansDemarrage(), false, false, true, false},
      // Automatic at start-up without MajDemarrage: only the best version is recorded.
      {"automatique sans démarrage", {"--derniere", "2.1.0.9"}, ParamSansDemarrage(), false, true, false, false},
      {"automatique au démarrage", {"--derniere", "2.1.0.9"}, TClientSvcMajEssai::ParamDefaut(), false, true, true, true},
      // An installation that failed within the interval is not tried again.
      {"automatique après échec", {"--derniere", "2.1.0.9", "--echec-installation"},
       TClientSvcMajEssai::ParamDefaut(), false, true, false, false},
      // In update mode every decision installs.
      {"mode maj", {"--derniere", "2.1.0.9"}, ParamSansDemarrage(), true, true, true, true},
  };
  // A new service and a new facade for each row, so the counts start from zero and 1 means exactly
  // one call.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    std::vector<String> parametres = {u"/opt/norvane/console"};
    if (c.ModeMaj) parametres.push_back(u"-maj");
    // Set before the client is created, as the update mode comes from these switches.
    nvtest::TParametresProcessusEssaiMaj switches(parametres);
    TServiceMajEssai service(c.Service);
    TFacadeSvcMajEssai f(c.Param);
    ASSERT_TRUE(f.Facade->GetPret());
    EXPECT_FALSE(f.Facade->MettreAJourDerniereVersion(c.Automatique));
    // The best version is recorded in every row, including those where nothing is installed.
    EXPECT_EQ(f.Facade->GetMeilleureVersion(), TypeVersion::Create({2, 1, 0, 9}));
    EXPECT_EQ(service.Compter("APPEL InstallerVersion 2.1.0.9"), c.Installe ? 1 : 0);
    EXPECT_EQ(service.Compter("APPEL TelechargerVersion 2.1.0.9"), c.Telecharge ? 1 : 0);
    EXPECT_EQ(service.Compter("APPEL ChercherDerniereVersionEx"), 1);
    EXPECT_EQ(service.Trouver("APPEL ChercherDerniereVersionEx"),
              c.Automatique ? "APPEL ChercherDerniereVersionEx 0" : "APPEL ChercherDerniereVersionEx 1");
  }
}

TEST(ClientSvcMaj, MettreAJourVersionDonnee) {
  // A version whose fourth number is above 127 while this one's is not (or
  // the reverse): notices off, nothing installed.
  {
    TServiceMajEssai service;
    TFacadeSvcMajEssai f;
    f.Client()->SetNotificationMajProgrammee(true);
    EXPECT_FALSE(f.Facade->MettreAJourVersion(TypeVersion::Create({2, 1, 0, 200}), false, false));
    EXPECT_FALSE(f.Client()->GetNotificationMajProgrammee());
    EXPECT_EQ(f.Facade->GetMeilleureVersion(), TypeVersion::Create({2, 1, 0, 200}));
    EXPECT_FALSE(f.Facade->MettreAJourVersion(TypeVersion::Create({2, 1, 0, 1}), false, false));  // not newer
    // Leaves 100 ms for a late call to reach the log, since a count of zero taken at once would
    // prove little.
    nvtest::AttendreServices(f.Essai.Attente.get(), [] { return false; }, 100);
    EXPECT_EQ(service.Compter("APPEL"), 0);
  }
  {
    TServiceMajEssai service;
    // Built by hand because TFacadeSvcMajEssai takes no version. With 130 running and 131 offered,
    // both fourth numbers are above 127 and the installation goes ahead.
    TClientSvcMajEssai essai(TypeVersion::Create({2, 1, 0, 130}), "haute");
    essai.Creer();
    RefPtr<TClientSvcMajNonGraphiqueSecondaire> facade = New<TClientSvcMajNonGraphiqueSecondaire>(
        RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(essai.Client.get())));
    facade->Demarrer();
    EXPECT_FALSE(facade->MettreAJourVersion(TypeVersion::Create({2, 1, 0, 131}), false, false));
    EXPECT_EQ(service.Compter("APPEL InstallerVersion 2.1.0.131"), 1);  // both high: taken like any other
  }
  // In an update run, a given version installs whatever MajDemarrage says;
  // an automatic one only when downloaded if asked so.
  {
    nvtest::TParametresProcessusEssaiMaj switches({u"/opt/norvane/console", u"-maj"});
    TServiceMajEssai service;
    TFacadeSvcMajEssai f(ParamSansDemarrage());
    // Reached through the interface, to check that the facade offers it and that a call made that
    // way decides the same.
    RefPtr<IClientSvcMajSecondaire> secondaire = QueryRef<IClientSvcMajSecondaire>(f.Facade->InterfaceDeBase());
    ASSERT_TRUE(secondaire);
    // The second argument restricts the call to a version already downloaded, the third marks it
    // as automatic. In an update run neither holds it back: the version is downloaded, then
    // installed.
    EXPECT_FALSE(secondaire->MettreAJourVersion(TypeVersion::Create({2, 1, 0, 9}), true, true));
    EXPECT_EQ(service.Compter("APPEL TelechargerVersion 2.1.0.9"), 1);
    EXPECT_EQ(service.Compter("APPEL InstallerVersion 2.1.0.9"), 1);
    EXPECT_EQ(secondaire->Reserve(), 0);
  }
  {
    TServiceMajEssai service;
    TFacadeSvcMajEssai f;
    // The same arguments without -maj: the version is not downloaded, so the call stops there.
    // Below, only the second argument changes, and the installation takes place.
    EXPECT_FALSE(f.Facade->MettreAJourVersion(TypeVersion::Create({2, 1, 0, 9}), true, true));
    EXPECT_EQ(service.Compter("APPEL InstallerVersion"), 0);  // not downloaded, only if available
    EXPECT_FALSE(f.Facade->MettreAJourVersion(TypeVersion::Create({2, 1, 0, 9}), false, true));
    EXPECT_EQ(service.Compter("APPEL InstallerVersion 2.1.0.9"), 1);
  }
}

// The same failure, no connection, has two outcomes: a manual call lets the EAbort through to the
// user, while an automatic one swallows it and answers false.
TEST(ClientSvcMaj, ErreursManuellesRemonteesAutomatiquesIgnorees) {
  TClientSvcMajEssai essai;  // no service: not connected
  essai.Creer();
  RefPtr<TClientSvcMajNonGraphique> facade = New<TClientSvcMajNonGraphique>(
      RefPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj*>(essai.Client.get())));
  EXPECT_THROW(facade->MettreAJourDerniereVersion(false), EAbort);
  EXPECT_FALSE(facade->MettreAJourDerniereVersion(true));
  EXPECT_THROW(facade->MettreAJourVersion(TypeVersion::Create({2, 1, 0, 9}), false, false), EAbort);
  EXPECT_FALSE(facade->MettreAJourVersion(TypeVersion::Create({2, 1, 0, 9}), false, true));
  // MettreAJour takes the best version known unless the latest is asked for.
  EXPECT_THROW(facade->MettreAJour(), EAbort);
}

// The journal comes from the service as text and is parsed into a document. The categories and the
// number are passed on unchanged, and extraction is refused with its own message.
TEST(ClientSvcMaj, JournalDuServiceCommeSourceDeJournal) {
  TServiceMajEssai service({"--journal", "<Journal><E metainfo=\"TEvenementInterOK\"/></Journal>"});
  TFacadeSvcMajEssai f;
  TDomDocument document = f.Facade->GetDocumentJournal({u"MAJ"}, 2);
  ASSERT_TRUE(document.Racine());
  EXPECT_EQ(document.Racine().Nom(), u"Journal");
  EXPECT_EQ(service.Trouver("APPEL GetJournal"), "APPEL GetJournal MAJ 2");
  EXPECT_EQ(nvtest::MessageLeve([&] { f.Facade->GetDocumentExtractionJournal({}); }),
            u"Extraction sur ce journal non implémentée");
  // The client is cast to the interface first, so that both sides are pointers of the same type.
  EXPECT_EQ(f.Facade->GetClientBasNiveau().get(), static_cast<IClientBasNiveauSvcMaj*>(f.Client()));
}

TEST(ErreursSvcMaj, ReluesParLeurNomAvecLeurMessage) {
  // Registers the classes first: the reader gets only a name from the stream and has to find the
  // class behind it.
  nvtest::RecenserClientSvcMajEssai();
  struct Cas {
    RefPtr<IErreur> Erreur;
    const char16_t* Message;
  };
  // Each message is built from the constructor's arguments: 12 and D: give a drive D: with 12 Mo
  // left. The text/html error shows only the type, not the content it carries.
  const Cas cas[] = {
      {New<TSvcMajErreurVersionInexistante>(u"2.1.0.9"), u"La version 2.1.0.9 n'est pas disponible."},
      {New<TSvcMajErreurTypeMimeNonValide>(u"text/html", u"<html/>"), u"Le Type Mime n'est pas valide : text/html"},
      {New<TSvcMajErreurVersionEnCours>(u"2.1.0.9"), u"La version 2.1.0.9 est déjà en cours de téléchargement."},
      {New<TSvcMajErreurConnecWinHttp>(12029), u"Connexion internet impossible. Erreur http 12029."},
      {New<TSvcMajErreurPlaceDisqueInsuffisante>(12, u"D:"),
       u"Le téléchargement a été annulé. La place disponible sur le lecteur D: est insuffisante (12 Mo restants)."},
      {New<TSvcMajErreurFichierNonSigne>(u"0x800B0100"),
       u"Le fichier reçu n'est pas correctement signé. Code Erreur : 0x800B0100"},
      {New<TSvcMajErreurInstallation>(u"edt.exe"),
       u"Au moins un processus en exécution empêche le lancement de l'installation. edt.exe"},
      {New<TSvcMajErreurSignature>(),
       u"Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables qu'il télécharge "
       u"sur ce poste. Veuillez effectuer les mises à jour Windows."},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(c.Erreur->GetMessage(), String(c.Message));
    TFluxMemoire flux;
    {
      TBinaryFormatter ecrivain(TEncoding::UTF8(), &flux, false);
      ecrivain.EcrireObjetInterface(c.Erreur.get(), nullptr);
    }
    TFluxMemoire relu(flux.Octets());
    TBinaryFormatter lecteur(TEncoding::UTF8(), &relu, false);
    // Read as a bare interface, with no hint of the class expected. The query for IErreur that
    // follows, and the message compared after it, show that the right class was rebuilt with its
    // data.
    RefPtr<IInterface> lu = lecteur.LireObjetInterface(nullptr);
    RefPtr<IErreur> erreur = QueryRef<IErreur>(lu);
    ASSERT_TRUE(erreur) << ToUtf8(String(c.Message));
    EXPECT_EQ(erreur->GetMessage(), String(c.Message));
  }
  // The content is not part of the message, so it is checked through the error's own interface.
  RefPtr<TSvcMajErreurTypeMimeNonValide> mime = New<TSvcMajErreurTypeMimeNonValide>(u"a/b", u"contenu");
  EXPECT_EQ(QueryRef<IErreurTypeMimeNonValide>(mime->InterfaceDeBase())->GetContenu(), u"contenu");
}
