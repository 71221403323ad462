/*
 * Shows and changes the URL reservations, the certificate bindings and the Windows services of the
 * local computer, one tab page for each. FReservations, FDroits, FLiaisons and FServices hold what
 * was last read; the lists only receive row counts, and the columns draw each cell from these
 * arrays by index. The constructor builds the controls, then Initialiser applies a request: it
 * shows pages, loads the lists, runs what the request asks for and queues its message. Each change
 * made by the user is followed by a new reading of the arrays, so handlers work on copies of
 * items. Without administrator rights the lists can still be viewed, but the commands that change
 * something are disabled or return at once.
 */
#include "console/services/FrameConfigAdminWindows.h"

#include <algorithm>

#include "application/menus/UtilAffichageListeActions.h"
#include "application/objects/MessageSimple.h"
#include "communication/network/UtilitairesPorts.h"
#include "communication/security/ContexteSecuriteTLS.h"
#include "communication/security/DialoguesCertificat.h"
#include "communication/security/EditeurSddl.h"
#include "communication/security/Hachage.h"
#include "communication/security/PlateformeSecurite.h"
#include "console/httpserver/CertificatPourHote.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/httpserver/ReservationsAdminWindows.h"
#include "console/services/ServicesAdminWindows.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/lists/NVGroupBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeColonnesClientGraphique.h"
#include "grid/painting/PeintreCellules.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/controls/PageControl.h"

using namespace forms;

NV_RESOURCESTRING(SExplicationReservations,
                  u"Il faut réserver un préfixe d'URL pour le serveur HTTP : cela définit les droits d'utiliser "
                  u"certaines URL pour des utilisateurs, des groupes d'utilisateurs ou des services.");
NV_RESOURCESTRING(SReservationsSurFondVert,
                  u"Les préfixes d'URL sur fond vert sont ceux dont le chemin commence par \"%s\".");
NV_RESOURCESTRING(SAttentionAutresProgrammes,
                  u"Attention ! Les modifications effectuées ici affectent d'autres programmes sur cet ordinateur.");
NV_RESOURCESTRING(SExplicationLiaisons,
                  u"Il faut associer un certificat à un port TCP pour activer HTTPS sur ce port. Les certificats "
                  u"doivent être dans le magasin de certificats Personnel de l'ordinateur local (et non de "
                  u"l'utilisateur courant pour être visibles des services Windows) et doivent avoir pour rôle de "
                  u"garantir l'identité d'un ordinateur distant.");
NV_RESOURCESTRING(SGroupBoxCreationLiaisons,
                  u"Création de liaisons depuis un certificat dans le magasin de certificats Personnel de "
                  u"l'ordinateur local");
NV_RESOURCESTRING(SLabelPortTcp, u"Port TCP :");
NV_RESOURCESTRING(SLabelTypeLiaison, u"Type de liaison :");
NV_RESOURCESTRING(SCbHote, u"Créer une liaison pour l'hôte :");
NV_RESOURCESTRING(SCbDefautIpV4, u"Créer une liaison par défaut pour IP v4");
NV_RESOURCESTRING(SCbDefautIpV6, u"Créer une liaison par défaut pour IP v6");
NV_RESOURCESTRING(SCreerLesLiaisons, u"Créer les liaisons ...");
NV_RESOURCESTRING(SCreerLaLiaison, u"Créer la liaison ...");
NV_RESOURCESTRING(SGroupBoxImport,
                  u"Import de certificats dans le magasin de certificats Personnel de l'ordinateur local");
NV_RESOURCESTRING(SLabelImportCertificats,
                  u"Cet assistant Windows vous permet d'importer des certificats depuis des fichiers.");
NV_RESOURCESTRING(SLancerAssistant, u"Lancer l'assistant...");
NV_RESOURCESTRING(STitreImportCertificats, u"Import de certificats");
NV_RESOURCESTRING(SColPrefixeUrl, u"Préfixe d'URL");
NV_RESOURCESTRING(SColAutorisations, u"Autorisations");
NV_RESOURCESTRING(SColHote, u"Hôte");
NV_RESOURCESTRING(SColPortTcp, u"Port TCP");
NV_RESOURCESTRING(SColCertificat, u"Certificat");
NV_RESOURCESTRING(SColNomService, u"Nom");
NV_RESOURCESTRING(SColVersionService, u"Version");
NV_RESOURCESTRING(SColEtatService, u"État");
NV_RESOURCESTRING(SColDemarrageService, u"Démarrage");
NV_RESOURCESTRING(SConfirmerSuppressionReservation,
                  u"Confirmez-vous la suppression de la réservation du préfixe d'URL %s ?");
NV_RESOURCESTRING(SReservationSupprimee, u"La réservation du préfixe d'URL %s a été supprimée.");
NV_RESOURCESTRING(SConfirmerSuppressionLiaison, u"Confirmez-vous la suppression de cette liaison avec le certificat %s ?");
NV_RESOURCESTRING(SLiaisonSupprimee, u"La liaison avec le certificat %s a été supprimée.");
NV_RESOURCESTRING(SHoteNonSpecifie,
                  u"Vous devez spécifier l'hôte pour lequel vous souhaitez créer une liaison avec un certificat.");
NV_RESOURCESTRING(SSouhaitezVousFermer, u"Souhaitez-vous malgré tout fermer cette fenêtre ?");
NV_RESOURCESTRING(STitreListeServices, u"Liste des services Windows Norvane :");
NV_RESOURCESTRING(SActualiser, u"Actualiser");
NV_RESOURCESTRING(SActualiserServicesHint, u"Actualiser la liste des services");
NV_RESOURCESTRING(SGroupBoxInfoService, u"  Propriétés du service sélectionné  ");
NV_RESOURCESTRING(SLabelDescription, u"Description :");
NV_RESOURCESTRING(SLabelExecutable, u"Exécutable :");
NV_RESOURCESTRING(SActionLancerService, u"Lancer le service ...");
NV_RESOURCESTRING(SActionArreterService, u"Arrêter le service ...");
NV_RESOURCESTRING(SActionSupprimerService, u"Supprimer le service ...");
NV_RESOURCESTRING(SServicesSelectionnes, u"%d services sélectionnés");
NV_RESOURCESTRING(SVoulezVousDemarrerLeService, u"Voulez-vous vraiment démarrer le service %s ?");
NV_RESOURCESTRING(SVoulezVousDemarrerLesServices, u"Voulez-vous vraiment démarrer les services ?");
NV_RESOURCESTRING(SVoulezVousArreterLeService, u"Voulez-vous vraiment arrêter le service %s ?");
NV_RESOURCESTRING(SVoulezVousArreterLesServices, u"Voulez-vous vraiment arrêter les services ?");
NV_RESOURCESTRING(SVoulezVousSupprimerLeService, u"Voulez-vous vraiment supprimer le service %s ?");
NV_RESOURCESTRING(SVoulezVousSupprimerLesServices, u"Voulez-vous vraiment supprimer les services ?");
NV_RESOURCESTRING(SDroitEcouter, u"Écouter");
NV_RESOURCESTRING(SDroitDeleguer, u"Déléguer");
NV_RESOURCESTRING(SCertificatIntrouvableDansMagasin,
                  u"Certificat %0:s introuvable dans le magasin de certificats %1:s de l'ordinateur local");

// The text the creation line's editor starts with, and its length limit.
constexpr char16_t kPrefixeNouvelleReservation[] = u"http://+:80/";
constexpr int32_t kLongueurMaxPrefixeReservation = 10000;

namespace {

constexpr TColor kFondReservationFiltree = clMoneyGreen;

// The lines of a rights text, separated by CR LF.
int NombreLignesDroits(StringView ATexte) {
  // Counting starts at 1, so an empty text still makes one line and its row keeps a height. The
  // search resumes after the pair just found: "a", "b" and "c" joined by two pairs give 3.
  int lignes = 1;
  for (size_t p = ATexte.find(u"\r\n"); p != StringView::npos; p = ATexte.find(u"\r\n", p + 2)) ++lignes;
  return lignes;
}

// The text of a service's cell in the column of that number.
String TexteCelluleService(const TypeInfosServiceNT& AService, int ANumero) {
  // The numbers must agree with NumeroColonneService and with the columns made in CreerColonnes.
  // Column 3 is handled by the default case.
  switch (ANumero) {
    case 0: return AService.Titre;
    case 1: return AService.Version.EnChaine();
    case 2: return AService.LibelleEtat();
    default: return AService.LibelleModeDemarrage();
  }
}

// Works on the column's internal name, not on its displayed title. An unknown name gives -1, for
// which the hint stays empty.
int NumeroColonneService(StringView ANom) {
  if (ANom == u"Titre") return 0;
  if (ANom == u"Version") return 1;
  if (ANom == u"Etat") return 2;
  if (ANom == u"ModeDeDemarrage") return 3;
  return -1;
}

// The frame's columns: each draws its cell from the frame's arrays.
class TInfoColonneAdminWindows : public TNVInfoColonneClientGraphique {
  NV_OBJET(TInfoColonneAdminWindows, TNVInfoColonneClientGraphique);

