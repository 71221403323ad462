/*
 * Checks mail addresses with TOutilsAdresseMail and shows the verdict as a font colour, red for a
 * malformed text, and in an edit also as a hint.
 */
#include "dialogs/mail/UtilitaireAdresseEmail.h"

#include "internet/mail/OutilsAdresseMail.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/graphics/Font.h"

using namespace forms;

namespace {

// Hands the verdict back unchanged so that callers can return it directly. A correct address
// outside editing keeps the font's earlier colour, even a red left by a previous call.
bool AppliquerCouleurAdresse(bool ACorrecte, TFont& AFont, bool AEstPourEdition) {
  if (!ACorrecte) AFont.SetColor(kCouleurAdresseEmailMalFormee);
  else if (AEstPourEdition) AFont.SetColor(clWindowText);
  return ACorrecte;
}

}  // namespace

// A correct list does not touch AFontColor, so the caller must give it a value first.
bool TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(StringView AAdressesMail, TColor& AFontColor) {
  const bool correcte = TOutilsAdresseMail::SontCorrectementFormees(AAdressesMail);
  if (!correcte) AFontColor = kCouleurAdresseEmailMalFormee;
  return correcte;
}

bool TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(StringView AAdressesMail, TFont& AFont,
                                                           bool AEstPourEdition) {
  return AppliquerCouleurAdresse(TOutilsAdresseMail::SontCorrectementFormees(AAdressesMail), AFont, AEstPourEdition);
}

bool TUtilitaireAdresseEmail::SetFontPourAdresseMail(StringView AAdresseMail, TFont& AFont, bool AEstPourEdition) {
  return AppliquerCouleurAdresse(TOutilsAdresseMail::EstCorrectementFormee(AAdresseMail), AFont, AEstPourEdition);
}

void TUtilitaireAdresseEmail::EditerDesAdresses(StringView AAdresseMail, TCustomEdit* AEdit) {
  if (!AEdit) return;
  // A copy: SetText fires the edit's OnChange, whose handler may rewrite or
  // free the string the view points into (a form keeping its field in step).
  const String adresses(AAdresseMail);
  // The hint is cleared first, since only a malformed text sets one again below.
  AEdit->SetShowHint(false);
  AEdit->SetParentShowHint(false);
  AEdit->SetHint(u"");
  AEdit->SetText(adresses);
  if (!SetFontPourMultiAdressesMail(adresses, AEdit->Font(), true)) {
    // The wording depends on a separator in the malformed text: "abc;def" gets the plural message,
    // "abc" the singular.
    AEdit->SetHint(LoadResString(adresses.find(u';') != String::npos ? SAdressesEmailMalFormees
                                                                      : SAdresseEmailMalFormee));
    AEdit->SetShowHint(true);
  }
  AEdit->Invalidate();
}
