// An in-process loop-back interlocutor for the tests of the remote-invocation
// layer: requests it sends are queued and, when pumped, served by a handler
// standing for the peer; responses and exceptions come back through its own
// pending-response registry, exceptions travelling serialised as they do
// between processes. `TAttenteBoucle` is a nested wait that pumps it.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/remote/GestionDonneesAnnexes.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "foundation/texts/Encodages.h"
#include "foundation/system/I_Attente.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace nvtest {

// Held by value because a request is served later, from the queue, when the arguments given to
// EnvoyerRequete may no longer exist.
struct TRequeteEnvoyee {
  GUID Source, Cible;
  int32_t IdEchange;
  int32_t Flags;
  GUID GuidService;
  uint32_t IndiceMethode;
  TBytes Parametres, Annexes;
};

// Nothing crosses at the moment of sending: EnvoyerRequete and InterrompreAttente only add a
// closure to FFile, and Pomper runs one closure per call. For a request, that single step runs
// Serveur and also hands the result or the exception to FReponses. A test therefore decides
// exactly when the peer acts, and can look at the state between two messages.
class TInterlocuteurBoucle : public TAvecInterfaces<TObjetInterfacable, IInterlocuteur> {
 public:
  using TypeServeur = std::function<TBytes(const TRequeteEnvoyee&)>;

  explicit TInterlocuteurBoucle(uint32_t fonctions = 1, String nom = u"Boucle")
      : TAvecInterfaces(true), FFonctions(fonctions), FNom(std::move(nom)), FIdentifiant(NewGUID()) {
    FReponses = New<TGestionnaireReponsesServicesInvocables>();
    FAbonnes = CreerAbonnesInterlocuteur();
  }

  // The peer: answers a request's bytes or raises the exception sent back.
  TypeServeur Serveur = [](const TRequeteEnvoyee&) { return TBytes(); };
  // Filled on sending, while Servies is filled on pumping. After two sends and one Pomper,
  // Envoyees holds 2 entries and Servies 1; the missing one still waits in FFile.
  std::vector<TRequeteEnvoyee> Envoyees;      // every request sent, in order
  std::vector<TRequeteEnvoyee> Servies;       // those the peer ran
  std::vector<GUID> Connectes;                // GetIdentifiantsImage
  std::vector<GUID> Refuses;                  // refused by AutoriserEnvoiNotification
  TypeInterlocuteurs Connus;                  // GetCiblesConnectees
  TypeInfoInterlocuteursConnectes Enregistres;  // what AjouterRoutes recorded
  GUID Choisi{};
  // Reported by both EstConnecte and ConnexionActive, and set by Activer and Connecter. Sending
  // and pumping don't consult it, so requests are still queued and served when it is false.
  bool Actif = true;
  bool AnnexesEnEchec = false;
  bool Muet = false;  // the peer runs requests but its answers never arrive

