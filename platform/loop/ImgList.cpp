#include "platform/loop/ImgList.h"

int32_t TCustomImageList::Add(const TImageListeImage& image) {
  if (image.Largeur != width_ || image.Hauteur != height_ ||
      image.Pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_))
    return -1;
  images_.push_back(image);
  return Count() - 1;
}

int32_t TCustomImageList::AddFrom(const TCustomImageList& source, int32_t index) {
  if (index < 0 || index >= source.Count()) return -1;
  return Add(source.Image(index));
}

void TCustomImageList::Assign(const TCustomImageList& source) {
  width_ = source.width_;
  height_ = source.height_;
  images_ = source.images_;
}
