// The in-memory user base: its 21 tables in their order, the associations of
// genres, its queries, its policy reset when emptied; and the managers of
// its initial articles against a controller served through the real proxies:
// what they find, what they ask the controller to create, the supervisor made
// unable to log in until it has a password, and the failures they report.
#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/ControleurUTIEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/base/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/queries/Requetes_Utilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_CibleNotificationApplicative.h"
#include "userbase/tables/TableUTI_CompteExpediteur.h"
#include "userbase/tables/TableUTI_ContexteNotificationApplicative.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_InformationsExpediteur.h"
#include "userbase/tables/TableUTI_ModeleAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_SourceConnexionConnue.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_UtilisateurServeurDonnees.h"
#include "userbase/tables/TableUTI_VilleBU.h"
#include "userbase/tables/TableUti_NotificationApplicative.h"

using namespace nvtest;

namespace {

// The user base with a real secret in its cipher.
struct TBaseUTIBaseTenue {
  // Base is created first, in the initialiser list, because the body fetches its cipher and hands
  // it the secret. The exchange has to exist before the secret, which is built on it. The cipher
  // is given a raw pointer, so the holder keeps the secret in a member for as long as the base may
  // need it.
  explicit TBaseUTIBaseTenue(uint8_t AOptions = kOptionsBaseUTIConsole)
      : Base(NewObject<TBaseXiUTI>(0, nullptr, nullptr, kGenreBaseUTIConsole, AOptions)) {
    Echange = New<TEchangeSecretDeTest>();
    Secret = TGestionSecretChiffrementSymetrique::CreateNouveau(Echange.get(), SCC_CertificatConfigure);
    Base->GetChiffreurBase()->SetGestionSecret(Secret.get());
  }
  // Copying is forbidden because two holders would each call Free on the same base.
  TBaseUTIBaseTenue(const TBaseUTIBaseTenue&) = delete;
  TBaseUTIBaseTenue& operator=(const TBaseUTIBaseTenue&) = delete;
  // This body runs before the members are destroyed, so the base is freed while the secret and the
  // exchange it was given still exist.
  ~TBaseUTIBaseTenue() { Base->Free(); }
  // Tests write base-> for calls on the user base and base.Base where a plain pointer is wanted.
  TBaseXiUTI* operator->() const { return Base; }
  TBaseXiUTI* Base;
  RefPtr<TEchangeSecretDeTest> Echange;
  RefPtr<TGestionSecretChiffrementSymetrique> Secret;
};

// The product's rights of the administration group.
class TGestionnaireGroupesEssai : public TGestionnaireGroupesUtilisateursInitiaux {
  NV_CLASSE(TGestionnaireGroupesEssai, TGestionnaireGroupesUtilisateursInitiaux);

