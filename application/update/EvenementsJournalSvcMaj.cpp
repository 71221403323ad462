/*
 * Turns the update service's journal events into XML attributes, reads them back, and words them
 * as French sentences. An event holds one value per field, and a description table gives the name
 * and kind of that field, so one index links the table, the stored values, the setters and the
 * label code. Writing and reading walk the whole table, while a label picks fields by index and
 * feeds them to a resource template. Events whose wording depends on a status, a flag or an empty
 * text choose their template by hand. The last two functions, which register the classes and list
 * their names, must be extended together when an event is added.
 */
#include "application/update/EvenementsJournalSvcMaj.h"

#include <utility>

#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "serialisation/documents/NombresTexte.h"

// The number in a placeholder such as %1:s is the position in the argument list handed to Format,
// not the field's index in the event. Bare %s and %d take the arguments in turn, so rewording such
// a template in another order means changing the index list in GetLibelle too.
NV_RESOURCESTRING(SEvtNouvelleVersion, u"%1:s – La nouvelle version %0:s est disponible.");
NV_RESOURCESTRING(SEvtServeurOccupe, u"%s : Serveur surchargé - Le téléchargement a été différé car il n'est pas prioritaire.");
NV_RESOURCESTRING(SEvtPlaceDisponibleInsuffisante, u"%s : Téléchargement annulé - La place disponible sur le lecteur %s est insuffisante (%d Mo restant)");
NV_RESOURCESTRING(SEvtFichierNonSigne, u"%s : Le fichier reçu n'est pas correctement signé.");
NV_RESOURCESTRING(SEvtFinInstallation, u"%0:s – Mise à jour réussie dans : %1:s.");
NV_RESOURCESTRING(SEvtDemInst, u"%0:s – Demande d'installation via le produit %1:s.");
NV_RESOURCESTRING(SEvtDemInstReEntrante, u"%0:s – Annulation demande d'installation via le produit %1:s (installation déjà en cours).");
NV_RESOURCESTRING(SEvtStopNT, u"Arrêt du service Windows : %s.");
NV_RESOURCESTRING(SEvtRelanProc, u"Relancement du processus %s.");
NV_RESOURCESTRING(SEvtEffacTele, u"Le fichier d'installation suivant a été supprimé : %s.");
NV_RESOURCESTRING(SEvtInstChang, u"%s – Installation annulée : lors de la demande d'installation le produit n'était pas dans la version actuelle.");
NV_RESOURCESTRING(SEvtPathProcessus, u"%s – Impossible de faire un open process.");
NV_RESOURCESTRING(SEvtKillProc, u"%s – Arrêt du processus suite à un échec de fermeture.");
NV_RESOURCESTRING(SEvtEchecKillProc, u"%s – L'arrêt du processus a échoué : %d.");
NV_RESOURCESTRING(SEvtDebutInst, u"%s – Installation de la mise à jour dans : %s.");
NV_RESOURCESTRING(SEvtArretApp, u"%s – Demande d'arrêt de l'application.");
NV_RESOURCESTRING(SEvtErrImp, u"Erreur lors de l'installation : Erreur %d.");
NV_RESOURCESTRING(SEvtErrPre, u"Erreur du programme d'installation : %s.");
NV_RESOURCESTRING(SEvtErrInstCreatProc, u"Erreur lors de la création du processus de l'installation : %d.");
NV_RESOURCESTRING(SEvtErreurTeleIna, u"Erreur inattendue lors du téléchargement de %s. Message d'erreur : %s");
NV_RESOURCESTRING(SEvtTimeOut, u"L'installation a échoué : délai dépassé.");
NV_RESOURCESTRING(SEvtEnreProd, u"%s – Mise à jour automatique : premier référencement.");
NV_RESOURCESTRING(SEvtEnreNouvInstProd, u"%s – Mise à jour automatique : nouveau référencement.");
NV_RESOURCESTRING(SEvtEnreMajProd, u"%s – Mise à jour automatique : mise à jour du référencement.");
NV_RESOURCESTRING(SEvtErrConnex, u"%s – Impossible de communiquer avec la mise à jour automatique.");
NV_RESOURCESTRING(SEvtErrNamedPipeMess, u"Erreur de communication : %s.");
NV_RESOURCESTRING(SEvtErrNamedPipe, u"%0:s - processus : %1:s.");
NV_RESOURCESTRING(SEvtMeillVers, u"%s – Vérification de la version disponible : version %s.");
NV_RESOURCESTRING(SEvtTraceInfo, u"Le produit %s a interrogé le serveur de téléchargement. La réponse est : %s.");
NV_RESOURCESTRING(SEvtDossierInaccessible, u"Le produit %0:s ne peut pas être mis à jour car le service de mise à jour ne parvient pas à écrire dans le dossier %1:s.");
NV_RESOURCESTRING(SEvtRefusArret, u"%s - Refus d'installation pour raisons produits : %s dans le chemin %s");
NV_RESOURCESTRING(SEvtVersionExacte, u"%s – La version %s a été trouvée.");
NV_RESOURCESTRING(SEvtFinTele, u"%s – Téléchargement de la mise à jour réussi.");
NV_RESOURCESTRING(SEvtDebTel, u"%0:s – Démarrage du téléchargement de la mise à jour (%1:s).");
NV_RESOURCESTRING(SEvtClean, u"Suppression de l'installation : %s.");
NV_RESOURCESTRING(SEvtPertInter, u"Pas de connexion internet.");
NV_RESOURCESTRING(SEvtFermeture, u"Fermeture du service de mise à jour.");
NV_RESOURCESTRING(SEvtInterOK, u"Connexion internet établie.");
NV_RESOURCESTRING(SEvtDemarrage, u"Démarrage de Mise à jour automatique.");
NV_RESOURCESTRING(SEvtChangProx, u"Modification des paramètres de proxy http.");
NV_RESOURCESTRING(SEvtErrTele, u"%s – Echec du téléchargement de la mise à jour : %s.");
NV_RESOURCESTRING(SEvtTypeMimeInvalid, u"%s – Type MIME Invalide : %s  - Contenu de la réponse : %s");
NV_RESOURCESTRING(SEvtErrHttp, u"Erreur Téléchargement. Erreur http %s.");
NV_RESOURCESTRING(SEvtErrConnecWinHttp, u"Connexion internet impossible. Erreur http %d.");
// Takes a text, where SEvtErrConnecWinHttp takes a number; the two templates cannot be swapped
// without changing the kind of the field behind them.
NV_RESOURCESTRING(SEvtErrConnecWinHttpV2, u"Connexion internet impossible. Erreur http \"%s\"");
NV_RESOURCESTRING(SEvtErrSoapServeur, u"%s – Erreur SOAP : %s.");
NV_RESOURCESTRING(SEvtRangeAbsent, u"Téléchargement par range impossible, le header Content-Range est absent");
// Serves both a completed restart and one that is still under way; the second argument is one of
// the fixed sentences below and makes the difference.
NV_RESOURCESTRING(SEvtRelServNTSucces, u"Relancement du service Windows %s : %s");
NV_RESOURCESTRING(SEvtRelServNTImpossible, u"Relancement du service Windows %s impossible (raison %d)");
NV_RESOURCESTRING(SEvtRelServNTEchec, u"Echec du relancement du service Windows %s (%s)");
// This text, SEvtRaisonInconnue and SEvtOperationTarde are fragments without placeholders,
// inserted as arguments into the Windows service labels. They carry their own punctuation, or
// none, to suit the sentence around them.
NV_RESOURCESTRING(SEvtOperationReussie, u"Opération effectuée avec succès");
NV_RESOURCESTRING(SEvtRaisonInconnue, u"raison inconnue");
NV_RESOURCESTRING(SEvtOperationTarde, u"L'opération tarde à être effectuée.");
NV_RESOURCESTRING(SEvtEchecServiceNT, u"Echec de l'arrêt du service Windows %s : %s");
NV_RESOURCESTRING(SEvtChangOptDesactivation, u"%s – Désactivation de la mise à jour automatique.");
// The hour goes in as a number but the minutes as text, because they are padded to two digits
// before formatting.
NV_RESOURCESTRING(SEvtChangOptSilencieuse, u"%s – Activation de la mise à jour silencieuse à %d:%s.");
NV_RESOURCESTRING(SEvtChangOptAutomatique, u"%s – Activation de la mise à jour automatique.");
NV_RESOURCESTRING(SEvtLangueReussi, u"Téléchargement réussi de %s vers %s");
NV_RESOURCESTRING(SEvtLangueEchecCode, u"Echec téléchargement de %s. Message d'erreur : %s (code %s)");
NV_RESOURCESTRING(SEvtLangueEchec, u"Echec téléchargement de %s. Message d'erreur : %s");
NV_RESOURCESTRING(SEvtLangueInattendue,
                  u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : %s");
NV_RESOURCESTRING(SEvtCacheEchec, u"Echec étape %0:d utilisation du cache téléchargement de %1:s (%2:s)");
NV_RESOURCESTRING(SEvtCacheReussite, u"Réussite utilisation du cache téléchargement de %0:s");
NV_RESOURCESTRING(SEvtMajeureEchec, u"Echec installation %0:s (%1:s)");
NV_RESOURCESTRING(SEvtMajeureSucces, u"Succès installation de %0:s (%1:s)");
NV_RESOURCESTRING(SEvtMajeureDemande, u"Demande d'installation de la nouvelle version majeure %0:s");

namespace {

// Written unsigned, read back over the whole unsigned range; a signed writer's
// negative form of the same bits still reads.
int64_t TexteEnCardinalSvcMaj(StringView ATexte) {
  int64_t valeur = 0;
  // The accepted range is the union of signed and unsigned 32 bits, -2147483648 to 4294967295.
  // Text that is not a number and a number outside that range both end in the same EConvertError,
  // which quotes the text.
  if (!EssayerTexteEnInt64(ATexte, valeur) || valeur < INT32_MIN || valeur > int64_t{UINT32_MAX})
    throw EConvertError(SEntierIncorrect, String(ATexte));
  // Adding 2^32 gives back the unsigned value of the same 32 bits: "-1" becomes 4294967295 and
  // "-1073741819" becomes 3221225477. The result is therefore never negative.
  return valeur < 0 ? valeur + (int64_t{1} << 32) : valeur;
}

// Finds an enumeration value from its name by trying the type's range in order. The answer -1
// means "no value" and covers a missing type, an empty name and an unknown name, so an
// unrecognised status does not stop the event from being read.
int64_t ValeurEnumerationSvcMaj(const TTypeInfo* AType, StringView ANom) {
  // The empty name is what TexteArgument writes for a negative value, so "no value" survives a
  // trip through XML as -1.
  if (!AType || ANom.empty()) return -1;
  for (int32_t v = AType->MinValue; v <= AType->MaxValue; ++v)
    if (AType->NomValeur(v) == ANom) return v;
  return -1;
}

}  // namespace

// Sizes the value list from the description, one slot per field; that size is what bounds the
// indexes accepted later by the setters.
TEvenementJournalSvcMaj::TEvenementJournalSvcMaj(bool AAvecLiberation,
                                                 const TypeDescriptionEvenementSvcMaj& ADescription)
    : TAvecInterfaces(AAvecLiberation), FDescription(ADescription), FValeurs(ADescription.Champs.size()) {
  // Zero may be a real member of an enumeration, so a status nobody has set starts at -1 instead.
  // It is then written as an empty attribute and matches no named case in the labels.
  for (size_t i = 0; i < FValeurs.size(); ++i)
    if (FDescription.Champs[i].Genre == cesEnumeration) FValeurs[i].Nombre = -1;
}

void TEvenementJournalSvcMaj::SetTexte(int32_t AIndice, String ATexte) {
  // The checked access throws std::out_of_range on a bad index; a negative one becomes a huge
  // size_t and is caught the same way. The field's kind is not checked: text stored in a numeric
  // field is kept but ignored by TexteArgument, which reads Nombre there.
  FValeurs.at(static_cast<size_t>(AIndice)).Texte = std::move(ATexte);
}

void TEvenementJournalSvcMaj::SetNombre(int32_t AIndice, int64_t ANombre) {
  // For a text field the reverse holds: the number is stored, but TexteArgument returns Texte and
  // never looks at it.
  FValeurs.at(static_cast<size_t>(AIndice)).Nombre = ANombre;
}

// Gives the text form of one field according to its kind. SerialiserDansXml writes this form as
// is, so a change made here for the sake of a label also changes the stored XML, and
// DeserialiserDepuisXml must still be able to read it.
String TEvenementJournalSvcMaj::TexteArgument(int32_t AIndice) const {
  const TypeChampEvenementSvcMaj& champ = FDescription.Champs.at(static_cast<size_t>(AIndice));
  const TypeValeurChampEvenementSvcMaj& valeur = FValeurs.at(static_cast<size_t>(AIndice));
  switch (champ.Genre) {
    case cesTexte:
      return valeur.Texte;
    case cesEntier:
    case cesCardinal:
      // Cardinals share this branch because the value is held as a 64-bit signed number:
      // 3221225477 prints as such and does not turn negative.
      return Format(u"%d", valeur.Nombre);
    case cesEnumeration:
      // The test for a negative value comes first, so that NomValeur is not asked to name the -1
      // marker. A field described without its enumeration type also yields an empty text.
      return valeur.Nombre < 0 || !champ.Enumeration ? String()
                                                      : champ.Enumeration->NomValeur(static_cast<int32_t>(valeur.Nombre));
    case cesBooleen:
      // These two words are fixed and not translated, as they are stored data that TexteEnBooleen
      // has to read back. Any non-zero number counts as true and comes back as 1.
      return valeur.Nombre ? String(u"True") : String(u"False");
  }
  // Reached only if Genre holds something other than the five kinds handled above.
  return {};
}

// Writes one attribute per field, named after the description, even when its value is empty.
// Renaming a field in a Description therefore changes the XML, and journals already written would
// no longer match.
void TEvenementJournalSvcMaj::SerialiserDansXml(TDomNoeud ANoeud) {
  for (size_t i = 0; i < FValeurs.size(); ++i)
    ANoeud.SetAttribut(FDescription.Champs[i].Nom, TexteArgument(static_cast<int32_t>(i)));
}

// Does the reverse of SerialiserDansXml, converting each attribute by the kind of its field. The
// attributes are looked up by name, so their order in the node does not matter.
void TEvenementJournalSvcMaj::DeserialiserDepuisXml(TDomNoeud ANoeud) {
  // The values are read into a separate list and put in place only at the end. If one conversion
  // throws, the event keeps all its former values and is not left half read.
  std::vector<TypeValeurChampEvenementSvcMaj> lues(FValeurs.size());
  for (size_t i = 0; i < lues.size(); ++i) {
    const TypeChampEvenementSvcMaj& champ = FDescription.Champs[i];
    const String texte = ANoeud.Attribut(champ.Nom);
    switch (champ.Genre) {
      case cesTexte:
        lues[i].Texte = texte;
        break;
      case cesEntier:
        lues[i].Nombre = TexteEnInt32(texte);
        break;
      case cesCardinal:
        // Exit codes and system error codes use the whole unsigned range, which a signed 32-bit
        // conversion would refuse above 2147483647.
        lues[i].Nombre = TexteEnCardinalSvcMaj(texte);
        break;
      case cesEnumeration:
        // An unknown name gives -1 here and no exception, unlike a malformed cardinal. The label
        // code then falls into its default case and returns an empty text.
        lues[i].Nombre = ValeurEnumerationSvcMaj(champ.Enumeration, texte);
        break;
      case cesBooleen:
        lues[i].Nombre = TexteEnBooleen(texte) ? 1 : 0;
        break;
    }
  }
  // Every conversion has succeeded by now, and the new list has the same size as the old one, so
  // the field indexes stay valid.
  FValeurs = std::move(lues);
}

// Builds a label from a template and a list of field indexes; the order of that list sets the
// argument positions. With {1, 0}, field 1 becomes argument 0 and field 0 becomes argument 1. An
// empty list suits templates without placeholders. An index outside the description throws.
String TEvenementJournalSvcMaj::Libelle(const ResString& ATexte, std::initializer_list<int32_t> AIndices) {
  // The texts outlive the arguments, which only point at them.
  std::vector<String> textes;
  // This reservation is required, not a mere speed-up. Each index adds at most one text, so
  // push_back never reallocates; a reallocation would move the strings and leave the earlier
  // arguments pointing at freed storage.
  textes.reserve(AIndices.size());
  std::vector<FormatArg> arguments;
  for (int32_t indice : AIndices) {
    const TypeGenreChampEvenementSvcMaj genre = FDescription.Champs.at(static_cast<size_t>(indice)).Genre;
    // Whole numbers are passed as numbers because their templates use %d. Enumerations and
    // booleans take the other branch and arrive as text, so a template that shows one needs %s.
    if (genre == cesEntier || genre == cesCardinal) {
      arguments.emplace_back(Nombre(indice));
    } else {
      textes.push_back(TexteArgument(indice));
      arguments.emplace_back(textes.back());
    }
  }
  // Formatting happens while both lists are still alive; the resulting String is what leaves the
  // method, and the arguments must not outlive it.
  return Format(LoadResString(ATexte), std::span<const FormatArg>(arguments));
}

// The order of the entries defines the field indexes, here 0 for produit and 1 for version.
// Callers of the setters and GetLibelle use bare numbers, so inserting or moving an entry means
// updating them all. The table is built on the first call and then shared by all events of the
// class. The other Description methods follow the same pattern.
const TypeDescriptionEvenementSvcMaj& TEvenementNouvelleVersion::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"version", cesTexte, nullptr}}};
  return d;
}
// The template names its arguments by position: {1, 0} makes the version argument 0 and the
// product argument 1, and the template's leading %1:s puts the product first in the sentence.
String TEvenementNouvelleVersion::GetLibelle() { return Libelle(SEvtNouvelleVersion, {1, 0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementServeurOccupe::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementServeurOccupe::GetLibelle() { return Libelle(SEvtServeurOccupe, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementPlaceDisponibleInsuffisante::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"placelibre", cesEntier, nullptr}, {u"lecteur", cesTexte, nullptr}}};
  return d;
}
// The sentence names the drive before the free space, while the fields are stored the other way
// round. With product P, 120 free and drive C:, {0, 2, 1} gives the arguments P, C:, 120, and the
// last one matches %d.
String TEvenementPlaceDisponibleInsuffisante::GetLibelle() { return Libelle(SEvtPlaceDisponibleInsuffisante, {0, 2, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementFichierNonSigne::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementFichierNonSigne::GetLibelle() { return Libelle(SEvtFichierNonSigne, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementFinInstallation::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"chemin", cesTexte, nullptr}}};
  return d;
}
String TEvenementFinInstallation::GetLibelle() { return Libelle(SEvtFinInstallation, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementDemInst::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"chemin", cesTexte, nullptr}}};
  return d;
}
String TEvenementDemInst::GetLibelle() { return Libelle(SEvtDemInst, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementDemInstReEntrante::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"chemin", cesTexte, nullptr}}};
  return d;
}
String TEvenementDemInstReEntrante::GetLibelle() { return Libelle(SEvtDemInstReEntrante, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementRelServNT::Description() {
  // The enumeration entry carries its type information so that the status is stored by name, not
  // by number. Renumbering the enumeration leaves old journals readable; renaming a member makes
  // them read back as -1.
  static const TypeDescriptionEvenementSvcMaj d{{{u"servNT", cesTexte, nullptr}, {u"message", cesTexte, nullptr}, {u"statut", cesEnumeration, TypeInfo<TypeStatutRelancementServiceWindows>()}, {u"raisonarret", cesEntier, nullptr}}};
  return d;
}
const TypeDescriptionEvenementSvcMaj& TEvenementStopNT::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"servNT", cesTexte, nullptr}}};
  return d;
}
String TEvenementStopNT::GetLibelle() { return Libelle(SEvtStopNT, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementEchecServiceNT::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"servNT", cesTexte, nullptr}, {u"message", cesTexte, nullptr}, {u"statut", cesEnumeration, TypeInfo<TypeStatutEchecArretServiceWindows>()}}};
  return d;
}
const TypeDescriptionEvenementSvcMaj& TEvenementRelanProc::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"processus", cesTexte, nullptr}}};
  return d;
}
String TEvenementRelanProc::GetLibelle() { return Libelle(SEvtRelanProc, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementEffacTele::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"chemin", cesTexte, nullptr}}};
  return d;
}
String TEvenementEffacTele::GetLibelle() { return Libelle(SEvtEffacTele, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementInstChang::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementInstChang::GetLibelle() { return Libelle(SEvtInstChang, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementPathProcessus::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"processus", cesTexte, nullptr}}};
  return d;
}
String TEvenementPathProcessus::GetLibelle() { return Libelle(SEvtPathProcessus, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementKillProc::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"processus", cesTexte, nullptr}}};
  return d;
}
String TEvenementKillProc::GetLibelle() { return Libelle(SEvtKillProc, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementEchecKillProc::Description() {
  // The exit code is a cardinal because process exit codes are unsigned 32-bit values; a large one
  // must be neither rejected nor shown as negative.
  static const TypeDescriptionEvenementSvcMaj d{{{u"processus", cesTexte, nullptr}, {u"exitCode", cesCardinal, nullptr}}};
  return d;
}
String TEvenementEchecKillProc::GetLibelle() { return Libelle(SEvtEchecKillProc, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementDebutInst::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produitTelecharge", cesTexte, nullptr}, {u"cheminInstalle", cesTexte, nullptr}, {u"param", cesTexte, nullptr}}};
  return d;
}
// The param field is left out of the sentence: it is written to the XML but does not appear in the
// label.
String TEvenementDebutInst::GetLibelle() { return Libelle(SEvtDebutInst, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementArretApp::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"nomApplication", cesTexte, nullptr}}};
  return d;
}
String TEvenementArretApp::GetLibelle() { return Libelle(SEvtArretApp, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrImp::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"erreurProc", cesCardinal, nullptr}}};
  return d;
}
String TEvenementErrImp::GetLibelle() { return Libelle(SEvtErrImp, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrPre::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"stringErreur", cesTexte, nullptr}}};
  return d;
}
String TEvenementErrPre::GetLibelle() { return Libelle(SEvtErrPre, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrInstCreatProc::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"cardinalErreur", cesCardinal, nullptr}}};
  return d;
}
String TEvenementErrInstCreatProc::GetLibelle() { return Libelle(SEvtErrInstCreatProc, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErreurTeleIna::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"StringErreur", cesTexte, nullptr}, {u"CheminExe", cesTexte, nullptr}}};
  return d;
}
// The error text is stored first but read last, hence the reversed indexes: the path fills the
// first %s and the message the second.
String TEvenementErreurTeleIna::GetLibelle() { return Libelle(SEvtErreurTeleIna, {1, 0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementTimeOut::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"timeOut", cesCardinal, nullptr}}};
  return d;
}
// The timeOut value is kept in the XML only. The template has no placeholder, so no field is
// passed.
String TEvenementTimeOut::GetLibelle() { return Libelle(SEvtTimeOut, {}); }
const TypeDescriptionEvenementSvcMaj& TEvenementEnreProd::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementEnreProd::GetLibelle() { return Libelle(SEvtEnreProd, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementEnreNouvInstProd::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementEnreNouvInstProd::GetLibelle() { return Libelle(SEvtEnreNouvInstProd, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementEnreMajProd::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementEnreMajProd::GetLibelle() { return Libelle(SEvtEnreMajProd, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrConnex::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementErrConnex::GetLibelle() { return Libelle(SEvtErrConnex, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrNamedPipeMess::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"message", cesTexte, nullptr}}};
  return d;
}
String TEvenementErrNamedPipeMess::GetLibelle() { return Libelle(SEvtErrNamedPipeMess, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrNamedPipe::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"processInfo", cesTexte, nullptr}}};
  return d;
}
String TEvenementErrNamedPipe::GetLibelle() { return Libelle(SEvtErrNamedPipe, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementChangOpt::Description() {
  // The horaire field counts minutes, as the division by 60 in GetLibelle shows. It has a meaning
  // only when majAuto and heureFixe are both true.
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"majAuto", cesBooleen, nullptr}, {u"heureFixe", cesBooleen, nullptr}, {u"horaire", cesCardinal, nullptr}}};
  return d;
}
const TypeDescriptionEvenementSvcMaj& TEvenementMeillVers::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"version", cesTexte, nullptr}, {u"produit", cesTexte, nullptr}}};
  return d;
}
// The version is field 0 in this event, unlike in those that begin with the product, so the
// indexes are reversed to put the product at the head of the sentence.
String TEvenementMeillVers::GetLibelle() { return Libelle(SEvtMeillVers, {1, 0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementTraceInfo::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"version", cesTexte, nullptr}}};
  return d;
}
String TEvenementTraceInfo::GetLibelle() { return Libelle(SEvtTraceInfo, {1, 0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementDossierInaccessible::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"dossier", cesTexte, nullptr}}};
  return d;
}
String TEvenementDossierInaccessible::GetLibelle() { return Libelle(SEvtDossierInaccessible, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementRefusArret::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"message", cesTexte, nullptr}, {u"chemin", cesTexte, nullptr}}};
  return d;
}
String TEvenementRefusArret::GetLibelle() { return Libelle(SEvtRefusArret, {0, 1, 2}); }
const TypeDescriptionEvenementSvcMaj& TEvenementVersionExacte::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"version", cesTexte, nullptr}, {u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementVersionExacte::GetLibelle() { return Libelle(SEvtVersionExacte, {1, 0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementFinTele::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementFinTele::GetLibelle() { return Libelle(SEvtFinTele, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementDebTel::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"url", cesTexte, nullptr}}};
  return d;
}
String TEvenementDebTel::GetLibelle() { return Libelle(SEvtDebTel, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementClean::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}}};
  return d;
}
String TEvenementClean::GetLibelle() { return Libelle(SEvtClean, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementPertInter::Description() {
  // An event without fields has an empty table: it writes no attribute and reads none, and its
  // class alone carries the meaning.
  static const TypeDescriptionEvenementSvcMaj d{{}};
  return d;
}
String TEvenementPertInter::GetLibelle() { return Libelle(SEvtPertInter, {}); }
const TypeDescriptionEvenementSvcMaj& TEvenementFermeture::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{}};
  return d;
}
String TEvenementFermeture::GetLibelle() { return Libelle(SEvtFermeture, {}); }
const TypeDescriptionEvenementSvcMaj& TEvenementInterOK::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{}};
  return d;
}
String TEvenementInterOK::GetLibelle() { return Libelle(SEvtInterOK, {}); }
const TypeDescriptionEvenementSvcMaj& TEvenementDemarrage::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{}};
  return d;
}
String TEvenementDemarrage::GetLibelle() { return Libelle(SEvtDemarrage, {}); }
const TypeDescriptionEvenementSvcMaj& TEvenementChangProx::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{}};
  return d;
}
String TEvenementChangProx::GetLibelle() { return Libelle(SEvtChangProx, {}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrTele::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"message", cesTexte, nullptr}}};
  return d;
}
String TEvenementErrTele::GetLibelle() { return Libelle(SEvtErrTele, {0, 1}); }
const TypeDescriptionEvenementSvcMaj& TEvenementTypeMimeInvalid::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produit", cesTexte, nullptr}, {u"typeMime", cesTexte, nullptr}, {u"message", cesTexte, nullptr}}};
  return d;
}
String TEvenementTypeMimeInvalid::GetLibelle() { return Libelle(SEvtTypeMimeInvalid, {0, 1, 2}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrHttp::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"status", cesTexte, nullptr}}};
  return d;
}
String TEvenementErrHttp::GetLibelle() { return Libelle(SEvtErrHttp, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrConnecWinHttp::Description() {
  // A signed integer here, not a cardinal, in line with the int32_t that the constructor takes.
  static const TypeDescriptionEvenementSvcMaj d{{{u"codeErreur", cesEntier, nullptr}}};
  return d;
}
String TEvenementErrConnecWinHttp::GetLibelle() { return Libelle(SEvtErrConnecWinHttp, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrConnecWinHttpV2::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"messageerreurhttp", cesTexte, nullptr}}};
  return d;
}
String TEvenementErrConnecWinHttpV2::GetLibelle() { return Libelle(SEvtErrConnecWinHttpV2, {0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementErrSoapServeur::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"message", cesTexte, nullptr}, {u"produit", cesTexte, nullptr}}};
  return d;
}
// The message is stored before the product, so {1, 0} is needed for the product to open the
// sentence.
String TEvenementErrSoapServeur::GetLibelle() { return Libelle(SEvtErrSoapServeur, {1, 0}); }
const TypeDescriptionEvenementSvcMaj& TEvenementTelechargementLangue::Description() {
  // The nature of the event is stored as a plain integer, so the XML holds 0, 1 or 2 and not a
  // name. Those numbers are part of the stored format and must keep their meaning.
  static const TypeDescriptionEvenementSvcMaj d{{{u"natureevenement", cesEntier, nullptr}, {u"codehttp", cesTexte, nullptr}, {u"chaineerreur", cesTexte, nullptr}, {u"url", cesTexte, nullptr}, {u"fichier", cesTexte, nullptr}}};
  return d;
}
const TypeDescriptionEvenementSvcMaj& TEvenementRangeAbsent::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{}};
  return d;
}
String TEvenementRangeAbsent::GetLibelle() { return Libelle(SEvtRangeAbsent, {}); }
const TypeDescriptionEvenementSvcMaj& TEvenementUtilisationCacheTelechargement::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"exeinstallation", cesTexte, nullptr}, {u"erreur", cesTexte, nullptr}, {u"etape", cesEntier, nullptr}}};
  return d;
}
const TypeDescriptionEvenementSvcMaj& TEvenementInstallationMajeure::Description() {
  static const TypeDescriptionEvenementSvcMaj d{{{u"produitmajeur", cesTexte, nullptr}, {u"erreur", cesTexte, nullptr}, {u"chemininstall", cesTexte, nullptr}}};
  return d;
}


