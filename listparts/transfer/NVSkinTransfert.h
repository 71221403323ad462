// The two-list transfer control: the origin list on the left (what is
// available, in ascending element order), the destination list on the right
// (what is chosen, in the user's order), and between them the buttons ">>",
// "<<", "Tous >" and "< Aucun". Elements are numbers chosen by the owner; the
// owner paints the rows (its columns over the lists' row cursors, answered
// through the per-side events) and decides each passage through the request
// events. Elements also pass by double click and by dragging between the
// lists; the destination is reordered with its arrows or by dragging in it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "controls/panels/NVSkinPanel.h"
#include "listparts/transfer/TransfertOrigineDestination.h"

class TNVButton;
class TNVSkinListe;
class TNVCustomSkinListe;
class TDragControlNorvane;

NV_RESOURCESTRING(SBoutonSelectionVersDestination, u">>");
NV_RESOURCESTRING(SBoutonSelectionVersOrigine, u"<<");
NV_RESOURCESTRING(SBoutonToutVersDestination, u"Tous >");
NV_RESOURCESTRING(SBoutonToutVersOrigine, u"< Aucun");
NV_RESOURCESTRING(SDragAjouterLignesGauche, u"Ajouter les lignes sélectionnées de la liste de gauche");
NV_RESOURCESTRING(SDragLignesNonAjoutables, u"Ces lignes ne peuvent pas être ajoutées");
NV_RESOURCESTRING(SDragRetirerLignesDroite, u"Retirer les lignes sélectionnées de la liste de droite");
NV_RESOURCESTRING(SDragLignesNonRetirables, u"Ces lignes ne peuvent pas être retirées de la liste de droite");
NV_RESOURCESTRING(SDragLigneNonDeplacable, u"Cette ligne ne peut pas être déplacée");
NV_RESOURCESTRING(SDragLigneNonDeposable, u"Cette ligne ne peut pas être déposée ici");
NV_RESOURCESTRING(SDragLignesNonDeposables, u"Ces lignes ne peuvent pas être déposées ici");

class TNVSkinTransfert : public forms::TComposantAvecInterfaces<TNVSkinPanel, ITransfertOrigineDestination> {
  NV_OBJET(TNVSkinTransfert, TNVSkinPanel);

 public:
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

 public:
  // 314 x 174, both sides empty, no column on either list.
  explicit TNVSkinTransfert(TComponent* AOwner);
  ~TNVSkinTransfert() override;

  // ---- ITransfertOrigineDestination
  TypeEnsemble<uint32_t> GetOrigine() override { return FOrigine; }
  TypeListe<uint32_t> GetDestination() override { return FDestination; }
  TypeEnsemble<uint32_t> GetSelectionDestination() override;
  void DeplacerDestination(int32_t AFrom, int32_t ATo) override { FDestination.MovePos(AFrom, ATo); }
  void TrierDestination(std::shared_ptr<const IComparer<uint32_t>> AComparer) override;
  void AjouterDestination(uint32_t AElement) override { FDestination.Append(AElement); }
  bool AjouterOrigine(uint32_t AElement) override { return FOrigine.Add(AElement); }
  // Both sides emptied, both lists without selection nor columns; the
  // tooltip texts stay; the lists are re-counted by Actualiser only.
  void Vider() override;
  // The buttons' states, both lists re-counted, the columns' widths.
  void Actualiser() override;
  // Toward the destination, only when not there yet; the other side is not looked at.
  bool Ajouter(uint32_t AElement, TypeListeSelection ACote, bool AActualiser) override;
  // Takes the element off its side, the same elements staying selected; no refresh.
  void Retirer(uint32_t AElement) override;
  // The destination's arrows show exactly when an event is given.
  void SetOnMoveItem(TTriEvent AEvenement) override;
  void SetLibellesBoutonsTous(const String& ALibelleTous, const String& ALibelleAucun) override;
  void AjouterColonne(TypeListeSelection ACote, TObject* AColonne) override;
  void SupprimerColonnes() override;
  // One heading over every column of a side that has several.
  void GrouperTitresColonnes() override;
  forms::TWinControl* GetControle() override { return this; }
  void SetOnListeChange(TNotifyEvent AEvenement) override { OnListeChange = AEvenement; }
  void SetSurRequetePassage(TRequetePassage AEvenement) override { SurRequetePassage = AEvenement; }
  void SetSurRequeteTransfert(TRequeteTransfert AEvenement) override { SurRequeteTransfert = AEvenement; }
  void SetOnAcceptMove(TTriAcceptEvent AEvenement) override { OnAcceptMove = AEvenement; }
  void SetSurInfoDragDestination(TChaineEvent AEvenement) override { SurInfoDragDestination = AEvenement; }
  void SetSurInfoDragOrigine(TChaineEvent AEvenement) override { SurInfoDragOrigine = AEvenement; }
  void SetSurPassageVersOrigine(TPassageEvent AEvenement) override { SurPassageVersOrigine = AEvenement; }
  void SetSurPassageVersDestination(TPassageEvent AEvenement) override { SurPassageVersDestination = AEvenement; }
  void SetSurAutoriserBoutonHaut(TRequeteAutoriser AEvenement) override { SurAutoriserBoutonHaut = AEvenement; }
  void SetSurAutoriserBoutonBas(TRequeteAutoriser AEvenement) override { SurAutoriserBoutonBas = AEvenement; }

