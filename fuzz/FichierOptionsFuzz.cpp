// Feeds arbitrary bytes as an option set's XML file (root "Options") to its
// typed reading: the file read into the set's tree of values, then each
// value given to its field of the record (numbers, texts, Booleans, dates,
// enumerations, sets, nested records). The first byte chooses the set (1
// modulo 16: the libraries' set, walked from its record's type description;
// else the demonstration set, bound by hand with one option of every kind).
// Every input ends in the set read, in the file refused (deleted, false) or
// in the system's own error (an `Exception`, for an element the value tree
// does not know): anything else (a crash, another exception, a sanitizer
// report, a leak) is a finding. A refused file leaves the record as it was; an accepted one
// leaves every enumerated option on one of its values, and the values, once
// written, read again into a fresh record to the same options.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "application/information/LigneDeCommande.h"
#include "application/settings/OptionsLibrairies.h"
#include "application/settings/OptionsTest.h"
#include "fuzz/RacineFuzz.h"
#include "platform/core/Exception.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

// The options of a wrapper bound afresh to its record, as its file would
// hold them; every enumerated option holds one of its type's values.
using Valeurs = String;

Valeurs Lister(TOptionsWrapper& w) {
  w.Initialiser();
  for (const auto& option : w.ValeurOptions()) {
    if (option.ValeurProp.TypeProp != TProprietes::tvInteger) continue;
    const TAutreInfo* info = w.AutreInfo(option.PathProp);
    if (!info || info->ListeEnum.empty()) continue;
    const int64_t position = static_cast<int64_t>(option.ValeurProp.VInteger) - info->MinEnum;
    Verifier(position >= 0 && position < static_cast<int64_t>(info->ListeEnum.size()));
  }
  TDomDocument document = TDomDocument::DepuisXml(u"<Options/>");
  w.ToXmlNode(document.Racine());
  return document.Xml();
}

// A set over a record of its own, starting from the compiled defaults.
struct JeuTest {
  TypeTestOptionsParametrables Record = OptionsTestParDefaut();
  TOptionsWrapperTest Wrapper{&Record};
  Valeurs Lister() {
    TypeTestOptionsParametrables copie = Record;
    TOptionsWrapperTest w(&copie);
    return ::Lister(w);
  }
};

struct JeuLibrairies {
  TOptionsWrapperLibrairiesAS Wrapper;
  JeuLibrairies() { Wrapper.Options() = OptionsLibrairiesParDefaut(); }
  Valeurs Lister() {
    TOptionsWrapperLibrairiesAS w;
    w.Options() = Wrapper.Options();
    return ::Lister(w);
  }
};

template <class Jeu>
void Lire(const std::filesystem::path& fichier) {
  // Every set starts from its compiled defaults: listed once.
  static const Valeurs avant = Jeu().Lister();
  Jeu jeu;
  bool lu = false;
  try {
    lu = jeu.Wrapper.FromFile(FromUtf8(fichier.string()));
  } catch (const Exception&) {
    // An element the value tree does not know: the system's own error.
    Verifier(jeu.Lister() == avant);
    return;
  }
  if (!lu) {
    Verifier(jeu.Lister() == avant);
    std::error_code e;
    Verifier(!std::filesystem::exists(fichier, e));
    return;
  }
  const Valeurs apres = jeu.Lister();
  // Written as the set saves itself, then read into a fresh record.
  TDomDocument ecrit = TDomDocument::DepuisXml(u"<Options/>");
  jeu.Wrapper.ToXmlNode(ecrit.Racine());
  const std::string texte = ToUtf8(ecrit.Xml());
  TDomDocument relu;
  Verifier(relu.ChargerOctets(texte.data(), texte.size()) && relu.Racine());
  Jeu autre;
  try {
    autre.Wrapper.FromXMLNode(relu.Racine());
  } catch (...) {
    std::abort();
  }
  Verifier(autre.Lister() == apres);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const std::filesystem::path fichier = [] {
    // A parameter on the command line: the file is read without a question.
    DefinirParametresProcessus(std::vector<String>{u"console", u"-traces"});
    return RacineFuzz() / "options.xml";
  }();
  if (taille == 0) return 0;
  {
    std::ofstream f(fichier, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(donnees + 1), static_cast<std::streamsize>(taille - 1));
  }
  ::chmod(fichier.c_str(), 0644);
  // The libraries' set is large: one input in sixteen, so that the minute's
  // runs are many.
  if (donnees[0] % 16 != 1)
    Lire<JeuTest>(fichier);
  else
    Lire<JeuLibrairies>(fichier);
  return 0;
}
