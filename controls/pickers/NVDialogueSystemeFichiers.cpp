/*
 * Runs the save dialog for a single file or for files of one type, and does the disk work around
 * it. EnregistrerLeFichierSous prepares the starting folder, builds filter and title, goes through
 * ChoisirFichierPourSauvegarde and then removes a folder it had created if the choice did not fall
 * inside it. Paths pass through Natif before they touch the disk, and an empty native path counts
 * as a folder or file that does not exist. Disk errors land in error codes and come back as false
 * rather than as exceptions.
 */
#include "controls/pickers/NVDialogueSystemeFichiers.h"

#include <filesystem>
#include <system_error>

#include "application/information/I_DossierSpecial.h"
#include "application/processes/LancementProcessus.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"

using namespace forms;
namespace fs = std::filesystem;

// Named, not anonymous: the library is compiled in batches of sources.
namespace nv_dialogue_fichiers {

// The Linux path; empty for a path without one (a drive, a share).
fs::path Natif(StringView AChemin) { return fs::path(CheminNatif(AChemin)); }

// The folder without its trailing separators (a root kept).
String SansSeparateurFinal(String ADossier) {
  while (ADossier.size() > 1 && EstSeparateurChemin(ADossier.back())) ADossier.pop_back();
  return ADossier;
}

bool DossierExiste(const String& ADossier) {
  std::error_code e;
  const fs::path natif = Natif(ADossier);
  return !natif.empty() && fs::is_directory(natif, e);
}

// Missing parents are created too. A folder that already exists also answers true, so a caller
// that must know whether it made the folder has to test DossierExiste first, as PreparerDossier
// does.
bool CreerDossier(const String& ADossier) {
  const fs::path natif = Natif(ADossier);
  if (natif.empty()) return false;
  std::error_code e;
  fs::create_directories(natif, e);
  return !e && fs::is_directory(natif, e);
}

void SupprimerDossierVide(const String& ADossier) {
  std::error_code e;
  if (const fs::path natif = Natif(ADossier); !natif.empty()) fs::remove(natif, e);  // never a folder with files
}

// Creates the folder when missing (true when this call created it). When it
// cannot be created, the special folders propose the documents folder of the
// file type; a folder that cannot be had either empties ADossier.
bool PreparerDossier(String& ADossier, StringView ATypeFichier, int AProfondeur = 0) {
  if (DossierExiste(ADossier)) return false;
  if (CreerDossier(ADossier)) return true;
  String propose;
  try {
    propose = SansSeparateurFinal(GetServiceDossierSpecial()->DossierGenre(ATypeFichier, rdsDocuments,
                                                                            NDS_Application, {}, u""));
  } catch (const Exception&) {
    propose.clear();  // no special folders: no replacement
  }
  // The depth allows a single replacement: the second pass works on the proposed folder and gives
  // up instead of asking for another one.
  if (AProfondeur == 0 && !propose.empty() && propose != ADossier) {
    if (DossierExiste(propose)) {
      ADossier = propose;
      return false;
    }
    if (CreerDossier(propose)) {
      // The creation was only a trial. Removing the folder lets the second pass create it again
      // and answer true, which tells the caller that the replacement is new and may be removed
      // later.
      SupprimerDossierVide(propose);
      ADossier = propose;
      return PreparerDossier(ADossier, ATypeFichier, AProfondeur + 1);
    }
  }
  ADossier.clear();
  return false;
}

// Whether AChemin is the folder ADossier or lies inside it.
bool EstDansDossier(const String& AChemin, const String& ADossier) {
  // The comparison goes component by component, not by text: "/a/bc" is not inside "/a/b", because
  // "bc" differs from "b". Normalising first resolves "." and ".." in the text alone, without
  // reading links on the disk.
  const fs::path chemin = Natif(AChemin).lexically_normal(), dossier = Natif(ADossier).lexically_normal();
  if (chemin.empty() || dossier.empty()) return false;
  auto c = chemin.begin();
  for (auto d = dossier.begin(); d != dossier.end(); ++d, ++c) {
    if (d->empty()) continue;  // a trailing separator
    if (c == chemin.end() || *c != *d) return false;
  }
  return true;
}

}  // namespace nv_dialogue_fichiers

