/*
 * Edits the OAuth settings of one SMTP account and puts them to work at once: it obtains tokens,
 * refreshes them and sends a test mail. The constructor first settles the data (predefined
 * applications, then the configuration to start from), next builds the controls in code, and last
 * loads and arranges them. From then on FScenario and FUtiliserAppPredefinie decide which
 * application and endpoint count, and the click handlers change these two before controls are
 * reloaded, shown or hidden. LireControles is the way back: it runs before a token operation, a
 * test or GetConfigOAuth, so the working configuration lags behind the edits until then.
 */
#include "dialogs/mail/FicheConfigOAuthSmtp.h"

#include <array>

#include "application/information/I_InformationApplication.h"
#include "application/information/ImplInformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "communication/security/Brouillage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/mail/OutilsJetonsOAuth.h"
#include "dialogs/mail/RecuperateurJetonsOAuth2ClientGraphique.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "foundation/system/OuvertureShell.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "internet/mailstorage/ImplProtectionEnvoiCasParCas.h"
#include "internet/sending/ImplConvertisseurEMail.h"
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"
#include "internet/sending/TestParametresSMTP.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "serialisation/objects/Resultat.h"

using namespace forms;

namespace {

// The Microsoft identity platform and the resource of Office 365 Outlook.
constexpr char16_t kHoteIdentiteMicrosoft[] = u"https://login.microsoftonline.com";
// Two scopes separated by a space. offline_access asks the platform for a refresh token beside the
// access token; without it ActualiserJetons would have nothing to renew from.
constexpr char16_t kEtendueSmtpOffice365[] = u"https://outlook.office.com/SMTP.Send offline_access";
// The two e-mail domains of the Italian ministry in charge of schools.
constexpr std::array<const char16_t*, 2> kDomainesMinistere = {u"@istruzione.it", u"@posta.istruzione.it"};
// Goes only into the code grant entry of the ministry's application; the Norvane entries are built
// with an empty secret.
String SecretClientMinistereEnClair() {
  return ValeurOAuthReglable(u"SecretClientMinistere", u"Qv7~hN2.kZp4-RtX9wLm_3sYb8cF6gJd");
}

// The other widths derive from this one. A group is 640 - 16 = 624 wide, and the identifier edit
// in it 624 - 116 = 508, from 104 to 612, which leaves 12 at the right.
constexpr int kLargeurFicheOAuth = 640;

// AOwner is the form, while AParent is the group or panel the control sits in; the bounds count
// from the parent's corner.
template <typename T>
T* CreerDansOAuth(TComponent* AOwner, TWinControl* AParent, int AGauche, int AHaut, int ALargeur, int AHauteur) {
  auto* c = new T(AOwner);
  c->SetParent(AParent);
  c->SetBounds(AGauche, AHaut, ALargeur, AHauteur);
  return c;
}

// Takes a height only, since a top-aligned panel gets its width from its parent. The stacking
// order is settled later, in MajVisibilite.
TNVSkinPanel* PanneauHautOAuth(TComponent* AOwner, TWinControl* AParent, int AHauteur) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  p->SetAlign(alTop);
  p->SetHeight(AHauteur);
  return p;
}

// A caption above an edit, in a panel stacked from the top.
TNVEdit* EditAvecLibelleOAuth(TComponent* AOwner, TWinControl* AParent, TNVSkinPanel*& APanneau, StringView ALibelle) {
  // The panel goes back to the caller by reference because MajVisibilite hides the panel, and
  // caption and edit leave together. The caption fills 2 to 19 and the edit 20 to 43 of the 46 in
  // height.
  APanneau = PanneauHautOAuth(AOwner, AParent, 46);
  auto* l = CreerDansOAuth<TNVLabel>(AOwner, APanneau, 12, 2, kLargeurFicheOAuth - 24, 17);
  l->SetCaption(String(ALibelle));
  return CreerDansOAuth<TNVEdit>(AOwner, APanneau, 12, 20, kLargeurFicheOAuth - 24, 23);
}

