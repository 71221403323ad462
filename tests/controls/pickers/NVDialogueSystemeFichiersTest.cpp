// The console's file-system dialogs: the save dialog as the callers set it
// (filter, extension, folder, name, title, button, options, parent), where
// files of a type are saved (the proposed folder created and removed again
// when not used, the special folders' proposal when it cannot be created),
// deleting an existing file, opening a folder in the explorer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "controls/pickers/NVDialogueSystemeFichiers.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/NVPath.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/LiensOuvertsEssai.h"

using namespace forms;
using essai_forms::Pomper;
namespace fs = std::filesystem;

namespace {

// Runs `action` on the next file dialog once it shows, from the main loop's
// queue inside the dialog's own loop.
class AttenteDialogueFichiers : public QObject {
 public:
  // Needs a running QApplication, since the filter is installed on it to see the events of widgets
  // that don't exist yet. Each instance waits for one dialog and frees itself after serving it, so
  // a dialog must follow each one created.
  explicit AttenteDialogueFichiers(std::function<void(QFileDialog*)> action) : action_(std::move(action)) {
    window_ = AllocateHWnd([this](TMessage& m) {
      if (m.Msg == WM_USER + 79) Agir();
    });
    QApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Takes the first file dialog shown as a window of its own; vu_ being set rules out a second
    // one.
    if (e->type() == QEvent::Show && !vu_ && qobject_cast<QFileDialog*>(watched) &&
        static_cast<QWidget*>(watched)->isWindow()) {
      vu_ = static_cast<QFileDialog*>(watched);
      // Taken off at once, so that a later dialog is left to the next waiting object.
      QApplication::instance()->removeEventFilter(this);
      // The action isn't run from here because the dialog is still in the middle of being shown.
      // The posted message brings it back once the dialog's own loop turns, when it can receive
      // keys and be closed.
      PostMessage(window_, WM_USER + 79, 0, 0);
    }
    // False lets the event go on to its target; true would swallow the dialog's Show.
    return false;
  }

