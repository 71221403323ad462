/*
 * Holds the product, application kind and version given at construction and serves them through
 * the interface; with no setter, the values stay the same for the object's life.
 */
#pragma once

#include "application/instances/I_InformationsSessionApplicative.h"
#include "foundation/objects/ObjetInterfacable.h"

class TInformationsSessionApplicative
    : public TAvecInterfaces<TObjetInterfacable, IInformationsSessionApplicative> {
  NV_CLASSE(TInformationsSessionApplicative, TObjetInterfacable);

 public:
  TInformationsSessionApplicative(TypeProduitNorvane AGenreProduit, TypeGenreApplicationNorvane AGenreApplication,
                                  const TypeVersion& AVersion)
      : TAvecInterfaces(true), FGenreProduit(AGenreProduit), FGenreApplication(AGenreApplication), FVersion(AVersion) {}
  TypeProduitNorvane GetGenreProduit() override { return FGenreProduit; }
  TypeGenreApplicationNorvane GetGenreApplication() override { return FGenreApplication; }
  /* Returned by value: a caller that changes the numbers it received leaves the session's own
     version untouched. */
  TypeVersion GetVersion() override { return FVersion; }

 private:
  TypeProduitNorvane FGenreProduit;
  TypeGenreApplicationNorvane FGenreApplication;
  TypeVersion FVersion;
};
