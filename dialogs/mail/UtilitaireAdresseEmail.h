// The address edits of the mail screens: an edit whose text is not a
// well-formed address list (";"-separated, each item trimmed) shows in red,
// with a hint that says so.
#pragma once

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"

namespace forms {
class TFont;
class TCustomEdit;
}  // namespace forms

NV_RESOURCESTRING(SAdressesEmailMalFormees, u"Au moins une des adresses e-mail est mal formée.");
NV_RESOURCESTRING(SAdresseEmailMalFormee, u"Adresse e-mail est mal formée.");

// The red of a badly formed address (red 220, green 0, blue 30).
inline constexpr forms::TColor kCouleurAdresseEmailMalFormee = forms::TColor(0x001E00DC);

class TUtilitaireAdresseEmail {
 public:
  TUtilitaireAdresseEmail() = delete;

  // False, and the colour set to red, when the list is not entirely well formed.
  static bool SetFontPourMultiAdressesMail(StringView AAdressesMail, forms::TColor& AFontColor);
  // False and the font red when not well formed; when well formed and for
  // editing, the font takes the window-text colour; otherwise it is left alone.
  static bool SetFontPourMultiAdressesMail(StringView AAdressesMail, forms::TFont& AFont, bool AEstPourEdition);
  static bool SetFontPourAdresseMail(StringView AAdresseMail, forms::TFont& AFont, bool AEstPourEdition);
  // Puts an address list into an edit: coloured by the list rule, with the
  // hint that explains a badly formed text (none otherwise).
  static void EditerDesAdresses(StringView AAdresseMail, forms::TCustomEdit* AEdit);
};
