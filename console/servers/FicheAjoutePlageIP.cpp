/*
 * Dialog that enters IP addresses either as a block (first address and prefix) or as a range
 * (first and last address), each mode on its own panel. A validated address sets the family and
 * the block or range fields, then RemplirMasques or ActualiserPlage refreshes the controls and
 * enables OK. The caller may preset a block with InitialiserBlocIpv4 or InitialiserBlocIpv6 before
 * showing the dialog. After OK it calls AppliquerA, which adds the value of the selected mode to
 * the edited set, so the form must still exist at that point.
 */
#include "console/servers/FicheAjoutePlageIP.h"

#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "console/servers/EditionBlocsIp.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVListBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// Addresses may be IPv6 in full: 8 groups of 4 digits and 7 colons.
constexpr int32_t kLongueurMaxAdresseIp = 39;
// In pixels at 96 dpi; it is scaled to the current density where it is used.
constexpr int kMargeMasque = 5;

// Sets the first APrefixe bits, highest bit of each byte first. For 20, two bytes are filled and
// bits 0 to 3 of the third give 0xF0: 255.255.240.0.
String TexteMasqueIpv4(int32_t APrefixe) {
  TypeIpv4 masque{};
  for (int32_t i = 0; i < APrefixe; ++i) masque[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(0x80u >> (i % 8));
  return AdresseIpv4EnTexte(masque);
}

// The parts of an IPv4 item, split at ";".
std::vector<String> PartiesElementMasque(const String& AElement) {
  // At least one part comes back, the whole text when it has no ";", so callers can read the first
  // part without a test.
  std::vector<String> parties;
  size_t debut = 0;
  for (;;) {
    const size_t p = AElement.find(u';', debut);
    parties.push_back(AElement.substr(debut, p == String::npos ? String::npos : p - debut));
    if (p == String::npos) break;
    debut = p + 1;
  }
  return parties;
}

// The item's background painted and the font set, by its selected state.
void PreparerCanevasMasque(TNVComboBox* ACombo, TCanvas& ACnvs, const TRect& ARect, TOwnerDrawState AState) {
  ACnvs.Brush().Style = bsSolid;
  ACnvs.Brush().Color = AState.Contains(odSelected) ? clHighlight : ACombo->Color();
  ACnvs.FillRect(ARect);
  ACnvs.Font() = ACombo->Font();
  if (AState.Contains(odSelected)) ACnvs.Font().SetColor(clHighlightText);
  // Back to a clear brush once the background is filled, so that the text drawn next does not
  // paint a background of its own.
  ACnvs.Brush().Style = bsClear;
}

}  // namespace

std::vector<String> ElementsMasquesIpv4() {
  std::vector<String> elements;
  for (int32_t n = 0; n <= 32; ++n) {
    String e = u"/" + IntToStr(n) + u";" + TexteMasqueIpv4(n);
    switch (n) {
      case 0: e += u";" + LoadResString(SPlageIpToutes); break;
      case 8: e += u";" + LoadResString(SPlageIpClasseA); break;
      case 16: e += u";" + LoadResString(SPlageIpClasseB); break;
      case 24: e += u";" + LoadResString(SPlageIpClasseC); break;
      case 32: e += u";" + LoadResString(SPlageIpCetteAdresse); break;
      default: break;
    }
    elements.push_back(std::move(e));
  }
  return elements;
}

// Indexed by prefix length like the IPv4 list, but with the prefix alone: there is nothing to
// split when drawing.
std::vector<String> ElementsMasquesIpv6() {
  std::vector<String> elements;
  for (int32_t n = 0; n <= 128; ++n) elements.push_back(u"/" + IntToStr(n));
  return elements;
}

