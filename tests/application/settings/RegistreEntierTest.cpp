// The registry integer reader: a value read, or the default with the reason.
#include <gtest/gtest.h>

#include "application/settings/RegistreEntier.h"
#include "platform/system/Registry.h"

// Writes a three-byte-wide variety of registry values under one key, then reads them back as
// integers through a single TRegistre whose Racine selects the key. The reads share the reader's
// error state, so their order matters: each expectation on EnErreur or MessageErreur describes the
// latest LireEntier call. A failed read returns the caller's default, and the next successful one
// clears the failure.
TEST(RegistreEntier, UneValeurSeLitQuelQueSoitSonTypeEtUnEchecGardeSaRaison) {
  HKEY cle = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Norvane\\Traces", 0, KEY_ALL_ACCESS, &cle, nullptr),
            ERROR_SUCCESS);
  const uint32_t niveau = 3;
  ASSERT_EQ(RegSetValueEx(cle, u"EtatsServeur", REG_DWORD, &niveau, sizeof niveau), ERROR_SUCCESS);
  const uint8_t octets[] = {0x01, 0x02};
  ASSERT_EQ(RegSetValueEx(cle, u"Court", REG_BINARY, octets, sizeof octets), ERROR_SUCCESS);
  const uint64_t long_ = 5;
  ASSERT_EQ(RegSetValueEx(cle, u"Long", REG_QWORD, &long_, sizeof long_), ERROR_SUCCESS);
  RegCloseKey(cle);

  composants::TRegistre registre(nullptr);
  registre.Racine = u"Software\\Norvane\\Traces";
  for (TypeVueRegistre vue : {0, 1, 2}) {
    EXPECT_EQ(registre.LireEntier(u"EtatsServeur", 0, vue), 3);
    EXPECT_FALSE(registre.EnErreur());
    EXPECT_TRUE(registre.MessageErreur().empty());
  }
  // Two bytes are enough: 0x01 + (0x02 << 8) gives 0x0201, or 513. The eight-byte value below is
  // refused although 5 would fit an integer, so the length decides and the default 7 comes back.
  EXPECT_EQ(registre.LireEntier(u"Court", 0), 0x0201);  // whatever the type: its bytes, little-endian
  EXPECT_EQ(registre.LireEntier(u"Long", 7), 7);         // longer than 4 bytes
  EXPECT_TRUE(registre.EnErreur());
  EXPECT_EQ(registre.LireEntier(u"Absente", -1), -1);
  EXPECT_EQ(registre.MessageErreur(), u"Key \"Absente\" not found in path \"Software\\Norvane\\Traces\"");

  registre.Racine = u"Software\\Norvane\\Inexistante";
  EXPECT_EQ(registre.LireEntier(u"EtatsServeur", 9), 9);
  EXPECT_TRUE(registre.EnErreur());
  EXPECT_EQ(registre.MessageErreur(),
            u"Échec à l'ouverture de la clé de registre \"Software\\Norvane\\Inexistante\". Erreur #2");
  // A success clears the previous failure.
  registre.Racine = u"Software\\Norvane\\Traces";
  EXPECT_EQ(registre.LireEntier(u"EtatsServeur", 0), 3);
  EXPECT_FALSE(registre.EnErreur());
}
