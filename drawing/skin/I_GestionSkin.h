// The skin service: the one place that decides the program's look at
// start-up (the light or dark theme) and hands out the shared skin data of
// skinned windows (number 0: the program's main skin; number 1: the neutral
// skin of dialogs and secondary windows, which follows the application's
// colour-set change event), with the colour sets screens offer to the user.
// Published in the extension dictionary under its GUID. Main thread only.
#pragma once

#include "drawing/colours/TypeJeuCouleur.h"
#include "platform/core/Interface.h"

class TNVSkinData;
class TComponent;

struct IGestionSkin : IInterface {
  NV_IID("{963E875E-9014-4F46-8E76-BC030FBE1F9A}", IInterface);
  // The skin data of that number (0 or 1; another raises), owned by the service.
  virtual TNVSkinData* GetSkinData(int32_t ANumero) = 0;
  // Gives the component (which must answer ISkinnable) the skin data of that number.
  virtual void AppliquerSkinData(TComponent* AComposant, int32_t ANumero) = 0;
  // A copy of the colour set of skin data ANumero.
  virtual TJeuxCouleurs GetJeuCouleursSkinData(int32_t ANumero) = 0;
  // The colour set chosen under that key (raises for a key never set).
  virtual TJeuxCouleurs GetJeuCouleurs(int32_t ACle) = 0;
  // Chooses the set under the key, then gives it to skin data ACle.
  virtual void SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs& AJeu) = 0;
  // ---- The main list (14 sets, sorted by name)
  virtual int32_t GetNombreJeuxCouleurs() = 0;
  // Empty at or past the end; a negative index raises.
  virtual String GetNomJeuCouleurs(int32_t AIndex) = 0;
  // The first set of that name, case ignored.
  virtual bool TrouverJeuCouleurs(StringView ANom, TJeuxCouleurs& AJeu) = 0;
  // "NEUTRE" at or past the end; a negative index raises.
  virtual TJeuxCouleurs GetJeuCouleursParIndex(int32_t AIndex) = 0;
  // ---- The extra list (6 sets, sorted by name)
  virtual int32_t GetNombreJeuxCouleursSupplementaires() = 0;
  virtual String GetNomJeuCouleursSupplementaire(int32_t AIndex) = 0;
  virtual bool TrouverJeuCouleursSupplementaire(StringView ANom, TJeuxCouleurs& AJeu) = 0;
  // The extra family's "Bleu" at or past the end.
  virtual TJeuxCouleurs GetJeuCouleursSupplementaireParIndex(int32_t AIndex) = 0;
  // ---- A set held for callers; nothing else reads it.
  virtual TJeuxCouleurs GetJeuCouleursCourant() = 0;
  virtual void SetJeuCouleursCourant(const TJeuxCouleurs& AJeu) = 0;
};
