// The console's assistance actions: pages of the maker's web site, the
// discussion forum, a support request by e-mail, a telephone call-back and
// the download of the latest update; and the two providers that the banners
// of the tiles hand to the "Assistance" window, one for the managed servers
// and one for the list of remote servers.
#pragma once

#include "application/information/I_InformationApplication.h"
#include "assistance/actions/ActionsAssistance.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/I_Attente.h"
#include "assistance/requests/I_PieceJointeCourrierAssistance.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/ResString.h"

class TEntiteAdministrable;

NV_RESOURCESTRING(ActionsAssistanceCP_RS_TitreAccederForumDiscussion, u"Forum de discussion");
NV_RESOURCESTRING(ActionsAssistanceCP_RS_ReponseAideEnLigne, u"Base de connaissances");
NV_RESOURCESTRING(ActionsAssistanceCP_RS_ReponseFAQ, u"FAQ");
NV_RESOURCESTRING(ActionsAssistanceCP_RS_ReponseTutoriels, u"Tutoriels vidéos");
NV_RESOURCESTRING(ActionsAssistanceCP_RS_ReponseDocumentation, u"Documentation");
NV_RESOURCESTRING(ActionsAssistanceCP_RS_ReponseRGPD, u"RGPD");
NV_RESOURCESTRING(ActionsAssistanceCP_RS_TitreContacterParEmail, u"Contacter l'assistance par Email");
NV_RESOURCESTRING(ActionsAssistanceCP_RS_TitreContacterParTelephone, u"Etre contacté par téléphone");
NV_RESOURCESTRING(ActionsAssistanceCP_RS_TelechargerMiseAJour, u"Télécharger la mise à jour");

// What every console action is given; the interfaces may be nil.
struct TypeDonneesActionAssistanceCP {
  bool EnModeClient = false;
  RefPtr<IInterface> InfosLancementApplicatif;
  RefPtr<IAttente> Attente;
  RefPtr<IInterface> ConsultationEtatModeExclusif;
  RefPtr<IInformationApplication> InformationApplication;
  // The institution's customer number at the maker; empty when unknown.
  String NumeroClient;
  RefPtr<ISessionsClientsHttp> SessionsHttp;
  RefPtr<IInterface> GestionTraitementDiffere;
  RefPtr<IInterface> AccesseurSessionUtilisateur;
};

struct TypeDonneesActionAssistanceAdminServeur {
  TEntiteAdministrable* EntiteAdministrable = nullptr;  // not owned
};

class TAAS_AccederForumDiscussionCP : public TActionReponse {
 public:
  explicit TAAS_AccederForumDiscussionCP(const TypeDonneesActionAssistanceCP& ADonneesCP);
  // Shown when the forum option of the products is on.
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  void Execute() override {}

 protected:
  TypeDonneesActionAssistanceCP FDonneesCP;
};

// A page of the maker's web site, through its redirection page.
class TAAS_AccederSiteNorvaneCP : public TActionReponse {
 public:
  TAAS_AccederSiteNorvaneCP(const TypeDonneesActionAssistanceCP& ADonneesCP, const String& ACaption,
                            TNVPngImage* AImg);
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  void Execute() override;
  // The address opened.
  String Url() const;
  const String& Page() const { return FPage; }

 protected:
  TypeDonneesActionAssistanceCP FDonneesCP;
  String FPage;
};

class TAAS_AccederAideEnLigne : public TAAS_AccederSiteNorvaneCP {
 public:
  explicit TAAS_AccederAideEnLigne(const TypeDonneesActionAssistanceCP& ADonneesCP);
};
class TAAS_AccederFaq : public TAAS_AccederSiteNorvaneCP {
 public:
  explicit TAAS_AccederFaq(const TypeDonneesActionAssistanceCP& ADonneesCP);
};
class TAAS_AccederTutoriels : public TAAS_AccederSiteNorvaneCP {
 public:
  explicit TAAS_AccederTutoriels(const TypeDonneesActionAssistanceCP& ADonneesCP);
};
class TAAS_AccederDocumentation : public TAAS_AccederSiteNorvaneCP {
 public:
  explicit TAAS_AccederDocumentation(const TypeDonneesActionAssistanceCP& ADonneesCP);
};
class TAAS_AccederRGPD : public TAAS_AccederSiteNorvaneCP {
 public:
  explicit TAAS_AccederRGPD(const TypeDonneesActionAssistanceCP& ADonneesCP);
};

class TAAS_ContacterParMailCP : public TActionService {
 public:
  explicit TAAS_ContacterParMailCP(const TypeDonneesActionAssistanceCP& ADonneesCP);

 protected:
  TypeDonneesActionAssistanceCP FDonneesCP;
};

