/*
 * Sorts claims in place; those with equal descriptions keep the order in which they arrived.
 */
#include "userbase/delegation/Type_DelegationAuthentification.h"

#include <algorithm>

void TrierClaimsParDescription(TypeClaims& AClaims) {
  std::stable_sort(AClaims.begin(), AClaims.end(),
                   [](const TypeClaim& a, const TypeClaim& b) { return a.Description < b.Description; });
}
