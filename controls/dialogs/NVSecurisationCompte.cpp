/*
 * Asks a yes/no deletion question with an extra HTML check box, and maps a strategy number to an
 * icon-font code. The message is written as HTML, shown, and then the check box is read back by
 * its id from the viewer's document, which is why the box must outlive the display.
 */
#include "controls/dialogs/NVSecurisationCompte.h"

#include <memory>

#include "controls/dialogs/NVMessagesNCheckBox.h"
#include "drawing/html/NVHTMLUtils.h"
#include "platform/core/Format.h"

using namespace forms;

bool ConfirmerSuppressionAvecAppareils(const String& AQuestion, bool& ASupprimerAppareils) {
  std::unique_ptr<TNVConfirmationNCheckBox> boite(TNVCustomBoiteDeDialogue::CreateDialogue<TNVConfirmationNCheckBox>(
      forms::Application()->MainForm(), BoutonBD(NVBYes) | BoutonBD(NVBNo)));
  TNVCustomNCheckBox* ncheck = boite->NCheckBox();
  ncheck->SetDisplayHTML(true);
  // The message is shown as HTML, so the question is encoded to keep a less-than sign or an
  // ampersand in it from being read as markup; the id must be the one passed to GetHtmlNodeChecked
  // below.
  ncheck->SetTexteMessage(
      Format(u"<p>%s</p><input type=\"checkbox\" value=\"1\" id=\"%s\" checked/><label>%s <span "
             u"style=\"font-style: italic; color: #444444;\">(%s)</span></label>",
             {HtmlEncode(AQuestion), String(kIdCaseSuppressionAppareils), LoadResString(SSupprimerAppareils),
              LoadResString(SSaisirNouveauCodePin)}));
  boite->Afficher(true);
  const bool oui = BoutonVersModalResult(boite->BoutonChoisi()) == mrYes;
  // The box is ticked at first: only a yes may delete the devices.
  ASupprimerAppareils = oui && ncheck->GetHtmlNodeChecked(kIdCaseSuppressionAppareils);
  return oui;
}

int GlypheStrategieSecurisation(uint8_t AStrategie) {
  switch (AStrategie) {
    case 1:
      return 0xE98A;
    case 2:
      return 0xE996;
    case 3:
      return 0xE997;
    default:
      return 0;
  }
}
