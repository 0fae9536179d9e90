/*
 * Replays a recorded list of canvas commands into a target rectangle of any canvas, and records
 * such lists through a canvas whose implementation is a recorder. PlayRecording walks the commands
 * in order. Whenever a command's state index changes, it switches pen, brush, font, modes and
 * clip. It maps every coordinate through a TMapper that joins the frame-to-rectangle scale with
 * that state's own logical mapping. TMetafile holds the frame size and a shared recording, and
 * TMetafileCanvas hands its recorder's recording over when it is finished or destroyed. PNG and
 * SVG export and printing all go through Play.
 */
#include "platform/metafile.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/bitmap.h"
#include "platform/canvas_impl.h"
#include "platform/numbers.h"
#include "platform/printer.h"

// RecorderOwner owns the recorder and Recorder keeps a raw pointer to it, which Finish clears.
// With a Reference canvas, resolution and font follow that device's vertical pixels per inch, and
// the font size is set again at that resolution.
std::unique_ptr<TCanvas::Impl> MakeRecorderImpl(const TCanvas *Reference) {
  auto D = std::make_unique<TCanvas::Impl>();
  D->Kind = TCanvas::Impl::TKind::Recorder;
  D->RecorderOwner = std::make_shared<TMetafileRecorder>();
  D->Recorder = D->RecorderOwner.get();
  D->Reference = Reference;
  if (Reference) {
    D->Ppi = Reference->PixelsPerInchY();
    D->Font.PixelsPerInch = D->Ppi;
    D->Font.SetSize(8);
  }
  return D;
}

