#include "dialogs/passwords/EcransClientControleur.h"

#include "controls/dialogs/NVMessages.h"
#include "controls/edits/I_Saisies.h"
#include "controls/waiting/Fiche.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"

namespace {

forms::TCustomForm* FichePrincipaleEcrans() {
  forms::TApplication* application = forms::Application();
  return application ? application->MainForm() : nullptr;
}

}  // namespace

TDialogueVerificationMDPFiche::TDialogueVerificationMDPFiche(TDlgVerificationMDP* AFiche, bool APropre)
    : TAvecInterfaces(true), FFiche(AFiche), FPropre(APropre) {}

// A form with an owner stays with it and only forgets its handler, which the
// state machine detaches when it goes; one without owner goes with us.
TDialogueVerificationMDPFiche::~TDialogueVerificationMDPFiche() {
  TDlgVerificationMDP* f = FFiche.Get();
  if (!f) return;
  f->SetGestion(nullptr);
  if (FPropre) {
    FFiche = nullptr;
    delete f;
  }
}

void TDialogueVerificationMDPFiche::SetVisible(bool AVisible) {
  TDlgVerificationMDP* f = FFiche.Get();
  if (!f) return;
  if (AVisible) {
    f->Show();
    f->BringToFront();
  } else {
    f->Hide();
  }
}

void TDialogueVerificationMDPFiche::AutoriserSaisie() {
  if (TDlgVerificationMDP* f = FFiche.Get()) f->AutoriserSaisie();
}

void TDialogueVerificationMDPFiche::InterdireSaisie() {
  if (TDlgVerificationMDP* f = FFiche.Get()) f->InterdireSaisie();
}

RefPtr<IDialogueVerificationMDP> TEcransClientControleur::CreerDialogueVerificationMDP(
    const RefPtr<IGestionVerificationMDPReseau>& AGestion) {
  forms::TCustomForm* principale = FichePrincipaleEcrans();
  auto* fiche = new TDlgVerificationMDP(principale);
  // Shown over the console whose entity it logs in, as its other dialogs.
  if (principale) fiche->SetPosition(forms::poMainFormCenter);
  fiche->SetGestion(AGestion.get());
  return RefPtr<IDialogueVerificationMDP>(New<TDialogueVerificationMDPFiche>(fiche, principale == nullptr).get());
}

bool TEcransClientControleur::MessageEnAttente() { return MessageEnCoursDAffichage(); }

void TEcransClientControleur::FermerFenetresSurgissantes() {
  // The controller went: what an in-place edit holds can no longer reach it.
  // The edit is abandoned, not validated (a validated one sent its change to
  // the lost controller, whose services were gone: a raw "Service non
  // recensé {...}" under "Modification impossible !").
  FermerFenetresSecondaires(FichePrincipaleEcrans());
  TSingletonGestionSaisies::SortirSiEnSaisie(true);
}

void InstallerEcransClientControleur() {
  TSingletonDictionnaireExtensions::AjouterExtensions(
      {IEcransClientControleur::IID}, static_cast<IEcransClientControleur*>(New<TEcransClientControleur>().get()));
}

void RetirerEcransClientControleur() { TSingletonDictionnaireExtensions::SupprimerExtension(IEcransClientControleur::IID); }
