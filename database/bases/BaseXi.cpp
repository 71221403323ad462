/*
 * Builds one base of tables, connects its members to shared helpers and frees them in a fixed
 * order. Work happens in two stages: the constructor makes the helpers, then ApresConstruction
 * runs the declaration steps, where the Ajouter methods take ownership of each object and hand it
 * plain pointers to those helpers. Article and parameter changes go out through the publisher,
 * which asks the base, and through it the transaction provider, whether to stay silent. A base
 * transaction keeps one open level per table and ends them all together. The setup class fills in
 * afterwards what the persistence provides.
 */
#include "database/bases/BaseXi.h"

#include <algorithm>

#include "communication/remote/InvocateurMultiple.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "database/bases/ParametresBase.h"
#include "foundation/diagnostics/Debogage.h"

// ---------------------------------------------------------------------------
// Publisher

namespace {
constexpr char16_t kEvenementsXiCS[] = u"XICS";
}  // namespace

bool TPublisherBaseXi::ChangementsRetenus() { return FBase && FBase->ChangementsRetenus(); }

void TPublisherBaseXi::NotifierParametreBase(TParametresBase* AParametreBase, TypeOperation AOperation,
                                             StringView ANomParametre, void* AArg) {
  if (ChangementsRetenus()) return;
  try {
    TPublisherParametresBase::NotifierParametreBase(AParametreBase, AOperation, ANomParametre, AArg);
  } catch (const std::exception&) {
    // A subscriber's failure is its own: the change stands.
  }
}

void TPublisherBaseXi::InhiberEvenementsBase() {
  TPublisherParametresBase::InhiberEvenementsBase();
  // The counter lets inhibitions nest: after two calls and one lift it stands at 1, so the family
  // is still off and NotifierOperation still silent. The inherited method runs at every level, so
  // its own calls stay paired with the lifts.
  if (++FInhibitions == 1) ActivationEvenement({kEvenementsXiCS}, false);
}

void TPublisherBaseXi::DesinhiberEvenementsBase() {
  // A lift without inhibition would leave the families switched on one step too far.
  if (FInhibitions == 0) return;
  // Undoes the steps of InhiberEvenementsBase in reverse order: the family comes back first, then
  // the inherited inhibition is lifted.
  if (--FInhibitions == 0) ActivationEvenement({kEvenementsXiCS}, true);
  TPublisherParametresBase::DesinhiberEvenementsBase();
}

bool TPublisherBaseXi::Abonner(TXiClientServeur_* ATable, const TypeCallbackNotificationXi& ACallback) {
  // Looking up the key creates its entry, but no empty list can stay behind: a duplicate is only
  // found in a list that already has a member, and otherwise one is added. Desabonner keeps the
  // same rule, so the size of the map is the number of keys with subscribers.
  std::vector<TypeCallbackNotificationXi>& liste = FAbonnes[ATable];
  if (std::find(liste.begin(), liste.end(), ACallback) != liste.end()) return false;
  liste.push_back(ACallback);
  return true;
}

bool TPublisherBaseXi::Desabonner(TXiClientServeur_* ATable, const TypeCallbackNotificationXi& ACallback) {
  auto entree = FAbonnes.find(ATable);
  if (entree == FAbonnes.end()) return false;
  std::vector<TypeCallbackNotificationXi>& liste = entree->second;
  auto it = std::find(liste.begin(), liste.end(), ACallback);
  if (it == liste.end()) return false;
  liste.erase(it);
  if (liste.empty()) FAbonnes.erase(entree);
  return true;
}

void TPublisherBaseXi::NotifierOperation(TXiClientServeur_* ATable, TypeOperation AOperation,
                                         std::span<const uint32_t> ANumeros, std::span<TArticleXi_* const> AArticles,
                                         std::span<const void* const> AContenus) {
  // Nothing is queued here: an operation announced while changes are held back or events inhibited
  // never reaches the subscribers, not even after the lift.
  if (ChangementsRetenus() || FInhibitions != 0) return;
  TypeOperationXi operation;
  operation.Operation = AOperation;
  operation.Table = ATable;
  operation.Numeros.assign(ANumeros.begin(), ANumeros.end());
  // Only the pointers are copied, for the articles as for the contents, so a subscriber that keeps
  // the operation beyond its call cannot count on what they point to.
  operation.Articles.assign(AArticles.begin(), AArticles.end());
  operation.Contenus.assign(AContenus.begin(), AContenus.end());
  // The subscribers of this moment, in order: a callback may subscribe or
  // unsubscribe without changing the calls in progress.
  std::vector<TypeCallbackNotificationXi> abonnes;
  // The null key is the list for every table, added below; without this test an operation without
  // table would reach it twice. The two lists are not merged: with a, b on the table and b, c on
  // every table, the calls are a, b, b, c.
  if (ATable) {
    auto it = FAbonnes.find(ATable);
    if (it != FAbonnes.end()) abonnes = it->second;
  }
  auto tous = FAbonnes.find(nullptr);
  if (tous != FAbonnes.end()) abonnes.insert(abonnes.end(), tous->second.begin(), tous->second.end());
  for (const TypeCallbackNotificationXi& abonne : abonnes) {
    try {
      abonne(operation);
    } catch (const std::exception&) {
      // One subscriber's failure does not keep the others uninformed.
    }
  }
}

