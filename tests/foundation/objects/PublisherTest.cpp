// Hierarchical events: subscribers on path prefixes, switches, clean-up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/Publisher.h"

namespace {

// Records each call as "name:elements" (elements joined by '/').
class Journal {
 public:
  explicit Journal(std::string nom) : nom_(std::move(nom)) {}
  void Recevoir(TPublisher*, const TypeCheminEvenement& suffixe, void* arg) {
    std::string ligne = nom_ + ":";
    for (size_t i = 0; i < suffixe.size(); ++i) ligne += (i ? "/" : "") + ToUtf8(suffixe[i]);
    lignes->push_back(ligne);
    if (arg) ++*static_cast<int*>(arg);
    if (pendant) pendant();
  }
  TypeCallbackNotification Callback() { return TypeCallbackNotification(this, &Journal::Recevoir); }

  std::vector<std::string>* lignes = nullptr;
  std::function<void()> pendant;

 private:
  std::string nom_;
};

struct Essai {
  TPublisher publisher;
  std::vector<std::string> lignes;
  std::vector<std::unique_ptr<Journal>> journaux;
  Journal& Abonne(const TypeCheminEvenement& chemin, const std::string& nom, bool uneFois = false) {
    journaux.push_back(std::make_unique<Journal>(nom));
    journaux.back()->lignes = &lignes;
    publisher.Abonner(chemin, journaux.back()->Callback(), uneFois);
    return *journaux.back();
  }
  std::vector<std::string> Notifier(const TypeCheminEvenement& chemin) {
    lignes.clear();
    publisher.Notifier(chemin);
    return lignes;
  }
};

using Lignes = std::vector<std::string>;

}  // namespace

TEST(Publisher, DeepestExistingNodeFirstThenAncestorsUpToTheRoot) {
  Essai e;
  e.Abonne({}, "racine");
  e.Abonne({u"A"}, "a");
  e.Abonne({u"A", u"B"}, "ab");
  e.Abonne({u"A", u"B", u"C"}, "abc");
  e.Abonne({u"Z"}, "z");
  // Only "A" exists of this path: it hears what lies below it.
  EXPECT_EQ(e.Notifier({u"A", u"X", u"Y"}), (Lignes{"a:X/Y", "racine:A/X/Y"}));
  EXPECT_EQ(e.Notifier({u"A", u"B", u"C"}), (Lignes{"abc:", "ab:C", "a:B/C", "racine:A/B/C"}));
  EXPECT_EQ(e.Notifier({}), (Lignes{"racine:"}));
  int compteur = 0;
  e.publisher.Notifier({u"Z"}, &compteur);  // the argument reaches every callback
  EXPECT_EQ(compteur, 2);
}

TEST(Publisher, SwitchesNestAndSilenceEverythingTheyCross) {
  Essai e;
  e.Abonne({}, "racine");
  e.Abonne({u"A", u"B"}, "ab");
  const TypeCheminEvenement ab{u"A", u"B"};
  e.publisher.ActivationEvenement({u"A"}, false);
  e.publisher.ActivationEvenement({u"A"}, false);
  e.publisher.ActivationEvenement({u"A"}, true);
  EXPECT_TRUE(e.Notifier(ab).empty());  // still off once
  EXPECT_TRUE(e.Notifier({u"A"}).empty());
  EXPECT_EQ(e.Notifier({u"Q"}), (Lignes{"racine:Q"}));
  e.publisher.ActivationEvenement({u"A"}, true);
  EXPECT_EQ(e.Notifier(ab).size(), 2u);

  // On twice, then two switches off are needed.
  e.publisher.ActivationEvenement(ab, true);
  e.publisher.ActivationEvenement(ab, false);
  EXPECT_EQ(e.Notifier(ab).size(), 2u);
  e.publisher.ActivationEvenement(ab, false);
  EXPECT_TRUE(e.Notifier(ab).empty());
  // A switched-off node below the notified one does not matter.
  EXPECT_EQ(e.Notifier({u"A"}), (Lignes{"racine:A"}));
  // The root switched off silences everything.
  e.publisher.ActivationEvenement({}, false);
  EXPECT_TRUE(e.Notifier({u"Q"}).empty());
}

