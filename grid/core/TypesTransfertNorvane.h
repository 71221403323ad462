// The request and event types of the two-list transfer control of the list
// companions.
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/Delegate.h"
#include "platform/core/TypeInfo.h"

class TObject;

NV_ENUM(TypeListeSelection, Origine, Destination);
NV_ENUM(TypeRequete, SelecVersOrig, SelecVersDest, ToutVersOrig, ToutVersDest);

constexpr bool EstRequeteSelection(TypeRequete requete) {
  return requete == SelecVersOrig || requete == SelecVersDest;
}

using TTriEvent = TDelegate<void(TObject* sender, uint32_t nouvelElementInf, uint32_t nouvelElementSup)>;
using TTriAcceptEvent = TDelegate<bool(TObject* sender, int32_t oldPos, int32_t newPos)>;
using TRequeteAutoriser = TDelegate<bool(TObject* sender)>;
using TRequetePassage = TDelegate<bool(TObject* sender, uint32_t element, TypeRequete typeRequete)>;
using TRequeteTransfert = TDelegate<bool(TObject* sender, uint32_t demandes, uint32_t accordes)>;
// listparts/transfer: the elements that just passed, in ascending order.
using TPassageEvent = TDelegate<void(TObject* sender, std::span<const uint32_t> listeElements)>;
