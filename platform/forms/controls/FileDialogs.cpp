#include "platform/forms/controls/FileDialogs.h"

#include <unistd.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTranslator>
#include <QWindow>
#include <deque>
#include <memory>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <dlfcn.h>
#include <xcb/xcb.h>
#define NV_DIALOGUES_XCB 1
#endif

#include "platform/core/Format.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/WindowWidget.h"
#include "platform/loop/Application.h"

namespace forms {

namespace {

// Qt's own texts of the dialog (columns, tool tips, its warnings) in French, once.
void LoadQtFrenchTexts() {
  static bool loaded = false;
  if (loaded || !QCoreApplication::instance()) return;
  loaded = true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
    // The change of language reaches the widgets now, not the dialog about to be
    // made (its buttons would take Qt's texts back over ours).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  } else {
    delete translator;
  }
}

// A dialog of the window system shown modal through the application's own
// loop, as our forms are (QDialog::exec ran Qt's loop, where the work
// done while idle never ran: a server lost under a file chooser was not
// taken in, nor its windows closed, until the person closed it). Its result.
int ExecuterModal(QDialog& ADialogue) {
  ::TApplication* app = ::Application();
  if (!app) return ADialogue.exec();
  struct Fin : IConditionFinDAttente {
    bool fini = false;
    HRESULT QueryInterface(const GUID&, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }
    bool EstRemplie(bool, bool) override { return fini; }
  } fin;
  const QMetaObject::Connection connexion =
      QObject::connect(&ADialogue, &QDialog::finished, [&fin](int) { fin.fini = true; });
  ADialogue.setAttribute(Qt::WA_ShowModal, true);
  ADialogue.setResult(0);
  ADialogue.show();
  while (!fin.fini) {
    try {
      app->HandleMessage(&fin);
    } catch (...) {
      app->HandleCurrentException();
    }
    if (app->Terminated() && !fin.fini) ADialogue.reject();
  }
  QObject::disconnect(connexion);
  ADialogue.setAttribute(Qt::WA_ShowModal, false);
  return ADialogue.result();
}

// The label of our resource string as a button's text ("&" marks kept: Qt's mnemonics).
QString Label(const ResString& s) { return qt::QStr(LoadResString(s)); }

// A yes/no question over the dialog; true for yes.
bool AskYesNo(const String& text) {
  QMessageBox box(QMessageBox::Warning, Label(SFileDialogConfirm), qt::QStr(text), QMessageBox::NoButton,
                  QApplication::activeModalWidget());
  QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  ExecuterModal(box);
  return box.clickedButton() == yes;
}

void Warn(const String& text) {
  QMessageBox box(QMessageBox::Warning, QString(), qt::QStr(text), QMessageBox::NoButton,
                  QApplication::activeModalWidget());
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  ExecuterModal(box);
}

// The masks of a type ("*.jpg;*.png").
QStringList MasksOf(const String& mask) {
  QStringList list;
  for (const QString& m : qt::QStr(mask).split(u';', Qt::SkipEmptyParts)) list << m.trimmed();
  return list;
}

// The dialog of the layer: our checks, then Qt's own, before it closes on a choice.
class LayerFileDialog : public QFileDialog {
 public:
  LayerFileDialog(QWidget* parent, TCustomFileDialog* owner) : QFileDialog(parent), owner_(owner) {}

  // The paths our checks took (the type's extension added), for the caller.
  const QStringList& Chosen() const { return chosen_; }

  // The chosen type, from 1 (the filters show without their masks: found by place).
  int TypeIndex() const {
    const auto* box = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return box && box->currentIndex() >= 0 ? box->currentIndex() + 1 : 1;
  }

