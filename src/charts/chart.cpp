/*
 * Builds and draws a chart: its walls, title and foot, legend, the axis panel that holds the axes
 * and series, and the chart that lays them out. InternalDraw is the draw path: paint the panel,
 * prepare the active series, draw titles and legend, find the Z orders, size the axes, place each
 * series in depth, add series margins, set the projection, then draw walls, axes and series.
 * ChartRect is the shared state: titles, legend, 3D depth and axes each cut their room out of it
 * in that order, and RecalcWidthHeight follows each change. SeriesList holds every series; only
 * those added as unique_ptr are owned, in FOwnedSeries. AxesList starts with the chart's five
 * member axes, and any axis after them is deleted by the panel.
 */
#include "charts/chart.h"

#include <algorithm>
#include <cmath>

// ---- walls and titles -------------------------------------------------------------

TChartWall::TChartWall(TCustomChartPanel *Chart)
    : Brush([Chart] { Chart->Invalidate(); }), Pen([Chart] { Chart->Invalidate(); }), FChart(Chart) {}

void TChartWall::Assign(const TChartWall &S) {
  Brush.Assign(S.Brush);
  FDark3D = S.FDark3D;
  Pen.Assign(S.Pen);
  FSize = S.FSize;
  FColor = S.FColor;
  // Every wall setting is copied first, so the chart repaints only once.
  FChart->Invalidate();
}

TChartTitle::TChartTitle(TCustomChartPanel *Chart)
    : TChartFontObject(Chart), Brush([Chart] { Chart->Invalidate(); }),
      Frame([Chart] { Chart->Invalidate(); }) {
  // Titles default to blue text; the brush and frame repaint the chart whenever they change.
  Font.Color = clBlue;
}

void TChartTitle::Assign(const TChartTitle &S) {
  Font.Assign(S.Font);
  FAdjustFrame = S.FAdjustFrame;
  FAlignment = S.FAlignment;
  Brush.Assign(S.Brush);
  FColor = S.FColor;
  Frame.Assign(S.Frame);
  FText = S.FText;
  FVisible = S.FVisible;
  FOwner->Invalidate();
}

// Draws the lines in a band at the top or bottom of ChartRect, then moves that edge of ChartRect 5
// pixels past the band so that later steps lay out inside what is left.
void TChartTitle::Draw(bool OnTop) {
  TCustomChartPanel &P = *FOwner;
  TChartCanvas3D &C = P.Canvas();
  P.AssignChartFont(Font);
  // Fill order: an explicit title colour always fills solid; otherwise a bitmap or patterned
  // brush; otherwise the brush colour; with none of these the box is left unfilled.
  if (FColor != clChartColor) C.Brush() = TBrush{FColor, bsSolid};
  else if (Brush.HasBitmap() || Brush.Style != bsSolid) C.Brush() = Brush.CanvasBrush();
  else if (Brush.Color != clChartColor) C.Brush() = TBrush{Brush.Color, bsSolid};
  else C.Brush().Style = bsClear;
  int w = 0;
  // The frame width counts only for a visible frame with its own colour; otherwise w stays 0 and
  // no outline is drawn.
  if (Frame.Visible && Frame.Color != clChartColor) {
    w = Frame.Width;
    C.AssignVisiblePen(Frame);
  } else
    C.Pen().Style = psClear;
  const int FH = C.FontHeight();
  // One font height per line: two lines at 14 pixels give H = 28.
  const int H = FH * int(FText.size());
  TRect R;
  R.Left = P.ChartRect.Left + w;
  R.Right = P.ChartRect.Right - w;
  if (OnTop) {
    R.Top = P.ChartRect.Top + w;
    R.Bottom = R.Top + H;
  } else {
    R.Bottom = P.ChartRect.Bottom - w;
    R.Top = R.Bottom - H;
  }
  // Grows the band by the frame width on every side so the frame wraps the text; with
  // ChartRect.Top 0, w 2 and H 28, R runs from 2 to 30 and then from 0 to 32.
  InflateRect(R, w, w);
  const int WW = C.TextWidth("W");
  // The box is drawn only when a frame or a fill would show; FAdjustFrame narrows it to the widest
  // line plus the width of one "W", kept at the side or centre the alignment asks for.
  if (Frame.Visible || C.Brush().Style != bsClear) {
    if (FAdjustFrame) {
      int Widest = 0;
      for (const std::string &L : FText) Widest = std::max(Widest, C.TextWidth(L));
      const int NW = Widest + WW;
      if (FAlignment == taRightJustify) R.Left = R.Right - NW;
      else if (FAlignment == taCenter) {
        const int Mid = (R.Left + R.Right) / 2;
        R.Left = Mid - NW / 2;
        R.Right = R.Left + NW;
      } else R.Right = R.Left + NW;
    }
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
  }
  TitleRect = R;
  C.Brush().Style = bsClear;
  C.SetBackMode(bkTransparent);
  const int N = int(FText.size());
  for (int i = 0; i < N; ++i) {
    // A bottom title is laid out upward from its lower edge, so its lines are taken last first;
    // the first line still ends up on top.
    const std::string &L = OnTop ? FText[i] : FText[N - 1 - i];
    const int TW = C.TextWidth(L);
    int X;
    // Left and right aligned text stays half a "W" inside the box.
    if (FAlignment == taLeftJustify) X = R.Left + WW / 2;
    else if (FAlignment == taRightJustify) X = R.Right - TW - WW / 2;
    else X = (R.Left + R.Right) / 2 - TW / 2;
    const int Y = OnTop ? R.Top + w + i * FH : R.Bottom - w - (i + 1) * FH;
    C.TextOut(X, Y, L);
  }
  // Continuing the example, R.Bottom 32 and w 2 put the new ChartRect.Top at 39.
  if (OnTop)
    P.ChartRect.Top = R.Bottom + w + 5;
  else
    P.ChartRect.Bottom = R.Top - w - 5;
  P.RecalcWidthHeight();
}

