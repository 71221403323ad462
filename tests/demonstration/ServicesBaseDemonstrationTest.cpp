// What a console changes in the user base `norvane-demo` serves beyond its
// users and profiles, over its real pipe: the base's password rules, the
// assignment models applied to its data server, a publication's listening
// settings. Each change reaches the console's copy at once, is read back by a
// new reading, and is still there once the program is killed and started
// again on the same folder.
#include <gtest/gtest.h>

#include "tests/demonstration/BaseServieDemonstrationEssai.h"
#include "userbase/login/I_ServiceParametresSaisieMotsDePasse.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/services/I_ServiceModeleServeurDonnees.h"
#include "userbase/services/I_ServiceServeurDonnees.h"
#include "userbase/tables/TableUTI_ModeleAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"

namespace {

using essai_demo::BaseServieDemonstrationTest;
using essai_demo::Message;
using essai_demo::TCopieBase;
using essai_demo::TServiceWebDemo;
using nvtest::TEntitePossedee;

// No state or set-up of its own: the derived class gives these tests their own suite name over the
// shared fixture.
class ServicesBaseDemonstrationTest : public BaseServieDemonstrationTest {};

// The rules as the copy holds them: length, options, lifetime, policy.
std::string ReglesDe(const TCopieBase& ACopie) {
  // Read through the copy at each call, so calling this again inside a wait sees the rules change.
  TParametresSaisieMotsDePasse* p = ACopie.Base()->ParametresSaisieMotsDePasse();
  // The order of the four parts is fixed by the literals the tests compare with: "10/11/330/0" is
  // a length of 10, the option set as the number 11, a lifetime of 330 and policy 0. One string
  // checks the four rules together, and a failure prints them all.
  return std::to_string(p->GetTailleMinMotDePasse()) + "/" +
         std::to_string(TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(p->GetOptionsGenerationMotDePasse())) +
         "/" + std::to_string(p->GetDureeMaximumMotDePasse()) + "/" +
         std::to_string(static_cast<int>(p->GetPolitiqueChangementMotDePassePerime()));
}

// Each user's profile on that data server, as "login:profile" in login order.
std::string AffectationsDe(const TCopieBase& ACopie, uint32_t AServeur) {
  // The map sorts by login, so the text does not depend on the order of the rows and two readings
  // can be compared with ==. It keeps one profile per login: a second row for the same user on
  // that server would replace the first.
  std::map<String, String> profils;
  for (uint32_t n : ACopie.Base()->Affectations()->Numeros()) {
    TypeAffectationUtilisateur a{};
    TypeGroupeUtilisateurs g{};
    if (!ACopie.Base()->Affectations()->TryGetArticle(n, a) || a.NumeroServeurDonnees != AServeur) continue;
    // The result is not tested. As g is declared anew for each row, the name of the previous row's
    // profile cannot be carried over to this one.
    ACopie.Base()->Groupes()->TryGetArticle(a.NumeroGroupeUtilisateurs, g);
    profils[ACopie.Article(a.NumeroUtilisateur).SecretAuthentification.Login.GetValeur()] = g.Nom;
  }
  std::string texte;
  // Each entry ends with a space, the last one too. The tests search for and erase
  // "lecteur:Consultation " with that space, so a change of separator here must be made there as
  // well.
  for (const auto& [login, profil] : profils) texte += ToUtf8(login) + ":" + ToUtf8(profil) + " ";
  return texte;
}

// The first model whose name is equal under ==, or 0 when there is none. Tests that need the model
// assert that the number is not 0 before using it.
uint32_t ModeleNomme(TCopieBase& ACopie, StringView ANom) {
  for (uint32_t n : ACopie.Base()->ModelesServeursDonnees()->Numeros()) {
    TypeModeleServeurDonnees m{};
    if (ACopie.Base()->ModelesServeursDonnees()->TryGetArticle(n, m) && m.NomModeleServeurDonnees == ANom) return n;
  }
  return 0;
}

// Returns a copy of the record, so a later change is seen only by calling this again. When no name
// matches, the record is an empty one; the listening test checks Ident against 0 to tell the two
// apart.
TypeServeurSecondaire PublicationNommee(TCopieBase& ACopie, StringView ANom) {
  for (uint32_t n : ACopie.Base()->ServeursSecondaires()->Numeros()) {
    TypeServeurSecondaire p{};
    if (ACopie.Base()->ServeursSecondaires()->TryGetArticle(n, p) && p.NomPublie == ANom) return p;
  }
  return {};
}

}  // namespace

