// The window's picture controls: image buttons with a pressed look, option
// images that are checked or not, and plain click areas without a picture
// (the title-strip buttons). Each is reached with Tab (a click does not take
// the keyboard focus from where it is), shows the focus mark while it has the
// focus, is pressed with Space or Enter, and tells screen readers its name,
// role and action (see SkinAccessibility.h).
#pragma once

#include "skin/Artwork.h"

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace zarlo {

// The focus mark of the skin: a frame of dots in the dark row colour on
// white, inset pixels inside the edge of a control's rectangle.
void PaintFocusMark(QPainter& p, const QRect& rect, int inset);

// Space, Enter and Return: the keys that press a focused picture control.
bool IsPressKey(int key) noexcept;

// A 20 by 20 button showing its picture, pressed in while a mouse button is
// held on it. A left press and release over the button emits clicked()
// before the normal look comes back, so a button whose action opens a dialog
// stays pressed until the dialog is closed. Its accessible name is its hint,
// or the name of its picture for the hintless OK, Cancel and Back.
class TImageButton : public QWidget {
    Q_OBJECT
public:
    TImageButton(QWidget* parent, art::TPicture picture, const QString& hint = {});
    art::TPicture Picture() const noexcept { return FPicture; }
    // True while the pressed look is shown.
    bool Pressed() const noexcept { return FPressed; }
    // The keyboard modifiers held at the release of the last click (Shift
    // with a click asks some buttons for a variant of their command).
    Qt::KeyboardModifiers ClickModifiers() const noexcept { return FClickModifiers; }
    // A click without the mouse (a key, a screen reader's press action):
    // the pressed look while clicked() runs, with these modifiers.
    void Press(Qt::KeyboardModifiers modifiers = {});

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    art::TPicture FPicture;
    bool FPressed = false;
    bool FLeftDown = false;
    Qt::KeyboardModifiers FClickModifiers;
};

// How an option image looks: a box that is ticked or empty (an option on its
// own), or a circle that is filled or empty (one entry of a group).
enum class TOptionLook { TickBox, Round };

// A 16 by 16 option image, checked or not. A click only emits clicked(); its
// owner decides the new state (an option toggles, a group moves its choice).
// Disabled, it is drawn faded and takes no clicks.
class TOptionImage : public QWidget {
    Q_OBJECT
public:
    TOptionImage(QWidget* parent, TOptionLook look, bool checked = false);
    TOptionLook Look() const noexcept { return FLook; }
    bool Checked() const noexcept { return FChecked; }
    // Sets the state and redraws; screen readers hear of a change.
    void SetChecked(bool checked);
    // The symbol shown for the look and state.
    art::TSymbol Symbol() const noexcept;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    TOptionLook FLook;
    bool FChecked;
    bool FLeftDown = false;
};

// An invisible clickable area (the help, minimise and close marks are part of
// the background picture; these lie over them). Its accessible name is its
// hint.
class TClickArea : public QWidget {
    Q_OBJECT
public:
    TClickArea(QWidget* parent, const QRect& geometry, const QString& hint = {});
    // A picture drawn at the top left (none: the area stays invisible).
    void SetPicture(const QPixmap& picture);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    bool FLeftDown = false;
    QPixmap FPicture;
};

} // namespace zarlo
