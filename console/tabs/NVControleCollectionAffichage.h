// The tab strip: one collection of display objects shown as a row (or a
// column) of painted tabs, one per visible object. A left click activates
// the tab's object; resting the mouse on a tab (about 1.6 s) or a right
// click opens a menu of its sub-objects, from which a choice activates the
// chosen one with its parents. The strip never scrolls nor wraps: short
// of room it first switches every tab to its short caption, then narrows
// the tabs that are not current. Tabs take no focus; the strip no keys.
#pragma once

#include <vector>

#include "console/objects/ObjetAffichage.h"
#include "drawing/colours/TypeJeuCouleur.h"
#include "platform/forms/Menus.h"
#include "platform/forms/controls/Panel.h"
#include "platform/loop/Timer.h"

namespace affichage {

NV_ENUM(TOrientationGraphicTab, OGT_Horizontal, OGT_Vertical);
NV_ENUM(TypeLookCollectionAffichage, lookMainForm, lookParam);

using TNotifyActionObjetAffichage = TDelegate<void(TObject* ASender, TObjetAffichage* AObjetAffichage)>;
using TNotifyQueryActionObjetAffichage =
    TDelegate<void(TObject* ASender, TObjetAffichage* AObjetAffichage, bool& AActiver)>;

class TNVControleCollectionAffichage;

// One painted tab (no window of its own) for one display object.
class TGraphicTab : public forms::TGraphicControl {
  NV_OBJET(TGraphicTab, forms::TGraphicControl);

 public:
  TGraphicTab(TNVControleCollectionAffichage* AOwner, TObjetAffichage* AObjet);
  ~TGraphicTab() override;
  // The set-up that asks the tab's own virtual operations; the strip runs it
  // right after making the tab.
  virtual void Initialiser();

  bool EstCourant() const;
  // From screen coordinates unless AEnCoordonneesClient; the current tab
  // answers for its caption's width only.
  bool ContientPoint(forms::TPoint APoint, bool AEnCoordonneesClient) const;
  // The bottom-left corner, in screen coordinates.
  forms::TPoint PointMenu() const;
  // The caption at a level: 0 the caption, 1 the short one when it has one.
  String TexteSelonNiveau(int ANiveau) const;
  // The bold width of a text plus twice the scaled 6-pixel margin, at least 40.
  int LargeurTexte(StringView ATexte) const;
  // Takes the given text (none: the caption at the strip's level) and sets
  // the tab's length from it.
  void AjusterTaille(const String* ATexte = nullptr);
  // The hover menu (also the right click): only for tabs with AvecMenu and a
  // point inside the tab; answers whether a menu showed.
  bool AfficherMenu(forms::TPoint APointEcran);

  virtual void DessinerTexte();
  // A new menu of the object's sub-collection, or none.
  virtual forms::TPopupMenu* CreerMenu();
  virtual bool GetReactiverSiCourant() const { return false; }
  // A screen zone, besides the tab, that keeps the menu open.
  virtual bool PointDansZoneMenu(forms::TPoint) const { return false; }
  virtual void DessinerSeparateur();
  virtual void DessinerFondCourant();
  virtual void DessinerFondSurvol();
  virtual void DessinerFond();
  virtual void PreparerPolice();
  virtual forms::TRect RectTexte();
  virtual int LargeurPreferee(int ANiveau) const;

  TObjetAffichage* ObjetAffichage() const { return FObjetAffichage; }
  TNVControleCollectionAffichage* Controle() const { return FControle; }
  bool AvecMenu() const { return FAvecMenu; }
  const String& Texte() const { return FTexte; }
  bool BoutonEnfonce() const { return FBoutonEnfonce; }
  bool Survole() const { return FSurvole; }
  bool ReactiverSiCourant() const { return FReactiverSiCourant; }

 protected:
  void Paint() override;
  void Click() override;
  void MouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int AX, int AY) override;
  void MouseUp(forms::TMouseButton AButton, forms::TShiftState AShift, int AX, int AY) override;
  void DoContextPopup(forms::TPoint AMousePos, bool& AHandled) override;
  void WndProc(forms::TMessage& AMessage) override;

 private:
  friend class TNVControleCollectionAffichage;
  friend class TUTabTimer;
  void EntreeSouris();
  void SortieSouris();
  void FermerMenuSurvol();
  void SurClicMenu(TObject* ASender);
  void RemplirMenu(forms::TMenuItem* AParent, TCollectionAffichage* ACollection);
  void AppliquerPolice();

