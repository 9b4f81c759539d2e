#include "library/ui/SongDetailsBox.h"

#include <QPainter>

namespace zarlo {

TSongDetailsBox::TSongDetailsBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mInfo"));
    resize(BoxWidth, BoxHeight);
    // The pointer never rests on it: moves over it still belong to what lies
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TSongDetailsBox::SetLines(const QStringList& lines)
{
    FLines = lines;
    update();
}

void TSongDetailsBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1)); // flat, one-pixel border
    const int inner = width() - 4;
    for (int i = 0; i < FLines.size(); ++i) {
        const QRect line(2, 2 + i * ItemHeight, inner, ItemHeight);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(FLines[i], Qt::ElideRight, inner));
    }
}

} // namespace zarlo
