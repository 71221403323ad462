// The fixed catalogue of the functional rights a usage profile may hold, as
// the rights screen shows them: for each display kind of profile, its
// categories in their order; for each category, an enumeration whose values,
// in declaration order, are the rows of the rights tree. Each value has its
// name, its caption and the flag (0 to 131 of `TypeDroitsFonctionnels`) that
// holds the right. The name decides the row's kind: a name holding "__" is a
// title, else one holding "_§_" is a sub-right of the nearest right above
// it, else a right.
//
// The names are written out in the tables of the unit, not taken from the
// enumerations' type information: the C++ constants below cannot hold the
// "§" of the names and spell it "S" (`TUAMPrm_Prm_Modif_S_Affect` for the
// value named "TUAMPrm_Prm_Modif_§_Affect"). Nothing here is configurable.
#pragma once

#include <cstdint>
#include <span>

#include "application/information/Type_PaysDistribution.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/types/Type_GenreAutorisation.h"

// The display kind of a profile: `TUC_Admin` for `GA_Admin`, `TUC_Modif` for
// `GA_Modif`, `TUC_Consult` for every other kind.
NV_ENUM(TypeUtilisateurCategorie, TUC_Admin, TUC_Modif, TUC_Consult);

NV_ENUM(TypeCategorie, GroupeTravail, Matieres, Enseignants, Salles, Promotions, Etudiants, AutresDonnees, Cours, Horaire,
        Notation, Competence, Absence, Communication, Import, Admin);

// ---- The categories' enumerations (ordinals: the rows' reference numbers)

