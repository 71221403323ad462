/*
 * Tests IPv4 and IPv6 address conversion and range arithmetic, port parsing and validation, socket
 * address helpers, and queries about the local machine. Most IPv4 inputs are built from text by
 * Ip4 and Plage, so a fault in the text parser shows up far beyond the parsing tests. Error cases
 * compare French messages, often in full, so rewording one means changing it here too. Two tests
 * open real sockets and depend on the host, whereas the resolver and TCP table readers are fed
 * literal content.
 */
#include "communication/network/AdresseIp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "communication/network/ParametresReseau.h"
#include "communication/network/Type_CommIp.h"
#include "communication/network/UtilitairesPorts.h"
#include "communication/network/UtilitairesWinsock.h"
#include "tests/support/TestSupport.h"

namespace {

// EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void. A
// bad literal records a failure and the test goes on with whatever the parser left in ip.
TypeIpv4 Ip4(StringView texte) {
  TypeIpv4 ip{};
  EXPECT_TRUE(TexteEnAdresseIpv4(texte, ip)) << ToUtf8(texte);
  return ip;
}

// Both ends belong to the range. Their order is not checked here, which lets a test build a
// reversed range on purpose.
TypePlageIpv4 Plage(StringView debut, StringView fin) { return {Ip4(debut), Ip4(fin)}; }

// Keeps the order of the blocks, so the expected lists also pin that they come out in ascending
// order.
std::vector<String> Textes(const std::vector<TypeBlocIpv4>& blocs) {
  std::vector<String> t;
  for (const auto& b : blocs) t.push_back(BlocIpv4EnTexte(b));
  return t;
}

TEST(AdresseIp, CouvertureMinimaleEnBlocs) {
  struct Cas {
    const char16_t* debut;
    const char16_t* fin;
    std::vector<String> blocs;
  } cas[] = {
      {u"10.0.0.1", u"10.0.0.6", {u"10.0.0.1/32", u"10.0.0.2/31", u"10.0.0.4/31", u"10.0.0.6/32"}},
      {u"0.0.0.0", u"255.255.255.255", {u"0.0.0.0/0"}},
      {u"192.168.1.7", u"192.168.1.7", {u"192.168.1.7/32"}},
      {u"10.0.0.0", u"10.0.1.255", {u"10.0.0.0/23"}},
      {u"10.0.0.255", u"10.0.2.0", {u"10.0.0.255/32", u"10.0.1.0/24", u"10.0.2.0/32"}},
  };
  for (const auto& c : cas) EXPECT_EQ(Textes(PlageIpv4EnBlocs(Plage(c.debut, c.fin))), c.blocs) << ToUtf8(c.debut);

  // The blocks give back exactly the range.
  const auto plage = Plage(u"10.0.0.3", u"10.0.7.200");
  // The split yields several blocks but a single range is expected, so touching blocks must be
  // joined again.
  EXPECT_EQ(BlocsIpv4EnPlages(PlageIpv4EnBlocs(plage)), std::vector<TypePlageIpv4>{plage});

  try {
    // A reversed range must throw, not give an empty list. FAIL is reached only when nothing was
    // thrown.
    PlageIpv4EnBlocs(Plage(u"10.0.0.6", u"10.0.0.1"));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Plage d'adresses IP vide.");
  }
}

// The last bytes run from 1 to 6 as in the first IPv4 case, so the split is the same with prefixes
// 96 bits longer: /32 becomes /128 and /31 becomes /127.
TEST(AdresseIp, CouvertureIpv6) {
  TypePlageIpv6 plage{};
  ASSERT_TRUE(TexteEnAdresseIpv6(u"fe80::1", plage.Debut));
  ASSERT_TRUE(TexteEnAdresseIpv6(u"fe80::6", plage.Fin));
  std::vector<String> textes;
  for (const auto& b : PlageIpv6EnBlocs(plage)) textes.push_back(BlocIpv6EnTexte(b, 2));
  EXPECT_EQ(textes, (std::vector<String>{u"fe80::1/128", u"fe80::2/127", u"fe80::4/127", u"fe80::6/128"}));
}

// The steps share one list, each starting from what the previous one left, so they cannot be
// reordered. The list stays sorted, with no two ranges overlapping or touching.
TEST(AdresseIp, AjouterEtEnleverDesPlages) {
  std::vector<TypePlageIpv4> liste{Plage(u"10.0.0.0", u"10.0.0.4")};
  AjouterPlageIpv4(liste, Plage(u"10.0.0.5", u"10.0.0.9"));  // touching: merged
  EXPECT_EQ(liste, std::vector<TypePlageIpv4>{Plage(u"10.0.0.0", u"10.0.0.9")});

  // Both bounds of the removed range go too: the left part ends at .2 and the right part starts at
  // .5.
  EnleverPlageIpv4(liste, Plage(u"10.0.0.3", u"10.0.0.4"));  // split in two
  EXPECT_EQ(liste, (std::vector<TypePlageIpv4>{Plage(u"10.0.0.0", u"10.0.0.2"), Plage(u"10.0.0.5", u"10.0.0.9")}));

  // One range bridging both, and one before everything, not touching.
  AjouterPlageIpv4(liste, Plage(u"10.0.0.1", u"10.0.0.6"));
  AjouterPlageIpv4(liste, Plage(u"9.0.0.0", u"9.0.0.1"));
  EXPECT_EQ(liste, (std::vector<TypePlageIpv4>{Plage(u"9.0.0.0", u"9.0.0.1"), Plage(u"10.0.0.0", u"10.0.0.9")}));

  // Cut at the start, cut at the end, removed whole.
  EnleverPlageIpv4(liste, Plage(u"9.0.0.1", u"10.0.0.0"));
  // The removed range spans the gap and takes one address from each neighbour, leaving the first
  // entry as a single address, which is still a valid range.
  EXPECT_EQ(liste, (std::vector<TypePlageIpv4>{Plage(u"9.0.0.0", u"9.0.0.0"), Plage(u"10.0.0.1", u"10.0.0.9")}));
  // The removed range may be wider than the entry it covers and need not share a bound with it.
  EnleverPlageIpv4(liste, Plage(u"8.0.0.0", u"9.255.255.255"));
  EXPECT_EQ(liste, std::vector<TypePlageIpv4>{Plage(u"10.0.0.1", u"10.0.0.9")});

  // The last address never wraps into a merge with the first.
  std::vector<TypePlageIpv4> bords{Plage(u"0.0.0.0", u"0.0.0.0")};
  AjouterPlageIpv4(bords, Plage(u"255.255.255.255", u"255.255.255.255"));
  EXPECT_EQ(bords.size(), 2u);
}

TEST(AdresseIp, PrefixesEtMasques) {
  TypeIpv4 adresse = Ip4(u"192.168.37.200"), reseau{}, dernier{};
  // The size is in bytes and the prefix in bits. A /20 keeps two bytes and the top 4 bits of the
  // third: 37 is 0010 0101, so the network has 32 there and the last address 32 + 15 = 47.
  AppliquerPrefixe(adresse.data(), reseau.data(), dernier.data(), 4, 20);
  EXPECT_EQ(AdresseIpv4EnTexte(reseau), u"192.168.32.0");
  EXPECT_EQ(AdresseIpv4EnTexte(dernier), u"192.168.47.255");
  // Prefix 0 is valid and clears every bit, so the block shows the network address and not the
  // address it was made from.
  EXPECT_EQ(BlocIpv4EnTexte(CreerBlocIpv4(adresse, 0)), u"0.0.0.0/0");
  try {
    // 33 is one past the 32 bits of a 4-byte address.
    AppliquerPrefixe(adresse.data(), reseau.data(), dernier.data(), 4, 33);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le suffixe /33 est hors bornes, sa valeur doit être comprise entre 0 et 32.");
  }
  EXPECT_THROW(CreerBlocIpv4(adresse, -1), Exception);

  // The pointer is valid only until the end of the full expression, when the temporary returned by
  // Ip4 dies, so it must not be stored.
  EXPECT_EQ(LongueurPrefixe(Ip4(u"255.255.255.0").data(), 4), 24);
  EXPECT_EQ(LongueurPrefixe(Ip4(u"0.0.0.0").data(), 4), 0);
  EXPECT_EQ(LongueurPrefixe(Ip4(u"255.255.255.255").data(), 4), 32);

  TypeIpv4 bout = Ip4(u"255.255.255.255");
  // False signals the wrap, yet the address is still advanced to 0.0.0.0. The step back below
  // starts from that value and wraps the other way.
  EXPECT_FALSE(AdresseIpSuivante(bout.data(), 4));
  EXPECT_EQ(bout, Ip4(u"0.0.0.0"));
  EXPECT_FALSE(AdresseIpPrecedente(bout.data(), 4));
  TypeIpv4 milieu = Ip4(u"10.0.0.255");
  // The carry passes into the third byte: .0.255 becomes .1.0, which is no wrap, hence true.
  EXPECT_TRUE(AdresseIpSuivante(milieu.data(), 4));
  EXPECT_EQ(milieu, Ip4(u"10.0.1.0"));

  // Zero means inside, bounds included; negative means before the range and positive after it.
  EXPECT_EQ(ComparerIpv4Plage(Ip4(u"10.0.0.4"), Plage(u"10.0.0.4", u"10.0.0.9")), 0);
  EXPECT_LT(ComparerIpv4Plage(Ip4(u"10.0.0.3"), Plage(u"10.0.0.4", u"10.0.0.9")), 0);
  // 200 does not fit a signed byte, where it would read as -56 and sort before 10, so this case
  // requires unsigned comparison.
  EXPECT_GT(ComparerIpv4Plage(Ip4(u"200.0.0.0"), Plage(u"10.0.0.4", u"10.0.0.9")), 0);
}

TEST(AdresseIp, GenresDAdresses) {
  for (auto t : {u"10.1.2.3", u"172.16.0.0", u"172.31.255.255", u"192.168.0.1"})
    EXPECT_TRUE(EstAdresseIpv4Privee(Ip4(t))) << ToUtf8(t);
  for (auto t : {u"9.255.255.255", u"172.32.0.0", u"192.169.0.0", u"8.8.8.8"})
    EXPECT_FALSE(EstAdresseIpv4Privee(Ip4(t))) << ToUtf8(t);
  EXPECT_TRUE(EstAdresseIpv4Bouclage(Ip4(u"127.4.5.6")));
  EXPECT_FALSE(EstAdresseIpv4Bouclage(Ip4(u"128.0.0.1")));
}

TEST(AdresseIp, TextesIpv4) {
  // The integer holds the address in network order as a little-endian machine loads it: its lowest
  // byte, 0x7F, is the first number, 127.
  EXPECT_EQ(AdresseIpv4EnTexte(uint32_t{0x0100007F}), u"127.0.0.1");
  TypeIpv4 ip{};
  for (auto mauvais : {u"1.2.3", u"1.2.3.4.5", u"1.2.3.256", u"1..3.4", u"a.b.c.d", u"", u"1.2.3.-4"})
    EXPECT_FALSE(TexteEnAdresseIpv4(mauvais, ip)) << ToUtf8(mauvais);
  // Leading zeros are read as decimal, so 010 is 10; inet_aton would take it as octal 8.
  EXPECT_TRUE(TexteEnAdresseIpv4(u"010.001.000.001", ip));
  EXPECT_EQ(AdresseIpv4EnTexte(ip), u"10.1.0.1");
}

TEST(AdresseIp, TextesIpv6) {
  TypeIpv6 boucle{};
  boucle[15] = 1;
  // The second argument picks the notation: 0 pads each group to four digits, 1 drops leading
  // zeros, 2 also shortens a run of zero groups to "::".
  EXPECT_EQ(AdresseIpv6EnTexte(boucle, 0), u"0000:0000:0000:0000:0000:0000:0000:0001");
  EXPECT_EQ(AdresseIpv6EnTexte(boucle, 1), u"0:0:0:0:0:0:0:1");
  EXPECT_EQ(AdresseIpv6EnTexte(boucle, 2), u"::1");

  // The longest zero run is the one shortened: 1:0:2:0:0:0:3:4 gives 1:0:2::3:4, the lone zero
  // staying. 1:2:3:4:5:6::7 is refused, its "::" standing for a single group.
  struct Cas {
    const char16_t* texte;
    bool valide;
    const char16_t* compacte;
  } cas[] = {
      {u"::1", true, u"::1"},
      {u"1::", true, u"1::"},
      {u"::", true, u"::"},
      {u"2001:DB8:0:0:1:0:0:1", true, u"2001:db8::1:0:0:1"},  // first of two equal runs
      {u"1:0:2:0:0:0:3:4", true, u"1:0:2::3:4"},
      {u"1:2:3:4:5:6:7:8", true, u"1:2:3:4:5:6:7:8"},
      {u"1:2:3:4:5:6::7", false, nullptr},
      {u"1:::2", false, nullptr},
      {u"1:2:3:4:5:6:7", false, nullptr},
      {u"12345::", false, nullptr},
      {u"g::1", false, nullptr},
      {u"1::2::3", false, nullptr},
  };
  for (const auto& c : cas) {
    TypeIpv6 ip{};
    EXPECT_EQ(TexteEnAdresseIpv6(c.texte, ip), c.valide) << ToUtf8(c.texte);
    // The expected text is null for refused inputs, so the comparison must stay behind this test.
    if (c.valide) {
      EXPECT_EQ(AdresseIpv6EnTexte(ip, 2), c.compacte) << ToUtf8(c.texte);
    }
  }
}

TEST(UtilitairesPorts, ClassesEtServices) {
  uint16_t port = 1;
  // The text may be a service name as well as a number; the result is the port's class and the
  // number comes back through port.
  EXPECT_EQ(TexteEnPort(u"smtp", port), cPortReserve);
  EXPECT_EQ(port, 25);
  EXPECT_EQ(TexteEnPort(u"0", port), cPortNul);
  EXPECT_EQ(TexteEnPort(u"", port), cPortNul);
  EXPECT_EQ(TexteEnPort(u"70000", port), cPortHorsBornes);
  // Out of bounds gives 0, not a truncated number: 70000 cut to 16 bits would be 4464.
  EXPECT_EQ(port, 0);
  EXPECT_EQ(TexteEnPort(u"-1", port), cPortHorsBornes);
  EXPECT_EQ(TexteEnPort(u"8080", port), cPortEnregistre);
  EXPECT_EQ(TexteEnPort(u"50000", port), cPortDynamique);
  EXPECT_EQ(TexteEnPort(u"pas-un-service-connu", port), cPortServiceInconnu);

  EXPECT_EQ(PortDepuisTexte(u"http"), 80);
  try {
    // TexteEnPort reports 0 as a class, whereas this function has only the number to return and
    // throws.
    PortDepuisTexte(u"0");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"0 n'est pas un numéro de port valide.");
  }
  // Port 0 stands for no port and is written as empty text, matching the empty text read as
  // cPortNul above.
  EXPECT_EQ(PortEnTexte(0), u"");
  EXPECT_EQ(PortEnTexte(443), u"443");
}

