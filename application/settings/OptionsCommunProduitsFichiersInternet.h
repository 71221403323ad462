// "Options CommunProduits Fichiers Internet": how the web server handles its
// web files (grouping, obfuscation, resources, long polling). Global record
// `OptionsCommunProduitsFichiersInternet`.
#pragma once

#include <cstdint>

#include "application/settings/OptionsDynamiques.h"

// Held by the main record in its field `Offuscateur`. That field has no entry in the main table,
// yet these six switches are still listed, because the walk in OptionsDuType enters each record
// field and puts its name in front, as in `Offuscateur.SupprimerAssert`.
struct TypeOptionsFichiersInternetOffuscateur {
  NV_FIELDS(TypeOptionsFichiersInternetOffuscateur, (ActiverOffuscateurJs, bool), (ActiverOffuscateurCss, bool),
            (SupprimerCommentaires, bool), (SupprimerCaracteresInutile, bool), (SupprimerAssert, bool),
            (SupprimerZonesDebug, bool))
};
// Each name must match a field of the record exactly, since OptionsDuType throws on an entry that
// names no field. A field left out of the table raises no error; it just does not become an
// option.
NV_TYPE_ATTRIBUTES(TypeOptionsFichiersInternetOffuscateur,
                   new TAttributOptionsChamps(
                       {Opt(u"ActiverOffuscateurJs", u"Activer offuscateur Javascript"),
                        Opt(u"ActiverOffuscateurCss", u"Activer offuscateur Css"),
                        Opt(u"SupprimerCommentaires", u"Supprimer les commentaires"),
                        Opt(u"SupprimerCaracteresInutile", u"Supprimer les caracteres inutiles (fichiers Js)"),
                        Opt(u"SupprimerAssert", u"Supprimer les assert (fichiers Js)"),
                        Opt(u"SupprimerZonesDebug", u"Supprimer les zones DEBUG \"/*[IFDEBUG]*/\"")}))

struct TypeOptionsFichiersInternetTelechargement {
  NV_FIELDS(TypeOptionsFichiersInternetTelechargement, (ConfigurationTestLocal, bool),
            (UrlTelechargementServeurLocal, String), (RepertoireImagesServeurLocal, String),
            (FichierDeclaratifDev, bool))
};
// The entries made with OptSensible get stricter treatment on loading: FromFile takes their values
// out of what it has read unless the file is owned by root and closed to writing by group and
// others.
NV_TYPE_ATTRIBUTES(
    TypeOptionsFichiersInternetTelechargement,
    new TAttributOptionsChamps(
        {OptSensible(u"ConfigurationTestLocal", u"Configuration test local"),
         OptSensible(u"UrlTelechargementServeurLocal", u"Url locale de téléchargement fonds écran (.data et images)"),
         Opt(u"RepertoireImagesServeurLocal", u"Répertoire images serveur local"),
         Opt(u"FichierDeclaratifDev", u"Utilisation Fichier déclaration de développement (C_NomFileDev)")}))

struct TypeOptionsCommunProduitsFichiersInternet {
  // Field names are also the paths under which values are saved, so after a rename an existing
  // file no longer matches that option.
  NV_FIELDS(TypeOptionsCommunProduitsFichiersInternet, (ActiverPolling, bool), (DureeVieMaxPolling, int32_t),
            (ActiverRegroupementJS, bool), (ActiverRegroupementCss, bool), (ActiverLectureRessource, bool),
            (InclureFichiersDebug, bool), (ActualisationProjetSurRechargement, bool), (GenererCodeProtege, bool),
            (CompilationTSDemarrage, bool), (AvecNumeroRepertoireUrlJS, bool), (DebugMappingTS, bool),
            (DesactiverDeconnexionSurFermetureNav, bool), (Offuscateur, TypeOptionsFichiersInternetOffuscateur),
            (TelechargementRessources, TypeOptionsFichiersInternetTelechargement))
};
// TAttributNomOptions supplies the base name of the saved file, here `Options CommunProduits
// Fichiers Internet.xml`. The two nested records need no entry, as their own tables describe their
// fields.
NV_TYPE_ATTRIBUTES(
    TypeOptionsCommunProduitsFichiersInternet, new TAttributNomOptions(u"Options CommunProduits Fichiers Internet"),
    new TAttributOptionsChamps(
        {Opt(u"ActiverPolling", u"Activer le long polling au lieu de la requete de presence"),
         Opt(u"DureeVieMaxPolling",
             u"Duree de vie max du long polling en secondes (entre 10 et 240, 120 par defaut)"),
         Opt(u"ActiverRegroupementJS", u"Activer le regroupement des fichiers internet"),
         Opt(u"ActiverRegroupementCss", u"Activer le regroupement des fichiers css"),
         Opt(u"ActiverLectureRessource", u"Activer la lecture des fichiers internet dans un fichier ressource"),
         Opt(u"InclureFichiersDebug", u"Inclure les fichiers de debug"),
         Opt(u"ActualisationProjetSurRechargement",
             u"Actualisation du projet sur chaque rechargement (hors lecture ressource)"),
         Opt(u"GenererCodeProtege", u"Génération de code javascript protégé sur le démarrage de l'application"),
         Opt(u"CompilationTSDemarrage",
             u"Compilation TS des projets sur le démarrage de l'application (hors lecture ressource)"),
         Opt(u"AvecNumeroRepertoireUrlJS", u"Ajouter numero repertoire dans l'url des js (pour debugger VsCode)"),
         Opt(u"DebugMappingTS", u"Debug avec le mapping Typescript (uniquement en dev)"),
         Opt(u"DesactiverDeconnexionSurFermetureNav",
             u"Desactiver la déconnexion sur fermeture du navigateur (utile pour simuler bcp de sessions)")}))

const TypeOptionsCommunProduitsFichiersInternet& OptionsCommunProduitsFichiersInternetParDefaut();
// The live record. The first wrapper below binds to its address, so values accepted by Valider
// show up here at once.
extern TypeOptionsCommunProduitsFichiersInternet OptionsCommunProduitsFichiersInternet;

// Ties the option list to the live global. Edits stay in the wrapper's property tree until Valider
// copies them into the record.
class TOptionsWrapperCommunProduitsFichiersInternet
    : public TOptionsWrapperRTTI<TypeOptionsCommunProduitsFichiersInternet> {
 public:
  TOptionsWrapperCommunProduitsFichiersInternet() {
    InitialiserOptions(&OptionsCommunProduitsFichiersInternet, OptionsCommunProduitsFichiersInternetParDefaut());
  }
  String NomClasse() const override { return u"TOptionsWrapperCommunProduitsFichiersInternet"; }
};

// Offers the same options over a record of its own, so validating this wrapper changes FOptions
// and leaves the global as it was.
class TOptionsWrapperCommunProduitsFichiersInternetAS
    : public TOptionsWrapperRTTI<TypeOptionsCommunProduitsFichiersInternet> {
 public:
  TOptionsWrapperCommunProduitsFichiersInternetAS() {
    // FOptions is already constructed when this body runs, because members are initialised before
    // it, so its address can be handed to the base.
    InitialiserOptions(&FOptions, OptionsCommunProduitsFichiersInternetParDefaut());
  }
  String NomClasse() const override { return u"TOptionsWrapperCommunProduitsFichiersInternetAS"; }
  // The reference points inside the wrapper and must not be kept after the wrapper is destroyed.
  TypeOptionsCommunProduitsFichiersInternet& Options() { return FOptions; }

 private:
  TypeOptionsCommunProduitsFichiersInternet FOptions{};
};
