// The annex data of a base on a real served call: a generated proxy, the
// caller's annex bytes, the serving list of services with its annex-data
// manager and context, and a base whose table the call changes. The
// persistent base's transactions are played by a stand-in over the in-memory
// base's real transactions (TypeTransactionBaseXi). The exclusive-usage and
// consultation checks are the serving side's decision; calls nested in a
// served call do not flush the outer one's transaction away.
#include "userbase/annexdata/GestionDonneesAnnexesNetBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "communication/InitialisationCommunication.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/system/SettingsRoot.h"
#include "serialisation/Serialisation.h"
#include "tests/database/BaseEssai.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/AppelDirectEssai.h"
#include "tests/userbase/ServiceBaseEssai.h"
#include "tests/userbase/SessionsEssai.h"
#include "userbase/InitialisationUserbase.h"

namespace {

using Journal = std::vector<std::string>;

// The persistent base's side of a call: pending flush, nested transactions
// over the in-memory base, and the flush that rolls back what is still open.
class TNetBaseAppelsEssai : public TAvecInterfaces<TObjetInterfacable, ITransactionsAppelsNetBase> {
 public:
  // The base is kept as a plain pointer and not owned, so it has to outlive this object.
  explicit TNetBaseAppelsEssai(TBaseXi* ABase) : TAvecInterfaces(true), FBase(ABase) {}
  Journal Trace;
  bool FlushEnAttente = false;

  // One level of the stack. Both endings go back through Terminer, so the stack, the trace and the
  // real transaction change together, whether the end comes from a served call or from Flush.
  class TTransaction : public TAvecInterfaces<TObjetInterfacable, ITransactionAppelNetBase> {
   public:
    TTransaction(TNetBaseAppelsEssai* ANetBase) : TAvecInterfaces(true), FNetBase(ANetBase) {}
    void Valider() override { FNetBase->Terminer(this, true); }
    void Annuler() override { FNetBase->Terminer(this, false); }
    // The real transaction on the in-memory base. It makes a rollback visible in the number of
    // cards, not just in the trace.
    TypeTransactionBaseXi Niveaux;

   private:
    TNetBaseAppelsEssai* FNetBase;
  };

  // Returns true only to the caller that finds no flush pending, and that caller is the one that
  // flushes at the end. An inner call gets false and must leave the flush to the outer one. The
  // trace is written before the exchange because it reports the state found, not the state left.
  bool DebuterFlush() override {
    Trace.push_back(FlushEnAttente ? "flush déjà en attente" : "flush en attente");
    return !std::exchange(FlushEnAttente, true);
  }
  // Starts a real level on the base and puts it on top of the stack. A simulated call opens the
  // same transaction as an ordinary one and differs here only in the trace; its rollback comes
  // from the caller choosing Annuler at the end.
  RefPtr<ITransactionAppelNetBase> DemarrerTransactionAppel(bool ASimulation) override {
    RefPtr<TTransaction> t = New<TTransaction>(this);
    t->Niveaux.Demarrer(*FBase);
    FPile.push_back(t);
    Trace.push_back(ASimulation ? "transaction simulée" : "transaction");
    return RefPtr<ITransactionAppelNetBase>(t.get());
  }
  // Each Annuler pops its own entry through Terminer, which is what ends the loop, innermost
  // transaction first. A transaction must therefore be validated before the flush, or its changes
  // are lost.
  void Flush() override {
    while (!FPile.empty()) FPile.back()->Annuler();
    FlushEnAttente = false;
    Trace.push_back("flush");
  }
  // Returns void because the ASSERT macros leave the function with a plain return. On a failed
  // assertion the stack and the base stay as they were.
  void Terminer(TTransaction* ATransaction, bool AValider) {
    ASSERT_FALSE(FPile.empty());
    ASSERT_EQ(FPile.back().get(), ATransaction) << "transactions end innermost first";
    if (AValider)
      ATransaction->Niveaux.Valider();
    else
      ATransaction->Niveaux.Annuler();
    // The stack may hold the last reference to the transaction, for instance when Flush ends it,
    // so ATransaction must not be used after this line.
    FPile.pop_back();
    Trace.push_back(AValider ? "valider" : "annuler");
  }
  size_t Ouvertes() const { return FPile.size(); }

