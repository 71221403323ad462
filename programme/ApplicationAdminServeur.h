// The console's application object, the default mode of the program: above
// the common graphical start-up, everything the administration console offers
// the rest of the program (settings files, deferred treatments, HTTP
// sessions, Internet and mail settings, the list of remote servers, the
// update-service client, the set of administered servers, the instance
// limit, the console lock, the error reports), each published in the
// extension dictionary by its interface at the initialise phase and withdrawn
// in the reverse order at the finalise phase. The main window and the root
// managed entity live only around the message loop.
//
// `TApplicationAdminServiceWebTS` is the console of the web-publication
// service: its look, its kind of managed servers and the UDP search
// parameters of its controller.
//
// A start-up that fails (a failed check, a main window that cannot be made)
// is said on the standard error as well as in the message box, and the
// process ends with `CodeSortie()` not 0. A command-line remote server whose
// port is not one is refused the same way, but the console starts without it.
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/application/ApplicationCommuneGraphique.h"
#include "dialogs/application/PersonnalisationAdminServeur.h"

NV_RESOURCESTRING(SPortServeurInvalide,
                  u"La valeur \"%s\" du paramètre PortServeur n'est pas un port TCP (un nombre de 1 à 65535).");
NV_RESOURCESTRING(STitreGestionServeursDistants, u"Gestion des serveurs distants");
NV_RESOURCESTRING(SConfirmationAjoutServiceWeb, u"Confirmez-vous l'ajout de ce service web?");
NV_RESOURCESTRING(SConfirmationSuppressionServiceWebSansSWin, u"Confirmez-vous la suppression de ce service web ?");
NV_RESOURCESTRING(SConfirmationSuppressionServiceWebAvecSWin,
                  u"Confirmez-vous la suppression de ce service web ainsi que le service windows associé ?");

// The TCP ports a remotely administered server of the console may not use.
inline constexpr uint16_t kPortsInterditsConsole[] = {21200, 21201};
// The remote servers' default TCP port in the list of remote servers.
inline constexpr uint16_t kPortDefautServeursADistance = 8294;

// The command line's one remote server: the switch "AdminDistance" with
// "AdresseServeur" and "PortServeur" both given. Without "PortServeur" the
// record stays inactive. A "PortServeur" that is not a port (a decimal number
// from 1 to 65535) is refused, never cut: the record stays inactive and
// `ARefus` gets `SPortServeurInvalide` (else it is emptied).
TypeInfosAdministrationADistance LireInfosAdministrationADistance(String& ARefus);

// The base name of the managed servers' signalling pipes: product code, kind
// code, two-letter country code and the version on four numbers.
String NomTubesSignalementConsole(IInformationApplication* AInformation);

class TApplicationAdminServeur : public TApplicationCommuneGraphique {
 public:
  TApplicationAdminServeur(IInformationApplication* AInformationApplication, IContexteExecution* AContexteExecution,
                           std::vector<uint16_t> APortInterdits);
  ~TApplicationAdminServeur() override;

  const std::vector<uint16_t>& PortInterdits() const { return FPortInterdits; }
  bool ADistance() const { return FADistance; }
  const TypeInfosAdministrationADistance& InfosAdministrationADistance() const { return FInfosADistance; }
  const TypePersonnalisationAffichage& PersonnalisationAffichage() const { return FPersonnalisationAffichage; }
  const TypePersonnalisationInstanciationServeursAdministres& PersonnalisationInstanciation() const {
    return FPersonnalisationInstanciationServeursAdministres;
  }
  // Between the start of the loop and its end.
  forms::TCustomForm* FormePrincipale() const { return FFormePrincipale; }
  // 0, or 1 once the start-up failed.
  int32_t CodeSortie() const { return FCodeSortie; }

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void AvantBouclePrincipale() override;
  void ApresBouclePrincipale() override;
  void ErreurInitialisation(StringView AClasse, StringView AMessage) override;

  virtual void DefinirPersonnalisation(ISessionsClientsHttp* ASessions, IAttente* AAttente, bool ADistance,
                                       TypePersonnalisationAffichage& AAffichage,
                                       TypePersonnalisationInstanciationServeursAdministres& AInstanciation) = 0;
  // The root managed entity (none here).
  virtual TypePersonnalisationInstanciateurServeurs CreerInstanciateurRacine(ISessionsClientsHttp* ASessions,
                                                                             IAttente* AAttente, bool ADistance);

  // The failure said on the standard error, and the exit code set.
  void SignalerEchecDemarrage(StringView AMessage);
  // Said on the standard error.
  void SignalerSortieErreur(StringView AMessage);

 private:
  void CreerFormePrincipale();

  TypePersonnalisationAffichage FPersonnalisationAffichage;
  TypePersonnalisationInstanciationServeursAdministres FPersonnalisationInstanciationServeursAdministres;
  std::vector<uint16_t> FPortInterdits;
  forms::TCustomForm* FFormePrincipale = nullptr;
  bool FADistance = false;
  TypeInfosAdministrationADistance FInfosADistance;
  int32_t FCodeSortie = 0;
};

class TApplicationAdminServiceWebTS : public TApplicationAdminServeur {
 public:
  using TApplicationAdminServeur::TApplicationAdminServeur;

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void DefinirPersonnalisation(ISessionsClientsHttp* ASessions, IAttente* AAttente, bool ADistance,
                               TypePersonnalisationAffichage& AAffichage,
                               TypePersonnalisationInstanciationServeursAdministres& AInstanciation) override;
  TypePersonnalisationInstanciateurServeurs CreerInstanciateurRacine(ISessionsClientsHttp* ASessions,
                                                                     IAttente* AAttente, bool ADistance) override;
};
