/*
 * Turns HTML mails into SMTP records under a single sender identity. Convertir works out the
 * identity and the date once, then finalises, renders, records and empties each mail in turn. The
 * records hold the finished text, so the emptied mails are not needed for the sending.
 */
#include "internet/sending/ImplConvertisseurEMail.h"

#include "internet/mail/CourrierHtml.h"
#include "platform/core/Format.h"

TConvertisseurEMail::TConvertisseurEMail(const TypeParametresSmtp& AParametres)
    : TAvecInterfaces(true), FParametres(AParametres.Dupliquer()) {}

TypeInfoExpediteurSmtp TConvertisseurEMail::IdentiteAppliquee(const TypeInfoExpediteurSmtp& AIdentite,
                                                              const TypeNomEtAdresseEMail& AExpediteurImpose) {
  TypeInfoExpediteurSmtp identite = AIdentite;
  // Without an imposed address the identity stays as configured, reply address included. Otherwise
  // the account's address must be saved as reply address before NomEtAdresse is replaced below.
  if (AExpediteurImpose.Adresse.empty()) return identite;
  // Answers go to the account, the envelope and From to the imposed address.
  identite.AdresseReponse = identite.NomEtAdresse.Adresse;
  // "Compta" imposed by "Relais" gives "Compta via Relais". If either name is empty the account's
  // name is kept as it is, so an account without a name stays without one.
  String nom = identite.NomEtAdresse.Nom;
  if (!nom.empty() && !AExpediteurImpose.Nom.empty())
    nom = Format(LoadResString(SNomExpediteurVia), {nom, AExpediteurImpose.Nom});
  identite.NomEtAdresse = TypeNomEtAdresseEMail::Create(nom, AExpediteurImpose.Adresse);
  return identite;
}

void TConvertisseurEMail::Convertir(TypeCourriersSmtp& ACourriers, const TListeCourriersHtml& ACourriersHtml,
                                    const TypeNomEtAdresseEMail& AExpediteurImpose, bool) {
  const TypeInfoExpediteurSmtp identite = IdentiteAppliquee(FParametres.GetInfoExpediteur(), AExpediteurImpose);
  const TypeNomEtAdresseEMail expediteur = identite.NomEtAdresse;
  const String date = TCourrierHtml::GetDateRfc822();
  ACourriers.clear();
  ACourriers.reserve(ACourriersHtml.size());
  for (TCourrierHtml* courrier : ACourriersHtml) {
    // The order matters: the mail is finalised with the common date before its text is produced,
    // and its fields are read into the record before Vider.
    courrier->Finaliser(date);
    const String texte = courrier->EntetesEtContenu(identite);
    ACourriers.push_back(TypeCourrierSmtp::Create(courrier->Identifiant(), expediteur, courrier->Destinataires(),
                                                  courrier->Objet(), courrier->AvecAttachement(), texte, u""));
    courrier->Vider();
  }
}

RefPtr<IConvertisseurEMail> TInstanciateurConvertisseurStandard::Instancier(const TypeParametresSmtp& AParametres) {
  return New<TConvertisseurEMail>(AParametres);
}
