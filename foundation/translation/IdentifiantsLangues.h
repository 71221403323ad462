// Windows language identifiers (LANGID) and their locale names, for the
// translation layer, and the process's preferred user-interface languages.
//
// - One table of the languages the program knows: country forms and their
//   neutral (primary-language) forms; names compare without regard to case.
// - The preferred UI languages are the process's list; the application may route
//   them to its own system-language layer through `DefinirFournisseurLanguesUI`.
//   Until a list is set, the list is the current locale's language alone.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

using LANGID = uint16_t;

inline constexpr LANGID LANGUE_FRANCAIS_NEUTRE = 12;

// The neutral language of an identifier (its primary-language part).
constexpr LANGID LangueNeutre(LANGID id) { return static_cast<LANGID>(id & 0x3FF); }

// The locale name ("fr-FR", "fr"); false for an unknown identifier.
bool NomLocaleDeLangue(LANGID id, String& nom);
// 0 for an unknown name.
LANGID LangueDeNomLocale(StringView nom);

std::vector<LANGID> GetLanguesUIPreferees();
void DefinirLanguesUIPreferees(const std::vector<LANGID>& langues);

struct TypeFournisseurLanguesUI {
  std::vector<LANGID> (*Lire)() = nullptr;
  void (*Definir)(const std::vector<LANGID>&) = nullptr;
};
// Both null restore the process list kept here.
void DefinirFournisseurLanguesUI(TypeFournisseurLanguesUI fournisseur);
