// What the console's own start-up joins, met as a person meets it: the
// console started as its program file starts it, then a sending of mails to
// outside addresses, a journal page loaded, an options file left by a
// developer, the statistics form of a list, an assertion in dialog mode, a
// report's preview mailed from a workstation whose mail settings are empty.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "application/objects/I_EvenementJournal.h"
#include "application/settings/OptionsLibrairies.h"
#include "console/journal/FrameJournalDesEvenements.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/waiting/NVMerePatience.h"
#include "controls/waiting/NVToastForm.h"
#include "dialogs/mail/FicheParametresInternet.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/translation/ChangementDeLangue.h"
#include "foundation/translation/HooksTraduction.h"
#include "foundation/translation/Traduction.h"
#include "serialisation/documents/DomXml.h"
#include "grid/columns/StatistiquesListe.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "internet/mailstorage/DemandeParametresInternet.h"
#include "internet/sending/EnvoiCourriersHtml.h"
#include "listparts/statistics/FicheStatistiquesListe.h"
#include "platform/core/Format.h"
#include "platform/forms/Menus.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/system/Registry.h"
#include "printing/engine/BlocImpression.h"
#include "printing/engine/Imprimable.h"
#include "printing/engine/Rapport.h"
#include "printing/preview/FicheApercuImp.h"
#include "printing/targets/CibleRapportImage.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"
#include "tests/programme/ConsoleLanceeEssai.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A batch to two outside addresses and one of the organisation, sent through
// the console's own sending objects, as its sending screens send.
RefPtr<IResultat> EnvoyerAuxAdressesHorsOrganisation() {
  TEnvoiCourriersHtml envoi(u"Norvane", u"", false);
  for (const char16_t* a : {u"zoe@ailleurs.fr", u"alain@dehors.com", u"paul@norvane.fr"}) {
    TCourrierHtml* c = envoi.AjouterCourrierHtml();
    c->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", a), gdeDirect);
    c->SetObjet(u"Objet");
    c->SetContenuHtml(u"<p>Bonjour</p>");
  }
  return envoi.EnvoyerTout(ObtenirParametresEmailPourEnvoi(), false, nullptr, false, nullptr);
}

}  // namespace

TEST(ConsoleJonctions, UnEnvoiAUneAdresseHorsOrganisationEstDemandeEtPartQuandOnValide) {
  nvtest::ServeurSmtpEssai serveur({});
  ASSERT_GT(serveur.Port(), 0);
  nvtest::ConsoleLancee console;
  RefPtr<IResultat> annule, valide;
  size_t apresAnnulation = 99;
  console.Executer([&](TApplicationAdminServiceWebTS& c) {
    // The workstation's settings: a sender of the organisation, the test's server.
    c.GetExtension<IStockageParametresInternet>()->SetParametresSmtp(
        nvtest::ParametresMailEssai(serveur.Port(), u"Jean", u"jean@norvane.fr"));
    // The person cancels the question, then sends again and validates it.
    console.CliquerAuProchainDialogue(NVBCancel);
    annule = EnvoyerAuxAdressesHorsOrganisation();
    apresAnnulation = serveur.Journal().size();
    console.CliquerAuProchainDialogue(NVBOK);
    valide = EnvoyerAuxAdressesHorsOrganisation();
  });
  // Asked each time, naming the outside addresses.
  ASSERT_EQ(console.Boites.size(), 2u);
  for (const String& texte : console.Textes)
    EXPECT_NE(texte.find(u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : "
                         u"alain@dehors.com, zoe@ailleurs.fr"),
              String::npos)
        << ToUtf8(texte);
  ASSERT_TRUE(annule && valide);
  EXPECT_TRUE(annule->EstErreur());
  EXPECT_EQ(annule->GetMessage(), u"L'envoi de courriers électroniques à des adresses hors Norvane a été annulé.");
  EXPECT_EQ(apresAnnulation, 0u);
  EXPECT_FALSE(valide->EstErreur()) << ToUtf8(valide->GetMessage());
  EXPECT_EQ(serveur.Journal().size(), 3u);
}

