/*
 * Keeps the main window in step with the entity that is active: its banner and menu, its tabs, the
 * frame of the current tab, the title and the lock button. A change of entity takes down the old
 * display before it builds the new one. A tab change is queued, then reaches ChangerAffichage,
 * which replaces the frame or, with the tabs disabled, explains why the entity cannot be reached.
 * The deferred treatments run later than the event that queued them, so those that act on an
 * entity first check that it is still known. FChangementAffichageEnCours holds back tab and server
 * changes while a frame is being replaced.
 */
#include "console/main/GestionEntiteActive.h"

#include <algorithm>
#include <exception>

#include "console/main/AffichagesEntiteAS.h"
#include "console/main/GestionMenuConfigurationAdminServeur.h"
#include "controls/edits/I_Saisies.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/panels/NVFrame.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/locale/Locale.h"
#include "platform/loop/LoopDepth.h"

using namespace forms;

namespace {

// Sets a flag for a scope.
class TDrapeauPendant {
 public:
  // The former value is kept rather than assumed false: when two scopes nest on one flag, the end
  // of the inner one leaves it true, and the outer one alone brings it back to false.
  explicit TDrapeauPendant(bool& ADrapeau) : FDrapeau(ADrapeau), FAvant(ADrapeau) { FDrapeau = true; }
  ~TDrapeauPendant() { FDrapeau = FAvant; }
  TDrapeauPendant(const TDrapeauPendant&) = delete;
  TDrapeauPendant& operator=(const TDrapeauPendant&) = delete;

 private:
  bool& FDrapeau;
  bool FAvant;
};

}  // namespace

// AFenetre is used without a null test, so it must be given and outlive this object. The controls,
// the server set and the treatment queue may be null: the methods then skip the part that needs
// them.
TGestionEntiteActive::TGestionEntiteActive(TComponent* AOwner, IFenetreEntiteActive* AFenetre,
                                           affichage::TNVControleCollectionAffichageAS* AOnglets,
                                           TWinControl* AZoneContenu, TNVCustomSkinPanel* APanelArrondi,
                                           TNVCustomHTMLViewer* AHtml, IGestionServeursAdministres* AServeurs,
                                           IGestionTraitementDiffere* ATraitements)
    : TComposantAvecInterfaces(AOwner),
      FFenetre(AFenetre),
      FOnglets(AOnglets),
      FZoneContenu(AZoneContenu),
      FPanelArrondi(APanelArrondi),
      FHtml(AHtml),
      FServeurs(AServeurs),
      FTraitements(ATraitements) {
  if (AOnglets)
    AOnglets->OnChangementAffichage =
        affichage::TNotifyChangementAffichage(this, &TGestionEntiteActive::SurChangementAffichage);
  if (AHtml) {
    AHtml->OnBeforeBrowse = TNVHTMLViewerBeforeBrowse(this, &TGestionEntiteActive::NVHtmlViewerBeforeBrowse);
    AHtml->OnHint = TNVHTMLViewerOnHint(this, &TGestionEntiteActive::NVHtmlViewerHint);
  }
}

// The controls are not freed here and may live on, so their handlers, which point at this object,
// are cleared, and the active entity forgets both its subscriptions and its display control.
TGestionEntiteActive::~TGestionEntiteActive() {
  if (FEntiteActive) {
    Abonner(FEntiteActive, false);
    FEntiteActive->SetControleAffichage(nullptr);
  }
  if (auto* onglets = FOnglets.Get()) onglets->OnChangementAffichage = nullptr;
  if (auto* html = FHtml.Get()) {
    html->OnBeforeBrowse = nullptr;
    html->OnHint = nullptr;
  }
}

// ---- The switch of entity

