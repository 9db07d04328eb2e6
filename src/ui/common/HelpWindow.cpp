#include "ui/common/HelpWindow.h"

#include "core/CommandLine.h"
#include "core/ProgramState.h"
#include "core/Translation.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString translated(const char* source) {
    return Translation::text(language(), "HelpWindow", source);
}

QString html(const QString& text) {
    return text.toHtmlEscaped();
}

QString items(const QList<CommandLine::ManualItem>& list, bool code) {
    QString out = QStringLiteral("<dl>");
    for (const CommandLine::ManualItem& item : list) {
        out += QStringLiteral("<dt><b>%1</b></dt><dd>%2</dd>")
                   .arg(code ? QStringLiteral("<code>%1</code>").arg(html(item.term)) : html(item.term),
                        html(item.text));
    }
    return out + QStringLiteral("</dl>");
}

// The manual as a page.
QString page() {
    const CommandLine::Manual m = CommandLine::manual(language(), programState().programFolder);
    QString out = QStringLiteral("<h2>Scythorn</h2><p>%1</p>").arg(html(m.description));
    out += QStringLiteral("<p>%1</p>")
               .arg(html(translated(QT_TRANSLATE_NOOP(
                   "HelpWindow", "F1 öffnet diese Hilfe in jedem Fenster. Das Programm lässt sich auch von "
                                 "der Befehlszeile steuern, für Aufgabenplaner und Skripte:"))));
    out += QStringLiteral("<pre>%1</pre>").arg(html(m.usage));
    out += QStringLiteral("<h3>%1</h3>").arg(html(m.optionsTitle)) + items(m.options, true);
    out += QStringLiteral("<h3>%1</h3><p>%2</p>").arg(html(m.qtTitle), html(m.qtArguments));
    out += QStringLiteral("<h3>%1</h3><p>%2</p><pre>%3</pre>")
               .arg(html(m.outputTitle), html(m.output), html(m.formats));
    out += QStringLiteral("<h3>%1</h3>").arg(html(m.exitTitle)) + items(m.exitStatuses, false);
    out += QStringLiteral("<h3>%1</h3><p><code>%2</code></p>").arg(html(m.filesTitle), html(m.dataFolder)) +
           items(m.files, true);
    return out;
}

class F1Filter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        QWidget* window = static_cast<QWidget*>(watched)->window();
        // F1 in the help itself: it is open already.
        if (qobject_cast<HelpWindow*>(window) == nullptr) {
            HelpWindow::open(window);
        }
        return true;
    }
};

} // namespace

HelpWindow::HelpWindow(QWidget* owner)
    : QDialog(owner), text_(new QTextBrowser(this)), close_(new QPushButton(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own, resizable, that a modal owner does not block.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowModality(Qt::NonModal);
    text_->setObjectName(QStringLiteral("helpText"));
    text_->setOpenLinks(false);
    close_->setObjectName(QStringLiteral("helpClose"));
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    resize(800, 560);
    fill();
}

void HelpWindow::fill() {
    setWindowTitle(translated(QT_TRANSLATE_NOOP("HelpWindow", "Scythorn – Hilfe")));
    close_->setText(translated(QT_TRANSLATE_NOOP("HelpWindow", "Schließen")));
    text_->setHtml(page());
}

void HelpWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        fill();
    }
    QDialog::changeEvent(event);
}

HelpWindow* HelpWindow::open(QWidget* owner) {
    auto* help =
        owner != nullptr ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (help == nullptr) {
        help = new HelpWindow(owner);
    }
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

void HelpWindow::openOnF1() {
    static const QString name = QStringLiteral("scythorn-f1-opens-help");
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    auto* filter = new F1Filter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}
