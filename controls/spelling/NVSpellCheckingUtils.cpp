/*
 * Wraps the form library's spell checker so that a language's checker starts with the words of its
 * custom list and sends new ones back to that file. BuildDictionaryList turns the folders under
 * SpellingFolder into entries, and SelectDictionary makes the checker for one of them in an
 * editor's TEtatCorrecteur, whose Fabrique must be set beforehand. A process-wide flag, set by
 * SonderCorrecteur or DefinirCorrecteurDisponible, feeds CorrecteurDisponible. A second
 * process-wide value holds the procedure that can replace the default factory.
 */
#include "controls/spelling/NVSpellCheckingUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <cstdio>

#include "application/information/LanguesUISysteme.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "foundation/translation/ChangementDeLangue.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"
#include "platform/system/SettingsRoot.h"
#include "serialisation/documents/EcritureFichierSure.h"

namespace {

namespace fs = std::filesystem;

fs::path CheminDe(StringView s) { return fs::path(ToUtf8(s)); }

// The value lives in a function-local static, so it is initialised at the first call, whatever the
// start order of other units. Null means the default factory.
TFabriqueCorrecteurProc& ProcFabrique() {
  static TFabriqueCorrecteurProc proc = nullptr;
  return proc;
}

bool& IndisponibleSonde() {
  static bool indisponible = false;
  return indisponible;
}

// The custom word list of a language, read for a checker; an unreadable
// file counts as empty (the checker still works).
std::vector<String> MotsPersonnalises(StringView ATag) {
  TFileDicObj dic;
  dic.FilePath = SpellingFolder() + String(ATag) + u"/default.dic";
  try {
    // A missing file raises nothing and leaves FileLines empty, so a language without a custom
    // list gives no words.
    dic.ReloadDic();
  } catch (const EFOpenError&) {
    return {};
  }
  std::vector<String> mots;
  for (size_t i = 0; i < dic.FileLines.size(); ++i) {
    String mot = Trim(dic.FileLines[i]);
    // The marker counts on the first line alone; further down, a line holding "#LID" is a word
    // like the others.
    if (i == 0 && mot.find(u"#LID") != String::npos) continue;
    if (!mot.empty()) mots.push_back(std::move(mot));
  }
  return mots;
}

// The checker of a language with its custom word list.
class TCorrecteurPersonnalise : public TAvecInterfaces<TObjetInterfacable, forms::ISpellChecker> {
 public:
  explicit TCorrecteurPersonnalise(RefPtr<forms::ISpellChecker> AInterne)
      : TAvecInterfaces(true), FInterne(std::move(AInterne)) {
    // The words go straight to FInterne. Passing them through this class's own Add would reread
    // the file for every word just taken from it. AInterne must not be null, since its tag is read
    // at once.
    for (const String& mot : MotsPersonnalises(FInterne->LanguageTag())) FInterne->Add(mot);
  }
  String LanguageTag() override { return FInterne->LanguageTag(); }
  bool Check(StringView word) override { return FInterne->Check(word); }
  std::vector<String> Suggest(StringView word) override { return FInterne->Suggest(word); }
  void Ignore(StringView word) override { FInterne->Ignore(word); }
  std::vector<forms::TSpellingError> ComprehensiveCheck(StringView text) override {
    return FInterne->ComprehensiveCheck(text);
  }
  // Right from now on, and in the language's file for the next sessions.
  void Add(StringView word) override {
    const String mot = Trim(word);
    if (mot.empty()) return;
    // The inner checker learns the word first, so it is accepted for this session even when the
    // file cannot be made.
    FInterne->Add(mot);
    TFileDicObj dic;
    if (!EnsureDictionaryFile(FInterne->LanguageTag(), dic.FilePath)) return;
    // Rereading just before the save keeps words written to the file since this checker was made.
    // If the file is unreadable the exception leaves here, before SaveDic could replace its
    // content.
    dic.ReloadDic();
    if (dic.Contient(mot)) return;
    // FileLines still holds a "#LID" first line at this point, so appending the word leaves the
    // header in first place when saved.
    dic.FileLines.push_back(mot);
    dic.SaveDic();
  }

 private:
  RefPtr<forms::ISpellChecker> FInterne;
};

class TFabriqueCorrecteurPersonnalise : public TAvecInterfaces<TObjetInterfacable, forms::ISpellCheckerFactory> {
 public:
  explicit TFabriqueCorrecteurPersonnalise(RefPtr<forms::ISpellCheckerFactory> AInterne)
      : TAvecInterfaces(true), FInterne(std::move(AInterne)) {}
  std::vector<String> SupportedLanguages() override { return FInterne->SupportedLanguages(); }
  bool IsSupported(StringView languageTag) override { return FInterne->IsSupported(languageTag); }
  RefPtr<forms::ISpellChecker> CreateSpellChecker(StringView languageTag) override {
    RefPtr<forms::ISpellChecker> interne = FInterne->CreateSpellChecker(languageTag);
    return RefPtr<forms::ISpellChecker>(New<TCorrecteurPersonnalise>(std::move(interne)).get());
  }

