// The demonstration server (ServeurDemonstration.h): its services, its
// switches, its loop.
#include "demonstration/server/ServeurDemonstration.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "administration/InitialisationAdministration.h"
#include "application/update/I_AbonneClientSvcMaj.h"
#include "administration/entities/CleVerificationServeur.h"
#include "administration/remote/I_NotificationCSConfirmationConnexionPosteDifferent.h"
#include "administration/remote/I_NotifieurCSAdministrationApplicatifServeur.h"
#include "administration/remote/I_ServiceASConnexionServeurSecondaireTS.h"
#include "administration/remote/I_ServiceASInfoServeur.h"
#include "administration/remote/I_ServiceASPublicationServiceWeb.h"
#include "administration/remote/I_ServiceAdministrationApplicatifServeur.h"
#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "administration/remote/I_ServiceSecuriteServeurTCP.h"
#include "administration/remote/I_ServiceFournisseurJournalEvenements.h"
#include "application/update/I_ServiceASConfigMaj.h"
#include "application/update/RecensementMiseAJour.h"
#include "communication/InitialisationCommunication.h"
#include "communication/channels/PointDAttacheServeurCompose.h"
#include "communication/channels/PointDAttacheSockets.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/network/AdresseIp.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/interlocutors/SerialisateurParametreCallback.h"
#include "communication/remote/DeclProxyNotification.h"
#include "communication/remote/GestionDonneesAnnexes.h"
#include "database/journalling/I_NotifieurCSCommandesModifications.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/translation/IdentifiantsLangues.h"
#include "communication/security/Chiffreur.h"
#include "communication/security/ClesParDefaut.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "foundation/system/AttenteServicesSansBoucle.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/login/I_ServiceASAuthentification.h"
#include "userbase/login/I_ServiceASAuthentificationAsync.h"
#include "userbase/login/I_ServiceASGestionUtilisateurs.h"
#include "userbase/login/ReponsesDefiLogin.h"
#include "userbase/secrets/Type_SecretAuthentification.h"
#include "userbase/sessions/I_NotificationMessagesServeur.h"
#include "userbase/sessions/Qui.h"
#include "application/information/Version.h"
#include "application/settings/OptionsDebug.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"
#include "foundation/texts/Hexa.h"
#include "platform/core/Format.h"

namespace {

// The opaque data of a login: 16 random bytes, then the user's index once
// identified (4 bytes: a base may let in more than 255 users), then 1 once
// authenticated. Without typed credentials: the 16 bytes and 0.
constexpr size_t kTailleIdentifie = 20;

// Lowest byte first, as UtilisateurDe reads it back: index 258 (0x102) is written 02 01 00 00.
void AjouterIndice(TBytes& ADonnees, uint32_t AIndice) {
  for (int i = 0; i < 4; ++i) ADonnees.push_back(static_cast<uint8_t>(AIndice >> (8 * i)));
}
// The typed login in four calls, whose progress is carried by the opaque data and not by a field
// here. InitialiserLogin gives 16 bytes, IdentifierUtilisateur adds the index (20),
// AuthentifierUtilisateur adds a 1 (21), and SeLoguer takes that length or the 17 bytes of a login
// without typing. A change of one size must be made in each of these methods and in
// kTailleIdentifie.
class TServiceAuthentificationDemo : public TAvecInterfaces<TServiceInvocable, IServiceASAuthentification> {
 public:
  TServiceAuthentificationDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat)
      : TAvecInterfaces(liste), FEtat(etat) {}

  // An empty answer unless SansSaisie is set. Otherwise the opaque data become 17 bytes (16 random
  // ones and a 0) and the answer, encrypted with CleVerification, carries the identifier of the
  // first user. front() needs a user in the list; the constructor puts two there when it is given
  // none.
  TBytes AuthentificationNecessaire(bool, TBytes& ADonneesOpaques) override {
    if (!FEtat.Options.SansSaisie) return {};
    ADonneesOpaques = Aleatoire();
    ADonneesOpaques.push_back(0);  // the first user
    TypeReponseAuthentificationASUtilisateur reponse;
    reponse.IdentUtilisateur = FEtat.Options.Utilisateurs.front().Ident;
    reponse.NecessiteCreationSuperAdministrateur = FEtat.Options.PremierSuperAdministrateur;
    return CreerChiffreurAES(FEtat.CleVerification)->Chiffrer(EncoderReponseAuthentificationAS(reponse));
  }
  // Starts an attempt with 16 fresh bytes; with InterdireLogin the answer is empty instead.
  TBytes InitialiserLogin() override {
    if (FEtat.Options.InterdireLogin) return {};
    return Aleatoire();
  }
  TypeReponseIdentificationUtilisateur IdentifierUtilisateur(TBytes& ADonneesOpaquesLogin,
                                                             const TBytes& AReponseDefiIdentification) override {
    // The console sends no login in clear but a reply computed from it and the opaque data, so
    // each user is tried in turn until one explains the reply. The test must come before
    // AjouterIndice, which lengthens the data the reply was computed from.
    for (size_t i = 0; i < FEtat.Options.Utilisateurs.size(); ++i) {
      const TypeUtilisateurDemonstration& u = FEtat.Options.Utilisateurs[i];
      if (EstReponseDefiIdentification(u.Login, ADonneesOpaquesLogin, AReponseDefiIdentification)) {
        AjouterIndice(ADonneesOpaquesLogin, static_cast<uint32_t>(i));
        TypeReponseIdentificationUtilisateur reponse;
        // The user's own salt goes back to the console, which needs it to compute the same
        // password digest as the one kept in Empreinte.
        reponse.AleaPourEmpreinteMotDePasse = AleaEnHexa(u.Alea);
        return reponse;
      }
    }
    // An unknown login goes on with a made-up user, so that nothing tells it apart.
    AjouterIndice(ADonneesOpaquesLogin, 0xFFFFFFFFu);
    TypeReponseIdentificationUtilisateur reponse;
    reponse.AleaPourEmpreinteMotDePasse = AleaEnHexa(TypeSecretAuthentification::NouvelAlea());
    return reponse;
  }
  TBytes AuthentifierUtilisateur(TBytes& ADonneesOpaquesLogin, const TBytes& AReponseDefiAuthentification) override {
    // The index 0xFFFFFFFF given to an unknown login lies beyond the list, so UtilisateurDe
    // returns null here and the attempt ends at this step.
    const TypeUtilisateurDemonstration* u = UtilisateurDe(ADonneesOpaquesLogin);
    // A refused login leaves its trace (the login typed is never written
    // when it is nobody's: it may be a password typed in the wrong field).
    if (!u) {
      FEtat.Consigner(u"Connexion refusée : identifiant inconnu");
      return {};
    }
    // The verifier is built from the user's login and stored digest, so the password itself is not
    // needed. The reply must decrypt to exactly the 20 opaque bytes of this attempt; a reply
    // computed for another attempt holds other random bytes and is refused.
    RefPtr<IChiffreur> verificateur = CreerVerificateurAuthentification(u->Login, TCompareOptions{}, u->Empreinte);
    TBytes clair;
    if (!verificateur->TryDechiffrer(AReponseDefiAuthentification, clair) || clair != ADonneesOpaquesLogin) {
      FEtat.Consigner(u"Connexion refusée (mot de passe incorrect) : " + u->Login.GetValeur());
      return {};
    }
    // Added after the comparison above, which expects 20 bytes; added earlier, it would make a
    // correct reply fail.
    ADonneesOpaquesLogin.push_back(1);  // authenticated
    TypeReponseAuthentificationASUtilisateur reponse;
    reponse.IdentUtilisateur = u->Ident;
    // Encrypted with the same verifier as the console's reply, so the console reads it with what
    // it derived from the password typed.
    return verificateur->Chiffrer(EncoderReponseAuthentificationAS(reponse));
  }
  bool SeLoguer(const TBytes& ADonneesOpaquesLogin, TypeJetonLogin& AJetonObtenu, String& AMessageRefus) override {
    const bool sansSaisie = FEtat.Options.SansSaisie && ADonneesOpaquesLogin.size() == 17;
    if (!sansSaisie && (ADonneesOpaquesLogin.size() != kTailleIdentifie + 1 || ADonneesOpaquesLogin.back() != 1 ||
                        !UtilisateurDe(TBytes(ADonneesOpaquesLogin.begin(), ADonneesOpaquesLogin.end() - 1)))) {
      AMessageRefus = u"Identifiant ou mot de passe incorrect";
      return false;
    }
    // Tested after the credentials, so the configured refusal is the answer to a login that would
    // otherwise have succeeded; a wrong one gets the message above.
    if (!FEtat.Options.RefusLogin.empty()) {
      AMessageRefus = FEtat.Options.RefusLogin;
      return false;
    }
    // The token goes to the console and is not kept here. What later calls are checked against is
    // the source of the request, recorded in Logues and looked up by VerifierLogin.
    AJetonObtenu = NewGUID();
    const GUID source = FEtat.Interlocuteur->GetIdSourceRequeteEnCours();
    FEtat.Logues[source] = true;
    // UtilisateurDe takes exactly 20 bytes, so the final 1 is cut off before the user is looked
    // up.
    if (const TypeUtilisateurDemonstration* u = sansSaisie ? nullptr : UtilisateurDe(TBytes(
                                                                          ADonneesOpaquesLogin.begin(),
                                                                          ADonneesOpaquesLogin.end() - 1))) {
      FEtat.UtilisateursLogues[source] = u->Ident;
      FEtat.Consigner(u"Connexion : " + u->Login.GetValeur());
    } else {
      // The same user as the one AuthentificationNecessaire named in its answer.
      FEtat.UtilisateursLogues[source] = FEtat.Options.Utilisateurs.front().Ident;
      FEtat.Consigner(u"Connexion sans saisie");
    }
    return true;
  }
  TypeModeDeverrouillageSpecialHebergement GetModeDeverrouillageSpecialHebergement() override { return MDSH_Aucun; }
  TypeEtatBaseUtilisateurPrete BaseUtilisateursPrete() override { return FEtat.Options.BasePrete; }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceASAuthentification>()));
  }

 private:
  // The 16 bytes of a new GUID serve as the random part, different from one attempt to the next.
  static TBytes Aleatoire() {
    const GUID g = NewGUID();
    TBytes octets(16);
    std::memcpy(octets.data(), &g, 16);
    return octets;
  }
  // Reads the index at bytes 16 to 19: 02 01 00 00 gives 258. Another length or an index beyond
  // the list gives null. The pointer aims into Options.Utilisateurs, so it must not be kept across
  // a change of that list, such as the push_back of CreerPremierSuperAdministrateur.
  const TypeUtilisateurDemonstration* UtilisateurDe(const TBytes& ADonnees) const {
    if (ADonnees.size() != kTailleIdentifie) return nullptr;
    uint32_t indice = 0;
    for (int i = 0; i < 4; ++i) indice |= uint32_t{ADonnees[16 + i]} << (8 * i);
    if (indice >= FEtat.Options.Utilisateurs.size()) return nullptr;
    return &FEtat.Options.Utilisateurs[indice];
  }
  TEtatServeurDemonstration& FEtat;
};

