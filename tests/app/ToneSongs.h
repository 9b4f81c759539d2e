// Songs for the real-sound tests: a sine tone made with sox, encoded by lame.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace zarlo::test {

// Runs a program to its end while the window goes on with its events;
// returns its output without the surrounding blanks.
inline std::string RunToEnd(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted(5000)) << program.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000))
        << program.toStdString() << " " << args.join(' ').toStdString();
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput().trimmed().toStdString();
}

// pathWithoutExtension + ".mp3": a stereo 44.1 kHz sine of that many seconds.
inline void MakeToneSong(const std::string& pathWithoutExtension, int hertz, int seconds)
{
    const QString wav = QString::fromStdString(pathWithoutExtension + ".wav");
    RunToEnd(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", wav, "synth", QString::number(seconds), "sine",
                                     QString::number(hertz), "vol", "0.5"});
    RunToEnd(QStringLiteral("lame"),
             {"--quiet", "-b", "128", wav, QString::fromStdString(pathWithoutExtension + ".mp3")});
}

} // namespace zarlo::test