 private:
  TBaseXi* FBase;
  std::vector<RefPtr<TTransaction>> FPile;
};

class TServiceBaseEssai : public TAvecInterfaces<TServiceInvocable, IServiceBaseEssai> {
 public:
  TServiceBaseEssai(TListeProxiesServicesInvocables* AListe, nvtest::TBaseEssai* ABase, int32_t AAutorisations = 0)
      : TAvecInterfaces(AListe), FBase(ABase), FAutorisations(AAutorisations) {}
  // The card is created before the throw, so a failed call always leaves something to roll back. A
  // test that finds the count unchanged has then seen a real rollback.
  void CreerFiche(const String& ANom, bool AEchouer) override {
    nvtest::CreerFiche(FBase->Fiches, ANom);
    if (AEchouer) throw Exception(u"Échec voulu");
  }

 protected:
  // The options belong to the service's proxies, not to a single call, which is why Appeler builds
  // another service for each set of options.
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceBaseEssai>(this, FAutorisations); }

 private:
  nvtest::TBaseEssai* FBase;
  int32_t FAutorisations;
};

// Two switches that a test may flip between calls. The getters read the fields directly, so a
// change counts from the next query without publishing the object again.
class TConsultationEssai : public TAvecInterfaces<TObjetInterfacable, IConsultationEtatModeExclusif> {
 public:
  TConsultationEssai() : TAvecInterfaces(true) {}
  bool Serveur = false;
  bool Client = false;
  bool GetModeExclusifServeur() override { return Serveur; }
  bool GetModeExclusifClient() override { return Client; }
};

// A caller that writes the Boolean it likes.
class TAnnexesAppelantEssai : public TAvecInterfaces<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  explicit TAnnexesAppelantEssai(bool AValeur) : TAvecInterfaces(true), FValeur(AValeur) {}
  void EcrireDonneesAnnexes(TCustomFormateur* AFormateur, int32_t) override { AFormateur->EcrireBoolean(FValeur); }
  RefPtr<ITransactionBackendServices> LireDonneesAnnexes(TCustomFormateur*, int32_t) override { return {}; }

 private:
  bool FValeur;
};

