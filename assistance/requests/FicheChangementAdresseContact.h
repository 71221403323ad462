// "E-mail du destinataire :": replaces the support service's address of the
// current request. The window closes only on one well-formed address, by
// whatever way it is closed, so that a request never leaves with a recipient
// it cannot reach.
#pragma once

#include "controls/forms/NVSkinForm.h"

class TNVButton;
class TNVEdit;
class TNVSkinPanel;

NV_RESOURCESTRING(FicheChangementAdresseContact_RS_EmailDest, u"E-mail du destinataire :");
NV_RESOURCESTRING(FicheChangementAdresseContact_RS_Valider, u"Valider");
NV_RESOURCESTRING(FicheChangementAdresseContact_RS_Annuler, u"Annuler");

class TFicheChangementAdresseContact : public TNVSkinForm {
  NV_OBJET(TFicheChangementAdresseContact, TNVSkinForm);

 public:
  explicit TFicheChangementAdresseContact(TComponent* AOwner);

  // The address shown when the window shows.
  void SetAdresse(StringView AAdresse) { FAdresse = String(AAdresse); }
  const String& Adresse() const { return FAdresse; }

  TNVEdit* edtEmailContact = nullptr;
  TNVSkinPanel* pnlBoutons = nullptr;
  TNVButton* btnOk = nullptr;
  TNVButton* btnCancel = nullptr;

 protected:
  void DoShow() override;

 private:
  void edtEmailContactChange(TObject* ASender);
  void edtEmailContactExit(TObject* ASender);
  void NVSkinFormCloseQuery(TObject* ASender, bool& ACanClose);

  String FAdresse;
};