// The padlock of a console's tile: the console's login is forgotten at once
// (its next change is refused until it logs in again), and journalled.
class TServiceDeconnexionDemo : public TAvecInterfaces<TServiceInvocable, IServiceASAuthentificationAsync> {
 public:
  TServiceDeconnexionDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat)
      : TAvecInterfaces(liste), FEtat(etat) {}
  void SeDeloguer() override {
    const GUID source = FEtat.Interlocuteur->GetIdSourceRequeteEnCours();
    // erase gives 0 for a console that was not logged in: a second logout then changes nothing and
    // leaves no journal line.
    if (!FEtat.Logues.erase(source)) return;
    String login;
    if (auto it = FEtat.UtilisateursLogues.find(source); it != FEtat.UtilisateursLogues.end()) {
      // The login kept the user's identifier, not the name, so the name is looked up for the
      // journal. When no user has that identifier any more, login stays empty and the line says
      // just "Déconnexion".
      for (const TypeUtilisateurDemonstration& u : FEtat.Options.Utilisateurs)
        if (u.Ident == it->second) login = u.Login.GetValeur();
      FEtat.UtilisateursLogues.erase(it);
    }
    FEtat.Consigner(login.empty() ? String(u"Déconnexion") : u"Déconnexion : " + login);
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(
        TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceASAuthentificationAsync>()));
  }

 private:
  TEtatServeurDemonstration& FEtat;
};

// The first super administrator: created once, with a login nobody has.
class TServiceGestionUtilisateursDemo : public TAvecInterfaces<TServiceInvocable, IServiceASGestionUtilisateurs> {
 public:
  TServiceGestionUtilisateursDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat)
      : TAvecInterfaces(liste), FEtat(etat) {}
  void RecupererOptionsGenerationMotDePasse(int32_t& ATailleMin, TypeOptionsGenerationMotDePasse& AOptions) override {
    ATailleMin = 10;
    AOptions = TypeOptionsGenerationMotDePasse{};
  }
  void CreerPremierSuperAdministrateur(const String&, const String&, const TypeLoginChiffre& ALogin,
                                       const TypeMotDePasseChiffre& AMotDePasse) override {
    FEtat.VerifierLogin();
    // The one flag that opens this method. It is cleared after the first creation, so a second
    // call is refused even with another login.
    if (!FEtat.Options.PremierSuperAdministrateur) throw ESANonAutorise();
    // Checked before anything changes: a login already taken leaves the list and the flag as they
    // were, and the console can try again with another.
    for (const TypeUtilisateurDemonstration& u : FEtat.Options.Utilisateurs)
      if (u.Login.GetValeur() == ALogin.GetValeur()) throw Exception(u"Cet identifiant est déjà utilisé.");
    FEtat.Options.Utilisateurs.push_back(UtilisateurDemonstration(ALogin.GetValeur(), AMotDePasse.GetValeur(), C_IdentAdminServeurAnonyme));
    // Cleared before Consigner, which saves the state: the file then holds the new user and the
    // cleared flag together, and a restart does not offer the creation again.
    FEtat.Options.PremierSuperAdministrateur = false;
    FEtat.Consigner(u"Premier super administrateur créé : " + ALogin.GetValeur());
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceASGestionUtilisateurs>()));
  }

 private:
  TEtatServeurDemonstration& FEtat;
};

// The labels, the stop and the switch for error reports. A change follows the order used by the
// other services too: check the login, change FEtat, then call Consigner. The order matters
// because Consigner also saves the state; a field changed after it would stay out of the file
// until the next operation is journalled.
class TServiceAdministrationDemo : public TAvecInterfaces<TServiceInvocable, IServiceAdministrationApplicatifServeur> {
 public:
  TServiceAdministrationDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat) : TAvecInterfaces(liste), FEtat(etat) {}
  void AffecterLibelles(const String& ANom, const String& ADescriptif) override {
    FEtat.VerifierLogin();
    FEtat.Options.Nom = ANom;
    FEtat.Options.Descriptif = ADescriptif;
    FEtat.Consigner(u"Libellés modifiés : " + ANom);
    // Sent once the change is kept, so that a console that reads GetInformations on receiving it
    // finds the new labels.
    FEtat.Diffuseur<INotifieurCSAdministrationApplicatifServeur>()->SurChangementsLibelles(ANom, ADescriptif);
  }
  void StopperApplication() override {
    FEtat.VerifierLogin();
    FEtat.Consigner(u"Arrêt demandé par une console");
    // Only raises the flag. The loop of Servir sees it at its next pass and then waits a little
    // longer, so the answer to this call can still reach the console.
    FEtat.Fin = true;
  }
  bool GetConfigRapportErreur() override { return FEtat.EnvoiRapportsErreurs; }
  void SetConfigRapportErreur(bool AEnvoyer) override {
    FEtat.VerifierLogin();
    FEtat.EnvoiRapportsErreurs = AEnvoyer;
    FEtat.Consigner(AEnvoyer ? u"Envoi des rapports d'erreur activé" : u"Envoi des rapports d'erreur désactivé");
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceAdministrationApplicatifServeur>()));
  }

 private:
  TEtatServeurDemonstration& FEtat;
};

// The identity of the server, copied from the options at each call, so a label changed by
// AffecterLibelles shows in the next answer. The constructor leaves this service out when SansInfo
// is set.
class TServiceInfoDemo : public TAvecInterfaces<TServiceInvocable, IServiceASInfoServeur> {
 public:
  TServiceInfoDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat) : TAvecInterfaces(liste), FEtat(etat) {}
  TypeInfosServeur GetInformations() override {
    TypeInfosServeur infos;
    infos.Nom = FEtat.Options.Nom;
    infos.Descriptif = FEtat.Options.Descriptif;
    infos.GUID = FEtat.Options.Guid;
    infos.Version = FEtat.Options.Version;
    return infos;
  }

 protected:
  void DefinirProxies() override { AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceASInfoServeur>())); }

 private:
  TEtatServeurDemonstration& FEtat;
};

