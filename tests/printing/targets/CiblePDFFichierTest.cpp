// The PDF file target: the save dialog answered by the test, one file per
// document named from the chosen path and the document's name, an older
// file replaced, a cancelled dialog, a file that cannot be written reported
// by name (and journalled) with the run answering false.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "foundation/diagnostics/JournalEvenements.h"
#include "platform/system/SettingsRoot.h"
#include "printing/targets/CibleRapportPDF.h"
#include "tests/platform/forms/printing/EssaiImpression.h"
#include "tests/printing/EssaiRapport.h"
#include "tests/printing/targets/EssaiCibles.h"

using namespace forms;
using namespace essai_rapport;
using namespace essai_cibles;

namespace cible_pdf_fichier_essai {

// What the save dialog was asked, and what it answers.
struct DialogueEssai {
  bool Annuler = false;
  String Dossier;
  // Full path without an extension: the target adds ".pdf" itself, so "Lettre" here becomes
  // "Lettre.pdf" on disk.
  String Chemin;
  int Appels = 0;
  // Copied from the chooser's arguments at each call, so the tests see what the last call
  // proposed.
  String DossierPropose, NomPropose, Extension;
  bool ConfirmerEcrasement = false;
};

// A journal of events that keeps its lines.
class TJournalEssaiPDF : public TAvecInterfaces<TObjetInterfacable, IJournalEvenements> {
  NV_CLASSE(TJournalEssaiPDF, TObjetInterfacable);

 public:
  TJournalEssaiPDF() : TAvecInterfaces(true) {}
  void Ecrire(StringView ACategorie, StringView, StringView ATexte, StringView) override {
    // Keeps the category and the third argument only, joined by a bar, so that a test can match a
    // whole prefix such as "TRACE|Erreur".
    Lignes.push_back(String(ACategorie) + u"|" + String(ATexte));
  }
  bool AfficherJournal() override { return false; }
  std::vector<String> Lignes;
};

// Acts on the save dialog once the job opens it (polled for ten seconds).
class QuandLeDialogueSOuvre {
 public:
  // Must be built before the launch, which blocks inside the modal dialog: the timer keeps ticking
  // in the dialog's own event loop. The slot captures this object, so it has to outlive the
  // launch.
  explicit QuandLeDialogueSOuvre(std::function<void(QFileDialog*)> AAction) {
    QObject::connect(&minuterie_, &QTimer::timeout, [this, AAction] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (d == nullptr) {
        // A modal widget of another kind counts as a miss too. At one try every 20 ms, 500 misses
        // make the ten seconds; after that the action is not called.
        if (++essais_ > 500) minuterie_.stop();
        return;
      }
      // Stopped before the action, so that an event loop run by the action cannot trigger it a
      // second time.
      minuterie_.stop();
      AAction(d);
    });
    minuterie_.start(20);
  }

 private:
  QTimer minuterie_;
  int essais_ = 0;
};

