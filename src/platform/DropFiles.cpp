#include "platform/DropFiles.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace zarlo {

TDropFiles::TDropFiles(QWidget* dropWindow) : QObject(dropWindow)
{
    dropWindow->setAcceptDrops(true);
    dropWindow->installEventFilter(this);
}

std::vector<std::string> TDropFiles::DroppedPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (auto it = urls.crbegin(); it != urls.crend(); ++it)
        if (it->isLocalFile() && !it->toLocalFile().isEmpty())
            paths.push_back(it->toLocalFile().toLocal8Bit().toStdString());
    return paths;
}

bool TDropFiles::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (FAccept && !DroppedPaths(e->mimeData()).empty()) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        std::vector<std::string> paths = FAccept ? DroppedPaths(e->mimeData()) : std::vector<std::string>();
        if (paths.empty()) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        QTimer::singleShot(0, this, [this, paths = std::move(paths)] {
            if (OnFilesDropped)
                OnFilesDropped(paths);
        });
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}

} // namespace zarlo
