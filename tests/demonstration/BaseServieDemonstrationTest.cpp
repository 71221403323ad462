// The user base `norvane-demo` serves, over its real pipe: a console logs in
// with the demonstration account, reads the base as the console's loading
// does (the secret asked of the server, the commands' target named), calls
// the controller's services on it and reads it back; the program is then
// killed and started again on the same folder, and the change is still
// there. A teacher's change is refused with the server's message, and the
// supervisor survives a bulk deletion.
#include <gtest/gtest.h>

#include "tests/demonstration/BaseServieDemonstrationEssai.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/update/RecensementMiseAJour.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/remote/InvocateurMultiple.h"
#include "database/InitialisationDatabase.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "demonstration/userbase/BaseUtilisateursDemonstration.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Guid.h"
#include "tests/administration/CopieBaseServie.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/services/I_ServiceFamilleBU.h"
#include "userbase/services/I_ServiceIdSourceIdentifiant.h"
#include "userbase/services/I_ServicePaysBU.h"
#include "userbase/services/I_ServiceRegionBU.h"
#include "userbase/services/I_ServiceRelationFamilleBU.h"
#include "userbase/services/I_ServiceSousFamilleBU.h"
#include "userbase/services/I_ServiceVilleBU.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_SourceConnexionConnue.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_VilleBU.h"

namespace fs = std::filesystem;

namespace {

using essai_demo::BaseServieDemonstrationTest;
using essai_demo::Message;
using essai_demo::Numeros;
using essai_demo::TCopieBase;
using essai_demo::TServiceWebDemo;
using nvtest::TEntitePossedee;

}  // namespace

// The phases share one test because they share one folder: the base is changed through a running
// program, its file is edited while no program runs, then a second start must show both the
// changes and the repaired link. The blocks end the first server and its connection before the
// file is touched, so the order of the phases matters.
TEST_F(BaseServieDemonstrationTest, UnChangementEstReluEtSurvitAUnNouveauDemarrage) {
  {
    // Declared inside the block on purpose: the server and the logged-in entity it holds are gone
    // at the closing brace, before the storage below opens the same folder.
    TDemoConnectee demo;
    // A fatal assertion inside a helper returns from the helper alone. The macro stops the test
    // here as well, so nothing below runs on a server that did not start or a login that failed.
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
    // Bound by reference: `serveur` and `entite` name the members of `demo`, which keeps them for
    // the rest of the block.
    auto& [serveur, entite] = demo;
    TCopieBase copie(entite.get());
    // The school, as made at first start.
    const uint32_t lucas = copie.Utilisateur(u"lucas.petit");
    // A login lookup that answers 0 is read as "no such user" throughout these tests, so 0 must
    // never be passed on as a user's number.
    ASSERT_NE(lucas, 0u);
    ASSERT_NE(copie.Utilisateur(u"SPR"), 0u);
    EXPECT_EQ(copie.Article(lucas).Nom, u"Petit");
    // The demonstration account logs in as the server's administrator; on the base it is its record.
    EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->Supprimer(copie.Utilisateur(u"demo")); }),
              u"Il est impossible de supprimer l'utilisateur connecté !");
    // A deletion leaves a gap in the numbers; the numbers after it still name the right users.
    copie.Service<IServiceUtilisateur>()->Supprimer(copie.Utilisateur(u"sophie.bernard"));
    // `lucas` was read before the deletion just above and is used after it without a new lookup,
    // so the call would reach somebody else if deleting a user renumbered the others.
    copie.Service<IServiceUtilisateur>()->ModifierNom(lucas, u"Petit-Durand");
    // Starts at 0 so that the check after the call proves the service wrote the new user's number
    // into it.
    uint32_t cree = 0;
    copie.Service<IServiceUtilisateur>()->Creer(u"Mme", u"Nouvelle", u"Anne", TypeLoginChiffre::Create(u"anne.nouvelle"),
                                                TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_Enseignant}, cree);
    EXPECT_NE(cree, 0u);
    // Needed for the service's out parameter; the profile itself is looked up by name in the fresh
    // copy.
    uint32_t profil = 0;
    copie.Service<IServiceGroupeUtilisateurs>()->Creer(GA_Consult, u"Parents", {}, {}, profil);
    // Read back by a fresh copy.
    TCopieBase relue(entite.get());
    // Looked up again by login instead of reusing `lucas`, so the new reading must agree on both
    // the login and the changed name.
    EXPECT_EQ(relue.Article(relue.Utilisateur(u"lucas.petit")).Nom, u"Petit-Durand");
    EXPECT_EQ(relue.Utilisateur(u"sophie.bernard"), 0u);
    EXPECT_NE(relue.Utilisateur(u"anne.nouvelle"), 0u);
    EXPECT_NE(relue.Base()->Groupes()->ChercherParNom(u"Parents"), 0u);
    // The server is the school's web-service publication: the console finds its publication by its identifier.
    EXPECT_EQ(NomPublicationDe(relue, serveur->Guid()), u"Lycée - Espace numérique");
    // Kept in the fixture because `serveur` ends with this block; the restarted server must
    // announce the same identifier.
    Guid = serveur->Guid();
  }
  // A base written before the server knew itself as that publication: linked again at start.
  {
    // Opens the stored base directly, with no server on the folder. The block closes the storage
    // again before `Demarrer` reads what it wrote.
    TStockageBaseUtilisateursDemonstration stockage(Racine / "demonstration");
    String avertissement;
    TypeBaseUtilisateursDemonstration ancienne = stockage.Charger({}, avertissement);
    // Web-service publications receive a fresh identifier that cannot match the server's own,
    // while the other kinds keep theirs. The lookup by `serveur->Guid()` after the restart can
    // then succeed only if starting the program links the publication again.
    for (TypePublicationBaseDemonstration& p : ancienne.Publications)
      if (p.Genre == GSS_ServeurServiceWeb) p.Guid = GUIDToString(NewGUID());
    // The whole base is written back, with the rename, the deletion and the creations of the first
    // phase still in it, so the later checks cover them through this rewrite too.
    stockage.Enregistrer(ancienne);
  }
  // Killed (the test server's stop), started again on the same folder.
  auto serveur = Demarrer();
  // The announcement line is printed on failure, since it is what the program said about its own
  // start.
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  // The server's identity does not come from the publication's stored identifier: that one was
  // replaced above, and the server must still answer with the value it had before.
  EXPECT_EQ(serveur->Guid(), Guid);
  TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
  Connecter(entite, u"demo");
  TCopieBase copie(entite.get());
  EXPECT_EQ(NomPublicationDe(copie, serveur->Guid()), u"Lycée - Espace numérique");
  // The same changes as before the stop, now read from a server that had nothing but the folder to
  // rebuild them from.
  EXPECT_EQ(copie.Article(copie.Utilisateur(u"lucas.petit")).Nom, u"Petit-Durand");
  EXPECT_EQ(copie.Utilisateur(u"sophie.bernard"), 0u);
  EXPECT_NE(copie.Utilisateur(u"anne.nouvelle"), 0u);
  // A super administrator draws a new PIN code, given in clear once (see LUtilisateurAuCodePIN... below).
  String code;
  // `code` is filled by the call. It has to be taken from this answer, because the base is not a
  // place to read it back from.
  copie.Service<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(
      copie.Utilisateur(kLoginCodePINDemonstration), true, code);
  EXPECT_EQ(code.size(), 6u);
  // After the restart the numbers are the new stream's: a change by number reaches the right user.
  copie.Service<IServiceUtilisateur>()->ModifierPrenom(copie.Utilisateur(u"hugo.richard"), u"Victor");
  TCopieBase relue(entite.get());
  EXPECT_EQ(relue.Article(relue.Utilisateur(u"hugo.richard")).Prenom, u"Victor");
  // A second user is checked next to the changed one: had the number been resolved one place off,
  // the new first name could have landed on a neighbour.
  EXPECT_EQ(relue.Article(relue.Utilisateur(u"lucas.petit")).Prenom, u"Lucas");
  // The publications of the data server, renamed.
  uint32_t publication = 0;
  // The publication is searched by its published name, as its number is not known beforehand. A
  // number whose article cannot be read is skipped, and `publication` stays 0 when no name
  // matches, which the assertion below catches before the rename.
  for (uint32_t n : relue.Base()->ServeursSecondaires()->Numeros()) {
    TypeServeurSecondaire p{};
    if (relue.Base()->ServeursSecondaires()->TryGetArticle(n, p) && p.NomPublie == u"Lycée - Site public") publication = n;
  }
  ASSERT_NE(publication, 0u);
  relue.Service<IServiceServeurSecondaire>()->ModifierNomPublie(publication, u"Lycée - Portail");
  // The name asked for is already carried by the web-service publication found above, so the
  // rename must be refused. `Message` gives back the text of the refusal for the comparison.
  EXPECT_EQ(Message([&] { relue.Service<IServiceServeurSecondaire>()->ModifierNomPublie(publication, u"Lycée - Espace numérique"); }),
            u"Une publication de ce nom existe déjà.");
  // The file on disk holds the change, written whole.
  const TypeBaseUtilisateursDemonstration surDisque = [&] {
    String avertissement;
    return TStockageBaseUtilisateursDemonstration(Racine / "demonstration").Charger({}, avertissement);
  }();
  bool portail = false;
  // The comparison binds tighter than `|=`, so the flag gathers one result per publication and
  // stays true once a match was met, whatever follows.
  for (const TypePublicationBaseDemonstration& p : surDisque.Publications) portail |= p.NomPublie == u"Lycée - Portail";
  EXPECT_TRUE(portail);
}

