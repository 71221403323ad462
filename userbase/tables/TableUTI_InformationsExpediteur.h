// How the mails of a sender (a user, or a data server under one of its
// identities) go out on a data server through a sender account: reply
// address, blind copies, sending by the server, use, secret question. One
// setting per account, sender and data server.
#pragma once

#include <cstdint>

#include "communication/security/Type_ChaineChiffree.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_CompteExpediteur.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/TableUTI_UtilisateurServeurDonnees.h"
#include "userbase/tables/XiCSType.h"
#include "userbase/types/Type_GenreUtilisateur.h"

struct TypeInformationsExpediteur {
  NV_FIELDS(TypeInformationsExpediteur,
    (Ident, uint32_t),
    (NumeroUtilisateur, uint32_t),
    (AdresseReponse, TypeChaineChiffree),
    (NumeroCompteExpediteur, uint32_t),
    (TousEnCopieCachee, bool),
    (EnvoyerSurLeServeur, bool),
    (Utilise, bool),
    (AUneQuestionSecrete, bool),
    (NumeroServeurDonnees, uint32_t),
    (GenreUtilisateur, TypeGenreUtilisateur))
};

class TXiInformationsExpediteur_Base : public TXiCSType<TypeInformationsExpediteur> {
  NV_CLASSE(TXiInformationsExpediteur_Base, TXiCSType<TypeInformationsExpediteur>);

 public:
  TXiInformationsExpediteur_Base(TXiCompteExpediteur* AComptes, TXiServeurDonnees* AServeursDonnees,
                                 TXiUtilisateur* AUtilisateurs, TXiUtilisateurServeurDonnees* AUtilisateursServeurs)
      : FComptes(AComptes),
        FServeursDonnees(AServeursDonnees),
        FUtilisateurs(AUtilisateurs),
        FUtilisateursServeurs(AUtilisateursServeurs) {}
  void ApresConstruction() override;
  // The account and the data server (never 0), and the sender in the table
  // of its genre (0 allowed).
  void DeclarerReferencesTable() override;
  // All recipients in blind copy, sent by the server.
  TypeInformationsExpediteur ArticleVide() const override;

 protected:
  TXiCompteExpediteur* FComptes;
  TXiServeurDonnees* FServeursDonnees;
  TXiUtilisateur* FUtilisateurs;
  TXiUtilisateurServeurDonnees* FUtilisateursServeurs;
  TIndex* FIndexCompteExpediteurServeur = nullptr;
  TIndex* FIndexCompteExpediteur = nullptr;
  TIndex* FIndexExpediteur = nullptr;
  TIndex* FIndexServeur = nullptr;
};

class TXiInformationsExpediteur : public TXiInformationsExpediteur_Base {
  NV_CLASSE(TXiInformationsExpediteur, TXiInformationsExpediteur_Base);

 public:
  using TXiInformationsExpediteur_Base::TXiInformationsExpediteur_Base;
};
