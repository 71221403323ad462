// `TParametresServicesNTServeurSecondaire`: the description of the Windows
// service of a secondary server (a web-publication service among them), whose
// display name "%s %d%d %s (%x)" carries the server's instance name: the
// explicit name given, else the server's GUID; replaced by the secondary
// server's published name when a loaded user base knows the secondary server
// and its data server.
#pragma once

#include "administration/remote/I_FournisseurServeursUTI.h"
#include "application/winservices/ImplParametresServiceNT.h"

class TParametresServicesNTServeurSecondaire : public TParametresServicesNTMultiServeur {
  NV_CLASSE(TParametresServicesNTServeurSecondaire, TParametresServicesNTMultiServeur);

 public:
  // `ANomExplicite` may be empty; `AFournisseurServeurs` may be none.
  TParametresServicesNTServeurSecondaire(IInformationApplication* AInformationApplication,
                                         IEcouteurParametresServiceNT* AListener, StringView ANomServeur,
                                         StringView APrefixeIdentifiant, StringView APrefixeTitre,
                                         StringView ADescription, StringView AExecutable,
                                         std::vector<String> ADependances, const TypeLoginChiffre& ACompte,
                                         const TypeMotDePasseChiffre& AMotDePasse, StringView ANomExplicite,
                                         const GUID& AGUIDServeur, IFournisseurServeursUTI* AFournisseurServeurs);

  String GetNomInstance();
  String GetLibelleApplication() override { return GetNomInstance(); }

 private:
  String FNomExplicite;
  GUID FGUIDServeur;
  RefPtr<IFournisseurServeursUTI> FFournisseurServeurs;
};