 public:
  // ANom is the internal key of the column and ATitre its displayed text; the same title serves as
  // long and short form. ANumero tells Texte which field of the item to return.
  TInfoColonneAdminWindows(TFrameConfigAdminWindows* AFrame, TNVSkinListe* AListe, int ANumero, StringView ANom,
                           StringView ATitre)
      : FFrame(AFrame), FNumero(ANumero) {
    TObjetsColonne objets;
    CreateNom(AListe, objets, ANom, 100, u"");
    TitreLong = String(ATitre);
    TitreCourt = String(ATitre);
  }
  // Paints the background first, then the text. Title and creation rows give a negative index and
  // so an empty text: with two fixed rows, row 1 gives -1 and row 3 gives item 1. Texte therefore
  // never receives a negative index, but must check the upper bound itself.
  void DessinerCellule(int32_t /*ACol*/, int32_t ARow, TRect& ARect, TListOstraDrawState AState) override {
    TNorvaneListe* grille = OstraStringList;
    TCanvas* c = GetCanvas();
    if (!grille || !c) return;
    const int index = ARow - grille->FixedRows();
    // Included before the painter is asked for colours, because AState is what it chooses them
    // from.
    AState.Include(gdNotEditable);
    TColor texte = grille->Font().Color();
    // White doubles as the mark for "no background of its own": Texte changes it only to request a
    // special colour.
    TColor fond = clWhite;
    const String t = index >= 0 ? Texte(static_cast<size_t>(index), texte, fond) : String();
    auto* peintre = dynamic_cast<TPeintreCellules*>(grille->PeintreCellules());
    // A selected cell gives up its own background, otherwise a green reservation would not show
    // that it is selected.
    const bool fondPropre = fond != clWhite && !AState.Contains(gdSelected);
    c->Brush().Style = bsSolid;
    c->Brush().Color = fondPropre ? fond : peintre ? peintre->CouleurFondEtat(AState) : clWhite;
    c->FillRect(ARect);
    c->Font().SetColor(peintre ? peintre->CouleurTexteEtat(AState, texte) : texte);
    // With a clear brush the text is drawn over the fill just made, without a box of its own
    // behind it.
    c->Brush().Style = bsClear;
    TRect r = ARect;
    r.Left += grille->Echelle(4);
    r.Right -= grille->Echelle(2);
    String s = t;
    TTextFormat format{tfNoPrefix, tfEndEllipsis, tfLeft};
    // Vertical centring only works for single-line text, so a text with line breaks, such as a
    // list of rights, is drawn from the top with a small offset instead.
    if (s.find(u'\n') == String::npos) {
      format.Include(tfSingleLine);
      format.Include(tfVerticalCenter);
    } else {
      r.Top += grille->Echelle(2);
    }
    c->TextRect(r, s, format);
  }

 protected:
  // The cell's text for the frame's item AIndex; may set the text and background colours.
  virtual String Texte(size_t AIndex, TColor& ATexte, TColor& AFond) = 0;
  TFrameConfigAdminWindows* FFrame;
  int FNumero;
};

// Column 0 holds the prefix and column 1 the rights in plain words. Neither is edited by the list
// itself: an edit is handed to the frame, which refreshes everything afterwards.
class TInfoColonneReservation : public TInfoColonneAdminWindows {
  NV_OBJET(TInfoColonneReservation, TInfoColonneAdminWindows);

 public:
  TInfoColonneReservation(TFrameConfigAdminWindows* AFrame, TNVSkinListe* AListe, int ANumero, StringView ANom,
                          StringView ATitre)
      : TInfoColonneAdminWindows(AFrame, AListe, ANumero, ANom, ATitre) {
    // Decided once, when the column is built; AppliquerProcedureEdition and the frame's methods
    // test the right again.
    SetEditable(AFrame->EstAdministrateur());
  }
  // The prefix is typed on the creation line only; the rights of any
  // reservation go to the access editor. The list never goes on to another
  // cell: each edit is a change of its own.
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override {
    AContinuerEdition = false;
    TNorvaneListe* grille = OstraStringList;
    if (!grille || !FFrame->EstAdministrateur()) return;
    // The creation line is the last fixed row: with two fixed rows, row 0 is the title and row 1
    // the creation line. The option is tested too, because with a single fixed row the same
    // subtraction would designate the title.
    const bool creation = grille->OstraOptions().Contains(AvecCreation) && ARow == grille->FixedRows() - 1;
    if (FNumero == 0) {
      if (creation) FFrame->SaisirNouvelleReservation(ACol, ARow, AToucheFinale);
      return;
    }
    // The rights of the creation line cannot be edited: a new reservation starts with
    // kSddlNouvelleReservation and its rights are changed afterwards, on its own row.
    const int index = ARow - grille->FixedRows();
    if (!creation && index >= 0) FFrame->ModifierDroitsReservation(static_cast<size_t>(index));
  }

 protected:
  String Texte(size_t AIndex, TColor&, TColor& AFond) override {
    // A repaint may come while the grid still has more rows than the array has items, since the
    // arrays are refilled before the row count is set.
    if (AIndex >= FFrame->Reservations().size()) return String();
    if (FFrame->ReservationFiltree(AIndex)) AFond = kFondReservationFiltree;
    if (FNumero == 0) return FFrame->Reservations()[AIndex].PrefixeUrl;
    // The rights are in a separate array with the same indexes as the reservations. An entry that
    // is missing there leaves the cell empty.
    return AIndex < FFrame->DroitsReservations().size() ? FFrame->DroitsReservations()[AIndex] : String();
  }
};

// Only column 2, the certificate, reacts to an edit, and that edit merely displays the
// certificate; nothing is typed in this list.
class TInfoColonneLiaison : public TInfoColonneAdminWindows {
  NV_OBJET(TInfoColonneLiaison, TInfoColonneAdminWindows);

 public:
  TInfoColonneLiaison(TFrameConfigAdminWindows* AFrame, TNVSkinListe* AListe, int ANumero, StringView ANom,
                      StringView ATitre)
      : TInfoColonneAdminWindows(AFrame, AListe, ANumero, ANom, ATitre) {
    // Anybody may look at a binding's certificate.
    SetEditable(ANumero == 2);
  }
  void AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation&,
                                 bool& AContinuerEdition) override {
    AContinuerEdition = false;
    TNorvaneListe* grille = OstraStringList;
    if (!grille || FNumero != 2) return;
    const int index = ARow - grille->FixedRows();
    if (index >= 0) FFrame->AfficherCertificatLiaison(static_cast<size_t>(index));
  }

 protected:
  String Texte(size_t AIndex, TColor&, TColor&) override {
    if (AIndex >= FFrame->Liaisons().size()) return String();
    const TypeLiaisonCertificat& l = FFrame->Liaisons()[AIndex];
    return FNumero == 0 ? l.StrHote : FNumero == 1 ? l.StrPortTcp : l.ObjetCertificat;
  }
};

// Adds no edit procedure: services are changed through the actions of the context menu, not in the
// cells.
class TInfoColonneService : public TInfoColonneAdminWindows {
  NV_OBJET(TInfoColonneService, TInfoColonneAdminWindows);

 public:
  using TInfoColonneAdminWindows::TInfoColonneAdminWindows;

 protected:
  String Texte(size_t AIndex, TColor& ATexte, TColor&) override {
    if (AIndex >= FFrame->Services().size()) return String();
    const TypeInfosServiceNT& s = FFrame->Services()[AIndex];
    // Only the state column takes a colour from the service's state; the other columns keep the
    // grid's font colour.
    if (FNumero == 2) ATexte = static_cast<TColor>(CouleurEtatService(s.Etat, static_cast<int32_t>(ATexte)));
    return TexteCelluleService(s, FNumero);
  }
};

// The label fills a panel of fixed height and wraps inside it, so a longer text needs a larger
// AHauteur. The label is returned, not the panel, so that the caller can change its text later.
TNVLabel* NouveauLibelleAdminWindows(TComponent* AOwner, TWinControl* AParent, int AHauteur, StringView ATexte) {
  auto* panel = new TNVSkinPanel(AOwner);
  panel->SetParent(AParent);
  panel->SetAlign(alTop);
  panel->SetHeight(AHauteur);
  // A top far below the other controls places this panel last among those aligned to the top, so
  // they stack in the order of their creation.
  panel->SetTop(10000);
  auto* l = new TNVLabel(AOwner);
  l->SetParent(panel);
  l->SetWordWrap(true);
  l->SetAutoSize(false);
  l->SetAlignWithMargins(true);
  l->Margins().SetBounds(8, 6, 8, 2);
  l->SetAlign(alClient);
  l->SetCaption(ATexte);
  return l;
}

