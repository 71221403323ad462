// "Options TS Debug": debug aids of the timetable product's screens and
// solvers. Global record `OptionsDebug`; it starts from the debug start values
// instead of the defaults when the library option `debug` is already set.
#pragma once

#include <cstdint>

#include "application/settings/OptionsDynamiques.h"

// Held by TypeOptionsDebug in its field `repartiteur_salles`, so these options get dotted paths
// such as `repartiteur_salles.MaxDeposeOptimiseur`. Offsets add up the same way: were the nested
// record at byte 48 and a field at byte 4 inside it, BindOptions would reach that field at byte 52
// of the outer record.
struct TypeOptionsDebugRepartiteurSalles {
  // MaxDeposeOptimiseur is text because it holds a list of figures by depth, `4,3,2` by default,
  // where a single integer would not do.
  NV_FIELDS(TypeOptionsDebugRepartiteurSalles, (LimiteBacktrackingRepartitionSalles, int32_t),
            (LimiteCombinatoireReaffectation, int32_t), (MaxDeposeOptimiseur, String))
};
// The order of entries here is free: OptionsDuType goes through the record's fields in turn and
// looks each one up in this table.
NV_TYPE_ATTRIBUTES(TypeOptionsDebugRepartiteurSalles,
                   new TAttributOptionsChamps(
                       {Opt(u"LimiteBacktrackingRepartitionSalles",
                            u"Limite exploration combinatoire des possibilités pour répartiteur salles"),
                        Opt(u"LimiteCombinatoireReaffectation",
                            u"Limite combinatoire pour trouver des réaffectations minimale"),
                        Opt(u"MaxDeposeOptimiseur", u"Max dépose à replacer, selon profondeur")}))

struct TypeOptionsDebug {
  // BindOptions picks a binding by field type. The bool, int32_t and String fields each have a
  // branch there, while the nested record is opened up into its own fields. A field whose type has
  // no branch would be passed over without an error, so check BindOptions before adding a new kind
  // of field. The spelling `GenrationPourHebergementAvecMessage` has to stay identical here and in
  // the table, or building the option list throws.
  NV_FIELDS(TypeOptionsDebug, (NumeroCoursDansColonne, bool), (NumeroCoursDansBloc, bool),
            (NumeroCoursDansBlocImpression, bool), (NumeroCoursDansFicheCours, bool),
            (DomainePresenceRessourceDansCoursDansBlocImpression, bool), (AvecColonnesNbLiensEtNbTD, bool),
            (PageDebogageServiceWeb, bool), (NumeroOrdrePeriodeVisible, bool), (AvecEspaceMobileAppariteur, bool),
            (TracerPoseCours, bool), (DebugPlacesDontTracerValeurs, String),
            (GenrationPourHebergementAvecMessage, bool), (GrillesHebdoSynchronisentGabarit, bool),
            (TimeoutResoluteurIntegre, int32_t), (MaxSemaineResoluteurExpress_Cumulables, int32_t),
            (MaxSemaineResoluteurExpress_Variables, int32_t), (NombreMaxEvaluationsFenetreSelectionCours, int32_t),
            (DebugOngletNotation, bool), (DebugNotationMultiAnnees, bool), (InhiberChiffrementQCM, bool),
            (StopperMajMenus, bool), (DebugOptimisationRepartitionSalle, bool),
            (DebugAffichageSelectionCoursHint, bool), (repartiteur_salles, TypeOptionsDebugRepartiteurSalles),
            (DebugOngletEvaluationsEtudiants, bool), (DesactiverVerificationSurChangementSousRelease, bool),
            (PenaliteSemaineContrainteOrdonnancement, int32_t), (TraceImportBaseAuxiliaire, bool),
            (LogImportBaseAuxiliaire, bool), (DebugAbsencesRetardsDispenses, bool),
            (ActiverVerificateurBaseAuDemarrage, bool), (ActiverImportRNCP, bool))
};
// Values are saved under `Options TS Debug.xml`. PageDebogageServiceWeb and InhiberChiffrementQCM
// use OptSensible, so FromFile keeps their loaded values only from a file that root owns and that
// group and others cannot write. DebugPlacesDontTracerValeurs mixes two kinds of number in one
// comma-separated text: `12,-3` stands for place 12 and week 3.
NV_TYPE_ATTRIBUTES(
    TypeOptionsDebug, new TAttributNomOptions(u"Options TS Debug"),
    new TAttributOptionsChamps(
        {Opt(u"NumeroCoursDansColonne", u"Active une colonne dans la liste avec le numéro du cours"),
         Opt(u"NumeroCoursDansBloc", u"Ajoute dans chaque bloc le numéro du cours"),
         Opt(u"NumeroCoursDansBlocImpression", u"Ajoute dans chaque bloc imprimé le numéro du cours"),
         Opt(u"NumeroCoursDansFicheCours",
             u"Ajoute le numéro du cours et la place du gabarit dans le titre de la fiche cours"),
         Opt(u"DomainePresenceRessourceDansCoursDansBlocImpression",
             u"Ajoute dans chaque bloc imprimé le domaine de présence de la ressource de la grille dans le cours"),
         Opt(u"AvecColonnesNbLiensEtNbTD",
             u"Affiche le nombre de TD/Options d'une promo, et le nombre de liens dans deux colonnes "
             u"supplémentaires dans la liste des promotions"),
         OptSensible(u"PageDebogageServiceWeb", u"Active ou désactive la page de débogage du service web sous /debug"),
         Opt(u"NumeroOrdrePeriodeVisible", u"Affiche ou non le numero d'ordre des periodes dans la liste de calendriers"),
         Opt(u"AvecEspaceMobileAppariteur", u"Espace mobile appariteur"),
         Opt(u"TracerPoseCours", u"Tracer pose cours"),
         Opt(u"DebugPlacesDontTracerValeurs",
             u"Tracer valeurs de ces places/semaines à l'évaluation (séparateur: virgule, négatif = semaine)"),
         Opt(u"GenrationPourHebergementAvecMessage",
             u"Affiche un message de compte rendu à la fin de la génération des fichiers pour l'hébergement."),
         Opt(u"GrillesHebdoSynchronisentGabarit", u"Propose allumage des séances sur cours mobiles grille hebdo"),
         Opt(u"TimeoutResoluteurIntegre", u"Timeout pour le résoluteur intégré au placement auto"),
         Opt(u"MaxSemaineResoluteurExpress_Cumulables",
             u"Max nb semaines pour lancer résoluteur passe 1 (non intégré) sur un cumulable"),
         Opt(u"MaxSemaineResoluteurExpress_Variables",
             u"Max nb semaines pour lancer résoluteur passe 1 (non intégré) sur un variable"),
         Opt(u"NombreMaxEvaluationsFenetreSelectionCours",
             u"Nombre max de liens évalués dans la fenêtre de sélection des cours"),
         Opt(u"DebugOngletNotation", u"Active les fonctionnalités de debug du groupe de travail Notation"),
         Opt(u"DebugNotationMultiAnnees",
             u"Active les fonctionnalités de notation multi-années en cours de développement"),
         OptSensible(u"InhiberChiffrementQCM", u"Désactive le chiffrement des fichiers externes de QCM"),
         Opt(u"StopperMajMenus", u"Stoppe la mise à jour des menus (pour débug ou profilage)"),
         Opt(u"DebugOptimisationRepartitionSalle",
             u"Affiche une interface de debug pour l'optimisation de la répartition des salles dans les cours"),
         Opt(u"DebugAffichageSelectionCoursHint", u"Affichage selection des cours dans fiche cours avec hint"),
         Opt(u"DebugOngletEvaluationsEtudiants",
             u"Active les fonctionnalités de debug des évaluations des cours par les étudiants"),
         Opt(u"DesactiverVerificationSurChangementSousRelease",
             u"Désactive la vérification de base en fin de lecture et en cas de changement de sous release"),
         Opt(u"PenaliteSemaineContrainteOrdonnancement",
             u"Coefficient pour la valeur place pour semaines avec cours avant et après"),
         Opt(u"TraceImportBaseAuxiliaire",
             u"Pour les imports depuis une autre base, affiche un log de la progression article par article"),
         Opt(u"LogImportBaseAuxiliaire",
             u"Pour les imports depuis une autre base, créer un fichier de log de la progression article par "
             u"article"),
         Opt(u"DebugAbsencesRetardsDispenses",
             u"Active les fonctionnalités de debug des absences, retards et dispenses"),
         Opt(u"ActiverVerificateurBaseAuDemarrage", u"Active le verificateur de base au demarrage du client lourd TS"),
         Opt(u"ActiverImportRNCP", u"Active la création de référentiel de compétences depuis l'API RNCP")}))