void TGestionEntiteActive::SurChangementServeurActif(TEntiteAdministrable* AAncienneGestion,
                                                     TEntiteAdministrable* ANouvelleGestion, bool ADeverrouiller) {
  affichage::TNVControleCollectionAffichageAS* onglets = FOnglets.Get();
  // The old entity stops refreshing and notifying first, so that none of its updates reaches a
  // display that is half taken down.
  if (AAncienneGestion) {
    AAncienneGestion->SetActualisationActive(false);
    Abonner(AAncienneGestion, false);
    AAncienneGestion->SetControleAffichage(nullptr);
    FFenetre->SetIndicationBandeau(u"");
  } else if (onglets) {
    onglets->AffecterCollection(nullptr);
  }

  // The banner was installed with FGestionMenu, so it is withdrawn before that object is deleted.
  FFenetre->RetirerBandeau();
  delete FGestionMenu;
  FGestionMenu = nullptr;
  LibererFrameOnglet();
  if (onglets) onglets->AffecterCollection(nullptr);
  // A login still waiting for the former choice is dropped with it; choosing that entity again
  // decides afresh, from ADeverrouiller, whether to ask.
  FEntiteActive = ANouvelleGestion;
  FDeverrouillageEnAttente = nullptr;

  if (TEntiteAdministrable* entite = ANouvelleGestion) {
    // The menu gets its configuration command and is initialised before the banner receives it.
    FGestionMenu = new TGestionMenuConfigurationAdminServeur(Owner(), entite, SessionsClientsHttp.get(), Attente.get(),
                                                             PagesAdminWindows);
    FGestionMenu->SetMenuConfiguration(CmdConfiguration);
    FGestionMenu->Initialiser();
    FFenetre->InstallerBandeau(entite, FGestionMenu);
    Abonner(entite, true);
    if (onglets) entite->SetControleAffichage(New<TControleAffichageEntiteAS>(onglets, entite));
    FFenetre->SetIndicationBandeau(entite->GetDescription());
    entite->ForcerActualisationDifferee(true, 0, 0);
    ActualiserEtatEntite(entite);
    if (onglets) {
      affichage::TCollectionAffichage* collection = TAffichagesEntiteAS::CollectionDe(entite);
      onglets->AffecterCollection(collection);
      // ActualiserEtatEntite has just set the tabs' enabled state, but before this collection was
      // assigned. For an unreachable entity the explanation is therefore asked for here;
      // ChangerAffichage does not use the object it is given in that case.
      if (!onglets->Enabled() && collection) ChangerAffichage(collection->ObjetAffichageCourant());
    }
    FFenetre->ActualiserAspectVerrou();
    ActualiserTitre();
    // Refreshing starts once the banner, tabs and title are in place, the reverse of the teardown,
    // where it stops first.
    entite->SetActualisationActive(true);
    // A locked entity that has no login to ask stays locked when chosen:
    // chosen, it would open without anything asked.
    if (ADeverrouiller && entite->Verrouille() && !entite->DeverrouillageSansLogin()) {
      // A server chosen before it answered (a console starting on a busy
      // machine) is asked its login once it answers: see ActualiserEtatEntite.
      if (!entite->EstAccessible())
        FDeverrouillageEnAttente = entite;
      else if (FTraitements)
        // The login is a modal box: it comes once the change is over, for
        // this window (its title buttons, below) and for the set's other
        // subscribers (the bar), and once the window's first display has put
        // the window on the screen.
        FTraitements->Ajouter(New<TTraitementDiffereDeverrouillerGestionServeurAdministre>(entite), true);
    }
  } else {
    ActualiserTitre();
  }
  FFenetre->ArrangerBoutonsTitre();
}

