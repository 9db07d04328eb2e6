#include "ui/common/EnterKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace EnterKey {
namespace {

class Filter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* button = qobject_cast<QPushButton*>(watched);
        // A default or auto-default button answers Enter itself (Qt's message boxes).
        if (button == nullptr || button->autoDefault() || button->isDefault() || !button->isEnabled()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier ||
            key->isAutoRepeat()) {
            return false;
        }
        button->click();
        return true;
    }
};

} // namespace

void pressFocusedButtons() {
    static const QString name = QStringLiteral("scythorn-enter-presses-focused-button");
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    auto* filter = new Filter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

} // namespace EnterKey
