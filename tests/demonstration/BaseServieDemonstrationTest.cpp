// The user base `norvane-demo` serves, over its real pipe: a console logs in
// with the demonstration account, reads the base as the console's loading
// does (the secret asked of the server, the commands' target named), calls
// the controller's services on it and reads it back; the program is then
// killed and started again on the same folder, and the change is still
// there. A teacher's change is refused with the server's message, and the
// supervisor survives a bulk deletion.
#include <gtest/gtest.h>

#include "tests/demonstration/BaseServieDemonstrationEssai.h"

namespace {

using essai_demo::BaseServieDemonstrationTest;
using essai_demo::Message;
using essai_demo::Numeros;
using essai_demo::TCopieBase;
using essai_demo::TServiceWebDemo;
using nvtest::TEntitePossedee;

}  // namespace

TEST_F(BaseServieDemonstrationTest, UnChangementEstReluEtSurvitAUnNouveauDemarrage) {
  {
    auto serveur = Demarrer();
    ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
    TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
    Connecter(entite, u"demo");
    TCopieBase copie(entite.get());
    // The school, as made at first start.
    const uint32_t lucas = copie.Utilisateur(u"lucas.petit");
    ASSERT_NE(lucas, 0u);
    ASSERT_NE(copie.Utilisateur(u"SPR"), 0u);
    EXPECT_EQ(copie.Article(lucas).Nom, u"Petit");
    // The demonstration account logs in as the server's administrator; on the base it is its record.
    EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->Supprimer(copie.Utilisateur(u"demo")); }),
              u"Il est impossible de supprimer l'utilisateur connecté !");
    // A deletion leaves a gap in the numbers; the numbers after it still name the right users.
    copie.Service<IServiceUtilisateur>()->Supprimer(copie.Utilisateur(u"sophie.bernard"));
    copie.Service<IServiceUtilisateur>()->ModifierNom(lucas, u"Petit-Durand");
    uint32_t cree = 0;
    copie.Service<IServiceUtilisateur>()->Creer(u"Mme", u"Nouvelle", u"Anne", TypeLoginChiffre::Create(u"anne.nouvelle"),
                                                TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_Enseignant}, cree);
    EXPECT_NE(cree, 0u);
    uint32_t profil = 0;
    copie.Service<IServiceGroupeUtilisateurs>()->Creer(GA_Consult, u"Parents", {}, {}, profil);
    // Read back by a fresh copy.
    TCopieBase relue(entite.get());
    EXPECT_EQ(relue.Article(relue.Utilisateur(u"lucas.petit")).Nom, u"Petit-Durand");
    EXPECT_EQ(relue.Utilisateur(u"sophie.bernard"), 0u);
    EXPECT_NE(relue.Utilisateur(u"anne.nouvelle"), 0u);
    EXPECT_NE(relue.Base()->Groupes()->ChercherParNom(u"Parents"), 0u);
    // The server is the school's web-service publication: the console finds its publication by its identifier.
    EXPECT_EQ(NomPublicationDe(relue, serveur->Guid()), u"Lycée - Espace numérique");
    Guid = serveur->Guid();
  }
  // A base written before the server knew itself as that publication: linked again at start.
  {
    TStockageBaseUtilisateursDemonstration stockage(Racine / "demonstration");
    String avertissement;
    TypeBaseUtilisateursDemonstration ancienne = stockage.Charger({}, avertissement);
    for (TypePublicationBaseDemonstration& p : ancienne.Publications)
      if (p.Genre == GSS_ServeurServiceWeb) p.Guid = GUIDToString(NewGUID());
    stockage.Enregistrer(ancienne);
  }
  // Killed (the test server's stop), started again on the same folder.
  auto serveur = Demarrer();
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  EXPECT_EQ(serveur->Guid(), Guid);
  TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
  Connecter(entite, u"demo");
  TCopieBase copie(entite.get());
  EXPECT_EQ(NomPublicationDe(copie, serveur->Guid()), u"Lycée - Espace numérique");
  EXPECT_EQ(copie.Article(copie.Utilisateur(u"lucas.petit")).Nom, u"Petit-Durand");
  EXPECT_EQ(copie.Utilisateur(u"sophie.bernard"), 0u);
  EXPECT_NE(copie.Utilisateur(u"anne.nouvelle"), 0u);
  // A super administrator draws a new PIN code, given in clear once (see LUtilisateurAuCodePIN... below).
  String code;
  copie.Service<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(
      copie.Utilisateur(kLoginCodePINDemonstration), true, code);
  EXPECT_EQ(code.size(), 6u);
  // After the restart the numbers are the new stream's: a change by number reaches the right user.
  copie.Service<IServiceUtilisateur>()->ModifierPrenom(copie.Utilisateur(u"hugo.richard"), u"Victor");
  TCopieBase relue(entite.get());
  EXPECT_EQ(relue.Article(relue.Utilisateur(u"hugo.richard")).Prenom, u"Victor");
  EXPECT_EQ(relue.Article(relue.Utilisateur(u"lucas.petit")).Prenom, u"Lucas");
  // The publications of the data server, renamed.
  uint32_t publication = 0;
  for (uint32_t n : relue.Base()->ServeursSecondaires()->Numeros()) {
    TypeServeurSecondaire p{};
    if (relue.Base()->ServeursSecondaires()->TryGetArticle(n, p) && p.NomPublie == u"Lycée - Site public") publication = n;
  }
  ASSERT_NE(publication, 0u);
  relue.Service<IServiceServeurSecondaire>()->ModifierNomPublie(publication, u"Lycée - Portail");
  EXPECT_EQ(Message([&] { relue.Service<IServiceServeurSecondaire>()->ModifierNomPublie(publication, u"Lycée - Espace numérique"); }),
            u"Une publication de ce nom existe déjà.");
  // The file on disk holds the change, written whole.
  const TypeBaseUtilisateursDemonstration surDisque = [&] {
    String avertissement;
    return TStockageBaseUtilisateursDemonstration(Racine / "demonstration").Charger({}, avertissement);
  }();
  bool portail = false;
  for (const TypePublicationBaseDemonstration& p : surDisque.Publications) portail |= p.NomPublie == u"Lycée - Portail";
  EXPECT_TRUE(portail);
}