// Wires one served call end to end: Distant is the caller's proxy, Invocateur carries the call
// with its annex bytes, and Service changes the table of Base. The caller and the server have
// separate annex-data managers, so nothing passes between them except what is written in the
// bytes.
class GestionDonneesAnnexesNetBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
    NetBase = New<TNetBaseAppelsEssai>(Base.Base);
    Contexte = New<TContexteSerialisation>();
    // The serving manager gets the base and its transactions from this context, so tests that use
    // the manager directly must hand it the same one.
    Contexte->SetObjet(u"BaseXi", Base.Base);
    Contexte->SetObjet(u"NetBase", NetBase.get());
    Service = New<TServiceBaseEssai>(&Serveur, Base.Base);
    AnnexesServeur = New<TGestionDonneesAnnexesNetBase>();
    Invocateur = New<nvtest::TInvocateurDirectEssai>(&Serveur);
    Invocateur->AnnexesAppelant = New<TGestionDonneesAnnexesNetBase>();  // fresh: writes False
    Invocateur->AnnexesServeur = AnnexesServeur;
    Invocateur->ContexteServeur = Contexte;
    Distant = nvtest::ProxyDirect<IServiceBaseEssai>(Clients, Invocateur);
  }
  void TearDown() override {
    // The dictionary is shared by the whole process: a session manager left there would subject
    // later tests to its checks. Only ActiverVerifications publishes one, hence the condition.
    if (Gestion) TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSessionsUtilisateurs::IID);
  }

  // The base in exclusive-usage mode and a session manager, current session in the given status.
  void ActiverVerifications(bool serveur, bool client, TypeStatutConnexion statut = AutoriseModif) {
    // The state is published once per test; later calls only change its two values.
    if (!Consultation) {
      Consultation = New<TConsultationEssai>();
      Base->Extensions()->AjouterExtension(IConsultationEtatModeExclusif::IID, Consultation->InterfaceDeBase());
    }
    Consultation->Serveur = serveur;
    Consultation->Client = client;
    if (!Gestion) {
      Gestion = New<TGestionSessionsUtilisateurs>(nvtest::InformationServeurEssai(), CreerGestionSessionCourante(),
                                                  New<TNotifieurChangementSession>(), nullptr);
      Gestion->AjouterInstanciateurQui(New<nvtest::TInstanciateurQuiEssai>());
      TSingletonDictionnaireExtensions::AjouterExtensions({IGestionSessionsUtilisateurs::IID},
                                                          Gestion->InterfaceDeBase());
    }
    // Each call opens a further session under new identifiers and closes none, so the checks must
    // follow the latest one for a series of cases to change the status.
    Gestion->CreerSessionClientExecutable(PNV_TS, GANV_Client, TypeVersion::Create({2026}), u"poste", false, GUID{},
                                          false, NewGUID(), NewGUID(), nullptr, DemandeModif, statut, 0, 3, PL_Norvane,
                                          ML_ModeAdministratif, true);
  }
  // A call of a service whose calls carry these options (its own proxies, same base and context).
  String Appeler(int32_t options, bool echouer = false) {
    // Returns the message of the exception raised, or "(rien)" when the call goes through. Options
    // 0 use the fixture's own proxy, the others a temporary service and proxy built below.
    if (options == 0) return nvtest::MessageLeve([&] { Distant->CreerFiche(u"Fiche", echouer); });
    TListeProxiesServicesInvocables serveur, clients;
    RefPtr<TServiceBaseEssai> service = New<TServiceBaseEssai>(&serveur, Base.Base, options);
    RefPtr<nvtest::TInvocateurDirectEssai> invocateur = New<nvtest::TInvocateurDirectEssai>(&serveur);
    // Taken from the fixture at the time of the call, so a caller manager replaced by a test is
    // used here too.
    invocateur->AnnexesAppelant = Invocateur->AnnexesAppelant;
    invocateur->AnnexesServeur = AnnexesServeur;
    invocateur->ContexteServeur = Contexte;
    // The options are given to the proxy as well as to the service, so both ends of the call agree
    // on them.
    RefPtr<IServiceBaseEssai> distant = nvtest::ProxyDirect<IServiceBaseEssai>(clients, invocateur, options);
    return nvtest::MessageLeve([&] { distant->CreerFiche(u"Fiche", echouer); });
  }
  int32_t Fiches() { return Base->Fiches->GetNombre(); }

  // Declared first and so destroyed last: NetBase and Service keep plain pointers to the base.
  nvtest::TBaseTenue<nvtest::TBaseEssai> Base;
  RefPtr<TNetBaseAppelsEssai> NetBase;
  RefPtr<TContexteSerialisation> Contexte;
  TListeProxiesServicesInvocables Serveur, Clients;
  RefPtr<TServiceBaseEssai> Service;
  RefPtr<TGestionDonneesAnnexesNetBase> AnnexesServeur;
  RefPtr<nvtest::TInvocateurDirectEssai> Invocateur;
  RefPtr<IServiceBaseEssai> Distant;
  RefPtr<TConsultationEssai> Consultation;
  RefPtr<TGestionSessionsUtilisateurs> Gestion;
};

TEST_F(GestionDonneesAnnexesNetBaseTest, UnAppelReussiEstValideUnAppelEchoueAnnuleEtLaBaseVideeDansLesDeuxCas) {
  EXPECT_EQ(Appeler(0), u"(rien)");
  EXPECT_EQ(Invocateur->DernieresAnnexes, TBytes{0});  // a fresh caller's Boolean
  EXPECT_EQ(Fiches(), 1);
  // The order matters: the validation has to precede the flush, which would otherwise roll the
  // call back.
  EXPECT_EQ(NetBase->Trace, (Journal{"flush en attente", "transaction", "valider", "flush"}));

  NetBase->Trace.clear();
  EXPECT_EQ(Appeler(0, true), u"Échec voulu");
  EXPECT_EQ(Fiches(), 1);  // the card of the failed call is gone
  EXPECT_EQ(NetBase->Trace, (Journal{"flush en attente", "transaction", "annuler", "flush"}));
  EXPECT_EQ(NetBase->Ouvertes(), 0u);
}

