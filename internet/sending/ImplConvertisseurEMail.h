// The standard converter of outgoing HTML mails into SMTP records, where the
// sender identity of the settings is finally applied: one date for the whole
// batch, the identity's name and address as sender of every record, and a
// sender imposed by the sending method written as "account via imposed" with
// the account's own address as reply address.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "internet/sending/I_GestionnaireMethodeEnvoiEMail.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SNomExpediteurVia, u"%0:s via %1:s");

class TConvertisseurEMail : public TAvecInterfaces<TObjetInterfacable, IConvertisseurEMail> {
  NV_CLASSE(TConvertisseurEMail, TObjetInterfacable);

 public:
  // Keeps its own copy of the settings.
  explicit TConvertisseurEMail(const TypeParametresSmtp& AParametres);

  // The mails' parts are freed once converted: a mail is converted once.
  // `AInhiberCopieCourrier` is accepted for the methods that keep copies; this
  // converter does not use it.
  void Convertir(TypeCourriersSmtp& ACourriers, const TListeCourriersHtml& ACourriersHtml,
                 const TypeNomEtAdresseEMail& AExpediteurImpose, bool AInhiberCopieCourrier) override;

  // The identity written in the mails: the settings' identity in use, with the
  // imposed sender applied when it has an address.
  static TypeInfoExpediteurSmtp IdentiteAppliquee(const TypeInfoExpediteurSmtp& AIdentite,
                                                  const TypeNomEtAdresseEMail& AExpediteurImpose);

 private:
  TypeParametresSmtp FParametres;
};

class TInstanciateurConvertisseurStandard
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurConvertisseurEMail> {
  NV_CLASSE(TInstanciateurConvertisseurStandard, TObjetInterfacable);

 public:
  TInstanciateurConvertisseurStandard() : TAvecInterfaces(true) {}
  RefPtr<IConvertisseurEMail> Instancier(const TypeParametresSmtp& AParametres) override;
};
