/*
 * Offers an authorization address and repeats one POST request from a timer until an answer or the
 * user ends the wait. The constructor builds the whole dialog and starts the timer; each tick runs
 * tmPullTimer, which keeps the request on its own stack and publishes it through FRequete so that
 * closing the dialog can interrupt it. The request waits through TAttenteFicheAuth, whose
 * condition watches the modal result during that nested wait. The last answer stays in the fields
 * for whoever opened the dialog. Heights are fitted at creation, after the show and when the error
 * text appears.
 */
#include "dialogs/mail/FicheLancementAuthNavigateur.h"

#include <algorithm>
#include <string_view>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/waiting/NVGaugeInfinie.h"
#include "dialogs/mail/OutilsJetonsOAuth.h"
#include "foundation/diagnostics/Traces.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/controls/Image.h"
#include "platform/loop/Timer.h"

using namespace forms;

namespace {

constexpr UINT kMessageAjusterHauteur = WM_USER + 0x173;

// A plain byte search, without parsing JSON. The callers put the quotes in the pattern, so
// {"error":"slow_down"} matches while the bare word inside a sentence does not. An empty answer
// contains neither pattern.
bool ContientOctets(const TBytes& AReponse, std::string_view AMotif) {
  return std::search(AReponse.begin(), AReponse.end(), AMotif.begin(), AMotif.end()) != AReponse.end();
}

// The request's condition, met too once the dialog has a modal result: a modal
// form closes only when its loop gets the hand back, which the request's own
// nested wait holds until the server answers.
class TConditionAttenteFicheAuth : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionAttenteFicheAuth(IConditionFinDAttente* ACondition, TFicheLancementAuthNavigateur* AFiche)
      : TAvecInterfaces(true), FCondition(ACondition), FFiche(AFiche) {}
  bool EstRemplie(bool ATerminaison, bool AAutre) override {
    // Checked at each evaluation, so that a Cancel pressed during the wait reaches the request.
    // The answer remains that of the caller's condition: this wrapper never ends the wait by
    // itself.
    if (FFiche->ModalResult() != mrNone) FFiche->InterrompreRequete();
    return FCondition->EstRemplie(ATerminaison, AAutre);
  }

 private:
  IConditionFinDAttente* FCondition;
  TFicheLancementAuthNavigateur* FFiche;
};

// The dialog's wait service: the caller's, with the condition above.
class TAttenteFicheAuth : public TAvecInterfaces<TObjetInterfacable, IAttente> {
 public:
  TAttenteFicheAuth(IAttente* AAttente, TFicheLancementAuthNavigateur* AFiche)
      : TAvecInterfaces(true), FAttente(AAttente), FFiche(AFiche) {}
  void Reveiller() override { FAttente->Reveiller(); }
  void Attendre(IConditionFinDAttente* ACondition, int64_t AIntervalle) override {
    // One wrapper per wait; the local reference keeps it alive until Attendre returns, which is as
    // long as its raw pointer to the caller's condition has to be valid.
    RefPtr<IConditionFinDAttente> condition = New<TConditionAttenteFicheAuth>(ACondition, FFiche);
    FAttente->Attendre(condition.get(), AIntervalle);
  }
  bool AttenteEnCours() override { return FAttente->AttenteEnCours(); }
  TypeJetonFenetres DesactiverFenetres() override { return FAttente->DesactiverFenetres(); }
  void ReactiverFenetres(TypeJetonFenetres AJeton) override { FAttente->ReactiverFenetres(AJeton); }

 private:
  RefPtr<IAttente> FAttente;
  TFicheLancementAuthNavigateur* FFiche;
};

}  // namespace

