/*
 * Builds and runs the dialog that shows and changes the HTTP client configuration: proxy source,
 * stored credentials and older TLS versions. The configuration object holds the state. Handlers
 * write to it or open choosers on it, and its change notification comes back through a subscriber
 * object to one refresh method that rereads every displayed value. That refresh sets a flag so
 * that the clicks it may cause are not written back. The constructor creates the controls from top
 * to bottom, fills them, and only then subscribes. Testing the configuration can lead on to a
 * search for better settings, which can also start by itself when the dialog shows.
 */
#include "dialogs/http/FicheConfigClientsHttp.h"

#include <algorithm>
#include <atomic>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "dialogs/http/ContenusSelecConfigHttp.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/InfosSysteme.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

// The private message that starts the search once the dialog shows.
constexpr UINT WM_NV_PROPOSER_CONFIG_HTTP = WM_USER + 100;

// Geometry at 96 PPI (the form scales with itself).
constexpr int kLargeurLibelleHttp = 190;
// Height of one row in the setting panels. Edits are 24 high and start 2 below the top of their
// row, which leaves 4 between two of them.
constexpr int kLigneGrilleHttp = 28;
// The credentials list: four rows under its title row, across the dialog.
constexpr int kLignesAuthentifiants = 4;
// Used both for the column at its creation and for the list itself. With the left margin of 30 the
// list ends at 670, inside the client width of 685.
constexpr int kLargeurListeAuthentifiants = 640;

// Looks up the object that opens the pop-up lists, anew at each call. Callers test the result
// before using it, and open no list when there is none.
RefPtr<IAfficheurListesConfigHttp> AfficheurListesHttp() {
  RefPtr<IAfficheurListesConfigHttp> a;
  TSingletonDictionnaireExtensions::TryGet(a);
  return a;
}

// Both hooks are null until EnregistrerLanceurAdministrationWindowsHttp is called, and each is
// read separately: the launcher by the copy to the system, the other by the administrator check.
std::atomic<TLanceurAdministrationWindowsHttp> gLanceurAdministrationWindowsHttp{nullptr};
std::atomic<bool (*)()> gAdministrateurHttp{nullptr};

