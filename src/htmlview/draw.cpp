// Drawing paragraphs and rules at the scroll offset, hit tests, cursor positions and the
// copy of the selection.
#include <algorithm>
#include <cstdint>

#include "htmlview/cell.h"
#include "htmlview/doc_images.h"
#include "htmlview/form_controls.h"
#include "htmlview/map_items.h"
#include "htmlview/section_list.h"
#include "htmlview/sections.h"
#include "htmlview/selection_buffers.h"
#include "htmlview/tables.h"
#include "htmlview/text_measure.h"
#include "platform/numbers.h"

namespace {

// The text buffer stands each inline image or form control as one marker character, with a
// breaking and a non-breaking form; both forms count here.
bool IsImageMark(char C) { return C == ImageMark || C == ImageMarkNoBrk; }
bool IsFormMark(char C) { return C == FormMark || C == FormMarkNoBrk; }

// Lower-case numerals for items 1 to 20. ListMarkerText clamps larger numbers to the last entry,
// so item 25 shows as "xx.".
const char *const LowRoman[20] = {"i",   "ii",   "iii",  "iv",  "v",   "vi",  "vii",
                                  "viii", "ix",  "x",    "xi",  "xii", "xiii", "xiv",
                                  "xv",  "xvi",  "xvii", "xviii", "xix", "xx"};

// A background counts as light when it is the button face or resolves to white or silver.
// DrawListMarker then gives bullets fixed colours by level instead of the text colour.
bool LightBackground(TColor Bk) {
  TColor C = ColorToRGB(Bk);
  return Bk == clBtnFace || C == clWhite || C == clSilver || (Bk == clWindow && C == clWhite);
}

// Printed text: near-white text would vanish on the white paper (unless the table
// backgrounds it stands on are printed too), and a two-colour device would lose any
// coloured text; the test looks at red and green only.
TColor PrintedTextColor(TColor Color, int DeviceColors, bool TableBackgrounds) {
  // A device with fewer than three colours prints all text black.
  if (DeviceColors < 3) return clBlack;
  // The mask keeps the top three bits of the two low bytes, and only a value with all six bits set
  // exceeds 0xE0DF. For example, low bytes 0xF0F0 mask to 0xE0E0 and print mid grey, while 0xC0F0
  // masks to 0xC0E0 and keeps its colour.
  if (!TableBackgrounds && (ColorToRGB(Color) & 0xE0E0) > 0xE0DF) return TColor(0xA0A0A0);
  return Color;
}

} // namespace

// ---------------------------------------------------------------- list markers

std::string TSection::ListMarkerText() const {
  // Only ListType 1 items, which are read as TOListItem, carry marker text. Every other section
  // gets the empty string.
  if (ListType != 1) return "";
  const auto *O = static_cast<const TOListItem *>(this);
  int N = O->ListNumb;
  std::string T;
  switch (O->ListStyle) {
  case 'a':
  case 'A': {
    // Numbers below 1 have no letter: they show as numbers.
    if (N < 1) T = std::to_string(N);
    else T = std::string(1, char((O->ListStyle == 'a' ? 'a' : 'A') + std::min(N - 1, 25)));
    break;
  }
  case 'i':
  case 'I': {
    if (N < 1) T = std::to_string(N);
    else {
      T = LowRoman[std::min(N, 20) - 1];
      // Subtracting 32 from each ASCII letter gives upper case, so "iv" becomes "IV".
      if (O->ListStyle == 'I')
        for (char &C : T) C = char(C - 32);
    }
    break;
  }
  // Any other style, and any number below 1, shows as a decimal.
  default: T = std::to_string(N); break;
  }
  // Each marker ends with a period; item 4 in style 'i' gives "iv.".
  return T + ".";
}

