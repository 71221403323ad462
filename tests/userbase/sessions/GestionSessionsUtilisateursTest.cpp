// The session manager over real sessions, notifiers and fan-outs: the
// applicative session, client sessions replacing one another, closing the
// current session (rights withdrawn at once, removal at the next change),
// impersonation sections through the impact notifier, the lists and counts,
// the disconnection manager's images and notifications, cache drops, copies,
// programming-interface sessions and the session trace.
#include "userbase/sessions/GestionSessionsUtilisateurs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "application/instances/I_InformationsSessionApplicative.h"
#include "application/instances/I_InformationsSessionClientExecutable.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "foundation/diagnostics/Traces.h"
#include "internet/http/ImplInformationsSessionClientHttp.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/SessionsEssai.h"
#include "userbase/login/InformationsSessionApi.h"
#include "userbase/sessions/DroitsApi.h"

namespace {

using nvtest::TAbonneSessionsEssai;
using nvtest::TInstanciateurQuiEssai;
using nvtest::TRemplisseurEssai;
using nvtest::TSuiviQui;
using Journal = std::vector<std::string>;

// Drives a session manager through its public calls and reads the effects in the holder of the
// current session, in a journal kept by a subscriber of the change notifier, and on the session
// objects. The fixture joins these parts, and Creer builds another manager over the same holder
// and notifiers when a test needs other collaborators. In the journal, "+5" is an opened session
// of user 5, "-5" a closed one and "=5/0" a change of current session with its level. Several
// tests release the manager on purpose, to see what it gives up when it goes.
const TypeVersion kVersionClient = TypeVersion::Create({2026, 0, 3, 1});

class GestionSessionsUtilisateursTest : public ::testing::Test {
 protected:
  // The manager is created last because Creer hands it the holder, the notifiers and the filler
  // made before it.
  void SetUp() override {
    Information = nvtest::InformationServeurEssai();
    Courante = CreerGestionSessionCourante();
    Notifieur = New<TNotifieurChangementSession>();
    Impact = New<TNotifieurEventImpactantSession>();
    Abonne = New<TAbonneSessionsEssai>();
    // The subscriber is in place before the manager exists, so the journal starts with the very
    // first session.
    Notifieur->GetInvocateur()->Abonner(RefPtr<IInterface>(Abonne->InterfaceDeBase()), false);
    // True makes the filler ready at once, so a new session gets its rights during its creation.
    // Tests of late filling set Pret to false first.
    Remplisseur = New<TRemplisseurEssai>(true);
    Gestion = Creer();
  }

  // Builds a manager with the optional collaborators, along with the common instantiator and
  // filler, and returns it without touching Gestion. In "Gestion = Creer(...)" the former manager
  // therefore still exists while the new one is being built, and goes at the assignment.
  RefPtr<TGestionSessionsUtilisateurs> Creer(std::vector<RefPtr<IAbonneGestionCachesSessions>> caches = {},
                                             RefPtr<IGestionDeconnexions> deconnexions = nullptr,
                                             RefPtr<IFournisseurDossierJournaux> journaux = nullptr) {
    RefPtr<TGestionSessionsUtilisateurs> g = New<TGestionSessionsUtilisateurs>(
        Information, Courante, RefPtr<INotifieurChangementSession>(Notifieur.get()),
        RefPtr<INotifieurEventImpactantSession>(Impact.get()), std::move(caches), std::move(deconnexions),
        std::move(journaux));
    // The instantiator receives the address of Suivi, which must outlive the manager.
    g->AjouterInstanciateurQui(New<TInstanciateurQuiEssai>(&Suivi));
    g->AjouterRemplisseurSession(RefPtr<IRemplisseurSessionUtilisateur>(Remplisseur.get()));
    return g;
  }

  // Opens an executable client session with common defaults, so a test names just what matters to
  // it. With principale the session becomes the local client; with activer it also becomes
  // current. The user kind is fixed at 0, which the existence queries must repeat.
  RefPtr<ISessionUtilisateur> Client(const GUID& id, uint32_t ident, const GUID& interlocuteur, bool principale = false,
                                     bool activer = false, TypeGenreApplicationNorvane genre = GANV_Client,
                                     TypeModeDeLogin mode = ML_ModeAdministratif, const String& poste = u"poste-12",
                                     RefPtr<IInterlocuteur> pair = nullptr) {
    return Gestion->CreerSessionClientExecutable(PNV_TS, genre, kVersionClient, poste, false, GUID{}, principale, id,
                                                 interlocuteur, pair, DemandeModif, AutoriseModif, 0, ident, PL_Norvane,
                                                 mode, activer);
  }
  // Session and peer identifiers are fresh and not returned, so tests find these sessions by user
  // or by kind.
  RefPtr<ISessionUtilisateur> Http(uint32_t ident, TypeProtocoleLogin protocole, const String& espace) {
    return Gestion->CreerSessionClientHttp(NewGUID(), NewGUID(), nullptr, DemandeConsult, AutoriseConsult, 0, ident,
                                           protocole, false, espace);
  }
  // Reads the holder and not the manager, so the tests see what other users of the holder would
  // see.
  RefPtr<ISessionUtilisateur> Actuelle() { return Courante->GetSessionCourante(); }
  // Goes through the impact notifier's fan-out, which reaches the manager as a subscriber and not
  // by a direct call.
  RefPtr<INotifImpactSessionsUtilisateur> DiffuseurImpact() { return DiffuseurNotifImpact(Impact.get()); }

