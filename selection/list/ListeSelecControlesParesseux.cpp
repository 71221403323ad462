// The selection list's lazy cell controls: the controls an owner or a content
// puts over cells register with the list, which attaches them to its grid and
// keeps them while their cells show. A scroll of the grid hides them (the
// grid's bitmap moves, a child window would not); they come back over their
// cells when the scroll ends: when the user lets go of the scroll bar, or when
// the end-of-scroll timer fires, 500 ms after the last gesture of a bar or
// 50 ms after the last move of the top-left cell (keys, the wheel). Row
// heights and sizes that change place them again too. Each placing drops the
// controls whose rows or columns left the view, then tells the content.
#include <algorithm>

#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/loop/Timer.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"

using namespace forms;

namespace {
constexpr UINT kPeriodeApresGesteBarre = 500;
constexpr UINT kPeriodeApresDeplacementGrille = 50;
}  // namespace

void TListeSelec::BrancherControlesParesseux() {
  FListeChoix->OnBeforeScroll = TNotifyListeEvent(this, &TListeSelec::ListeChoixOnBeforeScroll);
  FListeChoix->OnScrollBarMouseUp = TNotifyListeEvent(this, &TListeSelec::ListeChoixScrollBarMouseUp);
  FListeChoix->OnPreTopLeftChanged = TTopLeftEvent(this, &TListeSelec::ListeChoixPreTopLeftChanged);
  FListeChoix->OnResize = TNotifyEvent(this, &TListeSelec::ListeChoixResize);
}

bool TListeSelec::PlacerControleCellule(TControleParesseuxBase* AControle, int32_t AColonne, int32_t ALigne) {
  if (!AControle) return false;
  const int32_t colonne = ColonneContenuVersColonneListe(AColonne);
  const int32_t ligne = LigneContenuVersLigneListe(ALigne);
  if (colonne < 0 || ligne < 0) return false;
  AControle->SetCellule(TListCoord{colonne, ligne});
  return AControle->Inscrire(this);
}

std::vector<TControleParesseuxBase*> TListeSelec::ControlesParesseux() const {
  std::vector<TControleParesseuxBase*> controles;
  for (const auto& controle : FControlesParesseux)
    if (controle) controles.push_back(controle.Get());
  return controles;
}

uint32_t TListeSelec::PeriodeFinDefilement() const {
  return FTimerDefilement && FTimerDefilement->Enabled() ? FTimerDefilement->Interval() : 0;
}

void TListeSelec::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == kMsgInscrireControleParesseux) {
    auto* controle = reinterpret_cast<TControleParesseuxBase*>(AMessage.WParam);
    AMessage.Result = 0;
    if (!controle || !FGrille) return;
    const bool connu = std::any_of(FControlesParesseux.begin(), FControlesParesseux.end(),
                                   [&](const auto& c) { return c.Get() == controle; });
    controle->Attacher(FGrille, controle->Cellule(), FDefilementEnCours);
    if (!connu) FControlesParesseux.emplace_back(controle);
    AMessage.Result = 1;
    return;
  }
  TComposantAvecInterfaces<TNVSkinFrame, IListeSelec>::Dispatch(AMessage);
}

void TListeSelec::ReplacerControlesParesseux() {
  if (IsDestroying()) return;
  // A copy: a control told it lost its place may free itself or others.
  std::vector<TComponentRef<TControleParesseuxBase>> controles = FControlesParesseux;
  std::vector<TControleParesseuxBase*> perdus;
  for (auto& controle : controles)
    if (controle && !controle->EstToujoursPlace()) perdus.push_back(controle.Get());
  std::erase_if(FControlesParesseux, [&](const auto& c) {
    return !c || std::find(perdus.begin(), perdus.end(), c.Get()) != perdus.end();
  });
  for (auto& controle : controles)
    if (controle && std::find(perdus.begin(), perdus.end(), controle.Get()) != perdus.end()) controle->Detacher();
  if (FContenu) FContenu->ApresDefilement(this);
}

void TListeSelec::SignalerDefilement() {
  std::vector<TComponentRef<TControleParesseuxBase>> controles = FControlesParesseux;
  for (auto& controle : controles)
    if (controle) controle->Perform(kMsgDefilementControleParesseux, FDefilementEnCours ? 1 : 0, 0);
}

void TListeSelec::ListeChoixOnBeforeScroll(TObject* /*ASender*/) {
  if (!FDefilementEnCours) {
    ReplacerControlesParesseux();
    FDefilementEnCours = true;
    SignalerDefilement();
  }
  FTimerDefilement->SetInterval(kPeriodeApresGesteBarre);
  FTimerDefilement->SetEnabled(false);
  FTimerDefilement->SetEnabled(true);
}

void TListeSelec::ListeChoixPreTopLeftChanged(TObject* ASender, const TListCoord& /*AAncien*/,
                                              const TListCoord& /*ANouveau*/) {
  // Keys and the wheel move the grid without a gesture of the bars: the scroll starts here as well.
  ListeChoixOnBeforeScroll(ASender);
  FTimerDefilement->SetInterval(kPeriodeApresDeplacementGrille);
  FTimerDefilement->SetEnabled(false);
  FTimerDefilement->SetEnabled(true);
}

void TListeSelec::ListeChoixScrollBarMouseUp(TObject* /*ASender*/) { TerminerDefilement(); }

void TListeSelec::OnTimeoutScroll(TObject* /*ASender*/) {
  // The grid shows its last position before the controls go over it.
  if (FGrille && FGrille->HandleAllocated()) FGrille->Update();
  TerminerDefilement();
}

void TListeSelec::TerminerDefilement() {
  ReplacerControlesParesseux();
  FTimerDefilement->SetEnabled(false);
  const bool etait = FDefilementEnCours;
  FDefilementEnCours = false;
  if (etait) SignalerDefilement();
}

void TListeSelec::ListeChoixResize(TObject* /*ASender*/) { ReplacerControlesParesseux(); }