// The order of the steps counts: the controls first, then their captions and texts, then
// AjusterHauteur, which measures them, and the timer last, so that no tick finds a dialog half
// built. The wait service receives "this" before the form is complete, which works because it
// merely stores the pointer.
TFicheLancementAuthNavigateur::TFicheLancementAuthNavigateur(
    TComponent* AOwner, StringView ACode, StringView AUrl, TClientHttp* AClientHttp, IAttente* AAttente,
    StringView AParamUrl, bool AHttps, StringView AEntete, const TBytes& ADonnees, uint32_t APeriodeMs,
    TCustomTraceur* ATraceur, StringView AHtmlExplications)
    : TNVSkinForm(AOwner, 1),
      FCode(ACode),
      FUrl(AUrl),
      FClientHttp(AClientHttp),
      FAttente(New<TAttenteFicheAuth>(AAttente, this)),
      FParamUrl(AParamUrl),
      FHttps(AHttps),
      FEntete(AEntete),
      FDonnees(ADonnees),
      FTraceur(ATraceur),
      FHtmlExplications(AHtmlExplications) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(440);
  SetClientHeight(520);

  HtlmViewerExplications = new TNVHTMLViewer(this);
  HtlmViewerExplications->SetParent(this);
  HtlmViewerExplications->SetAlign(alTop);
  HtlmViewerExplications->SetAlignWithMargins(true);
  HtlmViewerExplications->Margins().SetBounds(8, 8, 8, 0);
  HtlmViewerExplications->SetHeight(40);

  PanelDemandes = new TNVSkinPanel(this);
  PanelDemandes->SetParent(this);
  PanelDemandes->SetAlign(alTop);
  PanelDemandes->SetTop(100);
  PanelDemandes->SetHeight(372);

  LabelErreur = new TNVLabel(this);
  LabelErreur->SetParent(PanelDemandes);
  LabelErreur->SetBounds(8, 4, 424, 17);
  LabelErreur->SetWordWrap(true);
  LabelErreur->Font().SetColor(clRed);
  LabelErreur->SetVisible(false);

  LabelDepuisCePoste = new TNVPanelTitre(this);
  LabelDepuisCePoste->SetParent(PanelDemandes);
  LabelDepuisCePoste->SetBounds(8, 8, 424, 24);
  btnNavigateur = new TNVButton(this);
  btnNavigateur->SetParent(PanelDemandes);
  btnNavigateur->SetBounds(20, 40, 260, 26);

  LabelDepuisAutrePeripherique = new TNVPanelTitre(this);
  LabelDepuisAutrePeripherique->SetParent(PanelDemandes);
  LabelDepuisAutrePeripherique->SetBounds(8, 80, 424, 24);
  LabelQRCode = new TNVLabel(this);
  LabelQRCode->SetParent(PanelDemandes);
  LabelQRCode->SetBounds(20, 112, 400, 17);
  imgFlashCode = new TImage(this);
  imgFlashCode->SetParent(PanelDemandes);
  imgFlashCode->SetBounds(140, 134, 160, 160);
  imgFlashCode->SetStretch(true);
  LabelAdresse = new TNVLabel(this);
  LabelAdresse->SetParent(PanelDemandes);
  LabelAdresse->SetBounds(20, 304, 400, 17);
  edUrl = new TNVEdit(this);
  edUrl->SetParent(PanelDemandes);
  edUrl->SetBounds(20, 328, 372, 23);
  edUrl->SetReadOnly(true);
  btnCopierUrl = new TNVFlatBoutonImage(this);
  btnCopierUrl->SetParent(PanelDemandes);
  btnCopierUrl->SetBounds(398, 328, 24, 23);

  PanelAnnuler = new TNVSkinPanel(this);
  PanelAnnuler->SetParent(this);
  PanelAnnuler->SetAlign(alTop);
  // Like the 100 given to PanelDemandes, this top only sets the stacking order of the top-aligned
  // panels; the alignment then computes the real position.
  PanelAnnuler->SetTop(500);
  PanelAnnuler->SetAlignWithMargins(true);
  PanelAnnuler->Margins().SetBounds(0, 4, 0, 8);
  PanelAnnuler->SetHeight(64);
  LabelPatience = new TNVLabel(this);
  LabelPatience->SetParent(PanelAnnuler);
  LabelPatience->SetBounds(20, 4, 300, 17);
  NVGauge = new TNVGaugeInfinie(this);
  NVGauge->SetParent(PanelAnnuler);
  NVGauge->SetBounds(20, 26, 250, 16);
  NVGauge->SetCouleurFond(clWhite);
  NVGauge->SetNbImage(3);
  NVGauge->SetCouleur(0x0000FF);
  NVGauge->SetStartAuto(true);
  btnAnnuler = new TNVButton(this);
  btnAnnuler->SetParent(PanelAnnuler);
  btnAnnuler->SetBounds(282, 22, 140, 26);
  // mrCancel is what the wait condition and tmPullTimer look at to know that the user gave up;
  // SetCancel gives the Escape key the same effect.
  btnAnnuler->SetModalResult(mrCancel);
  btnAnnuler->SetCancel(true);

  tmPull = new TTimer(this);

  // What the form's creation does.
  SetCaption(LoadResString(SAuthNavTitre));
  LabelPatience->SetCaption(LoadResString(SAuthNavPatience));
  btnAnnuler->SetCaption(LoadResString(SAuthNavAnnuler));
  LabelDepuisCePoste->SetCaption(LoadResString(SAuthNavDepuisCePoste));
  btnNavigateur->SetCaption(LoadResString(SAuthNavNavigateur));
  LabelDepuisAutrePeripherique->SetCaption(LoadResString(SAuthNavAutreAppareil));
  LabelQRCode->SetCaption(LoadResString(SAuthNavQRCode));
  LabelAdresse->SetCaption(LoadResString(SAuthNavAdresse));
  HtlmViewerExplications->SetHTML(FHtmlExplications);
  btnCopierUrl->SetArdelFontCode(kGlypheCopierUrl, clBlack);
  btnCopierUrl->SetHint(LoadResString(SAuthNavCopier));
  btnCopierUrl->SetShowHint(true);
  edUrl->SetText(FUrl);
  DessinerCodeQR(FUrl, imgFlashCode->Picture().Bitmap());
  btnNavigateur->OnClick = TNotifyEvent(this, &TFicheLancementAuthNavigateur::btnNavigateurClick);
  btnCopierUrl->OnClick = TNotifyEvent(this, &TFicheLancementAuthNavigateur::btnCopierUrlClick);
  AjusterHauteur();
  // The first poll comes one full period after the timer starts, not at once.
  tmPull->SetInterval(APeriodeMs);
  tmPull->SetOnTimer(TNotifyEvent(this, &TFicheLancementAuthNavigateur::tmPullTimer));
  tmPull->SetEnabled(true);
}

