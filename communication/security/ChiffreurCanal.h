// The cipher of the message bodies that the hops of a channel carry: one
// derived from the secret agreed for the channel, or the built-in one of the
// channels that have no secret yet.
#pragma once

#include "communication/security/I_Chiffreur.h"

// No secret gives no cipher (messages travel unciphered); otherwise AES-256-CBC
// with the first 32 bytes of the SHA-384 of the secret as key and the next 16
// as vector.
RefPtr<IChiffreur> CreerChiffreurCanal(const TBytes& secret);
// AES-128-CBC with the built-in channel key (CleCanalParDefaut, ClesParDefaut.h)
// and an all-zero vector.
RefPtr<IChiffreur> CreerChiffreurCanalParDefaut();