// Asks the registered function if there is one, otherwise checks the group membership. A check
// that throws counts as "not an administrator", so the copy button then shows its shield and the
// dialog still opens.
bool UtilisateurAdministrateurHttp() {
  try {
    // Read once into a local, so the pointer that is tested is also the one that is called, even
    // if another thread registers a new one in between.
    const auto administrateur = gAdministrateurHttp.load();
    return administrateur ? administrateur() : EstMembreAdministrateurs();
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// Either argument may be null: without a launcher the copy to the system does nothing, and without
// a check function the group membership decides. The constructor of the dialog reads the check
// once for the shield, so a later registration does not change a dialog already open.
void EnregistrerLanceurAdministrationWindowsHttp(TLanceurAdministrationWindowsHttp ALanceur,
                                                 bool (*AAdministrateur)()) {
  gLanceurAdministrationWindowsHttp.store(ALanceur);
  gAdministrateurHttp.store(AAdministrateur);
}

TLanceurAdministrationWindowsHttp LanceurAdministrationWindowsHttp() {
  return gLanceurAdministrationWindowsHttp.load();
}

// The single column of the credentials list. Its long and short titles are the same text.
TInfoColProxyAvecAuth::TInfoColProxyAvecAuth(TNVSkinListe* AListe) {
  TObjetsColonne objets;
  CreateNom(AListe, objets, u"Proxy", kLargeurListeAuthentifiants, u"");
  TitreLong = LoadResString(SHttpColonneProxiesAvecAuthentifiants);
  TitreCourt = TitreLong;
}

void TInfoColProxyAvecAuth::SetTabProxiesAvecInfoAuth(const TypeTabChaines& ATabProxies) {
  FTabProxiesAvecInfoAuth = ATabProxies;
}

// Converts a grid row, title row included, to an index in the proxy table. With one fixed row, row
// 3 gives index 2, and row 0 gives -1 and so an empty text. Rows beyond the table also give an
// empty text.
String TInfoColProxyAvecAuth::GetProxyALaLigne(int32_t ARow) const {
  const int32_t index = ARow - (OstraStringList ? OstraStringList->FixedRows() : 0);
  if (index < 0 || index >= static_cast<int32_t>(FTabProxiesAvecInfoAuth.size())) return String();
  return FTabProxiesAvecInfoAuth[static_cast<size_t>(index)];
}

// Builds a new table from the grid's selection. Unlike GetProxyALaLigne, it takes row numbers that
// leave out the title row.
TypeTabChaines TInfoColProxyAvecAuth::GetProxiesSelectionnes() const {
  TypeTabChaines r;
  if (!OstraStringList) return r;
  // The grid numbers the selected data rows from 1.
  for (int32_t i = 1; i <= OstraStringList->NombreLignesSelectionnees(); ++i) {
    // Number 1 is the first proxy, at index 0. The test drops 0 and numbers beyond the table,
    // which would otherwise index outside it.
    const uint32_t ligne = OstraStringList->LigneSelectionnee(i);
    if (ligne >= 1 && ligne <= FTabProxiesAvecInfoAuth.size()) r.push_back(FTabProxiesAvecInfoAuth[ligne - 1]);
  }
  return r;
}

void TInfoColProxyAvecAuth::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOstraDrawState AState) {
  TNorvaneListe* grille = OstraStringList;
  TCanvas* c = GetCanvas();
  if (!grille || !c) return;
  DessinerTexteCellule(*c, *grille, ARect, AState, GetProxyALaLigne(ARow));
}

// The dialog's subscription: the configuration keeps a counted reference,
// the dialog only a pointer the destructor clears.
class TFicheConfigClientsHttp::TAbonne
    : public TAvecInterfaces<TObjetInterfacable, IAbonneChangementConfigClientsHttp> {
 public:
  explicit TAbonne(TFicheConfigClientsHttp* AFiche) : TAvecInterfaces(true), FFiche(AFiche) {}
  // Does nothing once the dialog has detached itself, even if the configuration still holds this
  // object.
  void SurChangementConfig() override {
    if (FFiche) FFiche->SurChangementConfig();
  }
  void Detacher() { FFiche = nullptr; }

 private:
  TFicheConfigClientsHttp* FFiche;
};

// The order matters at the end: all controls must exist before the first refresh, which touches
// nearly all of them, and the subscription comes last so that no notification reaches a half-built
// dialog.
TFicheConfigClientsHttp::TFicheConfigClientsHttp(TComponent* AOwner, IConfigClientsHttp* AConfigHttp,
                                                 IAttente* AAttente, bool AProposerAuDemarrage)
    : TNVSkinForm(AOwner, 1),
      FConfigHttp(AConfigHttp),
      FAttente(AAttente),
      FProposerAuDemarrage(AProposerAuDemarrage),
      FCouleurLectureSeule(clBtnFace),
      FCouleurActive(clWindow),
      FLibelleSysteme(LoadResString(SHttpConfigSysteme)) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(685);
  SetClientHeight(638);

  // Buttons, right to left.
  fpBoutons = new TNVSkinPanel(this);
  fpBoutons->SetParent(this);
  fpBoutons->SetAlign(alBottom);
  fpBoutons->SetHeight(40);
  btnFermer = new TNVButton(this);
  btnFermer->SetParent(fpBoutons);
  btnFermer->SetBounds(685 - 10 - 100, 7, 100, 26);
  btnFermer->SetAnchors(TAnchors{akRight, akTop});
  btnFermer->SetCancel(true);
  btnFermer->OnClick = TNotifyEvent(this, &TFicheConfigClientsHttp::SurFermer);
  btnTester = new TNVButton(this);
  btnTester->SetParent(fpBoutons);
  // The right edge falls at 567, 8 short of the close button, which starts at 575.
  btnTester->SetBounds(685 - 10 - 100 - 8 - 180, 7, 180, 26);
  btnTester->SetAnchors(TAnchors{akRight, akTop});
  btnTester->OnClick = TNotifyEvent(this, &TFicheConfigClientsHttp::SurTester);

  int haut = 0;
  // Stacks a control under those already placed. The running top is set before the alignment, so
  // that top-aligned controls keep the order of the calls. The title (26) and the first radio
  // panel (26) put the system panel at 52; it is 3 * 28 + 4 = 88 high, so the next control starts
  // at 140.
  auto empiler = [&](TControl* AControle, int AHauteur) {
    AControle->SetTop(haut);
    AControle->SetHeight(AHauteur);
    AControle->SetAlign(alTop);
    haut += AHauteur;
  };

  ptChoixProxy = new TNVPanelTitre(this);
  ptChoixProxy->SetParent(this);
  empiler(ptChoixProxy, 26);

  // Each radio button sits in a panel of its own, so the buttons are not siblings.
  // SurChangementConfig sets all four from the configuration's kind, which leaves at most one
  // checked.
  auto radio = [&](TNVRadioButton*& ARadio) {
    auto* p = new TNVSkinPanel(this);
    p->SetParent(this);
    empiler(p, 26);
    ARadio = new TNVRadioButton(this);
    ARadio->SetParent(p);
    ARadio->SetBounds(10, 4, 660, 20);
    ARadio->OnClick = TNotifyEvent(this, &TFicheConfigClientsHttp::SurRadio);
  };
  // Creates and stacks a panel with room for the given number of rows, plus a margin of 4.
  auto grille = [&](TNVSkinPanel*& AGrille, int ALignes) {
    AGrille = new TNVSkinPanel(this);
    AGrille->SetParent(this);
    empiler(AGrille, ALignes * kLigneGrilleHttp + 4);
  };

  // The system's settings are only displayed here: their edits get neither a chooser button nor a
  // double-click handler.
  radio(rbConfigSysteme);
  grille(gpConfigSysteme, 3);
  NouveauLibelle(gpConfigSysteme, 0, LoadResString(SHttpPourHttp));
  edProxyHttpSysteme = NouvelEdit(gpConfigSysteme, 0, 30 + kLargeurLibelleHttp, 440);
  NouveauLibelle(gpConfigSysteme, 1, LoadResString(SHttpPourHttps));
  edProxyHttpsSysteme = NouvelEdit(gpConfigSysteme, 1, 30 + kLargeurLibelleHttp, 440);
  NouveauLibelle(gpConfigSysteme, 2, Format(SHttpDeuxPoints, LoadResString(SHttpServeursAccesDirect)));
  edTabExceptionsProxiesSysteme = NouvelEdit(gpConfigSysteme, 2, 30 + kLargeurLibelleHttp, 440);

  radio(rbConfigNorvane);
  grille(gpConfigNorvane, 4);
  NouveauLibelle(gpConfigNorvane, 0, LoadResString(SHttpPourHttp));
  // The edits are 404 wide instead of 440, to leave room for a gap of 6 and a button of 30. Their
  // right edge lines up with that of the system's edits.
  edProxyHttpNorvane = NouvelEdit(gpConfigNorvane, 0, 30 + kLargeurLibelleHttp, 404);
  btnProxyHttpNorvane =
      NouveauBoutonPoints(gpConfigNorvane, 0, TNotifyEvent(this, &TFicheConfigClientsHttp::SurProxyHttpNorvane));
  NouveauLibelle(gpConfigNorvane, 1, LoadResString(SHttpPourHttps));
  edProxyHttpsNorvane = NouvelEdit(gpConfigNorvane, 1, 30 + kLargeurLibelleHttp, 404);
  btnProxyHttpsNorvane =
      NouveauBoutonPoints(gpConfigNorvane, 1, TNotifyEvent(this, &TFicheConfigClientsHttp::SurProxyHttpsNorvane));
  NouveauLibelle(gpConfigNorvane, 2, Format(SHttpDeuxPoints, LoadResString(SHttpServeursAccesDirect)));
  edTabExceptionsProxiesNorvane = NouvelEdit(gpConfigNorvane, 2, 30 + kLargeurLibelleHttp, 404);
  btnTabExceptionsProxiesNorvane =
      NouveauBoutonPoints(gpConfigNorvane, 2, TNotifyEvent(this, &TFicheConfigClientsHttp::SurExceptionsNorvane));
  btnCopierConfigNorvaneVersConfigSysteme = new TNVButton(this);
  btnCopierConfigNorvaneVersConfigSysteme->SetParent(gpConfigNorvane);
  // Placed on the fourth row, at 3 * 28 + 2 = 86, and as wide as an edit with its button.
  btnCopierConfigNorvaneVersConfigSysteme->SetBounds(30 + kLargeurLibelleHttp, 3 * kLigneGrilleHttp + 2, 440, 24);
  btnCopierConfigNorvaneVersConfigSysteme->OnClick =
      TNotifyEvent(this, &TFicheConfigClientsHttp::SurCopierVersSysteme);

  radio(rbUrlConfigProxies);
  grille(gpUrlConfigProxies, 1);
  // This row has no label, so the edit starts at the left margin and takes the label's width as
  // well. It ends at 30 + 594 = 624, where the other edits of this width end, and the chooser
  // button fits after it.
  edUrlConfigProxies = NouvelEdit(gpUrlConfigProxies, 0, 30, 404 + kLargeurLibelleHttp);
  btnUrlConfigProxies =
      NouveauBoutonPoints(gpUrlConfigProxies, 0, TNotifyEvent(this, &TFicheConfigClientsHttp::SurUrlConfig));

  // This choice has no settings, hence no panel under it.
  radio(rbWpad);

  ptAuthentification = new TNVPanelTitre(this);
  ptAuthentification->SetParent(this);
  empiler(ptAuthentification, 26);
  pnAuthentification = new TNVSkinPanel(this);
  pnAuthentification->SetParent(this);
  lstProxiesAvecInfoAuth = new TNVSkinListe(this);
  lstProxiesAvecInfoAuth->SetParent(pnAuthentification);
  lstProxiesAvecInfoAuth->SetFixedCols(0);
  FColProxies = new TInfoColProxyAvecAuth(lstProxiesAvecInfoAuth);
  lstProxiesAvecInfoAuth->SetFixedRows(1);
  lstProxiesAvecInfoAuth->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecSuppression});
  lstProxiesAvecInfoAuth->SetAvecBouton(bExport, false);
  lstProxiesAvecInfoAuth->SetAvecBouton(bPoubelle, true);
  // Four rows under the title row, above the bar of counts (shown once the list is laid out).
  TNorvaneListe* grilleAuth = lstProxiesAvecInfoAuth->Liste();
  const int hauteurListe =
      lstProxiesAvecInfoAuth->HauteurPourLignes(kLignesAuthentifiants) + grilleAuth->GetRowHeights(0) +
      grilleAuth->GridLineWidth() +
      (lstProxiesAvecInfoAuth->AscenseurHVisible() ? 0 : lstProxiesAvecInfoAuth->HauteurAscenseurH() - 1);
  lstProxiesAvecInfoAuth->SetBounds(30, 4, kLargeurListeAuthentifiants, hauteurListe);
  // The panel is stacked only now because its height depends on the list's: 4 above the list and 6
  // below.
  empiler(pnAuthentification, hauteurListe + 10);
  // Deleting from the list and clicking its bin button share one handler, which works on the
  // selected rows.
  lstProxiesAvecInfoAuth->SurSuppression =
      TNotifyListeEvent(this, &TFicheConfigClientsHttp::lstProxiesAvecInfoAuthSurSuppression);
  lstProxiesAvecInfoAuth->OnBoutonPoubelleClick =
      TNotifyListeEvent(this, &TFicheConfigClientsHttp::lstProxiesAvecInfoAuthSurSuppression);
  lstProxiesAvecInfoAuth->OnDragTitle =
      TChaineEvent(this, &TFicheConfigClientsHttp::lstProxiesAvecInfoAuthSurAccederInfoFantome);

  ptAnciennesVersionsTLS = new TNVPanelTitre(this);
  ptAnciennesVersionsTLS->SetParent(this);
  empiler(ptAnciennesVersionsTLS, 26);
  auto* pnTls = new TNVSkinPanel(this);
  pnTls->SetParent(this);
  empiler(pnTls, 30);
  cbAnciennesVersionsTLS = new TNVCheckBox(this);
  cbAnciennesVersionsTLS->SetParent(pnTls);
  cbAnciennesVersionsTLS->SetBounds(30, 6, 640, 20);
  cbAnciennesVersionsTLS->OnClick = TNotifyEvent(this, &TFicheConfigClientsHttp::SurAnciennesVersionsTLS);

  // Captions, prompts and colours.
  SetCaption(LoadResString(SHttpTitreConfiguration));
  ptChoixProxy->SetCaption(LoadResString(SHttpChoixProxy));
  rbConfigSysteme->SetCaption(FLibelleSysteme);
  rbConfigNorvane->SetCaption(LoadResString(SHttpConfigNorvane));
  rbUrlConfigProxies->SetCaption(LoadResString(SHttpUrlConfig));
  rbWpad->SetCaption(LoadResString(SHttpWpad));
  btnCopierConfigNorvaneVersConfigSysteme->SetCaption(LoadResString(SHttpCopierVersSysteme));
  // The copy asks a user who is not an administrator for the rights.
  btnCopierConfigNorvaneVersConfigSysteme->SetAvecBouclier(!UtilisateurAdministrateurHttp());
  ptAuthentification->SetCaption(LoadResString(SHttpAuthentification));
  ptAnciennesVersionsTLS->SetCaption(LoadResString(SHttpSecuriteHttps));
  cbAnciennesVersionsTLS->SetCaption(LoadResString(SHttpAnciennesVersionsTLS));
  btnFermer->SetCaption(LoadResString(SHttpFermer));
  btnTester->SetCaption(LoadResString(SHttpTester));
  // The prompt stands in for an empty value, so a missing proxy reads as a statement rather than a
  // blank field.
  for (TNVEdit* e : {edProxyHttpSysteme, edProxyHttpsSysteme, edProxyHttpNorvane, edProxyHttpsNorvane})
    e->SetTextHint(LoadResString(SHttpPasDeProxy));
  for (TNVEdit* e : {edTabExceptionsProxiesSysteme, edTabExceptionsProxiesNorvane})
    e->SetTextHint(LoadResString(SHttpAucunServeur));
  edUrlConfigProxies->SetTextHint(LoadResString(SHttpAdresseADefinir));
  // Coloured once, as these fields stay read-only whatever the choice. SurChangementConfig
  // recolours the others each time.
  for (TNVEdit* e : {edProxyHttpSysteme, edProxyHttpsSysteme, edTabExceptionsProxiesSysteme}) ColorerEdit(e, false);
  // A double click does the same as the chooser button next to the edit.
  for (TNVEdit* e : {edProxyHttpNorvane, edProxyHttpsNorvane, edTabExceptionsProxiesNorvane, edUrlConfigProxies})
    e->OnDblClick = TNotifyEvent(this, &TFicheConfigClientsHttp::SurDoubleClicEdit);

  // The configuration is brought up to date before its values are first read. The dialog is not
  // yet subscribed at this point, hence the direct call to SurChangementConfig below.
  FConfigHttp->VerifierChangementConfig(true);
  AjusterColonneAuthentifiants();
  SurChangementConfig();
  FAbonne = New<TAbonne>(this);
  FConfigHttp->AjouterAbonne(FAbonne.get());
}