enum TypeUA_GTr : uint8_t {
  TUAGT_Acces_Planning,
  TUAGT_Acces_EtatsRecap,
  TUAGT_Acces_Enseignements,
  TUAGT_Acces_Notation,
  TUAGT_Acces_Competences,
  TUAGT_Acces_Absences,
  TUAGT_Acces_Stages,
  TUAGT_Acces_CourrierSMS
};
enum TypeUA_Admin_Adm : uint8_t {
  TUAAAdm_UE,
  TUAAAdm_UE_S_PA,
  TUAAAdm_UE_S_RC,
  TUAAAdm_SW,
  TUAAAdm_Cloture,
  TUAAAdm_Mdp,
  TUAAAdm_ConsultAutreBase
};
enum TypeUA_Modif_Adm : uint8_t {
  TUAMAdm_UE,
  TUAMAdm_UE_S_PA,
  TUAMAdm_UE_S_RC,
  TUAMAdm_SW,
  TUAMAdm_Cloture,
  TUAMAdm_ConsultAutreBase
};
enum TypeUA_Modif_Imp : uint8_t {
  TUAMImp_Copie,
  TUAMImp_Import,
  TUAMImp_Export,
  TUAMImp_ICAL
};
enum TypeUA_Modif_Mat : uint8_t {
  TUAMMat_Mat_Creer,
  TUAMMat_Mat_Modif,
  TUAMMat_Mat_Suppr
};
enum TypeUA_Admin_Ens : uint8_t {
  TUAAEns__Ens_Enseignant,
  TUAAEns_Ens_Creer,
  TUAAEns_Ens_Modif,
  TUAAEns_Ens_Suppr,
  TUAAEns_Ens_ApportDepassable,
  TUAAEns__Ens_Personnel,
  TUAAEns_Ens_VoirGererPersonnel
};
enum TypeUA_Modif_Ens : uint8_t {
  TUAMEns__Ens_Enseignant,
  TUAMEns_Ens_Creer,
  TUAMEns_Ens_Modif,
  TUAMEns_Ens_Suppr,
  TUAMEns_Ens_Raz_mdp,
  TUAMEns_Ens_ApportDepassable,
  TUAMEns__Ens_Personnel,
  TUAMEns_Ens_VoirGererPersonnel
};
enum TypeUA_Modif_Prm : uint8_t {
  TUAMPrm__Prm,
  TUAMPrm_Prm_Creer,
  TUAMPrm_Prm_Modif,
  TUAMPrm_Prm_Modif_S_Affect,
  TUAMPrm_Prm_Suppr,
  TUAMPrm__TDs,
  TUAMPrm_TDs_Creer,
  TUAMPrm_TDs_Modif,
  TUAMPrm_TDs_Modif_S_Affect,
  TUAMPrm_TDs_Suppr,
  TUAMPrm__Rgp,
  TUAMPrm_Rgp_Creer,
  TUAMPrm_Rgp_Modif,
  TUAMPrm_Rgp_Suppr
};
enum TypeUA_Admin_Etu : uint8_t {
  TUAAEtu__Etu,
  TUAAEtu_Etu_Creer,
  TUAAEtu_Etu_Modif,
  TUAAEtu_Etu_Suppr,
  TUAAEtu__Org,
  TUAAEtu_Fin_Consulter,
  TUAAEtu_Fin_Editer,
  TUAAEtu__Par,
  TUAAEtu_Par_Creer,
  TUAAEtu_Par_Modif,
  TUAAEtu_Par_Suppr
};
enum TypeUA_Modif_Etu : uint8_t {
  TUAMEtu__Etu,
  TUAMEtu_Etu_Creer,
  TUAMEtu_Etu_Modif,
  TUAMEtu_Etu_Suppr,
  TUAMEtu_Etu_Raz_mdp,
  TUAMEtu__Org,
  TUAMEtu_Fin_Consulter,
  TUAMEtu_Fin_Editer,
  TUAMEtu__Par,
  TUAMEtu_Par_Creer,
  TUAMEtu_Par_Modif,
  TUAMEtu_Par_Suppr,
  TUAMEtu_Par_Raz_mdp
};
enum TypeUA_Modif_Sal : uint8_t {
  TUAMSal__Sal,
  TUAMSal_Sal_Creer,
  TUAMSal_Sal_Modif,
  TUAMSal_Sal_Suppr,
  TUAMSal__Salle,
  TUAMSal_Sal_Gerer,
  TUAMSal_Sal_Reche,
  TUAMSal_Sal_Reser,
  TUAMSal_Sal_Deman,
  TUAMSal_Sal_Deman_S_Occup
};
enum TypeUA_Modif_Crs : uint8_t {
  TUAMCou__Cours,
  TUAMCou_Cours_Creer,
  TUAMCou_Cours_Modif,
  TUAMCou_Cours_Modif_S_Verro,
  TUAMCou_Cours_Annul,
  TUAMCou_Cours_Suppr,
  TUAMCou__Salle,
  TUAMCou_Salle_Gerer,
  TUAMCou_Salle_Reche,
  TUAMCou_Salle_Reser,
  TUAMCou_Salle_Deman,
  TUAMCou_Salle_Deman_S_Occup,
  TUAMCou__ServicesEns,
  TUAMCou_ServicesEns_Gerer
};
enum TypeUA_Modif_Don : uint8_t {
  TUAMDon__Cursus,
  TUAMDon_Cursus_Creer,
  TUAMDon_Cursus_Modif,
  TUAMDon_Cursus_Suppr,
  TUAMDon__Calend,
  TUAMDon_Calend_Creer,
  TUAMDon_Calend_Modif,
  TUAMDon_Calend_Suppr,
  TUAMDon__Famille,
  TUAMDon_Famille_Gerer,
  TUAMDon_Famille_Affecter,
  TUAMDon__ModeleCours,
  TUAMDon_ModeleCours_Gerer,
  TUAMDon__TypologieCours,
  TUAMDon_EditerTypologieCours,
  TUAMDon__EvaluationsParLesEtudiants,
  TUAMDon_EvalEtu_Creation,
  TUAMDon_EvalEtu_Affectation,
  TUAMDon_EvalEtu_ConsulterResultats
};
enum TypeUA_Modif_Hor : uint8_t {
  TUAMHor__DH,
  TUAMHor_DH_Mat,
  TUAMHor_DH_Ens,
  TUAMHor_DH_Pro,
  TUAMHor_DH_Sal,
  TUAMHor__CH,
  TUAMHor_CH_Gerer,
  TUAMHor_CH_Ens,
  TUAMHor_CH_Sal,
  TUAMHor__RC,
  TUAMHor_RC_Mat,
  TUAMHor_RC_Ens,
  TUAMHor_RC_Pro,
  TUAMHor_RC_Sal,
  TUAMHor_RC_Etu,
  TUAMHor__Pond,
  TUAMHor_Pond_Cours
};
enum TypeUA_Modif_Not : uint8_t {
  TUAMNot_CalendNot_Gerer,
  TUAMNot_ModuleNot_Gerer,
  TUAMNot_SousServ_Gerer,
  TUAMNot_ParamMoy_Modif,
  TUAMNot_Devoir_Gerer,
  TUAMNot_Note_Gerer,
  TUAMNot_RBulletin_Consulter,
  TUAMNot_Maquettes_Gerer,
  TUAMNot_SaisirAppreciation,
  TUAMNot_VoirResultat
};
enum TypeUA_Modif_Cpt : uint8_t {
  TUAMCpt_GereCalendPerioEval,
  TUAMCpt_GereReferentiels,
  TUAMCpt_ConsultRelCompetences,
  TUAMCpt_RemplirRelCompetences,
  TUAMCpt_RemplirRelCompetences_S_YComprisPourEnseignants,
  TUAMCpt_RemplirRelCompetences_S_YComprisMaitresTuteurs,
  TUAMCpt_GereMaqRelCompetences
};
enum TypeUA_Modif_Abs : uint8_t {
  TUAMAbs_Absen_Modif,
  TUAMAbs_Retard_Modif,
  TUAMAbs_Motif_Modif,
  TUAMAbs_Dispense_Modif
};
enum TypeUA_Modif_Com : uint8_t {
  TUAMCom__SMSCourrierMail,
  TUAMCom_EditLettreSMS,
  TUAMCom_EnvoiSMS,
  TUAMCom_EnvoiMDP,
  TUAMCom_EnvoiEMail,
  TUAMCom_EnvoiMaileva,
  TUAMCom__ImpressionPDF,
  TUAMCom_GenerHTML,
  TUAMCom_Impression,
  TUAMCom_GenerPDF,
  TUAMCom__PanLum,
  TUAMCom_PanLum_Gerer,
  TUAMCom__Identite,
  TUAMCom_Identite_GererRappIdentite,
  TUAMCom__Messagerie,
  TUAMCom_InfosSondages,
  TUAMCom_InfosSondages_S_Modif,
  TUAMCom__CasierNumerique,
  TUAMCom_CasierNumerique_Collecte,
  TUAMCom_CasierNumerique_Diffusion
};
enum TypeUA_Consult_Imp : uint8_t {
  TUACImp_Export,
  TUACImp_ICAL
};
enum TypeUA_Consult_Ens : uint8_t {
  TUACRes_Ens_Consult,
  TUACRes_Ens_Consult_S_Occup
};
enum TypeUA_Consult_Etu : uint8_t {
  TUACEtu_Fin_Consulter
};
enum TypeUA_Consult_Sal : uint8_t {
  TUACRes_Sal_Simul
};
enum TypeUA_Consult_Crs : uint8_t {
  TUACCrs_Consulter_Crs
};
enum TypeUA_Consult_Hor : uint8_t {
  TUACHor__DH,
  TUACHor_DH_Mat,
  TUACHor_DH_Ens,
  TUACHor_DH_Pro,
  TUACHor_DH_Sal,
  TUACHor__CH,
  TUACHor_CH_Ens,
  TUACHor_CH_Sal,
  TUACHor__RC,
  TUACHor_RC_Mat,
  TUACHor_RC_Ens,
  TUACHor_RC_Pro,
  TUACHor_RC_Sal,
  TUACHor_RC_Etu,
  TUACHor__Pond,
  TUACHor_Pond_Cours
};
enum TypeUA_Consult_Not : uint8_t {
  TUACNot_RBulletin_Consulter,
  TUACNot_VoirResultat
};
enum TypeUA_Consult_Cpt : uint8_t {
  TUACCpt_ConsultRelCompetences
};
enum TypeUA_Consult_Com : uint8_t {
  TUACCom_EnvoiMDP,
  TUACCom_SWConsult,
  TUACCom_EnvoiEMail,
  TUACCom_Impression,
  TUACCom_GenerPDF,
  TUACCom_InfosSondages
};