namespace {

// A journal of one page that notes whether a wait form was up while it was read.
class TSourceJournalPatience : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
  NV_CLASSE(TSourceJournalPatience, TObjetInterfacable);

 public:
  TSourceJournalPatience() : TAvecInterfaces(true) {}
  TDomDocument GetDocumentJournal(const std::vector<String>&, int32_t APage) override {
    Lectures.push_back(!nvtest::FichesAffichees<TNVMerePatience>().empty());
    if (APage != 0) return {};
    return TDomDocument::DepuisXml(
        u"<ROOT><EVENTS><EVENT><DATE>2026-03-05T14:07:09+01:00</DATE><STATUT>0</STATUT><MESSAGE>m</MESSAGE>"
        u"</EVENT></EVENTS></ROOT>");
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>&) override { return {}; }
  std::vector<bool> Lectures;
};

}  // namespace

TEST(ConsoleJonctions, UnePageDuJournalSeChargeSousUneFicheDAttente) {
  nvtest::ConsoleLancee console;
  RefPtr<TSourceJournalPatience> source = New<TSourceJournalPatience>();
  bool attenteFinie = false;
  console.Executer([&](TApplicationAdminServiceWebTS&) {
    // On the console's main window, as its journal tab holds it.
    forms::TCustomForm* principale = forms::Application()->MainForm();
    ASSERT_NE(principale, nullptr);
    std::unique_ptr<TFrameJournalDesEvenements> frame = std::make_unique<TFrameJournalDesEvenements>(principale);
    frame->SetParent(principale);
    frame->SetAlign(forms::alClient);
    frame->BringToFront();
    essai_forms::Pomper();
    frame->Initialiser(source.get(), {}, {}, nullptr, nullptr, nullptr);
    essai_forms::Pomper();
    // "Rafraîchir", as a person asks for the newest events.
    essai_forms::Cliquer(frame->BtnRafraichir, frame->BtnRafraichir->Width() / 2, frame->BtnRafraichir->Height() / 2);
    frame.reset();
    attenteFinie = nvtest::FichesAffichees<TNVMerePatience>().empty();
  });
  ASSERT_GE(source->Lectures.size(), 2u);
  EXPECT_TRUE(std::all_of(source->Lectures.begin(), source->Lectures.end(), [](bool b) { return b; }))
      << ::testing::PrintToString(source->Lectures);
  EXPECT_TRUE(attenteFinie);
}

TEST(ConsoleJonctions, LaLangueChoisieDonneSesTextesAuDemarrageEtLeControleLeVoit) {
  // The language a person chose for this program file (as the language
  // choice keeps it), then the language module's own default (French).
  const String programme = NomFichierModule(ModulePrincipal());
  struct Cas {
    LANGID choisie;  // 0: none chosen
    const char16_t* texte;
  };
  const Cas cas[] = {
      {1033, u"Incorrect installation: the resource module cannot be loaded."},
      {0, u"Installation incorrecte : impossible de charger le module de ressources."},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.choisie);
    nvtest::ConsoleLancee console;
    String texte;
    bool charge = false;
    console.Executer(
        [&](TApplicationAdminServiceWebTS&) {
          texte = LoadResString(SInstallationIncorrecte);
          RefPtr<IDictionnaireTraductions> d = TSingletonDictionnaireTraductions::GetDictionnaire();
          charge = d && d->EstCharge();
        },
        [&] {
          if (c.choisie != 0) EcrireLocaleRegistre(false, programme, c.choisie);
          else RegDeleteKeyValue(HKEY_CURRENT_USER, kCleLocalesRegistre, programme);
        });
    EXPECT_EQ(UNatureExecutable, kNatureDeveloppementRedirigee);
    EXPECT_TRUE(charge);
    EXPECT_EQ(texte, c.texte);
  }
}

