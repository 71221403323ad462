// What the grid asks of the list panel that owns it: the row cursor, the
// cells painted by the owner, the notifications of scrolling and of counts,
// and the few states of the panel the grid reads. The panel implements it;
// every answer has the default of an event without a handler (requests
// True, row-cursor questions False, states off).
#pragma once

#include <cstdint>

#include "grid/core/TypesListeNorvane.h"

struct IInterfaceurListe;

namespace forms {
class TCanvas;
}

class IListeParente {
 public:
  virtual ~IListeParente() = default;

  // ---- Row cursor: between the first and the last the owner's cursor belongs to the grid
  virtual void SurSauverPointeurs() {}
  // Positions the owner on data row Cell.Y - FixedRows + 1; whether a row is there.
  virtual bool SurAccederAuPremier(const TListCoord& /*cellule*/) { return false; }
  // Moves the owner to the next row (Cell.Y).
  virtual bool SurAvancer(const TListCoord& /*cellule*/) { return false; }
  virtual void SurRestaurerPointeurs() {}
  // The article number shown on a grid row, when the owner has a data contract.
  virtual bool NumeroArticleDeLigne(int32_t /*ligne*/, uint32_t& /*numero*/) { return false; }

  // ---- Painting: a cell without column object, on the grid's current canvas
  virtual void OnDrawCell(int32_t /*col*/, int32_t /*row*/, forms::TRect& /*rect*/, TListOstraDrawState /*state*/) {}
  // The overlays of the spreadsheet-and-statistics mode, the fixed bottom rows and right columns.
  virtual void PeindreSurcouchesTableur() {}
  virtual void PeindreLignesFixesBas() {}
  virtual void RafraichirLibellesBarres() {}

  // ---- Notifications
  virtual bool SelectCell(int32_t /*col*/, int32_t /*row*/) { return true; }
  virtual void PreTopLeftChanged(const TListCoord& /*ancien*/, const TListCoord& /*nouveau*/) {}
  virtual void TopLeftChanged() {}
  virtual void RowCountChanging() {}
  virtual void RowCountChanged() {}
  virtual void RowHeightsChanged() {}
  // The rows or columns changed: the spreadsheet-and-statistics view refreshes; the in-list
  // search runs again (relancer) or closes, keeping its rows only when asked.
  virtual void RafraichirTableur() {}
  virtual void RelancerOuFermerRecherche(bool /*relancer*/, bool /*garderLignes*/) {}
  // Columns: one column's width changed (the panel refreshes its bar first), the widths changed
  // (the panel refreshes its layout, then raises OnColWidthsChanged), a column was dragged to
  // another position (layout, then OnColumnMoved), a column was hidden (the sort keys follow).
  virtual void SurTailleColonneChangee(int32_t /*numero*/) {}
  virtual void LargeursColonnesChangees() {}
  virtual void SurColonneDeplacee(int32_t /*de*/, int32_t /*vers*/) {}
  virtual void RafraichirTris() {}
  // The mouse left the grid (hover end), with the cursor's screen position.
  virtual void SourisQuitteGrille(const forms::TPoint& /*point*/) {}

  // ---- States of the panel
  virtual int32_t NombreTris() const { return 0; }
  virtual bool HauteursTitreManuelles() const { return false; }
  // Whether the slider of the panel's vertical scroll bar is enabled.
  virtual bool AscenseurVerticalActif() const { return false; }
  virtual bool RechercheVisible() const { return false; }
  // The text of the in-list search (read while it shows).
  virtual String TexteRecherche() const { return String(); }
  virtual bool AvecCadre() const { return false; }
  // Part of a multi-list CSV export: the font zoom is off.
  virtual bool ExportCSVMultiListes() const { return false; }
  // ==== Grouping rows, copy and measuring
  // The data contract the panel is bound to (nil: none), and the panel's count of grouping levels.
  virtual IInterfaceurListe* InterfaceurListe() const { return nullptr; }
  virtual int32_t NombreNiveauxListe() const { return 0; }
  // Rows were expanded or collapsed: the panel refreshes its built-in buttons, then, once the
  // selection is back, raises SurDeploiement.
  virtual void RafraichirBoutonsListe() {}
  virtual void DeploiementTermine(bool /*deployer*/) {}
  // OnIndexationLigne for a cell of a copied data row (data row from 0): the type and text by reference.
  virtual void IndexationLigne(int32_t /*col*/, int32_t /*ligneDonnees*/, int32_t& /*typeIndexation*/,
                               String& /*texte*/) {}
  // SurAccederHint for a cell that paints only a picture (column and data row from 1).
  virtual bool AccederHint(int32_t /*colonne*/, int32_t /*ligne*/, const String& /*nomCol*/, String& /*texte*/) {
    return false;
  }
  // The panel's toast: shown at its bottom right; hidden, answering whether it showed.
  virtual void AfficherToast(const String& /*message*/) {}
  virtual bool MasquerToast() { return false; }
  // OnCalcColWidth: the width (0 on input) and whether the handler accepts.
  virtual void CalculerLargeurColonne(int32_t /*col*/, int32_t& /*largeur*/, bool& /*accepte*/) {}
  // The panel's width less what is not columns (-1: no panel).
  virtual int32_t LargeurDisponibleColonnes() const { return -1; }
  // A cumul button was clicked (OnBoutonCumulClick); whether the panel has a handler for it.
  virtual bool AvecClicBoutonCumul() const { return false; }
  virtual void BoutonCumulClic(uint32_t /*numero*/, TypeBoutonCumul /*bouton*/, const forms::TRect& /*rect*/) {}
  // ==== End of grouping rows, copy and measuring
};
