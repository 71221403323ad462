// The form library's image lists, non-visual part: images of one size, found
// by index. Menus and action lists keep a pointer to one (their Images); the
// form library's TImageList keeps its images as pictures and draws them.
// Between lists of any kind, an image travels as 32-bit straight-alpha
// pixels (0xAARRGGBB), rows from the top.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/loop/Component.h"

struct TImageListeImage {
  int32_t Largeur = 0;
  int32_t Hauteur = 0;
  std::vector<uint32_t> Pixels;  // Largeur * Hauteur, rows from the top
  bool operator==(const TImageListeImage&) const = default;
};

class TCustomImageList : public TComponent {
  NV_OBJET(TCustomImageList, TComponent);

 public:
  explicit TCustomImageList(TComponent* owner, int32_t width = 16, int32_t height = 16)
      : TComponent(owner), width_(width), height_(height) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  virtual int32_t Count() const { return static_cast<int32_t>(images_.size()); }
  // Image `index` (an empty image for an index out of range).
  virtual TImageListeImage Image(int32_t index) const;
  // Appends an image of the list's size and answers its index; -1 (the list
  // unchanged) for an image of another size or without its pixels.
  virtual int32_t Add(const TImageListeImage& image);
  // Appends image `index` of `source`; -1 when it does not fit.
  int32_t AddFrom(const TCustomImageList& source, int32_t index);
  // Becomes a copy of `source`: its size and its images.
  virtual void Assign(const TCustomImageList& source);
  virtual void Clear() { images_.clear(); }

 protected:
  int32_t width_;
  int32_t height_;

 private:
  std::vector<TImageListeImage> images_;
};