// ---- The catalogue

enum class TypeGenreLigneDroit : uint8_t { Titre, Droit, SousDroit };

// The flag of a title row.
inline constexpr int16_t kSansDrapeauDroit = -1;

// One value of a category's enumeration.
struct TypeValeurDroit {
  const char16_t* Nom;
  ResString Libelle;
  int16_t Drapeau;  // kSansDrapeauDroit for a title
};

// One category's enumeration.
struct TypeEnumerationDroits {
  const char16_t* Nom;
  TypeCategorie Categorie;
  ResString TitreColonne;  // the title of the rights tree's column
  std::span<const TypeValeurDroit> Valeurs;
};

inline constexpr int32_t kNbCategoriesAdministrateurModifiant = 15;
inline constexpr int32_t kNbCategoriesConsultant = 10;

// Positions of the categories the rights tree's rules name.
inline constexpr int32_t kPositionCategorieGroupeTravail = 0;    // every kind
inline constexpr int32_t kPositionCategorieAdministration = 1;   // Administrateur, Modifiant
inline constexpr int32_t kPositionCategorieEtudiants = 6;        // Administrateur, Modifiant
inline constexpr int32_t kPositionCategorieCours = 8;            // Administrateur, Modifiant
inline constexpr int32_t kPositionCategorieHoraire = 10;         // Administrateur, Modifiant
inline constexpr int32_t kPositionCategorieCommunication = 14;   // Administrateur, Modifiant
inline constexpr int32_t kPositionCategorieEnseignantsConsultant = 2;
inline constexpr int32_t kPositionCategorieHoraireConsultant = 6;

