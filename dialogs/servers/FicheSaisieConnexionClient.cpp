/*
 * Lets the user give a server's host and TCP port, either in a small frame edited in place or in a
 * modal dialog that also takes a description. The frame works by callbacks: a click opens an edit
 * or the network search, new values go to the owner's events, and the owner puts values back with
 * SetParametres. The dialog works on copies: Initialiser must run before it is shown, its handlers
 * keep the OK button in step with the boxes, and Resultat is read after it closes.
 * ModifierConnexionServeur runs that whole sequence.
 */
#include "dialogs/servers/FicheSaisieConnexionClient.h"

#include <algorithm>

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "communication/network/AdresseIp.h"
#include "communication/network/UtilitairesPorts.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "database/basefiles/GestionnaireFluxPersonnalisationsUtilisateur.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "listparts/editors/SaisieDuree.h"
#include "listparts/editors/Saisies.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

constexpr char16_t kGlypheRechercheConnexion = 0xF002;
// Applied by the frame's in-place host edit; the dialog's host box is not given this limit.
constexpr int32_t kLongueurMaxHoteConnexion = 100;

// The owner destroys the button, so callers keep a plain pointer. Owner and parent differ in the
// dialog, where the form owns the control and a panel displays it.
TNVFlatBoutonImage* NouveauBoutonRechercheConnexion(TComponent* AOwner, TWinControl* AParent) {
  auto* b = new TNVFlatBoutonImage(AOwner);
  b->SetParent(AParent);
  b->SetArdelFontCode(kGlypheRechercheConnexion, clBlack);
  b->SetWidth(24);
  b->SetHeight(24);
  return b;
}

TNVLabel* NouveauLibelleConnexion(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, StringView ATexte) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  l->SetAutoSize(true);
  l->SetLeft(ALeft);
  l->SetTop(ATop);
  l->SetCaption(String(ATexte));
  return l;
}

TNVPanelEdit* NouvelleBoiteConnexion(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, int AWidth) {
  auto* p = new TNVPanelEdit(AOwner);
  p->SetParent(AParent);
  p->SetBounds(ALeft, ATop, AWidth, 20);
  return p;
}

}  // namespace

String AdressePourProprietaire(StringView ATexte) {
  String sansEspaces;
  for (char16_t c : ATexte)
    if (c != u' ') sansEspaces.push_back(c);
  TypeIpv4 v4{};
  TypeIpv6 v6{};
  if (TexteEnAdresseIpv4(sansEspaces, v4) || TexteEnAdresseIpv6(sansEspaces, v6)) return sansEspaces;
  return String(ATexte);
}

// ---- The frame

TFrame_ConnexionServeurAvecDecouverte::TFrame_ConnexionServeurAvecDecouverte(TComponent* AOwner)
    : TNVSkinFrame(AOwner) {
  SetWidth(420);
  SetHeight(56);
  // Both captions start empty; the owner can reach the labels through LibelleAdresse and
  // LibellePort.
  LabelAdresseIP = NouveauLibelleConnexion(this, this, 0, 4, {});
  LabelPortTCP = NouveauLibelleConnexion(this, this, 250, 4, {});
  EditAdresseIP = NouvelleBoiteConnexion(this, this, 0, 24, 240);
  EditPortTCP = NouvelleBoiteConnexion(this, this, 250, 24, 80);
  BtnRechercheUDP = NouveauBoutonRechercheConnexion(this, this);
  BtnRechercheUDP->SetLeft(340);
  BtnRechercheUDP->SetTop(23);
  // Hidden, like its label, until ActiverRechercheUDP has supplied the criteria that Rechercher
  // passes on.
  BtnRechercheUDP->SetVisible(false);
  LabelRechercheUDP = NouveauLibelleConnexion(this, this, 340, 4, LoadResString(SConnexionSelectionner));
  LabelRechercheUDP->SetVisible(false);
  EditAdresseIP->OnClick = TNotifyEvent(this, &TFrame_ConnexionServeurAvecDecouverte::SurClicAdresse);
  EditPortTCP->OnClick = TNotifyEvent(this, &TFrame_ConnexionServeurAvecDecouverte::SurClicPort);
  BtnRechercheUDP->OnClick = TNotifyEvent(this, &TFrame_ConnexionServeurAvecDecouverte::SurClicRecherche);
}