TEST(ConsoleJonctions, UnFichierDOptionsLaisseParUnDeveloppeurEstLuSeulementSiOnLeVeut) {
  // The console started without parameters asks before it reads the file.
  for (const TNVBDBouton reponse : {NVBNo, NVBYes}) {
    SCOPED_TRACE(reponse == NVBYes ? "Oui" : "Non");
    const int32_t defaut = OptionsLibrairiesParDefaut().Interlocuteur.DelaiAttenteMax;
    OptionsLibrairies = OptionsLibrairiesParDefaut();
    nvtest::ConsoleLancee console;
    int32_t lu = -1;
    console.Executer([&](TApplicationAdminServiceWebTS&) { lu = OptionsLibrairies.Interlocuteur.DelaiAttenteMax; },
                     [&] {
                       const fs::path options = fs::path(ToUtf8(DossierInterneApplication())) / "Options Librairies.xml";
                       fs::create_directories(options.parent_path());
                       std::ofstream(options) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Options><Proprietes "
                                                 "nom=\"Interlocuteur\"><Integer nom=\"DelaiAttenteMax\" val=\"1234\"/>"
                                                 "</Proprietes></Options>";
                       console.CliquerAuProchainDialogue(reponse);
                     });
    EXPECT_EQ(console.Boites.size(), 1u);
    EXPECT_EQ(lu, reponse == NVBYes ? 1234 : defaut);
    OptionsLibrairies = OptionsLibrairiesParDefaut();
  }
}

namespace {

// A list of three columns over `n` articles, in the running console.
struct ListeStatistiques : essai_groupes::ListeGroupeeEssai {
  explicit ListeStatistiques(int n) {
    niveauMax = 1;
    auto* nom = Colonne(u"Nom", u"Nom", 90);
    auto* a = Colonne(u"A", u"Quantité", 70);
    auto* b = Colonne(u"B", u"Prix", 70);
    for (int i = 1; i <= n; ++i) {
      const uint32_t art = Noeud(0, Format(u"Ligne %d", {i}));
      nom->textes[art] = Format(u"Ligne %d", {i});
      a->textes[art] = Format(u"%d", {i * 10});
      b->textes[art] = Format(u"%d", {i * 3});
    }
    Lier();
    liste->ActiverExportCSV();
    // On the console's main window, as its screens hold their lists.
    liste->SetParent(forms::Application()->MainForm());
    liste->BringToFront();
    essai_forms::Pomper();
  }
  ~ListeStatistiques() {
    liste->SetParent(fiche);
  }
  TNorvaneListe* g() const { return liste->Liste(); }
  int32_t Ligne(int32_t n) const { return g()->FixedRows() + n - 1; }
  // The statistics as a person opens them: the entry of the list's export menu.
  TFormSkinListeStats* OuvrirStatistiques() {
    TMenuItem* entree = liste->AscenseurV()->EntreeModeTableur();
    if (!entree || !entree->Visible()) return nullptr;
    entree->Click();
    essai_forms::Pomper();
    return liste->FicheStats() ? dynamic_cast<TFormSkinListeStats*>(liste->FicheStats()->GetFiche()) : nullptr;
  }
};

}  // namespace

