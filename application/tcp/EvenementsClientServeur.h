// The events of a TCP endpoint and of its client/server facade, fanned out to
// their subscribers by the facade's fan-out (TGestionnaireInvocateursMultiples).
//
// The fan-out keys its invokers by signature, so each event is a record of
// its parameters and its subscribers are methods taking that record by
// reference: `void (C::*)(TEvenementX&)`. What a subscriber writes into the
// record (the "var" parameters), the caller reads back.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <span>

#include "application/information/Version.h"
#include "application/tcp/EnvoiHost.h"
#include "communication/remote/InvocateurMultiple.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/loop/SocketComponents.h"
#include "serialisation/objects/Type_ContexteDesactivation.h"
#include "serialisation/objects/Type_ModeDeconnexionApplicatif.h"

NV_ENUM(TypeCompatibiliteApplications, CA_MiseAJourInutile, CA_MiseAJourPossible, CA_MiseAJourObligatoire,
        CA_InstallationMillesimeObligatoire, CA_VersionsCompatibles, CA_VersionsIncompatibles,
        CA_ApplicationsIncompatibles);
NV_ENUM(TypeCauseIncompatibiliteApplication, CIA_AucuneIncompatibilite, CIA_ProduitsIncompatibles,
        CIA_ApplicationsIncompatibles, CIA_DistributionsIncompatibles, CIA_VersionsIncompatibles);
NV_ENUM(TypeGenreChangementActivation, ECA_Pre, ECA_Post);
NV_ENUM(TypeInformationFermetureCanal, IFC_ErreurFormatRoutes, IFC_RoutageImpossible, IFC_SurDestructionConnecteur,
        IFC_SurDemandeFermeture);
NV_SET(TypeInformationsFermetureCanal, TypeInformationFermetureCanal);

// Why an activation is asked; the facade's SetActif(true) gives the all-false context.
struct TypeContexteActivation {
  NV_FIELDS(TypeContexteActivation, (Reconnexion, bool), (ParUtilisateur, bool))
};

struct TEvenementQueryActivation {
  TypeContexteActivation Contexte;
};
struct TEvenementQueryDesactivation {
  TypeContexteDesactivation Contexte;
};
struct TEvenementChangementActivation {
  TypeGenreChangementActivation Genre = ECA_Pre;
  bool ActifAvant = false, ActifApres = false;
};
struct TEvenementChangementActivationTcp {
  bool Active = false;
};
struct TEvenementConnexionServeur {};
struct TEvenementDeconnexionServeur {
  String NomCanal;
};
struct TEvenementIdentConnexionAttribueEtPropage {
  int32_t IdentConnexion = 0;
  String InfoConnexion;
};
struct TEvenementReceptionHostServeur {
  TEnvoiHostServeur* HostServeur = nullptr;
};
struct TEvenementReceptionHostServeurVerifie {
  TypeVersion VersionClient;
  TEnvoiHostServeur* HostServeur = nullptr;
};
struct TEvenementMettreAJour {
  TEnvoiHostServeur* Host = nullptr;
  TypeCompatibiliteApplications Compatibilite = CA_MiseAJourInutile;
  bool MiseAJourReussie = false;  // var
};
struct TEvenementVersionServeurIncompatible {
  TEnvoiHostServeur* Host = nullptr;
  TypeCauseIncompatibiliteApplication Cause = CIA_AucuneIncompatibilite;
};
struct TEvenementErreurSocketTCPBasNiveau {
  TErrorEvent ErrorEvent = eeGeneral;
  int32_t ErrorCode = 0;
  String NomCanal;
  String Adresse;
};
struct TEvenementErreurSocketTCP {
  TErrorEvent ErrorEvent = eeGeneral;
  int32_t ErrorCode = 0;
};
struct TEvenementDeconnexionDeForce {
  TypeInformationsFermetureCanal InformationsFermeture;
  String Message;
};
struct TEvenementMauvaisFormatEchangeDonnees {
  String NomCanal;
  String Raison;
};
struct TEvenementDesactivationImminente {
  TypeModeDeconnexionApplicatif Mode = MDA_Aucun;
};
struct TEvenementBlacklistageSurOuvertureCanal {
  uint8_t AdresseIp[4] = {};
  bool Acceptee = true;  // var
};
struct TEvenementBlacklistageSurLectureDonnees {
  String NomCanal;
  bool Acceptee = true;    // var
  int64_t DureeRefusMs = 0;  // var
};
struct TEvenementDeconnecteClient {
  int32_t IdentConnexion = 0;
  TypeModeDeconnexionApplicatif Mode = MDA_Aucun;
  int64_t DelaiAvantReconnexionMs = 0;
};
struct TEvenementDeconnexionApplicatif {
  TypeModeDeconnexionApplicatif CauseDeconnexion = MDA_Aucun;
  int64_t DelaiAvantReconnexionMs = 0;
};
struct TEvenementDeconnexionApplicatifBasNiveau {
  String NomCanal;
  TypeModeDeconnexionApplicatif CauseDeconnexion = MDA_Aucun;
  int64_t DelaiAvantReconnexionMs = 0;
};

// The subscribers of IIntermediaireReseau (the hops of a network
// interlocutor) are asked through these two records.
struct TOrdreReseauPourIntermediaires {
  int32_t IdentConnexion = 0;
  GUID IdSource{}, IdCible{};
  int32_t IdEchange = 0, Autorisations = 0;
  std::span<const uint8_t> Donnees;  // a view into the received frame
  bool Traite = false;  // var
};
struct TTestIdentAttribue {
  int32_t IdentConnexion = 0;
  bool Attribue = false;  // var
};

// Fires an event to its subscribers.
template <class E>
void DiffuserEvenement(TGestionnaireInvocateursMultiples& AGestionnaire, E& AEvenement) {
  AGestionnaire.GetInvocateur<void(E&)>()->Diffuser(AEvenement);
}
// The same, the subscribers' exceptions ignored.
template <class E>
void DiffuserEvenementSansException(TGestionnaireInvocateursMultiples& AGestionnaire, E& AEvenement) {
  try {
    DiffuserEvenement(AGestionnaire, AEvenement);
  } catch (...) {
  }
}
template <class E, class C>
bool AbonnerEvenement(TGestionnaireInvocateursMultiples& AGestionnaire, C* AObjet, void (C::*AMethode)(E&)) {
  return AGestionnaire.GetInvocateur<void(E&)>()->Abonner(TDelegate<void(E&)>(AObjet, AMethode), false);
}
template <class E, class C>
bool DesabonnerEvenement(TGestionnaireInvocateursMultiples& AGestionnaire, C* AObjet, void (C::*AMethode)(E&)) {
  return AGestionnaire.GetInvocateur<void(E&)>()->Desabonner(TDelegate<void(E&)>(AObjet, AMethode));
}
