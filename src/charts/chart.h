/*
 * Declares the chart's layers: small setting objects (walls, titles, legend) whose setters go
 * through ChartSetting, so only a real change repaints the panel they point at; TCustomAxisPanel,
 * which keeps the series, the five axes, paging and the pure virtual drawing steps; and
 * TCustomChart, which supplies those steps with its walls, titles and legend and adds clicks, zoom
 * and pan. A series reaches the chart either owned, through the unique_ptr overload that parks it
 * in FOwnedSeries, or borrowed through the raw pointer overload, and both kinds sit in SeriesList.
 * The four side axes' scales can be kept in FSavedScales, and AxesSaved tells whether they are.
 */
#pragma once
// The chart: a panel that owns series and five axes and draws them in a fixed order, with
// walls, title, foot and legend, and answers the mouse (clicks, zoom and pan).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/axis.h"
#include "charts/chart_panel.h"
#include "charts/series.h"

// Forward declaration: TChartLegend keeps a TCustomChart pointer, and that class is defined only
// further down.
class TCustomChart;

// Stores a setting and repaints the chart, only when the value changes.
template <class T, class U>
void ChartSetting(TCustomChartPanel *Chart, T &Field, const U &V) {
  // Comparing first means assigning the value already held costs no repaint; for vector settings
  // such as a title's text the whole contents are compared, so U must be comparable with T.
  if (Field == V) return;
  Field = V;
  Chart->Invalidate();
}

// Settings for one of the chart's three walls (BackWall, BottomWall, LeftWall). The colour, dark
// flag and size setters repaint the panel handed to the constructor; Brush and Pen are public
// objects edited directly.
class TChartWall {
public:
  explicit TChartWall(TCustomChartPanel *Chart);
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { ChartSetting(FChart, FColor, V); }
  TChartBrush Brush;
  bool Dark3D() const { return FDark3D; }
  void SetDark3D(bool V) { ChartSetting(FChart, FDark3D, V); }
  TChartPen Pen;
  int Size() const { return FSize; }
  void SetSize(int V) { ChartSetting(FChart, FSize, V); }
  // A plain field: assigning it stores the value without the repaint that the setters above ask
  // for.
  TColor DefaultColor = clChartColor;
  // A wall of its own pixels has no one colour to shade its sides with.
  bool SolidDark() const { return Brush.Style != bsClear && !Brush.HasBitmap() && FDark3D; }
  void Assign(const TChartWall &Source);

private:
  TCustomChartPanel *FChart;
  TColor FColor = clChartColor;
  bool FDark3D = true;
  int FSize = 0;
};

// Used for both the chart's Title and its Foot. The inline setters repaint through FOwner, the
// panel given to the font object base.
class TChartTitle : public TChartFontObject {
public:
  explicit TChartTitle(TCustomChartPanel *Chart);
  enum TAlignment { taLeftJustify, taRightJustify, taCenter };
  bool AdjustFrame() const { return FAdjustFrame; }
  void SetAdjustFrame(bool V) { ChartSetting(FOwner, FAdjustFrame, V); }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V) { ChartSetting(FOwner, FAlignment, V); }
  TChartBrush Brush;
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { ChartSetting(FOwner, FColor, V); }
  TChartHiddenPen Frame;
  const std::vector<std::string> &Text() const { return FText; }
  void SetText(const std::vector<std::string> &V) { ChartSetting(FOwner, FText, V); }
  // Public, and the rectangle Clicked tests; a title that is not visible is never hit, whatever
  // this holds.
  TRect TitleRect;
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { ChartSetting(FOwner, FVisible, V); }
  bool Clicked(int X, int Y) const { return FVisible && PtInRect(TitleRect, Point(X, Y)); }
  void Draw(bool OnTop);
  void Assign(const TChartTitle &Source);

private:
  bool FAdjustFrame = true;
  TAlignment FAlignment = taCenter;
  TColor FColor = clChartColor;
  std::vector<std::string> FText;
  bool FVisible = true;
};

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };

