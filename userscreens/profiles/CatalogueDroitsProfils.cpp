/*
 * Holds the constant catalogue of rights that a user profile can carry, and answers questions
 * about it by kind of user, category position and row ordinal. Each row ties a name to a label
 * resource and a flag number; rows are grouped into enumerations, and each kind of user has its
 * own ordered list of enumerations. Lookups run down one chain: the kind selects a list, the
 * position selects an enumeration in it, the ordinal selects a row, and an index outside its range
 * ends in a null, empty or zero result. Positions and ordinals are simply places in these arrays,
 * so moving or inserting an entry changes what existing indices mean. The row's name also carries
 * structure, since it decides whether the row is a title, a right or a sub-right.
 */
#include "userscreens/profiles/CatalogueDroitsProfils.h"

#include <iterator>

namespace {

// Accès aux groupes de travail
constexpr TypeValeurDroit kValeursGTr[] = {
    {u"TUAGT_Acces_Planning", {u"SDroitTUAGT_Acces_Planning", u"Accéder aux plannings"}, 55},
    {u"TUAGT_Acces_EtatsRecap", {u"SDroitTUAGT_Acces_EtatsRecap", u"Accéder aux états récapitulatifs"}, 56},
    {u"TUAGT_Acces_Enseignements", {u"SDroitTUAGT_Acces_Enseignements", u"Accéder aux enseignements"}, 100},
    {u"TUAGT_Acces_Notation", {u"SDroitTUAGT_Acces_Notation", u"Accéder à la notation"}, 67},
    {u"TUAGT_Acces_Competences", {u"SDroitTUAGT_Acces_Competences", u"Accéder aux compétences"}, 79},
    {u"TUAGT_Acces_Absences", {u"SDroitTUAGT_Acces_Absences", u"Accéder à l'assiduité"}, 54},
    {u"TUAGT_Acces_Stages", {u"SDroitTUAGT_Acces_Stages", u"Accéder aux stages et alternances (En entreprise)"}, 58},
    {u"TUAGT_Acces_CourrierSMS", {u"SDroitTUAGT_Acces_CourrierSMS", u"Accéder à la communication"}, 57},
};

// Administration
constexpr TypeValeurDroit kValeursAdmin_Adm[] = {
    {u"TUAAAdm_UE", {u"SDroitTUAAAdm_UE", u"Activer le mode Usage Exclusif"}, 0},
    {u"TUAAAdm_UE_§_PA", {u"SDroitTUAAAdm_UE_S_PA", u"Lancer le placement automatique"}, 36},
    {u"TUAAAdm_UE_§_RC", {u"SDroitTUAAAdm_UE_S_RC", u"Répartir les cours dans les salles"}, 37},
    {u"TUAAAdm_SW", {u"SDroitTUAAAdm_SW", u"Utiliser le Service web"}, 38},
    {u"TUAAAdm_Cloture", {u"SDroitTUAAAdm_Cloture", u"Gérer la clôture de période"}, 97},
    {u"TUAAAdm_Mdp", {u"SDroitTUAAAdm_Mdp", u"Modifier les mots de passe des utilisateurs"}, 111},
    {u"TUAAAdm_ConsultAutreBase", {u"SDroitTUAAAdm_ConsultAutreBase", u"Autoriser la consultation d'une base enregistrée sur le poste"}, 118},
};

// Administration
constexpr TypeValeurDroit kValeursModif_Adm[] = {
    {u"TUAMAdm_UE", {u"SDroitTUAMAdm_UE", u"Activer le mode Usage Exclusif"}, 0},
    {u"TUAMAdm_UE_§_PA", {u"SDroitTUAMAdm_UE_S_PA", u"Lancer le placement automatique"}, 36},
    {u"TUAMAdm_UE_§_RC", {u"SDroitTUAMAdm_UE_S_RC", u"Répartir les cours dans les salles"}, 37},
    {u"TUAMAdm_SW", {u"SDroitTUAMAdm_SW", u"Utiliser le Service web"}, 38},
    {u"TUAMAdm_Cloture", {u"SDroitTUAMAdm_Cloture", u"Gérer la clôture de période"}, 97},
    {u"TUAMAdm_ConsultAutreBase", {u"SDroitTUAMAdm_ConsultAutreBase", u"Autoriser la consultation d'une base enregistrée sur le poste"}, 118},
};

// Import / Export
constexpr TypeValeurDroit kValeursModif_Imp[] = {
    {u"TUAMImp_Copie", {u"SDroitTUAMImp_Copie", u"Faire une copie de la base"}, 50},
    {u"TUAMImp_Import", {u"SDroitTUAMImp_Import", u"Importer des données"}, 82},
    {u"TUAMImp_Export", {u"SDroitTUAMImp_Export", u"Exporter des données"}, 81},
    {u"TUAMImp_ICAL", {u"SDroitTUAMImp_ICAL", u"Exporter les emplois du temps au format iCal"}, 46},
};

// Matières
constexpr TypeValeurDroit kValeursModif_Mat[] = {
    {u"TUAMMat_Mat_Creer", {u"SDroitTUAMMat_Mat_Creer", u"Créer des matières"}, 11},
    {u"TUAMMat_Mat_Modif", {u"SDroitTUAMMat_Mat_Modif", u"Modifier des matières"}, 13},
    {u"TUAMMat_Mat_Suppr", {u"SDroitTUAMMat_Mat_Suppr", u"Supprimer des matières"}, 12},
};

// Enseignants / Personnels
constexpr TypeValeurDroit kValeursAdmin_Ens[] = {
    {u"TUAAEns__Ens_Enseignant", {u"SDroitTUAAEns__Ens_Enseignant", u"Enseignants"}, -1},
    {u"TUAAEns_Ens_Creer", {u"SDroitTUAAEns_Ens_Creer", u"Créer des enseignants"}, 14},
    {u"TUAAEns_Ens_Modif", {u"SDroitTUAAEns_Ens_Modif", u"Modifier des enseignants"}, 16},
    {u"TUAAEns_Ens_Suppr", {u"SDroitTUAAEns_Ens_Suppr", u"Supprimer des enseignants"}, 15},
    {u"TUAAEns_Ens_ApportDepassable", {u"SDroitTUAAEns_Ens_ApportDepassable", u"Autoriser le dépassement de l'apport d'un professeur"}, 18},
    {u"TUAAEns__Ens_Personnel", {u"SDroitTUAAEns__Ens_Personnel", u"Personnels"}, -1},
    {u"TUAAEns_Ens_VoirGererPersonnel", {u"SDroitTUAAEns_Ens_VoirGererPersonnel", u"Afficher l'onglet Personnels"}, 19},
};

// Enseignants / Personnels
constexpr TypeValeurDroit kValeursModif_Ens[] = {
    {u"TUAMEns__Ens_Enseignant", {u"SDroitTUAMEns__Ens_Enseignant", u"Enseignants"}, -1},
    {u"TUAMEns_Ens_Creer", {u"SDroitTUAMEns_Ens_Creer", u"Créer des enseignants"}, 14},
    {u"TUAMEns_Ens_Modif", {u"SDroitTUAMEns_Ens_Modif", u"Modifier des enseignants"}, 16},
    {u"TUAMEns_Ens_Suppr", {u"SDroitTUAMEns_Ens_Suppr", u"Supprimer des enseignants"}, 15},
    {u"TUAMEns_Ens_Raz_mdp", {u"SDroitTUAMEns_Ens_Raz_mdp", u"Réinitialiser les mots de passe des enseignants"}, 17},
    {u"TUAMEns_Ens_ApportDepassable", {u"SDroitTUAMEns_Ens_ApportDepassable", u"Autoriser le dépassement de l'apport d'un professeur"}, 18},
    {u"TUAMEns__Ens_Personnel", {u"SDroitTUAMEns__Ens_Personnel", u"Personnels"}, -1},
    {u"TUAMEns_Ens_VoirGererPersonnel", {u"SDroitTUAMEns_Ens_VoirGererPersonnel", u"Afficher l'onglet Personnels"}, 19},
};

// Promotions / TD / Options
constexpr TypeValeurDroit kValeursModif_Prm[] = {
    {u"TUAMPrm__Prm", {u"SDroitTUAMPrm__Prm", u"Promotions"}, -1},
    {u"TUAMPrm_Prm_Creer", {u"SDroitTUAMPrm_Prm_Creer", u"Créer des promotions"}, 20},
    {u"TUAMPrm_Prm_Modif", {u"SDroitTUAMPrm_Prm_Modif", u"Modifier des promotions"}, 22},
    {u"TUAMPrm_Prm_Modif_§_Affect", {u"SDroitTUAMPrm_Prm_Modif_S_Affect", u"Modifier les affectations"}, 106},
    {u"TUAMPrm_Prm_Suppr", {u"SDroitTUAMPrm_Prm_Suppr", u"Supprimer des promotions"}, 21},
    {u"TUAMPrm__TDs", {u"SDroitTUAMPrm__TDs", u"TD / options"}, -1},
    {u"TUAMPrm_TDs_Creer", {u"SDroitTUAMPrm_TDs_Creer", u"Créer des TD et options"}, 23},
    {u"TUAMPrm_TDs_Modif", {u"SDroitTUAMPrm_TDs_Modif", u"Modifier des TD et options"}, 25},
    {u"TUAMPrm_TDs_Modif_§_Affect", {u"SDroitTUAMPrm_TDs_Modif_S_Affect", u"Modifier les affectations"}, 107},
    {u"TUAMPrm_TDs_Suppr", {u"SDroitTUAMPrm_TDs_Suppr", u"Supprimer des TD et options"}, 24},
    {u"TUAMPrm__Rgp", {u"SDroitTUAMPrm__Rgp", u"Regroupements"}, -1},
    {u"TUAMPrm_Rgp_Creer", {u"SDroitTUAMPrm_Rgp_Creer", u"Créer des regroupements"}, 89},
    {u"TUAMPrm_Rgp_Modif", {u"SDroitTUAMPrm_Rgp_Modif", u"Modifier des regroupements"}, 91},
    {u"TUAMPrm_Rgp_Suppr", {u"SDroitTUAMPrm_Rgp_Suppr", u"Supprimer des regroupements"}, 90},
};

// Etudiants / Parents
constexpr TypeValeurDroit kValeursAdmin_Etu[] = {
    {u"TUAAEtu__Etu", {u"SDroitTUAAEtu__Etu", u"Étudiants"}, -1},
    {u"TUAAEtu_Etu_Creer", {u"SDroitTUAAEtu_Etu_Creer", u"Créer des étudiants"}, 26},
    {u"TUAAEtu_Etu_Modif", {u"SDroitTUAAEtu_Etu_Modif", u"Modifier des étudiants"}, 28},
    {u"TUAAEtu_Etu_Suppr", {u"SDroitTUAAEtu_Etu_Suppr", u"Supprimer des étudiants"}, 27},
    {u"TUAAEtu__Org", {u"SDroitTUAAEtu__Org", u"Organismes et financements"}, -1},
    {u"TUAAEtu_Fin_Consulter", {u"SDroitTUAAEtu_Fin_Consulter", u"Consulter les organismes et les financements"}, 103},
    {u"TUAAEtu_Fin_Editer", {u"SDroitTUAAEtu_Fin_Editer", u"Saisir les organismes et financements"}, 104},
    {u"TUAAEtu__Par", {u"SDroitTUAAEtu__Par", u"Parents"}, -1},
    {u"TUAAEtu_Par_Creer", {u"SDroitTUAAEtu_Par_Creer", u"Créer des parents"}, 61},
    {u"TUAAEtu_Par_Modif", {u"SDroitTUAAEtu_Par_Modif", u"Modifier des parents"}, 63},
    {u"TUAAEtu_Par_Suppr", {u"SDroitTUAAEtu_Par_Suppr", u"Supprimer des parents"}, 62},
};

// Etudiants / Parents
constexpr TypeValeurDroit kValeursModif_Etu[] = {
    {u"TUAMEtu__Etu", {u"SDroitTUAMEtu__Etu", u"Étudiants"}, -1},
    {u"TUAMEtu_Etu_Creer", {u"SDroitTUAMEtu_Etu_Creer", u"Créer des étudiants"}, 26},
    {u"TUAMEtu_Etu_Modif", {u"SDroitTUAMEtu_Etu_Modif", u"Modifier des étudiants"}, 28},
    {u"TUAMEtu_Etu_Suppr", {u"SDroitTUAMEtu_Etu_Suppr", u"Supprimer des étudiants"}, 27},
    {u"TUAMEtu_Etu_Raz_mdp", {u"SDroitTUAMEtu_Etu_Raz_mdp", u"Réinitialiser les mots de passe des étudiants"}, 29},
    {u"TUAMEtu__Org", {u"SDroitTUAMEtu__Org", u"Organismes et financements"}, -1},
    {u"TUAMEtu_Fin_Consulter", {u"SDroitTUAMEtu_Fin_Consulter", u"Consulter les organismes et les financements"}, 103},
    {u"TUAMEtu_Fin_Editer", {u"SDroitTUAMEtu_Fin_Editer", u"Saisir les organismes et financements"}, 104},
    {u"TUAMEtu__Par", {u"SDroitTUAMEtu__Par", u"Parents"}, -1},
    {u"TUAMEtu_Par_Creer", {u"SDroitTUAMEtu_Par_Creer", u"Créer des parents"}, 61},
    {u"TUAMEtu_Par_Modif", {u"SDroitTUAMEtu_Par_Modif", u"Modifier des parents"}, 63},
    {u"TUAMEtu_Par_Suppr", {u"SDroitTUAMEtu_Par_Suppr", u"Supprimer des parents"}, 62},
    {u"TUAMEtu_Par_Raz_mdp", {u"SDroitTUAMEtu_Par_Raz_mdp", u"Réinitialiser les mots de passe des parents"}, 64},
};

// Salles
constexpr TypeValeurDroit kValeursModif_Sal[] = {
    {u"TUAMSal__Sal", {u"SDroitTUAMSal__Sal", u"Salles"}, -1},
    {u"TUAMSal_Sal_Creer", {u"SDroitTUAMSal_Sal_Creer", u"Créer des salles"}, 30},
    {u"TUAMSal_Sal_Modif", {u"SDroitTUAMSal_Sal_Modif", u"Modifier des salles"}, 32},
    {u"TUAMSal_Sal_Suppr", {u"SDroitTUAMSal_Sal_Suppr", u"Supprimer des salles"}, 31},
    {u"TUAMSal__Salle", {u"SDroitTUAMSal__Salle", u"Gérer les salles dans les cours"}, -1},
    {u"TUAMSal_Sal_Gerer", {u"SDroitTUAMSal_Sal_Gerer", u"Gérer les salles pour les cours dont l'accès est limité"}, 3},
    {u"TUAMSal_Sal_Reche", {u"SDroitTUAMSal_Sal_Reche", u"Rechercher des salles pour les cours existants"}, 2},
    {u"TUAMSal_Sal_Reser", {u"SDroitTUAMSal_Sal_Reser", u"Réserver des salles en créant des cours"}, 1},
    {u"TUAMSal_Sal_Deman", {u"SDroitTUAMSal_Sal_Deman", u"Faire des demandes de réservation pour les salles auxquelles ils n'ont pas accès"}, 59},
    {u"TUAMSal_Sal_Deman_§_Occup", {u"SDroitTUAMSal_Sal_Deman_S_Occup", u"Même si les salles sont occupées"}, 60},
};

// Cours et gestion des salles
constexpr TypeValeurDroit kValeursModif_Crs[] = {
    {u"TUAMCou__Cours", {u"SDroitTUAMCou__Cours", u"Gérer les cours"}, -1},
    {u"TUAMCou_Cours_Creer", {u"SDroitTUAMCou_Cours_Creer", u"Créer des cours"}, 33},
    {u"TUAMCou_Cours_Modif", {u"SDroitTUAMCou_Cours_Modif", u"Modifier des cours (sauf les salles)"}, 35},
    {u"TUAMCou_Cours_Modif_§_Verro", {u"SDroitTUAMCou_Cours_Modif_S_Verro", u"Modifier la place et la période des cours verrouillés"}, 85},
    {u"TUAMCou_Cours_Annul", {u"SDroitTUAMCou_Cours_Annul", u"Annuler des cours"}, 86},
    {u"TUAMCou_Cours_Suppr", {u"SDroitTUAMCou_Cours_Suppr", u"Supprimer des cours"}, 34},
    {u"TUAMCou__Salle", {u"SDroitTUAMCou__Salle", u"Gérer les salles dans les cours"}, -1},
    {u"TUAMCou_Salle_Gerer", {u"SDroitTUAMCou_Salle_Gerer", u"Gérer les salles pour les cours dont l'accès est limité"}, 3},
    {u"TUAMCou_Salle_Reche", {u"SDroitTUAMCou_Salle_Reche", u"Rechercher des salles pour les cours existants"}, 2},
    {u"TUAMCou_Salle_Reser", {u"SDroitTUAMCou_Salle_Reser", u"Réserver des salles en créant des cours"}, 1},
    {u"TUAMCou_Salle_Deman", {u"SDroitTUAMCou_Salle_Deman", u"Faire des demandes de réservation pour les salles auxquelles ils n'ont pas accès"}, 59},
    {u"TUAMCou_Salle_Deman_§_Occup", {u"SDroitTUAMCou_Salle_Deman_S_Occup", u"Même si les salles sont occupées"}, 60},
    {u"TUAMCou__ServicesEns", {u"SDroitTUAMCou__ServicesEns", u"Gerer les services d'enseignement"}, -1},
    {u"TUAMCou_ServicesEns_Gerer", {u"SDroitTUAMCou_ServicesEns_Gerer", u"Personnaliser les services d'enseignement"}, 114},
};

// Autres données
constexpr TypeValeurDroit kValeursModif_Don[] = {
    {u"TUAMDon__Cursus", {u"SDroitTUAMDon__Cursus", u"Cursus et modules"}, -1},
    {u"TUAMDon_Cursus_Creer", {u"SDroitTUAMDon_Cursus_Creer", u"Créer des cursus et modules"}, 41},
    {u"TUAMDon_Cursus_Modif", {u"SDroitTUAMDon_Cursus_Modif", u"Modifier des cursus et modules"}, 43},
    {u"TUAMDon_Cursus_Suppr", {u"SDroitTUAMDon_Cursus_Suppr", u"Supprimer des cursus et modules"}, 42},
    {u"TUAMDon__Calend", {u"SDroitTUAMDon__Calend", u"Calendriers"}, -1},
    {u"TUAMDon_Calend_Creer", {u"SDroitTUAMDon_Calend_Creer", u"Créer des calendriers"}, 51},
    {u"TUAMDon_Calend_Modif", {u"SDroitTUAMDon_Calend_Modif", u"Modifier des calendriers"}, 52},
    {u"TUAMDon_Calend_Suppr", {u"SDroitTUAMDon_Calend_Suppr", u"Supprimer des calendriers"}, 53},
    {u"TUAMDon__Famille", {u"SDroitTUAMDon__Famille", u"Familles"}, -1},
    {u"TUAMDon_Famille_Gerer", {u"SDroitTUAMDon_Famille_Gerer", u"Gérer les familles (créer, modifier et supprimer)"}, 101},
    {u"TUAMDon_Famille_Affecter", {u"SDroitTUAMDon_Famille_Affecter", u"Affecter les données dans les rubriques"}, 102},
    {u"TUAMDon__ModeleCours", {u"SDroitTUAMDon__ModeleCours", u"Modèles de cours"}, -1},
    {u"TUAMDon_ModeleCours_Gerer", {u"SDroitTUAMDon_ModeleCours_Gerer", u"Gérer les modèles de cours (créer, modifier et supprimer)"}, 105},
    {u"TUAMDon__TypologieCours", {u"SDroitTUAMDon__TypologieCours", u"Types de cours"}, -1},
    {u"TUAMDon_EditerTypologieCours", {u"SDroitTUAMDon_EditerTypologieCours", u"Gérer les types de cours (créer, modifier et supprimer)"}, 99},
    {u"TUAMDon__EvaluationsParLesEtudiants", {u"SDroitTUAMDon__EvaluationsParLesEtudiants", u"Évaluations par les étudiants"}, -1},
    {u"TUAMDon_EvalEtu_Creation", {u"SDroitTUAMDon_EvalEtu_Creation", u"Créer les évaluations"}, 119},
    {u"TUAMDon_EvalEtu_Affectation", {u"SDroitTUAMDon_EvalEtu_Affectation", u"Affecter des évaluations aux intervenants"}, 120},
    {u"TUAMDon_EvalEtu_ConsulterResultats", {u"SDroitTUAMDon_EvalEtu_ConsulterResultats", u"Consulter les résultats des évaluations"}, 121},
};

// Décomptes et coûts horaires
constexpr TypeValeurDroit kValeursModif_Hor[] = {
    {u"TUAMHor__DH", {u"SDroitTUAMHor__DH", u"Décomptes et volumes horaires"}, -1},
    {u"TUAMHor_DH_Mat", {u"SDroitTUAMHor_DH_Mat", u"Consulter les décomptes horaires des matières"}, 7},
    {u"TUAMHor_DH_Ens", {u"SDroitTUAMHor_DH_Ens", u"Consulter les décomptes et volumes horaires des enseignants"}, 8},
    {u"TUAMHor_DH_Pro", {u"SDroitTUAMHor_DH_Pro", u"Consulter les décomptes et volumes horaires des promotions et regroupements"}, 9},
    {u"TUAMHor_DH_Sal", {u"SDroitTUAMHor_DH_Sal", u"Consulter les décomptes horaires des salles"}, 10},
    {u"TUAMHor__CH", {u"SDroitTUAMHor__CH", u"Coûts horaires"}, -1},
    {u"TUAMHor_CH_Gerer", {u"SDroitTUAMHor_CH_Gerer", u"Modifier le montant des coûts horaires"}, 112},
    {u"TUAMHor_CH_Ens", {u"SDroitTUAMHor_CH_Ens", u"Consulter et affecter les coûts horaires des enseignants"}, 66},
    {u"TUAMHor_CH_Sal", {u"SDroitTUAMHor_CH_Sal", u"Consulter et affecter les coûts horaires des salles"}, 84},
    {u"TUAMHor__RC", {u"SDroitTUAMHor__RC", u"Services et récapitulatifs des cours"}, -1},
    {u"TUAMHor_RC_Mat", {u"SDroitTUAMHor_RC_Mat", u"Consulter le récapitulatif des cours des matières"}, 92},
    {u"TUAMHor_RC_Ens", {u"SDroitTUAMHor_RC_Ens", u"Consulter les services des enseignants"}, 93},
    {u"TUAMHor_RC_Pro", {u"SDroitTUAMHor_RC_Pro", u"Consulter le récapitulatif des cours des promotions et regroupements"}, 94},
    {u"TUAMHor_RC_Sal", {u"SDroitTUAMHor_RC_Sal", u"Consulter le récapitulatif de l'occupation des salles"}, 95},
    {u"TUAMHor_RC_Etu", {u"SDroitTUAMHor_RC_Etu", u"Consulter le récapitulatif des cours des étudiants"}, 96},
    {u"TUAMHor__Pond", {u"SDroitTUAMHor__Pond", u"Pondérations"}, -1},
    {u"TUAMHor_Pond_Cours", {u"SDroitTUAMHor_Pond_Cours", u"Consulter les pondérations des cours"}, 108},
};

// Notation
constexpr TypeValeurDroit kValeursModif_Not[] = {
    {u"TUAMNot_CalendNot_Gerer", {u"SDroitTUAMNot_CalendNot_Gerer", u"Gérer les calendriers et périodes d'évaluation"}, 68},
    {u"TUAMNot_ModuleNot_Gerer", {u"SDroitTUAMNot_ModuleNot_Gerer", u"Gérer les modules et services de notation"}, 69},
    {u"TUAMNot_SousServ_Gerer", {u"SDroitTUAMNot_SousServ_Gerer", u"Gérer les sous-services"}, 70},
    {u"TUAMNot_ParamMoy_Modif", {u"SDroitTUAMNot_ParamMoy_Modif", u"Modifier les paramètres de calcul des moyennes"}, 73},
    {u"TUAMNot_Devoir_Gerer", {u"SDroitTUAMNot_Devoir_Gerer", u"Gérer les devoirs"}, 71},
    {u"TUAMNot_Note_Gerer", {u"SDroitTUAMNot_Note_Gerer", u"Gérer les notes"}, 72},
    {u"TUAMNot_RBulletin_Consulter", {u"SDroitTUAMNot_RBulletin_Consulter", u"Consulter les relevés et bulletins de notes"}, 74},
    {u"TUAMNot_Maquettes_Gerer", {u"SDroitTUAMNot_Maquettes_Gerer", u"Gérer les maquettes de relevés et de bulletin de notes"}, 75},
    {u"TUAMNot_SaisirAppreciation", {u"SDroitTUAMNot_SaisirAppreciation", u"Remplir les bulletins (appréciations des enseignants, observations, décisions)"}, 76},
    {u"TUAMNot_VoirResultat", {u"SDroitTUAMNot_VoirResultat", u"Consulter les résultats"}, 77},
};

// Compétences
constexpr TypeValeurDroit kValeursModif_Cpt[] = {
    {u"TUAMCpt_GereCalendPerioEval", {u"SDroitTUAMCpt_GereCalendPerioEval", u"Gérer les calendriers et périodes d'évaluation"}, 68},
    {u"TUAMCpt_GereReferentiels", {u"SDroitTUAMCpt_GereReferentiels", u"Gérer les référentiels (saisir les référentiels et leur mise en oeuvre)"}, 124},
    {u"TUAMCpt_ConsultRelCompetences", {u"SDroitTUAMCpt_ConsultRelCompetences", u"Consulter les relevés de compétences"}, 125},
    {u"TUAMCpt_RemplirRelCompetences", {u"SDroitTUAMCpt_RemplirRelCompetences", u"Remplir les relevés de compétences (décisions, appr. générales)"}, 127},
    {u"TUAMCpt_RemplirRelCompetences_§_YComprisPourEnseignants", {u"SDroitTUAMCpt_RemplirRelCompetences_S_YComprisPourEnseignants", u"y compris pour les enseignants"}, 128},
    {u"TUAMCpt_RemplirRelCompetences_§_YComprisMaitresTuteurs", {u"SDroitTUAMCpt_RemplirRelCompetences_S_YComprisMaitresTuteurs", u"y compris pour les maitres/tuteurs"}, 129},
    {u"TUAMCpt_GereMaqRelCompetences", {u"SDroitTUAMCpt_GereMaqRelCompetences", u"Gérer les maquettes des relevés de compétences"}, 126},
};

// Assiduité
constexpr TypeValeurDroit kValeursModif_Abs[] = {
    {u"TUAMAbs_Absen_Modif", {u"SDroitTUAMAbs_Absen_Modif", u"Saisir les absences"}, 87},
    {u"TUAMAbs_Retard_Modif", {u"SDroitTUAMAbs_Retard_Modif", u"Saisir les retards"}, 109},
    {u"TUAMAbs_Motif_Modif", {u"SDroitTUAMAbs_Motif_Modif", u"Éditer les motifs des absences et des retards"}, 88},
    {u"TUAMAbs_Dispense_Modif", {u"SDroitTUAMAbs_Dispense_Modif", u"Saisir les dispenses"}, 110},
};

// Communication
constexpr TypeValeurDroit kValeursModif_Com[] = {
    {u"TUAMCom__SMSCourrierMail", {u"SDroitTUAMCom__SMSCourrierMail", u"SMS, courriers, e-mails"}, -1},
    {u"TUAMCom_EditLettreSMS", {u"SDroitTUAMCom_EditLettreSMS", u"Editer les modèles de documents et de SMS"}, 47},
    {u"TUAMCom_EnvoiSMS", {u"SDroitTUAMCom_EnvoiSMS", u"Envoyer des SMS"}, 48},
    {u"TUAMCom_EnvoiMDP", {u"SDroitTUAMCom_EnvoiMDP", u"Envoyer des informations de connexion par courrier et SMS"}, 78},
    {u"TUAMCom_EnvoiEMail", {u"SDroitTUAMCom_EnvoiEMail", u"Envoyer des e-mails"}, 40},
    {u"TUAMCom_EnvoiMaileva", {u"SDroitTUAMCom_EnvoiMaileva", u"Envoyer via Maileva"}, 98},
    {u"TUAMCom__ImpressionPDF", {u"SDroitTUAMCom__ImpressionPDF", u"Impressions, PDF, HTML"}, -1},
    {u"TUAMCom_GenerHTML", {u"SDroitTUAMCom_GenerHTML", u"Générer des pages HTML"}, 49},
    {u"TUAMCom_Impression", {u"SDroitTUAMCom_Impression", u"Imprimer"}, 44},
    {u"TUAMCom_GenerPDF", {u"SDroitTUAMCom_GenerPDF", u"Générer des fichiers PDF"}, 45},
    {u"TUAMCom__PanLum", {u"SDroitTUAMCom__PanLum", u"Panneaux lumineux"}, -1},
    {u"TUAMCom_PanLum_Gerer", {u"SDroitTUAMCom_PanLum_Gerer", u"Gérer les affichages pour panneaux lumineux"}, 80},
    {u"TUAMCom__Identite", {u"SDroitTUAMCom__Identite", u"Gestion des identités"}, -1},
    {u"TUAMCom_Identite_GererRappIdentite", {u"SDroitTUAMCom_Identite_GererRappIdentite", u"Gérer les rapprochements d'identité"}, 113},
    {u"TUAMCom__Messagerie", {u"SDroitTUAMCom__Messagerie", u"Messagerie"}, -1},
    {u"TUAMCom_InfosSondages", {u"SDroitTUAMCom_InfosSondages", u"Voir les informations et les sondages"}, 116},
    {u"TUAMCom_InfosSondages_§_Modif", {u"SDroitTUAMCom_InfosSondages_S_Modif", u"Diffuser des informations et effectuer des sondages"}, 117},
    {u"TUAMCom__CasierNumerique", {u"SDroitTUAMCom__CasierNumerique", u"Casiers numériques"}, -1},
    {u"TUAMCom_CasierNumerique_Collecte", {u"SDroitTUAMCom_CasierNumerique_Collecte", u"Gérer la collecte en ligne de documents administratifs aux étudiants ou leurs responsables"}, 130},
    {u"TUAMCom_CasierNumerique_Diffusion", {u"SDroitTUAMCom_CasierNumerique_Diffusion", u"Gérer la diffusion de documents administratifs en interne et aux étudiants et responsables"}, 131},
};

// Import / Export
constexpr TypeValeurDroit kValeursConsult_Imp[] = {
    {u"TUACImp_Export", {u"SDroitTUACImp_Export", u"Exporter des données"}, 81},
    {u"TUACImp_ICAL", {u"SDroitTUACImp_ICAL", u"Exporter les emplois du temps au format iCal"}, 46},
};

// Enseignants
constexpr TypeValeurDroit kValeursConsult_Ens[] = {
    {u"TUACRes_Ens_Consult", {u"SDroitTUACRes_Ens_Consult", u"Consulter les enseignants (liste, emplois du temps...)"}, 4},
    {u"TUACRes_Ens_Consult_§_Occup", {u"SDroitTUACRes_Ens_Consult_S_Occup", u"Accéder à leur occupation"}, 5},
};

// Etudiants / Parents
constexpr TypeValeurDroit kValeursConsult_Etu[] = {
    {u"TUACEtu_Fin_Consulter", {u"SDroitTUACEtu_Fin_Consulter", u"Consulter les organismes et les financements"}, 103},
};

// Salles
constexpr TypeValeurDroit kValeursConsult_Sal[] = {
    {u"TUACRes_Sal_Simul", {u"SDroitTUACRes_Sal_Simul", u"Simuler une recherche de salles"}, 39},
};

// Cours et gestion des salles
constexpr TypeValeurDroit kValeursConsult_Crs[] = {
    {u"TUACCrs_Consulter_Crs", {u"SDroitTUACCrs_Consulter_Crs", u"Consulter les cours"}, 6},
};

// Décomptes et coûts horaires
constexpr TypeValeurDroit kValeursConsult_Hor[] = {
    {u"TUACHor__DH", {u"SDroitTUACHor__DH", u"Décomptes et volumes horaires"}, -1},
    {u"TUACHor_DH_Mat", {u"SDroitTUACHor_DH_Mat", u"Consulter les décomptes horaires des matières"}, 7},
    {u"TUACHor_DH_Ens", {u"SDroitTUACHor_DH_Ens", u"Consulter les décomptes et volumes horaires des enseignants"}, 8},
    {u"TUACHor_DH_Pro", {u"SDroitTUACHor_DH_Pro", u"Consulter les décomptes et volumes horaires des promotions et regroupements"}, 9},
    {u"TUACHor_DH_Sal", {u"SDroitTUACHor_DH_Sal", u"Consulter les décomptes horaires des salles"}, 10},
    {u"TUACHor__CH", {u"SDroitTUACHor__CH", u"Coûts horaires"}, -1},
    {u"TUACHor_CH_Ens", {u"SDroitTUACHor_CH_Ens", u"Consulter les coûts horaires des enseignants"}, 65},
    {u"TUACHor_CH_Sal", {u"SDroitTUACHor_CH_Sal", u"Consulter les coûts horaires des salles"}, 83},
    {u"TUACHor__RC", {u"SDroitTUACHor__RC", u"Services et récapitulatifs des cours"}, -1},
    {u"TUACHor_RC_Mat", {u"SDroitTUACHor_RC_Mat", u"Consulter le récapitulatif des cours des matières"}, 92},
    {u"TUACHor_RC_Ens", {u"SDroitTUACHor_RC_Ens", u"Consulter les services des enseignants"}, 93},
    {u"TUACHor_RC_Pro", {u"SDroitTUACHor_RC_Pro", u"Consulter le récapitulatif des cours des promotions et regroupements"}, 94},
    {u"TUACHor_RC_Sal", {u"SDroitTUACHor_RC_Sal", u"Consulter le récapitulatif de l'occupation des salles"}, 95},
    {u"TUACHor_RC_Etu", {u"SDroitTUACHor_RC_Etu", u"Consulter le récapitulatif des cours des étudiants"}, 96},
    {u"TUACHor__Pond", {u"SDroitTUACHor__Pond", u"Pondérations"}, -1},
    {u"TUACHor_Pond_Cours", {u"SDroitTUACHor_Pond_Cours", u"Consulter les pondérations des cours"}, 108},
};

// Notation
constexpr TypeValeurDroit kValeursConsult_Not[] = {
    {u"TUACNot_RBulletin_Consulter", {u"SDroitTUACNot_RBulletin_Consulter", u"Consulter les relevés et bulletins de notes"}, 74},
    {u"TUACNot_VoirResultat", {u"SDroitTUACNot_VoirResultat", u"Consulter les résultats"}, 77},
};

// Compétences
constexpr TypeValeurDroit kValeursConsult_Cpt[] = {
    {u"TUACCpt_ConsultRelCompetences", {u"SDroitTUACCpt_ConsultRelCompetences", u"Consulter les relevés de compétences"}, 125},
};

// Communication
constexpr TypeValeurDroit kValeursConsult_Com[] = {
    {u"TUACCom_EnvoiMDP", {u"SDroitTUACCom_EnvoiMDP", u"Envoyer des informations de connexion par courrier et SMS"}, 78},
    {u"TUACCom_SWConsult", {u"SDroitTUACCom_SWConsult", u"Utiliser le Service web en consultation seulement"}, 115},
    {u"TUACCom_EnvoiEMail", {u"SDroitTUACCom_EnvoiEMail", u"Envoyer des e-mails"}, 40},
    {u"TUACCom_Impression", {u"SDroitTUACCom_Impression", u"Imprimer"}, 44},
    {u"TUACCom_GenerPDF", {u"SDroitTUACCom_GenerPDF", u"Générer des fichiers PDF"}, 45},
    {u"TUACCom_InfosSondages", {u"SDroitTUACCom_InfosSondages", u"Voir les informations et les sondages"}, 116},
};

// ---- The enumerations: their names, categories and column titles

constexpr TypeEnumerationDroits kEnumGTr{u"TypeUA_GTr", GroupeTravail, {u"STitreDroitsGroupeTravail", u"Accès aux groupes de travail"}, kValeursGTr};
// Administrators have their own table here because it holds one row more than the modifying one:
// TUAAAdm_Mdp, flag 111, at ordinal 5. That shifts the last row, so flag 118 is at ordinal 6 here
// and at ordinal 5 in kEnumModifAdm. An ordinal therefore means nothing without the kind of user
// it was read for.
constexpr TypeEnumerationDroits kEnumAdminAdm{u"TypeUA_Admin_Adm", Admin, {u"STitreDroitsAdministration", u"Administration"}, kValeursAdmin_Adm};
// Shares its category and title resource with kEnumAdminAdm, and its rows reuse the same flag
// numbers under TUAM names instead of TUAA ones. The flag, not the name or the ordinal, is what
// the two kinds have in common for the same right.
constexpr TypeEnumerationDroits kEnumModifAdm{u"TypeUA_Modif_Adm", Admin, {u"STitreDroitsAdministration", u"Administration"}, kValeursModif_Adm};
// Listed for both administrators and modifying users, so a change to its table affects both kinds
// at once. The same holds for the other kEnumModif entries that have no kEnumAdmin counterpart.
constexpr TypeEnumerationDroits kEnumModifImp{u"TypeUA_Modif_Imp", Import, {u"STitreDroitsImport", u"Import / Export"}, kValeursModif_Imp};
constexpr TypeEnumerationDroits kEnumModifMat{u"TypeUA_Modif_Mat", Matieres, {u"STitreDroitsMatieres", u"Matières"}, kValeursModif_Mat};
// Seven rows against eight in kEnumModifEns: the password reset row, flag 17, exists only in the
// modifying table. Up to ordinal 3 the two tables run in parallel, then they diverge: flag 18 is
// at ordinal 4 here and at ordinal 5 there.
constexpr TypeEnumerationDroits kEnumAdminEns{u"TypeUA_Admin_Ens", Enseignants, {u"STitreDroitsEnseignantsPersonnels", u"Enseignants / Personnels"}, kValeursAdmin_Ens};
// Both titles in this table, at ordinals 0 and 6, count as rows. Code that walks the ordinals
// meets them among the rights and has to tell them apart with GenreLigneDroit.
constexpr TypeEnumerationDroits kEnumModifEns{u"TypeUA_Modif_Ens", Enseignants, {u"STitreDroitsEnseignantsPersonnels", u"Enseignants / Personnels"}, kValeursModif_Ens};
// Fourteen rows in three titled groups starting at ordinals 0, 5 and 10. The sub-rights at
// ordinals 3 and 8 carry the same label text but different flags, 106 and 107, so a label is not
// enough to identify a right; the group it falls in matters too.
constexpr TypeEnumerationDroits kEnumModifPrm{u"TypeUA_Modif_Prm", Promotions, {u"STitreDroitsPromotions", u"Promotions / TD / Options"}, kValeursModif_Prm};
// Eleven rows, without the two password reset rows of kEnumModifEtu. The group titles consequently
// sit at ordinals 0, 4 and 7 here, against 0, 5 and 8 in the modifying table.
constexpr TypeEnumerationDroits kEnumAdminEtu{u"TypeUA_Admin_Etu", Etudiants, {u"STitreDroitsEtudiants", u"Etudiants / Parents"}, kValeursAdmin_Etu};
// Thirteen rows, the two extra ones being the password resets for students (ordinal 4, flag 29)
// and for parents (ordinal 12, flag 64). Flag 103, for example, is at ordinal 6 here but at
// ordinal 5 for an administrator.
constexpr TypeEnumerationDroits kEnumModifEtu{u"TypeUA_Modif_Etu", Etudiants, {u"STitreDroitsEtudiants", u"Etudiants / Parents"}, kValeursModif_Etu};
// The second group, from ordinal 4, repeats rights that kEnumModifCrs also lists: flags 3, 2, 1,
// 59 and 60 appear in both tables. One flag can therefore be reached from two category positions,
// and a search from flag to row has more than one answer.
constexpr TypeEnumerationDroits kEnumModifSal{u"TypeUA_Modif_Sal", Salles, {u"STitreDroitsSalles", u"Salles"}, kValeursModif_Sal};
// Ordinals 7 to 11 carry the same flags as ordinals 5 to 9 of kEnumModifSal. A change to one of
// these flags has to be made in both tables, or the two categories would stop referring to the
// same right.
constexpr TypeEnumerationDroits kEnumModifCrs{u"TypeUA_Modif_Crs", Cours, {u"STitreDroitsCours", u"Cours et gestion des salles"}, kValeursModif_Crs};
// Nineteen rows under six titles. The name TUAMDon_EditerTypologieCours, at ordinal 14, does not
// follow the pattern of its neighbours, but it still classifies as an ordinary right because it
// contains neither a double underscore nor the sub-right marker.
constexpr TypeEnumerationDroits kEnumModifDon{u"TypeUA_Modif_Don", AutresDonnees, {u"STitreDroitsAutresDonnees", u"Autres données"}, kValeursModif_Don};
// Seventeen rows, one more than kEnumConsultHor, because the row that modifies hourly costs, flag
// 112, is only here. The two following rows also use flags of their own, 66 and 84, where the
// consulting table uses 65 and 83.
constexpr TypeEnumerationDroits kEnumModifHor{u"TypeUA_Modif_Hor", Horaire, {u"STitreDroitsHoraire", u"Décomptes et coûts horaires"}, kValeursModif_Hor};
// Has no title rows, so every ordinal from 0 to 9 yields a flag. Ordinal 0, flag 68, is shared
// with the first row of kEnumModifCpt.
constexpr TypeEnumerationDroits kEnumModifNot{u"TypeUA_Modif_Not", Notation, {u"STitreDroitsNotation", u"Notation"}, kValeursModif_Not};
// The sub-rights at ordinals 4 and 5 both belong to the right at ordinal 3. That link exists only
// through row order and the shared name prefix, so sub-rights must stay directly below their
// parent when rows are added.
constexpr TypeEnumerationDroits kEnumModifCpt{u"TypeUA_Modif_Cpt", Competence, {u"STitreDroitsCompetences", u"Compétences"}, kValeursModif_Cpt};
constexpr TypeEnumerationDroits kEnumModifAbs{u"TypeUA_Modif_Abs", Absence, {u"STitreDroitsAssiduite", u"Assiduité"}, kValeursModif_Abs};
// Twenty rows. EstDroitVisible singles out the Maileva row by its ordinal, 5, so inserting or
// removing a row above it requires the TUAMCom_EnvoiMaileva constant to follow.
constexpr TypeEnumerationDroits kEnumModifCom{u"TypeUA_Modif_Com", Communication, {u"STitreDroitsCommunication", u"Communication"}, kValeursModif_Com};
constexpr TypeEnumerationDroits kEnumConsultImp{u"TypeUA_Consult_Imp", Import, {u"STitreDroitsImport", u"Import / Export"}, kValeursConsult_Imp};
// Uses a title resource of its own, STitreDroitsEnseignants, while the administrator and modifying
// enumerations of the same category share STitreDroitsEnseignantsPersonnels. The column title
// therefore depends on the kind of user as well as on the category.
constexpr TypeEnumerationDroits kEnumConsultEns{u"TypeUA_Consult_Ens", Enseignants, {u"STitreDroitsEnseignants", u"Enseignants"}, kValeursConsult_Ens};
constexpr TypeEnumerationDroits kEnumConsultEtu{u"TypeUA_Consult_Etu", Etudiants, {u"STitreDroitsEtudiants", u"Etudiants / Parents"}, kValeursConsult_Etu};
constexpr TypeEnumerationDroits kEnumConsultSal{u"TypeUA_Consult_Sal", Salles, {u"STitreDroitsSalles", u"Salles"}, kValeursConsult_Sal};
constexpr TypeEnumerationDroits kEnumConsultCrs{u"TypeUA_Consult_Crs", Cours, {u"STitreDroitsCours", u"Cours et gestion des salles"}, kValeursConsult_Crs};
// Sixteen rows. Without the cost modification row, everything from ordinal 6 on sits one place
// earlier than in kEnumModifHor: the title of the third group is at ordinal 8 here and at ordinal
// 9 there.
constexpr TypeEnumerationDroits kEnumConsultHor{u"TypeUA_Consult_Hor", Horaire, {u"STitreDroitsHoraire", u"Décomptes et coûts horaires"}, kValeursConsult_Hor};
constexpr TypeEnumerationDroits kEnumConsultNot{u"TypeUA_Consult_Not", Notation, {u"STitreDroitsNotation", u"Notation"}, kValeursConsult_Not};
constexpr TypeEnumerationDroits kEnumConsultCpt{u"TypeUA_Consult_Cpt", Competence, {u"STitreDroitsCompetences", u"Compétences"}, kValeursConsult_Cpt};
// Six rows with no titles and in an order of their own. Ordinal 5 is flag 116 here, whereas
// ordinal 5 of kEnumModifCom is the Maileva row, which is why ordinals taken from the modifying
// table must not be applied to this one.
constexpr TypeEnumerationDroits kEnumConsultCom{u"TypeUA_Consult_Com", Communication, {u"STitreDroitsCommunication", u"Communication"}, kValeursConsult_Com};

// ---- The kinds' orders

constexpr const TypeEnumerationDroits* kEnumerationsAdministrateur[] = {
    &kEnumGTr,
    &kEnumAdminAdm,
    &kEnumModifImp,
    &kEnumModifMat,
    &kEnumAdminEns,
    &kEnumModifPrm,
    &kEnumAdminEtu,
    &kEnumModifSal,
    &kEnumModifCrs,
    &kEnumModifDon,
    &kEnumModifHor,
    &kEnumModifNot,
    &kEnumModifCpt,
    &kEnumModifAbs,
    &kEnumModifCom};
// Differs from the administrator list only at positions 1, 4 and 6, where the Admin, Enseignants
// and Etudiants tables of this kind replace the administrator ones. The categories stay in the
// same order, which is what lets both kinds share one category array.
constexpr const TypeEnumerationDroits* kEnumerationsModifiant[] = {
    &kEnumGTr,
    &kEnumModifAdm,
    &kEnumModifImp,
    &kEnumModifMat,
    &kEnumModifEns,
    &kEnumModifPrm,
    &kEnumModifEtu,
    &kEnumModifSal,
    &kEnumModifCrs,
    &kEnumModifDon,
    &kEnumModifHor,
    &kEnumModifNot,
    &kEnumModifCpt,
    &kEnumModifAbs,
    &kEnumModifCom};
// Ten entries: the Admin, Matieres, Promotions, AutresDonnees and Absence categories do not occur
// for this kind. The remaining ones close up, so positions differ from the other lists: Horaire is
// at position 6 here and at position 10 there.
constexpr const TypeEnumerationDroits* kEnumerationsConsultant[] = {
    &kEnumGTr,
    &kEnumConsultImp,
    &kEnumConsultEns,
    &kEnumConsultEtu,
    &kEnumConsultSal,
    &kEnumConsultCrs,
    &kEnumConsultHor,
    &kEnumConsultNot,
    &kEnumConsultCpt,
    &kEnumConsultCom};

// Must name, position by position, the category stored in each enumeration of both fifteen-entry
// lists above. Position 4, for instance, is Enseignants here and leads to kEnumAdminEns or
// kEnumModifEns. Reordering one of the three arrays means reordering the other two.
constexpr TypeCategorie kCategoriesAdministrateurModifiant[] = {GroupeTravail, Admin, Import, Matieres, Enseignants, Promotions, Etudiants, Salles, Cours, AutresDonnees, Horaire, Notation, Competence, Absence, Communication};
// Runs parallel to kEnumerationsConsultant in the same way: position 3 is Etudiants here and
// kEnumConsultEtu there.
constexpr TypeCategorie kCategoriesConsultant[] = {GroupeTravail, Import, Enseignants, Etudiants, Salles, Cours, Horaire, Notation, Competence, Communication};

// These checks stop the build when a list gains or loses an entry without its announced count
// being changed. They compare sizes only: two swapped entries still compile, and the category
// arrays are not measured, so order and agreement with those arrays have to be kept by hand.
static_assert(std::size(kEnumerationsAdministrateur) == kNbCategoriesAdministrateurModifiant);
static_assert(std::size(kEnumerationsModifiant) == kNbCategoriesAdministrateurModifiant);
// The consulting list has its own count, 10 entries against 15, so a loop over positions has to
// take its bound from the kind being handled.
static_assert(std::size(kEnumerationsConsultant) == kNbCategoriesConsultant);

// Single point where a kind of user is turned into its list; the counting and lookup functions
// below all go through it. The span refers to arrays that live as long as the program, so it can
// be returned and kept without copying or freeing anything.
std::span<const TypeEnumerationDroits* const> Enumerations(TypeUtilisateurCategorie AGenre) {
  switch (AGenre) {
    case TUC_Admin: return kEnumerationsAdministrateur;
    case TUC_Modif: return kEnumerationsModifiant;
    case TUC_Consult: return kEnumerationsConsultant;
  }
  // Reached when the value matches none of the three cases, such as an integer cast to the enum.
  // The empty span makes NbCategories return 0 and EnumerationDroits return null for every
  // position, so no caller needs a check of its own.
  return {};
}

}  // namespace

