// The page furniture of the report engine on an A4 image target without
// printer (4963 x 7019 pixels at 600 dots per inch): the printable area
// laid out from the margins, the header and footer bands, the target's
// non-printable margins and the cutting grid; the footer lines and the
// copyright line placed from the bottom of the band; the page numbers
// drawn per document once the documents are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/forms/Printers.h"
#include "printing/engine/Rapport.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;
using namespace essai_rapport;

namespace {

class MiseEnPage : public RapportSansImprimante {
 protected:
  void SetUp() override {
    cible_ = Cible<TCibleEssai>(impCibleImprimante);
    cible_->OptionsImage().FRenduImage.FFormatDocument = impA4;
    TOptionsRapport& o = rapport_->Options();
    o.FOrientation = poPortrait;
    o.FAvecCopyright = false;
    o.FAvecDate = o.FAvecPage = o.FAvecBase = o.FAvecNomEtablissement = false;
    o.FAvecPied = false;
  }
  void TearDown() override {
    RemplacerConvertisseurImpressionCourant(nullptr);
    RapportSansImprimante::TearDown();
  }

  TCibleEssai* cible_ = nullptr;
};

void MargesEnPixels(TMarges& m, int gauche, int haut, int droite, int bas) {
  m.SetUnite(impPixel);
  m.SetGauche(gauche);
  m.SetHaut(haut);
  m.SetDroite(droite);
  m.SetBas(bas);
}

// Every text of a page with where it was drawn.
std::multimap<String, TRect> TextesDeLaPage(TRapport& r, int page) {
  std::multimap<String, TRect> textes;
  for (const TMetafileText& t : r.GetPageApercu(page)->Texts()) textes.emplace(t.Text, t.Bounds);
  return textes;
}

}  // namespace

TEST_F(MiseEnPage, ZoneImprimableDesMargesDesBandesEtDesMargesNonImprimables) {
  RemplacerConvertisseurImpressionCourant(new TConvertisseurUnitesImp(ghcManuel));
  TOptionsRapport& o = rapport_->Options();
  const int h = o.FPolicePied.TailleSouhaiteeEnPixels(0);
  const int he = o.FPoliceEntete.TailleSouhaiteeEnPixels(0);
  ASSERT_GT(h, 0);
  ASSERT_GT(he, 0);
  ASSERT_EQ(rapport_->RepartiteurBloc().RepartirBlocs(4, poPortrait), (std::pair<int, int>{2, 2}));
  struct Cas {
    const char* nom;
    TMarges np;        // the target's non-printable margins
    bool maileva;      // the postal service's margins (1.3 cm = 307 pixels on every side)
    bool entete;       // "Page n" in the header
    int lignesPied;    // footer lines, with a footer margin of 30 pixels
    int repetitions;   // copies of the page for cutting
    TPoint origine;
    TSize taille;
    int pied;          // the footer band's height
  };
  TMarges aucune, np;
  MargesEnPixels(aucune, 0, 0, 0, 0);
  MargesEnPixels(np, 50, 60, 500, 10);
  const Cas cas[] = {
      // Right limit 4963 - 300, less the origin; bottom limit 7019 - 400, less the origin; then the footer band.
      {"marges seules", aucune, false, false, 0, 1, {100, 200}, {4563, 6419 - h}, h},
      // The margins within the non-printable ones: the origin moves back, the larger margin limits.
      {"marges non imprimables", np, false, false, 0, 1, {50, 140}, {4363, 6419 - h}, h},
      {"marges postales", aucune, true, false, 0, 1, {307, 307}, {4349, 6312 - h}, h},
      {"entete et deux lignes de pied", aucune, false, true, 2, 1, {100, 200 + he}, {4563, 6419 - he - (2 * h + 30)},
       2 * h + 30},
      // A quarter of the sheet (2481 x 3509) with a quarter of each margin... halved on each axis.
      {"massicotage en 2 x 2", aucune, false, false, 0, 4, {50, 100}, {2281, 3209 - h}, h},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    MargesEnPixels(o.FMargesPage, 100, 200, 300, 400);
    cible_->Options().FMargesNonImprimable = k.np;
    cible_->SetAvecMargesMaileva(k.maileva);
    o.FAvecPage = k.entete;
    o.FAvecPied = k.lignesPied > 0;
    o.FPied.assign(static_cast<size_t>(k.lignesPied), u"Pied");
    o.FMargePiedPage.SetUnite(impPixel);
    o.FMargePiedPage.SetVertical(k.lignesPied > 0 ? 30 : 0);
    o.FNbRepetitionsPourMassicotage = k.repetitions;
    rapport_->CalculerMiseEnPage();
    EXPECT_EQ(rapport_->TaillePapier(), (TSize{210, 297}));  // whole millimetres
    EXPECT_EQ(rapport_->OriginePage(), k.origine);
    EXPECT_EQ(rapport_->TaillePage(), k.taille);
    EXPECT_EQ(rapport_->HauteurReelPiedPage(), k.pied);
    // Free positions at the area's origin: a block of the whole area fits, one pixel more does not.
    EXPECT_EQ(rapport_->PosLigneLibreY(), k.origine.Y);
    TBlocImpression* b = rapport_->GetBloc(nullptr, k.taille, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Rect, (TRect::Bounds(k.origine.X, k.origine.Y, k.taille.cx, k.taille.cy)));
    rapport_->ReleaseBloc(b, true);
    EXPECT_EQ(rapport_->GetBloc(nullptr, {k.taille.cx, k.taille.cy + 1}, false), nullptr);
    EXPECT_EQ(rapport_->GetBloc(nullptr, {k.taille.cx + 1, 1}, true), nullptr);
  }
}

