#include "platform/forms/qt/FontMapper.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QString>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forms/qt/QtAccess.h"

namespace forms {

namespace qt {

namespace {
// The faces the program registered from memory (its icon font): Qt draws
// nothing of their private-use characters without shaping, so they keep it.
std::mutex gVerrouFacesPropres;
std::vector<QString> gFacesPropres;

bool FacePropre(const QString& family) {
  std::lock_guard<std::mutex> verrou(gVerrouFacesPropres);
  for (const QString& f : gFacesPropres)
    if (f.compare(family, Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

namespace {
// The system faces the layer substitutes, by family, registered by path. A
// family's files are registered when a font of it is first realised: each
// file is parsed when registered, and most windows use Liberation Sans only.
struct FamilleFichiers {
  const char* family;
  const char* folder;
  std::initializer_list<const char*> files;
};
const FamilleFichiers kFamilles[] = {
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"Liberation Serif", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"Liberation Mono", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    // Characters Liberation Sans lacks (emoji, symbols) come from DejaVu Sans:
    // registered with it.
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}},
};
constexpr size_t kNombreFamilles = std::size(kFamilles);
std::mutex gVerrouFamilles;
bool gFamillesChargees[kNombreFamilles] = {};

// The files the system's font configuration serves for the family.
std::set<std::string> FichiersDuSysteme(const char* family) {
  std::set<std::string> fichiers;
  FcPattern* motif = FcPatternCreate();
  FcObjectSet* proprietes = FcObjectSetBuild(FC_FILE, nullptr);
  if (motif && proprietes && FcPatternAddString(motif, FC_FAMILY, reinterpret_cast<const FcChar8*>(family)))
    if (FcFontSet* faces = FcFontList(nullptr, motif, proprietes)) {
      for (int i = 0; i < faces->nfont; ++i) {
        FcChar8* fichier = nullptr;
        if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &fichier) == FcResultMatch && fichier)
          fichiers.insert(reinterpret_cast<const char*>(fichier));
      }
      FcFontSetDestroy(faces);
    }
  if (proprietes) FcObjectSetDestroy(proprietes);
  if (motif) FcPatternDestroy(motif);
  return fichiers;
}

void ChargerFamille(size_t rang) {
  if (gFamillesChargees[rang]) return;
  gFamillesChargees[rang] = true;
  // A file the system already serves under the family (the usual case: the
  // layer's faces are the distribution's) is not registered again: each
  // registration parses the file and computes its character coverage, and
  // empties the font database's caches, for faces Qt finds anyway.
  // The family is looked for in the database's list, not through hasFamily,
  // which resolves aliases through the font configuration (about 1.5 ms).
  const char* family = kFamilles[rang].family;
  const std::set<std::string> duSysteme = QFontDatabase::families().contains(QLatin1String(family), Qt::CaseInsensitive)
                                              ? FichiersDuSysteme(family)
                                              : std::set<std::string>();
  for (const char* file : kFamilles[rang].files) {
    const std::string path = std::string(kFamilles[rang].folder) + file;
    if (!duSysteme.contains(path) && std::filesystem::exists(path))
      QFontDatabase::addApplicationFont(QString::fromStdString(path));
  }
}
}  // namespace

void LoadFonts() { LoadFontFamily(QStringLiteral("Liberation Sans")); }

void LoadFontFamily(const QString& family) {
  std::lock_guard<std::mutex> verrou(gVerrouFamilles);
  for (size_t rang = 0; rang < kNombreFamilles; ++rang) {
    if (family.compare(QLatin1String(kFamilles[rang].family), Qt::CaseInsensitive) != 0) continue;
    ChargerFamille(rang);
    if (rang == 0) {
      ChargerFamille(kNombreFamilles - 1);
      QFont::insertSubstitution(QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"));
    }
    return;
  }
}

QString FamilyFor(const String& name) {
  const String upper = UpperCase(name);
  if (upper == u"TIMES NEW ROMAN" || upper == u"TIMES") return QStringLiteral("Liberation Serif");
  if (upper == u"COURIER NEW" || upper == u"COURIER") return QStringLiteral("Liberation Mono");
  if (upper == u"ARIAL" || upper == u"SEGOE UI" || upper == u"TAHOMA" || upper == u"MS SANS SERIF" ||
      upper == u"SMALL FONTS" || upper == u"SEGOE UI EMOJI" || upper == u"MS SHELL DLG" || upper == u"MS SHELL DLG 2" ||
      upper == u"VERDANA" || upper == u"DEFAULT")
    return QStringLiteral("Liberation Sans");
  return QString::fromStdU16String(name);
}

namespace {

uint16_t BigEndian16(const QByteArray& table, int at) {
  if (at + 2 > table.size()) return 0;
  return static_cast<uint16_t>((static_cast<uint8_t>(table[at]) << 8) | static_cast<uint8_t>(table[at + 1]));
}

// The face's design metrics the system scales: units per em, Windows ascent
// and descent, average character width (0 when the face lacks the tables).
struct DesignMetrics {
  int unitsPerEm = 0, winAscent = 0, winDescent = 0, avgCharWidth = 0;
};

DesignMetrics DesignMetricsOf(const QFont& font) {
  DesignMetrics d;
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return d;
  const QByteArray head = raw.fontTable("head");
  const QByteArray os2 = raw.fontTable("OS/2");
  d.unitsPerEm = BigEndian16(head, 18);
  d.avgCharWidth = static_cast<int16_t>(BigEndian16(os2, 2));
  d.winAscent = BigEndian16(os2, 74);
  d.winDescent = BigEndian16(os2, 76);
  if (d.unitsPerEm <= 0 || d.winAscent + d.winDescent <= 0) d = DesignMetrics{};
  return d;
}

int CeilDiv(int64_t a, int64_t b) { return static_cast<int>((a + b - 1) / b); }

QFont BaseFont(const TFont& font) {
  const QString family = FamilyFor(font.Name());
  LoadFontFamily(family);
  QFont f(family);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferFullHinting);
  int strategy = QFont::NoSubpixelAntialias;
  if (!FacePropre(f.family())) strategy |= QFont::PreferNoShaping;
  if (font.Quality() == fqNonAntialiased) strategy |= QFont::NoAntialias;
  f.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy));
  if (font.Pitch() == fpFixed) f.setFixedPitch(true);
  f.setBold(font.Style().Contains(fsBold));
  f.setItalic(font.Style().Contains(fsItalic));
  f.setUnderline(font.Style().Contains(fsUnderline));
  f.setStrikeOut(font.Style().Contains(fsStrikeOut));
  return f;
}

// Whether a unit's advance is its own in a run (no joining, no combining, no pairs).
bool SimpleUnit(char16_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x300) || (c >= 0x2010 && c < 0x2028) ||
         (c >= 0x2030 && c < 0x205F) || (c >= 0x20A0 && c < 0x20C0);
}
constexpr size_t kAdvanceTable = 0x20C0;

}  // namespace

