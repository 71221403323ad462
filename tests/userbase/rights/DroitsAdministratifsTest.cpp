// The acting user of the user base and the administrative rights, through
// the real session manager: who is concerned, the Qui's answers read in the
// manager's base and dropped with its caches, the rights the filler
// publishes, the business-right codes, the servers' administrators and the
// groups they may hand out.
#include <gtest/gtest.h>

#include "communication/interlocutors/Interlocuteur.h"
#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "tests/userbase/SessionsEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/rights/DroitAdministrationMetier.h"
#include "userbase/rights/DroitGestionSecuriteUTI.h"
#include "userbase/rights/DroitGestionServeur.h"
#include "userbase/rights/DroitHebergement.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/rights/RemplisseurSessionAdministratifASUTITS.h"
#include "userbase/sessions/DroitAdministrationServeur.h"
#include "userbase/sessions/DroitAdministrationUtilisateurs.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

using namespace nvtest;

namespace {

// Fixture shared by the tests below: a real session manager over a trial base, seeded with the
// smallest data that tells the rights apart. Super holds the administration functions but is
// assigned to no server, Admin belongs to an administration group on server A, Simple to a
// modification group on the same server, and server B has nobody. A test opens a session with
// Session() and asks the rights attached to it.
class DroitsAdministratifsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp() runs again for each test of the process, so these registrations have to bear being
    // repeated. They come first, before the manager and the base are built.
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
    Pair = New<TInterlocuteur>(1, nullptr, nullptr, false);
    Sessions = New<TGestionSessionsUtilisateurs>(InformationServeurEssai(), CreerGestionSessionCourante(),
                                                 New<TNotifieurChangementSession>(), nullptr);
    // Both plug-ins receive the base's manager and not a base: none has been created at this
    // point, and some tests release or replace it later. They are registered before the first
    // session is opened, since that is when the Qui and the rights are attached.
    Sessions->AjouterInstanciateurQui(New<TInstanciateurQuiAdministratifASUTI>(Base.Gestion));
    Sessions->AjouterRemplisseurSession(New<TRemplisseurSessionAdministratifASUTITS>(Base.Gestion));
    Base->CreerBase();
    TBaseXiUTI* b = Base->GetBase();
    Serveur = NouveauServeur(u"A");
    Autre = NouveauServeur(u"B");
    // Two administration groups are needed: Admin joins the first only, so the second serves to
    // check that holding GA_Admin on a server does not open the other administration groups.
    GroupeAdmin = NouveauGroupe(u"Administration", GA_Admin);
    GroupeAdmin2 = NouveauGroupe(u"Direction", GA_Admin);
    GroupeModif = NouveauGroupe(u"Modification", GA_Modif);
    Super = NouvelUtilisateur(u"super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    Admin = NouvelUtilisateur(u"admin", {FU_UtilisateurBase});
    Simple = NouvelUtilisateur(u"simple", {FU_UtilisateurBase});
    // Assignments link record numbers, so the servers, groups and users have to exist first. Super
    // is left out on purpose: whatever it may do on a server comes from its functions alone.
    Affecter(Admin, Serveur, GroupeAdmin);
    Affecter(Simple, Serveur, GroupeModif);
    TypeServeurSecondaire s = b->ServeursSecondaires()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NomPublie = u"Relais";
    // The secondary server hangs from server A, so a right on it can be deduced from the right on
    // A: Admin gets it without any assignment of its own to the secondary.
    s.NumeroServeurDonnees = Serveur;
    Secondaire = b->ServeursSecondaires()->CreerArticle(s);
  }
  void TearDown() override {
    // The manager goes first, as its sessions were created with a reference to Pair; the peer is
    // deactivated once they no longer have a manager behind them.
    Sessions = nullptr;
    Pair->Activer(false);
  }

