/*
 * Reads, keeps and writes GIF images for a graphic class. ReadStream parses the header, the global
 * colour table and the blocks in order. It holds extensions as pending until the next image
 * descriptor, where ReadFrame attaches them to a new TGIFFrame along with the frame's coded LZW
 * data, copied as it stands. A frame's bitmap is made only when Bitmap() is first called, by
 * Decode. Writing runs the other way: Encode turns a bitmap into coded data through EncodeGifLzw
 * for any frame that has none, UpdateExtensions refreshes its graphic control block, and
 * WriteStream lays out the file. Copies of an image share the global data through a shared
 * pointer, and Equals compares that pointer.
 */
#include "widgets/kit_gif.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/image_raw.h"
#include "widgets/ani_file.h"
#include "widgets/kit_graph.h"

// Stays 0 until RegisterKitGIF runs. LoadFromClipboardFormat looks for the GIF format only when
// this is non-zero.
unsigned CF_GIF = 0;
// When false, a frame found corrupted while reading throws instead of being kept.
bool GIFAllowTruncated = true;
// The colour mapping method Encode passes on when it reduces a bitmap to 8 bits.
uint8_t GIFColorReduction = mmHistogram;

namespace {

[[noreturn]] void GifError(const char *Text) { throw EInvalidGraphicOperation(Text); }

// Loop counts above this are taken as "for ever" by players; the class keeps it bounded.
constexpr int MaxRepeatCount = 30000;

// Only A is lowered, so B must be given in lower case. "GIF" and "gif" both match "gif".
bool SameNoCase(const uint8_t *A, const char *B) {
  for (int I = 0; I < 3; ++I)
    if (std::tolower(A[I]) != B[I]) return false;
  return true;
}

// Bits of a table of Count entries: the smallest k >= 1 with 2^k >= Count.
int BitsForCount(int Count) {
  // Count 3 gives 2, Count 256 gives 8, and Count 0 or 1 gives 1. The cap at 8 holds even for
  // counts above 256.
  int K = 1;
  while ((1 << K) < Count && K < 8) ++K;
  return K;
}

// The next non-zero byte; the end of the data counts as the trailer.
uint8_t NextIntroducer(TByteReader &R) {
  // Zero bytes between blocks, such as stray terminators, are passed over.
  while (!R.AtEnd()) {
    uint8_t B = R.U8();
    if (B != 0) return B;
  }
  return ';';
}

// Sub-blocks as strings, up to the terminator or the end of the data.
void ReadSubBlocks(TByteReader &R, std::vector<std::string> *Out) {
  while (!R.AtEnd()) {
    uint8_t N = R.U8();
    if (N == 0) return;
    // A block that runs past the data is stored shortened to the bytes that remain.
    size_t Take = std::min<size_t>(N, R.Remaining());
    if (Out) Out->emplace_back(reinterpret_cast<const char *>(R.Bytes().data() + R.Pos()), Take);
    R.Skip(N);
  }
}

// The fixed bytes of an extension: a size byte and that many bytes, kept up to Keep bytes.
void ReadFixed(TByteReader &R, TExtension &E, size_t Keep) {
  uint8_t N = R.U8();
  // Fixed[0] keeps the size byte. With Keep 5 and size 4, the four data bytes land in Fixed[1..4];
  // any bytes beyond Keep - 1 are read and dropped.
  E.Fixed[0] = N;
  for (size_t I = 0; I < N; ++I) {
    uint8_t B = R.U8();
    if (I + 1 < Keep) E.Fixed[I + 1] = B;
  }
}

void ReadTable(TByteReader &R, TGIFColorTable &T, int Bits) {
  // Bits from 1 to 8 give 2 to 256 entries, three bytes each.
  T.Count = 1 << Bits;
  R.Read(T.Colors.data(), size_t(T.Count) * 3);
}

uint16_t ClampWord(int64_t V) { return uint16_t(std::clamp<int64_t>(V, 0, 65535)); }

// LZW code writer: codes least-significant bit first, cut into sub-blocks of 255 bytes.
class TCodeWriter {
public:
  // Acc holds the bits not yet written, and Count is how many there are. Finished bytes gather in
  // Block and go out as a length-prefixed sub-block once 255 are held. Count stays below 8 between
  // calls, so a 12-bit code fits in the 32-bit Acc.
  explicit TCodeWriter(std::vector<uint8_t> &Out) : O(Out) {}
  void Put(int Code, int Size) {
    // Put(5, 3) then Put(1, 3) leaves Acc = 13 and Count = 6, with no byte written yet.
    Acc |= uint32_t(Code) << Count;
    Count += Size;
    while (Count >= 8) {
      Block[N++] = uint8_t(Acc);
      Acc >>= 8;
      Count -= 8;
      if (N == 255) Flush();
    }
  }
  void Finish() {
    // The last partial byte is padded with zero bits, and the zero that follows ends the
    // sub-blocks.
    if (Count > 0) Block[N++] = uint8_t(Acc);
    Acc = 0;
    Count = 0;
    if (N) Flush();
    O.push_back(0);
  }

private:
  void Flush() {
    O.push_back(uint8_t(N));
    O.insert(O.end(), Block, Block + N);
    N = 0;
  }
  std::vector<uint8_t> &O;
  uint8_t Block[255];
  int N = 0;
  uint32_t Acc = 0;
  int Count = 0;
};

} // namespace

int TGIFColorTable::IndexOf(TColor C) const {
  // Only the low 24 bits of C are compared, and the first match wins. Returns -1 when no entry
  // matches.
  for (int I = 0; I < Count; ++I)
    if (Entry(I) == (C & 0xFFFFFF)) return I;
  return -1;
}

uint8_t TExtension::Label(uint8_t Type) {
  // GraphicControl and any type not listed get the graphic control label.
  switch (Type) {
  case PlainText: return 0x01;
  case Application: return 0xFF;
  case Comment: return 0xFE;
  default: return 0xF9;
  }
}

