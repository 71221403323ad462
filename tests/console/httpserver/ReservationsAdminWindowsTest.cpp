// The HTTP server's part of a Windows-administration request over the
// configuration store under the settings root: the requested reservation,
// the folder rights, the rights changed in the access editor and those of a
// bound certificate's key.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "console/httpserver/ReservationsAdminWindows.h"
#include "platform/core/Guid.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/support/TestSupport.h"

namespace {

void ViderReservationsEssai(TAdminConfigHttp& admin) {
  for (const auto& r : admin.ListerReservationsUrl()) admin.SupprimerReservation(r);
}

String SddlDe(TAdminConfigHttp& admin, StringView prefixe) {
  TypeReservationUrl r = TypeReservationUrl::Depuis(prefixe, u"");
  return admin.ChercherReservationParPrefixe(r) ? r.Sddl : u"(absente)";
}

// The product's group is the test process's own group while it lives.
struct GroupeProduitEssai {
  GroupeProduitEssai() {
    const group* g = getgrgid(getegid());
    ::setenv("NORVANE_GROUP", g ? g->gr_name : "root", 1);
  }
  ~GroupeProduitEssai() { ::unsetenv("NORVANE_GROUP"); }
};

}  // namespace

TEST(ReservationsAdminWindows, LesDroitsEditesRestentCeuxDonnes) {
  struct Cas {
    const char16_t* Stocke;
    const char16_t* PourEditeur;
  } versEditeur[] = {
      {u"D:(A;;GA;;;BU)", u"D:(A;;GXGW;;;BU)"},
      {u"D:(A;;GX;;;BU)(A;;GW;;;BA)", u"D:(A;;GX;;;BU)(A;;GW;;;BA)"},
      {u"D:(A;;GA;;;SY)(A;;GA;;;BA)", u"D:(A;;GXGW;;;SY)(A;;GXGW;;;BA)"},
  };
  for (const Cas& c : versEditeur) EXPECT_EQ(SddlPourEditeurReservation(c.Stocke), c.PourEditeur) << ToUtf8(c.Stocke);
  struct Retour {
    const char16_t* DeLEditeur;
    const char16_t* Stocke;
  } retours[] = {
      // Listening and delegating chosen one by one stay so: never widened to generic-all.
      {u"D:AR(A;;GXGW;;;BU)", u"D:(A;;GXGW;;;BU)"},
      {u"D:(A;;GX;;;BU)(A;;GW;;;BA)", u"D:(A;;GX;;;BU)(A;;GW;;;BA)"},
      {u"D:AR(A;;GX;;;BU)(D;;GW;;;S-1-5-32-545)", u"D:(A;;GX;;;BU)(D;;GW;;;S-1-5-32-545)"},
  };
  for (const Retour& r : retours) EXPECT_EQ(SddlDepuisEditeurReservation(r.DeLEditeur), r.Stocke);
}

TEST(ReservationsAdminWindows, UnRemplacementRefuseRemetLAncienneReservation) {
  TAdminConfigHttp admin;
  ViderReservationsEssai(admin);
  admin.CreerReservation(TypeReservationUrl::Depuis(u"http://+:8080/essai/", u"D:(A;;GX;;;BU)"));
  TypeReservationUrl r = TypeReservationUrl::Depuis(u"http://+:8080/essai/", u"");
  ASSERT_TRUE(admin.ChercherReservationParPrefixe(r));

  RemplacerSddlReservation(admin, r, u"D:(A;;GX;;;BU)(A;;GW;;;BA)");
  EXPECT_EQ(SddlDe(admin, u"http://+:8080/essai/"), u"D:(A;;GX;;;BU)(A;;GW;;;BA)");

  // The store refuses an empty descriptor: the prefix keeps its old rights.
  ASSERT_TRUE(admin.ChercherReservationParPrefixe(r));
  EXPECT_NE(nvtest::MessageLeve([&] { RemplacerSddlReservation(admin, r, u""); }), u"(rien)");
  EXPECT_EQ(SddlDe(admin, u"http://+:8080/essai/"), u"D:(A;;GX;;;BU)(A;;GW;;;BA)");
  ViderReservationsEssai(admin);
}