  // Declared before Gestion, hence destroyed after it: the instantiators in the manager keep its
  // address.
  TSuiviQui Suivi;
  RefPtr<IInformationApplication> Information;
  RefPtr<IGestionSessionCourante> Courante;
  RefPtr<TNotifieurChangementSession> Notifieur;
  RefPtr<TNotifieurEventImpactantSession> Impact;
  RefPtr<TAbonneSessionsEssai> Abonne;
  RefPtr<TRemplisseurEssai> Remplisseur;
  RefPtr<TGestionSessionsUtilisateurs> Gestion;
};

TEST_F(GestionSessionsUtilisateursTest, LaSessionApplicativeNeSAtteintPasParSonIdentifiant) {
  RefPtr<ISessionUtilisateur> applicative = Gestion->CreerSessionApplicative();
  EXPECT_EQ(Actuelle(), applicative);
  // User 0 is announced as opened, then as current at level 0. Opening comes before activation.
  EXPECT_EQ(Abonne->Journal, (Journal{"+0", "=0/0"}));
  // The applicative session carries the null identifier, which is why a request for that
  // identifier must be refused and not answered with this session.
  EXPECT_EQ(applicative->GetIdSession(), GUID{});
  EXPECT_EQ(applicative->GetInfosConnexion().Statut, AutoriseModif);
  RefPtr<IInformationsSessionApplicative> infos = ExtensionSession<IInformationsSessionApplicative>(applicative.get());
  ASSERT_TRUE(infos);
  EXPECT_EQ(infos->GetGenreProduit(), PNV_TS);
  EXPECT_EQ(infos->GetGenreApplication(), GANV_AdminServiceWeb);
  // The filler ran on it.
  EXPECT_TRUE(applicative->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));

  // The three calls have different results, so each is wrapped in a function object to let one
  // loop check them.
  for (auto f : {std::function<void()>([&] { Gestion->GetSession(GUID{}); }),
                 std::function<void()>([&] { Gestion->ActiverSession(GUID{}, true); }),
                 std::function<void()>([&] { Gestion->PartagerJeton(GUID{}, NewGUID(), nullptr, GUID{}); })})
    EXPECT_EQ(nvtest::MessageLeve(f), u"Erreur interne ! Session applicative usurpée ?");
  // An unknown identifier that is not null is an ordinary miss: the result is null and nothing is
  // raised.
  EXPECT_FALSE(Gestion->GetSession(NewGUID()));
}

TEST_F(GestionSessionsUtilisateursTest, UneSessionClientSousUnIdentifiantExistantRemplaceLAncienne) {
  const GUID id = NewGUID(), pair = NewGUID();
  RefPtr<ISessionUtilisateur> ancienne = Client(id, 5, pair);
  RefPtr<ISessionUtilisateur> nouvelle = Client(id, 6, pair);
  // The new session is announced before the old one is closed, so a subscriber sees both for a
  // moment.
  EXPECT_EQ(Abonne->Journal, (Journal{"+5", "+6", "-5"}));
  // The test still holds a pointer to the replaced session. The object exists, but a call on it
  // raises, which tells late holders that it is over.
  EXPECT_EQ(nvtest::MessageLeve([&] { ancienne->GetIdSession(); }), u"Session invalide");
  EXPECT_EQ(Gestion->GetSession(id), nouvelle);
  EXPECT_EQ(Gestion->GetSessions(MasqueGenreSession(gsClientExecutable)).size(), 1u);
}

TEST_F(GestionSessionsUtilisateursTest, LaSessionCouranteFermeePerdSesDroitsAussitotEtPartAuChangementSuivant) {
  RefPtr<ISessionUtilisateur> applicative = Gestion->CreerSessionApplicative();
  const GUID id = NewGUID();
  RefPtr<ISessionUtilisateur> client = Client(id, 7, NewGUID(), false, true);
  ASSERT_EQ(Actuelle(), client);
  // The right is checked before closing; otherwise its absence afterwards would prove nothing.
  ASSERT_TRUE(ExtensionSession<IDroitAdministrationUtilisateurs>(Actuelle().get()));
  Abonne->Journal.clear();

  // The session is current, so closing it is put off: SessionAFermer holds it until another
  // session takes its place. Work in progress keeps a valid session, but one without rights.
  Gestion->FermerSessionClient(id, nullptr);
  // Still current and recorded, not announced closed, but without any right.
  EXPECT_EQ(Actuelle(), client);
  EXPECT_EQ(Gestion->GetSession(id), client);
  EXPECT_TRUE(Abonne->Journal.empty());
  EXPECT_FALSE(ExtensionSession<IDroitAdministrationUtilisateurs>(Actuelle().get()));
  EXPECT_EQ(Gestion->SessionAFermer(), client);
  // Completing the sessions does not give them back.
  Gestion->CompleterSessions();
  // The filler is ready and would fill a session that lacks its extension. A session marked for
  // closing must be passed over, or its rights would return.
  EXPECT_FALSE(ExtensionSession<IDroitAdministrationUtilisateurs>(client.get()));

  // This change carries out the pending closing.
  Gestion->ChangerSessionCourante(applicative, 0);
  // The removal is announced before the new current session, the reverse of what
  // FermerSessionCourante does in the next test.
  EXPECT_EQ(Abonne->Journal, (Journal{"-7", "=0/0"}));
  EXPECT_EQ(nvtest::MessageLeve([&] { client->GetIdSession(); }), u"Session invalide");
  EXPECT_FALSE(Gestion->GetSession(id));
  EXPECT_FALSE(Gestion->SessionAFermer());
}

