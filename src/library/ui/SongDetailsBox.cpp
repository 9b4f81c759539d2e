#include "library/ui/SongDetailsBox.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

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
    FitToLines();
    update();
}

void TSongDetailsBox::FitToLines()
{
    // At least the designed size; wider and taller from its top left corner
    // when a line or the count of lines needs it, so every line shows whole.
    // Measured in the font the box paints with: the one it has once
    // polished (the window's font may reach it only then).
    ensurePolished();
    // Fractional widths, rounded up: the elision below compares them so.
    const QFontMetricsF metrics(font());
    int widest = 0;
    for (const QString& l : FLines)
        widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(l))));
    resize(std::max<int>(BoxWidth, widest + 2 * TextInset),
           std::max<int>(BoxHeight, static_cast<int>(FLines.size()) * ItemHeight + 2 * TextInset));
}

void TSongDetailsBox::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        FitToLines();
}

void TSongDetailsBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1)); // flat, one-pixel border
    const int inner = width() - 2 * TextInset;
    for (int i = 0; i < FLines.size(); ++i) {
        const QRect line(TextInset, TextInset + i * ItemHeight, inner, ItemHeight);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(FLines[i], Qt::ElideRight, inner));
    }
}

} // namespace zarlo