// Converts an authorisation kind into the user category that the rest of the catalogue is indexed
// by. Call it first when starting from a TypeGenreAutorisation, since the other functions expect
// the converted value.
TypeUtilisateurCategorie UtilisateurCategorieDeGenre(TypeGenreAutorisation AGenre) {
  switch (AGenre) {
    case GA_Admin: return TUC_Admin;
    case GA_Modif: return TUC_Modif;
    // Every value other than the two above is treated as consulting. A new authorisation kind
    // would thus silently get the ten-category consulting list until it receives a case here.
    default: return TUC_Consult;
  }
}

// The count comes from the list itself, so valid positions run from 0 to this value minus 1: 0 to
// 14 for administrators and modifying users, 0 to 9 for consulting users.
int32_t NbCategories(TypeUtilisateurCategorie AGenre) { return static_cast<int32_t>(Enumerations(AGenre).size()); }

// Gives the category found at each position, without going through the enumerations. The index
// into the returned span is the same APosition that the other functions take: for TUC_Consult,
// index 1 is Import, and EnumerationDroits with position 1 returns kEnumConsultImp.
std::span<const TypeCategorie> OrdreCategories(TypeUtilisateurCategorie AGenre) {
  switch (AGenre) {
    case TUC_Admin:
    case TUC_Modif: return kCategoriesAdministrateurModifiant;
    case TUC_Consult: return kCategoriesConsultant;
  }
  // As in Enumerations, an unknown kind gives an empty sequence, so both views of the catalogue
  // agree that it has no categories.
  return {};
}

