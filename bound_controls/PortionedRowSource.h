#pragma once
// A row source that reads its rows in bounded portions of work, so the window's thread never waits
// long on one call: NextRow may answer False with rows still to come once a portion is used up
// without finding a row. Paused then says so, and the next NextRow goes on where the portion ended.
// The result list reads such a source between turns of the event loop like any other.

#include "framework/db/RowSource.h"

namespace VURov {

class PortionedRowSource : public fw::RowSource {
 public:
  // After NextRow answered False: True when only a portion ended and rows may still come; False when
  // the rows are used up (the source is then closed).
  bool Paused() const { return paused_; }

 protected:
  PortionedRowSource() = default;
  bool paused_ = false;
};

}  // namespace VURov