TEST(UtilitairesPorts, Validation) {
  String message;
  // True with a message is a warning: the port is accepted, so callers must not take a non-empty
  // message for a refusal.
  EXPECT_TRUE(ValiderPort(80, false, {}, message));
  EXPECT_EQ(message, u"80 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de "
                     u"compatibilité avec d'autres applications.");
  // The flag silences the warning. The message still holds the previous text, so this also checks
  // that it is cleared.
  EXPECT_TRUE(ValiderPort(80, true, {}, message));
  EXPECT_EQ(message, u"");
  // The third argument lists the ports forbidden in this context.
  EXPECT_FALSE(ValiderPort(8080, false, {8080}, message));
  EXPECT_EQ(message, u"Le port 8080 n'est pas autorisé dans ce contexte");
  EXPECT_FALSE(ValiderPort(0, false, {}, message));
  EXPECT_EQ(message, u"0 n'est pas un numéro de port valide.");

  uint16_t port = 0;
  EXPECT_FALSE(ValiderSaisiePort(u"nimporte", false, {}, port, message));
  EXPECT_EQ(message, u"Impossible de trouver le service nimporte. Vérifier l'orthographe ou définir le service.");
  EXPECT_FALSE(ValiderSaisiePort(u"99999", false, {}, port, message));
  EXPECT_EQ(message, u"99999 n'est pas un numéro de port valide.");
  EXPECT_TRUE(ValiderSaisiePort(u"21200", false, {}, port, message));
  EXPECT_EQ(port, 21200);
}

