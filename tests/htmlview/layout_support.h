#pragma once
// A document parsed from page text and laid out on a bitmap, for layout, table and
// drawing tests.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "htmlview/document.h"
#include "htmlview/image_cache.h"
#include "htmlview/parser.h"
#include "platform/bitmap.h"

class TTestHost : public TDocumentHost {
public:
  std::vector<std::string> Errors;
  int Invalidations = 0;
  int Height = 400;
  std::vector<TRect> Repainted; // rectangles asked for by themselves
  void InvalidateDocument() override { ++Invalidations; }
  void InvalidateDocumentRect(const TRect &R) override { Repainted.push_back(R); }
  int ClientHeight() const override { return Height; }
  void ShowLayoutError(const std::string &Message) override { Errors.push_back(Message); }
};

struct TLaidOutDoc {
  TTestHost Host;
  TSectionList List{&Host};
  TAnchorList Names;
  TBitmap Bitmap{700, 500};
  std::string Source;
  // Pictures served by name through the bitmap request (no files needed).
  std::map<std::string, std::unique_ptr<TBitmap>> Pictures;
  int Height = 0, MaxWidth = 0, Curs = 0;

  explicit TLaidOutDoc(int FontSize = 12) {
    // The picture cache is shared by every document: names of one test must not meet
    // another test's pictures.
    BitmapList().Clear();
    List.NameList = &Names;
    List.SetFonts("Times New Roman", "Courier New", FontSize, clBlack, clBlue, clPurple, clBlue,
                  clWhite, false);
    List.OnBitmapRequest = [this](const std::string &Src, TBitmap *&B, TColor &) {
      auto It = Pictures.find(Src);
      B = It == Pictures.end() ? nullptr : It->second.get();
    };
  }
  // A picture of W x H pixels in one colour, served under Name.
  void AddPicture(const std::string &Name, int W, int H, TColor C = clRed) {
    auto B = std::make_unique<TBitmap>(W, H);
    B->Fill(C);
    Pictures[Name] = std::move(B);
  }
  void Parse(const std::string &Html) {
    Source = Html;
    TParseHandlers H;
    TParseResult R;
    ParseHtmlBuffer(List, &Names, Source.data(), Source.size(), H, R);
  }
  int Layout(int Width) {
    Curs = 0;
    Height = List.DoLogic(Bitmap.Canvas(), 0, Width, MaxWidth, Curs);
    return Height;
  }
  void Draw(int YOff = 0) {
    Bitmap.Fill(clWhite);
    List.SetYOffset(YOff);
    TRect R(0, 0, Bitmap.Width(), Bitmap.Height());
    List.Draw(Bitmap.Canvas(), R, R.Width(), 0, 0);
  }
  template <class T> std::vector<T *> All() const {
    std::vector<T *> V;
    for (const auto &S : List)
      if (auto *P = dynamic_cast<T *>(S.get())) V.push_back(P);
    return V;
  }
  // The first paragraph holding Text.
  TSection *Para(const std::string &Text) const {
    for (const auto &S : List)
      if (auto *P = dynamic_cast<TSection *>(S.get()))
        if (P->Buff.find(Text) != std::string::npos) return P;
    return nullptr;
  }
  // Width of Text in a font of the document's default face at Points, as layout measures.
  int TextWidth(const std::string &Text, int Points = 12, unsigned Style = 0) {
    TCanvas &C = Bitmap.Canvas();
    C.Font() = TFont();
    C.Font().Name = "Times New Roman";
    C.Font().SetSize(Points);
    C.Font().Style = Style;
    return C.TextWidth(DecodeText(Text));
  }
};

// A long page of what reaches across the edges of a screen or a printed page: pictures and
// tables floating beside many short paragraphs, a table taller than a page, a paragraph and
// a preformatted block taller than a page, a table cell holding many paragraphs (with a
// float and a table of its own), form controls, lists, rules and page breaks.
inline std::string ReachingPage(int Blocks) {
  auto Short = [](int B, int N) {
    std::string S;
    for (int K = 0; K < N; ++K)
      S += "<p>Short paragraph " + std::to_string(B) + "." + std::to_string(K) +
           " with <a href=\"#p" + std::to_string(K) + "\">a link</a> in it.</p>";
    return S;
  };
  auto Words = [](int N) {
    std::string S;
    for (int K = 0; K < N; ++K) S += K % 9 == 4 ? "<b>field</b> " : "charge ";
    return S;
  };
  std::string S = "<title>Reaching</title>";
  for (int B = 0; B < Blocks; ++B) {
    S += "<h2>Block " + std::to_string(B) + "</h2>" + Short(B, 6);
    S += "<p><img src=\"tall.gif\" align=left width=90 height=1400 alt=\"tall float\">" +
         Words(40) + "</p>" + Short(B, 12);
    S += "<table align=right border=1 width=140>";
    for (int R = 0; R < 40; ++R) S += "<tr><td>right float row " + std::to_string(R) + "</td></tr>";
    S += "</table>" + Short(B, 10);
    S += "<table border=1 width=90%>";
    for (int R = 0; R < 70; ++R)
      S += "<tr><td bgcolor=#E0E0FF>row " + std::to_string(R) + "</td><td>" + Words(6) +
           "</td></tr>";
    S += "</table><p>" + Words(1300) + "</p><pre>";
    for (int L = 0; L < 90; ++L) S += "preformatted line " + std::to_string(L) + "\n";
    S += "</pre><table border=1><tr><td>" + Short(B, 10) +
         "<p><img src=\"cellfloat.gif\" align=right width=60 height=500 alt=\"cell float\">" +
         Words(30) + "</p>" + Short(B, 8) + "<table border=1><tr><td>" + Short(B, 20) +
         "</td></tr></table>" + Short(B, 6) + "</td><td>beside</td></tr></table>";
    S += "<form><input type=text name=t" + std::to_string(B) + " value=typed> <select name=s" +
         std::to_string(B) + "><option>one<option>two</select></form>";
    S += "<ul><li>" + Words(12) + "<li>" + Words(20) + "</ul><hr>" + Short(B, 4) + "<page>";
  }
  return S;
}