const TypeOptionsDebug& OptionsDebugParDefaut();
// The start values used instead of the defaults when the library option
// `debug` is set at program initialisation.
const TypeOptionsDebug& OptionsDebugValeursDebug();
// Shared live record, bound by address in TOptionsWrapperDebug. Code that reads it sees new values
// as soon as Valider has stored them.
extern TypeOptionsDebug OptionsDebug;

// Option list over the live OptionsDebug. Editing or resetting an option changes the wrapper's
// tree alone; the global is written in the second pass of Valider, after the first has read every
// value without an exception.
class TOptionsWrapperDebug : public TOptionsWrapperRTTI<TypeOptionsDebug> {
 public:
  // Both addresses must lead to records of the same type, because BindOptions applies one list of
  // offsets to the values and to the defaults.
  TOptionsWrapperDebug() { InitialiserOptions(&OptionsDebug, OptionsDebugParDefaut()); }
  // This text appears in the question FromFile asks before it reads a saved file.
  String NomClasse() const override { return u"TOptionsWrapperDebug"; }
};

// Works on a private record, so a set of debug options can be read, edited and validated without
// touching the global OptionsDebug.
class TOptionsWrapperDebugAS : public TOptionsWrapperRTTI<TypeOptionsDebug> {
 public:
  // The defaults serve as the reference for EstValeurParDefaut and for resetting an option; the
  // current values are read from FOptions itself.
  TOptionsWrapperDebugAS() { InitialiserOptions(&FOptions, OptionsDebugParDefaut()); }
  String NomClasse() const override { return u"TOptionsWrapperDebugAS"; }
  // Gives direct access to the bound record. A change made through it does not reach the wrapper's
  // tree by itself: Initialiser has to run again, otherwise the next Valider writes the tree's
  // older values over it.
  TypeOptionsDebug& Options() { return FOptions; }

 private:
  // Declared as a member so that it lives exactly as long as the wrapper whose base holds its
  // address.
  TypeOptionsDebug FOptions{};
};