// Fixed security settings: level 2 and this machine as the one connected
// workstation, enough for a console's cache to show what it read.
class TServiceSecuriteDemo : public TAvecInterfaces<TServiceInvocable, IServiceSecuriteServeurTCP> {
 public:
  explicit TServiceSecuriteDemo(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  void GetParametres(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications, bool& AGererParInterdiction,
                     TypeParametreInterdictionApplication&, TypePlagesIpBlacklistage&) override {
    // The two unnamed parameters are not filled; they keep what they held on entry.
    ANiveauSecurite = 2;
    AFiltrageDesApplications = true;
    AGererParInterdiction = false;
  }
  TypeListePostesConnectes GetListePostesConnectes() override {
    TypeIPPosteConnecte poste;
    poste.IP = {127, 0, 0, 1};
    poste.IdentifiantMachine = u"POSTE-ESSAI";
    return TypeListePostesConnectes{poste};
  }
  TypeDatesSaturation GetDatesSaturation() override { return {}; }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceSecuriteServeurTCP>()));
  }
};

// Remote administration as a state it keeps: off on 0.0.0.0:21290 and
// 127.0.0.1 alone allowed by default; the message tells the state.
class TServiceAdministrationDistanceDemo : public TAvecInterfaces<TServiceInvocable, IServiceASAdministrationDistance> {
 public:
  TServiceAdministrationDistanceDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat)
      : TAvecInterfaces(liste), FEtat(etat) {}
  void InitialiserParametres() override {
    FEtat.AdministrationDistanceParDefaut();
    FEtat.Consigner(u"Administration à distance réinitialisée");
  }
  void GetParametresAdministration(TypeParametresAdministrationDistance& AParametres, TypePlagesIp& APlagesIp,
                                   String& AMessage) override {
    AParametres = FEtat.AdministrationDistance;
    APlagesIp = FEtat.PlagesIp;
    AMessage = AParametres.Activer ? u"Administration à distance active" : u"Administration à distance inactive";
  }
  void SetParametresAdministration(bool AActiver, const String& AAdresseEcoute, uint16_t APortTCP) override {
    FEtat.AdministrationDistance = {AActiver, AAdresseEcoute, APortTCP};
    // The filter that judges incoming TCP peers works on its own copy of the switch and the
    // ranges, so storing the new settings is not enough: they have to be published to it.
    FEtat.PublierAdministrationDistance();
    FEtat.Consigner(Format(u"Administration à distance %s sur %s:%d",
                           {String(AActiver ? u"active" : u"inactive"), AAdresseEcoute, static_cast<int64_t>(APortTCP)}));
  }
  void AffecterPlagesIpAutorisees(const TypePlagesIp& APlagesIp) override {
    FEtat.PlagesIp = APlagesIp;
    FEtat.PublierAdministrationDistance();
    FEtat.Consigner(u"Plages d'adresses autorisées modifiées");
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceASAdministrationDistance>()));
  }

 private:
  TEtatServeurDemonstration& FEtat;
};

// A web service played by state alone: its methods change fields of FEtat and open no web port.
// Publishing depends on TServiceConnexionDemo, which marks the base as loaded when the server
// connects to its controller and empties InfosEtat when it disconnects.
class TServicePublicationDemo : public TAvecInterfaces<TServiceInvocable, IServiceASPublicationServiceWeb> {
 public:
  TServicePublicationDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat) : TAvecInterfaces(liste), FEtat(etat) {}
  void GetInfos(TypeInfosEtatServiceWeb& AInfosEtat, TypeParametresPublication& AParametresPublication,
                TypeParametresServiceWeb& AParametresServiceWeb) override {
    AInfosEtat = FEtat.InfosEtat;
    AParametresPublication = FEtat.ParametresPublication;
    AParametresServiceWeb = FEtat.ParametresServiceWeb;
  }
  void SetTailleLimite(int32_t ATailleLimite) override {
    FEtat.VerifierLogin();
    // Zero and negative sizes are refused before the field changes, so the limit in force stays.
    if (ATailleLimite <= 0) throw Exception(u"La taille limite doit être positive.");
    FEtat.ParametresServiceWeb.TailleLimite = ATailleLimite;
    FEtat.Consigner(Format(u"Taille limite : %d", {static_cast<int64_t>(ATailleLimite)}));
    FEtat.EnvoyerMessage(Format(u"Taille limite modifiée : %d", static_cast<int64_t>(ATailleLimite)), u"Service web",
                         false);
  }
  void SetAppliquerTailleLimite(bool AAppliquer) override {
    FEtat.VerifierLogin();
    FEtat.ParametresServiceWeb.AppliquerTailleLimite = AAppliquer;
    FEtat.Consigner(AAppliquer ? u"Taille limite appliquée" : u"Taille limite ignorée");
    FEtat.EnvoyerMessage(AAppliquer ? u"Taille limite appliquée" : u"Taille limite ignorée", u"Service web", false);
  }
  void SetDiffererErreur401(bool ADifferer) override {
    FEtat.VerifierLogin();
    FEtat.ParametresServiceWeb.DiffererErreur401 = ADifferer;
    FEtat.Consigner(ADifferer ? u"Erreur 401 différée" : u"Erreur 401 immédiate");
  }
  void Publier() override {
    FEtat.VerifierLogin();
    // BaseChargee is set by SeConnecter, or by Appliquer when the kept state was connected.
    // Without that step there is nothing to publish.
    if (!FEtat.InfosEtat.BaseChargee) throw Exception(u"Aucune base n'est chargée.");
    FEtat.InfosEtat.Publie = true;
    FEtat.Consigner(u"Base publiée");
    FEtat.EnvoyerMessage(u"Base publiée", u"Service web", false);
  }
  void ArreterPublication() override {
    FEtat.VerifierLogin();
    // The base stays loaded, so Publier can follow without a new connection to the controller.
    FEtat.InfosEtat.Publie = false;
    FEtat.Consigner(u"Publication arrêtée");
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceASPublicationServiceWeb>()));
  }

 private:
  TEtatServeurDemonstration& FEtat;
};

// The link to a controller, also played by state alone: SeConnecter opens no connection and checks
// the account against this server's own users. The address and port are kept and shown to the
// consoles, but nothing here dials them.
class TServiceConnexionDemo : public TAvecInterfaces<TServiceInvocable, IServiceASConnexionServeurSecondaireTS> {
 public:
  TServiceConnexionDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat) : TAvecInterfaces(liste), FEtat(etat) {}
  TypeParametresConnexion GetParametresConnexion() override { return FEtat.ParametresConnexion; }
  TypeInfosEtatInformationsConnexion GetInfosEtatConnexion() override { return FEtat.EtatConnexion; }
  void InitialiserParametres() override {
    FEtat.VerifierLogin();
    FEtat.ParametresConnexion = TypeParametresConnexion{};
    // The same port as the constructor sets, so a reset leads back to the settings of a new
    // server, with an empty structure otherwise.
    FEtat.ParametresConnexion.PortTcp = 21200;
    FEtat.Consigner(u"Paramètres de connexion réinitialisés");
  }
  void SetAdresseIP(const String& AAdresse) override {
    FEtat.VerifierLogin();
    FEtat.ParametresConnexion.AdresseIp = AAdresse;
    FEtat.Consigner(u"Adresse du contrôleur : " + AAdresse);
  }
  void SetPortTCP(uint16_t APort) override {
    FEtat.VerifierLogin();
    FEtat.ParametresConnexion.PortTcp = APort;
    FEtat.Consigner(Format(u"Port du contrôleur : %d", {static_cast<int64_t>(APort)}));
  }
  void SeConnecter(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse,
                   const TypeConfirmationSurConnexion&) override {
    FEtat.VerifierLogin();
    // The password is hashed with the salt of the user whose login matches and compared with the
    // stored digest. Since connu is tested first, no further digest is computed once a user has
    // matched. A failure raises before any field changes, so an existing connection is kept as it
    // was.
    bool connu = false;
    for (const TypeUtilisateurDemonstration& u : FEtat.Options.Utilisateurs)
      connu = connu || (u.Login.GetValeur() == ALogin.GetValeur() &&
                        TypeSecretAuthentification::CalculerEmpreinte(AMotDePasse, u.Alea, false).MemeValeurQue(u.Empreinte));
    if (!connu) throw ESAEchecAuthentification();
    FEtat.EtatConnexion.Actif = true;
    FEtat.EtatConnexion.Connecte = true;
    // Connecting stands for loading the base, which Publier requires. Appliquer sets these same
    // four fields again after a restart; a change here has to be made there too.
    FEtat.InfosEtat.BaseChargee = true;
    FEtat.InfosEtat.NomBaseAssociee = u"Base d'essai";
    FEtat.Consigner(u"Connecté au contrôleur");
    // Without the test on Publie, connecting again while published would journal a second
    // publication that did not happen.
    if (FEtat.Options.PublierALaConnexion && !FEtat.InfosEtat.Publie) {
      FEtat.InfosEtat.Publie = true;
      FEtat.Consigner(u"Base publiée");
    }
  }
  void SeDeconnecter() override {
    FEtat.VerifierLogin();
    // Both structures go back to their initial values: without a controller there is no base, and
    // without a base no publication.
    FEtat.EtatConnexion = TypeInfosEtatInformationsConnexion{};
    FEtat.InfosEtat = TypeInfosEtatServiceWeb{};
    FEtat.Consigner(u"Déconnecté du contrôleur");
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceASConnexionServeurSecondaireTS>()));
  }

 private:
  TEtatServeurDemonstration& FEtat;
};

