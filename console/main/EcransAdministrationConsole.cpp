#include "console/main/EcransAdministrationConsole.h"

#include "administration/entities/I_EcransAdministration.h"
#include "application/objects/MessageSimple.h"
#include "controls/waiting/NVFichePatience.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"

namespace {

class TEcransAdministrationConsole : public TAvecInterfaces<TObjetInterfacable, IEcransAdministration> {
 public:
  TEcransAdministrationConsole() : TAvecInterfaces(true) {}

  void AfficherInformation(const String& ATexte, const String& ATitre) override {
    ::AfficherInformation(ATexte, ATitre);
  }
  void AfficherMessage(const String& ATexte) override { ::AfficherMessage(ATexte); }
  int32_t AfficherMessageSimpleAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai, int32_t AGenre,
                                         int32_t ABoutons, int32_t, int32_t AOptions, bool) override {
    return ::AfficherMessageSimpleAvecDelai(ATexte, ATitre, ADelai, static_cast<uint8_t>(AGenre),
                                            static_cast<uint16_t>(ABoutons), true, kFileDefaut,
                                            static_cast<uint8_t>(AOptions));
  }
  bool SaisirLogin(const String& ACaption, const TypeLoginChiffre& ALoginPropose, TypeLoginChiffre& ALogin,
                   TypeMotDePasseChiffre& AMotDePasse) override {
    String propose;
    try {
      if (!ALoginPropose.FValeurChiffree.empty()) propose = ALoginPropose.GetValeur();
    } catch (const Exception&) {
      // An unreadable proposal is not offered.
    }
    String login, motDePasse;
    if (!TDlgVerificationMDP::DemanderIdentification(ACaption, {}, propose, login, motDePasse)) return false;
    ALogin = TypeLoginChiffre::Create(login);
    AMotDePasse = TypeMotDePasseChiffre::Create(motDePasse);
    return true;
  }
  bool SaisirLibellesServeur(String&, String&) override { return false; }
  bool SaisirPremierSuperAdministrateur(const String&, const String&, int32_t, TypeOptionsGenerationMotDePasse,
                                        IInformationApplication*, String&, String&, TypeLoginChiffre&,
                                        TypeMotDePasseChiffre&) override {
    return false;
  }
  bool EditerOptions(const std::vector<TOptionsWrapper*>&, const String&, std::vector<String>&,
                     std::vector<String>&) override {
    return false;
  }
  bool FenetrePrincipaleMinimisee() override {
    forms::TApplication* application = forms::Application();
    forms::TCustomForm* principale = application ? application->MainForm() : nullptr;
    return principale && principale->WindowState() == forms::wsMinimized;
  }
  void TerminerApplication() override {
    if (forms::TApplication* application = forms::Application()) application->Terminate();
  }
  RefPtr<IProgression> CreerProgression(TNVPatienceOptions AOptions, const String& ACaption) override {
    return CreerProgressionPatience(AOptions, ACaption);
  }
  bool AttenteEnCours() override { return false; }
  bool DemarrerServiceWindows(const String&) override { return false; }
  bool ArreterServiceWindows(const String&) override { return false; }
  bool InstallerServiceWindows(const String&, const String&) override { return false; }
  bool SupprimerServiceWindows(const String&) override { return false; }
};

RefPtr<TEcransAdministrationConsole>& Installes() {
  static RefPtr<TEcransAdministrationConsole> ecrans;
  return ecrans;
}

}  // namespace

void InstallerEcransAdministrationConsole() {
  TDictionnaireExtensions* dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  if (Installes() || dictionnaire->Connait(IEcransAdministration::IID)) return;
  Installes() = New<TEcransAdministrationConsole>();
  dictionnaire->AjouterExtension(IEcransAdministration::IID, static_cast<IEcransAdministration*>(Installes().get()));
}

void RetirerEcransAdministrationConsole() {
  if (!Installes()) return;
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->SupprimerObjetExtension(
      static_cast<IEcransAdministration*>(Installes().get()));
  Installes() = nullptr;
}
