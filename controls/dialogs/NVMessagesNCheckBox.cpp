/*
 * Builds the dialogs that embed a check-box frame and offers them to the message service through a
 * factory. Each constructor makes the frame without an owner and hands it to the shared template,
 * which passes it to the base box and then inserts it among the box's components. The factory
 * picks the class from the request's kind and delay flag, fills in the texts through
 * INCheckBoxable and starts the countdown through IDelai. Installation keeps the factory in
 * g_fabriqueNCheck, so that withdrawal can recognise its own registration.
 */
#include "controls/dialogs/NVMessagesNCheckBox.h"

#include "application/objects/MessageSimple.h"
#include "controls/dialogs/ImplGestionMessageSimpleSkin.h"
#include "controls/dialogs/NVMessagesAvecDelai.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ObjetInterfacable.h"

using namespace forms;

TNVSkinBoiteDeDialogueNCheckBox::TNVSkinBoiteDeDialogueNCheckBox(TComponent* AOwner, TNVBDBoutons ABoutons,
                                                                 const String& ACaption)
    : TBoiteAvecNCheckBox(new TFrameNCheckBox(nullptr), AOwner, ABoutons, ACaption) {}

// Initialiser comes after the base completion; the countdown variant makes its TNVCustomDelai
// there, so IDelai is answered only from then on.
void TNVSkinBoiteDeDialogueNCheckBox::CompleterCreation() {
  TBoiteAvecNCheckBox::CompleterCreation();
  Initialiser();
}

TNVConfirmationNCheckBox::TNVConfirmationNCheckBox(TComponent* AOwner, TNVBDBoutons ABoutons)
    : TBoiteAvecNCheckBox(new TFrameNCheckBox(nullptr), AOwner, ABoutons) {}

// The information base takes no button set, so the requested buttons plus NVBFermer are kept in
// FBoutonsNCheck until CompleterCreation applies them.
TNVInformationNCheckBox::TNVInformationNCheckBox(TComponent* AOwner, TNVBDBoutons ABoutons)
    : TBoiteAvecNCheckBox(new TFrameNCheckBox(nullptr), AOwner), FBoutonsNCheck(ABoutons | BoutonBD(NVBFermer)) {}

void TNVInformationNCheckBox::CompleterCreation() {
  TBoiteAvecNCheckBox::CompleterCreation();
  if (FBoutonsNCheck != Boutons()) SetBoutons(FBoutonsNCheck);
}

// ---------------------------------------------------------------------------

namespace {

bool EstGenreInformationNCheck(uint8_t AGenre) {
  return AGenre == kGenreInformation || AGenre == kGenreInformationOK;
}

// The boxes of the messages without a control: the N-check-box box of the
// kind, the countdown variant for a message with a delay.
class TFabriqueBoitesNCheckBox : public TAvecInterfaces<TObjetInterfacable, IFabriqueBoitesMessage> {
  NV_CLASSE(TFabriqueBoitesNCheckBox, TObjetInterfacable);

 public:
  TFabriqueBoitesNCheckBox() : TAvecInterfaces(true) {}

  TNVCustomBoiteDeDialogue* CreerBoite(TComponent* AOwner, const TDemandeBoiteMessage& ADemande) override {
    const bool delai = ADemande.AvecDelai;
    TNVCustomBoiteDeDialogue* boite = nullptr;
    if (EstGenreInformationNCheck(ADemande.Genre))
      boite = delai ? Creer<TNVInformationNCheckBoxAvecDelai>(AOwner, ADemande.Boutons)
                    : Creer<TNVInformationNCheckBox>(AOwner, ADemande.Boutons);
    else if (ADemande.Genre == kGenreConfirmation)
      boite = delai ? Creer<TNVConfirmationNCheckBoxAvecDelai>(AOwner, ADemande.Boutons)
                    : Creer<TNVConfirmationNCheckBox>(AOwner, ADemande.Boutons);
    else
      boite = delai ? Creer<TNVSkinBoiteDeDialogueNCheckBoxAvecDelai>(AOwner, ADemande.Boutons, ADemande.Titre)
                    : Creer<TNVSkinBoiteDeDialogueNCheckBox>(AOwner, ADemande.Boutons, ADemande.Titre);
    // The box is held by a raw pointer until it is returned, so an exception while it is being
    // filled must delete it here.
    try {
      RefPtr<INCheckBoxable> ncheck;
      if (Supports(static_cast<TComponent*>(boite), ncheck)) {
        // The kinds whose caption is fixed show the title above the text.
        const bool titreDansLeTexte =
            EstGenreInformationNCheck(ADemande.Genre) || ADemande.Genre == kGenreConfirmation;
        if (titreDansLeTexte) ncheck->SetTitreMessage(ADemande.Titre);
        // The HTML mode is set before the text, otherwise the text would first be built as plain
        // text and then built again.
        if (ADemande.Html) ncheck->SetDisplayHTML(true);
        ncheck->SetTexteMessage(ADemande.Message);
      }
      RefPtr<IDelai> compteARebours;
      // AvecDelai chooses the class and DelaiMs starts the clock: a request with the flag but 0 ms
      // gets a countdown box whose timer does not run until SetDelai is called.
      if (delai && ADemande.DelaiMs != 0 && Supports(static_cast<TComponent*>(boite), compteARebours))
        compteARebours->SetDelai(ADemande.DelaiMs);
    } catch (...) {
      delete boite;
      throw;
    }
    return boite;
  }

 private:
  template <class T, class... A>
  static TNVCustomBoiteDeDialogue* Creer(A&&... AArguments) {
    return TNVCustomBoiteDeDialogue::CreateDialogue<T>(static_cast<A&&>(AArguments)...);
  }
};

// The factory this unit registered, if any.
RefPtr<TFabriqueBoitesNCheckBox> g_fabriqueNCheck;

}  // namespace

bool InstallerFabriqueBoitesNCheckBox() {
  // The first registration wins: if a factory is known already, it stays in place and
  // g_fabriqueNCheck is left untouched.
  if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IFabriqueBoitesMessage::IID)) return false;
  g_fabriqueNCheck = New<TFabriqueBoitesNCheckBox>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IFabriqueBoitesMessage::IID},
                                                      static_cast<IFabriqueBoitesMessage*>(g_fabriqueNCheck.get()));
  return true;
}

void RetirerFabriqueBoitesNCheckBox() {
  if (!g_fabriqueNCheck) return;
  RefPtr<IFabriqueBoitesMessage> enregistree;
  // Another factory may hold the entry by now, so it is removed only if it is still this one; the
  // reference kept here is dropped in either case.
  if (TSingletonDictionnaireExtensions::TryGet(enregistree) &&
      enregistree.get() == static_cast<IFabriqueBoitesMessage*>(g_fabriqueNCheck.get()))
    TSingletonDictionnaireExtensions::SupprimerExtension(IFabriqueBoitesMessage::IID);
  g_fabriqueNCheck = nullptr;
}
