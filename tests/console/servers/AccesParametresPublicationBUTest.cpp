// The publication parameters over the controller's user base as the console
// holds it: a real user base with a session whose acting user is a user of
// that base, and the controller's secondary-server service standing on the
// far side of a loop-back interlocutor (each call crosses it as bytes through
// the generated proxy and dispatcher, and writes the base as the controller
// would). The frame is shown on a real offscreen window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "communication/InitialisationCommunication.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/servers/AccesParametresPublicationBU.h"
#include "console/servers/FrameParametresPublicationServeurSecondaire.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/core/Format.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/console/userbase/BaseUtilisateursDistanteEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/Qui.h"
#include "userbase/sessions/SessionUtilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/types/Type_FonctionUtilisateur.h"

using namespace forms;
using essai_forms::Cliquer;
using essai_forms::Pomper;

namespace {

// The controller's service: each change noted ("Chiffre 1 7"), then written in the base.
class TServiceServeurSecondaireEssai : public essai_bu::TServiceBUEssai<IServiceServeurSecondaire> {
 public:
  using TServiceBUEssai::TServiceBUEssai;
  // Each served setter hands Changer a note and a lambda that edits one field of the publication
  // parameters. Changer does the reading, the refusal and the writing, so a new setter needs just
  // those two pieces.
  void ModifierAdresseIpEcouteDonnees(uint32_t N, const String& A) override {
    Changer(N, u"AdresseIpEcoute " + A, [&](TypeParametresPublication& p) { p.AdresseIPEcoute = A; });
  }
  void ModifierPortTcpEcouteDonnees(uint32_t N, uint16_t A) override {
    // The port is widened to int64_t for IntToStr, and Changer appends the record number: port 443
    // on record 7 is noted as "PortTcpEcoute 443 7".
    Changer(N, u"PortTcpEcoute " + IntToStr(static_cast<int64_t>(A)),
            [&](TypeParametresPublication& p) { p.PortTcpEcoute = A; });
  }
  void ModifierChiffre(uint32_t N, bool A) override {
    Changer(N, A ? u"Chiffre 1" : u"Chiffre 0", [&](TypeParametresPublication& p) { p.Chiffre = A; });
  }
  void ModifierRacine(uint32_t N, const String& A) override {
    Changer(N, u"Racine " + A, [&](TypeParametresPublication& p) { p.Racine = A; });
  }
  void ModifierAdressesIpLocalesDonnees(uint32_t N, const std::vector<String>& A) override {
    // The note leaves the addresses out, so a journal check shows that the list was changed but
    // not to what; read the record for the values.
    Changer(N, u"AdressesIpLocales", [&](TypeParametresPublication& p) { p.AdressesIPLocale = A; });
  }
  void ModifierNomMachineLocaleDonnees(uint32_t N, const String& A) override {
    Changer(N, u"NomMachineLocale " + A, [&](TypeParametresPublication& p) { p.NomMachineLocal = A; });
  }
  void ModifierUrlPubliqueDonnees(uint32_t N, const String& A) override {
    Changer(N, u"UrlPublique " + A, [&](TypeParametresPublication& p) { p.AdressePublique = A; });
  }
  // From here on, the methods these tests do not expect throw, so an unexpected call surfaces as
  // an error instead of passing unnoticed.
  void Creer(uint32_t, TypeGenreServeurSecondaire, const String&, const String&, uint32_t&) override { NonServi(); }
  void CreerAvecGUID(uint32_t, const String&, TypeGenreServeurSecondaire, const String&, const String&,
                     uint32_t&) override {
    NonServi();
  }
  void ModifierNomPublie(uint32_t, const String&) override { NonServi(); }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t, const String&) override { NonServi(); }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t, uint16_t) override { NonServi(); }
  void ModifierPortTcpPublicDonnees(uint32_t, uint16_t) override { NonServi(); }
  void SupprimerAssociationPosteHote(uint32_t) override { NonServi(); }
  void Supprimer(uint32_t) override { NonServi(); }
  void SupprimerTableau(const std::vector<uint32_t>&) override { NonServi(); }

  // Compared with the note before the record number is added. An empty string refuses nothing, and
  // "UrlPublique" refuses that setter whatever its value.
  String Refuse;  // the start of a noted change the controller refuses

 private:
  // Common path of the served setters: note, possible refusal, then read, edit and write back the
  // whole record. Working on the full record keeps the fields that the lambda does not touch.
  template <typename F>
  void Changer(uint32_t N, const String& ANote, F&& AChangement) {
    // Noted before the refusal test, so a refused call still leaves its trace in the journal and a
    // test can tell that it reached the service.
    Noter(ANote + u" " + IntToStr(static_cast<int64_t>(N)));
    // Thrown before the base is read or written, so a refused change leaves the stored record as
    // it was.
    if (!Refuse.empty() && ANote.starts_with(Refuse)) throw Exception(u"refusé par le contrôleur");
    TypeServeurSecondaire s = Base->ServeursSecondaires()->GetArticle(N);
    AChangement(s.ParametresPublication);
    Base->ServeursSecondaires()->ModifierArticle(N, s);
  }
  [[noreturn]] static void NonServi() { throw Exception(u"appel non servi par ce contrôleur d'essai"); }
};

