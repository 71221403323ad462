// The printer target on the virtual printer: the confirmation above the
// page limit, the page range, the paper fallback, the device mode put back
// after the job, pages of the other orientation turned onto the sheet.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <memory>

#include "platform/forms/Printers.h"
#include "printing/engine/ExceptionsImpression.h"
#include "printing/targets/CibleRapportImprimante.h"
#include "tests/platform/forms/printing/EssaiImpression.h"
#include "tests/printing/EssaiRapport.h"
#include "tests/printing/targets/EssaiCibles.h"

using namespace forms;
using namespace essai_rapport;
using namespace essai_cibles;

namespace cible_imprimante_essai {

// A printer target made the report's current one.
TCibleRapportImprimante* CibleImprimanteDe(TRapport& rapport) {
  // The report receives this target through a raw pointer and nothing here deletes it. The target
  // is added to the report's list first, then made current under the same impCibleImprimante key.
  auto* cible = new TCibleRapportImprimante(&rapport);
  rapport.ListeCibles().AjouterCible(cible, impCibleImprimante);
  rapport.SetCibleRapport(cible, impCibleImprimante);
  return cible;
}

// A copy of the current printer's device mode.
TDevMode ModeImprimante() {
  // GetPrinter gives a handle to the device mode, which is locked only for the time of the copy.
  // The caller gets a value of its own, so a mode taken before a job can be compared byte for byte
  // with one taken after it.
  HGLOBAL h = 0;
  String device, driver, port;
  Printer()->GetPrinter(device, driver, port, h);
  TDevMode mode{};
  std::memcpy(&mode, GlobalLock(h), sizeof mode);
  GlobalUnlock(h);
  return mode;
}

// A report on the virtual printer given (A4 first unless told), its target the printer's.
class CibleImprimante : public ::testing::Test {
 protected:
  // The text gives the printer's name, then the paper codes it offers in order: 9 is DMPAPER_A4
  // and 11 is DMPAPER_A5.
  explicit CibleImprimante(const char* imprimantes = "Bureau=9,11") : imprimante_(imprimantes) {}
  // Some tests call this again inside their own loops, so it must rebuild everything: the
  // assignment destroys the previous report, and cible_ is pointed at the new report's target.
  void SetUp() override {
    rapport_ = std::make_unique<TRapport>();
    cible_ = CibleImprimanteDe(*rapport_);
    rapport_->Options().FAvecDate = false;
    rapport_->Options().FNomDuJob = u"Relevé";
  }
  // Resetting an already empty pointer does nothing, so the framework's own TearDown can follow
  // one made by hand in a test. After it cible_ must not be used until the next SetUp.
  void TearDown() override { rapport_.reset(); }

  // One page per printable (no source): n pages.
  void Pages(int n) {
    // Each printable is attached to the report by its constructor, so the pointer is not kept. The
    // first size given to Tableau cycles through 1, 2, 3: five pages get 1, 2, 3, 1, 2.
    for (int i = 0; i < n; ++i) new TImprimableTableau(rapport_.get(), Tableau(1 + i % 3, 2));
  }

