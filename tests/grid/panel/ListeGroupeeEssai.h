// A list panel over a real tree display table: nodes added by level, columns
// whose cells come from a text per article, and the grouping information the
// test chooses for each node (the table's own is replaced). The form is not
// shown until the test shows it.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/tables/TableAffTreeList.h"
#include "platform/forms/Forms.h"

namespace essai_groupes {

// A column whose cells are cell informations chosen per article, or texts.
class TColonneTexteEssai : public TAbstractInfoColonne {
 public:
  TColonneTexteEssai(StringView nom, StringView titre, int32_t largeur) {
    CreateTitreLargeur(nom, titre, u"", largeur, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState& /*etat*/, TypeInfosCell& infos) override {
    if (const auto c = cellules.find(numero); c != cellules.end()) {
      infos = c->second;
      return true;
    }
    const auto t = textes.find(numero);
    if (t == textes.end()) return false;
    infos = TypeInfosCell::CreateStd(t->second, forms::taLeftJustify, u"");
    return true;
  }
  std::map<uint32_t, TypeInfosCell> cellules;
  std::map<uint32_t, String> textes;
};

struct ListeGroupeeEssai {
  forms::TForm* fiche = nullptr;
  TNVSkinListe* liste = nullptr;
  TTableAffTreeList* arbre = NewObject<TTableAffTreeList>();
  std::vector<TColonneTexteEssai*> colonnes;
  // The grouping information of a node: by default a band (dcLigne) with the node's caption.
  std::function<TypeInfoCumul(uint32_t numero, const TypeTreeNode& noeud)> cumul;
  int niveauMax = 2;

  ListeGroupeeEssai() {
    InitialiserGrid();
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 460, 300);
    liste = new TNVSkinListe(fiche);
    liste->SetParent(fiche);
    liste->SetBounds(8, 8, 420, 240);
    static_cast<TInterfaceurListe*>(arbre->Interfaceur())
        ->SetGetInfosCumul(TDelegate<bool(uint32_t, TypeInfoCumul&)>(this, &ListeGroupeeEssai::InfosCumul));
  }
  ~ListeGroupeeEssai() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
    arbre->Free();
    FinaliserGrid();
  }
  ListeGroupeeEssai(const ListeGroupeeEssai&) = delete;
  ListeGroupeeEssai& operator=(const ListeGroupeeEssai&) = delete;

  bool InfosCumul(uint32_t numero, TypeInfoCumul& infos) {
    TypeTreeNode n;
    if (!arbre->LireNoeud(numero, n)) return false;
    if (n.Level >= niveauMax) return false;
    if (cumul) {
      infos = cumul(numero, n);
    } else {
      infos = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, niveauMax, dcLigne);
      infos.Texte = n.Caption;
      infos.AvecCouleurs = true;
    }
    infos.NumeroArticle = numero;
    return true;
  }

  TColonneTexteEssai* Colonne(StringView nom, StringView titre, int32_t largeur) {
    auto* c = new TColonneTexteEssai(nom, titre, largeur);
    liste->AjouterColonne(c);
    colonnes.push_back(c);
    return c;
  }
  uint32_t Noeud(uint32_t pere, StringView caption) {
    return arbre->AjouterNoeud(pere, pnDernierFils, DefaultTreeNode(String(caption), nullptr));
  }
  // The tree table expands one article at a time: several are expanded in turn.
  void DeploiementParArticles() {
    auto* interfaceur = static_cast<TInterfaceurListe*>(arbre->Interfaceur());
    TMethodesInterfaceur m = interfaceur->Methodes();
    m.DeployerArticles = TDelegate<bool(std::span<const uint32_t>, bool, bool&, std::vector<uint32_t>&)>(
        this, &ListeGroupeeEssai::DeployerArticles);
    interfaceur->LierMethodes(m);
  }
  bool DeployerArticles(std::span<const uint32_t> numeros, bool deployer, bool& imposee,
                        std::vector<uint32_t>& lignes) {
    imposee = false;
    lignes.clear();
    bool change = false;
    for (uint32_t n : numeros) {
      TypeTreeNode noeud;
      if (!arbre->LireNoeud(n, noeud) || noeud.EstDeploye == deployer) continue;
      if (deployer)
        arbre->Deployer(n, false);
      else
        arbre->Replier(n, false);
      change = true;
    }
    return change;
  }
  // Binds the table and sizes the rows to it.
  void Lier() {
    liste->SetInterfaceur(arbre->Interfaceur());
    liste->Liste()->InitialiserLignes(arbre->NombreLignes(), 0, 0);
    // Without fixed columns the first column is the first shown.
    if (liste->FixedCols() == 0) liste->Liste()->SetLeftCol(0);
  }
  // Groups A and B of levels 1 with A1 and B1 of level 2 below, collapsed; every row a cumul row
  // (the details at the deepest level); one column "Nom" of the captions; bound.
  void DeuxGroupesEnDeuxNiveaux() {
    niveauMax = 3;
    cumul = [](uint32_t, const TypeTreeNode& n) {
      TypeInfoCumul c = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, 3, dcLigneCustom);
      c.Texte = n.Caption;
      return c;
    };
    auto* nom = Colonne(u"Nom", u"Nom", 150);
    const uint32_t a = Noeud(0, u"A");
    const uint32_t a1 = Noeud(a, u"A1");
    const uint32_t b = Noeud(0, u"B");
    const uint32_t b1 = Noeud(b, u"B1");
    for (uint32_t n : {a, a1, b, b1}) {
      TypeTreeNode noeud;
      arbre->LireNoeud(n, noeud);
      nom->textes[n] = noeud.Caption;
      arbre->Deployer(n, false);
    }
    Lier();
  }
  // The captions of the shown rows.
  std::vector<String> Lignes() const {
    std::vector<String> r;
    for (int32_t i = 1; i <= arbre->NombreLignes(); ++i) {
      TypeTreeNode n;
      arbre->LireNoeud(arbre->NumeroALaLigne(i), n);
      r.push_back(n.Caption);
    }
    return r;
  }
};

}  // namespace essai_groupes
