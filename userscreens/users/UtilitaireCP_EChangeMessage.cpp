/*
 * Turns one HTML message into a mail, a PDF document or clipboard text. The exchange object
 * supplies the recipient, the application information and the job name, and the utility class
 * reads them afresh at each operation. Every operation catches standard exceptions and hands them
 * to one helper that makes an error result of them, so a caller tests the result instead of
 * catching. The mail path does not consult PeutEnvoyerMail itself; a caller that wants that check
 * makes it first. For printing, a small printable holds the HTML and draws it when the report
 * runs.
 */
#include "userscreens/users/UtilitaireCP_EChangeMessage.h"

#include "application/information/I_InformationApplication.h"
#include "drawing/html/NVHTMLDocument.h"
#include "internet/mail/CourrierHtml.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "internet/mailstorage/DemandeParametresInternet.h"
#include "internet/sending/EnvoiCourriersHtml.h"
#include "platform/core/Exception.h"
#include "platform/forms/Clipbrd.h"
#include "printing/engine/Rapport.h"
#include "printing/targets/CibleRapportPDF.h"
#include "serialisation/objects/Resultat.h"

namespace {

// The library's own Exception is tried first because it already carries its text as a String; for
// other standard exceptions, what() is read as UTF-8 and converted.
RefPtr<IResultat> ErreurDe(const std::exception& E) {
  if (auto* e = dynamic_cast<const Exception*>(&E)) return RefPtr<IResultat>(TErreur::Creer(e->Message()).get());
  return RefPtr<IResultat>(TErreur::Creer(FromUtf8(E.what())).get());
}

}  // namespace

// ---- TGestionEchangeMessagePIN

TGestionEchangeMessagePIN::TGestionEchangeMessagePIN(RefPtr<IInformationApplication> AInformationApplication,
                                                     const typeInfoDestinataireEchange& ADestinataire,
                                                     RefPtr<IStockageParametresInternet> AStockage)
    : TAvecInterfaces(true),
      FInformationApplication(std::move(AInformationApplication)),
      FDestinataire(ADestinataire),
      FStockage(std::move(AStockage)) {}

TGestionEchangeMessagePIN::~TGestionEchangeMessagePIN() = default;

RefPtr<IInformationApplication> TGestionEchangeMessagePIN::GetInformationApplication() {
  return FInformationApplication;
}

TypeParametresSmtp TGestionEchangeMessagePIN::GetParametresSmtp() {
  if (!FStockage) throw Exception(u"Aucun paramètre d'envoi des e-mails n'est disponible.");
  return FStockage->GetParametresSmtp();
}

bool TGestionEchangeMessagePIN::PeutEnvoyerMail() {
  if (!FStockage) return false;
  try {
    // Verifier tells of unusable parameters by raising, so reaching the return means they passed.
    // A raise here, even from reading the parameters, is swallowed on purpose and leads to the
    // second test instead of answering false.
    FStockage->GetParametresEmail().Verifier();
    return true;
  } catch (...) {
  }
  // Both conditions are needed: incomplete settings without an editor could not be filled in, and
  // complete settings that failed the check above would not open the editor, so each case answers
  // false.
  try {
    // ObtenirParametresEmailPourEnvoi opens the editor on incomplete settings.
    return FStockage->GetParametresSmtp().ParametresIncomplets() && FStockage->GetEditeurParametresEMails();
  } catch (...) {
    return false;
  }
}

// ---- TUtilitaireEchangeMessage

TUtilitaireEchangeMessage::TUtilitaireEchangeMessage(RefPtr<IGestionEchangeMessage> AGestionEchangeMessage)
    : FGestionEchangeMessage(std::move(AGestionEchangeMessage)) {}

TUtilitaireEchangeMessage::~TUtilitaireEchangeMessage() = default;

RefPtr<IResultat> TUtilitaireEchangeMessage::EnvoyerMessageParMail(const String& AObjet, const String& AMessageHTML) {
  try {
    const typeInfoDestinataireEchange destinataire = FGestionEchangeMessage->GetDestinataire();
    std::unique_ptr<TEnvoiCourriersHtml> envoi =
        TEnvoiCourriersHtml::CreateStd(FGestionEchangeMessage->GetInformationApplication().get(), false);
    TCourrierHtml* courrier = envoi->AjouterCourrierHtml();
    courrier->AjouterDestinatairesDeGenre(
        TCourrierHtml::ConstruireNomsEtAdressesEMail(destinataire.Prenom, destinataire.Nom, destinataire.AdresseMail),
        gdeDirect);
    courrier->SetObjet(AObjet);
    courrier->SetContenuHtml(AMessageHTML);
    // Asked for only once the mail is fully built, so a failure in building it never brings up the
    // settings editor. A raise here skips EnvoyerTout and becomes the error result.
    const TypeParametresEmail parametres = ObtenirParametresEmailPourEnvoi();
    return envoi->EnvoyerTout(parametres, false, nullptr, false, nullptr);
  } catch (const std::exception& e) {
    return ErreurDe(e);
  }
}

