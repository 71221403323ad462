/*
 * Keeps chart values in series that own them and copies both field by field. A value enters a
 * series through Add, which stores it and then calls Notify; Delete and Clear go through Notify
 * too, so a listener in FOnNotify hears of additions and removals alike. Pointers returned by Add
 * or Items stay valid until that value is deleted. PointInPolygon stands apart and uses none of
 * this state.
 */
#include "drawing/charts/NVGraphObjects.h"

#include <cmath>

#include "foundation/texts/Droite2D.h"

using namespace forms;

TGraphValue::TGraphValue() : VecCenterGraphCenterRect(std::make_unique<TPoint2D>()) {}

// ValObject is copied as a bare pointer, so both values then refer to the same object. The vector
// is copied by coordinates, which leaves each value with its own point.
void TGraphValue::Assign(const TGraphValue& other) {
  if (&other == this) return;
  ValId = other.ValId;
  ValSerie = other.ValSerie;
  ValSelected = other.ValSelected;
  ValColor = other.ValColor;
  ValTxtColor = other.ValTxtColor;
  ValTxtBrushColor = other.ValTxtBrushColor;
  ValName = other.ValName;
  ValDouble = other.ValDouble;
  ValBrushStyle = other.ValBrushStyle;
  ValPenStyle = other.ValPenStyle;
  ValPenWidth = other.ValPenWidth;
  ValObject = other.ValObject;
  ValTag = other.ValTag;
  ValPieInfo = other.ValPieInfo;
  ValHint = other.ValHint;
  ValBrushAlpha = other.ValBrushAlpha;
  VecCenterGraphCenterRect->SetX(other.VecCenterGraphCenterRect->X());
  VecCenterGraphCenterRect->SetY(other.VecCenterGraphCenterRect->Y());
}

void TGraphValue::AssignValuesVector(double x, double y) {
  VecCenterGraphCenterRect->SetX(x);
  VecCenterGraphCenterRect->SetY(y);
}

double TGraphValue::ValDoubleNoNan() const { return std::isnan(ValDouble) ? 0 : ValDouble; }

TSerie::~TSerie() = default;

TGraphValue* TSerie::Add(std::unique_ptr<TGraphValue> value) {
  TGraphValue* v = value.get();
  values_.push_back(std::move(value));
  Notify(v, TListNotification::lnAdded);
  return v;
}

void TSerie::Delete(int index) {
  // Taken out before the erase so that the listener still receives a live value, while Count is
  // already one lower. The value is freed on return. A bad index throws here, before anything
  // changes.
  std::unique_ptr<TGraphValue> v = std::move(values_.at(static_cast<size_t>(index)));
  values_.erase(values_.begin() + index);
  Notify(v.get(), TListNotification::lnDeleted);
}

void TSerie::Clear() {
  while (!values_.empty()) Delete(Count() - 1);
}

TGraphValue* TSerie::AddValue(StringView name, double value, TColor color, TBrushStyle brush) {
  auto v = std::make_unique<TGraphValue>();
  v->ValName = String(name);
  v->ValDouble = value;
  v->ValColor = color;
  v->ValBrushStyle = brush;
  v->ValTag = 0;
  v->ValObject = nullptr;
  return Add(std::move(v));
}

void TSerie::Notify(TGraphValue* value, TListNotification notification) {
  // Only a value with neither id nor series is numbered, from its position: the third one added
  // gets 2. A copy made by Assign arrives with its series set and keeps its source's id.
  if (notification == TListNotification::lnAdded && value->ValId == -1 && value->ValSerie == nullptr) {
    value->ValId = Count() - 1;
    value->ValSerie = this;
  }
  if (FOnNotify) FOnNotify(value, notification);
}

TBitmap* TSerie::GetTexture() {
  if (!FTexture) FTexture = std::make_unique<TBitmap>();
  return FTexture.get();
}

void TSerie::SetTexture(const TBitmap& bitmap) { GetTexture()->Assign(bitmap); }

// GetTexture creates the bitmap on demand, so its existence alone proves nothing; it must also
// have a size.
bool TSerie::HasTexture() const { return FTexture && FTexture->Width() >= 1 && FTexture->Height() >= 1; }

void TSerie::Assign(const TSerie& other) {
  // Without this test, Clear would destroy the values about to be copied.
  if (&other == this) return;
  FSerieId = other.FSerieId;
  SerieName = other.SerieName;
  SerieColor = other.SerieColor;
  SerieStyle = other.SerieStyle;
  SerieBrush = other.SerieBrush;
  SeriePenWidth = other.SeriePenWidth;
  ShowMedian = other.ShowMedian;
  SerieObject = other.SerieObject;
  SerieTag = other.SerieTag;
  HideLegendPic = other.HideLegendPic;
  SerieHint = other.SerieHint;
  SerieMedian = other.SerieMedian;
  SerieDotStyle = other.SerieDotStyle;
  SerieDotSurface = other.SerieDotSurface;
  if (HasTexture() && other.FTexture) FTexture->Assign(*other.FTexture);
  Clear();
  for (const auto& v : other.values_) {
    auto copie = std::make_unique<TGraphValue>();
    copie->Assign(*v);
    // The copy belongs to this series, not to the one it was copied from
    // (which may be freed first).
    copie->ValSerie = this;
    Add(std::move(copie));
  }
}

// Counts the edges crossed by a ray going right from the point; an odd count means inside. For (5,
// 5) in the triangle (0, 0), (10, 0), (5, 10), the slanted edges meet y = 5 at 7.5 and 2.5; only
// 7.5 lies to the right, so the count is 1.
bool PointInPolygon(double x, double y, const std::vector<TPoint>& polygon) {
  const size_t n = polygon.size();
  if (n < 2) return false;
  int count = 0;
  for (size_t i = 0; i < n; ++i) {
    const TPoint& a = polygon[i];
    const TPoint& b = polygon[(i + 1) % n];
    // Half-open in y: an edge spans [lower y, upper y), so the vertex shared
    // by two edges is counted by one of them only, and a horizontal edge by none.
    const bool aBas = a.Y <= y, bBas = b.Y <= y;
    if (aBas == bBas) continue;
    TDroite2D droite;
    droite.ConstructFrom2Point(TPoint2D(a.X, a.Y), TPoint2D(b.X, b.Y));
    double xDroite = 0;
    if (!droite.CalcXFromY(y, xDroite)) continue;
    if (xDroite > x) ++count;
  }
  return count % 2 == 1;
}
