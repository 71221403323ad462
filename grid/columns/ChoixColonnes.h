// What the column chooser needs of a list: one descriptor per column
// (names, labels, visibility rules, cumul flags, picture, rank, sub-columns
// of a super-column), the order the chooser shows them in, and the
// interfaces of the chooser form, which the list companions build above the
// grid and register in `GInstanciateurFicheChoixColonne` at start-up (nil
// while no chooser is part of the program: the list then offers none).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "grid/columns/UtilitaireAffichageColonne.h"
#include "grid/core/TypesTransfertNorvane.h"
#include "platform/core/Delegate.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

class TObject;

namespace forms {
class TControl;
class TCustomForm;
class TPicture;
}  // namespace forms

struct TypeDescriptifColonne {
  String Nom;  // "Surcol_" and a number for a super-column
  String LibelleCourt;
  String LibelleLong;
  String Hint;
  bool Visible = false;
  bool ToujoursVisible = false;
  bool Fixe = false;
  bool Cachee = false;
  bool Cumulable = false;
  bool Cumulee = false;
  bool AvecImgPaletteCouleur = false;
  bool FixedRight = false;
  // A super-column made automatically: its names and labels follow its sub-columns.
  bool EstAutogen = false;
  forms::TPicture* Image = nullptr;  // not owned
  TypeInfoChar InfoArdelFont;
  forms::TColor Couleur = kCouleurNonDefinie;
  int32_t Rang = 0;
  int32_t IndexSurcolonne = 0;
  std::vector<TypeDescriptifColonne> Souscolonnes;

  static constexpr forms::TColor kCouleurNonDefinie = 0x1FFFFFFF;

  static TypeDescriptifColonne Create(StringView ANom, StringView ALibelleCourt, StringView ALibelleLong,
                                      StringView AHint, bool AVisible, bool AToujoursVisible, bool AFixe, int32_t ARang,
                                      int32_t AIndexSurcolonne);
  // A super-column whose first sub-column is APremiereSouscolonne.
  static TypeDescriptifColonne CreateSurcol(StringView ALibelle, const TypeDescriptifColonne& APremiereSouscolonne);
  // Appends a copy of the sub-column; the hints join as "H1 / H2" even when one is empty.
  void AjouterSouscolonne(const TypeDescriptifColonne& ASouscolonne);
};

class TUtilitaireDescriptifColonne {
 public:
  // The chooser's order: the fixed right columns last, then by rank, then the visible first.
  static void Trier(std::vector<TypeDescriptifColonne>& ADescriptifs);
  // The position of a name, -1 when absent.
  static int32_t IndexOfNomColonne(const std::vector<TypeDescriptifColonne>& ADescriptifs, StringView ANomColonne);
};

// A panel an owner adds to the chooser form.
struct IDecorateurChoixColonne : IInterface {
  NV_IID("{6C0D1E7A-3B52-4F8E-9A41-2E7B5C9D0F36}", IInterface);
  virtual forms::TControl* GetControle() = 0;
  // Whether the panel follows the choice.
  virtual bool AvecNotification() = 0;
  // The shown column names in order, and the cumul count.
  virtual void NotifierChoix(const std::vector<String>& ANoms, int32_t ANombreCumuls) = 0;
};

// The columns in the chosen order with their visibility.
using TListeColonnesChoisies = std::vector<std::pair<String, bool>>;

// The descriptors of the chooser's columns by name.
using TDescriptifsParNom = std::map<String, TypeDescriptifColonne>;
// The super-columns' descriptors by their number.
using TSurcolonnes = std::map<int32_t, TypeDescriptifColonne>;

// The chooser form; it lives as long as references to it exist.
struct IFicheCPChoixColonne : IInterface {
  NV_IID("{E1944340-5C6C-441F-BC61-A5F82ED3A27F}", IInterface);
  // Fills the displayed and hidden lists with the descriptors in the list's order. AAvecZeroCumul: 0
  // levels may be chosen; ANombreCumulsMax 0 hides the cumul definition and forces 0 levels;
  // ANbCumulables (1 to 8) bounds the levels offered; AAvecLibelleCourt: the short titles get a column.
  virtual void Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANbCumulables,
                           const String& ATitre, bool AAvecZeroCumul, int32_t ANombreCumuls, int32_t ANombreCumulsMax,
                           bool AAvecLibelleCourt) = 0;
  // Shows the button of default widths, bound to AAction.
  virtual void SetActionLargeursParDefaut(TDelegate<void()> AAction) = 0;
  // Nil leaves the form undecorated.
  virtual void SetDecorateur(IDecorateurChoixColonne* ADecorateur) = 0;
  virtual void RetirerDecorateur() = 0;
  // ---- list companions: the chooser's whole interface
  // Back to an empty choice, ready for another filling.
  virtual void Vider() = 0;
  // The grouping columns come from the descriptors' Cumulee flags instead of the first shown columns.
  virtual void SetModeCumulees(bool AValeur) = 0;
  virtual void SetAvecSurcolonnes(bool AValeur) = 0;
  virtual void SetSurcolonnes(const TSurcolonnes& ASurcolonnes, bool AAvecSurcolonnes) = 0;
  // Every column in display order with whether it is shown (hidden ones included).
  virtual TListeColonnesChoisies GetColonnes() = 0;
  // The shown columns' names, in the shown list's order.
  virtual std::vector<String> GetColonnesAffichees() = 0;
  // A copy of each descriptor with its new rank, visibility and grouping flag (super-columns give
  // their sub-columns).
  virtual std::vector<TypeDescriptifColonne> GetDescriptifs() = 0;
  virtual int32_t GetNombreCumuls() = 0;
  virtual int32_t GetNombreCumulsMax() = 0;
  virtual bool GetToutesFixes() = 0;
  // The column shown at data row ARow (from 1) of a side; empty past its rows.
  virtual String GetNomColonne(TypeListeSelection AZone, int32_t ARow) = 0;
  // The grouping columns, in level order.
  virtual const std::vector<String>& GetColonnesCumulees() = 0;
  virtual const TDescriptifsParNom& GetDescriptifsParNom() = 0;
  // The modal result (1: validated).
  virtual int32_t ShowModal() = 0;
  virtual bool GetModeCumulees() = 0;
};

struct IInstanciateurFicheChoixColonne : IInterface {
  NV_IID("{B606F973-F13D-4F22-A976-3F7368FEA518}", IInterface);
  // The chooser form owned by AOwner; it frees itself with its last reference.
  virtual RefPtr<IFicheCPChoixColonne> Instancier(forms::TCustomForm* AOwner) = 0;
  // ---- list companions: the chooser with one row per dynamic column source (nil: none offered)
  virtual RefPtr<IFicheCPChoixColonne> CreerDynamique(
      forms::TCustomForm* AOwner, const std::vector<RefPtr<IUtilitaireAffichageColonneDynamique>>& AUtilitaires) {
    static_cast<void>(AOwner);
    static_cast<void>(AUtilitaires);
    return nullptr;
  }
};

// Set at start-up by the list companions; nil: no chooser.
extern RefPtr<IInstanciateurFicheChoixColonne> GInstanciateurFicheChoixColonne;

// What the list tells its owner around the chooser: the default widths were asked for (the owner
// answers True when it applied them itself), the chooser is about to show, it was validated.
NV_ENUM(TActionPersoColonne, pcParDefaut, pcAvantModale, pcApresModale);
using TActionPersoColonneEvent = TDelegate<bool(TObject* ASender, TActionPersoColonne AAction)>;