TEST_F(GestionDonneesAnnexesNetBaseTest, UnAppelSimuleEstAnnuleEtLaBaseVidee) {
  // No call reads annex data here, so the manager is tied to the context by hand before it is
  // asked for a transaction.
  AnnexesServeur->Resoudre(Contexte.get());
  RefPtr<ITransactionBackendServices> backend = AnnexesServeur->CreerTransactionBackend(0, true);
  ASSERT_TRUE(backend);
  backend->Debuter(nullptr);
  nvtest::CreerFiche(Base->Fiches, u"Simulée");
  EXPECT_EQ(Fiches(), 1);
  // Success is reported and the card still goes, from 1 back to 0: the simulation flag given at
  // creation outweighs the result.
  backend->Terminer(true);
  EXPECT_EQ(Fiches(), 0);
  EXPECT_EQ(NetBase->Trace, (Journal{"flush en attente", "transaction simulée", "annuler", "flush"}));
}

TEST_F(GestionDonneesAnnexesNetBaseTest, UnAppelImbriqueNeVidePasLaTransactionDeLAppelEnCours) {
  AnnexesServeur->Resoudre(Contexte.get());
  RefPtr<ITransactionBackendServices> externe = AnnexesServeur->CreerTransactionBackend(0, false);
  externe->Debuter(nullptr);
  nvtest::CreerFiche(Base->Fiches, u"Externe");
  // A call served meanwhile (a nested wait of the outer call).
  EXPECT_EQ(Appeler(0), u"(rien)");
  EXPECT_EQ(NetBase->Ouvertes(), 1u);  // the outer transaction is still open
  EXPECT_EQ(Fiches(), 2);
  externe->Terminer(true);
  EXPECT_EQ(Fiches(), 2);
  // The second request finds a flush pending, so the inner call validates its own level without
  // flushing. The only flush follows the outer validation; an earlier one would have rolled back
  // the outer card.
  EXPECT_EQ(NetBase->Trace, (Journal{"flush en attente", "transaction", "flush déjà en attente", "transaction",
                                     "valider", "valider", "flush"}));
}

TEST_F(GestionDonneesAnnexesNetBaseTest, LeServeurDecideDesVerificationsDUsageExclusifEtDeConsultation) {
  struct Cas {
    bool Serveur, Client;
    TypeStatutConnexion Statut;
    int32_t Options;
    String Attendu;
  };
  const String exclusifClient = u"Opération interdite en mode usage exclusif.";
  const String exclusifServeur = u"Opération interdite lorsque le serveur est en mode usage exclusif.";
  const String consultation = u"Opération interdite en mode consultation.";
  // As the cases below show, bit 7 lifts the refusal due to the server's exclusive mode, bit 9 the
  // one due to the client's, bit 16 the consultation refusal, and bit 8 all three. When both
  // exclusive flags are set, the client's message is the one given, and bit 7 does not help. The
  // last case passes the exclusive check thanks to bit 7 and is then stopped by the consultation
  // check, so the two are independent.
  const int32_t opt7 = 1 << 7, opt8 = 1 << 8, opt9 = 1 << 9, opt16 = 1 << 16;
  for (const Cas& cas : {
           Cas{false, false, AutoriseModif, 0, u"(rien)"},
           Cas{true, false, AutoriseModif, 0, exclusifServeur},  // the caller wrote False all the same
           Cas{true, false, AutoriseModif, opt7, u"(rien)"},
           Cas{true, false, AutoriseModif, opt9, exclusifServeur},
           Cas{true, true, AutoriseModif, 0, exclusifClient},
           Cas{true, true, AutoriseModif, opt7, exclusifClient},
           Cas{true, true, AutoriseModif, opt9, u"(rien)"},
           Cas{true, true, AutoriseModif, opt8, u"(rien)"},
           Cas{false, false, AutoriseConsult, 0, consultation},
           Cas{false, false, AutoriseConsult, opt16, u"(rien)"},
           Cas{false, false, AutoriseConsult, opt8, u"(rien)"},
           Cas{true, false, AutoriseConsult, opt7, consultation},
       }) {
    ActiverVerifications(cas.Serveur, cas.Client, cas.Statut);
    // The base is kept from one case to the next, so each case is judged by the difference: one
    // card more when served, none when refused.
    const int32_t avant = Fiches();
    EXPECT_EQ(Appeler(cas.Options), cas.Attendu) << cas.Serveur << cas.Client << int(cas.Statut) << " " << cas.Options;
    EXPECT_EQ(Fiches(), avant + (cas.Attendu == u"(rien)" ? 1 : 0));
    EXPECT_EQ(NetBase->Ouvertes(), 0u);
    // A flush left pending by a refused call would make DebuterFlush return false in the next
    // case, which would then never flush.
    EXPECT_FALSE(NetBase->FlushEnAttente);
  }
}