TEST(ReservationsAdminWindows, LaReservationDemandeeSelonLUtilisateur) {
  TAdminConfigHttp admin;
  ViderReservationsEssai(admin);
  TypeParamConfigAdminWindows requete;
  requete.UrlAReserver = u"http://+:8081/nouveau/";
  String selection;
  bool pagesHttp = true;

  // A user who is not an administrator changes nothing.
  TypeMessageAdminWindows m = ExecuterRequeteServeurHttp(admin, requete, false, nullptr, selection, pagesHttp);
  EXPECT_EQ(m.Texte, u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les "
                     u"consulter.");
  EXPECT_EQ(m.Genre, 0);
  EXPECT_TRUE(selection.empty());
  EXPECT_EQ(SddlDe(admin, requete.UrlAReserver), u"(absente)");

  // An administrator reserves it for the local users' listening.
  m = ExecuterRequeteServeurHttp(admin, requete, true, nullptr, selection, pagesHttp);
  EXPECT_EQ(m.Texte, u"Le préfixe d'URL http://+:8081/nouveau/ est maintenant réservé");
  EXPECT_EQ(m.Genre, 3);
  EXPECT_EQ(selection, u"http://+:8081/nouveau/");
  EXPECT_FALSE(pagesHttp);
  EXPECT_EQ(SddlDe(admin, requete.UrlAReserver), u"D:(A;;GX;;;BU)");

  // Already there: said and selected, whatever the case of the request.
  requete.UrlAReserver = u"http://+:8081/Nouveau/";
  m = ExecuterRequeteServeurHttp(admin, requete, true, nullptr, selection, pagesHttp);
  EXPECT_EQ(m.Texte, u"Le préfixe d'URL http://+:8081/Nouveau/ est déjà réservé.");
  EXPECT_EQ(m.Genre, 3);
  EXPECT_FALSE(selection.empty());
  EXPECT_EQ(admin.ListerReservationsUrl().size(), 1u);

  // The same for a user who can only look: selected, and told so.
  requete.Affichages = {cawServeurHttp};
  selection.clear();
  m = ExecuterRequeteServeurHttp(admin, requete, false, nullptr, selection, pagesHttp);
  EXPECT_FALSE(selection.empty());
  EXPECT_EQ(m.Texte, u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les "
                     u"consulter.");
  ViderReservationsEssai(admin);
}

