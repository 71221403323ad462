// The login side of the user base: the decoders of the two authentication
// answers, the exceptions of the authentication service across a remote
// call's reply, the display of login modes, the login information and the
// remembered token, the OAuth2 relay's control value, and the handler of
// disconnection notifications kept on the peers of a server function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "foundation/system/ObjRegistre.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/AppelDirectEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/login/ControleRelaisOAuth2.h"
#include "userbase/login/GestionNotificationDeconnexion.h"
#include "userbase/login/I_ServiceASAuthentification.h"
#include "userbase/login/I_ServiceASAuthentificationAsync.h"
#include "userbase/login/I_ServiceASGestionUtilisateurs.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/login/I_ServiceLoginClientsServeursSecondaires.h"
#include "userbase/login/I_ServiceLoginNorvane.h"
#include "userbase/login/I_ServiceParametresSaisieMotsDePasse.h"
#include "userbase/login/InfosLogin.h"
#include "userbase/login/MemorisationJetonLogin.h"
#include "userbase/login/ServiceASAuthentification.h"
#include "userbase/login/ServiceApp_LoginNorvane.h"

namespace {

// GoogleTest builds a new fixture and runs SetUp before each test, so the three registration calls
// are repeated for every test run in the same process and must tolerate that. Tests that serialise
// values, call proxies or link interlocutors run after these registrations.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
  }
};

// ---------------------------------------------------------------------------
// The answers' decoders

TEST_F(LoginTest, LesDeuxReponsesSeDecodentChacuneDansSonOrdre) {
  // One byte string feeds both decoders, so that a mix-up of the two layouts shows. The first
  // decoder takes 2A 01 00 80 as the identifier, 01 as the flag and the rest as the secret. The
  // second takes 2A as the kind and 01 00 80 01 as the identifier. Both headers are five bytes
  // long, so the secret AA BB CC is the same in each.
  const std::vector<uint8_t> octets = {0x2A, 0x01, 0x00, 0x80, 0x01, 0xAA, 0xBB, 0xCC};

  TypeReponseAuthentificationASUtilisateur as;
  ASSERT_TRUE(DecoderReponseAuthentificationAS(octets, as));
  EXPECT_EQ(as.IdentUtilisateur, 0x8000012Au);  // bytes 0-3, little-endian
  EXPECT_TRUE(as.NecessiteCreationSuperAdministrateur);
  EXPECT_EQ(as.SecretChiffrement, (TBytes{0xAA, 0xBB, 0xCC}));

  // The same bytes read by the controller's decoder: the kind first.
  TypeReponseAuthentificationUtilisateur controleur;
  ASSERT_TRUE(DecoderReponseAuthentificationUtilisateur(octets, controleur));
  EXPECT_EQ(controleur.GenreUtilisateur, 0x2A);
  EXPECT_EQ(controleur.IdentUtilisateur, 0x01800001u);  // bytes 1-4
  EXPECT_EQ(controleur.SecretChiffrement, (TBytes{0xAA, 0xBB, 0xCC}));

  // A flag byte other than 1 still reads as set; 0 as clear.
  TypeReponseAuthentificationASUtilisateur drapeau;
  ASSERT_TRUE(DecoderReponseAuthentificationAS(TBytes{1, 0, 0, 0, 0}, drapeau));
  EXPECT_FALSE(drapeau.NecessiteCreationSuperAdministrateur);
  EXPECT_EQ(drapeau.IdentUtilisateur, 1u);
}

