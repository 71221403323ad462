/*
 * Presents an error as an explanation, a message line and an HTML view stacked in one frame,
 * hosted by a resizable dialog with a close button. The frame only builds and places the controls;
 * CreerDialogueErreurHtml fills them once the dialog exists, and AfficherErreurHtml runs that
 * dialog modally and frees it.
 */
#include "controls/input/FrameAfficHtml.h"

#include <memory>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/labels/NVLabel.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "platform/forms/Forms.h"

using namespace forms;

TFrameAfficHtml::TFrameAfficHtml(TComponent* AOwner) : TNVSkinFrame(AOwner) {
  SetBounds(0, 0, 480, 300);
  ExplicationErreurComp = new TNVLabel(this);
  ExplicationErreurComp->SetParent(this);
  ExplicationErreurComp->SetAlign(alTop);
  ExplicationErreurComp->SetAlignWithMargins(true);
  ExplicationErreurComp->Margins().SetBounds(8, 8, 8, 4);
  ExplicationErreurComp->SetWordWrap(true);
  ExplicationErreurComp->SetAutoSize(true);
  MessageErreurComp = new TNVLabel(this);
  MessageErreurComp->SetParent(this);
  MessageErreurComp->SetAlign(alTop);
  MessageErreurComp->SetAlignWithMargins(true);
  MessageErreurComp->Margins().SetBounds(8, 4, 8, 4);
  // Both labels are alTop; the larger top puts this one below the explanation.
  MessageErreurComp->SetTop(100);
  MessageErreurComp->SetWordWrap(true);
  MessageErreurComp->SetAutoSize(true);
  HTMLViewer = new TNVHTMLViewer(this);
  HTMLViewer->SetParent(this);
  HTMLViewer->SetAlignWithMargins(true);
  HTMLViewer->Margins().SetBounds(8, 4, 8, 8);
  HTMLViewer->SetBounds(8, 60, 464, 232);
}

TNVCustomBoiteDeDialogue* CreerDialogueErreurHtml(StringView ATitre, StringView AExplication, StringView AMessage,
                                                  StringView AHtml) {
  // The frame starts without an owner, so a failed dialog creation has to delete it in the catch.
  // From InsertComponent on the dialog owns it, and the guard frees both if a later step throws;
  // release then hands the dialog to the caller.
  auto* frame = TNVSkinFrame::Creer<TFrameAfficHtml>(nullptr);
  TNVCustomBoiteDeDialogue* boite = nullptr;
  try {
    boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(
        FicheActiveAuPremierPlan(nullptr), BoutonBD(NVBFermer), String(ATitre), frame);
  } catch (...) {
    delete frame;
    throw;
  }
  boite->InsertComponent(frame);
  std::unique_ptr<TNVCustomBoiteDeDialogue> garde(boite);
  frame->Explication()->SetCaption(AExplication);
  frame->Message()->SetCaption(LoadResString(SErreurHtmlPrefixe) + u" " + String(AMessage));
  frame->Visionneuse()->SetAlign(alClient);
  frame->Visionneuse()->SetHTML(AHtml);
  boite->SetBorderStyle(bsSizeable);
  // Adjusted last, when the captions and the HTML are in place.
  boite->AjusterDisposition(false);
  return garde.release();
}

void AfficherErreurHtml(StringView ATitre, StringView AExplication, StringView AMessage, StringView AHtml) {
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(CreerDialogueErreurHtml(ATitre, AExplication, AMessage, AHtml));
  boite->Afficher(true);
}