TFicheConfigClientsHttp::~TFicheConfigClientsHttp() {
  if (FAbonne) {
    // Detached before the subscription is removed: the configuration holds a counted reference, so
    // the subscriber may outlive the dialog and must no longer point to it.
    FAbonne->Detacher();
    FConfigHttp->SupprimerAbonne(FAbonne.get());
  }
}

// Every edit is read-only. Its text comes from the configuration, and changes are made through the
// choosers.
TNVEdit* TFicheConfigClientsHttp::NouvelEdit(TWinControl* AParent, int ALigne, int ALeft, int AWidth) {
  auto* e = new TNVEdit(this);
  e->SetParent(AParent);
  e->SetBounds(ALeft, ALigne * kLigneGrilleHttp + 2, AWidth, 24);
  e->SetReadOnly(true);
  return e;
}

// The label is 186 wide and ends at 216, 4 before the edits, which start at 220.
TNVLabel* TFicheConfigClientsHttp::NouveauLibelle(TWinControl* AParent, int ALigne, StringView ATexte) {
  auto* l = new TNVLabel(this);
  l->SetParent(AParent);
  l->SetBounds(30, ALigne * kLigneGrilleHttp + 6, kLargeurLibelleHttp - 4, 18);
  l->SetCaption(ATexte);
  return l;
}

