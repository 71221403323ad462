// The root tile of a console started to administer servers at a distance: no
// server behind it, always reachable and connected, never locked behind a
// login (unlocking it only lifts the console lock). Its one tab,
// "LISTESERVEURSADISTANCE", is the editable list of the remote servers
// (TFrameASListeServeursADistance).
#pragma once

#include <cstdint>

#include "administration/discovery/I_ListeServeursAdministresADistance.h"
#include "administration/entities/EntiteAdministrable.h"
#include "console/main/MoteurAffichageAS.h"
#include "platform/core/ResString.h"

struct IDossierSpecial;

NV_RESOURCESTRING(EntiteAdministrableListeServeursADistance_RS_GestionServeurDistants, u"Gestion des serveurs distants");
NV_RESOURCESTRING(EntiteAdministrableListeServeursADistance_RS_AdministrationADistance, u"Administration à distance");
NV_RESOURCESTRING(Const_AffichageAdministration_RS_AffListeServeursADistance, u"Liste des serveurs");

inline constexpr char16_t kOngletListeServeursADistance[] = u"LISTESERVEURSADISTANCE";
// The port a new row starts with.
inline constexpr uint16_t kPortServeurADistanceParDefaut = 8294;

class TEntiteAdministrableListeServeursADistance : public TEntiteAdministrable {
  NV_CLASSE(TEntiteAdministrableListeServeursADistance, TEntiteAdministrable);

 public:
  TEntiteAdministrableListeServeursADistance(RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
                                             RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere, String ANom,
                                             String ACaptionOnglet, String ANomIcone, String ANomIcone64,
                                             RefPtr<IListeServeursAdministresADistance> AListe,
                                             uint16_t APortParDefaut, String ATitreListe,
                                             String ALibelleLigneCreation);

  std::unique_ptr<TCollectionAffichage> ConstruireAffichages() override;
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  bool EstConnecte() override { return true; }
  uint8_t GetGenreEntite() override { return kGenreEntiteRacine; }
  String GetLibelleVersion() override;
  bool EstAccessible() override { return true; }
  String GetMessageInaccessibilite() override { return {}; }
  // Lifts the console lock; no login is asked.
  bool Deverrouiller() override;
  bool BoutonVerrouVisible() override { return false; }

  const RefPtr<IListeServeursAdministresADistance>& Liste() const { return FListe; }
  uint16_t PortParDefaut() const { return FPortParDefaut; }
  const String& TitreListe() const { return FTitreListe; }
  const String& LibelleLigneCreation() const { return FLibelleLigneCreation; }
  const String& CaptionOnglet() const { return FCaptionOnglet; }

 private:
  String FCaptionOnglet;
  RefPtr<IListeServeursAdministresADistance> FListe;
  uint16_t FPortParDefaut;
  String FTitreListe;
  String FLibelleLigneCreation;
  RefPtr<IDossierSpecial> FDossierSpecial;
};

// The root entity as the console application makes it: the process-wide
// lock, deferred treatments and list of remote servers, the standard texts
// and pictures, port 8294.
TEntiteAdministrableListeServeursADistance* CreerEntiteListeServeursADistance();

class TInstanciateurFrameASListeServeursADistance : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurFrameASListeServeursADistance, TInstanciateurFrameAS);

 public:
  TInstanciateurFrameASListeServeursADistance(TEntiteAdministrableListeServeursADistance* AEntite,
                                              uint16_t APortParDefaut, String ATitreListe,
                                              String ALibelleLigneCreation);
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;

 private:
  TEntiteAdministrableListeServeursADistance* FEntite;
  uint16_t FPortParDefaut;
  String FTitreListe;
  String FLibelleLigneCreation;
};
