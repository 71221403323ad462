/*
 * Throws when an administration request would create a service from an executable outside the
 * program's folder, or names a configuration folder outside the data root. Both checks resolve the
 * two paths and then look at the relative path between them. The shorter overload supplies the
 * running executable's folder and the settings root.
 */
#include "dialogs/application/ValidationRequeteAdminWindows.h"

#include <filesystem>

#include "application/information/InfosVersionExecutable.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/system/SettingsRoot.h"

namespace {

std::filesystem::path CheminResoluRequeteAdmin(StringView AChemin) {
  std::error_code ec;
  // The weak form also accepts a path whose last parts do not exist yet, such as a folder still to
  // be created.
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(ToUtf8(AChemin)), ec);
  if (ec) return std::filesystem::path(ToUtf8(AChemin)).lexically_normal();
  return p;
}

// Whether `AChemin` is `ADossier` itself or lies below it; both absolute.
bool EstSousDossierRequeteAdmin(StringView AChemin, StringView ADossier, bool AAccepterLeDossier) {
  const std::filesystem::path chemin(ToUtf8(AChemin));
  if (!chemin.is_absolute() || ADossier.empty()) return false;
  const std::filesystem::path c = CheminResoluRequeteAdmin(AChemin), d = CheminResoluRequeteAdmin(ADossier);
  const std::filesystem::path relatif = c.lexically_relative(d);
  if (relatif.empty()) return false;
  if (relatif == ".") return AAccepterLeDossier;
  // Whole path components are compared, not text prefixes: from /app, /app2/x gives ../app2/x and
  // is refused, while /app/bin/x gives bin/x and is accepted.
  return *relatif.begin() != "..";
}

}  // namespace

void ValiderRequeteAdministrationWindows(const TypeParamConfigAdminWindows& ARequete, StringView ADossierProgramme,
                                         StringView ARacineDonnees) {
  const TypeParamGestionServiceWindows& s = ARequete.ServiceWindows;
  // Other service actions skip this check. The program's folder itself is not accepted as an
  // executable.
  if ((s.Action == GASW_Creation || s.Action == GASW_CreationDemarrage) && !EstSousDossierRequeteAdmin(s.Executable, ADossierProgramme, false))
    throw Exception(Format(SExecutableServiceHorsProgramme, s.Executable, String(ADossierProgramme)));
  // An empty folder is not checked, and the data root itself is accepted.
  if (!ARequete.DossierConfig.empty() && !EstSousDossierRequeteAdmin(ARequete.DossierConfig, ARacineDonnees, true))
    throw Exception(Format(SDossierConfigHorsDonnees, ARequete.DossierConfig, String(ARacineDonnees)));
}

void ValiderRequeteAdministrationWindows(const TypeParamConfigAdminWindows& ARequete) {
  const String programme = FromUtf8(std::filesystem::path(ToUtf8(NomFichierExecutable())).parent_path().string());
  ValiderRequeteAdministrationWindows(ARequete, programme, FromUtf8(SettingsRoot().string()));
}

