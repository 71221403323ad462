// A base of tables: the client/server tables of one document together with
// its parameter objects (ParametresBase.h), its query objects, its
// transactional objects, the associations from genre values to tables, a
// private extension dictionary, a registry of auxiliary objects by class,
// the managers of initial articles (GestionnaireArticlesInitiaux.h), a
// publisher of change notifications and a cipher provider.
//
// A concrete base derives `TBaseXi` and declares its content in virtual
// steps that run once it is whole (`NewObject<TMaBase>(...)` runs them):
// `DeclarerParametres`, `DeclarerTables`, `DeclarerGenres`,
// `DeclarerRequetes`, `DeclarerRequetesVisu`; then every table receives the
// genre associations, every table declares its references, in list order,
// and every query object receives the associations. The base owns what it
// is given and frees it with itself (`Free`).
//
// The persistence attaches itself through `TSetupBaseXi` (the services
// provider, the base's name, its transaction provider) and drives base
// transactions (`TypeTransactionBaseXi`), which open a level on every table
// and every transactional object: a table level costs nothing until the
// table changes.
//
// Notifications of article operations (`TPublisherBaseXi::NotifierOperation`)
// reach the table's subscribers, then the subscribers to every table; they
// are held back while the transaction provider holds the changes back or
// while the base's events are inhibited, and a subscriber that raises does
// not stop the others.
//
// A base lives in one thread; nothing is locked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "communication/security/Type_ChaineChiffree.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "database/articles/ArticleXi.h"
#include "database/bases/GestionnaireArticlesInitiaux.h"
#include "database/bases/I_TransactionBase.h"
#include "database/bases/PublishSubscribeStd.h"
#include "database/clientserver/XiClientServeur.h"
#include "database/transactions/ObjetTransactionnel.h"
#include "foundation/containers/DictionnaireObjetParClasse.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Delegate.h"
#include "platform/core/Format.h"
#include "platform/core/Guid.h"

class TBaseXi;
class TGestionnaireInvocateursMultiples;
class TListeProxiesServicesInvocables;
class TParametresBase;

// Where the proxies of a base's remote services come from: the proxy list
// that holds a service, given the value that goes with the provider.
struct IFournisseurServicesBase : IInterface {
  NV_IID("{A276E59F-E28C-4443-8ABD-8565D0CCC22A}", IInterface);
  // The list holding the service; none when no list holds it.
  virtual TListeProxiesServicesInvocables* ListeProxiesDuService(const GUID& AGuidService, int64_t AValeur) = 0;
};

// One operation on articles of a table, as subscribers receive it.
struct TypeOperationXi {
  TypeOperation Operation = cNotifGenerique;
  TXiClientServeur_* Table = nullptr;
  std::vector<uint32_t> Numeros;
  std::vector<TArticleXi_*> Articles;
  // The contents an operation before a change carries (the article to add, its new content).
  std::vector<const void*> Contenus;
};
using TypeCallbackNotificationXi = TDelegate<void(const TypeOperationXi&)>;

class TPublisherBaseXi : public TPublisherParametresBase {
 public:
  explicit TPublisherBaseXi(TBaseXi* ABase) : FBase(ABase) {}

  // The base's transaction provider holds the changes back.
  bool ChangementsRetenus() override;
  // The notification of TPublisherParametresBase unless changes are held
  // back; what it raises is swallowed.
  void NotifierParametreBase(TParametresBase* AParametreBase, TypeOperation AOperation, StringView ANomParametre,
                             void* AArg) override;
  // Inhibits as TPublisherParametresBase; the first inhibition also switches
  // "XICS" off and holds the article notifications back. The last lift undoes it.
  void InhiberEvenementsBase() override;
  void DesinhiberEvenementsBase() override;
  int32_t Inhibitions() const { return FInhibitions; }