// Where the base finds its remote services: the console's proxies.
class TFournisseurServicesEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurServicesBase> {
 public:
  // Keeps a plain pointer to the list without owning it; the list must outlive this object's use.
  // Here it is the fixture's Console member.
  explicit TFournisseurServicesEssai(TListeProxiesServicesInvocables* AListe) : TAvecInterfaces(true), FListe(AListe) {}
  // Answers the same list whatever service identifier or number is asked for.
  TListeProxiesServicesInvocables* ListeProxiesDuService(const GUID&, int64_t) override { return FListe; }

 private:
  TListeProxiesServicesInvocables* FListe;
};

bool AdministrateurWindowsBU() { return true; }

// Holds both ends of the exchange over one base. The console side reads Base directly through
// Gestion and Acces, while its changes go through the proxy in Console, the invoker and the
// loop-back interlocutor to Serveur, where Service writes that same Base. A change is therefore
// visible to the next read without any replication step. Tests choose the acting user with Agir,
// add records with Publication and show the frame with Montrer.
class AccesParametresPublicationBU : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type registrations come first, before the base, the proxy and the calls that rely on
    // them are created.
    RecenserSerialisation();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();
    RecenserCommunication();
    RecenserUserbase();
    Courante = CreerGestionSessionCourante();
    // The base receives the session accessor, not a user, so the acting user can change during a
    // test without rebuilding the base.
    Base = NewObject<TBaseXiUTI>(0, RefPtr<IAccesseurLectureSessionCourante>(Courante.get()), nullptr,
                                 kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    Echange = New<nvtest::TEchangeSecretDeTest>();
    Secret = TGestionSecretChiffrementSymetrique::CreateNouveau(Echange.get(), SCC_CertificatConfigure);
    // The encryption secret is installed before the first record is created further down, so users
    // and servers are all written under it.
    Base->GetChiffreurBase()->SetGestionSecret(Secret.get());
    Gestion = New<essai_bu::TGestionBUEssai>(Base);

    Service = New<TServiceServeurSecondaireEssai>(&Serveur, Base, &Journal);
    Interlocuteur = New<nvtest::TInterlocuteurBoucle>();
    Attente = New<nvtest::TAttenteBoucle>(Interlocuteur.get());
    // The far side of the loop: the request's service identifier, method index and serialised
    // parameters are dispatched through Serveur, and its answer is returned to the caller.
    Interlocuteur->Serveur = [this](const nvtest::TRequeteEnvoyee& r) {
      return Serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                                     Interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
    };
    Invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(Interlocuteur.get()), 0, NewGUID(),
                                                      RefPtr<IAttente>(Attente.get()), nullptr);
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceServeurSecondaire>::TypeInterface());
    // The generic proxy is built from the interface's type information, then given its invoker
    // before it joins the Console list, so whoever finds it there can call it at once.
    RefPtr<TProxyGeneriqueServiceInvocable> proxy =
        TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get()));
    proxy->SetInvocateur(Invocateur.get());
    Console.AjouterProxy(proxy);
    // Links the base to the Console list; from then on a service asked of the base leads to the
    // proxy and not directly to Service.
    TSetupBaseXi::AffecterFournisseurServices(
        *Base, RefPtr<IFournisseurServicesBase>(New<TFournisseurServicesEssai>(&Console).get()), 0);
    Acces = New<TAccesParametresPublicationBU>(RefPtr<IGestionBaseUtilisateurs>(Gestion.get()));

    Srv1 = nvtest::CreerServeurDonnees(Base->ServeursDonnees(), u"SRV1");
    Srv2 = nvtest::CreerServeurDonnees(Base->ServeursDonnees(), u"SRV2");
    const uint32_t admins = nvtest::CreerGroupe(Base->Groupes(), u"Administrateurs SRV1", GA_Admin);
    const uint32_t lecteurs = nvtest::CreerGroupe(Base->Groupes(), u"Lecteurs SRV1", GA_Consult);
    // Three levels of rights: a super administrator with no assignment, an administrator of SRV1
    // through an Admin group, and a reader of SRV1 through a Consult group. Nobody is assigned to
    // SRV2.
    Super = Utilisateur(u"super", {FU_UtilisateurBase, FU_SuperAdministrateur});
    AdminSrv1 = Utilisateur(u"admin1", {FU_UtilisateurBase});
    Affecter(AdminSrv1, Srv1, admins);
    Lecteur = Utilisateur(u"lecteur", {FU_UtilisateurBase});
    Affecter(Lecteur, Srv1, lecteurs);

    // The elevation answer is shared by the process, so it is replaced for the test, making the
    // result independent of the account that runs it, and reset in TearDown.
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = &AdministrateurWindowsBU;
    DefinirElevationAdministrationWindows(e);
  }
  // Order matters: the window goes first because its frame uses Acces, then the session and Acces
  // are released, and the base they work on is freed last. Base is a raw pointer, so nothing else
  // here frees it.
  void TearDown() override {
    Hote.reset();
    DefinirElevationAdministrationWindows({});
    Courante->SetSessionCourante(nullptr);
    Acces = nullptr;
    Base->Free();
  }

  // Returns the user's Ident, not the record number given by CreerArticle. The record is read back
  // because the Ident is taken from the stored article.
  uint32_t Utilisateur(const String& ALogin, const TypeFonctionsUtilisateur& AFonctions) {
    TypeUtilisateur u = nvtest::NouvelUtilisateur(Base->Utilisateurs(), ALogin, ALogin);
    u.FonctionsUtilisateur = AFonctions;
    const uint32_t n = Base->Utilisateurs()->CreerArticle(u);
    return Base->Utilisateurs()->GetArticle(n).Ident;
  }
  // Takes the user's Ident but record numbers for the server and the group; the Ident is converted
  // since the assignment stores a user number.
  void Affecter(uint32_t AIdent, uint32_t AServeur, uint32_t AGroupe) {
    TypeAffectationUtilisateur a = Base->Affectations()->ArticleVide();
    a.NumeroUtilisateur = Base->Utilisateurs()->NumeroDIdent(AIdent);
    a.NumeroServeurDonnees = AServeur;
    a.NumeroGroupeUtilisateurs = AGroupe;
    // A fatal assertion needs a function returning void, and it leaves this helper only: the
    // calling code goes on after a failure.
    ASSERT_NE(Base->Affectations()->CreerArticle(a), 0u);
  }
  // The acting user of the base's session (none: no session).
  void Agir(TQui* AQui) {
    Courante->SetSessionCourante(AQui ? New<TSessionUtilisateur>(gsClientExecutable, NewGUID(),
                                                                  std::vector<RefPtr<IInterface>>{}, GUID{}, AQui,
                                                                  TypeInfosConnexionSession{}, TypeRemplisseursSession{})
                                      : nullptr);
  }
  // The identifier is not checked here, which lets a test act as a user the base does not know.
  TQuiUTI* QuiUTI(uint32_t AIdent) { return new TQuiUTI(RefPtr<IGestionBaseUtilisateurs>(Gestion.get()), AIdent); }
  uint32_t Publication(uint32_t AServeurDonnees, const String& ANom, uint16_t APort, bool AChiffre) {
    TypeServeurSecondaire s = Base->ServeursSecondaires()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NumeroServeurDonnees = AServeurDonnees;
    s.Genre = GSS_ServeurHttp;
    s.NomPublie = ANom;
    s.ParametresPublication.AdressesIPLocale = {u"192.168.1.10"};
    s.ParametresPublication.PortTcpEcoute = APort;
    s.ParametresPublication.Chiffre = AChiffre;
    s.ParametresPublication.Racine = u"pub";
    s.ParametresPublication.NomMachineLocal = u"poste-cdi";
    return Base->ServeursSecondaires()->CreerArticle(s);
  }
  // The frame belongs to the window held by Hote, so the returned pointer is valid until Hote is
  // reset or Montrer is called again.
  TFrameParametresPublicationServeurSecondaire* Montrer() {
    Hote = std::make_unique<TForm>(nullptr);
    Hote->SetBounds(0, 0, 600, 760);
    auto* frame = new TFrameParametresPublicationServeurSecondaire(Hote.get(), Acces.get());
    frame->SetParent(Hote.get());
    Hote->Show();
    Pomper();
    return frame;
  }
  // Reads the record afresh from the base, so a check compares what was stored and not what the
  // frame displays.
  TypeParametresPublication Stockes(uint32_t N) {
    return Base->ServeursSecondaires()->GetArticle(N).ParametresPublication;
  }

  essai_console::MessagesConsole Messages;
  RefPtr<IGestionSessionCourante> Courante;
  TBaseXiUTI* Base = nullptr;
  RefPtr<nvtest::TEchangeSecretDeTest> Echange;
  RefPtr<TGestionSecretChiffrementSymetrique> Secret;
  RefPtr<essai_bu::TGestionBUEssai> Gestion;
  essai_bu::TJournalBU Journal;
  // Two separate lists: Serveur holds the controller's side, which dispatches incoming calls, and
  // Console holds the proxies the base hands out. Mixing them would bypass the crossing.
  TListeProxiesServicesInvocables Serveur, Console;
  RefPtr<TServiceServeurSecondaireEssai> Service;
  RefPtr<nvtest::TInterlocuteurBoucle> Interlocuteur;
  RefPtr<nvtest::TAttenteBoucle> Attente;
  RefPtr<IInvocateurService> Invocateur;
  RefPtr<TAccesParametresPublicationBU> Acces;
  // Srv1 and Srv2 are record numbers, whereas Super, AdminSrv1 and Lecteur are user Idents; the
  // two kinds are not interchangeable.
  uint32_t Srv1 = 0, Srv2 = 0, Super = 0, AdminSrv1 = 0, Lecteur = 0;
  std::unique_ptr<TForm> Hote;
};

