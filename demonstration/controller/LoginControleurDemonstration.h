// The demonstration server as the console's controller: the console's login
// to the controller (`IServiceLoginNorvane`), served on the server's
// interlocutor beside the services of its user base
// (ServicesBaseDemonstration.h), so that a console connected to it as to its
// controller (its TCP endpoint of kind controller) logs in and loads that
// base.
//
// The users it lets in are the base's users that have a password and are
// not deactivated, read from the base at each login (a password changed by a
// console holds at the next login). The exchange: 16 random bytes per
// console, identification by the login's cipher, the user's alea in the
// hexadecimal form `TypeMotDePasseChiffre::GetHexa` (an unknown login gets a
// made-up alea, so that nothing tells it apart), an authentication answer
// carrying user kind 0, the user's number in the base the console receives
// and a new 32-byte channel secret: the channel switches to that secret once
// the answer has left. `SeLoguer` gives a token (a relogin must name a token
// given to the same user, and keeps it; another gets `RRL_ConnexionRefusee`)
// and the status asked for; `SeDeloguer` puts the channel back to the
// default key once its answer has left.
//
// The login's opaque data: the 16 bytes of the challenge given to that
// console, then the user's record number on 4 bytes once identified (0 for an
// unknown login), then 1 once authenticated. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "demonstration/server/ServeurDemonstration.h"
#include "demonstration/userbase/ServicesBaseDemonstration.h"
#include "userbase/login/I_ServiceLoginNorvane.h"

struct IChiffreur;

// The controller's account a demonstration makes sure its base holds (a
// super administrator; "--compte-controleur LOGIN:MOTDEPASSE").
inline constexpr const char16_t* kLoginControleurDemonstration = u"gestionnaire";
inline constexpr const char16_t* kMotDePasseControleurDemonstration = u"secret";

class TServiceLoginControleurDemonstration : public TAvecInterfaces<TServiceInvocable, IServiceLoginNorvane> {
 public:
  TServiceLoginControleurDemonstration(TEtatServeurDemonstration& AServeur, TServicesBaseDemonstration& ABase);

  // The record number of the user the console behind the request being
  // served logged in with; 0 when it did not.
  uint32_t UtilisateurLogue();

  TBytes InitialiserLogin(TypeGenreApplicationNorvane, TypeProduitNorvane, TypeModeDeLogin, TypeMethodeDeLogin,
                          const String&, TypeGenreBaseDemandee, const String&, uint32_t) override;
  TypeReponseIdentificationUtilisateurLoginNorvane IdentifierUtilisateur(TBytes& ADonneesOpaquesLogin,
                                                                         const TBytes& AReponse) override;
  TBytes AuthentifierUtilisateur(TBytes& ADonneesOpaquesLogin, const TBytes& AReponse) override;
  TypeResultatReponseLogin SeLoguer(TypeStatutConnexion AStatutDemande, TypeDemandeJeton,
                                    const TypeJetonLogin& AJetonRelogin, const TypeMotDePasseChiffre&,
                                    const std::vector<TypeMotDePasseChiffre>&, const TypeMotDePasseChiffre&,
                                    const TBytes& ADonneesOpaques, TypeStatutConnexion& AStatutObtenu,
                                    bool& ARetrogradeEnConsult, TypeJetonLogin& AJetonObtenu,
                                    TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) override;
  void SeDeloguer(const GUID& AIdSession) override;
  void GetJetonLogin(TypeGenreSession, TypeProduitNorvane, TypeGenreApplicationNorvane, const TypeVersion&,
                     TypeStatutConnexion, TypeStatutConnexion, uint8_t, uint32_t, TypeProtocoleLogin, TypeModeDeLogin,
                     bool, bool, const String&, TypeJetonLogin& AJetonLogin) override;
  void FermerSessionUtilisateurDId(const TypeJetonLogin&) override {}
  void MemoriserInfosLoginService(const String&, const TypeLoginChiffre&, const TypeMotDePasseChiffre&) override;

 protected:
  void DefinirProxies() override;

  // What a server built on this one may change (the test server's refusals):
  // whether the console behind the request has authenticated with these
  // opaque data (SeLoguer's first check);
  bool Authentifie(const TBytes& ADonneesOpaques);
  // the answer to a right password, enciphered by `AVerificateur` for the
  // user `AIdent` (its number in the base the console receives): marks the
  // console authenticated and switches the channel to a new secret after it.
  virtual TBytes RepondreAuthentification(IChiffreur& AVerificateur, uint32_t AIdent, TBytes& ADonneesOpaquesLogin);
  // Random bytes.
  static TBytes OctetsAleatoires(size_t ANombre);

 private:
  // "Connexion au contrôleur" or "Connexion au serveur de données" (`AQuoi`
  // first), by the endpoint the console came through.
  String LibelleConnexion(StringView AQuoi, const GUID& ASource) const;
  struct TypeLoginConsole {
    TBytes Defi;
    bool Authentifie = false;
    TypeJetonLogin Jeton{};
  };
  GUID Source() const;
  TypeLoginConsole& Console(const TBytes& ADonnees, size_t ATaille);
  // The key of the channel of the console behind the request, once its answer has left.
  void ChangerCleApresReponse(const TBytes& ACle);
  // The user of that record, when it may log in.
  const TypeUtilisateurBaseDemonstration* UtilisateurAdmis(uint32_t ANumero) const;

  TEtatServeurDemonstration& FServeur;
  TServicesBaseDemonstration& FBase;
  std::map<GUID, TypeLoginConsole> FConsoles;
  std::map<GUID, uint32_t> FJetons;  // tokens given, with their user's record number
};

// Serves the controller's login over `ABase` on the server's interlocutor;
// the users logged in through it act on the base (ActeurParAutreLogin).
// Kept as long as the server runs.
RefPtr<TServiceLoginControleurDemonstration> ServirLoginControleurDemonstration(TEtatServeurDemonstration& AServeur,
                                                                                TServicesBaseDemonstration& ABase);
