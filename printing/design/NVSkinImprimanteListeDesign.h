// The panel on which a user prepares the printing of a list: which data,
// to which output with that output's options, the page layout (font, size,
// orientation, margins, header, page title, footer), which columns in what
// order, and the column layout list attached at the bottom. A passive form:
// it builds and arranges its controls, fills the choice lists, translates
// its captions, shows or hides its sections as its properties say and
// computes its ideal height; the owner connects the controls, reads them and
// runs the report.
//
// The column transfer (available and printed columns) is the list
// companions' transfer control, not built yet: the panel holds the zone it
// will fill (TZoneTransfertColonnes) and raises the transfer events from it.
#pragma once

#include <cstdint>

#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

class TNVButton;
class TNVSkinListeParametrable;

// Used as the element type of the TypeBoutons set, so one property value carries the visibility of
// several buttons at once instead of one flag per button.
NV_ENUM(TypeBouton, BoutonFermer, BoutonApercu, BoutonImprimer, BoutonFormatImpression);
using TypeBoutons = TSet<TypeBouton>;

// Where the columns' transfer control goes, and the state it will carry:
// the transfer events pass it. The transfer control of the list companions
// takes its place.
class TZoneTransfertColonnes : public TNVSkinPanel {
  // Adds no member to TNVSkinPanel and inherits its constructors. Being a distinct type, it lets
  // the event signatures refuse an ordinary panel at compile time.
  NV_OBJET(TZoneTransfertColonnes, TNVSkinPanel);

 public:
  using TNVSkinPanel::TNVSkinPanel;
};

using TOnClickButton = TDelegate<void(TObject* ASender, uint32_t ANumeroBouton)>;
using TOnEvenement = TDelegate<void(TObject* ASender)>;
using TOnDefinirContenuListe = TDelegate<void(TObject* ASender, TZoneTransfertColonnes* AEdtSelection)>;
using TNVSkinTransfertOnListeChange = TDelegate<void(TObject* ASender, TZoneTransfertColonnes* AEdtSelection)>;
using TNVSkinTransfertOnSurRequetePassage =
    TDelegate<bool(TObject* ASender, TZoneTransfertColonnes* AEdtSelection, uint32_t AElement)>;
using TNVSkinTransfertOnSurAutoriserBouton = TDelegate<bool(TObject* ASender, TZoneTransfertColonnes* AEdtSelection)>;
using TNVSkinTransfertOnClickBouton = TDelegate<void(TObject* ASender, TZoneTransfertColonnes* AEdtSelection,
                                                     uint32_t ANouvelElementInf, uint32_t ANouvelElementSup)>;

// Answers the transfer events when no handler is assigned (nothing in this system assigns it).
struct IClientImprimanteListeDesign : IInterface {
  // The transfer control's list change and its three yes or no questions are covered here. The two
  // button click events have no counterpart, so a client receives nothing for them.
  NV_IID("{2A9E4C71-0B35-4D8F-A6C2-91E7F3B05D48}", IInterface);
  virtual void ListeChange(TObject* ASender, TZoneTransfertColonnes* AEdtSelection) = 0;
  // AElement is the element being questioned, passed on as an unsigned number. The bool answers
  // for that element alone, so passing several takes one call each.
  virtual bool RequetePassage(TObject* ASender, TZoneTransfertColonnes* AEdtSelection, uint32_t AElement) = 0;
  virtual bool AutoriserBoutonBas(TObject* ASender, TZoneTransfertColonnes* AEdtSelection) = 0;
  virtual bool AutoriserBoutonHaut(TObject* ASender, TZoneTransfertColonnes* AEdtSelection) = 0;
};