namespace {

// Axis-aligned map from recorded units to target pixels: x' = L + x*SX, y' = T + y*SY, rounded
// with floor(v + 0.5). For example, SX 2 and L 10 map 3 to 16, and a result of -0.5 becomes 0.
struct TMapper {
  double SX, SY;
  double L, T;
  int X(int V) const { return int(std::floor(L + V * SX + 0.5)); }
  int Y(int V) const { return int(std::floor(T + V * SY + 0.5)); }
  // This mapping after the recording canvas's own logical-to-device mapping.
  TMapper After(const TMapping &Map) const {
    // Composition applies Map first (x*Map.SX + Map.DX), then this mapper. For example, SX 2 and L
    // 10 after Map SX 3 and DX 5 give SX 6 and L 20, since 10 + 2*(3x + 5) = 20 + 6x.
    return TMapper{SX * Map.SX(), SY * Map.SY(), L + SX * Map.DX(), T + SY * Map.DY()};
  }
  TPoint P(TPoint Q) const { return TPoint(X(Q.X), Y(Q.Y)); }
  TRect R(int A, int B, int C, int D) const { return TRect(X(A), Y(B), X(C), Y(D)); }
  std::vector<TPoint> Pts(const std::vector<TPoint> &V) const {
    std::vector<TPoint> Out;
    Out.reserve(V.size());
    for (const TPoint &Q : V) Out.push_back(P(Q));
    return Out;
  }
};

// M maps the recorded device units (clip), MS the logical units of the calls.
void ApplyState(TCanvas &C, const TMetaState &S, const TMapper &M, const TMapper &MS, int &Base) {
  // Back to the clip of the play-back first: restoring also resets the text alignment
  // and background mode, which the recorded state sets below.
  C.RestoreState(Base);
  // Saving again right after the restore makes Base the level the next state change returns to, so
  // clips from successive states never pile up.
  Base = C.SaveState();
  // One scale for pen widths under unequal axes is the mean magnitude, e.g. SX 2 and SY 4 give 3.
  double Scale = (std::fabs(MS.SX) + std::fabs(MS.SY)) / 2;
  C.Pen() = S.Pen;
  // A recorded width of 0 or 1 is a hairline that still grows with the scale, never below 1. Wider
  // pens scale in proportion, e.g. width 3 at scale 2 gives 6.
  C.Pen().Width = S.Pen.Width <= 1 ? std::max(1, Round(Scale)) : std::max(1, Round(S.Pen.Width * Scale));
  if (C.Pen().Width > 1 && S.Pen.Width <= 1 && S.Pen.Style != psSolid && S.Pen.Style != psInsideFrame &&
      S.Pen.Style != psClear)
    C.Pen().Width = 1; // styled pens stay thin, so that their pattern shows
  C.Brush() = S.Brush;
  C.Font() = S.Font;
  // Height 0 is left as recorded; other heights keep their sign, scale by |SY| and never round to
  // 0. For example, -9 at SY 0.05 rounds to 0 and becomes -1.
  if (S.Font.Height != 0) {
    int H = Round(S.Font.Height * std::fabs(MS.SY));
    if (H == 0) H = S.Font.Height > 0 ? 1 : -1;
    C.Font().Height = H;
  }
  C.SetBkMode(S.BkMode);
  C.SetBkColor(S.BkColor);
  C.SetTextAlign(S.TextAlign);
  C.SetCopyMode(S.CopyMode);
  // The clip was recorded in device units, so it maps through the frame mapper M, not MS. It is
  // written straight into a fresh region and intersected with the play-back clip restored above.
  if (S.Clip) {
    QTransform T(M.SX, 0, 0, M.SY, M.L, M.T);
    TRegion Reg;
    const_cast<TRegion::Impl &>(Reg.Data()).R = T.map(*S.Clip);
    C.IntersectClipRegion(Reg);
  }
}

// Font heights round to whole pixels while positions scale exactly, so a run replayed at
// another size can come out wider than its place and run into the next run or past a clip.
// The run gets the room its recorded extent scales to: the font takes the largest height,
// up to the rounded one, at which the run fits. Returns the height to restore afterwards.
int FitRun(TCanvas &C, const std::u16string &Text, const TMapper &M, int X, int Y, int W, int H) {
  // F is the canvas font itself, so each trial below changes the font that TextOut will use.
  TFont &F = C.Font();
  const int Before = F.Height;
  // Default-height fonts, empty text and runs with no recorded width are drawn as they are.
  if (Before == 0 || Text.empty() || W <= 0) return Before;
  // RoomW and RoomH are the recorded extent mapped to target pixels. A recorded H of 0 or less
  // leaves the height unchecked.
  const int RoomW = std::abs(M.X(X + W) - M.X(X)), RoomH = H > 0 ? std::abs(M.Y(Y + H) - M.Y(Y)) : 0;
  const int Sign = Before < 0 ? -1 : 1, Full = std::abs(Before);
  int Width = 0;
  auto Fits = [&](int Size) {
    F.Height = Sign * Size;
    const TSize E = C.TextExtent(Text);
    Width = E.cx;
    return E.cx <= RoomW && (RoomH <= 0 || E.cy <= RoomH);
  };
  // A run that fits at full size, or a font already 1 pixel high, keeps its height.
  if (Fits(Full) || Full <= 1) {
    F.Height = Before;
    return Before;
  }
  // A first guess in proportion to the width, then the nearest height that fits.
  int Size = std::clamp(Width > RoomW ? int(int64_t(Full) * RoomW / Width) : Full - 1, 1, Full - 1);
  while (Size > 1 && !Fits(Size)) --Size;
  while (Size + 1 < Full && Fits(Size + 1)) ++Size;
  F.Height = Sign * std::max(1, Size);
  return Before;
}

// A run replayed at another size on a canvas with pixels is drawn as the recording measured
// it, scaled as a whole, so that its letters sit where they sit on paper. A recording into
// another recording keeps whole font sizes and fits its runs (FitRun).
bool ScalesRuns(const TCanvas &C, const TMapper &M) {
  // Only image and painter canvases scale runs as a whole, and only when either axis scale differs
  // from 1.
  const TCanvas::Impl::TKind K = C.Data().Kind;
  return (K == TCanvas::Impl::TKind::Image || K == TCanvas::Impl::TKind::Painter) &&
         (M.SX != 1.0 || M.SY != 1.0);
}

// Draws with the recorded, unscaled font and lets DrawScaledText scale the whole run from its
// mapped origin by SX and SY. The scaled font is put back so later commands keep it.
void ReplayRun(TCanvas &C, const TFont &Recorded, const TMapper &M, int X, int Y,
               const std::u16string &Text, const TRect *Clip) {
  const TFont Scaled = C.Font();
  C.Font() = Recorded;
  DrawScaledText(C.Data(), M.L + X * M.SX, M.T + Y * M.SY, M.SX, M.SY, Text, Clip);
  C.Font() = Scaled;
}

} // namespace