// The teacher secured by a PIN code, as the console's copy holds it: the
// two-factor mode the users list's PIN letter asks for and the e-mail address
// the letter goes to, deciphered by the copy's own cipher; a new code is drawn
// for that user only, and the article stays as it was after other changes.
TEST_F(BaseServieDemonstrationTest, LUtilisateurAuCodePINEstLuParLaConsoleAvecSonAdresse) {
  auto serveur = Demarrer();
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
  Connecter(entite, u"demo");
  TCopieBase copie(entite.get());
  const uint32_t pin = copie.Utilisateur(kLoginCodePINDemonstration);
  ASSERT_NE(pin, 0u);
  const TypeUtilisateur article = copie.Article(pin);
  EXPECT_EQ(article.Nom, u"Garnier");
  EXPECT_EQ(article.Prenom, u"Nathalie");
  EXPECT_EQ(article.GestionDoubleAuthentification.Mode, MGDA_SaisieCodePIN);
  EXPECT_EQ(copie.Base()->DechiffrerChaineSensible(article.Email), kEmailCodePINDemonstration);
  // The others have chosen no mode and have no address.
  const uint32_t emma = copie.Utilisateur(u"emma.robert");
  EXPECT_NE(copie.Article(emma).GestionDoubleAuthentification.Mode, MGDA_SaisieCodePIN);
  EXPECT_TRUE(copie.Base()->DechiffrerChaineSensible(copie.Article(emma).Email).empty());

  String code;
  copie.Service<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(pin, true, code);
  ASSERT_EQ(code.size(), 6u);
  for (char16_t c : code) EXPECT_TRUE(c >= u'0' && c <= u'9') << ToUtf8(code);
  EXPECT_EQ(
      Message([&] { copie.Service<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(emma, true, code); }),
      u"La réinitialisation du code PIN est impossible car cet utilisateur n'a pas choisi la stratégie de "
      u"saisie d'un code PIN.");

  copie.Service<IServiceUtilisateur>()->ModifierNom(emma, u"Robert-Garnier");
  ASSERT_TRUE(Attendre([&] { return copie.Article(emma).Nom == u"Robert-Garnier"; }, 10000));
  TCopieBase relue(entite.get());
  EXPECT_EQ(relue.Article(pin).GestionDoubleAuthentification.Mode, MGDA_SaisieCodePIN);
  EXPECT_EQ(relue.Base()->DechiffrerChaineSensible(relue.Article(pin).Email), kEmailCodePINDemonstration);
}