// The teacher secured by a PIN code, as the console's copy holds it: the
// two-factor mode the users list's PIN letter asks for and the e-mail address
// the letter goes to, deciphered by the copy's own cipher; a new code is drawn
// for that user only, and the article stays as it was after other changes.
TEST_F(BaseServieDemonstrationTest, LUtilisateurAuCodePINEstLuParLaConsoleAvecSonAdresse) {
  // The server is started on its initial base, so the values compared below are those the
  // demonstration data gives this teacher.
  TDemoConnectee demo;
  ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
  auto& [serveur, entite] = demo;
  TCopieBase copie(entite.get());
  const uint32_t pin = copie.Utilisateur(kLoginCodePINDemonstration);
  ASSERT_NE(pin, 0u);
  // A local article, taken once: later commands that update the copy do not alter it, so the
  // checks on it describe the state before any change.
  const TypeUtilisateur article = copie.Article(pin);
  EXPECT_EQ(article.Nom, u"Garnier");
  EXPECT_EQ(article.Prenom, u"Nathalie");
  EXPECT_EQ(article.GestionDoubleAuthentification.Mode, MGDA_SaisieCodePIN);
  // The article carries the address enciphered, so it cannot be compared as it stands; the copy's
  // base deciphers it first.
  EXPECT_EQ(copie.Base()->DechiffrerChaineSensible(article.Email), kEmailCodePINDemonstration);
  // The others have chosen no mode and have no address.
  const uint32_t emma = copie.Utilisateur(u"emma.robert");
  // Emma is the counter-example: with no PIN mode and no address she shows that the teacher's
  // values are not simply everybody's, and she is the user whose reset must be refused below.
  EXPECT_NE(copie.Article(emma).GestionDoubleAuthentification.Mode, MGDA_SaisieCodePIN);
  EXPECT_TRUE(copie.Base()->DechiffrerChaineSensible(copie.Article(emma).Email).empty());

  String code;
  copie.Service<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(pin, true, code);
  ASSERT_EQ(code.size(), 6u);
  // Six characters are not enough, each has to be a digit. On a failure the whole code is printed,
  // converted to UTF-8 for the output.
  for (char16_t c : code) EXPECT_TRUE(c >= u'0' && c <= u'9') << ToUtf8(code);
  EXPECT_EQ(
      Message([&] { copie.Service<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(emma, true, code); }),
      u"La réinitialisation du code PIN est impossible car cet utilisateur n'a pas choisi la stratégie de "
      u"saisie d'un code PIN.");

  // The change is made on another user on purpose. It goes through the same copy and storage as
  // the teacher's article, whose mode and address must come out of it untouched.
  copie.Service<IServiceUtilisateur>()->ModifierNom(emma, u"Robert-Garnier");
  // The copy is updated by the server's commands some time after the call returns, so the name is
  // polled instead of being read once.
  ASSERT_TRUE(Attendre([&] { return copie.Article(emma).Nom == u"Robert-Garnier"; }, 10000));
  TCopieBase relue(entite.get());
  EXPECT_EQ(relue.Article(pin).GestionDoubleAuthentification.Mode, MGDA_SaisieCodePIN);
  EXPECT_EQ(relue.Base()->DechiffrerChaineSensible(relue.Article(pin).Email), kEmailCodePINDemonstration);
}

// Three levels of rights meet one server in turn: a teacher is refused everything, an
// administrator is refused whatever touches a super administrator or the supervisor, and that same
// administrator may still delete an ordinary user.
TEST_F(BaseServieDemonstrationTest, UnEnseignantNePeutRienChangerEtLeSuperviseurResteToujours) {
  auto serveur = Demarrer();
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  {
    // The teacher's session lives in its own block, so it has ended when the administrator logs in
    // to the same server.
    TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
    Connecter(entite, u"lucas.petit");
    TCopieBase copie(entite.get());
    const uint32_t emma = copie.Utilisateur(u"emma.robert");
    // The refusals must be the rights message itself: comparing the exact text tells a missing
    // right from a failure for another reason, such as an unknown user.
    EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->ModifierNom(emma, u"X"); }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
    EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->Supprimer(emma); }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
    uint32_t profil = 0;
    // Creating an administrator profile would be a way for the teacher to gain rights, so it is
    // tried as well as the changes to users.
    EXPECT_EQ(Message([&] { copie.Service<IServiceGroupeUtilisateurs>()->Creer(GA_Admin, u"Moi", {}, {}, profil); }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
    // Read anew from the server: the teacher's old copy could look unchanged merely because no
    // command had reached it yet.
    TCopieBase relue(entite.get());
    EXPECT_EQ(relue.Article(relue.Utilisateur(u"emma.robert")).Nom, u"Robert");
  }
  // An administrator through a profile cannot touch a super administrator; the supervisor goes by no path.
  TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
  Connecter(entite, u"claire.martin");
  TCopieBase copie(entite.get());
  // The three numbers are read before any deletion and stand for three cases: the supervisor, a
  // super administrator and an ordinary user.
  const uint32_t spr = copie.Utilisateur(u"SPR");
  const uint32_t demo = copie.Utilisateur(u"demo");
  const uint32_t marc = copie.Utilisateur(u"marc.laurent");
  EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->Supprimer(demo); }),
            u"Vos droits sont insuffisants pour supprimer un superadministrateur !");
  String code;
  // The refusal is about who is asking, not about Marc: the message names the caller's missing
  // role and not the strategy he has or has not chosen.
  EXPECT_EQ(Message([&] { copie.Service<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(marc, false, code); }),
            u"Seul un superadministrateur peut réinitialiser un code PIN");
  EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->Supprimer(spr); }),
            u"Il est impossible de supprimer l'utilisateur Superviseur !");
  // The supervisor comes first in the list and Marc second. The refusal of the first must be
  // reported without stopping the second, which is why Marc is expected to be gone below.
  const String bulk = Message([&] { copie.Service<IServiceUtilisateur>()->SupprimerTableau({spr, marc}); });
  // Searched for inside the message instead of compared whole, because a bulk deletion's report
  // may hold more than this one refusal.
  EXPECT_NE(bulk.find(u"Il est impossible de supprimer l'utilisateur Superviseur !"), String::npos) << ToUtf8(bulk);
  TCopieBase relue(entite.get());
  EXPECT_NE(relue.Utilisateur(u"SPR"), 0u);
  EXPECT_NE(relue.Utilisateur(u"demo"), 0u);
  // The bulk call both failed for one user and succeeded for the other: an error message from it
  // does not mean that nothing was deleted.
  EXPECT_EQ(relue.Utilisateur(u"marc.laurent"), 0u);
}

