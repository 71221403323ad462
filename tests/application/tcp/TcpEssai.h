// Helpers of the TCP suites: the main thread's messages pumped until a
// condition holds (bounded), application identities, and a recorder of the
// facade's events.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "application/information/ProduitsNorvane.h"
#include "application/tcp/ClientServeurTcp.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/loop/MessageQueue.h"

namespace essaitcp {

// Runs the main thread's messages (socket events, timers) and the idle
// services until `fin()` holds or `delaiMs` pass; answers `fin()`.
inline bool Pomper(const std::function<bool()>& fin, int delaiMs = 60000) {
  TMessageQueue& file = MainThreadMessageQueue();
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMs);
  for (;;) {
    TMsg msg;
    while (file.PeekMessage(msg)) file.DispatchMessage(msg);
    TServicesApplication::Invoquer(dsiIdle);
    if (fin()) return true;
    if (std::chrono::steady_clock::now() >= limite) return fin();
    file.WaitMessage(20);
  }
}

inline RefPtr<IInformationApplication> Identite(TypeProduitNorvane produit, TypeGenreApplicationNorvane genre,
                                                TypeVersion version) {
  RefPtr<TInformationApplication> info = New<TInformationApplication>(CodeProduit(produit), produit, genre,
                                                                      std::move(version), win64, FRANCE, sedAucune);
  return RefPtr<IInformationApplication>(info.get());
}

// A listening server facade on a loopback port the system picks, and a
// client facade toward a port, each freed with its holder.
using ServeurEssai = std::unique_ptr<TNvServeur, void (*)(TNvServeur*)>;
using ClientEssai = std::unique_ptr<TNvClient, void (*)(TNvClient*)>;

inline ServeurEssai CreerServeur(RefPtr<IInformationApplication> info) {
  auto* s = NewObject<TNvServeur>(std::move(info));
  s->SetAdresseLocal(u"127.0.0.1");
  s->SetPort(0);
  s->SetActif(true);
  return {s, [](TNvServeur* x) { x->Free(); }};
}

inline ClientEssai CreerClient(RefPtr<IInformationApplication> info, uint16_t port) {
  auto* c = NewObject<TNvClient>(std::move(info));
  c->SetAdresseDistant(u"127.0.0.1");
  c->SetPort(port);
  return {c, [](TNvClient* x) { x->Free(); }};
}

// What a facade told its subscribers.
class Enregistreur {
 public:
  explicit Enregistreur(TGestionnaireInvocateursMultiples& g) : FG(g) {
    AbonnerEvenement(g, this, &Enregistreur::Ident);
    AbonnerEvenement(g, this, &Enregistreur::Verifie);
    AbonnerEvenement(g, this, &Enregistreur::MiseAJour);
    AbonnerEvenement(g, this, &Enregistreur::Incompatible);
    AbonnerEvenement(g, this, &Enregistreur::Format);
    AbonnerEvenement(g, this, &Enregistreur::Deconnexion);
    AbonnerEvenement(g, this, &Enregistreur::Force);
  }
  ~Enregistreur() {
    DesabonnerEvenement(FG, this, &Enregistreur::Ident);
    DesabonnerEvenement(FG, this, &Enregistreur::Verifie);
    DesabonnerEvenement(FG, this, &Enregistreur::MiseAJour);
    DesabonnerEvenement(FG, this, &Enregistreur::Incompatible);
    DesabonnerEvenement(FG, this, &Enregistreur::Format);
    DesabonnerEvenement(FG, this, &Enregistreur::Deconnexion);
    DesabonnerEvenement(FG, this, &Enregistreur::Force);
  }
  void Ident(TEvenementIdentConnexionAttribueEtPropage& e) { Idents.push_back(e.IdentConnexion); }
  void Verifie(TEvenementReceptionHostServeurVerifie& e) {
    ++Verifications;
    HoteServeur = e.HostServeur->FHost;
  }
  void MiseAJour(TEvenementMettreAJour& e) {
    MisesAJour.push_back(e.Compatibilite);
    e.MiseAJourReussie = RepondreMiseAJour;
  }
  void Incompatible(TEvenementVersionServeurIncompatible& e) { Causes.push_back(e.Cause); }
  void Format(TEvenementMauvaisFormatEchangeDonnees& e) {
    Raisons.push_back(e.Raison);
    CanauxFormat.push_back(e.NomCanal);
  }
  void Deconnexion(TEvenementDeconnexionServeur& e) { Deconnexions.push_back(e.NomCanal); }
  void Force(TEvenementDeconnexionDeForce& e) { Forcees.push_back(e.Message); }

  std::vector<int32_t> Idents;
  int Verifications = 0;
  std::vector<TypeCompatibiliteApplications> MisesAJour;
  std::vector<TypeCauseIncompatibiliteApplication> Causes;
  std::vector<String> Raisons, CanauxFormat, Deconnexions, Forcees;
  String HoteServeur;  // the machine named by the last server description accepted
  bool RepondreMiseAJour = false;

 private:
  TGestionnaireInvocateursMultiples& FG;
};

}  // namespace essaitcp
