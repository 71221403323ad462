// Screenshots of the remote-administration screens at 96 and 144 PPI, in the
// light and the dark theme: the root tile's list of remote servers, its
// banner, and a server's remote-administration tab fed by the test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "administration/entities/InstanciateurPointDAttache.h"
#include "administration/publication/GestionASAdministrationADistance.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "console/entities/EntiteAdministrableListeServeursADistance.h"
#include "console/entities/FrameAdministrationADistance.h"
#include "console/entities/FrameASListeServeursADistance.h"
#include "console/entities/FrameBandeauListeServeursADistance.h"
#include "grid/InitialisationGrid.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;

namespace {

// The frame on a form of the given size, captured, then at 144 PPI.
void Capturer(TForm* AFiche, const std::string& ANom) {
  // Shown and pumped first, so that the form has handled its pending messages before the picture
  // is taken. A mismatch at 96 PPI is an EXPECT, not an ASSERT, so the 144 PPI picture is still
  // compared in the same run.
  AFiche->Show();
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AFiche), ANom + "-96"));
  // The form is the application's main form only around the change of scale. It is cleared again
  // before returning, because the caller owns the form and destroys it soon after.
  forms::Application()->SetMainForm(AFiche);
  AFiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AFiche), ANom + "-144"));
  forms::Application()->SetMainForm(nullptr);
}

void CapturerListe(bool ASombre, const std::string& ANom) {
  // Held in a local until the function returns, so the chosen appearance covers the creation of
  // the form as well as both pictures.
  essai_controls::ApparenceCapture apparence(ASombre);
  // The list's search button draws an icon-font glyph, as in the program: the
  // font registered here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  // Paired with FinaliserGrid at the end. The inner block exists for that pair: the form, the
  // entity and the list are all destroyed at its closing brace, before the grid is finalised.
  InitialiserGrid();
  {
    // The folder takes the picture's name, and the light and dark tests pass different names, so
    // neither reads a console.xcfg written by the other.
    const std::filesystem::path dossier = nvtest::FreshFolder(ANom);
    RefPtr<TPersistanceParametresApplicatif> persistance =
        New<TPersistanceParametresApplicatif>(FromUtf8((dossier / "console.xcfg").string()), u"1");
    RefPtr<TListeServeursAdministresADistance> liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
        RefPtr<IGestionTraitementDiffere>(), std::vector<uint16_t>{});
    // Every call starts from a new record, so a field that is not set here keeps its default and
    // nothing carries over from the previous server.
    auto ajouter = [&](const char16_t* nom, const char16_t* adresse, uint16_t port, const char16_t* description) {
      TypeServeurAdministreADistance s;
      s.Nom = nom;
      s.AdresseServeur = adresse;
      s.PortServeur = port;
      s.Description = description;
      liste->AjouterServeur(s);
    };
    // The three rows differ on purpose: a host name or an IPv4 address, an accented or a
    // lower-case initial, a port of 8294 or 21201, and one empty description.
    ajouter(u"Lycée Jean Moulin", u"srv.jean-moulin.fr", 8294, u"Réseau pédagogique");
    ajouter(u"collège Victor Hugo", u"10.12.0.4", 8294, u"Salle des professeurs");
    ajouter(u"Rectorat", u"admin.rectorat.fr", 21201, u"");
    nvtest::TEntitePossedee<TEntiteAdministrableListeServeursADistance> entite(
        NewObject<TEntiteAdministrableListeServeursADistance>(
            RefPtr<IVerrouillageAdministrationAuthentification>(), RefPtr<IGestionTraitementDiffere>(),
            u"Gestion des serveurs distants", String(), u"IconeAjouterServeur", u"IconeServiceWeb64",
            RefPtr<IListeServeursAdministresADistance>(liste.get()), kPortServeurADistanceParDefaut, String(),
            String()));
    auto fiche = std::make_unique<TForm>(nullptr);
    fiche->SetPosition(poDesigned);
    fiche->SetBounds(100, 100, 720, 300);
    auto* frame = new TFrameASListeServeursADistance(fiche.get(), entite.get(), kPortServeurADistanceParDefaut,
                                                     String(), String());
    frame->SetParent(fiche.get());
    // The selection is made by code and then signalled explicitly, before the capture, so that the
    // picture shows the frame with its first row selected.
    frame->Liste()->SetLignesSelectionnees({0});
    frame->Liste()->SignalerSelection();
    Capturer(fiche.get(), ANom);
    // The form goes first, while the entity whose raw pointer its frame received still exists.
    fiche.reset();
  }
  FinaliserGrid();
}