TEST(UtilitairesWinsock, TextesEtAdressesSocket) {
  const auto a = AdresseSocketDepuisTexte(AF_INET, u"010.001.000.001:8080");
  EXPECT_EQ(a.ss_family, AF_INET);
  EXPECT_EQ(GetPortAdresseSocketIpv4(a), 8080);
  EXPECT_EQ(AdresseIpv4EnTexte(AdresseIpv4AdresseSocket(a)), u"10.1.0.1");
  EXPECT_EQ(AdresseSocketEnTexte(a), u"10.1.0.1:8080");
  // Without a port in the text the port is 0, and 0 is left out when writing.
  EXPECT_EQ(AdresseSocketEnTexte(AdresseSocketDepuisTexte(AF_INET, u"239.192.0.48")), u"239.192.0.48");

  auto v6 = AdresseSocketDepuisTexte(AF_INET6, u"[::1]:443");
  EXPECT_EQ(GetPortAdresseSocketIpv6(v6), 443);
  EXPECT_EQ(AdresseSocketEnTexte(v6), u"[::1]:443");
  // Clearing the port also drops the brackets, which are only needed to separate an IPv6 address
  // from its port.
  SetPortAdresseSocketIpv6(v6, 0);
  EXPECT_EQ(AdresseSocketEnTexte(v6), u"::1");

  try {
    AdresseSocketDepuisTexte(AF_INET, u"1.2.3.999");
    FAIL();
  } catch (const EExceptionReseau& e) {
    EXPECT_EQ(e.Message(), u"Adresse invalide (WSAStringToAddress, 10022) : Un argument non valide a été fourni");
  }
  TypeAdresseWinsock rien{};
  EXPECT_FALSE(EssayerAdresseSocketDepuisTexte(AF_INET6, u"::1::", rien));
  // After the failed attempt, rien holds no address that can be written as text.
  EXPECT_THROW(AdresseSocketEnTexte(rien), EExceptionReseau);

  try {
    // The accessors check the address family, so an IPv4 address is refused here instead of being
    // read with the IPv6 layout.
    GetPortAdresseSocketIpv6(a);
    FAIL();
  } catch (const EExceptionReseau& e) {
    EXPECT_EQ(e.Message(), u"L'adresse n'est pas une adresse valide pour ce protocole.");
  }
  EXPECT_THROW(SetPortAdresseSocketIpv4(v6, 1), EExceptionReseau);
}

