// How the console's root entity reaches the network (directly one data
// server, or the controller, each with an address and a TCP port), kept as
// the element "PARAMETRESCONNEXIONCONTROLEUROUSERVEUR" of the console's
// settings file. Every change writes the file. Beside it, the preparation
// of the settings file of a secondary server created from the console.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "communication/network/I_PersistanceParametresApplicatif.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

inline constexpr const char16_t* kNoeudParametresConnexionControleurOuServeur =
    u"PARAMETRESCONNEXIONCONTROLEUROUSERVEUR";

NV_RESOURCESTRING(SPortConnexionRefuse,
                  u"Le port « %s » lu pour %s dans le fichier de paramètres n'est pas un port TCP : "
                  u"la valeur par défaut %d est gardée.");

struct TypeParametresConnexionControleurOuServeur {
  bool ConnexionDirecteAuServeur = false;
  String AdresseIPControleur;
  uint16_t PortTCPControleur = 0;
  String AdresseIPServeur;
  uint16_t PortTCPServeur = 0;
};

// A plain object, owned and freed by its creator.
class TStockageParametresConnexionControleurOuServeur {
 public:
  // Reads the element; when it is absent the defaults are taken and written
  // (after the console's first window, ApresPremierAffichage.h).
  // A port that is not a number from 0 to 65535 is refused (see Refus) and
  // the default one is kept: a hand-edited file never stops the console.
  TStockageParametresConnexionControleurOuServeur(IPersistanceParametresApplicatif* APersistance,
                                                  const TypeParametresConnexionControleurOuServeur& ADefaut);
  TStockageParametresConnexionControleurOuServeur(const TStockageParametresConnexionControleurOuServeur&) = delete;
  TStockageParametresConnexionControleurOuServeur& operator=(const TStockageParametresConnexionControleurOuServeur&) =
      delete;

  // The defaults become the current values, then the file is written.
  void Initialiser();
  // Recreates the element (version 1) with the five values and writes the
  // file; false when the file was not written.
  bool EcrireDansPersistance(IPersistanceParametresApplicatif* APersistance);

  bool ConnexionDirecteAuServeur() const { return FParametres.ConnexionDirecteAuServeur; }
  const String& AdresseIPControleur() const { return FParametres.AdresseIPControleur; }
  uint16_t PortTCPControleur() const { return FParametres.PortTCPControleur; }
  const String& AdresseIPServeur() const { return FParametres.AdresseIPServeur; }
  uint16_t PortTCPServeur() const { return FParametres.PortTCPServeur; }
  const TypeParametresConnexionControleurOuServeur& Parametres() const { return FParametres; }

  void SetConnexionDirecteAuServeur(bool AValeur);
  void SetAdresseIPControleur(StringView AValeur);
  void SetPortTCPControleur(uint16_t AValeur);
  void SetAdresseIPServeur(StringView AValeur);
  void SetPortTCPServeur(uint16_t AValeur);

  // The settings file the parameters live in (the console's).
  IPersistanceParametresApplicatif* Persistance() const { return FPersistanceApplicatif.get(); }
  // The messages of the values refused while reading, in reading order.
  const std::vector<String>& Refus() const { return FRefus; }

 private:
  void Lire();
  void LirePort(TDomNoeud ANoeud, StringView AElement, uint16_t ADefaut, uint16_t& AValeur);
  void Enregistrer() { EcrireDansPersistance(FPersistanceApplicatif.get()); }

  RefPtr<IPersistanceParametresApplicatif> FPersistanceApplicatif;
  TypeParametresConnexionControleurOuServeur FParametres;
  TypeParametresConnexionControleurOuServeur FDefaut;
  std::vector<String> FRefus;
};

// Prepares the settings file of a new local server process.
struct IInitialisateurContexte : IInterface {
  NV_IID("{5F3B8E20-7A14-4D9C-B6E1-28C0D4A9F713}", IInterface);
  // The settings file of the server of that identifier gets its labels and,
  // when `AAvecParametresService`, the credentials and the controller's
  // address and port with which its Windows service connects.
  virtual void InitialiserContexte(const String& AIdentifiantServeur, bool AAvecParametresService, const String& ANom,
                                   const String& ADescription, const String& AAdresseControleur,
                                   uint16_t APortControleur) = 0;
};

// The secondary servers (web services) published from this console: their
// settings file lies in the folder of their execution context ("Serveur", 1,
// identifier), named after their executable with the extension ".xcfg".
// Their remote administration starts off; their service connects with the
// acting user of the controller client's current session.
class TInitialisateurContexteClientsServeurSecondaire
    : public TAvecInterfaces<TObjetInterfacable, IInitialisateurContexte> {
  NV_CLASSE(TInitialisateurContexteClientsServeurSecondaire, TObjetInterfacable);

 public:
  TInitialisateurContexteClientsServeurSecondaire(TypeGenreApplicationNorvane AGenreServeurs,
                                                  TStockageParametresConnexionControleurOuServeur* AStockage,
                                                  RefPtr<IInformationApplication> AInformationServeurs,
                                                  RefPtr<IAccesseurLectureSessionCourante> ASessionCourante,
                                                  String ACheminExecutableServeurs);
  void InitialiserContexte(const String& AIdentifiantServeur, bool AAvecParametresService, const String& ANom,
                           const String& ADescription, const String& AAdresseControleur,
                           uint16_t APortControleur) override;
  // The settings file of that server.
  String CheminFichierParametres(const String& AIdentifiantServeur);

 private:
  TypeGenreApplicationNorvane FGenreServeurs;
  TStockageParametresConnexionControleurOuServeur* FStockage;
  RefPtr<IInformationApplication> FInformationServeurs;
  RefPtr<IAccesseurLectureSessionCourante> FSessionCourante;
  String FCheminExecutableServeurs;
};
