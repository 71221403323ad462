// Remote service proxies: a generated proxy on the calling side, a real service
// object on the serving side, the loop-back interlocutor between them carrying
// the request and response bytes through the binary formatter.
#include <gtest/gtest.h>

#include "communication/remote/GestionDonneesAnnexes.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/formatters/FormateurTexte.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/communication/ServiceProxyEssai.h"
#include "tests/support/TestSupport.h"

using nvtest::TAttenteBoucle;
using nvtest::TInterlocuteurBoucle;
using nvtest::TRequeteEnvoyee;

namespace {

// A failure of the service that travels with its own class.
class EErreurServiceEssai : public EExceptionSerialisable {
  // SetUp also declares this class; the calling side can then rebuild it and a catch by type
  // works.
  NV_EXCEPTION_SERIALISABLE(EErreurServiceEssai, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

// Short names for the table below: E goes with the request, S comes back with the response, ES
// does both. The R forms add passing by reference, used for var arguments, out arguments and the
// string result.
const TypeModesParametre E{mpEntrant};
const TypeModesParametre ES{mpEntrant, mpSortant};
const TypeModesParametre ESR{mpEntrant, mpSortant, mpParReference};
const TypeModesParametre S{mpSortant};
const TypeModesParametre SR{mpSortant, mpParReference};

// One row of a method's description, in the order of the parameters, with the result first when
// there is one.
struct TParam {
  const char16_t* Nom;
  TypeModesParametre Modes;
  RefPtr<ISerialisateurParametre> Serialisateur;
};

// The size is in bytes and has to match the C++ type: 4 for int32_t, 8 for int64_t, 1 for bool.
RefPtr<ISerialisateurParametre> Raw(int32_t taille) { return TSerialisateurParametreRaw::Create(taille); }
RefPtr<ISerialisateurParametre> Reel() { return TSerialisateurParametreFlottant::Create(8); }
RefPtr<ISerialisateurParametre> Texte() { return TSerialisateurParametreString::Create(); }
RefPtr<ISerialisateurParametre> Objet() { return TSerialisateurParametreObject::Create(); }
// Describes the record member by member, Nom then Age. Disposer comes last, once the members are
// known.
RefPtr<ISerialisateurParametre> Fiche() {
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"Nom", Texte());
  r->AjouterMembre(u"Age", Raw(4));
  r->Disposer();
  return r;
}

// Fills one slot of a table that is already sized. CreerParametres must precede GetParametre, and
// CalculerDisposition closes the work because it needs the modes and serialisers set in the loop.
void Methode(TInfoServiceInvocable& info, int32_t index, const String& nom, bool fonction,
             const std::vector<TParam>& params, int32_t autorisations = 0) {
  TInfoMethodeServiceInvocable* m = info.GetMethode(index);
  m->Nom = nom;
  m->AvecValeurRetour = fonction;
  m->AutorisationsSpeciales = autorisations;
  m->CreerParametres(static_cast<int32_t>(params.size()));
  for (size_t i = 0; i < params.size(); ++i) {
    TInfoParametreServiceInvocable* p = m->GetParametre(static_cast<int32_t>(i));
    p->Nom = params[i].Nom;
    p->ModesAPriori = params[i].Modes;
    p->SetSerialisateur(params[i].Serialisateur);
  }
  m->CalculerDisposition();
}

// The description each side builds of IServiceProxyEssai (the result is parameter 0).
RefPtr<IInfoServiceInvocable> DecrireServiceEssai() {
  RefPtr<TInfoServiceInvocable> info = TInfoServiceInvocable::Create();
  info->GuidService = IServiceProxyEssai::IID;
  info->NomService = u"IServiceProxyEssai";
  // Sizes the table before the calls to Methode, which look up an existing slot by index.
  info->Redimensionner(TInterfaceDistante<IServiceProxyEssai>::NombreMethodes);
  // The indexes are those carried by requests, so they must follow the order of the interface's
  // methods; 0 to 2 are left undescribed.
  Methode(*info, 3, u"Noter", false, {{u"A", E, Raw(4)}});
  // The result is parameter 0 here, yet in the response it comes after N, so the order in this
  // table is not that of the bytes.
  Methode(*info, 4, u"Nommer", true, {{u"Result", SR, Texte()}, {u"N", ESR, Raw(4)}});
  Methode(*info, 5, u"Modifier", false, {{u"Objet", ES, Objet()}});
  // An integer result is S and not SR: it is returned by value, whereas the string result of
  // Nommer comes back by reference.
  Methode(*info, 6, u"Echouer", true, {{u"Result", S, Raw(4)}, {u"Texte", E, Texte()}});
  Methode(*info, 7, u"Calculer", true,
          {{u"Result", S, Reel()},
           {u"A", E, Raw(4)},
           {u"B", E, Reel()},
           {u"Texte", E, Texte()},
           {u"Total", ESR, Raw(8)},
           {u"Copie", SR, Texte()},
           {u"Drapeau", E, Raw(1)},
           {u"Fiche", ESR, Fiche()}});
  // The only method that demands an option: a request without FLAG_MISE_EN_PLACE is refused before
  // the service is called.
  Methode(*info, 8, u"Restreinte", false, {}, FLAG_MISE_EN_PLACE);
  return RefPtr<IInfoServiceInvocable>(info.get());
}

class TServiceEssaiProxy : public TAvecInterfaces<TServiceInvocable, IServiceProxyEssai> {
 public:
  // The list goes to the base class, and the service ends up registered in it: no test adds the
  // object by hand.
  explicit TServiceEssaiProxy(TListeProxiesServicesInvocables* liste, int* detruits = nullptr)
      : TAvecInterfaces(liste), FDetruits(detruits) {}
  // Counts into a variable of the test, which can still be read after the object is gone.
  ~TServiceEssaiProxy() override {
    if (FDetruits) ++*FDetruits;
  }

