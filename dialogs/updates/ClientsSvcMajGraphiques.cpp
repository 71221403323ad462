/*
 * Adds the user's side to the update client: questions, messages, the launch of another version
 * and the end of this program. A check or a proposal notes the best version, makes sure the
 * program may stop, asks the user, then downloads if needed and installs. Failures on that path
 * travel as exceptions to AfficherErreurMaj, and Terminer turns the state of the stop into the
 * result. That state, GetArretPourMajDemande, is shared by the whole flow and read afresh at each
 * question or message, since it can change during a remote call.
 */
#include "dialogs/updates/ClientsSvcMajGraphiques.h"

#include <filesystem>
#include <system_error>

#include "application/information/InfosVersionExecutable.h"
#include "application/objects/MessageSimple.h"
#include "application/processes/LancementProcessus.h"
#include "application/update/ErreursSvcMaj.h"
#include "controls/edits/I_Saisies.h"
#include "controls/input/FrameAfficHtml.h"
#include "controls/waiting/PatienceInterlocuteur.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "serialisation/objects/ExceptionSerialisable.h"

namespace {

constexpr int32_t kReponseAnnulerSvcMaj = 2;  // mrCancel

const char16_t* const kRetourLigneSvcMaj = u"\r\n";

// The proxy's page carried by an error, directly or among its sub-results.
bool PageProxyDeLErreur(IResultat* AResultat, String& AContenu) {
  if (!AResultat) return false;
  RefPtr<IErreurTypeMimeNonValide> mime;
  if (Supports(AResultat, mime)) {
    AContenu = mime->GetContenu();
    return true;
  }
  // The loop does not recurse: it looks at the results this call lists, and the first one that
  // supports the interface gives the page.
  for (const RefPtr<IResultat>& r : AResultat->GetTousLesResultats()) {
    if (Supports(r.get(), mime)) {
      AContenu = mime->GetContenu();
      return true;
    }
  }
  return false;
}

}  // namespace

String RacineInstallationParDefaut() {
  // The program's folder, then the one above it.
  String dossier = ExtraireDossier(NomFichierExecutable());
  while (dossier.size() > 1 && dossier.back() == u'/') dossier.pop_back();
  // With a trailing slash left on, this second call could give back the same folder instead of its
  // parent. The loop above stops at one character so that a bare "/" is not emptied.
  return ExtraireDossier(dossier);
}

// Returns the resolved path rather than a plain yes, so that the caller starts exactly the file
// that was compared with the root.
String VerifierProgrammeSousRacine(StringView AChemin, StringView ARacine) {
  namespace fs = std::filesystem;
  // Always throws; it is declared as returning String only so that each test can end with "return
  // refuser()".
  const auto refuser = [&]() -> String {
    throw Exception(Format(LoadResString(SProgrammeHorsInstallationSvcMaj), {String(AChemin), String(ARacine)}));
  };
  const std::string chemin = CheminNatif(AChemin);
  const std::string racine = CheminNatif(ARacine);
  // Relative paths would depend on the current folder: only absolute ones.
  if (chemin.empty() || racine.empty() || chemin.front() != '/' || racine.front() != '/') return refuser();
  // With an error code, canonical reports a missing file here instead of throwing its own
  // exception, so that case ends in the same refusal as the others.
  std::error_code ec;
  const fs::path programme = fs::canonical(chemin, ec);
  if (ec || !fs::is_regular_file(programme, ec)) return refuser();
  const fs::path dossier = fs::canonical(racine, ec);
  if (ec || !fs::is_directory(dossier, ec)) return refuser();
  // Component by component: "/opt/norvane2" is not under "/opt/norvane".
  auto p = programme.begin();
  // With the root "/opt/norvane" and the program "/opt/norvane/5/app", the components "/", "opt"
  // and "norvane" match and p stops on "5", which is what lies below the root.
  for (auto r = dossier.begin(); r != dossier.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == programme.end() || *p != *r) return refuser();
  }
  // Nothing left after the root's components means that the path is the root itself, not something
  // under it.
  if (p == programme.end()) return refuser();
  return CheminDepuisNatif(programme.string());
}

// ---------------------------------------------------------------------------

TClientBasNiveauSvcMajGraphique::TClientBasNiveauSvcMajGraphique(
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<IAttente> AAttente,
    RefPtr<IPersistanceParametresApplicatifPartages> APersistance,
    RefPtr<ISourceChangementConfigHttpSvcMaj> ASessionsHttp, const TypeParamClientSvcMaj& AParamDefaut,
    RefPtr<IInfoServiceNTSvcMaj> AInfoServiceNT, bool ADemarrer, const TypeVersion& AVersionReinitialisation,
    TypeOptionsClientSvcMaj AOptions)
    : TClientBasNiveauSvcMaj(std::move(AInformationApplication), std::move(AAttente), std::move(APersistance),
                             std::move(ASessionsHttp), AParamDefaut,
                             RefPtr<IGestionAttenteMaxInterlocuteur>(New<TPatienceInterlocuteur>(false).get()),
                             std::move(AInfoServiceNT), ADemarrer, AVersionReinitialisation, std::move(AOptions)) {}

