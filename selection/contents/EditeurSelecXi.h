// The cell editor of the selection contents over a typed article table: a
// content hands it the edit of a cell, the edit of a whole row column after
// column, and the entry of a new row on the creation row. It keeps a working
// copy of the record under edit and the number of its article; while a row
// or a new row is under edit, the list's cells of that row are texted and
// drawn from the copy, so that the user sees the values before they are
// stored. What an edit does to a record, and how a record is stored, is the
// content's business: the editor reaches it only through IEditableSelecXi<T>.
//
// The content owns its editor and outlives it: the editor holds the content
// by a plain pointer (a counted reference would keep the content alive
// through its own member). It lives beside the contents, below the list: it
// reaches the list only through the services the list hands the content that
// binds it (a content that no list bound is edited as in a list without a
// creation row).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "database/articles/CustomXi.h"
#include "grid/tables/TypeListeSelec.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/contents/ServicesListeSelec.h"
#include "selection/vocabulary/OptionsAffichage.h"

// What a content that edits rows of type T gives its editor.
template <class T>
class IEditableSelecXi {
 public:
  virtual ~IEditableSelecXi() = default;
  // The table whose records are edited (a typed article table or a display table over T): read, and the
  // defaults of a new record.
  virtual TCustomXi* GetTableXi() = 0;
  // The article shown at a list row; False when none.
  virtual bool LigneEnNumero(int32_t ARang, uint32_t& ANumero) = 0;
  // Prepares a new row's record after the table's initialisation.
  virtual void InitialiserNouveauContenu(T& AContenu) = 0;
  // Stores a new record and gives its number.
  virtual void AjouterContenu(const T& AContenu, uint32_t& ANumero) = 0;
  // Stores an edited record over its article.
  virtual void ModifierContenu(const T& AContenu, uint32_t ANumero) = 0;
  // Stores the result of a cell edit.
  virtual void EnregistrerEditionCellule(uint32_t ANumero, const T& AContenu, int32_t AColonne) = 0;
  // The text of a column of a record (ANumero 0: the new row's).
  virtual String GetTexteChamp(uint32_t ANumero, const T& AContenu, int32_t AColonne) = 0;
  // Draws over a cell from a record.
  virtual void DessinerCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const T& AContenu, int32_t AColonne,
                                      int32_t ARang, const TypeOptionsAffichageCellule& AOptions,
                                      forms::TCanvas* ACanvas, const forms::TRect& ARect) = 0;
  // Runs the edit of a cell, a row's cell or a creation-row cell on a record; True when accepted.
  virtual bool EditerContenu(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang,
                             T& AContenu) = 0;
};

// A custom input: new records at once (several at a time) for the creation row, from the list and the
// rectangle of the cell, instead of editing the creation row cell by cell.
template <class T>
using TMethodeSaisieCustom = std::function<std::vector<T>(TListeSelec* AListe, const forms::TRect& ARect)>;

// The article number of the new row while it is entered.
inline constexpr uint32_t cNumeroArticleNouveauSelec = 0xFFFFFFFFu;

template <class T>
class TEditeurSelecXi {
 public:
  TEditeurSelecXi(IEditableSelecXi<T>* AEditable, TMethodeSaisieCustom<T> ASaisieCustom = nullptr)
      : FEditable(AEditable), FSaisieCustom(std::move(ASaisieCustom)) {}
  TEditeurSelecXi(const TEditeurSelecXi&) = delete;
  TEditeurSelecXi& operator=(const TEditeurSelecXi&) = delete;

  // Called by the content's Editer; the article edited, 0 when nothing was accepted.
  // In creation-row mode the answer is cNumeroArticleNouveauSelec, which is no article.
  uint32_t OnEdit(TListeSelec* ASender, TypeModeEditionSelec AModeEdit, int32_t ACol, int32_t& ARow, T& AContenu) {
    AContenu = T{};
    if (AModeEdit == cEditSelecCellule) {
      uint32_t numero = 0;
      if (!FEditable->LigneEnNumero(ARow, numero) || !FEditable->GetTableXi()->Lire(numero, &AContenu)) return 0;
      if (!FEditable->EditerContenu(ASender, AModeEdit, ACol, ARow, AContenu)) return 0;
      FEditable->EnregistrerEditionCellule(numero, AContenu, ACol);
      return numero;
    }
    if (AModeEdit == cEditSelecNouveau && FSaisieCustom) {
      IServicesListeSelec* services = Services(ASender);
      const forms::TRect rect = services ? services->RectCelluleVisible(ACol, ARow) : forms::TRect{};
      for (const T& contenu : FSaisieCustom(ASender, rect)) {
        uint32_t numero = 0;
        FEditable->AjouterContenu(contenu, numero);
      }
      if (services) services->RemplirDeNouveau(true);
      return 0;
    }
    if (!FEditable->EditerContenu(ASender, AModeEdit, ACol, ARow, FContenuEdition)) return 0;
    AContenu = FContenuEdition;
    return FNumeroArticleEnEdition;
  }