// ---------------------------------------------------------------------------
// Base transaction

void TypeTransactionBaseXi::Demarrer(TBaseXi& ABase) {
  // Expects no open levels: clearing forgets earlier ones without committing them or rolling them
  // back.
  Tables.clear();
  Tables.reserve(ABase.Tables().size());
  for (TXiClientServeur_* table : ABase.Tables()) Tables.push_back(table ? table->InitTrans() : nullptr);
  Objets = &ABase.ObjetsTransactionnels();
  Objets->InitTransaction();
}

void TypeTransactionBaseXi::Valider() {
  // Each pointer is cleared before its level is committed, so no level is ended twice. If the
  // second of three commits raises, Tables holds null, null and the third level, and Objets is
  // still set; a following Annuler then rolls back just those two.
  for (TCustomXi*& table : Tables)
    if (table) std::exchange(table, nullptr)->Commit();
  Tables.clear();
  if (Objets) std::exchange(Objets, nullptr)->Commit();
}

void TypeTransactionBaseXi::Annuler() {
  for (TCustomXi*& table : Tables)
    if (table) std::exchange(table, nullptr)->Rollback();
  Tables.clear();
  if (Objets) std::exchange(Objets, nullptr)->Rollback();
}

void TypeTransactionBaseXi::Abandonner() {
  Objets = nullptr;
  Tables.clear();
}

// ---------------------------------------------------------------------------
// Query objects

String TRequetesXi::DechiffrerChaine(const TypeChaineChiffree& AValeur) {
  // The leading :: selects the free function; without it the name would find this one-parameter
  // member and the call would not compile.
  return ::DechiffrerChaine(AValeur, FChiffreurs.get());
}

// ---------------------------------------------------------------------------
// Base

TBaseXi::TBaseXi(int32_t AValeur)
    : TObjetInterfacable(false),
      FValeur(AValeur),
      FExtensions(std::make_unique<TDictionnaireExtensions>()),
      FObjets(std::make_unique<TDictionnaireObjetParClasse>(true)),
      FGestionnaires(std::make_unique<std::unordered_map<std::type_index, RefPtr<IGestionnaireArticlesInitiaux>>>()),
      FTablesParClasse(std::make_unique<std::unordered_map<std::type_index, TXiClientServeur_*>>()),
      FObjetsTransactionnels(std::make_unique<TListeObjetsTransactionnels>()),
      FAssociations(std::make_unique<TAssocParGenreValeurEtTable>()),
      FPublisher(std::make_unique<TPublisherBaseXi>(this)) {
  // Both fields are interfaces of this one object, and their references keep it alive once the
  // local one goes.
  RefPtr<TChiffreurBase> chiffreur = New<TChiffreurBase>();
  FChiffreurBase = QueryRef<IChiffreurBase>(chiffreur);
  FFournisseurChiffreurs = QueryRef<IFournisseurChiffreurs>(chiffreur);
}

TBaseXi::~TBaseXi() {
  // Tables and query objects may still reach the dictionary while they go:
  // it is emptied first and freed with the rest, in this order.
  FExtensions->Vider();
  FExtensions.reset();
  FObjets.reset();
  FGestionnaires.reset();
  FObjetsTransactionnels.reset();
  for (TRequetesXi* r : FRequetes) r->Free();
  FRequetes.clear();
  FTablesParClasse.reset();
  for (TXiClientServeur_* t : FTables) t->Free();
  FTables.clear();
  for (TParametresBase* p : FParametres) p->Free();
  FParametres.clear();
  // The parameter objects were given a plain pointer to the publisher, so it goes after them;
  // likewise the associations outlast the tables and query objects that point to them.
  FPublisher.reset();
  FAssociations.reset();
  FInvocateurs.reset();
}

