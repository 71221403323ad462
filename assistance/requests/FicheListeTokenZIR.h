// The temporary accesses granted to the maker's support service, listed in a
// modal window (kind of account, name, first name, end of validity) where the
// user marks some of them revoked. The window knows nothing of where the
// accesses are kept: a token manager fills its table, and applies the marks
// only when the user validates (`AfficherListeTokenZIR`).
#pragma once

#include <cstdint>

#include "controls/forms/NVSkinForm.h"
#include "platform/core/DateTime.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/CurseurTri.h"
#include "grid/tables/XiTableAffListe.h"
#include "platform/core/ResString.h"

class TNVSkinListe;
class TNVSkinPanel;
class TNVButton;
class TActionList;
class TAction;

NV_RESOURCESTRING(Fiche_ListeTokenZIR_RS_TitreListeTokenZIR,
                  u"Accès temporaires en cours donnés au services d'assistance d'Norvane");
NV_RESOURCESTRING(Fiche_ListeTokenZIR_RS_Valider, u"&Valider");
NV_RESOURCESTRING(Fiche_ListeTokenZIR_RS_Annuler, u"&Annuler");
NV_RESOURCESTRING(Fiche_ListeTokenZIR_RS_SupprimerLaSelection, u"Supprimer la sélection");
NV_RESOURCESTRING(Fiche_ListeTokenZIR_RS_Genre, u"Genre");
NV_RESOURCESTRING(Fiche_ListeTokenZIR_RS_Nom, u"Nom");
NV_RESOURCESTRING(Fiche_ListeTokenZIR_RS_Prenom, u"Prénom");
NV_RESOURCESTRING(Fiche_ListeTokenZIR_RS_Validite, u"Validité");

// One access.
struct TypeTokenZIR {
  enum TypeStatut : uint8_t { intact, modifie, supprime };
  NV_FIELDS(TypeTokenZIR, (Statut, uint8_t), (Visible, bool), (ChampTri, int32_t), (Numero, uint32_t),
            (GenreRessource, String), (Nom, String), (Prenom, String), (DateFinValidite, TDateTime),
            (NbUtilisations, int32_t))
};

// The rows: the visible accesses, in the order of the sort column.
class TTableAffTokenZIR : public TXiTableAffListe<TypeTokenZIR> {
  NV_CLASSE(TTableAffTokenZIR, TXiTableAffListe<TypeTokenZIR>);

 public:
  // The columns; their names are these value names.
  enum TypeColonneListe : uint8_t { colGenre, colNom, colPrenom, colValidite };
  static String NomTypeColonneListe(TypeColonneListe AColonne);

  TTableAffTokenZIR();

  TypeColonneListe ColonneTri() const { return FColonneTri; }
  // The direction is sort key 1's (+1 ascending, -1 descending).
  void SetTri(TypeColonneListe AColonne, int8_t ASens);
  int32_t NbSupprimes() const { return FNbSupprimes; }
  int32_t NbModifies() const { return FNbModifies; }
  void SetNbSupprimes(int32_t AValeur) { FNbSupprimes = AValeur; }
  void SetNbModifies(int32_t AValeur) { FNbModifies = AValeur; }

  int32_t ComparerLignes(const TypeTokenZIR& A, const TypeTokenZIR& B) override;
  bool EstVisibleLigne(uint32_t, const TypeTokenZIR& ALigne) override { return ALigne.Visible; }

 private:
  TypeColonneListe FColonneTri = colValidite;
  int8_t FSens = 1;
  int32_t FNbSupprimes = 0;
  int32_t FNbModifies = 0;
};

struct IGestionnaireListeTokenZIR : IInterface {
  NV_IID("{AA3AF4F6-681B-423D-9E85-857E78E80193}", IInterface);
  // One article per current access; only the visible ones are listed.
  virtual void Remplir(TTableAffTokenZIR* ATable) = 0;
  // Revokes the accesses marked deleted.
  virtual void Appliquer(TTableAffTokenZIR* ATable) = 0;
  // Whether accesses can be revoked at all.
  virtual bool PermetRevocation() = 0;
};

class TFicheListeTokenZIR;

class TInfoColonneToken : public TInfoColonne {
  NV_OBJET(TInfoColonneToken, TInfoColonne);

 public:
  TInfoColonneToken(TTableAffTokenZIR::TypeColonneListe AType, TTableAffTokenZIR* ATableAff, TFicheListeTokenZIR* AFiche);
  // Shaded by the row's parity in the display order.
  bool GetInfosCell(uint32_t ANumero, TListOstraDrawState& AEtat, TypeInfosCell& AInfos) override;

 private:
  TTableAffTokenZIR::TypeColonneListe FType;
  TTableAffTokenZIR* FTableAff;
};

class TFicheListeTokenZIR : public TNVSkinForm {
  NV_OBJET(TFicheListeTokenZIR, TNVSkinForm);

 public:
  explicit TFicheListeTokenZIR(forms::TComponent* AOwner);
  ~TFicheListeTokenZIR() override;

  void SetGestionnaire(IGestionnaireListeTokenZIR* AGestionnaire);
  TTableAffTokenZIR* TableAff() const { return FTableAff; }

  // Every row of the selection marked deleted: it leaves the list at once.
  void SupprimerSelection(TObject* ASender);
  void ActionSupprimerSelectionUpdate(TObject* ASender);
  void ListeTokenZIRSurTrierColonnes(TObject* ASender, TypeTrisChanges ATris);
  // The index again, the rows, and "Annuler" enabled once something was marked.
  void Rafraichir();

  TNVSkinListe* ListeTokenZIR = nullptr;
  TNVSkinPanel* PanelBouton = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVButton* BtnAnnuler = nullptr;
  TActionList* ActionSupprimer = nullptr;
  TAction* ActionSupprimerSelection = nullptr;

 protected:
  void DoShow() override;
  void DoClose(forms::TCloseAction& AAction) override;
  void Resize() override;

 private:
  TTableAffTokenZIR* FTableAff = nullptr;
  RefPtr<IGestionnaireListeTokenZIR> FGestionnaire;
};

// Shows the window over the main form with the manager's accesses; on
// "Valider" the manager applies the marks. True when they were applied.
bool AfficherListeTokenZIR(IGestionnaireListeTokenZIR* AGestionnaire);
