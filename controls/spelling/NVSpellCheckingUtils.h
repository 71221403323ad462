// The spell checker of the editors and its custom dictionaries.
//
// - The checker comes from the form library's factory (Hunspell over the
//   system's dictionaries); the factory made here wraps it so that each
//   language's custom word list, "spelling/<tag>/default.dic" under the
//   settings root, is part of it: its words are right from the creation of
//   the checker, and a word added to the checker goes into the file too.
// - Word lists: one word a line; an optional first line holding "#LID" is
//   a language header kept apart and written back first. The encoding is
//   the one of the file's signature (UTF-8, UTF-16 LE or BE), else UTF-8
//   when the bytes are valid UTF-8, else Windows-1252; saving keeps it.
// - The system's language settings pages have no counterpart here: the
//   editors do not offer them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "controls/spelling/FichierDictionnaire.h"
#include "platform/forms/controls/SpellChecker.h"

NV_RESOURCESTRING(SSpellChargementEchoue, u"Le chargement du correcteur pour la langue « %s » a échoué.");
NV_RESOURCESTRING(SSpellModuleAbsent,
                  u"Soit la langue a été installée sans son module de correcteur orthographique soit des mises à "
                  u"jour sont en attente.");
NV_RESOURCESTRING(SSpellParametresLangues,
                  u"Rendez-vous dans les <a href=\"%s\">Paramètres des langues</a> du système pour régler le "
                  u"problème.");
NV_RESOURCESTRING(SSpellDictionnaireIllisible, u"Le dictionnaire personnalisé « %s » ne peut pas être lu : %s");

inline constexpr char16_t kParametresLanguesSysteme[] = u"ms-settings:regionlanguage-adddisplaylanguage";

// One installed language with its custom dictionary file.
class TFileDicObj {
 public:
  String DicFileHeaderLangID;  // the "#LID" first line, else empty
  String DictLangName;         // the tag, name of the language's folder
  String UIName;
  String FilePath;
  std::vector<String> FileLines;  // the words, without the header line
  bool Modified = false;
  bool Default = false;
  TypeEncodageDic Encodage = edUtf8;

  // Writes FileLines to FilePath (a new file renamed into place).
  void SaveDic();
  // When the file exists, FileLines becomes its lines. Raises
  // EFOpenError when it exists but cannot be read.
  void ReloadDic();
  // Whether the word is in FileLines, case ignored.
  bool Contient(StringView AMot) const;
};
using TListeFileDicObj = std::vector<std::unique_ptr<TFileDicObj>>;

// "<settings root>/spelling/", ending with a separator.
String SpellingFolder();
// The first of the thread's preferred interface languages ("fr-FR"), else empty.
String PreferredUILanguage();
// Makes the language's folder (and the spelling folder) when missing and an
// empty "default.dic" in it; APath its path. Whether the file exists afterwards.
bool EnsureDictionaryFile(StringView ATag, String& APath);
// The language's name for the user, trimmed; empty for a tag the program does not know.
String LanguageDisplayName(StringView ATag);

inline constexpr uint8_t kDicDefautEnTete = 1;
inline constexpr uint8_t kDicLireMots = 2;
TListeFileDicObj BuildDictionaryList(uint8_t AFlags);

// What an editor holds of its checking.
struct TEtatCorrecteur {
  RefPtr<forms::ISpellCheckerFactory> Fabrique;
  RefPtr<forms::ISpellChecker> Correcteur;
  String NomDictionnaireActif;
  std::vector<String> MotsAIgnorer;  // given to the next checker made
};

// Activates the language in the editor's state; false with the HTML message in AHtml.
bool SelectDictionary(TEtatCorrecteur& AEtat, const TFileDicObj& ADic, String& AHtml);

struct TGenHTML {
  static String SpellCheckerNotSupported(StringView ALangue, StringView AParametreWnd);
};

// The factory of the editors: the system's dictionaries with the custom word
// lists of the settings root. Raises ESpellChecker when none can be made.
RefPtr<forms::ISpellCheckerFactory> CreerFabriqueCorrecteur();
// Replaces what CreerFabriqueCorrecteur makes (tests); none gives back the default.
using TFabriqueCorrecteurProc = RefPtr<forms::ISpellCheckerFactory> (*)();
void DefinirFabriqueCorrecteur(TFabriqueCorrecteurProc AProc);

// Whether the editors may check: false once the start-up probe failed.
bool CorrecteurDisponible();
// The start-up probe: makes a factory once; a failure marks the checker unavailable.
void SonderCorrecteur();
void DefinirCorrecteurDisponible(bool AValeur);