// The button starts at 30 + 190 + 404 + 6 = 630 and ends at 660, the right edge of the 440-wide
// edits.
TNVButton* TFicheConfigClientsHttp::NouveauBoutonPoints(TWinControl* AParent, int ALigne, TNotifyEvent AClic) {
  auto* b = new TNVButton(this);
  b->SetParent(AParent);
  b->SetBounds(30 + kLargeurLibelleHttp + 404 + 6, ALigne * kLigneGrilleHttp + 2, 30, 24);
  b->SetCaption(u"...");
  b->OnClick = AClic;
  return b;
}

void TFicheConfigClientsHttp::ColorerEdit(TNVEdit* AEdit, bool AActif) {
  AEdit->SetColor(AActif ? FCouleurActive : FCouleurLectureSeule);
}

// Copies the whole configuration into the controls without working out what changed, so it can be
// called at any time after the controls are built.
void TFicheConfigClientsHttp::SurChangementConfig() {
  // Setting a check box or radio button may raise its click event. While this flag is set,
  // SurRadio and SurAnciennesVersionsTLS return at once, so that a refresh does not write to the
  // configuration.
  FMiseAJour = true;
  // Clears the flag on every way out, exceptions included. A flag left set would make the dialog
  // ignore the user's later clicks.
  struct Fin {
    bool& f;
    ~Fin() { f = false; }
  } fin{FMiseAJour};
  // The two registry views of old 64-bit Windows never differ here: no
  // platform suffix and no netsh button.
  rbConfigSysteme->SetCaption(FLibelleSysteme);

  const TypeGenreConfigProxyClientsHttp genre = FConfigHttp->GetGenreConfigProxy();
  rbConfigSysteme->SetChecked(genre == gcpConfigSysteme);
  rbConfigNorvane->SetChecked(genre == gcpConfigNorvane);
  rbUrlConfigProxies->SetChecked(genre == gcpUrlConfig);
  rbWpad->SetChecked(genre == gcpWpad);

  edProxyHttpSysteme->SetText(FConfigHttp->GetProxyHttpSysteme());
  edProxyHttpsSysteme->SetText(FConfigHttp->GetProxyHttpsSysteme());
  edTabExceptionsProxiesSysteme->SetText(JoindreTextesHttp(FConfigHttp->GetTabExceptionsProxiesSysteme()));

  // The program's own values stay visible when another source is chosen. Only the buttons and the
  // colour show that they are not in use.
  const bool norvane = genre == gcpConfigNorvane;
  edProxyHttpNorvane->SetText(FConfigHttp->GetProxyHttpNorvane());
  edProxyHttpsNorvane->SetText(FConfigHttp->GetProxyHttpsNorvane());
  edTabExceptionsProxiesNorvane->SetText(JoindreTextesHttp(FConfigHttp->GetTabExceptionsProxiesNorvane()));
  for (TNVButton* b : {btnProxyHttpNorvane, btnProxyHttpsNorvane, btnTabExceptionsProxiesNorvane})
    b->SetEnabled(norvane);
  for (TNVEdit* e : {edProxyHttpNorvane, edProxyHttpsNorvane, edTabExceptionsProxiesNorvane}) ColorerEdit(e, norvane);

  const bool urlConfig = genre == gcpUrlConfig;
  edUrlConfigProxies->SetText(FConfigHttp->GetUrlConfigProxies());
  btnUrlConfigProxies->SetEnabled(urlConfig);
  ColorerEdit(edUrlConfigProxies, urlConfig);

  // When the system decides the TLS versions, the box is disabled and shown unchecked, even if the
  // configuration's own setting for older versions is on.
  const bool tlsLibre = !FConfigHttp->GetUtiliserVersionsTLSDuSysteme();
  cbAnciennesVersionsTLS->SetEnabled(tlsLibre);
  cbAnciennesVersionsTLS->SetChecked(tlsLibre && FConfigHttp->GetAnciennesVersionsTLS());

  const TypeTabChaines proxies = FConfigHttp->GetTabProxiesAvecInfoAuth();
  // Rows that change lose their selection: a selected row could name another proxy.
  if (proxies != FColProxies->TabProxiesAvecInfoAuth()) lstProxiesAvecInfoAuth->ViderSelection();
  // Stored only after the comparison above, which needs the previous table. The row count follows
  // from the same table: one title row and three proxies make four rows.
  FColProxies->SetTabProxiesAvecInfoAuth(proxies);
  lstProxiesAvecInfoAuth->SetRowCount(lstProxiesAvecInfoAuth->FixedRows() + static_cast<int>(proxies.size()));
  BoutonPoubelle()->SetEnabled(!proxies.empty());
  // With no proxy, the free area of the list shows a text saying so.
  lstProxiesAvecInfoAuth->DefinirZoneLibre(proxies.empty(), LoadResString(SHttpAucunAuthentifiant));
  // The texts may change while the row count stays the same, so a repaint is asked for explicitly.
  lstProxiesAvecInfoAuth->Liste()->Invalidate();
}

