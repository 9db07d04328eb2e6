#include "ui/common/NumberSearch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

NumberSearch::NumberSearch(QComboBox* box) : QObject(box), box_(box) {
    box->installEventFilter(this);
    box->view()->installEventFilter(this);
}

int NumberSearch::leadingNumber(const QString& entry) {
    const QString text = entry.trimmed();
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isDigit() && text.at(n).unicode() < 128) {
        ++n;
    }
    bool ok = false;
    const int number = text.left(n).toInt(&ok);
    return ok ? number : -1;
}

int NumberSearch::entryFor(QChar digit) {
    const bool goesOn =
        sinceLastDigit_.isValid() && sinceLastDigit_.elapsed() <= QApplication::keyboardInputInterval();
    sinceLastDigit_.start();
    typed_ = goesOn ? typed_ + digit : QString(digit);
    // "24": the 24; "7" then "5" with no 75: the 5 alone, a new search.
    for (const QString& wanted : {typed_, QString(digit)}) {
        const int number = wanted.toInt();
        for (int i = 0; i < box_->count(); ++i) {
            if (leadingNumber(box_->itemText(i)) == number) {
                typed_ = wanted;
                return i;
            }
        }
    }
    return -1;
}

bool NumberSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
        sinceLastDigit_.invalidate(); // a new visit to the list starts a new number
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->text().size() != 1 || key->text().at(0) < QLatin1Char('0') ||
        key->text().at(0) > QLatin1Char('9') ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    const int entry = entryFor(key->text().at(0));
    if (entry >= 0) {
        if (watched == box_->view()) {
            // In the open list the line moves; Enter or a click takes it.
            box_->view()->setCurrentIndex(
                box_->model()->index(entry, box_->modelColumn(), box_->rootModelIndex()));
        } else {
            box_->setCurrentIndex(entry);
        }
    }
    return true; // a digit never reaches the list's own search
}
