// The common start-up of the graphical applications: before anything else,
// the checks that the machine can run the program (the system's version, a
// working XML library, a complete installation), then the services every
// graphical application uses: the manager of published interlocutors, the
// console's event journal source and the writer of the system's event log.
// A failed check fails the initialise phase with its message.
#pragma once

#include "application/information/I_DossierSpecial.h"
#include "application/objects/ApplicationNorvane.h"
#include "application/objects/I_AdminJournalEvenement.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SWineReconfigure,
                  u"Wine a été reconfiguré et l'application va s'arrêter.\r\nVeuillez ensuite patenter quelques "
                  u"secondes puis la relancer.");
NV_RESOURCESTRING(SVersionWindowsMinimum, u"Ce programme nécessite au minimum Windows 10 / Windows Serveur 2016");
NV_RESOURCESTRING(SMsxmlIntrouvable,
                  u"Microsoft XML Core Services (MSXML) est introuvable ou trop ancien.\r\nVeuillez effectuer les mises "
                  u"à jour Windows, y compris les mises à jour facultatives, ou téléchargez une version plus récente de "
                  u"MSXML depuis https://www.microsoft.com/download.");
NV_RESOURCESTRING(SCodeErreurMsxml, u"Code = %d");
NV_RESOURCESTRING(SInstallationDistributionIncorrecte, u"Installation incorrecte.");
NV_RESOURCESTRING(SIcuNonChargee, u"La bibliothèque ICU (International Components for Unicode) n'est pas chargée.");

// What the administered-server management publishes so that the common
// start-up can build the console's event journal source.
struct IFabriqueAdminJournalEvenement : IInterface {
  NV_IID("{7C1E3A5B-9D2F-4B60-8E14-3A5C7E9B1D24}", IInterface);
  virtual RefPtr<IAdminJournalEvenement> Creer(IDossierSpecial* ADossierSpecial) = 0;
};

class TApplicationCommuneNorvane : public TApplicationNorvaneVcl {
 public:
  using TApplicationNorvaneVcl::TApplicationNorvaneVcl;

  // No test for GANV_Indefini or a system of version 10 or more; under a
  // system whose version can be corrected (Wine), "winecfg.exe /v win10" is
  // run hidden and waited for, then the Wine message; otherwise the minimum
  // version message.
  static void VerifierVersionWindows(TypeGenreApplicationNorvane AGenre);
  static void VerifierVersionWindowsPour(TypeGenreApplicationNorvane AGenre, uint32_t AVersionMajeure,
                                         bool APeutCorrigerVersion);
  // Builds, saves and queries a small document with the XML library; any
  // failure becomes the MSXML message with its code. `AEtapeDefaillante`
  // (tests): the step (4, 6, 7 or 8) made to fail, or a call (1) that raises.
  static void TesterMsxml(int32_t AEtapeDefaillante = 0);
  // "Installation incorrecte." when the distribution country is the default
  // one (a missing or unknown distribution file).
  void VerifierInstallation();
  // The string-comparison service's libraries must be loaded.
  void VerifierIcu();

 protected:
  void Initialiser() override;
  void Finaliser() override;
};