// The captions are UTF-16 literals with accented letters typed directly, so the file must be saved
// and compiled in the same encoding or the displayed text changes.
NV_RESOURCESTRING(SDonneesAImprimer, u"Données à imprimer");
NV_RESOURCESTRING(SSelection, u"Sélection");
NV_RESOURCESTRING(SExtraction, u"Extraction");
NV_RESOURCESTRING(STout, u"Tout");
// The colon and the space before it belong to the caption, as in SNbCopies and the four margin
// captions. Code that builds a label from them must not add its own.
NV_RESOURCESTRING(SDetail, u"Détail :");
NV_RESOURCESTRING(STypeDeSortie, u"Type de sortie");
NV_RESOURCESTRING(SSortieImprimante, u"Imprimante");
NV_RESOURCESTRING(SSortieEmail, u"E-mail");
NV_RESOURCESTRING(SSortiePDF, u"PDF");
NV_RESOURCESTRING(SSortieIcal, u"iCal");
NV_RESOURCESTRING(SSortieMaileva, u"Maileva");
NV_RESOURCESTRING(SNom, u"Nom");
NV_RESOURCESTRING(SAucune, u"Aucune");
NV_RESOURCESTRING(SFormat, u"Format");
NV_RESOURCESTRING(SNbCopies, u"Nb. de copies :");
NV_RESOURCESTRING(SCopiesTriees, u"Copies triées");
NV_RESOURCESTRING(SImpressionNoirEtBlanc, u"Impression en noir et blanc");
NV_RESOURCESTRING(SAmeliorerLisibilite, u"Améliorer la lisibilité");
NV_RESOURCESTRING(SUnDocumentParRessource, u"Un document par ressource");
NV_RESOURCESTRING(SConfiguration, u"Configuration");
NV_RESOURCESTRING(SJoindre, u"Joindre");
NV_RESOURCESTRING(SProtege, u"Protégé");
NV_RESOURCESTRING(SEmpecheModifications, u"Empêche toutes modifications du *.pdf");
NV_RESOURCESTRING(SImprimable, u"Imprimable");
NV_RESOURCESTRING(SEmpecheImpression, u"Empêche l'impression du *.pdf");
NV_RESOURCESTRING(SApercuDansCorps, u"Aperçu (*.png) dans le corps du mail");
NV_RESOURCESTRING(SAjusterDansEditeur, u"Ajuster dans l'éditeur de mail du destinataire s'il le permet");
NV_RESOURCESTRING(SPersonnalise, u"Personnalisé");
// Worded apart from SUnDocumentParRessource because the printer and PDF sections each have their
// own check box for this choice. Changing one caption leaves the other as it was.
NV_RESOURCESTRING(SUnPDFParRessource, u"Un document *.pdf par ressource");
NV_RESOURCESTRING(SOuvrirDossier, u"Ouvrir le dossier à l'issue de la génération");
NV_RESOURCESTRING(SDateDansNomFichier, u"Ajouter la date au nom du fichier");
NV_RESOURCESTRING(SMiseEnPage, u"Mise en page");
NV_RESOURCESTRING(SContenu, u"Contenu");
NV_RESOURCESTRING(SOptions, u"Options");
NV_RESOURCESTRING(SAutresOptions, u"Autres options");
NV_RESOURCESTRING(SParametresEmail, u"Paramètres e-mail");
NV_RESOURCESTRING(SPolice, u"Police");
NV_RESOURCESTRING(STailleStandard, u"Taille standard");
NV_RESOURCESTRING(SOrientation, u"Orientation");
NV_RESOURCESTRING(SPortrait, u"Portrait");
NV_RESOURCESTRING(SPaysage, u"Paysage");
// The caption is where the user learns the unit: the margin boxes themselves hold bare numbers, to
// be read as centimetres.
NV_RESOURCESTRING(SMargesCm, u"Marges (cm)");
NV_RESOURCESTRING(SHaut, u"Haut :");
NV_RESOURCESTRING(SBas, u"Bas :");
NV_RESOURCESTRING(SGauche, u"Gauche :");
NV_RESOURCESTRING(SDroite, u"Droite :");
NV_RESOURCESTRING(SEnteteEtPied, u"En-tête et pied de page");
NV_RESOURCESTRING(SEntete, u"En-tête");
NV_RESOURCESTRING(SDateEtHeure, u"Date et heure");
NV_RESOURCESTRING(SNumeroPage, u"Numéro de page");
NV_RESOURCESTRING(SNomDeBase, u"Nom de base");
NV_RESOURCESTRING(SNomEtablissement, u"Nom de l'établissement");
NV_RESOURCESTRING(STitreDePage, u"Titre de page");
NV_RESOURCESTRING(SChoixEntete, u"Choix en-tête");
NV_RESOURCESTRING(SPiedDePage, u"Pied de page");
NV_RESOURCESTRING(SChoixPied, u"Choix pied de page");
NV_RESOURCESTRING(SPersonnalisationColonnes, u"Personnalisation des colonnes");
NV_RESOURCESTRING(SBoutonImprimer, u"Imprimer");
NV_RESOURCESTRING(SBoutonApercu, u"Aperçu");
NV_RESOURCESTRING(SBoutonFermer, u"Fermer");
NV_RESOURCESTRING(SGestionParametres, u"Gestion des paramètres d'impression");

