// The grid's grouping rows: reading a row's cumul information, the geometry
// of the indentation, the triangle and the cumul buttons, the triangle's
// drawing, the mouse on them, and expanding or collapsing articles.
#include <algorithm>
#include <functional>
#include <set>

#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVDrawText.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/graphics/Canvas.h"

using forms::TCanvas;
using forms::TColor;
using forms::TRect;

namespace {

bool EstDessinLigneCumul(TypeDessinCumul d) { return d == dcLigne || d == dcLigneCustom || d == dcTitre; }

}  // namespace

bool TNorvaneListe::LireInfosCumul(int ACol, int ARow, TypeInfoCumul& ACumul, TypeInfosCell& AInfos) {
  ACumul = TypeInfoCumul();
  AInfos = TypeInfosCell();
  uint32_t numero = 0;
  if (!FParente || !FParente->NumeroArticleDeLigne(ARow, numero) || numero == 0) return false;
  IColonneAffichage* colonne = ColonneAffichage(ACol);
  IInterfaceurListe* interfaceur = FParente->InterfaceurListe();
  if (!colonne || !interfaceur) return false;
  ACumul.NumeroArticle = numero;
  if (!interfaceur->GetInfosCumul(numero, ACumul)) return false;
  ACumul.NumeroArticle = numero;
  if (ACumul.DessinCumul == dcCellule || ACumul.DessinCumul == dcCustom) {
    if (colonne->EstColonneTexteCumul(numero, ACol, ACumul, FColonneSpeciale))
      ACumul.DeclarerTypeCellule(ccPremiereCelluleDeNiveau);
    else if (colonne->EstDansIndentationCumul(numero, ACol, ACumul, FColonneSpeciale))
      ACumul.DeclarerTypeCellule(ccRepetition);
  }
  if (!colonne->CompleterInfosCumul(numero, ACumul, AInfos)) {
    AInfos = TypeInfosCell();
    return false;
  }
  if (FColonneSpeciale) {
    if (EstDessinLigneCumul(ACumul.DessinCumul)) {
      ACumul.CustomColIndex = std::max(1, ACumul.CustomColIndex);
    } else if (ACumul.CustomColIndex == -1) {
      ACumul.CustomColIndex = ACumul.FLevel;
      ACumul.CustomIndentNegatif = ACumul.FLevel;
    }
  }
  return true;
}

// ---- Geometry

int TNorvaneListe::IndentationCumul(const TypeInfoCumul& ACumul, bool AAvecMarge) {
  if (FTailleCaractere.cx <= 0) MesurerCaractere();
  TListDrawInfo info;
  CalcDrawInfo(info);
  const int w0 = FTailleCaractere.cx;
  auto visible = [&](int c) { return (c < FFixedCols || c >= LeftCol()) && c <= info.LastVisibleCol; };
  // Columns side by side are separated by the vertical lines.
  auto largeurs = [&](int jusqua) {
    int r = 0;
    for (int c = 0; c < std::min(jusqua, FColCount); ++c)
      if (visible(c)) r += GetColWidths(c) + info.VertLineWidth;
    return r;
  };
  int r = AAvecMarge ? Echelle(4) : 0;
  if (ACumul.CustomColIndex >= 0) {
    if (AAvecMarge) r += 2 * w0 * std::max(ACumul.FLevel - ACumul.CustomIndentNegatif - 1, 0);
    r += largeurs(ACumul.CustomColIndex);
  } else if (EstDessinLigneCumul(ACumul.DessinCumul)) {
    if (AAvecMarge) r += 2 * w0 * std::max(ACumul.FLevel - 1, 0);
  } else {
    r += largeurs(ACumul.FLevel - 1);
  }
  return r;
}

int TNorvaneListe::TailleFlecheCumul(bool AMoinsUn) {
  if (FTailleCaractere.cy <= 0) MesurerCaractere();
  const int t = static_cast<int>(2.0 * FTailleCaractere.cy / 3.0);
  return AMoinsUn ? t - 1 : t;
}

int TNorvaneListe::GetDecalageCumul(const TypeInfoCumul& ACumul) {
  const int indentation = IndentationCumul(ACumul, true);
  if (ACumul.DessinCumul == dcTitre) return indentation;
  return indentation + TailleFlecheCumul(false) + Echelle(4);
}

bool TNorvaneListe::EstSurFlecheCumul(const TypeInfoCumul& ACumul, int X) {
  return IndentationCumul(ACumul, true) <= X && X <= GetDecalageCumul(ACumul);
}

