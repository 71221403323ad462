// The managed entity of one web-publication service: a signalled server of
// the web-service kind whose publication state 0..6 combines the service's
// connection to its controller (GestionASConnexionServeur.h) with what its
// publication service reports (GestionASPublicationServiceWeb.h). From that
// state come its tile's diode and caption, its tabs (the publication
// parameters only while the base is loaded or published), the publish and
// stop-publication action, the connect action, the captions of its
// Windows service's actions, and the deletion of the publication (its
// Windows service stopped first, then the set of administered servers asked
// to remove it through a deferred treatment: the entity must not be freed
// while its own action runs).
#pragma once

#include <cstdint>
#include <memory>

#include "administration/entities/GestionServeurAdministreSignale.h"
#include "administration/publication/I_SuppressionServeursAdministres.h"

NV_RESOURCESTRING(SPublierLaBase, u"Publier la base");
NV_RESOURCESTRING(SArreterLaPublication, u"Arrêter la publication");
NV_RESOURCESTRING(SEtatIndisponible, u"Indisponible");
NV_RESOURCESTRING(SEtatPublie, u"Publié");
NV_RESOURCESTRING(SSeConnecter, u"Se connecter");
NV_RESOURCESTRING(SInterrompre, u"Interrompre");
NV_RESOURCESTRING(SSeDeconnecter, u"Se déconnecter");
NV_RESOURCESTRING(SInstallerServiceWindowsServiceWeb, u"Installer le service Windows du Service Web");
NV_RESOURCESTRING(SDemarrerServiceWindowsServiceWeb, u"Démarrer le service Windows du Service Web");
NV_RESOURCESTRING(SArreterServiceWindowsServiceWeb, u"Arrêter le service Windows du Service Web");
NV_RESOURCESTRING(SPublicationNExistePlus, u"Cette publication %s n'existe plus.");
NV_RESOURCESTRING(SServiceWindowsPublicationArrete,
                  u"Le service Windows associé à cette publication Service Web TESSARO est arrêté, vous devez le "
                  u"redémarrer pour pouvoir le piloter.");
NV_RESOURCESTRING(SSupprimerServiceWeb, u"Supprimer le service web");
NV_RESOURCESTRING(SOngletParametresConnexion, u"Paramètres de connexion");
NV_RESOURCESTRING(SOngletParametresPublication, u"Paramètres de publication");
NV_RESOURCESTRING(SOngletParametresPublicationInactif,
                  u"Les paramètres de publication sont accessibles lorsque le service web est connecté au "
                  u"contrôleur et qu'une base y est chargée.");
NV_RESOURCESTRING(SOngletMiseAJour, u"Mise à jour automatique");
NV_RESOURCESTRING(SOngletJournal, u"Journal des opérations");
NV_RESOURCESTRING(SOngletAdministrationDistance, u"Administration à distance");

// The function mask of the peer that carries the server's security service.
inline constexpr int32_t kMasqueFonctionsSecuriteServiceWeb = 256;

// The publication states.
inline constexpr uint8_t kPublicationNonConnecte = 0;
inline constexpr uint8_t kPublicationDisparue = 1;
inline constexpr uint8_t kPublicationSansControleur = 2;
inline constexpr uint8_t kPublicationEnRecherche = 3;
inline constexpr uint8_t kPublicationSansBase = 4;
inline constexpr uint8_t kPublicationPrete = 5;
inline constexpr uint8_t kPublicationPubliee = 6;

// Whether a publication client's last information says published.
struct IConsultationEtatPublicationClient : IInterface {
  NV_IID("{B90E2D4A-6C18-4F37-A5D2-7E41C3F09B68}", IInterface);
  virtual bool EstPublie() = 0;
};

class TGestionServeurAdministreServiceWebTS : public TGestionServeurAdministreSignaleTS {
  NV_CLASSE(TGestionServeurAdministreServiceWebTS, TGestionServeurAdministreSignaleTS);

 public:
  // `ASourceJournal`: what the operations-journal frame reads (given to it as is).
  TGestionServeurAdministreServiceWebTS(RefPtr<IInstanciateurPointDAttache> AInstanciateur, String AIdentifiant,
                                        RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
                                        RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                        RefPtr<IInformationApplication> AInformationConsole,
                                        RefPtr<IGestionMiseAJourConsole> AGestionMiseAJour,
                                        RefPtr<IAttente> AAttente, RefPtr<IInterface> ASourceJournal);
  ~TGestionServeurAdministreServiceWebTS() override;
  // The companions (security-settings cache, connection information,
  // publication client, remote-administration settings, and the
  // information client of a remote entity), then the publish and delete
  // actions.
  void ApresConstruction() override;

