// The reset of a user's PIN code and its message: the exact texts of the box
// and of the letter, the buttons each exchange offers, the copy of the code,
// the letter printed to a PDF file (rendered with pdftoppm), the rights and
// the refusals of the reset, against a controller's double-authentication
// service served in this process through its real proxy and call frames.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "serialisation/Serialisation.h"
#include "userbase/InitialisationUserbase.h"
#include "controls/InitialisationControls.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/dialogs/NVMessagesNCheckBox.h"
#include "controls/dialogs/NVSkinCadreNCheckBox.h"
#include "controls/html/NVHTMLViewer.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "printing/targets/CibleRapportPDF.h"
#include "tests/controls/ApparenceCapture.h"
// The dialogs' helpers post with the form library's functions.
namespace essai_dialogues {
using namespace forms;
}
#include "tests/controls/dialogs/DialoguesEssai.h"
#include "tests/controls/html/EssaiHtmlControles.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/printing/EssaiRapport.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/AppelDirectEssai.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "tests/userbase/FichierUTIEssai.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/SessionUtilisateur.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/users/Frame_EchangeMessage.h"
#include "userscreens/users/SupAffUtilisateurs.h"

using namespace forms;

namespace essai_pin {

// The code the service draws, the frame shows and the clipboard must receive. The exact-text
// checks spell it out as 4821, so changing it here means changing them and the reference pictures.
constexpr char16_t kCode[] = u"4821";

// A recipient for whom nothing is forbidden: both channels accepted, address and number filled. A
// test switches off the one property it studies, and the names lead to the document name
// PIN_Jean_Dupont.
typeInfoDestinataireEchange JeanDupont() {
  typeInfoDestinataireEchange d;
  d.Civilite = u"M.";
  d.Prenom = u"Jean";
  d.Nom = u"Dupont";
  d.AccepteMail = true;
  d.AccepteSMS = true;
  d.AdresseMail = u"jean.dupont@lycee.fr";
  d.Telephone = u"0612345678";
  return d;
}

// The controller's double-authentication service: every reset noted, the
// code it draws, or its refusal.
class TServiceDoubleAuthEssai
    : public TAvecInterfaces<TServiceInvocable, IServiceGestionDoubleAuthentification> {
 public:
  explicit TServiceDoubleAuthEssai(TListeProxiesServicesInvocables* AListe) : TAvecInterfaces(AListe) {}
  // The call is noted before the refusal is thrown, so a test can tell a reset that was refused
  // from one that was not requested. User 3 with AEffacer false is noted "3:garder". On a refusal
  // ANouveauCodePIN is left untouched.
  void ReInitialiserCodePIN(uint32_t ANumero, bool AEffacer, String& ANouveauCodePIN) override {
    Appels.push_back(std::to_string(ANumero) + (AEffacer ? ":effacer" : ":garder"));
    if (!Refus.empty()) throw Exception(Refus);
    ANouveauCodePIN = Code;
  }
  // This operation and the ones below throw, so a reset that strayed onto another call of the
  // service would show up as an error instead of passing silently.
  void ModifierMode(uint32_t, TypeModeGestionDoubleAuthentification) override { NonServi(); }
  void AffecterCodePIN(uint32_t, const TypeChaineChiffreeSensible&) override { NonServi(); }
  void CreerSourceConnexionConnue(uint32_t, TypeGenreSourceConnexion, const TypeChaineChiffree&,
                                  const TypeChaineChiffree&, const TypeChaineChiffree&) override { NonServi(); }
  void RenommerSourceConnexionConnue(uint32_t, TypeGenreSourceConnexion, const TypeChaineChiffree&,
                                     const TypeChaineChiffree&) override { NonServi(); }
  void ModifierSourceConnexionConnue(uint32_t, TypeGenreSourceConnexion, const TypeChaineChiffree&,
                                     const TypeChaineChiffree&, const TypeChaineChiffree&) override { NonServi(); }
  void SupprimerSourceConnexionConnue(uint32_t) override { NonServi(); }

  std::vector<std::string> Appels;
  String Code = kCode;
  // Left empty, the service accepts and returns Code; a text here becomes the message of the
  // exception thrown by the reset.
  String Refus;

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceGestionDoubleAuthentification>(this); }

 private:
  static void NonServi() { throw Exception(u"non servi"); }
};

class TFournisseurServicesPIN : public TAvecInterfaces<TObjetInterfacable, IFournisseurServicesBase> {
 public:
  TFournisseurServicesPIN() : TAvecInterfaces(true) {}
  // Hands out the client list for an interface whose proxy is registered in it, and null for
  // others. The pointer aims inside this provider, so it is valid as long as the provider lives.
  TListeProxiesServicesInvocables* ListeProxiesDuService(const GUID& AGuid, int64_t) override {
    return Clients.ProxyRecense(AGuid) ? &Clients : nullptr;
  }
  TListeProxiesServicesInvocables Clients;
};

class TGestionBUPIN : public TAvecInterfaces<TObjetInterfacable, IGestionBaseUtilisateurs> {
 public:
  explicit TGestionBUPIN(TBaseXiUTI* ABase) : TAvecInterfaces(true), Base(ABase) {}
  RefPtr<IInformationApplication> GetInformationApplication() override { return nvtest::InformationApplicationUTI(); }
  TBaseXiUTI* GetBase() override { return Base; }
  bool EstCreeeSansEvenement() override { return false; }
  bool GetOption() override { return false; }
  // Borrowed: the fixture creates the base and frees it in TearDown, and this object does not
  // release it.
  TBaseXiUTI* Base;
};

