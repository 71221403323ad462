/*
 * Picks one country, region or town through a modal pop-up. Each public function builds the
 * content for its own table and passes it, with its column widths, to one shared template. The
 * template adds the fixed row for none, runs the list, then turns the validated selection back
 * into a number. The content must outlive the pop-up, whose list works on it.
 */
#include "console/userbase/ChoixLieuxBU.h"

#include <memory>

#include "console/userbase/ContenusLieuxBU.h"
#include "platform/forms/Forms.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"

namespace {

template <class C>
bool ChoisirLieuBU(std::unique_ptr<C> AContenu, const std::vector<int32_t>& ALargeurs, uint32_t& ANumero) {
  const TypeTextesLieuBU& textes = AContenu->Textes();
  // The fixed row starts selected when ANumero is 0; otherwise the content selects the current
  // entry itself.
  AContenu->SetLignesFixes({LoadResString(*textes.Aucun)}, ANumero == 0 ? std::vector<int32_t>{0}
                                                                          : std::vector<int32_t>{},
                           false);
  // Columns are numbered from 0 in the order of their widths: three widths give 0, 1, 2.
  std::vector<int32_t> colonnes;
  for (size_t i = 0; i < ALargeurs.size(); ++i) colonnes.push_back(static_cast<int32_t>(i));
  std::unique_ptr<TNVSelec> popup(TNVSelec::CreateSurRect(LoadResString(*textes.Titre), forms::TRect{}));
  TListeSelec* liste = popup->ListeSelec();
  liste->DefinirLignesTitre({0});
  liste->DefinirColonnes(colonnes, ALargeurs);
  liste->DefinirColonnesEditables(colonnes, colonnes);
  const int32_t resultat =
      popup->Executer(AContenu.get(), TypeOptionsSelec{cSelecModale, cSelecResterSurPerteFocus, cSelecResizeable},
                      TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecAvecLigneNouveau, cSelecEditableCrayon,
                                            cSelecSupprPoubelle, cSelecSupprAvecInfoFantome});
  // The list goes before its content.
  popup.reset();
  if (resultat != kResultatSelecOk) return false;
  // No entry number among the selection stands for the row for none, hence 0.
  const std::vector<uint32_t> choisis = AContenu->GetNumerosSelectionnes();
  ANumero = choisis.empty() ? 0 : choisis.front();
  return true;
}

}  // namespace

bool ChoisirPays(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t& ANumero) {
  return ChoisirLieuBU(std::make_unique<TContenuSelecPays>(AAcces, ANumero), {-50, -150, -150}, ANumero);
}

bool ChoisirRegion(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t& ANumero) {
  return ChoisirLieuBU(std::make_unique<TContenuSelecRegionBU>(AAcces, ANumero), {-220}, ANumero);
}

bool ChoisirVille(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t& ANumero) {
  return ChoisirLieuBU(std::make_unique<TContenuVilleBU>(AAcces, ANumero), {-220}, ANumero);
}
