// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFrame>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tarven::navigation {

class ModIndex;
struct FileSymbols;

// A small field that lies over the editor (or a Help page) without taking a place in its
// layout, so no control of the window moves: it filters the mod's symbols as the user types
// (Enter goes to the one chosen), or takes a text to search for. Escape, or the focus going
// elsewhere, closes it.
class FindPopup : public QFrame {
    Q_OBJECT
public:
    explicit FindPopup(QWidget* over, const QString& objectName);

    // Filters the symbols of the index, `live` standing in for the edited file.
    void openSymbols(const ModIndex* index, std::shared_ptr<const FileSymbols> live);
    // Asks for a text, `text` given and selected.
    void openText(const QString& caption, const QString& text);

    QLineEdit* field() const { return field_; }
    QListWidget* list() const { return list_; }

signals:
    void symbolChosen(const QString& path, int line, int column);
    void textEntered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    void filter(const QString& text);
    void accept();
    void dismiss();

    QLabel* caption_ = nullptr;
    QLineEdit* field_ = nullptr;
    QListWidget* list_ = nullptr;
    const ModIndex* index_ = nullptr;
    std::shared_ptr<const FileSymbols> live_;
    bool symbols_ = false;
};

} // namespace tarven::navigation