size_t TExtension::FixedSize(uint8_t Type) {
  // Each count includes the size byte. GraphicControl's six bytes are the size byte, four data
  // bytes and Fixed[5], which WriteStream puts where the sub-block terminator goes, because it
  // writes no sub-blocks for this type.
  switch (Type) {
  case GraphicControl: return 6;
  case PlainText: return 13;
  case Application: return 12;
  default: return 0;
  }
}

// ---- LZW encoder ----

std::vector<uint8_t> EncodeGifLzw(const uint8_t *Indices, int Width, int Height, int Bits,
                                  bool Interlaced, const TGifProgress &Progress) {
  // Codes start one bit wider than the pixels, with 1-bit images taking minimum code size 2. For
  // Bits 8: InitSize 9, MinCode 8, Clear 256 and End 257.
  const int InitSize = Bits == 1 ? 3 : Bits + 1;
  const int MinCode = InitSize - 1;
  const int Clear = 1 << MinCode, End = Clear + 1;
  const unsigned Mask = (1u << Bits) - 1;
  // The coded data opens with the minimum code size byte, which Decode reads back.
  std::vector<uint8_t> Out{uint8_t(MinCode)};
  TCodeWriter W(Out);
  // Open-addressed table of (prefix code, pixel) -> code; half full at most.
  constexpr int Slots = 8192;
  // A key of -1 marks an empty slot. Keys are (prefix << 8) | pixel, and the multiplicative hash
  // shifted right by 19 gives a slot from 0 to 8191, probed linearly.
  std::vector<int32_t> Key(Slots, -1);
  std::vector<uint16_t> Value(Slots);
  int CodeSize = InitSize, Next = End + 1, Limit = 1 << CodeSize;
  auto Reset = [&] {
    std::fill(Key.begin(), Key.end(), -1);
    CodeSize = InitSize;
    Next = End + 1;
    Limit = 1 << CodeSize;
  };
  W.Put(Clear, CodeSize);
  // A Cur of -1 means no string is in hand.
  int Cur = -1;
  if (Progress) Progress(0);
  int Reported = 0;
  for (int N = 0; N < Height; ++N) {
    const int Y = Interlaced ? GifInterlacedRow(N, Height) : N;
    const uint8_t *Row = Indices + size_t(Y) * size_t(Width);
    for (int X = 0; X < Width; ++X) {
      // Only the low Bits bits of an index are coded.
      const int P = int(Row[X] & Mask);
      if (Cur < 0) {
        Cur = P;
        continue;
      }
      // The string in hand extended by P is looked up. If it is known, it becomes the string in
      // hand.
      const int32_t K = (Cur << 8) | P;
      int S = int((uint32_t(K) * 2654435761u) >> 19);
      while (Key[size_t(S)] >= 0 && Key[size_t(S)] != K) S = (S + 1) & (Slots - 1);
      if (Key[size_t(S)] == K) {
        Cur = Value[size_t(S)];
        continue;
      }
      // An unknown extension sends the code of the string in hand, defines the extended string as
      // Next, and starts a new string at P.
      W.Put(Cur, CodeSize);
      Key[size_t(S)] = K;
      Value[size_t(S)] = uint16_t(Next);
      ++Next;
      Cur = P;
      // The decoder adds its entry one code later: its width grows once the code just
      // defined passes the limit.
      if (Next > Limit && Limit < 4096) {
        Limit <<= 1;
        ++CodeSize;
      }
      if (Next > 4094) {
        // Table full once code 4094 is given (Next is the code after it): the pixel in
        // hand goes out as a string of its own before the ClearCode, so the next string
        // starts afresh.
        W.Put(Cur, CodeSize);
        W.Put(Clear, CodeSize);
        Reset();
        Cur = -1;
      }
    }
    if (Progress) {
      // Reported once per row and only when the percentage rises. A Height of 0 skips the loop and
      // its division.
      int Pc = int(int64_t(N + 1) * 100 / Height);
      if (Pc > Reported) Progress(Reported = Pc);
    }
  }
  if (Cur >= 0) {
    W.Put(Cur, CodeSize);
    // Reading the last code adds an entry in the decoder, and its width may grow with it.
    if (++Next > Limit && Limit < 4096) ++CodeSize;
  }
  // The End code follows, then the padded last byte and the zero-length terminator.
  W.Put(End, CodeSize);
  W.Finish();
  if (Progress && Reported < 100) Progress(100);
  return Out;
}

// ---- TGIFFrame ----

TGIFFrame::TGIFFrame(TKitGIFImage *AOwner)
    : Owner(AOwner), ImageData(std::make_shared<TGIFItem>()) {}

void TGIFFrame::Assign(const TGIFFrame &Source) {
  if (&Source == this) return;
  // The coded data is shared with the source frame, while a new bitmap object is made from the
  // source's.
  ImageData = Source.ImageData;
  TopLeft = Source.TopLeft;
  Interlaced = Source.Interlaced;
  Corrupted = Source.Corrupted;
  GrayScale = Source.GrayScale;
  FBitmap = Source.FBitmap ? std::make_unique<TBitmap>(*Source.FBitmap) : nullptr;
  TransparentColor = Source.TransparentColor;
  AnimateInterval = Source.AnimateInterval;
  DisposalMethod = Source.DisposalMethod;
  Extensions = Source.Extensions;
  // A frame from another image cannot rely on this image's global table, so it keeps a table of
  // its own.
  LocalColors = Source.Owner == Owner ? Source.LocalColors : true;
}

void TGIFFrame::Assign(const TKitGIFImage &Source) {
  if (Source.Frames.empty()) return;
  // The source's current frame, or frame 0 when its index is out of range.
  int I = Source.FrameIndex >= 0 && Source.FrameIndex < Source.FrameCount() ? Source.FrameIndex : 0;
  Assign(*Source.Frames[size_t(I)]);
}