  // Each state of the creation row; the new article's number on cValidationOk.
  uint32_t OnNouveau(TListeSelec* /*ASender*/, TypeEtatValidation AEtat) {
    switch (AEtat) {
      case cValidationDebut:
        FNumeroArticleEnEdition = cNumeroArticleNouveauSelec;
        FContenuEdition = T{};
        FEditable->GetTableXi()->InitialiserContenu(&FContenuEdition);
        FEditable->InitialiserNouveauContenu(FContenuEdition);
        return 0;
      case cValidationAbort: FNumeroArticleEnEdition = 0; return 0;
      case cValidationOk: {
        TRemiseAZero remise{FNumeroArticleEnEdition};
        uint32_t numero = 0;
        FEditable->AjouterContenu(FContenuEdition, numero);
        return numero;
      }
      default: return 0;
    }
  }

  // The whole-row edit protocol of a row; the article on cValidationDebut (when read) and cValidationOk.
  uint32_t OnMultiEdit(TListeSelec* /*ASender*/, TypeEtatValidation AEtat, int32_t ARow) {
    switch (AEtat) {
      case cValidationDebut: {
        uint32_t numero = 0;
        if (!FEditable->LigneEnNumero(ARow, numero)) {
          FNumeroArticleEnEdition = 0;
          return 0;
        }
        FNumeroArticleEnEdition = numero;
        return FEditable->GetTableXi()->Lire(numero, &FContenuEdition) ? numero : 0;
      }
      case cValidationAbort: FNumeroArticleEnEdition = 0; return 0;
      case cValidationOk: {
        TRemiseAZero remise{FNumeroArticleEnEdition};
        const uint32_t numero = FNumeroArticleEnEdition;
        FEditable->ModifierContenu(FContenuEdition, numero);
        return numero;
      }
      default: return 0;
    }
  }

  // The text of a cell of the row under edit (True), from the working copy; the creation row is always
  // the editor's (empty outside an entry).
  bool GetTexteStd(TListeSelec* ASender, int32_t ACol, int32_t ARow, String& ATexte) {
    ATexte.clear();
    if (EstLigneCreation(ASender, ARow)) {
      if (FNumeroArticleEnEdition == cNumeroArticleNouveauSelec)
        ATexte = FEditable->GetTexteChamp(0, FContenuEdition, ACol);
      return true;
    }
    uint32_t numero = 0;
    if (!EstArticleEnEdition(ARow, numero)) return false;
    ATexte = FEditable->GetTexteChamp(numero, FContenuEdition, ACol);
    return true;
  }

  // Whether a cell may be edited: a row that shows an article, or the creation row of a list that has one.
  bool EstEditable(TListeSelec* ASender, int32_t /*ACol*/, int32_t ARow) {
    if (ARow == -1) {
      IServicesListeSelec* services = Services(ASender);
      return services && services->GetOptionsListe().Contains(cSelecAvecLigneNouveau);
    }
    uint32_t numero = 0;
    return FEditable->LigneEnNumero(ARow, numero);
  }

  // Draws a cell of the row under edit from the working copy (True); the creation row is always the editor's.
  bool DessinerCellule(TListeSelec* ASender, int32_t ACol, int32_t ARow,
                       const TypeOptionsAffichageCellule& AOptionsAffichage, forms::TCanvas* ACanvas,
                       const forms::TRect& ARect) {
    if (EstLigneCreation(ASender, ARow)) {
      if (FNumeroArticleEnEdition == cNumeroArticleNouveauSelec)
        FEditable->DessinerCelluleContenu(ASender, 0, FContenuEdition, ACol, ARow, AOptionsAffichage, ACanvas, ARect);
      return true;
    }
    uint32_t numero = 0;
    if (!EstArticleEnEdition(ARow, numero)) return false;
    FEditable->DessinerCelluleContenu(ASender, numero, FContenuEdition, ACol, ARow, AOptionsAffichage, ACanvas,
                                      ARect);
    return true;
  }

  const T& ContenuEdition() const { return FContenuEdition; }
  uint32_t NumeroArticleEnEdition() const { return FNumeroArticleEnEdition; }

 private:
  // Back to idle when a store ends, exceptions included.
  struct TRemiseAZero {
    uint32_t& numero;
    ~TRemiseAZero() { numero = 0; }
  };

  // The services the list gave the content when it bound it; none for a list that did not.
  IServicesListeSelec* Services(TListeSelec* ASender) const {
    const auto* contenu = dynamic_cast<const TContenuSelec*>(FEditable);
    return contenu && ASender ? contenu->ServicesListeLiee(ASender) : nullptr;
  }
  // Row -1 of a list with a creation row (of any list, for a caller without one).
  bool EstLigneCreation(TListeSelec* ASender, int32_t ARow) const {
    if (ARow != -1) return false;
    IServicesListeSelec* services = Services(ASender);
    return !services || services->GetOptionsListe().Contains(cSelecAvecLigneNouveau);
  }
  // The row shows the article whose record is under a whole-row edit.
  bool EstArticleEnEdition(int32_t ARow, uint32_t& ANumero) {
    if (FNumeroArticleEnEdition == 0 || FNumeroArticleEnEdition == cNumeroArticleNouveauSelec) return false;
    return FEditable->LigneEnNumero(ARow, ANumero) && ANumero == FNumeroArticleEnEdition;
  }

  T FContenuEdition{};
  uint32_t FNumeroArticleEnEdition = 0;
  IEditableSelecXi<T>* FEditable;
  TMethodeSaisieCustom<T> FSaisieCustom;
};