  // ---- Tooltips: an element that already has a text keeps it.
  void DefinirHint(uint32_t AElement, const String& ATexte);
  void ViderHints() { FHints.clear(); }

  // ---- Layout: the lists share what the buttons leave, the odd pixel to the destination.
  void Disposer();
  void AjusterLargeursColonnes();
  void MajEtatBoutons();

  // ---- The four transfers (the buttons' clicks) and the destination's moves.
  void TransfererSelectionVersDestination();
  void TransfererSelectionVersOrigine();
  void TransfererToutVersDestination();
  void TransfererToutVersOrigine();
  // Shifts the destination's selected rows by ADecalage through OnMoveItem.
  void DeplacerSelection(TObject* ASender, intptr_t ADecalage);

  // ---- Parts
  TNVSkinListe* ListeOrigine() const { return FListeOrigine; }
  TNVSkinListe* ListeDestination() const { return FListeDestination; }
  TNVSkinPanel* PanneauBoutons() const { return FPanneauBoutons; }
  TNVButton* BoutonSelectionVersDestination() const { return FBoutonSelectionVersDestination; }
  TNVButton* BoutonSelectionVersOrigine() const { return FBoutonSelectionVersOrigine; }
  TNVButton* BoutonToutVersDestination() const { return FBoutonToutVersDestination; }
  TNVButton* BoutonToutVersOrigine() const { return FBoutonToutVersOrigine; }

  // ---- Published properties
  bool ToutSelectionnerSurToutTransferer = false;
  TNotifyEvent OnListeChange;
  TRequetePassage SurRequetePassage;
  TRequeteTransfert SurRequeteTransfert;
  TTriEvent OnMoveItem;
  TTriAcceptEvent OnAcceptMove;
  TRequeteEvent SurAccederAuPremierOrigine;
  TRequeteEvent SurAvancerOrigine;
  TRequeteEvent SurAccederAuPremierDestination;
  TRequeteEvent SurAvancerDestination;
  TNotifyEvent SurSauverOrigine;
  TNotifyEvent SurRestaurerOrigine;
  TNotifyEvent SurSauverDestination;
  TNotifyEvent SurRestaurerDestination;
  TNotifyEvent SurSuppressionOrigine;
  TNotifyEvent SurSuppressionDestination;
  TNotifyEvent SurSelectionOrigine;
  TNotifyEvent SurSelectionDestination;
  TChaineEvent SurInfoDragDestination;
  TChaineEvent SurInfoDragOrigine;
  TPassageEvent SurPassageVersOrigine;
  TPassageEvent SurPassageVersDestination;
  TRequeteAutoriser SurAutoriserBoutonHaut;
  TRequeteAutoriser SurAutoriserBoutonBas;

 protected:
  // After a resize: the layout.
  void SurFinRedimensionnement() override;

 private:
  struct TClassement {
    std::vector<uint32_t> candidats;
    std::vector<uint32_t> acceptes;
    std::vector<uint32_t> refuses;
  };