void TGIFFrame::Assign(const TBitmap &Source) {
  // A fresh, empty item means WriteStream will encode this frame from its bitmap.
  ImageData = std::make_shared<TGIFItem>();
  Extensions.clear();
  Corrupted = false;
  if (Source.Empty()) {
    FBitmap.reset();
    return;
  }
  FBitmap = std::make_unique<TBitmap>(Source);
  TransparentColor = Source.Transparent ? ColorToRGB(Source.TransparentColor()) : clNone;
}

void TGIFFrame::Assign(const TIcon &Source, TColor Background) {
  ImageData = std::make_shared<TGIFItem>();
  Extensions.clear();
  Corrupted = false;
  if (Source.Empty()) {
    FBitmap.reset();
    return;
  }
  // The icon on the background; the background, resolved, is its transparent colour.
  const TColor Bg = ColorToRGB(Background);
  FBitmap = std::make_unique<TBitmap>(Source.ToBitmap(Bg));
  TransparentColor = Bg;
}

TBitmap *TGIFFrame::Bitmap() {
  // Decodes on the first call when coded data exists, and returns null when there is neither a
  // bitmap nor data.
  if (!FBitmap && ImageData && !ImageData->ImageData.empty()) Decode();
  return FBitmap.get();
}

// The owner's progress event, fed by the LZW coder's percentages; none when nobody listens.
TGifProgress TGIFFrame::ProgressReport() {
  // The callback holds this frame and must not outlive it. It reports 0 as Starting, 100 or more
  // as Ending, and anything else as Running.
  if (!Owner || !Owner->OnProgress) return {};
  return [this](int Pc) {
    Owner->Progress(Pc == 0     ? TProgressStage::Starting
                    : Pc >= 100 ? TProgressStage::Ending
                                : TProgressStage::Running,
                    Pc);
  };
}

void TGIFFrame::Decode() {
  TGIFItem &It = *ImageData;
  int Bits;
  // Depths round up to the bitmap's 1, 4 or 8 bits: a table of 3 bits gives pf4bit.
  if (It.BitsPerPixel == 1) Bits = 1;
  else if (It.BitsPerPixel >= 2 && It.BitsPerPixel <= 4) Bits = 4;
  else if (It.BitsPerPixel >= 5 && It.BitsPerPixel <= 8) Bits = 8;
  else GifError(SGIFWrongColorCount);
  // Setting an empty bitmap makes later Bitmap() calls return it instead of trying again.
  if (!ImageSizeAllowed(It.Width, It.Height)) {
    // Beyond the size cap: nothing is decoded.
    Corrupted = true;
    FBitmap = std::make_unique<TBitmap>();
    return;
  }
  std::vector<uint8_t> Idx;
  const uint8_t MinCode = It.ImageData.empty() ? 0 : It.ImageData[0];
  const TGifProgress P = ProgressReport();
  TGifRasterResult R = DecodeGifLzw(It.ImageData, It.Width, It.Height, It.Interlaced, Idx, P);
  // A partly decoded raster is still shown, and the frame is only marked Corrupted.
  if (R.Status != TGifStatus::Complete || MinCode < 2 || MinCode > 9) Corrupted = true;
  // A pixel keeps the low Bits bits of its index, as a bitmap file of Bits bits would;
  // entries beyond the table are grey, as in a file whose table is filled with 128.
  const unsigned Mask = (1u << Bits) - 1;
  std::array<uint32_t, 256> Pal;
  for (unsigned I = 0; I < 256; ++I) {
    const int E = int(I & Mask);
    // With a 4-entry table and Bits 4, index 6 maps to entry 6, which lies beyond the table, so it
    // is grey.
    if (E >= It.ColorTable.Count) {
      Pal[I] = 0x808080;
      continue;
    }
    const TColor C = It.ColorTable.Entry(E);
    // Swaps the lowest and the third byte, so an entry of 0x0000FF becomes 0xFF0000.
    Pal[I] = ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
  }
  // Straight into the bitmap rather than through a bitmap file written and read back: a
  // large frame is walked once.
  FBitmap = std::make_unique<TBitmap>(TBitmap::FromIndexed(It.Width, It.Height, Idx.data(), Pal,
                                                           Bits == 1   ? pf1bit
                                                           : Bits == 4 ? pf4bit
                                                                       : pf8bit));
}

