// Helpers of the printing tests: the virtual printers chosen through the
// environment, pages recorded against a reference, dark-pixel counts in a
// box of a rendered page, the folder of the test's settings root.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <qpdf/qpdf-c.h>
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

// A PDF document read back with qpdf (its C interface).
class LecturePdf {
 public:
  explicit LecturePdf(std::vector<uint8_t> octets, const char* motDePasse = "")
      : octets_(std::move(octets)), q_(qpdf_init()) {
    qpdf_silence_errors(q_);
    qpdf_set_suppress_warnings(q_, QPDF_TRUE);
    lue_ = (qpdf_read_memory(q_, "essai", reinterpret_cast<const char*>(octets_.data()), octets_.size(),
                             motDePasse) &
            QPDF_ERRORS) == 0;
  }
  ~LecturePdf() { qpdf_cleanup(&q_); }
  LecturePdf(const LecturePdf&) = delete;
  LecturePdf& operator=(const LecturePdf&) = delete;

  qpdf_data operator*() const { return q_; }
  bool Lue() const { return lue_; }
  int Pages() { return qpdf_get_num_pages(q_); }
  // A text of the information dictionary, as UTF-8 ("" when absent).
  std::string Info(const char* cle) {
    const qpdf_oh valeur = qpdf_oh_get_key(q_, qpdf_oh_get_key(q_, qpdf_get_trailer(q_), "/Info"), cle);
    return qpdf_oh_is_string(q_, valeur) ? qpdf_oh_get_utf8_value(q_, valeur) : std::string();
  }
  // A key of the encryption dictionary, unparsed ("" when absent).
  std::string Chiffrement(const char* cle) {
    const qpdf_oh valeur = qpdf_oh_get_key(q_, qpdf_oh_get_key(q_, qpdf_get_trailer(q_), "/Encrypt"), cle);
    return qpdf_oh_is_null(q_, valeur) ? std::string() : qpdf_oh_unparse_resolved(q_, valeur);
  }
  // The decoded content of every page.
  std::vector<std::string> Contenus() {
    std::vector<std::string> contenus;
    for (int i = 0; i < Pages(); ++i) {
      unsigned char* octets = nullptr;
      size_t taille = 0;
      qpdf_oh_get_page_content_data(q_, qpdf_get_page_n(q_, static_cast<size_t>(i)), &octets, &taille);
      contenus.emplace_back(reinterpret_cast<const char*>(octets), taille);
      std::free(octets);
    }
    return contenus;
  }
  // The objects of the document (by number, generation 0).
  std::vector<qpdf_oh> Objets() {
    std::vector<qpdf_oh> objets;
    const int taille = qpdf_oh_get_int_value_as_int(q_, qpdf_oh_get_key(q_, qpdf_get_trailer(q_), "/Size"));
    for (int id = 1; id < taille; ++id) objets.push_back(qpdf_get_object_by_id(q_, id, 0));
    return objets;
  }

 private:
  std::vector<uint8_t> octets_;
  qpdf_data q_;
  bool lue_ = false;
};

}  // namespace essai_impression
