/*
 * Turns a program path and an operation into a message name, the name into a registered number,
 * and broadcasts that number. Receivers must register the same pair to recognise it.
 */
#include "communication/channels/GestionMessagesWindowsInterProcessus.h"

#include "communication/channels/MessagesInterProcessus.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/InfosSysteme.h"
#include "platform/core/Format.h"
#include "platform/locale/Locale.h"

String NomMessageInterProcessus(StringView cheminProgramme, TypeOperationInterProcessus operation) {
  return Format(u"%s#%s", LowerCaseLocale(cheminProgramme),
                NvTypeInfo(static_cast<TypeOperationInterProcessus*>(nullptr))->NomValeur(operation));
}

uint32_t EnregistrerMessageInterProcessus(StringView cheminProgramme, TypeOperationInterProcessus operation) {
  return EnregistrerMessageNomme(NomMessageInterProcessus(cheminProgramme, operation));
}

void DiffuserMessageInterProcessus(uint32_t message, bool avecSession) {
  const uint64_t session = avecSession ? SessionIdProcessusCourant() : 0;
  DiffuserMessageNomme(message, session, 0, kDiffusionPremierPlanAutorise);
}

void AutoriserMessages(TEcouteurMessagesInterProcessus& fenetre, const std::vector<uint32_t>& messages,
                       int32_t derniere) {
  // Because derniere is an inclusive index, -1 lets nothing through, and an index past the end is
  // clipped to the vector's size. Zeros are skipped since 0 is what a failed registration returns.
  for (int32_t i = 0; i <= derniere && i < static_cast<int32_t>(messages.size()); ++i)
    if (messages[static_cast<size_t>(i)] != 0) fenetre.AutoriserMessage(messages[static_cast<size_t>(i)]);
}
