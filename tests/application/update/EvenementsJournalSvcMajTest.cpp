/*
 * Checks the journal events of the update service by passing them through XML. A table pairs a
 * class name and an attribute string with the text expected; one loop turns each row into an
 * element, reads it into an event, compares the text, then writes the event to a blank element and
 * compares the attributes. The other tests take the cases the table can't hold: an event built in
 * code, the limits of 32-bit numbers, and absent attributes. RecenserClientSvcMajEssai is called
 * at the start of each test, before an element is read by class name.
 */
#include <gtest/gtest.h>

#include <set>

#include "application/update/ErreursSvcMaj.h"
#include "application/update/EvenementsJournalSvcMaj.h"
#include "platform/core/Exception.h"
#include "serialisation/formatters/FSSerialisationXml.h"
#include "tests/application/ClientSvcMajEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// Folds the ASCII letters a to z and leaves the rest, accents included, as it is. That is enough
// for class names: "TEvenementStopNT" gives "TEVENEMENTSTOPNT". The text is copied first, so the
// literal behind the view is not touched.
String MajusculesSvcMaj(StringView ATexte) {
  String s(ATexte);
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// One row of the table, filled by position, so the order of the three fields is part of the
// table's format. The pointers refer to string literals, which live as long as the program;
// nothing has to be freed.
struct TypeCasEvenementSvcMaj {
  // Goes into the "metainfo" attribute and later into the set of names seen. Reading tolerates
  // another letter case, but the final coverage check looks the name up as written, so keep the
  // spelling of NomsEvenementsJournalSvcMaj.
  const char16_t* Classe;
  // Pasted unchanged between the class name and "/>", so it must already be valid XML attribute
  // text, quotes included. It is empty for an event without fields.
  const char16_t* Attributs;
  // Expected from both GetLibelle and TexteJournal. An empty text has a second effect: it tells
  // the loop that "statut", if the row has one, was not recognised and will be written back empty.
  const char16_t* Texte;
};

// Every class, with its attributes as the update service writes them and the
// text it gives (numbers: a negative integer; every unsigned field at the
// largest value it may hold).
const TypeCasEvenementSvcMaj kCasEvenementsSvcMaj[] = {
    {u"TEvenementNouvelleVersion", u"produit=\"produit-v\" version=\"version-v\"", u"produit-v – La nouvelle version version-v est disponible."},
    {u"TEvenementServeurOccupe", u"produit=\"produit-v\"", u"produit-v : Serveur surchargé - Le téléchargement a été différé car il n'est pas prioritaire."},
    {u"TEvenementPlaceDisponibleInsuffisante", u"produit=\"produit-v\" placelibre=\"-12\" lecteur=\"lecteur-v\"", u"produit-v : Téléchargement annulé - La place disponible sur le lecteur lecteur-v est insuffisante (-12 Mo restant)"},
    {u"TEvenementFichierNonSigne", u"produit=\"produit-v\"", u"produit-v : Le fichier reçu n'est pas correctement signé."},
    {u"TEvenementFinInstallation", u"produit=\"produit-v\" chemin=\"chemin-v\"", u"produit-v – Mise à jour réussie dans : chemin-v."},
    {u"TEvenementDemInst", u"produit=\"produit-v\" chemin=\"chemin-v\"", u"produit-v – Demande d'installation via le produit chemin-v."},
    {u"TEvenementDemInstReEntrante", u"produit=\"produit-v\" chemin=\"chemin-v\"", u"produit-v – Annulation demande d'installation via le produit chemin-v (installation déjà en cours)."},
    {u"TEvenementStopNT", u"servNT=\"servNT-v\"", u"Arrêt du service Windows : servNT-v."},
    {u"TEvenementRelanProc", u"processus=\"processus-v\"", u"Relancement du processus processus-v."},
    {u"TEvenementEffacTele", u"chemin=\"chemin-v\"", u"Le fichier d'installation suivant a été supprimé : chemin-v."},
    {u"TEvenementInstChang", u"produit=\"produit-v\"", u"produit-v – Installation annulée : lors de la demande d'installation le produit n'était pas dans la version actuelle."},
    {u"TEvenementPathProcessus", u"processus=\"processus-v\"", u"processus-v – Impossible de faire un open process."},
    {u"TEvenementKillProc", u"processus=\"processus-v\"", u"processus-v – Arrêt du processus suite à un échec de fermeture."},
    {u"TEvenementEchecKillProc", u"processus=\"processus-v\" exitCode=\"4294967295\"", u"processus-v – L'arrêt du processus a échoué : 4294967295."},
    {u"TEvenementDebutInst", u"produitTelecharge=\"produitTelecharge-v\" cheminInstalle=\"cheminInstalle-v\" param=\"param-v\"", u"produitTelecharge-v – Installation de la mise à jour dans : cheminInstalle-v."},
    {u"TEvenementArretApp", u"nomApplication=\"nomApplication-v\"", u"nomApplication-v – Demande d'arrêt de l'application."},
    {u"TEvenementErrImp", u"erreurProc=\"4294967295\"", u"Erreur lors de l'installation : Erreur 4294967295."},
    {u"TEvenementErrPre", u"stringErreur=\"stringErreur-v\"", u"Erreur du programme d'installation : stringErreur-v."},
    {u"TEvenementErrInstCreatProc", u"cardinalErreur=\"4294967295\"", u"Erreur lors de la création du processus de l'installation : 4294967295."},
    {u"TEvenementErreurTeleIna", u"StringErreur=\"StringErreur-v\" CheminExe=\"CheminExe-v\"", u"Erreur inattendue lors du téléchargement de CheminExe-v. Message d'erreur : StringErreur-v"},
    {u"TEvenementTimeOut", u"timeOut=\"4294967295\"", u"L'installation a échoué : délai dépassé."},
    {u"TEvenementEnreProd", u"produit=\"produit-v\"", u"produit-v – Mise à jour automatique : premier référencement."},
    {u"TEvenementEnreNouvInstProd", u"produit=\"produit-v\"", u"produit-v – Mise à jour automatique : nouveau référencement."},
    {u"TEvenementEnreMajProd", u"produit=\"produit-v\"", u"produit-v – Mise à jour automatique : mise à jour du référencement."},
    {u"TEvenementErrConnex", u"produit=\"produit-v\"", u"produit-v – Impossible de communiquer avec la mise à jour automatique."},
    {u"TEvenementErrNamedPipeMess", u"message=\"message-v\"", u"Erreur de communication : message-v."},
    {u"TEvenementErrNamedPipe", u"produit=\"produit-v\" processInfo=\"processInfo-v\"", u"produit-v - processus : processInfo-v."},
    {u"TEvenementMeillVers", u"version=\"version-v\" produit=\"produit-v\"", u"produit-v – Vérification de la version disponible : version version-v."},
    {u"TEvenementTraceInfo", u"produit=\"produit-v\" version=\"version-v\"", u"Le produit version-v a interrogé le serveur de téléchargement. La réponse est : produit-v."},
    {u"TEvenementDossierInaccessible", u"produit=\"produit-v\" dossier=\"dossier-v\"", u"Le produit produit-v ne peut pas être mis à jour car le service de mise à jour ne parvient pas à écrire dans le dossier dossier-v."},
    {u"TEvenementRefusArret", u"produit=\"produit-v\" message=\"message-v\" chemin=\"chemin-v\"", u"produit-v - Refus d'installation pour raisons produits : message-v dans le chemin chemin-v"},
    {u"TEvenementVersionExacte", u"version=\"version-v\" produit=\"produit-v\"", u"produit-v – La version version-v a été trouvée."},
    {u"TEvenementFinTele", u"produit=\"produit-v\"", u"produit-v – Téléchargement de la mise à jour réussi."},
    {u"TEvenementDebTel", u"produit=\"produit-v\" url=\"url-v\"", u"produit-v – Démarrage du téléchargement de la mise à jour (url-v)."},
    {u"TEvenementClean", u"produit=\"produit-v\"", u"Suppression de l'installation : produit-v."},
    {u"TEvenementPertInter", u"", u"Pas de connexion internet."},
    {u"TEvenementFermeture", u"", u"Fermeture du service de mise à jour."},
    {u"TEvenementInterOK", u"", u"Connexion internet établie."},
    {u"TEvenementDemarrage", u"", u"Démarrage de Mise à jour automatique."},
    {u"TEvenementChangProx", u"", u"Modification des paramètres de proxy http."},
    {u"TEvenementErrTele", u"produit=\"produit-v\" message=\"message-v\"", u"produit-v – Echec du téléchargement de la mise à jour : message-v."},
    {u"TEvenementTypeMimeInvalid", u"produit=\"produit-v\" typeMime=\"typeMime-v\" message=\"message-v\"", u"produit-v – Type MIME Invalide : typeMime-v  - Contenu de la réponse : message-v"},
    {u"TEvenementErrHttp", u"status=\"status-v\"", u"Erreur Téléchargement. Erreur http status-v."},
    {u"TEvenementErrConnecWinHttp", u"codeErreur=\"-12\"", u"Connexion internet impossible. Erreur http -12."},
    {u"TEvenementErrConnecWinHttpV2", u"messageerreurhttp=\"messageerreurhttp-v\"", u"Connexion internet impossible. Erreur http \"messageerreurhttp-v\""},
    {u"TEvenementErrSoapServeur", u"message=\"message-v\" produit=\"produit-v\"", u"produit-v – Erreur SOAP : message-v."},
    {u"TEvenementRangeAbsent", u"", u"Téléchargement par range impossible, le header Content-Range est absent"},
    // Texts chosen by a field.
    {u"TEvenementRelServNT", u"servNT=\"Srv\" message=\"m\" statut=\"SRSW_Succes\" raisonarret=\"0\"",
     u"Relancement du service Windows Srv : Opération effectuée avec succès"},
    {u"TEvenementRelServNT", u"servNT=\"Srv\" message=\"m\" statut=\"SRSW_Echec\" raisonarret=\"1053\"",
     u"Relancement du service Windows Srv impossible (raison 1053)"},
    {u"TEvenementRelServNT", u"servNT=\"Srv\" message=\"m\" statut=\"SRSW_Echec\" raisonarret=\"0\"",
     u"Echec du relancement du service Windows Srv (raison inconnue)"},
    {u"TEvenementRelServNT", u"servNT=\"Srv\" message=\"accès refusé\" statut=\"SRSW_Exception\" raisonarret=\"0\"",
     u"Echec du relancement du service Windows Srv (accès refusé)"},
    {u"TEvenementRelServNT", u"servNT=\"Srv\" message=\"m\" statut=\"SRSW_DemarrageLongEnCours\" raisonarret=\"0\"",
     u"Relancement du service Windows Srv : L'opération tarde à être effectuée."},
    {u"TEvenementRelServNT", u"servNT=\"Srv\" message=\"m\" statut=\"\" raisonarret=\"0\"", u""},
    {u"TEvenementEchecServiceNT", u"servNT=\"Srv\" message=\"m\" statut=\"SEASW_Echec\"",
     u"Echec de l'arrêt du service Windows Srv : raison inconnue"},
    {u"TEvenementEchecServiceNT", u"servNT=\"Srv\" message=\"délai dépassé\" statut=\"SEASW_Exception\"",
     u"Echec de l'arrêt du service Windows Srv : délai dépassé"},
    {u"TEvenementEchecServiceNT", u"servNT=\"Srv\" message=\"m\" statut=\"SEASW_ArretLongEnCours\"",
     u"Echec de l'arrêt du service Windows Srv : L'opération tarde à être effectuée."},
    {u"TEvenementEchecServiceNT", u"servNT=\"Srv\" message=\"m\" statut=\"SRSW_Succes\"", u""},
    {u"TEvenementChangOpt", u"produit=\"EDT\" majAuto=\"True\" heureFixe=\"True\" horaire=\"545\"",
     u"EDT – Activation de la mise à jour silencieuse à 9:05."},
    {u"TEvenementChangOpt", u"produit=\"EDT\" majAuto=\"True\" heureFixe=\"True\" horaire=\"549\"",
     u"EDT – Activation de la mise à jour silencieuse à 9:09."},
    {u"TEvenementChangOpt", u"produit=\"EDT\" majAuto=\"True\" heureFixe=\"True\" horaire=\"600\"",
     u"EDT – Activation de la mise à jour silencieuse à 10:00."},
    {u"TEvenementChangOpt", u"produit=\"EDT\" majAuto=\"True\" heureFixe=\"False\" horaire=\"600\"",
     u"EDT – Activation de la mise à jour automatique."},
    {u"TEvenementChangOpt", u"produit=\"EDT\" majAuto=\"False\" heureFixe=\"True\" horaire=\"600\"",
     u"EDT – Désactivation de la mise à jour automatique."},
    {u"TEvenementTelechargementLangue",
     u"natureevenement=\"0\" codehttp=\"\" chaineerreur=\"\" url=\"https://l/de.lng\" fichier=\"de.lng\"",
     u"Téléchargement réussi de https://l/de.lng vers de.lng"},
    {u"TEvenementTelechargementLangue",
     u"natureevenement=\"1\" codehttp=\"404\" chaineerreur=\"absent\" url=\"https://l/de.lng\" fichier=\"de.lng\"",
     u"Echec téléchargement de https://l/de.lng. Message d'erreur : absent (code 404)"},
    {u"TEvenementTelechargementLangue",
     u"natureevenement=\"1\" codehttp=\"\" chaineerreur=\"absent\" url=\"https://l/de.lng\" fichier=\"de.lng\"",
     u"Echec téléchargement de https://l/de.lng. Message d'erreur : absent"},
    {u"TEvenementTelechargementLangue",
     u"natureevenement=\"2\" codehttp=\"\" chaineerreur=\"panne\" url=\"\" fichier=\"\"",
     u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : panne"},
    {u"TEvenementTelechargementLangue", u"natureevenement=\"7\" codehttp=\"\" chaineerreur=\"x\" url=\"\" fichier=\"\"",
     u""},
    {u"TEvenementUtilisationCacheTelechargement", u"exeinstallation=\"setup.exe\" erreur=\"illisible\" etape=\"3\"",
     u"Echec étape 3 utilisation du cache téléchargement de setup.exe (illisible)"},
    {u"TEvenementUtilisationCacheTelechargement", u"exeinstallation=\"setup.exe\" erreur=\"\" etape=\"3\"",
     u"Réussite utilisation du cache téléchargement de setup.exe"},
    {u"TEvenementInstallationMajeure", u"produitmajeur=\"EDT 2027\" erreur=\"refus\" chemininstall=\"C:\\EDT\"",
     u"Echec installation EDT 2027 (refus)"},
    {u"TEvenementInstallationMajeure", u"produitmajeur=\"EDT 2027\" erreur=\"\" chemininstall=\"C:\\EDT\"",
     u"Succès installation de EDT 2027 (C:\\EDT)"},
    {u"TEvenementInstallationMajeure", u"produitmajeur=\"EDT 2027\" erreur=\"\" chemininstall=\"\"",
     u"Demande d'installation de la nouvelle version majeure EDT 2027"},
};

// Reads the root element into an event in three steps: build the object, ask it for
// IEvenementJournal, then narrow that to the common base class of these events. The result is null
// when no object was built or when it is of another kind; a conversion error raised while reading
// passes through to the caller.
RefPtr<TEvenementJournalSvcMaj> LireEvenementSvcMaj(TDomDocument& ADocument) {
  // The class comes from the "metainfo" attribute and not from the element's name, which is why
  // the tests can call the root "Evenement" or "E" alike.
  RefPtr<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(ADocument.Racine());
  // An element without "metainfo" yields no object; leaving here keeps that null away from the
  // interface query.
  if (!objet) return nullptr;
  RefPtr<IEvenementJournal> evenement = QueryRef<IEvenementJournal>(objet);
  // The dynamic_cast gives null both for a null pointer and for an event outside this family.
  // `evenement` still holds its reference while the returned one is made, so the object cannot
  // disappear between the two.
  return RefPtr<TEvenementJournalSvcMaj>(dynamic_cast<TEvenementJournalSvcMaj*>(evenement.get()));
}

}  // namespace

// Covers the classes in both directions: each row must survive the trip from XML to event and
// back, and the names met must then match the published list. Adding a class to that list without
// adding a row here makes the test fail.
TEST(EvenementsJournalSvcMaj, ChaqueClasseSeLitDepuisXmlEtDonneSonTexte) {
  nvtest::RecenserClientSvcMajEssai();
  // A set, because a class whose text depends on a field has several rows. TEvenementRelServNT has
  // six and must count once, or the size comparison at the end would fail.
  std::set<String> vues;
  for (const TypeCasEvenementSvcMaj& c : kCasEvenementsSvcMaj) {
    // The assertions below are shared by the whole table, so a failure's own position says nothing
    // about the row. The attributes are added to the class name because several rows can have the
    // same class.
    SCOPED_TRACE(ToUtf8(String(c.Classe)) + " " + ToUtf8(String(c.Attributs)));
    // For the TEvenementStopNT row this gives <Evenement metainfo="TEvenementStopNT"
    // servNT="servNT-v"/>. The first literal is wrapped in a String because two raw character
    // pointers cannot be added.
    TDomDocument document =
        TDomDocument::DepuisXml(String(u"<Evenement metainfo=\"") + c.Classe + u"\" " + c.Attributs + u"/>");
    RefPtr<TEvenementJournalSvcMaj> evenement = LireEvenementSvcMaj(document);
    // A failure here leaves the whole test and not just the row: later rows and the coverage check
    // do not run. Going on would dereference a null event.
    ASSERT_TRUE(evenement);
    // Class names are looked up without regard to case.
    EXPECT_EQ(evenement->GetMetaInfoClasse()->GetNom(), MajusculesSvcMaj(c.Classe));
    // Where a row gives a time, "horaire" counts minutes since midnight: 545 is 9 * 60 + 5 and
    // shows as 9:05, 600 shows as 10:00. Minutes are padded to two digits, hours are not. The time
    // appears only when "majAuto" and "heureFixe" are both True; with "majAuto" False the text
    // announces the deactivation whatever the other two hold.
    EXPECT_EQ(evenement->GetLibelle(), String(c.Texte));
    // The journal text is a separate method, checked on its own so that it cannot drift from the
    // label.
    EXPECT_EQ(evenement->TexteJournal(), String(c.Texte));
    // Written again, it gives the same attributes.
    TDomDocument copie = TDomDocument::DepuisXml(u"<Evenement/>");
    // Writes through the counterpart of the function that read the event, so the class name is
    // written along with the fields. The target root starts with no attributes, so whatever is
    // found on it afterwards comes from this call.
    TFSSerialisationXml::SerialiserDansXml(copie.Racine(), evenement->InterfaceDeBase());
    // Walks the attributes of the source, so one lost in writing is noticed here; one added in
    // writing is left to the size comparison after the loop.
    for (const TDomNoeud& attribut : document.Racine().Attributs()) {
      // Three rules apply. The class name may come back in another letter case, so both sides are
      // folded. A "statut" that is not a value of the event's own enumeration is lost:
      // "SRSW_Succes" on TEvenementEchecServiceNT is written back as "". Everything else must
      // return character for character, even a number that selects no text, such as
      // natureevenement="7".
      if (attribut.Nom() == u"metainfo")
        EXPECT_EQ(MajusculesSvcMaj(copie.Racine().Attribut(attribut.Nom())), MajusculesSvcMaj(attribut.Valeur()));
      else if (attribut.Nom() == u"statut" && String(c.Texte).empty())
        EXPECT_EQ(copie.Racine().Attribut(attribut.Nom()), u"");  // no value of its enumeration
      else
        EXPECT_EQ(copie.Racine().Attribut(attribut.Nom()), attribut.Valeur()) << ToUtf8(attribut.Nom());
    }
    // Equal counts, after each source attribute was found with its value, leave no room for an
    // extra attribute on the copy.
    EXPECT_EQ(copie.Racine().Attributs().size(), document.Racine().Attributs().size());
    // Reached only once the event was read, so a name in the set stands for a class that could
    // really be built.
    vues.insert(c.Classe);
  }
  // Names the classes of the published list that no row exercises, one failure per class.
  for (const char16_t* nom : NomsEvenementsJournalSvcMaj()) EXPECT_TRUE(vues.count(nom)) << ToUtf8(String(nom));
  // The loop above proves that the list is contained in the rows. Equal sizes then exclude a row
  // whose class is not in the list, as long as the list has no name twice.
  EXPECT_EQ(vues.size(), NomsEvenementsJournalSvcMaj().size());
}

// Each block has its own scope, so documents and events can reuse the same short names without one
// case leaking into the next.
TEST(EvenementsJournalSvcMaj, CasParticuliers) {
  nvtest::RecenserClientSvcMajEssai();
  {
    TDomDocument d = TDomDocument::DepuisXml(u"<E metainfo=\"TEvenementPertInter\"/>");
    RefPtr<TEvenementJournalSvcMaj> e = LireEvenementSvcMaj(d);
    ASSERT_TRUE(e);
    // An event without fields still describes itself, with an empty list, and its text is then a
    // constant sentence.
    EXPECT_TRUE(e->DescriptionChamps().Champs.empty());
    EXPECT_EQ(e->GetLibelle(), u"Pas de connexion internet.");
  }
  {
    // "version" first, "produit" second.
    TDomDocument d = TDomDocument::DepuisXml(u"<E metainfo=\"TEvenementTraceInfo\" produit=\"EDT\" version=\"3.1\"/>");
    // The sentence takes "version" where one would expect the product, and "produit" as the
    // server's answer. The values are placed by field and not by their order in the XML, where
    // "produit" comes first here. Swapping the two would change the journal's text and fail this
    // check.
    EXPECT_EQ(LireEvenementSvcMaj(d)->GetLibelle(),
              u"Le produit 3.1 a interrogé le serveur de téléchargement. La réponse est : EDT.");
  }
  {
    // No "metainfo": no event.
    TDomDocument d = TDomDocument::DepuisXml(u"<E produit=\"EDT\"/>");
    // Calls the reader directly instead of the helper. The helper also returns null for an object
    // of the wrong kind, so it could not show that nothing was built.
    EXPECT_FALSE(TFSSerialisationXml::DeserialiserDepuisXml(d.Racine()));
  }
  {
    // Built with its code, as the error of the same name does.
    RefPtr<TEvenementErrConnecWinHttp> e = New<TEvenementErrConnecWinHttp>(true, 12029);
    // The code given to the constructor reaches the text as plain decimal digits, with no XML
    // involved.
    EXPECT_EQ(e->GetLibelle(), u"Connexion internet impossible. Erreur http 12029.");
    // The exception repeats the event's sentence. Another code is used, 12007 against 12029, so
    // each text has to come from its own object's number.
    EXPECT_EQ(TSvcMajErreurConnecWinHttp(12007).GetMessage(), u"Connexion internet impossible. Erreur http 12007.");
  }
}

// An unsigned 32-bit field accepts the unsigned form of a value and also the negative form a
// signed writer would give. Text outside both ranges, empty text and text with trailing letters
// raise EConvertError instead of being cut or read as 0.
TEST(EvenementsJournalSvcMaj, NombresNonSignesLusSurToutLeurDomaine) {
  nvtest::RecenserClientSvcMajEssai();
  struct Cas {
    const char16_t* Valeur;
    // Failure is marked by a null pointer, not by an empty literal: the loop tests the pointer
    // itself, so u"" would be taken as a successful reading with no text.
    const char16_t* Texte;    // the text shown, empty when the reading fails
    // Differs from the value read when that was negative: "-1" is kept as 2^32 - 1 and written as
    // "4294967295".
    const char16_t* Reecrit;  // the value written again
  };
  // The values sit on both sides of each limit: 2147483647 is the last that fits a signed field
  // and 2147483648 the first that doesn't; 4294967295 is the unsigned maximum and 4294967296 one
  // too many; -2147483649 is one below the signed minimum.
  const Cas cas[] = {
      {u"0", u"Erreur lors de l'installation : Erreur 0.", u"0"},
      {u"2147483647", u"Erreur lors de l'installation : Erreur 2147483647.", u"2147483647"},
      {u"2147483648", u"Erreur lors de l'installation : Erreur 2147483648.", u"2147483648"},
      {u"4294967295", u"Erreur lors de l'installation : Erreur 4294967295.", u"4294967295"},
      // A signed writer's form of the same bits.
      {u"-1", u"Erreur lors de l'installation : Erreur 4294967295.", u"4294967295"},
      {u"4294967296", nullptr, nullptr},
      {u"-2147483649", nullptr, nullptr},
      {u"", nullptr, nullptr},
      {u"12a", nullptr, nullptr},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(String(c.Valeur)));
    TDomDocument d =
        TDomDocument::DepuisXml(String(u"<E metainfo=\"TEvenementErrImp\" erreurProc=\"") + c.Valeur + u"\"/>");
    // Must come before the texts are used, since building a String from their null pointers would
    // be invalid.
    if (!c.Texte) {
      // The document was parsed outside this check, so the exception can only come from reading
      // the field and not from malformed XML.
      EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(d.Racine()), EConvertError);
      continue;
    }
    RefPtr<TEvenementJournalSvcMaj> e = LireEvenementSvcMaj(d);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetLibelle(), String(c.Texte));
    TDomDocument copie = TDomDocument::DepuisXml(u"<E/>");
    // Here the event writes its own fields directly, without the serialiser used in the table
    // test, so the check below is confined to the field.
    e->SerialiserDansXml(copie.Racine());
    // The writer uses the unsigned form whatever the source looked like, so reading and writing do
    // not always give the same characters back.
    EXPECT_EQ(copie.Racine().Attribut(u"erreurProc"), String(c.Reecrit));
  }
  // Signed fields keep the signed range.
  TDomDocument d = TDomDocument::DepuisXml(u"<E metainfo=\"TEvenementErrConnecWinHttp\" codeErreur=\"2147483648\"/>");
  // 2147483648 was accepted for "erreurProc" above and is refused for "codeErreur", whose largest
  // value is 2147483647. The limits therefore follow the type of the field and not the XML.
  EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(d.Racine()), EConvertError);
}