TypeTabChaines TFicheConfigClientsHttp::ProxiesSelectionnes() const { return FColProxies->GetProxiesSelectionnes(); }

TNVSkinListeBoutonImage* TFicheConfigClientsHttp::BoutonPoubelle() const {
  return lstProxiesAvecInfoAuth->GetBoutonInterne(bPoubelle);
}

// Stretches the single column over the width left by the list's other parts, less a small margin,
// and never below a scaled 20. It does nothing while the grid does not have exactly one column.
void TFicheConfigClientsHttp::AjusterColonneAuthentifiants() {
  TNorvaneListe* g = lstProxiesAvecInfoAuth->Liste();
  if (g->ColCount() != 1) return;
  g->SetColWidths(
      0, std::max(lstProxiesAvecInfoAuth->Width() - lstProxiesAvecInfoAuth->LargeurHorsColonnes() - g->Echelle(2),
                  g->Echelle(20)));
  g->SetLeftCol(0);
}

void TFicheConfigClientsHttp::Resize() {
  TNVSkinForm::Resize();
  // The constructor sets the form's size before it creates the list, so a resize can come while
  // there is no list to adjust.
  if (lstProxiesAvecInfoAuth) AjusterColonneAuthentifiants();
}

// Writes only the chosen kind. The enabled buttons and the colours follow when the configuration
// notifies its change.
void TFicheConfigClientsHttp::SurRadio(TObject* ASender) {
  if (FMiseAJour) return;
  if (ASender == rbConfigSysteme)
    FConfigHttp->SetGenreConfigProxy(gcpConfigSysteme);
  else if (ASender == rbConfigNorvane)
    FConfigHttp->SetGenreConfigProxy(gcpConfigNorvane);
  else if (ASender == rbUrlConfigProxies)
    FConfigHttp->SetGenreConfigProxy(gcpUrlConfig);
  else if (ASender == rbWpad)
    FConfigHttp->SetGenreConfigProxy(gcpWpad);
}

