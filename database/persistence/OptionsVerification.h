// The settings of the checks run on a base after it was read: a byte of
// option bits, a flag the checks set when they corrected something, and
// optional named reports in which they write what they found. Bit 3 (value
// 8) says that reports are given: the constructor sets it when it receives
// reports; the other bits are the caller's.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "serialisation/objects/ObjetSerialisable.h"

inline constexpr uint8_t kOptionVerificationAvecRapports = 8;

// A named report; each kind of report fills itself in `Preparer`.
class TRapportVerification : public TObjetSerialisable {
  NV_OBJET_SERIALISABLE(TRapportVerification, TObjetSerialisable);

 public:
  explicit TRapportVerification(bool AAvecLiberation = true, String ANom = {})
      : TObjetSerialisable(AAvecLiberation), FNom(std::move(ANom)) {}
  const String& Nom() const { return FNom; }
  virtual void Preparer() {}

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FNom;
};

using TypeRapportsVerification = std::vector<RefPtr<TRapportVerification>>;

struct IOptionsVerification : IInterface {
  NV_IID("{8624AA6E-68D1-4296-B1FF-F7F28579A3F0}", IInterface);
  virtual uint8_t GetOptions() = 0;
  virtual bool GetCorrection() = 0;
  virtual void SetCorrection(bool AValeur) = 0;
  virtual TypeRapportsVerification GetRapports() = 0;
  // The report of the name while reports are given, else none; an unknown
  // name, while they are, raises EListError "Elément non trouvé".
  virtual TRapportVerification* GetRapport(const String& ANom) = 0;
};

class TImplOptionsVerification : public TAvecInterfaces<TObjetInterfacable, IOptionsVerification> {
  NV_CLASSE(TImplOptionsVerification, TObjetInterfacable);

 public:
  // Two reports of one name raise EListError "Doublons non autorisés".
  TImplOptionsVerification(uint8_t AOptions, TypeRapportsVerification ARapports);

  uint8_t GetOptions() override { return FOptions; }
  bool GetCorrection() override { return FCorrection; }
  void SetCorrection(bool AValeur) override { FCorrection = AValeur; }
  TypeRapportsVerification GetRapports() override { return FRapports; }
  TRapportVerification* GetRapport(const String& ANom) override;

 private:
  uint8_t FOptions;
  bool FCorrection = false;
  std::map<String, TRapportVerification*> FRapportsParNom;
  TypeRapportsVerification FRapports;
};

RefPtr<IOptionsVerification> CreerOptionsVerification(uint8_t AOptions, TypeRapportsVerification ARapports = {});
