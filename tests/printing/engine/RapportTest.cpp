// The report engine on a real image target without printer: blocks handed
// out one at a time, placement on block lines, pages made and removed, the
// failures of a run, sources kept across runs, the preview reused, the
// header's texts and the options stored under the report's keys.
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "platform/forms/Printers.h"
#include "printing/engine/Rapport.h"
#include "serialisation/documents/Proprietes.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;
using namespace essai_rapport;

namespace {

// A report with an image target of its own (A4, no printer).
class Rapport : public RapportSansImprimante {
 protected:
  // Each test starts from the same state: the fixture's report, one image target and A4 sheets, so
  // page counts do not depend on an installed printer.
  void SetUp() override {
    cible_ = Cible<TCibleEssai>(impCibleImprimante);
    cible_->OptionsImage().FRenduImage.FFormatDocument = impA4;
    // Off by default, so that pages hold the printables' texts without this extra one; the header
    // test turns it back on for itself.
    rapport_->Options().FAvecCopyright = false;
  }

  // Borrowed pointer, set in SetUp and not deleted here; tests read the target's counters and
  // documents through it.
  TCibleEssai* cible_ = nullptr;
};

// A source that gives its recipient and copies itself.
class TSourceDestinataireEssai : public TAvecInterfaces<TSourceImprimable, ISourceDestinataire> {
 public:
  // The name serves as recipient and lets a test tell which source a document came from.
  explicit TSourceDestinataireEssai(String nom) : nom_(std::move(nom)) {}
  void GetDestinataire(TypeDestinataireImpressionCourrier& d) override { d.Nom = nom_; }
  // Hands back a new object and leaves this one unchanged. The suffix marks the copy: "Durand"
  // becomes "Durand (copie)".
  TObjetInterfacable* CopierSource() override {
    ++copies;
    return new TSourceDestinataireEssai(nom_ + u" (copie)");
  }
  // Shared by all instances and not reset by the fixture, so it counts the copies since the
  // process started; a test comparing it must allow for copies made by earlier tests.
  static inline int copies = 0;

 private:
  String nom_;
};

}  // namespace

TEST_F(Rapport, UnSecondBlocAvantLaLiberationEstRefuse) {
  // A page of 100 x 100 keeps the positions below easy to follow by hand.
  rapport_->SetTaillePage({100, 100});
  TBlocImpression* b = rapport_->GetBloc(nullptr, {60, 10}, false);
  ASSERT_NE(b, nullptr);
  // Caught by hand instead of with EXPECT_THROW because the message is checked too; FAIL covers
  // the case where nothing is thrown.
  try {
    rapport_->GetBloc(nullptr, {10, 10}, false);
    FAIL() << "pas d'exception";
  } catch (const EExceptionImpression& e) {
    EXPECT_EQ(e.Message(), u"Bloc verrouillé demandé pour impression");
  }
  // The pointer is taken by reference and nulled, so the caller cannot go on using a block it has
  // given back.
  rapport_->ReleaseBloc(b, false);
  EXPECT_EQ(b, nullptr);
  // Exactly the remaining width fits on the line; one pixel more starts a new line.
  b = rapport_->GetBloc(nullptr, {40, 10}, false);
  ASSERT_NE(b, nullptr);
  // The first block took 60 of 100, leaving 40: the second runs from 60 to 100 on the same line.
  EXPECT_EQ(b->Rect, (TRect{60, 0, 100, 10}));
  rapport_->ReleaseBloc(b, false);
  b = rapport_->GetBloc(nullptr, {1, 10}, false);
  ASSERT_NE(b, nullptr);
  // No width is left on the first line, so the block starts again at the left, below that line's
  // height of 10.
  EXPECT_EQ(b->Rect, (TRect{0, 10, 1, 20}));
  // Given back blank: the free positions return.
  rapport_->ReleaseBloc(b, true);
  b = rapport_->GetBloc(nullptr, {100, 90}, true);
  ASSERT_NE(b, nullptr);
  // The blank block gave back (0, 10), so a block of 100 x 90 starts there and fills the page down
  // to 100.
  EXPECT_EQ(b->Rect, (TRect{0, 10, 100, 100}));
  rapport_->ReleaseBloc(b, false);
  // The page is full to its last pixel: lack of room is answered with null, not with an exception.
  EXPECT_EQ(rapport_->GetBloc(nullptr, {100, 1}, true), nullptr);
  // Three columns and two rows, divided in whole numbers: 100 / 3 = 33 and 50 / 2 = 25, the
  // remaining pixel being dropped.
  EXPECT_EQ(TRapport::DecoupageRegulier(3, 2, nullptr, {100, 50}), (TSize{33, 25}));
}

