#include "console/servers/FrameParametresPublicationServeurSecondaire.h"

#include "application/objects/MessageSimple.h"
#include "communication/network/UtilitairesPorts.h"
#include "console/elevation/AdministrationWindows.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "communication/network/AdresseIp.h"
#include "console/servers/ContenuAffAdresseIP.h"
#include "selection/list/ListeSelec.h"
#include "controls/edits/I_Saisies.h"
#include "foundation/system/OuvertureShell.h"
#include "listparts/editors/SaisieDuree.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"

using namespace forms;

namespace {

constexpr int kLargeurPublication = 560;
constexpr int kColonneEdition = 130;

TNVSkinPanel* PanneauPublication(TComponent* AOwner, TWinControl* AParent, int ATop, int AHauteur) {
  auto* p = new TNVSkinPanel(AOwner);
  p->SetParent(AParent);
  p->SetAlign(alTop);
  p->SetTop(ATop);
  p->SetHeight(AHauteur);
  return p;
}

TNVLabel* LibellePublication(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, StringView ATexte,
                             bool AGras = false) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(AParent);
  l->SetAutoSize(true);
  l->SetLeft(ALeft);
  l->SetTop(ATop);
  if (AGras) l->Font().SetStyle({fsBold});
  l->SetCaption(String(ATexte));
  return l;
}

TNVPanelEdit* EditionPublication(TComponent* AOwner, TWinControl* AParent, int ATop, int ALargeur = 200) {
  auto* e = new TNVPanelEdit(AOwner);
  e->SetParent(AParent);
  e->SetBounds(kColonneEdition, ATop, ALargeur, 20);
  return e;
}

TNVRadioButton* RadioPublication(TComponent* AOwner, TWinControl* AParent, int ALeft, int ATop, StringView ATexte,
                                 int AGroupe) {
  auto* r = new TNVRadioButton(AOwner);
  r->SetParent(AParent);
  r->SetAutoSize(true);
  r->SetBounds(ALeft, ATop, 200, 20);
  r->SetGroupeIndex(AGroupe);
  r->SetCaption(String(ATexte));
  return r;
}

// Shows the remote call's failure; true when it went through.
template <typename F>
bool AppelPublication(F&& AAppel, StringView AMessageEchec) {
  try {
    AAppel();
    return true;
  } catch (const Exception&) {
    AfficherInformation(AMessageEchec, LoadResString(SModificationImpossiblePublication));
    return false;
  }
}

// A call whose failure the screen ignores: the field shows what the
// controller stored afterwards.
template <typename F>
void AppelPublicationSansMessage(F&& AAppel) {
  try {
    AAppel();
  } catch (const Exception&) {
  }
}

}  // namespace

// What the address list tells the frame: only its changes matter.
class TConteneurAdressesPublication : public TAvecInterfaces<TObjetInterfacable, IContainerListeSelec> {
 public:
  explicit TConteneurAdressesPublication(TFrameParametresPublicationServeurSecondaire* AFrame)
      : TAvecInterfaces(true), FFrame(AFrame) {}
  void Oublier() { FFrame = nullptr; }
  void SurChangementSelection(IListeSelec*) override {}
  void SurEtatValidation(IListeSelec*, TypeEtatValidation) override {}
  void SurModificationListe(IListeSelec*, int32_t, int32_t) override {
    if (FFrame) FFrame->SurModificationAdresses();
  }
  void SurEditionEnCours(IListeSelec*, bool) override {}
  void SurDimensionnement(IListeSelec*, int32_t, int32_t) override {}

 private:
  TFrameParametresPublicationServeurSecondaire* FFrame;
};

