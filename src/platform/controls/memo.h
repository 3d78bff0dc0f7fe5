// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/controls/file_text.h"
#include "platform/text/file_tie.h"

#include <QPlainTextEdit>

namespace tarven {

// A multi-line plain text box: word wrap on, Tab types a tab. A memo that edits a file (the Man
// page's, the snippets') reads and writes it through its file tie, as the code editor does:
// the file's own line break kept, another program's change seen.
class Memo : public QPlainTextEdit, public FileText {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    // Replaces the whole text with the file's (text::Limits::Editable) and remembers the file as
    // read; the document is left unmodified. Throws TarvenError, the text then unchanged.
    void loadFromFile(const QString& path);
    void saveToFile(const QString& path) override;
    void saveCopyTo(const QString& path) const override;
    bool differsFromFile(const QString& path) const override;
    bool fileChangedOnDisk(const QString& path) const override;
    // True when the memo holds text the user typed that no file holds: edited since its file
    // was read or written (or since it was emptied), and not empty.
    bool holdsUnsavedText(const QString& path) const;

private:
    text::FileTie file_;
};

} // namespace tarven
