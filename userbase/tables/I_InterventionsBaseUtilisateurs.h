// The interventions on a user base: a field type of the persistent user-base
// classes. Nothing in the console implements it or asks a base for it, so it
// declares no operation of its own.
#pragma once

#include "platform/core/Interface.h"

struct IInterventionsBaseUtilisateurs : IInterface {
  NV_IID("{6B06C993-C685-4F8C-9ECA-5DCA81E4C279}", IInterface);
};
