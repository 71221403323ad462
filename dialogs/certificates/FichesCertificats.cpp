/*
 * Builds the three certificate windows and registers them as the dialogs behind
 * IDialoguesCertificats. TDialoguesCertificatsFiches creates a window for each request, runs it
 * modally and destroys it on return. The display window fills its labels once from
 * ChampsCertificat, and the chooser maps the selected line back to a certificate by index. The
 * import wizard moves through file, password and store pages: LireFichier loads the bytes,
 * VerifierMotDePasse reads them again with the password for PKCS#12, and Importer adds the result
 * to the store. InstallerDialoguesCertificats must run before the dialogs can be found in the
 * extension dictionary.
 */
#include "dialogs/certificates/FichesCertificats.h"

#include <fstream>
#include <memory>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVListBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/certificates/ChampsCertificat.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/FileDialogs.h"

using namespace forms;

namespace {

TNVButton* BoutonADroiteCert(TComponent* AOwner, TWinControl* AParent, int AGauche, int ADroite, int ALargeur = 84) {
  auto* b = new TNVButton(AOwner);
  b->SetParent(AParent);
  b->SetAlign(alRight);
  b->SetAlignWithMargins(true);
  b->Margins().SetBounds(AGauche, 6, ADroite, 6);
  b->SetWidth(ALargeur);
  // Left orders the controls that share alRight, so 0 places this button to the left of those
  // added before it. Callers therefore create the rightmost button first.
  b->SetLeft(0);
  return b;
}

TNVSkinPanel* PanelBasCert(TWinControl* AFiche) {
  auto* p = new TNVSkinPanel(AFiche);
  p->SetParent(AFiche);
  p->SetAlign(alBottom);
  // The 6-pixel margins above and below leave 26 pixels for the buttons.
  p->SetHeight(38);
  return p;
}

TNVLabel* LibelleCert(TComponent* AOwner, TWinControl* AParent, int X, int Y, int W, int H, bool AWrap = false) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  // Automatic sizing is turned off so that the bounds given below hold whatever the caption.
  l->SetAutoSize(false);
  l->SetWordWrap(AWrap);
  l->SetBounds(X, Y, W, H);
  return l;
}