// A console's copy of the user base whose session acts as `ALogin`, with the
// controller's service behind it.
class ReinitialisationCodePIN : public ::testing::Test {
 protected:
  // The order matters. The registrations come first, then the current session that the base reads,
  // then the secret, then the service behind the base, and the users last because their e-mail and
  // telephone are enciphered with that secret. No session acts yet when this ends.
  void SetUp() override {
    InitialiserControls();
    RecenserSerialisation();
    RecenserUserbase();
    Courante = CreerGestionSessionCourante();
    Base = NewObject<TBaseXiUTI>(0, RefPtr<IAccesseurLectureSessionCourante>(Courante.get()), nullptr,
                                 kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    Echange = New<nvtest::TEchangeSecretDeTest>();
    Secret = TGestionSecretChiffrementSymetrique::CreateNouveau(Echange.get(), SCC_CertificatConfigure);
    Base->GetChiffreurBase()->SetGestionSecret(Secret.get());
    Gestion = New<TGestionBUPIN>(Base);
    // Joins the two ends inside the process: a call on the proxy in Fournisseur->Clients goes
    // through the invoker to Serveur, where the service is registered. The base is then given the
    // provider, so the reset finds the proxy as it would find a controller's.
    Invocateur = New<nvtest::TInvocateurDirectEssai>(&Serveur);
    Fournisseur = New<TFournisseurServicesPIN>();
    Service = New<TServiceDoubleAuthEssai>(&Serveur);
    nvtest::ProxyDirect<IServiceGestionDoubleAuthentification>(Fournisseur->Clients, Invocateur);
    TSetupBaseXi::AffecterFournisseurServices(*Base, RefPtr<IFournisseurServicesBase>(Fournisseur.get()), 0);

    // Claire holds the right to reset, Luc lacks it, Jean has the PIN strategy and Anne has
    // another one. A test picks an actor and a target from these four to isolate one refusal.
    Super = Utilisateur(u"chef", u"Martin", u"Claire", {FU_UtilisateurBase, FU_SuperAdministrateur}, MGDA_Inactive);
    Admin = Utilisateur(u"admin", u"Bernard", u"Luc", {FU_UtilisateurBase}, MGDA_Inactive);
    Jean = Utilisateur(u"jdupont", u"Dupont", u"Jean", {FU_UtilisateurBase}, MGDA_SaisieCodePIN);
    SansPIN = Utilisateur(u"notif", u"Petit", u"Anne", {FU_UtilisateurBase}, MGDA_NotificationSeulement);
  }
  // The session is dropped before the base is freed because its identity object was built over
  // that base. The controls are finalised last, mirroring SetUp.
  void TearDown() override {
    Courante->SetSessionCourante(nullptr);
    Base->Free();
    FinaliserControls();
  }
  // Creates the user and returns the number that CreerArticle gives it, which is what the tests
  // pass around. The base must already have its secret, since the e-mail, made from the lower-case
  // login, and the telephone are stored enciphered.
  uint32_t Utilisateur(const String& ALogin, const String& ANom, const String& APrenom,
                       const TypeFonctionsUtilisateur& AFonctions, TypeModeGestionDoubleAuthentification AMode) {
    TypeUtilisateur u = nvtest::NouvelUtilisateur(Base->Utilisateurs(), ALogin, ANom, APrenom);
    u.Civilite = u"M.";
    u.FonctionsUtilisateur = AFonctions;
    u.GestionDoubleAuthentification.Mode = AMode;
    u.Email = Base->ChiffrerChaineSensible(LowerCase(ALogin) + u"@lycee.fr");
    u.TelephonePortable.SetNumero(u"0612345678", Base->GetFournisseurChiffreurs().get());
    return Base->Utilisateurs()->CreerArticle(u);
  }
  // Replaces the current session with a client session whose identity is looked up from the user's
  // number. Call it before Reinitialiser, since the right to reset is judged on this session.
  void AgirEnTantQue(uint32_t ANumero) {
    auto* qui = new TQuiUTI(RefPtr<IGestionBaseUtilisateurs>(Gestion.get()), Base->Utilisateurs()->GetArticle(ANumero).Ident);
    Courante->SetSessionCourante(New<TSessionUtilisateur>(gsClientExecutable, NewGUID(),
                                                          std::vector<RefPtr<IInterface>>{}, GUID{}, qui,
                                                          TypeInfosConnexionSession{}, TypeRemplisseursSession{}));
  }
  // Runs the whole command as the screen would, with its messages and dialogues, and returns its
  // verdict. Dialogue answers must be prepared beforehand because the call does not return until
  // they are closed.
  bool Reinitialiser(uint32_t ANumero) {
    RefPtr<IInformationApplication> info = nvtest::InformationApplicationUTI();
    return ReinitialiserCodePINUtilisateur(Gestion.get(), info.get(), ANumero);
  }

  RefPtr<IGestionSessionCourante> Courante;
  // A plain pointer freed by hand in TearDown, unlike the reference-counted members around it.
  TBaseXiUTI* Base = nullptr;
  RefPtr<nvtest::TEchangeSecretDeTest> Echange;
  RefPtr<TGestionSecretChiffrementSymetrique> Secret;
  RefPtr<TGestionBUPIN> Gestion;
  // Declared before the invoker and the service, which both receive its address, so it is
  // destroyed after them.
  TListeProxiesServicesInvocables Serveur;
  RefPtr<nvtest::TInvocateurDirectEssai> Invocateur;
  RefPtr<TFournisseurServicesPIN> Fournisseur;
  RefPtr<TServiceDoubleAuthEssai> Service;
  // User numbers, zero until SetUp has created the users.
  uint32_t Super = 0, Admin = 0, Jean = 0, SansPIN = 0;
  nvtest::TMessagesUTIPublies Messages;
  essai_dialogues::ServicesBoucle Boucle;
};

// The skinned controls' registrations while the object lives.
struct ControlesPIN {
  // For the tests that do not use the fixture. Declare it before the frames and forms, so that
  // they are destroyed while the controls are still registered.
  ControlesPIN() { InitialiserControls(); }
  ~ControlesPIN() { FinaliserControls(); }
};

// An exchange whose answers the test chooses.
class TEchangeEssai : public TAvecInterfaces<TObjetInterfacable, IGestionEchangeMessage> {
 public:
  TEchangeEssai() : TAvecInterfaces(true) {}
  RefPtr<IInformationApplication> GetInformationApplication() override { return nvtest::InformationApplicationUTI(); }
  typeInfoDestinataireEchange GetDestinataire() override { return Destinataire; }
  // Default settings are enough, since the test using this exchange looks at button visibility and
  // sends nothing.
  TypeParametresSmtp GetParametresSmtp() override { return {}; }
  bool PeutEnvoyerMail() override { return Mail; }
  bool PeutEnvoyerSMS() override { return SMS; }
  String GetNomDuJob() override { return u"PIN"; }
  typeInfoDestinataireEchange Destinataire = JeanDupont();
  // Both channels are open by default, so a case that closes one shows the effect of that one
  // alone.
  bool Mail = true;
  bool SMS = true;
};

// Clicks the HTML node of that name in the viewer.
void CliquerNoeudNomme(TNVHTMLViewer* AViewer, StringView ANom) {
  // The whole flat list is walked without stopping, so if several nodes carried the name, the last
  // one would be clicked.
  THtmlInLine* trouve = nullptr;
  for (THtmlContent* n : AViewer->Document().FlatChildNodes)
    if (auto* hi = dynamic_cast<THtmlInLine*>(n); hi && hi->FName == ANom) trouve = hi;
  // A failed assertion in this helper leaves the helper, not the calling test, which then fails or
  // continues on its own checks.
  ASSERT_NE(trouve, nullptr);
  // The rectangles exist once the document has been laid out, so the viewer must have been shown
  // and pumped before this call.
  ASSERT_FALSE(trouve->FRects.empty());
  // Aims at the centre of the node's first rectangle: with Left 10 and Right 50, the click lands
  // at x = 30.
  const TRect& r = trouve->FRects.front();
  essai_html_controles::SurvolerEtCliquer(AViewer->Zone(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

}  // namespace essai_pin

using namespace essai_pin;

// The texts are compared whole, markup and spacing included, because the copy button's name and
// the code's place in the box are relied on by the frame and by the other tests.
TEST(EchangeMessagePIN, LaLettreEtLaBoiteOntLeursTextesExacts) {
  EXPECT_EQ(TexteLettreCodePIN(kCode, JeanDupont(), u"TESSARO"),
            u"<p>M. Jean Dupont,</p><p><br/>Votre établissement a réinitialisé le code PIN requis lors des connexions "
            u"à TESSARO depuis un appareil \"non reconnu\".</p><p>Votre nouveau code PIN est "
            u"<strong>4821</strong>.</p><p>Veuillez modifier ce code PIN au plus tôt afin de renseigner une valeur "
            u"seulement connue par vous.</p><p><br/>Cordialement,<br/>&nbsp;&nbsp;Votre administrateur.</p>");
  EXPECT_EQ(TexteBoiteCodePIN(kCode),
            u"<div style=\"font-weight: bold;\">Le code PIN a bien été réinitialisé</div><br /><div><span "
            u"style=\"margin-right: 6px;\">Code PIN : </span><input type=\"text\" value=\"4821\" readonly "
            u"style=\"color: blue; font-size: 9pt; font-weight: bold;\"/><input type=\"button\" name=\"BtnCopie\" "
            u"value=\"Copier\" style=\"margin-left: 3px;\"/></div><br />Copiez ce code pour le partager avec "
            u"l'utilisateur concerné ou utilisez une des commandes ci-dessous afin de le communiquer.");

  // No civility: no leading blank; the names are escaped as the letter's text.
  typeInfoDestinataireEchange d = JeanDupont();
  d.Civilite.clear();
  d.Nom = u"Dupont & <Fils>";
  // The line break in the first name must come out as <br> followed by the original break, and the
  // surname's & and angle brackets as entities.
  d.Prenom = u"Jean\r\nPierre";
  const String lettre = TexteLettreCodePIN(kCode, d, u"TESSARO");
  // Cuts the letter before its first closing tag, so the comparison covers the greeting alone,
  // opening <p> included.
  EXPECT_EQ(lettre.substr(0, lettre.find(u"</p>")), u"<p>Jean<br>\r\nPierre Dupont &amp; &lt;Fils&gt;,");
  // A code is markup-safe whatever the controller sends.
  EXPECT_NE(TexteBoiteCodePIN(u"\"/><b>").find(u"value=\"&quot;/&gt;&lt;b&gt;\""), String::npos);
  // In the letter the code sits in element text, whereas the box puts it in an attribute, where
  // the quote has to be escaped as well.
  EXPECT_NE(TexteLettreCodePIN(u"<i>", JeanDupont(), u"X").find(u"<strong>&lt;i&gt;</strong>"), String::npos);
}

// The parts are joined by underscores and an empty part disappears with its underscore: no first
// name gives PIN_Dupont, not PIN__Dupont, and no name at all leaves the bare prefix.
TEST(EchangeMessagePIN, LeNomDuDocumentSuitLeDestinataire) {
  struct Cas {
    const char16_t* prenom;
    const char16_t* nom;
    const char16_t* attendu;
  };
  for (const Cas& c : {Cas{u"Jean", u"Dupont", u"PIN_Jean_Dupont"}, Cas{u"", u"Dupont", u"PIN_Dupont"},
                       Cas{u"Jean", u"", u"PIN_Jean"}, Cas{u"", u"", u"PIN"}}) {
    typeInfoDestinataireEchange d;
    d.Prenom = c.prenom;
    d.Nom = c.nom;
    EXPECT_EQ(TUtilitaireEchangeMessage::NomDuJob(u"PIN", d), c.attendu);
  }
}

// The recipient accepts both channels, so the two refusals come from the missing storage.
// GetNomDuJob gives the bare prefix here; the recipient's names are added by
// TUtilitaireEchangeMessage::NomDuJob.
TEST(EchangeMessagePIN, SansParametresDeMessagerieNiMailNiSMS) {
  auto echange = New<TGestionEchangeMessagePIN>(nvtest::InformationApplicationUTI(), JeanDupont(), nullptr);
  EXPECT_FALSE(echange->PeutEnvoyerMail());
  EXPECT_FALSE(echange->PeutEnvoyerSMS());
  EXPECT_EQ(echange->GetNomDuJob(), u"PIN");
  EXPECT_EQ(echange->GetDestinataire().Nom, u"Dupont");
}

// The first row allows everything and the following ones take away one condition at a time. SMS
// needs its text, the exchange's ability and the recipient's consent; mail needs the same plus a
// well-formed address, so "a@b" hides it; printing needs its text alone.
TEST(EchangeMessagePIN, ChaqueBoutonSuitSonTexteLEchangeEtLeDestinataire) {
  ControlesPIN controles;
  struct Cas {
    const char* nom;
    bool texteSMS, peutSMS, accepteSMS, texteMail, peutMail, accepteMail;
    const char16_t* adresse;
    bool texteImpression;
    bool sms, mail, impression;
  };
  const Cas cas[] = {
      {"tout permis", true, true, true, true, true, true, u"a@b.fr", true, true, true, true},
      {"sans texte SMS", false, true, true, true, true, true, u"a@b.fr", true, false, true, true},
      {"SMS impossible", true, false, true, true, true, true, u"a@b.fr", true, false, true, true},
      {"SMS refusé", true, true, false, true, true, true, u"a@b.fr", true, false, true, true},
      {"mail impossible", true, true, true, true, false, true, u"a@b.fr", true, true, false, true},
      {"mail refusé", true, true, true, true, true, false, u"a@b.fr", true, true, false, true},
      {"adresse mal formée", true, true, true, true, true, true, u"a@b", true, true, false, true},
      {"adresse vide", true, true, true, true, true, true, u"", true, true, false, true},
      {"sans texte mail ni impression", true, true, true, false, true, true, u"a@b.fr", false, true, false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto echange = New<TEchangeEssai>();
    echange->SMS = c.peutSMS;
    echange->Mail = c.peutMail;
    echange->Destinataire.AccepteSMS = c.accepteSMS;
    echange->Destinataire.AccepteMail = c.accepteMail;
    echange->Destinataire.AdresseMail = c.adresse;
    // The order is that of the gem_ indices: SMS, mail, printing, clipboard. An empty text is how
    // a caller says that a command is not to be offered.
    TEchangeMessageStringArray textes{c.texteSMS ? u"sms" : u"", c.texteMail ? u"<p>mail</p>" : u"",
                                      c.texteImpression ? u"<p>papier</p>" : u"", u"1234"};
    std::unique_ptr<TFrameEchangeMessage> frame(new TFrameEchangeMessage(
        nullptr, u"Objet", u"<p>texte</p>", RefPtr<IGestionEchangeMessage>(echange.get()), textes));
    EXPECT_EQ(frame->BtnSMS->Visible(), c.sms);
    EXPECT_EQ(frame->BtnMail->Visible(), c.mail);
    EXPECT_EQ(frame->BtnImprimer->Visible(), c.impression);
  }
}

// Covers the frame as the factory builds it, from its texts to the copy button. It has to be shown
// and pumped before the click, which needs the laid-out position of the HTML node.
TEST(EchangeMessagePIN, LeCadreDuCodeCopieExactementLeCodeEtNOffrePasLeSMS) {
  ControlesPIN controles;
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  std::unique_ptr<TForm> fiche(new TForm(nullptr));
  std::unique_ptr<TFrameEchangeMessage> frame(
      TFrameEchangeMessage::CreerFrameCodePIN(kCode, JeanDupont(), nvtest::InformationApplicationUTI()));
  fiche->SetClientWidth(frame->Width());
  fiche->SetClientHeight(frame->Height());
  frame->SetParent(fiche.get());
  fiche->Show();
  essai_forms::Pomper();
  EXPECT_EQ(frame->Objet(), u"Le code PIN a bien été réinitialisé");
  // The empty text is what hides the SMS button below, even though this recipient accepts SMS.
  EXPECT_EQ(frame->Textes()[gem_SMS], u"");
  // The mailed letter and the printed one are the same text, while the clipboard entry is the bare
  // code without markup.
  EXPECT_EQ(frame->Textes()[gem_Mail], frame->Textes()[gem_Impression]);
  EXPECT_EQ(frame->Textes()[gem_PressePapier], kCode);
  EXPECT_FALSE(frame->BtnSMS->Visible());
  // The process publishes no mail settings here.
  EXPECT_FALSE(frame->BtnMail->Visible());
  EXPECT_TRUE(frame->BtnImprimer->Visible());
  EXPECT_EQ(frame->BtnImprimer->Caption(), u"  Générer un PDF pour l'imprimer");
  // The viewer must end at or above the print button, otherwise the text would run under it.
  EXPECT_LE(frame->HTMLViewerMessage->Top() + frame->HTMLViewerMessage->Height(), frame->BtnImprimer->Top());

  // The clipboard first receives another text, so a code left there by an earlier test cannot make
  // the check pass.
  Clipboard()->SetAsText(u"autre chose");
  CliquerNoeudNomme(frame->HTMLViewerMessage, kNomBoutonCopie);
  EXPECT_EQ(Clipboard()->AsText(), kCode);
}

// Two pictures of the same frame, at 96 and at 144 DPI. The second is taken by rescaling the form
// already shown, so it also covers the change of resolution on a live window.
TEST(EchangeMessagePIN, CapturesDuCadre) {
  ControlesPIN controles;
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  std::unique_ptr<TForm> fiche(new TForm(nullptr));
  std::unique_ptr<TFrameEchangeMessage> frame(
      TFrameEchangeMessage::CreerFrameCodePIN(kCode, JeanDupont(), nvtest::InformationApplicationUTI()));
  fiche->SetClientWidth(frame->Width());
  frame->SetParent(fiche.get());
  fiche->SetClientHeight(frame->Height());
  fiche->Show();
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche.get()), "code-pin-96"));
  forms::Application()->SetMainForm(fiche.get());
  // 144 over 96 is a factor of 1.5, so a 100-pixel control becomes 150 pixels wide. The client
  // area is then refitted to the frame's new size before the capture.
  fiche->ScaleForPPI(144);
  fiche->SetClientWidth(frame->Width());
  fiche->SetClientHeight(frame->Height());
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche.get()), "code-pin-144"));
  // The application must let go of the form before the unique_ptr destroys it at the end of the
  // test.
  forms::Application()->SetMainForm(nullptr);
}

