// Feeds arbitrary bytes as an option set's XML file (root "Options") to its
// typed reading: the file read into the set's tree of values, then each
// value given to its field of the record (numbers, texts, Booleans, dates,
// enumerations, sets, nested records). The first byte chooses the set: the
// demonstration set, bound by hand with one option of every kind, or the
// libraries' set, walked from its record's type description.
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

using Valeurs = std::vector<std::pair<String, String>>;

// The options of a wrapper bound afresh to its record, as the editor lists them.
Valeurs Lister(TOptionsWrapper& w) {
  w.Initialiser();
  Valeurs v;
  for (int32_t i = 0; i < w.NbOptions(); ++i) {
    const String valeur = w.StrValeur(i);
    const TAutreInfo* info = w.AutreInfo(w.StrIdentifiant(i));
    if (info && !info->ListeEnum.empty() && w.ValeurOptions().GetAvecException(w.StrIdentifiant(i)).TypeProp ==
                                                TProprietes::tvInteger) {
      bool nomme = false;
      for (const String& nom : info->ListeEnum) nomme = nomme || nom == valeur;
      Verifier(nomme);
    }
    v.emplace_back(w.StrIdentifiant(i), valeur);
  }
  return v;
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
  Jeu jeu;
  const Valeurs avant = jeu.Lister();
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
  if (donnees[0] % 2 == 0)
    Lire<JeuTest>(fichier);
  else
    Lire<JeuLibrairies>(fichier);
  return 0;
}