class TAAS_ContacterParTelephoneCP : public TActionService {
 public:
  explicit TAAS_ContacterParTelephoneCP(const TypeDonneesActionAssistanceCP& ADonneesCP);
  // A known customer in France, Italy or Switzerland.
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // The call-back request; its answer comes later, in the main loop.
  void Execute() override;

 protected:
  TypeDonneesActionAssistanceCP FDonneesCP;
};

class TAAS_AccesTelechargementMiseAJour : public TActionService {
 public:
  explicit TAAS_AccesTelechargementMiseAJour(const TypeDonneesActionAssistanceCP& ADonneesCP);
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  void Execute() override;
  String Url() const;

 protected:
  TypeDonneesActionAssistanceCP FDonneesCP;
};

class TAAS_AccederForumDiscussionAdminServeur : public TAAS_AccederForumDiscussionCP {
 public:
  TAAS_AccederForumDiscussionAdminServeur(const TypeDonneesActionAssistanceCP& ADonneesCP,
                                          const TypeDonneesActionAssistanceAdminServeur& ADonneesAdminServeur);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // After a login on the managed server: the forum access request.
  void Execute() override;

 protected:
  TypeDonneesActionAssistanceAdminServeur FDonneesAdminServeur;
};

class TAAS_ContacterParMailAdminServeur : public TAAS_ContacterParMailCP {
 public:
  TAAS_ContacterParMailAdminServeur(const TypeDonneesActionAssistanceCP& ADonneesCP,
                                    const TypeDonneesActionAssistanceAdminServeur& ADonneesAdminServeur);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // The support request, with the clipboard's picture offered.
  void Execute() override;

 protected:
  void EnvoyerCourrier(const RefPtr<IPieceJointeCourrierAssistance>& ACapture);
  TypeDonneesActionAssistanceAdminServeur FDonneesAdminServeur;
};

class TAAS_ContacterParTelephoneAdminServeur : public TAAS_ContacterParTelephoneCP {
 public:
  TAAS_ContacterParTelephoneAdminServeur(const TypeDonneesActionAssistanceCP& ADonneesCP,
                                         const TypeDonneesActionAssistanceAdminServeur& ADonneesAdminServeur);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // After a login on the managed server.
  void Execute() override;

 protected:
  TypeDonneesActionAssistanceAdminServeur FDonneesAdminServeur;
};

class TAAS_AccederForumDiscussionAdminServeurTS : public TAAS_AccederForumDiscussionAdminServeur {
 public:
  using TAAS_AccederForumDiscussionAdminServeur::TAAS_AccederForumDiscussionAdminServeur;
};

class TAAS_ContacterParMailAdminServeurTS : public TAAS_ContacterParMailAdminServeur {
 public:
  using TAAS_ContacterParMailAdminServeur::TAAS_ContacterParMailAdminServeur;
  // The clipboard's picture is taken before the login, which may change it.
  void Execute() override;
};

// The common part of the two providers.
class TFournisseurActionsAssistanceConsole
    : public TAvecInterfaces<TObjetInterfacable, IFournisseurActionsAssistance> {
  NV_CLASSE(TFournisseurActionsAssistanceConsole, TObjetInterfacable);

 public:
  TFournisseurActionsAssistanceConsole(TEntiteAdministrable* AEntite, const String& ANomLogo);
  String GetNomLogo() override { return FNomLogo; }
  TActionsAssistance<TActionQuestion> GetQuestions() override { return {}; }
  TActionsAssistance<TActionFooter> GetFooters() override { return {}; }
  const TypeDonneesActionAssistanceCP& DonneesCP() const { return FDonneesCP; }

 protected:
  String FNomLogo;
  TypeDonneesActionAssistanceCP FDonneesCP;
  TypeDonneesActionAssistanceAdminServeur FDonneesAdminServeur;
};

// The banners of the controller client and of the web-publication service.
class TFournisseurActionsAssistanceAdminServeurTS : public TFournisseurActionsAssistanceConsole {
  NV_CLASSE(TFournisseurActionsAssistanceAdminServeurTS, TFournisseurActionsAssistanceConsole);

 public:
  TFournisseurActionsAssistanceAdminServeurTS(TEntiteAdministrable* AEntite, const String& ANomLogo);
  TActionsAssistance<TActionReponse> GetReponses() override;
  TActionsAssistance<TActionService> GetServices() override;
};

// The banner of the list of remote servers.
class TFournisseurActionsAssistanceListeServeursADistance : public TFournisseurActionsAssistanceConsole {
  NV_CLASSE(TFournisseurActionsAssistanceListeServeursADistance, TFournisseurActionsAssistanceConsole);

 public:
  using TFournisseurActionsAssistanceConsole::TFournisseurActionsAssistanceConsole;
  TActionsAssistance<TActionReponse> GetReponses() override;
  TActionsAssistance<TActionService> GetServices() override;
};
