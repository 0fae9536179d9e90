// The text's print preview: the fitted page, the page label and buttons, printing from it,
// and the main window's commands that open it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/forms/print_preview_frm.h"
#include "app/topic_table.h"
#include "htmlview/html_pane.h"
#include "htmlview/metafile_printer.h"
#include "main_window_fixture.h"
#include "pane_click.h"
#include "pdf_output.h"
#include "pixel_count.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/paint_box.h"
#include "pump_every_step.h"
#include "widgets/speed_button.h"

namespace {

std::string WritePageText(const std::string &Name, const std::string &Html) {
  return WriteOutPage("preview_test_pages", Name, Html);
}

std::string PageText(int Paragraphs, const std::string &Title = "Preview") {
  std::string Html = "<title>" + Title + "</title>";
  for (int I = 0; I < Paragraphs; ++I)
    Html += "<p>Paragraph " + std::to_string(I) +
            " with enough words to fill most of one printed line.</p>";
  return Html;
}

std::string WritePage(const std::string &Name, int Paragraphs) {
  return WritePageText(Name, PageText(Paragraphs));
}

struct PreviewTest : ::testing::Test {
  std::string Pdf;
  THtmlPane Pane;
  void SetUp() override {
    Pdf = OutPath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf");
    std::filesystem::remove(Pdf);
    Printer().SetOutputFile(Pdf);
    Printer().SetResolution(300);
    Pane.resize(400, 300);
    Pane.show();
  }
  void TearDown() override {
    Printer().SetOutputFile("");
    SetPrintDialogHook({});
  }
  std::string Label(TPrntPrevFrm &F) { return F.CurPageLabel->text().toStdString(); }
};

} // namespace

TEST(PreviewPageSize, FittedSideIsTheBoxLessTwenty) {
  // A4 at 300 dpi is 2479 x 3508 dots.
  TSize S = TPrntPrevFrm::FittedPageSize(800, 600, false, 2479, 3508, 300, 300);
  EXPECT_EQ(S.cx, 409); // Trunc(580 x 2479 / 3508) = Trunc(409.87)
  EXPECT_EQ(S.cy, 580); // exactly, not one short of a floating product
  S = TPrntPrevFrm::FittedPageSize(800, 600, true, 2479, 3508, 300, 300);
  EXPECT_EQ(S.cx, 780);
  EXPECT_EQ(S.cy, 1103); // Trunc(780 x 3508 / 2479) = Trunc(1103.76)
  // Odd box sizes still come out exact.
  for (int H = 100; H < 1200; H += 7)
    EXPECT_EQ(TPrntPrevFrm::FittedPageSize(800, H, false, 4958, 7016, 600, 600).cy, H - 20);
  // No paper, no page (and no division by zero).
  S = TPrntPrevFrm::FittedPageSize(800, 600, false, 0, 0, 0, 0);
  EXPECT_EQ(S.cx, 0);
  EXPECT_EQ(S.cy, 0);
}

TEST_F(PreviewTest, OnePageShowsPageOneOfOne) {
  Pane.LoadFromFile(WritePage("one.htm", 3));
  TPrntPrevFrm F(nullptr, &Pane);
  EXPECT_EQ(F.windowTitle().toStdString(), "Print preview");
  EXPECT_EQ(Label(F), "Page 1 of 1");
  EXPECT_FALSE(F.PrevPageBtn->Enabled());
  EXPECT_FALSE(F.NextPageBtn->Enabled());
  EXPECT_TRUE(F.PrintBtn->Enabled());
  // Every button has its glyph, left of the caption; "next" has it on the right.
  for (TKitSpeedButton *B : {F.PrintBtn, F.PrevPageBtn, F.NextPageBtn, F.ZoomBtn, F.CloseBtn}) {
    EXPECT_FALSE(B->Glyph().Empty()) << B->Caption();
    EXPECT_EQ(B->Layout(), B == F.NextPageBtn ? blGlyphRight : blGlyphLeft) << B->Caption();
  }
  EXPECT_EQ(F.PB->toolTip().toStdString(),
            "Page View.  With Zoom Tool, left or right click to zoom in/out.  Click && drag with Hand Tool to pan.");
  // The page shows its text in the box.
  F.resize(700, 900);
  F.show();
  QApplication::processEvents();
  F.PB->PaintNow();
  TBitmap B(F.PB->Width(), F.PB->Height());
  B.Canvas().CopyRect(TRect(0, 0, B.Width(), B.Height()), F.PB->Canvas(), TRect(0, 0, B.Width(), B.Height()));
  EXPECT_GT(F.PB->Height(), 0);
  EXPECT_LT(CountColor(B, clWhite), B.Width() * B.Height());
}

