/*
 * Edits an SMTP server configuration in a frame, hosts that frame in a modal dialog, and lets the
 * user test the settings against the server. The frame keeps its own duplicate of the parameters:
 * ChargerConfigSmtp fills the controls from a configuration, and LireConfigSmtp writes the
 * controls back into the duplicate before a query, the OAuth dialog or GetConfigSmtp uses it. A
 * query reports to a reference-counted callback, which gathers errors, writes a masked trace if
 * asked, and shows the outcome once TerminerInterrogation is called. The dialog adds a menu of
 * profiles, whose choice replaces the frame's configuration, and closes with mrOk only after
 * ParametresValides agrees.
 */
#include "dialogs/mail/FrameParametresMessagerie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "application/settings/OptionsCommunProduits.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/menus/NVPopupMenu.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/waiting/NVFichePatience.h"
#include "dialogs/mail/FicheConfigOAuthSmtp.h"
#include "dialogs/mail/OutilsJetonsOAuth.h"
#include "foundation/diagnostics/Traces.h"
#include "foundation/system/NVPath.h"
#include "foundation/system/OuvertureShell.h"
#include "communication/security/Brouillage.h"
#include "internet/mail/ServiceApp_ProfilsMessagerie.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/locale/Locale.h"

using namespace forms;

namespace {

// The two group boxes set this size: 8 + 484 + 8 = 500 across, and the lower one ends at 160 + 350
// = 510, leaving 6 below. The dialog sizes itself from the frame, so a moved control may need both
// constants changed.
constexpr int kLargeurFrameSmtp = 500;
constexpr int kHauteurFrameSmtp = 516;

// Blanks and control characters off both ends.
String RogneSmtp(StringView ATexte) {
  // The second loop stops at debut, so a text made of blanks gives an empty string and the length
  // below cannot go negative. For "  a ", debut ends at 2 and fin at 3.
  size_t debut = 0, fin = ATexte.size();
  while (debut < fin && ATexte[debut] <= u' ') ++debut;
  while (fin > debut && ATexte[fin - 1] <= u' ') --fin;
  return String(ATexte.substr(debut, fin - debut));
}

// Folds only the ASCII letters, 'G' (71) becoming 'g' (103), which is enough for comparing with a
// plain host name and does not depend on the locale. Accented letters must match exactly.
bool MemeTexteSansCasseSmtp(StringView A, StringView B) {
  // Equal lengths are also what makes indexing B with A's positions valid in the loop.
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    if (a != b) return false;
  }
  return true;
}

// Exactly Shift and Ctrl held down, no other modifier.
bool SeulementMajEtCtrlSmtp() {
  // A negative GetKeyState result means the key is down; VK_MENU is the Alt key.
  return GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
}

// The owner and the parent are separate on purpose: the frame or form is passed as owner
// throughout, while the parent may be a nested panel, and the bounds are relative to that parent.
template <typename T>
T* CreerDansSmtp(TComponent* AOwner, TWinControl* AParent, int AGauche, int AHaut, int ALargeur, int AHauteur) {
  auto* c = new T(AOwner);
  c->SetParent(AParent);
  c->SetBounds(AGauche, AHaut, ALargeur, AHauteur);
  return c;
}

// Masks the data of an "AUTH" command wherever the line holds one.
String MasquerLigneAuthSmtp(StringView ALigne) {
  // The search runs on an upper-case copy and the cuts on the original. Only a to z are changed,
  // one character for one, so a position found in the copy is valid in the original.
  String ligne(ALigne);
  String majuscules = ligne;
  for (auto& c : majuscules)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  const size_t pos = majuscules.find(u"AUTH ");
  // The command counts only at the start of the line, after a blank or control character, or after
  // a '>' prompt. A capability line such as "250-AUTH LOGIN PLAIN" is therefore left whole, its
  // "AUTH" following a '-'.
  if (pos == String::npos || (pos > 0 && majuscules[pos - 1] > u' ' && majuscules[pos - 1] != u'>')) return ligne;
  // "AUTH <method>" stays; what follows the method goes.
  size_t debutMethode = pos + 5;
  while (debutMethode < ligne.size() && ligne[debutMethode] == u' ') ++debutMethode;
  // Traced on "AUTH PLAIN abcd": the method runs from 5 to 10 and the data from 11 to 15, which
  // gives "AUTH PLAIN ****".
  size_t finMethode = debutMethode;
  while (finMethode < ligne.size() && ligne[finMethode] > u' ') ++finMethode;
  size_t debutDonnees = finMethode;
  while (debutDonnees < ligne.size() && ligne[debutDonnees] == u' ') ++debutDonnees;
  size_t finDonnees = debutDonnees;
  while (finDonnees < ligne.size() && ligne[finDonnees] > u' ') ++finDonnees;
  // A line such as "AUTH LOGIN", even with a carriage return behind it, carries no data and stays
  // as it is.
  if (finDonnees == debutDonnees) return ligne;
  const StringView donnees = StringView(ligne).substr(debutDonnees, finDonnees - debutDonnees);
  if (donnees == u"****") return ligne;
  // What follows the data is kept, including the carriage return left when the text was split on
  // line feeds.
  return ligne.substr(0, debutDonnees) + u"****" + ligne.substr(finDonnees);
}

}  // namespace