TEST_F(GestionSessionsUtilisateursTest, FermerLaSessionCourante) {
  // Without an applicative session, no current session is left.
  RefPtr<ISessionUtilisateur> client = Client(NewGUID(), 3, NewGUID(), false, true);
  Gestion->FermerSessionCourante();
  EXPECT_FALSE(Actuelle());
  EXPECT_EQ(nvtest::MessageLeve([&] { client->GetIdSession(); }), u"Session invalide");
  // Opened, made current, then no current session, then closed. "=0/0" stands here for the absence
  // of a session, and the applicative session gives the same text, so the journal alone cannot
  // tell them apart.
  EXPECT_EQ(Abonne->Journal, (Journal{"+3", "=3/0", "=0/0", "-3"}));

  // With one, it becomes current; the applicative session itself is left alone.
  RefPtr<ISessionUtilisateur> applicative = Gestion->CreerSessionApplicative();
  // The returned reference is dropped at once; the session lives on through the manager and the
  // holder.
  Client(NewGUID(), 4, NewGUID(), false, true);
  Gestion->FermerSessionCourante();
  EXPECT_EQ(Actuelle(), applicative);
  // The second call finds the applicative session current and changes nothing: it has no other
  // session to fall back on.
  Gestion->FermerSessionCourante();
  EXPECT_EQ(Actuelle(), applicative);
  EXPECT_EQ(applicative->GetGenre(), gsApplicative);
}

TEST_F(GestionSessionsUtilisateursTest, SansInstanciateurQuiRienNEstEnregistre) {
  const GUID id = NewGUID();
  // The session is asked for as local client and as current, so that a creation failing halfway
  // would leave traces in the journal, the records, the local identifier or the holder. Those four
  // places are checked below.
  for (uint32_t ident : {C_IdentAdminServeurAnonyme, C_IdentUtilisateurAucun})
    EXPECT_EQ(nvtest::MessageLeve([&] { Client(id, ident, NewGUID(), true, true); }),
              u"Aucun Qui trouvé pour cette session !");
  EXPECT_TRUE(Abonne->Journal.empty());
  EXPECT_FALSE(Gestion->GetSession(id));
  EXPECT_EQ(Gestion->IdSessionClientLocale(), GUID{});
  EXPECT_FALSE(Actuelle());
}

TEST_F(GestionSessionsUtilisateursTest, ActiverPartagerEtRestaurer) {
  const GUID id = NewGUID(), ancien = NewGUID(), nouveau = NewGUID();
  RefPtr<ISessionUtilisateur> client = Client(id, 5, ancien);
  // The second argument decides how an unknown identifier is handled: true raises an error, false
  // gives null.
  EXPECT_EQ(nvtest::MessageLeve([&] { Gestion->ActiverSession(NewGUID(), true); }),
            u"Erreur. Session utilisateur invalide");
  EXPECT_FALSE(Gestion->ActiverSession(NewGUID(), false));
  EXPECT_EQ(Gestion->ActiverSession(id, true), client);
  // Activation by identifier announces level -1, whereas activation during creation announces 0.
  EXPECT_EQ(Abonne->Journal.back(), "=5/-1");

  // The token moves to another peer only from the peer that holds it.
  Gestion->PartagerJeton(NewGUID(), nouveau, nullptr, id);
  // The first request names a peer that does not hold the session. It is ignored without an error,
  // so a caller gets no sign that nothing moved.
  EXPECT_EQ(client->GetIdInterlocuteur(), ancien);
  Gestion->PartagerJeton(ancien, nouveau, nullptr, id);
  EXPECT_EQ(client->GetIdInterlocuteur(), nouveau);

  // Taken while the client is current, this snapshot is what the restoration below starts from.
  TypeIdentificationSessionCourante identification = Gestion->GetIdentificationSessionCourante();
  EXPECT_EQ(identification.IdSession, id);
  // No section has been entered on this session, so the level read back is 0, although its
  // activation was announced with -1.
  EXPECT_EQ(identification.NiveauImpersonnalisation, 0);
  // A null session is accepted and leaves the holder empty. Level -1 with a null identifier then
  // means that there is no current session.
  Gestion->ChangerSessionCourante(nullptr, 0);
  EXPECT_EQ(Gestion->GetIdentificationSessionCourante().NiveauImpersonnalisation, -1);
  EXPECT_EQ(Gestion->GetIdentificationSessionCourante().IdSession, GUID{});
  Gestion->RestaurerSessionCourante(identification);
  EXPECT_EQ(Actuelle(), client);
}

