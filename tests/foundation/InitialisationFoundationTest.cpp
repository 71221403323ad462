#include <gtest/gtest.h>

#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/InitialisationFoundation.h"
#include "tests/support/TestSupport.h"

// After start-up, sets of texts follow the user's collation (French by
// default) rather than the order of code units.
TEST(InitialisationFoundation, TextSetsFollowTheCollation) {
  InitialiserFoundation();
  InitialiserFoundation();  // a second run changes nothing
  TypeEnsemble<String> s;
  s.Add(String(u"zèbre"));
  s.Add(String(u"Été"));
  s.Add(String(u"abeille"));
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s[0], u"abeille");
  EXPECT_EQ(s[1], u"Été");
  EXPECT_EQ(s[2], u"zèbre");
}
