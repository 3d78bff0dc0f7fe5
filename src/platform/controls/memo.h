#pragma once
#include <QPlainTextEdit>

namespace tarven {

// A multi-line plain text box: word wrap on, Tab types a tab.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setTabChangesFocus(false);
    }
};

} // namespace tarven