bool TGIFFrame::Encode() {
  if (!FBitmap || FBitmap->Empty()) GifError(SGIFNoDataToWrite);
  const TPixelFormat F = FBitmap->PixelFormat();
  std::unique_ptr<TMemoryStream> S;
  // Indexed bitmaps keep their depth. Anything else is reduced to 8 bits, and GrayScale is set for
  // good when the global method is grey-scale.
  if (F == pf1bit || F == pf4bit || F == pf8bit) {
    // Saved as it is: the grey-scale method would recolour it, so it is not asked for.
    S = BitmapToMemoryStream(
        *FBitmap, F, GIFColorReduction == mmGrayScale ? DefaultMappingMethod : GIFColorReduction);
  } else {
    if (GIFColorReduction == mmGrayScale) GrayScale = true;
    S = BitmapToMemoryStream(*FBitmap, pf8bit,
                             GrayScale ? uint8_t(mmGrayScale) : GIFColorReduction);
  }
  if (!S) return false;
  // The bitmap goes out as a bitmap file and is read back, which gives the palette and one index
  // per pixel.
  TDibImage D = ReadBitmapFile(S->Bytes);
  if (D.Bits != 1 && D.Bits != 4 && D.Bits != 8) GifError(SGIFEncodeError);
  auto It = std::make_shared<TGIFItem>();
  It->Width = D.Width;
  It->Height = D.Height;
  It->Interlaced = Interlaced;
  It->ColorTable.Count = std::min<int>(256, int(D.Palette.size()));
  for (int I = 0; I < It->ColorTable.Count; ++I) {
    uint32_t C = D.Palette[size_t(I)];
    // Stored in file order, with the byte at bits 16 to 23 of the palette word first.
    It->ColorTable.Colors[size_t(3 * I)] = uint8_t(C >> 16);
    It->ColorTable.Colors[size_t(3 * I + 1)] = uint8_t(C >> 8);
    It->ColorTable.Colors[size_t(3 * I + 2)] = uint8_t(C);
  }
  // A table of a power-of-two size, as the file stores it.
  const int TableBits = BitsForCount(It->ColorTable.Count);
  // Five palette colours give TableBits 3 and a table of 8 entries.
  It->ColorTable.Count = 1 << TableBits;
  It->BitsPerPixel = uint8_t(TableBits);
  std::vector<uint8_t> Idx(size_t(D.Width) * size_t(D.Height));
  for (int Y = 0; Y < D.Height; ++Y)
    for (int X = 0; X < D.Width; ++X)
      Idx[size_t(Y) * size_t(D.Width) + size_t(X)] = uint8_t(D.Index(X, Y));
  const TGifProgress P = ProgressReport();
  // The coder takes the bitmap's own depth, 1, 4 or 8 bits, as its pixel width.
  It->ImageData = EncodeGifLzw(Idx.data(), D.Width, D.Height, D.Bits, Interlaced, P);
  ImageData = It;
  if (Owner) {
    TGIFData &G = *Owner->ImageData;
    // The first frame encoded while the image has no global table supplies that table and uses it.
    // Later frames carry local tables.
    if (G.ColorTable.Count == 0) {
      G.ColorTable = It->ColorTable;
      G.BitsPerPixel = It->BitsPerPixel;
      if (!G.ColorResolution) G.ColorResolution = It->BitsPerPixel;
      LocalColors = false;
    } else {
      LocalColors = true;
    }
    // The screen grows to cover the frame and is capped at 65535.
    Owner->ScreenWidth =
        ClampWord(std::max<int64_t>(Owner->ScreenWidth, int64_t(TopLeft.X) + D.Width));
    Owner->ScreenHeight =
        ClampWord(std::max<int64_t>(Owner->ScreenHeight, int64_t(TopLeft.Y) + D.Height));
  }
  return true;
}

void TGIFFrame::UpdateExtensions() {
  // An existing graphic control block is touched only when there is an interval, a transparent
  // colour or a disposal method to record.
  if (AnimateInterval > 0 || TransparentColor != clNone || DisposalMethod != 0) {
    auto G = std::find_if(Extensions.begin(), Extensions.end(), [](const TExtension &E) {
      return E.ExtType == TExtension::GraphicControl;
    });
    if (G == Extensions.end()) {
      TExtension E;
      E.ExtType = TExtension::GraphicControl;
      E.Fixed[0] = 4;
      // A new block goes to the front with size 4, the only length the reader keeps.
      Extensions.insert(Extensions.begin(), E);
      G = Extensions.begin();
    }
    // The stored delay is the interval divided by 10: an interval of 1234 gives 123, stored as the
    // bytes 123 and 0.
    G->Fixed[2] = uint8_t(AnimateInterval / 10);
    G->Fixed[3] = uint8_t((AnimateInterval / 10) >> 8);
    // The transparent colour is looked up in the frame's own table. If it is not found, the
    // transparency flag is cleared.
    int Index = TransparentColor == clNone
                    ? -1
                    : ImageData->ColorTable.IndexOf(ColorToRGB(TransparentColor));
    uint8_t Packed = G->Fixed[1];
    // Bit 0 is the transparency flag; bit 1 (user input) is left as it was.
    if (Index >= 0) {
      G->Fixed[4] = uint8_t(Index);
      Packed |= 0x01;
    } else {
      Packed &= uint8_t(~0x01);
    }
    // Bits 2 to 4 hold the disposal method: method 2 sets 0x08.
    Packed = uint8_t((Packed & ~0x1C) | ((DisposalMethod & 7) << 2));
    G->Fixed[1] = Packed;
  }
  // Comment blocks with no text are dropped on every call.
  std::erase_if(Extensions, [](const TExtension &E) {
    if (E.ExtType != TExtension::Comment) return false;
    for (const std::string &S : E.Data)
      if (!S.empty()) return false;
    return true;
  });
}

// ---- TKitGIFImage ----

TKitGIFImage::TKitGIFImage() : ImageData(std::make_shared<TGIFData>()) { FTransparent = true; }
TKitGIFImage::~TKitGIFImage() = default;

void TKitGIFImage::Clear() {
  // A new data object, so images that shared the old one keep it.
  ImageData = std::make_shared<TGIFData>();
  Frames.clear();
  FrameIndex = -1;
  BackgroundColor = clNone;
  RepeatCount = 1;
  Looping = false;
  Version = 0;
  ScreenWidth = ScreenHeight = 0;
}

bool TKitGIFImage::Equals(const TGraphic *Graphic) const {
  auto *G = dynamic_cast<const TKitGIFImage *>(Graphic);
  // Two images read separately from the same bytes are not equal, because only the shared data
  // object counts.
  return G && G->ImageData == ImageData;
}

bool TKitGIFImage::Empty() const {
  if (Frames.empty()) return true;
  // A FrameIndex of -1 looks at frame 0.
  const TGIFFrame &F = *Frames[size_t(std::max(FrameIndex, 0))];
  return !F.FBitmap && (!F.ImageData || F.ImageData->ImageData.empty());
}

