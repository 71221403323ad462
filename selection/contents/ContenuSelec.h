// The content contract of the selection lists. A list owns no data: it asks
// its bound content for its rows, texts, pictures, check states, permissions,
// hints, titles and heights, and hands it every user action. `TContenuSelec`
// is the base of every content; each operation has the answer a content gives
// when it does not override it. Rows are content rows from 0 (-1 the creation
// row, lower numbers title rows); columns are the owner's content columns
// (-1 the check column). User-checked and user-unchecked rows are the two
// sets the list keeps over the content's own check states.
//
// Conventions of the answers: True = done or allowed; -1 for none and -2 to
// let the list decide where an operation says so.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "grid/core/TypeInfosCell.h"
#include "grid/core/TypesListeNorvane.h"
#include "grid/tables/TypeListeSelec.h"
#include "platform/core/Delegate.h"
#include "platform/core/Exception.h"
#include "platform/forms/core/Types.h"
#include "selection/vocabulary/OptionsAffichage.h"

class TListeSelec;
class IServicesListeSelec;
class THtmlDocument;
class TDragControlNorvane;
struct IInterfaceurListe;
namespace forms {
class TCanvas;
class TGraphic;
}  // namespace forms

// The grid's arguments of an HTML node event or of a link about to be
// followed; a content receives them as the grid gave them.
struct TypeArgsEvenementHtmlListe;

// Kinds of action whose exception is offered to `TraiterException`.
inline constexpr int32_t cActionSelecEditionCellule = 0;
inline constexpr int32_t cActionSelecEditionLigne = 1;
inline constexpr int32_t cActionSelecLigneCreation = 2;
inline constexpr int32_t cActionSelecSuppression = 3;

// The row number `SurModificationListe` gives for deletions and moves.
inline constexpr int32_t cRangSelecSansLigne = INT32_MIN;
// The answer of `ChercherLigne` that lets the list search itself.
inline constexpr int32_t cChercherLigneParLaListe = -2;

using TFournisseurLibelleSelec = TDelegate<String()>;

class TContenuSelec : public TObjetInterfacable {
  NV_CLASSE(TContenuSelec, TObjetInterfacable);

 public:
  explicit TContenuSelec(bool ALibererAZero);
  // The lists still bound forget the content.
  ~TContenuSelec() override;

  // When set, the text of the list's selection label instead of its own count.
  TFournisseurLibelleSelec FournisseurLibelleSelection;
  // When set, the text of the list's extraction label.
  TFournisseurLibelleSelec FournisseurLibelleExtraction;

  // ---- Binding: the list that binds the content gives what its defaults read.
  void AttacherListe(TListeSelec* AListe, IServicesListeSelec* AServices);
  void DetacherListe(TListeSelec* AListe);

