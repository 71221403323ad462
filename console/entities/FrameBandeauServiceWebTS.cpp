/*
 * Shows the state of a web-publication service and offers the commands that fit it. Attaching the
 * entity, a signal and a state change all lead to MettreAJourBoutons, which picks the button
 * actions from the publication state, then has ActualiserAffichage rewrite the texts and the
 * diode, and finally runs the panel layout. ActualiserAffichage works from left to right: the
 * width of the first label decides where the diode and the two status lines go. The entity is not
 * owned and supplies both the state and the actions.
 */
#include "console/entities/FrameBandeauServiceWebTS.h"

#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "console/band/EcransAssistance.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/core/Format.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userscreens/loading/GestionASBaseUTI.h"

using namespace forms;

TFrameBandeauServiceWebTS::TFrameBandeauServiceWebTS(TComponent* AOwner, TNVSkinData* ASkinData, TColor ACouleurFond)
    : TFrameBandeauEntite(AOwner, ASkinData, ACouleurFond) {
  LabelEtat = NouveauLibelle(this, PanelEtat, 18);
  LabelEtat->SetLeft(12);
  LabelEtat->SetTop(16);
  ImageDiode = new TDiodeBandeau(this);
  ImageDiode->SetParent(PanelEtat);
  ImageDiode->SetTop(18);
  ImageDiode->SetVisible(false);
  LabelEtatConnexionServeur = NouveauLibelle(this, PanelEtat, 14);
  LabelEtatConnexionServeur->SetTop(6);
  LabelNomBase = NouveauLibelle(this, PanelEtat, 14);
  LabelNomBase->SetTop(32);
  BtnAction = new TBoutonActionBandeau(this);
  BtnAction->SetParent(PanelEtat);
  BtnActnServiceWindows = new TBoutonActionBandeau(this);
  BtnActnServiceWindows->SetParent(PanelEtat);
  // Hidden until MettreAJourBoutons finds the one state that uses it.
  BtnActnServiceWindows->SetVisible(false);
}

// The entity is stored first because MettreAJourBoutons returns at once without it.
void TFrameBandeauServiceWebTS::AttacherServiceWeb(TGestionServeurAdministreServiceWebTS* AEntite) {
  FEntiteServiceWeb = AEntite;
  Attacher(AEntite);
  MettreAJourBoutons();
}

void TFrameBandeauServiceWebTS::MettreAJourBoutons() {
  if (!FEntiteServiceWeb) return;
  const uint8_t etat = FEntiteServiceWeb->GetEtatPublication();
  const bool administrateur = UtilisateurAdministrateurWindows();
  // The states fall into three groups: not connected or vanished offers removal, no controller or
  // searching offers the connection, and the rest offers the publication action.
  if (etat == kPublicationNonConnecte || etat == kPublicationDisparue) {
    BtnAction->SetAction(FEntiteServiceWeb->ActionSuppression());
    // Removal gets the shield only if a Windows service is installed and the user is not an
    // administrator. The other two groups reset it, since the same button is reused from one state
    // to the next.
    BtnAction->SetAvecBouclier(FEntiteServiceWeb->EstServiceWindowsInstalle() && !administrateur);
  } else if (etat == kPublicationSansControleur || etat == kPublicationEnRecherche) {
    BtnAction->SetAction(FEntiteServiceWeb->ActionConnexion());
    BtnAction->SetAvecBouclier(false);
  } else {
    BtnAction->SetAction(FEntiteServiceWeb->ActionPublication());
    BtnAction->SetAvecBouclier(false);
  }
  // The action is refreshed before the layout below, so that the button is placed with its current
  // state.
  if (BtnAction->Action()) BtnAction->Action()->Update();
  const bool serviceWindows = etat == kPublicationNonConnecte;
  if (serviceWindows) {
    BtnActnServiceWindows->SetAction(FEntiteServiceWeb->ActionServiceWindows());
    BtnActnServiceWindows->SetAvecBouclier(!administrateur);
    if (BtnActnServiceWindows->Action()) BtnActnServiceWindows->Action()->Update();
  } else {
    // Outside the not-connected state the button drops its action as well as being hidden, so it
    // keeps no link to the entity's action.
    BtnActnServiceWindows->SetAction(nullptr);
  }
  BtnActnServiceWindows->SetVisible(serviceWindows);
  ActualiserAffichage();
  PanelEtatPostResize();
}

