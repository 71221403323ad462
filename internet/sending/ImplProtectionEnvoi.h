// The protection of sendings: on the organisation's staff workstations, and
// whenever the sending account itself belongs to the organisation's mail
// domains, no mail leaves for an outside address unless somebody agreed.
//
// An address is internal when its domain (the text after its last "@") is
// one of the organisation's domains, whatever its letter case; the display
// name never counts, nor a domain that merely contains one of them. The
// protection checks the recipients of a whole batch (To, Cc and Bcc) before
// anything is sent: the base protection refuses the batch at the first
// outside address; a derived one may ask the user instead
// (ConfirmerAdressesExternes, with every outside address of the batch once,
// in sorted order).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "internet/sending/I_GestionnaireMethodeEnvoiEMail.h"

// The organisation's mail domains.
inline constexpr const char16_t* kDomainesMailNorvane[] = {u"norvane.fr", u"norvane.com", u"norvane.eu",
                                                            u"norvane-groupe.fr"};

// The address's domain is one of the organisation's.
bool EstAdresseInterneNorvane(StringView AAdresse);

// Whether the workstation is one of the organisation's staff workstations,
// for a series of its staff certificate. The check belongs to the application
// framework, which installs it at start-up; until then no workstation is one.
using TDetectionPosteEmployeNorvane = bool (*)(int32_t ASerie);
// Installs the check (empty removes it); answers the previous one.
TDetectionPosteEmployeNorvane DefinirDetectionPosteEmployeNorvane(TDetectionPosteEmployeNorvane ADetection);
bool EstPosteEmployeNorvane(int32_t ASerie);
inline constexpr int32_t kSeriePosteEmployeNorvane = 2024;

class TProtectionEnvoi : public TAvecInterfaces<TObjetInterfacable, IProtectionEnvoi> {
  NV_CLASSE(TProtectionEnvoi, TObjetInterfacable);

 public:
  explicit TProtectionEnvoi(bool ARefuserAdressesExternes)
      : TAvecInterfaces(true), FRefuserAdressesExternes(ARefuserAdressesExternes) {}

  bool Verifier() override;
  void SetCourriers(const TListeCourriersHtml* ACourriers) override { FCourriers = ACourriers; }

  bool RefuseAdressesExternes() const { return FRefuserAdressesExternes; }

 protected:
  // Asked once with every outside address of the batch (display texts, sorted,
  // each once); true here.
  virtual bool ConfirmerAdressesExternes(const std::vector<String>& AAdresses);

 private:
  const TListeCourriersHtml* FCourriers = nullptr;
  bool FRefuserAdressesExternes;
};

class TInstanciateurProtectionEnvoi : public TAvecInterfaces<TObjetInterfacable, IInstanciateurProtectionEnvoi> {
  NV_CLASSE(TInstanciateurProtectionEnvoi, TObjetInterfacable);

 public:
  TInstanciateurProtectionEnvoi() : TAvecInterfaces(true) {}
  // A protection when the identity in use has an internal address or the
  // workstation is a staff workstation; empty otherwise.
  RefPtr<IProtectionEnvoi> Instancier(const TypeParametresSmtp& AParametres) override;

 protected:
  // A protection that refuses outside addresses; derived classes give theirs.
  virtual RefPtr<IProtectionEnvoi> CreerProtection();
};