 public:
  using TGestionnaireGroupesUtilisateursInitiaux::TGestionnaireGroupesUtilisateursInitiaux;
  // Fills the entry of one client genre and leaves the others as they were received, so the
  // group's creation has some rights to carry.
  void GetDroitsGroupeAdministration(TypeDroitsGenreClientMetier& ADroits) override {
    ADroits[GCM_Ostra] = {0xFF, 0x01};
  }
};

// The messages of a result and of every result under it.
void MessagesDe(IResultat* AResultat, std::vector<std::string>& AMessages) {
  // A null result adds nothing, which also lets callers pass the outcome of an extraction without
  // testing it first.
  if (!AResultat) return;
  AMessages.push_back(ToUtf8(AResultat->GetMessage()));
  // Depth first: a result's own message comes before those of its children, at whatever depth the
  // failures were nested.
  for (const RefPtr<IResultat>& r : AResultat->GetResultats()) MessagesDe(r.get(), AMessages);
}

// Flattens the tree, then looks for the fragment inside each message. The comparison is on UTF-8
// bytes, accents included. With a null result the list is empty and the answer is false.
bool ContientMessage(IResultat* AResultat, const std::string& AFragment) {
  std::vector<std::string> messages;
  MessagesDe(AResultat, messages);
  return std::any_of(messages.begin(), messages.end(),
                     [&](const std::string& m) { return m.find(AFragment) != std::string::npos; });
}

// Writes the user straight into the table instead of asking the controller, so nothing of it shows
// in the controller's journal. The login also serves as the name. The returned number is what
// tests compare with NumeroUtilisateurSPR.
uint32_t AjouterUtilisateurAvecFonctions(TBaseXiUTI* ABase, const String& ALogin, TypeFonctionsUtilisateur AFonctions) {
  TypeUtilisateur u = ABase->Utilisateurs()->ArticleVide();
  u.SecretAuthentification.Login = TypeLoginChiffre::Create(ALogin);
  u.Nom = ALogin;
  u.FonctionsUtilisateur = AFonctions;
  return ABase->Utilisateurs()->CreerArticle(u);
}

// Also writes directly into the table. Name, authorisation and origin are separate parameters
// because the group manager may recognise an existing group by different ones, depending on the
// base's options.
uint32_t AjouterGroupe(TBaseXiUTI* ABase, const String& ANom, TypeGenreAutorisation AAutorisation,
                       TypeOrigineCreationGroupeUtilisateur AOrigine) {
  TypeGroupeUtilisateurs g = ABase->Groupes()->ArticleVide();
  g.Nom = ANom;
  g.Autorisations = AAutorisation;
  g.OrigineCreation = AOrigine;
  return ABase->Groupes()->CreerArticle(g);
}

class BaseUTITest : public ::testing::Test {
 protected:
  // Runs before each test, so the types are registered before a base is built or a secret created.
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
  }
  // The three managers of the console registered on the base.
  void Installer(TBaseXiUTI* ABase, bool ACreationSuperviseur = true) {
    // The key is the row type of the table a manager looks after. CreerArticlesInitiaux takes the
    // same key to run a single manager, or null to run the three of them.
    ABase->EnregistrerGestionnaireArticlesInitiaux(
        &typeid(TXiServeurDonnees), New<TGestionnaireServeursDonneesInitiauxMonoServeur>(ABase));
    ABase->EnregistrerGestionnaireArticlesInitiaux(
        &typeid(TXiUtilisateur), New<TGestionnaireUtilisateursInitiaux>(ABase, ACreationSuperviseur));
    ABase->EnregistrerGestionnaireArticlesInitiaux(&typeid(TXiGroupeUtilisateurs),
                                                   New<TGestionnaireGroupesEssai>(ABase));
  }
};

}  // namespace

// Checks the structure of a new base, then that emptying it restores the policy without taking the
// structure apart. The position of a table counts, not just its presence.
TEST_F(BaseUTITest, LaBaseCreeSesTablesDansLOrdreEtSesAssociations) {
  TBaseUTIBaseTenue base;
  // The index in this list is the expected table number: TXiCompteExpediteur is table 0,
  // TXiUtilisateur table 12 and TXiSourceConnexionConnue table 20. A table inserted in the middle
  // shifts those after it and fails here.
  const std::vector<const std::type_info*> attendu = {
      &typeid(TXiCompteExpediteur),          &typeid(TXiFamilleBU),
      &typeid(TXiGroupeUtilisateurs),        &typeid(TXiModeleServeurDonnees),
      &typeid(TXiNotificationApplicative),   &typeid(TXiPaysBU),
      &typeid(TXiRegionBU),                  &typeid(TXiServeurDonnees),
      &typeid(TXiServeurSecondaire),         &typeid(TXiSousFamilleBU),
      &typeid(TXiUtilisateurServeurDonnees), &typeid(TXiVilleBU),
      &typeid(TXiUtilisateur),               &typeid(TXiAffectationUtilisateur),
      &typeid(TXiCibleNotificationApplicative), &typeid(TXiContexteNotificationApplicative),
      &typeid(TXiIdSourceIdentifiant),       &typeid(TXiInformationsExpediteur),
      &typeid(TXiModeleAffectationUtilisateur), &typeid(TXiRelationFamilleBU),
      &typeid(TXiSourceConnexionConnue)};
  // An assertion that stops the test, since the loop below reads tables 0 to 20 and must not ask
  // for one that does not exist.
  ASSERT_EQ(base->NombreTables(), 21);
  for (size_t i = 0; i < attendu.size(); ++i) {
    // typeid applied to a reference gives the dynamic class of the table; applied to the pointer
    // it would give the pointer's type. The comparison is between the type_info objects, not their
    // addresses, which need not be unique.
    const auto& table = *base->Table(static_cast<int32_t>(i));
    EXPECT_TRUE(typeid(table) == *attendu[i]) << i;
  }
  // The options given to the base's constructor have to reach its tables.
  EXPECT_EQ(base->Groupes()->Options(), kOptionsBaseUTIConsole);
  EXPECT_EQ(base->GenreBase(), kGenreBaseUTIConsole);

  const TAssocParGenreValeurEtTable& a = base->AssociationsGenres();
  // The vectors are compared in order, so users must come before groups. The same table may serve
  // several genres: the users table appears under the three genres checked here.
  EXPECT_EQ(a.Tables(TypeInfo<TypeGenreFamilleBU>()),
            (std::vector<TXiClientServeur_*>{base->Utilisateurs(), base->Groupes()}));
  EXPECT_EQ(a.Tables(TypeInfo<TypeGenreUtilisateur>()),
            (std::vector<TXiClientServeur_*>{base->Utilisateurs(), base->UtilisateursServeursDonnees()}));
  EXPECT_EQ(a.Tables(TypeInfo<TypeGenreContexteNotifApp>()), (std::vector<TXiClientServeur_*>{base->Utilisateurs()}));
  ASSERT_EQ(base->Requetes().size(), 5u);
  // The cast brings the query object to the type stored in the list, so that two pointers to the
  // same base class are compared.
  EXPECT_EQ(base->Requetes()[0], static_cast<TRequetesXi*>(base->RequetesUtilisateur()));
  ASSERT_EQ(base->Parametres().size(), 1u);

  // Emptying resets the policy, keeps the tables and the associations.
  const int32_t defaut = base->ParametresSaisieMotsDePasse()->GetTailleMinMotDePasse();
  // Adding 5 to the value just read gives a length that differs from the default whatever that
  // default is, so the reset cannot pass unnoticed.
  base->ParametresSaisieMotsDePasse()->SetTailleMinMotDePasse(defaut + 5);
  base->ViderTables();
  // Emptying takes two calls here, the tables first and then the follow-up. The checks come after
  // both.
  base->ApresVidage();
  EXPECT_EQ(base->ParametresSaisieMotsDePasse()->GetTailleMinMotDePasse(), defaut);
  EXPECT_EQ(base->NombreTables(), 21);
  // The reference taken before the emptying is read again: it still sees the users and groups
  // tables.
  EXPECT_EQ(a.Tables(TypeInfo<TypeGenreFamilleBU>()).size(), 2u);

  // A manager refuses a base that is no user base.
  EXPECT_EQ(MessageLeve([&] { New<TGestionnaireUtilisateursInitiaux>(nullptr, true); }),
            u"Le gestionnaire d'articles initiaux attend une base utilisateurs");
}

