// The in-list search of a list panel over 1,000,000 rows, keystroke by
// keystroke, against a plain scan as anchor:
// - ours: the search edit holding the text typed so far searches it (the
//   smart search engine over the rows' texts, taken once when the search
//   opened) and the panel applies the results: every row's height put back,
//   then the rows that do not match (nor hold a match below them) hidden;
// - the anchor: the same 1,000,000 cell texts in a vector, folded once (upper
//   case, accents removed, as the engine keeps them), each keystroke's text
//   folded the same way and looked for as a substring of every text, the
//   matching row numbers collected.
// Each keystroke's figure is the median of a few typings of the whole word;
// the goal is 50 ms per keystroke. The very first keystroke after the
// opening is printed on its own as well. Ends with the ratio lines of
// bench/RapportRatios.h for the slowest keystroke of each word.
// Runs on Qt's offscreen platform:   ./build/bench/bench_RechercheListeBench
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "RapportRatios.h"
#include "controls/search/NVSmartSearch.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/tables/XiTableAffListe.h"
#include "platform/forms/Forms.h"
#include "platform/locale/Locale.h"

namespace {

// 1,000,000 rows; NV_BENCH_LIGNES gives another count (a quick look).
int LignesRecherche() {
  const char* v = std::getenv("NV_BENCH_LIGNES");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 1000000;
}
const int KLignesRecherche = LignesRecherche();

// The rows' texts: names with a number, as a directory's list.
std::vector<String> TextesLignes() {
  const char16_t* prenoms[] = {u"Élodie", u"Jean", u"Hélène", u"François", u"Zoé", u"Martine", u"Noël", u"Anaïs",
                               u"Loïc", u"Céline", u"Jérôme", u"Agnès", u"Benoît", u"Gaëlle", u"Léa", u"Mathéo"};
  const char16_t* noms[] = {u"Martin", u"Dupont", u"Durand", u"Lefèvre", u"Bérenger", u"Moreau", u"Girard",
                            u"Müller", u"Chevalier", u"Gauthier", u"Rousseau", u"Blanc", u"Guérin", u"Boyer"};
  std::mt19937 alea(63);
  std::vector<String> v;
  v.reserve(KLignesRecherche);
  for (int i = 0; i < KLignesRecherche; ++i)
    v.push_back(String(prenoms[alea() % std::size(prenoms)]) + u" " + noms[alea() % std::size(noms)] + u" " +
                IntToStr(static_cast<int64_t>(alea() % 100000)));
  return v;
}

// The rows of the display table: each holds the index of its text.
struct TypeLigneRechercheBench {
  NV_FIELDS(TypeLigneRechercheBench, (Rang, int32_t), (Indice, int32_t))
};

class TTableRechercheBench : public TXiTableAffListe<TypeLigneRechercheBench> {
  NV_CLASSE(TTableRechercheBench, TXiTableAffListe<TypeLigneRechercheBench>);

