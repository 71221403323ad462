// The local copy of the user base of a web-publication server the console
// administers. After each successful login on the entity it fetches the
// whole base from the server as one byte stream, loads it into a local
// user-base manager and opens the console's client session for the logged-in
// user; after a log-out it forgets the login and unloads the base. What must
// not run inside the login event goes through two deferred treatments on the
// main-loop queue:
// - TTraitementDiffereCreerSessionComplete waits until the server says its
//   base is ready, logs in again silently with the credentials kept at
//   unlock, then asks for the loading;
// - TTraitementDiffereChargementBaseUtilisateurs loads (with login) or
//   unloads (without).
// The remote calls wait in a nested loop where screens keep running, so a
// queued treatment may outlive its owner: it hears of the owner's
// destruction and then does nothing.
//
// The loader is one of the entity's companions (found by its class in the
// entity's object dictionary, which owns it). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "administration/entities/GestionServeurAdministre.h"
#include "administration/entities/ListeAbonnes.h"
#include "application/services/TraitementDiffere.h"
#include "foundation/objects/ObjetInterfacable.h"

struct IGestionBaseUtilisateurs;
struct IGestionNetBaseUtilisateurs;
struct IGestionDroitsFonctionnelsAdmin;
struct IGestionSessionsUtilisateurs;
class TGestionnaireInvocateursMultiples;

// The user ident of the anonymous server administrator: the session opened
// when the server has no user base to give.
inline constexpr uint32_t kIdentAdministrateurServeurAnonyme = 0xFFFFFFFE;
// The function of the peer that gives the user base, and that of the target
// of its modification commands.
inline constexpr int32_t kFonctionPairBaseUTI = 8;
inline constexpr uint32_t kFonctionCibleCommandesBaseUTI = 0x2000;

struct IAbonneGestionASBaseUTI : IInterface {
  NV_IID("{5D0C7E39-2A61-4F8B-9E14-B3C6F07A2D95}", IInterface);
  virtual void SurDestruction() = 0;
};

class TGestionASBaseUTI : public TAvecInterfaces<TObjetInterfacable, IAbonneEvenementLoginServeurAdministre> {
  NV_CLASSE(TGestionASBaseUTI, TObjetInterfacable);

 public:
  // Registers itself among the entity's companions and subscribes to its
  // login events.
  explicit TGestionASBaseUTI(TGestionServeurAdministre* AEntite);
  ~TGestionASBaseUTI() override;

  void SurMemorisationLogin(const TypeLoginChiffre& ALogin) override;
  // When the entity is reachable and unlocked: the completion treatment.
  void SurServeurBaseUtilisateursPret() override;
  // With a peer for the user base: a fresh copy of the base, then the
  // session for that user; without: the session of the anonymous
  // administrator, the base left as it is. Then a forced refresh. Failures
  // reach the caller.
  void SurReussiteLogin(const TypeLoginChiffre& ALogin, const TypeJetonLogin& AJeton,
                        uint32_t AIdentUtilisateur) override;
  // Posts the unloading after every plain log-out, and after a lock only
  // when a base is loaded.
  void SurDeLogin(bool AVerrouillage) override;

  TGestionServeurAdministre* Entite() const { return FEntite; }
  const RefPtr<IGestionBaseUtilisateurs>& GestionBase() const { return FGestionBase; }
  const RefPtr<IGestionNetBaseUtilisateurs>& GestionNetBase() const { return FGestionNetBase; }
  const RefPtr<IGestionDroitsFonctionnelsAdmin>& DroitsFonctionnels() const { return FDroitsFonctionnels; }
  // Whether a base is loaded (the base access gives one).
  bool BaseChargee() const;
  const TypeLoginChiffre& LoginMemorise() const { return FLogin; }
  TListeAbonnes<IAbonneGestionASBaseUTI>& Abonnes() { return FAbonnes; }

 private:
  void OuvrirSession(const TypeJetonLogin& AJeton, uint32_t AIdentUtilisateur);

  TGestionServeurAdministre* FEntite;  // not counted: the entity owns this object
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  RefPtr<IGestionNetBaseUtilisateurs> FGestionNetBase;
  RefPtr<IGestionDroitsFonctionnelsAdmin> FDroitsFonctionnels;
  RefPtr<IMemorisationJetonLogin> FMemorisationJeton;
  RefPtr<IGestionSessionsUtilisateurs> FSessions;
  TypeLoginChiffre FLogin;
  TListeAbonnes<IAbonneGestionASBaseUTI> FAbonnes;
  // The event fan-out of the base when the process publishes none.
  std::unique_ptr<TGestionnaireInvocateursMultiples> FInvocateursPropres;
};

// Loads the base (with login: the owner's SurReussiteLogin with the
// remembered login and token, any failure swallowed) or unloads it (without),
// then refreshes the entity. Nothing once the owner is gone.
class TTraitementDiffereChargementBaseUtilisateurs
    : public TAvecInterfaces<TTraitementDiffere, IAbonneGestionASBaseUTI> {
  NV_CLASSE(TTraitementDiffereChargementBaseUtilisateurs, TTraitementDiffere);

 public:
  TTraitementDiffereChargementBaseUtilisateurs(TGestionASBaseUTI* AProprietaire, bool AAvecLogin,
                                               uint32_t AIdentUtilisateur);
  ~TTraitementDiffereChargementBaseUtilisateurs() override;

  void Executer() override;
  void SurDestruction() override;
  TGestionASBaseUTI* Proprietaire() const { return FProprietaire; }
  bool AvecLogin() const { return FAvecLogin; }
  uint32_t IdentUtilisateur() const { return FIdentUtilisateur; }

 private:
  TGestionASBaseUTI* FProprietaire;
  bool FAvecLogin;
  uint32_t FIdentUtilisateur;
};

// Waits until the server's base is ready, logs in again silently and posts
// the loading with login. It too may outlive its owner (and the entity with
// it): it is then dropped.
class TTraitementDiffereCreerSessionComplete : public TAvecInterfaces<TTraitementDiffere, IAbonneGestionASBaseUTI> {
  NV_CLASSE(TTraitementDiffereCreerSessionComplete, TTraitementDiffere);

 public:
  TTraitementDiffereCreerSessionComplete(TGestionServeurAdministre* AEntite, TGestionASBaseUTI* AProprietaire,
                                         bool AAvecLogin);
  ~TTraitementDiffereCreerSessionComplete() override;
  // Terminating: dropped; the server's readiness: ready runs it, waiting
  // waits, anything else drops it; no authentication service, or no answer:
  // asked again at the next pass.
  TypeEtatTraitementDiffere Etat(bool AArret) override;
  void Executer() override;
  void SurDestruction() override;

 private:
  TGestionServeurAdministre* FEntite;
  TGestionASBaseUTI* FProprietaire;
  bool FAvecLogin;
};
