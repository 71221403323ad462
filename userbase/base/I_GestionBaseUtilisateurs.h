// The controller's services of a user base, from the base's services
// provider: each raises, as the base's GetService does, when the base's
// peer offers none.
#pragma once

#include "platform/core/Interface.h"

class TBaseXi;
struct IServiceAffectationUtilisateur;
struct IServiceGroupeUtilisateurs;
struct IServiceServeurDonnees;
struct IServiceServeurSecondaire;
struct IServiceUtilisateur;

RefPtr<IServiceServeurDonnees> ServiceServeurDonnees(TBaseXi* ABase);
RefPtr<IServiceServeurSecondaire> ServiceServeurSecondaire(TBaseXi* ABase);
RefPtr<IServiceUtilisateur> ServiceUtilisateur(TBaseXi* ABase);
RefPtr<IServiceGroupeUtilisateurs> ServiceGroupeUtilisateurs(TBaseXi* ABase);
RefPtr<IServiceAffectationUtilisateur> ServiceAffectationUtilisateur(TBaseXi* ABase);
