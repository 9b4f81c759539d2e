#include "app/pages/AddPage.h"
#include "app/ControlNames.h"
#include "app/pages/SongFileWriting.h"

#include "skin/ImageButton.h"
#include "skin/Skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QValidator>

namespace zarlo {

namespace {

using art::TPicture;

struct TFieldDef {
    TEditDef Edit;
    const char* LabelName;
    const char* Label;
    bool Bold;
};

// One row each, 24 pixels apart from y 8, in the order of TEntryField.
constexpr TFieldDef Fields[EntryFieldCount] = {
    {{ctl::EntryFileName, 96, 8, 328}, ctl::EntryLabels[0], QT_TRANSLATE_NOOP("Zarlo", "File Name"), true},
    {{ctl::EntryTitle, 96, 32, 328}, ctl::EntryLabels[1], QT_TRANSLATE_NOOP("Zarlo", "Title"), true},
    {{ctl::EntryAuthor, 96, 56, 328}, ctl::EntryLabels[2], QT_TRANSLATE_NOOP("Zarlo", "Author"), true},
    {{ctl::EntryInfo, 96, 80, 97}, ctl::EntryLabels[3], QT_TRANSLATE_NOOP("Zarlo", "Additional info"), true},
    {{ctl::EntryFolder1, 96, 104, 328}, ctl::EntryLabels[5], QT_TRANSLATE_NOOP("Zarlo", "Folder 1"), false},
    {{ctl::EntryFolder2, 96, 128, 328}, ctl::EntryLabels[6], QT_TRANSLATE_NOOP("Zarlo", "Folder 2"), false},
    {{ctl::EntryFolder3, 96, 152, 328}, ctl::EntryLabels[7], QT_TRANSLATE_NOOP("Zarlo", "Folder 3"), false},
};
// Label index (l1..l8 as 0..7) of each field.
constexpr int FieldLabel[EntryFieldCount] = {0, 1, 2, 3, 5, 6, 7};

constexpr TButtonDef<TAddPage> Buttons[] = {
    {ctl::CancelEntry, 390, 190, TPicture::Cancel, nullptr, &TAddPage::BackToBrowse},
    {ctl::CommitEntry, 410, 190, TPicture::Ok, nullptr, &TAddPage::CommitEntry},
};

const QColor GreyLabel{0x80, 0x80, 0x80};

// Characters of a text (a character outside the basic plane is one).
qsizetype CharCount(const QString& s)
{
    qsizetype n = 0;
    for (const QChar c : s)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

} // namespace

// The typing limit of a field: typing cannot make the text longer than the
// limit, but a longer text the program put there stays whole and may still
// be shortened or edited without growing. (While a change is validated the
// edit already holds the new text, so the length before it is kept here.)
class TTypingLimit : public QValidator {
public:
    TTypingLimit(QLineEdit* edit, int limit) : QValidator(edit), FLimit(limit)
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { FBefore = CharCount(text); });
    }
    // A text the program is about to put into the field.
    void Allow(const QString& text) { FBefore = CharCount(text); }
    State validate(QString& input, int&) const override
    {
        const qsizetype n = CharCount(input);
        return n <= FLimit || n <= FBefore ? Acceptable : Invalid;
    }

private:
    int FLimit;
    qsizetype FBefore = 0;
};