// One Acces serves all the rows while the session changes beneath it, so rights remembered from an
// earlier user would make a later row fail.
TEST_F(AccesParametresPublicationBU, LesDroitsSuiventLUtilisateurDeLaSession) {
  struct Cas {
    const char* qui;
    std::function<TQui*()> acteur;
    bool srv1, srv2;
  };
  // Rights are per data server: the SRV1 administrator gets true for SRV1 and false for SRV2.
  // Reading rights, an unknown Ident, an actor outside the base and no session all give false
  // without an exception.
  const Cas cas[] = {
      {"super-administrateur", [&] { return QuiUTI(Super); }, true, true},
      {"administrateur de SRV1", [&] { return QuiUTI(AdminSrv1); }, true, false},
      {"lecteur de SRV1", [&] { return QuiUTI(Lecteur); }, false, false},
      {"inconnu de la base", [&] { return QuiUTI(987654); }, false, false},
      {"pas un utilisateur de la base", [] { return new TQuiAdminServeur(C_IdentAdminServeurAnonyme); }, false, false},
      {"sans session", [] { return nullptr; }, false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.qui);
    Agir(c.acteur());
    EXPECT_EQ(Acces->PeutModifier(Srv1), c.srv1);
    EXPECT_EQ(Acces->PeutModifier(Srv2), c.srv2);
  }
}

