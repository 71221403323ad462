/*
 * Keeps the reports of a check both as an owning list and as an index by name, so that
 * `GetRapport` can find one without a scan. A report serialises its base content, then its name,
 * and reads them back in that order.
 */
#include "database/persistence/OptionsVerification.h"

#include "database/persistence/ExceptionsBase.h"

void TRapportVerification::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FNom);
}

void TRapportVerification::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FNom);
}

TImplOptionsVerification::TImplOptionsVerification(uint8_t AOptions, TypeRapportsVerification ARapports)
    : TAvecInterfaces(true), FOptions(AOptions) {
  if (ARapports.empty()) return;
  // Indexed before the move, which hands the list over. The index holds plain pointers;
  // `FRapports` keeps the objects alive. A null entry stays in the list but gets no name.
  for (const RefPtr<TRapportVerification>& r : ARapports)
    if (r && !FRapportsParNom.emplace(r->Nom(), r.get()).second) throw EListError(SGenericDuplicateItem);
  FRapports = std::move(ARapports);
  FOptions |= kOptionVerificationAvecRapports;
}

TRapportVerification* TImplOptionsVerification::GetRapport(const String& ANom) {
  if (!(FOptions & kOptionVerificationAvecRapports)) return nullptr;
  auto it = FRapportsParNom.find(ANom);
  if (it == FRapportsParNom.end()) throw EListError(SElementDictionnaireNonTrouve);
  return it->second;
}

RefPtr<IOptionsVerification> CreerOptionsVerification(uint8_t AOptions, TypeRapportsVerification ARapports) {
  return RefPtr<IOptionsVerification>(New<TImplOptionsVerification>(AOptions, std::move(ARapports)));
}
