/*
 * Shows a message in an HTML viewer with buttons to send or print it, and composes the letter and
 * box for a new PIN code. CreerFrameCodePIN prepares one text per channel, and the constructor
 * shows a button only if its text and its channel allow it. The mail, print and copy handlers pass
 * their text to FUtilitaire and display the result they get back, if there is one. The frame's
 * height depends on its content, so it is computed once there is a parent and again when the
 * density changes.
 */
#include "userscreens/users/Frame_EchangeMessage.h"

#include <array>
#include <memory>

#include "application/information/I_InformationApplication.h"
#include "application/information/ProduitsNorvane.h"
#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/dialogs/NVMessages.h"
#include "controls/html/NVHTMLViewer.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "drawing/html/NVHTMLUtils.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

constexpr TypeCodeChar kGlypheImprimer = 61487;
constexpr TypeCodeChar kGlypheMail = 61946;
constexpr TypeCodeChar kGlypheSMS = 61707;
// At 96 PPI.
constexpr int kLargeurFrame = 440;
constexpr int kHauteurBouton = 26;

// Builds the result in one pass and never searches the inserted text again, so replacing "&" by
// "&amp;" ends although the replacement holds an "&". AQuoi must not be empty, or the search
// position would never advance.
void Remplacer(String& ATexte, StringView AQuoi, StringView APar) {
  String r;
  r.reserve(ATexte.size());
  size_t debut = 0;
  for (size_t i = ATexte.find(AQuoi); i != String::npos; i = ATexte.find(AQuoi, debut)) {
    r.append(ATexte, debut, i - debut);
    r.append(APar);
    debut = i + AQuoi.size();
  }
  // Copies what follows the last match, or the whole text when there was none.
  r.append(ATexte, debut, String::npos);
  ATexte = std::move(r);
}

// The information box of a message frame: the frame sizes itself at each
// density; the box follows it.
class TNVInformationEchangeMessage : public TNVInformation {
  NV_OBJET(TNVInformationEchangeMessage, TNVInformation);

 public:
  using TNVInformation::TNVInformation;
  void ChangeScale(int M, int D, bool AIsDpiChange) override {
    // The inherited scaling goes first, because the width and height read below have to be those
    // of the new density.
    TNVInformation::ChangeScale(M, D, AIsDpiChange);
    if (M == D || !Controle()) return;
    SetTailleControle(Controle()->Width(), Controle()->Height());
  }
};

}  // namespace

String EchapperLettre(StringView ATexte) {
  String s(ATexte);
  // The ampersand has to be first: "a<b" becomes "a&lt;b", but if "<" were replaced earlier, this
  // step would turn that into "a&amp;lt;b". Quotes are not replaced, so the result suits element
  // text, not attribute values.
  Remplacer(s, u"&", u"&amp;");
  Remplacer(s, u"<", u"&lt;");
  Remplacer(s, u">", u"&gt;");
  // Comes last, otherwise the brackets of the inserted tag would be escaped too. A line feed
  // without a carriage return is left alone.
  Remplacer(s, u"\r\n", u"<br>\r\n");
  return s;
}

// The connected server's product takes precedence over the application's own. With neither, the
// name is empty and the letter is still composed.
String NomProduitPourLettre(IInformationApplication* AInformationApplication) {
  RefPtr<IInfosServeurConnecte> serveur;
  if (TSingletonDictionnaireExtensions::TryGet(serveur) && serveur)
    return NomAffichageProduit(static_cast<TypeProduitNorvane>(serveur->GetProduitServeur()));
  if (!AInformationApplication) return String();
  return NomAffichageProduit(AInformationApplication->GetProduit());
}

String TexteLettreCodePIN(const String& ACode, const typeInfoDestinataireEchange& ADestinataire,
                          const String& ANomProduit) {
  // Trim removes the space left at either end by a missing title or last name. A missing first
  // name leaves two spaces in the middle, which HTML shows as one.
  const String salutation =
      Trim(Format(u"%s %s %s", {ADestinataire.Civilite, ADestinataire.Prenom, ADestinataire.Nom}));
  // The code comes from the controller: digits, escaped all the same so that
  // nothing it holds can change the letter's markup.
  const String code = Format(u"<strong>%s</strong>", {HtmlEncode(ACode)});
  // The order of escaping and formatting differs on purpose. The product name is plain text, so it
  // is inserted first and escaped with its sentence; the code already carries its strong tags, so
  // its sentence is escaped before the code goes in.
  return Format(u"<p>%0:s,</p><p><br/>%1:s</p><p>%2:s</p><p>%3:s</p><p><br/>%4:s<br/>&nbsp;&nbsp;%5:s</p>",
                {EchapperLettre(salutation), EchapperLettre(Format(LoadResString(SLettrePINReinitialise), {ANomProduit})),
                 Format(EchapperLettre(LoadResString(SLettrePINNouveauCode)), {code}),
                 EchapperLettre(LoadResString(SLettrePINModifier)), EchapperLettre(LoadResString(SLettrePINCordialement)),
                 EchapperLettre(LoadResString(SLettrePINAdministrateur))});
}

