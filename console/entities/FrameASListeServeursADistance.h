// The tab of the root tile of remote administration: the editable list of the
// remote servers (name, address, port, description), a creation row, and
// "Administrer", which switches the console to the one selected server. The
// list is filled from the persistent list when the frame is built, again
// after a deletion, and row by row after creations and edits.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/panels/NVFrame.h"
#include "grid/tables/TypeListeSelec.h"
#include "platform/core/ResString.h"

namespace forms {
class TPopupMenu;
}
class TEntiteAdministrableListeServeursADistance;
class TContenuServeursADistanceAS;
class TConteneurListeSelecRelais;
class TListeSelec;
class TNVButton;
class TNVPanelTitre;
class TNVSkinPanel;

NV_RESOURCESTRING(SFrameListeServeursADistanceTitre, u"Liste des serveurs administrés à distance");
NV_RESOURCESTRING(SFrameListeServeursADistanceNouveau, u"Administrer un nouveau serveur");
NV_RESOURCESTRING(SFrameListeServeursADistanceAdministrer, u"Administrer");
NV_RESOURCESTRING(SFrameListeServeursADistanceSupprimer, u"Supprimer l'administration à distance");

class TFrameASListeServeursADistance : public TNVSkinFrame {
  NV_OBJET(TFrameASListeServeursADistance, TNVSkinFrame);

 public:
  // Empty title or creation caption: the frame's own.
  TFrameASListeServeursADistance(TComponent* AOwner, TEntiteAdministrableListeServeursADistance* AEntite,
                                 uint16_t APortParDefaut, const String& ATitreListe,
                                 const String& ALibelleLigneCreation);
  ~TFrameASListeServeursADistance() override;

  // The first call binds the content; each reloads the table and refills.
  void Actualiser();
  // Fills the context menu for the selected rows.
  void RemplirMenuContextuel(forms::TPopupMenu* AMenu, const std::vector<int32_t>& ALignes);

  TNVSkinPanel* PanelPrincipal = nullptr;
  TNVPanelTitre* PanelTitreListe = nullptr;
  TNVSkinPanel* PanelBouton = nullptr;
  TNVButton* BtnAdministrer = nullptr;
  TNVSkinPanel* PanelListe = nullptr;
  TListeSelec* Liste() const { return FListe; }
  TContenuServeursADistanceAS* Contenu() const { return FContenu; }

  void BtnAdministrerClick(TObject* ASender);
  void SupprimerClick(TObject* ASender);
  void Dispatch(forms::TMessage& AMessage) override;

 private:
  class TAbonneListe;
  // The list told of an entry added or deleted (a new address or port
  // replaces an entry under a new identifier): the rows are read again once
  // the current operation is over.
  void DemanderRechargement();
  void PanelPrincipalResize(TObject* ASender);
  void SurChangementSelection();

  TEntiteAdministrableListeServeursADistance* FEntite;
  RefPtr<TConteneurListeSelecRelais> FConteneur;
  RefPtr<TAbonneListe> FAbonneListe;
  bool FRechargementDemande = false;
  TListeSelec* FListe = nullptr;
  TContenuServeursADistanceAS* FContenu = nullptr;  // owned
  uint16_t FPortParDefaut;
  String FLibelleLigneCreation;
};
