// The console's client of the publication service of one web-publication
// service entity: the last information the service gave (published or not,
// base loaded, the associated base, the publication and web-service
// parameters), re-read at each refresh of the entity, and the user's actions
// on the publication: publish, stop publishing, the message-size limit,
// applying it, delaying 401 errors. After each change the client reads the
// service's state back, so that the screens show what the server kept.
#pragma once

#include <cstdint>

#include "administration/entities/GestionServeurAdministreSignale.h"
#include "administration/remote/Types_PublicationServiceWeb.h"
#include "internet/httpserver/Type_ParametresPublication.h"

inline constexpr const char16_t* kOngletParametresConnexion = u"PARAMETRESCONNEXION";

class TGestionASPublicationServiceWeb : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
  NV_CLASSE(TGestionASPublicationServiceWeb, TObjetInterfacable);

 public:
  explicit TGestionASPublicationServiceWeb(TGestionServeurAdministreSignale* AEntite);

  // Reads the service's information when the server offers it and its
  // publication is still known; errors reach the caller. The actions below
  // never raise a remote failure: they show it.
  virtual void Actualiser() override;
  void Publier();
  void ArreterPublication();
  void SetTailleLimite(int32_t ATaille);
  void SetAppliquerTailleLimite(bool AAppliquer);
  void SetDiffererErreur401(bool ADifferer);

  const TypeInfosEtatServiceWeb& InfosEtat() const { return FInfosEtat; }
  const TypeParametresPublication& ParametresPublication() const { return FParametresPublication; }
  const TypeParametresServiceWeb& ParametresServiceWeb() const { return FParametresServiceWeb; }
  bool InfosValides() const { return FInfosValides; }

 private:
  // The service looked up and called; a failure (the lookup's included) is shown and answers False.
  template <class F>
  bool Appeler(F&& AAppel);
  // The information read back after an action; its failure is shown unless the action's was.
  void Relire(bool AAppelReussi);

  TGestionServeurAdministreSignale* FEntite;
  TypeInfosEtatServiceWeb FInfosEtat{};
  TypeParametresPublication FParametresPublication{};
  TypeParametresServiceWeb FParametresServiceWeb{};
  bool FInfosValides = false;
};