TEST_F(PreviewTest, EmptyDocumentShowsPageOneOfNoneAndCannotPrint) {
  TPrntPrevFrm F(nullptr, &Pane);
  EXPECT_EQ(Label(F), "Page 1 of 0");
  EXPECT_FALSE(F.PrevPageBtn->Enabled());
  EXPECT_FALSE(F.NextPageBtn->Enabled());
  EXPECT_FALSE(F.PrintBtn->Enabled()); // no pages 1..0 to offer
  F.resize(600, 500);
  F.show();
  QApplication::processEvents();
  F.PB->PaintNow();
  EXPECT_GT(F.PagePanel->width(), 0); // the paper is known without any page
  TBitmap B(F.PB->Width(), F.PB->Height());
  B.Canvas().CopyRect(TRect(0, 0, B.Width(), B.Height()), F.PB->Canvas(), TRect(0, 0, B.Width(), B.Height()));
  EXPECT_EQ(CountColor(B, clWhite), B.Width() * B.Height());
  bool Asked = false;
  SetPrintDialogHook([&](TPrintDialog &) { return Asked = true; });
  F.PrintBtnClick();
  EXPECT_FALSE(Asked);
}

TEST_F(PreviewTest, PagesStepAndTheBoxFitsThePage) {
  Pane.LoadFromFile(WritePage("many.htm", 120));
  TPrntPrevFrm F(nullptr, &Pane);
  int N = F.MFPrinter->GetPageCount();
  ASSERT_GE(N, 3);
  EXPECT_EQ(Label(F), "Page 1 of " + std::to_string(N));
  EXPECT_TRUE(F.NextPageBtn->Enabled());
  F.NextPageBtnClick();
  EXPECT_EQ(Label(F), "Page 2 of " + std::to_string(N));
  EXPECT_TRUE(F.PrevPageBtn->Enabled());
  for (int I = 0; I < N + 2; ++I) F.NextPageBtnClick();
  EXPECT_EQ(F.CurPage, N - 1);
  EXPECT_FALSE(F.NextPageBtn->Enabled());
  F.PrevPageBtnClick();
  EXPECT_EQ(F.CurPage, N - 2);
  F.resize(700, 600);
  F.show();
  QApplication::processEvents();
  QSize Box = F.ScrollBox1->maximumViewportSize();
  EXPECT_EQ(F.PagePanel->height(), Box.height() - 20);
  F.ZoomBtn->SetDown(true);
  F.ZoomBtnClick();
  EXPECT_TRUE(F.Zoomed);
  EXPECT_GT(F.PagePanel->height(), Box.height());
  EXPECT_LT(F.PagePanel->width(), Box.width());
  // Scrolled to the foot of a page, next and prev open the new page at its top.
  QScrollBar *Bar = F.ScrollBox1->verticalScrollBar();
  for (auto Step : {&TPrntPrevFrm::NextPageBtnClick, &TPrntPrevFrm::PrevPageBtnClick}) {
    Bar->setValue(Bar->maximum());
    ASSERT_GT(Bar->value(), 0);
    (F.*Step)();
    EXPECT_EQ(Bar->value(), 0);
  }
}

TEST_F(PreviewTest, PrintsTheChosenRangeAndCopies) {
  Pane.LoadFromFile(WritePage("range.htm", 120));
  TPrntPrevFrm F(nullptr, &Pane);
  int N = F.MFPrinter->GetPageCount();
  ASSERT_GE(N, 3);
  SetPrintDialogHook([&](TPrintDialog &D) {
    EXPECT_EQ(D.MinPage, 1);
    EXPECT_EQ(D.MaxPage, N);
    EXPECT_EQ(D.FromPage, 1);
    EXPECT_EQ(D.ToPage, N);
    EXPECT_TRUE(D.AllowPageRange);
    D.PrintRange = true;
    D.FromPage = 2;
    D.ToPage = 3;
    D.Copies = 2;
    return true;
  });
  F.PrintBtnClick();
  EXPECT_EQ(PdfPages(Pdf), 4); // pages 2 and 3, twice
  EXPECT_TRUE(F.PrintBtn->Enabled());
}