// Properties keep their state in one of two ways. Some have a field, such as FAvecChoixMarges;
// others have none and read the visibility or height of a control, so changing that control
// directly also changes the property.
class TNVSkinImprimanteListeDesign : public TNVCustomSkinPanel {
  NV_OBJET(TNVSkinImprimanteListeDesign, TNVCustomSkinPanel);

 public:
  // The control pointers below have no initialiser, and several getters dereference them without a
  // test. The constructor therefore has to create those controls before anything reads such a
  // property.
  explicit TNVSkinImprimanteListeDesign(TComponent* AOwner);
  ~TNVSkinImprimanteListeDesign() override;

  // ---- Published properties
  TNVSkinListeParametrable* ListeParametrable() const { return FListeParametrable; }
  // The list is held by a plain pointer that starts null. Holding it does not keep the list alive,
  // so the list must outlive its use here or be replaced by null first.
  void SetListeParametrable(TNVSkinListeParametrable* AListe);
  bool AvecChoixOrientation() const { return FAvecChoixOrientation; }
  void SetAvecChoixOrientation(bool AValeur);
  bool AvecChoixMarges() const { return FAvecChoixMarges; }
  void SetAvecChoixMarges(bool AValeur);
  bool AvecChoixPolice() const { return FAvecChoixPolice; }
  void SetAvecChoixPolice(bool AValeur);
  // The group box's visibility is the only record of this choice. Hiding GBRessAImprimer for
  // another reason would make the property answer false.
  bool AvecChoixDonnees() const { return GBRessAImprimer->Visible(); }
  void SetAvecChoixDonnees(bool AValeur);
  bool AvecChoixCible() const { return GBSortieImpression->Visible(); }
  void SetAvecChoixCible(bool AValeur);
  bool AvecChoixInfosPageEntete() const { return PanelEntete->Visible(); }
  void SetAvecChoixInfosPageEntete(bool AValeur);
  bool AvecChoixInfosPageTitreDePage() const { return PanelTitrePage->Visible(); }
  void SetAvecChoixInfosPageTitreDePage(bool AValeur);
  bool AvecChoixInfosPagePiedDePage() const { return PanelPiedDePage->Visible(); }
  void SetAvecChoixInfosPagePiedDePage(bool AValeur);
  bool AvecOnglets() const { return PageControle->Visible(); }
  void SetAvecOnglets(bool AValeur);
  // Returns a copy of the set, so altering the result changes nothing on the panel. To hide one
  // button, take the set, remove that element and pass the whole set back to SetBoutonsVisible.
  TypeBoutons BoutonsVisible() const { return FBoutonsVisible; }
  void SetBoutonsVisible(TypeBoutons AValeur);
  void SetAffichageUnDocumentParRessource(bool AValeur);
  void SetAffichagePDFUnDocumentParRessource(bool AValeur);
  void SetAffichageEmailApercuDansLeCorpsDuMail(bool AValeur);
  void SetAffichageAdapterLisibiliteNoirEtBlanc(bool AValeur);
  // Answers from the stored field, not from the check box, unlike AvecChoixDonnees. It tells
  // whether the option is offered, not whether the user has ticked it.
  bool AffichageAdapterLisibiliteNoirEtBlanc() const { return FAffichageAdapterLisibilite; }
  void SetContenu_Affichage(bool AValeur);
  void SetOptions_Affichage(bool AValeur);
  void SetOptions2_Affichage(bool AValeur);
  void SetB_DetailRessources(bool AValeur);
  int HauteurPanelSurChoixDonnees() const { return PanelSurChoixDonnees->Height(); }
  void SetHauteurPanelSurChoixDonnees(int AValeur);
  void SetHauteurPanelSousChoixDonnees(int AValeur);
  void SetHauteurPanelSousChoixCible(int AValeur);
  // Read from the panel itself, with no matching setter here, unlike the heights of the spacing
  // panels above.
  int HauteurPanelSousOnglet() const { return PanelSousOnglet->Height(); }
  int TailleFontMin() const { return FTailleFontMin; }
  // The two bounds are set by separate calls. To move the default range of 1 to 40 up to 50 to 60,
  // set the maximum first: the pair then passes through 1 to 60 rather than the reversed 50 to 40.
  void SetTailleFontMin(int AValeur);
  int TailleFontMax() const { return FTailleFontMax; }
  void SetTailleFontMax(int AValeur);