String TexteBoiteCodePIN(const String& ACode) {
  const String champ = Format(
      u"<input type=\"text\" value=\"%s\" readonly style=\"color: blue; font-size: 9pt; font-weight: bold;\"/>",
      {HtmlEncode(ACode)});
  // The button's name is the link with HTMLViewerMessageButtonClick, which recognises the copy
  // button by kNomBoutonCopie alone.
  return Format(
      u"<div style=\"font-weight: bold;\">%s</div><br /><div><span style=\"margin-right: 6px;\">%s</span>%s<input "
      u"type=\"button\" name=\"%s\" value=\"%s\" style=\"margin-left: 3px;\"/></div><br />%s",
      {HtmlEncode(LoadResString(SCodePINReinitialise)), TextToHtml(Format(LoadResString(SCodePINLibelle), {String()})),
       champ, String(kNomBoutonCopie), LoadResString(SCodePINCopier), TextToHtml(LoadResString(SCodePINExplication))});
}

// ---- TFrameEchangeMessage

TFrameEchangeMessage::TFrameEchangeMessage(TComponent* AOwner, const String& AObjet, const String& AHTMLAffiche,
                                           RefPtr<IGestionEchangeMessage> AGestionEchangeMessage,
                                           const TEchangeMessageStringArray& ATextes)
    : TNVSkinFrame(AOwner), FObjet(AObjet), FTextes(ATextes) {
  // AGestionEchangeMessage must not be null: the recipient and the sending abilities are read from
  // it below without a test.
  FUtilitaire = std::make_unique<TUtilitaireEchangeMessage>(AGestionEchangeMessage);
  SetBounds(0, 0, kLargeurFrame, 200);

  HTMLViewerMessage = new TNVHTMLViewer(this);
  HTMLViewerMessage->SetParent(this);
  HTMLViewerMessage->SetBounds(0, 0, kLargeurFrame, 100);
  HTMLViewerMessage->SetAlign(alTop);
  HTMLViewerMessage->OnButtonClick =
      TNVHTMLViewerInlineEvent(this, &TFrameEchangeMessage::HTMLViewerMessageButtonClick);

  BtnImprimer = CreerBouton(kGlypheImprimer, LoadResString(SEchangeGenererPDF));
  BtnImprimer->OnClick = TNotifyEvent(this, &TFrameEchangeMessage::BtnImprimerClick);
  BtnMail = CreerBouton(kGlypheMail, LoadResString(SEchangeEnvoyerParEMail));
  BtnMail->OnClick = TNotifyEvent(this, &TFrameEchangeMessage::BtnMailClick);
  BtnSMS = CreerBouton(kGlypheSMS, LoadResString(SEchangeEnvoyerParSMS));

  const typeInfoDestinataireEchange destinataire = AGestionEchangeMessage->GetDestinataire();
  // A sending button needs a text, a service able to send and a recipient who accepts that
  // channel; mail also needs a usable address. Printing needs only its text.
  BtnSMS->SetVisible(!FTextes[gem_SMS].empty() && AGestionEchangeMessage->PeutEnvoyerSMS() && destinataire.AccepteSMS);
  BtnMail->SetVisible(!FTextes[gem_Mail].empty() && AGestionEchangeMessage->PeutEnvoyerMail() &&
                      destinataire.AccepteMail && TOutilsAdresseMail::EstUtilisable(destinataire.AdresseMail));
  BtnImprimer->SetVisible(!FTextes[gem_Impression].empty());

  HTMLViewerMessage->SetHTML(AHTMLAffiche);
  // Measured once placed: a window made before the frame has a parent would
  // stay a window of its own.
}

TFrameEchangeMessage::~TFrameEchangeMessage() = default;

TNVFlatBoutonImage* TFrameEchangeMessage::CreerBouton(TypeCodeChar AGlyphe, const String& ACaption) {
  auto* bouton = new TNVFlatBoutonImage(this);
  bouton->SetParent(this);
  // The top of 1000 places a new button below the controls already there until AjusterHauteur sets
  // the final order. The height follows the density: 26 at 96 PPI, 39 at 144.
  bouton->SetBounds(0, 1000, kLargeurFrame, MulDiv(kHauteurBouton, CurrentPPI(), 96));
  bouton->SetAlign(alTop);
  bouton->SetArdelFontCode(AGlyphe, clNone);
  bouton->SetCaptionLayout(ftlRight);
  bouton->SetCaption(u"  " + ACaption);
  return bouton;
}