// Runs the PDF file target with a chooser that records its arguments and gives the answers held in
// dialogue_. Each test adjusts the options or the answers, adds its documents, then launches the
// report and looks at what is in dossier_.
class CiblePDFFichier : public RapportSansImprimante {
 protected:
  void SetUp() override {
    cible_ = Cible<TCibleRapportPDF>(impCiblePDF);
    rapport_->Options().FAvecDate = false;
    rapport_->Options().FNomDuJob = u"Lettre";
    // A folder that differs from the one the chooser answers, so a test can tell the folder
    // proposed from the folder kept afterwards.
    cible_->OptionsPDF().FRepertoire = u"/nulle/part";
    // The previous chooser is kept for TearDown. This one captures the fixture, so it must not
    // stay set once the test is over.
    ancien_ = FixerChoisisseurFichierImpression([this](String& ADossier, const String& ANom, bool AConfirmer,
                                                       const String& AExtension, String& AChemin) {
      ++dialogue_.Appels;
      // Read before the answer is written: ADossier carries the proposed folder in and the chosen
      // folder out.
      dialogue_.DossierPropose = ADossier;
      dialogue_.NomPropose = ANom;
      dialogue_.Extension = AExtension;
      dialogue_.ConfirmerEcrasement = AConfirmer;
      // A cancelled call is still counted and recorded, but leaves the folder and the path as they
      // came.
      if (dialogue_.Annuler) return false;
      ADossier = dialogue_.Dossier;
      AChemin = dialogue_.Chemin;
      return true;
    });
    // One folder for each test name, so that counting files or expecting an empty folder is not
    // upset by the other tests.
    dossier_ = Racine() / (std::string("sortie-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dossier_);
    dialogue_.Dossier = FromUtf8(dossier_.string());
    dialogue_.Chemin = FromUtf8((dossier_ / "Lettre").string());
  }
  void TearDown() override {
    FixerChoisisseurFichierImpression(std::move(ancien_));
    RapportSansImprimante::TearDown();
  }
  void Document(const char16_t* nom, int lignes = 2) {
    auto* t = new TImprimableTableau(rapport_.get(), Tableau(lignes, 2));
    // Copied into the function, which the report calls later. It ignores the page number, so every
    // page of the table carries the same document name.
    const String n(nom);
    t->NomDocument = [n](int) { return n; };
  }
  static int PagesPdf(const std::filesystem::path& p) {
    essai_impression::LecturePdf pdf(essai_impression::Lire(p));
    // No expected count equals -1, so old text left where a document should be fails the
    // comparison.
    return pdf.Lue() ? pdf.Pages() : -1;
  }

  TCibleRapportPDF* cible_ = nullptr;
  DialogueEssai dialogue_;
  TChoisisseurFichierImpression ancien_;
  std::filesystem::path dossier_;
};

TEST_F(CiblePDFFichier, UnFichierParDocumentNommeDuCheminChoisiEtDuNomDuDocument) {
  cible_->Options().FUnDocumentParRessource = true;
  Document(u"Lettre Dupont");
  Document(u"Dupont");
  // An older file of one of the names is replaced.
  std::ofstream(dossier_ / "LettreDupont.pdf") << "ancien contenu";
  EXPECT_TRUE(rapport_->Lancer());
  // One question serves both documents: their file names are derived from the single path chosen.
  EXPECT_EQ(dialogue_.Appels, 1);
  EXPECT_EQ(dialogue_.DossierPropose, u"/nulle/part");
  EXPECT_EQ(dialogue_.NomPropose, u"Lettre");
  EXPECT_EQ(dialogue_.Extension, u"pdf");
  // One file per document: no question about replacing the chosen name itself.
  EXPECT_FALSE(dialogue_.ConfirmerEcrasement);
  // The chosen folder replaces the proposed one in the options.
  EXPECT_EQ(cible_->OptionsPDF().FRepertoire, dialogue_.Dossier);
  // The job is "Lettre": taken out of "Lettre Dupont" it leaves "Dupont", joined directly to the
  // chosen path. "Dupont" does not contain the job's name, so it is joined whole, after an
  // underscore.
  EXPECT_EQ(PagesPdf(dossier_ / "LettreDupont.pdf"), 1);
  EXPECT_EQ(PagesPdf(dossier_ / "Lettre_Dupont.pdf"), 1);
  size_t fichiers = 0;
  for (const auto& e : std::filesystem::directory_iterator(dossier_)) {
    (void)e;
    ++fichiers;
  }
  // Exactly two: a stray "Lettre.pdf" for the bare chosen path would make three.
  EXPECT_EQ(fichiers, 2u);
  EXPECT_TRUE(cible_->FichiersEnEchec().empty());
}

TEST(CiblePDFFichierNoms, LeNomDuDocumentPerdLeNomDuTravailSansCasse) {
  struct Cas {
    const char16_t* document;
    const char16_t* travail;
    const char16_t* attendu;
  };
  // The job's name is removed wherever it stands, and only the ends are trimmed: "Dupont Lettre
  // Martin" keeps both inner spaces. "Lettre?*" still matches "Lettre", and an empty job name
  // removes nothing, hence the underscore.
  for (const Cas& k : {Cas{u"Lettre Dupont", u"Lettre", u"/d/choisiDupont"},
                       Cas{u"Dupont", u"Lettre", u"/d/choisi_Dupont"},
                       Cas{u"LETTRE Dupont", u"lettre", u"/d/choisiDupont"},
                       Cas{u"Dupont Lettre Martin", u"Lettre", u"/d/choisiDupont  Martin"},
                       Cas{u"Lettre Dupont", u"Lettre?*", u"/d/choisiDupont"},
                       Cas{u"Dupont", u"", u"/d/choisi_Dupont"}}) {
    SCOPED_TRACE(ToUtf8(k.document));
    EXPECT_EQ(TCibleRapportPDF::NomFichierDocument(u"/d/choisi", k.document, k.travail), k.attendu);
  }
}

TEST_F(CiblePDFFichier, UnSeulFichierEtLeDialogueDemandeAvantDEcraser) {
  // Enough rows to run past one page, so the test also shows that the pages share one file.
  Document(u"Relevé", 120);
  EXPECT_TRUE(rapport_->Lancer());
  // With a single file the chosen name is the one written, so the dialog itself has to ask before
  // replacing it.
  EXPECT_TRUE(dialogue_.ConfirmerEcrasement);
  const int pages = PagesPdf(dossier_ / "Lettre.pdf");
  EXPECT_GE(pages, 2);
  // Zero means that the launch released its pages after writing them.
  EXPECT_EQ(rapport_->NumeroDernierePage(), 0);
}

TEST_F(CiblePDFFichier, SansDialogueLeNomDuTravailEstLeChemin) {
  cible_->OptionsPDF().FConfirmationRepertoire = false;
  // The job's name has to be a full path here, since no dialog supplies a folder and the options
  // still hold "/nulle/part".
  rapport_->Options().FNomDuJob = FromUtf8((dossier_ / "Direct").string());
  Document(u"Relevé");
  EXPECT_TRUE(rapport_->Lancer());
  EXPECT_EQ(dialogue_.Appels, 0);
  EXPECT_EQ(PagesPdf(dossier_ / "Direct.pdf"), 1);
}

TEST_F(CiblePDFFichier, DialogueAnnuleRienNEstEcritEtLesPagesSontLiberees) {
  dialogue_.Annuler = true;
  Document(u"Relevé");
  EXPECT_FALSE(rapport_->Lancer());
  EXPECT_TRUE(std::filesystem::is_empty(dossier_));
  EXPECT_EQ(rapport_->NumeroDernierePage(), 0);
  // A cancelled run must not leave a converter set for the next one.
  EXPECT_EQ(ConvertisseurImpressionCourant(), nullptr);
}

TEST_F(CiblePDFFichier, UnFichierImpossibleAEcrireEstNommeEtLeLancementEchoue) {
  // A folder that is a regular file: no rights let anyone write under it.
  const std::filesystem::path fichier = Racine() / "pas-un-dossier";
  std::ofstream(fichier) << "x";
  dialogue_.Dossier = FromUtf8(fichier.string());
  dialogue_.Chemin = FromUtf8((fichier / "Lettre").string());
  MessagesDuTest messages;
  // The reference held here keeps the journal alive after it is withdrawn from the dictionary, so
  // its lines can still be read.
  RefPtr<TJournalEssaiPDF> journal = New<TJournalEssaiPDF>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IJournalEvenements::IID},
                                                      static_cast<IJournalEvenements*>(journal.get()));
  Document(u"Relevé");
  const bool resultat = rapport_->Lancer();
  // Withdrawn before the checks: a failed ASSERT leaves the test at once and would leave the
  // journal registered for the tests that follow.
  TSingletonDictionnaireExtensions::SupprimerExtension(IJournalEvenements::IID);
  EXPECT_FALSE(resultat);
  ASSERT_EQ(cible_->FichiersEnEchec().size(), 1u);
  EXPECT_EQ(cible_->FichiersEnEchec()[0], FromUtf8((fichier / "Lettre.pdf").string()));
  ASSERT_EQ(messages->Notes.size(), 1u);
  EXPECT_EQ(messages->Notes[0].Titre, u"Création de \"Lettre.pdf\" impossible!");
  // Finding the text at position 0 is a prefix test; what follows the first line is left
  // unchecked.
  EXPECT_EQ(messages->Notes[0].Texte.rfind(u"Vérifiez qu'il n'est pas déjà ouvert par un autre programme.\n", 0), 0u);
  ASSERT_EQ(journal->Lignes.size(), 1u);
  EXPECT_EQ(journal->Lignes[0].rfind(u"TRACE|Erreur lors de la génération PDF : ", 0), 0u);
  EXPECT_EQ(rapport_->NumeroDernierePage(), 0);
}

