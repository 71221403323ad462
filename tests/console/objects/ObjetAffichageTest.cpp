// The display objects' tree: the update pass and what it reports, the
// replacement of an unavailable current object, the look-ups, the duplicate
// identifiers, and the activation with its veto and its notifications.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "application/settings/OptionsLibrairies.h"
#include "console/objects/ObjetAffichage.h"

namespace affichage {

namespace {

// Everything the handlers saw, in order: "query:X", "activate:X:cible",
// "activate:X", "leave:X".
struct JournalObjetsAffichage {
  std::vector<std::string> evenements;
  std::map<std::string, bool> refus;  // identifiers that refuse the activation
  std::map<std::string, std::function<void(TObjetAffichage*, TypeEtatUpdateObjetAffichage*)>> updates;

  void Update(TObject*, TObjetAffichage* o, TypeEtatUpdateObjetAffichage* etat) {
    auto it = updates.find(ToUtf8(o->ID()));
    if (it != updates.end()) it->second(o, etat);
  }
  void Activate(TObjetAffichage* o, bool, bool cible) {
    evenements.push_back("activate:" + ToUtf8(o->ID()) + (cible ? ":cible" : ""));
  }
  void Query(TObjetAffichage* o, bool, bool& autoriser) {
    evenements.push_back("query:" + ToUtf8(o->ID()));
    if (refus.count(ToUtf8(o->ID()))) autoriser = false;
  }
  void Leave(TObjetAffichage* o, bool) { evenements.push_back("leave:" + ToUtf8(o->ID())); }

  void Brancher(TObjetAffichage* o) {
    o->OnUpdate = TNotifyUpdateObjetAffichage(this, &JournalObjetsAffichage::Update);
    o->OnActivate = TNotifyActivateObjetAffichage(this, &JournalObjetsAffichage::Activate);
    o->OnQueryActivate = TNotifyQueryActivateObjetAffichage(this, &JournalObjetsAffichage::Query);
    o->OnLeave = TNotifyLeaveObjetAffichage(this, &JournalObjetsAffichage::Leave);
  }
};

// Two pages A and B, each with sub-pages A1, A2 and B1, B2 (owned by their
// page), every object wired to the journal; A and A1 current.
struct ArbreAffichage {
  JournalObjetsAffichage journal;
  std::unique_ptr<TCollectionAffichage> racine = std::make_unique<TCollectionAffichage>(nullptr);
  TObjetAffichage *a, *b, *a1, *a2, *b1, *b2;

