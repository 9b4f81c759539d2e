// The base of the window tests: the real TMainWindow in a private program folder
// (no decoder module, no settings file unless a test writes one), its
// dialogs answered by TFakeDialogs, and clicks on its controls.
#pragma once

#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/pages/PlayerPanel.h"
#include "library/ui/BrowseList.h"
#include "skin/ImageButton.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace zarlo::test {

class TWindowTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TFakeDialogs Dialogs;
    std::unique_ptr<TMainWindow> Window;

    std::string Folder() const { return Dir.path().toStdString() + "/"; }
    std::string Path(const std::string& name) const { return Folder() + name; }
    std::string Ini() const { return Path("zarlo.ini"); }

    // Runs the start-up steps; the window is not shown yet.
    TMainWindow& Create()
    {
        Window = std::make_unique<TMainWindow>(TStartOptions{Folder(), &Dialogs});
        return *Window;
    }
    // Shows the window and lets its start-up messages through.
    TMainWindow& Show()
    {
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        QCoreApplication::processEvents();
        return *Window;
    }
    void Click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    }
    void ClickButton(const char* name) { Click(Window->Button(QString::fromLatin1(name))); }
    TPlayerPanel& Panel() const { return *Window->findChild<TPlayerPanel*>(); }
    // A left double-click on a row of the Browse list, as a user opens it.
    void DoubleClickRow(int row)
    {
        TBrowseList* list = Window->List();
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Drops the addresses on the page area at a point of the window, the
    // way the window system delivers it: to the widget there, or the
    // nearest one above it that takes drops. Returns whether the drag was
    // accepted.
    bool DropUrlsAt(QPoint windowPos, const QList<QUrl>& urls)
    {
        QWidget* target = Window->childAt(windowPos);
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        if (!target)
            return false;
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->mapFrom(Window.get(), windowPos);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents(); // the import runs once the drop has finished
        return drop.isAccepted();
    }
};

} // namespace zarlo::test
