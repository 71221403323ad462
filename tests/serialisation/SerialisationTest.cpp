#include <gtest/gtest.h>

#include "foundation/InitialisationFoundation.h"
#include "foundation/objects/MetaInfo.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"

// After the library's start-up registration, readers find the classes and
// value types they re-create by name; a second run changes nothing.
TEST(Serialisation, StartUpDeclaresWhatReadersRecreate) {
  InitialiserFoundation();
  RecenserSerialisation();
  RecenserSerialisation();
  for (const char16_t* nom : {u"STRING", u"integer", u"CARDINAL", u"TBYTES", u"TArrayOfString"})
    EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(nom)) << ToUtf8(nom);
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"TClasseInconnue"));
}
