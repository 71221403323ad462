#include <gtest/gtest.h>

#include <functional>

#include "communication/security/EditeurSddl.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {

// The permissions dialog as the controls layer will give it, driven here by a
// script in place of the user: it reads what the editor offers and answers
// with the descriptor the "user" makes.
class TDialogueScripte : public TAvecInterfaces<TObjetInterfacable, IEditeurSecuriteWindows> {
 public:
  TDialogueScripte() : TAvecInterfaces(true) {}
  // The user's edit: the SDDL of the DACL shown → the SDDL to save (empty: cancel).
  std::function<String(const String&)> Utilisateur;
  String NomVu;
  std::vector<String> DroitsVus;
  HRESULT ErreurLecture = 0;

  bool EditSecurity(HWND, ISecurityInformation* info) override {
    SI_OBJECT_INFO objet;
    info->GetObjectInformation(&objet);
    NomVu = objet.pszObjectName;
    EXPECT_EQ(objet.dwFlags, 0u);
    const SI_ACCESS* droits = nullptr;
    uint32_t nombre = 0, parDefaut = 99;
    info->GetAccessRights(nullptr, 0, &droits, &nombre, &parDefaut);
    EXPECT_EQ(parDefaut, 0u);
    DroitsVus.clear();
    for (uint32_t i = 0; i < nombre; ++i) DroitsVus.push_back(droits[i].pszName);
    PSECURITY_DESCRIPTOR sd = nullptr;
    ErreurLecture = info->GetSecurity(DACL_SECURITY_INFORMATION, &sd, false);
    if (ErreurLecture != 0) return true;  // the dialog shows the error and closes
    char16_t* texte = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &texte,
                                                         nullptr);
    String dacl = texte;
    LocalFree(texte);
    LocalFree(sd);
    String edite = Utilisateur(dacl);
    if (edite.empty()) return true;
    PSECURITY_DESCRIPTOR nouveau = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(edite.c_str(), SDDL_REVISION_1, &nouveau, nullptr);
    HRESULT r = info->SetSecurity(DACL_SECURITY_INFORMATION, nouveau);
    LocalFree(nouveau);
    return r == 0;
  }
};

const GUID kAucun{};
TypeDroitsEditablesSddl DroitsReservation() {
  return {{&kAucun, GENERIC_EXECUTE, u"Écouter", SI_ACCESS_GENERAL},
          {&kAucun, GENERIC_WRITE, u"Déléguer", SI_ACCESS_GENERAL}};
}

}  // namespace

TEST(EditeurSddl, WithoutADialogEditingFails) {
  String sddl = u"D:(A;;GX;;;WD)";
  try {
    EditerSddl(0, u"http://+:80/", sddl, DroitsReservation());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().substr(0, 42), u"Erreur interne (EditSecurity, 0x00000032) ");
  }
  EXPECT_EQ(sddl, u"D:(A;;GX;;;WD)");
}

TEST(EditeurSddl, EditsThroughTheDialog) {
  RefPtr<TDialogueScripte> dialogue = New<TDialogueScripte>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IEditeurSecuriteWindows::IID}, dialogue->InterfaceDeBase());

  // Closing without a change.
  dialogue->Utilisateur = [](const String&) { return String(); };
  String sddl = u"D:(A;;GX;;;WD)";
  EXPECT_FALSE(EditerSddl(0, u"http://+:80/Norvane/", sddl, DroitsReservation()));
  EXPECT_EQ(sddl, u"D:(A;;GX;;;WD)");
  EXPECT_EQ(dialogue->NomVu, u"http://+:80/Norvane/");
  EXPECT_EQ(dialogue->DroitsVus, (std::vector<String>{u"Écouter", u"Déléguer"}));

  // Adding a right; the owner the dialog did not edit stays.
  String vu;
  dialogue->Utilisateur = [&](const String& dacl) {
    vu = dacl;
    return dacl + u"(A;;GW;;;BA)";
  };
  sddl = u"O:SYD:(A;;GX;;;WD)";
  EXPECT_TRUE(EditerSddl(0, u"http://+:80/", sddl, DroitsReservation()));
  EXPECT_EQ(vu, u"D:(A;;GX;;;WD)");
  EXPECT_EQ(sddl, u"O:SYD:(A;;GX;;;WD)(A;;GW;;;BA)");

  // A text that does not convert: the dialog gets the error, nothing changes.
  sddl = u"D:(X;;;;;)";
  EXPECT_FALSE(EditerSddl(0, u"http://+:80/", sddl, DroitsReservation()));
  EXPECT_NE(dialogue->ErreurLecture, 0);
  EXPECT_EQ(sddl, u"D:(X;;;;;)");

  TSingletonDictionnaireExtensions::SupprimerExtension(IEditeurSecuriteWindows::IID);
}
