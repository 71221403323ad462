// The demonstration server's user base as records: the school made at first
// start, the generated users, the file's text read back whole or refused
// whole, the file replaced atomically even when the writer is killed, and the
// stream the consoles receive, read back by the console's own base.
#include <gtest/gtest.h>

#include <tuple>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <fstream>
#include <random>
#include <sstream>

#include "demonstration/server/ServeurDemonstration.h"
#include "demonstration/userbase/BaseUtilisateursDemonstration.h"
#include "userbase/secrets/Type_SecretAuthentification.h"
#include "userbase/secrets/Type_SecurisationCompte.h"
#include "userbase/types/Type_SrcIdentifiant.h"
#include "demonstration/userbase/FluxBaseDemonstration.h"
#include "demonstration/userbase/ServicesBaseDemonstration.h"
#include "platform/core/Guid.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Adds the predicate's bool to the count, so a match weighs 1 and a miss 0. The parameter is a
// plain function pointer: the named predicates of the base fit it, and so does a lambda as long as
// it captures nothing.
size_t Compter(const TypeBaseUtilisateursDemonstration& ABase, bool (*APredicat)(const TypeUtilisateurBaseDemonstration&)) {
  size_t n = 0;
  for (const TypeUtilisateurBaseDemonstration& u : ABase.Utilisateurs) n += APredicat(u);
  return n;
}

}  // namespace

// Looks at the first-start school from both sides: the count of a kind of user over the whole
// base, then the record found under its login. The other tests lean on this school's content, so a
// change to it shows here first.
TEST(BaseUtilisateursDemonstration, LEcoleInitialeALeSuperviseurLeCompteDeDemonstrationEtChaqueGenreDeProfil) {
  RecenserServeurDemonstration();
  const TypeBaseUtilisateursDemonstration base = BaseEcoleDemonstration(u"demo", u"demonstration");
  // The count says there is no second supervisor, the lookup below says which record is the one;
  // neither alone would prove both.
  ASSERT_EQ(Compter(base, EstSuperviseurDemonstration), 1u);
  const TypeUtilisateurBaseDemonstration* spr = base.UtilisateurParLogin(u"spr");
  // Stops the test instead of going on, since the pointer is dereferenced by the next lines. The
  // same holds for the other lookups followed by ASSERT_NE.
  ASSERT_NE(spr, nullptr);
  EXPECT_TRUE(EstSuperviseurDemonstration(*spr));
  // The supervisor has no password until an administrator gives it one.
  EXPECT_TRUE(spr->Empreinte.FValeurChiffree.empty());
  // The account was made as "demo" and is looked up in capitals: a login is found whatever its
  // case.
  const TypeUtilisateurBaseDemonstration* demo = base.UtilisateurParLogin(u"DEMO");
  ASSERT_NE(demo, nullptr);
  EXPECT_TRUE(EstSuperAdministrateurDemonstration(*demo));
  // Tried both ways, the right password accepted and another refused: a comparison that said yes
  // to everything would pass this line but not the next.
  EXPECT_TRUE(MotDePasseBaseDemonstration(*demo, TypeMotDePasseChiffre::Create(u"demonstration")));
  EXPECT_FALSE(MotDePasseBaseDemonstration(*demo, TypeMotDePasseChiffre::Create(u"autre")));
  // Administrators through their profile, teachers and staff without.
  EXPECT_TRUE(EstAdministrateurDemonstration(base, base.UtilisateurParLogin(u"claire.martin")->Numero));
  // The question is put to the base with the user's number, not to the record alone: the right
  // comes from the profile the user is given.
  EXPECT_FALSE(EstAdministrateurDemonstration(base, base.UtilisateurParLogin(u"lucas.petit")->Numero));
  EXPECT_FALSE(EstAdministrateurDemonstration(base, base.UtilisateurParLogin(u"julie.moreau")->Numero));
  // One teacher secures the account by a PIN code and has an e-mail address (the PIN letter's); the others do not.
  const TypeUtilisateurBaseDemonstration* pin = base.UtilisateurParLogin(kLoginCodePINDemonstration);
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(pin->CodePIN);
  EXPECT_EQ(pin->Email, kEmailCodePINDemonstration);
  EXPECT_TRUE(pin->Fonctions.Contains(FU_Enseignant));
  EXPECT_TRUE(MotDePasseBaseDemonstration(*pin, TypeMotDePasseChiffre::Create(u"demonstration")));
  // With the check of this teacher's own flag above, a count of one leaves no other user with a
  // PIN code. UneBaseInchangeeNEnvoieAucuneCommande relies on such a user when it changes an
  // address.
  EXPECT_EQ(Compter(base, [](const TypeUtilisateurBaseDemonstration& u) { return u.CodePIN; }), 1u);
  // Each of the three authorisations must be carried by at least one profile. The |= gathers over
  // the whole list, so neither the profiles' order nor two of the same kind matter, and the trace
  // gives the number of the one not found.
  for (TypeGenreAutorisation genre : {GA_Admin, GA_Modif, GA_Consult}) {
    bool present = false;
    for (const TypeGroupeBaseDemonstration& g : base.Groupes) present |= g.Autorisation == genre;
    EXPECT_TRUE(present) << static_cast<int>(genre);
  }
  ASSERT_EQ(base.ServeursDonnees.size(), 1u);
  // A lower bound and not an exact count: the round-trip test below needs a publication at index
  // 1, and more may be added without touching this line.
  EXPECT_GE(base.Publications.size(), 2u);
  EXPECT_FALSE(base.Modeles.empty());
}