// Needs neither the grid nor the icon font nor an entity: the banner is created straight from its
// instantiator, with null for the collaborators, and a grey chosen by ASombre.
void CapturerBandeau(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  auto fiche = std::make_unique<TForm>(nullptr);
  fiche->SetPosition(poDesigned);
  fiche->SetBounds(100, 100, 640, 64);
  RefPtr<TInstanciateurFrameBandeauListeServeursADistance> instanciateur =
      New<TInstanciateurFrameBandeauListeServeursADistance>(nullptr, String());
  std::vector<TypeInfosMenus> menus;
  RefPtr<IInterface> fournisseur;
  TNVSkinFrame* bandeau = instanciateur->CreerFrameBandeau(fiche.get(), nullptr, nullptr, nullptr,
                                                           ASombre ? 0x00303030 : 0x00F4F4F4, String(), nullptr,
                                                           menus, fournisseur);
  bandeau->SetParent(fiche.get());
  bandeau->SetAlign(alClient);
  Capturer(fiche.get(), ANom);
}

// The real web-service entity with one answer fixed: the Windows service's state is 0 whatever the
// machine running the test has installed, so the picture does not depend on that machine.
class TServiceWebCaptureEssai : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

class CapturesEntites : public nvtest::TAdministrationEssai {
 protected:
  void CapturerAdministrationDistance(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    // The list's search button draws an icon-font glyph, as in the program: the
    // font registered here, whatever ran before in the process.
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserGrid();
    {
      // Declared before the entity, therefore destroyed after it: the server is still there while
      // the entity that uses its pipe is being released.
      nvtest::TServeurEssaiAdministration serveur;
      ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
      nvtest::TEntitePossedee<TServiceWebCaptureEssai> entite(NewObject<TServiceWebCaptureEssai>(
          RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(serveur.Tube())), u"",
          RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
          RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
          RefPtr<IAttente>(Attente.get()), nullptr));
      // The connection is not there as soon as the entity is built. The service is requested only
      // once it is, since TryGetService is asserted just below.
      ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); }));
      RefPtr<IServiceASAdministrationDistance> service;
      ASSERT_TRUE(entite->TryGetService(service));
      TypePlagesIp plages;
      plages.PlagesIpv4 = {{{10, 0, 0, 0}, {10, 0, 0, 255}}, {{192, 168, 1, 7}, {192, 168, 1, 7}}};
      service->AffecterPlagesIpAutorisees(plages);
      service->SetParametresAdministration(true, u"0.0.0.0", 21290);
      // The settings were sent through the service, not through this object, so it is refreshed
      // before the frame is built on the entity.
      entite->GetObjet<TGestionASAdministrationADistance>()->Actualiser();
      auto fiche = std::make_unique<TForm>(nullptr);
      fiche->SetPosition(poDesigned);
      fiche->SetBounds(100, 100, 620, 380);
      auto* frame = new TFrameAdministrationADistance(fiche.get(), entite.get());
      frame->SetParent(fiche.get());
      frame->SetAlign(alClient);
      Capturer(fiche.get(), ANom);
      fiche.reset();
    }
    FinaliserGrid();
  }
};

}  // namespace

// The name is the stem of both references, here entites-liste-serveurs-distants-96 and -144. The
// dark tests need a stem of their own, or they would be compared with the light pictures.
TEST(CapturesEntitesListe, ListeServeursADistance) { CapturerListe(false, "entites-liste-serveurs-distants"); }

TEST(CapturesEntitesListe, ListeServeursADistanceSombre) {
  CapturerListe(true, "entites-liste-serveurs-distants-sombre");
}

TEST(CapturesEntitesListe, BandeauListeServeursADistance) { CapturerBandeau(false, "entites-bandeau-liste-distante"); }

TEST(CapturesEntitesListe, BandeauListeServeursADistanceSombre) {
  CapturerBandeau(true, "entites-bandeau-liste-distante-sombre");
}

TEST_F(CapturesEntites, AdministrationADistance) {
  CapturerAdministrationDistance(false, "entites-administration-distance");
}

TEST_F(CapturesEntites, AdministrationADistanceSombre) {
  CapturerAdministrationDistance(true, "entites-administration-distance-sombre");
}
