// A managed server: the managed entity of one administered server process
// (a local server announced on the named pipes, a server administered
// through a TCP address, or the controller). It holds the identity of the
// administered application, the console's login state and user sessions on
// that server, the fan-out of its events to subscribers, and what every
// managed server offers: its state 0..3 with its diode and caption, its
// remote services by GUID, the change of its name and description, the stop
// of its application, and the login steps (without typed credentials, by the
// login challenge, and the creation of the first super administrator). The
// connection itself is the subclasses' (GestionServeurAdministreSignale.h).
//
// Credentials are kept enciphered in memory, used once and forgotten; the
// password never crosses the channel (ReponsesDefiLogin.h). Main thread only.
#pragma once

#include <cstdint>

#include "administration/entities/EntiteAdministrable.h"
#include "administration/entities/GestionOptionsDynamiques.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/security/I_Chiffreur.h"
#include "foundation/system/I_Attente.h"
#include "platform/core/I_ConditionFinDAttente.h"
#include "platform/loop/ActnList.h"
#include <optional>
#include "userbase/login/MemorisationJetonLogin.h"
#include "userbase/login/ServiceASAuthentification.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/NotifieurChangementSession.h"

class TGestionServeurAdministre;
struct IServiceAdministrationApplicatifServeur;
struct IServiceASAuthentification;
struct IServiceASGestionUtilisateurs;
struct IServiceASPublicationServiceWeb;
struct IServiceASInfoServeur;

NV_RESOURCESTRING(SEtatEteint, u"Eteint");
NV_RESOURCESTRING(SEtatInaccessible, u"Inaccessible");
NV_RESOURCESTRING(SEtatArrete, u"Arrêté");
NV_RESOURCESTRING(SEtatEnService, u"En service");
NV_RESOURCESTRING(SServiceWindowsArrete,
                  u"Le service Windows associé à ce serveur est arrêté, vous devez le redémarrer pour pouvoir piloter "
                  u"votre serveur");
NV_RESOURCESTRING(SServeurInaccessible, u"Le serveur est inaccessible.");
NV_RESOURCESTRING(SVerifierServeurInaccessible,
                  u"Veuillez vérifier :\r\nque le serveur est démarré,\r\nque le serveur est administrable à "
                  u"distance,\r\nque votre adresse IP est autorisée sur le serveur,\r\nque cet applicatif est "
                  u"compatible avec le serveur,\r\nles paramètres de connexion\r\nVoir la dernière erreur");