// Every entity gives notice of its destruction, but only a TGestionServeurAdministre also reports
// its state and captions. The two directions mirror each other: a list joined here and not left
// would keep a pointer to this object.
void TGestionEntiteActive::Abonner(TEntiteAdministrable* AEntite, bool AAbonner) {
  auto* gestion = dynamic_cast<TGestionServeurAdministre*>(AEntite);
  if (AAbonner) {
    if (gestion) gestion->Abonnes().Abonner(static_cast<IAbonneGestionServeurAdministre*>(this));
    AEntite->AbonnesAvantDestruction().Abonner(static_cast<IAbonneAvantDestructionEntiteAdministrable*>(this));
  } else {
    if (gestion) gestion->Abonnes().Desabonner(static_cast<IAbonneGestionServeurAdministre*>(this));
    AEntite->AbonnesAvantDestruction().Desabonner(static_cast<IAbonneAvantDestructionEntiteAdministrable*>(this));
  }
}

// The waiting login is cleared before the test on the active entity, since it must not outlive its
// entity in any case. For the active one, the frame and the tab collection go while the entity
// still exists, and the null FEntiteActive then keeps later code from touching it.
void TGestionEntiteActive::AvantDestruction(TEntiteAdministrable* AEntite) {
  if (AEntite == FDeverrouillageEnAttente) FDeverrouillageEnAttente = nullptr;
  if (!AEntite || AEntite != FEntiteActive) return;
  LibererFrameOnglet();
  if (auto* onglets = FOnglets.Get()) onglets->AffecterCollection(nullptr);
  FEntiteActive = nullptr;
}

// With no active entity the window goes back to the application's own title.
void TGestionEntiteActive::ActualiserTitre() {
  FFenetre->SetTitre(FEntiteActive ? FEntiteActive->GetLibelleVersion() : TitreApplication);
}

void TGestionEntiteActive::ActualiserEtatEntite(TEntiteAdministrable* AEntite) {
  affichage::TNVControleCollectionAffichageAS* onglets = FOnglets.Get();
  if (!onglets || !AEntite) return;
  // Read before SetEnabled overwrites it. False then true means the entity has just come back, and
  // the tabs are reloaded below; true then true with a current tab reloads nothing, so a repeated
  // notification leaves the open page alone.
  const bool etaitActive = onglets->Enabled();
  onglets->SetEnabled(AEntite->EstAccessible());
  // The waiting entity is cleared before the login is queued, so further notifications do not ask
  // for it a second time.
  if (AEntite == FDeverrouillageEnAttente && AEntite == FEntiteActive && AEntite->EstAccessible()) {
    // Outside the entity's notification: the login is a modal dialog.
    FDeverrouillageEnAttente = nullptr;
    if (FTraitements)
      FTraitements->Ajouter(New<TTraitementDiffereDeverrouillerGestionServeurAdministre>(AEntite), true);
  }
  FFenetre->AfficherBoutonVerrou(AEntite->BoutonVerrouVisible());
  // The title names the account logged in: it follows the login and its end,
  // not only the choice of the tile.
  if (AEntite == FEntiteActive) ActualiserTitre();
  if (affichage::TCollectionAffichage* collection = onglets->Collection()) {
    // With the tabs disabled this call frees the page's frame and shows the explanation, whatever
    // object it is given.
    if (!onglets->Enabled())
      ChangerAffichage(collection->ObjetAffichageCourant());
    else if (!collection->ObjetAffichageCourant() || !etaitActive) {
      // The entity's current tab, or its first one that can be chosen; back
      // from unreachable, the tab replaces the explanation.
      if (auto* affichages = AEntite->GetObjet<TAffichagesEntiteAS>()) affichages->SuivreCourant();
      onglets->AffecterCollection(collection);
    }
  }
  FFenetre->ArrangerBoutonsTitre();
}

// ---- The content panel

void TGestionEntiteActive::LibererFrameOnglet() {
  // The member is emptied before the frame is hidden, queued or deleted, so a call that comes back
  // here meanwhile finds nothing and cannot free the same frame twice.
  TNVSkinFrame* frame = FFrameOnglet.Get();
  FFrameOnglet = nullptr;
  if (!frame) return;
  if (LoopDepth() > 1 && FTraitements) {
    // Asked from inside a nested loop (another tile clicked while a call of
    // the page waits for its server, the windows staying enabled): the
    // handler under that loop may be the page's own, which goes on with its
    // lists once its call returns. The frame is hidden where it is and freed
    // once every nested loop has ended.
    frame->Hide();
    FTraitements->Ajouter(New<TTraitementDiffereLiberationFrame>(frame), true);
    return;
  }
  delete frame;
}