// No dialogue answer is prepared, because the right is checked before the confirmation is shown.
// The empty call list shows that the refusal is decided on the console, without asking the
// service.
TEST_F(ReinitialisationCodePIN, SeulUnSuperAdministrateurPeutReinitialiser) {
  AgirEnTantQue(Admin);
  EXPECT_FALSE(Reinitialiser(Jean));
  EXPECT_EQ(Messages.Textes(), std::vector<std::string>{"Seul un superadministrateur peut réinitialiser un code PIN"});
  EXPECT_TRUE(Service->Appels.empty());
}

TEST_F(ReinitialisationCodePIN, UnUtilisateurSansStrategiePINNeSeReinitialisePas) {
  AgirEnTantQue(Super);
  EXPECT_FALSE(Reinitialiser(SansPIN));
  EXPECT_EQ(Messages.Textes(),
            std::vector<std::string>{"La réinitialisation du code PIN est impossible car cet utilisateur n'a pas "
                                     "choisi la stratégie de saisie d'un code PIN."});
  // An unknown user: nothing at all.
  EXPECT_FALSE(Reinitialiser(999));
  EXPECT_EQ(Messages.Textes().size(), 1u);
  EXPECT_TRUE(Service->Appels.empty());
}

TEST_F(ReinitialisationCodePIN, UnNonALaConfirmationNeDemandeRien) {
  AgirEnTantQue(Super);
  // The answer is prepared before the call, since the confirmation holds Reinitialiser until a
  // button is clicked.
  Boucle.CliquerAuDialogue(NVBNo);
  EXPECT_FALSE(Reinitialiser(Jean));
  EXPECT_TRUE(Service->Appels.empty());
  EXPECT_TRUE(Messages.Textes().empty());
}