// Masks line by line, because MasquerLigneAuthSmtp handles a single command, then passes the
// rejoined text through MasquerSecretsTrace. Line breaks are kept exactly: the last piece, which
// may be empty, gets no line feed added.
String MasquerTraceSmtp(StringView ATexte) {
  String resultat;
  size_t debut = 0;
  while (debut <= ATexte.size()) {
    size_t fin = ATexte.find(u'\n', debut);
    if (fin == StringView::npos) fin = ATexte.size();
    resultat += MasquerLigneAuthSmtp(ATexte.substr(debut, fin - debut));
    if (fin == ATexte.size()) break;
    resultat += u'\n';
    // fin is below the size here, so debut is at most the size and the next substr stays in range,
    // even when the text ends with a line feed.
    debut = fin + 1;
  }
  return MasquerSecretsTrace(resultat);
}

// Tries the exact name first, then a unique one in the same folder. The result of unlink is not
// looked at, since the exclusive open that follows shows whether the name is free.
String CreerFichierTracePrive(StringView ADossier, StringView ANom) {
  const std::string dossier = ToUtf8(ADossier);
  const std::string nom = ToUtf8(ANom);
  const std::string chemin = dossier + "/" + nom;
  // A file left there, or planted (a link), is removed rather than followed.
  ::unlink(chemin.c_str());
  // O_EXCL makes the open fail if the name reappeared after the unlink, even as a link. Giving
  // 0600 at creation leaves no moment when the file has wider rights.
  int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  std::string retenu = chemin;
  if (fd < 0) {
    // Someone else's file holds the name: a unique one beside it.
    const size_t point = nom.rfind('.');
    // The random part goes before the extension so that the file keeps its type:
    // "InterrogateurServeur.log" gives "InterrogateurServeur-XXXXXX.log". A name without a dot
    // gets it at the end.
    std::string modele = dossier + "/" + (point == std::string::npos ? nom : nom.substr(0, point)) + "-XXXXXX" +
                         (point == std::string::npos ? "" : nom.substr(point));
    // mkostemps must be told how many characters follow the six X; for that name, 24 - 20 = 4, the
    // length of ".log".
    const int suffixe = point == std::string::npos ? 0 : static_cast<int>(nom.size() - point);
    fd = ::mkostemps(modele.data(), suffixe, O_CLOEXEC);
    // Copied only after the call, because mkostemps writes the name it chose over the X characters
    // in modele.
    retenu = modele;
  }
  if (fd < 0) return {};
  ::fchmod(fd, 0600);
  ::close(fd);
  return FromUtf8(retenu);
}

// ---------------------------------------------------------------------------

TCallBackClientSmtpInterrogateurServeur::TCallBackClientSmtpInterrogateurServeur(bool AAvecTrace)
    : TAvecInterfaces(true) {
  if (!AAvecTrace) return;
  FCheminTrace = CreerFichierTracePrive(RepertoireTemporaire(), kNomTraceInterrogateurServeur);
  // If the file could not be created, the path stays empty and FTrace null, exactly as without a
  // trace, and the query goes on untraced.
  if (!FCheminTrace.empty()) FTrace = std::make_unique<TCustomTraceur>(FCheminTrace);
}

TCallBackClientSmtpInterrogateurServeur::~TCallBackClientSmtpInterrogateurServeur() = default;

void TCallBackClientSmtpInterrogateurServeur::RecupererCourriers(TypeCourriersSmtp& ACourriers) {
  // Nothing is ever sent by a query.
  ACourriers.clear();
}

