// The display objects of the console's pages and their ordered collections:
// a tree with no drawing in it. Each collection has at most one current
// object; an object may own a sub-collection. The update pass asks every
// object, through the handler its creator installed, whether it is visible
// and active and what its texts are, and reports what changed; the
// activation asks every concerned level first (any may refuse), then sends
// the leave and activation notifications. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/colours/TypeJeuCouleur.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Delegate.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/core/Types.h"

class TObject;
class TDictionnaireObjetParClasseEx;
class TDictionnaireExtensions;
namespace forms {
class TBitmap;
}

// In a namespace of their own: the managed entities' model below keeps a
// simpler collection of tabs under the same global name.
namespace affichage {

NV_ENUM(TypeChangementUpdateCollectionAffichage, CUCA_Structure, CUCA_Libelles);
NV_SET(TypeChangementsUpdateCollectionAffichage, TypeChangementUpdateCollectionAffichage);

// What an update handler answers, by address: the first two written by the
// handler; the third makes the pass count the object as changed anyway.
struct TypeEtatUpdateObjetAffichage {
  bool Visible = true;
  bool Actif = true;
  bool ForcerChangement = false;
};

class TObjetAffichage;
class TCollectionAffichage;

using TNotifyUpdateObjetAffichage =
    TDelegate<void(TObject* AContexte, TObjetAffichage* AObjet, TypeEtatUpdateObjetAffichage* AEtat)>;
using TNotifyActivateObjetAffichage =
    TDelegate<void(TObjetAffichage* AObjet, bool AParUtilisateur, bool AEstCible)>;
using TNotifyQueryActivateObjetAffichage =
    TDelegate<void(TObjetAffichage* AObjet, bool AParUtilisateur, bool& AAutoriser)>;
using TNotifyLeaveObjetAffichage = TDelegate<void(TObjetAffichage* AObjet, bool AParUtilisateur)>;

class TCollectionAffichage {
 public:
  explicit TCollectionAffichage(TObjetAffichage* AOwner);
  // Frees every object it holds (each its own sub-collection).
  ~TCollectionAffichage();
  TCollectionAffichage(const TCollectionAffichage&) = delete;
  TCollectionAffichage& operator=(const TCollectionAffichage&) = delete;

  // Adds at the end and answers the position; -1, with nothing added, when an
  // object of the same identifier (case ignored) is already here.
  int Ajouter(TObjetAffichage* AObjetAffichage);
  int IndexOf(const TObjetAffichage* AObjetAffichage) const;
  int Nombre() const { return static_cast<int>(FObjets.size()); }
  // The objects whose Visible is set (Actif plays no part).
  int NombreVisibles() const;
  // None past the end.
  TObjetAffichage* GetItemFromIndex(uint32_t AIndex) const;
  TObjetAffichage* Items(uint32_t AIndex) const { return GetItemFromIndex(AIndex); }
  // The first object whose identifier equals AID once both are upper-cased
  // with the user locale's rules; this level only.
  TObjetAffichage* GetItemFromID(StringView AID) const;
  // Replaces the borrowed dictionaries; objects already here keep theirs.
  void AffecterDictionnaires(TDictionnaireObjetParClasseEx* ADictionnaireObjets, TDictionnaireExtensions* AExtensions);
  // The update pass: asks every object, updates the sub-collections of the
  // visible and active ones, and reports what changed.
  void Update(TObject* AContexte, TypeChangementsUpdateCollectionAffichage& AChangements);

  TObjetAffichage* Owner() const { return FOwner; }
  void SetOwner(TObjetAffichage* AOwner) { FOwner = AOwner; }
  // Writing stores the object, with no other effect and no check.
  TObjetAffichage* ObjetAffichageCourant() const { return FObjetAffichageCourant; }
  void SetObjetAffichageCourant(TObjetAffichage* AObjet) { FObjetAffichageCourant = AObjet; }
  TDictionnaireObjetParClasseEx* Objets() const { return FDictionnaireObjets; }
  TDictionnaireExtensions* Extensions() const { return FExtensions; }

 private:
  TDictionnaireObjetParClasseEx* FDictionnaireObjets = nullptr;  // borrowed
  TDictionnaireExtensions* FExtensions = nullptr;                 // borrowed
  TObjetAffichage* FObjetAffichageCourant = nullptr;
  std::vector<TObjetAffichage*> FObjets;  // owned
  TObjetAffichage* FOwner;
};

class TObjetAffichage : public TObjetInterfacable {
  NV_CLASSE(TObjetAffichage, TObjetInterfacable);

 public:
  // Visible and active; held by its collection, never freed by references.
  explicit TObjetAffichage(StringView AID);
  ~TObjetAffichage() override;

