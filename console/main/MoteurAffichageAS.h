// The display engine of a managed entity's tabs in the main window. Each tab
// is a display object (TOngletAS) that knows its entity and the factory of
// its frame (IInstanciateurFrameAS), asked for a new frame each time the tab
// is displayed. The strip (TNVControleCollectionAffichageAS) shows the tabs
// as a column of painted tabs (TGraphicOngletAS), each with its state image
// at the left and its caption beside it, and raises its display-change event
// after a tab was chosen, the current one included: clicking the current tab
// displays it again.
//
// Activating a tab on behalf of the user first asks its entity to unlock
// (the login): a refused or cancelled login leaves the current tab as it is.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "console/objects/ObjetAffichage.h"
#include "console/tabs/NVControleCollectionAffichage.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"

class TEntiteAdministrable;
class TNVPngImage;
class TNVSkinFrame;

// Makes the frame of one tab: a new one at each call, owned by AOwner.
struct IInstanciateurFrameAS : IInterface {
  NV_IID("{E5BA6A0D-FAAA-4ACC-86B6-2A635DC0B12F}", IInterface);
  virtual TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) = 0;
};

// The base of the tab-frame factories: each subclass makes one frame class
// for its entity (not owned; the factory lives as long as its tab, which
// goes with the entity).
class TInstanciateurFrameAS : public TAvecInterfaces<TObjetInterfacable, IInstanciateurFrameAS> {
  NV_CLASSE(TInstanciateurFrameAS, TObjetInterfacable);

 public:
  explicit TInstanciateurFrameAS(TEntiteAdministrable* AEntite);

  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override = 0;
  TEntiteAdministrable* Entite() const { return FEntite; }

 private:
  TEntiteAdministrable* FEntite;
};

// The frame factories of the tabs, by tab identifier and kind of entity:
// the screens of each tab register theirs at start-up. The first
// registration whose test accepts the entity answers; none: the tab shows
// its caption instead of a frame.
using TFabriqueInstanciateurFrameAS = std::function<RefPtr<IInstanciateurFrameAS>(TEntiteAdministrable* AEntite)>;
using TFiltreEntiteFrameAS = std::function<bool(TEntiteAdministrable* AEntite)>;
// Answers a number to withdraw it with.
int EnregistrerInstanciateurFrameAS(StringView AIdentifiantOnglet, TFiltreEntiteFrameAS AFiltre,
                                    TFabriqueInstanciateurFrameAS AFabrique);
// For the entities of the class E (or derived).
template <class E>
int EnregistrerInstanciateurFrameAS(StringView AIdentifiantOnglet, TFabriqueInstanciateurFrameAS AFabrique) {
  return EnregistrerInstanciateurFrameAS(
      AIdentifiantOnglet, [](TEntiteAdministrable* AEntite) { return dynamic_cast<E*>(AEntite) != nullptr; },
      std::move(AFabrique));
}
void DesenregistrerInstanciateurFrameAS(int ANumero);
// The factory for that tab of that entity, or none.
RefPtr<IInstanciateurFrameAS> InstanciateurFrameASPour(TEntiteAdministrable* AEntite, StringView AIdentifiantOnglet);

namespace affichage {

// A display object of an entity: its frame's factory (may be none) and the
// entity (not owned). Activating it on behalf of the user asks the entity
// to unlock first; any other activation proceeds.
class TAffichageAS : public TObjetAffichage {
  NV_CLASSE(TAffichageAS, TObjetAffichage);

 public:
  TAffichageAS(StringView AID, TEntiteAdministrable* AEntite);

  TEntiteAdministrable* Entite() const { return FEntite; }

  RefPtr<IInstanciateurFrameAS> InstanciateurFrame;

 private:
  void SurDemandeActivation(TObjetAffichage* AObjet, bool AParUtilisateur, bool& AAutoriser);

  TEntiteAdministrable* FEntite;
};

// One tab of an entity: it owns a sub-collection (its sub-tabs) and its
// three state images, cut from one PNG resource of three pictures side by
// side (normal, disabled, active).
class TOngletAS : public TAffichageAS {
  NV_CLASSE(TOngletAS, TAffichageAS);