void PlayRecording(const TMetafile::Recording &Rec, int W, int H, TCanvas &C, const TRect &R) {
  // Frame maps the W x H frame onto R; e.g. W 100 into a 300-wide R at Left 50 gives SX 3 and L
  // 50. A zero frame side leaves that axis unscaled.
  const TMapper Frame{W > 0 ? double(R.Width()) / W : 1.0, H > 0 ? double(R.Height()) / H : 1.0, double(R.Left), double(R.Top)};
  // These attributes and the pen position are put back one by one at the end, after the outer
  // restore.
  TPen SavePen = C.Pen();
  TBrush SaveBrush = C.Brush();
  TFont SaveFont = C.Font();
  TCopyMode SaveCopy = C.CopyMode();
  unsigned SaveAlign = C.TextAlign();
  TPoint SavePos = C.PenPos();
  // A picture stays inside its frame: drawing that runs past the recording's frame
  // (a field line leaving the plot) is cut at the target rectangle.
  int Outer = C.SaveState();
  // The frame clip is set only for a frame with both sides positive.
  if (W > 0 && H > 0) C.IntersectClipRect(R);
  int Base = C.SaveState();
  // -1 matches no state index, so the first command with a valid index always applies its state.
  int Current = -1;
  TMapper M = Frame;
  for (const TMetaCommand &K : Rec.Commands) {
    // An index outside States keeps the previous state and mapping.
    if (K.State != Current && K.State >= 0 && K.State < int(Rec.States.size())) {
      M = Frame.After(Rec.States[K.State].Map);
      // ApplyState gets Frame for the device-unit clip and the composed M for sizes in logical
      // units.
      ApplyState(C, Rec.States[K.State], Frame, M, Base);
      Current = K.State;
    }
    const std::vector<int> &I = K.I;
    switch (K.Op) {
    case TMetaCommand::opLine: {
      TPoint A = M.P(K.Pts[0]), B = M.P(K.Pts[1]);
      C.MoveTo(A.X, A.Y);
      C.LineTo(B.X, B.Y);
      break;
    }
    case TMetaCommand::opPolyline: C.Polyline(M.Pts(K.Pts)); break;
    case TMetaCommand::opPolygon: C.Polygon(M.Pts(K.Pts)); break;
    case TMetaCommand::opBezier: C.PolyBezier(M.Pts(K.Pts)); break;
    case TMetaCommand::opRectangle: C.Rectangle(M.R(I[0], I[1], I[2], I[3])); break;
    case TMetaCommand::opFillRect: C.FillRect(M.R(I[0], I[1], I[2], I[3])); break;
    case TMetaCommand::opFrameRect: C.FrameRect(M.R(I[0], I[1], I[2], I[3])); break;
    case TMetaCommand::opEllipse: C.Ellipse(M.R(I[0], I[1], I[2], I[3])); break;
    case TMetaCommand::opRoundRect: {
      TRect Q = M.R(I[0], I[1], I[2], I[3]);
      // Corner sizes are extents, so they scale by SX and SY without the L and T offsets.
      C.RoundRect(Q.Left, Q.Top, Q.Right, Q.Bottom, Round(I[4] * M.SX), Round(I[5] * M.SY));
      break;
    }
    case TMetaCommand::opArc:
    case TMetaCommand::opPie:
    case TMetaCommand::opChord: {
      // Bounding box, then start and end points, each mapped on its own axis.
      int A = M.X(I[0]), B = M.Y(I[1]), Cc = M.X(I[2]), Dd = M.Y(I[3]), E = M.X(I[4]), F = M.Y(I[5]),
          G = M.X(I[6]), Hh = M.Y(I[7]);
      if (K.Op == TMetaCommand::opArc) C.Arc(A, B, Cc, Dd, E, F, G, Hh);
      else if (K.Op == TMetaCommand::opPie) C.Pie(A, B, Cc, Dd, E, F, G, Hh);
      else C.Chord(A, B, Cc, Dd, E, F, G, Hh);
      break;
    }
    case TMetaCommand::opText: {
      if (ScalesRuns(C, M)) {
        // The font comes from the command's recorded state, not the scaled canvas font set by
        // ApplyState.
        ReplayRun(C, Rec.States[K.State].Font, M, I[0], I[1], K.Text, nullptr);
        break;
      }
      // When present, I[2] and I[3] hold the run's recorded extent. The height returned by FitRun
      // is restored after drawing, so the next run starts again from the state's scaled height.
      const int Height = I.size() >= 4 ? FitRun(C, K.Text, M, I[0], I[1], I[2], I[3]) : C.Font().Height;
      C.TextOut(M.X(I[0]), M.Y(I[1]), K.Text);
      C.Font().Height = Height;
      break;
    }
    case TMetaCommand::opTextRect: {
      if (ScalesRuns(C, M)) {
        const TRect Clip = M.R(I[0], I[1], I[2], I[3]);
        ReplayRun(C, Rec.States[K.State].Font, M, I[4], I[5], K.Text, &Clip);
        break;
      }
      const int Height = I.size() >= 8 ? FitRun(C, K.Text, M, I[4], I[5], I[6], I[7]) : C.Font().Height;
      C.TextRect(M.R(I[0], I[1], I[2], I[3]), M.X(I[4]), M.Y(I[5]), K.Text);
      C.Font().Height = Height;
      break;
    }
    case TMetaCommand::opPixel: {
      // A recorded pixel maps to the cell it covers. Above scale 1 that cell is wider than one
      // pixel and is filled with a solid brush of the pixel's colour; the brush is restored
      // afterwards.
      TRect Q = M.R(I[0], I[1], I[0] + 1, I[1] + 1);
      if (Q.Width() == 1 && Q.Height() == 1) C.SetPixels(Q.Left, Q.Top, TColor(I[2]));
      else {
        TBrush B = C.Brush();
        C.Brush() = TBrush{TColor(I[2]), bsSolid};
        C.FillRect(Q);
        C.Brush() = B;
      }
      break;
    }
    case TMetaCommand::opBitmap:
      if (!K.Bitmap) break;
      // I[9] chooses a plain stretch of the whole bitmap. Otherwise the source rectangle I[4..7]
      // is copied with copy mode I[8].
      if (I[9]) C.StretchDraw(M.R(I[0], I[1], I[2], I[3]), *K.Bitmap);
      else C.StretchBlt(M.R(I[0], I[1], I[2], I[3]), *K.Bitmap, TRect(I[4], I[5], I[6], I[7]), TCopyMode(I[8]));
      break;
    case TMetaCommand::opMetafile:
      // A nested recording plays recursively into its mapped rectangle, with its own frame, clip
      // and saved attributes.
      if (K.Sub) PlayRecording(*K.Sub, K.SubW, K.SubH, C, M.R(I[0], I[1], I[2], I[3]));
      break;
    case TMetaCommand::opMaskBlt: {
      if (!K.Bitmap || !K.Mask) break;
      TRect Q = M.R(I[0], I[1], I[0] + I[2], I[1] + I[3]);
      // At unchanged size, bitmap and mask blit directly. Otherwise both source parts are
      // stretched into temporary bitmaps of the target size, the mask is made monochrome, and both
      // are blitted from their origins. An empty target draws nothing.
      if (Q.Width() == I[2] && Q.Height() == I[3]) {
        C.MaskBlt(Q.Left, Q.Top, I[2], I[3], *K.Bitmap, I[4], I[5], *K.Mask, I[6], I[7]);
      } else if (!IsRectEmpty(Q)) {
        TBitmap S(Q.Width(), Q.Height()), Mk(Q.Width(), Q.Height());
        S.Canvas().StretchBlt(TRect(0, 0, Q.Width(), Q.Height()), *K.Bitmap, TRect(I[4], I[5], I[4] + I[2], I[5] + I[3]),
                              cmSrcCopy);
        Mk.Canvas().StretchBlt(TRect(0, 0, Q.Width(), Q.Height()), *K.Mask, TRect(I[6], I[7], I[6] + I[2], I[7] + I[3]),
                               cmSrcCopy);
        Mk.SetMonochrome(true);
        C.MaskBlt(Q.Left, Q.Top, Q.Width(), Q.Height(), S, 0, 0, Mk, 0, 0);
      }
      break;
    }
    case TMetaCommand::opEdge: {
      TRect Q = M.R(I[0], I[1], I[2], I[3]);
      C.DrawEdge(Q, unsigned(I[4]), unsigned(I[5]) & ~BF_ADJUST);
      break;
    }
    case TMetaCommand::opFocusRect: break; // focus marks are not part of the picture
    }
  }
  // Restoring to Outer drops both the frame clip and any state clip; then the saved attributes are
  // reapplied.
  C.RestoreState(Outer);
  C.Pen() = SavePen;
  C.Brush() = SaveBrush;
  C.Font() = SaveFont;
  C.SetCopyMode(SaveCopy);
  C.SetTextAlign(SaveAlign);
  C.SetPenPos(SavePos);
}

