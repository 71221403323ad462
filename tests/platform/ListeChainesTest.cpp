// String lists: sorted insertion and duplicates, Find, name=value lines,
// the text both ways, moves, the change events around updates, owned
// objects and the index errors.
#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/StringList.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts the two notifications of a list. Both methods take the TObject* that a TNotifyEvent
// passes and ignore it, so one instance can be bound to OnChanging and OnChange at once.
struct ChangementsListe {
  int avant = 0, apres = 0;
  void Avant(TObject*) { ++avant; }
  void Apres(TObject*) { ++apres; }
};

// Adds one to the caller's counter on construction and takes one off on destruction, so the
// counter tells how many objects are alive. It keeps only the pointer, so the counter must outlive
// the objects.
class ObjetCompte : public TObject {
 public:
  explicit ObjetCompte(int* vivants) : vivants_(vivants) { ++*vivants_; }
  ~ObjetCompte() override { --*vivants_; }

 private:
  int* vivants_;
};

}  // namespace

TEST(ListeChaines, TrieeDoublonsEtRecherche) {
  struct Cas {
    TDuplicates doublons;
    bool sensibleCasse;
    std::vector<String> attendu;
    bool erreur;
  } cas[] = {
      {dupIgnore, false, {u"alpha", u"Beta", u"gamma"}, false},
      // Equal without case: the new one goes before the one found.
      {dupAccept, false, {u"alpha", u"beta", u"Beta", u"gamma"}, false},
      {dupAccept, true, {u"alpha", u"beta", u"Beta", u"gamma"}, false},
      {dupError, false, {u"alpha", u"Beta", u"gamma"}, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.doublons) * 10 + c.sensibleCasse);
    TStringList l;
    l.SetCaseSensitive(c.sensibleCasse);
    l.SetSorted(true);
    l.SetDuplicates(c.doublons);
    l.Add(u"gamma");
    l.Add(u"Beta");
    l.Add(u"alpha");
    // Only the dupError row may throw: dupIgnore drops "beta" silently and dupAccept stores it, so
    // the flag is compared with the row.
    bool leve = false;
    try {
      l.Add(u"beta");
    } catch (const EStringListError& e) {
      leve = true;
      EXPECT_EQ(e.Message(), u"La liste de chaînes n'admet pas de doublons");
    }
    EXPECT_EQ(leve, c.erreur);
    EXPECT_EQ(l.ToVector(), c.attendu);
    int ou = -1;
    // With case sensitivity on, "GAMMA" need not be found, so a hit is required only in the other
    // rows.
    EXPECT_TRUE(l.Find(u"GAMMA", ou) || c.sensibleCasse);
    EXPECT_FALSE(l.Find(u"delta", ou));
    // A failed Find still sets the index to the insertion point. "delta" falls just before
    // "gamma", the last string: 2 in a list of three, 3 in a list of four.
    EXPECT_EQ(ou, static_cast<int>(c.attendu.size()) - 1) << "où elle irait";
    // A sorted list refuses a place given by the caller.
    EXPECT_THROW(l.Insert(0, u"zz"), EStringListError);
  }
}

TEST(ListeChaines, NomsValeursEtTexte) {
  TStringList l;
  l.SetText(u"a=1\r\nb=deux\nc\r\n=vide\r\n");
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l.Names(0), u"a");
  EXPECT_EQ(l.Names(2), u"");
  EXPECT_EQ(l.Values(u"B"), u"deux") << "les noms ignorent la casse";
  EXPECT_EQ(l.Values(u"absent"), u"");
  // "c" has no equals sign, so it is a line without a name and cannot be found as one.
  EXPECT_EQ(l.IndexOfName(u"c"), -1);
  // SetValues rewrites an existing line, appends an unknown name at the end, and deletes the line
  // when the value is empty, which is why "a=1" is gone below.
  l.SetValues(u"b", u"2");
  l.SetValues(u"d", u"4");
  l.SetValues(u"a", u"");
  EXPECT_EQ(l.Text(), u"b=2\r\nc\r\n=vide\r\nd=4\r\n");
  EXPECT_EQ(l.IndexOf(u"C"), 1);
  // Move gives c, =vide, d=4, b=2; Exchange then swaps the first two.
  l.Move(0, 3);
  l.Exchange(0, 1);
  EXPECT_EQ(l.ToVector(), (std::vector<String>{u"=vide", u"c", u"d=4", u"b=2"}));
  TStringList copie;
  copie.Assign(l);
  copie.AddStrings(l);
  EXPECT_EQ(copie.Count(), 8);
}

TEST(ListeChaines, EvenementsObjetsEtErreurs) {
  int vivants = 0;
  ChangementsListe ch;
  {
    TStringList l(true);
    l.OnChanging = TNotifyEvent(&ch, &ChangementsListe::Avant);
    l.OnChange = TNotifyEvent(&ch, &ChangementsListe::Apres);
    l.AddObject(u"un", new ObjetCompte(&vivants));
    EXPECT_EQ(ch.avant, 1);
    EXPECT_EQ(ch.apres, 1);
    // Inside BeginUpdate/EndUpdate: told once, at the end.
    l.BeginUpdate();
    l.AddObject(u"deux", new ObjetCompte(&vivants));
    l.Add(u"trois");
    // "trois" carries no object, so removing it leaves both counted objects alive.
    l.Delete(2);
    EXPECT_EQ(ch.apres, 1);
    l.EndUpdate();
    EXPECT_EQ(ch.apres, 2);
    EXPECT_EQ(vivants, 2);
    EXPECT_EQ(l.IndexOfObject(l.Objects(1)), 1);
    l.Delete(0);
    EXPECT_EQ(vivants, 1) << "la liste possède ses objets";
    // A bad index: the library's error, the list unchanged.
    for (int i : {-1, 1, 5}) {
      EXPECT_THROW(l.Get(i), EStringListError);
      EXPECT_THROW(l.Delete(i), EStringListError);
    }
    try {
      l.Get(7);
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), u"Indice de liste hors limites (7)");
    }
    EXPECT_EQ(l.Count(), 1);
  }
  EXPECT_EQ(vivants, 0);
  // Custom sort.
  TStringList n;
  for (const char16_t* s : {u"10", u"9", u"100"}) n.Add(s);
  // The comparison receives positions, not strings. By length "9" comes before "10" (1 - 2 = -1),
  // where a text order would put it last.
  n.CustomSort([](TStringList& l, int a, int b) {
    return static_cast<int>(l.Get(a).size()) - static_cast<int>(l.Get(b).size());
  });
  EXPECT_EQ(n.ToVector(), (std::vector<String>{u"9", u"10", u"100"}));
}
