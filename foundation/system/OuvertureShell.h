// Opening documents and web links with the desktop's handlers (`xdg-open`,
// started directly, never through a shell, and not waited for).
//
// Only web links are opened from outside texts: `OuvrirLienInternet` takes http,
// https and mailto links, trimmed of blanks and control characters, and refuses
// anything else (other schemes, control characters inside) with a French
// message. A text with no scheme that starts as a host name does
// ("exemple.org") is a web address and opens with "http://" in front; a link
// with a refused scheme is never retried under another one.
// Nothing here raises.
#pragma once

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
// link, with the reason in `message` when given.
bool OuvrirDocument(StringView document, StringView verbe = u"", String* message = nullptr);