// Three runs of the program: the rules are set by demo, refused to a teacher, then read again and
// put back to the defaults. Each block closes its run before the next one starts.
TEST_F(ServicesBaseDemonstrationTest, LesReglesDesMotsDePasseSontGardeesEtAppliquees) {
  // Built with the same EnsembleEnCardinal as ReglesDe, so the expected text follows the option
  // numbers if they change. The final 2 is PCMMP_ForcerChangement cast to an integer.
  const std::string reglees = "12/" +
                              std::to_string(TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(
                                  {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                   OGMDP_AvecAuMoinsUnCaractereSpecial})) +
                              "/200/2";
  {
    TDemoConnectee demo;
    // A fatal failure inside DemarrerConnecte leaves only that function. The macro ends the test
    // here, before anything uses a demo that did not start.
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
    auto& [serveur, entite] = demo;
    // Declared after demo, hence destroyed before it: the copy never outlives the entity it was
    // made from.
    TCopieBase copie(entite.get());
    // The product's defaults at first.
    EXPECT_EQ(ReglesDe(copie), "10/11/330/0");
    auto service = copie.Service<IServiceParametresSaisieMotsDePasse>();
    service->ModifierTailleMinMotDePasse(12);
    service->ModifierOptionsGenerationMotDePasse(
        {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial});
    service->ModifierDureeMaximumMotDePasse(200);
    service->SetPolitiqueChangementMotDePassePerime(PCMMP_ForcerChangement);
    // The copy follows at once, without a new reading.
    EXPECT_TRUE(Attendre([&] { return ReglesDe(copie) == reglees; }, 10000)) << ReglesDe(copie);
    // What no screen offers is refused with the reason, and changes nothing.
    EXPECT_EQ(Message([&] { service->ModifierTailleMinMotDePasse(9); }),
              u"Valeur incorrecte pour la règle « Taille minimum des mots de passe » : 9");
    // Refused after 200 was accepted; the new reading at the end of the block must still show 200.
    EXPECT_EQ(Message([&] { service->ModifierDureeMaximumMotDePasse(0); }),
              u"Valeur incorrecte pour la règle « Durée de vie maximale des mots de passe » : 0");
    // A new password is checked against the rules as set: 12 characters, a special one.
    const uint32_t emma = copie.Utilisateur(u"emma.robert");
    // "Robert2026x" has 11 characters and no special one, so it breaks both rules. The test does
    // not fix the wording of the refusal, only that there is one.
    EXPECT_NE(Message([&] {
                copie.Service<IServiceUtilisateur>()->AffecterMotDePassePersonnalise(
                    emma, TypeMotDePasseChiffre::Create(u"Robert2026x"), 0);
              }),
              u"(aucune erreur)");
    // The hyphen brings it to 12 characters and supplies the special one. Called without Message,
    // so an exception here fails the test.
    copie.Service<IServiceUtilisateur>()->AffecterMotDePassePersonnalise(
        emma, TypeMotDePasseChiffre::Create(u"Robert-2026x"), 0);
    // A new copy is read instead of the one the changes were pushed to. It also shows that the two
    // refused values left nothing behind.
    EXPECT_EQ(ReglesDe(TCopieBase(entite.get())), reglees);
  }
  {
    // A teacher changes nothing.
    TDemoConnectee demo;
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"lucas.petit"));
    auto& [serveur, entite] = demo;
    TCopieBase copie(entite.get());
    EXPECT_EQ(ReglesDe(copie), reglees);
    // The expected text is about rights, not about the value, though 8 is even lower than the 9
    // refused above: the user's rights must be judged before the value.
    EXPECT_EQ(Message([&] { copie.Service<IServiceParametresSaisieMotsDePasse>()->ModifierTailleMinMotDePasse(8); }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
  }
  // Started again: the rules as set.
  TDemoConnectee demo;
  ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
  auto& [serveur, entite] = demo;
  TCopieBase copie(entite.get());
  EXPECT_EQ(ReglesDe(copie), reglees);
  // Kept for the end, since it wipes the settings whose survival has just been checked.
  copie.Service<IServiceParametresSaisieMotsDePasse>()->ReInitialiserParDefaut();
  EXPECT_TRUE(Attendre([&] { return ReglesDe(copie) == "10/11/330/0"; }, 10000)) << ReglesDe(copie);
}

