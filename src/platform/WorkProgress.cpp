#include "platform/WorkProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <climits>
#include <future>

namespace zarlo {

int TWorkProgress::ShowAfterMs = 400;
int TWorkProgress::UpdateEveryMs = 50;

namespace {

// Neither Escape nor the close button ends the window; it goes when the
// work ends. Where the work may be broken off, both ask for that as the
// Cancel button does.
class TProgressDialog : public QDialog {
public:
    TProgressDialog(QWidget* parent, Qt::WindowFlags flags, bool* cancelled) :
        QDialog(parent, flags),
        FCancelled(cancelled)
    {
    }
    void reject() override
    {
        if (FCancelled)
            *FCancelled = true;
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        reject();
    }

private:
    bool* FCancelled;
};

} // namespace

TWorkProgress::TWorkProgress(QWidget* parent, const QString& caption, size_t total, bool cancellable) :
    FParent(parent),
    FCaption(caption),
    FTotal(total),
    FCancellable(cancellable)
{
    FClock.start();
}

TWorkProgress::~TWorkProgress() { delete FDialog; }

QString TWorkProgress::Text() const
{
    if (FTotal == Uncounted)
        return QStringLiteral("%1 found").arg(FDone);
    return QStringLiteral("%1 of %2").arg(FDone).arg(FTotal);
}

void TWorkProgress::ShowWindow()
{
    FDialog = new TProgressDialog(FParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                                  FCancellable ? &FCancelled : nullptr);
    FDialog->setObjectName(QStringLiteral("WorkProgress"));
    FDialog->setWindowTitle(FCaption);
    FDialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(FDialog);
    FLabel = new QLabel(FDialog);
    FLabel->setTextFormat(Qt::PlainText);
    FBar = new QProgressBar(FDialog);
    FBar->setTextVisible(false);
    layout->addWidget(FLabel);
    layout->addWidget(FBar);
    if (FCancellable) {
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), FDialog);
        cancel->setObjectName(QStringLiteral("WorkProgressCancel"));
        QObject::connect(cancel, &QPushButton::clicked, FDialog, &QDialog::reject);
        layout->addWidget(cancel, 0, Qt::AlignRight);
    }
    FDialog->setFixedWidth(260);
    ShowCaption();
    FDialog->show();
}

void TWorkProgress::ShowDone()
{
    FLastUpdate = FClock.elapsed();
    FLabel->setText(FCaption + QStringLiteral(": ") + Text());
    if (FTotal != Uncounted)
        FBar->setValue(static_cast<int>(std::min<size_t>(FDone, INT_MAX)));
}

void TWorkProgress::Restart(const QString& caption, size_t total)
{
    FCaption = caption;
    FTotal = total;
    FDone = 0;
    if (FDialog)
        ShowCaption();
}

void TWorkProgress::ShowCaption()
{
    FDialog->setWindowTitle(FCaption);
    // A busy bar for a count without a total.
    FBar->setRange(0, FTotal == Uncounted ? 0 : static_cast<int>(std::min<size_t>(FTotal, INT_MAX)));
    ShowDone();
}

void TWorkProgress::Step(size_t done)
{
    FDone = done;
    const qint64 now = FClock.elapsed();
    if (!FDialog) {
        if (now < ShowAfterMs) {
            // No window yet to keep the user's commands away: paint, timer
            // and window-system events run, input waits for the end.
            if (now - FLastUpdate >= UpdateEveryMs) {
                FLastUpdate = now;
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            return;
        }
        ShowWindow();
        FLastUpdate = -UpdateEveryMs;
    }
    if (now - FLastUpdate < UpdateEveryMs && done != FTotal)
        return;
    ShowDone();
    // Input for the blocked windows is dropped by the modal window; paint
    // and window-system events run.
    QCoreApplication::processEvents();
}

void TWorkProgress::RunOnThread(const std::function<void()>& work, const std::function<size_t()>& found,
                                const std::function<void()>& stop)
{
    using std::chrono::milliseconds;
    std::future<void> running = std::async(std::launch::async, work);
    // Leaving early (no memory for the window) still stops the work
    // before the future's end waits for it.
    struct TStopOnUnwind {
        const std::function<void()>& Stop;
        int Uncaught = std::uncaught_exceptions();
        ~TStopOnUnwind()
        {
            if (std::uncaught_exceptions() > Uncaught)
                Stop();
        }
    } stopOnUnwind{stop};
    const auto ended = [&running](milliseconds wait) { return running.wait_for(wait) == std::future_status::ready; };
    // Work that ends within a moment shows nothing, as for Step; until the
    // window shows, every event but the user's input runs meanwhile.
    if (!ended(milliseconds(QuickWorkMs))) {
        if (!FDialog)
            RunEventsUntil(QEventLoop::ExcludeUserInputEvents,
                           [&] { return ended(milliseconds(0)) || FClock.elapsed() >= ShowAfterMs; });
        if (!ended(milliseconds(0)))
            ShowWhileRunning(ended, found, stop);
    }
    running.get();
}

void TWorkProgress::ShowWhileRunning(const std::function<bool(std::chrono::milliseconds)>& ended,
                                     const std::function<size_t()>& found, const std::function<void()>& stop)
{
    using std::chrono::milliseconds;
    FDone = found();
    if (!FDialog)
        ShowWindow();
    ShowDone();
    bool stopAsked = false;
    RunEventsUntil(QEventLoop::AllEvents, [&] {
        if (FCancelled && !stopAsked) {
            stopAsked = true;
            stop();
        }
        if (ended(milliseconds(0)))
            return true;
        FDone = found();
        if (FClock.elapsed() - FLastUpdate >= UpdateEveryMs)
            ShowDone();
        return false;
    });
}

void TWorkProgress::RunEventsUntil(QEventLoop::ProcessEventsFlags flags, const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer look;
    // Often enough for a Cancel to take effect at once, while the count is
    // shown at the pace of Step.
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    look.start();
    loop.exec(flags);
}

} // namespace zarlo
