// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the reference texts of the Help notebook: their bytes, the
// facts of the QuakeC manual pages against the table in reference_facts.h,
// and the example programs against a real QuakeC compiler.

#include "reference_facts.h"
#include "support/test_registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

#ifndef TARVEN_REFERENCE_DIR
#error "TARVEN_REFERENCE_DIR must name the src/reference folder"
#endif
#ifndef TARVEN_REFERENCE_FIXTURES
#error "TARVEN_REFERENCE_FIXTURES must name the tests/reference/fixtures folder"
#endif
#ifndef FTEQCC
#define FTEQCC ""
#endif

namespace {

const QStringList kPages = {
    "console.txt",      "qcman_index.txt",  "qcman_lex.txt",  "qcman_builtin.txt", "qcman_defs.txt",
    "qcman_misc.txt",   "qcman_exampl.txt", "qsg_ext.txt",    "tqscript.txt",      "minihelp.txt",
    "tomazq.txt",       "charset.txt",      "mapstq.txt",     "rerelease.txt",     "qwprogs.txt",
    "missionpacks.txt", "compilers.txt",    "loaderrors.txt", "stockfuncs.txt",    "progsvm.txt",
    "csqc.txt",
};

// The pages that declare functions of the stock game.
const QStringList kStockFunctionPages = {"qcman_misc.txt", "stockfuncs.txt"};

QString textsDir() {
    return QStringLiteral(TARVEN_REFERENCE_DIR "/texts");
}

QByteArray readPage(const QString& name) {
    QFile file(textsDir() + '/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The pages are CR LF text; the lines without their ends.
QList<QByteArray> pageLines(const QString& name) {
    QByteArray bytes = readPage(name);
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    return bytes.split('\n');
}

QList<QByteArray> strippedLines(const QString& name) {
    QList<QByteArray> lines = pageLines(name);
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

QString normalised(QString text) {
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    text.replace(QStringLiteral("( "), QStringLiteral("("));
    text.replace(QStringLiteral(" )"), QStringLiteral(")"));
    text.replace(QStringLiteral(" ("), QStringLiteral("("));
    return text.trimmed();
}

const reference_facts::Builtin* builtinNamed(const QString& name) {
    for (const auto& b : reference_facts::kBuiltins)
        if (QLatin1String(b.name.data(), qsizetype(b.name.size())) == name)
            return &b;
    return nullptr;
}

const reference_facts::Constant* constantNamed(const QString& name) {
    for (const auto& c : reference_facts::kConstants)
        if (QLatin1String(c.name.data(), qsizetype(c.name.size())) == name)
            return &c;
    return nullptr;
}

// A whole built-in declaration on one line: "type(params) name = #n;".
const QRegularExpression kBuiltinLine(QStringLiteral(
    "^\\s*((?:void|float|vector|string|entity)\\s*\\([^)]*\\)\\s*(\\w+)\\s*=\\s*#(\\d+)\\s*;)"));
// Any "name = #n;" on a line, for pages that list several per line.
const QRegularExpression kBuiltinAnywhere(QStringLiteral("\\b(\\w+)\\s*=\\s*#(\\d+)\\s*;"));
const QRegularExpression kFloatConstant(QStringLiteral("^float\\s+(\\w+)\\s*=\\s*(-?\\d+)\\s*;"));
const QRegularExpression
    kVectorConstant(QStringLiteral("^vector\\s+(\\w+)\\s*=\\s*'([^']*)'\\s*;"));

struct Example {
    int number = 0;
    QString title;
    QString source;
    int beginLine = 0;
    int endLine = 0;
};

QList<Example> examples() {
    static const QRegularExpression begin(QStringLiteral("^// ---- Example (\\d+): (.+) ----$"));
    static const QRegularExpression end(QStringLiteral("^// ---- end of example (\\d+) ----$"));
    QList<Example> found;
    Example* open = nullptr;
    const QList<QByteArray> lines = strippedLines(QStringLiteral("qcman_exampl.txt"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromLatin1(lines[i]);
        if (auto m = begin.match(line); m.hasMatch()) {
            found.append({m.captured(1).toInt(), m.captured(2), {}, i + 1, 0});
            open = &found.last();
        } else if (auto e = end.match(line); e.hasMatch()) {
            if (open && e.captured(1).toInt() == open->number)
                open->endLine = i + 1;
            open = nullptr;
        } else if (open) {
            open->source += line + '\n';
        }
    }
    return found;
}

const reference_facts::StockFunction* stockFunctionNamed(const QString& name) {
    for (const auto& f : reference_facts::kStockFunctions)
        if (QLatin1String(f.name.data(), qsizetype(f.name.size())) == name)
            return &f;
    return nullptr;
}

// A declaration of a function of the stock game on a line of its own:
// "type(params) name;".
const QRegularExpression kStockFunctionLine(
    QStringLiteral("^((?:void|float|vector|string|entity)\\s*\\([^;=]*\\)\\s*(\\w+)\\s*;)\\s*$"));

// A code sample inside a page's prose, between its marks, indented with the prose.
struct Sample {
    QString page;
    QString title;
    QString source;
    int beginLine = 0;
    bool closed = false;
};

QList<Sample> samples() {
    static const QRegularExpression begin(QStringLiteral("^(\\s*)// ---- sample: (.+) ----$"));
    static const QRegularExpression end(QStringLiteral("^\\s*// ---- end of sample ----$"));
    QList<Sample> found;
    for (const QString& page :
         {QStringLiteral("qcman_lex.txt"), QStringLiteral("qcman_builtin.txt"),
          QStringLiteral("qcman_misc.txt"), QStringLiteral("stockfuncs.txt")}) {
        const QList<QByteArray> lines = strippedLines(page);
        Sample* open = nullptr;
        qsizetype indent = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = QString::fromLatin1(lines[i]);
            if (auto m = begin.match(line); m.hasMatch()) {
                found.append({page, m.captured(2), {}, i + 1, false});
                open = &found.last();
                indent = m.capturedLength(1);
            } else if (open && end.match(line).hasMatch()) {
                open->closed = true;
                open = nullptr;
            } else if (open) {
                // a line less indented than its mark has left the sample
                if (!line.trimmed().isEmpty() && !line.left(indent).trimmed().isEmpty())
                    open = nullptr;
                else
                    open->source += line.mid(indent) + '\n';
            }
        }
    }
    return found;
}

struct CompileResult {
    bool ran = false;
    int exitCode = -1;
    QString output;
    QByteArray progs; // empty when no progs.dat was written
};

// Where a missing compiler comes from, for the skips' reasons: on Windows fteqcc.exe is found
// on PATH, on Debian it is a package.
#ifdef Q_OS_WIN
#define FTEQCC_MISSING "fteqcc is not installed (fteqcc.exe on PATH)"
#else
#define FTEQCC_MISSING "fteqcc is not installed (Debian package fteqcc)"
#endif

QString fteqcc() {
    QString compiler = QStringLiteral(FTEQCC);
    if (compiler.isEmpty() || !QFileInfo(compiler).isExecutable())
        compiler = QStandardPaths::findExecutable(QStringLiteral("fteqcc"));
    return compiler;
}

// What a program is compiled beside.
enum class Beside {
    // The small defs.qc of the fixtures and the declarations of the stock game's functions.
    MinimalDefs,
    // id's v1.01 defs.qc and an empty body for every function it declares, standing in for the
    // rest of the stock game: a program that defines one of those again clashes as it would
    // there.
    StockGame,
    // id's v1.01 defs.qc alone, as a modder's first compile of a new mod meets it.
    StockDefsAlone,
};

// Compiles `source` beside the given files, in a fresh directory, with fteqcc's `options`.
CompileResult compileBeside(const QString& compiler, const QByteArray& source, Beside beside,
                            const QStringList& options = {}) {
    CompileResult result;
    QTemporaryDir dir;
    if (!dir.isValid())
        return result;
    QList<QPair<QString, QByteArray>> files;
    QByteArray list = "progs.dat\ndefs.qc\n";
    if (beside == Beside::MinimalDefs) {
        if (!QFile::copy(QStringLiteral(TARVEN_REFERENCE_FIXTURES "/defs.qc"),
                         dir.filePath("defs.qc")))
            return result;
        QByteArray stock;
        for (const auto& f : reference_facts::kStockFunctions)
            stock += QByteArray(f.declaration.data(), qsizetype(f.declaration.size())) + '\n';
        files.append({QStringLiteral("stock.qc"), stock});
        files.append({QStringLiteral("example.qc"), source});
        list += "stock.qc\nexample.qc\n";
    } else {
        if (!QFile::copy(QStringLiteral(TARVEN_REFERENCE_FIXTURES "/v101/defs.qc"),
                         dir.filePath("defs.qc")))
            return result;
        files.append({QStringLiteral("example.qc"), source});
        list += "example.qc\n";
        if (beside == Beside::StockGame) {
            if (!QFile::copy(QStringLiteral(TARVEN_REFERENCE_FIXTURES "/v101/rest_of_game.qc"),
                             dir.filePath("rest_of_game.qc")))
                return result;
            list += "rest_of_game.qc\n";
        }
    }
    files.append({QStringLiteral("progs.src"), list});
    for (const auto& [name, bytes] : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return result;
    }
    QProcess qcc;
    qcc.setWorkingDirectory(dir.path());
    qcc.setProcessChannelMode(QProcess::MergedChannels);
    qcc.start(compiler, options + QStringList{QStringLiteral("-src"), dir.path()});
    if (!qcc.waitForFinished(60000) || qcc.exitStatus() != QProcess::NormalExit)
        return result;
    result.ran = true;
    result.exitCode = qcc.exitCode();
    result.output = QString::fromLocal8Bit(qcc.readAll());
    QFile progs(dir.filePath("progs.dat"));
    if (progs.open(QIODevice::ReadOnly))
        result.progs = progs.readAll();
    return result;
}

CompileResult compileBesideDefs(const QString& compiler, const QByteArray& source) {
    return compileBeside(compiler, source, Beside::MinimalDefs);
}

// The string offset that a progs.dat's first STORE_S into the global `name` stores (the value
// of its source slot), or -1 when there is none. The reading follows the version 6 layout: a
// header of fifteen numbers, statements of an opcode and three operands, definitions of a type,
// a slot and a name.
qint32 stringStoredInto(const QByteArray& progs, const QByteArray& name) {
    auto number = [&](qsizetype at) -> qint32 {
        if (at < 0 || at + 4 > progs.size())
            return -1;
        return qFromLittleEndian<qint32>(progs.constData() + at);
    };
    auto half = [&](qsizetype at) -> int {
        if (at < 0 || at + 2 > progs.size())
            return -1;
        return qFromLittleEndian<quint16>(progs.constData() + at);
    };
    const qint32 statements = number(8), numStatements = number(12);
    const qint32 globalDefs = number(16), numGlobalDefs = number(20);
    const qint32 strings = number(40), globals = number(48);
    int slot = -1;
    for (qint32 i = 0; i < numGlobalDefs && slot < 0; ++i) {
        const qsizetype def = globalDefs + 8 * qsizetype(i);
        const qint32 nameAt = number(def + 4);
        if (nameAt >= 0 && strings + nameAt < progs.size() &&
            QByteArray(progs.constData() + strings + nameAt) == name)
            slot = half(def + 2);
    }
    constexpr int storeS = 33;
    for (qint32 i = 0; i < numStatements && slot >= 0; ++i) {
        const qsizetype statement = statements + 8 * qsizetype(i);
        if (half(statement) == storeS && half(statement + 4) == slot)
            return number(globals + 4 * qsizetype(half(statement + 2)));
    }
    return -1;
}

} // namespace

class ReferenceTest : public QObject {
    Q_OBJECT

private slots:
    void pageBytes_data();
    void pageBytes();
    void resourceFileListsEveryPage();
    void miniHelpIsExact();
    void charsetFollowsTheRule();
    void builtinDeclarationsMatchTheTable_data();
    void builtinDeclarationsMatchTheTable();
    void builtinPageHasEveryIdBuiltin();
    void extensionNumbersMatchTheTable_data();
    void extensionNumbersMatchTheTable();
    void constantsMatchTheTable_data();
    void constantsMatchTheTable();
    void defsPageDefinesEveryGroup();
    void examplesAreMarked();
    void exampleCompiles_data();
    void exampleCompiles();
    void stockFunctionsMatchTheTable();
    void quakeWorldPageMatchesItsTables();
    void rereleasePageNamesItsBuiltins();
    void loadErrorsPageAgreesWithTheBuiltins();
    void missionPackFieldsTheEngineReads();
    void sampleCompiles_data();
    void sampleCompiles();
    void consoleEntriesInOrder();
    void compilerBehavesAsThePagesSay_data();
    void compilerBehavesAsThePagesSay();
    void emptyStringAtEachLevel_data();
    void emptyStringAtEachLevel();
};

void ReferenceTest::pageBytes_data() {
    QTest::addColumn<QString>("page");
    for (const QString& page : kPages)
        QTest::addRow("%s", qPrintable(page)) << page;
}

// Every page is Windows-1252 text with CR LF line ends; only the coloured
// letters page may use bytes above 127. A page saved with LF ends or as
// UTF-8 shows broken lines or stray accents in the memo.
void ReferenceTest::pageBytes() {
    QFETCH(QString, page);
    const QByteArray bytes = readPage(page);
    QVERIFY2(!bytes.isEmpty(), qPrintable(page + " is missing or empty"));
    QVERIFY2(bytes.endsWith("\r\n"), "the last line must end in CR LF");
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (i > 0 && bytes[i - 1] == '\n')
            ++line;
        if (c == '\n')
            QVERIFY2(i > 0 && bytes[i - 1] == '\r',
                     qPrintable(QString("bare LF at line %1").arg(line)));
        else if (c == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n',
                     qPrintable(QString("bare CR at line %1").arg(line)));
        else if (c == '\t' || c < 32)
            QFAIL(qPrintable(QString("control byte %1 at line %2").arg(c).arg(line)));
        else if (c > 127 && page != QLatin1String("charset.txt"))
            QFAIL(qPrintable(QString("byte %1 above ASCII at line %2").arg(c).arg(line)));
    }
}

// The notebook finds the pages as :/reference/<name>; a page missing from
// the resource file or listed under another alias would show empty.
void ReferenceTest::resourceFileListsEveryPage() {
    QFile qrc(QStringLiteral(TARVEN_REFERENCE_DIR "/reference.qrc"));
    QVERIFY(qrc.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&qrc);
    QHash<QString, QString> aliases;
    QString prefix;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("qresource"))
            prefix = xml.attributes().value("prefix").toString();
        if (xml.isStartElement() && xml.name() == QLatin1String("file")) {
            const QString alias = xml.attributes().value("alias").toString();
            aliases.insert(alias, xml.readElementText());
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(prefix, QStringLiteral("/reference"));
    QCOMPARE(aliases.size(), kPages.size());
    for (const QString& page : kPages) {
        QCOMPARE(aliases.value(page), "texts/" + page);
        QVERIFY2(QFile::exists(textsDir() + '/' + page), qPrintable(page));
    }
}

// The short help is given word for word, blanks at the line ends included.
void ReferenceTest::miniHelpIsExact() {
    QList<QByteArray> expected;
    for (const char* line : reference_facts::kMiniHelp)
        expected << QByteArray(line);
    QCOMPARE(strippedLines(QStringLiteral("minihelp.txt")), expected);
}

// Seventeen labels padded to one column, "= ", the same words with 128
// added to each letter; then the capitals and the small letters, plain
// and raised. A look-alike Unicode letter or a raised blank breaks it.
void ReferenceTest::charsetFollowsTheRule() {
    const QList<QByteArray> lines = strippedLines(QStringLiteral("charset.txt"));
    QCOMPARE(lines.size(), 23);
    auto raised = [](const QByteArray& plain) {
        QByteArray out = plain;
        for (char& c : out)
            if (c != ' ')
                c = char(static_cast<unsigned char>(c) + 128);
        return out;
    };
    qsizetype column = -1;
    for (int i = 0; i < 17; ++i) {
        const QByteArray& line = lines[i];
        const qsizetype eq = line.indexOf("= ");
        QVERIFY2(eq > 0, qPrintable(QString("line %1 has no \"= \"").arg(i + 1)));
        if (column < 0)
            column = eq;
        QCOMPARE(eq, column);
        const QByteArray label = line.left(eq);
        const QByteArray word = label.trimmed();
        QVERIFY2(!word.isEmpty(), qPrintable(QString("line %1 has no label").arg(i + 1)));
        QVERIFY(label.startsWith(word));
        QVERIFY2(label.mid(word.size()).count(' ') == label.size() - word.size(),
                 "labels are padded with blanks only");
        for (char c : word)
            QVERIFY2(c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'),
                     "labels hold letters and blanks");
        QCOMPARE(line.mid(eq + 2), raised(word));
    }
    const QByteArray capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QByteArray small = "abcdefghijklmnopqrstuvwxyz";
    QCOMPARE(lines[17], QByteArray());
    QCOMPARE(lines[18], capitals);
    QCOMPARE(lines[19], raised(capitals));
    QCOMPARE(lines[20], QByteArray());
    QCOMPARE(lines[21], small);
    QCOMPARE(lines[22], raised(small));
    QCOMPARE(static_cast<unsigned char>(lines[19][0]), 0xC1);
}

void ReferenceTest::builtinDeclarationsMatchTheTable_data() {
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    for (const QString& page :
         {QStringLiteral("qcman_builtin.txt"), QStringLiteral("qcman_misc.txt"),
          QStringLiteral("qcman_exampl.txt")}) {
        const QList<QByteArray> lines = strippedLines(page);
        for (int i = 0; i < lines.size(); ++i) {
            const auto m = kBuiltinLine.match(QString::fromLatin1(lines[i]));
            if (m.hasMatch())
                QTest::addRow("%s:%d %s", qPrintable(page), i + 1, qPrintable(m.captured(2)))
                    << m.captured(1) << m.captured(2) << m.captured(3).toInt();
        }
    }
}

// Every built-in declared on the manual pages carries id's number and
// parameters; a wrong number calls another engine routine.
void ReferenceTest::builtinDeclarationsMatchTheTable() {
    QFETCH(QString, declaration);
    QFETCH(QString, name);
    QFETCH(int, number);
    const auto* known = builtinNamed(name);
    QVERIFY2(known, qPrintable(name + " is not a built-in of the table"));
    QCOMPARE(number, known->number);
    QVERIFY2(!known->declaration.empty(),
             qPrintable(name + " is an extension: declare it on QSG_EXT"));
    QCOMPARE(normalised(declaration),
             normalised(QString::fromLatin1(known->declaration.data(),
                                            qsizetype(known->declaration.size()))));
}

// The chapter on built-ins lists all of id's built-ins, each declared.
void ReferenceTest::builtinPageHasEveryIdBuiltin() {
    QSet<QString> declared;
    for (const QByteArray& line : strippedLines(QStringLiteral("qcman_builtin.txt")))
        if (const auto m = kBuiltinLine.match(QString::fromLatin1(line)); m.hasMatch())
            declared.insert(m.captured(2));
    for (const auto& b : reference_facts::kBuiltins)
        if (!b.declaration.empty())
            QVERIFY2(
                declared.contains(QString::fromLatin1(b.name.data(), qsizetype(b.name.size()))),
                b.name.data());
}

void ReferenceTest::extensionNumbersMatchTheTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    for (const QString& page :
         {QStringLiteral("qsg_ext.txt"), QStringLiteral("qcman_builtin.txt")}) {
        const QList<QByteArray> lines = strippedLines(page);
        for (int i = 0; i < lines.size(); ++i) {
            auto it = kBuiltinAnywhere.globalMatch(QString::fromLatin1(lines[i]));
            while (it.hasNext()) {
                const auto m = it.next();
                QTest::addRow("%s:%d %s", qPrintable(page), i + 1, qPrintable(m.captured(1)))
                    << m.captured(1) << m.captured(2).toInt();
            }
        }
    }
}

// Every "name = #n;" on the extensions page (and any on the built-in page)
// gives the number the engines use for that name.
void ReferenceTest::extensionNumbersMatchTheTable() {
    QFETCH(QString, name);
    QFETCH(int, number);
    int expected = -1;
    if (const auto* b = builtinNamed(name))
        expected = b->number;
    for (const auto& e : reference_facts::kExtensionBuiltins)
        if (QLatin1String(e.name.data(), qsizetype(e.name.size())) == name)
            expected = e.number;
    QVERIFY2(expected >= 0, qPrintable(name + " is not in the table"));
    QCOMPARE(number, expected);
}

void ReferenceTest::constantsMatchTheTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("isVector");
    for (const QString& page : {QStringLiteral("qcman_defs.txt"), QStringLiteral("qcman_misc.txt"),
                                QStringLiteral("tomazq.txt"), QStringLiteral("qsg_ext.txt")}) {
        const QList<QByteArray> lines = strippedLines(page);
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = QString::fromLatin1(lines[i]).trimmed();
            // tomazq.txt writes two definitions on one line
            static const QRegularExpression anyFloat(
                QStringLiteral("float\\s+(\\w+)\\s*=\\s*(-?\\d+)\\s*;"));
            auto it = anyFloat.globalMatch(line);
            while (it.hasNext()) {
                const auto m = it.next();
                QTest::addRow("%s:%d %s", qPrintable(page), i + 1, qPrintable(m.captured(1)))
                    << m.captured(1) << m.captured(2) << false;
            }
            if (const auto v = kVectorConstant.match(line); v.hasMatch())
                QTest::addRow("%s:%d %s", qPrintable(page), i + 1, qPrintable(v.captured(1)))
                    << v.captured(1) << v.captured(2) << true;
        }
    }
}

