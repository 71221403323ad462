// A straight line of the plane: the points FPoint + k x FVecteur. Gives the
// coefficients of its equation AA.x + AB.y + AC = 0 and solves it for one
// coordinate. Degenerate lines never raise: the answers are false.
#pragma once

#include "foundation/texts/Point2D.h"

class TDroite2D {
 public:
  TDroite2D() = default;  // direction (0, 0), point (0, 0)
  // With AEstVecteur, AVecteur is the direction and APoint a point of the
  // line; without it, both are points of the line (direction APoint - AVecteur,
  // point AVecteur).
  TDroite2D(const TPoint2D& AVecteur, const TPoint2D& APoint, bool AEstVecteur);

  void ConstructFrom2Point(const TPoint2D& AP1, const TPoint2D& AP2);

  const TPoint2D& Vecteur() const { return FVecteur; }
  const TPoint2D& Point() const { return FPoint; }
  // Copy the given coordinates; nothing when given none.
  void SetVecteur(const TPoint2D* AVecteur);
  void SetPoint(const TPoint2D* APoint);

  // False, with the three coefficients 0, when the direction is null.
  bool GetEquationForme(double& AA, double& AB, double& AC) const;
  // False when the line has no equation or is vertical.
  bool CalcYFromX(double AX, double& AY) const;
  // False when the line has no equation or is horizontal.
  bool CalcXFromY(double AY, double& AX) const;

 private:
  TPoint2D FVecteur;
  TPoint2D FPoint;
};
