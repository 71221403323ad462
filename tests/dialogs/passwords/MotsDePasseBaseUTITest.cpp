// The password screens over the console's real user base: its users table
// and policy, the controller's user service reached through the real
// proxies and remote-invocation frames of the base's services provider
// (the in-process controller of tests/userbase); and the controller client's
// "Connexion" dialog as the start-up publishes it.
#include <gtest/gtest.h>

#include <QWindow>

#include <cstdlib>
#include <memory>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/I_Saisies.h"
#include "controls/edits/NVComCtrls.h"
#include "database/InitialisationDatabase.h"
#include "dialogs/passwords/ContexteMotsDePasseBaseUTI.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "dialogs/passwords/EcranMotDePasse.h"
#include "dialogs/passwords/EcransClientControleur.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/dialogs/passwords/MotsDePasseEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/userbase/ControleurUTIEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

using namespace forms;

namespace {

void CliquerDansBaseUTI(TControl* ABouton) {
  essai_forms::Cliquer(ABouton, ABouton->Width() / 2, ABouton->Height() / 2);
  essai_forms::Pomper();
}

void TaperDansBaseUTI(TWinControl* AEdit, const std::u16string& ATexte) {
  AEdit->SetFocus();
  essai_forms::Pomper();
  essai_forms::Touche(Qt::Key_End);
  essai_forms::Taper(ATexte);
  essai_forms::Pomper();
}

// The console's user base with a real secret in its cipher, its services
// served by the in-process controller, and a user "jmartin" whose
// personalised password is "Ancien-Mdp1".
struct BaseUTIMotsDePasse {
  BaseUTIMotsDePasse() {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
    Base = NewObject<TBaseXiUTI>(0, nullptr, nullptr, kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    Echange = New<nvtest::TEchangeSecretDeTest>();
    Secret = TGestionSecretChiffrementSymetrique::CreateNouveau(Echange.get(), SCC_CertificatConfigure);
    Base->GetChiffreurBase()->SetGestionSecret(Secret.get());
    Base->ParametresSaisieMotsDePasse()->InitialiserParDefaut();
    TypeOptionsGenerationMotDePasse o;
    o.Include(OGMDP_AvecAuMoinsUneLettre);
    o.Include(OGMDP_AvecAuMoinsUnChiffre);
    o.Include(OGMDP_AvecAuMoinsUnCaractereSpecial);
    Base->ParametresSaisieMotsDePasse()->SetOptionsGenerationMotDePasse(o);
    TypeUtilisateur u = Base->Utilisateurs()->ArticleVide();
    u.Nom = u"Martin";
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"jmartin");
    u.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseChiffre::Create(u"Ancien-Mdp1"));
    Martin = Base->Utilisateurs()->CreerArticle(u);
    TypeUtilisateur v = Base->Utilisateurs()->ArticleVide();
    v.Nom = u"Durand";
    v.SecretAuthentification.Login = TypeLoginChiffre::Create(u"pdurand");
    // A new user may administer the base; this one may not.
    v.FonctionsUtilisateur.Exclude(FU_AdminBasePotentiel);
    Durand = Base->Utilisateurs()->CreerArticle(v);
    Contexte = New<TContexteMotsDePasseBaseUTI>(Base, 3);
  }
  ~BaseUTIMotsDePasse() {
    Contexte = nullptr;
    Base->Free();
  }
  BaseUTIMotsDePasse(const BaseUTIMotsDePasse&) = delete;
  BaseUTIMotsDePasse& operator=(const BaseUTIMotsDePasse&) = delete;

  TBaseXiUTI* Base = nullptr;
  RefPtr<nvtest::TEchangeSecretDeTest> Echange;
  RefPtr<TGestionSecretChiffrementSymetrique> Secret;
  nvtest::TControleurUTIEssai Controleur;
  RefPtr<TContexteMotsDePasseBaseUTI> Contexte;
  RefPtr<IInformationApplication> Informations = essai_mdp::InformationMDPEssai();
  uint32_t Martin = 0;
  uint32_t Durand = 0;
};

}  // namespace