// Masking comes before writing, so the text as received does not go to the file.
void TCallBackClientSmtpInterrogateurServeur::TraiterTrace(const String& ATrace) {
  if (FTrace) FTrace->TracerChaine(MasquerTraceSmtp(ATrace));
}

// Also called by the frame for exceptions, so that FErreurs holds both kinds of failure. The list
// keeps the message as received for display, and only the file gets the masked form.
void TCallBackClientSmtpInterrogateurServeur::TraiterErreur(const String& AErreur) {
  if (FTrace) FTrace->TracerChaine(MasquerTraceSmtp(AErreur));
  FErreurs.push_back(AErreur);
}

// Must be called once the query is over, since an empty error list is what counts as success.
// Several errors are shown in one message, one to a line.
void TCallBackClientSmtpInterrogateurServeur::TerminerInterrogation() {
  if (!FErreurs.empty()) {
    String texte;
    for (size_t i = 0; i < FErreurs.size(); ++i) {
      if (i) texte += u"\r\n";
      texte += FErreurs[i];
    }
    AfficherInformation(texte);
  } else {
    AfficherMessage(LoadResString(SSmtpCommunicationEtablie));
  }
  if (FTrace) {
    // The tracer is destroyed before the file is opened for the user, so that it no longer holds
    // the file. FCheminTrace remains and names what to open.
    FTrace.reset();
    OuvrirEtSignalerEchec(FCheminTrace);
  }
}

// ---------------------------------------------------------------------------

