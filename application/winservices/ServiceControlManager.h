// The product's services in the service control manager: installation with
// its display prefix, command line and failure actions, removal, information,
// the list of the maker's services, and the changes of state that wait for
// their result. Every operation opens the manager and the services it needs
// and closes them before it returns, also on failure.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/Version.h"
#include "foundation/system/I_Attente.h"
#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"
#include "platform/system/ServiceManager.h"

NV_RESOURCESTRING(SServiceSupprime,
                  u"Le service %s a été supprimé, il n'est plus enregistré comme service Windows.");
NV_RESOURCESTRING(SServiceArrete,
                  u"Le service %s est arrêté, vous devez fermer le gestionnaire des services Windows et recommencer "
                  u"l'opération ou redémarrer Windows.");
NV_RESOURCESTRING(SServiceEnDemarrage, u"Le service %s est en cours de démarrage ...");
NV_RESOURCESTRING(SServiceEnArret, u"Le service %s est en cours d'arrêt ...");
NV_RESOURCESTRING(SServiceLance, u"Le service %s est lancé ...");
NV_RESOURCESTRING(SServiceEnRedemarrage, u"Le service %s est en cours de redémarrage ...");
NV_RESOURCESTRING(SServiceVaEtreSuspendu, u"Le service %s va être suspendu ...");
NV_RESOURCESTRING(SServiceSuspendu, u"Le service %s est suspendu ...");
NV_RESOURCESTRING(SErreurInterneServices, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");

NV_ENUM(TypeRaisonArretServiceNT, RA_NonSpecifiee, RA_MiseAJour, RA_TropInstancesLancees,
        RA_ServeurMemeContexteExecution);

struct TypeInfosServiceNT {
  String Ident;
  String Titre;
  String Description;
  TypeVersion Version;
  String Executable;
  uint32_t Etat = 0;
  uint32_t ModeDemarrage = 5;

  String LibelleEtat() const;
  String LibelleModeDemarrage() const;
};

// The services of a manager, as the system lists them.
class TListeServices {
 public:
  // Every service of the types (0: Win32 and drivers) in every state.
  bool Charger(SC_HANDLE AHandleGestionnaire, uint32_t AServiceType);
  // The entry AIndice (from 1); none outside 1..NombreServices.
  const ServiceEnumEntry* GetService(int32_t AIndice) const;
  int32_t NombreServices() const { return static_cast<int32_t>(FServices.size()); }

 private:
  std::vector<ServiceEnumEntry> FServices;
};

class TServiceControlManager {
 public:
  TServiceControlManager() = delete;

  static bool InstallerServiceNT(StringView AIdentifiant, StringView ATitre, StringView ADescription,
                                 StringView AExecutable, StringView AParametresLigneDeCommande, StringView ANomCompte,
                                 StringView AMotDePasse, const std::vector<String>& ADependances,
                                 bool AAjouterPrefixeNorvane, bool ADebutDiffere);
  static bool DesinstallerServiceNT(StringView AIdentService);
  // `ADelaiVerificationMs`: the pause before each service's state is read again.
  static void DesinstallerServicesNorvane(StringView ACritereTitre, String& AMessage,
                                          uint32_t ADelaiVerificationMs = 1000);
  static bool GetInfosServiceNT(StringView AIdentifiantServiceNT, TypeInfosServiceNT& AInfosServiceNT);
  static bool GetInfosServiceNT(SC_HANDLE AGestionnaire, StringView AIdentifiantServiceNT,
                                TypeInfosServiceNT& AInfosServiceNT);
  static std::vector<TypeInfosServiceNT> ListerServicesNorvane(StringView ACritereTitre, StringView AFichierExe);
  static bool ServiceNTEstInstalle(StringView AIdentService) { return EtatDuServiceNT(AIdentService) != 0; }
  static uint32_t EtatDuServiceNT(StringView AIdentService);
  // Removes (0), stops (1) or starts (4) a service and waits for the result
  // (1000 ms steps through AAttente). Raises on the system's refusals.
  static bool ChangerEtatServiceNT(StringView AIdentService, uint32_t AEtatDemande, IAttente* AAttente,
                                   uint32_t& AEtatObtenu, int32_t& AExitCodeSpecifique);
};

// The dependency text of the system: each name followed by a NUL, then one
// more NUL; empty for none.
String TexteDependancesServiceNT(const std::vector<String>& ADependances);
// The executable named in a binary path: the text between the first two
// double quotes when it begins with one, else up to and including the last
// ".exe" (compared in lower case), else the first argument.
String ExecutableDuCheminBinaire(StringView ACheminBinaire);
