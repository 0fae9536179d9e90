#pragma once
// A long generated page for the text-pane benchmarks: paragraphs, headings and lists, and
// what reaches across a page's edges: tables taller than a page, pictures and tables
// floating beside the text, paragraphs and preformatted blocks taller than a page, tables
// whose cells hold many paragraphs, rules and page breaks.
#include <string>

inline std::string MakeLongPage(size_t Bytes) {
  static const char *const Words[] = {"field",        "charge", "potential", "electron", "the",
                                      "of",           "a",      "magnetic",  "force",    "is",
                                      "proportional", "to",     "and",       "current"};
  unsigned Seed = 12345;
  auto Text = [&](int N) {
    std::string S;
    for (int W = 0; W < N; ++W) {
      Seed = Seed * 1103515245u + 12345u;
      S += Words[(Seed >> 16) % 14];
      if (W % 23 == 9) S += " <b>bold</b> <a href=\"EFIELD.HTM\">a link</a>";
      S += ' ';
    }
    return S;
  };
  std::string S = "<title>Long</title>\n";
  for (int B = 0; S.size() < Bytes; ++B) {
    if (B % 10 == 0) S += "<h2>Part " + std::to_string(B / 10) + "</h2>\n";
    if (B % 7 == 1)
      S += "<p><img src=\"missing" + std::to_string(B) +
           ".gif\" align=left width=120 height=400 alt=\"a float\">" + Text(40) + "</p>\n";
    if (B % 11 == 2) {
      S += "<table align=right border=1 width=180>";
      for (int R = 0; R < 12; ++R) S += "<tr><td>" + Text(8) + "</td></tr>";
      S += "</table>\n";
    }
    for (int P = 0; P < 3; ++P) S += "<p>" + Text(80) + "</p>\n";
    for (int P = 0; P < 24; ++P) S += "<p>" + Text(4) + "\n";
    if (B % 5 == 0) S += "<ul><li>" + Text(12) + "<li>" + Text(20) + "</ul><hr>\n";
    if (B % 13 == 3) {
      S += "<table border=1 width=90%>";
      for (int R = 0; R < 70; ++R)
        S += "<tr><td>" + Text(6) + "</td><td>" + Text(10) + "</td></tr>";
      S += "</table>\n";
    }
    if (B % 17 == 4) S += "<p>" + Text(1600) + "</p>\n";
    if (B % 19 == 5) {
      S += "<pre>";
      for (int L = 0; L < 90; ++L) S += "line " + std::to_string(L) + " of preformatted text\n";
      S += "</pre>\n";
    }
    if (B % 23 == 6) {
      S += "<table border=1><tr><td>";
      for (int P = 0; P < 30; ++P) S += "<p>" + Text(30) + "</p>";
      S += "</td><td>" + Text(5) + "</td></tr></table>\n";
    }
    if (B % 29 == 7) S += "<page>\n";
  }
  return S;
}
