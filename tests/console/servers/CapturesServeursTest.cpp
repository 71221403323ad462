// Screenshots of the managed-server dialogs and of the publication frame at
// 96 and 144 PPI, in the light theme (the frame also in the dark one),
// compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/elevation/AdministrationWindows.h"
#include "console/servers/FicheAjoutePlageIP.h"
#include "console/servers/FrameParametresPublicationServeurSecondaire.h"
#include "console/servers/FicheSaisieLibellesServeurAdministre.h"
#include "communication/InitialisationCommunication.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "grid/InitialisationGrid.h"
#include "platform/forms/qt/QtAccess.h"
#include "serialisation/Serialisation.h"
#include "tests/console/servers/ControleurPublicationEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "userbase/InitialisationUserbase.h"

using namespace forms;

TEST(CapturesServeurs, BlocIpv4) {
  // The appearance is put in place before the form is built. Being declared first, it is also
  // destroyed last, once the form is gone.
  essai_controls::ApparenceCapture claire(false);
  auto fiche = std::make_unique<TFicheAjoutePlageIP>(nullptr);
  fiche->InitialiserBlocIpv4(CreerBlocIpv4({10, 0, 0, 0}, 8));
  essai_controls::CapturerFiche(fiche.get(), "serveurs-bloc-ip");
}

TEST(CapturesServeurs, PlageIpv4) {
  essai_controls::ApparenceCapture claire(false);
  auto fiche = std::make_unique<TFicheAjoutePlageIP>(nullptr);
  // A /32 prefix covers exactly one address, here 10.0.0.1.
  fiche->InitialiserBlocIpv4(CreerBlocIpv4({10, 0, 0, 1}, 32));
  essai_controls::CapturerFiche(fiche.get(), "serveurs-plage-ip", [&] {
    // The bounds are read before the click, as the check below compares both states: switching to
    // the range option must neither move nor resize the form.
    const TRect avant = fiche->BoundsRect();
    essai_forms::Cliquer(fiche->irdbtnConfigPlage, 5, 8);
    EXPECT_EQ(fiche->BoundsRect(), avant);
  });
}

TEST(CapturesServeurs, LibellesServeur) {
  essai_controls::ApparenceCapture claire(false);
  auto fiche = std::make_unique<TFicheSaisieLibellesServeurAdministre>(nullptr);
  fiche->SetLibelles(u"SRV-PEDAGO", u"Serveur du réseau pédagogique");
  essai_controls::CapturerFiche(fiche.get(), "serveurs-libelles");
}