TEST(ConsoleJonctions, LaFicheDesStatistiquesDitLaSelectionEnCoursEtSonBoutonQuitterLaFerme) {
  nvtest::ConsoleLancee console;
  bool ouverte = false, toastPendant = false, toastApres = true, fermee = false, modeQuitte = false;
  console.Executer([&](TApplicationAdminServiceWebTS&) {
    // A developer's workstation: the lists' export menu offers the spreadsheet mode.
    const TOptionsDebogage avant = OptionsDebogage();
    TOptionsDebogage espion = avant;
    espion.EspionStructureNorvane = true;
    DefinirOptionsDebogage(espion);
    struct Retablir {
      TOptionsDebogage options;
      ~Retablir() { DefinirOptionsDebogage(options); }
    } retablir{avant};
    ListeStatistiques e(8);
    TFormSkinListeStats* fiche = e.OuvrirStatistiques();
    ouverte = fiche != nullptr;
    if (!fiche) return;
    // Pressed on B2 and dragged to C4: while the range grows, the form says so.
    QWindow* fenetre = forms::qt::WindowOf(e.g());
    const forms::TRect de = e.g()->CellRect(1, e.Ligne(2), false);
    const forms::TRect vers = e.g()->CellRect(2, e.Ligne(4), false);
    const forms::TPoint a = e.g()->ClientToScreen(forms::TPoint{de.Left + 5, de.Top + 5});
    const forms::TPoint b = e.g()->ClientToScreen(forms::TPoint{vers.Left + 5, vers.Top + 5});
    const QPoint origine = fenetre->mapToGlobal(QPoint(0, 0));
    const QPoint pa(a.X - origine.x(), a.Y - origine.y()), pb(b.X - origine.x(), b.Y - origine.y());
    QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, pa);
    essai_forms::Pomper();
    for (int pas = 1; pas <= 4; ++pas) {
      QTest::mouseMove(fenetre, pa + (pb - pa) * pas / 4);
      essai_forms::Pomper();
    }
    toastPendant = fiche->Toast() && fiche->Toast()->EstVisible();
    QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, pb);
    essai_forms::Pomper();
    toastApres = fiche->Toast() && fiche->Toast()->EstVisible();
    // The title's quit button.
    TNVBoutonTitre* quitter = fiche->PanelTitre()->BoutonStandard(TNVCustomPanelTitre::kBoutonQuitter);
    if (!quitter) return;
    essai_forms::Cliquer(quitter, quitter->Width() / 2, quitter->Height() / 2);
    essai_forms::Pomper();
    fermee = !e.liste->FicheStats();
    modeQuitte = !e.liste->ModeTableur();
  });
  ASSERT_TRUE(ouverte) << "the list offers no statistics";
  EXPECT_TRUE(toastPendant) << "no \"En cours de sélection\" while the range grows";
  EXPECT_FALSE(toastApres);
  EXPECT_TRUE(fermee) << "\"Quitter\" left the statistics form open";
  EXPECT_TRUE(modeQuitte);
}

TEST(ConsoleJonctions, UneAssertionEnModeDialogueDemandeSiLOnArreteEtPeutEtreToujoursIgnoree) {
  nvtest::ConsoleLancee console;
  int boitesPremiere = -1, boitesSeconde = -1;
  console.Executer([&](TApplicationAdminServiceWebTS&) {
    // The library options of a developer's workstation: assertions of the main thread in a box.
    const TOptionsDebogage avant = OptionsDebogage();
    TOptionsDebogage dialogue = avant;
    dialogue.OptionAssertThreadPrincipal = ModeAssertDialogue;
    DefinirOptionsDebogage(dialogue);
    auto assertion = [] { Assertion(false, u"état impossible"); };
    // "Toujours ignorer", confirmed: the same assertion no longer asks.
    console.CliquerAuProchainDialogue(NVBCancel);
    console.CliquerAuProchainDialogue(NVBYes);
    assertion();
    boitesPremiere = static_cast<int>(console.Boites.size());
    assertion();
    boitesSeconde = static_cast<int>(console.Boites.size());
    DefinirOptionsDebogage(avant);
  });
  EXPECT_EQ(boitesPremiere, 2);
  EXPECT_EQ(boitesSeconde, 2);
}

namespace {

// A report of one page whose printable writes one line.
class TImprimableUneLigne : public TImprimable {
 public:
  using TImprimable::TImprimable;
  void InitialiserImpression() override {
    FFini = false;
    TImprimable::InitialiserImpression();
  }
  bool EstTermine() override { return FFini; }
  bool ImprimerBloc(TBlocImpression& ABloc, bool) override {
    ABloc.Canvas->TextOut(ABloc.GetLignes(ABloc.NumLigneRef, 1).Left, ABloc.GetLignes(ABloc.NumLigneRef, 1).Top,
                          u"Planning de la semaine");
    return true;
  }
  void ApresBloc() override { FFini = true; }

