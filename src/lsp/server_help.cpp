// SPDX-License-Identifier: GPL-3.0-or-later
// Hover, completion and signature help: what the user reads about a name while typing.
#include "lsp/server.h"
#include "lsp/server_parts.h"

#include "navigation/mod_index.h"
#include "quakec/names.h"

#include <algorithm>

namespace tarven::lsp {

using navigation::FileSymbols;
using navigation::Location;
using navigation::Symbol;
using navigation::SymbolKind;
using navigation::SymbolTable;

namespace {

int completionKindOf(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Function:
    case SymbolKind::Builtin:
    case SymbolKind::Prototype:
        return 3;
    case SymbolKind::Field:
    case SymbolKind::Member:
        return 5;
    case SymbolKind::Global:
        return 6;
    case SymbolKind::Constant:
    case SymbolKind::Macro:
        return 21;
    case SymbolKind::Frame:
    case SymbolKind::EnumValue:
        return 20;
    case SymbolKind::Type:
        return 7;
    }
    return 6;
}

const QStringList& keywords() {
    static const QStringList words = {
        QStringLiteral("void"),    QStringLiteral("float"),     QStringLiteral("vector"),
        QStringLiteral("entity"),  QStringLiteral("string"),    QStringLiteral("int"),
        QStringLiteral("if"),      QStringLiteral("else"),      QStringLiteral("while"),
        QStringLiteral("do"),      QStringLiteral("for"),       QStringLiteral("return"),
        QStringLiteral("local"),   QStringLiteral("const"),     QStringLiteral("var"),
        QStringLiteral("switch"),  QStringLiteral("case"),      QStringLiteral("default"),
        QStringLiteral("break"),   QStringLiteral("continue"),  QStringLiteral("class"),
        QStringLiteral("struct"),  QStringLiteral("union"),     QStringLiteral("enum"),
        QStringLiteral("typedef"), QStringLiteral("nosave"),    QStringLiteral("shared"),
        QStringLiteral("static"),  QStringLiteral("nonstatic"), QStringLiteral("enumflags"),
        QStringLiteral("goto"),    QStringLiteral("__class"),
    };
    return words;
}

} // namespace

// The comment just above a line (a run of `//` lines or a `/* */` block that ends there),
// without its markers.
QString commentAbove(const Document& doc, int line) {
    QStringList lines;
    int at = line - 1;
    if (at >= 0 && doc.line(at).trimmed().endsWith(QLatin1String("*/"))) {
        for (; at >= 0 && line - at < 40; --at) {
            const QString text = doc.line(at).trimmed().toString();
            lines.prepend(text);
            if (text.startsWith(QLatin1String("/*")))
                break;
        }
        QString joined = lines.join(u'\n');
        joined.remove(0, 2);
        joined.chop(2);
        QStringList out;
        for (QString l : joined.split(u'\n')) {
            l = l.trimmed();
            if (l.startsWith(u'*'))
                l = l.mid(1).trimmed();
            out << l;
        }
        return out.join(u'\n').trimmed();
    }
    for (; at >= 0 && line - at < 40; --at) {
        const QStringView text = doc.line(at).trimmed();
        if (!text.startsWith(QLatin1String("//")))
            break;
        lines.prepend(text.mid(2).trimmed().toString());
    }
    return lines.join(u'\n').trimmed();
}