// Writes the values without raising SurChangementAdresse or SurChangementPort, so an owner may
// call it from inside those events without starting a loop. AActif governs both boxes and the
// search button together.
void TFrame_ConnexionServeurAvecDecouverte::SetParametres(StringView AHote, uint16_t APort, bool AActif) {
  EditAdresseIP->SetCaption(String(AHote));
  FPort = APort;
  EditPortTCP->SetCaption(PortEnTexte(APort));
  EditAdresseIP->SetEnabled(AActif);
  EditPortTCP->SetEnabled(AActif);
  BtnRechercheUDP->SetEnabled(AActif);
}

// Starts no search: it stores the criteria for a later Rechercher and reveals the button. Calling
// it again replaces the earlier criteria.
void TFrame_ConnexionServeurAvecDecouverte::ActiverRechercheUDP(int32_t ANbNumerosVersion,
                                                               const TypeProduitsNorvane& AProduitsAcceptes,
                                                               const TypeGenresApplicationNorvane& AGenresAcceptes,
                                                               bool AAvecNomBase, StringView ATitre,
                                                               StringView AConsigne, bool ASeulementChoisissables) {
  FNbNumerosVersion = ANbNumerosVersion;
  FSeulementChoisissables = ASeulementChoisissables;
  FProduitsAcceptes = AProduitsAcceptes;
  FGenresAcceptes = AGenresAcceptes;
  FAvecNomBase = AAvecNomBase;
  FTitreRecherche = String(ATitre);
  FConsigneRecherche = String(AConsigne);
  BtnRechercheUDP->SetVisible(true);
  LabelRechercheUDP->SetVisible(true);
}

// Blank text is not reported, so the owner keeps its previous host when the user empties the box.
// An owner without a handler is allowed.
void TFrame_ConnexionServeurAvecDecouverte::TransmettreAdresse(StringView ATexte) {
  const String adresse = AdressePourProprietaire(ATexte);
  if (!adresse.empty() && SurChangementAdresse) SurChangementAdresse(adresse);
}

// The comparison comes first, so an unchanged port is neither checked nor reported. FPort is left
// alone here; it follows when the owner calls SetParametres.
void TFrame_ConnexionServeurAvecDecouverte::TraiterNouveauPort(uint16_t APort, uint16_t AAncien) {
  if (APort != AAncien && VerifierPortTCP(APort, false, true, {}) && SurChangementPort) SurChangementPort(APort);
}

void TFrame_ConnexionServeurAvecDecouverte::EditerAdresse() {
  TypeToucheDeValidation touche = tvAucune;
  String texte = EditAdresseIP->Caption();
  // A cancelled edit stops here: the box keeps its text, the port is not asked for and
  // SurFinSaisie is not called.
  if (SaisirTexteSurControle(EditAdresseIP, kLongueurMaxHoteConnexion, true, false, nullptr, touche, texte)) {
    texte = Trim(texte);
    EditAdresseIP->SetCaption(texte);
    TransmettreAdresse(texte);
    // Host and port are asked in one go. This call also raises SurFinSaisie for the host edit,
    // whether the port is then accepted or cancelled.
    EditerPort();
  }
}

void TFrame_ConnexionServeurAvecDecouverte::EditerPort() {
  TypeToucheDeValidation touche = tvAucune;
  // Edited on a copy, so a cancelled edit leaves FPort as it was.
  uint16_t port = FPort;
  if (SaisirPortTCP(port, EditPortTCP->Parent(), EditPortTCP->BoundsRect(), touche, true, false, true, false, {})) {
    // Tested before FPort is overwritten, otherwise no change would ever be seen. During this
    // event Port() therefore still returns the old value: going from 4000 to 4100, the handler
    // receives 4100 and reads 4000.
    if (port != FPort && SurChangementPort) SurChangementPort(port);
    FPort = port;
    EditPortTCP->SetCaption(PortEnTexte(port));
    // Raised for each accepted edit, even when the port is the same as before, unlike
    // SurChangementPort.
    if (SurSaisiePort) SurSaisiePort();
  }
  // Outside the test, so the owner learns that editing is over after a cancel too.
  if (SurFinSaisie) SurFinSaisie();
}

