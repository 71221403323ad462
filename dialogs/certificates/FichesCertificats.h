// The certificate windows: showing a certificate (read-only), choosing one
// from a store, and the import wizard into a fixed store. They are the
// dialogs the certificate functions of the security layer run
// (DialoguesCertificat.h), installed at start-up by `InstallerDialoguesCertificats`.
#pragma once

#include <vector>

#include "communication/security/DialoguesCertificat.h"
#include "controls/forms/NVSkinForm.h"

// Forward declarations are enough because the classes below hold only pointers to these controls;
// their headers are needed only in the implementation.
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVListBox;
class TNVEdit;
class TNVEditPassword;

NV_RESOURCESTRING(SCertTitreAfficher, u"Certificat");
NV_RESOURCESTRING(SCertFermer, u"Fermer");
NV_RESOURCESTRING(SCertTitreChoisir, u"Sélectionner un certificat");
// Shown above the list when it has lines; the next text replaces it when there are none.
NV_RESOURCESTRING(SCertChoisirTexte, u"Sélectionnez le certificat à utiliser :");
NV_RESOURCESTRING(SCertMagasinVide, u"Aucun certificat n'est disponible dans ce magasin.");
NV_RESOURCESTRING(SCertAfficherCertificat, u"Afficher le certificat");
NV_RESOURCESTRING(SCertOk, u"OK");
NV_RESOURCESTRING(SCertAnnuler, u"Annuler");
NV_RESOURCESTRING(SCertTitreImport, u"Assistant Importation de certificat");
NV_RESOURCESTRING(SCertEtapeFichier, u"Fichier à importer");
NV_RESOURCESTRING(SCertEtapeMotDePasse, u"Protection de la clé privée");
NV_RESOURCESTRING(SCertEtapeMagasin, u"Magasin de certificats");
NV_RESOURCESTRING(SCertNomFichier, u"Nom du fichier :");
NV_RESOURCESTRING(SCertParcourir, u"Parcourir...");
NV_RESOURCESTRING(SCertFormats,
                  u"Formats acceptés : certificat X.509 encodé en PEM ou en DER (.pem, .cer, .crt), échange "
                  u"d'informations personnelles PKCS #12 (.pfx, .p12).");
NV_RESOURCESTRING(SCertMotDePasse, u"Mot de passe :");
NV_RESOURCESTRING(SCertMotDePasseTexte,
                  u"Pour maintenir la sécurité, la clé privée a été protégée avec un mot de passe. Tapez le mot de "
                  u"passe de la clé privée.");
// The first %s takes the store name and the second one of the two phrases below, so a translation
// must keep this order.
NV_RESOURCESTRING(SCertMagasinTexte, u"Le certificat sera placé dans le magasin \"%s\" %s.");
NV_RESOURCESTRING(SCertMagasinUtilisateur, u"de l'utilisateur actuel");
NV_RESOURCESTRING(SCertMagasinOrdinateur, u"de l'ordinateur local");
NV_RESOURCESTRING(SCertACertificat, u"Certificat : %s");
NV_RESOURCESTRING(SCertPrecedent, u"< Précédent");
// This caption and the next belong to the same button: it reads SCertTerminer on the last page and
// SCertSuivant on the others.
NV_RESOURCESTRING(SCertSuivant, u"Suivant >");
NV_RESOURCESTRING(SCertTerminer, u"Terminer");
NV_RESOURCESTRING(SCertFichierVide, u"Indiquez le fichier à importer.");
// The three file messages differ by cause: the file cannot be read, exceeds
// kTailleMaxFichierCertificat, or was read but holds no recognised certificate. Each takes the
// path.
NV_RESOURCESTRING(SCertFichierIllisible, u"Impossible de lire le fichier \"%s\".");
NV_RESOURCESTRING(SCertFichierTropGros, u"Le fichier \"%s\" est trop volumineux pour contenir un certificat.");
NV_RESOURCESTRING(SCertFichierNonReconnu, u"Le fichier \"%s\" ne contient pas de certificat reconnu.");
NV_RESOURCESTRING(SCertMotDePasseIncorrect, u"Le mot de passe que vous avez entré est incorrect.");
NV_RESOURCESTRING(SCertImportReussi, u"L'importation s'est correctement déroulée.");
NV_RESOURCESTRING(SCertFiltre, u"Certificats (*.pem;*.cer;*.crt;*.der;*.pfx;*.p12)");

// The largest certificate file the wizard reads.
inline constexpr size_t kTailleMaxFichierCertificat = 1 << 20;

// Read-only view of one certificate. Its content is fixed by the constructor; a later change to
// the certificate does not reach the labels.
class TFicheCertificat : public TNVSkinForm {
  NV_OBJET(TFicheCertificat, TNVSkinForm);

 public:
  TFicheCertificat(TComponent* AOwner, ICertificat* ACertificat);

  // AChamp follows the order of ChampsCertificat: 0 is the subject's display name and 7 the
  // thumbprint. An index outside the list throws std::out_of_range.
  TNVLabel* Valeur(size_t AChamp) const { return FValeurs.at(AChamp); }
  TNVLabel* Nom(size_t AChamp) const { return FNoms.at(AChamp); }
  size_t NombreChamps() const { return FValeurs.size(); }
  TNVLabel* LibelleNote() const { return FNote; }
  TNVButton* BoutonFermer() const { return FBtnFermer; }

 protected:
  void DoShow() override;