// The parameters of a function's declaration text: those of the parentheses after its name
// (`float f(entity e)`), else of the type before it (`void(entity e) f`).
QStringList parametersOf(const QString& text, int nameAt, int nameLength, QString* label) {
    auto matching = [&](int open) {
        int depth = 0;
        for (int i = open; i < text.size(); ++i) {
            if (text[i] == u'(')
                ++depth;
            else if (text[i] == u')' && --depth == 0)
                return i;
        }
        return int(text.size());
    };
    int open = -1;
    int after = nameAt + nameLength;
    while (after < text.size() && text[after].isSpace())
        ++after;
    if (after < text.size() && text[after] == u'(') {
        open = after;
    } else {
        open = int(text.left(nameAt).indexOf(u'('));
    }
    if (open < 0)
        return {};
    const int close = matching(open);
    *label = text.left(std::max(close + 1, nameAt + nameLength)).trimmed();
    QStringList parameters;
    int depth = 0;
    int start = open + 1;
    for (int i = open + 1; i < close; ++i) {
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')')
            --depth;
        else if (text[i] == u',' && depth == 0) {
            parameters << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    const QString last = text.mid(start, close - start).trimmed();
    if (!last.isEmpty() || !parameters.isEmpty())
        parameters << last;
    return parameters;
}

void Server::hover(const QJsonValue& id, const QJsonObject& params) {
    withDefinitions(
        id, params, QJsonValue::Null,
        [this, id](const Target& target, const Word& word, const SymbolTable& table,
                   const QList<Location>& found) {
            QString value;
            bool engine = found.isEmpty();
            if (!found.isEmpty()) {
                const Location& l = found.first();
                QHash<QString, Document> cache;
                const Document* doc = nullptr;
                if (l.path.isEmpty()) {
                    doc = &target.doc;
                } else {
                    doc = textOf(l.path, cache);
                }
                value = QStringLiteral("```quakec\n%1\n```").arg(l.text);
                const QString comment = doc ? commentAbove(*doc, l.symbol.line - 1) : QString();
                if (!comment.isEmpty())
                    value += QStringLiteral("\n\n") + comment;
                engine = boundByEngine(table, l, target.live.get());
            }
            if (engine) {
                const QString entry = referenceEntryOf(word.name);
                if (!entry.isEmpty())
                    value += (value.isEmpty() ? QString() : QStringLiteral("\n\n---\n\n")) +
                             QStringLiteral("```\n%1\n```").arg(entry);
            }
            if (value.isEmpty()) {
                reply(id, QJsonValue::Null);
                return;
            }
            const Position start = target.doc.positionOf(
                target.doc.offsetOf({word.line, 0}, encoding_) + word.start, encoding_);
            const Position end = target.doc.positionOf(
                target.doc.offsetOf({word.line, 0}, encoding_) + word.end, encoding_);
            reply(id, QJsonObject{{QStringLiteral("contents"),
                                   QJsonObject{{QStringLiteral("kind"), QStringLiteral("markdown")},
                                               {QStringLiteral("value"), value}}},
                                  {QStringLiteral("range"), rangeJson(start, end)}});
        });
}

void Server::completion(const QJsonValue& id, const QJsonObject& params) {
    const std::optional<Target> target = targetOf(params);
    if (!target) {
        reply(id, QJsonArray());
        return;
    }
    const Position position = positionFrom(params.value(QLatin1String("position")));
    const QStringView line = target->doc.line(position.line);
    const int column = columnOf(line, position.character, encoding_);
    int start = column;
    while (start > 0 && quakec::isNameChar(line[start - 1]))
        --start;
    const QString prefix = line.mid(start, column - start).toString();
    int before = start;
    while (before > 0 && line[before - 1].isSpace())
        --before;
    const bool afterDot = before > 0 && line[before - 1] == u'.';
    whenReady(target->mod, [this, id, prefix, afterDot, target = *target] {
        if (!stillAsked(id))
            return;
        const SymbolTable& table = tableOf(target.mod);
        constexpr int limit = 1000;
        QSet<QString> seen;
        QJsonArray items;
        auto add = [&](const QString& name, int kind, const QString& detail) {
            if (seen.contains(name) || items.size() >= limit)
                return;
            seen.insert(name);
            QJsonObject item{{QStringLiteral("label"), name}, {QStringLiteral("kind"), kind}};
            if (!detail.isEmpty())
                item.insert(QStringLiteral("detail"), detail);
            items.append(item);
        };
        if (afterDot) {
            // A field: the mod's `.type name` declarations and the members of its classes.
            auto visit = [&](const FileSymbols& file) {
                for (const Symbol& symbol : file.symbols) {
                    if (symbol.kind != SymbolKind::Field && symbol.kind != SymbolKind::Member)
                        continue;
                    if (file.withName(symbol, [&](auto name) {
                            return name.startsWith(prefix, Qt::CaseInsensitive);
                        }))
                        add(file.nameOf(symbol), 5, file.textOf(symbol));
                }
            };
            for (const navigation::FileSymbolsPtr& file : table.files())
                if (!target.live || file->path != target.live->path)
                    visit(*file);
            if (target.live)
                visit(*target.live);
        } else {
            for (const Location& l : table.matching(prefix, limit, target.live.get()))
                if (l.name.startsWith(prefix, Qt::CaseInsensitive))
                    add(l.name, completionKindOf(l.symbol.kind), l.text);
            for (const QString& keyword : keywords())
                if (keyword.startsWith(prefix, Qt::CaseInsensitive))
                    add(keyword, 14, QString());
        }
        reply(id, QJsonObject{{QStringLiteral("isIncomplete"), items.size() >= limit},
                              {QStringLiteral("items"), items}});
    });
}

void Server::signatureHelp(const QJsonValue& id, const QJsonObject& params) {
    const std::optional<Target> target = targetOf(params);
    if (!target) {
        reply(id, QJsonValue::Null);
        return;
    }
    const Position position = positionFrom(params.value(QLatin1String("position")));
    const QString& text = target->doc.text();
    const qsizetype at = target->doc.offsetOf(position, encoding_);
    // Back from the caret to the parenthesis of the call it is in, counting the commas of this
    // call on the way; a statement's end or a brace stops the walk.
    int depth = 0;
    int commas = 0;
    qsizetype open = -1;
    for (qsizetype i = at - 1; i >= 0 && at - i < 4000; --i) {
        const QChar c = text[i];
        if (c == u')') {
            ++depth;
        } else if (c == u'(') {
            if (depth == 0) {
                open = i;
                break;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            ++commas;
        } else if (c == u';' || c == u'{' || c == u'}') {
            break;
        }
    }
    qsizetype end = open;
    while (end > 0 && text[end - 1].isSpace())
        --end;
    qsizetype start = end;
    while (start > 0 && quakec::isNameChar(text[start - 1]))
        --start;
    const QString name = open < 0 ? QString() : text.mid(start, end - start);
    if (name.isEmpty() || !quakec::isNameStart(name[0])) {
        reply(id, QJsonValue::Null);
        return;
    }
    whenReady(target->mod, [this, id, name, commas, target = *target] {
        if (!stillAsked(id))
            return;
        QJsonArray signatures;
        for (const Location& l : tableOf(target.mod).definitionsOf(name, target.live.get())) {
            if (!isFunction(l.symbol.kind) && l.symbol.kind != SymbolKind::Global)
                continue;
            QString label;
            const QStringList parameters =
                parametersOf(l.text, l.symbol.nameOffset, l.symbol.nameLength, &label);
            if (label.isEmpty())
                continue;
            QJsonArray list;
            for (const QString& parameter : parameters)
                list.append(QJsonObject{{QStringLiteral("label"), parameter}});
            signatures.append(QJsonObject{{QStringLiteral("label"), label},
                                          {QStringLiteral("parameters"), list}});
            break;
        }
        if (signatures.isEmpty()) {
            reply(id, QJsonValue::Null);
            return;
        }
        reply(id, QJsonObject{{QStringLiteral("signatures"), signatures},
                              {QStringLiteral("activeSignature"), 0},
                              {QStringLiteral("activeParameter"), commas}});
    });
}

} // namespace tarven::lsp
