// Text-pane navigation of the main window: the history with its back and forward
// buttons, links that switch the topic, presets from other topics, and the right-click
// picture menu.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

#include "app/topic_table.h"
#include "htmlview/doc_images.h"
#include "main_window_fixture.h"
#include "pane_click.h"
#include "platform/clipboard.h"
#include "platform/files.h"

namespace {

// Records what the window tells the field page.
class TPresetPage : public TTopicPage {
public:
  explicit TPresetPage(TPageHost &H) : TTopicPage(H) {}
  std::vector<std::string> Calls;
  bool HasPreset(const std::string &Name) const override {
    return Name == "DIPOLE" || Name == "dipole" || Name == "NP2";
  }
  void Shown() override { Calls.push_back("shown"); }
  bool ApplyPreset(const std::string &Name) override {
    Calls.push_back("preset " + Name);
    return true;
  }
};

std::string Filler(int Paragraphs) {
  std::string S;
  for (int I = 0; I < Paragraphs; ++I)
    S += "<p>Filler paragraph " + std::to_string(I) + " with words enough for a line.</p>";
  return S;
}

// Clicks the link of the pane whose text is Text, as the mouse would.
void FollowLink(THtmlPane &V, const std::string &Text) {
  V.LayoutAndPaint();
  QPoint P = TextPoint(V, Text);
  ASSERT_GE(P.x(), 0) << Text;
  ClickAt(V, P);
}

// Paragraphs long enough to wrap into several lines, so that a page laid out at another
// width puts other text at a given pixel. Every Every-th paragraph ends in the link
// "<Prefix> NN" to Href.
std::string LinkedText(int Paragraphs, const std::string &Prefix, const std::string &Href,
                       int Every = 4) {
  std::string S;
  for (int I = 0; I < Paragraphs; ++I) {
    S += "<p>Paragraph " + std::to_string(I) +
         ": a current in a magnetic field feels a force at right angles to both, and the "
         "force grows with the current, the field and the length of wire in it";
    if (I % Every == 0) {
      char N[12];
      std::snprintf(N, sizeof N, "%02d", I / Every);
      S += "; see <a href=\"" + Href + "\">" + Prefix + " " + N + "</a>";
    }
    S += ".</p>";
  }
  return S;
}

// Follows the first link "<Prefix> NN" that lies wholly in the pane's view.
void FollowVisibleLink(THtmlPane &V, const std::string &Prefix) {
  V.LayoutAndPaint();
  for (int K = 0; K < 100; ++K) {
    char N[12];
    std::snprintf(N, sizeof N, "%02d", K);
    QPoint P = TextPoint(V, Prefix + " " + N);
    if (P.x() < 0) break;
    if (P.y() >= 2 && P.y() < V.VisibleHeight() - 12) {
      ClickAt(V, P);
      return;
    }
  }
  FAIL() << "no link " << Prefix << " in view at " << V.Position();
}

} // namespace