TFrameParametresPublicationServeurSecondaire::TFrameParametresPublicationServeurSecondaire(
    TComponent* AOwner, IAccesParametresPublication* AAcces)
    : TNVSkinFrame(AOwner), FAcces(AAcces) {
  SetWidth(kLargeurPublication);
  PanelErreur = PanneauPublication(this, this, 0, 40);
  LabelErreur = LibellePublication(this, PanelErreur, 10, 12, LoadResString(SConnexionControleurRequise));
  PanelErreur->SetVisible(false);

  PanelReseauInterne = PanneauPublication(this, this, 40, 420);
  LabelTitreConfiguration =
      LibellePublication(this, PanelReseauInterne, 10, 6, LoadResString(SConfigurationServeurHttp), true);

  PanelPrefixeURL = PanneauPublication(this, PanelReseauInterne, 30, 64);
  LabelTitrePrefixeURL = LibellePublication(this, PanelPrefixeURL, 10, 4, LoadResString(SReserverPrefixeUrlTitre), true);
  BtnReserverUrl = new TNVButton(this);
  BtnReserverUrl->SetParent(PanelPrefixeURL);
  BtnReserverUrl->SetBounds(10, 28, 420, 26);
  BtnReserverUrl->OnClick = TNotifyEvent(this, &TFrameParametresPublicationServeurSecondaire::BtnReserverUrlClick);

  PanelUneCarteReseau = PanneauPublication(this, PanelReseauInterne, 100, 150);
  RBUneCarteReseau = RadioPublication(this, PanelUneCarteReseau, 10, 4, u"", 1);
  RBUneCarteReseau->SetWidth(500);
  LabelUneCarteReseau = LibellePublication(this, PanelUneCarteReseau, 10, 6, u"", true);
  Label1CRAdresseIP = LibellePublication(this, PanelUneCarteReseau, 30, 30, LoadResString(SAdresseIPPublication));
  Edit1CRAdresseIP = EditionPublication(this, PanelUneCarteReseau, 28);
  Label1CRPort = LibellePublication(this, PanelUneCarteReseau, 30, 54, LoadResString(SPortEcoutePublication));
  Edit1CRPort = EditionPublication(this, PanelUneCarteReseau, 52, 60);
  Label1CRNom = LibellePublication(this, PanelUneCarteReseau, 30, 78, LoadResString(SNomPublication));
  Edit1CRNom = EditionPublication(this, PanelUneCarteReseau, 76);
  Label1CRPrefixe = LibellePublication(this, PanelUneCarteReseau, 30, 102, LoadResString(SRacinePublication));
  Edit1CRPrefixe = EditionPublication(this, PanelUneCarteReseau, 100);
  Label1CRChoixProtocole =
      LibellePublication(this, PanelUneCarteReseau, 30, 126, LoadResString(SChoixProtocole));
  RB1CRHTTP = RadioPublication(this, PanelUneCarteReseau, kColonneEdition, 124, u"HTTP", 2);
  RB1CRHTTPS = RadioPublication(this, PanelUneCarteReseau, kColonneEdition + 80, 124, u"HTTPS", 2);

  PanelPlusieursCartesReseau = PanneauPublication(this, PanelReseauInterne, 250, 170);
  RBPlusieursCartesReseau = RadioPublication(this, PanelPlusieursCartesReseau, 10, 4, u"", 1);
  RBPlusieursCartesReseau->SetWidth(500);
  LabelPlusieursCartesReseau = LibellePublication(this, PanelPlusieursCartesReseau, 10, 6, u"", true);
  PanelPlusieursCartesReseau->SetHeight(290);
  PanelPCRListe = new TNVSkinPanel(this);
  PanelPCRListe->SetParent(PanelPlusieursCartesReseau);
  PanelPCRListe->SetBounds(kColonneEdition, 178, 220, 104);
  LabelPCREcouterSur = LibellePublication(this, PanelPlusieursCartesReseau, 30, 30, LoadResString(SEcouterSur));
  RBPCRToutesLesAdresses =
      RadioPublication(this, PanelPlusieursCartesReseau, kColonneEdition, 28, LoadResString(SToutesLesAdresses), 3);
  RBPCRUniquementAdresse =
      RadioPublication(this, PanelPlusieursCartesReseau, kColonneEdition, 52, LoadResString(SUniquementAdresse), 3);
  CBPCRUniquementAdresse = new TNVComboBox(this);
  CBPCRUniquementAdresse->SetParent(PanelPlusieursCartesReseau);
  CBPCRUniquementAdresse->SetBounds(kColonneEdition + 170, 50, 180, 23);
  LabelPCRNom = LibellePublication(this, PanelPlusieursCartesReseau, 30, 80, LoadResString(SNomPublication));
  EditPCRNom = EditionPublication(this, PanelPlusieursCartesReseau, 78);
  LabelPCRPortEcoute =
      LibellePublication(this, PanelPlusieursCartesReseau, 30, 104, LoadResString(SPortEcoutePublication));
  EditPCRPortEcoute = EditionPublication(this, PanelPlusieursCartesReseau, 102, 60);
  LabelPCRPrefixe = LibellePublication(this, PanelPlusieursCartesReseau, 30, 128, LoadResString(SRacinePublication));
  EditPCRPrefixe = EditionPublication(this, PanelPlusieursCartesReseau, 126);
  LabelPCRChoixProtocole =
      LibellePublication(this, PanelPlusieursCartesReseau, 30, 150, LoadResString(SChoixProtocole));
  RBPCRHTTP = RadioPublication(this, PanelPlusieursCartesReseau, kColonneEdition, 148, u"HTTP", 4);
  RBPCRHTTPS = RadioPublication(this, PanelPlusieursCartesReseau, kColonneEdition + 80, 148, u"HTTPS", 4);

  PanelAccesExterieur = PanneauPublication(this, this, 460, 70);
  LabelURLPublique = LibellePublication(this, PanelAccesExterieur, 10, 4, u"");
  LabelAdressePublique =
      LibellePublication(this, PanelAccesExterieur, 30, 28, LoadResString(SAdressePublique), true);
  EditURLServeurExterne = EditionPublication(this, PanelAccesExterieur, 26, 260);
  btnNavigateur = new TNVButton(this);
  btnNavigateur->SetParent(PanelAccesExterieur);
  btnNavigateur->SetBounds(kColonneEdition + 270, 24, 160, 24);
  btnNavigateur->SetCaption(LoadResString(SOuvrirNavigateur));
  btnNavigateur->OnClick = TNotifyEvent(this, &TFrameParametresPublicationServeurSecondaire::btnNavigateurClick);

  using T = TFrameParametresPublicationServeurSecondaire;
  RBUneCarteReseau->OnClick = TNotifyEvent(this, &T::RBUneCarteReseauClick);
  RBPlusieursCartesReseau->OnClick = TNotifyEvent(this, &T::RBPlusieursCartesReseauClick);
  RB1CRHTTP->OnClick = TNotifyEvent(this, &T::rbHttpClick);
  RBPCRHTTP->OnClick = TNotifyEvent(this, &T::rbHttpClick);
  RB1CRHTTPS->OnClick = TNotifyEvent(this, &T::rbHttpsClick);
  RBPCRHTTPS->OnClick = TNotifyEvent(this, &T::rbHttpsClick);
  RBPCRToutesLesAdresses->OnClick = TNotifyEvent(this, &T::RadioBoutonAdresseServeurClick);
  RBPCRUniquementAdresse->OnClick = TNotifyEvent(this, &T::RadioBoutonAdresseServeurClick);
  CBPCRUniquementAdresse->OnChange = TNotifyEvent(this, &T::CBPCRUniquementAdresseChange);
  Edit1CRAdresseIP->OnClick = TNotifyEvent(this, &T::EditAdresseIPClick);
  Edit1CRPort->OnClick = TNotifyEvent(this, &T::EditPortEcouteClick);
  EditPCRPortEcoute->OnClick = TNotifyEvent(this, &T::EditPortEcouteClick);
  Edit1CRNom->OnClick = TNotifyEvent(this, &T::EditPCRNomClick);
  EditPCRNom->OnClick = TNotifyEvent(this, &T::EditPCRNomClick);
  Edit1CRPrefixe->OnClick = TNotifyEvent(this, &T::EditPCRPrefixeClick);
  EditPCRPrefixe->OnClick = TNotifyEvent(this, &T::EditPCRPrefixeClick);
  EditURLServeurExterne->OnClick = TNotifyEvent(this, &T::EditURLServeurExterneClick);
  Disposer();
}

