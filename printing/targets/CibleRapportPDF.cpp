/*
 * Writes the report to PDF files, either one for the whole report or one per document, and can
 * then open the result. Executer settles the folder and base name, through a save dialog when the
 * options ask for it, generates the pages if there are none yet, and renders through the inherited
 * PDF generator. PreparerFichier and TraiterErreurPDF cover the file side: the first clears the
 * old file, the second records failed files in FFichiersEnEchec, which decides Executer's result.
 * The dialog can be replaced by a registered chooser function.
 */
#include "printing/targets/CibleRapportPDF.h"

#include <filesystem>
#include <system_error>

#include "application/objects/MessageSimple.h"
#include "application/processes/LancementProcessus.h"
#include "foundation/system/OuvertureShell.h"
#include "foundation/diagnostics/JournalEvenements.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Encodages.h"
#include "platform/core/Format.h"
#include "platform/forms/controls/FileDialogs.h"
#include "platform/system/SettingsRoot.h"
#include "printing/engine/ExceptionsImpression.h"
#include "printing/engine/Rapport.h"

namespace {

// Empty by default, in which case the real save dialog is shown. The local static is created on
// first use, whatever the start-up order.
TChoisisseurFichierImpression& ChoisisseurFichierImpression() {
  static TChoisisseurFichierImpression choisisseur;
  return choisisseur;
}

constexpr uint32_t kAffichageNormal = 1;  // SW_SHOWNORMAL

// The position of AQuoi in ADans ignoring case (npos when absent).
size_t PositionSansCasse(const String& ADans, const String& AQuoi) {
  // A search for an empty text would succeed at position 0; answering npos makes
  // NomFichierDocument treat an empty job name as not found.
  if (AQuoi.empty()) return String::npos;
  const String dans = UpperCase(ADans), quoi = UpperCase(AQuoi);
  return dans.find(quoi);
}

}  // namespace

// Returns the former chooser so that it can be restored; an empty function brings the standard
// dialog back.
TChoisisseurFichierImpression FixerChoisisseurFichierImpression(TChoisisseurFichierImpression AChoisisseur) {
  TChoisisseurFichierImpression ancien = std::move(ChoisisseurFichierImpression());
  ChoisisseurFichierImpression() = std::move(AChoisisseur);
  return ancien;
}

// ADossier is both input and output: it may be replaced by the documents folder, even if the user
// then cancels, and ends as the folder of the chosen file. ACheminSansExtension is written by the
// dialog path only on success.
bool TDialogueFichiersImpression::EnregistrerLeFichierSous(String& ADossier, const String& ANom,
                                                           bool AConfirmerEcrasement, const String& AExtension,
                                                           String& ACheminSansExtension) {
  // Never chosen yet (or only a relative folder): the user's documents, not
  // the folder the console was started from.
  if (ADossier.empty() || !std::filesystem::path(ToUtf8(ADossier)).is_absolute())
    ADossier = FromUtf8(UserDocumentsFolder().string());
  // The registered chooser takes over the whole choice, but only after the folder has been made
  // absolute.
  if (ChoisisseurFichierImpression())
    return ChoisisseurFichierImpression()(ADossier, ANom, AConfirmerEcrasement, AExtension, ACheminSansExtension);
  forms::TFileSaveDialog dialogue(nullptr);
  std::error_code erreur;
  std::filesystem::path dossier(ToUtf8(ADossier));
  // A remembered folder since removed opens the documents too.
  if (!std::filesystem::is_directory(dossier, erreur)) dossier = UserDocumentsFolder();
  dialogue.SetDefaultFolder(FromUtf8(dossier.string()));
  dialogue.SetFileName(NettoyerNomFichier(ANom));
  dialogue.SetDefaultExtension(AExtension);
  dialogue.FileTypes().push_back({AExtension, u"*." + AExtension});
  forms::TFileDialogOptions options{forms::fdoPathMustExist, forms::fdoStrictFileTypes, forms::fdoNoReadOnlyReturn};
  if (AConfirmerEcrasement) options.Include(forms::fdoOverWritePrompt);
  dialogue.SetOptions(options);
  if (!dialogue.Execute()) return false;
  std::filesystem::path chemin(ToUtf8(dialogue.FileName()));
  ADossier = FromUtf8(chemin.parent_path().string());
  // Only the expected extension is removed: "bilan.pdf" gives "bilan", while "bilan.v2" keeps its
  // ending, which is part of the name.
  if (chemin.extension() == "." + ToUtf8(AExtension)) chemin.replace_extension();
  ACheminSansExtension = FromUtf8(chemin.string());
  return true;
}

// Errors go into the error code and are ignored, so a file that cannot be deleted raises nothing
// here. Anything but a regular file, such as a folder, is left alone.
void TDialogueFichiersImpression::SupprimerFichierExistant(const String& AFichier) {
  std::error_code e;
  const std::filesystem::path chemin(ToUtf8(AFichier));
  if (std::filesystem::is_regular_file(chemin, e)) std::filesystem::remove(chemin, e);
}

void TDialogueFichiersImpression::OuvertureExplorateur(const String& ADossier) {
  OuvrirEtSignalerEchec(ADossier, u"open");
}

// ---------------------------------------------------------------------------

TCibleRapportPDF::TCibleRapportPDF(TRapport* ARapport) : TCibleRapportGenerationPDF(ARapport) {}

// The base class has to run first, since the document it prepares is the one that receives the
// setting.
void TCibleRapportPDF::CreerDocumentPDF(bool AVersFichier) {
  TCibleRapportGenerationPDF::CreerDocumentPDF(AVersFichier);
  FDocumentPDF->SetAvecFichier(AVersFichier);
}

