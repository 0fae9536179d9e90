// Form controls in the document: attributes, sizes, submission strings and their pictures.
#include "htmlview/form_controls.h"

#include <algorithm>

#include "htmlview/draw_helpers.h"
#include "htmlview/html_utils.h"
#include "htmlview/section_list.h"
#include "platform/files.h"

namespace {
// Controls are sized and drawn with this one font: the list's PreFontName, or Courier New without
// a list, at size 10 in black.
void SetControlFont(TCanvas &Canvas, const TSectionList *L) {
  Canvas.Font() = TFont();
  Canvas.Font().Name = L ? L->PreFontName : "Courier New";
  Canvas.Font().SetSize(10);
  Canvas.Font().Color = clBlack;
}

std::u16string Decoded(const TSectionList *L, const std::string &Bytes) {
  return L ? L->Decode(Bytes) : DecodeText(Bytes);
}
} // namespace

ThtmlForm::ThtmlForm(TSectionList *List, const TAttributeList *L) : MasterList(List) {
  // Without attributes, the form keeps its defaults.
  if (!L) return;
  for (const auto &A : *L) {
    switch (A->Which) {
    // The method keeps at most four characters, so "postx" becomes "post".
    case MethodSy: Method = A->Name.substr(0, 4); break;
    case ActionSy: Action = A->Name; break;
    case TargetSy: Target = A->Name; break;
    case EncTypeSy: EncType = A->Name; break;
    default: break;
    }
  }
}

ThtmlForm::~ThtmlForm() = default;

// The form owns the control, and the returned pointer stays valid while the form holds it. MyForm
// is set before ResetToValue so the control can reach its form. Hidden controls are left out of
// NonHiddenCount.
TFormControlObj *ThtmlForm::InsertControl(std::unique_ptr<TFormControlObj> Ctrl) {
  TFormControlObj *P = Ctrl.get();
  P->MyForm = this;
  if (!P->Hidden) ++NonHiddenCount;
  ControlList.push_back(std::move(Ctrl));
  P->ResetToValue();
  return P;
}

void ThtmlForm::ResetControls() {
  for (auto &C : ControlList) {
    C->ResetToValue();
    C->RefreshWindow();
  }
}

void ThtmlForm::SetSizes(TCanvas &Canvas) {
  TFont Save = Canvas.Font();
  for (auto &C : ControlList) {
    // The font is set again before each control, so one control's SetHeightWidth does not change
    // the next control's sizes. The canvas font is restored after the loop.
    SetControlFont(Canvas, MasterList);
    C->SetHeightWidth(Canvas);
    C->RefreshWindow();
  }
  Canvas.Font() = Save;
}

void ThtmlForm::SubmitTheForm(const std::string &ButtonSubmission) {
  // Without a list or a submit handler, nothing is sent.
  if (!MasterList || !MasterList->OnFormSubmit) return;
  MasterList->OnFormSubmit(Action, Target, EncType, Method, Submission(ButtonSubmission));
}

void ThtmlForm::ControlKeyPress(TFormControlObj *Sender, char Key) {
  // Return in an edit-type control submits the form with no button entry.
  if (Key == '\r' && dynamic_cast<TEditFormControlObj *>(Sender)) SubmitTheForm("");
}

void ThtmlForm::DoRadios(TFormControlObj *Radio) {
  // An unnamed radio unchecks nothing. Each other checked radio whose name matches by SameText is
  // unchecked and repainted.
  if (!Radio || Radio->Name.empty()) return;
  for (auto &C : ControlList) {
    auto *R = dynamic_cast<TCheckBoxFormControlObj *>(C.get());
    if (!R || !R->Radio || R == Radio || !SameText(R->Name, Radio->Name) || !R->Checked) continue;
    R->Checked = false;
    R->RefreshWindow();
  }
}

std::vector<std::string> ThtmlForm::Submission(const std::string &ButtonSubmission) const {
  std::vector<std::string> R;
  for (const auto &C : ControlList) {
    std::string S;
    // Each control is asked for entries 0, 1, 2 and so on until it returns false. Empty entries
    // are skipped, which lets list boxes pass over unselected options. The button's entry comes
    // last.
    for (int I = 0; C->GetSubmission(I, S); ++I) {
      if (!S.empty()) R.push_back(S);
      S.clear();
    }
  }
  if (!ButtonSubmission.empty()) R.push_back(ButtonSubmission);
  return R;
}