TEST(JumpManager, ALinkDropsThePagesAheadOfTheOneLeft) {
  TJumpManager H;
  H.Home = "/P/HTML/INDEX.HTM";
  const std::string I = "/P/HTML/Index.htm", E = "/P/HTML/E.htm", M = "/P/HTML/M.htm",
                    Hx = "/P/HTML/H.htm", A = "/P/HTML/A.htm";
  auto Names = [&H] {
    std::vector<std::string> N;
    for (int K = 0; K < H.Count(); ++K) N.push_back(H.Jump(K).Name);
    return N;
  };
  H.Current = 3; // what an earlier history left
  H.Clear();     // a topic change
  H.AddJump(I, 0, TJumpRoad::Menu);
  EXPECT_EQ(Names(), std::vector<std::string>{I});
  EXPECT_EQ(H.Current, 0);
  EXPECT_FALSE(H.CanBack()); // the topic's page was not reached from the index by a link
  H.AddJump(E, 40); // E -> M
  EXPECT_EQ(Names(), (std::vector<std::string>{I, E}));
  EXPECT_EQ(H.Current, 1);
  H.AddJump(M, 0); // M -> H
  EXPECT_EQ(H.Current, 2);
  H.AddJump(Hx, 0, TJumpRoad::Back); // back from H
  EXPECT_EQ(Names(), (std::vector<std::string>{I, E, M, Hx}));
  EXPECT_EQ(H.Current, 3);
  TJumpRec J = H.Back();
  EXPECT_EQ(J.Name, M);
  EXPECT_EQ(H.Current, 2);
  H.AddJump(M, 0, TJumpRoad::Back); // back from M keeps H ahead
  J = H.Back();
  EXPECT_EQ(J.Name, E);
  EXPECT_EQ(J.Position, 40); // where E was left
  EXPECT_EQ(H.Current, 1);
  J = H.Forward();
  EXPECT_EQ(J.Name, M);
  EXPECT_EQ(H.Current, 2);
  EXPECT_TRUE(H.CanForward());
  H.AddJump(M, 0); // M -> A: H is no longer ahead
  EXPECT_EQ(Names(), (std::vector<std::string>{I, E, M}));
  EXPECT_EQ(H.Current, 2);
  EXPECT_FALSE(H.CanForward());
  H.AddJump(A, 0, TJumpRoad::Back); // back from A
  EXPECT_EQ(H.Back().Name, M);      // in first-visit order this was H
  H.AddJump(M, 0, TJumpRoad::Back);
  EXPECT_EQ(H.Back().Name, E);
  H.AddJump(E, 0, TJumpRoad::Back);
  EXPECT_EQ(H.Back().Name, I);
  EXPECT_EQ(H.Count(), 0); // home again
  EXPECT_FALSE(H.CanBack());
  // One link from the index: "back" returns to it.
  H.AddJump(I, 0);
  EXPECT_EQ(H.Current, 0);
  EXPECT_TRUE(H.CanBack());
  H.AddJump(E, 0, TJumpRoad::Back);
  EXPECT_EQ(H.Back().Name, I);
  EXPECT_FALSE(H.CanBack());
}

TEST_F(MainWindowTest, LinksClickedInTheTextPaneKeepTheWayBack) {
  MakeProgramFolder();
  WriteFile("HTML/Index.htm", "<title>Vornelle index</title><p><a href=\"EFIELD.HTM\">fields</a></p>");
  WriteFile("HTML/EFIELD.HTM", "<title>E</title><p><a href=\"mfield.htm\">magnets</a></p>" + Filler(60));
  WriteFile("HTML/MFIELD.HTM", "<title>M</title><p><a href=\"HELIX.HTM\">helix</a> "
                               "<a href=\"ALPHA.HTM\">alpha</a></p>" + Filler(60));
  WriteFile("HTML/HELIX.HTM", "<title>H</title><p>helix text</p>");
  WriteFile("HTML/ALPHA.HTM", "<title>A</title><p>alpha text</p>");
  TFieldFrm &F = MakeWindow();
  F.show();
  Pump();
  THtmlPane &V = *F.Viewer;
  auto Follow = [&V](const std::string &Text) { FollowLink(V, Text); };
  auto Page = [&V] { return ExtractFileName(V.CurrentFile()); };
  // A topic link on the index page switches the sheet and the caption.
  Follow("fields");
  EXPECT_EQ(Page(), "EFIELD.HTM");
  EXPECT_EQ(F.CurrentTopic, 2);
  EXPECT_EQ(F.ActiveSheet(), TSheet::Field);
  EXPECT_EQ(F.windowTitle().toStdString(), "Vornelle - Electric field plotting");
  F.ElectricFieldItem->trigger(); // the topic change restarts the history
  EXPECT_EQ(F.History.Count(), 1);
  EXPECT_EQ(F.History.Current, 0);
  V.SetPosition(40);
  V.SetPosition(0);
  Follow("magnets");
  EXPECT_EQ(Page(), "MFIELD.HTM");
  EXPECT_EQ(F.CurrentTopic, 4);
  EXPECT_EQ(F.History.Count(), 2);
  EXPECT_EQ(F.History.Current, 1);
  Follow("helix");
  EXPECT_EQ(F.CurrentTopic, 7);
  EXPECT_EQ(F.History.Current, 2);
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "MFIELD.HTM");
  EXPECT_EQ(F.History.Count(), 4);
  EXPECT_EQ(F.History.Current, 2);
  EXPECT_EQ(F.CurrentTopic, 4);
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "EFIELD.HTM");
  EXPECT_EQ(F.History.Current, 1);
  EXPECT_EQ(F.CurrentTopic, 2);
  F.FwdBtn->Click();
  EXPECT_EQ(Page(), "MFIELD.HTM");
  EXPECT_EQ(F.History.Current, 2);
  EXPECT_TRUE(F.FwdBtn->isEnabled()); // the helix page lies ahead
  Follow("alpha");
  EXPECT_EQ(F.CurrentTopic, 1);
  EXPECT_EQ(F.History.Count(), 3); // the helix page was dropped
  EXPECT_FALSE(F.FwdBtn->isEnabled());
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "MFIELD.HTM");
  // "back" on a page scrolled down only goes to its top.
  V.SetPosition(120);
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "MFIELD.HTM");
  EXPECT_EQ(V.Position(), 0);
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "EFIELD.HTM");
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "Index.htm");
  EXPECT_EQ(F.History.Count(), 0);
  EXPECT_FALSE(F.BackBtn->isEnabled());
  EXPECT_TRUE(F.FwdBtn->isEnabled() == F.History.CanForward());
  // "index" clears the history.
  Follow("fields");
  ASSERT_EQ(F.History.Count(), 1);
  F.IndexBtnClick();
  EXPECT_EQ(F.History.Count(), 0);
  EXPECT_FALSE(F.BackBtn->isEnabled());
  EXPECT_FALSE(F.FwdBtn->isEnabled());
}

