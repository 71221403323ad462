// The web service's connection to its controller, as the console shows and
// drives it through the web service's IServiceASConnexionServeurSecondaireTS:
// the state and parameters re-read at each refresh, new parameters sent,
// connecting (with an administrator's login the user types) and
// disconnecting, and the web service's requests to confirm a start on
// another workstation turned into questions to the user.
#pragma once

#include <cstdint>

#include "administration/entities/GestionServeurAdministreSignale.h"
#include "administration/remote/I_NotificationCSConfirmationConnexionPosteDifferent.h"
#include "administration/remote/I_ServiceASConnexionServeurSecondaireTS.h"

// Title of the login box that SeConnecter opens.
NV_RESOURCESTRING(SCaptionIdentification, u"Identification");
// First line of the workstation question; one of the three texts below follows it, then
// SConfirmezLancement.
NV_RESOURCESTRING(SLancementAutrePoste, u"Lors de son dernier lancement ce planning était associé à un autre poste.");
// The placeholders are filled by position: old address, then new. A translation must keep that
// order.
NV_RESOURCESTRING(SReinitialiserAdresseIP,
                  u"Le lancement depuis ce poste aura pour effet de réinitialiser l'adresse IP du poste associé "
                  u"(ancienne valeur = \"%s\", nouvelle valeur = \"%s\").");
// Four values by position: old name, new name, old address, new address. Swapping the two pairs in
// the text alone would show names as addresses.
NV_RESOURCESTRING(SReinitialiserNomEtAdresseIP,
                  u"Le lancement depuis ce poste aura pour effet de réinitialiser le nom et l'adresse IP du poste "
                  u"associé (ancien nom = \"%s\", nouveau nom = \"%s\" et ancienne IP = \"%s\", nouvelle IP = \"%s\").");
NV_RESOURCESTRING(SReinitialiserNomPoste,
                  u"Le lancement depuis ce poste aura pour effet de réinitialiser le nom du poste associé (ancien nom = "
                  u"\"%s\", nouveau nom = \"%s\").");
NV_RESOURCESTRING(SConfirmezLancement, u"Confirmez-vous le lancement ?");
NV_RESOURCESTRING(SImpossibleEcouterAdresse, u"Impossible d'écouter sur l'adresse IP %s (elle ne correspond pas à ce poste).");
NV_RESOURCESTRING(SConfirmezReinitialisationAdresse, u"Confirmez-vous le lancement en réinitialisant cette adresse ?");
// Added only when the service reports several addresses, since there is otherwise nothing to
// choose from.
NV_RESOURCESTRING(SConfigurerAdresseEcoute,
                  u"Vous pourrez ensuite configurer votre adresse d'écoute parmi celles disponibles dans les paramètres "
                  u"de publication.");

// What the connection-parameters frames ask of a connection to a controller.
struct IGestionConnexionServeur : IInterface {
  NV_IID("{3C8E5B17-9D40-4A26-B7F1-0E62A4D9C583}", IInterface);
  // 1 searching, 2 connected, 0 otherwise.
  virtual uint8_t GetEtatRecherche() = 0;
  // The port read at the last refresh, not a live query.
  virtual uint16_t GetPortTCP() = 0;
  // Sends the port to the service; GetPortTCP follows at a later refresh.
  virtual void SetPortTCP(uint16_t APort) = 0;
  virtual String GetAdresseIP() = 0;
  virtual void SetAdresseIP(const String& AAdresse) = 0;
  virtual void ReinitialiserParametres() = 0;
  // Disconnects in states 1 and 2, connects in state 0.
  virtual void BasculerConnexion() = 0;
};

