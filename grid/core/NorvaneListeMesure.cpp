// Two passes of the grid over one column: its optimal width (every row
// painted into a measuring canvas) and the collection of its cells'
// information with the kind of cell that occurs most often.
#include <algorithm>
#include <array>

#include "grid/core/EnregistrementGrille.h"
#include "grid/core/NorvaneListe.h"

using forms::TRect;

namespace {

// The row cursor of a pass over a column: the owner is told at the first data row and after the last.
struct CurseurPasseColonne {
  IListeParente* parente;
  bool atteint = false;
  void Ligne(int ligne, int fixes) {
    if (!parente || ligne < fixes) return;
    const TListCoord cellule{0, ligne};
    if (!atteint) {
      parente->SurSauverPointeurs();
      parente->SurAccederAuPremier(cellule);
      atteint = true;
    } else {
      parente->SurAvancer(cellule);
    }
  }
  ~CurseurPasseColonne() {
    if (parente && atteint) parente->SurRestaurerPointeurs();
  }
};

}  // namespace

int TNorvaneListe::LargeurOptimaleColonne(int ACol, bool AAppliquer) {
  if (ACol < 0 || ACol >= FColCount) return 0;
  int disponible = Width();
  int largeur = 0;
  bool accepte = true;
  if (FParente) FParente->CalculerLargeurColonne(ACol, largeur, accepte);
  // The owner's word is final, bounds included.
  if (!accepte) return largeur;
  TAbstractInfoColonneBase* colonne = GetColonne(ACol);
  if (largeur == 0 && colonne) {
    int32_t echantillon = 0;
    if (colonne->LargeurChaineTypeCol(echantillon)) largeur = echantillon;
  }
  if (largeur == 0) {
    TEnregistrementGrille enregistrement(*this, TModeEnregistrement::meCalcSize, true);
    if (enregistrement.canevas) {
      TListDrawInfo info;
      CalcDrawInfoXY(info, 0x3FFFFFFF, 0x3FFFFFFF);
      CurseurPasseColonne curseur{FParente};
      for (int r = 0; r < FRowCount; ++r) {
        curseur.Ligne(r, FFixedRows);
        TRect rect{0, 0, GetColWidths(ACol), GetRowHeights(r)};
        // Merged cells: measured over their span by their first column, passed over by the others.
        if (TypeFusionCellule span; ChercherFusionColonnes(TListCoord{ACol, r}, span, true)) {
          if (span.Premiere != ACol) continue;
          rect.Right = span.Rect.Width();
        }
        enregistrement.canevas->PreparerCellule(rect);
        DrawCell(info, ACol, r, rect, TListOstraDrawState{});
        largeur = std::max(largeur, enregistrement.canevas->LargeurEnregistree());
      }
      // The column's cells of the panel's bottom rows count too.
      if (FParente) largeur = std::max(largeur, FParente->LargeurLignesBasColonne(*enregistrement.canevas, ACol));
    }
    if (FParente && FParente->LargeurDisponibleColonnes() >= 0) disponible = FParente->LargeurDisponibleColonnes();
  }
  if (largeur > 0) largeur = LimiterLargeurColonne(ACol, largeur) + 2 * Echelle(4);
  if (AAppliquer) {
    if (largeur <= 0) return largeur;
    largeur = std::max(FDefaultRowHeight, std::min(largeur, disponible - FDefaultRowHeight));
    if (largeur != GetColWidths(ACol)) {
      const bool lot = BeginUpdate();
      SetColWidths(ACol, largeur);
      if (lot) EndUpdate();
    } else {
      Invalidate();
    }
  } else {
    // A list never offers a column narrower than a row is high.
    largeur = std::max(largeur, FDefaultRowHeight);
  }
  return largeur;
}

void TNorvaneListe::CollecterInfosColonne(int ACol, TypeInfoCellExport AMode) {
  if (ACol < 0 || ACol >= FColCount) return;
  FInfosCellColonne.clear();
  std::array<int, 18> nombres{};
  // The cells' painted texts are read back (the texts of the cells without information).
  std::unique_ptr<TEnregistrementGrille> propre;
  ICanevasEnregistrement* enregistrement = FEnregistrementCourant;
  if (!enregistrement) {
    propre = std::make_unique<TEnregistrementGrille>(*this, TModeEnregistrement::meCSV, true);
    enregistrement = propre->canevas.get();
  }
  ICanevasEnregistrement* ancien = FEnregistrementCourant;
  FEnregistrementCourant = enregistrement;
  struct Retour {
    TNorvaneListe* grille;
    ICanevasEnregistrement* ancien;
    ~Retour() { grille->FEnregistrementCourant = ancien; }
  } retour{this, ancien};
  IColonneAffichage* colonne = ColonneAffichage(ACol);
  {
    CurseurPasseColonne curseur{FParente};
    for (int r = 0; r < FRowCount; ++r) {
      curseur.Ligne(r, FFixedRows);
      TypeInfosCell infos;
      if (r >= FFixedRows) {
        uint32_t numero = 0;
        bool avecInfos = false;
        TypeInfoCumul cumul;
        TypeInfosCell infosCumul;
        const bool estCumul = LireInfosCumul(ACol, r, cumul, infosCumul);
        if (FParente && FParente->NumeroArticleDeLigne(r, numero) && numero != 0 && colonne && !estCumul) {
          TListOstraDrawState etat;
          FRequeteCelluleEnCours = true;
          try {
            avecInfos = colonne->GetInfosCell(numero, etat, infos) && infos.Initialized();
          } catch (...) {
            FRequeteCelluleEnCours = false;
            throw;
          }
          FRequeteCelluleEnCours = false;
        }
        if (!avecInfos && enregistrement) {
          const String texte = TexteCelluleDessinee(ACol, r);
          infos = TypeInfosCell::CreateFromText(texte);
        }
        infos.Level = estCumul ? cumul.FLevel : 0;
        if (AMode == iceParseur) infos.ConvertToParseur();
        const TypeDrawCell genre = infos.DrawCell();
        if (genre != dwDefault && (genre != dwTexte || !infos.Texte().empty()))
          ++nombres[static_cast<size_t>(genre)];
      }
      FInfosCellColonne.push_back(std::move(infos));
    }
  }
  FGenreDominant = dwDefault;
  int meilleur = 0;
  for (size_t g = 0; g < nombres.size(); ++g)
    if (nombres[g] > meilleur) {
      meilleur = nombres[g];
      FGenreDominant = static_cast<TypeDrawCell>(g);
    }
}
