// Progress of long work on the user-interface thread. Nothing shows for
// work that ends within a moment; after that a small window over the parent
// shows "done of all", keeps the windows painted, and, being modal, keeps
// every other command away until the work ends and the object goes. Work
// that may be broken off gets a Cancel button in that window.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstddef>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace zarlo {

class TWorkProgress {
public:
    // caption: what is being done, e.g. "Adding files". total: the count of
    // all steps. cancellable: the window has a Cancel button (and Escape
    // or closing it does the same); the work asks Cancelled after each step.
    TWorkProgress(QWidget* parent, const QString& caption, size_t total, bool cancellable = false);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress&) = delete;
    TWorkProgress& operator=(const TWorkProgress&) = delete;

    // After each step: shows or updates the window when it is time, and
    // then lets the windows paint.
    void Step(size_t done);

    bool Shown() const noexcept { return FDialog != nullptr; }
    // True once the user has pressed Cancel.
    bool Cancelled() const noexcept { return FCancelled; }
    // The text the window shows now ("12 of 1000").
    QString Text() const;

    // How long work runs before the window shows (milliseconds).
    static int ShowAfterMs;
    // The window is updated at most this often (milliseconds): each update
    // lets the event loop run, which costs time of its own.
    static int UpdateEveryMs;

private:
    QWidget* FParent;
    QString FCaption;
    size_t FTotal;
    size_t FDone = 0;
    bool FCancellable;
    bool FCancelled = false;
    QElapsedTimer FClock;
    qint64 FLastUpdate = 0;
    QDialog* FDialog = nullptr;
    QLabel* FLabel = nullptr;
    QProgressBar* FBar = nullptr;
};

} // namespace zarlo