TEST_F(GestionSessionsUtilisateursTest, SectionsDImpersonnalisationParLeNotifieurDImpact) {
  RefPtr<ISessionUtilisateur> applicative = Gestion->CreerSessionApplicative();
  const GUID idLocale = NewGUID();
  RefPtr<ISessionUtilisateur> locale = Client(idLocale, 9, NewGUID(), true, true);
  // A marker placed in the cache: its presence or absence later shows whether a change of session
  // emptied it.
  locale->AjouterExtensionCache(IDroitsApi::IID, CreerDroitsApi({u"cache"}).get());

  TypeContexteImpersonnalisation contexte{};
  // A start value that the call could not produce by chance, so the 0 read afterwards was really
  // written.
  contexte.NiveauImpersonnalisation = 99;
  DiffuseurImpact()->EntrerSectionImpersonnalisationEnTantQueApp(contexte);
  EXPECT_EQ(contexte.NiveauImpersonnalisation, 0);  // written back through the fan-out
  EXPECT_EQ(Actuelle(), applicative);
  // Entering pushes the session that was current on the stack of the session entered, so the count
  // is read on the applicative session.
  EXPECT_EQ(applicative->GetNombreSessionsEmpilees(), 1);
  EXPECT_TRUE(locale->GetExtensionsCache()->Connait(IDroitsApi::IID));  // level -1 keeps the caches

  // A second marker, on the applicative session this time, because leaving the section is what
  // should empty its cache.
  applicative->AjouterExtensionCache(IDroitsApi::IID, CreerDroitsApi({u"section"}).get());
  // Leaving pops the stack: the count goes from 1 back to 0 and the local client is current again.
  DiffuseurImpact()->SortirSectionImpersonnalisation(contexte);
  EXPECT_EQ(Actuelle(), locale);
  EXPECT_EQ(applicative->GetNombreSessionsEmpilees(), 0);
  EXPECT_FALSE(applicative->GetExtensionsCache()->Connait(IDroitsApi::IID));  // level 0 empties them
  // With an empty stack, leaving does nothing.
  DiffuseurImpact()->SortirSectionImpersonnalisation(contexte);
  EXPECT_EQ(Actuelle(), locale);

  // From the applicative session itself: it is pushed on its own stack.
  Gestion->ChangerSessionCourante(applicative, 0);
  DiffuseurImpact()->EntrerSectionImpersonnalisationEnTantQueApp(contexte);
  // The count goes to 1 even when the session does not change, so entering and leaving stay
  // balanced whatever session was current.
  EXPECT_EQ(applicative->GetNombreSessionsEmpilees(), 1);
  DiffuseurImpact()->SortirSectionImpersonnalisation(contexte);
  EXPECT_EQ(Actuelle(), applicative);

  // As the local client, and the switch to the applicative session.
  DiffuseurImpact()->EntrerSectionImpersonnalisationEnTantQueClientLocale(contexte);
  EXPECT_EQ(Actuelle(), locale);
  // The stack used is again that of the session entered, here the local client's.
  EXPECT_EQ(locale->GetNombreSessionsEmpilees(), 1);
  // A switch takes no context, so there is no matching call to make when the work ends.
  DiffuseurImpact()->BasculerSurLaSessionApplicative();
  EXPECT_EQ(Actuelle(), applicative);
}

TEST_F(GestionSessionsUtilisateursTest, SectionsImpossibles) {
  // This session is current but not the local client, and there is no applicative session. The
  // local identifier thus stays null, and entering as the local client ends with the same message
  // as a search for the null identifier.
  Client(NewGUID(), 9, NewGUID(), false, true);
  TypeContexteImpersonnalisation contexte{};
  // The manager is called directly because the messages must reach the test; the fan-out can drop
  // an error, as the test of the loaded base shows.
  EXPECT_EQ(nvtest::MessageLeve([&] { Gestion->BasculerSurLaSessionApplicative(); }),
            u"Erreur. Session applicative invalide");
  EXPECT_EQ(nvtest::MessageLeve([&] { Gestion->EntrerSectionImpersonnalisationEnTantQueApp(contexte); }),
            u"Erreur. Session applicative invalide");
  // No local client session.
  EXPECT_EQ(nvtest::MessageLeve([&] { Gestion->EntrerSectionImpersonnalisationEnTantQueClientLocale(contexte); }),
            u"Erreur interne ! Session applicative usurpée ?");
}

