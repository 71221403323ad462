// The mouse on the input elements of a painted document.
#include "drawing/html/NVHTMLSaisies.h"

#include <algorithm>

namespace {

bool EstBoutonSaisieHtml(TypeInputAttribute genre) { return genre == iaSubmit || genre == iaButton || genre == iaFlat; }

bool EstCocheSaisieHtml(TypeInputAttribute genre) {
  return genre == iaCheckbox || genre == iaToggleSwitch || genre == iaRadio;
}

}  // namespace

// Compares addresses only and does not read the node, so it can be asked about a pointer whose
// node went away with a rebuilt tree. Null gives false.
bool TSaisiesHtml::NoeudPresent(const THtmlContent* ANoeud) const {
  const auto& noeuds = FDocument.FlatChildNodes;
  return ANoeud && std::find(noeuds.begin(), noeuds.end(), ANoeud) != noeuds.end();
}

THtmlInLine* TSaisiesHtml::SaisieModifiableEn(int x, int y) const {
  THtmlContent* noeud = nullptr;
  if (!FDocument.HitTest(x, y, noeud) || !TestInLineType(noeud, {hiInput, hiSelect, hiTextArea})) return nullptr;
  auto* saisie = static_cast<THtmlInLine*>(noeud);
  return saisie->Disabled() || saisie->IsReadOnly() ? nullptr : saisie;
}

bool TSaisiesHtml::Enfoncer(int x, int y) {
  // A press that never got its release is dropped first, so at most one button is held down.
  Oublier();
  THtmlContent* noeud = nullptr;
  if (!FDocument.HitTest(x, y, noeud) || !TestInLineType(noeud, {hiInput})) return false;
  auto* saisie = static_cast<THtmlInLine*>(noeud);
  if (saisie->Disabled() || !EstBoutonSaisieHtml(saisie->InputType())) return false;
  saisie->SetDown(true);
  FEnfoncee = saisie;
  return true;
}

void TSaisiesHtml::Oublier() {
  // The lookup has to come before SetDown, which would otherwise write to a destroyed element
  // after a rebuild.
  if (FEnfoncee && NoeudPresent(FEnfoncee)) FEnfoncee->SetDown(false);
  FEnfoncee = nullptr;
}

bool TSaisiesHtml::Cocher(THtmlDocument& ADocument, THtmlInLine* ASaisie, bool AEtat) {
  if (!TestInLineType(ASaisie, {hiInput}) || !EstCocheSaisieHtml(ASaisie->InputType())) return false;
  // Unchecking a radio button leaves the rest of its group as it is; only checking one clears the
  // others.
  if (ASaisie->InputType() == iaRadio && AEtat)
    // One group per name, across the whole document.
    for (THtmlContent* autre : ADocument.FlatChildNodes)
      if (autre != ASaisie && TestInLineType(autre, {hiInput})) {
        auto* radio = static_cast<THtmlInLine*>(autre);
        if (radio->InputType() == iaRadio && radio->Name() == ASaisie->Name()) radio->SetChecked(false);
      }
  ASaisie->SetChecked(AEtat);
  return true;
}

TypeClicSaisieHtml TSaisiesHtml::Relacher(int x, int y, bool AClic, THtmlInLine*& ASaisie,
                                          const TPeutCocher& APeutCocher) {
  ASaisie = nullptr;
  // Kept locally because FEnfoncee is cleared before the click is judged. If the tree was rebuilt
  // since the press this is null, and no button can match it below.
  THtmlInLine* enfoncee = NoeudPresent(FEnfoncee) ? FEnfoncee : nullptr;
  if (enfoncee) enfoncee->SetDown(false);
  FEnfoncee = nullptr;
  if (!AClic) return csAucun;
  THtmlContent* noeud = nullptr;
  if (!FDocument.HitTest(x, y, noeud) || !TestInLineType(noeud, {hiInput, hiSelect, hiTextArea})) return csAucun;
  auto* saisie = static_cast<THtmlInLine*>(noeud);
  // Written before the disabled test, so the caller receives the input even when a disabled input
  // or a refused check gives csAucun.
  ASaisie = saisie;
  if (saisie->Disabled()) return csAucun;
  if (!TestInLineType(saisie, {hiInput})) return csEdition;
  const TypeInputAttribute genre = saisie->InputType();
  if (EstBoutonSaisieHtml(genre)) return saisie == enfoncee ? csBouton : csAucun;
  if (EstCocheSaisieHtml(genre)) {
    // A radio button asks for checked even when it already is; a check box or switch asks for the
    // opposite of its state.
    const bool etat = genre == iaRadio || !saisie->Checked();
    if (APeutCocher && !APeutCocher(saisie, etat)) return csAucun;
    Cocher(FDocument, saisie, etat);
    return csCoche;
  }
  return genre == iaChips || genre == iaHidden ? csAucun : csEdition;
}