bool TClientBasNiveauSvcMajGraphique::ArretPossible(bool ADemandeParService, String& ARaisonRefus) {
  // Tested before the question, so that the user is not asked about a stop that the open edit
  // would refuse anyway.
  if (TSingletonGestionSaisies::EstEnSaisie()) {
    ARaisonRefus = LoadResString(SSaisieEnCoursSvcMaj);
    return false;
  }
  // The question is put only for a request of the service, and no longer once the stop has been
  // ordered.
  if (ADemandeParService && !GetArretPourMajDemande()) {
    const int32_t reponse =
        AfficherMessageSimpleAvecDelai(LoadResString(SDemandeArretSvcMaj), u"", kDelaiDemandeArretSvcMajMs,
                                       kGenreConfirmation, kBoutonOui | kBoutonAnnuler, true, kFileNon, 0);
    // Only Cancel refuses here. With any other answer the base class still has the last word.
    if (reponse == kReponseAnnulerSvcMaj) {
      ARaisonRefus = LoadResString(SInstallationAnnuleeSvcMaj);
      return false;
    }
  }
  return TClientBasNiveauSvcMaj::ArretPossible(ADemandeParService, ARaisonRefus);
}

// ---------------------------------------------------------------------------

TClientSvcMajGraphique::TClientSvcMajGraphique(RefPtr<IClientBasNiveauSvcMaj> AClientBasNiveau,
                                               String ARacineInstallation)
    : TClientSvcMaj(std::move(AClientBasNiveau)),
      FRacineInstallation(ARacineInstallation.empty() ? RacineInstallationParDefaut()
                                                      : std::move(ARacineInstallation)) {}

// Anything but an explicit Yes counts as a refusal.
bool TClientSvcMajGraphique::Confirmer(StringView AMessage) {
  if (FClientBasNiveau->GetArretPourMajDemande()) return false;
  return DemanderConfirmation(AMessage) == kReponseOui;
}

void TClientSvcMajGraphique::Informer(StringView AMessage) {
  if (FClientBasNiveau->GetArretPourMajDemande()) return;
  AfficherInformation(AMessage);
}

void TClientSvcMajGraphique::AfficherErreurMaj(const std::exception_ptr& AErreur) {
  // Stopping for the update: the service is gone on purpose, nothing to say.
  if (FClientBasNiveau->GetArretPourMajDemande()) return;
  try {
    // Throwing the stored exception again is the way to sort it by type. Anything that is neither
    // an Exception nor a std::exception goes through to the caller.
    std::rethrow_exception(AErreur);
  } catch (const EAbort&) {
    // Leaves the calling method as well, so Terminer is not reached after an abort.
    throw;
  } catch (const Exception& e) {
    String page;
    // Only an EResultat carries a result in which a proxy's page can be found; other errors show
    // their message alone.
    const auto* resultat = dynamic_cast<const EResultat*>(&e);
    if (resultat && PageProxyDeLErreur(resultat->Resultat().get(), page)) {
      AfficherErreurHtml(LoadResString(SMajImpossibleSvcMaj), LoadResString(SProxyEmpecheMajSvcMaj), e.Message(),
                         page);
    } else {
      Informer(e.Message());
    }
  } catch (const std::exception& e) {
    Informer(FromUtf8(e.what()));
  }
}

void TClientSvcMajGraphique::VerifierArretPossible() {
  String raison;
  // A refusal becomes an exception, so its reason is shown by the caller's catch block, through
  // AfficherErreurMaj.
  if (!FClientBasNiveau->ArretPossiblePourDemandeMaj(raison)) throw Exception(raison);
}

void TClientSvcMajGraphique::Installer(const TypeVersion& AVersion, bool ADisponible) {
  // The download comes before the question about the other copies: a No there leaves the version
  // downloaded but not installed. Confirmer also answers no if the stop was ordered during the
  // download.
  if (!ADisponible) FClientBasNiveau->TelechargerVersion(AVersion);
  if (FClientBasNiveau->NombreAutresClientsDeMemeExecutable() > 0) {
    const String nom = FClientBasNiveau->GetInformationApplication()->GetNomApplication();
    if (!Confirmer(Format(LoadResString(SLancePlusieursFoisSvcMaj), {nom}))) return;
  }
  FClientBasNiveau->InstallerVersion(AVersion);
}

bool TClientSvcMajGraphique::Terminer() {
  const bool arret = FClientBasNiveau->GetArretPourMajDemande();
  // Set only when the program goes on running; once the stop is ordered the setting is left as it
  // was.
  if (!arret) FClientBasNiveau->SetNotificationMajProgrammee(true);
  return arret;
}

