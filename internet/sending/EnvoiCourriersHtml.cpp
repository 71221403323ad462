/*
 * Builds a batch of HTML mails and sends it. The constructor fixes the texts the whole batch
 * shares, the adding methods combine them with each mail's index, and EnvoyerTout takes the list
 * through the protection, the converter and the sending method, in that order. FMethodeEnvoiEMail
 * doubles as the mark of a used batch: it is set once the parameters are accepted and is not reset
 * afterwards. FCourriers owns the mails until their conversion; from then on only the SMTP records
 * are carried further.
 */
#include "internet/sending/EnvoiCourriersHtml.h"

#include "application/information/I_InformationApplication.h"
#include "communication/network/ParametresReseau.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "internet/mail/I_ConvertisseurEMail.h"
#include "internet/mail/I_MethodeEnvoiEMail.h"
#include "internet/mail/I_ProtectionEnvoi.h"
#include "platform/core/Exception.h"
#include "serialisation/objects/Resultat.h"

namespace {

// Characters outside ASCII become "?": a Message-ID is ASCII text.
String EnAsciiEnvoi(StringView ATexte) {
  // Works on UTF-16 units, so the length does not change: "é" gives one "?", a character stored as
  // a surrogate pair gives two.
  String r(ATexte);
  for (char16_t& c : r)
    if (c > 0x7F) c = u'?';
  return r;
}

String BlancsEnSoulignes(StringView ATexte) {
  String r(ATexte);
  for (char16_t& c : r)
    if (c == u' ') c = u'_';
  return r;
}

// Takes the batch back from the protection whatever happens.
struct TRetraitCourriersProtection {
  IProtectionEnvoi* Protection;
  ~TRetraitCourriersProtection() { Protection->SetCourriers(nullptr); }
};

// A connection test hands no mail over, so no mail can fail and the sending's
// result never counts as an error: the errors of the dialogue itself (a
// refused greeting or EHLO, a connection refused, a time-out) are the test's
// failure, the first one its message and the others its details.
RefPtr<IResultat> ResultatTestConnexion(const RefPtr<IResultat>& AResultat) {
  // An empty result or one that is already an error goes back untouched; only an apparent success
  // is searched for errors.
  if (!AResultat || AResultat->EstErreur()) return AResultat;
  RefPtr<IResultat> echec;
  // With the results (information, error A, error B), the answer is a new error bearing A's
  // message, with B attached to it; the information is left out.
  for (const RefPtr<IResultat>& r : AResultat->GetTousLesResultats()) {
    if (!r->EstErreur()) continue;
    if (!echec)
      echec = TErreur::Creer(r->GetMessage());
    else
      echec->AjouterResultat(r.get());
  }
  return echec ? echec : AResultat;
}

}  // namespace

TEnvoiCourriersHtml::TEnvoiCourriersHtml(StringView ANomGeneriqueProduit, StringView ANomProduitEtVersion,
                                         bool AInhiberCopieCourrier)
    : FInhiberCopieCourrier(AInhiberCopieCourrier) {
  // Taken once, at construction, so that the mails of the batch differ only by the index added to
  // it.
  FPartieVariable =
      FormaterDateHeure(u"yyyymmddhhnnsszzz", UtcMsEnDateTime(MaintenantUtcMs(), false), ParametresDate());
  FNomMailer = ANomProduitEtVersion.empty() ? String(ANomGeneriqueProduit) : String(ANomProduitEtVersion);
  FSuffixeMessageId = u"." + BlancsEnSoulignes(ANomGeneriqueProduit) + u"@" + EnAsciiEnvoi(GetNomHoteComplet());
}

std::unique_ptr<TEnvoiCourriersHtml> TEnvoiCourriersHtml::CreateStd(IInformationApplication* AInformationApplication,
                                                                   bool AInhiberCopieCourrier) {
  return std::make_unique<TEnvoiCourriersHtml>(AInformationApplication->GetNomProduit(),
                                               AInformationApplication->LibelleApplication(4, {}),
                                               AInhiberCopieCourrier);
}

TEnvoiCourriersHtml::~TEnvoiCourriersHtml() = default;

TCourrierHtml* TEnvoiCourriersHtml::AjouterCourrierHtml() {
  return AjouterCourrierDeClasse(TClasseCourrierHtml::De<TCourrierHtml>());
}

