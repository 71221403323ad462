/*
 * Holds a session's identity, its acting user and the extensions published in it, under two flags
 * that are never lowered. ApresConstruction runs the ready fillers, which publish through the
 * session, and Completer runs those left waiting. Lookups try the cache dictionary before the
 * lasting one. RetirerDroits empties both and bars publication while the identity stays readable;
 * Invalider bars the guarded calls as well.
 */
#include "userbase/sessions/SessionUtilisateur.h"

#include "foundation/texts/Horloges.h"
#include "userbase/sessions/Qui.h"

TypeInfosConnexionSession TypeInfosConnexionSession::Create(TypeStatutConnexion AStatutDemande,
                                                            TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur,
                                                            uint32_t AIdentUtilisateur,
                                                            TypeProtocoleLogin AProtocole) {
  TypeInfosConnexionSession infos{};
  infos.StatutDemande = AStatutDemande;
  infos.Statut = AStatut;
  infos.GenreUtilisateur = AGenreUtilisateur;
  infos.IdentUtilisateur = AIdentUtilisateur;
  infos.Protocole = AProtocole;
  return infos;
}

// Only stores its arguments: the whole filler list sits in FRemplisseursEnAttente until
// ApresConstruction sorts it.
TSessionUtilisateur::TSessionUtilisateur(TypeGenreSession AGenre, const GUID& AIdSession,
                                         std::vector<RefPtr<IInterface>> AObjetsAssocies, const GUID& AIdInterlocuteur,
                                         TQui* AQui, const TypeInfosConnexionSession& AInfosConnexion,
                                         TypeRemplisseursSession ARemplisseurs)
    : TAvecInterfaces(true),
      FGenre(AGenre),
      FIdSession(AIdSession),
      FObjetsAssocies(std::move(AObjetsAssocies)),
      FIdInterlocuteur(AIdInterlocuteur),
      FExtensions(std::make_unique<TDictionnaireExtensions>()),
      FExtensionsCache(std::make_unique<TDictionnaireExtensions>()),
      FQui(AQui),
      FInfosConnexion(AInfosConnexion),
      FRemplisseursEnAttente(std::move(ARemplisseurs)) {}

void TSessionUtilisateur::ApresConstruction() {
  // The fillers run before the object is marked constructed: a reference they
  // take and drop meanwhile cannot free it.
  TypeRemplisseursSession enAttente;
  for (const RefPtr<IRemplisseurSessionUtilisateur>& remplisseur : FRemplisseursEnAttente) {
    // A filler that does not concern the session is dropped for good: Completer does not ask
    // again.
    if (!remplisseur->Concerne(this)) continue;
    if (remplisseur->EstPret())
      remplisseur->Remplir(this);
    else
      enAttente.push_back(remplisseur);
  }
  // Only the waiting ones remain. With A ready, B not concerned, C not ready and D ready, A and D
  // run now and the list becomes C; D has then run before C, although registered after it.
  FRemplisseursEnAttente = std::move(enAttente);
  // Taken after the ready fillers have run, so a filler run above cannot rely on the creation
  // time.
  FHeureCreation = UtcMsEnDateTime(MaintenantUtcMs(), false);
  TAvecInterfaces::ApresConstruction();
}

TSessionUtilisateur::~TSessionUtilisateur() {
  FExtensionsCache.reset();
  FExtensions.reset();
  // Freed last, so an extension released just above can still reach the Qui; Free is called
  // directly because a Qui is not reference counted.
  if (FQui) FQui->Free();
}

void TSessionUtilisateur::Verifier() const {
  if (FInvalide) throw Exception(SSessionInvalide);
}

// Stricter than Verifier: between RetirerDroits and Invalider, reads still pass but additions are
// refused.
void TSessionUtilisateur::VerifierPublication() const {
  if (FInvalide || FDroitsRetires) throw Exception(SSessionInvalide);
}

void TSessionUtilisateur::ViderCachesQui() {
  if (FQui) FQui->ViderCaches();
}

