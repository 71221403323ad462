/*
 * Lets the user manage a set of SMTP profiles, with the names in a list on the left and the
 * settings of the selected one in a frame on the right. Charger copies the service's profiles into
 * FTable, and changes stay in that table until OK, when EnvoyerModifications turns them into calls
 * to the service; Cancel sends nothing. Each row's status and the list of identifiers to delete
 * record what has to be sent. Settings travel between table and frame as the selection changes:
 * SauverModificationsProfilCourant must run before a row is left, and ListeProfilsSurSelection
 * loads the next one.
 */
#include "dialogs/mail/FicheGestionProfilsMessagerie.h"

#include <algorithm>
#include <memory>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/mail/FrameParametresMessagerie.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeColonnesClientGraphique.h"
#include "internet/mail/ServiceApp_ProfilsMessagerie.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// The one column of the list: the profile's name, edited in place.
class TInfoColProfilMessagerie : public TNVInfoColonneClientGraphique {
  NV_OBJET(TInfoColProfilMessagerie, TNVInfoColonneClientGraphique);

 public:
  TInfoColProfilMessagerie(TFicheGestionProfilsMessagerie* AFiche, TNVSkinListe* AListe) : FFiche(AFiche) {
    TObjetsColonne objets;
    CreateNom(AListe, objets, u"Nom", kLargeurListeProfilsMessagerie, u"");
    TitreLong = LoadResString(SProfilsColonneNom);
    TitreCourt = TitreLong;
    // Follows the form's mode, so names cannot be edited in a list opened for viewing.
    SetEditable(AFiche->Modifiable());
  }

  void DessinerCellule(int32_t /*ACol*/, int32_t ARow, TRect& ARect, TListOstraDrawState AState) override {
    TNorvaneListe* grille = OstraStringList;
    TCanvas* c = GetCanvas();
    if (!grille || !c) return;
    const int index = ARow - grille->FixedRows();
    String texte;
    if (index >= 0 && index < FFiche->Table()->NombreLignes()) texte = FFiche->Table()->Ligne(index).Profil.Nom;
    DessinerTexteCellule(*c, *grille, ARect, AState, texte);
  }

  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override {
    // Each name is an edit of its own: the list never goes on to another cell.
    AContinuerEdition = false;
    FFiche->EditerNom(ACol, ARow, AToucheFinale);
  }

 private:
  TFicheGestionProfilsMessagerie* FFiche;
};

}  // namespace

