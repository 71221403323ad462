// Texts of the product and distribution-country enumerations: a product's code
// name and display name, a country's two-letter code and the name of its flag
// image with the rule for showing it; and the language in which the program's
// built-in texts are written.
#pragma once

#include "application/information/Type_PaysDistribution.h"
#include "application/information/Type_ProduitNorvane.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

// The language of the built-in texts (resources 64808 to 64811 of the program).
NV_RESOURCESTRING(SLangueTextesIntegresIdentifiant, u"1036");
NV_RESOURCESTRING(SLangueTextesIntegresCode2, u"fr");
NV_RESOURCESTRING(SLangueTextesIntegresCode3, u"fra");
NV_RESOURCESTRING(SLangueTextesIntegresLocale, u"fr-FR");

NV_RESOURCESTRING(SNomAffichagePelionPrimaire, u"PELION Primaire");

struct TypeLangueTextesIntegres {
  String IdentifiantWindows;  // "1036"
  String Code2;               // "fr"
  String Code3;               // "fra"
  String Locale;              // "fr-FR"
};
// The four identifiers, as the resources give them in the running language.
TypeLangueTextesIntegres LangueTextesIntegres();

// The product's code name in capitals ("TESSARO" for PNV_TS); empty for
// PNV_NONASSIGNE and for any ordinal outside 1 to 16.
String CodeProduit(TypeProduitNorvane produit);
// "PELION Primaire" for PNV_PELIONPRIM, otherwise the code name.
String NomAffichageProduit(TypeProduitNorvane produit);

// The country's two-letter code ("FR", "IT", ...); empty outside the enumeration.
String CodePaysDistribution(TypePaysDistribution pays);
// "flag" and the two-letter code ("flagIT"): the flag among the program's images.
String NomImageDrapeauPaysDistribution(TypePaysDistribution pays);
// True for every country but France: the screens show the flag only then.
bool AfficherDrapeauPaysDistribution(TypePaysDistribution pays);
