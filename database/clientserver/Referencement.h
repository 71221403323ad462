// References between tables: a Cardinal field of an article that designates
// an article of another table (or of the same one), by number or by ident,
// in a fixed target table or in the table that a genre byte of the same
// record chooses.
//
// Each client/server table declares its references (`DeclarerReferences`,
// `DeclarerReferencesParGenre`, in its `DeclarerReferencesTable`); the
// engine then enforces integrity: a new or changed article must designate
// live articles (or hold 0 where that is allowed), and an article that
// something still designates cannot be deleted. A reference finds the
// articles that designate a given one through an index of its owner on its
// key (IndexPourChamps).
//
// A reference's text: the owner's class name, " : ", "(par_ident, null_ok) "
// as they apply, the field name, " -> " and the target ("Table du genre "
// and the genre field's name for a genre reference).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <typeinfo>
#include <vector>

#include "platform/core/Strings.h"

class TIndexComparaison_;
class TInfoChamp;
class TXiClientServeur_;
struct TTypeInfo;

// Rewrites a reference: receives the target table (which it may replace by
// another one), the designated number, and the reference's flags; answers
// the new number.
using TTransformationReference =
    std::function<uint32_t(TXiClientServeur_*& table, uint32_t numero, bool parIdent, bool nullAutorise)>;

class TReferencement {
 public:
  TReferencement(TXiClientServeur_* owner, TInfoChamp* champ) : FChamp(champ), FOwner(owner) {}
  TReferencement(const TReferencement&) = delete;
  TReferencement& operator=(const TReferencement&) = delete;
  virtual ~TReferencement();

  virtual bool EstValide(const void* article) = 0;
  // The table the record designates; none for a genre without table.
  virtual TXiClientServeur_* TableCible(const void* article) = 0;
  // The article number the field designates (an ident converted), 0 when none.
  virtual uint32_t NumeroReference(const void* article) = 0;
  virtual void Transformer(void* article, const TTransformationReference& rappel) = 0;
  // Whether the reference may move from a table of one class to one of another.
  virtual bool AccepteTransfert(const std::type_info& de, const std::type_info& vers) = 0;
  virtual bool EstAutoReference() = 0;
  // Registers the reference as incoming on each target table.
  virtual void Enregistrer() = 0;
  virtual bool MemeValeur(const void* a, const void* b) = 0;
  virtual std::vector<TXiClientServeur_*> TablesCibles() = 0;
  // Empties the lists of forbidden values (which nothing fills in this system).
  virtual void Reinitialiser() = 0;
  // The articles of the owner that designate article `numero` of `table`;
  // with `ignorerAutoReference` an article designating itself is left out.
  virtual std::vector<uint32_t> ListeNumerosReferencant(TXiClientServeur_* table, uint32_t numero,
                                                        bool ignorerAutoReference) = 0;
  virtual std::vector<uint32_t> ValeursInterdites(const void* article) = 0;
  virtual String DescriptionCible() = 0;
  // A target table goes: the reference no longer designates it.
  virtual void OublierTable(TXiClientServeur_* table) = 0;
  virtual bool ParIdent() const = 0;
  virtual bool NullAutorise() const = 0;

  uint32_t ValeurChamp(const void* article) const;
  String ToString();
  // The text, then the numbers between "[" and "]", separated by ", ".
  String ToStringAvecNumeros(std::span<const uint32_t> numeros);
  TInfoChamp* Champ() const { return FChamp; }
  TXiClientServeur_* Owner() const { return FOwner; }

 protected:
  TInfoChamp* FChamp;
  TXiClientServeur_* FOwner;
};

class TImplReferencement : public TReferencement {
 public:
  TImplReferencement(TXiClientServeur_* owner, TInfoChamp* champ, bool nullAutorise);
  bool ParIdent() const override { return FParIdent; }
  bool NullAutorise() const override { return FNullAutorise; }
  TIndexComparaison_* IndexRecherche() const { return FIndexRecherche_; }

 protected:
  // The owner's articles whose key equals the probe's on the search's key
  // fields, except `exclu`, appended to `liste`.
  void ChercherReferencants(const void* sonde, std::vector<uint32_t>& liste, uint32_t exclu);
  // Whether value `v` (by number or ident) designates a live article of `cible`.
  bool ValeurValide(TXiClientServeur_* cible, uint32_t v) const;

  bool FNullAutorise;
  bool FParIdent = false;
  TIndexComparaison_* FIndexRecherche_ = nullptr;
  int32_t FNbChamps = 1;
};

class TReferencementSimple : public TImplReferencement {
 public:
  TReferencementSimple(TXiClientServeur_* owner, TInfoChamp* champ, TXiClientServeur_* cible, bool nullAutorise);

  bool EstValide(const void* article) override;
  TXiClientServeur_* TableCible(const void*) override { return FTableDest; }
  uint32_t NumeroReference(const void* article) override;
  void Transformer(void* article, const TTransformationReference& rappel) override;
  bool AccepteTransfert(const std::type_info& de, const std::type_info& vers) override { return de == vers; }
  bool EstAutoReference() override;
  void Enregistrer() override;
  bool MemeValeur(const void* a, const void* b) override;
  std::vector<TXiClientServeur_*> TablesCibles() override;
  void Reinitialiser() override { FValsInterdites.clear(); }
  std::vector<uint32_t> ListeNumerosReferencant(TXiClientServeur_* table, uint32_t numero,
                                                bool ignorerAutoReference) override;
  std::vector<uint32_t> ValeursInterdites(const void*) override { return FValsInterdites; }
  String DescriptionCible() override;
  void OublierTable(TXiClientServeur_* table) override {
    if (FTableDest == table) FTableDest = nullptr;
  }

 private:
  TXiClientServeur_* FTableDest;
  std::vector<uint32_t> FValsInterdites;
};

class TReferencementParGenre : public TImplReferencement {
 public:
  TReferencementParGenre(TXiClientServeur_* owner, const TTypeInfo* typeGenre, TInfoChamp* champ,
                         TInfoChamp* champGenre, bool nullAutorise, bool parIdent);

  bool EstValide(const void* article) override;
  TXiClientServeur_* TableCible(const void* article) override;
  uint32_t NumeroReference(const void* article) override;
  void Transformer(void* article, const TTransformationReference& rappel) override;
  // Accepts a different class that one of its tables has, and remembers that genre.
  bool AccepteTransfert(const std::type_info& de, const std::type_info& vers) override;
  bool EstAutoReference() override;
  void Enregistrer() override;
  bool MemeValeur(const void* a, const void* b) override;
  std::vector<TXiClientServeur_*> TablesCibles() override { return FTables; }
  void Reinitialiser() override;
  std::vector<uint32_t> ListeNumerosReferencant(TXiClientServeur_* table, uint32_t numero,
                                                bool ignorerAutoReference) override;
  std::vector<uint32_t> ValeursInterdites(const void*) override { return {}; }
  String DescriptionCible() override;
  void OublierTable(TXiClientServeur_* table) override;

 private:
  uint8_t Genre(const void* article) const;

  int32_t FMaxValGenre = 0;
  uint8_t FGenreCibleTransfo = 0;
  bool FAvecTransfo = false;
  TInfoChamp* FChampGenre;
  std::vector<TXiClientServeur_*> FTables;
  std::vector<std::vector<uint32_t>> FValsInterdites;
};
