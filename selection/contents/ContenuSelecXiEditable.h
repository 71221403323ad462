// The article-table content whose rows are edited in place and created on
// the creation row: it hands every edit to its cell editor, which reaches it
// as IEditableSelecXi<T>. A row created in a list without check boxes becomes
// the only chosen article; in a check list it is added to the checked rows.
// The country, region and town choices of the user base derive from its
// three instances (below).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "grid/core/InterfaceurListe.h"
#include "selection/contents/ContenuSelecXi.h"
#include "selection/contents/EditeurSelecXi.h"
#include "selection/contents/ServicesListeSelec.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_VilleBU.h"

template <class T>
class TContenuSelecXiEditable : public TContenuSelecXiType<T>, public IEditableSelecXi<T> {
  using TBase = TContenuSelecXiType<T>;

 public:
  using TBase::TBase;
  TContenuSelecXiEditable(const TContenuSelecXiEditable&) = delete;
  TContenuSelecXiEditable& operator=(const TContenuSelecXiEditable&) = delete;

  TEditeurSelecXi<T>& Editeur() { return FEditeur; }

  // ---- What the editor asks
  TCustomXi* GetTableXi() override { return this->FXi; }
  bool LigneEnNumero(int32_t ARang, uint32_t& ANumero) override { return TBase::LigneEnNumero(ARang, ANumero); }
  void InitialiserNouveauContenu(T&) override {}
  // Stores nothing by default (article number 0).
  void AjouterContenu(const T&, uint32_t& ANumero) override { ANumero = 0; }
  void ModifierContenu(const T&, uint32_t) override {}
  void EnregistrerEditionCellule(uint32_t, const T&, int32_t) override {}
  // Cells are drawn from their texts only.
  void DessinerCelluleContenu(TListeSelec*, uint32_t, const T&, int32_t, int32_t, const TypeOptionsAffichageCellule&,
                              forms::TCanvas*, const forms::TRect&) override {}

  // ---- Editing, through the editor
  // True when the editor accepted the edit (a creation-row cell included: no article, but accepted).
  bool Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang) override {
    T contenu{};
    return FEditeur.OnEdit(AListe, AMode, AColonne, ARang, contenu) != 0;
  }
  bool Creer(TListeSelec* AListe, TypeEtatValidation AEtat, int32_t& ARang) override {
    return FEditeur.OnMultiEdit(AListe, AEtat, ARang) != 0;
  }
  void SurEtatValidationCreation(TListeSelec* AListe, TypeEtatValidation AEtat) override {
    const uint32_t n = FEditeur.OnNouveau(AListe, AEtat);
    if (n == 0) return;
    this->FNumeros.push_back(n);
    IServicesListeSelec* services = this->ServicesListe(AListe);
    const bool avecCheck = services && services->GetOptionsListe().Contains(cSelecAvecCheck);
    if (!avecCheck) {
      this->Reinitialiser(AListe, {n}, {});
      return;
    }
    services->RemplirDeNouveau(true);
    const auto& affiches = this->FNumerosAffiches;
    const auto trouve = std::find(affiches.begin(), affiches.end(), n);
    if (trouve == affiches.end()) return;
    const int32_t rang = static_cast<int32_t>(trouve - affiches.begin()) + this->NbLignesFixes();
    services->RemplirEnAjoutant({rang});
  }
  String GetTexteCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang) override {
    String texte;
    if (FEditeur.GetTexteStd(AListe, AColonne, ARang, texte)) return texte;
    return TBase::GetTexteCellule(AListe, AColonne, ARang);
  }
  bool EstCelluleVerrouillee(TListeSelec* AListe, int32_t, int32_t ARang) override {
    return !FEditeur.EstEditable(AListe, 0, ARang);
  }

 private:
  TEditeurSelecXi<T> FEditeur{this};
};

// The country, region and town choices and editors of the user base.
extern template class TContenuSelecXiEditable<TypePaysBU>;
extern template class TContenuSelecXiEditable<TypeRegionBU>;
extern template class TContenuSelecXiEditable<TypeVilleBU>;
extern template class TEditeurSelecXi<TypePaysBU>;
extern template class TEditeurSelecXi<TypeRegionBU>;
extern template class TEditeurSelecXi<TypeVilleBU>;
using TContenuSelecXiEditablePays = TContenuSelecXiEditable<TypePaysBU>;
using TContenuSelecXiEditableRegionBU = TContenuSelecXiEditable<TypeRegionBU>;
using TContenuSelecXiEditableVilleBU = TContenuSelecXiEditable<TypeVilleBU>;