// The list takes whatever room the controls aligned to the edges leave on the page.
TNVSkinListe* NouvelleListeAdminWindows(TComponent* AOwner, TWinControl* AParent) {
  auto* l = new TNVSkinListe(AOwner);
  l->SetParent(AParent);
  l->SetAlignWithMargins(true);
  l->Margins().SetBounds(8, 4, 8, 8);
  l->SetAlign(alClient);
  return l;
}

}  // namespace

TFrameConfigAdminWindows::TFrameConfigAdminWindows(TComponent* AOwner) : TNVSkinFrame(AOwner) {
  // Read once and before the pages are built, since the options of the lists and the state of the
  // buttons depend on it.
  FEstAdministrateur = UtilisateurAdministrateurWindows();
  FAdmin = std::make_unique<TAdminConfigHttp>();
  // With neither IP v4 nor IP v6 the frame refuses to exist: the exception leaves the constructor
  // before any control is created.
  if (!FAdmin->IpV4Actif() && !FAdmin->IpV6Actif()) throw Exception(SAucunProtocoleIp);
  SetBounds(0, 0, kLargeurFicheAdminWindowsSkinnee, kHauteurFicheAdminWindowsSkinnee);
  // The window's minimum size keeps everything in view: no scroll bars.
  SetAutoScroll(false);

  FPanelBas = new TNVSkinPanel(this);
  FPanelBas->SetParent(this);
  FPanelBas->SetAlign(alBottom);
  FPanelBas->SetHeight(38);
  FBtnFermer = new TNVButton(this);
  FBtnFermer->SetParent(FPanelBas);
  FBtnFermer->SetAlign(alRight);
  FBtnFermer->SetAlignWithMargins(true);
  FBtnFermer->Margins().SetBounds(4, 8, 8, 8);
  FBtnFermer->SetWidth(84);
  FBtnFermer->SetCaption(LoadResString(SBoutonFermer));
  FBtnFermer->OnClick = TNotifyEvent(this, &TFrameConfigAdminWindows::BtnFermerClick);

  FOnglets = new TNVPageControl(this);
  FOnglets->SetParent(this);
  FOnglets->SetAlign(alClient);
  FOngletReservations = new TTabSheet(this);
  FOngletReservations->SetPageControl(FOnglets);
  FOngletReservations->SetCaption(LoadResString(SOngletReservations));
  FOngletLiaisons = new TTabSheet(this);
  FOngletLiaisons->SetPageControl(FOnglets);
  FOngletLiaisons->SetCaption(LoadResString(SOngletLiaisons));
  FOngletServices = new TTabSheet(this);
  FOngletServices->SetPageControl(FOnglets);
  FOngletServices->SetCaption(LoadResString(SOngletServices));
  CreerPageReservations();
  CreerPageLiaisons();
  CreerPageServices();
  // Must come after the three pages, because the columns attach themselves to the lists these have
  // just created.
  CreerColonnes();
  FOnglets->SetActivePageIndex(0);
}

// A queued message may still hold a copy of this shared flag. Setting it to false tells that code
// not to touch the frame any more.
TFrameConfigAdminWindows::~TFrameConfigAdminWindows() { *FVivant = false; }

void TFrameConfigAdminWindows::CreerPageReservations() {
  // The text stays empty until Initialiser, because it depends on the request's path filter.
  FLabelExplicationReservations = NouveauLibelleAdminWindows(this, FOngletReservations, 64, u"");
  FListeReservations = NouvelleListeAdminWindows(this, FOngletReservations);
  if (FEstAdministrateur) {
    // One row for the titles and one for the creation line. Code that converts grid rows to items
    // subtracts FixedRows, so it works for both values used here.
    FListeReservations->SetFixedRows(2);
    FListeReservations->SetOstraOptions(TOstraOptions{AvecCreation, AvecSuppression, AvecModification});
    FListeReservations->SetLibelleCreationLong(LoadResString(SCreationReservation));
    FListeReservations->SetLibelleCreationCourt(LoadResString(SCreationReservation));
  } else {
    // Looking only: no creation line, nothing to change.
    FListeReservations->SetFixedRows(1);
    FListeReservations->SetOstraOptions(TOstraOptions{});
  }
  FListeReservations->SurSuppression = TNotifyListeEvent(this, &TFrameConfigAdminWindows::ListeReservationsSurSuppression);
  FListeReservations->OnDragTitle =
      TChaineEvent(this, &TFrameConfigAdminWindows::ListeReservationsSurAccederInfoFantome);
}

void TFrameConfigAdminWindows::CreerPageLiaisons() {
  FLabelExplicationLiaisons = NouveauLibelleAdminWindows(
      this, FOngletLiaisons, 78, LoadResString(SExplicationLiaisons) + u"\r\n" + LoadResString(SAttentionAutresProgrammes));

  FGroupBoxCreation = new TNVGroupBox(this);
  FGroupBoxCreation->SetParent(FOngletLiaisons);
  FGroupBoxCreation->SetAlignWithMargins(true);
  FGroupBoxCreation->Margins().SetBounds(8, 4, 8, 4);
  FGroupBoxCreation->SetAlign(alTop);
  FGroupBoxCreation->SetTop(10000);
  FGroupBoxCreation->SetHeight(112);
  FGroupBoxCreation->SetCaption(LoadResString(SGroupBoxCreationLiaisons));
  FLabelPortTcp = new TNVLabel(this);
  FLabelPortTcp->SetParent(FGroupBoxCreation);
  FLabelPortTcp->SetBounds(12, 26, 110, 16);
  FLabelPortTcp->SetCaption(LoadResString(SLabelPortTcp));
  FEdPortTcp = new TNVNumericEdit(this);
  FEdPortTcp->SetParent(FGroupBoxCreation);
  FEdPortTcp->SetBounds(126, 22, 70, 22);
  FEdPortTcp->SetDecimal(0);
  // The editor only sets the upper limit; BtnCreerLiaisonsClick checks for values under 1.
  FEdPortTcp->SetMaxValue(65535);
  FEdPortTcp->SetValue(443);
  FLbTypeLiaison = new TNVLabel(this);
  FLbTypeLiaison->SetParent(FGroupBoxCreation);
  FLbTypeLiaison->SetBounds(12, 52, 110, 16);
  FLbTypeLiaison->SetCaption(LoadResString(SLabelTypeLiaison));
  FCbHote = new TNVCheckBox(this);
  FCbHote->SetParent(FGroupBoxCreation);
  FCbHote->SetBounds(126, 50, 210, 18);
  FCbHote->SetCaption(LoadResString(SCbHote));
  FEdHote = new TNVEdit(this);
  FEdHote->SetParent(FGroupBoxCreation);
  FEdHote->SetBounds(340, 48, 220, 22);
  FCbDefautIpV4 = new TNVCheckBox(this);
  FCbDefautIpV4->SetParent(FGroupBoxCreation);
  FCbDefautIpV4->SetBounds(126, 72, 300, 18);
  FCbDefautIpV4->SetCaption(LoadResString(SCbDefautIpV4));
  FCbDefautIpV6 = new TNVCheckBox(this);
  FCbDefautIpV6->SetParent(FGroupBoxCreation);
  FCbDefautIpV6->SetBounds(126, 90, 300, 18);
  FCbDefautIpV6->SetCaption(LoadResString(SCbDefautIpV6));
  FBtnCreerLiaisons = new TNVButton(this);
  FBtnCreerLiaisons->SetParent(FGroupBoxCreation);
  FBtnCreerLiaisons->SetBounds(600, 84, 150, 24);
  FBtnCreerLiaisons->SetCaption(LoadResString(SCreerLesLiaisons));
  FBtnCreerLiaisons->OnClick = TNotifyEvent(this, &TFrameConfigAdminWindows::BtnCreerLiaisonsClick);

  FGroupBoxImport = new TNVGroupBox(this);
  FGroupBoxImport->SetParent(FOngletLiaisons);
  FGroupBoxImport->SetAlignWithMargins(true);
  FGroupBoxImport->Margins().SetBounds(8, 4, 8, 4);
  FGroupBoxImport->SetAlign(alTop);
  FGroupBoxImport->SetTop(10000);
  FGroupBoxImport->SetHeight(56);
  FGroupBoxImport->SetCaption(LoadResString(SGroupBoxImport));
  FLabelImportCertificats = new TNVLabel(this);
  FLabelImportCertificats->SetParent(FGroupBoxImport);
  FLabelImportCertificats->SetBounds(12, 28, 560, 16);
  FLabelImportCertificats->SetCaption(LoadResString(SLabelImportCertificats));
  FBtnAssistantImportCertificats = new TNVButton(this);
  FBtnAssistantImportCertificats->SetParent(FGroupBoxImport);
  FBtnAssistantImportCertificats->SetBounds(600, 24, 150, 24);
  FBtnAssistantImportCertificats->SetCaption(LoadResString(SLancerAssistant));
  FBtnAssistantImportCertificats->OnClick =
      TNotifyEvent(this, &TFrameConfigAdminWindows::BtnAssistantImportCertificatsClick);

  FListeLiaisons = NouvelleListeAdminWindows(this, FOngletLiaisons);
  FListeLiaisons->SetFixedRows(1);
  // Modification stays allowed without administrator rights because it is what opens the
  // certificate from column 2. Only deletion is withheld.
  FListeLiaisons->SetOstraOptions(FEstAdministrateur ? TOstraOptions{AvecSuppression, AvecModification}
                                                     : TOstraOptions{AvecModification});
  FListeLiaisons->SurSuppression = TNotifyListeEvent(this, &TFrameConfigAdminWindows::ListeLiaisonsSurSuppression);
  FListeLiaisons->OnDragTitle = TChaineEvent(this, &TFrameConfigAdminWindows::ListeLiaisonsSurAccederInfoFantome);

  // What the host allows, and who may change it.
  const bool sni = FAdmin->SupporteSni() && FEstAdministrateur;
  FCbHote->SetEnabled(sni);
  // The host's box starts unchecked; SurChangementTypesLiaisons enables the editor when the box
  // gets checked.
  FEdHote->SetEnabled(false);
  // A default binding is proposed for each protocol active on this computer. The box is checked
  // even for a user who may not change it, as the enabled state is set separately.
  if (FAdmin->IpV4Actif()) FCbDefautIpV4->SetCheckedSilently(true);
  FCbDefautIpV4->SetEnabled(FAdmin->IpV4Actif() && FEstAdministrateur);
  if (FAdmin->IpV6Actif()) FCbDefautIpV6->SetCheckedSilently(true);
  FCbDefautIpV6->SetEnabled(FAdmin->IpV6Actif() && FEstAdministrateur);
  FBtnCreerLiaisons->SetEnabled(FEstAdministrateur);
  FBtnAssistantImportCertificats->SetEnabled(FEstAdministrateur);
  FEdPortTcp->SetEnabled(FEstAdministrateur);
  for (TNVCheckBox* c : {FCbHote, FCbDefautIpV4, FCbDefautIpV6})
    c->OnClick = TNotifyEvent(this, &TFrameConfigAdminWindows::SurChangementTypesLiaisons);
}

