// The requests that ask the maker's web site for an address before anything
// can be shown: a telephone call-back form, or the discussion forum with a
// login token. The XML body is posted from a secondary thread so that the
// console keeps running; the answer is handled in the main thread, at an idle
// pass, by an exploitant: an address to open, or an error to show.
//
// The caller keeps no reference: the idle-service registration keeps the
// service alive until its answer has been handled.
#pragma once

#include "application/information/Version.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "internet/sessions/ServiceNorvaneRequeteHttpThreadSecondaire.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

NV_RESOURCESTRING(ServiceAccesSiteClient_RS_TitreEchecDemandeRappelTelephonique,
                  u"Demande de rappel téléphonique impossible");
NV_RESOURCESTRING(ServiceAccesSiteClient_RS_TitreEchecDemandeAccesForum, u"Accéder au forum de discussion");

// What is done with the site's answer.
struct IExploitantReponseAccesSiteClient : IInterface {
  NV_IID("{3C56C613-DAAA-4A5D-8F67-8DC5CEC2CD7D}", IInterface);
  virtual void OuvrirUrl(const String& AUrl) = 0;
  virtual void AfficherErreur(const String& ATitre, const String& AMessage) = 0;
};

// The console's: the address in the user's browser, the error in an
// information box.
class TExploitationReponseAccesSiteClientGraphique
    : public TAvecInterfaces<TObjetInterfacable, IExploitantReponseAccesSiteClient> {
  NV_CLASSE(TExploitationReponseAccesSiteClientGraphique, TObjetInterfacable);

 public:
  TExploitationReponseAccesSiteClientGraphique() : TAvecInterfaces(true) {}
  // Raises the launch error when the shell cannot open the address.
  void OuvrirUrl(const String& AUrl) override;
  void AfficherErreur(const String& ATitre, const String& AMessage) override;
};

// The production addresses (the test addresses of the common product options
// win when they are switched on).
String AdresseDemandeRappelTelephonique();
// On the Italian forum host for the country code "IT".
String AdresseDemandeAccesForum(StringView APaysDistrb);

class TServiceAccesSiteClient_Base : public TServiceRequeteHttpThreadSecondaire {
  NV_CLASSE(TServiceAccesSiteClient_Base, TServiceRequeteHttpThreadSecondaire);

 public:
  TServiceAccesSiteClient_Base(RefPtr<ISessionsClientsHttp> ASessionsHttp,
                               RefPtr<IExploitantReponseAccesSiteClient> AExploitant);

  static TBytes GenererRequete(StringView ANumeroClientNorvane, StringView APaysDistrb, StringView AIDNomProduit,
                               const TypeVersion& ANumeroVersion, bool AInclureInfoEstAdmin, bool AEstAdmin,
                               StringView APageCible);
  // Posts the body from a secondary thread and registers the service as an
  // idle service; returns at once.
  void EnvoyerRequete(const TBytes& ARequete, StringView AUrl);

  // The title of every message the service shows.
  virtual String GetTitreEchec() = 0;

 protected:
  void SurResultatRequete(const TBytes& AReponse, const String& ATypeMime,
                          std::unique_ptr<Exception> AException) override;

 private:
  RefPtr<ISessionsClientsHttp> FSessionsHttp;
  RefPtr<IExploitantReponseAccesSiteClient> FExploitant;
};

class TServiceDemandeRappelTelephonique : public TServiceAccesSiteClient_Base {
  NV_CLASSE(TServiceDemandeRappelTelephonique, TServiceAccesSiteClient_Base);

 public:
  using TServiceAccesSiteClient_Base::TServiceAccesSiteClient_Base;
  void DemanderRappel(StringView ANumeroClientNorvane, StringView APaysDistrb, StringView AIDNomProduit,
                      const TypeVersion& ANumeroVersion);
  String GetTitreEchec() override { return LoadResString(ServiceAccesSiteClient_RS_TitreEchecDemandeRappelTelephonique); }
};

class TServiceDemandeAccesForum : public TServiceAccesSiteClient_Base {
  NV_CLASSE(TServiceDemandeAccesForum, TServiceAccesSiteClient_Base);

 public:
  using TServiceAccesSiteClient_Base::TServiceAccesSiteClient_Base;
  void DemanderAcces(StringView ANumeroClientNorvane, StringView APaysDistrb, StringView AIDNomProduit,
                     const TypeVersion& ANumeroVersion, bool AEstAdmin);
  String GetTitreEchec() override { return LoadResString(ServiceAccesSiteClient_RS_TitreEchecDemandeAccesForum); }
};
