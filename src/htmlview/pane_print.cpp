/*
 * Prints or previews a laid-out document page by page through a TPrintDevice. PrintGeometry turns
 * margins in centimetres and the device's capabilities into a text band, both in device dots and
 * in screen pixels. PrintPages maps screen pixels onto dots and has the document lay itself out
 * for the band's width. It then draws the document one band-high slice at a time, clipped to the
 * band, wipes what spills above and below each slice, and calls the header and footer hooks. Pages
 * before FromPage are drawn out of sight, only to find where the next page starts. The two device
 * classes adapt a pane printer and a metafile printer to the same begin, page, end and abort
 * calls.
 */
#include "htmlview/pane_print.h"

#include <algorithm>

#include "htmlview/metafile_printer.h"
#include "htmlview/pane_printer.h"
#include "platform/numbers.h"

// Margins arrive in centimetres: dividing by 2.54 gives inches, and multiplying by the resolution
// gives dots. The device's page starts at its printable area, so each margin loses the unprintable
// border on its side, and a margin narrower than that border comes out negative. Worked: a 2 cm
// left margin at 600 dpi is 2 / 2.54 * 600 = 472.4, rounded to 472 dots; with OffsetX 100,
// LeftDots is 372.
TPrintGeometry PrintGeometry(const TPrintCaps &C, double MarginLeft, double MarginRight,
                             double MarginTop, double MarginBottom, int ScreenPpi) {
  TPrintGeometry G;
  // The unprintable borders on the right and bottom are the paper size less the printable size
  // less the left or top offset, never below 0.
  int Right = std::max(0, C.PhysicalWidth - C.PageWidth - C.OffsetX);
  int Bottom = std::max(0, C.PhysicalHeight - C.PageHeight - C.OffsetY);
  G.LeftDots = Round(MarginLeft / 2.54 * C.PixelsPerInchX) - C.OffsetX;
  G.RightDots = Round(MarginRight / 2.54 * C.PixelsPerInchX) - Right;
  G.TopDots = Round(MarginTop / 2.54 * C.PixelsPerInchY) - C.OffsetY;
  G.BottomDots = Round(MarginBottom / 2.54 * C.PixelsPerInchY) - Bottom;
  G.TextWidthDots = C.PageWidth - (G.LeftDots + G.RightDots);
  G.TextHeightDots = C.PageHeight - (G.TopDots + G.BottomDots);
  if (C.PixelsPerInchX <= 0 || C.PixelsPerInchY <= 0) return G; // nothing fits on no device
  // Dots become screen pixels at the ratio ScreenPpi / device ppi: 372 dots at 600 dpi are 372 *
  // 96 / 600, about 59.5 pixels at 96 ppi. A device that reports no resolution gets zero screen
  // sizes, which PrintPages treats as nothing to print.
  G.L = MulDiv(G.LeftDots, ScreenPpi, C.PixelsPerInchX);
  G.W = MulDiv(G.TextWidthDots, ScreenPpi, C.PixelsPerInchX);
  G.T = MulDiv(G.TopDots, ScreenPpi, C.PixelsPerInchY);
  G.H = MulDiv(G.TextHeightDots, ScreenPpi, C.PixelsPerInchY);
  G.FullW = MulDiv(C.PageWidth, ScreenPpi, C.PixelsPerInchX);
  G.FullH = MulDiv(C.PageHeight, ScreenPpi, C.PixelsPerInchY);
  return G;
}

namespace {

// Screen pixels onto dots: one pixel becomes PixelsPerInch / ScreenPpi dots.
void MapToDevice(TCanvas &C, const TPrintCaps &Caps, int ScreenPpi, TPoint WindowOrg) {
  // A window extent of ScreenPpi against a viewport extent of the device ppi scales each screen
  // pixel to PixelsPerInch / ScreenPpi dots. On an image canvas, SetMapping and the origins are
  // ignored, so drawing stays in unscaled pixels.
  C.SetMapping(TSize(ScreenPpi, ScreenPpi), TSize(Caps.PixelsPerInchX, Caps.PixelsPerInchY));
  C.SetWindowOrg(WindowOrg);
  C.SetViewportOrg(TPoint(0, 0));
}

// Holds the canvas's font, pen and brush as they were when printing began. Restore puts them back
// after the document and before each header or footer, so no page or callback inherits tools that
// another left behind.
struct TSavedTools {
  TFont Font;
  TPen Pen;
  TBrush Brush;
  explicit TSavedTools(TCanvas &C) : Font(C.Font()), Pen(C.Pen()), Brush(C.Brush()) {}
  void Restore(TCanvas &C) const {
    C.Font() = Font;
    C.Pen() = Pen;
    C.Brush() = Brush;
  }
};

} // namespace

