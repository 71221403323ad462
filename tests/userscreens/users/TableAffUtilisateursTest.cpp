// The users list's display table over a real user base held by the console's
// user-base manager: rows per user and section, the section rows and their
// texts, reconfiguration in place, the sort of each kind of column, the
// settling of the families from the settings, and the password column that
// never holds a password in clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/locale/Locale.h"
#include "tests/userscreens/users/UtilisateursEssai.h"
#include "userbase/queries/RequetesVisu_FamilleBU.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using essai_utilisateurs::BaseUtilisateursEssai;
using essai_utilisateurs::TParametresEssai;

namespace {

class TableAffUtilisateursTest : public ::testing::Test {
 protected:
  void Creer(int32_t ATrierPar = ColUtilisateurIdentifiantConnexion) {
    table = std::make_unique<TTableAffUtilisateur>(b.Acces(),
                                                   RefPtr<IGestionParamsAffListeUtilisateurs>(parametres.get()),
                                                   ATrierPar);
  }
  // The sectioned display by that family, as the settings say it.
  void ParRubriques(uint32_t AFamille) {
    parametres->AvecCumul = AFamille != 0;
    parametres->Cumul = AFamille;
    parametres->Courante = AFamille;
    table->Configurer(AFamille != 0, AFamille, AFamille);
  }
  TypeAffUtilisateur Ligne(uint32_t n) {
    TypeAffUtilisateur ligne;
    EXPECT_TRUE(table->XiAff()->LireLigne(n, ligne)) << n;
    return ligne;
  }
  // The visible rows in display order: a section as "[text]", a user by login,
  // with the texts of the sort column completed as the list would.
  std::vector<std::u16string> Affichage(int32_t ACol = ColUtilisateurIdentifiantConnexion) {
    table->MajVisibilitesEtTri();
    std::vector<std::u16string> lignes;
    for (int32_t r = 0;; ++r) {
      const uint32_t n = table->LigneEnNumero(r);
      if (n == 0) break;
      const int32_t colonnes[] = {ACol};
      const TypeAffUtilisateur ligne = table->DoCompleter(n, colonnes);
      lignes.push_back(ligne.FNiveauAff == NA_Rubrique ? u"[" + table->GetTexteChampStd(n, ligne, ACol) + u"]"
                                                       : std::u16string(ligne.LoginUtilisateur));
    }
    return lignes;
  }

  BaseUtilisateursEssai b;
  RefPtr<TParametresEssai> parametres = New<TParametresEssai>();
  std::unique_ptr<TTableAffUtilisateur> table;
};

}  // namespace

TEST_F(TableAffUtilisateursTest, UnUtilisateurDeDeuxRubriquesEstMontreDeuxFoisEtSansRubriqueVientEnDernier) {
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t peinture = b.Rubrique(matieres, u"Peinture");
  const uint32_t musique = b.Rubrique(matieres, u"Musique");
  const uint32_t ana = b.Utilisateur(u"ana", u"Alves");
  const uint32_t bea = b.Utilisateur(u"bea", u"Blanc");
  b.Utilisateur(u"aaron", u"Zola");  // in no rubrique, and first by login
  b.Ranger(ana, matieres, peinture);
  b.Ranger(ana, matieres, musique);
  b.Ranger(bea, matieres, musique);
  Creer();
  table->RubriquesDeployees().Add({0u, peinture, musique});
  ParRubriques(matieres);
  EXPECT_EQ(table->NumerosArticlesDUtilisateurNumero(ana).size(), 2u);
  EXPECT_EQ(table->NumerosArticlesDUtilisateurNumero(bea).size(), 1u);
  EXPECT_EQ(Affichage(), (std::vector<std::u16string>{u"[Musique (2)]", u"ana", u"bea", u"[Peinture (1)]", u"ana",
                                                       u"[Sans rubrique (1)]", u"aaron"}));
  // Whatever the sort column, "Sans rubrique" stays last.
  table->SetColonnesTri({ColUtilisateurNom}, true);
  EXPECT_EQ(Affichage(ColUtilisateurNom), (std::vector<std::u16string>{u"[Musique (2)]", u"ana", u"bea",
                                                                        u"[Peinture (1)]", u"ana",
                                                                        u"[Sans rubrique (1)]", u"aaron"}));
  // Each user row reads its own section.
  for (uint32_t n : table->NumerosArticlesDUtilisateurNumero(ana)) {
    const TypeAffUtilisateur ligne = Ligne(n);
    EXPECT_EQ(Ligne(ligne.FChampParente).NumeroRubrique, ligne.NumeroRubrique);
    EXPECT_NE(table->NumeroArticleDeRubriqueNumero(ligne.NumeroRubrique), 0u);
  }
}

