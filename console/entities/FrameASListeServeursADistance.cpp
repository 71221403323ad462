/*
 * Shows the remote servers in an editable list and hands the selected one to the content object,
 * which switches to it or deletes it. The frame owns both the list control and its content:
 * Actualiser creates the content on its first pass and reloads it on later ones. Additions and
 * deletions reported by the persistent list pass through a small subscriber to
 * DemanderRechargement, which posts a window message, and Dispatch turns that message into a new
 * Actualiser. Selection changes drive the state of the button. Teardown follows a strict order,
 * subscriber first, then list, then content.
 */
#include "console/entities/FrameASListeServeursADistance.h"

#include "administration/discovery/I_AbonneListeServeursAdministresADistance.h"
#include "communication/remote/InvocateurMultiple.h"
#include "console/entities/ContenuServeursADistanceAS.h"
#include "console/entities/EntiteAdministrableListeServeursADistance.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "platform/forms/Menus.h"
#include "selection/list/ConteneurListeSelecRelais.h"
#include "selection/list/ListeSelec.h"

using namespace forms;

namespace {

// WM_USER is 0x400, so this is message 0x676 of the frame's window. DemanderRechargement posts it
// and Dispatch intercepts it, so a base class using the same number would no longer receive its
// own.
constexpr UINT kMsgRechargerServeursADistance = WM_USER + 0x276;

}  // namespace

// Stands between the persistent list and the frame, so that the list holds a reference to this
// object and not to the frame. The pointer back is a plain one that keeps nothing alive; the frame
// clears it before it goes.
class TFrameASListeServeursADistance::TAbonneListe
    : public TAvecInterfaces<TObjetInterfacable, IAbonneListeServeursAdministresADistance> {
 public:
  explicit TAbonneListe(TFrameASListeServeursADistance* AFrame) : TAvecInterfaces(true), FFrame(AFrame) {}
  // From here on notifications do nothing, even if someone still holds a reference to the
  // subscriber.
  void Oublier() { FFrame = nullptr; }
  void SurAjoutServeurAdministreADistance(const String&) override {
    if (FFrame) FFrame->DemanderRechargement();
  }
  // A plain modification keeps the entry in place, so it asks for no reload.
  void SurModificationServeurAdministreADistance(const String&) override {}
  void SurSuppressionServeurAdministreADistance(const String&) override {
    if (FFrame) FFrame->DemanderRechargement();
  }

 private:
  TFrameASListeServeursADistance* FFrame;
};