TFrameParametresPublicationServeurSecondaire::~TFrameParametresPublicationServeurSecondaire() {
  if (FConteneur) FConteneur->Oublier();
  if (ListeAdresses) ListeAdresses->DetacherContenu();
  delete ContenuAdresses;
}

void TFrameParametresPublicationServeurSecondaire::ConfigurerListeAdresses() {
  if (!ListeAdresses) return;
  ListeAdresses->SetEnabled(!(RBUneCarteReseau->Visible() && RBUneCarteReseau->Checked()));
  ContenuAdresses->NumeroServeurSecondaire = FNumero;
  TypeOptionsListeSelec options;
  if (FEtat == ES_Arrete && FModifiable)
    options = {cSelecAvecLigneNouveau, cSelecEditableDoubleClic, cSelecSupprAvecInfoFantome};
  else
    options = {cSelecLectureSeule};
  ListeAdresses->Initialiser(ContenuAdresses, options);
  ListeAdresses->DefinirColonnesEditables({0}, {0});
}

void TFrameParametresPublicationServeurSecondaire::SurModificationAdresses() {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  RemplirAdressesEcoute(s.ParametresPublication.AdresseIPEcoute);
  RBPCRUniquementAdresse->SetEnabled(FModifiable && RBPlusieursCartesReseau->Checked() && FEtat != ES_EnService &&
                                     s.ParametresPublication.AdressesIPLocale.size() > 1);
}

bool TFrameParametresPublicationServeurSecondaire::Lire(TypeServeurSecondaire& AServeur) {
  if (!FAcces || FNumero == 0) return false;
  return FAcces->LireServeurSecondaire(FNumero, AServeur);
}

