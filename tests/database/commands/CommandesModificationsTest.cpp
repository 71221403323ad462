// Modification commands: their aliases, the forms of "MP" and "NO", the
// resolution of their target block, and the execution of "NO" with an
// interlocutor.
#include <gtest/gtest.h>

#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "database/InitialisationDatabase.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/FormateurEssai.h"
#include "tests/database/NotificationBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// Two routes lead to a command's bytes here. Lecteur serialises a command into a whole record,
// which Relire puts into flux and reads back through formateur. Alternatively, binaire writes the
// fields by hand into that same flux and the command's own LireCommande reads them. Both routes
// find the target block by name in contexte, so a test changes what a command resolves to by
// changing that entry.
class CommandesModificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    // The bytes carry only the block's name, so reading a command needs these entries. The names
    // must equal those given to the blocks when they are created below.
    contexte->SetObjet(u"PARAMBASE", bloc);
    contexte->SetObjet(u"NOTIFICATIONS", notifications);
  }
  void TearDown() override {
    bloc->Free();
    notifications->Free();
  }

  // The command written, then read back through the stream formatter.
  TCommandeModification* Relire(const TBytes& octets) {
    // Whatever an earlier read left is dropped, even one that threw halfway, so the same test can
    // call this several times. Writing moves the position to the end, hence the return to 0 before
    // reading.
    flux.Clear();
    flux.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
    flux.SetPosition(0);
    // This is EXPECT and not ASSERT because a fatal assertion needs a function returning void.
    EXPECT_TRUE(formateur->ProchaineEstCommande());
    TCommandeModification* commande = nullptr;
    formateur->LireCommande(commande);
    // The read must stop exactly at the end: a field left unread or read twice shows here even
    // when the command looks right. The caller releases the result with LibererObjetLu.
    EXPECT_EQ(flux.Position(), flux.Size());
    return commande;
  }

  // Declaration order matters from here on: lecteur is built from liste and contexte, and binaire
  // from the address of flux, so each must follow what it uses. Destruction runs the other way,
  // and flux outlives binaire.
  RefPtr<TListeFormateursEssai> liste = New<TListeFormateursEssai>();
  RefPtr<TContexteSerialisation> contexte = New<TContexteSerialisation>();
  TBlocCommandesEssai* bloc = NewObject<TBlocCommandesEssai>(u"PARAMBASE");
  TBlocCommandesEssai* notifications = NewObject<TBlocCommandesEssai>(u"NOTIFICATIONS");
  TLectureEcritureCommandesModifications lecteur{RefPtr<IListeNetFormatterClass>(liste.get()),
                                                 RefPtr<IContexteSerialisation>(contexte.get())};
  TFluxMemoire flux;
  TBinaryFormatter binaire{TEncoding::UTF8(), &flux, false};
  TFormateurEssai* formateur = nullptr;

 public:
  // The members are already built when this body runs, so formateur can wrap binaire and take
  // contexte. The destructor frees it before those members go.
  CommandesModificationsTest() {
    formateur = NewObject<TFormateurEssai>(binaire.CommeIFormatter(), nullptr);
    formateur->SetContexteSerialisation(contexte.get());
  }
  ~CommandesModificationsTest() override { formateur->Free(); }
};