// A base far larger than the school is generated at start, to check that it can still be read
// whole and that one change in it still travels as a command.
TEST_F(BaseServieDemonstrationTest, DixMilleUtilisateursGeneresSontServis) {
  TDemoConnectee demo;
  ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo", {"--utilisateurs", "10000"}));
  auto& [serveur, entite] = demo;
  TCopieBase copie(entite.get());
  // The last generated login is looked up, so a reading that stopped partway through the 10000
  // would be noticed.
  EXPECT_NE(copie.Utilisateur(u"utilisateur.10000"), 0u);
  // At least, not exactly: the accounts of the school itself are counted along with the 10000
  // generated ones.
  EXPECT_GE(copie.Base()->Utilisateurs()->GetNombre(), 10000);
  // A change among them reaches the copy without a new reading.
  const uint32_t dernier = copie.Utilisateur(u"utilisateur.10000");
  copie.Service<IServiceUtilisateur>()->ModifierNom(dernier, u"Dix-Mille");
  // `copie` is polled and no second copy is made; the new name can therefore reach it only through
  // what the server sends.
  EXPECT_TRUE(Attendre([&] { return copie.Article(dernier).Nom == u"Dix-Mille"; }, 10000));
}

// Two consoles hold a copy each: what one changes, the server's commands
// bring into both copies at once, without reading the base again.
TEST_F(BaseServieDemonstrationTest, UnChangementEstPousseAuxCopiesDesDeuxConsoles) {
  auto serveur = Demarrer();
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  // Two separate connections to one server, under two accounts, so each copy depends on its own
  // stream of commands.
  TEntitePossedee<TServiceWebDemo> a = Entite(serveur->Tube());
  Connecter(a, u"demo");
  TEntitePossedee<TServiceWebDemo> b = Entite(serveur->Tube());
  Connecter(b, u"claire.martin");
  TCopieBase ca(a.get());
  TCopieBase cb(b.get());
  const uint32_t lucas = ca.Utilisateur(u"lucas.petit");
  const uint32_t marc = ca.Utilisateur(u"marc.laurent");
  ASSERT_NE(lucas, 0u);
  // The same user must have the same number in both copies. The checks below rely on it, as they
  // use a single number for `ca` and `cb` alike.
  ASSERT_EQ(cb.Utilisateur(u"lucas.petit"), lucas);
  // True once both copies satisfy the condition in the same pass, and false if that does not
  // happen within the delay. A copy that had the change and lost it again would not count, since
  // both are asked afresh at each attempt.
  auto dansLesDeux = [&](const std::function<bool(TCopieBase&)>& AVu) {
    return Attendre([&] { return AVu(ca) && AVu(cb); }, 10000);
  };

  // A rename through the first console.
  ca.Service<IServiceUtilisateur>()->ModifierNom(lucas, u"Petit-Durand");
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) { return c.Article(lucas).Nom == u"Petit-Durand"; }));

  // A user created through the second: the number it answers names it in both copies.
  uint32_t anne = 0;
  cb.Service<IServiceUtilisateur>()->Creer(u"Mme", u"Nouvelle", u"Anne", TypeLoginChiffre::Create(u"anne.nouvelle"),
                                           TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_Enseignant}, anne);
  ASSERT_NE(anne, 0u);
  // Compares the number found by login with the one the service answered, so a copy that numbered
  // the new user by itself would fail here.
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) { return c.Utilisateur(u"anne.nouvelle") == anne; }));
  // Read without waiting again: the line above has already established that `cb` holds this user.
  EXPECT_EQ(cb.Article(anne).Prenom, u"Anne");

  // A profile, then an assignment to it (the profiles and assignments screens).
  uint32_t parents = 0;
  ca.Service<IServiceGroupeUtilisateurs>()->Creer(GA_Consult, u"Parents", {}, {}, parents);
  // The same check for a profile: both copies must file it under the number given to the first
  // console, which the assignment below then uses.
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) { return c.Base()->Groupes()->ChercherParNom(u"Parents") == parents; }));
  // An assignment is made on a data server, so one is needed. The assertion below protects
  // `front()`, which must not be called on an empty vector.
  const std::vector<uint32_t> serveurs = Numeros(ca.Base()->ServeursDonnees());
  ASSERT_FALSE(serveurs.empty());
  uint32_t affectation = 0;
  // This call comes from the second console and joins a user it created to a profile created by
  // the first, so the server must resolve numbers that came from both.
  cb.Service<IServiceAffectationUtilisateur>()->AffecterUtilisateurAuGroupe(serveurs.front(), anne, parents, affectation);
  // `TryGetArticle` stays false until the command has arrived, and the `&&` then keeps the fields
  // from being compared on an article that was not filled.
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) {
    TypeAffectationUtilisateur x{};
    return c.Base()->Affectations()->TryGetArticle(affectation, x) && x.NumeroUtilisateur == anne &&
           x.NumeroGroupeUtilisateurs == parents;
  }));

  // A deletion through the second: gone from both, its assignments with it.
  cb.Service<IServiceUtilisateur>()->Supprimer(marc);
  // Two conditions in one pass: the login is no longer found, and no readable assignment still
  // carries Marc's number. His number was saved earlier because it can no longer be looked up once
  // he is gone.
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) {
    if (c.Utilisateur(u"marc.laurent") != 0) return false;
    for (uint32_t n : c.Base()->Affectations()->Numeros()) {
      TypeAffectationUtilisateur x{};
      if (c.Base()->Affectations()->TryGetArticle(n, x) && x.NumeroUtilisateur == marc) return false;
    }
    return true;
  }));
  // The numbers after the gap still name the same users in the copies and on the server.
  ca.Service<IServiceUtilisateur>()->ModifierPrenom(anne, u"Anna");
  // The first console changes a user that the second one created, after the deletion, and both
  // copies must show it under the unchanged number.
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) { return c.Article(anne).Prenom == u"Anna"; }));

  // A refused change moves nothing.
  EXPECT_EQ(Message([&] { cb.Service<IServiceUtilisateur>()->Supprimer(cb.Utilisateur(u"demo")); }),
            u"Vos droits sont insuffisants pour supprimer un superadministrateur !");
  // Nothing can be polled when the expected result is that nothing happens. The pause leaves time
  // for a wrongly sent deletion to arrive, without which the two checks below would pass too
  // early.
  Patienter(300);
  EXPECT_NE(ca.Utilisateur(u"demo"), 0u);
  EXPECT_NE(cb.Utilisateur(u"demo"), 0u);

  // The pushed copies are the base a new reading gives, number for number.
  TCopieBase relue(a.get());
  // Equal names would not be enough: the lists of numbers are compared as well, so a copy that
  // missed a command, applied one twice or numbered an article differently stands out against the
  // new reading.
  for (TCopieBase* c : {&ca, &cb}) {
    EXPECT_EQ(Numeros(c->Base()->Utilisateurs()), Numeros(relue.Base()->Utilisateurs()));
    EXPECT_EQ(Numeros(c->Base()->Groupes()), Numeros(relue.Base()->Groupes()));
    EXPECT_EQ(Numeros(c->Base()->Affectations()), Numeros(relue.Base()->Affectations()));
    for (uint32_t n : relue.Base()->Utilisateurs()->Numeros()) {
      // The user's number is printed with a failure, since the loop makes the same check for every
      // user of the base.
      EXPECT_EQ(c->Article(n).Nom, relue.Article(n).Nom) << n;
      EXPECT_EQ(c->Article(n).Prenom, relue.Article(n).Prenom) << n;
    }
  }
}

