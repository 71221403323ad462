// The base of statistics sources: the cells it is given are kept as a copy
// with their column, the grouped values computed again at each change, and
// emptied on demand; no form is registered until the list companions are.
#include <gtest/gtest.h>

#include "grid/columns/StatistiquesListe.h"

namespace {

class TSourceStatsEssai : public TGenStatsObject {
 public:
  int calculs = 0;
  int vidages = 0;
  bool ChargerColonne(TAbstractInfoColonneBase*) override { return false; }
  void GetColonnes(std::vector<TAbstractInfoColonneBase*>& c, String&, String&) override { c.clear(); }
  String NomCellule(const forms::TPoint&) override { return String(); }
  TAbstractInfoColonneBase* GetColonne(int32_t) override { return nullptr; }
  void GetNomsNiveaux(std::vector<String>& n) override { n.clear(); }
  void MarquerColonnes(TAbstractInfoColonneBase*, TAbstractInfoColonneBase*) override {}
  void MontrerCellules(const std::vector<forms::TPoint>&) override {}

 protected:
  void CalculerGroupes() override {
    ++calculs;
    // The cells are already there when the groups are computed.
    EXPECT_FALSE(Cellules().empty());
  }
  void ViderGroupes() override { ++vidages; }
};

}  // namespace

TEST(StatistiquesListe, CellulesGardeesEnCopie) {
  EXPECT_FALSE(GInstanciateurStatistiquesListe);
  RefPtr<TSourceStatsEssai> s = New<TSourceStatsEssai>();
  EXPECT_EQ(s->Colonne(), -1);
  std::vector<TypeInfosCell> cellules{TypeInfosCell::CreateNombre(1, 0), TypeInfosCell::CreateNombre(2, 0)};
  RefPtr<IDataSourceListe> source = QueryRef<IDataSourceListe>(s.get());
  ASSERT_TRUE(source);
  source->SetCellules(3, cellules);
  cellules.clear();
  EXPECT_EQ(s->Colonne(), 3);
  ASSERT_EQ(s->Cellules().size(), 2u);
  EXPECT_EQ(s->Cellules()[1].DrawCell(), dwNombre);
  EXPECT_EQ(s->calculs, 1);
  // Another selection replaces the cells; -1 for all columns.
  source->SetCellules(-1, {TypeInfosCell::CreateNombre(5, 0)});
  EXPECT_EQ(s->Colonne(), -1);
  EXPECT_EQ(s->Cellules().size(), 1u);
  EXPECT_EQ(s->calculs, 2);
  source->Vider();
  EXPECT_TRUE(s->Cellules().empty());
  EXPECT_EQ(s->vidages, 1);
  EXPECT_EQ(s->calculs, 2);
}
