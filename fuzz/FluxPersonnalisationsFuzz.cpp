// Feeds arbitrary bytes to the user files of a base and to the reading of the
// user parameters they hold. The first byte splits the rest into the ".util"
// file and the pending ".imp" file (its value modulo the length), both written
// beside a base in the target's own folder. The stream read must be the
// ".util" bytes, then "FimP", the ".imp" size and bytes; the base reads its
// user parameters from it or falls back on their defaults, never failing; a
// save followed by a read gives back exactly what was saved, the ".imp" file
// gone. Anything else (a crash, an exception, a sanitizer report, a leak) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "database/InitialisationDatabase.h"
#include "database/basefiles/GestionnaireFluxPersonnalisationsUtilisateur.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "fuzz/RacineFuzz.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"

using namespace nvtest;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = [] {
    RacineFuzz();
    RecenserSerialisation();
    RecenserDatabase();
    return true;
  }();
  (void)recense;
  if (taille == 0) return 0;
  const size_t reste = taille - 1;
  const size_t coupure = reste == 0 ? 0 : donnees[0] % (reste + 1);
  const std::vector<uint8_t> util(donnees + 1, donnees + 1 + coupure);
  const std::vector<uint8_t> imp(donnees + 1 + coupure, donnees + taille);

  const fs::path dossier = RacineFuzz() / "bases";
  const String base = CheminDepuisNatif((dossier / "Essai.base").string());
  const auto produit = static_cast<TypeProduitNorvane>(4);
  fs::remove_all(dossier / "Essai");
  fs::create_directories(dossier / "Essai" / "UTILISATEURS");
  EcrireOctetsFichier(dossier / "Essai" / "UTILISATEURS" / "02_00000007_04.util", util);
  EcrireOctetsFichier(dossier / "Essai" / "UTILISATEURS" / "02_00000007_04.imp", imp);

  TGestionnaireFluxPersonnalisationsUtilisateur gestion;
  const TBytes lu = gestion.RecupererFlux(base, 2, 7, produit);
  if (lu.size() != util.size() + 8 + imp.size() || !std::equal(util.begin(), util.end(), lu.begin()) ||
      lu[util.size()] != 'F' || lu[util.size() + 1] != 'i' || lu[util.size() + 2] != 'm' || lu[util.size() + 3] != 'P' ||
      !std::equal(imp.begin(), imp.end(), lu.begin() + static_cast<ptrdiff_t>(util.size() + 8)))
    std::abort();

  // The base reads its parameters from it, or takes the defaults.
  TBaseTransEssai b{InstanciateurTransEssai()};
  b->SetNomBase(base, true);
  b->ChargerParametresUtilisateurs(2, 7, 4, nullptr);
  if (b->NombreAppels("LireParametresUtilisateur") + b->NombreAppels("InitialiserInfosUtilisateur") == 0) std::abort();

  gestion.SauverFlux(lu, base, 2, 7, produit);
  if (fs::exists(dossier / "Essai" / "UTILISATEURS" / "02_00000007_04.imp")) std::abort();
  if (gestion.RecupererFlux(base, 2, 7, produit) != lu) std::abort();
  return 0;
}
