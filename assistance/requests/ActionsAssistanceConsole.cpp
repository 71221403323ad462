#include "assistance/requests/ActionsAssistanceConsole.h"

#include "administration/entities/EntiteAdministrable.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/ProduitsNorvane.h"
#include "application/processes/LancementProcessus.h"
#include "application/settings/OptionsCommunProduits.h"
#include "assistance/contact/InfosNorvane.h"
#include "assistance/requests/CourrierAssistance.h"
#include "assistance/requests/PieceJointeCaptureEcran.h"
#include "assistance/requests/ServiceAccesSiteClient.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"

namespace {

constexpr const char16_t* kDrapeauServiceAssistance = u"ServiceAssistance";
constexpr uint32_t kAffichageNormalPage = 1;

TNVPngImage* ImageAssistance(StringView ANom) { return dynamic_cast<TNVPngImage*>(GetCachedImage(ANom)); }

// Opened by the desktop in a normally shown window owned by the main form.
void OuvrirPage(const String& AUrl) {
  forms::TComponent* proprietaire = forms::Application() ? forms::Application()->MainForm() : nullptr;
  LancerProcessus(AUrl, u"", u"", u"open", false, kAffichageNormalPage, true, proprietaire, nullptr);
}

bool EntiteConnectee(const TypeDonneesActionAssistanceAdminServeur& ADonnees) {
  return ADonnees.EntiteAdministrable && ADonnees.EntiteAdministrable->EstConnecte();
}

bool EntiteDeverrouillee(const TypeDonneesActionAssistanceAdminServeur& ADonnees) {
  return ADonnees.EntiteAdministrable && ADonnees.EntiteAdministrable->Deverrouiller();
}

String CodePays(const TypeDonneesActionAssistanceCP& ADonnees) {
  return ADonnees.InformationApplication ? CodePaysDistribution(ADonnees.InformationApplication->GetPaysDistribution())
                                         : String();
}

}  // namespace

// ---- Answers

