// One message of a server, as the managed server's message list keeps it
// (the notification that brings it: I_NotificationMessagesServeur.nvidl).
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeMessagesServeur {
  NV_FIELDS(TypeMessagesServeur,
    (Message, String),
    (Titre, String),
    (Date, TDateTime),
    (FormatHTML, bool))
};