namespace {

// A console's end of the commands' notification: counts what it receives.
class TRecepteurCommandesEssai : public TAvecInterfaces<TObjetInterfacable, INotifieurCSCommandesModifications> {
 public:
  TRecepteurCommandesEssai() : TAvecInterfaces(true) {}
  // The content is ignored on purpose: the test asks whether a console was sent anything at all,
  // so one more call is all there is to record.
  void SurNotificationCommandes(const TBytes&, const GUID&) override { ++Recues; }
  // Starts at 0 and only goes up: above 0 means that at least one command was delivered, 0 that
  // none was.
  int Recues = 0;
};

// Subscribed as the console's loading subscribes its copy.
RefPtr<TRecepteurCommandesEssai> EcouterCommandes(TGestionServeurAdministre* AEntite) {
  // Held by a counted reference and returned at the end, so the caller keeps the object whose
  // counter it reads after the subscription.
  RefPtr<TRecepteurCommandesEssai> recepteur = New<TRecepteurCommandesEssai>();
  // Describes the notification interface from its own type information. Whichever invoker is
  // chosen below is found by this description, so both routes lead to the same service.
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<INotifieurCSCommandesModifications>::TypeInterface()).get());
  // Gives null when the entity is not of the signalling kind; the choice below then falls to the
  // peer's own invokers.
  auto* signale = dynamic_cast<TGestionServeurAdministreSignale*>(AEntite);
  RefPtr<IInterlocuteur> pair = AEntite->GetInterlocuteur(8);
  // Two routes to the same notifications: an entity of the signalling kind whose peer has the
  // administration function uses its notification invoker, and otherwise the invoker comes from
  // the peer's manager. Both conditions are needed for the first route.
  RefPtr<TObjInvocateurMultipleInterface> invocateur =
      signale && pair && (pair->GetFonctions() & TGestionServeurAdministreSignale::kFonctionAdministration)
          ? signale->GetInvocateurNotifications(description)
          : pair->GetGestionnaireInvocateursCS()->GetInvocateurService(description);
  // The cast selects the notification interface among the object's bases before it is wrapped, so
  // what is subscribed is that interface and not the object's first base.
  invocateur->Abonner(RefPtr<IInterface>(static_cast<INotifieurCSCommandesModifications*>(recepteur.get())), false);
  return recepteur;
}

}  // namespace

// The commands carry the users' names and logins: a console connected but
// not logged in receives none of them, a logged-in one receives each.
TEST_F(BaseServieDemonstrationTest, LesCommandesNeVontQuAuxConsolesLoguees) {
  auto serveur = Demarrer();
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  TEntitePossedee<TServiceWebDemo> loguee = Entite(serveur->Tube());
  Connecter(loguee, u"demo");
  TEntitePossedee<TServiceWebDemo> anonyme = Entite(serveur->Tube());
  // `Connecter` is deliberately not called for this entity. Its connection is awaited all the
  // same, for a console that was not connected would receive nothing whatever the server did.
  ASSERT_TRUE(Attendre([&] { return anonyme->EstConnecte(); })) << ToUtf8(anonyme->DerniereErreur());
  // Both consoles subscribe in the same way and before the change, which leaves the login as the
  // difference between them.
  RefPtr<TRecepteurCommandesEssai> chezLoguee = EcouterCommandes(loguee.get());
  RefPtr<TRecepteurCommandesEssai> chezAnonyme = EcouterCommandes(anonyme.get());
  TCopieBase copie(loguee.get());
  const uint32_t lucas = copie.Utilisateur(u"lucas.petit");
  ASSERT_NE(lucas, 0u);

  copie.Service<IServiceUtilisateur>()->ModifierNom(lucas, u"Petit-Martin");
  // The logged-in console is awaited first: this proves that the change did produce a command.
  // Only then does a count of 0 at the other console mean that it was left out.
  ASSERT_TRUE(Attendre([&] { return chezLoguee->Recues > 0; }, 10000));
  // The command for the other console, if one were sent, could arrive a little later than the
  // first, hence a pause before its counter is read.
  Patienter(300);
  EXPECT_EQ(chezAnonyme->Recues, 0);
}

// ---------------------------------------------------------------------------
// What an administrator gives the base through the users' screens (families,
// places and addresses, contact details, external identifiers, a forced
// password change, a profile's rights...) is kept: the console's copy
// receives it at once, a new reading gives it, and so does the program
// started again on the same folder.

namespace {

// Goes from the login to the number and then to the article at each call and keeps nothing, so a
// polled condition sees the copy as it is at that moment and works on a copy from another start.
TypeUtilisateur ArticleDe(TCopieBase& ACopie, const String& ALogin) { return ACopie.Article(ACopie.Utilisateur(ALogin)); }

// The article type appears only in the result and cannot be deduced from the argument, so callers
// name both types, as in `Articles<TXiFamilleBU, TypeFamilleBU>(...)`. The vector follows the
// order of the table's numbers and leaves out those that cannot be read.
template <class TTable, class TArticle>
std::vector<TArticle> Articles(TTable* ATable) {
  std::vector<TArticle> articles;
  for (uint32_t n : ATable->Numeros()) {
    TArticle a{};
    if (ATable->TryGetArticle(n, a)) articles.push_back(a);
  }
  return articles;
}

}  // namespace

// Tests derived from this class supply two functions: one that makes changes and one that
// recognises them. The second is run on three different copies, one of them after a restart, so it
// should find what it needs by name or login and not rely on what a single copy held.
class BaseTenueDemonstrationTest : public BaseServieDemonstrationTest {
 protected:
  // `AAgir` changes the base through a console logged in as `demo`, whose
  // copy must then hold what `AVoir` looks for (the server's commands); a
  // fresh reading, and a reading after the program was killed and started
  // again, must too.
  void GardeApresRedemarrage(const std::function<void(TCopieBase&)>& AAgir,
                             const std::function<bool(TCopieBase&)>& AVoir) {
    {
      TDemoConnectee demo;
      ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
      auto& [serveur, entite] = demo;
      TCopieBase copie(entite.get());
      // Runs with the copy already filled, so the function can look up the users and profiles of
      // the initial base at once.
      AAgir(copie);
      // An `ASSERT_` that fails inside `AAgir` leaves that function alone. Without this test the
      // polling below would wait out its whole delay for changes that were never completed.
      if (HasFatalFailure()) return;
      // Polled, because this copy is brought up to date by commands; the label tells which of the
      // three readings failed.
      EXPECT_TRUE(Attendre([&] { return AVoir(copie); }, 10000)) << "la copie de la console";
      TCopieBase relue(entite.get());
      // Not polled: the new copy is read from the server, which must already hold everything the
      // calls above have done.
      EXPECT_TRUE(AVoir(relue)) << "une nouvelle lecture";
    }
    // The first server ended with the block above. This one starts on the same folder, and what it
    // knows of the changes can come from there alone.
    TDemoConnectee demo;
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
    auto& [serveur, entite] = demo;
    TCopieBase copie(entite.get());
    EXPECT_TRUE(AVoir(copie)) << "après un nouveau démarrage";
  }
};

