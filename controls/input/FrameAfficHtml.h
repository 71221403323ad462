// The display of an error whose details are an HTML text (a server's page,
// a report), in a general dialog with one "&Fermer" button.
#pragma once

#include "controls/panels/NVFrame.h"

class TNVLabel;
class TNVHTMLViewer;
class TNVCustomBoiteDeDialogue;

NV_RESOURCESTRING(SErreurHtmlPrefixe, u"Erreur :");

class TFrameAfficHtml : public TNVSkinFrame {
  NV_OBJET(TFrameAfficHtml, TNVSkinFrame);

 public:
  explicit TFrameAfficHtml(TComponent* AOwner);

  TNVLabel* Explication() const { return ExplicationErreurComp; }
  TNVLabel* Message() const { return MessageErreurComp; }
  TNVHTMLViewer* Visionneuse() const { return HTMLViewer; }

 private:
  TNVLabel* ExplicationErreurComp = nullptr;
  TNVLabel* MessageErreurComp = nullptr;
  TNVHTMLViewer* HTMLViewer = nullptr;
};

// The dialog of AfficherErreurHtml, laid out, not shown; its control is the frame.
TNVCustomBoiteDeDialogue* CreerDialogueErreurHtml(StringView ATitre, StringView AExplication, StringView AMessage,
                                                  StringView AHtml);

// Shows the error modally over the top-most active form; the dialog is freed afterwards, also after an exception.
void AfficherErreurHtml(StringView ATitre, StringView AExplication, StringView AMessage, StringView AHtml);