TEST(ContexteMotsDePasseBaseUTI, RepondPourLaBaseEtSonActeur) {
  BaseUTIMotsDePasse essai;
  // Without the controller's services: not ready, and the change raises.
  EXPECT_FALSE(essai.Contexte->ServicesDistantsPrets());
  EXPECT_THROW(essai.Contexte->AffecterMotDePassePersonnalise(essai.Martin, TypeMotDePasseChiffre::Create(u"x"), 0),
               Exception);
  essai.Controleur.Brancher(essai.Base);
  EXPECT_TRUE(essai.Contexte->ServicesDistantsPrets());
  // The controller's stand-in serves no policy service: none, without raising.
  EXPECT_FALSE(essai.Contexte->ServiceParametresSaisieMotsDePasse());

  EXPECT_EQ(essai.Contexte->ParametresSaisieMotsDePasse().get(),
            static_cast<IParametresSaisieMotsDePasse*>(essai.Base->ParametresSaisieMotsDePasse()));
  EXPECT_EQ(essai.Contexte->NumeroServeurDonneesEnCours(), 3u);

  // No session and no acting user: nobody, no right.
  EXPECT_EQ(essai.Contexte->NumeroUtilisateurActeur(), 0u);
  EXPECT_FALSE(essai.Contexte->ActeurAdminBasePotentiel());
  EXPECT_FALSE(essai.Contexte->DroitGestionSecurite());

  struct Cas {
    uint32_t Acteur;
    bool AdminPotentiel;
  };
  for (const Cas& c : {Cas{essai.Martin, true}, Cas{essai.Durand, false}, Cas{9999, false}}) {
    essai.Contexte->SetNumeroActeur(c.Acteur);
    EXPECT_EQ(essai.Contexte->NumeroUtilisateurActeur(), c.Acteur);
    EXPECT_EQ(essai.Contexte->ActeurAdminBasePotentiel(), c.AdminPotentiel) << c.Acteur;
    // The right comes only from the session's rights object.
    EXPECT_FALSE(essai.Contexte->DroitGestionSecurite());
  }

  String nom, login;
  TypeSecretAuthentification secret;
  ASSERT_TRUE(essai.Contexte->LireUtilisateur(essai.Martin, nom, login, secret));
  EXPECT_EQ(nom, u"Martin");
  EXPECT_EQ(login, u"jmartin");
  EXPECT_TRUE(secret.VerifierMotDePasse(TypeMotDePasseChiffre::Create(u"Ancien-Mdp1")));
  EXPECT_FALSE(secret.VerifierMotDePasse(TypeMotDePasseChiffre::Create(u"Ancien-Mdp2")));
  EXPECT_FALSE(essai.Contexte->LireUtilisateur(0, nom, login, secret));
  EXPECT_FALSE(essai.Contexte->LireUtilisateur(9999, nom, login, secret));
}

TEST(EcranMotDePasseBaseUTI, TroisAnciensMotsDePasseFauxFermentSansRienDemanderAuControleur) {
  BaseUTIMotsDePasse essai;
  essai.Controleur.Brancher(essai.Base);
  essai.Contexte->SetNumeroActeur(essai.Martin);
  essai_mdp::MessagesMDP messages;
  essai_mdp::ActeurModalMDP acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* ecran = static_cast<TEcranMotDePasse*>(f);
    EXPECT_EQ(ecran->EditLogin()->Text(), u"jmartin");
    EXPECT_EQ(f->ActiveControl(), ecran->EditAncien());
    // Three wrong ones, each near the right one.
    for (const char16_t* faux : {u"Ancien-Mdp2", u"Ancien-Mdp", u"Ancien-Mdp1-"}) {
      ecran->EditAncien()->SetText(u"");
      essai_forms::Taper(faux);
      essai_forms::Pomper();
      EXPECT_EQ(ecran->EtatEdition(), 1);
      essai_forms::Touche(Qt::Key_Return);
      essai_forms::Pomper();
    }
  });
  EXPECT_EQ(TEcranMotDePasse::Executer(essai.Contexte.get(), essai.Informations.get()), mrCancel);
  ASSERT_EQ(messages.Notes().size(), 3u);
  for (const auto& n : messages.Notes()) EXPECT_EQ(n.Texte, u"Mot de passe actuel incorrect !");
  EXPECT_TRUE(essai.Controleur.Appels("AffecterMotDePassePersonnalise").empty());
}