TAddPage::TAddPage(TAppState& state, IPageHost& host) : TPage(state, host, ctl::AddPage)
{
    for (int f = 0; f < EntryFieldCount; ++f) {
        const TFieldDef& d = Fields[f];
        FEdits[f] = AddEdit(this, d.Edit);
        FLimits[f] = new TTypingLimit(FEdits[f], EntryFieldLimit[f]);
        FEdits[f]->setValidator(FLimits[f]);
        QLabel* l = AddLabel(this, {d.Label, 9, d.Edit.Y + 3, d.Bold});
        l->setObjectName(QString::fromLatin1(d.LabelName));
        FLabels[FieldLabel[f]] = l;
    }
    // A font wider than the design's moves the fields right of their
    // labels (the long ones keep their right edge); the note beside the info
    // field keeps its 8-pixel distance to it.
    TLabelledControl column[EntryFieldCount];
    for (int f = 0; f < EntryFieldCount; ++f)
        column[f] = {FLabels[FieldLabel[f]], FEdits[f], Fields[f].Edit.Width > 200};
    KeepClearOfLabels(column);
    const int noteX = FEdits[efAdd]->geometry().right() + 1 + 8;
    FLabels[4] = AddLabel(this, {QT_TRANSLATE_NOOP("Zarlo", "(by default song duration)"), noteX, 83});
    FLabels[4]->setObjectName(QString::fromLatin1(ctl::EntryLabels[4]));
    AddButtons<TAddPage>(this, Buttons);
    SetEntryLayout(S.Entry.Layout);
}

void TAddPage::SetEntryLayout(TEntryLayout layout)
{
    const TEntryLayoutDef& def = EntryLayouts[layout];
    for (int i = 0; i < EntryLabelCount; ++i) {
        QPalette pal = FLabels[i]->palette();
        pal.setColor(QPalette::WindowText, def.LabelBlack[i] ? QColor(Qt::black) : GreyLabel);
        FLabels[i]->setPalette(pal);
    }
    for (int f = 0; f < EntryFieldCount; ++f) {
        QLineEdit* e = FEdits[f];
        e->setReadOnly(!def.Editable[f]);
        e->setFocusPolicy(def.Editable[f] ? Qt::StrongFocus : Qt::NoFocus);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, def.Editable[f] ? QColor(Qt::white) : skin::PageColour);
        pal.setColor(QPalette::Text, Qt::black);
        e->setPalette(pal);
    }
}

void TAddPage::PageShown()
{
    for (int f = 0; f < EntryFieldCount; ++f) {
        const QString text = FromLocal(S.Entry.Field[f]);
        FLimits[f]->Allow(text);
        FEdits[f]->setText(text);
        FEdits[f]->setCursorPosition(0);
    }
    SetEntryLayout(S.Entry.Layout);
    for (int f = 0; f < EntryFieldCount; ++f)
        if (EntryLayouts[S.Entry.Layout].Editable[f]) {
            FEdits[f]->setFocus();
            break;
        }
}

void TAddPage::CommitEntry()
{
    for (int f = 0; f < EntryFieldCount; ++f)
        S.Entry.Field[f] = ToLocal(FEdits[f]->text());
    // One undo step, made at the folder path shown before the commit (edit
    // and move go back to the top level).
    static constexpr TUndoKind Kinds[] = {TUndoKind::Add, TUndoKind::Edit, TUndoKind::Move, TUndoKind::Rename};
    const TUndoKind kind = S.Entry.Mode >= emAdd && S.Entry.Mode <= emRename ? Kinds[S.Entry.Mode] : TUndoKind::Edit;
    // With WRITETAGS an edited entry's title, author and genre also go into
    // its file, as part of the same step.
    const int row = S.Entry.EditedRow;
    const TSongId edited = S.Settings.WriteTags && S.Entry.Mode == emEdit && row >= 0 && row < S.Library.Count()
                               ? S.Library.IdAt(row)
                               : NoSongId;
    ChangeLibrary(kind, [this, edited](TTableChange* change) {
        CommitEntryPage(S.Entry, S.Library, S.FolderPath, change);
        if (const int index = S.Library.IndexOf(edited); index >= 0) {
            const TSong song = S.Library.SongAt(index);
            TTagChanges fields;
            fields.Title = song.Title;
            fields.Author = song.Author;
            fields.Genre = song.Genre;
            auto files = WriteSongFiles(window(), S, Host.Dialogs(), {SongTagWriteOf(song, SongFileOf(S, song), fields)});
            if (files && change)
                change->Attach(std::move(files));
        }
    });
    Host.RefreshView();
    Host.ShowPage(pgBrowse);
}

} // namespace zarlo
