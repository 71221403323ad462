// Which cipher protects personal data: a cipher provider answers the cipher
// of ordinary data and the cipher of sensitive data, either of the secret in
// force (to write) or of the secret the stored data was written with (to read
// what was stored before a change of secret).
#pragma once

#include "communication/security/I_Chiffreur.h"
#include "platform/core/Interface.h"
#include "platform/core/TypeInfo.h"

// The level of protection of a piece of data: its cipher (index 0 ordinary, 1 sensitive).
NV_ENUM(TypeSensibiliteDonnees, SD_Normale, SD_Sensible);

struct IFournisseurChiffreurs : IInterface {
  NV_IID("{721658EA-D3EE-40C4-AFBF-AF89CE610F62}", IInterface);
  virtual RefPtr<IChiffreur> GetChiffreur(bool secretPrecedent) = 0;
  virtual RefPtr<IChiffreur> GetChiffreurSensible(bool secretPrecedent) = 0;
};
