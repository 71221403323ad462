// The families, rubriques, countries, regions and towns of a managed server's
// user base in selection lists on an offscreen window: deletions ask the
// questions built from what is used and send only what may go; renamings
// typed in the in-place editor go to the server (through the loop-back
// interlocutor) unless the name belongs to another entry.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>

#include "console/userbase/ContenusFamillesBU.h"
#include "console/userbase/ContenusLieuxBU.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/console/userbase/BaseUtilisateursDistanteEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_bu::BaseDistanteEssai;
using essai_bu::MessageBU;

namespace {

// A list over a content of the user base.
template <class C>
struct ListeBUEssai {
  // The list is given a bare pointer to this content, so the content must outlive the window.
  std::unique_ptr<C> contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> fiche;

  ListeBUEssai(std::unique_ptr<C> AContenu, const std::vector<int32_t>& AColonnes, TypeOptionsListeSelec AOptions)
      : contenu(std::move(AContenu)) {
    fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 460, 420);
    fiche->liste->DefinirLignesTitre({0});
    // One width per column, all equal, so the two vectors handed to DefinirColonnes keep the same
    // length.
    std::vector<int32_t> largeurs(AColonnes.size(), -130);
    fiche->liste->DefinirColonnes(AColonnes, largeurs);
    // Ownership stays with this struct. EXPECT is used because the fatal ASSERT macros return from
    // the function and cannot be used in a constructor.
    EXPECT_TRUE(fiche->liste->Initialiser(contenu.get(), AOptions));
    fiche->liste->DefinirColonnesEditables(AColonnes, AColonnes);
    fiche->Montrer();
  }
  // The order matters: the window and its list go first, then the content they point to. Left to
  // the implicit destruction, the form would be released without the call to Detruire.
  ~ListeBUEssai() {
    fiche->Detruire();
    fiche.reset();
    contenu.reset();
  }
  TListeSelec* Liste() { return fiche->liste; }
  // Clicks the rows (content rows), the first alone, the others with Ctrl.
  void Selectionner(const std::vector<int32_t>& ALignes) {
    // The comparison that follows is sensitive to order, so the rows must be given in the order in
    // which the list reports them. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    essai_bu::CliquerLignesBU(Liste(), ALignes);
    ASSERT_EQ(Liste()->GetLignesSelectionnees(), ALignes);
  }
  // The content row showing that text in column 0, -1 when none.
  int32_t Rang(const String& ATexte, int32_t AColonne = 0) {
    // Compares the whole text and stops at the first match. Column 0 is only the default: the
    // country tests search column 1, which holds the name.
    for (int32_t r = 0; r < Liste()->NbLignes(); ++r)
      if (contenu->GetTexteCellule(Liste(), AColonne, r) == ATexte) return r;
    return -1;
  }
};

// The two option sets differ in how a user starts an edit and in the bin shown for deletion. The
// tests call EditerCellule and SupprimerSelection directly, so their results do not depend on
// those gestures.
const TypeOptionsListeSelec kOptionsEditeurFamilles{cSelecAvecMultiSelection, cSelecAvecLigneNouveau,
                                                    cSelecEditableDoubleClic, cSelecSupprAvecInfoFantome};
const TypeOptionsListeSelec kOptionsLieux{cSelecAvecMultiSelection, cSelecAvecLigneNouveau, cSelecEditableCrayon,
                                          cSelecSupprPoubelle, cSelecSupprAvecInfoFantome};

// Types a new text over the cell of the in-place editor that the list opens.
void RenommerSurCellule(TListeSelec* AListe, int32_t ARang, int32_t AColonne, const char16_t* ATexte) {
  // The keystrokes are queued before the editor opens, since the actor plays them once the editor
  // is there.
  essai_editeurs::ActeurEditeur acteur;
  acteur.Puis([ATexte] {
    // Select-all comes first so that the typed text replaces the old one instead of being added to
    // it. Return then validates the entry.
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(ATexte);
    essai_forms::Touche(Qt::Key_Return);
  });
  int32_t rang = ARang;
  AListe->EditerCellule(rang, AColonne, forms::TRect{}, true);
  essai_forms::Pomper();
  // Without this check, a test expecting that nothing was sent would also pass when the editor had
  // never opened.
  EXPECT_TRUE(acteur.Fini());
}

}  // namespace

