// Writing library edits into the song files (WRITETAGS), for the pages that
// edit songs: the files are worked out and written on a thread of their own
// while a progress window with Cancel keeps the window answering, the
// writes join the edit's undo step, and one message names every file that
// was not written and why.
#pragma once

#include "app/AppState.h"
#include "media/SongTagWrite.h"

#include <memory>
#include <vector>

class QWidget;

namespace zarlo {

class TDialogs;

// Writes each song's changes into its file as part of the library change
// being made, and returns the files written, for the change's undo step
// (null when none was written). When keeping the way back would pass the
// undo history's limit, the user is asked first and may go on without
// undo, or leave the files alone. The library's changes stay as they are
// whatever happens to the files.
std::unique_ptr<TSongFileWrites> WriteSongFiles(QWidget* window, TAppState& state, TDialogs& dialogs,
                                                const std::vector<TSongTagWrite>& writes);

// The file of a library song as it is opened (stored path after ABSPATH
// and ALTDRIVE).
std::string SongFileOf(const TAppState& state, const TSong& song);

} // namespace zarlo
