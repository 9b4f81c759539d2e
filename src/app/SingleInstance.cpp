#include "app/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>

namespace zarlo {

namespace {

const QString ServiceName = QStringLiteral("org.zarlo.Zarlo");
const QString ObjectPath = QStringLiteral("/org/zarlo/Zarlo");
const QString InterfaceName = QStringLiteral("org.zarlo.Zarlo.Files");
// A first start may still be loading a large library before it answers.
constexpr int HandOverTimeoutMs = 60000;

} // namespace

TSingleInstance::TRole TSingleInstance::Claim(const QStringList& files)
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
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName, QStringLiteral("Open"));
    call << files;
    const QDBusMessage reply = bus.call(call, QDBus::Block, HandOverTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? TRole::HandedOver : TRole::Alone;
}

void TSingleInstance::Open(const QStringList& files)
{
    QTimer::singleShot(0, this, [this, files] { emit FilesGiven(files); });
}

} // namespace zarlo