using namespace nv_dialogue_fichiers;

TFileDialogOptions TNVDialogueFichiers::OptionsDialogue(TOpenOptions AOptions) {
  static constexpr std::pair<TOpenOption, TFileDialogOption> kCorrespondances[] = {
      {ofOverwritePrompt, fdoOverWritePrompt},     {ofNoChangeDir, fdoNoChangeDir},
      {ofNoValidate, fdoNoValidate},               {ofAllowMultiSelect, fdoAllowMultiSelect},
      {ofExtensionDifferent, fdoStrictFileTypes},  {ofPathMustExist, fdoPathMustExist},
      {ofFileMustExist, fdoFileMustExist},         {ofCreatePrompt, fdoCreatePrompt},
      {ofShareAware, fdoShareAware},               {ofNoReadOnlyReturn, fdoNoReadOnlyReturn},
      {ofNoTestFileCreate, fdoNoTestFileCreate},   {ofNoDereferenceLinks, fdoNoDereferenceLinks},
      {ofDontAddToRecent, fdoDontAddToRecent},     {ofForceShowHidden, fdoForceShowHidden},
  };
  // An option without a pair in the table is dropped silently, as happens to ofHideReadOnly and
  // ofEnableSizing, which EnregistrerLeFichierSous passes.
  TFileDialogOptions resultat;
  for (const auto& [ouverture, dialogue] : kCorrespondances)
    if (AOptions.Contains(ouverture)) resultat.Include(dialogue);
  return resultat;
}

// For "Text|*.txt|All|*.*" the first round finds the bars at 4 and 10 and keeps "Text" with
// "*.txt"; the next starts at 11 and takes the rest as the last mask. An empty filter gives no
// types.
std::vector<TFileTypeItem> TNVDialogueFichiers::TypesDuFiltre(StringView AFilter) {
  std::vector<TFileTypeItem> types;
  size_t debut = 0;
  while (debut < AFilter.size()) {
    const size_t barre = AFilter.find(u'|', debut);
    if (barre == StringView::npos) break;  // a name without its mask
    const size_t finMasque = AFilter.find(u'|', barre + 1);
    const size_t fin = finMasque == StringView::npos ? AFilter.size() : finMasque;
    types.push_back({String(AFilter.substr(debut, barre - debut)), String(AFilter.substr(barre + 1, fin - barre - 1))});
    debut = fin == AFilter.size() ? fin : fin + 1;
  }
  return types;
}

bool TNVDialogueFichiers::ChoisirFichierPourSauvegarde(String& ANomFile, StringView AFilter, StringView AExtension,
                                                       StringView AInitialRep, StringView ATitre,
                                                       StringView ALabelButton, TOpenOptions AOptions,
                                                       TComponent* AOwner) {
  TFileSaveDialog dialogue(AOwner);
  if (!ALabelButton.empty()) dialogue.SetOkButtonLabel(ALabelButton);
  // The default extension goes without its first ".".
  String sansPoint(AExtension);
  if (const size_t point = sansPoint.find(u'.'); point != String::npos) sansPoint.erase(point, 1);
  dialogue.SetDefaultExtension(sansPoint);
  dialogue.FileTypes() = TypesDuFiltre(AFilter);
  // The folder inside ANomFile wins; AInitialRep serves only when the name comes without one.
  String dossier = ExtraireDossier(ANomFile);
  if (dossier.empty()) dossier = String(AInitialRep);
  dialogue.SetDefaultFolder(dossier);
  dialogue.SetFileName(ExtraireNomFichier(ANomFile));
  if (!ATitre.empty()) dialogue.SetTitle(ATitre);
  // Files are never locked here, so the share-aware option has nothing to accept.
  dialogue.SetOptions(OptionsDialogue(AOptions));
  TCustomForm* parent = FicheActiveAuPremierPlan(nullptr);
  // The parent's handle is used only if it already exists, so that asking for it does not create a
  // window. On cancel the function leaves here and ANomFile keeps its value.
  if (!dialogue.Execute(parent && parent->HandleAllocated() ? parent->Handle() : HWND(0))) return false;
  ANomFile = dialogue.FileName();
  return true;
}

