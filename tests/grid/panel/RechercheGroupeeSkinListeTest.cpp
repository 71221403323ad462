// The type-ahead search of a grouped list keeps to one group: typed on a
// child row it searches the rows under the same parent, typed on a grouping
// row it searches the rows under that grouping row; a flat list searches all
// its rows. The searched column's cells are read once per search.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "application/settings/OptionsLibrairies.h"
#include "database/indexes/Xi.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

struct TypeLigneGroupeeEssai {
  NV_FIELDS(TypeLigneGroupeeEssai, (Rang, int32_t))
};

class TInterfaceurGroupeEssai : public TInterfaceurListe {
  NV_CLASSE(TInterfaceurGroupeEssai, TInterfaceurListe);

 public:
  TInterfaceurGroupeEssai(TXi<TypeLigneGroupeeEssai>* AXi) : TInterfaceurListe(AXi) {
    SetOrdreCourant(AXi->CreerIndex(
        [](const TypeLigneGroupeeEssai& a, const TypeLigneGroupeeEssai& b) { return a.Rang < b.Rang ? -1 : a.Rang > b.Rang; },
        false));
  }
};

// The names column; it counts the cells it is asked for.
class TColonneNomsGroupesEssai : public TInfoColonne {
 public:
  TColonneNomsGroupesEssai(const std::map<uint32_t, String>* noms, int* lectures) : FNoms(noms), FLectures(lectures) {
    TAbstractInfoColonneBase::CreateTitreLargeur(u"N", u"N", u"", 80, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    ++*FLectures;
    const auto it = FNoms->find(numero);
    if (it == FNoms->end()) return false;
    infos = TypeInfosCell::CreateStd(it->second, forms::taLeftJustify, u"");
    return true;
  }

 private:
  const std::map<uint32_t, String>* FNoms;
  int* FLectures;
};

// Two grouping rows (level 1 of 2), A over Dupont, Durand, Martin and B over Dubois, Duval.
struct FicheRechercheGroupee : essai_skin_liste::FicheSkinListe {
  TXi<TypeLigneGroupeeEssai>* xi = nullptr;
  RefPtr<TInterfaceurGroupeEssai> interfaceur;
  std::vector<uint32_t> numeros;
  std::map<uint32_t, String> noms;
  int lectures = 0;
  bool groupee = true;
  FicheRechercheGroupee() {
    const std::vector<const char16_t*> textes = {u"Groupe A", u"Dupont", u"Durand", u"Martin",
                                                 u"Groupe B", u"Dubois", u"Duval"};
    liste->SetFixedCols(0);
    xi = NewObject<TXi<TypeLigneGroupeeEssai>>();
    for (size_t i = 0; i < textes.size(); ++i) {
      numeros.push_back(xi->Ajouter(TypeLigneGroupeeEssai{static_cast<int32_t>(i + 1)}));
      noms[numeros.back()] = textes[i];
    }
    liste->AjouterColonne(new TColonneNomsGroupesEssai(&noms, &lectures));
    interfaceur = New<TInterfaceurGroupeEssai>(xi);
    TMethodesInterfaceur m;
    m.GetInfosCumul = {this, &FicheRechercheGroupee::GetInfosCumul};
    m.GetListeFils = {this, &FicheRechercheGroupee::GetListeFils};
    m.GetNumeroParent = {this, &FicheRechercheGroupee::GetNumeroParent};
    interfaceur->LierMethodes(m);
    liste->SetRowCount(1 + static_cast<int>(textes.size()));
    liste->SetInterfaceur(interfaceur.get());
    liste->SetNombreTris(1);
    liste->SetNomColonneTri(1, u"N");
    fiche->Show();
    essai_forms::Pomper();
    liste->Liste()->SetFocus();
    essai_forms::Pomper();
  }
  ~FicheRechercheGroupee() {
    interfaceur->LierMethodes(TMethodesInterfaceur{});
    liste->SetInterfaceur(nullptr);
    interfaceur = nullptr;
    xi->Free();
  }
  FicheRechercheGroupee(const FicheRechercheGroupee&) = delete;
  FicheRechercheGroupee& operator=(const FicheRechercheGroupee&) = delete;
  bool EstGroupe(uint32_t numero) const { return groupee && (numero == numeros[0] || numero == numeros[4]); }
  bool GetInfosCumul(uint32_t numero, TypeInfoCumul& infos) {
    if (!EstGroupe(numero)) return false;
    infos = TypeInfoCumul::CreateLevel(true, 1, 2, dcLigne);
    infos.OptionsCumul = TypeOptionsCumul{ocSelectionnable, ocDeployable};
    infos.NumeroArticle = numero;
    return true;
  }
  std::vector<uint32_t> GetListeFils(uint32_t numero, bool, bool) {
    if (!groupee) return {};
    if (numero == numeros[0]) return {numeros[1], numeros[2], numeros[3]};
    if (numero == numeros[4]) return {numeros[5], numeros[6]};
    return {};
  }
  uint32_t GetNumeroParent(uint32_t numero) {
    if (!groupee) return 0;
    for (size_t i : {1u, 2u, 3u})
      if (numero == numeros[i]) return numeros[0];
    for (size_t i : {5u, 6u})
      if (numero == numeros[i]) return numeros[4];
    return 0;
  }
  std::vector<uint32_t> Selection() const { return liste->GetEnsembleSelection().Items(); }
  // Types the text with the selection on a data row, then forgets the search.
  std::vector<uint32_t> Chercher(int32_t donnee, const std::u16string& texte) {
    liste->Liste()->SelectionnerLignes(std::vector<int32_t>{donnee});
    essai_forms::Taper(texte);
    const std::vector<uint32_t> trouvee = Selection();
    essai_forms::Touche(Qt::Key_Escape);
    return trouvee;
  }
};

struct OptionsRechercheGroupeeEssai {
  bool autoriser = OptionsLibrairies.AutoriserParseurListeAutomatique;
  bool forcer = OptionsLibrairies.ForcerParseurListeAutomatique;
  OptionsRechercheGroupeeEssai() {
    OptionsLibrairies.AutoriserParseurListeAutomatique = true;
    OptionsLibrairies.ForcerParseurListeAutomatique = false;
  }
  ~OptionsRechercheGroupeeEssai() {
    OptionsLibrairies.AutoriserParseurListeAutomatique = autoriser;
    OptionsLibrairies.ForcerParseurListeAutomatique = forcer;
  }
};

}  // namespace

