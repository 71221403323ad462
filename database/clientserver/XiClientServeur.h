// Client/server tables: the article tables that the client and the server
// share.
//
// `TXiClientServeur_` adds to the in-memory table a stable identifier per
// article (the "Ident" field, a Cardinal, distinct from the article number,
// which is only a position) with an index on it, a persistence that carries
// every change to the base file and to the other clients, and the references
// that its fields make to articles of other tables (Referencement.h), with
// the integrity checks that go with them.
//
// Callers change such a table through `CreerArticle`, `ModifierArticle` and
// `SupprimerArticles`, which check references and idents, then hand the
// change to the persistence or apply it in memory; failures raise the
// exceptions below. The plain `Modifier` refuses, without an exception, any
// change of a reference field or of the ident.
//
// Idents handed out in memory are strictly increasing within a table (last
// ident + 1); a refused creation gives its ident back, and a rollback brings
// the counter back with the rest of the table's state.
//
// A table is made with `NewObject` or `New`: its ident index and its
// comparers of enciphered strings are set up once its class is whole, so
// that a derived class's `ModeIndexIdent` and `CreerIndexIdent` count.
//
// A table that goes takes its references off their targets, and the
// references of other tables that designated it designate nothing from then on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "communication/security/Type_ChaineChiffree.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "communication/security/Type_SensibiliteDonnees.h"
#include "database/articles/CustomXi.h"
#include "database/indexes/Xi.h"
#include "platform/core/Exception.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"

class TDictionnaireExtensions;
class TIndexComparaison_;
class TInfoChamp;
class TReferencement;
class TXiClientServeur_;

NV_RESOURCESTRING(SCreationArticleImpossible, u"Erreur : création de l'article impossible");
NV_RESOURCESTRING(SModificationArticleImpossible, u"Erreur : modification de l'article impossible");
NV_RESOURCESTRING(SModificationChampProtege, u"Tentative de modification d'un champ protégé");
NV_RESOURCESTRING(SErreurReferencement, u"Erreur de référencement");
NV_RESOURCESTRING(SSuppressionArticleReference, u"Tentative de suppression d'un article référencé");
NV_RESOURCESTRING(SChampReferenceInvalide, u"Champ de référence \"%s\" inexistant ou de type incorrect");

using TReferencements = std::vector<TReferencement*>;

// The refusals of the guarded operations.
NV_EXCEPTION_CLASS(EOperationImpossibleCS, Exception);

// "Erreur : création de l'article impossible", followed, with the library
// option "debug", by a line feed, a carriage return and the table's class name.
class EExceptionCreationImpossible : public EOperationImpossibleCS {
 public:
  explicit EExceptionCreationImpossible(const TCustomXi* table);
  NV_EXCEPTION_METHODS(EExceptionCreationImpossible)
};

// "Erreur : modification de l'article impossible".
class EExceptionModificationImpossible : public EOperationImpossibleCS {
 public:
  EExceptionModificationImpossible() : EOperationImpossibleCS(SModificationArticleImpossible) {}
  NV_EXCEPTION_METHODS(EExceptionModificationImpossible)
};

// "Tentative de modification d'un champ protégé (ident)".
class EExceptionModificationIdent : public Exception {
 public:
  EExceptionModificationIdent() : Exception(LoadResString(SModificationChampProtege) + u" (ident)") {}
  NV_EXCEPTION_METHODS(EExceptionModificationIdent)
};

// "Erreur de référencement"; with the option "debug", " :" and each
// reference's text. Keeps the references that are not valid.
class EExceptionReferencementInvalide : public EOperationImpossibleCS {
 public:
  explicit EExceptionReferencementInvalide(TReferencements references);
  const TReferencements& Referencements() const { return FReferencements; }
  NV_EXCEPTION_METHODS(EExceptionReferencementInvalide)

 private:
  TReferencements FReferencements;
};