// Five bytes is the shortest answer accepted by either decoder: four for the identifier and one
// for the flag or the kind. Exactly five leaves nothing for the secret, which is valid; the
// lengths 0, 1 and 4 are refused.
TEST_F(LoginTest, CinqOctetsDonnentUnSecretVideEtMoinsUnEchecAvecEnregistrementVide) {
  TypeReponseAuthentificationASUtilisateur as;
  ASSERT_TRUE(DecoderReponseAuthentificationAS(TBytes{5, 0, 0, 0, 1}, as));
  EXPECT_EQ(as.IdentUtilisateur, 5u);
  EXPECT_TRUE(as.SecretChiffrement.empty());

  TypeReponseAuthentificationUtilisateur controleur;
  ASSERT_TRUE(DecoderReponseAuthentificationUtilisateur(TBytes{3, 9, 0, 0, 0}, controleur));
  EXPECT_EQ(controleur.GenreUtilisateur, 3);
  EXPECT_EQ(controleur.IdentUtilisateur, 9u);
  EXPECT_TRUE(controleur.SecretChiffrement.empty());

  // What an earlier answer left is cleared by a short one.
  for (const TBytes& court : {TBytes{}, TBytes{1}, TBytes{1, 2, 3, 4}}) {
    // The fields are filled with non-default values on every pass, so a decoder that only returned
    // false without resetting the record would be caught. Callers can therefore reuse one record
    // across several answers.
    as.IdentUtilisateur = 77;
    as.NecessiteCreationSuperAdministrateur = true;
    as.SecretChiffrement = {1, 2};
    EXPECT_FALSE(DecoderReponseAuthentificationAS(court, as));
    EXPECT_EQ(as.IdentUtilisateur, 0u);
    EXPECT_FALSE(as.NecessiteCreationSuperAdministrateur);
    EXPECT_TRUE(as.SecretChiffrement.empty());

    // The same check for the other layout, with the kind preset to 4 so that its reset to 0 is
    // visible too.
    controleur.GenreUtilisateur = 4;
    controleur.IdentUtilisateur = 77;
    controleur.SecretChiffrement = {1};
    EXPECT_FALSE(DecoderReponseAuthentificationUtilisateur(court, controleur));
    EXPECT_EQ(controleur.GenreUtilisateur, 0);
    EXPECT_EQ(controleur.IdentUtilisateur, 0u);
    EXPECT_TRUE(controleur.SecretChiffrement.empty());
  }
}

// ---------------------------------------------------------------------------
// The exceptions of the authentication service

TEST_F(LoginTest, LesExceptionsDAuthentificationGardentLeurClasseEtLeurTexteAuRetourDUnAppel) {
  // The default text is used both when no message is given and when the given one is empty; a
  // non-empty message replaces it.
  EXPECT_EQ(ESAEchecAuthentification().Message(), u"Identifiant ou mot de passe incorrect");
  EXPECT_EQ(ESAEchecAuthentification(u"").Message(), u"Identifiant ou mot de passe incorrect");
  EXPECT_EQ(ESAEchecAuthentification(u"Compte verrouillé").Message(), u"Compte verrouillé");
  EXPECT_EQ(ESANonAutorise().Message(), u"Vos droits sont insuffisants.");

  // The serving side writes the exception into the reply; the caller reads it
  // back by its class name and raises it again.
  RefPtr<TInterlocuteur> interlocuteur = New<TInterlocuteur>(1, nullptr, nullptr, false);
  // One round trip: the function that throws, the text expected on the far side, and which of the
  // two classes must come back, true meaning ESAEchecAuthentification. The throw is wrapped in a
  // function so that it happens inside the try block of the loop.
  struct Cas {
    std::function<void()> Lever;
    String Message;
    bool Echec;
  };
  for (const Cas& cas : {Cas{[] { throw ESAEchecAuthentification(); }, u"Identifiant ou mot de passe incorrect", true},
                         Cas{[] { throw ESAEchecAuthentification(u"Compte verrouillé"); }, u"Compte verrouillé", true},
                         Cas{[] { throw ESANonAutorise(); }, u"Vos droits sont insuffisants.", false}}) {
    TBytes octets;
    try {
      cas.Lever();
    } catch (const std::exception& e) {
      // The exception is caught as a std::exception reference, so the serialiser has to find the
      // concrete class at run time. Catching by value here would slice the object and lose that
      // class.
      octets = interlocuteur->SerialiserException(e);
    }
    // The result is held through the base class, so the dynamic_cast below is what proves that the
    // derived class was rebuilt. The assertion stops the test before a null result would be
    // dereferenced.
    std::unique_ptr<Exception> relue = interlocuteur->DeserialiserException(octets);
    ASSERT_TRUE(relue);
    if (cas.Echec)
      EXPECT_NE(dynamic_cast<ESAEchecAuthentification*>(relue.get()), nullptr) << ToUtf8(relue->ClassName());
    else
      EXPECT_NE(dynamic_cast<ESANonAutorise*>(relue.get()), nullptr) << ToUtf8(relue->ClassName());
    EXPECT_EQ(relue->Message(), cas.Message);
  }
  interlocuteur->Activer(false);  // its built-in services refer back to it
}