// Every constant the pages define has the value of defs.qc (or of the
// engine, for the spawn flags and message numbers the stock file omits).
void ReferenceTest::constantsMatchTheTable() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, isVector);
    if (isVector) {
        for (const auto& v : reference_facts::kVectorConstants)
            if (QLatin1String(v.name.data(), qsizetype(v.name.size())) == name) {
                QCOMPARE(value, QString::fromLatin1(v.value.data(), qsizetype(v.value.size())));
                return;
            }
        QFAIL(qPrintable(name + " is not in the table"));
    }
    const auto* known = constantNamed(name);
    QVERIFY2(known, qPrintable(name + " is not in the table"));
    QCOMPARE(value.toInt(), known->value);
}

// The Defs page is the full list of its groups: none may be left out.
void ReferenceTest::defsPageDefinesEveryGroup() {
    QSet<QString> defined;
    for (const QByteArray& line : strippedLines(QStringLiteral("qcman_defs.txt")))
        if (const auto m = kFloatConstant.match(QString::fromLatin1(line)); m.hasMatch())
            defined.insert(m.captured(1));
    for (const auto& c : reference_facts::kConstants) {
        const QString name = QString::fromLatin1(c.name.data(), qsizetype(c.name.size()));
        bool inGroup = false;
        for (const auto group : reference_facts::kDefsPageGroups)
            inGroup =
                inGroup || name.startsWith(QLatin1String(group.data(), qsizetype(group.size())));
        for (const auto other : reference_facts::kNotOnDefsPage)
            inGroup = inGroup && name != QLatin1String(other.data(), qsizetype(other.size()));
        if (inGroup)
            QVERIFY2(defined.contains(name), qPrintable(name + " is missing on the Defs page"));
    }
}