void TGestionEntiteActive::ChangerAffichage(affichage::TObjetAffichage* AObjet) {
  // Raised for the whole method, early returns and exceptions included. If making a frame lets
  // messages run, EtatTraitementAffichage sees the flag and keeps queued changes waiting instead
  // of starting one inside another.
  TDrapeauPendant pendant(FChangementAffichageEnCours);
  LibererFrameOnglet();
  affichage::TNVControleCollectionAffichageAS* onglets = FOnglets.Get();
  TNVCustomSkinPanel* panel = FPanelArrondi.Get();
  if (!onglets || !panel) return;
  if (!onglets->Enabled()) {
    AfficherMessageInaccessibilite();
    return;
  }
  if (TNVCustomHTMLViewer* html = FHtml.Get()) html->Hide();
  // A null object empties the content: the old frame is already freed and the message hidden, and
  // the panel is left as it stands.
  if (!AObjet) return;
  auto* affichage = dynamic_cast<affichage::TAffichageAS*>(AObjet);
  TEntiteAdministrable* entite = affichage ? affichage->Entite() : nullptr;
  // Three cases show the tab's label alone: an object that is not a TAffichageAS, one with no
  // frame maker, and a locked entity. The page of a locked entity is thus not even created.
  if (!affichage || !affichage->InstanciateurFrame || (entite && entite->Verrouille())) {
    panel->SetCaption(AObjet->Libelle);
  } else {
    // The panel stays hidden while the frame is built, which avoids showing the steps, and loses
    // its alignment so that the bounds set below hold.
    panel->Hide();
    panel->SetCaption(u"");
    panel->SetAlign(alNone);
    TNVSkinFrame* frame = nullptr;
    try {
      frame = affichage->InstanciateurFrame->CreerFrame(Owner());
      if (frame) {
        frame->SetName(u"");
        // The frame's own size is read before alClient stretches it to the panel; read later, it
        // would give the panel's size.
        FLargeurFrame = frame->Width();
        FHauteurFrame = frame->Height();
        TWinControl* zone = FZoneContenu.Get();
        // The panel is never smaller than the frame nor than the zone, each direction apart: a
        // frame of 800 by 600 in a zone of 1000 by 500 gives a panel of 1000 by 600.
        const int largeur = std::max(FLargeurFrame, zone ? zone->ClientWidth() : 0);
        const int hauteur = std::max(FHauteurFrame, zone ? zone->ClientHeight() : 0);
        panel->SetBounds(0, 0, largeur, hauteur);
        frame->SetParent(panel);
        frame->SetAlign(alClient);
        FFrameOnglet = frame;
      }
    } catch (...) {
      // A frame that cannot be made is said in the panel, with its reason:
      // an empty panel told the person nothing.
      FFrameOnglet = nullptr;
      // Null when CreerFrame itself threw, which delete accepts; otherwise the frame was made but
      // not fully placed, and nothing else refers to it since FFrameOnglet was cleared just above.
      delete frame;
      String raison;
      try {
        // Throws the current exception again to sort it by type. One of neither known type leaves
        // the reason empty, and the message without a reason is used.
        throw;
      } catch (const Exception& e) {
        raison = e.Message();
      } catch (const std::exception& e) {
        raison = FromUtf8(e.what());
      } catch (...) {
      }
      panel->SetCaption(raison.empty() ? Format(LoadResString(SOngletNonAffiche), {AObjet->Libelle})
                                       : Format(LoadResString(SOngletNonAfficheRaison), {AObjet->Libelle, raison}));
    }
  }
  // Reached with a frame, with a label alone and after a failure, so the panel hidden above always
  // comes back.
  panel->Show();
}