// FRequete is set only while tmPullTimer is executing its request, so outside a poll this does
// nothing.
void TFicheLancementAuthNavigateur::InterrompreRequete() {
  if (FRequete) FRequete->Interrompre();
}

TFicheLancementAuthNavigateur::~TFicheLancementAuthNavigateur() {
  InterrompreRequete();
  tmPull->SetEnabled(false);
}

// Can be called again at will: each height is computed from the present layout, and the shift of
// the controls is zero once they are in place.
void TFicheLancementAuthNavigateur::AjusterHauteur() {
  TRect r;
  const int largeur = ClientWidth() - HtlmViewerExplications->Margins().Left() -
                      HtlmViewerExplications->Margins().Right();
  // Measured at the viewer's own width, less the room of a scroll bar that
  // the fitted height will not need.
  HtlmViewerExplications->CalculerTailleDocument(r, std::max(largeur, HtlmViewerExplications->Width()));
  // The document's height, the viewer's border and a little air.
  HtlmViewerExplications->SetHeight(std::max(0, r.Bottom) + HtlmViewerExplications->Height() -
                                    HtlmViewerExplications->ClientHeight() + 4);
  // Laid out again for the new height (the scroll bar it needed at first goes).
  HtlmViewerExplications->Relayout(0);
  // Without an error the title belongs at 8 (4 + 4), where the constructor put it, so nothing
  // moves. With an error label at 4 and 17 high, bas is 25 and the controls move down by 17; a
  // second call finds the title at 25 and moves nothing.
  int bas = 4;
  if (LabelErreur->Visible()) bas = LabelErreur->Top() + LabelErreur->Height() + 4;
  // The requests' controls move down below the error text when it shows.
  const int decalage = bas - LabelDepuisCePoste->Top() + (LabelErreur->Visible() ? 0 : 4);
  if (decalage != 0) {
    for (int i = 0; i < PanelDemandes->ControlCount(); ++i) {
      TControl* c = PanelDemandes->Controls(i);
      if (c != LabelErreur) c->SetTop(c->Top() + decalage);
    }
  }
  PanelDemandes->SetHeight(edUrl->Top() + edUrl->Height() + 12);
  // The panels stack from the top: the dialog ends below the cancel panel and
  // its margins, whether or not the alignment has run again yet.
  TControl* pile[] = {HtlmViewerExplications, PanelDemandes, PanelAnnuler};
  // For instance, a viewer 60 high with its top margin of 8, a request panel of 363 and a cancel
  // panel of 64 with margins of 4 and 8 give a client height of 507.
  int hauteur = 0;
  for (TControl* c : pile) {
    hauteur += c->Height();
    if (c->AlignWithMargins()) hauteur += c->Margins().Top() + c->Margins().Bottom();
  }
  SetClientHeight(hauteur);
}