TFrameASListeServeursADistance::TFrameASListeServeursADistance(TComponent* AOwner,
                                                               TEntiteAdministrableListeServeursADistance* AEntite,
                                                               uint16_t APortParDefaut, const String& ATitreListe,
                                                               const String& ALibelleLigneCreation)
    : TNVSkinFrame(AOwner), FEntite(AEntite), FPortParDefaut(APortParDefaut),
      FLibelleLigneCreation(ALibelleLigneCreation) {
  SetBounds(0, 0, 700, 400);
  SetAlign(alClient);

  PanelPrincipal = new TNVSkinPanel(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetAlign(alClient);
  // Wired before the list exists, which is why the handler tests FListe for null.
  PanelPrincipal->OnResize = TNotifyEvent(this, &TFrameASListeServeursADistance::PanelPrincipalResize);

  PanelTitreListe = new TNVPanelTitre(this);
  PanelTitreListe->SetParent(PanelPrincipal);
  PanelTitreListe->SetHeight(28);
  PanelTitreListe->SetTop(0);
  PanelTitreListe->SetAlign(alTop);
  PanelTitreListe->SetCaption(ATitreListe.empty() ? LoadResString(SFrameListeServeursADistanceTitre) : ATitreListe);

  PanelBouton = new TNVSkinPanel(this);
  PanelBouton->SetParent(PanelPrincipal);
  PanelBouton->SetHeight(38);
  PanelBouton->SetAlign(alBottom);
  BtnAdministrer = new TNVButton(this);
  BtnAdministrer->SetParent(PanelBouton);
  BtnAdministrer->SetWidth(110);
  BtnAdministrer->SetAlignWithMargins(true);
  BtnAdministrer->Margins().SetBounds(4, 8, 6, 8);
  BtnAdministrer->SetAlign(alRight);
  BtnAdministrer->SetCaption(LoadResString(SFrameListeServeursADistanceAdministrer));
  // Disabled until SurChangementSelection finds exactly one selected row.
  BtnAdministrer->SetEnabled(false);
  BtnAdministrer->OnClick = TNotifyEvent(this, &TFrameASListeServeursADistance::BtnAdministrerClick);

  PanelListe = new TNVSkinPanel(this);
  PanelListe->SetParent(PanelPrincipal);
  PanelListe->SetAlign(alClient);

  // The list: name, address, port, description.
  // Of what the list tells, only the selection matters here.
  FConteneur = New<TConteneurListeSelecRelais>();
  // The callback holds a bare pointer to the frame; the destructor calls Oublier on the relay
  // before it takes the list down.
  FConteneur->SurSelection = [this] { SurChangementSelection(); };
  FListe = TListeSelec::CreateEcran(this, FConteneur.get());
  FListe->SetParent(PanelListe);
  FListe->DefinirColonnes({cColonneServeurNom, cColonneServeurNomDomaine, cColonneServeurPort,
                           cColonneServeurDescription},
                          {200, 150, 50, 250});
  FListe->SetBounds(0, 0, PanelListe->ClientWidth(), PanelListe->ClientHeight());
  FListe->SetAlign(alClient);
  FListe->DefinirLignesTitre({1.0});
  FListe->DefinirColonnesEditables(
      {cColonneServeurNom, cColonneServeurNomDomaine, cColonneServeurPort, cColonneServeurDescription},
      {cColonneServeurNom, cColonneServeurNomDomaine, cColonneServeurPort});
  const String creation =
      FLibelleLigneCreation.empty() ? LoadResString(SFrameListeServeursADistanceNouveau) : FLibelleLigneCreation;
  FListe->LibelleCreationCourt = creation;
  FListe->LibelleCreationLong = creation;
  FListe->SetProcMenuContextuel([this](TPopupMenu* AMenu, TListeSelec*, const std::vector<int32_t>& ALignes) {
    RemplirMenuContextuel(AMenu, ALignes);
  });
  FListe->SetAvecBoutonExportCSV(false);

  // The first fill comes before the subscription, so it cannot trigger a reload request of its
  // own. Without an entity it does nothing and the list stays unbound.
  Actualiser();
  if (FEntite && FEntite->Liste()) {
    FAbonneListe = New<TAbonneListe>(this);
    // The subscription takes the interface pointer of the subscriber; the destructor passes the
    // same cast so that both calls name the same object.
    FEntite->Liste()->GetAbonnes()->Abonner(
        RefPtr<IInterface>(static_cast<IAbonneListeServeursAdministresADistance*>(FAbonneListe.get())), false);
  }
}

TFrameASListeServeursADistance::~TFrameASListeServeursADistance() {
  // A subscriber exists only if the entity and its list were there at construction, hence no
  // second test. Both must outlive the frame.
  if (FAbonneListe) {
    FAbonneListe->Oublier();
    FEntite->Liste()->GetAbonnes()->Desabonner(
        RefPtr<IInterface>(static_cast<IAbonneListeServeursAdministresADistance*>(FAbonneListe.get())));
  }
  if (FConteneur) FConteneur->Oublier();
  if (FListe) {
    // The list is detached and destroyed before the content it was bound to, so that it has no
    // chance to read rows from a deleted object.
    FListe->DetacherContenu();
    FListe->SetParent(nullptr);
    delete FListe;
    FListe = nullptr;
  }
  delete FContenu;
  FContenu = nullptr;
}

void TFrameASListeServeursADistance::Actualiser() {
  if (!FEntite) return;
  // Null content marks the first pass. Configurer runs on both paths and before the list is
  // refreshed, so the grid draws from freshly loaded rows; binding the content happens once.
  const bool premier = FContenu == nullptr;
  if (premier) FContenu = new TContenuServeursADistanceAS(FEntite, FEntite->Liste(), FPortParDefaut);
  FContenu->Configurer();
  if (premier) {
    FListe->Initialiser(FContenu,
                        TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic, cSelecSupprAvecInfoFantome});
    // The binding sets the grid up again: its editable cells with it.
    FListe->DefinirColonnesEditables(
        {cColonneServeurNom, cColonneServeurNomDomaine, cColonneServeurPort, cColonneServeurDescription},
        {cColonneServeurNom, cColonneServeurNomDomaine, cColonneServeurPort});
  }
  FListe->Actualiser(true);
  // A reload can change which rows are selected, so the button is worked out again.
  SurChangementSelection();
}