// The panel must exist: ChangerAffichage checks it before calling. Without a viewer, the empty
// panel is all that is shown.
void TGestionEntiteActive::AfficherMessageInaccessibilite() {
  TNVCustomSkinPanel* panel = FPanelArrondi.Get();
  TNVCustomHTMLViewer* html = FHtml.Get();
  TWinControl* zone = FZoneContenu.Get();
  if (zone) panel->SetBounds(0, 0, zone->ClientWidth(), zone->ClientHeight());
  panel->SetCaption(u"");
  panel->Show();
  if (!html) return;
  const int largeurPanel = panel->ClientWidth();
  const int hauteurPanel = panel->ClientHeight();
  // The viewer first takes the whole panel, so that the document is measured against the full
  // width available, and is then shrunk to what it needs.
  html->SetBounds(0, 0, largeurPanel, hauteurPanel);
  html->SetHTML(FEntiteActive ? FEntiteActive->GetMessageInaccessibilite() : String());
  // The viewer takes the size of its document, within the panel, centred.
  // It lays its document out beside its scroll bar's room: narrower by that
  // room, a one-line explanation would wrap and show one line of two.
  TRect besoin(0, 0, largeurPanel, hauteurPanel);
  html->CalculerTailleDocument(besoin, largeurPanel);
  const int barre = html->RemoveScroll() ? 0 : GetSystemMetrics(SM_CXVSCROLL, html->CurrentPPI());
  // The inner max keeps the upper bound at 1 or more, as std::clamp needs a lower bound that does
  // not exceed the upper one, even for a panel of no width. With a panel of 600, a document of 280
  // and a bar of 17, the width is 297 and the left edge (600 - 297) / 2 = 151.
  const int largeur = std::clamp(besoin.Right + barre, 1, std::max(1, largeurPanel));
  const int hauteur = std::clamp(besoin.Height(), 1, std::max(1, hauteurPanel));
  html->SetBounds((largeurPanel - largeur) / 2, PlaceHorsImage(panel, hauteur), largeur, hauteur);
  html->SendToBack();
  html->Show();
}

// Returns the top of a message of that height. In a panel of 400, a message of 60 is centred at
// 170; a picture from 100 to 200 overlaps it, so at 96 dpi it goes to 200 + 12 = 212, which fits
// since 272 is within 400.
int TGestionEntiteActive::PlaceHorsImage(TWinControl* APanel, int AHauteur) {
  const int hauteurPanel = APanel->ClientHeight();
  const int centre = (hauteurPanel - AHauteur) / 2;
  // A picture shown in the panel (the lock's): the message goes under it
  // rather than over it; centred when there is no room under it.
  for (int i = 0; i < APanel->ControlCount(); ++i) {
    auto* image = dynamic_cast<forms::TImage*>(APanel->Controls(i));
    if (!image || !image->Visible() || !image->Picture().Graphic()) continue;
    const forms::TRect r = image->DestRect().Offset(image->Left(), image->Top());
    // A picture wholly above or wholly below the centred message does not move it; edges that
    // merely touch count as apart.
    if (centre >= r.Bottom || centre + AHauteur <= r.Top) continue;
    // The gap follows the panel's resolution: 12 at 96 dpi, 18 at 144.
    const int marge = MulDiv(12, APanel->CurrentPPI(), 96);
    if (r.Bottom + marge + AHauteur <= hauteurPanel) return r.Bottom + marge;
  }
  return centre;
}