TEST_F(ServicesBaseDemonstrationTest, UnModeleDAffectationsEstAppliqueAuServeurDeDonnees) {
  // Declared outside the blocks because the last run compares its own assignments with what the
  // first run left.
  std::string apresRentree;
  {
    TDemoConnectee demo;
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
    auto& [serveur, entite] = demo;
    TCopieBase copie(entite.get());
    const uint32_t lycee = copie.Base()->ServeursDonnees()->ChercherParNomSysteme(u"SRV-LYCEE");
    const uint32_t rentree = ModeleNomme(copie, u"Modèle de rentrée");
    ASSERT_NE(lycee, 0u);
    ASSERT_NE(rentree, 0u);
    // The school's model has its rows: everybody's assignment but the reader's.
    EXPECT_FALSE(copie.Base()->ModelesAffectations()->GroupesDuModele(rentree).empty());
    const std::string avant = AffectationsDe(copie, lycee);
    // A fatal check: without this entry, the find below would return npos and erase would throw.
    ASSERT_NE(avant.find("lecteur:Consultation "), std::string::npos) << avant;
    // The reader assigned elsewhere meanwhile, a teacher moved: the model puts them back as it has them.
    const uint32_t lucas = copie.Utilisateur(u"lucas.petit");
    uint32_t affectation = 0;
    // Comes after avant was taken, so avant holds the profile Lucas had before the move, which the
    // model must give back to him.
    copie.Service<IServiceAffectationUtilisateur>()->AffecterUtilisateurAuGroupe(
        lycee, lucas, copie.Base()->Groupes()->ChercherParNom(u"Vie scolaire"), affectation);
    copie.Service<IServiceServeurDonnees>()->AppliquerUnModele(lycee, rentree);
    apresRentree = avant;
    // Applying a model replaces the server's assignments and does not merely add to them: the
    // reader, who has no row in it, must lose his. The expected text is therefore avant without
    // that one entry.
    apresRentree.erase(apresRentree.find("lecteur:Consultation "), std::string("lecteur:Consultation ").size());
    EXPECT_TRUE(Attendre([&] { return AffectationsDe(copie, lycee) == apresRentree; }, 10000))
        << AffectationsDe(copie, lycee);

    // The assignments as they stand, saved as a model of their own, with their rows.
    uint32_t nouveau = 0;
    copie.Service<IServiceModeleServeurDonnees>()->CreerDepuisServeurDonneesEtNom(lycee, u"Modèle de juin", nouveau);
    // The new model is saved from assignments that now match the school's model, so both must have
    // the same number of rows. The wait is for the rows to reach the copy.
    EXPECT_TRUE(Attendre([&] {
      return copie.Base()->ModelesAffectations()->ListerAffectationsModele(nouveau).size() ==
             copie.Base()->ModelesAffectations()->ListerAffectationsModele(rentree).size();
    }, 10000));
    // Differs from "Modèle de juin" in case only: the server must ignore case when it looks for a
    // duplicate name, whereas ModeleNomme compares with ==.
    EXPECT_EQ(Message([&] {
                copie.Service<IServiceModeleServeurDonnees>()->CreerDepuisServeurDonneesEtNom(lycee, u"modèle de JUIN",
                                                                                              nouveau);
              }),
              u"Un modèle de ce nom existe déjà");
    // Saving a model and failing to save a second one must leave the server's assignments alone.
    EXPECT_EQ(AffectationsDe(TCopieBase(entite.get()), lycee), apresRentree);
  }
  {
    // A teacher applies no model.
    TDemoConnectee demo;
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"lucas.petit"));
    auto& [serveur, entite] = demo;
    TCopieBase copie(entite.get());
    const uint32_t lycee = copie.Base()->ServeursDonnees()->ChercherParNomSysteme(u"SRV-LYCEE");
    EXPECT_EQ(Message([&] {
                copie.Service<IServiceServeurDonnees>()->AppliquerUnModele(lycee, ModeleNomme(copie, u"Modèle de juin"));
              }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
  }
  // Started again: the assignments and both models as they were.
  TDemoConnectee demo;
  ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
  auto& [serveur, entite] = demo;
  TCopieBase copie(entite.get());
  const uint32_t lycee = copie.Base()->ServeursDonnees()->ChercherParNomSysteme(u"SRV-LYCEE");
  EXPECT_EQ(AffectationsDe(copie, lycee), apresRentree);
  const uint32_t juin = ModeleNomme(copie, u"Modèle de juin");
  // Without this check, the comparison below could be made on the rows of model 0.
  ASSERT_NE(juin, 0u);
  // Must stay before the deletion below, which takes rows out of the models.
  EXPECT_EQ(copie.Base()->ModelesAffectations()->ListerAffectationsModele(juin).size(),
            copie.Base()->ModelesAffectations()->ListerAffectationsModele(ModeleNomme(copie, u"Modèle de rentrée")).size());
  // A user deleted leaves the models too.
  copie.Service<IServiceUtilisateur>()->Supprimer(copie.Utilisateur(u"hugo.richard"));
  // Juin was saved while hugo.richard was still assigned; applied now, it must not bring him back.
  copie.Service<IServiceServeurDonnees>()->AppliquerUnModele(lycee, juin);
  EXPECT_TRUE(Attendre([&] { return AffectationsDe(copie, lycee).find("hugo.richard") == std::string::npos; }, 10000));
  // An empty list would also satisfy the wait above. Finding a teacher with her profile, in a new
  // reading, shows that the model was really applied.
  EXPECT_NE(AffectationsDe(TCopieBase(entite.get()), lycee).find("sophie.bernard:Enseignants"), std::string::npos);
}

