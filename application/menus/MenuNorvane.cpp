/*
 * Puts the internal-use entries at the head of a menu. Configurer first asks EstVisible, then
 * inserts everything at index 0, so whatever is inserted last ends up on top. The environment
 * entries share one application information object: their Update reads it to set the check mark
 * and their Execute writes the choice back to it.
 */
#include "application/menus/MenuNorvane.h"

#include "application/settings/OptionsCommunProduits.h"
#include "platform/system/Registry.h"

namespace {

constexpr const char16_t* kLibellesEnvironnements[] = {u"Environnement Production", u"Environnement PréProduction",
                                                       u"Environnement Développement"};

}  // namespace

TMenuItemNorvane::~TMenuItemNorvane() {
  // The action is detached before it is deleted, so the item no longer refers to it. An action
  // must not be given to two such items, since each would delete it.
  TBasicAction* action = Action();
  SetAction(nullptr);
  delete action;
}

TActionMenuNorvaneEnvironnement::TActionMenuNorvaneEnvironnement(TComponent* AOwner, uint8_t AEnvironnement,
                                                                 IInformationApplication* AInformationApplication)
    : TActionMenuNorvane(AOwner, kLibellesEnvironnements[AEnvironnement > 2 ? 0 : AEnvironnement]),
      FEnvironnement(AEnvironnement),
      FInformationApplication(AInformationApplication) {}

bool TActionMenuNorvaneEnvironnement::Update() {
  TAction::Update();
  if (FInformationApplication)
    SetChecked(static_cast<uint8_t>(FInformationApplication->GetEnvironnementDeploiement()) == FEnvironnement);
  return true;
}

bool TActionMenuNorvaneEnvironnement::Execute() {
  if (!Enabled() || !FInformationApplication) return false;
  FInformationApplication->SetEnvironnementDeploiement(static_cast<TypeEnvironnementDeploiement>(FEnvironnement));
  return true;
}

bool TMenuNorvane::EstVisible() {
  if (!OptionsCommunProduits.VerifRegistreMenuNorvane) return true;
  HKEY cle = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Norvane\\UsageInterne\\", 0, KEY_READ, &cle) != ERROR_SUCCESS)
    return false;
  char16_t valeur[8] = {};
  DWORD type = 0;
  // The size goes in as the buffer's 16 bytes and comes back as the bytes read: "1" with its
  // terminator gives 4 bytes, so 2 characters, and the trailing null is then stripped. A value too
  // long for the buffer makes the read fail, which hides the menu.
  DWORD taille = sizeof valeur;
  const bool lu = RegQueryValueEx(cle, u"MenuNorvane", &type, valeur, &taille) == ERROR_SUCCESS;
  RegCloseKey(cle);
  if (!lu || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  String texte(valeur, taille / sizeof(char16_t));
  while (!texte.empty() && texte.back() == u'\0') texte.pop_back();
  return texte == u"1";
}

void TMenuNorvane::AjouterSeparateur(TMenuItem* AMenuNorvane) {
  TMenuItem* ligne = new TMenuItem(AMenuNorvane);
  ligne->SetCaption(u"-");
  AMenuNorvane->Insert(0, ligne);
}

void TMenuNorvane::AjouterMenuAction(TMenuItem* AMenuNorvane, TActionMenuNorvane* AAction) {
  TMenuItemNorvane* item = new TMenuItemNorvane(AMenuNorvane);
  item->SetAction(AAction);
  item->SetCaption(AAction->Caption());
  AMenuNorvane->Insert(0, item);
}

bool TMenuNorvane::Configurer(TMenuItem* AMenuNorvane, IInformationApplication* AInformationApplication,
                              const std::vector<TActionMenuNorvane*>& AActions) {
  if (!EstVisible()) return false;
  if (AMenuNorvane->Count() > 0) AjouterSeparateur(AMenuNorvane);
  // Walked backwards because each insertion goes on top: for actions A, B the loop inserts B then
  // A, and the menu reads A, B.
  for (auto it = AActions.rbegin(); it != AActions.rend(); ++it) AjouterMenuAction(AMenuNorvane, *it);
  if (!AActions.empty()) AjouterSeparateur(AMenuNorvane);
  if (AInformationApplication && AInformationApplication->EnvironnementDeploiementModifiable())
    for (uint8_t e = 0; e <= 2; ++e)
      AjouterMenuAction(AMenuNorvane, new TActionMenuNorvaneEnvironnement(AMenuNorvane, e, AInformationApplication));
  return true;
}