void TGestionEntiteActive::NVHtmlViewerBeforeBrowse(TNVCustomHTMLViewer*, THtmlContent* AHC, bool& AExecute) {
  // The viewer never follows the link itself: its URL is the identifier of a remote server, whose
  // settings are opened for editing instead.
  AExecute = false;
  if (!AHC) return;
  const String identifiant = AHC->URL();
  if (identifiant.empty()) return;
  RefPtr<IListeServeursAdministresADistance> liste;
  if (!TSingletonDictionnaireExtensions::TryGet(liste) || !liste) return;
  TypeServeurAdministreADistance serveur;
  try {
    serveur = liste->GetServeur(identifiant);
  } catch (const Exception&) {
    return;  // a link to a server the list no longer holds
  }
  // The edit works on the local value; the list is changed only when the window reports that the
  // entry was accepted.
  if (FFenetre->SaisirServeurADistance(serveur)) liste->ModifierServeur(identifiant, serveur);
}

void TGestionEntiteActive::NVHtmlViewerHint(TNVCustomHTMLViewer*, const std::vector<THtmlContent*>& AHCs,
                                            String& AHint) {
  for (THtmlContent* contenu : AHCs) {
    // The hovered content itself or the block around it.
    THtmlContent* bloc = contenu && contenu->Id() == kIDErreurConnexion ? contenu : nullptr;
    if (!bloc && contenu) {
      THtmlContent* parent = contenu->ParentBlock();
      if (parent && parent->Id() == kIDErreurConnexion) bloc = parent;
    }
    if (!bloc) continue;
    // The block's title carries the server's identifier. An unknown server, or one with no
    // recorded error, gets the general text; the first matching block ends the search, and with
    // none the hint is left as it was.
    auto* serveur = dynamic_cast<TGestionServeurAdministre*>(TrouverServeur(bloc->Title()));
    AHint = serveur && !serveur->DerniereErreur().empty() ? serveur->DerniereErreur()
                                                          : LoadResString(SAucunMessageDisponible);
    return;
  }
}

void TGestionEntiteActive::SurChangementAffichage(TObject*, affichage::TObjetAffichage* AObjet) {
  // The change is queued rather than made inside the tab control's own event, as it frees the
  // current page.
  if (!FTraitements || !AObjet) return;
  FTraitements->Ajouter(New<TTraitementDiffereChangementAffichage>(AObjet, this), true);
}

// ---- The entity's notifications

void TGestionEntiteActive::SurChangementEtat(TGestionServeurAdministre* AEntite) {
  if (!FOnglets.Get() || !AEntite) return;
  // Becoming unreachable frees the open page, so it waits in the queue for a suitable moment;
  // becoming reachable is applied at once.
  if (!AEntite->EstAccessible()) {
    if (FTraitements) FTraitements->Ajouter(New<TTraitementDifferePassageALEtatEteint>(AEntite, this), false);
  } else {
    ActualiserEtatEntite(AEntite);
  }
}

void TGestionEntiteActive::SurModificationLibelles(TGestionServeurAdministre* AEntite) {
  if (AEntite && AEntite == FEntiteActive) FFenetre->SetIndicationBandeau(AEntite->GetDescription());
}

// ---- Demand actions and refreshes

TGestionServeurAdministreSignale* TGestionEntiteActive::TrouverServeur(StringView AIdentifiant) const {
  if (!FServeurs) return nullptr;
  // Both sides are put in upper case, so "srv-a" finds "SRV-A".
  const String cherche = UpperCaseLocale(AIdentifiant);
  for (TGestionServeurAdministreSignale* serveur : FServeurs->GetServeurs())
    if (serveur && UpperCaseLocale(serveur->IdentifiantUnique()) == cherche) return serveur;
  return nullptr;
}

bool TGestionEntiteActive::EntiteConnue(TEntiteAdministrable* AEntite) const {
  // Compares addresses only and never reads through AEntite, so a deferred treatment may ask about
  // an entity destroyed since it was queued.
  if (!AEntite || !FServeurs) return false;
  if (FServeurs->GetEntiteRacine() == AEntite) return true;
  const auto serveurs = FServeurs->GetServeurs();
  return std::find(serveurs.begin(), serveurs.end(), AEntite) != serveurs.end();
}

