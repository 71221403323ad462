// The optional hooks of the users list: importing users (LDAP, text, the
// clipboard) and recovering the users of a previous version. This program
// provides neither; a host that has them hands them to the list, which then
// shows their buttons and panel.
#pragma once

#include <cstdint>

#include "application/information/I_InformationApplication.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

class TObject;

namespace forms {
class TCustomComboBox;
}  // namespace forms

struct IGestionImportUtilisateurs : IInterface {
  NV_IID("{D7F90332-E4F0-41EA-9E9C-0FD3F4A5406B}", IInterface);
  // AFiche: the users list asking.
  virtual void ImporterLDAP(TObject* AFiche) = 0;
  virtual void ImporterTexte(TObject* AFiche, bool ADepuisPressePapiers, bool AOption) = 0;
};

// The recovery of the users, profiles and planning of a previous version.
class TTraitementImportUtilisateurs {
 public:
  // AInformation gives the current version and the versions' names (may be absent: no version offered).
  explicit TTraitementImportUtilisateurs(RefPtr<IInformationApplication> AInformation)
      : FInformation(std::move(AInformation)) {}
  virtual ~TTraitementImportUtilisateurs() = default;
  TTraitementImportUtilisateurs(const TTraitementImportUtilisateurs&) = delete;
  TTraitementImportUtilisateurs& operator=(const TTraitementImportUtilisateurs&) = delete;

  virtual void Executer() = 0;
  virtual bool EstActif() = 0;

  // The names of the current version number and of the three numbers below it; the second selected.
  void RemplirVersions(forms::TCustomComboBox* ACombo);
  // Keeps the name and takes the number whose name it is (from the current number down to 10, numbers up
  // to 15 or above 2016 only); the number stays as it was when none matches.
  void ChoisirVersion(const String& ANom);

  // The name of a version number, as the combo shows it.
  String NomVersion(uint32_t ANumero) const;
  const String& VersionChoisie() const { return FVersionChoisie; }
  uint32_t NumeroVersionChoisie() const { return FNumeroVersionChoisie; }

 protected:
  uint32_t NumeroVersionCourante() const;

  RefPtr<IInformationApplication> FInformation;
  String FVersionChoisie;
  uint32_t FNumeroVersionChoisie = 0;
};
