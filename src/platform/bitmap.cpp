/*
 * Keeps an off-screen picture as a 32-bit QImage inside Impl. Impl also holds a canvas built on
 * that image, the picture's nominal pixel format and, for 1-bit bitmaps, a two-colour table.
 * SyncCanvas copies the format into the canvas after every change of format, table or
 * black-and-white state, so that drawing maps colours to black and white or to the nearer table
 * colour. Copies share the QImage until one side writes, while each canvas stays tied to its own
 * bitmap's image. Failed allocations raise Exception.
 */
#include "platform/bitmap.h"

#include <QBuffer>
#include <QImage>
#include <cstring>

#include "platform/canvas_impl.h"
#include "platform/files.h"
#include "platform/image_raw.h"
#include "platform/numbers.h"

namespace {
// Opaque black and opaque white, in the 0xAARRGGBB layout of Format_RGB32 rows.
constexpr std::array<uint32_t, 2> BlackAndWhite{0xFF000000u, 0xFFFFFFFFu};
}

struct TBitmap::Impl {
  QImage Img;
  TPixelFormat Format = pfDevice;
  std::array<uint32_t, 2> OneBit = BlackAndWhite; // a pf1bit bitmap's table
  // Made black and white: a table that merely holds the two is not, and keeps its colours.
  bool MadeMono = false;
  std::unique_ptr<TCanvas> Canvas;
  TColor FixedTransparent = clDefault;
  // The canvas holds a pointer to Img, and Impl lives behind a unique_ptr, so the image's address
  // never moves while the canvas exists. Assignments therefore replace Img's contents, never Impl
  // itself.
  Impl() : Canvas(MakeImageCanvas(&Img)) {}
  // The canvas draws in the colours the format holds.
  void SyncCanvas() {
    TCanvas::Impl &C = Canvas->Data();
    // Only a bitmap made black and white thresholds colours like a mono device. A 1-bit bitmap
    // with its own table snaps colours to the nearer table entry, and deeper formats draw in full
    // colour.
    C.Mono = Format == pf1bit && MadeMono;
    C.TwoColors.reset();
    if (Format == pf1bit && !C.Mono) C.TwoColors = OneBit;
  }
};