// The page promises six programs, numbered in order, each between a start
// and an end mark; a mark typed wrongly would silently drop a program
// from the compile check below.
void ReferenceTest::examplesAreMarked() {
    const QList<Example> found = examples();
    QList<int> numbers;
    for (const Example& e : found) {
        numbers.append(e.number);
        QVERIFY2(e.endLine > e.beginLine,
                 qPrintable(QString("example %1 has no end mark").arg(e.number)));
        QVERIFY2(!e.source.trimmed().isEmpty(),
                 qPrintable(QString("example %1 is empty").arg(e.number)));
    }
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4, 5, 6}));
}

void ReferenceTest::exampleCompiles_data() {
    QTest::addColumn<QString>("source");
    for (const Example& e : examples())
        QTest::addRow("example %d: %s", e.number, qPrintable(e.title)) << e.source;
}

// Each program compiles with fteqcc beside id's own defs.qc and the rest of the stock game:
// one that defined a function of the stock game again (ClientConnect, say) would be refused
// there, by id's compiler as by fteqcc.
void ReferenceTest::exampleCompiles() {
    QFETCH(QString, source);
    const QString compiler = fteqcc();
    if (compiler.isEmpty())
        QSKIP(FTEQCC_MISSING "; the example programs were not compiled");
    const CompileResult result = compileBeside(compiler, source.toLatin1(), Beside::StockGame);
    QVERIFY2(result.ran, "fteqcc did not run to its end");
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    QVERIFY2(!result.output.contains(QLatin1String("error")), qPrintable(result.output));
    QVERIFY2(!result.progs.isEmpty(), qPrintable(result.output));
}

