// The vocabulary of delegated authentication: the protocols, the state of an
// identity provider's metadata, the user profiles that CAS and WS-Federation
// filters select, the attributes a provider offers, the login errors of CAS
// and EduConnect, the product spaces, and the small interfaces through which
// a host gives the parameter sets what they cannot know themselves. The
// ordinals cross the wire and the identifiers are written in XML: never
// reorder or rename them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeDelegationAuthentification, daAucune, daCAS, daWsFed, daEduConnect, daSAML);

// Where the reading of a provider's metadata stands.
NV_ENUM(TypeStatutContactServeur, scs_Inconnu, scs_Contacte, scs_EnCours, scs_Erreur);

NV_ENUM(TypeProfilUtilisateurCas, pucInconnu, pucProfesseurs, pucEleves, pucParents, pucMaitresDeStage,
        pucInspecteurs, pucPersonnelsAdministratifs, pucPersonnelsTechniques);

// An attribute (claim) that a provider offers.
struct TypeClaim {
  NV_FIELDS(TypeClaim, (Uri, String), (Description, String))
  friend bool operator==(const TypeClaim&, const TypeClaim&) = default;
};
using TypeClaims = std::vector<TypeClaim>;

// Sorts claims by description, UTF-16 code units compared as numbers (case
// counts: "B" before "a").
void TrierClaimsParDescription(TypeClaims& AClaims);

// The login errors of CAS and EduConnect.
NV_ENUM(TypeErreurCAS, eCAS_IdentifiantSujet, eCAS_IdentifiantSAML, eCAS_AttributsSAML, eCAS_FormatSAML_Result,
        eCAS_FormatSAML_Namespace, eCAS_samlValidate_Statut, eCAS_samlValidate_Message, eCAS_serviceValidate_Statut,
        eCAS_serviceValidate_Message, eCAS_TicketManquant, eCAS_MethodeValidation, eCAS_AucunTrouve_IdCAS_sansSAML,
        eCAS_AucunTrouve_IdCAS_avecSAML, eCAS_AucunTrouve_Identite, eCAS_AucunTrouve_Identite_errIdCAS,
        eCAS_AucunTrouve_IdPelion, eCAS_AucunTrouve_URLEspace, eCAS_AucunTrouve_AccesRefuse, eCAS_Conf_RNE,
        eCAS_Conf_URLServeurCAS, eCAS_Conf_Autres, eCAS_Conf_Certificat_NonDefini, eCAS_Conf_URLService_NonDefini,
        eCAS_Conf_Certificat_errService, eCAS_Plusieurs_IdCAS, eCAS_Plusieurs_Identite_Espaces,
        eCAS_Plusieurs_Identite_Homonymes, eCAS_Plusieurs_Identite_CP_Espaces, eCAS_Plusieurs_Identite_CP_Homonymes,
        eCAS_Plusieurs_IdPelion, eCAS_PersonnelVSEtDirection, eEduConnect_Academie, eEduConnect_Etablissement,
        eEduConnect_NonTrouve, eEduConnect_Responsabilite, eEduConnect_VecteurIdentiteIncorrect,
        eEduConnect_ErreurNorvane);
NV_SET(TypeListeErreursCAS, TypeErreurCAS);

// A product space, numbered 0 to 255, and a set of them (32 bytes, bit n for
// space n).
using TypeOrdinalEspace = uint8_t;
NV_SET(TypeOrdinauxEspaces, uint8_t, 0, 255);

// The names of the product spaces, given by the host that knows them.
struct IAccesseurEspacesModesDeLogin : IInterface {
  NV_IID("{E1EB1BB1-B770-4598-9B95-FB9F4B4397F7}", IInterface);
  virtual String TexteEspace(TypeOrdinalEspace AOrdinal) = 0;
  // Raises for a text that names no space.
  virtual TypeOrdinalEspace OrdinalEspace(StringView ATexte) = 0;
};

// The further addresses under which the product's service is reached.
struct IFournisseurUrlSecondaires : IInterface {
  NV_IID("{98ABF985-96E4-412E-A0F4-95D41611ACB1}", IInterface);
  virtual std::vector<String> GetUrlsSecondaires() = 0;
};

// The main address of the product's service, attached to a parameter set by
// its host.
struct IFournisseurUrlService : IInterface {
  NV_IID("{0EC6ABB1-AE45-4AC1-8534-7987916F9B6F}", IInterface);
  virtual String GetUrlService() = 0;
};

// A journal of text lines.
struct ICustomJournal : IInterface {
  NV_IID("{3B0E1C55-7A7D-4B1E-9C3F-2F4D7C1E8A61}", IInterface);
  virtual void Ecrire(StringView ALigne) = 0;
};
