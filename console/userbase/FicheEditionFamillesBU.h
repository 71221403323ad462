// The family editor of a managed server's user base: the families at the
// left, and behind a splitter the rubriques of the one family selected. Each
// list creates, renames and deletes through the server's user-base services
// (ContenusFamillesBU.h).
#pragma once

#include "application/services/TraitementDiffere.h"
#include "console/userbase/AccesBaseUtilisateurs.h"
#include "controls/forms/NVSkinForm.h"
#include "grid/tables/TypeListeSelec.h"
#include "platform/loop/Component.h"

class TNVSkinPanel;
class TNVSplitter;
class TNVButton;
class TListeSelec;
class TContenuEditionFamillesBU;
class TContenuEditionSousFamillesBU;
namespace forms {
class TPopupMenu;
}

NV_RESOURCESTRING(SFamillesTitre, u"Familles");
NV_RESOURCESTRING(SFamillesFermer, u"Fermer");
NV_RESOURCESTRING(SFamillesUneSeule, u"Sélectionnez une seule famille pour voir ses rubriques.");
NV_RESOURCESTRING(SFamillesToutSelectionner, u"Tout sélectionner");
NV_RESOURCESTRING(SFamillesSupprimerSelection, u"Supprimer la sélection");

class TFicheEditionFamillesBU : public forms::TComposantAvecInterfaces<TNVSkinForm, IContainerListeSelec> {
  NV_OBJET(TFicheEditionFamillesBU, TNVSkinForm);

 public:
  explicit TFicheEditionFamillesBU(TComponent* AOwner);
  ~TFicheEditionFamillesBU() override;

  void SetAcces(RefPtr<IAccesBaseUtilisateurs> AAcces) { FAcces = std::move(AAcces); }

  // ---- IContainerListeSelec (the families list's)
  void SurChangementSelection(IListeSelec* AListe) override;
  void SurEtatValidation(IListeSelec*, TypeEtatValidation) override {}
  void SurModificationListe(IListeSelec* AListe, int32_t AGenre, int32_t ARang) override;
  void SurEditionEnCours(IListeSelec*, bool) override {}
  void SurDimensionnement(IListeSelec*, int32_t, int32_t) override {}

  TNVSkinPanel* PanelBoutons = nullptr;
  TNVButton* BtnFermer = nullptr;
  TNVSkinPanel* PanelListeFamilles = nullptr;
  TNVSplitter* Splitter1 = nullptr;
  TNVSkinPanel* PanelListeSousFamilles = nullptr;

  TListeSelec* ListeFamilles() const { return FListeFamilles; }
  TListeSelec* ListeSousFamilles() const { return FListeSousFamilles; }
  TContenuEditionFamillesBU* ContenuFamilles() const { return FContenuFamilles.get(); }
  TContenuEditionSousFamillesBU* ContenuSousFamilles() const { return FContenuSousFamilles.get(); }

 protected:
  void DoShow() override;

 private:
  void ConstruireListes();
  void MenuContextuel(forms::TPopupMenu* AMenu, TListeSelec* AListe);
  void BtnFermerClick(TObject* ASender);
  TListeSelec* ListeDuMenu(TObject* ASender) const;
  void ToutSelectionnerClick(TObject* ASender);
  void SupprimerSelectionClick(TObject* ASender);

  RefPtr<IAccesBaseUtilisateurs> FAcces;
  std::unique_ptr<TContenuEditionFamillesBU> FContenuFamilles;
  std::unique_ptr<TContenuEditionSousFamillesBU> FContenuSousFamilles;
  TListeSelec* FListeFamilles = nullptr;
  TListeSelec* FListeSousFamilles = nullptr;
};

// Once a family is created: the rubriques list enters the edit of its first
// column, so that the user names the family's first rubrique at once.
class TTraitementDiffereEntrerEnEditionSousFamilles : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereEntrerEnEditionSousFamilles, TTraitementDiffere);

 public:
  explicit TTraitementDiffereEntrerEnEditionSousFamilles(TListeSelec* AListe);
  ~TTraitementDiffereEntrerEnEditionSousFamilles() override;
  void Executer() override;
  TypeEtatTraitementDiffere Etat(bool AArret) override;

 private:
  class TVeille;
  TListeSelec* FListe;
  std::unique_ptr<TVeille> FVeille;
};

// Shows the family editor modally over the user base behind that access.
void AfficherEditionFamilles(RefPtr<IAccesBaseUtilisateurs> AAcces);