// ---- legend --------------------------------------------------------------------------

TChartLegend::TChartLegend(TCustomChart *Chart)
    : TChartFontObject(Chart), Brush([Chart] { Chart->Invalidate(); }),
      DividingLines([Chart] { Chart->Invalidate(); }), Frame([Chart] { Chart->Invalidate(); }),
      FChart(Chart) {}

void TChartLegend::SetColorWidth(int V) {
  // The colour box width is a percentage of the text width, so only 0 to 100 is accepted.
  if (V < 0 || V > 100) throw ChartException("Legend Color Width must be between 0 and 100 %");
  ChartSetting(FOwner, FColorWidth, V);
}

void TChartLegend::SetFirstValue(int V) {
  // Negative values are rejected; 0 shows every item.
  if (V < 0) throw ChartException("First Legend Value must be > 0");
  ChartSetting(FOwner, FFirstValue, V);
}

void TChartLegend::SetTopPos(int V) {
  // A percentage: along the height for a left or right legend, along the free width for a top or
  // bottom one.
  if (V < 0 || V > 100) throw ChartException("Top Legend Position must be between 0 and 100 %");
  ChartSetting(FOwner, FTopPos, V);
}

void TChartLegend::Assign(const TChartLegend &S) {
  FAlignment = S.FAlignment;
  Brush.Assign(S.Brush);
  FColor = S.FColor;
  FColorWidth = S.FColorWidth;
  DividingLines.Assign(S.DividingLines);
  FFirstValue = S.FFirstValue;
  Font.Assign(S.Font);
  Frame.Assign(S.Frame);
  FHorizMargin = S.FHorizMargin;
  FInverted = S.FInverted;
  FLegendStyle = S.FLegendStyle;
  FMaxNumRows = S.FMaxNumRows;
  FResizeChart = S.FResizeChart;
  FShadowColor = S.FShadowColor;
  FShadowSize = S.FShadowSize;
  FTextStyle = S.FTextStyle;
  FTopPos = S.FTopPos;
  FVertMargin = S.FVertMargin;
  FVisible = S.FVisible;
  FChart->Invalidate();
}

// lsAuto gives one entry per series when at least two series are active, and one entry per value
// of the first active series otherwise.
TLegendStyle TChartLegend::ResolvedStyle() const {
  if (FLegendStyle != lsAuto) return FLegendStyle;
  return CountActiveSeries(FChart->SeriesList) >= 2 ? lsSeries : lsValues;
}

// Series styles count the active series shown in the legend; value styles use the point count of
// the first active series. FFirstValue items are skipped and the result never goes below 0: ten
// values with FFirstValue 3 give 7.
int TChartLegend::ItemCount() const {
  int N = 0;
  switch (ResolvedStyle()) {
  case lsSeries:
  case lsLastValues:
    for (TChartSeries *S : FChart->SeriesList)
      if (S->Active() && S->ShowInLegend()) ++N;
    break;
  default:
    for (TChartSeries *S : FChart->SeriesList)
      if (S->Active()) {
        N = S->Count();
        break;
      }
  }
  return std::max(0, N - FFirstValue);
}

// Index already includes FFirstValue. lsLastValues gives the text of the last point of the
// Index-th legend series, or an empty string for a series without points; OnGetLegendText may
// rewrite any text.
std::string TChartLegend::ItemText(int Index) const {
  std::string S;
  const TLegendStyle St = ResolvedStyle();
  if (St == lsSeries)
    S = FChart->SeriesTitleLegend(Index);
  else if (St == lsLastValues) {
    if (TChartSeries *Ser = FChart->SeriesLegend(Index); Ser && Ser->Count() > 0)
      S = Ser->LegendItemText(Ser->Count() - 1, FTextStyle);
  } else
    for (TChartSeries *Ser : FChart->SeriesList)
      if (Ser->Active()) {
        S = Ser->LegendItemText(Index, FTextStyle);
        break;
      }
  if (FChart->OnGetLegendText) FChart->OnGetLegendText(FChart, St, Index, S);
  return S;
}

