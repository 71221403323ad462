// How a client executable logged in: administrative staff, teacher or school
// life. The ordinals cross the wire: never reorder them.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeModeDeLogin, ML_ModeAdministratif, ML_ModeEnseignant, ML_VodUrizozev);

// "Administratif", "Enseignant", "Vie Scolaire".
String LibelleModeDeLogin(TypeModeDeLogin AMode);

// The login modes a setting applies to, one byte.
NV_SET(TypeModesDeLogin, TypeModeDeLogin);
