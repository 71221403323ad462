// The developer's table viewer of the list's display table, and the print
// layout list that may host the list.
#include <algorithm>

#include "foundation/objects/JonctionsProcessus.h"

#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/VisuTableAff.h"
#include "platform/forms/core/Form.h"

namespace {
// Null until a factory is registered; OuvrirVisuTableAff then returns without opening anything.
RefPtr<IInstanciateurVisuTableAff> gInstanciateurVisuTableAff;
NV_JONCTION_PROCESSUS(gInstanciateurVisuTableAff, gInstanciateurVisuTableAff);
}  // namespace

void DefinirInstanciateurVisuTableAff(IInstanciateurVisuTableAff* AInstanciateur) {
  gInstanciateurVisuTableAff = AInstanciateur;
}

IInstanciateurVisuTableAff* InstanciateurVisuTableAff() { return gInstanciateurVisuTableAff.get(); }

// Once Detacher has cleared FListe the answer is false, so a viewer that outlives the link does
// not reach the list.
bool THandlerEventFicheVisuTableAff::SelectionnerArticle(uint32_t ANumero) {
  return FListe && FListe->SelectionnerArticleVisuTable(ANumero);
}

// One viewer at most per list: a second request brings the open one to the front.
void TNVCustomSkinListe::OuvrirVisuTableAff() {
  if (FVisuTableAff) {
    if (forms::TCustomForm* fiche = FVisuTableAff->Fiche()) fiche->BringToFrontAndActivate();
    return;
  }
  IInstanciateurVisuTableAff* instanciateur = InstanciateurVisuTableAff();
  if (!instanciateur) return;
  // At the panel's top right: beside the grid, or beside the vertical bar when it reaches further.
  const int x = std::max(FListe->Width(), FAscenseurV ? FAscenseurV->Left() + FAscenseurV->Width() : 0);
  const forms::TPoint position = ClientToScreen(forms::TPoint{x, 0});
  RefPtr<THandlerEventFicheVisuTableAff> handler = New<THandlerEventFicheVisuTableAff>(this);
  RefPtr<IFicheVisuTableAff> fiche;
  instanciateur->Instancier(fiche, this, position, FInterfaceur.get(), handler.get(), GetNVSkinData(),
                            FOptionVisuTableAff);
  if (!fiche) {
    // The factory made no form but may have kept a reference to the handler, so the link to the
    // list is cut before leaving.
    handler->Detacher();
    return;
  }
  FVisuTableAff = fiche;
  FHandlerVisuTable = handler;
  if (forms::TCustomForm* f = FVisuTableAff->Fiche()) f->OnClose = forms::TCloseEvent(this, &TNVCustomSkinListe::VisuTableAffFermee);
}

void TNVCustomSkinListe::FermerVisuTableAff() {
  if (!FVisuTableAff) return;
  const RefPtr<IFicheVisuTableAff> fiche = FVisuTableAff;
  // The member is cleared first, so a nested call returns at once, while the local reference keeps
  // the viewer usable to the end. OnClose is removed before Release so that the form no longer
  // calls back into the list.
  FVisuTableAff = nullptr;
  if (FHandlerVisuTable) FHandlerVisuTable->Detacher();
  FHandlerVisuTable = nullptr;
  if (forms::TCustomForm* f = fiche->Fiche()) {
    f->OnClose = nullptr;
    f->Release();
  }
}

void TNVCustomSkinListe::VisuTableAffFermee(TObject*, forms::TCloseAction&) { FermerVisuTableAff(); }

// An article without a row leaves the present selection as it was.
bool TNVCustomSkinListe::SelectionnerArticleVisuTable(uint32_t ANumero) {
  const int32_t ligne = LigneDuNumeroInterfaceur(FInterfaceur.get(), ANumero);
  if (ligne <= 0) return false;
  FListe->ViderSelection();
  FListe->SelectionnerLigne(ligne);
  FListe->RendreSelectionVisible();
  return true;
}

void TNVCustomSkinListe::SignalerSelectionVisuTable() {
  if (!FVisuTableAff || !FInterfaceur || !FInterfaceur->GetOrdreCourant()) return;
  int32_t ligne = 0;
  if (FListe->Options().Contains(goCellSelect)) {
    const std::vector<TListCoord>& cellules = FListe->CellulesSelectionnees();
    // Grid rows count the fixed ones, display rows start at 1: with 2 fixed rows, Y = 2 is display
    // row 1.
    if (!cellules.empty()) ligne = cellules.front().Y - FListe->FixedRows() + 1;
  } else {
    ligne = static_cast<int32_t>(FListe->LigneSelectionnee(1));
  }
  if (ligne <= 0) return;
  const uint32_t numero = NumeroALaLigneInterfaceur(FInterfaceur.get(), ligne);
  if (numero > 0) FVisuTableAff->AfficherArticle(numero);
}

void TNVCustomSkinListe::SetListeParametrable(TNVSkinListeParametrable* AListe) { FListe->SetListeParametrable(AListe); }