  // The event paths of the publisher (TPublisher) stay open to subscribers.
  using TPublisherParametresBase::Abonner;
  using TPublisherParametresBase::Desabonner;
  // A subscriber to one table, or to every table (no table); false when it is already there.
  bool Abonner(TXiClientServeur_* ATable, const TypeCallbackNotificationXi& ACallback);
  // False when it was not there; a table without subscribers left loses its entry.
  bool Desabonner(TXiClientServeur_* ATable, const TypeCallbackNotificationXi& ACallback);
  // The tables that have subscribers (no table for every table's subscribers).
  int32_t NombreTablesAbonnees() const { return static_cast<int32_t>(FAbonnes.size()); }
  // Tells the table's subscribers, in subscription order, then every table's.
  void NotifierOperation(TXiClientServeur_* ATable, TypeOperation AOperation, std::span<const uint32_t> ANumeros,
                         std::span<TArticleXi_* const> AArticles = {}, std::span<const void* const> AContenus = {});

 private:
  TBaseXi* FBase;
  int32_t FInhibitions = 0;
  std::map<TXiClientServeur_*, std::vector<TypeCallbackNotificationXi>> FAbonnes;
};

// One base transaction: a level on each table of the base (in list order)
// and on its transactional objects.
struct TypeTransactionBaseXi {
  TListeObjetsTransactionnels* Objets = nullptr;
  std::vector<TCustomXi*> Tables;

  void Demarrer(TBaseXi& ABase);
  // Commits, respectively rolls back, each level, tables first.
  void Valider();
  void Annuler();
  // Forgets the levels without telling anybody.
  void Abandonner();
};

// The base of query objects: what they need of their base.
class TRequetesXi : public TObjetInterfacable {
  NV_CLASSE(TRequetesXi, TObjetInterfacable);

 public:
  // Freed by its base.
  TRequetesXi() : TObjetInterfacable(false) {}

  virtual void SetExtensionsBase(TDictionnaireExtensions* AExtensions) { FExtensions = AExtensions; }
  // Its transactional objects, which take part in the base's transactions; none here.
  virtual std::vector<TObjetTransactionnel*> ObjetsTransactionnels() { return {}; }

  void SetFournisseurChiffreurs(RefPtr<IFournisseurChiffreurs> AFournisseur) { FChiffreurs = std::move(AFournisseur); }
  void SetAssociationsGenres(const TAssocParGenreValeurEtTable* AAssociations) { FAssociations = AAssociations; }
  TDictionnaireExtensions* ExtensionsBase() const { return FExtensions; }
  const TAssocParGenreValeurEtTable* AssociationsGenres() const { return FAssociations; }
  // The clear text, with the base's cipher provider.
  String DechiffrerChaine(const TypeChaineChiffree& AValeur);

 private:
  TDictionnaireExtensions* FExtensions = nullptr;
  RefPtr<IFournisseurChiffreurs> FChiffreurs;
  const TAssocParGenreValeurEtTable* FAssociations = nullptr;
};

class TBaseXi : public TObjetInterfacable {
  NV_CLASSE(TBaseXi, TObjetInterfacable);

 public:
  // The value is kept for derived bases. The base is freed by its holder.
  explicit TBaseXi(int32_t AValeur = 0);
  ~TBaseXi() override;
  // Runs the declaration steps, then links the tables (see the top of this file).
  void ApresConstruction() override;

  // ---- Steps that derived bases give