TFormControlObj::TFormControlObj(TSectionList *List, int APos, const TAttributeList &L)
    : Pos(APos), MasterList(List) {
  // A repeated attribute overrides the earlier one.
  for (const auto &A : L) {
    if (A->Which == ValueSy) Value = A->Name;
    else if (A->Which == NameSy) Name = A->Name;
    else if (A->Which == OnClickSy) OnClickMessage = A->Name;
  }
}

TFormControlObj::~TFormControlObj() = default;

bool TFormControlObj::DoOnClick() {
  TSectionList *L = MasterList;
  if (!L || !L->OnObjectClick) return true;
  // The result is false when Generation changed during the handler. Click and ImageClick copy what
  // they need before the call and do nothing more when it is false.
  const uint32_t Generation = L->Generation;
  L->OnObjectClick(this, OnClickMessage);
  return L->Generation == Generation;
}

void TFormControlObj::FormControlEnter() {
  TSectionList *L = MasterList;
  if (!L || L->Printing) return;
  // Controls out of sight stay reachable by the keyboard, far off the visible area.
  for (TFormControlObj *C : L->FormControlList)
    if (!C->ShowIt && C->TheControl) C->TheControl->Place(-4000, C->DrawY);
  if (L->Host) L->Host->FormControlEntered(YValue);
}

void TFormControlObj::ExitEvent() {
  if (MasterList && MasterList->Host) MasterList->Host->InvalidateDocument();
}

void TFormControlObj::RefreshWindow() {
  if (TheControl) TheControl->Refresh();
}

// The base control draws nothing, submits nothing and keeps its size.
void TFormControlObj::Draw(TCanvas &, int, int) {}
bool TFormControlObj::GetSubmission(int, std::string &) { return false; }
void TFormControlObj::SetHeightWidth(TCanvas &) {}

TEditFormControlObj::TEditFormControlObj(TSectionList *List, int APos, const TAttributeList &L,
                                         bool APassword)
    : TFormControlObj(List, APos, L), Password(APassword) {
  BaseLine = true;
  if (TAttribute *A = L.Find(SizeSy)) {
    std::string S = A->Name;
    // SIZE is read up to the first comma or space, so "20,1" gives 20. A value below 1, or one
    // that does not parse, keeps the default; larger values are capped at 1000. A negative
    // MAXLENGTH becomes 0.
    size_t E = S.find_first_of(", ");
    int N;
    if (StrToIntSat(Trim(S.substr(0, E)), N) && N >= 1) EditSize = std::min(N, 1000);
  }
  if (TAttribute *A = L.Find(MaxLengthSy)) MaxLength = std::max(0, A->Value);
  Text = Value;
}

void TEditFormControlObj::SetHeightWidth(TCanvas &Canvas) {
  // With EditSize 20 and an "A" 7 pixels wide, the width is 145.
  Width = Canvas.TextWidth(std::string("A")) * EditSize + 5;
}

bool TEditFormControlObj::GetSubmission(int Index, std::string &S) {
  if (Index != 0) return false;
  S = Name + "=" + Text;
  return true;
}

void TEditFormControlObj::Draw(TCanvas &Canvas, int X, int Y) {
  SetControlFont(Canvas, MasterList);
  Canvas.SetTextAlign(TA_LEFT | TA_TOP);
  Canvas.Brush().Style = bsClear;
  // A password shows one '*' per byte of its text.
  std::string T = Password ? std::string(Text.size(), '*') : Text;
  int TH = Canvas.TextHeight(std::string("A"));
  // The text is clipped to the control, inset 4 pixels and centred vertically.
  Canvas.TextRect(TRect(X, Y, X + Width, Y + Height), X + 4, Y + (Height - TH) / 2,
                  Decoded(MasterList, T));
  Canvas.Brush().Style = bsSolid;
}

TButtonFormControlObj::TButtonFormControlObj(TSectionList *List, int APos, const TAttributeList &L,
                                             int AWhich)
    : TFormControlObj(List, APos, L), Which(AWhich) {
  BaseLine = true;
  // Which indexes the captions: 0 submits, 1 resets, and 2 only runs its onclick. It must lie from
  // 0 to 2.
  static const char *const Captions[3] = {"Submit", "Reset", "Button"};
  Caption = Value.empty() ? Captions[Which] : Value;
}