void TFrameConfigAdminWindows::CreerPageServices() {
  auto* haut = new TNVSkinPanel(this);
  haut->SetParent(FOngletServices);
  haut->SetAlign(alTop);
  haut->SetHeight(34);
  FBtnActualiserServices = new TNVButton(this);
  FBtnActualiserServices->SetParent(haut);
  FBtnActualiserServices->SetAlign(alRight);
  FBtnActualiserServices->SetAlignWithMargins(true);
  FBtnActualiserServices->Margins().SetBounds(4, 6, 8, 4);
  FBtnActualiserServices->SetWidth(84);
  FBtnActualiserServices->SetCaption(LoadResString(SActualiser));
  FBtnActualiserServices->SetHint(LoadResString(SActualiserServicesHint));
  FBtnActualiserServices->SetShowHint(true);
  FBtnActualiserServices->OnClick = TNotifyEvent(this, &TFrameConfigAdminWindows::BtnActualiserServicesClick);
  FLabelTitreListeServices = new TNVLabel(this);
  FLabelTitreListeServices->SetParent(haut);
  FLabelTitreListeServices->SetWordWrap(true);
  FLabelTitreListeServices->SetAutoSize(false);
  FLabelTitreListeServices->SetAlignWithMargins(true);
  FLabelTitreListeServices->Margins().SetBounds(8, 12, 8, 2);
  FLabelTitreListeServices->SetAlign(alClient);
  FLabelTitreListeServices->SetCaption(LoadResString(STitreListeServices));

  FGroupBoxInfoService = new TNVGroupBox(this);
  FGroupBoxInfoService->SetParent(FOngletServices);
  FGroupBoxInfoService->SetAlignWithMargins(true);
  FGroupBoxInfoService->Margins().SetBounds(8, 4, 8, 8);
  FGroupBoxInfoService->SetAlign(alBottom);
  FGroupBoxInfoService->SetHeight(96);
  FGroupBoxInfoService->SetCaption(LoadResString(SGroupBoxInfoService));
  FLabelDescription = new TNVLabel(this);
  // The controls of this box have fixed positions; only the widths of the two value fields follow
  // the window, in GroupBoxInfoServiceResize.
  FLabelDescription->SetParent(FGroupBoxInfoService);
  FLabelDescription->SetBounds(12, 26, 90, 16);
  FLabelDescription->SetCaption(LoadResString(SLabelDescription));
  FLabelContenuDescription = new TNVLabel(this);
  FLabelContenuDescription->SetParent(FGroupBoxInfoService);
  FLabelContenuDescription->SetWordWrap(true);
  FLabelContenuDescription->SetAutoSize(false);
  FLabelContenuDescription->SetBounds(104, 26, 400, 32);
  FLabelExecutable = new TNVLabel(this);
  FLabelExecutable->SetParent(FGroupBoxInfoService);
  FLabelExecutable->SetBounds(12, 64, 90, 16);
  FLabelExecutable->SetCaption(LoadResString(SLabelExecutable));
  FEditExecutable = new TNVEdit(this);
  FEditExecutable->SetParent(FGroupBoxInfoService);
  FEditExecutable->SetBounds(104, 60, 400, 22);
  // Read only for everybody: enabling the editor later lets its text be used, never changed.
  FEditExecutable->SetReadOnly(true);
  FEditExecutable->SetEnabled(false);
  FGroupBoxInfoService->OnResize = TNotifyEvent(this, &TFrameConfigAdminWindows::GroupBoxInfoServiceResize);

  FListeServices = NouvelleListeAdminWindows(this, FOngletServices);
  FListeServices->SetFixedRows(1);
  // Several services may be selected at once, so the actions have to deal with mixed states.
  FListeServices->SetOstraOptions(TOstraOptions{AvecMultiSelec});
  FListeServices->SetShowHint(true);
  FListeServices->SetShowHintTitre(true);
  FListeServices->SurSelection = TNotifyListeEvent(this, &TFrameConfigAdminWindows::ListeServicesSurSelection);
  FListeServices->SurAccederHint =
      TSurAccederHintEvent(this, &TFrameConfigAdminWindows::ListeServicesSurAccederHint);

  FActionListServices = new TActionList(this);
  // Builds one action from its caption and its pair of handlers. Putting it in FActionListServices
  // is what brings it into the context menu, which Initialiser builds from that list.
  auto action = [&](StringView ALibelle, void (TFrameConfigAdminWindows::*AUpdate)(TObject*),
                    void (TFrameConfigAdminWindows::*AExecute)(TObject*)) {
    auto* a = new TAction(this);
    a->SetActionList(FActionListServices);
    a->SetCaption(ALibelle);
    a->OnUpdate = TNotifyEvent(this, AUpdate);
    a->OnExecute = TNotifyEvent(this, AExecute);
    return a;
  };
  FActionLancerService = action(LoadResString(SActionLancerService), &TFrameConfigAdminWindows::ActionLancerServiceUpdate,
                                &TFrameConfigAdminWindows::ActionLancerServiceExecute);
  FActionArreterService =
      action(LoadResString(SActionArreterService), &TFrameConfigAdminWindows::ActionArreterServiceUpdate,
             &TFrameConfigAdminWindows::ActionArreterServiceExecute);
  FActionSupprimerService =
      action(LoadResString(SActionSupprimerService), &TFrameConfigAdminWindows::ActionSupprimerServiceUpdate,
             &TFrameConfigAdminWindows::ActionSupprimerServiceExecute);
}

// The number given to a column must match the cases of its Texte method, and the service names
// must match NumeroColonneService. Adding or removing a column also means changing the proportions
// in AjusterColonnes, which leaves a list alone when the counts differ.
void TFrameConfigAdminWindows::CreerColonnes() {
  new TInfoColonneReservation(this, FListeReservations, 0, u"PrefixeUrl", LoadResString(SColPrefixeUrl));
  new TInfoColonneReservation(this, FListeReservations, 1, u"Sddl", LoadResString(SColAutorisations));
  new TInfoColonneLiaison(this, FListeLiaisons, 0, u"Hote", LoadResString(SColHote));
  new TInfoColonneLiaison(this, FListeLiaisons, 1, u"PortTcp", LoadResString(SColPortTcp));
  new TInfoColonneLiaison(this, FListeLiaisons, 2, u"Certificat", LoadResString(SColCertificat));
  new TInfoColonneService(this, FListeServices, 0, u"Titre", LoadResString(SColNomService));
  new TInfoColonneService(this, FListeServices, 1, u"Version", LoadResString(SColVersionService));
  new TInfoColonneService(this, FListeServices, 2, u"Etat", LoadResString(SColEtatService));
  new TInfoColonneService(this, FListeServices, 3, u"ModeDeDemarrage", LoadResString(SColDemarrageService));
}