// The bytes of a string in the binary form.
TBytes Chaine(const std::string& texte) {
  // The length is a little-endian Int32 of which only the low byte is filled, so the text must
  // stay under 256 bytes. "MP" gives 2, 0, 0, 0 and then its two letters, 6 bytes in all.
  TBytes b = {static_cast<uint8_t>(texte.size()), 0, 0, 0};
  b.insert(b.end(), texte.begin(), texte.end());
  return b;
}
TBytes Entier(int32_t v) {
  TBytes b(4);
  // The bytes are copied in the machine's own order, which matches the length written by Chaine on
  // a little-endian machine. -1 gives four bytes 255.
  std::memcpy(b.data(), &v, 4);
  return b;
}
// The left operand is taken by value, so the caller's bytes stay unchanged and a chain of +
// appends from left to right.
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST_F(CommandesModificationsTest, UnMPVoyageSousSonAliasEtRevientEntier) {
  // 1 is the index of the change and 12 the value carried under ATailleMin, as the checks after
  // the reading show.
  RefPtr<TCommandeModificationParametreBase> mp = CommandeMP(bloc, 1, 12);
  EXPECT_EQ(mp->Actions(), (TypeActionsCommandeSerialisee{ACS_EcritureDansFichier, ACS_DiffusionClient}));
  const TypeCommandeSerialisee s = lecteur.SerialiserCommande(mp.get());
  EXPECT_EQ(s.Actions, mp->Actions());
  // "CMD", the size, then the alias as the class's name and the target block.
  const TBytes debut = Chaine("CMD");
  ASSERT_GT(s.Flux.size(), 8 + 6 + 13u);
  EXPECT_EQ(TBytes(s.Flux.begin(), s.Flux.begin() + 7), debut);
  // "CMD" takes 4 + 3 bytes, 0 to 6, and the size 7 to 10, which is not compared. The alias then
  // takes 4 + 2 bytes from 11, the block 4 + 9 from 17, and from 30 come the 4 + 16 bytes of the
  // parameters' name, the index and the count, up to 58.
  EXPECT_EQ(TBytes(s.Flux.begin() + 11, s.Flux.begin() + 17), Chaine("MP"));
  EXPECT_EQ(TBytes(s.Flux.begin() + 17, s.Flux.begin() + 30), Chaine("PARAMBASE"));
  EXPECT_EQ(TBytes(s.Flux.begin() + 30, s.Flux.begin() + 58), Chaine("TParametresEssai") + Entier(1) + Entier(1));

  TCommandeModification* lu = Relire(s.Flux);
  // Relire gives the base type; the cast proves that the alias "MP" led back to the right class.
  auto* relu = dynamic_cast<TCommandeModificationParametreBase*>(lu);
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->Cible(), bloc);
  EXPECT_EQ(relu->NomParametres, u"TParametresEssai");
  EXPECT_EQ(relu->Indice, 1);
  ASSERT_TRUE(relu->Parametres);
  EXPECT_EQ(relu->Parametres->Count(), 1);
  EXPECT_EQ(relu->Parametres->GetInteger(u"ATailleMin"), 12);
  EXPECT_EQ(relu->Parametres->GetParametre(u"ATailleMin")->GetNom(), u"ATailleMin");
  LibererObjetLu(lu);
}

TEST_F(CommandesModificationsTest, UnMPSansParametresEcritZeroEtRelitUnDictionnaireVide) {
  RefPtr<TCommandeModificationParametreBase> mp =
      New<TCommandeModificationParametreBase>(bloc, u"TParametresEssai", 3, std::vector<RefPtr<ICustomParametre>>{});
  const TypeCommandeSerialisee s = lecteur.SerialiserCommande(mp.get());
  // With no parameter after it, the count is the last field, so it is the final four bytes of the
  // record.
  EXPECT_EQ(TBytes(s.Flux.end() - 4, s.Flux.end()), Entier(0));
  TCommandeModification* lu = Relire(s.Flux);
  auto* relu = dynamic_cast<TCommandeModificationParametreBase*>(lu);
  ASSERT_TRUE(relu);
  ASSERT_TRUE(relu->Parametres);
  EXPECT_EQ(relu->Parametres->Count(), 0);
  LibererObjetLu(lu);
  // A command read without a dictionary gets one.
  RefPtr<TCommandeModificationParametreBase> vide = New<TCommandeModificationParametreBase>();
  // A new command has no dictionary at all, which differs from an empty one: it is the reading
  // that creates it, even for a count of 0.
  EXPECT_FALSE(vide->Parametres);
  flux.Clear();
  // The body alone is written, without "CMD", size or alias, because the command's own
  // LireCommande starts at the block's name.
  binaire.EcrireString(u"PARAMBASE");
  binaire.EcrireString(u"P");
  binaire.EcrireInteger(1);
  binaire.EcrireInteger(0);
  flux.SetPosition(0);
  vide->LireCommande(formateur->CommeIFormatter());
  ASSERT_TRUE(vide->Parametres);
  EXPECT_EQ(vide->Parametres->Count(), 0);
}