// Builds an empty dialog; the profiles come with Charger. The fixed rows and options of the list
// wait for DoShow, as they depend on AModifiable.
TFicheGestionProfilsMessagerie::TFicheGestionProfilsMessagerie(TComponent* AOwner,
                                                               IInformationApplication* AInformationApplication,
                                                               ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                                               bool AModifiable, bool AAnciennesVersionsTLS)
    : TNVSkinForm(AOwner, 1), FModifiable(AModifiable) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);

  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetAlign(alBottom);
  PanelBoutons->SetHeight(44);
  BtnAnnuler = new TNVButton(this);
  BtnAnnuler->SetParent(PanelBoutons);
  BtnAnnuler->SetAlign(alRight);
  BtnAnnuler->SetAlignWithMargins(true);
  BtnAnnuler->Margins().SetBounds(4, 9, 12, 9);
  BtnAnnuler->SetWidth(100);
  BtnAnnuler->SetModalResult(mrCancel);
  BtnAnnuler->SetCancel(true);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelBoutons);
  BtnValider->SetAlign(alRight);
  BtnValider->SetAlignWithMargins(true);
  BtnValider->Margins().SetBounds(4, 9, 4, 9);
  BtnValider->SetWidth(100);
  // Both buttons are aligned right; the left position of 0 ranks this one to the left of
  // BtnAnnuler.
  BtnValider->SetLeft(0);
  BtnValider->SetModalResult(mrOk);

  PanelListe = new TNVSkinPanel(this);
  PanelListe->SetParent(this);
  PanelListe->SetAlign(alLeft);
  PanelListe->SetWidth(kLargeurListeProfilsMessagerie);
  ListeProfils = new TNVSkinListe(this);
  ListeProfils->SetParent(PanelListe);
  ListeProfils->SetAlignWithMargins(true);
  ListeProfils->Margins().SetBounds(8, 8, 4, 0);
  ListeProfils->SetAlign(alClient);
  ListeProfils->SetFixedCols(0);

  PanelParametres = new TNVSkinPanel(this);
  PanelParametres->SetParent(this);
  PanelParametres->SetAlign(alClient);

  // What the form's creation does.
  FTable = NewObject<TAffichageProfilMessagerie>();
  FFrame = TNVSkinFrame::Creer<TFrameParametresMessagerie>(this, AInformationApplication, ASessionsHttp, AAttente,
                                          TypeParametresSmtp::ParDefaut(), AAnciennesVersionsTLS);
  // The form takes its size from the frame while the frame still has its own; once aligned to the
  // client area below, the frame follows the panel instead.
  SetClientWidth(PanelListe->Width() + FFrame->Width());
  SetClientHeight(PanelBoutons->Height() + FFrame->Height());
  FFrame->SetParent(PanelParametres);
  FFrame->SetAlign(alClient);
  // Hidden until exactly one profile is selected. Meanwhile the caption of PanelParametres, set
  // below, invites the user to choose one.
  FFrame->SetVisible(false);

  ListeProfils->SetLibelleCreationLong(LoadResString(SProfilsNouveau));
  ListeProfils->SetLibelleCreationCourt(LoadResString(SProfilsNouveau));
  // The column attaches itself to the list, so no pointer is kept. It has to exist before
  // AjusterColonne, which does nothing unless there is exactly one column.
  new TInfoColProfilMessagerie(this, ListeProfils);

  PanelParametres->SetCaption(LoadResString(SProfilsSelectionner));
  SetCaption(LoadResString(SProfilsTitreDialogue));
  BtnAnnuler->SetCaption(LoadResString(SProfilsAnnuler));
  BtnValider->SetCaption(LoadResString(SProfilsValider));

  ListeProfils->SurRequeteCreation =
      TRequeteEvent(this, &TFicheGestionProfilsMessagerie::ListeProfilsSurRequeteCreation);
  ListeProfils->SurRequeteSelection =
      TRequeteEvent(this, &TFicheGestionProfilsMessagerie::ListeProfilsSurRequeteSelection);
  ListeProfils->SurSelection = TNotifyListeEvent(this, &TFicheGestionProfilsMessagerie::ListeProfilsSurSelection);
  ListeProfils->SurSuppression =
      TNotifyListeEvent(this, &TFicheGestionProfilsMessagerie::ListeProfilsSurSuppression);
  ListeProfils->OnDragTitle = TChaineEvent(this, &TFicheGestionProfilsMessagerie::ListeProfilsSurAccederInfoFantome);
  BtnValider->OnClick = TNotifyEvent(this, &TFicheGestionProfilsMessagerie::BtnValiderClick);
  AjusterColonne();
}

TFicheGestionProfilsMessagerie::~TFicheGestionProfilsMessagerie() {
  // The list's column reads the table while the list goes.
  delete ListeProfils;
  ListeProfils = nullptr;
  FTable->Free();
}

void TFicheGestionProfilsMessagerie::Editer(IInformationApplication* AInformationApplication,
                                            ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente, bool AModifiable,
                                            IServiceProfilsMessagerie* AServiceProfils, bool AAnciennesVersionsTLS) {
  // Without a service there is nothing to load or save, so no dialog opens.
  if (!AServiceProfils) return;
  auto fiche = std::make_unique<TFicheGestionProfilsMessagerie>(nullptr, AInformationApplication, ASessionsHttp,
                                                                AAttente, AModifiable, AAnciennesVersionsTLS);
  fiche->Charger(AServiceProfils);
  // The changes are sent after the dialog has closed but before the form is destroyed, since the
  // table and the identifiers to delete belong to it.
  if (fiche->ShowModal() == mrOk) fiche->EnvoyerModifications(AServiceProfils);
}