  // This helper and the ones after it ask Base for the current base at each call instead of
  // keeping a pointer, which would dangle once a test has called LibererBase().
  uint32_t NouveauServeur(const String& ANom) {
    TypeServeurDonnees s = Base->GetBase()->ServeursDonnees()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NomSysteme = ANom;
    return Base->GetBase()->ServeursDonnees()->CreerArticle(s);
  }
  uint32_t NouveauGroupe(const String& ANom, TypeGenreAutorisation AAutorisation) {
    TypeGroupeUtilisateurs g = Base->GetBase()->Groupes()->ArticleVide();
    g.Nom = ANom;
    g.Autorisations = AAutorisation;
    return Base->GetBase()->Groupes()->CreerArticle(g);
  }
  // Returns the record number, which is what assignments and rights take. Sessions are opened with
  // the record's Ident instead, a separate field that Ident() reads back from the base; mixing the
  // two would designate another user or nobody.
  uint32_t NouvelUtilisateur(const String& ALogin, const TypeFonctionsUtilisateur& AFonctions) {
    TypeUtilisateur u = Base->GetBase()->Utilisateurs()->ArticleVide();
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(ALogin);
    u.Nom = ALogin;
    u.FonctionsUtilisateur = AFonctions;
    return Base->GetBase()->Utilisateurs()->CreerArticle(u);
  }
  // One row ties a user to a server through a group. The row itself says nothing of the level of
  // right: that comes from the group's Autorisations, GA_Admin or GA_Modif here.
  void Affecter(uint32_t AUtilisateur, uint32_t AServeur, uint32_t AGroupe) {
    TypeAffectationUtilisateur a = Base->GetBase()->Affectations()->ArticleVide();
    a.NumeroServeurDonnees = AServeur;
    a.NumeroUtilisateur = AUtilisateur;
    a.NumeroGroupeUtilisateurs = AGroupe;
    Base->GetBase()->Affectations()->CreerArticle(a);
  }
  uint32_t Ident(uint32_t ANumero) { return Base->GetBase()->Utilisateurs()->GetArticle(ANumero).Ident; }
  // Opens a session for the user with this Ident. Any kind other than gsClientHttp falls through
  // to the executable client, so asking for gsApi here would not give an API session. The Ident
  // must be read from the base before it is released.
  RefPtr<ISessionUtilisateur> Session(uint32_t AIdent, TypeGenreSession AGenre = gsClientExecutable) {
    if (AGenre == gsClientHttp)
      return Sessions->CreerSessionClientHttp(NewGUID(), Pair->GetIdentifiant(), RefPtr<IInterlocuteur>(Pair.get()),
                                              DemandeAdmin, AutoriseModif, 0, AIdent, PL_ViaServeurHttp, false,
                                              u"Admin");
    return Sessions->CreerSessionClientExecutable(PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2026}), u"",
                                                  false, GUID{}, true, NewGUID(), Pair->GetIdentifiant(),
                                                  RefPtr<IInterlocuteur>(Pair.get()), DemandeAdmin, AutoriseModif, 0,
                                                  AIdent, PL_Norvane, ML_ModeAdministratif, false);
  }

  // Members are destroyed in the reverse order of their declaration, so Base, declared first, is
  // still there when the manager and the peer go.
  TGestionBaseEssai Base;
  RefPtr<TInterlocuteur> Pair;
  RefPtr<TGestionSessionsUtilisateurs> Sessions;
  uint32_t Serveur = 0, Autre = 0, Secondaire = 0, GroupeAdmin = 0, GroupeAdmin2 = 0, GroupeModif = 0;
  uint32_t Super = 0, Admin = 0, Simple = 0;
};

}  // namespace

