/*
 * Shows a text in a small modal form where it can be read but not changed, and puts it on the
 * clipboard unless it is secret. The constructor only stores the text and builds the controls;
 * DoShow fills the edit and the clipboard, so each showing does both again. The server-identifier
 * functions first settle which text to show, then use the same form with a text that is not
 * secret.
 */
#include "controls/input/EcrTexteSansEdition.h"

#include <memory>

#include "application/settings/OptionsCommunProduits.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

// The edit of a secret text: selecting is allowed, copying and cutting are not.
class TEditTexteSecret : public TNVEdit {
  NV_OBJET(TEditTexteSecret, TNVEdit);

 public:
  using TNVEdit::TNVEdit;
  void Dispatch(TMessage& AMessage) override {
    // Dropped before the base class sees them, so a cut removes nothing either; other messages
    // pass through.
    if (AMessage.Msg == WM_COPY || AMessage.Msg == WM_CUT) return;
    TNVEdit::Dispatch(AMessage);
  }
};

}  // namespace

TFicheTexteSansEdition::TFicheTexteSansEdition(TComponent* AOwner, StringView ACaption, StringView ATexte,
                                               bool ASecret)
    : TNVSkinForm(AOwner, 1), FTexte(ATexte), FSecret(ASecret) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(ACaption);
  SetClientWidth(380);
  SetClientHeight(72);
  EditTexte = ASecret ? new TEditTexteSecret(this) : new TNVEdit(this);
  EditTexte->SetParent(this);
  EditTexte->SetBounds(8, 10, 364, 20);
  EditTexte->SetAnchors(TAnchors{akLeft, akTop, akRight});
  BtnAnnuler = new TNVButton(this);
  BtnAnnuler->SetParent(this);
  BtnAnnuler->SetBounds(292, 40, 80, 24);
  BtnAnnuler->SetAnchors(TAnchors{akRight, akTop});
  // The only button is both default and cancel, so Enter and Escape both end the form with
  // mrCancel.
  BtnAnnuler->SetModalResult(mrCancel);
  BtnAnnuler->SetCancel(true);
  BtnAnnuler->SetDefault(true);
}

void TFicheTexteSansEdition::DoShow() {
  EditTexte->SetText(FTexte);
  if (!FSecret) Clipboard()->SetAsText(FTexte);
  EditTexte->SetReadOnly(true);
  BtnAnnuler->SetCaption(LoadResString(STexteSansEditionFermer));
  TNVSkinForm::DoShow();
}

void AfficherTexteSansEdition(StringView ACaption, StringView ATexte, bool ASecret) {
  // The form has no owner: the unique_ptr frees it, also when ShowModal throws.
  auto fiche = std::make_unique<TFicheTexteSansEdition>(nullptr, ACaption, ATexte, ASecret);
  fiche->ShowModal();
}

String TexteIdentifiantServeur(ISourceBaseAdministration* ASource, uint32_t AServeurDonnees, uint32_t AServeurSecondaire,
                               StringView ATexte) {
  String texte(ATexte);
  // A given text wins over any lookup, and the secondary server over the data server: with numbers
  // 3 (data) and 7 (secondary) the GUID of 7 is read. A null source or two zeros leave the text
  // empty.
  if (texte.empty() && ASource) {
    if (AServeurSecondaire != 0)
      texte = ASource->GUIDServeurSecondaire(AServeurSecondaire);
    else if (AServeurDonnees != 0)
      texte = ASource->GUIDServeurDonnees(AServeurDonnees);
  }
  if (OptionsCommunProduits.debug) texte = LoadResString(STexteSansEditionPrefixeServeur) + u"\"" + texte + u"\"";
  return texte;
}

void AfficherIdentifiantServeur(ISourceBaseAdministration* ASource, uint32_t AServeurDonnees, uint32_t AServeurSecondaire,
                                StringView ATexte) {
  AfficherTexteSansEdition(LoadResString(STexteSansEditionGUID),
                           TexteIdentifiantServeur(ASource, AServeurDonnees, AServeurSecondaire, ATexte));
}
