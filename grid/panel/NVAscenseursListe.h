// The two bars a list panel puts along its grid: a vertical bar at its right
// (the built-in buttons stacked above a vertical scroll bar) and a horizontal
// bar at its bottom (two counting labels, then a horizontal scroll bar). The
// grid has no scroll bars of its own; the bars stand for them.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/glyphs/NVArdelFontCodes.h"

class TNVCustomSkinListe;
class TMenuItem;
class TNVPopupMenu;
class TNVSkinListeBoutonImage;
class TNorvaneListe;

// The built-in buttons of the vertical bar.
NV_ENUM(TypeBoutonInterne, bRecherche, bCle, bCrayon, bPlus, bPoubelle, bDeploiement, bVisuTableAff, bStat,
        bCumulEnListe, bExport, bImport, bFlecheHaut, bFlecheBas);
inline constexpr int kNombreBoutonsInternes = 13;
inline constexpr int kNombreBoutonsNiveaux = 10;
// The slot of the no-grouping button among the level buttons.
inline constexpr int kBoutonSansCumul = 9;

// The hint of the level button of level k: "Réduire / Déployer le 1er niveau"... (empty outside 1 to 10).
String HintNiveau(int ANiveau);

// One axis of the grid as a scroll bar sees it: the fixed items F, the first
// visible T, the count N, the grid's extent E and line width L, each item's
// size (0: hidden, it takes no room), and the scroll bar's maximum and page.
// Positions are pixels from the first scrolling item.
struct TAxeDefilement {
  int F = 0;
  int T = 0;
  int N = 0;
  int E = 0;
  int L = 0;
  std::function<int(int)> Taille;
  // When set, answers EtendueTotale without a walk of the items (the grid's running total of its rows).
  std::function<int()> EtendueConnue;
  int Maximum = 0;
  int PageSize = 0;

  int Pas(int i) const;
  // The extent of the scrolling items before T: the scroll bar's position.
  int Avant() const;
  // Every scrolling item and the lines between those of non-zero size.
  int EtendueTotale() const;
};

// Maps a scroll gesture to the grid: sets APosition and answers the item that
// becomes the first visible, -1 when none changes.
int CalculerDefilement(const TAxeDefilement& AAxe, forms::TScrollCode ACode, int& APosition);

class TNVAscenseurListe : public TNVCustomSkinPanel {
  NV_OBJET(TNVAscenseurListe, TNVCustomSkinPanel);

 public:
  TNVAscenseurListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe, forms::TScrollBarKind AKind);

  // ---- Own virtual operations
  // Places the scroll bar (and the bar's other children) in the client area.
  virtual void PlacerControles() = 0;
  // A gesture of the scroll bar: the position it goes to and the grid's first visible item.
  virtual void Defiler(forms::TScrollCode ACode, int& APosition);
  // The axis of the grid this bar scrolls.
  virtual TAxeDefilement Axe() const = 0;
  // The extent of the grid this bar's scrolling items may show.
  virtual int EtendueVisible() const = 0;
  virtual void SetPremierVisible(int I) = 0;
  // The scroll range from the grid's extents (the scroll bar disabled when all is shown).
  virtual void MettreAJourPlage();
  // The scroll bar's position from the grid's first visible item.
  virtual void MettreAJourPosition();

  // Enabled exactly when AMax > APageSize; the position kept.
  void SetPlage(int AMax, int APageSize);

  // A button of the panel's owner, at AIndex among the bar's added buttons (at the end for an
  // index below 0 or beyond the count); the bar is laid out again. The owner sets its glyph,
  // hint, visibility and click.
  TNVSkinListeBoutonImage* AjouterBouton(int AIndex);
  const std::vector<TNVSkinListeBoutonImage*>& Boutons() const { return FBoutons; }
  // Whether one of the added buttons shows.
  bool BoutonAjouteVisible() const;

  TNVScrollBar* ScrollBar() const { return FScrollBar; }
  TNVCustomSkinListe* SkinListe() const { return FSkinListe; }
  // Whether the panel asked for the scroll bar (the panel's ScrollBars).
  bool ScrollBarDemandee() const { return FScrollBarDemandee; }
  void SetScrollBarDemandee(bool AValeur) { FScrollBarDemandee = AValeur; }

 protected:
  void CreateWnd() override;
  // The client area in the border colour: the children sit one pixel inside
  // and one pixel apart, so the colour shows as lines around and between them.
  void Paint() override;

  // A change while the grid edits a cell in place would move the grid under the editor.
  void AvantChangement(TObject* ASender, bool& AAccept);
  void SurDefilement(TObject* ASender, forms::TScrollCode ACode, int& APosition);
  // The scroll bar's position, within its range.
  void PlacerPosition(int APosition);

  TNVCustomSkinListe* FSkinListe;
  TNVScrollBar* FScrollBar;
  bool FScrollBarDemandee = true;
  // The buttons added by the panel's owner, in their order (owned by the panel, as components).
  std::vector<TNVSkinListeBoutonImage*> FBoutons;
};

class TNVAscenseurHListe : public TNVAscenseurListe {
  NV_OBJET(TNVAscenseurHListe, TNVAscenseurListe);

