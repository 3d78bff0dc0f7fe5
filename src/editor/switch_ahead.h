// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The double click's definition index and colouring, made ahead on a worker in the moments
// between the click that previews a file and the double click that puts it in the editor
// (a person's second press comes 100-200 ms later), from the text the preview read.
#include "editor/colour_ranges.h"
#include "platform/controls/scintilla_edit.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

namespace tarven::editor {

// What the switch to a text makes of it besides the text: the definition index, the colouring
// as style bytes over the text just loaded, and the range the colouring leaves selected.
struct SwitchPrepared {
    QStringList index;
    ScintillaEdit::Looks looks;
    std::optional<Span> last;
};

// The text to prepare and the room its work needs, made on the window's thread: glibc keeps
// the freed top of a worker thread's heap (malloc_trim leaves it), so buffers the size of the
// text made there stayed resident after every switch (5 MB at 100k lines).
struct SwitchInput {
    explicit SwitchInput(QByteArray crlfUtf8);
    QByteArray text;
    QString plain;
    std::vector<char> looks;
};

// From the text as the editor holds it (UTF-8, every line break CR LF): what the switch makes
// of the editor's plain text, the same entries and picture. A stop asked for (the text went
// stale) ends the work at its next step, with nothing made.
SwitchPrepared prepareSwitch(SwitchInput input, const std::atomic<bool>* stop = nullptr);
inline SwitchPrepared prepareSwitch(const QByteArray& crlfUtf8) {
    return prepareSwitch(SwitchInput(crlfUtf8));
}

// Prepares one text at a time on a pool of its own ("switch ahead", one thread). Each text
// prepared is a new generation; a result is kept only while its generation is the latest, so
// the result for a text replaced since (another file clicked, the text changed) is dropped
// when it arrives.
class SwitchAhead : public QObject {
    Q_OBJECT
public:
    explicit SwitchAhead(QObject* parent = nullptr);
    // Waits for a text under way: its copy of the text is its own, but not past this object.
    ~SwitchAhead() override;

    // Starts preparing the text; whatever was prepared or under way before goes stale.
    // Returns the text's generation.
    quint64 prepare(QByteArray crlfUtf8);
    // Everything prepared or under way goes stale.
    void drop();
    // The result for generation when it is the latest and has arrived, handed once; none when
    // it is stale or still under way (the caller then makes it itself: nothing waits).
    std::optional<SwitchPrepared> take(quint64 generation);
    quint64 generation() const { return generation_; }

signals:
    // The result for the latest generation arrived.
    void prepared(quint64 generation);

private:
    QThreadPool pool_;
    quint64 generation_ = 0;
    // Set when the text under way goes stale: the worker stops early and frees its copies.
    std::shared_ptr<std::atomic<bool>> stop_;
    std::optional<SwitchPrepared> result_;
};

} // namespace tarven::editor