  std::vector<int32_t> Notes;
  int Restreintes = 0;

  void Noter(int32_t A) override { Notes.push_back(A); }
  String Nommer(int32_t& N) override {
    // Doubles the argument in place, so 21 must come back as 42.
    N *= 2;
    return u"été";
  }
  void Modifier(TObjetProxyEssai* Objet) override {
    // Changes the object it receives rather than replacing it; the caller's own object must then
    // show the new state.
    Objet->Texte = u"modifié : " + Objet->Texte;
    Objet->Compteur += 1;
  }
  int32_t Echouer(const String& Texte) override { throw EErreurServiceEssai(u"Refusé : " + Texte); }
  double Calculer(int32_t A, const double& B, const String& Texte, int64_t& Total, String& Copie, bool Drapeau,
                  TypeFicheEssai& Fiche) override {
    Total += A;
    // Built from Texte alone: the old content of Copie, an out argument, plays no part.
    Copie = Texte + (Drapeau ? u"!" : u"?");
    Fiche.Nom = u"M. " + Fiche.Nom;
    Fiche.Age += 1;
    return A * B;
  }
  void Restreinte() override { ++Restreintes; }

 protected:
  // The serving proxy is built from the same description as the client's, so both sides agree on
  // indexes and layout.
  void DefinirProxies() override { AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DecrireServiceEssai())); }

 private:
  int* FDetruits;
};

// Records what the serving side tells its journal and its transactions.
class TJournalEssai : public TAvecInterfaces<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  TJournalEssai() : TAvecInterfaces(true) {}
  std::vector<String> Lignes;
  void NoterInvocation(const String& service, const String& methode) override {
    Lignes.push_back(service + u"." + methode);
  }
  void NoterEchec(const std::exception& e, const GUID&, int32_t indice, int32_t) override {
    // The exception text is UTF-8 and is converted to the string type used by the trace.
    Lignes.push_back(u"échec " + IntToStr(indice) + u" : " + FromUtf8(e.what()));
  }
};

class TTransactionEssai : public TAvecInterfaces<TObjetInterfacable, ITransactionBackendServices> {
 public:
  // Writes into the vector of the object that created it, so reading and transaction steps fall
  // into one ordered trace. That vector must outlive the transaction.
  explicit TTransactionEssai(std::vector<String>* trace) : TAvecInterfaces(true), FTrace(trace) {}
  void Debuter(IInterface*) override { FTrace->push_back(u"Debuter"); }
  void Terminer(bool succes) override { FTrace->push_back(succes ? u"Terminer(vrai)" : u"Terminer(faux)"); }