// ---------------------------------------------------------------------------
// The service interfaces, called through their proxies

// The administration side's authentication service as a server would offer it.
class TServiceAuthentificationEssai : public TAvecInterfaces<TServiceInvocable, IServiceASAuthentification> {
 public:
  explicit TServiceAuthentificationEssai(TListeProxiesServicesInvocables* AListe) : TAvecInterfaces(AListe) {}
  // Drawn once per instance and public, so the test can compare the token that came through the
  // proxy with the one held by the service.
  GUID Jeton = NewGUID();

  // Answers through both the return value and the output parameter. The boolean is turned into a
  // byte, true giving {1}, so the caller can tell that the argument arrived intact.
  TBytes AuthentificationNecessaire(bool ACasHeberge, TBytes& ADonneesOpaques) override {
    ADonneesOpaques = {ACasHeberge ? uint8_t{1} : uint8_t{0}};
    return {9, 8};
  }
  TBytes InitialiserLogin() override { return {1, 2, 3}; }
  // Appends the answer to the opaque data in place, which exercises a parameter travelling in both
  // directions: {1, 2, 3} with the answer {7} comes back as {1, 2, 3, 7}. The password comparison
  // mode is left untouched so that an empty set is carried as well.
  TypeReponseIdentificationUtilisateur IdentifierUtilisateur(TBytes& ADonneesOpaquesLogin,
                                                             const TBytes& AReponseDefi) override {
    ADonneesOpaquesLogin.insert(ADonneesOpaquesLogin.end(), AReponseDefi.begin(), AReponseDefi.end());
    TypeReponseIdentificationUtilisateur r;
    r.ModeComparaisonLogin = TCompareOptions{coIgnoreCase};
    r.AleaPourEmpreinteMotDePasse = u"alea-é";
    return r;
  }
  // An empty answer is the trigger for the exception, letting the test see a failure raised in the
  // service come out of the proxy call.
  TBytes AuthentifierUtilisateur(TBytes&, const TBytes& AReponseDefi) override {
    if (AReponseDefi.empty()) throw ESAEchecAuthentification();
    return AReponseDefi;
  }
  // Both output parameters are written on each path, so nothing the caller had in them survives: a
  // refusal resets the token to the null GUID, and an acceptance empties the refusal text.
  bool SeLoguer(const TBytes& ADonneesOpaquesLogin, TypeJetonLogin& AJetonObtenu, String& AMessageRefus) override {
    if (ADonneesOpaquesLogin.empty()) {
      AJetonObtenu = GUID{};
      AMessageRefus = u"Refusé";
      return false;
    }
    AJetonObtenu = Jeton;
    AMessageRefus.clear();
    return true;
  }
  TypeModeDeverrouillageSpecialHebergement GetModeDeverrouillageSpecialHebergement() override { return MDSH_Academie; }
  TypeEtatBaseUtilisateurPrete BaseUtilisateursPrete() override { return EBUP_EnAttente; }

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceASAuthentification>(this); }
};

