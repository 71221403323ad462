/*
 * Gives the inherited parameter block its user-base version at construction.
 */
#include "userbase/parameters/NetDonneeParametresBaseUTI.h"

TNetDonneeParametresBaseUTI::TNetDonneeParametresBaseUTI(TObjetInterfacable* ANetBase)
    : TNetDonneeParametresBase(ANetBase) {
  SetVersion(u"4.0.1.0");
}
