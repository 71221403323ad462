/*
 * Keeps the clipboard picture read once at construction, and encodes that same image when the mail
 * is written.
 */
#include "assistance/requests/PieceJointeCaptureEcran.h"

#include "drawing/images/NVClipboard.h"

TPieceJointeCaptureEcran::TPieceJointeCaptureEcran() : TAvecInterfaces(true) {
  try {
    FImage = TNVClipboard::CreateGraphicFromClipboard<TNVPngImage>();
  } catch (...) {
    // A failed conversion only makes the attachment unavailable; the request itself can still be
    // made.
    FImage.reset();
  }
  FDisponible = FImage != nullptr;
}

TPieceJointeCaptureEcran::~TPieceJointeCaptureEcran() = default;

bool TPieceJointeCaptureEcran::Ecrire(TStream& AFlux) {
  try {
    if (!FImage) return false;
    const std::vector<uint8_t> octets = FImage->SaveToBytes();
    if (!octets.empty()) AFlux.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
    return true;
  } catch (...) {
    return false;
  }
}