TEST_F(BaseTenueDemonstrationTest, LesFamillesLeursRubriquesEtLesRattachementsSontGardes) {
  // Kept under a name because it serves once more after the third start, to show that the
  // teacher's refused attempt left everything in place.
  auto voir = [](TCopieBase& c) {
    const auto familles = Articles<TXiFamilleBU, TypeFamilleBU>(c.Base()->Familles());
    // Exactly one family under its final name: this covers the rename and also the refused
    // duplicate, which would have made two.
    if (familles.size() != 1 || familles[0].Nom != u"Matières") return false;
    if (!(familles[0].GenresFamilles == TypeGenresFamillesBU{GFBU_Utilisateur})) return false;
    const uint32_t famille = familles[0].Ident;
    std::vector<String> rubriques;
    // If an article cannot be read, `s` keeps its empty name, which goes into the list and makes
    // the comparison below fail.
    for (uint32_t r : c.Base()->SousFamilles()->ListerSousFamilles(famille)) {
      TypeSousFamilleBU s{};
      c.Base()->SousFamilles()->TryGetArticle(r, s);
      rubriques.push_back(s.Nom);
    }
    // The order counts: Mathématiques was created before Lettres, yet Lettres is expected first,
    // so the listing does not follow creation. Histoire, created and then deleted, must not
    // appear.
    if (rubriques != std::vector<String>{u"Lettres", u"Mathématiques"}) return false;
    // The relation is checked from both ends: from Lucas to his one rubrique in this family, then
    // from that rubrique back to a single relation. `relations[0]` is the rubrique's number, which
    // is why it can be used for both lookups.
    const auto relations = c.Base()->RelationsFamilles()->ListerSousFamillesElement(
        GFBU_Utilisateur, c.Utilisateur(u"lucas.petit"), famille);
    TypeSousFamilleBU maths{};
    return relations.size() == 1 && c.Base()->SousFamilles()->TryGetArticle(relations[0], maths) &&
           maths.Nom == u"Mathématiques" &&
           c.Base()->RelationsFamilles()->ListerRelationsSousFamille(relations[0]).size() == 1;
  };
  GardeApresRedemarrage(
      [&](TCopieBase& c) {
        // `doublon` serves several times over: for the refused family, then for the number of
        // Histoire, then for Emma's relation. Each deletion must therefore come before its next
        // use.
        uint32_t famille = 0, maths = 0, lettres = 0, relation = 0, doublon = 0;
        // The surrounding spaces and the capital are deliberate: "disciplines" is refused right
        // after, so names are compared without regard to either.
        c.Service<IServiceFamilleBU>()->Creer(u" Disciplines ", TypeGenresFamillesBU{GFBU_Utilisateur}, famille);
        ASSERT_NE(famille, 0u);
        EXPECT_EQ(Message([&] {
                    c.Service<IServiceFamilleBU>()->Creer(u"disciplines", TypeGenresFamillesBU{GFBU_Utilisateur}, doublon);
                  }),
                  u"Cet article existe déjà");
        c.Service<IServiceSousFamilleBU>()->Creer(u"Mathématiques", famille, maths);
        c.Service<IServiceSousFamilleBU>()->Creer(u"Lettres", famille, lettres);
        c.Service<IServiceSousFamilleBU>()->Creer(u"Histoire", famille, doublon);
        // `relation` is only a place for the answer here, as the call is to be refused; it
        // receives its real value further down.
        EXPECT_EQ(Message([&] { c.Service<IServiceSousFamilleBU>()->Creer(u"Lettres", famille, relation); }),
                  u"Cet article existe déjà");
        c.Service<IServiceSousFamilleBU>()->SupprimerTableau({doublon}, OOT_ContinuerSiErreur);
        c.Service<IServiceFamilleBU>()->ModifierNom(famille, u"Matières");
        // The rubriques are the family's; the number answered names them in the copy once the commands came.
        ASSERT_TRUE(Attendre([&] { return c.Base()->SousFamilles()->ListerSousFamilles(famille).size() == 2; }, 10000));
        // Lucas's relation is the one that stays, and it is what makes the deletion of
        // Mathématiques fail below.
        c.Service<IServiceRelationFamilleBU>()->Creer(GFBU_Utilisateur, c.Utilisateur(u"lucas.petit"), maths, relation);
        c.Service<IServiceRelationFamilleBU>()->Creer(GFBU_Utilisateur, c.Utilisateur(u"emma.robert"), lettres, doublon);
        // Removes Emma's relation while Lucas's remains, so a deletion that took more than the
        // number given would show in the relations checked afterwards.
        c.Service<IServiceRelationFamilleBU>()->Supprimer(doublon);
        // A rubrique an element is attached to stays.
        EXPECT_EQ(Message([&] { c.Service<IServiceSousFamilleBU>()->Supprimer(maths); }),
                  u"Tentative de suppression d'un article référencé");
      },
      voir);
  // A teacher changes nothing; deleting the family takes its rubriques and their references with it.
  auto serveur = Demarrer();
  // A third start on the same folder, since the two made by the helper have ended with it.
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  {
    TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
    Connecter(entite, u"lucas.petit");
    TCopieBase copie(entite.get());
    uint32_t n = 0;
    EXPECT_EQ(Message([&] { copie.Service<IServiceFamilleBU>()->Creer(u"Clubs", {}, n); }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
  }
  TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
  Connecter(entite, u"claire.martin");
  TCopieBase copie(entite.get());
  // Checked before the deletion: everything must still be there, or the empty tables expected at
  // the end would prove nothing.
  ASSERT_TRUE(voir(copie));
  const std::vector<uint32_t> familles = Numeros(copie.Base()->Familles());
  // Only the families' numbers are given; the rubriques and the relations must disappear from the
  // copy without being named.
  copie.Service<IServiceFamilleBU>()->SupprimerTableau(familles, OOT_ContinuerSiErreur);
  EXPECT_TRUE(Attendre([&] {
    return copie.Base()->Familles()->GetNombre() == 0 && copie.Base()->SousFamilles()->GetNombre() == 0 &&
           copie.Base()->RelationsFamilles()->GetNombre() == 0;
  }, 10000));
}

TEST_F(BaseTenueDemonstrationTest, LesLieuxEtLAdressePostaleSontGardes) {
  auto voir = [](TCopieBase& c) {
    const TypeUtilisateur u = ArticleDe(c, u"lucas.petit");
    TypePaysBU pays{};
    TypeRegionBU region{};
    TypeVilleBU ville{};
    // Each place is reached through the number stored in Lucas's article, so the chain is checked
    // along with the names. The lookup stands before the name in each `&&`, which fills the
    // article before it is read. Bretagne is still expected although no user points to it: places
    // go when asked, not when unused.
    return c.Base()->DechiffrerChaine(u.Adresse1) == u"12 rue des Écoles" &&
           c.Base()->DechiffrerChaine(u.Adresse2) == u"Bâtiment B" && c.Base()->DechiffrerChaine(u.Adresse4).empty() &&
           c.Base()->DechiffrerChaine(u.CodePostal) == u"69007" &&
           c.Base()->Villes()->TryGetArticle(u.NumeroVille, ville) && ville.Nom == u"Lyon" &&
           c.Base()->Regions()->TryGetArticle(u.NumeroRegion, region) && region.Nom == u"Auvergne-Rhône-Alpes" &&
           c.Base()->Pays()->TryGetArticle(u.NumeroPays, pays) && pays.Nom == u"France" &&
           pays.Nationalite == u"Française" && pays.Code == u"FR" &&
           c.Base()->Villes()->ChercherParNom(u"Lille") == 0 && c.Base()->Regions()->ChercherParNom(u"Bretagne") != 0 &&
           ArticleDe(c, u"emma.robert").NumeroVille == u.NumeroVille;
  };
  GardeApresRedemarrage(
      [&](TCopieBase& c) {
        uint32_t france = 0, ara = 0, bretagne = 0, lyon = 0, lille = 0, autre = 0;
        // Created with a wrong name and a wrong code so that the two corrections after it have
        // something to change; the final check accepts only France and FR.
        c.Service<IServicePaysBU>()->Creer(u"Frence", u"Française", u"F", france);
        c.Service<IServicePaysBU>()->ModifierNom(france, u"France");
        c.Service<IServicePaysBU>()->ModifierCode(france, u"FR");
        // Name and code are both new here and the nationality alone is already taken, so that is
        // enough to refuse a country.
        EXPECT_EQ(Message([&] { c.Service<IServicePaysBU>()->Creer(u"Belgique", u"Française", u"BE", autre); }),
                  u"Cet article existe déjà");
        c.Service<IServiceRegionBU>()->Creer(u"Rhône-Alpes", ara);
        c.Service<IServiceRegionBU>()->ModifierNom(ara, u"Auvergne-Rhône-Alpes");
        c.Service<IServiceRegionBU>()->Creer(u"Bretagne", bretagne);
        c.Service<IServiceVilleBU>()->Creer(u"Lyon", lyon);
        c.Service<IServiceVilleBU>()->Creer(u"Lille", lille);
        // Differs from the existing city by its capital alone: names of cities are compared
        // without regard to case.
        EXPECT_EQ(Message([&] { c.Service<IServiceVilleBU>()->Creer(u"lyon", autre); }), u"Cet article existe déjà");
        // Besides waiting, this checks that the copy files the city under the very number the
        // service answered.
        ASSERT_TRUE(Attendre([&] { return c.Base()->Villes()->ChercherParNom(u"Lille") == lille; }, 10000));
        const uint32_t lucas = c.Utilisateur(u"lucas.petit");
        const uint32_t emma = c.Utilisateur(u"emma.robert");
        auto* service = c.Service<IServiceUtilisateur>().get();
        // The address travels enciphered by the copy's own base, and the check deciphers it
        // through the base of whichever copy is being read.
        service->ModifierAdresse1(lucas, c.Base()->ChiffrerChaine(u"12 rue des Écoles"));
        service->ModifierAdresse2(lucas, c.Base()->ChiffrerChaine(u"Bâtiment B"));
        // Written first and emptied by the next call, so the empty fourth line at the end shows a
        // real clearing and not a field that was never set.
        service->ModifierAdresse4(lucas, c.Base()->ChiffrerChaine(u"à effacer"));
        service->ModifierAdresse4(lucas, TypeChaineChiffree());
        service->ModifierTableauCodePostal({lucas}, c.Base()->ChiffrerChaine(u"69007"), OOT_ContinuerSiErreur);
        // Both users are sent to Lille and then to Lyon. Lille has thus been referenced and no
        // longer is, and must be deletable below, while Lyon is held by two users.
        service->ModifierTableauVille({lucas, emma}, lille, OOT_ContinuerSiErreur);
        service->ModifierTableauVille({lucas, emma}, lyon, OOT_ContinuerSiErreur);
        service->ModifierTableauRegion({lucas}, ara, OOT_ContinuerSiErreur);
        service->ModifierTableauPays({lucas}, france, OOT_ContinuerSiErreur);
        // A place a user points to stays; one nobody points to any more goes.
        EXPECT_EQ(Message([&] { c.Service<IServiceVilleBU>()->Supprimer(lyon); }),
                  u"Tentative de suppression d'un article référencé");
        // Accepted because the move to Lyon left no user on Lille; the final check expects its
        // name to be found no more.
        c.Service<IServiceVilleBU>()->SupprimerTableau({lille}, OOT_ContinuerSiErreur);
      },
      voir);
}

TEST_F(BaseTenueDemonstrationTest, LAdresseEmailEtLesTelephonesSontGardes) {
  GardeApresRedemarrage(
      [&](TCopieBase& c) {
        const uint32_t lucas = c.Utilisateur(u"lucas.petit");
        auto* service = c.Service<IServiceUtilisateur>().get();
        // The e-mail address goes through the sensitive cipher, unlike the postal address, and
        // must be read back with the matching deciphering call.
        service->ModifierEmail(lucas, c.Base()->ChiffrerChaineSensible(u"lucas.petit@lycee-demo.example"));
        service->ModifierIndicatifTelephoneFixe(lucas, u"33");
        // Typed with spaces and kept without them: "04 78 00 00 01" is read back as "0478000001".
        service->ModifierNumeroTelephoneFixe(lucas, u"04 78 00 00 01");
        // The plus sign is dropped: "+33" here and "33" for the landline are both read back as
        // "33".
        service->ModifierIndicatifTelephonePortable(lucas, u"+33");
        service->ModifierNumeroTelephonePortable(lucas, u"6 12 34 56 78");
      },
      [](TCopieBase& c) {
        const TypeUtilisateur u = ArticleDe(c, u"lucas.petit");
        // The numbers are enciphered inside the article, so their getters need the cipher provider
        // of the copy being read.
        IFournisseurChiffreurs* chiffreurs = c.Base()->GetFournisseurChiffreurs().get();
        return c.Base()->DechiffrerChaineSensible(u.Email) == u"lucas.petit@lycee-demo.example" &&
               u.TelephoneFixe.GetIndicatif(chiffreurs) == u"33" && u.TelephoneFixe.GetNumero(chiffreurs) == u"0478000001" &&
               u.TelephonePortable.GetIndicatif(chiffreurs) == u"33" &&
               u.TelephonePortable.GetNumero(chiffreurs) == u"612345678" &&
               // The address the PIN letter goes to is still the teacher's.
               c.Base()->DechiffrerChaineSensible(ArticleDe(c, kLoginCodePINDemonstration).Email) ==
                   kEmailCodePINDemonstration;
      });
}

TEST_F(BaseTenueDemonstrationTest, LesIdentifiantsExternesSontGardesEtEffaces) {
  // Gives an empty string both when the user has no identifier for the source and when the article
  // cannot be read, so the checks for cleared identifiers can simply test for emptiness.
  auto identifiant = [](TCopieBase& c, const String& ALogin, TypeSrcIdentifiant ASource) {
    TypeIdSourceIdentifiant i{};
    const uint32_t n = c.Base()->IdSourcesIdentifiants()->ChercherParUtilisateur(c.Utilisateur(ALogin), ASource);
    return n && c.Base()->IdSourcesIdentifiants()->TryGetArticle(n, i) ? i.Identifiant.GetValeur() : String();
  };
  GardeApresRedemarrage(
      [&](TCopieBase& c) {
        const uint32_t lucas = c.Utilisateur(u"lucas.petit");
        const uint32_t emma = c.Utilisateur(u"emma.robert");
        const uint32_t hugo = c.Utilisateur(u"hugo.richard");
        auto* sources = c.Service<IServiceIdSourceIdentifiant>().get();
        auto* service = c.Service<IServiceUtilisateur>().get();
        // These users have no entry yet for these sources, so `Modifier` also creates. Six
        // identifiers are set in all: three for Lucas, two for Emma and one for Hugo.
        sources->Modifier(lucas, SI_Saml, TypeLoginChiffre::Create(u"lpetit@idp.example"));
        sources->Modifier(lucas, SI_WsFed, TypeLoginChiffre::Create(u"LYCEE\\lpetit"));
        sources->Modifier(emma, SI_Saml, TypeLoginChiffre::Create(u"erobert@idp.example"));
        // The value the refused attempt collides with: "LPétit" differs from "lpetit" by its
        // capitals and its accent, and both are ignored in the comparison.
        service->ModifierIdentifiantCAS(lucas, u"lpetit");
        service->ModifierIdentifiantCAS(emma, u"erobert");
        service->ModifierIdentifiantCAS(hugo, u"hrichard");
        // One identifier of a source per user, compared as the base's index compares them.
        EXPECT_EQ(Message([&] { service->ModifierIdentifiantCAS(emma, u"LPétit"); }),
                  u"Cet identifiant est déjà utilisé par un autre utilisateur.");
        uint32_t cree = 0;
        // The value is new, but Lucas already has an entry for this source. `Creer` refuses a
        // second one whatever it contains.
        EXPECT_EQ(Message([&] { sources->Creer(lucas, SI_Saml, TypeLoginChiffre::Create(u"autre"), cree); }),
                  u"Cet article existe déjà");
        // Cleared for a selection.
        service->EffacerIdentifiantSAMLTableau({emma, hugo});
        // Hugo has no SAML identifier, so the call above also covers a user with nothing to clear.
        // With Emma's two and Hugo's one removed, three of the six remain, all of them Lucas's,
        // which is the count expected at the end.
        service->EffacerIdentifiantCASTableau({emma});
        sources->SupprimerIDSourceIdentifiantDesUtilisateurs({hugo}, SI_Cas, OOT_ContinuerSiErreur);
      },
      [&](TCopieBase& c) {
        return identifiant(c, u"lucas.petit", SI_Saml) == u"lpetit@idp.example" &&
               identifiant(c, u"lucas.petit", SI_WsFed) == u"LYCEE\\lpetit" &&
               identifiant(c, u"lucas.petit", SI_Cas) == u"lpetit" && identifiant(c, u"emma.robert", SI_Saml).empty() &&
               identifiant(c, u"emma.robert", SI_Cas).empty() && identifiant(c, u"hugo.richard", SI_Cas).empty() &&
               c.Base()->IdSourcesIdentifiants()->GetNombre() == 3;
      });
}

TEST_F(BaseTenueDemonstrationTest, LeChangementDeMotDePasseImposeEstGardeJusquAuNouveauMotDePasse) {
  GardeApresRedemarrage(
      [&](TCopieBase& c) {
        // Hugo is among the three although he is given a password next: he must first be forced
        // for the new password to have a state to lift.
        c.Service<IServiceUtilisateur>()->ForcerChangementMotPasseTableau(
            {c.Utilisateur(u"lucas.petit"), c.Utilisateur(u"emma.robert"), c.Utilisateur(u"hugo.richard")}, 0);
        c.Service<IServiceUtilisateur>()->AffecterMotDePassePersonnalise(
            c.Utilisateur(u"hugo.richard"), TypeMotDePasseChiffre::Create(u"Nouveau-Secret-2024"), 0);
      },
      [](TCopieBase& c) {
        // Lucas and Emma are still forced, Hugo no longer is, and Chloé, never named in the calls,
        // shows that the change stayed within the selection.
        return ArticleDe(c, u"lucas.petit").SecretAuthentification.StatutMDP_ == SMDP_ForcerModif &&
               ArticleDe(c, u"emma.robert").SecretAuthentification.StatutMDP_ == SMDP_ForcerModif &&
               ArticleDe(c, u"hugo.richard").SecretAuthentification.StatutMDP_ == SMDP_Personnalise &&
               ArticleDe(c, u"chloe.lefevre").SecretAuthentification.StatutMDP_ == SMDP_Personnalise;
      });
}

TEST_F(BaseTenueDemonstrationTest, LesDroitsDetaillesDUnProfilSontGardes) {
  // Looks the profile up by name in the copy it is given, so it also works after the restart. If
  // the article cannot be read, the default one is returned and the check fails on its missing
  // rights.
  auto profil = [](TCopieBase& c) {
    TypeGroupeUtilisateurs g{};
    c.Base()->Groupes()->TryGetArticle(c.Base()->Groupes()->ChercherParNom(u"Enseignants"), g);
    return g;
  };
  GardeApresRedemarrage(
      [&](TCopieBase& c) {
        const uint32_t enseignants = c.Base()->Groupes()->ChercherParNom(u"Enseignants");
        auto* service = c.Service<IServiceGroupeUtilisateurs>().get();
        // The bytes include a 0 in the middle and a 255 at the end, so a storage that stopped at a
        // zero or mishandled the largest value would not give the same four back.
        service->ModifierDroits(enseignants, GCM_Ostra, {1, 0, 7, 255});
        service->ModifierConnexionAutorisee(enseignants, GCM_Ostra, true);
        // The other module is given the opposite setting and no rights, which shows that each
        // module's values are kept apart.
        service->ModifierConnexionAutorisee(enseignants, GCM_VODURIZOZEV, false);
        service->ModifierOptionsDeconnexionAutomatique(enseignants, true, 900);
      },
      [&](TCopieBase& c) {
        const TypeGroupeUtilisateurs g = profil(c);
        return g.Droits[GCM_Ostra] == std::vector<uint8_t>{1, 0, 7, 255} && g.Droits[GCM_VODURIZOZEV].empty() &&
               g.ConnexionAutorisee[GCM_Ostra] && !g.ConnexionAutorisee[GCM_VODURIZOZEV] && g.DeconnexionAuto &&
               g.DelaiDeconnexion == 900u;
      });
}

// The other changes of a user the console may ask for: none is refused as
// not offered; each is kept, or refused for what it is.
TEST_F(BaseTenueDemonstrationTest, AucuneModificationDUnUtilisateurNEstRefuseeCommeNonProposee) {
  // Shared by reference: the first function stores the password drawn, the second compares the
  // copies with it, and the end of the test searches the file for it. It must therefore outlive
  // both.
  String motDePasse;
  GardeApresRedemarrage(
      [&](TCopieBase& c) {
        const uint32_t lucas = c.Utilisateur(u"lucas.petit");
        auto* service = c.Service<IServiceUtilisateur>().get();
        TypeMotDePasseChiffre certificat;
        service->GenererMotDePasseTelechargementCertificat(lucas, certificat);
        // Read from the answer, the one place where this password is available in clear.
        motDePasse = certificat.GetValeur();
        EXPECT_EQ(motDePasse.size(), 12u);
        service->ModifierAutorisationAccesConsoleHebergement(lucas, true);
        // Set through the user's service, yet read back from the table of external identifiers
        // under the LDAP source.
        service->ModifierIdentifiantLDAP(lucas, u"uid=lpetit,ou=profs");
        service->ForcerChangementMotPasse(c.Utilisateur(u"emma.robert"), 0);
        // Refused for its real reason: the base already has a super administrator. A "not offered"
        // answer would have another text and fail the comparison.
        EXPECT_EQ(Message([&] {
                    service->CreerPremierSuperAdministrateur(u"Nouveau", u"Admin", TypeLoginChiffre::Create(u"admin2"),
                                                             TypeMotDePasseChiffre::Create(u"Secret-2024-x"));
                  }),
                  u"La base utilisateurs a déjà son superadministrateur.");
        // Three arbitrary bytes stand for a definition that cannot be read; the service must say
        // so instead of storing them.
        EXPECT_EQ(Message([&] { service->AffecterDefinitionMotDePasse(lucas, {1, 2, 3}); }),
                  u"Cette définition de mot de passe n'est pas lisible.");
      },
      [&](TCopieBase& c) {
        const TypeUtilisateur u = ArticleDe(c, u"lucas.petit");
        TypeIdSourceIdentifiant ldap{};
        // The number is looked up in the copy under test and not taken from the first phase; it is
        // 0 when no LDAP identifier is recorded.
        const uint32_t n = c.Base()->IdSourcesIdentifiants()->ChercherParUtilisateur(c.Utilisateur(u"lucas.petit"), SI_LDap);
        // The password itself is kept nowhere: the copy knows one was drawn, and when.
        return u.AutorisationAccesConsoleHebergement && !u.MotDePasseTelechargementCertificat.FValeurChiffree.empty() &&
               u.MotDePasseTelechargementCertificat.GetValeur() != motDePasse &&
               static_cast<double>(u.DateGenerationMotDePasseTelechargementCertificat) > 40000.0 &&
               c.Base()->IdSourcesIdentifiants()->TryGetArticle(n, ldap) &&
               ldap.Identifiant.GetValeur() == u"uid=lpetit,ou=profs" &&
               ArticleDe(c, u"emma.robert").SecretAuthentification.StatutMDP_ == SMDP_ForcerModif;
      });
  // The file on disk holds no certificate password in clear.
  std::ifstream fichier(Racine / "demonstration" / "base-utilisateurs.xml");
  // The file is read whole as bytes. The extra parentheses around the first iterator are needed:
  // without them the line would declare a function.
  const std::string texte((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  // The password is converted to UTF-8 first, so the search compares bytes with bytes.
  EXPECT_EQ(texte.find(ToUtf8(motDePasse)), std::string::npos);
}

// The two-factor login's settings of a user: a mode, a PIN code given (its
// fingerprint only), the connection sources the user is known from.
TEST_F(BaseTenueDemonstrationTest, LaDoubleAuthentificationDUnUtilisateurEstGardee) {
  // Builds one tuple per connection source of the user, in the order kind, system identifier,
  // system label, typed label. The texts are deciphered with the copy's own base, which makes the
  // tuples comparable with plain literals.
  auto sources = [](TCopieBase& c, const String& ALogin) {
    std::vector<std::tuple<TypeGenreSourceConnexion, String, String, String>> vues;
    for (const TypeSourceConnexionConnue& s :
         Articles<TXiSourceConnexionConnue, TypeSourceConnexionConnue>(c.Base()->SourcesConnexionConnues()))
      if (s.NumeroUtilisateur == c.Utilisateur(ALogin))
        vues.emplace_back(s.Genre, c.Base()->DechiffrerChaine(s.IdentifiantSysteme),
                          c.Base()->DechiffrerChaine(s.LibelleSysteme), c.Base()->DechiffrerChaine(s.LibelleSaisi));
    return vues;
  };
  GardeApresRedemarrage(
      [&](TCopieBase& c) {
        auto* service = c.Service<IServiceGestionDoubleAuthentification>().get();
        const uint32_t emma = c.Utilisateur(u"emma.robert");
        const uint32_t lucas = c.Utilisateur(u"lucas.petit");
        service->ModifierMode(emma, MGDA_NotificationSeulement);
        // One letter among digits is enough for a refusal. It comes before the valid code, so
        // Lucas's mode at the end owes nothing to this attempt.
        EXPECT_EQ(Message([&] { service->AffecterCodePIN(lucas, c.Base()->ChiffrerChaineSensible(u"12a4")); }),
                  u"Le code PIN ne doit contenir que des chiffres.");
        // Giving a code also chooses the mode: `ModifierMode` is not called for Lucas, and he is
        // nevertheless expected in the PIN mode at the end.
        service->AffecterCodePIN(lucas, c.Base()->ChiffrerChaineSensible(u"482913"));
        service->CreerSourceConnexionConnue(lucas, GSC_Navigateur, c.Base()->ChiffrerChaine(u"Firefox"),
                                            c.Base()->ChiffrerChaine(u"Salle des profs"),
                                            c.Base()->ChiffrerChaine(u"poste-12"));
        service->CreerSourceConnexionConnue(lucas, GSC_ApplicationMobile, c.Base()->ChiffrerChaine(u"Android"),
                                            c.Base()->ChiffrerChaine(u"Téléphone"),
                                            c.Base()->ChiffrerChaine(u"mobile-1"));
        // Both labels differ from the first browser's. The same user, kind and identifier
        // "poste-12" are enough to make it the same source.
        EXPECT_EQ(Message([&] {
                    service->CreerSourceConnexionConnue(lucas, GSC_Navigateur, c.Base()->ChiffrerChaine(u"Chrome"),
                                                        c.Base()->ChiffrerChaine(u"x"),
                                                        c.Base()->ChiffrerChaine(u"poste-12"));
                  }),
                  u"Cet article existe déjà");
        // The source is designated by its kind and identifier, and the typed label alone changes:
        // "Salle des profs" becomes "CDI" while "Firefox" stays.
        service->RenommerSourceConnexionConnue(lucas, GSC_Navigateur, c.Base()->ChiffrerChaine(u"poste-12"),
                                               c.Base()->ChiffrerChaine(u"CDI"));
        // The deletion below finds its target in the copy, so both sources must have arrived there
        // first; otherwise the loop could pass without deleting anything.
        ASSERT_TRUE(Attendre([&] { return sources(c, u"lucas.petit").size() == 2; }, 10000));
        // Deleting needs the source's number, which the creation did not hand back, so it is taken
        // from the copy. `Articles` returns a separate vector, and changes made to the table by
        // incoming commands do not disturb the loop.
        for (const TypeSourceConnexionConnue& s :
             Articles<TXiSourceConnexionConnue, TypeSourceConnexionConnue>(c.Base()->SourcesConnexionConnues()))
          if (s.Genre == GSC_ApplicationMobile) service->SupprimerSourceConnexionConnue(s.Ident);
      },
      [&](TCopieBase& c) {
        using TVue = std::tuple<TypeGenreSourceConnexion, String, String, String>;
        // One source remains of the two created, with its new label. The teacher's mode is checked
        // as well, to show that changing other users' settings left that account alone.
        return ArticleDe(c, u"emma.robert").GestionDoubleAuthentification.Mode == MGDA_NotificationSeulement &&
               ArticleDe(c, u"lucas.petit").GestionDoubleAuthentification.Mode == MGDA_SaisieCodePIN &&
               ArticleDe(c, kLoginCodePINDemonstration).GestionDoubleAuthentification.Mode == MGDA_SaisieCodePIN &&
               sources(c, u"lucas.petit") == std::vector<TVue>{{GSC_Navigateur, u"poste-12", u"Firefox", u"CDI"}};
      });
  // The PIN code is in the file as a fingerprint, never in clear.
  std::ifstream fichier(Racine / "demonstration" / "base-utilisateurs.xml");
  const std::string texte((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  // The digits are those given to Lucas above, searched for as plain text.
  EXPECT_EQ(texte.find("482913"), std::string::npos);
  // The name of the fingerprint's entry must be present, which also proves that the file was
  // really read and that the code was recorded in some form.
  EXPECT_NE(texte.find("empreinteCodePIN"), std::string::npos);
}
