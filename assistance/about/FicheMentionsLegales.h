// "Mentions légales": the open-source components used in the maker's
// applications, one row each with its name and its licence beside it, both
// links when an address is known. The component table is constant; a mode
// chooses which rows a product lists. The window is fixed-size and modal.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "platform/core/ResString.h"

class TNVLabel;
class TNVSkinPanel;
class TNVButton;

// The close button of the assistance windows.
NV_RESOURCESTRING(ChainesStd_RS_Fermer, u"Fermer");
NV_RESOURCESTRING(Fiche_MentionsLegales_RS_Caption, u"Mentions légales");
NV_RESOURCESTRING(Fiche_MentionsLegales_RS_ExplicationGenerale1Composant,
                  u"Norvane utilise le composant suivant dans ses applications :");
NV_RESOURCESTRING(Fiche_MentionsLegales_RS_ExplicationProduit1Composant,
                  u"Dans %s, Norvane utilise le composant suivant :");
NV_RESOURCESTRING(Fiche_MentionsLegales_RS_ExplicationProduitMultiComposants,
                  u"Dans %s, Norvane utilise les composants suivants :");

// One component: its name, its home page, the licence shown (in brackets)
// and the licence's address.
struct TypeMentionLegale {
  const char16_t* Nom;
  const char16_t* UrlNom;
  const char16_t* Licence;
  const char16_t* UrlLicence;
};

inline constexpr int kNbMentionsLegales = 16;
const std::array<TypeMentionLegale, kNbMentionsLegales>& MentionsLegales();

// The rows a mode lists, as a mask (bit r + 1 for row r): modes 0 to 3 all
// rows (each product of the program carries the same components), any other
// mode none.
uint32_t MasqueMentionsLegales(int32_t AMode);
// The selected rows, in order.
std::vector<int> LignesMentionsLegales(uint32_t AMasque);
// The introductory sentence for that number of rows and product name.
String TexteExplicationMentionsLegales(size_t ANbLignes, StringView ANomProduit);

class TFicheMentionsLegales : public TNVSkinForm {
  NV_OBJET(TFicheMentionsLegales, TNVSkinForm);

 public:
  struct TypeLigneAffichee {
    TNVLabel* Nom = nullptr;
    String UrlNom;
    TNVLabel* Licence = nullptr;
    String UrlLicence;
  };

  explicit TFicheMentionsLegales(TComponent* AOwner);
  ~TFicheMentionsLegales() override;

  // Created without owner, prepared, shown modally, freed.
  static void AfficherMentionsLegales(int32_t AMode, StringView ANomProduit);

  void Preparer(int32_t AMode, StringView ANomProduit);

  const std::vector<TypeLigneAffichee>& Lignes() const { return FLignes; }
  uint32_t Masque() const { return FMasque; }
  bool Prepare() const { return FPrepare; }
  forms::TSize TailleContenu() const { return FTailleContenu; }
  TNVLabel* Explication() const { return LabelExplication; }
  TNVButton* BoutonFermer() const { return BtnFermer; }
  TNVSkinPanel* PanneauFermer() const { return PanelFermer; }

 protected:
  // Lays the window out before it shows (prepared with mode 0 when nobody did).
  void AvantAffichage() override;
  void DoShow() override;
  // A change of density measures and places the rows again.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  TNVLabel* CloneLabel(TNVLabel* AModele, int ALigne, const String& AUrl);
  void Disposer();
  void AjusterTaille();
  void LabelModeleClick(TObject* ASender);
  void LabelInfoModeleClick(TObject* ASender);

  TNVLabel* LabelExplication = nullptr;
  TNVLabel* LabelModele = nullptr;
  TNVLabel* LabelInfoModele = nullptr;
  TNVSkinPanel* PanelFermer = nullptr;
  TNVButton* BtnFermer = nullptr;

  std::vector<TypeLigneAffichee> FLignes;
  uint32_t FMasque = 0;
  String FNomProduit;
  forms::TSize FTailleContenu{0, 0};
  bool FPrepare = false;
};
