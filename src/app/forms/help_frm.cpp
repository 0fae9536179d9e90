/*
 * The help window lists the HTML pages of one folder by title, filters them by a term matched
 * against titles and META keywords, and shows the chosen page in an HTML pane. Opening a page from
 * a list line, the Enter key, a context number, the contents or a link in the pane always sets
 * FCurrentFile, then ShowCurrent puts that page's title in the heading and chooses its line in the
 * list. Pages() scans the folder once and caches the result for Search and FillList. FContext
 * keeps a context number only while ShowContext's page is shown.
 */
#include "app/forms/help_frm.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "htmlview/html_pane.h"
#include "htmlview/tokenizer.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/qt_bridge.h"

namespace {

// The pane loads a linked page itself; the window is told afterwards so that its heading
// and list follow. A link that fails (a missing page) raises before that, and the pane
// reports it while the page shown and the window stay as they were.
class THelpPane : public THtmlPane {
public:
  using THtmlPane::THtmlPane;
  std::function<void()> OnLinkFollowed;

protected:
  void FollowLink() override {
    // If the pane is deleted while the base call runs, the QPointer becomes null and the callback
    // is skipped.
    QPointer<THtmlPane> Alive(this);
    THtmlPane::FollowLink();
    if (Alive && OnLinkFollowed) OnLinkFollowed();
  }
};

// The page a list line opens; '' for the line that says nothing matches.
std::string ItemFile(const QListWidgetItem *Item) {
  // FillList stores a path under Qt::UserRole; the placeholder line has none, so toString gives an
  // empty string.
  return Item ? FromQString(Item->data(Qt::UserRole).toString()) : std::string();
}

bool SamePage(const std::string &A, const std::string &B) {
  // An empty first path never matches, so the placeholder is never taken for the current page,
  // even before any page has been opened.
  return !A.empty() && ExpandFileName(A) == ExpandFileName(B);
}

} // namespace

// The trailing slash lets Pages append a bare file name to Dir.
THelpFrm::THelpFrm(const std::string &HelpDir) : Dir(IncludeTrailingSlash(HelpDir)) {
  setObjectName("HelpFrm");
  setWindowTitle("Vornelle Help");
  // Closing help alone never quits the application, even when it is the last visible window.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(560, 520);
  auto *Column = new QVBoxLayout(this);
  TitleLabel = new QLabel(this);
  QFont F = TitleLabel->font();
  F.setBold(true);
  F.setPixelSize(16);
  TitleLabel->setFont(F);
  TitleLabel->setWordWrap(true);
  FileLabel = new QLabel(this);
  FileLabel->setWordWrap(true);
  FileLabel->hide();
  SearchEdit = new QLineEdit(this);
  SearchEdit->setPlaceholderText("Type a word to look for in the titles and keywords");
  SearchEdit->installEventFilter(this);
  List = new QListWidget(this);
  Column->addWidget(TitleLabel);
  Column->addWidget(FileLabel);
  Column->addWidget(SearchEdit);
  // The list gets a quarter of the spare height and the pane, at stretch 3, gets three quarters.
  Column->addWidget(List, 1);
  auto *HelpPane = new THelpPane(this);
  HelpPane->OnLinkFollowed = [this] { LinkFollowed(); };
  Pane = HelpPane;
  Pane->SetDefBackground(clWhite);
  Pane->SetBorderStyle(htSingle);
  Pane->SetDefFontName("Arial");
  Pane->SetDefFontSize(10);
  Column->addWidget(Pane, 3);
  connect(SearchEdit, &QLineEdit::textChanged, this,
          [this](const QString &Text) { FillList(FromQString(Text)); });
  connect(List, &QListWidget::itemActivated, this,
          [this](QListWidgetItem *Item) { OpenItem(Item); });
  // A title clicked once opens its page, as a list beside the page is expected to.
  connect(List, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) { OpenItem(Item); });
  // Enter in the field opens the match chosen in the list, or else the first one.
  connect(SearchEdit, &QLineEdit::returnPressed, this, [this] {
    QListWidgetItem *Item = List->currentItem();
    // On an empty list or the placeholder, ItemFile gives '', so OpenItem does nothing.
    OpenItem(Item && Item->isSelected() ? Item : List->item(0));
  });
}

void THelpFrm::OpenItem(QListWidgetItem *Item) {
  const std::string File = ItemFile(Item);
  if (File.empty()) return;
  FContext = 0;
  OpenPage(File);
}

