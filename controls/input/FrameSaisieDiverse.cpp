/*
 * Builds an editor suited to a value given by untyped pointer, shows it in an OK/Cancel dialog and
 * writes the entry back. SaisirValeurProp derives the kind from the property's type and calls
 * SaisirValeur, which creates the dialog, runs it modally and then reads the frame. The kind
 * passed to SetValeur governs the rest: it fixes the C++ type behind the pointer and the editor
 * that GetValeur reads, so SetValeur must come first. Names, base and set size are kept from that
 * call so that both directions use the same mapping.
 */
#include "controls/input/FrameSaisieDiverse.h"

#include <charconv>
#include <cstring>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dates/NVEditDateCalendar.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "serialisation/types/EncodageSetOf.h"

using namespace forms;

namespace {

// A 64-bit integer in decimal, blanks around it allowed; nothing else.
bool LireInt64Saisi(StringView ATexte, int64_t& AValeur) {
  const std::string texte = ToUtf8(Trim(ATexte));
  if (texte.empty()) return false;
  const char* debut = texte.data();
  const char* fin = debut + texte.size();
  // from_chars does not accept a leading plus, so it is skipped here; a lone "+" is then refused
  // as empty.
  if (*debut == '+') ++debut;
  if (debut == fin) return false;
  int64_t valeur = 0;
  auto [ptr, ec] = std::from_chars(debut, fin, valeur);
  // Refuses an overflow such as 9223372036854775808, and text with a rest such as "12a", where
  // parsing stops before the end. AValeur is written only after this test.
  if (ec != std::errc() || ptr != fin) return false;
  AValeur = valeur;
  return true;
}

// The dialog of a value centred on a control: the centre is kept and the position asked once the dialog has
// taken its final size, just before it shows.
class TDialogueSaisieValeur : public TNVBoiteDeDialogueGenerale {
  NV_OBJET(TDialogueSaisieValeur, TNVBoiteDeDialogueGenerale);

 public:
  using TNVBoiteDeDialogueGenerale::TNVBoiteDeDialogueGenerale;
  void CentrerSurPoint(TPoint ACentre) {
    FCentre = ACentre;
    FCentrer = true;
    // The form must not choose its own place, since AvantAffichage asks for one.
    SetPosition(poDesigned);
  }

 protected:
  void AvantAffichage() override {
    TNVBoiteDeDialogueGenerale::AvantAffichage();
    // Runs after the base class, when the size is final. A centre of (500, 300) and a dialog of
    // 320 x 120 give the corner (340, 240).
    if (FCentrer) DemanderPosition(TPoint{FCentre.X - Width() / 2, FCentre.Y - Height() / 2});
  }

 private:
  TPoint FCentre{};
  bool FCentrer = false;
};

// Limits a set size to 0..32 bytes, 32 bytes being the 256 possible elements of a byte set: -1
// gives 0 and 40 gives 32. The memcpy calls on sets rely on it to stay inside the local set.
int TailleEnsembleBornee(int32_t ATaille) { return ATaille < 0 ? 0 : (ATaille > 32 ? 32 : ATaille); }

}  // namespace

TFrameDeSaisieDiverse::TFrameDeSaisieDiverse(TComponent* AOwner) : TNVSkinFrame(AOwner) {
  SetBounds(0, 0, 320, 60);
  PanelScrollBox = new TNVSkinPanel(this);
  PanelScrollBox->SetParent(this);
  PanelScrollBox->SetAlign(alClient);
  ScrollBoxSaisie = new TNVScrollBox(this);
  ScrollBoxSaisie->SetParent(PanelScrollBox);
  ScrollBoxSaisie->SetAlign(alClient);

  ComboSaisie = new TNVComboBox(this);
  ComboSaisie->SetParent(ScrollBoxSaisie);
  ComboSaisie->SetStyle(csDropDownList);
  EditChaine = new TNVEdit(this);
  EditChaine->SetParent(ScrollBoxSaisie);
  EditChaine->OnKeyUp = TKeyEvent(this, &TFrameDeSaisieDiverse::SurToucheRelachee);
  EditNumerique = new TNVNumericEdit(this);
  EditNumerique->SetParent(ScrollBoxSaisie);
  EditNumerique->SetAutosize(false);
  EditNumerique->OnKeyUp = TKeyEvent(this, &TFrameDeSaisieDiverse::SurToucheRelachee);
  EditDate = new TNVEditDateCalendar(this);
  EditDate->SetParent(ScrollBoxSaisie);
  // The four editors are created once and stay hidden; SetValeur shows the one it needs. Check
  // boxes are different: they are made anew for each set with names.
  for (TWinControl* c : {static_cast<TWinControl*>(ComboSaisie), static_cast<TWinControl*>(EditChaine),
                         static_cast<TWinControl*>(EditNumerique), static_cast<TWinControl*>(EditDate)}) {
    c->SetAlign(alTop);
    c->SetAlignWithMargins(true);
    c->Margins().SetBounds(8, 8, 8, 8);
    c->SetHeight(20);
    c->SetVisible(false);
  }
}