TEST_F(Rapport, RienAImprimerEstUneErreurAnnonceeSansPageRestante) {
  // The constructor attaches the printable to the report, which is why no pointer is kept here.
  new TImprimableVide(rapport_.get());
  try {
    rapport_->Lancer();
    FAIL() << "pas d'exception";
  } catch (const EExceptionImpressionAucuneDonnee& e) {
    EXPECT_EQ(e.Message(), u"Aucune donnée à imprimer !");
  }
  EXPECT_EQ(rapport_->NumeroDernierePage(), 0);
  // The failure comes before the target runs, so nothing is output.
  EXPECT_EQ(cible_->FExecutions, 0);
  // The current converter is global state: it must be cleared on the failure path too, or the next
  // run would find the one of this report.
  EXPECT_EQ(ConvertisseurImpressionCourant(), nullptr);
}

TEST_F(Rapport, UnImprimableQuiNeDessineRienSurUnePageNeuveNeLaissePasDePage) {
  new TImprimableVide(rapport_.get());
  new TImprimableTableau(rapport_.get(), Tableau(3, 2));
  rapport_->GenererPages();
  // The page begun for the empty printable is not counted: two printables, yet one page, and it
  // holds the table.
  EXPECT_EQ(rapport_->NumeroDernierePage(), 1);
  bool trouve = false;
  for (const TMetafileText& t : rapport_->GetPageApercu(1)->Texts()) trouve |= t.Text == u"Ligne 1, colonne 1";
  EXPECT_TRUE(trouve);
  rapport_->LibererPages();
}

TEST_F(Rapport, SansSourceChaqueImprimableCommenceUnePageEtUnLongTableauEnOccupePlusieurs) {
  auto* long_ = new TImprimableTableau(rapport_.get(), Tableau(120, 3));
  new TImprimableTableau(rapport_.get(), Tableau(2, 3));
  rapport_->GenererPages();
  // The table takes one block per page, so its block count is the number of pages it fills.
  const int pagesLong = long_->FBlocs;
  EXPECT_GE(pagesLong, 2);
  // The short table does not continue on the last page of the long one, hence one page more.
  EXPECT_EQ(rapport_->NumeroDernierePage(), pagesLong + 1);
  EXPECT_EQ(cible_->Documents().DocumentUnique().Pages.Count(), pagesLong + 1);
  // Every line once, in order across the pages.
  int suivante = 1;
  for (int p = 1; p <= rapport_->NumeroDernierePage(); ++p)
    for (const TMetafileText& t : rapport_->GetPageApercu(p)->Texts())
      if (t.Text == u"Ligne " + IntToStr(suivante) + u", colonne 1") ++suivante;
  // The counter moves only when the expected line is found, so a missing or misplaced line stops
  // it early. After 120 lines it stands at 121, which the two lines of the second table cannot
  // match.
  EXPECT_EQ(suivante, 121);
  rapport_->LibererPages();
}

TEST_F(Rapport, LanceDeuxFoisAvecSesSourcesEtRemplaceCellesQuiSeCopient) {
  new TImprimableTableau(rapport_.get(), Tableau(2, 2));
  rapport_->AjouterSourceImprimable(new TSourceImprimable());
  rapport_->AjouterSourceImprimable(new TSourceDestinataireEssai(u"Durand"));
  rapport_->AjouterSourceImprimable(new TSourceImprimable());
  // Kept to check by address that a source which does not copy itself stays the same object after
  // each run.
  TSourceImprimable* simple = rapport_->SourcesImprimable()[0];
  for (int run = 1; run <= 2; ++run) {
    EXPECT_TRUE(rapport_->Lancer());
    // The single table is printed once for each of the three sources, one page each time.
    EXPECT_EQ(cible_->FPagesVues, 3) << run;
    ASSERT_EQ(rapport_->SourcesImprimable().size(), 3u) << run;
    EXPECT_EQ(rapport_->SourcesImprimable()[0], simple);
    // Lancer frees the pages it generated, so the second run starts from an empty report.
    EXPECT_EQ(rapport_->NumeroDernierePage(), 0);
  }
  // Only the middle source copies itself, once per run.
  EXPECT_EQ(TSourceDestinataireEssai::copies, 2);
  EXPECT_EQ(cible_->FExecutions, 2);
}