TEST_F(TableAffUtilisateursTest, LAffichageAPlatNAQuUneLigneParUtilisateurEtAucuneSection) {
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t peinture = b.Rubrique(matieres, u"Peinture");
  const uint32_t musique = b.Rubrique(matieres, u"Musique");
  const uint32_t ana = b.Utilisateur(u"ana", u"Alves");
  b.Ranger(ana, matieres, peinture);
  b.Ranger(ana, matieres, musique);
  b.Utilisateur(u"bea", u"Blanc");
  Creer();
  ParRubriques(matieres);
  ParRubriques(0);
  EXPECT_EQ(Affichage(), (std::vector<std::u16string>{u"ana", u"bea"}));
  EXPECT_EQ(table->NombreArticles(), 2);
  EXPECT_EQ(table->NumeroArticleDeRubriqueNumero(0), 0u);
  // A refresh with the same display keeps the rows and their numbers.
  const uint32_t aplat = table->NumerosArticlesDUtilisateurNumero(ana).front();
  ParRubriques(0);
  EXPECT_EQ(table->NumerosArticlesDUtilisateurNumero(ana), std::vector<uint32_t>{aplat});
}

TEST_F(TableAffUtilisateursTest, UnUtilisateurPartiEmporteSaSectionDevenueVide) {
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t peinture = b.Rubrique(matieres, u"Peinture");
  const uint32_t ana = b.Utilisateur(u"ana", u"Alves");
  b.Utilisateur(u"bea", u"Blanc");
  b.Ranger(ana, matieres, peinture);
  Creer();
  table->RubriquesDeployees().Add({0u, peinture});
  ParRubriques(matieres);
  ASSERT_NE(table->NumeroArticleDeRubriqueNumero(peinture), 0u);
  const uint32_t bea = table->NumerosArticlesDUtilisateurNumero(b.Base()->Utilisateurs()->ChercherParLoginTexte(u"bea")).front();
  const uint32_t sansRubrique = table->NumeroArticleDeRubriqueNumero(0);
  b.Base()->RelationsFamilles()->Vider();
  b.Base()->Utilisateurs()->SupprimerArticles(std::vector<uint32_t>{ana});
  ParRubriques(matieres);
  EXPECT_EQ(table->NumeroArticleDeRubriqueNumero(peinture), 0u);
  EXPECT_TRUE(table->NumerosArticlesDUtilisateurNumero(ana).empty());
  // The remaining row was refreshed in place.
  EXPECT_EQ(table->NumeroArticleDeRubriqueNumero(0), sansRubrique);
  EXPECT_EQ(table->NumerosArticlesDUtilisateurNumero(Ligne(bea).NumeroUtilisateur), std::vector<uint32_t>{bea});
  EXPECT_EQ(Affichage(), (std::vector<std::u16string>{u"[Sans rubrique (1)]", u"bea"}));
  // Removing the last row of a section removes the section.
  table->SupprimerArticleUtilisateur(bea);
  EXPECT_EQ(table->NumeroArticleDeRubriqueNumero(0), 0u);
  EXPECT_EQ(table->NombreArticles(), 0);
}

TEST_F(TableAffUtilisateursTest, LeMotDePasseTrieParLoginEtLesHomonymesAussi) {
  b.Utilisateur(u"zoe", u"Martin", u"Anne");
  b.Utilisateur(u"adam", u"Martin", u"Zoé");
  b.Utilisateur(u"marc", u"Durand");
  b.Utilisateur(u"Bruno", u"Zidane");
  Creer(ColUtilisateurMotDePasse);
  table->Configurer(false, 0, 0);
  EXPECT_EQ(Affichage(ColUtilisateurMotDePasse), (std::vector<std::u16string>{u"adam", u"Bruno", u"marc", u"zoe"}));
  table->SetColonnesTri({ColUtilisateurNom}, true);
  EXPECT_EQ(Affichage(ColUtilisateurNom), (std::vector<std::u16string>{u"marc", u"adam", u"zoe", u"Bruno"}));
  // Case is ignored in the locale's order.
  table->SetColonnesTri({ColUtilisateurIdentifiantConnexion}, true);
  EXPECT_EQ(Affichage(), (std::vector<std::u16string>{u"adam", u"Bruno", u"marc", u"zoe"}));
}

