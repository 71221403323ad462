/*
 * Builds an execution context around an identifier taken from the caller, the command line or a
 * digest of the program's path, tried in that order.
 */
#include "application/information/ImplContexteExecution.h"

#include <string>

#include "application/information/LigneDeCommande.h"
#include "communication/security/Hachage.h"
#include "platform/core/Exception.h"
#include "platform/core/Guid.h"
#include "platform/locale/Locale.h"

TContexteExecution::TContexteExecution(uint8_t genre, String identifiant)
    : TAvecInterfaces(true), FGenre(genre), FIdentifiant(std::move(identifiant)) {}

RefPtr<IContexteExecution> CreerContexteExecution(StringView commutateur, uint8_t genre, StringView identifiant,
                                                  bool genererSiAbsent, bool absenceAutorisee) {
  String valeur(identifiant);
  if (valeur.empty() && !TLigneDeCommande::ValeurParam(commutateur, valeur)) {
    // Generation is tested first, so absenceAutorisee counts only when genererSiAbsent is false.
    if (genererSiAbsent)
      valeur = IdentifiantContexteParDefaut();
    else if (absenceAutorisee)
      return nullptr;
    else
      throw Exception(SApplicationLanceeSansParametresExecution);
  }
  return New<TContexteExecution>(genre, valeur);
}

String IdentifiantContexteParDefaut() {
  // Folding case before hashing gives "/opt/App" and "/OPT/app" the same digest. Any change to the
  // folding or to the encoding would give programs already in use a new default identifier.
  String chemin = UpperCaseLocale(ParametreProcessus(0));
  std::string utf8 = ToUtf8(chemin);
  TValeurEmpreinteMD5 empreinte = HacherMD5Octets(TBytes(utf8.begin(), utf8.end()));
  return GUIDToString(GUID::FromBytes(empreinte.data()));
}
