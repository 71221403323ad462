// What a window of this program hears of the messages other processes post
// to it (communication/channels/MessagesInterProcessus.h): only those that a
// process of the same user AND of the same login session sent, the sender
// told by the credentials the kernel attaches to each datagram, never by what
// the datagram says of itself. A stop or come-to-the-front request from
// another session of the user (a remote desktop, another seat) is dropped.
#pragma once

#include <cstdint>

#include "communication/channels/MessagesInterProcessus.h"

// The login session of a running process (the audit session; 0 when the
// system keeps none or the process runs outside any login); false when the
// process cannot be read (ended, or not ours to read).
bool SessionDuProcessus(int32_t AProcessus, uint32_t& ASession);

// The next waiting message that a process of this user and this session
// sent, without waiting; the others are read and dropped. False when none.
bool LireMessageDeLaSession(TEcouteurMessagesInterProcessus& AEcouteur, TypeMessageInterProcessus& AMessage);
