// The cell painters: the background and text colours by draw state and
// theme, the selection colour by focus, the grouping levels' colours, the
// deactivated cell's dash, the error cell's word, a mail cell's colour, the
// export's own text of a cell, and the dispatch of a data cell through its
// column's cell information.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "application/settings/OptionsLibrairies.h"
#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/InitialisationGrid.h"
#include "grid/painting/CanvasExportCSV.h"
#include "grid/painting/PeintreCellules.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Themes.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/grid/ThemeSombreEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TColonneEssai;
using essai_grille::TProprietaireEssai;
using forms::TColor;
using forms::TRect;

namespace {

// A grid of 20-pixel rows whose off-screen bitmap the painters draw on.
struct GrillePeintre {
  TProprietaireEssai proprietaire{4};
  std::unique_ptr<TNorvaneListe> grille;
  std::unique_ptr<TPeintreCellules> peintre;
  GrillePeintre() {
    grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    grille->SetDefaultRowHeight(20);
    grille->SetBounds(0, 0, 300, 120);
    grille->BitmapHorsEcran().SetSize(300, 120);
    peintre = std::make_unique<TPeintreCellules>(*grille);
  }
  forms::TCanvas& Canvas() { return grille->BitmapHorsEcran().Canvas(); }
};

using ThemeSombreCellules = essai_grille::ThemeSombre;

// The owner of a data contract: grid row n shows article 100 + n.
struct ProprietaireArticles : TProprietaireEssai {
  using TProprietaireEssai::TProprietaireEssai;
  bool NumeroArticleDeLigne(int32_t ligne, uint32_t& numero) override {
    numero = static_cast<uint32_t>(100 + ligne);
    return true;
  }
};

// A column that describes its cells by a function of the article.
struct ColonneInfos : TColonneEssai {
  std::function<TypeInfosCell(uint32_t)> infos;
  std::vector<uint32_t> demandes;
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& i) override {
    demandes.push_back(numero);
    i = infos(numero);
    return true;
  }
};

// An owner of articles that refuses the sizing of some columns, as a panel's SurAutoriserChangerTailleColonne does.
struct ProprietaireTaillesRefusees : ProprietaireArticles {
  using ProprietaireArticles::ProprietaireArticles;
  std::vector<int32_t> refusees;
  void AutoriserChangerTailleColonne(int32_t col, bool& accepte) override {
    if (std::find(refusees.begin(), refusees.end(), col) != refusees.end()) accepte = false;
  }
};

// A grid with the registered painters over an owner of articles, whose own texts are off.
template <class TProprietaire>
struct GrilleDe {
  TProprietaire proprietaire;
  std::unique_ptr<TNorvaneListe> grille;
  GrilleDe(int lignes, int largeur, int hauteur) : proprietaire(lignes) {
    InitialiserGrid();
    grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    proprietaire.ecrireTextes = false;
    grille->SetDefaultRowHeight(20);
    grille->SetBounds(0, 0, largeur, hauteur);
  }
  ~GrilleDe() {
    grille.reset();
    FinaliserGrid();
  }
};
using GrilleArticles = GrilleDe<ProprietaireArticles>;

}  // namespace

