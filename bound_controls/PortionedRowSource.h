#pragma once
// A row source that reads its rows in bounded portions of work, so the window's thread never waits
// long on one call: NextRow may answer False with rows still to come once a portion is used up
// without finding a row. Paused then says so, and the next NextRow goes on where the portion ended.
// The result list reads such a source between turns of the event loop like any other, and lets it go
// of its read at the end of each portion of its own (ReleaseRead). A NextRow that raises (the log is
// busy) can be called again: it goes on where the failed one was to start.

#include "framework/db/RowSource.h"

namespace VURov {

class PortionedRowSource : public fw::RowSource {
 public:
  // After NextRow answered False: True when only a portion ended and rows may still come; False when
  // the rows are used up (the source is then closed).
  bool Paused() const { return paused_; }
  // Lets go of any read held open on the database (on SQLite: the statement is reset, so another
  // program may write); the next NextRow goes on after the last row read. The current row's values are
  // gone until then.
  virtual void ReleaseRead() {}

 protected:
  PortionedRowSource() = default;
  bool paused_ = false;
};

}  // namespace VURov