// Its update client, as a console's "Mise à jour automatique" tab sees it:
// connected to its update service, its settings and the best version a
// console told it kept with the state, changed only by a logged-in console.
// The update service offers `Options.VersionProposee` (none unless given), found
// by itself and when asked; downloading
// it is instant, and installing it is journalled only (the demonstration
// keeps its program, the version stays offered). With automatic update at a
// fixed hour, the offered version is scheduled for that hour. What it did is
// in its own journal, read page by page.
class TServiceConfigMajDemo : public TAvecInterfaces<TServiceInvocable, IServiceASConfigMaj> {
 public:
  TServiceConfigMajDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat)
      : TAvecInterfaces(liste), FEtat(etat) {}
  void GetInformations(TypeParamClientSvcMaj& AParam, bool& AConnecte, TypeVersion& AMeilleureVersion) override {
    AParam = FEtat.ParamMaj;
    AConnecte = true;
    // Until a console tells it another, the best version is the one its update service offers (it found
    // it by itself): the tab then offers its search.
    AMeilleureVersion = !FEtat.MeilleureVersionMaj.EstVide() ? FEtat.MeilleureVersionMaj
                        : Proposee()                         ? FEtat.Options.VersionProposee
                                                             : TypeVersion();
  }
  void SetParam(const TypeParamClientSvcMaj& AParam) override {
    FEtat.VerifierLogin();
    // The hour is in minutes since midnight, 0 to 1439: 1439 is 23:59, and 1440 would already be
    // the next day. MajProgrammee relies on this range in its own calculation.
    if (AParam.HeureMaj < 0 || AParam.HeureMaj >= 1440)
      throw Exception(Format(u"Heure de mise à jour incorrecte : %d", {AParam.HeureMaj}));
    // Only a change is a modification worth its journal line.
    if (AParam == FEtat.ParamMaj) return;
    FEtat.ParamMaj = AParam;
    char heure8[8];
    // For 150 minutes, 150 / 60 gives 2 and 150 % 60 gives 30, hence "02:30". The range checked
    // above keeps both numbers to two digits, so the text fits the 8 bytes.
    std::snprintf(heure8, sizeof heure8, "%02d:%02d", static_cast<int>(AParam.HeureMaj / 60),
                  static_cast<int>(AParam.HeureMaj % 60));
    const String heure = FromUtf8(heure8);
    // The automatic option is looked at first: a fixed hour set without it is still journalled as
    // automatic update switched off. With both, the hour is named; with the automatic option
    // alone, the update is said to run as soon as possible.
    const String texte =
        !AParam.OptionsMaj.Contains(osmMajAutomatique) ? String(u"Mise à jour automatique désactivée")
        : AParam.OptionsMaj.Contains(osmMajHeureFixe)  ? u"Mise à jour automatique à " + heure
                                                       : String(u"Mise à jour automatique dès que possible");
    // Two journals receive the change: Journaliser writes the detail to the update client's own,
    // while Consigner writes to the operations journal and saves the state.
    Journaliser(texte);
    FEtat.Consigner(u"Options de mise à jour modifiées");
  }
  void SetMeilleureVersion(const TypeVersion& AVersion) override {
    FEtat.VerifierLogin();
    // The version already known causes no journal line and no save. An empty version is a valid
    // value: it makes GetInformations go back to the version offered.
    if (AVersion == FEtat.MeilleureVersionMaj) return;
    FEtat.MeilleureVersionMaj = AVersion;
    FEtat.Consigner(u"Meilleure version connue : " + (AVersion.EstVide() ? String(u"aucune") : AVersion.EnChaine()));
  }
  void ChercherDerniereVersionEx(bool, TypeVersion& AVersion) override {
    // With nothing newer on offer the answer is the server's own version, not an empty one, so a
    // console that compares the two finds no update.
    AVersion = Proposee() ? FEtat.Options.VersionProposee : FEtat.Options.Version;
    Journaliser(Proposee() ? u"Recherche d'une nouvelle version : version " + AVersion.EnChaine() + u" disponible"
                           : String(u"Recherche d'une nouvelle version : aucune version plus récente"));
  }
  bool VersionDisponible(const TypeVersion& AVersion) override {
    // The test for an empty version comes first because VersionTelechargeeMaj is itself empty
    // until something is downloaded, and two empty versions would otherwise count as a match.
    return !AVersion.EstVide() && AVersion == FEtat.VersionTelechargeeMaj;
  }
  void TelechargerVersion(const TypeVersion& AVersion) override {
    FEtat.VerifierLogin();
    // Refuses a version other than the one on offer before anything is recorded.
    VerifierProposee(AVersion);
    // A single version is remembered: downloading another replaces it, and VersionDisponible then
    // answers false for the earlier one. It is part of the kept state, so it is still there after
    // a restart.
    FEtat.VersionTelechargeeMaj = AVersion;
    Journaliser(u"Version " + AVersion.EnChaine() + u" téléchargée");
    FEtat.Consigner(u"Version " + AVersion.EnChaine() + u" téléchargée");
  }
  int32_t NombreAutresClientsDeMemeExecutable() override { return 0; }
  void InstallerVersion(const TypeVersion& AVersion) override {
    FEtat.VerifierLogin();
    VerifierProposee(AVersion);
    // Downloading has to come first. A version that is offered but not yet downloaded passes the
    // check above and is stopped here.
    if (!VersionDisponible(AVersion)) throw Exception(u"La version " + AVersion.EnChaine() + u" n'est pas téléchargée.");
    Journaliser(u"Installation de la version " + AVersion.EnChaine() +
                u" demandée : le serveur de démonstration garde son programme (version " +
                FEtat.Options.Version.EnChaine() + u")");
    FEtat.Consigner(u"Installation de la version " + AVersion.EnChaine() + u" demandée");
  }
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const String&) override { return true; }
  String GetJournal(const std::vector<String>& ACategories, int32_t APage) override {
    // The journal is made by Ouvrir, and only with the ConfigMaj option; until then the pointer is
    // null.
    if (!FEtat.JournalMaj) throw Exception(u"Journal indisponible.");
    return FEtat.JournalMaj->GetJournalXml(ACategories, APage);
  }
  bool ArretPossiblePourDemandeMaj(String&) override { return true; }
  void Demarrer() override {}
  void AttendreConnexionServiceMaj() override {}
  // Within two hours of the fixed hour, with automatic update at that hour
  // and a version offered: the update is scheduled (as the update client's
  // notifier answers it), the last five minutes its short notice.
  bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenre, TypeVersion& AVersion,
                     int32_t& ASecondes, TypeNatureDelaiAvantMaj& ANature) override {
    // Emptied at once, so a caller that gets false does not read an old version. The other output
    // parameters are filled only when the answer is true.
    AVersion = TypeVersion();
    const TypeParamClientSvcMaj& p = FEtat.ParamMaj;
    if (!Proposee() || !p.OptionsMaj.Contains(osmMajAutomatique) || !p.OptionsMaj.Contains(osmMajHeureFixe))
      return false;
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    localtime_r(&maintenant, &local);
    // Seconds since local midnight, in the time zone of the machine, because the fixed hour is a
    // local one.
    const int64_t depuisMinuit = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // For an hour set to 150 (02:30, 9000 seconds): at 01:00 the difference is 9000 - 3600 = 5400,
    // so the update is scheduled. At 02:32 it is -120, still announced with a negative delay. At
    // 02:33 it reaches -180, and the next line turns it into 86220, tomorrow's update.
    int64_t restant = int64_t{p.HeureMaj} * 60 - depuisMinuit;
    // The moment passed three minutes ago or more: tomorrow's.
    if (restant <= -180) restant += 24 * 3600;
    // Adding the day also handles midnight: for 00:30 (1800 seconds) seen at 23:30 (84600), -82800
    // + 86400 gives 3600, within the two hours. Exactly 7200 is still announced.
    if (restant > 7200) return false;
    AProduit = PNV_TS;
    AGenre = GANV_ServiceWeb;
    AVersion = FEtat.Options.VersionProposee;
    ASecondes = static_cast<int32_t>(restant);
    // 300 seconds or less is the short notice, which includes the negative delays of the three
    // minutes after the hour.
    ANature = restant <= 300 ? ndmDelaiCourt : ndmDelaiLong;
    return true;
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceASConfigMaj>()));
  }

 private:
  // A version is on offer when one was given and it is strictly newer than the server's own; the
  // same version or an older one counts as none. The search, the download, the installation and
  // the schedule go through this one test, so they agree with each other.
  bool Proposee() const {
    return !FEtat.Options.VersionProposee.EstVide() && FEtat.Options.VersionProposee > FEtat.Options.Version;
  }
  void VerifierProposee(const TypeVersion& AVersion) const {
    if (!Proposee() || !(AVersion == FEtat.Options.VersionProposee))
      throw Exception(u"La version " + AVersion.EnChaine() + u" n'est pas proposée par le service de mise à jour.");
  }
  void Journaliser(const String& ATexte) {
    // Without a journal the line is dropped and the operation goes on; the journal does not exist
    // before Ouvrir.
    if (FEtat.JournalMaj) FEtat.JournalMaj->Ecrire({u"HIST"}, 0, ATexte);
  }
  TEtatServeurDemonstration& FEtat;
};

