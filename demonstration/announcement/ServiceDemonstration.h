// The demonstration server as a service of the console's own service
// manager (platform/system/ServiceManager.h), so that a person brings it
// back from the console once it has stopped or been killed: its tile then
// offers "Démarrer le service Windows du Service Web", which starts the
// service's command line, the one the server was started with.
//
// The service is named as the console knows it from the server's entry in
// the file of local servers (its `IdentifiantServiceWindows`), started on
// demand, run as the user who starts it. A server started by the service
// manager reports its state through the service's status handle; one started
// otherwise (by scripts/run-console) leaves the service stopped, so that the
// console's ordinary "Arrêter l'application" stays its way to stop it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/system/ServiceManager.h"

// The service's name for a server serving the pipe `ATube`.
String NomServiceDemonstration(StringView ATube);

// A command line that CommandLineToArgv splits back into these arguments.
String LigneDeCommande(const std::vector<String>& AArguments);

// Makes the service `ANom` run `ALigneDeCommande` (created, or made again
// when its command line differs and it is stopped). Empty when done, else
// the reason in words.
String InscrireServiceDemonstration(StringView ANom, StringView ALibelle, StringView ALigneDeCommande);

// Starts the service and waits, at most `ADelaiMs`, until it runs (its
// server listens). Empty when it runs, else the reason in words; `APid` the
// server's process.
String DemarrerServiceDemonstration(StringView ANom, int64_t ADelaiMs, uint32_t& APid);

// Stops the service when it runs and waits, at most `ADelaiMs`, for its end.
// Empty when it is stopped (or was), else the reason in words.
String ArreterServiceDemonstration(StringView ANom, int64_t ADelaiMs);

// The status handle of the service this process runs as (0: started
// otherwise); reports "running, accepts stop" and, later, "stopped".
class TEtatServiceDemonstration {
 public:
  TEtatServiceDemonstration();
  ~TEtatServiceDemonstration();
  TEtatServiceDemonstration(const TEtatServiceDemonstration&) = delete;
  TEtatServiceDemonstration& operator=(const TEtatServiceDemonstration&) = delete;

  bool EstUnService() const { return FHandle != 0; }
  void SignalerEnService();
  void SignalerArret();

 private:
  SERVICE_STATUS_HANDLE FHandle = 0;
};
