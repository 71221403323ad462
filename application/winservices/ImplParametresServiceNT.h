// How one of the product's services is described for its installation: its
// identifier, title, description, executable, command-line parameters,
// dependencies and account. A multi-server service (one server among several
// of one product) derives its identifier and title from the application's
// version and a checksum of the server's name, and gives the server's name on
// its command line.
//
// The server's name comes from the user: it is refused when it holds a control
// character, and it is quoted on the command line so that it stays one
// argument whatever its blanks, double quotes or backslashes (as the Windows C
// run-time splits a command line); a name without quotes is written " -Serveur
// "name"" as it stands.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SNomServeurServiceInvalide,
                  u"Le nom du serveur \"%s\" contient des caractères de contrôle : il ne peut pas nommer un service.");

// Who hears what the installation of a service reports.
struct IEcouteurParametresServiceNT : IInterface {
  NV_IID("{4F7A2C91-3D6B-4E8A-B5C2-9E1D0F3A6B74}", IInterface);
  virtual void SurNotification(int32_t ACode, int32_t AValeur, StringView ATexte) = 0;
};

struct IParametresServicesNT : IInterface {
  NV_IID("{A3E5C7D9-1B2F-4A6C-8E0D-5F7B9C1D3E2A}", IInterface);
  virtual String GetIdentifiant() = 0;
  virtual String GetTitreService() = 0;
  virtual String GetDescription() = 0;
  virtual String GetExecutable() = 0;
  virtual String GetParametresLigneDeCommande() = 0;
  virtual std::vector<String> GetDependances() = 0;
  virtual TypeLoginChiffre GetCompte() = 0;
  virtual TypeMotDePasseChiffre GetMotDePasseCompte() = 0;
  virtual void Notifier(int32_t ACode, int32_t AValeur, StringView ATexte) = 0;
};

class TParametresServiceNT : public TAvecInterfaces<TObjetInterfacable, IParametresServicesNT> {
  NV_CLASSE(TParametresServiceNT, TObjetInterfacable);

 public:
  TParametresServiceNT(IEcouteurParametresServiceNT* AListener, StringView AIdentifiant, StringView ADescription,
                       StringView AExecutable, StringView AParametres, std::vector<String> ADependances,
                       const TypeLoginChiffre& ACompte, const TypeMotDePasseChiffre& AMotDePasse);

  String GetIdentifiant() override { return FIdentifiant; }
  String GetTitreService() override { return GetTitre(); }
  String GetDescription() override { return FDescription; }
  String GetExecutable() override { return FExecutable; }
  String GetParametresLigneDeCommande() override { return FParametres; }
  std::vector<String> GetDependances() override { return FDependances; }
  TypeLoginChiffre GetCompte() override { return FCompte; }
  TypeMotDePasseChiffre GetMotDePasseCompte() override { return FMotDePasse; }
  // Passes its values on to the listener, when there is one.
  void Notifier(int32_t ACode, int32_t AValeur, StringView ATexte) override;

  virtual String GetTitre() = 0;

 protected:
  RefPtr<IEcouteurParametresServiceNT> FListener;
  String FIdentifiant;
  String FDescription;
  String FExecutable;
  String FParametres;
  std::vector<String> FDependances;
  TypeLoginChiffre FCompte;
  TypeMotDePasseChiffre FMotDePasse;
};

class TParametresServiceNTStd : public TParametresServiceNT {
  NV_CLASSE(TParametresServiceNTStd, TParametresServiceNT);

 public:
  TParametresServiceNTStd(IEcouteurParametresServiceNT* AListener, StringView AIdentifiant, StringView ATitre,
                          StringView ADescription, StringView AExecutable, StringView AParametres,
                          std::vector<String> ADependances, const TypeLoginChiffre& ACompte,
                          const TypeMotDePasseChiffre& AMotDePasse);
  String GetTitre() override { return FTitre; }

 private:
  String FTitre;
};

class TParametresServicesNTMultiServeur : public TParametresServiceNT {
  NV_CLASSE(TParametresServicesNTMultiServeur, TParametresServiceNT);

 public:
  // Raises SNomServeurServiceInvalide for a name with a control character.
  TParametresServicesNTMultiServeur(IInformationApplication* AInformationApplication,
                                    IEcouteurParametresServiceNT* AListener, StringView ANomServeur,
                                    StringView APrefixeIdentifiant, StringView APrefixeTitre, StringView ADescription,
                                    StringView AExecutable, std::vector<String> ADependances,
                                    const TypeLoginChiffre& ACompte, const TypeMotDePasseChiffre& AMotDePasse);

  // "%s %d%d %s (%x)": title prefix, the version's first two numbers, the
  // application's label and the checksum of the server's name.
  String GetTitre() override;
  virtual String GetLibelleApplication() = 0;

  const String& NomServeur() const { return FNomServeur; }

 protected:
  RefPtr<IInformationApplication> FInformationApplication;
  String FNomServeur;
  String FPrefixeTitre;
};

// "%s%d%dService%x": the identifier of a server's service.
String IdentifiantServiceMultiServeur(StringView APrefixeIdentifiant, const TypeVersion& AVersion,
                                      StringView ANomServeur);
// " -Serveur " and the server's name as one quoted argument.
String ParametresServiceMultiServeur(StringView ANomServeur);
