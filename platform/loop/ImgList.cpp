/*
 * Stores same-sized images by index and copies them between lists through the virtual Image and
 * Add, so that a derived list can keep its images in another form.
 */
#include "platform/loop/ImgList.h"

TImageListeImage TCustomImageList::Image(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(images_.size())) return {};
  return images_[static_cast<size_t>(index)];
}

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
  if (&source == this) return;
  Clear();
  // The size is taken before the images, since Add refuses those that do not match it.
  width_ = source.width_;
  height_ = source.height_;
  for (int32_t i = 0; i < source.Count(); ++i) Add(source.Image(i));
}