TEST(ReservationsAdminWindows, LeDossierVaAuGroupeDesAdministrateursEtSonMessagePasseDAbord) {
  GroupeProduitEssai groupe;
  TAdminConfigHttp admin;
  ViderReservationsEssai(admin);
  const std::filesystem::path dossier = nvtest::FreshFolder("donnees") / "Config" / "Neuf";
  TypeParamConfigAdminWindows requete;
  requete.DossierConfig = FromUtf8(dossier.string());
  requete.UrlAReserver = u"http://+:8082/dossier/";
  String selection;
  bool pagesHttp = false;
  const TypeMessageAdminWindows m = ExecuterRequeteServeurHttp(admin, requete, true, nullptr, selection, pagesHttp);
  EXPECT_EQ(m.Texte, u"Les droits sur le dossier \"" + requete.DossierConfig + u"\" ont été modifiés avec succès");
  EXPECT_EQ(m.Genre, 3);
  struct stat st {};
  ASSERT_EQ(::stat(dossier.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, getegid());
  // The group, not every local user: nothing for the others.
  EXPECT_EQ(st.st_mode & 07777, 02770u);
  // The reservation was made all the same, its message dropped.
  EXPECT_EQ(SddlDe(admin, requete.UrlAReserver), u"D:(A;;GX;;;BU)");
  ViderReservationsEssai(admin);

  // Without the group, the failure, its code, and in words which group is
  // missing and what to do.
  ::setenv("NORVANE_GROUP", "groupe-absent-de-l-essai", 1);
  requete.UrlAReserver.clear();
  const TypeMessageAdminWindows echec =
      ExecuterRequeteServeurHttp(admin, requete, true, nullptr, selection, pagesHttp);
  EXPECT_EQ(echec.Genre, 0);
  EXPECT_EQ(echec.Texte, u"Échec de la modification des droits sur le dossier \"" + requete.DossierConfig +
                             u"\" (0x00000534) : le groupe \"groupe-absent-de-l-essai\" des utilisateurs du produit "
                             u"n'existe pas sur ce poste. Créez ce groupe (ou donnez le nom du groupe à utiliser dans "
                             u"la variable d'environnement NORVANE_GROUP), ajoutez-y les comptes qui administrent le "
                             u"produit, puis recommencez.");
}

TEST(ReservationsAdminWindows, LaCleDUnCertificatLieNEstLisibleQueParLeGroupe) {
  GroupeProduitEssai groupe;
  const String sddl = SddlClePriveeLiaison();
  EXPECT_EQ(sddl, u"D:AI(A;;GA;;;SY)(A;;GA;;;BA)(A;;GR;;;S-1-22-2-" + UIntToStr(getegid()) + u")");
  EXPECT_EQ(sddl.find(u";;;BU)"), String::npos);
}

TEST(ReservationsAdminWindows, LesLiaisonsParDefautIpV4PuisIpV6) {
  TAdminConfigHttp admin;
  for (const auto& l : admin.ListerLiaisonsCertificats()) admin.SupprimerLiaisonCertificat(l);
  const nvtest::CertificatDeTest c = nvtest::CreerCertificat(nvtest::OptionsCertificat{});
  RefPtr<ICertificat> certificat = nvtest::AvecCle(c);
  EXPECT_EQ(CreerLiaisonsParDefaut(admin, certificat.get(), 8443, true, true), u"Liaisons créées avec succès");
  TypeTabLiaisonsCertificats liaisons = admin.ListerLiaisonsCertificats();
  ASSERT_EQ(liaisons.size(), 2u);
  std::vector<uint16_t> familles;
  for (const TypeLiaisonCertificat& l : liaisons) {
    familles.push_back(static_cast<uint16_t>(l.MasqueReseau[0] | l.MasqueReseau[1] << 8));
    EXPECT_EQ(static_cast<uint16_t>(l.MasqueReseau[2] << 8 | l.MasqueReseau[3]), 8443);
    EXPECT_EQ(l.NomMagasin, u"MY");
    EXPECT_EQ(l.AppId, StringToGUID(u"{23CB6E9A-ECD5-4ED5-A6BC-65F378452B07}"));
    uint8_t empreinte[20];
    certificat->GetEmpreinteSha1(empreinte, 20);
    EXPECT_TRUE(std::equal(empreinte, empreinte + 20, l.Sha1Certificat.Valeur.begin()));
  }
  std::sort(familles.begin(), familles.end());
  EXPECT_EQ(familles, (std::vector<uint16_t>{2, 23}));
  EXPECT_EQ(CreerLiaisonsParDefaut(admin, certificat.get(), 9443, false, true), u"Liaison créée avec succès");
  EXPECT_EQ(admin.ListerLiaisonsCertificats().size(), 3u);
  // The same binding again: the store's refusal goes on.
  EXPECT_NE(nvtest::MessageLeve([&] { CreerLiaisonsParDefaut(admin, certificat.get(), 9443, false, true); }),
            u"(rien)");
  for (const auto& l : admin.ListerLiaisonsCertificats()) admin.SupprimerLiaisonCertificat(l);
}
