// The console's screens as the managed entities see them: IEcransAdministration
// over the console's message boxes and dialogs (login, server labels, first
// super administrator, options editor, wait form) and its Windows service
// actions. The main window publishes it in the extension dictionary while it
// exists, unless screens are already published (the console's start-up's,
// or a test's scripted ones).
#pragma once

#include <memory>

#include "administration/entities/I_EcransAdministration.h"

class TEcransAdministrationConsole : public TAvecInterfaces<TObjetInterfacable, IEcransAdministration> {
 public:
  TEcransAdministrationConsole() : TAvecInterfaces(true) {}

  void AfficherInformation(const String& ATexte, const String& ATitre) override;
  void AfficherMessage(const String& ATexte) override;
  int32_t AfficherMessageSimpleAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai, int32_t AGenre,
                                         int32_t ABoutons, int32_t ADefaut, int32_t AOptions,
                                         bool AFormatHTML) override;
  bool SaisirLogin(const String& ACaption, const TypeLoginChiffre& ALoginPropose, TypeLoginChiffre& ALogin,
                   TypeMotDePasseChiffre& AMotDePasse) override;
  bool SaisirLibellesServeur(String& ANom, String& ADescriptif) override;
  bool SaisirPremierSuperAdministrateur(const String& ATitre, const String& ATexte, int32_t ATailleMin,
                                        TypeOptionsGenerationMotDePasse AOptions, IInformationApplication* AApplication,
                                        String& ANom, String& APrenom, TypeLoginChiffre& ALogin,
                                        TypeMotDePasseChiffre& AMotDePasse) override;
  bool EditerOptions(const std::vector<TOptionsWrapper*>& AWrappers, const String& ATitre,
                     std::vector<String>& AOptionsASauvegarder, std::vector<String>& AFichiersASupprimer) override;
  bool FenetrePrincipaleMinimisee() override;
  void TerminerApplication() override;
  RefPtr<IProgression> CreerProgression(TNVPatienceOptions AOptions, const String& ACaption) override;
  bool AttenteEnCours() override;
  bool DemarrerServiceWindows(const String& AIdentifiant) override;
  bool ArreterServiceWindows(const String& AIdentifiant) override;
  bool InstallerServiceWindows(const String& AIdentifiant, const String& ACheminExecutable) override;
  bool CreerServiceWindows(IParametresServicesNT* AParametres) override;
  bool SupprimerServiceWindows(const String& AIdentifiant) override;
};

// The console's screens published from the console's start-up, before any
// window (a managed server found at start-up may ask its login before the
// main window shows), when none are published yet; withdrawn at its end.
void InstallerEcransAdministrationConsole();
void RetirerEcransAdministrationConsole();

// Publishes the console's screens for as long as it lives, when none are
// published yet; withdraws only what it published.
class TPublicationEcransConsole {
 public:
  TPublicationEcransConsole();
  ~TPublicationEcransConsole();
  TPublicationEcransConsole(const TPublicationEcransConsole&) = delete;
  TPublicationEcransConsole& operator=(const TPublicationEcransConsole&) = delete;
  bool Publiees() const { return FEcrans != nullptr; }

 private:
  RefPtr<TEcransAdministrationConsole> FEcrans;
};