TFrameParametresMessagerie::TFrameParametresMessagerie(TComponent* AOwner,
                                                       IInformationApplication* AInformationApplication,
                                                       ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                                       const TypeParametresSmtp& AParametresSmtp,
                                                       bool AAnciennesVersionsTLS)
    : TNVSkinFrame(AOwner),
      FInformationApplication(AInformationApplication),
      FSessionsHttp(ASessionsHttp),
      FAttente(AAttente),
      FParametresSmtp(AParametresSmtp.Dupliquer()),
      FAnciennesVersionsTLS(AAnciennesVersionsTLS),
      FLoginParDefaut(AParametresSmtp.GetInfoExpediteur().NomEtAdresse.Adresse) {
  // Done before ChargerConfigSmtp reads the login and the password; SetConfigSmtp keeps the same
  // order.
  FParametresSmtp.InitialiserValeursChiffrees();
  SetWidth(kLargeurFrameSmtp);
  SetHeight(kHauteurFrameSmtp);

  gbServeurSmtp = CreerDansSmtp<TNVGroupBox>(this, this, 8, 4, 484, 150);
  lbServeurSmtp = CreerDansSmtp<TNVLabel>(this, gbServeurSmtp, 12, 20, 460, 30);
  lbServeurSmtp->SetWordWrap(true);
  EditSmtp = CreerDansSmtp<TNVEdit>(this, gbServeurSmtp, 12, 54, 460, 23);
  lbPortTcp = CreerDansSmtp<TNVLabel>(this, gbServeurSmtp, 12, 88, 330, 17);
  EditPortSmtp = CreerDansSmtp<TNVNumericEdit>(this, gbServeurSmtp, 380, 84, 92, 23);
  // These bounds are those of a TCP port and fit the uint16_t to which LireConfigSmtp converts the
  // value.
  EditPortSmtp->SetMinValue(1);
  EditPortSmtp->SetMaxValue(65535);
  EditPortSmtp->SetIncrement(1);
  EditPortSmtp->SetLargeIncrement(10);
  // A starting value only, like the checked boxes and slider position below: ChargerConfigSmtp
  // replaces them at the end of the constructor.
  EditPortSmtp->SetValueSansEvenement(587);
  btnInterroger = CreerDansSmtp<TNVButton>(this, gbServeurSmtp, 12, 116, 220, 26);

  gbConfig = CreerDansSmtp<TNVGroupBox>(this, this, 8, 160, 484, 350);
  LabelTimeout = CreerDansSmtp<TNVLabel>(this, gbConfig, 12, 26, 170, 17);
  RegletteTimeout = CreerDansSmtp<TNVTrackBar>(this, gbConfig, 184, 20, 170, 28);
  // The slider counts whole seconds, from 10 to 60, while the configuration holds milliseconds.
  RegletteTimeout->SetMin(10);
  RegletteTimeout->SetMax(60);
  RegletteTimeout->SetPosition(10);
  LabelValeurTimeout = CreerDansSmtp<TNVLabel>(this, gbConfig, 362, 26, 110, 17);
  cbChiffrement = CreerDansSmtp<TNVCheckBox>(this, gbConfig, 12, 56, 460, 20);
  cbChiffrement->SetChecked(true);
  pnChiffrement = CreerDansSmtp<TNVSkinPanel>(this, gbConfig, 30, 78, 444, 66);
  pnChiffrement->GestionActivation = true;
  // The two TLS buttons share this panel and the two authentication buttons another.
  // ChargerConfigSmtp checks just one button of a pair and relies on the other clearing itself.
  rbTLSExplicite = CreerDansSmtp<TNVRadioButton>(this, pnChiffrement, 0, 0, 444, 20);
  rbTLSImplicite = CreerDansSmtp<TNVRadioButton>(this, pnChiffrement, 0, 22, 444, 20);
  rbTLSExplicite->SetChecked(true);
  cbAccepterAnciennesVersionsTLS = CreerDansSmtp<TNVCheckBox>(this, pnChiffrement, 0, 44, 444, 20);
  CheckBoxRequiertAuthentification = CreerDansSmtp<TNVCheckBox>(this, gbConfig, 12, 150, 460, 20);
  pnAuthentification = CreerDansSmtp<TNVSkinPanel>(this, gbConfig, 30, 172, 444, 172);
  pnAuthentification->GestionActivation = true;
  LabelNomCompteSMTP = CreerDansSmtp<TNVLabel>(this, pnAuthentification, 0, 4, 100, 17);
  EditNomCompteSMTP = CreerDansSmtp<TNVEdit>(this, pnAuthentification, 104, 0, 336, 23);
  rbIdMdp = CreerDansSmtp<TNVRadioButton>(this, pnAuthentification, 0, 30, 444, 20);
  rbIdMdp->SetChecked(true);
  pnMotDePasse = CreerDansSmtp<TNVSkinPanel>(this, pnAuthentification, 18, 52, 426, 60);
  pnMotDePasse->GestionActivation = true;
  LabelMotDePasseSMTP = CreerDansSmtp<TNVLabel>(this, pnMotDePasse, 0, 4, 82, 17);
  EditMotDePasseSMTP = CreerDansSmtp<TNVEditPassword>(this, pnMotDePasse, 86, 0, 336, 23);
  lbMdpGMail = CreerDansSmtp<TNVLabel>(this, pnMotDePasse, 0, 28, 422, 30);
  lbMdpGMail->SetWordWrap(true);
  lbMdpGMail->Font().SetColor(clRed);
  rbOAuth = CreerDansSmtp<TNVRadioButton>(this, pnAuthentification, 0, 116, 444, 20);
  pnOAuth = CreerDansSmtp<TNVSkinPanel>(this, pnAuthentification, 18, 138, 426, 30);
  pnOAuth->GestionActivation = true;
  lbOAuth = CreerDansSmtp<TNVLabel>(this, pnOAuth, 0, 7, 386, 17);
  btnOAuth = CreerDansSmtp<TNVFlatBoutonImage>(this, pnOAuth, 394, 2, 26, 26);

  // What the frame's creation does.
  gbServeurSmtp->SetCaption(LoadResString(SSmtpServeur));
  lbServeurSmtp->SetCaption(LoadResString(SSmtpNomServeur));
  lbPortTcp->SetCaption(LoadResString(SSmtpPort));
  btnInterroger->SetCaption(LoadResString(SSmtpInterroger));
  gbConfig->SetCaption(LoadResString(SSmtpConfigClient));
  LabelTimeout->SetCaption(LoadResString(SSmtpDelai));
  cbChiffrement->SetCaption(LoadResString(SSmtpChiffrer));
  rbTLSExplicite->SetCaption(LoadResString(SSmtpTLSExplicite));
  rbTLSImplicite->SetCaption(LoadResString(SSmtpTLSImplicite));
  cbAccepterAnciennesVersionsTLS->SetCaption(LoadResString(SSmtpAnciensTLS));
  CheckBoxRequiertAuthentification->SetCaption(LoadResString(SSmtpRequiertAuth));
  LabelNomCompteSMTP->SetCaption(LoadResString(SSmtpIdentifiant));
  rbIdMdp->SetCaption(LoadResString(SSmtpIdMdp));
  LabelMotDePasseSMTP->SetCaption(LoadResString(SSmtpMotDePasse));
  lbMdpGMail->SetCaption(LoadResString(SSmtpMdpGMail));
  rbOAuth->SetCaption(LoadResString(SSmtpOAuth));
  EditMotDePasseSMTP->SetPasswordCharacter(u'*');
  btnOAuth->SetArdelFontCode(kGlypheBoutonOAuth, clNone);

  // The handlers are attached only now, when the controls they use exist, so the starting values
  // set above do not trigger them.
  EditSmtp->OnChange = TNotifyEvent(this, &TFrameParametresMessagerie::MajVisibilite);
  for (TNVRadioButton* r : {rbIdMdp, rbOAuth}) r->OnClick = TNotifyEvent(this, &TFrameParametresMessagerie::MajVisibilite);
  for (TNVCheckBox* c : {CheckBoxRequiertAuthentification, cbChiffrement})
    c->OnClick = TNotifyEvent(this, &TFrameParametresMessagerie::MajVisibilite);
  RegletteTimeout->OnChange = TNotifyEvent(this, &TFrameParametresMessagerie::MettreAJourLabelValeurTimeout);
  btnInterroger->OnClick = TNotifyEvent(this, &TFrameParametresMessagerie::btnInterrogerClick);
  btnOAuth->OnClick = TNotifyEvent(this, &TFrameParametresMessagerie::btnOAuthClick);

  // Comes last because it writes to the controls and ends by working out which of them are
  // enabled.
  ChargerConfigSmtp(FParametresSmtp.ConfigSmtp);
}

