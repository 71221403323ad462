// The data of the pie and bar charts: one value with its label, colours,
// styles and the geometry the chart computes for it, and a series, which
// owns its values, with its own name, colour, style, median and optional
// texture; plus the point-in-polygon test of the charts' hit-testing. The
// chart controls fill and draw them; this unit only holds and copies.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/texts/Point2D.h"
#include "platform/core/Strings.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Canvas.h"

class TSerie;

class TGraphValue {
 public:
  struct TDomain {
    int X1 = 0, X2 = 0;
  };
  struct TPieValueRec {
    bool ValGrouped = false;
    forms::TRect ValLgdRect;
    forms::TPoint ValM1, ValM2;
    float ValStartAngle = 0, ValSweepAngle = 0, ValMedianAngle = 0;
    forms::TPoint ValANG1, ValANG2;
    friend bool operator==(const TPieValueRec&, const TPieValueRec&) = default;
  };

  TGraphValue();
  TGraphValue(const TGraphValue&) = delete;
  TGraphValue& operator=(const TGraphValue&) = delete;

  int ValId = -1;
  TSerie* ValSerie = nullptr;  // not owned
  std::unique_ptr<TPoint2D> VecCenterGraphCenterRect;
  TDomain ValDomain;
  TPieValueRec ValPieInfo;
  bool ValSelected = false;
  forms::TColor ValColor = forms::clNone;
  forms::TColor ValTxtColor = forms::clNone;
  forms::TColor ValTxtBrushColor = forms::clNone;
  String ValName;
  String ValHint;
  double ValDouble = 0;
  double ValDoubleBackup = 0;
  uint8_t ValBrushAlpha = 0;
  forms::TBrushStyle ValBrushStyle = forms::bsSolid;
  forms::TPenStyle ValPenStyle = forms::psSolid;
  int ValPenWidth = 0;
  double ValPerCent = 0;
  forms::TRect ValRect;
  void* ValObject = nullptr;  // not owned
  int ValTag = 0;

  // Everything but the domain, the backup, the percentage and the rectangle.
  void Assign(const TGraphValue& other);
  void AssignValuesVector(double x, double y);
  // The value, 0 when it is not a number.
  double ValDoubleNoNan() const;
};

enum class TListNotification { lnAdded, lnExtracted, lnDeleted };

// An owning list of values, in order.
class TSerie {
 public:
  enum TSerieStyle { ssDot, ssBar, ssBkg };
  enum TDotStyle { dsRect, dsEllipse, dsTriangle };
  using TSerieNotifyProc = std::function<void(TGraphValue* value, TListNotification notification)>;

  TSerie() = default;
  TSerie(const TSerie&) = delete;
  TSerie& operator=(const TSerie&) = delete;
  virtual ~TSerie();

  int FSerieId = 0;
  TSerieNotifyProc FOnNotify;
  String SerieName;
  String SerieHint;
  forms::TColor SerieColor = forms::clNone;
  double SerieMedian = 0;
  int SeriePenWidth = 0;
  TSerieStyle SerieStyle = ssDot;
  TDotStyle SerieDotStyle = dsRect;
  bool SerieDotSurface = false;
  forms::TBrushStyle SerieBrush = forms::bsSolid;
  forms::TRect SerieLegendCapRect;
  bool ShowMedian = false;
  void* SerieObject = nullptr;  // not owned
  int SerieTag = 0;
  bool HideLegendPic = false;

  int Count() const { return static_cast<int>(values_.size()); }
  TGraphValue* Items(int index) const { return values_.at(static_cast<size_t>(index)).get(); }
  // Appends, the series taking ownership; answers the value.
  TGraphValue* Add(std::unique_ptr<TGraphValue> value);
  void Delete(int index);
  void Clear();

  TGraphValue* AddValue(StringView name, double value, forms::TColor color, forms::TBrushStyle brush);
  TGraphValue* AddValue(StringView name, double value, forms::TColor color) {
    return AddValue(name, value, color, forms::bsSolid);
  }

  forms::TBitmap* GetTexture();
  void SetTexture(const forms::TBitmap& bitmap);
  bool HasTexture() const;

  // The settings, the texture only into a series that has one, and a copy
  // of every value (the copies keep their source's position and belong to
  // this series: freeing the source leaves them whole).
  void Assign(const TSerie& other);

 protected:
  virtual void Notify(TGraphValue* value, TListNotification notification);

 private:
  std::vector<std::unique_ptr<TGraphValue>> values_;
  std::unique_ptr<forms::TBitmap> FTexture;
};

// Whether (x, y) lies inside the polygon (the last point joined to the first).
// Each edge is half-open in y (its lower end counted, its upper end not), so a
// ray level with a vertex counts the vertex once.
bool PointInPolygon(double x, double y, const std::vector<forms::TPoint>& polygon);
