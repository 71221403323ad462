// `TAdminServeurJournalEvenement`: the console's operations journal, the XML
// file "JournalOperations.xml" in the data folder's "Journaux/JournalOperations",
// with its older events moved to numbered archives beside it.
//
//   <ROOT>
//     <JOURNAUXPRECEDENTS INDICEMAX="3">           highest archive number used
//       <JOURNAL>JournalOperations_3.xml</JOURNAL>  newest first, at most 49
//     </JOURNAUXPRECEDENTS>
//     <EVENTS>                                      oldest first
//       <EVENT>[serialised object] <CATEGORIE>..</CATEGORIE>... <STATUT>2</STATUT>
//              <MESSAGE>..</MESSAGE> <DATE>2024-03-05T14:07:09.123+01:00</DATE></EVENT>
//     </EVENTS>
//   </ROOT>
//
// Every write appends one event and saves the whole file. When the journal
// holds twice the number kept (500), or the file has reached its size bound
// (512000 bytes) and it holds at least two events, its oldest half goes to a
// new archive "JournalOperations_N.xml".
//
// What the journal guarantees beyond the plain format:
// - A write never raises. When the file cannot be saved, the event stays in
//   memory (the next save that succeeds writes it) and the failure is
//   reported: `GetDerniereErreur` and the error subscriber.
// - An archive never replaces a file: its number is the first one after
//   "INDICEMAX" whose file does not exist, and the file is created exclusively.
//   No free number, or an archive that cannot be written: the split is
//   reported and the events stay in the current journal.
// - An unreadable current file is set aside as "JournalOperations.corrompu.xml"
//   (or "..._2", "_3"... when taken) before a new journal is made; when it
//   cannot be set aside, it is left alone and the journal lives in memory,
//   every save reported as failed.
// - A "JOURNAL" entry names a file only when it is an archive's own name
//   (the archive format with a number, in the journal's folder): any other
//   entry names no file (its page does not exist, trimming removes the entry
//   and deletes nothing).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "application/objects/I_SourceJournalEvenements.h"
#include "application/information/I_DossierSpecial.h"
#include "application/objects/ApplicationCommuneNorvane.h"
#include "application/objects/I_AdminJournalEvenement.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "serialisation/documents/DomXml.h"

NV_RESOURCESTRING(SJournalOperationsNonEnregistre,
                  u"Le journal des opérations n'a pas pu être enregistré dans %s : %s");
NV_RESOURCESTRING(SJournalOperationsArchivageImpossible,
                  u"Les anciens événements du journal des opérations n'ont pas pu être archivés dans %s : %s");
NV_RESOURCESTRING(SJournalOperationsAucunNumeroLibre, u"aucun numéro d'archive libre après %d");
NV_RESOURCESTRING(SJournalOperationsIllisibleMisDeCote,
                  u"Le journal des opérations %s était illisible : il a été conservé sous %s.");
NV_RESOURCESTRING(SJournalOperationsIllisibleConserve,
                  u"Le journal des opérations %s est illisible et n'a pas pu être mis de côté : il est laissé tel "
                  u"quel et les nouveaux événements ne sont pas enregistrés.");

inline constexpr char16_t kNomFichierJournalOperations[] = u"JournalOperations.xml";
inline constexpr char16_t kModeleArchiveJournalOperations[] = u"JournalOperations_%d.xml";

