/*
 * Drives the web service's link to its controller from the console. Each command fetches the
 * service's proxy, sends one call and asks the entity for refreshes; the state shown changes only
 * when Actualiser copies it back from the service. Notifications travel the other way: a relay
 * passes them to the two SurDemande handlers, which build a question and queue it among the
 * entity's deferred treatments. A yes to that question calls SeConnecter again, this time with the
 * confirmation the service asked for.
 */
#include "administration/entities/GestionASConnexionServeur.h"

#include "platform/core/Format.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

namespace {

// Subscribing and unsubscribing both go through this description, so that they name the same
// notification interface.
RefPtr<IInfoServiceInvocable> DescriptionConfirmationPoste() {
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(
      *TInterfaceDistante<INotificationCSConfirmationConnexionPosteDifferent>::TypeInterface());
  return RefPtr<IInfoServiceInvocable>(info.get());
}

}  // namespace

// The subscription to the web service's notifications: counted by the
// fan-out, it forwards to the connection object while that object lives.
class TGestionASConnexionServeur::TRelais
    : public TAvecInterfaces<TObjetInterfacable, INotificationCSConfirmationConnexionPosteDifferent> {
 public:
  explicit TRelais(TGestionASConnexionServeur* AConnexion) : TAvecInterfaces(true), FConnexion(AConnexion) {}
  void SurDemandeConfirmationPosteOuAdressesIP(bool APosteChange, const String& AAncienNom, const String& ANouveauNom,
                                               bool AAdressesChangees, const String& AAnciennesAdresses,
                                               const String& ANouvellesAdresses) override {
    // Null once the connection's destructor has run: the fan-out may still hold the relay, and a
    // late notification then ends here.
    if (FConnexion)
      FConnexion->SurDemandeConfirmationPosteOuAdressesIP(APosteChange, AAncienNom, ANouveauNom, AAdressesChangees,
                                                          AAnciennesAdresses, ANouvellesAdresses);
  }
  void SurDemandeConfirmationReInitialisationAdresseEcoute(const String& AAncienneAdresse,
                                                           bool APlusieursAdresses) override {
    if (FConnexion) FConnexion->SurDemandeConfirmationReInitialisationAdresseEcoute(AAncienneAdresse, APlusieursAdresses);
  }
  TGestionASConnexionServeur* FConnexion;
};

TGestionASConnexionServeur::TGestionASConnexionServeur(TGestionServeurAdministreSignale* AEntite)
    : TAvecInterfaces(false), FEntite(AEntite) {}

void TGestionASConnexionServeur::Initialiser() {
  Enregistrer();
  RefPtr<TRelais> relais = New<TRelais>(this);
  // The pointer given to Abonner is kept, because Desabonner must later be handed the same one.
  FRelais = relais->InterfaceDeBase();
  FEntite->GetInvocateurNotifications(DescriptionConfirmationPoste())->Abonner(FRelais, false);
}

TGestionASConnexionServeur::~TGestionASConnexionServeur() {
  // The relay is missing when Enregistrer threw inside Initialiser: this destructor still runs for
  // the base part already built.
  if (!FRelais) return;
  // Cut before unsubscribing, so that no notification can reach an object being destroyed, even if
  // no invoker is found below and the relay stays subscribed. The downcast relies on FRelais
  // holding nothing but a TRelais.
  static_cast<TRelais*>(static_cast<IAvecConteneur*>(FRelais.get()))->FConnexion = nullptr;
  if (auto invocateur = FEntite->GetInvocateurNotifications(DescriptionConfirmationPoste()))
    invocateur->Desabonner(FRelais);
}

void TGestionASConnexionServeur::Actualiser() {
  RefPtr<IServiceASConnexionServeurSecondaireTS> proxy;
  // Without a proxy the last state and parameters stay, so the getters go on answering what the
  // previous refresh read.
  if (!GetServiceConnexion(proxy)) return;
  FInfosEtat = proxy->GetInfosEtatConnexion();
  FParametres = proxy->GetParametresConnexion();
}