TMetafile::TMetafile() = default;
TMetafile::TMetafile(const TMetafile &) = default;
TMetafile &TMetafile::operator=(const TMetafile &) = default;
TMetafile::~TMetafile() = default;
int TMetafile::Width() const { return W; }
int TMetafile::Height() const { return H; }
// Negative sizes clamp to 0.
void TMetafile::SetWidth(int V) { W = std::max(0, V); }
void TMetafile::SetHeight(int V) { H = std::max(0, V); }
void TMetafile::SetSize(int A, int B) { SetWidth(A); SetHeight(B); }
// No recording and a recording with zero commands both count as empty.
bool TMetafile::Empty() const { return !Rec || Rec->Commands.empty(); }
int TMetafile::CommandCount() const { return Rec ? int(Rec->Commands.size()) : 0; }
// Drops only this metafile's share of the recording, since copies keep theirs; the frame size
// stays.
void TMetafile::Clear() { Rec.reset(); }

namespace {

// Two pictures match when both are absent, are the same object, or give the same BitmapImageRef.
bool SamePicture(const TBitmap *A, const TBitmap *B) {
  if (!A || !B) return A == B;
  return A == B || BitmapImageRef(*A) == BitmapImageRef(*B);
}

// The brush is compared field by field so that its bitmap goes through SamePicture rather than a
// pointer comparison.
bool SameState(const TMetaState &A, const TMetaState &B) {
  return A.Pen == B.Pen && A.Brush.Color == B.Brush.Color && A.Brush.Style == B.Brush.Style &&
         SamePicture(A.Brush.Bitmap.get(), B.Brush.Bitmap.get()) && A.Font == B.Font &&
         A.BkMode == B.BkMode && A.BkColor == B.BkColor && A.TextAlign == B.TextAlign &&
         A.CopyMode == B.CopyMode && A.Clip == B.Clip && A.Map == B.Map;
}

// A null recording counts as zero commands. States are compared per command through each side's
// own index, so equal states stored at different indices still match. Nested recordings compare
// recursively.
bool SameRecording(const TMetafile::Recording *A, const TMetafile::Recording *B) {
  if (A == B) return true;
  const size_t N = A ? A->Commands.size() : 0;
  if (N != (B ? B->Commands.size() : 0)) return false;
  for (size_t K = 0; K < N; ++K) {
    const TMetaCommand &X = A->Commands[K], &Y = B->Commands[K];
    if (X.Op != Y.Op || X.I != Y.I || X.Pts != Y.Pts || X.Text != Y.Text || X.SubW != Y.SubW ||
        X.SubH != Y.SubH || !SamePicture(X.Bitmap.get(), Y.Bitmap.get()) ||
        !SamePicture(X.Mask.get(), Y.Mask.get()) || !SameRecording(X.Sub.get(), Y.Sub.get()) ||
        !SameState(A->States[size_t(X.State)], B->States[size_t(Y.State)]))
      return false;
  }
  return true;
}

} // namespace