TEST(PeintreCellules, FondsEtTextesSelonLEtatEnThemeClairEtSombre) {
  GrillePeintre g;
  TPeintreCellules& p = *g.peintre;
  p.SetCouleurSelectionCourante(0x123456);
  struct Cas {
    TListOstraDrawState etat;
    TColor clair, sombre;
  };
  const Cas cas[] = {
      {{gdAlternate1}, 0xF8F8F8, 0x9C9C9C},
      {{gdAlternate2}, 0xFFFFFF, 0x000000},
      {{gdFixed}, 0xE2E2E2, 0x4B4B4B},
      {{}, 0xFFFFFF, 0x000000},
      {{gdNotEditable, gdAlternate1}, 0xE2E2E2, 0x4B4B4B},
      {{gdNotEditable, gdAlternate2}, 0xEDEDED, 0x776E6B},
      {{gdNotEditable, gdFixed}, 0xE2E2E2, 0x4B4B4B},
      {{gdNotEditable}, 0xEDEDED, 0x776E6B},
      {{gdSelected, gdAlternate1}, 0x123456, 0x123456},
  };
  for (const Cas& c : cas) EXPECT_EQ(p.CouleurFondEtat(c.etat), c.clair);
  EXPECT_EQ(p.CouleurTexteEtat({}, TypeInfosCell::kCouleurNonDefinie), forms::clWindowText);
  EXPECT_EQ(p.CouleurTexteEtat({}, forms::clRed), forms::clRed);
  EXPECT_EQ(p.CouleurTexteEtat({gdSelected}, forms::clRed), forms::clHighlightText);
  EXPECT_EQ(p.CouleurFondDesactive(), 0xDCDBD9);
  EXPECT_EQ(p.CouleurFondGrise(), 0xEDEDED);
  {
    ThemeSombreCellules sombre;
    p.AppliquerJeuCouleurs(p.JeuCouleurs());
    for (const Cas& c : cas) EXPECT_EQ(p.CouleurFondEtat(c.etat), c.sombre);
    EXPECT_EQ(p.CouleurTexteEtat({}, 0), 0xFFFFFF);
    EXPECT_EQ(p.CouleurTexteEtat({gdSelected}, forms::clWindowText), forms::clHighlightText);
    EXPECT_EQ(p.CouleurTexteEtat({}, forms::clRed), CouleurRouge(true));
    EXPECT_EQ(p.CouleurTexteEtat({gdSelected}, 0x336699), 0x336699);
    EXPECT_EQ(p.CouleurFondGrise(), 0xC5C5C5);
    EXPECT_EQ(p.GetCouleurTexteTitre(), 0xFFFFFF);
  }
  p.AppliquerJeuCouleurs(p.JeuCouleurs());
  EXPECT_EQ(p.CouleurFondEtat({gdAlternate1}), 0xF8F8F8);
  EXPECT_EQ(p.CouleurCercleCaption(), 0x776E6B);
  EXPECT_EQ(p.AjouterAlternance(1, {}), (TListOstraDrawState{gdAlternate1}));
  EXPECT_EQ(p.AjouterAlternance(2, {gdSelected}), (TListOstraDrawState{gdSelected, gdAlternate2}));
}

TEST(PeintreCellules, LaSelectionSuitLeFocusDeLaListe) {
  essai_grille::FicheGrilleEssai f(4, 20);
  auto* edit = new forms::TEdit(f.fiche);
  edit->SetParent(f.fiche);
  edit->SetBounds(0, 200, 100, 20);
  f.fiche->Show();
  essai_forms::Pomper();
  TPeintreCellules p(*f.grille);
  f.fiche->SetActiveControl(f.grille);
  EXPECT_EQ(p.CouleurSelectionListe(), forms::clHighlight);
  EXPECT_EQ(p.CouleurFondCumul({gdSelected}, 1, 4), forms::clHighlight);
  f.fiche->SetActiveControl(edit);
  EXPECT_EQ(p.CouleurSelectionListe(), 0x776E6B);
  f.fiche->Hide();
  // A grid without a form.
  GrillePeintre seule;
  EXPECT_EQ(seule.peintre->CouleurSelectionListe(), 0x776E6B);
}

// In the dark theme the cells are the dark greys (grey 7 among them) and black:
// the selection of a list without the focus stands apart from each, from the
// focused selection too, and its white text reads on it.
TEST(PeintreCellules, LaSelectionSansFocusSeDistingueDesCellulesEnThemeSombre) {
  forms::TStyleManager::SetStyle(forms::TStyleManager::LoadFromResource(u"THEME_NVSOMBRE"));
  {
    ThemeSombreCellules sombre;
    GrillePeintre g;
    TPeintreCellules& p = *g.peintre;
    const TColor selection = p.CouleurSelectionListe();
    const TListOstraDrawState etats[] = {{},
                                         {gdAlternate1},
                                         {gdAlternate2},
                                         {gdFixed},
                                         {gdNotEditable},
                                         {gdNotEditable, gdAlternate1},
                                         {gdNotEditable, gdAlternate2}};
    for (size_t i = 0; i < std::size(etats); ++i) EXPECT_NE(selection, p.CouleurFondEtat(etats[i])) << "état " << i;
    EXPECT_NE(selection, forms::ColorToRGB(forms::clHighlight));
    EXPECT_EQ(ContrastTextColor(selection), 0xFFFFFF);
  }
  forms::TStyleManager::Reset();
}

