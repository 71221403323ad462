// A lightweight signal between running programs of the product on one
// machine: a message registered under "<program path in lower case>#<operation>"
// and broadcast to the top-level windows of the other applications. The
// console's main window listens for it; the mode that closes sibling programs
// sends `OIP_ArretDemande` to ask running instances of a program to stop.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

class TEcouteurMessagesInterProcessus;

NV_ENUM(TypeOperationInterProcessus, OIP_ArretDemande);

// The message of `operation` for the program at `cheminProgramme`: the same
// number in every process, whatever the letter case of the path.
uint32_t EnregistrerMessageInterProcessus(StringView cheminProgramme, TypeOperationInterProcessus operation);
// The message name, "%s#%s": the path lowered with the user's locale, then the
// operation's value name.
String NomMessageInterProcessus(StringView cheminProgramme, TypeOperationInterProcessus operation);
// Posts `message` to the other applications, without waiting for any and
// letting the receiver come to the foreground. The first parameter is the
// sender's session id when `avecSession` (raising when it cannot be read), else
// 0; the second is 0.
void DiffuserMessageInterProcessus(uint32_t message, bool avecSession);
// Lets the non-zero messages of `messages[0..derniere]` through the window's
// message filter.
void AutoriserMessages(TEcouteurMessagesInterProcessus& fenetre, const std::vector<uint32_t>& messages,
                       int32_t derniere);