bool operator==(const TMetafile &A, const TMetafile &B) {
  return A.W == B.W && A.H == B.H && SameRecording(A.Rec.get(), B.Rec.get());
}

// Without a recording nothing is drawn.
void TMetafile::Play(TCanvas &C, const TRect &R) const {
  if (Rec) PlayRecording(*Rec, W, H, C, R);
}

std::vector<uint8_t> TMetafile::ToPng(double Scale) const {
  // Image size is the frame times Scale, at least 1 pixel each way; e.g. 200 x 100 at 1.5 gives
  // 300 x 150. A frame with a zero side gives no data.
  int PW = std::max(1, Round(W * Scale)), PH = std::max(1, Round(H * Scale));
  if (W <= 0 || H <= 0) return {};
  TBitmap B(PW, PH);
  Play(B.Canvas(), TRect(0, 0, PW, PH));
  return B.SaveToPngData();
}

bool TMetafile::SaveToPng(const std::string &Path, double Scale) const {
  if (W <= 0 || H <= 0) return false;
  int PW = std::max(1, Round(W * Scale)), PH = std::max(1, Round(H * Scale));
  TBitmap B(PW, PH);
  Play(B.Canvas(), TRect(0, 0, PW, PH));
  return B.SaveToPng(Path);
}

// Generated at 96 dpi with the view box equal to the frame (at least 1 x 1), so one recorded unit
// is one SVG unit. The painter is scoped so that painting ends before the buffer's bytes are
// copied.
std::vector<uint8_t> TMetafile::ToSvg() const {
  QByteArray Bytes;
  QBuffer Buf(&Bytes);
  Buf.open(QIODevice::WriteOnly);
  QSvgGenerator Gen;
  Gen.setOutputDevice(&Buf);
  Gen.setSize(QSize(std::max(1, W), std::max(1, H)));
  Gen.setViewBox(QRect(0, 0, std::max(1, W), std::max(1, H)));
  Gen.setResolution(96);
  {
    QPainter P(&Gen);
    auto C = MakePainterCanvas(&P, &Gen, 96);
    Play(*C, TRect(0, 0, W, H));
  }
  return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

// Returns false when the file cannot be opened, the write is short or closing fails. Once opened,
// the file is closed in every case.
bool TMetafile::SaveToSvg(const std::string &Path) const {
  std::vector<uint8_t> Data = ToSvg();
  FILE *F = std::fopen(Path.c_str(), "wb");
  if (!F) return false;
  bool Ok = std::fwrite(Data.data(), 1, Data.size(), F) == Data.size();
  return std::fclose(F) == 0 && Ok;
}

TMetafileCanvas::TMetafileCanvas(TMetafile &M, const TCanvas *Reference)
    : TCanvas(MakeRecorderImpl(Reference)), Target(&M) {}

TMetafileCanvas::~TMetafileCanvas() { Finish(); }

// Hands the recording to the target metafile and turns this canvas into a null canvas. A second
// call, including the one from the destructor, does nothing because Target and Recorder are
// cleared.
void TMetafileCanvas::Finish() {
  if (!Target || !D->Recorder) return;
  Target->Rec = D->Recorder->Rec;
  D->Recorder = nullptr;
  D->RecorderOwner.reset();
  D->Kind = Impl::TKind::Null;
  Target = nullptr;
}

// The inner scope destroys the canvas, which finishes the recording before M is returned.
TMetafile RecordMetafile(int W, int H, const std::function<void(TCanvas &)> &Draw) {
  TMetafile M;
  M.SetSize(W, H);
  {
    TMetafileCanvas MC(M);
    Draw(MC);
  }
  return M;
}

// The target starts half an inch in from the top-left, and its right and bottom are coordinates.
// For example, portrait at 600 dpi with page width 4800 and aspect 4:3 gives right 4500 and bottom
// MulDiv(4500, 3, 4) = 3375.
void PrintMetafileCopies(const TMetafile &M, int Copies, int AspectW, int AspectH) {
  TPrinter &P = Printer();
  const int PX = P.PixelsPerInchX(), PY = P.PixelsPerInchY();
  // Landscape fits the height, portrait the width.
  const TRect Target =
      P.Orientation() == poLandscape
          ? TRect(PX / 2, PY / 2, MulDiv(P.PageHeight() - PY / 2, AspectW, AspectH),
                  P.PageHeight() - PY / 2)
          : TRect(PX / 2, PY / 2, P.PageWidth() - PX / 2,
                  MulDiv(P.PageWidth() - PX / 2, AspectH, AspectW));
  P.BeginDoc();
  for (int C = 1; C <= Copies; ++C) {
    // Each copy is clipped to the target and restored, and a new page starts only between copies.
    P.Canvas().SaveState();
    P.Canvas().IntersectClipRect(Target);
    M.Play(P.Canvas(), Target);
    P.Canvas().RestoreState();
    if (C < Copies) P.NewPage();
  }
  P.EndDoc();
}