// Creates and places the controls first, then connects the handlers, and runs NVSkinFormCreate
// last because it writes to nearly all of these controls.
TFicheAjoutePlageIP::TFicheAjoutePlageIP(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetClientWidth(520);
  SetClientHeight(255);

  auto label = [this](TWinControl* AParent, int ALeft, int ATop) {
    auto* l = new TNVLabel(this);
    l->SetParent(AParent);
    l->SetAutoSize(true);
    l->SetLeft(ALeft);
    l->SetTop(ATop);
    return l;
  };
  auto champ = [this](TWinControl* AParent, int ALeft, int ATop, int AWidth) {
    auto* c = new TNVPanelEdit(this);
    c->SetParent(AParent);
    c->SetBounds(ALeft, ATop, AWidth, 20);
    c->SetShowHint(true);
    return c;
  };

  pnlBoutons = new TNVSkinPanel(this);
  pnlBoutons->SetParent(this);
  pnlBoutons->SetAlign(alBottom);
  pnlBoutons->SetHeight(36);
  btnOk = new TNVButton(this);
  btnOk->SetParent(pnlBoutons);
  btnOk->SetAlign(alRight);
  btnOk->SetAlignWithMargins(true);
  btnOk->Margins().SetBounds(4, 6, 8, 6);
  btnOk->SetWidth(80);
  btnOk->SetDefault(true);
  btnAnnuler = new TNVButton(this);
  btnAnnuler->SetParent(pnlBoutons);
  btnAnnuler->SetAlign(alRight);
  btnAnnuler->SetAlignWithMargins(true);
  btnAnnuler->Margins().SetBounds(4, 6, 4, 6);
  btnAnnuler->SetWidth(80);
  btnAnnuler->SetLeft(0);
  btnAnnuler->SetCancel(true);

  // The mode panels share the client area between the radio buttons and the buttons.
  pnlModes = new TNVSkinPanel(this);
  pnlModes->SetParent(this);
  pnlModes->SetAlign(alTop);
  pnlModes->SetHeight(36);
  irdbtnConfigMasque = new TNVRadioButton(this);
  irdbtnConfigMasque->SetParent(pnlModes);
  irdbtnConfigMasque->SetBounds(12, 10, 90, 20);
  irdbtnConfigPlage = new TNVRadioButton(this);
  irdbtnConfigPlage->SetParent(pnlModes);
  irdbtnConfigPlage->SetBounds(irdbtnConfigMasque->Left() + irdbtnConfigMasque->Width() + 5, 10, 90, 20);

  pnlConfigMasque = new TNVSkinPanel(this);
  pnlConfigMasque->SetParent(this);
  pnlConfigMasque->SetAlign(alClient);
  lblInformationsBloc = label(pnlConfigMasque, 12, 4);
  lblAdresseDebut = label(pnlConfigMasque, 24, 28);
  NVPanelEditIPDebut = champ(pnlConfigMasque, 24, 46, 270);
  lblBarre = label(pnlConfigMasque, 302, 49);
  lblMasque = label(pnlConfigMasque, 316, 28);
  icmbxMasque = new TNVComboBox(this);
  icmbxMasque->SetParent(pnlConfigMasque);
  icmbxMasque->SetStyle(csOwnerDrawFixed);
  icmbxMasque->SetBounds(316, 46, 180, 20);
  // Closed until an address is validated, since the prefixes offered depend on that address.
  icmbxMasque->SetEnabled(false);
  lblIndicationPlageAutorisee = new TNVLabel(this);
  lblIndicationPlageAutorisee->SetParent(pnlConfigMasque);
  lblIndicationPlageAutorisee->SetAutoSize(false);
  lblIndicationPlageAutorisee->SetWordWrap(true);
  lblIndicationPlageAutorisee->SetBounds(24, 80, 472, 40);
  lblIndicationPlageAutorisee->SetVisible(false);

  pnlConfigPlage = new TNVSkinPanel(this);
  pnlConfigPlage->SetParent(this);
  pnlConfigPlage->SetAlign(alClient);
  lblInformationsPlage = label(pnlConfigPlage, 12, 4);
  lblPlageDebut = label(pnlConfigPlage, 24, 28);
  NVPanelEditPlageDebut = champ(pnlConfigPlage, 24, 46, 230);
  lblPlageFin = label(pnlConfigPlage, 266, 28);
  NVPanelEditPlageFin = champ(pnlConfigPlage, 266, 46, 230);
  // The last address opens once ActualiserPlage has a range to show, so in an empty dialog the
  // first address is entered first.
  NVPanelEditPlageFin->SetEnabled(false);
  lblPlagesAutorisees = label(pnlConfigPlage, 24, 76);
  lblPlagesAutorisees->SetVisible(false);
  ilstbxMasquesAAjouter = new TNVListBox(this);
  ilstbxMasquesAAjouter->SetParent(pnlConfigPlage);
  ilstbxMasquesAAjouter->SetBounds(24, 94, 472, 84);
  // Hidden, like its title, until there is a range to convert.
  ilstbxMasquesAAjouter->SetVisible(false);

  irdbtnConfigMasque->OnClick = TNotifyEvent(this, &TFicheAjoutePlageIP::RadioConfigClick);
  irdbtnConfigPlage->OnClick = TNotifyEvent(this, &TFicheAjoutePlageIP::RadioConfigClick);
  NVPanelEditIPDebut->OnClick = TNotifyEvent(this, &TFicheAjoutePlageIP::NVPanelEditIPDebutClick);
  NVPanelEditPlageDebut->OnClick = TNotifyEvent(this, &TFicheAjoutePlageIP::NVPanelEditPlageClick);
  NVPanelEditPlageFin->OnClick = TNotifyEvent(this, &TFicheAjoutePlageIP::NVPanelEditPlageClick);
  icmbxMasque->OnSelect = TNotifyEvent(this, &TFicheAjoutePlageIP::icmbxMasqueSelect);
  icmbxMasque->OnCalcItemWidth = TNVCalcItemWidth(this, &TFicheAjoutePlageIP::icmbxMasqueCalcItemWidth);
  icmbxMasque->OnComboBoxDrawItem = TNVDrawItem(this, &TFicheAjoutePlageIP::icmbxMasqueComboBoxDrawItem);
  icmbxMasque->OnClosedBoxDrawItem = TNVDrawItem(this, &TFicheAjoutePlageIP::icmbxMasqueClosedBoxDrawItem);
  btnOk->OnClick = TNotifyEvent(this, &TFicheAjoutePlageIP::btnOkClick);
  btnAnnuler->OnClick = TNotifyEvent(this, &TFicheAjoutePlageIP::btnAnnulerClick);
  // Called directly, with no event behind it; the captions, mask lists and opening mode are set
  // there.
  NVSkinFormCreate(this);
}

