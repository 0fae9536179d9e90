// Paragraph layout: line breaking around floats, inline objects and list indents; the
// fixed block sections; cell layout.
#include <algorithm>

#include "htmlview/cell.h"
#include "htmlview/doc_images.h"
#include "htmlview/form_controls.h"
#include "htmlview/section_list.h"
#include "htmlview/sections.h"
#include "htmlview/tables.h"
#include "htmlview/text_measure.h"
#include "platform/numbers.h"

namespace {

// The NoBrk marks count as image and form marks here just as the plain ones do; IsAnyMark tells a
// line of objects from a line with text.
bool IsImageMark(char C) { return C == ImageMark || C == ImageMarkNoBrk; }
bool IsFormMark(char C) { return C == FormMark || C == FormMarkNoBrk; }
bool IsAnyMark(char C) { return IsImageMark(C) || IsFormMark(C); }

} // namespace

// ---------------------------------------------------------------- IndentManager

void IndentManager::Update(int Y, TFloatingObj &Obj) {
  // The float's band covers its height plus VSpace above and below.
  int H = Obj.ImageHeight + 2 * Obj.VSpace;
  Obj.FloatTop = Y;
  if (Obj.ObjAlign == ALeft) {
    Obj.Indent = LeftEdgeAt(Y) - LfEdge;
    AddFloat(Y, Obj.ImageWidth + Obj.HSpace, H, IndentAlignLeft);
  } else if (Obj.ObjAlign == ARight) {
    // X is taken before AddFloat, so it uses the right edge without this float: Indent =
    // RightEdgeAt(Y) - ImageWidth, e.g. an edge at 500 and width 100 give 400. Other alignments
    // set only FloatTop.
    int X = RightEdgeAt(Y) - RtEdge - (Obj.ImageWidth + Obj.HSpace);
    AddFloat(Y, Obj.ImageWidth + Obj.HSpace, H, IndentAlignRight);
    Obj.Indent = RtEdge + X + Obj.HSpace;
  }
}

// ---------------------------------------------------------------- text measuring

int TSection::RunWidth(TCanvas &Canvas, const TFontObj &Font, int Start, int N) {
  // The overhang is subtracted once per run, not once per character.
  if (N <= 0) return 0;
  return SumAdvances(Font.Widths(Canvas), std::string_view(Buff.data() + Start, size_t(N))) -
         Font.Overhang;
}

// How many of the N characters of one run from Start fit in Width: the longest prefix whose
// extent less the overhang is within Width.
int TSection::FindTextFit(TCanvas &Canvas, const TFontObj &Font, int Width, int N, int Start) {
  // For example, with advances of 7, no overhang and Width 20, two characters fit (14) and the
  // third (21) does not; a negative Width fits nothing.
  if (N <= 0 || Width < 0) return 0;
  const TFontWidths &W = Font.Widths(Canvas);
  int Sum = -Font.Overhang, K = 0;
  const char *P = Buff.data() + Start;
  while (K < N) {
    Sum += W.Advance[uint8_t(P[K])];
    if (Sum > Width) break;
    ++K;
  }
  return K;
}

// Trailing spaces are dropped but one character is always kept. Floating images add nothing;
// inline ones add HSpace on both sides.
int TSection::FindTextWidth(TCanvas &Canvas, int Start, int N, bool RemoveSpaces) {
  if (RemoveSpaces) {
    while (N > 1 && Buff[size_t(Start + N - 1)] == ' ') --N;
  }
  int W = 0;
  int I = Start, End = Start + N;
  while (I < End) {
    char C = Buff[size_t(I)];
    if (IsImageMark(C)) {
      if (TFloatingObj *O = Images.FindImage(I))
        if (!O->IsFloat()) W += O->ImageWidth + 2 * O->HSpace;
      ++I;
    } else if (IsFormMark(C)) {
      int CW = FormControls.GetWidthAt(I);
      if (CW > 0) W += CW;
      ++I;
    } else {
      // Each text run ends at the next font change, image, control or the end of the range.
      int Idx;
      TFontObj *F = Fonts.GetFontObjAt(I, Idx);
      int Cnt = std::min({Fonts.GetFontCountAt(I, Len), Images.GetImageCountAt(I),
                          FormControls.GetControlCountAt(I), End - I});
      // At least one character is taken so that the loop always moves on.
      if (Cnt <= 0) Cnt = 1;
      if (F) W += RunWidth(Canvas, *F, I, Cnt);
      I += Cnt;
    }
  }
  return W;
}