void TFrameConfigAdminWindows::Resize() {
  TNVSkinFrame::Resize();
  NVSkinFramePostResize();
}

void TFrameConfigAdminWindows::NVSkinFramePostResize() { AjusterColonnes(); }

void TFrameConfigAdminWindows::AjusterColonnes() {
  // The columns share the list's width in fixed proportions, the last one
  // taking what rounding leaves.
  auto repartir = [](TNVSkinListe* AListe, std::initializer_list<int> AParts) {
    // A list that does not exist yet is skipped, so a resize during construction is harmless.
    if (!AListe) return;
    TNorvaneListe* g = AListe->Liste();
    // The proportions only make sense for the expected number of columns; otherwise the widths are
    // left as they are.
    if (g->ColCount() != static_cast<int>(AParts.size())) return;
    const int disponible = std::max(0, AListe->Width() - AListe->LargeurHorsColonnes() - g->Echelle(2));
    int total = 0;
    for (int p : AParts) total += p;
    int reste = disponible, i = 0;
    for (int p : AParts) {
      // Divisions round down and the last column takes the remainder: 501 px shared 45 to 55 gives
      // 225, then 276. The remainder is counted before the minimum width is applied, so in a very
      // narrow list the columns may add up to more than the room available.
      const int largeur = i + 1 == static_cast<int>(AParts.size()) ? reste : disponible * p / total;
      g->SetColWidths(i, std::max(largeur, g->Echelle(20)));
      reste -= largeur;
      ++i;
    }
    // Once the widths are set, the grid scrolls back to its first column.
    g->SetLeftCol(0);
  };
  repartir(FListeReservations, {45, 55});
  repartir(FListeLiaisons, {30, 15, 55});
  repartir(FListeServices, {40, 15, 25, 20});
}

// Applies the request in a fixed order: pages, first reading of the lists, HTTP part, then service
// action. The result is false only when neither the request nor the HTTP part asked for a page.
bool TFrameConfigAdminWindows::Initialiser(const TypeParamConfigAdminWindows& ARequete,
                                           ISessionsClientsHttp* ASessions, IAttente* AAttente) {
  FRequete = ARequete;
  FSessions = ASessions;
  FAttente = AAttente;
  FOnglets->SetActivePageIndex(0);
  MontrerPagesHttp(FRequete.Affichages.Contains(cawServeurHttp));
  FOngletServices->SetTabVisible(FRequete.Affichages.Contains(cawServices));
  Actualiser();
  // The context menu holds nothing but changing commands, so it is attached only for an
  // administrator who is shown the services page.
  if (FEstAdministrateur && FRequete.Affichages.Contains(cawServices)) {
    FMenuServices = new TPopupMenu(this);
    TUtilAffichageListeActions::ConstruireMenu(FActionListServices, FMenuServices->Items(), false);
    FListeServices->Liste()->SetPopupMenu(FMenuServices);
  }
  String explication = LoadResString(SExplicationReservations);
  if (!FRequete.FiltreReservations.empty())
    explication += u" " + Format(SReservationsSurFondVert, FRequete.FiltreReservations);
  explication += u"\r\n" + LoadResString(SAttentionAutresProgrammes);
  FLabelExplicationReservations->SetCaption(explication);

  String selection;
  bool pagesHttp = false;
  const TypeMessageAdminWindows message =
      ExecuterRequeteServeurHttp(*FAdmin, FRequete, FEstAdministrateur, FSessions, selection, pagesHttp);
  if (pagesHttp) {
    FRequete.Affichages.Include(cawServeurHttp);
    MontrerPagesHttp(true);
  }
  // The lists were read before the request ran, so they are read again when it named a URL to
  // reserve. This must precede SelectionnerReservation, which searches FReservations.
  if (!FRequete.UrlAReserver.empty()) ActualiserListesHttp();
  if (!selection.empty()) {
    SelectionnerReservation(selection);
    // The tab is activated only when the HTTP pages are among those displayed.
    if (FRequete.Affichages.Contains(cawServeurHttp)) FOnglets->SetActivePage(FOngletReservations);
  }
  // Queued rather than shown here, so that Initialiser can finish first and the message does not
  // hold up the rest of the request.
  if (!message.Vide()) AfficherMessageDiffere(message.Texte, message.Genre);
  // The host the publication screen proposes for a host-name binding, ready
  // to bind (the box checked, so the host's edit is enabled).
  if (FEstAdministrateur && FAdmin->SupporteSni()) {
    const String hote = Trim(FRequete.HotePourLiaisonSni);
    if (!hote.empty()) {
      // The name is written in lower case, as it will be when the binding is created.
      FEdHote->SetText(LowerCase(hote));
      FCbHote->SetChecked(true);
    }
  }
  // The service action comes after the HTTP part, and the services are read again whatever its
  // outcome, since no result is tested.
  if (FEstAdministrateur && FRequete.ServiceWindows.Action != GASW_Aucune) {
    ExecuterActionServiceAdmin(FRequete.ServiceWindows, FRequete.ModeSilencieux, FRequete.SansMessageReussite,
                               FAttente);
    ActualiserServices();
  }
  // Page 0 was made active at the start; when the HTTP pages are hidden, the services page has to
  // take its place.
  if (!FOngletReservations->TabVisible() && FOngletServices->TabVisible()) FOnglets->SetActivePage(FOngletServices);
  return !FRequete.Affichages.Empty();
}

void TFrameConfigAdminWindows::MontrerPagesHttp(bool AVisible) {
  FOngletReservations->SetTabVisible(AVisible);
  FOngletLiaisons->SetTabVisible(AVisible);
}

// Keeps at most one message waiting: a second call is ignored while the first is still queued. The
// lambda copies the text and the kind, so it can show the message even if the frame has been
// destroyed meanwhile.
void TFrameConfigAdminWindows::AfficherMessageDiffere(const String& ATexte, uint8_t AGenre) {
  if (FMessageEnAttente) return;
  FMessageEnAttente = true;
  std::shared_ptr<bool> vivant = FVivant;
  forms::Application()->Queue([this, vivant, ATexte, AGenre] {
    // Only this line needs the frame, hence the test. The flag is cleared before the message
    // opens, so another message can be queued while this one is on screen.
    if (*vivant) FMessageEnAttente = false;
    AfficherMessageSimple(true, ATexte, u"", AGenre, 0, nullptr, false, true, 0, 0);
  });
}

void TFrameConfigAdminWindows::ActualiserListesHttp() {
  // Each reading has its own try block: when the reservations cannot be listed, the bindings still
  // are, and the other way round.
  try {
    FReservations = FAdmin->ListerReservationsUrl();
    TAdminConfigHttp::TrierListeReservationsUrl(FReservations);
    // Computed after the sort, because the rights are matched to the reservations by index. On
    // failure both arrays are emptied together for the same reason.
    FDroits = TAdminConfigHttp::DroitsEnClair(FReservations, false);
  } catch (const Exception&) {
    FReservations.clear();
    FDroits.clear();
  }
  try {
    FLiaisons = FAdmin->ListerLiaisonsCertificats();
  } catch (const Exception&) {
    FLiaisons.clear();
  }
  // Gives the height of a single row: with a default of 20 px, a reservation whose rights take
  // three lines gets a row of 60 px.
  TNorvaneListe* g = FListeReservations->Liste();
  // The selection goes first, since its line numbers refer to the previous contents.
  FListeReservations->ViderSelection();
  FListeReservations->SetRowCount(FListeReservations->FixedRows() + static_cast<int>(FReservations.size()));
  // Each reservation row as high as a row times the lines of its rights text.
  for (size_t i = 0; i < FDroits.size(); ++i)
    FListeReservations->SetRowHeights(FListeReservations->FixedRows() + static_cast<int>(i),
                                      g->DefaultRowHeight() * NombreLignesDroits(FDroits[i]));
  FListeLiaisons->ViderSelection();
  FListeLiaisons->SetRowCount(FListeLiaisons->FixedRows() + static_cast<int>(FLiaisons.size()));
  FListeReservations->Invalidate();
  FListeLiaisons->Invalidate();
  FListeReservations->Liste()->Invalidate();
  FListeLiaisons->Liste()->Invalidate();
}

