/*
 * Builds one Qt widget for each form control object, keeps it in step with the object's value and
 * passes the user's edits, focus changes and clicks back to the object. Build picks the widget by
 * the object's dynamic type, connects its change signals to ReadBack, parks it hidden above its
 * parent and calls Refresh. Refresh writes the object's value, options and size into the widget
 * with FRefreshing set, so the signals it sets off do not write back. ReadBack copies the widget's
 * value into the object, encoding text with the master list's code page. Place and Hide move and
 * show the outer widget as drawing decides, and the event filter passes focus and edit clicks on.
 */
#include "htmlview/html_pane_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include "htmlview/section_list.h"
#include "platform/qt_bridge.h"

namespace {

// Password edits show '*' whatever the desktop style would draw.
class TPasswordStyle : public QProxyStyle {
public:
  // Only the password character hint is changed; every other hint goes to the wrapped style.
  int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                QStyleHintReturn *Return) const override {
    if (Hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(Hint, Option, Widget, Return);
  }
};

// One style is shared by all password edits and made on first use; the QPointer turns null if the
// application deletes it, so a later call makes a new one.
QStyle *PasswordStyle() {
  static QPointer<QStyle> Style;
  if (!Style) {
    Style = new TPasswordStyle;
    Style->setParent(qApp); // goes with the application
  }
  return Style;
}

// Without a master list, text is decoded and encoded as Windows-1252.
TCodePage PageOf(const TFormControlObj &O) {
  return O.MasterList ? O.MasterList->CodePage : TCodePage::Windows1252;
}

// Shown turns the object's stored bytes into display text and Kept turns widget text back into
// bytes; Refresh compares Kept(widget text) with the stored bytes so that an unchanged value does
// not reset the widget.
QString Shown(const TFormControlObj &O, const std::string &Bytes) {
  return ToQString(DecodeText(Bytes, PageOf(O)));
}

std::string Kept(const TFormControlObj &O, const QString &Text) {
  return EncodeText(Text.toStdU16String(), PageOf(O));
}

// The font is size 10, named by the master list's PreFontName, or Courier New when there is no
// master list.
QFont ControlFont(const TFormControlObj &O) {
  TFont F;
  F.Name = O.MasterList ? O.MasterList->PreFontName : "Courier New";
  F.SetSize(10);
  return ToQFont(F);
}

} // namespace

TQtFormWindow::TQtFormWindow(TFormControlObj &Obj, QWidget *Parent) : FObj(Obj) { Build(Parent); }

// The filter is removed first so that the focus-out sent by clearFocus does not reach the object's
// ExitEvent.
TQtFormWindow::~TQtFormWindow() {
  if (FControl) {
    FControl->removeEventFilter(this);
    // Hiding the focused control would hand the focus to another control of a document
    // that is going away.
    if (FControl->hasFocus()) FControl->clearFocus();
  }
  if (FWidget) {
    FWidget->hide();
    // deleteLater rather than delete, because this may run inside one of the widget's own signals.
    FWidget->deleteLater();
  }
}

