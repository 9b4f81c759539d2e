// The cover beside the Browse list's song details box: asked for as the box
// comes up for a song row, read on a loader's thread, shown when it comes
// if the box still shows that song.
#pragma once

#include "media/ui/CoverImages.h"

#include <QObject>
#include <string>

namespace zarlo {

struct TAppState;
class TBrowseList;

class TDetailsCover : public QObject {
    Q_OBJECT
public:
    // Takes the list's DetailsShown.
    TDetailsCover(TAppState& state, TBrowseList* list, QObject* parent);

    TCoverLoader& Covers() noexcept { return FCovers; }

private:
    void ShowFor(int row);
    void Take(const TCoverImage& cover);

    TAppState& S;
    TBrowseList* FList;
    TCoverLoader FCovers{false};
    std::string FSong; // the file whose cover the box waits for
};

} // namespace zarlo