void TButtonFormControlObj::Click() {
  ThtmlForm *Form = MyForm;
  const int W = Which;
  // The pair is built before the handler runs, and an unnamed button adds none.
  const std::string Submit = Name.empty() ? "" : Name + "=" + Value;
  if (!DoOnClick()) return;
  if (W == 1) Form->ResetControls();
  else if (W == 0) Form->SubmitTheForm(Submit);
}

void TButtonFormControlObj::SetHeightWidth(TCanvas &Canvas) {
  std::u16string U = Decoded(MasterList, Caption);
  // A button is 8 pixels taller than an "A" and 20 pixels wider than its caption.
  Height = Canvas.TextHeight(std::u16string(u"A")) + 8;
  Width = Canvas.TextWidth(U) + 20;
}

void TButtonFormControlObj::Draw(TCanvas &Canvas, int X, int Y) {
  SetControlFont(Canvas, MasterList);
  std::u16string U = Decoded(MasterList, Caption);
  Canvas.SetTextAlign(TA_LEFT | TA_TOP);
  Canvas.Brush().Style = bsClear;
  Canvas.TextOut(X + (Width - Canvas.TextWidth(U)) / 2, Y + (Height - Canvas.TextHeight(U)) / 2, U);
  Canvas.Brush().Style = bsSolid;
}

TCheckBoxFormControlObj::TCheckBoxFormControlObj(TSectionList *List, int APos,
                                                 const TAttributeList &L, bool ARadio)
    : TFormControlObj(List, APos, L), Radio(ARadio) {
  BaseLine = true;
  // A checkbox with no value submits "on"; a radio keeps its empty value. IsChecked keeps the
  // initial state.
  if (!Radio && Value.empty()) Value = "on";
  IsChecked = Checked = L.Find(CheckedSy) != nullptr;
  Width = 13;
  Height = Radio ? 14 : 13;
}

void TCheckBoxFormControlObj::Clicked() {
  // Clicking a radio checks it and unchecks its namesakes; a checkbox's state is not changed here.
  if (Radio) {
    Checked = true;
    MyForm->DoRadios(this);
  }
  DoOnClick();
}

bool TCheckBoxFormControlObj::GetSubmission(int Index, std::string &S) {
  // An unchecked box adds nothing.
  if (Index != 0 || !Checked) return false;
  S = Name + "=" + Value;
  return true;
}

void TCheckBoxFormControlObj::Draw(TCanvas &Canvas, int X, int Y) {
  TPen SavePen = Canvas.Pen();
  TBrush SaveBrush = Canvas.Brush();
  if (Radio) {
    // Sunken like the screen's button; a two-colour device has no shadow or silver.
    const bool Mono = Canvas.NumColors() == 2;
    Canvas.Brush().Color = clWhite;
    Canvas.Brush().Style = bsSolid;
    Canvas.Pen().Style = psClear;
    Canvas.Ellipse(X, Y, X + 14, Y + 14);
    Canvas.Pen().Style = psInsideFrame;
    Canvas.Pen().Width = Mono ? 1 : 2;
    Canvas.Pen().Color = Mono ? clBlack : ColorToRGB(clBtnShadow);
    // With the arcs drawn counter-clockwise, the first stroke runs over the upper-left half in
    // shadow and the second over the lower-right half in silver.
    Canvas.Arc(X, Y, X + 14, Y + 14, X + 14, Y, X, Y + 14);
    Canvas.Pen().Color = Mono ? clBlack : clSilver;
    Canvas.Arc(X, Y, X + 14, Y + 14, X, Y + 14, X + 14, Y);
    if (Checked) {
      Canvas.Brush().Color = clBlack;
      Canvas.Pen().Color = clBlack;
      Canvas.Pen().Style = psSolid;
      Canvas.Pen().Width = 1;
      // A checked radio gets a 4-pixel black dot in the middle.
      Canvas.Ellipse(X + 5, Y + 5, X + 9, Y + 9);
    }
  } else {
    TRect R(X, Y, X + Width, Y + Height);
    Canvas.Brush().Color = clWhite;
    Canvas.FillRect(R);
    Canvas.DrawEdge(R, EDGE_SUNKEN, BF_RECT);
    if (Checked) {
      Canvas.Pen().Color = clBlack;
      int H = Height;
      // The check mark goes 2 pixels down-right and then 4 up-right, around the box's middle.
      Canvas.MoveTo(X + 3, Y + H / 2);
      Canvas.LineTo(X + 5, Y + H / 2 + 2);
      Canvas.LineTo(X + 9, Y + H / 2 - 2);
    }
  }
  Canvas.Pen() = SavePen;
  Canvas.Brush() = SaveBrush;
}

