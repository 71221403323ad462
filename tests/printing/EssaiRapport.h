// Helpers of the printing tests: printables that print lines of a table,
// or nothing; a target that counts what it outputs; PDFs made through the
// generation target, rendered with pdftoppm and checked with qpdf's command.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Printers.h"
#include "platform/forms/graphics/Metafile.h"
#include "printing/engine/DessinImp.h"
#include "printing/engine/Imprimable.h"
#include "printing/engine/Rapport.h"
#include "printing/targets/CibleRapportImage.h"

namespace essai_rapport {

using namespace forms;

// No printer at all for the printer objects made afterwards.
inline void SansImprimante() { ::setenv("NORVANE_IMPRIMANTES_VIRTUELLES", "", 1); }

// While it lives, the program's printer is a new one read with the
// configuration given ("" : no printer); the former one comes back after.
class ImprimanteDuProgramme {
 public:
  explicit ImprimanteDuProgramme(const char* configuration = "") {
    ::setenv("NORVANE_IMPRIMANTES_VIRTUELLES", configuration, 1);
    ancienne_.reset(SetPrinter(new TPrinter));
  }
  ~ImprimanteDuProgramme() { delete SetPrinter(ancienne_.release()); }
  ImprimanteDuProgramme(const ImprimanteDuProgramme&) = delete;
  ImprimanteDuProgramme& operator=(const ImprimanteDuProgramme&) = delete;

 private:
  std::unique_ptr<TPrinter> ancienne_;
};

// A report without printer whose target (made by the test) is its current one.
class RapportSansImprimante : public ::testing::Test {
 protected:
  void TearDown() override { rapport_.reset(); }
  template <class T>
  T* Cible(TypeCibleRapport type) {
    T* cible = new T(rapport_.get());
    rapport_->ListeCibles().AjouterCible(cible, type);
    rapport_->SetCibleRapport(cible, type);
    return cible;
  }

  ImprimanteDuProgramme imprimante_;
  std::unique_ptr<TRapport> rapport_ = std::make_unique<TRapport>();
};

// Lines of a table of `colonnes` framed cells, as many per block as fit;
// each block the whole printable area (its height kept unless `adaptatif`).
class TImprimableTableau : public TImprimable {
 public:
  TImprimableTableau(TRapport* ARapport, std::vector<std::vector<String>> ALignes, bool AAdaptatif = false)
      : TImprimable(ARapport), FLignes(std::move(ALignes)), FAdaptatif(AAdaptatif) {}

  std::function<String(int)> NomDocument;
  std::function<void(TBlocImpression&)> AvantImpression;
  int FPosition = 0;
  int FBlocs = 0;

  void InitialiserImpression() override {
    FPosition = 0;
    TImprimable::InitialiserImpression();
  }
  bool EstTermine() override { return FPosition >= static_cast<int>(FLignes.size()); }
  forms::TSize GetTailleBloc(bool APageVierge, bool AEnRenvois, TypeOptionsBloc& AOptions) override {
    const forms::TSize t = TImprimable::GetTailleBloc(APageVierge, AEnRenvois, AOptions);
    if (FAdaptatif) AOptions = TypeOptionsBloc{};
    return t;
  }
  bool ImprimerBloc(TBlocImpression& ABloc, bool APageVierge) override {
    (void)APageVierge;
    if (AvantImpression) AvantImpression(ABloc);
    ++FBlocs;
    TCanvas& c = *ABloc.Canvas;
    TDessinImp::FixerPolice(c.Font(), FOptions->FPolice.FNom, FOptions->FPolice.FTailleSouhaitee);
    c.Font().SetColor(clBlack);
    c.Pen().Color = clBlack;
    c.Pen().Width = 2;
    ABloc.SetHauteurCellule(std::abs(c.Font().Height()) * 3 / 2);
    int n = 0;
    while (ABloc.NbLignesLibres() > 0 && FPosition < static_cast<int>(FLignes.size())) {
      const TRect ligne = ABloc.GetLignes(ABloc.NumLigneRef, 1);
      const std::vector<String>& cellules = FLignes[FPosition];
      const int largeur = ligne.Width() / static_cast<int>(cellules.size());
      for (size_t k = 0; k < cellules.size(); ++k) {
        const TRect cellule{ligne.Left + static_cast<int>(k) * largeur, ligne.Top,
                            ligne.Left + static_cast<int>(k + 1) * largeur, ligne.Bottom};
        TDessinImp::EncadrerRect(c, cellule, TypeTraitsCellule{impTraitCadre});
        EcrireTexte(c, cellule, cellules[k], taLeftJustify, taCenter, true, u".");
      }
      ABloc.AvancerLigneRef(1, true);
      ++FPosition;
      ++n;
    }
    return n > 0;
  }
  void ApresBloc() override {}
  void GetNomDocument(int32_t ANumeroPage, String& ANom) override {
    ANom = NomDocument ? NomDocument(ANumeroPage) : String();
  }

