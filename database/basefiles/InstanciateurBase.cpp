/*
 * Ties a base's life cycle to the application's interlocutors and supplies default services to the
 * persistent base. Opening looks for an application interlocutor able to serve the base and lends
 * it the base's serialisation context; closing takes that context back. Publication is a separate
 * path, which links the base's own interlocutor to the application's and is tracked by one
 * pointer, so closing must go through Publier to clear it.
 */
#include "database/basefiles/InstanciateurBase.h"

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "database/basefiles/ContexteSerialisationNetBase.h"
#include "database/bases/SessionDeTravail.h"
#include "database/commands/NetFormatter.h"

TCustomInstanciateurBase::TCustomInstanciateurBase(RefPtr<IInterface> AMemorisationJeton,
                                                   RefPtr<IInterface> ASecondObjet,
                                                   RefPtr<ICibleNotificationsInstanciateur> ACibleNotifications)
    : TAvecInterfaces(true),
      FSecondObjet(std::move(ASecondObjet)),
      FMemorisationJeton(std::move(AMemorisationJeton)),
      FCibleNotifications(std::move(ACibleNotifications)) {}

TCustomInstanciateurBase::~TCustomInstanciateurBase() = default;

void TCustomInstanciateurBase::Publier(TNetBase* ANetBase, bool AAvecInterlocuteurs) {
  // Publishing the current base again, or withdrawing when none is published, does nothing, even
  // if AAvecInterlocuteurs differs from the earlier call.
  if (ANetBase == FBasePubliee) return;
  // Raised before any link or flag is touched. Past this line at most one of the two bases is
  // non-null, so the steps below either withdraw or publish, never both.
  if (FBasePubliee && ANetBase) throw Exception(SPublicationDeuxBases);
  if (AAvecInterlocuteurs) {
    RefPtr<IInterlocuteur> application;
    // The result is ignored on purpose of the null tests below: without an application
    // interlocutor, contexts are still set or cleared and only the linking is skipped.
    GetInterlocuteurApplication(application);
    if (FBasePubliee)
      if (const RefPtr<IInterlocuteur>& ancien = FBasePubliee->GetInterlocuteur()) {
        ancien->SetContexteSerialisation(nullptr);
        if (application) DelierInterlocuteurs(ancien.get(), application.get());
      }
    if (ANetBase)
      if (const RefPtr<IInterlocuteur>& nouveau = ANetBase->GetInterlocuteur()) {
        nouveau->SetContexteSerialisation(ANetBase->GetContexteSerialisation().get());
        if (application) RelierInterlocuteurs(nouveau.get(), application.get());
      }
  }
  // Runs even without interlocutors: the flag and the pointer then change while links and contexts
  // stay as they were.
  if (FBasePubliee) FBasePubliee->SetPubliee(false);
  if (ANetBase) ANetBase->SetPubliee(true);
  FBasePubliee = ANetBase;
}

void TCustomInstanciateurBase::PremiereNotification(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) {
  if (FCibleNotifications) FCibleNotifications->PremiereNotification(ANetBase, AValeur1, AValeur2);
}

void TCustomInstanciateurBase::SecondeNotification(TNetBase* ANetBase, int32_t AValeur1, int32_t AValeur2) {
  if (FCibleNotifications) FCibleNotifications->SecondeNotification(ANetBase, AValeur1, AValeur2);
}

RefPtr<IContexteSerialisation> TCustomInstanciateurBase::CreerContexteSerialisation(TNetBase* ANetBase) {
  return New<TContexteSerialisationNetBase>(FMemorisationJeton, ANetBase);
}

void TCustomInstanciateurBase::ModesOuvertureFichier(std::vector<TypeModeOuvertureFichier>& AModes) {
  AModes = {GOF_LectureEcriture};
}

RefPtr<ISessionDeTravail> TCustomInstanciateurBase::CreerSessionDeTravail(TGestionnaireInvocateursMultiples* AInvocateurs,
                                                                          TNetBase* ANetBase,
                                                                          IControleBase* AControle) {
  // A null base is accepted here and gives a session over a null in-memory base.
  return New<TNetSessionDeTravail>(AInvocateurs, ANetBase ? ANetBase->GetBaseXi() : nullptr,
                                   RefPtr<IInterface>(AControle));
}

void TCustomInstanciateurBase::DetacherBase(TNetBase* ANetBase, int32_t, int32_t) {
  if (ANetBase && ANetBase->GetInterlocuteur()) ANetBase->GetInterlocuteur()->Activer(true);
}

RefPtr<IInterlocuteur> TCustomInstanciateurBase::InterlocuteurServant(TNetBase* ANetBase) {
  // A null base and any non-zero remote-copy kind have no serving interlocutor. The callers rely
  // on this null result to stop before they dereference the base.
  if (!ANetBase || ANetBase->GetGenreCopieDistante() != 0) return nullptr;
  const RefPtr<IInterlocuteur>& propre = ANetBase->GetInterlocuteur();
  // An interlocutor that carries no function is served by none (no peer can meet an empty mask).
  if (propre && propre->GetFonctions() == 0) return nullptr;
  RefPtr<IInterlocuteur> application;
  GetInterlocuteurApplication(application);
  // A base without an interlocutor of its own searches with mask 0, unlike one whose interlocutor
  // has an empty mask, which returned earlier.
  return GetInterlocuteurParFonction(application.get(), propre ? static_cast<uint32_t>(propre->GetFonctions()) : 0u);
}

void TCustomInstanciateurBase::SurOuvertureBase(TNetBase* ANetBase) {
  RefPtr<IInterlocuteur> trouve = InterlocuteurServant(ANetBase);
  // When the search finds the base's own interlocutor, it is not recorded as the publication one;
  // otherwise closing would clear its context as if it had been lent.
  if (!trouve || trouve.get() == ANetBase->GetInterlocuteur().get()) return;
  trouve->SetContexteSerialisation(ANetBase->GetContexteSerialisation().get());
  ANetBase->SetInterlocuteurPublication(trouve.get());
}

void TCustomInstanciateurBase::SurVerrouillageMAJ(TNetBase* ANetBase) {
  RefPtr<IInterlocuteur> trouve = InterlocuteurServant(ANetBase);
  // Only the context is set again here; the publication interlocutor recorded at opening is left
  // unchanged.
  if (trouve && trouve.get() != ANetBase->GetInterlocuteur().get())
    trouve->SetContexteSerialisation(ANetBase->GetContexteSerialisation().get());
}

void TCustomInstanciateurBase::SurFermetureBase(TNetBase* ANetBase, bool) {
  if (!ANetBase) return;
  // Withdrawal comes first, while the base still has its interlocutor and context. FBasePubliee is
  // a plain pointer that doesn't keep the base alive, so leaving it set would risk a dangling
  // pointer and make the next publication raise.
  if (ANetBase == FBasePubliee) Publier(nullptr, true);
  // The local reference keeps the interlocutor alive while its context is cleared and the base
  // lets go of it.
  if (RefPtr<IInterlocuteur> publication = ANetBase->GetInterlocuteurPublication()) {
    publication->SetContexteSerialisation(nullptr);
    ANetBase->SetInterlocuteurPublication(nullptr);
  }
  if (ANetBase->GetInterlocuteur()) ANetBase->GetInterlocuteur()->Activer(false);
}

RefPtr<IListeNetFormatterClass> TCustomInstanciateurBase::CreerListeFormatterClass() { return nullptr; }