uint8_t TGestionASConnexionServeur::GetEtatRecherche() {
  // Tested first, so searching wins: with EnRecherche and Connecte both set the answer is 1, not
  // 2.
  if (FInfosEtat.EnRecherche) return 1;
  return FInfosEtat.Connecte ? 2 : 0;
}

void TGestionASConnexionServeur::SetPortTCP(uint16_t APort) {
  RefPtr<IServiceASConnexionServeurSecondaireTS> proxy;
  if (!GetServiceConnexion(proxy)) return;
  // FParametres is left alone: GetPortTCP answers the old port until Actualiser has read the
  // parameters again.
  proxy->SetPortTCP(APort);
  FEntite->ForcerActualisationPendant(4000, 400);
}

void TGestionASConnexionServeur::SetAdresseIP(const String& AAdresse) {
  RefPtr<IServiceASConnexionServeurSecondaireTS> proxy;
  if (!GetServiceConnexion(proxy)) return;
  proxy->SetAdresseIP(AAdresse);
  FEntite->ForcerActualisationPendant(4000, 400);
}

void TGestionASConnexionServeur::ReinitialiserParametres() {
  RefPtr<IServiceASConnexionServeurSecondaireTS> proxy;
  if (!GetServiceConnexion(proxy)) return;
  proxy->InitialiserParametres();
  FEntite->ForcerActualisationPendant(4000, 400);
}

void TGestionASConnexionServeur::BasculerConnexion() {
  // A search in progress counts as a connection here: state 1 or 2 disconnects, which also lets
  // the user stop a search, and only state 0 connects.
  if (GetEtatRecherche() != 0)
    SeDeconnecter();
  else
    SeConnecter(TypeConfirmationSurConnexion{});
}

void TGestionASConnexionServeur::SeDeconnecter() {
  try {
    RefPtr<IServiceASConnexionServeurSecondaireTS> proxy;
    // The unlocking comes first and may stop everything: when it fails the proxy is not even
    // requested, and the method ends without a message.
    if (!FEntite->Deverrouiller() || !GetServiceConnexion(proxy)) return;
    proxy->SeDeconnecter();
    FEntite->ForcerActualisationPendant(4000, 400);
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // Reached by errors other than EAbort, which is swallowed above so that an abort shows no box.
    EcransAdministration()->AfficherInformation(e.Message(), {});
  }
}

void TGestionASConnexionServeur::SeConnecter(const TypeConfirmationSurConnexion& AConfirmations) {
  try {
    RefPtr<IServiceASConnexionServeurSecondaireTS> proxy;
    // As the disconnection: a locked entity asks its login first (its
    // server refuses a console it does not count as logged in).
    if (!FEntite->Deverrouiller() || !GetServiceConnexion(proxy)) return;
    TypeLoginChiffre login;
    TypeMotDePasseChiffre motDePasse;
    if (!EcransAdministration()->SaisirLogin(LoadResString(SCaptionIdentification), TypeLoginChiffre::Create(u""),
                                             login, motDePasse))
      return;
    // Stored and announced before the remote call, so the entity keeps this login even when the
    // connection below throws. The subscribers receive the login but not the password.
    FEntite->MemoriserLogin(login, motDePasse);
    FEntite->AbonnesLogin().Diffuser(
        [&](IAbonneEvenementLoginServeurAdministre* abonne) { abonne->SurMemorisationLogin(login); });
    proxy->SeConnecter(login, motDePasse, AConfirmations);
    FEntite->ForcerActualisationPendant(4000, 400);
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    EcransAdministration()->AfficherInformation(e.Message(), {});
  }
}

void TGestionASConnexionServeur::PosterQuestion(const String& AQuestion,
                                                const TypeConfirmationSurConnexion& AConfirmations) {
  // With no queue the question is dropped, and the connection is not tried again.
  if (!FEntite->GestionTraitementDiffere()) return;
  // Queued and not asked on the spot, so the handler of the notification returns without waiting
  // for the user's answer.
  FEntite->GestionTraitementDiffere()->Ajouter(
      RefPtr<ITraitementDiffere>(
          New<TTraitementDiffereAfficherMessageErreurConnexionControleur>(this, AConfirmations, AQuestion)),
      true);
}

