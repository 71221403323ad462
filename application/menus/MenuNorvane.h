// The internal-use part of a menu: a few given actions and the choice of the
// deployment environment, shown only where the local machine's registry
// allows it (when the option VerifRegistreMenuNorvane asks to check).
#pragma once

#include <vector>

#include "application/information/I_InformationApplication.h"
#include "platform/loop/ActnList.h"
#include "platform/loop/Menus.h"

// A menu item that owns its action: the action goes with the item.
class TMenuItemNorvane : public TMenuItem {
  NV_OBJET(TMenuItemNorvane, TMenuItem);

 public:
  using TMenuItem::TMenuItem;
  ~TMenuItemNorvane() override;
};

class TActionMenuNorvane : public TAction {
  NV_OBJET(TActionMenuNorvane, TAction);

 public:
  TActionMenuNorvane(TComponent* AOwner, StringView ACaption) : TAction(AOwner) { SetCaption(ACaption); }
};

// The choice of one deployment environment (0 production, 1 staging, 2
// development): checked when it is the application's, chosen when run.
class TActionMenuNorvaneEnvironnement : public TActionMenuNorvane {
  NV_OBJET(TActionMenuNorvaneEnvironnement, TActionMenuNorvane);

 public:
  TActionMenuNorvaneEnvironnement(TComponent* AOwner, uint8_t AEnvironnement,
                                  IInformationApplication* AInformationApplication);
  uint8_t Environnement() const { return FEnvironnement; }
  bool Update() override;
  bool Execute() override;

 private:
  uint8_t FEnvironnement;
  RefPtr<IInformationApplication> FInformationApplication;
};

class TMenuNorvane {
 public:
  TMenuNorvane() = delete;

  // True when the option does not ask to check; otherwise when the value
  // "MenuNorvane" of the local machine's key "Software\Norvane\UsageInterne\"
  // reads "1".
  static bool EstVisible();
  static void AjouterSeparateur(TMenuItem* AMenuNorvane);
  static void AjouterMenuAction(TMenuItem* AMenuNorvane, TActionMenuNorvane* AAction);
  // From the top: the environments (2, 1, 0) when they can change, a line
  // when actions are given, the actions, a line when the menu had items, the
  // former items. Answers EstVisible (nothing added when false).
  static bool Configurer(TMenuItem* AMenuNorvane, IInformationApplication* AInformationApplication,
                         const std::vector<TActionMenuNorvane*>& AActions);
};