  // ---- The operations, in the order of the contract.
  // 1. The interfaceur the list binds to its grid (none by default).
  virtual void GetInterfaceurListe(RefPtr<IInterfaceurListe>& AInterfaceur);
  // 2, 3. Around a change of the grouping.
  virtual void AvantChangementRegroupement(TListeSelec* AListe);
  virtual void ApresChangementRegroupement(TListeSelec* AListe);
  // 4. True accepts the selection; False makes the list fill itself again.
  virtual bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
                       const std::vector<int32_t>& ADecocheesUtilisateur) = 0;
  // 5. Fills the rows: False = filled (the list takes the sets and the
  // count), True = not filled (the list takes neither).
  virtual bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
                       std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) = 0;
  // 6. A grouping row: a click in its cells does not toggle its check.
  virtual bool EstLigneCumul(TListeSelec* AListe, int32_t ARang);
  // 7. The kind of selection of a cell under cell selection.
  virtual void GetModeSelectionCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                       TypeCellSelectKind& AGenre);
  // 8. The row count after a grouping row was expanded or collapsed.
  virtual int32_t GetNbLignes(TListeSelec* AListe);
  // 9. Bound to a list, before the first fill.
  virtual void Initialiser(TListeSelec* AListe);
  // 10. Before a row or cell is checked or selected; False in AAccepter refuses.
  virtual void AutoriserSelection(TListeSelec* AListe, int32_t ARang, int32_t AColonne, bool& AAccepter);
  // 11. Column -1: the row's check box (the general box for a row below 0).
  virtual bool EstSelectionnable(TListeSelec* AListe, int32_t ARang, int32_t AColonne);
  // 12. Shift+click in a check list: the rows of the range take the anchor's state.
  virtual void CocherLignes(TListeSelec* AListe, TypeEtatCoche AEtat, const std::vector<int32_t>& ALignes);
  // 13, 14. Between the grid's article numbers and rows.
  virtual bool NumeroEnLigne(uint32_t ANumero, int32_t& ARang);
  virtual bool LigneEnNumero(int32_t ARang, uint32_t& ANumero);
  // 15. After every check or selection change; True = the sets were changed.
  virtual bool AjusterCoches(TListeSelec* AListe, bool AAjout, bool AParCoches,
                             std::vector<int32_t>& ACocheesUtilisateur, std::vector<int32_t>& ADecocheesUtilisateur);
  // 16. The rows that take a toggled row's new state together.
  virtual std::vector<int32_t> GetLignesLiees(int32_t ARang);
  // 17. At the end of every set-up.
  virtual void ApresMiseEnPlace(TListeSelec* AListe);
  // 18. Right after `AjusterCoches`; True = changed.
  virtual bool CompleterCoches(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
                               std::vector<int32_t>& ADecocheesUtilisateur);
  // 19. The content's own state of a row.
  virtual TypeEtatCoche GetEtatCoche(TListeSelec* AListe, int32_t ARang);
  // 20. The general check box's state.
  virtual TypeEtatCoche GetEtatCocheGenerale(TListeSelec* AListe);
  // 21. The row has a check box; row -1 asks for the general box.
  virtual bool AvecCoche(int32_t ARang);
  // 22. The row's check box is drawn in the grouping-row look.
  virtual bool EstCocheStyleCumul(int32_t ARang);
  // 23. A click toggles the row; else its box is drawn disabled.
  virtual bool EstCocheModifiable(int32_t ARang);
  // 24. A click on the general box: True makes exactly ALignes checked
  // (ALignes comes in as the rows checked now).
  virtual bool GetLignesCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral, std::vector<int32_t>& ALignes);
  // 25. Before a row's box is drawn; True lets the list draw the standard box.
  virtual bool DessinerCoche(TListeSelec* AListe, int32_t ARang, const forms::TRect& ARect, TypeEtatCoche AEtat,
                             forms::TCanvas* ACanvas);
  // 26. Just before a checked row is unchecked for not being compatible with a new check.
  virtual void SurDecochageAutomatique(TListeSelec* AListe, int32_t ARang);
  // 27. The grid expands or collapses grouping rows.
  virtual void Deployer(TListeSelec* AListe, bool ADeploye);
  // 28. The deployment button is pressed or released.
  virtual void SurBoutonDeploiement(TListeSelec* AListe, bool AEnfonce);
  // 29, 30. A button of a grouping row.
  virtual void SurClicBoutonCumul(TListeSelec* AListe, int32_t ARang, TypeBoutonCumul ABouton,
                                  const forms::TRect& ARect);
  virtual String GetHintBoutonCumul(TListeSelec* AListe, int32_t ARang, TypeBoutonCumul ABouton);
  // 31. Mouse down in a title row (-1 the last, -2 the one above).
  virtual void SurClicTitre(TListeSelec* AListe, TypeLigneTitre ALigneTitre, int32_t AColonne,
                            const forms::TPoint& APoint);
  // 32. The grid selection changed.
  virtual void SurSelection(TListeSelec* AListe);
  // 33. Mouse down in a data cell, before the list handles checks and edits.
  virtual void SurClicCellule(TListeSelec* AListe, int32_t ARang, int32_t AColonne, forms::TShiftState AShift,
                              const forms::TPoint& APoint);
  // 34. Every key down, after the list's own keys.
  virtual void SurKeyDown(TListeSelec* AListe, uint16_t& AKey, forms::TShiftState AShift);
  // 35. An edit; True = the data changed (ARang may give where the row now stands).
  virtual bool Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang);
  // 36. The row-edit protocol: first `cValidationDebut`, then the outcome.
  virtual bool Creer(TListeSelec* AListe, TypeEtatValidation AEtat, int32_t& ARang);
  // 37. Whether a creation may start.
  virtual bool PeutCreer(TListeSelec* AListe, TObject* ARequeteGrille);
  // 38. Each state of the creation row.
  virtual void SurEtatValidationCreation(TListeSelec* AListe, TypeEtatValidation AEtat);
  // 39. An action raised; True = handled (the list swallows it).
  virtual bool TraiterException(int32_t AGenreAction, const Exception& AException);
  // 40. A deletion was refused.
  virtual void SignalerSuppressionImpossible(TListeSelec* AListe, const std::vector<int32_t>& ALignes);
  // 41, 42. Deletion of the selected rows.
  virtual bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes);
  virtual void ApresSuppression(TListeSelec* AListe, const std::vector<int32_t>& ALignes);
  // 43. Whether these rows may be deleted, with the message of a refusal.
  virtual bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage);
  // 44. Whether a drag may start from that cell.
  virtual bool PeutCommencerGlisser(TListeSelec* AListe, TObject* AArgGrille, const TypeCoordListeSelec& AOrigine);
  // 45. A drag moves over the list.
  virtual void SurInfosGlisser(TListeSelec* AListe, TDragControlNorvane* ADrag, int32_t AEtat,
                               const TypeCoordListeSelec& AOrigine, const TypeCoordListeSelec& ADestination);
  // 46. The dragged ghost's title; empty lets the list choose.
  virtual String GetTitreGlisser(TListeSelec* AListe, const TypeCoordListeSelec& ACoord);
  // 47. After every drop on the list.
  virtual void SurDepot(TListeSelec* AListe, TDragControlNorvane* ADrag, TDropTargetInfo ACible,
                        const TypeCoordListeSelec& AOrigine, const TypeCoordListeSelec& ADestination);
  // 48, 49. Moving a row.
  virtual bool PeutDeplacer(TListeSelec* AListe, int32_t AOrigine, int32_t ADestination, bool AParGlisser);
  virtual int32_t Deplacer(TListeSelec* AListe, int32_t AOrigine, int32_t ADestination);
  // 50. The rows the arrow buttons move a row to (-1: none).
  virtual void GetLignesVoisines(TListeSelec* AListe, int32_t ARang, int32_t& APrecedente, int32_t& ASuivante);
  // 51. Type-ahead search: a row, a negative value for none, or
  // `cChercherLigneParLaListe`.
  virtual int32_t ChercherLigne(TListeSelec* AListe, const String& ATexte, TListeSelec* AListeRecherche);
  // 52. The text the list's own search compares.
  virtual String GetTexteRecherche(TListeSelec* AListe, int32_t AColonne, int32_t ARang);
  // 53. The sort keys (-1: no second key); AListe is null at binding and after
  // the column settings were loaded.
  virtual void Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2);
  // 54. A click on a title asks to sort.
  virtual bool AutoriserTri(TListeSelec* AListe, int32_t AColonne, const forms::TPoint& APoint);
  // 55. False unchecks the checked row when ARang gets checked.
  virtual bool SontCompatibles(TListeSelec* AListe, int32_t ARang, int32_t ARangCoche);
  // 56 to 65. Cells.
  virtual String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang);
  virtual bool GetOptionsAffichageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                          TypeOptionsAffichageCellule& AOptions);
  virtual String GetTexteTotal(TListeSelec* AListe, int32_t AColonne, int32_t ALigneTotal,
                               TypeOptionsAffichageCellule& AOptions);
  virtual forms::TGraphic* GetImageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                           TypeOptionsAffichageImageCellule& AOptions);
  virtual TypeInfoChar GetCaractereCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                           const TypeOptionsAffichageCellule& AOptions);
  virtual forms::TGraphic* GetImageTotal(TListeSelec* AListe, int32_t AColonne, int32_t ALigneTotal,
                                         TypeOptionsAffichageImageCellule& AOptions);
  virtual THtmlDocument* GetDocumentHtml(TListeSelec* AListe, int32_t AColonne, int32_t ARang);
  virtual void DessinerCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                               const TypeOptionsAffichageCellule& AOptions, forms::TCanvas* ACanvas,
                               const forms::TRect& ARect);
  virtual void DessinerTotal(TListeSelec* AListe, int32_t AColonne, int32_t ALigneTotal,
                             const TypeOptionsAffichageCellule& AOptions, forms::TCanvas* ACanvas,
                             const forms::TRect& ARect);
  virtual void DessinerOverlay(TListeSelec* AListe, int32_t AColonne, int32_t ARang, const forms::TRect& ARect,
                               forms::TCanvas* ACanvasOverlay, bool ASurLigneCreation, bool ARafraichir);
  // 66 to 71. Titles.
  virtual String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre);
  virtual String GetLibelleCourtColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre);
  virtual forms::TGraphic* GetImageTitre(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre,
                                         TypeOptionsAffichageImageTitre& AOptions);
  virtual TypeInfoChar GetCaractereTitre(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre);
  virtual bool GetOptionsAffichageTitre(TListeSelec* AListe, TypeLigneTitre ALigneTitre, int32_t AColonne,
                                        TypeOptionsAffichageTitre& AOptions);
  virtual void DessinerTitre(TListeSelec* AListe, TypeLigneTitre ALigneTitre, int32_t AColonne, forms::TCanvas* ACanvas,
                             const forms::TRect& ARect);
  // 72. True forbids editing the cell; column -1 asks for the whole row.
  virtual bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang);
  // 73. Read by the default `EstCocheModifiable` only.
  virtual bool EstCocheVerrouillee(int32_t ARang);
  // 74 to 77. Hints and totals.
  virtual String ForcerHint(TListeSelec* AListe, int32_t AColonne, int32_t ARang, bool& AForcer);
  virtual String GetHintTotal(TListeSelec* AListe, int32_t AColonne, int32_t ALigneTotal);
  virtual String GetHintTitre(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre);
  virtual void SurDoubleClicTotal(TListeSelec* AListe, int32_t AColonne, int32_t ALigneTotal);
  // 78. A row's base height when heights fit the texts.
  virtual int32_t GetHauteurLigne(TListeSelec* AListe, int32_t ARang);
  // 79. Whether the grid may compute the column's width from its texts.
  virtual bool AutoriserCalculLargeur(int32_t AColonne);
  // 80. Whether the selection may be validated, when no option decides.
  virtual bool EstValidable(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
                            const std::vector<int32_t>& ADecocheesUtilisateur);
  // 81, 82. The list's own type-ahead search.
  virtual bool EstLigneCandidateRecherche(TListeSelec* AListe, int32_t ARang);
  virtual void SurLigneTrouvee(TListeSelec* AListe, int32_t ARang);
  // 83, 84. HTML cells.
  virtual void SurClicNoeudHtml(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                TypeArgsEvenementHtmlListe* AArgs);
  virtual int32_t AvantNavigationHtml(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                      TypeArgsEvenementHtmlListe* AArgs);
  // 85. After the list scrolled, resized or changed row heights.
  virtual void ApresDefilement(TListeSelec* AListe);

  // ==== selection/list: the placement of a cell's glyph
  // The glyph of GetCaractereCellule is placed as the cell's picture would be; a content that wants it
  // elsewhere (centred alone, left or right of the text, with its own hint) fills these options.
  virtual void GetOptionsGlypheCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                       TypeOptionsAffichageImageCellule& AOptions) {
    static_cast<void>(AListe);
    static_cast<void>(AColonne);
    static_cast<void>(ARang);
    static_cast<void>(AOptions);
  }
  // ==== end of selection/list glyph placement

  // ==== selection/contents, the cell editor of editable contents: the services of a list that bound this
  // content (none for another list), which the editor reaches the list through
  IServicesListeSelec* ServicesListeLiee(TListeSelec* AListe) const { return ServicesListe(AListe); }
  // ==== end of selection/contents cell editor

 protected:
  // What the list that calls gives the defaults; null for a list that did not bind the content.
  IServicesListeSelec* ServicesListe(TListeSelec* AListe) const;

 private:
  std::vector<std::pair<TListeSelec*, IServicesListeSelec*>> FListes;
};

// The minimal content: validates, never fills, and locks its cells. A content
// that only gives texts derives from it.
class TContenuSelecSimple : public TContenuSelec {
  NV_CLASSE(TContenuSelecSimple, TContenuSelec);

 public:
  using TContenuSelec::TContenuSelec;
  bool Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
               const std::vector<int32_t>& ADecocheesUtilisateur) override;
  bool Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
               std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes, bool AConserverSelection) override;
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override;
};
