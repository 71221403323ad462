// The mode of the program started with the first parameter
// "CONFIG_ADMIN_WINDOWS": the copy with the administrators' rights that the
// console starts for a Windows-administration request, the request's text
// form as the second parameter. It opens no console: it carries the request
// out, shows the administration window when the request asks for pages, and
// ends when that window closes (at once when there is no page to show).
//
// The request is checked again before anything is done (the executable of a
// service under the program's folder, the folder to open under the data
// root): it comes from an unprivileged process.
#pragma once

#include "application/objects/ApplicationNorvane.h"
#include "foundation/system/I_Attente.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"

struct IGestionSkin;
struct ISessionsClientsHttp;

inline constexpr const char16_t* kParametreConfigAdminWindows = u"CONFIG_ADMIN_WINDOWS";

// What carries a request out in this mode; the console registers it, being
// above this library. Answers whether a window is shown (the application then
// runs until it is closed); false when the request shows no page: its actions
// are done and their message shown.
using TAfficheurConfigAdminWindows = bool (*)(const TypeParamConfigAdminWindows& ARequete,
                                               ISessionsClientsHttp* ASessions, IAttente* AAttente);
void EnregistrerAfficheurConfigAdminWindows(TAfficheurConfigAdminWindows AAfficheur);
// The registered one (nullptr: none).
TAfficheurConfigAdminWindows AfficheurConfigAdminWindows();

class TApplicationConfigAdminWindows : public TApplicationNorvaneVcl {
 public:
  // `AParamStr`: the request's text, empty when the program got none.
  TApplicationConfigAdminWindows(IInformationApplication* AInformationApplication, StringView AParamStr);
  ~TApplicationConfigAdminWindows() override;

  const TypeParamConfigAdminWindows& Param() const { return FParam; }

 protected:
  // Publishes what the window's screens need (skins, skinned simple
  // messages, the picture cache, the HTTP sessions), reads the request (all
  // pages, titled with the program's file name, when none was given) and
  // checks it; a malformed or refused one ends the initialisation with its
  // message. A request from a console with an update client gets one too.
  void Initialiser() override;
  // Withdraws what Initialiser published.
  void Finaliser() override;
  void AvantBouclePrincipale() override;

 private:
  String FParamStr;
  TypeParamConfigAdminWindows FParam;
  bool FGestionMessagesInstallee = false;
  RefPtr<IGestionSkin> FGestionSkin;
  bool FCacheImagesEnregistre = false;
  // Given to the window.
  RefPtr<ISessionsClientsHttp> FSessions;
  bool FClientSvcMajEnregistre = false;
};