 private:
  bool FFini = false;
};

// The mail target of the report: counts the documents it would send.
class TCibleMailEssai : public TCibleRapportImage {
 public:
  using TCibleRapportImage::TCibleRapportImage;
  bool Executer() override {
    ++FEnvois;
    return true;
  }
  int FEnvois = 0;
};

}  // namespace

TEST(ConsoleJonctions, UnApercuMailleDepuisUnPosteSansParametresDeMessagerieLesFaitCompleter) {
  // A workstation whose mail settings were never filled in, then one whose are.
  for (const bool complets : {false, true}) {
    SCOPED_TRACE(complets ? "complete settings" : "no settings");
    ::setenv("NORVANE_IMPRIMANTES_VIRTUELLES", "Essai=9", 1);
    nvtest::ConsoleLancee console;
    int envois = -1, editeurs = 0;
    bool apercuResteOuvert = false;
    console.Executer([&](TApplicationAdminServiceWebTS& c) {
      if (complets)
        c.GetExtension<IStockageParametresInternet>()->SetParametresSmtp(
            nvtest::ParametresMailEssai(25, u"Jean", u"jean@norvane.fr"));
      TRapport rapport;
      auto* cible = new TCibleMailEssai(&rapport);
      rapport.ListeCibles().AjouterCible(cible, impCibleMail);
      rapport.SetCibleRapport(cible, impCibleMail);
      new TImprimableUneLigne(&rapport);
      rapport.LancerApercu();
      // "Imprimer/Mailer" in the preview.
      console.AuProchainFormulaire<TFicheApercuImp>(
          [](TFicheApercuImp* f) { essai_forms::Cliquer(f->BoutonImprimer, 5, 5); });
      if (!complets) {
        // The information, then the settings' editor, left with "Annuler".
        console.CliquerAuProchainDialogue(NVBFermer);
        console.AuProchainFormulaire<TFicheParametresInternet>([&](TFicheParametresInternet* f) {
          ++editeurs;
          essai_forms::Cliquer(f->BtnAnnuler, 5, 5);
        });
        // Back on the preview once the editor is gone: nothing left, it is closed.
        console.AuProchainAffichage(
            []() -> forms::TCustomForm* {
              if (nvtest::BoiteAffichee() || !nvtest::FichesAffichees<TFicheParametresInternet>().empty())
                return nullptr;
              for (TFicheApercuImp* f : nvtest::FichesAffichees<TFicheApercuImp>())
                if (f->ModalResult() == forms::mrNone) return f;
              return nullptr;
            },
            [&](forms::TCustomForm* f) {
              apercuResteOuvert = true;
              essai_forms::Cliquer(static_cast<TFicheApercuImp*>(f)->BoutonFermer, 5, 5);
            });
      }
      {
        TFicheApercuImp apercu(forms::Application()->MainForm());
        apercu.AffecterRapport(&rapport);
        apercu.AffecterTypeCible(impCibleMail);
        apercu.AfficherApercu();
      }
      rapport.LibererApercu();
      envois = cible->FEnvois;
    });
    if (complets) {
      EXPECT_TRUE(console.Boites.empty());
      EXPECT_EQ(envois, 1);
    } else {
      ASSERT_EQ(console.Textes.size(), 1u);
      EXPECT_NE(console.Textes[0].find(u"Veuillez compléter vos paramètres de connexion au serveur de messagerie."),
                String::npos)
          << ToUtf8(console.Textes[0]);
      EXPECT_EQ(editeurs, 1);
      EXPECT_TRUE(apercuResteOuvert);
      EXPECT_EQ(envois, 0);
    }
  }
}