bool FinitParSansCasseOAuth(StringView ATexte, StringView AFin) {
  // Must come before the subtraction below, whose unsigned result would wrap round for a text
  // shorter than the ending.
  if (ATexte.size() < AFin.size()) return false;
  const StringView fin = ATexte.substr(ATexte.size() - AFin.size());
  for (size_t i = 0; i < fin.size(); ++i) {
    char16_t a = fin[i], b = AFin[i];
    // Small letters lie 32 above capitals: 'I' is 73 and becomes 105, 'i'. Accented letters fall
    // outside the test and must match exactly.
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    if (a != b) return false;
  }
  return true;
}

// With equal lengths the ending is the whole text, so the comparison above covers all of it.
bool MemeTexteSansCasseOAuth(StringView A, StringView B) { return A.size() == B.size() && FinitParSansCasseOAuth(A, B); }

// Wraps a plain text as an enciphered login with no comparison option set. The comparisons in this
// dialog are made on what GetValeur returns, not on these objects.
TypeLoginChiffre LoginStrictOAuth(StringView ATexte) {
  TypeLoginChiffre r;
  r.FValeurChiffree = ChiffrerTexteBrouille(ATexte);
  r.FModeComparaison = TCompareOptions{};
  return r;
}

// ARacine is the tenant part of the path: "/common" with the code grant gives
// "/common/oauth2/v2.0/authorize" after the host. The result still has to go through
// InitialiserValeursChiffrees, which the constructor does for both entries.
TypeConfigOAuthSmtp ConfigPredefinieOAuth(TypeScenarioOAuth AScenario, StringView ARacine, StringView AIdClient,
                                          StringView ASecret) {
  TypeConfigOAuthSmtp c;
  c.Scenario = AScenario;
  c.IdClient = LoginStrictOAuth(AIdClient);
  c.SecretClient = TypeMotDePasseChiffre::Create(ASecret);
  const String racine = String(kHoteIdentiteMicrosoft) + String(ARacine);
  // Only the endpoint of the given scenario is filled. The other stays empty, so loading this
  // configuration also empties the edit of the other endpoint.
  if (AScenario == soaCodeGrant)
    c.PointTermAutorisation = racine + u"/oauth2/v2.0/authorize";
  else
    c.PointTermPeripherique = racine + u"/oauth2/v2.0/devicecode";
  // Both grants end at the token endpoint, one with an authorization code, the other with a device
  // code.
  c.PointTermJeton = racine + u"/oauth2/v2.0/token";
  c.Etendue = kEtendueSmtpOffice365;
  // Not the final value for the code grant: the constructor turns PKCE on there. The device grant
  // has no authorization code for PKCE to protect.
  c.Pkce = false;
  return c;
}

}  // namespace

// Also the mark by which a stored configuration is recognised as using the predefined application.
// Settings saved under another value open as the user's own application.
String IdClientOAuthNorvane() {
  return ValeurOAuthReglable(u"IdClientNorvane", u"8c6f2d0e-3b71-4f5a-9e42-1d7a0c95b6e3");
}
// Offered for the code grant alone, together with the ministry's secret; no device grant entry is
// made for it.
String IdClientOAuthMinistere() {
  return ValeurOAuthReglable(u"IdClientMinistere", u"f41b9a27-6cd3-48e0-b215-7e08d93c4a6f");
}