// Holds the chart twice: FOwner, from the font object base, is what the inline setters repaint,
// and FChart keeps the full TCustomChart type given to the constructor.
class TChartLegend : public TChartFontObject {
public:
  explicit TChartLegend(TCustomChart *Chart);
  TLegendAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TLegendAlignment V) { ChartSetting(FOwner, FAlignment, V); }
  TChartBrush Brush;
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { ChartSetting(FOwner, FColor, V); }
  int ColorWidth() const { return FColorWidth; }
  void SetColorWidth(int V);
  TChartHiddenPen DividingLines;
  int FirstValue() const { return FFirstValue; }
  void SetFirstValue(int V);
  TChartPen Frame;
  int HorizMargin() const { return FHorizMargin; }
  void SetHorizMargin(int V) { ChartSetting(FOwner, FHorizMargin, V); }
  bool Inverted() const { return FInverted; }
  void SetInverted(bool V) { ChartSetting(FOwner, FInverted, V); }
  TLegendStyle LegendStyle() const { return FLegendStyle; }
  void SetLegendStyle(TLegendStyle V) { ChartSetting(FOwner, FLegendStyle, V); }
  int MaxNumRows() const { return FMaxNumRows; }
  void SetMaxNumRows(int V) { ChartSetting(FOwner, FMaxNumRows, V); }
  bool ResizeChart() const { return FResizeChart; }
  void SetResizeChart(bool V) { ChartSetting(FOwner, FResizeChart, V); }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor V) { ChartSetting(FOwner, FShadowColor, V); }
  int ShadowSize() const { return FShadowSize; }
  void SetShadowSize(int V) { ChartSetting(FOwner, FShadowSize, V); }
  TLegendTextStyle TextStyle() const { return FTextStyle; }
  void SetTextStyle(TLegendTextStyle V) { ChartSetting(FOwner, FTextStyle, V); }
  int TopPos() const { return FTopPos; }
  void SetTopPos(int V);
  int VertMargin() const { return FVertMargin; }
  void SetVertMargin(int V) { ChartSetting(FOwner, FVertMargin, V); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { ChartSetting(FOwner, FVisible, V); }
  TRect RectLegend;
  int ColorWidthPixels = 0, NumRows = 0, NumCols = 0;
  // Lays out and draws the legend and narrows the chart rectangle.
  void Draw();
  // The item under the point, or -1.
  int Clicked(int X, int Y) const;
  TLegendStyle ResolvedStyle() const;
  int ItemCount() const;
  void Assign(const TChartLegend &Source);
  std::string ItemText(int Index) const;

private:
  TCustomChart *FChart;
  TLegendAlignment FAlignment = laRight;
  TColor FColor = clWhite;
  int FColorWidth = 12, FFirstValue = 0, FTopPos = 10;
  int FHorizMargin = 0, FVertMargin = 0;
  bool FInverted = false;
  TLegendStyle FLegendStyle = lsAuto;
  int FMaxNumRows = 10;
  bool FResizeChart = true;
  TColor FShadowColor = clBlack;
  int FShadowSize = 3;
  TLegendTextStyle FTextStyle = ltsLeftValue;
  bool FVisible = true;
  int FItemHeight = 0, FItemWidth = 0;
};

// Base for charts with axes. It keeps every series in SeriesList and the owned ones also in
// FOwnedSeries, the paging state, the depth axis plus four side axes, and declares the drawing
// steps a concrete chart has to supply.
class TCustomAxisPanel : public TCustomChartPanelExtended {
public:
  TCustomAxisPanel();
  ~TCustomAxisPanel() override;

