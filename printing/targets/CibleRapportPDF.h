// The PDF file target: the report written as PDF files, one for the whole
// report or one per document (per recipient) when the options ask for it.
// The user chooses the folder and the name (unless the options say not to
// ask), the pages are generated if the preview has not done it, and each
// document is rendered by the PDF generation target into its file, an
// older file of that name replaced. A file that cannot be written is told
// to the user by name and journalled; the run goes on with the next
// document and answers false.
//
// The save dialog goes through a seam, as the engine's messages do: the
// form library's save dialog until a chooser is set (tests answer it).
#pragma once

#include <functional>
#include <vector>

#include "printing/targets/CibleRapportImage.h"

NV_RESOURCESTRING(SPDFVerifiezPasDejaOuvert, u"Vérifiez qu'il n'est pas déjà ouvert par un autre programme.");
NV_RESOURCESTRING(SPDFCreationDe, u"Création de");
NV_RESOURCESTRING(SPDFImpossible, u"impossible");
NV_RESOURCESTRING(SPDFErreurGeneration, u"Erreur lors de la génération PDF : ");
NV_RESOURCESTRING(SPDFCreationFichiers, u"Création des fichiers PDF");
NV_RESOURCESTRING(SPDFGenerationEnCours, u"Génération en cours...");
NV_RESOURCESTRING(SPDFEnregistreNonOuvert, u"Le document a été enregistré dans « %0:s ».\n%1:s");
NV_RESOURCESTRING(SPDFTitreEnregistre, u"Document enregistré");

// The save dialog of print files: from the proposed folder and name, the
// chosen folder (ADossier, changed) and the chosen path without its
// extension; false when the user cancels.
using TChoisisseurFichierImpression =
    std::function<bool(String& ADossier, const String& ANom, bool AConfirmerEcrasement, const String& AExtension,
                       String& ACheminSansExtension)>;
// Sets the chooser (an empty one: back to the form library's dialog); answers the former one.
TChoisisseurFichierImpression FixerChoisisseurFichierImpression(TChoisisseurFichierImpression AChoisisseur);

class TDialogueFichiersImpression {
 public:
  TDialogueFichiersImpression() = delete;
  static bool EnregistrerLeFichierSous(String& ADossier, const String& ANom, bool AConfirmerEcrasement,
                                       const String& AExtension, String& ACheminSansExtension);
  // Removes the file when it exists (what cannot be removed is left to the write, which then fails).
  static void SupprimerFichierExistant(const String& AFichier);
  static void OuvertureExplorateur(const String& ADossier);
};

class TCibleRapportPDF : public TCibleRapportGenerationPDF {
 public:
  explicit TCibleRapportPDF(TRapport* ARapport);

  void CreerDocumentPDF(bool AVersFichier) override;
  // False when the user cancels the dialog (pages released) or a file could not be written.
  bool Executer() override;
  void PreparerFichier() override;
  // A file that cannot be written: shown and journalled, noted in
  // FichiersEnEchec, the run goes on (true); anything else: false.
  bool TraiterErreurPDF(const std::exception& E) override;

  // The files of the last run that could not be written.
  const std::vector<String>& FichiersEnEchec() const { return FFichiersEnEchec; }
  TOptionsCiblePDF& OptionsPDF() { return static_cast<TOptionsCiblePDF&>(Options()); }
  // The file name of a document of a run per resource: ANom (the chosen
  // path) and the document's name without the job's, or "_" and the whole
  // document's name when it does not hold the job's.
  static String NomFichierDocument(const String& ANom, const String& ANomDocument, const String& ANomDuJob);

 private:
  std::vector<String> FFichiersEnEchec;
};
