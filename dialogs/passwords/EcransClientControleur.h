// The controller client's screens: its "Connexion" dialog over
// TDlgVerificationMDP, owned by the main form, shown and hidden by the
// client's state machine; the questions about pending message boxes and
// pop-up windows. Published in the extension dictionary at start-up.
#pragma once

#include "administration/controller/I_MachineAEtatsClientControleurTS.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/loop/Component.h"

class TDlgVerificationMDP;

// The dialog as the state machine sees it; an empty reference once the
// owner freed the form.
class TDialogueVerificationMDPFiche : public TAvecInterfaces<TObjetInterfacable, IDialogueVerificationMDP> {
  NV_CLASSE(TDialogueVerificationMDPFiche, TObjetInterfacable);

 public:
  // `APropre`: the form has no owner and is freed with this object.
  TDialogueVerificationMDPFiche(TDlgVerificationMDP* AFiche, bool APropre);
  ~TDialogueVerificationMDPFiche() override;
  void SetVisible(bool AVisible) override;
  void AutoriserSaisie() override;
  void InterdireSaisie() override;
  TDlgVerificationMDP* Fiche() const { return FFiche.Get(); }

 private:
  TComponentRef<TDlgVerificationMDP> FFiche;
  bool FPropre;
};

class TEcransClientControleur : public TAvecInterfaces<TObjetInterfacable, IEcransClientControleur> {
  NV_CLASSE(TEcransClientControleur, TObjetInterfacable);

 public:
  TEcransClientControleur() : TAvecInterfaces(true) {}
  RefPtr<IDialogueVerificationMDP> CreerDialogueVerificationMDP(
      const RefPtr<IGestionVerificationMDPReseau>& AGestion) override;
  bool MessageEnAttente() override;
  void FermerFenetresSurgissantes() override;
};

void InstallerEcransClientControleur();
void RetirerEcransClientControleur();