void TFrameBandeauServiceWebTS::ActualiserAffichage() {
  if (!FEntiteServiceWeb) return;
  TGestionServeurAdministreServiceWebTS* entite = FEntiteServiceWeb;
  const uint8_t etat = entite->GetEtatPublication();
  // The caption must be set before the right edge is read, because the label's width follows from
  // it. With a left of 12 and a width of 200 the edge is 212; unscaled, the diode then runs from
  // 222 to 246 and the status lines start at 252.
  LabelEtat->SetCaption(entite->Nom() + u" " +
                        LoadResString(entite->GetEtat() < kEtatEnService ? Chaines_TS_RS_Indisponible
                                                                          : Chaines_TS_RS_Publie));
  const int droiteEtat = LabelEtat->Left() + LabelEtat->Width();

  ImageDiode->SetVisible(etat != kPublicationNonConnecte);
  String image;
  switch (etat) {
    case kPublicationDisparue:
    case kPublicationEnRecherche:
    case kPublicationSansBase:
    case kPublicationPrete:
      image = u"DiodeRouge24";
      break;
    case kPublicationPubliee:
      image = u"DiodeVerte24";
      break;
    default:
      // Reached by the states not listed above, such as the one without a controller. A live
      // connection gives red, an installed Windows service without a connection gives grey, and
      // otherwise no image is chosen.
      if (entite->EstConnecte()) image = u"DiodeRouge24";
      else if (entite->EstServiceWindowsInstalle()) image = u"DiodeGris24";
  }
  // With no image chosen, the diode keeps its previous image and position.
  if (!image.empty()) {
    ImageDiode->SetNomImage(image);
    ImageDiode->SetBounds(droiteEtat + Echelle(10), ImageDiode->Top(), Echelle(24), Echelle(24));
  }

  // Starts empty, so a state without a text of its own clears the line left by the previous state.
  // The second line, nomBase, works the same way.
  String connexion;
  if (etat == kPublicationSansControleur || etat == kPublicationEnRecherche)
    connexion = LoadResString(Chaines_ClientsServeurs_RS_DeconnecteDuServeur);
  else if (etat == kPublicationPrete)
    connexion = LoadResString(Chaines_ClientsServeurs_RS_APublier);
  LabelEtatConnexionServeur->SetCaption(connexion);
  LabelEtatConnexionServeur->SetLeft(droiteEtat + Echelle(40));

  String nomBase;
  switch (etat) {
    case kPublicationNonConnecte:
      // Three cases: service installed and connected gives the failed-connection text, installed
      // but not connected gives the stopped text, and not installed says that no Windows service
      // is associated.
      if (entite->EstServiceWindowsInstalle())
        nomBase = LoadResString(entite->EstConnecte()
                                    ? FrameBandeauServiceWebTS_RS_ImpossibleDeSeConnecterAuServiceWindows
                                    : Chaines_ClientsServeurs_RS_ServiceWindowsArrete);
      else
        nomBase = LoadResString(Chaines_ClientsServeurs_RS_AucunServiceWindowsAssocie);
      break;
    case kPublicationDisparue:
      nomBase = LoadResString(Chaines_ClientsServeurs_RS_PublicationInconnue);
      break;
    case kPublicationSansBase:
      // The name is reached in steps: the server's GUID gives the secondary server's number, its
      // record gives the data server's number, and that record gives the published name. A name
      // "Agenda" then reads "Agenda n'est pas en service". A missing loader, a missing base or the
      // number 0 leaves the line empty.
      if (TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>()) {
        TBaseXiUTI* base = chargeur->GestionBase() ? chargeur->GestionBase()->GetBase() : nullptr;
        if (base) {
          try {
            const uint32_t secondaire = base->ServeursSecondaires()->NumeroDeGUID(entite->IdentifiantServeur());
            if (secondaire != 0) {
              const uint32_t donnees = base->ServeursSecondaires()->GetArticle(secondaire).NumeroServeurDonnees;
              nomBase = Format(LoadResString(Chaines_ClientsServeurs_RS_PasEnService),
                               {base->ServeursDonnees()->GetArticle(donnees).NomPublie});
            }
          } catch (const Exception&) {
            // An Exception raised while the tables are read costs only this line; the rest of the
            // display is still completed.
            nomBase.clear();
          }
        }
      }
      break;
    case kPublicationPrete:
    case kPublicationPubliee:
      // The associated base's name comes from the publication object's state information; without
      // that object the line stays empty.
      if (auto* publication = entite->GetObjet<TGestionASPublicationServiceWeb>())
        nomBase = publication->InfosEtat().NomBaseAssociee;
      break;
    default:
      break;
  }
  LabelNomBase->SetCaption(nomBase);
  LabelNomBase->SetLeft(droiteEtat + Echelle(40));
  // Called directly because the captions and positions have just changed, even when the buttons
  // have not moved.
  ApresPlacementBoutons();
}

