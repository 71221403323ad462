// What the managed entities ask of the console's screens, which lie above
// this library: the message boxes and dialogs, the console lock, and the
// control that shows an entity's tabs. The console's main window publishes
// IEcransAdministration in the process-wide extension dictionary (tests
// publish a scripted one); the console lock and a tab control are given to
// each entity. The model never draws: it runs headless behind these.
#pragma once

#include <cstdint>
#include <vector>

#include "administration/lock/I_VerrouillageAdminAS.h"
#include "application/objects/MessageSimple.h"  // kReponseOui, the answer of a box for "Yes"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/I_Progression.h"
#include "platform/core/Strings.h"
#include "userbase/secrets/Type_OptionsGenerationMotDePasse.h"

struct IInformationApplication;
struct IParametresServicesNT;
class TCollectionAffichage;
class TEntiteAdministrable;
class TOptionsWrapper;

struct IEcransAdministration : IInterface {
  NV_IID("{5D6C1A93-0E47-4B28-A3F5-8C27D9B4E061}", IInterface);

  // A skinned information with an OK button; an empty title gives the
  // application's.
  virtual void AfficherInformation(const String& ATexte, const String& ATitre) = 0;
  // A simple message of kind 3.
  virtual void AfficherMessage(const String& ATexte) = 0;
  // A message or a question with a countdown of `ADelai` ms; `AGenre`,
  // `ABoutons`, `ADefaut` and `AOptions` choose the kind, the buttons, the
  // default and the options; answers the button chosen (kReponseOui for Yes).
  // Returns when the box closes.
  virtual int32_t AfficherMessageSimpleAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai,
                                                 int32_t AGenre, int32_t ABoutons, int32_t ADefaut,
                                                 int32_t AOptions, bool AFormatHTML) = 0;
  // The login dialog: false on cancel, else the typed login and password.
  virtual bool SaisirLogin(const String& ACaption, const TypeLoginChiffre& ALoginPropose, TypeLoginChiffre& ALogin,
                           TypeMotDePasseChiffre& AMotDePasse) = 0;
  // "Saisie des libellés du serveur": false on cancel.
  virtual bool SaisirLibellesServeur(String& ANom, String& ADescriptif) = 0;
  // The first super administrator: false on cancel.
  virtual bool SaisirPremierSuperAdministrateur(const String& ATitre, const String& ATexte, int32_t ATailleMin,
                                                TypeOptionsGenerationMotDePasse AOptions,
                                                IInformationApplication* AApplication, String& ANom,
                                                String& APrenom, TypeLoginChiffre& ALogin,
                                                TypeMotDePasseChiffre& AMotDePasse) = 0;
  // The options editor over the wrappers: false unless validated; then the
  // option sets to save and the option files to delete.
  virtual bool EditerOptions(const std::vector<TOptionsWrapper*>& AWrappers, const String& ATitre,
                             std::vector<String>& AOptionsASauvegarder, std::vector<String>& AFichiersASupprimer) = 0;
  virtual bool FenetrePrincipaleMinimisee() = 0;
  // The form library's terminate request (the console ends).
  virtual void TerminerApplication() = 0;
  // A wait form's progress (hidden until shown).
  virtual RefPtr<IProgression> CreerProgression(TNVPatienceOptions AOptions, const String& ACaption) = 0;
  // Whether a nested wait of the main thread runs (a remote call pending).
  virtual bool AttenteEnCours() = 0;
  // The product's Windows services, by identifier (an elevated relaunch when
  // needed): answers whether the operation was carried out.
  virtual bool DemarrerServiceWindows(const String& AIdentifiant) = 0;
  virtual bool ArreterServiceWindows(const String& AIdentifiant) = 0;
  // Installs the Windows service of a new server of that identifier running
  // that executable, and starts it.
  virtual bool InstallerServiceWindows(const String& AIdentifiant, const String& ACheminExecutable) = 0;
  // Creates the Windows service these parameters describe (identifier,
  // display name, description, executable and its command line,
  // dependencies) and starts it: answers whether it was created and runs.
  virtual bool CreerServiceWindows(IParametresServicesNT* AParametres) = 0;
  virtual bool SupprimerServiceWindows(const String& AIdentifiant) = 0;
};

// The console lock.
struct IVerrouillageAdministrationAuthentification : IInterface {
  NV_IID("{0B74E2C8-5A19-4F63-9D3E-21C8A6F47B15}", IInterface);
  // Changes the locked state only when it differs (false unlocks).
  virtual void SetVerrouille(bool AVerrouille) = 0;
  // Applies the state even when it is already the one asked (re-arms the lock).
  virtual void AppliquerVerrouille(bool AVerrouille) = 0;
};

// The control of the main window that shows the active entity's tabs.
struct IControleAffichageEntite : IInterface {
  NV_IID("{9A47D0E3-2C85-4B1F-B6E9-03F8C5A7D241}", IInterface);
  virtual void AfficherOnglet(const String& AIdentifiant, bool AForcer) = 0;
  virtual void Activer(bool AActif) = 0;
  // Rebuilds the tab bar from the collection.
  virtual void ReconstruireOnglets(TCollectionAffichage* ACollection) = 0;
};

// The screens, from the extension dictionary; raises "Extension non recensée"
// when no screen published them.
RefPtr<IEcransAdministration> EcransAdministration();