// The operations journal the consoles read.
class TServiceJournalDemo : public TAvecInterfaces<TServiceInvocable, IServiceFournisseurJournalEvenements> {
 public:
  TServiceJournalDemo(TListeProxiesServicesInvocables* liste, TEtatServeurDemonstration& etat)
      : TAvecInterfaces(liste), FEtat(etat) {}
  String GetJournal(const std::vector<String>& ACategories, int32_t APage) override {
    // Null until Ouvrir has made the journal; the console then gets an error rather than an empty
    // page.
    if (!FEtat.JournalServi) throw Exception(u"Journal indisponible.");
    return FEtat.JournalServi->GetJournalXml(ACategories, APage);
  }
  String GetExtractionJournal(const std::vector<String>& ADescripteur) override {
    if (!FEtat.JournalServi) throw Exception(u"Journal indisponible.");
    return FEtat.JournalServi->GetExtractionJournal(ADescripteur);
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(
        TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceFournisseurJournalEvenements>()));
  }

 private:
  TEtatServeurDemonstration& FEtat;
};

// The notification interfaces through which the server speaks to its consoles, declared by Ouvrir
// before it connects. An interface that FEtat.Diffuseur is to broadcast on must be in this list,
// as are the messages and the label changes sent in this code.
class TDeclNotificationsServeurDemo : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override {
    DeclarerProxyInterface(*TInterfaceDistante<INotificationMessagesServeur>::TypeInterface());
    DeclarerProxyInterface(*TInterfaceDistante<INotifieurCSAdministrationApplicatifServeur>::TypeInterface());
    DeclarerProxyInterface(*TInterfaceDistante<INotificationCSConfirmationConnexionPosteDifferent>::TypeInterface());
    DeclarerProxyInterface(*TInterfaceDistante<IFabriqueProgressionAsync>::TypeInterface());
    DeclarerProxyInterface(*TInterfaceDistante<IAbonneClientSvcMaj>::TypeInterface());
  }
};

// Where the user base is served: its modification commands, for the consoles' copies.
class TDeclNotificationsBaseDemo : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override {
    // This interface is registered here, just before its declaration, since this class is used
    // only when the server gives its user base (function 8, tested in Ouvrir).
    RecenserInterfaceDistante<INotifieurCSCommandesModifications>();
    DeclarerProxyInterface(*TInterfaceDistante<INotifieurCSCommandesModifications>::TypeInterface());
  }
};

// Follows the consoles as they come and go: prepares the channel of a new one, forgets the logins
// of one that leaves, and holds back notifications from those not logged in. It sends nothing
// itself; the greetings it counts in MessagesEnAttente are sent by the loop of Servir.
class TAbonneServeurDemo : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonneServeurDemo(TEtatServeurDemonstration& etat) : FEtat(etat) {}
  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    // An interlocutor that is not the image of a remote one is left alone, as is a null one.
    if (!AInterlocuteur || !AInterlocuteur->EstImage()) return;
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(AInterlocuteur.get(), CleCanalParDefaut());
    // SIGKILL cannot be caught, so the process dies at once, without Fermer, destructors or a last
    // save: what a console sees of a server that crashes just after it connected.
    if (FEtat.Options.PlanterALaConnexion) ::raise(SIGKILL);
    // Only counted here and sent from a later pass of Servir. The counts add up: with 3 messages
    // per connection, two consoles arriving before that pass make 6.
    MessagesEnAttente += FEtat.Options.MessagesALaConnexion;
  }
  void SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) override {
    // Logins are kept by request source: the console's own interlocutor,
    // which its image here names as its target (its own identifier is local).
    if (AInterlocuteur && AInterlocuteur->EstImage()) {
      // The same key as in SeLoguer, where it is the source of the request. All three tables are
      // cleared, the controller's logins included, so nothing remains of a console that has gone.
      FEtat.Logues.erase(AInterlocuteur->GetIdCible());
      FEtat.UtilisateursLogues.erase(AInterlocuteur->GetIdCible());
      FEtat.LoguesControleur.erase(AInterlocuteur->GetIdCible());
    }
  }
  // A notification goes to each console's own interlocutor (`AIdCible`, the
  // source of its requests, by which its login is kept); a console that has
  // not logged in gets none of those kept to the logged-in ones.
  void SurEnvoiNotification(RefPtr<IInterlocuteur>, const GUID& AIdCible, int32_t, bool& AAutoriser) override {
    // AAutoriser is lowered but not raised here: a refusal already decided before this call
    // stands. A login to either the server or its controller is enough to receive.
    if (FEtat.NotificationsAuxLoguesSeulement && !FEtat.Logues.count(AIdCible) && !FEtat.LoguesControleur.count(AIdCible))
      AAutoriser = false;
  }
  int32_t MessagesEnAttente = 0;

 private:
  TEtatServeurDemonstration& FEtat;
};

// Gives at least one part, and keeps empty ones: "a::b" gives "a", "" and "b", and an empty text
// gives one empty part. Callers that count the parts rely on this.
std::vector<String> SeparerTexte(const String& ATexte, char16_t ASeparateur) {
  std::vector<String> parties(1);
  for (char16_t c : ATexte) {
    if (c == ASeparateur)
      parties.emplace_back();
    else
      parties.back() += c;
  }
  return parties;
}

}  // namespace

// ---------------------------------------------------------------------------

void RecenserServeurDemonstration() {
  // The program's main calls this and so does the server's constructor, so the registrations made
  // here have to bear being repeated.
  RecenserSerialisation();
  RecenserCommunication();
  RecenserUserbase();
  RecenserAdministration();
  RecenserMiseAJour();
}