TEST_F(MainWindowTest, BackAfterIndexAndOneLinkReturnsToThePageTheLinkWasOn) {
  MakeProgramFolder();
  WriteFile("HTML/Index.htm",
            "<title>Vornelle index</title><p><a href=\"EFIELD.HTM\">fields</a></p>");
  WriteFile("HTML/EFIELD.HTM", "<title>E</title><p><a href=\"Index.htm\">contents</a> "
                               "<a href=\"mfield.htm\">magnets</a></p>" +
                                   Filler(60));
  TFieldFrm &F = MakeWindow();
  F.show();
  Pump();
  THtmlPane &V = *F.Viewer;
  auto Follow = [&V](const std::string &Text) { FollowLink(V, Text); };
  auto Page = [&V] { return ExtractFileName(V.CurrentFile()); };
  auto BackEnabled = [&F] {
    bool Done = false;
    F.AppIdle(Done);
    return F.BackBtn->isEnabled();
  };
  // "index", then one link: "back" returns to the index.
  F.MagneticFieldsItem->trigger();
  F.IndexBtnClick();
  EXPECT_FALSE(BackEnabled());
  Follow("fields");
  ASSERT_EQ(Page(), "EFIELD.HTM");
  EXPECT_TRUE(F.BackBtn->isEnabled());
  EXPECT_TRUE(BackEnabled());
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "Index.htm");
  EXPECT_EQ(F.CurrentTopic, 2); // the index belongs to no topic: the sheet stays
  EXPECT_FALSE(BackEnabled());
  // The same from the start-up page, which shows the index too.
  Follow("fields");
  EXPECT_TRUE(BackEnabled());
  // After a Topics-menu change the history holds the index; a link to the index and one
  // from it leave "back" returning to the index, and from there no further.
  F.ElectricFieldItem->trigger();
  EXPECT_FALSE(BackEnabled()); // nothing was left by a link yet
  Follow("contents");
  ASSERT_EQ(Page(), "Index.htm");
  EXPECT_TRUE(BackEnabled());
  Follow("fields");
  ASSERT_EQ(Page(), "EFIELD.HTM");
  EXPECT_TRUE(BackEnabled());
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "Index.htm");
  EXPECT_FALSE(BackEnabled());
  EXPECT_FALSE(F.FwdBtn->isEnabled());
}