// The form library's save dialog when no chooser is set: the job's name
// proposed in the last folder, the chosen path given back without ".pdf".
TEST_F(CiblePDFFichier, LeDialogueDeLaBibliothequeProposeLeNomEtDonneLeChemin) {
  FixerChoisisseurFichierImpression(nullptr);
  cible_->OptionsPDF().FRepertoire = FromUtf8(dossier_.string());
  Document(u"Relevé");
  QString propose, dossierPropose;
  const QuandLeDialogueSOuvre quand([&](QFileDialog* d) {
    dossierPropose = d->directory().absolutePath();
    // The object name Qt gives the name field in its own, non-native file dialog.
    QLineEdit* champ = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (champ == nullptr) {
      ADD_FAILURE() << "pas de champ du nom";
      // The dialog must be closed even on this failure, or the launch would go on waiting for an
      // answer.
      d->reject();
      return;
    }
    propose = champ->text();
    champ->setText(QStringLiteral("Choisi"));
    // Called by name because accept is protected in QFileDialog.
    QMetaObject::invokeMethod(d, "accept");
  });
  EXPECT_TRUE(rapport_->Lancer());
  EXPECT_EQ(propose, QStringLiteral("Lettre"));
  EXPECT_EQ(dossierPropose, QString::fromStdString(dossier_.string()));
  EXPECT_EQ(PagesPdf(dossier_ / "Choisi.pdf"), 1);
  for (const auto& e : std::filesystem::directory_iterator(dossier_))
    EXPECT_EQ(e.path().filename(), "Choisi.pdf");
  EXPECT_EQ(cible_->OptionsPDF().FRepertoire, FromUtf8(dossier_.string()));
}