// Reads one option and returns false for one it does not know, without having called AValeur, so
// the caller can still try the option itself. AValeur is called once, and only in the branches
// that take a value, because asking for it may use up the next argument.
bool LireOptionServeurDemonstration(const std::string& AOption, const std::function<String()>& AValeur,
                                    TypeOptionsServeurDemonstration& AOptions, bool& AUtilisateursDonnes) {
  if (AOption == "--tube") AOptions.Tube = AValeur();
  else if (AOption == "--guid") AOptions.Guid = AValeur();
  else if (AOption == "--nom") AOptions.Nom = AValeur();
  else if (AOption == "--descriptif") AOptions.Descriptif = AValeur();
  else if (AOption == "--version") {
    std::vector<uint32_t> numeros;
    for (const String& n : SeparerTexte(AValeur(), u'.')) numeros.push_back(static_cast<uint32_t>(std::stoul(ToUtf8(n))));
    AOptions.Version = TypeVersion::Create(std::move(numeros));
  } else if (AOption == "--sans-info") AOptions.SansInfo = true;
  else if (AOption == "--config-maj") AOptions.ConfigMaj = true;
  else if (AOption == "--base-prete") {
    const String v = AValeur();
    if (v == u"prete") AOptions.BasePrete = EBUP_Prete;
    else if (v == u"attente") AOptions.BasePrete = EBUP_EnAttente;
    else if (v == u"non-connecte") AOptions.BasePrete = EBUP_NonConnecte;
    else throw Exception(u"--base-prete attend prete, attente ou non-connecte");
  } else if (AOption == "--sans-saisie") AOptions.SansSaisie = true;
  else if (AOption == "--premier-super-administrateur") AOptions.PremierSuperAdministrateur = true;
  else if (AOption == "--interdire-login") AOptions.InterdireLogin = true;
  else if (AOption == "--refuser-login") AOptions.RefusLogin = AValeur();
  else if (AOption == "--messages") AOptions.MessagesALaConnexion = std::stoi(ToUtf8(AValeur()));
  else if (AOption == "--planter-apres-connexion") AOptions.PlanterALaConnexion = true;
  else if (AOption == "--utilisateur") {
    const std::vector<String> parties = SeparerTexte(AValeur(), u':');
    // The parts are split at every colon, so a password that contains one gives four parts and is
    // refused here.
    if (parties.size() != 3) throw Exception(u"Utilisateur attendu sous la forme LOGIN:MOTDEPASSE:IDENT");
    // The first user given replaces the default ones, the next are added to it. The flag belongs
    // to the caller and must be the same variable from one option to the next; otherwise each user
    // would erase the one before.
    if (!AUtilisateursDonnes) AOptions.Utilisateurs.clear();
    AUtilisateursDonnes = true;
    // The word "admin" stands for the administrator's identifier; another value has to be a
    // number, or stoul raises before the user is added.
    const uint32_t ident = parties[2] == u"admin" ? C_IdentAdminServeurAnonyme
                                                 : static_cast<uint32_t>(std::stoul(ToUtf8(parties[2])));
    AOptions.Utilisateurs.push_back(UtilisateurDemonstration(parties[0], parties[1], ident));
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------

void TEtatServeurDemonstration::EnvoyerMessage(const String& AMessage, const String& ATitre, bool AHtml) {
  // Offered to the connected consoles through the notification interface; SurEnvoiNotification
  // then decides, console by console, whether it may go out.
  Diffuseur<INotificationMessagesServeur>()->SurAjoutMessage(AMessage, ATitre, AHtml);
}

// Looks up the source of the call being served among those recorded by SeLoguer, so it has a
// meaning only inside a call from a console. It raises when the source is unknown: services call
// it before changing anything, and a refused call then leaves only its count and a journal line.
void TEtatServeurDemonstration::VerifierLogin() {
  if (!Logues.count(Interlocuteur->GetIdSourceRequeteEnCours())) {
    ++RefusSansLogin;
    ConsignerRefus(u"console non identifiée");
    throw ESANonAutorise(LoadResString(SConsoleNonIdentifieeDemonstration));
  }
}

void TEtatServeurDemonstration::ConsignerRefus(const String& AMotif) { Consigner(u"Refusé : " + AMotif); }

namespace {

// The languages the console's call in progress carried (its annex data set
// them as the serving thread's own), by their locale names.
String LanguesDeLAppel() {
  String noms;
  // The names are joined by ", " in the order of the thread's list; a language without a locale
  // name appears as its number. Without any language the text is empty.
  for (uint16_t langue : LanguesUI()->GetLanguesUIThread()) {
    String nom;
    if (!NomLocaleDeLangue(langue, nom)) nom = IntToStr(langue);
    noms += (noms.empty() ? u"" : u", ") + nom;
  }
  return noms;
}

}  // namespace

// The end of nearly every operation: it adds the line to the journal in memory, writes it to the
// journal the consoles read, and saves the whole state. The caller must have finished its changes
// first, since the save takes the fields as they are now.
void TEtatServeurDemonstration::Consigner(const String& AOperation) {
  Journal.push_back({DateJournalDemonstration(), AOperation, LanguesDeLAppel()});
  // One entry comes in per call, so removing the oldest one is enough to come back to the limit.
  if (Journal.size() > kMaxEntreesJournalDemonstration) Journal.erase(Journal.begin());
  // Without ConserverEtat there is no storage: the line stays in memory, and neither the served
  // journal nor a file is written.
  if (!Stockage) return;
  if (JournalServi) JournalServi->Ecrire({u"HIST"}, 0, AOperation);
  try {
    Stockage->Enregistrer(Persistant());
  } catch (const std::exception& e) {
    // A save that fails is reported on the standard error and does not go up to the console: the
    // operation has been done in memory, and the next call tries to save again.
    std::fprintf(stderr, "%s\n", e.what());
  }
}

void TEtatServeurDemonstration::AdministrationDistanceParDefaut() {
  AdministrationDistance = {false, u"0.0.0.0", 21290};
  PlagesIp = {};
  // A range is a first and a last address; the same one twice allows this single address.
  PlagesIp.PlagesIpv4.push_back({{127, 0, 0, 1}, {127, 0, 0, 1}});
  PublierAdministrationDistance();
}

// The switch and the ranges change under one lock, so Autorise cannot combine the new switch with
// the old ranges when a peer arrives during a change.
void TFiltreAdministrationDistance::Publier(bool AActive, const TypePlagesIp& APlages) {
  std::lock_guard verrou(FVerrou);
  FActive = AActive;
  FPlages = APlages;
}

// Decides whether a TCP peer may connect. It refuses when remote administration is off, when the
// address is in no range, and when the family is neither IPv4 nor IPv6; with empty ranges nobody
// gets in.
bool TFiltreAdministrationDistance::Autorise(const sockaddr_storage& APair) const {
  std::lock_guard verrou(FVerrou);
  if (!FActive) return false;
  auto dansIpv4 = [&](const TypeIpv4& adresse) {
    for (const auto& plage : FPlages.PlagesIpv4)
      if (ComparerIpv4Plage(adresse, plage) == 0) return true;
    return false;
  };
  if (APair.ss_family == AF_INET) {
    TypeIpv4 adresse;
    // The address is already in network order, so its four bytes copied as they are read a, b, c,
    // d, the order of TypeIpv4.
    std::memcpy(adresse.data(), &reinterpret_cast<const sockaddr_in&>(APair).sin_addr, 4);
    return dansIpv4(adresse);
  }
  if (APair.ss_family != AF_INET6) return false;
  TypeIpv6 adresse;
  std::memcpy(adresse.data(), &reinterpret_cast<const sockaddr_in6&>(APair).sin6_addr, 16);
  // An IPv4 peer of an IPv6 socket (::ffff:a.b.c.d) is judged as IPv4.
  static constexpr uint8_t kPrefixeIpv4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(adresse.data(), kPrefixeIpv4, 12) == 0) {
    TypeIpv4 ipv4;
    std::memcpy(ipv4.data(), adresse.data() + 12, 4);
    return dansIpv4(ipv4);
  }
  for (const auto& plage : FPlages.PlagesIpv6)
    if (ComparerIpv6Plage(adresse, plage) == 0) return true;
  return false;
}

// The picture of the state that goes to the file, with Appliquer as its counterpart: a field to be
// kept has to be added in both. Of the connection and the publication only two flags are taken,
// and the rest is rebuilt. The logins of the consoles are left out, so they log in again after a
// restart.
TypeEtatPersistantDemonstration TEtatServeurDemonstration::Persistant() const {
  TypeEtatPersistantDemonstration etat;
  etat.Guid = Options.Guid;
  etat.Nom = Options.Nom;
  etat.Descriptif = Options.Descriptif;
  etat.Utilisateurs = Options.Utilisateurs;
  etat.PremierSuperAdministrateur = Options.PremierSuperAdministrateur;
  etat.ParametresServiceWeb = ParametresServiceWeb;
  etat.ParametresPublication = ParametresPublication;
  etat.Publie = InfosEtat.Publie;
  etat.Connecte = EtatConnexion.Connecte;
  etat.ParametresConnexion = ParametresConnexion;
  etat.AdministrationDistance = AdministrationDistance;
  etat.PlagesIp = PlagesIp;
  etat.EnvoiRapportsErreurs = EnvoiRapportsErreurs;
  etat.Journal = Journal;
  etat.ParamMaj = ParamMaj;
  etat.MeilleureVersionMaj = MeilleureVersionMaj;
  etat.VersionTelechargeeMaj = VersionTelechargeeMaj;
  return etat;
}

void TEtatServeurDemonstration::Appliquer(const TypeEtatPersistantDemonstration& AEtat) {
  // A kept state without an identifier leaves the one the constructor chose. The other values have
  // no such test and replace those of the options, even by empty ones.
  if (!AEtat.Guid.empty()) Options.Guid = AEtat.Guid;
  Options.Nom = AEtat.Nom;
  Options.Descriptif = AEtat.Descriptif;
  Options.Utilisateurs = AEtat.Utilisateurs;
  Options.PremierSuperAdministrateur = AEtat.PremierSuperAdministrateur;
  ParametresServiceWeb = AEtat.ParametresServiceWeb;
  ParametresPublication = AEtat.ParametresPublication;
  ParametresConnexion = AEtat.ParametresConnexion;
  AdministrationDistance = AEtat.AdministrationDistance;
  PlagesIp = AEtat.PlagesIp;
  EnvoiRapportsErreurs = AEtat.EnvoiRapportsErreurs;
  // Comes after the switch and the ranges are both restored; published earlier, the filter would
  // go on judging by the previous values.
  PublierAdministrationDistance();
  Journal = AEtat.Journal;
  ParamMaj = AEtat.ParamMaj;
  MeilleureVersionMaj = AEtat.MeilleureVersionMaj;
  VersionTelechargeeMaj = AEtat.VersionTelechargeeMaj;
  // Connected to its controller, its base is loaded again.
  EtatConnexion = TypeInfosEtatInformationsConnexion{};
  // Reset even when the state was not connected, so nothing of the earlier state survives. Publie
  // is taken over only with a connection, in line with Publier, which demands a loaded base.
  InfosEtat = TypeInfosEtatServiceWeb{};
  if (AEtat.Connecte) {
    EtatConnexion.Actif = true;
    EtatConnexion.Connecte = true;
    InfosEtat.BaseChargee = true;
    InfosEtat.NomBaseAssociee = u"Base d'essai";
    InfosEtat.Publie = AEtat.Publie;
  }
}

// ---------------------------------------------------------------------------

struct TServeurDemonstration::TOptionsDynamiques {
  // The dynamic options service receives the address of this member, so it must not move while
  // that service exists; the structure is therefore held on the heap.
  TOptionsWrapperDebugAS Debug;
};

// Builds the server without opening it: the default state first, then the wait object, the pipe's
// endpoint, the connector and the interlocutor, and last the subscriber and the services, which
// need the interlocutor's list. Nothing is reachable before Ouvrir. ConserverEtat belongs between
// the two, since it replaces the defaults set here and gives Ouvrir the folder of its journals.
TServeurDemonstration::TServeurDemonstration(TypeOptionsServeurDemonstration AOptions,
                                             int32_t AFonctionsSupplementaires) {
  RecenserServeurDemonstration();
  FEtat.Options = std::move(AOptions);
  // Given once per server object when the options hold none; with a kept state, Appliquer puts the
  // earlier identifier back.
  if (FEtat.Options.Guid.empty()) FEtat.Options.Guid = GUIDToString(NewGUID());
  // Keeps the list from being empty, which the login without typing relies on when it takes the
  // first user.
  if (FEtat.Options.Utilisateurs.empty())
    FEtat.Options.Utilisateurs = {UtilisateurDemonstration(u"admin", u"admin", C_IdentAdminServeurAnonyme),
                                  UtilisateurDemonstration(u"lecteur", u"lecteur", 7)};
  FEtat.CleVerification = CleVerificationServeurAdministre();
  FEtat.ParametresServiceWeb.Port = 80;
  FEtat.ParametresServiceWeb.TailleLimite = 4 * 1024 * 1024;
  FEtat.ParametresServiceWeb.AppliquerTailleLimite = true;
  FEtat.ParametresPublication.PortTcpEcoute = 80;
  FEtat.ParametresPublication.Racine = u"sw";
  // The machine's name: the public URL a console builds without a public address.
  char hote[256] = {};
  // The length passed leaves out the last byte, which stays zero, so the text is terminated even
  // if the name was cut. On failure the name is left as it was.
  if (::gethostname(hote, sizeof hote - 1) == 0) FEtat.ParametresPublication.NomMachineLocal = FromUtf8(hote);
  FEtat.ParametresConnexion.PortTcp = 21200;
  FEtat.AdministrationDistanceParDefaut();

  RefPtr<TAttenteServicesSansBoucle> attente(new TAttenteServicesSansBoucle);
  FIAttente = RefPtr<IAttente>(attente.get());
  RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, FIAttente, nullptr);
  RefPtr<IPointDAttacheCanauxCommunication> point(NewObject<TPointDAttacheServeurTubesNommes>(
      FEtat.Options.Tube, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
  FConnecteur = New<TConnecteurServiceCommunication>(point, FIAttente,
                                                     RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), 14);
  // The functions are bits: 0x100 is present in every case and the caller adds its own. Ouvrir
  // tests bit 8 to decide whether the user base's notifications are declared.
  FInterlocuteur = New<TInterlocuteurServiceCommunication>(
      0x100 | AFonctionsSupplementaires, RefPtr<IConnecteurServiceCommunication>(FConnecteur.get()), nullptr, false);
  // Set before the services are made, as their methods ask it for the source of the call in
  // progress.
  FEtat.Interlocuteur = FInterlocuteur.get();
  // What the consoles write beside each call, as the product's servers hand
  // it: their interface languages, which each served call runs in.
  RefPtr<TGestionDonneesAnnexesComposee> annexes = New<TGestionDonneesAnnexesComposee>();
  annexes->Ajouter(RefPtr<IGestionDonneesAnnexes>(New<TGestionDonneesAnnexesPreferencesLinguistiques>().get()));
  FInterlocuteur->SetGestionDonneesAnnexes(annexes.get());
  RefPtr<TAbonneServeurDemo> abonne = New<TAbonneServeurDemo>(FEtat);
  FAbonne = RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(abonne.get()));
  // Subscribed here, before Ouvrir connects, so the first console to arrive is already seen by
  // SurConnexion.
  FInterlocuteur->GetAbonnes()->Abonner(FAbonne, false);
  TListeProxiesServicesInvocables* liste = FInterlocuteur->GetListeProxies();
  // Keeps a reference to each service in FServices, so that it lives on after the constructor's
  // local variables are gone.
  auto garder = [&](auto service) { FServices.push_back(RefPtr<IInterface>(service->InterfaceDeBase())); };
  garder(New<TServiceAuthentificationDemo>(liste, FEtat));
  garder(New<TServiceDeconnexionDemo>(liste, FEtat));
  garder(New<TServiceAdministrationDemo>(liste, FEtat));
  garder(New<TServiceGestionUtilisateursDemo>(liste, FEtat));
  if (!FEtat.Options.SansInfo) garder(New<TServiceInfoDemo>(liste, FEtat));
  garder(New<TServicePublicationDemo>(liste, FEtat));
  garder(New<TServiceSecuriteDemo>(liste));
  garder(New<TServiceAdministrationDistanceDemo>(liste, FEtat));
  garder(New<TServiceConnexionDemo>(liste, FEtat));
  garder(New<TServiceJournalDemo>(liste, FEtat));
  // Only on request: a console process that has not registered the update
  // interfaces does not connect to a server offering it.
  if (FEtat.Options.ConfigMaj) garder(New<TServiceConfigMajDemo>(liste, FEtat));
  FOptionsDynamiques = std::make_unique<TOptionsDynamiques>();
  garder(New<TServiceASOptionsDynamiquesServeur>(liste, std::vector<TOptionsWrapper*>{&FOptionsDynamiques->Debug}));
}