TEST(UtilitairesWinsock, ResolutionEtTailles) {
  // AI_NUMERICHOST rules out any DNS query, so neither this call nor the failing one below needs a
  // network.
  const auto adresses = ResoudreAdresses(u"127.0.0.1", u"80", AI_NUMERICHOST, AF_UNSPEC, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_FALSE(adresses.empty());
  EXPECT_EQ(AdresseSocketEnTexte(PremiereAdresseIpv4(adresses)), u"127.0.0.1:80");
  try {
    ResoudreAdresses(u"pas une adresse", u"", AI_NUMERICHOST, AF_UNSPEC, SOCK_STREAM, 0);
    FAIL();
  } catch (const EExceptionReseau& e) {
    const String m = e.Message();
    // rfind from position 0 tests for a prefix. The error number that follows is left out of the
    // comparison.
    EXPECT_EQ(m.rfind(u"Échec de la résolution DNS du nom \"pas une adresse\" (GetAddrInfoW, ", 0), 0u);
    EXPECT_NE(m.find(u".\r\nVeuillez vérifier que l'adresse saisie \"pas une adresse\" est correcte."), String::npos);
  }
  EXPECT_THROW(PremiereAdresseIpv4({}), Exception);

  const int s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  // A size of 0 leaves that buffer as it is, so the send size must still read as positive.
  DefinirTaillesBuffersSocket(s, 65536, 0);
  int32_t reception = 0, emission = 0;
  LireTaillesBuffersSocket(s, reception, emission);
  // At least, not equal: Linux doubles the size asked for and reports the doubled value.
  EXPECT_GE(reception, 65536);
  EXPECT_GT(emission, 0);
  close(s);
  // An invalid descriptor gives zeros and no exception; both variables were positive before, so
  // they are really overwritten.
  LireTaillesBuffersSocket(-1, reception, emission);
  EXPECT_EQ(reception, 0);
  EXPECT_EQ(emission, 0);
}

TEST(ParametresReseau, MachineEtPortOccupe) {
  EXPECT_FALSE(GetNomHoteComplet().empty());
  EXPECT_TRUE(EstAdresseIpv4Locale(u"127.0.0.1", true));
  EXPECT_FALSE(EstAdresseIpv4Locale(u"127.0.0.1", false));
  EXPECT_FALSE(EstAdresseIpv4Locale(u"pas une adresse", true));
  for (const String& t : TextesAdressesIpv4Locales())
    if (t != u"127.0.0.1") {
      EXPECT_TRUE(EstAdresseIpv4Locale(t, false)) << ToUtf8(t);
    }
  EXPECT_FALSE(TexteAdressesIpv4Locales().empty());
  EXPECT_EQ(AdresseMACEnTexte({0x00, 0x1A, 0x2b, 0x3c, 0x4d, 0xFF}), u"00:1A:2B:3C:4D:FF");

  // A port this process listens on names this program.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(s, 1), 0);
  socklen_t longueur = sizeof a;
  // The port was left at 0 for bind, so the system chose a free one; it is read back here.
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &longueur);
  const uint16_t port = ntohs(a.sin_port);
  EXPECT_EQ(NomApplicationUtilisantPort(port), nvtest::ProgramName());
  // Must be built while the socket still listens: once it is closed, the same constructor gives
  // the general message checked at the end.
  const EActivationImpossible occupe(port);
  EXPECT_EQ(occupe.Message(), u"Impossible d'activer l'application sur le port TCP " + IntToStr(port) +
                                  u" car l'application " + nvtest::ProgramName() + u" utilise ce port.");
  close(s);
  EXPECT_EQ(NomApplicationUtilisantPort(port), u"");
  EXPECT_EQ(EActivationImpossible(port).Message(),
            u"Impossible d'activer l'application sur le port TCP " + IntToStr(port) +
                u". Vérifiez qu'il n'est pas déjà utilisé par une autre application.");
}