  // ---- Events (the panel raises OnDefinirContenuListe and the transfer
  // events; the owner connects the others to the controls)
  TOnClickButton OnClickButton;
  // These events carry only the sender. A handler that needs the new value, such as a margin or a
  // ticked state, reads it from the control.
  TOnEvenement FormatImpressionOnClickButton, InsererTitreBalisesOnClickButton, PortraitOnClickButton,
      PaysageOnClickButton, NoirEtBlancOnClickButton, AdapterLisibiliteOnClickButton, CopiesTrieesOnClickButton,
      MargeHautOnExit, MargeDroiteOnExit, MargeBasOnExit, MargeGaucheOnExit, OnChkSelectionClick,
      OnChkExtractionClick, OnChkToutClick, ChangeCibleOnClick, OptionsPDFOnClick, OptionsMailOnClick,
      ConfigurationOnClickButton, OnClickUnDocumentParRessource, OnClickUnDocumentParRessourcePDF, OnClickAvecEtab;
  // Raised while Loaded runs, so it must be assigned before then for the columns to be supplied.
  // It passes EdtSelection, the zone the handler is to fill.
  TOnDefinirContenuListe OnDefinirContenuListe;
  // This type and TOnDefinirContenuListe are two names for the same delegate type, so the compiler
  // does not notice a handler assigned to the wrong one of the two events.
  TNVSkinTransfertOnListeChange OnEdtSelectionListeChange;
  TNVSkinTransfertOnSurRequetePassage OnEdtSelectionSurRequetePassage;
  // Both directions share one signature and the call does not say which button is asking. A single
  // handler assigned to both cannot tell down from up by its arguments.
  TNVSkinTransfertOnSurAutoriserBouton OnEdtSelectionSurAutoriserBoutonBas, OnEdtSelectionSurAutoriserBoutonHaut;
  TNVSkinTransfertOnClickBouton OnEdtSelectionClickBoutonBas, OnEdtSelectionClickBoutonHaut;
  // A counted reference: the client stays alive until this pointer is cleared or the panel is
  // destroyed. It is null until someone sets it.
  RefPtr<IClientImprimanteListeDesign> Client;

  // ---- The transfer control's events, raised to the owner
  void TransfertListeChange();
  // The caller gives only the element; the panel adds itself and its zone to match the event's
  // three arguments.
  bool TransfertRequetePassage(uint32_t AElement);
  bool TransfertAutoriserBoutonBas();
  bool TransfertAutoriserBoutonHaut();

