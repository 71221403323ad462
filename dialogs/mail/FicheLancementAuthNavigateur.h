// The modal dialog shown while the user authorizes the program with the mail
// provider: the authorization address offered three ways (this workstation's
// browser, a QR code for another device, a copy), and meanwhile an HTTP
// request repeated at a fixed period until its answer says the wait is over.
//
// It knows nothing of OAuth: the token retriever gives the address, the
// request and the period, and reads the last answer once the dialog closes.
// An answer 428, or one whose body holds the JSON string
// "authorization_pending", keeps the polling; one holding "slow_down" keeps
// it too, 5 seconds slower (RFC 8628); any other answer ends the dialog with
// OK. Closing it interrupts the request in progress (Cancel).
#pragma once

#include <atomic>
#include <cstdint>

#include "controls/forms/NVSkinForm.h"
#include "foundation/system/I_Attente.h"
#include "internet/http/ClientHttp.h"

class TCustomTraceur;
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEdit;
class TNVGaugeInfinie;
class TNVHTMLViewer;
class TNVPanelTitre;
class TNVFlatBoutonImage;
class TTimer;
namespace forms {
class TImage;
}  // namespace forms

NV_RESOURCESTRING(SAuthNavTitre, u"Demande d'autorisation");
NV_RESOURCESTRING(SAuthNavPatience, u"En attente de l'authentification");
NV_RESOURCESTRING(SAuthNavAnnuler, u"Annuler ma demande");
NV_RESOURCESTRING(SAuthNavDepuisCePoste, u"Authentification depuis ce poste");
NV_RESOURCESTRING(SAuthNavNavigateur, u"Faire la demande depuis mon navigateur");
NV_RESOURCESTRING(SAuthNavAutreAppareil, u"Authentification depuis un autre appareil");
NV_RESOURCESTRING(SAuthNavQRCode, u"... en flashant le code ci-dessous ...");
NV_RESOURCESTRING(SAuthNavAdresse, u"... en recopiant l'adresse ci-dessous ...");
NV_RESOURCESTRING(SAuthNavCopier, u"Copier dans le presse-papier");
NV_RESOURCESTRING(SAuthNavErreurNavigateur, u"Impossible de lancer votre navigateur par défaut");

// The icon-font glyph of the copy button.
inline constexpr char16_t kGlypheCopierUrl = char16_t(59718);
// What a "slow_down" answer adds to the polling period.
inline constexpr uint32_t kRalentissementPollingMs = 5000;

class TFicheLancementAuthNavigateur : public TNVSkinForm {
  NV_OBJET(TFicheLancementAuthNavigateur, TNVSkinForm);

 public:
  TFicheLancementAuthNavigateur(TComponent* AOwner, StringView ACode, StringView AUrl, TClientHttp* AClientHttp,
                                IAttente* AAttente, StringView AParamUrl, bool AHttps, StringView AEntete,
                                const TBytes& ADonnees, uint32_t APeriodeMs, TCustomTraceur* ATraceur,
                                StringView AHtmlExplications);
  ~TFicheLancementAuthNavigateur() override;

  // The last answer polled.
  const String& StatutReponse() const { return FStatut; }
  const String& StrStatutReponse() const { return FStrStatut; }
  const String& TypeContenuReponse() const { return FTypeContenu; }
  const TBytes& Reponse() const { return FReponse; }
  const String& Code() const { return FCode; }
  const String& Url() const { return FUrl; }
  // The number of polls answered so far.
  int32_t NombrePolls() const { return FNombrePolls; }
  // A request runs (any thread may ask).
  bool RequeteEnCours() const { return FRequeteEnCours.load(); }

  // Interrupts the request in progress, if any.
  void InterrompreRequete();
  // Fits the explanation's height and the dialog's to their contents.
  void AjusterHauteur();

  // The handlers, public for the tests that drive the dialog.
  void tmPullTimer(TObject* ASender);
  void btnNavigateurClick(TObject* ASender);
  void btnCopierUrlClick(TObject* ASender);

  TTimer* tmPull = nullptr;
  TNVSkinPanel* PanelAnnuler = nullptr;
  TNVLabel* LabelPatience = nullptr;
  TNVGaugeInfinie* NVGauge = nullptr;
  TNVButton* btnAnnuler = nullptr;
  TNVHTMLViewer* HtlmViewerExplications = nullptr;
  TNVSkinPanel* PanelDemandes = nullptr;
  TNVLabel* LabelErreur = nullptr;
  TNVPanelTitre* LabelDepuisCePoste = nullptr;
  TNVButton* btnNavigateur = nullptr;
  TNVPanelTitre* LabelDepuisAutrePeripherique = nullptr;
  TNVLabel* LabelQRCode = nullptr;
  forms::TImage* imgFlashCode = nullptr;
  TNVLabel* LabelAdresse = nullptr;
  TNVEdit* edUrl = nullptr;
  TNVFlatBoutonImage* btnCopierUrl = nullptr;

 protected:
  void DoShow() override;
  void WndProc(forms::TMessage& AMessage) override;
  void DoClose(forms::TCloseAction& AAction) override;

 private:
  void Tracer();

  String FCode;
  String FUrl;
  TClientHttp* FClientHttp;
  RefPtr<IAttente> FAttente;
  String FParamUrl;
  bool FHttps;
  String FEntete;
  TBytes FDonnees;
  TCustomTraceur* FTraceur;
  String FHtmlExplications;
  String FStatut, FStrStatut, FTypeContenu;
  TBytes FReponse;
  TRequeteHttp* FRequete = nullptr;
  std::atomic<bool> FRequeteEnCours{false};
  bool FFermee = false;
  int32_t FNombrePolls = 0;
};
