// What the banners of the managed entities share: a button bound to one of
// the entity's actions, with the elevation shield before its caption when the
// action will ask for the administrator's rights; the state diode, painted
// from the picture of its name (a coloured disc when the program has no such
// picture); and the banner frame itself, which follows its entity (its
// state changes and its periodic refresh, through a companion: a frame is
// not an interface object) and keeps its buttons 6 pixels from the right
// edge of its status panel.
#pragma once

#include "administration/entities/EntiteAdministrable.h"
#include "console/main/InstanciateurFrameAdminServeur.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVFrame.h"
#include "platform/forms/core/WinControl.h"

class TGestionServeurAdministre;
class TNVLabel;
class TNVSkinPanel;
namespace forms {
class TMainMenu;
class TBitmap;
class TPanel;
}

class TBoutonActionBandeau : public TNVButton {
  NV_OBJET(TBoutonActionBandeau, TNVButton);

 public:
  explicit TBoutonActionBandeau(TComponent* AOwner);
  ~TBoutonActionBandeau() override;
  // The width that shows the caption (and the shield).
  int LargeurIdeale();
  // Its action changes its meaning ("Arrêter la publication" becomes
  // "Publier la base"): the second press of a double click, after a click,
  // is the rest of that double click, not a second request.
  void Click() override;
  void Dispatch(forms::TMessage& AMessage) override;

 private:
  // Its last press made a click.
  bool FClique = false;
};

class TDiodeBandeau : public forms::TGraphicControl {
  NV_OBJET(TDiodeBandeau, forms::TGraphicControl);

 public:
  explicit TDiodeBandeau(TComponent* AOwner);
  const String& NomImage() const { return FNomImage; }
  void SetNomImage(StringView ANom);

 protected:
  void Paint() override;

 private:
  String FNomImage;
};

// A line of the banner's status: cut to a width narrower than its text (the
// buttons beside it), it ends with "..." after the last whole character that
// fits, never in the middle of a letter; its whole text is its hint.
class TLibelleBandeau : public TNVLabel {
  NV_OBJET(TLibelleBandeau, TNVLabel);

 public:
  using TNVLabel::TNVLabel;
  // The text drawn at its width.
  String TexteAffiche() const { return GetLabelText(); }

 protected:
  String GetLabelText() const override;
};

// The banner's bottom line, in the colour set's dark colour.
class TSeparateurBandeau : public forms::TGraphicControl {
  NV_OBJET(TSeparateurBandeau, forms::TGraphicControl);

 public:
  explicit TSeparateurBandeau(TComponent* AOwner) : TGraphicControl(AOwner) {}
  forms::TColor Couleur() const { return FCouleur; }
  void SetCouleur(forms::TColor ACouleur);

 protected:
  void Paint() override;

 private:
  forms::TColor FCouleur = forms::clBlack;
};

class TFrameBandeauEntite : public TNVSkinFrame, public TLargeurMinimaleBandeau {
  NV_OBJET(TFrameBandeauEntite, TNVSkinFrame);

 public:
  TFrameBandeauEntite(TComponent* AOwner, TNVSkinData* ASkinData, forms::TColor ACouleurFond);
  ~TFrameBandeauEntite() override;

  // Subscribes to the entity's notifications and periodic refresh.
  void Attacher(TGestionServeurAdministre* AEntite);
  TGestionServeurAdministre* EntiteBandeau() const { return FEntite; }
  forms::TMainMenu* MainMenu() const { return FMainMenu; }
  void SetMainMenu(forms::TMainMenu* AMenu) { FMainMenu = AMenu; }

  // The notifications of the entity and its periodic refresh.
  virtual void SurSignalement() {}
  virtual void SurChangementEtat() {}
  virtual void ActualiserAffichage() {}

  // The buttons at the right of the status panel, 6 pixels from its edge,
  // one above the other.
  void PanelEtatPostResize();
  // The narrowest banner that keeps its buttons whole beside the start of
  // its status lines.
  int LargeurMinimale() override;

  TNVSkinPanel* PanelEtat = nullptr;
  TSeparateurBandeau* PanelSeparation = nullptr;

 protected:
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  // The buttons placed by PanelEtatPostResize, top first.
  virtual std::vector<TBoutonActionBandeau*> BoutonsDroite() { return {}; }
  int Echelle(int AValeur) const;
  static TNVLabel* NouveauLibelle(TComponent* AOwner, forms::TWinControl* AParent, int ATaille);
  // The status lines beside the title: those with a text centred together
  // on the title's middle (one alone on it), each ending before the buttons;
  // under the title, from its left, when they have no room beside it; cut
  // before the buttons when they have none there either (the whole text in
  // the hint). Called after each display and each placing of the buttons.
  void PlacerLignesEtat(TNVLabel* ATitre, const std::vector<TNVLabel*>& ALignes);
  // What PanelEtatPostResize calls once the buttons are placed.
  virtual void ApresPlacementBoutons() {}

 private:
  class TCompagnon;
  void PanelEtatResize(TObject*);
  TRefEntite<TGestionServeurAdministre> FEntite;  // not owned; nil once it goes
  // The title's own top (at 96 PPI) while status lines under it moved it up; -1 else.
  int FHautTitre96 = -1;
  forms::TMainMenu* FMainMenu = nullptr;          // not owned
  RefPtr<TCompagnon> FCompagnon;
};