// U adds up the line's width. A float met while the line is still empty is placed at once and
// takes up room on this line; a later one is queued in FloatList so that DoDrawLogic places it
// below the line.
int TSection::FindCountThatFits(TCanvas &Canvas, int Width, std::vector<TFloatingObj *> &FloatList,
                                int &FloatHeight, IndentManager &IMgr, int Y, int Max, int Start) {
  int U = 0, Cnt = 0, I = Start;
  bool LineEmpty = true;
  while (Cnt < Max) {
    char C = Buff[size_t(I)];
    if (IsImageMark(C)) {
      TFloatingObj *O = Images.FindImage(I);
      if (O && O->IsFloat()) {
        if (LineEmpty) {
          IMgr.Update(Y, *O);
          U += O->HSpace + O->ImageWidth;
          FloatHeight = std::max(FloatHeight, O->ImageHeight + 2 * O->VSpace);
        } else {
          FloatList.push_back(O);
        }
      } else if (O) {
        U += O->ImageWidth + 2 * O->HSpace;
        LineEmpty = false;
      }
      // The first object on a line is kept even when wider than Width.
      if (U > Width && Cnt > 0) break;
      ++Cnt;
      ++I;
    } else if (IsFormMark(C)) {
      int CW = std::max(0, FormControls.GetWidthAt(I));
      U += CW;
      if (U > Width && Cnt > 0) break;
      LineEmpty = false;
      ++Cnt;
      ++I;
    } else {
      int Run = std::min({Fonts.GetFontCountAt(I, Len), Images.GetImageCountAt(I),
                          FormControls.GetControlCountAt(I), Max - Cnt});
      if (Run <= 0) Run = 1;
      TFontObj *F = Fonts.GetFontObjAt(I);
      // A run without a font counts as fitting and adds no width.
      int Fit = F ? FindTextFit(Canvas, *F, Width - U, Run, I) : Run;
      // A partly fitting run ends the line; the break is moved back to a space by DrawLogic.
      if (Fit < Run) {
        Cnt += Fit;
        break;
      }
      if (F) U += RunWidth(Canvas, *F, I, Run);
      Cnt += Run;
      I += Run;
      LineEmpty = false;
    }
  }
  return std::min(Cnt, Max);
}

// ClearAttr 1 clears the left floats, 2 the right ones and 3 both.
int TSection::GetClearSpace(IndentManager &IMgr, int Y) const {
  // The drop stops one pixel short of the float's bottom: a float 100 px tall that began
  // at Y moves the cleared text 99 px down.
  int D = 0;
  if (ClearAttr == 1 || ClearAttr == 3) D = std::max(D, IMgr.FloatBottom(1) - Y - 1);
  if (ClearAttr == 2 || ClearAttr == 3) D = std::max(D, IMgr.FloatBottom(2) - Y - 1);
  return std::max(0, D);
}

// ---------------------------------------------------------------- line completion

