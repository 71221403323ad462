// The pop-ups in which the user-base screens choose a user's country, region
// or town: every entry of the table and a row for none; the list also creates,
// renames and deletes entries in place (ContenusLieuxBU.h).
#pragma once

#include <cstdint>

#include "console/userbase/AccesBaseUtilisateurs.h"

// True when the user validated the pop-up; ANumero then becomes the chosen
// entry's number, or 0 for the row for none. Cancelled: ANumero unchanged.
bool ChoisirPays(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t& ANumero);
bool ChoisirRegion(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t& ANumero);
bool ChoisirVille(RefPtr<IAccesBaseUtilisateurs> AAcces, uint32_t& ANumero);
