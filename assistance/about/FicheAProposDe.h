// The "A propos" window: the product's banner picture (with the distribution
// country's flag in its top-right corner, except for France), the
// application's icon, name and version, the maker's copyright notice, and
// the contact block of the company serving the country, with a link to the
// open-source credits. The window is generic; a product supplies its
// pictures through IAProposDe on a subclass (TFicheAProposDeTS for the
// console's product). Fixed size, modal.
#pragma once

#include "application/information/I_InformationApplication.h"
#include "assistance/contact/InfosNorvane.h"
#include "controls/forms/NVSkinForm.h"
#include "platform/core/ResString.h"

namespace forms {
class TImage;
}
class TNVLabel;
class TNVSkinPanel;
class TNVButton;

NV_RESOURCESTRING(FicheAProposDe_RS_APropos, u"A propos");
NV_RESOURCESTRING(FicheAProposDe_RS_AproposCopyright, u"Norvane 1998-2026. Tous droits réservés.");
NV_RESOURCESTRING(FicheAProposDe_RS_AproposCommentaires, u"Pour toute information, veuillez contacter :");
NV_RESOURCESTRING(FicheAProposDe_RS_AproposTelephone, u"Tél :");
NV_RESOURCESTRING(FicheAProposDe_RS_AproposFax, u"Fax :");
NV_RESOURCESTRING(FicheAProposDe_RS_AproposEmail, u"E-mail :");
NV_RESOURCESTRING(FicheAProposDe_RS_AproposSiteWeb, u"Site web :");
NV_RESOURCESTRING(FicheAProposDe_RS_VersAffichageMentionLegales, u"Crédits aux composants Open Source");

// What a product supplies to the window: its banner and its icons.
struct IAProposDe : IInterface {
  NV_IID("{BD022741-9915-4E45-895D-0E91470C68DE}", IInterface);
  // The banner among the program's JPEG resources.
  virtual String GetNomImageAPropos() = 0;
  // The application's icon among the PNG resources, by kind of application.
  virtual String GetNomIconeApplication(IInformationApplication* AInformationApplication) = 0;
};

// The icon of a kind of application ("IdentificationApplicationServiceWebTS"
// for a web service and its administration...); empty for the other kinds.
String NomIconeApplicationTS(TypeGenreApplicationNorvane AGenre);
// Every "http://www." of a web address shown from its "www." on.
String AdresseWebAffichee(StringView AAdresse);
// The mode of the legal notices for an application: 1 for product code 2, else 3.
int32_t ModeMentionsLegales(IInformationApplication* AInformationApplication);

class TFicheAProposDe : public TNVSkinForm {
  NV_OBJET(TFicheAProposDe, TNVSkinForm);

 public:
  explicit TFicheAProposDe(TComponent* AOwner);
  ~TFicheAProposDe() override;

  // Keeps the application information and fills the window.
  void Initialiser(IInformationApplication* AInformationApplication);

  // ---- What tests and the product's subclass look at
  int LargeurMinimale() const { return FLargeurMinimale; }
  const TypeInfosNorvane& InfosNorvane() const { return FInfos; }
  forms::TImage* Banniere() const { return Image1; }
  forms::TImage* Drapeau() const { return ImageFlagPays; }
  forms::TImage* IconeProduit() const { return ImageIconeProduit; }
  TNVLabel* NomApplication() const { return LabelNomApplication; }
  TNVLabel* Copyright() const { return FCopyright; }
  TNVLabel* Societe() const { return FSociete; }
  TNVLabel* Adresse1() const { return LabelAdresse1; }
  TNVLabel* Adresse2() const { return LabelAdresse2; }
  TNVLabel* Telephone() const { return LabelNoTelephone; }
  TNVLabel* LibelleTelephone() const { return LabelTelephone; }
  TNVLabel* Fax() const { return LabelNoFax; }
  TNVLabel* EMail() const { return LabelEMail; }
  TNVLabel* Web() const { return LabelWeb; }
  TNVLabel* WebML() const { return LabelWebML; }
  TNVSkinPanel* PanneauCopyright() const { return PanelCopyRight; }
  TNVSkinPanel* PanneauPropos() const { return PanelPropos; }
  TNVSkinPanel* PanneauFermer() const { return PanelFermer; }
  TNVButton* BoutonFermer() const { return BtnFermer; }

 protected:
  // The layout, once the window is filled, before it shows.
  void AvantAffichage() override;
  void DoShow() override;
  // A change of density lays the window out again at the new one.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void Remplir();
  void RemplirContact();
  void PreparerAffichage();
  void PanelCopyRightPostResize(TObject* ASender);
  void LabelWebClick(TObject* ASender);
  void LabelMailClick(TObject* ASender);
  void LabelWebMLClick(TObject* ASender);

  forms::TImage* Image1 = nullptr;
  forms::TImage* ImageFlagPays = nullptr;
  TNVSkinPanel* PanelCopyRight = nullptr;
  forms::TImage* ImageIconeProduit = nullptr;
  TNVLabel* LabelNomApplication = nullptr;
  TNVLabel* FCopyright = nullptr;
  TNVSkinPanel* PanelPropos = nullptr;
  TNVSkinPanel* PanelInformationsNorvane = nullptr;
  TNVSkinPanel* PanelInfosNorvane = nullptr;
  TNVLabel* Commentaires = nullptr;
  TNVLabel* FSociete = nullptr;
  TNVLabel* LabelAdresse1 = nullptr;
  TNVLabel* LabelAdresse2 = nullptr;
  TNVLabel* LabelTelephone = nullptr;
  TNVLabel* LabelNoTelephone = nullptr;
  TNVLabel* LabelFax = nullptr;
  TNVLabel* LabelNoFax = nullptr;
  TNVLabel* LabelMail = nullptr;
  TNVLabel* LabelEMail = nullptr;
  TNVLabel* LabelSiteWeb = nullptr;
  TNVLabel* LabelWeb = nullptr;
  TNVLabel* LabelSiteWebML = nullptr;
  TNVLabel* LabelWebML = nullptr;
  TNVSkinPanel* PanelFermer = nullptr;
  TNVButton* BtnFermer = nullptr;

  RefPtr<IInformationApplication> FInformationApplication;
  TypeInfosNorvane FInfos;
  int FLargeurMinimale = 0;
};

// The console's product: banner "APropos_TS" and the icons by kind.
class TFicheAProposDeTS : public forms::TComposantAvecInterfaces<TFicheAProposDe, IAProposDe> {
  NV_OBJET(TFicheAProposDeTS, TFicheAProposDe);

 public:
  explicit TFicheAProposDeTS(TComponent* AOwner);

  String GetNomImageAPropos() override;
  String GetNomIconeApplication(IInformationApplication* AInformationApplication) override;

  // Created without owner, filled with the application given (the console's
  // own when none), shown modally, freed.
  static void Afficher(IInformationApplication* AInformationApplication);
};