TEST_F(GestionDonneesAnnexesNetBaseTest, SansEtatExclusifPublieLeBooleenDeLAppelantNeDeclencheRien) {
  // A session manager and a consultation session, but the base publishes no
  // exclusive-usage state: the caller's True changes nothing.
  ActiverVerifications(true, true, AutoriseConsult);
  // Only the state is withdrawn; the session manager stays published. With the state present, the
  // same consultation session and options 0 would be refused, so its absence turns off that check
  // as well as the exclusive one.
  Base->Extensions()->SupprimerExtension(IConsultationEtatModeExclusif::IID);
  Invocateur->AnnexesAppelant = New<TAnnexesAppelantEssai>(true);
  EXPECT_EQ(Appeler(0), u"(rien)");
  // Shows that the caller's True did arrive and was read, so the call did not go through merely
  // because the value was lost.
  EXPECT_TRUE(AnnexesServeur->IndicateurLu());
  EXPECT_EQ(Fiches(), 1);
}

TEST_F(GestionDonneesAnnexesNetBaseTest, NotificationsEtRappelsNOntPasDeTransaction) {
  ActiverVerifications(false, false, AutoriseConsult);
  // A notification between client and server carries no annex data and is not checked.
  TFluxMemoire vide;
  {
    TBinaryFormatter f(TEncoding::UTF8(), &vide, false);
    f.SetContexteSerialisation(Contexte.get());
    // The stream is empty and its position stays at 0, so the manager must return before trying to
    // read a Boolean.
    EXPECT_FALSE(AnnexesServeur->LireDonneesAnnexes(&f, 1 << 4));
  }
  EXPECT_EQ(vide.Position(), 0);
  // A callback is checked but gets no transaction.
  TFluxMemoire flux(TBytes{0});
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.SetContexteSerialisation(Contexte.get());
  EXPECT_EQ(nvtest::MessageLeve([&] { AnnexesServeur->LireDonneesAnnexes(&f, 1 << 20); }),
            u"Opération interdite en mode consultation.");
  // The same byte serves both attempts, so the stream goes back to its start before the second.
  flux.SetPosition(0);
  // Bit 16 lifts the consultation refusal, so the read completes and its empty result shows that a
  // callback gets no transaction. The empty trace below confirms that not even a flush was
  // requested.
  EXPECT_FALSE(AnnexesServeur->LireDonneesAnnexes(&f, (1 << 20) | (1 << 16)));
  EXPECT_TRUE(NetBase->Trace.empty());
}

TEST_F(GestionDonneesAnnexesNetBaseTest, LeGestionnaireVoyageCommeObjetSerialise) {
  ActiverVerifications(false, false);
  // The state has to be published before this call, which is where the manager finds it. Both of
  // its flags are false, yet the indicator is true further down: it tells that a state exists, not
  // that exclusive mode is on.
  AnnexesServeur->Resoudre(Contexte.get());
  TFluxMemoire flux;
  {
    TBinaryFormatter f(nullptr, &flux, false);
    f.EcrireObjetInterface(AnnexesServeur->InterfaceDeBase(), nullptr);
  }
  flux.SetPosition(0);
  // The reader has no context, so the indicator found true can only come from the stream.
  TBinaryFormatter f(nullptr, &flux, false);
  RefPtr<IGestionDonneesAnnexes> relu = QueryRef<IGestionDonneesAnnexes>(f.LireObjetInterface(nullptr));
  ASSERT_TRUE(relu);
  auto* netBase = dynamic_cast<TGestionDonneesAnnexesNetBase*>(relu.get());
  ASSERT_NE(netBase, nullptr);
  EXPECT_TRUE(netBase->IndicateurLu());  // the serving side had its exclusive-usage state
  EXPECT_EQ(flux.Position(), flux.Size());
}