// Measures every item, sizes the legend and places it at its side of ChartRect, draws shadow, box
// and items in a grid, then takes its room and a margin from ChartRect.
void TChartLegend::Draw() {
  TCustomChart &Ch = *FChart;
  TChartCanvas3D &C = Ch.Canvas();
  Ch.AssignChartFont(Font);
  const int Items = ItemCount();
  FItemHeight = C.FontHeight();
  int TextW = 0;
  // The widest text plus 4 sets the column: a widest text of 60 gives TextW 64, a 25 % colour box
  // 16 pixels, and an item width of 64 + 16 + 8 = 88.
  for (int i = 0; i < Items; ++i) TextW = std::max(TextW, C.TextWidth(ItemText(i + FFirstValue)));
  TextW += 4;
  ColorWidthPixels = Round(FColorWidth * TextW * 0.01);
  FItemWidth = TextW + ColorWidthPixels + 8;
  const TRect CR = Ch.ChartRect;
  const int Fw = Frame.Visible ? Frame.Width : 0;
  if (FAlignment == laLeft || FAlignment == laRight) {
    NumCols = 1;
    // A side legend has one column and only as many rows as fit the height of ChartRect; its top
    // lies FTopPos percent down the chart bounds.
    NumRows = FItemHeight > 0 ? std::min(Items, CR.Height() / FItemHeight) : 0;
    const int Top = Ch.ChartBounds.Top + Round(FTopPos * 0.01 * Ch.ChartBounds.Height());
    if (FAlignment == laLeft)
      RectLegend = TRect(CR.Left + Fw, Top, CR.Left + Fw + FItemWidth, Top + NumRows * FItemHeight);
    else
      RectLegend = TRect(CR.Right - Fw - FShadowSize - FItemWidth, Top, CR.Right - Fw - FShadowSize,
                         Top + NumRows * FItemHeight);
  } else {
    // A top or bottom legend has as many columns as fit, at least one, and rows by ceiling
    // division capped by FMaxNumRows: 400 pixels and items of 88 give 4 columns, so 10 items need
    // 3 rows.
    NumCols = std::max(1, FItemWidth > 0 ? CR.Width() / FItemWidth : 1);
    NumRows = std::min(FMaxNumRows, (Items + NumCols - 1) / NumCols);
    const int W = std::min(Items, NumCols) * FItemWidth;
    const int Free = CR.Width() - W;
    // The legend is centred in the free width and then shifted by FTopPos percent of it: W 352 in
    // 400 pixels leaves 48, so with FTopPos 0 it starts 24 pixels in.
    const int Left = CR.Left + Free / 2 + Round(FTopPos * Free * 0.01);
    const int H = NumRows * FItemHeight;
    if (FAlignment == laTop) RectLegend = TRect(Left, CR.Top + Fw, Left + W, CR.Top + Fw + H);
    else RectLegend = TRect(Left, CR.Bottom - FShadowSize - H, Left + W, CR.Bottom - FShadowSize);
  }
  // The handler may move or resize the legend; drawing, the ChartRect cut and Clicked all use what
  // it leaves.
  if (Ch.OnGetLegendRect) Ch.OnGetLegendRect(&Ch, RectLegend);
  if (NumRows > 0) {
    const TRect &R = RectLegend;
    // The shadow is the legend's rectangle moved FShadowSize down and right, drawn first so the
    // legend covers most of it.
    if (FShadowSize > 0) {
      C.Brush() = TBrush{FShadowColor, bsSolid};
      C.Pen().Style = psClear;
      C.FillRect(TRect(R.Left + FShadowSize, R.Top + FShadowSize, R.Right + FShadowSize,
                       R.Bottom + FShadowSize));
    }
    C.Brush() = TBrush{FColor, bsSolid};
    C.AssignVisiblePen(Frame);
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    // Only items that fit the grid are drawn; FInverted takes them from the end of that shown set.
    const int Shown = std::min(Items, NumRows * NumCols);
    for (int k = 0; k < Shown; ++k) {
      // The colour boxes are framed in black, or white on a black legend; the series tell
      // a box from the legend's colour by the canvas's background colour.
      C.Pen() = TPen{FColor == clBlack ? clWhite : clBlack, 1, psSolid, pmCopy};
      C.SetBackColor(FColor);
      const int Item = FInverted ? Shown - 1 - k : k;
      const int Row = k / NumCols, Col = k % NumCols;
      int X = R.Left + Col * FItemWidth + 4, Y = R.Top + Row * FItemHeight;
      int XColor = X;
      if (Ch.OnGetLegendPos) Ch.OnGetLegendPos(&Ch, Item, X, Y, XColor);
      const TRect Box(XColor, Y + 2, XColor + ColorWidthPixels, Y + FItemHeight - 2);
      const int Index = Item + FFirstValue;
      TChartSeries *S = nullptr;
      // In value style the first active series draws the box for value Index; otherwise the series
      // at that legend position draws its own box, passing -1 as the value.
      if (ResolvedStyle() == lsValues) {
        for (TChartSeries *T : Ch.SeriesList)
          if (T->Active()) { S = T; break; }
        if (S) S->DrawLegend(Index, Box);
      } else if ((S = Ch.SeriesLegend(Index))) S->DrawLegend(-1, Box);
      // Font and a clear brush are set again for each item's text, after the series has drawn its
      // box on the same canvas.
      Ch.AssignChartFont(Font);
      C.Brush().Style = bsClear;
      C.TextOut(XColor + ColorWidthPixels + 4, Y, ItemText(Index));
      // A dividing line runs along the top of each item below the first row.
      if (DividingLines.Visible && Row > 0) {
        C.AssignVisiblePen(DividingLines);
        C.DoHorizLine(R.Left, R.Right, Y);
      }
    }
  }
  TRect &CR2 = Ch.ChartRect;
  // With ResizeChart the chart's edge moves to the legend's edge; the margin below is taken in
  // either case.
  if (FResizeChart && NumRows > 0) {
    switch (FAlignment) {
    case laLeft: CR2.Left = RectLegend.Right; break;
    case laRight: CR2.Right = RectLegend.Left; break;
    case laTop: CR2.Top = RectLegend.Bottom + FShadowSize; break;
    case laBottom: CR2.Bottom = RectLegend.Top; break;
    }
  }
  // A zero margin means a share of the chart: a width of 500 gives a side margin of 15 pixels, a
  // height of 400 a vertical margin of 16.
  const int HM = FHorizMargin ? FHorizMargin : MulDiv(3, Ch.ChartWidth, 100);
  const int VM = FVertMargin ? FVertMargin : MulDiv(4, Ch.ChartHeight, 100);
  switch (FAlignment) {
  case laLeft: CR2.Left += HM; break;
  case laRight: CR2.Right -= HM; break;
  case laTop: CR2.Top += VM; break;
  case laBottom: CR2.Bottom -= VM; break;
  }
  Ch.RecalcWidthHeight();
}

// Maps a point to the absolute index of the item in that grid cell, row by row, or -1 outside the
// legend, past the last item or before the legend has been sized.
int TChartLegend::Clicked(int X, int Y) const {
  if (!FVisible || !PtInRect(RectLegend, Point(X, Y)) || FItemHeight <= 0 || FItemWidth <= 0)
    return -1;
  const int Row = (Y - RectLegend.Top) / FItemHeight, Col = (X - RectLegend.Left) / FItemWidth;
  const int k = Row * NumCols + Col;
  return k < ItemCount() ? k + FFirstValue : -1;
}

