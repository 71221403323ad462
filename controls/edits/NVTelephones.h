// TNVTelephonesEdit edits a person's phone numbers: one row per kind of
// number (landline, mobile, office, fax), each with a calling-code field, a
// number field and, on the mobile row, an "SMS" box saying whether the person
// accepts text messages. The rows are TPanelTelephoneEdition; the editor
// keeps the numbers as TypeTelephone records (digits only), lays the rows out
// and sizes itself to them: after a change of scale or font and after its
// window is made, and, for a change of the numbers, kinds or SMS offer, once
// the changes of the moment are done (a message it posts to itself). Never
// while painting: its new size lays its parent out again, which must not
// happen while the window system walks the windows to paint them.
#pragma once

#include <array>
#include <vector>

#include "controls/edits/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "foundation/texts/Type_Telephone.h"

NV_RESOURCESTRING(SCaseSMS, u"SMS");
NV_RESOURCESTRING(STitreTelephones, u"Téléphones");

class TNVCheckBox;
class TNVLabel;
class TNVTelephonesEdit;

using TProcedureNumeroDuGenreChanged = TDelegate<void(TypeGenreTelephone AGenre, StringView AValeur)>;
using TProcedureIndicatifDuGenreChanged = TDelegate<void(TypeGenreTelephone AGenre, StringView AValeur)>;
using TProcedureAccepteSMSChanged = TDelegate<void(bool AAccepteSMS)>;

// One row: the kind's glyph, the calling code, the number, the SMS box.
class TPanelTelephoneEdition : public TNVCustomSkinPanel {
  NV_OBJET(TPanelTelephoneEdition, TNVCustomSkinPanel);

 public:
  TPanelTelephoneEdition(TNVTelephonesEdit* AOwner, TypeGenreTelephone AGenre);

  const String& GetNumero() const { return FNumero; }
  void SetNumero(StringView AValeur) { FNumero = String(AValeur); }
  const String& GetIndicatif() const { return FIndicatif; }
  void SetIndicatif(StringView AValeur) { FIndicatif = String(AValeur); }
  TypeGenreTelephone Genre() const { return FGenre; }
  bool GestionSMS() const { return FGestionSMS; }
  void SetGestionSMS(bool AValeur);
  bool AccepteSMS() const { return FAccepteSMS; }
  void SetAccepteSMS(bool AValeur);
  // The fields and the box shown as stored (the box's state without its click).
  void Rafraichir();
  void AjusterLargeurs();
  // The number field's right edge, plus the SMS box when it shows.
  int BordDroit();

  TNVEditMask* ChampNumero() const { return FChampNumero; }
  TNVEditMask* ChampIndicatif() const { return FChampIndicatif; }
  TNVCheckBox* CaseSMS() const { return FCaseSMS; }

  TNotifyEvent SurSMS, SurNumero, SurIndicatif;

  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 protected:
  void Paint() override;
  // The fields are measured once the row's window exists: the editor is
  // asked to lay out again with them.
  void CreateWnd() override;

 private:
  void NumeroChange(TObject* ASender);
  void IndicatifChange(TObject* ASender);
  void SMSClique(TObject* ASender);

  TNVEditMask* FChampNumero = nullptr;
  TNVEditMask* FChampIndicatif = nullptr;
  TNVCheckBox* FCaseSMS = nullptr;
  TNVTelephonesEdit* FEditeur = nullptr;
  String FNumero, FIndicatif;
  TypeGenreTelephone FGenre;
  bool FGestionSMS = false;
  bool FAccepteSMS = false;
};

class TNVTelephonesEdit : public TNVCustomSkinPanel {
  NV_OBJET(TNVTelephonesEdit, TNVCustomSkinPanel);

 public:
  explicit TNVTelephonesEdit(TComponent* AOwner);

  bool GestionSMS() const { return FGestionSMS; }
  void SetGestionSMS(bool AValeur);
  bool AccepteSMS = false;
  TypeGenresTelephones GenreTelephones() const { return FGenreTelephones; }
  void SetGenreTelephones(TypeGenresTelephones AValeur);

  String GetNumeroDuGenre(TypeGenreTelephone AGenre) const;
  String GetIndicatifDuGenre(TypeGenreTelephone AGenre) const;
  void SetNumeroDuGenre(TypeGenreTelephone AGenre, StringView AValeur);
  void SetIndicatifDuGenre(TypeGenreTelephone AGenre, StringView AValeur);

  TProcedureNumeroDuGenreChanged NumeroDuGenreChanged;
  TProcedureIndicatifDuGenreChanged IndicatifDuGenreChanged;
  TProcedureAccepteSMSChanged AccepteSMSChanged;

  TPanelTelephoneEdition* Ligne(TypeGenreTelephone AGenre) const { return FLignes[static_cast<size_t>(AGenre)]; }
  TNVLabel* Titre() const { return FTitre; }
  bool DispositionDemandee() const { return FDispositionDemandee; }
  // The rows' layout (kinds shown, numbers, SMS box), without the editor's size.
  void Disposer();
  // The layout and the editor's size to its rows, at once.
  void DisposerEtDimensionner();
  // Lays out and sizes the editor once the changes of the moment are done.
  void DemanderDisposition();

  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void CreateWnd() override;
  void FontChanged() override;

 private:
  void Dimensionner();
  void LigneNumeroChange(TObject* ASender);
  void LigneIndicatifChange(TObject* ASender);
  void LigneSMSChange(TObject* ASender);
  void ChangerNumero(TypeGenreTelephone AGenre, StringView AValeur, bool ADemanderDisposition);
  void ChangerIndicatif(TypeGenreTelephone AGenre, StringView AValeur, bool ADemanderDisposition);

  bool FGestionSMS = false;
  TNVLabel* FTitre = nullptr;
  bool FEnDisposition = false;
  std::array<TypeTelephone, 4> FTelephones{};
  bool FDispositionDemandee = true;
  // A layout message is on its way.
  bool FDispositionPostee = false;
  std::array<TPanelTelephoneEdition*, 4> FLignes{};
  TypeGenresTelephones FGenreTelephones;
};