 public:
  TNVAscenseurHListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe);

  void PlacerControles() override;
  TAxeDefilement Axe() const override;
  int EtendueVisible() const override;
  void SetPremierVisible(int I) override;
  void MettreAJourPosition() override;

  // The gap between the last control and the scroll bar in light grey.
  void Paint() override;

  TNVLabel* LabelExtraction() const { return FLabelExtraction; }
  TNVLabel* LabelSelection() const { return FLabelSelection; }
  // Smallest left edge of the scroll bar (under the fixed columns); the panel's layout sets it.
  int GaucheMinScrollBar = 0;
  // Whether the bar hugs the grid (told by the panel's layout).
  bool Colle = true;
  // Leave one pixel free at the right of the scroll bar.
  bool EspaceDroit = false;

 private:
  TNVLabel* FLabelExtraction;
  TNVLabel* FLabelSelection;
};

class TNVAscenseurVListe : public TNVAscenseurListe {
  NV_OBJET(TNVAscenseurVListe, TNVAscenseurListe);

 public:
  TNVAscenseurVListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe);

  void PlacerControles() override;
  TAxeDefilement Axe() const override;
  int EtendueVisible() const override;
  void SetPremierVisible(int I) override;
  void MettreAJourPosition() override;

  // The built-in button of a kind, made hidden on first use.
  TNVSkinListeBoutonImage* GetBoutonInterne(TypeBoutonInterne AKind);
  // The built-in button of a kind when it was made, else nil.
  TNVSkinListeBoutonImage* BoutonInterne(TypeBoutonInterne AKind) const {
    return FBoutonsInternes[static_cast<size_t>(AKind)];
  }
  // Whether the button of that kind exists and is visible.
  bool BoutonInterneVisible(TypeBoutonInterne AKind) const;
  // The level buttons are made again for the panel's NombreNiveaux (the no-grouping button freed with them).
  void CreerBoutonsNiveaux();
  // The button of a level slot (slot i holds level NombreNiveaux - i; slot 9 the no-grouping button).
  TNVSkinListeBoutonImage* BoutonNiveau(int ASlot) const { return FBoutonsNiveaux[static_cast<size_t>(ASlot)]; }
  void SetAvecBoutonSansCumul(bool AValeur);
  bool AvecBoutonSansCumul() const;
  // Whether any child shows.
  bool ControleVisible() const;

  // After PlacerControles, the height taken by the stacked buttons (where the scroll bar starts).
  int HauteurBoutons() const { return FHauteurBoutons; }
  // The smallest height that shows the buttons and a usable scroll bar.
  int HauteurMinimale() const;
  // While the in-list search shows: the buttons that act on the rows (and the added and level
  // buttons) are disabled, their states saved; RestaurerBoutons gives them back in that order.
  void DesactiverBoutons();
  void RestaurerBoutons();
  bool BoutonsSauvegardes() const { return FSauvegarde.has_value(); }
  // Enables or disables a button of the bar; while its state is saved, the saved state takes the
  // change (the button stays disabled until RestaurerBoutons).
  void ActiverBouton(TNVSkinListeBoutonImage* ABouton, bool AActif);

  // ---- The export button's menu
  // The export button opens its menu (made once, its entries made again): the whole list, the
  // selection, and for the developer the spreadsheet mode's entry.
  void PreparerMenuExport();
  // Just before the menu opens: the selection's entry enabled by the selection; for the developer,
  // the whole list's entry gets one entry per level of rows (nothing when the owner copies himself).
  void CompleterMenuExport(TObject* ASender);
  TNVPopupMenu* MenuExport() const { return FMenuExport; }
  TMenuItem* EntreeCopierListe() const { return FEntreeCopierListe; }
  TMenuItem* EntreeCopierSelection() const { return FEntreeCopierSelection; }
  TMenuItem* EntreeModeTableur() const { return FEntreeModeTableur; }

 private:
  void CopierListeClick(TObject* ASender);
  void CopierSelectionClick(TObject* ASender);
  void CopierNiveauClick(TObject* ASender);
  TMenuItem* NouvelleEntree(TMenuItem* AParent, StringView ACaption, intptr_t ATag,
                                   void (TNVAscenseurVListe::*AClic)(TObject*));

  TNVSkinListeBoutonImage* CreerBouton(StringView ANom, TypeCodeChar AGlyphe, TypeCodeChar AGlypheBas,
                                       bool ARendreFocus);
  void BoutonInterneClick(TObject* ASender);
  void BoutonNiveauClick(TObject* ASender);
  void LibererBoutonNiveau(int ASlot);

  struct TBackupBouton {
    TNVSkinListeBoutonImage* Bouton;
    bool Enabled;
    bool Down;
  };
  std::optional<std::vector<TBackupBouton>> FSauvegarde;
  TNVPopupMenu* FMenuExport = nullptr;
  TMenuItem* FEntreeCopierListe = nullptr;
  TMenuItem* FEntreeCopierSelection = nullptr;
  TMenuItem* FEntreeModeTableur = nullptr;
  int FHauteurBoutons = 0;
  std::array<TNVSkinListeBoutonImage*, kNombreBoutonsInternes> FBoutonsInternes{};
  std::array<TNVSkinListeBoutonImage*, kNombreBoutonsNiveaux> FBoutonsNiveaux{};
};
