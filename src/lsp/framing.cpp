// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/framing.h"

#include <QJsonDocument>

namespace tarven::lsp {

QByteArray frame(const QJsonObject& message) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void FrameReader::append(const QByteArray& bytes) {
    buffer_.append(bytes);
}

void FrameReader::compact() {
    if (at_ > 0 && (at_ >= buffer_.size() || at_ > qsizetype(64) * 1024)) {
        buffer_.remove(0, at_);
        at_ = 0;
    }
}

std::optional<FrameReader::Frame> FrameReader::next() {
    if (skip_ > 0) {
        const qint64 passed = std::min<qint64>(skip_, buffer_.size() - at_);
        at_ += passed;
        skip_ -= passed;
        compact();
        if (skip_ > 0)
            return std::nullopt;
    }
    // Blank lines between messages (a client that ends its body with a line break) are passed.
    while (at_ + 1 < buffer_.size() && buffer_[at_] == '\r' && buffer_[at_ + 1] == '\n')
        at_ += 2;
    // The protocol ends header lines with CR LF; a client that ends them with LF alone is read
    // as well (a CR LF header never holds two LFs in a row).
    qsizetype end = buffer_.indexOf("\r\n\r\n", at_);
    qsizetype bodyAt = end + 4;
    if (const qsizetype bare = buffer_.indexOf("\n\n", at_); bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        bodyAt = bare + 2;
    }
    if (end < 0) {
        if (buffer_.size() - at_ > maxHeader) {
            // No header: passed over whole, and said so once.
            at_ = buffer_.size();
            compact();
            return Frame{{}, true};
        }
        compact();
        return std::nullopt;
    }
    const QByteArray header = buffer_.mid(at_, end - at_);
    qint64 length = -1;
    for (const QByteArray& line : header.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const qsizetype colon = trimmed.indexOf(':');
        // A line that is no "Name: value" is ignored, as any header the reader does not know.
        if (colon <= 0)
            continue;
        if (trimmed.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 value = trimmed.mid(colon + 1).trimmed().toLongLong(&ok);
            if (ok && value >= 0)
                length = value;
        }
    }
    if (length < 0) {
        // Bytes in front of a header (the body of a message whose own header was malformed):
        // passed over up to the header, which is then read, so the message after is not lost.
        const qsizetype named = header.toLower().indexOf("content-length");
        if (named > 0 && header[named - 1] != '\n') {
            at_ += named;
            compact();
            return Frame{{}, true};
        }
        at_ = bodyAt;
        compact();
        return Frame{{}, true};
    }
    if (length > maxBody) {
        at_ = bodyAt;
        skip_ = length;
        compact();
        return Frame{{}, true};
    }
    if (buffer_.size() - bodyAt < length) {
        compact();
        return std::nullopt;
    }
    Frame frame{buffer_.mid(bodyAt, length), false};
    at_ = bodyAt + length;
    compact();
    return frame;
}

} // namespace tarven::lsp
