// TNVMerePatience: the small borderless wait form of a long operation: a
// logo, a title, an optional secondary text, a progress bar or an endless
// gauge, an optional "&Interrompre" button and "Veuillez patienter.". While
// it shows, the application's other windows are disabled (its own window
// disabler, or the one its factory made for a deferred creation); it stays
// enabled itself (IRequeteFenetreDesactivable). It handles application
// messages itself while the value changes (with NVPOAvecInterruption or
// NVPOForcerProcessMessage) and when asked for the interruption, so the
// operation that reports must expect re-entrance. Main thread only.
#pragma once

#include "controls/forms/NVSkinForm.h"
#include "controls/waiting/DesactivateurFenetres.h"
#include "foundation/system/I_Progression.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SPatienceTraitementEnCours, u"Traitement en cours...");
NV_RESOURCESTRING(SPatienceVeuillezPatienter, u"Veuillez patienter.");
NV_RESOURCESTRING(SPatienceInterrompre, u"&Interrompre");

namespace forms {
class TImage;
}
class TNVSkinPanel;
class TNVLabel;
class TNVProgressBar;
class TNVButton;
class TNVGaugeInfinie;
struct ITaskbarNotifications;

// A wait form tells its factory that it is being destroyed.
struct IFabriqueMerePatience : IInterface {
  NV_IID("{5EFEF9F8-0B04-4E2B-94AD-B0E97A4BE0F4}", IInterface);
  virtual void SurDestructionMerePatience(const GUID& AIdentifiant) = 0;
};

struct IProgressable : IInterface {
  NV_IID("{E57D0650-E704-4263-9663-C7D6D34DAC23}", IInterface);
  virtual void Initialiser(int32_t AMaximum) = 0;
  virtual void Progresser(int32_t APas, int32_t AMaximumAjoute) = 0;
  virtual void SetTitre(const String& ATexte) = 0;
  virtual int32_t GetValeur() = 0;
  virtual void SetValeur(int32_t AValeur) = 0;
  virtual void Suspendre(bool ASuspendre) = 0;
};

class TNVMerePatience : public forms::TComposantAvecInterfaces<TNVSkinForm, IProgressable, IRequeteFenetreDesactivable> {
  NV_OBJET(TNVMerePatience, TNVSkinForm);

 public:
  // `ADesactivateur` nil: the form makes one and disables the windows when
  // it shows. `AFabrique` may be nil. An empty caption gives
  // "Traitement en cours...".
  TNVMerePatience(TComponent* AOwner, RefPtr<IDesactivateurFenetres> ADesactivateur,
                  RefPtr<IFabriqueMerePatience> AFabrique, const GUID& AIdentifiant, const String& ACaption,
                  TNVPatienceOptions AOptions);
  ~TNVMerePatience() override;

  // ---- IProgressable
  void Initialiser(int32_t AMaximum) override;
  void Progresser(int32_t APas, int32_t AMaximumAjoute) override;
  void SetTitre(const String& ATexte) override;
  int32_t GetValeur() override { return FValeur; }
  void SetValeur(int32_t AValeur) override;
  void Suspendre(bool ASuspendre) override;
  // ---- IRequeteFenetreDesactivable
  bool DoitResterActive() override { return true; }

  void SetValeurMin(int32_t AValeur);
  void SetValeurMax(int32_t AValeur);
  void SetTexteInfo(const String& ATexte);
  void SetOptions(TNVPatienceOptions AOptions);
  TNVPatienceOptions Options() const { return FOptions; }
  void Afficher();
  void Masquer();
  // The interruption asked by the button (one application message is
  // handled first while it is not).
  bool Interruption();
  void NettoyerInterruption() { FInterrompu = false; }
  bool Interrompu() const { return FInterrompu; }
  int32_t ValeurMin() const { return FValeurMin; }
  int32_t ValeurMax() const { return FValeurMax; }
  const GUID& Identifiant() const { return FIdentifiant; }
  IDesactivateurFenetres* Desactivateur() const { return FDesactivateur.get(); }

  bool EstModale() override { return false; }
  bool CloseQuery() override;

  forms::TImage* FImage;
  TNVSkinPanel* PanelCtrls;
  TNVLabel* FLabelTitre;
  TNVLabel* FLabelTexteSecondaire;
  TNVGaugeInfinie* FJaugeInfinie;
  TNVProgressBar* FProgressBar;
  TNVLabel* FLabelPatientez;
  TNVButton* FBoutonInterrompre;

 protected:
  void DoShow() override;
  void DoHide() override;
  void Paint() override;
  void PlacerAuPremierAffichage() override;

 private:
  void AppliquerOptions();
  void Rafraichir();
  void TraiterUnMessage();
  void SurClicInterrompre(forms::TObject* ASender);
  void SurSourisEnfoncee(forms::TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X,
                         int Y);

  RefPtr<ITaskbarNotifications> FTaskbar;
  RefPtr<IDesactivateurFenetres> FDesactivateur;
  bool FDesactiverALAffichage = false;
  RefPtr<IFabriqueMerePatience> FFabrique;
  GUID FIdentifiant;
  String FCaption;
  TNVPatienceOptions FOptions;
  bool FInterrompu = false;
  int32_t FValeurMin = 0, FValeurMax = 100, FValeur = 0;
};