// Description() is called before the base part exists, so it must not depend on the object; it
// only returns its shared table. This constructor lets a caller obtain the event with its code
// already filled in, ready for GetLibelle.
TEvenementErrConnecWinHttp::TEvenementErrConnecWinHttp(bool AAvecLiberation, int32_t ACodeErreur)
    : TEvenementJournalSvcMaj(AAvecLiberation, Description()) {
  // Index 0 is codeErreur, the only field of this event. The base constructor has already created
  // its slot, otherwise the checked access would throw.
  SetNombre(0, ACodeErreur);
}

// Picks the sentence from the outcome of the restart. Libelle cannot be used here, since the
// template and the second argument both depend on the status, and some arguments are fixed texts
// that are not fields.
String TEvenementRelServNT::GetLibelle() {
  // servNT, message, statut, raisonarret
  const String service = Texte(0);
  switch (Nombre(2)) {
    case SRSW_Succes:
      // The temporary strings in the braces live until the end of this statement, so the arguments
      // stay valid while Format runs without the separate list that Libelle keeps.
      return Format(LoadResString(SEvtRelServNTSucces), {service, LoadResString(SEvtOperationReussie)});
    case SRSW_Echec:
      // A non-zero reason is shown as a number with its own template. Zero stands for "no reason
      // recorded" and falls through to the next line, which says that the reason is unknown.
      if (Nombre(3) != 0) return Format(LoadResString(SEvtRelServNTImpossible), {service, Nombre(3)});
      return Format(LoadResString(SEvtRelServNTEchec), {service, LoadResString(SEvtRaisonInconnue)});
    case SRSW_Exception:
      // Only this case uses the message field; for the other outcomes its content is ignored by
      // the label.
      return Format(LoadResString(SEvtRelServNTEchec), {service, Texte(1)});
    case SRSW_DemarrageLongEnCours:
      return Format(LoadResString(SEvtRelServNTSucces), {service, LoadResString(SEvtOperationTarde)});
    default:
      // Covers the -1 of a status that was not set or not recognised when read. The label is then
      // empty, with no exception, so a journal that holds such an event can still be listed.
      return {};
  }
}

