// The developer's viewer of the article table behind a list, "Contenu de la
// table xi": every article, all fields as text, the article number first;
// sorted by any column (equal values by article number), searched by typing,
// the grouping rows of the calling list highlighted. The skinned list opens
// it from its table-viewer button through the process-wide factory
// (`TInstanciateurVisualisateurTableAffXi`), which opens nothing unless the
// developer options are on.
//
// - The viewer shows the table as it was when opened.
// - One position is shared by every viewer of the process: the next opens
//   where the last one was closed.
// - At most 900 x 700 pixels of client area, whatever the table's size.
#pragma once

#include <memory>

#include "controls/forms/NVSkinForm.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/CurseurTri.h"
#include "grid/panel/VisuTableAff.h"
#include "platform/core/ResString.h"

class TNVSkinListe;
class TNVLabel;
class TTableAffDebug;
class TCustomXi;
struct IInterfaceurListe;
class TMenuItem;

NV_RESOURCESTRING(SContenuTableXi, u"Contenu de la table xi");
NV_RESOURCESTRING(SRechercherDansListeAppelante, u"Rechercher et trouver dans liste appelante");
NV_RESOURCESTRING(SPasDInterfaceurListe,
                  u"La table d'affichage de cette liste n'implémente pas IInterfaceurListe");
NV_RESOURCESTRING(SPasDeGetCustomXi, u"La table d'affichage de cette liste n'implemente pas IGetCustomXi");
NV_RESOURCESTRING(SFXiNonAssigne, u"Attention ! FXi de l'interfaceur n'est pas assigné !");
NV_RESOURCESTRING(SIndexAffichageNecessaire,
                  u"Il faut déclarer un index affichage (SetChamps ou SetIndexAffichage) pour bénéficier de la "
                  u"résolution numéro/rang");
NV_RESOURCESTRING(SArticleNonVisible, u"L'article n'est pas visible dans la liste");
NV_RESOURCESTRING(SPasDIndexAffichage,
                  u"Il n'y a aucun index affichage défini dans la TXiTableAffListe : utiliser SetChamps ou "
                  u"SetIndexAffichage depuis la table pour en déclarer un.\r\n\r\nLa liste se sert de l'index "
                  u"affichage pour\r\n- résoudre les rangs/numéros\r\n- translater la sélection sur changement de "
                  u"tri\r\n- fiabiliser la sélection sur des opérations de stats/export/recherche\r\n- proposer des "
                  u"commandes de clavier plus précises");

// Whether the developer aids are offered: the debug option of the products
// or the controls' structure spy of the library options.
bool OptionsDeveloppeurActives();

// One column of the viewer: the text of its column for the row's article.
class TInfoColonneDebug : public TAbstractInfoColonne {
  NV_OBJET(TInfoColonneDebug, TAbstractInfoColonne);

 public:
  TInfoColonneDebug(TTableAffDebug* ATableAff, IInterfaceurListe* AInterfaceurAppelant, int32_t AColonne);
  static TInfoColonneDebug* CreateDebug(TTableAffDebug* ATableAff, IInterfaceurListe* AInterfaceurAppelant,
                                        int32_t AColonne) {
    return new TInfoColonneDebug(ATableAff, AInterfaceurAppelant, AColonne);
  }
  // A grouping row of the calling list shows bold, in black.
  bool GetInfosCell(uint32_t ANumero, TListOstraDrawState& AEtat, TypeInfosCell& AInfos) override;

 private:
  IInterfaceurListe* FInterfaceurAppelant;
  TTableAffDebug* FTableAffichage;
  int32_t FColonne;
};

class TXiOverview : public TComposantAvecInterfaces<TNVSkinForm, IFicheVisuTableAff> {
  NV_OBJET(TXiOverview, TNVSkinForm);

 public:
  // Placed at the shared position (the given one when none is shared yet);
  // not shown. Its destruction leaves its position to the next viewer.
  TXiOverview(forms::TComponent* AOwner, forms::TPoint APosition, TCustomXi* AXi, IInterfaceurListe* AInterfaceur,
              IHandlerEventFicheVisuTableAff* AListeAppelante, bool ANonModal);
  ~TXiOverview() override;

  // Shows the form: without waiting when non-modal, modally otherwise.
  void Afficher();

  // IFicheVisuTableAff
  forms::TCustomForm* Fiche() override { return this; }
  void AfficherArticle(uint32_t ANumero) override { SelectionnerArticle(ANumero); }
  // The row of that article becomes the current one, alone selected, in view.
  void SelectionnerArticle(uint32_t ANumero);

  TNVSkinListe* ListeValeurs() const { return FListeValeurs; }
  TNVLabel* LBlPasDIndex() const { return FLBlPasDIndex; }
  TTableAffDebug* TableAff() const { return FTable.get(); }
  ::TMenuItem* MenuItemListeOrigine() const { return FMenuItemListeOrigine; }
  uint32_t NumeroMenu() const { return FNumeroMenu; }

  // Client height: the rows and titles (and the label), at most 700; client
  // width: the columns, at most 900.
  void PreparerAffichage();
  // The list's sort key 1 chose a column: the table sorts by it.
  void ListeValeursSurTrierColonnes(TObject* ASender, TypeTrisChanges ATris);
  // Type-ahead in the sort column, as the program's ordered lists search: the
  // display row of the first article whose value begins with the text, else
  // of the first one after the text in the order shown (where the text would
  // stand), else of the last one of the order.
  int32_t ListeValeursSurParseur(TObject* ASender, const String& ATexte);
  void ListeValeursPostResize(TObject* ASender);
  // Before the context menu: the item shows for a selected article.
  void ListeValeursInitBeforePopup(TObject* ASender);
  // Brings the calling list to the remembered article.
  void MenuItemListeOrigineClick(TObject* ASender);

  // The position shared by the viewers (-65535, -65535: none yet).
  static forms::TPoint PositionPartagee();
  static void OublierPositionPartagee();

 private:
  std::unique_ptr<TTableAffDebug> FTable;
  IInterfaceurListe* FInterfaceurAppelant = nullptr;
  RefPtr<IHandlerEventFicheVisuTableAff> FListeAppelante;
  TNVSkinListe* FListeValeurs = nullptr;
  TNVLabel* FLBlPasDIndex = nullptr;
  ::TMenuItem* FMenuItemListeOrigine = nullptr;
  uint32_t FNumeroMenu = 0;
  bool FNonModal = true;
};

// The process-wide factory the skinned lists use; nothing opens unless the
// developer options are on.
class TInstanciateurVisualisateurTableAffXi
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurVisuTableAff> {
  NV_CLASSE(TInstanciateurVisualisateurTableAffXi, TObjetInterfacable);

 public:
  TInstanciateurVisualisateurTableAffXi() : TAvecInterfaces(true) {}
  void Instancier(RefPtr<IFicheVisuTableAff>& AFiche, TNVCustomSkinListe* AListe, forms::TPoint APosition,
                  IInterfaceurListe* AInterfaceur, IHandlerEventFicheVisuTableAff* AHandler, TNVSkinData* ASkinData,
                  bool ANonModal) override;
  // The viewer, not shown (null and an information box when the list's
  // table cannot be read).
  static TXiOverview* CreerVisualisateur(forms::TControl* AControle, forms::TPoint APosition,
                                         IInterfaceurListe* AInterfaceur, IHandlerEventFicheVisuTableAff* AHandler,
                                         bool ANonModal);
};