TEST(EcranMotDePasseBaseUTI, UnChangementRefuseParLeControleurLaisseLaFicheOuverte) {
  BaseUTIMotsDePasse essai;
  essai.Controleur.Brancher(essai.Base);
  essai.Contexte->SetNumeroActeur(essai.Martin);
  essai_mdp::MessagesMDP messages;
  auto ecran = std::make_unique<TEcranMotDePasse>(nullptr, essai.Contexte.get(), essai.Informations.get());
  ecran->Show();
  essai_forms::Pomper();
  TaperDansBaseUTI(ecran->EditAncien(), u"Ancien-Mdp1");
  ASSERT_EQ(ecran->EtatEdition(), 2);
  // The new password typed twice, then validated.
  auto proposer = [&](const std::u16string& AMotDePasse) {
    ecran->EditNouveau()->SetText(u"");
    TaperDansBaseUTI(ecran->EditNouveau(), AMotDePasse);
    ecran->EditConfirmation()->SetText(u"");
    TaperDansBaseUTI(ecran->EditConfirmation(), AMotDePasse);
    CliquerDansBaseUTI(ecran->BoutonValider());
  };
  // Against the base's rules (no special character; shorter than the
  // minimum length): nothing leaves.
  for (const char16_t* refuse : {u"Nouveau1Mdp", u"Nv-Mdp1"}) {
    proposer(refuse);
    EXPECT_EQ(ecran->ModalResult(), mrNone);
    EXPECT_TRUE(essai.Controleur.Appels("AffecterMotDePassePersonnalise").empty());
  }

  // Right by the rules, refused by the controller: the message, the form stays open.
  essai.Controleur.Etat.RefuserMotDePasse = true;
  proposer(u"Nouveau-Mdp2");
  EXPECT_EQ(ecran->ModalResult(), mrNone);
  EXPECT_TRUE(ecran->Visible());
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].Texte, u"Modification impossible !");
  // The call went through the proxy with the acting user and the ciphered password.
  const std::string attendu = "AffecterMotDePassePersonnalise:" + std::to_string(essai.Martin) + ":" +
                              std::to_string(TypeMotDePasseChiffre::Create(u"Nouveau-Mdp2").FValeurChiffree.size());
  EXPECT_EQ(essai.Controleur.Appels("AffecterMotDePassePersonnalise"), (std::vector<std::string>{attendu}));

  // Accepted: the form closes with OK.
  essai.Controleur.Etat.RefuserMotDePasse = false;
  CliquerDansBaseUTI(ecran->BoutonValider());
  EXPECT_EQ(ecran->ModalResult(), mrOk);
  EXPECT_EQ(essai.Controleur.Appels("AffecterMotDePassePersonnalise"), (std::vector<std::string>{attendu, attendu}));
  EXPECT_EQ(messages.Notes().size(), 1u);
}

