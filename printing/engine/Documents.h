// The documents of a report run: which page goes to which named document
// (with its orientation, its postal recipients and its address frame), one
// document of every page, and the range of pages the user asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/forms/Printers.h"
#include "printing/engine/DestinatairesCourrier.h"

struct TPage {
  int32_t FNumeroPage = 0;
  forms::TPrinterOrientation FOrientation = forms::poPortrait;
  // Compared by number only.
  friend bool operator==(const TPage& a, const TPage& b) { return a.FNumeroPage == b.FNumeroPage; }
  friend bool operator<(const TPage& a, const TPage& b) { return a.FNumeroPage < b.FNumeroPage; }
};

// Pages sorted by number, without two of one number.
class TypeEnsemblePages {
 public:
  void Clear() { FCount = 0; }
  bool IsEmpty() const { return FCount == 0; }
  int32_t Count() const { return FCount; }
  bool Add(const TPage& APage);
  bool Contains(const TPage& APage) const;
  // Found: the page's position; else where it would go.
  bool Dichotomy(const TPage& APage, int32_t ABorneBasse, int32_t& APosition) const;
  std::vector<TPage> Items() const { return std::vector<TPage>(FItems.begin(), FItems.begin() + FCount); }
  // A negative index counts from the end (-1 the last); outside: ERangeError.
  const TPage& operator[](int32_t AIndex) const;

 private:
  int32_t FCount = 0;
  std::vector<TPage> FItems;
};

NV_EXCEPTION_CLASS(ERangeErrorPages, Exception);
NV_RESOURCESTRING(SErreurVerificationEtendue, u"Erreur de vérification d'étendue");
NV_RESOURCESTRING(SDocumentSansNom, u"DocumentSansNom");

class TDocument {
 public:
  String Nom;
  bool AvecCadreAdresse = false;
  TypeEnsemblePages Pages;
  std::vector<TypeDestinataireImpressionCourrier> Destinataires;

  bool AjouterPage(int32_t ANumeroPage, forms::TPrinterOrientation AOrientation);
  // The name made usable as a file name.
  String NomEnAscii() const;
};

class TListeDocuments {
 public:
  TListeDocuments();
  ~TListeDocuments();
  TListeDocuments(const TListeDocuments&) = delete;
  TListeDocuments& operator=(const TListeDocuments&) = delete;

  void Clear();
  bool AjouterPage(StringView ANom, int32_t ANumeroPage, forms::TPrinterOrientation AOrientation,
                   bool AAvecCadreAdresse, const std::vector<TypeDestinataireImpressionCourrier>& ADestinataire);
  int32_t NombrePagesTotal() const;
  int32_t NombrePagesDocumentCourant() const;
  void SetPremierePage(int32_t AValue);
  void SetDernierePage(int32_t AValue);
  int32_t NumeroPremierePage() const { return FNumeroPremierePage; }
  int32_t NumeroDernierePage() const { return FNumeroDernierePage; }
  // nullptr outside 0..Count-1.
  TDocument* GetValeur(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TDocument& DocumentUnique() const { return *FDocumentUnique; }

 private:
  std::vector<std::unique_ptr<TDocument>> FItems;
  std::unique_ptr<TDocument> FDocumentUnique;
  int32_t FNumeroPremierePage = 0;
  int32_t FNumeroDernierePage = 0;
};
