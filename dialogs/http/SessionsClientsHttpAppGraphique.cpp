/*
 * Gives graphical programs the on-screen side of HTTP sessions: a modal configuration dialog, a
 * request for proxy credentials, and a check of Internet access. The check runs the sessions'
 * configuration test behind a wait form and reduces the results to one boolean. On failure it
 * shows a box with HTML advice, and a click on a link there sets a flag that the check reads to
 * open the configuration dialog and test again. Helper objects on the stack undo the temporary
 * state, hiding the wait form or removing the idle service, even when an exception leaves the
 * scope.
 */
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"

#include <algorithm>
#include <memory>

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "controls/dialogs/NVMessages.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/waiting/NVFichePatience.h"
#include "dialogs/http/FicheConfigClientsHttp.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// While the dialog is open, the system's proxy settings are looked at again
// whenever the application is idle.
class TServiceVerificationChangementConfig : public TServiceNorvaneNonReentrant {
 public:
  explicit TServiceVerificationChangementConfig(IConfigClientsHttp* ASessions) : FSessions(ASessions) {}
  bool Executer() override {
    FSessions->VerifierChangementConfig(false);
    return true;
  }

 private:
  // Counted reference, so the configuration stays alive as long as this service does.
  RefPtr<IConfigClientsHttp> FSessions;
};

// Yields an empty name when no application information is registered; the messages are then
// formatted with that empty name.
String NomApplicationHttp() {
  RefPtr<IInformationApplication> info;
  if (TSingletonDictionnaireExtensions::TryGet(info) && info) return info->GetNomApplication();
  return String();
}

// The lambda can capture by reference because TesterAvecPatienceHttp calls it before returning.
TypeTabResultatsTestsConfigClientsHttp TesterAvecPatience(ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  return TesterAvecPatienceHttp(LoadResString(SHttpVerificationConnexion),
                                [&] { return ASessions->TesterConfig(AAttente); });
}

}  // namespace

TypeTabResultatsTestsConfigClientsHttp TesterAvecPatienceHttp(
    const String& ATitre, const std::function<TypeTabResultatsTestsConfigClientsHttp()>& ATest) {
  RefPtr<IProgression> patience;
  try {
    patience = CreerProgressionPatience(TNVPatienceOptions{NVPOInfinie}, ATitre);
  } catch (const Exception&) {
    // no wait form here (a program without its factories): test all the same
  }
  if (patience) patience->Afficher();
  // Hides the wait form once ATest has returned or thrown. It refers to `patience`, so it must be
  // declared after it, and it accepts the null left by a failed creation.
  struct Masquer {
    RefPtr<IProgression>& p;
    ~Masquer() {
      if (p) p->Masquer();
    }
  } masquer{patience};
  return ATest();
}

void TSessionsClientsHttpAppGraphique::AfficherConfiguration(TControl* AOwner, IAttente* AAttente, bool AProposer) {
  LancerRecherchesAutomatiques();
  RefPtr<TServiceVerificationChangementConfig> service = New<TServiceVerificationChangementConfig>(this);
  TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, true);
  // Declaration order matters here: the dialog is destroyed first, then the service is removed,
  // and only then is the reference behind this raw pointer released.
  struct Retirer {
    IServiceNorvane* s;
    ~Retirer() { TServicesApplication::Enlever(s); }
  } retirer{service.get()};
  auto fiche = std::make_unique<TFicheConfigClientsHttp>(AOwner, this, AAttente, AProposer);
  fiche->ShowModal();
}

// AInfoAuth is written only once the dialog has been accepted; on a refusal it keeps its previous
// content and the result is false.
bool TSessionsClientsHttpAppGraphique::DemanderInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) {
  String login, motDePasse;
  if (!TDlgVerificationMDP::DemanderIdentification(LoadResString(SHttpDemandeAuthentification),
                                                   Format(SHttpAuthentifiezVous, AProxy), u"", login, motDePasse))
    return false;
  AInfoAuth.Identifiant = TypeLoginChiffre::Create(login);
  AInfoAuth.MotDePasse = TypeMotDePasseChiffre::Create(motDePasse);
  return true;
}

TNVInformationProblemeInternet::TNVInformationProblemeInternet(TComponent* AOwner, TNVHTMLViewer* AViewer)
    : TNVInformation(AOwner, AViewer) {
  AViewer->OnBeforeBrowse = TNVHTMLViewerBeforeBrowse(this, &TNVInformationProblemeInternet::SurLien);
}

void TNVInformationProblemeInternet::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVInformation::ChangeScale(M, D, AIsDpiChange);
  auto* viewer = dynamic_cast<TNVCustomHTMLViewer*>(Controle());
  // Equal M and D mean the scale did not change, so the current layout is kept.
  if (!viewer || M == D) return;
  // Sizes are computed from the 96 PPI design values rather than from the current width, so
  // rounding does not build up over successive changes. At 144 PPI the width is 825.
  const int largeur = MulDiv(550, CurrentPPI(), 96);
  viewer->SetBounds(viewer->Left(), viewer->Top(), largeur, viewer->Height());
  TRect taille;
  viewer->CalculerTailleDocument(taille, largeur);
  // The height follows the text measured at the new width, within scaled bounds: at 144 PPI, 60 to
  // 600, so a text 700 high gets 600.
  const int hauteur = std::min(std::max(taille.Height(), MulDiv(40, CurrentPPI(), 96)), MulDiv(400, CurrentPPI(), 96));
  viewer->SetBounds(viewer->Left(), viewer->Top(), largeur, hauteur);
  viewer->Relayout(0);
  SetTailleControle(viewer->Width(), viewer->Height());
}