void TFrame_ConnexionServeurAvecDecouverte::Rechercher() {
  try {
    RefPtr<IParametresRechercheUDP> service;
    RefPtr<IInformationApplication> information;
    TSingletonDictionnaireExtensions::TryGet(service);
    TSingletonDictionnaireExtensions::TryGet(information);
    // Without the settings service no search runs, but SurFinSaisie is still raised below.
    if (service) {
      // A local copy that the search works on; the two settings kept from it are written back
      // after the search.
      TypeParametresRechercheUDP parametres = service->GetParametres();
      TypeAffichageServeurUDP serveur;
      const bool choisi = RechercherServeurParUDP(
          parametres, service->GetParametresParDefaut(), information.get(), FAvecNomBase, FNbNumerosVersion,
          FProduitsAcceptes, FGenresAcceptes, LoadResString(SConnexionSelectionner), serveur, FTitreRecherche,
          FConsigneRecherche, FSeulementChoisissables);
      if (choisi) {
        // The owner answers with SetParametres: the host box is not written here.
        TransmettreAdresse(serveur.Hote);
        // An old port of 0 makes a found port count as new even if it equals FPort, so the owner
        // is told the port along with the host. A found port of 0 is not reported.
        TraiterNouveauPort(serveur.PortTCP, 0);
      }
      // Done whether or not a server was chosen, so search settings outlive a cancelled search.
      service->SetPortUDP(parametres.PortUDP);
      service->SetAdresseGroupeMulticast(parametres.AdresseGroupeMulticast);
    }
    if (SurFinSaisie) SurFinSaisie();
  } catch (const Exception&) {
    // A failing search leaves the frame's values as they were.
  }
}

void TFrame_ConnexionServeurAvecDecouverte::SurClicAdresse(TObject*) { EditerAdresse(); }
void TFrame_ConnexionServeurAvecDecouverte::SurClicPort(TObject*) { EditerPort(); }
void TFrame_ConnexionServeurAvecDecouverte::SurClicRecherche(TObject*) { Rechercher(); }

// ---- The dialog

TFicheSaisieConnexionClient::TFicheSaisieConnexionClient(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetName(u"FicheSaisieConnexionClient");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(440);
  SetCaption(LoadResString(SConnexionModifierServeur));

  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetAlign(alBottom);
  PanelBoutons->SetHeight(40);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelBoutons);
  BtnValider->SetAlign(alRight);
  BtnValider->SetAlignWithMargins(true);
  BtnValider->Margins().SetBounds(4, 8, 8, 8);
  BtnValider->SetWidth(90);
  BtnValider->SetCaption(LoadResString(SConnexionValider));
  BtnValider->SetDefault(true);
  BtnValider->SetModalResult(mrOk);
  BtnAnnuler = new TNVButton(this);
  BtnAnnuler->SetParent(PanelBoutons);
  BtnAnnuler->SetAlign(alRight);
  BtnAnnuler->SetAlignWithMargins(true);
  BtnAnnuler->Margins().SetBounds(4, 8, 4, 8);
  BtnAnnuler->SetWidth(90);
  // Both buttons align to the right, so the smaller Left puts this one to the left of BtnValider.
  BtnAnnuler->SetLeft(0);
  BtnAnnuler->SetCaption(LoadResString(SConnexionAnnuler));
  BtnAnnuler->SetCancel(true);
  BtnAnnuler->SetModalResult(mrCancel);

  PanelSaisie = new TNVSkinPanel(this);
  PanelSaisie->SetParent(this);
  PanelSaisie->SetAlign(alTop);
  PanelSaisie->SetHeight(176);
  LabelExplications = NouveauLibelleConnexion(this, PanelSaisie, 12, 10, LoadResString(SConnexionExplications));
  LabelNomDomaine = NouveauLibelleConnexion(this, PanelSaisie, 12, 38, LoadResString(SConnexionAdresse));
  EditNomDHote = new TNVEdit(this);
  EditNomDHote->SetParent(PanelSaisie);
  EditNomDHote->SetName(u"EditNomDHote");
  EditNomDHote->SetBounds(12, 56, 300, 23);
  LabelPort = NouveauLibelleConnexion(this, PanelSaisie, 324, 38, LoadResString(SConnexionPort));
  EditPort = new TNVEdit(this);
  EditPort->SetParent(PanelSaisie);
  EditPort->SetName(u"EditPort");
  EditPort->SetBounds(324, 56, 104, 23);
  LabelDescription = NouveauLibelleConnexion(this, PanelSaisie, 12, 90, LoadResString(SConnexionDesignation));
  EditDescription = new TNVEdit(this);
  EditDescription->SetParent(PanelSaisie);
  EditDescription->SetName(u"EditDescription");
  EditDescription->SetBounds(12, 108, 416, 23);

  PanelRechercheUDP = new TNVSkinPanel(this);
  PanelRechercheUDP->SetParent(this);
  PanelRechercheUDP->SetAlign(alTop);
  // Panels that share alTop stack by their Top, so this one is first placed under PanelSaisie to
  // stay below it.
  PanelRechercheUDP->SetTop(PanelSaisie->Top() + PanelSaisie->Height());
  PanelRechercheUDP->SetHeight(36);
  LabelRechercherServeurUDP =
      NouveauLibelleConnexion(this, PanelRechercheUDP, 12, 10, LoadResString(SConnexionRechercher));
  BtnRechercherServeurUDP = NouveauBoutonRechercheConnexion(this, PanelRechercheUDP);
  // Computed from the label's width because its text comes from a resource and the label sizes
  // itself to it.
  BtnRechercherServeurUDP->SetLeft(LabelRechercherServeurUDP->Left() + LabelRechercherServeurUDP->Width() + 10);
  BtnRechercherServeurUDP->SetTop(6);

  // Replaces the provisional 176 by what the last box needs: 108 + 23 + 12 = 143.
  PanelSaisie->SetHeight(EditDescription->Top() + EditDescription->Height() + 12);
  EditNomDHote->OnChange = TNotifyEvent(this, &TFicheSaisieConnexionClient::SurChangement);
  EditPort->OnChange = TNotifyEvent(this, &TFicheSaisieConnexionClient::SurChangement);
  EditDescription->OnChange = TNotifyEvent(this, &TFicheSaisieConnexionClient::SurChangement);
  EditPort->OnExit = TNotifyEvent(this, &TFicheSaisieConnexionClient::SurSortiePort);
  EditNomDHote->OnExit = TNotifyEvent(this, &TFicheSaisieConnexionClient::SurSortieHote);
  BtnRechercherServeurUDP->OnClick = TNotifyEvent(this, &TFicheSaisieConnexionClient::SurClicRecherche);
}

