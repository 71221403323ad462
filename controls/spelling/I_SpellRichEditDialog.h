// What the spell-checked rich edit and the spelling dialog share: the count
// information of an editor and its handler, the dialog's interface and the
// factory the process installs for it, and the language last activated by
// any editor of the process.
#pragma once

#include <cstdint>

#include "platform/core/Delegate.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/forms/Controls.h"

enum TypeMemoFontColor : uint8_t { mfcDefault, mfcRed, mfcGreen, mfcBlue, mfcOrange, mfcGrayed };

struct TCountCharInfo {
  int32_t FTxtLength = 0;
  String FCaption;
  TypeMemoFontColor FCaptionClr = mfcDefault;
};

// ASender, the trimmed text, the count information (in and out).
using TOnCountCharProc = TDelegate<void(TObject* ASender, const String& AText, TCountCharInfo& AInfos)>;

struct ISpellRichEditDialog : IInterface {
  NV_IID("{92E8971C-5710-4D1B-9466-C4FFFD6E81CD}", IInterface);
  virtual void SetText(StringView AText) = 0;
  virtual String GetText() = 0;
  virtual bool IsModified() = 0;
  virtual void SetSoftMaxLength(int32_t AValeur) = 0;

 protected:
  ~ISpellRichEditDialog() = default;
};

// Asked whether the dialog may close with OK.
using TSpellDialogCloseProc = TDelegate<bool(void* AUserData, ISpellRichEditDialog* ADialog)>;
// Told each time an error is presented.
using TSpellDialogErrorProc = TDelegate<void(void* AUserData, ISpellRichEditDialog* ADialog)>;

struct IInstanciateurSpellRichEditDialog : IInterface {
  NV_IID("{2A6EE5C1-74F9-4F95-B31F-3E9C325E9847}", IInterface);
  // Placements: horizontal 0 left, 1 right, 2 centre; vertical 0 top, 1
  // bottom, 2 middle. True only when the dialog closed with OK; ATexteCorrige
  // then holds the corrected text, else it is empty.
  virtual bool Execute(forms::TControl* AControl, int32_t AMaxLength, const forms::TRect& ARect, uint8_t AHorz,
                       uint8_t AVert, StringView AText, String& ATexteCorrige, TOnCountCharProc AOnCountChar,
                       TSpellDialogCloseProc AOnClose, TSpellDialogErrorProc AOnError, bool AImmediateCheck) = 0;
  // While a dialog is shown: AAncien receives its text, which becomes ANouveau.
  virtual bool ExchangeText(StringView ANouveau, String& AAncien) = 0;

 protected:
  ~IInstanciateurSpellRichEditDialog() = default;
};

// The process's spelling-dialog factory (none until the application installs one).
RefPtr<IInstanciateurSpellRichEditDialog>& SpellDialogFactory();
// The language tag last activated by any editor (empty at first).
String& CurrentSpellLanguage();
// Releases both (the unit's finalisation).
void LibererSpellRichEditDialog();
