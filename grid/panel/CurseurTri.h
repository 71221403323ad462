// One sort key of the list panel: the column it sorts on (by number, 0 for
// none) and its direction. A key given a column the list cannot sort on
// moves to the nearest usable column in the column order, ascending.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/core/Delegate.h"
#include "platform/core/Strings.h"

class TNVCustomSkinListe;
class TObject;

// Asked whether the list may sort on a column; AX, AY: the click point, 0 and 0 when a key looks
// for a replacement column. AAccept arrives true.
using TTriAutoriseEvent =
    TDelegate<void(TObject* ASender, int AX, int AY, const String& AColName, bool& AAccept)>;

// A set of sort key numbers (1 and 2).
class TypeTrisChanges {
 public:
  constexpr TypeTrisChanges() = default;
  constexpr TypeTrisChanges(std::initializer_list<int> ACles) {
    for (int c : ACles) Include(c);
  }
  constexpr void Include(int ACle) {
    if (ACle == 1 || ACle == 2) FBits = static_cast<uint8_t>(FBits | (1u << ACle));
  }
  constexpr bool Contains(int ACle) const { return (ACle == 1 || ACle == 2) && (FBits & (1u << ACle)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(const TypeTrisChanges&, const TypeTrisChanges&) = default;

 private:
  uint8_t FBits = 0;
};

// The keys in TrisChanges changed (raised after the directions reached the data side).
using TTrisChangesEvent = TDelegate<void(TObject* ASender, TypeTrisChanges ATrisChanges)>;

class TCurseurTri {
 public:
  TCurseurTri() = default;
  void Init(int AIdxTri, TNVCustomSkinListe* AListe);

  int NumeroTri() const { return FNumeroTri; }
  int32_t NumeroColonne() const { return FNumeroColonne; }
  // Ignored outside 1..the number of columns; an unusable column is replaced (see the header).
  void SetNumeroColonne(int32_t AValeur);
  // Empty when the key has no column.
  String NomColonne() const;
  // A name that no column bears changes nothing.
  void SetNomColonne(StringView ANom);
  // 1 ascending, -1 descending.
  int8_t SensTri() const { return FSensTri; }
  // Set when a choice of the sort popup gave this key the other key's former column.
  bool InversionPopup() const { return FInversionPopup; }

 private:
  friend class TNVCustomSkinListe;

  TNVCustomSkinListe* FNVSkinListe = nullptr;
  int FNumeroTri = 0;
  int32_t FNumeroColonne = 0;
  bool FInversionPopup = false;
  int8_t FSensTri = 1;
};
