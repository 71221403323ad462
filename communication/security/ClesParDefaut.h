// The built-in keys and vectors of the communication and security layer, in
// one place: the key of channels that have no secret yet, the key and text of
// the cipher self-test, the key and vector of database data written before
// bases had a secret, and the mask byte of serialised AES ciphers.
//
// Each key is a setting whose default is the built-in value: an administrator
// may override it, machine-wide, with a REG_BINARY value under
// HKEY_LOCAL_MACHINE\Software\Norvane\Chiffrement (the value names are given
// below). An override of another type or length, or an unreadable registry,
// leaves the built-in value in force: a key is never half-read. Every peer that
// must understand the other (both ends of a channel, every reader of a base)
// needs the same value, so an override must be made on every machine
// involved. The values are read at each call, so an override takes effect
// for the next cipher built.
//
// The mask byte is part of the wire format of serialised ciphers and is not a
// setting.
#pragma once

#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;

// Where overrides live (HKEY_LOCAL_MACHINE).
inline constexpr const char16_t* kCleRegistreChiffrement = u"Software\\Norvane\\Chiffrement";

// "CleCanalParDefaut", 16 bytes: AES-128 key of channels without a secret.
TBytes CleCanalParDefaut();
// "CleAutoTest", 16 bytes, and "TexteAutoTest", 24 bytes: the CNG self-test.
TBytes CleAutoTestChiffrement();
TBytes TexteAutoTestChiffrement();
// "CleSecretParDefaut" and "VecteurSecretParDefaut", 16 bytes each: the
// ordinary cipher of data written before bases had a secret.
TBytes CleSecretBaseParDefaut();
TBytes VecteurSecretBaseParDefaut();

// XOR-ed into every byte of the key and vector that a serialised AES cipher
// carries; the same wherever such ciphers are written and read.
inline constexpr uint8_t kMasqueChiffreurAESSerialisable = 0xA7;
