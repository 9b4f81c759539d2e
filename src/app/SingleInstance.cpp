#include "app/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTimer>

namespace zarlo {

namespace {

const QString ServiceName = QStringLiteral("org.zarlo.Zarlo");
const QString ObjectPath = QStringLiteral("/org/zarlo/Zarlo");
const QString InterfaceName = QStringLiteral("org.zarlo.Zarlo.Files");
// A first start may still be loading a large library before it answers.
constexpr int HandOverTimeoutMs = 60000;

} // namespace

TSingleInstance::TSingleInstance()
{
    // A list of byte arrays goes on the bus as aay.
    qDBusRegisterMetaType<QByteArrayList>();
}

TSingleInstance::TRole TSingleInstance::Claim(const QByteArrayList& files)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return TRole::Alone;
    // The object is there before the name, so a call that finds the name
    // finds the object too.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return TRole::Alone;
    const auto taken = bus.interface()->registerService(ServiceName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (taken.isValid() && taken.value() == QDBusConnectionInterface::ServiceRegistered)
        return TRole::First;
    bus.unregisterObject(ObjectPath);
    QDBusMessage call =
        QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName, QStringLiteral("OpenPaths"));
    call << QVariant::fromValue(files);
    QDBusMessage reply = bus.call(call, QDBus::Block, HandOverTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QDBusError::errorString(QDBusError::UnknownMethod)) {
        // A first start that takes names as text only.
        QStringList names;
        for (const QByteArray& f : files)
            names << QString::fromLocal8Bit(f);
        QDBusMessage text =
            QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName, QStringLiteral("Open"));
        text << names;
        reply = bus.call(text, QDBus::Block, HandOverTimeoutMs);
    }
    return reply.type() == QDBusMessage::ReplyMessage ? TRole::HandedOver : TRole::Alone;
}

void TSingleInstance::OpenPaths(const QByteArrayList& paths)
{
    QTimer::singleShot(0, this, [this, paths] { emit FilesGiven(paths); });
}

void TSingleInstance::Open(const QStringList& files)
{
    QByteArrayList paths;
    for (const QString& f : files)
        paths << f.toLocal8Bit();
    OpenPaths(paths);
}

} // namespace zarlo
