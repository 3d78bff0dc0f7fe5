// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/definition_box.h"

#include "platform/controls/edit_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

namespace tarven {

namespace {

bool isWithin(const QWidget* widget, const QWidget* box) {
    for (; widget; widget = widget->parentWidget())
        if (widget == box)
            return true;
    return false;
}

} // namespace

DefinitionBox::DefinitionBox(QWidget* parent)
    : QComboBox(parent), list_(new QStringListModel(this)) {
    // The model first: the editable box's completer is then made on it, not made on Qt's
    // default model and moved over.
    setModel(list_);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own inline completion would complete as the user types; the box's type-ahead picks
    // an entry instead, and must be the only one.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { emit changed(); });
    // activated comes for mouse and arrow-key picks only, never for the program's changes.
    connect(this, &QComboBox::activated, this, [this](int index) { pick(index); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (isWithin(now, this) && !isWithin(old, this) && !takingBack_)
            emit entered();
    });
}

void DefinitionBox::setEntries(const QStringList& entries) {
    list_->setStringList(entries);
    setCurrentIndex(-1);
    clearEditText();
}

void DefinitionBox::appendEntry(const QString& entry) {
    const int row = list_->rowCount();
    list_->insertRows(row, 1);
    list_->setData(list_->index(row), entry);
}

QStringList DefinitionBox::entries() const {
    return list_->stringList();
}

void DefinitionBox::pick(int index) {
    setEditText(itemText(index));
    emit clicked();
    emit changed();
}

bool DefinitionBox::typeAhead(QChar key) {
    if (key.unicode() < 32 && key != u'\t')
        return false;
    QLineEdit* field = lineEdit();
    const int upTo =
        field->hasSelectedText() ? field->selectionStart() : static_cast<int>(field->text().size());
    const QString prefix = field->text().left(upTo) + key;
    const QStringList all = list_->stringList();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            pick(i);
            // The pick jumps to the definition, which puts the focus in the editor; the next
            // letters typed would then replace the selected line. Typing goes on in the box.
            if (!hasFocus() && isVisible()) {
                takingBack_ = true;
                setFocus(Qt::OtherFocusReason);
                takingBack_ = false;
            }
            return true;
        }
    }
    return false;
}

// The field's focus proxy is the box itself: every key comes here first.
void DefinitionBox::keyPressEvent(QKeyEvent* event) {
    const QChar key = characterOf(event);
    if (!key.isNull()) {
        emit keyPressed(key);
        if (typeAhead(key)) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

} // namespace tarven