// Here the template is common to all the cases and only the reason varies, so the switch prepares
// the reason and the formatting is done once at the end.
String TEvenementEchecServiceNT::GetLibelle() {
  // servNT, message, statut
  String raison;
  switch (Nombre(2)) {
    case SEASW_Echec:
      raison = LoadResString(SEvtRaisonInconnue);
      break;
    case SEASW_Exception:
      raison = Texte(1);
      break;
    case SEASW_ArretLongEnCours:
      raison = LoadResString(SEvtOperationTarde);
      break;
    default:
      // Returns at once, so that an unknown status does not produce a sentence ending in an empty
      // reason.
      return {};
  }
  return Format(LoadResString(SEvtEchecServiceNT), {Texte(0), raison});
}

// The flags are tested in order of weight: with majAuto false the event reads as a deactivation,
// whatever heureFixe and horaire contain. The time is looked at only when both flags are true.
String TEvenementChangOpt::GetLibelle() {
  // produit, majAuto, heureFixe, horaire
  if (!Nombre(1)) return Format(LoadResString(SEvtChangOptDesactivation), {Texte(0)});
  if (Nombre(2)) {
    // Splits a number of minutes since midnight: 1350 gives 22 hours and 30 minutes. A value read
    // from XML cannot be negative here, because the cardinal conversion rules it out.
    const int64_t minutes = Nombre(3) % 60;
    // The zero is added by hand for values below ten. For 125 the remainder is 5, the text becomes
    // "05" and the label shows 2:05; without it the time would read 2:5. The hour is not padded.
    const String texteMinutes = minutes < 10 ? Format(u"0%d", minutes) : Format(u"%d", minutes);
    return Format(LoadResString(SEvtChangOptSilencieuse), {Texte(0), Nombre(3) / 60, texteMinutes});
  }
  // Automatic update is on but without a fixed time, so horaire is ignored even if it holds a
  // value.
  return Format(LoadResString(SEvtChangOptAutomatique), {Texte(0)});
}

