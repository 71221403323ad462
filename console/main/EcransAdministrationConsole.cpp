/*
 * Gives the managed entities their screens and Windows service actions by passing requests on to
 * the console's dialogs, message boxes and elevated service functions, and puts the object that
 * does so into the extension dictionary. Requests come in through the IEcransAdministration
 * interface; the service actions also look up the wait published at that moment and hand it on.
 * TPublicationEcransConsole ties the dictionary entry to its own lifetime, and the start-up
 * functions keep one such publication in a static holder. The first publication to find the
 * interface unknown owns the entry, and later ones stay inert.
 */
#include "console/main/EcransAdministrationConsole.h"

#include "application/objects/MessageSimple.h"
#include "application/winservices/ImplParametresServiceNT.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/servers/FicheSaisieLibellesServeurAdministre.h"
#include "console/services/ServicesAdminWindows.h"
#include "controls/waiting/NVFichePatience.h"
#include "dialogs/application/NVFicheParametrageNorvane.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "dialogs/passwords/FicheCreationNouvelUtilisateur.h"
#include "drawing/images/NVCurseurs.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"



namespace {

// The main thread's blocking wait, when one is published.
RefPtr<IAttente> AttentePubliee() {
  // Starts null and the result of TryGet is not tested, so callers must accept null as "no wait
  // published".
  RefPtr<IAttente> attente;
  TSingletonDictionnaireExtensions::TryGet(attente);
  return attente;
}

}  // namespace

// The leading :: is needed: without it the name would resolve to this member, which would call
// itself without end. The same holds for the other message methods.
void TEcransAdministrationConsole::AfficherInformation(const String& ATexte, const String& ATitre) {
  ::AfficherInformation(ATexte, ATitre);
}

void TEcransAdministrationConsole::AfficherMessage(const String& ATexte) { ::AfficherMessage(ATexte); }

int32_t TEcransAdministrationConsole::AfficherMessageSimpleAvecDelai(const String& ATexte, const String& ATitre,
                                                                     int32_t ADelai, int32_t AGenre,
                                                                     int32_t ABoutons, int32_t, int32_t AOptions,
                                                                     bool AFormatHTML) {
  // Only the low eight bits are kept, so 0x0103 becomes 0x03; the kind is narrowed in the same way
  // and the buttons to sixteen bits.
  uint8_t options = static_cast<uint8_t>(AOptions);
  // The flag is only ever added: with AFormatHTML false, an HTML bit already present in AOptions
  // stays.
  if (AFormatHTML) options |= kOptionMessageHtml;
  return ::AfficherMessageSimpleAvecDelai(ATexte, ATitre, ADelai, static_cast<uint8_t>(AGenre),
                                          static_cast<uint16_t>(ABoutons), true, kFileDefaut, options);
}

// ALogin and AMotDePasse are written only once the dialog is accepted; on a refusal the caller's
// values are untouched.
bool TEcransAdministrationConsole::SaisirLogin(const String& ACaption, const TypeLoginChiffre& ALoginPropose,
                                               TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse) {
  String propose;
  try {
    // An empty enciphered value is not deciphered at all, and the dialog then opens with an empty
    // login.
    if (!ALoginPropose.FValeurChiffree.empty()) propose = ALoginPropose.GetValeur();
  } catch (const Exception&) {
    // An unreadable proposal is not offered.
  }
  String login, motDePasse;
  if (!TDlgVerificationMDP::DemanderIdentification(ACaption, {}, propose, login, motDePasse)) return false;
  ALogin = TypeLoginChiffre::Create(login);
  AMotDePasse = TypeMotDePasseChiffre::Create(motDePasse);
  // The clear copies go as soon as they are enciphered.
  motDePasse.assign(motDePasse.size(), u'\0');
  return true;
}

bool TEcransAdministrationConsole::SaisirLibellesServeur(String& ANom, String& ADescriptif) {
  // The form has no owner to free it, so the unique_ptr does, on each return and if an exception
  // passes through.
  auto fiche = std::make_unique<TFicheSaisieLibellesServeurAdministre>(nullptr);
  fiche->SetLibelles(ANom, ADescriptif);
  // Both texts serve as input and output: they fill the form, and any result other than mrOk
  // leaves them as they were.
  if (fiche->ShowModal() != forms::mrOk) return false;
  ANom = fiche->GetNom();
  ADescriptif = fiche->GetDescriptif();
  return true;
}

bool TEcransAdministrationConsole::SaisirPremierSuperAdministrateur(
    const String& ATitre, const String& ATexte, int32_t ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
    IInformationApplication* AApplication, String& ANom, String& APrenom, TypeLoginChiffre& ALogin,
    TypeMotDePasseChiffre& AMotDePasse) {
  // The minimum size and the options change places between the two signatures; keep this order
  // when editing either one.
  return TFicheCreationNouvelUtilisateur::DemanderPremierSuperAdministrateur(
      ATitre, ATexte, AOptions, ATailleMin, AApplication, ANom, APrenom, ALogin, AMotDePasse);
}

bool TEcransAdministrationConsole::EditerOptions(const std::vector<TOptionsWrapper*>& AWrappers, const String& ATitre,
                                                 std::vector<String>& AOptionsASauvegarder,
                                                 std::vector<String>& AFichiersASupprimer) {
  return TNVFicheParametrageNorvane::EditerOptionsDifferees(AWrappers, ATitre, AOptionsASauvegarder,
                                                            AFichiersASupprimer);
}

