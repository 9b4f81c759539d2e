/*
 * Supplies Qt with accessibility interfaces for the picture controls. A factory, registered once,
 * matches a widget's class name and wraps the widget in one of two classes, which add a role, a
 * state and a main action to what QAccessibleWidget reports. The wrappers keep no copy of the
 * state: they read it from the widget when asked. Their main action ends in the widget's clicked()
 * signal, the same one a mouse click emits.
 */
#include "skin/SkinAccessibility.h"

#include "skin/ImageButton.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zarlo {

namespace {

// An image button or a click area: a push button whose press action clicks
// it as the mouse does.
class TPictureButtonAccess : public QAccessibleWidget {
public:
    explicit TPictureButtonAccess(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The cast gives null for a click area, which keeps the base state.
        if (const auto* b = qobject_cast<const TImageButton*>(widget()))
            s.pressed = b->Pressed();
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} << QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Press() holds the pressed look while clicked() runs; a click area has no such look, so
        // its signal is emitted directly.
        if (auto* b = qobject_cast<TImageButton*>(widget()))
            b->Press();
        else if (auto* a = qobject_cast<TClickArea*>(widget()))
            emit a->clicked();
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

// An option image: a tick box is a check box, a round one a radio button.
class TOptionImageAccess : public QAccessibleWidget {
public:
    explicit TOptionImageAccess(TOptionImage* o) :
        QAccessibleWidget(o, o->Look() == TOptionLook::TickBox ? QAccessible::CheckBox : QAccessible::RadioButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Option()->Checked();
        return s;
    }
    QStringList actionNames() const override { return QStringList{OwnAction()} << QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        // The checked state does not change here; that is left to whoever handles clicked().
        if (action == OwnAction())
            emit Option()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == OwnAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // The cast holds because the factory builds this class only for a TOptionImage.
    TOptionImage* Option() const { return static_cast<TOptionImage*>(widget()); }
    QString OwnAction() const { return Option()->Look() == TOptionLook::TickBox ? toggleAction() : pressAction(); }
};

// Qt asks with the object's class name and then with those of its base classes, so a subclass is
// matched too. A null result lets Qt go on looking.
QAccessibleInterface* PictureControlAccess(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(TImageButton::staticMetaObject.className()) ||
        className == QLatin1String(TClickArea::staticMetaObject.className()))
        return new TPictureButtonAccess(static_cast<QWidget*>(object));
    if (className == QLatin1String(TOptionImage::staticMetaObject.className()))
        return new TOptionImageAccess(static_cast<TOptionImage*>(object));
    return nullptr;
}

} // namespace

void InstallSkinAccessibility()
{
    // A local static is initialised once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&PictureControlAccess);
        return true;
    }();
    (void)installed;
}

} // namespace zarlo
