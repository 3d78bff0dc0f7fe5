// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QComboBox>
#include <QStringList>

class QStringListModel;

namespace tarven {

// The definition box: an editable drop-down list, not sorted. The program's own changes to its
// text or list (setEntries, appendEntry, setEditText, clearEditText) raise no event; the
// user's raise these, synchronously:
// - keyPressed() for every key that produces a character, before the box acts on it;
// - changed() whenever the user alters the text of the field (typing, deleting, pasting);
// - a pick of an entry (mouse, arrow keys, or type-ahead) puts it into the field, then raises
//   clicked(), then changed();
// - type-ahead: a typed character that, appended to the field's text up to the start of its
//   selected part, begins an entry (letter case ignored) is swallowed and picks the first such
//   entry in list order, and the focus stays in the box (keys typed here never reach what the
//   pick moved to); any other character goes into the field;
// - entered() whenever the focus moves into the box from outside it.
class DefinitionBox : public QComboBox {
    Q_OBJECT
public:
    explicit DefinitionBox(QWidget* parent = nullptr);

    // Replaces the list in one step and leaves no entry current.
    void setEntries(const QStringList& entries);
    void appendEntry(const QString& entry);
    QStringList entries() const;

signals:
    void changed();
    void clicked();
    void entered();
    void keyPressed(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(int index);
    // True when the key was taken by type-ahead.
    bool typeAhead(QChar key);

    QStringListModel* list_ = nullptr;
    // The focus is being taken back after a type-ahead pick: that is no entry into the box.
    bool takingBack_ = false;
};

} // namespace tarven