 private:
  std::vector<String>* FTrace;
};

class TGestionAnnexesEssai : public TAvecInterfaces<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TGestionAnnexesEssai() : TAvecInterfaces(true) {}
  std::vector<String> Trace;
  // The calling side adds no annex data; the tests that need some pass the bytes directly to
  // InvoquerService.
  void EcrireDonneesAnnexes(TCustomFormateur*, int32_t) override {}
  RefPtr<ITransactionBackendServices> LireDonneesAnnexes(TCustomFormateur* f, int32_t) override {
    // The Int32 is read before anything is recorded: if the read throws, the trace stays empty and
    // no transaction is created.
    Trace.push_back(u"Lire " + IntToStr(f->LireInteger()));
    return New<TTransactionEssai>(&Trace);
  }
};

// A proxy of no particular service, for the list alone.
class TProxySimple : public TProxyServiceInvocable {
 public:
  TProxySimple(const GUID& guid, int32_t typesClients) : TProxyServiceInvocable(true, guid, typesClients, false) {}
  bool SansParametresSortants() override { return true; }
  void InvoquerLocalement(TBytes& resultat, int32_t, IContexteSerialisation*, const TBytes&, int32_t,
                          IJournalInvocationsServices*) override {
    resultat.clear();
  }
};

class ProxyServiceInvocableTest : public ::testing::Test {
 protected:
  // The global registrations come first, then the service, which enters the serveur list as it is
  // created, then the loop that sends the client's requests to that list.
  void SetUp() override {
    RecenserSerialisation();
    RecenserSerialisateursParametres();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();
    EExceptionSerialisable::DeclarerMetaInfoClasse<EErreurServiceEssai>();
    DeclarerClasseSerialisable<TObjetProxyEssai>();
    RecenserInterfaceDistante<IServiceProxyEssai>();

    service = New<TServiceEssaiProxy>(&serveur);
    interlocuteur = New<TInterlocuteurBoucle>();
    attente = New<TAttenteBoucle>(interlocuteur.get());
    interlocuteur->Serveur = [this](const TRequeteEnvoyee& r) {
      // Stands for the peer: the request is served at once, on the same thread, with the options
      // the client sent.
      TBytes reponse =
          serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, gestionAnnexes.get(),
                                  interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
      // Keeps a copy for the byte comparisons. A call that throws never gets here, so a failure
      // leaves no entry.
      Reponses.push_back(reponse);
      return reponse;
    };
    invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 0, NewGUID(),
                                                      RefPtr<IAttente>(attente.get()), nullptr);
  }

  // The calling side: a proxy built from the peer's description.
  RefPtr<IServiceProxyEssai> ProxyClient(RefPtr<TProxyGeneriqueServiceInvocable> proxy = nullptr) {
    if (!proxy) proxy = TProxyGeneriqueServiceInvocable::Create(DecrireServiceEssai());
    proxy->SetInvocateur(invocateur.get());
    client.AjouterProxy(proxy);
    return client.GetService<IServiceProxyEssai>();
  }

  // Needs at least one request already sent.
  const TBytes& DerniereRequete() const { return interlocuteur->Envoyees.back().Parametres; }

  // Declared first and so destroyed last, after the service, the invoker and the loop that use
  // them.
  TListeProxiesServicesInvocables serveur, client;
  RefPtr<TServiceEssaiProxy> service;
  RefPtr<TInterlocuteurBoucle> interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<IInvocateurService> invocateur;
  RefPtr<IGestionDonneesAnnexes> gestionAnnexes;
  std::vector<TBytes> Reponses;
};

