/*
 * Keeps a tree of display objects and decides which one is current at each level. The update pass
 * walks down from a collection, asks the objects' handlers for their state, and lets the
 * visibility of sub-objects settle that of their parent on the way back up. Activation works on
 * the chain around one object: it questions the whole chain before it changes a level. Both rest
 * on the links set when an object is added and on the owner of each collection, through which
 * parents are found.
 */
#include "console/objects/ObjetAffichage.h"

#include "application/settings/OptionsLibrairies.h"
#include "platform/locale/Locale.h"

namespace affichage {

// ---- TCollectionAffichage

TCollectionAffichage::TCollectionAffichage(TObjetAffichage* AOwner) : FOwner(AOwner) {}

TCollectionAffichage::~TCollectionAffichage() {
  // The list is emptied into a local before anything is freed, so code that runs in an object's
  // destructor and looks at this collection finds no current object and no half-freed neighbours.
  FObjetAffichageCourant = nullptr;
  std::vector<TObjetAffichage*> objets;
  objets.swap(FObjets);
  for (TObjetAffichage* objet : objets)
    if (objet) objet->Free();
}

int TCollectionAffichage::Ajouter(TObjetAffichage* AObjetAffichage) {
  if (!AObjetAffichage) return -1;
  // Identifiers must stay unique within one level, since GetItemFromID answers only the first
  // match. On refusal the caller still owns the object.
  if (GetItemFromID(AObjetAffichage->ID())) return -1;
  FObjets.push_back(AObjetAffichage);
  AObjetAffichage->FCollection = this;
  // The dictionaries are copied as they stand now, so AffecterDictionnaires has to come before the
  // additions for the objects to receive them.
  AObjetAffichage->FDictionnaireObjets = FDictionnaireObjets;
  AObjetAffichage->FExtensions = FExtensions;
  return static_cast<int>(FObjets.size()) - 1;
}

int TCollectionAffichage::IndexOf(const TObjetAffichage* AObjetAffichage) const {
  for (size_t i = 0; i < FObjets.size(); ++i)
    if (FObjets[i] == AObjetAffichage) return static_cast<int>(i);
  return -1;
}

int TCollectionAffichage::NombreVisibles() const {
  int n = 0;
  for (const TObjetAffichage* objet : FObjets)
    if (objet && objet->Visible()) ++n;
  return n;
}

TObjetAffichage* TCollectionAffichage::GetItemFromIndex(uint32_t AIndex) const {
  // The index is unsigned, so a -1 converted on the way in becomes 4294967295 and answers none
  // like any position past the end.
  return AIndex < FObjets.size() ? FObjets[AIndex] : nullptr;
}

TObjetAffichage* TCollectionAffichage::GetItemFromID(StringView AID) const {
  const String cherche = UpperCaseLocale(AID);
  for (TObjetAffichage* objet : FObjets)
    if (objet && UpperCaseLocale(objet->ID()) == cherche) return objet;
  return nullptr;
}

void TCollectionAffichage::AffecterDictionnaires(TDictionnaireObjetParClasseEx* ADictionnaireObjets,
                                                 TDictionnaireExtensions* AExtensions) {
  FDictionnaireObjets = ADictionnaireObjets;
  FExtensions = AExtensions;
}

void TCollectionAffichage::Update(TObject* AContexte, TypeChangementsUpdateCollectionAffichage& AChangements) {
  AChangements = {};
  // By position: a handler may add objects to the collection it is asked about.
  for (size_t i = 0; i < FObjets.size(); ++i) {
    TObjetAffichage* objet = FObjets[i];
    if (!objet) continue;
    // State and texts are noted before the handler runs, because it may write the captions and
    // hint directly on the object; comparing afterwards is the only way to see that.
    const bool visibleAvant = objet->Visible();
    const bool actifAvant = objet->Actif();
    const String libelle = objet->Libelle;
    const String libelleCourt = objet->LibelleCourt;
    const String hint = objet->Hint;

    TypeEtatUpdateObjetAffichage etat;
    // Visible restarts at true on every pass, so an object hidden earlier comes back unless its
    // handler hides it again. Actif starts from its present value and stays until a handler
    // changes it.
    etat.Visible = true;
    etat.Actif = actifAvant;
    etat.ForcerChangement = false;
    if (objet->OnUpdate) {
      objet->OnUpdate(AContexte, objet, &etat);
      if (OptionsLibrairies.AffichagesToujoursVisibles) {
        etat.Visible = true;
        etat.Actif = true;
      }
    }
    if (objet->Libelle != libelle || objet->LibelleCourt != libelleCourt || objet->Hint != hint)
      AChangements.Include(CUCA_Libelles);

    // A page whose sub-pages are all hidden is hidden itself; a hidden or
    // inactive page's sub-pages are left as they are.
    TCollectionAffichage* sous = objet->SousCollection();
    if (sous && etat.Visible && etat.Actif && sous->Nombre() > 0) {
      TypeChangementsUpdateCollectionAffichage changementsSous;
      // The sub-collection must be updated before its visible objects are counted. With three
      // sub-pages all hidden by their handlers, the count is 0 and the parent is hidden; at the
      // next pass the parent starts visible again, so its sub-pages are asked again and can bring
      // it back.
      sous->Update(AContexte, changementsSous);
      etat.Visible = sous->NombreVisibles() > 0;
      AChangements = AChangements + changementsSous;
    }

    if (etat.Visible != visibleAvant || etat.Actif != actifAvant || etat.ForcerChangement) {
      AChangements.Include(CUCA_Structure);
      TSetupObjetAffichage::SetActif(objet, etat.Actif);
      TSetupObjetAffichage::SetVisible(objet, etat.Visible);
    }
  }

  if (AChangements.Contains(CUCA_Structure) && FObjetAffichageCourant &&
      (!FObjetAffichageCourant->Visible() || !FObjetAffichageCourant->Actif())) {
    // Only the same level is searched. When nothing there is visible and active, the current
    // object stays as it is.
    if (TObjetAffichage* remplacant = FObjetAffichageCourant->TrouverRemplacant(true))
      FObjetAffichageCourant = remplacant;
  }
}

// ---- TObjetAffichage

TObjetAffichage::TObjetAffichage(StringView AID) : TObjetInterfacable(false), FID(AID) {}

TObjetAffichage::~TObjetAffichage() {
  TCollectionAffichage* sous = FSousCollection;
  FSousCollection = nullptr;
  delete sous;
}

void TObjetAffichage::AffecterSousCollection(TCollectionAffichage* ACollection) {
  // Passing the collection already held must not free it; its dictionaries are just handed over
  // again. The collection's owner is not set here, yet Parent() of the sub-objects depends on it.
  if (FSousCollection != ACollection) {
    TCollectionAffichage* ancienne = FSousCollection;
    FSousCollection = ACollection;
    delete ancienne;
  }
  if (FSousCollection) FSousCollection->AffecterDictionnaires(FDictionnaireObjets, FExtensions);
}

int TObjetAffichage::Position() const { return FCollection ? FCollection->IndexOf(this) : -1; }

TObjetAffichage* TObjetAffichage::Parent() const { return FCollection ? FCollection->Owner() : nullptr; }

bool TObjetAffichage::EstCourant() const { return FCollection && FCollection->ObjetAffichageCourant() == this; }

bool TObjetAffichage::EstDisponible() const {
  if (!FActif || !FVisible) return false;
  const TObjetAffichage* parent = Parent();
  return !parent || parent->EstDisponible();
}

void TObjetAffichage::Quitter(bool AParUtilisateur) {
  if (OnLeave) OnLeave(this, AParUtilisateur);
  if (FSousCollection && FSousCollection->ObjetAffichageCourant())
    FSousCollection->ObjetAffichageCourant()->Quitter(AParUtilisateur);
}

TObjetAffichage* TObjetAffichage::TrouverRemplacant(bool AMemeNiveau) const {
  auto auMemeNiveau = [this]() -> TObjetAffichage* {
    if (!FCollection) return nullptr;
    for (int i = 0; i < FCollection->Nombre(); ++i) {
      TObjetAffichage* autre = FCollection->GetItemFromIndex(static_cast<uint32_t>(i));
      if (autre && autre != this && autre->Actif() && autre->Visible()) return autre;
    }
    return nullptr;
  };
  const TObjetAffichage* parent = Parent();
  if (AMemeNiveau || !parent) return auMemeNiveau();
  // Siblings are of use only if the parent can itself be shown; otherwise the search climbs. If A
  // is hidden, its sub-page a1 skips its own siblings and A's visible, active neighbour B is
  // answered.
  if (parent->EstDisponible())
    if (TObjetAffichage* trouve = auMemeNiveau()) return trouve;
  return parent->TrouverRemplacant(false);
}

// ---- TSetupObjetAffichage

void TSetupObjetAffichage::SetActif(TObjetAffichage* AObjetAffichage, bool AActif) {
  if (AObjetAffichage) AObjetAffichage->FActif = AActif || OptionsLibrairies.AffichagesToujoursVisibles;
}

void TSetupObjetAffichage::SetVisible(TObjetAffichage* AObjetAffichage, bool AVisible) {
  if (AObjetAffichage) AObjetAffichage->FVisible = AVisible || OptionsLibrairies.AffichagesToujoursVisibles;
}

// ---- Activation

bool ActiverObjetAffichage(TObjetAffichage* AObjet, bool AAvecParents, bool AParUtilisateur) {
  if (!AObjet) return false;
  // Deepest current descendant first, then AObjet, then (with parents) up to the root.
  std::vector<TObjetAffichage*> liste;
  // For a parent R, a target P and P's current child C, the list becomes C, P, R; both loops below
  // read it backwards, as R, P, C.
  for (TObjetAffichage* x = AObjet; x->SousCollection() && x->SousCollection()->ObjetAffichageCourant();) {
    x = x->SousCollection()->ObjetAffichageCourant();
    liste.insert(liste.begin(), x);
  }
  liste.push_back(AObjet);
  if (AAvecParents)
    for (TObjetAffichage* p = AObjet->Parent(); p; p = p->Parent()) liste.push_back(p);

  // A handler that leaves this untouched accepts. The questions have a loop of their own so that a
  // refusal at the last level comes before any leave or change of current object.
  bool autoriser = true;
  for (auto it = liste.rbegin(); it != liste.rend(); ++it) {
    if ((*it)->OnQueryActivate) {
      (*it)->OnQueryActivate(*it, AParUtilisateur, autoriser);
      if (!autoriser) return false;
    }
  }

  for (auto it = liste.rbegin(); it != liste.rend(); ++it) {
    TObjetAffichage* x = *it;
    TCollectionAffichage* collection = x->Collection();
    if (!collection) continue;
    // The leave goes out before the new object is stored, so the leaving object still answers true
    // to EstCourant in its handler.
    if (TObjetAffichage* courant = collection->ObjetAffichageCourant()) courant->Quitter(AParUtilisateur);
    collection->SetObjetAffichageCourant(x);
    if (x->OnActivate) x->OnActivate(x, AParUtilisateur, x == AObjet);
  }
  return true;
}

}  // namespace affichage
