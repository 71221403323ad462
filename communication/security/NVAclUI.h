// The permissions dialog of the system and the interface it edits through:
// `ISecurityInformation` gives the dialog the object's name, its security
// descriptor and the rights to offer, and takes back the edited descriptor.
//
// The dialog itself belongs to the skinned dialogs: the controls layer
// registers an `IEditeurSecuriteWindows` in the process-wide extension
// dictionary, and `EditSecurity` runs it. Without one registered,
// `EditSecurity` fails with ERROR_NOT_SUPPORTED as the thread's last error.
#pragma once

#include <cstdint>

#include "communication/security/PlateformeSecurite.h"
#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/loop/Messages.h"

using ACCESS_MASK = DWORD;

// Object-information flags (SI_*): 0 shows the basic permissions page.
struct SI_OBJECT_INFO {
  DWORD dwFlags = 0;
  void* hInstance = nullptr;
  const char16_t* pszServerName = nullptr;
  const char16_t* pszObjectName = nullptr;
  const char16_t* pszPageTitle = nullptr;
  GUID guidObjectType{};
};

// One right offered by the dialog.
struct SI_ACCESS {
  const GUID* pguid = nullptr;
  ACCESS_MASK mask = 0;
  const char16_t* pszName = nullptr;
  DWORD dwFlags = 0;
};

struct SI_INHERIT_TYPE {
  const GUID* pguid = nullptr;
  uint32_t dwFlags = 0;
  const char16_t* pszName = nullptr;
};

// Where the dialog offers a right.
inline constexpr DWORD SI_ACCESS_SPECIFIC = 0x00010000;
inline constexpr DWORD SI_ACCESS_GENERAL = 0x00020000;
inline constexpr DWORD SI_ACCESS_CONTAINER = 0x00040000;
inline constexpr DWORD SI_ACCESS_PROPERTY = 0x00080000;

enum SI_PAGE_TYPE : uint32_t { SI_PAGE_PERM = 0, SI_PAGE_ADVPERM = 1, SI_PAGE_AUDIT = 2, SI_PAGE_OWNER = 3 };

struct ISecurityInformation : IInterface {
  NV_IID("{965FC360-16FF-11D0-91CB-00AA00BBB723}", IInterface);
  virtual HRESULT GetObjectInformation(SI_OBJECT_INFO* informations) = 0;
  // A new descriptor that the dialog frees with LocalFree.
  virtual HRESULT GetSecurity(SECURITY_INFORMATION demande, PSECURITY_DESCRIPTOR* descripteur, bool parDefaut) = 0;
  virtual HRESULT SetSecurity(SECURITY_INFORMATION parties, PSECURITY_DESCRIPTOR descripteur) = 0;
  virtual HRESULT GetAccessRights(const GUID* typeObjet, DWORD indicateurs, const SI_ACCESS** droits, uint32_t* nombre,
                                  uint32_t* droitParDefaut) = 0;
  virtual HRESULT MapGeneric(const GUID* typeObjet, uint8_t* indicateursAce, ACCESS_MASK* masque) = 0;
  virtual HRESULT GetInheritTypes(const SI_INHERIT_TYPE** types, uint32_t* nombre) = 0;
  virtual HRESULT PropertySheetPageCallback(HWND fenetre, UINT message, SI_PAGE_TYPE page) = 0;
};

// The dialog, registered by the controls layer: true when the user closed it
// normally (whether or not anything changed), false with the thread's last
// error set when it could not be shown.
struct IEditeurSecuriteWindows : IInterface {
  NV_IID("{3F0B6A52-8C1D-4E27-9A64-5D7E2B90C183}", IInterface);
  virtual bool EditSecurity(HWND parent, ISecurityInformation* informations) = 0;
};

// Shows the permissions dialog over `informations`.
bool EditSecurity(HWND parent, ISecurityInformation* informations);
