// Functional rights: the mapping between the 132 entries and the 256-bit
// set, the defaults and masks of each authorisation, the rights manager over
// a manager's base (groups, users, the supervisor, no rights by default),
// the change of a group's rights through the controller's served call, and
// the product's initial groups.
#include <gtest/gtest.h>

#include <set>

#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/ControleurUTIEssai.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/management/GestionnaireArticlesInitiauxUTITS.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

using namespace nvtest;

namespace {

// Checks functional rights in their three forms: an array of entries, a 256-bit set and the bytes
// stored in a group. The conversion between entries and bits is tested first, then the default and
// mask of each authorisation, since the later tests rely on both. The helpers write groups and
// users straight into the tables, and the rights manager reads them back through the mask.
// Changing a group's rights takes the other path: the manager sends them to a controller double
// and leaves the local base alone. The serialisation, database and user-base registrations run
// before each test.
class DroitsFonctionnelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
  }
};

// Sets the entries that have no bit as well, so converting the result to a set gives fewer bits
// than there are entries.
TypeDroitsFonctionnels TousLesDroits() {
  TypeDroitsFonctionnels d;
  d.fill(true);
  return d;
}

// Includes the bits that no entry maps. Stored in a group, it asks for more than any authorisation
// allows, so what is read back shows the mask at work.
TypeEnsembleDroitsFonctionnels TousLesBits() {
  return TypeEnsembleDroitsFonctionnels::DePlages({{0, 255}});
}

// Stores the set unfiltered, without going through the controller, and fills only the GCM_Ostra
// slot. Any bit missing on reading was therefore removed by the rights manager.
uint32_t GroupeDroits(TBaseXiUTI* ABase, const String& ANom, TypeGenreAutorisation AAutorisation,
                      const TypeEnsembleDroitsFonctionnels& AStocke) {
  TypeGroupeUtilisateurs g = ABase->Groupes()->ArticleVide();
  g.Nom = ANom;
  g.Autorisations = AAutorisation;
  g.Droits[GCM_Ostra] = EnsembleDroitsEnOctets(AStocke.Octets);
  return ABase->Groupes()->CreerArticle(g);
}

// The user belongs to no group yet: a test that needs one must add an assignment for a given
// server.
uint32_t Utilisateur(TBaseXiUTI* ABase, const String& ALogin) {
  TypeUtilisateur u = ABase->Utilisateurs()->ArticleVide();
  u.SecretAuthentification.Login = TypeLoginChiffre::Create(ALogin);
  u.Nom = ALogin;
  return ABase->Utilisateurs()->CreerArticle(u);
}

}  // namespace

TEST_F(DroitsFonctionnelsTest, LesEntreesCorrespondentAuxBitsEtReviennent) {
  const TypeEnsembleDroitsFonctionnels tous = DroitsFonctionnelsEnEnsemble(TousLesDroits());
  // 132 entries less 122 and 123, which have no bit.
  EXPECT_EQ(tous.Nombre(), 130);
  TypeDroitsFonctionnels retour = EnsembleEnDroitsFonctionnels(tous);
  // The round trip loses exactly entries 122 and 123 and keeps all the others.
  for (int32_t i = 0; i < kNombreDroitsFonctionnels; ++i) EXPECT_EQ(retour[i], i != 122 && i != 123) << i;

  // Each entry alone gives its own bit, and no two entries share one.
  const std::pair<int32_t, int32_t> cas[] = {{0, 1},     {1, 3},     {3, 5},     {4, 100},   {5, 102},  {6, 101},
                                             {10, 53},   {11, 6},    {17, 192},  {37, 33},   {38, 28},  {72, 153},
                                             {84, 154},  {91, 161},  {111, 220}, {115, 104}, {121, 84}, {124, 184},
                                             {129, 189}, {130, 86},  {131, 87}};
  for (const auto& [entree, bit] : cas) {
    TypeDroitsFonctionnels seul{};
    seul[entree] = true;
    const TypeEnsembleDroitsFonctionnels e = DroitsFonctionnelsEnEnsemble(seul);
    EXPECT_EQ(e.Nombre(), 1) << entree;
    EXPECT_TRUE(e.Contient(static_cast<uint8_t>(bit))) << entree;
    EXPECT_EQ(BitDroitFonctionnel(entree), bit);
  }
  // The set merges duplicates, so 130 distinct values for 130 mapped entries prove that no two
  // entries share a bit. The negative value means "no bit" and is left out.
  std::set<int32_t> bits;
  for (int32_t i = 0; i < kNombreDroitsFonctionnels; ++i)
    if (BitDroitFonctionnel(i) >= 0) bits.insert(BitDroitFonctionnel(i));
  EXPECT_EQ(bits.size(), 130u);
  EXPECT_EQ(BitDroitFonctionnel(122), -1);
  EXPECT_EQ(BitDroitFonctionnel(123), -1);

  // Bits that no entry maps are dropped.
  const TypeEnsembleDroitsFonctionnels orphelins = TypeEnsembleDroitsFonctionnels::DePlages(
      {{0, 0}, {2, 2}, {29, 29}, {54, 54}, {88, 99}, {105, 150}, {180, 180}, {183, 183}, {193, 219}, {221, 255}});
  const TypeDroitsFonctionnels aucun = EnsembleEnDroitsFonctionnels(orphelins);
  for (int32_t i = 0; i < kNombreDroitsFonctionnels; ++i) EXPECT_FALSE(aucun[i]) << i;
  // The ranges above add up to 126 bits and none of them maps to an entry. With the 130 mapped
  // bits that makes 256, so the list of unmapped bits is complete.
  EXPECT_EQ((TousLesBits() * tous).Nombre() + orphelins.Nombre(), 256);
  // A short stored array reads as the bytes it has.
  EXPECT_TRUE(TypeEnsembleDroitsFonctionnels::DeOctets({0x02}).Contient(1));
  // Missing bytes count as zero, so a group with nothing stored has an empty set rather than an
  // error.
  EXPECT_EQ(TypeEnsembleDroitsFonctionnels::DeOctets({}).Nombre(), 0);
}