void TFicheConfigClientsHttp::SurProxyHttpNorvane(TObject*) {
  // The button is disabled for other choices, but a double click on the edit also leads here, so
  // the choice is checked again. The same holds for the three handlers that follow.
  if (!rbConfigNorvane->Checked()) return;
  if (auto a = AfficheurListesHttp()) a->ChoisirProxy(this, FConfigHttp.get(), FAttente, false);
}

void TFicheConfigClientsHttp::SurProxyHttpsNorvane(TObject*) {
  if (!rbConfigNorvane->Checked()) return;
  if (auto a = AfficheurListesHttp()) a->ChoisirProxy(this, FConfigHttp.get(), FAttente, true);
}

void TFicheConfigClientsHttp::SurExceptionsNorvane(TObject*) {
  if (!rbConfigNorvane->Checked()) return;
  if (auto a = AfficheurListesHttp()) a->ChoisirExceptions(this, FConfigHttp.get());
}

void TFicheConfigClientsHttp::SurUrlConfig(TObject*) {
  if (!rbUrlConfigProxies->Checked()) return;
  if (auto a = AfficheurListesHttp()) a->ChoisirUrlConfig(this, FConfigHttp.get(), FAttente);
}

// Passes the double click to the handler of the matching chooser button, which makes its own
// checks.
void TFicheConfigClientsHttp::SurDoubleClicEdit(TObject* ASender) {
  if (ASender == edProxyHttpNorvane)
    SurProxyHttpNorvane(ASender);
  else if (ASender == edProxyHttpsNorvane)
    SurProxyHttpsNorvane(ASender);
  else if (ASender == edTabExceptionsProxiesNorvane)
    SurExceptionsNorvane(ASender);
  else if (ASender == edUrlConfigProxies)
    SurUrlConfig(ASender);
}

