// An event of a journal (a server's journals, the update service's journal):
// an object written into an XML element and read back from it, which gives
// the text a journal viewer shows.
#pragma once

#include "serialisation/formatters/FSSerialisationXml.h"

struct IEvenementJournal : IFSSerialisableXml {
  NV_IID("{F31F45F0-DE67-4F49-BD61-6D4B84B04619}", IFSSerialisableXml);
  virtual String TexteJournal() = 0;
};