TEST_F(Rapport, LesDestinatairesDesSourcesVontDansLesDocuments) {
  auto* t = new TImprimableTableau(rapport_.get(), Tableau(2, 2));
  // The page number in the name gives each source's letter a document of its own.
  t->NomDocument = [](int page) { return u"Courrier " + IntToStr(page); };
  rapport_->AjouterSourceImprimable(new TSourceDestinataireEssai(u"Durand"));
  rapport_->AjouterSourceImprimable(new TSourceDestinataireEssai(u"Martin"));
  rapport_->GenererPages();
  TListeDocuments& docs = cible_->Documents();
  ASSERT_EQ(docs.Count(), 2);
  EXPECT_EQ(docs.GetValeur(0)->Destinataires.at(0).Nom, u"Durand");
  EXPECT_EQ(docs.GetValeur(1)->Destinataires.at(0).Nom, u"Martin");
  rapport_->LibererPages();
  // The documents refer to pages, so freeing the pages empties the list as well.
  EXPECT_EQ(docs.Count(), 0);
}

TEST_F(Rapport, LancerApresLApercuReprendSesPagesSansRegenerer) {
  auto* t = new TImprimableTableau(rapport_.get(), Tableau(5, 2));
  rapport_->LancerApercu();
  EXPECT_TRUE(rapport_->EstApercu());
  EXPECT_EQ(rapport_->NombrePagesApercu(), 1);
  EXPECT_EQ(t->FBlocs, 1);
  EXPECT_TRUE(rapport_->Lancer());
  // The count has not moved since the preview: the run printed the pages already recorded and
  // asked the table for nothing.
  EXPECT_EQ(t->FBlocs, 1);
  EXPECT_EQ(cible_->FPagesVues, 1);
  EXPECT_EQ(rapport_->NumeroDernierePage(), 0);
  rapport_->LibererApercu();
  EXPECT_FALSE(rapport_->EstApercu());
}

TEST_F(Rapport, RectoVersoUneSourceImpaireRecoitUnePageBlanche) {
  // Each source fills one page and is padded to two, so that the next one starts on a front side:
  // 2 sources x 2 = 4 pages.
  rapport_->Options().FAvecGestionRectoVerso = true;
  new TImprimableTableau(rapport_.get(), Tableau(2, 2));
  rapport_->AjouterSourceImprimable(new TSourceImprimable());
  rapport_->AjouterSourceImprimable(new TSourceImprimable());
  rapport_->GenererPages();
  EXPECT_EQ(rapport_->NumeroDernierePage(), 4);
  auto tient = [this](int page) {
    for (const TMetafileText& t : rapport_->GetPageApercu(page)->Texts())
      if (t.Text == u"Ligne 1, colonne 1") return true;
    return false;
  };
  // Content is expected on the odd pages, the fronts, and the padding on the even ones.
  EXPECT_TRUE(tient(1));
  EXPECT_FALSE(tient(2));
  EXPECT_TRUE(tient(3));
  EXPECT_FALSE(tient(4));
  rapport_->LibererPages();
}