// The normal first start: an empty base, creation allowed and a controller that accepts. The
// articles are created through the controller and then found in the base, and a second run must
// find them without asking again.
TEST_F(BaseUTITest, LesArticlesInitiauxSontDemandesAuControleurEtLeSuperviseurNePeutSeConnecter) {
  TBaseUTIBaseTenue base;
  TControleurUTIEssai controleur;
  // The controller is connected before the articles are requested, because the managers send it
  // their creations instead of writing the tables themselves.
  controleur.Brancher(base.Base);
  Installer(base.Base);
  // Null runs the managers of the three tables, and false allows creation; the next test passes
  // true and expects no request.
  base->CreerArticlesInitiaux(nullptr, false);

  // The colon in the filter matters: without it the CreerGroupe entries, checked further down,
  // would be mixed in.
  EXPECT_EQ(controleur.Appels("Creer:"), (std::vector<std::string>{"Creer:MonoServeur", "Creer:SPR"}));
  const uint32_t mono = base->ServeursDonnees()->ChercherParNomSysteme(u"MonoServeur");
  ASSERT_NE(mono, 0u);
  // The number the table designates must be the one found by system name, so both ways lead to the
  // same row.
  EXPECT_EQ(base->ServeursDonnees()->NumeroServeurMonoServeur(), mono);

  const uint32_t spr = base->Utilisateurs()->NumeroUtilisateurSPR();
  ASSERT_NE(spr, 0u);
  EXPECT_TRUE(base->Utilisateurs()->NumerosProteges().Contains(spr));
  EXPECT_EQ(base->Utilisateurs()->GetArticle(spr).Nom, u"Superviseur");
  // 199 is 128 + 64 + 4 + 2 + 1, so bits 0, 1, 2, 6 and 7 of the first byte are set. A function
  // added to or removed from that byte changes the number.
  EXPECT_EQ(base->Utilisateurs()->GetFonctions(spr).Bytes()[0], 199u);
  // A password of 64 random hexadecimal digits that nobody is told: no login until an administrator sets one.
  const std::vector<std::string> mdp = controleur.Appels("AffecterMotDePassePersonnalise:");
  ASSERT_EQ(mdp.size(), 1u);
  // rfind limited to position 0 is a test of the beginning, so the random part is not compared.
  // The closing colon keeps number 12 from matching an entry for 123.
  EXPECT_EQ(mdp[0].rfind("AffecterMotDePassePersonnalise:" + std::to_string(spr) + ":", 0), 0u);
  // The password was accepted, so the fallback of deactivating the account was not used.
  EXPECT_TRUE(controleur.Appels("GererDesactivation").empty());

  // Without option bit 0 the group is created by name, with the product's rights.
  EXPECT_EQ(controleur.Appels("CreerGroupe"), (std::vector<std::string>{"CreerGroupe:Administration"}));
  EXPECT_FALSE(base->AvecEchecsArticlesInitiaux());

  // Read again: everything is found, nothing asked.
  controleur.Etat.Journal.clear();
  // The journal was cleared just before, so an entry found now could come only from this second
  // run.
  base->CreerArticlesInitiaux(nullptr, false);
  EXPECT_TRUE(controleur.Etat.Journal.empty());
}