TEST(PeintreCellules, CouleursDesNiveauxDeRegroupement) {
  GrillePeintre g;
  TPeintreCellules& p = *g.peintre;
  TJeuxCouleurs jeu;
  jeu.CouleurClaire = 0x0000AA;
  jeu.CouleurMoyen = 0x0000BB;
  jeu.CouleurFoncee = 0x0000CC;
  jeu.CouleurSombre = 0x0000DD;
  p.AppliquerJeuCouleurs(jeu);
  // Four levels: the medium colour, the light one, then G4; the deepest level is a read-only cell.
  EXPECT_EQ(p.CouleurFondCumul({}, 1, 4), 0x0000BB);
  EXPECT_EQ(p.CouleurFondCumul({}, 2, 4), 0x0000AA);
  EXPECT_EQ(p.CouleurFondCumul({}, 3, 4), 0xDCDBD9);
  EXPECT_EQ(p.CouleurFondCumul({}, 4, 4), 0xEDEDED);
  EXPECT_EQ(p.CouleurFondCumul({}, 1, 2), 0x0000AA);
  EXPECT_EQ(p.CouleurFondCumul({}, 1, 7), 0x0000CC);
  EXPECT_EQ(p.CouleurFondCumul({}, 5, 7), 0xE2E2E2);
  EXPECT_EQ(p.CouleurTexteCumul({gdSelected}, 1, 4), forms::clHighlightText);
  TColor fond = 0, texte = 0;
  p.CouleursTotal({gdAlternate1}, tsDarkTotal, fond, texte);
  EXPECT_EQ(fond, 0x4B4B4B);
  EXPECT_EQ(texte, 0xFFFFFF);
  p.CouleursTotal({gdAlternate2}, tsLightTotal, fond, texte);
  EXPECT_EQ(fond, 0xEDEDED);
  EXPECT_EQ(texte, 0x000000);
}

TEST(PeintreCellules, LeTiretDUneCelluleDesactivee) {
  GrillePeintre g;
  forms::TCanvas& c = g.Canvas();
  for (int largeur : {21, 20}) {
    SCOPED_TRACE(largeur);
    c.Brush().Color = forms::clWhite;
    c.FillRect(TRect{0, 0, 300, 120});
    const TRect r{10, 10, 10 + largeur, 30};
    g.peintre->DrawDeactivatedCell(r);
    const int x = 10 + largeur / 2, y = 20;
    const int fin = largeur % 2 ? x + 5 : x + 4;
    EXPECT_EQ(c.Pixel(x - 5, y), 0xDCDBD9);
    for (int i = x - 4; i < fin; ++i) EXPECT_EQ(c.Pixel(i, y), 0xD8D8D8) << i;
    EXPECT_EQ(c.Pixel(fin, y), 0xDCDBD9);
    EXPECT_EQ(c.Pixel(x, y - 1), 0xDCDBD9);
    EXPECT_EQ(c.Pixel(r.Left, r.Top), 0xDCDBD9);
    EXPECT_EQ(c.Pixel(r.Right, r.Top), forms::clWhite);
  }
}

TEST(PeintreCellules, LaCelluleDErreurEtroiteMontreUnX) {
  GrillePeintre g;
  g.grille->AppliquerPolice();
  forms::TCanvas& c = g.Canvas();
  const int largeurMot = c.TextWidth(u"Erreur");
  EXPECT_EQ(TPeintreCellules::TexteCelluleErreur(c, largeurMot - 1), u" X ");
  EXPECT_EQ(TPeintreCellules::TexteCelluleErreur(c, largeurMot), u" Erreur ");
  // Painted, the hatch and the frame are in the theme red; recorded, the text is the one chosen.
  g.peintre->DrawErrorCell(TRect{0, 0, largeurMot - 1, 20});
  EXPECT_EQ(c.Pixel(0, 0), CouleurRouge(false));
  TCanvasExportCSV enregistreur(c, 4, 2, meCSV);
  g.grille->SetCanvasExport(&enregistreur);
  enregistreur.PrepareNextCellExportCSV(TRect{0, 0, largeurMot - 1, 20});
  g.peintre->DrawErrorCell(TRect{0, 0, largeurMot - 1, 20});
  EXPECT_EQ(enregistreur.GetTexte(), u"X");
  enregistreur.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  g.peintre->DrawErrorCell(TRect{0, 0, 200, 20});
  EXPECT_EQ(enregistreur.GetTexte(), u"Erreur");
  g.grille->SetCanvasExport(nullptr);
}

TEST(PeintreCellules, UneAdresseMalFormeeEstEnRouge) {
  GrillePeintre g;
  TCanvasExportCSV enregistreur(g.Canvas(), 4, 2, meCSV);
  g.grille->SetCanvasExport(&enregistreur);
  struct Cas {
    const char16_t* adresse;
    bool rouge;
  };
  for (const Cas& cas : {Cas{u"jean@exemple", true}, Cas{u"jean@exemple.fr", false},
                         Cas{u"a@b.fr; c@d.com", false}, Cas{u"jean.exemple.fr", true}}) {
    SCOPED_TRACE(ToUtf8(cas.adresse));
    TypeInfosCell info = TypeInfosCell::CreateMail(cas.adresse);
    enregistreur.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
    g.peintre->DrawInfosCell(TRect{0, 0, 200, 20}, info, {gdAlternate1}, false);
    EXPECT_EQ(enregistreur.GetTexte(), cas.adresse);
    EXPECT_EQ(info.FontColor(), cas.rouge ? CouleurRouge(false) : TColor(0));
    EXPECT_EQ(enregistreur.Font().Color(), cas.rouge ? CouleurRouge(false) : TColor(0));
  }
  TypeInfosCell choisie = TypeInfosCell::CreateMail(u"x@y");
  enregistreur.PrepareNextCellExportCSV(TRect{0, 0, 200, 20});
  g.peintre->DrawInfosCell(TRect{0, 0, 200, 20}, choisie, {gdSelected}, false);
  EXPECT_EQ(choisie.FontColor(), CouleurRouge(true));
  g.grille->SetCanvasExport(nullptr);
}

