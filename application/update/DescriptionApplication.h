// The description document a program gives its interlocutor (the peers read
// it with the routes): its identity, enough for the update run to tell a
// compatible server and its version. Root "InformationApplication",
// attributes "code", "produit", "genre", "version", "plateforme", "pays"
// (enumerations by ordinal, the version with "." between its numbers).
#pragma once

#include <memory>

#include "application/information/I_InformationApplication.h"
#include "serialisation/documents/DomXml.h"

std::shared_ptr<TDomDocument> DocumentDescriptionApplication(IInformationApplication* AInformation);
// The identity a description document gives; empty when it gives none (no
// document, another root, a value out of range or unreadable).
RefPtr<IInformationApplication> LireDescriptionApplication(const TDomDocument* ADocument);