TFrameParametresMessagerie::~TFrameParametresMessagerie() = default;

// Fills the controls without changing the working copy. The check boxes and radio buttons are set
// silently, so the closing call to MajVisibilite is what brings the enabled states into line.
void TFrameParametresMessagerie::ChargerConfigSmtp(const TypeConfigSmtp& AConfig) {
  EditSmtp->SetText(AConfig.NomServeur);
  EditPortSmtp->SetValueSansEvenement(AConfig.PortTcpServeur);
  // Milliseconds become whole seconds, 15900 giving 15. The clamp keeps the quotient from being
  // negative and within int before the cast.
  RegletteTimeout->SetPosition(static_cast<int>(std::clamp<int64_t>(AConfig.TimeOut / 1000, 0, 1000000)));
  // Called directly so that the label is right whether or not setting the position raised
  // OnChange.
  MettreAJourLabelValeurTimeout(nullptr);
  cbChiffrement->SetCheckedSilently(!AConfig.SansChiffrement);
  if (AConfig.TLSImplicite)
    rbTLSImplicite->SetCheckedSilently(true);
  else
    rbTLSExplicite->SetCheckedSilently(true);
  cbAccepterAnciennesVersionsTLS->SetVisible(FAnciennesVersionsTLS);
  // When old versions are not allowed the box is both hidden and cleared, so the next
  // LireConfigSmtp stores false whatever the configuration said.
  cbAccepterAnciennesVersionsTLS->SetCheckedSilently(FAnciennesVersionsTLS && AConfig.AccepterAnciennesVersionsTLS);
  CheckBoxRequiertAuthentification->SetCheckedSilently(AConfig.AvecAuthentification);
  if (AConfig.GenreAuthentification == gasOAuth)
    rbOAuth->SetCheckedSilently(true);
  else
    rbIdMdp->SetCheckedSilently(true);
  const String login = AConfig.Identifiant.GetValeur();
  // An empty login is replaced by the sender's address. Once in the field it is read back like a
  // typed login, even if authentication is not required.
  EditNomCompteSMTP->SetText(login.empty() ? FLoginParDefaut : login);
  EditMotDePasseSMTP->SetText(AConfig.MotDePasse.GetValeur());
  AfficherInfoJetons();
  MajVisibilite(nullptr);
}

// Looks at the working copy rather than at the configuration being loaded: after a query, the
// tokens described are still those the frame holds.
void TFrameParametresMessagerie::AfficherInfoJetons() {
  lbOAuth->SetCaption(LoadResString(FParametresSmtp.ConfigSmtp.ConfigOAuth.AvecJetons ? SSmtpAvecJetons
                                                                                      : SSmtpSansJeton));
}