bool TNVDialogueFichiers::EnregistrerLeFichierSous(String& ANomRepertoire, String& ANomFichier,
                                                   bool AConfirmationEcrasement, StringView ATypeFichier,
                                                   StringView AExtension) {
  String dossierCree;
  try {
    ANomFichier = NettoyerNomFichier(ANomFichier);
    ANomRepertoire = SansSeparateurFinal(ANomRepertoire);
    // dossierCree is filled only when this call made the folder. A folder that was there before is
    // therefore never a candidate for removal below, even if it is empty.
    if (PreparerDossier(ANomRepertoire, ATypeFichier)) dossierCree = ANomRepertoire;
    TOpenOptions options{ofHideReadOnly, ofEnableSizing};
    if (AConfirmationEcrasement) options.Include(ofOverwritePrompt);
    const String initial = AvecSeparateurFinal(ANomRepertoire);
    // The path carries the starting folder, so the dialog opens there and proposes the cleaned
    // file name.
    String chemin = initial + ANomFichier;
    // With type "pdf" and extension ".pdf" the filter ends in "PDF|*.pdf": one display name and
    // one mask, the form TypesDuFiltre splits.
    const String filtre = LoadResString(SNVDialogueFichiersFichiers) + u" " + UpperCase(ATypeFichier) + u"|*" +
                          String(AExtension);
    const String titre = LoadResString(SNVDialogueFichiersEnregistrer) + u" *" + String(AExtension) + u" " +
                         LoadResString(SNVDialogueFichiersSous) + u" :";
    String dossierChoisi;
    const bool choisi = ChoisirFichierPourSauvegarde(chemin, filtre, ATypeFichier,
                                                     initial,
                                                     titre, u"", options, nullptr);
    if (choisi) {
      dossierChoisi = SansSeparateurFinal(ExtraireDossier(chemin));
      const String nom = ExtraireNomFichier(chemin);
      const size_t point = nom.rfind(u'.');
      // Only the last extension goes: for "photo.jpg" the name has 9 characters and the dot is at
      // 5, so 4 characters are cut from the end of the path. A name whose only dot comes first,
      // such as ".profil", is kept whole.
      ANomFichier = point == String::npos || point == 0 ? chemin : chemin.substr(0, chemin.size() - (nom.size() - point));
    }
    // The folder stays when the user chose it or a folder below it. On cancel dossierChoisi is
    // empty and the new folder goes, provided nothing was put in it meanwhile.
    if (!dossierCree.empty() && DossierExiste(dossierCree) && !(choisi && EstDansDossier(dossierChoisi, dossierCree)))
      SupprimerDossierVide(dossierCree);
    ANomRepertoire = dossierChoisi;
    return choisi;
  } catch (...) {
    // An exception skips the removal above, so the folder made by this call is removed here as
    // well.
    if (!dossierCree.empty()) SupprimerDossierVide(dossierCree);
    return false;
  }
}

bool TNVDialogueFichiers::SupprimerFichierExistant(StringView ANomFichier) {
  std::error_code e;
  const fs::path chemin = Natif(ANomFichier);
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing and can be deleted.
  if (chemin.empty() || !fs::exists(fs::symlink_status(chemin, e))) return false;
  // Needed because fs::remove would also delete an empty folder. A link to a folder passes this
  // test, and then the link is removed, not its target.
  if (fs::is_directory(fs::symlink_status(chemin, e))) return false;
  return fs::remove(chemin, e) && !e;
}

void TNVDialogueFichiers::OuvertureExplorateur(StringView ARepertoire) {
  LancerProcessus(ARepertoire, u"", u"", u"explore", false, SW_SHOWNORMAL, true, nullptr, nullptr);
}
