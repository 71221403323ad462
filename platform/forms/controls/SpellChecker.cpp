/*
 * Finds Hunspell dictionaries as pairs of .aff and .dic files in a list of folders and checks
 * words and texts against them. The factory turns a language tag into a pair of files and makes a
 * checker, which owns its Hunspell instance and its list of ignored words. Words are converted
 * from UTF-16 to the dictionary's encoding before each Hunspell call, and suggestions are
 * converted back. A whole text is cut into words that go through the same Check as single ones, so
 * added and ignored words count in both.
 */
#include "platform/forms/controls/SpellChecker.h"

#include <hunspell.hxx>
#include <iconv.h>

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/locale/Locale.h"

namespace forms {

namespace {

namespace fs = std::filesystem;

// Text between our UTF-16 and a dictionary's encoding (UTF-8, or an
// ISO 8859 code page that iconv knows).
class DictionaryEncoding {
 public:
  explicit DictionaryEncoding(std::string name) : name_(std::move(name)) {
    // Upper case lets "utf-8" match the names below; a dictionary that names no encoding is read
    // as UTF-8.
    std::transform(name_.begin(), name_.end(), name_.begin(), [](unsigned char c) { return std::toupper(c); });
    utf8_ = name_.empty() || name_ == "UTF-8" || name_ == "UTF8";
  }

  std::string From(StringView text) const {
    const QByteArray utf8 = QString::fromStdU16String(std::u16string(text)).toUtf8();
    if (utf8_) return utf8.toStdString();
    return Convert(utf8.toStdString(), name_.c_str(), "UTF-8");
  }

  String To(const std::string& bytes) const {
    const std::string utf8 = utf8_ ? bytes : Convert(bytes, "UTF-8", name_.c_str());
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
  }

 private:
  // A character the target cannot hold makes the whole text empty: such a
  // word cannot be in the dictionary anyway.
  static std::string Convert(const std::string& in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Room for four output bytes per input byte, cut down afterwards to what was written: "é" is
    // two bytes in UTF-8, gets a buffer of 12, and leaves 11 unused when it becomes one ISO 8859-1
    // byte.
    std::string out(in.size() * 4 + 4, '\0');
    // iconv asks for a pointer to non-const characters but does not write to its input.
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
  }

  std::string name_;
  bool utf8_ = true;
};

bool HasLetter(const QString& word) {
  for (QChar c : word)
    if (c.isLetter()) return true;
  return false;
}

bool HasDigit(const QString& word) {
  for (QChar c : word)
    if (c.isDigit()) return true;
  return false;
}

// Reference counting for the objects below (interfaces only reach them).
template <class I>
class Counted : public I {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<I>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++count_; }
  int32_t _Release() override {
    // The count is kept in a local because `delete this` takes count_ with it.
    const int32_t n = --count_;
    if (n == 0) delete this;
    return n;
  }

 protected:
  // Virtual, so that the `delete this` in _Release also runs the derived class's destructor and
  // frees its dictionary.
  virtual ~Counted() = default;

 private:
  // Starts at zero: a new object must be given to a RefPtr, whose release of the last reference
  // deletes it.
  std::atomic<int32_t> count_{0};
};

class HunspellChecker final : public Counted<ISpellChecker> {
 public:
  HunspellChecker(String tag, const std::string& aff, const std::string& dic)
      : tag_(std::move(tag)), hunspell_(aff.c_str(), dic.c_str()), encoding_(hunspell_.get_dict_encoding()) {}

  String LanguageTag() override { return tag_; }

  bool Check(StringView word) override {
    if (word.empty()) return true;
    if (Ignored(word)) return true;
    if (Spell(word)) return true;
    // The typographic apostrophe as the plain one, whichever the dictionary knows.
    String plain(word);
    std::replace(plain.begin(), plain.end(), u'\u2019', u'\'');
    if (plain != word && Spell(plain)) return true;
    return false;
  }