TEST(PeintreCellules, LExportCSVReprendLeTexteDExportTelQuel) {
  GrilleArticles g(6, 400, 200);
  TNorvaneListe* grille = g.grille.get();
  ColonneInfos colonnes[3];
  colonnes[1].infos = [](uint32_t numero) {
    TypeInfosCell i = TypeInfosCell::CreateNombre(numero + 0.5, 2);
    if (numero == 103) i.CustomExportCSV = u"à part\tvoulu";
    return i;
  };
  colonnes[2].infos = [](uint32_t) { return TypeInfosCell::CreateTel(u"33", u"0102", ftNone); };
  grille->SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2]});
  grille->SetColCount(3);
  grille->InitialiserLignes(6, 0, 0);
  String texte;
  ASSERT_TRUE(grille->TexteCellule(TListCoord{1, 2}, texte));
  EXPECT_EQ(texte, u"102,50");
  ASSERT_TRUE(grille->TexteCellule(TListCoord{1, 3}, texte));
  EXPECT_EQ(texte, u"à part\tvoulu");
  ASSERT_TRUE(grille->TexteCellule(TListCoord{2, 3}, texte));
  // The phone cell is HTML: its no-break space is exported as a space.
  EXPECT_EQ(texte, u"(33) 0102");
  EXPECT_EQ(colonnes[1].demandes, (std::vector<uint32_t>{102, 103}));
}

TEST(PeintreCellules, UneCelluleDeDonneesPeinteParSesInformations) {
  GrilleArticles g(3, 300, 100);
  TNorvaneListe* grille = g.grille.get();
  ColonneInfos colonnes[2];
  colonnes[0].infos = [](uint32_t numero) { return TypeInfosCell::CreateNombre(numero, 0); };
  colonnes[1].infos = [](uint32_t) {
    TypeInfosCell i = TypeInfosCell::CreateStd(u"", forms::taLeftJustify, u"Bulle");
    i.Alterne = true;
    i.NonEditable = true;
    return i;
  };
  grille->SetColonnesAffichage({&colonnes[0], &colonnes[1]});
  grille->SetColCount(2);
  grille->InitialiserLignes(3, 0, 0);
  grille->PeindreGrille();
  TPeintreCellules* p = PeintreCellulesDe(*grille);
  ASSERT_NE(p, nullptr);
  // Read-only alternated backgrounds; the cell's hint over each cell.
  const TRect r1 = grille->CellRect(1, 1, false), r2 = grille->CellRect(1, 2, false);
  forms::TCanvas& c = grille->BitmapHorsEcran().Canvas();
  EXPECT_EQ(c.Pixel(r1.Left + 5, r1.Top + 5), 0xE2E2E2);
  EXPECT_EQ(c.Pixel(r2.Left + 5, r2.Top + 5), 0xEDEDED);
  ASSERT_FALSE(p->IndicesDessin().empty());
  EXPECT_EQ(p->IndicesDessin().front().FTexte, u"Bulle");
  EXPECT_FALSE(p->IndicesDessin().front().FPicto);
  EXPECT_EQ(p->IndicesDessin().front().FRect, r1);
  // The owner still hears of every cell.
  EXPECT_GT(g.proprietaire.cellulesPeintes, 0);
}

