// The display queries of the data servers and of the secondary servers.
#pragma once

#include <cstdint>

#include "database/bases/BaseXi.h"
#include "platform/core/Strings.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

class TRequetesVisuServeurDonnees : public TRequetesXi {
  NV_CLASSE(TRequetesVisuServeurDonnees, TRequetesXi);

 public:
  explicit TRequetesVisuServeurDonnees(TXiServeurDonnees* AServeursDonnees) : FServeursDonnees(AServeursDonnees) {}
  // Empty when the number is not a data server, or without a table.
  String NomSystemeServeurDonnees(uint32_t ANumero) const;

 private:
  TXiServeurDonnees* FServeursDonnees;
};

class TRequetesVisuServeurSecondaire : public TRequetesXi {
  NV_CLASSE(TRequetesVisuServeurSecondaire, TRequetesXi);

 public:
  TRequetesVisuServeurSecondaire(TXiServeurDonnees* AServeursDonnees, TXiServeurSecondaire* AServeursSecondaires)
      : FServeursDonnees(AServeursDonnees), FServeursSecondaires(AServeursSecondaires) {}
  TXiServeurDonnees* ServeursDonnees() const { return FServeursDonnees; }
  TXiServeurSecondaire* ServeursSecondaires() const { return FServeursSecondaires; }

 private:
  TXiServeurDonnees* FServeursDonnees;
  TXiServeurSecondaire* FServeursSecondaires;
};