// A picture or a graph is one page: its print dialog prints all and offers no page range,
// also after a print of the text chose one. The dialog itself is answered.
TEST_F(PreviewTest, APicturePrintOffersNoPageRangeAfterATextRange) {
  bool AllChosen = false, RangeOffered = true;
  auto Answer = [&](bool Text) {
    QTimer::singleShot(0, [&, Text] {
      auto *D = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
      auto *All = D ? D->findChild<QRadioButton *>("printAll") : nullptr;
      auto *Range = D ? D->findChild<QRadioButton *>("printRange") : nullptr;
      if (!All || !Range) {
        ADD_FAILURE() << "no print dialog with a page range";
        if (QWidget *W = QApplication::activeModalWidget()) W->close();
        return;
      }
      if (Text) {
        Range->setChecked(true);
        D->accept();
      } else {
        AllChosen = All->isChecked();
        RangeOffered = Range->isEnabled() || Range->isChecked();
        D->reject();
      }
    });
  };
  TPrintDialog Text;
  Text.AllowPageRange = true;
  Text.MinPage = Text.FromPage = Text.ToPage = 1;
  Text.MaxPage = 3;
  Answer(true);
  ASSERT_TRUE(Text.Execute());
  ASSERT_TRUE(Text.PrintRange);
  TPrintDialog Picture;
  Answer(false);
  EXPECT_FALSE(Picture.Execute());
  EXPECT_TRUE(AllChosen);
  EXPECT_FALSE(RangeOffered);
}

TEST_F(MainWindowTest, PrintTopicAndThePrintButtonOpenThePreview) {
  MakeProgramFolder();
  TFieldFrm &W = MakeWindow();
  std::string Pdf = OutPath("main_window_preview.pdf");
  Printer().SetOutputFile(Pdf);
  std::vector<std::string> Seen;
  // The preview pumps messages while it renders, before it runs modally: look until it does.
  QTimer Closer;
  Closer.setInterval(10);
  QObject::connect(&Closer, &QTimer::timeout, [&] {
    if (auto *P = qobject_cast<TPrntPrevFrm *>(QApplication::activeModalWidget())) {
      Seen.push_back(P->windowTitle().toStdString() + " " + P->CurPageLabel->text().toStdString());
      P->close();
    }
  });
  auto CloseIt = [&] { Closer.start(); };
  CloseIt();
  W.PrintTopic1->trigger();
  CloseIt();
  W.PrintBtn->OnClick();
  Printer().SetOutputFile("");
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].rfind("Print preview Page 1 of ", 0), 0u) << Seen[0];
  EXPECT_EQ(Seen[0], Seen[1]);
  EXPECT_FALSE(W.Viewer->IsBusy());
}

