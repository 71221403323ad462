// The file dialogs under the offscreen platform: what the dialog shows
// (title, button, filters, extension, folder, name, modality over the active
// form), the options as the dialog applies them (overwrite question, missing
// folder, strict types, open modes), a name filled in and accepted, and
// cancelling.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;
namespace fs = std::filesystem;

namespace {

// Runs `action` on the next window of type T once it shows, from the main
// loop's queue inside that window's own loop.
template <class T>
class AttenteDialogue : public QObject {
 public:
  explicit AttenteDialogue(std::function<void(T*)> action) : action_(std::move(action)) {
    window_ = AllocateHWnd([this](TMessage& m) {
      if (m.Msg == WM_USER + 78) Agir();
    });
    QApplication::instance()->installEventFilter(this);
  }
  bool Fait() const { return fait_; }
  // No longer waits (the window never came).
  void Abandonner() {
    if (vu_) return;
    QApplication::instance()->removeEventFilter(this);
    DeallocateHWnd(window_);
    deleteLater();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && !vu_ && qobject_cast<T*>(watched) && static_cast<QWidget*>(watched)->isWindow()) {
      vu_ = static_cast<T*>(watched);
      QApplication::instance()->removeEventFilter(this);
      PostMessage(window_, WM_USER + 78, 0, 0);
    }
    return false;
  }

 private:
  void Agir() {
    fait_ = true;
    action_(vu_);
    DeallocateHWnd(window_);
    deleteLater();
  }
  std::function<void(T*)> action_;
  HWND window_ = 0;
  T* vu_ = nullptr;
  bool fait_ = false;
};

template <class T>
QPointer<AttenteDialogue<T>> PendantLaProchaine(std::function<void(T*)> action) {
  return new AttenteDialogue<T>(std::move(action));
}

QLineEdit* ChampNom(QFileDialog* d) { return d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// Types a name into the dialog's name field and presses Enter.
void RemplirEtValider(QFileDialog* d, const QString& nom) {
  QLineEdit* champ = ChampNom(d);
  ASSERT_NE(champ, nullptr);
  // The user types in the active dialog (the name field has the focus). After
  // a message box the focus comes back through the window system's events:
  // under load that takes a few passes of the loop.
  for (int essai = 0; essai < 300 && !champ->hasFocus(); ++essai) {
    QApplication::setActiveWindow(d);
    champ->setFocus();
    if (!champ->hasFocus()) QTest::qWait(10);
  }
  EXPECT_TRUE(champ->hasFocus());
  champ->selectAll();
  QTest::keyClick(champ, Qt::Key_Backspace);
  QTest::keyClicks(champ, nom);
  QTest::keyClick(champ, Qt::Key_Return);
}

// Answers the next message box with the button whose text starts with `bouton`; keeps its text.
void RepondreALaProchaineQuestion(const QString& bouton, QString* texte) {
  PendantLaProchaine<QMessageBox>([bouton, texte](QMessageBox* box) {
    if (texte) *texte = box->text();
    for (QAbstractButton* b : box->buttons())
      if (b->text().remove(u'&').startsWith(bouton)) {
        b->click();
        return;
      }
    QString boutons;
    for (QAbstractButton* b : box->buttons()) boutons += b->text() + u'|';
    ADD_FAILURE() << "pas de bouton " << bouton.toStdString() << " dans " << boutons.toStdString() << " : "
                  << box->text().toStdString();
    box->reject();
  });
}

struct FicheDialogues {
  TForm fiche{nullptr};
  fs::path dossier;
  FicheDialogues() {
    fiche.SetBounds(100, 100, 300, 200);
    fiche.Show();
    Pomper();
    dossier = fs::path(std::getenv("NORVANE_ROOT")) / "export";
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    std::ofstream(dossier / "existant.pdf") << "%PDF";
  }
  String Chemin(const char* nom) const { return (dossier / nom).u16string(); }
};

}  // namespace