void TFicheAjoutePlageIP::NVSkinFormCreate(TObject*) {
  // Built once here; RemplirMasques then copies the permitted part into the combo box each time
  // the address changes.
  FMasquesIpv4 = ElementsMasquesIpv4();
  FMasquesIpv6 = ElementsMasquesIpv6();
  SetCaption(LoadResString(SPlageIpTitre));
  irdbtnConfigMasque->SetCaption(LoadResString(SPlageIpParBloc));
  irdbtnConfigPlage->SetCaption(LoadResString(SPlageIpParPlage));
  // Placed once the first one has taken its caption's width.
  irdbtnConfigPlage->SetLeft(irdbtnConfigMasque->Left() + irdbtnConfigMasque->Width() + 5);
  lblInformationsBloc->SetCaption(LoadResString(SPlageIpSaisirBloc));
  lblAdresseDebut->SetCaption(LoadResString(SPlageIpPremiereDuBloc));
  NVPanelEditIPDebut->SetHint(LoadResString(SPlageIpHintPremiereDuBloc));
  lblBarre->SetCaption(u"/");
  lblMasque->SetCaption(LoadResString(SPlageIpMasque));
  lblInformationsPlage->SetCaption(LoadResString(SPlageIpSaisirPlage));
  lblPlageDebut->SetCaption(LoadResString(SPlageIpPremiereDeLaPlage));
  NVPanelEditPlageDebut->SetHint(LoadResString(SPlageIpHintPremiereDeLaPlage));
  lblPlageFin->SetCaption(LoadResString(SPlageIpDerniereDeLaPlage));
  lblPlagesAutorisees->SetCaption(LoadResString(SPlageIpConvertie));
  btnOk->SetCaption(LoadResString(SPlageIpValider));
  btnAnnuler->SetCaption(LoadResString(SPlageIpAnnuler));
  for (TNVLabel* l : {lblAdresseDebut, lblMasque, lblPlageDebut, lblPlageFin}) {
    TFontStyles s = l->Font().Style();
    s.Include(fsItalic);
    l->Font().SetStyle(s);
  }
  irdbtnConfigMasque->SetChecked(true);
  // Called explicitly so that the panels and the OK button match the opening mode even if
  // SetChecked raises no click.
  RadioConfigClick(irdbtnConfigMasque);
}

