/*
 * Gives checked access to the coordinates of a plane point and subtracts points; access by index
 * passes one bounds test before touching the array.
 */
#include "foundation/texts/Point2D.h"

#include "platform/core/Exception.h"

namespace {
void VerifierIndex(int index) {
  if (index < 0 || index > 1) throw ERangeError(SRangeError);
}
}  // namespace

double TPoint2D::Coord(int AIndex) const {
  VerifierIndex(AIndex);
  return FCoord[AIndex];
}

void TPoint2D::SetCoord(int AIndex, double AValeur) {
  VerifierIndex(AIndex);
  FCoord[AIndex] = AValeur;
}

// The reference points into this object and must not outlive it.
double& TPoint2D::operator[](int AIndex) {
  VerifierIndex(AIndex);
  return FCoord[AIndex];
}

std::unique_ptr<TPoint2D> TPoint2D::Moins(const TPoint2D& APoint) const {
  return std::make_unique<TPoint2D>(FCoord[0] - APoint.FCoord[0], FCoord[1] - APoint.FCoord[1]);
}