void TFicheSaisieConnexionClient::Initialiser(IInformationApplication* AInformation,
                                              const TypeParametresRechercheUDP& ADefauts,
                                              const TypeParametresRechercheUDP& AParametres, bool AAvecRechercheUDP,
                                              int32_t ANbNumerosVersion, const TypeProduitsNorvane& AProduitsAcceptes,
                                              const TypeGenresApplicationNorvane& AGenresAcceptes,
                                              const std::vector<uint16_t>& APortsInterdits, StringView AHote,
                                              uint16_t APort, StringView ADescription) {
  // The fields are filled before the boxes, because setting a text can raise OnChange, and its
  // handler checks the port against FPortsInterdits.
  FInformation = RefPtr<IInformationApplication>(AInformation);
  FDefauts = ADefauts;
  FParametres = AParametres;
  FAvecRechercheUDP = AAvecRechercheUDP;
  FNbNumerosVersion = ANbNumerosVersion;
  FProduitsAcceptes = AProduitsAcceptes;
  FGenresAcceptes = AGenresAcceptes;
  FPortsInterdits = APortsInterdits;
  // The starting host and port are kept so that Resultat can tell whether the user moved to
  // another server.
  FHoteDonne = String(AHote);
  FPortDonne = APort;
  // Must precede Dimensionner, which reads this visibility to find the height.
  PanelRechercheUDP->SetVisible(FAvecRechercheUDP);
  Dimensionner();
  EditNomDHote->SetText(FHoteDonne);
  EditPort->SetText(IntToStr(APort));
  EditDescription->SetText(String(ADescription));
  // Settles the button once the three boxes are filled; checks made in between saw a half-filled
  // form.
  MettreAJourValider();
}

// With the constructor's heights this gives 143 + 40 = 183, or 219 when the 36 of the search panel
// are added.
void TFicheSaisieConnexionClient::Dimensionner() {
  int hauteur = PanelSaisie->Height() + PanelBoutons->Height();
  if (PanelRechercheUDP->Visible()) hauteur += PanelRechercheUDP->Height();
  SetClientHeight(hauteur);
}

// Shared by the button's state and the check on leaving the box, so both apply the same rule and
// the same list of forbidden ports.
bool TFicheSaisieConnexionClient::PortValide(uint16_t& APort, String& AMessage) const {
  return ValiderSaisiePort(Trim(EditPort->Text()), false, FPortsInterdits, APort, AMessage);
}

void TFicheSaisieConnexionClient::MettreAJourValider() {
  // Both outputs are dropped: this runs at each keystroke, and the message is left for
  // SurSortiePort to show.
  uint16_t port = 0;
  String message;
  BtnValider->SetEnabled(!Trim(EditNomDHote->Text()).empty() && !Trim(EditPort->Text()).empty() &&
                         !EditDescription->Text().empty() && PortValide(port, message));
}

void TFicheSaisieConnexionClient::SurChangement(TObject*) { MettreAJourValider(); }

