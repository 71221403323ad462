/*
 * Turns an update request into calls on the low-level client, which holds all the state. The
 * target is first recorded there as the best version, then compared with the running one; if an
 * installation is due, the program is asked whether it may stop, the version is downloaded when
 * missing, and it is installed. The answer returned is whether a stop has been requested, not
 * whether something was installed.
 */
#include "application/update/ClientSvcMaj.h"

#include "platform/core/Exception.h"

TClientSvcMaj::TClientSvcMaj(RefPtr<IClientBasNiveauSvcMaj> AClientBasNiveau)
    : TAvecInterfaces(true), FClientBasNiveau(std::move(AClientBasNiveau)) {}

TDomDocument TClientSvcMaj::GetDocumentJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) {
  TDomDocument document;
  const String texte = FClientBasNiveau->GetJournal(ACategories, AIndiceJournal);
  // The load's own answer is not an error here: an unreadable text leaves
  // the document empty.
  if (!document.ChargerXml(texte)) document = TDomDocument();
  return document;
}

TDomDocument TClientSvcMaj::GetDocumentExtractionJournal(const std::vector<String>&) {
  throw Exception(SExtractionJournalNonImplementee);
}

bool TClientSvcMaj::MettreAJour() {
  // Both branches pass false for AAutomatique, so a failure reaches the caller.
  if (FClientBasNiveau->GetParam().OptionsMaj.Contains(osmDerniereVersion)) return MettreAJourDerniereVersion(false);
  return MettreAJourVersion(FClientBasNiveau->GetMeilleureVersion(), true, false);
}

// ---------------------------------------------------------------------------

void TClientSvcMajNonGraphique::VerifierArretPossible() {
  String raison;
  if (!FClientBasNiveau->ArretPossiblePourDemandeMaj(raison)) throw Exception(raison);
}

void TClientSvcMajNonGraphique::Installer(const TypeVersion& AVersion, bool ADisponible) {
  // The download must finish first: InstallerVersion is reached only if TelechargerVersion did not
  // raise.
  if (!ADisponible) FClientBasNiveau->TelechargerVersion(AVersion);
  FClientBasNiveau->InstallerVersion(AVersion);
}

bool TClientSvcMajNonGraphique::Terminer() {
  const bool arret = FClientBasNiveau->GetArretPourMajDemande();
  if (!arret) FClientBasNiveau->SetNotificationMajProgrammee(true);
  return arret;
}

bool TClientSvcMajNonGraphique::MettreAJourDerniereVersion(bool AAutomatique) {
  try {
    const TypeVersion actuelle = FClientBasNiveau->GetInformationApplication()->GetVersion();
    // A manual request forces the interrogation, an automatic one does not.
    const TypeVersion derniere = FClientBasNiveau->ChercherDerniereVersionEx(!AAutomatique);
    FClientBasNiveau->SetMeilleureVersion(derniere);
    if (derniere > actuelle) {
      // Update mode or a manual request short-circuits the rest, so the startup setting and the
      // past failures only hold back automatic updates.
      const bool installer = FClientBasNiveau->GetModeMaj() || !AAutomatique ||
                             (FClientBasNiveau->GetParam().MajDemarrage &&
                              !FClientBasNiveau->InstallerVersionAEchoue(derniere, kIntervalleEchecsInstallationSvcMaj));
      if (installer) {
        VerifierArretPossible();
        Installer(derniere, FClientBasNiveau->VersionDisponible(derniere));
      }
    }
  } catch (...) {
    // A manual failure leaves here without Terminer, so the notification setting stays untouched;
    // an automatic one is dropped and still reaches Terminer.
    if (!AAutomatique) throw;
  }
  return Terminer();
}

bool TClientSvcMajNonGraphique::MettreAJourVersion(const TypeVersion& AVersion, bool ASeulementSiDisponible,
                                                   bool AAutomatique) {
  FClientBasNiveau->SetMeilleureVersion(AVersion);
  const TypeVersion actuelle = FClientBasNiveau->GetInformationApplication()->GetVersion();
  // The version must be strictly newer and give the same EstVersionQuatreNumerosHaute answer as
  // the running one. Asking for the version already running therefore switches the notices off and
  // returns false, without Terminer.
  if (!(AVersion > actuelle) || AVersion.EstVersionQuatreNumerosHaute() != actuelle.EstVersionQuatreNumerosHaute()) {
    FClientBasNiveau->SetNotificationMajProgrammee(false);
    return false;
  }
  try {
    const bool disponible = FClientBasNiveau->VersionDisponible(AVersion);
    // Asked before the choice below, so a refusal ends even an automatic run that would have
    // installed nothing.
    VerifierArretPossible();
    if (FClientBasNiveau->GetModeMaj() || !AAutomatique) {
      Installer(AVersion, disponible);
    } else if (FClientBasNiveau->GetParam().MajDemarrage && (disponible || !ASeulementSiDisponible) &&
               !FClientBasNiveau->InstallerVersionAEchoue(AVersion, kIntervalleEchecsInstallationSvcMaj)) {
      Installer(AVersion, disponible);
    }
  } catch (...) {
    if (!AAutomatique) throw;
  }
  return Terminer();
}