TEST_F(LoginTest, LeServiceDAuthentificationSAppelleParSonProxy) {
  // Every declared service can be described for its proxies.
  for (const RefPtr<IInfoServiceInvocable>& d :
       {nvtest::DescriptionService<IServiceASAuthentification>(),
        nvtest::DescriptionService<IServiceASAuthentificationAsync>(), nvtest::DescriptionService<IServiceLogin>(),
        nvtest::DescriptionService<IServiceLoginNorvane>(),
        nvtest::DescriptionService<IServiceLoginClientsServeursSecondaires>(),
        nvtest::DescriptionService<IServiceASGestionUtilisateurs>(),
        nvtest::DescriptionService<IServiceGestionDoubleAuthentification>(),
        nvtest::DescriptionService<IServiceParametresSaisieMotsDePasse>()})
    EXPECT_TRUE(d);
  // The extended login interface must count exactly five methods more than the one it is compared
  // with. Adding or removing a method in only one of them breaks this check, and the number has to
  // be changed deliberately.
  EXPECT_EQ(TInterfaceDistante<IServiceLoginNorvane>::NombreMethodes,
            TInterfaceDistante<IServiceLogin>::NombreMethodes + 5);

  // The two lists stand for the two ends of the call: the service and the invoker work on the
  // first, the proxy is obtained with the second. They are declared first because locals are
  // destroyed in reverse order, so the lists outlast the references to the objects that were given
  // them.
  TListeProxiesServicesInvocables serveur, clients;
  RefPtr<TServiceAuthentificationEssai> service = New<TServiceAuthentificationEssai>(&serveur);
  RefPtr<nvtest::TInvocateurDirectEssai> invocateur = New<nvtest::TInvocateurDirectEssai>(&serveur);
  RefPtr<IServiceASAuthentification> distant = nvtest::ProxyDirect<IServiceASAuthentification>(clients, invocateur);

  TBytes opaques;
  EXPECT_EQ(distant->AuthentificationNecessaire(true, opaques), (TBytes{9, 8}));
  EXPECT_EQ(opaques, TBytes{1});
  // Replaces the {1} left by the previous call with {1, 2, 3}, the starting point for the in-out
  // check on the next call.
  opaques = distant->InitialiserLogin();
  TypeReponseIdentificationUtilisateur identification = distant->IdentifierUtilisateur(opaques, TBytes{7});
  EXPECT_EQ(opaques, (TBytes{1, 2, 3, 7}));
  EXPECT_EQ(identification.AleaPourEmpreinteMotDePasse, u"alea-é");
  EXPECT_EQ(identification.ModeComparaisonLogin, TCompareOptions{coIgnoreCase});
  // The service did not set this field, so the empty set shows that one mode does not leak into
  // the other during transport.
  EXPECT_TRUE(identification.ModeComparaisonMotDePasse.EstVide());
  EXPECT_THROW(distant->AuthentifierUtilisateur(opaques, TBytes{}), ESAEchecAuthentification);

  // Both variables start with values that differ from the expected results, so a proxy that failed
  // to write its output parameters back would be noticed.
  TypeJetonLogin jeton = NewGUID();
  String refus = u"avant";
  EXPECT_TRUE(distant->SeLoguer(opaques, jeton, refus));
  EXPECT_EQ(jeton, service->Jeton);
  EXPECT_TRUE(refus.empty());
  // The empty data selects the refusing branch. The token and the text still hold the results of
  // the accepted login, so this also shows them being overwritten by the second call.
  EXPECT_FALSE(distant->SeLoguer(TBytes{}, jeton, refus));
  EXPECT_EQ(jeton, GUID{});
  EXPECT_EQ(refus, u"Refusé");
  EXPECT_EQ(distant->GetModeDeverrouillageSpecialHebergement(), MDSH_Academie);
  EXPECT_EQ(distant->BaseUtilisateursPrete(), EBUP_EnAttente);
}

// ---------------------------------------------------------------------------
// Login modes, login information and the remembered token

TEST_F(LoginTest, ModeDeLoginEnTexteEtValeursInconnues) {
  EXPECT_EQ(ModeDeLoginEnTexte(ML_ModeAdministratif), u"Administratif");
  EXPECT_EQ(ModeDeLoginEnTexte(ML_ModeEnseignant), u"Enseignant");
  EXPECT_EQ(ModeDeLoginEnTexte(ML_VodUrizozev), u"Vie Scolaire");
  // Values outside the three known modes, up to the largest that fits in an unsigned byte, give a
  // placeholder text instead of an error.
  for (int valeur : {3, 7, 255}) EXPECT_EQ(ModeDeLoginEnTexte(static_cast<TypeModeDeLogin>(valeur)), u"???");
  // Checked at compile time: the mode and the set of modes must each fit in a single byte, so a
  // change that widens either type stops the build.
  static_assert(sizeof(TypeModeDeLogin) == 1 && sizeof(TypeModesDeLogin) == 1);
}