// Runs one call over a table of cases. LierServiceWebDemonstration writes the server's identifier
// into the first publication of kind GSS_ServeurServiceWeb and returns whether it changed the
// base; publications of another kind are passed over, and an empty text or one that is no GUID
// leaves the base as it was.
TEST(BaseUtilisateursDemonstration, LeServeurEstLeServiceWebDeSaPremierePublicationDeCeGenre) {
  const String serveur = u"{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";
  // Makes a base that holds nothing but publications, one for each kind given and in that order,
  // so a case can name the expected one by its index.
  auto publications = [](std::vector<TypeGenreServeurSecondaire> AGenres, String APremierGuid = {}) {
    TypeBaseUtilisateursDemonstration base;
    for (TypeGenreServeurSecondaire genre : AGenres) {
      TypePublicationBaseDemonstration p;
      // Taken before the push, so the numbers run 1, 2, 3. Zero is no record number: the reader
      // refuses it.
      p.Numero = static_cast<uint32_t>(base.Publications.size() + 1);
      p.Genre = genre;
      // The list is empty only on the first turn, so the given identifier can go to the first
      // publication alone. The others, and the first when none is given, get a new GUID that
      // cannot be mistaken for the server's.
      p.Guid = base.Publications.empty() && !APremierGuid.empty() ? APremierGuid : GUIDToString(NewGUID());
      base.Publications.push_back(p);
    }
    return base;
  };
  // One row of the table. Lie is an index and not a record number: in the first case 1 means the
  // second publication, whose number is 2.
  struct Cas {
    const char* Quoi;
    TypeBaseUtilisateursDemonstration Base;
    String Guid;
    bool Change;
    int Lie;  // the publication that has the server's identifier afterwards (-1: none)
  };
  // The first case has the kinds HTTP, web service, web service: index 0 is passed over for its
  // kind, index 1 takes the identifier, and index 2 keeps its own because only the first of its
  // kind is linked. The array is not const since the call changes Base in place.
  Cas cas[] = {
      {"la première publication de service web le prend", publications({GSS_ServeurHttp, GSS_ServeurServiceWeb,
                                                                         GSS_ServeurServiceWeb}), serveur, true, 1},
      {"déjà lié (en minuscules) : rien ne change",
       publications({GSS_ServeurServiceWeb, GSS_ServeurServiceWeb}, u"{0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9}"),
       serveur, false, 0},
      {"aucune publication de service web", publications({GSS_ServeurHttp}), serveur, false, -1},
      {"aucun identifiant", publications({GSS_ServeurServiceWeb}), u"", false, -1},
      {"un identifiant qui n'en est pas un", publications({GSS_ServeurServiceWeb}), u"pas un guid", false, -1},
  };
  for (Cas& c : cas) {
    SCOPED_TRACE(c.Quoi);
    // Copied before the call, which works on c.Base itself; the identifiers that must not move are
    // compared with this copy.
    const TypeBaseUtilisateursDemonstration avant = c.Base;
    EXPECT_EQ(LierServiceWebDemonstration(c.Base, c.Guid), c.Change);
    for (size_t i = 0; i < c.Base.Publications.size(); ++i) {
      // Compared as parsed GUIDs, so the lower-case text of the second case counts as the server's
      // identifier. The && order matters: lu and attendu are compared only once both texts were
      // read.
      GUID attendu{}, lu{};
      const bool lie = TryStringToGUID(serveur, attendu) && TryStringToGUID(c.Base.Publications[i].Guid, lu) &&
                       lu == attendu;
      // With Lie at -1 no index is equal to it, so every publication of the case must be found not
      // linked.
      EXPECT_EQ(lie, static_cast<int>(i) == c.Lie) << i;
      // Here the text itself is compared, except for the one publication that was just linked.
      // When the identifier was already there, Change is false and index 0 is compared too: its
      // lower-case text must not be rewritten in capitals.
      if (static_cast<int>(i) != c.Lie || !c.Change) EXPECT_EQ(c.Base.Publications[i].Guid, avant.Publications[i].Guid);
    }
  }
  // The school made at first start: its web-service publication is the server, its HTTP one is not.
  TypeOptionsBaseDemonstration options;
  // Given through the options this time, with no call to LierServiceWebDemonstration in the test:
  // the base made at first start must come out already linked.
  options.GuidServiceWeb = serveur;
  const TypeBaseUtilisateursDemonstration ecole = BaseInitialeDemonstration(options);
  // The equality works in both directions: the publication with this name must have the identifier
  // and every other one must not. The text is compared as it is, so the identifier must be kept in
  // the form the options gave it.
  for (const TypePublicationBaseDemonstration& p : ecole.Publications)
    EXPECT_EQ(p.Guid == serveur, p.NomPublie == u"Lycée - Espace numérique") << ToUtf8(p.NomPublie);
}

// The number passed to AjouterUtilisateursGeneres is the total of generated users wanted, not how
// many to add. That is what lets a server ask for it again at each start with the same setting.
TEST(BaseUtilisateursDemonstration, LesUtilisateursGeneresNeSontAjoutesQuUneFois) {
  TypeBaseUtilisateursDemonstration base = BaseEcoleDemonstration(u"demo", u"demonstration");
  // The generated users come on top of the school's, so each expected size below is this count
  // plus the total asked for.
  const size_t ecole = base.Utilisateurs.size();
  AjouterUtilisateursGeneres(base, 10000);
  ASSERT_EQ(base.Utilisateurs.size(), ecole + 10000);
  EXPECT_NE(base.UtilisateurParLogin(u"utilisateur.10000"), nullptr);
  // Asked again after a restart: nothing twice; asked for more: only the new ones.
  AjouterUtilisateursGeneres(base, 10000);
  EXPECT_EQ(base.Utilisateurs.size(), ecole + 10000);
  // Of the 10002 wanted, 10000 are there: two are added, and the size goes from ecole + 10000 to
  // ecole + 10002.
  AjouterUtilisateursGeneres(base, 10002);
  EXPECT_EQ(base.Utilisateurs.size(), ecole + 10002);
  // One whose login a console changed is not made again under its old login: its name is taken.
  auto renomme = std::find_if(base.Utilisateurs.begin(), base.Utilisateurs.end(),
                              [](const TypeUtilisateurBaseDemonstration& u) { return u.Login == u"utilisateur.00005"; });
  // Stops before the iterator is dereferenced if no user has that login.
  ASSERT_NE(renomme, base.Utilisateurs.end());
  // Only the login changes, the name and first name stay. A generator that looked for
  // "utilisateur.00005" by login alone would find it free and make a second user of the same name.
  renomme->Login = u"nouvel.identifiant";
  AjouterUtilisateursGeneres(base, 10002);
  EXPECT_EQ(base.Utilisateurs.size(), ecole + 10002);
  EXPECT_EQ(base.UtilisateurParLogin(u"utilisateur.00005"), nullptr);
  // The reader throws on two users of the same name or login, so reading the written text back
  // shows that the calls above left a consistent base.
  EXPECT_NO_THROW(LireBaseUtilisateursDemonstration(EcrireBaseUtilisateursDemonstration(base)));
  // Numbers stay increasing: the base is read back as it was written.
  const TypeBaseUtilisateursDemonstration relue =
      LireBaseUtilisateursDemonstration(EcrireBaseUtilisateursDemonstration(base));
  // Counts are enough here, on a base too large to go through field by field;
  // LeTexteRelitChaqueValeur compares the values.
  EXPECT_EQ(relue.Utilisateurs.size(), base.Utilisateurs.size());
  EXPECT_EQ(relue.Affectations.size(), base.Affectations.size());
}