int PrintPages(TPrintDocument &Doc, TPrintDevice &Device, const TPrintRun &Run) {
  // A screen resolution that is missing or not positive falls back to 96.
  const int Ppi = Run.ScreenPpi > 0 ? Run.ScreenPpi : 96;
  // Set only once BeginDoc has returned, so the handler below aborts only a job that was actually
  // begun.
  bool Started = false;
  try {
    Device.BeginDoc(Run.Title);
    Started = true;
    TCanvas *C = &Device.Canvas();
    const TSavedTools Saved(*C);
    // Capabilities are read after BeginDoc, because the device only knows them from then on.
    const TPrintCaps Caps = Device.Caps();
    const TPrintGeometry G =
        PrintGeometry(Caps, Run.MarginLeft, Run.MarginRight, Run.MarginTop, Run.MarginBottom, Ppi);
    int Processed = 0, Printed = 0;
    // A band with no width or no height prints nothing: Printed stays 0, so a print is aborted and
    // a preview ends empty.
    if (G.W > 0 && G.H > 0) {
      MapToDevice(*C, Caps, Ppi, TPoint(0, 0));
      Doc.SetPageHeight(G.H);
      const int DocHeight = Doc.Layout(*C, G.W);
      // The clip is in device dots. It runs from the page's left edge to just past the band's
      // right edge, and from one dot above the band's top to two dots below its bottom.
      const TRegion Band = TRegion::FromRect(
          TRect(0, G.TopDots - 1, G.LeftDots + G.TextWidthDots + 2, G.TopDots + G.TextHeightDots + 2));
      const TRegion WholePage = TRegion::FromRect(TRect(0, 0, Caps.PageWidth, Caps.PageHeight));
      if (Run.Pump) Run.Pump();
      bool Stop = false;
      if (Run.OnProgress) Run.OnProgress(0, Stop);
      // At least one copy is made. A later copy starts only if the first one printed a page, and
      // each copy begins on a new sheet.
      for (int Copy = 0; Copy < std::max(1, Run.Copies) && !Stop; ++Copy) {
        if (Copy > 0) {
          if (Printed == 0) break;
          Device.NewPage();
          C = &Device.Canvas();
        }
        int PageTop = 0, Page = 1;
        // A preview walks until the document ends; a print also stops after ToPage.
        while (!Stop && (Run.Preview || Page <= Run.ToPage)) {
          const bool Shown = Run.Preview || Page >= Run.FromPage;
          MapToDevice(*C, Caps, Ppi, TPoint(0, 0));
          C->SelectDeviceClipRegion(Band);
          // Pages before the range are laid out far to the right, outside the clip.
          const int X = Shown ? G.L : 3 * G.W + G.L;
          int Next = Doc.DrawPage(*C, PageTop, TRect(X, G.T, X + G.W, G.T + G.H));
          // A page that does not move on (a line taller than the band, a break at the
          // top) would repeat for ever: the next one starts a band lower.
          if (Next <= PageTop) Next = PageTop + G.H;
          // Tools are restored and the clip removed before the wiping below, which draws through
          // the same mapping.
          Saved.Restore(*C);
          C->RemoveClip();
          if (Shown) {
            // Wipe what the band's clip let through above it, and the cut line at its
            // bottom, which the next page prints whole.
            C->Pen() = TPen{clWhite, 1, psSolid, pmCopy};
            C->Brush() = TBrush{clWhite, bsSolid};
            C->Rectangle(G.L, 0, G.L + G.W + 1, G.T - 1);
            // CutTop is the band row where the next page begins. Worked: T 76, H 900 and a page
            // that ends 870 pixels down give a CutTop of 946, and rows 946 to 976 are wiped.
            int CutTop = std::min(Next - PageTop, G.H) + G.T;
            if (CutTop < G.T + G.H + 1) C->Rectangle(G.L, CutTop, G.L + G.W + 1, G.T + G.H + 1);
            // The header and footer may draw anywhere on the page. The state is saved and the clip
            // widened to the whole page; both are restored afterwards.
            int State = C->SaveState();
            C->SelectDeviceClipRegion(WholePage);
            if (Run.OnHeader) {
              Saved.Restore(*C);
              MapToDevice(*C, Caps, Ppi, TPoint(0, 0));
              // The header gets the page width and the top margin's height, in screen pixels.
              Run.OnHeader(*C, Page, G.FullW, G.T, Stop);
            }
            if (Run.OnFooter) {
              Saved.Restore(*C);
              // Moving the window origin by the band's bottom lets the footer draw from its own y
              // = 0 in the space below the band.
              MapToDevice(*C, Caps, Ppi, TPoint(0, -(G.T + G.H)));
              Run.OnFooter(*C, Page, G.FullW, G.FullH - (G.T + G.H), Stop);
            }
            Saved.Restore(*C);
            C->RestoreState(State);
            C->RemoveClip();
            ++Printed;
          }
          // Counts every page walked, including the pages before FromPage.
          Processed = Page;
          PageTop = Next;
          if (Run.Pump) Run.Pump();
          if (Run.OnProgress) Run.OnProgress(Page, Stop);
          // A document that ends exactly at the page top has no more text.
          if (DocHeight <= PageTop || Stop) break;
          // A new sheet follows only a printed page that is not the last of the range, so all
          // pages before FromPage go unseen onto the first sheet. Worked: FromPage 3 and ToPage 4
          // draw pages 1 and 2 off the band on the sheet that page 3 then uses; after page 4 the
          // loop ends.
          if (Run.Preview || (Run.FromPage <= Page && Page < Run.ToPage)) {
            Device.NewPage();
            C = &Device.Canvas();
          }
          ++Page;
        }
      }
    }
    // Tools, mapping and clip go back to their state before the run, on whichever canvas is
    // current.
    Saved.Restore(*C);
    C->ResetMapping();
    C->RemoveClip();
    // A print that put nothing on paper is aborted. A preview is always ended, even with no pages.
    if (!Run.Preview && Printed == 0) Device.Abort();
    else Device.EndDoc();
    return Processed;
  } catch (...) {
    // An abort that throws is swallowed, so the original exception is the one that passes on.
    if (Started) {
      try {
        Device.Abort();
      } catch (...) {
      }
    }
    throw;
  }
}