  // Fills the lists, asks the owner for the columns, translates, updates
  // the dependent boxes (once the properties are set).
  void Loaded() override;
  // Not const, so it needs a modifiable panel. The result describes the sections as they stand, so
  // ask again after showing or hiding one.
  int HauteurIdeale();
  void Disposer();
  // After a change of the number of copies or of black and white.
  void MettreAJourCasesDependantes();
  void SetParent(forms::TWinControl* AParent) override;

  // ---- Controls
  TNVSkinPanel *PanelSurChoixDonnees, *PanelRessAImprimer, *PanelDetailRessAImprimer, *PanelSousChoixDonnees;
  forms::TGroupBox* GBRessAImprimer;
  // Radio buttons exclude one another among those with the same parent, so these three must stay
  // together in one container for a single choice to hold.
  forms::TRadioButton *RBSelection, *RBExtraction, *RBTout;
  forms::TLabel *LabelTitreDetailRessources, *LabelDetailRessources;
  forms::TGroupBox* GBSortieImpression;
  // PanelTypeSortie aside, there is one panel for each of the five output radio buttons below. A
  // new output needs its button, its panel and its caption.
  TNVSkinPanel *PanelTypeSortie, *PanelImprimante, *PanelEmail, *PanelPDF, *PanelIcal, *PanelMaileva;
  forms::TRadioButton *RBSortieImprimante, *RBSortieEmail, *RBSortiePDF, *RBSortieIcal, *RBSortieMaileva;
  forms::TLabel *LabelImp1, *LabelImp2, *LabelFormat, *LabelCopies;
  // Both are combo boxes despite their names; the texts beside them are LabelFormat and
  // LabelCopies.
  forms::TComboBox *ELabelFormat, *ELabelCopies;
  // CopiesTriees depends on the number of copies and AdapterLisibiliteNoirEtBlanc on
  // ImpressionNoirEtBlanc. MettreAJourCasesDependantes brings the dependent boxes back in line.
  forms::TCheckBox *CopiesTriees, *ImpressionNoirEtBlanc, *AdapterLisibiliteNoirEtBlanc, *CBUnDocumentParRessource;
  TNVButton* BoutonImprimante;
  forms::TLabel *EmailLabelJoindre, *EmailLabelFormat, *EmailLabelL, *EmailLabelH;
  forms::TCheckBox *EmailCBAvecPDF, *EmailCBProtegerPDF, *EmailCBPDFImprimable, *EmailCBAvecMhtml, *EmailCBApercu,
      *EmailCBAjusterDansEditeur, *EmailCBAvecIcal;
  TNVSkinPanel *EmailPanelTailleFormat, *EmailPanelIcal;
  // Two independent choices share this declaration: the page format and the iCal time zone. They
  // need different parents, or choosing a time zone option would clear the chosen format.
  forms::TRadioButton *EmailRBA5, *EmailRBA4, *EmailRBA3, *EmailRBPersonnalise, *EmailRBIcalAvecFuseauHoraire,
      *EmailRBIcalSansFuseauHoraire;
  // Edit boxes hold text, so a custom size must be converted before use and may be empty or not a
  // number.
  forms::TEdit *EmailEditL, *EmailEditH;
  forms::TComboBox *EmailComboL, *EmailComboH;
  TNVSkinPanel *PDFPanelOptions, *PDFPanelDocParRess, *PDFPanelProtectionsPDF, *PDFPanelDossier, *PDFPanelFormat;
  forms::TCheckBox *PDFCBUnDocumentParRessource, *PDFCBProtegerPDF, *PDFCBPDFImprimable, *PDFCBOuvertureDossier;
  forms::TLabel *PDFLabelFormat, *PDFLabelL, *PDFLabelH;
  // The PDF format controls repeat the e-mail ones but are separate objects. Read the set
  // belonging to the chosen output, since a format picked in one is not a choice in the other.
  forms::TRadioButton *PDFRBA5, *PDFRBA4, *PDFRBA3, *PDFRBPersonnalise;
  forms::TEdit *PDFEditL, *PDFEditH;
  forms::TComboBox *PDFComboL, *PDFComboH;
  forms::TCheckBox *IcalCBAvecDateDansNomFichier, *IcalCBOuvertureDossier;
  TNVSkinPanel* PanelSousChoixCible;
  forms::TPageControl* PageControle;
  forms::TTabSheet *TabMiseEnPage, *TabContenu, *TabOptions, *TabAutresOptions, *TabParametreEmail;
  TNVSkinPanel* CadreMMP;
  forms::TGroupBox *GBPolice, *GBOrientation, *GBMarges, *GBTitrePage, *GBContenu;
  forms::TComboBox *EFont, *ETailleFont;
  forms::TLabel* TailleFont;
  forms::TRadioButton *Portrait, *Paysage;
  forms::TImage *ImagePortrait, *ImagePaysage;
  forms::TLabel *Haut, *Bas, *Gauche, *Droite;
  // The margins are typed text. Whether "1,5" or "1.5" converts to one and a half depends on the
  // decimal separator the conversion expects, so reading and writing must use the same one.
  forms::TEdit *EHaut, *EBas, *EGauche, *EDroite;
  TNVSkinPanel *PanelEntete, *PanelTitrePage, *PanelPiedDePage, *PanelSelection;
  forms::TLabel *ImpressionEntete, *ImpressionTitreDePage, *ImpressionPiedDePage, *FLblChoixEnteteEtab, *FLblChoixPied;
  // The Impression prefix does not tell the kind of control: here it names check boxes, while
  // ImpressionEntete and its two neighbours above are labels.
  forms::TCheckBox *ImpressionDateEtHeure, *ImpressionNumeroPage, *AvecNomBase, *ImpressionNomEtablissement, *ChkTitre,
      *ChkPied;
  forms::TEdit *ETitre, *EPied;
  forms::TComboBox *ChoixEnteteEtablissement, *ChoixPiedDePagePersonnalise;
  // The same pointer goes out with each transfer event, so handlers can work on the zone without
  // looking it up in the panel.
  TZoneTransfertColonnes* EdtSelection;
  TNVSkinPanel *PanelBoutons, *PanelSousListe, *PanelSousOnglet;
  // BoutonFormatImpression is also an enumerator of TypeBouton. Inside this class the bare name
  // finds this pointer, so the enumerator has to be qualified with its type.
  TNVButton *BoutonPrint, *BoutonPreview, *BoutonQuitter, *BoutonFormatImpression;

