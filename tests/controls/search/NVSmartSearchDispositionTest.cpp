// The drop-down's highlighted characters (from a result's word mask, or from
// the search's words for every candidate shown) and its placement under or
// above the edit, moved left at the monitor's edge.
#include <gtest/gtest.h>

#include "controls/search/NVSmartSearchDisposition.h"

namespace {

// One character per mark, "1" for highlighted and "." for not, so a failed comparison prints two
// strings that line up with the row's text.
std::string MarquesEnTexte(const std::vector<bool>& m) {
  std::string s;
  for (bool b : m) s += b ? '1' : '.';
  return s;
}

}  // namespace

TEST(SmartSearchDisposition, SurlignageDepuisLeMasqueDuResultat) {
  TMoteurSmartSearch m;
  m.AddItem(u"Élodie Martin", nullptr);
  m.AddItem(u"DUPONT Jean", nullptr);
  // The mask comes from a real search, so this also checks that the engine's mask positions fit
  // the characters of the displayed row.
  ASSERT_TRUE(m.Rechercher(u"martin", sdPosIndependant, 8, 2));
  ASSERT_EQ(m.Results().Count(), 1);
  EXPECT_EQ(MarquesEnTexte(CaracteresSurlignes(u"Élodie Martin", &m.Results()[0].FWordMask, u"martin")), ".......111111");
  ASSERT_TRUE(m.Rechercher(u"jean dupont", sdPosIndependant, 8, 2));
  // The words match out of order, DUPONT at 0 to 5 and Jean at 7 to 10; the blank at 6 belongs to
  // neither and stays unmarked.
  EXPECT_EQ(MarquesEnTexte(CaracteresSurlignes(u"DUPONT Jean", &m.Results()[0].FWordMask, u"")), "111111.1111");
  // A mask longer than the row (normalising lengthened it): nothing past the row's end.
  const TypeListe<int32_t> longue{1, 1, 1, 1, 1, 1};
  EXPECT_EQ(MarquesEnTexte(CaracteresSurlignes(u"Maß", &longue, u"")), "111");
}

TEST(SmartSearchDisposition, SurlignageSansMasqueParLesMotsDeLaRecherche) {
  // With no mask, each search word is marked wherever it occurs, ignoring case and accents: "an"
  // in "Anna Bannan" marks 0-1, 6-7 and 9-10.
  struct {
    const char16_t *Ligne, *Recherche;
    const char* Attendu;
  } cas[] = {
      {u"Élodie Martin", u"martin", ".......111111"},
      {u"Élodie Martin", u"ELO tin", "111.......111"},
      {u"Anna Bannan", u"an", "11....11.11"},
      {u"Anna Bannan", u"", "..........."},
      {u"Zoé", u"zoe", "111"},
  };
  for (auto& c : cas) {
    SCOPED_TRACE(c.Attendu);
    EXPECT_EQ(MarquesEnTexte(CaracteresSurlignes(c.Ligne, nullptr, c.Recherche)), c.Attendu);
  }
}

TEST(SmartSearchDisposition, PlacementSousAuDessusEtAGauche) {
  TParametresPlacementSmartSearch p;
  // Base case: left is 100 - 2 = 98, top is 200 + 20 - 1 = 219, and the height is 3 rows of 16
  // plus 2, so 50.
  p.OrigineClient = {100, 200};
  p.LargeurEdit = 150;
  p.HauteurEdit = 20;
  // At y 740 the list would end at 759 + 50 = 809, past 768, so its bottom goes to 740. At x 950
  // it would end at 948 + 150 = 1098, so its left becomes 1024 - 150 = 874.
  p.Moniteur = {0, 0, 1024, 768};
  p.NombreLignes = 3;
  p.HauteurLigne = 16;
  // Narrower than the edit, so the edit's 150 wins; a text of 200 gives 200 + 4 = 204 instead.
  p.LargeurTexteMax = 60;
  p.LargeurAscenseur = 17;
  struct {
    const char* Quoi;
    void (*Changer)(TParametresPlacementSmartSearch&);
    forms::TRect Attendu;
  } cas[] = {
      {"sous l'edit, sa largeur", [](TParametresPlacementSmartSearch&) {}, {98, 219, 248, 219 + 50}},
      {"ligne plus large", [](TParametresPlacementSmartSearch& q) { q.LargeurTexteMax = 200; }, {98, 219, 302, 269}},
      {"sans largeur automatique", [](TParametresPlacementSmartSearch& q) { q.LargeurTexteMax = 200; q.AutosizeListWidth = false; },
       {98, 219, 248, 269}},
      {"plus de lignes que le maximum : 8 lignes et l'ascenseur", [](TParametresPlacementSmartSearch& q) { q.NombreLignes = 12; },
       {98, 219, 265, 219 + 8 * 16 + 2}},
      {"en bas du moniteur : au-dessus", [](TParametresPlacementSmartSearch& q) { q.OrigineClient = {100, 740}; },
       {98, 690, 248, 740}},
      {"au bord droit : décalé à gauche", [](TParametresPlacementSmartSearch& q) { q.OrigineClient = {950, 200}; },
       {874, 219, 1024, 269}},
      {"peu de place : limité au plus grand espace",
       [](TParametresPlacementSmartSearch& q) {
         // Eight rows need 130, but there is 120 - 69 = 51 below and 50 above: below wins and the
         // list is cut at 120.
         q.Moniteur = {0, 0, 1024, 120};
         q.OrigineClient = {100, 50};
         q.NombreLignes = 8;
       },
       {98, 69, 248, 120}},
      {"peu de place dessous : au-dessus, limité à l'espace du dessus",
       [](TParametresPlacementSmartSearch& q) {
         // Here only 120 - 99 = 21 remains below against 80 above, so the list fills 0 to 80.
         q.Moniteur = {0, 0, 1024, 120};
         q.OrigineClient = {100, 80};
         q.NombreLignes = 8;
       },
       {98, 0, 248, 80}},
  };
  for (auto& c : cas) {
    SCOPED_TRACE(c.Quoi);
    // Each case alters its own copy, so no change carries over to the next.
    TParametresPlacementSmartSearch q = p;
    c.Changer(q);
    const forms::TRect r = PlacerListeSmartSearch(q);
    EXPECT_EQ(r.Left, c.Attendu.Left);
    EXPECT_EQ(r.Top, c.Attendu.Top);
    EXPECT_EQ(r.Right, c.Attendu.Right);
    EXPECT_EQ(r.Bottom, c.Attendu.Bottom);
  }
}