  std::vector<String> Suggest(StringView word) override {
    std::vector<String> list;
    // Ignored and added words pass Check, so they get no suggestions either.
    if (word.empty() || Check(word)) return list;
    const std::string bytes = encoding_.From(word);
    if (bytes.empty()) return list;
    for (const std::string& s : hunspell_.suggest(bytes)) {
      String suggestion = encoding_.To(s);
      // A linear search and not a set, to keep Hunspell's order. Suggestions that could not be
      // converted come back empty and are dropped.
      if (!suggestion.empty() && std::find(list.begin(), list.end(), suggestion) == list.end())
        list.push_back(std::move(suggestion));
    }
    return list;
  }

  void Add(StringView word) override {
    const std::string bytes = encoding_.From(word);
    // A word the dictionary's encoding cannot hold is not added.
    if (!bytes.empty()) hunspell_.add(bytes);
  }

  void Ignore(StringView word) override {
    // Stored in the locale's lower case; Ignored must arrive at the same form or the word is not
    // found.
    if (!word.empty()) ignored_.insert(LowerCaseLocale(word));
  }

  // Whether the word is in the ignore list, whatever its case. Words are
  // many and the list usually empty or short: the locale's case mapping is
  // asked only of words it may map otherwise than plain ASCII (an ASCII "I"
  // has a locale of its own in Turkish).
  bool Ignored(StringView word) const {
    if (ignored_.empty()) return false;
    String lower(word);
    for (char16_t& c : lower) {
      // "Paris" is lowered by the loop alone, while "École" and "Ibis" leave it at their first
      // letter for the locale's mapping.
      if (c >= 0x80 || c == u'I') return ignored_.contains(LowerCaseLocale(word));
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    return ignored_.contains(lower);
  }

  std::vector<TSpellingError> ComprehensiveCheck(StringView text) override {
    std::vector<TSpellingError> errors;
    // QString counts in UTF-16 units as the input does, so positions in q serve directly as Start
    // and Length.
    const QString q = QString::fromStdU16String(std::u16string(text));
    const int len = static_cast<int>(q.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, q);
    QString previous;
    int previousEnd = -1;
    int start = 0;
    while (start < len) {
      finder.setPosition(start);
      int end = static_cast<int>(finder.toNextBoundary());
      // The finder gives -1 when there is no further boundary; taking the rest of the text keeps
      // the loop moving forward.
      if (end <= start) end = len;
      const QString word = q.mid(start, end - start);
      if (HasLetter(word)) {
        if (!HasDigit(word)) {
          const String w = word.toStdU16String();
          // The same word again, blanks only between: the second one goes.
          bool doubled = false;
          if (previousEnd >= 0 && word.compare(previous, Qt::CaseInsensitive) == 0) {
            doubled = true;
            for (int i = previousEnd; i < start; ++i)
              if (!q.at(i).isSpace()) doubled = false;
            // Two pieces that touch give the loop above nothing to test, so they are ruled out
            // here.
            if (previousEnd == start) doubled = false;
          }
          // In "the the" the first word ends at 3 and the second starts at 4 after a blank, which
          // gives an error at 4 of length 3. A misspelt word that is doubled is marked for
          // deletion, not for suggestions.
          if (doubled && !Ignored(w))
            errors.push_back({start, end - start, corDelete, String()});
          else if (!Check(w))
            errors.push_back({start, end - start, corGetSuggestions, String()});
        }
        // Recorded even after an error, so in "the the the" both the second and the third are
        // marked.
        previous = word;
        previousEnd = end;
      } else if (!word.trimmed().isEmpty()) {
        previousEnd = -1;  // punctuation between two words: no doubling
      }
      start = end;
    }
    return errors;
  }

 private:
  bool Spell(StringView word) {
    const std::string bytes = encoding_.From(word);
    // A word that cannot be converted counts as misspelt.
    return !bytes.empty() && hunspell_.spell(bytes);
  }

  String tag_;
  Hunspell hunspell_;
  // Declared after hunspell_ because members are built in this order and the constructor asks
  // hunspell_ for the encoding.
  DictionaryEncoding encoding_;
  std::set<String> ignored_;
};

class HunspellFactory final : public Counted<ISpellCheckerFactory> {
 public:
  explicit HunspellFactory(std::vector<std::string> folders) : folders_(std::move(folders)) {}