  // Makes a T (a display object) and adds it to ACollection when one is
  // given. An object that could not be added (its identifier is taken) is
  // freed at once and none is answered: nobody would ever free it.
  template <class T, class... A>
  static T* Creer(TCollectionAffichage* ACollection, StringView AID, A&&... AArgs) {
    T* objet = NewObject<T>(AID, std::forward<A>(AArgs)...);
    if (ACollection && ACollection->Ajouter(objet) < 0) {
      objet->Free();
      return nullptr;
    }
    return objet;
  }

  // Sets the owned sub-collection (the old one, if any, is freed) and hands
  // it this object's dictionaries.
  void AffecterSousCollection(TCollectionAffichage* ACollection);
  // The position in its collection, -1 without one.
  int Position() const;
  // The owner of its collection, or none.
  TObjetAffichage* Parent() const;
  bool EstCourant() const;
  // Active and visible, and so is its parent when it has one.
  bool EstDisponible() const;
  // Sends the leave notification to this object, then down the chain of
  // current objects below it; the current objects themselves stay.
  void Quitter(bool AParUtilisateur);
  // The first other active and visible object of its collection (same level),
  // or none.
  TObjetAffichage* TrouverRemplacant(bool AMemeNiveau) const;

  // Colours and the menu picture of the object's tab.
  virtual forms::TColor CouleurCourant() const { return 0x0000FF; }
  virtual forms::TColor CouleurFondMenu() const { return forms::clBtnFace; }
  virtual forms::TColor CouleurSurbrillance() const { return forms::clHighlight; }
  virtual forms::TColor CouleurAuxiliaire() const { return 0; }
  virtual forms::TBitmap* BitmapMenu() const { return nullptr; }

  TCollectionAffichage* Collection() const { return FCollection; }
  TCollectionAffichage* SousCollection() const { return FSousCollection; }
  TDictionnaireObjetParClasseEx* Objets() const { return FDictionnaireObjets; }
  TDictionnaireExtensions* Extensions() const { return FExtensions; }
  const String& ID() const { return FID; }
  bool Visible() const { return FVisible; }
  bool Actif() const { return FActif; }

  TNotifyUpdateObjetAffichage OnUpdate;
  TNotifyActivateObjetAffichage OnActivate;
  TNotifyQueryActivateObjetAffichage OnQueryActivate;
  TNotifyLeaveObjetAffichage OnLeave;
  String Libelle;
  // Shown when the tab strip lacks room; may be empty.
  String LibelleCourt;
  // An assigned glyph shows on the tab instead of the caption.
  TypeInfoChar Picto;
  String Hint;

 private:
  friend class TCollectionAffichage;
  friend class TSetupObjetAffichage;

  TDictionnaireObjetParClasseEx* FDictionnaireObjets = nullptr;
  TDictionnaireExtensions* FExtensions = nullptr;
  TCollectionAffichage* FCollection = nullptr;
  String FID;
  bool FVisible = true;
  bool FActif = true;
  TCollectionAffichage* FSousCollection = nullptr;  // owned
};

// A display object that carries a colour set (whoever creates one fills it).
class TGroupeDeTravail : public TObjetAffichage {
  NV_CLASSE(TGroupeDeTravail, TObjetAffichage);

 public:
  using TObjetAffichage::TObjetAffichage;
  forms::TColor CouleurCourant() const override { return JeuxCouleurs.CouleurFoncee; }
  forms::TColor CouleurFondMenu() const override { return JeuxCouleurs.CouleurClaire; }
  forms::TColor CouleurSurbrillance() const override { return JeuxCouleurs.CouleurFoncee; }
  forms::TColor CouleurAuxiliaire() const override { return JeuxCouleurs.CouleurClaire; }
  virtual int32_t ValeurAuxiliaire() const { return 0; }
  virtual TJeuxCouleurs GetJeuxCouleurs() const { return JeuxCouleurs; }

  TJeuxCouleurs JeuxCouleurs{};
};

// The only writers of the two flags: the value asked for, or True while the
// libraries' option AffichagesToujoursVisibles is on.
class TSetupObjetAffichage {
 public:
  static void SetActif(TObjetAffichage* AObjetAffichage, bool AActif);
  static void SetVisible(TObjetAffichage* AObjetAffichage, bool AVisible);
};

// Makes AObjet current (with its parents when AAvecParents): every level
// concerned is asked first, the root first and the current descendants of
// AObjet last; one refusal and nothing changes (False). Then the old current
// objects receive their leave and the new chain its activation.
bool ActiverObjetAffichage(TObjetAffichage* AObjet, bool AAvecParents, bool AParUtilisateur);

}  // namespace affichage