TEST(PeintreCellules, MargesEtLignesDuTexteDUneCellule) {
  GrillePeintre g;
  TPeintreCellules& p = *g.peintre;
  g.grille->AppliquerPolice();
  forms::TCanvas& c = g.Canvas();
  const int L = c.TextHeight(u"0"), h = p.MargeTexte() / 2;
  // Only blanks: nothing drawn, the empty rectangle.
  EXPECT_EQ(p.DrawCellText(TRect{0, 0, 100, 40}, u" \t ", {}, 4, forms::taLeftJustify, forms::taAlignTop, {}, 2),
            TRect{});
  // Exactly L + 2h high keeps the vertical margins; one pixel less centres the line.
  const TRect haute = p.DrawCellText(TRect{0, 10, 100, 10 + L + 2 * h}, u"Texte", {}, 4, forms::taLeftJustify,
                                     forms::taAlignTop, {}, 2);
  EXPECT_EQ(haute.Top, 10 + h);
  EXPECT_EQ(haute.Left, 4);
  const TRect basse = p.DrawCellText(TRect{0, 10, 100, 10 + L + 2 * h - 1}, u"Texte", {}, 4, forms::taLeftJustify,
                                     forms::taAlignTop, {}, 2);
  EXPECT_EQ(basse.Top, 10 + (L + 2 * h - 1 - L) / 2);
  // Right aligned: the margin on both sides.
  const TRect droite = p.DrawCellText(TRect{0, 0, 100, 20}, u"X", {}, -1, forms::taRightJustify,
                                      forms::taVerticalCenter, {}, 2);
  EXPECT_EQ(droite.Right, 100);
  const TRect droiteMarge = p.DrawCellText(TRect{0, 0, 100, 20}, u"X", {}, 4, forms::taRightJustify,
                                           forms::taVerticalCenter, {}, 2);
  EXPECT_EQ(droiteMarge.Right, 100 - p.MargeTexte());
}

// A row of one line holds its text in the middle whatever alignment the
// column asks (level with the centred pictures beside it), and a value cut by
// its column ends with an ellipsis, with or without the no-ellipsis option.
TEST(PeintreCellules, UneLigneSeCentreEtUneValeurCoupeeFinitParDesPoints) {
  GrillePeintre g;
  TPeintreCellules& p = *g.peintre;
  g.grille->AppliquerPolice();
  forms::TCanvas& c = g.Canvas();
  const int L = c.TextHeight(u"0"), h = p.MargeTexte() / 2;
  for (int hauteur = L + 2 * h; hauteur < 2 * L + 2 * h; ++hauteur)
    for (forms::TVerticalAlignment v : {forms::taAlignTop, forms::taAlignBottom, forms::taVerticalCenter}) {
      const TRect r =
          p.DrawCellText(TRect{0, 10, 100, 10 + hauteur}, u"Texte", {}, 4, forms::taLeftJustify, v, {}, 0);
      EXPECT_EQ(r.Top, 10 + h + (hauteur - 2 * h - L) / 2) << "row " << hauteur << ", alignment " << static_cast<int>(v);
    }

  auto encre = [&](int x, int y) {
    const TColor px = c.Pixel(x, y);
    return ((px & 0xFF) + ((px >> 8) & 0xFF) + ((px >> 16) & 0xFF)) / 3 < 128;
  };
  for (int options : {0, kTexteSansEllipse}) {
    SCOPED_TRACE(options);
    c.Brush().Style = forms::bsSolid;
    c.Brush().Color = forms::clWhite;
    c.FillRect(TRect{0, 0, 300, 120});
    c.Brush().Style = forms::bsClear;
    c.Font().SetColor(forms::clBlack);
    const TRect cellule{0, 0, 90, 2 * L};
    p.DrawCellText(TRect{0, 0, 90, L + 2 * h}, u"Testeurnomtreslongdelaliste", {}, 4, forms::taLeftJustify,
                   forms::taVerticalCenter, {}, options);
    // The rightmost inked columns are the ellipsis' dots: ink on the baseline only.
    int droite = -1;
    for (int x = cellule.Right - 1; x >= 0 && droite < 0; --x)
      for (int y = 0; y < cellule.Bottom; ++y)
        if (encre(x, y)) droite = x;
    ASSERT_GT(droite, 40);
    int lignes = 0;
    for (int y = 0; y < cellule.Bottom; ++y)
      if (encre(droite, y) || encre(droite - 1, y)) ++lignes;
    EXPECT_LE(lignes, 3) << "the text ends with dots, not with a letter cut";
  }
}

namespace {
struct ProprietaireRecherche : TProprietaireEssai {
  using TProprietaireEssai::TProprietaireEssai;
  bool RechercheVisible() const override { return true; }
  String TexteRecherche() const override { return u"éte"; }
};
}  // namespace

