// The program as a media player on the desktop's session bus, so media keys,
// the desktop's sound menu and other programs can control it: the standard
// interfaces org.mpris.MediaPlayer2 (the program) and
// org.mpris.MediaPlayer2.Player (playback) at /org/mpris/MediaPlayer2, under
// the bus name org.mpris.MediaPlayer2.zarlo.
//
// Everything reaches the player through IPlayerControls, the panel's own
// buttons and sliders, so a command from the bus has the same effect as the
// click. Calls arrive on the user-interface thread. Without a session bus
// nothing is offered and nothing is said.
#pragma once

#include "player/PlayerControls.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace zarlo {

class TMprisPlayer;

class TMediaKeys : public QObject {
    Q_OBJECT
public:
    explicit TMediaKeys(IPlayerControls& controls, QObject* parent = nullptr);
    ~TMediaKeys() override;

    // Puts the object on the session bus and takes the bus name (with an
    // instance suffix when another copy of the program holds it). False,
    // quietly, when there is no session bus.
    bool Offer();
    // The bus name taken; empty until Offer succeeded.
    const QString& ServiceName() const noexcept { return FServiceName; }

    // What the Player interface reports, read from the controls.
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    QDBusObjectPath TrackId() const;
    qlonglong PositionUs() const;
    double Volume() const;
    bool CanSeek() const;

    // Compares what the interfaces report with what was last announced and
    // announces the changes (PropertiesChanged). Runs on a short tick while
    // offered and after every command from the bus.
    void CheckChanges();

    IPlayerControls& Controls;
    TMprisPlayer* Player = nullptr;

signals:
    // The changed properties of an interface, as announced on the bus.
    void Announced(const QString& interfaceName, const QVariantMap& changed);

private:
    QVariantMap Snapshot() const;

    QVariantMap FAnnounced;
    QTimer FTick;
    QString FServiceName;
};

// org.mpris.MediaPlayer2: the program.
class TMprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit TMprisRoot(TMediaKeys& keys);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Zarlo"); }
    QString DesktopEntry() const { return QStringLiteral("zarlo"); }
    // Nothing is opened from outside: songs come from the library.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    TMediaKeys& K;
};

// org.mpris.MediaPlayer2.Player: playback. Positions in microseconds.
class TMprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit TMprisPlayer(TMediaKeys& keys);

    QString PlaybackStatus() const { return K.PlaybackStatus(); }
    // Songs play at their own speed only.
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    QVariantMap Metadata() const { return K.Metadata(); }
    double Volume() const { return K.Volume(); }
    void SetVolume(double fraction);
    qlonglong Position() const { return K.PositionUs(); }
    bool CanGoNext() const { return K.Controls.ContinuousPlay(); }
    // The song before, or the song open from its start: while one is open.
    bool CanGoPrevious() const { return K.Controls.State() != TPlayState::Stopped; }
    bool CanPlay() const { return K.Controls.HasPlayer(); }
    bool CanPause() const { return K.Controls.HasPlayer(); }
    bool CanSeek() const { return K.CanSeek(); }
    bool CanControl() const { return true; }

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong Position);

private:
    // After a move of the position slider: where the song now stands.
    void MovedTo(qlonglong microseconds);

    TMediaKeys& K;
};

} // namespace zarlo