void TSessionUtilisateur::Completer() {
  if (FDroitsRetires) return;
  // Each filler leaves the list once it has run: a later failure never runs it twice.
  while (!FRemplisseursEnAttente.empty()) {
    // A counted copy, which keeps the filler alive while it runs. With C ready and E not, C runs
    // and leaves the list, then E raises and the list is E alone. A filler that raises in Remplir
    // stays first and is tried again by the next call.
    RefPtr<IRemplisseurSessionUtilisateur> remplisseur = FRemplisseursEnAttente.front();
    if (!remplisseur->EstPret()) throw Exception(SRemplisseurPasPret);
    remplisseur->Remplir(this);
    FRemplisseursEnAttente.erase(FRemplisseursEnAttente.begin());
  }
}

TypeGenreSession TSessionUtilisateur::GetGenre() {
  Verifier();
  return FGenre;
}

GUID TSessionUtilisateur::GetIdSession() {
  Verifier();
  return FIdSession;
}

GUID TSessionUtilisateur::GetIdInterlocuteur() {
  Verifier();
  return FIdInterlocuteur;
}

void TSessionUtilisateur::SetIdInterlocuteur(const GUID& AIdInterlocuteur) {
  Verifier();
  FIdInterlocuteur = AIdInterlocuteur;
}

TDateTime TSessionUtilisateur::GetHeureCreation() {
  Verifier();
  return FHeureCreation;
}

void TSessionUtilisateur::AjouterExtension(const GUID& AGuid, IInterface* AObjet) {
  VerifierPublication();
  FExtensions->AjouterExtension(AGuid, AObjet);
}

void TSessionUtilisateur::AjouterExtensionCache(const GUID& AGuid, IInterface* AObjet) {
  VerifierPublication();
  FExtensionsCache->AjouterExtension(AGuid, AObjet);
}

// Uses Verifier alone, so an entry may still be removed once the rights are withdrawn.
void TSessionUtilisateur::SupprimerExtensionCache(const GUID& AGuid) {
  Verifier();
  FExtensionsCache->SupprimerExtension(AGuid);
}

// The pointer is borrowed: the dictionary belongs to the session and goes with it.
TDictionnaireExtensions* TSessionUtilisateur::GetExtensions() {
  Verifier();
  return FExtensions.get();
}

TDictionnaireExtensions* TSessionUtilisateur::GetExtensionsCache() {
  Verifier();
  return FExtensionsCache.get();
}

// Not guarded, so the cache can be emptied even after invalidation.
void TSessionUtilisateur::ViderExtensionsCache() {
  if (!FExtensionsCache->EstVide()) FExtensionsCache->Vider();
}

TypeInfosConnexionSession TSessionUtilisateur::GetInfosConnexion() {
  Verifier();
  return FInfosConnexion;
}

std::vector<RefPtr<IInterface>> TSessionUtilisateur::GetObjetsAssocies() {
  Verifier();
  return FObjetsAssocies;
}

RefPtr<ISessionUtilisateur> TSessionUtilisateur::DepilerSession() {
  if (FSessionsEmpilees.empty()) return nullptr;
  // Moved out before the pop, so the stack's reference passes to the caller.
  RefPtr<ISessionUtilisateur> derniere = std::move(FSessionsEmpilees.back());
  FSessionsEmpilees.pop_back();
  return derniere;
}

bool TSessionUtilisateur::ConnaitExtension(const GUID& AGuid) {
  Verifier();
  return FExtensionsCache->Connait(AGuid) || FExtensions->Connait(AGuid);
}

bool TSessionUtilisateur::TryGetExtension(const GUID& AGuid, RefPtr<IInterface>& AInterface) {
  // Cleared before the guard, so the caller holds no stale extension even when Verifier raises.
  AInterface = nullptr;
  Verifier();
  void* trouve = nullptr;
  if (!FExtensionsCache->TryGetNonType(AGuid, &trouve) && !FExtensions->TryGetNonType(AGuid, &trouve)) return false;
  // Adopt takes over the reference that comes with the pointer, without counting another.
  AInterface = RefPtr<IInterface>::Adopt(static_cast<IInterface*>(trouve));
  return true;
}

void TSessionUtilisateur::RetirerDroits() {
  // Raised before anything is released: an extension freed below that tries to publish again is
  // refused, and Completer returns at once.
  FDroitsRetires = true;
  FRemplisseursEnAttente.clear();
  // Released outside the dictionaries: an extension freed now may look at the session.
  FExtensionsCache->Vider();
  FExtensions->Vider();
}
