// The cost of a remote call against a direct virtual call: a generated proxy
// marshals a few integer and string parameters, the loop-back interlocutor
// routes the request, the serving list reads it, dispatches it onto the
// service object and answers; the caller reads the response back.
// Prints calls per second of each, then how many direct calls take the time
// of one remote call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/ServiceBench.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/InterlocuteurBoucle.h"

namespace {

// Times one Appeler call made two ways in one process: through a pointer to the service object
// itself, and through a proxy whose requests the loop-back hands to the server's list. A single
// bench, built on first use, holds both lists, the loop-back and the two pointers. Both benchmarks
// share one measuring loop, which leaves its rate in a global for main to compare after the run.
// The hand-written method description serves the service and the client proxy alike, so it must
// keep matching the interface's signature.
class TServiceBench : public TAvecInterfaces<TServiceInvocable, IServiceBench> {
 public:
  using TAvecInterfaces::TAvecInterfaces;
  String Appeler(int32_t A, int32_t B, const String& Nom, int32_t& Compte) override {
    // Changes Compte as well as returning Nom, so a remote reply has to carry both an integer and
    // a string.
    Compte += A + B;
    return Nom;
  }

 protected:
  void DefinirProxies() override { AjouterProxy(TProxyGeneriqueServiceInvocable::Create(Decrire())); }

 public:
  static RefPtr<IInfoServiceInvocable> Decrire() {
    RefPtr<TInfoServiceInvocable> info = TInfoServiceInvocable::Create();
    info->GuidService = IServiceBench::IID;
    info->NomService = u"IServiceBench";
    info->Redimensionner(TInterfaceDistante<IServiceBench>::NombreMethodes);
    // Only this method is described; the other entries stay as Redimensionner leaves them, so the
    // bench must call nothing else through the proxy.
    TInfoMethodeServiceInvocable* m = info->GetMethode(3);
    m->Nom = u"Appeler";
    m->AvecValeurRetour = true;
    // Five entries for four arguments: the return value takes the first place, as an outgoing
    // parameter, then A, B, Nom and Compte in signature order.
    m->CreerParametres(5);
    // Compte is both incoming and outgoing because Appeler adds to the caller's value. The raw
    // serialisers take 4, the size in bytes of an int32_t.
    const struct {
      const char16_t* Nom;
      TypeModesParametre Modes;
      RefPtr<ISerialisateurParametre> Serialisateur;
    } params[] = {{u"Result", {mpSortant, mpParReference}, TSerialisateurParametreString::Create()},
                  {u"A", {mpEntrant}, TSerialisateurParametreRaw::Create(4)},
                  {u"B", {mpEntrant}, TSerialisateurParametreRaw::Create(4)},
                  {u"Nom", {mpEntrant}, TSerialisateurParametreString::Create()},
                  {u"Compte", {mpEntrant, mpSortant, mpParReference}, TSerialisateurParametreRaw::Create(4)}};
    for (int32_t i = 0; i < 5; ++i) {
      m->GetParametre(i)->Nom = params[i].Nom;
      m->GetParametre(i)->ModesAPriori = params[i].Modes;
      m->GetParametre(i)->SetSerialisateur(params[i].Serialisateur);
    }
    m->CalculerDisposition();
    return RefPtr<IInfoServiceInvocable>(info.get());
  }
};

// Both ends of the call in one process.
struct TBancAppel {
  TBancAppel() {
    RecenserSerialisation();
    RecenserSerialisateursParametres();
    RecenserInterfaceDistante<IServiceBench>();
    service = New<TServiceBench>(&serveur);
    interlocuteur = New<nvtest::TInterlocuteurBoucle>();
    attente = New<nvtest::TAttenteBoucle>(interlocuteur.get());
    // The lambda captures this, so the bench must stay at one address; the static in Banc()
    // ensures that.
    interlocuteur->Serveur = [this](const nvtest::TRequeteEnvoyee& r) {
      // The loop-back keeps every request for the tests; not here.
      interlocuteur->Envoyees.clear();
      interlocuteur->Servies.clear();
      return serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                                     interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
    };
    RefPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::Create(TServiceBench::Decrire());
    proxy->SetInvocateur(New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 0, NewGUID(),
                                                              RefPtr<IAttente>(attente.get()), nullptr)
                             .get());
    client.AjouterProxy(proxy);
    // The client list holds just the proxy, so this pointer leads to the marshalled path, while
    // direct points into the service object.
    distant = client.GetService<IServiceBench>();
    direct = RefPtr<IServiceBench>(static_cast<IServiceBench*>(service.get()));
  }

  // Declared before the references below, so both lists are destroyed after them.
  TListeProxiesServicesInvocables serveur, client;
  RefPtr<TServiceBench> service;
  RefPtr<nvtest::TInterlocuteurBoucle> interlocuteur;
  RefPtr<nvtest::TAttenteBoucle> attente;
  RefPtr<IServiceBench> distant, direct;
};

TBancAppel& Banc() {
  // Built while Mesurer's arguments are evaluated, before its clock starts, so the set-up stays
  // out of the timing.
  static TBancAppel banc;
  return banc;
}

double GDebitDirect = 0, GDebitDistant = 0;

// The library may call a benchmark several times with different iteration counts; each call
// overwrites debit, so the last one's rate remains.
void Mesurer(benchmark::State& state, IServiceBench* s, double& debit) {
  const String nom = u"Jean Dupont";
  int32_t compte = 0;
  const auto debut = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(s->Appeler(3, 4, nom, compte));
  const std::chrono::duration<double> ecoule = std::chrono::steady_clock::now() - debut;
  const double n = static_cast<double>(state.iterations());
  state.counters["appels/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  // For example, 5,000,000 calls in 0.5 s give 10,000,000 per second. A zero duration leaves the
  // former rate in place.
  if (ecoule.count() > 0) debit = n / ecoule.count();
}

void BM_AppelDirect(benchmark::State& state) { Mesurer(state, Banc().direct.get(), GDebitDirect); }
BENCHMARK(BM_AppelDirect);

void BM_AppelDistantBoucle(benchmark::State& state) { Mesurer(state, Banc().distant.get(), GDebitDistant); }
BENCHMARK(BM_AppelDistantBoucle);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A filter that leaves out either benchmark keeps its rate at 0, and then no ratio is printed.
  // With 20,000,000 direct and 400,000 remote calls per second the ratio is 50.0.
  if (GDebitDirect > 0 && GDebitDistant > 0)
    std::printf(
        "appel direct : %.0f appels/s ; appel distant : %.0f appels/s "
        "; rapport : %.1f\n",
        GDebitDirect, GDebitDistant, GDebitDirect / GDebitDistant);
  return 0;
}