void TSection::DrawListMarker(TCanvas &Canvas, const LineRec &, int X, int BaseY, int LineTop) {
  TSectionList *L = ParentSectionList;
  // YOff is the scroll offset: document Y minus YOff gives the canvas Y.
  int YOff = L ? L->YOff : 0;
  if (ListType == 1) {
    std::string T = ListMarkerText();
    Canvas.Font() = SectionFont;
    std::u16string U = L ? L->Decode(T) : DecodeText(T);
    int W = Canvas.TextWidth(U);
    unsigned SaveAlign = Canvas.TextAlign();
    Canvas.SetTextAlign(TA_BASELINE);
    Canvas.SetBkMode(bkTransparent);
    // The number is drawn on the baseline, right-aligned so that it ends 5 pixels left of the text
    // edge.
    Canvas.TextOut(X + TextEdge - 5 - W, BaseY - YOff, U);
    Canvas.SetTextAlign(SaveAlign);
  } else if (ListType == 2 && !static_cast<const TUListItem *>(this)->Plain) {
    int XB = X + TextEdge - 8;
    // Half the item font's height above the bottom of its text, measured from the
    // baseline so that a taller run (a subscript) in the line does not move it.
    const TTextMetric &TM =
        FontWidths(Canvas, SectionFont, L ? L->CodePage : TCodePage::Windows1252).Metrics;
    // For example, a descent of 4, a height of 16 and no external leading put the bullet centre at
    // BaseY - 4.
    int YB = BaseY + TM.tmDescent - (TM.tmHeight + TM.tmExternalLeading) / 2 - YOff;
    (void)LineTop;
    TPen SavePen = Canvas.Pen();
    TBrush SaveBrush = Canvas.Brush();
    // Levels above 5 get no fixed colour and keep the canvas's pen and brush. Level 4 takes
    // Colors[1], navy.
    if (!L || LightBackground(L->Background)) {
      static const TColor Colors[3] = {clRed, clNavy, clMaroon};
      if (ListLevel <= 5) {
        TColor C = Colors[ListLevel % 3];
        Canvas.Pen().Color = C;
        Canvas.Pen().Style = psSolid;
        Canvas.Brush().Color = C;
        Canvas.Brush().Style = bsSolid;
      }
    } else {
      // On a dark background the bullet is an outline in the item's font colour.
      Canvas.Pen().Color = SectionFont.Color;
      Canvas.Brush().Style = bsClear;
    }
    // A 5-pixel circle centred on XB, YB.
    Canvas.Ellipse(XB - 2, YB - 2, XB + 3, YB + 3);
    // Pen and brush go back as they were, so the runs drawn next are not affected.
    Canvas.Pen() = SavePen;
    Canvas.Brush() = SaveBrush;
  }
}

// ---------------------------------------------------------------- drawing text