const std::vector<THelpPage> &THelpFrm::Pages() {
  // The cache is never refreshed, so pages added to the folder later are not listed.
  if (Scanned) return FPages;
  Scanned = true;
  QDir D(ToQString(Dir));
  // Names come in case-blind order, and the stable sort below keeps that order among pages with
  // equal titles.
  const QStringList Names = D.entryList({"*.htm", "*.html"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString &N : Names) {
    THelpPage P;
    P.File = Dir + FromQString(N);
    try {
      const std::string Html = ReadFileString(P.File, 1 << 20);
      P.Title = HtmlTitleOf(Html);
      P.Keywords = HtmlKeywordsOf(Html);
    } catch (const Exception &) {
    }
    // An unreadable page, whose Exception was swallowed, or one with no TITLE is listed under its
    // file name, for example "1700.htm".
    if (P.Title.empty()) P.Title = FromQString(N);
    FPages.push_back(P);
  }
  std::stable_sort(FPages.begin(), FPages.end(), [](const THelpPage &A, const THelpPage &B) {
    return CompareText(A.Title, B.Title) < 0;
  });
  return FPages;
}

std::vector<THelpPage> THelpFrm::Search(const std::string &Keyword) {
  std::vector<THelpPage> Found;
  // An empty key is found in every string, so an empty or all-blank search matches every page.
  const std::string Key = UpperCase(Trim(Keyword));
  auto Holds = [&Key](const std::string &Text) {
    // This is a substring test: "PRINT" is found in "Printing charts".
    return UpperCase(Text).find(Key) != std::string::npos;
  };
  for (const THelpPage &P : Pages())
    if (Holds(P.Title) || std::any_of(P.Keywords.begin(), P.Keywords.end(), Holds))
      Found.push_back(P);
  return Found;
}

std::string THelpFrm::ContentsFile() const { return ResolvePath(Dir, "contents.htm"); }

void THelpFrm::FillList(const std::string &Keyword) {
  List->clear();
  const std::vector<THelpPage> Found = Search(Keyword);
  for (const THelpPage &P : Found) {
    auto *Item = new QListWidgetItem(ToQString(P.Title), List);
    Item->setData(Qt::UserRole, ToQString(P.File));
  }
  if (Trim(Keyword).empty()) {
    // Only an empty search marks the current page in the list.
    SelectCurrent();
  } else if (Found.empty()) {
    // Said where the user looks; the line can be neither chosen nor opened.
    auto *Item = new QListWidgetItem("No help page matches", List);
    // The line can't be selected, and with no path it is ignored by OpenItem and HasMatches.
    Item->setFlags(Qt::NoItemFlags);
    // Darker than a disabled line, so that it is read; set apart from titles by italics.
    QFont F = List->font();
    F.setItalic(true);
    Item->setFont(F);
    Item->setForeground(QColor(0x60, 0x60, 0x60));
  }
}

// Only the first line is checked, because the placeholder, when present, is the only line.
bool THelpFrm::HasMatches() const { return !ItemFile(List->item(0)).empty(); }

void THelpFrm::SelectCurrent() {
  // If the page is not listed, for example in a filtered list, no line is chosen, so none claims
  // to be the page shown.
  for (int I = 0; I < List->count(); ++I)
    if (SamePage(ItemFile(List->item(I)), FCurrentFile)) {
      List->setCurrentRow(I);
      List->scrollToItem(List->item(I));
      return;
    }
  List->setCurrentItem(nullptr);
  List->clearSelection();
}

void THelpFrm::ClearSearch() {
  // This blocks textChanged, so the list is not filled twice.
  const QSignalBlocker Quiet(SearchEdit);
  SearchEdit->clear();
  FillList("");
}

bool THelpFrm::eventFilter(QObject *Watched, QEvent *E) {
  // Down in the field moves into the list of matches, at the one chosen or the first.
  if (Watched == SearchEdit && E->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(E)->key() == Qt::Key_Down && HasMatches()) {
    if (!List->currentItem() || !List->currentItem()->isSelected()) List->setCurrentRow(0);
    List->setFocus(Qt::TabFocusReason);
    // Returning true consumes the key, so the line edit does not handle it as well.
    return true;
  }
  return QWidget::eventFilter(Watched, E);
}

void THelpFrm::SetNote(const std::string &Text) {
  FileLabel->setText(ToQString(Text));
  FileLabel->setVisible(!Text.empty());
}

void THelpFrm::OpenPage(const std::string &File) {
  // The page is set before loading, so a missing or failing page still becomes current and
  // ShowCurrent names it.
  FCurrentFile = File;
  if (FileExists(File)) {
    // A page that opens shows its title only.
    SetNote("");
    try {
      Pane->LoadFromFile(File);
    } catch (const std::exception &E) {
      // Not the page left under the new heading.
      SetNote(E.what());
      Pane->Clear();
    }
  } else {
    // For example: "There is no help page 1700.htm."
    SetNote("There is no help page " + ExtractFileName(File) + ".");
    Pane->Clear();
  }
  show();
  raise();
  ShowCurrent();
}

void THelpFrm::LinkFollowed() {
  const std::string &Shown = Pane->CurrentFile();
  if (Shown.empty()) return;
  // A link that stays on the same file keeps the context; reaching another page resets it.
  if (!SamePage(Shown, FCurrentFile)) {
    FContext = 0;
    FCurrentFile = Shown;
  }
  // This clears a note left by an earlier failed open.
  SetNote("");
  ShowCurrent();
}

void THelpFrm::ShowCurrent() {
  std::string Title;
  try {
    // The title is read from the file again, and a failure leaves it empty so the file name is
    // shown.
    Title = HtmlTitleOf(ReadFileString(FCurrentFile, 1 << 20));
  } catch (const Exception &) {}
  TitleLabel->setText(ToQString(Title.empty() ? ExtractFileName(FCurrentFile) : Title));
  SelectCurrent();
}

void THelpFrm::ShowContext(int Context) {
  std::string File = ResolvePath(Dir, std::to_string(Context) + ".htm");
  // Zero, a negative number or a missing file falls back to the contents, which sets FContext to
  // 0.
  if (Context <= 0 || !FileExists(File)) {
    ShowContents();
    return;
  }
  // The full list must exist before OpenPage, so that ShowCurrent can choose the page in it.
  ClearSearch();
  FContext = Context;
  OpenPage(File);
}

void THelpFrm::ShowContents() {
  FContext = 0;
  ClearSearch();
  OpenPage(ContentsFile());
}

void THelpFrm::ShowSearch(const std::string &Keyword) {
  FContext = 0;
  SearchEdit->setText(ToQString(Keyword));
  // textChanged fires only when the text differs, so this call fills the list even when the field
  // already held Keyword.
  FillList(Keyword);
  // The pane and FCurrentFile keep the previous page; only the heading and note change.
  TitleLabel->setText("Search for help on");
  SetNote("Choose a page by its title.");
  show();
  raise();
  SearchEdit->setFocus();
}

std::string HtmlTitleOf(const std::string &Html) {
  // Positions found in the upper-cased copy index Html, so the tag match ignores case while the
  // title keeps its own case.
  std::string Up = UpperCase(Html);
  size_t Open = Up.find("<TITLE");
  if (Open == std::string::npos) return {};
  size_t Start = Up.find('>', Open);
  if (Start == std::string::npos) return {};
  ++Start;
  size_t End = Up.find("</TITLE", Start);
  // With no closing tag, the title runs to the end of the text.
  if (End == std::string::npos) End = Html.size();
  std::string Title;
  bool Blank = false;
  for (size_t I = Start; I < End; ++I) {
    unsigned char C = static_cast<unsigned char>(Html[I]);
    // Each run of control characters or spaces becomes one space between words, and leading and
    // trailing blanks are dropped: "  Using\r\n charts " gives "Using charts".
    if (C <= ' ') {
      Blank = true;
      continue;
    }
    if (Blank && !Title.empty()) Title += ' ';
    Blank = false;
    Title += char(C);
  }
  return DecodeToUtf8(Title);
}

std::vector<std::string> HtmlKeywordsOf(const std::string &Html) {
  std::vector<std::string> Words;
  THtmlTokenizer T;
  try {
    T.Start(Html.data(), Html.size(), TLoadStyle::Buffer);
    // The loop stops at BODY, so only META tags before the body are read.
    for (T.NextSymbol(); T.Sy != EofSy && T.Sy != BodySy; T.NextSymbol()) {
      if (T.Sy != MetaSy) continue;
      const TAttribute *Name = T.Attributes.Find(NameSy);
      const TAttribute *Content = T.Attributes.Find(ContentSy);
      if (!Name || !Content || !SameText(Trim(Name->Name), "keywords")) continue;
      // Start <= size also takes the piece after the last comma: "print, chart,,axis" gives print,
      // chart and axis, and the empty piece is skipped.
      for (size_t Start = 0; Start <= Content->Name.size();) {
        size_t Comma = Content->Name.find(',', Start);
        if (Comma == std::string::npos) Comma = Content->Name.size();
        std::string Word = Trim(std::string_view(Content->Name).substr(Start, Comma - Start));
        if (!Word.empty()) Words.push_back(DecodeToUtf8(Word));
        Start = Comma + 1;
      }
    }
  } catch (const Exception &) {
    // A head cut short inside a comment keeps the keywords read before it.
  }
  return Words;
}
