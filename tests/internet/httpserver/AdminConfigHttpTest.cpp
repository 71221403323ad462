// The configuration of the operating system's HTTP server (its store under
// the settings root), the publication parameters and the "CAW3" request.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "internet/httpserver/AdminConfigHttp.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "internet/httpserver/Type_ParametresPublication.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<String> Prefixes(const TypeTabReservationsUrl& r) {
  std::vector<String> p;
  for (const auto& x : r) p.push_back(x.PrefixeUrl);
  return p;
}

void ViderConfiguration(TAdminConfigHttp& admin) {
  for (const auto& r : admin.ListerReservationsUrl()) admin.SupprimerReservation(r);
  for (const auto& l : admin.ListerLiaisonsCertificats()) admin.SupprimerLiaisonCertificat(l);
}

}  // namespace

TEST(AdminConfigHttp, TriDesReservations) {
  TypeTabReservationsUrl r;
  for (const char16_t* p : {u"http://*:80/", u"http://serveur:80/", u"https://+:443/", u"http://+:80/",
                            u"http://serveur:80/b/", u"http://serveur:80/a/", u"http://serveur:81/"})
    r.push_back(TypeReservationUrl::Depuis(p, u"D:"));
  TAdminConfigHttp::TrierListeReservationsUrl(r);
  EXPECT_EQ(Prefixes(r), (std::vector<String>{u"https://+:443/", u"http://+:80/", u"http://serveur:80/",
                                              u"http://serveur:80/a/", u"http://serveur:80/b/", u"http://serveur:81/",
                                              u"http://*:80/"}));
  // A prefix that does not decompose keeps empty parts.
  const TypeReservationUrl autre = TypeReservationUrl::Depuis(u"pas une url", u"D:");
  EXPECT_EQ(autre.PrefixeUrlDecompose.NomServeur, u"");
}

TEST(AdminConfigHttp, ReservationsPersisteesEtConflits) {
  TAdminConfigHttp admin;
  ASSERT_FALSE(admin.AccesRefuse());
  ViderConfiguration(admin);
  admin.CreerReservation(TypeReservationUrl::Depuis(u"http://+:8080/pub/", u"D:(A;;GX;;;WD)"));
  // The same prefix written without its final "/": named with it.
  nvtest::AttendreErreur<Exception>(
      [&] { admin.CreerReservation(TypeReservationUrl::Depuis(u"HTTP://+:8080/pub", u"D:(A;;GX;;;WD)")); },
      u"Le préfixe d'URL HTTP://+:8080/pub/ est déjà réservé.");
  TypeReservationUrl trouvee;
  trouvee.PrefixeUrl = u"http://+:8080/pub/";
  ASSERT_TRUE(admin.ChercherReservationParPrefixe(trouvee));
  EXPECT_EQ(trouvee.Sddl, u"D:(A;;GX;;;WD)");
  EXPECT_EQ(trouvee.PrefixeUrlDecompose.PortTcp, 8080);
  EXPECT_FALSE(admin.PrefixeUrlDejaReserve(u"http://+:9090/"));
  // A new administration object sees what the first stored.
  TAdminConfigHttp autre;
  EXPECT_EQ(Prefixes(autre.ListerReservationsUrl()), (std::vector<String>{u"http://+:8080/pub/"}));
  admin.SupprimerReservation(trouvee);
  EXPECT_TRUE(admin.ListerReservationsUrl().empty());
  const String message = nvtest::MessageLeve([&] { admin.SupprimerReservation(trouvee); });
  EXPECT_EQ(message.rfind(u"La suppression de la réservation du préfixe d'URL http://+:8080/pub/ a échoué (0x00000002)", 0),
            0u)
      << ToUtf8(message);
}

TEST(AdminConfigHttp, AccesRefuseSansDroitsSurLaConfiguration) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
  { TAdminConfigHttp admin; }  // the store's folder exists, owned by root
  const pid_t enfant = fork();
  if (enfant == 0) {
    // Another user may not change the store: refused, reported, no exception.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
    try {
      TAdminConfigHttp admin;
      _exit(admin.AccesRefuse() ? 0 : 1);
    } catch (...) {
      _exit(2);
    }
  }
  int etat = 0;
  ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
  ASSERT_TRUE(WIFEXITED(etat));
  EXPECT_EQ(WEXITSTATUS(etat), 0);
}