void TSection::DrawTheText(TCanvas &Canvas, const TRect &ARect, IndentManager &, LineRec &Line,
                           int X, int BaseY, int LineTop) {
  TSectionList *L = ParentSectionList;
  int YOff = L ? L->YOff : 0;
  int CX = X + Line.LineIndent;
  // The hit tests (GetURL, FindCursor, CursorToXY) measure from DrawX, so it is set here for every
  // drawn line.
  Line.DrawX = CX;
  int I = Line.Start, End = Line.Start + Line.Ln;
  // Objects and controls may change the alignment, so it is set back to baseline after each one
  // and restored when the line ends.
  unsigned SaveAlign = Canvas.TextAlign();
  Canvas.SetTextAlign(TA_BASELINE);
  while (I < End) {
    char C = Buff[size_t(I)];
    if (IsImageMark(C)) {
      TFloatingObj *O = Images.FindImage(I);
      if (O) {
        // A float stands at its own indent and float top, not in the run, so CX does not advance
        // for it.
        if (O->IsFloat()) {
          O->DrawX = X + O->Indent;
          O->DrawY = O->FloatTop + O->VSpace;
        } else {
          O->DrawX = CX + O->HSpace;
          int H = O->ImageHeight;
          int TextTop = LineTop + Line.SpaceBefore;
          int Top;
          // The image's top goes at the text top (ATop), centred on the line (AMiddle) or with its
          // bottom on the baseline. For AMiddle with H 30 and LineHt 16, the gap 14 gives Top =
          // TextTop - 7. No image starts above the line's top.
          if (O->ObjAlign == ATop) Top = TextTop;
          else if (O->ObjAlign == AMiddle) Top = TextTop - (H - Line.LineHt - (H - Line.LineHt) / 2);
          else Top = BaseY - H;
          O->DrawY = std::max(LineTop, Top);
          CX += O->ImageWidth + 2 * O->HSpace;
        }
        // An object is painted only when it meets ARect. Drawn is set either way, so the hit tests
        // still find it at DrawX and DrawY.
        if (O->DrawY - YOff < ARect.Bottom && O->DrawY + O->ImageHeight - YOff > ARect.Top)
          O->DrawObj(Canvas, O->DrawX, O->DrawY - YOff);
        O->Drawn = true;
        Canvas.SetTextAlign(TA_BASELINE);
      }
      ++I;
      continue;
    }
    if (IsFormMark(C)) {
      if (TFormControlObj *FC = FormControls.FindControl(I)) {
        // Baseline controls sit with their bottom on the baseline; the others sit at the bottom of
        // the line's text height.
        int Top = FC->BaseLine ? BaseY - FC->Height
                               : LineTop + Line.SpaceBefore + Line.LineHt - FC->Height;
        // A window control on screen is not painted here; only its place is recorded. When
        // printing, or when there is no window, the control paints itself onto the canvas.
        if (FC->TheControl && L && !L->Printing) {
          // The window control draws itself; it is moved there after the pass.
          FC->ShowIt = true;
          FC->DrawX = CX;
          FC->DrawY = Top - YOff;
        } else {
          if (!L || !L->Printing) FC->ShowIt = true;
          FC->Draw(Canvas, CX, Top - YOff);
        }
        Canvas.SetTextAlign(TA_BASELINE);
        CX += FC->Width;
      }
      ++I;
      continue;
    }
    int SelCount = 32000;
    bool Sel = L ? L->IsInSelection(StartCurs + I, SelCount) : false;
    // A run ends at the next change of font, image, control or selection (the count IsInSelection
    // leaves in SelCount), or at the line end. Each TextOut therefore has one font and one
    // selection state. A count of zero or less is forced to 1 so the loop advances.
    int Cnt = std::min({Fonts.GetFontCountAt(I, Len), Images.GetImageCountAt(I),
                        FormControls.GetControlCountAt(I), End - I, std::max(1, SelCount)});
    if (Cnt <= 0) Cnt = 1;
    TFontObj *F = Fonts.GetFontObjAt(I);
    // Without a font object the rest of the line is not drawn.
    if (!F) break;
    Canvas.Font() = F->TheFont;
    // Measured as layout measures: a run as long as a page (one long word) costs an
    // addition a character, not a trip through the font engine.
    int W = RunWidth(Canvas, *F, I, Cnt);
    int Y = BaseY;
    if (F->SScript == TScript::Sup) Y -= F->ScriptShift;
    else if (F->SScript == TScript::Sub) Y += F->ScriptShift;
    // A run outside ARect horizontally is skipped, but CX still advances by W so later runs stand
    // where layout put them.
    if (CX < ARect.Right && CX + W > ARect.Left) {
      // Of a run reaching far beyond the area only the characters near it are drawn, each
      // where it stands in the run; the margin leaves room for glyphs that overhang.
      const TFontWidths &FW = F->Widths(Canvas);
      const int Margin = std::max(64, 2 * F->FontHeight);
      int From = I, To = I + Cnt, DX = CX;
      // Leading characters whose advance ends before Left - Margin are skipped, and their widths
      // are added to DX so the first drawn glyph keeps its place. With 10-pixel advances, Left
      // 1000 and a margin of 64, characters ending before x 936 are skipped.
      while (From < To && DX + FW.Advance[uint8_t(Buff[size_t(From)])] < ARect.Left - Margin)
        DX += FW.Advance[uint8_t(Buff[size_t(From++)])];
      int EX = DX, Stop = From;
      while (Stop < To && EX <= ARect.Right + Margin)
        EX += FW.Advance[uint8_t(Buff[size_t(Stop++)])];
      std::string_view S(Buff.data() + From, size_t(Stop - From));
      std::u16string U = L ? L->Decode(S) : DecodeText(S);
      // Non-breaking spaces are drawn as plain spaces.
      for (char16_t &Ch : U)
        if (Ch == 0xA0) Ch = ' ';
      // Selected text is drawn inverted: the text colour fills the background, and the glyphs take
      // the page background.
      if (Sel) {
        Canvas.SetBkMode(bkOpaque);
        Canvas.SetBkColor(F->TheFont.Color);
        Canvas.Font().Color = L ? L->Background : clWhite;
      } else {
        Canvas.SetBkMode(bkTransparent);
        if (L && L->Printing)
          Canvas.Font().Color =
              PrintedTextColor(F->TheFont.Color, Canvas.NumColors(), L->PrintTableBackground);
      }
      Canvas.TextOut(DX, Y - YOff, U);
      // Set back to transparent so the next run, or a marker, does not paint a box.
      Canvas.SetBkMode(bkTransparent);
    }
    CX += W;
    I += Cnt;
  }
  Canvas.SetTextAlign(SaveAlign);
}

int TSection::Draw(TCanvas &Canvas, const TRect &ARect, IndentManager &IMgr, int X, int Y) {
  TSectionList *L = ParentSectionList;
  int YOff = L ? L->YOff : 0;
  // The Y passed in is ignored; a section draws at its own YValue.
  Y = YValue;
  // An empty section, or one wholly outside ARect, draws nothing but still returns its bottom so
  // callers can chain.
  if (Len == 0 || YValue - YOff > ARect.Bottom || YValue - YOff + DrawHeight < ARect.Top)
    return YValue + SectionHeight;
  int LY = Y;
  for (size_t K = 0; K < Lines.size(); ++K) {
    LineRec &Line = Lines[K];
    int Top = LY;
    int BaseY = Top + Line.SpaceBefore + Line.LineHt - Line.Descent;
    // When printing, a line that crosses the page bottom but fits on one page pulls PageBottom up
    // to its top, so the next page starts with it. A line taller than a page is drawn across the
    // break.
    if (L && L->Printing && Top + Line.DrawHeight > L->PageBottom) {
      if (Line.DrawHeight < L->PageHeight()) {
        if (Top < L->PageBottom) L->PageBottom = Top;
        break;
      }
    }
    if (Top - YOff < ARect.Bottom && Top - YOff + Line.DrawHeight >= ARect.Top) {
      // The marker goes with the first line, or with the second when the first holds no
      // characters.
      if (K == 0 || (K == 1 && Lines[0].Ln == 0)) DrawListMarker(Canvas, Line, X, BaseY, Top);
      DrawTheText(Canvas, ARect, IMgr, Line, X, BaseY, Top);
    } else {
      // Lines off screen still get DrawX so the hit tests work on them.
      Line.DrawX = X + Line.LineIndent;
    }
    LY += Line.TotalHeight();
  }
  return YValue + SectionHeight;
}

