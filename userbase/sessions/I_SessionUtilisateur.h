// A user session: who acts (its Qui), under which kind and identifier,
// through which peer, with which connection status, and what per-session
// services other parts published in it, above all the rights objects that
// decide what the session may do (a right absent from the session is not
// granted). Sessions are created, recorded and closed by the session manager
// (GestionSessionsUtilisateurs.h); main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"
#include "userbase/types/Type_ProtocoleLogin.h"
#include "userbase/types/Type_StatutConnexion.h"
#include "userbase/types/Types_SessionUtilisateur.h"

class TQui;

NV_RESOURCESTRING(SSessionInvalide, u"Session invalide");
NV_RESOURCESTRING(SRemplisseurPasPret, u"Pas prêt encore ?");

// The connection information of a session.
struct TypeInfosConnexionSession {
  NV_FIELDS(TypeInfosConnexionSession,
    (StatutDemande, TypeStatutConnexion),
    (Statut, TypeStatutConnexion),
    (GenreUtilisateur, uint8_t),
    (IdentUtilisateur, uint32_t),
    (Protocole, TypeProtocoleLogin))

  static TypeInfosConnexionSession Create(TypeStatutConnexion AStatutDemande, TypeStatutConnexion AStatut,
                                          uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                          TypeProtocoleLogin AProtocole);
};

// The depth of the session stack to restore when an impersonation section ends.
struct TypeContexteImpersonnalisation {
  NV_FIELDS(TypeContexteImpersonnalisation, (NiveauImpersonnalisation, int32_t))
};

struct ISessionUtilisateur : IInterface {
  NV_IID("{02696127-1274-46A8-B895-863DE61E57A1}", IInterface);
  // Operations marked "guarded" raise "Session invalide" once `Invalider` ran.
  virtual void ViderCachesQui() = 0;
  virtual void Invalider() = 0;
  // Runs the fillers that were not ready at creation, in order. A filler
  // still not ready raises "Pas prêt encore ?": those before it ran and are
  // not run again, it and those after it wait for the next call.
  virtual void Completer() = 0;
  virtual TypeGenreSession GetGenre() = 0;                      // guarded
  virtual GUID GetIdSession() = 0;                              // guarded
  virtual GUID GetIdInterlocuteur() = 0;                        // guarded
  virtual void SetIdInterlocuteur(const GUID& AIdInterlocuteur) = 0;  // guarded
  virtual TDateTime GetHeureCreation() = 0;                     // guarded
  // The acting user, still the session's.
  virtual TQui* GetQui() = 0;
  // Publishes in the lasting dictionary (none is ignored; a GUID already
  // published is refused with the dictionary's exception). Guarded.
  virtual void AjouterExtension(const GUID& AGuid, IInterface* AObjet) = 0;
  // The same in the cache dictionary, for values that may be recomputed. Guarded.
  virtual void AjouterExtensionCache(const GUID& AGuid, IInterface* AObjet) = 0;
  virtual void SupprimerExtensionCache(const GUID& AGuid) = 0;  // guarded
  virtual TDictionnaireExtensions* GetExtensions() = 0;        // guarded
  virtual TDictionnaireExtensions* GetExtensionsCache() = 0;   // guarded
  virtual void ViderExtensionsCache() = 0;
  virtual TypeInfosConnexionSession GetInfosConnexion() = 0;    // guarded
  virtual std::vector<RefPtr<IInterface>> GetObjetsAssocies() = 0;  // guarded
  // The impersonation stack: last in, first out; none when empty.
  virtual RefPtr<ISessionUtilisateur> DepilerSession() = 0;
  virtual void EmpilerSession(const RefPtr<ISessionUtilisateur>& ASession) = 0;
  virtual int32_t GetNombreSessionsEmpilees() = 0;
  // The cache dictionary, then the lasting one. Guarded.
  virtual bool ConnaitExtension(const GUID& AGuid) = 0;
  // Clears `AInterface` first, then (guarded) looks in the cache dictionary,
  // then in the lasting one.
  virtual bool TryGetExtension(const GUID& AGuid, RefPtr<IInterface>& AInterface) = 0;
  // The session is closing: every extension (its rights with them) goes at
  // once, the waiting fillers are dropped, and nothing can be published in
  // it any more; its identity stays readable until it is invalidated.
  virtual void RetirerDroits() = 0;
  virtual bool DroitsRetires() = 0;
};

// Work run on each session of a peer just before it is closed.
struct IActionSurSession : IInterface {
  NV_IID("{3A5F445A-D449-420F-984E-BE389AE86B51}", IInterface);
  virtual void Executer(const RefPtr<ISessionUtilisateur>& ASession) = 0;
};

// The extension of interface I published in the session, or none.
template <class I>
RefPtr<I> ExtensionSession(ISessionUtilisateur* ASession) {
  if (!ASession) return nullptr;
  RefPtr<IInterface> trouve;
  if (!ASession->TryGetExtension(I::IID, trouve) || !trouve) return nullptr;
  return QueryRef<I>(trouve);
}