TypeConfigSmtp TFicheGestionProfilsMessagerie::ConfigSmtpParDefaut() {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  p.InitialiserValeursChiffrees();
  return p.ConfigSmtp;
}

// Adds to the table without clearing it, so it is meant to run once per form. Every row starts as
// SMP_NonModifie, which EnvoyerModifications skips.
void TFicheGestionProfilsMessagerie::Charger(IServiceProfilsMessagerie* AServiceProfils) {
  for (const TypeProfilMessagerie& profil : AServiceProfils->RecupererListe()) {
    TypeAffProfilMessagerie ligne;
    ligne.Profil = profil;
    ligne.Statut = SMP_NonModifie;
    FTable->Ajouter(ligne);
  }
  RafraichirNombreLignes();
}

// Returns copies in the order of the list; changing them does not touch the table.
std::vector<TypeAffProfilMessagerie> TFicheGestionProfilsMessagerie::Lignes() {
  std::vector<TypeAffProfilMessagerie> r;
  for (int32_t i = 0; i < FTable->NombreLignes(); ++i) r.push_back(FTable->Ligne(i));
  return r;
}

void TFicheGestionProfilsMessagerie::DoShow() {
  TNVSkinForm::DoShow();
  if (FModifiable) {
    ListeProfils->SetOstraOptions(TOstraOptions{AvecCreation, AvecSuppression, AvecModification});
    // The title row and the creation row.
    ListeProfils->SetFixedRows(2);
  } else {
    ListeProfils->SetOstraOptions(TOstraOptions{});
    ListeProfils->SetFixedRows(1);
  }
  // Has to follow the change of fixed rows, which are part of the row count: three profiles make 5
  // rows when the list can be modified and 4 when it cannot.
  RafraichirNombreLignes();
  // For viewing, the settings are disabled but the list is not, so profiles can still be selected
  // and looked at.
  PanelParametres->SetEnabled(FModifiable);
  AjusterColonne();
}

void TFicheGestionProfilsMessagerie::Resize() {
  TNVSkinForm::Resize();
  AjusterColonne();
}

void TFicheGestionProfilsMessagerie::AjusterColonne() {
  // The single column fills the list's width.
  if (!ListeProfils) return;
  TNorvaneListe* g = ListeProfils->Liste();
  if (g->ColCount() != 1) return;
  // With a list 300 wide, 25 taken outside the columns and a scale of 1, the column gets 300 - 25
  // - 2 = 273. The lower bound of 20 keeps the width from becoming negative while the list is very
  // small.
  const int largeur = std::max(ListeProfils->Width() - ListeProfils->LargeurHorsColonnes() - g->Echelle(2),
                               g->Echelle(20));
  g->SetColWidths(0, largeur);
  g->SetLeftCol(0);
}

void TFicheGestionProfilsMessagerie::RafraichirNombreLignes() {
  ListeProfils->SetRowCount(ListeProfils->FixedRows() + FTable->NombreLignes());
  // A rename leaves the number of rows as it was, so the names have to be redrawn explicitly.
  ListeProfils->Liste()->Invalidate();
}

// Gives the table number of the selected profile, or 0 when none or several are selected. The
// number stays with a profile, while its rank changes with its name, so the other methods keep the
// number and ask for the rank when they need it.
uint32_t TFicheGestionProfilsMessagerie::NumeroSelectionne() {
  TNorvaneListe* g = ListeProfils->Liste();
  if (g->NombreLignesSelectionnees() != 1) return 0;
  // The grid counts the selected data rows from 1; the index's ranks too.
  const int32_t rang = static_cast<int32_t>(g->LigneSelectionnee(1));
  // Keeps out a selected row that no longer matches a line of the table, before the index is asked
  // for it.
  if (rang < 1 || rang > FTable->NombreLignes()) return 0;
  return FTable->IndexNom()->NumeroDeRang(rang);
}