TEST_F(GestionSessionsUtilisateursTest, ListesEtDecomptesNeMontrentQueLesClientsDAutrui) {
  // The host name is set first, because the display compares the station names with it.
  Gestion->SetNomHote(u"serveur.exemple.fr");
  Gestion->CreerSessionApplicative();
  const GUID idLocale = NewGUID();
  Client(idLocale, 1, NewGUID(), true);                                          // the console's own
  Client(NewGUID(), 2, NewGUID(), false, false, GANV_Client, ML_ModeAdministratif, u"serveur.exemple.fr");
  Client(NewGUID(), 3, NewGUID(), false, false, GANV_Client, ML_ModeEnseignant);
  Client(NewGUID(), 4, NewGUID(), false, false, GANV_Client, ML_ModeEnseignant);
  Client(NewGUID(), 5, NewGUID(), false, false, GANV_ServeurDonnees);
  Client(NewGUID(), 6, NewGUID(), false, false, GANV_Monoposte);                 // counted, no kind of its own
  Client(NewGUID(), 7, GUID{});                                                  // no peer
  Http(8, PL_ViaServeurHttp, u"Parents");
  Http(9, PL_ViaServeurHttp, u"Parents");
  Http(10, PL_Norvane, u"Parents");                                              // another protocol

  // Users 2, 3 and 4 make the three clients, and user 5 the data server. User 1 is the local
  // session and user 7 has no peer, so neither counts.
  TypeDecompteConnexionsParGenre decompte = Gestion->GetDecompteConnexionsParGenre();
  EXPECT_EQ(decompte.Clients, 3);
  EXPECT_EQ(decompte.ServeursDonnees, 1);
  EXPECT_EQ(decompte.ServeursHttp + decompte.ServicesWeb + decompte.Relais + decompte.ClientsEchangeData, 0);

  std::vector<TypeAffichageSession> clients = Gestion->GetAffichageSessions(kAffichageClientsExecutables);
  ASSERT_EQ(clients.size(), 4u);
  // The list follows the order of creation; user 2 comes first because the local session of user 1
  // is left out.
  EXPECT_EQ(clients[0].IdentUtilisateur, 2u);
  // The station of user 2 bears the host's own name and is shown as localhost. Other stations keep
  // their name, as the next line shows.
  EXPECT_EQ(clients[0].NomPoste, u"localhost");
  EXPECT_EQ(clients[1].NomPoste, u"poste-12");
  EXPECT_EQ(clients[0].StrIdentite, u"Utilisateur 2");
  EXPECT_EQ(clients[0].GenreApplication, GANV_Client);
  // The expected label comes from the same information object as the displayed one, so two empty
  // texts would also match. The check for a non-empty label after it rules that out.
  EXPECT_EQ(clients[0].StrVersion,
            Information->LibelleApplicationProduit(kVersionClient, 4, TypeOptionsLibelleApplication{olaAvecGenre},
                                                   PNV_TS, GANV_Client));
  EXPECT_FALSE(clients[0].StrVersion.empty());
  std::vector<TypeAffichageSession> http = Gestion->GetAffichageSessions(kAffichageClientsHttp);
  // Users 8 and 9 are listed; user 10 came by another protocol and is left out.
  ASSERT_EQ(http.size(), 2u);
  EXPECT_EQ(http[0].NomEspace, u"Parents");
  EXPECT_EQ(http[0].Statut, AutoriseConsult);
  // The flags add up: 4 executable clients and 2 web clients give 6.
  EXPECT_EQ(Gestion->GetAffichageSessions(kAffichageClientsExecutables | kAffichageClientsHttp).size(), 6u);

  std::vector<TypeDecompteSurveillanceSessions> surveillance = Gestion->GetDecompteSurveillance();
  // Sessions are grouped by space: user 2 in the first group, users 3 and 4 in the second, users 8
  // and 9 in the third. For executable clients the login mode gives the space; for web clients it
  // is the name passed at creation.
  ASSERT_EQ(surveillance.size(), 3u);
  EXPECT_EQ(surveillance[0].Espace, u"Administratif");
  EXPECT_EQ(surveillance[0].Nombre, 1);
  EXPECT_TRUE(surveillance[0].ClientLourd);
  EXPECT_EQ(surveillance[1].Espace, u"Enseignant");
  EXPECT_EQ(surveillance[1].Nombre, 2);
  EXPECT_EQ(surveillance[2].Produit, Information->GetNomProduit());
  EXPECT_EQ(surveillance[2].Espace, u"Parents");
  EXPECT_EQ(surveillance[2].Nombre, 2);
  EXPECT_FALSE(surveillance[2].ClientLourd);

  // GetSessions filters by kind alone, so user 10, absent from the display list, is counted here.
  EXPECT_EQ(Gestion->GetSessions(MasqueGenreSession(gsClientHttp)).size(), 3u);
  // The applicative session and the seven executable ones, the local one and the one without a
  // peer included.
  EXPECT_EQ(Gestion->GetSessions(MasqueGenreSession(gsApplicative) | MasqueGenreSession(gsClientExecutable)).size(),
            8u);
  // The application kind takes part in the search: user 5 is found as a data server, and the same
  // user as a client is not.
  EXPECT_TRUE(Gestion->ExisteSession(gsClientExecutable, PNV_TS, GANV_ServeurDonnees, 0, 5));
  EXPECT_FALSE(Gestion->ExisteSession(gsClientExecutable, PNV_TS, GANV_Client, 0, 5));
  EXPECT_TRUE(Gestion->ExisteSession(gsClientHttp, PNV_NONASSIGNE, GANV_Monoposte, 0, 9));
  EXPECT_TRUE(Gestion->ExisteSession(gsApplicative, PNV_TS, GANV_AdminServiceWeb, 0, 0));
  // The product also counts: the applicative session exists, but not under this one.
  EXPECT_FALSE(Gestion->ExisteSession(gsApplicative, PNV_PELION, GANV_AdminServiceWeb, 0, 0));

  // Closing the console's own session forgets it as the local client.
  EXPECT_EQ(Gestion->IdSessionClientLocale(), idLocale);
  // This session was not made current, so it closes at once and the local identifier goes back to
  // null.
  Gestion->FermerSessionClient(idLocale, nullptr);
  EXPECT_EQ(Gestion->IdSessionClientLocale(), GUID{});
}

// ---------------------------------------------------------------------------
// The disconnection manager

class TGestionDeconnexionsEssai : public TAvecInterfaces<TObjetInterfacable, IGestionDeconnexions> {
 public:
  // Stands in for the disconnection manager with a real fan-out, so the manager under test
  // subscribes as it would in service. The remote interface is registered before its type
  // description is fetched and dereferenced.
  TGestionDeconnexionsEssai() : TAvecInterfaces(true) {
    RecenserInterfaceDistante<IAbonneDeconnexions>();
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneDeconnexions>::TypeInterface());
    FAbonnes = TInvocateurMultiple::CreerPourService(RefPtr<IInfoServiceInvocable>(info.get()), geiAbandonner);
  }
  std::vector<String> Journal;
  // Keeps the reason alone, with a prefix telling keeping from releasing. The order of the entries
  // then gives the order of the calls, and the reason names the session concerned.
  void ConserverImage(const GUID&, const RefPtr<IInterlocuteur>&, const String& ARaison) override {
    Journal.push_back(u"garde " + ARaison);
  }
  void LibererImage(const GUID&, const GUID&, const String& ARaison) override { Journal.push_back(u"libère " + ARaison); }
  RefPtr<TObjInvocateurMultipleInterface> GetAbonnes() override { return FAbonnes; }
  // Lets a test announce the loss of a peer's image to the subscribers.
  RefPtr<IAbonneDeconnexions> Diffuseur() { return FAbonnes->Diffuseur<IAbonneDeconnexions>(); }

 private:
  RefPtr<TObjInvocateurMultipleInterface> FAbonnes;
};

