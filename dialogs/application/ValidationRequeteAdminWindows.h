// The checks the elevated copy makes of the request it was given before
// acting: the request comes from an unprivileged process, so the elevated
// side installs no program from outside the product's folder as a service
// and opens no folder outside the data root.
#pragma once

#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SExecutableServiceHorsProgramme,
                  u"L'exécutable du service Windows \"%0:s\" doit se trouver dans le dossier du programme \"%1:s\".");
NV_RESOURCESTRING(SDossierConfigHorsDonnees,
                  u"Le dossier \"%0:s\" doit se trouver dans le dossier des données \"%1:s\".");

// Refuses (with its message) a request that would install a program from
// outside `ADossierProgramme` as a service, or open a folder outside
// `ARacineDonnees`. Paths are compared once made absolute, normalised and with
// their symbolic links resolved, so ".." and links lead nowhere else.
void ValiderRequeteAdministrationWindows(const TypeParamConfigAdminWindows& ARequete, StringView ADossierProgramme,
                                         StringView ARacineDonnees);
// The same against the running program's folder and the settings root.
void ValiderRequeteAdministrationWindows(const TypeParamConfigAdminWindows& ARequete);
