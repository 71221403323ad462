// Initial articles: the fixed articles some tables must hold (the user
// base's supervisor, its first groups...). A base registers one manager per
// table class (`TBaseXi::EnregistrerGestionnaireArticlesInitiaux`) and runs
// them when a base is created or read (`TBaseXi::CreerArticlesInitiaux`).
//
// While a base is read, the persistence registers a
// `TGestionArticlesInitiauxEtCommandes` in the base's object registry: the
// base then notes which table classes received initial articles, so that a
// creation command replayed from the file cannot clash with one of them
// unseen.
#pragma once

#include <cstdint>
#include <set>
#include <typeindex>
#include <typeinfo>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"

class TBaseXi;

// A table class: the dynamic type of a client/server table (`&typeid(*table)`);
// null stands for none.
using TClassXiCS = const std::type_info*;

// The context the persistence gives the managers while a base is read; the
// persistence's context adds what its managers ask of it.
struct IContexteArticlesInitiaux : IInterface {
  NV_IID("{C66CCEDE-02EE-4B77-9481-2E5B700AC046}", IInterface);
};

struct IGestionnaireArticlesInitiaux : IInterface {
  NV_IID("{054820FD-E359-475F-814E-7E0EB4091867}", IInterface);
  virtual void AvantCreation(bool AOption) = 0;
  // Creates the table's initial articles.
  virtual void Creer(bool AOption) = 0;
  // After `Creer` when the option is false, with the count the table held before.
  virtual void ApresCreation(int32_t ANombreAvant) = 0;
  virtual void AffecterContexte(IContexteArticlesInitiaux* AContexte) = 0;
};

// The base of the managers: keeps the context and does nothing else;
// derived managers give `Creer`. Frees itself with its last reference.
class TGestionnaireArticlesInitiaux : public TAvecInterfaces<TObjetInterfacable, IGestionnaireArticlesInitiaux> {
  NV_CLASSE(TGestionnaireArticlesInitiaux, TObjetInterfacable);

 public:
  TGestionnaireArticlesInitiaux() : TAvecInterfaces(true) {}
  void AvantCreation(bool) override {}
  void Creer(bool) override {}
  void ApresCreation(int32_t) override {}
  void AffecterContexte(IContexteArticlesInitiaux* AContexte) override { FContexte = AContexte; }
  const RefPtr<IContexteArticlesInitiaux>& Contexte() const { return FContexte; }

 private:
  RefPtr<IContexteArticlesInitiaux> FContexte;
};

// The table classes that received initial articles while a base was read.
class TGestionArticlesInitiauxEtCommandes {
 public:
  explicit TGestionArticlesInitiauxEtCommandes(TBaseXi* ABase) : FBase(ABase) {}
  virtual ~TGestionArticlesInitiauxEtCommandes() = default;

  TBaseXi* Base() const { return FBase; }
  // The class did not receive initial articles.
  bool SansArticlesInitiaux(TClassXiCS AClasse) const { return !AClasse || !FClasses.contains(*AClasse); }
  void AjouterClasse(TClassXiCS AClasse) {
    if (AClasse) FClasses.insert(*AClasse);
  }

 private:
  TBaseXi* FBase;
  std::set<std::type_index> FClasses;
};
