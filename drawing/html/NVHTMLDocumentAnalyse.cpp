// The document's parser: a forgiving single pass over the source text that
// keeps whatever it could build and never reports a syntax error. Parents
// are found among the elements still open (the last one of the wanted kind);
// content written straight into a table or a row is moved in front of its
// table afterwards.
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "drawing/html/NVHTMLDocument.h"
#include "foundation/texts/EntitesSgml.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "platform/locale/Locale.h"

namespace {

int ProfondeurNoeudHtml(const THtmlContent* n) {
  int p = 0;
  for (; n && n->FParent; n = n->FParent) ++p;
  return p;
}

bool EstDebutBaliseHtml(const char16_t* p) {
  if (*p == 0 || *p == u'/') return true;
  const UChar32 c = U16_IS_LEAD(p[0]) && U16_IS_TRAIL(p[1]) ? U16_GET_SUPPLEMENTARY(p[0], p[1]) : UChar32(*p);
  return u_isalpha(c);
}

// Named and numeric references decoded in one pass ("&amp;lt;" gives
// "&lt;"); an ampersand that opens no known reference stays as written, so
// that "a & b" keeps its text.
String DecoderTexteHtml(StringView texte, const TEntitesSgml& table) {
  size_t p = texte.find(u'&');
  if (p == StringView::npos) return String(texte);
  String r;
  r.reserve(texte.size());
  size_t copie = 0;
  while (p != StringView::npos) {
    const size_t fin = texte.find(u';', p + 1);
    if (fin == StringView::npos) break;
    uint32_t c = 0;
    const StringView nom = texte.substr(p + 1, fin - p - 1);
    if (!nom.empty() && nom.size() <= 32 && nom.find(u'&') == StringView::npos &&
        table.TrouverCaractereParNom(nom, c)) {
      r.append(texte.substr(copie, p - copie));
      char16_t unites[2];
      int32_t n = 0;
      U16_APPEND_UNSAFE(unites, n, c);
      r.append(unites, static_cast<size_t>(n));
      copie = fin + 1;
      p = texte.find(u'&', fin + 1);
    } else {
      p = texte.find(u'&', p + 1);
    }
  }
  r.append(texte.substr(copie));
  return r;
}

class AnalyseurDocumentHtml {
 public:
  explicit AnalyseurDocumentHtml(THtmlDocument& doc) : doc_(doc) {}

  void Analyser(const String& source) {
    const char16_t* p = source.c_str();
    const char16_t* texte = p;
    while (true) {
      const char16_t* q = p;
      while (*q && *q != u'<') ++q;
      while (*q && !EstDebutBaliseHtml(q + 1)) {
        ++q;
        while (*q && *q != u'<') ++q;
      }
      if (texte < q) AjouterTexte(String(texte, q));
      if (!*q) return;
      p = q + 1;
      if (*p == u'/') {
        ++p;
        const String nom = ScanToSet(p, u" >");
        FermerBalise(nom);
        while (*p && *p != u'>') ++p;
        p = NextChar(p);
      } else {
        const String nom = ScanToSet(p, u" />");
        THtmlContent* noeud = OuvrirBalise(nom);
        const char16_t* finNom = p;
        while (*p && *p != u'>') ++p;
        p = NextChar(p);
        if (noeud) {
          // A copy of the tag's own text: the attribute reader stops at its end.
          const String attributs(finNom, p);
          ParseTagAttributes(noeud, attributs.c_str(), attributs.c_str() + attributs.size());
        }
      }
      texte = p;
      if (!*p) return;
    }
  }

 private:
  // The open elements in the order they were made (the flat list's order
  // during the scan); a closed element never opens again.
  THtmlContent* DernierOuvert(bool blocsSeuls) {
    for (auto it = ouverts_.rbegin(); it != ouverts_.rend(); ++it)
      if (!blocsSeuls || dynamic_cast<THtmlBlock*>(*it)) return *it;
    return nullptr;
  }

  THtmlBlock* DernierBlocOuvert() {
    auto* b = static_cast<THtmlBlock*>(DernierOuvert(true));
    return b ? b : &doc_;
  }

  THtmlContent* DernierConteneurOuvert() {
    THtmlContent* n = DernierOuvert(false);
    return n ? n : &doc_;
  }

  THtmlContent* OuvrirBalise(const String& nom) {
    if (nom.empty()) return nullptr;
    const String minuscule = LowerCaseLocale(nom);
    TypeHtmlBlock bloc;
    TypeHtmlInLine genre;
    THtmlContent* nouveau = nullptr;
    if (FindBlockTag(minuscule, bloc)) {
      THtmlBlock* parent = DernierBlocOuvert();
      if (ProfondeurNoeudHtml(parent) >= kProfondeurMaxHtml) return nullptr;
      nouveau = parent->AddBlockChild(bloc);
    } else if (FindInlineTag(minuscule, genre)) {
      THtmlContent* parent = DernierConteneurOuvert();
      const bool vide = TypeHtmlsInLine{hiText, hiBr, hiHr, hiInput, hiImg, hiArdelFont}.Contains(genre);
      // Void elements are leaves: they may sit one level below the bound.
      if (!vide && ProfondeurNoeudHtml(parent) >= kProfondeurMaxHtml) return nullptr;
      nouveau = parent->AddInlineChild(genre);
    }
    if (nouveau && nouveau->FState == opened) ouverts_.push_back(nouveau);
    return nouveau;
  }