TEST_F(BaseServieDemonstrationTest, UnEnseignantNePeutRienChangerEtLeSuperviseurResteToujours) {
  auto serveur = Demarrer();
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  {
    TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
    Connecter(entite, u"lucas.petit");
    TCopieBase copie(entite.get());
    const uint32_t emma = copie.Utilisateur(u"emma.robert");
    EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->ModifierNom(emma, u"X"); }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
    EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->Supprimer(emma); }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
    uint32_t profil = 0;
    EXPECT_EQ(Message([&] { copie.Service<IServiceGroupeUtilisateurs>()->Creer(GA_Admin, u"Moi", {}, {}, profil); }),
              u"Vos droits sont insuffisants pour effectuer cette modification.");
    TCopieBase relue(entite.get());
    EXPECT_EQ(relue.Article(relue.Utilisateur(u"emma.robert")).Nom, u"Robert");
  }
  // An administrator through a profile cannot touch a super administrator; the supervisor goes by no path.
  TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
  Connecter(entite, u"claire.martin");
  TCopieBase copie(entite.get());
  const uint32_t spr = copie.Utilisateur(u"SPR");
  const uint32_t demo = copie.Utilisateur(u"demo");
  const uint32_t marc = copie.Utilisateur(u"marc.laurent");
  EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->Supprimer(demo); }),
            u"Vos droits sont insuffisants pour supprimer un superadministrateur !");
  String code;
  EXPECT_EQ(Message([&] { copie.Service<IServiceGestionDoubleAuthentification>()->ReInitialiserCodePIN(marc, false, code); }),
            u"Seul un superadministrateur peut réinitialiser un code PIN");
  EXPECT_EQ(Message([&] { copie.Service<IServiceUtilisateur>()->Supprimer(spr); }),
            u"Il est impossible de supprimer l'utilisateur Superviseur !");
  const String bulk = Message([&] { copie.Service<IServiceUtilisateur>()->SupprimerTableau({spr, marc}); });
  EXPECT_NE(bulk.find(u"Il est impossible de supprimer l'utilisateur Superviseur !"), String::npos) << ToUtf8(bulk);
  TCopieBase relue(entite.get());
  EXPECT_NE(relue.Utilisateur(u"SPR"), 0u);
  EXPECT_NE(relue.Utilisateur(u"demo"), 0u);
  EXPECT_EQ(relue.Utilisateur(u"marc.laurent"), 0u);
}

TEST_F(BaseServieDemonstrationTest, DixMilleUtilisateursGeneresSontServis) {
  auto serveur = Demarrer({"--utilisateurs", "10000"});
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  TEntitePossedee<TServiceWebDemo> entite = Entite(serveur->Tube());
  Connecter(entite, u"demo");
  TCopieBase copie(entite.get());
  EXPECT_NE(copie.Utilisateur(u"utilisateur.10000"), 0u);
  EXPECT_GE(copie.Base()->Utilisateurs()->GetNombre(), 10000);
  // A change among them reaches the copy without a new reading.
  const uint32_t dernier = copie.Utilisateur(u"utilisateur.10000");
  copie.Service<IServiceUtilisateur>()->ModifierNom(dernier, u"Dix-Mille");
  EXPECT_TRUE(Attendre([&] { return copie.Article(dernier).Nom == u"Dix-Mille"; }, 10000));
}

