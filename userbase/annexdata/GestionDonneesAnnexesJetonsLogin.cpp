/*
 * Puts a login token beside each outgoing request and, on arrival, turns it into a transaction
 * that brackets the serving of the request. LireDonneesAnnexes checks the token and returns the
 * transaction; Debuter then swaps it into the token memory and Terminer swaps it out, so the two
 * must run as a pair. Writing, reading and the transaction share one memory, bound by Lier at
 * deserialisation or at first use.
 */
#include "userbase/annexdata/GestionDonneesAnnexesJetonsLogin.h"

#include "foundation/objects/DictionnaireExtensions.h"
#include "serialisation/formatters/Formateur.h"
#include "userbase/sessions/I_SessionUtilisateur.h"

namespace {

bool JetonLoginNul(const TypeJetonLogin& AJeton) { return AJeton == TypeJetonLogin{}; }

}  // namespace

// Holds its own reference to the memory, so a later SetMemorisation cannot make Terminer restore
// the token into a different one.
TTransactionBackendServicesJetonLogin::TTransactionBackendServicesJetonLogin(TGestionDonneesAnnexesJetonsLogin* AGestion,
                                                                             const TypeJetonLogin& AJeton)
    : TAvecInterfaces(true), FMemorisation(AGestion->Memorisation()), FJeton(AJeton) {}

void TTransactionBackendServicesJetonLogin::Debuter(IInterface* /*AJournal*/) {
  // Save before overwriting: with A remembered and B arriving, A is kept, B serves, and Terminer
  // puts A back.
  FJetonSauve = FMemorisation->GetJeton();
  FMemorisation->Memoriser(FJeton);
}

void TTransactionBackendServicesJetonLogin::Terminer(bool /*ASucces*/) { FMemorisation->Memoriser(FJetonSauve); }

void TGestionDonneesAnnexesJetonsLogin::Lier(IContexteSerialisation* AContexte) {
  RefPtr<IInterface> trouve;
  if (AContexte && AContexte->TryGetInterface(kNomContexteMemorisationJetonLogin, trouve) && trouve) {
    FMemorisation = QueryRef<IMemorisationJetonLogin>(trouve.get());
    // A context that names an unsuitable object is an error, not a reason to fall back on the
    // process's memory.
    if (!FMemorisation) throw EIntfCastError(u"MemorisationJetonLogin : IMemorisationJetonLogin");
    return;
  }
  FMemorisation = TSingletonDictionnaireExtensions::Get<IMemorisationJetonLogin>();
}

void TGestionDonneesAnnexesJetonsLogin::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  Lier(AFormateur->GetContexteSerialisation().get());
}

void TGestionDonneesAnnexesJetonsLogin::EcrireDonneesAnnexes(TCustomFormateur* AFormateur, int32_t AOptions) {
  if (AOptions & kOptionsAppelSansJeton) return;
  // Binds only when empty, so a memory given through SetMemorisation is kept.
  if (!FMemorisation) Lier(AFormateur->GetContexteSerialisation().get());
  const TypeJetonLogin jeton = FMemorisation->GetJeton();
  if (JetonLoginNul(jeton)) throw Exception(SAccesInterditNonAuthentifies);
  AFormateur->EcrireGUID(jeton);
}

RefPtr<ITransactionBackendServices> TGestionDonneesAnnexesJetonsLogin::LireDonneesAnnexes(TCustomFormateur* AFormateur,
                                                                                        int32_t AOptions) {
  if (AOptions & kOptionsAppelSansJeton) return {};
  TypeJetonLogin jeton{};
  AFormateur->LireGUID(jeton);
  const RefPtr<IContexteSerialisation> contexte = AFormateur->GetContexteSerialisation();
  if (!FMemorisation) Lier(contexte.get());
  if (JetonLoginNul(jeton) || !JetonConnu(jeton, contexte.get())) throw Exception(SAccesInterditNonAuthentifies);
  return New<TTransactionBackendServicesJetonLogin>(this, jeton);
}

bool TGestionDonneesAnnexesJetonsLogin::JetonConnu(const TypeJetonLogin& AJeton, IContexteSerialisation* AContexte) {
  // Compared first, which lets a side without any session manager accept its peer's token.
  if (FMemorisation && FMemorisation->GetJeton() == AJeton) return true;
  RefPtr<IGestionSessionsUtilisateurs> gestion;
  RefPtr<IInterface> trouve;
  if (AContexte && AContexte->TryGetInterface(kNomContexteGestionSessionsUtilisateurs, trouve) && trouve)
    gestion = QueryRef<IGestionSessionsUtilisateurs>(trouve.get());
  // Also reached when the context's object lacks the interface. With no manager at all, the token
  // counts as unknown.
  if (!gestion) TryGetGestionSessionsUtilisateurs(gestion);
  return gestion && gestion->GetSession(AJeton) != nullptr;
}