// Defined here because TOptionsDynamiques is complete only in this file, and the unique_ptr needs
// its full definition to delete it.
TServeurDemonstration::~TServeurDemonstration() = default;

// Attaches the storage and takes over what it holds; Charger receives the present state along with
// the warning to fill. From here on Consigner saves at each operation. Call it before Ouvrir,
// which chooses the folder of the journals from FDossierJournal and does not change it afterwards.
void TServeurDemonstration::ConserverEtat(const std::filesystem::path& ADossier, String& AAvertissement) {
  FEtat.Stockage = std::make_unique<TStockageEtatDemonstration>(ADossier);
  FDossierJournal = ADossier;
  FEtat.Appliquer(FEtat.Stockage->Charger(FEtat.Persistant(), AAvertissement));
}

TListeProxiesServicesInvocables* TServeurDemonstration::Liste() const { return FInterlocuteur->GetListeProxies(); }

void TServeurDemonstration::Ouvrir() {
  // A second call keeps the journals already made.
  if (!FEtat.JournalServi) {
    String dossier;
    if (!FDossierJournal.empty()) {
      dossier = FromUtf8(FDossierJournal.string());
    } else {
      // A folder of this run under the data root (a fresh one per test), or the temporary one.
      const char* racine = std::getenv("NORVANE_ROOT");
      // Without a state folder, process 1234 writes to /tmp/ServeurEssai1234, or to the same name
      // under NORVANE_ROOT. A variable that is set but empty counts as not set.
      dossier = FromUtf8(racine && *racine ? racine : "/tmp") + u"/ServeurEssai" + IntToStr(static_cast<int>(::getpid()));
    }
    FEtat.JournalServi = New<TAdminServeurJournalEvenement>(dossier, FEtat.Options.Nom + u" démarré", u"Journaux",
                                                            u"JournalOperations_%d.xml", u"JournalOperations.xml", 500,
                                                            50, 512000);
    // Its update client's journal, beside the operations journal.
    if (FEtat.Options.ConfigMaj)
      FEtat.JournalMaj = New<TAdminServeurJournalEvenement>(dossier, u"Client de mise à jour démarré",
                                                            u"JournalMiseAJour", u"JournalMiseAJour_%d.xml",
                                                            u"JournalMiseAJour.xml", 500, 50, 512000);
  }
  // The notifications are declared before Connecter below, so they are ready when the first
  // console arrives.
  TDeclProxyNotification::Executer<TDeclNotificationsServeurDemo>(
      FInterlocuteur->GetGestionnaireInvocateursCS(),
      CreerInvocateurNotificationInterlocuteur(RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(FInterlocuteur.get())),
                                               1024));
  // The demonstration program passes 8 | 8192 when it serves its user base; without it the mask
  // gives 0 here and the interface is not declared.
  if (FInterlocuteur->GetFonctions() & 8)
    TDeclProxyNotification::Executer<TDeclNotificationsBaseDemo>(
        FInterlocuteur->GetGestionnaireInvocateursCS(),
        CreerInvocateurNotificationInterlocuteur(RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(FInterlocuteur.get())),
                                                 1024));
  // A negative port means that none was asked for, while 0 is a valid request. This must precede
  // Connecter, because it replaces the connector's endpoint; a failure to listen raises before the
  // server is open.
  if (FEtat.Options.PortAdministration >= 0) OuvrirPortAdministration();
  FInterlocuteur->Connecter(true);
}

