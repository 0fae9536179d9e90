#pragma once
// THelpFrm: the program's help window. Help pages are HTML files in the help folder: a
// contents page "contents.htm" and one page per context number ("1700.htm"). It opens a
// page by context (an unknown number opens the contents), and searches the page titles and
// the keywords each page carries, listing the pages by title; the page itself is shown in
// a text pane. Whichever way a page comes to be shown (the list, the search field, a
// context, a link in the page), the heading names it and the list chooses it.
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class THtmlPane;

struct THelpPage {
  std::string File;  // full path
  std::string Title; // the page's TITLE, or its file name when it has none
  std::vector<std::string> Keywords;
};

// The TITLE of an HTML file's text (bytes between <TITLE> and </TITLE>, any case, blanks
// folded), decoded from Windows-1252 to UTF-8; empty when it has none.
std::string HtmlTitleOf(const std::string &Html);
// The keywords of an HTML file's text: the CONTENT of its head's META NAME="keywords"
// tags, split at commas, trimmed and decoded from Windows-1252 to UTF-8.
std::vector<std::string> HtmlKeywordsOf(const std::string &Html);

class THelpFrm : public QWidget {
  Q_OBJECT
public:
  explicit THelpFrm(const std::string &HelpDir);

  void ShowContext(int Context);
  void ShowContents();
  // Opens the window with the keyword in the search field and the matching pages listed.
  void ShowSearch(const std::string &Keyword);

  // The page opened last ('' before any), and the context asked for (0: contents/search).
  const std::string &CurrentFile() const { return FCurrentFile; }
  int CurrentContext() const { return FContext; }
  // Every page of the folder, sorted by title (read once, on first use).
  const std::vector<THelpPage> &Pages();
  // Pages whose title or one of whose keywords contains Keyword, ignoring case and the
  // blanks around it; all pages for an empty keyword.
  std::vector<THelpPage> Search(const std::string &Keyword);
  std::string ContentsFile() const;
  QListWidget *List = nullptr;
  QLineEdit *SearchEdit = nullptr;
  THtmlPane *Pane = nullptr;
  QLabel *TitleLabel = nullptr; // the page's title
  QLabel *FileLabel = nullptr;  // a note under it, hidden when there is none

protected:
  bool eventFilter(QObject *Watched, QEvent *E) override;

private:
  void OpenPage(const std::string &File);
  // None, or the line that says nothing matches: nothing happens.
  void OpenItem(QListWidgetItem *Item);
  // The pane has followed a link: the page it shows now is the current one.
  void LinkFollowed();
  // The heading names the current page and the list chooses it (none when it is not listed).
  void ShowCurrent();
  void SelectCurrent();
  // Lists the matches of Keyword; an empty one lists every page, the current one chosen,
  // and one that matches nothing a line that says so.
  void FillList(const std::string &Keyword);
  bool HasMatches() const;
  // A page opened by context or from the contents starts a new search: the field is
  // emptied and the list shows every page, the one opened chosen.
  void ClearSearch();
  // The line under the title: a search prompt or a page that could not be opened; hidden
  // when empty.
  void SetNote(const std::string &Text);
  std::string Dir;
  std::vector<THelpPage> FPages;
  bool Scanned = false;
  std::string FCurrentFile;
  int FContext = 0;
};