 private:
  // Parallel to FValeurs, with one entry per field. The labels belong to the form as their owner,
  // so these pointers are not deleted here.
  std::vector<TNVLabel*> FNoms;
  std::vector<TNVLabel*> FValeurs;
  // Holds the validity warning, the private key remark, both on separate lines, or nothing.
  TNVLabel* FNote = nullptr;
  TNVButton* FBtnFermer = nullptr;
};

// Lets the user pick one certificate from a store. Run it with ShowModal and call Choisi only
// after mrOk and before destroying the form, since the answer is read from the live list.
class TFicheChoixCertificat : public TNVSkinForm {
  NV_OBJET(TFicheChoixCertificat, TNVSkinForm);

 public:
  TFicheChoixCertificat(TComponent* AOwner, IMagasinCertificats* AMagasin);

  TNVListBox* Liste() const { return FListe; }
  TNVLabel* Texte() const { return FTexte; }
  TNVButton* BoutonAfficher() const { return FBtnAfficher; }
  TNVButton* BoutonOk() const { return FBtnOk; }
  TNVButton* BoutonAnnuler() const { return FBtnAnnuler; }
  // The selected certificate, or none.
  RefPtr<ICertificat> Choisi() const;

 protected:
  void DoShow() override;

 private:
  // Must follow each change of selection, as it alone enables or disables OK and the display
  // button.
  void MettreAJour();
  void SurSelection(TObject* ASender);
  void SurDoubleClic(TObject* ASender);
  void SurAfficher(TObject* ASender);

  // Snapshot of the store taken by the constructor. Its order must stay that of the lines in
  // FListe, so sorting or filtering one without the other would return the wrong certificate.
  std::vector<RefPtr<ICertificat>> FCertificats;
  TNVLabel* FTexte = nullptr;
  TNVListBox* FListe = nullptr;
  TNVButton* FBtnAfficher = nullptr;
  TNVButton* FBtnOk = nullptr;
  TNVButton* FBtnAnnuler = nullptr;
};

// Three-step wizard whose state is the step, the bytes read, the kind of file and the certificate.
// Going back keeps that state; reading a file again replaces it.
class TFicheImportCertificat : public TNVSkinForm {
  NV_OBJET(TFicheImportCertificat, TNVSkinForm);

 public:
  TFicheImportCertificat(TComponent* AOwner, StringView ATitre, StringView ANomMagasin, bool AMachine);

  // 0 is the file, 1 the password and 2 the store; step 1 occurs only for PKCS#12.
  int Etape() const { return FEtape; }
  TNVLabel* TitreEtape() const { return FTitreEtape; }
  TNVEdit* EditFichier() const { return FEditFichier; }
  TNVEditPassword* EditMotDePasse() const { return FEditMotDePasse; }
  TNVLabel* TexteMagasin() const { return FTexteMagasin; }
  TNVLabel* TexteCertificat() const { return FTexteCertificat; }
  TNVButton* BoutonParcourir() const { return FBtnParcourir; }
  TNVButton* BoutonPrecedent() const { return FBtnPrecedent; }
  TNVButton* BoutonSuivant() const { return FBtnSuivant; }
  TNVButton* BoutonAnnuler() const { return FBtnAnnuler; }
  // The certificate read, once the file (and its password) were accepted.
  RefPtr<ICertificat> CertificatLu() const { return FCertificat; }

 protected:
  void DoShow() override;

 private:
  // The single place where the step changes, so that page, title, buttons and focus stay in
  // agreement.
  void AllerA(int AEtape);
  // This method and the next return false after telling the user why, and the wizard then stays on
  // its page.
  bool LireFichier();
  bool VerifierMotDePasse();
  void Importer();
  void SurPrecedent(TObject* ASender);
  void SurSuivant(TObject* ASender);
  void SurParcourir(TObject* ASender);

  // The target store is set by the caller, through this name and FMachine; the user sees it on the
  // last page but cannot change it.
  String FNomMagasin;
  bool FMachine = false;
  int FEtape = 0;
  // Content of the chosen file, filled by LireFichier and read again by VerifierMotDePasse.
  TBytes FOctets;
  // Decides whether the password page is part of the path, both forwards and backwards.
  bool FPkcs12 = false;
  // Set by LireFichier for a plain certificate, or by VerifierMotDePasse for PKCS#12; this is what
  // Importer adds to the store.
  RefPtr<ICertificat> FCertificat;
  TNVLabel* FTitreEtape = nullptr;
  // Indexed by step, so the order must match the titles in AllerA.
  TNVSkinPanel* FPages[3] = {};
  TNVLabel* FLibelleFichier = nullptr;
  TNVEdit* FEditFichier = nullptr;
  TNVButton* FBtnParcourir = nullptr;
  TNVLabel* FTexteFormats = nullptr;
  TNVLabel* FTexteMotDePasse = nullptr;
  TNVLabel* FLibelleMotDePasse = nullptr;
  TNVEditPassword* FEditMotDePasse = nullptr;
  TNVLabel* FTexteMagasin = nullptr;
  TNVLabel* FTexteCertificat = nullptr;
  TNVButton* FBtnPrecedent = nullptr;
  TNVButton* FBtnSuivant = nullptr;
  TNVButton* FBtnAnnuler = nullptr;
};

// Registers the windows as the certificate dialogs (and takes them back).
void InstallerDialoguesCertificats();
void RetirerDialoguesCertificats();