  // Declared before the report so that it is built first and destroyed last: the virtual printer
  // exists for the whole life of the report and its target.
  ImprimanteDuProgramme imprimante_;
  std::unique_ptr<TRapport> rapport_;
  TCibleRapportImprimante* cible_ = nullptr;
};

TEST_F(CibleImprimante, AuDelaDeLaLimiteLUtilisateurConfirmeEtNonNImprimeRien) {
  struct Cas {
    int pages;
    int32_t reponse;
    bool question;
    bool imprime;
  };
  // The limit itself passes without a question: 10 pages against a limit of 10 print at once, 11
  // pages ask. The first case carries the answer No on purpose, so a question asked by mistake
  // would stop the job and fail the test.
  for (const Cas& k : {Cas{10, kReponseNon, false, true}, Cas{11, kReponseOui, true, true},
                       Cas{11, kReponseNon, true, false}}) {
    SCOPED_TRACE(k.pages);
    // Every case starts from a fresh report; the one the framework prepared is simply replaced on
    // the first round.
    SetUp();
    cible_->Options().FDeclencherAlerteCible = true;
    cible_->Options().FLimiteAlerteCible = 10;
    Pages(k.pages);
    MessagesDuTest messages;
    messages->Reponse = k.reponse;
    // Jobs add up over the cases of the loop, so the count is compared with its value just before
    // the launch. The number of the new job is that count plus one.
    const int avant = NombreTravaux();
    if (k.imprime) {
      EXPECT_TRUE(rapport_->Lancer());
      ASSERT_EQ(NombreTravaux(), avant + 1);
      EXPECT_EQ(FeuillesTravail(avant + 1).size(), k.pages);
    } else {
      // A refusal comes out of Lancer as an exception, not as a false result. ADD_FAILURE is
      // reached only when nothing was thrown, and an exception of another type is left to the
      // framework, which reports it as a failure.
      try {
        rapport_->Lancer();
        ADD_FAILURE() << "l'impression refusée a été lancée";
      } catch (const EExceptionImpressionInterruption& e) {
        EXPECT_EQ(e.Message(), u"Interruption impression utilisateur");
      }
      EXPECT_EQ(NombreTravaux(), avant);
    }
    if (k.question) {
      // ASSERT rather than EXPECT, because the next lines read Notes[0] and must not run on an
      // empty list.
      ASSERT_EQ(messages->Notes.size(), 1u);
      EXPECT_EQ(messages->Notes[0].Genre, kGenreConfirmation);
      EXPECT_EQ(messages->Notes[0].Titre, u"Attention !");
      EXPECT_EQ(messages->Notes[0].Texte,
                u"Vous avez lancé une impression de 11 pages. Confirmez-vous cette impression ?");
    } else {
      EXPECT_TRUE(messages->Notes.empty());
    }
    TearDown();
  }
}

TEST_F(CibleImprimante, LesPagesDeuxATroisSurCinqDonnentDeuxFeuilles) {
  Pages(5);
  // The five pages are generated and validated before the range is set, so the range selects among
  // existing pages. Both bounds are included: 2 to 3 gives two sheets.
  rapport_->GenererPages();
  rapport_->ValiderGenerationPage();
  ASSERT_EQ(rapport_->NumeroDernierePage(), 5);
  rapport_->SetRangePage(2, 3);
  const int numero = NombreTravaux() + 1;
  EXPECT_TRUE(rapport_->Lancer());
  ASSERT_EQ(NombreTravaux(), numero);
  const QJsonObject journal = JournalTravail(numero);
  EXPECT_EQ(journal[QStringLiteral("etat")].toString(), QStringLiteral("imprimee"));
  EXPECT_EQ(journal[QStringLiteral("titre")].toString(), QStringLiteral("Relevé"));
  EXPECT_EQ(journal[QStringLiteral("feuilles")].toArray().size(), 2);
  // The PDF is read as well as the journal, so that the file really produced is checked and not
  // only what was recorded about it.
  essai_impression::LecturePdf pdf(essai_impression::Lire(FichierTravail(numero, "pdf")));
  ASSERT_TRUE(pdf.Lue());
  EXPECT_EQ(pdf.Pages(), 2);
}

TEST_F(CibleImprimante, UnDocumentParRessourceUnTravailParDocumentAuNomDuDocument) {
  // With this option each named document becomes its own job. The title joins the report's job
  // name and the document's name with an underscore: "Relevé" and "Dupont" give "Relevé_Dupont".
  cible_->Options().FUnDocumentParRessource = true;
  auto* t = new TImprimableTableau(rapport_.get(), Tableau(1, 2));
  t->NomDocument = [](int) { return String(u"Dupont"); };
  auto* u = new TImprimableTableau(rapport_.get(), Tableau(1, 2));
  u->NomDocument = [](int) { return String(u"Martin"); };
  const int numero = NombreTravaux() + 1;
  EXPECT_TRUE(rapport_->Lancer());
  // Two jobs are expected from one launch, so the last number is numero + 1; the journals below
  // follow the order in which the printables were created.
  ASSERT_EQ(NombreTravaux(), numero + 1);
  EXPECT_EQ(JournalTravail(numero)[QStringLiteral("titre")].toString(), QStringLiteral("Relevé_Dupont"));
  EXPECT_EQ(JournalTravail(numero + 1)[QStringLiteral("titre")].toString(), QStringLiteral("Relevé_Martin"));
  EXPECT_EQ(FeuillesTravail(numero).size(), 1);
  EXPECT_EQ(FeuillesTravail(numero + 1).size(), 1);
}

TEST(CibleImprimanteFormats, UnPapierAbsentDevientA4OuLePremierDeLImprimante) {
  struct Cas {
    const char* imprimante;
    int16_t demande;
    int16_t attendu;
  };
  // Codes 8, 9 and 11 are A3, A4 and A5. Legal is on neither printer: the first falls back to A4
  // although A5 comes first in its list, the second has no A4 and takes its first paper, A5. The
  // last two cases ask for a paper that is offered and must keep it.
  for (const Cas& k : {Cas{"Bureau=11,9,8", DMPAPER_LEGAL, DMPAPER_A4}, Cas{"Bureau=11,8", DMPAPER_LEGAL, DMPAPER_A5},
                       Cas{"Bureau=11,9,8", DMPAPER_A5, DMPAPER_A5}, Cas{"Bureau=11,9,8", DMPAPER_A3, DMPAPER_A3}}) {
    SCOPED_TRACE(k.imprimante);
    ImprimanteDuProgramme imprimante(k.imprimante);
    TRapport rapport;
    TCibleRapportImprimante* cible = CibleImprimanteDe(rapport);
    std::vector<int16_t> codes;
    // Fills two parallel lists, the names shown and their paper codes, where the same index means
    // the same paper. They must keep equal lengths, which is checked just below.
    TCibleRapportImprimante::RemplirFormatsPapier(cible->OptionsImprimante().FFormatPapierDisponible,
                                                  cible->CodesFormatPapier());
    ASSERT_FALSE(cible->CodesFormatPapier().empty());
    EXPECT_EQ(cible->OptionsImprimante().FFormatPapierDisponible.size(), cible->CodesFormatPapier().size());
    EXPECT_EQ(cible->OptionsImprimante().FFormatPapierDisponible[0], u"A5");
    // VerifierFormatPapier corrects the requested paper in place, so the request is set after the
    // lists are filled and read back from the same field.
    cible->OptionsImprimante().FFormatPapier = k.demande;
    cible->VerifierFormatPapier();
    EXPECT_EQ(cible->OptionsImprimante().FFormatPapier, k.attendu);
  }
}

TEST_F(CibleImprimante, LesOptionsVontAuTravailEtLesReglagesRedeviennentCeuxDAvant) {
  // Taken before any option is touched: these are the settings that must be found again once the
  // job is over.
  const TDevMode avant = ModeImprimante();
  const TPrinterOrientation orientationAvant = Printer()->Orientation();

  TOptionsCibleImprimante& o = cible_->OptionsImprimante();
  o.FNbCopies = 3;
  o.FCopiesTriees = true;
  o.FNoirEtBlanc = true;
  o.FFormatPapier = DMPAPER_A5;
  // The orientation opposite to the printer's current one is chosen, so the job has to change it
  // and the last check of this test cannot pass by chance.
  rapport_->Options().FOrientation = orientationAvant == poPortrait ? poLandscape : poPortrait;
  Pages(2);
  const int numero = NombreTravaux() + 1;
  EXPECT_TRUE(rapport_->Lancer());
  const QJsonArray feuilles = FeuillesTravail(numero);
  ASSERT_EQ(feuilles.size(), 2);
  for (const QJsonValue& f : feuilles) {
    EXPECT_EQ(f.toObject()[QStringLiteral("copies")].toInt(), 3);
    EXPECT_TRUE(f.toObject()[QStringLiteral("assemblees")].toBool());
    EXPECT_FALSE(f.toObject()[QStringLiteral("couleur")].toBool());
    EXPECT_EQ(f.toObject()[QStringLiteral("papier")].toInt(), DMPAPER_A5);
  }
  EXPECT_FALSE(cible_->AvecSauvegarde());
  const TDevMode apres = ModeImprimante();
  // The whole structure is compared, so a single field left changed by the job, such as copies,
  // collation, colour or paper, fails the test.
  EXPECT_EQ(std::memcmp(&avant, &apres, sizeof avant), 0);
  EXPECT_EQ(Printer()->Orientation(), orientationAvant);
}

TEST_F(CibleImprimante, LesReglagesDeLImprimanteReviennentDansLesOptions) {
  // What the printer dialog changed: collation by the target's own call, copies and paper in the device mode.
  TCibleRapportImprimante::SetCopiesTrieesImprimante(true);
  HGLOBAL h = 0;
  String device, driver, port;
  Printer()->GetPrinter(device, driver, port, h);
  // Writing through the locked pointer changes the printer's own device mode, unlike
  // ModeImprimante, which works on a copy. That is how the dialog's effect is played here.
  auto* mode = static_cast<TDevMode*>(GlobalLock(h));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->dmCollate, DMCOLLATE_TRUE);
  mode->dmCopies = 4;
  mode->dmPaperSize = DMPAPER_A5;
  GlobalUnlock(h);
  TOptionsCibleImprimante& o = cible_->OptionsImprimante();
  // Set to a paper other than the A5 just put in the device mode, so that the reading has a change
  // to report.
  o.FFormatPapier = DMPAPER_A4;
  bool formatModifie = false;
  cible_->LireParametresPeripherique(formatModifie);
  EXPECT_TRUE(formatModifie);
  EXPECT_TRUE(o.FCopiesTriees);
  EXPECT_EQ(o.FNbCopies, 4);
  EXPECT_EQ(o.FFormatPapier, DMPAPER_A5);
  EXPECT_EQ(o.FFormatPapierDisponible, (std::vector<String>{u"A4", u"A5"}));
  EXPECT_EQ(cible_->CodesFormatPapier(), (std::vector<int16_t>{DMPAPER_A4, DMPAPER_A5}));
  // The paper's size in tenths of a millimetre, and no converter left installed.
  const bool paysage = Printer()->Orientation() == poLandscape;
  // A5 is 148 by 210 mm, hence 1480 by 2100 in portrait, and the two sides swap in landscape.
  EXPECT_EQ(rapport_->TaillePapier().cx, paysage ? 2100 : 1480);
  EXPECT_EQ(rapport_->TaillePapier().cy, paysage ? 1480 : 2100);
  EXPECT_EQ(ConvertisseurImpressionCourant(), nullptr);
  // A second reading finds the options already in agreement. The flag still holds true from the
  // first call, so this also shows that the call sets it back to false.
  cible_->LireParametresPeripherique(formatModifie);
  EXPECT_FALSE(formatModifie);
}

