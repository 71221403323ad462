#include "application/information/InfosVersionExecutable.h"

#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>

#include "application/information/VersionCompilation.h"
#include "foundation/system/NVPath.h"

namespace {

constexpr uint32_t kFichierSystemeWindows32 = 0x00040004;  // VOS_NT_WINDOWS32
constexpr uint32_t kFichierApplication = 1;                // VFT_APP
constexpr uint32_t kMasqueDrapeaux = 0x3F;                 // VS_FFI_FILEFLAGSMASK

static_assert(NV_VERSION_MAJEURE <= 0xFFFF && NV_VERSION_MINEURE <= 0xFFFF && NV_VERSION_RELEASE <= 0xFFFF &&
                  NV_VERSION_BUILD <= 0xFFFF,
              "a version stamp holds four 16-bit numbers");

// The version stamp of every program that links this unit: its version
// resource. Kept by the linker (used, retain) even though no code reads it:
// it is read from the file, as any other file's stamp is.
[[gnu::used, gnu::retain, gnu::section(".nvversion")]] const TypeInfosFixesFichier kTamponVersion = {
    kSignatureInfosFixesFichier,
    0x00010000,
    NV_VERSION_MAJEURE << 16 | NV_VERSION_MINEURE,
    NV_VERSION_RELEASE << 16 | NV_VERSION_BUILD,
    NV_VERSION_MAJEURE << 16 | NV_VERSION_MINEURE,
    NV_VERSION_RELEASE << 16 | NV_VERSION_BUILD,
    kMasqueDrapeaux,
    0,
    kFichierSystemeWindows32,
    kFichierApplication,
    0,
    0,
    0,
};

std::mutex gVerrouVersion;
std::optional<TypeVersion> gVersionExecutable;

}  // namespace

String NomFichierExecutable() {
  std::string exe(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  return n > 0 ? CheminDepuisNatif(std::string_view(exe.data(), static_cast<size_t>(n))) : String();
}

TypeVersion VersionExecutable() {
  std::lock_guard<std::mutex> verrou(gVerrouVersion);
  if (!gVersionExecutable) gVersionExecutable = VersionModule(nullptr);
  return *gVersionExecutable;
}

TypePlateforme PlateformeExecutable() { return win64; }

TypePlateforme PlateformePaquets() { return win64; }
