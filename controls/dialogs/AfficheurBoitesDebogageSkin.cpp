/*
 * Shows the debugging aids' messages as modal skinned dialogs. The displayer turns the requested
 * style into a list of buttons, builds a box around a text label, waits for it to close, and turns
 * the chosen button back into its standard number. One instance, held in a file-level pointer, is
 * registered by the install function and taken out by the withdraw function. Both rely on
 * DefinirAfficheurBoitesDebogage handing back the displayer it replaces, so that one registered by
 * other code is put back.
 */
#include "controls/dialogs/AfficheurBoitesDebogageSkin.h"

#include <memory>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/labels/NVLabel.h"
#include "drawing/painting/NVDpiScaling.h"
#include "foundation/diagnostics/Debogage.h"
#include "platform/forms/Forms.h"

namespace {

// The width of the box's text, at 96 PPI.
constexpr int kLargeurTexte = 460;

struct TypeBoutonBoite {
  TNVBDBouton Bouton;
  int32_t Identifiant;
};

class TAfficheurBoitesDebogageSkin : public IAfficheurBoitesDebogage {
 public:
  int32_t Afficher(StringView ATitre, StringView ATexte, uint32_t AStyle, const TypeNomsBoutons& ANoms) override {
    if (!forms::Application()) return 0;
    // The style's buttons (its low four bits): OK, OK-Cancel, Yes-No-Cancel, Yes-No.
    std::vector<TypeBoutonBoite> boutons;
    // The mask drops the icon bits: a style of 0x34 becomes 4, which is MB_YESNO. A value without
    // a case gets a lone OK, so the box has a button to close it.
    switch (AStyle & 0x0F) {
      case 0x01: boutons = {{NVBOK, IDOK}, {NVBCancel, IDCANCEL}}; break;
      case MB_YESNOCANCEL: boutons = {{NVBYes, IDYES}, {NVBNo, IDNO}, {NVBCancel, IDCANCEL}}; break;
      case MB_YESNO: boutons = {{NVBYes, IDYES}, {NVBNo, IDNO}}; break;
      default: boutons = {{NVBOK, IDOK}}; break;
    }
    TNVBDBoutons masque = 0;
    for (const TypeBoutonBoite& b : boutons) masque |= BoutonBD(b.Bouton);
    auto* etiquette = new TNVLabel(nullptr);
    etiquette->SetWordWrap(true);
    etiquette->SetAutoSize(true);
    etiquette->SetBounds(0, 0, ScaleByPPI(kLargeurTexte, forms::Screen()->PixelsPerInch()), 20);
    etiquette->SetCaption(String(ATexte));
    std::unique_ptr<TNVCustomBoiteDeDialogue> boite;
    try {
      boite.reset(TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(nullptr, masque, String(ATitre),
                                                                                     etiquette));
    } catch (...) {
      // The label was created without an owner, so until InsertComponent gives it to the box
      // nothing else would free it.
      delete etiquette;
      throw;
    }
    boite->InsertComponent(etiquette);
    // Names are indexed by the standard button number: IDYES is 6, so Nom[6] renames the Yes
    // button. An empty name leaves the box's own caption.
    for (const TypeBoutonBoite& b : boutons)
      if (b.Identifiant < 12 && !ANoms.Nom[b.Identifiant].empty()) boite->SetCaptionBouton(b.Bouton, ANoms.Nom[b.Identifiant]);
    boite->Afficher(true);
    const TNVBDBouton choisi = boite->BoutonChoisi();
    for (const TypeBoutonBoite& b : boutons)
      if (b.Bouton == choisi) return b.Identifiant;
    // The choice matches none of the offered buttons; callers get the same 0 as when there is no
    // application object.
    return 0;
  }
};

TAfficheurBoitesDebogageSkin* gAfficheurSkin = nullptr;

}  // namespace

void InstallerAfficheurBoitesDebogage() {
  if (gAfficheurSkin) return;
  gAfficheurSkin = new TAfficheurBoitesDebogageSkin;
  if (IAfficheurBoitesDebogage* precedent = DefinirAfficheurBoitesDebogage(gAfficheurSkin)) {
    // Another displayer stays in place.
    DefinirAfficheurBoitesDebogage(precedent);
    delete gAfficheurSkin;
    gAfficheurSkin = nullptr;
  }
}

void RetirerAfficheurBoitesDebogage() {
  if (!gAfficheurSkin) return;
  // Registering null is how the current displayer is learnt. If it is not ours it goes straight
  // back, and ours is deleted only once it is no longer registered.
  IAfficheurBoitesDebogage* courant = DefinirAfficheurBoitesDebogage(nullptr);
  if (courant != gAfficheurSkin) DefinirAfficheurBoitesDebogage(courant);
  delete gAfficheurSkin;
  gAfficheurSkin = nullptr;
}
