// Skin data and its walks through the control tree.
#include <gtest/gtest.h>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/skin/NVSkinData.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// A skinned panel: its ISkinnable delegated to its helper.
class TPanneauHabille : public TComposantAvecInterfaces<TPanel, ISkinnable> {
  NV_OBJET(TPanneauHabille, TPanel);

 public:
  explicit TPanneauHabille(TComponent* owner) : TComposantAvecInterfaces(owner), skin(this) {}
  TNVSkinData* GetNVSkinData() override { return skin.GetNVSkinData(); }
  void SetNVSkinData(TNVSkinData* d) override { skin.SetNVSkinData(d); }
  bool IsInitialized() override { return skin.IsInitialized(); }
  TEventInitSkinData GetOnInitialiseSkinData() override { return skin.GetOnInitialiseSkinData(); }
  void SetOnInitialiseSkinData(TEventInitSkinData e) override { skin.SetOnInitialiseSkinData(std::move(e)); }
  bool GetUseSkinFont() override { return skin.GetUseSkinFont(); }
  void SetUseSkinFont(bool v) override { skin.SetUseSkinFont(v); }
  void ResetSkinData(bool fils) override { skin.ResetSkinData(fils); }
  TNVCustomSkinnable skin;
  int initialisations = 0;
};

TPanneauHabille* Habille(TComponent* owner, TWinControl* parent) {
  auto* p = new TPanneauHabille(owner);
  p->SetParent(parent);
  p->SetOnInitialiseSkinData([p](TNVSkinData*) { ++p->initialisations; });
  return p;
}

TPanel* Simple(TComponent* owner, TWinControl* parent) {
  auto* p = new TPanel(owner);
  p->SetParent(parent);
  return p;
}

}  // namespace

TEST(SkinData, UnNouvelObjetPorteLeJeuNeutre) {
  TNVSkinData d(nullptr);
  EXPECT_EQ(d.JeuxCouleurs, JeuCouleursStandard(jcNeutre));
  EXPECT_EQ(d.JeuxCouleursSecondaire, JeuCouleursStandard(jcNeutre));
  d.SetJeuxCouleurs(JeuCouleursStandard(jcFramboise));
  EXPECT_EQ(d.JeuxCouleurs.Nom, u"Framboise");
  TNVCustomSkinnable seul(nullptr);
  EXPECT_TRUE(seul.GetUseSkinFont());
  EXPECT_FALSE(seul.IsInitialized());
  EXPECT_FALSE(IsInitialized(nullptr));
  EXPECT_FALSE(seul.Init());
}

TEST(SkinData, LaDonneeDescendEtSeRetrouveATraversLesParentsSimples) {
  TForm fiche(nullptr);
  TPanneauHabille* racine = Habille(&fiche, &fiche);
  TPanel* simple = Simple(&fiche, racine);
  TPanneauHabille* enfant = Habille(&fiche, simple);
  TPanneauHabille* petitEnfant = Habille(&fiche, enfant);
  TPanneauHabille* isole = Habille(&fiche, &fiche);
  TNVSkinData donnees(nullptr), autres(nullptr);

  // A control inside a plain panel inside a skinned one finds its skin data.
  racine->skin.SetOnInitialiseSkinData(nullptr);
  TNVSkinData* trouve = &autres;
  EXPECT_FALSE(TOutilSkinnable::FindParentSkinData(enfant, trouve));
  EXPECT_EQ(trouve, nullptr);
  racine->skin.SetNVSkinData(&donnees);
  // Handed down through the plain panel to every skinned descendant.
  EXPECT_EQ(enfant->GetNVSkinData(), &donnees);
  EXPECT_EQ(petitEnfant->GetNVSkinData(), &donnees);
  EXPECT_EQ(enfant->initialisations, 1);
  EXPECT_EQ(isole->GetNVSkinData(), nullptr);
  // The same skin data again fires nothing.
  racine->skin.SetNVSkinData(&donnees);
  enfant->SetNVSkinData(&donnees);
  EXPECT_EQ(enfant->initialisations, 1);
  EXPECT_EQ(petitEnfant->initialisations, 1);

  // ResetSkinData(false) leaves the children attached; InitSiNecessaire finds it again.
  enfant->ResetSkinData(false);
  EXPECT_EQ(enfant->GetNVSkinData(), nullptr);
  EXPECT_EQ(petitEnfant->GetNVSkinData(), &donnees);
  enfant->skin.InitSiNecessaire();
  EXPECT_EQ(enfant->GetNVSkinData(), &donnees);
  EXPECT_EQ(enfant->initialisations, 2);

  // Propagation stops at a skinned child that holds the new data already.
  petitEnfant->SetNVSkinData(&autres);
  EXPECT_EQ(petitEnfant->initialisations, 2);
  enfant->SetNVSkinData(&autres);
  EXPECT_EQ(petitEnfant->initialisations, 2);
  EXPECT_EQ(enfant->initialisations, 3);

  // ResetSkinData(true) on the root detaches the whole subtree.
  racine->ResetSkinData(true);
  EXPECT_EQ(racine->GetNVSkinData(), nullptr);
  EXPECT_EQ(enfant->GetNVSkinData(), nullptr);
  EXPECT_EQ(petitEnfant->GetNVSkinData(), nullptr);
  EXPECT_FALSE(petitEnfant->IsInitialized());
  EXPECT_FALSE(petitEnfant->skin.Init());
  EXPECT_EQ(enfant->initialisations, 3);  // nil fires nothing
}
