/*
 * Keeps named folder overrides in an ordered map, filled one entry at a time and read back by
 * name.
 */
#include "application/information/ImplSurchargeRepertoiresWindows.h"

#include "platform/core/Exception.h"

bool TSurchargeRepertoireWindows::AjouterSurcharge(StringView ANom, StringView ADossier) {
  // An existing entry is not overwritten: a second folder for the same name is dropped and the
  // result is false.
  return FSurcharges.emplace(String(ANom), String(ADossier)).second;
}

std::vector<String> TSurchargeRepertoireWindows::GetNomsSurcharges() {
  std::vector<String> noms;
  noms.reserve(FSurcharges.size());
  for (const auto& [nom, dossier] : FSurcharges) noms.push_back(nom);
  return noms;
}

String TSurchargeRepertoireWindows::GetSurcharge(StringView ANom) {
  auto it = FSurcharges.find(ANom);
  if (it == FSurcharges.end()) throw EListError(SSurchargeElementIntrouvable);
  return it->second;
}