namespace {

// A plain function, because its address is stored in the elevation hooks. Its constant answer
// keeps the pictures the same whatever account runs the tests.
bool ConsoleNonElevee() { return false; }

// The web service's frame fills its options as the service holds them.
class TFramePublicationCapture : public TFrameParametresPublicationServeurSecondaire {
 public:
  using TFrameParametresPublicationServeurSecondaire::TFrameParametresPublicationServeurSecondaire;
  // Constants are written straight into the controls, so the picture depends on no stored option.
  // The size field is enabled explicitly to go with its ticked box.
  void ChargerOptionsTraitement() override {
    EditTailleLimite->SetCaption(u"4096");
    cbAppliquerTailleLimite->SetCheckedSilently(true);
    cbDiffererErreur401->SetCheckedSilently(true);
    EditTailleLimite->SetEnabled(true);
  }
};

// The tests fill this aggregate with brace lists, so the order of the fields matters. A list may
// stop before the last one, which then keeps its default of false.
struct PublicationCapture {
  TypeGenreServeurSecondaire genre;
  std::vector<String> adresses;
  String ecoute;
  TypeEtatServeur etat;
  bool locales;
  // Pictured with the listening port's in-place editor open.
  bool editionPort = false;
};

// The frame on a form of its own size, laid out again at 144 PPI; the
// console is not elevated (the reserve button carries the shield).
void CapturerPublication(bool ASombre, const PublicationCapture& APublication, const std::string& ANom) {
  // Called once per resolution. Without port editing it compares the form directly; otherwise it
  // opens the editor, compares while it is open, then closes it.
  auto conforme = [&](TForm* AFiche, TFrameParametresPublicationServeurSecondaire* AFrame, const std::string& ANomImage) {
    if (!APublication.editionPort) {
      EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AFiche), ANomImage));
      return;
    }
    // The frame has two port fields, and the radio button's current state tells which one to
    // click.
    TNVPanelEdit* champ = AFrame->RBUneCarteReseau->Checked() ? AFrame->Edit1CRPort : AFrame->EditPCRPortEcoute;
    essai_editeurs::ActeurEditeur acteur;
    // The step is queued before the click that opens the editor, and does its work while the
    // editor is there. Escape comes after the picture, so that no editor stays open when the form
    // is next rescaled.
    acteur.Puis([&] {
      EXPECT_NE(essai_editeurs::EditeurOuvert(), nullptr);
      EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(AFiche), ANomImage));
      essai_forms::Touche(Qt::Key_Escape);
    });
    // The click lands 6 pixels from the left edge at mid-height. The height is read at that
    // moment, so the point stays centred after scaling.
    essai_forms::Cliquer(champ, 6, champ->Height() / 2);
    essai_forms::Pomper();
    // If the queued step never ran, none of its expectations would fail and the test would pass
    // without comparing any picture. This check rules that out.
    EXPECT_TRUE(acteur.Fini());
  };
  // Each publication test comes through here, so these registrations must bear being repeated
  // within one process.
  RecenserSerialisation();
  RecenserCommunication();
  RecenserUserbase();
  essai_controls::ApparenceCapture apparence(ASombre);
  // The addresses list's search button draws an icon-font glyph, as in the
  // program: the font registered here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  TypeElevationAdministrationWindows e;
  e.EstAdministrateur = &ConsoleNonElevee;
  // This setting and the grid's initialisation outlive the block below and are undone after it.
  // Code added in between must not return early, or later tests would inherit them.
  DefinirElevationAdministrationWindows(e);
  {
    // The inner scope destroys the form, then the controller, then the base. That order matters:
    // the frame was given a raw pointer to the controller, which itself keeps one to the base. All
    // three are gone before the grid is finalised.
    nvtest::TBaseUTITenue base;
    auto controleur = New<essai_publication::TControleurPublicationEssai>(base.Base);
    TypeServeurSecondaire s = base->Secondaires->ArticleVide();
    // The GUID changes at every run, so nothing visible in the picture may depend on it.
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = nvtest::CreerServeurDonnees(base->Serveurs, u"SRV1");
    s.Genre = APublication.genre;
    s.NomPublie = APublication.genre == GSS_ServeurHttp ? u"SRV1 - NET" : u"SRV1 - SW";
    s.ParametresPublication.AdressesIPLocale = APublication.adresses;
    s.ParametresPublication.AdresseIPEcoute = APublication.ecoute;
    s.ParametresPublication.PortTcpEcoute = 8443;
    s.ParametresPublication.Chiffre = true;
    s.ParametresPublication.Racine = APublication.genre == GSS_ServeurHttp ? u"ts" : u"tssw";
    s.ParametresPublication.NomMachineLocal = u"poste-cdi";
    const uint32_t n = base->Secondaires->CreerArticle(s);

    auto fiche = std::make_unique<TForm>(nullptr);
    fiche->SetPosition(poDesigned);
    // Only the width of 640 lasts; the height of 400 is provisional until `ajuster` fits the form
    // to the frame.
    fiche->SetBounds(100, 100, 640, 400);
    auto* frame = new TFramePublicationCapture(fiche.get(), controleur.get());
    frame->SetParent(fiche.get());
    frame->SetAlign(alTop);
    frame->Afficher(n, APublication.etat, APublication.locales);
    // The order counts: the frame is laid out first, as its resulting height then becomes the
    // form's client height. It runs again after scaling, when the height has changed.
    auto ajuster = [&] {
      frame->Disposer();
      fiche->SetClientHeight(frame->Height());
      essai_forms::Pomper();
    };
    fiche->Show();
    essai_forms::Pomper();
    ajuster();
    essai_controls::VerifierDansLaFiche(frame, frame->ClientRect());
    conforme(fiche.get(), frame, ANom + "-96");
    forms::Application()->SetMainForm(fiche.get());
    // Going from 96 to 144 PPI is a factor of 1.5: a length of 20 pixels becomes 30.
    fiche->ScaleForPPI(144);
    essai_forms::Pomper();
    ajuster();
    essai_controls::VerifierDansLaFiche(frame, frame->ClientRect());
    conforme(fiche.get(), frame, ANom + "-144");
    // The application must let go of the form before the end of the block destroys it, or it would
    // keep a dangling pointer.
    forms::Application()->SetMainForm(nullptr);
  }
  DefinirElevationAdministrationWindows({});
  FinaliserGrid();
}

// The listening address is the second of the three local ones, so the picture shows a choice other
// than the first entry.
const PublicationCapture kPlusieursCartes{
    GSS_ServeurHttp, {u"192.168.1.10", u"192.168.1.11", u"10.0.0.5"}, u"192.168.1.11", ES_Arrete, true};

}  // namespace

TEST(CapturesServeurs, Publication) { CapturerPublication(false, kPlusieursCartes, "serveurs-publication"); }

TEST(CapturesServeurs, PublicationSombre) { CapturerPublication(true, kPlusieursCartes, "serveurs-publication-sombre"); }

TEST(CapturesServeurs, PublicationServiceWeb) {
  CapturerPublication(false, {GSS_ServeurServiceWeb, {u"192.168.1.10"}, u"", ES_Arrete, true},
                      "serveurs-publication-service-web");
}

// The one scenario with the state `ES_Lance` and `locales` at false; the others pass `ES_Arrete`
// and true.
TEST(CapturesServeurs, PublicationUtilisee) {
  CapturerPublication(false, {GSS_ServeurHttp, {u"192.168.1.10"}, u"", ES_Lance, false},
                      "serveurs-publication-utilisee");
}

// The listening port edited in place: the editor inside the field's frame,
// in the field's font, its number on the left as the field shows it.
TEST(CapturesServeurs, PublicationPortEnEdition) {
  // A copy is changed, since the constant is shared with the tests that picture the frame without
  // an editor.
  PublicationCapture p = kPlusieursCartes;
  p.editionPort = true;
  CapturerPublication(false, p, "serveurs-publication-port-en-edition");
}

TEST(CapturesServeurs, PublicationPortEnEditionSombre) {
  PublicationCapture p = kPlusieursCartes;
  p.editionPort = true;
  CapturerPublication(true, p, "serveurs-publication-port-en-edition-sombre");
}
