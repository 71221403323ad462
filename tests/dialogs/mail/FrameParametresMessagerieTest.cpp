// The SMTP settings frame and its dialog, shown offscreen and driven by
// synthetic input: the time-out's rounding, the enabling rules, the checks of
// "Valider", the query of a real SMTP server (aiosmtpd) with implicit TLS on
// a loopback address of its own, and the query's private, masked trace.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/mail/FicheConfigOAuthSmtp.h"
#include "dialogs/mail/FrameParametresMessagerie.h"
#include "internet/mail/ServiceApp_ProfilsMessagerie.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/Exception.h"
#include "foundation/system/AttenteBloquante.h"
#include "foundation/texts/Horloges.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/dialogs/mail/JetonsOAuthEssai.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"
#include "tests/internet/CertificatsHttpEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Builds the settings most tests start from: one confirmed sender, whose address the frame falls
// back on as login, and a server taken from the arguments. ATimeOut is stored unchanged, in
// milliseconds, so a test can hand the frame a value outside the slider's range.
TypeParametresSmtp ParametresSmtpFrame(StringView AServeur, uint16_t APort, int64_t ATimeOut) {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  identite.NomEtAdresse.Nom = u"Jean Dupont";
  identite.NomEtAdresse.Adresse = u"jean@essai.fr";
  identite.Confirmes = true;
  p.ComptesExpediteur.AjouterInfoExpediteur(identite);
  p.ConfigSmtp.NomServeur = String(AServeur);
  p.ConfigSmtp.PortTcpServeur = APort;
  p.ConfigSmtp.TimeOut = ATimeOut;
  p.InitialiserValeursChiffrees();
  return p;
}

// The dialog shown, not modal, over the settings given.
struct DialogueSmtpEssai {
  // The dialog receives attente and sessions as raw pointers. Members are destroyed in reverse
  // order of declaration, so fiche, declared last, goes first and never outlives what it points
  // to. Keep this order when adding members.
  RefPtr<IAttente> attente{new TAttenteBloquante};
  RefPtr<TSessionsClientsHttp> sessions =
      New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("sessions-http").string()), u"Essai/1.0");
  std::unique_ptr<TFicheConfigurationSmtp> fiche;
  // Opens the dialog with a null profile service. Show returns at once, where a modal run would
  // block, so the test body can act on the frame and read it while the dialog stays open.
  explicit DialogueSmtpEssai(const TypeParametresSmtp& p, bool anciensTls = true) {
    fiche = std::make_unique<TFicheConfigurationSmtp>(nullptr, nullptr, sessions.get(), attente.get(), nullptr, p,
                                                      anciensTls);
    fiche->Show();
    essai_forms::Pomper();
  }
  ~DialogueSmtpEssai() { fiche->Close(); }
  TFrameParametresMessagerie* frame() const { return fiche->Frame(); }
};

// Clicks 6 pixels from the left edge at mid-height: a control 20 pixels high is hit at (6, 10).
// For check boxes and radio buttons this falls at the start of the control, whatever the length of
// the caption.
void CliquerSmtp(TControl* c) {
  essai_forms::Cliquer(c, 6, c->Height() / 2);
  essai_forms::Pomper();
}

// Replaces the server edit's text as the user would: select all, type.
void SaisirServeurSmtp(TFrameParametresMessagerie* f, const std::u16string& texte) {
  // Keystrokes go to the focused control, so the focus has to be set before Ctrl+A, or the wrong
  // edit would be emptied.
  f->EditSmtp->SetFocus();
  essai_forms::Pomper();
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Touche(Qt::Key_Delete);
  // An empty text types nothing and leaves the edit as Delete left it, empty.
  if (!texte.empty()) essai_forms::Taper(texte);
  essai_forms::Pomper();
}