namespace {

// What a build of the main window's preview was seen doing, at each pump of its loop (each
// pump dispatches while a TPumpEveryStep lives).
struct TBuildSeen {
  int MostPages = 0;               // pages made, the most seen at a pump
  int Shown = 0;                   // previews that came to the screen (each closed after OnShown)
  int Sights = 0;                  // pumps of the preview on the screen, so far
  std::function<void(TPrntPrevFrm &)> OnShown;
  bool Over = false;               // set when the test has seen enough: the watch ends
  std::vector<std::string> Beside; // the topic shown beside another topic's text
};

// During runs at each pump of a build of W's preview, with the preview being built.
std::shared_ptr<TBuildSeen> WatchBuilds(TFieldFrm &W, std::function<void(TPrntPrevFrm &)> During) {
  auto Seen = std::make_shared<TBuildSeen>();
  AtEachPump(&W, [&W, Seen, During] {
    if (Seen->Over) return true;
    if (auto *M = qobject_cast<TPrntPrevFrm *>(QApplication::activeModalWidget())) {
      // Posted events run in order: what was posted before the preview came to the screen
      // has run by its third pump. (A pump nested in this one would dispatch none.)
      if (++Seen->Sights < 3) return false;
      Seen->Sights = 0;
      ++Seen->Shown;
      if (Seen->OnShown) Seen->OnShown(*M);
      M->close();
    } else if (auto *B = W.findChild<TPrntPrevFrm *>(); B && W.Viewer->IsBusy()) {
      Seen->MostPages = std::max(Seen->MostPages, B->PageCount());
      During(*B);
    }
    // A page of no topic (the index) may stand beside any.
    const std::string Page = W.Viewer->CurrentFile();
    if (TopicOfPage(Page, W.CurrentTopic) != W.CurrentTopic)
      Seen->Beside.push_back(std::to_string(W.CurrentTopic) + " beside " + ExtractFileName(Page));
    return false;
  });
  return Seen;
}

// The main window as it stood under the open preview, and what the preview printed.
struct TUnderPreview {
  std::string Page, Caption;
  int Topic = -1, Jumps = -1, FontSize = 0;
  TColor Background = clNone;
  int Previewed = 0, Printed = 0; // pages
  std::string PrintedTitle;
  std::optional<std::string> PrintedText;
};

// For TBuildSeen::OnShown: prints every page from the preview into the PDF file Pdf.
std::function<void(TPrntPrevFrm &)> PrintFromThePreview(TFieldFrm &W, TUnderPreview &Under,
                                                        const std::string &Pdf) {
  return [&W, &Under, Pdf](TPrntPrevFrm &P) {
    Under.Page = ExtractFileName(W.Viewer->CurrentFile());
    Under.Caption = W.windowTitle().toStdString();
    Under.Topic = W.CurrentTopic;
    Under.Jumps = W.History.Count();
    Under.FontSize = W.Viewer->DefFontSize();
    Under.Background = W.Viewer->DefBackground();
    Under.Previewed = P.PageCount();
    std::filesystem::remove(Pdf);
    Printer().SetOutputFile(Pdf);
    SetPrintDialogHook([](TPrintDialog &) { return true; }); // all pages
    P.PrintBtnClick();
    SetPrintDialogHook({});
    Printer().SetOutputFile("");
    Under.Printed = PdfPages(Pdf);
    Under.PrintedTitle = PdfTitle(Pdf);
    Under.PrintedText = PdfText(Pdf);
  };
}

// Under the preview the window stood as before the build (on Page, of Topic, with Jumps in
// its history), and the preview printed all the pages it showed, of the page titled Title.
void ExpectUnchangedAndPrintedAsShown(const TUnderPreview &Under, const std::string &Page,
                                      int Topic, int Jumps, const std::string &Title) {
  EXPECT_EQ(Under.Page, Page);
  EXPECT_EQ(Under.Topic, Topic);
  EXPECT_EQ(Under.Jumps, Jumps);
  EXPECT_GE(Under.Previewed, 2);
  EXPECT_EQ(Under.Printed, Under.Previewed);
  EXPECT_EQ(Under.PrintedTitle, Title);
}

// The numbers of the paragraphs of PageText in a printed text, in the order they come. A
// line cut at the foot of a page is wiped there (its text stays in the file, under white)
// and printed again at the top of the next: it counts once.
std::vector<int> ParagraphNumbers(const std::string &Text) {
  std::vector<int> Numbers;
  for (size_t At = 0; (At = Text.find("Paragraph ", At)) != std::string::npos;) {
    At += 10;
    Numbers.push_back(std::atoi(Text.c_str() + At));
  }
  Numbers.erase(std::unique(Numbers.begin(), Numbers.end()), Numbers.end());
  return Numbers;
}

std::vector<int> ZeroTo(int Last) {
  std::vector<int> Numbers(size_t(Last + 1));
  for (int I = 0; I <= Last; ++I) Numbers[size_t(I)] = I;
  return Numbers;
}

// Opens the preview as File > "Print  topic.." does, and lets what waited for it run.
void OpenPreview(TFieldFrm &W, TBuildSeen &Seen) {
  W.PrintTopic1->trigger();
  for (int I = 0; I < 3; ++I) QCoreApplication::processEvents();
  Seen.Over = true;
}

} // namespace

// The electric field topic with a text page of ten printed pages and more.
struct LongPreviewTest : MainWindowTest {
  TFieldFrm &FieldTopicWithALongPage() {
    MakeProgramFolder();
    WriteFile("HTML/EFIELD.HTM", PageText(400));
    TFieldFrm &W = MakeWindow();
    W.show();
    Pump();
    W.ElectricFieldItem->trigger();
    return W;
  }
};

