// The error-report box of the console, end to end: an exception handed to the
// application's handler shows "Une erreur est survenue" with its message; the
// report button asks for a comment and the report is posted, from a secondary
// thread, to a local HTTP server started by the test, with the time the
// exception was caught and with no password or token in it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "application/objects/MessageSimple.h"
#include "application/settings/OptionsCommunProduits.h"
#include "assistance/developer/GestionRapportErreurAppGraphique.h"
#include "controls/dialogs/NVMessagesNCheckBox.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "controls/input/SaisirMemo.h"
#include "controls/labels/NVLabel.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/ServicesApplication.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "platform/loop/Application.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/assistance/developer/MessagesEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/internet/ServeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

NV_EXCEPTION_CLASS(EEssaiMessageSeul, Exception);
NV_EXCEPTION_CLASS(EEssaiIgnoree, Exception);
NV_EXCEPTION_CLASS(EEssaiIgnoreeDerivee, EEssaiIgnoree);

// A report server, the application's HTTP sessions, the reports sent to the
// server (the test address of the product options), and the manager.
class RapportErreurAppGraphique : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsCommunProduits.RapportErreurTest.urlactive = true;
    OptionsCommunProduits.RapportErreurTest.url = u"http://127.0.0.1:" + IntToStr(serveur_.Port()) + u"/rapport";
    sessions_ = RefPtr<ISessionsClientsHttp>(
        New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("sessions-rapport").string()), u"Essai/1.0"));
    gestion_ = New<TGestionRapportErreurAppGraphique>(
        essai_assistance::Application(FRANCE), sessions_, TClassesExceptions{TClasseException::De<EEssaiIgnoree>()},
        TClassesExceptions{TClasseException::De<EEssaiMessageSeul>()});
  }
  void TearDown() override {
    gestion_ = nullptr;
    OptionsCommunProduits.RapportErreurTest.urlactive = false;
    OptionsCommunProduits.RapportErreurTest.url.clear();
  }

  // The bodies posted so far, once n have arrived (the idle passes collect
  // the requests' threads meanwhile).
  std::vector<std::string> Rapports(size_t n) {
    std::vector<std::string> r;
    for (int i = 0; i < 300; ++i) {
      TServicesApplication::Invoquer(dsiIdle);
      r = serveur_.Requetes();
      if (r.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Their threads collected before the test goes on.
    for (int i = 0; i < 20; ++i) {
      TServicesApplication::Invoquer(dsiIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return r;
  }
  // The text of an element of the report journalled as JSON (body in hex).
  static std::string Corps(const std::string& AJournal) {
    const std::string cle = "\"corps\": \"";
    const size_t p = AJournal.find(cle);
    if (p == std::string::npos) return {};
    std::string hex = AJournal.substr(p + cle.size());
    hex = hex.substr(0, hex.find('"'));
    std::string r;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) r += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return r;
  }
  static std::string Element(const std::string& ACorps, const std::string& ANom) {
    const size_t vide = ACorps.find("<" + ANom + "/>");
    const size_t p = ACorps.find("<" + ANom + ">");
    if (p == std::string::npos) return vide == std::string::npos ? "(absent)" : "";
    const size_t debut = p + ANom.size() + 2;
    return ACorps.substr(debut, ACorps.find("</" + ANom + ">") - debut);
  }

  nvtest::ServeurHttpEssai serveur_;
  essai_developpeur::MessagesRecueillis recueil_;
  RefPtr<ISessionsClientsHttp> sessions_;
  RefPtr<TGestionRapportErreurAppGraphique> gestion_;
};

TNVCustomBoiteDeDialogue* BoiteRapport(TCustomForm* AFiche) {
  auto* boite = dynamic_cast<TNVInformationNCheckBox*>(AFiche);
  EXPECT_NE(boite, nullptr) << ToUtf8(AFiche->ClassName());
  return boite;
}

}  // namespace

TEST_F(RapportErreurAppGraphique, ClosingTheCommentFormStillSendsTheReportWithTheCatchTime) {
  essai_dialogues::ActeurModalImbrique acteur;
  TDateTime dateRetenue{}, dateClic{};
  String titre, texte;
  acteur.Pendant([&](TCustomForm* f) {
    TNVCustomBoiteDeDialogue* boite = BoiteRapport(f);
    ASSERT_NE(boite, nullptr);
    RefPtr<INCheckBoxable> ncheck;
    ASSERT_TRUE(Supports(static_cast<TComponent*>(boite), ncheck));
    titre = ncheck->GetTitreMessage();
    texte = ncheck->GetTexteMessage();
    EXPECT_EQ(gestion_->Boite(), boite);
    ASSERT_NE(gestion_->ExceptionAffichee(), nullptr);
    EXPECT_EQ(gestion_->ExceptionAffichee()->Message(), u"Division par zéro");
    dateRetenue = gestion_->DateException();
    // The user reads the box a while before sending.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    dateClic = UtcMsEnDateTime(MaintenantUtcMs(), false);
    ASSERT_NE(boite->BoutonCree(NVBRappErr), nullptr);
    boite->BoutonCree(NVBRappErr)->Click();
  });
  String captionMemo, libelleMemo, aideMemo;
  acteur.Pendant([&](TCustomForm* f) {
    auto* memo = dynamic_cast<TFicheMemo*>(f);
    ASSERT_NE(memo, nullptr) << ToUtf8(f->ClassName());
    captionMemo = memo->Caption();
    libelleMemo = memo->Libelle()->Caption();
    aideMemo = memo->Information()->Caption();
    EXPECT_TRUE(memo->Memo()->Text().empty());
    memo->Memo()->SetText(u"tapé mais pas validé");
    f->Close();  // closed without validating
  });
  const TDateTime avant = UtcMsEnDateTime(MaintenantUtcMs(), false);
  ::Application()->HandleException(EDivByZero(u"Division par zéro"));
  const TDateTime apres = UtcMsEnDateTime(MaintenantUtcMs(), false);

  EXPECT_EQ(titre, u"Une erreur est survenue");
  EXPECT_EQ(texte, u"Division par zéro");
  EXPECT_EQ(captionMemo, u"Envoi du rapport d'erreur");
  EXPECT_EQ(libelleMemo, u"Complément d'informations");
  EXPECT_EQ(aideMemo,
            u"Merci de saisir ici les circonstances d'utilisation ayant générées l'erreur (fonctionnalité utilisée, "
            u"commande activée ...)");
  // Once the box has gone, nothing is remembered.
  EXPECT_EQ(gestion_->Boite(), nullptr);
  EXPECT_EQ(gestion_->ExceptionAffichee(), nullptr);
  EXPECT_GE(dateRetenue.Value, avant.Value);
  EXPECT_GE(dateClic.Value - dateRetenue.Value, 1.0 / 86400);
  EXPECT_LE(dateClic.Value, apres.Value);

  const auto requetes = Rapports(1);
  ASSERT_EQ(requetes.size(), 1u);
  EXPECT_NE(requetes[0].find("\"methode\": \"POST\""), std::string::npos) << requetes[0];
  EXPECT_NE(requetes[0].find("\"chemin\": \"/rapport\""), std::string::npos) << requetes[0];
  EXPECT_NE(requetes[0].find(R"("Content-Type": "application/xml; charset=\"utf-8\"")"), std::string::npos)
      << requetes[0];
  const std::string corps = Corps(requetes[0]);
  EXPECT_EQ(Element(corps, "ClassName"), "EDivByZero") << corps;
  EXPECT_EQ(Element(corps, "CauseTechnique"), "Division par zéro");
  EXPECT_EQ(Element(corps, "Commentaire"), "");
  // The time the exception was caught, not the time of the click.
  EXPECT_EQ(Element(corps, "DateMachine"), ToUtf8(DateXmlRapportErreur(dateRetenue)));
  EXPECT_NE(Element(corps, "DateMachine"), ToUtf8(DateXmlRapportErreur(dateClic)));
  // The product of the application information given to the manager.
  EXPECT_NE(corps.find("PaysDistrib=\"FR\""), std::string::npos) << corps;
}

TEST_F(RapportErreurAppGraphique, TheReportCarriesTheCommentButNoSecret) {
  essai_dialogues::ActeurModalImbrique acteur;
  acteur.Pendant([&](TCustomForm* f) {
    TNVCustomBoiteDeDialogue* boite = BoiteRapport(f);
    ASSERT_NE(boite, nullptr);
    essai_forms::Cliquer(boite->BoutonCree(NVBRappErr), 3, 3);
  });
  acteur.Pendant([&](TCustomForm* f) {
    auto* memo = dynamic_cast<TFicheMemo*>(f);
    ASSERT_NE(memo, nullptr);
    memo->Memo()->SetText(u"J'ai saisi mot de passe : Sésame-42 <puis> validé\r\nAuthorization: Basic am9objpzM2NyM3Q=");
    essai_forms::Cliquer(memo->BoutonValider(), 3, 3);
  });
  ::Application()->HandleException(
      EConvertError(u"Connexion https://jean:Hunter2Secret@serveur.essai/ refusée (password=Hunter2Secret, "
                    u"\"access_token\": \"eyJhbGciOi.planté\", Bearer abcDEF123456)"));
  const auto requetes = Rapports(1);
  ASSERT_EQ(requetes.size(), 1u);
  const std::string corps = Corps(requetes[0]);
  for (const char* secret : {"Hunter2Secret", "Sésame-42", "eyJhbGciOi", "abcDEF123456", "am9objpzM2NyM3Q="})
    EXPECT_EQ(corps.find(secret), std::string::npos) << secret << " dans " << corps;
  EXPECT_EQ(Element(corps, "CauseTechnique"),
            "Connexion https://jean:****@serveur.essai/ refusée (password=****, \"access_token\": \"****\", Bearer ****)")
      << corps;
  // The comment typed, its angle brackets and apostrophes as spaces.
  const std::string commentaire = Element(corps, "Commentaire");
  EXPECT_EQ(commentaire.rfind("J ai saisi mot de passe : ****  puis  validé", 0), 0u) << commentaire;
  EXPECT_NE(commentaire.find("Authorization: ****"), std::string::npos) << commentaire;
}

TEST_F(RapportErreurAppGraphique, TheClassDecidesWhatIsShown) {
  // Ignored (or derived from an ignored class): nothing at all, no box (a box
  // would wait for ever here: no actor closes it).
  ::Application()->HandleException(EEssaiIgnoreeDerivee(u"ignorée"));
  // Message-only: its message as the title of an information box; nothing
  // with an empty message.
  ::Application()->HandleException(EEssaiMessageSeul(u""));
  ::Application()->HandleException(EEssaiMessageSeul(u"Fichier introuvable"));
  EXPECT_EQ(recueil_.messages->Messages, std::vector<String>{u"Fichier introuvable|Une erreur est survenue"});
  EXPECT_TRUE(Rapports(0).empty());
}

TEST_F(RapportErreurAppGraphique, ClosingTheBoxSendsNothing) {
  essai_dialogues::ActeurModalImbrique acteur;
  acteur.Pendant([&](TCustomForm* f) {
    TNVCustomBoiteDeDialogue* boite = BoiteRapport(f);
    ASSERT_NE(boite, nullptr);
    EXPECT_TRUE(boite->BoutonCree(NVBFermer) && boite->BoutonCree(NVBFermer)->Visible());
    boite->BoutonCree(NVBFermer)->Click();
  });
  ::Application()->HandleException(Exception(u"sans rapport"));
  EXPECT_EQ(gestion_->Boite(), nullptr);
  EXPECT_TRUE(Rapports(0).empty());
  // The manager gone, its sender goes with it: a report is dropped.
  gestion_ = nullptr;
  TypeDonneesRapportErreur d;
  EXPECT_FALSE(EnvoyerRapportErreur(d));
}

namespace {

void CapturerBoiteRapport(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  // The caption's icon is an icon-font glyph, as in the program: the font registered
  // here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(TGestionRapportErreurAppGraphique::CreerBoite(
      nullptr, u"La conversion de \"12,5,3\" en nombre a échoué : le texte n'est pas un nombre valide."));
  essai_controls::CapturerFiche(boite.get(), ANom);
}

}  // namespace

TEST(CapturesRapportErreur, Boite) { CapturerBoiteRapport(false, "rapport-erreur"); }
TEST(CapturesRapportErreur, BoiteSombre) { CapturerBoiteRapport(true, "rapport-erreur-sombre"); }