void TSection::DoDrawLogic(TCanvas &Canvas, int &Y, IndentManager &IMgr, int Start, int N,
                           std::vector<TFloatingObj *> &FloatList, int FloatHeight) {
  // The line height comes from the font runs from the one active at Start up to the first later
  // run that starts at or past the line's end.
  LineRec L;
  L.Start = Start;
  L.Ln = N;
  L.DrawY = Y;
  bool OnlyMarks = true;
  for (int K = Start; K < Start + N; ++K)
    if (!IsAnyMark(Buff[size_t(K)])) {
      OnlyMarks = false;
      break;
    }
  if (!OnlyMarks) {
    int Idx;
    Fonts.GetFontObjAt(Start, Idx);
    int Ascent = 0;
    for (int F = std::max(0, Idx); F < Fonts.Count(); ++F) {
      TFontObj *FO = Fonts[F];
      if (FO->Pos >= Start + N && F != Idx) break;
      L.LineHt = std::max(L.LineHt, FO->FontHeight);
      L.Descent = std::max(L.Descent, FO->Descent);
      Ascent = std::max(Ascent, FO->FontHeight - FO->Descent);
    }
    // A lowered subscript reaches below the other runs' descent: the line grows so that
    // the baseline stays clear of the line above.
    L.LineHt = std::max(L.LineHt, Ascent + L.Descent);
  }
  // For example, with LineHt 15 and Descent 3: a 30 px middle image gives 7 after and 8 before; a
  // bottom-aligned one gives 30 + 3 - 15 = 18 before.
  for (const auto &O : Images.Items) {
    if (O->Pos < Start || O->Pos >= Start + N || O->IsFloat()) continue;
    int H = O->ImageHeight;
    switch (O->ObjAlign) {
    case ATop: L.SpaceAfter = std::max(L.SpaceAfter, H - L.LineHt); break;
    case AMiddle: {
      int Half = (H - L.LineHt) / 2;
      L.SpaceAfter = std::max(L.SpaceAfter, Half);
      L.SpaceBefore = std::max(L.SpaceBefore, H - L.LineHt - Half);
      break;
    }
    default: L.SpaceBefore = std::max(L.SpaceBefore, H + L.Descent - L.LineHt); break;
    }
  }
  // Baseline controls rise from the baseline and the others from the line's bottom; each control's
  // YValue is the line's top.
  for (TFormControlObj *C : FormControls.Items) {
    if (C->Pos < Start || C->Pos >= Start + N) continue;
    int H = C->Height;
    if (C->BaseLine) L.SpaceBefore = std::max(L.SpaceBefore, H - (L.LineHt - L.Descent));
    else L.SpaceBefore = std::max(L.SpaceBefore, H - L.LineHt);
    C->YValue = Y;
  }
  int Lf = IMgr.LeftEdgeAt(Y), Rt = IMgr.RightEdgeAt(Y);
  // Justify 2 centres without going left of Lf and 3 right-aligns one pixel in: with Lf 0, Rt 400
  // and W 100, they give 150 and 299.
  if (Justify == 2 || Justify == 3) {
    int W = FindTextWidth(Canvas, Start, N, true);
    L.LineIndent = Justify == 2 ? std::max(Lf, (Lf + Rt - W) / 2) : Rt - W - 1;
  } else {
    L.LineIndent = Lf;
  }
  int T = L.TotalHeight();
  // DrawHeight covers the floats placed at the line's start and then the queued floats, which are
  // placed at the Y below the line.
  L.DrawHeight = std::max(T, FloatHeight);
  SectionHeight += T;
  Y += T;
  for (TFloatingObj *O : FloatList) {
    IMgr.Update(Y, *O);
    L.DrawHeight = std::max(L.DrawHeight, T + O->ImageHeight + 2 * O->VSpace);
  }
  FloatList.clear();
  Lines.push_back(L);
}

// ---------------------------------------------------------------- TSection layout

