// The list of the column layout: one column per printed column, title rows
// only, the columns' edges dragged to change their widths and their titles
// dragged to move them, scrolled horizontally by whole columns. The skinned
// list of the grid library takes its place once it exists (its column
// descriptions then carry LargeurMM); until then this control offers what
// the layout asks of the list, under the same names where the grid has them.
#pragma once

#include <vector>

#include "platform/forms/Controls.h"

// A printed column: its title and its width in tenths of a millimetre.
struct TInfoColonneImprimee {
  String Titre;
  int32_t LargeurMM = 0;
};

using TColonneRedimensionnee = TDelegate<void(int AColonne, int ALargeurPx)>;
using TColonneDeplacee = TDelegate<void(TObject* ASender, int ADe, int AVers)>;
using TTriColonnesChange = TDelegate<void(TObject* ASender)>;
using TAvantChangementHautGauche = TDelegate<void(int APremiereColonne)>;
using TApresDessinListe = TDelegate<void(forms::TCanvas& ACanvas)>;
using TDessinTitre = TDelegate<void(forms::TCanvas& ACanvas, int AColonne, int ALigne, const forms::TRect& ACellule)>;
using TTexteBulleTitre = TDelegate<String(int AColonne, int ALigne)>;

class TListeColonnesImprimees : public forms::TCustomControl {
  NV_OBJET(TListeColonnesImprimees, forms::TCustomControl);

 public:
  explicit TListeColonnesImprimees(TComponent* AOwner);

  // ---- Columns (0-based) and their descriptions
  int ColCount() const { return static_cast<int>(FColonnes.size()); }
  void AjouterColonne(const TInfoColonneImprimee& AInfo);
  void ViderColonnes();
  TInfoColonneImprimee& InfoColonne(int AColonne) { return FColonnes.at(static_cast<size_t>(AColonne)).Info; }
  int ColWidth(int AColonne) const { return FColonnes.at(static_cast<size_t>(AColonne)).Largeur; }
  void SetColWidth(int AColonne, int ALargeur);
  void DeplacerColonne(int ADe, int AVers);
  int GridLineWidth() const { return 1; }
  int DefaultRowHeight() const { return FHauteurLigne; }
  // The first column shown (horizontal scrolling).
  int LeftCol() const { return FPremiereColonne; }
  void SetLeftCol(int AColonne);
  // Where column AColonne starts in the client area (scrolling counted).
  int GaucheColonne(int AColonne) const;

  // ---- Rows
  int FixedRows() const { return FLignesTitre; }
  void SetFixedRows(int AValeur);
  int RowCount() const { return FLignesTitre + 1; }
  int HauteurTitres() const { return FLignesTitre * (FHauteurLigne + 1); }
  // The grid's height: the title rows and the free-text zone.
  int HauteurGrille() const;
  int NombreTris() const { return FNombreTris; }
  void SetNombreTris(int AValeur);
  std::vector<String> LignesTexteLibre;

  // The rows follow the density (the columns' widths come from the layout).
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

  TColonneRedimensionnee OnColonneRedimensionnee;
  TColonneDeplacee OnColonneDeplacee;
  TTriColonnesChange OnTrierColonnes;
  TAvantChangementHautGauche OnAvantChangementHautGauche;
  TApresDessinListe OnApresDessin;
  TDessinTitre OnDessinerTitre;
  TTexteBulleTitre OnTexteBulleTitre;

 protected:
  void Paint() override;
  void MouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void MouseMove(forms::TShiftState AShift, int X, int Y) override;
  void MouseUp(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;

 private:
  struct Colonne {
    TInfoColonneImprimee Info;
    int Largeur = 64;
  };
  // The column whose right edge is within 3 pixels of X, or -1.
  int BordSous(int X) const;
  int ColonneSous(int X) const;
  std::vector<Colonne> FColonnes;
  int FLignesTitre = 1;
  int FHauteurLigne = 18;
  int FPremiereColonne = 0;
  int FNombreTris = 1;
  int FColonneRedimensionnee = -1;
  int FColonneGlissee = -1;
};
