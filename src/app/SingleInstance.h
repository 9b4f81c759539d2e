// One window per user session: the first start of the program takes the
// bus name org.zarlo.Zarlo on the session bus and answers at
// /org/zarlo/Zarlo (interface org.zarlo.Zarlo.Files); a later start hands its
// files to it and ends. Without a session bus every start has its own window.
//
// The files go as the bytes of their names, OpenPaths(aay): a file name
// need not be UTF-8 text. Open(as) stays for a peer that names files as
// text (and is what a later start falls back to when the first start does
// not know OpenPaths).
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QStringList>

namespace zarlo {

class TSingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.zarlo.Zarlo.Files")
public:
    enum class TRole {
        First,      // the name is ours: open a window, take Open calls
        HandedOver, // another start has the name and took the files: end
        Alone,      // no session bus, or the holder did not answer: own window
    };

    TSingleInstance();

    // Offers the Open calls and tries to take the bus name; when another
    // start holds it, hands the files to it (absolute paths, as bytes).
    TRole Claim(const QByteArrayList& files);

public slots:
    // Called over the bus by a later start. Answers at once; the files are
    // opened from the event loop, so a question the window asks does not
    // keep the caller waiting.
    Q_SCRIPTABLE void OpenPaths(const QByteArrayList& paths);
    // The same for names given as text (in the system's encoding of names).
    Q_SCRIPTABLE void Open(const QStringList& files);

signals:
    void FilesGiven(const QByteArrayList& paths);
};

} // namespace zarlo