void TQtFormWindow::Build(QWidget *Parent) {
  TFormControlObj &O = FObj;
  // An object of none of the handled types leaves FControl and FWidget null, and MakeFormWindow
  // turns that into nullptr.
  if (auto *E = dynamic_cast<TEditFormControlObj *>(&O)) {
    auto *W = new QLineEdit(Parent);
    if (E->Password) {
      W->setStyle(PasswordStyle());
      W->setEchoMode(QLineEdit::Password);
    }
    // textChanged also fires for setText in Refresh; ReadBack ignores it through FRefreshing.
    connect(W, &QLineEdit::textChanged, this, [this] { ReadBack(); });
    connect(W, &QLineEdit::returnPressed, this, [this] {
      // Enter reaches the form as a '\r' key press, and only when the control belongs to a form.
      if (FObj.MyForm) FObj.MyForm->ControlKeyPress(&FObj, '\r');
    });
    FControl = W;
  } else if (auto *B = dynamic_cast<TButtonFormControlObj *>(&O)) {
    auto *W = new QPushButton(Parent);
    // With auto-default off, the button does not become a dialog's default button when it takes
    // the focus.
    W->setAutoDefault(false);
    connect(W, &QPushButton::clicked, this, [B] { B->Click(); });
    FControl = W;
  } else if (auto *C = dynamic_cast<TCheckBoxFormControlObj *>(&O)) {
    if (C->Radio) {
      // The button sits in a 13 x 14 panel of its own colour, without bevels.
      auto *Panel = new QFrame(Parent);
      Panel->setFrameShape(QFrame::NoFrame);
      Panel->setAutoFillBackground(true);
      QPalette P = Panel->palette();
      P.setColor(QPalette::Window, ToQColor(clBtnFace));
      Panel->setPalette(P);
      auto *W = new QRadioButton(Panel);
      W->setAutoExclusive(false); // the form groups radios by NAME
      W->setGeometry(0, 0, 13, 14);
      // ReadBack runs first so that the object's Checked is current when its Clicked runs.
      connect(W, &QRadioButton::clicked, this, [this, C] {
        ReadBack();
        C->Clicked();
      });
      FWidget = Panel;
      FControl = W;
    } else {
      auto *W = new QCheckBox(Parent);
      connect(W, &QCheckBox::clicked, this, [this, C] {
        ReadBack();
        C->Clicked();
      });
      FControl = W;
    }
  } else if (auto *L = dynamic_cast<TListBoxFormControlObj *>(&O)) {
    if (L->Combo) {
      auto *W = new QComboBox(Parent);
      W->setEditable(false);
      // A drop-down keeps the height its font gives it.
      W->setFont(ControlFont(O));
      // For a drop-down the document's height comes from the widget, not the other way round.
      O.Height = W->sizeHint().height();
      // This also fires during Refresh's clear, addItems and setCurrentIndex; FRefreshing keeps
      // those out of ReadBack.
      connect(W, &QComboBox::currentIndexChanged, this, [this] { ReadBack(); });
      FControl = W;
    } else {
      auto *W = new QListWidget(Parent);
      W->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      W->setLineWidth(ControlEdge);
      W->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      W->setSelectionMode(L->Multiple ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
      connect(W, &QListWidget::itemSelectionChanged, this, [this] { ReadBack(); });
      // Scrolled a row at a time, the bar's position is the top row, which a printout
      // starts with; scrolls made by Refresh count too, as they change what shows.
      W->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
      // With per-item scrolling the bar's value is a row index; a negative value is stored as 0.
      connect(W->verticalScrollBar(), &QScrollBar::valueChanged, this,
              [L](int Row) { L->TopIndex = std::max(0, Row); });
      FControl = W;
    }
  } else if (auto *T = dynamic_cast<TTextAreaFormControlObj *>(&O)) {
    auto *W = new QPlainTextEdit(Parent);
    W->setLineWrapMode(T->Wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    W->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    W->setHorizontalScrollBarPolicy(T->Wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    connect(W, &QPlainTextEdit::textChanged, this, [this] { ReadBack(); });
    FControl = W;
  } else {
    return;
  }
  // For every control but a radio button, the outer widget and the control are the same widget.
  if (!FWidget) FWidget = FControl;
  FControl->setFont(ControlFont(O));
  FControl->installEventFilter(this);
  // The widget waits at Y -400, hidden, until Place shows it.
  FWidget->move(0, -400);
  FWidget->hide();
  Refresh();
}

void TQtFormWindow::Refresh() {
  if (!FControl) return;
  FRefreshing = true;
  TFormControlObj &O = FObj;
  if (auto *E = dynamic_cast<TEditFormControlObj *>(&O)) {
    auto *W = static_cast<QLineEdit *>(FControl.data());
    // A MaxLength of 0 or less means no limit was given, and 32767 is used.
    W->setMaxLength(E->MaxLength > 0 ? E->MaxLength : 32767);
    // For example, after the user types "abc" ReadBack stores "abc", so this comparison is equal
    // and setText is skipped, which keeps the cursor where it is.
    if (Kept(O, W->text()) != E->Text) W->setText(Shown(O, E->Text));
  } else if (auto *B = dynamic_cast<TButtonFormControlObj *>(&O)) {
    static_cast<QPushButton *>(FControl.data())->setText(Shown(O, B->Caption));
  } else if (auto *C = dynamic_cast<TCheckBoxFormControlObj *>(&O)) {
    static_cast<QAbstractButton *>(FControl.data())->setChecked(C->Checked);
  } else if (auto *L = dynamic_cast<TListBoxFormControlObj *>(&O)) {
    QStringList Items;
    for (const TOptionObj &Opt : L->TheOptions) Items << Shown(O, Opt.Text);
    if (L->Combo) {
      auto *W = static_cast<QComboBox *>(FControl.data());
      // The items are replaced only when their count differs from the option count.
      if (W->count() != Items.size()) {
        W->clear();
        W->addItems(Items);
      }
      W->setCurrentIndex(L->ItemIndex);
    } else {
      auto *W = static_cast<QListWidget *>(FControl.data());
      if (W->count() != Items.size()) {
        W->clear();
        W->addItems(Items);
        // One text line per row, so that SIZE rows fill the client area.
        const int RowH = QFontMetrics(W->font()).height();
        for (int I = 0; I < W->count(); ++I) W->item(I)->setSizeHint(QSize(0, RowH));
      }
      for (int I = 0; I < W->count(); ++I) {
        // In multiple mode, rows past the end of CurSelected stay unselected; in single mode only
        // row ItemIndex is selected.
        const bool Sel = L->Multiple
                             ? size_t(I) < L->CurSelected.size() && L->CurSelected[size_t(I)]
                             : I == L->ItemIndex;
        W->item(I)->setSelected(Sel);
      }
      if (!L->Multiple && L->ItemIndex >= 0) W->setCurrentRow(L->ItemIndex);
      // The bar shows exactly when the document made room for it beside the rows.
      W->setVerticalScrollBarPolicy(L->Scrolls() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
  } else if (auto *T = dynamic_cast<TTextAreaFormControlObj *>(&O)) {
    std::string Joined;
    // Lines are joined by '\n' with no trailing one: {"a","b"} becomes "a\nb", and ReadBack's
    // split gives the same two lines back.
    for (size_t I = 0; I < T->Lines.size(); ++I) Joined += (I ? "\n" : "") + T->Lines[I];
    auto *W = static_cast<QPlainTextEdit *>(FControl.data());
    if (Kept(O, W->toPlainText()) != Joined) W->setPlainText(Shown(O, Joined));
  }
  // The radio's panel and the radio itself both take the object's size.
  FWidget->resize(O.Width, O.Height);
  if (FControl != FWidget) FControl->resize(O.Width, O.Height);
  FRefreshing = false;
}

void TQtFormWindow::ReadBack() {
  // Writes made by Refresh, or by the re-check below, are not read back.
  if (FRefreshing || !FControl) return;
  TFormControlObj &O = FObj;
  if (auto *E = dynamic_cast<TEditFormControlObj *>(&O)) {
    E->Text = Kept(O, static_cast<QLineEdit *>(FControl.data())->text());
  } else if (auto *C = dynamic_cast<TCheckBoxFormControlObj *>(&O)) {
    auto *W = static_cast<QAbstractButton *>(FControl.data());
    // A click on a radio button always leaves it checked.
    if (C->Radio && !W->isChecked()) {
      FRefreshing = true;
      W->setChecked(true);
      FRefreshing = false;
    }
    C->Checked = W->isChecked();
  } else if (auto *L = dynamic_cast<TListBoxFormControlObj *>(&O)) {
    if (L->Combo) {
      // currentIndex is -1 when the combo has no current item.
      L->ItemIndex = static_cast<QComboBox *>(FControl.data())->currentIndex();
    } else {
      auto *W = static_cast<QListWidget *>(FControl.data());
      // For example, with rows 1 and 3 of four selected, CurSelected becomes
      // {false,true,false,true} and ItemIndex becomes 1; with none selected, ItemIndex stays -1.
      // Rows beyond the option count are ignored.
      L->CurSelected.assign(L->TheOptions.size(), false);
      L->ItemIndex = -1;
      for (int I = 0; I < W->count() && size_t(I) < L->TheOptions.size(); ++I)
        if (W->item(I)->isSelected()) {
          L->CurSelected[size_t(I)] = true;
          if (L->ItemIndex < 0) L->ItemIndex = I;
        }
    }
  } else if (auto *T = dynamic_cast<TTextAreaFormControlObj *>(&O)) {
    // Empty text gives one empty line, and "a\n" gives "a" and "".
    const QStringList Lines =
        static_cast<QPlainTextEdit *>(FControl.data())->toPlainText().split('\n');
    T->Lines.clear();
    for (const QString &Line : Lines) T->Lines.push_back(Kept(O, Line));
  }
}

// The widget is moved only when its position changes and shown only when hidden.
void TQtFormWindow::Place(int X, int Y) {
  if (!FWidget) return;
  if (FWidget->pos() != QPoint(X, Y)) FWidget->move(X, Y);
  if (!FWidget->isVisible()) FWidget->show();
}

void TQtFormWindow::Hide() {
  if (FWidget && !FWidget->isHidden()) FWidget->hide();
}

// isHidden is true only for an explicit hide, so a widget shown on a hidden parent counts as
// visible here.
bool TQtFormWindow::IsVisible() const { return FWidget && !FWidget->isHidden(); }

bool TQtFormWindow::HasInput() const {
  // The window's active control, whether or not the window is active itself.
  return FControl && FControl->window()->focusWidget() == FControl;
}

// Only the list box and the memo are scroll areas; every other control gives 0.
int TQtFormWindow::ScrollBarWidth() const {
  // The extent the scroll area lays its bar out with.
  auto *A = qobject_cast<QAbstractScrollArea *>(FControl.data());
  return A ? A->verticalScrollBar()->sizeHint().width() : 0;
}

TRect TQtFormWindow::Bounds() const { return FWidget ? FromQRect(FWidget->geometry()) : TRect(); }

// Only edits report clicks from here; the other controls report theirs through their signals.
bool TQtFormWindow::eventFilter(QObject *Watched, QEvent *Event) {
  if (Watched == FControl) {
    switch (Event->type()) {
    case QEvent::FocusIn: FObj.FormControlEnter(); break;
    case QEvent::FocusOut: FObj.ExitEvent(); break;
    case QEvent::MouseButtonRelease:
      if (dynamic_cast<TEditFormControlObj *>(&FObj)) FObj.DoOnClick();
      break;
    default: break;
    }
  }
  return false; // this object may be gone after a click's handler
}

std::unique_ptr<TFormWindow> MakeFormWindow(TFormControlObj &Obj, QWidget *Parent) {
  auto W = std::make_unique<TQtFormWindow>(Obj, Parent);
  if (!W->Widget()) return nullptr;
  return W;
}