int TSection::DrawLogic(TCanvas &Canvas, int Y, IndentManager &IMgr, int &MaxWidth, int &Curs) {
  YValue = Y;
  StartCurs = Curs;
  SectionHeight = 0;
  Lines.clear();
  // A list item outside any list is indented by the smaller step.
  if (Indent == BlockLevelIndent && ListLevel == IMgr.CurrentID + 1) IMgr.ChangeRightLevel(Y, ListLevel);
  else IMgr.ChangeLeftLevel(Y, ListLevel);
  TextEdge = IMgr.LeftEdgeAt(Y);
  // An empty section takes only its clear space.
  if (Len == 0) {
    SectionHeight = DrawHeight = GetClearSpace(IMgr, Y);
    MaxWidth = 0;
    return SectionHeight;
  }
  MaxWidth = IMgr.Width;
  int Avail = IMgr.RightEdgeAt(Y) - IMgr.LeftEdgeAt(Y);
  // Images and panels get their sizes before line breaking, and MaxWidth grows to hold any object
  // wider than the line.
  for (const auto &O : Images.Items) {
    if (auto *Img = dynamic_cast<TImageObj *>(O.get()))
      Img->DrawLogic(ParentSectionList, Canvas, Avail, Fonts.GetFontObjAt(Img->Pos));
    else if (auto *P = dynamic_cast<TPanelObj *>(O.get())) {
      if (P->Panel) {
        P->ImageWidth = P->Panel->Width();
        P->ImageHeight = P->Panel->Height();
      }
    }
    MaxWidth = std::max(MaxWidth, O->ImageWidth + Indent);
  }
  for (TFormControlObj *C : FormControls.Items) MaxWidth = std::max(MaxWidth, C->Width + Indent);

  // A preformatted section gets a 32000 px line, so width does not break its lines.
  bool Pre = dynamic_cast<TPreFormated *>(this) != nullptr;
  std::vector<TFloatingObj *> FloatList;
  int P = 0;
  bool First = true;
  while (P < Len) {
    // The clear space is added once, as a line of its own ahead of the first text line.
    if (First) {
      int D = GetClearSpace(IMgr, Y);
      if (D > 0) {
        LineRec L;
        L.Start = P;
        L.LineHt = D;
        L.DrawHeight = D;
        L.DrawY = Y;
        L.LineIndent = IMgr.LeftEdgeAt(Y);
        Lines.push_back(L);
        Y += D;
        SectionHeight += D;
      }
      First = false;
    }
    int W = Pre ? 32000 : std::max(1, IMgr.RightEdgeAt(Y) - IMgr.LeftEdgeAt(Y));
    int FloatHeight = 0;
    int Max = Len - P;
    // N is at least 1, so P always advances.
    int N = std::max(1, FindCountThatFits(Canvas, W, FloatList, FloatHeight, IMgr, Y, Max, P));
    const int NFit = N;
    // Only ImageMark and FormMark end a line here; the NoBrk marks are not break points.
    if (N < Max) {
      if (Buff[size_t(P + N - 1)] == ' ') {
        while (P + N < Len && Buff[size_t(P + N)] == ' ') ++N;
      } else if (Buff[size_t(P + N)] == ImageMark || Buff[size_t(P + N)] == FormMark) {
        // the line ends before the object
      } else {
        // For example, "hello world" with 8 characters fitting backs up to the space at 5, and N
        // becomes 6.
        int K = P + N - 1;
        while (K >= P && Buff[size_t(K)] != ' ' && Buff[size_t(K)] != ImageMark &&
               Buff[size_t(K)] != FormMark)
          --K;
        if (K >= P) {
          N = K - P + 1;
          // Spaces after the break stay on this line.
          while (P + N < Len && Buff[size_t(P + N)] == ' ') ++N;
        } else {
          // One word wider than the line: it goes whole, with the spaces after it.
          int E = P + N;
          while (E < Len && Buff[size_t(E)] != ' ' && Buff[size_t(E)] != ImageMark &&
                 Buff[size_t(E)] != FormMark)
            ++E;
          while (E < Len && Buff[size_t(E)] == ' ') ++E;
          N = E - P;
          // The overflowing word widens MaxWidth so that the container learns of it.
          MaxWidth = std::max(MaxWidth, FindTextWidth(Canvas, P, N, true) + IMgr.LeftEdgeAt(Y));
          // Floats beyond the fitted part were not seen: they follow the line.
          for (int Q = P + NFit; Q < P + N; ++Q)
            if (IsImageMark(Buff[size_t(Q)]))
              if (TFloatingObj *O = Images.FindImage(Q))
                if (O->IsFloat()) FloatList.push_back(O);
        }
      }
    }
    // Floats past the line's end are not part of it.
    FloatList.erase(std::remove_if(FloatList.begin(), FloatList.end(),
                                   [&](TFloatingObj *O) { return O->Pos >= P + N; }),
                    FloatList.end());
    DoDrawLogic(Canvas, Y, IMgr, P, N, FloatList, FloatHeight);
    P += N;
  }
  Curs = StartCurs + Len;
  // In a list, the section reaches at least down to IMgr.LevelIndent().
  if (ListLevel > 0) {
    int B = IMgr.LevelIndent();
    if (B - YValue > SectionHeight) SectionHeight = B - YValue;
  }
  // DrawHeight also covers floats that reach below the text.
  DrawHeight = std::max(IMgr.LowestFloatBottom() - YValue, SectionHeight);
  return SectionHeight;
}