namespace {
// The table's changes as the list's grid hears them.
struct TEcouteTable {
  RefPtr<IInterfaceurListe> interfaceur;
  int ajouts = 0, remplacements = 0;
  explicit TEcouteTable(RefPtr<IInterfaceurListe> AInterfaceur) : interfaceur(std::move(AInterfaceur)) {
    LierInterfaceur(*interfaceur, {{this, &TEcouteTable::SurModification}, {this, &TEcouteTable::SurDestruction}, {}, {}});
  }
  ~TEcouteTable() {
    if (interfaceur) DelierInterfaceur(*interfaceur);
  }
  void SurModification(std::span<const uint32_t> ANumeros, TypeGenreModificationXi AGenre) {
    if (AGenre == gmxAjout) ajouts += static_cast<int>(ANumeros.size());
    if (AGenre == gmxModification) remplacements += static_cast<int>(ANumeros.size());
  }
  void SurDestruction(TCustomXi*) {
    DelierInterfaceur(*interfaceur);
    interfaceur = nullptr;
  }
};
}  // namespace

// The flat list filled and sorted on the login: each row added once, none
// replaced afterwards (neither its visibility nor a rank written into it);
// the logins in the locale's order (accents weigh less than letters, case
// does not count), and a login renamed in the base takes its new place.
TEST_F(TableAffUtilisateursTest, LeRemplissageAPlatNeRemplaceAucuneLigneEtSuitLOrdreDesLogins) {
  b.Utilisateur(u"élodie", u"A");
  b.Utilisateur(u"Eric", u"B");
  const uint32_t zoe = b.Utilisateur(u"zoé", u"C");
  b.Utilisateur(u"alice", u"D");
  b.Utilisateur(u"Zac", u"E");
  b.Utilisateur(u"Bruno", u"F");
  Creer();
  TEcouteTable ecoute(table->GetInterfaceurListe());
  table->Configurer(false, 0, 0);
  table->MajVisibilitesEtTri();
  EXPECT_EQ(ecoute.ajouts, 6);
  EXPECT_EQ(ecoute.remplacements, 0);
  EXPECT_EQ(Affichage(), (std::vector<std::u16string>{u"alice", u"Bruno", u"élodie", u"Eric", u"Zac", u"zoé"}));
  b.Modifier(zoe, [](TypeUtilisateur& u) { u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"Aaron"); });
  table->Configurer(false, 0, 0);
  EXPECT_EQ(Affichage(), (std::vector<std::u16string>{u"Aaron", u"alice", u"Bruno", u"élodie", u"Eric", u"Zac"}));
}

