// The printer target: the report's pages recorded at the current printer's
// resolution and sent to it. For the time of a job the target options
// (copies, collation, quality, colour, paper) are written into the
// printer's device mode, which is put back as it was when the pages are
// released (unless the user chose another printer meanwhile). Above the
// options' page limit the user confirms the job first (the simple-message
// service); the page range asked for is printed document by document, each
// page turned onto the sheet when its orientation is not the printer's.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms/printing/DevMode.h"
#include "printing/engine/CibleRapport.h"

NV_RESOURCESTRING(SImprimanteConfirmationPages,
                  u"Vous avez lancé une impression de %d pages. Confirmez-vous cette impression ?");
NV_RESOURCESTRING(SImprimanteAttention, u"Attention !");
NV_RESOURCESTRING(SImprimanteGenerationEnCours, u"Génération en cours...");
NV_RESOURCESTRING(SImprimanteImpression, u"Impression");
NV_RESOURCESTRING(SImprimanteEnCours, u"en cours...");

class TCibleRapportImprimante : public TCibleRapport {
 public:
  explicit TCibleRapportImprimante(TRapport* ARapport);

  TOptionsCible* CreerOptions() override;
  void InitialiserTaillePage(forms::TSize& ATaille) override;
  void LibererPagesCible() override;
  // (0, 0) when the printer cannot be reached.
  forms::TSize GetTaillePagePixels() override;
  TConvertisseurUnitesImp* CreerConvertisseur() override;
  void CreerPage(std::unique_ptr<forms::TMetafile>& AMetafile, std::unique_ptr<forms::TMetafileCanvas>& ACanvas) override;
  void LireParametresPeripherique(bool& AFormatModifie) override;
  void AvantGeneration() override;
  void NouvellePage(forms::TPrinterOrientation AOrientation) override;
  // EExceptionImpressionInterruption when the user refuses the job or the
  // printer stops printing; other failures abort the job and pass on.
  bool Executer() override;
  bool EnNoirEtBlanc() override { return OptionsImprimante().FNoirEtBlanc; }
  bool AvecLisibiliteNoirEtBlanc() override { return OptionsImprimante().FLisibiliteNoirEtBlanc; }
  virtual bool DocumentAImprimer(TDocument* ADocument) {
    (void)ADocument;
    return true;
  }

  // True when the alert is on, the job is above its limit and the user answers No.
  bool ImpressionRefusee(int32_t ANombrePages);
  // The pages of ADocument numbered APremierePage..ADernierePage, one job; false for a document without page.
  bool ImprimerDocument(TDocument* ADocument, int32_t APremierePage, int32_t ADernierePage);
  // Turns what is drawn next on AHandle by AAngle degrees about the sheet's
  // corner, so that a page of the other orientation lands on the sheet
  // (90: a portrait page on a landscape sheet, -90: the reverse); 0 puts
  // the identity back.
  void AppliquerRotation(forms::HDC AHandle, float AAngle);
  // A paper the printer does not offer becomes A4 when it does, else its first paper.
  void VerifierFormatPapier();
  // The current printer's papers, in its order: their names and codes
  // (both lists left as they are when the printer lists none).
  static void RemplirFormatsPapier(std::vector<String>& ANoms, std::vector<int16_t>& ACodes);
  static void SetCopiesTrieesImprimante(bool ACopiesTriees);

  TOptionsCibleImprimante& OptionsImprimante() { return static_cast<TOptionsCibleImprimante&>(Options()); }
  // The codes of the options' papers (FFormatPapierDisponible), in the same order.
  std::vector<int16_t>& CodesFormatPapier() { return FCodesFormatPapier; }
  bool AvecSauvegarde() const { return FDevModeSauvegarde.dmDeviceName[0] != 0; }

 private:
  forms::TDevMode FDevModeSauvegarde{};
  forms::TPrinterOrientation FOrientationSauvegardee = forms::poPortrait;
  std::vector<int16_t> FCodesFormatPapier;
};