TEST_F(DroitsFonctionnelsTest, LesDefautsEtLesMasquesSuiventLAutorisation) {
  // The total equals the number of mapped bits, yet bit 220 is mapped and absent here. The default
  // therefore holds at least one bit that no entry shows.
  EXPECT_EQ(DroitsFonctionnelsParDefaut(GA_Admin).Nombre(), 87 + 43);
  EXPECT_FALSE(DroitsFonctionnelsParDefaut(GA_Admin).Contient(220));
  // Bit 220 is allowed to an administration group but not given by default: it has to be stored
  // explicitly.
  EXPECT_TRUE(MasqueDroitsFonctionnels(GA_Admin).Contient(220));
  // Since the administration default lacks bit 220, a modification group cannot hold it even when
  // it is stored.
  EXPECT_EQ(MasqueDroitsFonctionnels(GA_Modif), DroitsFonctionnelsParDefaut(GA_Admin));
  EXPECT_EQ(DroitsFonctionnelsParDefaut(GA_ModifRestreinte), DroitsFonctionnelsParDefaut(GA_Consult));
  EXPECT_EQ(MasqueDroitsFonctionnels(GA_ModifRestreinte), MasqueDroitsFonctionnels(GA_Consult));
  const TypeEnsembleDroitsFonctionnels modif = DroitsFonctionnelsParDefaut(GA_Modif);
  // The cast makes a failure print the bit number; a uint8_t would be streamed as a character.
  for (uint8_t b : {34, 37, 41, 66, 72, 74, 154, 162, 173, 179, 181, 189}) EXPECT_FALSE(modif.Contient(b)) << int(b);
  for (uint8_t b : {1, 33, 38, 65, 73, 153, 155, 180, 183, 192}) EXPECT_TRUE(modif.Contient(b)) << int(b);
  // Excluding bit 1 here is what hides entry 0 of the consultation group in the test on the base.
  const TypeEnsembleDroitsFonctionnels autre = MasqueDroitsFonctionnels(GA_Consult);
  EXPECT_FALSE(autre.Contient(59));
  EXPECT_FALSE(autre.Contient(1));
  EXPECT_TRUE(autre.Contient(185));
  // Every default lies within its authorisation's mask.
  for (TypeGenreAutorisation a : {GA_Admin, GA_Modif, GA_ModifRestreinte, GA_Consult})
    EXPECT_EQ(DroitsFonctionnelsParDefaut(a) * MasqueDroitsFonctionnels(a), DroitsFonctionnelsParDefaut(a)) << int(a);
}