// Reads the bytes as they are, without any conversion. A file that can't be opened gives an empty
// string rather than an error, so a caller that checks that a text is absent must also check that
// another one is present.
std::string LireFichierSmtp(const String& chemin) {
  std::ifstream f(ToUtf8(chemin), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

// The stored delay is cut to whole seconds, then brought into the slider's range. 5000 ms is 5 s
// and rises to 10; 120000 ms is 120 s and falls to 60; 45999 ms gives 45, not 46. Reading the
// configuration back multiplies the position by 1000, so a dialog merely opened can already return
// another delay than the stored one.
TEST(FrameParametresMessagerie, LeDelaiSArronditALaRegletteEtRevientEnMillisecondes) {
  struct Cas {
    int64_t stocke;
    int position;
    const char16_t* libelle;
    int64_t relu;
  };
  const Cas cas[] = {{5000, 10, u"10 secondes", 10000},
                     {120000, 60, u"60 secondes", 60000},
                     {30000, 30, u"30 secondes", 30000},
                     {45999, 45, u"45 secondes", 45000}};
  for (const Cas& c : cas) {
    // Each case has its own dialog, closed by the destructor at the end of the turn, so no slider
    // position carries over to the next case.
    DialogueSmtpEssai d(ParametresSmtpFrame(u"smtp.essai.fr", 587, c.stocke));
    EXPECT_EQ(d.frame()->RegletteTimeout->Position(), c.position) << c.stocke;
    EXPECT_EQ(d.frame()->LabelValeurTimeout->Caption(), c.libelle) << c.stocke;
    EXPECT_EQ(d.fiche->GetConfigSmtp().TimeOut, c.relu) << c.stocke;
  }
  // Moved with the keyboard: the label follows, the value is stored in milliseconds.
  DialogueSmtpEssai d(ParametresSmtpFrame(u"smtp.essai.fr", 587, 20000));
  d.frame()->RegletteTimeout->SetFocus();
  essai_forms::Pomper();
  // Each press of the right arrow adds one second: from 20 to 21, then 22.
  essai_forms::Touche(Qt::Key_Right);
  essai_forms::Touche(Qt::Key_Right);
  essai_forms::Pomper();
  EXPECT_EQ(d.frame()->LabelValeurTimeout->Caption(), u"22 secondes");
  EXPECT_EQ(d.fiche->GetConfigSmtp().TimeOut, 22000);
}

// One dialog goes through an empty name, a plain host, blanks and GMail's host. The query button
// and the group box must follow the trimmed name in both directions, so the step with blanks also
// proves that they are disabled again after having been enabled.
TEST(FrameParametresMessagerie, SansNomDeServeurRienNeSInterrogeNiNeSeConfigure) {
  DialogueSmtpEssai d(ParametresSmtpFrame(u"", 587, 10000));
  TFrameParametresMessagerie* f = d.frame();
  EXPECT_FALSE(f->btnInterroger->Enabled());
  EXPECT_FALSE(f->gbConfig->Enabled());

  SaisirServeurSmtp(f, u"smtp.essai.fr");
  EXPECT_TRUE(f->btnInterroger->Enabled());
  EXPECT_TRUE(f->gbConfig->Enabled());
  EXPECT_FALSE(f->lbMdpGMail->Visible());

  // Blanks are no name.
  SaisirServeurSmtp(f, u"   ");
  EXPECT_FALSE(f->btnInterroger->Enabled());
  EXPECT_FALSE(f->gbConfig->Enabled());

  // GMail's host, whatever its case and blanks: the application-password reminder.
  SaisirServeurSmtp(f, u" SMTP.Gmail.com ");
  EXPECT_TRUE(f->btnInterroger->Enabled());
  EXPECT_TRUE(f->lbMdpGMail->Visible());
  // The name is stored without its outer blanks but with its case kept: " SMTP.Gmail.com " becomes
  // "SMTP.Gmail.com". Ignoring case serves only to recognise the host.
  EXPECT_EQ(d.fiche->GetConfigSmtp().NomServeur, u"SMTP.Gmail.com");
}

// The notes gather the messages over the whole test, so the expected count grows from 1 to 3 with
// the refusals and must stay at 3 when the last validation succeeds.
TEST(FrameParametresMessagerie, ValiderRefuseUnServeurVideOuBlancEtUnIdentifiantManquant) {
  essai_dialogues::MessagesNotes notes;
  DialogueSmtpEssai d(ParametresSmtpFrame(u"", 587, 10000));
  TFrameParametresMessagerie* f = d.frame();
  const String serveurManquant =
      u"Vous devez spécifier le nom ou l'adresse IP du serveur SMTP dans la rubrique \"Courrier sortant (SMTP)\".";

  CliquerSmtp(d.fiche->btnValider);
  ASSERT_EQ(notes.Messages().size(), 1u);
  EXPECT_EQ(notes.Messages()[0], serveurManquant);
  // mrNone is the value of a dialog that has not been ended: the refusal must leave it open, with
  // the focus on the edit to correct.
  EXPECT_EQ(d.fiche->ModalResult(), mrNone);
  EXPECT_TRUE(f->EditSmtp->Focused());

  // A name of blanks is refused too: it would be stored empty.
  SaisirServeurSmtp(f, u"  ");
  CliquerSmtp(d.fiche->btnValider);
  ASSERT_EQ(notes.Messages().size(), 2u);
  EXPECT_EQ(notes.Messages()[1], serveurManquant);

  // Authentication required, login emptied (it showed the sender's address).
  SaisirServeurSmtp(f, u"smtp.essai.fr");
  EXPECT_EQ(f->EditNomCompteSMTP->Text(), u"jean@essai.fr");
  CliquerSmtp(f->CheckBoxRequiertAuthentification);
  ASSERT_TRUE(f->CheckBoxRequiertAuthentification->Checked());
  f->EditNomCompteSMTP->SetFocus();
  essai_forms::Pomper();
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Touche(Qt::Key_Delete);
  essai_forms::Taper(u" ");
  essai_forms::Pomper();
  // The focus is moved away from the login first. Without this, the check below that the login has
  // the focus would hold even if the refusal did not move it.
  f->EditSmtp->SetFocus();
  CliquerSmtp(d.fiche->btnValider);
  ASSERT_EQ(notes.Messages().size(), 3u);
  EXPECT_EQ(notes.Messages()[2], u"Vous devez spécifier un identifiant pour la connexion au serveur SMTP.");
  EXPECT_TRUE(f->EditNomCompteSMTP->Focused());

  // Removes the single blank typed above, so that the login read back is exactly "jean.dupont".
  essai_forms::Touche(Qt::Key_Backspace);
  essai_forms::Taper(u"jean.dupont");
  essai_forms::Pomper();
  CliquerSmtp(d.fiche->btnValider);
  EXPECT_EQ(notes.Messages().size(), 3u);
  EXPECT_EQ(d.fiche->ModalResult(), mrOk);
  const TypeConfigSmtp c = d.fiche->GetConfigSmtp();
  EXPECT_TRUE(c.AvecAuthentification);
  EXPECT_EQ(c.Identifiant.GetValeur(), u"jean.dupont");
  // The flag read here belongs to the server's configuration. The one set by ParametresSmtpFrame
  // belongs to the sender's identity and does not account for it.
  EXPECT_TRUE(c.Confirmes);
}

// The clicks build on each other inside the first dialog: every one toggles the state left by the
// one before, so their order matters. After each click, the enabled state of the panels is
// compared with what GetConfigSmtp returns.
TEST(FrameParametresMessagerie, LesCasesDuChiffrementEtDeLAuthentificationActiventLeursPanneaux) {
  TypeParametresSmtp p = ParametresSmtpFrame(u"smtp.essai.fr", 465, 10000);
  p.ConfigSmtp.TLSImplicite = true;
  p.ConfigSmtp.AccepterAnciennesVersionsTLS = true;
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.GenreAuthentification = gasIdentifiantMotDePasse;
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
  {
    DialogueSmtpEssai d(p);
    TFrameParametresMessagerie* f = d.frame();
    EXPECT_TRUE(f->rbTLSImplicite->Checked());
    EXPECT_TRUE(f->cbAccepterAnciennesVersionsTLS->Visible());
    EXPECT_TRUE(f->cbAccepterAnciennesVersionsTLS->Checked());
    EXPECT_TRUE(f->pnMotDePasse->Enabled());
    EXPECT_FALSE(f->pnOAuth->Enabled());
    EXPECT_EQ(f->EditMotDePasseSMTP->Text(), u"s3cret");
    EXPECT_EQ(f->lbOAuth->Caption(), u"Il n'y a pas de jeton OAuth pour l'instant");

    // Encryption off: both modes disabled, their state kept and stored.
    CliquerSmtp(f->cbChiffrement);
    EXPECT_FALSE(f->pnChiffrement->Enabled());
    EXPECT_FALSE(f->rbTLSImplicite->Enabled());
    EXPECT_TRUE(f->rbTLSImplicite->Checked());
    // Encryption being off is a flag beside the TLS mode, not a third mode. The disabled radio
    // button is still read, so implicit TLS and port 465 are there again if the box is ticked once
    // more.
    TypeConfigSmtp c = d.fiche->GetConfigSmtp();
    EXPECT_TRUE(c.SansChiffrement);
    EXPECT_TRUE(c.TLSImplicite);
    EXPECT_EQ(c.PortTcpServeur, 465);

    // OAuth chosen: the password panel goes off, the OAuth one on.
    CliquerSmtp(f->rbOAuth);
    EXPECT_FALSE(f->pnMotDePasse->Enabled());
    EXPECT_TRUE(f->pnOAuth->Enabled());
    EXPECT_EQ(d.fiche->GetConfigSmtp().GenreAuthentification, gasOAuth);

    // No authentication: the whole panel goes off.
    CliquerSmtp(f->CheckBoxRequiertAuthentification);
    EXPECT_FALSE(f->pnAuthentification->Enabled());
    EXPECT_FALSE(f->EditNomCompteSMTP->Enabled());
    EXPECT_FALSE(d.fiche->GetConfigSmtp().AvecAuthentification);
  }
  // Without the old-TLS flag the box is hidden and the stored value dropped.
  DialogueSmtpEssai d(p, false);
  // The settings p still hold true for the old TLS versions: they were set above, and the first
  // dialog took them by const reference. The false read below therefore comes from the
  // constructor's flag alone.
  EXPECT_FALSE(d.frame()->cbAccepterAnciennesVersionsTLS->Visible());
  EXPECT_FALSE(d.fiche->GetConfigSmtp().AccepterAnciennesVersionsTLS);
}

// The settings carry no login, so the frame shows the sender's address in its place. GetConfigSmtp
// then returns what is shown, which means that the fallback becomes a stored login as soon as the
// configuration is read back.
TEST(FrameParametresMessagerie, UnIdentifiantVideMontreLAdresseDeLExpediteurEtLaStocke) {
  DialogueSmtpEssai d(ParametresSmtpFrame(u"smtp.essai.fr", 587, 10000));
  EXPECT_EQ(d.frame()->EditNomCompteSMTP->Text(), u"jean@essai.fr");
  EXPECT_EQ(d.fiche->GetConfigSmtp().Identifiant.GetValeur(), u"jean@essai.fr");
  // A profile's configuration replaces everything, password and tokens included.
  TypeConfigSmtp autre = d.fiche->GetConfigSmtp();
  autre.NomServeur = u"smtp.autre.fr";
  autre.MotDePasse = TypeMotDePasseChiffre::Create(u"autre secret");
  // No token value is set here, yet the caption expected below announces both tokens: it follows
  // AvecJetons, not the contents of the token fields.
  autre.ConfigOAuth.AvecJetons = true;
  d.frame()->SetConfigSmtp(autre);
  EXPECT_EQ(d.frame()->EditSmtp->Text(), u"smtp.autre.fr");
  EXPECT_EQ(d.frame()->EditMotDePasseSMTP->Text(), u"autre secret");
  EXPECT_EQ(d.frame()->lbOAuth->Caption(), u"Il y a un jeton d'accès et un jeton d'actualisation OAuth.");
}

// ---------------------------------------------------------------------------
// The query of a real server

namespace {

// A loopback address of the test's own, where port 465 is free.
constexpr char kAdresseSmtpImplicite[] = "127.0.0.73";

// Makes an authority and a server certificate signed by it, writes the server's files, and puts
// the authority into the ROOT folder of the test's settings. An object of this type must exist
// before ServeurSmtpsEssai, which takes the paths of the certificate and key from it.
struct CertificatsSmtpImplicite {
  nvtest::CertificatDeTest Autorite, Serveur;
  std::string FichierCertificat, FichierCle;
  CertificatsSmtpImplicite() {
    nvtest::OptionsCertificat oa;
    oa.Sujet = {{"C", "FR"}, {"O", "Norvane"}, {"CN", "Autorite d'essai SMTP"}};
    oa.NomsAlternatifs = "";
    oa.Autorite = true;
    oa.UsagesCle = "keyCertSign,cRLSign";
    Autorite = nvtest::CreerCertificat(oa);
    nvtest::OptionsCertificat os;
    // The client connects to an address, not to a host name, so the certificate has to name that
    // address in an entry of type IP. A DNS entry would not match it.
    os.NomsAlternatifs = std::string("IP:") + kAdresseSmtpImplicite;
    os.UsagesEtendus = "serverAuth";
    os.Serie = 2;
    Serveur = nvtest::CreerCertificat(os, &Autorite);
    const auto dossier = nvtest::FreshFolder("certificats-smtp");
    FichierCertificat = (dossier / "serveur.pem").string();
    FichierCle = (dossier / "serveur.key").string();
    FILE* f = std::fopen(FichierCertificat.c_str(), "w");
    // The server's own certificate has to come first in the file, followed by the one that signed
    // it: this is the order in which a TLS chain is loaded and sent.
    PEM_write_X509(f, Serveur.x509());
    PEM_write_X509(f, Autorite.x509());
    std::fclose(f);
    f = std::fopen(FichierCle.c_str(), "w");
    // With neither a cipher nor a passphrase the key is written in clear, so the Python process
    // can load it without asking for anything.
    PEM_write_PrivateKey(f, Serveur.cle(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    const auto racine = nvtest::SettingsRoot() / "certificates" / "LocalMachine" / "ROOT";
    std::filesystem::create_directories(racine);
    f = std::fopen((racine / "autorite-essai-smtp.pem").string().c_str(), "w");
    PEM_write_X509(f, Autorite.x509());
    std::fclose(f);
  }
};

// The tree's aiosmtpd server, with implicit TLS and authentication, bound to
// port 465 of the test's own loopback address (the SMTPS port, from which the
// query infers implicit TLS).
class ServeurSmtpsEssai {
 public:
  // Starts the fixture script through a small Python program instead of running it directly. The
  // program replaces create_server on the event loop's base class before the script runs, so
  // whatever host and port the script asks for, the socket is bound to the test's address and port
  // 465. The other arguments, such as the TLS context, are passed on unchanged.
  explicit ServeurSmtpsEssai(const CertificatsSmtpImplicite& c) {
    dossier_ = nvtest::FreshFolder("serveur-smtps");
    const std::string script = std::string(NV_SOURCE_DIR) + "/tests/fixtures/internet/serveur_smtp.py";
    // Under "-c", Python puts "-c" in sys.argv[0] and the script's path after it. Dropping the
    // first item gives the script the argument list it would have had if started by itself, and
    // run_path with '__main__' makes its main block run.
    const std::string code =
        "import asyncio, runpy, sys\n"
        "cree = asyncio.BaseEventLoop.create_server\n"
        "def lier(self, f, hote=None, port=None, **k):\n"
        "    return cree(self, f, '" + std::string(kAdresseSmtpImplicite) + "', 465, **k)\n"
        "asyncio.BaseEventLoop.create_server = lier\n"
        "sys.argv = sys.argv[1:]\n"
        "runpy.run_path(sys.argv[0], run_name='__main__')\n";
    p_.Lancer({nvtest::Python3Systeme(), "-c", code, script, dossier_.string(), "--cert", c.FichierCertificat, "--key",
               c.FichierCle, "--implicite", "--auth", "jean@essai.fr:secret"});
    // The port is read from the first line the process prints. atoi gives 0 for a text that is not
    // a number, so a server that could not start shows up as a port other than 465.
    port_ = std::atoi(p_.PremiereLigne().c_str());
  }
  int Port() const { return port_; }

 private:
  std::filesystem::path dossier_;
  nvtest::ProcessusEssai p_;
  int port_ = 0;
};

}  // namespace

// Queries the same address twice, first with nothing listening, then with the server up. The
// settings start with explicit TLS and no authentication, the opposite of what the server offers,
// so the controls can only reach their final state through the answer.
TEST(FrameParametresMessagerie, LInterrogationDUnServeurSmtpsChoisitLeChiffrementDesLaConnexion) {
  CertificatsSmtpImplicite certificats;
  essai_dialogues::MessagesNotes notes;
  TypeParametresSmtp p = ParametresSmtpFrame(FromUtf8(kAdresseSmtpImplicite), 465, 10000);
  p.ConfigSmtp.TLSImplicite = false;  // the settings said STARTTLS
  p.ConfigSmtp.AvecAuthentification = false;
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"secret");
  DialogueSmtpEssai d(p);
  TFrameParametresMessagerie* f = d.frame();
  ASSERT_TRUE(f->rbTLSExplicite->Checked());

  {
    // Nobody listens yet: the failure is listed, the controls stay as they were.
    CliquerSmtp(f->btnInterroger);
    // The wording of a connection failure is left open. What counts is one message, different from
    // the success text, and controls that have not moved.
    ASSERT_EQ(notes.Messages().size(), 1u);
    EXPECT_NE(notes.Messages()[0], u"La communication a été établie avec succès.");
    EXPECT_TRUE(f->rbTLSExplicite->Checked());
    EXPECT_FALSE(f->CheckBoxRequiertAuthentification->Checked());
  }

  ServeurSmtpsEssai serveur(certificats);
  // On Linux, binding a port below 1024 usually takes a privilege. Stopping here tells a refused
  // bind apart from a query that went wrong.
  ASSERT_EQ(serveur.Port(), 465) << "le serveur n'a pas pu écouter sur le port 465 de " << kAdresseSmtpImplicite;
  CliquerSmtp(f->btnInterroger);
  ASSERT_EQ(notes.Messages().size(), 2u);
  EXPECT_EQ(notes.Messages()[1], u"La communication a été établie avec succès.");
  EXPECT_TRUE(f->rbTLSImplicite->Checked());
  EXPECT_EQ(f->rbTLSImplicite->Caption(), u"Communication chiffrée dès la connexion");
  // The server announces PLAIN and LOGIN: authentication by password.
  EXPECT_TRUE(f->CheckBoxRequiertAuthentification->Checked());
  EXPECT_TRUE(f->rbIdMdp->Checked());
  EXPECT_TRUE(f->pnAuthentification->Enabled());
  // No trace without Shift and Ctrl.
  EXPECT_TRUE(f->CheminDerniereTrace().empty());
  const TypeConfigSmtp c = d.fiche->GetConfigSmtp();
  EXPECT_TRUE(c.TLSImplicite);
  EXPECT_TRUE(c.AvecAuthentification);
  // The query sets the encryption and the kind of authentication, but the password already in the
  // settings must survive it.
  EXPECT_EQ(c.MotDePasse.GetValeur(), u"secret");
}

TEST(FrameParametresMessagerie, LaTraceDeLInterrogationEstPriveeEtMasqueLesSecrets) {
  // The temporary folder: one of the test's own, for this test only.
  nvtest::VariableEnvironnementEssai temporaire("TMPDIR", nvtest::FreshFolder("temporaire").string());
  String chemin;
  {
    // The callback is given back at the end of this block, before the file is read, so the reading
    // does not depend on text that a live writer might still hold.
    RefPtr<TCallBackClientSmtpInterrogateurServeur> rappel = New<TCallBackClientSmtpInterrogateurServeur>(true);
    chemin = rappel->CheminTrace();
    ASSERT_FALSE(chemin.empty());
    struct stat st {};
    ASSERT_EQ(::stat(ToUtf8(chemin).c_str(), &st), 0);
    // The mask 0777 drops the file type from st_mode and keeps the permission bits: 0600 is read
    // and write for the owner, nothing for the others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    rappel->TraiterTrace(u">> EHLO poste.essai.fr<cr><lf>");
    rappel->TraiterTrace(u">> AUTH PLAIN AGdaGA7DIPBbMAadJiVLa2CwmsU9<cr><lf>");
    // The mechanism is in lower case and the line has no end mark, so the masking can rely on
    // neither.
    rappel->TraiterTrace(u">> auth xoauth2 dXNlcj1qZWFuAWF1dGg9QmVhcmVyIHRvawEB");
    rappel->TraiterTrace(u"{\"access_token\": \"eyJ0eXAi.secret\", \"token_type\": \"Bearer\"}");
    rappel->TraiterErreur(u"Echec : code=abc123&state=x");
    // The four traced lines do not count as errors; only the text given to TraiterErreur is
    // listed.
    EXPECT_EQ(rappel->Erreurs().size(), 1u);
  }
  const std::string trace = LireFichierSmtp(chemin);
  EXPECT_NE(trace.find(">> EHLO poste.essai.fr"), std::string::npos) << trace;
  EXPECT_NE(trace.find(">> AUTH PLAIN ****"), std::string::npos) << trace;
  EXPECT_NE(trace.find(">> auth xoauth2 ****"), std::string::npos) << trace;
  // Some of these texts are just the beginning of what was traced, so a secret that was cut short
  // instead of masked is found too.
  for (const char* secret : {"AGdaGA7DIPBbMAadJiVLa2CwmsU9", "dXNlcj1qZWFu", "eyJ0eXAi", "abc123"})
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret << "\n" << trace;

  // A link planted at the name is not followed: the file is made anew, private.
  const std::string cible = (nvtest::FreshFolder("cible-lien") / "cible.txt").string();
  { std::ofstream(cible) << "intact"; }
  const std::string lien = ToUtf8(chemin);
  // create_symlink fails when the name is already taken, so the first trace has to go before the
  // link can stand in its place.
  std::filesystem::remove(lien);
  std::filesystem::create_symlink(cible, lien);
  {
    RefPtr<TCallBackClientSmtpInterrogateurServeur> rappel = New<TCallBackClientSmtpInterrogateurServeur>(true);
    rappel->TraiterTrace(u"ligne");
    EXPECT_FALSE(std::filesystem::is_symlink(ToUtf8(rappel->CheminTrace())));
  }
  std::ifstream relu(cible);
  std::string contenu;
  // A write through the link would show in this line: "ligne" added at the end would give
  // "intactligne", and a truncated file would have lost "intact".
  std::getline(relu, contenu);
  EXPECT_EQ(contenu, "intact");
}

// ---------------------------------------------------------------------------
// The profiles of the server

namespace {

// Stands in for the profile service: it returns the list the test put in Profils, or throws when
// EnPanne is set. The writing methods change nothing and only count, so a test can prove that the
// dialog did not write.
class TProfilsMessagerieEssai : public TAvecInterfaces<TObjetInterfacable, IServiceProfilsMessagerie> {
 public:
  TProfilsMessagerieEssai() : TAvecInterfaces(true) {}
  TArrayProfilMessagerie RecupererListe() override {
    // Counted before the failure is thrown, so a failed reading counts as well.
    ++Lectures;
    if (EnPanne) throw Exception(u"Service des profils indisponible");
    return Profils;
  }
  void AjouterProfil(const TypeProfilMessagerie&) override { ++Ecritures; }
  void ModifierProfil(const String&, const TypeProfilMessagerie&) override { ++Ecritures; }
  void SupprimerProfil(const String&) override { ++Ecritures; }
  TArrayProfilMessagerie Profils;
  bool EnPanne = false;
  int Lectures = 0, Ecritures = 0;
};

// Makes a profile that differs from the dialog's own settings in server, port, TLS mode, password
// and access token, so that a field left behind by the replacement would show. The identifier
// comes from the name: "collège" gives "id-collège".
TypeProfilMessagerie ProfilEssai(StringView nom, StringView serveur, StringView motDePasse) {
  TypeProfilMessagerie p;
  p.Identifiant = u"id-" + String(nom);
  p.Nom = String(nom);
  p.ConfigSmtp = ParametresSmtpFrame(serveur, 465, 20000).ConfigSmtp;
  p.ConfigSmtp.TLSImplicite = true;
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(motDePasse);
  p.ConfigSmtp.ConfigOAuth.AvecJetons = true;
  p.ConfigSmtp.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton-profil");
  return p;
}

}  // namespace

TEST(FicheConfigurationSmtp, UnProfilChoisiRemplaceToutLeServeurEtUnServiceEnPanneCacheLesProfils) {
  RefPtr<TProfilsMessagerieEssai> service = New<TProfilsMessagerieEssai>();
  service->Profils = {ProfilEssai(u"lycée", u"smtp.lycee.fr", u"mdp-lycee"),
                      ProfilEssai(u"Académie", u"smtp.academie.fr", u"mdp-academie"),
                      ProfilEssai(u"collège", u"smtp.college.fr", u"mdp-college")};
  RefPtr<IAttente> attente(new TAttenteBloquante);
  TypeParametresSmtp p = ParametresSmtpFrame(u"smtp.essai.fr", 587, 10000);
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"mdp-poste");
  {
    auto fiche = std::make_unique<TFicheConfigurationSmtp>(nullptr, nullptr, nullptr, attente.get(), service.get(), p,
                                                           true);
    fiche->Show();
    essai_forms::Pomper();
    EXPECT_EQ(fiche->Caption(), u"Paramètres du serveur SMTP");
    EXPECT_TRUE(fiche->pnlProfilsMessagerie->Visible());
    EXPECT_EQ(service->Lectures, 1);
    // Sorted by name, the way the user's language sorts.
    ASSERT_EQ(fiche->Profils().size(), 3u);
    EXPECT_EQ(fiche->Profils()[0].Nom, u"Académie");
    EXPECT_EQ(fiche->Profils()[1].Nom, u"collège");
    EXPECT_EQ(fiche->Profils()[2].Nom, u"lycée");

    std::vector<essai_forms::ElementMenuOuvert> menu;
    // The action has to be in place before the click that opens the menu. It copies the entries
    // into menu, then chooses one; the copy is what can still be examined once the menu has
    // closed.
    essai_forms::PendantLeProchainMenu([&] {
      menu = essai_forms::MenuOuvert();
      essai_forms::ChoisirDansLeMenuOuvert(u"collège");
    });
    CliquerSmtp(fiche->btnRecuperationProfils);
    essai_forms::Pomper();
    // One entry for each profile, and nothing else in the menu.
    ASSERT_EQ(menu.size(), 3u);
    TFrameParametresMessagerie* f = fiche->Frame();
    EXPECT_EQ(f->EditSmtp->Text(), u"smtp.college.fr");
    EXPECT_EQ(f->EditMotDePasseSMTP->Text(), u"mdp-college");
    EXPECT_TRUE(f->rbTLSImplicite->Checked());
    EXPECT_EQ(f->lbOAuth->Caption(), u"Il y a un jeton d'accès et un jeton d'actualisation OAuth.");
    const TypeConfigSmtp c = fiche->GetConfigSmtp();
    EXPECT_EQ(c.PortTcpServeur, 465);
    EXPECT_EQ(c.ConfigOAuth.JetonAcces.GetValeur(), u"jeton-profil");
    // Choosing a profile fills the frame and must not write anything back to the service.
    EXPECT_EQ(service->Ecritures, 0);
    fiche->Close();
  }
  // A failing service: no profile panel, and the dialog still opens.
  service->EnPanne = true;
  auto fiche =
      std::make_unique<TFicheConfigurationSmtp>(nullptr, nullptr, nullptr, attente.get(), service.get(), p, true);
  fiche->Show();
  essai_forms::Pomper();
  EXPECT_FALSE(fiche->pnlProfilsMessagerie->Visible());
  EXPECT_TRUE(fiche->Profils().empty());
  // The password is the one in p: choosing a profile in the first dialog did not alter the
  // settings it was opened with.
  EXPECT_EQ(fiche->Frame()->EditMotDePasseSMTP->Text(), u"mdp-poste");
  fiche->Close();
}

// ---------------------------------------------------------------------------
// The OAuth button

TEST(FrameParametresMessagerie, LesJetonsDuDialogueOAuthNeSontPrisQuAvecValider) {
  essai_oauth::PasserelleEssai passerelle;
  essai_dialogues::MessagesNotes notes;
  TypeParametresSmtp p = ParametresSmtpFrame(u"smtp.essai.fr", 587, 10000);
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  TypeConfigOAuthSmtp& o = p.ConfigSmtp.ConfigOAuth;
  o.Scenario = soaCodeGrant;
  o.IdClient = TypeLoginChiffre::Create(u"client-essai");
  o.PointTermAutorisation = passerelle.Url("/authorize");
  o.PointTermJeton = passerelle.Url("/token");
  o.Etendue = u"smtp";
  o.AvecJetons = true;
  o.JetonAcces = TypeMotDePasseChiffre::Create(u"ancien-acces");
  o.JetonActualisation = TypeMotDePasseChiffre::Create(u"ancienne-actualisation");
  // One minute ahead on the TickCountMs clock, so the old access token has not expired when the
  // dialog opens.
  o.ExpirationJetonAcces = TickCountMs() + 60000;
  p.InitialiserValeursChiffrees();
  DialogueSmtpEssai d(p);
  TFrameParametresMessagerie* f = d.frame();
  ASSERT_TRUE(f->pnOAuth->Enabled());

  // Tokens refreshed in the OAuth dialog, then "Annuler": the frame keeps its own.
  essai_dialogues::ActeurModalImbrique acteur;
  String loginVu;
  // The action runs inside the OAuth dialog, whose modal run keeps the click on btnOAuth from
  // returning; it therefore has to be set before that click. The refresh really asks the gateway
  // for new tokens, and only then is the dialog cancelled.
  acteur.Pendant([&](TCustomForm* fiche) {
    auto* oauth = dynamic_cast<TFicheConfigOAuthSmtp*>(fiche);
    ASSERT_NE(oauth, nullptr);
    loginVu = oauth->ParametresSmtp().ConfigSmtp.Identifiant.GetValeur();
    CliquerSmtp(oauth->btnActualiserJetons);
    CliquerSmtp(oauth->btnAnnuler);
  });
  CliquerSmtp(f->btnOAuth);
  EXPECT_EQ(loginVu, u"jean@essai.fr");  // the login the frame showed
  ASSERT_EQ(notes.Messages().size(), 1u);
  EXPECT_EQ(notes.Messages()[0], u"Les jetons OAuth ont été actualisés avec succès.");
  EXPECT_EQ(d.fiche->GetConfigSmtp().ConfigOAuth.JetonAcces.GetValeur(), u"ancien-acces");

  // The same with "Valider": the frame takes the new tokens and what was typed.
  acteur.Pendant([&](TCustomForm* fiche) {
    auto* oauth = dynamic_cast<TFicheConfigOAuthSmtp*>(fiche);
    ASSERT_NE(oauth, nullptr);
    CliquerSmtp(oauth->btnActualiserJetons);
    // Changed after the refresh, to show that "Valider" brings back the edited scope together with
    // the new tokens.
    oauth->edEtendue->SetText(u"smtp offline_access");
    CliquerSmtp(oauth->btnValider);
  });
  CliquerSmtp(f->btnOAuth);
  const TypeConfigSmtp c = d.fiche->GetConfigSmtp();
  EXPECT_EQ(c.ConfigOAuth.JetonAcces.GetValeur(), u"acces-nouveau");
  EXPECT_EQ(c.ConfigOAuth.Etendue, u"smtp offline_access");
  EXPECT_EQ(f->lbOAuth->Caption(), u"Il y a un jeton d'accès et un jeton d'actualisation OAuth.");
  // One request for each refresh, the cancelled one included: opening the dialog and validating it
  // ask for no token of their own.
  EXPECT_EQ(passerelle.RequetesVers("/token").size(), 2u);
}
