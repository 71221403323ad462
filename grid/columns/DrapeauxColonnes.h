// The byte of flags with which a list's owner says which column settings a
// save or a load covers.
#pragma once

#include <cstdint>

// The rank of each column.
inline constexpr uint8_t kColonnesRang = 0x01;
// Widths in pixels (at the stored resolution) and in millimetres; only when the
// grid's options hold goColSizing.
inline constexpr uint8_t kColonnesLargeurs = 0x02;
// Visibility of each column (applied on load only together with the ranks).
inline constexpr uint8_t kColonnesVisibilite = 0x04;
// Authorised state of each column.
inline constexpr uint8_t kColonnesDisponibles = 0x08;
// Editability of each column.
inline constexpr uint8_t kColonnesEditables = 0x10;
// The sort keys: key number and direction carried by each column.
inline constexpr uint8_t kColonnesTris = 0x20;
// The number of cumulated columns of the list.
inline constexpr uint8_t kColonnesCumul = 0x40;
// The number of grouping levels and the current level.
inline constexpr uint8_t kColonnesNiveaux = 0x80;