// ---------------------------------------------------------------- rules and breaks

int THorzLine::Draw(TCanvas &Canvas, const TRect &ARect, IndentManager &, int X, int Y) {
  TSectionList *L = ParentSectionList;
  int YOff = L ? L->YOff : 0;
  Y = YValue;
  // The rule is centred in its section. With SectionHeight 20 and VSize 2, it starts 9 pixels
  // below the section top.
  int Top = Y - YOff + (SectionHeight - VSize) / 2;
  if (Top > ARect.Bottom || Top + VSize < ARect.Top) return Y + SectionHeight;
  // When printing, a rule that crosses the page bottom is not drawn.
  if (L && L->Printing && Y + SectionHeight > L->PageBottom) return Y + SectionHeight;
  int XL, XR;
  int Span = RtEdge - LfEdge;
  // With no width given, the rule spans the edges less 10 pixels on each side.
  if (HRWidth < 0) {
    XL = X + LfEdge + 10;
    XR = X + RtEdge - 10;
  } else {
    // With a 600-pixel span and 50 percent, W is 300. Align 1 puts it at the left edge and Align 3
    // at the right; otherwise it starts 150 pixels in.
    int W = Percent ? MulDiv(Span, HRWidth, 100) : HRWidth;
    if (Align == 1) XL = X + LfEdge;
    else if (Align == 3) XL = X + RtEdge - W;
    else XL = X + LfEdge + (Span - W) / 2;
    XR = XL + W;
  }
  TPen SavePen = Canvas.Pen();
  TBrush SaveBrush = Canvas.Brush();
  if (HasColor) {
    Canvas.Brush().Color = Color;
    Canvas.Brush().Style = bsSolid;
    Canvas.FillRect(TRect(XL, Top, XR, Top + VSize));
  } else {
    // The unshaded rule is a shadow top-left and a light bottom-right; NoShade makes both strokes
    // black.
    bool Black = NoShade;
    TColor Light = clBtnHighlight;
    TColor Bk = L ? L->Background : clWhite;
    // On paper or on white, the button highlight would not show, so silver is used.
    if ((L && L->Printing) || ColorToRGB(Bk) == clWhite) Light = clSilver;
    Canvas.Pen().Style = psSolid;
    Canvas.Pen().Width = 1;
    Canvas.Pen().Color = Black ? clBlack : clBtnShadow;
    Canvas.MoveTo(XR - 1, Top);
    Canvas.LineTo(XL, Top);
    Canvas.LineTo(XL, Top + VSize);
    Canvas.Pen().Color = Black ? clBlack : Light;
    Canvas.MoveTo(XL, Top + VSize - 1);
    Canvas.LineTo(XR - 1, Top + VSize - 1);
    Canvas.LineTo(XR - 1, Top - 1);
  }
  Canvas.Pen() = SavePen;
  Canvas.Brush() = SaveBrush;
  return Y + SectionHeight;
}

int TPage::Draw(TCanvas &, const TRect &ARect, IndentManager &, int, int Y) {
  TSectionList *L = ParentSectionList;
  Y = YValue;
  if (L && L->Printing) {
    int SY = Y - L->YOff;
    // When printing, a page section whose top lies more than 5 pixels below the band's top and
    // above its bottom pulls PageBottom up to that top, so the page ends there.
    if (SY > ARect.Top + 5 && SY < ARect.Bottom && Y < L->PageBottom) L->PageBottom = Y;
  }
  return Y + SectionHeight;
}

// ---------------------------------------------------------------- cells

namespace {
// Below this many sections a walk over all of them costs less than an index.
constexpr int IndexedSections = 16;
// Shared by every cell; SetSectionIndexing switches it.
bool Indexing = true;
} // namespace

void SetSectionIndexing(bool On) { Indexing = On; }

void TSectionYIndex::Resize(size_t N) {
  // Leaves becomes the smallest power of two not below N, and at least 1. For example, N 5 gives 8
  // and N 0 gives 1. Padding leaves hold INT64_MIN, so they never reach past any Lo.
  Leaves = 1;
  while (Leaves < N) Leaves *= 2;
  // New arrays: those of a long page shown before are not kept for a short one.
  Tops = std::vector<int>(N, 0);
  Reaches = std::vector<int64_t>(2 * Leaves, INT64_MIN);
}