// Chooses the sentence from the nature number: 0 for a success, 1 for a failed download, 2 for an
// unexpected error. Each case reads only the fields it needs.
String TEvenementTelechargementLangue::GetLibelle() {
  // natureevenement, codehttp, chaineerreur, url, fichier
  switch (Nombre(0)) {
    case 0:
      return Format(LoadResString(SEvtLangueReussi), {Texte(3), Texte(4)});
    case 1:
      // The HTTP code is a text, so emptiness marks its absence. When there is one it is passed
      // last, after the address and the message, as the template shows it in brackets at the end.
      if (!Texte(1).empty()) return Format(LoadResString(SEvtLangueEchecCode), {Texte(3), Texte(2), Texte(1)});
      return Format(LoadResString(SEvtLangueEchec), {Texte(3), Texte(2)});
    case 2:
      // This sentence speaks of the extra languages in general, so the address and the file name
      // are not shown even if they are filled in.
      return Format(LoadResString(SEvtLangueInattendue), {Texte(2)});
    default:
      // Any other number gives an empty label, as with the unknown statuses above.
      return {};
  }
}

// There is no success flag: a non-empty erreur field means that the cache could not be used. The
// failure label then takes the step number first, followed by the installer and the error.
String TEvenementUtilisationCacheTelechargement::GetLibelle() {
  // exeinstallation, erreur, etape
  if (!Texte(1).empty()) return Format(LoadResString(SEvtCacheEchec), {Nombre(2), Texte(0), Texte(1)});
  // With no error text the step is not shown, whatever value it holds.
  return Format(LoadResString(SEvtCacheReussite), {Texte(0)});
}