TEST(ContenusBaseUtilisateurs, TroisFamillesDontUneUtiliseeDemandentLaQuestionDesReferences) {
  BaseDistanteEssai d;
  const uint32_t arts = d.Famille(u"Arts");
  const uint32_t bio = d.Famille(u"Biologie");
  const uint32_t chimie = d.Famille(u"Chimie");
  const uint32_t peinture = d.Rubrique(bio, u"Botanique");
  // The group is tied to the rubrique, not to the family. Biologie counts as used only through its
  // rubrique, which gives the 1 out of 3 in the question.
  d.Relier(d.Groupe(u"Professeurs"), peinture);
  ListeBUEssai<TContenuEditionFamillesBU> l(std::make_unique<TContenuEditionFamillesBU>(d.acces),
                                           {cColonneFamilleNom, cColonneFamilleGenres}, kOptionsEditeurFamilles);
  ASSERT_EQ(l.Liste()->NbLignes(), 3);
  EXPECT_EQ(l.contenu->GetTitreColonne(l.Liste(), 0, 0), u"Libellé");
  EXPECT_EQ(l.contenu->GetTitreColonne(l.Liste(), 1, 0), u"Genres");

  // Refused first: nothing sent, the three families stay.
  d.messages->Reponse = kReponseNon;
  l.Selectionner({0, 1, 2});
  l.Liste()->SupprimerSelection();
  ASSERT_EQ(d.messages->Notes.size(), 1u);
  EXPECT_EQ(d.messages->Notes[0].Texte,
            u"1 famille sur 3 est utilisée\r\nConfirmez-vous sa suppression ainsi que celle de toutes les "
            u"références à ses rubriques ?");
  EXPECT_TRUE(d.journal.empty());
  EXPECT_EQ(l.Liste()->NbLignes(), 3);

  // Accepted: all three go, the used one with its rubrique and its relation.
  d.messages->Reponse = kReponseOui;
  l.Selectionner({0, 1, 2});
  l.Liste()->SupprimerSelection();
  ASSERT_EQ(d.journal.size(), 1u);
  // A single call carries the whole selection, used family included, with the numbers in row
  // order. A family in use is deleted after a warning, whereas a rubrique or a town in use is
  // kept.
  EXPECT_EQ(d.journal[0], u"Famille.SupprimerTableau " + essai_bu::NumerosBU({arts, bio, chimie}));
  EXPECT_EQ(d.base->Familles()->GetNombre(), 0);
  EXPECT_EQ(d.base->RelationsFamilles()->GetNombre(), 0);
  EXPECT_EQ(l.Liste()->NbLignes(), 0) << "the table is rebuilt from the copy";
}