// The login's order (and the password mask's, sorted by it) in both
// directions, flat and within sections: descending reverses the users of
// each section, the sections keep theirs ("Sans rubrique" last).
TEST_F(TableAffUtilisateursTest, LeLoginTrieDansLesDeuxSensAPlatEtDansLesSections) {
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t peinture = b.Rubrique(matieres, u"Peinture");
  const uint32_t musique = b.Rubrique(matieres, u"Musique");
  const uint32_t elodie = b.Utilisateur(u"élodie", u"A");
  const uint32_t eric = b.Utilisateur(u"Eric", u"B");
  const uint32_t zoe = b.Utilisateur(u"zoé", u"C");
  b.Utilisateur(u"alice", u"D");
  const uint32_t zac = b.Utilisateur(u"Zac", u"E");
  b.Utilisateur(u"Bruno", u"F");
  for (uint32_t u : {elodie, zoe, eric}) b.Ranger(u, matieres, musique);
  for (uint32_t u : {zac, elodie}) b.Ranger(u, matieres, peinture);
  const std::vector<std::u16string> montant = {u"alice", u"Bruno", u"élodie", u"Eric", u"Zac", u"zoé"};
  const std::vector<std::u16string> descendant(montant.rbegin(), montant.rend());
  struct Cas {
    int32_t colonne;
    int8_t sens;
    uint32_t famille;
    std::vector<std::u16string> attendu;
  };
  const Cas cas[] = {
      {ColUtilisateurIdentifiantConnexion, 1, 0, montant},
      {ColUtilisateurIdentifiantConnexion, -1, 0, descendant},
      {ColUtilisateurMotDePasse, -1, 0, descendant},
      {ColUtilisateurIdentifiantConnexion, 1, matieres,
       {u"[Musique (3)]", u"élodie", u"Eric", u"zoé", u"[Peinture (2)]", u"élodie", u"Zac", u"[Sans rubrique (2)]",
        u"alice", u"Bruno"}},
      {ColUtilisateurIdentifiantConnexion, -1, matieres,
       {u"[Musique (3)]", u"zoé", u"Eric", u"élodie", u"[Peinture (2)]", u"Zac", u"élodie", u"[Sans rubrique (2)]",
        u"Bruno", u"alice"}},
  };
  Creer();
  table->RubriquesDeployees().Add({0u, peinture, musique});
  for (const Cas& k : cas) {
    ParRubriques(k.famille);
    table->GetInterfaceurListe()->SetSensTri(TypeSensTri(k.sens, 1));
    table->SetColonnesTri({k.colonne}, true);
    EXPECT_EQ(Affichage(k.colonne), k.attendu) << k.colonne << " " << int(k.sens) << " " << k.famille;
  }
}

// Logins alike over their first bytes (the sort's keys then differ further
// on), digits, case and accents: the flat list in the collator's own order
// of the texts (case ignored), in both directions.
TEST_F(TableAffUtilisateursTest, LesLoginsLongsAuDebutCommunSuiventLOrdreDuCollateur) {
  std::vector<std::u16string> logins = {u"utilisateur10", u"utilisateur9",  u"Utilisateur-2", u"utilisateurA",
                                        u"utilisatrice",  u"Utilisateur10b", u"utilisateur",  u"utilisâteur3",
                                        u"ab",            u"utilisateur1"};
  for (size_t i = 0; i < logins.size(); ++i) b.Utilisateur(logins[i], u"N" + IntToStr(static_cast<int>(i)));
  std::sort(logins.begin(), logins.end(),
            [](const std::u16string& x, const std::u16string& y) { return CompareStringLocale(x, y, true) < 0; });
  Creer();
  table->Configurer(false, 0, 0);
  for (int8_t sens : {1, -1}) {
    table->GetInterfaceurListe()->SetSensTri(TypeSensTri(sens, 1));
    table->SetColonnesTri({ColUtilisateurIdentifiantConnexion}, true);
    std::vector<std::u16string> attendu = logins;
    if (sens < 0) std::reverse(attendu.begin(), attendu.end());
    EXPECT_EQ(Affichage(), attendu) << int(sens);
  }
}

