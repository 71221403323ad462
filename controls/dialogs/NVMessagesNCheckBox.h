// The N-check-box boxes: the general dialog, the confirmation and the
// information whose embedded control is the N-check-box frame; each owns
// its TNVCustomNCheckBox and answers INCheckBoxable through it. They are
// also the boxes of the simple-message service's messages without a control
// (InstallerFabriqueBoitesNCheckBox).
#pragma once

#include <memory>

#include "controls/dialogs/NVMessages.h"
#include "controls/dialogs/NVSkinCadreNCheckBox.h"

// What the three boxes share: the frame made before the box (the box's
// embedded control, then owned by the box) and its INCheckBoxable.
template <class TBase>
class TBoiteAvecNCheckBox : public TBase {
 public:
  TNVCustomNCheckBox* NCheckBox() const { return FNCheckBox.get(); }
  TFrameNCheckBox* Cadre() const { return FNCheckBox->Cadre(); }

 protected:
  template <class... A>
  explicit TBoiteAvecNCheckBox(TFrameNCheckBox* ACadre, A&&... AArguments)
      : TBase(static_cast<A&&>(AArguments)..., ACadre),
        FNCheckBox(std::make_unique<TNVCustomNCheckBox>(this, ACadre)) {
    this->InsertComponent(ACadre);
  }
  bool TrouverInterface(const GUID& iid, void** out) override {
    if (iid == INCheckBoxable::IID) {
      *out = static_cast<INCheckBoxable*>(FNCheckBox.get());
      return true;
    }
    return TBase::TrouverInterface(iid, out);
  }

 private:
  std::unique_ptr<TNVCustomNCheckBox> FNCheckBox;
};

class TNVSkinBoiteDeDialogueNCheckBox : public TBoiteAvecNCheckBox<TNVBoiteDeDialogueGenerale> {
  NV_OBJET(TNVSkinBoiteDeDialogueNCheckBox, TNVBoiteDeDialogueGenerale);

 public:
  TNVSkinBoiteDeDialogueNCheckBox(TComponent* AOwner, TNVBDBoutons ABoutons, const String& ACaption);
  // The derived boxes' own initialisation, once the box is made.
  virtual void Initialiser() {}

 protected:
  void CompleterCreation() override;
};

class TNVConfirmationNCheckBox : public TBoiteAvecNCheckBox<TNVConfirmation> {
  NV_OBJET(TNVConfirmationNCheckBox, TNVConfirmation);

 public:
  TNVConfirmationNCheckBox(TComponent* AOwner, TNVBDBoutons ABoutons);
};

class TNVInformationNCheckBox : public TBoiteAvecNCheckBox<TNVInformation> {
  NV_OBJET(TNVInformationNCheckBox, TNVInformation);

 public:
  // The buttons asked plus "&Fermer".
  TNVInformationNCheckBox(TComponent* AOwner, TNVBDBoutons ABoutons);

 protected:
  void CompleterCreation() override;

 private:
  TNVBDBoutons FBoutonsNCheck;
};

// Registers the N-check-box boxes as those of the messages without a
// control (IFabriqueBoitesMessage), unless a factory is registered already;
// answers whether it did.
bool InstallerFabriqueBoitesNCheckBox();
// Withdraws the factory InstallerFabriqueBoitesNCheckBox registered.
void RetirerFabriqueBoitesNCheckBox();