namespace {
constexpr int MaxSide = 32767;
constexpr int64_t MaxPixels = int64_t(1) << 28;

void CheckSize(int W, int H) {
  // Zero sizes pass and give an empty bitmap. 2^28 pixels is 268,435,456, or 1 GiB at 4 bytes a
  // pixel. So 20000 x 20000 fails on the pixel count even though each side is under 32767.
  if (W < 0 || H < 0 || W > MaxSide || H > MaxSide || int64_t(W) * H > MaxPixels)
    throw Exception("Bitmap too large");
}

QImage NewImage(int W, int H, uint32_t Fill = 0xFFFFFFFFu) {
  // A zero or negative side gives a null image, which Empty reports.
  if (W <= 0 || H <= 0) return QImage();
  QImage I(W, H, QImage::Format_RGB32);
  if (I.isNull()) throw Exception("Out of memory for a bitmap");
  I.fill(Fill);
  return I;
}

PIXEL_LOOP void OpaqueRow(uint32_t *Row, const uint32_t *From, int W) {
  // Alpha is forced to opaque, so the caller's alpha bits never reach the stored pixels.
  for (int X = 0; X < W; ++X) Row[X] = From[X] | 0xFF000000u;
}

PIXEL_LOOP void Threshold(QImage &I) {
  for (int Y = 0; Y < I.height(); ++Y) {
    uint32_t *Row = reinterpret_cast<uint32_t *>(I.scanLine(Y));
    for (int X = 0; X < I.width(); ++X) {
      uint32_t P = Row[X];
      int Sum = int((P >> 16) & 0xFF) + int((P >> 8) & 0xFF) + int(P & 0xFF);
      // A channel sum above 382, half of 765, becomes white. Worked: grey 128, 128, 128 sums to
      // 384 and turns white; 127 in each channel sums to 381 and turns black.
      Row[X] = Sum > 382 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
}

void MakeBlackAndWhite(TBitmap::Impl &D) {
  // Resets the table to black and white and thresholds the existing pixels. SyncCanvas then
  // switches the canvas to mono drawing.
  D.Format = pf1bit;
  D.OneBit = BlackAndWhite;
  D.MadeMono = true;
  if (!D.Img.isNull()) Threshold(D.Img);
  D.SyncCanvas();
}
} // namespace

TBitmap::TBitmap() : D(std::make_unique<Impl>()) {}
// The size goes through SetSize, so it gets that method's checks and its white fill.
TBitmap::TBitmap(int W, int H) : TBitmap() { SetSize(W, H); }
TBitmap::TBitmap(const TBitmap &O) : TBitmap() { Assign(O); }
TBitmap &TBitmap::operator=(const TBitmap &O) {
  if (this != &O) Assign(O);
  return *this;
}
// Makes a fresh Impl with its own canvas, then hands over to the move assignment.
TBitmap::TBitmap(TBitmap &&O) noexcept : TBitmap() { *this = std::move(O); }
TBitmap &TBitmap::operator=(TBitmap &&O) noexcept {
  // The canvas points at its own image: move the pixels and settings, keep the canvas.
  if (this != &O) {
    D->Img = std::move(O.D->Img);
    D->Format = O.D->Format;
    D->OneBit = O.D->OneBit;
    D->MadeMono = O.D->MadeMono;
    D->FixedTransparent = O.D->FixedTransparent;
    D->SyncCanvas();
    Transparent = O.Transparent;
    TransparentMode = O.TransparentMode;
    Palette = std::move(O.Palette);
  }
  return *this;
}
TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap &O) {
  D->Img = O.D->Img; // shared until either side draws
  D->Format = O.D->Format;
  D->OneBit = O.D->OneBit;
  D->MadeMono = O.D->MadeMono;
  D->FixedTransparent = O.D->FixedTransparent;
  D->SyncCanvas();
  Transparent = O.Transparent;
  TransparentMode = O.TransparentMode;
  Palette = O.Palette;
}

TBitmap TBitmap::FromRgb32(int W, int H, const uint32_t *Pixels) {
  TBitmap B;
  // A null Pixels gives a white bitmap of the given size. Rows are read W pixels apart, with
  // offsets in size_t so that large bitmaps do not overflow int.
  CheckSize(W, H);
  B.D->Img = NewImage(W, H);
  B.D->Format = pf32bit;
  if (!B.D->Img.isNull() && Pixels)
    for (int Y = 0; Y < H; ++Y)
      OpaqueRow(reinterpret_cast<uint32_t *>(B.D->Img.scanLine(Y)), Pixels + size_t(Y) * W, W);
  return B;
}

TBitmap TBitmap::FromIndexed(int W, int H, const uint8_t *Indices,
                             const std::array<uint32_t, 256> &Palette, TPixelFormat Format) {
  TBitmap B;
  CheckSize(W, H);
  B.D->Format = Format;
  // A 1-bit bitmap takes its two colours from entries 0 and 1, made opaque. MadeMono stays false,
  // so the canvas snaps to these colours rather than thresholding.
  if (Format == pf1bit) B.D->OneBit = {0xFF000000u | Palette[0], 0xFF000000u | Palette[1]};
  B.D->SyncCanvas();
  // The format and table are set before this return, so an empty result still carries them.
  if (W <= 0 || H <= 0 || !Indices) return B;
  QImage Indexed(W, H, QImage::Format_Indexed8);
  if (Indexed.isNull()) throw Exception("Out of memory for a bitmap");
  QList<QRgb> Table(256);
  for (size_t I = 0; I < 256; ++I)
    Table[qsizetype(I)] = Format == pf1bit ? B.D->OneBit[I & 1] : 0xFF000000u | Palette[I];
  Indexed.setColorTable(Table);
  // Rows are copied one at a time because QImage pads each row to a multiple of 4 bytes: a 5-pixel
  // row of bytes takes 8.
  for (int Y = 0; Y < H; ++Y) std::memcpy(Indexed.scanLine(Y), Indices + size_t(Y) * W, size_t(W));
  B.D->Img = Indexed.convertToFormat(QImage::Format_RGB32);
  if (B.D->Img.isNull()) throw Exception("Out of memory for a bitmap");
  return B;
}

int TBitmap::Width() const { return D->Img.width(); }
int TBitmap::Height() const { return D->Img.height(); }
void TBitmap::SetWidth(int W) { SetSize(W, Height()); }
void TBitmap::SetHeight(int H) { SetSize(Width(), H); }
void TBitmap::SetSize(int W, int H) {
  CheckSize(W, H);
  // A call with the same size returns before any copy and keeps the clip.
  if (W == Width() && H == Height()) return;
  // The new area is white as the canvas sees it, so a two-colour bitmap gets whichever table
  // colour is nearer to white.
  QImage N = NewImage(W, H, D->Canvas->Data().Argb(clWhite));
  if (!N.isNull() && !D->Img.isNull()) {
    int CW = std::min(W, Width()), CH = std::min(H, Height());
    // Only the overlap is copied, row by row, CW pixels of 4 bytes each.
    for (int Y = 0; Y < CH; ++Y) std::memcpy(N.scanLine(Y), D->Img.constScanLine(Y), size_t(CW) * 4);
  }
  D->Img = std::move(N);
  // A resized canvas loses its clip, as a new device context would.
  D->Canvas->RemoveClip();
}
bool TBitmap::Empty() const { return D->Img.isNull(); }

int StoredPixelBits(TPixelFormat F) {
  switch (F) {
  case pf1bit: return 1;
  case pf4bit: return 4;
  case pf8bit: return 8;
  case pf24bit: return 24;
  default: return 0;
  }
}

TPixelFormat TBitmap::PixelFormat() const { return D->Format; }
void TBitmap::SetPixelFormat(TPixelFormat F) {
  // A 1-bit request thresholds when it comes from a deeper format or targets a bitmap already made
  // black and white. A 1-bit bitmap with its own table keeps its colours. Other formats change
  // only the nominal depth and leave the pixels as they are.
  if (F == pf1bit && (D->Format != pf1bit || Monochrome())) return MakeBlackAndWhite(*D);
  D->Format = F;
  D->SyncCanvas();
}
bool TBitmap::Monochrome() const { return D->Canvas->Data().Mono; }
void TBitmap::SetMonochrome(bool Mono) {
  // False has an effect only on a bitmap made black and white: it switches that bitmap to pfDevice
  // and leaves its pixels unchanged.
  if (Mono) MakeBlackAndWhite(*D);
  else if (Monochrome()) SetPixelFormat(pfDevice);
}
std::array<uint32_t, 2> TBitmap::OneBitColors() const {
  // Other formats report black and white, so callers need not test the format first.
  return D->Format == pf1bit ? D->OneBit : BlackAndWhite;
}

TCanvas &TBitmap::Canvas() { return *D->Canvas; }
const TCanvas &TBitmap::Canvas() const { return *D->Canvas; }

uint32_t *TBitmap::ScanLine(int Y) {
  // Y is checked against Height, so an empty bitmap has no rows.
  if (Y < 0 || Y >= Height()) throw Exception("Scan line index out of range");
  // Pixels shared with a copy are copied before they are written; that copy can fail.
  uint32_t *Row = reinterpret_cast<uint32_t *>(D->Img.scanLine(Y));
  if (!Row) throw Exception("Out of memory for a bitmap");
  return Row;
}
const uint32_t *TBitmap::ScanLine(int Y) const {
  if (Y < 0 || Y >= Height()) throw Exception("Scan line index out of range");
  return reinterpret_cast<const uint32_t *>(D->Img.constScanLine(Y));
}

TColor TBitmap::TransparentColor() const {
  // A fixed colour wins unless it is clDefault. An empty bitmap answers white; otherwise the
  // bottom-left pixel decides.
  if (TransparentMode == tmFixed && D->FixedTransparent != clDefault) return D->FixedTransparent;
  if (D->Img.isNull()) return clWhite;
  return ArgbToColor(D->Img.pixel(0, Height() - 1));
}
void TBitmap::SetTransparentColor(TColor C) {
  D->FixedTransparent = C;
  // clDefault switches back to the automatic choice.
  TransparentMode = C == clDefault ? tmAuto : tmFixed;
}

TBitmap TBitmap::ToMonochrome(TColor Background) const {
  TBitmap R;
  if (!D->Img.isNull()) {
    // Every pixel is written below: the new image needs no copy or fill first.
    R.D->Img = QImage(D->Img.width(), D->Img.height(), QImage::Format_RGB32);
    if (R.D->Img.isNull()) throw Exception("Out of memory for a bitmap");
  }
  // The background is compared as an opaque ARGB value, and source pixels are made opaque before
  // the comparison.
  uint32_t Bg = ColorToArgb(ColorToRGB(Background));
  const size_t RowBytes = size_t(R.Width()) * 4;
  for (int Y = 0; Y < R.Height(); ++Y) {
    const uint32_t *Src = reinterpret_cast<const uint32_t *>(D->Img.constScanLine(Y));
    uint32_t *Row = reinterpret_cast<uint32_t *>(R.D->Img.scanLine(Y));
    // A row like the one above (a plain area, the rows a truncated file leaves out) takes
    // that row's result whole.
    if (Y > 0 && std::memcmp(Src, D->Img.constScanLine(Y - 1), RowBytes) == 0) {
      std::memcpy(Row, R.D->Img.constScanLine(Y - 1), RowBytes);
      continue;
    }
    // Each pixel equal to the background turns white; every other pixel turns black.
    for (int X = 0; X < R.Width(); ++X)
      Row[X] = ((Src[X] | 0xFF000000u) == Bg) ? 0xFFFFFFFFu : 0xFF000000u;
  }
  R.D->Format = pf1bit;
  R.D->MadeMono = true;
  R.D->SyncCanvas();
  return R;
}

TBitmap TBitmap::MonoToColor(TColor TextColor, TColor BackColor) const {
  TBitmap R;
  // copy() gives the result pixels of its own.
  R.D->Img = D->Img.copy();
  uint32_t Fg = ColorToArgb(ColorToRGB(TextColor)), Bg = ColorToArgb(ColorToRGB(BackColor));
  for (int Y = 0; Y < R.Height(); ++Y) {
    uint32_t *Row = reinterpret_cast<uint32_t *>(R.D->Img.scanLine(Y));
    // Only exact black (zero RGB) becomes TextColor; every other pixel becomes BackColor. The
    // result is a colour bitmap of pfDevice.
    for (int X = 0; X < R.Width(); ++X) Row[X] = (Row[X] & 0xFFFFFF) ? Bg : Fg;
  }
  R.D->Format = pfDevice;
  return R;
}

void TBitmap::LoadFromResource(const std::string &Name) {
  std::vector<uint8_t> Data;
  if (!ReadResourceBytes(Name, ".png", Data) || !LoadFromPngData(Data))
    throw Exception("Resource " + Name + " not found");
}

bool TBitmap::LoadFromPngData(const std::vector<uint8_t> &Data) {
  QImage I;
  // An undecodable PNG returns false and leaves the bitmap unchanged.
  if (!I.loadFromData(Data.data(), int(Data.size()), "PNG")) return false;
  // A decoded picture over the size limits raises Exception instead of returning false.
  CheckSize(I.width(), I.height());
  // Transparent artwork pixels become white, as on a classic bitmap.
  QImage Flat(I.size(), QImage::Format_RGB32);
  Flat.fill(0xFFFFFFFFu);
  {
    // Drawing the decoded picture over white blends partly transparent pixels with white.
    QPainter P(&Flat);
    P.drawImage(0, 0, I);
  }
  D->Img = std::move(Flat);
  // Loaded artwork counts as 24-bit.
  D->Format = pf24bit;
  D->SyncCanvas();
  return true;
}

bool TBitmap::SaveToPng(const std::string &Path) const {
  // An empty bitmap writes no file and returns false.
  if (D->Img.isNull()) return false;
  return D->Img.save(QString::fromStdString(Path), "PNG");
}

std::vector<uint8_t> TBitmap::SaveToPngData() const {
  QByteArray Bytes;
  QBuffer Buf(&Bytes);
  Buf.open(QIODevice::WriteOnly);
  // An empty bitmap gives an empty byte vector.
  if (!D->Img.isNull()) D->Img.save(&Buf, "PNG");
  return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

void TBitmap::Fill(TColor C) {
  if (D->Img.isNull()) return;
  // The colour goes through the canvas, so a monochrome or two-colour bitmap gets the nearest
  // colour it can hold.
  D->Img.fill(D->Canvas->Data().Argb(C));
}

// Gives other platform code, such as the canvas's blits and brush patterns, direct access to the
// pixels.
QImage &BitmapImageRef(TBitmap &B) { return B.Data().Img; }
const QImage &BitmapImageRef(const TBitmap &B) { return B.Data().Img; }

TBitmap BitmapFromImagePiece(const QImage &Image, const TRect &R) {
  // The piece is converted to 32-bit, whatever the source format.
  QImage Piece = Image.copy(R.Left, R.Top, R.Width(), R.Height()).convertToFormat(QImage::Format_RGB32);
  TBitmap B;
  if (!Piece.isNull()) {
    const uint32_t *Px = reinterpret_cast<const uint32_t *>(Piece.constBits());
    // Tightly packed rows go straight to FromRgb32. Padded rows are first packed into Buf, because
    // FromRgb32 reads rows Width pixels apart.
    if (Piece.bytesPerLine() == Piece.width() * 4) return TBitmap::FromRgb32(Piece.width(), Piece.height(), Px);
    std::vector<uint32_t> Buf(size_t(Piece.width()) * Piece.height());
    for (int Y = 0; Y < Piece.height(); ++Y)
      std::memcpy(&Buf[size_t(Y) * Piece.width()], Piece.constScanLine(Y), size_t(Piece.width()) * 4);
    return TBitmap::FromRgb32(Piece.width(), Piece.height(), Buf.data());
  }
  // A null piece gives an empty bitmap.
  return B;
}
