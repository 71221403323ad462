// The operations journal of the console, as every part of the program that
// journals something sees it: the extension `IAdminJournalEvenement`, built at
// start-up by the factory that the administered-server management publishes.
// A write never raises to its caller; a write that could not be saved is
// reported to the error subscriber and kept for the next save.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/formatters/FSSerialisationXml.h"

// Completes each new "EVENT" element before its own elements, and may change
// its message.
struct ICompleteurEvenementJournal : IInterface {
  NV_IID("{B256F5A3-75B5-4CD4-BC4D-456888355AB8}", IInterface);
  virtual void Completer(TDomNoeud AEvenement, String& AMessage) = 0;
};

// Produces an extraction text (XML) from the journal file and a descriptor.
struct IExtracteurJournal : IInterface {
  NV_IID("{43982097-813A-4887-9442-C4534A05B7DB}", IInterface);
  virtual String Extraire(StringView ACheminFichier, const std::vector<String>& ADescripteur) = 0;
};

// Told when the journal could not be saved (the event stays in memory and
// goes to the file with the next save that succeeds).
struct IAbonneErreursJournal : IInterface {
  NV_IID("{0C6B81BD-0118-443D-A20D-CF97C74AC8BD}", IInterface);
  virtual void SurErreurJournal(StringView AMessage) = 0;
};

struct IAdminJournalEvenement : IInterface {
  NV_IID("{2D8F4A6C-1E3B-4C5D-9F70-8A2B4C6D8E91}", IInterface);
  virtual void Ecrire(const std::vector<String>& ACategories, int32_t AStatut, StringView AMessage) = 0;
  // The message is the object's own (its journal text, or its message as a
  // result); the object is serialised into the event.
  virtual void EcrireObjet(const std::vector<String>& ACategories, int32_t AStatut, IFSSerialisableXml* AObjet) = 0;
  virtual void SetCompleteurEvenement(ICompleteurEvenementJournal* ACompleteur) = 0;
  virtual void SetExtracteur(IExtracteurJournal* AExtracteur) = 0;
  virtual String GetCheminFichier() = 0;
  // The page as XML text; empty when there is none.
  virtual String GetJournalXml(const std::vector<String>& ACategories, int32_t APage) = 0;
  // The extractor's text for the journal file; empty without extractor.
  virtual String GetExtractionJournal(const std::vector<String>& ADescripteur) = 0;
  // The page as an element of the document last read; null when there is none.
  virtual TDomNoeud GetJournal(const std::vector<String>& ACategories, int32_t APage) = 0;
  // "<*" + text + "*>".
  virtual String EncadrerMotCle(StringView ATexte) = 0;
  virtual void SetAbonneErreurs(IAbonneErreursJournal* AAbonne) = 0;
  // The last failure to save the journal; empty once a save succeeded.
  virtual String GetDerniereErreur() = 0;
};