TEST_F(MainWindowTest, ALinkToAMissingPageLeavesTopicAndHistory) {
  MakeProgramFolder();
  TFieldFrm &F = MakeWindow();
  F.ElectricFieldItem->trigger();
  QFile::remove(QString::fromStdString(Dir + "HTML/HELIX.HTM"));
  bool Handled = true;
  F.ViewerHotSpotClick("HELIX.HTM#top", Handled);
  EXPECT_FALSE(Handled); // the pane reports the missing file
  EXPECT_EQ(F.History.Count(), 1);
  EXPECT_FALSE(F.BackBtn->isEnabled());
  EXPECT_EQ(F.CurrentTopic, 2);
  EXPECT_EQ(F.ActiveSheet(), TSheet::Field);
  // An anchor of the page shown is there: the page is recorded as any link leaves it.
  F.ViewerHotSpotClick("#top", Handled);
  EXPECT_EQ(F.History.Count(), 2);
  EXPECT_EQ(F.History.Current, 1);
  EXPECT_TRUE(F.LinkTargetExists("mfield.htm"));
  EXPECT_FALSE(F.LinkTargetExists("nothing.htm#a"));
}

TEST_F(MainWindowTest, APresetFromAnotherTopicShowsTheFieldTopicFirst) {
  MakeProgramFolder();
  TFieldFrm &F = MakeWindow();
  auto Page = std::make_unique<TPresetPage>(F);
  TPresetPage &P = *Page;
  F.InstallPage(std::move(Page), {TSheet::Field, TSheet::ThreeD});
  F.ThomsonItem->trigger();
  const std::string Before = F.windowTitle().toStdString();
  bool Handled = false;
  F.ViewerHotSpotClick("\xA3" "Nosuch", Handled);
  EXPECT_TRUE(Handled);
  EXPECT_TRUE(P.Calls.empty()); // an unknown name does nothing
  EXPECT_EQ(F.windowTitle().toStdString(), Before);
  F.ViewerHotSpotClick("\xA3" "dipole", Handled);
  EXPECT_EQ(P.Calls, (std::vector<std::string>{"shown", "preset dipole"}));
  EXPECT_EQ(F.CurrentTopic, 2);
  EXPECT_EQ(F.windowTitle().toStdString(), "Vornelle - Electric field plotting");
  EXPECT_EQ(F.StatusBar->PanelWidth(0), TopicInfo(2).Panel0Width);
  // On the field topic it only plots.
  F.ViewerHotSpotClick("\xA3" "NP2", Handled);
  EXPECT_EQ(P.Calls.back(), "preset NP2");
  EXPECT_EQ(P.Calls.size(), 3u);
}

TEST_F(MainWindowTest, ARightClickOnAPictureCopiesIt) {
  MakeProgramFolder();
  CopySourceFile("HTML/images/circle.gif", "HTML/images/circle.gif");
  WriteFile("HTML/pic.htm", "<title>P</title><p>Words <img src=\"images/circle.gif\"> here</p>");
  TFieldFrm &F = MakeWindow();
  F.show();
  Pump();
  THtmlPane &V = *F.Viewer;
  F.LoadViewerPage(Dir + "HTML/pic.htm");
  V.LayoutAndPaint();
  ASSERT_EQ(V.Document().ImageList.size(), 1u);
  TImageObj *Img = V.Document().ImageList[0];
  ASSERT_TRUE(Img->Drawn);
  const QSize Size(Img->GetBitmap()->Width(), Img->GetBitmap()->Height());
  ClickAt(V, QPoint(Img->DrawX + 3, Img->DrawY - V.Position() + 3), mbRight);
  ASSERT_TRUE(F.RightClickImage);
  EXPECT_TRUE(F.CopyImage1->isEnabled());
  EXPECT_EQ(F.CopyImage1->text().toStdString(), "Copy picture to clipboard");
  EXPECT_TRUE(F.PicPopUp->isVisible());
  F.PicPopUp->close();
  // The page that held the picture goes; the copy taken at the click stays.
  F.LoadViewerPage(Dir + "HTML/Index.htm");
  Clipboard().Clear();
  F.CopyImage1->trigger();
  ASSERT_TRUE(Clipboard().HasPicture());
  QImage Copied = QImage::fromData(QByteArray::fromStdString(Clipboard().DataOf("image/png")));
  EXPECT_EQ(Copied.size(), Size);
  // A right click on text has no picture to copy.
  F.LoadViewerPage(Dir + "HTML/pic.htm");
  V.LayoutAndPaint();
  ClickAt(V, TextPoint(V, "Words"), mbRight);
  EXPECT_FALSE(F.RightClickImage);
  EXPECT_FALSE(F.CopyImage1->isEnabled());
  EXPECT_FALSE(F.PicPopUp->isVisible());
}