  ArbreAffichage() {
    a = Creer(racine.get(), u"A");
    b = Creer(racine.get(), u"B");
    a->AffecterSousCollection(new TCollectionAffichage(a));
    b->AffecterSousCollection(new TCollectionAffichage(b));
    a1 = Creer(a->SousCollection(), u"A1");
    a2 = Creer(a->SousCollection(), u"A2");
    b1 = Creer(b->SousCollection(), u"B1");
    b2 = Creer(b->SousCollection(), u"B2");
    racine->SetObjetAffichageCourant(a);
    a->SousCollection()->SetObjetAffichageCourant(a1);
    b->SousCollection()->SetObjetAffichageCourant(b1);
  }
  TObjetAffichage* Creer(TCollectionAffichage* c, const char16_t* id) {
    TObjetAffichage* o = TObjetAffichage::Creer<TObjetAffichage>(c, id);
    o->Libelle = id;
    journal.Brancher(o);
    return o;
  }
  TypeChangementsUpdateCollectionAffichage Update() {
    TypeChangementsUpdateCollectionAffichage changements;
    racine->Update(nullptr, changements);
    return changements;
  }
};

// The libraries' option for one test.
struct AffichagesToujoursVisiblesPourLeTest {
  bool avant = OptionsLibrairies.AffichagesToujoursVisibles;
  explicit AffichagesToujoursVisiblesPourLeTest(bool v) { OptionsLibrairies.AffichagesToujoursVisibles = v; }
  ~AffichagesToujoursVisiblesPourLeTest() { OptionsLibrairies.AffichagesToujoursVisibles = avant; }
};

TypeChangementsUpdateCollectionAffichage ChangementsAffichage(std::initializer_list<TypeChangementUpdateCollectionAffichage> l) {
  TypeChangementsUpdateCollectionAffichage s;
  for (auto e : l) s.Include(e);
  return s;
}

}  // namespace

TEST(ObjetAffichage, UnPassageSansChangementNeRapporteRien) {
  ArbreAffichage t;
  EXPECT_TRUE(t.Update().Empty());
  EXPECT_TRUE(t.Update().Empty());
  EXPECT_TRUE(t.journal.evenements.empty());
}

TEST(ObjetAffichage, MasquerTousLesSousObjetsMasqueLeProprietaire) {
  ArbreAffichage t;
  auto masquer = [](TObjetAffichage*, TypeEtatUpdateObjetAffichage* e) { e->Visible = false; };
  t.journal.updates["A1"] = masquer;
  t.journal.updates["A2"] = masquer;
  EXPECT_EQ(t.Update(), ChangementsAffichage({CUCA_Structure}));
  EXPECT_FALSE(t.a1->Visible());
  EXPECT_FALSE(t.a2->Visible());
  EXPECT_FALSE(t.a->Visible());
  EXPECT_TRUE(t.a->Actif());
  // A was current: B, the first available object, replaces it.
  EXPECT_EQ(t.racine->ObjetAffichageCourant(), t.b);
  EXPECT_EQ(t.racine->NombreVisibles(), 1);
  // No notification for that change.
  EXPECT_TRUE(t.journal.evenements.empty());
  // Nothing moves any more.
  EXPECT_TRUE(t.Update().Empty());

  // One sub-page hidden out of two: the page stays.
  ArbreAffichage u;
  u.journal.updates["A2"] = masquer;
  EXPECT_EQ(u.Update(), ChangementsAffichage({CUCA_Structure}));
  EXPECT_TRUE(u.a->Visible());
  EXPECT_EQ(u.racine->ObjetAffichageCourant(), u.a);
}

TEST(ObjetAffichage, LesSousObjetsDUnObjetMasqueNeSontPasInterroges) {
  ArbreAffichage t;
  int appelsA1 = 0;
  t.journal.updates["A"] = [](TObjetAffichage*, TypeEtatUpdateObjetAffichage* e) { e->Actif = false; };
  t.journal.updates["A1"] = [&](TObjetAffichage*, TypeEtatUpdateObjetAffichage* e) {
    ++appelsA1;
    e->Visible = false;
  };
  EXPECT_EQ(t.Update(), ChangementsAffichage({CUCA_Structure}));
  EXPECT_EQ(appelsA1, 0);
  EXPECT_TRUE(t.a1->Visible());
  EXPECT_FALSE(t.a->Actif());
  EXPECT_TRUE(t.a->Visible());
}

TEST(ObjetAffichage, UnCourantDevenuInactifEstRemplaceParLePremierDisponible) {
  // C current becomes inactive: A, before it in the list, takes its place (B is hidden).
  std::unique_ptr<TCollectionAffichage> c = std::make_unique<TCollectionAffichage>(nullptr);
  JournalObjetsAffichage journal;
  TObjetAffichage* objets[4];
  const char16_t* ids[] = {u"A", u"B", u"C", u"D"};
  for (int i = 0; i < 4; ++i) {
    objets[i] = TObjetAffichage::Creer<TObjetAffichage>(c.get(), ids[i]);
    journal.Brancher(objets[i]);
  }
  c->SetObjetAffichageCourant(objets[2]);
  journal.updates["B"] = [](TObjetAffichage*, TypeEtatUpdateObjetAffichage* e) { e->Visible = false; };
  journal.updates["C"] = [](TObjetAffichage*, TypeEtatUpdateObjetAffichage* e) { e->Actif = false; };
  TypeChangementsUpdateCollectionAffichage ch;
  c->Update(nullptr, ch);
  EXPECT_EQ(ch, ChangementsAffichage({CUCA_Structure}));
  EXPECT_EQ(c->ObjetAffichageCourant(), objets[0]);
  EXPECT_TRUE(journal.evenements.empty());

  // Nobody qualifies: the inactive current object stays current.
  for (auto id : {"A", "B", "D"})
    journal.updates[id] = [](TObjetAffichage*, TypeEtatUpdateObjetAffichage* e) { e->Actif = false; };
  c->SetObjetAffichageCourant(objets[2]);
  c->Update(nullptr, ch);
  EXPECT_EQ(ch, ChangementsAffichage({CUCA_Structure}));
  EXPECT_EQ(c->ObjetAffichageCourant(), objets[2]);
}

TEST(ObjetAffichage, UnRenommageSeulRapporteLesLibelles) {
  struct Cas {
    const char* nom;
    std::function<void(TObjetAffichage*)> changer;
  };
  const Cas cas[] = {
      {"Libelle", [](TObjetAffichage* o) { o->Libelle = u"Journal des opérations"; }},
      {"LibelleCourt", [](TObjetAffichage* o) { o->LibelleCourt = u"Journal"; }},
      {"Hint", [](TObjetAffichage* o) { o->Hint = u"Les opérations du serveur"; }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ArbreAffichage t;
    t.journal.updates["B2"] = [&](TObjetAffichage* o, TypeEtatUpdateObjetAffichage*) { c.changer(o); };
    EXPECT_EQ(t.Update(), ChangementsAffichage({CUCA_Libelles}));
    // The same text again is no change.
    EXPECT_TRUE(t.Update().Empty());
  }
  // A forced change counts as structure even with the flags unchanged.
  ArbreAffichage t;
  t.journal.updates["A"] = [](TObjetAffichage*, TypeEtatUpdateObjetAffichage* e) { e->ForcerChangement = true; };
  EXPECT_EQ(t.Update(), ChangementsAffichage({CUCA_Structure}));
  EXPECT_EQ(t.racine->ObjetAffichageCourant(), t.a);
}

TEST(ObjetAffichage, AffichagesToujoursVisibles) {
  AffichagesToujoursVisiblesPourLeTest option(true);
  std::unique_ptr<TCollectionAffichage> c = std::make_unique<TCollectionAffichage>(nullptr);
  JournalObjetsAffichage journal;
  TObjetAffichage* avecHandler = TObjetAffichage::Creer<TObjetAffichage>(c.get(), u"H");
  TObjetAffichage* sansHandler = TObjetAffichage::Creer<TObjetAffichage>(c.get(), u"S");
  journal.Brancher(avecHandler);
  journal.updates["H"] = [](TObjetAffichage*, TypeEtatUpdateObjetAffichage* e) {
    e->Visible = false;
    e->Actif = false;
  };
  TypeChangementsUpdateCollectionAffichage ch;
  c->Update(nullptr, ch);
  EXPECT_TRUE(ch.Empty());
  EXPECT_TRUE(avecHandler->Visible());
  EXPECT_TRUE(avecHandler->Actif());
  EXPECT_TRUE(sansHandler->Visible());

  // Option off: an object without handler is made visible again, its active state kept.
  OptionsLibrairies.AffichagesToujoursVisibles = false;
  TSetupObjetAffichage::SetVisible(sansHandler, false);
  TSetupObjetAffichage::SetActif(sansHandler, false);
  c->Update(nullptr, ch);
  EXPECT_TRUE(ch.Contains(CUCA_Structure));
  EXPECT_TRUE(sansHandler->Visible());
  EXPECT_FALSE(sansHandler->Actif());
  // The setters themselves force True while the option is on.
  OptionsLibrairies.AffichagesToujoursVisibles = true;
  TSetupObjetAffichage::SetActif(sansHandler, false);
  EXPECT_TRUE(sansHandler->Actif());
}

TEST(ObjetAffichage, RechercheParIdentifiantEtDoublons) {
  std::unique_ptr<TCollectionAffichage> c = std::make_unique<TCollectionAffichage>(nullptr);
  TObjetAffichage* journal = TObjetAffichage::Creer<TObjetAffichage>(c.get(), u"JOURNALADMIN");
  TObjetAffichage* ete = TObjetAffichage::Creer<TObjetAffichage>(c.get(), u"Été");
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(c->GetItemFromID(u"journaladmin"), journal);
  EXPECT_EQ(c->GetItemFromID(u"JournalAdmin"), journal);
  EXPECT_EQ(c->GetItemFromID(u"ÉTÉ"), ete);
  EXPECT_EQ(c->GetItemFromID(u"journal"), nullptr);
  EXPECT_EQ(c->GetItemFromIndex(1), ete);
  EXPECT_EQ(c->GetItemFromIndex(2), nullptr);
  EXPECT_EQ(journal->Position(), 0);
  EXPECT_EQ(ete->Position(), 1);

  // A duplicate made by hand: -1, not added, no collection.
  TObjetAffichage* doublon = NewObject<TObjetAffichage>(u"journaladmin");
  EXPECT_EQ(c->Ajouter(doublon), -1);
  EXPECT_EQ(doublon->Collection(), nullptr);
  EXPECT_EQ(doublon->Position(), -1);
  EXPECT_EQ(c->Nombre(), 2);
  doublon->Free();
  // Made with the collection: freed at once, none answered.
  EXPECT_EQ(TObjetAffichage::Creer<TObjetAffichage>(c.get(), u"JournalAdmin"), nullptr);
  EXPECT_EQ(c->Nombre(), 2);
  // The same identifier is allowed at another level.
  journal->AffecterSousCollection(new TCollectionAffichage(journal));
  TObjetAffichage* sous = TObjetAffichage::Creer<TObjetAffichage>(journal->SousCollection(), u"JOURNALADMIN");
  ASSERT_NE(sous, nullptr);
  EXPECT_EQ(sous->Parent(), journal);
  EXPECT_EQ(journal->Parent(), nullptr);
  EXPECT_EQ(c->GetItemFromID(u"journaladmin"), journal);
}

TEST(ObjetAffichage, ActivationAvecParentsDemandeLaRacineDAbord) {
  ArbreAffichage t;
  // B1 is current under B, which is not current; activating B2 with its parents.
  EXPECT_TRUE(ActiverObjetAffichage(t.b2, true, true));
  const std::vector<std::string> attendu = {
      "query:B", "query:B2",
      // B enters: the old top page A and its current chain leave.
      "leave:A", "leave:A1", "activate:B",
      // B2 enters: B1, the current of its level, leaves.
      "leave:B1", "activate:B2:cible"};
  EXPECT_EQ(t.journal.evenements, attendu);
  EXPECT_EQ(t.racine->ObjetAffichageCourant(), t.b);
  EXPECT_EQ(t.b->SousCollection()->ObjetAffichageCourant(), t.b2);
  EXPECT_TRUE(t.b2->EstCourant());
  EXPECT_FALSE(t.a->EstCourant());
  // A's chain is left as it was.
  EXPECT_EQ(t.a->SousCollection()->ObjetAffichageCourant(), t.a1);
}

TEST(ObjetAffichage, ActivationDUnePageAvecSesDescendantsCourants) {
  ArbreAffichage t;
  // B without parents: its current descendant B1 is asked after it and re-activated.
  EXPECT_TRUE(ActiverObjetAffichage(t.b, false, false));
  const std::vector<std::string> attendu = {"query:B",    "query:B1",    "leave:A",   "leave:A1",
                                            "activate:B:cible", "leave:B1", "activate:B1"};
  EXPECT_EQ(t.journal.evenements, attendu);
  // The current object activated again: a leave, then its activation.
  t.journal.evenements.clear();
  EXPECT_TRUE(ActiverObjetAffichage(t.b, false, true));
  const std::vector<std::string> encore = {"query:B",          "query:B1", "leave:B",    "leave:B1",
                                           "activate:B:cible", "leave:B1", "activate:B1"};
  EXPECT_EQ(t.journal.evenements, encore);
}

TEST(ObjetAffichage, UnRefusNImporteOuNeChangeRien) {
  struct Cas {
    const char* refuse;
    std::vector<std::string> demandes;
  };
  // Activating B2 with parents while B2 has a current sub-object B2X.
  const Cas cas[] = {
      {"B", {"query:B"}},
      {"B2", {"query:B", "query:B2"}},
      {"B2X", {"query:B", "query:B2", "query:B2X"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.refuse);
    ArbreAffichage t;
    t.b2->AffecterSousCollection(new TCollectionAffichage(t.b2));
    TObjetAffichage* b2x = t.Creer(t.b2->SousCollection(), u"B2X");
    t.b2->SousCollection()->SetObjetAffichageCourant(b2x);
    t.journal.refus[c.refuse] = true;
    EXPECT_FALSE(ActiverObjetAffichage(t.b2, true, true));
    EXPECT_EQ(t.journal.evenements, c.demandes);
    EXPECT_EQ(t.racine->ObjetAffichageCourant(), t.a);
    EXPECT_EQ(t.a->SousCollection()->ObjetAffichageCourant(), t.a1);
    EXPECT_EQ(t.b->SousCollection()->ObjetAffichageCourant(), t.b1);
  }
}

TEST(ObjetAffichage, DisponibiliteEtRemplacantDeNiveauSuperieur) {
  ArbreAffichage t;
  EXPECT_TRUE(t.a1->EstDisponible());
  TSetupObjetAffichage::SetActif(t.a, false);
  EXPECT_FALSE(t.a1->EstDisponible());
  // Same level: A2.
  EXPECT_EQ(t.a1->TrouverRemplacant(true), t.a2);
  // Not the same level and the parent unavailable: the parent's replacement, B.
  EXPECT_EQ(t.a1->TrouverRemplacant(false), t.b);
  TSetupObjetAffichage::SetActif(t.a, true);
  EXPECT_EQ(t.a1->TrouverRemplacant(false), t.a2);
  // An object without collection has no replacement.
  TObjetAffichage* seul = NewObject<TObjetAffichage>(u"SEUL");
  EXPECT_EQ(seul->TrouverRemplacant(true), nullptr);
  EXPECT_FALSE(seul->EstCourant());
  seul->Free();
}

TEST(ObjetAffichage, GroupeDeTravailRepondSesCouleurs) {
  TObjetAffichage* base = NewObject<TObjetAffichage>(u"X");
  EXPECT_EQ(base->CouleurCourant(), 0x0000FF);
  EXPECT_EQ(base->CouleurFondMenu(), forms::clBtnFace);
  EXPECT_EQ(base->BitmapMenu(), nullptr);
  base->Free();
  TGroupeDeTravail* g = NewObject<TGroupeDeTravail>(u"G");
  g->JeuxCouleurs = {0x111111, 0x222222, 0x333333, 0x444444, u"Essai"};
  EXPECT_EQ(g->CouleurCourant(), 0x333333);
  EXPECT_EQ(g->CouleurSurbrillance(), 0x333333);
  EXPECT_EQ(g->CouleurFondMenu(), 0x111111);
  EXPECT_EQ(g->CouleurAuxiliaire(), 0x111111);
  EXPECT_EQ(g->GetJeuxCouleurs(), g->JeuxCouleurs);
  g->Free();
}

}  // namespace affichage
