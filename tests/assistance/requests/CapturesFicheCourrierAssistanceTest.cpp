// Screenshots of the support request form (as the console opens it, with
// the screen capture offered) and of its two small windows, at 96 and 144
// PPI, in the light and the dark theme.
#include <gtest/gtest.h>

#include <memory>

#include "assistance/requests/FicheChangementAdresseContact.h"
#include "assistance/requests/FicheCourrierAssistance.h"
#include "assistance/requests/FicheCourrierParamAvances.h"
#include "assistance/requests/FicheListeTokenZIR.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/assistance/requests/CourrierAssistanceEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"

using namespace forms;
using namespace essai_requetes;

namespace {

// A temporary-access request, as a caller that grants accesses brings it.
class AccesTemporaireEssai : public TAvecInterfaces<TObjetInterfacable, IPieceJointeInfosAccesBaseClient> {
 public:
  AccesTemporaireEssai() : TAvecInterfaces(true) {}
  bool GetAJoindre() override { return true; }
  void SetAJoindre(bool) override {}
  bool EstDisponible() override { return true; }
  bool EstFichier() override { return false; }
  String GetLibelle() override { return u""; }
  String GetNomFichier() override { return u""; }
  bool Ecrire(TStream&) override { return true; }
  void SetNomDemandeur(StringView) override {}
  void SetDescription(StringView) override {}
  void SetNbJours(int32_t) override {}
  void AccesEnTantQueMoiMeme() override {}
  void SansAccesEnTantQueMoiMeme() override {}
  void AccesAutresPersonnes() override {}
  void SansAccesAutresPersonnes() override {}
  bool AutresPersonnesDemandees() override { return false; }
};

// Token list manager for the capture: filling and applying do nothing, so the table keeps the rows
// it already had, while revocation is reported as permitted.
class GestionnaireTokensCapture : public TAvecInterfaces<TObjetInterfacable, IGestionnaireListeTokenZIR> {
 public:
  GestionnaireTokensCapture() : TAvecInterfaces(true) {}
  void Remplir(TTableAffTokenZIR*) override {}
  void Appliquer(TTableAffTokenZIR*) override {}
  bool PermetRevocation() override { return true; }
};

// Reuses the in-memory attachment of PieceJointeEssai with the three bytes "PNG" as content. The
// third argument is aJoindre, so the capture is offered but starts out not chosen; availability
// keeps its default, true.
class CaptureEcranEssai : public PieceJointeEssai {
 public:
  CaptureEcranEssai() : PieceJointeEssai(u"capture.png", "PNG", false) {}
  String GetLibelle() override { return u"la capture d'écran"; }
};

// Fills a request with sample values, binds a form to it and captures the form under ANom. The
// locals are destroyed in reverse order: the form goes first, then the request it points at, then
// the application whose services the request was given.
void CapturerFormulaire(bool ASombre, const std::string& ANom, TypeOptionBaseJointe AOption = objSansBaseJointe,
                        bool AAcces = false) {
  essai_controls::ApparenceCapture apparence(ASombre);
  essai_police::ChargerPoliceArdelFontEssai();
  // No server is started for this address: the form is filled and captured, and nothing here sends
  // the request.
  ApplicationCourrierEssai application(u"http://127.0.0.1:9/");
  // Registered before the request is built. The destructor of application sets the calculator back
  // to null, so this choice does not reach the next test.
  RecenserCalculateurStrategie(New<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_PermettreChoix).get());
  TypePiecesJointesCourrierAssistance pieces{New<CaptureEcranEssai>()};
  // The access request goes after the screen capture, so the list holds one attachment by default
  // and two when AAcces is true.
  if (AAcces) pieces.push_back(New<AccesTemporaireEssai>());
  TCourrierAssistanceUtile courrier(application.Information.get(), application.SessionsHttp(),
                                    application.Attente.get(), nullptr, pieces);
  RefPtr<GestionnaireTokensCapture> gestionnaire = New<GestionnaireTokensCapture>();
  // The sample values are set after Init, so what is captured does not depend on an identity
  // remembered by an earlier run.
  courrier.Init();
  courrier.SetNumeroClient(u"12345");
  courrier.SetNomExpediteur(u"Jean Dupont");
  courrier.SetNomEtablissement(u"Lycée Pasteur");
  courrier.SetTelephone(TypeTelephone::Create(u"33", u"0123456789"));
  courrier.SetAdresseExpediteur(u"jean.dupont@lycee-pasteur.fr");
  courrier.SetEmailContact(u"assistance@norvane.fr");
  courrier.SetObjetDemande(u"Impression des bulletins");
  courrier.SetDescriptionTexte(u"Les bulletins sortent vides depuis la mise à jour.");
  auto fiche = std::make_unique<TFicheEnvoiCourrierAssistance>(nullptr);
  // With a base to choose: the name typed so far, the box ticked.
  if (AOption == objBaseJointeAChoisir) {
    courrier.SetAvecBase(true);
    courrier.SetNomBase(u"/srv/bases/lycee-pasteur.base");
  }
  // The token manager goes to the form only together with an access request; otherwise the form
  // receives null. The local gestionnaire keeps its reference until after the form is destroyed.
  fiche->Initialiser(&courrier, AOption, AAcces ? gestionnaire.get() : nullptr);
  essai_controls::CapturerFiche(fiche.get(), ANom);
}

// Captures the advanced settings window alone. It needs no published application and no request,
// just the sending method it opens on, here SMTP.
void CapturerParamAvances(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  auto fiche = std::make_unique<TFicheCourrierParamAvances>(nullptr);
  fiche->Initialiser(TCourrierAssistance::me_Smtp);
  essai_controls::CapturerFiche(fiche.get(), ANom);
}

// Captures the contact address window. The sample address has a dot where the @ would stand, so
// the picture covers the error state and not the ordinary one.
void CapturerAdresseContact(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  auto fiche = std::make_unique<TFicheChangementAdresseContact>(nullptr);
  // Not well formed: shown in red.
  fiche->SetAdresse(u"assistance.norvane.fr");
  essai_controls::CapturerFiche(fiche.get(), ANom);
}

}  // namespace

// The plain form, with neither base nor access request. Each test passes its own capture name,
// since that name is what tells the pictures apart.
TEST(CapturesCourrierAssistance, Formulaire) { CapturerFormulaire(false, "courrier-assistance"); }
TEST(CapturesCourrierAssistance, FormulaireSombre) { CapturerFormulaire(true, "courrier-assistance-sombre"); }
// The base option also makes CapturerFormulaire tick the base and fill in a path before the form
// is initialised.
TEST(CapturesCourrierAssistance, FormulaireAvecBaseAChoisir) {
  CapturerFormulaire(false, "courrier-assistance-base", objBaseJointeAChoisir);
}
// Combines the base to choose with the access request, the one case here where the form is given a
// token manager.
TEST(CapturesCourrierAssistance, FormulaireAvecAccesTemporaire) {
  CapturerFormulaire(false, "courrier-assistance-acces", objBaseJointeAChoisir, true);
}
TEST(CapturesCourrierAssistance, ParametresAvances) { CapturerParamAvances(false, "courrier-parametres-avances"); }
TEST(CapturesCourrierAssistance, ParametresAvancesSombre) {
  CapturerParamAvances(true, "courrier-parametres-avances-sombre");
}
TEST(CapturesCourrierAssistance, AdresseContact) { CapturerAdresseContact(false, "courrier-adresse-contact"); }
TEST(CapturesCourrierAssistance, AdresseContactSombre) {
  CapturerAdresseContact(true, "courrier-adresse-contact-sombre");
}