// The system's settings belong to the administrators: the copy goes through
// the elevated request (this process when it has the rights), which tells
// the user how it went. The system's settings are read again afterwards.
void TFicheConfigClientsHttp::SurCopierVersSysteme(TObject*) {
  const TLanceurAdministrationWindowsHttp lanceur = gLanceurAdministrationWindowsHttp.load();
  if (!lanceur) return;
  TypeParamConfigAdminWindows requete;
  // The only change asked for in this request is the copy of the HTTP settings to the system.
  requete.ChangerConfigHttpSysteme = true;
  const RefPtr<ISessionsClientsHttp> sessions = QueryRef<ISessionsClientsHttp>(FConfigHttp);
  lanceur(this, requete, sessions.get(), FAttente);
  FConfigHttp->VerifierChangementConfig(true);
}

// Ignores the click that a refresh may cause, so that the forced unchecked state shown when the
// system decides is not saved as the user's choice.
void TFicheConfigClientsHttp::SurAnciennesVersionsTLS(TObject*) {
  if (FMiseAJour) return;
  FConfigHttp->SetAnciennesVersionsTLS(cbAnciennesVersionsTLS->Checked());
}

void TFicheConfigClientsHttp::lstProxiesAvecInfoAuthSurSuppression(TObject*) {
  // A separate copy, because the deletion can trigger a refresh that clears the selection and
  // replaces the column's table while the names are still in use.
  const TypeTabChaines proxies = ProxiesSelectionnes();
  if (proxies.empty()) return;
  FConfigHttp->SupprimerInfoAuthDeProxies(proxies);
}

