// The dialog that enters one block of IP addresses, IPv4 or IPv6: either a
// first address and a prefix chosen among those the address allows ("Par
// bloc"), or a first and a last address, shown as the CIDR blocks that cover
// them ("Par plage"). The addresses are typed in in-place editors opened by a
// click on their fields.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/network/AdresseIp.h"
#include "controls/forms/NVSkinForm.h"
#include "controls/edits/I_Saisies.h"
#include "controls/lists/NVComCtrls.h"

struct TypeEditionBlocsIp;
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVListBox;
class TNVPanelEdit;
class TNVRadioButton;

NV_RESOURCESTRING(SPlageIpTitre, u"Saisie des adresses IP");
NV_RESOURCESTRING(SPlageIpParBloc, u"Par bloc");
NV_RESOURCESTRING(SPlageIpParPlage, u"Par plage");
NV_RESOURCESTRING(SPlageIpSaisirBloc, u"Saisir un bloc d'adresses IP :");
NV_RESOURCESTRING(SPlageIpPremiereDuBloc, u"Première adresse IP du bloc");
NV_RESOURCESTRING(SPlageIpHintPremiereDuBloc, u"Saisir la première adresse du bloc");
NV_RESOURCESTRING(SPlageIpMasque, u"Masque");
NV_RESOURCESTRING(SPlageIpHintMasque, u"Saisir le masque de sous réseau");
NV_RESOURCESTRING(SPlageIpSaisirPlage, u"Saisir une plage d'adresses IP :");
NV_RESOURCESTRING(SPlageIpPremiereDeLaPlage, u"Première adresse IP de la plage");
NV_RESOURCESTRING(SPlageIpHintPremiereDeLaPlage, u"Saisir la première adresse de la plage");
NV_RESOURCESTRING(SPlageIpDerniereDeLaPlage, u"Dernière adresse IP de la plage");
NV_RESOURCESTRING(SPlageIpHintDerniereDeLaPlage, u"Saisir la dernière adresse de la plage");
NV_RESOURCESTRING(SPlageIpConvertie, u"Plage d'adresses IP convertie en blocs");
NV_RESOURCESTRING(SPlageIpValider, u"Valider");
NV_RESOURCESTRING(SPlageIpAnnuler, u"Annuler");
NV_RESOURCESTRING(SPlageIpAdresseInvalide, u"Adresse invalide");
NV_RESOURCESTRING(SPlageIpToutes, u"(Toutes les adresses)");
NV_RESOURCESTRING(SPlageIpClasseA, u"(Adresse classe A)");
NV_RESOURCESTRING(SPlageIpClasseB, u"(Adresse classe B)");
NV_RESOURCESTRING(SPlageIpClasseC, u"(Adresse classe C)");
NV_RESOURCESTRING(SPlageIpCetteAdresse, u"(Cette adresse seulement)");

enum TypeFamilleIp : uint8_t { fipAucune, fipIpv4, fipIpv6 };

// The combo's items: "/n;mask" for n = 0..32, with ";label" for 0, 8, 16, 24
// and 32; "/0" to "/128".
std::vector<String> ElementsMasquesIpv4();
std::vector<String> ElementsMasquesIpv6();

class TFicheAjoutePlageIP : public TNVSkinForm {
  NV_OBJET(TFicheAjoutePlageIP, TNVSkinForm);

 public:
  explicit TFicheAjoutePlageIP(TComponent* AOwner);

  // Before showing: both modes take the block.
  void InitialiserBlocIpv4(const TypeBlocIpv4& ABloc);
  void InitialiserBlocIpv6(const TypeBlocIpv6& ABloc);
  // After validation: the block, or the range, joins the edition's set.
  void AppliquerA(TypeEditionBlocsIp& AEdition);

  TypeFamilleIp FamilleBloc() const { return FFamilleBloc; }
  const TypeBlocIpv4& BlocIpv4() const { return FBlocIpv4; }
  const TypeBlocIpv6& BlocIpv6() const { return FBlocIpv6; }
  TypeFamilleIp FamillePlage() const { return FFamillePlage; }
  const TypePlageIpv4& PlageIpv4() const { return FPlageIpv4; }
  const TypePlageIpv6& PlageIpv6() const { return FPlageIpv6; }

  TNVSkinPanel* pnlModes = nullptr;
  TNVRadioButton* irdbtnConfigMasque = nullptr;
  TNVRadioButton* irdbtnConfigPlage = nullptr;
  TNVSkinPanel* pnlConfigMasque = nullptr;
  TNVLabel* lblInformationsBloc = nullptr;
  TNVLabel* lblAdresseDebut = nullptr;
  TNVPanelEdit* NVPanelEditIPDebut = nullptr;
  TNVLabel* lblBarre = nullptr;
  TNVLabel* lblMasque = nullptr;
  TNVComboBox* icmbxMasque = nullptr;
  TNVLabel* lblIndicationPlageAutorisee = nullptr;
  TNVSkinPanel* pnlConfigPlage = nullptr;
  TNVLabel* lblInformationsPlage = nullptr;
  TNVLabel* lblPlageDebut = nullptr;
  TNVPanelEdit* NVPanelEditPlageDebut = nullptr;
  TNVLabel* lblPlageFin = nullptr;
  TNVPanelEdit* NVPanelEditPlageFin = nullptr;
  TNVLabel* lblPlagesAutorisees = nullptr;
  TNVListBox* ilstbxMasquesAAjouter = nullptr;
  TNVSkinPanel* pnlBoutons = nullptr;
  TNVButton* btnOk = nullptr;
  TNVButton* btnAnnuler = nullptr;

  void btnOkClick(TObject* ASender);
  void btnAnnulerClick(TObject* ASender);
  void RadioConfigClick(TObject* ASender);
  void NVPanelEditIPDebutClick(TObject* ASender);
  void NVPanelEditPlageClick(TObject* ASender);
  void icmbxMasqueSelect(TObject* ASender);
  int icmbxMasqueCalcItemWidth(forms::TWinControl* AControl, forms::TCanvas* ACnvs, int AIndex);
  void icmbxMasqueComboBoxDrawItem(forms::TWinControl* AControl, forms::TCanvas* ACnvs, int AIndex, int AItemWidth,
                                   int AItemHeight, const forms::TRect& ATxtRect, forms::TOwnerDrawState AState);
  void icmbxMasqueClosedBoxDrawItem(forms::TWinControl* AControl, forms::TCanvas* ACnvs, int AIndex, int AItemWidth,
                                    int AItemHeight, const forms::TRect& ATxtRect, forms::TOwnerDrawState AState);
  void NVSkinFormCreate(TObject* ASender);

 private:
  // The combo from the family's longest prefix down to the shortest the
  // address allows, ASelection chosen.
  void RemplirMasques(int32_t APrefixeMinimal, int32_t ASelection);
  void ActualiserPlage();
  // The field's in-place edit, left by Return or Tab (ATouche) with its text.
  bool SaisirAdresse(TNVPanelEdit* AChamp, String& ATexte, TypeToucheDeValidation& ATouche);

  TypeFamilleIp FFamilleBloc = fipAucune;
  TypeBlocIpv4 FBlocIpv4;
  TypeBlocIpv6 FBlocIpv6;
  TypeFamilleIp FFamillePlage = fipAucune;
  TypePlageIpv4 FPlageIpv4;
  TypePlageIpv6 FPlageIpv6;
  std::vector<String> FMasquesIpv4;
  std::vector<String> FMasquesIpv6;
  int FLargeurElementIpv4 = -1;
  int FLargeurElementIpv6 = -1;
};
