// A drop target for files from a file manager: it makes a widget accept
// drags of local files (text/uri-list), can be switched on and off, and
// after each drop hands over the full paths, the last reported path first.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace zarlo {

class TDropFiles : public QObject {
    Q_OBJECT
public:
    // Registers dropWindow (and the children that take no drops themselves)
    // as the target. Accepting is on.
    explicit TDropFiles(QWidget* dropWindow);

    bool Accept() const noexcept { return FAccept; }
    void SetAccept(bool on) noexcept { FAccept = on; }

    // Called with the dropped paths once the drop has finished (from the
    // event loop, not inside the drop event, so the file manager is not kept
    // waiting by a long import).
    std::function<void(const std::vector<std::string>&)> OnFilesDropped;

    // The local files of a drag's data as full paths (the names' own bytes,
    // also where they are no UTF-8), in the reverse of the order the data
    // lists them; other addresses are left out.
    static std::vector<std::string> DroppedPaths(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FAccept = true;
};

} // namespace zarlo