TEST(AdminConfigHttp, DroitsEnClair) {
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"D:(A;;GX;;;WD)(D;;GA;;;BU)(A;;GR;;;BA)(A;;GW;;;SY)", false),
            u"Tout le monde peut écouter\r\nBUILTIN\\Utilisateurs ne peut ni écouter, ni déléguer\r\n"
            u"BUILTIN\\Administrateurs peut lire\r\nAUTORITE NT\\Système peut déléguer");
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"D:", false), u"");
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"D:", true), u"\r\n\r\nSDDL : D:");
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"O:BA", false), u"Aucun droit");
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"D:NO_ACCESS_CONTROL", false), u"Droits illimités");
  // Another mask, or a text that is no SDDL: nothing.
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"D:(A;;FA;;;WD)", false), u"");
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"n'importe quoi", false), u"");
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"D:(A;;GX;;;S-1-5-21-1-2-3-1001)", false), u"S-1-5-21-1-2-3-1001 peut écouter");
  EXPECT_EQ(TAdminConfigHttp::DroitsEnClair({TypeReservationUrl::Depuis(u"http://+:1/", u"D:(A;;GR;;;WD)")}, false),
            (std::vector<String>{u"Tout le monde peut lire"}));
}

TEST(AdminConfigHttp, LiaisonsDeCertificats) {
  TAdminConfigHttp admin;
  ViderConfiguration(admin);
  TypeLiaisonCertificat v4;
  v4.MasqueReseau = TypeLiaisonCertificat::Adresse(u"0.0.0.0", 443);
  for (uint8_t i = 0; i < 20; ++i) v4.Sha1Certificat.Valeur[i] = static_cast<uint8_t>(0xA0 + i);
  TypeLiaisonCertificat v6 = v4;
  v6.MasqueReseau = TypeLiaisonCertificat::Adresse(u"::", 8443);
  TypeLiaisonCertificat sni = v4;
  sni.Hote = u"www.exemple.fr";
  TypeLiaisonCertificat masque = v4;
  masque.MasqueReseau = TypeLiaisonCertificat::Adresse(u"192.168.1.10", 443);
  for (const auto& l : {v4, v6, sni, masque}) admin.CreerLiaisonCertificat(l);
  EXPECT_NE(nvtest::MessageLeve([&] { admin.CreerLiaisonCertificat(v4); }).find(u"(0x000000B7)"), String::npos);
  const TypeTabLiaisonsCertificats liste = admin.ListerLiaisonsCertificats();
  ASSERT_EQ(liste.size(), 4u);
  EXPECT_EQ(liste[0].StrHote, u"www.exemple.fr");  // SNI bindings first
  EXPECT_EQ(liste[1].StrHote, u"Hôte par défaut pour IP v4");
  EXPECT_EQ(liste[1].StrPortTcp, u"443");
  EXPECT_EQ(liste[2].StrHote, u"Hôte par défaut pour IP v6");
  EXPECT_EQ(liste[2].StrPortTcp, u"8443");
  EXPECT_EQ(liste[3].StrHote, u"Masque réseau IP v4 : 192.168.1.10");
  EXPECT_EQ(liste[1].ObjetCertificat, u"Certificat introuvable A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3");
  // The bound certificate has left the store: the port's check names the binding.
  const String message = nvtest::MessageLeve([&] { admin.VerifierLiaisonsCertificatsAveclePort(8443); });
  EXPECT_EQ(message.rfind(u"La liaison pour Hôte par défaut pour IP v6:8443 est invalide : ", 0), 0u) << ToUtf8(message);
  nvtest::AttendreErreur<Exception>([&] { admin.VerifierLiaisonsCertificatsAveclePort(80); },
                                    u"Aucune liaison avec un certificat n'a été définie pour le port 80.");
  admin.SupprimerLiaisonCertificat(sni);
  EXPECT_EQ(admin.ListerLiaisonsCertificats().size(), 3u);
}