TFrameDeSaisieDiverse::~TFrameDeSaisieDiverse() = default;

void TFrameDeSaisieDiverse::ViderCases() {
  // The boxes are owned by the frame, but are deleted here so that a second SetValeur does not add
  // to the old ones. Clearing the list matters too, as GetValeur and the height computation test
  // it for being empty.
  for (TNVCheckBox* c : FCases) delete c;
  FCases.clear();
}

int TFrameDeSaisieDiverse::BasEditeur(TControl* AControle) const {
  return AControle->Top() + AControle->Height() + AControle->Margins().Bottom();
}

// AValeur must point to the type of the kind: int32_t, uint32_t, int64_t, double, String, the
// bytes of a set, or TDateTime. An unknown kind reads nothing, shows no editor and gives the frame
// a height of 0.
void TFrameDeSaisieDiverse::SetValeur(uint8_t AGenre, const void* AValeur, const std::vector<String>& ANoms,
                                      int32_t ABase, int32_t ATailleSet) {
  FGenre = AGenre;
  FNoms = ANoms;
  FBase = ABase;
  FTailleSet = ATailleSet;
  // Reset before the boxes are deleted, because it may point to the first of them.
  FEditeur = nullptr;
  ViderCases();
  for (int i = 0; i < ScrollBoxSaisie->ControlCount(); ++i) ScrollBoxSaisie->Controls(i)->SetVisible(false);

  const bool avecNoms = !ANoms.empty();
  int hauteur = 0;
  switch (AGenre) {
    case kSaisieEntier:
    case kSaisieCardinal: {
      // Widened to 64 bits so that a cardinal above 2147483647 stays positive and subtracting the
      // base cannot overflow.
      const int64_t valeur = AGenre == kSaisieEntier ? int64_t{*static_cast<const int32_t*>(AValeur)}
                                                     : int64_t{*static_cast<const uint32_t*>(AValeur)};
      if (avecNoms) {
        ComboSaisie->Items().Clear();
        for (const String& nom : ANoms) ComboSaisie->Items().Add(nom);
        // The base shifts signed integers only: with ABase 5 the value 7 selects entry 2, and
        // GetValeur returns 2 + 5. A value without a name selects nothing (-1), and GetValeur then
        // refuses until an entry is chosen.
        const int64_t position = AGenre == kSaisieEntier ? valeur - ABase : valeur;
        ComboSaisie->SetItemIndex(position >= 0 && position < static_cast<int64_t>(ANoms.size())
                                      ? static_cast<int>(position)
                                      : -1);
        FEditeur = ComboSaisie;
      } else {
        EditNumerique->SetValueType(vtInteger);
        EditNumerique->SetDecimal(0);
        // A cardinal is never negative: the bounds say so.
        if (AGenre == kSaisieCardinal) {
          EditNumerique->SetMinValue(0);
          EditNumerique->SetMaxValue(4294967295.0);
        } else {
          EditNumerique->SetMinValue(-2147483648.0);
          EditNumerique->SetMaxValue(2147483647.0);
        }
        EditNumerique->SetValue(static_cast<double>(valeur));
        FEditeur = EditNumerique;
      }
      break;
    }
    case kSaisieInt64:
      // Edited as text because the numeric editor works with doubles, which are exact only up to
      // 2^53.
      EditChaine->SetText(IntToStr(*static_cast<const int64_t*>(AValeur)));
      FEditeur = EditChaine;
      break;
    case kSaisieReel:
      EditNumerique->SetValueType(vtFloat);
      EditNumerique->SetDecimal(15);
      // Replaces the bounds that an earlier integer call may have left on this shared editor.
      EditNumerique->SetMinValue(0);
      EditNumerique->SetMaxValue(0);
      EditNumerique->SetValue(*static_cast<const double*>(AValeur));
      FEditeur = EditNumerique;
      break;
    case kSaisieChaine:
      EditChaine->SetText(*static_cast<const String*>(AValeur));
      FEditeur = EditChaine;
      break;
    case kSaisieEnsemble: {
      TypeSetOfByte ensemble;
      // Copies only as many bytes as the caller's set has, so a smaller set is not read past its
      // end.
      std::memcpy(ensemble.Bytes(), AValeur, static_cast<size_t>(TailleEnsembleBornee(ATailleSet)));
      if (avecNoms) {
        for (size_t i = 0; i < ANoms.size(); ++i) {
          auto* c = new TNVCheckBox(this);
          c->SetParent(ScrollBoxSaisie);
          c->SetAlign(alTop);
          c->SetAlignWithMargins(true);
          c->Margins().SetBounds(8, 4, 8, 4);
          c->SetHeight(20);
          c->SetTop(static_cast<int>(i) * 28 + 1000);  // below the others: alTop keeps the order of the tops
          c->SetCaption(ANoms[i]);
          // Box i stands for element i + ABase: with ABase 3 the third box is element 5. The range
          // test comes before the cast to uint8_t, which would otherwise wrap 256 to 0 and show
          // the wrong element.
          const int64_t element = static_cast<int64_t>(i) + ABase;
          c->SetChecked(element >= 0 && element <= 255 && ensemble.Contains(static_cast<uint8_t>(element)));
          FCases.push_back(c);
        }
        FEditeur = FCases.empty() ? nullptr : FCases.front();
      } else {
        // Without names the set is edited in its encoded text form, which GetValeur decodes again.
        String texte;
        TEncodageSetOf::EncoderSetOfEnCHaine(texte, ensemble);
        EditChaine->SetText(texte);
        FEditeur = EditChaine;
      }
      break;
    }
    case kSaisieDate:
      EditDate->SetDate(*static_cast<const TDateTime*>(AValeur));
      FEditeur = EditDate;
      break;
    default:
      break;
  }
  // Check boxes are already visible when created; only a single editor has to be shown.
  if (FEditeur && FCases.empty()) FEditeur->SetVisible(true);
  // Must precede the measuring below, since BasEditeur reads the top that the alignment gives.
  ScrollBoxSaisie->Realign();
  if (!FCases.empty()) {
    // Each box counts with its margins: three boxes of 20 with margins of 4 and 4 make 84.
    for (TNVCheckBox* c : FCases) hauteur += c->Margins().Top() + c->Height() + c->Margins().Bottom();
  } else if (FEditeur) {
    hauteur = BasEditeur(FEditeur);
  }
  // The limit is scaled to the current density; what exceeds it is left to the scroll box.
  SetHeight(std::min(hauteur, ScaleByPPI(kHauteurMaxSaisieDiverse, CurrentPPI())));
}