void TFrameParametresPublicationServeurSecondaire::Afficher(uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat,
                                                            bool AAvecOptionsLocales) {
  FAvecOptionsLocales = AAvecOptionsLocales;
  if (!FAcces || !FAcces->Connecte()) {
    PanelReseauInterne->SetVisible(false);
    PanelAccesExterieur->SetVisible(false);
    PanelErreur->SetVisible(true);
    FNumero = 0;
    FEtat = ES_Arrete;
    FModifiable = false;
    Disposer();
    return;
  }
  PanelErreur->SetVisible(false);
  PanelReseauInterne->SetVisible(true);
  PanelAccesExterieur->SetVisible(true);
  const bool nouveau = FNumero != ANumeroServeurSecondaire;
  FNumero = ANumeroServeurSecondaire;
  FEtat = AEtat;
  TypeServeurSecondaire s{};
  const bool present = Lire(s);
  const TypeParametresPublication& p = s.ParametresPublication;
  FModifiable = present && FAcces->PeutModifier(s.NumeroServeurDonnees);

  HintExplication.clear();
  if (FEtat != ES_Arrete && !FAvecOptionsLocales)
    HintExplication = LoadResString(FEtat == ES_Lance ? SPublicationUtilisee : SPublicationEnService);

  PanelPrefixeURL->SetVisible(FAvecOptionsLocales);
  btnNavigateur->SetVisible(FAvecOptionsLocales);

  const size_t nbAdresses = p.AdressesIPLocale.size();
  const bool verrouille = FEtat != ES_Arrete;
  RBUneCarteReseau->SetVisible(!verrouille);
  RBPlusieursCartesReseau->SetVisible(!verrouille);
  LabelUneCarteReseau->SetVisible(verrouille);
  LabelPlusieursCartesReseau->SetVisible(verrouille);
  PanelUneCarteReseau->SetVisible(!verrouille || nbAdresses < 2);
  PanelPlusieursCartesReseau->SetVisible(!verrouille || nbAdresses > 1);
  if (nouveau || verrouille) {
    RBUneCarteReseau->SetCheckedWithoutOnClick(nbAdresses < 2);
    RBPlusieursCartesReseau->SetCheckedWithoutOnClick(nbAdresses > 1);
  }

  RBUneCarteReseau->SetCaption(Format(LoadResString(SUneCarteReseau), {s.NomPublie}));
  LabelUneCarteReseau->SetCaption(RBUneCarteReseau->Caption());
  RBPlusieursCartesReseau->SetCaption(Format(LoadResString(SPlusieursCartesReseau), {s.NomPublie}));
  LabelPlusieursCartesReseau->SetCaption(RBPlusieursCartesReseau->Caption());
  LabelURLPublique->SetCaption(Format(LoadResString(SUrlPubliqueDe), {s.NomPublie}));

  const bool http = s.Genre == GSS_ServeurHttp;
  LabelTitreConfiguration->SetCaption(LoadResString(http ? SConfigurationServeurHttp : SConfigurationServiceWeb));
  if (!http && FAvecOptionsLocales) ChargerOptionsTraitement();

  for (TNVRadioButton* r : {RB1CRHTTPS, RBPCRHTTPS}) r->SetCheckedWithoutOnClick(p.Chiffre);
  for (TNVRadioButton* r : {RB1CRHTTP, RBPCRHTTP}) r->SetCheckedWithoutOnClick(!p.Chiffre);
  Edit1CRAdresseIP->SetCaption(u"");
  String url;
  try {
    url = p.GetUrlPublique();
  } catch (const Exception&) {
  }
  EditURLServeurExterne->SetCaption(url);

  const bool plusieurs =
      !PanelUneCarteReseau->Visible() || (RBUneCarteReseau->Visible() && !RBUneCarteReseau->Checked());
  TNVPanelEdit* remplis[3] = {EditPCRNom, EditPCRPortEcoute, EditPCRPrefixe};
  TNVPanelEdit* vides[3] = {Edit1CRNom, Edit1CRPort, Edit1CRPrefixe};
  if (!plusieurs) std::swap(remplis, vides);
  remplis[0]->SetCaption(p.NomMachineLocal);
  remplis[1]->SetCaption(PortEnTexte(p.PortTcpEcoute));
  remplis[2]->SetCaption(p.Racine);
  for (TNVPanelEdit* e : vides) e->SetCaption(u"");
  if (plusieurs) {
    RemplirAdressesEcoute(p.AdresseIPEcoute);
  } else {
    CBPCRUniquementAdresse->Items().Clear();
    if (nbAdresses > 0) Edit1CRAdresseIP->SetCaption(p.AdressesIPLocale.front());
  }
  RBPCRToutesLesAdresses->SetCheckedWithoutOnClick(p.AdresseIPEcoute.empty());
  RBPCRUniquementAdresse->SetCheckedWithoutOnClick(!p.AdresseIPEcoute.empty());
  if (!ListeAdresses) {
    ContenuAdresses = new TContenuAffAdresseIP(FAcces.get());
    FConteneur = New<TConteneurAdressesPublication>(this);
    ListeAdresses = TListeSelec::CreateStd(this, FConteneur.get());
    ListeAdresses->SetParent(PanelPCRListe);
    ListeAdresses->SetAlign(alClient);
    ListeAdresses->DefinirColonnes({0}, {-200});
    ListeAdresses->DefinirLignesTitre({0});
    ListeAdresses->DefinirColonnesEditables({0}, {0});
  }
  AppliquerEtatControles(s);
  RemplirAdressesEcoute(p.AdresseIPEcoute);
  ConfigurerListeAdresses();
  if (FAvecOptionsLocales) ActualiserLibelles();
  Disposer();
}