// ASessionHttp and ATraceur are kept as bare pointers and must outlive the form. ASessionHttp may
// be null: the form still opens, and a token operation then ends in a message.
TFicheConfigOAuthSmtp::TFicheConfigOAuthSmtp(TComponent* AOwner, IInformationApplication* AInformationApplication,
                                             TSessionClientsHttp* ASessionHttp, IAttente* AAttente,
                                             const TypeParametresSmtp& AParametresSmtp, StringView AUrlPasserelle,
                                             bool AChoixScenario, TCustomTraceur* ATraceur)
    : TNVSkinForm(AOwner, 1),
      FInformationApplication(AInformationApplication),
      FSessionHttp(ASessionHttp),
      FAttente(AAttente),
      FParametresSmtp(AParametresSmtp.Dupliquer()),
      FUrlPasserelle(AUrlPasserelle),
      FChoixScenario(AChoixScenario),
      FTraceur(ATraceur) {
  // Comes before the first GetValeur on the copy. The predefined entries and the blank
  // configuration below get the same call before they are used.
  FParametresSmtp.InitialiserValeursChiffrees();
  TypeConfigOAuthSmtp& travail = FParametresSmtp.ConfigSmtp.ConfigOAuth;
  // Read once, and used three times: to recognise a ministry address, to accompany the token
  // requests, and to decide whether the test button appears.
  FLoginHint = FParametresSmtp.ConfigSmtp.Identifiant.GetValeur();

  const TypeLoginChiffre idNorvane = LoginStrictOAuth(IdClientOAuthNorvane());
  const TypeLoginChiffre idMinistere = LoginStrictOAuth(IdClientOAuthMinistere());
  // Removes identifier and secret when they belong to a predefined application that is not offered
  // for this account. Otherwise, say after a change of login from the ministry to another domain,
  // they would turn up in the edits as if they were the user's own.
  auto viderIdentifiantSi = [&](const TypeLoginChiffre& AId) {
    if (travail.IdClient.GetValeur() == AId.GetValeur()) {
      travail.IdClient = LoginStrictOAuth(u"");
      travail.SecretClient = TypeMotDePasseChiffre::Create(u"");
    }
  };
  if (MemeTexteSansCasseOAuth(FParametresSmtp.ConfigSmtp.NomServeur, kServeurSmtpOffice365)) {
    bool ministere = false;
    for (const char16_t* d : kDomainesMinistere) ministere = ministere || FinitParSansCasseOAuth(FLoginHint, d);
    // GetKeyState is negative while a key is down, so this holds only if Shift and Control are
    // both pressed as the form is created.
    const bool inverse = GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0;
    // The two keys swap the choice. Without them (inverse false) a ministry login gets the
    // ministry's application and any other login Norvane's; with them (inverse true) a ministry
    // login gets Norvane's and any other the ministry's.
    if (ministere == inverse) {
      FPredefinies[soaCodeGrant] = {true, ConfigPredefinieOAuth(soaCodeGrant, u"/common", IdClientOAuthNorvane(), u"")};
      FPredefinies[soaDeviceGrant] = {true,
                                      ConfigPredefinieOAuth(soaDeviceGrant, u"/common", IdClientOAuthNorvane(), u"")};
      FLibelleAppPredefinie = LoadResString(SOAuthAppNorvane);
      viderIdentifiantSi(idMinistere);
    } else {
      // "/organizations" admits work and school accounts only, where "/common" also admits
      // personal ones. The device grant entry keeps Existe at false, so that scenario has no
      // predefined application here.
      FPredefinies[soaCodeGrant] = {true, ConfigPredefinieOAuth(soaCodeGrant, u"/organizations",
                                                                IdClientOAuthMinistere(),
                                                                SecretClientMinistereEnClair())};
      FLibelleAppPredefinie = LoadResString(SOAuthAppMinistere);
      viderIdentifiantSi(idNorvane);
    }
  } else {
    // On any other server nothing is predefined: both entries keep Existe at false, and neither
    // identifier may stay behind.
    viderIdentifiantSi(idNorvane);
    viderIdentifiantSi(idMinistere);
  }
  FPredefinies[soaCodeGrant].Config.Pkce = true;
  for (auto& p : FPredefinies) p.Config.InitialiserValeursChiffrees();
  // Tested after the clearing above, so that a configuration it leaves empty is filled too.
  // travail is a reference, so the assignments below write into FParametresSmtp itself.
  if (travail.EstVide()) {
    if (FPredefinies[soaCodeGrant].Existe) {
      travail = FPredefinies[soaCodeGrant].Config.Dupliquer();
    } else {
      // Without a predefined application the dialog starts on an empty code grant with PKCE on,
      // for the user to fill in.
      travail = TypeConfigOAuthSmtp{};
      travail.Scenario = soaCodeGrant;
      travail.Pkce = true;
      travail.InitialiserValeursChiffrees();
    }
  }

  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(kLargeurFicheOAuth);

  // The 16 are the left and right margins of 8 given to the three groups further down.
  const int largeurGroupe = kLargeurFicheOAuth - 16;
  gbScenario = new TNVGroupBox(this);
  gbScenario->SetParent(this);
  gbScenario->SetAlign(alTop);
  gbScenario->SetHeight(70);
  rbCodeGrant = CreerDansOAuth<TNVRadioButton>(this, gbScenario, 12, 20, largeurGroupe - 24, 20);
  rbDeviceGrant = CreerDansOAuth<TNVRadioButton>(this, gbScenario, 12, 44, largeurGroupe - 24, 20);
  // OnClick is not wired yet, so this cannot run ChangerScenario on a form that is half built.
  rbCodeGrant->SetChecked(true);

  gbAppPerso = new TNVGroupBox(this);
  gbAppPerso->SetParent(this);
  gbAppPerso->SetAlign(alTop);
  gbAppPerso->SetHeight(92);
  lbIdClient = CreerDansOAuth<TNVLabel>(this, gbAppPerso, 12, 26, 90, 17);
  edIdClient = CreerDansOAuth<TNVEdit>(this, gbAppPerso, 104, 22, largeurGroupe - 116, 23);
  lbSecretClient = CreerDansOAuth<TNVLabel>(this, gbAppPerso, 12, 56, 90, 17);
  edSecretClient = CreerDansOAuth<TNVEditPassword>(this, gbAppPerso, 104, 52, 280, 23);
  // Shares the row of the secret, whose edit ends at 104 + 280 = 384; the button runs from 392 to
  // 612, in line with the end of the identifier edit.
  btnVersAppNorvane = CreerDansOAuth<TNVButton>(this, gbAppPerso, largeurGroupe - 232, 51, 220, 26);

  // Takes the place of gbAppPerso: the two have the same height and MajVisibilite shows one at a
  // time.
  gbAppNorvane = new TNVGroupBox(this);
  gbAppNorvane->SetParent(this);
  gbAppNorvane->SetAlign(alTop);
  gbAppNorvane->SetHeight(92);
  lbAppNorvane = CreerDansOAuth<TNVLabel>(this, gbAppNorvane, 12, 28, largeurGroupe - 24, 17);
  btnVersAppPerso = CreerDansOAuth<TNVButton>(this, gbAppNorvane, largeurGroupe - 232, 56, 220, 26);

  for (TNVGroupBox* g : {gbScenario, gbAppPerso, gbAppNorvane}) {
    g->SetAlignWithMargins(true);
    g->Margins().SetBounds(8, 4, 8, 4);
  }

  edPointTermAutorisation =
      EditAvecLibelleOAuth(this, this, pnPointTermAutorisation, LoadResString(SOAuthPointAutorisation));
  edPointTermPeripherique =
      EditAvecLibelleOAuth(this, this, pnPointTermPeripherique, LoadResString(SOAuthPointPeripherique));
  edPointTermJeton = EditAvecLibelleOAuth(this, this, pnPointTermJeton, LoadResString(SOAuthPointJeton));
  edEtendue = EditAvecLibelleOAuth(this, this, pnEtendue, LoadResString(SOAuthEtendue));
  cbPkce = new TNVCheckBox(this);
  cbPkce->SetParent(this);
  cbPkce->SetAlign(alTop);
  cbPkce->SetAlignWithMargins(true);
  cbPkce->Margins().SetBounds(12, 6, 12, 2);
  cbPkce->SetHeight(20);
  cbPkce->SetChecked(true);

  pnBoutons = new TNVSkinPanel(this);
  pnBoutons->SetParent(this);
  pnBoutons->SetAlign(alBottom);
  pnBoutons->SetHeight(44);
  // Three buttons from the left, up to 464, and two from the right, 476 to 552 and 556 to 632,
  // which leaves 8 at the edge.
  btnDemanderJetons = CreerDansOAuth<TNVButton>(this, pnBoutons, 8, 9, 152, 26);
  btnActualiserJetons = CreerDansOAuth<TNVButton>(this, pnBoutons, 166, 9, 152, 26);
  btnTestEMail = CreerDansOAuth<TNVButton>(this, pnBoutons, 324, 9, 140, 26);
  btnAnnuler = CreerDansOAuth<TNVButton>(this, pnBoutons, kLargeurFicheOAuth - 164, 9, 76, 26);
  btnValider = CreerDansOAuth<TNVButton>(this, pnBoutons, kLargeurFicheOAuth - 84, 9, 76, 26);
  // OK and Cancel close the form by their modal result alone, with no handler; the edits are read
  // when the caller asks for GetConfigOAuth.
  btnValider->SetModalResult(mrOk);
  btnAnnuler->SetModalResult(mrCancel);
  btnAnnuler->SetCancel(true);

  pnInfo = new TNVSkinPanel(this);
  pnInfo->SetParent(this);
  pnInfo->SetAlign(alBottom);
  pnInfo->SetHeight(64);
  lbInfoJetons = CreerDansOAuth<TNVLabel>(this, pnInfo, 12, 4, kLargeurFicheOAuth - 24, 34);
  lbInfoJetons->SetWordWrap(true);
  lbEnSavoirPlus = CreerDansOAuth<TNVLabel>(this, pnInfo, 12, 42, 300, 17);
  lbEnSavoirPlus->Font().SetColor(clBlue);
  lbEnSavoirPlus->Font().SetStyle({fsUnderline});
  lbEnSavoirPlus->SetCursor(crHandPoint);

  // The design height: every part, though the layout never shows them all.
  TControl* pieces[] = {gbScenario, gbAppPerso, gbAppNorvane, pnPointTermAutorisation, pnPointTermPeripherique,
                        pnPointTermJeton, pnEtendue, cbPkce};
  // Worked out with the sizes above: 64 + 44 + 8 = 116 for the bottom, 78 + 100 + 100 for the
  // groups with margins, 4 x 46 = 184 for the panels and 28 for the check box, 606 in all.
  int hauteur = pnInfo->Height() + pnBoutons->Height() + 8;
  for (TControl* c : pieces) hauteur += c->Height() + (c->AlignWithMargins() ? c->Margins().Top() + c->Margins().Bottom() : 0);

  // What the form's creation does.
  SetCaption(LoadResString(SOAuthTitre));
  gbScenario->SetCaption(LoadResString(SOAuthScenario));
  rbCodeGrant->SetCaption(LoadResString(SOAuthCodeGrant));
  rbDeviceGrant->SetCaption(LoadResString(SOAuthDeviceGrant));
  gbAppPerso->SetCaption(LoadResString(SOAuthEnregistrement));
  gbAppNorvane->SetCaption(LoadResString(SOAuthEnregistrement));
  lbIdClient->SetCaption(LoadResString(SOAuthIdentifiant));
  lbSecretClient->SetCaption(LoadResString(SOAuthSecret));
  btnVersAppNorvane->SetCaption(LoadResString(SOAuthVersAppNorvane));
  lbAppNorvane->SetCaption(FLibelleAppPredefinie);
  btnVersAppPerso->SetCaption(LoadResString(SOAuthVersAppPerso));
  cbPkce->SetCaption(LoadResString(SOAuthPkce));
  lbEnSavoirPlus->SetCaption(LoadResString(SOAuthEnSavoirPlus));
  btnDemanderJetons->SetCaption(LoadResString(SOAuthDemander));
  btnActualiserJetons->SetCaption(LoadResString(SOAuthActualiser));
  btnTestEMail->SetCaption(LoadResString(SOAuthTesterEnvoi));
  btnAnnuler->SetCaption(LoadResString(SOAuthAnnuler));
  btnValider->SetCaption(LoadResString(SOAuthValider));
  edSecretClient->SetPasswordCharacter(u'*');

  gbScenario->SetVisible(FChoixScenario);
  // Takes off one endpoint panel and one application group, as only one of each pair shows: 606 -
  // 46 - 100 = 460, just what the code grant needs. Without the scenario group 382 remain. The
  // device grant has no PKCE box and so leaves 28 unused.
  hauteur -= pnPointTermAutorisation->Height() + gbAppPerso->Height() + gbAppPerso->Margins().Top() +
             gbAppPerso->Margins().Bottom();
  if (!FChoixScenario) hauteur -= gbScenario->Height() + gbScenario->Margins().Top() + gbScenario->Margins().Bottom();
  SetClientHeight(hauteur);
  // Visibility is settled here once, by the account's login and senders; whether the button is
  // enabled depends on the tokens, in AfficherInfoJetons.
  btnTestEMail->SetVisible(!FLoginHint.empty() && !FParametresSmtp.ComptesExpediteur.ParametresIncomplets());

  rbCodeGrant->OnClick = TNotifyEvent(this, &TFicheConfigOAuthSmtp::rbCodeGrantClick);
  rbDeviceGrant->OnClick = TNotifyEvent(this, &TFicheConfigOAuthSmtp::rbDeviceGrantClick);
  btnVersAppNorvane->OnClick = TNotifyEvent(this, &TFicheConfigOAuthSmtp::btnVersAppNorvaneClick);
  btnVersAppPerso->OnClick = TNotifyEvent(this, &TFicheConfigOAuthSmtp::btnVersAppPersoClick);
  lbEnSavoirPlus->OnClick = TNotifyEvent(this, &TFicheConfigOAuthSmtp::lbEnSavoirPlusClick);
  btnDemanderJetons->OnClick = TNotifyEvent(this, &TFicheConfigOAuthSmtp::btnDemanderJetonsClick);
  btnActualiserJetons->OnClick = TNotifyEvent(this, &TFicheConfigOAuthSmtp::btnActualiserJetonsClick);
  btnTestEMail->OnClick = TNotifyEvent(this, &TFicheConfigOAuthSmtp::btnTestEMailClick);

  // Keep this order: the first load sets FScenario and FUtiliserAppPredefinie, which MajVisibilite
  // reads.
  ChargerControles(travail, true);
  MajVisibilite();
}

