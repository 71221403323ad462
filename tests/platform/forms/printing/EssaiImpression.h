// Helpers of the printing tests: the virtual printers chosen through the
// environment, pages recorded against a reference, dark-pixel counts in a
// box of a rendered page, the folder of the test's settings root.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/forms/Printers.h"
#include "platform/forms/graphics/DeviceContext.h"

namespace essai_impression {

using namespace forms;

// Chooses the virtual printers for the printer objects made afterwards
// (none: the variable empty, which lists no printer).
inline void ImprimantesVirtuelles(const char* description) {
  ::setenv("NORVANE_IMPRIMANTES_VIRTUELLES", description, 1);
}

inline std::filesystem::path Racine() { return std::filesystem::path(std::getenv("NORVANE_ROOT")); }

inline std::vector<uint8_t> Lire(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A font of `hauteur` pixels (em height) of the reference.
inline void Police(TCanvas& c, int hauteur) {
  c.Font().SetName(u"Arial");
  c.Font().SetHeight(-hauteur);
  c.Font().SetColor(clBlack);
  c.Brush().Style = bsClear;
}

// An A4 page recorded against `reference` with one text at (x, y).
inline std::unique_ptr<TMetafile> PageTexte(HDC reference, StringView texte, int x, int y, int hauteur) {
  auto page = std::make_unique<TMetafile>();
  page->SetMMWidth(21000);
  page->SetMMHeight(29700);
  TMetafileCanvas c(*page, reference);
  Police(c, hauteur);
  c.TextOut(x, y, texte);
  return page;
}

// The pixels darker than mid-grey in r (clipped to the image).
inline int Sombres(const QImage& image, QRect r) {
  r = r.intersected(image.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++n;
  return n;
}

// The dark pixels of the whole image outside r.
inline int SombresHors(const QImage& image, const QRect& r) { return Sombres(image, image.rect()) - Sombres(image, r); }

}  // namespace essai_impression