  static void FermerSousArbre(THtmlContent* n) {
    n->FState = closed;
    // A closed child's subtree is closed already: nothing is added under a
    // closed node, and closing one closes its descendants.
    for (auto& enfant : n->FChildNodes)
      if (enfant->FState == opened) FermerSousArbre(enfant.get());
  }

  void FermerBalise(const String& nom) {
    if (doc_.FlatChildNodes.empty()) return;
    const String minuscule = LowerCaseLocale(nom);
    TypeHtmlBlock bloc;
    TypeHtmlInLine genre;
    THtmlContent* cible = nullptr;
    if (FindBlockTag(minuscule, bloc)) {
      for (auto it = ouverts_.rbegin(); it != ouverts_.rend() && !cible; ++it)
        if (TestBlockType(*it, {bloc})) cible = *it;
      if (!cible) cible = &doc_;
    } else if (FindInlineTag(minuscule, genre)) {
      for (auto it = ouverts_.rbegin(); it != ouverts_.rend() && !cible; ++it)
        if (TestInLineType(*it, {genre})) cible = *it;
    }
    if (!cible) return;
    FermerSousArbre(cible);
    std::erase_if(ouverts_, [](THtmlContent* n) { return n->FState == closed; });
  }

  void AjouterTexte(String brut) {
    THtmlContent* conteneur = DernierConteneurOuvert();
    if (TestInLineType(conteneur, {hiTextArea})) {
      SupprimerCaracteres(brut, u"\t\n");
    } else if (TestInLineType(conteneur, {hiPre})) {
      SupprimerCaracteres(brut, u"\n");
    } else {
      if (std::all_of(brut.begin(), brut.end(), [](char16_t c) { return c <= u' '; })) return;
      RemoveChars(brut, u"\t\n\r", false);
    }
    if (brut.empty()) return;
    String texte = DecoderTexteHtml(brut, EntitesHtmlParDefaut());
    if (TestInLineType(conteneur, {hiOption})) {
      static_cast<THtmlInLine*>(conteneur)->FClearText = std::move(texte);
      return;
    }
    if (THtmlInLine* n = conteneur->AddInlineChild(hiText)) n->FClearText = std::move(texte);
  }

  THtmlDocument& doc_;
  std::vector<THtmlContent*> ouverts_;
};

void RetirerDeListePlateHtml(std::vector<THtmlContent*>& plate, THtmlContent* n) {
  const auto it = std::find(plate.begin(), plate.end(), n);
  if (it != plate.end()) plate.erase(it);
}

// Content written straight into a table or a row moves in front of the
// nearest enclosing table above its former parent (true); with none, it is
// destroyed with its subtree (false).
bool EjecterNoeudTableHtml(THtmlDocument& doc, THtmlContent* n) {
  THtmlContent* ancienParent = n->FParent;
  auto& freres = ancienParent->FChildNodes;
  const auto it = std::find_if(freres.begin(), freres.end(), [n](const auto& e) { return e.get() == n; });
  std::unique_ptr<THtmlContent> detache(it->release());
  freres.erase(it);
  n->FParent = nullptr;
  n->FParentBlock = nullptr;
  auto& plate = doc.FlatChildNodes;
  RetirerDeListePlateHtml(plate, n);
  bool tableTrouvee = false;
  for (THtmlContent* t = ancienParent->FParent; t; t = t->FParent) {
    if (!TestBlockType(t, {hbTable})) continue;
    tableTrouvee = true;
    THtmlContent* parentTable = t->FParent;
    // A table outside the tree: the node cannot go in front of it.
    if (!parentTable) break;
    auto& enfants = parentTable->FChildNodes;
    const auto place = std::find_if(enfants.begin(), enfants.end(), [t](const auto& e) { return e.get() == t; });
    enfants.insert(place, std::move(detache));
    plate.insert(std::find(plate.begin(), plate.end(), t), n);
    n->FParent = parentTable;
    return true;
  }
  // Its descendants leave the flat list before the subtree is freed.
  std::vector<THtmlContent*> pile{n};
  while (!pile.empty()) {
    THtmlContent* x = pile.back();
    pile.pop_back();
    if (x != n) RetirerDeListePlateHtml(plate, x);
    for (auto& e : x->FChildNodes) pile.push_back(e.get());
  }
  return tableTrouvee;
}

void EjecterContenuTablesHtml(THtmlDocument& doc) {
  auto& plate = doc.FlatChildNodes;
  size_t i = 0;
  while (i < plate.size()) {
    THtmlContent* n = plate[i];
    const THtmlContent* parent = n->FParent;
    if ((TestBlockType(parent, {hbTable}) && !TestBlockType(n, {hbTr, hbCaption})) ||
        (TestBlockType(parent, {hbTr}) && !TestBlockType(n, {hbTd, hbTh}))) {
      if (EjecterNoeudTableHtml(doc, n)) ++i;
    } else {
      ++i;
    }
  }
}

}  // namespace