// Writes the frame's settings back to the selected row. It relies on the frame still showing that
// row, so it must run before the selection changes.
void TFicheGestionProfilsMessagerie::SauverModificationsProfilCourant() {
  // A list one may only look at changes nothing, even where the frame's
  // reading would round a setting.
  if (!FModifiable) return;
  const uint32_t numero = NumeroSelectionne();
  // A hidden frame does not hold the settings of the selected row, and saving from it would
  // overwrite them with others.
  if (numero == 0 || !FFrame->Visible()) return;
  TypeAffProfilMessagerie ligne = FTable->GetContenu(numero);
  const TypeConfigSmtp config = FFrame->GetConfigSmtp();
  // Without this test, merely selecting a profile and leaving it would mark it as modified and
  // send it to the service.
  if (config.Equals(ligne.Profil.ConfigSmtp)) return;
  ligne.Profil.ConfigSmtp = config;
  // A created profile stays SMP_Cree however often it is edited: the service does not know it yet
  // and needs AjouterProfil, not ModifierProfil.
  if (ligne.Statut != SMP_Cree) ligne.Statut = SMP_Modifie;
  FTable->Modifier(numero, ligne);
}

bool TFicheGestionProfilsMessagerie::ListeProfilsSurRequeteCreation(TObject*, const TListCoord&) {
  SauverModificationsProfilCourant();
  return true;
}

bool TFicheGestionProfilsMessagerie::ListeProfilsSurRequeteSelection(TObject*, const TListCoord&) {
  // Runs as the request for a new selection comes in, so the edits go to the row being left. The
  // answer is always true: a change of selection is never refused.
  SauverModificationsProfilCourant();
  return true;
}

void TFicheGestionProfilsMessagerie::ListeProfilsSurSelection(TObject*) {
  const uint32_t numero = NumeroSelectionne();
  // The frame is visible exactly when it is about to hold the selected row's settings, which is
  // what SauverModificationsProfilCourant depends on.
  FFrame->SetVisible(numero != 0);
  if (numero != 0) FFrame->SetConfigSmtp(FTable->GetContenu(numero).Profil.ConfigSmtp);
}

void TFicheGestionProfilsMessagerie::ListeProfilsSurSuppression(TObject*) {
  // In a list for viewing, or unless exactly one row is selected, the number is 0 and nothing is
  // deleted.
  const uint32_t numero = FModifiable ? NumeroSelectionne() : 0;
  if (numero != 0) {
    // Copied before the deletion, since status and identifier are still needed to decide what the
    // service must be told.
    const TypeAffProfilMessagerie ligne = FTable->GetContenu(numero);
    // A profile never sent to the server is simply dropped.
    if (ligne.Statut != SMP_Cree) FIdentifiantsASupprimer.push_back(ligne.Profil.Identifiant);
    FTable->Supprimer(numero);
    ListeProfils->ViderSelection();
    RafraichirNombreLignes();
  }
  FFrame->SetVisible(false);
}

// Gives the full name for a grid row, and an empty text for the fixed rows or a row past the end.
String TFicheGestionProfilsMessagerie::ListeProfilsSurAccederInfoFantome(TObject*, int32_t, int32_t ARow) {
  const int index = ARow - ListeProfils->FixedRows();
  if (index < 0 || index >= FTable->NombreLignes()) return String();
  return FTable->Ligne(index).Profil.Nom;
}

// The profile on screen has had no change of selection to save it, so OK does it here, before
// Editer reads the table.
void TFicheGestionProfilsMessagerie::BtnValiderClick(TObject*) { SauverModificationsProfilCourant(); }

