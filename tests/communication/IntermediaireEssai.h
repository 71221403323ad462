// A test hop that joins two interlocutors of one process as if a channel lay
// between them, so that everything crossing it is encoded and decoded as
// between processes.
//
//   auto [versB, versA] = nvtest::TIntermediaireEssai::Creer(a, b);
//   versB->Ouvrir();          // both sides declare their routes (channel open)
//   versB->PomperTout();      // delivers the queued messages, in order
//
// `versB` is a's hop toward b: when a hands it a message (TraiterMessage), the
// hop copies the payload and queues it; pumping hands the copy to b's
// TraiterMessage with `versA` (b's hop toward a) as the delivering hop, and
// the other way round. Both hops share one queue, so the test decides when
// and in which order messages arrive. A message with the loop-back flag
// (0x40) comes back to the sender's own interlocutor, source and target
// swapped and the flag cleared, through the same queue, as a channel does.
// A failure of the receiving dispatcher is kept in `Erreurs` of the hop that
// delivered it (a real carrier would close the channel on it). Hop
// notifications and GUID-only messages meant for a hop are counted in
// `Cles` and `Guids`. `Fermer` removes every route through both hops, as a
// channel that closes does. Main thread only.
//
// `TAttenteCanal` is the nested wait of a synchronous call that pumps the
// channel (a caller's wait while its request crosses), and
// `TConnecteurEssai` a connector whose invoker factory uses it, for the
// images that route exchange creates on the receiving side.
#pragma once

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "foundation/system/I_Attente.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"

namespace nvtest {

class TIntermediaireEssai;

// One message as a hop was handed it.
struct TMessageEssai {
  GUID Source{}, Cible{};
  int32_t IdEchange = 0;
  int32_t Flags = 0;
  TBytes Donnees;
};

class TIntermediaireEssai : public TAvecInterfaces<TObjetInterfacable, IIntermediaireCommunication> {
  NV_CLASSE(TIntermediaireEssai, TObjetInterfacable);

  struct TLivraison {
    RefPtr<TIntermediaireEssai> Par;  // the delivering hop, on the receiver's side
    TMessageEssai Message;
  };
  using TypeFile = std::deque<TLivraison>;

 public:
  TIntermediaireEssai(RefPtr<IInterlocuteur> interlocuteur, String description, std::shared_ptr<TypeFile> file)
      : TAvecInterfaces(true),
        FInterlocuteur(std::move(interlocuteur)),
        FDescription(std::move(description)),
        FFile(std::move(file)) {}

  // The two hops of a channel between `a` and `b`: first a's hop toward b,
  // then b's hop toward a.
  static std::pair<RefPtr<TIntermediaireEssai>, RefPtr<TIntermediaireEssai>> Creer(
      IInterlocuteur* a, IInterlocuteur* b, String descriptionA = u"canal-essai-a", String descriptionB = u"canal-essai-b") {
    auto file = std::make_shared<TypeFile>();
    RefPtr<TIntermediaireEssai> versB = New<TIntermediaireEssai>(RefPtr<IInterlocuteur>(a), descriptionA, file);
    RefPtr<TIntermediaireEssai> versA = New<TIntermediaireEssai>(RefPtr<IInterlocuteur>(b), descriptionB, file);
    versB->FPair = versA.get();
    versA->FPair = versB.get();
    return {versB, versA};
  }

  std::vector<TMessageEssai> Transmis;  // every message handed to this hop, in order
  std::vector<String> Erreurs;          // failures of the receiver on messages this hop delivered
  std::vector<TBytes> Cles;             // AffecterChiffrement
  int Guids = 0;                        // TraiterGuid
  bool Ferme = false;                   // a closed hop refuses messages

  String GetDescription() override { return FDescription; }

  void TraiterMessage(IIntermediaire*, const GUID& source, const GUID& cible, int32_t idEchange, int32_t flags,
                      const TBytes& donnees) override {
    if (Ferme) throw Exception(u"Canal d'essai fermé.");
    TMessageEssai message{source, cible, idEchange, flags, TBytes(donnees)};  // a copy, as a channel makes
    Transmis.push_back(message);
    if (flags & 0x40) {
      TMessageEssai retour{cible, source, idEchange, flags & ~0x40, std::move(message.Donnees)};
      FFile->push_back({RefPtr<TIntermediaireEssai>(this), std::move(retour)});
      return;
    }
    FFile->push_back({RefPtr<TIntermediaireEssai>(FPair), std::move(message)});
  }
  void AffecterChiffrement(const TBytes& donnees) override { Cles.push_back(donnees); }
  void TraiterGuid() override { ++Guids; }