int TKitGIFImage::Width() const {
  if (Empty() || FrameIndex < 0 || FrameIndex >= FrameCount()) return 0;
  // Asking for the size decodes the current frame if it has not been decoded yet.
  TBitmap *B = Frames[size_t(FrameIndex)]->Bitmap();
  return B ? B->Width() : 0;
}

int TKitGIFImage::Height() const {
  if (Empty() || FrameIndex < 0 || FrameIndex >= FrameCount()) return 0;
  TBitmap *B = Frames[size_t(FrameIndex)]->Bitmap();
  return B ? B->Height() : 0;
}

void TKitGIFImage::SetWidth(int) { GifError(SGIFCannotChangeSize); }
void TKitGIFImage::SetHeight(int) { GifError(SGIFCannotChangeSize); }

bool TKitGIFImage::Transparent() const {
  // Needs both the image's flag and at least one frame with a transparent colour.
  if (!FTransparent) return false;
  for (const auto &F : Frames)
    if (F->TransparentColor != clNone) return true;
  return false;
}

void TKitGIFImage::Draw(TCanvas &Canvas, const TRect &Rect) {
  if (FrameIndex < 0 || FrameIndex >= FrameCount()) return;
  TGIFFrame &F = *Frames[size_t(FrameIndex)];
  TBitmap *B = F.Bitmap();
  if (!B || B->Empty()) return;
  if (Transparent() && F.TransparentColor != clNone) {
    // Drawing transparently goes through a copy, so the frame's own bitmap keeps its settings.
    TBitmap T(*B);
    T.Transparent = true;
    T.SetTransparentColor(F.TransparentColor);
    Canvas.StretchDraw(Rect, T);
  } else {
    B->Transparent = false;
    Canvas.StretchDraw(Rect, *B);
  }
}

TBitmap TKitGIFImage::ToBitmap() {
  TBitmap B;
  AssignTo(B);
  return B;
}

void TKitGIFImage::AssignTo(TBitmap &Dest) {
  TBitmap *B =
      FrameIndex >= 0 && FrameIndex < FrameCount() ? Frames[size_t(FrameIndex)]->Bitmap() : nullptr;
  // An empty bitmap when no frame is current or nothing can be decoded.
  Dest = B ? *B : TBitmap();
}

void TKitGIFImage::ReadFrame(TByteReader &R, std::vector<TExtension> &Pending) {
  auto Frame = std::make_unique<TGIFFrame>(this);
  TGIFItem &It = *Frame->ImageData;
  const TGIFData &G = *ImageData;
  if (G.ColorTable.Count) {
    int C = G.ColorTable.Count;
    // A global table must hold a power of two from 2 to 256 entries, so 12 entries throw.
    if (C < 2 || C > 256 || (C & (C - 1))) GifError(SGIFWrongColorCount);
  }
  // Extensions read since the last image belong to this frame.
  Frame->Extensions = std::move(Pending);
  Pending.clear();
  const int Left = R.U16LE(), Top = R.U16LE(), W = R.U16LE(), H = R.U16LE();
  const uint8_t Packed = R.U8();
  Frame->TopLeft = {Left, Top};
  // In the packed byte, 0x40 flags interlacing, and 0x80 flags a local table of (Packed & 7) + 1
  // bits.
  Frame->Interlaced = It.Interlaced = (Packed & 0x40) != 0;
  if (Packed & 0x80) {
    ReadTable(R, It.ColorTable, (Packed & 7) + 1);
    Frame->LocalColors = true;
  } else {
    It.ColorTable = G.ColorTable;
  }
  // The coded data, copied as it stands; a sub-block that runs past the end is dropped.
  if (!R.AtEnd()) It.ImageData.push_back(R.U8());
  for (;;) {
    if (R.AtEnd()) {
      if (R.Truncated()) Frame->Corrupted = true;
      break;
    }
    // Copies length-prefixed sub-blocks up to and including the zero-length terminator, after the
    // minimum code size byte.
    uint8_t N = R.U8();
    if (N > R.Remaining()) {
      Frame->Corrupted = true;
      // Moving to the end makes the caller's next read see the trailer.
      R.Seek(R.Size());
      break;
    }
    It.ImageData.push_back(N);
    const uint8_t *P = R.Bytes().data() + R.Pos();
    It.ImageData.insert(It.ImageData.end(), P, P + N);
    R.Skip(N);
    if (N == 0) break;
  }
  if (R.Truncated()) Frame->Corrupted = true;
  if (Frame->Corrupted && !GIFAllowTruncated) GifError(SReadError);
  // A width or height of 0 takes the screen's.
  It.Width = W ? W : ScreenWidth;
  It.Height = H ? H : ScreenHeight;
  if (It.ColorTable.Count == 0) {
    // No table at all: grey levels, one for each root code.
    const int MinCode = It.ImageData.empty() ? 8 : std::clamp<int>(It.ImageData[0], 1, 8);
    const int N = 1 << MinCode;
    It.ColorTable.Count = N;
    for (int I = 0; I < N; ++I)
      for (int K = 0; K < 3; ++K)
        It.ColorTable.Colors[size_t(3 * I + K)] = uint8_t(N > 1 ? I * 255 / (N - 1) : 0);
  }
  It.BitsPerPixel = uint8_t(BitsForCount(It.ColorTable.Count));
  for (const TExtension &E : Frame->Extensions) {
    // When a frame has several graphic control blocks, the last one decides transparency and
    // disposal, and the longest delay is kept.
    if (E.ExtType != TExtension::GraphicControl) continue;
    const uint8_t P = E.Fixed[1];
    const int Index = E.Fixed[4];
    Frame->TransparentColor =
        (P & 0x01) && Index < It.ColorTable.Count ? It.ColorTable.Entry(Index) : clNone;
    const int Delay = E.Fixed[2] | (E.Fixed[3] << 8);
    // The interval is ten times the delay field, capped at 65535.
    Frame->AnimateInterval = std::max(Frame->AnimateInterval, ClampWord(int64_t(Delay) * 10));
    Frame->DisposalMethod = uint8_t((P & 0x1C) >> 2);
  }
  Frames.push_back(std::move(Frame));
}