TEST(PeintreCellules, LesMotsRecherchesSontSurlignesSurUneLigne) {
  ProprietaireRecherche proprietaire{2};
  TNorvaneListe grille(nullptr, &proprietaire);
  proprietaire.grille = &grille;
  proprietaire.ecrireTextes = false;
  grille.SetDefaultRowHeight(20);
  grille.SetBounds(0, 0, 300, 80);
  grille.PeindreGrille();
  ASSERT_EQ(grille.MotsRecherche(), std::vector<String>{u"ETE"});
  TPeintreCellules p(grille);
  grille.AppliquerPolice();
  forms::TCanvas& c = grille.BitmapHorsEcran().Canvas();
  c.Brush().Style = forms::bsClear;
  const String texte = u"Été complet, été";
  const TRect cellule{0, 0, 260, 20};
  p.DrawCellText(cellule, texte, {gdAlternate1}, 4, forms::taLeftJustify, forms::taVerticalCenter, {}, 3);
  const int L = c.TextHeight(u"0");
  const int haut = (20 - L) / 2;
  auto x = [&](int i) { return 4 + c.TextWidth(StringView(texte).substr(0, static_cast<size_t>(i))); };
  // Both occurrences on light blue (the box's first pixel column), the rest on the state's background.
  EXPECT_EQ(c.Pixel(x(0), haut), 0xE6D8AD);
  EXPECT_EQ(c.Pixel(x(13), haut), 0xE6D8AD);
  EXPECT_EQ(c.Pixel(x(5), haut), 0xF8F8F8);
  // An occurrence beyond the right edge is filled up to the edge only.
  c.Brush().Color = forms::clWhite;
  c.Brush().Style = forms::bsSolid;
  c.FillRect(TRect{0, 0, 300, 20});
  const TRect etroite{0, 0, x(15), 20};
  p.DrawCellText(etroite, texte, {gdAlternate1}, 4, forms::taLeftJustify, forms::taVerticalCenter, {}, 3);
  EXPECT_EQ(c.Pixel(etroite.Right - 5, haut), 0xE6D8AD);
  EXPECT_EQ(c.Pixel(etroite.Right + 1, haut), forms::clWhite);
}

TEST(PeintreCellules, ElementsTexteEtBullesDUneCellule) {
  GrillePeintre g;
  TPeintreCellules& p = *g.peintre;
  g.grille->AppliquerPolice();
  const TRect cellule{10, 0, 210, 20};
  const int gap = p.EcartElements(), box = p.RectGlyphe(cellule, rNormal).Width();
  TypeInfosCell info = TypeInfosCell::CreateStd(u"Texte", forms::taLeftJustify, u"Bulle de cellule");
  info.AddElementsToCell({TElementInfo{}, TElementInfo::CreatePng(u"Inconnue", u"Alerte", forms::taVerticalCenter)},
                         forms::taLeftJustify);
  p.DrawInfosCell(cellule, info, {}, false);
  ASSERT_EQ(p.IndicesDessin().size(), 2u);
  // The empty element reserves one glyph box; the picture's hint lies after it.
  EXPECT_EQ(p.IndicesDessin()[0].FTexte, u"Alerte");
  EXPECT_TRUE(p.IndicesDessin()[0].FPicto);
  EXPECT_EQ(p.IndicesDessin()[0].FRect.Left, cellule.Left + gap + box + gap);
  EXPECT_EQ(p.IndicesDessin()[1].FRect, cellule);
  EXPECT_EQ(g.Canvas().Font().Name(), u"Arial");

  // Centre elements only: no text, no cell hint, the font left as it was.
  p.IndicesDessin().clear();
  g.Canvas().Font().SetName(u"Courier New");
  TypeInfosCell centre;
  centre.AddElementsToCell({TElementInfo{}}, forms::taCenter);
  p.DrawInfosCell(cellule, centre, {}, false);
  EXPECT_TRUE(p.IndicesDessin().empty());
  EXPECT_EQ(g.Canvas().Font().Name(), u"Courier New");

  // A phone without indicative shows the number alone.
  TCanvasExportCSV enregistreur(g.Canvas(), 4, 2, meCSV);
  g.grille->SetCanvasExport(&enregistreur);
  enregistreur.PrepareNextCellExportCSV(cellule);
  TypeInfosCell tel = TypeInfosCell::CreateTel(u"", u"0102", ftNone);
  p.DrawInfosCell(cellule, tel, {}, false);
  EXPECT_EQ(enregistreur.GetTexte(), u"0102");
  // While exporting no hint is recorded.
  EXPECT_TRUE(p.IndicesDessin().empty());
  g.grille->SetCanvasExport(nullptr);
}

namespace {
// A column whose title and cells fail as the test asks.
struct ColonneEnEchec : ColonneInfos {
  bool titreEchoue = false, infosEchouent = false;
  std::vector<std::string> appels;
  bool GetInfosCell(uint32_t numero, TListOstraDrawState& etat, TypeInfosCell& i) override {
    if (infosEchouent) throw Exception(u"infos en échec");
    return ColonneInfos::GetInfosCell(numero, etat, i);
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect&, TListOstraDrawState) override {
    appels.push_back("titre");
    if (titreEchoue) throw Exception(u"titre en échec");
  }
  void DessinerCelluleCreation(int32_t, int32_t, TRect&, TListOstraDrawState) override { appels.push_back("creation"); }
};
}  // namespace