// The functions of the stock game are declared on the Misc page and the page of the stock
// functions as the stock sources declare them, and none of the table is left out.
void ReferenceTest::stockFunctionsMatchTheTable() {
    QSet<QString> declared;
    for (const QString& page : kStockFunctionPages) {
        for (const QByteArray& line : strippedLines(page)) {
            const auto m = kStockFunctionLine.match(QString::fromLatin1(line));
            if (!m.hasMatch())
                continue;
            const auto* known = stockFunctionNamed(m.captured(2));
            QVERIFY2(known, qPrintable(m.captured(2) + " is not a stock function of the table"));
            QCOMPARE(normalised(m.captured(1)),
                     normalised(QString::fromLatin1(known->declaration.data(),
                                                    qsizetype(known->declaration.size()))));
            declared.insert(m.captured(2));
        }
    }
    for (const auto& f : reference_facts::kStockFunctions)
        QVERIFY2(declared.contains(QString::fromLatin1(f.name.data(), qsizetype(f.name.size()))),
                 f.name.data());
}

// QuakeWorld's page declares its changed built-ins with QuakeWorld's numbers and parameters, and
// defines its own constants with QuakeWorld's values; NetQuake's table would pass a wrong
// bprint there.
void ReferenceTest::quakeWorldPageMatchesItsTables() {
    int builtins = 0;
    int constants = 0;
    for (const QByteArray& bytes : strippedLines(QStringLiteral("qwprogs.txt"))) {
        const QString line = QString::fromLatin1(bytes);
        if (const auto m = kBuiltinLine.match(line); m.hasMatch()) {
            const reference_facts::Builtin* known = nullptr;
            for (const auto& b : reference_facts::kQuakeWorldBuiltins)
                if (QLatin1String(b.name.data(), qsizetype(b.name.size())) == m.captured(2))
                    known = &b;
            QVERIFY2(known, qPrintable(m.captured(2) + " is not in QuakeWorld's table"));
            QCOMPARE(m.captured(3).toInt(), known->number);
            QCOMPARE(normalised(m.captured(1)),
                     normalised(QString::fromLatin1(known->declaration.data(),
                                                    qsizetype(known->declaration.size()))));
            ++builtins;
        }
        if (const auto c = kFloatConstant.match(line.trimmed()); c.hasMatch()) {
            bool found = false;
            for (const auto& k : reference_facts::kQuakeWorldConstants)
                if (QLatin1String(k.name.data(), qsizetype(k.name.size())) == c.captured(1)) {
                    QCOMPARE(c.captured(2).toInt(), k.value);
                    found = true;
                }
            QVERIFY2(found, qPrintable(c.captured(1) + " is not in QuakeWorld's table"));
            ++constants;
        }
    }
    QCOMPARE(builtins, int(std::size(reference_facts::kQuakeWorldBuiltins)));
    QVERIFY(constants > 0);
}

