// Creation of execution contexts: from an identifier known by the caller, from
// a command-line switch, or from the default identifier of the program (a GUID
// drawn from its path, the same for every run and every case of the path).
#pragma once

#include <cstdint>

#include "application/information/I_ContexteExecution.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SApplicationLanceeSansParametresExecution,
                  u"ATTENTION !!! L'application a été lancée sans les paramètres d'éxécution !");

class TContexteExecution : public TAvecInterfaces<TObjetInterfacable, IContexteExecution> {
  NV_CLASSE(TContexteExecution, TObjetInterfacable);

 public:
  TContexteExecution(uint8_t genre, String identifiant);

  String GetIdentifiant() override { return FIdentifiant; }
  String GetComplement() override { return FComplement; }
  void SetComplement(StringView valeur) override { FComplement = String(valeur); }
  uint8_t GetGenre() override { return FGenre; }

 private:
  uint8_t FGenre;
  String FIdentifiant;
  String FComplement;
};

// The identifier is `identifiant` when not empty, else the value of the switch
// `commutateur` when present, else (with `genererSiAbsent`) the default
// identifier. Otherwise no context when `absenceAutorisee`, else an Exception
// "ATTENTION !!! L'application a été lancée sans les paramètres d'éxécution !".
RefPtr<IContexteExecution> CreerContexteExecution(StringView commutateur, uint8_t genre, StringView identifiant,
                                                  bool genererSiAbsent, bool absenceAutorisee);

// The program's default context identifier: the MD5 digest of the UTF-8 bytes
// of its path (process parameter 0) upper-cased with the user's locale, taken
// as a GUID in its memory layout, in its registry form ("{...}", 38 characters).
String IdentifiantContexteParDefaut();