// Common part of a connection driven through an entity. A subclass supplies the proxy and the
// registration, and must call Initialiser from its own constructor, or the object is neither
// registered nor subscribed. The entity owns it once registered.
class TGestionASConnexionServeur
    : public TAvecInterfaces<TObjetInterfacable, IGestionConnexionServeur, IActualisable> {
  NV_CLASSE(TGestionASConnexionServeur, TObjetInterfacable);

 public:
  explicit TGestionASConnexionServeur(TGestionServeurAdministreSignale* AEntite);
  ~TGestionASConnexionServeur() override;

  // AProxy may be used only when this returns true; the commands here simply give up on false.
  virtual bool GetServiceConnexion(RefPtr<IServiceASConnexionServeurSecondaireTS>& AProxy) = 0;
  void Actualiser() override;
  // Called through the relay; it only queues a question, and the answer is handled later by the
  // deferred treatment.
  virtual void SurDemandeConfirmationPosteOuAdressesIP(bool APosteChange, const String& AAncienNom,
                                                       const String& ANouveauNom, bool AAdressesChangees,
                                                       const String& AAnciennesAdresses,
                                                       const String& ANouvellesAdresses);
  virtual void SurDemandeConfirmationReInitialisationAdresseEcoute(const String& AAncienneAdresse,
                                                                   bool APlusieursAdresses);
  uint8_t GetEtatRecherche() override;
  uint16_t GetPortTCP() override { return FParametres.PortTcp; }
  void SetPortTCP(uint16_t APort) override;
  String GetAdresseIP() override { return FParametres.AdresseIp; }
  void SetAdresseIP(const String& AAdresse) override;
  // Comes from the last refresh, like the port and the address.
  virtual bool EstActif() { return FInfosEtat.Actif; }
  void ReinitialiserParametres() override;
  void BasculerConnexion() override;

  // Asks the user for a login each time, including after a confirmed question. AConfirmations
  // holds what the user has already agreed to.
  void SeConnecter(const TypeConfirmationSurConnexion& AConfirmations);
  void SeDeconnecter();

  // A reference to the member that Actualiser overwrites: copy it to compare with a later state.
  const TypeInfosEtatInformationsConnexion& InfosEtat() const { return FInfosEtat; }
  const TypeParametresConnexion& Parametres() const { return FParametres; }
  TGestionServeurAdministreSignale* Entite() const { return FEntite; }

 protected:
  // Registers the object under its own class (the subclass's).
  virtual void Enregistrer() = 0;
  // The constructor's second step (the subclass registers under its class).
  void Initialiser();

 private:
  class TRelais;
  void PosterQuestion(const String& AQuestion, const TypeConfirmationSurConnexion& AConfirmations);

  // Not counted. It must still be valid in the destructor, which asks it for the notification
  // invoker.
  TGestionServeurAdministreSignale* FEntite;
  // Replaced as a whole by Actualiser and written nowhere else, so a command never shows its
  // result early.
  TypeInfosEtatInformationsConnexion FInfosEtat{};
  TypeParametresConnexion FParametres{};
  // The relay, held as a plain interface because its class is defined only in the source file. The
  // destructor casts it back, so nothing else may be stored here.
  RefPtr<IInterface> FRelais;
};

class TGestionASInformationsConnexionServeurSecondaireTS : public TGestionASConnexionServeur {
  NV_CLASSE(TGestionASInformationsConnexionServeurSecondaireTS, TGestionASConnexionServeur);

 public:
  explicit TGestionASInformationsConnexionServeurSecondaireTS(TGestionServeurAdministreSignale* AEntite);
  // Looks the service up on the entity at each call; no proxy is kept between calls.
  bool GetServiceConnexion(RefPtr<IServiceASConnexionServeurSecondaireTS>& AProxy) override;

 protected:
  void Enregistrer() override;
};

// The question of a confirmation, asked later; nothing when the entity went.
class TTraitementDiffereAfficherMessageErreurConnexionControleur : public TTraitementDiffereAbonneEntiteAdministrable {
  NV_CLASSE(TTraitementDiffereAfficherMessageErreurConnexionControleur, TTraitementDiffereAbonneEntiteAdministrable);

 public:
  TTraitementDiffereAfficherMessageErreurConnexionControleur(TGestionASConnexionServeur* AConnexion,
                                                             TypeConfirmationSurConnexion AConfirmations,
                                                             String AQuestion);
  // Asks the question and, on a yes, connects with the stored confirmations.
  void Executer() override;

 private:
  // Not counted: to be used only after EntiteConnue has answered true, since the connection goes
  // with its entity.
  TGestionASConnexionServeur* FConnexion;
  TypeConfirmationSurConnexion FConfirmations;
  // Built when the notification arrived, so the box shows the names and addresses of that moment.
  String FQuestion;
};
