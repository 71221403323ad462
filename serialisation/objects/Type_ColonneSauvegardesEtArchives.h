// The columns of the list of backups and archives: their names and default
// widths in pixels.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeColonneSauvegardesEtArchives, ColSA_Type, ColSA_Date, ColSA_Matiere, ColSA_Modules, ColSA_Cursus,
        ColSA_Profs, ColSA_Classes, ColSA_TDS, ColSA_Options, ColSA_Groupes, ColSA_Salles, ColSA_Sites, ColSA_Eleves,
        ColSA_Responsables, ColSA_Appariteurs, ColSA_Cours, ColSA_Demandes, ColSA_Oraux, ColSA_Calendriers,
        ColSA_Familles, ColSA_ServicesEnseignement, ColSA_Programmes, ColSA_QCM, ColSA_Evaluations, ColSA_Devoirs,
        ColSA_Notes, ColSA_Appreciations, ColSA_CalendriersNotation, ColSA_Absences, ColSA_Retards, ColSA_Dispenses,
        ColSA_Stages, ColSA_Entreprises, ColSA_Contacts, ColSA_ModelesDocuments, ColSA_SMSTypes,
        ColSA_PanneauxLumineux);

class TUtilitaireColonneSauvegardesEtArchives {
 public:
  TUtilitaireColonneSauvegardesEtArchives() = delete;

  // The enumerator's own name ("ColSA_Date").
  static String NomColonne(TypeColonneSauvegardesEtArchives AColonne);
  // 80 for the type, 120 for the date, 70 for every other column.
  static int32_t LargeurParDefaut(TypeColonneSauvegardesEtArchives AColonne);
};