void TSectionYIndex::Finish() {
  FOrdered = std::is_sorted(Tops.begin(), Tops.end());
  // Node V has children 2V and 2V+1 and the root is 1; slot 0 is unused. Built bottom-up, so each
  // node sees finished children.
  for (size_t V = Leaves - 1; V > 0; --V) Reaches[V] = std::max(Reaches[2 * V], Reaches[2 * V + 1]);
}

size_t TSectionYIndex::FirstFrom(int64_t Y) const {
  // Binary search on the tops, valid only when Ordered. With tops {0, 20, 40} and Y 25, it gives
  // 2.
  return size_t(
      std::lower_bound(Tops.begin(), Tops.end(), Y, [](int T, int64_t V) { return T < V; }) -
      Tops.begin());
}

size_t TSectionYIndex::NextReaching(size_t I, int64_t Lo) const {
  const size_t N = Tops.size();
  if (I >= N) return N;
  // The search starts at leaf I. Whenever a subtree's maximum passes Lo, it descends, taking the
  // left child when that one passes too. Otherwise it climbs past right-child ancestors and steps
  // to the next subtree. For example, take four leaves with reaches {30, 10, 50, 5}, Lo 20 and I
  // 1. Leaf 5 fails, the walk goes up to 2, steps to 3 (maximum 50), and descends to leaf 6,
  // giving section 2.
  size_t V = I + Leaves;
  for (;;) {
    if (Reaches[V] > Lo) {
      while (V < Leaves) {
        V *= 2;
        if (Reaches[V] <= Lo) ++V;
      }
      return V - Leaves;
    }
    // On to the subtree that follows: up while this one is a right child.
    while (V & 1) V >>= 1;
    // Climbing past the root means no section to the right reaches Lo.
    if (V == 0) return N;
    ++V;
  }
}

const TSectionYIndex *TCell::YIndex() const {
  // While a layout runs (an error box it shows lets the window paint) the sections are
  // half placed: they are walked.
  if (!Indexing || Count() < IndexedSections || (MasterList && MasterList->InLayout))
    return nullptr;
  // The index is rebuilt after a layout or font change marks it stale, or when the number of
  // sections changed.
  if (FYIndexStale || !FYIndex || FYIndex->Count() != FItems.size()) {
    if (!FYIndex) FYIndex = std::make_unique<TSectionYIndex>();
    FYIndex->Resize(FItems.size());
    for (size_t I = 0; I < FItems.size(); ++I) {
      const TSectionBase &S = *FItems[I];
      // A section reaches at least one pixel below its top. With YValue 100 and both heights 0,
      // its reach is 101.
      FYIndex->Set(I, S.YValue, int64_t(S.YValue) + std::max({S.DrawHeight, S.SectionHeight, 1}));
    }
    FYIndex->Finish();
    FYIndexStale = false;
  }
  // Tops out of order break the binary search, so every section is walked instead.
  return FYIndex->Ordered() ? FYIndex.get() : nullptr;
}

template <class TVisit>
bool TCell::VisitSectionsNear(int64_t Lo, int64_t Hi, TVisit &&Visit) const {
  const TSectionYIndex *X = YIndex();
  if (!X) {
    for (int I = 0; I < Count(); ++I)
      if (Visit(I)) return true;
    return false;
  }
  // With sorted tops, every section from End on starts at or below Hi. Among those before it, only
  // the ones reaching past Lo are visited.
  const size_t End = X->FirstFrom(Hi);
  for (size_t I = X->NextReaching(0, Lo); I < End; I = X->NextReaching(I + 1, Lo))
    if (Visit(int(I))) return true;
  return false;
}

int TCell::Draw(TCanvas &Canvas, const TRect &ARect, int, int X, int Y) {
  int YOff = MasterList ? MasterList->YOff : 0;
  // Pictures drawn from here on stand in this cell (nested tables set their own).
  struct TDrawingCell {
    TSectionList *L;
    TCell *Was;
    TDrawingCell(TSectionList *A, TCell *C) : L(A), Was(A ? A->DrawingCell : nullptr) {
      if (L) L->DrawingCell = C;
    }
    ~TDrawingCell() {
      if (L) L->DrawingCell = Was;
    }
  } Drawing(MasterList, this);
  // A section outside the band draws nothing and changes nothing: only those near it are
  // visited, so that a page of a long document costs what shows on it.
  VisitSectionsNear(int64_t(ARect.Top) + YOff - 1, int64_t(ARect.Bottom) + YOff, [&](int I) {
    TSectionBase *S = Items(I);
    int Top = S->YValue - YOff;
    if (Top < ARect.Bottom && Top + S->DrawHeight >= ARect.Top)
      S->Draw(Canvas, ARect, IMgr, X, S->YValue);
    return false;
  });
  // The result is the bottom of the last section whether or not anything was drawn. An empty cell
  // returns the Y passed in.
  if (TSectionBase *S = Last()) Y = S->YValue + S->SectionHeight;
  return Y;
}