  virtual void DeclarerParametres() {}
  virtual void DeclarerTables() = 0;
  virtual void DeclarerGenres() {}
  virtual void DeclarerRequetes() {}
  virtual void DeclarerRequetesVisu() {}
  // A new empty base is made (after ViderTables, base events inhibited).
  virtual void InitialiserNouvelleBase() {}
  // The persistence's patch step corrects data of older files.
  virtual void AppliquerCorrectifs() {}
  // 1 after a base was read or created, 0 when the persistence lets it go.
  virtual void SignalerChargement(int32_t AEtat) { FEtatChargement = AEtat; }
  // The end of creating or opening a base, tables filled and references reset.
  virtual void FinaliserChargement() {}
  // Whether the base's data lives in another process (the copy of a remote
  // user's base): such a base starts no transaction of its own. False here.
  virtual bool EstDistante() { return false; }
  // The table classes that PurgerArticlesNonReferences purges; none here.
  virtual std::vector<TClassXiCS> ClassesAPurger(int32_t AValeur1, int32_t AValeur2);
  // Deletes, in each class answered, the articles that no article references;
  // an article that cannot go is left, and the purge goes on.
  virtual void PurgerArticlesNonReferences(int32_t AValeur1, int32_t AValeur2);

  // ---- Content

  // Appends the object (the base's from now on) and gives it the publisher,
  // the extension dictionary and the cipher provider.
  void AjouterParametres(TParametresBase* AParametres);
  // Appends the table (the base's from now on), registers it by its class (a
  // later table of the same class takes the entry) and gives it the extension
  // dictionary and the cipher.
  void AjouterTable(TXiClientServeur_* ATable);
  // Appends the query object (the base's from now on), gives it the extension
  // dictionary and the cipher provider, and lists its transactional objects.
  void AjouterRequetes(TRequetesXi* ARequetes);

  int32_t NombreTables() const { return static_cast<int32_t>(FTables.size()); }
  TXiClientServeur_* Table(int32_t AIndex) const { return FTables.at(static_cast<size_t>(AIndex)); }
  const std::vector<TXiClientServeur_*>& Tables() const { return FTables; }
  // None for a class without table.
  TXiClientServeur_* TableDeClasse(TClassXiCS AClasse) const;
  template <class T>
  T* TableDeClasse() const {
    return dynamic_cast<T*>(TableDeClasse(&typeid(T)));
  }
  const std::vector<TParametresBase*>& Parametres() const { return FParametres; }
  const std::vector<TRequetesXi*>& Requetes() const { return FRequetes; }
  TListeObjetsTransactionnels& ObjetsTransactionnels() { return *FObjetsTransactionnels; }
  TAssocParGenreValeurEtTable& AssociationsGenres() { return *FAssociations; }
  TDictionnaireExtensions* Extensions() const { return FExtensions.get(); }
  TPublisherBaseXi* Publisher() const { return FPublisher.get(); }
  int32_t Valeur() const { return FValeur; }
  int32_t EtatChargement() const { return FEtatChargement; }
  const String& NomBase() const { return FNomBase; }
  const RefPtr<IBaseTrans>& BaseTrans() const { return FBaseTrans; }
  // The fan-outs through which the notifications of the base's peers reach
  // their subscribers (a subscriber that raises does not stop the others);
  // made on first use, freed after the registry of auxiliary objects.
  TGestionnaireInvocateursMultiples* Invocateurs();

  // ---- Remote services

  // The proxy of the service from the services provider; raises "Service non
  // recensé ..." when no list holds it (or no provider is set).
  RefPtr<IInterface> GetService(const GUID& AGuidService);
  template <class I>
  RefPtr<I> GetService() {
    RefPtr<IInterface> s = GetService(I::IID);
    return RefPtr<I>(static_cast<I*>(s.get()));
  }
  // False, with nothing, where GetService would raise.
  bool TryGetService(const GUID& AGuidService, RefPtr<IInterface>& AService);
  const RefPtr<IFournisseurServicesBase>& GetFournisseurServices() const { return FFournisseurServices; }

  // ---- Ciphers

  const RefPtr<IFournisseurChiffreurs>& GetFournisseurChiffreurs() const { return FFournisseurChiffreurs; }
  const RefPtr<IChiffreurBase>& GetChiffreurBase() const { return FChiffreurBase; }
  TypeChaineChiffree ChiffrerChaine(StringView ATexte);
  String DechiffrerChaine(const TypeChaineChiffree& AValeur);
  TypeChaineChiffreeSensible ChiffrerChaineSensible(StringView ATexte);
  String DechiffrerChaineSensible(const TypeChaineChiffreeSensible& AValeur);