 private:
  RefPtr<forms::ISpellCheckerFactory> FInterne;
};

}  // namespace

// ---- Word-list files

void TFileDicObj::SaveDic() {
  const std::string octets = EcrireLignesDictionnaire(FileLines, Encodage);
  EcrireFichierAtomique(FilePath, octets.data(), octets.size());
}

// FileLines is assigned on the last line, so a missing file or a failed read leaves the previous
// lines as they were.
void TFileDicObj::ReloadDic() {
  std::error_code ec;
  const fs::path chemin = CheminDe(FilePath);
  if (!fs::exists(chemin, ec)) return;
  auto illisible = [&](int AErreur) {
    return EFOpenError(SSpellDictionnaireIllisible, FilePath, FromUtf8(std::strerror(AErreur)));
  };
  if (!fs::is_regular_file(chemin, ec)) throw illisible(EISDIR);
  FILE* f = std::fopen(chemin.c_str(), "rb");
  if (!f) throw illisible(errno);
  std::string contenu;
  char tampon[8192];
  size_t lus = 0;
  while ((lus = std::fread(tampon, 1, sizeof tampon, f)) > 0) contenu.append(tampon, lus);
  const bool erreur = std::ferror(f) != 0;
  // errno is copied before fclose, which may change it; the message would otherwise give the wrong
  // cause.
  const int code = errno;
  std::fclose(f);
  if (erreur) throw illisible(code);
  FileLines = LireLignesDictionnaire(contenu, Encodage);
}

bool TFileDicObj::Contient(StringView AMot) const {
  return std::any_of(FileLines.begin(), FileLines.end(),
                     [&](const String& m) { return CompareStringLocale(m, AMot, true) == 0; });
}

// ---- Folders and languages

String SpellingFolder() { return FromUtf8((SettingsRoot() / "spelling").string()) + u"/"; }

String PreferredUILanguage() {
  ULONG nombre = 0, taille = 0;
  // The first call passes no buffer and just obtains the size. The second fills the buffer with
  // names separated by nulls, and building the String from a pointer stops at the first null:
  // "fr-FR", null, "en-US" gives "fr-FR".
  if (!GetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, nullptr, &taille) || taille == 0) return {};
  std::vector<char16_t> tampon(taille + 1, u'\0');
  if (!GetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, tampon.data(), &taille)) return {};
  return String(tampon.data());
}

bool EnsureDictionaryFile(StringView ATag, String& APath) {
  APath.clear();
  // The tag becomes a folder name, so a slash or ".." is refused to keep the path under the
  // spelling folder: "fr-FR" passes, "../x" returns false with APath empty.
  if (Trim(ATag).empty() || ATag.find(u'/') != StringView::npos || ATag.find(u"..") != StringView::npos)
    return false;
  // The system would have made the spelling folder; here it is ours to make.
  const fs::path dossier = CheminDe(SpellingFolder() + String(ATag));
  if (EnsureFolder(dossier) != ERROR_SUCCESS) return false;
  const fs::path fichier = dossier / "default.dic";
  // APath is set before the file is written, so it can be filled although the result is false.
  // Callers must test the result.
  APath = FromUtf8(fichier.string());
  std::error_code ec;
  if (!fs::exists(fichier, ec)) {
    try {
      EcrireFichierAtomique(APath, "", 0);
    } catch (const Exception&) {
      return false;
    }
  }
  // A folder bearing the file's name passes the existence test above but gives false here.
  return fs::is_regular_file(fichier, ec);
}

String LanguageDisplayName(StringView ATag) {
  const uint32_t lcid = LocaleNameToLCID(ATag);
  // An unknown tag and a failed name lookup both give an empty name, which makes
  // BuildDictionaryList skip the folder.
  if (lcid == 0) return {};
  try {
    return Trim(NomLangue(static_cast<LANGID>(lcid), nlLangueNative));
  } catch (const Exception&) {
    return {};
  }
}