// Reads at most `max` bytes of the file; false when it cannot be read or is larger.
bool LireOctetsFichierCert(StringView AChemin, TBytes& AOctets, bool& ATropGros) {
  ATropGros = false;
  std::ifstream f(ToUtf8(AChemin), std::ios::binary);
  if (!f) return false;
  // One byte more than the limit is requested: a file that fills the extra byte is too large, and
  // no separate size query is needed. A 3000-byte file gives a count of 3000 and is accepted; a 2
  // MiB file gives 1048577, above 1048576, and is refused.
  AOctets.assign(kTailleMaxFichierCertificat + 1, 0);
  f.read(reinterpret_cast<char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
  // A file shorter than the buffer sets the end and fail flags, not the bad flag, so testing bad()
  // alone lets the normal short read through.
  if (f.bad()) return false;
  AOctets.resize(static_cast<size_t>(f.gcount()));
  if (AOctets.size() > kTailleMaxFichierCertificat) {
    // Separates the two causes of a false result so that the caller can choose its message.
    // AOctets then holds only the start of the file and must not be used.
    ATropGros = true;
    return false;
  }
  return true;
}

// Adapter between the interface and the windows. The window handles passed in are not used: the
// forms are created without an owner and centre themselves on the screen.
class TDialoguesCertificatsFiches : public TAvecInterfaces<TObjetInterfacable, IDialoguesCertificats> {
 public:
  TDialoguesCertificatsFiches() : TAvecInterfaces(true) {}

  void ImporterAvecAssistant(HWND, StringView ATitre, StringView ANomMagasin, bool AMachine) override {
    auto fiche = std::make_unique<TFicheImportCertificat>(nullptr, ATitre, ANomMagasin, AMachine);
    // The modal result is dropped, so the caller is not told whether an import took place; the
    // wizard reports success or failure to the user itself.
    fiche->ShowModal();
  }
  void Afficher(ICertificat* ACertificat, HWND) override {
    auto fiche = std::make_unique<TFicheCertificat>(nullptr, ACertificat);
    fiche->ShowModal();
  }
  RefPtr<ICertificat> Choisir(IMagasinCertificats* AMagasin, HWND) override {
    auto fiche = std::make_unique<TFicheChoixCertificat>(nullptr, AMagasin);
    // Leaving by any way other than OK gives null. Otherwise the returned reference is taken
    // before the window is destroyed, so the certificate outlives it.
    if (fiche->ShowModal() != mrOk) return nullptr;
    return fiche->Choisi();
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Showing a certificate

TFicheCertificat::TFicheCertificat(TComponent* AOwner, ICertificat* ACertificat) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(LoadResString(SCertTitreAfficher));
  constexpr int kLargeurNoms = 178, kLargeurValeurs = 300, kHauteurLigne = 22;
  SetClientWidth(12 + kLargeurNoms + 8 + kLargeurValeurs + 12);
  auto* bas = PanelBasCert(this);
  FBtnFermer = BoutonADroiteCert(this, bas, 4, 10);
  FBtnFermer->SetModalResult(mrCancel);
  FBtnFermer->SetCancel(true);
  // The only button answers both Enter and Escape, as a read-only window has nothing to confirm.
  FBtnFermer->SetDefault(true);
  auto* corps = new TNVSkinPanel(this);
  corps->SetParent(this);
  corps->SetAlign(alClient);
  // ACertificat must not be null. It is read only during construction and the form keeps no
  // reference to it, only the texts.
  const std::vector<TypeChampCertificat> champs = ChampsCertificat(*ACertificat);
  int y = 12;
  for (const TypeChampCertificat& c : champs) {
    // The X.500 subject may be long: two lines.
    const bool long_ = c.Valeur.size() > 44;
    // A value of more than 44 characters gets a wrapped label 38 pixels high instead of 18, and
    // the next row starts 4 pixels below. The 59-character thumbprint therefore takes the tall
    // form.
    const int h = long_ ? 2 * kHauteurLigne - 6 : kHauteurLigne - 4;
    TNVLabel* nom = LibelleCert(this, corps, 12, y, kLargeurNoms, kHauteurLigne - 4);
    nom->SetCaption(c.Nom);
    TNVLabel* valeur = LibelleCert(this, corps, 12 + kLargeurNoms + 8, y, kLargeurValeurs, h, long_);
    valeur->SetCaption(c.Valeur);
    // Both lists grow together, so one index gives the name and the value of the same field.
    FNoms.push_back(nom);
    FValeurs.push_back(valeur);
    y += h + 4;
  }
  String note;
  if (!CertificatEnCoursDeValidite(*ACertificat, MaintenantUtcMs())) note = LoadResString(SCertExpire);
  // Both remarks may apply; the line break is added only when the validity warning comes first.
  if (ACertificat->ACleePrivee()) note += (note.empty() ? u"" : u"\n") + LoadResString(SCertClePrivee);
  FNote = LibelleCert(this, corps, 12, y + 8, kLargeurNoms + 8 + kLargeurValeurs, 36, true);
  FNote->SetCaption(note);
  // The height follows the rows. With the thumbprint as the only long value, y ends at 12 + 7 × 22
  // + 42 = 208, and the client height is 208 + 52 + 38 = 298.
  SetClientHeight(y + 8 + 36 + 8 + bas->Height());
}

void TFicheCertificat::DoShow() {
  FBtnFermer->SetCaption(LoadResString(SCertFermer));
  TNVSkinForm::DoShow();
  SetActiveControl(FBtnFermer);
}

// ---------------------------------------------------------------------------
// Choosing a certificate

TFicheChoixCertificat::TFicheChoixCertificat(TComponent* AOwner, IMagasinCertificats* AMagasin)
    : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(LoadResString(SCertTitreChoisir));
  SetClientWidth(520);
  SetClientHeight(260);
  auto* bas = PanelBasCert(this);
  FBtnAnnuler = BoutonADroiteCert(this, bas, 4, 10);
  FBtnAnnuler->SetModalResult(mrCancel);
  FBtnAnnuler->SetCancel(true);
  FBtnOk = BoutonADroiteCert(this, bas, 4, 4);
  FBtnOk->SetModalResult(mrOk);
  FBtnOk->SetDefault(true);
  FBtnAfficher = new TNVButton(this);
  FBtnAfficher->SetParent(bas);
  FBtnAfficher->SetAlign(alLeft);
  FBtnAfficher->SetAlignWithMargins(true);
  FBtnAfficher->Margins().SetBounds(10, 6, 4, 6);
  FBtnAfficher->SetWidth(150);
  FBtnAfficher->OnClick = TNotifyEvent(this, &TFicheChoixCertificat::SurAfficher);

  FTexte = new TNVLabel(this);
  FTexte->SetParent(this);
  FTexte->SetAlign(alTop);
  FTexte->SetAlignWithMargins(true);
  FTexte->Margins().SetBounds(10, 10, 10, 2);
  FListe = new TNVListBox(this);
  FListe->SetParent(this);
  FListe->SetAlign(alClient);
  FListe->SetAlignWithMargins(true);
  FListe->Margins().SetBounds(10, 4, 10, 4);
  FListe->OnClick = TNotifyEvent(this, &TFicheChoixCertificat::SurSelection);
  FListe->OnDblClick = TNotifyEvent(this, &TFicheChoixCertificat::SurDoubleClic);

  // A null store is accepted: the list stays empty and DoShow displays the text for an empty
  // store.
  if (AMagasin) FCertificats = AMagasin->GetCertificats();
  // One line per certificate, in the same order and with none skipped, because Choisi uses the
  // line number as an index into FCertificats.
  for (const RefPtr<ICertificat>& c : FCertificats) FListe->Items().Add(LigneChoixCertificat(*c));
  if (!FCertificats.empty()) FListe->SetItemIndex(0);
  // Called directly so that the buttons are right from the start, including when the list is empty
  // and nothing can be clicked.
  MettreAJour();
}

RefPtr<ICertificat> TFicheChoixCertificat::Choisi() const {
  const int i = FListe->ItemIndex();
  // The index is negative when no line is selected.
  if (i < 0 || static_cast<size_t>(i) >= FCertificats.size()) return nullptr;
  return FCertificats[static_cast<size_t>(i)];
}

void TFicheChoixCertificat::MettreAJour() {
  // OK and the display button both act on the selection, so they are enabled only while there is
  // one.
  const bool choisi = Choisi() != nullptr;
  FBtnOk->SetEnabled(choisi);
  FBtnAfficher->SetEnabled(choisi);
}

void TFicheChoixCertificat::SurSelection(TObject*) { MettreAJour(); }

void TFicheChoixCertificat::SurDoubleClic(TObject*) {
  // A double click counts as OK, but only with a selection; on an empty list the window stays
  // open.
  if (Choisi()) SetModalResult(mrOk);
}

void TFicheChoixCertificat::SurAfficher(TObject*) {
  // The local reference keeps the certificate alive while its window is open on top of this one.
  if (RefPtr<ICertificat> c = Choisi()) AfficherCertificat(c.get(), Handle());
}

void TFicheChoixCertificat::DoShow() {
  FTexte->SetCaption(LoadResString(FCertificats.empty() ? SCertMagasinVide : SCertChoisirTexte));
  FBtnAfficher->SetCaption(LoadResString(SCertAfficherCertificat));
  FBtnOk->SetCaption(LoadResString(SCertOk));
  FBtnAnnuler->SetCaption(LoadResString(SCertAnnuler));
  TNVSkinForm::DoShow();
  SetActiveControl(FListe);
}

// ---------------------------------------------------------------------------
// The import wizard

TFicheImportCertificat::TFicheImportCertificat(TComponent* AOwner, StringView ATitre, StringView ANomMagasin,
                                               bool AMachine)
    : TNVSkinForm(AOwner, 1), FNomMagasin(ANomMagasin), FMachine(AMachine) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(ATitre.empty() ? LoadResString(SCertTitreImport) : String(ATitre));
  SetClientWidth(480);
  SetClientHeight(210);
  auto* bas = PanelBasCert(this);
  FBtnAnnuler = BoutonADroiteCert(this, bas, 4, 10);
  FBtnAnnuler->SetModalResult(mrCancel);
  FBtnAnnuler->SetCancel(true);
  FBtnSuivant = BoutonADroiteCert(this, bas, 12, 4);
  FBtnSuivant->SetDefault(true);
  FBtnSuivant->OnClick = TNotifyEvent(this, &TFicheImportCertificat::SurSuivant);
  FBtnPrecedent = BoutonADroiteCert(this, bas, 4, 0);
  FBtnPrecedent->OnClick = TNotifyEvent(this, &TFicheImportCertificat::SurPrecedent);

  FTitreEtape = new TNVLabel(this);
  FTitreEtape->SetParent(this);
  FTitreEtape->SetAlign(alTop);
  FTitreEtape->SetAlignWithMargins(true);
  FTitreEtape->Margins().SetBounds(12, 12, 12, 4);
  FTitreEtape->Font().SetStyle(TFontStyles{fsBold});
  // The three pages fill the same area, so no more than one may be visible. They start hidden and
  // AllerA shows the current one. The loop variable is a reference to the pointer, which is how
  // FPages gets filled.
  for (TNVSkinPanel*& page : FPages) {
    page = new TNVSkinPanel(this);
    page->SetParent(this);
    page->SetAlign(alClient);
    page->SetVisible(false);
  }
  // The file.
  FLibelleFichier = LibelleCert(this, FPages[0], 12, 12, 456, 18);
  FEditFichier = new TNVEdit(this);
  FEditFichier->SetParent(FPages[0]);
  FEditFichier->SetBounds(12, 34, 350, 24);
  FBtnParcourir = new TNVButton(this);
  FBtnParcourir->SetParent(FPages[0]);
  FBtnParcourir->SetBounds(370, 33, 98, 26);
  FBtnParcourir->OnClick = TNotifyEvent(this, &TFicheImportCertificat::SurParcourir);
  FTexteFormats = LibelleCert(this, FPages[0], 12, 68, 456, 40, true);
  // The password.
  FTexteMotDePasse = LibelleCert(this, FPages[1], 12, 8, 456, 40, true);
  FLibelleMotDePasse = LibelleCert(this, FPages[1], 12, 56, 456, 18);
  FEditMotDePasse = new TNVEditPassword(this);
  FEditMotDePasse->SetParent(FPages[1]);
  FEditMotDePasse->SetBounds(12, 78, 300, 24);
  // The store.
  FTexteMagasin = LibelleCert(this, FPages[2], 12, 12, 456, 40, true);
  FTexteCertificat = LibelleCert(this, FPages[2], 12, 60, 456, 18);
  // Must come last: it uses the pages, the title and the buttons created above.
  AllerA(0);
}

