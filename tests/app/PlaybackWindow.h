// The window tests of playing: the real main window over a library of
// songs at the top level, with the fake or the real decoder module in the
// program's folder.
#pragma once

#include "app/WindowTest.h"
#include "common/TextTable.h"
#include "library/LibraryFile.h"
#include "support/FakeModule.h"

#include <QTest>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace zarlo::test {

struct TSong {
    std::string Title, Path, Mark = "n";
};

inline std::string Fixture(const std::string& name) { return std::string(ZARLO_TEST_DATA) + "/" + name; }

class PlaybackWindowTest : public TWindowTest {
protected:
    TFakeModule Fake; // unloaded after the window
    TFakeScript* S = nullptr;

    ~PlaybackWindowTest() override { Window.reset(); }

    // The fake module in the program's folder, its script reset: nothing
    // open, songs of 2 s.
    void UseFakeModule(const std::string& built = "fake_module.esp")
    {
        ASSERT_TRUE(Fake.Install(Path("elamp.esp"), built)) << Fake.Error();
        S = &Fake.Script();
        S->results["ESGetPlayerMode"] = esModeClosed;
        S->results["ESGetSize"] = 2000;
    }
    // Starts the window over a library of songs at the top level; the
    // built-in player is on unless settings lines say otherwise.
    TMainWindow& Start(const std::vector<TSong>& songs, const std::vector<std::string>& settings = {})
    {
        TLibrary t;
        for (const TSong& s : songs) {
            const int r = AppendEntry(t);
            t.SetText(r, lcTitle, s.Title);
            t.SetText(r, lcPath, s.Path);
            t.SetText(r, lcMark, s.Mark);
        }
        SaveLibrary(t, Path("songs.zlb"));
        std::map<std::string, std::string> keys{
            {"AUTOLOAD", "True"}, {"LASTLIB", Path("songs.zlb")}, {"OWNER", "True"}, {"DEFAULTPLAYER", "True"}};
        for (const std::string& l : settings)
            keys[l.substr(0, l.find('='))] = l.substr(l.find('=') + 1);
        std::string ini = "[ZARLO]\r\n";
        for (const auto& [key, value] : keys)
            ini += key + "=" + value + "\r\n";
        std::ofstream(Path("zarlo.ini"), std::ios::binary) << ini;
        Create();
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        return *Window;
    }
    void Click(const char* name)
    {
        QWidget* w = Window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
    }
    std::vector<std::string> Played() const { return S->PlayedInputs(); }
    bool Shown(const char* name) const { return Window->findChild<QWidget*>(QString::fromLatin1(name))->isVisible(); }
};

} // namespace zarlo::test
