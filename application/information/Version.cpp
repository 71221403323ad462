/*
 * Reads the version stamped in an ELF executable and converts version values to and from text,
 * bytes, a formatter stream and XML. VersionModule finds a module's file and passes it to
 * VersionFichier, which goes through LireInfosFixesFichier to the section search in
 * LireTamponVersionElf. Low-level readers return Windows-style codes, and EchecLectureVersion
 * turns them into one exception at the top. The readers of stored versions refuse malformed input
 * by raising an exception.
 */
#include "application/information/Version.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "application/information/InfosVersionExecutable.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/WinError.h"
#include "serialisation/formatters/Formateur.h"

NV_RESOURCESTRING(SNoeudXmlVersionAbsent, u"Aucun nœud XML où écrire la version.");
// Texts of the two codes of version reading that the system's table lacks.
NV_RESOURCESTRING(SFichierPasExecutable, u"Le fichier n'est pas un exécutable valide.");
NV_RESOURCESTRING(SRessourceVersionIntrouvable,
                  u"Le type de ressource spécifié est introuvable dans le fichier image.");

namespace {

constexpr DWORD kErreurFormatExecutable = 193;       // ERROR_BAD_EXE_FORMAT
constexpr DWORD kErreurRessourceIntrouvable = 1813;  // ERROR_RESOURCE_TYPE_NOT_FOUND

constexpr const char16_t* kElementVersion = u"TypeVersion";
constexpr const char16_t* kElementNumero = u"Numero";

// A version number in its text form: leading blanks, an optional "+",
// decimal digits or "$"/"0x" hexadecimal, the whole text used, the value an
// unsigned 32-bit number (what the XML form writes, so that every version
// written reads back). A sign "-" or a value past 32 bits is refused with the
// text received, never turned into another number.
uint32_t LireNumeroVersion(const String& texte) {
  // Declared to return a number although it only throws, so that each refusal can be written as a
  // return statement.
  auto refuser = [&]() -> uint32_t { throw EConvertError(Format(LoadResString(SEntierIncorrectVersion), texte)); };
  size_t i = 0;
  while (i < texte.size() && texte[i] == u' ') ++i;
  if (i < texte.size() && texte[i] == u'+') ++i;
  bool hexa = false;
  if (i < texte.size() && texte[i] == u'$') {
    hexa = true;
    ++i;
  } else if (i + 1 < texte.size() && texte[i] == u'0' && (texte[i + 1] == u'x' || texte[i + 1] == u'X')) {
    hexa = true;
    i += 2;
  }
  // Refuses an empty text and a prefix with no digit after it, such as "+", "$" or "0x".
  if (i >= texte.size()) return refuser();
  uint64_t valeur = 0;
  for (; i < texte.size(); ++i) {
    char16_t c = texte[i];
    unsigned chiffre;
    if (c >= u'0' && c <= u'9')
      chiffre = c - u'0';
    else if (hexa && c >= u'a' && c <= u'f')
      chiffre = c - u'a' + 10;
    else if (hexa && c >= u'A' && c <= u'F')
      chiffre = c - u'A' + 10;
    else
      return refuser();
    valeur = valeur * (hexa ? 16 : 10) + chiffre;
    // Testing after each digit keeps valeur within 32 bits before the next multiplication, so the
    // 64-bit arithmetic cannot wrap however long the text is. "4294967296" is refused at its last
    // digit, "4294967295" is accepted.
    if (valeur > std::numeric_limits<uint32_t>::max()) return refuser();
  }
  return static_cast<uint32_t>(valeur);
}

// The system's wording is preferred, and the two local texts fill in only when it is empty. For
// another code without text the message part stays empty, but the code still appears in the
// exception.
[[noreturn]] void EchecLectureVersion(StringView fichier, DWORD code) {
  String message = SysErrorMessage(code);
  if (message.empty()) {
    if (code == kErreurFormatExecutable)
      message = LoadResString(SFichierPasExecutable);
    else if (code == kErreurRessourceIntrouvable)
      message = LoadResString(SRessourceVersionIntrouvable);
  }
  throw Exception(
      Format(LoadResString(SLectureInfosVersionImpossible), String(fichier), message, static_cast<int32_t>(code)));
}

// ---- The version stamp of an ELF file ----

class TFichierLu {
 public:
  // Takes ownership of the descriptor and closes it on destruction. Copying is disabled because
  // two owners would close the same descriptor twice.
  explicit TFichierLu(int fd) : FFd(fd) {}
  ~TFichierLu() {
    if (FFd >= 0) close(FFd);
  }
  TFichierLu(const TFichierLu&) = delete;
  TFichierLu& operator=(const TFichierLu&) = delete;