// ---- axis panel -------------------------------------------------------------------------

TCustomAxisPanel::TCustomAxisPanel()
    : DepthAxis(this), TopAxis(this, true, true), BottomAxis(this, true, false),
      LeftAxis(this, false, false), RightAxis(this, false, true) {
  // The five member axes come first in this order: CalcAxisRect reserves room only for the first
  // five, the destructor deletes only entries after them, and Assign copies only these five.
  AxesList = {&BottomAxis, &TopAxis, &LeftAxis, &RightAxis, &DepthAxis};
  LeftAxis.Title.DefaultAngle = 90;
  LeftAxis.Title.SetAngle(90);
  RightAxis.Title.DefaultAngle = 270;
  RightAxis.Title.SetAngle(270);
}

TCustomAxisPanel::~TCustomAxisPanel() {
  FDestroying = true;
  CanRepaint = false;
  // The axes an application added are the chart's to free (its own five are members);
  // they go while the series are still listed, so that no series that outlives the
  // chart keeps one.
  while (AxesList.size() > 5) delete AxesList.back();
  // The list is copied and cleared before the series are detached, so detaching sees an empty
  // list.
  const std::vector<TChartSeries *> Leaving = SeriesList;
  SeriesList.clear();
  for (TChartSeries *S : Leaving) S->SetParentChart(nullptr);
  FOwnedSeries.clear();
}

// Drops the axis from the list and from every series, repainting only while the panel is not being
// destroyed.
void TCustomAxisPanel::ForgetAxis(TCustomChartAxis *Axis) {
  std::erase(AxesList, Axis);
  for (TChartSeries *S : SeriesList) S->ForgetAxis(Axis);
  if (!FDestroying) Invalidate();
}

// The panel keeps ownership; the series is listed like any other.
TChartSeries *TCustomAxisPanel::AddSeries(std::unique_ptr<TChartSeries> Series) {
  TChartSeries *S = Series.get();
  FOwnedSeries.push_back(std::move(Series));
  AddSeries(S);
  return S;
}

// A series already listed is ignored; one still on the default colour gets the first free colour,
// and it is pointed at this chart only if it is not already.
void TCustomAxisPanel::AddSeries(TChartSeries *S) {
  if (std::find(SeriesList.begin(), SeriesList.end(), S) != SeriesList.end()) return;
  if (S->SeriesColor() == clChartColor) S->SetSeriesColor(FreeSeriesColor(true));
  SeriesList.push_back(S);
  if (S->ParentChart() != this) S->SetParentChart(this);
  Invalidate();
}

// Moves ownership, not listing: the series stays in SeriesList here; a series this panel does not
// own is left alone.
void TCustomAxisPanel::PassOwnership(TChartSeries *S, TCustomAxisPanel &To) {
  auto It = std::find_if(FOwnedSeries.begin(), FOwnedSeries.end(),
                         [S](const std::unique_ptr<TChartSeries> &P) { return P.get() == S; });
  if (It == FOwnedSeries.end()) return;
  To.FOwnedSeries.push_back(std::move(*It));
  FOwnedSeries.erase(It);
}

void TCustomAxisPanel::RemoveSeries(TChartSeries *S) {
  auto It = std::find(SeriesList.begin(), SeriesList.end(), S);
  if (It == SeriesList.end()) return;
  SeriesList.erase(It);
  if (S->ParentChart() == this) S->SetParentChart(nullptr);
  // If the chart shows the series' cursor, the saved cursor is put back.
  if (Cursor() == S->Cursor()) SetCursor(SavedCursor);
  Invalidate();
}

void TCustomAxisPanel::Assign(const TCustomChartPanel &Source) {
  if (auto *S = dynamic_cast<const TCustomAxisPanel *>(&Source)) {
    // Only the five member axes are copied, pair by pair; added axes keep their own settings.
    for (size_t i = 0; i < AxesList.size() && i < S->AxesList.size() && i < 5; ++i)
      AxesList[i]->Assign(*S->AxesList[i]);
    SetAxisVisible(S->FAxisVisible);
    SetClipPoints(S->FClipPoints);
    SetView3DWalls(S->FView3DWalls);
    SetMaxPointsPerPage(S->FMaxPointsPerPage);
    SetScaleLastPage(S->FScaleLastPage);
  }
  TCustomChartPanelExtended::Assign(Source);
}

// Each pass removes the first series; an owned one is then destroyed, an unowned one only
// detached.
void TCustomAxisPanel::FreeAllSeries() {
  while (!SeriesList.empty()) {
    TChartSeries *S = SeriesList.front();
    RemoveSeries(S);
    std::erase_if(FOwnedSeries, [S](const std::unique_ptr<TChartSeries> &P) { return P.get() == S; });
  }
}

int TCustomAxisPanel::MaxValuesCount() const {
  int N = 0;
  for (TChartSeries *S : SeriesList)
    if (S->Active()) N = std::max(N, S->Count());
  return N;
}

int TCustomAxisPanel::MaxMarkWidth() const {
  int W = 0;
  for (TChartSeries *S : SeriesList)
    if (S->Active()) W = std::max(W, S->MaxMarkWidth());
  return W;
}

int TCustomAxisPanel::MaxLabelWidth() {
  int W = 0;
  for (TChartSeries *S : SeriesList)
    for (const std::string &L : S->XLabels)
      if (!L.empty()) {
        int Lines;
        W = std::max(W, MultiLineTextWidth(Canvas(), L, Lines));
      }
  return W;
}