// AssurerCompteDemonstration returns whether it changed the base: true when it adds the account or
// replaces its password, false when the account already has that password. Logins it will not
// take, and an empty password, throw.
TEST(BaseUtilisateursDemonstration, LeCompteDuControleurEstAjouteOuSonMotDePasseRemis) {
  TypeBaseUtilisateursDemonstration base = BaseEcoleDemonstration(u"demo", u"demonstration");
  const size_t ecole = base.Utilisateurs.size();
  // Missing: a super administrator with that password.
  EXPECT_TRUE(AssurerCompteDemonstration(base, u"gestionnaire", u"secret"));
  ASSERT_EQ(base.Utilisateurs.size(), ecole + 1);
  // Made in lower case and found in capitals, which also means that asking for it in another case
  // must reach the same record.
  const TypeUtilisateurBaseDemonstration* compte = base.UtilisateurParLogin(u"GESTIONNAIRE");
  ASSERT_NE(compte, nullptr);
  EXPECT_TRUE(EstSuperAdministrateurDemonstration(*compte));
  EXPECT_TRUE(MotDePasseBaseDemonstration(*compte, TypeMotDePasseChiffre::Create(u"secret")));
  // Asked again with the same password: nothing changes; with another: only the password.
  EXPECT_FALSE(AssurerCompteDemonstration(base, u"gestionnaire", u"secret"));
  // The capital letter does not make another account: the size checked next is still ecole + 1, so
  // the password was replaced on the existing record.
  EXPECT_TRUE(AssurerCompteDemonstration(base, u"Gestionnaire", u"autre"));
  EXPECT_EQ(base.Utilisateurs.size(), ecole + 1);
  // Looked up again after the calls instead of using the earlier pointer, which an added record
  // could leave pointing to storage no longer in use.
  compte = base.UtilisateurParLogin(u"gestionnaire");
  EXPECT_TRUE(MotDePasseBaseDemonstration(*compte, TypeMotDePasseChiffre::Create(u"autre")));
  EXPECT_FALSE(MotDePasseBaseDemonstration(*compte, TypeMotDePasseChiffre::Create(u"secret")));
  // An existing user of the school takes the account's password and keeps its rights.
  EXPECT_TRUE(AssurerCompteDemonstration(base, u"lecteur", u"lu"));
  // A new super administrator is made only when the login is missing; for a user already there the
  // password is replaced and nothing raises its rights.
  EXPECT_FALSE(EstSuperAdministrateurDemonstration(*base.UtilisateurParLogin(u"lecteur")));
  // Never the supervisor, never without a password or with a one-letter login.
  for (const auto& [login, motDePasse] : std::vector<std::pair<String, String>>{
           {u"SPR", u"secret"}, {u"spr", u"secret"}, {u"gestionnaire", u""}, {u"g", u"secret"}})
    EXPECT_THROW(AssurerCompteDemonstration(base, login, motDePasse), Exception) << ToUtf8(login);
  // Still the single account added at the start: a refused call throws before it leaves a record
  // behind.
  EXPECT_EQ(base.Utilisateurs.size(), ecole + 1);
  // What the file keeps reads back whole.
  EXPECT_EQ(LireBaseUtilisateursDemonstration(EcrireBaseUtilisateursDemonstration(base)).Utilisateurs.size(), ecole + 1);
}

// Writes a base to text and reads it back twice: first the school with a few fields changed, then
// the password rules and one publication's listening settings. Values are set away from what an
// absent attribute would give, so one that is not written cannot pass for one that was read.
TEST(BaseUtilisateursDemonstration, LeTexteRelitChaqueValeur) {
  RecenserServeurDemonstration();
  TypeBaseUtilisateursDemonstration base = BaseEcoleDemonstration(u"demo", u"demonstration");
  // The last user is changed so that the end of the list is exercised too. The civility below
  // holds & and < >, which have a meaning in XML and must come back as plain characters.
  base.Utilisateurs.back().Desactive = true;
  base.Utilisateurs.back().Email = u"lecteur@lycee.example";
  base.Utilisateurs.back().Civilite = u"Mme & <Co>";
  // Kept with the profile's detailed rights, which a console's change of
  // either makes the profile's own.
  base.Groupes.front().DroitsDetailles = true;
  base.Groupes.front().DeconnexionAuto = true;
  base.Groupes.front().DelaiDeconnexion = 17;
  const TypeBaseUtilisateursDemonstration relue =
      LireBaseUtilisateursDemonstration(EcrireBaseUtilisateursDemonstration(base));
  ASSERT_EQ(relue.Utilisateurs.size(), base.Utilisateurs.size());
  // Records are compared index by index, so the reader must keep their order as well as their
  // values. The sizes were asserted equal first, which keeps relue's index in range.
  for (size_t i = 0; i < base.Utilisateurs.size(); ++i) {
    const TypeUtilisateurBaseDemonstration& a = base.Utilisateurs[i];
    const TypeUtilisateurBaseDemonstration& b = relue.Utilisateurs[i];
    EXPECT_EQ(a.Numero, b.Numero);
    EXPECT_EQ(a.Login, b.Login);
    EXPECT_EQ(a.Nom, b.Nom);
    EXPECT_EQ(a.Prenom, b.Prenom);
    EXPECT_EQ(a.Civilite, b.Civilite);
    EXPECT_EQ(a.Email, b.Email);
    EXPECT_EQ(a.Desactive, b.Desactive);
    EXPECT_EQ(a.CodePIN, b.CodePIN);
    EXPECT_TRUE(a.Fonctions == b.Fonctions);
    EXPECT_EQ(a.Empreinte.GetHexa(), b.Empreinte.GetHexa());
  }
  // The equal fingerprints above do not show that the random part they are computed with came back
  // too; checking the password does, since it needs both.
  EXPECT_TRUE(MotDePasseBaseDemonstration(*relue.UtilisateurParLogin(u"demo"), TypeMotDePasseChiffre::Create(u"demonstration")));
  ASSERT_EQ(relue.Groupes.size(), base.Groupes.size());
  EXPECT_EQ(relue.Groupes[0].Autorisation, base.Groupes[0].Autorisation);
  EXPECT_TRUE(relue.Groupes[0].DeconnexionAuto);
  EXPECT_EQ(relue.Groupes[0].DelaiDeconnexion, 17u);
  // The second profile was given no automatic log-out, so it must not pick up the one read for the
  // profile before it.
  EXPECT_FALSE(relue.Groupes[1].DeconnexionAuto);
  ASSERT_EQ(relue.Publications.size(), base.Publications.size());
  EXPECT_EQ(relue.Publications[1].Genre, base.Publications[1].Genre);
  EXPECT_EQ(relue.Publications[1].NomPublie, base.Publications[1].NomPublie);
  EXPECT_EQ(relue.Affectations.size(), base.Affectations.size());
  EXPECT_EQ(relue.Modeles.size(), base.Modeles.size());
  ASSERT_EQ(relue.ModelesAffectations.size(), base.ModelesAffectations.size());
  // The last row is looked at because it is the first to be wrong if a row was dropped or moved on
  // the way.
  EXPECT_EQ(relue.ModelesAffectations.back().Utilisateur, base.ModelesAffectations.back().Utilisateur);
  EXPECT_EQ(relue.ModelesAffectations.back().Groupe, base.ModelesAffectations.back().Groupe);
  // Every rule and every listening setting, away from its default.
  base.ReglesMotsDePasse = {12, {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial}, 200,
                            PCMMP_ForcerChangement, true, {MGDA_Inactive}, false};
  // A reference into base, so the settings go straight into what is written and p gives the
  // expected values further down. No publication may be added to the list while p is in use.
  TypePublicationBaseDemonstration& p = base.Publications[1];
  p.AdressesIpLocales = {u"192.168.1.20", u"fe80::1"};
  p.Port = 8443;
  p.NomMachine = u"srv-web";
  p.AdresseIpEcoute = u"192.168.1.20";
  p.AdresseIpEcouteAdmin = u"fe80::1";
  p.PortAdmin = 8444;
  // Three states are possible here: true, false and not set. An explicit false must come back as
  // false and not as unset, while the first publication, left alone, must come back unset.
  p.Chiffre = false;
  // The & between parameters and the < > would break the XML if they were written as they are.
  p.UrlPublique = u"https://lycee.example/site?a=1&b=<2>";
  p.PortPublic = 443;
  const TypeBaseUtilisateursDemonstration reglee =
      LireBaseUtilisateursDemonstration(EcrireBaseUtilisateursDemonstration(base));
  const TypeReglesMotsDePasseBaseDemonstration& r = reglee.ReglesMotsDePasse;
  EXPECT_EQ(r.TailleMin, 12);
  EXPECT_TRUE(r.Options == base.ReglesMotsDePasse.Options);
  EXPECT_EQ(r.DureeMaximum, 200);
  EXPECT_EQ(r.Politique, PCMMP_ForcerChangement);
  EXPECT_TRUE(r.EnvoiCodePINParSMS);
  EXPECT_TRUE(r.ModesDoubleAuthentification == base.ReglesMotsDePasse.ModesDoubleAuthentification);
  EXPECT_FALSE(r.ReInitialisationCodePIN);
  const TypePublicationBaseDemonstration& q = reglee.Publications[1];
  // Two addresses in a given order, one IPv4 and one IPv6: the whole list is compared, so losing
  // the second or swapping them fails.
  EXPECT_EQ(q.AdressesIpLocales, p.AdressesIpLocales);
  EXPECT_EQ(q.Port, 8443);
  EXPECT_EQ(q.NomMachine, u"srv-web");
  EXPECT_EQ(q.AdresseIpEcoute, p.AdresseIpEcoute);
  EXPECT_EQ(q.AdresseIpEcouteAdmin, p.AdresseIpEcouteAdmin);
  EXPECT_EQ(q.PortAdmin, 8444);
  EXPECT_EQ(q.Chiffre, std::optional<bool>(false));
  EXPECT_EQ(q.UrlPublique, p.UrlPublique);
  EXPECT_EQ(q.PortPublic, 443);
  // Unset, the encryption stays its kind's.
  EXPECT_FALSE(reglee.Publications[0].Chiffre.has_value());
  // No password is ever written in clear.
  EXPECT_EQ(ToUtf8(EcrireBaseUtilisateursDemonstration(base)).find("demonstration\""), std::string::npos);
}

