// The tag page: album, album artist, year, track, disc, genre and cover
// picture of the current song or of the selected songs at once. A field in
// which the songs differ shows "(various)" and is left alone unless typed.
// OK changes the library entries and, with WRITETAGS, the files, as one
// undo step; Cancel (or Escape) goes back to the Browse page.
#pragma once

#include "app/pages/Page.h"
#include "media/TagPageEdit.h"

class QLabel;
class QLineEdit;

namespace zarlo {

class TTagPage : public TPage {
    Q_OBJECT
public:
    TTagPage(TAppState& state, IPageHost& host);

    // Fills the fields from the songs in S.TagSongs.
    void PageShown() override;
    // OK: the typed fields go to the songs; back to the Browse page.
    void CommitTags();
    // The cover picture's file, picked in the open dialog.
    void BrowseForCover();

    // The text a field shows when the songs differ in it.
    static QString VariousText();

private:
    QLineEdit* FEdits[TagFieldCount] = {};
    QLineEdit* FCover = nullptr;
    TOptionImage* FCoverBeside = nullptr;
    QLabel* FCount = nullptr;

    // The cover to write into every file, or each song's own picture
    // beside it; none when the page asks for none.
    void AddCover(std::vector<TSongTagWrite>& writes) const;
};

// The picture file beside a song (cover, folder or front, .jpg or .png,
// any letter case), "" when there is none.
std::string PictureBesideSong(const std::string& songFile);

} // namespace zarlo