TCourrierHtml* TEnvoiCourriersHtml::AjouterCourrierDeClasse(const TClasseCourrierHtml& AClasse) {
  // The size before the insertion is the index of the new mail, so the first one gets 0. The same
  // text serves the boundary and the Message-ID.
  const String partie = FPartieVariable + IntToStr(static_cast<int32_t>(FCourriers.size()));
  std::unique_ptr<TCourrierHtml> courrier = AClasse.Creer(u"NouvelleSection" + partie);
  courrier->SetNomMailer(FNomMailer);
  courrier->SetIdentifiant(partie + FSuffixeMessageId);
  FCourriers.push_back(std::move(courrier));
  // The batch keeps ownership. The pointer survives later additions, since the vector moves only
  // its unique_ptr elements, but not the clearing of FCourriers in EnvoyerTout.
  return FCourriers.back().get();
}

RefPtr<IResultat> TEnvoiCourriersHtml::EnvoyerTout(const TypeParametresEmail& AParametres, bool APourTest,
                                                   TCustomTraceur* ATraceur, bool APrioritaire,
                                                   ICallbackEMail* ACallback) {
  // Tested before anything else, so a nested call cannot touch the list while the first sending is
  // still using it.
  if (FMethodeEnvoiEMail) throw Exception(SErreurInterneReentrance);
  try {
    // Without a converter nothing could be sent either.
    if (AParametres.ParametresIncomplets() || !AParametres.ConvertisseurEMail)
      return TErreur::Creer(LoadResString(SParametresEnvoiEMailIncomplets));
  } catch (const Exception& e) {
    // A failure while the parameters are examined becomes an error result. The batch is not yet
    // marked as used, so the caller may correct the settings and call again.
    return TErreur::Creer(e.Message());
  }
  // From here on the batch counts as sent.
  FMethodeEnvoiEMail = AParametres.MethodeEnvoiEMail;
  // These references keep the converter and the protection alive until the end of the call.
  const RefPtr<IConvertisseurEMail> convertisseur = AParametres.ConvertisseurEMail;
  const RefPtr<IProtectionEnvoi> protection = AParametres.ProtectionEnvoi;

  // A connection test goes on with no mail at all. Otherwise the refusal comes after the mark is
  // set, so this batch object cannot be used for another attempt.
  if (FCourriers.empty() && !APourTest) return TErreur::Creer(LoadResString(SAucunCourrierAEnvoyer));

  TListeCourriersHtml courriersHtml;
  courriersHtml.reserve(FCourriers.size());
  for (const auto& c : FCourriers) courriersHtml.push_back(c.get());

  if (protection) {
    bool accepte = false;
    {
      // The protection receives the address of a local list. The guard declared next withdraws it
      // at the end of the block, even when Verifier raises, so no pointer to a dead list remains.
      protection->SetCourriers(&courriersHtml);
      TRetraitCourriersProtection retrait{protection.get()};
      accepte = protection->Verifier();
    }
    if (!accepte) return TErreur::Creer(LoadResString(SEnvoiHorsNorvaneAnnule));
  }

  // Asked before the conversion, because the imposed sender is written into the text of the mails.
  const TypeNomEtAdresseEMail expediteurImpose = FMethodeEnvoiEMail->GetExpediteurImpose();
  TypeCourriersSmtp courriers;
  convertisseur->Convertir(courriers, courriersHtml, expediteurImpose, FInhiberCopieCourrier);
  // The raw pointers go before the mails they designate. NombreCourriersHtml answers 0 from here
  // on, whatever the sending gives.
  courriersHtml.clear();
  FCourriers.clear();

  // One step per mail accepted: the maximum is the number of mails.
  if (FProgression) FProgression->SetValeurMax(static_cast<int32_t>(courriers.size()));
  // Progress and tracing are attached before Envoyer, which runs the dialogue and fills the
  // result.
  FMethodeEnvoiEMail->SetProgression(FProgression.get());
  FMethodeEnvoiEMail->SetTraceur(ATraceur);
  RefPtr<IResultat> resultat;
  FMethodeEnvoiEMail->Envoyer(resultat, courriers, ACallback, APrioritaire);
  if (APourTest) return ResultatTestConnexion(resultat);
  return resultat;
}
