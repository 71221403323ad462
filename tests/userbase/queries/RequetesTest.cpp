// The query objects of the user base: the users that may be assigned, and
// the display queries of users and families.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"

using namespace nvtest;

namespace {

// Every test gets its own base through this fixture, so the record numbers and assignments made in
// one test are not seen by the next.
class RequetesTest : public ::testing::Test {
 protected:
  TBaseUTITenue base;
  // Read from base during construction, so it must stay declared after base: members are
  // initialised in declaration order.
  TXiUtilisateur* utilisateurs = base->Utilisateurs;

  // Starts from the table's blank record, so only the three numbers that link server, group and
  // user are set here.
  uint32_t Affecter(uint32_t serveur, uint32_t groupe, uint32_t utilisateur) {
    TypeAffectationUtilisateur a = base->Affectations->ArticleVide();
    a.NumeroServeurDonnees = serveur;
    a.NumeroGroupeUtilisateurs = groupe;
    a.NumeroUtilisateur = utilisateur;
    return base->Affectations->CreerArticle(a);
  }
  // The login also serves as the name. The function set replaces whatever the new record held, and
  // must be set before the record is created, since the table is given the record at that point.
  uint32_t Utilisateur(const char16_t* login, TypeFonctionsUtilisateur fonctions) {
    TypeUtilisateur u = NouvelUtilisateur(utilisateurs, login, login);
    u.FonctionsUtilisateur = fonctions;
    return utilisateurs->CreerArticle(u);
  }
};

}  // namespace

