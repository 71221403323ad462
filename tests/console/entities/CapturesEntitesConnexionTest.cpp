// Screenshots of the managed entities' frames at 96 and 144 PPI, light and
// dark, compared with the references of tests/fixtures/ecrans/: the
// connection parameters and the update settings of a web-publication server
// connected to the test server, its journal without a connection (the
// events' dates would change from run to run), and the controller client's
// connection parameters at its first start.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/entities/FrameConfigMajAS.h"
#include "console/entities/FrameJournalDesEvenementsAS.h"
#include "console/entities/FramesParametresConnexion.h"
#include "tests/console/entities/EntitesServeurEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"

namespace {

using nvtest::TServeurEssaiAdministration;

class CapturesEntitesConnexion : public essai_entites::TClientControleurEssai {
 protected:
  // The frame of that tab on the form at 96 PPI, then at 144.
  void Capturer(TEntiteAdministrable* AEntite, StringView AOnglet, const std::string& ANom) {
    // The icon font of the search and journal buttons.
    essai_police::ChargerPoliceArdelFontEssai();
    RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(AEntite, AOnglet);
    ASSERT_TRUE(instanciateur);
    Fiche->SetBounds(100, 100, 640, 360);
    TNVSkinFrame* frame = instanciateur->CreerFrame(Fiche.get());
    ASSERT_NE(frame, nullptr);
    frame->SetParent(Fiche.get());
    frame->SetAlign(forms::alClient);
    Fiche->Show();
    essai_forms::Pomper();
    essai_controls::VerifierDansLaFiche(frame, frame->ClientRect());
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Fiche.get()), ANom + "-96"));
    forms::Application()->SetMainForm(Fiche.get());
    Fiche->ScaleForPPI(144);
    essai_forms::Pomper();
    if (auto* connexion = dynamic_cast<TFrameParametresConnexionAS*>(frame)) connexion->ActualiserAffichage();
    essai_forms::Pomper();
    essai_controls::VerifierDansLaFiche(frame, frame->ClientRect());
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Fiche.get()), ANom + "-144"));
    forms::Application()->SetMainForm(nullptr);
  }
  void CapturerConnecte(bool ASombre, StringView AOnglet, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    TServeurEssaiAdministration serveur({"--config-maj"});
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    auto entite = Entite(serveur.Tube());
    ASSERT_TRUE(Connecter(entite.get(), true));
    Actualiser(entite.get());
    entite->ActionConnexion()->Update();
    Capturer(entite.get(), AOnglet, ANom);
    Fiche.reset();
  }
  void CapturerClientControleur(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    auto entite = CreerClientControleur();
    ASSERT_TRUE(Attendre([&] { return entite->GestionConnexion()->GetEtatRecherche() == 0; }));
    Actualiser(entite.get());
    entite->ActionConnexion()->Update();
    Capturer(entite.get(), u"PARAMETRESPUBLICATION", ANom);
    Fiche.reset();
  }
  void CapturerJournal(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\CaptureJournalAbsent");
    Capturer(entite.get(), u"JOURNALADMIN", ANom);
    Fiche.reset();
  }
};

TEST_F(CapturesEntitesConnexion, ParametresConnexion) {
  CapturerConnecte(false, u"PARAMETRESPUBLICATION", "entites-parametres-connexion");
}
TEST_F(CapturesEntitesConnexion, ParametresConnexionSombre) {
  CapturerConnecte(true, u"PARAMETRESPUBLICATION", "entites-parametres-connexion-sombre");
}
TEST_F(CapturesEntitesConnexion, ParametresConnexionControleur) {
  CapturerClientControleur(false, "entites-parametres-connexion-controleur");
}
TEST_F(CapturesEntitesConnexion, ParametresConnexionControleurSombre) {
  CapturerClientControleur(true, "entites-parametres-connexion-controleur-sombre");
}
TEST_F(CapturesEntitesConnexion, MiseAJour) { CapturerConnecte(false, u"MISEAJOUR", "entites-mise-a-jour"); }
TEST_F(CapturesEntitesConnexion, MiseAJourSombre) { CapturerConnecte(true, u"MISEAJOUR", "entites-mise-a-jour-sombre"); }
TEST_F(CapturesEntitesConnexion, Journal) { CapturerJournal(false, "entites-journal"); }
TEST_F(CapturesEntitesConnexion, JournalSombre) { CapturerJournal(true, "entites-journal-sombre"); }

}  // namespace