// Shows the panel of the checked mode and turns OK off. In range mode ActualiserPlage turns it on
// again when an address family is already known.
void TFicheAjoutePlageIP::RadioConfigClick(TObject*) {
  btnOk->SetEnabled(false);
  const bool bloc = irdbtnConfigMasque->Checked();
  pnlConfigMasque->SetVisible(bloc);
  pnlConfigPlage->SetVisible(!bloc);
  if (!bloc) ActualiserPlage();
}

bool TFicheAjoutePlageIP::SaisirAdresse(TNVPanelEdit* AChamp, String& ATexte, TypeToucheDeValidation& ATouche) {
  // The caption is the address last accepted, so a new entry starts from it, and an abandoned one
  // leaves it displayed.
  ATexte = AChamp->Caption();
  ATouche = tvAucune;
  // Tab leaves the field with its address taken, as Return does.
  return SaisirTexteSurControle(AChamp, kLongueurMaxAdresseIp, true, false, &ValidationParRetourOuTabulation, ATouche,
                                ATexte);
}

void TFicheAjoutePlageIP::RemplirMasques(int32_t APrefixeMinimal, int32_t ASelection) {
  const bool v4 = FFamilleBloc == fipIpv4;
  const std::vector<String>& elements = v4 ? FMasquesIpv4 : FMasquesIpv6;
  const int32_t maximum = v4 ? 32 : 128;
  icmbxMasque->Items().BeginUpdate();
  icmbxMasque->Items().Clear();
  for (int32_t n = maximum; n >= APrefixeMinimal; --n) icmbxMasque->Items().Add(elements[static_cast<size_t>(n)]);
  icmbxMasque->Items().EndUpdate();
  // The clamp keeps the item within those offered: with IPv4 and a minimum of 22, a selection of
  // 24 gives item 8, and one of 16 is raised to 22, item 10.
  icmbxMasque->SetItemIndex(maximum - std::clamp(ASelection, APrefixeMinimal, maximum));
  icmbxMasque->SetEnabled(true);
  icmbxMasque->SetHint(LoadResString(SPlageIpHintMasque));
  icmbxMasque->SetShowHint(true);
  btnOk->SetEnabled(true);
  lblIndicationPlageAutorisee->SetVisible(true);
  // Called by hand so that the block and its description follow the selection made above.
  icmbxMasqueSelect(icmbxMasque);
}

// Takes the first address of a block, trying IPv4 and then IPv6. An abandoned or invalid entry
// leaves the previous family, block and caption in place.
void TFicheAjoutePlageIP::NVPanelEditIPDebutClick(TObject*) {
  String texte;
  TypeToucheDeValidation touche = tvAucune;
  if (!SaisirAdresse(NVPanelEditIPDebut, texte, touche)) return;
  texte = Trim(texte);
  TypeIpv4 a4{};
  TypeIpv6 a6{};
  if (TexteEnAdresseIpv4(texte, a4)) {
    // The family comes before RemplirMasques, which picks its list and its maximum length from it.
    FFamilleBloc = fipIpv4;
    FFamillePlage = fipIpv4;
    NVPanelEditIPDebut->SetCaption(AdresseIpv4EnTexte(a4));
    // Starts as the address alone, /32; the call below selects the same length, and the user can
    // then widen the block.
    FBlocIpv4 = CreerBlocIpv4(a4, 32);
    RemplirMasques(PrefixeMinimalIpv4(a4), 32);
  } else if (TexteEnAdresseIpv6(texte, a6)) {
    FFamilleBloc = fipIpv6;
    FFamillePlage = fipIpv6;
    NVPanelEditIPDebut->SetCaption(AdresseIpv6EnTexte(a6, 2));
    // As for IPv4, with /128 as the single address.
    FBlocIpv6 = CreerBlocIpv6(a6, 128);
    RemplirMasques(PrefixeMinimalIpv6(a6), 128);
  } else {
    AfficherInformation(LoadResString(SPlageIpAdresseInvalide));
    return;
  }
  // Tab goes on to the mask, as it does between fields.
  if (touche == tvTabulationAvant && icmbxMasque->CanFocus()) icmbxMasque->SetFocus();
}