TEST(PeintreCellules, AiguillageDesTitresDeLaCreationEtDesEchecs) {
  GrilleArticles g(3, 300, 100);
  TNorvaneListe& grille = *g.grille;
  ColonneEnEchec colonnes[2];
  for (ColonneEnEchec& c : colonnes) c.infos = [](uint32_t) { return TypeInfosCell::CreateNombre(1, 0); };
  grille.SetColonnesAffichage({&colonnes[0], &colonnes[1]});
  grille.SetColCount(2);
  grille.SetFixedRows(2);
  grille.InitialiserLignes(3, 0, 0);
  TPeintreCellules& p = *PeintreCellulesDe(grille);
  forms::TCanvas& c = grille.BitmapHorsEcran().Canvas();
  grille.BitmapHorsEcran().SetSize(300, 100);
  TListDrawInfo info;
  grille.CalcDrawInfo(info);
  TypeInfosCell infos;
  // Row FixedRows - 1 is a title without the creation option, the creation row with it.
  TRect r{0, 0, 60, 20};
  p.DrawCell(info, 1, 1, r, {}, infos);
  grille.SetOstraOptions(TOstraOptions{AvecCreation});
  p.DrawCell(info, 1, 1, r, {}, infos);
  p.DrawCell(info, 1, 0, r, {}, infos);
  EXPECT_EQ(colonnes[1].appels, (std::vector<std::string>{"titre", "creation", "titre"}));
  // A failing title leaves the error cell.
  colonnes[1].titreEchoue = true;
  c.Brush().Color = forms::clWhite;
  c.FillRect(TRect{0, 0, 300, 100});
  p.DrawCell(info, 1, 0, r, {}, infos);
  EXPECT_EQ(c.Pixel(r.Left, r.Top), CouleurRouge(false));
  // A failing cell information fills the cell in pure red and goes on to the painting loop.
  colonnes[1].infosEchouent = true;
  TRect donnee{0, 40, 60, 60};
  EXPECT_THROW(p.DrawCell(info, 1, 2, donnee, {}, infos), Exception);
  EXPECT_EQ(c.Pixel(donnee.Left + 30, donnee.Top + 10), 0x0000FF);
  // A column that is not displayed: only the owner hears of it.
  const int avant = g.proprietaire.cellulesPeintes;
  TRect dehors{0, 0, 10, 10};
  p.DrawCell(info, 5, 2, dehors, {}, infos);
  EXPECT_EQ(g.proprietaire.cellulesPeintes, avant + 1);
  EXPECT_FALSE(infos.Initialized());
  // The information painted is given back to the caller.
  colonnes[1].infosEchouent = false;
  p.DrawCell(info, 1, 2, donnee, {}, infos);
  EXPECT_EQ(infos.DrawCell(), dwNombre);
  EXPECT_EQ(infos.CellRect(), donnee);
  EXPECT_EQ(infos.CellPos(), (forms::TPoint{1, 2}));
}

TEST(PeintreCellules, ZonesDeBullesDesGlyphesEtFormesEtColonnesAffichees) {
  GrillePeintre g;
  TPeintreCellules& p = *g.peintre;
  const TRect r{1, 2, 3, 4};
  TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xE001, 0, efsNormal, rNormal);
  glyphe.HintCommentaire = u"Urgent";
  p.AjouterHintGlyphe(glyphe, r);
  p.AjouterHintGlyphe(TypeInfoChar::Empty(), r);
  TShapeInfos forme;
  forme.FHint = u"Sans forme";
  p.AjouterHintForme(forme, r);
  forme.FShape = csCircle;
  forme.FHint = u"Rond";
  p.AjouterHintForme(forme, r);
  p.AjouterZoneHint(u"", r, false);
  ASSERT_EQ(p.IndicesDessin().size(), 2u);
  EXPECT_EQ(p.IndicesDessin()[0].FTexte, u"Urgent");
  EXPECT_EQ(p.IndicesDessin()[1].FTexte, u"Rond");
  EXPECT_TRUE(p.IndicesDessin()[1].FPicto);
  p.DebutPeinture();
  EXPECT_TRUE(p.IndicesDessin().empty());

  // Columns 1 and 2 scrolled away behind the fixed column, column 6 beyond the last visible one.
  TNorvaneListe& grille = *g.grille;
  grille.SetColCount(8);
  grille.SetDefaultColWidth(60);
  grille.SetLeftCol(3);
  TListDrawInfo info;
  grille.CalcDrawInfo(info);
  ASSERT_EQ(grille.LeftCol(), 3);
  for (int col = 0; col < 8; ++col)
    EXPECT_EQ(p.EstColonneAffichee(info, col), col == 0 || (col >= 3 && col <= info.LastVisibleCol)) << col;
  EXPECT_LT(info.LastVisibleCol, 7);
}

