// The skinned edit in which the screens type numbers: counts, sizes,
// durations in hours and minutes (1.30 is 1 h 30), times of day (at most
// 23.59). It keeps a value beside its text, rewrites the text as the user
// types so that it stays a well-formed number of its kind, explains refused
// keys in the info tip, steps the value with the arrows, the page keys and
// the wheel, and can show a unit at its right end. The separators are the
// user's locale's (decimal separator for decimals, time separator for hours
// and times), unless a custom one is set.
//
// TNVSpinEdit puts a numeric edit beside two small icon-font buttons that
// step the value.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/edits/NVComCtrls.h"
#include "platform/core/TypeInfo.h"

namespace forms {
class TBitmap;
}

NV_ENUM(TypeValueType, vtInteger, vtFloat, vtHours, vtTime);
using TypePrecision = int;  // 0..15

NV_RESOURCESTRING(SNumSeulsChiffresEtSigne, u"Seuls les chiffres et le signe - sont autorisés");
NV_RESOURCESTRING(SNumSeulsChiffres, u"Seuls les chiffres sont autorisés");
NV_RESOURCESTRING(SNumSeulsCaracteres, u"Seuls les chiffres et les caractères \"%s\" sont autorisés");
NV_RESOURCESTRING(SNumHeureMaximale, u"Les valeurs saisies ne doivent pas dépasser %d%s%d");
NV_RESOURCESTRING(SNumEntreBornes, u"Les valeurs saisies doivent être comprises entre %s et %s");
NV_RESOURCESTRING(SNumMinutesLimitees, u"Le nombre de minutes est limité à 59");
NV_RESOURCESTRING(SNumFractionLimitee, u"La partie fractionnaire est limitée à %d chiffres");

class TNVNumericEdit : public TNVCustomEdit {
  NV_OBJET(TNVNumericEdit, TNVCustomEdit);

 public:
  using TMinute = int;  // 0..59
  enum TInputError : uint8_t { ieBadChar, ieBadRange, ieDoublePrecision };
  struct TInputErrors {
    uint8_t Bits = 0;
    void Include(TInputError e) { Bits = static_cast<uint8_t>(Bits | (1u << e)); }
    bool Contains(TInputError e) const { return (Bits >> e) & 1u; }
    bool Empty() const { return Bits == 0; }
  };
  using TInputErrorsProc = TDelegate<void(TNVNumericEdit* Sender, TInputErrors AErrors, String& AErrorsText)>;

  explicit TNVNumericEdit(TComponent* AOwner);
  ~TNVNumericEdit() override;

  double MinValue() const { return FMinValue; }
  void SetMinValue(double AValue);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double AValue);
  double Value() const;
  void SetValue(double AValue);
  // The value without OnChange.
  void SetValueSansEvenement(double AValue);
  int Hours() const;
  void SetHours(int AHours);
  TMinute Minutes() const;
  void SetMinutes(TMinute AMinutes);
  char16_t CustomSeparator() const { return FCustomSeparator; }
  void SetCustomSeparator(char16_t AChar);
  // The separator in use (none for integers).
  char16_t Separator() const;
  TypeValueType ValueType() const { return FValueType; }
  void SetValueType(TypeValueType AType);
  TypePrecision Decimal() const { return FDecimal; }
  void SetDecimal(TypePrecision AValue);
  bool ShowDigits() const { return FShowDigits; }
  void SetShowDigits(bool AValue);
  bool SupportUpDownKeys() const { return FSupportUpDownKeys; }
  void SetSupportUpDownKeys(bool AValue) { FSupportUpDownKeys = AValue; }
  bool SupportUpDownWheel() const { return FSupportUpDownWheel; }
  void SetSupportUpDownWheel(bool AValue) { FSupportUpDownWheel = AValue; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double AValue) { FIncrement = AValue; }
  double LargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double AValue) { FLargeIncrement = AValue; }
  const String& UnitText() const { return FUnitText; }
  void SetUnitText(StringView AText);
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValue);
  // The integer digits the field allows (0 before the first computation).
  int WidthInDigits() const { return FWidthDigits; }
  // The raw value: NaN when none.
  double RawValue() const { return FValue; }
  // The value as the field writes it.
  String FormatValue(double AValue) const;
  // Shows the errors' text in the info tip (none: closes it).
  void SignalerErreurs(TInputErrors AErrors);

  TInputErrorsProc OnInputErrors;
  TNotifyEvent OnValueUp;
  TNotifyEvent OnValueDown;

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void KeyPress(char16_t& AKey) override;
  void Change() override;
  void DoExit() override;
  void FontChanged() override;
  void CreateWnd() override;

 private:
  bool NegatifsAutorises() const { return (FMinValue == 0 && FMaxValue == 0) || FMinValue < 0; }
  bool AvecBornes() const { return !(FMinValue == 0 && FMaxValue == 0); }
  bool EstSeparateur(char16_t AChar) const;
  String MotifVide() const;
  // The text read as a number (false when it cannot be).
  bool LireNombre(StringView ATexte, double& AValeur) const;
  void SetValueInterne(double AValue, bool AAfficher);
  void Ecrire(StringView ATexte);
  void Normaliser();
  void RecalculerLargeur();
  void AppliquerTailleAuto();
  void TroisEtapes();
  double PasCourant() const;
  void Monter(double AD);
  void Descendre(double AD);
  void AppliquerCible(double ACible);
  void DessinerUnite();

  double FMinValue = 0;
  double FMaxValue = 0;
  double FValue = 0;
  char16_t FCustomSeparator = 0;
  TypeValueType FValueType = vtInteger;
  TypePrecision FDecimal = 2;
  bool FShowDigits = false;
  bool FSupportUpDownKeys = true;
  bool FSupportUpDownWheel = true;
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  String FUnitText;
  bool FAutosize = false;
  int FWidthDigits = 0;
  bool FUpdating = false;
};