// Each step uses the one before: the document is measured at the current width, the viewer takes
// that height plus a margin (4 at 96 PPI, 6 at 144), the controls are put in order, and only then
// is the frame's height taken from its content.
void TFrameEchangeMessage::AjusterHauteur() {
  TRect taille;
  HTMLViewerMessage->CalculerTailleDocument(taille, ClientWidth());
  HTMLViewerMessage->SetHeight(taille.Height() + MulDiv(4, CurrentPPI(), 96));
  HTMLViewerMessage->Relayout(0);
  // This is the order on screen, with mail before printing, whereas the constructor creates the
  // print button first.
  const std::array<TControl*, 4> ordre{HTMLViewerMessage, BtnMail, BtnImprimer, BtnSMS};
  OrdonnerControlesAlignes(ordre);
  SetHeight(CalculerTailleContenu(this, false).cy);
}

void TFrameEchangeMessage::SetParent(TWinControl* AParent) {
  TNVSkinFrame::SetParent(AParent);
  // The inherited call has attached the frame by now, so the viewer can be measured. A null parent
  // means the frame is being detached, and nothing is measured.
  if (AParent) AjusterHauteur();
}

void TFrameEchangeMessage::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinFrame::ChangeScale(M, D, AIsDpiChange);
  // The viewer test covers a scaling that arrives before the constructor has made it.
  if (M != D && HTMLViewerMessage) AjusterHauteur();
}

void TFrameEchangeMessage::BtnMailClick(TObject*) {
  // One sending per box.
  BtnMail->SetEnabled(false);
  // The button was disabled before this call and is not enabled again, whatever the result says.
  RefPtr<IResultat> resultat = FUtilitaire->EnvoyerMessageParMail(FObjet, FTextes[gem_Mail]);
  if (resultat) AfficherResultat(resultat.get(), LoadResString(SEchangeTitreEnvoiEMails));
}

void TFrameEchangeMessage::BtnImprimerClick(TObject*) {
  // The print button stays enabled, so the letter can be produced again. Here a returned object is
  // treated as a failure, and none means success.
  RefPtr<IResultat> erreur = FUtilitaire->ImprimerMessage(FTextes[gem_Impression]);
  if (erreur) AfficherResultat(erreur.get(), LoadResString(SEchangeImpressionImpossible));
}

// Buttons of the document with another name are ignored. The clipboard receives the stored text,
// not what the viewer's input field holds.
void TFrameEchangeMessage::HTMLViewerMessageButtonClick(TNVCustomHTMLViewer*, THtmlInLine* AHtmlInline) {
  if (!AHtmlInline || AHtmlInline->FName != kNomBoutonCopie) return;
  RefPtr<IResultat> erreur = FUtilitaire->ConvertirVersPressePapier(FTextes[gem_PressePapier]);
  if (erreur) AfficherResultat(erreur.get());
}

// The frame is created without an owner, so it belongs to the caller. Mail and printing share the
// same letter, while the clipboard gets the bare code.
TFrameEchangeMessage* TFrameEchangeMessage::CreerFrameCodePIN(const String& ACode,
                                                              const typeInfoDestinataireEchange& ADestinataire,
                                                              RefPtr<IInformationApplication> AInformationApplication) {
  const String lettre = TexteLettreCodePIN(ACode, ADestinataire, NomProduitPourLettre(AInformationApplication.get()));
  TEchangeMessageStringArray textes;
  textes[gem_SMS] = String();
  textes[gem_Mail] = lettre;
  textes[gem_Impression] = lettre;
  textes[gem_PressePapier] = ACode;
  RefPtr<IStockageParametresInternet> stockage;
  // The result is not tested: without registered mail settings, stockage stays empty and is passed
  // on that way.
  TSingletonDictionnaireExtensions::TryGet(stockage);
  auto echange = New<TGestionEchangeMessagePIN>(AInformationApplication, ADestinataire, stockage);
  return TNVSkinFrame::Creer<TFrameEchangeMessage>(nullptr, LoadResString(SCodePINReinitialise), TexteBoiteCodePIN(ACode),
                                  RefPtr<IGestionEchangeMessage>(echange.get()), textes);
}

void TFrameEchangeMessage::AfficherNouveauCodePIN(const String& ACode, const typeInfoDestinataireEchange& ADestinataire,
                                                  RefPtr<IInformationApplication> AInformationApplication) {
  // Declared before the box so that it is destroyed after it: the box works on this frame until
  // its end.
  std::unique_ptr<TFrameEchangeMessage> frame(CreerFrameCodePIN(ACode, ADestinataire, AInformationApplication));
  std::unique_ptr<TNVInformationEchangeMessage> boite(TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformationEchangeMessage>(
      forms::Application()->MainForm(), frame.get()));
  boite->RestituerControleALaFin(nullptr, alNone);
  // Read after the box has received the frame, whose height is computed only when it gets a
  // parent.
  boite->SetTailleControle(frame->Width(), frame->Height());
  boite->SetEmpilable(true);
  boite->AjusterDisposition(false);
  boite->Afficher(true);
  // Ends the box explicitly while the frame still exists; the frame is then deleted by its own
  // pointer.
  boite.reset();
}
