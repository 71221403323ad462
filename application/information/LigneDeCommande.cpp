/*
 * Holds the process parameters in one mutex-protected store and answers every question about
 * switches from it. The store is filled by the entry point or, failing that, from the system's
 * record on the first read. AvecParametres is the way in for readers: it loads if needed and runs
 * a function under the lock. The TLigneDeCommande methods build on one another, from ParamCount up
 * to ValeurParam.
 */
#include "application/information/LigneDeCommande.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {

struct TParametres {
  std::mutex Verrou;
  bool Definis = false;
  std::vector<String> Valeurs;
  // The count of parameters before "--"; -1 until computed.
  int32_t NombreAvantSeparateur = -1;
};

TParametres& Parametres() {
  // Built on the first call, so the store is ready even when a static initialiser of another unit
  // asks for a parameter.
  static TParametres p;
  return p;
}

// The system's view of our command line, for a process whose entry point did
// not hand its parameters over.
std::vector<String> LireLigneDeCommandeSysteme() {
  // The system ends each argument with a NUL, so an empty argument still yields an empty text and
  // keeps its index. If the file cannot be opened, the list is empty.
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string brut((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<String> valeurs;
  size_t debut = 0;
  for (size_t i = 0; i < brut.size(); ++i)
    if (brut[i] == '\0') {
      valeurs.push_back(FromUtf8(std::string_view(brut).substr(debut, i - debut)));
      debut = i + 1;
    }
  if (debut < brut.size()) valeurs.push_back(FromUtf8(std::string_view(brut).substr(debut)));
  return valeurs;
}

// Runs `f` on the parameters, loaded on first use.
template <class F>
auto AvecParametres(F&& f) {
  TParametres& p = Parametres();
  std::lock_guard<std::mutex> verrou(p.Verrou);
  if (!p.Definis) {
    p.Valeurs = LireLigneDeCommandeSysteme();
    p.Definis = true;
    p.NombreAvantSeparateur = -1;
  }
  // f runs with the mutex held and must not call another function that takes it, since std::mutex
  // is not recursive. The result is returned by value, so nothing refers to the store after the
  // unlock.
  return f(p);
}

}  // namespace

void DefinirParametresProcessus(std::vector<String> parametres) {
  TParametres& p = Parametres();
  std::lock_guard<std::mutex> verrou(p.Verrou);
  p.Valeurs = std::move(parametres);
  p.Definis = true;
  p.NombreAvantSeparateur = -1;
}

void DefinirParametresProcessus(int argc, const char* const* argv) {
  std::vector<String> valeurs;
  // A null argument becomes an empty text rather than being skipped, which would shift the indexes
  // after it.
  for (int i = 0; argv && i < argc; ++i) valeurs.push_back(argv[i] ? FromUtf8(argv[i]) : String());
  DefinirParametresProcessus(std::move(valeurs));
}

int32_t NombreParametresProcessus() {
  return AvecParametres([](TParametres& p) { return static_cast<int32_t>(p.Valeurs.size()); });
}

String ParametreProcessus(int32_t index) {
  return AvecParametres([&](TParametres& p) {
    return index >= 0 && static_cast<size_t>(index) < p.Valeurs.size() ? p.Valeurs[static_cast<size_t>(index)]
                                                                       : String();
  });
}

int32_t TLigneDeCommande::ParamCount() {
  return AvecParametres([](TParametres& p) {
    // A count of 0 is computed again at each call: cheap, and the same answer.
    if (p.NombreAvantSeparateur <= 0) {
      int32_t nombre = 0;
      // For "prog -a x -- b" the count is 2: the program is passed over and the loop stops at
      // "--".
      for (size_t i = 1; i < p.Valeurs.size() && p.Valeurs[i] != u"--"; ++i) ++nombre;
      p.NombreAvantSeparateur = nombre;
    }
    return p.NombreAvantSeparateur;
  });
}

String TLigneDeCommande::ParamStr(int32_t index) {
  if (index < 0 || index > ParamCount()) return String();
  return ParametreProcessus(index);
}

bool TLigneDeCommande::IemeParametreEst(int32_t index, StringView commutateur) {
  String p = ParamStr(index);
  // The length test comes first and guarantees at least one character, so p[0] can be read even
  // when ParamStr answered an empty text.
  return p.size() == commutateur.size() + 1 && (p[0] == u'-' || p[0] == u'/') && StringView(p).substr(1) == commutateur;
}

bool TLigneDeCommande::ParametrePresent(StringView commutateur) {
  const int32_t nombre = ParamCount();
  for (int32_t i = 0; i <= nombre; ++i)
    if (IemeParametreEst(i, commutateur)) return true;
  return false;
}

bool TLigneDeCommande::ValeurParam(StringView commutateur, String& valeur) {
  const int32_t nombre = ParamCount();
  for (int32_t i = 0; i <= nombre; ++i)
    if (IemeParametreEst(i, commutateur)) {
      // When the switch is at index ParamCount, i + 1 is out of the counted range and ParamStr
      // gives an empty text, even if "--" follows.
      valeur = ParamStr(i + 1);
      return true;
    }
  return false;
}