// The rerelease's page names exactly the built-ins its defs.qc binds by name: a name typed
// wrongly is one the engine never binds.
void ReferenceTest::rereleasePageNamesItsBuiltins() {
    static const QRegularExpression name(QStringLiteral("\\bex_\\w+"));
    QSet<QString> named;
    auto it = name.globalMatch(QString::fromLatin1(readPage(QStringLiteral("rerelease.txt"))));
    while (it.hasNext())
        named.insert(it.next().captured());
    QSet<QString> expected;
    for (const auto n : reference_facts::kRereleaseBuiltins)
        expected.insert(QString::fromLatin1(n.data(), qsizetype(n.size())));
    QCOMPARE(named, expected);
}

// What the load-time page says of id's table of built-ins: its last number, and the numbers
// in it that have no routine, agree with the table of the Builtin page.
void ReferenceTest::loadErrorsPageAgreesWithTheBuiltins() {
    const QString page = QString::fromLatin1(readPage(QStringLiteral("loaderrors.txt")));
    int last = 0;
    for (const auto& b : reference_facts::kBuiltins)
        if (!b.declaration.empty())
            last = qMax(last, b.number);
    QVERIFY2(page.contains(QStringLiteral("#1 to #%1").arg(last)), "the last built-in");
    QVERIFY2(page.contains(QStringLiteral("(#%1 and up").arg(last + 1)), "the first beyond");
    // The numbers the page calls empty are numbers no built-in of id's engine has.
    static const QRegularExpression empty(QStringLiteral("#(\\d+)(?: to #(\\d+))?"));
    const qsizetype from = page.indexOf(QStringLiteral("unimplemented bulitin"));
    const qsizetype to = page.indexOf(QStringLiteral("A defs.qc of"), from);
    QVERIFY(from > 0 && to > from);
    auto it = empty.globalMatch(page.mid(from, to - from));
    int numbers = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        const int first = m.captured(1).toInt();
        const int end = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        for (int n = first; n <= end; ++n, ++numbers)
            for (const auto& b : reference_facts::kBuiltins)
                QVERIFY2(b.declaration.empty() || b.number != n,
                         qPrintable(QStringLiteral("#%1 is a built-in of id's engine").arg(n)));
    }
    QCOMPARE(numbers, 13);
}