namespace {
// The band a section answers for at Y: its drawing's, or its layout's when that is taller.
bool HoldsY(const TSectionBase &S, int Y) {
  // With YValue 100, DrawHeight 30 and SectionHeight 50, the section holds Y 100 to 149.
  return Y >= S.YValue && Y < S.YValue + std::max(S.DrawHeight, S.SectionHeight);
}
} // namespace

TSectionBase *TCell::FindSectionAtY(int Y, int &Index) const {
  Index = -1;
  // Sections are tried in order, and the first that holds Y wins. Index stays -1 when none does.
  VisitSectionsNear(Y, int64_t(Y) + 1, [&](int I) {
    if (!HoldsY(*Items(I), Y)) return false;
    Index = I;
    return true;
  });
  return Index >= 0 ? Items(Index) : nullptr;
}

bool TCell::GetURL(TCanvas &Canvas, int X, int Y, TUrlTarget &UrlTarget,
                   TFormControlObj *&FormControl) {
  // Sections holding Y are tried in order until one yields a link or control.
  return VisitSectionsNear(Y, int64_t(Y) + 1, [&](int I) {
    TSectionBase *S = Items(I);
    return HoldsY(*S, Y) && S->GetURL(Canvas, X, Y, UrlTarget, FormControl);
  });
}

bool TCell::PtInObject(int X, int Y, TFloatingObj *&Obj, int &IX, int &IY) {
  return VisitSectionsNear(Y, int64_t(Y) + 1, [&](int I) {
    TSectionBase *S = Items(I);
    return HoldsY(*S, Y) && S->PtInObject(X, Y, Obj, IX, IY);
  });
}

int TCell::FindCursor(TCanvas &Canvas, int X, int Y, int &XR, int &YR, int &CaretHeight,
                      bool &InText) {
  int P = -1;
  VisitSectionsNear(Y, int64_t(Y) + 1, [&](int I) {
    TSectionBase *S = Items(I);
    // Only SectionHeight (at least one pixel) decides here, not DrawHeight. The walk stops at the
    // first section that gives a position of zero or more.
    if (Y >= S->YValue && Y < S->YValue + std::max(S->SectionHeight, 1))
      P = S->FindCursor(Canvas, X, Y, XR, YR, CaretHeight, InText);
    return P >= 0;
  });
  return P;
}

int TCell::FindString(int From, const std::string &ToFind, bool MatchCase) {
  // Searches by character position walk every section in order without the index; the first
  // section that answers wins.
  for (auto &S : FItems) {
    int P = S->FindString(From, ToFind, MatchCase);
    if (P >= 0) return P;
  }
  return -1;
}

int TCell::FindSourcePos(int DocPos) {
  for (auto &S : FItems) {
    int P = S->FindSourcePos(DocPos);
    if (P >= 0) return P;
  }
  return -1;
}

int TCell::FindDocPos(int SourcePos, bool Prev) {
  if (Prev) {
    // With Prev set, sections are tried from the last one back.
    for (int I = Count() - 1; I >= 0; --I) {
      int P = Items(I)->FindDocPos(SourcePos, true);
      if (P >= 0) return P;
    }
  } else {
    for (auto &S : FItems) {
      int P = S->FindDocPos(SourcePos, false);
      if (P >= 0) return P;
    }
  }
  return -1;
}

bool TCell::CursorToXY(TCanvas &Canvas, int Cursor, int &X, int &Y) {
  for (auto &S : FItems)
    if (S->CursorToXY(Canvas, Cursor, X, Y)) return true;
  return false;
}

bool TCell::GetChAtPos(int Pos, char &Ch, TSectionBase *&Obj) {
  // A position outside the cell's characters fails without asking its sections; the position just
  // past the end is accepted.
  if (Pos < StartCurs || Pos > StartCurs + Len) return false;
  for (auto &S : FItems)
    if (S->GetChAtPos(Pos, Ch, Obj)) return true;
  return false;
}

void TCell::UpdateFonts() {
  for (auto &S : FItems) S->UpdateFonts();
  FYIndexStale = true; // gaps and rules take new heights
}

void TCell::CopyToClipboard(SelTextCount &Buffer) {
  if (!MasterList) return;
  int SB = MasterList->SelB, SE = MasterList->SelE;
  for (auto &S : FItems) {
    // The early stop relies on sections standing in increasing StartCurs.
    if (S->StartCurs >= SE) break;
    // A gap or rule counts only between selected characters.
    if (S->Len == 0 ? S->StartCurs <= SB : S->StartCurs + S->Len <= SB) continue;
    S->CopyToClipboard(Buffer);
  }
}

// ---------------------------------------------------------------- hit tests