// The first of sixteen default colours that no series uses (and, when asked, that is not the panel
// or back colour); if all are taken, default colour 16.
TColor TCustomAxisPanel::FreeSeriesColor(bool CheckBackground) const {
  for (int t = 0; t < 16; ++t)
    if (IsFreeSeriesColor(GetDefaultColor(t), CheckBackground)) return GetDefaultColor(t);
  return GetDefaultColor(16);
}

// Index counts only active series shown in the legend, so hidden series leave no gaps.
TChartSeries *TCustomAxisPanel::SeriesLegend(int Index) const {
  int N = 0;
  for (TChartSeries *S : SeriesList)
    if (S->Active() && S->ShowInLegend()) {
      if (N == Index) return S;
      ++N;
    }
  return nullptr;
}

std::string TCustomAxisPanel::SeriesTitleLegend(int Index) const {
  TChartSeries *S = SeriesLegend(Index);
  if (!S) return "";
  if (!S->Title().empty()) return S->Title();
  if (!S->Name.empty()) return S->Name;
  // Untitled, unnamed series are called by their legend position, such as "Series 2".
  return "Series " + IntToStr(Index);
}

namespace {
bool SeriesOnAxis(const TChartSeries *S, const TCustomChartAxis *Axis) {
  // A series on both horizontal or both vertical axes counts for each of them.
  if (Axis->Horizontal()) return S->GetHorizAxis() == Axis || S->HorizAxis() == aBothHorizAxis;
  return S->GetVertAxis() == Axis || S->VertAxis() == aBothVertAxis;
}
} // namespace

// A depth axis in value style spans the Z values of the first active series; otherwise it runs
// from -0.5 to MaxZOrder + 0.5, half a slot around each Z order.
static double AxisEnd(const TCustomAxisPanel &P, const TCustomChartAxis *Axis, bool Max) {
  if (Axis->IsDepthAxis()) {
    if (Axis->CalcLabelStyle() == talValue) {
      for (TChartSeries *S : P.SeriesList)
        if (S->Active()) return Max ? S->MaxZValue() : S->MinZValue();
      return 0;
    }
    return Max ? P.MaxZOrder + 0.5 : -0.5;
  }
  const bool X = Axis->Horizontal();
  if (P.MaxPointsPerPage() > 0) {
    for (TChartSeries *S : P.SeriesList) {
      // With paging, only the first active series on this axis decides; if this axis does not
      // carry its point positions (X for a YMandatory series) or it is empty, the whole-range
      // search below runs instead.
      if (!S->Active() || !SeriesOnAxis(S, Axis)) continue;
      const bool PositionAxis = S->YMandatory() ? X : !X;
      if (!PositionAxis || S->Count() == 0) break;
      const int M = P.MaxPointsPerPage(), Count = S->Count();
      int First = (P.Page() - 1) * M;
      // A page past the end (points were deleted): the page before the one the count
      // begins, which is the last full page.
      if (First >= Count) First = std::max(0, Count / M - 1) * M;
      // With 10 points a page and 25 points, page 3 gives First 20 and Last 29, cut to 20 + 5 - 1
      // = 24; page 4 falls back to First 10, Last 19.
      int Last = First + M - 1;
      if (Count <= Last) Last = First + Count % M - 1;
      Last = std::clamp(Last, First, Count - 1);
      const TChartValueList &L = X ? S->XValues() : S->YValues();
      if (!Max) return L.GetValue(First);
      const int n = Last - First + 1;
      // Without ScaleLastPage a short last page spans as if full: positions 20 to 24 on five
      // points of ten give (24 - 20) * 10 / 5 + 20 = 28.
      if (!P.ScaleLastPage() && n < M)
        return (L.GetValue(Last) - L.GetValue(First)) * M / n + L.GetValue(First);
      return L.GetValue(Last);
    }
  }
  // Otherwise the extreme over every active, non-empty series on the axis; 0 when there is none.
  bool Found = false;
  double R = 0;
  for (TChartSeries *S : P.SeriesList) {
    if (!S->Active() || S->Count() == 0 || !SeriesOnAxis(S, Axis)) continue;
    const double V = X ? (Max ? S->MaxXValue() : S->MinXValue()) : (Max ? S->MaxYValue() : S->MinYValue());
    if (!Found || (Max ? V > R : V < R)) R = V;
    Found = true;
  }
  return R;
}

// All four wrappers go to AxisEnd; the axis itself decides between X and Y values.
double TCustomAxisPanel::MaxXValue(const TCustomChartAxis *A) const { return AxisEnd(*this, A, true); }
double TCustomAxisPanel::MinXValue(const TCustomChartAxis *A) const { return AxisEnd(*this, A, false); }
double TCustomAxisPanel::MaxYValue(const TCustomChartAxis *A) const { return AxisEnd(*this, A, true); }
double TCustomAxisPanel::MinYValue(const TCustomChartAxis *A) const { return AxisEnd(*this, A, false); }

// The position axes follow the first series: horizontal ones when it is YMandatory. Pages are the
// ceiling of the longest active series on either over the page size: 25 points at 10 a page give
// 3.
int TCustomAxisPanel::NumPages() const {
  if (FMaxPointsPerPage == 0 || SeriesList.empty()) return 1;
  const bool Vertical = SeriesList.front()->YMandatory();
  int N = 1;
  const TCustomChartAxis *A1 = Vertical ? &TopAxis : &LeftAxis;
  const TCustomChartAxis *A2 = Vertical ? &BottomAxis : &RightAxis;
  for (const TCustomChartAxis *A : {A1, A2}) {
    int Count = 0;
    for (TChartSeries *S : SeriesList)
      if (S->Active() && SeriesOnAxis(S, A)) Count = std::max(Count, S->Count());
    N = std::max(N, (Count + FMaxPointsPerPage - 1) / FMaxPointsPerPage);
  }
  return N;
}

