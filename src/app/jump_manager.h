#pragma once
// Back/forward history of the text pane: each page path once, with the scroll position
// it had when it was first left. Following a link drops the pages ahead of the one being
// left, as a browser does, so that "back" retraces the way the reader came.
#include <string>
#include <vector>

// The text pane's layout a position was taken in (its width and font size), and the text
// then at its top (the pane's encoded position: index of the top section shl 16, plus the
// offset into it). Shown again in that layout, a page returns to the pixel; in another one
// (a page of no topic beside another topic, a resized window, another font size) the same
// text comes to the top.
struct TJumpLayout {
  int Width = 0; // 0 when not known: the position stands
  int FontSize = 0;
  int TextPos = 0;
};

struct TJump {
  std::string Name;
  int Position = 0;
  TJumpLayout Layout;
};

struct TJumpRec {
  std::string Name;
  int Position = 0;
  TJumpLayout Layout;
};

// Why a page is recorded: a link leaves it (the page shown is then the one reached from
// it), "back" leaves it (the pages ahead stay, so that "forward" can return to them), or a
// Topics-menu change starts the history with it (the page shown was not reached from it).
enum class TJumpRoad { Link, Back, Menu };

class TJumpManager {
public:
  // Upper-cased path of the home page; going back onto it empties the history.
  std::string Home;
  int Current = 0;

  void AddJump(const std::string &Name, int Pos, TJumpRoad Road = TJumpRoad::Link,
               const TJumpLayout &Layout = {});
  TJumpRec Forward();
  TJumpRec Back();
  // An entry before the current one, or the current entry itself when a link left it:
  // the first link followed from the index goes back to the index.
  bool CanBack() const { return Current >= 1 || (LinkFollowed && !Jumps.empty()); }
  bool CanForward() const { return Current < int(Jumps.size()) - 1; }
  void Clear() {
    Jumps.clear();
    LinkFollowed = false;
  }
  int Count() const { return int(Jumps.size()); }
  const TJump &Jump(int I) const { return Jumps.at(size_t(I)); }

private:
  // Drops the entries after index I.
  void DropAfter(int I);
  std::vector<TJump> Jumps;
  // The page shown was reached by a link from the current entry.
  bool LinkFollowed = false;
};
