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

// Windows-1252's characters 0x80 to 0x9F (0: undefined, kept as the byte).
constexpr char16_t kCp1252Haut[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool Utf8Valide(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int suite = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      suite = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      suite = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      suite = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(suite) >= s.size()) return false;
    for (int k = 1; k <= suite; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // No overlong forms, surrogates or code points past U+10FFFF.
    if ((suite == 2 && cp < 0x800) || (suite == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(suite) + 1;
  }
  return true;
}

String DepuisCp1252(std::string_view s) {
  String r;
  r.reserve(s.size());
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    r += (c >= 0x80 && c <= 0x9F && kCp1252Haut[c - 0x80]) ? kCp1252Haut[c - 0x80] : static_cast<char16_t>(c);
  }
  return r;
}

std::string VersCp1252(StringView s) {
  std::string r;
  r.reserve(s.size());
  for (char16_t c : s) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c <= 0x9F && kCp1252Haut[c - 0x80] == 0)) {
      r += static_cast<char>(c);
      continue;
    }
    char octet = '?';
    for (int k = 0; k < 32; ++k)
      if (kCp1252Haut[k] == c) octet = static_cast<char>(0x80 + k);
    r += octet;
  }
  return r;
}

String DepuisUtf16(std::string_view s, bool grandBout) {
  String r;
  r.reserve(s.size() / 2);
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    r += static_cast<char16_t>(grandBout ? (a << 8) | b : (b << 8) | a);
  }
  return r;
}

std::vector<String> CouperLignes(StringView texte) {
  std::vector<String> lignes;
  String ligne;
  for (size_t i = 0; i < texte.size(); ++i) {
    const char16_t c = texte[i];
    if (c == u'\r' || c == u'\n') {
      lignes.push_back(std::move(ligne));
      ligne.clear();
      if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') ++i;
    } else {
      ligne += c;
    }
  }
  if (!ligne.empty()) lignes.push_back(std::move(ligne));
  return lignes;
}

fs::path CheminDe(StringView s) { return fs::path(ToUtf8(s)); }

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
    dic.ReloadDic();
  } catch (const EFOpenError&) {
    return {};
  }
  std::vector<String> mots;
  for (size_t i = 0; i < dic.FileLines.size(); ++i) {
    String mot = Trim(dic.FileLines[i]);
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
    FInterne->Add(mot);
    TFileDicObj dic;
    if (!EnsureDictionaryFile(FInterne->LanguageTag(), dic.FilePath)) return;
    dic.ReloadDic();
    if (dic.Contient(mot)) return;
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

std::vector<String> LireLignesDictionnaire(std::string_view AOctets, TypeEncodageDic& AEncodage) {
  if (AOctets.size() >= 3 && AOctets.substr(0, 3) == "\xEF\xBB\xBF") {
    AEncodage = edUtf8Bom;
    const std::string_view corps = AOctets.substr(3);
    return CouperLignes(Utf8Valide(corps) ? FromUtf8(corps) : DepuisCp1252(corps));
  }
  if (AOctets.size() >= 2 && AOctets.substr(0, 2) == "\xFF\xFE") {
    AEncodage = edUtf16LE;
    return CouperLignes(DepuisUtf16(AOctets.substr(2), false));
  }
  if (AOctets.size() >= 2 && AOctets.substr(0, 2) == "\xFE\xFF") {
    AEncodage = edUtf16BE;
    return CouperLignes(DepuisUtf16(AOctets.substr(2), true));
  }
  if (Utf8Valide(AOctets)) {
    AEncodage = edUtf8;
    return CouperLignes(FromUtf8(AOctets));
  }
  AEncodage = edAnsi;
  return CouperLignes(DepuisCp1252(AOctets));
}

std::string EcrireLignesDictionnaire(const std::vector<String>& ALignes, TypeEncodageDic AEncodage) {
  String texte;
  for (const String& ligne : ALignes) {
    texte += ligne;
    texte += u"\r\n";
  }
  std::string octets;
  switch (AEncodage) {
    case edUtf8Bom: octets = "\xEF\xBB\xBF" + ToUtf8(texte); break;
    case edUtf16LE:
    case edUtf16BE:
      octets = AEncodage == edUtf16LE ? "\xFF\xFE" : "\xFE\xFF";
      for (char16_t c : texte) {
        const char haut = static_cast<char>(c >> 8), bas = static_cast<char>(c & 0xFF);
        octets += AEncodage == edUtf16LE ? bas : haut;
        octets += AEncodage == edUtf16LE ? haut : bas;
      }
      break;
    case edAnsi: octets = VersCp1252(texte); break;
    default: octets = ToUtf8(texte); break;
  }
  return octets;
}

void TFileDicObj::SaveDic() {
  const std::string octets = EcrireLignesDictionnaire(FileLines, Encodage);
  EcrireFichierAtomique(FilePath, octets.data(), octets.size());
}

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
  if (!GetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, nullptr, &taille) || taille == 0) return {};
  std::vector<char16_t> tampon(taille + 1, u'\0');
  if (!GetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, tampon.data(), &taille)) return {};
  return String(tampon.data());
}

bool EnsureDictionaryFile(StringView ATag, String& APath) {
  APath.clear();
  if (Trim(ATag).empty() || ATag.find(u'/') != StringView::npos || ATag.find(u"..") != StringView::npos)
    return false;
  // The system would have made the spelling folder; here it is ours to make.
  const fs::path dossier = CheminDe(SpellingFolder() + String(ATag));
  if (EnsureFolder(dossier) != ERROR_SUCCESS) return false;
  const fs::path fichier = dossier / "default.dic";
  APath = FromUtf8(fichier.string());
  std::error_code ec;
  if (!fs::exists(fichier, ec)) {
    try {
      EcrireFichierAtomique(APath, "", 0);
    } catch (const Exception&) {
      return false;
    }
  }
  return fs::is_regular_file(fichier, ec);
}

String LanguageDisplayName(StringView ATag) {
  const uint32_t lcid = LocaleNameToLCID(ATag);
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
        dic->FileLines.clear();
      }
      if (!dic->FileLines.empty() && dic->FileLines.front().find(u"#LID") != String::npos) {
        dic->DicFileHeaderLangID = dic->FileLines.front();
        dic->FileLines.erase(dic->FileLines.begin());
      }
    }
    dic->Default = !prefere.empty() && UpperCase(nom) == prefere;
    if ((AFlags & kDicDefautEnTete) && dic->Default)
      liste.insert(liste.begin(), std::move(dic));
    else
      liste.push_back(std::move(dic));
  }
  // Names shown twice get their tag.
  std::vector<bool> double_(liste.size(), false);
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
    RefPtr<forms::ISpellCheckerFactory> fabrique = CreerFabriqueCorrecteur();
    if (!fabrique) IndisponibleSonde() = true;
  } catch (...) {
    IndisponibleSonde() = true;
  }
}

void DefinirCorrecteurDisponible(bool AValeur) { IndisponibleSonde() = !AValeur; }