TEST_F(LongPreviewTest, ExitDuringTheBuildEndsItWithinAPageAndShowsNothing) {
  TFieldFrm &W = FieldTopicWithALongPage();
  bool Closed = false;
  W.OnClosed = [&] { Closed = true; };
  Clipboard().Clear(); // "Exit program?" is the only question
  Answers = {mrYes};
  TPumpEveryStep EveryPump;
  int AtExit = 0;
  auto Seen = WatchBuilds(W, [&](TPrntPrevFrm &B) {
    if (AtExit == 0 && B.PageCount() >= 3) {
      AtExit = B.PageCount();
      W.close(); // the close box, "Exit program?", Yes
    }
  });
  OpenPreview(W, *Seen);
  ASSERT_EQ(AtExit, 3);
  EXPECT_LE(Seen->MostPages, AtExit + 1) << "of a preview of 10 pages and more";
  EXPECT_EQ(Seen->Shown, 0);
  EXPECT_TRUE(Closed);
  EXPECT_FALSE(W.isVisible());
  EXPECT_EQ(Asked.size(), 1u);
  EXPECT_FALSE(W.Viewer->IsBusy());
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

// The font size, the background and the topic chosen during the build wait for the preview
// to close: it prints the page it shows, as it shows it.
TEST_F(LongPreviewTest, ATopicChosenDuringTheBuildComesWithItsPageOnceThePreviewCloses) {
  TFieldFrm &W = FieldTopicWithALongPage();
  W.PreviewProgressDelay = std::chrono::milliseconds(0);
  TPumpEveryStep EveryPump;
  bool Chosen = false;
  TCursor Cursor = crDefault;
  std::string Status, Expected;
  TUnderPreview Under;
  auto Seen = WatchBuilds(W, [&](TPrntPrevFrm &B) {
    if (Chosen || B.PageCount() < 3) return;
    Chosen = true;
    W.FontItems[3]->trigger();       // "14 point"
    W.BackgroundItems[3]->trigger(); // "sand"
    W.MagneticFieldsItem->trigger();
    // What the user sees meanwhile: the busy cursor, and the last page reported done.
    Cursor = Screen->Cursor();
    Status = W.StatusText(1);
    Expected = "Preparing the print preview: page " + std::to_string(B.PageCount() - 1);
  });
  Seen->OnShown = PrintFromThePreview(W, Under, OutPath("topic_during_the_build.pdf"));
  OpenPreview(W, *Seen);
  ASSERT_TRUE(Chosen);
  EXPECT_EQ(Seen->Shown, 1); // the field page's preview, whole
  EXPECT_GE(Seen->MostPages, 10);
  // Nothing changed under the preview, and it printed the field page, all of it.
  ExpectUnchangedAndPrintedAsShown(Under, "EFIELD.HTM", 2, 1, "Preview");
  EXPECT_EQ(Under.Caption, "Vornelle - Electric field plotting");
  EXPECT_EQ(Under.FontSize, 10);
  EXPECT_EQ(Under.Background, clWhite);
  EXPECT_EQ(Under.Previewed, Seen->MostPages);
  if (Under.PrintedText) { EXPECT_EQ(ParagraphNumbers(*Under.PrintedText), ZeroTo(399)); }
  // Then all that was chosen.
  EXPECT_EQ(W.Viewer->DefFontSize(), 14);
  EXPECT_EQ(W.Viewer->DefBackground(), TColor(0xC1E0FF));
  EXPECT_EQ(ExtractFileName(W.Viewer->CurrentFile()), "MFIELD.HTM");
  EXPECT_EQ(W.CurrentTopic, 4);
  EXPECT_EQ(W.ActiveSheet(), TSheet::Mag);
  EXPECT_EQ(W.windowTitle().toStdString(), "Vornelle - Magnetic fields");
  EXPECT_EQ(W.History.Count(), 1);
  EXPECT_TRUE(Seen->Beside.empty()) << Seen->Beside.front();
  EXPECT_EQ(Cursor, crAppStart);
  EXPECT_EQ(Status, Expected);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(W.StatusText(1), "");
  if (!Under.PrintedText) GTEST_SKIP() << "pdftotext not installed (poppler-utils): text unchecked";
}

TEST_F(MainWindowTest, LinksBackForwardAndIndexDuringThePreviewBuildEndConsistently) {
  MakeProgramFolder();
  WriteFile("HTML/Index.htm",
            "<title>Vornelle index</title><p><a href=\"EFIELD.HTM\">fields</a></p>");
  WriteFile("HTML/EFIELD.HTM", "<p><a href=\"mfield.htm\">magnets</a></p>" + PageText(60));
  WriteFile("HTML/MFIELD.HTM", "<p><a href=\"HELIX.HTM\">helix</a></p>" + PageText(60, "Magnets"));
  TFieldFrm &W = MakeWindow();
  W.show();
  Pump();
  THtmlPane &V = *W.Viewer;
  auto Page = [&V] { return ExtractFileName(V.CurrentFile()); };
  auto Click = [&V](const std::string &Link) {
    const QPoint P = TextPoint(V, Link);
    ASSERT_GE(P.x(), 0) << Link;
    ClickAt(V, P);
  };
  V.LayoutAndPaint();
  Click("fields");
  V.LayoutAndPaint();
  Click("magnets");
  ASSERT_EQ(Page(), "MFIELD.HTM");
  ASSERT_EQ(W.History.Count(), 2);
  V.LayoutAndPaint();
  TPumpEveryStep EveryPump;
  // A link in the busy pane is not followed at all; "back" waits for the end of the build.
  bool Done = false;
  auto Seen = WatchBuilds(W, [&](TPrntPrevFrm &) {
    if (Done) return;
    Done = true;
    Click("helix");
    W.BackBtn->Click();
    EXPECT_EQ(Page(), "MFIELD.HTM");
    EXPECT_EQ(W.CurrentTopic, 4);
    EXPECT_EQ(W.History.Count(), 2);
  });
  // What waits waits also while the preview is on the screen: it prints the page it shows.
  TUnderPreview Under;
  const std::string Pdf = OutPath("back_during_the_build.pdf");
  Seen->OnShown = PrintFromThePreview(W, Under, Pdf);
  OpenPreview(W, *Seen);
  ASSERT_TRUE(Done);
  EXPECT_EQ(Seen->Shown, 1);
  ExpectUnchangedAndPrintedAsShown(Under, "MFIELD.HTM", 4, 2, "Magnets");
  if (Under.PrintedText) { EXPECT_NE(Under.PrintedText->find("helix"), std::string::npos); }
  EXPECT_EQ(Page(), "EFIELD.HTM");
  EXPECT_EQ(W.CurrentTopic, 2);
  EXPECT_EQ(W.windowTitle().toStdString(), "Vornelle - Electric field plotting");
  EXPECT_EQ(W.History.Count(), 3);
  EXPECT_EQ(W.History.Current, 1);
  EXPECT_TRUE(W.FwdBtn->isEnabled());
  EXPECT_TRUE(Seen->Beside.empty()) << Seen->Beside.front();
  // "forward" and "index" wait, and run in the order given.
  Done = false;
  Seen = WatchBuilds(W, [&](TPrntPrevFrm &) {
    if (Done) return;
    Done = true;
    W.FwdBtn->Click();
    W.IndexBtn->Click();
    EXPECT_EQ(Page(), "EFIELD.HTM");
  });
  Under = TUnderPreview();
  Seen->OnShown = PrintFromThePreview(W, Under, Pdf);
  OpenPreview(W, *Seen);
  ASSERT_TRUE(Done);
  ExpectUnchangedAndPrintedAsShown(Under, "EFIELD.HTM", 2, 3, "Preview");
  if (Under.PrintedText) {
    EXPECT_NE(Under.PrintedText->find("magnets"), std::string::npos);
    EXPECT_EQ(ParagraphNumbers(*Under.PrintedText), ZeroTo(59));
  }
  EXPECT_EQ(Page(), "Index.htm");
  EXPECT_EQ(W.CurrentTopic, 4); // "forward" went to the magnetic field page first
  EXPECT_EQ(W.windowTitle().toStdString(), "Vornelle - Magnetic fields");
  EXPECT_EQ(W.History.Count(), 0);
  EXPECT_FALSE(W.BackBtn->isEnabled());
  EXPECT_FALSE(W.FwdBtn->isEnabled());
  EXPECT_TRUE(Seen->Beside.empty()) << Seen->Beside.front();
}

namespace {

// A page as the topic pages write them: bold words and links inside sentences, headings,
// lists and a smaller note, long enough for two printed pages.
std::string MixedStylePage() {
  std::string Html = "<title>Fields</title>";
  for (int Part = 1; Part <= 6; ++Part) {
    Html += "<h2>Part " + std::to_string(Part) + ": fields in physics</h2>";
    Html +=
        "<p>Vornelle is a set of experiments for the study of <b>fields</b> in an advanced school "
        "physics course. The <b>back</b>, <b>forward</b> and <b>index</b> buttons above this text "
        "move between the pages you have read; <b>font</b> sets the size of the text, and the "
        "<b>View</b> menu its <i>background colour</i>.</p>";
    Html += "<h3>Electric fields</h3><ul>";
    Html +=
        "<li><a href=\"EFIELD.HTM\">Electric field plotting</a>: field lines, equipotentials and "
        "the "
        "potential of point charges (<a href=\"EFIELD.HTM#presets\">ready-made arrangements</a>)";
    Html +=
        "<li><a href=\"EDEFLECT.HTM\">Deflection by electric fields</a>: an electron beam between "
        "charged plates";
    Html += "<li><a href=\"MILLIKAN.HTM\">Oil drop experiment</a>: Millikan's measurement of the "
            "charge";
    Html += "</ul><p>A charge <b>Q</b> at a distance <i>r</i> gives a field <tt>E = kQ/r^2</tt>; "
            "<font size=2>the constant k is 9 x 10^9 N m^2 C^-2 in air.</font> Press <b>F1</b> for "
            "help "
            "on the controls of the page in front of you.</p>";
  }
  return Html;
}

// How dark a pixel is: coloured text (links) counts by its darkest channel.
int Darkness(const TBitmap &B, int X, int Y) {
  const TColor C = ArgbToColor(B.ScanLine(Y)[X]);
  return 255 - std::min({GetRValue(C), GetGValue(C), GetBValue(C)});
}
// Ink as the eye sees it, and its faint and strong parts: two renderers smooth the edges of
// one letter differently, so an edge is placed between where the faint and the strong ink end.
constexpr int Faint = 40, Ink = 96, Strong = 160;

// The ink of a rectangle (inclusive pixel bounds), or Right < 0 when there is none.
TRect InkBox(const TBitmap &B, const TRect &R, int Threshold) {
  TRect Box(1 << 30, 1 << 30, -1, -1);
  for (int Y = std::max(0, R.Top); Y <= std::min(B.Height() - 1, R.Bottom); ++Y)
    for (int X = std::max(0, R.Left); X <= std::min(B.Width() - 1, R.Right); ++X)
      if (Darkness(B, X, Y) >= Threshold) {
        Box.Left = std::min(Box.Left, X);
        Box.Right = std::max(Box.Right, X);
        Box.Top = std::min(Box.Top, Y);
        Box.Bottom = std::max(Box.Bottom, Y);
      }
  return Box;
}

struct TWord {
  TRect Box; // inclusive pixel bounds of its ink
  int Line, LineTop, LineBottom;
};

// The words of a page picture: lines are bands of inked rows, words runs of inked columns
// in a band, apart by at least two blank columns.
std::vector<TWord> Words(const TBitmap &B) {
  std::vector<TWord> Found;
  int Line = 0;
  auto RowInked = [&](int Y) {
    for (int X = 0; X < B.Width(); ++X)
      if (Darkness(B, X, Y) >= Ink) return true;
    return false;
  };
  for (int Y = 0; Y < B.Height();) {
    if (!RowInked(Y)) {
      ++Y;
      continue;
    }
    int Bottom = Y;
    while (Bottom + 1 < B.Height() && RowInked(Bottom + 1)) ++Bottom;
    auto ColInked = [&](int X) {
      for (int R = Y; R <= Bottom; ++R)
        if (Darkness(B, X, R) >= Ink) return true;
      return false;
    };
    int Start = -1, LastInk = -1;
    for (int X = 0; X <= B.Width(); ++X) {
      const bool Inked = X < B.Width() && ColInked(X);
      if (Inked) {
        if (Start < 0) Start = X;
        LastInk = X;
      } else if (Start >= 0 && X - LastInk >= 2) {
        Found.push_back(TWord{InkBox(B, TRect(Start, Y, LastInk, Bottom), Ink), Line, Y, Bottom});
        Start = -1;
      }
    }
    Y = Bottom + 1;
    ++Line;
  }
  return Found;
}

// The words of Ref that Other does not show in the same place: Other's ink there must end
// within a pixel of where Ref's faint or strong ink ends, on every side.
std::vector<std::string> WordsOutOfPlace(const TBitmap &Ref, const TBitmap &Other) {
  std::vector<std::string> Out;
  const std::vector<TWord> W = Words(Ref);
  for (size_t I = 0; I < W.size(); ++I) {
    const TRect &A = W[I].Box;
    // Look no further than half way to the words beside it on the line, nor past the line's
    // rows (a word moved up or down shows as a gap above or below it).
    TRect Look(A.Left - 3, W[I].LineTop, A.Right + 3, W[I].LineBottom);
    if (I > 0 && W[I - 1].Line == W[I].Line)
      Look.Left = std::max(Look.Left, (W[I - 1].Box.Right + A.Left) / 2 + 1);
    if (I + 1 < W.size() && W[I + 1].Line == W[I].Line)
      Look.Right = std::min(Look.Right, (A.Right + W[I + 1].Box.Left) / 2);
    const TRect Lo = InkBox(Ref, Look, Faint);
    TRect Hi = InkBox(Ref, Look, Strong);
    if (Hi.Right < 0) Hi = A; // a faint mark: its ink is all there is
    const TRect B = InkBox(Other, Look, Ink);
    auto Between = [](int V, int P, int Q) {
      return V >= std::min(P, Q) - 1 && V <= std::max(P, Q) + 1;
    };
    if (B.Right < 0 || !Between(B.Left, Lo.Left, Hi.Left) ||
        !Between(B.Right, Lo.Right, Hi.Right) || !Between(B.Top, Lo.Top, Hi.Top) ||
        !Between(B.Bottom, Lo.Bottom, Hi.Bottom))
      Out.push_back("(" + std::to_string(A.Left) + ", " + std::to_string(A.Top) + ")-(" +
                    std::to_string(A.Right) + ", " + std::to_string(A.Bottom) + ") against (" +
                    std::to_string(B.Left) + ", " + std::to_string(B.Top) + ")-(" +
                    std::to_string(B.Right) + ", " + std::to_string(B.Bottom) + ")");
  }
  return Out;
}

TBitmap PageShown(TPrntPrevFrm &F) {
  F.PB->PaintNow();
  TBitmap B(F.PB->Width(), F.PB->Height());
  B.Canvas().CopyRect(TRect(0, 0, B.Width(), B.Height()), F.PB->Canvas(),
                      TRect(0, 0, B.Width(), B.Height()));
  return B;
}

} // namespace

TEST_F(PreviewTest, ThePageShowsWhatThePaperShowsAtEveryZoom) {
  Pane.LoadFromFile(WritePageText("mixed.htm", MixedStylePage()));
  TPrntPrevFrm F(nullptr, &Pane);
  const int N = F.MFPrinter->GetPageCount();
  ASSERT_GE(N, 2);
  Pane.Print(1, N);
  ASSERT_EQ(PdfPages(Pdf), N);
  F.show();
  struct TZoom {
    int Width, Height;
    bool Zoomed;
  };
  // Fitted to the height, maximised on screens of 800 x 600 and 1024 x 768, and to the width.
  for (const TZoom &Z : {TZoom{800, 560, false}, TZoom{1024, 730, false}, TZoom{800, 560, true}}) {
    F.resize(Z.Width, Z.Height);
    F.ZoomBtn->SetDown(Z.Zoomed);
    F.ZoomBtnClick();
    QApplication::processEvents();
    for (int P = 0; P < N; ++P) {
      const std::string Name =
          "preview_zoom_" + std::to_string(F.PB->Height()) + "_page_" + std::to_string(P + 1);
      SCOPED_TRACE(Name);
      F.CurPage = P;
      F.ShowPageLabel(P);
      const TBitmap Shown = PageShown(F);
      ASSERT_TRUE(Shown.SaveToPng(OutPath(Name + "_preview.png")));
      // The printed page rasterised at the preview's scale.
      const std::string Base = OutPath(Name + "_paper");
      const std::string Cmd = "pdftoppm -f " + std::to_string(P + 1) + " -l " +
                              std::to_string(P + 1) + " -scale-to-x " +
                              std::to_string(Shown.Width()) + " -scale-to-y " +
                              std::to_string(Shown.Height()) + " -singlefile -png '" + Pdf + "' '" +
                              Base + "' 2>/dev/null";
      if (std::system(Cmd.c_str()) != 0) GTEST_SKIP() << "pdftoppm not installed (poppler-utils)";
      std::ifstream In(Base + ".png", std::ios::binary);
      const std::vector<uint8_t> Png((std::istreambuf_iterator<char>(In)),
                                     std::istreambuf_iterator<char>());
      TBitmap Paper;
      ASSERT_TRUE(Paper.LoadFromPngData(Png));
      ASSERT_EQ(Paper.Width(), Shown.Width());
      ASSERT_EQ(Paper.Height(), Shown.Height());
      ASSERT_GT(Words(Paper).size(), 50u);
      // Both ways: each word of the paper in its place on the preview, and nothing on the
      // preview where the paper has no word.
      for (const bool PaperFirst : {true, false}) {
        const std::vector<std::string> Off =
            PaperFirst ? WordsOutOfPlace(Paper, Shown) : WordsOutOfPlace(Shown, Paper);
        std::string List;
        for (size_t I = 0; I < std::min<size_t>(Off.size(), 8); ++I) List += "\n  " + Off[I];
        EXPECT_TRUE(Off.empty()) << Off.size() << " words of the "
                                 << (PaperFirst ? "paper" : "preview") << " out of place:" << List;
      }
    }
  }
}