void TFicheLancementAuthNavigateur::DoShow() {
  TNVSkinForm::DoShow();
  // The dialog's frame is put on after this: fit once it is there.
  PostMessage(Handle(), kMessageAjusterHauteur, 0, 0);
}

void TFicheLancementAuthNavigateur::WndProc(TMessage& AMessage) {
  // The message is the dialog's own, posted by DoShow, and is not passed on to the base class.
  if (AMessage.Msg == kMessageAjusterHauteur) {
    AjusterHauteur();
    return;
  }
  TNVSkinForm::WndProc(AMessage);
}

void TFicheLancementAuthNavigateur::DoClose(TCloseAction& AAction) {
  // Set before the interruption: if that makes Executer throw in tmPullTimer, its handler must
  // already see a closed dialog and stay silent.
  FFermee = true;
  InterrompreRequete();
  tmPull->SetEnabled(false);
  TNVSkinForm::DoClose(AAction);
}

void TFicheLancementAuthNavigateur::tmPullTimer(TObject*) {
  // The request's wait lets messages through, so the timer can tick again before the answer. Such
  // a tick is dropped, which keeps one request at a time and leaves FRequete pointing at the right
  // one.
  if (FRequete) return;
  {
    TRequeteHttp requete(FClientHttp, FAttente.get(), u"POST", FParamUrl, FHttps, false, u"HTTP/1.1");
    // The pointer refers to a local object, so both ways out below reset it before the request is
    // destroyed.
    FRequete = &requete;
    FRequeteEnCours = true;
    try {
      requete.Executer(FDonnees, FEntete);
      FStatut = requete.StatutReponse();
      FStrStatut = requete.StrStatutReponse();
      FTypeContenu = requete.TypeMimeReponse();
      FReponse = requete.Reponse();
    } catch (...) {
      // On a real failure the exception goes on to the caller, the poll is not counted and the
      // timer stays enabled, so the next tick tries again.
      FRequete = nullptr;
      FRequeteEnCours = false;
      // The interruption of a dialog that closes is no error.
      if (FFermee || ModalResult() != mrNone) return;
      throw;
    }
    FRequete = nullptr;
    FRequeteEnCours = false;
  }
  ++FNombrePolls;
  Tracer();
  // The dialog may have been cancelled while the answer was arriving. Leaving here keeps mrCancel
  // from being replaced by mrOk below.
  if (FFermee || ModalResult() != mrNone) return;
  // Tested before the status, since a "slow_down" sent with a status such as 400 would otherwise
  // end the wait. The increase adds up: 5000 ms becomes 10000, then 15000 after a second such
  // answer.
  if (ContientOctets(FReponse, "\"slow_down\"")) {
    // The server asks for a longer period: the same wait, 5 seconds slower.
    tmPull->SetInterval(tmPull->Interval() + kRalentissementPollingMs);
    return;
  }
  // mrOk means that a final answer came, not that access was granted: a 200 and a refusal both end
  // here, and the caller has to read the status and the body. The timer is stopped first so that
  // no further poll overwrites that answer.
  if (FStatut != u"428" && !ContientOctets(FReponse, "\"authorization_pending\"")) {
    tmPull->SetEnabled(false);
    SetModalResult(mrOk);
  }
}

// Called once per completed poll, before its answer is interpreted, so the final answer is traced
// as well.
void TFicheLancementAuthNavigateur::Tracer() {
  if (!FTraceur) return;
  FTraceur->TracerChaine(u"[TFicheLancementAuthNavigateur.tmPullTimer]");
  FTraceur->TracerChaine(FStatut + u", " + FTypeContenu);
  // Tokens and codes never go to a trace.
  FTraceur->TracerChaine(MasquerSecretsTrace(FromUtf8(std::string(FReponse.begin(), FReponse.end()))));
}

void TFicheLancementAuthNavigateur::btnNavigateurClick(TObject*) {
  // A web address goes to the desktop's browser through the link opener (a
  // process launch would look for a program of that name).
  if (OuvrirLienInternet(FUrl)) return;
  // Reached only when the link could not be opened. Showing the label changes the layout, hence
  // the new fit, which moves the other controls below it.
  LabelErreur->SetCaption(LoadResString(SAuthNavErreurNavigateur));
  LabelErreur->SetVisible(true);
  AjusterHauteur();
}

void TFicheLancementAuthNavigateur::btnCopierUrlClick(TObject*) { Clipboard()->SetAsText(FUrl); }