void TFicheAjoutePlageIP::icmbxMasqueSelect(TObject*) {
  const int i = icmbxMasque->ItemIndex();
  // Without a selected item there is no prefix to read, so the block stays as it is.
  if (i < 0) return;
  if (FFamilleBloc == fipIpv4) {
    // Item 0 is /32, so item 8 is /24. The start can be reused from one choice to the next because
    // only prefixes whose block begins at that address are offered.
    FBlocIpv4 = CreerBlocIpv4(FBlocIpv4.Plage.Debut, 32 - i);
    lblIndicationPlageAutorisee->SetCaption(IndicationBlocIpv4(FBlocIpv4));
  } else if (FFamilleBloc == fipIpv6) {
    // Same rule from 128: item 64 is /64.
    FBlocIpv6 = CreerBlocIpv6(FBlocIpv6.Plage.Debut, 128 - i);
    lblIndicationPlageAutorisee->SetCaption(IndicationBlocIpv6(FBlocIpv6));
  }
}

// Serves both ends of the range. The address entered is kept as it is, and the other end moves
// when needed, so that both have the same family and the first never exceeds the last.
void TFicheAjoutePlageIP::NVPanelEditPlageClick(TObject* ASender) {
  auto* champ = static_cast<TNVPanelEdit*>(ASender);
  String texte;
  TypeToucheDeValidation touche = tvAucune;
  if (!SaisirAdresse(champ, texte, touche)) return;
  texte = Trim(texte);
  const bool debut = champ == NVPanelEditPlageDebut;
  TypeIpv4 a4{};
  TypeIpv6 a6{};
  if (TexteEnAdresseIpv6(texte, a6)) {
    // Must be read before the family is overwritten on the next line. It is false for the first
    // address entered, so both ends then take that address.
    const bool memeFamille = FFamillePlage == fipIpv6;
    FFamillePlage = fipIpv6;
    if (debut) {
      FPlageIpv6.Debut = a6;
      if (!memeFamille || ComparerIpv6(FPlageIpv6.Fin, a6) < 0) FPlageIpv6.Fin = a6;
    } else {
      FPlageIpv6.Fin = a6;
      if (!memeFamille || ComparerIpv6(FPlageIpv6.Debut, a6) > 0) FPlageIpv6.Debut = a6;
    }
  } else if (TexteEnAdresseIpv4(texte, a4)) {
    const bool memeFamille = FFamillePlage == fipIpv4;
    FFamillePlage = fipIpv4;
    if (debut) {
      FPlageIpv4.Debut = a4;
      if (!memeFamille || ComparerIpv4(FPlageIpv4.Fin, a4) < 0) FPlageIpv4.Fin = a4;
    } else {
      FPlageIpv4.Fin = a4;
      if (!memeFamille || ComparerIpv4(FPlageIpv4.Debut, a4) > 0) FPlageIpv4.Debut = a4;
    }
  } else {
    AfficherInformation(LoadResString(SPlageIpAdresseInvalide));
    return;
  }
  // Rewrites both captions from the stored range, which also shows an end that was moved.
  ActualiserPlage();
}