// ---- the devices ----

void TPanePrintDevice::BeginDoc(const std::string &Title) {
  Printer.Title = Title;
  Printer.BeginDoc();
}
TCanvas &TPanePrintDevice::Canvas() { return Printer.Canvas(); }
TPrintCaps TPanePrintDevice::Caps() {
  TPrintCaps C;
  C.PixelsPerInchX = Printer.PixelsPerInchX();
  C.PixelsPerInchY = Printer.PixelsPerInchY();
  C.PageWidth = Printer.GetPageWidth();
  C.PageHeight = Printer.GetPageHeight();
  C.PhysicalWidth = Printer.PhysicalWidth();
  C.PhysicalHeight = Printer.PhysicalHeight();
  C.OffsetX = Printer.PhysicalOffsetX();
  C.OffsetY = Printer.PhysicalOffsetY();
  return C;
}
void TPanePrintDevice::NewPage() { Printer.NewPage(); }
void TPanePrintDevice::EndDoc() { Printer.EndDoc(); }
void TPanePrintDevice::Abort() {
  // Aborts only a job that the printer reports as still printing.
  if (Printer.Printing()) Printer.Abort();
}

// The metafile printer takes no title.
void TMetaFilePrintDevice::BeginDoc(const std::string &) { Printer.BeginDoc(); }
TCanvas &TMetaFilePrintDevice::Canvas() { return Printer.GetCanvas(); }
TPrintCaps TMetaFilePrintDevice::Caps() {
  TPrintCaps C;
  C.PixelsPerInchX = Printer.PixelsPerInchX;
  C.PixelsPerInchY = Printer.PixelsPerInchY;
  C.PageWidth = Printer.PageWidth;
  C.PageHeight = Printer.PageHeight;
  C.PhysicalWidth = Printer.PaperWidth;
  C.PhysicalHeight = Printer.PaperHeight;
  C.OffsetX = Printer.OffsetX;
  C.OffsetY = Printer.OffsetY;
  return C;
}
// The metafile printer's canvas changes with every page: the loop asks for it again.
void TMetaFilePrintDevice::NewPage() { Printer.NewPage(); }
void TMetaFilePrintDevice::EndDoc() { Printer.EndDoc(); }
void TMetaFilePrintDevice::Abort() { Printer.EndDoc(); }
