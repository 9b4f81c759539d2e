// The window's picture controls: image buttons drawn from LoadPic with a
// pressed look, option images drawn from Files whose Tag is their state, and
// plain click areas without a picture (the title-strip buttons).
#pragma once

#include <QPixmap>
#include <QWidget>

namespace zarlo {

// A 20 by 20 button showing LoadPic picture Tag, and Tag + 1 while a mouse
// button is held on it. A left press and release over the button emits
// clicked() before the normal look comes back, so a button whose action opens
// a dialog stays pressed until the dialog is closed.
class TImageButton : public QWidget {
    Q_OBJECT
public:
    TImageButton(QWidget* parent, int tag, const QString& hint = {});
    int Tag() const noexcept { return FTag; }
    bool Pressed() const noexcept { return FPressed; }
    // The LoadPic index now shown.
    int ShownPicture() const noexcept { return FPressed ? FTag + 1 : FTag; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int FTag;
    bool FPressed = false;
    bool FLeftDown = false;
};

// A 16 by 16 option image showing Files picture Tag; Tag is its state
// (3 on, 4 off for options; 5 chosen, 6 not chosen in a group).
class TOptionImage : public QWidget {
    Q_OBJECT
public:
    TOptionImage(QWidget* parent, int state);
    int Tag() const noexcept { return FTag; }
    // Sets the state and redraws the picture of that index.
    void SetTag(int state);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int FTag;
    bool FLeftDown = false;
};

// An invisible clickable area (the help, minimise and close marks are part of
// the background picture; these lie over them).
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
    void paintEvent(QPaintEvent*) override;

private:
    bool FLeftDown = false;
    QPixmap FPicture;
};

} // namespace zarlo