class TAdminServeurJournalEvenement
    : public TAvecInterfaces<TObjetInterfacable, IAdminJournalEvenement, ISourceJournalEvenements> {
  NV_CLASSE(TAdminServeurJournalEvenement, TObjetInterfacable);

 public:
  // The console's journal: the data folder + "Journaux" + "JournalOperations",
  // 500 events kept, 50 archives at most, 512000 bytes (create with New<...>).
  explicit TAdminServeurJournalEvenement(IDossierSpecial* ADossierSpecial);
  // A journal in ADossier + ANomDossier; an initial message, when given, is
  // written as an event of category "HIST" with the status 0.
  TAdminServeurJournalEvenement(StringView ADossier, StringView AMessageInitial, StringView ANomDossier,
                                StringView AModeleArchive, StringView ANomFichier, int32_t ANombreConserve,
                                int32_t ANombreMaxJournaux, int64_t ATailleMax);
  void ApresConstruction() override;

  // ---- IAdminJournalEvenement
  void Ecrire(const std::vector<String>& ACategories, int32_t AStatut, StringView AMessage) override;
  void EcrireObjet(const std::vector<String>& ACategories, int32_t AStatut, IFSSerialisableXml* AObjet) override;
  void SetCompleteurEvenement(ICompleteurEvenementJournal* ACompleteur) override { FCompleteur = ACompleteur; }
  void SetExtracteur(IExtracteurJournal* AExtracteur) override { FExtracteur = AExtracteur; }
  String GetCheminFichier() override { return FCheminFichier; }
  String GetJournalXml(const std::vector<String>& ACategories, int32_t APage) override;
  String GetExtractionJournal(const std::vector<String>& ADescripteur) override;
  TDomNoeud GetJournal(const std::vector<String>& ACategories, int32_t APage) override;
  String EncadrerMotCle(StringView ATexte) override;
  void SetAbonneErreurs(IAbonneErreursJournal* AAbonne) override { FAbonneErreurs = AAbonne; }
  String GetDerniereErreur() override { return FDerniereErreur; }

  // ---- ISourceJournalEvenements
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) override;
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) override;

  const String& GetDossier() const { return FDossier; }
  // The archive's file name for a number ("JournalOperations_3.xml").
  String NomArchive(int32_t ANumero) const;

 private:
  void Charger();
  void NouveauJournal();
  void CompleterIndiceMax();
  void EcrireEvenement(const std::vector<String>& ACategories, int32_t AStatut, StringView AMessage,
                       IFSSerialisableXml* AObjet);
  // Splits when needed; false, reported, when a needed split failed.
  void Decouper();
  // Removes the oldest entries (and their files) so that fewer than
  // `ABorne` remain; stops at a file that cannot be deleted. Whether any went.
  bool ElaguerListe(int32_t ABorne);
  void Sauver();
  void Signaler(const String& AMessage);
  TDomNoeud NoeudPrecedents() const;
  // The file of a "JOURNAL" entry, empty when the entry is not an archive's name.
  String CheminEntree(const String& ATexte) const;
  bool PageExiste(int32_t APage) const;

  String FDossier;
  String FCheminFichier;
  String FModeleArchive;
  String FMessageInitial;
  int32_t FNombreConserve = 500;
  int32_t FNombreMaxJournaux = 50;
  int64_t FTailleMax = 512000;
  bool FCharge = false;
  // The current file could not be read nor set aside: never written over.
  bool FFichierProtege = false;
  // A new journal not saved yet (its first save waits for the first window).
  bool FNouveauASauver = false;
  TDomDocument FDocument;
  TDomNoeud FNoeudEvenements;
  std::unique_ptr<TDomDocument> FDocumentLecture;
  RefPtr<ICompleteurEvenementJournal> FCompleteur;
  RefPtr<IExtracteurJournal> FExtracteur;
  RefPtr<IAbonneErreursJournal> FAbonneErreurs;
  String FDerniereErreur;
};

// Published by the administration library so that the common start-up builds
// the console's journal.
class TFabriqueAdminJournalEvenement : public TAvecInterfaces<TObjetInterfacable, IFabriqueAdminJournalEvenement> {
  NV_CLASSE(TFabriqueAdminJournalEvenement, TObjetInterfacable);

 public:
  TFabriqueAdminJournalEvenement() : TAvecInterfaces(true) {}
  RefPtr<IAdminJournalEvenement> Creer(IDossierSpecial* ADossierSpecial) override;
};

// The local date and time as the journal writes it: XML-schema dateTime with
// milliseconds, then "+hh:mm" / "-hh:mm", or "Z" when the offset is 0.
String DateJournalOperations(int64_t ASecondesUnix, int32_t AMillisecondes);