TFicheConfigOAuthSmtp::~TFicheConfigOAuthSmtp() = default;

// The first load, from the constructor, takes scenario and application from AConfig. Later calls
// pass a predefined entry and leave both as the handlers have set them.
void TFicheConfigOAuthSmtp::ChargerControles(const TypeConfigOAuthSmtp& AConfig, bool APremierChargement) {
  if (APremierChargement) {
    FScenario = AConfig.Scenario;
    const Predefinie& p = FPredefinies[FScenario];
    // The identifier decides: if it equals that of the entry for this scenario, the predefined
    // application is in use; otherwise the configuration counts as the user's own and fills the
    // edits.
    FUtiliserAppPredefinie = p.Existe && p.Config.IdClient.GetValeur() == AConfig.IdClient.GetValeur();
    // The click handlers are wired by now, but FScenario is already set and the rest of the load
    // follows, so the silent setter is used.
    if (FScenario == soaDeviceGrant)
      rbDeviceGrant->SetCheckedSilently(true);
    else
      rbCodeGrant->SetCheckedSilently(true);
    AfficherInfoJetons();
  }
  // With a predefined application these edits are left alone: its identifier and secret are not
  // shown, and what the user typed is still there on return to their own.
  if (!FUtiliserAppPredefinie) {
    edIdClient->SetText(AConfig.IdClient.GetValeur());
    edSecretClient->SetText(AConfig.SecretClient.GetValeur());
  }
  edPointTermAutorisation->SetText(AConfig.PointTermAutorisation);
  edPointTermPeripherique->SetText(AConfig.PointTermPeripherique);
  edPointTermJeton->SetText(AConfig.PointTermJeton);
  edEtendue->SetText(AConfig.Etendue);
  cbPkce->SetCheckedSilently(AConfig.Pkce);
}