TEST(PeintreCellules, LaLigneDuBordDeLaDerniereColonneSuitLePermisDeRedimensionner) {
  // The edge of the last visible column is drawn only where the mouse could size it.
  struct Cas {
    const char* nom;
    bool redimensionnable;
    std::vector<int32_t> refusees;
    bool ligne;
  };
  const Cas cas[] = {
      {"permise", true, {}, true},
      {"refusee par le proprietaire", true, {2}, false},
      {"une autre colonne refusee", true, {1}, true},
      {"colonnes fixes en largeur", false, {}, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    GrilleDe<ProprietaireTaillesRefusees> g(2, 300, 100);
    TNorvaneListe& grille = *g.grille;
    g.proprietaire.refusees = c.refusees;
    ColonneInfos colonnes[3];
    for (ColonneInfos& col : colonnes) col.infos = [](uint32_t) { return TypeInfosCell::CreateNombre(1, 0); };
    grille.SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2]});
    grille.SetColCount(3);
    grille.SetDefaultColWidth(60);
    grille.InitialiserLignes(2, 0, 0);
    TListOptions options = grille.Options();
    if (c.redimensionnable) options.Include(goColSizing);
    grille.SetOptions(options);
    grille.SetHauteurTitre(20);
    TPeintreCellules& p = *PeintreCellulesDe(grille);
    grille.BitmapHorsEcran().SetSize(300, 100);
    forms::TCanvas& canvas = grille.BitmapHorsEcran().Canvas();
    canvas.Brush().Color = forms::clWhite;
    canvas.FillRect(TRect{0, 0, 300, 100});
    TListDrawInfo info;
    grille.CalcDrawInfo(info);
    ASSERT_EQ(info.LastVisibleCol, 2);
    TRect r = grille.CellRect(2, 0, true);
    TypeInfosCell infos;
    p.DrawCell(info, 2, 0, r, {}, infos);
    const int x = std::min(info.GridExtentX, r.Right) - 1;
    EXPECT_EQ(canvas.Pixel(x, (r.Top + r.Bottom) / 2) == grille.CouleurLigne(), c.ligne);
    // The sizing hit test agrees with what is drawn.
    TListGridState etat = gsNormal;
    int ligne = 0, pos = 0, ofs = 0;
    grille.CalcSizingState(x, (r.Top + r.Bottom) / 2, etat, ligne, pos, ofs, info);
    EXPECT_EQ(etat == gsColSizing && ligne == 2, c.ligne);
  }
}

TEST(PeintreCellules, LeTexteDeBulleEnUnPointVientDesZonesDeLaDernierePeinture) {
  // Scanned from the last zone recorded: a pictogram wins over the cell's own hint, recorded after it
  // (a cell records its elements' hints, then its own over the whole cell).
  struct Zone {
    const char16_t* texte;
    TRect rect;
    bool picto;
  };
  struct Cas {
    const char* nom;
    std::vector<Zone> zones;
    forms::TPoint point;
    const char16_t* attendu;
  };
  const TRect cellule{0, 20, 100, 40}, picto{4, 22, 20, 38};
  const Cas cas[] = {
      {"pictogramme enregistre avant la cellule", {{u"P", picto, true}, {u"D", cellule, false}}, {10, 30}, u"P"},
      {"cellule enregistree avant le pictogramme", {{u"D", cellule, false}, {u"P", picto, true}}, {10, 30}, u"P"},
      {"hors du pictogramme", {{u"P", picto, true}, {u"D", cellule, false}}, {50, 30}, u"D"},
      {"sans pictogramme, la derniere zone", {{u"C", cellule, false}, {u"D", cellule, false}}, {10, 30}, u"D"},
      {"deux pictogrammes, le dernier", {{u"P1", picto, true}, {u"P2", picto, true}}, {10, 30}, u"P2"},
      {"hors de toute zone", {{u"D", cellule, false}}, {50, 60}, u""},
      {"bord droit exclu", {{u"D", cellule, false}}, {100, 30}, u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    GrilleArticles g(2, 300, 100);
    TPeintreCellules& p = *PeintreCellulesDe(*g.grille);
    for (const Zone& z : c.zones) p.AjouterZoneHint(z.texte, z.rect, z.picto);
    EXPECT_EQ(g.grille->TexteZoneHint(c.point), String(c.attendu));
  }
}
