// The list panel's side of grouping rows, copies and measuring: the grid's
// questions answered from the data contract and the panel's events, the copy
// commands and the toast that confirms a copy.
#include <algorithm>

#include "grid/panel/NVSkinListe.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SListeMultiCopiee, u"La liste a été copiée dans le presse-papiers");

void TNVCustomSkinListe::IndexationLigne(int32_t ACol, int32_t ALigne, int32_t& AType, String& ATexte) {
  if (!OnIndexationLigne) return;
  TypeIndexation type = static_cast<TypeIndexation>(std::clamp(AType, 0, 2));
  OnIndexationLigne(FListe, ACol, ALigne, type, ATexte);
  AType = static_cast<int32_t>(type);
}

bool TNVCustomSkinListe::AccederHint(int32_t AColonne, int32_t ALigne, const String& ANomCol, String& ATexte) {
  if (!SurAccederHint) return false;
  int32_t largeurSup = 0;
  ATexte = SurAccederHint(this, AColonne, ALigne, ANomCol, largeurSup);
  return true;
}

void TNVCustomSkinListe::AfficherToast(const String& AMessage) {
  if (!FToastListe) {
    if (InstanciateurToast) FToastListe = InstanciateurToast->CreerToast(this);
    // Without the console's factory the panel makes its own, owned by its form.
    if (!FToastListe) FToastListe = RefPtr<IToast>(static_cast<IToast*>(new TNVToastForm(this)));
  }
  FToastListe->Afficher(0, AMessage, true);
}

bool TNVCustomSkinListe::MasquerToast() {
  if (!FToastListe || !FToastListe->EstVisible()) return false;
  FToastListe->Masquer();
  return true;
}

void TNVCustomSkinListe::CalculerLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte) {
  if (OnCalcColWidth) OnCalcColWidth(FListe, ACol, ALargeur, AAccepte);
}

void TNVCustomSkinListe::CopierListeCSV(int32_t ANiveau) {
  if (FListe->ColCount() == 0 || FListe->RowCount() == 0) return;
  if (CopierMultiListesCSV()) return;
  FListe->ExporterCSV(u'\t', ANiveau, false, true);
}

void TNVCustomSkinListe::CopierCSV(bool ASelectionSeule) {
  if (AvecBouton(bExport)) {
    FListe->ExporterCSV(u'\t', -1, ASelectionSeule, true);
    return;
  }
  CopierMultiListesCSV();
}

bool TNVCustomSkinListe::CopierMultiListesCSV() {
  if (!GestionExportCSVMultiListes) return false;
  FListe->CopierTexteDansPressePapiers(GestionExportCSVMultiListes->TexteExportCSV(u'\t'),
                                       LoadResString(SListeMultiCopiee));
  return true;
}

std::vector<int32_t> TNVCustomSkinListe::NiveauxExport() {
  std::vector<int32_t> niveaux;
  if (FListe->NombreColonnesAffichage() == 0) return niveaux;
  FListe->CollecterInfosColonne(0, iceCsv);
  const std::vector<TypeInfosCell>& infos = FListe->InfosCellColonne();
  for (size_t r = static_cast<size_t>(std::max(0, FListe->FixedRows())); r < infos.size(); ++r)
    if (std::find(niveaux.begin(), niveaux.end(), infos[r].Level) == niveaux.end())
      niveaux.push_back(infos[r].Level);
  std::sort(niveaux.begin(), niveaux.end());
  return niveaux;
}
