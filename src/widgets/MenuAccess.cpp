/*
 * Moves a popup menu's place in the accessibility tree under the widget it was opened on.
 * presentMenuWithin installs a factory once and tags the menu with a MenuOwner child. The factory
 * answers only for tagged menus, with OwnedMenuAccessible, whose parent is the owner while the
 * owner lives and is visible. Since that interface replaces Qt's own menu interface, it also
 * supplies the items: one MenuItemAccessible per action, registered so that later queries return
 * the same object.
 */
#include "MenuAccess.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace kestrin {

namespace {

// Marks a menu with the widget it belongs to; goes with the menu.
class MenuOwner : public QObject {
public:
    // Parented to the menu, the tag is deleted with it; the QPointer becomes null if the owner
    // widget is destroyed first.
    MenuOwner(QMenu *menu, QWidget *widget) : QObject(menu), owner(widget) {}
    QPointer<QWidget> owner;
};

// (A class without a meta-object of its own: qobject_cast would take any child for it.)
const MenuOwner *tagOf(const QMenu *menu)
{
    // If the menu was tagged more than once, the first tag among its children is the one used.
    for (const QObject *child : menu->children()) {
        if (const auto *tag = dynamic_cast<const MenuOwner *>(child))
            return tag;
    }
    return nullptr;
}

QWidget *ownerOf(const QMenu *menu)
{
    const MenuOwner *tag = tagOf(menu);
    // A destroyed or hidden owner gives null, and the menu falls back to its default parent.
    return tag && tag->owner && tag->owner->isVisible() ? tag->owner.data() : nullptr;
}

// "&Save" reads "Save", "R&&D" reads "R&D".
QString withoutMnemonic(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    // A lone & is dropped and && yields one &; a trailing lone & is dropped as well.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                plain += text.at(++i);
            continue;
        }
        plain += text.at(i);
    }
    return plain;
}

// One item of the menu: what a screen reader reads of it, and pressing it.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu *menu, QAction *action) : m_menu(menu), m_action(action) {}

    bool isValid() const override { return m_menu && m_action; }
    // The action is the item's object, which is how indexOfChild on the menu maps an item back to
    // its position.
    QObject *object() const override { return m_action; }
    QWindow *window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return withoutMnemonic(m_action->text());
        case QAccessible::Description:
            return m_action->statusTip();
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = m_menu->actionGeometry(m_action);
        // actionGeometry is in menu coordinates, and accessibility rectangles are in screen
        // coordinates, hence the mapping of the top-left corner.
        return { m_menu->mapToGlobal(area.topLeft()), area.size() };
    }

    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_menu->isVisible() || !m_action->isVisible();
        s.disabled = !m_action->isEnabled();
        s.focusable = !m_action->isSeparator();
        s.focused = m_menu->activeAction() == m_action;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // Separators and disabled items offer no action, so a reader has nothing to press on them.
        if (!isValid() || m_action->isSeparator() || !m_action->isEnabled())
            return {};
        return { pressAction() };
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction() || !isValid() || !m_action->isEnabled())
            return;
        // As a click on the item does: the menu closes and the item does its work.
        QPointer<QAction> action = m_action;
        // The guarded copy lets the trigger be skipped if the action no longer exists once the
        // menu has been hidden.
        m_menu->hide();
        if (action)
            action->activate(QAction::Trigger);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// The menu, standing in its owner's place in the tree.
class OwnedMenuAccessible : public QAccessibleWidget {
public:
    explicit OwnedMenuAccessible(QMenu *menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QAccessibleInterface *parent() const override
    {
        if (QWidget *owner = ownerOf(menu()))
            return QAccessible::queryAccessibleInterface(owner);
        return QAccessibleWidget::parent();
    }

    // Counts every action, separators and hidden ones included, so that child indices match
    // positions in menu()->actions().
    int childCount() const override { return int(menu()->actions().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAction *> actions = menu()->actions();
        if (index < 0 || index >= actions.size())
            return nullptr;
        QAction *action = actions.at(index);
        // One interface per item for as long as the item lives: the cache owns it.
        if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(action))
            return known;
        auto *item = new MenuItemAccessible(menu(), action);
        // Registering hands the interface to Qt's accessibility cache, which deletes it when the
        // action is destroyed.
        QAccessible::registerAccessibleInterface(item);
        return item;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // A child whose object is not an action of this menu gives -1, because indexOf finds
        // neither null nor a foreign action.
        return int(menu()->actions().indexOf(qobject_cast<QAction *>(child->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = menu()->mapFromGlobal(QPoint(x, y));
        QAction *action = menu()->actionAt(local);
        // The global point is mapped to menu coordinates, and the result goes through child() so
        // that the cached item interface is returned.
        return action ? child(int(menu()->actions().indexOf(action))) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        QAction *active = menu()->activeAction();
        return active ? child(int(menu()->actions().indexOf(active))) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        // A menu without an explicit accessible name is named after its title, with the mnemonic
        // removed.
        if (t == QAccessible::Name && menu()->accessibleName().isEmpty())
            return withoutMnemonic(menu()->title());
        return QAccessibleWidget::text(t);
    }

private:
    QMenu *menu() const { return static_cast<QMenu *>(widget()); }
};

QAccessibleInterface *ownedMenuFactory(const QString &, QObject *object)
{
    auto *menu = qobject_cast<QMenu *>(object);
    // Untagged menus get null here, which leaves them to Qt's own factories.
    if (!menu || !tagOf(menu))
        return nullptr;
    return new OwnedMenuAccessible(menu);
}

} // namespace

void presentMenuWithin(QMenu *menu, QWidget *owner)
{
    // The function-local static runs the installation once per process, on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(ownedMenuFactory);
        return true;
    }();
    Q_UNUSED(installed);
    new MenuOwner(menu, owner);
}

} // namespace kestrin
