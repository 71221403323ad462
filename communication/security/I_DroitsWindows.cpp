/*
 * Builds a Windows security descriptor from SDDL text and keeps it with the attributes that
 * creation functions take. The constructor either fills in a descriptor by hand for one special
 * text or lets the system convert the text. Both ways allocate from the local heap, so the
 * destructor releases them alike.
 */
#include "communication/security/I_DroitsWindows.h"

#include "communication/security/ExceptionChiffrement.h"
#include "platform/core/Format.h"

namespace {

// Reads the last error first, so it must be called before anything else can change that value.
[[noreturn]] void LeverDescripteurNonCree() {
  DWORD erreur = GetLastError();
  throw Exception(Format(SDescripteurSecuriteNonCree, erreur, TexteErreurCryptographique(erreur)));
}

}  // namespace

TDroitsWindows::TDroitsWindows(StringView sddl, bool heriter) : TAvecInterfaces(true) {
  FAttributs.nLength = sizeof(SECURITY_ATTRIBUTES);
  if (sddl == u"D:NO_ACCESS_CONTROL") {
    void* descripteur = LocalAlloc(LMEM_FIXED, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (!descripteur) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      LeverDescripteurNonCree();
    }
    if (!InitializeSecurityDescriptor(descripteur, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(descripteur, TRUE, nullptr, FALSE)) {
      // LocalFree may overwrite the last error, so the code is saved and put back for the
      // exception.
      DWORD erreur = GetLastError();
      LocalFree(descripteur);
      SetLastError(erreur);
      LeverDescripteurNonCree();
    }
    FAttributs.lpSecurityDescriptor = descripteur;
    FTailleDescripteur = SECURITY_DESCRIPTOR_MIN_LENGTH;
  } else {
    String texte(sddl);
    PSECURITY_DESCRIPTOR descripteur = nullptr;
    uint32_t taille = 0;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(texte.c_str(), SDDL_REVISION_1, &descripteur, &taille))
      LeverDescripteurNonCree();
    FAttributs.lpSecurityDescriptor = descripteur;
    FTailleDescripteur = taille;
  }
  // Any nonzero BOOL means true, -1 included.
  FAttributs.bInheritHandle = heriter ? static_cast<BOOL>(-1) : FALSE;
}

TDroitsWindows::~TDroitsWindows() {
  if (FAttributs.lpSecurityDescriptor) LocalFree(FAttributs.lpSecurityDescriptor);
}

RefPtr<IDroitsWindows> CreerDroitsWindows(StringView sddl, bool heriter) { return New<TDroitsWindows>(sddl, heriter); }

DWORD AppliquerDroitsFichier(IDroitsWindows* droits, const std::filesystem::path& fichier) {
  // Without rights the file is left untouched and an error code is answered; nothing is raised
  // here.
  if (!droits) return ERROR_INVALID_PARAMETER;
  return AppliquerDescripteurFichier(droits->GetDescripteurSecurite(), fichier.string().c_str());
}
