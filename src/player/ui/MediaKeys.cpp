/*
 * Puts the player on the session bus by translating between bus calls and the panel's controls.
 * Commands enter through the two adaptors, act on Controls, and then have CheckChanges compare a
 * fresh Snapshot with FAnnounced, so that listeners hear of the result at once. Once Offer has
 * succeeded, a timer runs the same comparison, which catches changes made in the panel itself.
 * FServiceName stays empty until that success, and both the destructor and the sending of bus
 * signals depend on it.
 */
#include "player/ui/MediaKeys.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

namespace zarlo {

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString BusName = QStringLiteral("org.mpris.MediaPlayer2.zarlo");

// What the changes are checked for; a property missing here never changes.
const char* const Watched[] = {"PlaybackStatus", "Metadata", "Volume",   "CanGoNext",
                               "CanGoPrevious",  "CanPlay",  "CanPause", "CanSeek"};

} // namespace

TMediaKeys::TMediaKeys(IPlayerControls& controls, QObject* parent) : QObject(parent), Controls(controls)
{
    // The adaptors become children of this object, which deletes them with itself; ExportAdaptors
    // in Offer finds them as its children.
    new TMprisRoot(*this);
    Player = new TMprisPlayer(*this);
    // Snapshot reads its values through Player, so the Player adaptor must exist before this call.
    FAnnounced = Snapshot();
    FTick.setInterval(250);
    connect(&FTick, &QTimer::timeout, this, &TMediaKeys::CheckChanges);
}

TMediaKeys::~TMediaKeys()
{
    // An empty name means Offer never succeeded, so nothing is left registered to take back.
    if (FServiceName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(FServiceName);
    bus.unregisterObject(ObjectPath);
}

bool TMediaKeys::Offer()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object goes up before the name is taken, so a program that sees the name appear already
    // finds something answering at the path.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    // A second copy of the program takes a name of its own.
    QString name = BusName;
    if (!bus.registerService(name)) {
        name = BusName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            // Takes the object back, so a failed Offer leaves nothing exported.
            bus.unregisterObject(ObjectPath);
            return false;
        }
    }
    FServiceName = name;
    // Starts from the state at this moment: changes since construction are not sent as news,
    // because a newly arriving listener reads the current values itself.
    FAnnounced = Snapshot();
    FTick.start();
    return true;
}

// ---------------------------------------------------------------------------
// What the interfaces report

QString TMediaKeys::PlaybackStatus() const
{
    switch (Controls.State()) {
    case TPlayState::Playing: return QStringLiteral("Playing");
    case TPlayState::Paused: return QStringLiteral("Paused");
    case TPlayState::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

QDBusObjectPath TMediaKeys::TrackId() const
{
    if (Controls.State() == TPlayState::Stopped)
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Song number 12 gives "/org/zarlo/track/12". SetPosition compares a request's id with this
    // one to notice that the song has changed.
    return QDBusObjectPath(QStringLiteral("/org/zarlo/track/%1").arg(Controls.Song().Number));
}

QVariantMap TMediaKeys::Metadata() const
{
    // No song open: nothing to describe.
    if (Controls.State() == TPlayState::Stopped)
        return {};
    const TSongShown song = Controls.Song();
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId()));
    // Milliseconds become microseconds. The value is widened before multiplying, because one hour
    // is 3,600,000,000 microseconds and does not fit a 32-bit int.
    m.insert(QStringLiteral("mpris:length"), qlonglong(song.LengthMs) * 1000);
    m.insert(QStringLiteral("xesam:title"), QString::fromLocal8Bit(song.Title));
    // An artist goes out as a list of strings even for one name, as the metadata format defines
    // it; an empty field is left out instead of sent blank.
    if (!song.Author.empty())
        m.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromLocal8Bit(song.Author)});
    const auto text = [&m](const char* key, const std::string& value) {
        if (!value.empty())
            m.insert(QString::fromLatin1(key), QString::fromLocal8Bit(value));
    };
    text("xesam:album", song.Album);
    if (!song.AlbumArtist.empty())
        m.insert(QStringLiteral("xesam:albumArtist"), QStringList{QString::fromLocal8Bit(song.AlbumArtist)});
    if (!song.Genre.empty())
        m.insert(QStringLiteral("xesam:genre"), QStringList{QString::fromLocal8Bit(song.Genre)});
    if (song.Track > 0)
        m.insert(QStringLiteral("xesam:trackNumber"), song.Track);
    if (song.Disc > 0)
        m.insert(QStringLiteral("xesam:discNumber"), song.Disc);
    if (!song.Path.empty())
        m.insert(QStringLiteral("xesam:url"),
                 QString::fromLatin1(QUrl::fromLocalFile(QString::fromLocal8Bit(song.Path)).toEncoded()));
    if (const std::string cover = Controls.CoverFile(); !cover.empty())
        m.insert(QStringLiteral("mpris:artUrl"),
                 QString::fromLatin1(QUrl::fromLocalFile(QString::fromLocal8Bit(cover)).toEncoded()));
    return m;
}

