// TFileSaveDialog and TFileOpenDialog: the system's file dialogs, shown as
// the window system's own file dialog (not the desktop's native one, so that
// it works everywhere, offscreen included), modal over the given window or
// the active form, its texts in French.
//
// - FileTypes are the filters: a display name and masks separated by ";"
//   ("*.pdf" or "*.jpg;*.png"); FileTypeIndex (from 1) is the one chosen.
// - DefaultExtension (without the dot) goes onto a name typed without one.
// - DefaultFolder opens first; without it, the folder of FileName. FileName
//   gives the proposed name and, after Execute, the chosen path (Files: all
//   of them with fdoAllowMultiSelect).
// - Title and OkButtonLabel replace the dialog's title and its OK button's
//   text.
// - Options: fdoOverWritePrompt asks before an existing file is replaced;
//   fdoPathMustExist refuses a name in a missing folder; fdoFileMustExist
//   (open) only takes existing files; fdoCreatePrompt (open) asks before a
//   missing file is accepted; fdoNoReadOnlyReturn refuses a file or folder
//   that cannot be written; fdoStrictFileTypes gives a name outside the
//   chosen type that type's extension; fdoAllowMultiSelect (open) takes
//   several files; fdoPickFolders chooses a folder; fdoForceShowHidden shows
//   hidden files; fdoNoDereferenceLinks returns links themselves;
//   fdoNoValidate skips the checks of the path, the type and the read-only
//   state. The others (change of the process's folder, sharing, recent
//   places, test files, panes) have nothing to do here: the dialog never
//   changes the process's folder, files are not locked, there is no list of
//   recent places.
#pragma once

#include <vector>

#include "platform/forms/core/Control.h"

namespace forms {

NV_RESOURCESTRING(SFileDialogSaveTitle, u"Enregistrer sous");
NV_RESOURCESTRING(SFileDialogOpenTitle, u"Ouvrir");
NV_RESOURCESTRING(SFileDialogSave, u"&Enregistrer");
NV_RESOURCESTRING(SFileDialogOpen, u"&Ouvrir");
NV_RESOURCESTRING(SFileDialogChoose, u"&Choisir");
NV_RESOURCESTRING(SFileDialogCancel, u"Annuler");
NV_RESOURCESTRING(SFileDialogFileName, u"Nom du fichier :");
NV_RESOURCESTRING(SFileDialogFileType, u"Type :");
NV_RESOURCESTRING(SFileDialogLookIn, u"Dossier :");
NV_RESOURCESTRING(SFileDialogReplace, u"« %s » existe déjà.\nVoulez-vous le remplacer ?");
NV_RESOURCESTRING(SFileDialogCreate, u"« %s » n'existe pas.\nVoulez-vous le créer ?");
NV_RESOURCESTRING(SFileDialogPathMissing,
                  u"Le dossier « %s » n'existe pas.\nVérifiez que le chemin d'accès est correct.");
NV_RESOURCESTRING(SFileDialogReadOnly, u"« %s » est en lecture seule.\nChoisissez un autre nom.");
NV_RESOURCESTRING(SFileDialogConfirm, u"Confirmer");

// The options of the older dialogs (callers map them to TFileDialogOption).
NV_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
        ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
        ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
        ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden);
using TOpenOptions = TSet<TOpenOption>;

NV_ENUM(TFileDialogOption, fdoOverWritePrompt, fdoStrictFileTypes, fdoNoChangeDir, fdoPickFolders,
        fdoForceFileSystem, fdoAllNonStorageItems, fdoNoValidate, fdoAllowMultiSelect, fdoPathMustExist,
        fdoFileMustExist, fdoCreatePrompt, fdoShareAware, fdoNoReadOnlyReturn, fdoNoTestFileCreate,
        fdoHideMRUPlaces, fdoHidePinnedPlaces, fdoNoDereferenceLinks, fdoDontAddToRecent, fdoForceShowHidden,
        fdoDefaultNoMiniMode, fdoForcePreviewPaneOn);
using TFileDialogOptions = TSet<TFileDialogOption>;

struct TFileTypeItem {
  String DisplayName;
  String FileMask;
};

// Before the dialog closes on a choice: `canClose` false keeps it open.
using TFileDialogCloseEvent = TDelegate<void(TObject* sender, bool& canClose)>;

class TCustomFileDialog : public TComponent {
  NV_OBJET(TCustomFileDialog, TComponent);

 public:
  explicit TCustomFileDialog(TComponent* owner);
  ~TCustomFileDialog() override;

  const String& DefaultExtension() const { return defaultExtension_; }
  void SetDefaultExtension(StringView v) { defaultExtension_ = String(v); }
  const String& DefaultFolder() const { return defaultFolder_; }
  void SetDefaultFolder(StringView v) { defaultFolder_ = String(v); }
  const String& FileName() const { return fileName_; }
  void SetFileName(StringView v) { fileName_ = String(v); }
  const std::vector<String>& Files() const { return files_; }
  const String& Title() const { return title_; }
  void SetTitle(StringView v) { title_ = String(v); }
  const String& OkButtonLabel() const { return okButtonLabel_; }
  void SetOkButtonLabel(StringView v) { okButtonLabel_ = String(v); }
  TFileDialogOptions Options() const { return options_; }
  void SetOptions(TFileDialogOptions v) { options_ = v; }
  std::vector<TFileTypeItem>& FileTypes() { return fileTypes_; }
  int FileTypeIndex() const { return fileTypeIndex_; }
  void SetFileTypeIndex(int v) { fileTypeIndex_ = v; }

  // Shows the dialog modally over the active form; true when the user chose.
  bool Execute();
  // Over the window of that handle (0: the active form).
  virtual bool Execute(HWND parent);

  TNotifyEvent OnExecute;
  TFileDialogCloseEvent OnFileOkClick;

  // The checks before the dialog closes on `path` with the file type
  // `typeIndex` (from 1) chosen; the layer's dialog calls them: false keeps
  // it open; `path` may take the type's extension.
  bool ValidateChoice(String& path, int typeIndex);

 protected:
  virtual bool IsSaveDialog() const = 0;

 private:
  String defaultExtension_;
  String defaultFolder_;
  String fileName_;
  std::vector<String> files_;
  String title_;
  String okButtonLabel_;
  TFileDialogOptions options_;
  std::vector<TFileTypeItem> fileTypes_;
  int fileTypeIndex_ = 1;
  bool executing_ = false;
};

class TFileSaveDialog : public TCustomFileDialog {
  NV_OBJET(TFileSaveDialog, TCustomFileDialog);

 public:
  using TCustomFileDialog::TCustomFileDialog;

 protected:
  bool IsSaveDialog() const override { return true; }
};

class TFileOpenDialog : public TCustomFileDialog {
  NV_OBJET(TFileOpenDialog, TCustomFileDialog);

 public:
  using TCustomFileDialog::TCustomFileDialog;

 protected:
  bool IsSaveDialog() const override { return false; }
};

}  // namespace forms