// Covers three moments of a major installation with one class, told apart by which texts are
// filled in. The error is tested first, so an event holding both an error and a path is reported
// as a failure.
String TEvenementInstallationMajeure::GetLibelle() {
  // produitmajeur, erreur, chemininstall
  if (!Texte(1).empty()) return Format(LoadResString(SEvtMajeureEchec), {Texte(0), Texte(1)});
  // A path without an error means that the installation has succeeded, and the path is shown in
  // brackets.
  if (!Texte(2).empty()) return Format(LoadResString(SEvtMajeureSucces), {Texte(0), Texte(2)});
  // Neither an error nor a path: only the request has been made so far. A caller reporting a
  // success must therefore fill in chemininstall, or the event will read as a mere request.
  return Format(LoadResString(SEvtMajeureDemande), {Texte(0)});
}

// Registers the event classes with the serialisation layer. The list matches
// NomsEvenementsJournalSvcMaj entry for entry and in the same order, which makes the two easy to
// compare; nothing in the code checks that they agree, so a new event has to be added to both.
void DeclarerEvenementsJournalSvcMaj() {
  DeclarerClasseSerialisable<TEvenementNouvelleVersion>();
  DeclarerClasseSerialisable<TEvenementServeurOccupe>();
  DeclarerClasseSerialisable<TEvenementPlaceDisponibleInsuffisante>();
  DeclarerClasseSerialisable<TEvenementFichierNonSigne>();
  DeclarerClasseSerialisable<TEvenementFinInstallation>();
  DeclarerClasseSerialisable<TEvenementDemInst>();
  DeclarerClasseSerialisable<TEvenementDemInstReEntrante>();
  DeclarerClasseSerialisable<TEvenementRelServNT>();
  DeclarerClasseSerialisable<TEvenementStopNT>();
  DeclarerClasseSerialisable<TEvenementEchecServiceNT>();
  DeclarerClasseSerialisable<TEvenementRelanProc>();
  DeclarerClasseSerialisable<TEvenementEffacTele>();
  DeclarerClasseSerialisable<TEvenementInstChang>();
  DeclarerClasseSerialisable<TEvenementPathProcessus>();
  DeclarerClasseSerialisable<TEvenementKillProc>();
  DeclarerClasseSerialisable<TEvenementEchecKillProc>();
  DeclarerClasseSerialisable<TEvenementDebutInst>();
  DeclarerClasseSerialisable<TEvenementArretApp>();
  DeclarerClasseSerialisable<TEvenementErrImp>();
  DeclarerClasseSerialisable<TEvenementErrPre>();
  DeclarerClasseSerialisable<TEvenementErrInstCreatProc>();
  DeclarerClasseSerialisable<TEvenementErreurTeleIna>();
  DeclarerClasseSerialisable<TEvenementTimeOut>();
  DeclarerClasseSerialisable<TEvenementEnreProd>();
  DeclarerClasseSerialisable<TEvenementEnreNouvInstProd>();
  DeclarerClasseSerialisable<TEvenementEnreMajProd>();
  DeclarerClasseSerialisable<TEvenementErrConnex>();
  DeclarerClasseSerialisable<TEvenementErrNamedPipeMess>();
  DeclarerClasseSerialisable<TEvenementErrNamedPipe>();
  DeclarerClasseSerialisable<TEvenementChangOpt>();
  DeclarerClasseSerialisable<TEvenementMeillVers>();
  DeclarerClasseSerialisable<TEvenementTraceInfo>();
  DeclarerClasseSerialisable<TEvenementDossierInaccessible>();
  DeclarerClasseSerialisable<TEvenementRefusArret>();
  DeclarerClasseSerialisable<TEvenementVersionExacte>();
  DeclarerClasseSerialisable<TEvenementFinTele>();
  DeclarerClasseSerialisable<TEvenementDebTel>();
  DeclarerClasseSerialisable<TEvenementClean>();
  DeclarerClasseSerialisable<TEvenementPertInter>();
  DeclarerClasseSerialisable<TEvenementFermeture>();
  DeclarerClasseSerialisable<TEvenementInterOK>();
  DeclarerClasseSerialisable<TEvenementDemarrage>();
  DeclarerClasseSerialisable<TEvenementChangProx>();
  DeclarerClasseSerialisable<TEvenementErrTele>();
  DeclarerClasseSerialisable<TEvenementTypeMimeInvalid>();
  DeclarerClasseSerialisable<TEvenementErrHttp>();
  DeclarerClasseSerialisable<TEvenementErrConnecWinHttp>();
  DeclarerClasseSerialisable<TEvenementErrConnecWinHttpV2>();
  DeclarerClasseSerialisable<TEvenementErrSoapServeur>();
  DeclarerClasseSerialisable<TEvenementTelechargementLangue>();
  DeclarerClasseSerialisable<TEvenementRangeAbsent>();
  DeclarerClasseSerialisable<TEvenementUtilisationCacheTelechargement>();
  DeclarerClasseSerialisable<TEvenementInstallationMajeure>();
}