TGestionnaireInvocateursMultiples* TBaseXi::Invocateurs() {
  if (!FInvocateurs) FInvocateurs = std::make_unique<TGestionnaireInvocateursMultiples>(geiPoursuivre);
  return FInvocateurs.get();
}

// These steps cannot run in the constructor, where virtual calls would not reach the derived
// class.
void TBaseXi::ApresConstruction() {
  TObjetInterfacable::ApresConstruction();
  DeclarerParametres();
  DeclarerTables();
  DeclarerGenres();
  DeclarerRequetes();
  DeclarerRequetesVisu();
  // Separate loops, so that every table has its associations before the first one declares its
  // references. A table or query object added after this point does not get them from here.
  for (TXiClientServeur_* table : FTables) table->SetAssociationsGenres(FAssociations.get());
  for (TXiClientServeur_* table : FTables) table->DeclarerReferencesTable();
  for (TRequetesXi* requetes : FRequetes) requetes->SetAssociationsGenres(FAssociations.get());
}

void TBaseXi::AjouterParametres(TParametresBase* AParametres) {
  FParametres.push_back(AParametres);
  AParametres->AffecterBase(FPublisher.get(), FExtensions.get(), FFournisseurChiffreurs);
  // Covers objects added once a provider is attached; AffecterBaseTrans covers those added before.
  if (FBaseTrans) AParametres->SetBaseTrans(FBaseTrans);
}

void TBaseXi::AjouterTable(TXiClientServeur_* ATable) {
  // The entry below uses the object's actual class, not its declared one, and needs a non-null
  // table.
  FTables.push_back(ATable);
  (*FTablesParClasse)[std::type_index(typeid(*ATable))] = ATable;
  ATable->SetExtensionsBase(FExtensions.get());
  ATable->SetChiffreurBase(FChiffreurBase);
}

void TBaseXi::AjouterRequetes(TRequetesXi* ARequetes) {
  FRequetes.push_back(ARequetes);
  ARequetes->SetExtensionsBase(FExtensions.get());
  ARequetes->SetFournisseurChiffreurs(FFournisseurChiffreurs);
  // The query object is asked once, here, so its transactional objects must already exist; later
  // ones would take no part in base transactions.
  for (TObjetTransactionnel* objet : ARequetes->ObjetsTransactionnels()) FObjetsTransactionnels->push_back(objet);
}

TXiClientServeur_* TBaseXi::TableDeClasse(TClassXiCS AClasse) const {
  if (!AClasse) return nullptr;
  // The match is exact: asking for a parent class does not find the table of a derived one.
  auto it = FTablesParClasse->find(std::type_index(*AClasse));
  return it == FTablesParClasse->end() ? nullptr : it->second;
}

std::vector<TClassXiCS> TBaseXi::ClassesAPurger(int32_t, int32_t) { return {}; }

void TBaseXi::PurgerArticlesNonReferences(int32_t AValeur1, int32_t AValeur2) {
  for (TClassXiCS classe : ClassesAPurger(AValeur1, AValeur2)) {
    TXiClientServeur_* table = TableDeClasse(classe);
    if (!table) continue;
    // Each article gets its own deletion call, so a failure costs only that article. One skipped
    // as still referenced is not revisited in this pass, so ClassesAPurger should answer referring
    // classes before the classes they refer to.
    for (uint32_t numero : table->GetNumeros()) {
      try {
        if (!table->Existe(numero) || table->NombreReferencements(numero) != 0) continue;
        const uint32_t numeros[] = {numero};
        table->SupprimerArticles(numeros);
      } catch (const Exception&) {
        // This article stays; the purge goes on with the next.
      }
    }
  }
}

RefPtr<IInterface> TBaseXi::GetService(const GUID& AGuidService) {
  RefPtr<IInterface> service;
  if (!TryGetService(AGuidService, service))
    throw TListeProxiesServicesInvocables::CreerExceptionServiceNonRecense(AGuidService);
  return service;
}

bool TBaseXi::TryGetService(const GUID& AGuidService, RefPtr<IInterface>& AService) {
  AService = nullptr;
  if (!FFournisseurServices) return false;
  TListeProxiesServicesInvocables* liste = FFournisseurServices->ListeProxiesDuService(AGuidService, FValeurFournisseur);
  return liste && liste->TryGetServiceDeGuid(AGuidService, AService);
}

TypeChaineChiffree TBaseXi::ChiffrerChaine(StringView ATexte) {
  return ::ChiffrerChaine(ATexte, FFournisseurChiffreurs.get());
}

String TBaseXi::DechiffrerChaine(const TypeChaineChiffree& AValeur) {
  return ::DechiffrerChaine(AValeur, FFournisseurChiffreurs.get());
}