int TSection::LineAtY(int Y) const {
  int LY = YValue;
  for (size_t K = 0; K < Lines.size(); ++K) {
    int H = Lines[K].TotalHeight();
    // -1 when Y lies above the first line or below the last.
    if (Y >= LY && Y < LY + H) return int(K);
    LY += H;
  }
  return -1;
}

// Characters of a line that fit in Width from its start, and their width.
static int CharsInWidth(TSection &S, TCanvas &Canvas, const LineRec &Line, int Width, int &Used) {
  // Floating images take no width, inline ones their width plus both spaces, and controls the
  // width GetWidthAt reports. A text run may be cut part-way by FindTextFit.
  Used = 0;
  int I = Line.Start, End = Line.Start + Line.Ln, N = 0;
  while (I < End) {
    char C = S.Buff[size_t(I)];
    int W;
    if (IsImageMark(C)) {
      TFloatingObj *O = S.Images.FindImage(I);
      W = O && !O->IsFloat() ? O->ImageWidth + 2 * O->HSpace : 0;
    } else if (IsFormMark(C)) {
      W = std::max(0, S.FormControls.GetWidthAt(I));
    } else {
      int Cnt = std::min({S.Fonts.GetFontCountAt(I, S.Len), S.Images.GetImageCountAt(I),
                          S.FormControls.GetControlCountAt(I), End - I});
      if (Cnt <= 0) Cnt = 1;
      TFontObj *F = S.Fonts.GetFontObjAt(I);
      int Fit = F ? S.FindTextFit(Canvas, *F, Width - Used, Cnt, I) : Cnt;
      if (F) Used += S.RunWidth(Canvas, *F, I, Fit);
      N += Fit;
      // A run that only partly fits ends the count at its last fitting character.
      if (Fit < Cnt) return N;
      I += Cnt;
      continue;
    }
    // An image or control counts only when it fits whole.
    if (Used + W > Width) return N;
    Used += W;
    ++N;
    ++I;
  }
  return N;
}

bool TSection::GetURL(TCanvas &Canvas, int X, int Y, TUrlTarget &UrlTarget,
                      TFormControlObj *&FormControl) {
  TSectionList *L = ParentSectionList;
  FormControl = nullptr;
  for (const auto &O : Images.Items) {
    auto *Img = dynamic_cast<TImageObj *>(O.get());
    if (!Img || !Img->Drawn) continue;
    int IX = X - Img->DrawX, IY = Y - Img->DrawY;
    // A bordered image loses 2 pixels from each side of its hit area, so a 50-pixel image answers
    // over 48.
    int W = Img->ImageWidth - (Img->HasBorder ? 2 : 0);
    int H = Img->ImageHeight - (Img->HasBorder ? 2 : 0);
    // The first drawn image under the point decides the result. Once one is found, the text
    // beneath it is never tested.
    if (IX < 0 || IY < 0 || IX >= W || IY >= H) continue;
    if (L) L->ActiveImage = Img;
    // An image acting as a form control records the point in it and reports the control instead of
    // a link.
    if (Img->MyFormControl) {
      // Only a click keeps the point: hovering must not add one to a later submission.
      Img->MyFormControl->HitX = IX;
      Img->MyFormControl->HitY = IY;
      FormControl = Img->MyFormControl;
      return true;
    }
    // With a client-side map, the first map of the same name decides; a miss there returns false.
    if (Img->UseMap && L) {
      for (const auto &M : L->MapList)
        if (M->MapName == Img->MapName) {
          std::unique_ptr<TUrlTarget> T;
          if (M->HitTest(IX, IY, T) && T) {
            UrlTarget.Copy(*T);
            return true;
          }
          return false;
        }
    }
    TFontObj *F = Fonts.GetFontObjAt(Img->Pos);
    if (F && F->HasUrl()) {
      UrlTarget.Copy(F->UrlTarget());
      if (Img->IsMap) {
        // For a server-side map, the point is appended as a query; a click at 12,7 adds "?12,7" to
        // the link.
        UrlTarget.Url += '?';
        UrlTarget.Url += std::to_string(IX);
        UrlTarget.Url += ',';
        UrlTarget.Url += std::to_string(IY);
      }
      return true;
    }
    return false;
  }
  int K = LineAtY(Y);
  if (K < 0) return false;
  const LineRec &Line = Lines[size_t(K)];
  if (X < Line.DrawX) return false;
  int Used;
  // N counts the characters left of X; when it reaches the line's length, the point lies past the
  // text.
  int N = CharsInWidth(*this, Canvas, Line, X - Line.DrawX, Used);
  if (N >= Line.Ln) return false;
  int P = Line.Start + N;
  char C = Buff[size_t(P)];
  // An inline image mark here was not under a drawn image above, so it gives no link.
  if (IsImageMark(C)) return false;
  TFontObj *F = Fonts.GetFontObjAt(P);
  if (F && F->HasUrl()) {
    UrlTarget.Copy(F->UrlTarget());
    if (L) L->ActiveLink = F;
    return true;
  }
  return false;
}

