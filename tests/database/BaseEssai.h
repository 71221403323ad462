// A small base of tables for the tests of bases, persistence and commands:
// two client/server tables (the second refers to the first), a parameter
// object whose setters follow the base's protocol, a query object, and a
// transaction provider that nests base transactions as the persistence does.
// Header-only: the fuzz targets use it too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/bases/BaseXi.h"
#include "database/bases/ParametresBase.h"
#include "serialisation/calls/DictionnaireParametres.h"
#include "serialisation/calls/Parametres.h"
#include "tests/database/ArticlesEssai.h"

namespace nvtest {

class TTableFichesCS : public TXiClientServeur<TypeFicheEssai> {
  NV_CLASSE(TTableFichesCS, TXiClientServeur<TypeFicheEssai>);
};

// An article that designates a card by number.
struct TypeLienEssai {
  NV_FIELDS(TypeLienEssai, (Ident, uint32_t), (Fiche, uint32_t), (Texte, String))
};

class TTableLiensCS : public TXiClientServeur<TypeLienEssai> {
  NV_CLASSE(TTableLiensCS, TXiClientServeur<TypeLienEssai>);

 public:
  TTableFichesCS* Cible = nullptr;
  int32_t ReferencesDeclarees = 0;
  void DeclarerReferencesTable() override {
    ++ReferencesDeclarees;
    if (Cible) DeclarerReferences(u"Fiche", Cible, true);
  }
};

// Tables added to reach a count (a base over ten tables).
class TTablePointsCS : public TXiClientServeur<TypeFicheEssai> {
  NV_CLASSE(TTablePointsCS, TXiClientServeur<TypeFicheEssai>);
};

inline uint32_t CreerFiche(TXiClientServeur<TypeFicheEssai>* table, const String& nom, int32_t valeur = 0) {
  TypeFicheEssai f = Fiche(nom, valeur);
  return table->CreerArticle(f);
}

// Two settings of a base, set through the protocol of parameter objects.
class TParametresEssai : public TParametresBase {
  NV_CLASSE(TParametresEssai, TParametresBase);

 public:
  int32_t TailleMin = 8;
  bool Actif = false;

  void SetTailleMin(int32_t ATailleMin) {
    if (ATailleMin == TailleMin) return;
    PreparerModification();
    TailleMin = ATailleMin;
    if (!ModificationAutorisee()) NotifierModification(1, {CreerParametreInteger(ATailleMin, u"ATailleMin")}, false);
  }
  void SetActif(bool AActif) {
    if (AActif == Actif) return;
    PreparerModification();
    Actif = AActif;
    if (!ModificationAutorisee()) NotifierModification(2, {CreerParametreBooleen(AActif, u"AActif")}, false);
  }

  void EcrireElements(IFormatter* f, TypeClasseFormatSerialisation) override {
    f->EcrireInteger(TailleMin);
    f->EcrireBoolean(Actif);
  }
  void LireElements(IFormatter* f, TypeClasseFormatSerialisation) override {
    TailleMin = f->LireInteger();
    Actif = f->LireBoolean();
  }
  void AppliquerModification(int32_t ACode, const TDictionnaireParametres& AParametres) override {
    if (ACode == 1) SetTailleMin(AParametres.GetInteger(u"ATailleMin"));
    if (ACode == 2) SetActif(AParametres.GetBooleen(u"AActif"));
  }
};

class TRequetesEssai : public TRequetesXi {
  NV_CLASSE(TRequetesEssai, TRequetesXi);
};

// The base: its declaration steps are noted in order.
class TBaseEssai : public TBaseXi {
  NV_CLASSE(TBaseEssai, TBaseXi);

 public:
  explicit TBaseEssai(int32_t ATablesSupplementaires = 0) : TBaseXi(7), FSupplementaires(ATablesSupplementaires) {}

  void DeclarerParametres() override {
    Etapes.push_back("Parametres");
    Parametres = NewObject<TParametresEssai>();
    AjouterParametres(Parametres);
  }
  void DeclarerTables() override {
    Etapes.push_back("Tables");
    Fiches = NewObject<TTableFichesCS>();
    AjouterTable(Fiches);
    Liens = NewObject<TTableLiensCS>();
    Liens->Cible = Fiches;
    AjouterTable(Liens);
    for (int32_t i = 0; i < FSupplementaires; ++i) AjouterTable(NewObject<TTablePointsCS>());
  }
  void DeclarerGenres() override { Etapes.push_back("Genres"); }
  void DeclarerRequetes() override {
    Etapes.push_back("Requetes");
    Requetes = NewObject<TRequetesEssai>();
    AjouterRequetes(Requetes);
  }
  void DeclarerRequetesVisu() override {
    Etapes.push_back("RequetesVisu");
    // The links are declared after every step: none yet.
    ReferencesAuxEtapes = Liens->ReferencesDeclarees;
  }

  // The base stands for the copy of a remote user's base.
  bool EstDistante() override { return Distante; }

  std::vector<std::string> Etapes;
  bool Distante = false;
  int32_t ReferencesAuxEtapes = -1;
  TParametresEssai* Parametres = nullptr;
  TTableFichesCS* Fiches = nullptr;
  TTableLiensCS* Liens = nullptr;
  TRequetesEssai* Requetes = nullptr;

