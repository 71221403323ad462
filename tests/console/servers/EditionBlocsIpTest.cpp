// The edited set of IP addresses: ranges cut into CIDR blocks with their
// texts and hints, rows mapped to blocks, deletions, and the ranges added.
#include <gtest/gtest.h>

#include <vector>

#include "console/servers/EditionBlocsIp.h"
#include "platform/core/Exception.h"

namespace {

// Parsing is checked with EXPECT because ASSERT needs a function returning void. A bad literal
// therefore fails the test, but execution goes on with whatever the address then holds.
TypeIpv4 Ipv4BlocsIp(const char16_t* ATexte) {
  TypeIpv4 a{};
  EXPECT_TRUE(TexteEnAdresseIpv4(ATexte, a)) << ToUtf8(String(ATexte));
  return a;
}

TypeIpv6 Ipv6BlocsIp(const char16_t* ATexte) {
  TypeIpv6 a{};
  EXPECT_TRUE(TexteEnAdresseIpv6(ATexte, a)) << ToUtf8(String(ATexte));
  return a;
}

}  // namespace

TEST(EditionBlocsIp, UnePlageDonneSesBlocsSesNomsEtSesIndications) {
  struct Cas {
    const char16_t* debut;
    const char16_t* fin;
    std::vector<String> noms;
    std::vector<String> indications;
  };
  const Cas cas[] = {
      {u"10.0.0.1", u"10.0.0.6", {u"10.0.0.1/32", u"10.0.0.2/31", u"10.0.0.4/31", u"10.0.0.6/32"},
       {u"Uniquement l'adresse IP 10.0.0.1", u"Adresses IP de 10.0.0.2 à 10.0.0.3",
        u"Adresses IP de 10.0.0.4 à 10.0.0.5", u"Uniquement l'adresse IP 10.0.0.6"}},
      {u"0.0.0.0", u"255.255.255.255", {u"0.0.0.0/0"}, {u"Adresses IP de 0.0.0.0 à 255.255.255.255"}},
      {u"0.0.0.0", u"0.0.0.0", {u"0.0.0.0/32"}, {u"Uniquement l'adresse IP 0.0.0.0"}},
      {u"255.255.255.255", u"255.255.255.255", {u"255.255.255.255/32"},
       {u"Uniquement l'adresse IP 255.255.255.255"}},
      {u"255.255.255.254", u"255.255.255.255", {u"255.255.255.254/31"},
       {u"Adresses IP de 255.255.255.254 à 255.255.255.255"}},
      {u"0.0.0.0", u"0.0.0.2", {u"0.0.0.0/31", u"0.0.0.2/32"},
       {u"Adresses IP de 0.0.0.0 à 0.0.0.1", u"Uniquement l'adresse IP 0.0.0.2"}},
      {u"10.0.0.0", u"10.255.255.255", {u"10.0.0.0/8"}, {u"Adresses IP de 10.0.0.0 à 10.255.255.255"}},
      {u"192.168.1.255", u"192.168.2.0", {u"192.168.1.255/32", u"192.168.2.0/32"},
       {u"Uniquement l'adresse IP 192.168.1.255", u"Uniquement l'adresse IP 192.168.2.0"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(String(c.debut)) + " - " + ToUtf8(String(c.fin)));
    TypeEditionBlocsIp e;
    e.AjouterPlage(TypePlageIpv4{Ipv4BlocsIp(c.debut), Ipv4BlocsIp(c.fin)});
    // The names, hints and count are read only after this call, which derives them from the
    // ranges.
    e.ConstruireDonneesAffichage();
    EXPECT_EQ(e.NombreBlocsIp, static_cast<int32_t>(c.noms.size()));
    EXPECT_EQ(e.NomsBlocsIp, c.noms);
    EXPECT_EQ(e.HintsBlocsIp, c.indications);
  }
}

// The two texts differ in form: names use the compressed notation, while hints write all eight
// groups with four digits each.
TEST(EditionBlocsIp, UnePlageIpv6DonneSesBlocsCompressesEtSesIndicationsEnEntier) {
  struct Cas {
    const char16_t* debut;
    const char16_t* fin;
    std::vector<String> noms;
    std::vector<String> indications;
  };
  // In the last case the first three groups are fixed and the other five run from 0 to ffff, which
  // gives 3 x 16 = 48 bits of prefix.
  const Cas cas[] = {
      {u"::1", u"::6", {u"::1/128", u"::2/127", u"::4/127", u"::6/128"},
       {u"Uniquement l'adresse IP 0000:0000:0000:0000:0000:0000:0000:0001",
        u"Adresses IP de 0000:0000:0000:0000:0000:0000:0000:0002 à 0000:0000:0000:0000:0000:0000:0000:0003",
        u"Adresses IP de 0000:0000:0000:0000:0000:0000:0000:0004 à 0000:0000:0000:0000:0000:0000:0000:0005",
        u"Uniquement l'adresse IP 0000:0000:0000:0000:0000:0000:0000:0006"}},
      {u"::", u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", {u"::/0"},
       {u"Adresses IP de 0000:0000:0000:0000:0000:0000:0000:0000 à ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"}},
      {u"2001:db8::", u"2001:db8:0:ffff:ffff:ffff:ffff:ffff", {u"2001:db8::/48"},
       {u"Adresses IP de 2001:0db8:0000:0000:0000:0000:0000:0000 à 2001:0db8:0000:ffff:ffff:ffff:ffff:ffff"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(String(c.debut)) + " - " + ToUtf8(String(c.fin)));
    TypeEditionBlocsIp e;
    e.AjouterPlage(TypePlageIpv6{Ipv6BlocsIp(c.debut), Ipv6BlocsIp(c.fin)});
    e.ConstruireDonneesAffichage();
    EXPECT_EQ(e.NomsBlocsIp, c.noms);
    EXPECT_EQ(e.HintsBlocsIp, c.indications);
  }
}

// The set starts with one valid range, so that a refusal can be shown to leave existing content
// alone and not merely an empty set.
TEST(EditionBlocsIp, DesBornesInverseesSontRefuseesSansRienChanger) {
  TypeEditionBlocsIp e;
  e.AjouterPlage(TypePlageIpv4{Ipv4BlocsIp(u"192.168.0.0"), Ipv4BlocsIp(u"192.168.0.255")});
  // A copy by value, taken before the refused additions, so it cannot follow a change made to `e`.
  const TypePlagesIp avant = e.PlagesIp;
  struct Cas {
    bool v6;
    const char16_t* debut;
    const char16_t* fin;
  };
  const Cas cas[] = {{false, u"10.0.0.6", u"10.0.0.1"},
                     {false, u"255.255.255.255", u"0.0.0.0"},
                     {false, u"0.0.0.1", u"0.0.0.0"},
                     {true, u"::2", u"::1"},
                     {true, u"ffff::", u"::"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(String(c.debut)));
    try {
      if (c.v6)
        e.AjouterPlage(TypePlageIpv6{Ipv6BlocsIp(c.debut), Ipv6BlocsIp(c.fin)});
      else
        e.AjouterPlage(TypePlageIpv4{Ipv4BlocsIp(c.debut), Ipv4BlocsIp(c.fin)});
      // Reached only if no exception was thrown. It records the failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "plage inversée acceptée";
    } catch (const Exception& ex) {
      EXPECT_EQ(ex.Message(), u"Plage d'adresses IP vide.");
    }
    // Checked after every case because they all use the same `e`: a partial addition would
    // otherwise be blamed on a later case. The empty IPv6 list covers the refused IPv6 ranges.
    EXPECT_EQ(e.PlagesIp.PlagesIpv4, avant.PlagesIpv4);
    EXPECT_TRUE(e.PlagesIp.PlagesIpv6.empty());
  }
}

// The two ranges overlap from .100 to .127. Merged, they run from .0 to .255, which is a single
// /24.
TEST(EditionBlocsIp, DesPlagesQuiSeTouchentSeFondent) {
  TypeEditionBlocsIp e;
  e.AjouterPlage(TypePlageIpv4{Ipv4BlocsIp(u"10.0.0.0"), Ipv4BlocsIp(u"10.0.0.127")});
  e.AjouterPlage(TypePlageIpv4{Ipv4BlocsIp(u"10.0.0.100"), Ipv4BlocsIp(u"10.0.0.255")});
  e.ConstruireDonneesAffichage();
  EXPECT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.0/24"}));
  // The names alone describe the display; this shows that the stored ranges were merged as well.
  ASSERT_EQ(e.PlagesIp.PlagesIpv4.size(), 1u);
}

// The smallest prefix is the address width minus the number of trailing zero bits: a shorter one
// would leave a set bit outside the network part.
TEST(EditionBlocsIp, LePrefixeMinimalSuitLesZerosDeFin) {
  struct Cas {
    const char16_t* adresse;
    int32_t prefixe;
  };
  const Cas cas4[] = {{u"10.0.0.0", 7},     {u"0.0.0.0", 0},     {u"10.0.0.1", 32}, {u"255.255.255.255", 32},
                      {u"192.168.0.0", 13}, {u"128.0.0.0", 1},   {u"10.0.0.2", 31}, {u"172.16.0.0", 12}};
  for (const Cas& c : cas4) EXPECT_EQ(PrefixeMinimalIpv4(Ipv4BlocsIp(c.adresse)), c.prefixe) << ToUtf8(String(c.adresse));
  // In 2001:db8::, the last six groups are null and db8 ends with three zero bits: 128 - 96 - 3 =
  // 29.
  const Cas cas6[] = {{u"::", 0}, {u"::1", 128}, {u"2001:db8::", 29}, {u"8000::", 1}, {u"::100", 120}};
  for (const Cas& c : cas6) EXPECT_EQ(PrefixeMinimalIpv6(Ipv6BlocsIp(c.adresse)), c.prefixe) << ToUtf8(String(c.adresse));
}

TEST(EditionBlocsIp, LesLignesDonnentLesBlocsIpv4PuisIpv6) {
  TypeEditionBlocsIp e;
  e.AjouterPlage(TypePlageIpv4{Ipv4BlocsIp(u"10.0.0.1"), Ipv4BlocsIp(u"10.0.0.3")});
  e.AjouterPlage(TypePlageIpv6{Ipv6BlocsIp(u"fe80::"), Ipv6BlocsIp(u"fe80::1")});
  e.ConstruireDonneesAffichage();
  ASSERT_EQ(e.NombreBlocsIp, 3);
  struct Cas {
    int32_t ligne, i4, i6;
  };
  // A valid row sets one index and puts -1 in the other. Rows 3 and -1, just outside the three
  // rows on either side, give -1 for both.
  for (const Cas c : {Cas{0, 0, -1}, Cas{1, 1, -1}, Cas{2, -1, 0}, Cas{3, -1, -1}, Cas{-1, -1, -1}}) {
    // Starting from 7, a value no case expects, reveals an output that was left unwritten.
    int32_t i4 = 7;
    int32_t i6 = 7;
    e.GetIndiceBloc(c.ligne, i4, i6);
    EXPECT_EQ(i4, c.i4) << c.ligne;
    EXPECT_EQ(i6, c.i6) << c.ligne;
  }
}

TEST(EditionBlocsIp, SupprimerLeDernierBlocIpv4GardeLesBlocsIpv6) {
  TypeEditionBlocsIp e;
  e.AjouterPlage(TypePlageIpv4{Ipv4BlocsIp(u"10.0.0.1"), Ipv4BlocsIp(u"10.0.0.3")});
  e.AjouterPlage(TypePlageIpv6{Ipv6BlocsIp(u"fe80::"), Ipv6BlocsIp(u"fe80::1")});
  // Added after fe80:: but expected before it: rows follow address order, not the order of
  // addition.
  e.AjouterPlage(TypePlageIpv6{Ipv6BlocsIp(u"2001:db8::5"), Ipv6BlocsIp(u"2001:db8::5")});
  e.ConstruireDonneesAffichage();
  ASSERT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.1/32", u"10.0.0.2/31", u"2001:db8::5/128", u"fe80::/127"}));
  e.SupprimerBlocIp(1);
  EXPECT_EQ(e.NomsBlocsIp, (std::vector<String>{u"10.0.0.1/32", u"2001:db8::5/128", u"fe80::/127"}));
  e.SupprimerBlocIp(0);
  EXPECT_EQ(e.NombreBlocsIp, 2);
  EXPECT_TRUE(e.PlagesIp.PlagesIpv4.empty());
  EXPECT_EQ(e.PlagesIp.PlagesIpv6.size(), 2u);
  EXPECT_EQ(e.NomsBlocsIp, (std::vector<String>{u"2001:db8::5/128", u"fe80::/127"}));
  // Hints are matched to names by position, so a deletion must shorten both lists.
  EXPECT_EQ(e.HintsBlocsIp.size(), 2u);
  e.SupprimerBlocIp(5);  // past the rows: nothing
  EXPECT_EQ(e.NombreBlocsIp, 2);
  // The display rebuilt from the ranges agrees with what the deletions left.
  const auto noms = e.NomsBlocsIp;
  // `noms` is a copy, so this rebuild cannot alter the list it is compared with.
  e.ConstruireDonneesAffichage();
  EXPECT_EQ(e.NomsBlocsIp, noms);
}