void TKitGIFImage::ReadStream(int64_t Size, TMemoryStream &Stream, bool DecodeFirst) {
  Clear();
  // Only the given Size bytes are read. A Size of 0 leaves the image cleared and returns without
  // calling Changed.
  if (Size < 0 || Size > Stream.Remaining()) GifError(SReadError);
  TMemoryStream Copy;
  Copy.CopyFrom(Stream, Size);
  if (Size == 0) return;
  TByteReader R(Copy.Bytes);
  uint8_t Sig[6];
  R.Read(Sig, 6);
  // The signature is compared without regard to case, and its version gives Version 1 or 2.
  if (R.Truncated() || !SameNoCase(Sig, "gif")) GifError(SGIFUnknownVersion);
  if (SameNoCase(Sig + 3, "87a")) Version = 1;
  else if (SameNoCase(Sig + 3, "89a")) Version = 2;
  else GifError(SGIFUnknownVersion);
  ScreenWidth = R.U16LE();
  ScreenHeight = R.U16LE();
  const uint8_t Packed = R.U8(), Background = R.U8();
  TGIFData &G = *ImageData;
  G.AspectRatio = R.U8();
  if (R.Truncated()) GifError(SReadError);
  // The packed byte gives the table bits in its low three bits: 0xF7 means 8 bits and 256 entries.
  // Bits 4 to 6 give the colour resolution.
  G.BitsPerPixel = uint8_t((Packed & 7) + 1);
  G.ColorResolution = uint8_t(((Packed & 0x70) >> 4) + 1);
  if (Packed & 0x80) {
    ReadTable(R, G.ColorTable, G.BitsPerPixel);
    // The background colour is taken only when its index lies inside the table.
    if (Background < G.ColorTable.Count) BackgroundColor = G.ColorTable.Entry(Background);
  }
  std::vector<TExtension> Pending;
  uint8_t Intro = NextIntroducer(R);
  while (Intro != ';') {
    while (Intro == '!') {
      const uint8_t Label = R.U8();
      TExtension E;
      if (Label == 0xF9) {
        E.ExtType = TExtension::GraphicControl;
        ReadFixed(R, E, 5);
        // The size is stored as 4 whatever the file said, since only four data bytes are kept.
        E.Fixed[0] = 4;
        ReadSubBlocks(R, nullptr);
        Pending.push_back(E);
      } else if (Label == 0xFE) {
        E.ExtType = TExtension::Comment;
        ReadSubBlocks(R, &E.Data);
        Pending.push_back(E);
      } else if (Label == 0x01) {
        ReadFixed(R, E, 13);
        ReadSubBlocks(R, nullptr);
        // The plain-text block is dropped, together with the pending extensions, so a graphic
        // control block placed before it does not reach the next image.
        Pending.clear();
      } else if (Label == 0xFF) {
        ReadFixed(R, E, 12);
        ReadSubBlocks(R, &E.Data);
        const bool Loop =
            E.Fixed[0] == 11 && (std::memcmp(E.Fixed.data() + 1, "NETSCAPE2.0", 11) == 0 ||
                                 std::memcmp(E.Fixed.data() + 1, "ANIMEXTS1.0", 11) == 0);
        // The looping block's first sub-block is 1 followed by a little-endian count: the bytes 1,
        // 0x10, 0x27 give 10000, capped at MaxRepeatCount.
        if (Loop && !E.Data.empty() && E.Data[0].size() >= 3 && E.Data[0][0] == 1) {
          Looping = true;
          const int N = uint8_t(E.Data[0][1]) | (uint8_t(E.Data[0][2]) << 8);
          RepeatCount = uint16_t(std::min(N, MaxRepeatCount));
        }
      } else {
        // An extension this class does not know is skipped whole.
        ReadSubBlocks(R, nullptr);
      }
      Intro = NextIntroducer(R);
    }
    if (Intro == ',') {
      ReadFrame(R, Pending);
      Intro = NextIntroducer(R);
      // A stray byte after a frame ends parsing quietly, and the frames read so far are kept.
      if (Intro != '!' && Intro != ',' && Intro != ';') break;
      continue;
    }
    // Comments not followed by an image, such as those before the trailer, become the image's
    // comment, joined by blank-line strings, but only if none has been kept yet.
    if (G.Comment.empty()) {
      bool First = true;
      for (const TExtension &E : Pending) {
        if (E.ExtType != TExtension::Comment) continue;
        if (!First) G.Comment.push_back("\r\n\r\n");
        First = false;
        std::string Text;
        for (const std::string &S : E.Data) Text += S;
        G.Comment.push_back(Text);
      }
    }
    Pending.clear();
    // Anything other than the trailer here is an unknown block and throws.
    if (Intro != ';') GifError(SReadError);
  }
  if (!Frames.empty()) {
    FrameIndex = 0;
    // Frame 0 becomes current, and it is decoded at once when DecodeFirst is set.
    if (DecodeFirst) Frames[0]->Bitmap();
  }
  Changed();
}

void TKitGIFImage::LoadFromStream(TMemoryStream &Stream) {
  ReadStream(Stream.Remaining(), Stream, true);
}

void TKitGIFImage::ReadData(TMemoryStream &Stream) {
  if (Stream.Remaining() < 4) GifError(SReadError);
  // A 32-bit length precedes the GIF data, as WriteData writes it.
  const uint32_t Size = Stream.ReadU32();
  if (int64_t(Size) > Stream.Remaining()) GifError(SReadError);
  ReadStream(Size, Stream, true);
}