// Concerne() has to accept on three conditions at once: a client session, executable or HTTP, a
// user kind of 0, and an Ident that is not one of the two reserved ones. Each refused row breaks a
// single condition, so a failure points at the one that was lost.
TEST_F(DroitsAdministratifsTest, LInstanciateurNeConcerneQueLesUtilisateursDeLaBase) {
  RefPtr<TInstanciateurQuiAdministratifASUTI> inst = New<TInstanciateurQuiAdministratifASUTI>(Base.Gestion);
  struct {
    TypeGenreSession Genre;
    uint8_t GenreUtilisateur;
    uint32_t Ident;
    bool Attendu;
  } cas[] = {{gsClientExecutable, 0, 12, true},
             {gsClientHttp, 0, 12, true},
             {gsApplicative, 0, 12, false},
             {gsApi, 0, 12, false},
             {gsClientExecutable, 1, 12, false},
             {gsClientExecutable, 0, C_IdentAdminServeurAnonyme, false},
             {gsClientExecutable, 0, C_IdentUtilisateurAucun, false}};
  // The kinds are converted to int for the message, because a uint8_t sent to a stream would print
  // as a character.
  for (const auto& c : cas)
    EXPECT_EQ(inst->Concerne(c.Genre, NewGUID(), nullptr, c.GenreUtilisateur, c.Ident), c.Attendu)
        << int(c.Genre) << " " << int(c.GenreUtilisateur) << " " << c.Ident;
  // CreerQui() hands back a bare pointer that no RefPtr takes over here, hence the explicit Free()
  // at the end.
  TQui* qui = inst->CreerQui(gsClientExecutable, GUID{}, nullptr, 0, 12);
  EXPECT_NE(dynamic_cast<TQuiAdminServeurUTI*>(qui), nullptr);
  qui->Free();
}

TEST_F(DroitsAdministratifsTest, LeQuiLitLaBaseEtLaRelitApresSesCaches) {
  TBaseXiUTI* b = Base->GetBase();
  // The secret manager is installed before the e-mail is enciphered. The record then holds the
  // enciphered text, and GetEmail() further down has to give back the clear one.
  Base->GetNetBase()->SetGestionSecret(
      TGestionSecretChiffrementSymetrique::CreateNouveau(EchangeUTI().get(), SCC_CertificatConfigure).get());
  TypeUtilisateur u = b->Utilisateurs()->GetArticle(Super);
  u.Email = b->ChiffrerChaineSensible(u"super@exemple.fr");
  b->Utilisateurs()->ModifierArticle(Super, u);
  TypeIdSourceIdentifiant id = b->IdSourcesIdentifiants()->ArticleVide();
  id.NumeroUtilisateur = Super;
  id.SourceIdentifiant = SI_Cas;
  id.Identifiant = TypeLoginChiffre::Create(u"cas-super");
  b->IdSourcesIdentifiants()->CreerArticle(id);

  // The session is opened after the record and the CAS identifier are written, so its first
  // reading already finds them. It stays in scope for the whole test because qui is a bare pointer
  // taken from it.
  RefPtr<ISessionUtilisateur> session = Session(Ident(Super));
  auto* qui = dynamic_cast<TQuiUTI*>(session->GetQui());
  ASSERT_NE(qui, nullptr);
  EXPECT_EQ(qui->GetNumeroUtilisateur(), Super);
  EXPECT_EQ(qui->GetLogin().GetValeur(), u"super");
  EXPECT_EQ(qui->GetLibelle(0), b->Utilisateurs()->GetLibelleUtilisateur(Super, 5));
  EXPECT_EQ(qui->GetEmail(), u"super@exemple.fr");
  EXPECT_TRUE(qui->EstSuperAdministrateur());
  EXPECT_TRUE(qui->EstAdminBasePotentiel());
  EXPECT_EQ(qui->GetIdentifiantCas(), u"cas-super");
  EXPECT_EQ(qui->GetGenreIndividu(), 0);

  RefPtr<ISessionUtilisateur> simple = Session(Ident(Simple));
  auto* quiSimple = dynamic_cast<TQuiUTI*>(simple->GetQui());
  // Simple has no row among the source identifiers: the answer is an empty text, not an error. Its
  // assignment to server A is through a modification group, which does not make it an
  // administrator.
  EXPECT_EQ(quiSimple->GetIdentifiantCas(), u"");
  EXPECT_TRUE(quiSimple->EstAdministrateurServeurDonnees(Serveur) == false);

  // The base replaced: the cached one serves until the caches are dropped, then the new one is read.
  const uint32_t identSuper = Ident(Super);
  // Ident() reads the current base, so Super's value was saved before this release. The new base
  // has no record with that Ident, and the Qui must then answer with neutral values: number 0,
  // empty text, false.
  Base->LibererBase();
  Base->CreerBase();
  qui->ViderCaches();
  EXPECT_EQ(qui->GetNumeroUtilisateur(), 0u);
  EXPECT_FALSE(qui->EstSuperAdministrateur());
  EXPECT_EQ(qui->GetIdentifiantCas(), u"");
  EXPECT_FALSE(qui->EstAdministrateurServeurDonnees(Serveur));
  TypeUtilisateur nouveau = Base->GetBase()->Utilisateurs()->ArticleVide();
  // The same Ident under a new record is enough for the Qui to find its user again: it looks the
  // user up by Ident, not by the record number it knew.
  nouveau.Ident = identSuper;
  nouveau.SecretAuthentification.Login = TypeLoginChiffre::Create(u"super2");
  Base->GetBase()->Utilisateurs()->CreerArticle(nouveau);
  // Dropped a second time, since the number 0 obtained from the empty base may itself have been
  // kept. The new record's number is not known in advance, so only its being non-zero is checked.
  qui->ViderCaches();
  EXPECT_NE(qui->GetNumeroUtilisateur(), 0u);
  EXPECT_EQ(qui->GetLogin().GetValeur(), u"super2");
}