// In a client of the controller, a change asked while the controller is away
// tells the user so and calls nothing; once its login peer is published, the
// same click goes through.
TEST(EcranMotDePasseBaseUTI, UnClientSansControleurLeDitEtNAppelleRien) {
  BaseUTIMotsDePasse essai;
  essai.Controleur.Brancher(essai.Base);
  essai.Contexte->SetNumeroActeur(essai.Martin);
  RefPtr<IInformationApplication> client = essai_mdp::InformationMDPEssai(FRANCE, GANV_Client);
  RefPtr<TGestionnaireInterlocuteurs> publies = New<TGestionnaireInterlocuteurs>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionnaireInterlocuteurs::IID},
                                                      static_cast<IGestionnaireInterlocuteurs*>(publies.get()));
  essai_mdp::MessagesMDP messages;
  auto ecran = std::make_unique<TEcranMotDePasse>(nullptr, essai.Contexte.get(), client.get());
  ecran->Show();
  essai_forms::Pomper();
  TaperDansBaseUTI(ecran->EditAncien(), u"Ancien-Mdp1");
  TaperDansBaseUTI(ecran->EditNouveau(), u"Nouveau-Mdp2");
  TaperDansBaseUTI(ecran->EditConfirmation(), u"Nouveau-Mdp2");
  ASSERT_EQ(ecran->EtatEdition(), 3);

  CliquerDansBaseUTI(ecran->BoutonValider());
  EXPECT_EQ(ecran->ModalResult(), mrNone);
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].Texte, u"Le controleur est désactivé");
  EXPECT_TRUE(essai.Controleur.Appels("AffecterMotDePassePersonnalise").empty());

  RefPtr<TInterlocuteur> login = New<TInterlocuteur>(8, nullptr, nullptr, false);
  publies->Publier(login.get());
  CliquerDansBaseUTI(ecran->BoutonValider());
  EXPECT_EQ(ecran->ModalResult(), mrOk);
  EXPECT_EQ(essai.Controleur.Appels("AffecterMotDePassePersonnalise").size(), 1u);
  EXPECT_EQ(messages.Notes().size(), 1u);

  ecran.reset();
  publies->Vider();
  login->Activer(false);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::IID);
}

namespace {

// The state machine's side of the dialog: what it is told.
class TGestionConnexionBaseUTI : public TAvecInterfaces<TObjetInterfacable, IGestionVerificationMDPReseau> {
  NV_CLASSE(TGestionConnexionBaseUTI, TObjetInterfacable);

 public:
  TGestionConnexionBaseUTI() : TAvecInterfaces(true) {}
  void GetParametresSaisie(String& ACaption, TypeLoginChiffre& ALogin, bool& ALoginModifiable) override {
    ACaption = u"Connexion au contrôleur";
    ALogin = TypeLoginChiffre::Create(u"jmartin");
    ALoginModifiable = true;
  }
  void SurLoginSaisi(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse) override {
    Logins.push_back(ALogin.GetValeur());
    MotsDePasse.push_back(AMotDePasse);
  }
  void Reinitialiser() override { ++Reinitialisations; }
  std::vector<String> Logins;
  std::vector<TypeMotDePasseChiffre> MotsDePasse;
  int Reinitialisations = 0;
};

}  // namespace