// The readers behind the domain and the port's owner, over the files' content.
TEST(ParametresReseau, LectureDeResolvConfEtDeLaTableTcp) {
  // The last "domain" line with a value wins, and a bare "domain" does not erase it. Only the
  // first word after the keyword is kept, and "search" or "domaine" do not count.
  struct CasDomaine {
    const char* contenu;
    const char* domaine;
  };
  const CasDomaine domaines[] = {
      {"", ""},
      {"nameserver 10.0.0.1\nsearch a.fr b.fr\n", ""},
      {"# commentaire\ndomain interne.exemple.fr\nnameserver 10.0.0.1\n", "interne.exemple.fr"},
      {"domain\ndomain   \tespace.fr  suite\r\n", "espace.fr"},
      {"domaine faux.fr\n#domain commentaire.fr\n", ""},
      {"domain premier.fr\nnameserver 10.0.0.1\ndomain dernier.fr\ndomain\n", "dernier.fr"},
  };
  for (const CasDomaine& c : domaines) EXPECT_EQ(DomaineResolveur(c.contenu), c.domaine) << c.contenu;

  const std::string titres =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
  // Ports are in hexadecimal after the colon: 0050 is 80 and 1F90 is 8080. The truncated line and
  // the one without a colon must be passed over without an error.
  const std::string table =
      titres +
      "   0: 0100007F:0050 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 0 1 0\n"
      "   1: 0100007F:0050 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 12345 1 0\n"
      "   2: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 67890 1 0\n"
      "   3: tronquee 00000000:0000 0A\n"
      "   4: sansdeuxpoints 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 555 1 0\n";
  // An expected inode of 0 means that no owner was found.
  struct CasPort {
    std::string table;
    uint16_t port;
    unsigned long inode;
  };
  const CasPort ports[] = {
      {table, 0x50, 12345},  // the entry without an owner (inode 0) is passed over
      {table, 0x1F90, 67890},
      {table, 0x51, 0},
      {"", 0x50, 0},
      // The first line holds the titles, whatever it says.
      {"   1: 0100007F:0050 00000000:0000 0A 00000000:00000000 00:00000000 00000000 0 0 777 1 0\n", 0x50, 0},
  };
  for (const CasPort& c : ports) EXPECT_EQ(InodeSocketPort(c.table, c.port), c.inode) << c.port;
}

}  // namespace