void TFrameParametresPublicationServeurSecondaire::AppliquerEtatControles(const TypeServeurSecondaire& AServeur) {
  const bool m = FModifiable;
  const bool une = RBUneCarteReseau->Checked();
  const bool plusieurs = RBPlusieursCartesReseau->Checked();
  const bool pasEnService = FEtat != ES_EnService;
  for (TControl* c : {static_cast<TControl*>(Edit1CRAdresseIP), static_cast<TControl*>(Edit1CRNom),
                      static_cast<TControl*>(Edit1CRPort), static_cast<TControl*>(Edit1CRPrefixe)})
    c->SetEnabled(m && une);
  RB1CRHTTPS->SetEnabled(m && une && pasEnService);
  RB1CRHTTP->SetEnabled(m && une && pasEnService);
  for (TControl* c : {static_cast<TControl*>(EditPCRNom), static_cast<TControl*>(EditPCRPortEcoute),
                      static_cast<TControl*>(EditPCRPrefixe)})
    c->SetEnabled(m && plusieurs);
  RBPCRUniquementAdresse->SetEnabled(m && plusieurs && pasEnService &&
                                     AServeur.ParametresPublication.AdressesIPLocale.size() > 1);
  RBPCRToutesLesAdresses->SetEnabled(m && plusieurs && pasEnService);
  RBPCRHTTPS->SetEnabled(m && plusieurs && pasEnService);
  RBPCRHTTP->SetEnabled(m && plusieurs && pasEnService);
  CBPCRUniquementAdresse->SetEnabled(m && plusieurs && RBPCRUniquementAdresse->Checked() && pasEnService);
  EditURLServeurExterne->SetEnabled(m);
  RBUneCarteReseau->SetEnabled(m);
  RBPlusieursCartesReseau->SetEnabled(m);
  BtnReserverUrl->SetEnabled(m && pasEnService);
  btnNavigateur->SetEnabled(FEtat == ES_EnService);
  LabelTitrePrefixeURL->SetVisible(pasEnService);
}

void TFrameParametresPublicationServeurSecondaire::RemplirAdressesEcoute(const String& AAdresse) {
  CBPCRUniquementAdresse->Items().Clear();
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const std::vector<String>& adresses = s.ParametresPublication.AdressesIPLocale;
  if (RBPlusieursCartesReseau->Checked()) {
    int choisie = adresses.empty() ? -1 : 0;
    for (size_t i = 0; i < adresses.size(); ++i) {
      CBPCRUniquementAdresse->Items().Add(adresses[i]);
      if (adresses[i] == AAdresse) choisie = static_cast<int>(i);
    }
    CBPCRUniquementAdresse->SetItemIndex(choisie);
  }
  if (adresses.size() <= 1) RBPCRToutesLesAdresses->SetCheckedWithoutOnClick(true);
}

void TFrameParametresPublicationServeurSecondaire::ActualiserLibelles() {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  BtnReserverUrl->SetCaption(u" " + Format(LoadResString(SReserverPrefixeUrl),
                                           {s.ParametresPublication.GetPrefixeReservation()}));
  try {
    EditURLServeurExterne->SetCaption(s.ParametresPublication.GetUrlPublique());
  } catch (const Exception&) {
    EditURLServeurExterne->SetCaption(u"");
  }
}

void TFrameParametresPublicationServeurSecondaire::Disposer() {
  // The top panel holds its title and its visible panels.
  int interne = 30;
  for (TControl* c : {static_cast<TControl*>(PanelPrefixeURL), static_cast<TControl*>(PanelUneCarteReseau),
                      static_cast<TControl*>(PanelPlusieursCartesReseau)})
    if (c->Visible()) interne += c->Height();
  PanelReseauInterne->SetHeight(interne);
  int h = 0;
  for (TControl* c : {static_cast<TControl*>(PanelErreur), static_cast<TControl*>(PanelReseauInterne),
                      static_cast<TControl*>(PanelAccesExterieur)})
    if (c->Visible()) h += c->Height();
  SetHeight(h);
}