TEST_F(ProxyServiceInvocableTest, CorpsDesRequetesEtDesReponses) {
  RefPtr<IServiceProxyEssai> proxy = ProxyClient();

  // A procedure with one Int32: 4 bytes out, nothing back.
  proxy->Noter(0x01020304);
  // The four bytes differ, which makes the order visible: 0x01020304 travels with its lowest byte
  // first.
  EXPECT_EQ(DerniereRequete(), (TBytes{4, 3, 2, 1}));
  EXPECT_EQ(interlocuteur->Envoyees.back().IndiceMethode, 3u);
  EXPECT_TRUE(Reponses.back().empty());
  EXPECT_EQ(service->Notes, std::vector<int32_t>{0x01020304});

  // A function returning a string with a var Int32: the Int32 goes, then
  // comes back before the result (Int32 byte count + UTF-8).
  int32_t n = 21;
  EXPECT_EQ(proxy->Nommer(n), u"été");
  EXPECT_EQ(n, 42);
  // Only N is sent; the string result belongs to the response alone.
  EXPECT_EQ(DerniereRequete(), (TBytes{21, 0, 0, 0}));
  // N doubled is 42, in four bytes. The text follows with its length: é takes two bytes, t one and
  // é two, hence 5.
  EXPECT_EQ(Reponses.back(), (TBytes{42, 0, 0, 0, 5, 0, 0, 0, 0xC3, 0xA9, 't', 0xC3, 0xA9}));
  EXPECT_EQ(interlocuteur->Envoyees.back().IndiceMethode, 4u);
}

TEST_F(ProxyServiceInvocableTest, UnObjetParValeurRevientCommeEtatEtMetAJourLObjetDeLAppelant) {
  RefPtr<IServiceProxyEssai> proxy = ProxyClient();
  RefPtr<TObjetProxyEssai> objet = New<TObjetProxyEssai>(true);
  objet->Texte = u"avant";
  objet->Compteur = 7;
  proxy->Modifier(objet.get());
  EXPECT_EQ(objet->Texte, u"modifié : avant");
  EXPECT_EQ(objet->Compteur, 8);
  // A count of 1 also shows that the call kept no reference to the object.
  EXPECT_EQ(objet->CompteReferences(), 1);  // the caller's object, not replaced

  // The request carries the class, the response the state alone.
  const TBytes& requete = DerniereRequete();
  // The class name is written in upper case in the stream.
  const std::string nomClasse = "TOBJETPROXYESSAI";
  std::string texteRequete(requete.begin(), requete.end());
  EXPECT_NE(texteRequete.find(nomClasse), std::string::npos) << "la classe voyage avec l'objet";
  const std::string etat = "modifi\xC3\xA9 : avant";
  // The text is 16 bytes long, since é takes two, so the length fits in the first byte and the
  // other three are zero.
  TBytes attendu{static_cast<uint8_t>(etat.size()), 0, 0, 0};
  attendu.insert(attendu.end(), etat.begin(), etat.end());
  // The counter follows the text: 7 sent, 8 returned.
  attendu.insert(attendu.end(), {8, 0, 0, 0});
  EXPECT_EQ(Reponses.back(), attendu);
}

TEST_F(ProxyServiceInvocableTest, UneExceptionDistanteEstLeveeChezLAppelantAvecSaClasse) {
  RefPtr<IServiceProxyEssai> proxy = ProxyClient();
  try {
    // The text makes a full trip: abc goes out, and the service puts its prefix before it in the
    // exception that comes back.
    proxy->Echouer(u"abc");
    FAIL() << "l'exception devait traverser";
  } catch (const EErreurServiceEssai& e) {
    EXPECT_EQ(e.Message(), u"Refusé : abc");
  }
  // The proxy stays usable after a failed call.
  proxy->Noter(1);
  EXPECT_EQ(service->Notes, std::vector<int32_t>{1});
}