  String GetDescription() override { return FNom; }
  void TraiterMessage(IIntermediaire*, const GUID&, const GUID&, int32_t, int32_t, const TBytes&) override {}
  int32_t GetFonctions() override { return static_cast<int32_t>(FFonctions); }
  std::shared_ptr<TDomDocument> GetInfoProtection() override { return nullptr; }
  TBytes GetInfoProtectionOctets() override { return {}; }
  TListeProxiesServicesInvocables* GetListeProxies() override { return nullptr; }
  TGestionnaireInvocateursMultiplesCS* GetGestionnaireInvocateursCS() override { return nullptr; }
  RefPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  void SetGestionDonneesAnnexes(IGestionDonneesAnnexes*) override {}
  RefPtr<IContexteSerialisation> GetContexteSerialisation() override { return nullptr; }
  void SetContexteSerialisation(IContexteSerialisation*) override {}
  // Created on first use and then kept, so successive responses are handed over with the same
  // context.
  RefPtr<IContexteSerialisation> GetContexteSerialisationInterlocuteur() override {
    if (!FContexte) FContexte = New<TContexteSerialisation>();
    return FContexte;
  }
  bool EstConnecte() override { return Actif; }
  void Activer(bool actif) override { Actif = actif; }
  RefPtr<IConnecteurInterlocuteur> GetConnecteur() override { return nullptr; }
  bool ConnexionActive() override { return Actif; }
  void Connecter(bool connecter) override { Actif = connecter; }
  RefPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override { return nullptr; }
  bool EstImage() override { return false; }
  GUID GetIdentifiant() override { return FIdentifiant; }
  GUID GetIdCible() override { return FIdentifiant; }
  GUID GetIdDeclarant() override { return GUID{}; }
  GUID GetIdSourceRequeteEnCours() override { return GUID{}; }
  int32_t GetIdEchangeEnCours() override { return 0; }
  GUID GetIdFiltreNotifications() override { return Choisi; }
  void SetIdFiltreNotifications(const GUID& id) override { Choisi = id; }
  TypeInterlocuteurs GetCiblesConnectees() override { return Connus; }
  TypeIdInterlocuteurs GetIdentifiantsImage() override { return Connectes; }
  RefPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return FReponses; }
  RefPtr<TObjInvocateurMultipleInterface> GetAbonnes() override { return FAbonnes; }
  // Announces a single route, this interlocutor under its own identifier, whatever AjouterRoutes
  // has recorded.
  TypeInfoInterlocuteursConnectes ListerRoutes(IIntermediaire*, bool) override {
    return {TypeInfoInterlocuteurConnecte::Create(FIdentifiant, RefPtr<IInterlocuteur>(this), GUID{}, {}, false)};
  }
  void AjouterRoutes(const TypeInfoInterlocuteursConnectes& liste, IIntermediaire*, bool) override {
    Enregistres.insert(Enregistres.end(), liste.begin(), liste.end());
  }
  // Matches on the identifier alone: an entry recorded twice by AjouterRoutes, which keeps
  // duplicates, leaves entirely, and an unknown identifier changes nothing.
  void RetirerRoutes(const TypeInfoInterlocuteursConnectes& liste, IIntermediaire*) override {
    for (const auto& info : liste)
      std::erase_if(Enregistres, [&](const TypeInfoInterlocuteurConnecte& e) { return e.Identifiant == info.Identifiant; });
  }
  TypeInfoItineraire GetItineraire(const GUID&) override { return {}; }
  void EnvoyerRequete(const GUID& source, const GUID& cible, int32_t idEchange, int32_t flags, const GUID& guidService,
                      int32_t indiceMethode, const TBytes& parametres, const TBytes& annexes) override {
    TRequeteEnvoyee r{source, cible, idEchange, flags, guidService, static_cast<uint32_t>(indiceMethode), parametres,
                      annexes};
    Envoyees.push_back(r);
    // The closure owns its copy of the request but holds a bare `this`. That suffices because the
    // queue is a member and goes away with the object.
    FFile.push_back([this, r] { Servir(r); });
  }
  void EnvoyerReponse(const GUID&, const GUID&, int32_t, int32_t, bool, const TBytes&) override {}
  void EnvoyerNotification(const GUID&, const GUID&, const GUID&, const TBytes&) override {}
  void EnvoyerGuid(const GUID&, const GUID&, const GUID&) override {}
  bool AutoriserEnvoiNotification(const GUID& cible, int32_t) override {
    for (const GUID& g : Refuses)
      if (g == cible) return false;
    return true;
  }
  TBytes SerialiserException(const std::exception& e) override { return Serialiser(e); }
  std::unique_ptr<Exception> DeserialiserException(const TBytes&) override { return nullptr; }
  // The interruption takes its place behind what is already queued. If request 7 is waiting and is
  // then interrupted, the first Pomper serves and answers it, and the second delivers the
  // exception for exchange 7. Muet has no effect here: the interruption is delivered even when the
  // peer's answers are not.
  void InterrompreAttente(const GUID&, const GUID&, int32_t idEchange, int32_t, const String& message) override {
    const TBytes octets = Serialiser(EInterruptionAttenteReponse(message));
    FFile.push_back([this, idEchange, octets] { LivrerException(idEchange, octets); });
  }
  void Bloquer(const GUID&, int32_t, const String&) override {}
  void PreparerProxies(TGestionnaireInvocateursMultiplesCS*) override {}
  void LibererProxies(TGestionnaireInvocateursMultiplesCS*) override {}
  bool ProxiesPrets() override { return true; }
  void ViderNotificationsCSEnAttente() override {}
  void VerifierContraintesApplicatives() override {
    FAbonnes->Diffuseur<IAbonneInterlocuteur>()->SurVerificationContraintesApplicatives(FIdentifiant);
  }
  TBytes GetDonneesAnnexes(int32_t) override {
    if (AnnexesEnEchec) throw Exception(u"annexes en échec");
    return {};
  }

  // Delivers the next queued message; false when none waits.
  bool Pomper() {
    if (FFile.empty()) return false;
    // Taken out of the queue before it runs, because the action may pump again, for instance when
    // Serveur waits through a TAttenteBoucle. Left at the front, the same message would be run a
    // second time by the nested call. An action that throws is likewise already consumed.
    auto action = std::move(FFile.front());
    FFile.pop_front();
    action();
    return true;
  }
  // Also delivers what the actions themselves queue meanwhile, so it returns only once they stop
  // sending.
  void PomperTout() {
    while (Pomper()) {
    }
  }
  size_t EnAttente() const { return FFile.size(); }

  void Supprimer(const GUID& id) { FAbonnes->Diffuseur<IAbonneInterlocuteur>()->SurSuppressionIdentifiantImage(id); }

 private:
  // The `::` on the call below selects the free function, which the member of the same name would
  // otherwise hide. The encoding and the last formatter argument must match those in
  // LivrerException, which reads these bytes back.
  static TBytes Serialiser(const std::exception& e) {
    TFluxMemoire flux;
    TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
    ::SerialiserException(formateur.CommeIFormatter(), e);
    return flux.Octets();
  }

  void LivrerException(int32_t idEchange, const TBytes& octets) {
    TFluxMemoire flux(octets);
    TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
    try {
      // Rebuilds the exception by raising it, so the catch below is the normal way out and not an
      // error path.
      LeverExceptionSerialisee(formateur.CommeIFormatter());
    } catch (const Exception& e) {
      // The caught object ends with this handler, so the registry is given a clone that can
      // outlive it.
      FReponses->TransmettreException(idEchange, e.Clone());
    }
  }

  void Servir(const TRequeteEnvoyee& r) {
    // Recorded before the handler runs, so a request whose handler throws counts as served too.
    Servies.push_back(r);
    // Any one of the three is enough: a mute peer, an exchange numbered 0, or the no-answer flag.
    // The handler still runs in these cases; only its result or its exception is dropped.
    const bool sansReponse = Muet || r.IdEchange == 0 || (r.Flags & FLAG_SANS_REPONSE);
    TBytes resultat;
    try {
      // Only the handler's call is inside the try, so a failure while the response is being handed
      // over is not sent back as if the peer had raised it.
      resultat = Serveur(r);
    } catch (const std::exception& e) {
      // The exception is serialised and read back at once, within the same pump, instead of being
      // queued as a further message.
      if (!sansReponse) LivrerException(r.IdEchange, Serialiser(e));
      return;
    }
    if (!sansReponse) FReponses->TransmettreReponse(r.IdEchange, -1, GetContexteSerialisationInterlocuteur().get(), resultat, r.Flags);
  }

  uint32_t FFonctions;
  String FNom;
  GUID FIdentifiant;
  RefPtr<IContexteSerialisation> FContexte;
  RefPtr<IGestionnaireReponsesServicesInvocables> FReponses;
  RefPtr<TObjInvocateurMultipleInterface> FAbonnes;
  // Requests and interruptions share this one queue, which keeps their relative order.
  std::deque<std::function<void()>> FFile;
};

