// The login modes of a client executable as a set (one byte), and their
// display text. The enumeration itself is the application framework's
// (application/instances/Type_ModeDeLogin.h).
#pragma once

#include "application/instances/Type_ModeDeLogin.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_SET(TypeModesDeLogin, TypeModeDeLogin);
static_assert(sizeof(TypeModesDeLogin) == 1);

// "Administratif", "Enseignant", "Vie Scolaire"; "???" for any other value
// (an ordinal received from a peer is not checked before it is shown).
String ModeDeLoginEnTexte(TypeModeDeLogin AMode);
