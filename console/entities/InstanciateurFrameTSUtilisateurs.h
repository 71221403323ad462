// The frame of the controller client's users tab ("UTILISATEURS"): the users
// list, the usage profiles and the assignments (userscreens/users), made
// each time the tab is shown.
#pragma once

#include <cstdint>

#include "console/main/MoteurAffichageAS.h"

struct IGestionBaseUtilisateurs;
struct IGestionDroitsFonctionnelsAdmin;

class TInstanciateurFrameTSUtilisateurs : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurFrameTSUtilisateurs, TInstanciateurFrameAS);

 public:
  TInstanciateurFrameTSUtilisateurs(TEntiteAdministrable* AEntite, RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                    RefPtr<IGestionDroitsFonctionnelsAdmin> ADroitsFonctionnels, uint8_t APages);
  ~TInstanciateurFrameTSUtilisateurs() override;

  // Raises for an entity that is not a managed server.
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;
  uint8_t Pages() const { return FPages; }

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  RefPtr<IGestionDroitsFonctionnelsAdmin> FDroitsFonctionnels;
  uint8_t FPages;
};

// The tab's frame for the controller client, with the display engine.
void EnregistrerOngletUtilisateurs();
void RetirerOngletUtilisateurs();
