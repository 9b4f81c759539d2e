#include "platform/DropFiles.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace zarlo {

// The widget becomes the QObject parent and therefore deletes this filter along with itself.
TDropFiles::TDropFiles(QWidget* dropWindow) : QObject(dropWindow)
{
    dropWindow->setAcceptDrops(true);
    dropWindow->installEventFilter(this);
}

namespace {

// The local path of a file address as the bytes of its name. On Linux a
// file name is bytes, not text: an address carries bytes that are no UTF-8
// (an old archive's Latin-1 names) percent-encoded, and decoding them as
// text would put a replacement mark in place of the real bytes.
std::string LocalPathBytes(const QUrl& url)
{
#ifdef _WIN32
    return url.toLocalFile().toLocal8Bit().toStdString();
#else
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
#endif
}

} // namespace

std::vector<std::string> TDropFiles::DroppedPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (auto it = urls.crbegin(); it != urls.crend(); ++it)
        if (it->isLocalFile() && !it->toLocalFile().isEmpty())
            paths.push_back(LocalPathBytes(*it));
    return paths;
}

bool TDropFiles::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
        // both cases.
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
        // The lambda owns its paths because the event's data is gone by then. With this as
        // context, the call is dropped if the object dies first.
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