// Returns false for an entry it cannot accept, and *AValeur is then unchanged. The pointer must
// have the type that SetValeur was given. For a set with check boxes it must also already hold the
// old value, as the result is built on it.
bool TFrameDeSaisieDiverse::GetValeur(void* AValeur) {
  switch (FGenre) {
    case kSaisieEntier:
    case kSaisieCardinal:
      if (!FNoms.empty()) {
        if (ComboSaisie->ItemIndex() < 0) return false;
        if (FGenre == kSaisieEntier)
          *static_cast<int32_t*>(AValeur) = ComboSaisie->ItemIndex() + FBase;
        else
          *static_cast<uint32_t*>(AValeur) = static_cast<uint32_t>(ComboSaisie->ItemIndex());
      } else if (FGenre == kSaisieEntier) {
        *static_cast<int32_t*>(AValeur) = static_cast<int32_t>(EditNumerique->Value());
      } else {
        *static_cast<uint32_t*>(AValeur) = static_cast<uint32_t>(EditNumerique->Value());
      }
      return true;
    case kSaisieInt64: {
      int64_t valeur = 0;
      if (!LireInt64Saisi(EditChaine->Text(), valeur)) return false;
      *static_cast<int64_t*>(AValeur) = valeur;
      return true;
    }
    case kSaisieReel:
      *static_cast<double*>(AValeur) = EditNumerique->Value();
      return true;
    case kSaisieChaine:
      *static_cast<String*>(AValeur) = EditChaine->Text();
      return true;
    case kSaisieEnsemble: {
      const int taille = TailleEnsembleBornee(FTailleSet);
      TypeSetOfByte ensemble;
      if (!FCases.empty()) {
        // Elements outside what the set holds stay as they were.
        std::memcpy(ensemble.Bytes(), AValeur, static_cast<size_t>(taille));
        for (size_t i = 0; i < FCases.size(); ++i) {
          const int64_t element = static_cast<int64_t>(i) + FBase;
          // Skips what the set has no bit for: a size of 2 bytes holds the elements 0 to 15, so 16
          // is passed over.
          if (element < 0 || element >= taille * 8) continue;
          if (FCases[i]->Checked())
            ensemble.Include(static_cast<uint8_t>(element));
          else
            ensemble.Exclude(static_cast<uint8_t>(element));
        }
      } else {
        // A size of 0 has no room for a decoded set and is refused, like a text that does not
        // decode. With 1 byte, the loop below refuses the elements 8 to 255.
        if (taille < 1 || !TEncodageSetOf::DecoderChaineEnSetOf(EditChaine->Text(), ensemble)) return false;
        // A member the given size cannot hold is refused, never cut off.
        for (int v = taille * 8; v < 256; ++v)
          if (ensemble.Contains(static_cast<uint8_t>(v))) return false;
      }
      // Writes just the bytes of the given size, so memory after a smaller set is not touched.
      std::memcpy(AValeur, ensemble.Bytes(), static_cast<size_t>(taille));
      return true;
    }
    case kSaisieDate:
      *static_cast<TDateTime*>(AValeur) = EditDate->Date();
      return true;
    default:
      return false;
  }
}

