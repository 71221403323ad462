// Spell checking for the editors, over Hunspell and the system's installed
// dictionaries (Debian's hunspell-* packages: "fr_FR.aff" and "fr_FR.dic").
//
// A factory lists the languages (tags such as "fr-FR"), says whether one is
// supported and makes the checker of a language; a checker checks a word or
// a whole text, suggests corrections, and takes words to add (for the
// session) or to ignore. Languages: the tag's own dictionary ("fr-FR":
// fr_FR), else its language's ("fr"). Words are cut by the Unicode rules
// (an apostrophe inside a word keeps it whole: "l'école"); numbers and words
// holding digits are not checked; a word repeated right after itself
// (blanks only between) is an error whose corrective action is to delete it.
//
// Main thread only, as the editors that use it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

namespace forms {

NV_RESOURCESTRING(SSpellNoDictionary, u"Aucun dictionnaire n'est installé pour la langue « %s »");
NV_RESOURCESTRING(SSpellDictionaryUnreadable, u"Le dictionnaire « %s » ne peut pas être lu");

NV_EXCEPTION_CLASS(ESpellChecker, Exception);

// What to do about an error: nothing, offer suggestions, replace it by
// `Replacement`, delete it (a doubled word).
NV_ENUM(TCorrectiveAction, corNone, corGetSuggestions, corReplace, corDelete);

struct TSpellingError {
  int Start = 0;   // UTF-16 units in the checked text
  int Length = 0;  // UTF-16 units
  TCorrectiveAction CorrectiveAction = corNone;
  String Replacement;
  bool operator==(const TSpellingError&) const = default;
};

struct ISpellChecker : IInterface {
  NV_IID("{8BD649FF-7D9D-475A-A097-FD568D46BF7C}", IInterface);
  // The language tag the checker was made for ("fr-FR").
  virtual String LanguageTag() = 0;
  // Whether the word is spelt right (added and ignored words are).
  virtual bool Check(StringView word) = 0;
  // Corrections for a word, best first (none for a right one).
  virtual std::vector<String> Suggest(StringView word) = 0;
  // The word is right from now on (this checker, for the session).
  virtual void Add(StringView word) = 0;
  // The word is not reported any more (case ignored).
  virtual void Ignore(StringView word) = 0;
  // The errors of a text, in order.
  virtual std::vector<TSpellingError> ComprehensiveCheck(StringView text) = 0;

 protected:
  ~ISpellChecker() = default;
};

struct ISpellCheckerFactory : IInterface {
  NV_IID("{F2D48FF2-C7B4-4081-AFC5-DC41EADCD20B}", IInterface);
  // The tags of the installed dictionaries ("fr-FR", "en-US"), sorted.
  virtual std::vector<String> SupportedLanguages() = 0;
  virtual bool IsSupported(StringView languageTag) = 0;
  // Raises ESpellChecker (SSpellNoDictionary, SSpellDictionaryUnreadable).
  virtual RefPtr<ISpellChecker> CreateSpellChecker(StringView languageTag) = 0;

 protected:
  ~ISpellCheckerFactory() = default;
};

// The folders the system installs dictionaries in.
std::vector<std::string> DefaultDictionaryFolders();
// A factory over the dictionaries of these folders (the first holding a language wins).
RefPtr<ISpellCheckerFactory> CreateSpellCheckerFactory(std::vector<std::string> folders = DefaultDictionaryFolders());

}  // namespace forms
