// An application-settings file (".xcfg"), as the lower layers use it: named
// sections of an XML document, found, recreated and written back. The
// application framework owns the file and implements this interface (and its
// own, richer operations); communication and below only ever see these.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "serialisation/documents/DomXml.h"

struct IPersistanceParametresApplicatif : IInterface {
  NV_IID("{82CD5F7D-0452-4735-A581-B3FB0563599B}", IInterface);
  // Writes the document to the file; false when it was not written.
  virtual bool EcrireFichier() = 0;
  // The section `nom` under the root: its node, whether it came from a model
  // document, and its "VERSION" attribute (1 when absent or not a number).
  virtual bool AtteindreNoeud(StringView nom, TDomNoeud& noeud, bool& modele, int32_t& version) = 0;
  // The section `nom` for writing, emptied first when `recreer`; its
  // "VERSION" attribute set when `version` is not 0.
  virtual TDomNoeud AjouterNoeud(StringView nom, int32_t version, bool recreer) = 0;
};