// "back" and "forward" return a page to the place it was left at when the topic switch
// that comes with them changes the text pane's width: the conductor page is 400 wide,
// the motor page 450 and the projectile page 480, so each shows its text in a pane of
// another width.
class BackAcrossWidthsTest : public MainWindowTest,
                             public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(BackAcrossWidthsTest, ReturnsToThePixelTheTextWasLeftAt) {
  const auto [Compact, AtBottom] = GetParam();
  MakeProgramFolder();
  WriteFile("HTML/MOTOR1.HTM",
            "<title>Force</title>" + LinkedText(40, "motor link", "DC_MOTOR.HTM"));
  WriteFile("HTML/DC_MOTOR.HTM",
            "<title>Motor</title>" + LinkedText(40, "projectile link", "PROJECTILE.HTM"));
  TFieldFrm &F = Compact ? MakeWindow({640, 480, 0, 0, 640, 450}) : MakeWindow();
  if (Compact) {
    F.setWindowState(Qt::WindowNoState); // the test platform's screen is larger
    F.resize(640, 450);                  // the maximised window of the compact layout
  }
  F.show();
  Pump();
  ASSERT_EQ(F.width(), Compact ? 640 : 800);
  THtmlPane &V = *F.Viewer;
  auto Page = [&V] { return ExtractFileName(V.CurrentFile()); };
  // The pane's scroll bar runs over the page and stands where its text does.
  auto BarAgrees = [&V] {
    QScrollBar *B = V.VScrollBar();
    return B->isVisible() && B->value() == V.Position() &&
           B->maximum() == V.DocumentHeight() - V.VisibleHeight();
  };
  F.ConductorForceItem->trigger();
  ASSERT_EQ(Page(), "MOTOR1.HTM");
  ASSERT_EQ(F.MainPCWidth(), 400);
  const int ConductorWidth = V.width();
  V.SetPosition(AtBottom ? V.DocumentHeight() : V.DocumentHeight() * 2 / 5);
  const int Left = V.Position(), LeftText = V.EncodedPosition();
  ASSERT_GT(Left, 100);
  FollowVisibleLink(V, "motor link");
  ASSERT_EQ(Page(), "DC_MOTOR.HTM");
  ASSERT_EQ(F.CurrentTopic, 15);
  ASSERT_NE(V.width(), ConductorWidth);
  // The motor page, left half-way down for the projectile page.
  V.SetPosition(V.DocumentHeight() / 2);
  const int MotorLeft = V.Position();
  FollowVisibleLink(V, "projectile link");
  ASSERT_EQ(Page(), "PROJECTILE.HTM");
  ASSERT_EQ(F.MainPCWidth(), 480);
  // Each page is painted only where it is left to stand.
  std::vector<std::pair<std::string, int>> Painted;
  auto Paint = V.PaintPanel()->OnPaint;
  V.PaintPanel()->OnPaint = [&] {
    Painted.push_back({Page(), V.Position()});
    Paint();
  };
  F.BackBtn->Click();
  Pump();
  EXPECT_EQ(Page(), "DC_MOTOR.HTM");
  EXPECT_EQ(V.Position(), MotorLeft);
  EXPECT_TRUE(BarAgrees());
  F.BackBtn->Click(); // to the motor page's top
  F.BackBtn->Click();
  Pump();
  EXPECT_EQ(Page(), "MOTOR1.HTM");
  EXPECT_EQ(F.MainPCWidth(), 400);
  EXPECT_EQ(V.Position(), Left);
  EXPECT_EQ(V.EncodedPosition(), LeftText); // the same text at the top
  EXPECT_TRUE(BarAgrees());
  F.FwdBtn->Click();
  Pump();
  EXPECT_EQ(Page(), "DC_MOTOR.HTM");
  EXPECT_EQ(V.Position(), MotorLeft);
  EXPECT_TRUE(BarAgrees());
  // However often the pane was painted, no page showed at a place it was not left at.
  using TPainted = std::vector<std::pair<std::string, int>>;
  const TPainted Places{{"DC_MOTOR.HTM", MotorLeft}, {"MOTOR1.HTM", Left}};
  for (const auto &P : Painted)
    EXPECT_NE(std::find(Places.begin(), Places.end(), P), Places.end())
        << P.first << " painted at " << P.second;
  EXPECT_NE(std::find(Painted.begin(), Painted.end(), Places[1]), Painted.end());
  V.PaintPanel()->OnPaint = Paint;
  F.FwdBtn->Click();
  EXPECT_EQ(Page(), "PROJECTILE.HTM");
  EXPECT_EQ(V.Position(), 0);
  // Back once more: the conductor page is where it was left.
  F.BackBtn->Click();
  F.BackBtn->Click();
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "MOTOR1.HTM");
  EXPECT_EQ(V.Position(), Left);
}