class TActionEssai : public TAvecInterfaces<TObjetInterfacable, IActionSurSession> {
 public:
  TActionEssai() : TAvecInterfaces(true) {}
  std::vector<std::string> Vues;
  // Notes the user and whether the rights were already withdrawn, which shows at what point of the
  // closing the action runs. It reads the Qui, so the session must still be valid at that moment.
  void Executer(const RefPtr<ISessionUtilisateur>& ASession) override {
    Vues.push_back(std::to_string(ASession->GetQui()->GetIdentUtilisateur()) +
                   (ASession->DroitsRetires() ? " fermée" : " ouverte"));
  }
};

TEST_F(GestionSessionsUtilisateursTest, LesImagesDesPairsSontGardeesEtLibereesAvecLeursSessions) {
  RefPtr<TGestionDeconnexionsEssai> deconnexions = New<TGestionDeconnexionsEssai>();
  Gestion = Creer({}, RefPtr<IGestionDeconnexions>(deconnexions.get()));
  // The manager built here is the one subscriber: the manager from SetUp was given no
  // disconnection manager.
  EXPECT_EQ(deconnexions->GetAbonnes()->GetNombreAbonnes(), 1);
  RefPtr<TInterlocuteur> pair = New<TInterlocuteur>(1, nullptr, nullptr, false);
  const GUID idPair = NewGUID(), autrePair = NewGUID(), id1 = NewGUID(), id2 = NewGUID(), id3 = NewGUID();
  Gestion->CreerSessionApplicative();
  Client(id1, 1, idPair, false, false, GANV_Client, ML_ModeAdministratif, u"p", RefPtr<IInterlocuteur>(pair.get()));
  Client(id2, 2, idPair);
  Client(id3, 3, autrePair);
  // Three client sessions but one entry: the first alone was created with a peer object, and
  // without one there is no image to keep.
  ASSERT_EQ(deconnexions->Journal.size(), 1u);
  EXPECT_EQ(deconnexions->Journal[0],
            u"garde pour TGestionSessionsUtilisateurs (suite à une création de la session " + GUIDToString(id1) + u")");

  RefPtr<TActionEssai> action = New<TActionEssai>();
  std::vector<GUID> fermees = Gestion->FermerSessionsInterlocuteur(
      idPair, RefPtr<IInterlocuteur>(pair.get()), {RefPtr<IActionSurSession>(action.get())});
  // Both sessions of this peer are closed and returned in their order of creation; the session of
  // the other peer is left.
  EXPECT_EQ(fermees, (std::vector<GUID>{id1, id2}));
  // "ouverte" shows that the action ran before the rights were withdrawn, so an action can still
  // rely on them.
  EXPECT_EQ(action->Vues, (std::vector<std::string>{"1 ouverte", "2 ouverte"}));
  EXPECT_FALSE(Gestion->GetSession(id1));
  // One keeping plus one release for each of the two closed sessions makes 3, including the
  // session created without a peer object.
  ASSERT_EQ(deconnexions->Journal.size(), 3u);
  EXPECT_EQ(deconnexions->Journal[1],
            u"libère pour TGestionSessionsUtilisateurs suite à la fermeture de la session " + GUIDToString(id1));

  // Shared with a new peer: its image is kept.
  Gestion->PartagerJeton(autrePair, idPair, RefPtr<IInterlocuteur>(pair.get()), id3);
  // The session had no peer object until now; sharing the token brings one, so its image is kept
  // from here on.
  EXPECT_EQ(deconnexions->Journal.back(),
            u"garde pour TGestionSessionsUtilisateurs (suite au partage du jeton " + GUIDToString(id3) + u")");

  // A client's image goes: its sessions close; a server's: every session but the applicative one.
  deconnexions->Diffuseur()->SurSuppressionIdentifiantImageClient(idPair, RefPtr<IInterlocuteur>(pair.get()));
  // This session began under the other peer. It closes now because sharing moved it to idPair: the
  // current holder of the token decides, not the first one.
  EXPECT_FALSE(Gestion->GetSession(id3));
  Client(NewGUID(), 4, NewGUID());
  Http(5, PL_ViaServeurHttp, u"Parents");
  Gestion->CreerSessionApi(NewGUID(), 0, 6, {u"lire"});
  // The identifier is new and matches no session. The three sessions just opened, each of another
  // kind, close all the same, so a lost server image does not select by peer.
  deconnexions->Diffuseur()->SurSuppressionIdentifiantImageServeur(NewGUID());
  ASSERT_EQ(Gestion->Sessions().size(), 1u);
  EXPECT_EQ(Gestion->Sessions()[0].second->GetGenre(), gsApplicative);

  // The manager leaves the disconnection manager when it goes.
  Gestion = nullptr;
  // The count falls from 1 to 0, so the fan-out is not left with a subscriber that no longer
  // exists.
  EXPECT_EQ(deconnexions->GetAbonnes()->GetNombreAbonnes(), 0);
  pair->Activer(false);  // its built-in services refer back to it
}