void TFicheAjoutePlageIP::ActualiserPlage() {
  // No address has been accepted yet: the list stays hidden and OK stays off.
  if (FFamillePlage == fipAucune) return;
  ilstbxMasquesAAjouter->Items().BeginUpdate();
  ilstbxMasquesAAjouter->Items().Clear();
  if (FFamillePlage == fipIpv4) {
    NVPanelEditPlageDebut->SetCaption(AdresseIpv4EnTexte(FPlageIpv4.Debut));
    NVPanelEditPlageFin->SetCaption(AdresseIpv4EnTexte(FPlageIpv4.Fin));
    // The list is a preview of the range as CIDR blocks. AppliquerA adds the range itself and does
    // not read these items.
    for (const TypeBlocIpv4& b : PlageIpv4EnBlocs(FPlageIpv4)) ilstbxMasquesAAjouter->Items().Add(BlocIpv4EnTexte(b));
  } else {
    NVPanelEditPlageDebut->SetCaption(AdresseIpv6EnTexte(FPlageIpv6.Debut, 2));
    NVPanelEditPlageFin->SetCaption(AdresseIpv6EnTexte(FPlageIpv6.Fin, 2));
    for (const TypeBlocIpv6& b : PlageIpv6EnBlocs(FPlageIpv6))
      ilstbxMasquesAAjouter->Items().Add(BlocIpv6EnTexte(b, 2));
  }
  ilstbxMasquesAAjouter->Items().EndUpdate();
  ilstbxMasquesAAjouter->SetVisible(true);
  lblPlagesAutorisees->SetVisible(true);
  btnOk->SetEnabled(true);
  // From here on either end can be changed, as NVPanelEditPlageClick keeps them in order.
  NVPanelEditPlageFin->SetEnabled(true);
  NVPanelEditPlageFin->SetHint(LoadResString(SPlageIpHintDerniereDeLaPlage));
}

// Presets both modes with the block, so that switching to range mode shows the same addresses. The
// radio buttons are not touched: the dialog opens in the block mode chosen at creation.
void TFicheAjoutePlageIP::InitialiserBlocIpv4(const TypeBlocIpv4& ABloc) {
  FFamilleBloc = fipIpv4;
  FFamillePlage = fipIpv4;
  // Needed before RemplirMasques, which ends by computing the block again from this start and the
  // selected prefix.
  FBlocIpv4 = ABloc;
  FPlageIpv4 = ABloc.Plage;
  NVPanelEditIPDebut->SetCaption(AdresseIpv4EnTexte(ABloc.Plage.Debut));
  // The block's own length is selected, so the recomputed block equals the given one: a /24
  // becomes item 8.
  RemplirMasques(PrefixeMinimalIpv4(ABloc.Plage.Debut), ABloc.NombreBits);
  NVPanelEditPlageDebut->SetCaption(AdresseIpv4EnTexte(ABloc.Plage.Debut));
  NVPanelEditPlageFin->SetCaption(AdresseIpv4EnTexte(ABloc.Plage.Fin));
}

// Same order as for IPv4: family and block first, then the masks that depend on them.
void TFicheAjoutePlageIP::InitialiserBlocIpv6(const TypeBlocIpv6& ABloc) {
  FFamilleBloc = fipIpv6;
  FFamillePlage = fipIpv6;
  FBlocIpv6 = ABloc;
  FPlageIpv6 = ABloc.Plage;
  NVPanelEditIPDebut->SetCaption(AdresseIpv6EnTexte(ABloc.Plage.Debut, 2));
  RemplirMasques(PrefixeMinimalIpv6(ABloc.Plage.Debut), ABloc.NombreBits);
  NVPanelEditPlageDebut->SetCaption(AdresseIpv6EnTexte(ABloc.Plage.Debut, 2));
  NVPanelEditPlageFin->SetCaption(AdresseIpv6EnTexte(ABloc.Plage.Fin, 2));
}

// Reads only the mode that is checked, so a value entered in the other one is ignored; without a
// known family nothing is added. It changes the ranges of AEdition, and the caller rebuilds the
// blocks and texts.
void TFicheAjoutePlageIP::AppliquerA(TypeEditionBlocsIp& AEdition) {
  if (irdbtnConfigMasque->Checked()) {
    if (FFamilleBloc == fipIpv4)
      AEdition.AjouterPlage(FBlocIpv4.Plage);
    else if (FFamilleBloc == fipIpv6)
      AEdition.AjouterPlage(FBlocIpv6.Plage);
  } else if (FFamillePlage == fipIpv4) {
    AEdition.AjouterPlage(FPlageIpv4);
  } else if (FFamillePlage == fipIpv6) {
    AEdition.AjouterPlage(FPlageIpv6);
  }
}

// Only ends the modal loop; the caller reads the entered value afterwards through AppliquerA.
void TFicheAjoutePlageIP::btnOkClick(TObject*) { SetModalResult(mrOk); }

void TFicheAjoutePlageIP::btnAnnulerClick(TObject*) { SetModalResult(mrCancel); }