TEST_F(DroitsAdministratifsTest, LeRemplisseurPublieLesDroitsSelonLesFonctions) {
  struct {
    uint32_t* Utilisateur;
    bool Serveur, Securite, AdminUtilisateurs;
  } cas[] = {{&Super, true, true, true}, {&Admin, false, true, false}, {&Simple, false, true, false}};
  for (const auto& c : cas) {
    // Three users by two kinds of client make six sessions. For a given user the published rights
    // have to be the same through the executable and through HTTP.
    for (TypeGenreSession genre : {gsClientExecutable, gsClientHttp}) {
      RefPtr<ISessionUtilisateur> s = Session(Ident(*c.Utilisateur), genre);
      EXPECT_NE(ExtensionSession<IDroitGestionServeur>(s.get()), nullptr);
      // Two rights are published to Super alone, so their mere presence is an answer. The other
      // four are present for everyone, and a caller has to question them: finding one does not
      // mean that it grants anything.
      EXPECT_EQ(ExtensionSession<IDroitAdministrationServeur>(s.get()) != nullptr, c.Serveur);
      EXPECT_NE(ExtensionSession<IDroitGestionSecuriteUTI>(s.get()), nullptr);
      EXPECT_EQ(ExtensionSession<IDroitAdministrationUtilisateurs>(s.get()) != nullptr, c.AdminUtilisateurs);
      EXPECT_NE(ExtensionSession<IDroitsAdministrationMetier>(s.get()), nullptr);
      EXPECT_NE(ExtensionSession<IDroitHebergement>(s.get()), nullptr);
    }
  }
  RefPtr<ISessionUtilisateur> s = Session(Ident(Super));
  RefPtr<IDroitAdministrationServeur> serveur = ExtensionSession<IDroitAdministrationServeur>(s.get());
  EXPECT_TRUE(serveur->Droit1() && serveur->Droit4());
  // Holding the server administration right does not open everything inside it: Droit5() is
  // refused even to the super-administrator.
  EXPECT_FALSE(serveur->Droit5());
  RefPtr<IDroitGestionSecuriteUTI> securite = ExtensionSession<IDroitGestionSecuriteUTI>(s.get());
  EXPECT_TRUE(securite->EstUtilisateurCourant(Super));
  EXPECT_FALSE(securite->EstUtilisateurCourant(Admin));
  // The Qui gives number 0 when its user is not in the base, so 0 must not pass for the current
  // user.
  EXPECT_FALSE(securite->EstUtilisateurCourant(0));
  EXPECT_TRUE(securite->EstUtilisateurCourantOuAdminBase(Admin));
  EXPECT_TRUE(securite->PeutModifierMotDePasse1(Admin, 0) && securite->PeutModifierMotDePasse2(Simple, 7));
  EXPECT_TRUE(securite->EstSuperAdministrateur());

  RefPtr<ISessionUtilisateur> a = Session(Ident(Admin));
  RefPtr<IDroitGestionSecuriteUTI> securiteAdmin = ExtensionSession<IDroitGestionSecuriteUTI>(a.get());
  EXPECT_TRUE(securiteAdmin->EstUtilisateurCourantOuAdminBase(Admin));
  EXPECT_FALSE(securiteAdmin->EstUtilisateurCourantOuAdminBase(Simple));
  // Admin is refused even for its own password: being the current user is not enough for these two
  // questions, whereas it is for EstUtilisateurCourantOuAdminBase() just above.
  EXPECT_FALSE(securiteAdmin->PeutModifierMotDePasse1(Admin, 0));
  EXPECT_FALSE(securiteAdmin->PeutModifierMotDePasse2(Admin, 0));

  // Hosting console access follows the account's authorisation.
  EXPECT_FALSE(ExtensionSession<IDroitHebergement>(a.get())->AccesConsoleHebergement());
  TypeUtilisateur u = Base->GetBase()->Utilisateurs()->GetArticle(Admin);
  u.AutorisationAccesConsoleHebergement = true;
  // The session stays open and its caches are not dropped by the test, yet the next answer
  // changes. The authorisation must therefore not be frozen when the rights are published.
  Base->GetBase()->Utilisateurs()->ModifierArticle(Admin, u);
  EXPECT_TRUE(ExtensionSession<IDroitHebergement>(a.get())->AccesConsoleHebergement());
}

