// The form lookup and auto-size helpers on real forms: the focus given
// safely, the top-most modal form, the content size of containers, the
// re-stacking of aligned controls, a nested control brought into view.
#include <gtest/gtest.h>

#include "drawing/forms/I_ClientRectAtypique.h"
#include "drawing/forms/I_NVForm.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

TPanel* Panneau(TComponent* owner, TWinControl* parent, int l, int t, int w, int h, TAlign a = alNone) {
  auto* p = new TPanel(owner);
  p->SetBevelOuter(bvNone);
  p->SetParent(parent);
  p->SetBounds(l, t, w, h);
  p->SetAlign(a);
  return p;
}

// A skinned form stand-in: it says itself whether it counts as modal.
class TFicheNV : public TComposantAvecInterfaces<TForm, INVForm> {
  NV_OBJET(TFicheNV, TForm);

 public:
  using TComposantAvecInterfaces::TComposantAvecInterfaces;
  void SetFermetureForcee(bool v) override { forcee = v; }
  bool GetFermetureForcee() override { return forcee; }
  bool EstModale() override { return modale; }
  bool forcee = false, modale = false;
};

// A container whose usable area starts under a 16-pixel caption.
class TCadre : public TComposantAvecInterfaces<TPanel, IClientRectAtypique> {
  NV_OBJET(TCadre, TPanel);

 public:
  using TComposantAvecInterfaces::TComposantAvecInterfaces;
  TRect ClientRectAtypique() override { return TRect{2, 16, Width() - 2, Height() - 2}; }
};

}  // namespace

TEST(TrySetFocus, RenvoieFauxSansLeverPourUnControleDansUnPanneauCache) {
  TForm fiche(nullptr);
  auto* visible = new TEdit(&fiche);
  visible->SetParent(&fiche);
  auto* panneau = Panneau(&fiche, &fiche, 0, 50, 200, 50);
  auto* cache = new TEdit(&fiche);
  cache->SetParent(panneau);
  auto* inactif = new TEdit(&fiche);
  inactif->SetParent(&fiche);
  inactif->SetTop(120);
  inactif->SetEnabled(false);
  fiche.Show();
  Pomper();
  panneau->SetVisible(false);
  cache->HandleNeeded();
  EXPECT_FALSE(TrySetFocus(cache));
  EXPECT_FALSE(TrySetFocus(inactif));
  EXPECT_TRUE(visible->Focused());
  panneau->SetVisible(true);
  EXPECT_TRUE(TrySetFocus(cache));
  EXPECT_TRUE(cache->Focused());
  EXPECT_TRUE(TrySetFocus(cache)) << "déjà focalisé";
  auto* sansFenetre = new TEdit(&fiche);
  EXPECT_FALSE(TrySetFocus(sansFenetre)) << "sans parent ni fenêtre";
}

TEST(FicheActiveAuPremierPlan, LaFicheModaleLaPlusHaute) {
  forms::TApplication* app = forms::Application();
  auto* principale = new TForm(nullptr);
  principale->SetBounds(10, 10, 400, 300);
  principale->Show();
  app->SetMainForm(principale);
  Pomper();
  EXPECT_EQ(FicheActiveAuPremierPlan(nullptr), principale);
  EXPECT_EQ(FicheAuPremierPlanOuApplication(), principale);

  auto* premier = new TForm(nullptr);
  auto* second = new TForm(nullptr);
  TCustomForm* vuDansPremier = nullptr;
  TCustomForm* vuDansSecond = nullptr;
  TCustomForm* vuSansSecond = nullptr;
  TCustomForm* vuSansPremier = nullptr;
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      vuDansPremier = FicheActiveAuPremierPlan(nullptr);
      vuSansPremier = FicheActiveAuPremierPlan(premier);
      second->ShowModal();
      premier->SetModalResult(mrOk);
    }
    if (m.Msg == WM_USER + 2) {
      vuDansSecond = FicheActiveAuPremierPlan(nullptr);
      vuSansSecond = FicheActiveAuPremierPlan(second);
      second->SetModalResult(mrOk);
    }
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  PostMessage(acteur, WM_USER + 2, 0, 0);
  premier->ShowModal();
  DeallocateHWnd(acteur);
  EXPECT_EQ(vuDansPremier, premier);
  EXPECT_EQ(vuSansPremier, principale) << "exclure le dialogue rend la fiche principale";
  EXPECT_EQ(vuDansSecond, second) << "deux dialogues empilés : le plus haut";
  EXPECT_EQ(vuSansSecond, premier);

  // A skinned form counts as modal when it says so, shown or not modally.
  auto* nv = new TFicheNV(nullptr);
  nv->SetBounds(50, 50, 100, 100);
  nv->Show();
  Pomper();
  EXPECT_EQ(FicheActiveAuPremierPlan(nullptr), principale);
  nv->modale = true;
  EXPECT_EQ(FicheActiveAuPremierPlan(nullptr), nv);
  EXPECT_EQ(FicheModaleDeFenetre(nullptr, nv->Handle()), nv);
  EXPECT_EQ(FicheModaleDeFenetre(nv, nv->Handle()), nullptr);
  nv->Hide();
  EXPECT_EQ(FicheModaleDeFenetre(nullptr, nv->Handle()), nullptr) << "une fiche cachée ne compte pas";

  app->SetMainForm(nullptr);
  delete nv;
  delete second;
  delete premier;
  delete principale;
  EXPECT_EQ(FicheAuPremierPlanOuApplication(), app);
}

