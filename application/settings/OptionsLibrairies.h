// "Options Librairies": the switches of the shared libraries (traces, checks of
// the article tables, network packet sizes, the interlocutors' maximum wait,
// themes). The code reads the global record `OptionsLibrairies`; it starts as
// a copy of the compiled defaults and takes the set's file at start-up.
#pragma once

#include <cstdint>

#include "application/settings/OptionsDynamiques.h"

// The choices for `decalagenumeros`. The order matters to a record that starts at zero, as the one
// in TOptionsWrapperLibrairiesAS does: it begins with the first name listed, cDecalageAucun.
NV_ENUM(TypeOptionDecalage, cDecalageAucun, cDecalageAleatoire, cDecalageFixe);
// One list serves both assertion options, main thread and other threads, so a value added here
// becomes selectable for both.
NV_ENUM(TypeOptionAssert, cAssertStd, cAssertAsmInt3, cAssertDialogue);

// `tracerblocs` is a number, not a switch: its label speaks of "this course", so the value
// designates which course to trace, while `actif` turns the traces on.
struct TypeOptionsLibrairiesTrace {
  NV_FIELDS(TypeOptionsLibrairiesTrace, (actif, bool), (tracerblocs, uint32_t))
};
// Opt carries the field's name as a string, spelled exactly as in NV_FIELDS. Renaming a field
// means changing both places, here and in the blocks below.
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesTrace,
                   new TAttributOptionsChamps({Opt(u"actif", u"activation des traces"),
                                               Opt(u"tracerblocs",
                                                   u"tracer la vie des info-cours/blocs de ce cours (grilles v2)")}))

struct TypeOptionsLibrairiesXi {
  // Mostly plain switches, with two exceptions: `decalagenumeros` picks one of three modes, and
  // `SeuilSuppressionMultiple` is a signed count at which a deletion changes method.
  NV_FIELDS(TypeOptionsLibrairiesXi, (debugxi, bool), (decalagenumeros, TypeOptionDecalage), (verifximodifie, bool),
            (verifindexes, bool), (IgnoreCheckCurrent, bool), (autoriseZeroDansMasqueRecherche, bool),
            (SeuilSuppressionMultiple, int32_t))
};
// The label of `decalagenumeros` warns that switching the shift off hides bugs: with shifted
// numbers, code that uses an article number against the wrong table has less chance of hitting a
// valid one by accident.
NV_TYPE_ATTRIBUTES(
    TypeOptionsLibrairiesXi,
    new TAttributOptionsChamps(
        {Opt(u"debugxi", u"debug des xi"),
         Opt(u"decalagenumeros", u"décalage numéros articles des xi (désactivez pour cacher les bugs)"),
         Opt(u"verifximodifie", u"vérification de non validation"), Opt(u"verifindexes", u"vérification des indexes"),
         Opt(u"IgnoreCheckCurrent", u"ignore interdiction usage article \"courant\""),
         Opt(u"autoriseZeroDansMasqueRecherche", u"autorise toujours la valeur zéro dans les champs de recherche"),
         Opt(u"SeuilSuppressionMultiple",
             u"seuil pour TListe_Transactionnelle.RemoveEnsemble pour suppression 1 à 1 ou en lots")}))

struct TypeOptionsLibrairiesAssertions {
  // Two fields, so that a false assertion can, for example, open a dialogue on the main thread
  // (cAssertDialogue) and behave otherwise on a worker. The lowest layer does not read them from
  // here but from its own copy, so writing the record alone does not change its behaviour.
  NV_FIELDS(TypeOptionsLibrairiesAssertions, (OptionAssertThreadPrincipal, TypeOptionAssert),
            (OptionAssertAutreThread, TypeOptionAssert))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesAssertions,
                   new TAttributOptionsChamps(
                       {Opt(u"OptionAssertThreadPrincipal",
                            u"Point d'arrêt automatique sur assertion fausse (thread principal)"),
                        Opt(u"OptionAssertAutreThread",
                            u"Point d'arrêt automatique sur assertion fausse (autre thread)")}))

