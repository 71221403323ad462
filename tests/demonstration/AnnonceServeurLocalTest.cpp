// The demonstration server's entry in the console's file of local servers:
// written where the console reads it, read back by the console's own reader,
// replaced when the server starts again, withdrawn when it stops; and the
// announcement to a console when none is there to hear it.
#include <gtest/gtest.h>

#include "administration/discovery/PersistanceInfosServeursAdministres.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/information/InfosVersionExecutable.h"
#include "demonstration/announcement/AnnonceServeurLocal.h"
#include "foundation/system/AttenteServicesSansBoucle.h"
#include "demonstration/server/ServeurDemonstration.h"

namespace {

// Shared set-up for the tests: the console's application information, its folders and the
// component code, which the writer and the reader must receive alike to meet on the same file.
struct Annonce {
  Annonce() {
    RecenserServeurDemonstration();
    console = CreerInformationApplicationConsole();
    // Needs console to be set already, as the folders object is built from its pointer.
    dossiers = RefPtr<IDossierSpecial>(New<TDossierSpecial>(console.get()).get());
    composant = CodeGenreApplication(static_cast<uint8_t>(GANV_ServiceWeb));
  }
  // Only ANom varies between calls. Two entries made here carry the same pipe, service identifier
  // and GUID, so they stand for one server registered twice.
  TypeInfosServeurAdministre Entree(const String& ANom) const {
    TypeInfosServeurAdministre e;
    e.NomTubeNomme = NomCompletTube(u"norvane-demonstration");
    e.Nom = ANom;
    e.Descriptif = u"Descriptif";
    e.IdentifiantServiceWindows = u"NorvaneDemonstration-norvane-demonstration";
    e.CheminCompletExe = NomFichierExecutable();  // a file that exists
    e.Version = console->GetVersion();
    e.Plateforme = PlateformeExecutable();
    e.PaysDistribution = console->GetPaysDistribution();
    e.GUID = u"{0E1381F5-EE20-4CF3-AB4A-16B15114CE60}";
    return e;
  }
  RefPtr<IInformationApplication> console;
  RefPtr<IDossierSpecial> dossiers;
  String composant;
};

}  // namespace

TEST(AnnonceServeurLocal, LaConsoleLitLEntreeDuServeurPuisNeLaVoitPlusApresSonArret) {
  Annonce a;
  TAnnonceServeurLocal annonce(a.console, a.dossiers, a.composant);
  TPersistanceInfosServeursAdministres lecture(a.console, a.dossiers.get(), a.composant);
  // Entries can only pass from one class to the other if both derive the same file name from the
  // same inputs.
  EXPECT_EQ(annonce.NomFichier(), lecture.NomFichier());

  annonce.Inscrire(a.Entree(u"Premier démarrage"));
  // Started again: its entry is replaced, not doubled.
  annonce.Inscrire(a.Entree(u"Serveur de démonstration"));
  TypeInfosServeurs infos = lecture.GetInfosServeursAdministres();
  // Stops the test on a wrong count, because the next line takes element 0.
  ASSERT_EQ(infos.InfosServeursSignales.size(), 1u);
  const TypeInfosServeurAdministre& lu = infos.InfosServeursSignales[0];
  EXPECT_EQ(lu.Nom, u"Serveur de démonstration");
  // Entree gave the short name; NomCompletTube had added the pipe prefix before the entry was
  // written.
  EXPECT_EQ(lu.NomTubeNomme, u"\\\\.\\pipe\\norvane-demonstration");
  EXPECT_EQ(lu.Version, a.console->GetVersion());
  EXPECT_EQ(lu.PaysDistribution, a.console->GetPaysDistribution());
  EXPECT_EQ(lu.GUID, u"{0E1381F5-EE20-4CF3-AB4A-16B15114CE60}");

  // lu refers to the list read earlier, not to the file, so its identifier stays usable after the
  // withdrawal and for the second call, which finds nothing and returns false.
  EXPECT_TRUE(annonce.Retirer(lu.IdentifiantServiceWindows));
  EXPECT_TRUE(lecture.GetInfosServeursAdministres().InfosServeursSignales.empty());
  EXPECT_FALSE(annonce.Retirer(lu.IdentifiantServiceWindows));
}

TEST(AnnonceServeurLocal, SansConsoleLAnnonceDitPourquoiElleNaPasEteEntendue) {
  Annonce a;
  TAnnonceServeurLocal annonce(a.console, a.dossiers, a.composant);
  RefPtr<TAttenteServicesSansBoucle> attente(new TAttenteServicesSansBoucle);
  String raison;
  // Expects that no console is listening on the machine running the test. The failure comes back
  // as false with a text in raison, not as an exception.
  EXPECT_FALSE(annonce.Signaler(RefPtr<IAttente>(attente.get()), 300, raison));
  EXPECT_FALSE(raison.empty());
  EXPECT_NE(annonce.NomTubeDeclarationConsole().find(u"\\Declaration"), String::npos);
}

TEST(AnnonceServeurLocal, UnNomDeTubeGardeOuRecoitSonPrefixe) {
  EXPECT_EQ(NomCompletTube(u"demo"), u"\\\\.\\pipe\\demo");
  // A name that already has the prefix comes back unchanged, so applying the function twice is
  // harmless.
  EXPECT_EQ(NomCompletTube(u"\\\\.\\pipe\\demo"), u"\\\\.\\pipe\\demo");
}
