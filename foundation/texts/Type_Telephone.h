// Phone numbers of the user base and of the support contact details.
//
// A `TypeTelephone` is a country calling code and a national number, both held
// as digits only: whatever is given to the setters loses every character that
// is not 0-9, and a number longer than 12 digits keeps its last 12. Nothing
// here fails on bad input.
//
// The display follows the console's edit masks, which fill from the right:
// "0612345678" shows "06 12 34 56 78" and the code 594 shows "(+ 594)".
// `CorrigerIndicatif` puts right the calling code of the mobile numbers of the
// French overseas departments (0694... is 594, not 33) and gives an empty code
// the default one, with a message for the user each time it changes something.
//
// The enciphered form kept in the user base, `TypeTelephoneChiffre`, lives with
// the ciphers (communication/security/Type_TelephoneChiffre.h).
#pragma once

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_RESOURCESTRING(SIndicatifPortableModifie, u"L'indicatif du téléphone portable a été modifié.");
NV_RESOURCESTRING(SIndicatifPortableIncompatible, u"Il n'était pas compatible avec le n° de téléphone.");
NV_RESOURCESTRING(SIndicatifTelephoneVide, u"L'indicatif téléphonique ne peut pas être vide.");
NV_RESOURCESTRING(SIndicatifParDefautUtilise, u"L'indicatif par défaut (%s) sera utilisé.");

// The display masks, in the class library's edit-mask language.
inline constexpr const char16_t* kMasqueNumeroTelephone = u"!99 99 99 99 99 99;0;\u2013";
inline constexpr const char16_t* kMasqueIndicatifTelephone = u"!\\+\\ 999;0; ";

// The most digits a national number keeps.
inline constexpr int kNombreMaxChiffresTelephone = 12;

struct TypeTelephone {
  NV_FIELDS(TypeTelephone, (FIndicatif, String), (FNumero, String))

  static TypeTelephone Create(StringView indicatif, StringView numero);

  // Keep only the digits of the text (the number: at most its last 12).
  void SetIndicatif(StringView texte);
  void SetNumero(StringView texte);
  const String& GetIndicatif() const { return FIndicatif; }
  const String& GetNumero() const { return FNumero; }

  // "06 12 34 56 78": the number through the number mask, trimmed.
  String NumeroFormate() const;
  // "(+ 594)": the calling code through the calling-code mask, in parentheses.
  String IndicatifFormate() const;

  friend bool operator==(const TypeTelephone&, const TypeTelephone&) = default;
};

// The corrected phone; `message` is empty when nothing changed.
TypeTelephone CorrigerIndicatif(const TypeTelephone& telephone, StringView indicatifParDefaut, String& message);

// The digits 0-9 of a text, in order.
String ChiffresSeulement(StringView texte);
// A digits-only text through an edit mask that fills from the right and stores
// no literals (the mask's leading "!", literals inserted among the digits).
String FormaterMasqueDroite(StringView chiffres, StringView masque);

// Declared for the phone-number editor.
NV_ENUM(TypeGenreTelephone, TGTFixe, TGTMobile, TGTBureau, TGTFax);
NV_SET(TypeGenresTelephones, TypeGenreTelephone);

struct TypeInfoTelephone {
  NV_FIELDS(TypeInfoTelephone, (Numero, String), (Indicatif, String), (Genre, TypeGenreTelephone))
};
