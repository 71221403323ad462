#include "userbase/tables/Type_GenreFamilleBU.h"

#include <algorithm>
#include <vector>

#include "platform/locale/Locale.h"

String LibelleGenreFamille(TypeGenreFamilleBU AGenre) {
  switch (AGenre) {
    case GFBU_Utilisateur: return LoadResString(SGenreFamilleUtilisateurs);
    case GFBU_GroupeUtilisateurs: return LoadResString(SGenreFamilleProfils);
    default: return {};
  }
}

String LibelleGenresFamilles(TypeGenresFamillesBU AGenres) {
  std::vector<String> libelles;
  // Every bit of the stored byte; a value this version does not know has no
  // text and leaves no empty item in the list.
  const uint8_t octet = AGenres.Bytes()[0];
  for (int v = 0; v <= 7; ++v) {
    if (!(octet & (1u << v))) continue;
    String libelle = LibelleGenreFamille(static_cast<TypeGenreFamilleBU>(v));
    if (!libelle.empty()) libelles.push_back(std::move(libelle));
  }
  std::sort(libelles.begin(), libelles.end(),
            [](const String& a, const String& b) { return CompareStringLocale(a, b, false) < 0; });
  String texte;
  for (const String& l : libelles) texte += (texte.empty() ? u"" : u", ") + l;
  return texte;
}