NV_RESOURCESTRING(SAuthentificationTemporairementInterdite,
                  u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard.");
NV_RESOURCESTRING(SCreationSuperAdministrateur, u"Création d'un superadministrateur");
NV_RESOURCESTRING(STexteCreationSuperAdministrateur,
                  u"La mise en service de la base nécessite la création d'au moins un superadministrateur qui aura "
                  u"tous les droits sur la base et ses données.\r\nMerci de renseigner tous les champs ci-dessous afin "
                  u"de créer le premier superadministrateur.");

inline constexpr const char16_t* kDiodeRouge = u"DiodeRouge";
inline constexpr const char16_t* kDiodeVerte = u"DiodeVerte";
inline constexpr const char16_t* kDiodeGris = u"DiodeGris";

// The states of GetEtat.
inline constexpr uint8_t kEtatEteint = 0;
inline constexpr uint8_t kEtatInaccessible = 1;
inline constexpr uint8_t kEtatArrete = 2;
inline constexpr uint8_t kEtatEnService = 3;

struct IAbonneGestionServeurAdministre : IInterface {
  NV_IID("{2F6E8A1D-5C93-4B70-A4E2-9D81C0F357B6}", IInterface);
  virtual void SurSignalement(TGestionServeurAdministre* AEntite) = 0;
  virtual void SurChangementEtat(TGestionServeurAdministre* AEntite) = 0;
  virtual void SurModificationLibelles(TGestionServeurAdministre* AEntite) = 0;
};

struct IAbonneEvenementLoginServeurAdministre : IInterface {
  NV_IID("{8B3D05F1-7E24-4C69-9A1B-E4F72D6C0835}", IInterface);
  virtual void SurMemorisationLogin(const TypeLoginChiffre& ALogin) = 0;
  virtual void SurServeurBaseUtilisateursPret() = 0;
  virtual void SurReussiteLogin(const TypeLoginChiffre& ALogin, const TypeJetonLogin& AJeton,
                                uint32_t AIdentUtilisateur) = 0;
  // `AVerrouillage`: the console locked.
  virtual void SurDeLogin(bool AVerrouillage) = 0;
};

// What the server's answer gives and the console keeps of a login.
struct TypeResultatAuthentificationAS {
  uint32_t IdentUtilisateur = 0;
  bool NecessiteCreationSuperAdministrateur = false;
  TypeJetonLogin Jeton{};
};

class TGestionServeurAdministre : public TEntiteAdministrable {
  NV_CLASSE(TGestionServeurAdministre, TEntiteAdministrable);

 public:
  // `AGenreApplication`: the kind of the administered application (the
  // expected identity is the console's, with that kind).
  TGestionServeurAdministre(RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
                            RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                            RefPtr<IInformationApplication> AInformationConsole, bool ACreationSuperAdministrateur,
                            String ANomIcone, String ANomIcone64, TypeGenreApplicationNorvane AGenreApplication,
                            RefPtr<IAttente> AAttente);
  ~TGestionServeurAdministre() override;
  // The tabs, then the session fillers, the display refresher and the connect action.
  void ApresConstruction() override;

  // --- virtual operations
  // The server's option sets, as the console edits them.
  virtual std::unique_ptr<TGestionOptionsDynamiques> CreerGestionOptionsDynamiques() = 0;
  virtual void DeclarerRemplisseursSession() = 0;
  virtual void ActualiserActionConnexion(TObject* ASender) = 0;
  virtual void ExecuterActionConnexion(TObject* ASender) = 0;
  virtual uint8_t GetEtatDistant() { return kEtatArrete; }
  virtual uint8_t GetEtat() = 0;
  virtual void GetDiodeEtLibelleEtat(String& ADiode, String& ALibelle);
  virtual bool ServiceRecense(const GUID& AGuid) = 0;
  virtual bool TryGetService(const GUID& AGuid, RefPtr<IInterface>& AProxy) = 0;
  virtual RefPtr<IInterlocuteur> GetInterlocuteur(int32_t AMasqueFonctions) = 0;

  void SetVerrouille(bool AVerrouille) override;
  bool EstAccessible() override { return !EstInaccessible(); }
  String GetMessageInaccessibilite() override;

  // Raises "Service non recensé %s" when the server does not offer it.
  RefPtr<IInterface> GetService(const GUID& AGuid);
  template <class I>
  RefPtr<I> GetService() {
    RefPtr<IInterface> s = GetService(I::IID);
    return RefPtr<I>(static_cast<I*>(s.get()));
  }
  template <class I>
  bool TryGetService(RefPtr<I>& AService) {
    RefPtr<IInterface> s;
    if (!TryGetService(I::IID, s) || !s) {
      AService = nullptr;
      return false;
    }
    AService = RefPtr<I>(static_cast<I*>(s.get()));
    return true;
  }

  bool EstInaccessible() {
    const uint8_t etat = GetEtat();
    return etat == kEtatEteint || etat == kEtatInaccessible;
  }
  void SelectionnerOnglet(StringView AIdentifiant);
  // Asks the labels (after unlocking) and sends them to the server.
  void ModifierLibelles();
  // Takes the server's labels; the subscribers hear of a change only.
  void MettreAJourLibelles(const String& ANom, const String& ADescriptif);
  // Stops the administered application; every failure is swallowed.
  void ArreterApplication();
  // This entity unlocked by its login: the console's lock is told that it is
  // this entity (not the active one) and tells the screens, so that the
  // padlock and the lock picture follow whatever action asked the login.
  void AnnoncerDeverrouillage();

  void MemoriserLogin(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse);
  // The kept credentials, forgotten as they are given; false when none.
  bool ExtraireLoginMemorise(TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse);
  bool AUnLoginMemorise() const { return FLoginMemorise.has_value(); }
  void ReconnecterAvecLoginMemorise(uint32_t& AIdentUtilisateur, bool ANotifier);

  // True when a typed login is still needed; false when the server let the
  // console in without one (`AResultat` then holds what it gave).
  bool AuthentifierSansSaisie(TypeResultatAuthentificationAS& AResultat);
  // Raises ESAEchecAuthentification (or the server's refusal) on failure.
  void AuthentifierParMotDePasse(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse,
                                 TypeResultatAuthentificationAS& AResultat);
  bool DemanderCreationSuperAdministrateur(TypeLoginChiffre& ALogin);

  // Whether the acting user of the console's session on this server may
  // administer it (the fourth server-administration right).
  bool DroitAdministrationServeur();

  // --- fields the screens and subclasses read
  bool EstLocal() const { return FEstLocal; }
  const String& DerniereErreur() const { return FDerniereErreur; }
  void SetDerniereErreur(String AErreur) { FDerniereErreur = std::move(AErreur); }
  const RefPtr<IInformationApplication>& InformationConsole() const { return FInformationConsole; }
  const RefPtr<IAttente>& Attente() const { return FAttente; }
  const RefPtr<IMemorisationJetonLogin>& MemorisationJeton() const { return FMemorisationJeton; }
  TGestionSessionsUtilisateurs* SessionsUtilisateurs() const { return FSessionsUtilisateurs.get(); }
  TListeAbonnes<IAbonneGestionServeurAdministre>& Abonnes() { return FAbonnes; }
  TListeAbonnes<IAbonneEvenementLoginServeurAdministre>& AbonnesLogin() { return FAbonnesLogin; }
  TAction* ActionConnexion() const { return FActionConnexion.get(); }
  const TypeLoginChiffre& LoginSaisi() const { return FLoginSaisi; }
  bool CreationSuperAdministrateur() const { return FCreationSuperAdministrateur; }
  const String& CheminExecutable() const { return FCheminExecutable; }
  void SetCheminExecutable(String AChemin) { FCheminExecutable = std::move(AChemin); }

  void NotifierChangementEtat();

 protected:
  // Hooks of the connection (subclasses): the channel's cipher from the
  // secret of a login; a check of the peer before credentials are sent
  // (raises when the peer is not to be trusted).
  virtual void AffecterSecretCanal(const TBytes& ASecret) = 0;
  virtual void VerifierPairAvantAuthentification() {}
  // Opens the console's session on the server for that user: the rights of
  // the session come from the fillers the subclass declared.
  void OuvrirSession(uint32_t AIdentUtilisateur);
  // Closes the console's sessions on the server: no acting user is left.
  void FermerSessions();

  bool FEstLocal = false;
  uint8_t FEtatMemorise = 0;
  TypeLoginChiffre FLoginSaisi;
  String FDerniereErreur;

 private:
  TypeReponseAuthentificationASUtilisateur VerifierReponseServeurAS(IChiffreur* AVerificateur, const TBytes& AReponse);

  RefPtr<IInformationApplication> FInformationConsole;
  RefPtr<IAttente> FAttente;
  bool FCreationSuperAdministrateur;
  struct TypeLoginMemorise {
    TypeLoginChiffre Login;
    TypeMotDePasseChiffre MotDePasse;
  };
  std::optional<TypeLoginMemorise> FLoginMemorise;
  RefPtr<IMemorisationJetonLogin> FMemorisationJeton;
  RefPtr<IGestionSessionCourante> FSessionCourante;
  RefPtr<TNotifieurChangementSession> FNotifieurSession;
  RefPtr<TNotifieurEventImpactantSession> FNotifieurEvenements;
  RefPtr<TGestionSessionsUtilisateurs> FSessionsUtilisateurs;
  RefPtr<IInterlocuteur> FPairSession;  // the peer of the sessions opened
  TListeAbonnes<IAbonneGestionServeurAdministre> FAbonnes;
  TListeAbonnes<IAbonneEvenementLoginServeurAdministre> FAbonnesLogin;
  std::unique_ptr<TAction> FActionConnexion;
  String FCheminExecutable;
};

// Re-evaluates the tabs of a displayed entity and has the bar rebuilt when
// they changed (a companion of every managed server).
class TGestionActualisationMoteurAffichage : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
  NV_CLASSE(TGestionActualisationMoteurAffichage, TObjetInterfacable);

 public:
  explicit TGestionActualisationMoteurAffichage(TEntiteAdministrable* AEntite);
  void Actualiser() override;

 private:
  TEntiteAdministrable* FEntite;
};

// The wait before a stop: over when interrupted, when a deferred treatment
// is pending, or 2000 ms after it was made.
class TConditionAttenteTraitementDiffere : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
  NV_CLASSE(TConditionAttenteTraitementDiffere, TObjetInterfacable);

 public:
  explicit TConditionAttenteTraitementDiffere(RefPtr<IGestionTraitementDiffere> AGestion);
  bool EstRemplie(bool AInterrompu, bool AAvantSommeil) override;

 private:
  RefPtr<IGestionTraitementDiffere> FGestion;
  int64_t FLimite;
  bool FFini = false;
};

// A deferred unlock: when the entity still exists, is locked and displayed,
// and the main window is not minimised.
class TTraitementDiffereDeverrouillerGestionServeurAdministre : public TTraitementDiffereAbonneEntiteAdministrable {
  NV_CLASSE(TTraitementDiffereDeverrouillerGestionServeurAdministre, TTraitementDiffereAbonneEntiteAdministrable);

 public:
  using TTraitementDiffereAbonneEntiteAdministrable::TTraitementDiffereAbonneEntiteAdministrable;
  void Executer() override;
};

// The HTML of the unreachable message of a remote server.
String MessageInaccessibiliteDistant(const String& AIdentifiantUnique);
