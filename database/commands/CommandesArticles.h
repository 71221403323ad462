// The modification commands that act on the articles of a table block
// (database/persistence/NetXi.h), and the article they carry:
//
//   "MA"  TCommandeModificationArticleElementaire: creates (kind 0) or
//         modifies (kind 1) one article;
//   "SB"  TCommandeSuppressionArticles: deletes a batch of articles.
//
// Serialised forms (binary formatter), after the target block's name:
//   "MA"  Int32 kind; the article as one embedded stream (Int32 size, then the
//         bytes that a fresh binary formatter in the same encoding received
//         when the article was written through the current format class)
//   "SB"  Int32 count; each article's ident (Cardinal)
//   article (TArticleNetXiSerialise): ident (Cardinal), then the stored record
//         as its table writes it (enciphered when the table's persistence is)
//
// Numbers are local to a process: what travels are idents. An "SB" read back
// drops the idents that have no article here; an "MA" modification of an
// ident without article changes nothing. An "MA" read keeps its article's
// bytes and decodes them on the first access (`GetArticle`, `GetIdent`),
// once; written again before that, it copies those bytes as they came. Its
// kind comes from the wire: any other value than 0 or 1 is refused when the
// command is applied, never truncated into another kind. A target block that
// is not a table block is refused when the command is read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "database/commands/CommandesModifications.h"
#include "database/persistence/NetXi.h"

class TBinaryFormatter;

// One article of a table block in its stored form, with its ident.
class TArticleNetXiSerialise : public TAvecInterfaces<TObjetSerialisable, IFSFichierCommandes> {
  NV_CLASSE(TArticleNetXiSerialise, TObjetSerialisable);

 public:
  // With a number: the stored form of that article and its ident (ident 0 for
  // a number without article). The buffer is the table's, given back at destruction.
  TArticleNetXiSerialise(TNetXi* ATable, uint32_t ANumero);
  ~TArticleNetXiSerialise() override;

  // The ident, then the table writes (reads) the stored record.
  virtual void EcrireContenu(IFormatter* AFormateur);
  virtual void LireContenu(IFormatter* AFormateur);

  void SerialiserFichierCommandes(IFormatter* AFormateur, TypeClasseFormatSerialisation) override {
    EcrireContenu(AFormateur);
  }
  void DeserialiserFichierCommandes(IFormatter* AFormateur, TypeClasseFormatSerialisation) override {
    LireContenu(AFormateur);
  }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) override { EcrireContenu(AFormateur); }
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) override { LireContenu(AFormateur); }

  TNetXi* Table() const { return FTable; }
  TDefinitionBlocNetXi* Tampon() const { return FTampon; }
  uint32_t Ident() const { return FIdent; }

 private:
  TNetXi* FTable;
  TDefinitionBlocNetXi* FTampon = nullptr;
  uint32_t FIdent = 0;
};

// A command on the articles of one table block.
class TCommandeModificationArticle : public TCommandeModification {
  NV_CLASSE(TCommandeModificationArticle, TCommandeModification);

 public:
  using TCommandeModification::TCommandeModification;

  // Refuses a target that is not a table block (EInvalidCast).
  void LireCommande(IFormatter* AFormateur) override;
  // Applies the command to the table block: an error "Commande d'article de
  // la table %s refusée par la table %s" when it is not the block the command
  // names (its article is laid out for that one).
  virtual RefPtr<IResultat> Appliquer(TNetXi* ATable) = 0;

  TNetXi* Table() const { return dynamic_cast<TNetXi*>(Cible()); }

 protected:
  // The refusal of a block other than the command's own; nothing when it is that block.
  RefPtr<IResultat> RefusAutreTable(TNetXi* ATable) const;
};

NV_RESOURCESTRING(SCommandeSansTable, u"Commande d'article sans table");
NV_RESOURCESTRING(SCommandeAutreTable, u"Commande d'article de la table %s refusée par la table %s");

// "MA".
class TCommandeModificationArticleElementaire : public TCommandeModificationArticle {
  NV_OBJET_SERIALISABLE(TCommandeModificationArticleElementaire, TCommandeModificationArticle);

 public:
  // The command of a reader.
  explicit TCommandeModificationArticleElementaire(bool AAvecLiberation = true);
  // The article of number `ANumero` of the table, as it is now (ident 0 for a number without article).
  TCommandeModificationArticleElementaire(TNetXi* ATable, uint8_t AGenre, uint32_t ANumero);
  ~TCommandeModificationArticleElementaire() override;

  static RefPtr<IMetaInfo> MetaInfoAlias();
  RefPtr<IMetaInfo> GetAlias() override { return MetaInfoAlias(); }
  void EcrireCommande(IFormatter* AFormateur) override;
  void LireCommande(IFormatter* AFormateur) override;
  // The table's elementary modification with the article, the kind and the ident.
  RefPtr<IResultat> Appliquer(TNetXi* ATable) override;

  // The format class the command is written or read with reaches the article too.
  void SerialiserFichierCommandes(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserFichierCommandes(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  int32_t GetGenreModification() const { return FGenreModification; }
  void SetGenreModification(int32_t AGenre) { FGenreModification = AGenre; }
  // The article, decoded on the first access (see the top of this file).
  TArticleNetXiSerialise* GetArticleSerialise();
  // The stored record of the article.
  TDefinitionBlocNetXi* GetArticle() { return GetArticleSerialise()->Tampon(); }
  uint32_t GetIdent() { return GetArticleSerialise()->Ident(); }
  // The article was decoded (or built in memory).
  bool ArticleDecode() const { return FArticle != nullptr; }

 private:
  int32_t FGenreModification = 0;
  TBinaryFormatter* FArticleBrut = nullptr;  // owns its stream
  TypeClasseFormatSerialisation FClasseFormat;
  RefPtr<TArticleNetXiSerialise> FArticle;
};

// "SB".
class TCommandeSuppressionArticles : public TCommandeModificationArticle {
  NV_OBJET_SERIALISABLE(TCommandeSuppressionArticles, TCommandeModificationArticle);

 public:
  explicit TCommandeSuppressionArticles(bool AAvecLiberation = true) : TCommandeModificationArticle(AAvecLiberation) {}
  TCommandeSuppressionArticles(TNetXi* ATable, std::span<const uint32_t> ANumeros);
  // The articles are gone already (a journal after the deletion): the idents
  // they bore are written, one per number.
  TCommandeSuppressionArticles(TNetXi* ATable, std::span<const uint32_t> ANumeros, std::span<const uint32_t> AIdents);

  static RefPtr<IMetaInfo> MetaInfoAlias();
  RefPtr<IMetaInfo> GetAlias() override { return MetaInfoAlias(); }
  // A number without article raises EExceptionArticleInexistant.
  void EcrireCommande(IFormatter* AFormateur) override;
  void LireCommande(IFormatter* AFormateur) override;
  // The table deletes the numbers as one batch; a refusal is "Impossible de
  // supprimer des articles (%s) - Erreur = %d", or for one number "Impossible
  // de supprimer un article (%s) - Erreur = %d".
  RefPtr<IResultat> Appliquer(TNetXi* ATable) override;

  std::vector<uint32_t> Numeros;
  // Empty, or the idents of the numbers when the articles are gone.
  std::vector<uint32_t> Idents;
};
