// The display text of a client executable's login modes. The enumeration and
// its set are the application framework's (application/instances/Type_ModeDeLogin.h).
#pragma once

#include "application/instances/Type_ModeDeLogin.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

static_assert(sizeof(TypeModesDeLogin) == 1);

// "Administratif", "Enseignant", "Vie Scolaire"; "???" for any other value
// (an ordinal received from a peer is not checked before it is shown).
String ModeDeLoginEnTexte(TypeModeDeLogin AMode);