 private:
  void RemplirPolices();
  void RemplirTaillesPolice();
  void RemplirCopies();
  void Traduire();
  void AppliquerCadreMiseEnPage();
  void AppliquerEspaceur(TNVSkinPanel* AEspaceur, int AHauteur);
  // Takes a lone sender, as a control's click event does. An owner that puts its own handler in
  // the same event slot displaces this one and must call MettreAJourCasesDependantes itself.
  void ClicCopies(TObject* ASender);
  void ClicNoirEtBlanc(TObject* ASender);

  TNVSkinListeParametrable* FListeParametrable = nullptr;
  // These three choices start true, so orientation, margins and font are offered unless the owner
  // turns them off.
  bool FAvecChoixOrientation = true;
  bool FAvecChoixMarges = true;
  bool FAvecChoixPolice = true;
  bool FAffichageAdapterLisibilite = false;
  // In contrast to the layout choices above, these three start false and have to be asked for
  // through their setters.
  bool FContenuAffichage = false;
  bool FOptionsAffichage = false;
  bool FOptions2Affichage = false;
  TypeBoutons FBoutonsVisible;
  // Starting bounds of the font size, used until SetTailleFontMin or SetTailleFontMax changes
  // them.
  int FTailleFontMin = 1;
  int FTailleFontMax = 40;
  bool FCharge = false;
};