// "Tentative de suppression d'un article référencé"; with the option "debug",
// " :" and, for each reference that designates the article, its text with
// the numbers of the designating articles. Keeps the table, the number and
// (with "debug") those references.
class EExceptionReferencementArticleSurSuppression : public EOperationImpossibleCS {
 public:
  EExceptionReferencementArticleSurSuppression(TXiClientServeur_* table, uint32_t numero,
                                               const TReferencements& references);
  TXiClientServeur_* Table() const { return FTable; }
  uint32_t NumeroArticle() const { return FNumeroArticle; }
  const TReferencements& Referencements() const { return FReferencements; }
  NV_EXCEPTION_METHODS(EExceptionReferencementArticleSurSuppression)

 private:
  TXiClientServeur_* FTable;
  uint32_t FNumeroArticle;
  TReferencements FReferencements;
};

// The persistent side of a table: applies a change to the base file (and the
// other clients) and to the table. Failures raise.
struct IPersistanceXi : IInterface {
  NV_IID("{5D7A2C91-0B3E-4F86-A1D4-7E29C6B85F03}", IInterface);
  // Allocates the ident, creates the article and records the change; the new number.
  virtual uint32_t Creer(void* article) = 0;
  virtual void Modifier(uint32_t numero, const void* article) = 0;
  virtual void Supprimer(std::span<const uint32_t> numeros) = 0;
  // The name under which the persistence knows the table.
  virtual String Nom() = 0;
};

struct IXiClientServeur : IInterface {
  NV_IID("{A2413BD6-3364-4962-806E-9F975AB2BE78}", IInterface);
  virtual RefPtr<IPersistanceXi> GetPersistance() = 0;
  virtual void SetPersistance(const RefPtr<IPersistanceXi>& persistance) = 0;
};

// For each genre enumeration type, the table each of its values designates
// (an entry may be empty). The base fills it; references by genre read it.
class TAssocParGenreValeurEtTable {
 public:
  std::map<const TTypeInfo*, std::vector<TXiClientServeur_*>> FAssoc;
  // The tables of a genre type; empty when it has none.
  const std::vector<TXiClientServeur_*>& Tables(const TTypeInfo* genre) const;
};

NV_ENUM(TypeOptionModification, ReferencesModifiables, IdentModifiable);
using TypeOptionsModification = TSet<TypeOptionModification>;

// The state a client/server table adds to its snapshots: the ident counter.
class TEtatXiClientServeur : public TEtatXi {
 public:
  uint32_t FDernierIdent = 0;
};

class TXiClientServeur_ : public TAvecInterfaces<TCustomXi, IXiClientServeur> {
  NV_CLASSE(TXiClientServeur_, TCustomXi);

 public:
  explicit TXiClientServeur_(const TypeDescriptionArticle& description);
  ~TXiClientServeur_() override;
  void ApresConstruction() override;

  // ---- Virtual operations added

  // Declares the table's references (Referencement.h); nothing here.
  virtual void DeclarerReferencesTable() {}
  // Called once the tables of a base are read or created; nothing in this system.
  virtual void ReinitialiserReferences() {}
  // An index on the field "Ident", unique or not: here a field index.
  virtual TIndexComparaison_* CreerIndexIdent(bool unique);
  // 0 no ident index, 1 unique (the default), 2 non-unique.
  virtual uint8_t ModeIndexIdent() { return 1; }
  virtual void SetExtensionsBase(TDictionnaireExtensions* extensions) { FExtensionsBase = extensions; }

  // ---- Narrowed operations of the table

  void AffecterEtat(TEtatXi& etat) override;
  // `ModifierSiPossible` without option: refuses a change of a reference or of the ident.
  bool Modifier(uint32_t numero, const void* contenu) override;
  // Also refuses a reference that is not valid (0 accepted with the library
  // option "xi.autoriseZeroDansMasqueRecherche").
  bool VerifierChamps(const void* contenu, std::span<TInfoChamp* const> champs, int32_t limite) override;

  // ---- Idents

