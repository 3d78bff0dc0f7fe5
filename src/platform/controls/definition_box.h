#pragma once
#include <QComboBox>

namespace tarven {

// The definition box: an editable drop-down list, not sorted. The program's own changes to its
// text or list raise no event; the user's raise these:
// - changed() whenever the user alters the text of the field;
// - a pick of an entry puts it into the field, then raises clicked(), then changed();
// - entered() whenever the focus moves into the box;
// - keyPressed() for every key that produces a character.
class DefinitionBox : public QComboBox {
    Q_OBJECT
public:
    explicit DefinitionBox(QWidget* parent = nullptr);

signals:
    void changed();
    void clicked();
    void entered();
    void keyPressed(QChar key);
};

} // namespace tarven
