// The creation of a publication (a secondary server of a data server)
// through the controller's IServiceServeurSecondaire, with its default name
// and URL root, and the minimum size of the console's main window.
//
// A failed creation says why: "Une publication de ce nom existe déjà." only
// when the user base holds a publication of that data server, kind and name,
// otherwise the controller's own text.
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"
#include "userbase/types/Type_GenreServeurSecondaire.h"

class TXiServeurDonnees;
class TXiServeurSecondaire;
struct IServiceServeurSecondaire;

NV_RESOURCESTRING(SPublicationExisteDeja, u"Une publication de ce nom existe déjà.");
NV_RESOURCESTRING(SCreationImpossible, u"Création impossible !");

// What the creation reads of the user base the controller gave the console.
struct IAccesBaseUtilisateursPublication : IInterface {
  NV_IID("{E26A0B7D-3F95-4C81-A4D0-8B17C5E93F26}", IInterface);
  virtual TXiServeurDonnees* GetServeursDonnees() = 0;
  virtual TXiServeurSecondaire* GetServeursSecondaires() = 0;
  // Raises "Service non recensé %s" when the controller does not offer it.
  virtual RefPtr<IServiceServeurSecondaire> GetServiceServeurSecondaire() = 0;
};

// "ts", "tssw", or empty (relays and data-exchange clients).
String RacineUrlPublication(TypeGenreServeurSecondaire AGenre);
// "NET", "SW", "DATA", or empty (relays: no default name).
String SuffixeNomPublication(TypeGenreServeurSecondaire AGenre);
// "SRV1 - SW", then "SRV1 - SW (1)", "SRV1 - SW (2)"... while the name is
// taken; raises EExceptionArticleInexistant for an unknown data server.
String NomParDefautPublication(IAccesBaseUtilisateursPublication* ABase, uint32_t ANumeroServeurDonnees,
                               TypeGenreServeurSecondaire AGenre);
// The number of the created publication, 0 on failure (the reason shown).
uint32_t CreerPublication(IAccesBaseUtilisateursPublication* ABase, uint32_t ANumeroServeurDonnees,
                          TypeGenreServeurSecondaire AGenre, const String& ANom);

// The main window's minimum size: 750 by 1110 pixels at 96 pixels per inch,
// at the given resolution.
int32_t HauteurMinFenetre(int32_t APpi);
int32_t LargeurMinFenetre(int32_t APpi);