// A PDF made in memory has no file to replace, so nothing is deleted for it.
void TCibleRapportPDF::PreparerFichier() {
  if (FDocumentPDF && FDocumentPDF->AvecFichier()) TDialogueFichiersImpression::SupprimerFichierExistant(FDocumentPDF->Filename);
}

// True means the error was dealt with here: the user is told and the file is noted as failed,
// which makes Executer return false. Anything but a stream error gives false and is left to the
// caller. The event log is optional and is written to only if one is registered.
bool TCibleRapportPDF::TraiterErreurPDF(const std::exception& E) {
  const auto* e = dynamic_cast<const EStreamError*>(&E);
  if (e == nullptr || !FDocumentPDF) return false;
  const String fichier = FDocumentPDF->Filename;
  FFichiersEnEchec.push_back(fichier);
  const String nom = FromUtf8(std::filesystem::path(ToUtf8(fichier)).filename().string());
  const String titre = LoadResString(SPDFCreationDe) + u" \"" + nom + u"\" " + LoadResString(SPDFImpossible) + u"!";
  // The system's reason too: here a file is rarely held by another program.
  AfficherMessageAvecTitre(LoadResString(SPDFVerifiezPasDejaOuvert) + u"\n" + e->Message(), titre);
  RefPtr<IJournalEvenements> journal;
  if (TSingletonDictionnaireExtensions::TryGet(journal))
    journal->Ecrire(u"TRACE", LoadResString(SNiveauJournalAvertissement),
                    LoadResString(SPDFErreurGeneration) + e->Message(), String());
  return true;
}

// Avoids repeating the job name. With ANom "Lot" and job "Courrier", the document
// "Courrier_Dupont" loses its first 8 characters and gives "Lot_Dupont"; "Facture" does not
// contain the job name and gives "Lot_Facture".
String TCibleRapportPDF::NomFichierDocument(const String& ANom, const String& ANomDocument,
                                            const String& ANomDuJob) {
  const String job = NettoyerNomFichier(ANomDuJob);
  const size_t position = PositionSansCasse(ANomDocument, job);
  if (position == String::npos) return ANom + u"_" + ANomDocument;
  String reste = ANomDocument;
  reste.erase(position, job.size());
  return ANom + Trim(reste);
}

// Returns true when no file failed. A cancelled dialog gives false, and errors not handled by
// TraiterErreurPDF pass on once the PDF document is released.
bool TCibleRapportPDF::Executer() {
  FFichiersEnEchec.clear();
  FRapport->MasquerProgression();
  TOptionsCiblePDF& o = OptionsPDF();
  String dossier = o.FRepertoire;
  String nom = FRapport->Options().FNomDuJob;
  if (o.FConfirmationRepertoire) {
    String choisi;
    // The overwrite question is asked only for a single file: with one file per document, the name
    // chosen is just a prefix of the real ones.
    if (!TDialogueFichiersImpression::EnregistrerLeFichierSous(dossier, nom, !o.FUnDocumentParRessource, u"pdf",
                                                               choisi)) {
      RemplacerConvertisseurImpressionCourant(nullptr);
      FRapport->LibererPages();
      return false;
    }
    nom = choisi;
  }
  FRapport->AfficherProgression();
  // Remembered only after the choice is accepted, so cancelling leaves the option as it was.
  o.FRepertoire = dossier;
  // Pages already generated are reused; only a report still without pages is generated now. The
  // progress total below needs them to exist.
  if (FRapport->NumeroDernierePage() == 0) {
    FRapport->TitreInfoProgression(LoadResString(SPDFGenerationEnCours));
    FRapport->GenererPages();
  }
  FRapport->ValiderGenerationPage();
  CreerDocumentPDF(true);
  try {
    FRapport->InitProgression(static_cast<uint32_t>(FDocuments->NombrePagesTotal()));
    FRapport->TitreInfoProgression(LoadResString(SPDFCreationFichiers) + u" ...");
    FDocumentPDF->Filename = nom;
    if (o.FUnDocumentParRessource) {
      for (int32_t i = 0; i < FDocuments->Count(); ++i) {
        TDocument* document = FDocuments->GetValeur(i);
        FDocumentPDF->Filename = NomFichierDocument(nom, document->NomEnAscii(), FRapport->Options().FNomDuJob);
        GenererDocument(document, nullptr, 0);
      }
    } else {
      GenererDocument(&FDocuments->DocumentUnique(), nullptr, 0);
      // Opening applies to the single file only, and not after a failure. If the launch itself
      // fails, the PDF is still there, so the user gets a message and the result remains a
      // success.
      if (o.FOuvertureFichier && FFichiersEnEchec.empty()) {
        // Not opened: the user is told where the document is, and why.
        try {
          LancerProcessus(nom + u".pdf", String(), String(), u"open", false, kAffichageNormal, true, nullptr, nullptr);
        } catch (const Exception& e) {
          AfficherMessageAvecTitre(Format(LoadResString(SPDFEnregistreNonOuvert), {nom + u".pdf", e.Message()}),
                                   LoadResString(SPDFTitreEnregistre));
        }
      }
    }
  } catch (...) {
    LibererDocumentPDF();
    throw;
  }
  LibererDocumentPDF();
  // Depends on the option alone: the folder is opened even when some files failed, since others
  // may have been written.
  if (o.FOuvertureDossier) TDialogueFichiersImpression::OuvertureExplorateur(dossier);
  return FFichiersEnEchec.empty();
}
