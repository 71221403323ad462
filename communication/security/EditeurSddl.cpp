/*
 * Edits rights held as SDDL text by lending them to a permissions dialog. `EditerSddl` gives a
 * private copy of the text to a `TEditeurSddl`, and `EditSecurity` runs the registered dialog over
 * that object. The dialog calls back for a binary descriptor and hands the edited parts back,
 * which are turned into text again. The caller's string is replaced only once the dialog has
 * returned.
 */
#include "communication/security/EditeurSddl.h"

#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ErreursWindows.h"

namespace {

constexpr SECURITY_INFORMATION kToutesParties =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | SACL_SECURITY_INFORMATION;

// The SDDL text of some parts of a descriptor; false with the error code.
bool TexteDesParties(PSECURITY_DESCRIPTOR descripteur, SECURITY_INFORMATION parties, String& texte, DWORD& erreur) {
  texte.clear();
  // Selecting no part is a success with empty text, and the system is not called.
  if (parties == 0) return true;
  char16_t* brut = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descripteur, SDDL_REVISION_1, parties, &brut, nullptr)) {
    erreur = GetLastError();
    return false;
  }
  texte = brut ? String(brut) : String();
  LocalFree(brut);
  return true;
}

}  // namespace

bool EditSecurity(HWND parent, ISecurityInformation* informations) {
  RefPtr<IEditeurSecuriteWindows> dialogue;
  if (!TSingletonDictionnaireExtensions::TryGet(dialogue)) {
    // `EditerSddl` builds its exception from the last error, so the absence of a dialog needs a
    // code of its own.
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  return dialogue->EditSecurity(parent, informations);
}

TEditeurSddl::TEditeurSddl(StringView nomObjet, StringView sddl, const TypeDroitsEditablesSddl& droits)
    : TAvecInterfaces(true), FNomObjet(nomObjet), FSddl(sddl), FDroits(droits) {}

HRESULT TEditeurSddl::GetObjectInformation(SI_OBJECT_INFO* informations) {
  *informations = SI_OBJECT_INFO();
  informations->dwFlags = FIndicateurs;
  informations->pszObjectName = FNomObjet.c_str();
  return 0;
}

// Converts the whole current text, whichever parts are asked for. The system allocates the
// descriptor, and whoever receives it must release it with LocalFree.
HRESULT TEditeurSddl::GetSecurity(SECURITY_INFORMATION, PSECURITY_DESCRIPTOR* descripteur, bool) {
  *descripteur = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(FSddl.c_str(), SDDL_REVISION_1, descripteur, nullptr))
    return static_cast<HRESULT>(GetLastError());
  return 0;
}

HRESULT TEditeurSddl::SetSecurity(SECURITY_INFORMATION parties, PSECURITY_DESCRIPTOR descripteur) {
  DWORD erreur = ERROR_SUCCESS;
  String editees;
  if (!TexteDesParties(descripteur, parties, editees, erreur)) return static_cast<HRESULT>(erreur);
  // The parts the dialog did not edit stay as they were.
  String conservees;
  // With only the DACL edited, this leaves owner, group and SACL: "O:BAD:(old)" keeps "O:BA", and
  // the new "D:(...)" is appended to it.
  const SECURITY_INFORMATION autres = kToutesParties & ~parties;
  PSECURITY_DESCRIPTOR actuel = nullptr;
  if (autres != 0 &&
      ConvertStringSecurityDescriptorToSecurityDescriptorW(FSddl.c_str(), SDDL_REVISION_1, &actuel, nullptr)) {
    bool ok = TexteDesParties(actuel, autres, conservees, erreur);
    LocalFree(actuel);
    if (!ok) return static_cast<HRESULT>(erreur);
  }
  FSddl = conservees + editees;
  return 0;
}

// The dialog receives a pointer into `FDroits`, valid only while this object lives and the vector
// is unchanged.
HRESULT TEditeurSddl::GetAccessRights(const GUID*, DWORD, const SI_ACCESS** droits, uint32_t* nombre,
                                      uint32_t* droitParDefaut) {
  *droits = FDroits.empty() ? nullptr : FDroits.data();
  *nombre = static_cast<uint32_t>(FDroits.size());
  *droitParDefaut = 0;
  return 0;
}

HRESULT TEditeurSddl::GetInheritTypes(const SI_INHERIT_TYPE** types, uint32_t* nombre) {
  *types = nullptr;
  *nombre = 0;
  return 0;
}

bool EditerSddl(HWND parent, StringView nomObjet, String& sddl, const TypeDroitsEditablesSddl& droits) {
  RefPtr<TEditeurSddl> editeur = New<TEditeurSddl>(nomObjet, sddl, droits);
  if (!EditSecurity(parent, editeur.get()))
    throw CreerExceptionDerniereErreurWindows(SErreurInterneEditSecurity, u"EditSecurity");
  // Texts are compared, not rights: the same rights spelled differently count as a change.
  const bool change = editeur->Sddl() != sddl;
  sddl = editeur->Sddl();
  return change;
}
