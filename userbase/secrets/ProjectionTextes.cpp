/*
 * Normalises a text, then puts it in upper case only when case is ignored.
 */
#include "userbase/secrets/ProjectionTextes.h"

#include "platform/locale/Locale.h"

String ProjeterTexte(StringView texte, TCompareOptions options) {
  String r = NormaliserPourRecherche(texte, options, true);
  if (options.Contient(coIgnoreCase)) r = UpperCaseInvariant(r);
  return r;
}