// Replaces the contents of every array, so a reference to an item does not survive this call.
// Callers take a copy before they change anything and use that copy for the message or the
// selection that follows.
void TFrameConfigAdminWindows::Actualiser() {
  ActualiserListesHttp();
  ActualiserServices();
  AjusterColonnes();
}

void TFrameConfigAdminWindows::ToucheHote(uint16_t& AKey) {
  if (AKey == 0x74) {  // F5
    Actualiser();
    // A key set to 0 counts as handled, so the focused control does not act on F5 as well.
    AKey = 0;
  }
}

bool TFrameConfigAdminWindows::ReservationFiltree(size_t AIndex) const {
  // An empty filter would match every path, so it is taken to mean that no row is coloured.
  if (FRequete.FiltreReservations.empty() || AIndex >= FReservations.size()) return false;
  const String& chemin = FReservations[AIndex].PrefixeUrlDecompose.ParamUrl;
  // Compares the start of the path only: the filter "/abc" accepts "/abc/def", while "/ab" is too
  // short to match.
  return chemin.compare(0, FRequete.FiltreReservations.size(), FRequete.FiltreReservations) == 0;
}

int TFrameConfigAdminWindows::IndexDeLigne(TNVSkinListe*, int ALigne, size_t ANombre) {
  // The grid's selection counts the data rows from 1.
  const int i = ALigne - 1;
  return i >= 0 && static_cast<size_t>(i) < ANombre ? i : -1;
}

// Takes the first selected line and returns -1 when there is none or when it matches no item.
// Meant for the two HTTP lists, which are not given the multiple selection option.
int TFrameConfigAdminWindows::LigneSelectionneeUnique(TNVSkinListe* AListe, size_t ANombre) const {
  if (AListe->Liste()->NombreLignesSelectionnees() < 1) return -1;
  return IndexDeLigne(AListe, static_cast<int>(AListe->Liste()->LigneSelectionnee(1)), ANombre);
}

// Looks for the exact text of the prefix and stops at the first match. When nothing matches, the
// current selection is left alone and the result is false.
bool TFrameConfigAdminWindows::SelectionnerReservation(StringView APrefixe) {
  for (size_t i = 0; i < FReservations.size(); ++i) {
    if (FReservations[i].PrefixeUrl != APrefixe) continue;
    FListeReservations->ViderSelection();
    // The grid counts its data lines from 1, the reverse of the conversion made by IndexDeLigne.
    FListeReservations->Liste()->SelectionnerLigne(static_cast<int>(i) + 1);
    FListeReservations->RendreSelectionVisible();
    return true;
  }
  return false;
}

void TFrameConfigAdminWindows::ListeReservationsSurSuppression(TObject*) {
  const int i = LigneSelectionneeUnique(FListeReservations, FReservations.size());
  if (i < 0 || !FEstAdministrateur) return;
  // A copy, because Actualiser replaces FReservations before the final message uses the prefix.
  const TypeReservationUrl r = FReservations[static_cast<size_t>(i)];
  if (DemanderConfirmation(Format(SConfirmerSuppressionReservation, r.PrefixeUrl)) != kReponseOui) return;
  try {
    FAdmin->SupprimerReservation(r);
    // Refreshing comes before the message on success and on failure alike, so the list behind the
    // message already shows the real state.
    Actualiser();
    AfficherInformation(Format(SReservationSupprimee, r.PrefixeUrl));
  } catch (const Exception& e) {
    Actualiser();
    AfficherInformation(e.Message());
  }
}

void TFrameConfigAdminWindows::ListeLiaisonsSurSuppression(TObject*) {
  const int i = LigneSelectionneeUnique(FListeLiaisons, FLiaisons.size());
  if (i < 0 || !FEstAdministrateur) return;
  // Copied for the same reason as a reservation: the certificate's name is still needed once
  // FLiaisons has been read again.
  const TypeLiaisonCertificat l = FLiaisons[static_cast<size_t>(i)];
  if (DemanderConfirmation(Format(SConfirmerSuppressionLiaison, l.ObjetCertificat)) != kReponseOui) return;
  try {
    FAdmin->SupprimerLiaisonCertificat(l);
    Actualiser();
    AfficherInformation(Format(SLiaisonSupprimee, l.ObjetCertificat));
  } catch (const Exception& e) {
    Actualiser();
    AfficherInformation(e.Message());
  }
}

// Brings the host editor and the creation button in line with the three boxes. One checked box
// gives the singular caption, two or three the plural; with none the button is disabled.
void TFrameConfigAdminWindows::SurChangementTypesLiaisons(TObject*) {
  FEdHote->SetEnabled(FCbHote->Checked() && FCbHote->Enabled());
  const int coches = (FCbHote->Checked() ? 1 : 0) + (FCbDefautIpV4->Checked() ? 1 : 0) +
                     (FCbDefautIpV6->Checked() ? 1 : 0);
  FBtnCreerLiaisons->SetCaption(LoadResString(coches == 1 ? SCreerLaLiaison : SCreerLesLiaisons));
  FBtnCreerLiaisons->SetEnabled(FEstAdministrateur && coches > 0);
}

// Creates up to three bindings with one certificate chosen by the user. The port and the host are
// checked before the choice of the certificate, so nobody picks one for nothing. Two try blocks
// are nested: the inner one refreshes the lists when a creation fails, the outer one shows the
// reason for any failure.
void TFrameConfigAdminWindows::BtnCreerLiaisonsClick(TObject*) {
  try {
    const double valeur = FEdPortTcp->Value();
    // Checked on the number as entered, before the conversion: 0 is refused, and a value above
    // 65535 would not fit in uint16_t.
    if (valeur < 1 || valeur > 65535) throw Exception(Format(SPortNombreInvalide, static_cast<int>(valeur)));
    const uint16_t port = static_cast<uint16_t>(valeur);
    String hote;
    if (FCbHote->Checked()) {
      hote = Trim(FEdHote->Text());
      if (hote.empty()) throw Exception(SHoteNonSpecifie);
    }
    RefPtr<IMagasinCertificats> magasin = OuvrirMagasinCertificats(u"MY", true);
    RefPtr<ICertificat> certificat = ChoisirCertificat(magasin.get(), Handle());
    // No certificate was chosen: leave without a message and without a refresh, as nothing has
    // changed.
    if (!certificat) return;
    // No result is read from this check, so it can only stop the creation by an exception, which
    // the outer block displays.
    VerifierCertificatServeurTLS(certificat.get());
    String message;
    try {
      if (FCbHote->Checked()) {
        // Done before the binding is filled in, so a certificate refused for this host stops
        // everything, the default bindings included.
        VerifierCertificatPourHote(certificat.get(), hote);
        TypeLiaisonCertificat liaison;
        // A SHA-1 thumbprint is 20 bytes long. It identifies the certificate together with the
        // store name set on the next line.
        certificat->GetEmpreinteSha1(liaison.Sha1Certificat.Valeur.data(), 20);
        liaison.NomMagasin = u"MY";
        liaison.AppId = StringToGUID(kAppIdLiaisonsCertificats);
        // The address is the wildcard, so what sets this binding apart is the host name along with
        // the port.
        liaison.MasqueReseau = TypeLiaisonCertificat::Adresse(u"0.0.0.0", port);
        liaison.Hote = LowerCase(hote);
        FAdmin->CreerLiaisonCertificat(liaison);
      }
      const int nombre = (FCbHote->Checked() ? 1 : 0) + (FCbDefautIpV4->Checked() ? 1 : 0) +
                         (FCbDefautIpV6->Checked() ? 1 : 0);
      // The default bindings share one call, which is told which of the two protocols are wanted.
      if (FCbDefautIpV4->Checked() || FCbDefautIpV6->Checked())
        CreerLiaisonsParDefaut(*FAdmin, certificat.get(), port, FCbDefautIpV4->Checked(), FCbDefautIpV6->Checked());
      message = LoadResString(nombre == 1 ? SLiaisonCreeeAvecSucces : SLiaisonsCreeesAvecSucces);
    } catch (const Exception&) {
      // An earlier binding may already exist when a later one fails, for example the host's when a
      // default one is refused. The lists are therefore read again before the exception goes on to
      // the outer block.
      Actualiser();
      throw;
    }
    Actualiser();
    AfficherInformation(message);
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
  }
}

// Imports into the store that BtnCreerLiaisonsClick opens. That method opens it anew at each
// click, so a certificate imported here can be chosen there without reloading the frame.
void TFrameConfigAdminWindows::BtnAssistantImportCertificatsClick(TObject*) {
  try {
    ImporterCertificatAvecAssistant(Handle(), LoadResString(STitreImportCertificats), u"MY", true);
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
  }
}