TEST(DialoguesFichiers, EnregistrerRemplitLeNomEtValide) {
  FicheDialogues f;
  TFileSaveDialog dialogue(&f.fiche);
  dialogue.SetDefaultExtension(u".pdf");
  dialogue.FileTypes().push_back({u"Fichiers PDF", u"*.pdf"});
  dialogue.FileTypes().push_back({u"Images", u"*.png;*.jpg"});
  dialogue.SetDefaultFolder(f.dossier.u16string() + u"/");
  dialogue.SetFileName(u"rapport");
  dialogue.SetTitle(u"Enregistrer les fichiers *.pdf sous :");
  dialogue.SetOkButtonLabel(u"Exporter");
  dialogue.SetOptions({fdoOverWritePrompt, fdoPathMustExist});
  bool vu = false;
  PendantLaProchaine<QFileDialog>([&](QFileDialog* d) {
    vu = true;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Enregistrer les fichiers *.pdf sous :"));
    EXPECT_EQ(d->labelText(QFileDialog::Accept), QStringLiteral("Exporter"));
    EXPECT_EQ(d->labelText(QFileDialog::Reject), QStringLiteral("Annuler"));
    EXPECT_EQ(d->labelText(QFileDialog::FileName), QStringLiteral("Nom du fichier :"));
    EXPECT_EQ(d->nameFilters(),
              (QStringList{QStringLiteral("Fichiers PDF (*.pdf)"), QStringLiteral("Images (*.png *.jpg)")}));
    EXPECT_EQ(d->selectedNameFilter(), QStringLiteral("Fichiers PDF")) << "les masques cachés";
    EXPECT_EQ(d->defaultSuffix(), QStringLiteral("pdf"));
    EXPECT_EQ(d->directory().absolutePath(), QString::fromStdString(f.dossier.string()));
    EXPECT_EQ(ChampNom(d)->text(), QStringLiteral("rapport"));
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d->fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(d->testOption(QFileDialog::DontResolveSymlinks));
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->parentWidget(), qt::WidgetOf(&f.fiche)->window()) << "au-dessus de la fiche active";
    // An existing file: the question; "Non" keeps the dialog open.
    QString question;
    RepondreALaProchaineQuestion(QStringLiteral("Non"), &question);
    RemplirEtValider(d, QStringLiteral("existant"));
    EXPECT_EQ(question, QStringLiteral("« existant.pdf » existe déjà.\nVoulez-vous le remplacer ?"));
    EXPECT_TRUE(d->isVisible());
    // A missing folder: the warning, the dialog stays.
    QString avertissement;
    RepondreALaProchaineQuestion(QStringLiteral("OK"), &avertissement);
    RemplirEtValider(d, QStringLiteral("absent/x"));
    EXPECT_TRUE(avertissement.startsWith(QStringLiteral("Le dossier « "))) << avertissement.toStdString();
    EXPECT_TRUE(d->isVisible());
    // A new name is taken, with the default extension.
    RemplirEtValider(d, QStringLiteral("nouveau"));
  });
  ASSERT_TRUE(dialogue.Execute());
  EXPECT_TRUE(vu);
  EXPECT_EQ(dialogue.FileName(), f.Chemin("nouveau.pdf"));
  EXPECT_EQ(dialogue.Files(), (std::vector<String>{f.Chemin("nouveau.pdf")}));
  EXPECT_EQ(dialogue.FileTypeIndex(), 1);

  // "Oui" replaces the existing file.
  PendantLaProchaine<QFileDialog>([&](QFileDialog* d) {
    RepondreALaProchaineQuestion(QStringLiteral("Oui"), nullptr);
    RemplirEtValider(d, QStringLiteral("existant.pdf"));
  });
  ASSERT_TRUE(dialogue.Execute());
  EXPECT_EQ(dialogue.FileName(), f.Chemin("existant.pdf"));

  // Cancelling answers false and keeps the last name.
  PendantLaProchaine<QFileDialog>([](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_FALSE(dialogue.Execute());
  EXPECT_EQ(dialogue.FileName(), f.Chemin("existant.pdf"));
}

// A whole path typed after a name the list had matched: the typed path wins.
TEST(DialoguesFichiers, UnCheminCompletTapeApresUnNomConnuEstCeluiRendu) {
  FicheDialogues f;
  fs::create_directories(f.dossier / "ailleurs");
  TFileSaveDialog dialogue(&f.fiche);
  dialogue.SetDefaultExtension(u".pdf");
  dialogue.FileTypes().push_back({u"Fichiers PDF", u"*.pdf"});
  dialogue.SetDefaultFolder(f.dossier.u16string());
  dialogue.SetOptions({fdoOverWritePrompt});
  const QString loin = QString::fromStdString((f.dossier / "ailleurs" / "loin.pdf").string());
  PendantLaProchaine<QFileDialog>([&](QFileDialog* d) {
    RepondreALaProchaineQuestion(QStringLiteral("Non"), nullptr);
    RemplirEtValider(d, QStringLiteral("existant.pdf"));
    EXPECT_TRUE(d->isVisible());
    RemplirEtValider(d, loin);
  });
  ASSERT_TRUE(dialogue.Execute());
  EXPECT_EQ(dialogue.FileName(), loin.toStdU16String());

  // The same in the opening dialog, after the list had matched a known file.
  std::ofstream(f.dossier / "ailleurs" / "loin.pdf") << "%PDF";
  TFileOpenDialog ouverture(&f.fiche);
  ouverture.FileTypes().push_back({u"Fichiers PDF", u"*.pdf"});
  ouverture.SetDefaultFolder(f.dossier.u16string());
  ouverture.SetFileName(u"existant.pdf");
  ouverture.SetOptions({fdoFileMustExist});
  PendantLaProchaine<QFileDialog>([&](QFileDialog* d) { RemplirEtValider(d, loin); });
  ASSERT_TRUE(ouverture.Execute());
  EXPECT_EQ(ouverture.FileName(), loin.toStdU16String());
}

TEST(DialoguesFichiers, OptionsAppliquees) {
  FicheDialogues f;
  // Without the overwrite option, an existing file is taken without a question.
  {
    TFileSaveDialog dialogue(nullptr);
    dialogue.SetDefaultFolder(f.dossier.u16string());
    bool question = false;
    QPointer<AttenteDialogue<QMessageBox>> attente;
    PendantLaProchaine<QFileDialog>([&](QFileDialog* d) {
      attente = PendantLaProchaine<QMessageBox>([&](QMessageBox* box) {
        question = true;
        box->reject();
      });
      RemplirEtValider(d, QStringLiteral("existant.pdf"));
    });
    ASSERT_TRUE(dialogue.Execute());
    EXPECT_FALSE(question);
    if (attente) attente->Abandonner();
    EXPECT_EQ(dialogue.FileName(), f.Chemin("existant.pdf"));
    QApplication::processEvents();
  }
  // Strict types: a name outside the chosen type takes its extension.
  {
    TFileSaveDialog dialogue(nullptr);
    dialogue.SetDefaultFolder(f.dossier.u16string());
    dialogue.FileTypes().push_back({u"Texte", u"*.txt"});
    dialogue.FileTypes().push_back({u"Fichiers PDF", u"*.pdf"});
    dialogue.SetFileTypeIndex(2);
    dialogue.SetOptions({fdoStrictFileTypes});
    PendantLaProchaine<QFileDialog>([&](QFileDialog* d) { RemplirEtValider(d, QStringLiteral("note.txt")); });
    ASSERT_TRUE(dialogue.Execute());
    EXPECT_EQ(dialogue.FileName(), f.Chemin("note.txt.pdf"));
    EXPECT_EQ(dialogue.FileTypeIndex(), 2);
  }
  // The open dialog's modes and the other mapped options.
  struct Cas {
    const char* nom;
    TFileDialogOptions options;
    QFileDialog::FileMode mode;
    bool liens;
    bool caches;
  } cas[] = {
      {"simple", {}, QFileDialog::AnyFile, false, false},
      {"existant", {fdoFileMustExist}, QFileDialog::ExistingFile, false, false},
      {"plusieurs", {fdoAllowMultiSelect, fdoFileMustExist}, QFileDialog::ExistingFiles, false, false},
      {"dossier", {fdoPickFolders}, QFileDialog::Directory, false, false},
      {"liens", {fdoNoDereferenceLinks}, QFileDialog::AnyFile, true, false},
      {"caches", {fdoForceShowHidden}, QFileDialog::AnyFile, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TFileOpenDialog dialogue(nullptr);
    dialogue.SetOptions(c.options);
    dialogue.SetDefaultFolder(f.dossier.u16string());
    PendantLaProchaine<QFileDialog>([&](QFileDialog* d) {
      EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
      EXPECT_EQ(d->fileMode(), c.mode);
      EXPECT_EQ(d->testOption(QFileDialog::DontResolveSymlinks), c.liens);
      EXPECT_EQ((d->filter() & QDir::Hidden) != 0, c.caches);
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Ouvrir"));
      QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogue.Execute());
  }
  // Several files chosen at once.
  std::ofstream(f.dossier / "a.txt") << "a";
  std::ofstream(f.dossier / "b.txt") << "b";
  TFileOpenDialog plusieurs(nullptr);
  plusieurs.SetOptions({fdoAllowMultiSelect, fdoFileMustExist});
  plusieurs.SetDefaultFolder(f.dossier.u16string());
  PendantLaProchaine<QFileDialog>([&](QFileDialog* d) { RemplirEtValider(d, QStringLiteral("\"a.txt\" \"b.txt\"")); });
  ASSERT_TRUE(plusieurs.Execute());
  EXPECT_EQ(plusieurs.Files(), (std::vector<String>{f.Chemin("a.txt"), f.Chemin("b.txt")}));
  EXPECT_EQ(plusieurs.FileName(), f.Chemin("a.txt"));
  // Create prompt: a missing file is asked about; "Non" keeps the dialog, "Oui" takes it.
  TFileOpenDialog creer(nullptr);
  creer.SetOptions({fdoCreatePrompt});
  creer.SetDefaultFolder(f.dossier.u16string());
  PendantLaProchaine<QFileDialog>([&](QFileDialog* d) {
    QString question;
    RepondreALaProchaineQuestion(QStringLiteral("Non"), &question);
    RemplirEtValider(d, QStringLiteral("neuf.txt"));
    EXPECT_EQ(question, QStringLiteral("« neuf.txt » n'existe pas.\nVoulez-vous le créer ?"));
    EXPECT_TRUE(d->isVisible());
    RepondreALaProchaineQuestion(QStringLiteral("Oui"), nullptr);
    RemplirEtValider(d, QStringLiteral("neuf.txt"));
  });
  ASSERT_TRUE(creer.Execute());
  EXPECT_EQ(creer.FileName(), f.Chemin("neuf.txt"));
}

namespace {

// At the application's first idle pass once the chooser shows, closes the
// chooser as the program closes its windows (a server lost under them): the
// window found among the thread's, WM_CLOSE posted to it.
struct FermetureEnAttente {
  bool choixOuvert = false;
  int passes = 0;
  HWND choix = 0;
  String titre;
  void SurIdle(TObject*, bool&) {
    if (!choixOuvert || ++passes != 1) return;
    for (HWND h : EnumThreadWindows())
      if (GetClassName(h) == u"#32770" && IsWindowVisible(h)) choix = h;
    if (!choix) return;
    titre = GetWindowText(choix);
    PostMessage(choix, WM_CLOSE, 0, 0);
  }
};

}  // namespace

// Under an open file chooser the application goes on with what it does
// while idle, as under its own dialogs (it ran Qt's loop instead, where
// none of that ran: a server lost under the chooser was neither taken in nor
// its windows closed); and the chooser is one of the program's windows,
// listed among the thread's with its title, closed by WM_CLOSE: cancelled.
TEST(DialoguesFichiers, SousLeChoixDUnFichierLAttenteTourneEtLeFermeCommeUneFenetreDuProgramme) {
  FicheDialogues f;
  TFileOpenDialog dialogue(&f.fiche);
  dialogue.SetTitle(u"Choix du certificat");
  dialogue.SetDefaultFolder(f.dossier.u16string());
  FermetureEnAttente attente;
  const ::TApplication::TIdleEvent surIdle(&attente, &FermetureEnAttente::SurIdle);
  ::Application()->AddIdleHandler(surIdle);
  bool secours = false;
  PendantLaProchaine<QFileDialog>([&](QFileDialog* d) {
    attente.choixOuvert = true;
    // Never waits for ever: the chooser still open after a while is closed
    // here, the test failing.
    QTimer::singleShot(5000, d, [d, &secours] {
      secours = true;
      d->reject();
    });
  });
  const bool choisi = dialogue.Execute();
  ::Application()->RemoveIdleHandler(surIdle);
  EXPECT_FALSE(choisi);
  EXPECT_FALSE(secours) << "nothing done while idle reached the chooser";
  ASSERT_NE(attente.choix, 0u) << "the chooser is not among the thread's windows";
  EXPECT_EQ(attente.titre, u"Choix du certificat");
  EXPECT_FALSE(IsWindow(attente.choix)) << "its window goes with the chooser";
}
