// The interfaces between a selection list, its owner and its contents: their
// identities, and an owner found through its interface and told of each
// event in the interface's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "grid/tables/TypeListeSelec.h"
#include "platform/core/Guid.h"

namespace {

// An owner that notes what its list tells it.
class TProprietaireListeSelecEssai : public TAvecInterfaces<TObjetInterfacable, IContainerListeSelec> {
  NV_CLASSE(TProprietaireListeSelecEssai, TObjetInterfacable);

 public:
  TProprietaireListeSelecEssai() : TAvecInterfaces(true) {}
  void SurChangementSelection(IListeSelec*) override { journal.push_back("selection"); }
  void SurEtatValidation(IListeSelec*, TypeEtatValidation AEtat) override {
    journal.push_back("validation " + std::to_string(static_cast<int>(AEtat)));
  }
  void SurModificationListe(IListeSelec*, int32_t AGenre, int32_t ARang) override {
    journal.push_back("modification " + std::to_string(AGenre) + " " + std::to_string(ARang));
  }
  void SurEditionEnCours(IListeSelec*, bool AEnCours) override {
    journal.push_back(AEnCours ? "edition debut" : "edition fin");
  }
  void SurDimensionnement(IListeSelec*, int32_t ALargeur, int32_t AHauteur) override {
    journal.push_back("taille " + std::to_string(ALargeur) + "x" + std::to_string(AHauteur));
  }
  std::vector<std::string> journal;
};

}  // namespace

TEST(InterfacesListeSelec, IdentitesEtProprietaire) {
  EXPECT_EQ(GUIDToString(IListeSelec::IID), String(u"{B3956FC4-6E94-41CB-AEAC-12AEC2F420EA}"));
  EXPECT_EQ(GUIDToString(IContainerListeSelec::IID), String(u"{2A5C2E56-5A7A-4A8D-9EF5-3946E80FCB84}"));

  RefPtr<TProprietaireListeSelecEssai> proprietaire = New<TProprietaireListeSelecEssai>();
  // A list reaches its owner through the owner's basic interface.
  RefPtr<IContainerListeSelec> owner = QueryRef<IContainerListeSelec>(proprietaire->InterfaceDeBase());
  ASSERT_TRUE(owner);
  EXPECT_FALSE(QueryRef<IListeSelec>(proprietaire->InterfaceDeBase()));

  owner->SurEditionEnCours(nullptr, true);
  owner->SurModificationListe(nullptr, 0, -1);
  owner->SurEditionEnCours(nullptr, false);
  owner->SurModificationListe(nullptr, 2, INT32_MIN);
  owner->SurChangementSelection(nullptr);
  owner->SurEtatValidation(nullptr, cValidationOk);
  owner->SurDimensionnement(nullptr, 240, 180);
  const std::vector<std::string> attendu = {
      "edition debut", "modification 0 -1", "edition fin",   "modification 2 -2147483648",
      "selection",     "validation 3",      "taille 240x180"};
  EXPECT_EQ(proprietaire->journal, attendu);
}