void TFrameParametresPublicationServeurSecondaire::ChangerProtocole(bool AChiffre) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  RefPtr<IServiceServeurSecondaire> service;
  AppelPublicationSansMessage([&] { service = FAcces->GetServiceServeurSecondaire(); });
  if (service) {
    const uint16_t ancien = AChiffre ? 80 : 443;
    const uint16_t nouveau = AChiffre ? 443 : 80;
    if (s.ParametresPublication.PortTcpEcoute == ancien) {
      AppelPublicationSansMessage([&] { service->ModifierPortTcpEcouteDonnees(FNumero, nouveau); });
      Edit1CRPort->SetCaption(PortEnTexte(nouveau));
      EditPCRPortEcoute->SetCaption(PortEnTexte(nouveau));
    }
    AppelPublicationSansMessage([&] { service->ModifierChiffre(FNumero, AChiffre); });
  }
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::rbHttpClick(TObject*) { ChangerProtocole(false); }
void TFrameParametresPublicationServeurSecondaire::rbHttpsClick(TObject*) { ChangerProtocole(true); }

void TFrameParametresPublicationServeurSecondaire::RBUneCarteReseauClick(TObject*) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const TypeParametresPublication& p = s.ParametresPublication;
  // Cutting the publication down to one card rewrites its listening
  // addresses: only once the user agreed.
  const bool reecrit = !p.AdressesIPLocale.empty() && (p.AdressesIPLocale.size() > 1 || !p.AdresseIPEcoute.empty());
  if (reecrit && DemanderConfirmation(Format(LoadResString(SConfirmerUneCarteReseau), {p.AdressesIPLocale.front()}),
                                      LoadResString(SConfigurationServeurHttp)) != kReponseOui) {
    RBUneCarteReseau->SetCheckedWithoutOnClick(false);
    RBPlusieursCartesReseau->SetCheckedWithoutOnClick(true);
    return;
  }
  RBPlusieursCartesReseau->SetCheckedWithoutOnClick(false);
  for (TControl* c : {static_cast<TControl*>(EditPCRNom), static_cast<TControl*>(EditPCRPortEcoute),
                      static_cast<TControl*>(EditPCRPrefixe), static_cast<TControl*>(RBPCRToutesLesAdresses),
                      static_cast<TControl*>(RBPCRUniquementAdresse), static_cast<TControl*>(RBPCRHTTP),
                      static_cast<TControl*>(RBPCRHTTPS), static_cast<TControl*>(CBPCRUniquementAdresse)})
    c->SetEnabled(false);
  for (TNVPanelEdit* e : {EditPCRNom, EditPCRPortEcoute, EditPCRPrefixe}) e->SetCaption(u"");
  CBPCRUniquementAdresse->Items().Clear();
  const bool actif = FEtat != ES_EnService && FModifiable;
  for (TControl* c : {static_cast<TControl*>(Edit1CRAdresseIP), static_cast<TControl*>(Edit1CRNom),
                      static_cast<TControl*>(Edit1CRPort), static_cast<TControl*>(Edit1CRPrefixe),
                      static_cast<TControl*>(RB1CRHTTP), static_cast<TControl*>(RB1CRHTTPS)})
    c->SetEnabled(actif);
  Edit1CRNom->SetCaption(p.NomMachineLocal);
  Edit1CRPort->SetCaption(PortEnTexte(p.PortTcpEcoute));
  Edit1CRPrefixe->SetCaption(p.Racine);
  if (ListeAdresses) ListeAdresses->SetEnabled(false);
  if (reecrit) {
    RefPtr<IServiceServeurSecondaire> service;
    const String premiere = p.AdressesIPLocale.front();
    if (AppelPublication([&] { service = FAcces->GetServiceServeurSecondaire(); },
                         LoadResString(SAdresseEcouteNonModifiee)) &&
        AppelPublication([&] { service->ModifierAdresseIpEcouteDonnees(FNumero, u""); },
                         LoadResString(SAdresseEcouteNonModifiee)))
      AppelPublication([&] { service->ModifierAdressesIpLocalesDonnees(FNumero, {premiere}); },
                       LoadResString(SAdressesLocalesNonModifiees));
  }
  TypeServeurSecondaire apres{};
  Edit1CRAdresseIP->SetCaption(Lire(apres) && !apres.ParametresPublication.AdressesIPLocale.empty()
                                   ? apres.ParametresPublication.AdressesIPLocale.front()
                                   : String());
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::RBPlusieursCartesReseauClick(TObject*) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const TypeParametresPublication& p = s.ParametresPublication;
  RBUneCarteReseau->SetCheckedWithoutOnClick(false);
  const bool actif = FEtat != ES_EnService && FModifiable;
  EditPCRNom->SetCaption(p.NomMachineLocal);
  EditPCRPortEcoute->SetCaption(PortEnTexte(p.PortTcpEcoute));
  EditPCRPrefixe->SetCaption(p.Racine);
  for (TControl* c : {static_cast<TControl*>(EditPCRNom), static_cast<TControl*>(EditPCRPortEcoute),
                      static_cast<TControl*>(EditPCRPrefixe), static_cast<TControl*>(RBPCRToutesLesAdresses),
                      static_cast<TControl*>(RBPCRHTTP), static_cast<TControl*>(RBPCRHTTPS)})
    c->SetEnabled(actif);
  RBPCRUniquementAdresse->SetEnabled(actif && p.AdressesIPLocale.size() > 1);
  for (TControl* c : {static_cast<TControl*>(Edit1CRAdresseIP), static_cast<TControl*>(Edit1CRNom),
                      static_cast<TControl*>(Edit1CRPort), static_cast<TControl*>(Edit1CRPrefixe),
                      static_cast<TControl*>(RB1CRHTTP), static_cast<TControl*>(RB1CRHTTPS)})
    c->SetEnabled(false);
  for (TNVPanelEdit* e : {Edit1CRAdresseIP, Edit1CRNom, Edit1CRPort, Edit1CRPrefixe}) e->SetCaption(u"");
  RemplirAdressesEcoute(p.AdresseIPEcoute);
  RBPCRToutesLesAdresses->SetCheckedWithoutOnClick(p.AdresseIPEcoute.empty());
  RBPCRUniquementAdresse->SetCheckedWithoutOnClick(!p.AdresseIPEcoute.empty());
  CBPCRUniquementAdresse->SetEnabled(actif && RBPCRUniquementAdresse->Checked());
  ConfigurerListeAdresses();
}

