// Windows rights built from SDDL text, handed to the functions that create
// kernel objects, private-key containers and configuration entries (the
// named-pipe server, the certificates, the settings files...).
//
// `CreerDroitsWindows` builds the security descriptor once; the object owns
// it and is immutable afterwards, so any thread may read it. "D:NO_ACCESS_
// CONTROL" gives a 40-byte absolute descriptor with a present but null DACL
// (everybody is let in); any other text is converted to a self-relative
// descriptor. A text that does not convert raises "Le descripteur de sécurité
// n'a pas pu être créé [0x%0:.8x] : %1:s" with the conversion's error.
#pragma once

#include <cstdint>
#include <filesystem>

#include "communication/security/PlateformeSecurite.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SDescripteurSecuriteNonCree, u"Le descripteur de sécurité n'a pas pu être créé [0x%0:.8x] : %1:s");

struct IDroitsWindows : IInterface {
  NV_IID("{9BAC2093-84CC-42D6-861C-0E9B8FE9867B}", IInterface);
  // Ready to pass to a creation function.
  virtual SECURITY_ATTRIBUTES* GetAttributsSecurite() = 0;
  virtual PSECURITY_DESCRIPTOR GetDescripteurSecurite() = 0;
  virtual uint32_t GetTailleDescripteur() = 0;
};

class TDroitsWindows : public TAvecInterfaces<TObjetInterfacable, IDroitsWindows> {
  NV_CLASSE(TDroitsWindows, TObjetInterfacable);

 public:
  TDroitsWindows(StringView sddl, bool heriter);
  ~TDroitsWindows() override;

  SECURITY_ATTRIBUTES* GetAttributsSecurite() override { return &FAttributs; }
  PSECURITY_DESCRIPTOR GetDescripteurSecurite() override { return FAttributs.lpSecurityDescriptor; }
  uint32_t GetTailleDescripteur() override { return FTailleDescripteur; }

 private:
  SECURITY_ATTRIBUTES FAttributs{};
  uint32_t FTailleDescripteur = 0;
};

RefPtr<IDroitsWindows> CreerDroitsWindows(StringView sddl, bool heriter);

// Gives the file the POSIX mode that the rights describe (see
// PlateformeSecurite.h); answers a Windows error code (0 on success).
DWORD AppliquerDroitsFichier(IDroitsWindows* droits, const std::filesystem::path& fichier);
