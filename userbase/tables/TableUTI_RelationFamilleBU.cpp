/*
 * Sets up the indexes and references of the relations, then answers searches by filling a key
 * article and asking an index for an exact match or for a match on its leading fields. The order
 * of the fields in an index therefore decides which searches it can serve. The pair of sub-family
 * and family has a reference class of its own, because two independent references would accept a
 * sub-family of another family.
 */
#include "userbase/tables/TableUTI_RelationFamilleBU.h"

#include <algorithm>
#include <memory>

#include "database/clientserver/Referencement.h"
#include "serialisation/types/InfosChamps.h"

namespace {

// The reference of a relation to its sub-family, valid only when that
// sub-family belongs to the relation's family: a change of either field is
// checked again.
class TReferencementSousFamilleDeFamille : public TReferencementSimple {
 public:
  TReferencementSousFamilleDeFamille(TXiClientServeur_* AOwner, TInfoChamp* AChampSousFamille,
                                     TXiSousFamilleBU* ASousFamilles, TInfoChamp* AChampFamille)
      : TReferencementSimple(AOwner, AChampSousFamille, ASousFamilles, false), FChampFamille(AChampFamille) {}

  // The base check comes first, then the sub-family's own article is read for its family: a
  // relation with family 3 and sub-family 12 passes only if article 12 carries NumeroFamille 3. A
  // missing table or article makes the reference invalid.
  bool EstValide(const void* AArticle) override {
    if (!TReferencementSimple::EstValide(AArticle)) return false;
    auto* sousFamilles = static_cast<TXiSousFamilleBU*>(TableCible(AArticle));
    const TypeSousFamilleBU* sousFamille;
    if (!sousFamilles || !sousFamilles->TryGetArticlePtr(ValeurChamp(AArticle), sousFamille)) return false;
    return sousFamille->NumeroFamille == FChampFamille->GetCardinal(AArticle);
  }
  // Moving a relation from family 3 to family 4 while keeping sub-family 12 has to count as a new
  // value, although the referenced number is the same.
  bool MemeValeur(const void* a, const void* b) override {
    return TReferencementSimple::MemeValeur(a, b) && FChampFamille->GetCardinal(a) == FChampFamille->GetCardinal(b);
  }

 private:
  TInfoChamp* FChampFamille;
};

}  // namespace

void TXiRelationFamilleBU_Base::ApresConstruction() {
  TXiCSType::ApresConstruction();
  // The sub-family stays last so that the first three fields alone can list the relations of one
  // element within one family.
  FIndexRelation = CreerIndex(true, {u"GenreElement", u"NumeroElement", u"NumeroFamille", u"NumeroSousFamille"});
  FIndexFamilleGenre = CreerIndex(false, {u"NumeroFamille", u"GenreElement"});
  FIndexSousFamille = CreerIndex(false, {u"NumeroSousFamille"});
}

void TXiRelationFamilleBU_Base::DeclarerReferencesTable() {
  DeclarerReferences(u"NumeroFamille", FFamilles, false);
  AjouterReferencement(std::make_unique<TReferencementSousFamilleDeFamille>(
      this, InfosChamps().GetInfoChamp(u"NumeroSousFamille"), FSousFamilles,
      InfosChamps().GetInfoChamp(u"NumeroFamille")));
  DeclarerReferencesParGenre(TypeInfo<TypeGenreFamilleBU>(), false, u"NumeroElement", u"GenreElement", false);
}

uint32_t TXiRelationFamilleBU_Base::ChercherRelation(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t AFamille,
                                                     uint32_t ASousFamille) {
  TypeRelationFamilleBU cle;
  cle.GenreElement = AGenre;
  cle.NumeroElement = AElement;
  cle.NumeroFamille = AFamille;
  cle.NumeroSousFamille = ASousFamille;
  return FIndexRelation->Chercher(cle);
}

std::vector<uint32_t> TXiRelationFamilleBU_Base::ListerRelationsFamille(uint32_t ANumeroFamille) {
  TypeRelationFamilleBU cle;
  cle.NumeroFamille = ANumeroFamille;
  // The 1 compares the family alone, so the genre left unset in the key filters nothing out.
  return FIndexFamilleGenre->GetNumeros(cle, 1);
}

std::vector<uint32_t> TXiRelationFamilleBU_Base::ListerRelationsSousFamille(uint32_t ANumeroSousFamille) {
  TypeRelationFamilleBU cle;
  cle.NumeroSousFamille = ANumeroSousFamille;
  return FIndexSousFamille->GetNumeros(cle);
}

std::vector<uint32_t> TXiRelationFamilleBU_Base::ListerRelationsElementFamille(TypeGenreFamilleBU AGenre,
                                                                               uint32_t AElement, uint32_t AFamille) {
  TypeRelationFamilleBU cle;
  cle.GenreElement = AGenre;
  cle.NumeroElement = AElement;
  cle.NumeroFamille = AFamille;
  return FIndexRelation->GetNumeros(cle, 3);
}

std::vector<uint32_t> TXiRelationFamilleBU_Base::ListerSousFamillesElement(TypeGenreFamilleBU AGenre,
                                                                           uint32_t AElement, uint32_t AFamille) {
  std::vector<uint32_t> sousFamilles;
  for (uint32_t relation : ListerRelationsElementFamille(AGenre, AElement, AFamille)) {
    const uint32_t sousFamille = GetArticle(relation).NumeroSousFamille;
    // Searching the result built so far, instead of sorting it, drops repeats while keeping the
    // index order.
    if (std::find(sousFamilles.begin(), sousFamilles.end(), sousFamille) == sousFamilles.end())
      sousFamilles.push_back(sousFamille);
  }
  return sousFamilles;
}