  void accept() override {
    // Inside Qt's loop: nothing may escape.
    try {
      QStringList files = selectedFiles();
      // One file. Qt answers the folder of a whole path typed in the name
      // field (and its own acceptance would open that folder): the typed path
      // is the choice. After following a typed path into a folder, Qt can
      // answer that folder beside the file: the file is the choice. Either
      // way the dialog then closes as a dialog.
      bool typedPath = false;
      if (fileMode() != Directory && fileMode() != ExistingFiles) {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text().trimmed() : QString();
        if (QDir::isAbsolutePath(typed) && !QFileInfo(typed).isDir()) {
          QString path = typed;
          if (QFileInfo(path).suffix().isEmpty() && !defaultSuffix().isEmpty()) path += u'.' + defaultSuffix();
          files = QStringList{QDir::cleanPath(path)};
          typedPath = true;
        } else if (files.size() > 1) {
          QStringList notFolders;
          for (const QString& f : files)
            if (!QFileInfo(f).isDir()) notFolders << f;
          if (notFolders.size() == 1) {
            files = notFolders;
            typedPath = true;
          }
        }
      }
      // A folder typed in a file mode: Qt opens it.
      if (files.isEmpty() || (fileMode() != Directory && files.size() == 1 && QFileInfo(files.first()).isDir())) {
        QFileDialog::accept();
        return;
      }
      QStringList checked;
      for (const QString& f : files) {
        String path = f.toStdU16String();
        if (!owner_->ValidateChoice(path, TypeIndex())) return;
        checked << qt::QStr(path);
      }
      bool canClose = true;
      if (owner_->OnFileOkClick) owner_->OnFileOkClick(owner_, canClose);
      if (!canClose) return;
      chosen_ = checked;
      if (typedPath)
        QDialog::accept();
      else
        QFileDialog::accept();
    } catch (...) {
      if (::TApplication* app = ::Application()) app->HandleCurrentException();
    }
  }

 private:
  TCustomFileDialog* owner_;
  QStringList chosen_;
};

#ifdef NV_DIALOGUES_XCB
// Keys typed for the dialog before it has the keyboard. Under X11 the
// keyboard focus follows the dialog's activation late: the keys typed as it
// opens (a person who asks to save and types the name at once) come for the
// window it covers, which Qt drops unread, its modality blocking that window;
// the path typed lost its beginning. They are kept as the X server handed
// them, then sent again to the dialog's window once it has the keys, and Qt
// reads them there. The keys that come meanwhile take the same way, through
// the X server, behind them: none overtakes one typed before it.
class KeysBeforeActivation : public QAbstractNativeEventFilter {
 public:
  explicit KeysBeforeActivation(QWidget* dialog) : dialog_(dialog) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    connection_ = x11 ? x11->connection() : nullptr;
    // The platform plugin has loaded the library: taken from there, not linked.
    lib_ = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (lib_) {
      send_ = reinterpret_cast<decltype(&xcb_send_event)>(dlsym(lib_, "xcb_send_event"));
      flush_ = reinterpret_cast<decltype(&xcb_flush)>(dlsym(lib_, "xcb_flush"));
    }
    if (!connection_ || !send_ || !flush_) return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    focusChanged_ = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [this] { SendHeld(); });
  }
  ~KeysBeforeActivation() override {
    QObject::disconnect(focusChanged_);
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    if (lib_) dlclose(lib_);
  }
  KeysBeforeActivation(const KeysBeforeActivation&) = delete;
  KeysBeforeActivation& operator=(const KeysBeforeActivation&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    if (event->response_type & 0x80) {  // one sent again: Qt reads it
      if (inFlight_ > 0) --inFlight_;
      return false;
    }
    if (!dialog_ || !dialog_->isVisible()) return false;
    if (held_.empty() && inFlight_ == 0 && DialogHasKeys()) return false;
    // (A key press and a release have the same layout.)
    if (held_.size() < kHeldMax) held_.push_back(*reinterpret_cast<xcb_key_press_event_t*>(event));
    SendHeld();
    return true;
  }

 private:
  static constexpr size_t kHeldMax = 256;

  // The window that has the keys once Qt reads them: the dialog's, or one
  // over it (its completion's list, a question it asks); none while the keys
  // still go to a window the dialog blocks.
  QWindow* KeysWindow() const {
    QWindow* focus = QGuiApplication::focusWindow();
    QWindow* mine = dialog_ ? dialog_->windowHandle() : nullptr;
    if (!focus || !mine) return nullptr;
    if (QApplication::activePopupWidget() || focus == QGuiApplication::modalWindow()) return focus;
    for (QWindow* w = focus; w; w = w->transientParent())
      if (w == mine) return focus;
    return nullptr;
  }
  bool DialogHasKeys() const { return KeysWindow() != nullptr; }

  void SendHeld() {
    QWindow* target = KeysWindow();
    if (held_.empty() || !target || !target->handle()) return;
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    for (xcb_key_press_event_t& key : held_) {
      key.event = static_cast<xcb_window_t>(target->winId());
      key.child = XCB_NONE;
      key.event_x = static_cast<int16_t>(key.root_x - origin.x());
      key.event_y = static_cast<int16_t>(key.root_y - origin.y());
      // To the client that made the window: this one.
      send_(connection_, 0, key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
      ++inFlight_;
    }
    held_.clear();
    flush_(connection_);
  }

  QPointer<QWidget> dialog_;
  xcb_connection_t* connection_ = nullptr;
  void* lib_ = nullptr;
  decltype(&xcb_send_event) send_ = nullptr;
  decltype(&xcb_flush) flush_ = nullptr;
  std::deque<xcb_key_press_event_t> held_;
  int inFlight_ = 0;
  QMetaObject::Connection focusChanged_;
};
#endif

}  // namespace