// Each text differs from one that can be read by a single flaw, named beside it, and must make the
// reader throw instead of returning the records it had already understood. The consistent texts at
// the end show that the common pieces are not themselves the cause of a refusal.
TEST(BaseUtilisateursDemonstration, UnTexteQuiNEstPasUneBaseCoherenteEstRefuseEnEntier) {
  const String entete = u"<BASEUTILISATEURSDEMONSTRATION version=\"1\">";
  const String fin = u"</BASEUTILISATEURSDEMONSTRATION>";
  // This piece and the two after it each hold a single record numbered 1. A case makes an orphan
  // by pointing to a number none of them has, such as utilisateur="2" or modele="2".
  const String serveur = u"<SERVEURSDONNEES><SERVEURDONNEES numero=\"1\" guid=\"{11111111-2222-3333-4444-555555555555}\" nomSysteme=\"S\"/></SERVEURSDONNEES>";
  const String utilisateur = u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\"/></UTILISATEURS>";
  const String profil = u"<PROFILS><PROFIL numero=\"1\" nom=\"P\" autorisation=\"0\"/></PROFILS>";
  // Several cases stand just past a limit: 4294967296 is the first number that does not fit in 32
  // bits, 65536 the first that is no port. Duplicates are judged without regard to case, "a" with
  // "A" for logins and "N" with "n" for names. Two countries with no nationality also count as a
  // duplicate, and so does one external identifier given by the same source to two users.
  const std::vector<std::pair<const char*, String>> cas = {
      {"pas du XML", u"pas du XML"},
      {"autre racine", u"<ETATDEMONSTRATION version=\"1\"/>"},
      {"autre version", u"<BASEUTILISATEURSDEMONSTRATION version=\"2\"/>"},
      {"numéro nul", entete + u"<UTILISATEURS><UTILISATEUR numero=\"0\" login=\"a\" fonctions=\"1\"/></UTILISATEURS>" + fin},
      {"numéro non numérique", entete + u"<UTILISATEURS><UTILISATEUR numero=\"x\" login=\"a\" fonctions=\"1\"/></UTILISATEURS>" + fin},
      {"numéro trop grand", entete + u"<UTILISATEURS><UTILISATEUR numero=\"4294967296\" login=\"a\" fonctions=\"1\"/></UTILISATEURS>" + fin},
      {"numéros en double", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\"/><UTILISATEUR numero=\"1\" login=\"b\" fonctions=\"1\"/></UTILISATEURS>" + fin},
      {"nom et prénom en double", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" nom=\"N\" fonctions=\"1\"/><UTILISATEUR numero=\"2\" login=\"b\" nom=\"n\" fonctions=\"1\"/></UTILISATEURS>" + fin},
      {"profils de même nom", entete + u"<PROFILS><PROFIL numero=\"1\" nom=\"P\" autorisation=\"0\"/><PROFIL numero=\"2\" nom=\"p\" autorisation=\"1\"/></PROFILS>" + fin},
      {"login en double", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\"/><UTILISATEUR numero=\"2\" login=\"A\" fonctions=\"1\"/></UTILISATEURS>" + fin},
      {"sans login", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" fonctions=\"1\"/></UTILISATEURS>" + fin},
      {"fonctions hors plage", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"256\"/></UTILISATEURS>" + fin},
      {"hexadécimal incorrect", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\" alea=\"zz\" empreinte=\"zz\"/></UTILISATEURS>" + fin},
      {"booléen incorrect", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\" desactive=\"oui\"/></UTILISATEURS>" + fin},
      {"code PIN incorrect", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\" codePIN=\"2\"/></UTILISATEURS>" + fin},
      {"autorisation hors plage", entete + u"<PROFILS><PROFIL numero=\"1\" nom=\"P\" autorisation=\"4\"/></PROFILS>" + fin},
      {"GUID incorrect", entete + u"<SERVEURSDONNEES><SERVEURDONNEES numero=\"1\" guid=\"x\" nomSysteme=\"S\"/></SERVEURSDONNEES>" + fin},
      {"publication orpheline", entete + u"<PUBLICATIONS><PUBLICATION numero=\"1\" serveurDonnees=\"9\" guid=\"{11111111-2222-3333-4444-555555555555}\" genre=\"1\" nomPublie=\"P\"/></PUBLICATIONS>" + fin},
      {"affectation orpheline", entete + serveur + utilisateur + profil + u"<AFFECTATIONS><AFFECTATION numero=\"1\" serveurDonnees=\"1\" utilisateur=\"2\" profil=\"1\"/></AFFECTATIONS>" + fin},
      {"ligne de modèle orpheline", entete + utilisateur + profil + u"<MODELES><MODELE numero=\"1\" nom=\"M\"/></MODELES><MODELESAFFECTATIONS><MODELEAFFECTATION numero=\"1\" modele=\"2\" utilisateur=\"1\" profil=\"1\"/></MODELESAFFECTATIONS>" + fin},
      {"deux lignes d'un modèle pour un utilisateur", entete + utilisateur + profil + u"<MODELES><MODELE numero=\"1\" nom=\"M\"/></MODELES><MODELESAFFECTATIONS><MODELEAFFECTATION numero=\"1\" modele=\"1\" utilisateur=\"1\" profil=\"1\"/><MODELEAFFECTATION numero=\"2\" modele=\"1\" utilisateur=\"1\" profil=\"1\"/></MODELESAFFECTATIONS>" + fin},
      {"taille minimum trop courte", entete + u"<REGLESMOTSDEPASSE tailleMin=\"4\" options=\"1\" dureeMaximum=\"30\" politique=\"0\" modes=\"1\"/>" + fin},
      {"taille minimum trop longue", entete + u"<REGLESMOTSDEPASSE tailleMin=\"65\" options=\"1\" dureeMaximum=\"30\" politique=\"0\" modes=\"1\"/>" + fin},
      {"options hors plage", entete + u"<REGLESMOTSDEPASSE tailleMin=\"10\" options=\"32\" dureeMaximum=\"30\" politique=\"0\" modes=\"1\"/>" + fin},
      {"durée nulle", entete + u"<REGLESMOTSDEPASSE tailleMin=\"10\" options=\"1\" dureeMaximum=\"0\" politique=\"0\" modes=\"1\"/>" + fin},
      {"politique inconnue", entete + u"<REGLESMOTSDEPASSE tailleMin=\"10\" options=\"1\" dureeMaximum=\"30\" politique=\"3\" modes=\"1\"/>" + fin},
      {"port de publication hors plage", entete + serveur + u"<PUBLICATIONS><PUBLICATION numero=\"1\" serveurDonnees=\"1\" guid=\"{11111111-2222-3333-4444-555555555555}\" genre=\"1\" nomPublie=\"P\" portPublic=\"65536\"/></PUBLICATIONS>" + fin},
      {"chiffrement incorrect", entete + serveur + u"<PUBLICATIONS><PUBLICATION numero=\"1\" serveurDonnees=\"1\" guid=\"{11111111-2222-3333-4444-555555555555}\" genre=\"1\" nomPublie=\"P\" chiffre=\"oui\"/></PUBLICATIONS>" + fin},
      {"rubrique orpheline", entete + u"<RUBRIQUES><RUBRIQUE numero=\"1\" guid=\"{11111111-2222-3333-4444-555555555555}\" nom=\"R\" famille=\"1\"/></RUBRIQUES>" + fin},
      {"familles de même nom", entete + u"<FAMILLES><FAMILLE numero=\"1\" guid=\"{11111111-2222-3333-4444-555555555555}\" nom=\"F\" genres=\"1\"/><FAMILLE numero=\"2\" guid=\"{11111111-2222-3333-4444-555555555556}\" nom=\"f\" genres=\"1\"/></FAMILLES>" + fin},
      {"genres hors plage", entete + u"<FAMILLES><FAMILLE numero=\"1\" guid=\"{11111111-2222-3333-4444-555555555555}\" nom=\"F\" genres=\"4\"/></FAMILLES>" + fin},
      {"relation vers un utilisateur inexistant", entete + utilisateur + u"<FAMILLES><FAMILLE numero=\"1\" guid=\"{11111111-2222-3333-4444-555555555555}\" nom=\"F\" genres=\"1\"/></FAMILLES><RUBRIQUES><RUBRIQUE numero=\"1\" guid=\"{11111111-2222-3333-4444-555555555556}\" nom=\"R\" famille=\"1\"/></RUBRIQUES><RELATIONSFAMILLES><RELATIONFAMILLE numero=\"1\" genre=\"0\" element=\"2\" rubrique=\"1\"/></RELATIONSFAMILLES>" + fin},
      {"adresse vers une ville inexistante", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\" ville=\"3\"/></UTILISATEURS>" + fin},
      {"pays de même nationalité", entete + u"<PAYS><UNPAYS numero=\"1\" nom=\"A\" nationalite=\"N\"/><UNPAYS numero=\"2\" nom=\"B\" nationalite=\"n\"/></PAYS>" + fin},
      {"deux pays sans nationalité", entete + u"<PAYS><UNPAYS numero=\"1\" nom=\"A\"/><UNPAYS numero=\"2\" nom=\"B\"/></PAYS>" + fin},
      {"identifiant externe en double", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\"/><UTILISATEUR numero=\"2\" login=\"b\" fonctions=\"1\"/></UTILISATEURS><IDENTIFIANTSEXTERNES><IDENTIFIANTEXTERNE numero=\"1\" utilisateur=\"1\" source=\"1\" identifiant=\"x\"/><IDENTIFIANTEXTERNE numero=\"2\" utilisateur=\"2\" source=\"1\" identifiant=\"x\"/></IDENTIFIANTSEXTERNES>" + fin},
      {"source hors plage", entete + utilisateur + u"<IDENTIFIANTSEXTERNES><IDENTIFIANTEXTERNE numero=\"1\" utilisateur=\"1\" source=\"5\" identifiant=\"x\"/></IDENTIFIANTSEXTERNES>" + fin},
      {"droits incorrects", entete + u"<PROFILS><PROFIL numero=\"1\" nom=\"P\" autorisation=\"0\" deconnexionAuto=\"1\" delaiDeconnexion=\"60\"><DROITS genre=\"0\" connexion=\"1\" valeurs=\"0G\"/></PROFIL></PROFILS>" + fin},
      {"mode de double authentification hors plage", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\" modeDoubleAuthentification=\"3\"/></UTILISATEURS>" + fin},
      {"source de connexion orpheline", entete + utilisateur + u"<SOURCESCONNEXION><SOURCECONNEXION numero=\"1\" utilisateur=\"2\" genre=\"0\" identifiantSysteme=\"p\" datePremiere=\"0\" dateDerniere=\"0\"/></SOURCESCONNEXION>" + fin},
      {"date incorrecte", entete + utilisateur + u"<SOURCESCONNEXION><SOURCECONNEXION numero=\"1\" utilisateur=\"1\" genre=\"0\" identifiantSysteme=\"p\" datePremiere=\"-1\" dateDerniere=\"0\"/></SOURCESCONNEXION>" + fin},
      {"mot de passe de certificat incomplet", entete + u"<UTILISATEURS><UTILISATEUR numero=\"1\" login=\"a\" fonctions=\"1\" aleaCertificat=\"00\"/></UTILISATEURS>" + fin},
  };
  // An exception of another type would fail as much as no exception at all. The case's name goes
  // with the failure, and the loop runs on through the others.
  for (const auto& [nom, texte] : cas) EXPECT_THROW(LireBaseUtilisateursDemonstration(texte), Exception) << nom;
  // The same pieces, consistent, are read.
  const TypeBaseUtilisateursDemonstration base = LireBaseUtilisateursDemonstration(
      entete + serveur + utilisateur + profil +
      u"<AFFECTATIONS><AFFECTATION numero=\"1\" serveurDonnees=\"1\" utilisateur=\"1\" profil=\"1\"/></AFFECTATIONS>" + fin);
  // The assignment points to server, user and profile 1, which are all in the text; the refused
  // one differed by its utilisateur="2" alone.
  EXPECT_EQ(base.Affectations.size(), 1u);
  // Written before the rules and the models' rows were kept: the defaults, none.
  EXPECT_EQ(base.ReglesMotsDePasse.TailleMin, kTailleMinMotDePasseParDefaut);
  // A missing section is not an error: it reads as an empty list, or as the default rules.
  EXPECT_TRUE(base.ModelesAffectations.empty());
  // A base written when a publication kept one local address.
  const TypeBaseUtilisateursDemonstration ancienne = LireBaseUtilisateursDemonstration(
      entete + serveur + u"<PUBLICATIONS><PUBLICATION numero=\"1\" serveurDonnees=\"1\" guid=\"{11111111-2222-3333-4444-555555555555}\" genre=\"1\" nomPublie=\"P\" adresseIp=\"192.168.1.10\"/></PUBLICATIONS>" + fin);
  // The single adresseIp attribute becomes a list of one address, so code that uses the
  // publication has only the list to deal with.
  EXPECT_EQ(ancienne.Publications.at(0).AdressesIpLocales, std::vector<String>{u"192.168.1.10"});
  // Written before users could have an e-mail address or a PIN code: neither.
  ASSERT_EQ(base.Utilisateurs.size(), 1u);
  EXPECT_FALSE(base.Utilisateurs[0].CodePIN);
  EXPECT_TRUE(base.Utilisateurs[0].Email.empty());
  // Nor families, places, addresses or identifiers, nor rights of its own.
  EXPECT_TRUE(base.Familles.empty() && base.Pays.empty() && base.Villes.empty() && base.IdentifiantsExternes.empty());
  // Zero stands for no town. It cannot be taken for a record, since records numbered 0 are
  // refused.
  EXPECT_EQ(base.Utilisateurs[0].Ville, 0u);
  EXPECT_FALSE(base.Groupes[0].DroitsDetailles);
}

