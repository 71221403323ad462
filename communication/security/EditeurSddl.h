// The editing of access rights written as SDDL text in the system's
// permissions dialog: the Windows-administration screens use it for the
// rights of an HTTP URL reservation ("Écouter", "Déléguer").
//
// `EditerSddl` shows the dialog (NVAclUI.h) over the text and the rights to
// offer, and answers whether the text changed. Conversion failures are
// answered to the dialog as Windows error codes, which it reports itself;
// only a dialog that cannot be shown raises. Saving an edited part keeps the
// parts of the text that the dialog did not edit (an owner, a group).
#pragma once

#include <vector>

#include "communication/security/NVAclUI.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(SErreurInterneEditSecurity, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");

// The rights the dialog offers; their names and GUIDs must outlive the editing.
using TypeDroitsEditablesSddl = std::vector<SI_ACCESS>;

class TEditeurSddl : public TAvecInterfaces<TObjetInterfacable, ISecurityInformation> {
  NV_CLASSE(TEditeurSddl, TObjetInterfacable);

 public:
  TEditeurSddl(StringView nomObjet, StringView sddl, const TypeDroitsEditablesSddl& droits);

  HRESULT GetObjectInformation(SI_OBJECT_INFO* informations) override;
  HRESULT GetSecurity(SECURITY_INFORMATION demande, PSECURITY_DESCRIPTOR* descripteur, bool parDefaut) override;
  HRESULT SetSecurity(SECURITY_INFORMATION parties, PSECURITY_DESCRIPTOR descripteur) override;
  HRESULT GetAccessRights(const GUID* typeObjet, DWORD indicateurs, const SI_ACCESS** droits, uint32_t* nombre,
                          uint32_t* droitParDefaut) override;
  HRESULT MapGeneric(const GUID*, uint8_t*, ACCESS_MASK*) override { return 0; }
  HRESULT GetInheritTypes(const SI_INHERIT_TYPE** types, uint32_t* nombre) override;
  HRESULT PropertySheetPageCallback(HWND, UINT, SI_PAGE_TYPE) override { return 0; }

  const String& Sddl() const { return FSddl; }

 private:
  DWORD FIndicateurs = 0;
  String FNomObjet;
  String FSddl;
  TypeDroitsEditablesSddl FDroits;
};

// True when the text changed; `sddl` then holds the edited text.
bool EditerSddl(HWND parent, StringView nomObjet, String& sddl, const TypeDroitsEditablesSddl& droits);
