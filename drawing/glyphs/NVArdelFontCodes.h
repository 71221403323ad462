// The vocabulary of the program's icon font ("Ardel-Font", glyphs in the
// private use area): the overlays with the code point of each, and the
// table of the named icons. The font file itself is built from
// resources/ardelfont/ and read from the program's resources at start-up.
#pragma once

#include <memory>
#include <span>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/loop/StringList.h"

using TypeCodeChar = char16_t;

inline constexpr char16_t kArdelFontFamily[] = u"Ardel-Font";

NV_ENUM(TypeArdelFontSuperposition, fsNone, fsCheckNone, fsCheckPartial, fsCheckAll, fsDelete, fsLock, fsUnlock,
        fsAsterisk, fsQuestion, fsExclamation, fsExclamationRond, fsInformation, fsMail, fsPJ, fsIndividu, fsNet,
        fsPastille, fsNePasDeranger, fsCircle, fsAjouter, fsLien, fsEtoile, fsRepeat, fsRefresh, fsResizeV, fsResizeH,
        fsArrowLeft, fsArrowRight, fsArrowUp, fsArrowDown, fsConfig, fsVS, fsHeure, fsParam, fsAbsent, fsEntreprise,
        fsReply, fsEditer, fsLoupe, fsEleve, fsSablier, fsAlternance, fsPourCent, fsListe, fsCloche, fsLaurier,
        fsPremierSecours, fsSensInterdit, fsFicheTVide, fsFicheTPleine, fsMegaphone, fsJeuExterieur, fsBulleVide,
        fsDeploye, fsReploye, fsPartage);

// The glyph drawn for an overlay (0 for fsNone).
TypeCodeChar ArdelFontSuperpositionCode(TypeArdelFontSuperposition overlay);

struct TArdelFontIcone {
  TypeCodeChar Code;
  const char16_t* Nom;  // "C_icon_..."
};
// The named icons, in code-point order.
std::span<const TArdelFontIcone> ArdelFontIcones();
// The code point of a name ("C_icon_ok"), 0 when the table has none.
TypeCodeChar ArdelFontCode(StringView nom);
// The name of a code point, empty when it has none.
String ArdelFontNom(TypeCodeChar code);

// A new list (the caller owns it) of every icon's name, its code point as
// the item's associated value (read it back with ArdelFontCodeOfItem).
std::unique_ptr<TStringList> ArdelFontCodeNames();
TypeCodeChar ArdelFontCodeOfItem(const TStrings& list, int index);
