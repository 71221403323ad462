// The countdown variants of the N-check-box boxes: a box that closes itself
// once its delay has run out, without a button chosen (its answer is 0).
#pragma once

#include "controls/dialogs/NVMessagesNCheckBox.h"

class TTimer;

struct IDelai : IInterface {
  NV_IID("{DB79A92D-6C78-4E8C-AA51-07D518D650BC}", IInterface);
  // The timer's interval in milliseconds, 0 without a timer.
  virtual int GetDelai() = 0;
  // 0 cancels the countdown; otherwise it starts again from now.
  virtual void SetDelai(int AMillisecondes) = 0;
  virtual void SurFinDelai(TObject* ASender) = 0;
};

class TNVCustomDelai : public TComposantAvecInterfaces<TComponent, IDelai> {
  NV_OBJET(TNVCustomDelai, TComponent);

 public:
  // Owned by the box it closes.
  explicit TNVCustomDelai(TNVCustomBoiteDeDialogue* ABoite);
  int GetDelai() override;
  void SetDelai(int AMillisecondes) override;
  void SurFinDelai(TObject* ASender) override;

 private:
  TNVCustomBoiteDeDialogue* FBoite;
  TTimer* FTimer = nullptr;
};

// What the three countdown boxes share: the countdown, made by their initialisation, and IDelai through it.
template <class TBase>
class TBoiteAvecDelai : public TBase {
 public:
  using TBase::TBase;
  TNVCustomDelai* Delai() const { return FDelai; }

 protected:
  void CreerDelai() {
    if (!FDelai) FDelai = new TNVCustomDelai(this);
  }
  bool TrouverInterface(const GUID& iid, void** out) override {
    if (iid == IDelai::IID && FDelai) {
      *out = static_cast<IDelai*>(FDelai);
      return true;
    }
    return TBase::TrouverInterface(iid, out);
  }

 private:
  TNVCustomDelai* FDelai = nullptr;
};

class TNVSkinBoiteDeDialogueNCheckBoxAvecDelai : public TBoiteAvecDelai<TNVSkinBoiteDeDialogueNCheckBox> {
  NV_OBJET(TNVSkinBoiteDeDialogueNCheckBoxAvecDelai, TNVSkinBoiteDeDialogueNCheckBox);

 public:
  using TBoiteAvecDelai::TBoiteAvecDelai;
  void Initialiser() override { CreerDelai(); }
};

class TNVConfirmationNCheckBoxAvecDelai : public TBoiteAvecDelai<TNVConfirmationNCheckBox> {
  NV_OBJET(TNVConfirmationNCheckBoxAvecDelai, TNVConfirmationNCheckBox);

 public:
  using TBoiteAvecDelai::TBoiteAvecDelai;
  void Reinitialiser() override {
    TNVConfirmationNCheckBox::Reinitialiser();
    CreerDelai();
  }
};

class TNVInformationNCheckBoxAvecDelai : public TBoiteAvecDelai<TNVInformationNCheckBox> {
  NV_OBJET(TNVInformationNCheckBoxAvecDelai, TNVInformationNCheckBox);

 public:
  using TBoiteAvecDelai::TBoiteAvecDelai;
  void Reinitialiser() override {
    TNVInformationNCheckBox::Reinitialiser();
    CreerDelai();
  }
};