  bool AvecIndexIdent() const { return FIndexIdent != nullptr; }
  TIndexComparaison_* IndexIdent() const { return FIndexIdent; }
  // The ident stored in a record; 0 without ident index.
  uint32_t IdentArticle(const void* article) const;
  // Stores an ident; nothing without ident index.
  void AffecterIdent(void* article, uint32_t ident) const;
  // The number of the article bearing the ident; 0 when none or without ident index.
  uint32_t NumeroDIdent(uint32_t ident);
  // The ident of a live article; 0 when not live or without ident index.
  uint32_t IdentDeNumero(uint32_t numero) const;
  // The same, 0 giving 0, but a value that finds nothing raises EExceptionArticleInexistant.
  uint32_t NumeroDIdentObligatoire(uint32_t ident);
  uint32_t IdentDeNumeroObligatoire(uint32_t numero) const;
  uint32_t ProchainIdent() { return ++FDernierIdent; }
  // Gives the article the next ident and adds it in memory; a refusal gives
  // the ident back. A level that this addition materialises saves the
  // counter as it was before, so that a rollback gives the ident back too.
  uint32_t AjouterAvecProchainIdent(void* article);
  void SetDernierIdent(uint32_t valeur) { FDernierIdent = valeur; }
  uint32_t DernierIdent() const { return FDernierIdent; }
  // Position of "Ident" in the record; -1 when absent or not a Cardinal.
  int32_t PositionIdent() const { return FPositionIdent; }

  // ---- Guarded changes

  // Checks the references, gives the article the next ident (written into
  // `article`), creates it through the persistence or in memory; the number.
  uint32_t CreerArticle(void* article);
  bool ModifierArticle(uint32_t numero, const void* article);
  void SupprimerArticles(std::span<const uint32_t> numeros);
  // Whether the change may stand: every changed reference valid with
  // `ReferencesModifiables` (else none may change), the ident unchanged
  // unless `IdentModifiable`. True for a number that is not live.
  bool PeutModifier(uint32_t numero, const void* article, TypeOptionsModification options);
  bool ModifierSiPossible(uint32_t numero, const void* article, TypeOptionsModification options);

  // ---- References (Referencement.h)

  // Some incoming reference designates the article.
  bool EstReference(uint32_t numero);
  int32_t NombreReferencements(uint32_t numero);
  // Raises EExceptionReferencementArticleSurSuppression when an article of
  // the batch is still designated (articles of this table designating each
  // other within the batch may go together).
  void VerifierSuppression(std::span<const uint32_t> numeros);
  // An index of this table whose first key fields are `champs`: an existing
  // one, else a new internal one.
  TIndexComparaison_* IndexPourChamps(std::span<TInfoChamp* const> champs);
  // For every field the path designates ("Champ[*]": every element), a
  // reference by number to `cible`.
  void DeclarerReferences(const String& chemin, TXiClientServeur_* cible, bool nullAutorise);
  // For every field the path designates, a reference to the table that the
  // genre field's value designates (through the base's associations).
  void DeclarerReferencesParGenre(const TTypeInfo* typeGenre, bool parIdent, const String& chemin,
                                  const String& champGenre, bool nullAutorise);
  // Takes the reference (owned) and registers it on its targets.
  void AjouterReferencement(std::unique_ptr<TReferencement> reference);
  void AjouterReferencementEntrant(TReferencement* reference);
  void RetirerReferencementEntrant(TReferencement* reference);
  // The declared references not valid in the record, in declaration order.
  TReferencements ReferencesInvalides(const void* article);
  const std::vector<std::unique_ptr<TReferencement>>& References() const { return FReferences; }
  const TReferencements& ReferencesEntrantes() const { return FReferencesEntrantes; }
  void SetAssociationsGenres(const TAssocParGenreValeurEtTable* associations) { FAssociations = associations; }
  const TAssocParGenreValeurEtTable* AssociationsGenres() const { return FAssociations; }

  // ---- Persistence and base

  RefPtr<IPersistanceXi> GetPersistance() override { return FPersistance; }
  void SetPersistance(const RefPtr<IPersistanceXi>& persistance) override { FPersistance = persistance; }
  TDictionnaireExtensions* ExtensionsBase() const { return FExtensionsBase; }
  void SetChiffreurBase(const RefPtr<IChiffreurBase>& chiffreur) { FChiffreurBase = chiffreur; }

  // ---- Enciphered strings, with the base's cipher