 public:
  TOngletAS(StringView AID, TEntiteAdministrable* AEntite);
  ~TOngletAS() override;

  // Made and added to ACollection under AID; none when the identifier is
  // taken there (nothing is added then).
  static TOngletAS* Creer(TCollectionAffichage* ACollection, StringView AID, TEntiteAdministrable* AEntite);

  // An empty name frees the three images; otherwise the resource is loaded
  // at its own size (no density scaling) and cut in three. A resource that
  // does not exist raises EInvalidGraphic, the images left as they were.
  void ChargerImagesEtats(StringView ANomRessource);

  TNVPngImage* ImageNormale() const { return FImageNormale.get(); }
  TNVPngImage* ImageInactive() const { return FImageInactive.get(); }
  TNVPngImage* ImageActive() const { return FImageActive.get(); }

 private:
  std::unique_ptr<TNVPngImage> FImageNormale, FImageInactive, FImageActive;
};

// The painted tab of one TOngletAS: the state image at the left, centred
// vertically (scaled down when the tab is too small for it), the caption
// beside it, wrapped over at most three lines; the current tab on a rounded
// rectangle of the strip's dark colour, the hovered one on its light colour.
class TGraphicOngletAS : public TGraphicTab {
  NV_OBJET(TGraphicOngletAS, TGraphicTab);

 public:
  TGraphicOngletAS(TNVControleCollectionAffichage* AOwner, TObjetAffichage* AObjet);

  void DessinerTexte() override;
  bool GetReactiverSiCourant() const override { return true; }
  void DessinerSeparateur() override {}
  void DessinerFondCourant() override;
  void DessinerFondSurvol() override;
  void DessinerFond() override;
  void PreparerPolice() override;
  // The larger of 1.1 times the normal image's height and the text
  // rectangle's height.
  int LargeurPreferee(int ANiveau) const override;
  // From 1.1 times the image's width to the tab's right edge, three times
  // the height of "0" high, from the top.
  forms::TRect RectTexte() override;
  // Only a tab whose sub-collection shows something has a menu.
  forms::TPopupMenu* CreerMenu() override;

  // The normal image's size (0 x 0 without one).
  forms::TPoint TailleImage() const;
  // Three times the height of "0" in the tab's font.
  int HauteurRectTexte() const;
  // The image that shows in the tab's state, or none.
  TNVPngImage* ImageEtat() const;
  // Where the image is drawn (empty without one).
  forms::TRect RectImage() const;

 private:
  TOngletAS* Onglet() const;
  void DessinerRectangleArrondi(forms::TColor ACouleur);
  void DessinerImage();
};

using TNotifyChangementAffichage = TDelegate<void(TObject* ASender, TObjetAffichage* AObjetAffichage)>;

// The strip of an entity's tabs: a column, each tab as wide as the strip.
class TNVControleCollectionAffichageAS : public TNVControleCollectionAffichage {
  NV_OBJET(TNVControleCollectionAffichageAS, TNVControleCollectionAffichage);

 public:
  explicit TNVControleCollectionAffichageAS(forms::TComponent* AOwner);

  // Repaints, raises the display-change event with the tab's object (or,
  // when its sub-collection shows items, with that sub-collection's current
  // object), then lays the tabs out again.
  void NotifierActivation(TGraphicTab* ATab, bool AApresAffectation) override;
  // A rebuild that keeps the current tab does not display it again: only a
  // new current tab raises the display-change event then.
  void Rafraichir(bool ASansReconstruction) override;
  void SupprimerOnglets() override;

  // Raised after a tab was chosen.
  TNotifyChangementAffichage OnChangementAffichage;

 protected:
  // The skin's background under and below the tabs, as the tabs' own.
  void Paint() override;

 private:
  bool FReconstruction = false;
  // The object of the last display-change event (compared, never used).
  TObjetAffichage* FDernierAffiche = nullptr;
};

}  // namespace affichage