class TNVSpinEdit;

// The spin edit's inner edit: Escape, Enter and Tab go to the spin edit first.
class TNVSpinNumericEdit : public TNVNumericEdit {
  NV_OBJET(TNVSpinNumericEdit, TNVNumericEdit);

 public:
  using TNVNumericEdit::TNVNumericEdit;
  void Dispatch(forms::TMessage& AMessage) override;
};

class TFlatHelper : public TNVFlatBoutonImage {
  NV_OBJET(TFlatHelper, TNVFlatBoutonImage);

 public:
  using TNVFlatBoutonImage::TNVFlatBoutonImage;
};

class TNVSpinEdit : public forms::TCustomControl {
  NV_OBJET(TNVSpinEdit, forms::TCustomControl);

 public:
  explicit TNVSpinEdit(TComponent* AOwner);

  TNVSpinNumericEdit* Edit() const { return FEdit; }
  TFlatHelper* UpButton() const { return FUp; }
  TFlatHelper* DownButton() const { return FDown; }
  double MinValue() const { return FEdit->MinValue(); }
  void SetMinValue(double v) { FEdit->SetMinValue(v); }
  double MaxValue() const { return FEdit->MaxValue(); }
  void SetMaxValue(double v) { FEdit->SetMaxValue(v); }
  double Value() const { return FEdit->Value(); }
  void SetValue(double v) { FEdit->SetValue(v); }
  TypeValueType ValueType() const { return FEdit->ValueType(); }
  void SetValueType(TypeValueType v) { FEdit->SetValueType(v); }
  TypePrecision Decimal() const { return FEdit->Decimal(); }
  void SetDecimal(TypePrecision v) { FEdit->SetDecimal(v); }
  double Increment() const { return FEdit->Increment(); }
  void SetIncrement(double v) { FEdit->SetIncrement(v); }
  int MaxLength() const { return FEdit->MaxLength(); }
  void SetMaxLength(int v) { FEdit->SetMaxLength(v); }
  bool ReadOnly() const { return FEdit->ReadOnly(); }
  void SetReadOnly(bool v) { FEdit->SetReadOnly(v); }
  void SetValueSansEvenement(double v) { FEdit->SetValueSansEvenement(v); }
  // Escape, Enter or Tab went down in the inner edit (nothing here).
  virtual void EditKeyDown(uint16_t AKey);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetEnabled(bool AValue) override;
  void Dispatch(forms::TMessage& AMessage) override;

  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;
  TNotifyEvent OnChange;
  forms::TKeyEvent OnEditKeyDown;
  forms::TKeyPressEvent OnEditKeyPress;
  forms::TKeyEvent OnEditKeyUp;
  TNotifyEvent OnEditEnter;
  TNotifyEvent OnEditExit;

 protected:
  void CreateWnd() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void Disposer();
  void Pas(bool AMonter, TObject* ABouton);
  void ClicBouton(TObject* ASender);
  // The inner edit's events, passed on.
  void RelaisChange(TObject* ASender);
  void RelaisKeyDown(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void RelaisKeyPress(TObject* ASender, char16_t& AKey);
  void RelaisKeyUp(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void RelaisEnter(TObject* ASender);
  void RelaisExit(TObject* ASender);
  void RelaisValueUp(TObject* ASender);
  void RelaisValueDown(TObject* ASender);

  TNVSpinNumericEdit* FEdit;
  TFlatHelper* FUp;
  TFlatHelper* FDown;
};

void RecenserStylesNVNumericEdit();
void RetirerStylesNVNumericEdit();