TEST_F(CommandesModificationsTest, UnNOEtSesChamps) {
  RefPtr<TCommandeNotification> no = CommandeNO(notifications, 77);
  no->IdService = INotificationBaseEssai::IID;
  no->IndiceMethode = -1;
  no->Autorisations = kAutorisationNotificationReponse;
  const GUID a = NewGUID(), b = NewGUID();
  no->Destinataires = {a, b};
  const TypeCommandeSerialisee s = lecteur.SerialiserCommande(no.get());
  // After the alias and the block: the GUID, the index, two empty byte arrays,
  // the flags, the addressees (16 bytes each), the request.
  TBytes attendu = Chaine("NOTIFICATIONS");
  attendu.insert(attendu.end(), reinterpret_cast<const uint8_t*>(&no->IdService),
                 reinterpret_cast<const uint8_t*>(&no->IdService) + 16);
  // Five Int32 in a row: the index -1, the lengths 0 and 0 of the two empty arrays, the flags, and
  // the count 2 that announces the addressees.
  attendu = attendu + Entier(-1) + Entier(0) + Entier(0) + Entier(kAutorisationNotificationReponse) + Entier(2);
  attendu.insert(attendu.end(), reinterpret_cast<const uint8_t*>(&a), reinterpret_cast<const uint8_t*>(&a) + 16);
  attendu.insert(attendu.end(), reinterpret_cast<const uint8_t*>(&b), reinterpret_cast<const uint8_t*>(&b) + 16);
  attendu = attendu + Entier(77);
  ASSERT_GE(s.Flux.size(), attendu.size());
  // The expected bytes are compared with the end of the record, so the header before the block's
  // name stays out of it. They make 17 + 16 + 20 + 32 + 4 = 89 bytes.
  EXPECT_EQ(TBytes(s.Flux.end() - static_cast<ptrdiff_t>(attendu.size()), s.Flux.end()), attendu);
  EXPECT_EQ(TBytes(s.Flux.begin() + 11, s.Flux.begin() + 17), Chaine("NO"));

  TCommandeModification* lu = Relire(s.Flux);
  auto* relu = dynamic_cast<TCommandeNotification*>(lu);
  ASSERT_TRUE(relu);
  EXPECT_TRUE(QueryRef<ICommandeNotification>(relu->InterfaceDeBase()));
  EXPECT_EQ(relu->Cible(), notifications);
  EXPECT_EQ(relu->IdService, INotificationBaseEssai::IID);
  EXPECT_TRUE(relu->Parametres.empty());
  EXPECT_TRUE(relu->DonneesAnnexes.empty());
  EXPECT_EQ(relu->Destinataires, (TypeIdInterlocuteurs{a, b}));
  EXPECT_EQ(relu->NumeroRequete, 77);
  LibererObjetLu(lu);
  // No addressee: the count 0 and nothing more before the request.
  no->Destinataires.clear();
  const TypeCommandeSerialisee sans = lecteur.SerialiserCommande(no.get());
  // Two addressees of 16 bytes are gone, but their count stays, now 0. The last 12 bytes are
  // therefore the flags, 0 and 77.
  EXPECT_EQ(sans.Flux.size(), s.Flux.size() - 32);
  EXPECT_EQ(TBytes(sans.Flux.end() - 12, sans.Flux.end()),
            Entier(kAutorisationNotificationReponse) + Entier(0) + Entier(77));
  lu = Relire(sans.Flux);
  EXPECT_TRUE(dynamic_cast<TCommandeNotification*>(lu)->Destinataires.empty());
  LibererObjetLu(lu);
}

TEST_F(CommandesModificationsTest, LeBlocCibleDoitEtreConnuDuContexteEtEtreUnBloc) {
  RefPtr<TCommandeModificationParametreBase> mp = CommandeMP(bloc, 1, 12);
  // The bytes are made once, while the name still leads to the block. The target is looked up at
  // each reading, so changing the context is enough to make the same bytes fail in two ways.
  const TBytes octets = lecteur.SerialiserCommande(mp.get()).Flux;
  contexte->SetObjet(u"PARAMBASE", nullptr);
  EXPECT_EQ(MessageLeve([&] { LibererObjetLu(Relire(octets)); }), u"Elément introuvable");
  RefPtr<TErreur> autre = New<TErreur>(u"pas un bloc");
  contexte->SetObjet(u"PARAMBASE", autre.get());
  nvtest::AttendreErreur<EInvalidCast>([&] { LibererObjetLu(Relire(octets)); }, u"Transtypage de classe incorrect");
  // The block is put back before the local error object goes, so the context no longer names it.
  contexte->SetObjet(u"PARAMBASE", bloc);
}

