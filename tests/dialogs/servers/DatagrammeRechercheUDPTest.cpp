// The datagrams of the network search: the request's exact bytes and the
// answers the search accepts or drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/servers/DatagrammeRechercheUDP.h"

TEST(DatagrammeRechercheUDP, RequeteEntetePuisTexteUtf8SansTerminateur) {
  const TOctetsRechercheUDP r = ConstruireRequeteRechercheUDP(u"Console d'administration 2024.0.5.0");
  const std::vector<uint8_t> entete = {0x50, 0x4E, 0x6F, 0x72, 0x76, 0x61, 0x6E, 0x65};
  // Stops the test on a short datagram, since the iterators at begin() + 8 below would go past its
  // end.
  ASSERT_GT(r.size(), entete.size());
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 8), entete);
  const std::string texte(r.begin() + 8, r.end());
  EXPECT_EQ(texte, "Demande pr\xC3\xA9sence serveur depuis Console d'administration 2024.0.5.0");
  // The last byte is the character '0' of "2024.0.5.0", which is 0x30 and not a zero byte.
  EXPECT_NE(r.back(), 0) << "pas de terminateur";
  EXPECT_TRUE(EstRequeteRechercheUDP(r));
}

TEST(DatagrammeRechercheUDP, ReponsesAccepteesEtRejetees) {
  const std::vector<uint8_t> charge = {'<', '?', 'x', 'm', 'l'};
  const TOctetsRechercheUDP bonne = ConstruireReponseRechercheUDP(charge);
  // Eight bytes of header and four of check word come before the payload: 12 + 5 = 17 bytes here.
  ASSERT_EQ(bonne.size(), 12u + charge.size());
  struct Cas {
    const char* nom;
    TOctetsRechercheUDP datagramme;
    bool accepte;
  };
  std::vector<Cas> cas;
  cas.push_back({"bonne", bonne, true});
  {
    // The shortest answer accepted: 12 bytes and a payload of one. Removing that byte gives the
    // longest length that is always dropped.
    TOctetsRechercheUDP d = ConstruireReponseRechercheUDP(std::vector<uint8_t>{'x'});
    cas.push_back({"13 octets", d, true});
    d.pop_back();
    cas.push_back({"12 octets (sans charge)", d, false});
  }
  cas.push_back({"vide", {}, false});
  // One bit changed in each header byte in turn, so a comparison that skipped a position would be
  // caught.
  for (size_t i = 0; i < 8; ++i) {
    TOctetsRechercheUDP d = bonne;
    d[i] ^= 0x20;
    cas.push_back({"un octet d'en-tête changé", d, false});
  }
  {
    // The protocol's other mark (the channel frames' letters in capitals).
    TOctetsRechercheUDP d = bonne;
    const uint8_t autre[8] = {0xD5, 'N', 'O', 'R', 'V', 'A', 'N', 'E'};
    std::copy(autre, autre + 8, d.begin());
    cas.push_back({"autre en-tête", d, false});
  }
  for (size_t i = 8; i < 12; ++i) {
    TOctetsRechercheUDP d = bonne;
    d[i] ^= 1;
    cas.push_back({"mot de contrôle faux", d, false});
  }
  {
    TOctetsRechercheUDP d = bonne;
    // Length and header stay right: only the check word can reveal this change.
    d.back() ^= 1;
    cas.push_back({"charge changée", d, false});
  }
  // At 42 bytes (8 of header, 33 of fixed text, 1 for "x"), the request is long enough, so its
  // length is not what rejects it.
  cas.push_back({"la requête elle-même", ConstruireRequeteRechercheUDP(u"x"), false});
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const TOctetsRechercheUDP lu = ExtraireReponseRechercheUDP(c.datagramme);
    // An accepted datagram gives its payload without the first 12 bytes. An empty result can only
    // mean a rejection, since an answer without payload is itself dropped.
    if (c.accepte) {
      EXPECT_EQ(lu, TOctetsRechercheUDP(c.datagramme.begin() + 12, c.datagramme.end()));
    } else {
      EXPECT_TRUE(lu.empty());
    }
  }
}
