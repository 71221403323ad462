#include "console/main/FusionMenusAdminServeur.h"

#include <algorithm>

#include "console/elevation/AdministrationWindows.h"
#include "foundation/containers/Comparaisons.h"
#include "platform/forms/Menus.h"

namespace {

bool SansGestionnaire(const TMenuItem* AItem) { return !AItem->OnClick && AItem->Count() == 0; }

// Where a new item of that group index goes against an existing sub-item:
// -1 before it, else 0 or +1.
int32_t ComparerNouvelItem(const TMenuItem* ANouveau, int32_t AGroupIndex, const TMenuItem* AExistant) {
  const uint8_t groupeNouveau = static_cast<uint8_t>(AGroupIndex);
  const uint8_t groupeExistant = static_cast<uint8_t>(AExistant->GroupIndex());
  if (groupeNouveau != groupeExistant) return groupeNouveau < groupeExistant ? -1 : 1;
  if (ANouveau->IsLine()) return -1;
  if (AExistant->IsLine()) return 1;
  if (SansGestionnaire(ANouveau)) return -1;
  if (SansGestionnaire(AExistant)) return 1;
  int32_t ordre = 0;
  ComparerChaines(ANouveau->Caption(), AExistant->Caption(), ordre);
  return ordre;
}

}  // namespace

TFusionMenusAdminServeur::TFusionMenusAdminServeur(TComponent* AOwner, forms::TMainMenu* AMenu)
    : TComponent(AOwner), FMenu(AMenu) {}

// The added items belong to the owner, which frees them with itself.
TFusionMenusAdminServeur::~TFusionMenusAdminServeur() = default;

void TFusionMenusAdminServeur::InsererEnOrdre(TMenuItem* APere, TMenuItem* AItem, int32_t AGroupIndex,
                                              const TMenuItem* AApres) {
  int debut = 0;
  // Groups still come first: an item of another group goes by its group.
  if (AApres && AApres->Parent() == APere &&
      static_cast<uint8_t>(AApres->GroupIndex()) == static_cast<uint8_t>(AGroupIndex))
    debut = APere->IndexOf(AApres) + 1;
  int indice = APere->Count();
  for (int i = debut; i < APere->Count(); ++i)
    if (ComparerNouvelItem(AItem, AGroupIndex, APere->Items(i)) < 0) {
      indice = i;
      break;
    }
  // An entity's action never goes after the window's own last entry of its
  // group ("Quitter" ends "Fichier"): by its caption alone, the connection
  // action went before it as "Interrompre" and after it as "Se connecter" or
  // "Se déconnecter", so the order changed with the state at the merge.
  if (AItem->Action() && !dynamic_cast<TActionVerifierFilsVisible*>(AItem->Action()) && !AItem->IsLine() &&
      indice == APere->Count() && indice > debut) {
    const TMenuItem* dernier = APere->Items(indice - 1);
    if (!dernier->IsLine() && static_cast<uint8_t>(dernier->GroupIndex()) == static_cast<uint8_t>(AGroupIndex) &&
        std::find(FMenusAjoutes.begin(), FMenusAjoutes.end(), dernier) == FMenusAjoutes.end())
      indice = indice - 1;
  }
  APere->Insert(indice, AItem);
  AItem->SetGroupIndex(AGroupIndex);
  FMenusAjoutes.push_back(AItem);
}

TMenuItem* TFusionMenusAdminServeur::InsererSeparateur(TMenuItem* APere, int32_t AGroupIndex, const TMenuItem* AApres) {
  auto* separateur = new TMenuItem(Owner());
  separateur->SetCaption(cLineCaption);
  InsererEnOrdre(APere, separateur, AGroupIndex, AApres);
  return separateur;
}

void TFusionMenusAdminServeur::FusionnerMenus(const std::vector<TypeInfosMenus>& AInfos) {
  if (!FMenu) return;
  const bool bouclier = FIndexImageElevation >= 0 && !UtilisateurAdministrateurWindows();
  for (const TypeInfosMenus& infos : AInfos) {
    TMenuItem* courant = FMenu->Items();
    for (const TypeInfosMenuPere& pere : infos.MenusPeres) {
      TMenuItem* trouve = courant->Find(pere.Caption);
      if (!trouve) {
        if (pere.Break) InsererSeparateur(courant, pere.GroupIndex);
        trouve = new TMenuItem(Owner());
        trouve->SetCaption(pere.Caption);
        trouve->SetAction(new TActionVerifierFilsVisible(Owner(), pere.Caption, trouve));
        InsererEnOrdre(courant, trouve, pere.GroupIndex);
      }
      courant = trouve;
    }
    // An action's caption may follow its state (a service to install,
    // start or stop; an application named once it answers), so captions
    // alone would order one entry's items by the moment of the merge: after
    // the first, each goes after the one listed before it.
    const TMenuItem* precedent = nullptr;
    for (const TypeAction& action : infos.Actions) {
      if (!action.Action) continue;
      if (action.Options.Contains(OFM_Break))
        precedent = InsererSeparateur(courant, action.Action->GroupIndex(), precedent);
      auto* item = new TMenuItem(Owner());
      item->SetAction(action.Action);
      if (action.Options.Contains(OFM_Elevation) && bouclier) item->SetImageIndex(FIndexImageElevation);
      InsererEnOrdre(courant, item, action.Action->GroupIndex(), precedent);
      precedent = item;
    }
  }
  // Every parent's visibility at once, then the lines of each menu.
  TMenuItem* barre = FMenu->Items();
  for (int i = 0; i < barre->Count(); ++i) {
    TMenuItem* haut = barre->Items(i);
    for (int j = 0; j < haut->Count(); ++j) haut->Items(j)->InitiateAction();
    haut->RethinkLines();
  }
}

void TFusionMenusAdminServeur::SupprimerMenusAjoutes() {
  // Children were added after their parents: the last first leaves no item
  // freed under a parent that goes later.
  while (!FMenusAjoutes.empty()) {
    TMenuItem* item = FMenusAjoutes.back();
    FMenusAjoutes.pop_back();
    if (TMenuItem* pere = item->Parent()) pere->Remove(item);
    auto* verification = dynamic_cast<TActionVerifierFilsVisible*>(item->Action());
    delete item;
    delete verification;
  }
}
