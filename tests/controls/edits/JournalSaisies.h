// The events of the edits' tests, noted in order ("clic", "sortie", ...),
// with the answers the handlers give.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/StdCtrls.h"

namespace essai_saisies {

// Collects what the handlers receive so that a test can compare the whole sequence afterwards.
// Events and their senders are appended together, so the same index in both lists describes one
// call; keys go to a separate list and leave no event. The handlers are bound to the journal's
// address, so it must outlive the calls.
struct Journal {
  std::vector<std::string> evenements;
  std::vector<uint16_t> touches;
  std::vector<TObject*> emetteurs;
  forms::TModalResult reponseModale = forms::mrOk;
  bool validationTraitee = false;
  int Nombre(const std::string& e) const {
    int n = 0;
    for (const auto& x : evenements) n += x == e;
    return n;
  }
  void Clic(TObject* s) { Noter("clic", s); }
  void Sortie(TObject* s) { Noter("sortie", s); }
  void Changement(TObject* s) { Noter("changement", s); }
  void BoutonBas(TObject* s) { Noter("bas", s); }
  void BoutonHaut(TObject* s) { Noter("haut", s); }
  void Monte(TObject* s) { Noter("monte", s); }
  void Descend(TObject* s) { Noter("descend", s); }
  void ModalResult(TObject* s, forms::TModalResult& r) {
    // The incoming value is noted before the prepared answer replaces it, so the name tells what
    // the caller proposed.
    Noter(r == forms::mrOk ? "modal-ok" : "modal-autre", s);
    r = reponseModale;
  }
  void Validation(TObject* s, bool& traite) {
    Noter(traite ? "validation-traitee" : "validation", s);
    traite = validationTraitee;
  }
  void ToucheBas(TObject*, uint16_t& k, forms::TShiftState) { touches.push_back(k); }
  void Noter(const char* e, TObject* s) {
    evenements.emplace_back(e);
    emetteurs.push_back(s);
  }
};

}  // namespace essai_saisies