// A folder never chosen: the dialog opens in the user's documents, not in
// the folder the console was started from.
// The user's own documents folder, as the desktop names it (XDG), not a
// folder under the settings root; the test's home and configuration are
// folders of its own.
TEST_F(CiblePDFFichier, SansDossierConnuLeDialogueSOuvreDansLesDocuments) {
  const std::filesystem::path maison = Racine() / "maison";
  const std::filesystem::path documents = maison / "Mes documents";
  std::filesystem::create_directories(documents);
  std::filesystem::create_directories(maison / ".config");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // dialog reads it. With XDG_CONFIG_HOME unset, the configuration is looked for in .config under
  // HOME.
  std::ofstream(maison / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n";
  // Copied into strings, because changing the environment may invalidate the pointers getenv
  // returned.
  const std::string ancienneMaison = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* ancienneConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string configAvant = ancienneConfig ? ancienneConfig : "";
  ::setenv("HOME", maison.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  FixerChoisisseurFichierImpression(nullptr);
  // An empty folder stands for one never chosen; SetUp had put a path there.
  cible_->OptionsPDF().FRepertoire.clear();
  Document(u"Code PIN");
  QString dossierPropose;
  const QuandLeDialogueSOuvre quand([&](QFileDialog* d) {
    dossierPropose = d->directory().absolutePath();
    d->reject();
  });
  EXPECT_FALSE(rapport_->Lancer());
  ::setenv("HOME", ancienneMaison.c_str(), 1);
  // The old pointer is only tested for null, to leave a variable that was not set unset; the value
  // comes from the copy.
  if (ancienneConfig) ::setenv("XDG_CONFIG_HOME", configAvant.c_str(), 1);
  EXPECT_EQ(dossierPropose, QString::fromStdString(documents.string()));
}

// Saved, then not opened (no handler of documents on this desktop): the
// user is told where the file is and what to install.
TEST_F(CiblePDFFichier, UnDocumentNonOuvertDitOuIlEstEnregistre) {
  cible_->OptionsPDF().FOuvertureFichier = true;
  const std::string cheminAvant = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With this empty folder as the whole PATH, xdg-open cannot be found even where it is installed.
  const std::filesystem::path vide = Racine() / "sans-programmes";
  std::filesystem::create_directories(vide);
  ::setenv("PATH", vide.c_str(), 1);
  MessagesDuTest messages;
  Document(u"Code PIN");
  const bool resultat = rapport_->Lancer();
  ::setenv("PATH", cheminAvant.c_str(), 1);
  // Saving succeeded, so the run answers true; failing to open the file only adds a message.
  EXPECT_TRUE(resultat);
  EXPECT_EQ(PagesPdf(dossier_ / "Lettre.pdf"), 1);
  ASSERT_EQ(messages->Notes.size(), 1u);
  EXPECT_EQ(messages->Notes[0].Titre, u"Document enregistré");
  const String chemin = FromUtf8((dossier_ / "Lettre.pdf").string());
  EXPECT_EQ(messages->Notes[0].Texte,
            u"Le document a été enregistré dans « " + chemin + u" ».\nImpossible d'ouvrir " + chemin +
                u" : aucun programme du bureau n'ouvre les liens et les fichiers sur ce poste (la commande « xdg-open » "
                u"est introuvable). Installez le paquet « xdg-utils » (sudo apt install xdg-utils), puis recommencez.");
}

}  // namespace cible_pdf_fichier_essai
