/*
 * Collects what the SMTP dialogue reports into a result and words that result for the user.
 * Envoyer creates the result, wraps it in a callback holding the batch, and passes the callback to
 * EnvoyerCourriers, which a derived class supplies. The client takes the mails from the callback,
 * then reports traces, errors, refusals and successes to it. GetMessage builds its text from the
 * counters and recipients gathered that way.
 */
#include "internet/mail/MethodeEnvoiEMail.h"

#include "foundation/diagnostics/Traces.h"
#include "platform/core/Format.h"

// ---------------------------------------------------------------------------
// TResultatEnvoiCourriersHtml

std::vector<String> TResultatEnvoiCourriersHtml::GetDestinatairesEnEchec() {
  std::vector<String> r;
  for (int32_t i = 0; i < FDestinatairesEnEchec.Count(); ++i) r.push_back(FDestinatairesEnEchec[i]);
  return r;
}

void TResultatEnvoiCourriersHtml::AjouterEchec(const std::vector<String>& ADestinataires) {
  // Counted once per mail, whatever its number of recipients, while the set keeps a repeated
  // recipient once: two mails refused for the same address give 2 failures and 1 recipient.
  ++FNombreEchecs;
  for (const String& d : ADestinataires) FDestinatairesEnEchec.Add(d);
}

String TResultatEnvoiCourriersHtml::GetMessage() {
  const int32_t total = FNombreSucces + FNombreEchecs;
  String texte = Format(LoadResString(SEnvoiEMails), {total});
  if (FConserverUneCopie) {
    // Half of the mails are taken to be copies, by whole division: 6 mails give 3 copies, while 1
    // mail gives 0 and nothing is said of copies.
    const int32_t copies = total / 2;
    if (copies == 1)
      texte += u" " + Format(LoadResString(SDontUneCopieConservation), {copies});
    else if (copies > 1)
      texte += u" " + Format(LoadResString(SDontCopiesConservation), {copies});
  }
  if (FNombreEchecs > 0)
    texte += u"\r\n\r\n" + Format(LoadResString(SEMailsNonEnvoyes), {FNombreEchecs, total});
  else
    texte += u"\r\n\r\n" + LoadResString(SEnvoiBienDeroule);
  if (FNombreEchecs > 0 && total > 0) {
    // The wording follows the number of distinct recipients, not of failures, so two refusals for
    // one recipient still use the singular.
    if (FDestinatairesEnEchec.Count() == 1) {
      texte += u"\r\n" + Format(LoadResString(SDestinataireConcerne), {FDestinatairesEnEchec[0]});
    } else {
      texte += u"\r\n" + LoadResString(SDestinatairesConcernes);
      for (int32_t i = 0; i < FDestinatairesEnEchec.Count(); ++i) texte += u"\r\n\t" + FDestinatairesEnEchec[i];
    }
  }
  return texte;
}

// ---------------------------------------------------------------------------
// TCallBackClientSmtpEnvoiCourriersHtml

TCallBackClientSmtpEnvoiCourriersHtml::TCallBackClientSmtpEnvoiCourriersHtml(const TypeCourriersSmtp& ACourriers,
                                                                             TResultatEnvoiCourriersHtml* AResultat,
                                                                             IProgression* AProgression,
                                                                             TCustomTraceur* ATraceur)
    : TAvecInterfaces(true),
      FCourriers(ACourriers),
      FResultat(AResultat),
      FProgression(AProgression),
      FTraceur(ATraceur) {}

void TCallBackClientSmtpEnvoiCourriersHtml::RecupererCourriers(TypeCourriersSmtp& ACourriers) {
  ACourriers.clear();
  // A second request gets the emptied list, so the batch cannot be handed out twice.
  if (FCourriersRemis) return;
  FCourriersRemis = true;
  ACourriers = FCourriers;
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterTrace(const String& ATrace) {
  if (FTraceur) FTraceur->TracerChaine(ATrace);
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterErreur(const String& AErreur) {
  TraiterTrace(AErreur);
  FResultat->AjouterResultat(TErreur::Creer(AErreur).get());
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterEchecCourrierEnvoye(const String& AErreur,
                                                                       const TypeCourrierSmtp& ACourrier) {
  String texte = AErreur;
  // A refusal without error text still counts as a failure with its recipients; only the trace and
  // the error sub-result are left out.
  if (!texte.empty()) {
    texte += ACourrier.ComplErreur;
    TraiterTrace(texte);
  }
  FResultat->AjouterEchec(DestinatairesEnTextes(ACourrier.Destinataires));
  if (!texte.empty()) FResultat->AjouterResultat(TErreur::Creer(texte).get());
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) {
  FResultat->AjouterSucces();
  if (FProgression) FProgression->Avancer(1);
}

// ---------------------------------------------------------------------------
// TMethodeSmtp

TMethodeSmtp::TMethodeSmtp(const TypeParametresSmtp& AParametres)
    : TAvecInterfaces(true), FParametres(AParametres.Dupliquer()) {}

void TMethodeSmtp::Envoyer(RefPtr<IResultat>& AResultat, const TypeCourriersSmtp& ACourriers,
                           ICallbackEMail* ACallback, bool) {
  RefPtr<TResultatEnvoiCourriersHtml> resultat = New<TResultatEnvoiCourriersHtml>();
  // Handed out before the dialogue starts, so the caller holds the result, with what was counted
  // so far, even if EnvoyerCourriers throws.
  AResultat = RefPtr<IResultat>(static_cast<IResultat*>(resultat.get()));
  resultat->SetConserverUneCopie(FParametres.GetInfoExpediteur().ConserverUneCopie);
  RefPtr<ICallBackClientSmtp> callback =
      New<TCallBackClientSmtpEnvoiCourriersHtml>(ACourriers, resultat.get(), FProgression.get(), FTraceur);
  EnvoyerCourriers(callback.get());
  // Reached only when the dialogue returns; an exception from it goes to the caller without this
  // call.
  if (ACallback) ACallback->SurFinEnvoi(AResultat, u"");
}
