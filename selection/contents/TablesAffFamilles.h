// The display tables of the families editor: the families of the user base,
// and the rubriques (sub-families) of the one family chosen. Each row's
// reference number is the user base's own number of the family or rubrique,
// so that checks follow a family across reloads that renumber the rows.
#pragma once

#include <cstdint>

#include "grid/tables/TableAff.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"

// One row of the families list.
struct TypeAffFamilleBU {
  NV_FIELDS(TypeAffFamilleBU,
    (FValeurTri, int32_t),
    (NumeroFamille, uint32_t),
    (Nom, String),
    (GenresFamilles, TypeGenresFamillesBU),
    (StrGenres, String))
};

// One row of the rubriques list.
struct TypeAffSousFamilleBU {
  NV_FIELDS(TypeAffSousFamilleBU,
    (FValeurTri, int32_t),
    (NumeroSousFamille, uint32_t),
    (Nom, String))
};

// Columns of the two lists.
inline constexpr int32_t cColonneFamilleNom = 0;
inline constexpr int32_t cColonneFamilleGenres = 1;

class TTableAffFamillesBU : public TTableAff<TypeAffFamilleBU> {
 public:
  // The families table is read, never written, and must outlive this table.
  explicit TTableAffFamillesBU(TXiFamilleBU* AFamilles);

  // Empties the rows and adds one per family of the user base, then orders them.
  void Configurer();

  // By name (without regard to case, in the user's locale), then by number.
  int32_t ComparerPourTri(const TypeAffFamilleBU& AContenu1, const TypeAffFamilleBU& AContenu2) override;
  String GetTexteChampStd(uint32_t ANumero, const TypeAffFamilleBU& AContenu, int32_t ACol) override;
  // An empty name from the user base, an empty kinds text from the kinds.
  bool Completer(TypeAffFamilleBU& AContenu, int32_t ACol) override;

 private:
  TXiFamilleBU* FFamilles;
};

class TTableAffSousFamillesBU : public TTableAff<TypeAffSousFamilleBU> {
 public:
  explicit TTableAffSousFamillesBU(TXiSousFamilleBU* ASousFamilles);

  // Empties the rows and adds one per rubrique of the family (none for 0).
  void Configurer(uint32_t ANumeroFamille);
  uint32_t NumeroFamille() const { return FNumeroFamille; }

  int32_t ComparerPourTri(const TypeAffSousFamilleBU& AContenu1, const TypeAffSousFamilleBU& AContenu2) override;
  String GetTexteChampStd(uint32_t ANumero, const TypeAffSousFamilleBU& AContenu, int32_t ACol) override;
  bool Completer(TypeAffSousFamilleBU& AContenu, int32_t ACol) override;

 private:
  TXiSousFamilleBU* FSousFamilles;
  uint32_t FNumeroFamille = 0;
};