// Base of all the positional lookups below: they test its null result instead of checking the
// position again. The pointer refers to a constant of this catalogue, so it stays valid for the
// whole run and the caller must not free it.
const TypeEnumerationDroits* EnumerationDroits(TypeUtilisateurCategorie AGenre, int32_t APosition) {
  const std::span<const TypeEnumerationDroits* const> e = Enumerations(AGenre);
  // The sign is tested before the cast because size_t is unsigned and would turn a negative
  // position into a very large number. The upper bound depends on the kind: position 10 is
  // accepted for TUC_Modif, whose list has 15 entries, and refused for TUC_Consult, whose list has
  // 10.
  if (APosition < 0 || static_cast<size_t>(APosition) >= e.size()) return nullptr;
  return e[static_cast<size_t>(APosition)];
}

// The title is loaded from the string resource at each call and not cached here. An invalid
// position gives an empty string, so a caller that must tell a bad position from an empty title
// should use EnumerationDroits.
String TitreColonneCategorie(TypeUtilisateurCategorie AGenre, int32_t APosition) {
  const TypeEnumerationDroits* e = EnumerationDroits(AGenre, APosition);
  return e ? LoadResString(e->TitreColonne) : String();
}

// Derives the role of a row purely from markers in its name. TUAMPrm__Prm is a title,
// TUAMPrm_Prm_Modif is a right, and TUAMPrm_Prm_Modif_§_Affect is a sub-right. Pass the row's Nom
// and not its resource identifier: the latter writes _S_ in place of the marker, so
// SDroitTUAMPrm_Prm_Modif_S_Affect would come back as an ordinary right.
TypeGenreLigneDroit GenreLigneDeNom(StringView ANom) {
  // The double underscore is tested first, so it would win if a name held both markers. A new
  // right whose name contained two consecutive underscores by accident would become a title and
  // lose its flag in DrapeauDroit.
  if (ANom.find(u"__") != StringView::npos) return TypeGenreLigneDroit::Titre;
  if (ANom.find(u"_§_") != StringView::npos) return TypeGenreLigneDroit::SousDroit;
  return TypeGenreLigneDroit::Droit;
}