  // Raw pointers only: whether a series is freed with the chart is decided by FOwnedSeries, not by
  // this list.
  std::vector<TChartSeries *> SeriesList;
  // Takes ownership.
  TChartSeries *AddSeries(std::unique_ptr<TChartSeries> Series);
  // Builds a T, hands it to the owning overload and casts the returned base pointer back; the cast
  // is sound because the object was created as a T.
  template <class T> T *AddSeries() { return static_cast<T *>(AddSeries(std::make_unique<T>())); }
  // The caller keeps the series alive for as long as the chart lists it.
  void AddSeries(TChartSeries *Series); // not owned
  void RemoveSeries(TChartSeries *Series);
  // A series this chart owns goes to the chart that takes it over.
  void PassOwnership(TChartSeries *Series, TCustomAxisPanel &To);
  void FreeAllSeries();
  int SeriesCount() const { return int(SeriesList.size()); }
  // at() makes an index outside 0 to SeriesCount() - 1 throw std::out_of_range.
  TChartSeries *GetSeries(int Index) const { return SeriesList.at(Index); }
  int MaxValuesCount() const;
  int MaxMarkWidth() const;
  int MaxLabelWidth();
  TColor FreeSeriesColor(bool CheckBackground) const;
  virtual bool IsFreeSeriesColor(TColor C, bool CheckBackground) const = 0;
  TChartSeries *SeriesLegend(int Index) const;
  std::string SeriesTitleLegend(int Index) const;
  double MaxXValue(const TCustomChartAxis *Axis) const;
  double MinXValue(const TCustomChartAxis *Axis) const;
  double MaxYValue(const TCustomChartAxis *Axis) const;
  double MinYValue(const TCustomChartAxis *Axis) const;
  int NumPages() const;
  int Page() const { return FPage; }
  virtual void SetPage(int Value);
  int MaxPointsPerPage() const { return FMaxPointsPerPage; }
  void SetMaxPointsPerPage(int Value);
  bool ScaleLastPage() const { return FScaleLastPage; }
  void SetScaleLastPage(bool V) { SetBoolProperty(FScaleLastPage, V); }
  bool IsAxisVisible(const TCustomChartAxis *Axis) const;
  void CheckCircularSource(TChartSeries *Series, TChartSeries *Source) const;

  // Declared before the axes: each axis joins it as it is built and leaves it as it goes.
  std::vector<TCustomChartAxis *> AxesList;
  // Members are built in declaration order and destroyed in reverse, which is why AxesList sits
  // above these five: it exists before the first axis joins it and outlives the last one leaving
  // it.
  TChartDepthAxis DepthAxis;
  TChartAxis TopAxis, BottomAxis, LeftAxis, RightAxis;
  // An axis that goes: out of the list, and no series keeps it as its custom axis.
  void ForgetAxis(TCustomChartAxis *Axis);
  bool View3DWalls() const { return FView3DWalls; }
  void SetView3DWalls(bool V) { SetBoolProperty(FView3DWalls, V); }
  bool ClipPoints() const { return FClipPoints; }
  void SetClipPoints(bool V) { SetBoolProperty(FClipPoints, V); }
  bool AxisVisible() const { return FAxisVisible; }
  void SetAxisVisible(bool V) { SetBoolProperty(FAxisVisible, V); }
  // Empty by default; the label text is passed by reference so a handler can rewrite it.
  std::function<void(TCustomChartAxis *, TChartSeries *, int, std::string &)> OnGetAxisLabel;
  // The double and bool are passed by reference, so a handler can change them.
  std::function<void(TCustomChartAxis *, int, double &, bool &)> OnGetNextAxisLabel;
  std::function<void()> OnPageChange, OnBeforeDrawAxes, OnBeforeDrawSeries;
  int MaxZOrder = 0;
  int SeriesWidth3D = 0, SeriesHeight3D = 0;

  // The panel's settings and its five axes.
  void Assign(const TCustomChartPanel &Source) override;
  // The panel's Draw calls this with ChartBounds after ChartRect and the chart's width, height and
  // centre have been worked out.
  void InternalDraw(const TRect &UserRect) override;
  virtual void CalcAxisRect() = 0;
  virtual void CalcSeriesMargins() = 0;
  virtual int GetWallSize(const TCustomChartAxis *Axis) const = 0;
  virtual void DrawTitlesAndLegend() = 0;
  virtual void DrawWalls() = 0;
  bool CancelMouse = false;
  // Set while the chart is destroyed: leaving series must not touch its settings.
  bool Destroying() const { return FDestroying; }

protected:
  void DrawSeries(TChartSeries *Series);
  // Series of one depth slot drawn together, point index by point index.
  void DrawSeriesGroup(const std::vector<TChartSeries *> &Group);
  void DrawSeriesMarks(TChartSeries *Series);
  bool FDestroying = false;
  // Owns the series given through the unique_ptr overload of AddSeries. Declared after the axes,
  // so any owned series still here when members are destroyed goes before the axes and AxesList
  // do.
  std::vector<std::unique_ptr<TChartSeries>> FOwnedSeries;

private:
  // Paging starts at page 1.
  int FPage = 1, FMaxPointsPerPage = 0;
  bool FScaleLastPage = true, FView3DWalls = true, FClipPoints = true, FAxisVisible = true;
};

