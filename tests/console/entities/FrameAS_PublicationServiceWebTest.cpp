// The web service's publication-settings tab over an entity of the test
// server: the message-size limit checked before anything is sent (the
// refused entries and the limits that pass), the limit's box enabling its
// field and reaching the service, the delayed 401 answer, the home page's
// suffix, the frame shown for nothing without a user base, and its
// registration with the tabs engine.
#include <gtest/gtest.h>

#include "console/entities/EcransServiceWebTS.h"
#include "console/entities/FrameAS_PublicationServiceWeb.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/controls/Image.h"
#include "tests/console/entities/EntitesServiceWebEssai.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/console/entities/JeuCouleursConsoleEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "userscreens/loading/GestionASBaseUTI.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

using namespace forms;
using nvtest::TServeurEssaiAdministration;

namespace {

// Checks the frame by setting its controls from code, calling its handlers directly and comparing
// what the field shows with what the publication object of the entity holds. A test that needs
// live values starts a server, builds the entity on its pipe, connects it, then builds the frame,
// in that order. Two other tests name a pipe that no server is started for and check what the
// frame answers without data. Messages of the console are noted in Messages and those coming from
// the server in Ecrans->Messages, so a refusal made locally can be told from a change the service
// has announced. The captures reuse the same fixture, and the last test covers the number parser
// on its own.
constexpr char16_t kTailleInvalide[] = u"La taille spécifiée pour les messages doit être comprise entre 1 et 9999999.";

class FrameAS_PublicationServiceWeb : public essai_entites::TEcransServiceWebEssai {
 protected:
  // Hote is both owner and parent, and the frame is shown and its messages pumped before the
  // options are loaded. For the server's values to appear, Connecter must have run on the entity
  // first.
  TFrameTS_ParametresPublicationServiceWeb* Frame(TGestionServeurAdministreServiceWebTS* AEntite) {
    auto* frame = new TFrameTS_ParametresPublicationServiceWeb(Hote.get(), AEntite);
    frame->SetParent(Hote.get());
    Hote->Show();
    essai_forms::Pomper();
    frame->ChargerOptionsTraitement();
    return frame;
  }
};

// Goes through six refused entries, a pause, then three accepted ones. A refusal must leave three
// traces: one console message, the service's limit unchanged and the field put back to that limit.
TEST_F(FrameAS_PublicationServiceWeb, LaTailleLimiteNEnvoieQueDeUnA9999999) {
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  // Displayed: the server's messages are shown as they come.
  RefPtr<nvtest::TControleAffichageEssai> affichage = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(RefPtr<IControleAffichageEntite>(affichage.get()));
  Connecter(entite.get());
  auto* publication = entite->GetObjet<TGestionASPublicationServiceWeb>();
  TFrameTS_ParametresPublicationServiceWeb* frame = Frame(entite.get());
  // 4194304 is 4 * 1024 * 1024, the limit the test server starts with and the value each refused
  // entry must fall back to.
  EXPECT_EQ(frame->EditTailleLimite->Caption(), u"4194304");
  EXPECT_TRUE(frame->cbAppliquerTailleLimite->Checked());
  EXPECT_TRUE(frame->EditTailleLimite->Enabled());

  // "0" and "10000000" lie just outside the range 1 to 9999999. "-5" is a readable number but too
  // small, while "abc", "12 34" and the empty text give no number at all.
  for (const char16_t* refusee : {u"0", u"-5", u"10000000", u"abc", u"12 34", u""}) {
    // Emptied at each pass, since the comparison below wants exactly one message and would
    // otherwise also see those of the earlier entries.
    Messages.notes->Notes.clear();
    frame->EditTailleLimite->SetCaption(refusee);
    frame->SurModificationTailleLimite();
    EXPECT_EQ(Messages.Textes(), std::vector<String>{kTailleInvalide}) << ToUtf8(refusee);
    EXPECT_EQ(publication->ParametresServiceWeb().TailleLimite, 4 * 1024 * 1024) << ToUtf8(refusee);
    EXPECT_EQ(frame->EditTailleLimite->Caption(), u"4194304") << "le champ reprend la limite du service";
  }
  // Nothing reached the service: it would have told each change.
  Patienter(200);
  EXPECT_TRUE(Ecrans->Messages.empty());

  // The expectation above does not stop the test when it fails, so the list is emptied here to
  // make index 0 below the answer to the first accepted entry.
  Ecrans->Messages.clear();
  // Both ends of the range pass. " 2048 " shows that surrounding spaces are ignored and that the
  // field is rewritten from the number, as "2048".
  for (const char16_t* acceptee : {u"1", u"9999999", u" 2048 "}) {
    Messages.notes->Notes.clear();
    frame->EditTailleLimite->SetCaption(acceptee);
    frame->SurModificationTailleLimite();
    EXPECT_TRUE(Messages.notes->Notes.empty()) << ToUtf8(acceptee);
    const int64_t attendue = *LireEntierDecimal(acceptee);
    EXPECT_EQ(publication->ParametresServiceWeb().TailleLimite, attendue);
    EXPECT_EQ(frame->EditTailleLimite->Caption(), IntToStr(attendue));
  }
  // The service's announcements arrive after the handlers have returned, hence the wait. It is an
  // ASSERT because the lines below index the list.
  ASSERT_TRUE(Attendre([&] { return Ecrans->Messages.size() >= 3; }));
  EXPECT_EQ(Ecrans->Messages[0].Texte, u"Taille limite modifiée : 1");
  EXPECT_EQ(Ecrans->Messages[1].Texte, u"Taille limite modifiée : 9999999");
}

TEST_F(FrameAS_PublicationServiceWeb, DecocherRejeterDesactiveLeChampEtLeServiceLeSait) {
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  Connecter(entite.get());
  auto* publication = entite->GetObjet<TGestionASPublicationServiceWeb>();
  TFrameTS_ParametresPublicationServiceWeb* frame = Frame(entite.get());
  // The box starts ticked, so unticking it first and ticking it again makes both passes a real
  // change.
  for (bool coche : {false, true}) {
    frame->cbAppliquerTailleLimite->SetCheckedSilently(coche);
    frame->SurClicAppliquerTailleLimite();
    EXPECT_EQ(frame->EditTailleLimite->Enabled(), coche);
    EXPECT_EQ(publication->ParametresServiceWeb().AppliquerTailleLimite, coche);
  }
  // Loaded unticked, the field comes disabled.
  frame->cbAppliquerTailleLimite->SetCheckedSilently(false);
  frame->SurClicAppliquerTailleLimite();
  // Enabled by hand against the unticked box, so that the disabled state found below can come only
  // from the reload.
  frame->EditTailleLimite->SetEnabled(true);
  frame->ChargerOptionsTraitement();
  EXPECT_FALSE(frame->cbAppliquerTailleLimite->Checked());
  EXPECT_FALSE(frame->EditTailleLimite->Enabled());

  // The opposite of the value read is sent, which keeps the check meaningful whichever value the
  // service starts with.
  const bool avant = publication->ParametresServiceWeb().DiffererErreur401;
  frame->cbDiffererErreur401->SetCheckedSilently(!avant);
  frame->SurClicDiffererErreur401();
  EXPECT_EQ(publication->ParametresServiceWeb().DiffererErreur401, !avant);
  EXPECT_TRUE(Messages.notes->Notes.empty());
}

// With no connection the frame still finds its publication and its base loader through the entity.
// The server number stays 0, meaning not found in a user base, and the suffix is "fr".
TEST_F(FrameAS_PublicationServiceWeb, SansBaseLeCadreNeMontreRienEtLaPageDAccueilEstEnFrancais) {
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  TFrameTS_ParametresPublicationServiceWeb* frame = Frame(entite.get());
  EXPECT_EQ(frame->Publication(), entite->GetObjet<TGestionASPublicationServiceWeb>());
  EXPECT_EQ(frame->ChargeurBase(), entite->GetObjet<TGestionASBaseUTI>());
  EXPECT_EQ(frame->NumeroServeurSecondaire(), 0u);
  EXPECT_EQ(frame->GetSuffixeUrlNavigateur(), u"fr");
  // The periodic refresh reaches the frame while it lives, not after.
  entite->ServiceActualisation()->Actualiser(true);
  // Deleted before its owner Hote and before the entity. The refresh that follows has no
  // expectation: the check is that it runs to its end with the frame gone.
  delete frame;
  entite->ServiceActualisation()->Actualiser(true);
}

TEST_F(FrameAS_PublicationServiceWeb, LOngletDesParametresDeConnexionMontreCeCadre) {
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  EnregistrerEcransServiceWebTS();
  RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(entite.get(), u"PARAMETRESCONNEXION");
  ASSERT_NE(instanciateur, nullptr);
  // Created without an owner, so the unique_ptr alone destroys it. That is done before the screens
  // are withdrawn, after which the same key must give no factory.
  std::unique_ptr<TNVSkinFrame> frame(instanciateur->CreerFrame(nullptr));
  auto* publication = dynamic_cast<TFrameTS_ParametresPublicationServiceWeb*>(frame.get());
  ASSERT_NE(publication, nullptr);
  EXPECT_EQ(publication->Entite(), entite.get());
  frame.reset();
  RetirerEcransServiceWebTS();
  EXPECT_EQ(InstanciateurFrameASPour(entite.get(), u"PARAMETRESCONNEXION"), nullptr);
}

TEST_F(FrameAS_PublicationServiceWeb, AvecLaBaseLeCadreMontreLaPublicationDuService) {
  TServeurEssaiAdministration serveur(essai_entites::kServeurAvecPublication);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  // The GUID is passed here, unlike in the tests above, because the frame looks up its publication
  // in the user base by this identifier.
  auto entite = Entite(serveur.Tube(), serveur.Guid());
  Connecter(entite.get());
  ASSERT_TRUE(entite->GetObjet<TGestionASBaseUTI>()->BaseChargee());
  EXPECT_EQ(entite->IdentifiantServeur(), serveur.Guid());
  TBaseXiUTI* base = entite->GetObjet<TGestionASBaseUTI>()->GestionBase()->GetBase();
  EXPECT_NE(base->ServeursSecondaires()->NumeroDeGUID(serveur.Guid()), 0u);
  TFrameTS_ParametresPublicationServiceWeb* frame = Frame(entite.get());
  // Found by the service's identifier; not published: in use, address and name locked.
  EXPECT_NE(frame->NumeroServeurSecondaire(), 0u);
  EXPECT_EQ(frame->Etat(), ES_Lance);
  EXPECT_TRUE(frame->PanelOptionsTraitementsSvcW->Visible()) << "un service web local montre ses options";
  EXPECT_EQ(frame->EditTailleLimite->Caption(), u"4194304");
  EXPECT_EQ(frame->ImageExplication->Hint(), u"Cette publication est utilisée, l'adresse IP et le nom ne sont plus modifiables.");
}

// The tab of a local service whose publication the user base knows, at 96
// then 144 PPI: the publication's settings and the service's own options.
class CapturesPublicationServiceWeb : public FrameAS_PublicationServiceWeb {
 protected:
  // Compares one colour theme with its reference images at two scales. `ANom` is the stem of the
  // image names: "-96" and "-144" are appended to it.
  void Capturer(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    essai_entites::AppliquerJeuCouleursConsole();
    TServeurEssaiAdministration serveur(essai_entites::kServeurAvecPublication);
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    auto entite = Entite(serveur.Tube(), serveur.Guid());
    Connecter(entite.get());
    Hote->SetBounds(100, 100, 640, 400);
    TFrameTS_ParametresPublicationServiceWeb* frame = Frame(entite.get());
    frame->SetAlign(alTop);
    // With number 0 the frame would have no publication to show, and the images would compare the
    // wrong screen.
    ASSERT_NE(frame->NumeroServeurSecondaire(), 0u);
    // The frame lays itself out first, then the form takes its height, so the image holds the
    // whole frame and no empty band. It is called again after scaling, because the height has
    // changed.
    auto ajuster = [&] {
      frame->Disposer();
      Hote->SetClientHeight(frame->Height());
      essai_forms::Pomper();
    };
    ajuster();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-96"));
    forms::Application()->SetMainForm(Hote.get());
    // 144 over the 96 of the first image is a factor of 1.5.
    Hote->ScaleForPPI(144);
    essai_forms::Pomper();
    ajuster();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-144"));
    // Hote is destroyed in TearDown, so the application must not keep it as its main form.
    forms::Application()->SetMainForm(nullptr);
  }
};

TEST_F(CapturesPublicationServiceWeb, Claire) { Capturer(false, "publication-service-web-ts-claire"); }

TEST_F(CapturesPublicationServiceWeb, Sombre) { Capturer(true, "publication-service-web-ts-sombre"); }

// A negative number is read as such: the parser does not check the range, which is left to its
// caller.
TEST(LireEntierDecimal, SeulsLesChiffresDecimauxPassent) {
  EXPECT_EQ(LireEntierDecimal(u"42"), 42);
  EXPECT_EQ(LireEntierDecimal(u"-5"), -5);
  EXPECT_EQ(LireEntierDecimal(u"  7 "), 7);
  // The 20-digit number exceeds what 64 signed bits can hold, and the last text is an Arabic-Indic
  // digit, a digit for Unicode but not one of 0 to 9.
  for (const char16_t* t : {u"", u"-", u"4 2", u"0x10", u"1e3", u"12345678901234567890", u"٣"})
    EXPECT_FALSE(LireEntierDecimal(t).has_value()) << ToUtf8(t);
}

}  // namespace