// What a console gives the base beyond its school: families, places and
// addresses, contact details, identifiers, rights. Read back value for
// value; the base served over it sends nothing while nothing changes.
TEST(BaseUtilisateursDemonstration, CeQueLesConsolesDonnentSeRelitEtNEnvoieRienSansChangement) {
  RecenserServeurDemonstration();
  TypeBaseUtilisateursDemonstration base = BaseEcoleDemonstration(u"demo", u"demonstration");
  // The fields follow the order of the text's attributes: number, GUID, name, then the genres. The
  // value 3 is accepted where the refused case above has 4.
  base.Familles.push_back({1, GUIDToString(NewGUID()), u"Disciplines", 3});
  // The last field is the number of the family it belongs to; without family 1 the text would be
  // refused as an orphan.
  base.SousFamilles.push_back({1, GUIDToString(NewGUID()), u"Mathématiques", 1});
  // The fields are number, genre, element and rubric. The genre tells which list the element is
  // numbered in: with 0 it is a user, here number 5. The next row uses the other genre, so a
  // reader that took both for the same would show.
  base.RelationsFamilles.push_back({1, 0, 5, 1});
  base.RelationsFamilles.push_back({2, 1, 2, 1});
  base.Pays.push_back({1, u"France", u"Française", u"FR"});
  // The code may be empty, but the nationality has to differ from the other country's or the
  // reader would refuse the text.
  base.Pays.push_back({2, u"Belgique", u"Belge", u""});
  base.Regions.push_back({1, u"Bretagne"});
  base.Villes.push_back({1, u"Rennes"});
  base.IdentifiantsExternes.push_back({1, 5, static_cast<uint8_t>(SI_Saml), u"lpetit@idp.example"});
  // Kept as a reference because the comparisons after the reading take their expected values from
  // it; no user may be added to the list until then.
  TypeUtilisateurBaseDemonstration& u = base.Utilisateurs[4];
  u.Adresses[0] = u"1 place de la \"Mairie\" & <co>";
  u.Adresses[3] = u"BP 12";
  u.CodePostal = u"35000";
  // These three are the numbers of places added just above. The country is 2 while the town and
  // the region are 1, so a country read from another field would show.
  u.Ville = 1;
  u.Region = 1;
  u.Pays = 2;
  u.IndicatifFixe = u"33";
  u.TelephoneFixe = u"0299000000";
  u.IndicatifPortable = u"33";
  u.TelephonePortable = u"612345678";
  u.ChangementMotDePasseForce = true;
  u.AccesConsoleHebergement = true;
  // The random part is drawn first because the fingerprint is computed from it. Both must be set:
  // the reader refuses a certificate password that has only one of the two.
  u.AleaCertificat = TypeSecretAuthentification::NouvelAlea();
  u.EmpreinteCertificat = TypeSecretAuthentification::CalculerEmpreinte(TypeMotDePasseChiffre::Create(u"x"),
                                                                        u.AleaCertificat, false);
  // A date with a fraction, exact in binary: a writer that kept whole numbers only would lose the
  // half.
  u.DateCertificat = 45123.5;
  // Set on the next user and not on u, so that the two users have different settings and one read
  // into the other is noticed below.
  base.Utilisateurs[5].ModeDoubleAuthentification = static_cast<uint8_t>(MGDA_Inactive);
  u.AleaCodePIN = TypeSecretAuthentification::NouvelAlea();
  u.EmpreinteCodePIN = TypeSecretAuthentification::CalculerEmpreinte(TypeMotDePasseChiffre::Create(u"1234"),
                                                                     u.AleaCodePIN, false);
  u.CodePIN = true;
  // The second field is the user's number and has to exist in the base, or the text is refused.
  // The two dates differ, so the first and the last connection cannot be swapped unseen.
  base.SourcesConnexion.push_back({1, 5, static_cast<uint8_t>(GSC_Navigateur), u"poste-12", u"Firefox", u"CDI",
                                   45000.25, 45100.75});
  TypeGroupeBaseDemonstration& g = base.Groupes[1];
  // Marks the rights as the profile's own. One console kind is then filled and the others are left
  // alone, to check that each kind keeps its own values.
  g.DroitsDetailles = true;
  g.ConnexionAutorisee[GCM_Ostra] = true;
  // The rights are kept in the text as hexadecimal. The leading 0 byte must not be dropped, and
  // 0xAB needs both of its digits.
  g.Droits[GCM_Ostra] = {0, 1, 0xAB};
  g.DeconnexionAuto = true;
  g.DelaiDeconnexion = 600;

  const TypeBaseUtilisateursDemonstration relue =
      LireBaseUtilisateursDemonstration(EcrireBaseUtilisateursDemonstration(base));
  const TypeUtilisateurBaseDemonstration& r = relue.Utilisateurs[4];
  // Goes over all four lines, the two empty ones included, so their positions are checked as well.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Adresses[i], u.Adresses[i]) << i;
  EXPECT_EQ(r.CodePostal, u.CodePostal);
  EXPECT_EQ(std::tuple(r.Ville, r.Region, r.Pays), std::tuple(1u, 1u, 2u));
  EXPECT_EQ(std::tuple(r.IndicatifFixe, r.TelephoneFixe, r.IndicatifPortable, r.TelephonePortable),
            std::tuple(u.IndicatifFixe, u.TelephoneFixe, u.IndicatifPortable, u.TelephonePortable));
  EXPECT_TRUE(r.ChangementMotDePasseForce);
  EXPECT_TRUE(r.AccesConsoleHebergement);
  EXPECT_EQ(r.EmpreinteCertificat.GetHexa(), u.EmpreinteCertificat.GetHexa());
  EXPECT_DOUBLE_EQ(r.DateCertificat, u.DateCertificat);
  // The forced change was asked for the user before this one; here it must still be off, while
  // this user's own mode is kept.
  EXPECT_FALSE(relue.Utilisateurs[5].ChangementMotDePasseForce);
  EXPECT_EQ(relue.Utilisateurs[5].ModeDoubleAuthentification, static_cast<uint8_t>(MGDA_Inactive));
  EXPECT_TRUE(r.CodePIN);
  EXPECT_EQ(r.EmpreinteCodePIN.GetHexa(), u.EmpreinteCodePIN.GetHexa());
  ASSERT_EQ(relue.SourcesConnexion.size(), 1u);
  const TypeSourceConnexionBaseDemonstration& c = relue.SourcesConnexion[0];
  EXPECT_EQ(std::tuple(c.Utilisateur, c.Genre, c.IdentifiantSysteme, c.LibelleSysteme, c.LibelleSaisi),
            std::tuple(5u, static_cast<uint8_t>(GSC_Navigateur), String(u"poste-12"), String(u"Firefox"), String(u"CDI")));
  EXPECT_DOUBLE_EQ(c.DatePremiere, 45000.25);
  EXPECT_DOUBLE_EQ(c.DateDerniere, 45100.75);
  ASSERT_EQ(relue.Familles.size(), 1u);
  EXPECT_EQ(relue.Familles[0].Nom, u"Disciplines");
  EXPECT_EQ(relue.Familles[0].Genres, 3);
  ASSERT_EQ(relue.SousFamilles.size(), 1u);
  EXPECT_EQ(relue.SousFamilles[0].Guid, base.SousFamilles[0].Guid);
  ASSERT_EQ(relue.RelationsFamilles.size(), 2u);
  // The tuple compares values with their types, hence the uint8_t for the genre. This second
  // relation is the one that points to element 2 of the other genre.
  EXPECT_EQ(std::tuple(relue.RelationsFamilles[1].Genre, relue.RelationsFamilles[1].Element), std::tuple(uint8_t{1}, 2u));
  ASSERT_EQ(relue.Pays.size(), 2u);
  EXPECT_EQ(std::tuple(relue.Pays[0].Nom, relue.Pays[0].Nationalite, relue.Pays[0].Code),
            std::tuple(String(u"France"), String(u"Française"), String(u"FR")));
  EXPECT_EQ(relue.Villes.at(0).Nom, u"Rennes");
  EXPECT_EQ(relue.Regions.at(0).Nom, u"Bretagne");
  ASSERT_EQ(relue.IdentifiantsExternes.size(), 1u);
  EXPECT_EQ(relue.IdentifiantsExternes[0].Identifiant, u"lpetit@idp.example");
  const TypeGroupeBaseDemonstration& h = relue.Groupes[1];
  // Opens one console kind and not the other: a reader that applied the rights to every kind would
  // fail on the last part.
  EXPECT_TRUE(h.DroitsDetailles && h.ConnexionAutorisee[GCM_Ostra] && !h.ConnexionAutorisee[GCM_VODURIZOZEV]);
  EXPECT_EQ(h.Droits[GCM_Ostra], (std::vector<uint8_t>{0, 1, 0xAB}));
  EXPECT_TRUE(h.Droits[GCM_VODURIZOZEV].empty());
  EXPECT_TRUE(h.DeconnexionAuto);
  EXPECT_EQ(h.DelaiDeconnexion, 600u);
  EXPECT_FALSE(relue.Groupes[0].DroitsDetailles);

  // Served from the base that was read back, not from the one built in memory, so the check also
  // covers what the trip through the text might have altered.
  TBaseServieDemonstration servie(relue);
  // Kept from one call to the next: it tells Synchroniser which base number each record has, and
  // Synchroniser brings it up to date with the commands it produces.
  TypeNumerotationBaseDemonstration numeros = servie.Numerotation();
  TBytes commandes;
  servie.Synchroniser(relue, numeros, commandes);
  EXPECT_TRUE(commandes.empty()) << commandes.size();
  // A place no user points to any more goes once the user moved away from it.
  TypeBaseUtilisateursDemonstration autre = relue;
  // The user leaves country 2 before that country is taken out of the list, otherwise the base
  // would hold an address that points to nothing. The erased entry, at index 1, is number 2.
  autre.Utilisateurs[4].Pays = 1;
  autre.Pays.erase(autre.Pays.begin() + 1);
  servie.Synchroniser(autre, numeros, commandes);
  // The buffer was empty after the first call, so whatever it holds now comes from this change.
  EXPECT_FALSE(commandes.empty());
  // Two countries were served and one remains: the numbering drops the deleted one instead of
  // keeping a number with no record.
  EXPECT_EQ(numeros.Pays.size(), 1u);
}