void TFicheImportCertificat::AllerA(int AEtape) {
  FEtape = AEtape;
  // AEtape must be 0, 1 or 2; it also indexes the titles below and is not checked.
  for (int i = 0; i < 3; ++i) FPages[i]->SetVisible(i == AEtape);
  static const ResString* const kTitres[] = {&SCertEtapeFichier, &SCertEtapeMotDePasse, &SCertEtapeMagasin};
  FTitreEtape->SetCaption(LoadResString(*kTitres[AEtape]));
  FBtnPrecedent->SetEnabled(AEtape > 0);
  FBtnSuivant->SetCaption(LoadResString(AEtape == 2 ? SCertTerminer : SCertSuivant));
  // The summary is rebuilt on each arrival at the last page, since the certificate depends on the
  // file and password accepted just before.
  if (AEtape == 2) {
    FTexteMagasin->SetCaption(Format(SCertMagasinTexte, FNomMagasin,
                                     LoadResString(FMachine ? SCertMagasinOrdinateur : SCertMagasinUtilisateur)));
    FTexteCertificat->SetCaption(
        FCertificat ? Format(SCertACertificat, NomSujetAffiche(*FCertificat)) : String());
  }
  // The constructor also comes through here, before the window is shown, when there is nothing to
  // focus yet. DoShow calls AllerA again to set the focus.
  if (!Visible()) return;
  if (AEtape == 0) SetActiveControl(FEditFichier);
  if (AEtape == 1) SetActiveControl(FEditMotDePasse);
  if (AEtape == 2) SetActiveControl(FBtnSuivant);
}