 private:
  // Called from the window's own message handler. The action comes first, as it needs the dialog
  // still open; the object then goes through deleteLater, because a direct delete would destroy it
  // while its code is still running.
  void Agir() {
    action_(vu_);
    DeallocateHWnd(window_);
    deleteLater();
  }
  std::function<void(QFileDialog*)> action_;
  HWND window_ = 0;
  // Null until a dialog has been caught, so it serves as the flag that the filter tests too.
  QFileDialog* vu_ = nullptr;
};

// Call it just before the code that opens the dialog, which blocks until the action closes it. The
// pointer isn't kept, since the object deletes itself.
void PendantLeProchainDialogueFichiers(std::function<void(QFileDialog*)> action) {
  new AttenteDialogueFichiers(std::move(action));
}

// Types a path into the dialog's name field and presses Enter, as the user does.
void SaisirEtValiderNom(QFileDialog* d, const QString& nom) {
  // fileNameEdit is the object name in Qt's own file dialog; a native dialog has no such child,
  // and the assertion below then reports it.
  auto* champ = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // ASSERT returns from this helper alone: the calling test goes on, and the dialog stays open.
  ASSERT_NE(champ, nullptr);
  // Focus can take a few turns of the event loop after the show. Up to 300 tries of 10 ms wait
  // about three seconds; after that the typing goes ahead without the focus.
  for (int essai = 0; essai < 300 && !champ->hasFocus(); ++essai) {
    QApplication::setActiveWindow(d);
    champ->setFocus();
    if (!champ->hasFocus()) QTest::qWait(10);
  }
  // The field comes filled with the proposed name, which has to go before the new one is typed.
  champ->selectAll();
  QTest::keyClick(champ, Qt::Key_Backspace);
  QTest::keyClicks(champ, nom);
  QTest::keyClick(champ, Qt::Key_Return);
}

// Gives an empty string when the field isn't found, so the caller's comparison fails instead of
// dereferencing null.
QString NomDuChamp(QFileDialog* d) {
  auto* champ = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  return champ ? champ->text() : QString();
}

// A fresh folder under the test's settings root.
fs::path DossierNeuf(const char* nom) {
  // NORVANE_ROOT must be set: getenv gives null otherwise, and a path can't be built from that.
  const fs::path d = fs::path(std::getenv("NORVANE_ROOT")) / nom;
  // Leftovers of an earlier run go first, as the tests check which files and folders exist. A
  // folder that isn't there is no error for remove_all.
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

String Texte(const fs::path& p) { return FromUtf8(p.string()); }

// Shows a form, so that there is an active one to own the dialogs, and starts from an emptied
// folder. The folder's name is fixed: a second instance alive under the same root would wipe the
// first one's files.
struct FicheFichiers {
  TForm fiche{nullptr};
  fs::path racine = DossierNeuf("dialogues-fichiers");
  FicheFichiers() {
    fiche.SetBounds(100, 100, 300, 200);
    fiche.Show();
    Pomper();
  }
};

}  // namespace

TEST(NVDialogueFichiers, LesOptionsDOuvertureDonnentCellesDuDialogue) {
  struct Cas {
    TOpenOption ouverture;
    TFileDialogOption dialogue;
  };
  // Each option maps to its namesake, save ofExtensionDifferent, which becomes fdoStrictFileTypes.
  const Cas cas[] = {{ofOverwritePrompt, fdoOverWritePrompt},   {ofNoChangeDir, fdoNoChangeDir},
                     {ofNoValidate, fdoNoValidate},             {ofAllowMultiSelect, fdoAllowMultiSelect},
                     {ofExtensionDifferent, fdoStrictFileTypes}, {ofPathMustExist, fdoPathMustExist},
                     {ofFileMustExist, fdoFileMustExist},       {ofCreatePrompt, fdoCreatePrompt},
                     {ofShareAware, fdoShareAware},             {ofNoReadOnlyReturn, fdoNoReadOnlyReturn},
                     {ofNoTestFileCreate, fdoNoTestFileCreate}, {ofNoDereferenceLinks, fdoNoDereferenceLinks},
                     {ofDontAddToRecent, fdoDontAddToRecent},   {ofForceShowHidden, fdoForceShowHidden}};
  // One option at a time, compared with a whole set, so an extra dialog option fails just as a
  // missing one does.
  for (const Cas& c : cas)
    EXPECT_EQ(TNVDialogueFichiers::OptionsDialogue(TOpenOptions{c.ouverture}), TFileDialogOptions{c.dialogue})
        << static_cast<int>(c.ouverture);
  // The others have no counterpart.
  EXPECT_TRUE(TNVDialogueFichiers::OptionsDialogue({ofHideReadOnly, ofEnableSizing, ofReadOnly, ofShowHelp,
                                                     ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
                                                     ofEnableIncludeNotify})
                  .Empty());
  // In a mix, the option without a counterpart is dropped and the others still get through.
  EXPECT_EQ(TNVDialogueFichiers::OptionsDialogue({ofOverwritePrompt, ofHideReadOnly, ofFileMustExist}),
            (TFileDialogOptions{fdoOverWritePrompt, fdoFileMustExist}));
}

TEST(NVDialogueFichiers, LeFiltreAlterneNomsEtMasques) {
  struct Cas {
    const char16_t* filtre;
    std::vector<std::pair<String, String>> types;
  };
  // The text is cut at the bars and read in pairs. A bar after a mask ends the list, so
  // "PDF|*.pdf|" gives one type, while a bar after a name opens an empty mask, so "Tout|" gives
  // one type as well. A last name with no bar after it is dropped.
  const Cas cas[] = {
      {u"", {}},
      {u"Fichiers PDF|*.pdf", {{u"Fichiers PDF", u"*.pdf"}}},
      {u"PDF|*.pdf|Images|*.png;*.jpg", {{u"PDF", u"*.pdf"}, {u"Images", u"*.png;*.jpg"}}},
      {u"PDF|*.pdf|", {{u"PDF", u"*.pdf"}}},
      {u"PDF|*.pdf|Seul", {{u"PDF", u"*.pdf"}}},  // a name without a mask
      {u"Tout|", {{u"Tout", u""}}},
  };
  for (const Cas& c : cas) {
    const auto types = TNVDialogueFichiers::TypesDuFiltre(c.filtre);
    // The loop below indexes both lists with one counter, so the sizes must agree before it
    // starts.
    ASSERT_EQ(types.size(), c.types.size()) << ToUtf8(c.filtre);
    for (size_t i = 0; i < types.size(); ++i) {
      EXPECT_EQ(types[i].DisplayName, c.types[i].first);
      EXPECT_EQ(types[i].FileMask, c.types[i].second);
    }
  }
}

TEST(NVDialogueFichiers, ChoisirFichierPourSauvegardeMontreLeDialogueRegle) {
  FicheFichiers f;
  // A full path: its folder must win over the initial folder "/ailleurs" passed below, and the
  // dialog must show the bare file name.
  String nom = Texte(f.racine / "rapport.txt");
  bool vu = false;
  PendantLeProchainDialogueFichiers([&](QFileDialog* d) {
    vu = true;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Exporter la liste"));
    EXPECT_EQ(d->labelText(QFileDialog::Accept), QStringLiteral("Exporter"));
    EXPECT_EQ(d->nameFilters(), (QStringList{QStringLiteral("Textes (*.txt)"), QStringLiteral("Tout (*.*)")}));
    // The extension is passed as ".txt" and reaches the dialog without its dot.
    EXPECT_EQ(d->defaultSuffix(), QStringLiteral("txt"));
    EXPECT_EQ(d->directory().absolutePath(), QString::fromStdString(f.racine.string()));
    EXPECT_EQ(NomDuChamp(d), QStringLiteral("rapport.txt"));
    EXPECT_EQ(d->parentWidget(), qt::WidgetOf(&f.fiche)->window()) << "au-dessus de la fiche active";
    // Typed without an extension; the default suffix completes it, which is why liste.txt comes
    // back.
    SaisirEtValiderNom(d, QStringLiteral("liste"));
  });
  ASSERT_TRUE(TNVDialogueFichiers::ChoisirFichierPourSauvegarde(nom, u"Textes|*.txt|Tout|*.*", u".txt", u"/ailleurs",
                                                                u"Exporter la liste", u"Exporter",
                                                                {ofOverwritePrompt}, nullptr));
  // Shows that the checks inside the lambda did run; a dialog never caught would leave them
  // silently out.
  EXPECT_TRUE(vu);
  EXPECT_EQ(nom, Texte(f.racine / "liste.txt"));

  // Without a folder in the name: the initial folder; cancelling changes nothing.
  fs::create_directories(f.racine / "initial");
  // No folder in the name this time, so the initial folder decides where the dialog opens.
  String seul = u"seul.txt";
  PendantLeProchainDialogueFichiers([&](QFileDialog* d) {
    EXPECT_EQ(d->directory().absolutePath(), QString::fromStdString((f.racine / "initial").string()));
    EXPECT_EQ(NomDuChamp(d), QStringLiteral("seul.txt"));
    EXPECT_EQ(d->labelText(QFileDialog::Accept), QStringLiteral("&Enregistrer")) << "le libellé par défaut";
    QTest::keyClick(d, Qt::Key_Escape);
  });
  // Here the title and button texts are empty, which brings in the default label checked above.
  EXPECT_FALSE(TNVDialogueFichiers::ChoisirFichierPourSauvegarde(seul, u"Textes|*.txt", u"txt",
                                                                 Texte(f.racine / "initial"), u"", u"", {}, nullptr));
  EXPECT_EQ(seul, u"seul.txt");
}

TEST(NVDialogueFichiers, AnnulerRetireLeDossierQueLAppelACreeEtVideLeDossier) {
  FicheFichiers f;
  // Neither exports nor mars exists yet, so the call has two levels to create.
  const fs::path propose = f.racine / "exports" / "mars";
  String dossier = Texte(propose);
  // Holds a slash and a question mark, which can't stay in a proposed file name; the slash would
  // otherwise read as a folder.
  String nom = u"Bilan: mars/avril?";
  PendantLeProchainDialogueFichiers([&](QFileDialog* d) {
    EXPECT_TRUE(fs::is_directory(propose)) << "créé pour le dialogue";
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Enregistrer les fichiers *pdf sous :"));
    EXPECT_EQ(d->nameFilters(), (QStringList{QStringLiteral("Fichiers PDF (*pdf)")}));
    EXPECT_EQ(d->defaultSuffix(), QStringLiteral("pdf"));
    EXPECT_EQ(d->directory().absolutePath(), QString::fromStdString(propose.string()));
    // From here to the end of the lambda this name hides the outer path propose; the folder checks
    // above still use the path.
    const QString propose = NomDuChamp(d);
    EXPECT_FALSE(propose.contains(u'/')) << "nom nettoyé : " << propose.toStdString();
    EXPECT_FALSE(propose.contains(u'?')) << "nom nettoyé : " << propose.toStdString();
    EXPECT_TRUE(propose.startsWith(QStringLiteral("Bilan"))) << propose.toStdString();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_FALSE(TNVDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, true, u"pdf", u"pdf"));
  EXPECT_FALSE(fs::exists(propose)) << "le dossier créé par l'appel est retiré";
  // The parent was made by the same call and stays: the clean-up covers the last level, not the
  // whole chain.
  EXPECT_TRUE(fs::is_directory(f.racine / "exports")) << "seul le dossier proposé est retiré";
  // An emptied folder goes with the false result, so a caller has to set the variable again before
  // another call, as is done below.
  EXPECT_EQ(dossier, u"");

  // A folder that existed before stays after a cancel.
  fs::create_directories(propose);
  dossier = Texte(propose);
  // Same path and same cancel as before; the one difference is that the folder was there before
  // the call, and that decides whether it is removed.
  PendantLeProchainDialogueFichiers([](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_FALSE(TNVDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, false, u"pdf", u"pdf"));
  EXPECT_TRUE(fs::is_directory(propose));
  EXPECT_EQ(dossier, u"");
}

TEST(NVDialogueFichiers, UnCheminChoisiDansLeDossierCreeLeGardeAilleursLeRetire) {
  FicheFichiers f;
  const fs::path propose = f.racine / "nouveau";
  // The trailing slash is deliberate: the folder comes back without it.
  String dossier = Texte(propose) + u"/";
  String nom = u"rapport";
  PendantLeProchainDialogueFichiers([&](QFileDialog* d) { SaisirEtValiderNom(d, QStringLiteral("rapport")); });
  ASSERT_TRUE(TNVDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, true, u"pdf", u".pdf"));
  EXPECT_TRUE(fs::is_directory(propose)) << "le chemin choisi y est";
  EXPECT_EQ(dossier, Texte(propose));
  // The name returned is a full path without its extension, not the bare name that was passed in.
  EXPECT_EQ(nom, Texte(propose / "rapport"));

  // A sub-folder of the created folder counts as inside.
  const fs::path autre = f.racine / "second";
  // This folder is already there and has nothing to do with the one proposed next, so choosing a
  // file in it counts as choosing elsewhere.
  fs::create_directories(autre / "sous");
  // Doesn't exist yet: the call creates it for the dialog, then removes it because the chosen path
  // isn't inside it.
  dossier = Texte(f.racine / "troisieme");
  nom = u"x";
  PendantLeProchainDialogueFichiers(
      [&](QFileDialog* d) { SaisirEtValiderNom(d, QString::fromStdString((autre / "sous" / "y.pdf").string())); });
  // Folder and name both come from the typed path, so "y.pdf" under second/sous gives that folder
  // and the path ending in "y".
  ASSERT_TRUE(TNVDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, false, u"pdf", u".pdf"));
  EXPECT_FALSE(fs::exists(f.racine / "troisieme")) << "choisi ailleurs : le dossier créé disparaît";
  EXPECT_EQ(dossier, Texte(autre / "sous"));
  EXPECT_EQ(nom, Texte(autre / "sous" / "y"));
}

TEST(NVDialogueFichiers, UnDossierImpossibleACreerPrendLaPropositionDesDossiersSpeciaux) {
  FicheFichiers f;
  // Under a plain file no folder can be made, whoever asks.
  std::ofstream(f.racine / "fichier") << "x";
  // Its parent is a regular file, so creating it fails whatever the user's rights; a folder merely
  // protected could still be created by an administrator.
  const String impossible = Texte(f.racine / "fichier" / "sous");

  // Without the special folders: no replacement, the dialog opens without a folder.
  String dossier = impossible, nom = u"a";
  // The failure to create the folder doesn't stop the call: the dialog still opens with the name
  // filled in, and the user can cancel it.
  PendantLeProchainDialogueFichiers([&](QFileDialog* d) {
    EXPECT_EQ(NomDuChamp(d), QStringLiteral("a"));
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_FALSE(TNVDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, false, u"pdf", u"pdf"));
  EXPECT_EQ(dossier, u"");

  auto information = New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                                  TypeVersion::Create({2026, 0, 0, 0}), win64, FRANCE, sedAucune);
  // Built on the raw pointer of information, which therefore has to live as long as this object
  // does.
  auto dossiers = New<TDossierSpecial>(information.get());
  // Registering the extension is what changes the outcome: the same impossible folder is now
  // replaced by the special folders' proposal.
  TSingletonDictionnaireExtensions::AjouterExtensions({IDossierSpecial::IID}, static_cast<IDossierSpecial*>(dossiers.get()));
  // Asked for directly here, to know beforehand which folder the call should fall back on.
  const String attendu = dossiers->DossierGenre(u"pdf", rdsDocuments, NDS_Application, {}, u"");
  const fs::path natif(CheminNatif(attendu));
  // The folder must be absent at the start: one that already existed would survive the cancel, and
  // the last check would fail for another reason.
  ASSERT_FALSE(fs::exists(natif));
  // The cancel above emptied the variable, so the impossible path is put back.
  dossier = impossible;
  QString vuDans;
  PendantLeProchainDialogueFichiers([&](QFileDialog* d) {
    // Copied while the dialog is open and compared once the call has returned.
    vuDans = d->directory().absolutePath();
    EXPECT_TRUE(fs::is_directory(natif)) << "la proposition est créée";
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_FALSE(TNVDialogueFichiers::EnregistrerLeFichierSous(dossier, nom, false, u"pdf", u"pdf"));
  // The registry is shared by the whole process, so the entry is taken out before dossiers is
  // destroyed and before other tests run.
  TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::IID);
  // absolutePath() gives no trailing slash, whereas the special folder's path may end with one; it
  // is removed before comparing.
  std::string sansBarre = natif.string();
  while (sansBarre.ends_with('/')) sansBarre.pop_back();
  EXPECT_EQ(vuDans.toStdString(), sansBarre);
  EXPECT_FALSE(fs::exists(natif)) << "créée par l'appel, retirée après l'annulation";
}

TEST(NVDialogueFichiers, SupprimerFichierExistant) {
  const fs::path dossier = DossierNeuf("suppression");
  EXPECT_FALSE(TNVDialogueFichiers::SupprimerFichierExistant(Texte(dossier / "absent.pdf")));
  // An empty path is answered with false, like a missing file, and not with an exception.
  EXPECT_FALSE(TNVDialogueFichiers::SupprimerFichierExistant(u""));
  // The temporary stream is closed at the end of the statement, so the file is written and free
  // before the deletion.
  std::ofstream(dossier / "present.pdf") << "%PDF";
  EXPECT_TRUE(TNVDialogueFichiers::SupprimerFichierExistant(Texte(dossier / "present.pdf")));
  EXPECT_FALSE(fs::exists(dossier / "present.pdf"));
  // Same path again: true means that a file was deleted by this very call, not that none is left.
  EXPECT_FALSE(TNVDialogueFichiers::SupprimerFichierExistant(Texte(dossier / "present.pdf")));
  // A folder is not a file: left alone.
  fs::create_directories(dossier / "dossier.pdf");
  EXPECT_FALSE(TNVDialogueFichiers::SupprimerFichierExistant(Texte(dossier / "dossier.pdf")));
  EXPECT_TRUE(fs::is_directory(dossier / "dossier.pdf"));
}

TEST(NVDialogueFichiers, OuvertureExplorateurSignaleUnEchecParUneException) {
  const fs::path dossier = DossierNeuf("explorateur");
  // The parent exists and the target doesn't, so the exception is about the folder asked for.
  EXPECT_THROW(TNVDialogueFichiers::OuvertureExplorateur(Texte(dossier / "absent")), Exception);
}

// The folder handed to the desktop's opener (a stand-in first in PATH).
class OuvertureExplorateurEssai : public essai_support::LiensOuvertsEssai {};

TEST_F(OuvertureExplorateurEssai, LeDossierEstConfieAuGestionnaireDuBureau) {
  // The space in the name checks that the path reaches the opener in one piece: one entry is
  // expected, holding the whole path.
  const fs::path dossier = DossierNeuf("a explorer");
  TNVDialogueFichiers::OuvertureExplorateur(Texte(dossier));
  EXPECT_EQ(Ouverts(1), (std::vector<std::string>{"[" + dossier.string() + "]"}));
}