// Group rights are the stored set cut down by the mask of the group's authorisation. User rights
// are those of the group assigned on the given server, except for the supervisor, who needs no
// assignment.
TEST_F(DroitsFonctionnelsTest, LesDroitsDesGroupesEtDesUtilisateursSeLisentDansLaBase) {
  TGestionBaseEssai g;
  RefPtr<TGestionDroitsFonctionnelsAdmin> droits = New<TGestionDroitsFonctionnelsAdmin>(g.Gestion);
  TypeDroitsFonctionnels lu;
  // Without a base, nobody has any right.
  droits->GetDroitsUtilisateur(lu, 1, 1);
  // lu is declared without an initialiser, so the call itself must clear every entry.
  EXPECT_EQ(lu, TypeDroitsFonctionnels{});
  droits->GetDroitsGroupe(lu, 1);
  EXPECT_EQ(lu, TypeDroitsFonctionnels{});

  // The rights manager was made before the base existed and is not told about it: it looks the
  // base up through the user-base manager on each call.
  g->CreerBase();
  TBaseXiUTI* b = g->GetBase();
  const uint32_t consult = GroupeDroits(b, u"Consultation", GA_Consult, TypeEnsembleDroitsFonctionnels::DePlages({{1, 1}, {50, 50}}));
  const uint32_t modif = GroupeDroits(b, u"Modification", GA_Modif, TousLesBits());
  const uint32_t admin = GroupeDroits(b, u"Administration", GA_Admin, TousLesBits());
  droits->GetDroitsGroupe(lu, consult);
  EXPECT_FALSE(lu[0]);  // bit 1: not for a consultation group
  EXPECT_TRUE(lu[7]);   // bit 50
  droits->GetDroitsGroupe(lu, modif);
  EXPECT_FALSE(lu[111]);  // bit 220: administration groups only
  EXPECT_TRUE(lu[0]);
  // All 256 bits are stored, so what comes back is the modification mask itself, which equals the
  // administration default.
  EXPECT_EQ(lu, EnsembleEnDroitsFonctionnels(DroitsFonctionnelsParDefaut(GA_Admin)));
  droits->GetDroitsGroupe(lu, admin);
  EXPECT_TRUE(lu[111]);
  EXPECT_EQ(MessageLeve([&] { droits->GetDroitsGroupe(lu, 999); }).empty(), false);

  TypeServeurDonnees s = b->ServeursDonnees()->ArticleVide();
  s.GUID = GUIDToString(NewGUID());
  s.NomSysteme = u"A";
  const uint32_t serveur = b->ServeursDonnees()->CreerArticle(s);
  const uint32_t affecte = Utilisateur(b, u"affecte");
  const uint32_t sansGroupe = Utilisateur(b, u"sansgroupe");
  const uint32_t spr = Utilisateur(b, u"SPR");
  // The supervisor is designated by the number kept in the users table. This user gets no
  // assignment, so the rights read further down come from that designation alone.
  b->Utilisateurs()->SetNumeroUtilisateurSPR(spr);
  TypeAffectationUtilisateur a = b->Affectations()->ArticleVide();
  a.NumeroServeurDonnees = serveur;
  a.NumeroUtilisateur = affecte;
  a.NumeroGroupeUtilisateurs = consult;
  // A single assignment ties one user, one server and one group; the cases that follow vary the
  // user, then the server.
  b->Affectations()->CreerArticle(a);

  droits->GetDroitsUtilisateur(lu, affecte, serveur);
  TypeDroitsFonctionnels groupe;
  droits->GetDroitsGroupe(groupe, consult);
  // The user gets the group's rights after masking, so stored bit 1 stays out here too.
  EXPECT_EQ(lu, groupe);
  // No group on the server: no rights (never the administrators' by default).
  droits->GetDroitsUtilisateur(lu, sansGroupe, serveur);
  EXPECT_EQ(lu, TypeDroitsFonctionnels{});
  // The same user on a server without an assignment: rights do not carry over from one server to
  // another.
  droits->GetDroitsUtilisateur(lu, affecte, serveur + 1);
  EXPECT_EQ(lu, TypeDroitsFonctionnels{});
  // The supervisor holds the administrators' mask on every server, bit 220 included.
  droits->GetDroitsUtilisateur(lu, spr, serveur + 1);
  EXPECT_EQ(lu, EnsembleEnDroitsFonctionnels(MasqueDroitsFonctionnels(GA_Admin)));
  EXPECT_TRUE(lu[111]);
  EXPECT_TRUE(droits->Capacite1() && droits->Capacite2() && droits->Capacite3() && droits->Capacite4());
}