// Absence is treated by type. Text and enumerations have a natural "nothing" and read quietly;
// numbers and Booleans have none, so a default such as 0 or False is not invented for them.
TEST(EvenementsJournalSvcMaj, AttributsAbsents) {
  nvtest::RecenserClientSvcMajEssai();
  // A string reads as empty, an enumeration as no value (empty text).
  TDomDocument d = TDomDocument::DepuisXml(u"<E metainfo=\"TEvenementEchecServiceNT\"/>");
  RefPtr<TEvenementJournalSvcMaj> e = LireEvenementSvcMaj(d);
  ASSERT_TRUE(e);
  // The field can still be asked for by its index although the element had no such attribute; it
  // holds an empty string.
  EXPECT_EQ(e->Texte(0), u"");
  // With no status, none of the sentences is chosen, the same result as for an unrecognised status
  // in the table.
  EXPECT_EQ(e->GetLibelle(), u"");
  // A number or a Boolean raises.
  for (const char16_t* xml : {u"<E metainfo=\"TEvenementPlaceDisponibleInsuffisante\" produit=\"p\" lecteur=\"C\"/>",
                              u"<E metainfo=\"TEvenementChangOpt\" produit=\"p\" heureFixe=\"True\" horaire=\"5\"/>"}) {
    // The first element lacks "placelibre", a number, and the second "majAuto", a Boolean. Their
    // other attributes are present and readable, so the missing one is what raises.
    TDomDocument x = TDomDocument::DepuisXml(xml);
    EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(x.Racine()), EConvertError) << ToUtf8(String(xml));
  }
}