TEST_F(TableAffUtilisateursTest, ChaqueColonneTrieSurSaValeurPuisSurLeLogin) {
  const uint32_t super = b.Utilisateur(u"s", u"S", u"", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const uint32_t admin = b.Utilisateur(u"a", u"A", u"", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const uint32_t simple = b.Utilisateur(u"u", u"U");
  const uint32_t bloque = b.Utilisateur(u"b", u"B");
  b.Modifier(bloque, [](TypeUtilisateur& u) { TXiUtilisateur::SetConnexionInterdite(u, true); });
  b.Modifier(simple, [&](TypeUtilisateur& u) { u.Email = b.Base()->ChiffrerChaineSensible(u"alice@exemple.fr"); });
  b.Modifier(admin, [&](TypeUtilisateur& u) { u.Email = b.Base()->ChiffrerChaineSensible(u"zed@exemple.fr"); });
  b.Identifiant(super, SI_Cas, u"cas-b");
  b.Identifiant(admin, SI_Cas, u"cas-a");
  Creer(ColUtilisateurStatut);
  table->Configurer(false, 0, 0);
  EXPECT_EQ(Affichage(ColUtilisateurStatut), (std::vector<std::u16string>{u"s", u"a", u"b", u"u"}));
  table->SetColonnesTri({ColUtilisateurDesactive}, true);
  EXPECT_EQ(Affichage(ColUtilisateurDesactive), (std::vector<std::u16string>{u"a", u"s", u"u", u"b"}));
  // Enciphered texts compare in clear; an empty one first.
  table->SetColonnesTri({ColUtilisateurEmail}, true);
  EXPECT_EQ(Affichage(ColUtilisateurEmail), (std::vector<std::u16string>{u"b", u"s", u"u", u"a"}));
  table->SetColonnesTri({ColUtilisateurIdentCAS}, true);
  EXPECT_EQ(Affichage(ColUtilisateurIdentCAS), (std::vector<std::u16string>{u"b", u"u", u"a", u"s"}));
  // The texts: the e-mail and the identifiers in clear, status and column 0 drawn, not written.
  const TypeAffUtilisateur ligne = Ligne(table->NumerosArticlesDUtilisateurNumero(admin).front());
  EXPECT_EQ(table->GetTexteChampStd(1, ligne, ColUtilisateurEmail), u"zed@exemple.fr");
  EXPECT_EQ(table->GetTexteChampStd(1, ligne, ColUtilisateurIdentCAS), u"cas-a");
  EXPECT_EQ(table->GetTexteChampStd(1, ligne, ColUtilisateurStatut), u"");
  EXPECT_EQ(table->GetTexteChampStd(1, ligne, ColUtilisateurDesactive), u"");
}

TEST_F(TableAffUtilisateursTest, LesColonnesDeFamilleMontrentLesRubriquesEtCellesQuiEnOntSuiventLesAutres) {
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t sports = b.Famille(u"Sports");
  const uint32_t peinture = b.Rubrique(matieres, u"Peinture");
  const uint32_t musique = b.Rubrique(matieres, u"Musique");
  const uint32_t judo = b.Rubrique(sports, u"Judo");
  const uint32_t ana = b.Utilisateur(u"ana", u"Alves");
  const uint32_t bea = b.Utilisateur(u"bea", u"Blanc");
  b.Utilisateur(u"carl", u"Cruz");
  b.Ranger(ana, matieres, peinture);
  b.Ranger(ana, matieres, musique);
  b.Ranger(bea, sports, judo);
  Creer();
  table->NumeroFamilleColonne().Add(25, sports);
  table->Configurer(false, 0, matieres);
  const TypeAffUtilisateur ligneAna = table->DoCompleter(table->NumerosArticlesDUtilisateurNumero(ana).front(),
                                                         std::vector<int32_t>{ColUtilisateurFamille, 25});
  EXPECT_EQ(table->GetTexteChampStd(1, ligneAna, ColUtilisateurFamille), u"Musique, Peinture");
  EXPECT_EQ(table->GetTexteChampStd(1, ligneAna, 25), u"");
  EXPECT_EQ(table->GetTexteChampStd(1, ligneAna, 26), u"");  // not mapped
  table->SetColonnesTri({25}, true);
  EXPECT_EQ(Affichage(25), (std::vector<std::u16string>{u"ana", u"carl", u"bea"}));
  table->SetColonnesTri({ColUtilisateurFamille}, true);
  EXPECT_EQ(Affichage(ColUtilisateurFamille), (std::vector<std::u16string>{u"bea", u"carl", u"ana"}));
}

TEST_F(TableAffUtilisateursTest, SansFamilleDUtilisateursLeCumulSEteintEtLesFamillesSontNulles) {
  b.Famille(u"Groupes seulement", {GFBU_GroupeUtilisateurs});
  b.Utilisateur(u"ana", u"Alves");
  parametres->AvecCumul = true;
  parametres->Cumul = 7;
  parametres->Courante = 7;
  Creer();
  table->SetAffichageParCumul(true);
  table->SetNumeroFamilleCumul(7);
  table->InitialiserFamilles();
  EXPECT_FALSE(table->AffichageParCumul());
  EXPECT_EQ(table->NumeroFamilleCumul(), 0u);
  EXPECT_EQ(table->NumeroFamilleCourante(), 0u);
  EXPECT_EQ(parametres->Journal, (std::vector<std::string>{"avec=0", "cumul=0"}));
  table->Configurer(table->AffichageParCumul(), 0, 0);
  EXPECT_EQ(Affichage(), std::vector<std::u16string>{u"ana"});
}

TEST_F(TableAffUtilisateursTest, UneFamilleCouranteDisparueLaissePlaceALaPremiereEtEstRetenue) {
  const uint32_t sports = b.Famille(u"Sports");
  const uint32_t arts = b.Famille(u"Arts");
  parametres->Courante = 99;  // no such family
  Creer();
  table->InitialiserFamilles();
  // The first in the families' order (by name), stored again; the cumul family is taken, not stored.
  EXPECT_EQ(table->NumeroFamilleCourante(), arts);
  EXPECT_EQ(table->NumeroFamilleCumul(), arts);
  EXPECT_EQ(parametres->Journal, std::vector<std::string>{"courante=" + std::to_string(arts)});
  parametres->Courante = sports;
  parametres->Cumul = sports;
  parametres->Journal.clear();
  table->InitialiserFamilles();
  EXPECT_EQ(table->NumeroFamilleCourante(), sports);
  EXPECT_EQ(table->NumeroFamilleCumul(), sports);
  EXPECT_TRUE(parametres->Journal.empty());
}

TEST_F(TableAffUtilisateursTest, LesSectionsRepliesRestentAuFilDesReconfigurations) {
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t peinture = b.Rubrique(matieres, u"Peinture");
  const uint32_t ana = b.Utilisateur(u"ana", u"Alves");
  b.Utilisateur(u"bea", u"Blanc");
  b.Ranger(ana, matieres, peinture);
  Creer();
  table->RubriquesDeployees().Add(0);
  ParRubriques(matieres);
  // Peinture is not in the expanded set: its user row is hidden.
  EXPECT_EQ(Affichage(), (std::vector<std::u16string>{u"[Peinture (1)]", u"[Sans rubrique (1)]", u"bea"}));
  const uint32_t section = table->NumeroArticleDeRubriqueNumero(peinture);
  TypeAffUtilisateur ligne = Ligne(section);
  table->SurDeploiementArticle(section, ligne, true);
  EXPECT_TRUE(table->RubriquesDeployees().Contains(peinture));
  // Rebuilt from scratch (the display is switched off and on), the section comes back expanded.
  ParRubriques(0);
  ParRubriques(matieres);
  EXPECT_EQ(Affichage(), (std::vector<std::u16string>{u"[Peinture (1)]", u"ana", u"[Sans rubrique (1)]", u"bea"}));
  EXPECT_TRUE(table->EstDeployable(section, Ligne(table->NumeroArticleDeRubriqueNumero(peinture))));
}

TEST_F(TableAffUtilisateursTest, LaColonneMotDePasseNeMontreQueLeMasque) {
  const uint32_t initial = b.Utilisateur(u"ini", u"Initial");
  const uint32_t perso = b.Utilisateur(u"per", u"Perso");
  b.Utilisateur(u"vide", u"Vide");
  b.Modifier(initial, [](TypeUtilisateur& u) {
    u.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseChiffre::Create(u"Secret-Initial-42"));
  });
  b.Modifier(perso, [](TypeUtilisateur& u) {
    u.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseChiffre::Create(u"Secret-Perso-42"));
  });
  Creer();
  table->Configurer(false, 0, 0);
  std::vector<std::u16string> textes;
  for (uint32_t n : table->XiAff()->GetNumeros()) {
    const int32_t colonnes[] = {ColUtilisateurMotDePasse};
    const TypeAffUtilisateur ligne = table->DoCompleter(n, colonnes);
    textes.push_back(ligne.LoginUtilisateur + u"=" + table->GetTexteChampStd(n, ligne, ColUtilisateurMotDePasse));
    for (int32_t c = 0; c < cPremiereColonneFamilleUtilisateurs; ++c)
      EXPECT_EQ(table->GetTexteChampStd(n, ligne, c).find(u"Secret"), String::npos) << c;
  }
  std::sort(textes.begin(), textes.end());
  EXPECT_EQ(textes, (std::vector<std::u16string>{u"ini=●●●●●", u"per=◌◌◌◌◌", u"vide="}));
  // The rows keep no copy of what checks a password nor of the enciphered
  // login (the base has them; the login is in clear), but the rest of the
  // record, the initial password included (it tells an empty password from
  // another); an edit gets the whole record back.
  for (uint32_t n : table->XiAff()->GetNumeros()) {
    TypeAffUtilisateur ligne = Ligne(n);
    const TypeUtilisateur& base = b.Base()->Utilisateurs()->GetArticle(ligne.NumeroUtilisateur);
    const TypeSecretAuthentification& s = ligne.Utilisateur.SecretAuthentification;
    const TypeSecretAuthentification& sb = base.SecretAuthentification;
    EXPECT_TRUE(s.EmpreinteNumerique_.FValeurChiffree.empty()) << ligne.NumeroUtilisateur;
    EXPECT_TRUE(s.Alea_.FValeurChiffree.empty()) << ligne.NumeroUtilisateur;
    EXPECT_TRUE(s.Login.FValeurChiffree.empty()) << ligne.NumeroUtilisateur;
    EXPECT_EQ(ligne.LoginUtilisateur, sb.Login.GetValeur());
    EXPECT_EQ(s.MotDePasseInitial_.FValeurChiffree, sb.MotDePasseInitial_.FValeurChiffree);
    EXPECT_EQ(s.StatutMDP_, sb.StatutMDP_);
    EXPECT_EQ(ligne.Utilisateur.Nom, base.Nom);
    RestaurerSecretsUtilisateur(ligne, b.Base()->Utilisateurs());
    EXPECT_EQ(s.EmpreinteNumerique_.FValeurChiffree, sb.EmpreinteNumerique_.FValeurChiffree);
    EXPECT_EQ(s.Alea_.FValeurChiffree, sb.Alea_.FValeurChiffree);
    EXPECT_EQ(s.Login.FValeurChiffree, sb.Login.FValeurChiffree);
  }
  const TypeAffUtilisateur ligne = Ligne(table->NumerosArticlesDUtilisateurNumero(perso).at(0));
  EXPECT_FALSE(b.Base()->Utilisateurs()->GetArticle(perso).SecretAuthentification.EmpreinteNumerique_.FValeurChiffree.empty());
  EXPECT_TRUE(ligne.Utilisateur.SecretAuthentification.EstUnMotDePasseNonVide());
}