// Two consoles hold a copy each: what one changes, the server's commands
// bring into both copies at once, without reading the base again.
TEST_F(BaseServieDemonstrationTest, UnChangementEstPousseAuxCopiesDesDeuxConsoles) {
  auto serveur = Demarrer();
  ASSERT_TRUE(serveur->Pret()) << serveur->LigneAnnonce();
  TEntitePossedee<TServiceWebDemo> a = Entite(serveur->Tube());
  Connecter(a, u"demo");
  TEntitePossedee<TServiceWebDemo> b = Entite(serveur->Tube());
  Connecter(b, u"claire.martin");
  TCopieBase ca(a.get());
  TCopieBase cb(b.get());
  const uint32_t lucas = ca.Utilisateur(u"lucas.petit");
  const uint32_t marc = ca.Utilisateur(u"marc.laurent");
  ASSERT_NE(lucas, 0u);
  ASSERT_EQ(cb.Utilisateur(u"lucas.petit"), lucas);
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
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) { return c.Utilisateur(u"anne.nouvelle") == anne; }));
  EXPECT_EQ(cb.Article(anne).Prenom, u"Anne");

  // A profile, then an assignment to it (the profiles and assignments screens).
  uint32_t parents = 0;
  ca.Service<IServiceGroupeUtilisateurs>()->Creer(GA_Consult, u"Parents", {}, {}, parents);
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) { return c.Base()->Groupes()->ChercherParNom(u"Parents") == parents; }));
  const std::vector<uint32_t> serveurs = Numeros(ca.Base()->ServeursDonnees());
  ASSERT_FALSE(serveurs.empty());
  uint32_t affectation = 0;
  cb.Service<IServiceAffectationUtilisateur>()->AffecterUtilisateurAuGroupe(serveurs.front(), anne, parents, affectation);
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) {
    TypeAffectationUtilisateur x{};
    return c.Base()->Affectations()->TryGetArticle(affectation, x) && x.NumeroUtilisateur == anne &&
           x.NumeroGroupeUtilisateurs == parents;
  }));

  // A deletion through the second: gone from both, its assignments with it.
  cb.Service<IServiceUtilisateur>()->Supprimer(marc);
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
  EXPECT_TRUE(dansLesDeux([&](TCopieBase& c) { return c.Article(anne).Prenom == u"Anna"; }));

  // A refused change moves nothing.
  EXPECT_EQ(Message([&] { cb.Service<IServiceUtilisateur>()->Supprimer(cb.Utilisateur(u"demo")); }),
            u"Vos droits sont insuffisants pour supprimer un superadministrateur !");
  Patienter(300);
  EXPECT_NE(ca.Utilisateur(u"demo"), 0u);
  EXPECT_NE(cb.Utilisateur(u"demo"), 0u);

  // The pushed copies are the base a new reading gives, number for number.
  TCopieBase relue(a.get());
  for (TCopieBase* c : {&ca, &cb}) {
    EXPECT_EQ(Numeros(c->Base()->Utilisateurs()), Numeros(relue.Base()->Utilisateurs()));
    EXPECT_EQ(Numeros(c->Base()->Groupes()), Numeros(relue.Base()->Groupes()));
    EXPECT_EQ(Numeros(c->Base()->Affectations()), Numeros(relue.Base()->Affectations()));
    for (uint32_t n : relue.Base()->Utilisateurs()->Numeros()) {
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
  void SurNotificationCommandes(const TBytes&, const GUID&) override { ++Recues; }
  int Recues = 0;
};

// Subscribed as the console's loading subscribes its copy.
RefPtr<TRecepteurCommandesEssai> EcouterCommandes(TGestionServeurAdministre* AEntite) {
  RefPtr<TRecepteurCommandesEssai> recepteur = New<TRecepteurCommandesEssai>();
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<INotifieurCSCommandesModifications>::TypeInterface()).get());
  auto* signale = dynamic_cast<TGestionServeurAdministreSignale*>(AEntite);
  RefPtr<IInterlocuteur> pair = AEntite->GetInterlocuteur(8);
  RefPtr<TObjInvocateurMultipleInterface> invocateur =
      signale && pair && (pair->GetFonctions() & TGestionServeurAdministreSignale::kFonctionAdministration)
          ? signale->GetInvocateurNotifications(description)
          : pair->GetGestionnaireInvocateursCS()->GetInvocateurService(description);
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
  ASSERT_TRUE(Attendre([&] { return anonyme->EstConnecte(); })) << ToUtf8(anonyme->DerniereErreur());
  RefPtr<TRecepteurCommandesEssai> chezLoguee = EcouterCommandes(loguee.get());
  RefPtr<TRecepteurCommandesEssai> chezAnonyme = EcouterCommandes(anonyme.get());
  TCopieBase copie(loguee.get());
  const uint32_t lucas = copie.Utilisateur(u"lucas.petit");
  ASSERT_NE(lucas, 0u);

  copie.Service<IServiceUtilisateur>()->ModifierNom(lucas, u"Petit-Martin");
  ASSERT_TRUE(Attendre([&] { return chezLoguee->Recues > 0; }, 10000));
  Patienter(300);
  EXPECT_EQ(chezAnonyme->Recues, 0);
}