// Covers the two ways of asking for nothing: the flag that forbids creation for a whole run, and a
// user manager built without the supervisor's creation. In between, a supervisor already in the
// base is still recognised.
TEST_F(BaseUTITest, SansCreationRienNEstDemandeEtLePlusPetitSPRLEmporte) {
  TBaseUTIBaseTenue base;
  TControleurUTIEssai controleur;
  controleur.Brancher(base.Base);
  Installer(base.Base);
  base->CreerArticlesInitiaux(nullptr, true);
  EXPECT_TRUE(controleur.Etat.Journal.empty());
  // Zero is the number for nothing found.
  EXPECT_EQ(base->ServeursDonnees()->NumeroServeurMonoServeur(), 0u);
  EXPECT_EQ(base->Utilisateurs()->NumeroUtilisateurSPR(), 0u);

  // Both users carry FU_SPRHistorique. The first one is kept although it has another function as
  // well, so the choice depends on the number and not on an exact set of functions.
  const uint32_t premier = AjouterUtilisateurAvecFonctions(base.Base, u"A", {FU_UtilisateurBase, FU_SPRHistorique});
  AjouterUtilisateurAvecFonctions(base.Base, u"B", {FU_SPRHistorique});
  base->CreerArticlesInitiaux(nullptr, true);
  EXPECT_EQ(base->Utilisateurs()->NumeroUtilisateurSPR(), premier);
  EXPECT_TRUE(controleur.Etat.Journal.empty());

  // A manager built without the supervisor's creation touches nothing.
  TBaseUTIBaseTenue autre;
  // The same controller now serves the second base. Its journal was still empty at the check
  // above, so the last expectation concerns this run.
  controleur.Brancher(autre.Base);
  Installer(autre.Base, false);
  autre->CreerArticlesInitiaux(&typeid(TXiUtilisateur), false);
  EXPECT_TRUE(controleur.Appels("Creer:SPR").empty());
}