String TUtilitaireEchangeMessage::NomDuJob(const String& AJob, const typeInfoDestinataireEchange& ADestinataire) {
  // Each part brings its own underscore, so an empty one leaves no stray separator: job "PIN" with
  // an empty Prenom and Nom "Durand" gives "PIN_Durand", and with both empty just "PIN".
  String nom = AJob;
  if (!ADestinataire.Prenom.empty()) nom += u"_" + ADestinataire.Prenom;
  if (!ADestinataire.Nom.empty()) nom += u"_" + ADestinataire.Nom;
  return nom;
}

RefPtr<IResultat> TUtilitaireEchangeMessage::ImprimerMessage(const String& AMessageHTML) {
  try {
    TRapport rapport;
    TOptionsRapport& options = rapport.Options();
    options.FOrientation = forms::poPortrait;
    options.FAvecNomEtablissement = true;
    options.FAvecPage = false;
    options.FMargesPage.SetGauche(2.0);
    options.FMargesPage.SetDroite(2.0);
    options.FNomDuJob = NomDuJob(FGestionEchangeMessage->GetNomDuJob(), FGestionEchangeMessage->GetDestinataire());
    // Registered with the report, which frees it.
    new TImprimableEchangeMessage(&rapport, AMessageHTML);
    TCibleRapportPDF cible(&rapport);
    cible.OptionsPDF().FOuvertureFichier = true;
    rapport.SetCibleRapport(&cible, impCiblePDF);
    rapport.Lancer();
    // The target is a local declared after the report, so it is destroyed first; detaching it once
    // the run is over keeps the report from pointing to it during its own destruction.
    rapport.SetCibleRapport(nullptr, impCibleAucune);
    return {};
  } catch (const std::exception& e) {
    return ErreurDe(e);
  }
}

String TUtilitaireEchangeMessage::TexteBrut(const String& AMessageHTML) {
  THtmlDocument document;
  document.SetHTMLString(AMessageHTML);
  return document.ToPlainText(u" ");
}

RefPtr<IResultat> TUtilitaireEchangeMessage::ConvertirVersPressePapier(const String& AMessageHTML) {
  try {
    // Only plain text is put there, so the formatting of the HTML is lost on pasting.
    forms::Clipboard()->SetAsText(TexteBrut(AMessageHTML));
    return {};
  } catch (const std::exception& e) {
    return ErreurDe(e);
  }
}

// ---- TImprimableEchangeMessage

TImprimableEchangeMessage::TImprimableEchangeMessage(TRapport* ARapport, const String& AMessageHTML)
    : TImprimable(ARapport), FMessageHTML(AMessageHTML) {}

TImprimableEchangeMessage::~TImprimableEchangeMessage() = default;

void TImprimableEchangeMessage::InitialiserImpression() {
  // ApresBloc sets this flag after a block, and EstTermine reports it; without the reset, a second
  // run of the same printable would count as finished before drawing anything.
  FTermine = false;
  TImprimable::InitialiserImpression();
}

bool TImprimableEchangeMessage::ImprimerBloc(TBlocImpression& ABloc, bool APageVierge) {
  (void)APageVierge;
  // Parsed again at each call and drawn from its start: no position in the text is kept between
  // blocks.
  THtmlDocument document;
  document.SetHTMLString(FMessageHTML);
  // Must precede the GetLignes call, so that the rectangle is not worked out from a zero cell
  // height; a height already set is kept.
  if (ABloc.HauteurCellule() == 0) ABloc.SetHauteurCellule(-1);
  const forms::TRect place = ABloc.GetLignes(ABloc.NumLigneRef, ABloc.NbLignesLibres());
  TypeDrawErrors erreurs;
  document.Draw(ABloc.Canvas, place, TypeDrawOptions{doPrintMode}, erreurs);
  // Only deNotFinished makes the answer false; any other drawing error still counts as printed.
  return !erreurs.Contains(deNotFinished);
}