 private:
  std::vector<std::vector<String>> FLignes;
  bool FAdaptatif;
};

// Prints nothing: its one block comes back empty.
class TImprimableVide : public TImprimable {
 public:
  using TImprimable::TImprimable;
  bool FFini = false;
  void InitialiserImpression() override {
    FFini = false;
    TImprimable::InitialiserImpression();
  }
  bool EstTermine() override { return FFini; }
  bool ImprimerBloc(TBlocImpression&, bool) override { return false; }
  void ApresBloc() override { FFini = true; }
};

// n lines of `colonnes` cells "Ligne i, colonne k".
inline std::vector<std::vector<String>> Tableau(int lignes, int colonnes) {
  std::vector<std::vector<String>> t(lignes);
  for (int i = 0; i < lignes; ++i)
    for (int k = 0; k < colonnes; ++k) t[i].push_back(u"Ligne " + IntToStr(i + 1) + u", colonne " + IntToStr(k + 1));
  return t;
}

// An image target that answers true and counts its runs and the pages it found.
class TCibleEssai : public TCibleRapportImage {
 public:
  using TCibleRapportImage::TCibleRapportImage;
  int FExecutions = 0;
  int FPagesVues = 0;
  bool Executer() override {
    ++FExecutions;
    FPagesVues = FRapport->NumeroDernierePage();
    return true;
  }
};

// The pages of the report's first document (its only one unless named), as a PDF.
inline std::vector<uint8_t> PdfDuRapport(TRapport& rapport, TCibleRapportGenerationPDF& cible, int document = 0) {
  std::vector<uint8_t> flux;
  cible.CreerDocumentPDF(false);
  EXPECT_TRUE(cible.GenererDocument(cible.Documents().GetValeur(document), &flux, 0));
  cible.LibererDocumentPDF();
  (void)rapport;
  return flux;
}

inline std::filesystem::path Racine() { return std::filesystem::path(std::getenv("NORVANE_ROOT")); }

inline void Ecrire(const std::filesystem::path& p, const std::vector<uint8_t>& octets) {
  FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(octets.data(), 1, octets.size(), f);
  std::fclose(f);
}

// What a command writes on its output (and its exit status).
inline std::string Sortie(const std::string& commande, int* statut = nullptr) {
  std::string texte;
  FILE* p = ::popen(commande.c_str(), "r");
  if (p == nullptr) return texte;
  char tampon[4096];
  size_t n;
  while ((n = std::fread(tampon, 1, sizeof tampon, p)) > 0) texte.append(tampon, n);
  const int s = ::pclose(p);
  if (statut) *statut = s;
  return texte;
}

// Page `page` of a PDF rendered by pdftoppm at 48 DPI (small references).
inline QImage PageRendue(const std::vector<uint8_t>& pdf, const std::string& nom, int page = 1,
                         const std::string& motDePasse = std::string()) {
  const std::filesystem::path fichier = Racine() / (nom + ".pdf");
  Ecrire(fichier, pdf);
  const std::filesystem::path sortie = Racine() / (nom + "-rendu");
  const std::string mdp = motDePasse.empty() ? std::string() : " -upw '" + motDePasse + "'";
  int statut = -1;
  Sortie(std::string(NV_PDFTOPPM) + mdp + " -r 48 -f " + std::to_string(page) + " -l " + std::to_string(page) +
             " -png -singlefile '" + fichier.string() + "' '" + sortie.string() + "' 2>&1",
         &statut);
  EXPECT_EQ(statut, 0);
  return QImage(QString::fromStdString(sortie.string() + ".png"));
}

}  // namespace essai_rapport