TEST_F(RequetesTest, UsersThatMayBeAssignedToAGroupOnADataServer) {
  const uint32_t s1 = CreerServeurDonnees(base->Serveurs, u"S1"), s2 = CreerServeurDonnees(base->Serveurs, u"S2");
  const uint32_t profs = CreerGroupe(base->Groupes, u"Professeurs");
  const uint32_t vie = CreerGroupe(base->Groupes, u"Vie scolaire");
  const uint32_t admin = CreerGroupe(base->Groupes, u"Administration", GA_Admin);
  // An unknown group is a fault only once there is a user to look at.
  EXPECT_TRUE(base->Requetes->UtilisateursAffectables(s1, 99).empty());

  // By its functions this user would qualify for the administration group, just as "super" does
  // below. Only its being registered as the SPR user keeps it out of the lists expected further
  // down.
  const uint32_t spr = Utilisateur(u"spr", {FU_SPRHistorique, FU_AdminBasePotentiel, FU_SuperAdministrateur});
  utilisateurs->SetNumeroUtilisateurSPR(spr);
  EXPECT_TRUE(base->Requetes->UtilisateursAffectables(s1, 99).empty());  // the supervisor is skipped first
  const uint32_t prof = Utilisateur(u"prof", {FU_UtilisateurBase});
  const uint32_t potentiel = Utilisateur(u"potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  // Holds both administrator functions but not FU_UtilisateurBase, so it tells the two kinds of
  // group apart: absent from the lists of profs and vie, present in that of admin.
  const uint32_t super = Utilisateur(u"super", {FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const uint32_t ailleurs = Utilisateur(u"ailleurs", {FU_UtilisateurBase});
  // Both assignments are on s1 only, so on s2 prof and ailleurs still count as unassigned. They
  // are made in the reverse order of the users' creation, while the expected lists, whose order is
  // compared too, follow the creation order.
  Affecter(s1, vie, ailleurs);
  Affecter(s1, profs, prof);

  // A group without administration: never a super administrator; unassigned users or its own.
  EXPECT_EQ(base->Requetes->UtilisateursAffectables(s1, profs), (std::vector<uint32_t>{prof, potentiel}));
  // prof drops out because it belongs to another group on s1, while ailleurs stays because vie is
  // its own group.
  EXPECT_EQ(base->Requetes->UtilisateursAffectables(s1, vie), (std::vector<uint32_t>{potentiel, ailleurs}));
  // Only the assignment on the data server asked counts.
  EXPECT_EQ(base->Requetes->UtilisateursAffectables(s2, vie), (std::vector<uint32_t>{prof, potentiel, ailleurs}));
  // The administration group: only potential base administrators, super administrators included.
  EXPECT_EQ(base->Requetes->UtilisateursAffectables(s1, admin), (std::vector<uint32_t>{potentiel, super}));
  // The same call returned an empty list earlier; now that there are users besides the supervisor,
  // the group is looked up and its absence raises.
  AttendreErreur<EExceptionArticleInexistant>([&] { base->Requetes->UtilisateursAffectables(s1, 99); },
                                              u"Article inexistant");
}

TEST_F(RequetesTest, DisplayQueriesOfAUser) {
  TRequetesVisuUtilisateur* visu = base->VisuUtilisateurs;
  TypePaysBU p;
  p.Nom = u"France";
  p.Nationalite = u"Française";
  const uint32_t france = base->Pays->CreerArticle(p);
  TypeRegionBU r;
  r.Nom = u"Bretagne";
  const uint32_t bretagne = base->Regions->CreerArticle(r);
  TypeVilleBU v;
  v.Nom = u"Rennes";
  const uint32_t rennes = base->Villes->CreerArticle(v);

  TypeUtilisateur u = NouvelUtilisateur(utilisateurs, u"jdupont", u"Dupont", u"Jean");
  u.Civilite = u"M.";
  // The address lines and the postcode are stored enciphered by the base, whereas the display
  // getters are expected to return clear text. Adresse2 is left unset to check that a blank field
  // reads as an empty string.
  u.Adresse1 = base->ChiffrerChaine(u"12 rue des Lilas");
  u.Adresse4 = base->ChiffrerChaine(u"Bâtiment B");
  u.CodePostal = base->ChiffrerChaine(u"35000");
  u.NumeroVille = rennes;
  u.NumeroRegion = bretagne;
  u.NumeroPays = france;
  const uint32_t n = utilisateurs->CreerArticle(u);
  const uint32_t sansLieu = CreerUtilisateur(utilisateurs, u"technique", u"");

  EXPECT_EQ(visu->GetAdresse1(n), u"12 rue des Lilas");
  EXPECT_EQ(visu->GetAdresse2(n), u"");
  EXPECT_EQ(visu->GetAdresse4(n), u"Bâtiment B");
  EXPECT_EQ(visu->GetCodePostal(n), u"35000");
  EXPECT_EQ(visu->GetNomVille(n), u"Rennes");
  EXPECT_EQ(visu->GetNomRegion(n), u"Bretagne");
  EXPECT_EQ(visu->GetNomPays(n), u"France");
  EXPECT_EQ(visu->GetCivilite(n), u"M.");
  EXPECT_EQ(visu->GetNomComplet(n, 18), u"M. Jean Dupont");
  EXPECT_EQ(visu->GetNomVille(sansLieu), u"");
  EXPECT_EQ(visu->GetNomPays(sansLieu), u"");
  // No fallback to the login, unlike the users table's label.
  EXPECT_EQ(visu->GetNomComplet(sansLieu, 0), u"");
  EXPECT_EQ(utilisateurs->GetLibelleUtilisateur(sansLieu, 0), u"technique");

  // Through the recipient interface, as printed documents ask it.
  RefPtr<IRequetesVisuDestinataire> destinataire = QueryRef<IRequetesVisuDestinataire>(visu->InterfaceDeBase());
  // A fatal check, because the calls below would otherwise go through a null reference.
  ASSERT_TRUE(destinataire);
  EXPECT_EQ(destinataire->GetRegion(n), u"Bretagne");
  EXPECT_EQ(destinataire->GetTexteReserveDestinataire1(n), u"");
  EXPECT_EQ(destinataire->GetTexteReserveDestinataire2(n), u"");
  RefPtr<IRequetesVisuIndividu> individu = QueryRef<IRequetesVisuIndividu>(visu->InterfaceDeBase());
  ASSERT_TRUE(individu);
  EXPECT_EQ(individu->GetNomComplet(n, 6), u"Dupont J.");
  // Numbers without a user give empty strings instead of raising, so a caller can ask without
  // checking first.
  for (uint32_t absent : {0u, 99u}) {
    EXPECT_EQ(destinataire->GetAdresse1(absent), u"");
    EXPECT_EQ(destinataire->GetNomVille(absent), u"");
    EXPECT_EQ(individu->GetCivilite(absent), u"");
    EXPECT_EQ(individu->GetNomComplet(absent, 4), u"");
  }
}

TEST_F(RequetesTest, NamesOfFamiliesAndSubFamiliesInDisplayOrder) {
  auto famille = [&](const char16_t* nom) {
    TypeFamilleBU f;
    f.GUID = NewGUID();
    f.Nom = nom;
    return base->Familles->CreerArticle(f);
  };
  auto sousFamille = [&](uint32_t f, const char16_t* nom) {
    TypeSousFamilleBU s;
    s.GUID = NewGUID();
    s.Nom = nom;
    s.NumeroFamille = f;
    return base->SousFamilles->CreerArticle(s);
  };
  const uint32_t f1 = famille(u"Zones");
  const uint32_t f2 = famille(u"Matières");
  // The order expected below rests on this. By name "Matières" would come before "Zones", so the
  // names chosen show that families are sorted by number.
  ASSERT_LT(f1, f2);
  // Created in an order that matches neither the families nor the alphabet, so the expected text
  // can't come from creation order.
  const uint32_t maths = sousFamille(f2, u"Maths");
  const uint32_t nord = sousFamille(f1, u"Nord");
  const uint32_t anglais = sousFamille(f2, u"Anglais");
  const uint32_t est = sousFamille(f1, u"Est");
  TRequetesVisuFamilleBU* visu = base->VisuFamilles;
  EXPECT_EQ(visu->GetNomFamille(f2), u"Matières");
  EXPECT_EQ(visu->GetNomSousFamille(anglais), u"Anglais");
  EXPECT_EQ(visu->GetNomFamille(99), u"");
  // By family number first, then by name within a family; others left out.
  const std::vector<uint32_t> numeros{maths, nord, 77, anglais, est};
  // Est and Nord belong to f1, Anglais and Maths to f2. Number 77 has no record and leaves no
  // stray separator behind.
  EXPECT_EQ(visu->GetNomsSousFamilles(numeros), u"Est, Nord, Anglais, Maths");
  EXPECT_EQ(visu->GetNomsSousFamilles(std::vector<uint32_t>{}), u"");
}
