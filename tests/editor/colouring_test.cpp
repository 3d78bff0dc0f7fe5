// SPDX-License-Identifier: GPL-3.0-or-later
// The syntax colouring: the fast colouring against the passes run occurrence by occurrence
// (the reference), on tricky texts and generated QuakeC; and the colours as a user meets them.
#include "support/accessible_text.h"
#include "support/fixtures.h"
#include "support/generated_quakec.h"
#include "support/literal_colouring.h"
#include "support/test_registry.h"
#include "support/window_controls.h"

#include "app/tform1.h"
#include "editor/colour_ranges.h"
#include "editor/index_filter.h"
#include "editor/switch_ahead.h"
#include "pages/edit_page.h"
#include "platform/controls/scintilla_edit.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace tarven;
using namespace tarven::test;

namespace {

const QColor black(0, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 128, 0);

struct Look {
    bool bold;
    QRgb colour;
};

// The look of the character at a plain position (a line break one character).
Look lookAt(const ScintillaEdit& edit, int plainPos) {
    const int pos = edit.fromPlainPosition(plainPos);
    const QColor colour = edit.colourAt(pos);
    return {edit.boldAt(pos), (colour.isValid() ? colour : edit.defaultColor()).rgb()};
}

// The look of every character (line breaks left out), as a string for readable failures:
// "." plain black, "B" bold black, "g" green, "G" bold green, "b"/"U" blue, "?" other.
QString controlLooks(const ScintillaEdit& edit) {
    QString out;
    const QString text = edit.plainText();
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n') {
            out += u'\n';
            continue;
        }
        const Look look = lookAt(edit, i);
        if (look.colour == black.rgb())
            out += look.bold ? u'B' : u'.';
        else if (look.colour == green.rgb())
            out += look.bold ? u'G' : u'g';
        else if (look.colour == blue.rgb())
            out += look.bold ? u'U' : u'b';
        else
            out += u'?';
    }
    return out;
}

// The same picture as a screen reader reads it, through the accessible text interface.
QString looks(const ScintillaEdit& edit) {
    return pictureOf(edit);
}

// Some formats already there before the colouring runs: blue typed text, bold elsewhere.
void preformat(ScintillaEdit& edit, quint32 seed) {
    QRandomGenerator random(seed);
    const int length = edit.textLength();
    for (int i = 0; i < 6 && length > 0; ++i) {
        edit.setSelStart(random.bounded(length));
        edit.setSelLength(random.bounded(12));
        if (random.bounded(2))
            edit.setSelectionColor(blue);
        else
            edit.setSelectionBold();
    }
}

} // namespace

class ColouringTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { form_ = std::make_unique<FormFixture>(mod_.path()); }
    void cleanupTestCase() { form_.reset(); }
    void init() { (*form_)->showManagerPage(TForm1::PageEdit); }

    void fastColouringIsThePasses_data() {
        QTest::addColumn<QString>("text");
        QTest::addRow("empty") << "";
        QTest::addRow("no keyword, no comment") << "x = y + 1;\nreturn;\n";
        QTest::addRow("words inside words and in capitals")
            << "avoid VOID Void string_x\nFloat Vectors ENTITY\n";
        QTest::addRow("words back to back") << "entityvectorfloatstringvoid";
        QTest::addRow("case fold beyond ASCII") << "\u017Ftring \u00C9NTITY vo\u0130d";
        QTest::addRow("line comment in a string") << "s = \"http://x\"; float f;\nnext";
        QTest::addRow("block comment after a line comment") << "a // b /* c\nd\ne */ f\ng";
        QTest::addRow("line comment on the last line") << "x;\n// last line, no break";
        QTest::addRow("line comment alone at the end") << "x;//";
        QTest::addRow("block comment never closed") << "a /* never closed\nvoid x;\n";
        QTest::addRow("block comment closing itself") << "a /*/ b */ c\n";
        QTest::addRow("empty block comment") << "a/**/b";
        QTest::addRow("stray ends") << "*/ /* */ */\n";
        QTest::addRow("nested markers") << "a/*b//c*/d//e/*f\ng*/h\n";
        QTest::addRow("comments on empty lines") << "//\n//\n\n/*\n\n*/\n";
        QTest::addRow("keyword in a comment") << "// void\n/* string */ float\n";
        QTest::addRow("only line breaks") << "\n\n\n";
        QTest::addRow("blanks and tabs") << "\tvoid\t(\t)  =\n";
        QTest::addRow("generated 300 lines") << generatedQuakeC(300, 3);
        QTest::addRow("generated 1000 lines") << generatedQuakeC(1000, 11);
    }
    void fastColouringIsThePasses() {
        QFETCH(QString, text);
        ScintillaEdit reference;
        reference.resize(400, 300);
        reference.show();
        ScintillaEdit& fast = *ui(*form_).qcedit;
        for (ScintillaEdit* edit : {&reference, &fast}) {
            edit->setText(text);
            preformat(*edit, 5);
            // A selection the colouring must keep when there is nothing to colour.
            edit->setSelStart(1);
            edit->setSelLength(2);
        }
        // Colours both editors, the reference by the literal passes, and compares what the user
        // sees: formats character by character and the selection left.
        auto colourBoth = [&](bool reset) {
            if (reset)
                literalResetColor(reference);
            literalSyntaxColour(reference);
            if (reset)
                (*form_)->editPage().resetColor();
            (*form_)->editPage().syntaxcolorClick();
            QCOMPARE(looks(fast), looks(reference));
            // What is read from outside is what the view holds.
            QCOMPARE(looks(fast), controlLooks(fast));
            QCOMPARE(fast.SelStart(), reference.SelStart());
            QCOMPARE(fast.SelLength(), reference.SelLength());
        };
        // The button alone keeps what was there; after a load, reset and passes together.
        colourBoth(false);
        if (QTest::currentTestFailed())
            return;
        colourBoth(true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fast.plainText(), text);
        QVERIFY(fast.hasFocus());

        // As after a load: a text of one format, which the fast colouring sets stretch by stretch.
        for (ScintillaEdit* edit : {&reference, &fast})
            edit->setText(text);
        colourBoth(true);
    }

    // A text just loaded, coloured in one write of its style bytes: from the editor's text at
    // the double click, or from what the worker made ahead of it from the bytes the preview
    // read. The picture, the selection left and the focus are those of the reset and the passes.
    void loadedTextColouringIsThePasses_data() { fastColouringIsThePasses_data(); }
    void loadedTextColouringIsThePasses() {
        QFETCH(QString, text);
        ScintillaEdit reference;
        reference.resize(400, 300);
        reference.show();
        reference.setText(text);
        literalResetColor(reference);
        literalSyntaxColour(reference);
        ScintillaEdit& fast = *ui(*form_).qcedit;
        for (const bool ahead : {false, true}) {
            fast.setText(text);
            QVERIFY(fast.stylesPlain());
            std::optional<editor::SwitchPrepared> prepared;
            if (ahead)
                prepared = editor::prepareSwitch(fast.crlfText().toUtf8());
            if (prepared)
                (*form_)->editPage().colourLoadedText(&prepared->looks, prepared->last);
            else
                (*form_)->editPage().colourLoadedText();
            QCOMPARE(looks(fast), looks(reference));
            QCOMPARE(looks(fast), controlLooks(fast));
            QCOMPARE(fast.SelStart(), reference.SelStart());
            QCOMPARE(fast.SelLength(), reference.SelLength());
            QVERIFY(fast.hasFocus());
            if (ahead)
                QCOMPARE(prepared->index, editor::definitionIndex(fast.plainText()));
        }
    }

    void lastRangeStaysSelectedAndInView() {
        ScintillaEdit& edit = *ui(*form_).qcedit;
        QString text = generatedQuakeC(400, 2);
        text += QStringLiteral("/* the last block comment */\n");
        text += QStringLiteral("x = 1;\n").repeated(200);
        edit.setText(text);
        (*form_)->editPage().resetColor();
        (*form_)->editPage().syntaxcolorClick();
        const int start = int(edit.crlfText().lastIndexOf(QStringLiteral("/* the last")));
        QCOMPARE(edit.SelStart(), start);
        QCOMPARE(edit.SelLength(), 28);
        QVERIFY(edit.viewport()->rect().contains(edit.caretRect()));
    }

    void ranTwiceLooksTheSame() {
        ScintillaEdit& edit = *ui(*form_).qcedit;
        edit.setText(generatedQuakeC(200, 9));
        (*form_)->editPage().resetColor();
        (*form_)->editPage().syntaxcolorClick();
        const QString once = looks(edit);
        (*form_)->editPage().syntaxcolorClick();
        QCOMPARE(looks(edit), once);
    }

    void resetColorBlackensCommentsAndKeepsBold() {
        ScintillaEdit& edit = *ui(*form_).qcedit;
        edit.setText(QStringLiteral("void x; // note\nfloat"));
        (*form_)->editPage().syntaxcolorClick();
        QCOMPARE(looks(edit), QStringLiteral("BBBB....ggggggg\nBBBBB"));
        (*form_)->editPage().resetColor();
        QCOMPARE(looks(edit), QStringLiteral("BBBB...........\nBBBBB"));
        // The whole text stays selected.
        QCOMPARE(edit.SelStart(), 0);
        QCOMPARE(edit.SelLength(), edit.textLength());
    }

    // The button on the Edit page, then typing: the selected last range is replaced, in blue.
    void typedTextIsBlueAndReplacesTheLastRange() {
        ScintillaEdit& edit = *ui(*form_).qcedit;
        edit.setText(QStringLiteral("void x;\n// c\n"));
        QTest::mouseClick(ui(*form_).syntaxcolor, Qt::LeftButton);
        QCOMPARE(edit.SelText(), QStringLiteral("// c\r\n"));
        QTest::keyClick(&edit, Qt::Key_Z);
        QCOMPARE(edit.plainText(), QStringLiteral("void x;\nz"));
        QCOMPARE(looks(edit), QStringLiteral("BBBB...\nb"));
        // More typing stays blue, also after moving into black text.
        edit.setSelStart(5);
        QTest::keyClicks(&edit, "yy");
        QCOMPARE(looks(edit), QStringLiteral("BBBB.bb..\nb"));
    }

    void anyKeyDownTurnsTheSelectionBlue() {
        ScintillaEdit& edit = *ui(*form_).qcedit;
        edit.setText(QStringLiteral("float f;\n"));
        (*form_)->editPage().syntaxcolorClick();
        edit.setSelStart(0);
        edit.setSelLength(5);
        QTest::keyClick(&edit, Qt::Key_Right);
        QCOMPARE(looks(edit), QStringLiteral("UUUUU...\n"));
        edit.setSelStart(6);
        edit.setSelLength(1);
        QTest::keyClick(&edit, Qt::Key_Shift);
        QCOMPARE(looks(edit), QStringLiteral("UUUUU.b.\n"));
        // Further keys over the same blue selection change nothing more: one undo takes the
        // blue away again (the key-down of Ctrl+Z itself included).
        QTest::keyClick(&edit, Qt::Key_Shift);
        QTest::keyClick(&edit, Qt::Key_Control);
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(looks(edit), QStringLiteral("UUUUU...\n"));
    }

    void rangesOfAText() {
        using editor::Span;
        const editor::Colouring c = editor::colourRanges(u"void v; // x\n/* a */ entity");
        QCOMPARE(c.bold, (std::vector<Span>{{0, 4}, {21, 6}}));
        // The line comment and the block comment touch: one green span.
        QCOMPARE(c.green, (std::vector<Span>{{8, 12}}));
        QCOMPARE(c.last, std::optional<Span>(Span{13, 7}));
        const auto spans = editor::styledSpans(c, 27);
        QCOMPARE(spans.size(), std::size_t(5));
        QCOMPARE(spans.back(), (editor::StyledSpan{21, 6, true, false}));
        QVERIFY(!editor::colourRanges(u"x = 1;").last);
        QVERIFY(editor::styledSpans(editor::colourRanges(u""), 0).empty());
    }

private:
    ModDir mod_;
    std::unique_ptr<FormFixture> form_;
};

TARVEN_TEST(ColouringTest);
#include "colouring_test.moc"
