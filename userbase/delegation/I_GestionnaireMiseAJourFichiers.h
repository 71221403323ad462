// The keeper of local copies of remote files (identity providers' metadata):
// each file is registered under a GUID, downloaded from the addresses given,
// and its subscribers are told when it was checked. The host that downloads
// implements it; the parameter sets of SAML and WS-Federation only use it.
#pragma once

#include <vector>

#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct INotifMiseAJourFichier : IInterface {
  NV_IID("{6C2F0A3E-51B4-4C8B-9E07-3D1A58F2B9C4}", IInterface);
  // The file of that identifier was checked; `AAMettreAJour` tells whether it changed.
  virtual void SurReponse(const GUID& AIdentifiant, bool AAMettreAJour) = 0;
  // The check failed.
  virtual void SurErreur(const GUID& AIdentifiant, StringView AMessage) = 0;
};

struct IGestionnaireMiseAjourFichiers : IInterface {
  NV_IID("{57045A97-981D-487A-9356-2CFF3AB54B24}", IInterface);
  virtual void Inscrire(const GUID& AId, StringView ANomFichier, StringView ATexte, int32_t AValeur1,
                        int32_t AValeur2, bool AOption1, bool AOption2) = 0;
  virtual void Desinscrire(const GUID& AId) = 0;
  virtual void AffecterUrl(const GUID& AId, StringView AUrl) = 0;
  // An empty list clears the addresses.
  virtual void AffecterUrls(const GUID& AId, const std::vector<String>& AUrls) = 0;
  // The path of the local copy, empty when there is none.
  virtual String NomFichierLocal(const GUID& AId) = 0;
  virtual void DemanderMiseAJour(const GUID& AId) = 0;
  virtual void Abonner(INotifMiseAJourFichier* AAbonne) = 0;
  virtual void Desabonner(INotifMiseAJourFichier* AAbonne) = 0;
};

// What a host hands to the registration of each metadata file.
struct IFournisseurInscriptionMetadata : IInterface {
  NV_IID("{B1D7E3A2-0F6C-4E59-8A24-7C3E9D5B1F08}", IInterface);
  virtual String GetTexteInscription() = 0;
};