TEST_F(AccesParametresPublicationBU, LaFrameLitLaBaseEtChangeParLeControleur) {
  Agir(QuiUTI(AdminSrv1));
  const uint32_t n = Publication(Srv1, u"SRV1 - NET", 80, false);
  TFrameParametresPublicationServeurSecondaire* frame = Montrer();
  frame->Afficher(n, ES_Arrete, true);
  Pomper();
  ASSERT_TRUE(frame->Modifiable());
  EXPECT_EQ(frame->LabelURLPublique->Caption(), u"URL publique de \"SRV1 - NET\"");
  EXPECT_EQ(frame->Edit1CRPort->Caption(), u"80");
  ASSERT_TRUE(frame->RB1CRHTTPS->Enabled());
  // HTTPS: the port moves to 443, both changes cross to the controller, the frame shows what it stored.
  Cliquer(frame->RB1CRHTTPS, 6, frame->RB1CRHTTPS->Height() / 2);
  Pomper();
  const String num = IntToStr(static_cast<int64_t>(n));
  // The journal comparison also fixes the order, port before encryption, and excludes any extra
  // call.
  EXPECT_EQ(Journal, (essai_bu::TJournalBU{u"PortTcpEcoute 443 " + num, u"Chiffre 1 " + num}));
  EXPECT_TRUE(Stockes(n).Chiffre);
  EXPECT_EQ(Stockes(n).PortTcpEcoute, 443);
  EXPECT_EQ(frame->Edit1CRPort->Caption(), u"443");
  // Built from the new state: encryption gives https, the port is 443 and the root "pub" becomes
  // the path, with "+" standing for any host name in a Windows URL reservation.
  EXPECT_EQ(frame->BtnReserverUrl->Caption(), u" Réserver le préfixe d'URL https://+:443/pub/");

  // A refusal crosses back and is shown; the field shows what the base holds.
  Journal.clear();
  Service->Refuse = u"UrlPublique";
  Messages.notes->Notes.clear();
  essai_editeurs::ActeurEditeur acteur;
  // The keystrokes are queued before the click that opens the field. Ctrl+A selects the present
  // text so that typing replaces it, and Return validates.
  acteur.Puis([] {
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"https://cdi.exemple.fr/pub/");
    essai_forms::Touche(Qt::Key_Return);
  });
  Cliquer(frame->EditURLServeurExterne, 6, frame->EditURLServeurExterne->Height() / 2);
  Pomper();
  EXPECT_TRUE(acteur.Fini());
  EXPECT_EQ(Journal, (essai_bu::TJournalBU{u"UrlPublique https://cdi.exemple.fr/pub/ " + num}));
  ASSERT_EQ(Messages.notes->Notes.size(), 1u);
  // The user sees the frame's own syntax message, not the "refusé par le contrôleur" text carried
  // by the exception.
  EXPECT_EQ(Messages.notes->Notes[0].Texte,
            u"L'adresse saisie ne respecte pas la syntaxe d'une URL publique : elle doit impérativement commencer "
            u"par «http://» ou «https://».");
  // With no public address stored, the field falls back to a URL made from the machine name and
  // root; port 443 is left out because it is the default for https.
  EXPECT_EQ(frame->EditURLServeurExterne->Caption(), u"https://poste-cdi/pub/");

  // Another data server's publication: this administrator changes nothing there.
  const uint32_t autre = Publication(Srv2, u"SRV2 - NET", 8080, false);
  frame->Afficher(autre, ES_Arrete, true);
  EXPECT_FALSE(frame->Modifiable());
  EXPECT_FALSE(frame->RB1CRHTTPS->Enabled());
  EXPECT_FALSE(frame->EditURLServeurExterne->Enabled());
}