// Leaves the token fields of AConfig untouched, so reading the controls does not lose tokens
// already obtained.
void TFicheConfigOAuthSmtp::LireControles(TypeConfigOAuthSmtp& AConfig) {
  AConfig.Scenario = FScenario;
  // The edits do not hold the predefined identifier and secret, so these come from the entry.
  // Endpoints, scope and PKCE come from the controls in both cases, and changes made there count.
  if (FUtiliserAppPredefinie) {
    AConfig.IdClient = FPredefinies[FScenario].Config.IdClient.Dupliquer();
    AConfig.SecretClient = FPredefinies[FScenario].Config.SecretClient;
  } else {
    AConfig.IdClient = LoginStrictOAuth(edIdClient->Text());
    AConfig.SecretClient = TypeMotDePasseChiffre::Create(edSecretClient->Text());
  }
  AConfig.PointTermAutorisation = edPointTermAutorisation->Text();
  AConfig.PointTermPeripherique = edPointTermPeripherique->Text();
  AConfig.PointTermJeton = edPointTermJeton->Text();
  AConfig.Etendue = edEtendue->Text();
  AConfig.Pkce = cbPkce->Checked();
}

// Brings the working configuration up to date before copying it, so a call changes what
// ParametresSmtp returns.
TypeConfigOAuthSmtp TFicheConfigOAuthSmtp::GetConfigOAuth() {
  LireControles(FParametresSmtp.ConfigSmtp.ConfigOAuth);
  return FParametresSmtp.ConfigSmtp.ConfigOAuth.Dupliquer();
}