TAAS_AccederForumDiscussionCP::TAAS_AccederForumDiscussionCP(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TActionReponse(LoadResString(ActionsAssistanceCP_RS_TitreAccederForumDiscussion),
                     ImageAssistance(u"AssistanceForum"), false, forms::clNone),
      FDonneesCP(ADonneesCP) {}

TypeGenreVisibiliteActionAssistance TAAS_AccederForumDiscussionCP::Visibilite() {
  return OptionsCommunProduits.DemandeAccesForum.actif ? GVAA_Visible : GVAA_Invisible;
}

TAAS_AccederSiteNorvaneCP::TAAS_AccederSiteNorvaneCP(const TypeDonneesActionAssistanceCP& ADonneesCP,
                                                     const String& ACaption, TNVPngImage* AImg)
    : TActionReponse(ACaption, AImg, false, forms::clNone), FDonneesCP(ADonneesCP) {}

String TAAS_AccederSiteNorvaneCP::Url() const {
  IInformationApplication* info = FDonneesCP.InformationApplication.get();
  if (!info) return String();
  return UrlRedirectionSite(info->GetProduit(), info->GetVersion(), info->GetPaysDistribution(), FPage,
                            LoadResString(SLangueTextesIntegresCode2), kDrapeauServiceAssistance);
}

void TAAS_AccederSiteNorvaneCP::Execute() { OuvrirPage(Url()); }

TAAS_AccederAideEnLigne::TAAS_AccederAideEnLigne(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TAAS_AccederSiteNorvaneCP(ADonneesCP, LoadResString(ActionsAssistanceCP_RS_ReponseAideEnLigne),
                                ImageAssistance(u"AssistanceAide")) {
  FPage = u"AssistanceAideEnLigne";
}

TAAS_AccederFaq::TAAS_AccederFaq(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TAAS_AccederSiteNorvaneCP(ADonneesCP, LoadResString(ActionsAssistanceCP_RS_ReponseFAQ),
                                ImageAssistance(u"AssistanceFAQ")) {
  FPage = u"AssistanceFaq";
}

TAAS_AccederTutoriels::TAAS_AccederTutoriels(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TAAS_AccederSiteNorvaneCP(ADonneesCP, LoadResString(ActionsAssistanceCP_RS_ReponseTutoriels),
                                ImageAssistance(u"AssistanceTuto")) {
  FPage = u"AssistanceTutoriels";
}

TAAS_AccederDocumentation::TAAS_AccederDocumentation(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TAAS_AccederSiteNorvaneCP(ADonneesCP, LoadResString(ActionsAssistanceCP_RS_ReponseDocumentation),
                                ImageAssistance(u"AssistanceDocumentation")) {
  FPage = u"AssistanceDocumentation";
}

TAAS_AccederRGPD::TAAS_AccederRGPD(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TAAS_AccederSiteNorvaneCP(ADonneesCP, LoadResString(ActionsAssistanceCP_RS_ReponseRGPD),
                                ImageAssistance(u"AssistanceRGPD")) {
  FPage = u"AssistanceRGPD";
}

// ---- Services

TAAS_ContacterParMailCP::TAAS_ContacterParMailCP(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TActionService(LoadResString(ActionsAssistanceCP_RS_TitreContacterParEmail), ImageAssistance(u"AssistanceEmail"),
                     false, static_cast<forms::TColor>(0x1A70C6)),
      FDonneesCP(ADonneesCP) {}

TAAS_ContacterParTelephoneCP::TAAS_ContacterParTelephoneCP(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TActionService(LoadResString(ActionsAssistanceCP_RS_TitreContacterParTelephone),
                     ImageAssistance(u"AssistanceTel"), false, static_cast<forms::TColor>(0x2D7C6D)),
      FDonneesCP(ADonneesCP) {}

TypeGenreVisibiliteActionAssistance TAAS_ContacterParTelephoneCP::Visibilite() {
  if (FDonneesCP.NumeroClient.empty() || !FDonneesCP.InformationApplication) return GVAA_Invisible;
  switch (FDonneesCP.InformationApplication->GetPaysDistribution()) {
    case FRANCE:
    case ITALIE:
    case SUISSE:
      return GVAA_Visible;
    default:
      return GVAA_Invisible;
  }
}

void TAAS_ContacterParTelephoneCP::Execute() {
  IInformationApplication* info = FDonneesCP.InformationApplication.get();
  if (!info) return;
  RefPtr<TServiceDemandeRappelTelephonique> service = New<TServiceDemandeRappelTelephonique>(
      FDonneesCP.SessionsHttp, New<TExploitationReponseAccesSiteClientGraphique>());
  service->DemanderRappel(FDonneesCP.NumeroClient, CodePays(FDonneesCP), info->GetCodeProduit(), info->GetVersion());
}

TAAS_AccesTelechargementMiseAJour::TAAS_AccesTelechargementMiseAJour(const TypeDonneesActionAssistanceCP& ADonneesCP)
    : TActionService(LoadResString(ActionsAssistanceCP_RS_TelechargerMiseAJour),
                     ImageAssistance(u"AssistanceTelechargement"), false, static_cast<forms::TColor>(0x158CBC)),
      FDonneesCP(ADonneesCP) {}

String TAAS_AccesTelechargementMiseAJour::Url() const {
  String url;
  if (FDonneesCP.InformationApplication)
    UrlTelechargementMiseAJour(url, FDonneesCP.InformationApplication.get(), kDrapeauServiceAssistance);
  return url;
}

void TAAS_AccesTelechargementMiseAJour::Execute() { OuvrirPage(Url()); }

// ---- On a managed entity

TAAS_AccederForumDiscussionAdminServeur::TAAS_AccederForumDiscussionAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonneesCP, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdminServeur)
    : TAAS_AccederForumDiscussionCP(ADonneesCP), FDonneesAdminServeur(ADonneesAdminServeur) {}

TypeGenreVisibiliteActionAssistance TAAS_AccederForumDiscussionAdminServeur::Visibilite() {
  const TypeGenreVisibiliteActionAssistance v = TAAS_AccederForumDiscussionCP::Visibilite();
  return v == GVAA_Visible && !EntiteConnectee(FDonneesAdminServeur) ? GVAA_Invisible : v;
}

void TAAS_AccederForumDiscussionAdminServeur::Execute() {
  if (!EntiteDeverrouillee(FDonneesAdminServeur)) return;
  IInformationApplication* info = FDonneesCP.InformationApplication.get();
  if (!info) return;
  RefPtr<TServiceDemandeAccesForum> service =
      New<TServiceDemandeAccesForum>(FDonneesCP.SessionsHttp, New<TExploitationReponseAccesSiteClientGraphique>());
  service->DemanderAcces(FDonneesCP.NumeroClient, CodePays(FDonneesCP), info->GetCodeProduit(), info->GetVersion(),
                         true);
}

TAAS_ContacterParMailAdminServeur::TAAS_ContacterParMailAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonneesCP, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdminServeur)
    : TAAS_ContacterParMailCP(ADonneesCP), FDonneesAdminServeur(ADonneesAdminServeur) {}

TypeGenreVisibiliteActionAssistance TAAS_ContacterParMailAdminServeur::Visibilite() {
  return EntiteConnectee(FDonneesAdminServeur) ? GVAA_Visible : GVAA_Invisible;
}

void TAAS_ContacterParMailAdminServeur::EnvoyerCourrier(const RefPtr<IPieceJointeCourrierAssistance>& ACapture) {
  TCourrierAssistanceUtile::Lancer(FDonneesCP.InformationApplication.get(), FDonneesCP.SessionsHttp.get(),
                                   FDonneesCP.Attente.get(), nullptr, nullptr,
                                   TypePiecesJointesCourrierAssistance{ACapture}, objSansBaseJointe);
}

void TAAS_ContacterParMailAdminServeur::Execute() {
  EnvoyerCourrier(RefPtr<IPieceJointeCourrierAssistance>(New<TPieceJointeCaptureEcran>()));
}

void TAAS_ContacterParMailAdminServeurTS::Execute() {
  RefPtr<IPieceJointeCourrierAssistance> capture(New<TPieceJointeCaptureEcran>());
  if (!EntiteDeverrouillee(FDonneesAdminServeur)) return;
  EnvoyerCourrier(capture);
}

TAAS_ContacterParTelephoneAdminServeur::TAAS_ContacterParTelephoneAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonneesCP, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdminServeur)
    : TAAS_ContacterParTelephoneCP(ADonneesCP), FDonneesAdminServeur(ADonneesAdminServeur) {}

TypeGenreVisibiliteActionAssistance TAAS_ContacterParTelephoneAdminServeur::Visibilite() {
  const TypeGenreVisibiliteActionAssistance v = TAAS_ContacterParTelephoneCP::Visibilite();
  return v == GVAA_Visible && !EntiteConnectee(FDonneesAdminServeur) ? GVAA_Invisible : v;
}

void TAAS_ContacterParTelephoneAdminServeur::Execute() {
  if (!EntiteDeverrouillee(FDonneesAdminServeur)) return;
  TAAS_ContacterParTelephoneCP::Execute();
}

// ---- Providers

TFournisseurActionsAssistanceConsole::TFournisseurActionsAssistanceConsole(TEntiteAdministrable* AEntite,
                                                                           const String& ANomLogo)
    : TAvecInterfaces(true), FNomLogo(ANomLogo) {
  if (AEntite) FDonneesCP.InformationApplication = AEntite->InformationApplication();
  RefPtr<IAttente> attente;
  if (TSingletonDictionnaireExtensions::TryGet(attente)) FDonneesCP.Attente = attente;
  RefPtr<ISessionsClientsHttp> sessions;
  if (TSingletonDictionnaireExtensions::TryGet(sessions)) FDonneesCP.SessionsHttp = sessions;
  FDonneesCP.EnModeClient = false;
  FDonneesAdminServeur.EntiteAdministrable = AEntite;
}

TFournisseurActionsAssistanceAdminServeurTS::TFournisseurActionsAssistanceAdminServeurTS(TEntiteAdministrable* AEntite,
                                                                                         const String& ANomLogo)
    : TFournisseurActionsAssistanceConsole(AEntite, ANomLogo) {}

TActionsAssistance<TActionReponse> TFournisseurActionsAssistanceAdminServeurTS::GetReponses() {
  TActionsAssistance<TActionReponse> r;
  r.push_back(std::make_unique<TAAS_AccederForumDiscussionAdminServeurTS>(FDonneesCP, FDonneesAdminServeur));
  r.push_back(std::make_unique<TAAS_AccederAideEnLigne>(FDonneesCP));
  r.push_back(std::make_unique<TAAS_AccederFaq>(FDonneesCP));
  r.push_back(std::make_unique<TAAS_AccederTutoriels>(FDonneesCP));
  r.push_back(std::make_unique<TAAS_AccederDocumentation>(FDonneesCP));
  r.push_back(std::make_unique<TAAS_AccederRGPD>(FDonneesCP));
  return r;
}

TActionsAssistance<TActionService> TFournisseurActionsAssistanceAdminServeurTS::GetServices() {
  TActionsAssistance<TActionService> r;
  r.push_back(std::make_unique<TAAS_ContacterParMailAdminServeurTS>(FDonneesCP, FDonneesAdminServeur));
  r.push_back(std::make_unique<TAAS_ContacterParTelephoneAdminServeur>(FDonneesCP, FDonneesAdminServeur));
  r.push_back(std::make_unique<TAAS_AccesTelechargementMiseAJour>(FDonneesCP));
  return r;
}

TActionsAssistance<TActionReponse> TFournisseurActionsAssistanceListeServeursADistance::GetReponses() {
  TActionsAssistance<TActionReponse> r;
  r.push_back(std::make_unique<TAAS_AccederAideEnLigne>(FDonneesCP));
  r.push_back(std::make_unique<TAAS_AccederFaq>(FDonneesCP));
  r.push_back(std::make_unique<TAAS_AccederTutoriels>(FDonneesCP));
  r.push_back(std::make_unique<TAAS_AccederDocumentation>(FDonneesCP));
  r.push_back(std::make_unique<TAAS_AccederRGPD>(FDonneesCP));
  return r;
}

TActionsAssistance<TActionService> TFournisseurActionsAssistanceListeServeursADistance::GetServices() {
  TActionsAssistance<TActionService> r;
  r.push_back(std::make_unique<TAAS_ContacterParMailAdminServeur>(FDonneesCP, FDonneesAdminServeur));
  r.push_back(std::make_unique<TAAS_AccesTelechargementMiseAJour>(FDonneesCP));
  return r;
}