// ADroit() has three outcomes: true, false for a known code that is refused, and an exception for
// a code it does not know. Turning the third into a plain false would hide a code missing from the
// table.
TEST_F(DroitsAdministratifsTest, LesCodesMetierOntLeurGenreEtLesAutresSontRefuses) {
  RefPtr<ISessionUtilisateur> super = Session(Ident(Super));
  RefPtr<ISessionUtilisateur> simple = Session(Ident(Simple));
  RefPtr<IDroitsAdministrationMetier> ds = ExtensionSession<IDroitsAdministrationMetier>(super.get());
  RefPtr<IDroitsAdministrationMetier> dn = ExtensionSession<IDroitsAdministrationMetier>(simple.get());
  struct {
    uint32_t Code;
    bool PourSuper;
  } cas[] = {{0x1000002, true},  {0x1000003, true},  {0x2000006, true},  {0x1000001, false}, {0x1FFFFFF, false},
             {0x1FFFFFE, false}, {0x2000001, false}, {0x2000005, false}, {0x2000007, false}, {0x2000009, false}};
  for (const auto& c : cas) {
    EXPECT_EQ(ds->ADroit(c.Code), c.PourSuper) << std::hex << c.Code;
    EXPECT_FALSE(dn->ADroit(c.Code)) << std::hex << c.Code;
  }
  // The values sit just outside the two known ranges: 0x1000000 and 0x1000004 for the first,
  // 0x2000000 and 0x200000A for the second. The user's functions change nothing: Super and Simple
  // get the same message.
  for (uint32_t inconnu : {0u, 0x1000000u, 0x1000004u, 0x2000000u, 0x200000Au, 0xFFFFFFFFu}) {
    const String attendu = Format(u"Droit non géré (%x)", inconnu);
    EXPECT_EQ(MessageLeve([&] { ds->ADroit(inconnu); }), attendu);
    EXPECT_EQ(MessageLeve([&] { dn->ADroit(inconnu); }), attendu);
  }
  // The loop builds its expected text with the same Format(), so it could not notice a change in
  // the case of the digits. This literal does: 200000A, in upper case.
  EXPECT_EQ(MessageLeve([&] { ds->ADroit(0x200000A); }), u"Droit non géré (200000A)");
  // The administrative table alone does not know the product's codes.
  RefPtr<TDroitsAdministrationMetierAdministratif> commun =
      New<TDroitsAdministrationMetierAdministratif>(Base.Gestion, dynamic_cast<TQuiUTI*>(super->GetQui()));
  // Built by hand with the Qui of Super's session. It grants 0x1000002 as the published right
  // does, but 0x2000006, which that right granted above, raises here.
  EXPECT_TRUE(commun->ADroit(0x1000002));
  EXPECT_EQ(MessageLeve([&] { commun->ADroit(0x2000006); }), u"Droit non géré (2000006)");
}

