// The console's file-system dialogs, as class operations: a file name chosen
// with the save dialog, the place where files of one type are saved (the
// proposed folder created when missing and removed again when the user did
// not use it), a file deleted when it exists, a folder opened in the file
// explorer.
#pragma once

#include "platform/core/Strings.h"
#include "platform/forms/controls/FileDialogs.h"

NV_RESOURCESTRING(SNVDialogueFichiersEnregistrer, u"Enregistrer les fichiers");
NV_RESOURCESTRING(SNVDialogueFichiersSous, u"sous");
NV_RESOURCESTRING(SNVDialogueFichiersFichiers, u"Fichiers");

class TNVDialogueFichiers {
 public:
  TNVDialogueFichiers() = delete;

  // The save dialog (owned by AOwner while it runs) over the top-most active
  // form: true with ANomFile the chosen path when the user confirms. AFilter
  // alternates display names and masks separated by "|".
  static bool ChoisirFichierPourSauvegarde(String& ANomFile, StringView AFilter, StringView AExtension,
                                           StringView AInitialRep, StringView ATitre, StringView ALabelButton,
                                           forms::TOpenOptions AOptions, TComponent* AOwner);
  // Where to save a file of a type: ANomRepertoire the chosen folder (empty
  // when the user cancelled) and ANomFichier the chosen path without its
  // extension. Never raises: an error answers false.
  static bool EnregistrerLeFichierSous(String& ANomRepertoire, String& ANomFichier, bool AConfirmationEcrasement,
                                       StringView ATypeFichier, StringView AExtension);
  // Deletes the file when it exists; whether it was deleted.
  static bool SupprimerFichierExistant(StringView ANomFichier);
  // Opens the folder in the file explorer; a failure raises.
  static void OuvertureExplorateur(StringView ARepertoire);

  // The dialog's options for the older open options (the others have none).
  static forms::TFileDialogOptions OptionsDialogue(forms::TOpenOptions AOptions);
  // The file types of a filter "name|mask|name|mask".
  static std::vector<forms::TFileTypeItem> TypesDuFiltre(StringView AFilter);
};