TEST_F(ProxyServiceInvocableTest, BoutEnBoutChaqueGenreDeParametre) {
  RefPtr<IServiceProxyEssai> proxy = ProxyClient();
  int64_t total = 1000;
  // Starts with a value that the call must replace completely, since an out argument is not sent.
  String copie = u"ancienne";
  TypeFicheEssai fiche;
  fiche.Nom = u"Dupont";
  fiche.Age = 41;
  const String texte = u"écho";
  // 3 * 2.5 gives the result 7.5, 1000 + 3 gives the total, and the true flag ends the copy with
  // an exclamation mark.
  EXPECT_DOUBLE_EQ(proxy->Calculer(3, 2.5, texte, total, copie, true, fiche), 7.5);
  EXPECT_EQ(texte, u"écho");  // an entering text is the caller's: written as it is, left as it was
  EXPECT_EQ(total, 1003);
  EXPECT_EQ(copie, u"écho!");
  EXPECT_EQ(fiche.Nom, u"M. Dupont");
  EXPECT_EQ(fiche.Age, 42);
  // Reuses what the first call left: the total goes from 1003 to 1001 and the name takes a second
  // prefix. The empty text gives a copy of just the question mark.
  EXPECT_DOUBLE_EQ(proxy->Calculer(-2, 0.5, String(), total, copie, false, fiche), -1.0);
  EXPECT_EQ(total, 1001);
  EXPECT_EQ(copie, u"?");
  EXPECT_EQ(fiche.Nom, u"M. M. Dupont");

  // A restricted method carries its option flag and is served.
  proxy->Restreinte();
  EXPECT_EQ(service->Restreintes, 1);
  // The caller sets no option: the flag comes from the method's description.
  EXPECT_TRUE(interlocuteur->Envoyees.back().Flags & FLAG_MISE_EN_PLACE);
}

TEST_F(ProxyServiceInvocableTest, ServiceInconnuEtOptionsDeSecurite) {
  const GUID inconnu = "{0A0B0C0D-1111-2222-3333-444455556666}"_guid;
  try {
    serveur.InvoquerService(inconnu, 3, {}, {}, nullptr, nullptr, 0);
    FAIL();
  } catch (const EProxyNonRecense_GraveNePasIgnorer& e) {
    EXPECT_EQ(e.Message(), u"Service non recensé {0A0B0C0D-1111-2222-3333-444455556666}");
  }
  EXPECT_THROW(client.GetServiceDeGuid(inconnu), EProxyNonRecense_GraveNePasIgnorer);

  // Each row gives the options of a request and whether Restreinte accepts them. The required flag
  // is needed in both accepted rows, some other bits may accompany it, and 0x200 causes a refusal
  // even when it is present.
  struct {
    int32_t Flags;
    bool Accepte;
  } cas[] = {{FLAG_MISE_EN_PLACE, true},
             {FLAG_MISE_EN_PLACE | FLAG_SANS_REPONSE | FLAG_CALLBACK | 0x10 | 0x80 | 0x1000, true},
             {0, false},
             {FLAG_SANS_REPONSE, false},
             {FLAG_MISE_EN_PLACE | 0x200, false}};
  for (const auto& c : cas) {
    // Names the options in the message when a row fails.
    SCOPED_TRACE(c.Flags);
    // Accepted rows add to the same counter, so each row compares with the value just before it:
    // the first goes from 0 to 1, the second from 1 to 2.
    const int avant = service->Restreintes;
    if (c.Accepte) {
      // Restreinte has neither result nor out argument, so its response is empty.
      EXPECT_TRUE(serveur.InvoquerService(IServiceProxyEssai::IID, 8, {}, {}, nullptr, nullptr, c.Flags).empty());
      EXPECT_EQ(service->Restreintes, avant + 1);
    } else {
      try {
        serveur.InvoquerService(IServiceProxyEssai::IID, 8, {}, {}, nullptr, nullptr, c.Flags);
        FAIL();
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"Accès refusé, les options de sécurité de communication "
                  u"n'ont pas les valeurs attendues.");
      }
      // An exception is not enough: the count proves that the refusal came before the service ran.
      EXPECT_EQ(service->Restreintes, avant);
    }
  }
  // A method that expects nothing refuses a request claiming $100.
  EXPECT_THROW(
      serveur.InvoquerService(IServiceProxyEssai::IID, 3, {1, 0, 0, 0}, {}, nullptr, nullptr, FLAG_MISE_EN_PLACE),
      Exception);
  // Indexes 0 to 2 and those beyond the table never reach the service.
  EXPECT_THROW(serveur.InvoquerService(IServiceProxyEssai::IID, 1, {}, {}, nullptr, nullptr, 0), ERangeError);
  // The last method is 8, so 9 is the first index beyond the table.
  EXPECT_THROW(serveur.InvoquerService(IServiceProxyEssai::IID, 9, {}, {}, nullptr, nullptr, 0), ERangeError);
  // A truncated request is refused with a read error, not a crash.
  EXPECT_THROW(serveur.InvoquerService(IServiceProxyEssai::IID, 3, {1, 0}, {}, nullptr, nullptr, 0), Exception);
  // The refused and truncated requests for Noter must have stopped before the service method.
  EXPECT_TRUE(service->Notes.empty());
}

