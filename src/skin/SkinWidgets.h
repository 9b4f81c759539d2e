// Small painted controls of the window: the background picture that moves
// the window when dragged, the stripes behind the Browse list, and the folder
// panels above it.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

namespace zarlo {

// iMain: the window's background picture, painted only inside the window's
// shape where the window is translucent (Wayland). A press on it moves the
// window: through the window system's move where it offers one (the
// compositor's move on Wayland), else by following the mouse until the
// button is released.
class TBackground : public QWidget {
public:
    explicit TBackground(QWidget* parent);
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const noexcept { return FPicture; }
    QPixmap& Picture() noexcept { return FPicture; }
    // True while the window follows the mouse (no system move available).
    bool FollowingMouse() const noexcept { return FFollowing; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPixmap FPicture;
    bool FFollowing = false;
    QPoint FGrabOffset;
};

// The stripes: bands of one list row's height behind the Browse list, so the
// rows' alternating colours go on below the last row. Over them, a hint
// (how to begin, while the library is empty) may be written in the middle.
class TStripes : public QWidget {
public:
    explicit TStripes(QWidget* parent);
    // Band 0 takes the lighter colour when firstLight is set.
    void SetFirstLight(bool firstLight);
    bool FirstLight() const noexcept { return FFirstLight; }
    // The hint written over the stripes; empty: none.
    void SetHint(const QString& hint);
    const QString& Hint() const noexcept { return FHint; }
    // Where the hint is written, in the stripes' coordinates.
    QRect HintRect() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool FFirstLight = true;
    QString FHint;
};

// A one-line text label that never shows a text cut off: a text wider than
// the label ends in an ellipsis, and resting the pointer on it shows the
// text whole in a tool tip. A text that fits is drawn as a QLabel draws it.
// text() and the accessible name stay the whole text.
class TLineLabel : public QLabel {
public:
    explicit TLineLabel(const QString& text, QWidget* parent);
    // True when the text is wider than the label.
    bool Cut() const;
    // The text as it is drawn: whole, or shortened with an ellipsis.
    QString ShownText() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// Folder1..Folder3: a flat panel with a bold caption; a double-click calls
// OnDoubleClick.
class TFolderPanel : public QLabel {
public:
    explicit TFolderPanel(QWidget* parent);
    std::function<void()> OnDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

} // namespace zarlo