  TypeChaineChiffree ChiffrerChaine(StringView texte);
  TypeChaineChiffreeSensible ChiffrerChaineSensible(StringView texte);
  String DechiffrerChaineSensible(const TypeChaineChiffreeSensible& valeur);
  RefPtr<IFournisseurChiffreurs> GetFournisseurChiffreurs();
  // The cipher in force for a level; none without a base cipher.
  RefPtr<IChiffreur> GetChiffreur(TypeSensibiliteDonnees sensibilite);

 protected:
  std::unique_ptr<TEtatXi> NouvelEtat() const override;
  void SauverEtat(TEtatXi& etat) const override;

 private:
  void VerifierCreation(const void* article);
  void VerifierModification(uint32_t numero, const void* article);
  void PreparerChiffrements();

  int32_t FPositionIdent = -1;
  uint32_t FDernierIdent = 0;
  bool FIdentEnCours = false;  // between taking an ident and adding its article
  TIndexComparaison_* FIndexIdent = nullptr;
  const TAssocParGenreValeurEtTable* FAssociations = nullptr;
  std::vector<std::unique_ptr<TReferencement>> FReferences;
  TReferencements FReferencesEntrantes;
  TDictionnaireExtensions* FExtensionsBase = nullptr;
  RefPtr<IChiffreurBase> FChiffreurBase;
  RefPtr<IPersistanceXi> FPersistance;
  TInfoChamp* FChampIdent = nullptr;
  // The ident index keeps each live article's ident as its abbreviation, by
  // position: the ident of a number is read there, without the article.
  bool FIdentsAbreges = false;
  // ... and the index is unique: the number bearing an ident can be tried
  // without a search (NumeroDIdent), at the distance between ident and
  // number of the last article found.
  bool FNumeroDevinable = false;
  uint32_t FEcartIdentNumero = 0;
  void* FSondeIdent = nullptr;  // the content NumeroDIdent searches with, made on first use
};

// The persistence of a table that the base file does not hold yet: idents
// are handed out and changes stay in memory. Named after the table's class
// with "_tmp" appended.
class TPersistanceBidonPourIdentsAuto : public TAvecInterfaces<TObjetInterfacable, IPersistanceXi> {
  NV_CLASSE(TPersistanceBidonPourIdentsAuto, TObjetInterfacable);

 public:
  explicit TPersistanceBidonPourIdentsAuto(TXiClientServeur_* table) : TAvecInterfaces(true), FTable(table) {}
  // The next ident, then the article in memory; a refusal gives the ident
  // back and raises EExceptionCreationImpossible.
  uint32_t Creer(void* article) override;
  // EExceptionModificationImpossible when the change may not stand.
  void Modifier(uint32_t numero, const void* article) override;
  // EExceptionArticleInexistant (first number) when a number is not live.
  void Supprimer(std::span<const uint32_t> numeros) override;
  String Nom() override;

 private:
  TXiClientServeur_* FTable;
};

// The typed face of a client/server table of record type T.
template <class T>
class TXiClientServeur : public TXiClientServeur_ {
  NV_CLASSE(TXiClientServeur, TXiClientServeur_);

 public:
  TXiClientServeur() : TXiClientServeur_(TArticle<T>::DecrireContenu()) {}
  using TXiClientServeur_::CreerArticle;
  using TXiClientServeur_::Lire;
  using TXiClientServeur_::ModifierArticle;
  uint32_t CreerArticle(T& article) { return TXiClientServeur_::CreerArticle(&article); }
  bool ModifierArticle(uint32_t numero, const T& article) { return TXiClientServeur_::ModifierArticle(numero, &article); }
  bool Lire(uint32_t numero, T& article) const { return TCustomXi::Lire(numero, &article); }
  const T& GetArticle(uint32_t numero) const { return *TArticle<T>::Contenu(TCustomXi::GetArticle(numero, 1)); }
  TIndexComparaison<T>* CreerIndex(typename TIndexComparaison<T>::TComparaison comparaison, bool unique,
                                   typename TIndexComparaison<T>::TAbreviation abreviation = nullptr) {
    return NewObject<TIndexComparaison<T>>(this, comparaison, unique, abreviation);
  }
};