  // Exactly `taille` bytes at `position`; false when the file is shorter.
  bool Lire(uint64_t position, void* tampon, size_t taille, DWORD& erreur) const {
    auto* p = static_cast<uint8_t*>(tampon);
    while (taille > 0) {
      // pread may deliver less than asked, so the loop advances until all is read. It takes an
      // explicit position and leaves the file offset alone, which lets sections be read in any
      // order.
      ssize_t n = pread(FFd, p, taille, static_cast<off_t>(position));
      if (n < 0) {
        if (errno == EINTR) continue;
        erreur = ErrnoToWinError(errno);
        return false;
      }
      if (n == 0) {
        erreur = kErreurFormatExecutable;
        return false;
      }
      p += n;
      position += static_cast<uint64_t>(n);
      taille -= static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int FFd;
};

// Assembles the value byte by byte, lowest first, so neither the host's byte order nor the
// alignment of p matters: the bytes 34 12 give 0x1234.
template <class T>
T LireLE(const uint8_t* p) {
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
  return v;
}

// Finds the stamp section in an ELF file (32 or 64 bits, little-endian, as
// every target of this program) and reads its fixed block. Answers the
// Windows-style code of the failure, 0 on success.
DWORD LireTamponVersionElf(const TFichierLu& f, TypeInfosFixesFichier& infos) {
  DWORD erreur = 0;
  uint8_t entete[64] = {};
  // The first 16 bytes tell whether the file is 32 or 64 bits; only then is the length of the full
  // header known, 52 or 64 bytes.
  if (!f.Lire(0, entete, 16, erreur)) return erreur;
  // The literal is split because "E" is a hexadecimal digit and would otherwise be absorbed by the
  // \x7F escape.
  if (std::memcmp(entete,
                  "\x7F"
                  "ELF",
                  4) != 0 ||
      entete[5] != 1)
    return kErreurFormatExecutable;
  const bool elf64 = entete[4] == 2;
  if (!elf64 && entete[4] != 1) return kErreurFormatExecutable;
  if (!f.Lire(0, entete, elf64 ? 64 : 52, erreur)) return erreur;

  uint64_t tableSections;
  uint32_t tailleEntree, nombreSections, indexNoms;
  if (elf64) {
    tableSections = LireLE<uint64_t>(entete + 0x28);
    tailleEntree = LireLE<uint16_t>(entete + 0x3A);
    nombreSections = LireLE<uint16_t>(entete + 0x3C);
    indexNoms = LireLE<uint16_t>(entete + 0x3E);
  } else {
    tableSections = LireLE<uint32_t>(entete + 0x20);
    tailleEntree = LireLE<uint16_t>(entete + 0x2E);
    nombreSections = LireLE<uint16_t>(entete + 0x30);
    indexNoms = LireLE<uint16_t>(entete + 0x32);
  }
  // The least an entry must hold for the fields read below. Larger entries are accepted:
  // lireSection steps by tailleEntree but reads only this many bytes, which fit its 64-byte
  // buffer.
  const uint32_t tailleMinimale = elf64 ? 64 : 40;
  if (tableSections == 0 || tailleEntree < tailleMinimale || nombreSections == 0 || indexNoms >= nombreSections)
    return kErreurRessourceIntrouvable;

  struct Section {
    uint32_t Nom;
    uint32_t Type;
    uint64_t Position, Taille;
  };
  auto lireSection = [&](uint32_t index, Section& s) {
    uint8_t e[64];
    if (!f.Lire(tableSections + uint64_t(index) * tailleEntree, e, tailleMinimale, erreur)) return false;
    s.Nom = LireLE<uint32_t>(e);
    s.Type = LireLE<uint32_t>(e + 4);
    s.Position = elf64 ? LireLE<uint64_t>(e + 0x18) : LireLE<uint32_t>(e + 0x10);
    s.Taille = elf64 ? LireLE<uint64_t>(e + 0x20) : LireLE<uint32_t>(e + 0x14);
    return true;
  };

  Section noms{};
  if (!lireSection(indexNoms, noms)) return erreur;
  // The section names: read once, bounded (a real table is a few hundred bytes).
  if (noms.Taille == 0 || noms.Taille > (1u << 20)) return kErreurFormatExecutable;
  // The extra zero byte ends the last name even if the file's table does not, so a comparison
  // starting at any offset below noms.Taille stays inside the vector.
  std::vector<char> tableNoms(static_cast<size_t>(noms.Taille) + 1, '\0');
  if (!f.Lire(noms.Position, tableNoms.data(), static_cast<size_t>(noms.Taille), erreur)) return erreur;

  const size_t longueurNom = std::strlen(kSectionVersionFichier);
  for (uint32_t i = 0; i < nombreSections; ++i) {
    Section s{};
    if (!lireSection(i, s)) return erreur;
    // Comparing longueurNom + 1 characters includes the final NUL, so a section whose name merely
    // begins with the expected one does not match.
    if (s.Nom >= noms.Taille || std::strncmp(tableNoms.data() + s.Nom, kSectionVersionFichier, longueurNom + 1) != 0)
      continue;
    constexpr uint32_t kSectionSansDonnees = 8;  // SHT_NOBITS
    // A stamp that is present but without data, too short or wrongly signed gives
    // ERROR_INVALID_DATA, which keeps it distinct from a missing stamp.
    if (s.Type == kSectionSansDonnees || s.Taille < sizeof(TypeInfosFixesFichier)) return ERROR_INVALID_DATA;
    uint8_t bloc[sizeof(TypeInfosFixesFichier)];
    if (!f.Lire(s.Position, bloc, sizeof bloc, erreur)) return erreur;
    uint32_t champs[13];
    for (int k = 0; k < 13; ++k) champs[k] = LireLE<uint32_t>(bloc + 4 * k);
    if (champs[0] != kSignatureInfosFixesFichier) return ERROR_INVALID_DATA;
    static_assert(sizeof champs == sizeof infos);
    // The copy relies on infos being laid out as 13 consecutive 32-bit fields in the stamp's
    // order. The assertion checks the total of 52 bytes, not the order.
    std::memcpy(&infos, champs, sizeof infos);
    return 0;
  }
  return kErreurRessourceIntrouvable;
}

}  // namespace

// ---------------------------------------------------------------------------

RefPtr<IComparateurNonType> TComparerVersion::GetComparateur() const {
  return CreerComparateurFonction(&ComparerNonType);
}

TypeVersion TypeVersion::Create(std::initializer_list<uint32_t> numeros) {
  TypeVersion v;
  v.Numeros.assign(numeros.begin(), numeros.end());
  return v;
}

TypeVersion TypeVersion::Create(std::span<const uint32_t> numeros) {
  TypeVersion v;
  v.Numeros.assign(numeros.begin(), numeros.end());
  return v;
}

TypeVersion TypeVersion::Create(std::vector<uint32_t>&& numeros) {
  TypeVersion v;
  v.Numeros = std::move(numeros);
  return v;
}

TypeVersion TypeVersion::Create(const TypeVersion& version, int32_t nbNumeros) {
  TypeVersion v;
  if (nbNumeros <= 0) return v;
  v.Numeros.assign(static_cast<size_t>(nbNumeros), 0u);
  std::copy_n(version.Numeros.begin(), std::min(version.Numeros.size(), v.Numeros.size()), v.Numeros.begin());
  return v;
}

String TypeVersion::EnChaine(StringView separateur, int32_t commencerA) const {
  String texte;
  if (commencerA < 0) commencerA = 0;
  for (size_t i = static_cast<size_t>(commencerA); i < Numeros.size(); ++i) {
    if (i > static_cast<size_t>(commencerA)) texte += separateur;
    texte += UIntToStr(Numeros[i]);
  }
  return texte;
}

// hautA and hautB are last indexes, so -1 stands for an empty version. When one version is the
// beginning of the other, the shorter is the lesser: 5.2 comes before 5.2.0, and two empty
// versions are equal.
int32_t TypeVersion::ComparerNumeros(const uint32_t* a, int32_t hautA, const uint32_t* b, int32_t hautB) {
  for (int32_t i = 0;; ++i) {
    bool finA = i > hautA, finB = i > hautB;
    if (finA && finB) return 0;
    if (finA) return -1;
    if (finB) return 1;
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
}

int32_t TypeVersion::Comparer(const TypeVersion& autre) const {
  return ComparerNumeros(Numeros.data(), NombreNumeros() - 1, autre.Numeros.data(), autre.NombreNumeros() - 1);
}

std::vector<uint8_t> TypeVersion::EnOctets() const {
  std::vector<uint8_t> octets;
  if (Numeros.empty()) return octets;
  bool formeLongue = Numeros[0] >= 255;
  for (size_t i = 1; i < Numeros.size() && !formeLongue; ++i) formeLongue = Numeros[i] > 255;
  if (!formeLongue) {
    octets.reserve(Numeros.size());
    for (uint32_t n : Numeros) octets.push_back(static_cast<uint8_t>(n));
    return octets;
  }
  octets.reserve(1 + 4 * Numeros.size());
  octets.push_back(255);
  for (uint32_t n : Numeros)
    for (int decalage = 24; decalage >= 0; decalage -= 8) octets.push_back(static_cast<uint8_t>(n >> decalage));
  return octets;
}

TypeVersion TypeVersion::DepuisOctets(std::span<const uint8_t> octets) {
  TypeVersion v;
  if (octets.empty()) return v;
  if (octets[0] != 255) {
    v.Numeros.assign(octets.begin(), octets.end());
    return v;
  }
  const size_t reste = octets.size() - 1;
  // After the marker come whole groups of four bytes, and this test is what lets the loop read
  // octets[i + 3] without passing the end. A marker alone gives an empty version.
  if (reste % 4 != 0) throw Exception(SNumerosVersionInvalides);
  v.Numeros.reserve(reste / 4);
  for (size_t i = 1; i < octets.size(); i += 4)
    v.Numeros.push_back(uint32_t(octets[i]) << 24 | uint32_t(octets[i + 1]) << 16 | uint32_t(octets[i + 2]) << 8 |
                        uint32_t(octets[i + 3]));
  return v;
}

// The count comes first and the numbers follow in order; Deserialiser reads the same sequence, so
// the two must change together.
void TypeVersion::Serialiser(IFormatter* formateur) const {
  formateur->EcrireInteger(NombreNumeros());
  for (uint32_t n : Numeros) formateur->EcrireCardinal(n);
}

void TypeVersion::Deserialiser(IFormatter* formateur) {
  int32_t nombre = formateur->LireInteger();
  if (nombre < 0) throw Exception(SNumerosVersionInvalides);
  // Grown as the numbers arrive: a count read from outside data reserves nothing
  // the stream cannot back, and the formatter stops at the end of its data.
  std::vector<uint32_t> numeros;
  numeros.reserve(static_cast<size_t>(std::min(nombre, 16)));
  for (int32_t i = 0; i < nombre; ++i) numeros.push_back(formateur->LireCardinal());
  // Replaced only once every number has been read, so an exception from the formatter leaves the
  // version as it was.
  Numeros = std::move(numeros);
}

TNoeudXml TypeVersion::SerialiserDansXml(TNoeudXml noeud) const {
  if (!noeud) throw EArgumentException(SNoeudXmlVersionAbsent);
  // The first version element already under the node is removed, so writing again replaces it
  // instead of adding a second one that DeserialiserDepuisXml would not look at.
  if (TNoeudXml ancien = TXmlDom::PremierEnfant(noeud, kElementVersion)) TXmlDom::SupprimerNoeud(ancien);
  TNoeudXml element = TXmlDom::AjouterElement(noeud, kElementVersion);
  for (uint32_t n : Numeros) TXmlDom::AjouterTexte(TXmlDom::AjouterElement(element, kElementNumero), UIntToStr(n));
  return element;
}

TypeVersion TypeVersion::DeserialiserDepuisXml(TNoeudXml noeud) {
  TypeVersion v;
  TNoeudXml element = TXmlDom::PremierEnfant(noeud, kElementVersion);
  // A missing element and an element without numbers both give an empty version; a number that
  // cannot be read raises an exception instead.
  if (!element) return v;
  std::vector<String> textes = TXmlDom::TextesDesEnfants(element, kElementNumero);
  v.Numeros.reserve(textes.size());
  for (const String& t : textes) v.Numeros.push_back(LireNumeroVersion(t));
  return v;
}

// ---------------------------------------------------------------------------

bool LireInfosFixesFichier(StringView fichier, TypeInfosFixesFichier& infos) {
  std::string natif;
  // This starting code is the one reported for an empty file name, since EssayerCheminNatif is
  // then not called.
  DWORD erreur = ERROR_FILE_NOT_FOUND;
  if (fichier.empty() || !EssayerCheminNatif(fichier, natif, &erreur)) EchecLectureVersion(fichier, erreur);
  int fd = open(natif.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) EchecLectureVersion(fichier, ErrnoToWinError(errno));
  // From here f closes the descriptor, including when EchecLectureVersion throws below.
  TFichierLu f(fd);
  erreur = LireTamponVersionElf(f, infos);
  if (erreur != 0) EchecLectureVersion(fichier, erreur);
  return true;
}

TypeVersion VersionFichier(StringView fichier) {
  TypeInfosFixesFichier infos;
  LireInfosFixesFichier(fichier, infos);
  // Each 32-bit field packs two numbers, the higher half first: 0x00050002 and 0x0001012C give
  // 5.2.1.300.
  return TypeVersion::Create({infos.dwFileVersionMS >> 16, infos.dwFileVersionMS & 0xFFFF, infos.dwFileVersionLS >> 16,
                              infos.dwFileVersionLS & 0xFFFF});
}

TypeVersion VersionModule(const void* adresseDansModule) {
  String fichier;
  Dl_info info{};
  // Only an absolute path is kept. A null address, one that dladdr cannot place, or a relative
  // name leaves fichier empty and leads to the running executable.
  if (adresseDansModule && dladdr(adresseDansModule, &info) != 0 && info.dli_fname && info.dli_fname[0] == '/')
    fichier = CheminDepuisNatif(info.dli_fname);
  // The main program is reported under the name it was started by: its real file instead.
  if (fichier.empty()) fichier = NomFichierExecutable();
  return VersionFichier(fichier);
}