void TKitGIFImage::WriteStream(TMemoryStream &Stream, bool WriteSize) {
  if (Frames.empty()) GifError(SGIFNoDataToWrite);
  for (auto &F : Frames) {
    // Frames without coded data are encoded here. If Encode gives up, nothing at all is written.
    if ((!F->ImageData || F->ImageData->ImageData.empty()) && !F->Encode()) return;
    F->UpdateExtensions();
    // Any extension or comment makes the file GIF89a. Otherwise an unset version is written as
    // GIF87a.
    if (!F->Extensions.empty()) Version = 2;
  }
  const TGIFData &G = *ImageData;
  if (!G.Comment.empty()) Version = 2;
  if (Version == 0) Version = 1;
  std::vector<uint8_t> O;
  auto Put8 = [&](unsigned V) { O.push_back(uint8_t(V)); };
  auto Put16 = [&](unsigned V) {
    Put8(V & 0xFF);
    Put8(V >> 8);
  };
  auto PutBlocks = [&](const std::vector<std::string> &Data) {
    // Each string is cut into sub-blocks of 255 bytes or fewer, and one terminator closes the
    // list: a 600-byte string gives blocks of 255, 255 and 90.
    for (const std::string &S : Data)
      for (size_t I = 0; I < S.size(); I += 255) {
        size_t N = std::min<size_t>(255, S.size() - I);
        Put8(unsigned(N));
        O.insert(O.end(), S.begin() + std::ptrdiff_t(I), S.begin() + std::ptrdiff_t(I + N));
      }
    Put8(0);
  };
  const char *Ver = Version == 2 ? "GIF89a" : "GIF87a";
  O.insert(O.end(), Ver, Ver + 6);
  Put16(ScreenWidth);
  Put16(ScreenHeight);
  if (G.ColorTable.Count == 0) {
    // Without a global table, the packed byte and the background index are both 0.
    Put8(0);
    Put8(0);
  } else {
    const int Bits = BitsForCount(G.ColorTable.Count);
    // The colour-resolution field, like the size field, gives the bits of the table.
    Put8(unsigned(0x80 | ((Bits - 1) << 4) | (Bits - 1)));
    // A system colour such as clWindow is resolved before it is looked up.
    int Index = BackgroundColor == clNone ? -1 : G.ColorTable.IndexOf(ColorToRGB(BackgroundColor));
    // A background not found in the table is written as index 0.
    Put8(unsigned(std::max(Index, 0)));
  }
  Put8(G.AspectRatio);
  if (G.ColorTable.Count)
    O.insert(O.end(), G.ColorTable.Colors.begin(),
             G.ColorTable.Colors.begin() + 3 * (1 << BitsForCount(G.ColorTable.Count)));
  // The looping block is written only for more than one frame.
  if (Looping && Frames.size() > 1) {
    const char App[] = "NETSCAPE2.0";
    Put8('!');
    Put8(0xFF);
    Put8(11);
    O.insert(O.end(), App, App + 11);
    Put8(3);
    Put8(1);
    Put16(RepeatCount);
    Put8(0);
  }
  for (auto &F : Frames) {
    for (const TExtension &E : F->Extensions) {
      Put8('!');
      Put8(TExtension::Label(E.ExtType));
      const size_t N = TExtension::FixedSize(E.ExtType);
      O.insert(O.end(), E.Fixed.begin(), E.Fixed.begin() + std::ptrdiff_t(N));
      // Graphic control blocks end in their fixed bytes. The others carry their data as
      // sub-blocks.
      if (E.ExtType != TExtension::GraphicControl) PutBlocks(E.Data);
    }
    const TGIFItem &It = *F->ImageData;
    Put8(',');
    // Positions are cut to their low 16 bits.
    Put16(unsigned(F->TopLeft.X) & 0xFFFF);
    Put16(unsigned(F->TopLeft.Y) & 0xFFFF);
    Put16(unsigned(It.Width));
    Put16(unsigned(It.Height));
    const int Bits = BitsForCount(It.ColorTable.Count);
    Put8(unsigned((F->LocalColors ? 0x80 + (Bits - 1) : 0) | (F->Interlaced ? 0x40 : 0)));
    if (F->LocalColors)
      O.insert(O.end(), It.ColorTable.Colors.begin(),
               It.ColorTable.Colors.begin() + 3 * (1 << Bits));
    // The coded data already holds its minimum code size byte and its terminator.
    O.insert(O.end(), It.ImageData.begin(), It.ImageData.end());
  }
  if (!G.Comment.empty()) {
    Put8('!');
    Put8(0xFE);
    PutBlocks(G.Comment);
  }
  Put8(';');
  if (WriteSize) Stream.WriteU32(uint32_t(O.size()));
  Stream.Write(O.data(), O.size());
}

void TKitGIFImage::SaveToStream(TMemoryStream &Stream) { WriteStream(Stream, false); }
void TKitGIFImage::WriteData(TMemoryStream &Stream) { WriteStream(Stream, true); }

void TKitGIFImage::LoadFromClipboardFormat(unsigned Format) {
  // The GIF format wins whenever it is on the clipboard, whatever Format asks for.
  if (CF_GIF && Clipboard().HasFormatNumber(CF_GIF)) {
    TMemoryStream S(Clipboard().FormatData(CF_GIF));
    ReadData(S);
    // The bitmap beside the GIF is frame 0 already decoded. One of another size would show
    // a picture that the frame's coded data does not hold, so it is left aside.
    if (Frames.empty() || !Clipboard().HasFormat(CF_BITMAP)) return;
    TBitmap B = Clipboard().AsBitmap();
    TGIFFrame &F = *Frames[0];
    if (!B.Empty() && F.ImageData && B.Width() == F.ImageData->Width &&
        B.Height() == F.ImageData->Height)
      F.FBitmap = std::make_unique<TBitmap>(std::move(B));
    return;
  }
  // A plain bitmap, as a bitmap reads it: only from the bitmap format.
  TBitmap B;
  if (Format == CF_BITMAP) B = Clipboard().AsBitmap();
  if (B.Empty()) throw EInvalidGraphic("Unsupported clipboard format");
  Assign(B);
}

