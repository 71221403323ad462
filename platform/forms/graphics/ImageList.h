// TImageList: images of one size, kept with their alpha, drawn by index
// (greyed when not enabled). Images added from bitmaps take the bitmap's
// alpha (afDefined), its mask (a second bitmap: white pixels transparent) or
// a mask colour; an image of another size is cut into as many images as fit.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Graphic.h"
#include "platform/loop/ImgList.h"

namespace forms {

class TBitmap;

class TImageList : public ::TCustomImageList {
  NV_OBJET(TImageList, ::TCustomImageList);

 public:
  explicit TImageList(TComponent* owner = nullptr);
  ~TImageList() override;

  // Clears the list when the size changes.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  int Count() const override { return static_cast<int>(images_.size()); }
  // The list's images as pixels, for lists of another kind.
  TImageListeImage Image(int index) const override;
  int Add(const TImageListeImage& image) override;

  // Answers the index of the first image added (-1 when none was).
  int Add(const TBitmap& image, const TBitmap* mask);
  int AddMasked(const TBitmap& image, TColor maskColor);
  int AddIcon(const TGraphic& icon);
  // Appends another list's images (all, or one).
  void AddImages(const TImageList& other);
  int AddImage(const TImageList& other, int index);
  void Replace(int index, const TBitmap& image, const TBitmap* mask);
  void Delete(int index);
  void Move(int from, int to);
  void Clear() override;
  // A TImageList's pictures are copied whole; another list's through pixels.
  void Assign(const ::TCustomImageList& other) override;

  // Draws an image at (x, y); greyed when not enabled. EInvalidOperation for a bad index.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
  // The image on a pf32bit bitmap with its alpha (afDefined).
  void GetBitmap(int index, TBitmap& bitmap) const;

  TNotifyEvent OnChange;

 private:
  void CheckIndex(int index) const;
  void Change();
  std::vector<std::shared_ptr<TRasterImage>> images_;
};

}  // namespace forms