TEST_F(Rapport, TexteDroitDeLEnteteEtEnteteDessine) {
  TOptionsRapport& o = rapport_->Options();
  o.FAvecBase = true;
  o.FNomBase = u"Base Nord";
  // The parts come in a fixed order, date, page, base, joined by " - ".
  EXPECT_EQ(rapport_->TexteDroitEntete(u"15/12/2026 10:30", 3), u"15/12/2026 10:30 - Page 3 - Base Nord");
  o.FAvecDate = false;
  EXPECT_EQ(rapport_->TexteDroitEntete(u"", 3), u"Page 3 - Base Nord");
  o.FAvecPage = false;
  o.FAvecBase = false;
  // With every part off, no separator is left behind.
  EXPECT_EQ(rapport_->TexteDroitEntete(u"", 3), u"");
  o.FAvecDate = o.FAvecPage = true;
  o.FAvecNomEtablissement = true;
  o.FEnteteGauche = u"Lycée du Parc";
  o.FPied = {u"Pied de page"};
  o.FAvecCopyright = true;
  new TImprimableTableau(rapport_.get(), Tableau(1, 1));
  rapport_->GenererPages();
  bool droite = false, gauche = false, pied = false, copyright = false;
  // The time of generation is not known in advance, so only its shape is checked. The whole text
  // must match, which also proves that the base name, now off, is absent.
  const std::regex date(R"(\d\d/\d\d/\d{4} \d\d:\d\d - Page 1)");
  for (const TMetafileText& t : rapport_->GetPageApercu(1)->Texts()) {
    droite |= std::regex_match(ToUtf8(t.Text), date);
    gauche |= t.Text == u"Lycée du Parc";
    pied |= t.Text == u"Pied de page";
    // Only the start is compared; what follows it is left free.
    copyright |= t.Text.rfind(u"©Norvane ", 0) == 0;
  }
  EXPECT_TRUE(droite);
  EXPECT_TRUE(gauche);
  EXPECT_TRUE(pied);
  EXPECT_TRUE(copyright);
  rapport_->LibererPages();
}

TEST_F(Rapport, OptionsSousLesClesDuRapport) {
  auto* t = new TImprimableTableau(rapport_.get(), Tableau(1, 1));
  t->Options().FTitre = u"ignoré";
  t->Options().FPolice.FNom = u"Verdana";
  rapport_->Options().FPied = {u"a"};
  TProprietes arbre;
  EXPECT_TRUE(rapport_->EcrireOptions(&arbre));
  EXPECT_TRUE(arbre.ProprieteExiste(u"OptionsRapport.Page.Pied"));
  // Printables are numbered from 1 in the keys.
  EXPECT_EQ(arbre.GetAvecException(u"Imprimable1.OptionsImprimable.Police.Nom").AsString(), u"Verdana");
  // Written twice into one tree: the keys exist, false rather than an exception.
  EXPECT_FALSE(rapport_->EcrireOptions(&arbre));

  TRapport autre;
  // The reading report needs a printable of its own to receive what is stored under Imprimable1.
  auto* t2 = new TImprimableTableau(&autre, Tableau(1, 1));
  EXPECT_TRUE(autre.LireOptions(&arbre));
  EXPECT_EQ(t2->Options().FPolice.FNom, u"Verdana");
  EXPECT_EQ(autre.Options().FPied, std::vector<String>{u"a"});

  TProprietes sansRapport;
  // Three trees follow, each complete one level further than the last, so that each missing level
  // is seen to raise: the report's options, the printable, then the printable's options.
  EXPECT_THROW(autre.LireOptions(&sansRapport), EExceptionProprieteInexistante);
  TProprietes sansImprimable;
  sansImprimable.Ajouter(u"OptionsRapport.Orientation", 0);
  EXPECT_THROW(autre.LireOptions(&sansImprimable), EExceptionProprieteInexistante);
  TProprietes sansOptionsImprimable;
  sansOptionsImprimable.Ajouter(u"OptionsRapport.Orientation", 0);
  // The printable's node now exists through another key, but not its options.
  sansOptionsImprimable.Ajouter(u"Imprimable1.Autre", 1);
  EXPECT_THROW(autre.LireOptions(&sansOptionsImprimable), EExceptionProprieteInexistante);
}

TEST_F(Rapport, MassicotageTamponneChaquePageDansChaqueCellule) {
  rapport_->Options().FNbRepetitionsPourMassicotage = 4;
  rapport_->Options().FOrientation = poPortrait;
  new TImprimableTableau(rapport_.get(), Tableau(2, 1));
  rapport_->GenererPages();
  rapport_->ValiderGenerationPage();
  ASSERT_EQ(rapport_->NumeroDernierePage(), 1);
  // One recording drawn in the 2 x 2 cells of the sheet.
  size_t graphiques = 0;
  const TMetafile& page = *rapport_->GetPageApercu(1);
  // Each replay of the recording is one Graphic command in the sheet, so the sum gives the number
  // of cells stamped.
  for (size_t i = 0; i < page.CommandCount(); ++i) graphiques += page.CommandKind(i) == TMetafileCommandKind::Graphic;
  EXPECT_EQ(graphiques, 4u);
  rapport_->LibererPages();
}
