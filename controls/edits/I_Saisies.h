// The one piece of global state that coordinates the in-place editors
// opened over list cells and edit-like panels: which editor is open, how
// the current edit ends, and the mouse hook that ends it when the user
// clicks elsewhere (that click is then not delivered). Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/WinApi.h"

NV_ENUM(TEtatSaisie, esInit, esAnnulation, esError, esValidationParClavier, esValidationParClickAilleurs,
        esValidationParSortirSiEnSaisie);

// The key that ended an edit.
NV_ENUM(TypeToucheDeValidation, tvAucune, tvRetour, tvTabulationAvant, tvTabulationArriere, tvFlecheHaut,
        tvFlecheBas, tvDebut, tvFin, tvPageHaut, tvPageBas, tvFlecheGauche, tvFlecheDroite);

// Through which the editors let their owner handle keys.
using TypeProcKeyOverride = std::function<void(uint16_t& AKey, forms::TShiftState AShift)>;
// Whether an edit is under way.
using TypeFonctionTestEnSaisie = std::function<bool()>;

// Implemented by every in-place editor.
struct IControleDynamiqueSaisie : IInterface {
  NV_IID("{58366D2B-98DB-4F02-993B-22A3F5383FA0}", IInterface);
  // The editor is shown (an edit is under way while it is).
  virtual bool EstVisible() = 0;
  virtual HWND GetHandle() = 0;
  virtual bool EstVide() = 0;
};

struct TypeGestionSaisieEnCours {
  RefPtr<IControleDynamiqueSaisie> ControleDynamiqueSaisie;
  forms::HHOOK Hook = 0;
};

class TSingletonGestionSaisies : public TClasseFinalisable {
 public:
  // With an editor: it is registered, the state becomes esInit and the
  // mouse hook is installed. With none: the hook is removed and the
  // registration cleared. One editor at a time.
  static void AffecterControleDynamiqueSaisie(IControleDynamiqueSaisie* AControle);
  static void SetEtatSaisie(TEtatSaisie AEtat);
  static TEtatSaisie EtatSaisie();
  static bool EstEnSaisie();
  // When an edit is under way, its state becomes esAnnulation (AAbandonner)
  // or esValidationParSortirSiEnSaisie; answers whether one was.
  static bool SortirSiEnSaisie(bool AAbandonner);
  static IControleDynamiqueSaisie* ControleDynamiqueSaisie();
  static const TypeGestionSaisieEnCours& GestionSaisieEnCours();
  // Replaces the test of EstEnSaisie (none: the default test, the
  // registered editor is shown).
  static void SetFonctionTestEnSaisie(TypeFonctionTestEnSaisie AFonction);
  // Whether the clicked window belongs to the editor's window (the hook's rule).
  static bool FenetreAppartientAuControle(HWND AFenetreCliquee, HWND AFenetreControle);
  // Clears the registration (the program's ordered finalisation).
  static void Finaliser();
  // Registers Finaliser for the ordered finalisation (start-up of the controls).
  static void Initialiser();
};
