// Progress of long work on the user-interface thread. Nothing shows for
// work that ends within a moment; after that a small window over the parent
// shows "done of all", keeps the windows painted, and, being modal, keeps
// every other command away until the work ends and the object goes.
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
    // all steps.
    TWorkProgress(QWidget* parent, const QString& caption, size_t total);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress&) = delete;
    TWorkProgress& operator=(const TWorkProgress&) = delete;

    // After each step: shows or updates the window when it is time, and
    // then lets the windows paint.
    void Step(size_t done);

    bool Shown() const noexcept { return FDialog != nullptr; }
    // The text the window shows now ("12 of 1000").
    QString Text() const;

    // How long work runs before the window shows (milliseconds).
    static int ShowAfterMs;

private:
    QWidget* FParent;
    QString FCaption;
    size_t FTotal;
    size_t FDone = 0;
    QElapsedTimer FClock;
    qint64 FLastUpdate = 0;
    QDialog* FDialog = nullptr;
    QLabel* FLabel = nullptr;
    QProgressBar* FBar = nullptr;
};

} // namespace zarlo