INSTANTIATE_TEST_SUITE_P(ScreensAndPlaces, BackAcrossWidthsTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>> &I) {
                           return std::string(std::get<0>(I.param) ? "At640x480" : "At1024x768") +
                                  (std::get<1>(I.param) ? "FromTheBottom" : "FromTheMiddle");
                         });

// The index page belongs to no topic: "back" shows it beside the topic the link went to,
// in a pane of another width than it was left in; so does a window resized meanwhile.
// The text that was at the top comes back to the top.
TEST_F(MainWindowTest, BackIntoAnotherLayoutBringsTheSameTextToTheTop) {
  MakeProgramFolder();
  WriteFile("HTML/Index.htm",
            "<title>Vornelle index</title>" + LinkedText(40, "motor link", "DC_MOTOR.HTM"));
  WriteFile("HTML/MOTOR1.HTM",
            "<title>Force</title>" + LinkedText(40, "motor link", "DC_MOTOR.HTM"));
  TFieldFrm &F = MakeWindow();
  F.show();
  Pump();
  THtmlPane &V = *F.Viewer;
  auto Page = [&V] { return ExtractFileName(V.CurrentFile()); };
  // Leaves the page a little below the top of a paragraph some way down, and follows a
  // link in view to the motor page: the text that was at the top.
  int LeftHeight = 0;
  auto LeaveForTheMotor = [&] {
    V.SetPosition(V.DocumentHeight() / 3);
    const int Top = V.EncodedPosition() >> 16;
    V.SetPosition(V.Document().Items(Top)->YValue + 3);
    const int Text = V.EncodedPosition();
    EXPECT_EQ(Text, (Top << 16) + 3);
    LeftHeight = V.DocumentHeight();
    FollowVisibleLink(V, "motor link");
    EXPECT_EQ(Page(), "DC_MOTOR.HTM");
    return Text;
  };
  F.ConductorForceItem->trigger();
  F.IndexBtnClick(); // the index beside the conductor page, 400 wide
  ASSERT_EQ(Page(), "Index.htm");
  const int IndexWidth = V.width();
  int Text = LeaveForTheMotor();
  ASSERT_NE(V.width(), IndexWidth);
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "Index.htm");
  EXPECT_EQ(F.CurrentTopic, 15); // the index keeps the motor's sheet and width
  ASSERT_NE(V.DocumentHeight(), LeftHeight);
  EXPECT_EQ(V.EncodedPosition(), Text);
  EXPECT_EQ(V.VScrollBar()->value(), V.Position());
  // The conductor page left, the window made wider, and back.
  F.ConductorForceItem->trigger();
  Text = LeaveForTheMotor();
  const int MotorWidth = V.width();
  F.resize(F.width() + 200, F.height());
  Pump();
  ASSERT_EQ(V.width(), MotorWidth + 200);
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "MOTOR1.HTM");
  EXPECT_EQ(F.MainPCWidth(), 400);
  ASSERT_NE(V.DocumentHeight(), LeftHeight); // the text did reflow
  EXPECT_EQ(V.EncodedPosition(), Text);
  // Left again in that window, and back after the text was made larger.
  F.ConductorForceItem->trigger();
  Text = LeaveForTheMotor();
  F.FontItems[3]->trigger(); // "14 point"
  F.BackBtn->Click();
  EXPECT_EQ(Page(), "MOTOR1.HTM");
  ASSERT_NE(V.DocumentHeight(), LeftHeight);
  EXPECT_EQ(V.EncodedPosition(), Text);
}
