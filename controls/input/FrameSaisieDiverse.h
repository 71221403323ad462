// The input of one typed value (integer, cardinal, 64-bit integer, real,
// text, set, date) in a frame that shows the editor of the value's kind, and
// the dialogs that screens call with one function around it.
//
// Kinds of value (the memory the caller hands in and gets back):
//   0 int32_t   combo box of the names (value = position + base ordinal), else a numeric edit of integers
//   1 uint32_t  combo box of the names (value = position), else a numeric edit of integers
//   2 int64_t   text edit with the decimal value
//   3 double    numeric edit of real numbers
//   4 String    text edit
//   5 set       one check box per name (element = position + base ordinal), else the set as "[a,b..c]"
//   6 TDateTime date edit with its calendar
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/panels/NVFrame.h"
#include "serialisation/documents/Proprietes.h"

class TNVScrollBox;
class TNVComboBox;
class TNVEdit;
class TNVNumericEdit;
class TNVEditDateCalendar;
class TNVCheckBox;
class TNVSkinPanel;
class TNVCustomBoiteDeDialogue;

inline constexpr uint8_t kSaisieEntier = 0;
inline constexpr uint8_t kSaisieCardinal = 1;
inline constexpr uint8_t kSaisieInt64 = 2;
inline constexpr uint8_t kSaisieReel = 3;
inline constexpr uint8_t kSaisieChaine = 4;
inline constexpr uint8_t kSaisieEnsemble = 5;
inline constexpr uint8_t kSaisieDate = 6;

// The frame's height never goes above this.
inline constexpr int kHauteurMaxSaisieDiverse = 800;

class TFrameDeSaisieDiverse : public TNVSkinFrame {
  NV_OBJET(TFrameDeSaisieDiverse, TNVSkinFrame);

 public:
  explicit TFrameDeSaisieDiverse(TComponent* AOwner);
  ~TFrameDeSaisieDiverse() override;

  // Shows and fills the editor of the kind; AValeur points to memory of the kind (for a set, ATailleSet bytes).
  void SetValeur(uint8_t AGenre, const void* AValeur, const std::vector<String>& ANoms, int32_t ABase,
                 int32_t ATailleSet);
  // Reads the editor back into the memory of the kind; false when what it holds is no value of the kind.
  bool GetValeur(void* AValeur);

  uint8_t Genre() const { return FGenre; }
  forms::TWinControl* EditeurUtilise() const { return FEditeur; }
  TNVComboBox* Combo() const { return ComboSaisie; }
  TNVEdit* EditTexte() const { return EditChaine; }
  TNVNumericEdit* EditNombre() const { return EditNumerique; }
  TNVEditDateCalendar* EditDateCalendrier() const { return EditDate; }
  const std::vector<TNVCheckBox*>& CasesEnsemble() const { return FCases; }

  void SurShowingChanged() override;

 private:
  void SurToucheRelachee(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void ViderCases();
  int BasEditeur(forms::TControl* AControle) const;

  TNVSkinPanel* PanelScrollBox = nullptr;
  TNVScrollBox* ScrollBoxSaisie = nullptr;
  TNVComboBox* ComboSaisie = nullptr;
  TNVEdit* EditChaine = nullptr;
  TNVNumericEdit* EditNumerique = nullptr;
  TNVEditDateCalendar* EditDate = nullptr;

  uint8_t FGenre = kSaisieEntier;
  std::vector<String> FNoms;
  int32_t FBase = 0;
  forms::TWinControl* FEditeur = nullptr;
  int32_t FTailleSet = 0;
  std::vector<TNVCheckBox*> FCases;
};

// The dialog of SaisirValeur, built and laid out, not shown; its control is the frame.
TNVCustomBoiteDeDialogue* CreerDialogueSaisieValeur(const void* AValeur, StringView ACaption, forms::TControl* ACentrerSur,
                                                    uint8_t AGenre, const std::vector<String>& ANoms, int32_t ABase,
                                                    int32_t ATailleSet);

// Asks for a value of the kind in a dialog ("&Annuler", "&Valider") owned by the main form, centred on
// ACentrerSur when given; true when validated with a value the kind accepts (then written to AValeur).
bool SaisirValeur(void* AValeur, StringView ACaption, forms::TControl* ACentrerSur, uint8_t AGenre,
                  const std::vector<String>& ANoms, int32_t ABase, int32_t ATailleSet);

// The same for a property value by its type; a type without an editor (Boolean, tree, blob) shows nothing and
// answers false.
bool SaisirValeurProp(TProprietes::TypeValeurProp& AValeur, StringView ACaption, forms::TControl* ACentrerSur,
                      const std::vector<String>& ANoms, int32_t ABase);