// Overwrites only the fields that have a control. ConfigOAuth is left alone, which is how tokens
// already obtained survive a query or a second visit to the OAuth dialog.
void TFrameParametresMessagerie::LireConfigSmtp() {
  TypeConfigSmtp& c = FParametresSmtp.ConfigSmtp;
  c.NomServeur = RogneSmtp(EditSmtp->Text());
  c.PortTcpServeur = static_cast<uint16_t>(static_cast<int64_t>(EditPortSmtp->Value()));
  // Back to milliseconds: position 30 is stored as 30000.
  c.TimeOut = static_cast<int64_t>(RegletteTimeout->Position()) * 1000;
  c.SansChiffrement = !cbChiffrement->Checked();
  c.TLSImplicite = rbTLSImplicite->Checked();
  c.AccepterAnciennesVersionsTLS = cbAccepterAnciennesVersionsTLS->Checked();
  c.AvecAuthentification = CheckBoxRequiertAuthentification->Checked();
  c.GenreAuthentification = rbIdMdp->Checked() ? gasIdentifiantMotDePasse : gasOAuth;
  // As typed, compared with regard to case.
  c.Identifiant = TypeLoginChiffre{};
  c.Identifiant.FValeurChiffree = ChiffrerTexteBrouille(EditNomCompteSMTP->Text());
  c.Identifiant.FModeComparaison = TCompareOptions{};
  c.MotDePasse = TypeMotDePasseChiffre::Create(EditMotDePasseSMTP->Text());
  // Set at each reading without checking the fields; ParametresValides is a separate call that the
  // host makes.
  c.Confirmes = true;
}

// Replaces the whole configuration, OAuth part included, and discards what was typed. Working on a
// duplicate keeps later edits away from the caller's object.
void TFrameParametresMessagerie::SetConfigSmtp(const TypeConfigSmtp& AConfigSmtp) {
  FParametresSmtp.ConfigSmtp = AConfigSmtp.Dupliquer();
  FParametresSmtp.ConfigSmtp.InitialiserValeursChiffrees();
  ChargerConfigSmtp(FParametresSmtp.ConfigSmtp);
}

// Not const, because it first refreshes the working copy from the controls. It does not validate:
// the dialog calls ParametresValides before accepting.
TypeConfigSmtp TFrameParametresMessagerie::GetConfigSmtp() {
  LireConfigSmtp();
  return FParametresSmtp.ConfigSmtp.Dupliquer();
}

// Stops at the first missing field, the server before the login, and puts the focus there before
// showing the message. The login is required for password and OAuth alike.
bool TFrameParametresMessagerie::ParametresValides() {
  // A name of blanks is no name: it would be stored empty.
  if (RogneSmtp(EditSmtp->Text()).empty()) {
    // The field may be unable to take the focus, for instance when disabled, hence the test.
    if (EditSmtp->CanFocus()) EditSmtp->SetFocus();
    AfficherInformation(LoadResString(SSmtpServeurManquant));
    return false;
  }
  if (CheckBoxRequiertAuthentification->Checked() && RogneSmtp(EditNomCompteSMTP->Text()).empty()) {
    if (EditNomCompteSMTP->CanFocus()) EditNomCompteSMTP->SetFocus();
    AfficherInformation(LoadResString(SSmtpIdentifiantManquant));
    return false;
  }
  return true;
}

// Shared by several controls and also called with a null sender, so it works everything out from
// the current state and ignores who called.
void TFrameParametresMessagerie::MajVisibilite(TObject* /*ASender*/) {
  const String serveur = RogneSmtp(EditSmtp->Text());
  lbMdpGMail->SetVisible(MemeTexteSansCasseSmtp(serveur, kServeurSmtpGMail));
  // Without a server name there is nothing to query or configure, so the button and the whole
  // lower group are disabled.
  const bool actif = gbServeurSmtp->Enabled() && !serveur.empty();
  btnInterroger->SetEnabled(actif);
  if (gbConfig->Enabled() != actif) gbConfig->SetEnabled(actif);
  // The inner panels keep their last state while the group is disabled. Typing a name raises
  // OnChange, which comes back here and brings them up to date.
  if (!actif) return;
  pnChiffrement->SetEnabled(cbChiffrement->Checked());
  pnAuthentification->SetEnabled(CheckBoxRequiertAuthentification->Checked());
  if (CheckBoxRequiertAuthentification->Checked()) {
    pnMotDePasse->SetEnabled(rbIdMdp->Checked());
    pnOAuth->SetEnabled(rbOAuth->Checked());
  }
}

void TFrameParametresMessagerie::MettreAJourLabelValeurTimeout(TObject* /*ASender*/) {
  LabelValeurTimeout->SetCaption(Format(LoadResString(SSmtpSecondes), {RegletteTimeout->Position()}));
}

