/*
 * Supplies what the window's pages share: the skin's background, controls built from small
 * definitions, guarded handlers and library edits that can be undone. A click on a button or
 * option made here goes through Guard, which passes a failure's text to the host. ChangeLibrary
 * wraps an edit so that its changes reach the history whether it finishes or throws, and then
 * refreshes the window's title mark. Two layout helpers keep labels and controls apart when a font
 * makes the text wider than designed.
 */
#include "app/pages/Page.h"

#include "app/ErrorGuard.h"
#include "platform/Fonts.h"
#include "skin/ImageButton.h"
#include "skin/Skin.h"
#include "skin/SkinWidgets.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace zarlo {

void SetPageBackground(QWidget* w)
{
    w->setAutoFillBackground(true);
    w->setPalette(skin::SkinPalette());
}

void ShowKeysInToolTip(QWidget* control, const QString& keys)
{
    // The hint without keys and the keys shown so far live with the control.
    const char* const hintProperty = "zarloHint";
    const char* const keysProperty = "zarloKeys";
    // Only the first call saves the plain hint; later calls rebuild the tip from it, so keys are
    // not appended to an already extended text. With the hint "Play", adding "Ctrl+P" and then
    // "F5" gives "Play (Ctrl+P, F5)". A tool tip set by other means after the first call is
    // overwritten by the next.
    if (!control->property(hintProperty).isValid())
        control->setProperty(hintProperty, control->toolTip());
    QStringList shown = control->property(keysProperty).toStringList();
    shown << keys;
    control->setProperty(keysProperty, shown);
    control->setToolTip(control->property(hintProperty).toString() + QStringLiteral(" (") +
                        shown.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

QString KeyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

TPage::TPage(TAppState& state, IPageHost& host, const char* name, QWidget* parent) :
    QWidget(parent),
    S(state),
    Host(host)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    SetPageBackground(this);
}

void TPage::Guard(const std::function<void()>& handler)
{
    RunGuarded(handler, [this](const std::string& text) { Host.ReportError(text); });
}

void TPage::ChangeLibrary(TUndoKind kind, const std::function<void(TTableChange*)>& edit)
{
    // A copy, because the edit may change the current folder path.
    const TFolderPath where = S.FolderPath;
    TTableChange change;
    {
        // The inner block ends before the normal Record below, so this handler covers only a
        // failure of edit itself. The change is declared outside the block and so still holds what
        // was noted when the handler runs.
        const TOnFailure keep([&] {
            // Runs while the failure is on its way to the error guard: a
            // failure of its own (no memory left) must not escape.
            S.History.RecordOrClear(kind, where, std::move(change));
            ShowLibraryChanged();
        });
        edit(&change);
    }
    S.History.Record(kind, where, std::move(change));
    ShowLibraryChanged();
}

void TPage::ShowLibraryChanged()
{
    if (QWidget* w = window())
        w->setWindowModified(S.LibraryChanged());
}

QLabel* TPage::AddLabel(QWidget* parent, const TLabelDef& def)
{
    auto* l = new QLabel(QString::fromUtf8(def.Text), parent);
    l->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, def.Bold));
    l->move(def.X, def.Y);
    // The size depends on the font, so this must follow setFont.
    l->adjustSize();
    return l;
}

TLineLabel* TPage::AddLineLabel(QWidget* parent, const TLabelDef& def)
{
    auto* l = new TLineLabel(QString::fromUtf8(def.Text), parent);
    l->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, def.Bold));
    l->move(def.X, def.Y);
    l->adjustSize();
    return l;
}

void TPage::AddLabels(QWidget* parent, std::span<const TLabelDef> defs)
{
    for (const TLabelDef& d : defs)
        AddLabel(parent, d);
}

QLineEdit* TPage::AddEdit(QWidget* parent, const TEditDef& def)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(def.Name));
    e->setGeometry(def.X, def.Y, def.Width, 19);
    e->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    return e;
}

TImageButton* TPage::AddButton(QWidget* parent, const char* name, int x, int y, art::TPicture picture, const char* hint,
                               std::function<void()> handler)
{
    auto* b = new TImageButton(parent, picture, hint ? QString::fromUtf8(hint) : QString());
    b->setObjectName(QString::fromLatin1(name));
    b->move(x, y);
    // Without a handler nothing is connected. CommandDone runs once Guard has returned; options
    // made by AddOption do not call it.
    if (handler)
        connect(b, &TImageButton::clicked, this, [this, h = std::move(handler)] {
            Guard(h);
            Host.CommandDone();
        });
    return b;
}

TOptionImage* TPage::AddOption(QWidget* parent, const char* name, int x, int y, TOptionLook look, bool checked,
                               std::function<void()> handler)
{
    auto* o = new TOptionImage(parent, look, checked);
    o->setObjectName(QString::fromLatin1(name));
    o->move(x, y);
    if (handler)
        connect(o, &TOptionImage::clicked, this, [this, h = std::move(handler)] { Guard(h); });
    return o;
}

void TPage::FitLabelsBeforeControls(std::span<const TLabelledControl> column)
{
    for (const TLabelledControl& c : column) {
        c.Label->setBuddy(c.Control);
        // With a label at 10 and its control at 100, room is 100 - 5 - 10 = 85: a label 120 wide
        // shrinks to 85, one 60 wide is left alone. Negative room becomes a width of 0.
        const int room = c.Control->x() - LabelGap - c.Label->x();
        if (c.Label->width() > room)
            c.Label->resize(std::max(room, 0), c.Label->height());
    }
}

void TPage::KeepClearOfLabels(std::span<const TLabelledControl> column)
{
    // Each label names its control for screen readers.
    for (const TLabelledControl& c : column)
        c.Label->setBuddy(c.Control);
    int shift = 0;
    // Finds the largest overlap in the column, using the width the text needs and not the label's
    // present width. A label at 10 needing 92 pixels, with its control at 100, gives 10 + 92 + 5 -
    // 100 = 7. Controls already clear give zero or less and do not count.
    for (const TLabelledControl& c : column)
        shift = std::max(shift, c.Label->x() + c.Label->sizeHint().width() + LabelGap - c.Control->x());
    if (shift == 0)
        return;
    for (const TLabelledControl& c : column) {
        // With a shift of 7, a control at 100 that is 200 wide becomes 193 wide at 107, so its
        // right edge stays at 300.
        if (c.KeepRightEdge)
            c.Control->setGeometry(c.Control->x() + shift, c.Control->y(), c.Control->width() - shift,
                                   c.Control->height());
        else
            c.Control->move(c.Control->x() + shift, c.Control->y());
    }
}

} // namespace zarlo
