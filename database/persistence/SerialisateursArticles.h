// Parameter serialisers that let a remote call carry the data of article
// tables between two processes that each hold their own copy of a base:
//
// - `TSerialisateurArticle`: a whole article, in the stored form its table
//   block writes in base files (a failing conversion raises the exception of
//   its result);
// - `TSerialisateurNumeroArticle`: an article number, sent as the article's
//   ident (Cardinal) and turned back into the receiver's number;
// - `TSerialisateurNumeroEtGenreArticle`: a number whose table depends on the
//   genre byte of a coupled parameter, sent as the genre (Byte) and the ident,
//   or the number itself for a genre without table.
//
// 0 always passes as 0; a number or an ident without article raises
// EExceptionArticleInexistant in both directions. Each serialiser's own
// description names its table(s) by the name of the table block; the
// receiving side finds them again through the serialisation context of its
// base (a name that is no table block is refused). A genre read from the
// wire outside the serialiser's tables is refused ("Genre d'article hors des
// tables : %d"), never used as an index.
#pragma once

#include <cstdint>
#include <vector>

#include "database/persistence/NetXi.h"
#include "serialisation/calls/SerialisateursParametres.h"

class TXiClientServeur_;

NV_RESOURCESTRING(SGenreArticleHorsTables, u"Genre d'article hors des tables : %d");
NV_RESOURCESTRING(STableSerialisateurInconnue, u"Table de sérialisation inconnue : %s");
NV_RESOURCESTRING(SGenreArticleSansCouple, u"Aucun paramètre couplé ne donne le genre de l'article");

class TSerialisateurArticle
    : public TAvecInterfaces<TSerialisateurParametre, ISerialisateurParametreMemoire> {
  NV_OBJET_SERIALISABLE(TSerialisateurArticle, TSerialisateurParametre);

 public:
  explicit TSerialisateurArticle(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  // For the articles of `ATable`; its block is found by name when first needed.
  static RefPtr<TSerialisateurArticle> Create(TXiClientServeur_* ATable);

  // ---- The record's own handling, the inner serialiser's

  TConteneurParametre* CreerConteneur(const String& ANom) override { return Interne()->CreerConteneur(ANom); }
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) override {
    Interne()->LibererConteneur(AConteneur, ALiberer);
  }
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override {
    Interne()->CopierValeur(ASource, ADestination, ALiberer);
  }
  void FinaliserValeur(void* AAdresse, bool ALiberer) override { Interne()->FinaliserValeur(AAdresse, ALiberer); }
  int32_t GetTaille() override { return Interne()->GetTaille(); }
  int32_t GetAlignement() override { return Interne()->GetAlignement(); }
  bool EstGere() override { return Interne()->EstGere(); }
  void InitialiserValeur(void* AAdresse) override { InitialiserValeurParametre(Interne(), AAdresse); }
  void DetruireValeur(void* AAdresse) override { DetruireValeurParametre(Interne(), AAdresse); }
  int32_t GetTailleEnMemoire() override { return TailleEnMemoireParametre(Interne()); }

  // ---- The value: the stored form

  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                    bool AEtatSeul) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                  bool AEtatSeul) override;

  // ---- The description: the block's name

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Decrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TXiClientServeur_* Table() const { return FTable; }
  TNetXi* NetTable() const { return FNetTable; }

 private:
  ISerialisateurParametre* Interne();
  // The block, from the formatter's context when not known yet.
  TNetXi* TrouverNetTable(IFormatter* AFormateur);

  TXiClientServeur_* FTable = nullptr;
  TNetXi* FNetTable = nullptr;
  RefPtr<ISerialisateurParametre> FInterne;
};

class TSerialisateurNumeroArticle : public TSerialisateurParametreRaw {
  NV_OBJET_SERIALISABLE(TSerialisateurNumeroArticle, TSerialisateurParametreRaw);

 public:
  explicit TSerialisateurNumeroArticle(bool AAvecLiberation = true);
  static RefPtr<TSerialisateurNumeroArticle> Create(TXiClientServeur_* ATable);

  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                    bool AEtatSeul) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                  bool AEtatSeul) override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // The older description form too carries the table's name after its own part.
  void SerialiserGeneriqueV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserGeneriqueV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Decrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TXiClientServeur_* Table() const { return FTable; }

 private:
  void EcrireNom(IFormatter* AFormateur);
  void LireNom(IFormatter* AFormateur);

  TXiClientServeur_* FTable = nullptr;
};

class TSerialisateurNumeroEtGenreArticle : public TSerialisateurParametreRaw {
  NV_OBJET_SERIALISABLE(TSerialisateurNumeroEtGenreArticle, TSerialisateurParametreRaw);

 public:
  explicit TSerialisateurNumeroEtGenreArticle(bool AAvecLiberation = true);
  // One entry per genre value; an entry may be none.
  static RefPtr<TSerialisateurNumeroEtGenreArticle> Create(std::vector<TXiClientServeur_*> ATables);

  // The genre is the byte of the container's first coupled container.
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                    bool AEtatSeul) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat,
                  bool AEtatSeul) override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // The older description form too carries the table's name after its own part.
  void SerialiserGeneriqueV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserGeneriqueV1(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Decrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const std::vector<TXiClientServeur_*>& Tables() const { return FTables; }

 private:
  // The table of a genre; a genre beyond the tables is refused.
  TXiClientServeur_* TableDuGenre(uint8_t AGenre) const;
  void EcrireNoms(IFormatter* AFormateur);
  void LireNoms(IFormatter* AFormateur);

  std::vector<TXiClientServeur_*> FTables;
};

// Declares the three classes for readers.
void RecenserSerialisateursArticles();