 private:
  int32_t FSupplementaires;
};

// A base made whole, freed at the end of the scope.
template <class B = TBaseEssai>
struct TBaseTenue {
  template <class... A>
  explicit TBaseTenue(A&&... args) : Base(NewObject<B>(std::forward<A>(args)...)) {}
  TBaseTenue(const TBaseTenue&) = delete;
  TBaseTenue& operator=(const TBaseTenue&) = delete;
  ~TBaseTenue() { Base->Free(); }
  B* operator->() const { return Base; }
  B* Base;
};

class TFournisseurTransactionsEssai;

// One base transaction: its levels on the base, and the supplementary
// information it keeps (told at its end, then freed). It ends through its
// provider, which keeps the open ones as a stack.
class TTransactionEssai : public TAvecInterfaces<TObjetInterfacable, ITransactionBase> {
 public:
  TTransactionEssai(TFournisseurTransactionsEssai* AFournisseur, RefPtr<ITransactionBase> AEnglobante)
      : TAvecInterfaces(true), FFournisseur(AFournisseur), FEnglobante(std::move(AEnglobante)) {}
  int32_t GetProfondeur() override { return FEnglobante ? FEnglobante->GetProfondeur() + 1 : 0; }
  inline void Rollback() override;
  inline void Commit() override;
  inline RefPtr<ITransactionBase> DemarrerSousTransaction() override;
  int32_t AjouterInfosTransaction(TypeInfosTransaction AInfos) override {
    const int32_t nombre = static_cast<int32_t>(AInfos.size());
    for (auto& i : AInfos) Infos.push_back(std::move(i));
    return nombre;
  }
  TInfosTransactionSupplementaire* ChercherInfosTransaction(StringView ANom) override {
    for (const auto& i : Infos)
      if (i->Nom() == ANom) return i.get();
    return nullptr;
  }
  void AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) override {
    Traitements.push_back(std::move(ATraitement));
  }
  TTraitementPostCommit* ChercherTraitementPostCommit(StringView ANom) override {
    for (const auto& t : Traitements)
      if (t->Nom() == ANom) return t.get();
    return nullptr;
  }
  RefPtr<ITransactionBase> GetTransactionParente() override { return FEnglobante; }
  bool EstSimulation() override { return false; }

  TypeTransactionBaseXi Niveaux;
  TypeInfosTransaction Infos;
  std::vector<std::unique_ptr<TTraitementPostCommit>> Traitements;

 private:
  TFournisseurTransactionsEssai* FFournisseur;
  RefPtr<ITransactionBase> FEnglobante;
};

// The transaction provider of a base, attached through TSetupBaseXi.
class TFournisseurTransactionsEssai : public TAvecInterfaces<TObjetInterfacable, IBaseTrans> {
 public:
  explicit TFournisseurTransactionsEssai(TBaseXi* ABase) : TAvecInterfaces(true), FBase(ABase) {}

  RefPtr<ITransactionBase> DemarrerTransaction(bool = false) override {
    RefPtr<TTransactionEssai> t = New<TTransactionEssai>(this, GetTransactionCourante());
    t->Niveaux.Demarrer(*FBase);
    FPile.push_back(t);
    return RefPtr<ITransactionBase>(t.get());
  }
  RefPtr<ITransactionBase> GetTransactionCourante() override {
    return FPile.empty() ? nullptr : RefPtr<ITransactionBase>(FPile.back().get());
  }
  // The stack is the provider's own: a transaction is current while it is on it.
  void SetTransactionCourante(ITransactionBase*) override {}
  bool ChangementsRetenus() override { return Retenus; }
  TGestionnaireInvocateursMultiples* GetInvocateurs() override { return nullptr; }

  void Valider() {
    RefPtr<TTransactionEssai> t = FPile.back();
    FPile.pop_back();
    t->Niveaux.Valider();
    for (const auto& i : t->Infos) i->Commit();
    for (const auto& traitement : t->Traitements) traitement->Executer();
  }
  void Annuler() {
    RefPtr<TTransactionEssai> t = FPile.back();
    FPile.pop_back();
    t->Niveaux.Annuler();
    for (auto it = t->Infos.rbegin(); it != t->Infos.rend(); ++it) (*it)->Rollback(cRollbackHorsSimu);
  }
  size_t Profondeur() const { return FPile.size(); }

  bool Retenus = false;

 private:
  TBaseXi* FBase;
  std::vector<RefPtr<TTransactionEssai>> FPile;
};

inline void TTransactionEssai::Rollback() { FFournisseur->Annuler(); }
inline void TTransactionEssai::Commit() { FFournisseur->Valider(); }
inline RefPtr<ITransactionBase> TTransactionEssai::DemarrerSousTransaction() { return FFournisseur->DemarrerTransaction(); }

inline RefPtr<TFournisseurTransactionsEssai> AttacherTransactions(TBaseXi* ABase) {
  RefPtr<TFournisseurTransactionsEssai> f = New<TFournisseurTransactionsEssai>(ABase);
  TSetupBaseXi::AffecterBaseTrans(*ABase, RefPtr<IBaseTrans>(f.get()));
  return f;
}

}  // namespace nvtest