// Gives the proxy of the row asked for, and an empty text for the title row.
String TFicheConfigClientsHttp::lstProxiesAvecInfoAuthSurAccederInfoFantome(TObject*, int32_t, int32_t ARow) {
  return FColProxies->GetProxyALaLigne(ARow);
}

// Ctrl+Shift skips the test and goes straight to the search for a better configuration.
void TFicheConfigClientsHttp::SurTester(TObject*) { TesterConfiguration(CtrlShiftSeulsEnfonces()); }

// Closing as a cancel undoes nothing here: each change has already gone to the configuration.
void TFicheConfigClientsHttp::SurFermer(TObject*) { SetModalResult(mrCancel); }

// Tests, shows the results, then searches if the test had a failure and the results list returned
// true. Without a pop-up displayer it stops after the test. When the test is skipped, the search
// runs unconditionally.
void TFicheConfigClientsHttp::TesterConfiguration(bool ASansTest) {
  if (!ASansTest) {
    const TypeTabResultatsTestsConfigClientsHttp resultats = FConfigHttp->TesterConfig(FAttente);
    // A failure gives options 3, both bits; otherwise 1, without the search button. The same value
    // is tested again after the list closes, so a successful test does not lead to a search.
    const bool echec = ResultatsAvecEchecCommunication(resultats);
    auto a = AfficheurListesHttp();
    if (!a) return;
    // Bit 0: the proxy column; bit 1: the search button.
    if (!a->AfficherResultats(this, FConfigHttp.get(), LoadResString(SHttpTestConfigCourante), resultats,
                              echec ? 3 : 1) ||
        !echec)
      return;
  }
  RechercherMeilleureConfiguration(true);
}

// Shows the proposals if there are some. Otherwise a message appears only when the user asked for
// the search; the one made at start-up ends silently.
void TFicheConfigClientsHttp::RechercherMeilleureConfiguration(bool ASignalerAucune) {
  const TypeTabPropositionsModifConfigClientsHttp propositions = FConfigHttp->RechercherAutresConfigs(FAttente);
  if (!propositions.empty()) {
    if (auto a = AfficheurListesHttp()) a->AfficherPropositions(this, FConfigHttp.get(), propositions);
  } else if (ASignalerAucune) {
    AfficherMessage(LoadResString(SHttpAucuneMeilleureConfig));
  }
}

void TFicheConfigClientsHttp::DoShow() {
  TNVSkinForm::DoShow();
  // Posted rather than called directly, so that showing the form can finish before the search
  // begins.
  if (FProposerAuDemarrage) PostMessage(Handle(), WM_NV_PROPOSER_CONFIG_HTTP, 0, 0);
}

void TFicheConfigClientsHttp::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == WM_NV_PROPOSER_CONFIG_HTTP) {
    // Lets waiting messages, such as painting or a click on the close button, be handled before
    // the search starts.
    forms::Application()->ProcessMessages();
    // The user may have closed the dialog during the messages just handled, in which case the
    // modal result is set and no search is made.
    if (ModalResult() == mrNone) RechercherMeilleureConfiguration(false);
    // The private message ends here; all others go on to the base form.
    return;
  }
  TNVSkinForm::Dispatch(AMessage);
}