TEST(CibleImprimanteChangement, UneAutreImprimanteChoisieEntreTempsGardeSesReglages) {
  ImprimanteDuProgramme imprimante("Bureau=9,11;Salle=9,8");
  TRapport rapport;
  TCibleRapportImprimante* cible = CibleImprimanteDe(rapport);
  cible->OptionsImprimante().FNbCopies = 2;
  new TImprimableTableau(&rapport, Tableau(1, 2));
  rapport.GenererPages();
  // Generating the pages has made the target save the printer's settings; the rest of the test is
  // about what becomes of that save.
  EXPECT_TRUE(cible->AvecSauvegarde());
  // The user chooses the other printer and sets its copies meanwhile.
  Printer()->SetPrinterIndex(1);
  Printer()->SetCopies(5);
  const TDevMode avant = ModeImprimante();
  // Freeing the pages ends the save without writing it to the printer now selected: its 5 copies
  // and the rest of its device mode stay as they were.
  rapport.LibererPages();
  EXPECT_FALSE(cible->AvecSauvegarde());
  EXPECT_EQ(Printer()->Copies(), 5);
  const TDevMode apres = ModeImprimante();
  EXPECT_EQ(std::memcmp(&avant, &apres, sizeof avant), 0);
}

// The first page of a PDF rendered at 200 DPI: fine enough to see a
// shift of a quarter of a percent of the sheet (five pixels of A4's height).
QImage RenduFin(const std::vector<uint8_t>& pdf, const std::string& nom) {
  // The name must differ for each rendering, since both the PDF and the image are written under
  // it. With -singlefile, pdftoppm adds only ".png" to the output name, with no page number.
  const std::filesystem::path fichier = Racine() / (nom + ".pdf");
  Ecrire(fichier, pdf);
  const std::filesystem::path sortie = Racine() / (nom + "-fin");
  int statut = -1;
  Sortie(std::string(NV_PDFTOPPM) + " -r 200 -gray -f 1 -l 1 -png -singlefile '" + fichier.string() + "' '" +
             sortie.string() + "' 2>&1",
         &statut);
  // ASSERT cannot be used in a function that returns a value. If the rendering failed there is no
  // image to load, and the caller stops on the null QImage.
  EXPECT_EQ(statut, 0);
  return QImage(QString::fromStdString(sortie.string() + ".png"));
}