TEST(EcransClientControleur, LeDialogueDeConnexionPublieAuDemarrage) {
  InstallerEcransClientControleur();
  RefPtr<IEcransClientControleur> ecrans = EcransClientControleur();
  ASSERT_TRUE(ecrans);
  EXPECT_FALSE(ecrans->MessageEnAttente());
  RefPtr<TGestionConnexionBaseUTI> gestion = New<TGestionConnexionBaseUTI>();
  RefPtr<IDialogueVerificationMDP> dialogue =
      ecrans->CreerDialogueVerificationMDP(RefPtr<IGestionVerificationMDPReseau>(gestion.get()));
  ASSERT_TRUE(dialogue);
  TDlgVerificationMDP* fiche = static_cast<TDialogueVerificationMDPFiche*>(dialogue.get())->Fiche();
  ASSERT_TRUE(fiche);

  // Shown as the machine shows it: input allowed, then visible.
  dialogue->AutoriserSaisie();
  dialogue->SetVisible(true);
  essai_forms::Pomper();
  EXPECT_TRUE(fiche->Visible());
  EXPECT_EQ(fiche->Caption(), u"Connexion au contrôleur");
  EXPECT_EQ(fiche->EditLogin()->Text(), u"jmartin");
  EXPECT_EQ(fiche->ActiveControl(), fiche->EditMotDePasse());
  essai_forms::Taper(u"Ancien-Mdp1");
  CliquerDansBaseUTI(fiche->BoutonOK());
  ASSERT_EQ(gestion->Logins.size(), 1u);
  EXPECT_EQ(gestion->Logins[0], u"jmartin");
  // The password left ciphered: it verifies as the typed one once stored.
  TypeSecretAuthentification recu;
  recu.Initialiser();
  recu.AffecterMotDePassePersonnalise(gestion->MotsDePasse[0]);
  EXPECT_TRUE(recu.VerifierMotDePasse(TypeMotDePasseChiffre::Create(u"Ancien-Mdp1")));
  EXPECT_FALSE(recu.VerifierMotDePasse(TypeMotDePasseChiffre::Create(u"Ancien-Mdp2")));
  // Once validated the dialog forbids input until the machine allows it again.
  EXPECT_FALSE(fiche->BoutonOK()->Enabled());
  dialogue->InterdireSaisie();
  EXPECT_FALSE(fiche->EditMotDePasse()->Enabled());
  dialogue->AutoriserSaisie();
  EXPECT_TRUE(fiche->BoutonOK()->Enabled());
  EXPECT_TRUE(fiche->EditMotDePasse()->Enabled());
  dialogue->SetVisible(false);
  essai_forms::Pomper();
  EXPECT_FALSE(fiche->Visible());

  // Without a main form the dialog goes with the machine's reference.
  TComponentRef<TDlgVerificationMDP> suivi(fiche);
  dialogue = nullptr;
  EXPECT_EQ(suivi.Get(), nullptr);
  RetirerEcransClientControleur();
  EXPECT_FALSE(EcransClientControleur());
}

// The controller lost under an in-place edit: the edit is abandoned, not
// validated (a validated edit sent its change to the controller that had
// just gone, whose services were no longer listed).
TEST(EcransClientControleur, LeControleurPerduAbandonneLaSaisieEnCours) {
  InstallerEcransClientControleur();
  bool enSaisie = true;
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([&] { return enSaisie; });
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  EcransClientControleur()->FermerFenetresSurgissantes();
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esAnnulation);
  TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  RetirerEcransClientControleur();
}

namespace {

// The controller's own handler: no caption of its own, the dialog keeps its.
class TGestionConnexionSansTitre : public TAvecInterfaces<TObjetInterfacable, IGestionVerificationMDPReseau> {
  NV_CLASSE(TGestionConnexionSansTitre, TObjetInterfacable);

 public:
  TGestionConnexionSansTitre() : TAvecInterfaces(true) {}
  void GetParametresSaisie(String& ACaption, TypeLoginChiffre& ALogin, bool& ALoginModifiable) override {
    ACaption.clear();
    ALogin = TypeLoginChiffre::Create(u"");
    ALoginModifiable = true;
  }
  void SurLoginSaisi(const TypeLoginChiffre&, const TypeMotDePasseChiffre&) override {}
  void Reinitialiser() override {}
};

// The controller client's "Connexion" dialog made over a main form away
// from the screen's centre (placed where it is asked with `APositionDessinee`),
// not shown yet; the dialog hidden and the screens removed at the end.
struct DialogueConnexionSurPrincipale {
  explicit DialogueConnexionSurPrincipale(bool APositionDessinee) : principale(std::make_unique<forms::TForm>(nullptr)) {
    if (APositionDessinee) principale->SetPosition(forms::poDesigned);
    principale->SetBounds(30, 40, 700, 520);
    principale->Show();
    forms::Application()->SetMainForm(principale.get());
    InstallerEcransClientControleur();
    gestion = New<TGestionConnexionSansTitre>();
    dialogue =
        EcransClientControleur()->CreerDialogueVerificationMDP(RefPtr<IGestionVerificationMDPReseau>(gestion.get()));
    fiche = static_cast<TDialogueVerificationMDPFiche*>(dialogue.get())->Fiche();
  }
  ~DialogueConnexionSurPrincipale() {
    if (dialogue) dialogue->SetVisible(false);
    dialogue = nullptr;
    RetirerEcransClientControleur();
    forms::Application()->SetMainForm(nullptr);
  }
  std::unique_ptr<forms::TForm> principale;
  RefPtr<TGestionConnexionSansTitre> gestion;
  RefPtr<IDialogueVerificationMDP> dialogue;
  TDlgVerificationMDP* fiche = nullptr;
};

}  // namespace