// ---------------------------------------------------------------------------

class TDernieresBasesEssai : public TAvecInterfaces<TObjetInterfacable, IGestionDernieresBasesOuvertes> {
 public:
  explicit TDernieresBasesEssai(std::vector<String> ANoms) : TAvecInterfaces(true), Noms(std::move(ANoms)) {}
  // Public so that the test can change the list while the object stays published.
  std::vector<String> Noms;
  std::vector<String> GetNomsFichiers() override { return Noms; }
};

TEST(NomFichierInitialParcoursBaseTest, DernieresBasesPuisDocumentsPuisMotif) {
  const std::filesystem::path documents = SpecialFolder("Documents");
  const String sep = FromUtf8(std::string(1, std::filesystem::path::preferred_separator));
  // Does nothing when the folder is already there, so the test can be run again.
  std::filesystem::create_directories(documents / "Bases");
  const String dossierBases = FromUtf8((documents / "Bases").string()) + sep;
  // The default sub-folder comes with its trailing separator, as callers give it.
  const String bases = u"Bases" + sep;
  // The last argument tells whether only a file name is wanted: with false the answer may be a
  // folder and a pattern, with true that same case gives an empty string.
  EXPECT_EQ(NomFichierInitialParcoursBase(u".profils", bases, false), dossierBases + u"*.profils");
  EXPECT_EQ(NomFichierInitialParcoursBase(u".profils", bases, true), u"");
  // A default sub-folder that does not exist: the bare pattern.
  EXPECT_EQ(NomFichierInitialParcoursBase(u".profils", u"Absent" + sep, false), u"*.profils");

  // The most recent of the last opened bases.
  const std::filesystem::path dossier = nvtest::FreshFolder("recentes");
  // The only file created in this folder. The other names used below are missing on purpose, to
  // tell the cases that need an existing file from the one that does not.
  std::ofstream(dossier / "ancienne.ts") << "x";
  // Both names have the wanted extension, so the answer also shows that the first of the list is
  // taken as the most recent.
  RefPtr<TDernieresBasesEssai> dernieres = New<TDernieresBasesEssai>(std::vector<String>{
      FromUtf8((dossier / "base.PROFILS").string()), FromUtf8((dossier / "autre.profils").string())});
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionDernieresBasesOuvertes::IID},
                                                      dernieres->InterfaceDeBase());
  // Same extension, whatever its case: the name as it is, even missing.
  EXPECT_EQ(NomFichierInitialParcoursBase(u".profils", bases, true), FromUtf8((dossier / "base.PROFILS").string()));
  // Another extension, the file existing: kept.
  dernieres->Noms = {FromUtf8((dossier / "ancienne.ts").string())};
  EXPECT_EQ(NomFichierInitialParcoursBase(u".profils", bases, true), FromUtf8((dossier / "ancienne.ts").string()));
  // Another extension, the file missing: its folder and the pattern.
  dernieres->Noms = {FromUtf8((dossier / "partie.ts").string())};
  // The missing "partie.ts" still supplies its folder, which is preferred to the documents folder;
  // its name is replaced by "*.profils".
  EXPECT_EQ(NomFichierInitialParcoursBase(u".profils", bases, false),
            FromUtf8(dossier.string()) + sep + u"*.profils");
  EXPECT_EQ(NomFichierInitialParcoursBase(u".profils", bases, true), u"");
  // An empty list: the documents folder.
  dernieres->Noms.clear();
  EXPECT_EQ(NomFichierInitialParcoursBase(u".profils", bases, false), dossierBases + u"*.profils");
  // The dictionary outlives the test, so the list is withdrawn. The checks above are all EXPECT,
  // which carry on after a failure, so a failed one does not skip this line.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionDernieresBasesOuvertes::IID);
}

}  // namespace