TEST_F(ReinitialisationCodePIN, LeRefusDuControleurEstDitSansBoiteDeCode) {
  AgirEnTantQue(Super);
  Service->Refus = u"Le contrôleur refuse la réinitialisation.";
  Boucle.CliquerAuDialogue(NVBYes);
  EXPECT_FALSE(Reinitialiser(Jean));
  // ":effacer" is the confirmation's choice when its box is left as it opens; the PDF test below
  // unticks it and gets ":garder". The call is listed although it was refused, because the service
  // notes it first.
  EXPECT_EQ(Service->Appels, std::vector<std::string>{std::to_string(Jean) + ":effacer"});
  ASSERT_EQ(Messages.Textes().size(), 1u);
  // A search rather than an equality: the controller's sentence must appear, whatever wording is
  // put around it.
  EXPECT_NE(Messages.Textes()[0].find("Le contrôleur refuse la réinitialisation."), std::string::npos);
}

// Follows a successful reset from end to end: the confirmation, the service call, the box with the
// code, the copy, then the printing to PDF and its opening. Both dialogues are driven by callbacks
// prepared before Reinitialiser, and the files are examined once it has returned.
TEST_F(ReinitialisationCodePIN, LeCodeEstMontreCopieEtLaLettreImprimeeEnPDF) {
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  essai_rapport::ImprimanteDuProgramme sansImprimante;
  AgirEnTantQue(Super);
  // The desktop's opener of the PDF: notes what it is given.
  const std::filesystem::path dossier = nvtest::FreshFolder("lettre-pin");
  const std::filesystem::path bin = dossier / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path ouverts = dossier / "ouverts.txt";
  {
    std::ofstream script(bin / "xdg-open");
    // The script appends its first argument as one line to ouverts.txt, which is read back at the
    // end to learn which file the program asked to open.
    script << "#!/bin/sh\necho \"$1\" >> '" << ouverts.string() << "'\n";
  }
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  // The old search path is kept to be restored later. The script's folder goes in front of it, so
  // that this xdg-open is found before the system's.
  const std::string ancienPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + ancienPath).c_str(), 1);
  String nomPropose;
  const std::filesystem::path chemin = dossier / "lettre";
  // Answers in place of the file dialogue: it notes the proposed name, gives a path without
  // extension and returns true for acceptance. The file is later expected as lettre.pdf, so the
  // extension has to be added by the printing. The lambda captures locals by reference and must be
  // removed before they go.
  TChoisisseurFichierImpression ancien = FixerChoisisseurFichierImpression(
      [&](String& ADossier, const String& ANom, bool, const String&, String& AChemin) {
        nomPropose = ANom;
        ADossier = FromUtf8(dossier.string());
        AChemin = FromUtf8(chemin.string());
        return true;
      });

  // The checks on the second box sit inside a callback. If that box did not open they would not
  // run at all, and this flag is what would reveal it.
  bool boiteVue = false;
  // The confirmation: the devices are kept (box unticked), then yes.
  Boucle.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    auto* confirmation = dynamic_cast<TNVConfirmationNCheckBox*>(d);
    ASSERT_NE(confirmation, nullptr);
    THtmlContent* caseACocher = nullptr;
    for (THtmlContent* n : confirmation->Cadre()->HTMLViewer()->Document().FlatChildNodes)
      if (n->FId == u"CB_Suppression") caseACocher = n;
    ASSERT_NE(caseACocher, nullptr);
    const TRect& r = caseACocher->FRects.front();
    // The click unticks the box, which turns the second argument of the reset to false and gives
    // the ":garder" entry checked further down.
    essai_html_controles::SurvolerEtCliquer(confirmation->Cadre()->HTMLViewer()->Zone(), (r.Left + r.Right) / 2,
                                            (r.Top + r.Bottom) / 2);
    // The box with the code comes next.
    Boucle.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* b) {
      auto* frame = dynamic_cast<TFrameEchangeMessage*>(b->Controle());
      ASSERT_NE(frame, nullptr);
      boiteVue = true;
      EXPECT_FALSE(frame->BtnSMS->Visible());
      // The whole box: title band, the frame, the close button.
      EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(b), "boite-code-pin-96"));
      Clipboard()->SetAsText(u"autre chose");
      CliquerNoeudNomme(frame->HTMLViewerMessage, kNomBoutonCopie);
      EXPECT_EQ(Clipboard()->AsText(), kCode);
      // Printing starts while the box is still open, so the close button comes after it; closing
      // is what lets Reinitialiser return.
      essai_forms::Cliquer(frame->BtnImprimer, 10, frame->BtnImprimer->Height() / 2);
      essai_forms::Cliquer(b->BoutonCree(NVBFermer), 5, 5);
    }, 10);
    // Clicked last: the callback for the next box must already be in place when this click ends
    // the confirmation.
    essai_forms::Cliquer(d->BoutonCree(NVBYes), 5, 5);
  });
  EXPECT_TRUE(Reinitialiser(Jean));
  // The chooser and the search path are put back before the assertions, because a failing ASSERT
  // leaves the test at once and would hand both changes on to the tests that follow.
  FixerChoisisseurFichierImpression(std::move(ancien));
  ::setenv("PATH", ancienPath.c_str(), 1);

  EXPECT_TRUE(boiteVue);
  EXPECT_EQ(Service->Appels, std::vector<std::string>{std::to_string(Jean) + ":garder"});
  EXPECT_TRUE(Messages.Textes().empty());
  // The name proposed to the chooser comes from the user's record in the base, not from the
  // JeanDupont helper.
  EXPECT_EQ(nomPropose, u"PIN_Jean_Dupont");
  const std::filesystem::path pdf = dossier / "lettre.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // The opener runs on its own: wait for its note.
  std::string ouvert;
  // At most 100 turns of 50 ms, about 5 seconds. The file is reopened at each turn because the
  // script may not have created it yet; a failed read leaves the string empty and the loop goes
  // on.
  for (int i = 0; i < 100 && ouvert.empty(); ++i) {
    std::ifstream lus(ouverts);
    std::getline(lus, ouvert);
    if (ouvert.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ouvert, pdf.string());
  // The page between its header and footer (they hold the date).
  // At 96 DPI, to be read.
  const std::filesystem::path rendu = dossier / "lettre-rendue";
  // Starts at a value other than 0, so a status that was not filled in cannot pass for success.
  int statut = -1;
  // -singlefile makes pdftoppm write the page under the given name without a page number, hence
  // the plain ".png" added when the image is loaded.
  essai_rapport::Sortie(std::string(NV_PDFTOPPM) + " -r 96 -f 1 -l 1 -png -singlefile '" + pdf.string() + "' '" +
                            rendu.string() + "' 2>&1",
                        &statut);
  ASSERT_EQ(statut, 0);
  const QImage page(QString::fromStdString(rendu.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  // Keeps a band starting at one twentieth of the page and one fifth of it high: on a 1120-pixel
  // page, rows 56 to 279. Text outside this band is not compared.
  const QImage corps = page.copy(0, page.height() / 20, page.width(), page.height() / 5);
  EXPECT_TRUE(essai_forms::ConformeALaReference(corps, "impression/lettre-code-pin"));
}
