// The statistics of a list's cells, as the grid sees them: the data source
// that the statistics forms work on (`IDataSourceListe`), the base of the
// sources (`TGenStatsObject`, which keeps the cells it is given; a source over
// a grid answers the list-side questions), and the interfaces of the
// statistics form that the list companions build above the grid and register
// in `GInstanciateurStatistiquesListe` at start-up (nil while the statistics
// are not part of the program: the list then offers none).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"

class TAbstractInfoColonneBase;

namespace forms {
class TControl;
class TCustomForm;
}  // namespace forms

struct IDataSourceListe : IInterface {
  NV_IID("{24D2F7A6-5561-45EC-B997-638061354ECD}", IInterface);
  // Gathers the cells of a displayed column once; False when the column is not displayed.
  virtual bool ChargerColonne(TAbstractInfoColonneBase* AColonne) = 0;
  // The displayed columns in display order, and the columns of the two sort keys (empty: none).
  virtual void GetColonnes(std::vector<TAbstractInfoColonneBase*>& AColonnes, String& ANomColonneTri1,
                           String& ANomColonneTri2) = 0;
  // The name of the cell at grid column APos.X and grid row APos.Y ("B1").
  virtual String NomCellule(const forms::TPoint& APos) = 0;
  // The displayed column at that position (display order).
  virtual TAbstractInfoColonneBase* GetColonne(int32_t AIndex) = 0;
  // The names of the nine grouping levels.
  virtual void GetNomsNiveaux(std::vector<String>& ANoms) = 0;
  // The studied column becomes the selected one, the labelling column the highlighted one (either nil).
  virtual void MarquerColonnes(TAbstractInfoColonneBase* AColonne, TAbstractInfoColonneBase* AColonneSurlignee) = 0;
  // Frames those cells on the grid, the first brought into view.
  virtual void MontrerCellules(const std::vector<forms::TPoint>& ACellules) = 0;
  // Keeps the column (-1 for all) and a copy of the cells, then computes the groups again.
  virtual void SetCellules(int32_t AColonne, const std::vector<TypeInfosCell>& ACellules) = 0;
  virtual void Vider() = 0;
};

// listparts/statistics: the computation a statistics engine attaches to a source. The source
// hands it the level (-1: every level) and the cells each time it is given cells, and asks it to
// forget its cell positions when it is emptied.
struct ICalculStatistiques : IInterface {
  NV_IID("{6B0E2C58-3F0A-4D2B-9C41-7E5A1D8F2B63}", IInterface);
  virtual void Calculer(int32_t ANiveau, const std::vector<TypeInfosCell>& ACellules) = 0;
  virtual void Oublier() = 0;
};

// The base of statistics sources: keeps the cells it is given; the computations over them
// belong to the statistics engine, which hooks CalculerGroupes.
class TGenStatsObject : public TAvecInterfaces<TObjetInterfacable, IDataSourceListe> {
  NV_CLASSE(TGenStatsObject, TObjetInterfacable);

 public:
  TGenStatsObject() : TAvecInterfaces(true) {}

  void SetCellules(int32_t AColonne, const std::vector<TypeInfosCell>& ACellules) override;
  void Vider() override;

  int32_t Colonne() const { return FColonne; }
  const std::vector<TypeInfosCell>& Cellules() const { return FCellules; }

  // listparts/statistics: the engine's computation (not owned; nil detaches it).
  void AttacherCalcul(ICalculStatistiques* ACalcul) { FCalcul = ACalcul; }
  ICalculStatistiques* Calcul() const { return FCalcul; }

 protected:
  // The grouped values are computed again from the cells kept.
  virtual void CalculerGroupes() {
    if (FCalcul) FCalcul->Calculer(FColonne, FCellules);
  }
  // The grouped values are cleared.
  virtual void ViderGroupes() {
    if (FCalcul) FCalcul->Oublier();
  }

 private:
  int32_t FColonne = -1;
  std::vector<TypeInfosCell> FCellules;
  ICalculStatistiques* FCalcul = nullptr;
};

// The statistics form; its operations in the order the list uses them.
struct IFicheStats : IInterface {
  NV_IID("{D9B48DDB-5A05-4AEC-B21E-E0C05AB43D6F}", IInterface);
  // Computes again and shows the statistics of the cells the source holds.
  virtual void Actualiser() = 0;
  // Title "Sélectionner des cellules", empty results.
  virtual void Reinitialiser() = 0;
  // Shows the waiting text "En cours de sélection".
  virtual void SignalerSelection() = 0;
  // The form itself, whose close the list follows.
  virtual forms::TCustomForm* GetFiche() = 0;
  // listparts/statistics: whether the form has something to show.
  virtual bool AvecResultat() { return false; }
};

struct IInstanciateurStatistiquesListe : IInterface {
  NV_IID("{372E50A6-B275-4D43-A2F3-AE7CBA8C337E}", IInterface);
  // The statistics form over ASource, owned by the parent form of AControle (the main form without one).
  virtual RefPtr<IFicheStats> Instancier(forms::TControl* AControle, IDataSourceListe* ASource) = 0;
};

// Set at start-up by the list companions; nil: no statistics.
extern RefPtr<IInstanciateurStatistiquesListe> GInstanciateurStatistiquesListe;