// Floats add their width to both results; inline images, except percent-width ones, and controls
// set a floor for Min.
void TSection::MinMaxWidth(TCanvas &Canvas, int &Min, int &Max) {
  int ObjMin = 0, F = 0;
  for (const auto &O : Images.Items) {
    if (auto *Img = dynamic_cast<TImageObj *>(O.get()))
      Img->DrawLogic(ParentSectionList, Canvas, 0, Fonts.GetFontObjAt(Img->Pos));
    else if (auto *P = dynamic_cast<TPanelObj *>(O.get())) {
      if (P->Panel) {
        P->ImageWidth = P->Panel->Width();
        P->ImageHeight = P->Panel->Height();
      }
    }
    if (O->IsFloat()) F += O->ImageWidth + O->HSpace;
    else {
      auto *Img = dynamic_cast<TImageObj *>(O.get());
      if (!(Img && Img->Percent)) ObjMin = std::max(ObjMin, O->ImageWidth);
    }
  }
  for (TFormControlObj *C : FormControls.Items) ObjMin = std::max(ObjMin, C->Width);
  if (Len == 0) {
    Min = Max = 0;
    return;
  }
  // Max is all the text on one line; Min is the widest word, split at spaces and image marks, or
  // the widest object.
  Max = FindTextWidth(Canvas, 0, Len, true) + F + Indent;
  int Widest = 0;
  int I = 0;
  while (I < Len) {
    while (I < Len && Buff[size_t(I)] == ' ') ++I;
    int S = I;
    while (I < Len && Buff[size_t(I)] != ' ' && !IsImageMark(Buff[size_t(I)])) ++I;
    if (I > S) Widest = std::max(Widest, FindTextWidth(Canvas, S, I - S, false));
    if (I < Len && IsImageMark(Buff[size_t(I)])) ++I;
  }
  Min = std::max(ObjMin, Widest) + F + Indent;
  Max = std::max(Max, Min);
}

// ---------------------------------------------------------------- preformatted

int TPreFormated::DrawLogic(TCanvas &Canvas, int Y, IndentManager &IMgr, int &MaxWidth, int &Curs) {
  // An empty preformatted section is as tall as its first font's Size(), or 10 without fonts.
  if (Len == 0) {
    YValue = Y;
    StartCurs = Curs;
    Lines.clear();
    IMgr.ChangeLeftLevel(Y, ListLevel);
    SectionHeight = DrawHeight = Fonts.Count() ? Fonts[0]->TheFont.Size() : 10;
    MaxWidth = 0;
    return SectionHeight;
  }
  // The base layout's MaxWidth is discarded; MaxWidth comes from MinMaxWidth's Max instead.
  int SaveWidth = IMgr.Width;
  IMgr.Width = 32000;
  int Dummy = 0;
  int H = TSection::DrawLogic(Canvas, Y, IMgr, Dummy, Curs);
  IMgr.Width = SaveWidth;
  int Mn, Mx;
  MinMaxWidth(Canvas, Mn, Mx);
  MaxWidth = Mx;
  return H;
}