// Merges bursts of notifications: a deletion followed by an addition before the message is handled
// posts one message, not two. Posting also lets the caller finish changing the list before its
// rows are read again.
void TFrameASListeServeursADistance::DemanderRechargement() {
  if (FRechargementDemande) return;
  FRechargementDemande = true;
  PostMessage(Handle(), kMsgRechargerServeursADistance, 0, 0);
}

void TFrameASListeServeursADistance::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg != kMsgRechargerServeursADistance) {
    TNVSkinFrame::Dispatch(AMessage);
    return;
  }
  // Cleared before the refresh, so that a change reported while Actualiser runs posts a new
  // message instead of being lost.
  FRechargementDemande = false;
  Actualiser();
}

void TFrameASListeServeursADistance::SurChangementSelection() {
  // With 0 or 2 selected rows the button is disabled, with 1 it is enabled.
  if (FListe && BtnAdministrer) BtnAdministrer->SetEnabled(FListe->GetLignesSelectionnees().size() == 1);
}

void TFrameASListeServeursADistance::BtnAdministrerClick(TObject*) {
  // Also serves the menu entry of the same caption. A frame built without an entity has no
  // content, and the click then does nothing.
  if (FContenu) FContenu->Administrer(FListe);
}

void TFrameASListeServeursADistance::RemplirMenuContextuel(TPopupMenu* AMenu, const std::vector<int32_t>& ALignes) {
  if (!AMenu) return;
  // The menu is rebuilt at each call, so entries from the previous one must go first. They are
  // owned by the menu, not by the frame.
  AMenu->Items()->Clear();
  TypeAffServeurADistance ligne;
  // The size test has to precede front(), which is undefined on an empty vector. A row that
  // LireLigne cannot read leaves the menu empty, as does a multiple selection.
  if (!FContenu || ALignes.size() != 1 || !FContenu->LireLigne(ALignes.front(), ligne)) return;
  auto* administrer = new TMenuItem(AMenu);
  administrer->SetCaption(LoadResString(SFrameListeServeursADistanceAdministrer));
  administrer->OnClick = TNotifyEvent(this, &TFrameASListeServeursADistance::BtnAdministrerClick);
  AMenu->Items()->Add(administrer);
  auto* supprimer = new TMenuItem(AMenu);
  supprimer->SetCaption(LoadResString(SFrameListeServeursADistanceSupprimer));
  supprimer->OnClick = TNotifyEvent(this, &TFrameASListeServeursADistance::SupprimerClick);
  AMenu->Items()->Add(supprimer);
}

void TFrameASListeServeursADistance::SupprimerClick(TObject*) {
  if (!FContenu || !FListe) return;
  // Works on the selection at the time of the click, not on the rows the menu was filled for. The
  // refresh follows at once, without waiting for the posted reload.
  FContenu->Supprimer(FListe, FListe->GetLignesSelectionnees());
  FListe->Actualiser(true);
  SurChangementSelection();
}

void TFrameASListeServeursADistance::PanelPrincipalResize(TObject*) {
  if (!FListe || !PanelPrincipal) return;
  // For a panel 400 high and a list at top 0 the limit is 394. A result of zero or less, as in a
  // panel not yet laid out, leaves the previous limit in place.
  const int hauteur = PanelPrincipal->Height() - FListe->Top() - 6;
  if (hauteur > 0) FListe->SetHauteurMax(hauteur);
}