TEST_F(TableAffUtilisateursTest, SansBaseChargeeLaTableEstVide) {
  b.Utilisateur(u"ana", u"Alves");
  Creer();
  table->Configurer(false, 0, 0);
  ASSERT_EQ(table->NombreArticles(), 1);
  b.Gestion->LibererBase();
  table->Configurer(false, 0, 0);
  EXPECT_EQ(table->NombreArticles(), 0);
}

namespace {

// Every column's text of a row, as the list would show it.
std::vector<std::u16string> Textes(TTableAffUtilisateur& ATable, uint32_t ANumero, const TypeAffUtilisateur& ALigne) {
  std::vector<std::u16string> textes;
  for (int32_t c = 0; c < cPremiereColonneFamilleUtilisateurs + 2; ++c)
    textes.push_back(ATable.GetTexteChampStd(ANumero, ALigne, c));
  return textes;
}

}  // namespace

// A cell's paint reads the row in place when the table says the column is
// complete: that must be only when Completer would change nothing, on user
// and section rows, before and after completion, flat and in sections.
TEST_F(TableAffUtilisateursTest, UneColonneDiteCompleteNeChangePlusParCompleter) {
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t sports = b.Famille(u"Sports");
  const uint32_t peinture = b.Rubrique(matieres, u"Peinture");
  const uint32_t judo = b.Rubrique(sports, u"Judo");
  const uint32_t ana = b.Utilisateur(u"ana", u"Alves", u"Ana", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const uint32_t bea = b.Utilisateur(u"bea", u"Blanc", u"Béa");
  b.Utilisateur(u"carl", u"");
  b.Ranger(ana, matieres, peinture);
  b.Ranger(bea, sports, judo);
  b.Modifier(bea, [](TypeUtilisateur& u) {
    u.Civilite = u"Mme";
    u.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseChiffre::Create(u"Secret-Initial-42"));
    TXiUtilisateur::SetConnexionInterdite(u, true);
  });
  for (const uint32_t cumul : {0u, matieres}) {
    Creer();
    table->NumeroFamilleColonne().Add(25, sports);
    ParRubriques(cumul);
    int32_t enPlace = 0;
    for (const bool completes : {false, true}) {
      for (uint32_t n : table->XiAff()->GetNumeros()) {
        if (completes)
          for (int32_t c = 0; c < cPremiereColonneFamilleUtilisateurs + 2; ++c) table->DoCompleter(n, std::vector{c});
        const TypeAffUtilisateur ligne = Ligne(n);
        for (int32_t c = 0; c < cPremiereColonneFamilleUtilisateurs + 2; ++c) {
          if (!table->EstComplet(ligne, c)) continue;
          ++enPlace;
          TypeAffUtilisateur copie = ligne;
          EXPECT_FALSE(table->Completer(copie, c)) << cumul << " " << n << " " << c;
          EXPECT_EQ(Textes(*table, n, copie), Textes(*table, n, ligne)) << cumul << " " << n << " " << c;
          const int32_t colonnes[] = {c};
          const TypeAffUtilisateur* enTable = table->LireSiComplet(n, colonnes);
          ASSERT_NE(enTable, nullptr);
          EXPECT_EQ(Textes(*table, n, *enTable), Textes(*table, n, table->DoCompleter(n, colonnes))) << c;
        }
      }
    }
    // The computed texts once made are read in place.
    EXPECT_GT(enPlace, 0);
    const uint32_t n = table->NumerosArticlesDUtilisateurNumero(bea).front();
    for (const int32_t c : {ColUtilisateurNom, ColUtilisateurStatut, ColUtilisateurMotDePasse, ColUtilisateurEmail})
      EXPECT_TRUE(table->EstComplet(Ligne(n), c)) << c;
  }
}