THiddenFormControlObj::THiddenFormControlObj(TSectionList *List, int APos, const TAttributeList &L)
    : TFormControlObj(List, APos, L) {
  // Hidden controls take no space and are left out of NonHiddenCount.
  Hidden = true;
  Width = Height = 0;
}

bool THiddenFormControlObj::GetSubmission(int Index, std::string &S) {
  if (Index != 0) return false;
  S = Name + "=" + Value;
  return true;
}

TImageFormControlObj::TImageFormControlObj(TSectionList *List, int APos, const TAttributeList &L)
    : TFormControlObj(List, APos, L) {
  // The control takes no width or height in the line.
  Width = Height = 0;
}

void TImageFormControlObj::ImageClick(int X, int Y) {
  XPos = X;
  YPos = Y;
  ThtmlForm *Form = MyForm;
  // The point is kept for GetSubmission, and the form is sent unless the onclick handler stopped
  // it.
  if (!DoOnClick()) return;
  Form->SubmitTheForm("");
}

bool TImageFormControlObj::GetSubmission(int Index, std::string &S) {
  // A click at 12,7 on control "go" gives "go.x=12" and then "go.y=7", or "x=12" and "y=7" when
  // unnamed. Entry 1 sets XPos back to -1, so the point is sent once.
  if (XPos < 0 || Index > 1) return false;
  std::string Pre = Name.empty() ? "" : Name + ".";
  if (Index == 0) S = Pre + "x=" + std::to_string(XPos);
  else {
    S = Pre + "y=" + std::to_string(YPos);
    XPos = -1;
  }
  return true;
}

TListBoxFormControlObj::TListBoxFormControlObj(TSectionList *List, int APos,
                                               const TAttributeList &L, bool ACombo)
    : TFormControlObj(List, APos, L), Combo(ACombo) {
  Multiple = L.Find(MultipleSy) != nullptr;
  // A SIZE below 1 becomes -1, and Rows then follows the option count.
  if (TAttribute *A = L.Find(SizeSy)) LBSize = A->Value >= 1 ? std::min(A->Value, 1000) : -1;
}

void TListBoxFormControlObj::AddStr(const std::string &Text, const std::string &AValue,
                                    bool Selected) {
  TheOptions.push_back({Text, AValue, Selected});
  // Longest counts bytes and stops at 1000.
  Longest = std::max(Longest, std::min(int(Text.size()), 1000));
}

void TListBoxFormControlObj::ResetToValue() {
  CurSelected.assign(TheOptions.size(), false);
  // A single-choice list selects the first preselected option, or option 0. In a multiple list,
  // every preselected option is marked, and ItemIndex moves from 0 to the first one found:
  // preselected 2 and 4 give ItemIndex 2.
  ItemIndex = TheOptions.empty() ? -1 : 0;
  for (size_t I = 0; I < TheOptions.size(); ++I)
    if (TheOptions[I].Selected) {
      CurSelected[I] = true;
      if (!Multiple || ItemIndex == 0) ItemIndex = int(I);
      if (!Multiple) break;
    }
}

bool TListBoxFormControlObj::GetSubmission(int Index, std::string &S) {
  // There is one entry per option. An unselected option returns true with an empty string so the
  // form keeps asking.
  if (Index < 0 || size_t(Index) >= TheOptions.size()) return false;
  bool Counts = Multiple ? (size_t(Index) < CurSelected.size() && CurSelected[size_t(Index)])
                         : Index == ItemIndex;
  S.clear();
  if (Counts) {
    const TOptionObj &O = TheOptions[size_t(Index)];
    S = Name + "=" + (O.Value.empty() ? O.Text : O.Value);
  }
  return true;
}

int TListBoxFormControlObj::Rows() const {
  // Without SIZE, the rows follow the option count, from 1 to 8.
  return LBSize > 0 ? LBSize : std::max(1, std::min(8, int(TheOptions.size())));
}