// A refusal by the controller must not stop the run: the three managers each leave a failure in
// the base, to be extracted by the caller. The password refusal and the base without a service are
// then tried separately.
TEST_F(BaseUTITest, LesCreationsRefuseesSontSignaleesEtNonAvalees) {
  TBaseUTIBaseTenue base;
  TControleurUTIEssai controleur;
  controleur.Brancher(base.Base);
  controleur.Etat.Refuser = true;
  Installer(base.Base);
  base->CreerArticlesInitiaux(nullptr, false);
  EXPECT_EQ(base->ServeursDonnees()->NumeroServeurMonoServeur(), 0u);
  EXPECT_EQ(base->Utilisateurs()->NumeroUtilisateurSPR(), 0u);
  ASSERT_TRUE(base->AvecEchecsArticlesInitiaux());
  // Extraction hands over the failures and empties the base's store, which is why the flag checked
  // after the messages is false again.
  RefPtr<IResultat> echecs = base->ExtraireEchecsArticlesInitiaux();
  EXPECT_TRUE(echecs->EstErreur());
  EXPECT_TRUE(ContientMessage(echecs.get(), "Le serveur de données \"MonoServeur\" n'a pas pu être créé"));
  EXPECT_TRUE(ContientMessage(echecs.get(), "Le superviseur \"SPR\" n'a pas pu être créé"));
  EXPECT_TRUE(ContientMessage(echecs.get(), "Le groupe \"Administration\" n'a pas pu être créé"));
  EXPECT_FALSE(base->AvecEchecsArticlesInitiaux());

  // The supervisor's password refused: the account is deactivated, and that is told.
  controleur.Etat.Refuser = false;
  controleur.Etat.RefuserMotDePasse = true;
  // Only the user manager is run again. The controller now creates the account but refuses its
  // password, so the account exists without the protection it should have had.
  base->CreerArticlesInitiaux(&typeid(TXiUtilisateur), false);
  const uint32_t spr = base->Utilisateurs()->NumeroUtilisateurSPR();
  ASSERT_NE(spr, 0u);
  // The entry ends with the account's number and 1: for number 3 it would read
  // "GererDesactivation:3:1".
  EXPECT_EQ(controleur.Appels("GererDesactivation"),
            (std::vector<std::string>{"GererDesactivation:" + std::to_string(spr) + ":1"}));
  RefPtr<IResultat> blocage = base->ExtraireEchecsArticlesInitiaux();
  EXPECT_TRUE(ContientMessage(blocage.get(), "n'a pas pu être protégé jusqu'à l'affectation d'un mot de passe"));

  // A base whose peer offers no service: the failure is told too.
  TBaseUTIBaseTenue seule;
  // No controller is connected to this base, and only the server manager is registered, so the
  // message searched for can come from that one alone.
  seule->EnregistrerGestionnaireArticlesInitiaux(&typeid(TXiServeurDonnees),
                                                 New<TGestionnaireServeursDonneesInitiauxMonoServeur>(seule.Base));
  seule->CreerArticlesInitiaux(nullptr, false);
  EXPECT_TRUE(ContientMessage(seule->ExtraireEchecsArticlesInitiaux().get(), "MonoServeur"));
  // Asking for the service directly raises an exception, whereas the manager above turned the same
  // situation into a recorded failure.
  EXPECT_THROW(ServiceUtilisateur(seule.Base), Exception);
}

// Three starting situations for the administration group. Each has its own block, with a fresh
// base and controller, so neither a group nor a journal entry passes from one case to the next.
TEST_F(BaseUTITest, LeGroupeDAdministrationEstAdopteOuTrouve) {
  // Option bit 0: a group "Administration" without origin is adopted, not created again.
  {
    TBaseUTIBaseTenue base(kOptionGroupeAdministrationDesigne | kOptionsBaseUTIConsole);
    TControleurUTIEssai controleur;
    controleur.Brancher(base.Base);
    const uint32_t groupe = AjouterGroupe(base.Base, u"Administration", GA_Admin, OCGU_Utilisateur);
    Installer(base.Base);
    base->CreerArticlesInitiaux(&typeid(TXiGroupeUtilisateurs), false);
    EXPECT_TRUE(controleur.Appels("CreerGroupe").empty());
    // Adoption rewrites the origin of the existing row, from OCGU_Utilisateur to OCGU_Admin. The
    // number stays the same, and that group becomes the designated one.
    EXPECT_EQ(base->Groupes()->GetArticle(groupe).OrigineCreation, OCGU_Admin);
    EXPECT_EQ(base->Groupes()->GetGroupeAdministration(), groupe);
  }
  // Option bit 0 and nothing to adopt: created with its origin, then designated once it is there.
  {
    TBaseUTIBaseTenue base(kOptionGroupeAdministrationDesigne);
    TControleurUTIEssai controleur;
    controleur.Brancher(base.Base);
    Installer(base.Base);
    base->CreerArticlesInitiaux(&typeid(TXiGroupeUtilisateurs), false);
    // The filter matches both kinds of group creation, so this also shows that the plain
    // CreerGroupe was not sent.
    EXPECT_EQ(controleur.Appels("CreerGroupe"), (std::vector<std::string>{"CreerGroupeAvecOrigine:Administration"}));
    // Searching by origin and reading the designated group must give the same number.
    EXPECT_EQ(base->Groupes()->ChercherParOrigineCreation(OCGU_Admin), base->Groupes()->GetGroupeAdministration());
  }
  // Without bit 0: any group of authorisation Admin, whatever its name, keeps "Administration" from being created.
  {
    TBaseUTIBaseTenue base;
    TControleurUTIEssai controleur;
    controleur.Brancher(base.Base);
    AjouterGroupe(base.Base, u"Chefs", GA_Admin, OCGU_Utilisateur);
    Installer(base.Base);
    base->CreerArticlesInitiaux(&typeid(TXiGroupeUtilisateurs), false);
    // The whole journal can be checked because the call was restricted to the groups: the server
    // and user managers, though installed, did not run.
    EXPECT_TRUE(controleur.Etat.Journal.empty());
  }
}