// The mission packs' page names the fields id's engine reads by name as fields.
void ReferenceTest::missionPackFieldsTheEngineReads() {
    const QString page = QString::fromLatin1(readPage(QStringLiteral("missionpacks.txt")));
    for (const auto f : reference_facts::kFieldsTheEngineLooksUp)
        QVERIFY2(page.contains(QStringLiteral(".float ") + QLatin1String(f.data(), f.size())),
                 f.data());
}

void ReferenceTest::sampleCompiles_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("closed");
    for (const Sample& s : samples())
        QTest::addRow("%s:%d %s", qPrintable(s.page), s.beginLine, qPrintable(s.title))
            << s.source << s.closed;
}

// Every code sample marked in the prose compiles with fteqcc beside defs.qc
// and the stock game's declarations; an unclosed mark would drop lines.
void ReferenceTest::sampleCompiles() {
    QFETCH(QString, source);
    QFETCH(bool, closed);
    QVERIFY2(closed, "the sample has no end mark at its own indentation");
    const QString compiler = fteqcc();
    if (compiler.isEmpty())
        QSKIP(FTEQCC_MISSING "; the samples were not compiled");
    const CompileResult result = compileBesideDefs(compiler, source.toLatin1());
    QVERIFY2(result.ran, "fteqcc did not run to its end");
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    QVERIFY2(!result.output.contains(QLatin1String("error")), qPrintable(result.output));
    QVERIFY2(!result.progs.isEmpty(), qPrintable(result.output));
}