// Shows the working configuration, not the edits, and so has to run again whenever the tokens
// change.
void TFicheConfigOAuthSmtp::AfficherInfoJetons() {
  const TypeConfigOAuthSmtp& c = FParametresSmtp.ConfigSmtp.ConfigOAuth;
  if (c.AvecJetons) {
    // The expiry is kept in ticks and passes through UTC milliseconds to become a date. In the
    // format mm is the month and nn the minutes.
    const TDateTime expiration = UtcMsEnDateTime(TickEnUtcMs(c.ExpirationJetonAcces), false);
    lbInfoJetons->SetCaption(LoadResString(SOAuthAvecJetons) + u" " + LoadResString(SOAuthExpiration) + u" " +
                             FormaterDateHeure(u"dd/mm/yyyy hh:nn:ss", expiration, ParametresDate()));
  } else {
    lbInfoJetons->SetCaption(LoadResString(SOAuthSansJeton));
  }
  btnActualiserJetons->SetEnabled(c.AvecJetons);
  // A test needs tokens that are not due for renewal; a refresh only needs tokens to exist.
  btnTestEMail->SetEnabled(c.AvecJetons && !c.JetonsOAuthAMettreAJour());
}

void TFicheConfigOAuthSmtp::MajVisibilite() {
  if (FUtiliserAppPredefinie) {
    gbAppPerso->SetVisible(false);
    gbAppNorvane->SetVisible(true);
  } else {
    gbAppPerso->SetVisible(true);
    // The way back is offered only if this scenario has a predefined application, which lets
    // btnVersAppNorvaneClick use the entry without a check.
    btnVersAppNorvane->SetVisible(FPredefinies[FScenario].Existe);
    gbAppNorvane->SetVisible(false);
  }
  // The authorization endpoint and PKCE belong to the code grant, the device endpoint to the
  // device grant; token endpoint and scope serve both and stay visible.
  pnPointTermAutorisation->SetVisible(FScenario == soaCodeGrant);
  cbPkce->SetVisible(FScenario == soaCodeGrant);
  pnPointTermPeripherique->SetVisible(FScenario == soaDeviceGrant);
  // Showing a top-aligned control again can put it at another place in the stack, so the order
  // from top to bottom is restated after each change.
  TControl* ordre[] = {gbScenario, gbAppPerso, gbAppNorvane, pnPointTermAutorisation, pnPointTermPeripherique,
                       pnPointTermJeton, pnEtendue, cbPkce};
  OrdonnerControlesAlignes(ordre);
}

