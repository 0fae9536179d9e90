/*
 * A back/forward history: a vector of jumps and the index Current. AddJump moves Current to an
 * entry of the same name, or drops what follows Current and appends. Back and Forward move Current
 * and return a copy of the entry they reach.
 */
#include "app/jump_manager.h"

#include "platform/files.h"

void TJumpManager::DropAfter(int I) {
  if (I + 1 >= 0 && I + 1 < int(Jumps.size())) Jumps.erase(Jumps.begin() + (I + 1), Jumps.end());
}

void TJumpManager::AddJump(const std::string &Name, int Pos, TJumpRoad Road,
                           const TJumpLayout &Layout) {
  LinkFollowed = Road == TJumpRoad::Link;
  for (size_t I = 0; I < Jumps.size(); ++I)
    if (SameText(Jumps[I].Name, Name)) {
      Current = int(I);
      if (Road == TJumpRoad::Link) DropAfter(Current);
      return;
    }
  // A page not yet recorded is the one reached from the current entry.
  DropAfter(Current);
  Jumps.push_back({Name, Pos, Layout});
  Current = int(Jumps.size()) - 1;
}

TJumpRec TJumpManager::Forward() {
  LinkFollowed = false;
  if (Current + 1 < int(Jumps.size())) {
    ++Current;
    const TJump &J = Jumps[size_t(Current)];
    return {J.Name, J.Position, J.Layout};
  }
  return {};
}

TJumpRec TJumpManager::Back() {
  LinkFollowed = false;
  if (Current > 0) --Current;
  if (Current >= 0 && Current < int(Jumps.size())) {
    const TJump &E = Jumps[size_t(Current)];
    TJumpRec J{E.Name, E.Position, E.Layout};
    // The record is a copy, so it stays valid after going back onto the home page clears the
    // history.
    if (UpperCase(J.Name) == Home) Jumps.clear();
    return J;
  }
  return {};
}