TEST_F(CommandesModificationsTest, UnParametreQuiNEnEstPasUnRefuseLaLecture) {
  flux.Clear();
  binaire.EcrireString(u"PARAMBASE");
  binaire.EcrireString(u"TParametresEssai");
  binaire.EcrireInteger(1);
  // This is the number of parameters. One is announced, and its name "X" and its object follow.
  binaire.EcrireInteger(1);
  binaire.EcrireString(u"X");
  RefPtr<TErreur> intrus = New<TErreur>(u"intrus");
  // The object is written in full and can be read, so the refusal comes from its lacking the
  // parameter interface and not from damaged bytes.
  binaire.EcrireObjet(intrus.get(), ClasseFormat<TFSElements>());
  flux.SetPosition(0);
  RefPtr<TCommandeModificationParametreBase> mp = New<TCommandeModificationParametreBase>();
  nvtest::AttendreErreur<EIntfCastError>([&] { mp->LireCommande(formateur->CommeIFormatter()); },
                                         u"Interface non supportée");
  // A negative count is refused before anything is read.
  flux.Clear();
  binaire.EcrireString(u"PARAMBASE");
  binaire.EcrireString(u"TParametresEssai");
  binaire.EcrireInteger(1);
  binaire.EcrireInteger(-1);
  flux.SetPosition(0);
  EXPECT_THROW(mp->LireCommande(formateur->CommeIFormatter()), ERangeError);
}

TEST_F(CommandesModificationsTest, UnMPRejoueAppliqueLeChangementAuxParametres) {
  TBaseTenue<> base;
  // The fixture's block is created without a base; applying a change needs one that has it. It
  // takes the same name, so the context must point to it before the bytes are read.
  TBlocCommandesEssai* parametres = NewObject<TBlocCommandesEssai>(u"PARAMBASE", base.Base);
  contexte->SetObjet(u"PARAMBASE", parametres);
  TBytes octets = lecteur.SerialiserCommande(CommandeMP(parametres, 1, 21).get()).Flux;
  // Each record has its own "CMD" and size, so two of them placed end to end make a valid stream.
  // Index 1 sets TailleMin to 21 and index 2 sets Actif from the value 1.
  octets = octets + lecteur.SerialiserCommande(CommandeMP(parametres, 2, 1).get()).Flux;
  lecteur.LireCommandes(octets, nullptr, false);
  EXPECT_EQ(base->Parametres->TailleMin, 21);
  EXPECT_TRUE(base->Parametres->Actif);
  // The context must stop naming this block before it is freed.
  contexte->SetObjet(u"PARAMBASE", bloc);
  parametres->Free();
}

// ---------------------------------------------------------------------------
// "NO" executed with an interlocutor

namespace {

class TNotifieEssai : public TAvecInterfaces<TObjetInterfacable, INotificationBaseEssai> {
 public:
  TNotifieEssai() : TAvecInterfaces(true) {}
  std::vector<int32_t> Valeurs;
  void SurValeur(int32_t Valeur) override { Valeurs.push_back(Valeur); }
};

class TAttenteReponseEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAttenteReponseEssai() : TAvecInterfaces(true) {}
  std::vector<std::string> Trace;
  void RecevoirReponse(int32_t AIndice, IContexteSerialisation*, const TBytes& AOctets, int32_t) override {
    // The index and the number of bytes are kept, not the bytes: three bytes at index 0 give
    // "reponse:0:3".
    Trace.push_back("reponse:" + std::to_string(AIndice) + ":" + std::to_string(AOctets.size()));
  }
  // No exception is expected in these tests; tracing it makes one show up in the comparisons of
  // Trace.
  void RecevoirException(std::unique_ptr<Exception>) override { Trace.push_back("exception"); }
  void Terminer(bool AEnErreur, const String& AMessage) override {
    // The message follows the state without separator, so a normal end with an empty message reads
    // "fin:ok".
    Trace.push_back(std::string("fin:") + (AEnErreur ? "erreur" : "ok") + ToUtf8(AMessage));
  }
};

}  // namespace