// Queries with what the controls show now, not with what was last loaded. Failures, reported by
// the client or thrown, end up in the callback's list, so TerminerInterrogation is the single
// place that informs the user.
void TFrameParametresMessagerie::btnInterrogerClick(TObject* /*ASender*/) {
  LireConfigSmtp();
  // This reference keeps the callback alive after the client is destroyed at the end of the try
  // block; its errors are still needed then.
  RefPtr<TCallBackClientSmtpInterrogateurServeur> rappel =
      New<TCallBackClientSmtpInterrogateurServeur>(SeulementMajEtCtrlSmtp());
  FCheminDerniereTrace = rappel->CheminTrace();
  try {
    // The client works on a duplicate, so what it changes during the dialogue does not touch the
    // working copy.
    TClientSmtp client(FParametresSmtp.ConfigSmtp.Dupliquer(), static_cast<ICallBackClientSmtp*>(rappel.get()), true);
    {
      // The indicator goes with its last reference, failure or not.
      RefPtr<IProgression> patience =
          CreerProgressionPatience(TNVPatienceOptions{NVPOInfinie}, LoadResString(SSmtpInterroger));
      client.EnvoyerTout();
    }
    // The working copy takes what was found at the next reading of the
    // controls; a dialogue that failed found nothing worth showing.
    if (rappel->Erreurs().empty()) ChargerConfigSmtp(client.ConfigSmtp());
  } catch (const Exception& e) {
    // Recording the exception as an error also prevents TerminerInterrogation from announcing a
    // success.
    rappel->TraiterErreur(e.Message());
  } catch (const std::exception& e) {
    rappel->TraiterErreur(FromUtf8(e.what()));
  }
  // Placed after the inner block, so the waiting indicator's local reference is already released
  // when the message box opens, including after an exception.
  rappel->TerminerInterrogation();
}

void TFrameParametresMessagerie::btnOAuthClick(TObject* /*ASender*/) {
  const bool choixScenario =
      FParametresSmtp.ConfigSmtp.ConfigOAuth.Scenario == soaDeviceGrant || SeulementMajEtCtrlSmtp();
  // The OAuth dialog is given the working copy, which must first hold the server and login as they
  // are now typed.
  LireConfigSmtp();
  TCustomForm* proprietaire = GetParentForm();
  TSessionClientsHttp* session = FSessionsHttp ? FSessionsHttp->GetSessionClientsHttp() : nullptr;
  auto fiche = std::make_unique<TFicheConfigOAuthSmtp>(proprietaire, FInformationApplication.get(), session,
                                                       FAttente.get(), FParametresSmtp,
                                                       OptionsCommunProduits.UrlPasserelleNavigateur, choixScenario,
                                                       nullptr);
  if (fiche->ShowModal() == mrOk) {
    // Only the OAuth part comes back from the dialog. If it is cancelled, the previous tokens
    // stay, but the other fields have already been read from the controls.
    FParametresSmtp.ConfigSmtp.ConfigOAuth = fiche->GetConfigOAuth();
    AfficherInfoJetons();
  }
}

// ---------------------------------------------------------------------------