void TCustomAxisPanel::SetPage(int Value) {
  // The page is clamped to 1..NumPages, and OnPageChange fires only when it actually changes.
  Value = std::clamp(Value, 1, NumPages());
  if (Value == FPage) return;
  FPage = Value;
  Invalidate();
  if (OnPageChange) OnPageChange();
}

void TCustomAxisPanel::SetMaxPointsPerPage(int Value) {
  if (Value < 0) throw ChartException("MaxPointsPerPage must be >= 0");
  FMaxPointsPerPage = Value;
  Invalidate();
  // A page past the new count drops to the last page, without OnPageChange.
  if (FPage > NumPages()) FPage = NumPages();
}

// Beyond both visible flags, a depth axis shows only in 3D; another axis shows when an active,
// axis-using series is associated with it, or when no active series uses axes at all.
bool TCustomAxisPanel::IsAxisVisible(const TCustomChartAxis *Axis) const {
  if (!FAxisVisible || !Axis->Visible()) return false;
  if (Axis->IsDepthAxis()) return View3D();
  bool AnyUsesAxes = false;
  for (TChartSeries *S : SeriesList)
    if (S->Active() && S->UseAxis()) {
      AnyUsesAxes = true;
      if (S->AssociatedToAxis(Axis)) return true;
    }
  return !AnyUsesAxes;
}

void TCustomAxisPanel::CheckCircularSource(TChartSeries *Series, TChartSeries *Source) const {
  // Walk the sources of Source: none may lead back to Series.
  std::vector<TChartSeries *> Todo{Source};
  // Entries are visited in order while sources are appended; the cap of 10000 ends the walk even
  // when sources loop among themselves without reaching Series.
  for (size_t i = 0; i < Todo.size() && i < 10000; ++i) {
    if (Todo[i] == Series) throw ChartException("Circular Series dependences are not allowed");
    for (TChartSeries *S : Todo[i]->DataSources) Todo.push_back(S);
  }
}

// A series with no visible points draws nothing, marks included; points are clipped to the chart's
// cube only when clipping is on and the canvas can clip.
void TCustomAxisPanel::DrawSeries(TChartSeries *S) {
  S->CalcVisibleRange();
  if (S->FirstValueIndex < 0) return;
  if (S->BeforeDrawValues) S->BeforeDrawValues(S);
  const bool Clip = FClipPoints && CanClip();
  if (Clip) Canvas().ClipCube(ChartRect, 0, Width3D);
  S->DrawAllValues();
  if (Clip) Canvas().UnClipRectangle();
  if (S->AfterDrawValues) S->AfterDrawValues(S);
  DrawSeriesMarks(S);
}

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries *S) {
  // Marks clip by their own setting, independently of the points.
  if (!S->Marks.Visible()) return;
  const bool MClip = S->Marks.Clip() && CanClip();
  if (MClip) Canvas().ClipCube(ChartRect, 0, Width3D);
  S->DrawMarks();
  if (MClip) Canvas().UnClipRectangle();
}

void TCustomAxisPanel::DrawSeriesGroup(const std::vector<TChartSeries *> &Group) {
  std::vector<TChartSeries *> Shown;
  int First = -1, Last = -1;
  for (TChartSeries *S : Group) {
    S->CalcVisibleRange();
    if (S->FirstValueIndex < 0) continue;
    Shown.push_back(S);
    First = First < 0 ? S->FirstValueIndex : std::min(First, S->FirstValueIndex);
    Last = std::max(Last, S->LastValueIndex);
  }
  if (Shown.empty()) return;
  for (TChartSeries *S : Shown)
    if (S->BeforeDrawValues) S->BeforeDrawValues(S);
  const bool Clip = FClipPoints && CanClip();
  if (Clip) Canvas().ClipCube(ChartRect, 0, Width3D);
  for (TChartSeries *S : Shown) S->BeginDrawValues();
  // Point by point, so that the series of the slot overlap one another as they should; the
  // first series of the slot says in which direction.
  const bool Forward = Group.front()->DrawValuesForward();
  for (int n = 0; n <= Last - First; ++n) {
    const int i = Forward ? First + n : Last - n;
    for (TChartSeries *S : Shown)
      if (i >= S->FirstValueIndex && i <= S->LastValueIndex) S->DrawValue(i);
  }
  for (TChartSeries *S : Shown) S->EndDrawValues();
  if (Clip) Canvas().UnClipRectangle();
  for (TChartSeries *S : Shown) {
    if (S->AfterDrawValues) S->AfterDrawValues(S);
    DrawSeriesMarks(S);
  }
}

