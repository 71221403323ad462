// Opening documents and web links with the desktop's handlers (`xdg-open`,
// started directly, never through a shell, and not waited for).
//
// Only web links are opened from outside texts: `OuvrirLienInternet` takes http,
// https and mailto links, trimmed of blanks and control characters, and refuses
// anything else (other schemes, control characters inside) with a French
// message. A text with no scheme that starts as a host name does
// ("exemple.org") is a web address and opens with "http://" in front; a link
// with a refused scheme is never retried under another one.
//
// The handler is not waited for (a browser it starts may run for hours), but
// its end is watched: xdg-open ends in failure when this desktop has no
// program for that kind of link or file, or when the program it chose failed
// (lp likewise when nothing prints). That failure is said in words, what
// could not be opened, where the file is and what to do, through the
// reporter installed below, from the thread that watched the handler.
// Nothing here raises.
#pragma once

#include <functional>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

NV_RESOURCESTRING(SLienInternetRefuse,
                  u"Le lien \"%0:s\" n'a pas été ouvert : seuls les liens web (http, https) et les adresses de "
                  u"messagerie (mailto) peuvent être ouverts.");
NV_RESOURCESTRING(SLienInternetCaracteres,
                  u"Le lien \"%0:s\" n'a pas été ouvert : il contient des caractères de contrôle.");
NV_RESOURCESTRING(SOuvertureImpossible, u"\"%0:s\" n'a pas pu être ouvert : %1:s");
NV_RESOURCESTRING(SOuvreurBureauAbsent,
                  u"aucun programme du bureau n'ouvre les liens et les fichiers sur ce poste (la commande "
                  u"« xdg-open » est introuvable). Installez le paquet « xdg-utils » (sudo apt install xdg-utils), "
                  u"puis recommencez.");

NV_RESOURCESTRING(SLienNonOuvert, u"Le lien « %0:s » n'a pas pu être ouvert : %1:s");
NV_RESOURCESTRING(SFichierNonOuvert,
                  u"Le fichier « %0:s » n'a pas pu être ouvert : %1:s Il se trouve dans le dossier « %2:s ».");
NV_RESOURCESTRING(SDossierNonOuvert, u"Le dossier « %0:s » n'a pas pu être ouvert : %1:s");
NV_RESOURCESTRING(SFichierNonImprime,
                  u"Le fichier « %0:s » n'a pas pu être imprimé : la commande d'impression du poste (lp) a échoué. "
                  u"Vérifiez qu'une imprimante par défaut est installée (lpstat -d), ou imprimez le fichier depuis le "
                  u"programme de votre choix. Il se trouve dans le dossier « %1:s ».");
NV_RESOURCESTRING(SAucunNavigateur,
                  u"aucun navigateur web n'est installé ou choisi sur ce poste. Installez-en un (par exemple : sudo "
                  u"apt install firefox-esr) ou choisissez celui du bureau, puis recommencez ; l'adresse peut aussi "
                  u"être copiée dans un navigateur.");
NV_RESOURCESTRING(SNavigateurEnEchec,
                  u"le navigateur web choisi sur ce poste s'est arrêté en échec. Choisissez-en un autre pour le "
                  u"bureau, puis recommencez ; l'adresse peut aussi être copiée dans un navigateur.");
NV_RESOURCESTRING(SAucunProgrammeFichier,
                  u"aucun programme de ce poste n'ouvre ce type de fichier. Installez-en un (pour un PDF, par "
                  u"exemple : sudo apt install evince) ou ouvrez le fichier avec le programme de votre choix.");
NV_RESOURCESTRING(SProgrammeFichierEnEchec,
                  u"le programme choisi sur ce poste pour ce type de fichier s'est arrêté en échec. Ouvrez le "
                  u"fichier avec un autre programme, ou choisissez-en un autre pour ce type de fichier.");
NV_RESOURCESTRING(SAucunGestionnaireFichiers,
                  u"aucun gestionnaire de fichiers n'est installé ou choisi sur ce poste. Installez-en un (par "
                  u"exemple : sudo apt install pcmanfm) ou ouvrez ce dossier depuis un terminal.");
NV_RESOURCESTRING(SGestionnaireFichiersEnEchec,
                  u"le gestionnaire de fichiers choisi sur ce poste s'est arrêté en échec. Ouvrez ce dossier avec un "
                  u"autre programme ou depuis un terminal.");
NV_RESOURCESTRING(SDossierDisparu, u"il n'existe plus à cet endroit.");
NV_RESOURCESTRING(SFichierDisparu,
                  u"Le fichier « %0:s » n'a pas pu être ouvert : il n'existe plus dans le dossier « %1:s ».");

// What the desktop was asked to do, for the words of its failure.
enum class TGenreOuverture { Lien, Fichier, Dossier, Impression };

// The words of a handler that ended in failure: `statut` is its end status
// as waitpid gives it (xdg-open: 2 a missing file, 3 no program for it,
// 4 the program failed; a signal counts as a failed program).
String MessageOuvertureEchouee(TGenreOuverture AGenre, StringView AQuoi, int AStatut);

// Receives those words, in the thread that watched the handler (not the
// main thread): the screens' layer shows them in a box. Without a reporter
// they go to the standard error. Answers the reporter it replaces.
using TSignalementOuverture = std::function<void(const String& AMessage)>;
TSignalementOuverture DefinirSignalementOuverture(TSignalementOuverture ASignalement);

// Whether the desktop's handler of links and documents (`xdg-open`) is in a
// folder of the PATH: without it nothing on this machine opens them.
bool OuvreurDuBureauPresent();

// Checks a link: true with the trimmed link in `lien` ("http://" put in front
// of a host name without a scheme), else false with the reason in `message`
// (empty for a blank link).
bool VerifierLienInternet(StringView texte, String& lien, String& message);
// Opens a web link; false when it is blank, refused or cannot be handed over,
// with the reason in `message` when given. `code`, when given, receives the
// system's error code when the handler could not be started (ERROR_SUCCESS
// otherwise, a refused link included): ERROR_NO_ASSOCIATION when there is no
// handler at all, `message` then saying what to install.
bool OuvrirLienInternet(StringView lien, String* message = nullptr, DWORD* code = nullptr);
// Opens an existing file or folder, or a web link, with the verb "" or "open"
// (also "edit" and "explore"), or prints a file with "print" (`lp`). True when the
// handler was started; false for a missing document, an unknown verb or a refused
// link, with the reason in `message` when given and the system's code in
// `code` (ERROR_NO_ASSOCIATION without a handler; ERROR_SUCCESS for a refused
// link). A handler that fails later is said through the reporter.
bool OuvrirDocument(StringView document, StringView verbe = u"", String* message = nullptr, DWORD* code = nullptr);

// For the callers with no box of their own: opens the link, document or
// folder as OuvrirDocument does, and says every failure through the reporter,
// whether it comes at once (no handler here, a refused link) or once the
// handler has failed. Nothing is said for a blank text. True when handed over.
bool OuvrirEtSignalerEchec(StringView document, StringView verbe = u"");
// The same for a web or mail link, as OuvrirLienInternet takes it.
bool OuvrirLienEtSignalerEchec(StringView lien);