// Width of the drop-down items, measured once per family and then kept; a negative field means not
// measured yet.
int TFicheAjoutePlageIP::icmbxMasqueCalcItemWidth(TWinControl*, TCanvas* ACnvs, int) {
  const int ppi = icmbxMasque->CurrentPPI();
  if (FFamilleBloc == fipIpv6) {
    if (FLargeurElementIpv6 < 0) FLargeurElementIpv6 = MulDiv(kMargeMasque, ppi, 96) + ACnvs->TextWidth(u"/128");
    return FLargeurElementIpv6;
  }
  if (FLargeurElementIpv4 < 0) {
    int libelle = 0;
    // The label column takes the widest of these texts, measured with the canvas's current font.
    for (const String& s : {LoadResString(SPlageIpCetteAdresse), LoadResString(SPlageIpClasseA),
                            LoadResString(SPlageIpClasseB), LoadResString(SPlageIpClasseC)})
      libelle = std::max(libelle, ACnvs->TextWidth(s));
    // Margin, prefix column, mask column, then label. The two sample texts are the ones
    // icmbxMasqueComboBoxDrawItem uses to place its columns; change them in both places, or the
    // labels may no longer fit.
    FLargeurElementIpv4 = MulDiv(kMargeMasque, ppi, 96) + ACnvs->TextWidth(u"/32   ") +
                          ACnvs->TextWidth(u"255.255.255.255   ") + libelle;
  }
  return FLargeurElementIpv4;
}

// Draws an item of the open list: IPv6 as a single text, IPv4 in three aligned columns.
void TFicheAjoutePlageIP::icmbxMasqueComboBoxDrawItem(TWinControl*, TCanvas* ACnvs, int AIndex, int, int,
                                                      const TRect& ATxtRect, TOwnerDrawState AState) {
  if (AIndex < 0 || AIndex >= icmbxMasque->Items().Count()) return;
  PreparerCanevasMasque(icmbxMasque, *ACnvs, ATxtRect, AState);
  const String element = icmbxMasque->Items()[AIndex];
  // The margin of 5 becomes 10 at 192 dpi.
  const int x = ATxtRect.Left + MulDiv(kMargeMasque, icmbxMasque->CurrentPPI(), 96);
  const int y = ATxtRect.Top + (ATxtRect.Height() - ACnvs->TextHeight(u"/")) / 2;
  if (FFamilleBloc != fipIpv4) {
    ACnvs->TextOut(x, y, element);
    return;
  }
  const std::vector<String> parties = PartiesElementMasque(element);
  // Columns start after the widest prefix and mask, not after the item's own text, so they line up
  // from one row to the next.
  const int xMasque = x + ACnvs->TextWidth(u"/32   ");
  const int xLibelle = xMasque + ACnvs->TextWidth(u"255.255.255.255   ");
  ACnvs->TextOut(x, y, parties[0]);
  if (parties.size() > 1) ACnvs->TextOut(xMasque, y, parties[1]);
  // Most prefixes have no label and stop at the mask.
  if (parties.size() > 2) ACnvs->TextOut(xLibelle, y, parties[2]);
}

// Draws the selected item in the closed box, where only the prefix is shown: "/24" and not its
// mask or label.
void TFicheAjoutePlageIP::icmbxMasqueClosedBoxDrawItem(TWinControl*, TCanvas* ACnvs, int AIndex, int, int,
                                                       const TRect& ATxtRect, TOwnerDrawState AState) {
  if (AIndex < 0 || AIndex >= icmbxMasque->Items().Count()) return;
  PreparerCanevasMasque(icmbxMasque, *ACnvs, ATxtRect, AState);
  const String element = icmbxMasque->Items()[AIndex];
  // IPv6 items hold nothing but the prefix, so they need no splitting.
  const String texte = FFamilleBloc == fipIpv4 ? PartiesElementMasque(element)[0] : element;
  const int y = ATxtRect.Top + (ATxtRect.Height() - ACnvs->TextHeight(texte)) / 2;
  ACnvs->TextOut(ATxtRect.Left + MulDiv(kMargeMasque, icmbxMasque->CurrentPPI(), 96), y, texte);
}
