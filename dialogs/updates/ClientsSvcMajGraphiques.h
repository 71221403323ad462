// The update client of the screens: the same decisions as the client without
// user interface, with the user's say. The low-level client asks before the
// update service stops the program (a countdown box) and waits behind the
// wait form; the client proposes a newer version (download, install, stop the
// other running copies) and the version compatible with a server this one
// cannot connect to.
//
// Once the update service has ordered the stop, nothing more is asked (every
// question is answered no) and nothing is shown.
//
// Safety: the path of a compatible version comes from the update service; it
// is started only when, every link and ".." resolved, it lies under the
// installation root (by default the folder above this program's folder,
// where the versions are installed side by side), and it is started directly,
// never handed to the desktop's handlers.
#pragma once

#include <cstdint>

#include "application/update/ClientSvcMaj.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SSaisieEnCoursSvcMaj, u"Une saisie est en cours.");
NV_RESOURCESTRING(SDemandeArretSvcMaj,
                  u"Le service de mise à jour demande l'arrêt de l'application pour installer une version plus "
                  u"récente. Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation.");
NV_RESOURCESTRING(SInstallationAnnuleeSvcMaj, u"L'installation a été annulée par l'utilisateur.");
NV_RESOURCESTRING(SInstallerVersionDisponibleSvcMaj,
                  u"Une version plus récente est disponible. Voulez-vous l'installer ?");
NV_RESOURCESTRING(STelechargerInstallerSvcMaj, u"Voulez-vous télécharger et installer une version plus récente ?");
NV_RESOURCESTRING(SLancePlusieursFoisSvcMaj,
                  u"%s est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus pour mise à jour ?");
NV_RESOURCESTRING(SDejaDerniereVersionSvcMaj, u"Vous disposez déjà de la dernière version.");
NV_RESOURCESTRING(SMajImpossibleSvcMaj, u"Mise à jour impossible");
NV_RESOURCESTRING(SProxyEmpecheMajSvcMaj,
                  u"Un proxy empêche la mise à jour automatique d'Norvane de fonctionner correctement.");
NV_RESOURCESTRING(SConnexionImpossibleVersionSvcMaj, u"Cette version ne vous permet pas de vous connecter.");
NV_RESOURCESTRING(SVersionCompatibleLanceeSvcMaj, u"La version compatible étant déjà installée, elle va être lancée.");
NV_RESOURCESTRING(SInstallerVersionCompatibleSvcMaj, u"Voulez-vous installer la version compatible %s ?");
NV_RESOURCESTRING(SProgrammeHorsInstallationSvcMaj,
                  u"Le programme \"%s\" n'a pas été lancé : il ne se trouve pas dans le dossier d'installation "
                  u"\"%s\".");

// How long the stop question waits for an answer before it lets the stop go.
inline constexpr int32_t kDelaiDemandeArretSvcMajMs = 20000;

// The folder the versions are installed in: the one above this program's
// folder.
String RacineInstallationParDefaut();
// The program `AChemin` resolved (links, "." and ".."), when it is an
// existing file under `ARacine` (resolved too); raises
// SProgrammeHorsInstallationSvcMaj otherwise.
String VerifierProgrammeSousRacine(StringView AChemin, StringView ARacine);

class TClientBasNiveauSvcMajGraphique : public TClientBasNiveauSvcMaj {
  NV_CLASSE(TClientBasNiveauSvcMajGraphique, TClientBasNiveauSvcMaj);

 public:
  // The remote calls wait behind the screens' wait form.
  TClientBasNiveauSvcMajGraphique(RefPtr<IInformationApplication> AInformationApplication, RefPtr<IAttente> AAttente,
                                  RefPtr<IPersistanceParametresApplicatifPartages> APersistance,
                                  RefPtr<ISourceChangementConfigHttpSvcMaj> ASessionsHttp,
                                  const TypeParamClientSvcMaj& AParamDefaut,
                                  RefPtr<IInfoServiceNTSvcMaj> AInfoServiceNT, bool ADemarrer,
                                  const TypeVersion& AVersionReinitialisation,
                                  TypeOptionsClientSvcMaj AOptions = TypeOptionsClientSvcMaj());

  // Refused while an in-place edit is open; when the service asks, the user
  // may cancel within the countdown.
  bool ArretPossible(bool ADemandeParService, String& ARaisonRefus) override;
};

class TClientSvcMajGraphique : public TClientSvcMaj {
  NV_CLASSE(TClientSvcMajGraphique, TClientSvcMaj);

 public:
  // An empty root: RacineInstallationParDefaut().
  explicit TClientSvcMajGraphique(RefPtr<IClientBasNiveauSvcMaj> AClientBasNiveau, String ARacineInstallation = {});

  // The check for the latest version; whether the program is stopping.
  bool MettreAJourDerniereVersion(bool AAutomatique) override;
  // The proposal of a version the connection allows.
  bool MettreAJourVersion(const TypeVersion& AVersion, bool ASeulementSiDisponible, bool AAutomatique) override {
    (void)ASeulementSiDisponible;  // an automatic proposal already waits for the download
    return ProposerVersion(AVersion, true, AAutomatique);
  }
  // A version of the same major number only; whether the program is stopping.
  bool ProposerVersion(const TypeVersion& AVersion, bool AConnexionPossible, bool AAutomatique);
  // A version of another major number: launched when installed, else
  // installed on request; whether the program is being replaced. A program
  // that cannot be started raises.
  bool ProposerVersionCompatible(const TypeVersion& AVersion);

  const String& RacineInstallation() const { return FRacineInstallation; }

 protected:
  // Yes / No; no while the stop is under way.
  bool Confirmer(StringView AMessage);
  void Informer(StringView AMessage);
  // Errors of a check or a proposal: none while the stop is under way, else
  // the message (an abort goes on to the caller).
  void AfficherErreurMaj(const std::exception_ptr& AErreur);
  // Starts the compatible version (checked against the installation root).
  virtual void LancerProgramme(const String& AChemin);
  virtual void TerminerApplication();

 private:
  void VerifierArretPossible();
  // Download when needed; install once the other copies may be stopped.
  void Installer(const TypeVersion& AVersion, bool ADisponible);
  bool Terminer();
  String FRacineInstallation;
};

class TClientSvcMajGraphiqueSecondaire : public TClientSvcMajSecondaireSur<TClientSvcMajGraphique> {
  NV_CLASSE(TClientSvcMajGraphiqueSecondaire, TClientSvcMajGraphique);

 public:
  using TClientSvcMajSecondaireSur::TClientSvcMajSecondaireSur;
};