void TGestionASConnexionServeur::SurDemandeConfirmationPosteOuAdressesIP(bool APosteChange, const String& AAncienNom,
                                                                         const String& ANouveauNom,
                                                                         bool AAdressesChangees,
                                                                         const String& AAnciennesAdresses,
                                                                         const String& ANouvellesAdresses) {
  // While the entity is locked the request is ignored: no question is queued for later.
  if (FEntite->Verrouille()) return;
  String milieu;
  // An unchanged workstation selects the address text whatever AAdressesChangees says. With the
  // workstation changed, true gives the text with name and address, false the one with the name
  // alone.
  if (!APosteChange)
    milieu = Format(SReinitialiserAdresseIP, AAnciennesAdresses, ANouvellesAdresses);
  else if (AAdressesChangees)
    milieu = Format(SReinitialiserNomEtAdresseIP, AAncienNom, ANouveauNom, AAnciennesAdresses, ANouvellesAdresses);
  else
    milieu = Format(SReinitialiserNomPoste, AAncienNom, ANouveauNom);
  TypeConfirmationSurConnexion confirmations{};
  confirmations.ConfirmerChangementPosteOuAdressesIP = true;
  PosterQuestion(LoadResString(SLancementAutrePoste) + u"\r\n" + milieu + u"\r\n" + LoadResString(SConfirmezLancement),
                 confirmations);
}

void TGestionASConnexionServeur::SurDemandeConfirmationReInitialisationAdresseEcoute(const String& AAncienneAdresse,
                                                                                     bool APlusieursAdresses) {
  if (FEntite->Verrouille()) return;
  String question =
      Format(SImpossibleEcouterAdresse, AAncienneAdresse) + u"\r\n" + LoadResString(SConfirmezReinitialisationAdresse);
  if (APlusieursAdresses) question += LoadResString(SConfigurerAdresseEcoute);
  TypeConfirmationSurConnexion confirmations{};
  // Only this flag is set, so a yes here agrees to resetting the listening address and not to a
  // change of workstation.
  confirmations.ConfirmerReInitialisationAdresseIPEcoute = true;
  PosterQuestion(question, confirmations);
}

// ---------------------------------------------------------------------------

TGestionASInformationsConnexionServeurSecondaireTS::TGestionASInformationsConnexionServeurSecondaireTS(
    TGestionServeurAdministreSignale* AEntite)
    : TGestionASConnexionServeur(AEntite) {
  // Called from this constructor and not the base one: Enregistrer is pure virtual there, and its
  // override can be reached only once the base part is built.
  Initialiser();
}

bool TGestionASInformationsConnexionServeurSecondaireTS::GetServiceConnexion(
    RefPtr<IServiceASConnexionServeurSecondaireTS>& AProxy) {
  return Entite()->TryGetService(AProxy);
}

void TGestionASInformationsConnexionServeurSecondaireTS::Enregistrer() {
  Entite()->EnregistrerObjet<TGestionASInformationsConnexionServeurSecondaireTS>(this, true, true, true);
}

// ---------------------------------------------------------------------------

TTraitementDiffereAfficherMessageErreurConnexionControleur::TTraitementDiffereAfficherMessageErreurConnexionControleur(
    TGestionASConnexionServeur* AConnexion, TypeConfirmationSurConnexion AConfirmations, String AQuestion)
    : TTraitementDiffereAbonneEntiteAdministrable(AConnexion->Entite()),
      FConnexion(AConnexion),
      FConfirmations(AConfirmations),
      FQuestion(std::move(AQuestion)) {}

void TTraitementDiffereAfficherMessageErreurConnexionControleur::Executer() {
  // The entity may have gone while the question waited in the queue, and FConnexion with it.
  if (!EntiteConnue()) return;
  // The box closes by itself after 10000 ms, and any answer but yes leaves the connection as it
  // is. The entity is checked again after the box, since it can disappear while the box is open;
  // the order of the two operands matters.
  if (EcransAdministration()->AfficherMessageSimpleAvecDelai(FQuestion, {}, 10000, 1, 3, 1, 0, false) == kReponseOui &&
      EntiteConnue())
    FConnexion->SeConnecter(FConfirmations);
}