TFicheConfigurationSmtp::TFicheConfigurationSmtp(TComponent* AOwner, IInformationApplication* AInformationApplication,
                                                 ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                                 IServiceProfilsMessagerie* AServiceProfils,
                                                 const TypeParametresSmtp& AParametresSmtp, bool AAnciennesVersionsTLS)
    : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);

  pnlProfilsMessagerie = new TNVSkinPanel(this);
  pnlProfilsMessagerie->SetParent(this);
  pnlProfilsMessagerie->SetAlign(alTop);
  pnlProfilsMessagerie->SetHeight(40);
  btnRecuperationProfils = CreerDansSmtp<TNVButton>(this, pnlProfilsMessagerie, 16, 8, 280, 26);
  pnlBoutons = new TNVSkinPanel(this);
  pnlBoutons->SetParent(this);
  pnlBoutons->SetAlign(alBottom);
  pnlBoutons->SetHeight(44);
  // Right-aligned by hand within the 500 of the frame: this button covers 280 to 380 and the next
  // 388 to 488, leaving a gap of 8 and a margin of 12.
  btnValider = CreerDansSmtp<TNVButton>(this, pnlBoutons, kLargeurFrameSmtp - 220, 8, 100, 26);
  btnAnnuler = CreerDansSmtp<TNVButton>(this, pnlBoutons, kLargeurFrameSmtp - 112, 8, 100, 26);
  // Cancelling needs no handler, the modal result closes the dialog. Validation has none set here
  // because btnValiderClick must check the fields first.
  btnAnnuler->SetModalResult(mrCancel);
  btnAnnuler->SetCancel(true);
  popupChoixProfil = new TNVPopupMenu(this);

  // What the form's creation does.
  FFrame = TNVSkinFrame::Creer<TFrameParametresMessagerie>(this, AInformationApplication, ASessionsHttp, AAttente, AParametresSmtp,
                                          AAnciennesVersionsTLS);
  // The frame is measured before alClient ties its size to the form's: 40 + 44 + 516 = 600.
  // Without profiles the height drops to 560 further down, which still leaves the frame its 516.
  SetClientHeight(pnlProfilsMessagerie->Height() + pnlBoutons->Height() + FFrame->Height());
  SetClientWidth(FFrame->Width());
  FFrame->SetParent(this);
  FFrame->SetAlign(alClient);
  SetCaption(LoadResString(SSmtpTitreDialogue));
  btnRecuperationProfils->SetCaption(LoadResString(SSmtpRecupererProfil));
  btnAnnuler->SetCaption(LoadResString(SSmtpAnnuler));
  btnValider->SetCaption(LoadResString(SSmtpValider));
  if (AServiceProfils) {
    try {
      // Profiles are optional: with no service, or when fetching or sorting throws, the list is
      // empty and the dialog opens without the panel. The stable sort leaves profiles whose names
      // compare equal in the order received.
      FProfils = AServiceProfils->RecupererListe();
      std::stable_sort(FProfils.begin(), FProfils.end(),
                       [](const TypeProfilMessagerie& A, const TypeProfilMessagerie& B) {
                         return CompareStringLocale(A.Nom, B.Nom, false) < 0;
                       });
    } catch (...) {
      FProfils.clear();
    }
  }
  pnlProfilsMessagerie->SetVisible(!FProfils.empty());
  // Without profiles the frame does not grow into the panel's place.
  if (FProfils.empty()) SetClientHeight(ClientHeight() - pnlProfilsMessagerie->Height());
  btnValider->OnClick = TNotifyEvent(this, &TFicheConfigurationSmtp::btnValiderClick);
  btnRecuperationProfils->OnClick = TNotifyEvent(this, &TFicheConfigurationSmtp::btnRecuperationProfilsClick);
}

TFicheConfigurationSmtp::~TFicheConfigurationSmtp() = default;

// Reads the live controls, so it has to be called while the dialog still exists, after ShowModal
// returns.
TypeConfigSmtp TFicheConfigurationSmtp::GetConfigSmtp() { return FFrame->GetConfigSmtp(); }

// On a refusal the modal result is not set and the dialog stays open on the field to complete.
void TFicheConfigurationSmtp::btnValiderClick(TObject* /*ASender*/) {
  if (FFrame->ParametresValides()) SetModalResult(mrOk);
}

void TFicheConfigurationSmtp::btnRecuperationProfilsClick(TObject* /*ASender*/) {
  TMenuItem* racine = popupChoixProfil->Items();
  // The menu is rebuilt at each click; without this, the entries would pile up.
  racine->Clear();
  for (size_t i = 0; i < FProfils.size(); ++i) {
    auto* item = new TMenuItem(popupChoixProfil);
    item->SetCaption(FProfils[i].Nom);
    // The tag carries the index into FProfils, which is not modified after the constructor, so it
    // still names the right profile when the entry is chosen.
    item->SetTag(static_cast<int>(i));
    item->OnClick = TNotifyEvent(this, &TFicheConfigurationSmtp::ChoixProfilClick);
    racine->Add(item);
  }
  // The point just under the button, (16, 8 + 26 = 34), is relative to the panel, so the panel is
  // what converts it to screen coordinates.
  TPoint p{btnRecuperationProfils->Left(), btnRecuperationProfils->Top() + btnRecuperationProfils->Height()};
  p = pnlProfilsMessagerie->ClientToScreen(p);
  popupChoixProfil->Popup(p.X, p.Y);
}

void TFicheConfigurationSmtp::ChoixProfilClick(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  if (!item) return;
  // A negative tag would become a huge size_t and fail the range test below, so one comparison
  // covers both ends.
  const auto i = static_cast<size_t>(item->Tag());
  if (i < FProfils.size()) FFrame->SetConfigSmtp(FProfils[i].ConfigSmtp);
}