// Counts every row, titles and sub-rights included, and also a row that EstDroitVisible hides for
// some countries. It is the bound for ordinals, not the number of rights: kEnumModifEns gives 8,
// of which 2 are titles. An invalid position gives 0, so a loop over it does nothing.
int32_t NbValeursDroits(TypeUtilisateurCategorie AGenre, int32_t APosition) {
  const TypeEnumerationDroits* e = EnumerationDroits(AGenre, APosition);
  return e ? static_cast<int32_t>(e->Valeurs.size()) : 0;
}

// Resolves the full address of a row: kind, then position, then ordinal. With TUC_Modif, position
// 5 and ordinal 3, it goes through kEnumModifPrm to TUAMPrm_Prm_Modif_§_Affect, flag 106. The
// result points into the constant tables and must not be freed.
const TypeValeurDroit* ValeurDroit(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal) {
  const TypeEnumerationDroits* e = EnumerationDroits(AGenre, APosition);
  // The null test has to come first, because the ordinal's upper bound is read through e. As for
  // positions, a negative ordinal is refused before the conversion to an unsigned type.
  if (!e || AOrdinal < 0 || static_cast<size_t>(AOrdinal) >= e->Valeurs.size()) return nullptr;
  return &e->Valeurs[static_cast<size_t>(AOrdinal)];
}

