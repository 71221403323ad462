/*
 * Turns product and country ordinals into texts by indexing two constant tables, and loads the
 * language texts from resources. The range checks before each lookup let a number converted from
 * outside data give an empty text instead of reading past a table.
 */
#include "application/information/ProduitsNorvane.h"

#include <iterator>

namespace {
// By ordinal; PNV_NONASSIGNE has none.
constexpr const char16_t* kCodesProduits[] = {
    u"",
    u"MARVO",
    u"OSTRA",
    u"PELION",
    u"TESSARO",
    u"BASEUTILISATEUR",
    u"CSTEST",
    u"INUTILISE",
    u"OUTIL",
    u"CONSOLEHEBTS",
    u"CONSOLEHEBPEL",
    u"PELPRIM",
    u"CONSOLEHEBPELPRIM",
    u"CONNECTEURSAVBASECLIENT",
    u"ANONYMISATEUR",
    u"INSTALLATEURNV",
    u"CONSOLEHEBOSTRA",
};
// An enumeration value added without its code stops the build here. The check covers the count
// only: the order of the codes must be kept in step by hand.
static_assert(std::size(kCodesProduits) == EnumRange<TypeProduitNorvane>::Max + 1);

constexpr const char16_t* kCodesPays[] = {u"FR", u"IT", u"BE", u"CH", u"NL", u"DE", u"GB", u"MA", u"CA", u"US"};
static_assert(std::size(kCodesPays) == EnumRange<TypePaysDistribution>::Max + 1);
}  // namespace

TypeLangueTextesIntegres LangueTextesIntegres() {
  return {LoadResString(SLangueTextesIntegresIdentifiant), LoadResString(SLangueTextesIntegresCode2),
          LoadResString(SLangueTextesIntegresCode3), LoadResString(SLangueTextesIntegresLocale)};
}

String CodeProduit(TypeProduitNorvane produit) {
  int ordinal = static_cast<int>(produit);
  // Starting at 1 sends PNV_NONASSIGNE down the same path as an ordinal out of range.
  if (ordinal < 1 || ordinal > EnumRange<TypeProduitNorvane>::Max) return String();
  return kCodesProduits[ordinal];
}

String NomAffichageProduit(TypeProduitNorvane produit) {
  if (produit == PNV_PELIONPRIM) return LoadResString(SNomAffichagePelionPrimaire);
  return CodeProduit(produit);
}

String CodePaysDistribution(TypePaysDistribution pays) {
  int ordinal = static_cast<int>(pays);
  if (ordinal < 0 || ordinal > EnumRange<TypePaysDistribution>::Max) return String();
  return kCodesPays[ordinal];
}

// A country outside the enumeration has an empty code, which leaves the bare name "flag".
String NomImageDrapeauPaysDistribution(TypePaysDistribution pays) { return u"flag" + CodePaysDistribution(pays); }

bool AfficherDrapeauPaysDistribution(TypePaysDistribution pays) { return pays != FRANCE; }