// A row read in place (as a cell's paint reads it once its column is
// complete) shows the user as the base has him after the list's refresh:
// name, civility, status and password mask made again.
TEST_F(TableAffUtilisateursTest, UneLigneLueEnPlaceSuitLaBaseApresLActualisation) {
  const uint32_t ana = b.Utilisateur(u"ana", u"Alves", u"Ana");
  b.Utilisateur(u"bea", u"Blanc", u"Béa");
  Creer();
  table->Configurer(false, 0, 0);
  const uint32_t n = table->NumerosArticlesDUtilisateurNumero(ana).front();
  const std::vector<int32_t> calculees = {ColUtilisateurNom, ColUtilisateurPrenom, ColUtilisateurCivilite,
                                          ColUtilisateurStatut, ColUtilisateurMotDePasse};
  // As the list's cell: in place when complete, else completed first.
  const auto texteEnPlace = [&](int32_t c) {
    const int32_t colonnes[] = {c};
    if (const TypeAffUtilisateur* ligne = table->LireSiComplet(n, colonnes))
      return table->GetTexteChampStd(n, *ligne, c);
    return table->GetTexteChampStd(n, table->DoCompleter(n, colonnes), c);
  };
  std::vector<String> avant;
  for (int32_t c : calculees) avant.push_back(texteEnPlace(c));
  b.Modifier(ana, [](TypeUtilisateur& u) {
    u.Nom = u"Durand";
    u.Civilite = u"M.";
    u.FonctionsUtilisateur.Include(FU_SuperAdministrateur);
    u.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseChiffre::Create(u"Secret-Initial-42"));
  });
  table->Configurer(false, 0, 0);
  // As a table made afresh from the changed base shows him.
  TTableAffUtilisateur neuve(b.Acces(), RefPtr<IGestionParamsAffListeUtilisateurs>(parametres.get()),
                             ColUtilisateurIdentifiantConnexion);
  neuve.Configurer(false, 0, 0);
  const uint32_t m = neuve.NumerosArticlesDUtilisateurNumero(ana).front();
  std::vector<String> apres;
  for (int32_t c : calculees) {
    const int32_t colonnes[] = {c};
    EXPECT_EQ(texteEnPlace(c), neuve.GetTexteChampStd(m, neuve.DoCompleter(m, colonnes), c)) << c;
    apres.push_back(texteEnPlace(c));
    // Read in place the second time.
    EXPECT_NE(table->LireSiComplet(n, colonnes), nullptr) << c;
  }
  EXPECT_NE(apres, avant);
}