struct TypeOptionsLibrairiesNetbase {
  // The switches act at different moments: `VerifierDechiffrementALaLecture` during a read,
  // `verificationpostlecture` after it, `boitechecktransactionclient` when a client creates a
  // transaction outside simulation.
  NV_FIELDS(TypeOptionsLibrairiesNetbase, (affichageTrace, bool), (verificationpostlecture, bool),
            (boitechecktransactionclient, bool), (NouvelleBaseCommeExemple, bool),
            (VerifierDechiffrementALaLecture, bool))
};
NV_TYPE_ATTRIBUTES(
    TypeOptionsLibrairiesNetbase,
    new TAttributOptionsChamps(
        {Opt(u"affichageTrace", u"Affichage du compte rendu de la lecture et écriture"),
         Opt(u"verificationpostlecture", u"Déclenche une vérification postlecture"),
         Opt(u"boitechecktransactionclient", u"Boite si création transaction pas en simulation côté client"),
         Opt(u"NouvelleBaseCommeExemple", u"Nouvelle base considérée comme base exemple"),
         Opt(u"VerifierDechiffrementALaLecture", u"Vérifier déchiffrement des chaines chiffrées lors de la lecture")}))

struct TypeOptionsLibrairiesDatabase {
  // Even a single switch has its own group, so it is reached as
  // `OptionsLibrairies.database.coutVerificateurs`; moving it would change that path for its
  // readers.
  NV_FIELDS(TypeOptionsLibrairiesDatabase, (coutVerificateurs, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesDatabase,
                   new TAttributOptionsChamps({Opt(u"coutVerificateurs",
                                                   u"Trace la durée des vérificateurs les plus coûteux")}))

struct TypeOptionsLibrairiesResultatBase {
  // `profondeurpileappels` must stay signed, since -1 asks for the whole stack. It qualifies the
  // stack trace that `tracerpileappel` requests, not the plain trace of `tracer`.
  NV_FIELDS(TypeOptionsLibrairiesResultatBase, (tracer, bool), (tracerpileappel, bool),
            (profondeurpileappels, int32_t))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesResultatBase,
                   new TAttributOptionsChamps(
                       {Opt(u"tracer", u"Trace chaque déclenchement d'un TResultatBase"),
                        Opt(u"tracerpileappel", u"Trace la pile d'appels après chaque déclenchement d'un TResultatBase"),
                        Opt(u"profondeurpileappels", u"Profondeur pile d'appels (-1 pour tracer la pile complète)")}))

struct TypeOptionsLibrairiesServeurHttp {
  NV_FIELDS(TypeOptionsLibrairiesServeurHttp, (ActiverKeepAlive, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesServeurHttp,
                   new TAttributOptionsChamps({Opt(u"ActiverKeepAlive", u"Activer le keep-alive")}))

struct TypeOptionsLibrairiesReseau {
  // `TaillePaquetsFlux` is in Ko, so code that needs bytes has to scale it: 64 means 64 x 1024 =
  // 65536 bytes. That product wraps in 32 bits from 4194304 Ko, which is exactly 2^32 bytes. The
  // two exchange traces are levels rather than switches, hence their integer type.
  NV_FIELDS(TypeOptionsLibrairiesReseau, (TaillePaquetsFlux, uint32_t), (TraceChargementBase, uint32_t),
            (TraceFormatEchangeServeur, uint32_t), (TraceFormatEchangeClient, uint32_t))
};
NV_TYPE_ATTRIBUTES(
    TypeOptionsLibrairiesReseau,
    new TAttributOptionsChamps(
        {Opt(u"TaillePaquetsFlux", u"Taille des \"paquets\" lors de l'envoi de flux (en Ko)"),
         Opt(u"TraceChargementBase", u"Trace des temps de transfert de flux"),
         Opt(u"TraceFormatEchangeServeur", u"Niveau de trace du format des échanges du composant TNvServeur"),
         Opt(u"TraceFormatEchangeClient", u"Niveau de trace du format des échanges du composant TNvClient")}))

struct TypeOptionsLibrairiesInterlocuteur {
  // In milliseconds: 30000 waits at most half a minute. Zero is not "no wait" but "no limit", so a
  // record left at zero waits for ever.
  NV_FIELDS(TypeOptionsLibrairiesInterlocuteur, (DelaiAttenteMax, int32_t))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesInterlocuteur,
                   new TAttributOptionsChamps({Opt(u"DelaiAttenteMax",
                                                   u"Attente maximale par un TTimeoutInterlocuteur (milli-secondes). "
                                                   u"0 pour une attente infinie")}))

struct TypeOptionsLibrairiesGestionTransfertFlux {
  // Independent switches: the trace can be on without the full fingerprint or the cache
  // optimisation, and the other way round.
  NV_FIELDS(TypeOptionsLibrairiesGestionTransfertFlux, (CalculEmpreinteFluxComplet, bool),
            (OptimisationCacheActivee, bool), (TraceCalculFluxMinimal, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesGestionTransfertFlux,
                   new TAttributOptionsChamps(
                       {Opt(u"CalculEmpreinteFluxComplet", u"Calcule une empreinte du flux complet côté serveur"),
                        Opt(u"OptimisationCacheActivee", u"Active l'optimisation du cache pour certaines tables"),
                        Opt(u"TraceCalculFluxMinimal", u"Activation trace de la fabrication du flux minimum")}))

struct TypeOptionsLibrairiesGuiNorvane {
  // Unsigned, so unlike `DelaiAttenteMax` it has no room for a negative marker value.
  NV_FIELDS(TypeOptionsLibrairiesGuiNorvane, (DelaiEditabiliteDoubleClicMultilignes, uint32_t))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesGuiNorvane,
                   new TAttributOptionsChamps({Opt(u"DelaiEditabiliteDoubleClicMultilignes",
                                                   u"Pour que l'édition de cellule fonctionne avec élément "
                                                   u"multilignes")}))

struct TypeOptionsLibrairiesServiceWeb {
  // Requests and responses are checked separately, so one direction can be validated against the
  // schema without the cost of the other.
  NV_FIELDS(TypeOptionsLibrairiesServiceWeb, (ValiderRequetes, bool), (ValiderReponses, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesServiceWeb,
                   new TAttributOptionsChamps(
                       {Opt(u"ValiderRequetes", u"Les requêtes du service web sont validées par rapport au schéma"),
                        Opt(u"ValiderReponses", u"Les réponses du service web sont validées par rapport au schéma")}))

struct TypeOptionsLibrairiesGestionThemesVCL {
  // `fichier` is kept apart from `chargementdepuisfichier`, so the name can stay stored while
  // loading from a file is off. Because a String lives here, the complete record must be copied by
  // assignment, never as raw bytes.
  NV_FIELDS(TypeOptionsLibrairiesGestionThemesVCL, (themeactif, bool), (chargementdepuisfichier, bool),
            (fichier, String), (ModeSombre, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesGestionThemesVCL,
                   new TAttributOptionsChamps({Opt(u"themeactif", u"activer le thème"),
                                               Opt(u"chargementdepuisfichier", u"charger depuis un fichier"),
                                               Opt(u"fichier", u"fichier theme à charger"),
                                               Opt(u"ModeSombre", u"Thème sombre")}))

struct TypeOptionsLibrairiesSuggestionSaisieFormatRNVP {
  NV_FIELDS(TypeOptionsLibrairiesSuggestionSaisieFormatRNVP, (Afficher, bool))
};
NV_TYPE_ATTRIBUTES(TypeOptionsLibrairiesSuggestionSaisieFormatRNVP,
                   new TAttributOptionsChamps({Opt(u"Afficher",
                                                   u"Suggérer la saisie au format RNVP La Poste pour pays de "
                                                   u"distribution FRANCE")}))

struct TypeOptionsLibrairies {
  // The groups are held by value, so one assignment replaces the whole set;
  // InitialiserOptionsProduit relies on this to restart it from the defaults. It reads `debug`
  // before that assignment, because the old value decides which start values OptionsDebug
  // receives. A new group needs its NV_FIELDS and NV_TYPE_ATTRIBUTES above this point, then a
  // field here.
  NV_FIELDS(TypeOptionsLibrairies, (debug, bool), (trace, TypeOptionsLibrairiesTrace), (xi, TypeOptionsLibrairiesXi),
            (assertions, TypeOptionsLibrairiesAssertions), (netbase, TypeOptionsLibrairiesNetbase),
            (database, TypeOptionsLibrairiesDatabase), (resultatbase, TypeOptionsLibrairiesResultatBase),
            (serveurhttp, TypeOptionsLibrairiesServeurHttp), (reseau, TypeOptionsLibrairiesReseau),
            (Interlocuteur, TypeOptionsLibrairiesInterlocuteur),
            (GestionTransfertFlux, TypeOptionsLibrairiesGestionTransfertFlux),
            (GuiNorvane, TypeOptionsLibrairiesGuiNorvane), (ServiceWeb, TypeOptionsLibrairiesServiceWeb),
            (ComparaisonsParIcu, bool), (TolererInenxistenceJetonLogin, bool), (AffichagesToujoursVisibles, bool),
            (EspionStructureNorvane, bool), (TempsRalentissementArretServiceWindows, int32_t),
            (GestionThemesVCL, TypeOptionsLibrairiesGestionThemesVCL),
            (SuggestionSaisieFormatRNVP, TypeOptionsLibrairiesSuggestionSaisieFormatRNVP),
            (AutoriserParseurListeAutomatique, bool), (ForcerParseurListeAutomatique, bool))
};
// Only the fields held directly by the record are labelled here; the nested groups carry their
// labels on their own types. `ComparaisonsParIcu` is taken into account at start-up only, so a
// later change waits for the next start. `TolererInenxistenceJetonLogin` is the one entry declared
// with OptSensible, and its unusual spelling has to match the field's.
NV_TYPE_ATTRIBUTES(
    TypeOptionsLibrairies, new TAttributNomOptions(u"Options Librairies"),
    new TAttributOptionsChamps(
        {Opt(u"debug", u"active le mode de debug (accès aux menus + infos détaillées)"),
         Opt(u"ComparaisonsParIcu", u"Passe par la dll ICU pour les comparaisons de chaînes (valeur prise en compte "
                                    u"au démarrage uniquement)"),
         OptSensible(u"TolererInenxistenceJetonLogin",
                     u"Tolérer l'inexistence du jeton login (pour tests unitaires C/S)"),
         Opt(u"AffichagesToujoursVisibles", u"Force la visibilité des affichages"),
         Opt(u"EspionStructureNorvane", u"Active l'espion de structure des contrôles"),
         Opt(u"TempsRalentissementArretServiceWindows", u"Ralentir temps arrêt du service Windows"),
         Opt(u"AutoriserParseurListeAutomatique", u"Autoriser parseurAutomatique dans les listes"),
         Opt(u"ForcerParseurListeAutomatique", u"Forcer parseurAutomatique dans les listes")}))

// The compiled defaults.
const TypeOptionsLibrairies& OptionsLibrairiesParDefaut();
// The record the code reads.
extern TypeOptionsLibrairies OptionsLibrairies;

// Declares no binding of its own, unlike TOptionsWrapperTest, which binds field by field: the
// template is given the record type and works from the descriptions above.
// InitialiserOptionsProduit declares this class after resetting the global record, so the start-up
// load lands on top of the defaults.
class TOptionsWrapperLibrairies : public TOptionsWrapperRTTI<TypeOptionsLibrairies> {
 public:
  TOptionsWrapperLibrairies();
  String NomClasse() const override { return u"TOptionsWrapperLibrairies"; }

 protected:
  // The assertion modes and the structure inspector are read by the lowest
  // layer, which holds its own copy of them.
  void RecordValide() override;
};

// Bound to its own copy (an administered server's options), zero at first.
class TOptionsWrapperLibrairiesAS : public TOptionsWrapperRTTI<TypeOptionsLibrairies> {
 public:
  // The base part is constructed before FOptions. While the base constructor runs, the address of
  // the record may be taken, but its content must not be read or written yet.
  TOptionsWrapperLibrairiesAS();
  String NomClasse() const override { return u"TOptionsWrapperLibrairiesAS"; }
  // Gives access to the wrapper's own record, not a copy: changes made through it are seen by the
  // wrapper and leave the global OptionsLibrairies alone. The reference is valid only as long as
  // the wrapper lives.
  TypeOptionsLibrairies& Options() { return FOptions; }

 private:
  // Zero is not the same as the compiled defaults: until real values arrive, every switch reads as
  // off, texts are empty, and `Interlocuteur.DelaiAttenteMax` stands at 0, which means an endless
  // wait.
  TypeOptionsLibrairies FOptions{};
};
