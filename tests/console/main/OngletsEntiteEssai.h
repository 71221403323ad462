// What the main window's suites share: web-publication entities as the set
// of servers makes them (local or remote, on a pipe no server listens to,
// with a scripted unlock), a frame factory that counts its frames, and the
// main window's own part as a journal of what it was asked.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "administration/entities/InstanciateurPointDAttache.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "console/main/GestionEntiteActive.h"
#include "console/main/MoteurAffichageAS.h"
#include "controls/panels/NVFrame.h"
#include "platform/core/Exception.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"

namespace essai_main {

class TServiceWebOngletsEssai : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;
  // The login, as the user answers it; `AuDeverrouillage` looks at the
  // screens while it is asked.
  bool Deverrouiller() override {
    ++Deverrouillages;
    if (AuDeverrouillage) AuDeverrouillage();
    if (ReponseDeverrouillage) FVerrouille = false;
    return ReponseDeverrouillage;
  }
  // Reachable or not as the test says (-1: as the connection says).
  bool EstAccessible() override {
    return Accessibilite < 0 ? TGestionServeurAdministreServiceWebTS::EstAccessible() : Accessibilite == 1;
  }
  int Deverrouillages = 0;
  bool ReponseDeverrouillage = true;
  int Accessibilite = -1;
  std::function<void()> AuDeverrouillage;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

// A server of another machine reached through the same pipe.
class TPointDAttacheDistantEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurPointDAttache> {
 public:
  explicit TPointDAttacheDistantEssai(String ATube)
      : TAvecInterfaces(true), FTube(New<TInstanciateurPointDAttacheTubeNomme>(std::move(ATube))) {}
  RefPtr<IPointDAttacheCanauxCommunication> CreerPointDAttache() override { return FTube->CreerPointDAttache(); }
  bool EstLocal() override { return false; }

 private:
  RefPtr<TInstanciateurPointDAttacheTubeNomme> FTube;
};

inline const char16_t* const kTubeAbsent = u"\\\\.\\pipe\\Norvane\\Essai\\OngletsAbsent";

// A frame factory that counts its frames; it raises when asked to.
class TInstanciateurFrameEssai : public TInstanciateurFrameAS {
 public:
  using TInstanciateurFrameAS::TInstanciateurFrameAS;
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override {
    ++Creations;
    if (Echec) throw Exception(u"Frame impossible");
    auto* frame = new TNVSkinFrame(AOwner);
    frame->SetBounds(0, 0, Largeur, Hauteur);
    Frames.push_back(frame);
    return frame;
  }
  int Creations = 0;
  bool Echec = false;
  int Largeur = 300, Hauteur = 200;
  std::vector<TNVSkinFrame*> Frames;
};

// The main window's part, noted.
class TFenetreEssai : public IFenetreEntiteActive {
 public:
  void RetirerBandeau() override { Journal.push_back(u"retirer bandeau"); }
  void InstallerBandeau(TEntiteAdministrable* AEntite, TGestionMenuConfigurationAdminServeur* AGestionMenu) override {
    Journal.push_back(u"installer bandeau " + AEntite->IdentifiantUnique());
    GestionMenuRecu = AGestionMenu;
  }
  void SetIndicationBandeau(const String& AIndication) override { Indication = AIndication; }
  void AfficherBoutonVerrou(bool AVisible) override { BoutonVerrou = AVisible; }
  void ActualiserAspectVerrou() override {}
  void ArrangerBoutonsTitre() override { ++Arrangements; }
  void SetTitre(const String& ATitre) override { Titre = ATitre; }
  void SetErreurInstallationVisible(bool AVisible) override { ErreurInstallation = AVisible; }
  void ActualiserTuile(const String& AIdentifiant) override { Tuiles.push_back(AIdentifiant); }
  bool SaisirServeurADistance(TypeServeurAdministreADistance& AServeur) override {
    Saisis.push_back(AServeur.Identifiant);
    AServeur.Nom = NomSaisi;
    return ReponseSaisie;
  }

  std::vector<String> Journal, Tuiles, Saisis;
  TGestionMenuConfigurationAdminServeur* GestionMenuRecu = nullptr;
  String Indication, Titre, NomSaisi = u"Renommé";
  bool BoutonVerrou = false, ErreurInstallation = false, ReponseSaisie = true;
  int Arrangements = 0;
};

// The administration suites' fixture with web-publication entities.
class TEntitesOngletsEssai : public nvtest::TAdministrationEssai {
 protected:
  nvtest::TEntitePossedee<TServiceWebOngletsEssai> ServiceWeb(bool ALocal, const String& AIdentifiant = u"") {
    RefPtr<IInstanciateurPointDAttache> instanciateur =
        ALocal ? RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(kTubeAbsent))
               : RefPtr<IInstanciateurPointDAttache>(New<TPointDAttacheDistantEssai>(kTubeAbsent));
    return nvtest::TEntitePossedee<TServiceWebOngletsEssai>(NewObject<TServiceWebOngletsEssai>(
        instanciateur, AIdentifiant, RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  // Runs the main-loop treatments that are ready.
  void ExecuterTraitements() {
    for (int i = 0; i < 50 && Traitements->EnAttente(); ++i) Traitements->ExecuterProchain(true);
  }
};

}  // namespace essai_main