void TFrameConfigAdminWindows::BtnFermerClick(TObject*) {
  // Climbs to the first parent that is a form, so the button works in either host window without
  // knowing its class.
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (auto* fiche = dynamic_cast<TCustomForm*>(p)) {
      // Posted, not sent: this click handler returns before the window starts to close. The usual
      // close query then runs and can still refuse.
      PostMessage(fiche->Handle(), WM_CLOSE, 0, 0);
      return;
    }
}

// Asks for confirmation when the URL reserved by the request uses HTTPS but its port fails the
// binding check. APeutFermer is written only to refuse; every other path leaves the host window's
// value as it was.
void TFrameConfigAdminWindows::VerifierFermeture(bool& APeutFermer) {
  if (!FEstAdministrateur || FRequete.UrlAReserver.empty()) return;
  TypeReservationUrl r = TypeReservationUrl::Depuis(FRequete.UrlAReserver, u"");
  try {
    // A reservation that is missing or cannot be looked up gives no ground for holding the window
    // open, so it closes without a question.
    if (!FAdmin->ChercherReservationParPrefixe(r)) return;
  } catch (const Exception&) {
    return;
  }
  // Plain HTTP needs no certificate, so there is nothing to verify.
  if (!r.PrefixeUrlDecompose.Https) return;
  const uint16_t port = r.PrefixeUrlDecompose.PortTcp;
  try {
    // A problem with the bindings arrives as an exception, whose message is placed above the
    // question.
    FAdmin->VerifierLiaisonsCertificatsAveclePort(port);
  } catch (const Exception& e) {
    if (DemanderConfirmation(e.Message() + u"\r\n" + LoadResString(SSouhaitezVousFermer)) == kReponseOui) return;
    APeutFermer = false;
    // When the user stays, the port is already filled in and the bindings page opened, ready to
    // create what is lacking.
    FEdPortTcp->SetValue(port);
    FOnglets->SetActivePage(FOngletLiaisons);
  }
}

// ---- Services page

void TFrameConfigAdminWindows::ActualiserServices() {
  // The selection is remembered by identifier, since a service may change position or vanish
  // between two readings. It has to be collected first, because ServicesSelectionnes reads
  // FServices.
  std::vector<String> selection;
  for (const TypeInfosServiceNT& s : ServicesSelectionnes()) selection.push_back(s.Ident);
  try {
    FServices = TServiceControlManager::ListerServicesNorvane(u"", u"");
  } catch (const Exception&) {
    // A failed reading shows an empty list, never the previous services with states that may be
    // out of date.
    FServices.clear();
  }
  FListeServices->ViderSelection();
  FListeServices->SetRowCount(FListeServices->FixedRows() + static_cast<int>(FServices.size()));
  for (size_t i = 0; i < FServices.size(); ++i)
    if (std::find(selection.begin(), selection.end(), FServices[i].Ident) != selection.end())
      FListeServices->Liste()->SelectionnerLigne(static_cast<int>(i) + 1);
  FListeServices->Liste()->Invalidate();
  // Called directly so that the details and the actions match the new contents, even when the
  // selected lines are the same as before.
  ListeServicesSurSelection(FListeServices);
}

// Returns copies, which stay valid when a refresh replaces FServices. Selected lines are numbered
// from 1, and a line without a matching service is skipped.
std::vector<TypeInfosServiceNT> TFrameConfigAdminWindows::ServicesSelectionnes() const {
  std::vector<TypeInfosServiceNT> r;
  if (!FListeServices) return r;
  TNorvaneListe* g = FListeServices->Liste();
  for (int32_t i = 1; i <= g->NombreLignesSelectionnees(); ++i) {
    const int index = IndexDeLigne(FListeServices, static_cast<int>(g->LigneSelectionnee(i)), FServices.size());
    if (index >= 0) r.push_back(FServices[static_cast<size_t>(index)]);
  }
  return r;
}

// Details are shown for a single service only. With several, the executable's field gives their
// number and the description is emptied; with none, both are empty.
void TFrameConfigAdminWindows::ListeServicesSurSelection(TObject*) {
  const std::vector<TypeInfosServiceNT> s = ServicesSelectionnes();
  if (s.size() == 1) {
    FEditExecutable->SetText(s[0].Executable);
    FLabelContenuDescription->SetCaption(s[0].Description);
    FEditExecutable->SetEnabled(FEstAdministrateur);
  } else if (s.empty()) {
    FEditExecutable->SetText(u"");
    FLabelContenuDescription->SetCaption(u"");
    FEditExecutable->SetEnabled(false);
  } else {
    FEditExecutable->SetText(Format(SServicesSelectionnes, static_cast<int>(s.size())));
    FLabelContenuDescription->SetCaption(u"");
    FEditExecutable->SetEnabled(false);
  }
  // The captions follow the selection at once (the context menu shows them).
  ActionLancerServiceUpdate(FActionLancerService);
  ActionArreterServiceUpdate(FActionArreterService);
  ActionSupprimerServiceUpdate(FActionSupprimerService);
}

void TFrameConfigAdminWindows::BtnActualiserServicesClick(TObject*) { ActualiserServices(); }

void TFrameConfigAdminWindows::GroupBoxInfoServiceResize(TObject*) {
  const int largeur = FGroupBoxInfoService->Width();
  // The right margin is 24 px at 96 PPI and grows with the screen's density: at 144 PPI, (3456 +
  // 48) / 96 gives 36. The width is held at 0 or more for a box narrower than the field's left
  // edge.
  for (TControl* c : {static_cast<TControl*>(FEditExecutable), static_cast<TControl*>(FLabelContenuDescription)})
    c->SetWidth(std::max(0, largeur - c->Left() - (24 * CurrentPPI() + 48) / 96));
}

void TFrameConfigAdminWindows::ActionLancerServiceUpdate(TObject*) {
  const TypeActionsServices a = ActionsServices(ServicesSelectionnes());
  // A paused service is resumed through the same action.
  const bool permise = FEstAdministrateur && (a.Lancer.Permise || a.Reprendre.Permise);
  FActionLancerService->SetEnabled(permise);
  // The resume caption appears only when resuming is possible and starting is not. When neither is
  // allowed, the disabled action keeps the start caption.
  FActionLancerService->SetCaption(a.Lancer.Permise || !a.Reprendre.Permise ? a.Lancer.Libelle : a.Reprendre.Libelle);
}

// Runs both as the action's update event and after each change of selection. The caption is set
// even when the action is disabled, because the menu still displays it.
void TFrameConfigAdminWindows::ActionArreterServiceUpdate(TObject*) {
  const TypeActionsServices a = ActionsServices(ServicesSelectionnes());
  FActionArreterService->SetEnabled(FEstAdministrateur && a.Arreter.Permise);
  FActionArreterService->SetCaption(a.Arreter.Libelle);
}

// Without administrator rights the action stays disabled, whatever the selected services would
// allow.
void TFrameConfigAdminWindows::ActionSupprimerServiceUpdate(TObject*) {
  const TypeActionsServices a = ActionsServices(ServicesSelectionnes());
  FActionSupprimerService->SetEnabled(FEstAdministrateur && a.Supprimer.Permise);
  FActionSupprimerService->SetCaption(a.Supprimer.Libelle);
}

// The lists are read again after a success and after a failure. As this replaces FServices,
// AService must not refer to an element of that array; the callers here pass copies. The result
// tells a loop whether to go on.
bool TFrameConfigAdminWindows::ChangerEtatService(const TypeInfosServiceNT& AService, uint32_t AEtat) {
  const bool r = ChangerEtatServiceAdmin(AService, AEtat, FAttente);
  Actualiser();
  return r;
}

namespace {

// Serves both to start and to delete: a selected service in another state is left out of these two
// actions.
bool ServiceArreteOuSuspendu(const TypeInfosServiceNT& s) { return s.Etat == 1 || s.Etat == 7; }

}  // namespace

void TFrameConfigAdminWindows::ActionLancerServiceExecute(TObject*) {
  if (!FEstAdministrateur) return;
  std::vector<TypeInfosServiceNT> eligibles;
  for (const TypeInfosServiceNT& s : ServicesSelectionnes())
    if (ServiceArreteOuSuspendu(s)) eligibles.push_back(s);
  if (eligibles.empty()) return;
  // The count is that of the eligible services, not of the selected ones: with three selected and
  // one of them stopped, the question names that one alone.
  if (eligibles.size() == 1) {
    if (DemanderConfirmation(Format(SVoulezVousDemarrerLeService, eligibles[0].Titre)) == kReponseOui)
      ChangerEtatService(eligibles[0], kEtatServiceDemarre);
    return;
  }
  if (DemanderConfirmation(LoadResString(SVoulezVousDemarrerLesServices)) != kReponseOui) return;
  // Taken again once the question is answered, and kept as a copy, since each change in the loop
  // rebuilds the list.
  const std::vector<TypeInfosServiceNT> selection = ServicesSelectionnes();
  for (const TypeInfosServiceNT& s : selection) {
    TypeInfosServiceNT actuel;
    // The state is read afresh for each service, as it may have changed since the list was filled.
    // A service that can no longer be found or is no longer eligible is passed over.
    if (!TServiceControlManager::GetInfosServiceNT(s.Ident, actuel) || !ServiceArreteOuSuspendu(actuel)) continue;
    // The first failure ends the series; services already started stay started.
    if (!ChangerEtatService(actuel, kEtatServiceDemarre)) break;
  }
}