TEST(CalculerTailleContenu, BandesClientEtControlesLibres) {
  TForm fiche(nullptr);
  // The children's sizes as they were given, before the panel lays them out.
  auto* p = Panneau(&fiche, &fiche, 0, 0, 300, 300);
  p->DisableAlign();
  Panneau(&fiche, p, 0, 0, 100, 20, alTop);
  auto* client = Panneau(&fiche, p, 0, 0, 100, 50, alClient);
  EXPECT_EQ(CalculerTailleContenu(p, false), (TSize{100, 70}));
  // Margins count for a child that aligns with them.
  client->Margins().SetBounds(3, 4, 5, 6);
  client->SetAlignWithMargins(true);
  EXPECT_EQ(CalculerTailleContenu(p, false), (TSize{108, 80}));
  // Side bands with top and bottom ones: the height is the top and bottom
  // bands around the larger of the side and client heights.
  Panneau(&fiche, p, 0, 0, 30, 90, alLeft);
  Panneau(&fiche, p, 0, 0, 40, 10, alBottom);
  EXPECT_EQ(CalculerTailleContenu(p, false), (TSize{138, 20 + 90 + 10}));
  // A free child further right and lower widens and heightens the content.
  Panneau(&fiche, p, 150, 130, 20, 20);
  EXPECT_EQ(CalculerTailleContenu(p, false), (TSize{170, 150}));
  // CalculerTailleEnfant adds the padding (and margins when it aligns with them).
  p->Padding().SetBounds(1, 2, 3, 4);
  EXPECT_EQ(CalculerTailleEnfant(p, false), (TSize{174, 156}));
  p->EnableAlign();
}

TEST(CalculerTailleContenu, RecursifEtRectangleAtypique) {
  TForm fiche(nullptr);
  auto* p = Panneau(&fiche, &fiche, 0, 0, 300, 300);
  p->DisableAlign();
  auto* haut = Panneau(&fiche, p, 0, 0, 50, 20, alTop);
  haut->DisableAlign();
  Panneau(&fiche, haut, 0, 0, 180, 15, alTop);
  EXPECT_EQ(CalculerTailleContenu(p, false), (TSize{50, 20}));
  EXPECT_EQ(CalculerTailleContenu(p, true), (TSize{180, 20})) << "l'enfant fenêtré demande 180 de large";
  // Free children of a container with an atypical client area count from its corner.
  auto* cadre = new TCadre(&fiche);
  cadre->SetBevelOuter(bvNone);
  cadre->SetParent(&fiche);
  cadre->SetBounds(0, 0, 200, 200);
  Panneau(&fiche, cadre, 10, 30, 40, 20);
  EXPECT_EQ(CalculerTailleContenu(cadre, false), (TSize{48, 34}));
  haut->EnableAlign();
  p->EnableAlign();
}

TEST(OrdonnerControlesAlignes, EmpileDansLOrdreDonne) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 300, 300);
  auto* p = Panneau(&fiche, &fiche, 0, 0, 300, 300);
  p->Padding().SetBounds(0, 5, 0, 5);
  auto* a = Panneau(&fiche, p, 0, 0, 100, 30, alTop);
  auto* b = Panneau(&fiche, p, 0, 40, 100, 20, alTop);
  auto* c = Panneau(&fiche, p, 0, 80, 100, 10, alTop);
  ASSERT_EQ(a->Top(), 5);
  ASSERT_EQ(b->Top(), 35);
  ASSERT_EQ(c->Top(), 55);
  TControl* ordre[] = {c, a, b};
  EXPECT_EQ(OrdonnerControlesAlignes(ordre), 65);
  EXPECT_EQ(c->Top(), 5);
  EXPECT_EQ(a->Top(), 15);
  EXPECT_EQ(b->Top(), 45);
  EXPECT_EQ(c->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  EXPECT_EQ(b->TabOrder(), 2);
  // From the bottom, in another order.
  for (TPanel* x : {a, b, c}) x->SetAlign(alBottom);
  TControl* parLeBas[] = {b, c, a};
  EXPECT_EQ(OrdonnerControlesAlignes(parLeBas), 295 - 60);
  EXPECT_EQ(b->Top(), 275);
  EXPECT_EQ(c->Top(), 265);
  EXPECT_EQ(a->Top(), 235);
  // Controls of different parents, or of client alignment, are left alone.
  auto* ailleurs = Panneau(&fiche, &fiche, 0, 0, 10, 10, alBottom);
  TControl* melange[] = {a, ailleurs};
  EXPECT_EQ(OrdonnerControlesAlignes(melange), 0);
  EXPECT_EQ(a->Top(), 235);
  auto* client = Panneau(&fiche, &fiche, 0, 0, 10, 10, alClient);
  TControl* clients[] = {client};
  EXPECT_EQ(OrdonnerControlesAlignes(clients), 0);
  EXPECT_EQ(OrdonnerControlesAlignes({}), 0);
}

TEST(RendreVisibleDansParents, LaBoiteDefileJusquAuControle) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 300, 300);
  auto* boite = new TScrollBox(&fiche);
  boite->SetParent(&fiche);
  boite->SetBounds(0, 0, 200, 100);
  auto* interieur = Panneau(&fiche, boite, 0, 0, 180, 400);
  auto* loin = Panneau(&fiche, interieur, 10, 300, 50, 20);
  fiche.Show();
  Pomper();
  EXPECT_EQ(boite->VertScrollBar().Range(), 400);
  RendreVisibleDansParents(loin);
  EXPECT_EQ(boite->VertScrollBar().Position(), 220) << "le bas du contrôle au bas de la boîte";
  EXPECT_EQ(interieur->Top(), -220);
}
