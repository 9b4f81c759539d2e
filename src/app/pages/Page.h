// The base of the window's pages: a page knows the shared state and the
// window's host interface, and builds its controls from small tables. Every
// handler a table names runs through the error guard.
#pragma once

#include "app/AppState.h"
#include "app/PageHost.h"
#include "skin/Artwork.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <span>
#include <string>

class QKeySequence;
class QLabel;
class QLineEdit;

namespace zarlo {

class TImageButton;
class TLineLabel;
class TOptionImage;
enum class TOptionLook;

// A text label of a page: its text, place, and whether it is bold.
struct TLabelDef {
    const char* Text;
    int X, Y;
    bool Bold = false;
};

// An edit of a page: its name, place and width.
struct TEditDef {
    const char* Name;
    int X, Y, Width;
};

// An option picture with its label: name, label text, the label's place and
// the picture's place.
struct TOptionDef {
    const char* Name;
    const char* Label;
    int LabelX, LabelY, X, Y;
};

// An image button: its name, place, picture, hint and handler (none: the
// button is shown and pressed but does nothing yet).
template <class TOwner>
struct TButtonDef {
    const char* Name;
    int X, Y;
    art::TPicture Picture;
    const char* Hint;
    void (TOwner::*Handler)() = nullptr;
};

class TPage : public QWidget {
    Q_OBJECT
public:
    TPage(TAppState& state, IPageHost& host, const char* name, QWidget* parent = nullptr);

    // Called each time the Notebook brings this page to the front.
    virtual void PageShown() {}
    // Cancel or back: the Browse page.
    void BackToBrowse() { Host.ShowPage(pgBrowse); }

    QString FromLocal(const std::string& s) const { return QString::fromLocal8Bit(s); }
    std::string ToLocal(const QString& s) const { return s.toLocal8Bit().toStdString(); }

protected:
    // Runs a handler through the error guard; failures reach the host.
    void Guard(const std::function<void()>& handler);
    // Runs edit, which changes the library and notes what it alters in the
    // change it is given, and keeps that as one undo step made at the folder
    // path current before it; also when edit stops partway by an exception
    // (what it changed up to there is one step). Shows the "changed" state.
    void ChangeLibrary(TUndoKind kind, const std::function<void(TTableChange*)>& edit);
    // The window's title mark after the library's "changed" state.
    void ShowLibraryChanged();

    QLabel* AddLabel(QWidget* parent, const TLabelDef& def);
    void AddLabels(QWidget* parent, std::span<const TLabelDef> defs);
    QLineEdit* AddEdit(QWidget* parent, const TEditDef& def);
    TImageButton* AddButton(QWidget* parent, const char* name, int x, int y, art::TPicture picture, const char* hint,
                            std::function<void()> handler);
    TOptionImage* AddOption(QWidget* parent, const char* name, int x, int y, TOptionLook look, bool checked,
                            std::function<void()> handler);

    template <class TOwner>
    void AddButtons(QWidget* parent, std::span<const TButtonDef<TOwner>> defs)
    {
        auto* owner = static_cast<TOwner*>(this);
        for (const TButtonDef<TOwner>& d : defs) {
            std::function<void()> handler;
            if (d.Handler)
                handler = [owner, h = d.Handler] { (owner->*h)(); };
            AddButton(parent, d.Name, d.X, d.Y, d.Picture, d.Hint, std::move(handler));
        }
    }

    // A label and the control it names, on one line of a page.
    // KeepRightEdge: the control gets narrower instead of moving its right
    // edge (a long edit with a button behind it).
    struct TLabelledControl {
        QLabel* Label;
        QWidget* Control;
        bool KeepRightEdge = false;
    };
    // Moves the controls of one column right, all by the same amount, just
    // far enough that each stands at least LabelGap pixels right of the end
    // of its label, whatever the font's letter widths; controls that are
    // clear already stay where they were designed. Each label becomes the
    // buddy of its control, whose accessible name it so gives.
    static constexpr int LabelGap = 5;
    static void KeepClearOfLabels(std::span<const TLabelledControl> column);
    // The other way for controls whose places are fixed: each label ends at
    // least LabelGap pixels left of its control, and a text too long for
    // that ends in an ellipsis and shows whole in a tool tip (the labels
    // are TLineLabels). Each label becomes the buddy of its control.
    static void FitLabelsBeforeControls(std::span<const TLabelledControl> column);
    // A label that shortens a text too long for its width (see TLineLabel).
    TLineLabel* AddLineLabel(QWidget* parent, const TLabelDef& def);

    TAppState& S;
    IPageHost& Host;
};

// Adds keys that do what the control does to its tool tip, after its hint:
// "Add folder (Ctrl+Shift+O)". Called again, the keys join those shown.
void ShowKeysInToolTip(QWidget* control, const QString& keys);
// A key's text as the desktop writes it ("Ctrl+F").
QString KeyText(const QKeySequence& key);

// Fills a widget's background with the page colour and gives it the skin's
// palette (its children inherit it), whatever the desktop's palette.
void SetPageBackground(QWidget* w);

} // namespace zarlo
