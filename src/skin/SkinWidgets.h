// Small painted controls of the window: the background picture that moves
// the window when dragged, the stripes behind the Browse list, and the folder
// panels above it.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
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
// rows' alternating colours go on below the last row.
class TStripes : public QWidget {
public:
    explicit TStripes(QWidget* parent);
    // Band 0 takes the lighter colour when firstLight is set.
    void SetFirstLight(bool firstLight);
    bool FirstLight() const noexcept { return FFirstLight; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool FFirstLight = true;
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