int TNorvaneListe::LargeurBoutonCumul() { return TailleGlyphe(rMoyen); }

int TNorvaneListe::GaucheBoutonCumul(const TypeInfoCumul& ACumul, TypeBoutonCumul ABouton) {
  const auto it = std::find(ACumul.BoutonsCumul.begin(), ACumul.BoutonsCumul.end(), ABouton);
  const int k = static_cast<int>(it - ACumul.BoutonsCumul.begin());
  return GetDecalageCumul(ACumul) + k * (LargeurBoutonCumul() + Echelle(3));
}

int TNorvaneListe::DroiteBoutonCumul(const TypeInfoCumul& ACumul, TypeBoutonCumul ABouton) {
  return GaucheBoutonCumul(ACumul, ABouton) + LargeurBoutonCumul();
}

int TNorvaneListe::FinBoutonsCumul(const TypeInfoCumul& ACumul) {
  if (ACumul.BoutonsCumul.empty()) return GetDecalageCumul(ACumul);
  return DroiteBoutonCumul(ACumul, ACumul.BoutonsCumul.back());
}

int TNorvaneListe::BoutonCumulEn(const TypeInfoCumul& ACumul, int X, TypeBoutonCumul& ABouton) {
  for (size_t i = 0; i < ACumul.BoutonsCumul.size(); ++i) {
    const int gauche = GaucheBoutonCumul(ACumul, ACumul.BoutonsCumul[i]);
    if (gauche <= X && X <= gauche + LargeurBoutonCumul()) {
      ABouton = ACumul.BoutonsCumul[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

// ---- The triangle and the buttons

bool TNorvaneListe::EstParent(uint32_t ANumero) {
  IInterfaceurListe* interfaceur = FParente ? FParente->InterfaceurListe() : nullptr;
  if (!interfaceur || !interfaceur->GetArborescent()) return true;
  return interfaceur->AFils(ANumero);
}

TNorvaneListe::TypeEtatFlecheCumul TNorvaneListe::EtatFlecheCumul(const TypeInfoCumul& ACumul) {
  TypeEtatFlecheCumul e;
  if (ACumul.DessinCumul == dcTitre) return e;
  if (EstParent(ACumul.NumeroArticle)) {
    e.Visible = true;
    e.Deployee = ACumul.FEstDeploye;
    e.Active = ACumul.EstDeployable();
    return e;
  }
  const bool groupe = ACumul.FLevel < ACumul.FLevelMax;
  switch (ACumul.GestionFlecheSansFils) {
    case gfssGrisee:
      e.Visible = groupe;
      break;
    case gfssACalculer:
      e.Visible = groupe;
      e.Active = true;
      break;
    default:
      break;
  }
  return e;
}

TRect TNorvaneListe::DessinerFlecheCumul(TCanvas& ACanvas, uint32_t ANumero, const TRect& ARect,
                                         const TypeInfoCumul& ACumul, TListOstraDrawState AEtat, bool ASurvol) {
  TRect u = ARect;
  if (ACumul.DessinCumul == dcTitre) {
    u.Left = u.Right = IndentationCumul(ACumul, true);
    return u;
  }
  TypeInfoCumul cumul = ACumul;
  cumul.NumeroArticle = ANumero;
  const TypeEtatFlecheCumul etat = EtatFlecheCumul(cumul);
  u.Left = IndentationCumul(ACumul, true);
  if (etat.Visible && !FCanvasExport) {
    const TypeCouleursFlecheCumul& c = FCouleursFlecheCumul;
    const bool selection = AEtat.Contains(gdSelected);
    TColor cadre, fond;
    if (ASurvol) {
      cadre = c.SurvolCadre;
      fond = c.SurvolFond;
    } else if (etat.Deployee) {
      cadre = selection ? c.CadreSelection : c.DeployeeCadre;
      fond = c.DeployeeFond;
    } else if (etat.Active) {
      cadre = selection ? c.CadreSelection : c.Cadre;
      fond = selection ? c.FondSelection : c.Fond;
    } else {
      cadre = c.GriseeCadre;
      fond = c.GriseeFond;
    }
    const int t = TailleFlecheCumul(etat.Deployee);
    const int hauteur = ARect.Height();
    if (FTailleCaractere.cy <= 0) MesurerCaractere();
    const bool tientAvecMarge = hauteur >= FTailleCaractere.cy + 2 * Echelle(4);
    u.Top += tientAvecMarge ? (TailleImage() - t) / 2 : (hauteur - t) / 2;
    ACanvas.Pen().Width = 1;
    DrawTriangle(ACanvas, u.Left, u.Top, t, etat.Deployee ? 4 : 1, cadre, fond);
  }
  u.Right = GetDecalageCumul(ACumul);
  return u;
}

void TNorvaneListe::DessinerBoutonCumul(TCanvas& ACanvas, const TRect& ARect, const TypeInfoCumul& /*ACumul*/,
                                        TListOstraDrawState AEtat, TypeBoutonCumul /*ABouton*/, bool ASurvol) {
  if (FCanvasExport) return;
  const forms::TFont sauvee = ACanvas.Font();
  ACanvas.Font().SetColor(ASurvol ? FCouleursFlecheCumul.SurvolFond : FCouleursFlecheCumul.DeployeeFond);
  ACanvas.Font().SetName(u"Ardel-Font");
  ACanvas.Font().SetHeight(ARect.Width());
  ACanvas.Font().SetStyle(forms::TFontStyles{});
  const char16_t plus[2] = {char16_t(0xF067), 0};
  TTextDrawOptions options{tdoSingleLine};
  // The halo sets the glyph apart from a selected row and under the mouse.
  if (ASurvol || AEtat.Contains(gdSelected)) options.Include(tdoOutline);
  DrawTextFitted(ACanvas, ARect, plus, 2, options, 0xFFFFFF);
  ACanvas.Font() = sauvee;
  ACanvas.Font().SetName(u"Arial");
  ACanvas.Font().SetColor(sauvee.Color());
  ACanvas.Font().SetSize(sauvee.Size());
  ACanvas.Font().SetStyle(sauvee.Style());
}

TRect TNorvaneListe::DessinerBoutonsCumul(const TRect& ARect, const TypeInfoCumul& ACumul, TListOstraDrawState AEtat) {
  TRect v = ARect;
  v.Right = v.Left;
  if (ACumul.BoutonsCumul.empty()) return v;
  const TypeBoutonCumul premier = ACumul.BoutonsCumul.front();
  TRect boite{GaucheBoutonCumul(ACumul, premier), ARect.Top, DroiteBoutonCumul(ACumul, premier), ARect.Bottom};
  for (const TypeBoutonCumul b : ACumul.BoutonsCumul) {
    DessinerBoutonCumul(*GetCanvasCourant(), boite, ACumul, AEtat, b, false);
    const int pas = boite.Width() + Echelle(3);
    boite.Left += pas;
    boite.Right += pas;
  }
  v.Right = boite.Left;
  return v;
}

// ---- Expanding and collapsing

namespace {

// The articles of the selected rows, to find them again after the rows changed.
std::set<uint32_t> ArticlesSelectionnesCumul(TNorvaneListe& grille, IListeParente* parente) {
  std::set<uint32_t> articles;
  if (!parente) return articles;
  for (uint32_t n : grille.EnsembleSelection()) {
    uint32_t numero = 0;
    if (parente->NumeroArticleDeLigne(static_cast<int32_t>(n) + grille.FixedRows() - 1, numero) && numero != 0)
      articles.insert(numero);
  }
  return articles;
}

}  // namespace

namespace {

void TerminerDeploiementCumul(TNorvaneListe& grille, IListeParente* parente, IInterfaceurListe& interfaceur,
                              const std::set<uint32_t>& sauves, bool imposee, const std::vector<uint32_t>& lignes,
                              bool deployer, bool notifier) {
  grille.ChangeSize(grille.ColCount(), grille.FixedRows() + NombreLignesInterfaceur(&interfaceur), false);
  if (parente) parente->RafraichirBoutonsListe();
  TypeEnsemble<uint32_t>& selection = grille.EnsembleSelection();
  if (imposee) {
    for (uint32_t l : lignes) selection.Add(l);
  } else {
    selection.Clear();
    const int32_t n = NombreLignesInterfaceur(&interfaceur);
    for (int32_t ligne = 1; ligne <= n && !sauves.empty(); ++ligne)
      if (sauves.count(NumeroALaLigneInterfaceur(&interfaceur, ligne)))
        selection.Add(static_cast<uint32_t>(ligne));
  }
  if (parente && notifier) parente->DeploiementTermine(deployer);
  grille.Invalidate();
}

}  // namespace

bool TNorvaneListe::DeployerCumul(const TypeInfoCumul& ACumul, bool ADeployer) {
  if (ADeployer == ACumul.FEstDeploye || !ACumul.EstDeployable()) return false;
  if (!FParente || FParente->RechercheVisible()) return false;
  IInterfaceurListe* interfaceur = FParente->InterfaceurListe();
  if (!interfaceur) return false;
  const std::set<uint32_t> sauves = ArticlesSelectionnesCumul(*this, FParente);
  bool imposee = false;
  std::vector<uint32_t> lignes;
  const bool change = interfaceur->DeployerArticle(ACumul.NumeroArticle, ADeployer, imposee, lignes);
  if (change) TerminerDeploiementCumul(*this, FParente, *interfaceur, sauves, imposee, lignes, ADeployer, true);
  return change;
}

void TNorvaneListe::DeployerTout(bool ADeployer) {
  if (!FParente || FParente->RechercheVisible()) return;
  IInterfaceurListe* interfaceur = FParente->InterfaceurListe();
  if (!interfaceur || !interfaceur->GetOrdreCourant()) return;
  const std::set<uint32_t> sauves = ArticlesSelectionnesCumul(*this, FParente);
  bool imposee = false;
  std::vector<uint32_t> lignes;
  if (interfaceur->ToutDeployer(ADeployer, imposee, lignes))
    TerminerDeploiementCumul(*this, FParente, *interfaceur, sauves, imposee, lignes, ADeployer, true);
}

bool TNorvaneListe::AfficherNiveau(int ANiveau) {
  if (FParente && ANiveau == FParente->NombreNiveauxListe()) {
    DeployerTout(true);
    return true;
  }
  DeployerTout(false);
  IInterfaceurListe* interfaceur = FParente ? FParente->InterfaceurListe() : nullptr;
  if (ANiveau <= 1 || !interfaceur || !interfaceur->GetOrdreCourant()) return false;
  bool resultat = false;
  if (!FParente->RechercheVisible()) {
    // Levels 1 to ANiveau - 1, each article followed by its children, depth first.
    std::vector<uint32_t> articles;
    std::function<void(uint32_t, int)> ajouter = [&](uint32_t pere, int niveau) {
      for (uint32_t fils : interfaceur->GetListeFils(pere, true, false)) {
        articles.push_back(fils);
        if (niveau + 1 < ANiveau) ajouter(fils, niveau + 1);
      }
    };
    ajouter(0, 1);
    bool imposee = true;
    std::vector<uint32_t> lignes;
    resultat = interfaceur->DeployerArticles(articles, true, imposee, lignes);
  }
  InitialiserLignes(NombreLignesInterfaceur(interfaceur), 0, 0);
  Invalidate();
  return resultat;
}

// ---- The mouse on grouping rows

bool TNorvaneListe::SourisEnfonceeCumul(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) {
  const TListCoord cellule = MouseCoord(X, Y);
  if (cellule.Y < FFixedRows || cellule.X < 0) return false;
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  if (!LireInfosCumul(cellule.X, cellule.Y, cumul, infos)) return false;
  const bool groupe = cumul.FLevel < cumul.FLevelMax;
  TypeBoutonCumul bouton = bcPlus;
  if (groupe && BoutonCumulEn(cumul, X, bouton) >= 0) return true;
  const bool surFleche = groupe && EstSurFlecheCumul(cumul, X);
  if (AButton == forms::mbLeft && AShift.Contains(forms::ssDouble) && !surFleche && cumul.EstDeployable() &&
      !cumul.OptionsCumul.Contains(ocEditable)) {
    DeployerCumul(cumul, !cumul.FEstDeploye);
    return true;
  }
  return surFleche || !cumul.OptionsCumul.Contains(ocSelectionnable);
}

void TNorvaneListe::SourisRelacheeCumul(forms::TMouseButton AButton, forms::TShiftState /*AShift*/, int X, int Y) {
  if (AButton != forms::mbLeft) return;
  const TListCoord cellule = MouseCoord(X, Y);
  if (cellule.Y < FFixedRows || cellule.X < 0) return;
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  if (!LireInfosCumul(cellule.X, cellule.Y, cumul, infos)) return;
  if (cumul.FLevel < cumul.FLevelMax && EstSurFlecheCumul(cumul, X) && cumul.EstDeployable()) {
    DeployerCumul(cumul, !cumul.FEstDeploye);
    return;
  }
  TypeBoutonCumul bouton = bcPlus;
  if (!FParente || !FParente->AvecClicBoutonCumul() || BoutonCumulEn(cumul, X, bouton) < 0) return;
  // A square of the text's height where the button stands, centred in the row.
  if (FTailleCaractere.cy <= 0) MesurerCaractere();
  const int h0 = FTailleCaractere.cy;
  TRect r = CellRect(0, cellule.Y, false);
  r.Left = GaucheBoutonCumul(cumul, bouton);
  r.Top += (r.Height() - h0) / 2;
  r.Right = r.Left + h0;
  r.Bottom = r.Top + h0;
  FParente->BoutonCumulClic(cumul.NumeroArticle, bouton, r);
}

// ---- Hover and hints on grouping rows

namespace {

// The program's click cursor ("CurseurClic", loaded at start-up).
constexpr forms::TCursor kCurseurClicCumul = 25;

}  // namespace

bool TNorvaneListe::SurvolerCumul(const TListCoord& ACellule, int X) {
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  if (ACellule.X >= 0 && ACellule.Y >= FFixedRows && LireInfosCumul(ACellule.X, ACellule.Y, cumul, infos) &&
      cumul.FLevel < cumul.FLevelMax) {
    const TRect cellule = CellRect(ACellule.X, ACellule.Y, false);
    TRect zone{};
    bool fleche = false;
    TypeBoutonCumul bouton = bcPlus;
    if (EstSurFlecheCumul(cumul, X)) {
      // Only a triangle a click would act on lights up.
      if (cumul.EstDeployable() &&
          (EstParent(cumul.NumeroArticle) || cumul.GestionFlecheSansFils == gfssACalculer)) {
        zone = TRect{IndentationCumul(cumul, true), cellule.Top, GetDecalageCumul(cumul), cellule.Bottom};
        fleche = true;
      }
    } else if (BoutonCumulEn(cumul, X, bouton) >= 0) {
      zone = TRect{GaucheBoutonCumul(cumul, bouton), cellule.Top, DroiteBoutonCumul(cumul, bouton), cellule.Bottom};
    }
    if (!zone.IsEmpty()) {
      if (zone != FRectSurvol) {
        RestaurerFenetre();
        FRectSurvol = zone;
        if (fleche)
          DessinerFlecheCumul(Canvas(), cumul.NumeroArticle, cellule, cumul, {}, true);
        else
          DessinerBoutonCumul(Canvas(), zone, cumul, {}, bouton, true);
        SetCursor(kCurseurClicCumul);
        FEtatSurvol |= kSurvolBoutonCumul;
      }
      return true;
    }
  }
  if (!(FEtatSurvol & kSurvolBoutonCumul)) return false;
  // The pointer has just left a lit zone.
  ReinitialiserSurvol();
  SetCursor(forms::crDefault);
  RestaurerFenetre();
  return true;
}

bool TNorvaneListe::HintBoutonCumul(const forms::TPoint& P, String& AHint) {
  if (!FParente) return false;
  const TListCoord cellule = MouseCoord(P.X, P.Y);
  if (cellule.X < 0 || cellule.Y < FFixedRows) return false;
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  if (!LireInfosCumul(cellule.X, cellule.Y, cumul, infos) || cumul.FLevel == cumul.FLevelMax) return false;
  TypeBoutonCumul bouton = bcPlus;
  if (BoutonCumulEn(cumul, P.X, bouton) < 0) return false;
  String texte;
  if (!FParente->HintBoutonCumul(cumul.NumeroArticle, bouton, texte)) return false;
  AHint = texte;
  return true;
}

bool TNorvaneListe::HintLigneCumul(const TListCoord& ACellule, const TRect& ARect, String& AHint, int& APlace) {
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  if (!LireInfosCumul(ACellule.X, ACellule.Y, cumul, infos) || cumul.FLevel == cumul.FLevelMax) return false;
  AHint = infos.Initialized() ? infos.ToHint() : cumul.Texte;
  const int decalage = GetDecalageCumul(cumul);
  if (cumul.DessinCumul == dcLigne || cumul.DessinCumul == dcTitre) {
    // The band's text runs across the whole row.
    TListDrawInfo info;
    CalcDrawInfo(info);
    APlace = info.GridExtentX - decalage - Echelle(4);
  } else if (decalage >= ARect.Left && decalage <= ARect.Right) {
    APlace = ARect.Right - decalage - Echelle(4);
  }
  return true;
}
