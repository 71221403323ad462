// Skin data: the component that holds the current colour set of skinned
// windows; the interface the skinned controls expose (ISkinnable), the
// helper that implements it for them (TNVCustomSkinnable), and the walks of
// the control tree that find a parent's skin data and hand a new one down.
// A skinned control does not own its skin data: it takes its nearest
// skinned parent's, and a skin data given to a container reaches every
// skinned control inside it.
#pragma once

#include <functional>

#include "drawing/colours/TypeJeuCouleur.h"
#include "platform/core/Interface.h"
#include "platform/forms/core/Control.h"
#include "platform/forms/core/WinControl.h"

class TNVSkinData : public forms::TComponent {
  NV_OBJET(TNVSkinData, forms::TComponent);

 public:
  // Both colour sets NEUTRE.
  explicit TNVSkinData(forms::TComponent* owner);

  TJeuxCouleurs JeuxCouleurs;
  TJeuxCouleurs JeuxCouleursSecondaire;

  // Copies the set; nothing is notified.
  void SetJeuxCouleurs(const TJeuxCouleurs& jeu) { JeuxCouleurs = jeu; }
};

using TEventInitSkinData = std::function<void(TNVSkinData* ANVSkinData)>;

struct ISkinnable : IInterface {
  NV_IID("{ADFAF31E-B697-40A4-917B-A68180A263C9}", IInterface);
  virtual TNVSkinData* GetNVSkinData() = 0;
  virtual void SetNVSkinData(TNVSkinData* ASkinData) = 0;
  virtual bool IsInitialized() = 0;
  virtual TEventInitSkinData GetOnInitialiseSkinData() = 0;
  virtual void SetOnInitialiseSkinData(TEventInitSkinData AEventInitSkinData) = 0;
  virtual bool GetUseSkinFont() = 0;
  virtual void SetUseSkinFont(bool AUseSkinFont) = 0;
  virtual void ResetSkinData(bool ATraiteControleFils) = 0;
};

// What a skinned control delegates its ISkinnable to.
class TNVCustomSkinnable {
 public:
  explicit TNVCustomSkinnable(forms::TControl* AControl) : FControl(AControl) {}
  TNVCustomSkinnable(const TNVCustomSkinnable&) = delete;
  TNVCustomSkinnable& operator=(const TNVCustomSkinnable&) = delete;

  TNVSkinData* GetNVSkinData() const { return FNVSkinData; }
  // Nothing when it is attached already; otherwise attaches it, hands it to
  // the skinned controls inside, then fires the event (not for nil).
  void SetNVSkinData(TNVSkinData* ASkinData);
  TEventInitSkinData GetOnInitialiseSkinData() const { return FOnInitialiseSkinData; }
  void SetOnInitialiseSkinData(TEventInitSkinData AEventInitSkinData) {
    FOnInitialiseSkinData = std::move(AEventInitSkinData);
  }
  // True while the control is being designed; otherwise whether skin data is attached.
  bool IsInitialized() const;
  // Attaches the nearest initialised skinned parent's skin data.
  bool Init();
  void InitSiNecessaire();
  bool GetUseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool AUseSkinFont) { FUseSkinFont = AUseSkinFont; }
  // True: detaches the whole subtree; false: this control only.
  void ResetSkinData(bool ATraiteControleFils);

 private:
  TNVSkinData* FNVSkinData = nullptr;
  TEventInitSkinData FOnInitialiseSkinData;
  bool FUseSkinFont = true;
  forms::TControl* FControl = nullptr;
};

// False for no helper.
inline bool IsInitialized(const TNVCustomSkinnable* skinnable) { return skinnable && skinnable->IsInitialized(); }

class TOutilSkinnable {
 public:
  TOutilSkinnable() = delete;
  // The skin data of the nearest skinned parent that is initialised,
  // through parents that are not skinned.
  static bool FindParentSkinData(forms::TControl* AControl, TNVSkinData*& ASkinData);
  // Gives the skin data to each skinned control inside (which carries it
  // further down), walking through the children that are not skinned.
  static void PropagateSkinData(forms::TControl* AControl, TNVSkinData* ASkinData);
};