bool TSection::PtInObject(int X, int Y, TFloatingObj *&Obj, int &IX, int &IY) {
  for (const auto &O : Images.Items) {
    // Only objects drawn since their last placement count. IX and IY come out relative to the
    // object's top-left.
    if (!O->Drawn) continue;
    int DX = X - O->DrawX, DY = Y - O->DrawY;
    if (DX >= 0 && DY >= 0 && DX < O->ImageWidth && DY < O->ImageHeight) {
      Obj = O.get();
      IX = DX;
      IY = DY;
      return true;
    }
  }
  return false;
}

int TSection::FindCursor(TCanvas &Canvas, int X, int Y, int &XR, int &YR, int &CaretHeight,
                         bool &InText) {
  int K = LineAtY(Y);
  if (K < 0) return -1;
  const LineRec &Line = Lines[size_t(K)];
  InText = true;
  CaretHeight = Line.LineHt;
  int Top = YValue;
  // The line's top is the section top plus the heights of the lines above.
  for (int J = 0; J < K; ++J) Top += Lines[size_t(J)].TotalHeight();
  YR = Top + Line.SpaceBefore;
  int Above = Line.Start;
  // Left of the line, the cursor goes to its first character and InText is false.
  if (X < Line.DrawX) {
    XR = Line.DrawX;
    InText = false;
    return StartCurs + Above;
  }
  int Used;
  int N = CharsInWidth(*this, Canvas, Line, X - Line.DrawX, Used);
  XR = Line.DrawX + Used;
  if (N < Line.Ln) {
    int Used2;
    LineRec One = Line;
    One.Start = Line.Start + N;
    One.Ln = 1;
    // The next character is measured alone, with a width too large to cut it. When X lies past its
    // middle, the cursor goes after it; for example, width 8 and X - XR 5 is past 4.
    CharsInWidth(*this, Canvas, One, 0x3FFFFFFF, Used2);
    if (X - XR > Used2 / 2) {
      ++N;
      XR += Used2;
    }
  }
  if (N >= Line.Ln) InText = false;
  return StartCurs + Above + N;
}

bool TSection::CursorToXY(TCanvas &Canvas, int Cursor, int &X, int &Y) {
  if (Len == 0 || Cursor < StartCurs || Cursor > StartCurs + Len) return false;
  int P = Cursor - StartCurs;
  int Top = YValue;
  for (size_t K = 0; K < Lines.size(); ++K) {
    const LineRec &Line = Lines[K];
    bool Last = K + 1 == Lines.size();
    // The position just after the last character of the last line belongs to that line, so the
    // cursor can stand at the section's end.
    if (P >= Line.Start && (P < Line.Start + Line.Ln || (Last && P == Line.Start + Line.Ln))) {
      Y = Top;
      LineRec Part = Line;
      Part.Ln = P - Line.Start;
      int Used;
      // X is the width of the line's characters before the position, from DrawX; Y is the line's
      // top, without its space before.
      CharsInWidth(*this, Canvas, Part, 0x3FFFFFFF, Used);
      X = Line.DrawX + Used;
      return true;
    }
    Top += Line.TotalHeight();
  }
  return false;
}

// ---------------------------------------------------------------- copying

void TSection::CopyToClipboard(SelTextCount &Buffer) {
  TSectionList *L = ParentSectionList;
  if (!L || Len == 0) return;
  int SB = L->SelB, SE = L->SelE;
  for (const LineRec &Line : Lines) {
    if (Line.Ln == 0) continue;
    int LS = StartCurs + Line.Start, LE = LS + Line.Ln;
    if (LE <= SB || LS >= SE) continue;
    // A line copied from its start is indented three spaces per ListIndent of its indent. An
    // indent of two ListIndents gives six spaces.
    if (SB <= LS) {
      std::string Sp(size_t(3 * std::max(0, Line.LineIndent / ListIndent)), ' ');
      if (!Sp.empty()) Buffer.AddText(Sp.data(), int(Sp.size()));
    }
    int A = std::max(SB, LS), B = std::min(SE, LE);
    Buffer.AddText(Buff.data() + (A - StartCurs), B - A);
    // A line break is added only when the selection runs to the line's end or beyond.
    if (SE >= LE) Buffer.AddText("\r\n", 2);
  }
}

// Gaps and rules copy as a line break; TCell::CopyToClipboard calls them only between selected
// characters.
void TParagraphSpace::CopyToClipboard(SelTextCount &Buffer) { Buffer.AddText("\r\n", 2); }
void THeadingSpace::CopyToClipboard(SelTextCount &Buffer) { Buffer.AddText("\r\n", 2); }
void THorzLine::CopyToClipboard(SelTextCount &Buffer) { Buffer.AddText("\r\n", 2); }
