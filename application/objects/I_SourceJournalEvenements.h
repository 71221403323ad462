// A source of journal pages for a journal viewer: each page as a document of
// its own, which the viewer keeps as long as it likes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "serialisation/documents/DomXml.h"

struct ISourceJournalEvenements : IInterface {
  NV_IID("{14970B48-BCA8-4AD8-B044-FA167F55B6E9}", IInterface);
  // Page `APage` filtered by categories (none: every event); an empty
  // document when there is no such page.
  virtual TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) = 0;
  // The extraction text for the descriptor, loaded; empty when there is none.
  virtual TDomDocument GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) = 0;
};