bool TFicheImportCertificat::LireFichier() {
  const String chemin = Trim(FEditFichier->Text());
  if (chemin.empty()) {
    AfficherMessage(LoadResString(SCertFichierVide));
    return false;
  }
  bool tropGros = false;
  // The bytes stay in FOctets, so the password step works on the same content without opening the
  // file again.
  if (!LireOctetsFichierCert(chemin, FOctets, tropGros)) {
    AfficherMessage(Format(tropGros ? SCertFichierTropGros : SCertFichierIllisible, chemin));
    return false;
  }
  // The password is asked before anything of a PKCS#12 file is shown.
  const TypeLectureFichierCertificat lu = LireFichierCertificat(FOctets, u"");
  FPkcs12 = lu.Type == TypeFichierCertificat::Pkcs12;
  // For a PKCS#12 file this clears any certificate left from a file read earlier, until the
  // password has been accepted.
  FCertificat = FPkcs12 ? nullptr : lu.Certificat;
  if (lu.Type == TypeFichierCertificat::Illisible) {
    AfficherMessage(Format(SCertFichierNonReconnu, chemin));
    return false;
  }
  return true;
}

bool TFicheImportCertificat::VerifierMotDePasse() {
  const TypeLectureFichierCertificat lu = LireFichierCertificat(FOctets, FEditMotDePasse->Text());
  // A wrong password keeps the user on this page with an empty, focused field, ready for another
  // try.
  if (lu.MotDePasseIncorrect) {
    AfficherMessage(LoadResString(SCertMotDePasseIncorrect));
    FEditMotDePasse->SetText(u"");
    SetActiveControl(FEditMotDePasse);
    return false;
  }
  // The password was not refused, yet there is no certificate in the file: the fault lies with the
  // file, so the message names it and the password is left in place.
  if (!lu.Certificat) {
    AfficherMessage(Format(SCertFichierNonReconnu, Trim(FEditFichier->Text())));
    return false;
  }
  FCertificat = lu.Certificat;
  return true;
}