// Returns the class names as a list that callers may keep by reference: the vector is built once,
// on the first call, and lasts as long as the program.
const std::vector<const char16_t*>& NomsEvenementsJournalSvcMaj() {
  // The pointers refer to string literals, so nobody has to free them. The names are typed by hand
  // and do not follow a renamed class; they must be spelled exactly like the classes registered
  // above.
  static const std::vector<const char16_t*> noms = {
      u"TEvenementNouvelleVersion",
      u"TEvenementServeurOccupe",
      u"TEvenementPlaceDisponibleInsuffisante",
      u"TEvenementFichierNonSigne",
      u"TEvenementFinInstallation",
      u"TEvenementDemInst",
      u"TEvenementDemInstReEntrante",
      u"TEvenementRelServNT",
      u"TEvenementStopNT",
      u"TEvenementEchecServiceNT",
      u"TEvenementRelanProc",
      u"TEvenementEffacTele",
      u"TEvenementInstChang",
      u"TEvenementPathProcessus",
      u"TEvenementKillProc",
      u"TEvenementEchecKillProc",
      u"TEvenementDebutInst",
      u"TEvenementArretApp",
      u"TEvenementErrImp",
      u"TEvenementErrPre",
      u"TEvenementErrInstCreatProc",
      u"TEvenementErreurTeleIna",
      u"TEvenementTimeOut",
      u"TEvenementEnreProd",
      u"TEvenementEnreNouvInstProd",
      u"TEvenementEnreMajProd",
      u"TEvenementErrConnex",
      u"TEvenementErrNamedPipeMess",
      u"TEvenementErrNamedPipe",
      u"TEvenementChangOpt",
      u"TEvenementMeillVers",
      u"TEvenementTraceInfo",
      u"TEvenementDossierInaccessible",
      u"TEvenementRefusArret",
      u"TEvenementVersionExacte",
      u"TEvenementFinTele",
      u"TEvenementDebTel",
      u"TEvenementClean",
      u"TEvenementPertInter",
      u"TEvenementFermeture",
      u"TEvenementInterOK",
      u"TEvenementDemarrage",
      u"TEvenementChangProx",
      u"TEvenementErrTele",
      u"TEvenementTypeMimeInvalid",
      u"TEvenementErrHttp",
      u"TEvenementErrConnecWinHttp",
      u"TEvenementErrConnecWinHttpV2",
      u"TEvenementErrSoapServeur",
      u"TEvenementTelechargementLangue",
      u"TEvenementRangeAbsent",
      u"TEvenementUtilisationCacheTelechargement",
      u"TEvenementInstallationMajeure",
  };
  return noms;
}