TEST(RechercheGroupeeSkinListe, LaRechercheResteDansLeGroupeDeLaLigneDeDepart) {
  OptionsRechercheGroupeeEssai options;
  FicheRechercheGroupee f;
  struct Cas {
    const char* nom;
    int32_t depart;
    std::u16string texte;
    uint32_t attendue;
  };
  const Cas cas[] = {
      // On a child of A: Durand is among A's rows.
      {"fils de A", 2, u"dur", 3},
      // On a child of B: Durand is not searched; Duval, B's closest row, is found instead.
      {"fils de B", 6, u"dur", 7},
      {"fils de B, debut", 7, u"dubo", 6},
      // On grouping row B: its children are searched, from the next selectable row.
      {"groupe B", 5, u"duv", 7},
      // On grouping row A: Martin, its last child, is within the range.
      {"groupe A", 1, u"mar", 4},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(f.Chercher(c.depart, c.texte), std::vector<uint32_t>{c.attendue});
    EXPECT_EQ(f.liste->Liste()->ModeRecherche(), 0);
  }
  // Once the list is flat, every row is searched.
  f.groupee = false;
  EXPECT_EQ(f.Chercher(6, u"dur"), std::vector<uint32_t>{3});
}

TEST(RechercheGroupeeSkinListe, LesCellulesSontLuesUneFoisParRecherche) {
  OptionsRechercheGroupeeEssai options;
  FicheRechercheGroupee f;
  f.liste->Liste()->SelectionnerLignes(std::vector<int32_t>{6});
  f.lectures = 0;
  essai_forms::Taper(u"d");
  EXPECT_GE(f.lectures, 7);
  // A name changed while the search lasts: the search goes on over the cells it read first.
  f.noms[f.numeros[6]] = u"Zola";
  essai_forms::Taper(u"uv");
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{7});
  EXPECT_EQ(f.liste->ResultatRechercheSaisie().Methode, apStartsWith);
  // A new search reads them again: "duv" no longer starts a name.
  essai_forms::Touche(Qt::Key_Escape);
  f.liste->Liste()->SelectionnerLignes(std::vector<int32_t>{6});
  essai_forms::Taper(u"z");
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{7});
  EXPECT_EQ(f.liste->ResultatRechercheSaisie().Methode, apStartsWith);
}
