/*
 * Keeps one process-wide record of how the program was started and rebuilds the parameter list to
 * hand back to the program it was copied from. The first request builds the record and registers
 * its finaliser under the same mutex that the finaliser takes to release it. Switches are
 * recognised through TLigneDeCommande, while the kept parameters are copied raw, so "--" and what
 * follows it survive.
 */
#include "application/information/LancementADistance.h"

#include <memory>
#include <mutex>

#include "application/information/LigneDeCommande.h"
#include "foundation/system/DisqueVolumeInformations.h"
#include "foundation/system/NVPath.h"

namespace {
constexpr const char16_t* kDebugSimulerDistant = u"DebugSimulerDistant";
constexpr const char16_t* kCopieLocale = u"CopieLocale";
constexpr const char16_t* kExeOriginal = u"ExeOriginal";
constexpr const char16_t* kContexte = u"Contexte";

std::mutex gVerrouSingleton;
std::unique_ptr<TLancementADistance> gLancement;
}  // namespace

TLancementADistance::TLancementADistance()
    : FEstLanceSurDisqueDistant(TLigneDeCommande::ParametrePresent(kDebugSimulerDistant) ||
                                TNVPartition::EstDisqueDistant(RepertoireModule())),
      FEstInitialementLanceSurDisqueDistant(TLigneDeCommande::ParametrePresent(kCopieLocale)) {
  if (!TLigneDeCommande::ValeurParam(kExeOriginal, FExeOriginalDistant)) FExeOriginalDistant.clear();
}

std::vector<String> TLancementADistance::ParametresOriginaux() const {
  std::vector<String> parametres;
  // The loop runs over the raw parameters, but a switch's value is skipped only among the counted
  // ones. With "prog -CopieLocale -ExeOriginal X -- a", dernier is 5 and comptes 3: X is dropped
  // with its switch, while "--" and "a" are kept.
  const int32_t dernier = NombreParametresProcessus() - 1;
  const int32_t comptes = TLigneDeCommande::ParamCount();
  for (int32_t i = 1; i <= dernier; ++i) {
    if (TLigneDeCommande::IemeParametreEst(i, kCopieLocale)) continue;
    if (TLigneDeCommande::IemeParametreEst(i, kExeOriginal) || TLigneDeCommande::IemeParametreEst(i, kContexte)) {
      if (i + 1 <= comptes) ++i;  // its value; never the "--" that ends the switches
      continue;
    }
    parametres.push_back(ParametreProcessus(i));
  }
  return parametres;
}

String TLancementADistance::LigneDeCommandeOriginale() const {
  String ligne = FExeOriginalDistant + u' ';
  for (const String& parametre : ParametresOriginaux()) ligne += parametre + u' ';
  return ligne;
}

TLancementADistance* TSingletonLancementADistance::GetLancementADistance() {
  std::lock_guard<std::mutex> verrou(gVerrouSingleton);
  if (!gLancement) {
    gLancement = std::make_unique<TLancementADistance>();
    TClasseFinalisable::Recenser<TSingletonLancementADistance>(cfFinalisationPrecoce);
  }
  // gLancement keeps ownership, so the pointer is valid only until Finaliser runs.
  return gLancement.get();
}

void TSingletonLancementADistance::Finaliser() {
  std::lock_guard<std::mutex> verrou(gVerrouSingleton);
  gLancement.reset();
}
