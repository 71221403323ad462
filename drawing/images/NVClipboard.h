// A picture made from the clipboard's bitmap, in the graphic class asked for.
#pragma once

#include <memory>

#include "platform/forms/graphics/Graphic.h"

class TNVClipboard {
 public:
  TNVClipboard() = delete;

  using TCreateurGraphique = std::unique_ptr<forms::TGraphic> (*)();
  // None when the clipboard holds no bitmap; the caller owns the picture.
  static std::unique_ptr<forms::TGraphic> CreateGraphicFromClipboard(TCreateurGraphique creer);
  template <class G>
  static std::unique_ptr<G> CreateGraphicFromClipboard() {
    std::unique_ptr<forms::TGraphic> g =
        CreateGraphicFromClipboard([]() -> std::unique_ptr<forms::TGraphic> { return std::make_unique<G>(); });
    return std::unique_ptr<G>(static_cast<G*>(g.release()));
  }
};
