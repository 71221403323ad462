/*
 * Keeps the personalisation objects of one user, one owned list per declared class. Declarations
 * come first, made by the derived class just after construction; objects are then added to, looked
 * up in or created into the list of their exact class. Destruction undoes this backwards, for the
 * lists as for the objects within each.
 */
#include "userbase/personalisation/PersonnalisationUtilisateur.h"

#include "platform/core/Exception.h"
#include "foundation/containers/DictionnaireObjetParClasse.h"
#include "platform/core/Format.h"

void TPersonnalisationUtilisateur::ApresConstruction() {
  // typeid on the object gives the most derived class here because construction is over; inside
  // the constructor it would name the base.
  if (FNom.empty()) FNom = ClassNameOf(typeid(*this));
  TAvecInterfaces::ApresConstruction();
}

// The objects of one declared class, owned.
struct TPersonnalisationsUtilisateur_::TListePU {
  std::vector<TPersonnalisationUtilisateur*> Objets;
  ~TListePU() {
    for (auto it = Objets.rbegin(); it != Objets.rend(); ++it) (*it)->Free();
  }
};

TPersonnalisationsUtilisateur_::TPersonnalisationsUtilisateur_(bool APermissif)
    : TObjetInterfacable(false), FPermissif(APermissif) {}

TPersonnalisationsUtilisateur_::~TPersonnalisationsUtilisateur_() {
  // The map has no order of its own, so lists are erased by key from the last declared to the
  // first, each erase freeing its objects.
  for (auto it = FOrdreListes.rbegin(); it != FOrdreListes.rend(); ++it) FListes.erase(*it);
}

// DeclarerPersonnalisations is pure virtual here, so it can't be called from the constructor; at
// this point the derived override is in place.
void TPersonnalisationsUtilisateur_::ApresConstruction() {
  TObjetInterfacable::ApresConstruction();
  DeclarerPersonnalisations();
}

void TPersonnalisationsUtilisateur_::DeclarerPUMultiple(const std::type_info& AClasse, std::vector<String> AMasques,
                                                        RefPtr<IInstanciateurPU> AInstanciateur) {
  // Tested before any change, so a refused duplicate leaves the existing list and declaration
  // untouched.
  if (FListes.contains(AClasse)) throw EListError(SGenericDuplicateItem);
  FListes.emplace(AClasse, std::make_unique<TListePU>());
  FOrdreListes.emplace_back(AClasse);
  FListePUM.push_back(TypeInfosPUMultiple{&AClasse, std::move(AMasques), std::move(AInstanciateur)});
}

void TPersonnalisationsUtilisateur_::AjouterPUMultiple(TPersonnalisationUtilisateur* AObjet) {
  // The key is the object's dynamic type: an object of a subclass does not go to its parent's list
  // and needs a declaration of its own.
  auto it = FListes.find(typeid(*AObjet));
  if (it == FListes.end()) throw Exception(SDeclarationPrecoceObligatoire);
  it->second->Objets.push_back(AObjet);
}

TPersonnalisationUtilisateur* TPersonnalisationsUtilisateur_::GetPUMultiple(const std::type_info& AClasse,
                                                                            const std::vector<String>& ANom,
                                                                            bool AGetPermissif, bool ACreer) {
  String nom;
  // {"Clients", "Liste"} becomes "Clients/Liste"; an empty vector gives the empty name.
  for (size_t i = 0; i < ANom.size(); ++i) {
    if (i > 0) nom += u"/";
    nom += ANom[i];
  }
  auto it = FListes.find(AClasse);
  if (it == FListes.end()) {
    // An undeclared class has no list to search, nor an instantiator to create with.
    if (FPermissif || AGetPermissif) return nullptr;
    throw Exception(Format(SClasseNonRecensee, ClassNameOf(AClasse)));
  }
  for (TPersonnalisationUtilisateur* objet : it->second->Objets)
    if (objet->GetNom() == nom) return objet;
  // Creation takes precedence over the error below: with ACreer set, a missing instantiator or one
  // that creates nothing answers null, even when AGetPermissif is false. FPermissif plays no part
  // once the class is declared.
  if (ACreer) {
    RefPtr<IInstanciateurPU> instanciateur = GetInstanciateurPU(AClasse);
    if (!instanciateur) return nullptr;
    TPersonnalisationUtilisateur* objet = instanciateur->CreerPU(nom);
    if (!objet) return nullptr;
    // Until the list has taken the object, this method owns it, so a failure in either step must
    // free it before the exception goes on.
    try {
      objet->Initialiser();
      AjouterPUMultiple(objet);
    } catch (...) {
      objet->Free();
      throw;
    }
    return objet;
  }
  if (!AGetPermissif) throw Exception(Format(SObjetPersonnalisationIntrouvable, ClassNameOf(AClasse), nom));
  return nullptr;
}

RefPtr<IInstanciateurPU> TPersonnalisationsUtilisateur_::GetInstanciateurPU(const std::type_info& AClasse) const {
  RefPtr<IInstanciateurPU> trouve;
  for (const TypeInfosPUMultiple& infos : FListePUM)
    if (*infos.ClassType == AClasse) trouve = infos.Instanciateur;
  return trouve;
}