void TCustomAxisPanel::InternalDraw(const TRect &UserRect) {
  PaintPanel(UserRect);
  for (TChartSeries *S : SeriesList)
    if (S->Active()) S->PrepareForDraw();
  DrawTitlesAndLegend();
  MaxZOrder = 0;
  if (View3D()) {
    // Starts below any order so the series' CalcZOrder calls raise it, then it is kept at no less
    // than 0.
    MaxZOrder = -1;
    for (TChartSeries *S : SeriesList)
      if (S->Active()) S->CalcZOrder();
    MaxZOrder = std::max(MaxZOrder, 0);
  }
  CalcAxisRect();
  int Slot = 0;
  for (TChartSeries *S : SeriesList) {
    if (!S->Active()) continue;
    // The highest Z order sits at the front: with slots 20 deep, MaxZOrder 2 and order 0 give
    // StartZ 40, EndZ 60, MiddleZ 50.
    const int Depth = View3D() ? MaxZOrder - S->GetZOrder() : 0;
    (void)Slot;
    S->StartZ = SeriesWidth3D * std::max(0, Depth);
    S->EndZ = S->StartZ + SeriesWidth3D;
    S->MiddleZ = (S->StartZ + S->EndZ) / 2;
    S->Marks.ZPosition = S->MiddleZ;
  }
  CalcSeriesMargins();
  // The projection uses ChartRect after axes and margins have shrunk it, and is set before walls,
  // axes and series are drawn.
  Canvas().Projection(Width3D, ChartRect);
  DrawWalls();
  if (FAxisVisible) {
    if (OnBeforeDrawAxes) OnBeforeDrawAxes();
    for (TCustomChartAxis *A : AxesList)
      if (IsAxisVisible(A)) A->Draw(true);
  }
  if (OnBeforeDrawSeries) OnBeforeDrawSeries();
  std::vector<TChartSeries *> Drawn;
  for (size_t k = 0; k < SeriesList.size(); ++k) {
    TChartSeries *S = SeriesList[k];
    if (!S->Active() || std::find(Drawn.begin(), Drawn.end(), S) != Drawn.end()) continue;
    std::vector<TChartSeries *> Group{S};
    // In 3D, series drawn value by value that share a Z order with later ones are drawn as one
    // group; the later members are then skipped through Drawn.
    if (View3D() && S->DrawsValueByValue() && S->MoreSameZOrder())
      for (size_t j = k + 1; j < SeriesList.size(); ++j) {
        TChartSeries *T = SeriesList[j];
        if (T->Active() && T->DrawsValueByValue() && T->GetZOrder() == S->GetZOrder())
          Group.push_back(T);
      }
    if (Group.size() > 1) {
      DrawSeriesGroup(Group);
      Drawn.insert(Drawn.end(), Group.begin(), Group.end());
    } else
      DrawSeries(S);
  }
  // The zoom rectangle is not part of the picture: the panel puts it back on the window
  // once the picture is shown there.
  ChartResetCanvas(*Canvas().ReferenceCanvas());
  if (OnAfterDraw) OnAfterDraw();
}

// ---- chart ------------------------------------------------------------------------------

TMouseButton ZoomButton = mbLeft, PanningButton = mbRight;
TShiftState ZoomShift = 0, PanningShift = 0;
double AnimatedZoomFactor = 3.0;

TCustomChart::TCustomChart()
    : BackWall(this), BottomWall(this), LeftWall(this), Foot(this), Title(this), Legend(this) {
  BackWall.Brush.Style = bsClear;
  LeftWall.SetColor(0x80FFFF);
  LeftWall.DefaultColor = 0x80FFFF;
  BottomWall.SetColor(clWhite);
  BottomWall.DefaultColor = clWhite;
  SavedCursor = crDefault;
}

TCustomChart::~TCustomChart() {
  // The walls and legend go before the panel detaches its series.
  FDestroying = true;
}

// The panel part goes first (axes and panel settings), then walls, legend and titles when the
// source is a full chart.
void TCustomChart::Assign(const TCustomChartPanel &Source) {
  TCustomAxisPanel::Assign(Source);
  if (auto *S = dynamic_cast<const TCustomChart *>(&Source)) {
    SetBackImageInside(S->FBackImageInside);
    BackWall.Assign(S->BackWall);
    BottomWall.Assign(S->BottomWall);
    LeftWall.Assign(S->LeftWall);
    Legend.Assign(S->Legend);
    Foot.Assign(S->Foot);
    Title.Assign(S->Title);
  }
}

void TCustomChart::SetBackColor(TColor C) {
  BackWall.SetColor(C);
  // The brush turns solid so the colour shows; PrepareWall leaves a solid wall unfilled only while
  // its colour is clChartColor.
  BackWall.Brush.SetStyle(bsSolid);
}

// Free means no series uses the colour and, when asked, it differs from the panel and back
// colours.
bool TCustomChart::IsFreeSeriesColor(TColor C, bool CheckBackground) const {
  for (TChartSeries *S : SeriesList)
    if (S->SeriesColor() == C) return false;
  return !(CheckBackground && (C == Color() || C == BackColor()));
}

void TCustomChart::CalcAxisRect() {
  for (TCustomChartAxis *A : AxesList) A->AdjustMaxMin();
  if (View3D()) {
    // Each series slot is 0.1 % (orthogonal) or 0.2 % of the chart width per 3D percent: width 600
    // at 15 % orthogonal gives 9 pixels, and three Z orders a depth of 27.
    const double F = View3DOptions.Orthogonal() ? 0.001 : 0.002;
    SeriesWidth3D = SeriesHeight3D = Round(ChartWidth * Chart3DPercent() * F);
    Width3D = Height3D = SeriesWidth3D * std::max(1, MaxZOrder + 1);
    // An orthogonal view takes the depth and the back wall from the right and top of ChartRect.
    if (View3DOptions.Orthogonal()) {
      const int WallSize = View3DWalls() ? BackWall.Size() : 0;
      ChartRect.Right -= Width3D + WallSize;
      ChartRect.Top += WallSize + Height3D;
    }
  } else
    SeriesWidth3D = SeriesHeight3D = Width3D = Height3D = 0;
  RecalcWidthHeight();
  // An axis measures its labels for a step that depends on its length: the length it is
  // about to have, never the one of the last draw, so that one chart always gets one layout.
  for (TCustomChartAxis *A : AxesList) A->InternalCalcPositions();
  int Index = 0;
  for (TCustomChartAxis *A : AxesList) {
    if (IsAxisVisible(A)) {
      TRect R = ChartRect;
      // Only the five member axes reserve room; ChartRect becomes its intersection with the axis's
      // result, so it only shrinks, and stays as it was when they do not meet.
      A->CalcRect(R, Index < 5);
      TRect I;
      if (IntersectRect(I, R, ChartRect)) ChartRect = I;
    }
    ++Index;
  }
  RecalcWidthHeight();
  // A second pass, on the lengths the axes ended with.
  for (TCustomChartAxis *A : AxesList) A->InternalCalcPositions();
}