FontEntry::FontEntry(const QFont& font) : font_(font), metrics_(font) {
  advances_.assign(kAdvanceTable, -1);
  averageCharWidth_ = metrics_.averageCharWidth();
  underlinePos_ = std::max(1, metrics_.underlinePos());
}

int FontEntry::Advance(char16_t c) {
  if (!SimpleUnit(c)) return -1;
  int16_t& a = advances_[c];
  if (a < 0) a = static_cast<int16_t>(metrics_.horizontalAdvance(QChar(c)));
  return a;
}

bool FontEntry::Advances(StringView text, int* out) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int a = Advance(text[i]);
    if (a < 0) return false;
    out[i] = a;
  }
  return true;
}

int FontEntry::Width(StringView text) {
  int sum = 0;
  for (char16_t c : text) {
    const int a = Advance(c);
    if (a < 0)
      return metrics_.horizontalAdvance(
          QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
    sum += a;
  }
  return sum;
}

namespace {
using TCacheFaces = std::unordered_map<std::u16string, std::unique_ptr<FontEntry>>;
TCacheFaces& CacheFaces() {
  static TCacheFaces cache;
  return cache;
}
// The stale entries, kept for the canvases that still point at them.
std::vector<std::unique_ptr<FontEntry>>& FacesPerimees() {
  static std::vector<std::unique_ptr<FontEntry>> perimees;
  return perimees;
}
}  // namespace

void OublierFacesRealisees() {
  for (auto& [cle, entree] : CacheFaces()) {
    entree->perimee_ = true;
    FacesPerimees().push_back(std::move(entree));
  }
  CacheFaces().clear();
}

FontEntry& RealiseFont(const TFont& font) {
  TCacheFaces& cache = CacheFaces();
  std::u16string key = UpperCase(font.Name());
  key.push_back(u'\0');
  key.push_back(static_cast<char16_t>(font.Height() & 0xFFFF));
  key.push_back(static_cast<char16_t>(font.Style().Bytes()[0]));
  key.push_back(static_cast<char16_t>(font.Quality()));
  key.push_back(static_cast<char16_t>(font.Pitch()));
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;

  QFont f = BaseFont(font);
  int h = font.Height();
  if (h == 0) h = -11;
  int ascent = 0, descent = 0, em = 0;
  QFont probe = f;
  probe.setPixelSize(std::max(1, std::abs(h)));
  const DesignMetrics d = DesignMetricsOf(probe);
  if (h < 0) {
    em = -h;
    if (d.unitsPerEm > 0) {
      ascent = CeilDiv(static_cast<int64_t>(d.winAscent) * em, d.unitsPerEm);
      descent = CeilDiv(static_cast<int64_t>(d.winDescent) * em, d.unitsPerEm);
    }
  } else {
    // A cell height: the em whose ascent and descent make it.
    if (d.unitsPerEm > 0) {
      em = std::max(1, static_cast<int>((static_cast<int64_t>(h) * d.unitsPerEm + (d.winAscent + d.winDescent) / 2) /
                                        (d.winAscent + d.winDescent)));
      ascent = static_cast<int>((static_cast<int64_t>(d.winAscent) * h + (d.winAscent + d.winDescent) / 2) /
                                (d.winAscent + d.winDescent));
      descent = h - ascent;
    } else {
      em = h;
    }
  }
  f.setPixelSize(std::max(1, em));
  auto entry = std::make_unique<FontEntry>(f);
  if (ascent + descent <= 0) {
    ascent = entry->Metrics().ascent();
    descent = entry->Metrics().descent();
  }
  entry->ascent_ = ascent;
  entry->descent_ = descent;
  entry->internalLeading_ = std::max(0, ascent + descent - em);
  if (d.unitsPerEm > 0 && d.avgCharWidth > 0)
    entry->averageCharWidth_ = std::max(1, static_cast<int>((static_cast<int64_t>(d.avgCharWidth) * em + d.unitsPerEm / 2) / d.unitsPerEm));
  FontEntry& result = *entry;
  cache.emplace(std::move(key), std::move(entry));
  return result;
}

QFont MapFont(const TFont& font) { return RealiseFont(font).Font(); }

}  // namespace qt

String AddFontMemResource(const void* data, size_t size) {
  // The font database lives in the application: before it there is none to add to.
  if (!data || size == 0 || !QGuiApplication::instance()) return {};
  const int id = QFontDatabase::addApplicationFontFromData(
      QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (id < 0) return {};
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return {};
  {
    std::lock_guard<std::mutex> verrou(qt::gVerrouFacesPropres);
    qt::gFacesPropres.push_back(families.front());
  }
  // A font of that name realised before drew a fallback face; now it draws this one.
  qt::OublierFacesRealisees();
  return families.front().toStdU16String();
}

}  // namespace forms
