// A cover picture on a page: the image the loader made for this place, or
// the placeholder. It takes no mouse or keyboard input.
#pragma once

#include <QImage>
#include <QWidget>

namespace zarlo {

class TCoverView : public QWidget {
public:
    explicit TCoverView(QWidget* parent);

    // The picture to show (made at this place's size times the device
    // pixel ratio); a null image shows the placeholder.
    void SetImage(const QImage& image);
    const QImage& Image() const noexcept { return FImage; }
    // The device pixels a picture for this place should have.
    QSize DeviceSize() const;
    // Framed: a one-pixel black border around the picture, as the song
    // details box has.
    void SetFramed(bool framed);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRect PictureRect() const;

    QImage FImage;
    bool FFramed = false;
};

} // namespace zarlo