bool TClientSvcMajGraphique::MettreAJourDerniereVersion(bool AAutomatique) {
  try {
    const TypeVersion actuelle = FClientBasNiveau->GetInformationApplication()->GetVersion();
    const TypeVersion derniere = FClientBasNiveau->ChercherDerniereVersionEx(!AAutomatique);
    // Noted before the setting is tested, so the version found is known even when an automatic
    // check proposes nothing.
    FClientBasNiveau->SetMeilleureVersion(derniere);
    // An automatic check goes further only with MajDemarrage; one that the user asked for always
    // does.
    if (!AAutomatique || FClientBasNiveau->GetParam().MajDemarrage) {
      if (derniere > actuelle) {
        const bool disponible = FClientBasNiveau->VersionDisponible(derniere);
        // Before the question, so that the user does not accept an installation which would then
        // be refused.
        VerifierArretPossible();
        if (Confirmer(LoadResString(disponible ? SInstallerVersionDisponibleSvcMaj : STelechargerInstallerSvcMaj)))
          Installer(derniere, disponible);
      } else if (!AAutomatique) {
        Informer(LoadResString(SDejaDerniereVersionSvcMaj));
      }
    }
  } catch (...) {
    AfficherErreurMaj(std::current_exception());
  }
  return Terminer();
}

bool TClientSvcMajGraphique::ProposerVersion(const TypeVersion& AVersion, bool AConnexionPossible, bool AAutomatique) {
  FClientBasNiveau->SetMeilleureVersion(AVersion);
  const TypeVersion actuelle = FClientBasNiveau->GetInformationApplication()->GetVersion();
  // With 5.2 running, 5.3 is proposed, while 5.2 and 6.0 both end here.
  if (!(AVersion > actuelle) || AVersion.VersionMajeure() != actuelle.VersionMajeure()) {
    FClientBasNiveau->SetNotificationMajProgrammee(false);
    if (!AAutomatique) Informer(LoadResString(SDejaDerniereVersionSvcMaj));
    return false;
  }
  try {
    const bool sauterAutomatique = AAutomatique && !FClientBasNiveau->GetParam().MajDemarrage;
    const bool disponible = FClientBasNiveau->VersionDisponible(AVersion);
    VerifierArretPossible();
    const String question = LoadResString(disponible ? SInstallerVersionDisponibleSvcMaj : STelechargerInstallerSvcMaj);
    // When the connection is possible, an automatic proposal asks only if MajDemarrage is set and
    // the version is already available. When it is not, the question is put in every case, because
    // this version cannot connect.
    bool continuer;
    if (AConnexionPossible)
      continuer = !sauterAutomatique && (!AAutomatique || disponible) && Confirmer(question);
    else
      continuer = Confirmer(LoadResString(SConnexionImpossibleVersionSvcMaj) + kRetourLigneSvcMaj + question);
    if (continuer) Installer(AVersion, disponible);
  } catch (...) {
    AfficherErreurMaj(std::current_exception());
  }
  return Terminer();
}

// Has no catch block, unlike the two methods above: errors reach the caller.
bool TClientSvcMajGraphique::ProposerVersionCompatible(const TypeVersion& AVersion) {
  String chemin = FClientBasNiveau->LaVersionEstInstallee(AVersion);
  if (!chemin.empty()) {
    Informer(LoadResString(SConnexionImpossibleVersionSvcMaj) + kRetourLigneSvcMaj +
             LoadResString(SVersionCompatibleLanceeSvcMaj));
    // Launched before this program is ended: if the launch raises, the user keeps a running
    // program.
    LancerProgramme(chemin);
    TerminerApplication();
    return true;
  }
  TypeOptionsLibelleApplication style;
  style.Include(olaAvecGenre);
  const String libelle = FClientBasNiveau->GetInformationApplication()->LibelleApplicationVersion(AVersion, 4, style);
  if (!Confirmer(LoadResString(SConnexionImpossibleVersionSvcMaj) + kRetourLigneSvcMaj + kRetourLigneSvcMaj +
                 Format(LoadResString(SInstallerVersionCompatibleSvcMaj), {libelle})))
    return false;
  chemin = FClientBasNiveau->InstallerVersionMajeure(AVersion);
  // With an empty path nothing is started or ended from here, and the result is still true.
  if (!chemin.empty()) {
    LancerProgramme(chemin);
    TerminerApplication();
  }
  return true;
}

void TClientSvcMajGraphique::LancerProgramme(const String& AChemin) {
  const String programme = VerifierProgrammeSousRacine(AChemin, FRacineInstallation);
  // Starts the resolved path, not the one received, with the program's own folder as working
  // folder.
  LancerProcessus(programme, u"", ExtraireDossier(programme), u"open", false, SW_SHOWNORMAL, true, nullptr, nullptr);
}

void TClientSvcMajGraphique::TerminerApplication() {
  if (forms::TApplication* application = forms::Application()) application->Terminate();
}
