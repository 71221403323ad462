// A point or vector of the plane (piecewise-linear colour curves, graph
// series): X at index 0, Y at index 1. Plain value semantics; `Moins` answers
// a new point that the caller owns.
#pragma once

#include <memory>

class TPoint2D {
 public:
  TPoint2D() = default;  // (0, 0)
  TPoint2D(const TPoint2D& APoint) = default;
  TPoint2D(double AX, double AY) : FCoord{AX, AY} {}
  TPoint2D& operator=(const TPoint2D&) = default;

  void Assign(const TPoint2D& APoint) { *this = APoint; }

  // Coordinate by index: 0 is X, 1 is Y; another index raises ERangeError.
  double Coord(int AIndex) const;
  void SetCoord(int AIndex, double AValeur);
  double& operator[](int AIndex);
  double operator[](int AIndex) const { return Coord(AIndex); }

  double X() const { return FCoord[0]; }
  double Y() const { return FCoord[1]; }
  void SetX(double AValeur) { FCoord[0] = AValeur; }
  void SetY(double AValeur) { FCoord[1] = AValeur; }

  // This point minus APoint, coordinate by coordinate.
  std::unique_ptr<TPoint2D> Moins(const TPoint2D& APoint) const;
  void SetNull() { FCoord[0] = 0; FCoord[1] = 0; }
  // Both coordinates exactly 0 (no tolerance).
  bool EstVecteurNul() const { return FCoord[0] == 0 && FCoord[1] == 0; }

 private:
  double FCoord[2] = {0, 0};
};
