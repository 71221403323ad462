// The end-of-read verification report of a persistent base, and the report
// element that lists article numbers of one table.
//
// After a read the persistent base may hold a verification object given by
// its personalisation (`IVerificationFinLecture`); when that object found
// anomalies, `ConstruireRapportVerificationFinLecture` adds its report under
// the title "---------------------------------------\r\nERREURS VERIFICATIONS
// FIN LECTURE", built with the verification options $24 ($25 while the Ctrl
// key is held, which asks for more).
//
// `TRapportVerificationListeNumeros` travels by article idents between
// processes: after its name, the name of the table's persistent block
// (string), the count (Int32), then each ident (Cardinal); on reading, the
// block is found through the serialisation context of the base
// (ContexteSerialisationNetBase.h) and the idents turned back into local numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "database/persistence/OptionsVerification.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "serialisation/objects/I_Resultat.h"

class TXiClientServeur_;

NV_RESOURCESTRING(STitreVerificationsFinLecture,
                  u"---------------------------------------\r\nERREURS VERIFICATIONS FIN LECTURE");
NV_RESOURCESTRING(STableRapportInconnue, u"Table du rapport inconnue : %s");

inline constexpr uint8_t kOptionsVerificationFinLecture = 0x24;
inline constexpr uint8_t kOptionVerificationDetaillee = 0x01;

// The checks a base's personalisation runs after a read.
struct IVerificationFinLecture : IInterface {
  NV_IID("{379226FB-0F85-41C9-A809-24C0517AA0B0}", IInterface);
  virtual bool AvecAnomalies() = 0;
  virtual RefPtr<IResultat> Rapport(IOptionsVerification* AOptions) = 0;
};

// The modifier keys of the keyboard, as the program's interface knows them;
// published in the process-wide extension dictionary by the program
// (InitialisationProgramme). Without it no key is held.
struct IEtatTouchesModificatrices : IInterface {
  NV_IID("{851B1948-8F0C-4071-AB7A-67CB34AE412F}", IInterface);
  virtual bool ToucheControleEnfoncee() = 0;
  virtual bool ToucheMajusculeEnfoncee() = 0;
};
bool ToucheControleEnfoncee();
bool ToucheMajusculeEnfoncee();

// Nothing without anomalies; otherwise the object's report is added to
// `AResultat` under the title (the result created as an error with it).
void ConstruireRapportVerificationFinLecture(IVerificationFinLecture* AVerification, RefPtr<IResultat>& AResultat);

class TRapportVerificationListeNumeros : public TRapportVerification {
  NV_OBJET_SERIALISABLE(TRapportVerificationListeNumeros, TRapportVerification);

 public:
  explicit TRapportVerificationListeNumeros(bool AAvecLiberation = true, String ANom = {},
                                            TXiClientServeur_* ATable = nullptr)
      : TRapportVerification(AAvecLiberation, std::move(ANom)), FTable(ATable) {}

  // Keeps the numbers whose article still exists, ascending, without duplicates.
  void Preparer() override;
  // A number without article raises EExceptionArticleInexistant.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // An ident without article raises EExceptionArticleInexistant; a block name
  // that designates no persistent table "Table du rapport inconnue : %s".
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  std::vector<uint32_t> Numeros;
  TXiClientServeur_* Table() const { return FTable; }

 private:
  TXiClientServeur_* FTable;
};
