// The families pop-up, shown modally on the offscreen display and played with
// the mouse from inside its own loop over a user base whose services stand
// behind the loop-back interlocutor: its titles and rows by the elements'
// kind, the family given and the family rows; the checks it starts from
// (all, some, none of the elements); what validating sends (a mixed rubrique
// left alone, a kept relation never deleted and created again, a refused
// creation not stopping the others); the creation row opening the family
// editor; nothing shown without a user base; and its look at 96 and 144 PPI
// in both themes.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console/userbase/ChoixFamillesBU.h"
#include "console/userbase/FicheEditionFamillesBU.h"
#include "controls/buttons/NVStdCtrls.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/console/userbase/BaseUtilisateursDistanteEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/popup/PopupSelecEssai.h"

using essai_bu::BaseDistanteEssai;

namespace {

TNVSelec* PopupFamillesOuvert() {
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (auto* popup = dynamic_cast<TNVSelec*>(forms::Screen()->Forms(i)); popup && popup->Visible()) return popup;
  return nullptr;
}

TContenuSelecCP_Familles* ContenuDe(TNVSelec* APopup) {
  return dynamic_cast<TContenuSelecCP_Familles*>(APopup->ListeSelec()->Contenu());
}

// The list row whose text is that; -1 when none.
int32_t RangTexte(TNVSelec* APopup, const String& ATexte) {
  TListeSelec* liste = APopup->ListeSelec();
  for (int32_t r = 0; r < liste->NbLignes(); ++r)
    if (liste->Contenu()->GetTexteCellule(liste, 0, r) == ATexte) return r;
  return -1;
}

// The rows as the user reads them: an indented row (a rubrique) begins with
// "  ", a checked one ends with " [x]", a mixed one with " [~]".
std::vector<std::u16string> Lignes(TNVSelec* APopup) {
  TListeSelec* liste = APopup->ListeSelec();
  TContenuSelecCP_Familles* contenu = ContenuDe(APopup);
  std::vector<std::u16string> lignes;
  for (int32_t r = 0; r < liste->NbLignes(); ++r) {
    const TypeContenuLigne ligne = contenu->GetContenuDeLigne(r);
    std::u16string texte = contenu->GetTexteCellule(liste, 0, r);
    TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(liste->Grille(), r, false);
    contenu->GetOptionsAffichageCellule(liste, 0, r, options);
    if (options.Indentation > 0) texte = u"  " + texte;
    if (ligne.GenreLigne == kGenreLigneRubriqueBU) {
      const TypeEtatCoche etat = liste->GetEtatCocheCourant(r);
      if (etat == cEtatCoche) texte += u" [x]";
      if (etat == cEtatMixte) texte += u" [~]";
    }
    lignes.push_back(texte);
  }
  return lignes;
}

// A click on the row's check box.
void CliquerCoche(TNVSelec* APopup, int32_t ARang) {
  ASSERT_GE(ARang, 0);
  TListeSelec* liste = APopup->ListeSelec();
  TNorvaneListe* grille = liste->Grille();
  const forms::TRect r = grille->CellRect(liste->ColonneContenuVersColonneListe(-1),
                                          liste->LigneContenuVersLigneListe(ARang), true);
  essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A click on the creation row's text.
void CliquerNouveau(TNVSelec* APopup) {
  TListeSelec* liste = APopup->ListeSelec();
  TNorvaneListe* grille = liste->Grille();
  const forms::TRect r = grille->CellRect(liste->ColonneContenuVersColonneListe(0),
                                          liste->LigneContenuVersLigneListe(-1), true);
  essai_forms::Cliquer(grille, r.Left + 40, (r.Top + r.Bottom) / 2);
}

// Acts once on the family editor when it shows (from inside its modal loop).
class JoueurEditeur {
 public:
  explicit JoueurEditeur(std::function<void(TFicheEditionFamillesBU*)> AAction) : FAction(std::move(AAction)) {
    FFenetre = forms::AllocateHWnd([this](forms::TMessage& m) {
      if (m.Msg == kMessage) Jouer();
    });
  }
  ~JoueurEditeur() { forms::DeallocateHWnd(FFenetre); }
  JoueurEditeur(const JoueurEditeur&) = delete;
  JoueurEditeur& operator=(const JoueurEditeur&) = delete;

  void Demarrer() { forms::PostMessage(FFenetre, kMessage, 0, 0); }
  bool Joue() const { return FJoue; }

 private:
  static constexpr UINT kMessage = 0x0400 + 314;

  void Jouer() {
    TFicheEditionFamillesBU* fiche = nullptr;
    for (int i = 0; i < forms::Screen()->FormCount() && !fiche; ++i)
      if (auto* f = dynamic_cast<TFicheEditionFamillesBU*>(forms::Screen()->Forms(i)); f && f->Visible()) fiche = f;
    if (!fiche) {
      if (++FAttentes < 50) forms::PostMessage(FFenetre, kMessage, 0, 0);
      return;
    }
    FJoue = true;
    FAction(fiche);
  }

  std::function<void(TFicheEditionFamillesBU*)> FAction;
  HWND FFenetre = 0;
  int32_t FAttentes = 0;
  bool FJoue = false;
};

// A user base with two families of users (one also of profiles), one of
// profiles only, their rubriques, and three users: Ana and Bea in Musique,
// Ana alone in Physique.
struct FamillesEssai {
  BaseDistanteEssai d;
  uint32_t arts = 0, sciences = 0, profils = 0;
  uint32_t musique = 0, peinture = 0, physique = 0, chimie = 0, salles = 0;
  uint32_t ana = 0, bea = 0, carl = 0;

  FamillesEssai() {
    InitialiserGrid();
    sciences = d.Famille(u"Sciences", TypeGenresFamillesBU{GFBU_Utilisateur});
    arts = d.Famille(u"Arts");
    profils = d.Famille(u"Salles", TypeGenresFamillesBU{GFBU_GroupeUtilisateurs});
    musique = d.Rubrique(arts, u"Musique");
    peinture = d.Rubrique(arts, u"Peinture");
    physique = d.Rubrique(sciences, u"Physique");
    chimie = d.Rubrique(sciences, u"Chimie");
    salles = d.Rubrique(profils, u"Salle 12");
    ana = d.Habitant(u"ana", 0, 0, 0);
    bea = d.Habitant(u"bea", 0, 0, 0);
    carl = d.Habitant(u"carl", 0, 0, 0);
    d.Relier(ana, musique, GFBU_Utilisateur);
    d.Relier(bea, musique, GFBU_Utilisateur);
    d.Relier(ana, physique, GFBU_Utilisateur);
  }
  ~FamillesEssai() { FinaliserGrid(); }
  FamillesEssai(const FamillesEssai&) = delete;
  FamillesEssai& operator=(const FamillesEssai&) = delete;

  // The rubriques the user is attached to, by name, in name order.
  std::vector<std::u16string> RubriquesDe(uint32_t AUtilisateur) {
    std::vector<std::u16string> noms;
    TXiRelationFamilleBU* relations = d.base->RelationsFamilles();
    for (uint32_t f : {arts, sciences})
      for (uint32_t s : relations->ListerSousFamillesElement(GFBU_Utilisateur, AUtilisateur, f))
        noms.emplace_back(d.base->SousFamilles()->GetArticle(s).Nom);
    std::sort(noms.begin(), noms.end());
    return noms;
  }
};

std::u16string Rel(const char16_t* AOperation, uint32_t AElement, uint32_t ARubrique) {
  return std::u16string(AOperation) + u" " + IntToStr(static_cast<int64_t>(AElement)) + u" " +
         IntToStr(static_cast<int64_t>(ARubrique));
}

}  // namespace

TEST(ChoixFamillesBU, LeTitreEtLesLignesSuiventLeGenreLaFamilleEtLesLignesDeFamilles) {
  struct Cas {
    const char* nom;
    std::vector<uint32_t FamillesEssai::*> elements;
    TypeGenreFamilleBU genre;
    uint32_t FamillesEssai::*famille;
    bool avecFamilles;
    std::u16string titre, colonne;
    std::vector<std::u16string> lignes;
  };
  const std::vector<Cas> cas{
      {"sans element", {}, GFBU_Utilisateur, nullptr, false, u"Familles", u"",
       {u"  Musique", u"  Peinture", u"  Chimie", u"  Physique"}},
      {"utilisateurs, toutes les familles sans leurs lignes",
       {&FamillesEssai::ana, &FamillesEssai::bea},
       GFBU_Utilisateur,
       nullptr,
       false,
       u"Familles d'utilisateurs",
       u"",
       {u"  Musique [x]", u"  Peinture", u"  Chimie", u"  Physique [~]"}},
      {"utilisateurs, les lignes de familles, Sciences deployee",
       {&FamillesEssai::ana},
       GFBU_Utilisateur,
       &FamillesEssai::sciences,
       true,
       u"Familles d'utilisateurs",
       u"Familles",
       {u"Arts", u"Sciences", u"  Chimie", u"  Physique [x]"}},
      {"une seule famille", {&FamillesEssai::bea}, GFBU_Utilisateur, &FamillesEssai::arts, false, u"Arts", u"Arts",
       {u"  Musique [x]", u"  Peinture"}},
      {"profils", {&FamillesEssai::ana}, GFBU_GroupeUtilisateurs, nullptr, true,
       u"Familles de profils d'utilisation", u"Familles", {u"Arts", u"Salles"}},
  };
  for (const Cas& c : cas) {
    FamillesEssai e;
    TypeEnsemble<uint32_t> elements;
    for (uint32_t FamillesEssai::*m : c.elements) elements.Add(e.*m);
    const uint32_t famille = c.famille ? e.*c.famille : 0;
    String titre, colonne;
    std::vector<std::u16string> lignes;
    essai_selection::JoueurSelec joueur(&PopupFamillesOuvert);
    joueur.Puis([&](TNVSelec* f) {
      titre = f->Caption();
      colonne = f->ListeSelec()->Contenu()->GetTitreColonne(f->ListeSelec(), 0, 0);
      lignes = Lignes(f);
      essai_selection::CliquerAuMilieu(f->BoutonFermer());
    });
    joueur.Demarrer();
    EXPECT_FALSE(ChoisirFamilles(e.d.acces, elements, c.genre, famille, c.avecFamilles)) << c.nom;
    EXPECT_EQ(titre, c.titre) << c.nom;
    EXPECT_EQ(colonne, c.colonne) << c.nom;
    EXPECT_EQ(lignes, c.lignes) << c.nom;
    EXPECT_TRUE(e.d.journal.empty()) << c.nom << ": a cancel sends nothing";
  }
}

TEST(ChoixFamillesBU, UneRubriqueMixteValideeSansChangementResteIntacte) {
  FamillesEssai e;
  // Ana in Musique and Physique, Bea in Musique: Physique is mixed.
  essai_selection::JoueurSelec joueur(&PopupFamillesOuvert);
  joueur.Puis([&](TNVSelec* f) { essai_selection::CliquerAuMilieu(f->BoutonValider()); });
  joueur.Demarrer();
  EXPECT_TRUE(ChoisirFamilles(e.d.acces, {e.ana, e.bea}, GFBU_Utilisateur, 0, false));
  EXPECT_TRUE(e.d.journal.empty());
  EXPECT_EQ(e.RubriquesDe(e.ana), (std::vector<std::u16string>{u"Musique", u"Physique"}));
  EXPECT_EQ(e.RubriquesDe(e.bea), std::vector<std::u16string>{u"Musique"});
}

TEST(ChoixFamillesBU, LaValidationEnvoieLesDifferencesDesCoches) {
  FamillesEssai e;
  std::vector<std::u16string> apres;
  essai_selection::JoueurSelec joueur(&PopupFamillesOuvert);
  joueur.Puis([&](TNVSelec* f) {
    // Musique (all) unchecked, Peinture (none) checked, Physique (some) checked.
    CliquerCoche(f, RangTexte(f, u"Musique"));
    CliquerCoche(f, RangTexte(f, u"Peinture"));
    CliquerCoche(f, RangTexte(f, u"Physique"));
    apres = Lignes(f);
    essai_selection::CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  EXPECT_TRUE(ChoisirFamilles(e.d.acces, {e.ana, e.bea}, GFBU_Utilisateur, 0, false));
  EXPECT_EQ(apres, (std::vector<std::u16string>{u"  Musique", u"  Peinture [x]", u"  Chimie", u"  Physique [x]"}));
  // Ana keeps her relation to Physique: it is neither deleted nor created again.
  const std::vector<std::u16string> attendu{
      Rel(u"Relation.Supprimer", e.ana, e.musique),  Rel(u"Relation.Creer", e.ana, e.peinture),
      Rel(u"Relation.Supprimer", e.bea, e.musique),  Rel(u"Relation.Creer", e.bea, e.peinture),
      Rel(u"Relation.Creer", e.bea, e.physique)};
  EXPECT_EQ(e.d.journal, attendu);
  EXPECT_EQ(e.RubriquesDe(e.ana), (std::vector<std::u16string>{u"Peinture", u"Physique"}));
  EXPECT_EQ(e.RubriquesDe(e.bea), (std::vector<std::u16string>{u"Peinture", u"Physique"}));
}

TEST(ChoixFamillesBU, UneCreationRefuseeNArretePasLesAutres) {
  FamillesEssai e;
  e.d.relations->RefuserCreations = true;
  essai_selection::JoueurSelec joueur(&PopupFamillesOuvert);
  joueur.Puis([&](TNVSelec* f) {
    CliquerCoche(f, RangTexte(f, u"Chimie"));
    essai_selection::CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  EXPECT_TRUE(ChoisirFamilles(e.d.acces, {e.ana, e.carl}, GFBU_Utilisateur, e.sciences, true));
  // Both creations were tried; the mixed rubriques (Musique, Physique) were left alone.
  const std::vector<std::u16string> attendu{Rel(u"Relation.Creer", e.ana, e.chimie),
                                            Rel(u"Relation.Creer", e.carl, e.chimie)};
  EXPECT_EQ(e.d.journal, attendu);
  EXPECT_EQ(e.RubriquesDe(e.ana), (std::vector<std::u16string>{u"Musique", u"Physique"}));
  EXPECT_TRUE(e.RubriquesDe(e.carl).empty());
}

TEST(ChoixFamillesBU, LaLigneNouveauOuvreLEditeurDesFamillesPuisReconstruitLaListe) {
  FamillesEssai e;
  std::vector<std::u16string> avant, apres;
  String titreEditeur;
  JoueurEditeur editeur([&](TFicheEditionFamillesBU* f) {
    titreEditeur = f->Caption();
    // What the editor would have created on the server.
    e.d.Rubrique(e.arts, u"Danse");
    essai_selection::CliquerAuMilieu(f->BtnFermer);
  });
  essai_selection::JoueurSelec joueur(&PopupFamillesOuvert);
  joueur.Puis([&](TNVSelec* f) {
    CliquerCoche(f, RangTexte(f, u"Peinture"));
    avant = Lignes(f);
    editeur.Demarrer();
    CliquerNouveau(f);
    essai_forms::Pomper();
    apres = Lignes(f);
    essai_selection::CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  EXPECT_FALSE(ChoisirFamilles(e.d.acces, {e.bea}, GFBU_Utilisateur, e.arts, false));
  EXPECT_TRUE(editeur.Joue());
  EXPECT_EQ(titreEditeur, u"Familles");
  EXPECT_EQ(avant, (std::vector<std::u16string>{u"  Musique [x]", u"  Peinture [x]"}));
  // The new rubrique shows, and the check the user made is kept.
  EXPECT_EQ(apres, (std::vector<std::u16string>{u"  Danse", u"  Musique [x]", u"  Peinture [x]"}));
  EXPECT_TRUE(e.d.journal.empty());
}

TEST(ChoixFamillesBU, SansBaseUtilisateursRienNeSOuvre) {
  InitialiserGrid();
  RefPtr<TAccesBaseUtilisateurs> acces =
      New<TAccesBaseUtilisateurs>(nullptr, [](const GUID&) -> RefPtr<IInterface> { return nullptr; });
  try {
    ChoisirFamilles(acces, {1}, GFBU_Utilisateur, 0, true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"La base utilisateurs du serveur n'est pas disponible.");
  }
  EXPECT_EQ(PopupFamillesOuvert(), nullptr);
  FinaliserGrid();
}

namespace {

void CapturerChoixFamilles(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  // The list bar's buttons draw icon-font glyphs, as in the program: the font
  // registered here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  FamillesEssai e;
  essai_selection::JoueurSelec joueur(&PopupFamillesOuvert);
  joueur.Puis([&](TNVSelec* f) {
    f->SetLeft(40);
    f->SetTop(40);
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(essai_bu::CaptureClientBU(f), ANom + "-96"));
    f->ScaleForPPI(144);
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(essai_bu::CaptureClientBU(f), ANom + "-144"));
    essai_selection::CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  EXPECT_FALSE(ChoisirFamilles(e.d.acces, {e.ana, e.bea}, GFBU_Utilisateur, e.sciences, true));
}

}  // namespace

TEST(ChoixFamillesBU, CapturesA96Et144) { CapturerChoixFamilles(false, "choix-familles-bu"); }

TEST(ChoixFamillesBU, CapturesSombresA96Et144) { CapturerChoixFamilles(true, "choix-familles-bu-sombre"); }