bool TEcransAdministrationConsole::FenetrePrincipaleMinimisee() {
  forms::TApplication* application = forms::Application();
  // With no application object or no main form yet, the answer is false, not an error.
  forms::TCustomForm* principale = application ? application->MainForm() : nullptr;
  return principale && principale->WindowState() == forms::wsMinimized;
}

void TEcransAdministrationConsole::TerminerApplication() {
  if (forms::TApplication* application = forms::Application()) application->Terminate();
}

RefPtr<IProgression> TEcransAdministrationConsole::CreerProgression(TNVPatienceOptions AOptions,
                                                                    const String& ACaption) {
  return CreerProgressionPatience(AOptions, ACaption);
}

bool TEcransAdministrationConsole::AttenteEnCours() {
  RefPtr<IAttente> attente = AttentePubliee();
  return attente && attente->AttenteEnCours();
}

bool TEcransAdministrationConsole::DemarrerServiceWindows(const String& AIdentifiant) {
  // The temporary reference lives until the end of the full expression, so the raw pointer stays
  // valid during the call. Taking the pointer into a local first would lose that hold.
  return ChangerEtatServiceAdminParIdentifiant(AIdentifiant, kEtatServiceDemarre, AttentePubliee().get());
}

bool TEcransAdministrationConsole::ArreterServiceWindows(const String& AIdentifiant) {
  return ChangerEtatServiceAdminParIdentifiant(AIdentifiant, kEtatServiceArrete, AttentePubliee().get());
}

bool TEcransAdministrationConsole::InstallerServiceWindows(const String& AIdentifiant,
                                                           const String& ACheminExecutable) {
  TypeParamGestionServiceWindows param;
  param.Action = GASW_CreationDemarrage;
  param.Identifiant = AIdentifiant;
  // Only an identifier and a path are given here, so the identifier doubles as the title;
  // CreerServiceWindows fills in the other fields.
  param.Titre = AIdentifiant;
  param.Executable = ACheminExecutable;
  return ExecuterActionServiceAdmin(param, false, false, AttentePubliee().get());
}

bool TEcransAdministrationConsole::CreerServiceWindows(IParametresServicesNT* AParametres) {
  if (!AParametres) return false;
  TypeParamGestionServiceWindows param;
  param.Action = GASW_CreationDemarrage;
  param.Identifiant = AParametres->GetIdentifiant();
  param.Titre = AParametres->GetTitreService();
  param.Description = AParametres->GetDescription();
  param.Executable = AParametres->GetExecutable();
  param.LigneDeCommande = AParametres->GetParametresLigneDeCommande();
  param.Dependances = AParametres->GetDependances();
  // Must follow the assignment of Titre: with identifier "SvcA" and title "Serveur A", the
  // application name becomes "Serveur A".
  param.NomApplication = param.Titre;
  // Tested before any service action, so a missing path ends in a message and false, with nothing
  // attempted.
  if (param.Executable.empty()) {
    ::AfficherInformation(LoadResString(SExecutableServiceWindowsNonRenseigne));
    return false;
  }
  // Started at once: the installation's message ("... Vous pouvez le
  // démarrer.") would tell the opposite; the tile shows the service running,
  // and a failure still says why.
  return ExecuterActionServiceAdmin(param, false, true, AttentePubliee().get());
}

bool TEcransAdministrationConsole::SupprimerServiceWindows(const String& AIdentifiant) {
  return ChangerEtatServiceAdminParIdentifiant(AIdentifiant, kEtatServiceSupprime, AttentePubliee().get());
}

TPublicationEcransConsole::TPublicationEcransConsole() {
  // Leaving here keeps FEcrans null, which makes Publiees() false and the destructor do nothing.
  // When start-up has already published, the main window's own publication takes this path, and
  // closing the window leaves the screens available.
  if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IEcransAdministration::IID)) return;
  FEcrans = New<TEcransAdministrationConsole>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IEcransAdministration::IID},
                                                      static_cast<IEcransAdministration*>(FEcrans.get()));
}

TPublicationEcransConsole::~TPublicationEcransConsole() {
  if (!FEcrans) return;
  RefPtr<IEcransAdministration> publiees;
  // The entry is removed only if it is still this object, compared through the same interface cast
  // used to publish it; an entry put there by another owner stays. FEcrans still holds the object
  // during the removal.
  if (TSingletonDictionnaireExtensions::TryGet(publiees) &&
      publiees.get() == static_cast<IEcransAdministration*>(FEcrans.get()))
    TSingletonDictionnaireExtensions::SupprimerExtension(IEcransAdministration::IID);
}

namespace {
std::unique_ptr<TPublicationEcransConsole>& PublicationDemarrage() {
  // Built empty on the first call. If it still holds a publication at process exit, the withdrawal
  // runs during static destruction, which RetirerEcransAdministrationConsole avoids by doing it
  // earlier.
  static std::unique_ptr<TPublicationEcransConsole> publication;
  return publication;
}
}  // namespace

void InstallerEcransAdministrationConsole() {
  // A repeated call changes nothing. The test is on the holder, not on Publiees(): a publication
  // that found screens already there still counts as installed and is not tried again.
  if (!PublicationDemarrage()) PublicationDemarrage() = std::make_unique<TPublicationEcransConsole>();
}

// Harmless when nothing was installed, and a later installation starts afresh.
void RetirerEcransAdministrationConsole() { PublicationDemarrage().reset(); }