void TFicheImportCertificat::Importer() {
  try {
    // Opening the store and adding to it share one try block, so a failure of either shows its
    // message and leaves the wizard open on the last page. Only success closes the window with
    // mrOk.
    OuvrirMagasinCertificats(FNomMagasin, FMachine)->Ajouter(FCertificat.get(), u"");
  } catch (const Exception& e) {
    AfficherMessage(e.Message());
    return;
  }
  AfficherMessage(LoadResString(SCertImportReussi));
  SetModalResult(mrOk);
}

void TFicheImportCertificat::SurSuivant(TObject*) {
  switch (FEtape) {
    case 0:
      if (LireFichier()) {
        // Clears a password typed for a file chosen earlier, after the user came back to the first
        // page.
        FEditMotDePasse->SetText(u"");
        // The password page is only for PKCS#12; a plain certificate goes from step 0 straight to
        // step 2.
        AllerA(FPkcs12 ? 1 : 2);
      }
      break;
    case 1:
      if (VerifierMotDePasse()) AllerA(2);
      break;
    default:
      Importer();
      break;
  }
}

void TFicheImportCertificat::SurPrecedent(TObject*) {
  // Mirrors the path taken forwards, so a plain certificate skips the password page on the way
  // back too.
  if (FEtape == 2) AllerA(FPkcs12 ? 1 : 0);
  else if (FEtape == 1) AllerA(0);
}

void TFicheImportCertificat::SurParcourir(TObject*) {
  TFileOpenDialog dialogue(this);
  dialogue.SetTitle(LoadResString(SCertTitreImport));
  dialogue.SetFileName(Trim(FEditFichier->Text()));
  // Cancelling the file dialog leaves the typed name unchanged.
  if (dialogue.Execute()) FEditFichier->SetText(dialogue.FileName());
}

void TFicheImportCertificat::DoShow() {
  FLibelleFichier->SetCaption(LoadResString(SCertNomFichier));
  FBtnParcourir->SetCaption(LoadResString(SCertParcourir));
  FTexteFormats->SetCaption(LoadResString(SCertFormats));
  FTexteMotDePasse->SetCaption(LoadResString(SCertMotDePasseTexte));
  FLibelleMotDePasse->SetCaption(LoadResString(SCertMotDePasse));
  FBtnPrecedent->SetCaption(LoadResString(SCertPrecedent));
  FBtnAnnuler->SetCaption(LoadResString(SCertAnnuler));
  TNVSkinForm::DoShow();
  // Repeats the current step now that the window is being shown, for the focus that was skipped
  // during construction.
  AllerA(FEtape);
}

void InstallerDialoguesCertificats() {
  RefPtr<TDialoguesCertificatsFiches> dialogues = New<TDialoguesCertificatsFiches>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IDialoguesCertificats::IID},
                                                      static_cast<IDialoguesCertificats*>(dialogues.get()));
}

void RetirerDialoguesCertificats() {
  // Removal goes by the interface identifier alone, so no pointer to the installed object has to
  // be kept.
  TSingletonDictionnaireExtensions::SupprimerExtension(IDialoguesCertificats::IID);
}
