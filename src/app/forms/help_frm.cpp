#include "app/forms/help_frm.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "htmlview/html_pane.h"
#include "htmlview/tokenizer.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/qt_bridge.h"

THelpFrm::THelpFrm(const std::string &HelpDir) : Dir(IncludeTrailingSlash(HelpDir)) {
  setObjectName("HelpFrm");
  setWindowTitle("Vornelle Help");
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
  Column->addWidget(List, 1);
  Pane = new THtmlPane(this);
  Pane->SetDefBackground(clWhite);
  Pane->SetBorderStyle(htSingle);
  Pane->SetDefFontName("Arial");
  Pane->SetDefFontSize(10);
  Column->addWidget(Pane, 3);
  connect(SearchEdit, &QLineEdit::textChanged, this,
          [this](const QString &Text) { FillList(FromQString(Text)); });
  connect(List, &QListWidget::itemActivated, this,
          [this](QListWidgetItem *Item) { OpenItem(Item); });
  // Enter in the field opens the match chosen in the list, or else the first one.
  connect(SearchEdit, &QLineEdit::returnPressed, this, [this] {
    QListWidgetItem *Item = List->currentItem();
    OpenItem(Item && Item->isSelected() ? Item : List->item(0));
  });
}

void THelpFrm::OpenItem(QListWidgetItem *Item) {
  if (!Item) return;
  FContext = 0;
  OpenPage(FromQString(Item->data(Qt::UserRole).toString()));
}

const std::vector<THelpPage> &THelpFrm::Pages() {
  if (Scanned) return FPages;
  Scanned = true;
  QDir D(ToQString(Dir));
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
  const std::string Key = UpperCase(Trim(Keyword));
  auto Holds = [&Key](const std::string &Text) {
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
  for (const THelpPage &P : Search(Keyword)) {
    auto *Item = new QListWidgetItem(ToQString(P.Title), List);
    Item->setData(Qt::UserRole, ToQString(P.File));
  }
}

void THelpFrm::ClearSearch() {
  const QSignalBlocker Quiet(SearchEdit);
  SearchEdit->clear();
  FillList("");
}

bool THelpFrm::eventFilter(QObject *Watched, QEvent *E) {
  // Down in the field moves into the list of matches, at the one chosen or the first.
  if (Watched == SearchEdit && E->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(E)->key() == Qt::Key_Down && List->count() > 0) {
    if (!List->currentItem() || !List->currentItem()->isSelected()) List->setCurrentRow(0);
    List->setFocus(Qt::TabFocusReason);
    return true;
  }
  return QWidget::eventFilter(Watched, E);
}

void THelpFrm::SetNote(const std::string &Text) {
  FileLabel->setText(ToQString(Text));
  FileLabel->setVisible(!Text.empty());
}

void THelpFrm::OpenPage(const std::string &File) {
  FCurrentFile = File;
  std::string Title;
  if (FileExists(File)) {
    try {
      Title = HtmlTitleOf(ReadFileString(File, 1 << 20));
    } catch (const Exception &) {
    }
    // A page that opens shows its title only.
    SetNote("");
    try {
      Pane->LoadFromFile(File);
    } catch (const std::exception &E) {
      SetNote(E.what());
    }
  } else {
    SetNote("There is no help page " + ExtractFileName(File) + ".");
    Pane->Clear();
  }
  TitleLabel->setText(ToQString(Title.empty() ? ExtractFileName(File) : Title));
  for (int I = 0; I < List->count(); ++I)
    if (FromQString(List->item(I)->data(Qt::UserRole).toString()) == File)
      List->setCurrentRow(I);
  show();
  raise();
  if (List->currentItem()) List->scrollToItem(List->currentItem());
}

void THelpFrm::ShowContext(int Context) {
  std::string File = ResolvePath(Dir, std::to_string(Context) + ".htm");
  if (Context <= 0 || !FileExists(File)) {
    ShowContents();
    return;
  }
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
  FillList(Keyword);
  TitleLabel->setText("Search for help on");
  SetNote("Choose a page by its title.");
  show();
  raise();
  SearchEdit->setFocus();
}

std::string HtmlTitleOf(const std::string &Html) {
  std::string Up = UpperCase(Html);
  size_t Open = Up.find("<TITLE");
  if (Open == std::string::npos) return {};
  size_t Start = Up.find('>', Open);
  if (Start == std::string::npos) return {};
  ++Start;
  size_t End = Up.find("</TITLE", Start);
  if (End == std::string::npos) End = Html.size();
  std::string Title;
  bool Blank = false;
  for (size_t I = Start; I < End; ++I) {
    unsigned char C = static_cast<unsigned char>(Html[I]);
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
    for (T.NextSymbol(); T.Sy != EofSy && T.Sy != BodySy; T.NextSymbol()) {
      if (T.Sy != MetaSy) continue;
      const TAttribute *Name = T.Attributes.Find(NameSy);
      const TAttribute *Content = T.Attributes.Find(ContentSy);
      if (!Name || !Content || !SameText(Trim(Name->Name), "keywords")) continue;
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