TypeChaineChiffreeSensible TBaseXi::ChiffrerChaineSensible(StringView ATexte) {
  return ::ChiffrerChaineSensible(ATexte, FFournisseurChiffreurs.get());
}

String TBaseXi::DechiffrerChaineSensible(const TypeChaineChiffreeSensible& AValeur) {
  return ::DechiffrerChaineSensible(AValeur, FFournisseurChiffreurs.get());
}

bool TBaseXi::ChangementsRetenus() { return FBaseTrans && FBaseTrans->ChangementsRetenus(); }

void TBaseXi::ReinitialiserReferencesTables() {
  for (TXiClientServeur_* table : FTables) table->ReinitialiserReferences();
}

void TBaseXi::ViderTables() {
  for (TXiClientServeur_* table : FTables) table->Vider();
  FObjetsTransactionnels->Initialiser();
}

void TBaseXi::EnregistrerGestionnaireArticlesInitiaux(TClassXiCS AClasse,
                                                      RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  if (!AClasse || !AGestionnaire) return;
  // The manager gets a plain pointer while the base holds the reference. It may be null here:
  // AffecterContexteArticlesInitiaux passes the context on when it comes later.
  AGestionnaire->AffecterContexte(FContexteArticlesInitiaux.get());
  (*FGestionnaires)[std::type_index(*AClasse)] = std::move(AGestionnaire);
}

void TBaseXi::AffecterContexteArticlesInitiaux(RefPtr<IContexteArticlesInitiaux> AContexte) {
  FContexteArticlesInitiaux = std::move(AContexte);
  for (auto& [classe, gestionnaire] : *FGestionnaires) gestionnaire->AffecterContexte(FContexteArticlesInitiaux.get());
}

void TBaseXi::CreerArticlesInitiaux(TClassXiCS AClasse, bool AOption) {
  if (!AClasse) {
    // Iterates over a copy, because a manager that adds a table would invalidate a loop over
    // FTables itself.
    const std::vector<TXiClientServeur_*> tables = FTables;
    for (TXiClientServeur_* table : tables) CreerArticlesInitiaux(&typeid(*table), AOption);
    return;
  }
  auto it = FGestionnaires->find(std::type_index(*AClasse));
  if (it == FGestionnaires->end()) return;
  TXiClientServeur_* table = TableDeClasse(AClasse);
  if (!table) return;
  // Own reference, so the manager survives its run even if its registration is replaced meanwhile.
  RefPtr<IGestionnaireArticlesInitiaux> gestionnaire = it->second;
  const int32_t avant = table->GetNombre();
  // Every table is counted, not just this class's, since a manager may also fill others. With
  // counts 3 and 5 before and 4 and 5 after, only the first table's class is added.
  auto* suivi = FObjets->Get_<TGestionArticlesInitiauxEtCommandes>(true);
  std::vector<int32_t> comptes;
  if (suivi)
    for (TXiClientServeur_* t : FTables) comptes.push_back(t->GetNombre());
  try {
    gestionnaire->AvantCreation(AOption);
    gestionnaire->Creer(AOption);
    if (!AOption) gestionnaire->ApresCreation(avant);
  } catch (const std::exception&) {
    // A failing manager does not keep the others' tables from their articles.
  }
  // Runs after a failure too, so articles created before the exception still count. Tables added
  // during the run have no earlier count and are left out.
  if (suivi)
    for (size_t i = 0; i < comptes.size() && i < FTables.size(); ++i) {
      TXiClientServeur_* t = FTables[i];
      if (t->GetNombre() > comptes[i]) suivi->AjouterClasse(&typeid(*t));
    }
}

// ---------------------------------------------------------------------------

void TSetupBaseXi::AffecterFournisseurServices(TBaseXi& ABase, RefPtr<IFournisseurServicesBase> AFournisseur,
                                               int64_t AValeur) {
  ABase.FFournisseurServices = std::move(AFournisseur);
  // Kept beside the provider because TryGetService hands it back with each lookup.
  ABase.FValeurFournisseur = AValeur;
}

void TSetupBaseXi::AffecterNomBase(TBaseXi& ABase, const String& ANom) { ABase.FNomBase = ANom; }

void TSetupBaseXi::AffecterBaseTrans(TBaseXi& ABase, RefPtr<IBaseTrans> ABaseTrans) {
  ABase.FBaseTrans = std::move(ABaseTrans);
  for (TParametresBase* p : ABase.FParametres) p->SetBaseTrans(ABase.FBaseTrans);
}

void TraceDebogueurTexte(StringView ATexte) { SortieDebogueur(ATexte); }
