#include "dialogs/mail/UtilitaireAdresseEmail.h"

#include "internet/mail/OutilsAdresseMail.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/graphics/Font.h"

using namespace forms;

namespace {

bool AppliquerCouleurAdresse(bool ACorrecte, TFont& AFont, bool AEstPourEdition) {
  if (!ACorrecte) AFont.SetColor(kCouleurAdresseEmailMalFormee);
  else if (AEstPourEdition) AFont.SetColor(clWindowText);
  return ACorrecte;
}

}  // namespace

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
  AEdit->SetShowHint(false);
  AEdit->SetParentShowHint(false);
  AEdit->SetHint(u"");
  AEdit->SetText(AAdresseMail);
  if (!SetFontPourMultiAdressesMail(AAdresseMail, AEdit->Font(), true)) {
    AEdit->SetHint(LoadResString(AAdresseMail.find(u';') != StringView::npos ? SAdressesEmailMalFormees
                                                                             : SAdresseEmailMalFormee));
    AEdit->SetShowHint(true);
  }
  AEdit->Invalidate();
}