TEST_F(ProxyServiceInvocableTest, TransactionDesDonneesAnnexesEtJournal) {
  RefPtr<TGestionAnnexesEssai> annexes = New<TGestionAnnexesEssai>();
  RefPtr<TJournalEssai> journal = New<TJournalEssai>();
  serveur.SetJournalInvocations(RefPtr<IJournalInvocationsServices>(journal.get()));
  // Read as an Int32 this gives 9, which appears in the trace as "Lire 9".
  const TBytes donnees{9, 0, 0, 0};

  // The transaction surrounds the call: the annex data are read, it begins, the service runs, and
  // it ends with true.
  serveur.InvoquerService(IServiceProxyEssai::IID, 3, {5, 0, 0, 0}, donnees, annexes.get(), nullptr, 0);
  EXPECT_EQ(annexes->Trace, (std::vector<String>{u"Lire 9", u"Debuter", u"Terminer(vrai)"}));

  annexes->Trace.clear();
  // The body is a text of length 1, x. The service throws, the transaction ends with false, and
  // the exception still reaches the caller with its class.
  EXPECT_THROW(
      serveur.InvoquerService(IServiceProxyEssai::IID, 6, {1, 0, 0, 0, 'x'}, donnees, annexes.get(), nullptr, 0),
      EErreurServiceEssai);
  EXPECT_EQ(annexes->Trace, (std::vector<String>{u"Lire 9", u"Debuter", u"Terminer(faux)"}));

  // Refused options: the transaction ends with false too.
  annexes->Trace.clear();
  // Options 0 do not satisfy Restreinte. The trace shows that they are checked after the
  // transaction has begun, which is why it has to be ended.
  EXPECT_THROW(serveur.InvoquerService(IServiceProxyEssai::IID, 8, {}, donnees, annexes.get(), nullptr, 0), Exception);
  EXPECT_EQ(annexes->Trace, (std::vector<String>{u"Lire 9", u"Debuter", u"Terminer(faux)"}));

  // $8000 (declared by the service): the annex data are not read.
  annexes->Trace.clear();
  // Changes the description held by the serving proxy, so it affects the requests that follow in
  // this test.
  QueryRef<IAvecInfoServiceInvocable>(serveur.GetProxy(IServiceProxyEssai::IID))
      ->GetInfoService()
      ->SetAutorisationsSpeciales(0x8000);
  // The annex data are empty here: reading an Int32 from them would fail, so the call succeeds
  // only because the reading is skipped.
  serveur.InvoquerService(IServiceProxyEssai::IID, 3, {6, 0, 0, 0}, {}, annexes.get(), nullptr, 0x8000);
  EXPECT_TRUE(annexes->Trace.empty());

  // Unreadable annex data: no transaction, the exception goes back.
  EXPECT_THROW(serveur.InvoquerService(IServiceProxyEssai::IID, 3, {7, 0, 0, 0}, {1}, annexes.get(), nullptr, 0),
               Exception);
  // A single byte cannot hold the Int32, so the read throws before its line is recorded and before
  // a transaction exists.
  EXPECT_TRUE(annexes->Trace.empty());
  // 5 and 6 were served; 7 arrived with the unreadable annex data and never reached Noter.
  EXPECT_EQ(service->Notes, (std::vector<int32_t>{5, 6}));

  ASSERT_EQ(journal->Lignes.size(), 6u);
  EXPECT_EQ(journal->Lignes[0], u"IServiceProxyEssai.Noter");
  EXPECT_EQ(journal->Lignes[1], u"IServiceProxyEssai.Echouer");
  // The call is noted first and its failure after it, with the method index 6 and the text of the
  // exception.
  EXPECT_EQ(journal->Lignes[2], u"échec 6 : Refusé : x");
  // Restreinte is noted although its options were refused: the journal hears of the call before
  // that check.
  EXPECT_EQ(journal->Lignes[3], u"IServiceProxyEssai.Restreinte");
}

