// What the controller client's list of publications does before it creates
// or launches a publication on this workstation: the publication kind and
// name suffix of the console's kind, the proposed name of a new publication
// (made unique among the publications of that data server and kind), and
// the launch checks: a publication in use is refused with a message that
// closes by itself; one last launched on another workstation, or listening
// on an address this machine does not have, is launched only when the user
// confirms, its old association being reset on the controller first.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

class TXiServeurSecondaire;
struct IServiceServeurSecondaire;

NV_RESOURCESTRING(SPublicationEnCoursUtilisation, u"Cette publication est en cours d'utilisation.");
NV_RESOURCESTRING(SNomPublicationNumerote, u"%s (%d)");

// How long the launch messages stay before they close by themselves (ms).
inline constexpr int32_t kDelaiMessagesLancement = 10000;

// The publications a console of that kind manages, and the suffix of their
// proposed names ("NET", "SW", "DATA"); false for another kind of console.
bool GenrePublicationDeConsole(TypeGenreApplicationNorvane AGenreConsole, TypeGenreServeurSecondaire& AGenre,
                               String& ASuffixe);

// The data server's system name, " - " and the suffix; while a publication
// of that data server and kind has the name, the base followed by " (1)",
// " (2)" ...
String ProposerNomPublication(TXiServeurSecondaire* ASecondaires, uint32_t ANumeroServeurDonnees,
                              TypeGenreServeurSecondaire AGenre, StringView ANomSysteme, StringView ASuffixe);

// This workstation as the launch checks see it.
struct TypePosteLancement {
  String NomHote;                  // full host name
  std::vector<String> Adresses;    // local IPv4 addresses
  std::function<bool(StringView)> EstAdresseLocale;  // an IPv4 address of an adapter here
  // This machine (its host name, its adapters).
  static TypePosteLancement Local();
};

// The launch checks of publication number `ANumero` (`APublication` none
// when it does not exist): true when the launch may go on. The resets the
// user accepted are sent through `AService`; their failures are ignored. A
// listening address of "0.0.0.0" is every address, as an empty one.
bool ControlerLancementPublication(uint32_t ANumero, const TypeServeurSecondaire* APublication,
                                   IServiceServeurSecondaire* AService, const TypePosteLancement& APoste);
