// The key from which the console builds the verifier of a managed server's
// answer to a login without typed credentials (a server that lets its local
// administrator in): only a server that holds the same key answers in a way
// the verifier reads.
//
// The key is a setting whose default is the built-in value: an administrator
// may replace it, machine-wide, with a REG_BINARY value of 32 bytes named
// "CleVerificationServeurAdministre" under HKEY_LOCAL_MACHINE\Software\Norvane\Chiffrement
// (where the other keys of the communication layer are set, ClesParDefaut.h).
// A value of another type or length leaves the built-in key in force. The
// servers must hold the same value.
#pragma once

#include "communication/security/I_Chiffreur.h"

using TBytes = std::vector<uint8_t>;

inline constexpr const char16_t* kNomCleVerificationServeur = u"CleVerificationServeurAdministre";

// 32 bytes: the AES-256 key; the vector is empty (zeros).
TBytes CleVerificationServeurAdministre();
RefPtr<IChiffreur> CreerVerificateurCleConsole();