TEST_F(AccesParametresPublicationBU, SansBaseLaFrameDemandeLaConnexion) {
  Agir(QuiUTI(Super));
  const uint32_t n = Publication(Srv1, u"SRV1 - NET", 80, false);
  // The entity holds no copy of the controller's base.
  Gestion->Base = nullptr;
  EXPECT_FALSE(Acces->Connecte());
  TypeServeurSecondaire s;
  // Without a base the read accessors answer false or an empty list, so the frame can query them
  // freely; asking for the service is what throws.
  EXPECT_FALSE(Acces->LireServeurSecondaire(n, s));
  EXPECT_FALSE(Acces->PeutModifier(Srv1));
  EXPECT_TRUE(Acces->PortsUtilises(n).empty());
  try {
    Acces->GetServiceServeurSecondaire();
    // Reached only if no exception came; without it the test would pass silently when the call
    // succeeds.
    ADD_FAILURE() << "sans base, pas de service";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
  }
  TFrameParametresPublicationServeurSecondaire* frame = Montrer();
  frame->Afficher(n, ES_Arrete, true);
  EXPECT_TRUE(frame->PanelErreur->Visible());
  EXPECT_FALSE(frame->PanelReseauInterne->Visible());
  // Connected again: the publication shows.
  Gestion->Base = Base;
  // The same Acces works again as soon as the entity has its base back, so it must look the base
  // up at each call and not keep an earlier result.
  EXPECT_TRUE(Acces->LireServeurSecondaire(n, s));
  EXPECT_EQ(s.NomPublie, u"SRV1 - NET");
  // A record number that does not exist answers false, as the missing base does, with no
  // exception.
  EXPECT_FALSE(Acces->LireServeurSecondaire(n + 100, s));
  frame->Afficher(n, ES_Arrete, true);
  EXPECT_FALSE(frame->PanelErreur->Visible());
  EXPECT_TRUE(frame->PanelReseauInterne->Visible());
}

TEST_F(AccesParametresPublicationBU, LesPortsUtilisesSontCeuxDAdministrationDuPoste) {
  const uint32_t n = Publication(Srv1, u"SRV1 - NET", 80, false);
  // Both publications listen on port 80, which must not appear in the result: only administration
  // ports are expected there.
  const uint32_t voisine = Publication(Srv2, u"SRV2 - NET", 80, false);
  // The first record gets the higher port, so the expected 8090, 8091 differs from creation order.
  for (auto [numero, port] : {std::pair<uint32_t, uint16_t>{n, 8091}, {voisine, 8090}}) {
    // Publication leaves the administration port unset, so it is added by reading, changing and
    // rewriting the whole record.
    TypeServeurSecondaire s = Base->ServeursSecondaires()->GetArticle(numero);
    s.ParametresPublication.PortTcpAdmin = port;
    Base->ServeursSecondaires()->ModifierArticle(numero, s);
  }
  // The list includes the queried publication's own port, 8091, and that of a neighbour under
  // another data server, 8090.
  EXPECT_EQ(Acces->PortsUtilises(n), (std::vector<uint16_t>{8090, 8091}));
}

}  // namespace