void TFrameDeSaisieDiverse::SurToucheRelachee(TObject*, uint16_t& AKey, TShiftState) {
  // Enter asks the dialog to focus its OK button, without closing it here. Outside such a dialog
  // the key has no effect.
  if (AKey != VK_RETURN) return;
  if (TNVCustomBoiteDeDialogue* boite = TNVCustomBoiteDeDialogue::DialogueParent(this))
    boite->FocaliserBouton(NVBOK);
}

void TFrameDeSaisieDiverse::SurShowingChanged() {
  TNVSkinFrame::SurShowingChanged();
  // Focus can be given only once the frame is showing, hence here and not in SetValeur. For a set
  // with names it goes to the first check box.
  if (Showing() && FEditeur && FEditeur->CanFocus()) FEditeur->SetFocus();
}

// ---------------------------------------------------------------------------

TNVCustomBoiteDeDialogue* CreerDialogueSaisieValeur(const void* AValeur, StringView ACaption, TControl* ACentrerSur,
                                                    uint8_t AGenre, const std::vector<String>& ANoms, int32_t ABase,
                                                    int32_t ATailleSet) {
  // The frame has no owner until InsertComponent, so the catch deletes it if filling it or
  // creating the dialog throws.
  auto* frame = TNVSkinFrame::Creer<TFrameDeSaisieDiverse>(nullptr);
  TNVCustomBoiteDeDialogue* boite = nullptr;
  try {
    // Filled and measured unaligned, so that the dialog takes the frame's own height.
    frame->SetAlign(alNone);
    frame->SetValeur(AGenre, AValeur, ANoms, ABase, ATailleSet);
    boite = TNVCustomBoiteDeDialogue::CreateDialogue<TDialogueSaisieValeur>(
        forms::Application()->MainForm(), BoutonBD(NVBCancel) | BoutonBD(NVBOK), String(ACaption), frame);
  } catch (...) {
    delete frame;
    throw;
  }
  boite->InsertComponent(frame);
  // Aligned only now that the dialog has taken the frame's height; from here the frame follows the
  // dialog's size.
  frame->SetAlign(alClient);
  if (ACentrerSur) {
    // BoundsRect is relative to the parent, so the parent converts the middle to screen
    // coordinates. A control without a parent already has screen coordinates.
    const TRect r = ACentrerSur->BoundsRect();
    const TPoint milieu{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    const TPoint centre = ACentrerSur->Parent() ? ACentrerSur->Parent()->ClientToScreen(milieu) : milieu;
    // The cast holds because CreateDialogue was called above with this very type.
    static_cast<TDialogueSaisieValeur*>(boite)->CentrerSurPoint(centre);
  }
  return boite;
}

bool SaisirValeur(void* AValeur, StringView ACaption, TControl* ACentrerSur, uint8_t AGenre,
                  const std::vector<String>& ANoms, int32_t ABase, int32_t ATailleSet) {
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(
      CreerDialogueSaisieValeur(AValeur, ACaption, ACentrerSur, AGenre, ANoms, ABase, ATailleSet));
  boite->Afficher(true);
  auto* frame = static_cast<TFrameDeSaisieDiverse*>(boite->Controle());
  // The frame belongs to the dialog, so it is read before the unique_ptr frees both. GetValeur
  // runs only after OK; false therefore means either another way out or an entry that was refused.
  return boite->BoutonChoisi() == NVBOK && frame->GetValeur(AValeur);
}

bool SaisirValeurProp(TProprietes::TypeValeurProp& AValeur, StringView ACaption, TControl* ACentrerSur,
                      const std::vector<String>& ANoms, int32_t ABase) {
  using TP = TProprietes;
  // The dialog edits this copy, so the caller's value stays as it was unless the entry is
  // accepted.
  TP::TypeValeurProp valeur = AValeur;
  valeur.SeraFinalise = false;
  bool ok = false;
  switch (AValeur.TypeProp) {
    case TP::tvInteger:
      ok = SaisirValeur(&valeur.VInteger, ACaption, ACentrerSur, kSaisieEntier, ANoms, ABase, 0);
      break;
    case TP::tvCardinal:
      ok = SaisirValeur(&valeur.VCardinal, ACaption, ACentrerSur, kSaisieCardinal, ANoms, ABase, 0);
      break;
    case TP::tvInt64:
      ok = SaisirValeur(&valeur.VInt64, ACaption, ACentrerSur, kSaisieInt64, ANoms, ABase, 0);
      break;
    case TP::tvDouble:
      ok = SaisirValeur(&valeur.VDouble, ACaption, ACentrerSur, kSaisieReel, ANoms, ABase, 0);
      break;
    case TP::tvString: {
      // The property holds UTF-8 while the editor expects a String, so a local String is edited
      // and converted back only after success.
      String texte = FromUtf8(AValeur.VString);
      ok = SaisirValeur(&texte, ACaption, ACentrerSur, kSaisieChaine, ANoms, ABase, 0);
      if (ok) valeur.VString = ToUtf8(texte);
      break;
    }
    case TP::tvSet:
      // The whole 32 bytes are given, so the elements 0 to 255 can all be edited.
      ok = SaisirValeur(valeur.VSet.Bytes(), ACaption, ACentrerSur, kSaisieEnsemble, ANoms, ABase, 32);
      break;
    case TP::tvTDateTime:
      ok = SaisirValeur(&valeur.VTDateTime, ACaption, ACentrerSur, kSaisieDate, ANoms, ABase, 0);
      break;
    default:
      // Other property types have no editor: no dialog appears.
      return false;
  }
  if (!ok) return false;
  // Copied field by field because assigning the whole copy would also overwrite the caller's
  // SeraFinalise with the false set above.
  AValeur.TypeProp = valeur.TypeProp;
  AValeur.VInteger = valeur.VInteger;
  AValeur.VCardinal = valeur.VCardinal;
  AValeur.VInt64 = valeur.VInt64;
  AValeur.VDouble = valeur.VDouble;
  AValeur.VString = valeur.VString;
  AValeur.VSet = valeur.VSet;
  AValeur.VTDateTime = valeur.VTDateTime;
  return true;
}
