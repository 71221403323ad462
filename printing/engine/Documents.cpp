/*
 * Sorts the pages of a run into named documents and keeps the first and last page of the chosen
 * range. Each page set is a sorted array searched by bisection, which also finds the insertion
 * point. Adding a page to the list first refuses a number already held by one of the documents,
 * then finds or creates the document by name, and finally records the page in the single document
 * of all pages too.
 */
#include "printing/engine/Documents.h"

#include "foundation/texts/Encodages.h"

// With pages 2, 5, 9 and a search for 7, the middle 5 is too small, then 9 is too large, and the
// search ends with APosition = 2, the slot between them.
bool TypeEnsemblePages::Dichotomy(const TPage& APage, int32_t ABorneBasse, int32_t& APosition) const {
  int32_t bas = ABorneBasse < 0 ? 0 : ABorneBasse, haut = FCount - 1;
  while (bas <= haut) {
    const int32_t milieu = bas + (haut - bas) / 2;
    const int32_t n = FItems[milieu].FNumeroPage;
    if (n == APage.FNumeroPage) {
      APosition = milieu;
      return true;
    }
    if (n < APage.FNumeroPage)
      bas = milieu + 1;
    else
      haut = milieu - 1;
  }
  APosition = bas;
  return false;
}

bool TypeEnsemblePages::Contains(const TPage& APage) const {
  int32_t position = 0;
  return Dichotomy(APage, 0, position);
}

bool TypeEnsemblePages::Add(const TPage& APage) {
  int32_t position = FCount;
  // A number above the last page skips the search and keeps position at the end; otherwise
  // Dichotomy both detects the duplicate and sets position.
  if (FCount > 0 && APage.FNumeroPage <= FItems[FCount - 1].FNumeroPage && Dichotomy(APage, 0, position)) return false;
  // The vector's size is the capacity and FCount the part in use; the capacity grows 8, 12, 18.
  if (FCount == static_cast<int32_t>(FItems.size()))
    FItems.resize(FCount <= 7 ? 8 : FCount + FCount / 2);
  // Shifting from the end copies each page before its slot is overwritten.
  for (int32_t i = FCount; i > position; --i) FItems[i] = FItems[i - 1];
  FItems[position] = APage;
  ++FCount;
  return true;
}

const TPage& TypeEnsemblePages::operator[](int32_t AIndex) const {
  const int32_t i = AIndex < 0 ? FCount + AIndex : AIndex;
  if (i < 0 || i >= FCount) throw ERangeErrorPages(SErreurVerificationEtendue);
  return FItems[i];
}

bool TDocument::AjouterPage(int32_t ANumeroPage, forms::TPrinterOrientation AOrientation) {
  return Pages.Add(TPage{ANumeroPage, AOrientation});
}

String TDocument::NomEnAscii() const { return NettoyerNomFichier(Nom); }

TListeDocuments::TListeDocuments() : FDocumentUnique(std::make_unique<TDocument>()) {}

TListeDocuments::~TListeDocuments() { Clear(); }

// Pointers obtained from GetValeur die here, while the single document survives with its pages
// emptied.
void TListeDocuments::Clear() {
  FItems.clear();
  FDocumentUnique->Pages.Clear();
  FNumeroPremierePage = 0;
  FNumeroDernierePage = 0;
}

bool TListeDocuments::AjouterPage(StringView ANom, int32_t ANumeroPage, forms::TPrinterOrientation AOrientation,
                                  bool AAvecCadreAdresse,
                                  const std::vector<TypeDestinataireImpressionCourrier>& ADestinataire) {
  if (FNumeroPremierePage == 0) FNumeroPremierePage = 1;
  String nom = Trim(ANom);
  if (nom.empty()) nom = LoadResString(SDocumentSansNom);
  const TPage page{ANumeroPage, AOrientation};
  for (const auto& d : FItems)
    if (d->Pages.Contains(page)) return false;
  TDocument* document = nullptr;
  for (const auto& d : FItems)
    if (d->Nom == nom) {
      document = d.get();
      break;
    }
  if (document == nullptr) {
    FItems.push_back(std::make_unique<TDocument>());
    document = FItems.back().get();
    document->Nom = nom;
  }
  const bool resultat = document->AjouterPage(ANumeroPage, AOrientation);
  // The recipients and frame given with the latest page replace those of the whole document.
  document->Destinataires = ADestinataire;
  document->AvecCadreAdresse = AAvecCadreAdresse;
  FDocumentUnique->AjouterPage(ANumeroPage, AOrientation);
  if (FNumeroDernierePage < ANumeroPage) FNumeroDernierePage = ANumeroPage;
  return resultat;
}

int32_t TListeDocuments::NombrePagesTotal() const {
  int32_t total = 0;
  for (const auto& d : FItems) total += d->Pages.Count();
  return total;
}

int32_t TListeDocuments::NombrePagesDocumentCourant() const {
  return FItems.empty() ? 0 : FItems.back()->Pages.Count();
}

// Both clamps matter: with no page the second one gives 0. Moving the start past the end drags the
// end along, so 2..4 with v = 6 becomes 6..6.
void TListeDocuments::SetPremierePage(int32_t v) {
  const int32_t total = NombrePagesTotal();
  if (v <= 0) v = 1;
  if (v > total) v = total;
  FNumeroPremierePage = v;
  if (FNumeroDernierePage < v) FNumeroDernierePage = v;
}

void TListeDocuments::SetDernierePage(int32_t v) {
  const int32_t total = NombrePagesTotal();
  if (v <= 0) v = 1;
  if (v > total) v = total;
  FNumeroDernierePage = v;
  if (FNumeroPremierePage > v) FNumeroPremierePage = v;
}

TDocument* TListeDocuments::GetValeur(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[AIndex].get();
}