TEST(Publisher, SwitchingOffThenOnLeavesTheTreeAsItWas) {
  TPublisher p;
  p.ActivationEvenement({u"A", u"B", u"C"}, false);
  ASSERT_EQ(p.Racine()->Suffixes().size(), 1u);
  EXPECT_EQ(p.Racine()->Suffixes()[0]->Suffixes()[0]->Suffixes()[0]->Niveau(), 3);
  p.ActivationEvenement({u"A", u"B", u"C"}, true);
  EXPECT_TRUE(p.Racine()->Suffixes().empty());

  Essai e;
  Journal& j = e.Abonne({u"A"}, "a");
  e.publisher.ActivationEvenement({u"A", u"B"}, false);
  e.publisher.ActivationEvenement({u"A", u"B"}, true);
  ASSERT_EQ(e.publisher.Racine()->Suffixes().size(), 1u);  // "A" keeps its subscriber
  EXPECT_TRUE(e.publisher.Racine()->Suffixes()[0]->Suffixes().empty());
  EXPECT_TRUE(e.publisher.Desabonner({u"A"}, j.Callback()));
  EXPECT_FALSE(e.publisher.Desabonner({u"A"}, j.Callback()));
  EXPECT_TRUE(e.publisher.Racine()->Suffixes().empty());
}

TEST(Publisher, OnceSubscribersHearOneNotification) {
  Essai e;
  Journal& une = e.Abonne({u"A"}, "une", true);
  e.Abonne({u"A"}, "toujours");
  // Subscribed while being notified: not called now, and discarded too.
  une.pendant = [&] { e.publisher.Abonner({u"A"}, une.Callback(), true); };
  EXPECT_EQ(e.Notifier({u"A"}), (Lignes{"toujours:", "une:"}));
  EXPECT_EQ(e.Notifier({u"A"}), (Lignes{"toujours:"}));
}

TEST(Publisher, CallbacksChangingTheTreeDoNotDisturbTheNotificationInProgress) {
  Essai e;
  Journal& profond = e.Abonne({u"A", u"B"}, "ab");
  Journal& autre = e.Abonne({u"A", u"B"}, "ab2");
  e.Abonne({u"A"}, "a");
  // The first unsubscribes both from the deepest node, emptying it, and
  // switches its parent off: the calls already collected still happen.
  profond.pendant = [&] {
    e.publisher.Desabonner({u"A", u"B"}, profond.Callback());
    e.publisher.Desabonner({u"A", u"B"}, autre.Callback());
    e.publisher.ActivationEvenement({u"A"}, false);
    e.publisher.ActivationEvenement({u"A"}, true);
  };
  EXPECT_EQ(e.Notifier({u"A", u"B"}), (Lignes{"ab:", "ab2:", "a:B"}));
  // The emptied node went once the notification was over.
  ASSERT_EQ(e.publisher.Racine()->Suffixes().size(), 1u);
  EXPECT_TRUE(e.publisher.Racine()->Suffixes()[0]->Suffixes().empty());
  EXPECT_EQ(e.Notifier({u"A", u"B"}), (Lignes{"a:B"}));
}

TEST(Publisher, ElementsWithTheSameHashStayDistinct) {
  EXPECT_EQ(TNoeudEvenement::HashContenu(u""), 0u);
  EXPECT_EQ(TNoeudEvenement::HashContenu(u"a"), (1u << 24) + u'a');
  EXPECT_EQ(TNoeudEvenement::HashContenu(u"abc"), (3u << 24) + u'c' + (u'b' << 8) + (u'a' << 16));
  EXPECT_EQ(TNoeudEvenement::HashContenu(u"xabc"), TNoeudEvenement::HashContenu(u"yabc"));
  Essai e;
  e.Abonne({u"xabc"}, "x");
  e.Abonne({u"yabc"}, "y");
  e.Abonne({u"Xabc"}, "X");  // case counts
  EXPECT_EQ(e.Notifier({u"yabc"}), (Lignes{"y:"}));
  EXPECT_EQ(e.Notifier({u"xabc"}), (Lignes{"x:"}));
}