TEST_F(ServicesBaseDemonstrationTest, LesParametresDEcouteDUnePublicationSontGardes) {
  const String nom = u"Lycée - Site public";
  // A label for the failure message and the test of one setting. The same list serves three times:
  // on the pushed copy, on a new reading and after the restart.
  struct Attendu {
    const char* champ;
    std::function<bool(const TypeParametresPublication&)> vu;
  };
  const std::vector<Attendu> attendus = {
      {"port", [](const TypeParametresPublication& p) { return p.PortTcpEcoute == 8443; }},
      {"chiffre", [](const TypeParametresPublication& p) { return p.Chiffre; }},
      {"adresses locales",
       [](const TypeParametresPublication& p) {
         // Vector equality depends on order, so the addresses must come back in the order they
         // were sent.
         return p.AdressesIPLocale == std::vector<String>{u"192.168.1.20", u"10.0.0.5"};
       }},
      {"adresse d'écoute", [](const TypeParametresPublication& p) { return p.AdresseIPEcoute == u"10.0.0.5"; }},
      {"adresse d'administration", [](const TypeParametresPublication& p) { return p.AdresseIPEcouteAdmin == u"10.0.0.5"; }},
      {"port d'administration", [](const TypeParametresPublication& p) { return p.PortTcpAdmin == 8444; }},
      {"poste", [](const TypeParametresPublication& p) { return p.NomMachineLocal == u"srv-web"; }},
      {"URL publique", [](const TypeParametresPublication& p) { return p.AdressePublique == u"https://lycee.example/site"; }},
      {"port public", [](const TypeParametresPublication& p) { return p.PortTcpPublic == 443; }},
  };
  // The record is fetched once, so the settings are all checked on the same state. EXPECT lets the
  // loop go on after a failure, and each one is named, as in "relus : port".
  auto verifier = [&](TCopieBase& ACopie, const char* AQuand) {
    const TypeParametresPublication p = PublicationNommee(ACopie, nom).ParametresPublication;
    for (const Attendu& a : attendus) EXPECT_TRUE(a.vu(p)) << AQuand << " : " << a.champ;
  };
  {
    TDemoConnectee demo;
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
    auto& [serveur, entite] = demo;
    TCopieBase copie(entite.get());
    const uint32_t n = PublicationNommee(copie, nom).Ident;
    ASSERT_NE(n, 0u);
    auto service = copie.Service<IServiceServeurSecondaire>();
    service->ModifierPortTcpEcouteDonnees(n, 8443);
    service->ModifierChiffre(n, true);
    service->ModifierAdressesIpLocalesDonnees(n, {u"192.168.1.20", u"10.0.0.5"});
    service->ModifierAdresseIpEcouteDonnees(n, u"10.0.0.5");
    service->ModifierAdresseIpEcouteAdminDonnees(n, u"10.0.0.5");
    service->ModifierPortTcpEcouteAdminDonnees(n, 8444);
    service->ModifierNomMachineLocaleDonnees(n, u"srv-web");
    service->ModifierUrlPubliqueDonnees(n, u"https://lycee.example/site");
    service->ModifierPortTcpPublicDonnees(n, 443);
    EXPECT_EQ(Message([&] { service->ModifierUrlPubliqueDonnees(n, u"lycee.example"); }),
              u"L'adresse saisie ne respecte pas la syntaxe d'une URL publique : elle doit impérativement commencer "
              u"par «http://» ou «https://».");
    // The public port is the last setting sent, and its arrival is taken as the sign that the
    // earlier ones have arrived too. If the calls above are reordered, wait for whichever comes
    // last.
    EXPECT_TRUE(Attendre([&] { return PublicationNommee(copie, nom).ParametresPublication.PortTcpPublic == 443; }, 10000));
    verifier(copie, "poussés");
    TCopieBase relue(entite.get());
    verifier(relue, "relus");
  }
  TDemoConnectee demo;
  ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
  auto& [serveur, entite] = demo;
  TCopieBase copie(entite.get());
  verifier(copie, "après redémarrage");
}