  std::vector<String> SupportedLanguages() override {
    // The set sorts the tags and merges a language found in several folders.
    std::set<String> tags;
    for (const std::string& folder : folders_) {
      std::error_code ec;
      // Errors go to ec and not to an exception: a folder that is absent or unreadable ends its
      // own walk and the next one is tried.
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() != ".aff") continue;
        fs::path dic = p;
        dic.replace_extension(".dic");
        if (!fs::is_regular_file(dic, ec)) continue;
        std::string name = p.stem().string();
        std::replace(name.begin(), name.end(), '_', '-');
        tags.insert(QString::fromStdString(name).toStdU16String());
      }
    }
    return {tags.begin(), tags.end()};
  }

  bool IsSupported(StringView languageTag) override {
    std::string aff, dic;
    return Find(languageTag, aff, dic);
  }

  RefPtr<ISpellChecker> CreateSpellChecker(StringView languageTag) override {
    std::string aff, dic;
    if (!Find(languageTag, aff, dic)) throw ESpellChecker(SSpellNoDictionary, String(languageTag));
    // Hunspell says nothing of a file it could not read: check first.
    for (const std::string& path : {aff, dic}) {
      FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) throw ESpellChecker(SSpellDictionaryUnreadable, QString::fromStdString(path).toStdU16String());
      std::fclose(f);
    }
    // The checker keeps the tag as it was asked for: "fr-CA" served by fr.aff still answers
    // "fr-CA".
    return RefPtr<ISpellChecker>(new HunspellChecker(String(languageTag), aff, dic));
  }

 private:
  // "fr-FR" → fr_FR, then fr; case as the files have it (language lower, region upper).
  bool Find(StringView tag, std::string& aff, std::string& dic) const {
    QString t = QString::fromStdU16String(std::u16string(tag)).trimmed();
    t.replace(u'-', u'_');
    // The tag becomes part of a file name, so characters that would alter the path are refused.
    if (t.isEmpty() || t.contains(u'/') || t.contains(u'.')) return false;
    const QStringList parts = t.split(u'_');
    QString full = parts.at(0).toLower();
    if (parts.size() > 1) full += u'_' + parts.at(1).toUpper();
    std::vector<std::string> names{full.toStdString()};
    // Parts after the second are not used: "de-DE-1996" looks for de_DE, then de.
    if (parts.size() > 1) names.push_back(parts.at(0).toLower().toStdString());
    // Names outside, folders inside: fr_FR in the last folder is taken before fr in the first.
    for (const std::string& name : names)
      for (const std::string& folder : folders_) {
        const fs::path a = fs::path(folder) / (name + ".aff"), d = fs::path(folder) / (name + ".dic");
        std::error_code ec;
        // Both files must be in the same folder; aff and dic are written only when a pair is
        // found.
        if (fs::is_regular_file(a, ec) && fs::is_regular_file(d, ec)) {
          aff = a.string();
          dic = d.string();
          return true;
        }
      }
    return false;
  }

  std::vector<std::string> folders_;
};

}  // namespace

std::vector<std::string> DefaultDictionaryFolders() { return {"/usr/share/hunspell", "/usr/share/myspell/dicts"}; }

RefPtr<ISpellCheckerFactory> CreateSpellCheckerFactory(std::vector<std::string> folders) {
  return RefPtr<ISpellCheckerFactory>(new HunspellFactory(std::move(folders)));
}

}  // namespace forms