// Charger takes the base to fall back on and a text for the warning. On a file it cannot read it
// returns that base, fills the warning and moves the file aside under another name, so its content
// can still be looked at.
TEST(StockageBaseUtilisateursDemonstration, UnFichierEndommageEstMisDeCoteEtLaBaseInitialeReprend) {
  const fs::path dossier = nvtest::FreshFolder("base-endommagee");
  TStockageBaseUtilisateursDemonstration stockage(dossier);
  { std::ofstream(stockage.Fichier()) << "<BASEUTILISATEURSDEMONSTRATION version=\"1\"><UTILISATEURS><UTILISATEUR numero=\"0\""; }
  // The fallback is made by the caller; the storage does not build a school itself.
  const TypeBaseUtilisateursDemonstration defaut = BaseEcoleDemonstration(u"demo", u"demonstration");
  String avertissement;
  const TypeBaseUtilisateursDemonstration base = stockage.Charger(defaut, avertissement);
  EXPECT_EQ(base.Utilisateurs.size(), defaut.Utilisateurs.size());
  EXPECT_NE(avertissement.find(u"est endommagée"), String::npos) << ToUtf8(avertissement);
  // The usual name must be free again: the damaged file was moved, not copied, and the next start
  // will not trip over it.
  EXPECT_FALSE(fs::exists(stockage.Fichier()));
  // Counts the names that begin with this prefix, find() giving 0 only for a match at the start.
  // Exactly one is expected: kept, and kept once.
  size_t aCote = 0;
  for (const auto& e : fs::directory_iterator(dossier))
    aCote += e.path().filename().string().find("base-utilisateurs.xml.endommage-") == 0;
  EXPECT_EQ(aCote, 1u);
  // Saving after the damage must work and make the file anew, which gives the checks below a file
  // to look at.
  stockage.Enregistrer(base);
  struct stat etat {};
  // Stops if the file is not there, since its mode would then mean nothing. The mask 0777 used
  // next leaves out the file type bits and keeps the permissions.
  ASSERT_EQ(::stat(stockage.Fichier().c_str(), &etat), 0);
  // The fingerprints are in it: the server's account alone reads it.
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
}

