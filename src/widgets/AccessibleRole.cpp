/*
 * Lets a widget carry its accessible role as a dynamic property. On first use, setAccessibleRole
 * installs a factory that builds a QAccessibleWidget with the stored role for each widget carrying
 * that property, then stores the role on the widget.
 */
#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace kestrin {

namespace {
constexpr char kRoleProperty[] = "kestrinAccessibleRole";

QAccessibleInterface *roleFromProperty(const QString &, QObject *object)
{
    // Returning null for non-widgets and for widgets without the property leaves them to Qt's
    // other factories and its default interface.
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}
} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFromProperty);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, int(role));
}

} // namespace kestrin