void TFrameParametresPublicationServeurSecondaire::RadioBoutonAdresseServeurClick(TObject*) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const bool uniquement = RBPCRUniquementAdresse->Checked();
  CBPCRUniquementAdresse->SetEnabled(uniquement);
  String adresse;
  const int i = CBPCRUniquementAdresse->ItemIndex();
  const std::vector<String>& adresses = s.ParametresPublication.AdressesIPLocale;
  if (uniquement && i >= 0 && static_cast<size_t>(i) < adresses.size()) adresse = adresses[static_cast<size_t>(i)];
  RefPtr<IServiceServeurSecondaire> service;
  if (!AppelPublication(
          [&] {
            service = FAcces->GetServiceServeurSecondaire();
            service->ModifierAdresseIpEcouteDonnees(FNumero, adresse);
          },
          LoadResString(SAdresseEcouteNonModifiee)))
    RBPCRUniquementAdresse->SetCheckedWithoutOnClick(true);
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::CBPCRUniquementAdresseChange(TObject*) {
  const int i = CBPCRUniquementAdresse->ItemIndex();
  const String adresse = i >= 0 ? CBPCRUniquementAdresse->Items()[i] : String();
  if (!AppelPublication(
          [&] { FAcces->GetServiceServeurSecondaire()->ModifierAdresseIpEcouteDonnees(FNumero, adresse); },
          LoadResString(SAdresseEcouteNonModifiee)))
    RBPCRToutesLesAdresses->SetCheckedWithoutOnClick(true);
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::BtnReserverUrlClick(TObject*) {
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  const TypeParametresPublication& p = s.ParametresPublication;
  TypeParamConfigAdminWindows requete;
  requete.Titre = LoadResString(SConfigurationServeurHttp);
  requete.UrlAReserver = p.GetPrefixeReservation();
  requete.FiltreReservations = u"/" + p.Racine + u"/";
  requete.HotePourLiaisonSni = p.GetNomHotePublic();
  // HTTP reserves without showing the window, unless Ctrl is held.
  if (p.Chiffre || GetKeyState(VK_CONTROL) < 0) requete.Affichages.Include(cawServeurHttp);
  LancerAdministrationWindows(GetParentForm(), requete, nullptr);
}

void TFrameParametresPublicationServeurSecondaire::btnNavigateurClick(TObject*) {
  // The URL comes from the controller: web links only.
  String message;
  if (!OuvrirLienInternet(EditURLServeurExterne->Caption() + GetSuffixeUrlNavigateur(), &message) &&
      !message.empty())
    AfficherInformation(message);
}

namespace {

constexpr int32_t kLongueurChampPublication = 100;
constexpr char16_t kCaracteresRacine[] = u"_-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

String SansBlancs(StringView ATexte) {
  String r;
  for (char16_t c : ATexte)
    if (c != u' ' && c != u'\t') r.push_back(c);
  return r;
}

}  // namespace

bool TFrameParametresPublicationServeurSecondaire::SaisirChamp(TNVPanelEdit* AChamp, String& ATexte,
                                                               bool AFiltreRacine) {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  TFiltreCaractere filtre;
  if (AFiltreRacine)
    filtre = [](char16_t& c) {
      if (c != 8 && StringView(kCaracteresRacine).find(c) == StringView::npos) c = 0;
    };
  TypeToucheDeValidation touche = tvAucune;
  const String avant = ATexte;
  return SaisirTexteSurControle(AChamp, kLongueurChampPublication, true, false, nullptr, touche, ATexte, filtre) &&
         ATexte != avant;
}

void TFrameParametresPublicationServeurSecondaire::EditPortEcouteClick(TObject* ASender) {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
  auto* champ = dynamic_cast<TNVPanelEdit*>(ASender);
  if (!champ || FEtat == ES_EnService || !champ->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  uint16_t port = s.ParametresPublication.PortTcpEcoute;
  TypeToucheDeValidation touche = tvAucune;
  if (!SaisirPortTCP(port, champ->Parent(), champ->BoundsRect(), touche, false, false, true, false, {})) return;
  AppelPublication([&] { FAcces->GetServiceServeurSecondaire()->ModifierPortTcpEcouteDonnees(FNumero, port); },
                   LoadResString(SPortEcouteNonModifie));
  if (Lire(s)) champ->SetCaption(PortEnTexte(s.ParametresPublication.PortTcpEcoute));
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::EditPCRPrefixeClick(TObject* ASender) {
  auto* champ = dynamic_cast<TNVPanelEdit*>(ASender);
  if (!champ || FEtat == ES_EnService || !champ->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  String racine = s.ParametresPublication.Racine;
  if (!SaisirChamp(champ, racine, true) || FNumero == 0) return;
  AppelPublication([&] { FAcces->GetServiceServeurSecondaire()->ModifierRacine(FNumero, racine); },
                   LoadResString(SRacineNonModifiee));
  if (Lire(s)) champ->SetCaption(s.ParametresPublication.Racine);
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::EditPCRNomClick(TObject* ASender) {
  auto* champ = dynamic_cast<TNVPanelEdit*>(ASender);
  if (!champ || FEtat != ES_Arrete || !champ->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  String nom = s.ParametresPublication.NomMachineLocal;
  if (!SaisirChamp(champ, nom, false)) return;
  AppelPublication([&] { FAcces->GetServiceServeurSecondaire()->ModifierNomMachineLocaleDonnees(FNumero, nom); },
                   LoadResString(SNomPosteNonModifie));
  if (Lire(s)) champ->SetCaption(s.ParametresPublication.NomMachineLocal);
}

void TFrameParametresPublicationServeurSecondaire::EditURLServeurExterneClick(TObject*) {
  if (FEtat == ES_EnService || !EditURLServeurExterne->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  String url = EditURLServeurExterne->Caption();
  if (!SaisirChamp(EditURLServeurExterne, url, false)) return;
  const String saisie = Trim(url);
  AppelPublication([&] { FAcces->GetServiceServeurSecondaire()->ModifierUrlPubliqueDonnees(FNumero, saisie); },
                   LoadResString(SUrlPubliqueInvalide));
  ActualiserLibelles();
}

void TFrameParametresPublicationServeurSecondaire::EditAdresseIPClick(TObject*) {
  if (FEtat != ES_Arrete || !Edit1CRAdresseIP->Enabled()) return;
  TypeServeurSecondaire s{};
  if (!Lire(s)) return;
  String texte = Edit1CRAdresseIP->Caption();
  if (!SaisirChamp(Edit1CRAdresseIP, texte, false)) return;
  const String adresse = SansBlancs(texte);
  TypeIpv4 v4{};
  TypeIpv6 v6{};
  if (!adresse.empty() && !TexteEnAdresseIpv4(adresse, v4) && !TexteEnAdresseIpv6(adresse, v6)) {
    AfficherInformation(LoadResString(SAdresseIPPublicationInvalide), LoadResString(SModificationImpossiblePublication));
    return;
  }
  std::vector<String> adresses;
  if (!adresse.empty()) adresses.push_back(adresse);
  AppelPublication(
      [&] { FAcces->GetServiceServeurSecondaire()->ModifierAdressesIpLocalesDonnees(FNumero, adresses); },
      LoadResString(SAdressesLocalesNonModifiees));
  Edit1CRAdresseIP->SetCaption(Lire(s) && !s.ParametresPublication.AdressesIPLocale.empty()
                                   ? s.ParametresPublication.AdressesIPLocale.front()
                                   : String());
}