// The Console page lists its entries from A to Z under their letters,
// each engine variable with its start value; an entry filed under the
// wrong letter or out of order is one a reader does not find.
void ReferenceTest::consoleEntriesInOrder() {
    static const QRegularExpression heading(QStringLiteral("^ \\[([A-Z])\\]$"));
    static const QRegularExpression entry(
        QStringLiteral("^  ([+_]?)([a-z][a-z0-9_]*)(?: +(\\S+))?"));
    QHash<QString, QString> values;
    QString letter;
    QString previous;
    for (const QByteArray& bytes : strippedLines(QStringLiteral("console.txt"))) {
        const QString line = QString::fromLatin1(bytes);
        if (const auto h = heading.match(line); h.hasMatch()) {
            letter = h.captured(1);
            continue;
        }
        if (letter.isEmpty())
            continue;
        if (line.startsWith(QLatin1String(" ---")))
            break;
        const auto m = entry.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(2);
        QVERIFY2(name.startsWith(letter.toLower()),
                 qPrintable(name + " is filed under [" + letter + "]"));
        QVERIFY2(previous <= name, qPrintable(name + " comes after " + previous));
        previous = name;
        values.insert(name, m.captured(3));
    }
    QVERIFY2(values.size() > 150, "the A to Z list was not found whole");
    for (const auto& v : reference_facts::kConsoleVariables) {
        const QString name = QString::fromLatin1(v.name.data(), qsizetype(v.name.size()));
        QVERIFY2(values.contains(name), qPrintable(name + " is missing"));
        QCOMPARE(values.value(name),
                 QString::fromLatin1(v.value.data(), qsizetype(v.value.size())));
    }
    for (const auto c : reference_facts::kConsoleCommands)
        QVERIFY2(values.contains(QString::fromLatin1(c.data(), qsizetype(c.size()))), c.data());
}

void ReferenceTest::compilerBehavesAsThePagesSay_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("beside");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("absent");
    QTest::addColumn<QByteArray>("inProgs");
    const int minimal = int(Beside::MinimalDefs);
    const int stockDefs = int(Beside::StockDefsAlone);
    const QStringList none;
    // Chapter 7: an unknown $ line is reported, yet progs.dat comes out and the exit code is 0.
    QTest::addRow("model pragma unknown to the compiler")
        << QByteArray("$eyeposition 0 0 24\n$sync\n$frame a1\n") << minimal << none << 0
        << QStringLiteral("Unknown frame macro") << QString() << QByteArray();
    // $modelname passes without a word and takes the first frame name after it with it.
    QTest::addRow("$modelname swallows the next frame name")
        << QByteArray("$modelname soldier\n$frame stand1 stand2\nfloat f1 = $stand1;\n") << minimal
        << none << 1 << QStringLiteral("Unknown frame macro $stand1") << QString() << QByteArray();
    QTest::addRow("$modelname alone passes")
        << QByteArray("$modelname soldier\n") << minimal << none << 0 << QString()
        << QStringLiteral("modelname") << QByteArray();
    // 11.6: a declared function without a body only warns.
    QTest::addRow("declared, never defined")
        << QByteArray("void() never_defined;\n") << minimal << none << 0
        << QStringLiteral("function never_defined was not defined") << QString() << QByteArray();
    QTest::addRow("no semicolon after a body")
        << QByteArray("void() f1 = { }\nvoid() f2 = { };\n") << minimal << none << 0 << QString()
        << QString() << QByteArray();
    QTest::addRow("value given twice")
        << QByteArray("float a1 = 1;\nfloat a1 = 2;\n") << minimal << none << 1
        << QStringLiteral("a1 redeclared") << QString() << QByteArray();
    QTest::addRow("type clash") << QByteArray("float a1;\nstring a1;\n") << minimal << none << 1
                                << QStringLiteral("Type mismatch on redeclaration of a1")
                                << QString() << QByteArray();
    QTest::addRow("droptofloor without arguments")
        << QByteArray("void() d1 = { if (!droptofloor()) remove(self); };\n") << minimal << none
        << 0 << QStringLiteral("Too few parameters") << QString() << QByteArray();
    QTest::addRow("unknown escape")
        << QByteArray("string s1 = \"a\\qb\";\n") << minimal << none << 1
        << QStringLiteral("Unknown escape char") << QString() << QByteArray();
    // 10.6: a function of another type goes into a function field without a word, even with
    // -Wall; a value of another kind is refused.
    for (const QStringList& options : {none, QStringList{QStringLiteral("-Wall")}})
        QTest::addRow("function of another type into think %s", qPrintable(options.join(' ')))
            << QByteArray("float(entity e) f1 = { return 1; };\n"
                          "void() t1 = { self.think = f1; };\n")
            << minimal << options << 0 << QString() << QStringLiteral("mismatch") << QByteArray();
    QTest::addRow("a float into think")
        << QByteArray("float n1;\nvoid() t1 = { self.think = n1; };\n") << minimal << none << 1
        << QStringLiteral("type mismatch") << QString() << QByteArray();
    // 2.13: the raised letters and the gold digits.
    QTest::addRow("raised by \\b") << QByteArray("string s1 = \"x\\bAB\\by\";\n") << minimal << none
                                   << 0 << QString() << QString() << QByteArray("x\xC1\xC2y");
    QTest::addRow("code by \\{n}") << QByteArray("string s1 = \"x\\{193}y\";\n") << minimal << none
                                   << 0 << QString() << QString() << QByteArray("x\xC1y");
    QTest::addRow("gold digit") << QByteArray("string s1 = \"x\\5y\";\n") << minimal << none << 0
                                << QString() << QString() << QByteArray("x\x17y");
    // The compilers page: an unknown pragma only warns; the lexer takes x-1 as x minus 1;
    // fteqcc takes a ninth parameter; Debian's fteqcc is too old for the rerelease's
    // built-ins called by name.
    QTest::addRow("unknown pragma")
        << QByteArray("#pragma optimise 1\n") << minimal << none << 0
        << QStringLiteral("Unknown pragma") << QString() << QByteArray();
    QTest::addRow("x-1 without blanks")
        << QByteArray("float x1;\nfloat() f1 = { return x1-1; };\n") << minimal << none << 0
        << QString() << QString() << QByteArray();
    QTest::addRow("nine parameters")
        << QByteArray("void(float a, float b, float c, float d, float e, float f, float g, "
                      "float h, float i) f9 = { };\n")
        << minimal << none << 0 << QString() << QString() << QByteArray();
    QTest::addRow("a built-in called by name")
        << QByteArray("void(string s, ...) bprint2 = #0:ex_bprint;\n") << minimal << none << 1
        << QStringLiteral("\":\" is not a type") << QString() << QByteArray();
    // 11.6: what the stock defs.qc gives a modder, and the switch and pragma that quiet it.
    QTest::addRow("stock defs.qc, no switches")
        << QByteArray() << stockDefs << none << 0 << QStringLiteral("110 warnings") << QString()
        << QByteArray();
    QTest::addRow("stock defs.qc, -Wno-Q302")
        << QByteArray() << stockDefs << QStringList{QStringLiteral("-Wno-Q302")} << 0
        << QStringLiteral("21 warnings") << QStringLiteral("no references") << QByteArray();
    QTest::addRow("stock defs.qc, #pragma warning disable Q302")
        << QByteArray("#pragma warning disable Q302\n") << stockDefs << none << 0
        << QStringLiteral("21 warnings") << QStringLiteral("no references") << QByteArray();
    QTest::addRow("stock defs.qc, -Wnone")
        << QByteArray() << stockDefs << QStringList{QStringLiteral("-Wnone")} << 0
        << QStringLiteral("0 warnings") << QStringLiteral("was not defined") << QByteArray();
}

