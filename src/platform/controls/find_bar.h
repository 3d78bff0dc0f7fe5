// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "editor/find_rules.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace tarven {

class ScintillaEdit;

// Find and replace over a code view, without a dialog: a bar that lies over the view's top
// right corner without taking a place in any layout, so no control of the window moves. It
// finds as the user types (from where the caret was when it opened), steps with Enter,
// Shift+Enter, F3 and Shift+F3, and shows "3 of 17", "not found" or why a regular expression
// is bad. The focus stays in it until Escape gives it back to the view. Over a view that
// refuses edits it finds only; otherwise it can also replace the current match, every match,
// or every match in the selection, each as one undo step.
class FindBar : public QFrame {
    Q_OBJECT
public:
    // The bar of a view, made on first use.
    static FindBar* of(ScintillaEdit& edit);

    void openFind();
    void openReplace();
    // Step to the next or previous match of the bar's search; with none yet, open the bar.
    void findNext();
    void findPrevious();
    void replaceCurrent();
    void replaceAll();
    void close();

    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replace_; }
    // What the count shows: "3 of 17", "not found", or a bad pattern's reason.
    QString countShown() const;
    bool replaceShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit FindBar(ScintillaEdit& edit);
    void open(bool withReplace);
    void place();
    editor::FindPattern pattern() const;
    const QList<editor::TextMatch>& matches();
    // Selects the match to go to from the selection; `from` is where the search starts.
    void step(bool forward);
    void searchFromOrigin();
    void select(const editor::TextMatch& match);
    void showCount();
    void applyEdits(const QList<editor::TextEdit>& edits);

    ScintillaEdit& edit_;
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QToolButton* case_ = nullptr;
    QToolButton* word_ = nullptr;
    QToolButton* regex_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* replaceRow_ = nullptr;
    QCheckBox* inSelection_ = nullptr;
    // Where the search as one types starts: the caret's place when the bar opened.
    int origin_ = 0;
    // The matches of the search in the view's text, until either of them changes.
    QList<editor::TextMatch> matches_;
    bool matchesKnown_ = false;
    // While the bar's own edits run: the count is shown once they have all been made.
    bool editing_ = false;
    // The count again a moment after the view's text changed, once for a burst of typing:
    // each count reads the whole text.
    QTimer* recount_ = nullptr;
    // A count that says what replace all did, kept until the next search.
    QString replaced_;
};

} // namespace tarven
