/*
 * Offers the recent versions of the application by name in a combo box, then finds the number
 * behind the chosen name by naming candidate numbers until one matches.
 */
#include "userscreens/users/ImportUtilisateurs.h"

#include "platform/forms/controls/ComboBox.h"

namespace {

// The versions offered: the current one and the three before it.
constexpr uint32_t kNombreVersionsProposees = 4;
// The lowest number looked at, and the numbering's two ranges (small numbers, then years).
constexpr uint32_t kNumeroVersionMin = 10;
constexpr uint32_t kDerniereVersionNumerotee = 15;
constexpr uint32_t kPremiereVersionAnnee = 2017;

}  // namespace

uint32_t TTraitementImportUtilisateurs::NumeroVersionCourante() const {
  return FInformation ? FInformation->GetVersion().VersionMajeure() : 0;
}

String TTraitementImportUtilisateurs::NomVersion(uint32_t ANumero) const {
  if (!FInformation) return {};
  return FInformation->LibelleApplicationVersion(TypeVersion::Create({ANumero}), 1, {});
}

void TTraitementImportUtilisateurs::RemplirVersions(forms::TCustomComboBox* ACombo) {
  if (!ACombo) return;
  ACombo->Items().Clear();
  const uint32_t courante = NumeroVersionCourante();
  if (!FInformation) return;
  // The test against courante keeps the unsigned subtraction from wrapping below 0.
  for (uint32_t i = 0; i < kNombreVersionsProposees && i <= courante; ++i) ACombo->Items().Add(NomVersion(courante - i));
  // Preselects the version before the current one; a single item gives index 0, an empty list -1.
  ACombo->SetItemIndex(ACombo->Items().Count() > 1 ? 1 : ACombo->Items().Count() - 1);
}

void TTraitementImportUtilisateurs::ChoisirVersion(const String& ANom) {
  FVersionChoisie = ANom;
  // Goes down from the current number: from 2018 it tries 2018 and 2017, skips to 15, and stops
  // after 10.
  for (uint32_t n = NumeroVersionCourante(); n >= kNumeroVersionMin; --n) {
    if (n > kDerniereVersionNumerotee && n < kPremiereVersionAnnee) continue;
    if (NomVersion(n) == ANom) {
      FNumeroVersionChoisie = n;
      return;
    }
  }
}