  std::unique_ptr<TCollectionAffichage> ConstruireAffichages() override;
  // The four option sets of administered servers: common product, common
  // product Internet files, libraries, debug.
  std::unique_ptr<TGestionOptionsDynamiques> CreerGestionOptionsDynamiques() override;
  uint8_t GetEtatPublication();
  uint8_t GetEtatDistant() override;
  void GetDiodeEtLibelleEtat(String& ADiode, String& ALibelle) override;
  String GetLibelleActionServiceWindows(uint8_t AGenre) override;
  // A web-publication service's parameters (ParametresServiceNTServiceWeb.h)
  // for this server: its identity, its identifier, its executable, no
  // account, and its name as the instance name. The flags change nothing.
  RefPtr<IParametresServicesNT> GetParametresServiceNT(bool AOption1, bool AOption2) override;
  String GetMessageInaccessibilite() override;
  void ActualiserActionConnexion(TObject* ASender) override;
  void ExecuterActionConnexion(TObject* ASender) override;
  void ActualiserActionPublication(TObject* ASender);
  void ExecuterActionPublication(TObject* ASender);
  // Stops the Windows service when it runs (unlock and right asked), then,
  // once it does not run, posts the removal of this entity from the set of
  // administered servers (published in the extension dictionary) to the
  // entity's deferred-treatment manager, with the user's confirmation.
  void SupprimerServiceWeb(TObject* ASender);

  TAction* ActionPublication() const { return FActionPublication.get(); }
  TAction* ActionSuppression() const { return FActionSuppression.get(); }
  const RefPtr<IInterface>& SourceJournal() const { return FSourceJournal; }

 private:
  RefPtr<IInterface> FSourceJournal;
  std::unique_ptr<TAction> FActionPublication;
  std::unique_ptr<TAction> FActionSuppression;
  uint8_t FEtatPublication = kPublicationNonConnecte;
};

// Removes a managed server from the set when the main loop runs it; posted
// by the delete action and by the screens, under this identifier.
inline constexpr const char16_t* kIdentifiantSuppressionServeur = u"SupprimerServeur";
class TTraitementDiffereSupprimerServeur : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereSupprimerServeur, TTraitementDiffere);

 public:
  TTraitementDiffereSupprimerServeur(RefPtr<ISuppressionServeursAdministres> AServeurs,
                                     TGestionServeurAdministreSignale* AEntite, bool AConfirmer)
      : FServeurs(std::move(AServeurs)), FEntite(AEntite), FConfirmer(AConfirmer) {
    FIdentifiant = kIdentifiantSuppressionServeur;
  }
  // Nothing when the set no longer holds the entity.
  void Executer() override;

 private:
  RefPtr<ISuppressionServeursAdministres> FServeurs;
  TGestionServeurAdministreSignale* FEntite;  // not counted: the set owns it
  bool FConfirmer;
};

class TConsultationEtatPublicationClientASServiceWebTS
    : public TAvecInterfaces<TObjetInterfacable, IConsultationEtatPublicationClient> {
  NV_CLASSE(TConsultationEtatPublicationClientASServiceWebTS, TObjetInterfacable);

 public:
  explicit TConsultationEtatPublicationClientASServiceWebTS(TGestionServeurAdministreServiceWebTS* AEntite)
      : TAvecInterfaces(true), FEntite(AEntite) {}
  bool EstPublie() override;

 private:
  TGestionServeurAdministreServiceWebTS* FEntite;
};

// The local copy of the administered server's user base (its loader and its
// deferred treatments) belongs to the user-base screens, a library above this
// one: it registers here, at start-up, the maker the entity calls once in
// ApresConstruction. The loader registers itself among the entity's
// companions; with no maker registered the entity keeps no copy.
using TFabriqueChargeurBaseUTIServiceWeb = void (*)(TGestionServeurAdministreServiceWebTS* AEntite);
// Nil withdraws it.
void EnregistrerFabriqueChargeurBaseUTIServiceWeb(TFabriqueChargeurBaseUTIServiceWeb AFabrique);

// The factory of web-service entities, given what the application holds.
struct IInstanciateurGestionServeurAdministre : IInterface {
  NV_IID("{0D58A3E6-94C1-4B7F-8E26-51F9A0C4D7B2}", IInterface);
  virtual TGestionServeurAdministreSignale* Creer(const RefPtr<IInstanciateurPointDAttache>& AInstanciateur,
                                                  const String& AIdentifiant) = 0;
};

class TInstanciateurGestionServeurAdministreServiceWebTS
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurGestionServeurAdministre> {
  NV_CLASSE(TInstanciateurGestionServeurAdministreServiceWebTS, TObjetInterfacable);

 public:
  TInstanciateurGestionServeurAdministreServiceWebTS(RefPtr<IInterface> ASourceJournal, RefPtr<IAttente> AAttente,
                                                     RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                                     RefPtr<IInformationApplication> AInformationConsole,
                                                     RefPtr<IGestionMiseAJourConsole> AGestionMiseAJour);
  // A new entity, owned by the caller; the console lock comes from the
  // extension dictionary.
  TGestionServeurAdministreSignale* Creer(const RefPtr<IInstanciateurPointDAttache>& AInstanciateur,
                                          const String& AIdentifiant) override;

 private:
  RefPtr<IInterface> FSourceJournal;
  RefPtr<IAttente> FAttente;
  RefPtr<IGestionTraitementDiffere> FGestionTraitementDiffere;
  RefPtr<IInformationApplication> FInformationConsole;
  RefPtr<IGestionMiseAJourConsole> FGestionMiseAJour;
};
