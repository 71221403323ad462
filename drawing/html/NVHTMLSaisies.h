// The mouse on the input elements of a painted document: the changeable
// input under a point, and what a press and a click change in the tree
// (a button goes down and comes up, a check box or switch toggles, a radio
// button checks itself and unchecks the others of its name). Opening an
// editor over a text field, a select or a text area is the host's: the click
// only tells it so. The nodes are those of the last painting pass.
#pragma once

#include <functional>

#include "drawing/html/NVHTMLDocument.h"

// What a click on an input did.
NV_ENUM(TypeClicSaisieHtml,
        csAucun,     // no changeable input there, or the click was refused
        csBouton,    // a button (submit, button, flat) pressed and released on itself
        csCoche,     // a check box, switch or radio button took its new state
        csEdition);  // a text field, select or text area: the host opens its editor

class TSaisiesHtml {
 public:
  // Asked before a check changes: the input and its new state; false keeps every state.
  using TPeutCocher = std::function<bool(THtmlInLine* ASaisie, bool ANouvelEtat)>;

  explicit TSaisiesHtml(THtmlDocument& ADocument) : FDocument(ADocument) {}

  THtmlDocument& Document() const { return FDocument; }
  // The input, select or text area under the point that neither is disabled nor read-only; nil otherwise.
  THtmlInLine* SaisieModifiableEn(int x, int y) const;
  // A left press: a button input under the point goes down and is remembered; whether one did.
  bool Enfoncer(int x, int y);
  THtmlInLine* SaisieEnfoncee() const { return FEnfoncee; }
  // The release: the pressed button comes up; a click in place (AClic) then acts on the input
  // under the point, written to ASaisie (nil when none). A button counts only when it is the one
  // pressed.
  TypeClicSaisieHtml Relacher(int x, int y, bool AClic, THtmlInLine*& ASaisie,
                              const TPeutCocher& APeutCocher = nullptr);
  // Forgets the pressed button (its tree is being rebuilt); it comes up when still there.
  void Oublier();
  // Checks a check box, switch or radio button as a click would (radio: the others of its name
  // unchecked); whether the input is one of those kinds.
  static bool Cocher(THtmlDocument& ADocument, THtmlInLine* ASaisie, bool AEtat);

 private:
  THtmlDocument& FDocument;
  THtmlInLine* FEnfoncee = nullptr;
  bool NoeudPresent(const THtmlContent* ANoeud) const;
};