TListeFileDicObj BuildDictionaryList(uint8_t AFlags) {
  TListeFileDicObj liste;
  std::error_code ec;
  const fs::path dossier = CheminDe(SpellingFolder());
  if (!fs::is_directory(dossier, ec)) return liste;
  const String prefere = UpperCase(PreferredUILanguage());
  std::vector<fs::path> entrees;
  // An iteration error ends the loop without raising, and the folders gathered until then are
  // still listed.
  for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) entrees.push_back(it->path());
  for (const fs::path& p : entrees) {
    if (!fs::is_directory(p, ec)) continue;
    const String nom = FromUtf8(p.filename().string());
    const String affiche = LanguageDisplayName(nom);
    if (affiche.empty()) continue;
    auto dic = std::make_unique<TFileDicObj>();
    dic->FilePath = SpellingFolder() + nom + u"/default.dic";
    dic->DictLangName = nom;
    dic->UIName = affiche;
    if (AFlags & kDicLireMots) {
      try {
        dic->ReloadDic();
      } catch (const EFOpenError&) {
        // A language whose list cannot be read stays in the result, with no words.
        dic->FileLines.clear();
      }
      if (!dic->FileLines.empty() && dic->FileLines.front().find(u"#LID") != String::npos) {
        dic->DicFileHeaderLangID = dic->FileLines.front();
        dic->FileLines.erase(dic->FileLines.begin());
      }
    }
    // Default is set whatever the flags; kDicDefautEnTete merely moves that entry to the front.
    dic->Default = !prefere.empty() && UpperCase(nom) == prefere;
    if ((AFlags & kDicDefautEnTete) && dic->Default)
      liste.insert(liste.begin(), std::move(dic));
    else
      liste.push_back(std::move(dic));
  }
  // Names shown twice get their tag.
  std::vector<bool> double_(liste.size(), false);
  // Duplicates are all marked before a name is changed. Renaming the first of two equal names at
  // once would leave the second without a match, and so without its tag.
  for (size_t i = 0; i < liste.size(); ++i)
    for (size_t j = 0; j < liste.size(); ++j)
      if (i != j && liste[i]->UIName == liste[j]->UIName) double_[i] = true;
  for (size_t i = 0; i < liste.size(); ++i)
    if (double_[i]) liste[i]->UIName = Format(u"%s (%s)", {liste[i]->UIName, liste[i]->DictLangName});
  return liste;
}

// ---- Activation

String TGenHTML::SpellCheckerNotSupported(StringView ALangue, StringView AParametreWnd) {
  return Format(LoadResString(SSpellChargementEchoue), {String(ALangue)}) + u"<br />" +
         LoadResString(SSpellModuleAbsent) + u"<br />" +
         Format(LoadResString(SSpellParametresLangues), {String(AParametreWnd)});
}

// Returns false with an empty AHtml when there is no factory; the other failures fill it. An
// exception from the factory counts as an unsupported language.
bool SelectDictionary(TEtatCorrecteur& AEtat, const TFileDicObj& ADic, String& AHtml) {
  AHtml.clear();
  if (!AEtat.Fabrique) return false;
  bool supporte = false;
  try {
    supporte = AEtat.Fabrique->IsSupported(ADic.DictLangName);
  } catch (const Exception&) {
    supporte = false;
  }
  if (!supporte) {
    AHtml = TGenHTML::SpellCheckerNotSupported(ADic.UIName, kParametresLanguesSysteme);
    return false;
  }
  // From here the previous checker is released, even if the creation then fails. The refusal above
  // returns earlier and leaves it in use.
  AEtat.Correcteur = nullptr;
  try {
    AEtat.Correcteur = AEtat.Fabrique->CreateSpellChecker(ADic.DictLangName);
  } catch (const Exception&) {
    AEtat.Correcteur = nullptr;
  }
  if (!AEtat.Correcteur) {
    AHtml = TGenHTML::SpellCheckerNotSupported(ADic.UIName, kParametresLanguesSysteme);
    return false;
  }
  AEtat.NomDictionnaireActif = ADic.UIName;
  CurrentSpellLanguage() = ADic.DictLangName;
  // The waiting words are handed over once and then cleared, so a checker made by a later
  // selection does not receive them.
  for (const String& mot : AEtat.MotsAIgnorer) AEtat.Correcteur->Ignore(mot);
  AEtat.MotsAIgnorer.clear();
  return true;
}

// ---- Factory and probe

RefPtr<forms::ISpellCheckerFactory> CreerFabriqueCorrecteur() {
  if (TFabriqueCorrecteurProc proc = ProcFabrique()) return proc();
  return RefPtr<forms::ISpellCheckerFactory>(
      New<TFabriqueCorrecteurPersonnalise>(forms::CreateSpellCheckerFactory()).get());
}

void DefinirFabriqueCorrecteur(TFabriqueCorrecteurProc AProc) { ProcFabrique() = AProc; }

bool CorrecteurDisponible() {
  const TypeRestrictionsApiWindows& r = RestrictionsApiWindows();
  return !IndisponibleSonde() && !r.SpellCheckerFactoryNonRecense && !r.SpellCheckerFactoryErreurCOM;
}

void SonderCorrecteur() {
  if (!CorrecteurDisponible()) return;
  try {
    // The factory is made just to see whether it can be, and is dropped at the end of the block.
    // Exceptions of every type are caught, so a failed probe does not stop the start-up.
    RefPtr<forms::ISpellCheckerFactory> fabrique = CreerFabriqueCorrecteur();
    if (!fabrique) IndisponibleSonde() = true;
  } catch (...) {
    IndisponibleSonde() = true;
  }
}

// Sets the probe's flag alone: passing true does not lift the two API restrictions that
// CorrecteurDisponible also tests.
void DefinirCorrecteurDisponible(bool AValeur) { IndisponibleSonde() = !AValeur; }