TEST_F(LoginTest, InfosLoginCommencentSansJetonEtGardentCeQuOnLeurDonne) {
  // The temporary returned by New lives until the end of this full expression, which lets the
  // interface reference take its own hold on the object before the temporary lets go. Keeping only
  // the raw pointer from get() and building the reference in a later statement would leave it
  // dangling.
  RefPtr<IInfosLogin> infos(New<TInfosLogin>(u"{5B0E4C2A-7F31-4D8B-9A6C-2E1D0F3B4A51}", GBD_BaseArchive, u"base-2026",
                                             ML_ModeEnseignant, ML_ServiceAuto, DemandeConsult, DJ_Forcee)
                                .get());
  // The token is not among the constructor's arguments, so it starts as the null GUID until
  // SetJeton is called.
  EXPECT_EQ(infos->GetJeton(), GUID{});
  EXPECT_EQ(infos->GetGUIDService(), u"{5B0E4C2A-7F31-4D8B-9A6C-2E1D0F3B4A51}");
  EXPECT_EQ(infos->GetGenreBaseDemandee(), GBD_BaseArchive);
  EXPECT_EQ(infos->GetIdentifiantBase(), u"base-2026");
  EXPECT_EQ(infos->GetModeLogin(), ML_ModeEnseignant);
  EXPECT_EQ(infos->GetMethodeLogin(), ML_ServiceAuto);
  EXPECT_EQ(infos->GetStatutDemande(), DemandeConsult);
  EXPECT_EQ(infos->GetDemanderJeton(), DJ_Forcee);

  const GUID jeton = NewGUID();
  String service = u"autre";
  infos->SetGUIDService(service);
  service += u" changé";  // the object keeps its own copy
  infos->SetJeton(jeton);
  infos->SetStatutDemande(DemandeModif);
  EXPECT_EQ(infos->GetGUIDService(), u"autre");
  EXPECT_EQ(infos->GetJeton(), jeton);
  EXPECT_EQ(infos->GetStatutDemande(), DemandeModif);
}

TEST_F(LoginTest, LaMemoireDuJetonEstDansLeContexteSousSonNom) {
  RefPtr<TMemorisationJetonLogin> memoire = New<TMemorisationJetonLogin>();
  EXPECT_EQ(memoire->GetJeton(), GUID{});
  const GUID jeton = NewGUID();
  // Storing and then forgetting must bring the object back to its initial state, where the null
  // GUID stands for the absence of a token.
  memoire->Memoriser(jeton);
  EXPECT_EQ(memoire->GetJeton(), jeton);
  memoire->Oublier();
  EXPECT_EQ(memoire->GetJeton(), GUID{});

  // A second reference to the same object, through its interface. Both stay valid, and the test
  // later writes through the one and reads through the other.
  RefPtr<IMemorisationJetonLogin> interface(memoire.get());
  RefPtr<TContexteSerialisationMemorisationJeton> contexte = New<TContexteSerialisationMemorisationJeton>(interface);
  RefPtr<IInterface> trouve;
  // The context hands back a generic interface, which must then be queried for the one wanted.
  // Both steps are asserted because the following lines dereference the result.
  ASSERT_TRUE(contexte->TryGetInterface(u"MemorisationJetonLogin", trouve));
  RefPtr<IMemorisationJetonLogin> lue = QueryRef<IMemorisationJetonLogin>(trouve);
  ASSERT_TRUE(lue);
  // The token is stored after the lookup, on a memory that had just been emptied, so the value
  // read back can only come from a shared object.
  memoire->Memoriser(jeton);
  EXPECT_EQ(lue->GetJeton(), jeton);  // the same memory, not a copy
  // No parent: other names are unknown.
  EXPECT_EQ(nvtest::MessageLeve([&] { contexte->GetInterface(u"Interlocuteur"); }), u"Elément introuvable");
}