void TFicheSaisieConnexionClient::SurSortiePort(TObject*) {
  // Moving to Annuler must not be held up by a message or by the focus going back to a bad port.
  if (Screen()->ActiveControl() == BtnAnnuler) return;
  uint16_t port = 0;
  String message;
  const bool valide = PortValide(port, message);
  // Tested apart from the validity, so a message that comes with an accepted port is shown as
  // well.
  if (!message.empty()) AfficherInformation(message);
  if (!valide) {
    EditPort->SetFocus();
    return;
  }
  // A port typed over the found one means another server, whose product is unknown; Resultat then
  // no longer uses FServeurChoisi.
  if (FAvecServeurChoisi && port != FServeurChoisi.PortTCP) FAvecServeurChoisi = false;
}

void TFicheSaisieConnexionClient::SurSortieHote(TObject*) {
  // Same rule as for the port: a host that differs from the found one drops the chosen server.
  if (FAvecServeurChoisi && EditNomDHote->Text() != FServeurChoisi.Hote) FAvecServeurChoisi = false;
}

void TFicheSaisieConnexionClient::SurClicRecherche(TObject*) { RechercherServeurUDP(); }

void TFicheSaisieConnexionClient::RechercherServeurUDP() {
  TypeAffichageServeurUDP serveur;
  const bool choisi = RechercherServeurParUDP(FParametres, FDefauts, FInformation.get(), true, FNbNumerosVersion,
                                              FProduitsAcceptes, FGenresAcceptes,
                                              LoadResString(SConnexionSelectionner), serveur);
  // Nothing chosen leaves boxes and earlier choice untouched, though FParametres may have been
  // changed by the search.
  if (!choisi) return;
  EditNomDHote->SetText(serveur.Hote);
  EditPort->SetText(IntToStr(serveur.PortTCP));
  EditDescription->SetText(NomBaseSansExtension(serveur.NomBase));
  FServeurChoisi = serveur;
  FAvecServeurChoisi = true;
  FCompleteParRecherche = true;
  MettreAJourValider();
  // Choosing a server also closes the dialog as OK would, with no further click.
  SetModalResult(mrOk);
}

void TFicheSaisieConnexionClient::Resultat(String& AHote, uint16_t& APort, String& ADescription,
                                           TypeProduitNorvane& AProduit) const {
  // AProduit is written just when host or port differ from those given at the start. Opened on
  // "srv1" and 4000, a new description alone leaves the caller's product; typing 4100 gives
  // PNV_NONASSIGNE; picking a different server in the search gives that server's product.
  if (EditNomDHote->Text() != FHoteDonne || EditPort->Text() != IntToStr(FPortDonne))
    AProduit = FAvecServeurChoisi ? FServeurChoisi.GenreProduit : PNV_NONASSIGNE;
  AHote = Trim(EditNomDHote->Text());
  // Trimmed as in PortValide, so the text converted is the text that was checked.
  APort = PortDepuisTexte(Trim(EditPort->Text()));
  // What the box shows, also after a search filled it.
  ADescription = EditDescription->Text();
}

bool ModifierConnexionServeur(IInformationApplication* AInformation, const TypeParametresRechercheUDP& ADefauts,
                              TypeParametresRechercheUDP& AParametres, bool AAvecRechercheUDP,
                              int32_t ANbNumerosVersion, const TypeProduitsNorvane& AProduitsAcceptes,
                              const TypeGenresApplicationNorvane& AGenresAcceptes,
                              const std::vector<uint16_t>& APortsInterdits, String& AHote, uint16_t& APort,
                              String& ADescription, TypeProduitNorvane& AProduit) {
  // The unique_ptr destroys the form when the call ends, although the main form is its owner;
  // otherwise each call would leave one behind.
  std::unique_ptr<TFicheSaisieConnexionClient> fiche(new TFicheSaisieConnexionClient(forms::Application()->MainForm()));
  fiche->Initialiser(AInformation, ADefauts, AParametres, AAvecRechercheUDP, ANbNumerosVersion, AProduitsAcceptes,
                     AGenresAcceptes, APortsInterdits, AHote, APort, ADescription);
  const bool ok = fiche->ShowModal() == mrOk;
  // After a cancel the caller's host, port, description and product stay as they were.
  if (ok) fiche->Resultat(AHote, APort, ADescription, AProduit);
  // Copied back even after a cancel, because the search may have changed its settings, and before
  // the form that holds them is destroyed.
  AParametres = fiche->Parametres();
  return ok;
}