// A writer killed at any moment leaves the previous base or the new one, whole.
TEST(StockageBaseUtilisateursDemonstration, UnEcrivainTueNeLaissePasDeFichierAMoitieEcrit) {
  const fs::path dossier = nvtest::FreshFolder("base-tuee");
  TypeBaseUtilisateursDemonstration petite = BaseEcoleDemonstration(u"demo", u"demonstration");
  // Same school with 3000 users more, so the number of users alone tells which of the two bases
  // was read.
  TypeBaseUtilisateursDemonstration grande = petite;
  AjouterUtilisateursGeneres(grande, 3000);
  // Saved before the first child starts: a child killed before it finished its first save still
  // leaves a whole base to read.
  TStockageBaseUtilisateursDemonstration(dossier).Enregistrer(petite);
  // A fixed seed gives the same series of delays at each run. The point of the save at which the
  // kill falls still depends on the machine, hence several tries.
  std::mt19937 alea(12345);
  // Each try waits between 20 ms and just under 100 ms (20000 plus 0 to 79999 microseconds) before
  // the kill. The file left by one try is the starting point of the next.
  for (int essai = 0; essai < 8; ++essai) {
    const pid_t fils = ::fork();
    // On failure fork() returns -1, and the kill further down must not be reached with it:
    // kill(-1, ...) addresses every process the user may signal.
    ASSERT_GE(fils, 0);
    // The child never leaves this block, so it does not go on with the rest of the test as a
    // second copy of the program.
    if (fils == 0) {
      TStockageBaseUtilisateursDemonstration stockage(dossier);
      // No end condition: only SIGKILL ends it. Even turns write the large base and odd ones the
      // small, so each save replaces the file with a different content and a mixture would show.
      for (int i = 0;; ++i) stockage.Enregistrer(i % 2 ? petite : grande);
    }
    ::usleep(20000 + alea() % 80000);
    ::kill(fils, SIGKILL);
    // The child is waited for before anything is read, so no writer is still at work on the file
    // and no ended process is left behind.
    int statut = 0;
    ::waitpid(fils, &statut, 0);
    TStockageBaseUtilisateursDemonstration stockage(dossier);
    String avertissement;
    // The fallback is an empty base: if the file were refused, the result would have no user and
    // match neither size, besides the warning.
    const TypeBaseUtilisateursDemonstration lue = stockage.Charger({}, avertissement);
    EXPECT_TRUE(avertissement.empty()) << ToUtf8(avertissement);
    EXPECT_TRUE(lue.Utilisateurs.size() == petite.Utilisateurs.size() ||
                lue.Utilisateurs.size() == grande.Utilisateurs.size())
        << lue.Utilisateurs.size();
  }
}

