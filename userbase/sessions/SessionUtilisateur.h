// The session object (I_SessionUtilisateur.h), built only by the session
// manager. At construction the fillers that concern it and are ready run at
// once; those not ready wait for `Completer`. It owns its Qui and its two
// extension dictionaries, frees itself with its last reference and, on
// destruction, empties the cache dictionary, then the lasting one, then frees
// its Qui.
#pragma once

#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/sessions/I_RemplisseurSessionUtilisateur.h"
#include "userbase/sessions/I_SessionUtilisateur.h"

using TypeRemplisseursSession = std::vector<RefPtr<IRemplisseurSessionUtilisateur>>;

class TSessionUtilisateur : public TAvecInterfaces<TObjetInterfacable, ISessionUtilisateur> {
  NV_CLASSE(TSessionUtilisateur, TObjetInterfacable);

 public:
  // The Qui becomes the session's. `ARemplisseurs`: the manager's, in
  // registration order (run or kept in ApresConstruction, once the session
  // can be referenced).
  TSessionUtilisateur(TypeGenreSession AGenre, const GUID& AIdSession, std::vector<RefPtr<IInterface>> AObjetsAssocies,
                      const GUID& AIdInterlocuteur, TQui* AQui, const TypeInfosConnexionSession& AInfosConnexion,
                      TypeRemplisseursSession ARemplisseurs);
  ~TSessionUtilisateur() override;
  void ApresConstruction() override;

  void ViderCachesQui() override;
  void Invalider() override { FInvalide = true; }
  void Completer() override;
  TypeGenreSession GetGenre() override;
  GUID GetIdSession() override;
  GUID GetIdInterlocuteur() override;
  void SetIdInterlocuteur(const GUID& AIdInterlocuteur) override;
  TDateTime GetHeureCreation() override;
  TQui* GetQui() override { return FQui; }
  void AjouterExtension(const GUID& AGuid, IInterface* AObjet) override;
  void AjouterExtensionCache(const GUID& AGuid, IInterface* AObjet) override;
  void SupprimerExtensionCache(const GUID& AGuid) override;
  TDictionnaireExtensions* GetExtensions() override;
  TDictionnaireExtensions* GetExtensionsCache() override;
  void ViderExtensionsCache() override;
  TypeInfosConnexionSession GetInfosConnexion() override;
  std::vector<RefPtr<IInterface>> GetObjetsAssocies() override;
  RefPtr<ISessionUtilisateur> DepilerSession() override;
  void EmpilerSession(const RefPtr<ISessionUtilisateur>& ASession) override { FSessionsEmpilees.push_back(ASession); }
  int32_t GetNombreSessionsEmpilees() override { return static_cast<int32_t>(FSessionsEmpilees.size()); }
  bool ConnaitExtension(const GUID& AGuid) override;
  bool TryGetExtension(const GUID& AGuid, RefPtr<IInterface>& AInterface) override;
  void RetirerDroits() override;
  bool DroitsRetires() override { return FDroitsRetires; }

  bool EstInvalide() const { return FInvalide; }
  const TypeRemplisseursSession& RemplisseursEnAttente() const { return FRemplisseursEnAttente; }

 private:
  // Raises "Session invalide" once invalidated.
  void Verifier() const;
  // Raises "Session invalide" once invalidated or closing.
  void VerifierPublication() const;

  TypeGenreSession FGenre;
  GUID FIdSession;
  std::vector<RefPtr<IInterface>> FObjetsAssocies;
  GUID FIdInterlocuteur;
  TDateTime FHeureCreation;
  bool FInvalide = false;
  bool FDroitsRetires = false;
  std::unique_ptr<TDictionnaireExtensions> FExtensions;
  std::unique_ptr<TDictionnaireExtensions> FExtensionsCache;
  TQui* FQui;
  TypeInfosConnexionSession FInfosConnexion;
  TypeRemplisseursSession FRemplisseursEnAttente;
  std::vector<RefPtr<ISessionUtilisateur>> FSessionsEmpilees;
};