TCustomFileDialog::TCustomFileDialog(TComponent* owner) : TComponent(owner) {}

TCustomFileDialog::~TCustomFileDialog() = default;

bool TCustomFileDialog::Execute() { return Execute(0); }

bool TCustomFileDialog::ValidateChoice(String& path, int typeIndex) {
  const QFileInfo info(qt::QStr(path));
  const bool validate = !options_.Contains(fdoNoValidate);
  if (validate && IsSaveDialog() && options_.Contains(fdoStrictFileTypes) && typeIndex >= 1 &&
      typeIndex <= static_cast<int>(fileTypes_.size())) {
    // A name outside the chosen type takes that type's extension.
    const QStringList masks = MasksOf(fileTypes_[static_cast<size_t>(typeIndex - 1)].FileMask);
    bool matches = masks.isEmpty();
    for (const QString& m : masks)
      if (QDir::match(m, info.fileName())) matches = true;
    if (!matches && masks.first().startsWith(QStringLiteral("*.")) && !masks.first().mid(2).contains(u'*') &&
        !masks.first().mid(2).contains(u'?'))
      path += masks.first().mid(1).toStdU16String();
  }
  const QFileInfo chosen(qt::QStr(path));
  if (validate && options_.Contains(fdoPathMustExist) && !chosen.dir().exists()) {
    Warn(Format(LoadResString(SFileDialogPathMissing), chosen.absolutePath().toStdU16String()));
    return false;
  }
  if (validate && options_.Contains(fdoNoReadOnlyReturn)) {
    const QString target = chosen.exists() ? chosen.absoluteFilePath() : chosen.absolutePath();
    if (::access(target.toLocal8Bit().constData(), W_OK) != 0) {
      Warn(Format(LoadResString(SFileDialogReadOnly), target.toStdU16String()));
      return false;
    }
  }
  if (IsSaveDialog() && options_.Contains(fdoOverWritePrompt) && chosen.exists() && !chosen.isDir() &&
      !AskYesNo(Format(LoadResString(SFileDialogReplace), chosen.fileName().toStdU16String())))
    return false;
  if (!IsSaveDialog() && options_.Contains(fdoCreatePrompt) && !options_.Contains(fdoFileMustExist) &&
      !chosen.exists() && !AskYesNo(Format(LoadResString(SFileDialogCreate), chosen.fileName().toStdU16String())))
    return false;
  return true;
}