  // Both sides declare their routes, as when a channel opens (queued).
  void Ouvrir() {
    TInterlocuteur::DeclarerRoutesPar(FInterlocuteur.get(), this);
    TInterlocuteur::DeclarerRoutesPar(FPair->FInterlocuteur.get(), FPair);
  }

  // Delivers the next queued message of the channel; false when none waits.
  bool Pomper() {
    if (FFile->empty()) return false;
    TLivraison livraison = std::move(FFile->front());
    FFile->pop_front();
    const TMessageEssai& m = livraison.Message;
    try {
      livraison.Par->FInterlocuteur->TraiterMessage(livraison.Par.get(), m.Source, m.Cible, m.IdEchange, m.Flags,
                                                    m.Donnees);
    } catch (const Exception& e) {
      livraison.Par->Erreurs.push_back(e.Message());
    }
    return true;
  }
  // Pumps until nothing waits (bounded, so that a message loop fails the test
  // instead of hanging it); answers the number delivered.
  int PomperTout(int maximum = 10000) {
    int n = 0;
    while (n < maximum && Pomper()) ++n;
    return n;
  }
  size_t EnAttente() const { return FFile->size(); }
  TIntermediaireEssai* Pair() const { return FPair; }
  const RefPtr<IInterlocuteur>& Interlocuteur() const { return FInterlocuteur; }

  // The channel closes: each side withdraws every route through its hop.
  void Fermer() {
    Ferme = FPair->Ferme = true;
    FFile->clear();
    for (TIntermediaireEssai* hop : {this, FPair}) {
      RefPtr<IInterlocuteur> interlocuteur = hop->FInterlocuteur;
      if (interlocuteur->EstConnecte()) interlocuteur->RetirerRoutes(interlocuteur->ListerRoutes(nullptr, false), hop);
    }
  }

 private:
  RefPtr<IInterlocuteur> FInterlocuteur;  // the interlocutor on this hop's side
  String FDescription;
  std::shared_ptr<TypeFile> FFile;
  TIntermediaireEssai* FPair = nullptr;  // the other side's hop (the pair lives as long as the test holds it)
};

// A nested wait that pumps the channel until the condition is met; a wait
// with nothing left to pump fails instead of hanging.
class TAttenteCanal : public TAvecInterfaces<TObjetInterfacable, IAttente> {
  NV_CLASSE(TAttenteCanal, TObjetInterfacable);

 public:
  explicit TAttenteCanal(TIntermediaireEssai* canal = nullptr) : TAvecInterfaces(true), FCanal(canal) {}
  // The channel may come after the wait (a connector needs the wait first).
  void SetCanal(TIntermediaireEssai* canal) { FCanal = canal; }
  void Reveiller() override {}
  void Attendre(IConditionFinDAttente* condition, int64_t) override {
    ++FProfondeur;
    while (!condition->EstRemplie(false, false)) {
      if (!FCanal || !FCanal->Pomper()) {
        --FProfondeur;
        throw Exception(u"Attente sans fin : plus rien à livrer.");
      }
    }
    --FProfondeur;
  }
  bool AttenteEnCours() override { return FProfondeur > 0; }
  TypeJetonFenetres DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(TypeJetonFenetres) override {}

 private:
  TIntermediaireEssai* FCanal;  // the test keeps the channel
  int FProfondeur = 0;
};

// A connector that is always connected and makes invokers (client kind
// `valeur`) that wait on `attente`.
class TConnecteurEssai : public TAvecInterfaces<TObjetInterfacable, IConnecteurInterlocuteur> {
  NV_CLASSE(TConnecteurEssai, TObjetInterfacable);

 public:
  TConnecteurEssai(int32_t valeur, RefPtr<IAttente> attente)
      : TAvecInterfaces(true), FFabrique(New<TFabriqueInvocateursInterlocuteurs>(valeur, std::move(attente), nullptr)) {}
  int Deconnexions = 0;
  bool ConnexionActive() override { return true; }
  void Connecter(bool connecter) override {
    if (!connecter) ++Deconnexions;
  }
  RefPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override {
    return RefPtr<IFabriqueInvocateursInterlocuteurs>(FFabrique.get());
  }

 private:
  RefPtr<TFabriqueInvocateursInterlocuteurs> FFabrique;
};

}  // namespace nvtest