TypeUtilisateurCategorie UtilisateurCategorieDeGenre(TypeGenreAutorisation AGenre);

// 15 for Administrateur and Modifiant, 10 for Consultant.
int32_t NbCategories(TypeUtilisateurCategorie AGenre);
// The kind's categories in their order.
std::span<const TypeCategorie> OrdreCategories(TypeUtilisateurCategorie AGenre);
// The enumeration at that position of the kind's order; nullptr out of range.
const TypeEnumerationDroits* EnumerationDroits(TypeUtilisateurCategorie AGenre, int32_t APosition);
// Empty out of range.
String TitreColonneCategorie(TypeUtilisateurCategorie AGenre, int32_t APosition);

// "__" is looked for first.
TypeGenreLigneDroit GenreLigneDeNom(StringView ANom);

// The values of a category (0 out of range) and one value (nullptr out of range).
int32_t NbValeursDroits(TypeUtilisateurCategorie AGenre, int32_t APosition);
const TypeValeurDroit* ValeurDroit(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal);
TypeGenreLigneDroit GenreLigneDroit(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal);
// Empty out of range.
String LibelleDroit(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal);
// kSansDrapeauDroit for a title and out of range.
int32_t DrapeauDroit(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal);
// "Envoyer via Maileva" is offered only where the application is distributed in France.
bool EstDroitVisible(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal,
                     TypePaysDistribution APays);