// Each side axis takes the largest margins its series ask for: left and right for a horizontal
// axis, top and bottom for a vertical one, where the top margin belongs to the maximum end.
void TCustomChart::CalcSeriesMargins() {
  for (TCustomChartAxis *A : {static_cast<TCustomChartAxis *>(&TopAxis), static_cast<TCustomChartAxis *>(&LeftAxis),
                              static_cast<TCustomChartAxis *>(&RightAxis), static_cast<TCustomChartAxis *>(&BottomAxis)}) {
    int M1 = 0, M2 = 0;
    for (TChartSeries *S : SeriesList) {
      if (!S->Active() || !S->AssociatedToAxis(A)) continue;
      int a = 0, b = 0;
      if (A->Horizontal()) S->CalcHorizMargins(a, b);
      else S->CalcVertMargins(a, b);
      M1 = std::max(M1, a);
      M2 = std::max(M2, b);
    }
    // Room counts only at an automatic end.
    if (A->Horizontal()) {
      if (!A->AutomaticMinimum()) M1 = 0;
      if (!A->AutomaticMaximum()) M2 = 0;
    } else {
      if (!A->AutomaticMaximum()) M1 = 0;
      if (!A->AutomaticMinimum()) M2 = 0;
    }
    if (M1 || M2)
      A->AdjustMaxMinMargins(A->Horizontal() ? TRect(M1, 0, M2, 0) : TRect(0, M1, 0, M2));
  }
}

// Only the left and bottom axes stand on walls, and only in 3D with walls shown.
int TCustomChart::GetWallSize(const TCustomChartAxis *Axis) const {
  if (View3D() && View3DWalls()) {
    if (Axis == &LeftAxis) return LeftWall.Size();
    if (Axis == &BottomAxis) return BottomWall.Size();
  }
  return 0;
}

// Flat drawing: a side legend goes first so titles span only the width it leaves; a top or bottom
// legend goes after the titles so it sits inside them.
void TCustomChart::DrawTitlesAndLegend() {
  TChartCanvas3D &C = Canvas();
  C.Disable3D();
  auto Titles = [this] {
    if (Title.Visible()) Title.Draw(true);
    if (Foot.Visible()) Foot.Draw(false);
  };
  if (Legend.Visible() && CountActiveSeries(SeriesList) > 0) {
    if (Legend.Alignment() == laLeft || Legend.Alignment() == laRight) {
      Legend.Draw();
      Titles();
    } else {
      Titles();
      Legend.Draw();
    }
  } else
    Titles();
  C.Enable3D();
}

// A wall on clChartColor with a solid brush is left unfilled; otherwise the brush's style is kept
// and the wall's own colour replaces the brush colour.
void TCustomChart::PrepareWall(const TChartWall &W) {
  TChartCanvas3D &C = Canvas();
  C.AssignVisiblePen(W.Pen);
  // The picture fills the wall whatever the brush's style, as a pattern brush does.
  if (W.Brush.HasBitmap()) C.Brush() = TBrush{W.Brush.Color, bsSolid, W.Brush.Bitmap};
  else if (W.Color() == clChartColor && W.Brush.Style == bsSolid) C.Brush().Style = bsClear;
  else {
    C.Brush() = W.Brush.CanvasBrush();
    if (W.Color() != clChartColor) C.Brush().Color = W.Color();
  }
}

void TCustomChart::DrawWalls() {
  TChartCanvas3D &C = Canvas();
  const TRect &R = ChartRect;
  PrepareWall(BackWall);
  // In 2D the back is one pixel wider on the right; in 3D without walls it is an outline at the
  // back depth; with walls it is a box reaching under the left and bottom walls.
  if (!View3D())
    C.Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom);
  else if (!View3DWalls() || BackWall.Size() < 1)
    C.RectangleWithZ(TRect(R.Left - 1, R.Top - 1, R.Right, R.Bottom), Width3D);
  else
    C.Cube(R.Left - LeftWall.Size(), R.Right, R.Top, R.Bottom + BottomWall.Size(), Width3D,
           Width3D + BackWall.Size(), BackWall.SolidDark());
  if (!BackImage().Empty() && FBackImageInside) {
    TRect B = R;
    // With a visible pen the picture keeps one pixel off the top and bottom edges so the outline
    // stays visible.
    if (BackWall.Pen.Visible) {
      ++B.Top;
      --B.Bottom;
    }
    DrawBackground(B, Width3D);
  }
  if (View3D() && View3DWalls()) {
    PrepareWall(LeftWall);
    // Walls thinner than a pixel are flat faces; thicker ones are boxes.
    if (LeftWall.Size() < 1)
      C.RectangleZ(R.Left, R.Top, R.Bottom + BottomWall.Size(), 0, Width3D + 1);
    else
      C.Cube(R.Left - LeftWall.Size(), R.Left, R.Top, R.Bottom + BottomWall.Size(), 0, Width3D,
             LeftWall.SolidDark());
    PrepareWall(BottomWall);
    if (BottomWall.Size() < 1) C.RectangleY(R.Left, R.Bottom, R.Right, 0, Width3D);
    else
      C.Cube(R.Left, R.Right, R.Bottom, R.Bottom + BottomWall.Size(), 0, Width3D,
             BottomWall.SolidDark());
  }
}

void TCustomChart::DrawBackImage(const TRect &R) {
  // With the image inside, DrawWalls paints it within the walls, so the panel skips its own
  // background image.
  if (!FBackImageInside) TCustomChartPanelExtended::DrawBackImage(R);
}