TEST(ParametresPublication, PrefixesEtUrls) {
  TypeParametresPublication p;
  p.PortTcpEcoute = 8443;
  p.Chiffre = true;
  p.Racine = u"pub";
  EXPECT_EQ(p.GetPrefixeReservation(), u"https://+:8443/pub/");
  p.AdresseIPEcoute = u"192.168.1.10";
  p.PortTcpEcoute = 80;
  p.Chiffre = false;
  p.Racine = u"";
  EXPECT_EQ(p.GetPrefixeReservation(), u"http://192.168.1.10:80/");
  EXPECT_EQ(p.GetUrlLocale(), u"");
  p.NomMachineLocal = u"SERVEUR";
  p.Chiffre = true;
  p.PortTcpEcoute = 0;
  EXPECT_EQ(p.GetUrlLocale(), u"https://serveur:80");
  p.Racine = u"pub";
  EXPECT_EQ(p.GetUrlPublique(), u"https://serveur:80/pub/");
  EXPECT_EQ(p.GetNomHotePublic(), u"SERVEUR");
  p.AdressePublique = u"pas une URL";
  EXPECT_EQ(p.GetNomHotePublic(), u"");
  EXPECT_EQ(p.GetUrlPublique(), u"pas une URL");
  p.AdressePublique = u"https://public.exemple.fr/x";
  EXPECT_EQ(p.GetNomHotePublic(), u"public.exemple.fr");
  TypeParametresPublicationV1 v1;
  v1.PortTcpEcoute = u"8080";
  v1.PortTcpAdmin = u"abc";
  const auto converti = static_cast<TypeParametresPublication>(v1);
  EXPECT_EQ(converti.PortTcpEcoute, 8080);
  EXPECT_EQ(converti.PortTcpAdmin, 0);
}

TEST(ParamConfigAdminWindows, TexteCaw3AllerRetour) {
  TypeParamConfigAdminWindows p;
  p.ModeSilencieux = true;
  p.Affichages = {cawServeurHttp, cawServices};
  p.Titre = u"Titre; avec \\ et ;;";
  p.UrlAReserver = u"https://+:443/pub/";
  p.ServiceWindows.Action = GASW_CreationDemarrage;
  p.ServiceWindows.Dependances = {u"a;b", u"c\\d"};
  const String texte = static_cast<String>(p);
  EXPECT_EQ(texte.rfind(u"CAW3;-1;0;03;Titre\\; avec \\\\ et \\;\\;;0;", 0), 0u) << ToUtf8(texte);
  EXPECT_EQ(texte.back(), u';');
  const TypeParamConfigAdminWindows l = TypeParamConfigAdminWindows::Depuis(texte);
  EXPECT_EQ(l.Titre, p.Titre);
  EXPECT_TRUE(l.ModeSilencieux);
  EXPECT_TRUE(l.Affichages.Contains(cawServices));
  EXPECT_EQ(l.ServiceWindows.Action, GASW_CreationDemarrage);
  EXPECT_EQ(l.ServiceWindows.Dependances, p.ServiceWindows.Dependances);
  EXPECT_EQ(l.UrlAReserver, p.UrlAReserver);
}

TEST(ParamConfigAdminWindows, TextesRefuses) {
  const String bon = static_cast<String>(TypeParamConfigAdminWindows());
  const String dixNeuf = bon.substr(0, bon.rfind(u';', bon.size() - 2) + 1);
  for (const String& t : {dixNeuf, u"CAW2" + bon.substr(4), bon.substr(0, 9) + u"04" + bon.substr(11),
                          String(bon).replace(bon.find(u"GASW_Aucune"), 11, u"GASW_Inconnue")})
    nvtest::AttendreErreur<Exception>([&] { TypeParamConfigAdminWindows::Depuis(t); }, u"Paramètre incorrect");
  EXPECT_EQ(nvtest::MessageLeve([&] { TypeParamConfigAdminWindows::Depuis(bon + u"x"); }),
            u"Chaîne de caractères tronquée");
}