  TObjetAffichage* FObjetAffichage;
  TNVControleCollectionAffichage* FControle;
  bool FAvecMenu = true;
  String FTexte;
  bool FBoutonEnfonce = false;
  bool FSurvole = false;
  bool FReactiverSiCourant = false;
};

// The tabs' class reference: makes a tab of the class for an object.
using TClasseGraphicTab = TGraphicTab* (*)(TNVControleCollectionAffichage* AOwner, TObjetAffichage* AObjet);

class TNVControleCollectionAffichage : public forms::TCustomPanel {
  NV_OBJET(TNVControleCollectionAffichage, forms::TCustomPanel);

 public:
  // The private message on which the strip frees a closed menu.
  static constexpr UINT WM_LIBERER_MENU = 0x900;

  explicit TNVControleCollectionAffichage(forms::TComponent* AOwner);
  ~TNVControleCollectionAffichage() override;

  // Shows another collection (none clears the strip).
  void AffecterCollection(TCollectionAffichage* ACollection);
  // Re-synchronises the tabs with the collection.
  virtual void Rafraichir(bool ASansReconstruction);
  // Activates the object named by a dotted address of identifiers; answers
  // the top-level tab when something was activated.
  TGraphicTab* ActiverParAdresse(StringView AAdresse, bool AForcer);
  virtual bool DemanderActivation(TGraphicTab* ATab);
  // Repaints, then raises OnPageActivate (the flag: after an assignment or
  // an activation by address).
  virtual void NotifierActivation(TGraphicTab* ATab, bool AApresAffectation);
  virtual void NiveauCompactionChange() {}
  virtual void SupprimerOnglets();
  virtual void Arranger();
  TGraphicTab* OngletDe(const TObjetAffichage* AObjet) const;
  TGraphicTab* OngletParID(StringView AID) const;

  TCollectionAffichage* Collection() const { return FCollection; }
  int NiveauCompaction() const { return FNiveauCompaction; }
  // In the reverse of the collection's order.
  const std::vector<TGraphicTab*>& Onglets() const { return FOnglets; }
  TypeLookCollectionAffichage Look() const { return FLook; }
  void SetLook(TypeLookCollectionAffichage ALook);
  forms::TTextAlign Alignment() const { return FAlignment; }
  void SetAlignment(forms::TTextAlign AAlignment);
  TOrientationGraphicTab Orientation() const { return FOrientation; }
  void SetOrientation(TOrientationGraphicTab AOrientation) { FOrientation = AOrientation; }
  void SetEnabled(bool AValue) override;

  TClasseGraphicTab ClasseOnglet;
  TJeuxCouleurs JeuxCouleurs{};
  TNotifyQueryActionObjetAffichage OnQueryPageActivate;
  TNotifyActionObjetAffichage OnPageActivate;
  TNotifyActionObjetAffichage OnPageEnter;
  TNotifyActionObjetAffichage OnPageLeave;

 protected:
  void Paint() override;
  void Resize() override;
  void ChangeScale(int AM, int AD, bool AIsDpiChange) override;
  void WndProc(forms::TMessage& AMessage) override;

 private:
  friend class TGraphicTab;
  TGraphicTab* CreerOnglet(TObjetAffichage* AObjet);

  TCollectionAffichage* FCollection = nullptr;
  int FNiveauCompaction = 0;
  forms::TTextAlign FAlignment = forms::taLeftJustify;
  TOrientationGraphicTab FOrientation = OGT_Horizontal;
  std::vector<TGraphicTab*> FOnglets;  // owned
  TypeLookCollectionAffichage FLook = lookMainForm;
  // Closed menus waiting for their message; a menu whose tab went first is gone already.
  std::vector<forms::TComponentRef<forms::TPopupMenu>> FMenusALiberer;
};

// The hover timer shared by every strip: it counts the rest of the mouse on
// a tab and opens its menu; made on the first hover, freed with the last strip.
class TUTabTimer : public TTimer {
  NV_OBJET(TUTabTimer, TTimer);

 public:
  explicit TUTabTimer(TComponent* AOwner);
  // The shared instance, made when asked for the first time.
  static TUTabTimer* Instance(bool ACreer);

  TGraphicTab* Onglet = nullptr;
  // Time of day (ms) at which the last menu closed, 0 before any.
  uint64_t HeureFermeture = 0;
  int DelaiOuverture = 1500;
  int Ecoule = 0;

 private:
  void SurTop(TObject* ASender);
};

}  // namespace affichage