void TNVInformationProblemeInternet::SurLien(TNVCustomHTMLViewer*, THtmlContent*, bool& AExecuter) {
  // Cancels the navigation, so the link's target is never opened; the flag and the modal result
  // carry the click back to VerifierAccesInternet.
  AExecuter = false;
  FDemandeConfiguration = true;
  SetModalResult(mrOk);
}

TNVHTMLViewer* CreerVueProblemeInternet(StringView ANomApplication) {
  auto* viewer = new TNVHTMLViewer(nullptr);
  // Laid out at its final width from the start.
  viewer->SetBounds(0, 0, 550, 400);
  viewer->SetHTML(TexteProblemeInternet(ANomApplication));
  TRect taille;
  viewer->CalculerTailleDocument(taille, 550);
  // The initial height of 400 was provisional. The measured one is kept between 40 and 400: 250
  // stays 250, while 600 becomes 400.
  viewer->SetBounds(0, 0, 550, std::min(std::max(taille.Height(), 40), 400));
  return viewer;
}

String TexteProblemeInternet(StringView ANomApplication) {
  const String nom(ANomApplication);
  auto item = [](const String& ATexte) { return u"<li style=\"margin-bottom: 10px\">" + ATexte + u"</li>"; };
  String html = u"<b>" + Format(SHttpAccesInternetKo, nom) + u"</b><br/>";
  html += u"<ul style=\"list-style-type: '- '; text-align: justify\">";
  // The href is only there to make the text clickable, since SurLien handles a click without
  // looking at the target.
  html += item(LoadResString(SHttpConseilTester) + u"\"<a href=\"ConfHtml\">" + LoadResString(SHttpConseilMenu) +
               u"</a>\"<br/>" + LoadResString(SHttpConseilProxy));
  html += item(LoadResString(SHttpConseilMisesAJour));
  html += item(Format(SHttpConseilAntivirus, nom));
  html += item(Format(SHttpConseilPareFeu, nom));
  html += item(LoadResString(SHttpConseilPareFeuReseau));
  html += u"</ul>";
  return html;
}

bool VerifierAccesInternet(ISessionsClientsHttp* ASessions, IAttente* AAttente, int32_t AProtocoles,
                           int32_t AOptions, const std::function<void()>& ASurSucces) {
  bool acces = false;
  try {
    // Taken before the test, while the wait form is not yet on screen, so that form cannot be
    // picked as the parent.
    TCustomForm* parent = FicheActiveAuPremierPlan(nullptr);
    TypeTabResultatsTestsConfigClientsHttp resultats = TesterAvecPatience(ASessions, AAttente);
    const String nom = NomApplicationHttp();
    // Each bit makes one protocol required: 1 asks for HTTP alone, 3 for both HTTP and HTTPS.
    acces = ResultatsAtteignentHttpEtHttps(resultats, (AProtocoles & kAccesInternetHttp) != 0,
                                           (AProtocoles & kAccesInternetHttps) != 0);
    if (acces) {
      if (AOptions & kAccesInternetSignalerSucces)
        AfficherMessageSimple(true, Format(SHttpAccesInternetOk, nom), u"", kGenreInformationOK, 0, nullptr, true,
                              true, 0, 0);
    } else {
      auto* viewer = CreerVueProblemeInternet(nom);
      auto* boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformationProblemeInternet>(parent, viewer);
      std::unique_ptr<TNVInformationProblemeInternet> garde(boite);
      std::unique_ptr<TNVHTMLViewer> gardeViewer(viewer);
      boite->RestituerControleALaFin(nullptr, alNone);
      boite->SetTailleControle(viewer->Width(), viewer->Height());
      boite->SetEmpilable(false);
      boite->AjusterDisposition(false);
      boite->Afficher(true);
      if (boite->DemandeConfiguration()) {
        RefPtr<ISessionsClientsHttpAppGraphique> graphique;
        // Sessions without the graphical interface open no dialog, but the test below is still
        // repeated.
        if (Supports(ASessions, graphique))
          graphique->AfficherConfiguration(parent, AAttente, true);
        resultats = TesterAvecPatience(ASessions, AAttente);
        acces = !ResultatsAvecEchecCommunication(resultats);
      }
    }
    // Reached after a successful first test or a successful retest. An exception thrown by the
    // callback is shown by the handler below, and the result remains true.
    if (acces && ASurSucces) ASurSucces();
  } catch (const Exception& e) {
    AfficherMessageSimple(true, e.Message(), u"", kGenreInformation, 0, nullptr, true, true, 0, 0);
  }
  return acces;
}
