// The console's orange colour set made the skin's current one for a test's
// pictures, as the application does at start-up.
#pragma once

#include "drawing/colours/TypeJeuCouleur.h"
#include "drawing/skin/I_GestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"

namespace essai_entites {

inline void AppliquerJeuCouleursConsole() {
  RefPtr<IGestionSkin> skin;
  if (!TSingletonDictionnaireExtensions::TryGet(skin) || !skin) return;
  TJeuxCouleurs jeu;
  jeu.CouleurClaire = 0x00BDDBF1;
  jeu.CouleurMoyen = 0x0080CAFF;
  jeu.CouleurFoncee = 0x000084E1;
  jeu.CouleurSombre = 0x000361B9;
  skin->SetJeuCouleursCourant(jeu);
}

}  // namespace essai_entites