void TListBoxFormControlObj::SetHeightWidth(TCanvas &Canvas) {
  // The figures are the client area's; the edge and a scroll bar come outside it, so that
  // the longest option shows whole beside the bar.
  int ClientWidth;
  if (Combo) {
    // The height stays as made; the width follows the screen's default font.
    const TFont Save = Canvas.Font();
    Canvas.Font() = TFont();
    // Longest times the width of "A" in the default font, plus 30.
    ClientWidth = Canvas.TextWidth(std::string("A")) * Longest + 30;
    Canvas.Font() = Save;
  } else {
    // The height is rows times the height of "A", plus both edges.
    Height = Canvas.TextHeight(std::string("A")) * Rows() + 2 * ControlEdge;
    ClientWidth = Canvas.TextWidth(std::string("A")) * Longest + 15;
  }
  Width = ClientWidth + 2 * ControlEdge;
  if (Scrolls()) Width += TheControl ? TheControl->ScrollBarWidth() : ClassicScrollBarWidth;
}

void TListBoxFormControlObj::Draw(TCanvas &Canvas, int X, int Y) {
  Draw3DRect(Canvas, X, Y, X + Width, Y + Height, false);
  SetControlFont(Canvas, MasterList);
  Canvas.SetTextAlign(TA_LEFT | TA_TOP);
  Canvas.Brush().Style = bsClear;
  TRect Clip(X + 4, Y + 4, X + Width - 8, Y + Height - 8);
  if (Combo) {
    if (ItemIndex >= 0 && size_t(ItemIndex) < TheOptions.size())
      Canvas.TextRect(Clip, X + 4, Y + 4, Decoded(MasterList, TheOptions[size_t(ItemIndex)].Text));
  } else {
    int AH = Canvas.TextHeight(std::string("A"));
    // A negative TopIndex is read as 0, and at most Rows() options are drawn from it.
    const int Top = std::max(0, TopIndex);
    for (int I = 0; Top + I < int(TheOptions.size()) && I < Rows(); ++I)
      Canvas.TextRect(Clip, X + 4, Y + 4 + I * AH,
                      Decoded(MasterList, TheOptions[size_t(Top + I)].Text));
  }
  Canvas.Brush().Style = bsSolid;
}

TTextAreaFormControlObj::TTextAreaFormControlObj(TSectionList *List, int APos,
                                                 const TAttributeList &L)
    : TFormControlObj(List, APos, L) {
  // Rows run from 1 to 200 and columns from 1 to 500; other values keep the defaults.
  if (TAttribute *A = L.Find(RowsSy)) if (A->Value > 0) TARows = std::min(A->Value, 200);
  if (TAttribute *A = L.Find(ColsSy)) if (A->Value > 0) TACols = std::min(A->Value, 500);
  if (TAttribute *A = L.Find(WrapSy)) {
    std::string W = LowerCase(A->Name);
    // Wrapping is on only for "soft" or "hard", in any case.
    Wrap = W == "soft" || W == "hard";
  }
}

bool TTextAreaFormControlObj::GetSubmission(int Index, std::string &S) {
  if (Index != 0) return false;
  S = Name + "=";
  // Lines join with CR LF, so {"a", "b"} gives "name=a\r\nb".
  for (size_t I = 0; I < Lines.size(); ++I) S += (I ? "\r\n" : "") + Lines[I];
  return true;
}

void TTextAreaFormControlObj::SetHeightWidth(TCanvas &Canvas) {
  // The size is TARows heights and TACols widths of "A", plus 5 pixels each.
  Height = Canvas.TextHeight(std::string("A")) * TARows + 5;
  Width = Canvas.TextWidth(std::string("A")) * TACols + 5;
}

void TTextAreaFormControlObj::Draw(TCanvas &Canvas, int X, int Y) {
  Draw3DRect(Canvas, X, Y, X + Width, Y + Height, false);
  SetControlFont(Canvas, MasterList);
  Canvas.SetTextAlign(TA_LEFT | TA_TOP);
  Canvas.Brush().Style = bsClear;
  int AH = Canvas.TextHeight(std::string("A"));
  TRect Clip(X + 4, Y + 4, X + Width - 8, Y + Height - 8);
  // Only the first TARows lines are drawn.
  for (int I = 0; I < int(Lines.size()) && I < TARows; ++I)
    Canvas.TextRect(Clip, X + 4, Y + 4 + I * AH, Decoded(MasterList, Lines[size_t(I)]));
  Canvas.Brush().Style = bsSolid;
}