void TPreFormated::MinMaxWidth(TCanvas &Canvas, int &Min, int &Max) {
  if (Len == 0) {
    Min = Max = Indent;
    return;
  }
  Max = FindTextWidth(Canvas, 0, Len, false) + Indent;
  // Min is capped at 2000: a 3000 px line gives Min 2000.
  Min = std::min(2000, Max);
}

// ---------------------------------------------------------------- rules

int THorzLine::DrawLogic(TCanvas &Canvas, int Y, IndentManager &IMgr, int &MaxWidth, int &Curs) {
  // The rule keeps the edges at its Y for drawing.
  LfEdge = IMgr.LeftEdgeAt(Y);
  RtEdge = IMgr.RightEdgeAt(Y);
  return TSectionBase::DrawLogic(Canvas, Y, IMgr, MaxWidth, Curs);
}

// ---------------------------------------------------------------- cells

TCell::TCell(TSectionList *Master) : MasterList(Master) {}

// Each section is copied with CreateCopy onto the new master list.
TCell::TCell(TSectionList *Master, const TCell &Source)
    : MasterList(Master), BkColor(Source.BkColor),
      BkGnd(Source.BkGnd) {
  for (const auto &S : Source) FItems.push_back(S->CreateCopy(Master));
}

TCell::~TCell() = default;

// A null section is ignored; an added one gets this cell's master list as parent.
void TCell::Add(std::unique_ptr<TSectionBase> Section) {
  if (!Section) return;
  Section->SetParent(MasterList);
  FItems.push_back(std::move(Section));
  FYIndexStale = true;
}

// The sections are stacked from Y down, each with the cursor left by the one before it.
int TCell::DrawLogic(TCanvas &Canvas, int Y, IndentManager &AIMgr, int &MaxWidth, int &Curs) {
  FYIndexStale = true; // the sections move
  StartCurs = Curs;
  int Y0 = Y, Sum = 0;
  MaxWidth = 0;
  for (auto &S : FItems) {
    int MW = 0;
    int H = 0;
    try {
      H = S->DrawLogic(Canvas, Y, AIMgr, MW, Curs);
    } catch (const EProcessError &E) {
      // The section leaves the page (it stays allocated, so that names, links and
      // pictures that point into it stay valid) and the rest is laid out.
      if (auto *T = dynamic_cast<ThtmlTable *>(S.get())) T->Dropped = true;
      S->SectionHeight = S->DrawHeight = 0;
      S->Len = 0;
      if (MasterList && MasterList->Host) MasterList->Host->ShowLayoutError(E.what());
      H = 0;
      MW = 0;
    }
    Y += H;
    Sum += H;
    MaxWidth = std::max(MaxWidth, MW);
  }
  // Len is the number of cursor positions taken by all the sections.
  Len = Curs - StartCurs;
  // The content height covers floats reaching below the last section.
  ContentHeight = std::max(Sum, AIMgr.LowestFloatBottom() - Y0);
  return ContentHeight;
}

// Outside a layout the pass is 0, which turns off MinMaxWidth's cache.
uint32_t TCell::CurrentPass() const {
  return MasterList && MasterList->InLayout ? MasterList->LayoutPass : 0;
}

void TCell::MinMaxWidth(TCanvas &Canvas, int &Min, int &Max) {
  // A table asks its cells at every level it is laid out from; within one layout pass
  // the answer does not change.
  const uint32_t Pass = CurrentPass();
  if (Pass != 0 && MinMaxPass == Pass) {
    Min = CachedMin;
    Max = CachedMax;
    return;
  }
  Min = Max = 0;
  for (auto &S : FItems) {
    int Mn = 0, Mx = 0;
    S->MinMaxWidth(Canvas, Mn, Mx);
    Min = std::max(Min, Mn);
    Max = std::max(Max, Mx);
  }
  MinMaxPass = Pass;
  CachedMin = Min;
  CachedMax = Max;
}
