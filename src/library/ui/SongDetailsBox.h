// mInfo: the small white box of song details that the Browse list shows
// below a song's row while the pointer rests on the song's icon. A flat list
// of lines, 13 pixels each, 121 x 57 pixels in all, or more where the lines
// need it.
#pragma once

#include <QStringList>
#include <QWidget>

namespace zarlo {

class TSongDetailsBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int BoxWidth = 121, BoxHeight = 57, ItemHeight = 13;
    // Pixels between the box's edge and its text on each side (the border
    // is one of them).
    static constexpr int TextInset = 2;

    explicit TSongDetailsBox(QWidget* parent);
    void SetLines(const QStringList& lines);
    const QStringList& Lines() const noexcept { return FLines; }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    void FitToLines();

    QStringList FLines;
};

} // namespace zarlo