TEST_F(DroitsFonctionnelsTest, LesDroitsDUnGroupeSontDemandesAuControleur) {
  TGestionBaseEssai g;
  g->CreerBase();
  TControleurUTIEssai controleur;
  // Connects the base to the double's services. Without this step the change is refused, as the
  // end of the test shows.
  controleur.Brancher(g->GetBase());
  RefPtr<TGestionDroitsFonctionnelsAdmin> droits = New<TGestionDroitsFonctionnelsAdmin>(g.Gestion);
  // Starts from an empty stored set, so a right seen later could only come from the change.
  const uint32_t groupe = GroupeDroits(g->GetBase(), u"G", GA_Modif, {});
  TypeDroitsFonctionnels d{};
  d[0] = true;    // bit 1
  d[111] = true;  // bit 220
  d[122] = true;  // no bit
  EXPECT_TRUE(droits->AffecterDroitsGroupe(groupe, d));
  // The set travels as 32 bytes, lowest bit first. Bit 1 gives 2 in byte 0; bit 220 is 27 * 8 + 4,
  // so byte 27 is 16, after 26 zeros and before 4 more. Entry 122 leaves no trace. Bit 220 is sent
  // although this is a modification group: the mask applies on reading, not on sending.
  std::string attendu = "ModifierDroits:" + std::to_string(groupe) + ":0:2,";
  for (int i = 1; i < 27; ++i) attendu += "0,";
  attendu += "16,0,0,0,0,";
  EXPECT_EQ(controleur.Appels("ModifierDroits:"), std::vector<std::string>{attendu});
  // The copy changes only with the controller's command.
  TypeDroitsFonctionnels lu;
  droits->GetDroitsGroupe(lu, groupe);
  // Bit 1 is within the modification mask, so its absence means the stored set has not changed.
  EXPECT_FALSE(lu[0]);

  EXPECT_EQ(droits->RaisonDernierEchec(), u"");
  controleur.Etat.Refuser = true;
  // A refusal comes back as false with a reason kept aside, not as an exception.
  EXPECT_FALSE(droits->AffecterDroitsGroupe(groupe, d));
  // Why, for the screen to say it.
  EXPECT_EQ(droits->RaisonDernierEchec(), u"refus du contrôleur");
  controleur.Etat.Refuser = false;
  EXPECT_TRUE(droits->AffecterDroitsGroupe(groupe, d));
  // A success clears the reason left by the previous refusal.
  EXPECT_EQ(droits->RaisonDernierEchec(), u"");
  // Without the controller's services at all.
  TGestionBaseEssai seule;
  seule->CreerBase();
  RefPtr<TGestionDroitsFonctionnelsAdmin> droitsSeuls = New<TGestionDroitsFonctionnelsAdmin>(seule.Gestion);
  EXPECT_FALSE(droitsSeuls->AffecterDroitsGroupe(groupe, d));
}

TEST_F(DroitsFonctionnelsTest, LeProduitCreeSesTroisGroupesAvecLeursDroits) {
  TGestionBaseEssai g;
  g->CreerBase();
  TControleurUTIEssai controleur;
  controleur.Brancher(g->GetBase());
  TBaseXiUTI* b = g->GetBase();
  RefPtr<TGestionnaireGroupesUtilisateursInitiauxTS> groupes = New<TGestionnaireGroupesUtilisateursInitiauxTS>(b);
  groupes->Creer(false);
  // The journal also fixes the order of the requests: administration, modification, consultation.
  EXPECT_EQ(controleur.Appels("CreerGroupe"),
            (std::vector<std::string>{"CreerGroupe:Administration", "CreerGroupe:Modification",
                                      "CreerGroupe:Consultation"}));
  const struct {
    const char16_t* Nom;
    TypeGenreAutorisation Autorisation;
  } attendus[] = {{u"Administration", GA_Admin}, {u"Modification", GA_Modif}, {u"Consultation", GA_Consult}};
  for (const auto& a : attendus) {
    const uint32_t n = b->Groupes()->ChercherParNom(a.Nom);
    // A number of 0 means not found; stopping here avoids reading an article that does not exist.
    ASSERT_NE(n, 0u) << ToUtf8(String(a.Nom));
    const TypeGroupeUtilisateurs& groupe = b->Groupes()->GetArticle(n);
    EXPECT_EQ(groupe.Autorisations, a.Autorisation);
    // The initial groups receive the defaults, not the masks, so the administration group starts
    // without bit 220.
    EXPECT_EQ(TypeEnsembleDroitsFonctionnels::DeOctets(groupe.Droits[GCM_Ostra]),
              DroitsFonctionnelsParDefaut(a.Autorisation));
    // 32 bytes hold the full 256 bits; the slot of the other client kind is left empty rather than
    // filled with zeros.
    EXPECT_EQ(groupe.Droits[GCM_Ostra].size(), 32u);
    EXPECT_TRUE(groupe.Droits[GCM_VODURIZOZEV].empty());
  }
  EXPECT_FALSE(b->Groupes()->GetArticle(b->Groupes()->ChercherParNom(u"Modification")).ConnexionAutorisee[GCM_VODURIZOZEV]);
  EXPECT_TRUE(b->Groupes()->GetArticle(b->Groupes()->ChercherParNom(u"Consultation")).ConnexionAutorisee[GCM_Ostra]);

  // Found again, nothing asked; creation forbidden: only the administration group is looked up.
  controleur.Etat.Journal.clear();
  groupes->Creer(false);
  groupes->Creer(true);
  EXPECT_TRUE(controleur.Appels("CreerGroupe").empty());
}