// A nested wait: until the condition is met, runs `Pendant` (once per turn,
// what the main loop would run between messages) and pumps the interlocutor.
class TAttenteBoucle : public TAvecInterfaces<TObjetInterfacable, IAttente> {
 public:
  explicit TAttenteBoucle(TInterlocuteurBoucle* interlocuteur) : TAvecInterfaces(true), FInterlocuteur(interlocuteur) {}
  // Runs before each pump, so what it queues can be delivered in the same turn.
  std::function<void()> Pendant;
  // Passed to the condition at each check, so Pendant can change it in the middle of a wait.
  bool Terminaison = false;
  int Profondeur = 0;

  void Reveiller() override {}
  // The time limit is ignored; the bound on turns below takes its place. A condition already met
  // returns at once, without running Pendant or pumping.
  void Attendre(IConditionFinDAttente* condition, int64_t) override {
    ++Profondeur;
    for (int tour = 0; !condition->EstRemplie(Terminaison, false); ++tour) {
      if (Pendant) Pendant();
      // Pomper comes first in the test so that a waiting message is delivered however high the
      // count is. Empty turns are tolerated up to tour 1000, since Pendant may still queue
      // something; with nothing ever queued, the throw comes at tour 1001. The count includes
      // turns that delivered a message, so after a long exchange the first empty turn is enough.
      if (!FInterlocuteur->Pomper() && tour > 1000) {
        // The throw bypasses the decrement after the loop, and AttenteEnCours would go on
        // answering true without this one.
        --Profondeur;
        throw Exception(u"attente sans fin");
      }
    }
    --Profondeur;
  }
  bool AttenteEnCours() override { return Profondeur > 0; }
  TypeJetonFenetres DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(TypeJetonFenetres) override {}

 private:
  // Not owned: the test must keep the interlocutor alive as long as this wait is used.
  TInterlocuteurBoucle* FInterlocuteur;
};

}  // namespace nvtest