 public:
  int32_t ComparerLignes(const TypeLigneRechercheBench& a, const TypeLigneRechercheBench& b) override {
    return a.Indice < b.Indice ? -1 : a.Indice > b.Indice ? 1 : 0;
  }
};

// One column whose cell is the text of its article.
class TColonneRechercheBench : public TAbstractInfoColonne {
 public:
  TColonneRechercheBench(const std::vector<String>& textes, TTableRechercheBench* table)
      : FTextes(textes), FTable(table) {
    CreateTitreLargeur(u"Nom", u"Nom", u"", 200, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState& /*etat*/, TypeInfosCell& infos) override {
    const TypeLigneRechercheBench* l = FTable->GetArticle(numero, 1);
    if (!l) return false;
    infos = TypeInfosCell::CreateStd(FTextes[static_cast<size_t>(l->Indice)], forms::taLeftJustify, u"");
    return true;
  }

 private:
  const std::vector<String>& FTextes;
  TTableRechercheBench* FTable;
};

// The typed words; each keystroke searches the text typed so far.
const char16_t* const KMotsRecherche[] = {u"dupont", u"zoe martin", u"helene 123"};

std::string Ascii(StringView s) {
  std::string r;
  for (char16_t c : s) r += c < 0x80 ? static_cast<char>(c) : '?';
  return r;
}

using Horloge = std::chrono::steady_clock;

double Millisecondes(Horloge::time_point a, Horloge::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  nvbench::Placer();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  SetCurrentLocale(u"fr-FR");
  forms::TApplication app;
  InitialiserGrid();

  const std::vector<String> textes = TextesLignes();
  const auto tDebut = Horloge::now();
  TTableRechercheBench* table = NewObject<TTableRechercheBench>();
  for (int32_t i = 0; i < KLignesRecherche; ++i) table->AjouterLigne(TypeLigneRechercheBench{0, i});
  table->DefinirChampsAffichage(u"", u"", u"", u"Rang", u"");
  const auto tTable = Horloge::now();
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(0, 0, 900, 700);
  auto* liste = new TNVSkinListe(fiche);
  liste->SetParent(fiche);
  liste->SetBounds(0, 0, 880, 680);
  liste->AjouterColonne(new TColonneRechercheBench(textes, table));
  liste->SetInterfaceur(table->GetInterfaceur().get());
  liste->Liste()->InitialiserLignes(NombreLignesInterfaceur(table->GetInterfaceur().get()), 0, 0);
  fiche->Show();
  app.ProcessMessages();
  std::printf("Mise en place : table %.0f ms, liste %.0f ms\n", Millisecondes(tDebut, tTable),
              Millisecondes(tTable, Horloge::now()));

  const auto t0 = Horloge::now();
  liste->AfficherRecherche();
  const auto t1 = Horloge::now();
  if (!liste->RechercheAffichee()) {
    std::printf("La recherche ne s'ouvre pas\n");
    return 1;
  }
  std::printf("Ouverture de la recherche sur %d lignes : %.0f ms (textes des lignes et hauteurs)\n", KLignesRecherche,
              Millisecondes(t0, t1));
  TNVSmartSearch* edit = liste->EditRecherche();

  // The anchor's texts, folded once.
  std::vector<String> plies;
  plies.reserve(textes.size());
  for (const String& t : textes) plies.push_back(NormaliserSmartSearch(t));

  auto propre = [&](const String& frappe) {
    edit->SetTextSilently(frappe);
    forms::TMessage m{WM_NV_SS_RECHERCHE, 0, 0, 0};
    edit->Dispatch(m);
  };
  std::vector<int32_t> trouvees;
  auto ancre = [&](const String& frappe) {
    trouvees.clear();
    const String cle = NormaliserSmartSearch(Trim(frappe));
    for (size_t i = 0; i < plies.size(); ++i)
      if (plies[i].find(cle) != String::npos) trouvees.push_back(static_cast<int32_t>(i));
  };
  auto lignesVisibles = [&] {
    int n = 0;
    for (int r = liste->FixedRows(); r < liste->RowCount(); ++r) n += liste->GetRowHeights(r) > 0;
    return n;
  };

  const int tours = nvbench::Blocs(5);
  bool depasse = false;
  // The first keystroke after the opening, alone: the search's working memory is new then.
  double premiereFrappe = -1;
  for (const char16_t* mot : KMotsRecherche) {
    const String s(mot);
    std::vector<std::vector<double>> mesuresPropre(s.size()), mesuresAncre(s.size());
    std::vector<int> visibles(s.size()), trouveesAncre(s.size());
    for (int tour = 0; tour < tours; ++tour) {
      propre(u"");
      for (size_t n = 1; n <= s.size(); ++n) {
        const String frappe = s.substr(0, n);
        const auto a = Horloge::now();
        propre(frappe);
        const auto b = Horloge::now();
        ancre(frappe);
        const auto c = Horloge::now();
        if (premiereFrappe < 0) premiereFrappe = Millisecondes(a, b);
        mesuresPropre[n - 1].push_back(Millisecondes(a, b));
        mesuresAncre[n - 1].push_back(Millisecondes(b, c));
        if (tour == 0) {
          visibles[n - 1] = lignesVisibles();
          trouveesAncre[n - 1] = static_cast<int>(trouvees.size());
        }
      }
    }
    double pire = 0, pireAncre = 0;
    for (size_t n = 1; n <= s.size(); ++n) {
      const double p = nvbench::Mediane(mesuresPropre[n - 1]), a = nvbench::Mediane(mesuresAncre[n - 1]);
      if (p > pire) {
        pire = p;
        pireAncre = a;
      }
      depasse = depasse || p > 50;
      std::printf("Frappe \"%s\" : %.2f ms (%d lignes montrées), ancre %.2f ms (%d textes trouvés), ratio %.2f%s\n",
                  Ascii(s.substr(0, n)).c_str(), p, visibles[n - 1], a, trouveesAncre[n - 1], a > 0 ? p / a : 0.0,
                  p <= 50 ? "" : " ; limite 50 ms DÉPASSÉE");
    }
    nvbench::ImprimerRatio("Recherche dans la liste, 1 000 000 lignes, frappe la plus lente de \"" + Ascii(s) + "\"",
                           pire, pireAncre, "ms");
  }
  std::printf("Première frappe après l'ouverture (une mesure, hors médianes) : %.2f ms\n", premiereFrappe);
  std::printf("Objectif : chaque frappe en 50 ms au plus%s\n", depasse ? " : DÉPASSÉ" : " : tenu");
  std::fflush(stdout);
  liste->FermerRecherche(false);
  liste->SetInterfaceur(nullptr);
  delete fiche;
  table->Free();
  FinaliserGrid();
  return 0;
}