// Which part of the chart a point falls on, as CalculateClickedPart reports it.
enum class TChartClickedPartStyle { cpNone, cpLegend, cpAxis, cpSeries, cpTitle, cpFoot, cpChartRect };
// A default value reports that nothing was hit: cpNone, point index -1 and no series or axis.
struct TChartClickedPart {
  TChartClickedPartStyle Part = TChartClickedPartStyle::cpNone;
  int PointIndex = -1;
  TChartSeries *ASeries = nullptr;
  TCustomChartAxis *AAxis = nullptr;
};

// One axis's automatic flags and limits, kept for each of four axes in FSavedScales.
struct TAxisSavedScales {
  bool Auto = true, AutoMin = true, AutoMax = true;
  double Min = 0, Max = 0;
};

// Mouse settings of the chart unit.
extern TMouseButton ZoomButton, PanningButton;
extern TShiftState ZoomShift, PanningShift;
extern double AnimatedZoomFactor;

// The full chart: walls, titles and legend drawn through the overrides of the axis panel's virtual
// steps, plus the click, zoom and pan handlers and a callback for each kind of click. BackColor
// and Frame are not settings of their own but views of BackWall.
class TCustomChart : public TCustomAxisPanel {
public:
  TCustomChart();
  ~TCustomChart() override;
  bool BackImageInside() const { return FBackImageInside; }
  void SetBackImageInside(bool V) { SetBoolProperty(FBackImageInside, V); }
  TChartWall BackWall, BottomWall, LeftWall;
  TChartTitle Foot, Title;
  TChartLegend Legend;
  TColor BackColor() const { return BackWall.Color(); }
  void SetBackColor(TColor C);
  TChartPen &Frame() { return BackWall.Pen; }

  std::function<void(TCustomChartAxis *, double &, double &, bool &)> OnAllowScroll;
  std::function<void(TCustomChart *, TCustomChartAxis *, TMouseButton, TShiftState, int, int)> OnClickAxis;
  std::function<void(TCustomChart *, TMouseButton, TShiftState, int, int)> OnClickBackground, OnClickLegend;
  std::function<void(TCustomChart *, TChartSeries *, int, TMouseButton, TShiftState, int, int)> OnClickSeries;
  std::function<void(TCustomChart *, int, int &, int &, int &)> OnGetLegendPos;
  std::function<void(TCustomChart *, TRect &)> OnGetLegendRect;
  std::function<void(TCustomAxisPanel *, TLegendStyle, int, std::string &)> OnGetLegendText;
  std::function<void(TMouseButton, TShiftState, int, int)> OnMouseDown, OnMouseUp;
  std::function<void(TShiftState, int, int)> OnMouseMove;

  bool IsFreeSeriesColor(TColor C, bool CheckBackground) const override;
  // The axis panel's settings, the back image's place, the walls, legend, foot and title.
  void Assign(const TCustomChartPanel &Source) override;
  void CalcAxisRect() override;
  void CalcSeriesMargins() override;
  int GetWallSize(const TCustomChartAxis *Axis) const override;
  void DrawTitlesAndLegend() override;
  void DrawWalls() override;
  void DrawBackImage(const TRect &R) override;

  // ---- mouse, zoom and pan (chart_zoom.cpp) ----
  TChartClickedPart CalculateClickedPart(TPoint P);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void ZoomRect(const TRect &Rect);
  // The limits come in the order top, bottom, left, right, which differs from the top, left,
  // right, bottom order of FSavedScales.
  void ZoomValues(double TopMin, double TopMax, double BottomMin, double BottomMax,
                  double LeftMin, double LeftMax, double RightMin, double RightMax);
  void UndoZoom() override;
  // True once FNoAxesSaved has been cleared; a new chart starts with nothing saved.
  bool AxesSaved() const { return !FNoAxesSaved; }

private:
  void SaveAxes();
  bool ScrollAxes(bool Horizontal, int OldPos, int NewPos);
  bool StartDrag(TMouseButton Button, TShiftState Shift, int X, int Y);
  void BackgroundClick(TMouseButton Button, TShiftState Shift, int X, int Y, bool &Handled);
  void PrepareWall(const TChartWall &W);
  bool FNoAxesSaved = true;
  bool FBackImageInside = false;
  std::array<TAxisSavedScales, 4> FSavedScales; // top, left, right, bottom
};

// The concrete chart; it adds nothing to TCustomChart.
class TChart : public TCustomChart {};
