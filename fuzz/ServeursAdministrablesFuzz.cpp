// Feeds arbitrary bytes as the content of the file of local servers
// ("ListeServeursAdministrables.xml") to its reader, as the console reads it:
// a document that parses never makes it raise. Entries whose executable does
// not exist (here: a path whose length is odd) leave the document; read
// again, the tidied document gives the same entries and loses nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "administration/discovery/PersistanceInfosServeursAdministres.h"

namespace {

void VerifierServeurs(bool condition) {
  if (!condition) std::abort();
}

bool ExecutableExisteFuzz(const String& AChemin) { return AChemin.size() % 2 == 0; }

bool MemesServeurs(const TypeInfosServeurs& a, const TypeInfosServeurs& b) {
  if (a.InfosServeursSignales.size() != b.InfosServeursSignales.size() ||
      a.InfosExecutables.size() != b.InfosExecutables.size())
    return false;
  for (size_t i = 0; i < a.InfosServeursSignales.size(); ++i) {
    const TypeInfosServeurAdministre& x = a.InfosServeursSignales[i];
    const TypeInfosServeurAdministre& y = b.InfosServeursSignales[i];
    if (x.NomTubeNomme != y.NomTubeNomme || x.Nom != y.Nom || x.Descriptif != y.Descriptif ||
        x.IdentifiantServiceWindows != y.IdentifiantServiceWindows || x.CheminCompletExe != y.CheminCompletExe ||
        x.Version != y.Version || x.Plateforme != y.Plateforme || x.PaysDistribution != y.PaysDistribution ||
        x.GUID != y.GUID)
      return false;
  }
  for (size_t i = 0; i < a.InfosExecutables.size(); ++i) {
    const TypeInfosExecutable& x = a.InfosExecutables[i];
    const TypeInfosExecutable& y = b.InfosExecutables[i];
    if (x.CheminCompletExe != y.CheminCompletExe || x.Version != y.Version || x.Plateforme != y.Plateforme ||
        x.PaysDistribution != y.PaysDistribution)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDomDocument document;
  if (!document.ChargerOctets(data, size) || !document.Racine()) return 0;
  TypeInfosServeurs infos;
  bool retire = false;
  try {
    infos = LireInfosServeursAdministres(document.Racine(), ExecutableExisteFuzz, retire);
  } catch (...) {
    std::abort();
  }
  for (const TypeInfosServeurAdministre& s : infos.InfosServeursSignales) {
    VerifierServeurs(ExecutableExisteFuzz(s.CheminCompletExe));
    VerifierServeurs(static_cast<int>(s.Plateforme) <= static_cast<int>(osx64));
    VerifierServeurs(static_cast<int>(s.PaysDistribution) <= static_cast<int>(USA));
  }
  // The document as the console writes it back, read again.
  const std::string texte = ToUtf8(document.Xml());
  TDomDocument relu;
  VerifierServeurs(relu.ChargerOctets(texte.data(), texte.size()));
  bool retireEncore = false;
  const TypeInfosServeurs infos2 = LireInfosServeursAdministres(relu.Racine(), ExecutableExisteFuzz, retireEncore);
  VerifierServeurs(!retireEncore);
  VerifierServeurs(MemesServeurs(infos, infos2));
  return 0;
}