// Opens the TCP port for remote consoles and joins it to the local pipe under one endpoint. The
// state and the filter are changed only after the listening has succeeded, so a failure leaves the
// settings as they were.
void TServeurDemonstration::OuvrirPortAdministration() {
  // Listens where the kept settings say, on the port asked for.
  sockaddr_storage adresse{};
  const String& texte = FEtat.AdministrationDistance.AdresseEcoute;
  const uint16_t port = static_cast<uint16_t>(FEtat.Options.PortAdministration);
  TypeIpv4 ipv4;
  TypeIpv6 ipv6;
  if (texte.empty() || TexteEnAdresseIpv4(texte, ipv4)) {
    if (texte.empty()) ipv4 = {0, 0, 0, 0};
    auto& a = reinterpret_cast<sockaddr_in&>(adresse);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    // The bytes are already in network order and are copied without conversion, unlike the port,
    // which htons converts.
    std::memcpy(&a.sin_addr, ipv4.data(), 4);
  } else if (TexteEnAdresseIpv6(texte, ipv6)) {
    auto& a = reinterpret_cast<sockaddr_in6&>(adresse);
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    std::memcpy(&a.sin6_addr, ipv6.data(), 16);
  } else {
    throw Exception(u"Adresse d'écoute de l'administration à distance incorrecte : " + texte);
  }
  // The callback holds its own share of the filter, so it stays valid whatever happens to this
  // object. It is also the object that Publier updates, so a change of ranges applies to the next
  // peer without reopening the socket.
  std::shared_ptr<TFiltreAdministrationDistance> filtre = FEtat.FiltreAdministration;
  RefPtr<TPointDAttacheServeurSocket> socket = NewObject<TPointDAttacheServeurSocket>(
      adresse, [filtre](const sockaddr_storage& APair) { return filtre->Autorise(APair); });
  if (DWORD code = socket->Ecouter(); code != 0)
    throw Exception(Format(u"L'administration à distance ne peut pas écouter sur %s:%d (%s).",
                           {texte, static_cast<int64_t>(port), SysErrorMessage(code)}));
  // Read after Ecouter: with port 0 the real number is known only once the system has chosen it.
  FPortAdministration = socket->Port();
  // Asked for at start: remote administration is on, on the port listened on.
  FEtat.AdministrationDistance.Activer = true;
  FEtat.AdministrationDistance.PortTCP = FPortAdministration;
  FEtat.PublierAdministrationDistance();
  // SetPointDAttache replaces the endpoint given in the constructor, so the pipe is made again and
  // put beside the socket; without it the local consoles could no longer connect. Its arguments
  // have to stay the same as in the constructor.
  RefPtr<IPointDAttacheCanauxCommunication> tube(NewObject<TPointDAttacheServeurTubesNommes>(
      FEtat.Options.Tube, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
  RefPtr<IPointDAttacheCanauxCommunication> compose(NewObject<TPointDAttacheServeurCompose>(
      std::vector<RefPtr<IPointDAttacheCanauxCommunication>>{tube, RefPtr<IPointDAttacheCanauxCommunication>(socket.get())}));
  FConnecteur->SetPointDAttache(compose.get());
}

// Serves the consoles until a reason to stop appears: a console's request, the end of the standard
// input or AFin. Each of them only raises FEtat.Fin, which the loop's condition returns, so the
// calls being served are not cut short.
void TServeurDemonstration::Servir(const std::function<bool()>& AFin, bool AFinAvecEntree) {
  // Goes back by the same two steps as in the constructor, where the subscriber was stored through
  // IAbonneInterlocuteur; casting straight from IInterface could give a wrong address.
  auto* abonne = static_cast<TAbonneServeurDemo*>(static_cast<IAbonneInterlocuteur*>(FAbonne.get()));
  AttendreServicesSansBoucle(
      FIAttente.get(),
      [&] {
        // Sends the greetings counted by SurConnexion, here in the loop and not during the
        // connection itself.
        while (abonne->MessagesEnAttente > 0) {
          --abonne->MessagesEnAttente;
          FEtat.EnvoyerMessage(u"Message d'accueil", u"Serveur d'essai", false);
        }
        pollfd entree{STDIN_FILENO, POLLIN, 0};
        // A timeout of 0 makes poll return at once, so the loop is not held up when nothing has
        // been typed. The input is looked at only when the caller asked for it, as the program
        // does when it is a pipe.
        if (AFinAvecEntree && ::poll(&entree, 1, 0) > 0 && (entree.revents & (POLLHUP | POLLERR | POLLIN))) {
          char c;
          // One byte is read per pass and thrown away: text written to the pipe does not stop the
          // server. A result of 0 is the closed end, and an error is treated likewise.
          if (::read(STDIN_FILENO, &c, 1) <= 0) FEtat.Fin = true;
        }
        // Called at each pass, not only to learn whether to stop: the program answers the UDP
        // searches inside this callback, so it must stay quick and must not be skipped.
        if (AFin && AFin()) FEtat.Fin = true;
        return FEtat.Fin;
      },
      int64_t{1} << 40);
  // Lets the last answer leave before closing.
  AttendreServicesSansBoucle(FIAttente.get(), [] { return false; }, 200);
}

// Deactivates the interlocutor before disconnecting the connector it works through. The program
// calls this after Servir has returned and its other TCP endpoints are released.
void TServeurDemonstration::Fermer() {
  FInterlocuteur->Activer(false);
  FConnecteur->Connecter(false);
}