// A row that does not exist is reported as a title, the one role that carries no right. The result
// alone therefore does not prove that the row exists; ValeurDroit does.
TypeGenreLigneDroit GenreLigneDroit(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal) {
  const TypeValeurDroit* v = ValeurDroit(AGenre, APosition, AOrdinal);
  return v ? GenreLigneDeNom(v->Nom) : TypeGenreLigneDroit::Titre;
}

// Loads the label from the resource attached to the row, whether it is a title, a right or a
// sub-right. An index outside the table gives an empty string instead of a failure.
String LibelleDroit(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal) {
  const TypeValeurDroit* v = ValeurDroit(AGenre, APosition, AOrdinal);
  return v ? LoadResString(v->Libelle) : String();
}

// Returns the flag number that identifies the right independently of kind and position. With
// TUC_Consult, position 6, ordinal 6 gives 65, while ordinal 5 is the title TUACHor__CH and gives
// kSansDrapeauDroit. A missing row gives that same value, so callers have one case to handle for
// both.
int32_t DrapeauDroit(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal) {
  const TypeValeurDroit* v = ValeurDroit(AGenre, APosition, AOrdinal);
  // The name decides: a title holds no right whatever its table says.
  if (!v || GenreLigneDeNom(v->Nom) == TypeGenreLigneDroit::Titre) return kSansDrapeauDroit;
  // Zero is a real flag, carried by the first row of both administration tables. Callers must
  // compare the result with kSansDrapeauDroit and not treat 0 as the absence of a right.
  return v->Drapeau;
}

// Tells whether a row is to be shown for the given country. Hiding a row does not renumber the
// others, so a caller keeps walking all ordinals up to NbValeursDroits and skips those refused
// here. Titles go through the same path and are visible as long as they exist.
bool EstDroitVisible(TypeUtilisateurCategorie AGenre, int32_t APosition, int32_t AOrdinal,
                     TypePaysDistribution APays) {
  // Invalid indices are refused first, so the answer true below always refers to a row that
  // exists.
  if (!ValeurDroit(AGenre, APosition, AOrdinal)) return false;
  // The three tests together designate the Maileva row of kEnumModifCom, which administrators and
  // modifying users share at position 14. Consulting users are left out because their
  // communication table has no such row. Both constants name places in the arrays, so they have to
  // follow when a category or a row is moved.
  if (AGenre != TUC_Consult && APosition == kPositionCategorieCommunication && AOrdinal == TUAMCom_EnvoiMaileva)
    return APays == FRANCE;
  // The country has no effect on any other row, which is visible for every kind of user that lists
  // it.
  return true;
}