void TKitGIFImage::SaveToClipboardFormat(unsigned &Format) {
  // Format is CF_GIF even when only the bitmap gets onto the clipboard.
  Format = CF_GIF;
  // Frame 0, whatever frame is current: pasting takes the bitmap as frame 0's picture.
  const TBitmap *B = Frames.empty() ? nullptr : Frames[0]->Bitmap();
  if (B && !B->Empty()) Clipboard().Assign(*B);
  // No encoding happens here. GIF data goes out only when every frame already has coded data.
  for (const auto &F : Frames)
    if (!F->ImageData || F->ImageData->ImageData.empty()) return;
  TMemoryStream S;
  WriteStream(S, true);
  Clipboard().SetFormatData(CF_GIF, S.Bytes);
}

void TKitGIFImage::FramesChanged() {
  int64_t W = 0, H = 0;
  // The screen is the box from (0, 0) over all frames. Each frame's size comes from its coded
  // data, or from its bitmap when the data's width is 0.
  for (const auto &F : Frames) {
    TBitmap *B = F->FBitmap.get();
    int FW = F->ImageData && F->ImageData->Width ? F->ImageData->Width : B ? B->Width() : 0;
    int FH = F->ImageData && F->ImageData->Height ? F->ImageData->Height : B ? B->Height() : 0;
    W = std::max<int64_t>(W, int64_t(F->TopLeft.X) + FW);
    H = std::max<int64_t>(H, int64_t(F->TopLeft.Y) + FH);
  }
  ScreenWidth = ClampWord(W);
  ScreenHeight = ClampWord(H);
  if (Frames.size() > 1) Version = 2;
  Changed();
}

int TKitGIFImage::AddFrame(const TBitmap &Bitmap) {
  auto F = std::make_unique<TGIFFrame>(this);
  F->Assign(Bitmap);
  Frames.push_back(std::move(F));
  // The added frame becomes current.
  FrameIndex = FrameCount() - 1;
  FramesChanged();
  return FrameIndex;
}

int TKitGIFImage::AddFrame(const TIcon &Icon, TColor Background) {
  auto F = std::make_unique<TGIFFrame>(this);
  F->Assign(Icon, Background);
  Frames.push_back(std::move(F));
  FrameIndex = FrameCount() - 1;
  FramesChanged();
  return FrameIndex;
}

void TKitGIFImage::Assign(const TKitGIFImage *Source) {
  if (!Source) {
    Clear();
    Changed();
    return;
  }
  if (Source == this) return;
  Clear();
  // The global data object is shared, not copied, so Equals holds between the two images
  // afterwards.
  ImageData = Source->ImageData;
  Version = Source->Version;
  BackgroundColor = Source->BackgroundColor;
  RepeatCount = Source->RepeatCount;
  Looping = Source->Looping;
  FTransparent = Source->FTransparent;
  for (const auto &SF : Source->Frames) {
    auto F = std::make_unique<TGIFFrame>(this);
    F->Assign(*SF);
    // Set again after Assign, which makes the table local for a frame of another image.
    F->LocalColors = SF->LocalColors;
    Frames.push_back(std::move(F));
  }
  ScreenWidth = Source->ScreenWidth;
  ScreenHeight = Source->ScreenHeight;
  FrameIndex = Source->FrameIndex;
  Changed();
}

void TKitGIFImage::Assign(const TGIFFrame &Source) {
  Clear();
  if (Source.Owner) {
    // The source's global table travels with the frame, so a frame that used it still finds it.
    const TGIFData &S = *Source.Owner->ImageData;
    ImageData->AspectRatio = S.AspectRatio;
    ImageData->BitsPerPixel = S.BitsPerPixel;
    ImageData->ColorResolution = S.ColorResolution;
    ImageData->ColorTable = S.ColorTable;
  }
  auto F = std::make_unique<TGIFFrame>(this);
  F->Assign(Source);
  F->LocalColors = Source.LocalColors;
  Frames.push_back(std::move(F));
  FrameIndex = 0;
  Version = std::max<uint8_t>(Version, 1);
  FramesChanged();
}

void TKitGIFImage::Assign(const TBitmap &Source) {
  Clear();
  AddFrame(Source);
}

void TKitGIFImage::Assign(const TAnimatedCursorImage &Source) {
  Clear();
  // This background is resolved to RGB by the icon frame and becomes each frame's transparent
  // colour.
  BackgroundColor = clWindow;
  for (int I = 0; I < Source.FrameCount(); ++I) {
    const TIconFrame &CF = Source.Frame(I);
    int K = AddFrame(*CF.Icon, BackgroundColor);
    // Jiffies are 1/60 s; the interval is a Word.
    Frames[size_t(K)]->AnimateInterval = ClampWord(int64_t(CF.Jiffies) * 100 / 6);
  }
  if (!Frames.empty()) FrameIndex = 0;
}

void RegisterKitGIF() {
  // Registration happens once, however often this is called.
  static bool Done = false;
  if (Done) return;
  Done = true;
  // The GIF clipboard format is registered by name, and the class is registered for the "gif"
  // extension and for that format.
  CF_GIF = RegisterClipboardFormat("GIF Image");
  TPicture::RegisterFileFormat("gif", SGIFImageDescription, "TKitGIFImage",
                               [] { return std::make_unique<TKitGIFImage>(); });
  TPicture::RegisterClipboardFormat(CF_GIF, "TKitGIFImage",
                                    [] { return std::make_unique<TKitGIFImage>(); });
}

void UnregisterKitGIF() { TPicture::UnregisterGraphicClass("TKitGIFImage"); }
