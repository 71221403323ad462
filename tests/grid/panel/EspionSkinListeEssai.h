// A shown list panel whose columns paint their cells themselves with a
// chosen number of top-level cell painters, and an owner whose row cursor
// the tests watch (saved, positioned, advanced, restored), for the paint spy,
// the developer report and the cell inspector.
#pragma once

#include <QImage>

#include <vector>

#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_espion {

// Paints each data cell with `peintres` top-level painters (1 to 4); on the rows of `lignesQuatre`
// (data rows) with four whatever `peintres` says.
class TColonnePeintresEssai : public TAbstractInfoColonne {
 public:
  TColonnePeintresEssai(StringView nom, StringView titre, int32_t largeur, int peintres)
      : peintres(peintres) {
    CreateTitreLargeur(nom, titre, u"", largeur, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t, TListOstraDrawState&, TypeInfosCell&) override { return false; }
  void DessinerCellule(int32_t, int32_t row, forms::TRect& rect, TListOstraDrawState etat) override {
    TPeintreCellules& p = *PeintreCellulesDe(*OstraStringList);
    const int ligne = row - OstraStringList->FixedRows() + 1;
    int n = peintres;
    for (int l : lignesQuatre)
      if (l == ligne) n = 4;
    if (n >= 2) p.FillStdCell(rect, etat);
    p.DrawStdCell(rect, Format(u"Cellule %d", {ligne}), etat, forms::taLeftJustify, forms::TFontStyles{},
                  forms::clNone, forms::bsClear, forms::taVerticalCenter, -1);
    if (n >= 3) p.DrawStdCoche(rect, csCocheVerteAvecCadre, false);
    if (n >= 4)
      p.DrawShapeText(forms::TRect{rect.Right - rect.Height() * 3, rect.Top + 2, rect.Right - rect.Height() * 2,
                                   rect.Bottom - 2},
                      u"A", csRect,
                      TCtrlColors::CreateOne(0x808080), sEncadree, pLisere, forms::taCenter, forms::taVerticalCenter);
  }
  std::vector<int> lignesQuatre;
  int peintres;
};

// The owner: a cursor on data rows 1..lignes, saved and restored as a stack.
struct ProprietaireEspion {
  TNVSkinListe* liste = nullptr;
  int lignes = 8;
  int curseur = 0;
  std::vector<int> pile;
  int sauvegardes = 0;
  void Sauver(TObject*) {
    pile.push_back(curseur);
    ++sauvegardes;
  }
  void Restaurer(TObject*) {
    if (pile.empty()) return;
    curseur = pile.back();
    pile.pop_back();
  }
  bool Premier(TObject*, const TListCoord& c) {
    curseur = c.Y - liste->FixedRows() + 1;
    return curseur >= 1 && curseur <= lignes;
  }
  bool Avancer(TObject*, const TListCoord&) { return ++curseur <= lignes; }
};

// A form with a list of two columns: "Simple" (one painter) and "Quatre" (four), eight rows.
struct ListeEspion {
  forms::TForm* fiche = nullptr;
  TNVSkinListe* liste = nullptr;
  ProprietaireEspion proprietaire;
  TColonnePeintresEssai* simple = nullptr;
  TColonnePeintresEssai* quatre = nullptr;

  explicit ListeEspion(bool avecColonnes = true) {
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserGrid();
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 460, 300);
    liste = new TNVSkinListe(fiche);
    liste->SetParent(fiche);
    proprietaire.liste = liste;
    liste->EvtSurSauverPointeurs = TNotifyListeEvent(&proprietaire, &ProprietaireEspion::Sauver);
    liste->EvtSurRestaurerPointeurs = TNotifyListeEvent(&proprietaire, &ProprietaireEspion::Restaurer);
    liste->EvtSurAccederAuPremier = TRequeteEvent(&proprietaire, &ProprietaireEspion::Premier);
    liste->EvtSurAvancer = TRequeteEvent(&proprietaire, &ProprietaireEspion::Avancer);
    liste->BeginUpdate();
    liste->SetFixedCols(0);
    if (avecColonnes) {
      simple = new TColonnePeintresEssai(u"Simple", u"Un peintre", 140, 1);
      quatre = new TColonnePeintresEssai(u"Quatre", u"Quatre peintres", 140, 4);
      liste->AjouterColonne(simple);
      liste->AjouterColonne(quatre);
    }
    liste->SetRowCount(1 + proprietaire.lignes);
    liste->SetBounds(8, 8, 420, 240);
    liste->EndUpdate();
    if (avecColonnes) liste->Liste()->SetLeftCol(0);
    fiche->Show();
    essai_forms::Pomper();
  }
  ~ListeEspion() {
    TNorvaneListe::SetEspionPeintures(false);
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
    FinaliserGrid();
  }
  ListeEspion(const ListeEspion&) = delete;
  ListeEspion& operator=(const ListeEspion&) = delete;

  TNorvaneListe& Grille() const { return *liste->Liste(); }
  // The centre of a cell in the grid's client coordinates.
  forms::TPoint Centre(int col, int row) const {
    const forms::TRect r = Grille().CellRect(col, row, false);
    return forms::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

// How many pixels of a rectangle of the image are nearly white (text drawn in white, smoothed).
inline int PixelsClairs(const QImage& image, const forms::TRect& r) {
  int n = 0;
  for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
    for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 0xC0 && qGreen(p) > 0xC0 && qBlue(p) > 0xC0) ++n;
    }
  return n;
}

// The bounds of the pixels of a colour inside a rectangle of the image (empty: none).
inline forms::TRect BoiteDeCouleur(const QImage& image, const forms::TRect& r, forms::TColor couleur) {
  const QRgb voulu = qRgb(couleur & 0xFF, (couleur >> 8) & 0xFF, (couleur >> 16) & 0xFF);
  forms::TRect b{r.Right, r.Bottom, r.Left, r.Top};
  for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
    for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (voulu & 0xFFFFFF)) {
        b.Left = std::min(b.Left, x);
        b.Top = std::min(b.Top, y);
        b.Right = std::max(b.Right, x + 1);
        b.Bottom = std::max(b.Bottom, y + 1);
      }
  return b.Right > b.Left ? b : forms::TRect{};
}

// How many pixels of a rectangle of the image have the colour.
inline int PixelsDeCouleur(const QImage& image, const forms::TRect& r, forms::TColor couleur) {
  int n = 0;
  const QRgb voulu = qRgb(couleur & 0xFF, (couleur >> 8) & 0xFF, (couleur >> 16) & 0xFF);
  for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
    for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (voulu & 0xFFFFFF)) ++n;
  return n;
}

}  // namespace essai_espion