  // ---- Registry of auxiliary objects (permissive: a class without object answers none)

  template <class C, class O>
  void EnregistrerObjet(O* AObjet, bool ATenir) {
    FObjets->EnregistrerObjet<C>(AObjet, ATenir);
  }
  template <class C>
  void DeEnregistrerObjet(bool ALibererSiProprietaire) {
    FObjets->DeEnregistrerObjet<C>(ALibererSiProprietaire);
  }
  template <class C>
  C* Objet() const {
    return FObjets->Get_<C>(true);
  }

  // ---- Transactions and tables

  // Whether the transaction provider holds changes back; false without one.
  bool ChangementsRetenus();
  // Each table resets its references, in list order.
  void ReinitialiserReferencesTables();
  // Each table is emptied, then each transactional object is initialised.
  void ViderTables();

  // ---- Initial articles

  // Registers the manager for the class (replacing an earlier one) and gives it the context.
  void EnregistrerGestionnaireArticlesInitiaux(TClassXiCS AClasse, RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  // Gives the context to every manager, and to those registered later.
  void AffecterContexteArticlesInitiaux(RefPtr<IContexteArticlesInitiaux> AContexte);
  // Runs the manager of the class (of every table's class for none); a
  // manager's exception is swallowed. With a TGestionArticlesInitiauxEtCommandes
  // registered, the classes of the tables that grew join its set.
  void CreerArticlesInitiaux(TClassXiCS AClasse, bool AOption);

 private:
  friend class TSetupBaseXi;

  int32_t FValeur;
  std::unique_ptr<TGestionnaireInvocateursMultiples> FInvocateurs;
  RefPtr<IFournisseurServicesBase> FFournisseurServices;
  int64_t FValeurFournisseur = 0;
  std::unique_ptr<TDictionnaireExtensions> FExtensions;
  std::unique_ptr<TDictionnaireObjetParClasse> FObjets;
  std::unique_ptr<std::unordered_map<std::type_index, RefPtr<IGestionnaireArticlesInitiaux>>> FGestionnaires;
  std::unique_ptr<std::unordered_map<std::type_index, TXiClientServeur_*>> FTablesParClasse;
  int32_t FEtatChargement = 0;
  RefPtr<IContexteArticlesInitiaux> FContexteArticlesInitiaux;
  String FNomBase;
  RefPtr<IBaseTrans> FBaseTrans;
  std::unique_ptr<TListeObjetsTransactionnels> FObjetsTransactionnels;
  std::vector<TParametresBase*> FParametres;
  std::vector<TXiClientServeur_*> FTables;
  std::vector<TRequetesXi*> FRequetes;
  std::unique_ptr<TAssocParGenreValeurEtTable> FAssociations;
  std::unique_ptr<TPublisherBaseXi> FPublisher;
  RefPtr<IChiffreurBase> FChiffreurBase;
  RefPtr<IFournisseurChiffreurs> FFournisseurChiffreurs;
};

// How the persistence attaches itself to a base.
class TSetupBaseXi : public TClasseNonInstanciable {
 public:
  static void AffecterFournisseurServices(TBaseXi& ABase, RefPtr<IFournisseurServicesBase> AFournisseur,
                                          int64_t AValeur);
  static void AffecterNomBase(TBaseXi& ABase, const String& ANom);
  // Also sets it on every parameter object; none detaches the base.
  static void AffecterBaseTrans(TBaseXi& ABase, RefPtr<IBaseTrans> ABaseTrans);
};

// Sends the text to the debugger's output; TraceDebogueur formats it first.
void TraceDebogueurTexte(StringView ATexte);
template <class... A>
void TraceDebogueur(StringView AFormat, const A&... AArguments) {
  TraceDebogueurTexte(Format(AFormat, AArguments...));
}
