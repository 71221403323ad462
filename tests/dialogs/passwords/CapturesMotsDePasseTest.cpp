// Screenshots of the password screens at 96 and 144 PPI, in the light theme,
// compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/edits/NVComCtrls.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "dialogs/passwords/EcranMotDePasse.h"
#include "dialogs/passwords/FicheCreationNouvelUtilisateur.h"
#include "dialogs/passwords/FicheSaisirMotDePasse.h"
#include "dialogs/passwords/FrameParametreMotDePasse.h"
#include "dialogs/passwords/ViewerContraintesMDP.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/passwords/MotsDePasseEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Requires a letter, a digit and a special character; the mixed-case and identifier options stay
// out. Both captures that call Initialiser take their rules from here, so a change alters two
// reference images.
TypeOptionsGenerationMotDePasse OptionsCapturesMDP() {
  TypeOptionsGenerationMotDePasse o;
  o.Include(OGMDP_AvecAuMoinsUneLettre);
  o.Include(OGMDP_AvecAuMoinsUnChiffre);
  o.Include(OGMDP_AvecAuMoinsUnCaractereSpecial);
  return o;
}

}  // namespace

TEST(CapturesMotsDePasse, ReglesAvecConseil) {
  // Declared first, so it is destroyed last: the appearance stays set until the form is gone. The
  // other captures keep the same order.
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  // The CNIL's picture beside the advice, from the program's resources.
  const essai_listparts::RessourcesProgrammeEssai ressources;
  auto contexte = New<essai_mdp::TContexteMDPEssai>();
  // Too short for the recommendation: the advice shows.
  contexte->Parametres->SetTailleMinMotDePasse(8);
  RefPtr<IInformationApplication> infos = essai_mdp::InformationMDPEssai();
  // The form gets raw pointers to contexte and infos. Being declared after them, it is destroyed
  // before the references that keep them alive.
  auto fiche = std::make_unique<TFicheParametresSecuriteMotDePasse>(nullptr);
  fiche->AffecterContexte(contexte.get(), infos.get());
  essai_controls::CapturerFiche(fiche.get(), "mdp-regles");
}

TEST(CapturesMotsDePasse, Connexion) {
  essai_controls::ApparenceCapture claire(false);
  auto dlg = std::make_unique<TDlgVerificationMDP>(nullptr);
  // With true the login row is shown; with false it is hidden and no longer checked.
  dlg->ConfigurerSaisie(true, u"Le serveur SRV-PEDAGO demande vos codes d'administration.");
  essai_controls::CapturerFiche(dlg.get(), "mdp-connexion");
}

TEST(CapturesMotsDePasse, PremierSuperAdministrateur) {
  essai_controls::ApparenceCapture claire(false);
  RefPtr<IInformationApplication> infos = essai_mdp::InformationMDPEssai();
  auto fiche = std::make_unique<TFicheCreationNouvelUtilisateur>(nullptr);
  // The empty first argument leaves the form its default caption, and the text after it is the
  // explanation. Both password edits stay empty in the capture.
  fiche->Initialiser(u"", u"Ce compte pourra administrer toute la base.", OptionsCapturesMDP(), 10, infos.get());
  fiche->EditNom()->SetText(u"Durand");
  fiche->EditPrenom()->SetText(u"Paul");
  fiche->EditLogin()->SetText(u"pdurand");
  essai_controls::CapturerFiche(fiche.get(), "mdp-premier-superadmin");
}

TEST(CapturesMotsDePasse, SaisirMotDePasseAvecCoches) {
  essai_controls::ApparenceCapture claire(false);
  RefPtr<IInformationApplication> infos = essai_mdp::InformationMDPEssai();
  auto fiche = std::make_unique<TFicheSaisirMotDePasse>(nullptr);
  fiche->Initialiser(OptionsCapturesMDP(), 10, 40, {u"Durand", u"pdurand"}, infos.get());
  // Exactly 10 characters, with letters and digits but no special character: the text misses one
  // rule of OptionsCapturesMDP and equals neither forbidden string.
  fiche->Edit()->SetText(u"Soleil2024");
  essai_controls::CapturerFiche(fiche.get(), "mdp-saisir");
}

TEST(CapturesMotsDePasse, EditionDeSonMotDePasse) {
  essai_controls::ApparenceCapture claire(false);
  auto contexte = New<essai_mdp::TContexteMDPEssai>();
  // Registered before the screen is built, so the account exists whenever the screen reads it from
  // the context.
  contexte->AjouterActeur(7, u"Martin", u"jmartin", u"Ancien-Mdp1");
  RefPtr<IInformationApplication> infos = essai_mdp::InformationMDPEssai();
  auto fiche = std::make_unique<TEcranMotDePasse>(nullptr, contexte.get(), infos.get());
  essai_controls::CapturerFiche(fiche.get(), "mdp-edition");
}