// What the pages say of fteqcc's answers, checked against the installed fteqcc.
void ReferenceTest::compilerBehavesAsThePagesSay() {
    QFETCH(QByteArray, source);
    QFETCH(int, beside);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, absent);
    QFETCH(QByteArray, inProgs);
    const QString compiler = fteqcc();
    if (compiler.isEmpty())
        QSKIP(FTEQCC_MISSING "; its answers were not checked");
    const CompileResult result = compileBeside(compiler, source, Beside(beside), options);
    QVERIFY2(result.ran, "fteqcc did not run to its end");
    QVERIFY2(exitCode == 0 ? result.exitCode == 0 : result.exitCode != 0,
             qPrintable(result.output));
    QCOMPARE(!result.progs.isEmpty(), exitCode == 0);
    if (!message.isEmpty())
        QVERIFY2(result.output.contains(message), qPrintable(result.output));
    if (!absent.isEmpty())
        QVERIFY2(!result.output.contains(absent, Qt::CaseInsensitive), qPrintable(result.output));
    if (!inProgs.isEmpty())
        QVERIFY2(result.progs.contains(inProgs), qPrintable(result.output));
}

void ReferenceTest::emptyStringAtEachLevel_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("unset");
    QTest::addRow("no switch") << QStringList() << false;
    QTest::addRow("-O0") << QStringList{QStringLiteral("-O0")} << false;
    QTest::addRow("-O1") << QStringList{QStringLiteral("-O1")} << true;
    QTest::addRow("-O2") << QStringList{QStringLiteral("-O2")} << true;
}

// The Lex and Compilers pages: from -O1 on fteqcc stores "" as offset 0, the unset string, so
// if (s) on a string set to "" turns false; below it "" is a text of its own and tests true.
void ReferenceTest::emptyStringAtEachLevel() {
    QFETCH(QStringList, options);
    QFETCH(bool, unset);
    const QString compiler = fteqcc();
    if (compiler.isEmpty())
        QSKIP(FTEQCC_MISSING "; the stored strings were not checked");
    const CompileResult result = compileBeside(
        compiler, "string s1;\nvoid() f1 = { s1 = \"\"; };\n", Beside::MinimalDefs, options);
    QVERIFY2(result.ran && result.exitCode == 0, qPrintable(result.output));
    const qint32 stored = stringStoredInto(result.progs, "s1");
    QVERIFY2(stored >= 0, "no store into s1 was found");
    QCOMPARE(stored == 0, unset);
}

TARVEN_TEST(ReferenceTest);
#include "reference_test.moc"