// Over a main form away from the screen's centre, the "Connexion" dialog
// shows titled so for the window system and centred on that form.
TEST(EcransClientControleur, LeDialogueDeConnexionTitreAuCentreDeLaFichePrincipale) {
  DialogueConnexionSurPrincipale connexion(true);
  const auto& principale = connexion.principale;
  const RefPtr<IDialogueVerificationMDP>& dialogue = connexion.dialogue;
  TDlgVerificationMDP* fiche = connexion.fiche;
  ASSERT_TRUE(fiche);
  EXPECT_EQ(fiche->Owner(), principale.get());
  dialogue->AutoriserSaisie();
  dialogue->SetVisible(true);
  essai_forms::Pomper();
  ASSERT_TRUE(fiche->Visible());
  EXPECT_EQ(fiche->Caption(), u"Connexion");
  QWindow* fenetre = forms::qt::WindowOf(fiche);
  ASSERT_NE(fenetre, nullptr);
  EXPECT_EQ(fenetre->title().toStdU16String(), u"Connexion");
  const int centreX = principale->Left() + principale->Width() / 2;
  const int centreY = principale->Top() + principale->Height() / 2;
  EXPECT_LE(std::abs(fiche->Left() + fiche->Width() / 2 - centreX), 1);
  EXPECT_LE(std::abs(fiche->Top() + fiche->Height() / 2 - centreY), 1);
}

// The controller client's dialog as its state machine drives it over a
// login and a reconnection: shown, validated (its input forbidden while the
// login runs), hidden once logged in, then shown again with input allowed
// when the controller must be logged in to again. It shows "Annuler" and
// "Valider" enabled as they are, not greyed as they were drawn during the
// login (each compared with the dialog painted afresh).
TEST(EcransClientControleur, LeDialogueMontreDeNouveauSesBoutonsActifs) {
  DialogueConnexionSurPrincipale connexion(false);
  const RefPtr<IDialogueVerificationMDP>& dialogue = connexion.dialogue;
  TDlgVerificationMDP* fiche = connexion.fiche;
  ASSERT_TRUE(fiche);
  dialogue->AutoriserSaisie();
  dialogue->SetVisible(true);
  essai_forms::Pomper();
  fiche->EditLogin()->SetText(u"gestionnaire");
  fiche->EditMotDePasse()->SetText(u"secret");
  CliquerDansBaseUTI(fiche->BoutonOK());
  // The login runs: shown, its input forbidden; then logged in: hidden.
  dialogue->SetVisible(true);
  dialogue->InterdireSaisie();
  essai_forms::Pomper();
  (void)forms::qt::Capture(fiche);
  dialogue->SetVisible(false);
  dialogue->InterdireSaisie();
  essai_forms::Pomper();
  // The controller came back: the login is asked again.
  dialogue->AutoriserSaisie();
  dialogue->SetVisible(true);
  essai_forms::Pomper();
  ASSERT_TRUE(fiche->BoutonOK()->Enabled());
  ASSERT_TRUE(fiche->BoutonAnnuler()->Enabled());
  for (forms::TWinControl* bouton : {static_cast<forms::TWinControl*>(fiche->BoutonOK()),
                                     static_cast<forms::TWinControl*>(fiche->BoutonAnnuler())}) {
    const QImage montre = forms::qt::Capture(bouton);
    bouton->Invalidate();
    EXPECT_TRUE(montre == forms::qt::Capture(bouton)) << ToUtf8(bouton->Caption()) << " drawn greyed";
  }
}