// ---------------------------------------------------------------------------

class TAbonneCachesEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneGestionCachesSessions> {
 public:
  TAbonneCachesEssai() : TAvecInterfaces(true) {}
  std::vector<std::string> Journal;
  RefPtr<IGestionCachesSessionsUtilisateurs> Gestion;
  // Stores what it is given, null included, so the test can see the cache control both arrive and
  // be taken back.
  void AffecterGestionCaches(const RefPtr<IGestionCachesSessionsUtilisateurs>& AGestion) override {
    Gestion = AGestion;
    Journal.push_back(AGestion ? "gestion" : "aucune");
  }
  void SurActivation(bool AActif) override { Journal.push_back(AActif ? "actif" : "inactif"); }
};

TEST_F(GestionSessionsUtilisateursTest, LesAbonnesAuxCachesCommandentLeurVidage) {
  RefPtr<TAbonneCachesEssai> abonne = New<TAbonneCachesEssai>();
  Gestion = Creer({RefPtr<IAbonneGestionCachesSessions>(abonne.get())});
  // The subscriber is activated first and receives the cache control afterwards, so it must not
  // use that control during its activation.
  EXPECT_EQ(abonne->Journal, (Journal{"actif", "gestion"}));
  Gestion->CreerSessionApplicative();
  Client(NewGUID(), 2, NewGUID());
  ASSERT_TRUE(abonne->Gestion);
  abonne->Gestion->ViderCachesQui();
  // One cache is emptied for each of the two recorded sessions, the applicative one included.
  EXPECT_EQ(Suivi.CachesVides, 2);
  Gestion = nullptr;
  // The end follows the order of the start: the subscriber is told that it is inactive, then loses
  // the cache control.
  EXPECT_EQ(abonne->Journal, (Journal{"actif", "gestion", "inactif", "aucune"}));
  EXPECT_FALSE(abonne->Gestion);
}

TEST_F(GestionSessionsUtilisateursTest, CopiesSessionsApiEtReinitialisation) {
  RefPtr<ISessionUtilisateur> applicative = Gestion->CreerSessionApplicative();
  // The application kind and login mode differ from the defaults of Client, so a copy rebuilt from
  // defaults would be noticed.
  RefPtr<ISessionUtilisateur> client = Client(NewGUID(), 5, NewGUID(), false, true, GANV_Relais, ML_ModeEnseignant);
  Abonne->Journal.clear();
  RefPtr<ISessionUtilisateur> copie = Gestion->CreerCopieSessionCourante();
  EXPECT_EQ(Abonne->Journal, Journal{"+5"});  // announced, neither recorded nor current
  // The copy has null identifiers for session and peer, so it cannot be found in place of the
  // original.
  EXPECT_EQ(copie->GetIdSession(), GUID{});
  EXPECT_EQ(copie->GetIdInterlocuteur(), GUID{});
  EXPECT_EQ(Actuelle(), client);
  // The applicative session and the client; the copy lives as long as its holder keeps it.
  EXPECT_EQ(Gestion->Sessions().size(), 2u);
  RefPtr<IInformationsSessionClientExecutable> infos = ExtensionSession<IInformationsSessionClientExecutable>(copie.get());
  ASSERT_TRUE(infos);
  // The connection details are another object with the same values, so the copy does not depend on
  // the original staying valid.
  EXPECT_NE(infos.get(), ExtensionSession<IInformationsSessionClientExecutable>(client.get()).get());
  EXPECT_EQ(infos->GetGenreApplication(), GANV_Relais);
  EXPECT_EQ(infos->GetModeDeLogin(), ML_ModeEnseignant);

  // A programming-interface session: its rights as its associated object, not current.
  const GUID idApi = NewGUID();
  RefPtr<ISessionUtilisateur> api = Gestion->CreerSessionApi(idApi, 0, 8, {u"lire", u"écrire"});
  EXPECT_EQ(Actuelle(), client);
  // The assertion on the size protects the access to the first element on the next line.
  ASSERT_EQ(api->GetObjetsAssocies().size(), 1u);
  RefPtr<IDroitsApi> droits = QueryRef<IDroitsApi>(api->GetObjetsAssocies()[0]);
  ASSERT_TRUE(droits);
  TypeEnsemble<String> lus = droits->GetDroits();
  lus.Add(u"supprimer");
  EXPECT_FALSE(droits->GetDroits().Contains(u"supprimer"));  // a copy
  EXPECT_TRUE(droits->GetDroits().Contains(u"écrire"));
  RefPtr<IInformationsSessionApi> infosApi = ExtensionSession<IInformationsSessionApi>(api.get());
  ASSERT_TRUE(infosApi);
  EXPECT_EQ(infosApi->GetProduit(), PNV_TS);
  EXPECT_TRUE(Gestion->ExisteSession(gsApi, PNV_TS, GANV_Monoposte, 0, 8));
  Gestion->FermerSessionApi(idApi);
  EXPECT_FALSE(Gestion->GetSession(idApi));

  Gestion->ChangerSessionCourante(applicative, 0);
  // The reset invalidates the sessions, clears the holder and also drops the instantiators.
  Gestion->Reinitialiser();
  EXPECT_FALSE(Actuelle());
  EXPECT_EQ(nvtest::MessageLeve([&] { applicative->GetIdSession(); }), u"Session invalide");
  // Any such client was accepted before the reset, so this refusal comes from the lost
  // instantiators. They must be added again before the manager can be used.
  EXPECT_EQ(nvtest::MessageLeve([&] { Client(NewGUID(), 6, NewGUID()); }), u"Aucun Qui trouvé pour cette session !");
}