void THtmlDocument::SetHTMLString(StringView texte) {
  Reset();
  FHTMLString = String(texte);
}

void THtmlDocument::Reset() {
  PrepareTime = 0;
  WordsSelected = false;
  FTxtOverflowAttribute = toaEllipsis;
  FWhiteSpace = whsNormal;
  FDefaultFontName = u"Arial";
  FDefaultFontSize = 8;
  FftStyles = forms::TFontStyles{};
  FHTMLString.clear();
  // The system's text colour: the theme's text colour when colours follow it.
  FColors[fcsFont] = forms::clWindowText;
  LastDrawingTime = 0;
  DocumentLoaded = false;
  PagesHeights.clear();
  PageIndex = 0;
  FlatChildNodes.clear();
  FChildNodes.clear();
  VCLEnabled = true;
  OverrideFontColor = 0;
}

void THtmlDocument::SetZoomFactor(float facteur) {
  if (!(facteur >= 0.25f && facteur <= 8.0f)) return;
  const float entier = std::round(facteur);
  ZoomFactor = std::fabs(facteur - entier) < 0.1f ? entier : facteur;
}

void THtmlDocument::SetDefaultFont(StringView nom, int taillePt, forms::TFontStyles styles) {
  FDefaultFontName = String(nom);
  FDefaultFontSize = taillePt;
  FftStyles = styles;
}

void THtmlDocument::SaveToFile(StringView nomFichier) const {
  const std::string octets = ToUtf8(FHTMLString);
  EcrireFichierAtomique(nomFichier, octets.data(), octets.size());
}

bool THtmlDocument::PrepareDocument() {
  PrepareTime = 0;
  // The flat list only points at the nodes: emptied before the tree is freed.
  FlatChildNodes.clear();
  FChildNodes.clear();
  WordsSelected = false;
  if (FHTMLString.empty()) return false;
  // Only the owner's callback paints the background.
  if (OnBackgroundReady) FColors[fcsBkg] = forms::clNone;
  const auto debut = std::chrono::steady_clock::now();
  FDocument = this;
  FState = opened;
  // On screen, lengths are read in the document's own pixels and the drawing scales them to its
  // density: read at the ratio of a former drawing, a picture's or a font's size was scaled twice
  // (read again after a drawing at 144 PPI, a 16 px picture showed 36 px). A printer's ratio applies
  // as the document is read.
  const float ratio = FCnvsFontRatio;
  if (!FDrawOptions.Contains(doPrintMode)) FCnvsFontRatio = 1.0f;
  struct RatioRendu {
    float& ratio;
    float avant;
    ~RatioRendu() { ratio = avant; }
  } rendu{FCnvsFontRatio, ratio};
  // Comments and declarations leave the stored source; a "<!" never closed stays.
  for (size_t p = FHTMLString.find(u"<!"); p != String::npos;) {
    const size_t fin = FHTMLString.find(u'>', p + 2);
    if (fin == String::npos) break;
    FHTMLString.erase(p, fin - p + 1);
    p = FHTMLString.find(u"<!", p > 0 ? p - 1 : 0);
  }
  try {
    AnalyseurDocumentHtml(*this).Analyser(FHTMLString);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // A refused node ends the scan; what was built stays.
  }
  EjecterContenuTablesHtml(*this);
  FState = closed;
  PrepareTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  return !FlatChildNodes.empty();
}

bool THtmlDocument::AppendDocument(StringView html) {
  if (FChildNodes.empty()) {
    FHTMLString = String(html);
    return PrepareDocument();
  }
  THtmlDocument suite;
  suite.UrlType = UrlType;
  suite.OnDecodeClass = OnDecodeClass;
  suite.SetHTMLString(html);
  const bool prepare = suite.PrepareDocument();
  if (prepare) {
    for (auto& enfant : suite.FChildNodes) FChildNodes.push_back(std::move(enfant));
    suite.FChildNodes.clear();
    for (THtmlContent* n : suite.FlatChildNodes) {
      n->FDocument = this;
      n->SetDrawFunc();
      if (n->FParent == &suite) {
        n->FParent = this;
        n->FParentBlock = nullptr;
      }
      FlatChildNodes.push_back(n);
    }
    suite.FlatChildNodes.clear();
    FHTMLString += html;
    PrepareTime += suite.PrepareTime;
  }
  return prepare;
}
