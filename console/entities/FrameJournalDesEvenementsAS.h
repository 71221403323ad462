// The operations journal of a managed web-publication server: the journal
// viewer, its own journal source, reading the pages from the server's remote
// journal service, with a check box above it that switches the server's
// automatic sending of error reports. Without a connection or without the
// journal service the source gives no document and the viewer shows an
// empty page.
#pragma once

#include <cstdint>
#include <vector>

#include "administration/entities/EntiteAdministrable.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "console/journal/FrameJournalDesEvenements.h"
#include "console/main/MoteurAffichageAS.h"
#include "platform/core/ResString.h"
#include "platform/loop/Component.h"

class TGestionServeurAdministre;
class TNVCheckBox;
struct ISessionsClientsHttp;
struct IAttente;

NV_RESOURCESTRING(SEnvoyerRapportsErreurs, u"Envoyer automatiquement les rapports d'erreurs du service à Norvane");
NV_RESOURCESTRING(SConnexionInterrompue, u"Connexion interrompue");

// The category shown when the tab opens.
inline constexpr const char16_t* kCategorieJournalAdmin = u"HIST";
// The functions of the server's interlocutor the journal is asked of.
inline constexpr int32_t kMasqueJournalServiceWeb = 256;

// The tab "JOURNALADMIN" of a web-publication server. The two support
// interfaces go unchanged to the viewer's support-mail button.
class TInstanciateurJournalDesEvenements : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurJournalDesEvenements, TInstanciateurFrameAS);

 public:
  TInstanciateurJournalDesEvenements(TGestionServeurAdministre* AEntite, RefPtr<ISessionsClientsHttp> ASessions,
                                     RefPtr<IAttente> AAttente, int32_t AMasque);
  // Every category with Shift and Ctrl alone held, else the default ones.
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;
  virtual std::vector<String> CategoriesParDefaut() { return {kCategorieJournalAdmin}; }

 private:
  TGestionServeurAdministre* FEntite;
  RefPtr<ISessionsClientsHttp> FSessions;
  RefPtr<IAttente> FAttente;
  int32_t FMasque;
};

class TFrameJournalDesEvenementsAS
    : public forms::TComposantAvecInterfaces<TFrameJournalDesEvenements, ISourceJournalEvenements, IActualisable> {
  NV_OBJET(TFrameJournalDesEvenementsAS, TFrameJournalDesEvenements);

 public:
  // `ACategories` empty: every category.
  TFrameJournalDesEvenementsAS(TComponent* AOwner, TGestionServeurAdministre* AEntite, ISessionsClientsHttp* ASessions,
                               IAttente* AAttente, int32_t AMasque, const std::vector<String>& ACategories);
  ~TFrameJournalDesEvenementsAS() override;

  // The check box, above the list.
  void CompleterFrame() override;
  // The page read again, then the check box (also the entity's periodic refresh).
  void Actualiser() override;

  // ---- ISourceJournalEvenements: the server's pages; empty without a
  // connection or without its journal service.
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) override;
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) override;

  TNVCheckBox* CaseRapportsErreurs() const { return FCaseRapports; }
  const std::vector<String>& Categories() const { return FCategories; }

 private:
  void ActualiserCase();
  void CaseRapportsClick(TObject* ASender);

  TRefEntite<TGestionServeurAdministre> FEntite;  // nil once the entity goes
  int32_t FMasque = 0;
  std::vector<String> FCategories;
  TNVCheckBox* FCaseRapports = nullptr;
};