  TNVSkinListe* CreerListe(const String& ANom);
  TNVButton* CreerBouton(const String& ALibelle, void (TNVSkinTransfert::*AClic)(TObject*));
  TNVSkinListe* ListeDe(TypeListeSelection ACote) const;
  TypeListeSelection CoteDe(TObject* AListe) const;
  // The element shown on data row ARow (from 1) of a side; false beyond the side.
  bool ElementDeLigne(TypeListeSelection ACote, uint32_t ARow, uint32_t& AElement) const;
  // The data row of an element on a side, 0 when it is not there.
  int32_t LigneDeElement(TypeListeSelection ACote, uint32_t AElement) const;
  TClassement Classer(TypeListeSelection ASource, const std::vector<uint32_t>& ALignes, TypeRequete ARequete);
  bool AccepterTransfert(const TClassement& AClassement);
  void Passer(const std::vector<uint32_t>& AElements, TypeListeSelection AVers, bool ASelectionnerEnOrigine);
  // What ">>" and "Tous >" do once their candidates are classified.
  void PasserVersDestination(const TClassement& AClassement, bool AViderSelectionDestination);
  // Whether the destination list's in-list search shows ("< Aucun" waits for it to close).
  bool RechercheDestinationAffichee() const;
  void SelectionnerElements(TypeListeSelection ACote, const std::vector<uint32_t>& AElements);
  void ViderSelectionListe(TypeListeSelection ACote);
  void ToutSelectionnerListe(TypeListeSelection ACote);
  void Recompter();
  std::vector<uint32_t> LignesSelectionnees(TypeListeSelection ACote) const;
  std::vector<uint32_t> LignesDonnees(TypeListeSelection ACote) const;
  bool PeutPasser(TypeListeSelection ASource, const std::vector<uint32_t>& ALignes, TypeRequete ARequete);

  // Handlers bound to the lists and the buttons.
  void ClicSelectionVersDestination(TObject*) { TransfererSelectionVersDestination(); }
  void ClicSelectionVersOrigine(TObject*) { TransfererSelectionVersOrigine(); }
  void ClicToutVersDestination(TObject*) { TransfererToutVersDestination(); }
  void ClicToutVersOrigine(TObject*) { TransfererToutVersOrigine(); }
  void SelectionOrigineChangee(TObject*);
  void SelectionDestinationChangee(TObject*);
  void SourisEnfoncee(TObject* ASender, forms::TMouseButton, forms::TShiftState AShift, int, int);
  void SourisRelachee(TObject* ASender, forms::TMouseButton, forms::TShiftState, int, int);
  bool AccederAuPremierListe(TObject* ASender, const TListCoord& ACellule);
  bool AvancerListe(TObject* ASender, const TListCoord& ACellule);
  void SauverListe(TObject* ASender);
  void RestaurerListe(TObject* ASender);
  void SuppressionListe(TObject* ASender);
  String TitreGlisserListe(TObject* ASender, int32_t ACol, int32_t ARow);
  String HintListe(TObject* ASender, int32_t AColonne, int32_t ALigne, const String& ANomCol, int32_t& ALargeurSup);
  bool ForcerHint(TObject*, int32_t, const String&) { return true; }
  void DragInfosOrigine(TObject*, TDragControlNorvane* ADrag, int32_t AState, const TListCoord& AOrigine,
                        const TListCoord& ADestination);
  void DragInfosDestination(TObject*, TDragControlNorvane* ADrag, int32_t AState, const TListCoord& AOrigine,
                            const TListCoord& ADestination);
  void DropInfosOrigine(TObject*, TDragControlNorvane* ADrag, TDropTargetInfo AInfo, const TListCoord& AOrigine,
                        const TListCoord& ADestination);
  void DropInfosDestination(TObject*, TDragControlNorvane* ADrag, TDropTargetInfo AInfo, const TListCoord& AOrigine,
                            const TListCoord& ADestination);
  void EtatBoutonsFleches(TObject*, bool& ABasEnabled, bool& AHautEnabled);

  TNVButton* FBoutonToutVersDestination = nullptr;
  TNVButton* FBoutonToutVersOrigine = nullptr;
  TNVButton* FBoutonSelectionVersDestination = nullptr;
  TNVButton* FBoutonSelectionVersOrigine = nullptr;
  TNVSkinPanel* FPanneauBoutons = nullptr;
  bool FDoubleClic = false;
  // Selections the control makes itself are not the user's: the coupling waits.
  int FSelectionInterne = 0;
  std::unordered_map<uint32_t, String> FHints;
  TypeEnsemble<uint32_t> FOrigine;
  TypeListe<uint32_t> FDestination;
  TNVSkinListe* FListeOrigine = nullptr;
  TNVSkinListe* FListeDestination = nullptr;
};