void TGestionEntiteActive::BasculerVers(const String& AIdentifiantUnique) {
  TGestionServeurAdministreSignale* serveur = TrouverServeur(AIdentifiantUnique);
  // An identifier that matches no server is ignored.
  if (serveur && FTraitements)
    FTraitements->Ajouter(New<TTraitementDiffereChangementServeurAdministre>(serveur, this), true);
}

void TGestionEntiteActive::Actualiser(const String& AIdentifiantUnique) {
  TGestionServeurAdministreSignale* serveur = TrouverServeur(AIdentifiantUnique);
  if (!serveur || !FTraitements || FTraitements->Contient(kIdTraitementDiffActualisationBarre)) return;
  FTraitements->Ajouter(New<TTraitementDiffereActualisationBarre>(serveur, this), true);
}

void TGestionEntiteActive::ActualisationPeriodique() {
  if (!FServeurs) return;
  const auto serveurs = FServeurs->GetServeurs();
  // The installation error shows only when there is neither a server nor a root entity; a root
  // entity alone is enough to hide it.
  FFenetre->SetErreurInstallationVisible(serveurs.empty() && !FServeurs->GetEntiteRacine());
  for (TGestionServeurAdministreSignale* serveur : serveurs)
    if (serveur) Actualiser(serveur->IdentifiantUnique());
}

void TGestionEntiteActive::ActualisationInactivite() {
  affichage::TNVControleCollectionAffichageAS* onglets = FOnglets.Get();
  if (!onglets || !onglets->Collection()) return;
  affichage::TypeChangementsUpdateCollectionAffichage changements;
  // Update fills the set of changes, and the tabs are refreshed only when it is not empty, which
  // spares a redraw at each idle moment.
  onglets->Collection()->Update(nullptr, changements);
  if (!changements.Empty()) onglets->Rafraichir(false);
}

// ---- The deferred treatments

TypeEtatTraitementDiffere EtatTraitementAffichage(bool AArret, TGestionEntiteActive* AGestion) {
  // Obsolete is tested first, so a treatment whose manager is gone is dropped instead of waiting
  // for an entry to end.
  if (AArret || !AGestion) return etdObsolete;
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return etdEnAttente;
  if (AGestion->ChangementAffichageEnCours()) return etdEnAttente;
  return etdPret;
}

namespace {

// Gives null for an object that is not a TAffichageAS, or for a null one, so the constructor below
// can call it before any check.
TEntiteAdministrable* EntiteDeLAffichage(affichage::TObjetAffichage* AAffichage) {
  auto* affichage = dynamic_cast<affichage::TAffichageAS*>(AAffichage);
  return affichage ? affichage->Entite() : nullptr;
}

}  // namespace

TTraitementDiffereChangementAffichage::TTraitementDiffereChangementAffichage(affichage::TObjetAffichage* AAffichage,
                                                                             TGestionEntiteActive* AGestion)
    : TTraitementDiffereAbonneEntiteAdministrable(EntiteDeLAffichage(AAffichage)),
      FAffichage(AAffichage),
      FGestion(AGestion) {}

TypeEtatTraitementDiffere TTraitementDiffereChangementAffichage::Etat(bool AArret) {
  // Only the base's obsolete answer is kept; whether to wait or run is decided by the rules shared
  // with the server change.
  if (TTraitementDiffereAbonneEntiteAdministrable::Etat(AArret) == etdObsolete) return etdObsolete;
  return EtatTraitementAffichage(AArret, FGestion.Get());
}

void TTraitementDiffereChangementAffichage::Executer() {
  TGestionEntiteActive* gestion = FGestion.Get();
  if (!gestion || !EntiteConnue()) return;
  TEntiteAdministrable* entite = Entite();
  // The active entity may have changed since the click; the tab of another one must not replace
  // the page now shown.
  if (entite != gestion->EntiteActive()) return;
  // An entity lost in the meantime gets no page: the null object leaves the content empty, or the
  // explanation appears if the tabs are already disabled.
  gestion->ChangerAffichage(entite->EstAccessible() ? FAffichage : nullptr);
}