bool TCustomFileDialog::Execute(HWND parentHandle) {
  if (executing_) return false;
  executing_ = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{executing_};
  LoadQtFrenchTexts();
  // Over the given window, else the active form.
  QWidget* parent = nullptr;
  TWinControl* owner = parentHandle ? Screen()->FindControl(parentHandle) : Screen()->ActiveForm();
  if (owner && owner->HandleAllocated() && owner->Widget()) parent = owner->Widget()->window();

  LayerFileDialog dialog(parent, this);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // our own question, in French
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setOption(QFileDialog::DontResolveSymlinks, options_.Contains(fdoNoDereferenceLinks));
  dialog.setWindowModality(Qt::ApplicationModal);
  const bool save = IsSaveDialog();
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (options_.Contains(fdoPickFolders)) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
  } else if (!save && options_.Contains(fdoAllowMultiSelect)) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else if (!save && options_.Contains(fdoFileMustExist)) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  if (options_.Contains(fdoForceShowHidden)) dialog.setFilter(dialog.filter() | QDir::Hidden);

  QStringList filters;
  for (const TFileTypeItem& t : fileTypes_) {
    const QString masks = MasksOf(t.FileMask).join(u' ');
    filters << QStringLiteral("%1 (%2)").arg(qt::QStr(t.DisplayName), masks.isEmpty() ? QStringLiteral("*") : masks);
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = std::clamp(fileTypeIndex_, 1, static_cast<int>(filters.size())) - 1;
    dialog.selectNameFilter(filters.at(index));
  }
  QString extension = qt::QStr(defaultExtension_);
  while (extension.startsWith(u'.')) extension.remove(0, 1);
  dialog.setDefaultSuffix(extension);

  // The folder: DefaultFolder (a trailing separator of either kind dropped), else FileName's.
  QString folder = qt::QStr(defaultFolder_);
  while (folder.size() > 1 && (folder.endsWith(u'\\') || folder.endsWith(u'/'))) folder.chop(1);
  const QFileInfo proposed(qt::QStr(fileName_));
  if (!fileName_.empty() && qt::QStr(fileName_).contains(u'/')) {
    if (folder.isEmpty()) folder = proposed.path();
  }
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  if (!fileName_.empty()) dialog.selectFile(proposed.fileName());

  dialog.setWindowTitle(title_.empty() ? Label(save ? SFileDialogSaveTitle : SFileDialogOpenTitle) : qt::QStr(title_));
  dialog.setLabelText(QFileDialog::Accept,
                      !okButtonLabel_.empty()                  ? qt::QStr(okButtonLabel_)
                      : options_.Contains(fdoPickFolders)      ? Label(SFileDialogChoose)
                      : save                                   ? Label(SFileDialogSave)
                                                               : Label(SFileDialogOpen));
  dialog.setLabelText(QFileDialog::Reject, Label(SFileDialogCancel));
  dialog.setLabelText(QFileDialog::FileName, Label(SFileDialogFileName));
  dialog.setLabelText(QFileDialog::FileType, Label(SFileDialogFileType));
  dialog.setLabelText(QFileDialog::LookIn, Label(SFileDialogLookIn));

  if (OnExecute) OnExecute(this);
#ifdef NV_DIALOGUES_XCB
  std::unique_ptr<KeysBeforeActivation> keys;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) keys = std::make_unique<KeysBeforeActivation>(&dialog);
#endif
  if (ExecuterModal(dialog) != QDialog::Accepted) return false;
  files_.clear();
  for (const QString& f : dialog.Chosen().isEmpty() ? dialog.selectedFiles() : dialog.Chosen())
    files_.push_back(f.toStdU16String());
  if (files_.empty()) return false;
  fileName_ = files_.front();
  fileTypeIndex_ = dialog.TypeIndex();
  return true;
}

}  // namespace forms