// Handles both cases of typing in the name column: on the creation row it adds a profile with
// default settings, on any other row it renames that one.
void TFicheGestionProfilsMessagerie::EditerNom(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale) {
  if (!FModifiable) return;
  TNorvaneListe* grille = ListeProfils->Liste();
  // The creation row is the last fixed row: with two of them it is row 1, and the profiles start
  // at row 2.
  const bool creation = grille->OstraOptions().Contains(AvecCreation) && ARow == grille->FixedRows() - 1;
  const int index = ARow - grille->FixedRows();
  uint32_t numero = 0;
  String texte;
  if (!creation) {
    if (index < 0 || index >= FTable->NombreLignes()) return;
    numero = FTable->IndexNom()->NumeroDeRang(index + 1);
    texte = FTable->GetContenu(numero).Profil.Nom;
  }
  // A cancelled entry or an empty name leaves the table as it was.
  if (!SaisirTexteSurCellule(grille, ACol, ARow, kLongueurMaxNomProfilMessagerie, true, false, nullptr,
                             AToucheFinale, texte) ||
      texte.empty())
    return;
  // Asked before the rename, since the selection is held by row and the profile may move to
  // another one.
  const bool etaitSelectionne = !creation && NumeroSelectionne() == numero;
  bool accepte;
  if (creation) {
    TypeAffProfilMessagerie ligne;
    ligne.Profil.Nom = texte;
    ligne.Profil.ConfigSmtp = ConfigSmtpParDefaut();
    ligne.Statut = SMP_Cree;
    // A number of 0 means the table refused the row; like a refused Modifier below, it is reported
    // as a name already in use.
    numero = FTable->Ajouter(ligne);
    accepte = numero != 0;
  } else {
    // The edits of the frame belong to this row when it is the selected one:
    // saved before the rename moves it in the list.
    SauverModificationsProfilCourant();
    // Read after the save above. A copy taken earlier would bring back the old settings along with
    // the new name.
    TypeAffProfilMessagerie ligne = FTable->GetContenu(numero);
    ligne.Profil.Nom = texte;
    if (ligne.Statut != SMP_Cree) ligne.Statut = SMP_Modifie;
    accepte = FTable->Modifier(numero, ligne);
  }
  if (!accepte) {
    AfficherMessage(LoadResString(SProfilsNomExistant));
    // The redraw shows the old name again. Settings saved just before a refused rename stay in the
    // table.
    RafraichirNombreLignes();
    return;
  }
  RafraichirNombreLignes();
  // The row follows its name in the list; a created row is selected.
  if (creation || etaitSelectionne) {
    ListeProfils->ViderSelection();
    // The rank is looked up again, as the new name may have put the profile elsewhere: renamed
    // from "Alpha" to "Zeta", it can go from first to last.
    grille->SelectionnerLigne(FTable->IndexNom()->RangDeNumero(numero));
    grille->RendreSelectionVisible();
    // Called directly so that the frame shows the row just selected, with the default settings in
    // the case of a new profile.
    ListeProfilsSurSelection(ListeProfils);
  }
}

// Sends the recorded changes, deletions first, so that a deleted profile is gone before another
// one takes over its name. Returns the number of failures, which have already been shown to the
// user.
int TFicheGestionProfilsMessagerie::EnvoyerModifications(IServiceProfilsMessagerie* AServiceProfils) {
  int echecs = 0;
  String messages;
  auto noter = [&](const String& AMessage) {
    ++echecs;
    // Each message starts with a line break, so the first one also goes on its own line below the
    // summary.
    messages += u"\r\n" + AMessage;
  };
  try {
    for (const String& identifiant : FIdentifiantsASupprimer) AServiceProfils->SupprimerProfil(identifiant);
  } catch (const Exception& e) {
    noter(e.Message());
  } catch (const std::exception& e) {
    noter(FromUtf8(e.what()));
  }
  for (uint32_t numero : FTable->GetNumeros()) {
    const TypeAffProfilMessagerie ligne = FTable->GetContenu(numero);
    // The try is inside the loop: a profile the service refuses is noted, and the next ones are
    // still sent.
    try {
      switch (ligne.Statut) {
        case SMP_Cree: AServiceProfils->AjouterProfil(ligne.Profil); break;
        // Addressed by the identifier, which a rename does not change; the new name travels in the
        // profile itself.
        case SMP_Modifie: AServiceProfils->ModifierProfil(ligne.Profil.Identifiant, ligne.Profil); break;
        case SMP_NonModifie: break;
      }
    } catch (const Exception& e) {
      noter(e.Message());
    } catch (const std::exception& e) {
      noter(FromUtf8(e.what()));
    }
  }
  // All failures are shown in one message after the last call: with two, the summary gives the
  // number 2 and two lines follow.
  if (echecs > 0) AfficherMessage(Format(SProfilsEchecs, echecs) + messages);
  return echecs;
}
