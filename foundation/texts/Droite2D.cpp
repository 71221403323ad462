/*
 * Builds a line from a direction and a point, then derives the equation that both coordinate
 * solvers use.
 */
#include "foundation/texts/Droite2D.h"

TDroite2D::TDroite2D(const TPoint2D& AVecteur, const TPoint2D& APoint, bool AEstVecteur) {
  if (AEstVecteur) {
    FVecteur = AVecteur;
    FPoint = APoint;
  } else {
    ConstructFrom2Point(AVecteur, APoint);
  }
}

void TDroite2D::ConstructFrom2Point(const TPoint2D& AP1, const TPoint2D& AP2) {
  // Computed before FPoint changes, so AP2 may refer to FPoint itself.
  FVecteur = *AP2.Moins(AP1);
  FPoint = AP1;
}

void TDroite2D::SetVecteur(const TPoint2D* AVecteur) {
  if (AVecteur) FVecteur = *AVecteur;
}

void TDroite2D::SetPoint(const TPoint2D* APoint) {
  if (APoint) FPoint = *APoint;
}

bool TDroite2D::GetEquationForme(double& AA, double& AB, double& AC) const {
  if (FVecteur.EstVecteurNul()) {
    AA = AB = AC = 0;
    return false;
  }
  AA = FVecteur.Y();
  AB = -FVecteur.X();
  // Chosen so that FPoint satisfies the equation: direction (1, 2) through (0, 3) gives 2, -1, 3,
  // and x = 4 then yields y = 11.
  AC = FVecteur.X() * FPoint.Y() - FPoint.X() * FVecteur.Y();
  return true;
}

bool TDroite2D::CalcYFromX(double AX, double& AY) const {
  double a, b, c;
  if (!GetEquationForme(a, b, c) || b == 0) return false;
  AY = -(a * AX + c) / b;
  return true;
}

bool TDroite2D::CalcXFromY(double AY, double& AX) const {
  double a, b, c;
  if (!GetEquationForme(a, b, c) || a == 0) return false;
  AX = -(b * AY + c) / a;
  return true;
}
