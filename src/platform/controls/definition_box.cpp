#include "platform/controls/definition_box.h"

#include <QLineEdit>

namespace tarven {

DefinitionBox::DefinitionBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { emit changed(); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        setEditText(itemText(index));
        emit clicked();
        emit changed();
    });
}

} // namespace tarven