TEST_F(MiseEnPage, LignesDePiedEtCopyrightPlacesDepuisLeBasDeLaBande) {
  TOptionsRapport& o = rapport_->Options();
  o.FAvecPied = true;
  o.FPied = {u"Première ligne", u"Deuxième ligne", u"Troisième ligne"};
  o.FAvecCopyright = true;
  o.FAvecNomEtablissement = true;
  o.FEnteteGauche = u"Atelier";
  new TImprimableTableau(rapport_.get(), Tableau(3, 2));
  rapport_->GenererPages();
  const int h = o.FPolicePied.TailleSouhaiteeEnPixels(0);
  const int bas = rapport_->OriginePage().Y + rapport_->TaillePage().cy + rapport_->HauteurReelPiedPage();
  const std::multimap<String, TRect> textes = TextesDeLaPage(*rapport_, 1);
  // Line k of 3 on the line from bottom - (3 - k) h to bottom - (2 - k) h, left-aligned on the area.
  const String lignes[] = {u"Première ligne", u"Deuxième ligne", u"Troisième ligne"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(textes.count(lignes[k]), 1u);
    const TRect r = textes.find(lignes[k])->second;
    // Centred on its line (the text cell is a little taller than the line).
    EXPECT_NEAR((r.Top + r.Bottom) / 2.0, bas - (3 - k) * h + h / 2.0, 1.0);
    EXPECT_EQ(r.Left, rapport_->OriginePage().X);
  }
  // The © line right-aligned just above the footer lines; the header's left text above the area.
  const auto copyright = std::find_if(textes.begin(), textes.end(),
                                      [](const auto& t) { return t.first.rfind(u"©Norvane ", 0) == 0; });
  ASSERT_NE(copyright, textes.end());
  EXPECT_LE(copyright->second.Bottom, bas - 3 * h);
  EXPECT_GT(copyright->second.Top, rapport_->OriginePage().Y + rapport_->TaillePage().cy - h);
  EXPECT_EQ(copyright->second.Right, rapport_->OriginePage().X + rapport_->TaillePage().cx);
  ASSERT_EQ(textes.count(u"Atelier"), 1u);
  // Top-aligned in the header band, on the area's left edge.
  const TRect atelier = textes.find(u"Atelier")->second;
  EXPECT_EQ(atelier.Top, rapport_->OriginePage().Y - o.FPoliceEntete.TailleSouhaiteeEnPixels(0));
  EXPECT_EQ(atelier.Left, rapport_->OriginePage().X);
  rapport_->LibererPages();
}

TEST_F(MiseEnPage, NumerosDePageParDocumentEtDocumentDUnePageSansNumero) {
  struct Cas {
    const char* nom;
    bool total, libelle, documentUnique;
    std::vector<String> attendus;  // page by page ("" : no number)
  };
  // Pages 1-2 in document "A", page 3 alone in document "B", any further page in "C".
  const Cas cas[] = {
      {"total et libelle", true, true, false, {u"Page 1/2", u"Page 2/2", u""}},
      {"sans total", false, true, false, {u"Page 1", u"Page 2", u""}},
      {"sans libelle, document d'une page numerote", true, false, true, {u"1/2", u"2/2", u"1/1"}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    TReservationRectsNumeroPage& r = rapport_->ReservationRectsNumeroPage();
    r.AvecPageTotale = k.total;
    r.LibellePage = k.libelle;
    r.AvecPageDeDocumentUnique = k.documentUnique;
    cible_->Options().FUnDocumentParRessource = true;
    auto* tableau = new TImprimableTableau(rapport_.get(), Tableau(150, 1));
    tableau->NomDocument = [](int32_t page) { return String(page <= 2 ? u"A" : page == 3 ? u"B" : u"C"); };
    tableau->AvantImpression = [this](TBlocImpression& bloc) {
      TReservationRectsNumeroPage& res = rapport_->ReservationRectsNumeroPage();
      res.Ajouter(rapport_->NumeroDernierePage());
      res.SetDernierRect(TRect{bloc.Rect.Right - 2000, 20, bloc.Rect.Right, 200});
    };
    rapport_->GenererPages();
    ASSERT_GE(rapport_->NumeroDernierePage(), 3);
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE(page);
      const std::multimap<String, TRect> textes = TextesDeLaPage(*rapport_, page);
      int numeros = 0;
      for (const auto& [texte, rect] : textes)
        if (rect.Top >= 20 && rect.Bottom <= 200) {
          ++numeros;
          EXPECT_EQ(texte, k.attendus[page - 1]);
        }
      EXPECT_EQ(numeros, k.attendus[page - 1].empty() ? 0 : 1);
    }
    rapport_->LibererPages();
    tableau->Free();
  }
}
