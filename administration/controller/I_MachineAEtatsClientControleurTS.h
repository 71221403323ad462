// The states of the console's connection to its controller (or to the one
// data server it reaches directly), the interface of the state machine that
// walks them, and what the screens give it: the "Connexion" dialog and the
// few questions about the main window that the machine asks. The screens
// lie above this library; they publish IEcransClientControleur in the
// process-wide extension dictionary. Without it the machine runs headless:
// no dialog, no pop-up to close, no message box pending.
#pragma once

#include <cstdint>

#include "administration/entities/ListeAbonnes.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

// The trace writes these names as they stand.
NV_ENUM(TypeEtatClientControleurTS, ECC_SuspendreRecherche, ECC_RechercheSuspendue, ECC_DeconnecteDuControleur,
        ECC_EnRechercheDuControleur, ECC_ControleurTrouveOuDeconnecteDuServeur, ECC_EnCoursDeConnexion,
        ECC_ConnecteAuControleur, ECC_ConnexionPrete, ECC_ServeurDonneesCharge, ECC_EnCoursDeSaisieDuLogin,
        ECC_LoginSaisi, ECC_EnCoursDeLogin, ECC_Logue, ECC_EnEdition);
static_assert(ECC_EnEdition == 13 && sizeof(TypeEtatClientControleurTS) == 1);

// The states where the controller's login is asked or running.
inline bool EstEtatDeLogin(TypeEtatClientControleurTS AEtat) {
  return AEtat == ECC_EnCoursDeSaisieDuLogin || AEtat == ECC_LoginSaisi || AEtat == ECC_EnCoursDeLogin;
}

struct IAbonneChangementEtatMachineAEtatsClientControleurTS : IInterface {
  NV_IID("{6C1E0B5A-93D7-4F28-8A41-2B7D5E9C03F6}", IInterface);
  virtual void SurChangementEtat(TypeEtatClientControleurTS AAncien, TypeEtatClientControleurTS ANouveau) = 0;
};

struct IMachineAEtatsClientControleurTS : IInterface {
  NV_IID("{B47D2E91-0C5A-4E38-9F16-7A3C8D1B52E4}", IInterface);
  // The subscribers told of each change (not counted: each unsubscribes
  // itself before it goes).
  virtual TListeAbonnes<IAbonneChangementEtatMachineAEtatsClientControleurTS>& GetAbonnesEtat() = 0;
  virtual TypeEtatClientControleurTS GetEtat() = 0;
  // Traced and told to the subscribers, even when the state stays the same.
  virtual void ChangerEtat(TypeEtatClientControleurTS AEtat) = 0;
  virtual void SetRechercheBloquee(bool ABloquee) = 0;
  virtual bool GetRechercheBloquee() = 0;
  virtual void AbonnerEvenementsClient() = 0;
  virtual void DesabonnerEvenementsClient() = 0;
  // Switches the idle step on or off; answers whether it was on.
  virtual bool SetActif(bool AActif) = 0;
};

// What the "Connexion" dialog asks of its owner.
struct IGestionVerificationMDPReseau : IInterface {
  NV_IID("{3A9F6C02-D18E-4B57-A2C4-E05B7F913D68}", IInterface);
  // An empty caption keeps the dialog's own ("Connexion").
  virtual void GetParametresSaisie(String& ACaption, TypeLoginChiffre& ALogin, bool& ALoginModifiable) = 0;
  // The dialog's OK, once it has forbidden input.
  virtual void SurLoginSaisi(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse) = 0;
  // The dialog's Cancel.
  virtual void Reinitialiser() = 0;
};

// The "Connexion" dialog, modeless: shown and hidden by the machine.
struct IDialogueVerificationMDP : IInterface {
  NV_IID("{D85B31E7-6F02-4C9A-B3E8-1C47A0F6925D}", IInterface);
  // Shown and brought to the front, or hidden.
  virtual void SetVisible(bool AVisible) = 0;
  virtual void AutoriserSaisie() = 0;
  virtual void InterdireSaisie() = 0;
};

struct IEcransClientControleur : IInterface {
  NV_IID("{0E7A4C93-B2D1-4F65-8E0A-95C3D7B1F428}", IInterface);
  // The skinned dialog over its owner, owned by the main form.
  virtual RefPtr<IDialogueVerificationMDP> CreerDialogueVerificationMDP(
      const RefPtr<IGestionVerificationMDPReseau>& AGestion) = 0;
  // A message box waits in the application's queue.
  virtual bool MessageEnAttente() = 0;
  // Closes the application's pop-up windows and abandons any in-place edit.
  virtual void FermerFenetresSurgissantes() = 0;
};

// The screens of the controller client from the extension dictionary, or
// none (headless).
RefPtr<IEcransClientControleur> EcransClientControleur();