// With the user's own application the edits stay as typed. With a predefined one the new
// scenario's entry replaces them; if there is none, as for the ministry with the device grant, the
// form falls back to the user's application and stays there even when the scenario changes back.
void TFicheConfigOAuthSmtp::ChangerScenario(TypeScenarioOAuth AScenario) {
  FScenario = AScenario;
  if (FUtiliserAppPredefinie) {
    if (FPredefinies[FScenario].Existe)
      ChargerControles(FPredefinies[FScenario].Config, false);
    else
      FUtiliserAppPredefinie = false;
  }
  MajVisibilite();
}

void TFicheConfigOAuthSmtp::rbCodeGrantClick(TObject* /*ASender*/) { ChangerScenario(soaCodeGrant); }

void TFicheConfigOAuthSmtp::rbDeviceGrantClick(TObject* /*ASender*/) { ChangerScenario(soaDeviceGrant); }

void TFicheConfigOAuthSmtp::btnVersAppNorvaneClick(TObject* /*ASender*/) {
  // Must be set before the load: with false, ChargerControles would write the predefined
  // identifier and secret over the user's own in the edits.
  FUtiliserAppPredefinie = true;
  ChargerControles(FPredefinies[FScenario].Config, false);
  MajVisibilite();
}

void TFicheConfigOAuthSmtp::btnVersAppPersoClick(TObject* /*ASender*/) {
  // Nothing is reloaded: the endpoints of the predefined application remain as a starting point
  // the user can change.
  FUtiliserAppPredefinie = false;
  MajVisibilite();
}

