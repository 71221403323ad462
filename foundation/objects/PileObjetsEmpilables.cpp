/*
 * Keeps the two ends of a singly linked chain, both null when the queue is empty; additions write
 * only the tail's link, removals read only the head's.
 */
#include "foundation/objects/PileObjetsEmpilables.h"

TPileObjetsEmpilables::~TPileObjetsEmpilables() { Vider(true); }

void TPileObjetsEmpilables::Empiler(TObjetEmpilable* objet) {
  if (!objet) return;
  if (FDernierObjetEmpilable)
    FDernierObjetEmpilable->FSuivant = objet;
  else
    FPremierObjetEmpilable = objet;
  FDernierObjetEmpilable = objet;
}

bool TPileObjetsEmpilables::TryDepiler(TObjetEmpilable*& objet, const TObjetEmpilable* pasLui) {
  if (!FPremierObjetEmpilable || FPremierObjetEmpilable == pasLui) return false;
  objet = FPremierObjetEmpilable;
  FPremierObjetEmpilable = objet->FSuivant;
  // Taking the sole object must empty both ends, or the next Empiler would link onto an object
  // already handed out.
  if (!FPremierObjetEmpilable) FDernierObjetEmpilable = nullptr;
  objet->FSuivant = nullptr;
  return true;
}

void TPileObjetsEmpilables::Vider(bool detruireObjets) {
  if (detruireObjets) {
    TObjetEmpilable* objet = nullptr;
    while (TryDepiler(objet)) delete objet;
  }
  FPremierObjetEmpilable = nullptr;
  FDernierObjetEmpilable = nullptr;
}

void TPileObjetsEmpilables::TransfererDepuis(TPileObjetsEmpilables& autre) {
  // Transferring a queue into itself would close the chain into a loop, then lose it when both
  // ends are cleared below.
  if (&autre == this || !autre.FPremierObjetEmpilable) return;
  if (FDernierObjetEmpilable)
    FDernierObjetEmpilable->FSuivant = autre.FPremierObjetEmpilable;
  else
    FPremierObjetEmpilable = autre.FPremierObjetEmpilable;
  FDernierObjetEmpilable = autre.FDernierObjetEmpilable;
  autre.FPremierObjetEmpilable = nullptr;
  autre.FDernierObjetEmpilable = nullptr;
}