void TFrameBandeauServiceWebTS::ApresPlacementBoutons() {
  if (!LabelEtat || !LabelEtatConnexionServeur || !LabelNomBase) return;  // still being made
  PlacerLignesEtat(LabelEtat, {LabelEtatConnexionServeur, LabelNomBase});
}

// A signal may concern the state as well as the texts, so the button actions are chosen again too.
void TFrameBandeauServiceWebTS::SurSignalement() { MettreAJourBoutons(); }

void TFrameBandeauServiceWebTS::SurChangementEtat() {
  // The buttons and texts are brought up to date before the tab with the connection parameters is
  // selected.
  MettreAJourBoutons();
  if (FEntiteServiceWeb) FEntiteServiceWeb->SelectionnerOnglet(kOngletParametresConnexion);
}

void TFrameBandeauServiceWebTS::AfficherAPropos(TObject*) {
  AfficherAProposDe(FEntiteServiceWeb ? FEntiteServiceWeb->InformationApplication().get() : nullptr);
}

TNVSkinFrame* TInstanciateurFrameBandeauServiceWebTS::CreerFrameBandeau(
    TComponent* AOwner, TMainMenu* AMainMenu, TEntiteAdministrable* AEntite, TNVSkinData* ASkinData,
    TColor ACouleurFond, const String& AImageEnteteAssistance, TGestionMenuConfiguration* AMenuConfiguration,
    std::vector<TypeInfosMenus>& AInfosMenus, RefPtr<IInterface>& AFournisseurAssistance) {
  auto* entite = dynamic_cast<TGestionServeurAdministreServiceWebTS*>(AEntite);
  if (!entite) return nullptr;
  auto* bandeau = TNVSkinFrame::Creer<TFrameBandeauServiceWebTS>(AOwner, ASkinData, ACouleurFond);
  // Attached before the menus are built, so the buttons and the display already match the service
  // when the banner is returned.
  bandeau->AttacherServiceWeb(entite);
  bandeau->SetMainMenu(AMainMenu);
  // Both actions share the same one-caption path, and the options pair with them by position:
  // OFM_Break goes with the stop action, OFM_Elevation with the Windows-service action.
  AInfosMenus.push_back(ConstruireInfosMenus(
      {LoadResString(UtilitairesAffichageAdminServeur_RS_MenuFichier)}, {false}, {0},
      {entite->ActionArret(), entite->ActionServiceWindows()},
      {TypeOptionsFabricationMenus{OFM_Break}, TypeOptionsFabricationMenus{OFM_Elevation}}));
  if (AMenuConfiguration && AMenuConfiguration->Action_APropos)
    AMenuConfiguration->Action_APropos->OnExecute = TNotifyEvent(bandeau, &TFrameBandeauServiceWebTS::AfficherAPropos);
  // The assistance screens' provider for this tile (none before they register).
  AFournisseurAssistance = CreerFournisseurAssistance(AEntite, AImageEnteteAssistance, tbaServeurAdministre);
  return bandeau;
}