// Checks the wording alone, without a base or a list. None used gives the general question
// whatever the selection's size, one used gives the singular, and two out of four give the plural.
TEST(ContenusBaseUtilisateurs, LesQuestionsDeSuppressionDeFamillesSelonLeNombreUtilise) {
  struct Cas {
    int32_t utilisees, selectionnees;
    const char16_t* attendu;
  };
  const Cas cas[] = {
      {0, 2, u"Confirmez-vous la suppression de la sélection ?"},
      {1, 1,
       u"1 famille sur 1 est utilisée\r\nConfirmez-vous sa suppression ainsi que celle de toutes les références à "
       u"ses rubriques ?"},
      {2, 4,
       u"2 familles sur 4 sont utilisés\r\nConfirmez-vous leurs suppressions ainsi que celles de toutes les "
       u"références à leurs rubriques ?"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(QuestionSuppressionFamillesBU(c.utilisees, c.selectionnees), String(c.attendu)) << c.utilisees;
}

TEST(ContenusBaseUtilisateurs, DeuxRubriquesDontUneUtiliseeNeSupprimentQueLaLibre) {
  BaseDistanteEssai d;
  const uint32_t famille = d.Famille(u"Disciplines");
  const uint32_t libre = d.Rubrique(famille, u"Latin");
  const uint32_t prise = d.Rubrique(famille, u"Grec");
  d.Relier(d.Groupe(u"Hellénistes"), prise);
  auto contenu = std::make_unique<TContenuEditionSousFamillesBU>(d.acces);
  // The family is chosen before the content goes to the list, so the table is built with that
  // family's two rubriques from the start.
  contenu->SetFamille(famille);
  TypeOptionsListeSelec options = kOptionsEditeurFamilles;
  options.Include(cSelecItererCreation);
  ListeBUEssai<TContenuEditionSousFamillesBU> l(std::move(contenu), {cColonneFamilleNom}, options);
  ASSERT_EQ(l.Liste()->NbLignes(), 2);
  EXPECT_EQ(l.contenu->GetTitreColonne(l.Liste(), 0, 0), u"Rubriques");
  l.Selectionner({0, 1});
  l.Liste()->SupprimerSelection();
  ASSERT_EQ(d.messages->Notes.size(), 1u);
  // No answer was set in this test, and the deletion still goes ahead below: the message double
  // accepts unless told otherwise.
  EXPECT_EQ(d.messages->Notes[0].Texte,
            u"1 rubriques sur 2 sont utilisées et ne peuvent pas être supprimées.\r\nConfirmez vous la suppression "
            u"des autres rubriques sélectionnées ?");
  ASSERT_EQ(d.journal.size(), 1u);
  // Of the two selected rubriques only Latin's number is sent. Grec is filtered out before the
  // call, not refused by the server.
  EXPECT_EQ(d.journal[0], u"Rubrique.SupprimerTableau " + IntToStr(static_cast<int64_t>(libre)));
  EXPECT_FALSE(d.base->SousFamilles()->Existe(libre));
  EXPECT_TRUE(d.base->SousFamilles()->Existe(prise));
  EXPECT_EQ(l.Liste()->NbLignes(), 1);
  EXPECT_EQ(l.contenu->GetTexteCellule(l.Liste(), 0, 0), u"Grec");

  // Only used ones left: refused, nothing sent.
  l.Selectionner({0});
  // With nothing free in the selection there is no question to ask: the second note is a refusal,
  // and the journal keeps its single entry from the first deletion.
  l.Liste()->SupprimerSelection();
  ASSERT_EQ(d.messages->Notes.size(), 2u);
  EXPECT_EQ(d.messages->Notes[1].Texte, u"La rubrique sélectionnée est utilisée");
  EXPECT_EQ(d.messages->Notes[1].Titre, u"Suppression impossible !");
  EXPECT_EQ(d.journal.size(), 1u);
}

TEST(ContenusBaseUtilisateurs, UneFamilleRenommeeEnPlaceEstEnvoyeeTrimmeeEtUnNomVideEstRefuse) {
  BaseDistanteEssai d;
  const uint32_t arts = d.Famille(u"Arts");
  ListeBUEssai<TContenuEditionFamillesBU> l(std::make_unique<TContenuEditionFamillesBU>(d.acces),
                                           {cColonneFamilleNom, cColonneFamilleGenres}, kOptionsEditeurFamilles);
  // The outer spaces are typed on purpose. They must be gone from the request, from the local copy
  // and from the cell alike.
  RenommerSurCellule(l.Liste(), 0, cColonneFamilleNom, u"  Beaux-arts  ");
  ASSERT_EQ(d.journal.size(), 1u);
  EXPECT_EQ(d.journal[0], u"Famille.ModifierNom " + IntToStr(static_cast<int64_t>(arts)) + u" Beaux-arts");
  EXPECT_EQ(d.base->Familles()->GetArticle(arts).Nom, u"Beaux-arts");
  EXPECT_EQ(l.contenu->GetTexteCellule(l.Liste(), 0, 0), u"Beaux-arts");
  // Three spaces trim down to an empty name, so the rename is dropped and the previous name stays.
  RenommerSurCellule(l.Liste(), 0, cColonneFamilleNom, u"   ");
  EXPECT_EQ(d.journal.size(), 1u) << "a blank name is never sent";
  EXPECT_EQ(d.base->Familles()->GetArticle(arts).Nom, u"Beaux-arts");
}

TEST(ContenusBaseUtilisateurs, UnPaysRenommeAuNomDUnAutreEstRefuseEtASonPropreNomRienNEstEnvoye) {
  BaseDistanteEssai d;
  const uint32_t belgique = d.Pays(u"BE", u"Belgique", u"belge");
  d.Pays(u"FR", u"France", u"française");
  ListeBUEssai<TContenuSelecPays> l(std::make_unique<TContenuSelecPays>(d.acces, belgique), {0, 1, 2},
                                    kOptionsLieux);
  // The row is looked up by name in column 1. Column 0 holds the code and column 2 the
  // nationality.
  const int32_t rang = l.Rang(u"Belgique", 1);
  ASSERT_GE(rang, 0);

  // France belongs to the other country, so the edit ends in a message. The journal and the stored
  // name are both checked, to show that neither the server nor the copy was touched.
  RenommerSurCellule(l.Liste(), rang, 1, u"France");
  ASSERT_EQ(d.messages->Notes.size(), 1u);
  EXPECT_EQ(d.messages->Notes[0].Texte, u"Ce pays est déjà dans la liste");
  EXPECT_EQ(d.messages->Notes[0].Titre, u"Modification impossible !");
  EXPECT_TRUE(d.journal.empty());
  EXPECT_EQ(d.base->Pays()->GetArticle(belgique).Nom, u"Belgique");

  // Typing the name the country already has is no duplicate: no second message appears, and no
  // request leaves either. Regions behave differently and do send their own name again.
  RenommerSurCellule(l.Liste(), rang, 1, u"Belgique");
  EXPECT_TRUE(d.journal.empty()) << "its own name: nothing sent";
  EXPECT_EQ(d.messages->Notes.size(), 1u);

  // The nationality follows the same rule; the code has none.
  RenommerSurCellule(l.Liste(), rang, 2, u"française");
  EXPECT_TRUE(d.journal.empty());
  EXPECT_EQ(d.messages->Notes.size(), 2u);
  // FR is already France's code, yet the request goes out, the first one in this journal.
  // Uniqueness is checked on the name and the nationality only.
  RenommerSurCellule(l.Liste(), rang, 0, u"FR");
  ASSERT_EQ(d.journal.size(), 1u);
  EXPECT_EQ(d.journal[0], u"Pays.ModifierCode " + IntToStr(static_cast<int64_t>(belgique)) + u" FR");
}

TEST(ContenusBaseUtilisateurs, UnCodeDePaysNeDepassePasTroisCaracteres) {
  BaseDistanteEssai d;
  const uint32_t belgique = d.Pays(u"BE", u"Belgique", u"belge");
  ListeBUEssai<TContenuSelecPays> l(std::make_unique<TContenuSelecPays>(d.acces, belgique), {0, 1, 2},
                                    kOptionsLieux);
  // Four letters are typed and three reach the server: BELG becomes BEL. The row is found by the
  // name in column 1 while the edit takes place in column 0.
  RenommerSurCellule(l.Liste(), l.Rang(u"Belgique", 1), 0, u"BELG");
  ASSERT_EQ(d.journal.size(), 1u);
  EXPECT_EQ(d.journal[0], u"Pays.ModifierCode " + IntToStr(static_cast<int64_t>(belgique)) + u" BEL");
}

TEST(ContenusBaseUtilisateurs, UneRegionRenommeeASonPropreNomEstEnvoyee) {
  BaseDistanteEssai d;
  const uint32_t flandre = d.Region(u"Flandre");
  d.Region(u"Wallonie");
  ListeBUEssai<TContenuSelecRegionBU> l(std::make_unique<TContenuSelecRegionBU>(d.acces, 0), {0}, kOptionsLieux);
  // The name is unchanged but still sent, and no message is shown. This pins the difference from
  // countries, where the same gesture sends nothing.
  RenommerSurCellule(l.Liste(), l.Rang(u"Flandre"), 0, u"Flandre");
  ASSERT_EQ(d.journal.size(), 1u);
  EXPECT_EQ(d.journal[0], u"Region.ModifierNom " + IntToStr(static_cast<int64_t>(flandre)) + u" Flandre");
  EXPECT_TRUE(d.messages->Notes.empty());
  // Wallonie belongs to another region, so this one is stopped before the server: the journal
  // stays at one entry and the first message appears.
  RenommerSurCellule(l.Liste(), l.Rang(u"Flandre"), 0, u"Wallonie");
  EXPECT_EQ(d.journal.size(), 1u);
  ASSERT_EQ(d.messages->Notes.size(), 1u);
  EXPECT_EQ(d.messages->Notes[0].Texte, u"Cette région est déjà dans la liste");
  EXPECT_EQ(d.messages->Notes[0].Titre, u"Modification impossible !");
}

TEST(ContenusBaseUtilisateurs, TroisVillesDontDeuxUtiliseesNeDemandentQueLaLibreEtSignalentUnRefus) {
  BaseDistanteEssai d;
  const uint32_t lille = d.Ville(u"Lille");
  const uint32_t arras = d.Ville(u"Arras");
  const uint32_t douai = d.Ville(u"Douai");
  d.Habitant(u"alice", lille, 0, 0);
  d.Habitant(u"bruno", arras, 0, 0);
  ListeBUEssai<TContenuVilleBU> l(std::make_unique<TContenuVilleBU>(d.acces, 0), {0}, kOptionsLieux);
  ASSERT_EQ(l.Liste()->NbLignes(), 3);
  // Lille was created first, but the rows read Arras, Douai, Lille. The row numbers used below
  // follow that order.
  EXPECT_EQ(l.contenu->GetTexteCellule(l.Liste(), 0, 0), u"Arras") << "ordered by name";

  // The server still refuses the free one.
  d.villes->RefuserSuppressions = true;
  l.Selectionner({0, 1, 2});
  l.Liste()->SupprimerSelection();
  ASSERT_EQ(d.messages->Notes.size(), 2u);
  EXPECT_EQ(d.messages->Notes[0].Texte,
            u"Seules les villes inutilisées (1) seront supprimées.\r\nConfirmez-vous la suppression ?");
  EXPECT_EQ(d.messages->Notes[1].Texte, u"La ville n'a pas pu être supprimée car elle est utilisée.");
  EXPECT_EQ(d.messages->Notes[1].Titre, u"Suppression impossible !");
  ASSERT_EQ(d.journal.size(), 1u);
  // The journal notes the request even though it was refused, which is why it holds two entries at
  // the end of the test.
  EXPECT_EQ(d.journal[0], u"Ville.SupprimerTableau " + IntToStr(static_cast<int64_t>(douai)));

  // Accepted by the server: Douai goes, the used towns stay.
  d.villes->RefuserSuppressions = false;
  // The refusal removed nothing, so the same three rows can be selected again.
  l.Selectionner({0, 1, 2});
  l.Liste()->SupprimerSelection();
  EXPECT_FALSE(d.base->Villes()->Existe(douai));
  EXPECT_TRUE(d.base->Villes()->Existe(lille));
  // Two notes from the first attempt plus this question make three. A fourth would mean that a
  // refusal had been reported again.
  EXPECT_EQ(d.messages->Notes.size(), 3u) << "the question only";
  EXPECT_EQ(l.Liste()->NbLignes(), 2);

  // Only used towns selected: refused before any call.
  l.Selectionner({0, 1});
  l.Liste()->SupprimerSelection();
  ASSERT_EQ(d.messages->Notes.size(), 4u);
  EXPECT_EQ(d.messages->Notes[3].Texte, u"Les villes sélectionnées (2) sont utilisées.");
  // The count is unchanged since the accepted deletion: one refused request and one accepted, none
  // for the two used towns.
  EXPECT_EQ(d.journal.size(), 2u);
}

TEST(ContenusBaseUtilisateurs, UneCreationRefuseeParLeServeurMontreLeTexteDuDoublon) {
  BaseDistanteEssai d;
  d.Ville(u"Lille");
  // The content is used without a list or a window, which shows that creating an entry and
  // handling its failure need neither.
  TContenuVilleBU contenu(d.acces, 0);
  uint32_t numero = 0;
  try {
    // The call has to throw, since Lille already exists. Returning normally would reach FAIL and
    // end the test.
    contenu.AjouterContenu(TypeVilleBU{0, u"Lille"}, numero);
    FAIL() << "the server refused it";
  } catch (const Exception& e) {
    // True means that the content recognised the exception and showed its own message. The type
    // name is printed on failure to tell which exception arrived instead.
    EXPECT_TRUE(contenu.TraiterException(2, e)) << typeid(e).name();
  }
  ASSERT_EQ(d.messages->Notes.size(), 1u);
  EXPECT_EQ(d.messages->Notes[0].Texte, u"Cette ville est déjà dans la liste");
  EXPECT_EQ(d.messages->Notes[0].Titre, u"Création impossible !");
  // An ordinary exception is not claimed: the false answer leaves it to the caller, so unrelated
  // errors are not reported as duplicates.
  EXPECT_FALSE(contenu.TraiterException(2, Exception(u"autre")));
}