TEST_F(GestionSessionsUtilisateursTest, LaBaseChargeeCompleteLesSessions) {
  // Set before the session is created: a filler that is not ready does not prevent the creation,
  // it leaves the session without its rights until a later pass.
  Remplisseur->Pret = false;
  RefPtr<ISessionUtilisateur> client = Client(NewGUID(), 5, NewGUID());
  EXPECT_FALSE(client->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  DiffuseurImpact()->SurEvenementImpactantSessions(EIS_ChargementBase);  // still not ready: dropped by the fan-out
  EXPECT_FALSE(client->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  Remplisseur->Pret = true;
  // The same event as before now succeeds, so an event that came too early does no harm as long as
  // another one follows.
  DiffuseurImpact()->SurEvenementImpactantSessions(EIS_ChargementBase);
  EXPECT_TRUE(client->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  // Gone, the manager hears nothing more.
  Gestion = nullptr;
  // The manager was the one subscriber of this notifier, so the count is 0 once it has gone.
  EXPECT_EQ(Impact->GetInvocateur()->GetNombreAbonnes(), 0);
}

TEST_F(GestionSessionsUtilisateursTest, UneSessionPasPreteNEmpechePasLesAutresDeSeCompleter) {
  // A filler of the applicative session alone, not ready; the common one not ready either.
  RefPtr<TRemplisseurEssai> applicatif = New<TRemplisseurEssai>(false);
  applicatif->SeulementApplicative = true;
  // The manager from SetUp goes before another is built over the same holder and notifier. The new
  // one has no impact notifier, so completion is asked for directly and its error reaches the
  // test.
  Gestion = nullptr;
  Gestion = New<TGestionSessionsUtilisateurs>(Information, Courante, RefPtr<INotifieurChangementSession>(Notifieur.get()),
                                              nullptr);
  Gestion->AjouterInstanciateurQui(New<TInstanciateurQuiEssai>(&Suivi));
  // The order of registration matters: this filler is tried before the common one on the
  // applicative session.
  Gestion->AjouterRemplisseurSession(RefPtr<IRemplisseurSessionUtilisateur>(applicatif.get()));
  Remplisseur->Pret = false;
  Gestion->AjouterRemplisseurSession(RefPtr<IRemplisseurSessionUtilisateur>(Remplisseur.get()));
  RefPtr<ISessionUtilisateur> applicative = Gestion->CreerSessionApplicative();  // first in the records
  RefPtr<ISessionUtilisateur> client = Client(NewGUID(), 5, NewGUID());

  Remplisseur->Pret = true;
  // The applicative session comes first and fails, yet the client behind it is completed. The
  // error must therefore be kept until the other sessions have been handled, and raised after
  // them.
  EXPECT_EQ(nvtest::MessageLeve([&] { Gestion->CompleterSessions(); }), u"Pas prêt encore ?");
  EXPECT_TRUE(client->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  // The common filler is ready, but the filler registered before it is not, so the session stops
  // there and does not get this right on this pass.
  EXPECT_FALSE(applicative->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  applicatif->Pret = true;
  Gestion->CompleterSessions();
  EXPECT_TRUE(applicative->ConnaitExtension(IDroitAdministrationUtilisateurs::IID));
  // The first pass filled the client and the second the applicative session, which makes 2. A
  // session already completed is not filled again.
  EXPECT_EQ(Remplisseur->Remplissages, 2);  // once per session
}

class TFournisseurJournauxEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurDossierJournaux> {
 public:
  // Gives the manager a log folder; the presence of such a provider is what makes the trace exist.
  explicit TFournisseurJournauxEssai(String ADossier) : TAvecInterfaces(true), FDossier(std::move(ADossier)) {}
  String GetDossier() override { return FDossier; }

 private:
  String FDossier;
};

TEST_F(GestionSessionsUtilisateursTest, LaTraceDesSessionsNExisteQuAvecUnDossierDeJournaux) {
  // Traces are found by name, so the manager from SetUp is released first and cannot affect the
  // result.
  Gestion = nullptr;
  Gestion = Creer();
  EXPECT_EQ(TTraceSimple::Trouver(kNomTraceSessions), nullptr);
  const String dossier = FromUtf8(nvtest::FreshFolder("serveur").string());
  Gestion = Creer({}, nullptr, New<TFournisseurJournauxEssai>(dossier));
  TTraceSimple* trace = TTraceSimple::Trouver(kNomTraceSessions);
  ASSERT_NE(trace, nullptr);
  // The two sides are compared as paths and not as texts, so the kind of separator does not
  // matter.
  EXPECT_EQ(std::filesystem::path(ToUtf8(trace->NomFichier())),
            std::filesystem::path(ToUtf8(dossier)) / "Journaux" / "SessionsUtilisateurs" / "Sessions.traces");
  // The trace goes with its manager. The pointer obtained above is a plain one and must not be
  // used after this point.
  Gestion = nullptr;
  EXPECT_EQ(TTraceSimple::Trouver(kNomTraceSessions), nullptr);
}

}  // namespace