qlonglong TMediaKeys::PositionUs() const
{
    if (Controls.State() == TPlayState::Stopped)
        return 0;
    // A negative position is reported as 0, which also lets Seek rely on a position that is never
    // below zero.
    return qMax<qlonglong>(0, Controls.PositionMs()) * 1000;
}

double TMediaKeys::Volume() const { return VolumeFraction(Controls.Volume()); }

bool TMediaKeys::CanSeek() const { return Controls.State() != TPlayState::Stopped && Controls.CanMove(); }

// Reads each watched property by name through the Player adaptor, so a name in Watched must match
// a Q_PROPERTY of TMprisPlayer exactly. Position is not watched: its steady advance would count as
// a change on every tick, and jumps are told by Seeked instead.
QVariantMap TMediaKeys::Snapshot() const
{
    QVariantMap now;
    for (const char* name : Watched)
        now.insert(QString::fromLatin1(name), Player->property(name));
    return now;
}

void TMediaKeys::CheckChanges()
{
    const QVariantMap now = Snapshot();
    QVariantMap changed;
    for (auto i = now.cbegin(); i != now.cend(); ++i)
        if (FAnnounced.value(i.key()) != i.value())
            changed.insert(i.key(), i.value());
    // Stored before anything is emitted, so a slot on Announced that leads back here does not
    // announce the same changes again.
    FAnnounced = now;
    if (changed.isEmpty())
        return;
    emit Announced(PlayerInterface, changed);
    if (FServiceName.isEmpty())
        return;
    // Qt's adaptors do not send PropertiesChanged on their own, so the message is built by hand.
    // Its last argument lists properties that changed without a value given; it is empty because
    // each change carries its new value.
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

// ---------------------------------------------------------------------------
// org.mpris.MediaPlayer2

TMprisRoot::TMprisRoot(TMediaKeys& keys) : QDBusAbstractAdaptor(&keys), K(keys) {}

void TMprisRoot::Raise() { K.Controls.Raise(); }

void TMprisRoot::Quit() { K.Controls.Quit(); }

// ---------------------------------------------------------------------------
// org.mpris.MediaPlayer2.Player

TMprisPlayer::TMprisPlayer(TMediaKeys& keys) : QDBusAbstractAdaptor(&keys), K(keys) {}

// Each command asks the panel only for what its buttons would do in that
// state, and announces what changed at once.

void TMprisPlayer::Play()
{
    // Play on a playing song would start the list's current row afresh.
    if (CanPlay() && K.Controls.State() != TPlayState::Playing)
        K.Controls.Play();
    K.CheckChanges();
}

void TMprisPlayer::Pause()
{
    // PlayPause uses the same PauseResume call in both directions, so without this test a Pause on
    // a paused song would set it playing again.
    if (K.Controls.State() == TPlayState::Playing)
        K.Controls.PauseResume();
    K.CheckChanges();
}

void TMprisPlayer::PlayPause()
{
    if (K.Controls.State() == TPlayState::Stopped) {
        // Play brings its own CanPlay test and its own CheckChanges, hence the early return.
        Play();
        return;
    }
    K.Controls.PauseResume();
    K.CheckChanges();
}

void TMprisPlayer::Stop()
{
    K.Controls.Stop();
    K.CheckChanges();
}

void TMprisPlayer::Next()
{
    if (CanGoNext())
        K.Controls.Next();
    K.CheckChanges();
}

void TMprisPlayer::Previous()
{
    if (CanGoPrevious())
        K.Controls.Previous();
    K.CheckChanges();
}

void TMprisPlayer::Seek(qlonglong offset)
{
    if (!CanSeek())
        return;
    // Past either end the slider stops there; at the end continuous play
    // moves on, as after a drag to the end.
    const qlonglong length = qlonglong(K.Controls.Song().LengthMs) * 1000;
    const qlonglong position = K.PositionUs();
    // Comparing offset with the distance left, instead of adding first, keeps a huge offset from
    // overflowing. With a length of 180,000,000 and a position of 170,000,000, an offset of
    // 20,000,000 exceeds the remaining 10,000,000 and gives the length; an offset of -200,000,000
    // gives 0.
    const qlonglong target = offset > length - position ? length : qMax<qlonglong>(0, position + offset);
    MovedTo(target);
}

void TMprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    // A request meant for a song before this one, or outside the song, is
    // ignored.
    if (!CanSeek() || trackId != K.TrackId() || position < 0 || position > qlonglong(K.Controls.Song().LengthMs) * 1000)
        return;
    MovedTo(position);
}

void TMprisPlayer::MovedTo(qlonglong microseconds)
{
    K.Controls.MoveTo(PositionSliderValue(microseconds));
    // Sent after the move with the position read back from the controls, so listeners learn where
    // the song stands and not merely what was asked for.
    emit Seeked(K.PositionUs());
    K.CheckChanges();
}

void TMprisPlayer::SetVolume(double fraction)
{
    // A negative result leaves the volume as it is.
    const int value = VolumeSliderValue(fraction);
    if (value >= 0)
        K.Controls.SetVolume(value);
    K.CheckChanges();
}

// The interface has this method, but the root adaptor reports no URI schemes, so the address is
// dropped.
void TMprisPlayer::OpenUri(const QString&) {}

} // namespace zarlo