void TFicheConfigOAuthSmtp::lbEnSavoirPlusClick(TObject* /*ASender*/) {
  const String url =
      UrlRedirectionSiteApplication(FInformationApplication.get(), u"configuration_oauth", u"fr", ClassName());
  OuvrirLienEtSignalerEchec(url);
}

// Serves both buttons. c refers to the working configuration, so new tokens land there directly,
// and the caller's settings do not change.
void TFicheConfigOAuthSmtp::OperationJetons(bool AActualisation) {
  TypeConfigOAuthSmtp& c = FParametresSmtp.ConfigSmtp.ConfigOAuth;
  try {
    // Comes first so that the operation uses what is on screen, without waiting for OK.
    LireControles(c);
    if (c.ParametresIncomplets(AActualisation)) throw Exception(SOAuthIncomplete);
    if (!FSessionHttp) throw Exception(SOAuthSansSessionHttp);
    // The explanations speak of signing in through a browser, so a refresh passes an empty text
    // instead.
    TRecuperateurJetonsOAuth2ClientGraphique recuperateur(
        FAttente.get(), FSessionHttp, FScenario, FUrlPasserelle, c.PointTermAutorisation, c.PointTermPeripherique,
        c.PointTermJeton, c.IdClient, c.SecretClient, c.Etendue, FLoginHint, c.Pkce,
        AActualisation ? String() : LoadResString(SOAuthExplications));
    bool ok = false;
    // Each call fills the token fields of c through its arguments and tells in ok whether it went
    // through. FScenario and c.Scenario agree here, since LireControles has just copied one to the
    // other.
    if (AActualisation)
      recuperateur.ActualiserJetons(ok, c.AvecJetons, c.JetonAcces, c.JetonActualisation, c.ExpirationJetonAcces);
    else if (FScenario == soaDeviceGrant)
      recuperateur.DemanderJetonsDeviceGrant(this, FTraceur, ok, c.AvecJetons, c.JetonAcces, c.JetonActualisation,
                                             c.ExpirationJetonAcces);
    else
      recuperateur.DemanderJetonsCodeGrant(this, FTraceur, ok, c.AvecJetons, c.JetonAcces, c.JetonActualisation,
                                           c.ExpirationJetonAcces);
    if (!ok) return;  // cancelled: nothing to say
    AfficherInfoJetons();
    AfficherMessage(LoadResString(AActualisation ? SOAuthJetonsActualises : SOAuthJetonsObtenus));
  } catch (const Exception& e) {
    // The two throws above end here as well, as a message, and the form stays open for a
    // correction.
    AfficherInformation(e.Message());
  }
}

void TFicheConfigOAuthSmtp::btnDemanderJetonsClick(TObject* /*ASender*/) { OperationJetons(false); }

void TFicheConfigOAuthSmtp::btnActualiserJetonsClick(TObject* /*ASender*/) { OperationJetons(true); }

void TFicheConfigOAuthSmtp::btnTestEMailClick(TObject* /*ASender*/) {
  // The test uses the settings on screen with the tokens of the working copy, whether or not the
  // user later confirms.
  LireControles(FParametresSmtp.ConfigSmtp.ConfigOAuth);
  RefPtr<TGestionnaireMethodeEnvoiEMail> gestionnaire = New<TGestionnaireMethodeEnvoiEMail>(
      New<TInstanciateurConvertisseurStandard>().get(), New<TInstanciateurProtectionEnvoiCasParCas>().get());
  // The only sending method registered here, so the test goes out by SMTP.
  gestionnaire->AjouterConstructeur(New<TConstructeurMethodeSmtpAsync>(FAttente.get()).get());
  TTestParametresSMTP test(FInformationApplication.get());
  test.SetParametresSmtp(FParametresSmtp);
  test.SetGestionnaireMethodeEnvoiEMail(gestionnaire.get());
  test.SetTraceur(FTraceur);
  RefPtr<IResultat> resultat = test.Tester(nullptr);
  // A null result means the mail went out; otherwise the result holds the details to show.
  AfficherMessage(resultat ? TexteResultatComplet(resultat.get(), true, u"\r\n") : LoadResString(SOAuthSucces));
}