// The stream the consoles read (BaseServieDemonstrationTest reads it as a console does), and
// the base numbers of the records, which follow their order whatever gaps the records' numbers have.
TEST(FluxBaseDemonstration, LaConsoleRelitLaBaseAvecLesNumerosQueLeServeurAttend) {
  RecenserServeurDemonstration();
  TypeBaseUtilisateursDemonstration base = BaseEcoleDemonstration(u"demo", u"demonstration");
  // A record deleted: the numbers of the records have a gap.
  const uint32_t supprime = base.Utilisateurs[4].Numero;
  // The deleted user's assignments go with it, since one that points to a missing user makes an
  // inconsistent base. They are found by the number saved before the record is erased.
  std::erase_if(base.Affectations, [&](const TypeAffectationBaseDemonstration& a) { return a.Utilisateur == supprime; });
  // Taken from the middle of the list, not its end, so that records with higher numbers follow the
  // gap.
  base.Utilisateurs.erase(base.Utilisateurs.begin() + 4);
  TypeNumerotationBaseDemonstration numeros;
  // Fills numeros as it builds the stream: for each record, a pair whose second part is the base
  // number it was given.
  const TBytes flux = ConstruireFluxBaseDemonstration(base, &numeros);
  EXPECT_GT(flux.size(), 1000u);
  // One pair for each record left and none for the deleted one. The loop below also needs this
  // count, as it runs over the pairs.
  ASSERT_EQ(numeros.Utilisateurs.size(), base.Utilisateurs.size());
  // Base numbers follow the records' order, increasing.
  for (size_t i = 1; i < numeros.Utilisateurs.size(); ++i)
    EXPECT_LT(numeros.Utilisateurs[i - 1].second, numeros.Utilisateurs[i].second);
}

// Brought again to the base it was made from, the served base sends no
// command (each ciphering of a login or an address differs: they are not
// enciphered anew while unchanged); a changed address is a command.
TEST(FluxBaseDemonstration, UneBaseInchangeeNEnvoieAucuneCommande) {
  RecenserServeurDemonstration();
  const TypeBaseUtilisateursDemonstration base = BaseEcoleDemonstration(u"demo", u"demonstration");
  // Makes its own stream and numbering from the base; the calls below compare the base they are
  // given with what is already served.
  TBaseServieDemonstration servie(base);
  TypeNumerotationBaseDemonstration numeros = servie.Numerotation();
  TBytes commandes;
  servie.Synchroniser(base, numeros, commandes);
  // An empty buffer means no command at all. On failure the size shows how much was sent.
  EXPECT_TRUE(commandes.empty()) << commandes.size();
  // Another address is a change of that user's article.
  TypeBaseUtilisateursDemonstration autre = base;
  // Picks the user by the PIN code flag, which a single one of the school's has, so exactly one
  // record differs from the base served.
  for (TypeUtilisateurBaseDemonstration& u : autre.Utilisateurs)
    if (u.CodePIN) u.Email = u"n.garnier@lycee-demo.example";
  // The same numbering is passed on, and the buffer was found empty just before, so the bytes now
  // in it come from the new address.
  servie.Synchroniser(autre, numeros, commandes);
  EXPECT_FALSE(commandes.empty());
}
