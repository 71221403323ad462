// Line breaks, word wrapping, labels and byte patterns: small text helpers used
// by mail composition, messages and file readers. Stateless and re-entrant.
#pragma once

#include <cstdint>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

// The two line-break styles; the platform's default is CR LF.
enum TTextLineBreakStyle : uint8_t { tlbsLF = 0, tlbsCRLF = 1 };
inline constexpr TTextLineBreakStyle DefaultTextLineBreakStyle = tlbsCRLF;

// A label followed by its colon, French style ("Nom :").
NV_RESOURCESTRING(SLibelleAvecDeuxPoints, u"%s :");

// Every line break (CR, LF or CR LF) rewritten in `style`.
String NormaliserFinsDeLigne(StringView texte, TTextLineBreakStyle style = DefaultTextLineBreakStyle);

// Wraps `texte` at `largeur` characters, `coupure` between lines. A text no
// longer than the width is returned unchanged; existing breaks are kept and
// each piece between them wrapped; a line is cut after its last space within
// the width (the space stays at the line's end), else after the width. A width
// below 1 counts as 1.
String ReplierTexte(StringView texte, int largeur, StringView coupure);
String ReplierTexte(StringView texte, int largeur, TTextLineBreakStyle style = DefaultTextLineBreakStyle);

// The translatable "%s :" applied to `libelle`.
String LibelleAvecDeuxPoints(StringView libelle);

// 0-based offset of the first occurrence of `motif` in `tampon`; -1 when absent
// or when the buffer is shorter than the pattern. An empty pattern is at 0.
int ChercherMotifOctets(const uint8_t* motif, int longueurMotif, const uint8_t* tampon, int longueurTampon);