TEST_F(ProxyServiceInvocableTest, ListeDesProxies) {
  TListeProxiesServicesInvocables liste;
  const GUID g1 = NewGUID(), g2 = NewGUID(), g3 = NewGUID();
  // The second argument is a mask of client types, and TableauProxies keeps the proxies that share
  // a bit with the one requested.
  auto p1 = New<TProxySimple>(g1, 0x800);
  auto p2 = New<TProxySimple>(g2, 0x001);
  auto p3 = New<TProxySimple>(g3, -1);  // every kind of client
  for (auto& p : {p1, p2, p3}) liste.AjouterProxy(RefPtr<IProxyServiceInvocable>(p.get()));
  TypeTableauProxies tableau = liste.TableauProxies(0x800);
  // 0x800 matches p1 and also p3, whose -1 has each bit set; p2 has only 0x001. The order is that
  // of registration.
  ASSERT_EQ(tableau.size(), 2u);
  EXPECT_EQ(tableau[0]->GetGuidService(), g1);
  EXPECT_EQ(tableau[1]->GetGuidService(), g3);

  // Replacing under the same GUID, removing with an empty proxy.
  auto p1bis = New<TProxySimple>(g1, 0x002);
  liste.AjouterProxy(RefPtr<IProxyServiceInvocable>(p1bis.get()));
  EXPECT_EQ(liste.GetProxy(g1).get(), static_cast<IProxyServiceInvocable*>(p1bis.get()));
  // The array holds references of its own, so it must be emptied before the count of p1 is
  // checked.
  tableau.clear();
  EXPECT_EQ(p1->CompteReferences(), 1);  // the replaced proxy is released
  liste.SetProxy(g2, nullptr);
  EXPECT_FALSE(liste.ProxyRecense(g2));
  // p1bis matches by its own bit and p3 by -1; p2 has just been removed.
  EXPECT_EQ(liste.TableauProxies(0x002).size(), 2u);

  // The run-time interface of a registered generic proxy answers for its GUID
  // with itself and counts on the proxy.
  RefPtr<IServiceProxyEssai> distant = ProxyClient();
  RefPtr<IInterface> i = client.GetServiceDeGuid(IServiceProxyEssai::IID);
  EXPECT_EQ(i.get(), static_cast<IInterface*>(distant.get()));
  // Asking the interface for its own type gives the same pointer, so identity holds across
  // queries.
  EXPECT_EQ(QueryRef<IServiceProxyEssai>(i).get(), distant.get());
  EXPECT_TRUE(QueryRef<IAvecInfoServiceInvocable>(i));
  RefPtr<IProxyServiceInvocable> proxyClient = client.GetProxy(IServiceProxyEssai::IID);
  // A client proxy forwards to its invoker and has no local service object.
  EXPECT_FALSE(proxyClient->GetService());
  // The serving side answers the service object itself.
  EXPECT_EQ(serveur.GetServiceDeGuid(IServiceProxyEssai::IID).get(),
            static_cast<IInterface*>(static_cast<IServiceProxyEssai*>(service.get())));

  // An interface the registered object does not implement is not found.
  auto p4 = New<TProxySimple>(g3, -1);
  // p4 is listed under g3, but its service does not implement an interface with that GUID.
  p4->SetService(service->InterfaceDeBase());
  serveur.AjouterProxy(RefPtr<IProxyServiceInvocable>(p4.get()));
  RefPtr<IInterface> rien;
  // Being listed is not enough. This form reports the failure by its result and leaves rien empty,
  // where GetServiceDeGuid throws for an unknown service.
  EXPECT_FALSE(serveur.TryGetServiceDeGuid(g3, rien));
  EXPECT_FALSE(rien);
  liste.Vider();
  EXPECT_TRUE(liste.TableauProxies(-1).empty());
}