TTraitementDiffereLiberationFrame::TTraitementDiffereLiberationFrame(TNVSkinFrame* AFrame) : FFrame(AFrame) {}

TypeEtatTraitementDiffere TTraitementDiffereLiberationFrame::Etat(bool AArret) {
  // Once the application terminates, the window that owns the frame frees it.
  if (AArret || !FFrame.Get()) return etdObsolete;
  // A depth of 1 is the main loop alone; above it, a handler of the page may still be running
  // further up the stack.
  return LoopDepth() > 1 ? etdEnAttente : etdPret;
}

// Deleting null does nothing, so a frame freed elsewhere in the meantime is harmless.
void TTraitementDiffereLiberationFrame::Executer() { delete FFrame.Get(); }

TTraitementDiffereChangementServeurAdministre::TTraitementDiffereChangementServeurAdministre(
    TGestionServeurAdministreSignale* AServeur, TGestionEntiteActive* AGestion)
    : FServeur(AServeur), FGestion(AGestion) {}

TypeEtatTraitementDiffere TTraitementDiffereChangementServeurAdministre::Etat(bool AArret) {
  return EtatTraitementAffichage(AArret, FGestion.Get());
}

void TTraitementDiffereChangementServeurAdministre::Executer() {
  TGestionEntiteActive* gestion = FGestion.Get();
  if (!gestion || !gestion->EntiteConnue(FServeur)) return;
  // Read before the notification, which makes FServeur the active entity.
  TEntiteAdministrable* ancienne = gestion->EntiteActive();
  // The console's lock follows the active entity too: its padlock locks this one.
  gestion->Serveurs()->NotifierChangementServeurActif(ancienne, FServeur, false);
  // Checked again because the subscribers have just run and may have removed the server. The login
  // is queued here, after the change, as the notification was sent without asking for it.
  if (gestion->EntiteConnue(FServeur) && gestion->Traitements())
    gestion->Traitements()->Ajouter(New<TTraitementDiffereDeverrouillerGestionServeurAdministre>(FServeur), true);
}

TTraitementDifferePassageALEtatEteint::TTraitementDifferePassageALEtatEteint(TEntiteAdministrable* AEntite,
                                                                             TGestionEntiteActive* AGestion)
    : TTraitementDiffereApresSortieSaisieEtFermetureFiches(AGestion ? AGestion->Owner() : nullptr),
      FEntite(AEntite),
      FGestion(AGestion) {}

void TTraitementDifferePassageALEtatEteint::Executer() {
  TGestionEntiteActive* gestion = FGestion.Get();
  // Leaves the display alone if the entity was removed or replaced while this waited.
  // ActualiserEtatEntite reads the accessibility again, so an entity that came back meanwhile is
  // shown as reachable.
  if (!gestion || !gestion->EntiteConnue(FEntite) || FEntite != gestion->EntiteActive()) return;
  gestion->ActualiserEtatEntite(FEntite);
}

TTraitementDiffereActualisationBarre::TTraitementDiffereActualisationBarre(TGestionServeurAdministreSignale* AServeur,
                                                                           TGestionEntiteActive* AGestion)
    : FServeur(AServeur), FGestion(AGestion), FIdentifiantServeur(AServeur ? AServeur->IdentifiantUnique() : u"") {
  FIdentifiant = kIdTraitementDiffActualisationBarre;
}

void TTraitementDiffereActualisationBarre::Executer() {
  TGestionEntiteActive* gestion = FGestion.Get();
  // The tile is found by the identifier taken at construction, so the server pointer serves only
  // for this check and is not read through.
  if (!gestion || !gestion->EntiteConnue(FServeur)) return;
  gestion->Fenetre()->ActualiserTuile(FIdentifiantServeur);
}