TEST_F(DroitsAdministratifsTest, LesAdministrateursDesServeursEtLesGroupesQuIlsDonnent) {
  // The session is a temporary released by this statement, while the right is questioned down to
  // the end of the test: it has to stay usable without the caller holding the session.
  RefPtr<IDroitGestionServeur> super = ExtensionSession<IDroitGestionServeur>(Session(Ident(Super)).get());
  RefPtr<ISessionUtilisateur> sa = Session(Ident(Admin));
  RefPtr<IDroitGestionServeur> admin = ExtensionSession<IDroitGestionServeur>(sa.get());
  RefPtr<ISessionUtilisateur> ss = Session(Ident(Simple));
  RefPtr<IDroitGestionServeur> simple = ExtensionSession<IDroitGestionServeur>(ss.get());
  // A super-administrator assigned nowhere administers every server and hands out any group.
  EXPECT_TRUE(super->EstAdministrateurServeur(Serveur) && super->EstAdministrateurServeur2(Autre));
  EXPECT_TRUE(super->PeutAffecterGroupe(Autre, GroupeAdmin2));
  EXPECT_TRUE(super->EstAdministrateurServeurSecondaire(Secondaire));
  EXPECT_TRUE(super->EstAdminBasePotentiel());
  // An administrator of A in group "Administration" hands out that group and any non-administration one.
  EXPECT_TRUE(admin->EstAdministrateurServeur(Serveur));
  EXPECT_FALSE(admin->EstAdministrateurServeur(Autre));
  EXPECT_TRUE(admin->PeutAffecterGroupe(Serveur, GroupeAdmin));
  EXPECT_TRUE(admin->PeutAffecterGroupe(Serveur, GroupeModif));
  // Both groups hold GA_Admin on paper; what differs is that Admin is a member of the first and
  // not of this one.
  EXPECT_FALSE(admin->PeutAffecterGroupe(Serveur, GroupeAdmin2));
  // The server is decisive before the group: the modification group accepted on A is refused on B,
  // where Admin is not an administrator.
  EXPECT_FALSE(admin->PeutAffecterGroupe(Autre, GroupeModif));
  EXPECT_TRUE(admin->EstAdministrateurServeurSecondaire(Secondaire));
  // No secondary server has this number. The answer is false and not an error, unlike the unknown
  // group further down, which raises.
  EXPECT_FALSE(admin->EstAdministrateurServeurSecondaire(Secondaire + 100));
  EXPECT_FALSE(admin->EstAdminBasePotentiel());
  // A member of a modification group administers nothing.
  EXPECT_FALSE(simple->EstAdministrateurServeur(Serveur));
  // Simple may not even hand out the group it belongs to, because it does not administer the
  // server.
  EXPECT_FALSE(simple->PeutAffecterGroupe(Serveur, GroupeModif));
  // An unknown group raises the table's error for an administrator.
  EXPECT_NE(MessageLeve([&] { admin->PeutAffecterGroupe(Serveur, 9999); }), u"(rien)");
  // Without a base nobody administers anything.
  Base->LibererBase();
  // The rights obtained earlier outlive the base and are questioned again. They have to answer
  // false without raising, even for Super, who got true to these same questions above.
  EXPECT_FALSE(super->EstAdministrateurServeur(Serveur));
  EXPECT_FALSE(super->EstAdminBasePotentiel());
  EXPECT_FALSE(super->EstAdministrateurServeurSecondaire(Secondaire));
  EXPECT_FALSE(ExtensionSession<IDroitHebergement>(sa.get())->AccesConsoleHebergement());
}
