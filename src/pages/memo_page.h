// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QString>

namespace tarven {
class FileText;
class Memo;

namespace pages {

// What the pages with a memo that edits a file (the "&Man" page's, the snippets') tell the
// window about that text: whether it holds edits no file has, the text itself, its file tie for
// a write, and a text put back from a recovery copy.
class MemoPage : public QObject {
    Q_OBJECT
public:
    // True when the memo holds edits (modified and not empty): what a close and the recovery
    // copies keep.
    bool memoEdited() const;
    // True when the memo holds text typed that path does not hold (see Memo::holdsUnsavedText).
    bool holdsUnsavedText(const QString& path) const;
    // The text as it is saved (no-break spaces kept).
    QString memoText() const;
    // The memo's file tie: what a write back uses.
    FileText& memoFile();
    // Replaces the text with the file's; the memo is unmodified after. Throws TarvenError, the
    // text then unchanged.
    void loadMemo(const QString& path);
    // Puts a recovered text in the memo as an edit not saved.
    void restoreMemo(const QString& text);

signals:
    // The memo's text changed: typed, pasted, loaded or put back.
    void memoChanged();
    // The memo's text is now what its file holds (a load or a save cleared its modified flag).
    void memoSaved();

protected:
    explicit MemoPage(QObject* parent) : QObject(parent) {}
    // Wires the memo's signals to memoChanged and memoSaved; called once the memo is made.
    void watchMemo(Memo* memo);

private:
    Memo* memo_ = nullptr;
};

} // namespace pages
} // namespace tarven