void TFrameConfigAdminWindows::ActionArreterServiceExecute(TObject*) {
  if (!FEstAdministrateur) return;
  // Taken before the question and used for the loop too, so the answer applies to the services
  // that were selected when it was asked.
  const std::vector<TypeInfosServiceNT> selection = ServicesSelectionnes();
  std::vector<TypeInfosServiceNT> eligibles;
  // Only services in state 4 can be stopped; the others in the selection are ignored without a
  // message.
  for (const TypeInfosServiceNT& s : selection)
    if (s.Etat == 4) eligibles.push_back(s);
  if (eligibles.empty()) return;
  if (eligibles.size() == 1) {
    if (DemanderConfirmation(Format(SVoulezVousArreterLeService, eligibles[0].Titre)) == kReponseOui)
      ChangerEtatService(eligibles[0], kEtatServiceArrete);
    return;
  }
  if (DemanderConfirmation(LoadResString(SVoulezVousArreterLesServices)) != kReponseOui) return;
  for (const TypeInfosServiceNT& s : selection) {
    TypeInfosServiceNT actuel;
    // Checked again just before acting: a service that has left state 4 in the meantime needs no
    // stop request.
    if (!TServiceControlManager::GetInfosServiceNT(s.Ident, actuel) || actuel.Etat != 4) continue;
    if (!ChangerEtatService(actuel, kEtatServiceArrete)) break;
  }
}

void TFrameConfigAdminWindows::ActionSupprimerServiceExecute(TObject*) {
  if (!FEstAdministrateur) return;
  // Holds copies of the services to delete, because the list shrinks and is rebuilt after each
  // deletion.
  std::vector<TypeInfosServiceNT> copies;
  for (const TypeInfosServiceNT& s : ServicesSelectionnes())
    if (ServiceArreteOuSuspendu(s)) copies.push_back(s);
  if (copies.empty()) return;
  if (copies.size() == 1) {
    if (DemanderConfirmation(Format(SVoulezVousSupprimerLeService, copies[0].Titre)) == kReponseOui)
      ChangerEtatService(copies[0], kEtatServiceSupprime);
    return;
  }
  if (DemanderConfirmation(LoadResString(SVoulezVousSupprimerLesServices)) != kReponseOui) return;
  // Goes through the copies in list order and gives up at the first failure, leaving the remaining
  // services in place.
  for (const TypeInfosServiceNT& s : copies)
    if (!ChangerEtatService(s, kEtatServiceSupprime)) break;
}

// ---- Editing in the lists

void TFrameConfigAdminWindows::SaisirNouvelleReservation(int32_t ACol, int32_t ARow,
                                                         TypeToucheDeValidation& AToucheFinale) {
  if (!FEstAdministrateur) return;
  String prefixe = kPrefixeNouvelleReservation;
  // Only Enter creates the reservation: leaving the editor in any other way, even with a text
  // typed, gives up without a message.
  if (!SaisirTexteSurCellule(FListeReservations->Liste(), ACol, ARow, kLongueurMaxPrefixeReservation, false, false,
                             ValidationParRetour, AToucheFinale, prefixe) ||
      AToucheFinale != tvRetour)
    return;
  prefixe = Trim(prefixe);
  // A text made of spaces alone is treated like a cancelled entry.
  if (prefixe.empty()) return;
  try {
    FAdmin->CreerReservation(TypeReservationUrl::Depuis(prefixe, kSddlNouvelleReservation));
  } catch (const Exception& e) {
    Actualiser();
    AfficherInformation(e.Message());
    return;
  }
  Actualiser();
  // Only possible after the refresh, since the search is made in FReservations. If the list gives
  // the prefix in another form than the one typed, no line is selected, but the reservation exists
  // all the same.
  SelectionnerReservation(prefixe);
  AfficherInformation(Format(SPrefixeMaintenantReserve, prefixe));
}

void TFrameConfigAdminWindows::ModifierDroitsReservation(size_t AIndex) {
  if (!FEstAdministrateur || AIndex >= FReservations.size()) return;
  // A copy, needed after Actualiser to find the same reservation again by its prefix.
  const TypeReservationUrl reservation = FReservations[AIndex];
  // The editor's two rights, as general rights; their names live as long as the editing.
  static const GUID kSansTypeObjet{};
  const String ecouter = LoadResString(SDroitEcouter);
  const String deleguer = LoadResString(SDroitDeleguer);
  // The editor shows two rights: listening is carried by GENERIC_EXECUTE and delegating by
  // GENERIC_WRITE. The table keeps bare pointers to the captions, so both strings must be declared
  // before it and outlive the call to EditerSddl.
  const TypeDroitsEditablesSddl droits = {{&kSansTypeObjet, GENERIC_EXECUTE, ecouter.c_str(), SI_ACCESS_GENERAL},
                                          {&kSansTypeObjet, GENERIC_WRITE, deleguer.c_str(), SI_ACCESS_GENERAL}};
  // The rights text is converted for the editor and converted back before it is saved, so the two
  // conversions have to stay matched.
  String sddl = SddlPourEditeurReservation(reservation.Sddl);
  try {
    // False means that there is nothing to save: the reservation is not written and the lists are
    // not read again.
    if (!EditerSddl(Handle(), reservation.PrefixeUrl, sddl, droits)) return;
    RemplacerSddlReservation(*FAdmin, reservation, SddlDepuisEditeurReservation(sddl));
  } catch (const Exception& e) {
    Actualiser();
    AfficherInformation(e.Message());
    return;
  }
  Actualiser();
  // Refreshing has cleared the selection, so the edited line is selected again.
  SelectionnerReservation(reservation.PrefixeUrl);
}

// Open to every user, since it only displays. An index beyond the array is ignored.
void TFrameConfigAdminWindows::AfficherCertificatLiaison(size_t AIndex) {
  if (AIndex >= FLiaisons.size()) return;
  const TypeLiaisonCertificat liaison = FLiaisons[AIndex];
  try {
    RefPtr<ICertificat> certificat = OuvrirCertificatLiaison(liaison);
    // A null result is an ordinary case, a binding whose certificate is not in the store; the
    // message then gives the thumbprint and the store instead.
    if (certificat) {
      AfficherCertificat(certificat.get(), Handle());
      return;
    }
    // A binding without a store name is reported under "MY", so the message never shows an empty
    // name.
    AfficherInformation(Format(SCertificatIntrouvableDansMagasin, EmpreinteSHA1EnTexte(liaison.Sha1Certificat.Valeur),
                               liaison.NomMagasin.empty() ? String(u"MY") : liaison.NomMagasin));
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
  }
}

// ---- Drag texts and hints

String TFrameConfigAdminWindows::ListeReservationsSurAccederInfoFantome(TObject*, int32_t, int32_t ARow) {
  // ARow is a grid row that includes the fixed ones, so those are subtracted; a title or creation
  // row gives a negative index and no text.
  const int index = ARow - FListeReservations->FixedRows();
  if (index < 0 || static_cast<size_t>(index) >= FReservations.size()) return String();
  return FReservations[static_cast<size_t>(index)].PrefixeUrl;
}

String TFrameConfigAdminWindows::ListeLiaisonsSurAccederInfoFantome(TObject*, int32_t, int32_t ARow) {
  const int index = ARow - FListeLiaisons->FixedRows();
  if (index < 0 || static_cast<size_t>(index) >= FLiaisons.size()) return String();
  const TypeLiaisonCertificat& l = FLiaisons[static_cast<size_t>(index)];
  // Reads like a row of the list: host, colon, port, double arrow, certificate, for example
  // "host:443", the arrow and the certificate's name.
  return l.StrHote + u":" + l.StrPortTcp + u" \u2194 " + l.ObjetCertificat;
}

String TFrameConfigAdminWindows::ListeServicesSurAccederHint(TObject*, int32_t, int32_t ALigne,
                                                             const String& ANomCol, int32_t&) {
  // The hint repeats the full text of the cell, which is useful when the column is too narrow and
  // the drawing ends in an ellipsis.
  const int numero = NumeroColonneService(ANomCol);
  if (numero < 0 || ALigne < 1 || static_cast<size_t>(ALigne) > FServices.size()) return String();
  return TexteCelluleService(FServices[static_cast<size_t>(ALigne - 1)], numero);
}