// The dark pixels' bounds of an image.
QRect BornesSombres(const QImage& image) {
  // The bounds start inside out, so the first dark pixel sets all four. An image with none gives a
  // rectangle of negative width, which the caller's minimum width check rejects.
  int gauche = image.width(), haut = image.height(), droite = -1, bas = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 160) {
        gauche = std::min(gauche, x);
        droite = std::max(droite, x);
        haut = std::min(haut, y);
        bas = std::max(bas, y);
      }
  return QRect(QPoint(gauche, haut), QPoint(droite, bas));
}

TEST_F(CibleImprimante, UnePageDeLAutreOrientationEstTourneeExactementSurLaFeuille) {
  // The same pages printed once on a sheet of their orientation, once on
  // the other one: the second is the first turned a quarter, nothing moved.
  for (const TPrinterOrientation orientationPages : {poLandscape, poPortrait}) {
    SCOPED_TRACE(orientationPages == poLandscape ? "paysage sur portrait" : "portrait sur paysage");
    QImage rendus[2];
    for (int tour = 0; tour < 2; ++tour) {
      SetUp();
      rapport_->Options().FOrientation = orientationPages;
      // The table's frame alone (small grey texts come out unevenly when turned).
      rapport_->Options().FAvecCopyright = false;
      rapport_->Options().FAvecPage = false;
      Pages(1);
      rapport_->GenererPages();
      rapport_->ValiderGenerationPage();
      // Only the second round switches the printer, and only once the pages are generated and
      // validated: their layout is already fixed, so the target has to turn them to fit the sheet.
      if (tour == 1) Printer()->SetOrientation(orientationPages == poLandscape ? poPortrait : poLandscape);
      const int numero = NombreTravaux() + 1;
      ASSERT_TRUE(rapport_->Lancer());
      rendus[tour] = RenduFin(essai_impression::Lire(FichierTravail(numero, "pdf")),
                              "rotation-" + std::to_string(orientationPages) + "-" + std::to_string(tour));
      ASSERT_FALSE(rendus[tour].isNull());
      TearDown();
    }
    const QImage& droit = rendus[0];
    const QImage& tourne = rendus[1];
    EXPECT_EQ(tourne.width(), droit.height());
    EXPECT_EQ(tourne.height(), droit.width());
    const QRect a = BornesSombres(droit), b = BornesSombres(tourne);
    // 400 pixels at 200 DPI are about 5 cm. This makes sure a real frame was found before its
    // position is compared.
    ASSERT_GT(a.width(), 400);
    QRect attendu;
    // Corners are inclusive, hence the -1, and the turn swaps which edge comes first. With a
    // landscape page 2339 pixels wide, a left edge at column 100 becomes the bottom edge, at row
    // 2338 - 100 = 2238, while the right edge becomes the top.
    if (orientationPages == poLandscape)  // turned by -90: (x, y) -> (y, W - x)
      attendu = QRect(QPoint(a.top(), droit.width() - 1 - a.right()), QPoint(a.bottom(), droit.width() - 1 - a.left()));
    else  // turned by 90: (x, y) -> (H - y, x)
      attendu = QRect(QPoint(droit.height() - 1 - a.bottom(), a.left()), QPoint(droit.height() - 1 - a.top(), a.right()));
    // One pixel of tolerance, about 0.13 mm at this resolution, absorbs the rounding of the
    // rendering.
    EXPECT_NEAR(b.left(), attendu.left(), 1);
    EXPECT_NEAR(b.right(), attendu.right(), 1);
    EXPECT_NEAR(b.top(), attendu.top(), 1);
    EXPECT_NEAR(b.bottom(), attendu.bottom(), 1);
  }
}

TEST(CibleImprimanteSansImprimante, TaillesParDefautEtRienAImprimer) {
  ImprimanteDuProgramme imprimante("");
  TRapport rapport;
  TCibleRapportImprimante* cible = CibleImprimanteDe(rapport);
  EXPECT_EQ(cible->GetTaillePagePixels().cx, 0);
  EXPECT_EQ(cible->GetTaillePagePixels().cy, 0);
  // The size in pixels is zero here, yet starting a page still gives the report a paper to lay out
  // on: A4 portrait, 210 by 297 mm in tenths of a millimetre.
  cible->NouvellePage(poPortrait);
  EXPECT_EQ(rapport.TaillePapier().cx, 2100);
  EXPECT_EQ(rapport.TaillePapier().cy, 2970);
}

}  // namespace cible_imprimante_essai