// ---------------------------------------------------------------------------
// The OAuth2 relay

TEST_F(LoginTest, LaValeurDeControleDuRelaisEstLeSha256DesTextesEtDuSuffixe) {
  // The accented letter in the second text takes two bytes in UTF-8, so the expected digests also
  // pin the encoding: hashing the UTF-16 form would give other values. A SHA-256 digest is 32
  // bytes, hence 64 hexadecimal digits, expected here in upper case.
  const String url = u"https://relais.example/retour";
  const String retour = u"etat=42&x=é";
  // Values computed outside the program (SHA-256 of the UTF-8 bytes).
  EXPECT_EQ(CalculerControleRelaisOAuth2(url, retour),
            u"09B894EFFF534C57D43F976D01CD2303217B7C69D5D2EDC3571AE94574BDE954");
  // An explicit third argument takes the place of the default suffix. The same digest is expected
  // at the end of the test, when the same 20 characters come from the setting instead.
  EXPECT_EQ(CalculerControleRelaisOAuth2(url, retour, u"ABCDEFGHIJKLMNOPQRST"),
            u"1D5413F29A498AE573AEF2D2192A39380DB1BB73BB981A47B180FB6ABDB0FC60");

  // The suffix is a setting: 20 characters replace the default, another length is ignored.
  TRegistre registre;
  // Five characters, so the setting is ignored: the suffix still has 20 characters and the digest
  // is the one obtained before anything was written.
  registre.EcrireUserClef(u"Software\\Norvane\\RelaisOAuth2", u"SuffixeControle", u"court");
  EXPECT_EQ(SuffixeControleRelaisOAuth2().size(), 20u);
  EXPECT_EQ(CalculerControleRelaisOAuth2(url, retour),
            u"09B894EFFF534C57D43F976D01CD2303217B7C69D5D2EDC3571AE94574BDE954");
  // Exactly 20 characters, so the setting takes effect. The change is seen by the very next call,
  // which means the suffix must not be cached from the earlier ones.
  registre.EcrireUserClef(u"Software\\Norvane\\RelaisOAuth2", u"SuffixeControle", u"ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(SuffixeControleRelaisOAuth2(), u"ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(CalculerControleRelaisOAuth2(url, retour),
            u"1D5413F29A498AE573AEF2D2192A39380DB1BB73BB981A47B180FB6ABDB0FC60");
}

// ---------------------------------------------------------------------------
// Disconnection notifications

// The handler: what it was told.
class TNotifDeconnexionEssai : public TAvecInterfaces<TObjetInterfacable, INotifCSDeconnexion> {
 public:
  TNotifDeconnexionEssai() : TAvecInterfaces(true) {}
  // One line of text per notification, in order of arrival, so that a test can compare both the
  // content and the number of calls at once.
  std::vector<std::string> Recus;
  void SurDeconnexionImminente(TypeModeDeconnexionApplicatif aMode) override {
    Recus.push_back("imminente " + std::to_string(static_cast<int>(aMode)));
  }
  // The mode is left unnamed and does not appear in the record. Identifiers 12 and 34 with a delay
  // of 5000 are recorded as "client 12/34 5000".
  void SurDeconnecteClient(TypeIdentConnexion aIdent, TypeIdentConnexion aIdentServeur, TypeModeDeconnexionApplicatif,
                           int64_t ADelai) override {
    Recus.push_back("client " + std::to_string(aIdent) + "/" + std::to_string(aIdentServeur) + " " +
                    std::to_string(ADelai));
  }
};

class NotificationsDeconnexionTest : public LoginTest {
 protected:
  // Runs after the test body, whatever its outcome, and deactivates each interlocutor made by
  // Creer, so a failed assertion that leaves the test early does not skip this step.
  void TearDown() override {
    for (auto& i : FCrees) i->Activer(false);
  }
  // Interlocutors should be made here and not directly with New, since only those recorded in
  // FCrees are deactivated at the end.
  RefPtr<TInterlocuteur> Creer(int32_t fonctions) {
    RefPtr<TInterlocuteur> i = New<TInterlocuteur>(fonctions, nullptr, nullptr, false);
    FCrees.push_back(i);
    return i;
  }
  // The subscribers of a peer's INotifCSDeconnexion notifications (0 without an invoker).
  static int32_t Abonnes(TInterlocuteur* pair) {
    // The lookup gives null when the peer has no invoker for this interface, so the helper can be
    // called at any moment, before a first subscription as well.
    RefPtr<TObjInvocateurMultipleInterface> i =
        pair->GetGestionnaireInvocateursCS()->TrouverInvocateurService(INotifCSDeconnexion::IID);
    return i ? i->GetNombreAbonnes() : 0;
  }
  // Holds a reference to each interlocutor, which keeps them alive until TearDown, after the
  // test's own local references are gone.
  std::vector<RefPtr<TInterlocuteur>> FCrees;
};

TEST_F(NotificationsDeconnexionTest, LeGestionnaireSuitLesPairsDeLaFonctionTantQuIlsSontConnectes) {
  // The manager below is given the mask 8. For the controller, 12 & 8 gives 8 and it is followed;
  // for the third interlocutor, 4 & 8 gives 0 and it is left alone.
  RefPtr<TInterlocuteur> client = Creer(1), controleur = Creer(8 | 4), autre = Creer(4);
  RefPtr<TNotifDeconnexionEssai> notif = New<TNotifDeconnexionEssai>();
  {
    // Created before any link is made, so it has to react to connections as they happen. The inner
    // block ends its life while the controller is still linked, which is the case checked after
    // the closing brace.
    TGestionNotificationsDeconnexion gestion(RefPtr<IInterlocuteur>(client.get()),
                                             RefPtr<INotifCSDeconnexion>(notif.get()), 8);
    // A peer whose functions do not meet the mask: nothing subscribed.
    RelierInterlocuteurs(client.get(), autre.get());
    EXPECT_EQ(Abonnes(autre.get()), 0);

    RelierInterlocuteurs(client.get(), controleur.get());
    // Asserted and not merely expected, because the next statement dereferences the invoker, which
    // Abonnes reports as 0 when it is null.
    ASSERT_EQ(Abonnes(controleur.get()), 1);
    // What the controller's notifications fan out to reaches the handler.
    controleur->GetGestionnaireInvocateursCS()
        ->TrouverInvocateurService(INotifCSDeconnexion::IID)
        ->Diffuseur<INotifCSDeconnexion>()
        ->SurDeconnecteClient(12, 34, MDA_Aucun, 5000);
    EXPECT_EQ(notif->Recus, (std::vector<std::string>{"client 12/34 5000"}));

    // Gone, then back: subscribed again once.
    DelierInterlocuteurs(client.get(), controleur.get());
    // The subscription is removed when the peer disconnects. Without that, the new link below
    // would add a second one, and each notification would reach the handler twice.
    EXPECT_EQ(Abonnes(controleur.get()), 0);
    RelierInterlocuteurs(client.get(), controleur.get());
    EXPECT_EQ(Abonnes(controleur.get()), 1);
    // Destroyed while the peer is connected: the handler leaves it first.
  }
  EXPECT_EQ(Abonnes(controleur.get()), 0);
  // And no longer follows the watched interlocutor.
  DelierInterlocuteurs(client.get(), controleur.get());
  // Linking again after the manager is gone shows that it withdrew from the client too. Had it
  // stayed registered there, this connection would call into a destroyed object.
  RelierInterlocuteurs(client.get(), controleur.get());
  EXPECT_EQ(Abonnes(controleur.get()), 0);
  // Still the single entry from the broadcast above: linking, unlinking and destroying the manager
  // did not themselves send the handler anything.
  EXPECT_EQ(notif->Recus.size(), 1u);
}

}  // namespace