TEST_F(CommandesModificationsTest, UnNOSExecuteSeulementPourSesDestinataires) {
  RecenserCommunication();
  RecenserInterfaceDistante<INotificationBaseEssai>();
  RefPtr<TInterlocuteur> interlocuteur = New<TInterlocuteur>(0, nullptr, nullptr, false);
  // The interlocutor serves INotificationBaseEssai to its local subscribers.
  TGestionnaireInvocateursMultiplesCS* invocateurs = interlocuteur->GetGestionnaireInvocateursCS();
  // The same description serves to build the proxy and to find the invoker that the subscriber
  // joins, which ties the two together.
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<INotificationBaseEssai>::TypeInterface()).get());
  RefPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::Create(description, -1, false);
  invocateurs->AjouterProxy(RefPtr<IProxyServiceInvocable>(static_cast<IProxyServiceInvocable*>(proxy.get())),
                            apiProxyDelencheInvocateur);
  RefPtr<TNotifieEssai> notifie = New<TNotifieEssai>();
  invocateurs->GetInvocateurService(description)->Abonner(notifie->InterfaceDeBase(), false);
  RefPtr<TAttenteReponseEssai> attente = New<TAttenteReponseEssai>();
  RefPtr<IGestionnaireReponsesServicesInvocables> reponses = interlocuteur->GetGestionnaireReponses();
  // The number returned here is the request number the command must carry for its responses to
  // reach attente.
  const int32_t echange = reponses->Enregistrer(attente.get());

  RefPtr<TCommandeNotification> no = CommandeNO(notifications, echange);
  no->IdService = INotificationBaseEssai::IID;
  no->IndiceMethode = 3;  // SurValeur, after the three operations of IInterface
  // The arguments travel as raw bytes: one Int32, the Valeur of SurValeur.
  no->Parametres = Entier(42);
  no->Autorisations = kAutorisationNotificationInvocation | kAutorisationNotificationReponse;

  // Not an addressee: nothing.
  no->Executer(interlocuteur.get());
  // A list holding only a fresh GUID cannot contain the interlocutor's identifier.
  no->Destinataires = {NewGUID()};
  no->Executer(interlocuteur.get());
  EXPECT_TRUE(notifie->Valeurs.empty());

  // An invocation only, even with the response bit.
  no->Destinataires = {NewGUID(), interlocuteur->GetIdentifiant()};
  no->Executer(interlocuteur.get());
  EXPECT_EQ(notifie->Valeurs, std::vector<int32_t>{42});
  EXPECT_TRUE(attente->Trace.empty());

  // A service without handler here is ignored.
  no->IdService = NewGUID();
  EXPECT_NO_THROW(no->Executer(interlocuteur.get()));

  // A response with data goes to its exchange; -1 ends it without data.
  no->Autorisations = kAutorisationNotificationReponse;
  no->IndiceMethode = 0;
  no->Parametres = {1, 2, 3};
  no->Executer(interlocuteur.get());
  // Parametres still holds its three bytes, yet the end adds only "fin:ok" to the trace.
  no->IndiceMethode = -1;
  // The exchange 0 would stand for every exchange: ignored.
  no->NumeroRequete = 0;
  no->Executer(interlocuteur.get());
  EXPECT_EQ(attente->Trace, (std::vector<std::string>{"reponse:0:3"}));
  no->NumeroRequete = echange;
  no->Executer(interlocuteur.get());
  EXPECT_EQ(attente->Trace, (std::vector<std::string>{"reponse:0:3", "fin:ok"}));
  // Neither bit: nothing.
  no->Autorisations = 0;
  no->Executer(interlocuteur.get());
  EXPECT_EQ(attente->Trace.size(), 2u);
  invocateurs->ViderListeProxies();
  interlocuteur->Activer(false);
}
