// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <optional>

// The base protocol's framing: a header of "Name: value" lines, each ended by CR LF, an empty
// line, then Content-Length bytes of JSON.
namespace tarven::lsp {

// The frame of one message, ready to write.
QByteArray frame(const QJsonObject& message);

// Takes the bytes as they arrive, in pieces of any size, and hands out whole messages. A header
// without a usable Content-Length is given out as a malformed frame and skipped, so the reader
// goes on with the next header.
class FrameReader {
public:
    struct Frame {
        QByteArray body;
        bool malformed = false;
    };

    // A message larger than this is refused (its header reported malformed, its body read past
    // as it arrives) rather than held in memory.
    static constexpr qint64 maxBody = qint64(512) * 1024 * 1024;
    // A header that grows past this without its empty line is no header.
    static constexpr qsizetype maxHeader = qsizetype(64) * 1024;

    void append(const QByteArray& bytes);
    std::optional<Frame> next();
    // Bytes held for a message not yet whole.
    qsizetype pending() const { return buffer_.size() - at_; }

private:
    void compact();

    QByteArray buffer_;
    qsizetype at_ = 0;
    qint64 skip_ = 0; // body bytes of a refused message still to pass over
};

} // namespace tarven::lsp