TEST_F(ProxyServiceInvocableTest, LeServiceVitAutantQueSonEnregistrement) {
  int detruits = 0;
  TListeProxiesServicesInvocables liste;
  // The reference from New ends with this statement, so the registration alone keeps the object
  // alive. The plain pointer s must not be used after the list is emptied.
  TServiceEssaiProxy* s = New<TServiceEssaiProxy>(&liste, &detruits).get();
  EXPECT_TRUE(liste.ProxyRecense(IServiceProxyEssai::IID));
  EXPECT_EQ(detruits, 0);
  RefPtr<IProxyServiceInvocable> p = liste.GetProxy(IServiceProxyEssai::IID);
  EXPECT_EQ(p->GetService().get(), s->InterfaceDeBase());
  // Must be released before Vider: a proxy still held would keep its service alive and the count
  // would stay at 0.
  p = nullptr;
  liste.Vider();
  EXPECT_EQ(detruits, 1);
}

TEST_F(ProxyServiceInvocableTest, UnProxyGeneriqueSerialiseSertChezLePair) {
  // Built with 0x800 and not the default -1, so the value read back shows that the client types
  // are not written.
  RefPtr<TProxyGeneriqueServiceInvocable> origine =
      TProxyGeneriqueServiceInvocable::Create(DecrireServiceEssai(), 0x800, false);
  TFluxMemoire flux;
  {
    // The block destroys the writing formatter before the stream is rewound and read by another
    // one.
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.EcrireObjet(origine.get(), ClasseFormat<TFSTout>());
  }
  flux.SetPosition(0);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  TObjetInterfacable* lu = f.LireObjet(ClasseFormat<TFSTout>());
  ASSERT_NE(lu, nullptr);
  // Takes its own reference before LibererObjetLu gives up the one that came with the read; in the
  // opposite order the object could be destroyed in between.
  RefPtr<TProxyGeneriqueServiceInvocable> recu(dynamic_cast<TProxyGeneriqueServiceInvocable*>(lu));
  LibererObjetLu(lu);
  ASSERT_TRUE(recu);
  EXPECT_EQ(recu->GetGuidService(), IServiceProxyEssai::IID);
  EXPECT_EQ(recu->GetTypesClients(), -1);  // does not travel
  EXPECT_FALSE(recu->SansParametresSortants());
  ASSERT_TRUE(recu->GetInfoService());
  // The method table travels with the proxy, so the receiver needs no description of its own.
  EXPECT_EQ(recu->GetInfoService()->GetMethode(7)->Nom, u"Calculer");

  // The peer registers it, gives it an invoker and calls the service.
  RefPtr<IServiceProxyEssai> proxy = ProxyClient(recu);
  int32_t n = 4;
  EXPECT_EQ(proxy->Nommer(n), u"été");
  EXPECT_EQ(n, 8);
}

TEST_F(ProxyServiceInvocableTest, TraceDuProxyGenerique) {
  RefPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::Create(DecrireServiceEssai(), -1, true);
  TFluxMemoire flux;
  {
    TFormateurTexte f(TEncoding::UTF8(), &flux, false, u"", u"  ");
    // Uses the format meant for traces, with a text formatter in place of the binary one.
    ClasseFormat<TFSPourTrace>()->SerialiserObjet(proxy.get(), f.CommeIFormatter());
  }
  const TBytes octets = flux.Octets();
  const std::string trace(octets.begin(), octets.end());
  // Checks that these fragments are present, not how they are laid out, so the trace can change
  // its layout freely. The whole trace is printed when one is absent.
  for (const char* attendu : {"Classe", "TProxyGeneriqueServiceInvocable", "Service", "AsynchronePossible",
                              "{7A3E9C14-52B8-4F6D-A0E1-8C2D4B6F9135}", "Calculer"})
    EXPECT_NE(trace.find(attendu), std::string::npos) << attendu << "\n" << trace;
  EXPECT_TRUE(proxy->GetAsynchronePossible());
}

}  // namespace
