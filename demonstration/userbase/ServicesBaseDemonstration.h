// The demonstration server as the controller of its user base
// (BaseUtilisateursDemonstration.h): the services a console calls once
// logged in, on the server's own interlocutor.
//
// - `IServiceRecupBaseUtilisateurs`: the base as it travels (FluxBaseDemonstration.h),
//   made again after a change, when a console next asks for it;
// - `IServiceUtilisateur`, `IServiceGroupeUtilisateurs` (usage profiles),
//   `IServiceAffectationUtilisateur`, `IServiceModeleServeurDonnees`,
//   `IServiceServeurSecondaire` (publications), `IServiceFamilleBU`,
//   `IServiceSousFamilleBU`, `IServiceRelationFamilleBU` (families),
//   `IServicePaysBU`, `IServiceRegionBU`, `IServiceVilleBU` (places),
//   `IServiceIdSourceIdentifiant` (external identifiers) and
//   `IServiceGestionDoubleAuthentification`: each change is checked
//   against the acting user's rights first, then applied to the base, which
//   is written whole to its file and noted in the operations journal; a
//   change the product's base then refuses is taken back (the file last
//   written read again) and refused with its message;
// - `IServiceChiffrementAsymSecretChiffrementSymetrique`: the secret the base
//   travels under.
//
// Numbers in calls are the base's as the console received it; the server
// turns them back into its records. The supervisor is never deleted, by any
// call. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "demonstration/server/ServeurDemonstration.h"
#include "demonstration/userbase/BaseUtilisateursDemonstration.h"
#include "demonstration/userbase/FluxBaseDemonstration.h"

// The acting user of the anonymous server administrator (every right).
inline constexpr uint32_t kActeurAdministrateurServeurDemonstration = 0xFFFFFFFE;

struct TypeOptionsBaseDemonstration {
  // The demonstration account of the school made at first start.
  String LoginDemonstration = u"demo";
  String MotDePasseDemonstration = u"demonstration";
  // Generated users added at start ("--utilisateurs N").
  uint32_t UtilisateursGeneres = 0;
  // The users the server's own login lets in are the base's users with a
  // password (their ident: their number), in place of the command line's.
  bool LoginsDepuisBase = true;
  // The secret's side the base is enciphered with; none: a secret of this
  // run, whose service (`IServiceChiffrementAsymSecretChiffrementSymetrique`)
  // is served with the others. With one, serving the secret is the caller's.
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> Echange;
  // The server's own identifier: its school's web-service publication is
  // this server (LierServiceWebDemonstration); empty: none is.
  String GuidServiceWeb;
  // The name `RecupererFichierProfils` gives the base.
  String NomFichierProfils = u"demonstration.profils";
  // An account the base must hold (AssurerCompteDemonstration), the
  // controller's; an empty login: none.
  String LoginCompte;
  String MotDePasseCompte;
};

class TServicesBaseDemonstration {
 public:
  // Serves `ABase` on the server's interlocutor. `AActeur`: the acting user
  // of the request being served (a number of the base,
  // kActeurAdministrateurServeurDemonstration, or 0 when nobody logged in);
  // none: the user who logged in through the server's own login.
  TServicesBaseDemonstration(TEtatServeurDemonstration& AEtat, TypeBaseUtilisateursDemonstration ABase,
                             TypeOptionsBaseDemonstration AOptions, std::function<uint32_t()> AActeur = {});
  ~TServicesBaseDemonstration();
  TServicesBaseDemonstration(const TServicesBaseDemonstration&) = delete;
  TServicesBaseDemonstration& operator=(const TServicesBaseDemonstration&) = delete;

  // Reads the base kept in that folder (the school, made and written, when
  // none); from then on every change is written there. `AAvertissement`:
  // a damaged file's message.
  void Conserver(const std::filesystem::path& ADossier, String& AAvertissement);

  const TypeBaseUtilisateursDemonstration& Base() const;
  // The stream a console receives now.
  const TBytes& Flux();
  // The base numbering of the stream last made.
  const TypeNumerotationBaseDemonstration& Numerotation() const;
  // Without an acting user given at construction: the acting user by
  // another login than the server's own (the controller's), a record's
  // number, 0 when the console behind the request did not log in through it
  // (the server's own login decides then).
  void ActeurParAutreLogin(std::function<uint32_t()> AActeur);
  // The number a console knows that record's user by (a record made since
  // the stream: the number the base gives it next).
  uint32_t NumeroBaseUtilisateur(uint32_t ANumero);

  struct TEtat;

 private:
  std::unique_ptr<TEtat> FEtat;
};

// The demonstration school, `AOptions`' generated users added.
TypeBaseUtilisateursDemonstration BaseInitialeDemonstration(const TypeOptionsBaseDemonstration& AOptions);
