/*
 * Copies the clipboard's bitmap into a new picture made by the factory it is given, and returns
 * null for a null factory, a missing bitmap or a failed read.
 */
#include "drawing/images/NVClipboard.h"

#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

std::unique_ptr<TGraphic> TNVClipboard::CreateGraphicFromClipboard(TCreateurGraphique creer) {
  if (!creer || !Clipboard()->HasFormat(CF_BITMAP)) return nullptr;
  TBitmap bitmap;
  if (!Clipboard()->GetBitmap(bitmap)) return nullptr;
  std::unique_ptr<TGraphic> graphique = creer();
  graphique->Assign(bitmap);
  return graphique;
}
