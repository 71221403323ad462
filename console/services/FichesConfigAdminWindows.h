// The two windows that host the Windows administration frame: the skinned one
// of a request carried out in this process, and the plain one of the elevated
// copy's mode, which ends the program when it closes or when a process of the
// user who asked for it (or of its own user), in the same login session, asks
// the program to stop.
#pragma once

#include <memory>

#include "controls/forms/NVSkinForm.h"
#include "foundation/system/I_Attente.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/forms/Forms.h"

class TFrameConfigAdminWindows;
class TEcouteurArretAdminWindows;
struct ISessionsClientsHttp;
class TTimer;

class TFicheConfigAdminWindowsSkinnee : public TNVSkinForm {
  NV_OBJET(TFicheConfigAdminWindowsSkinnee, TNVSkinForm);

 public:
  explicit TFicheConfigAdminWindowsSkinnee(TComponent* AOwner);
  // The caption is the request's title; true when a page shows.
  bool Initialiser(const TypeParamConfigAdminWindows& ARequete, ISessionsClientsHttp* ASessions, IAttente* AAttente);
  TFrameConfigAdminWindows* Frame() const { return FFrame; }

 private:
  void SurToucheEnfoncee(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void SurDemandeFermeture(TObject* ASender, bool& APeutFermer);
  TFrameConfigAdminWindows* FFrame = nullptr;
};

class TFicheConfigAdminWindows : public forms::TForm {
  NV_OBJET(TFicheConfigAdminWindows, forms::TForm);

 public:
  explicit TFicheConfigAdminWindows(TComponent* AOwner);
  ~TFicheConfigAdminWindows() override;
  bool Initialiser(const TypeParamConfigAdminWindows& ARequete, ISessionsClientsHttp* ASessions, IAttente* AAttente);
  TFrameConfigAdminWindows* Frame() const { return FFrame; }
  // The registered message that asks the program to stop.
  uint32_t MessageArretDemande() const { return FMessageArret; }
  // Reads the stop requests waiting (the timer does it every 200 ms); true
  // when one came from an admitted process (see EcouteurArretAdminWindows.h).
  bool LireDemandesArret();

 protected:
  void DoShow() override;

 private:
  void ContraindreTailleMinimale();
  void SurToucheEnfoncee(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void SurDemandeFermeture(TObject* ASender, bool& APeutFermer);
  void SurFermeture(TObject* ASender, forms::TCloseAction& AAction);
  void SurMinuterie(TObject* ASender);
  TFrameConfigAdminWindows* FFrame = nullptr;
  uint32_t FMessageArret = 0;
  std::unique_ptr<TEcouteurArretAdminWindows> FEcouteur;
  TTimer* FMinuterie = nullptr;
};
